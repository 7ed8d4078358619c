#!/usr/bin/python3
"""How LibreOffice shows the numbers of workbooks, the cell styles resolved
(one LibreOffice start for all files):

  shown OUTDIR FILE...   LibreOffice opens each FILE and writes, for every
                         cell of its used area that holds a number, the
                         text it shows, the number format it shows it in and
                         the cell style the cell has, one line
                         "sheet<TAB>row<TAB>column<TAB>shown<TAB>format<TAB>
                         style", into OUTDIR/<name>.shown (or
                         OUTDIR/<name>.shown-error).
"""
import os
import sys

from libreoffice import Office


def shown_numbers(doc):
    from com.sun.star.table.CellContentType import VALUE
    formats = doc.NumberFormats
    lines = []
    for index in range(doc.Sheets.Count):
        sheet = doc.Sheets.getByIndex(index)
        cursor = sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        end = cursor.getRangeAddress()
        for row in range(min(end.EndRow, 65535) + 1):
            for col in range(min(end.EndColumn, 255) + 1):
                cell = sheet.getCellByPosition(col, row)
                if cell.Type != VALUE:
                    continue
                number_format = formats.getByKey(cell.NumberFormat).FormatString
                lines.append("%d\t%d\t%d\t%s\t%s\t%s" % (index, row, col, cell.String, number_format,
                                                         cell.CellStyle))
    return lines


def cmd_shown(out, *files):
    with Office() as office:
        for path in files:
            name = os.path.basename(path)
            try:
                doc = office.load(path, read_only=True)
                try:
                    lines = shown_numbers(doc)
                finally:
                    doc.close(True)
                with open(os.path.join(out, name + ".shown"), "w", encoding="utf-8") as f:
                    f.write("".join(line + "\n" for line in lines))
            except Exception as e:  # noqa: BLE001 (any failure of the program)
                with open(os.path.join(out, name + ".shown-error"), "w", encoding="utf-8") as f:
                    f.write("%s\n" % e)


def main():
    if len(sys.argv) < 3 or sys.argv[1] != "shown":
        sys.exit(__doc__)
    cmd_shown(*sys.argv[2:])


if __name__ == "__main__":
    main()
