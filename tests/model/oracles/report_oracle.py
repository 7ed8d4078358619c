#!/usr/bin/python3
"""The report workbook as independent programs read it.

  xlrd FILE [SHEET]  python3-xlrd: the first line is the name of the sheet (by
                     index, 0 when not given), then one line per non-empty cell
                     of it: "A4<TAB>kind<TAB>value", kind "text" or "number"
                     (numbers in repr form) and, for numbers, a fourth field:
                     the cell's number format.
  sheets FILE        python3-xlrd: the names of the sheets, one a line, in order.
  csv FILE WORKDIR   LibreOffice (headless, a private profile in WORKDIR) converts
                     sheet 0 to CSV (UTF-8); the CSV is printed.
"""
import os
import subprocess
import sys


def column_name(c):
    name = ""
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        name = chr(ord("A") + r) + name
    return name


def cmd_xlrd(path, index="0"):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(int(index))
    out = [sheet.name]
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            ref = "%s%d" % (column_name(c), r + 1)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                out.append("%s\ttext\t%s" % (ref, cell.value))
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str
                out.append("%s\tnumber\t%r\t%s" % (ref, cell.value, fmt))
    sys.stdout.write("\n".join(out) + "\n")


def cmd_sheets(path):
    import xlrd
    book = xlrd.open_workbook(path, on_demand=True)
    sys.stdout.write("".join(name + "\n" for name in book.sheet_names()))


def cmd_csv(path, work):
    profile = "file://" + os.path.join(os.path.abspath(work), "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--invisible",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", work, path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    name = os.path.splitext(os.path.basename(path))[0] + ".csv"
    with open(os.path.join(work, name), encoding="utf-8") as f:
        sys.stdout.write(f.read())


if __name__ == "__main__":
    if len(sys.argv) in (3, 4) and sys.argv[1] == "xlrd":
        cmd_xlrd(*sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "sheets":
        cmd_sheets(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "csv":
        cmd_csv(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
