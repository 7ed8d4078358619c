#!/usr/bin/python3
"""Workbook library speed: writes and reads back 200,000 numeric and text cells
with the library (xls_bench) and the same cells with python3-xlwt (write) and
python3-xlrd (read); prints the times side by side. Warm: the best of three
rounds in one process. Cold: one open, copy or save in a fresh process, as a
user's report save or open is, timed as the whole process (wall clock and
CPU), on three files: numbers only from xlwt, 100,000 distinct texts among
numbers from xlwt, and the library's own. Beside each file's whole-process
"xlstool copy": xlrd reading plus xlwt writing the same cells, timed inside
a fresh Python process from its imports of xlrd and xlwt on (without the
interpreter's own start), and the ratio of the two; CPU time (user and
system), the median of runs taken in turns, so that a busy machine weighs
on both alike.

    /usr/bin/python3 tools/xls_bench/bench.py [BUILD_DIR] [ROWS]

XLS_BENCH_COPY_RUNS sets the runs of each copy (3 by default).
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

COLUMNS = 10
# Runs of each whole-process copy, taken in turns with the other program's.
COPY_RUNS = int(os.environ.get("XLS_BENCH_COPY_RUNS", "3"))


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


def xlwt_numbers(path, rows):
    import xlwt
    book = xlwt.Workbook()
    sheet = book.add_sheet("Sheet1")
    for row in range(rows):
        r = sheet.row(row)
        for column in range(COLUMNS):
            r.write(column, row * 0.5 + column)
    book.save(path)


def xlwt_distinct_texts(path, rows):
    """Numbers in the even columns; in the odd ones texts, every one of the
    first 100,000 distinct."""
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    for row in range(rows):
        r = sheet.row(row)
        for column in range(COLUMNS):
            value = row * 0.5 + column if column % 2 == 0 else "узел %d" % ((row * COLUMNS + column) // 2 % 100000)
            r.write(column, value)
    book.save(path)


# One fresh Python process: xlrd reads every cell, xlwt writes them again;
# prints the CPU milliseconds from the imports on.
PYTHON_COPY = """
import time
start = time.process_time()
import sys, xlrd, xlwt
book = xlrd.open_workbook(sys.argv[1])
out = xlwt.Workbook(encoding="utf-8")
for sheet in book.sheets():
    target = out.add_sheet(sheet.name)
    for r in range(sheet.nrows):
        row = target.row(r)
        for c, cell in enumerate(sheet.row(r)):
            if cell.ctype in (1, 2, 3, 4):
                row.write(c, cell.value)
out.save(sys.argv[2])
print((time.process_time() - start) * 1000)
"""


def whole_process(command, output=None):
    """Wall-clock and CPU milliseconds of one run of a fresh process; its
    standard output goes into the list `output` when one is given."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    run = subprocess.run(command, check=True, stdout=subprocess.PIPE if output is not None else subprocess.DEVNULL,
                         text=True)
    wall = (time.perf_counter() - start) * 1000
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000
    if output is not None:
        output.append(run.stdout)
    return wall, cpu


def cold(build, work, files):
    bench = os.path.join(build, "tools", "xls_bench", "xls_bench")
    tool = os.path.join(build, "tools", "xlstool", "xlstool")
    print("cold, one fresh process each          wall ms     CPU ms")
    for label, path in files:
        out = os.path.join(work, "cold_out.xls")
        for step, command in (("open", [bench, "--once", "open", path]),
                              ("copy", [bench, "--once", "copy", path, out])):
            wall, cpu = whole_process(command)
            print("  %-12s %-22s %8.0f   %8.0f" % (label, step, wall, cpu))
    wall, cpu = whole_process([bench, "--once", "save", os.path.join(work, "cold_save.xls")])
    print("  %-12s %-22s %8.0f   %8.0f" % ("own", "fill and save", wall, cpu))
    print("copy: whole-process xlstool against xlrd + xlwt in-process (CPU ms, median of %d)" % COPY_RUNS)
    for label, path in files:
        ours = []
        theirs = []
        for _ in range(COPY_RUNS):
            ours.append(whole_process([tool, "copy", path, os.path.join(work, "tool_copy.xls")])[1])
            output = []
            whole_process([sys.executable, "-c", PYTHON_COPY, path, os.path.join(work, "py_copy.xls")], output)
            theirs.append(float(output[0]))
        ours_ms = statistics.median(ours)
        theirs_ms = statistics.median(theirs)
        print("  %-12s xlstool %8.0f   xlrd+xlwt %8.0f   ratio %5.1f x" % (label, ours_ms, theirs_ms,
                                                                          theirs_ms / ours_ms))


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
        numbers = os.path.join(work, "xlwt_numbers.xls")
        texts = os.path.join(work, "xlwt_texts.xls")
        xlwt_numbers(numbers, rows)
        xlwt_distinct_texts(texts, rows)
        cold(build, work, [("numbers", numbers), ("texts", texts), ("own", ours)])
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
