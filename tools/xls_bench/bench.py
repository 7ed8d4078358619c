#!/usr/bin/python3
"""Workbook library speed: writes and reads back 200,000 numeric and text cells
with the library (xls_bench) and the same cells with python3-xlwt (write) and
python3-xlrd (read); prints the times side by side.

    /usr/bin/python3 tools/xls_bench/bench.py [BUILD_DIR] [ROWS]
"""
import os
import subprocess
import sys
import tempfile
import time

COLUMNS = 10


def text(row, column):
    return "узел %d" % ((row * COLUMNS + column) % 5000)


def xlwt_write(path, rows):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    for row in range(rows):
        r = sheet.row(row)
        for column in range(COLUMNS):
            r.write(column, row * 0.5 + column if column % 2 == 0 else text(row, column))
    book.save(path)


def xlrd_read(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    return sum(1 for row in range(sheet.nrows) for column in range(sheet.ncols)
               if sheet.cell_type(row, column) != 0)


def best_of(runs, action):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append((time.perf_counter() - start) * 1000)
    return min(times)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "build")
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    with tempfile.TemporaryDirectory() as work:
        ours = os.path.join(work, "ours.xls")
        output = subprocess.run([os.path.join(build, "tools", "xls_bench", "xls_bench"), ours, str(rows)],
                                check=True, capture_output=True, text=True).stdout
        figures = dict(line.split() for line in output.split("\n") if line)
        theirs = os.path.join(work, "xlwt.xls")
        write_ms = best_of(3, lambda: xlwt_write(theirs, rows))
        read_ms = best_of(3, lambda: xlrd_read(theirs))
        read_ours_ms = best_of(3, lambda: xlrd_read(ours))
    print("cells                      %d" % (rows * COLUMNS))
    print("library: fill model        %8.1f ms" % float(figures["fill_ms"]))
    print("library: write (SaveAs)    %8.1f ms" % float(figures["write_ms"]))
    print("library: read (OpenFile)   %8.1f ms" % float(figures["read_ms"]))
    print("xlwt: fill and write       %8.1f ms" % write_ms)
    print("xlrd: read xlwt's file     %8.1f ms" % read_ms)
    print("xlrd: read our file        %8.1f ms" % read_ours_ms)
    print("write: xlwt / library      %8.1f x" % (write_ms / (float(figures["fill_ms"]) + float(figures["write_ms"]))))
    print("read:  xlrd / library      %8.1f x" % (read_ms / float(figures["read_ms"])))


if __name__ == "__main__":
    main()
