#!/usr/bin/python3
"""How LibreOffice shows the cells of workbooks, empty cells included (one
LibreOffice start for all files):

  shown OUTDIR ROWS COLUMNS FILE...
        LibreOffice opens each FILE and writes, for every cell of the first
        ROWS rows and COLUMNS columns of every sheet, the text it shows and
        the format it shows it in, one line "sheet<TAB>cell<TAB>text<TAB>
        number format<TAB>weight<TAB>height<TAB>posture<TAB>horizontal
        alignment", into OUTDIR/<name>.shown (or OUTDIR/<name>.shown-error).
        An empty cell shows the format it has of its own, or else its row's
        or column's.
"""
import os
import sys

from libreoffice import Office


def column_letters(index):
    letters = ""
    index += 1
    while index > 0:
        index, rest = divmod(index - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def shown_cells(doc, rows, columns):
    formats = doc.NumberFormats
    lines = []
    for index in range(doc.Sheets.Count):
        sheet = doc.Sheets.getByIndex(index)
        for row in range(rows):
            for col in range(columns):
                cell = sheet.getCellByPosition(col, row)
                number_format = formats.getByKey(cell.NumberFormat).FormatString
                lines.append("%d\t%s%d\t%s\t%s\t%g\t%g\t%s\t%s" % (
                    index, column_letters(col), row + 1, cell.String, number_format, cell.CharWeight,
                    cell.CharHeight, cell.CharPosture.value, cell.HoriJustify.value))
    return lines


def cmd_shown(out, rows, columns, *files):
    with Office() as office:
        for path in files:
            name = os.path.basename(path)
            try:
                doc = office.load(path, read_only=True)
                try:
                    lines = shown_cells(doc, int(rows), int(columns))
                finally:
                    doc.close(True)
                with open(os.path.join(out, name + ".shown"), "w", encoding="utf-8") as f:
                    f.write("".join(line + "\n" for line in lines))
            except Exception as e:  # noqa: BLE001 (any failure of the program)
                with open(os.path.join(out, name + ".shown-error"), "w", encoding="utf-8") as f:
                    f.write("%s\n" % e)


def main():
    if len(sys.argv) < 5 or sys.argv[1] != "shown":
        sys.exit(__doc__)
    cmd_shown(*sys.argv[2:])


if __name__ == "__main__":
    main()
