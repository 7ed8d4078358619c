#!/usr/bin/python3
"""Prints the formulas of a workbook as LibreOffice Calc reads them.

    formula_texts.py FILE

One line per formula cell of every sheet: sheet index, row, column (0-based)
and the formula in Excel's English A1 syntax as LibreOffice prints it, tab
separated. LibreOffice runs headless with a private profile of its own.
"""
import sys

import uno
from com.sun.star.sheet.AddressConvention import XL_A1
from com.sun.star.sheet.FormulaLanguage import XL_ENGLISH
from com.sun.star.sheet.FormulaMapGroup import ALL_EXCEPT_SPECIAL

from libreoffice import Office


def main():
    with Office() as office:
        doc = office.load(sys.argv[1], read_only=True)
        parser = doc.createInstance("com.sun.star.sheet.FormulaParser")
        mapper = doc.createInstance("com.sun.star.sheet.FormulaOpCodeMapper")
        mapping = mapper.getAvailableMappings(XL_ENGLISH, ALL_EXCEPT_SPECIAL)
        parser.setPropertyValue("FormulaConvention", XL_A1)
        uno.invoke(parser, "setPropertyValue",
                   ("OpCodeMap", uno.Any("[]com.sun.star.sheet.FormulaOpCodeMapEntry", mapping)))
        for index in range(doc.Sheets.Count):
            sheet = doc.Sheets.getByIndex(index)
            cursor = sheet.createCursor()
            cursor.gotoEndOfUsedArea(False)
            end = cursor.getRangeAddress()
            for row in range(end.EndRow + 1):
                for col in range(end.EndColumn + 1):
                    cell = sheet.getCellByPosition(col, row)
                    if cell.getFormula().startswith("="):
                        text = parser.printFormula(cell.getTokens(), cell.getCellAddress())
                        print("%d\t%d\t%d\t%s" % (index, row, col, text))
        doc.close(True)


if __name__ == "__main__":
    main()
