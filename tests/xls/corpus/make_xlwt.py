#!/usr/bin/python3
"""make_xlwt.py DIR: writes the corpus workbooks of python3-xlwt into DIR as
xlwt_*.xls (xlwt used as a black box, through its documented interface)."""
import datetime
import os
import sys

import xlwt


def plain(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Данные")
    bold = xlwt.easyxf("font: bold on; align: horiz center")
    sheet.write(0, 0, "Узел", bold)
    sheet.write(0, 1, "Größe", bold)
    for row in range(1, 40):
        sheet.write(row, 0, "узел %d" % row)
        sheet.write(row, 1, row * 1.5 - 7)
        sheet.write(row, 2, row % 3 == 0)
        sheet.write(row, 3, 10 ** (row % 12 - 6))
    sheet.write(41, 0, xlwt.Formula("SUM(B2:B40)"))
    sheet.write(41, 1, xlwt.Formula('IF(B2>0;"plus";"minus")'))
    sheet.write(41, 2, xlwt.Formula('"a"&"b"'))
    sheet.write(42, 0, 1e300)
    sheet.write(42, 1, -1e-300)
    sheet.write(42, 2, 123456789012345.0)
    sheet.write_merge(44, 45, 0, 3, "Объединено")
    sheet.col(0).width = 5000
    sheet.row(0).height_mismatch = True
    sheet.row(0).height = 500
    book.save(path)


def dates(path, date1904):
    book = xlwt.Workbook()
    book.dates_1904 = date1904
    sheet = book.add_sheet("Dates")
    day = xlwt.easyxf(num_format_str="DD.MM.YYYY")
    clock = xlwt.easyxf(num_format_str="hh:mm:ss")
    span = xlwt.easyxf(num_format_str="[h]:mm")
    stamp = xlwt.easyxf(num_format_str="YYYY-MM-DD hh:mm")
    sheet.write(0, 0, datetime.date(2024, 2, 29), day)
    sheet.write(1, 0, datetime.date(1904, 1, 2), day)
    sheet.write(2, 0, datetime.time(12, 30, 15), clock)
    sheet.write(3, 0, 1.75, span)
    sheet.write(4, 0, datetime.datetime(1999, 12, 31, 23, 59), stamp)
    sheet.write(5, 0, xlwt.Formula("A1+1"), day)
    book.save(path)


def formulas(path):
    book = xlwt.Workbook()
    first = book.add_sheet("Sheet1")
    second = book.add_sheet("Other Sheet")
    for row in range(10):
        first.write(row, 0, row + 1)
        second.write(row, 0, (row + 1) * 10)
        second.write(row, 1, "t%d" % row)
    texts = ["SUM(A1:A10)", "A1+A2*A3-A4/A5", "-A1", "(A1+A2)*2", "MAX(A1:A10;3)", "ROUND(A7/3;2)",
             "'Other Sheet'!A1+A1", "SUM('Other Sheet'!A1:A10)", "COUNT(A1:A10)", "A1>=2", "A1<>2",
             "LEN('Other Sheet'!B2)", "IF(ISERROR(1/0);1;0)", "AVERAGE(A1:A3)&\"!\"", "A1^2", "10%"]
    for i, text in enumerate(texts):
        first.write(i, 2, xlwt.Formula(text))
    book.save(path)


def protected(path):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Locked")
    sheet.write(0, 0, "protected without a password")
    sheet.protect = True
    open_sheet = book.add_sheet("Open")
    open_sheet.write(0, 0, 1)
    book.protect = True
    book.save(path)


def hyperlinks(path):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Links")
    sheet.write(0, 0, xlwt.Formula('HYPERLINK("http://www.example.org/";"Example")'))
    sheet.write(1, 0, "plain")
    sheet.set_panes_frozen(True)
    sheet.set_horz_split_pos(1)
    hidden = book.add_sheet("Hidden")
    hidden.write(0, 0, "h")
    hidden.visibility = 1
    book.save(path)


def many_texts(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Texts")
    for row in range(200):
        for column in range(4):
            sheet.write(row, column, "текст %d-%d" % (row, column) if column % 2 else row * column + 0.25)
    book.save(path)


def main():
    out = sys.argv[1]
    plain(os.path.join(out, "xlwt_plain.xls"))
    dates(os.path.join(out, "xlwt_dates_1900.xls"), False)
    dates(os.path.join(out, "xlwt_dates_1904.xls"), True)
    formulas(os.path.join(out, "xlwt_formulas.xls"))
    protected(os.path.join(out, "xlwt_protected_no_password.xls"))
    hyperlinks(os.path.join(out, "xlwt_hyperlink_formula.xls"))
    many_texts(os.path.join(out, "xlwt_many_texts.xls"))


if __name__ == "__main__":
    main()
