#!/usr/bin/python3
"""What LibreOffice Calc shows of workbooks, for the tests of what a copy
keeps as read: one LibreOffice run for all the files given.

  as_read.py FILE...

For each file, in order:
  FILE<TAB>index
  SHEET<TAB>sheet<TAB>name
  CELL<TAB>sheet<TAB>row<TAB>column<TAB>colour of its text (RRGGBB, AUTO)<TAB>value (repr, after a
      recalculation)<TAB>formula
  LINK<TAB>sheet<TAB>row<TAB>column<TAB>URL (as LibreOffice resolves it)
"""
import sys

from libreoffice import Office


def main():
    out = []
    with Office() as office:
        for index, path in enumerate(sys.argv[1:]):
            out.append("FILE\t%d" % index)
            doc = office.load(path, read_only=True)
            doc.calculateAll()
            for s in range(doc.Sheets.Count):
                sheet = doc.Sheets.getByIndex(s)
                out.append("SHEET\t%d\t%s" % (s, sheet.Name))
                cursor = sheet.createCursor()
                cursor.gotoEndOfUsedArea(False)
                for row in range(cursor.RangeAddress.EndRow + 1):
                    for col in range(cursor.RangeAddress.EndColumn + 1):
                        cell = sheet.getCellByPosition(col, row)
                        if cell.getFormula() == "":
                            continue
                        formula = cell.getFormula() if cell.getFormula().startswith("=") else ""
                        colour = "AUTO" if cell.CharColor == -1 else "%06X" % (cell.CharColor & 0xFFFFFF)
                        out.append("CELL\t%d\t%d\t%d\t%s\t%r\t%s" % (s, row, col, colour, cell.getValue(), formula))
                        fields = cell.TextFields
                        for i in range(fields.Count):
                            out.append("LINK\t%d\t%d\t%d\t%s" % (s, row, col, fields.getByIndex(i).URL))
            doc.close(True)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
