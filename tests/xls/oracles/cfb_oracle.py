#!/usr/bin/python3
"""Independent programs seen from the workbook library's tests.

  list FILE                    every storage ("D path") and stream
                               ("S path size md5") as python3-olefile reads it
  extract FILE STREAM OUT      the bytes of one stream
  xlwt OUT KIND                a workbook written by python3-xlwt; KIND small
                               (a few cells) or large (needs DIFAT sectors)
  decrypt IN OUT PASSWORD      python3-msoffcrypto-tool decrypts an RC4 workbook
  cells FILE                   python3-xlrd: "sheet row col value" lines
Paths join storage names with "/"; characters below 0x20 are written \\xNN.
"""
import hashlib
import sys


def escape(name):
    return "".join("\\x%02x" % ord(c) if ord(c) < 0x20 else c for c in name)


def cmd_list(path):
    import olefile
    with olefile.OleFileIO(path) as ole:
        for entry in ole.listdir(streams=True, storages=True):
            joined = "/".join(escape(part) for part in entry)
            if ole.get_type(entry) == olefile.STGTY_STORAGE:
                print("D %s" % joined)
            else:
                data = ole.openstream(entry).read()
                if len(data) != ole.get_size(entry):
                    sys.exit("olefile read %d bytes of %d" % (len(data), ole.get_size(entry)))
                print("S %s %d %s" % (joined, len(data), hashlib.md5(data).hexdigest()))


def cmd_extract(path, stream, out):
    import olefile
    with olefile.OleFileIO(path) as ole:
        data = ole.openstream(stream).read()
    with open(out, "wb") as f:
        f.write(data)


def cmd_xlwt(out, kind):
    import xlwt
    book = xlwt.Workbook()
    sheet = book.add_sheet("Data")
    if kind == "small":
        # 1,630 bytes of records: with a FILEPASS added, a multiple of 4, so
        # that the zero filling of an enciphered copy is whole record headers
        # (msoffcrypto fails on a trailing part of one).
        sheet.write(0, 0, "texts")
        sheet.write(0, 1, 12.5)
        book.add_sheet("Empty")
    else:
        # About 10 MB of shared strings: more FAT sectors than the header holds.
        filler = "x" * 120
        for row in range(60000):
            sheet.write(row, 0, "row %d %s" % (row, filler))
    book.save(out)


def cmd_decrypt(path, out, password):
    import msoffcrypto
    with open(path, "rb") as f:
        office = msoffcrypto.OfficeFile(f)
        office.load_key(password=password)
        with open(out, "wb") as g:
            office.decrypt(g)


def cmd_cells(path):
    import xlrd
    book = xlrd.open_workbook(path)
    for sheet in book.sheets():
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                value = sheet.cell_value(row, col)
                if value != "":
                    print("%s %d %d %s" % (sheet.name, row, col, value))


def main():
    commands = {"list": cmd_list, "extract": cmd_extract, "xlwt": cmd_xlwt, "decrypt": cmd_decrypt,
                "cells": cmd_cells}
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](*sys.argv[2:])


if __name__ == "__main__":
    main()
