#!/usr/bin/python3
"""Prints the formulas of a workbook as LibreOffice Calc reads them.

    formula_texts.py FILE

One line per formula cell of every sheet: sheet index, row, column (0-based)
and the formula in Excel's English A1 syntax as LibreOffice prints it, tab
separated. LibreOffice runs headless with a private profile of its own.
"""
import os
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.sheet.AddressConvention import XL_A1
from com.sun.star.sheet.FormulaLanguage import XL_ENGLISH
from com.sun.star.sheet.FormulaMapGroup import ALL_EXCEPT_SPECIAL


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    path = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        pipe = "ortamir_formula_texts_%d" % os.getpid()
        office = subprocess.Popen(["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"),
                                   "--headless", "--invisible", "--norestore",
                                   "--accept=pipe,name=%s;urp;" % pipe],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            local = uno.getComponentContext()
            resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
            for _ in range(150):
                try:
                    ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                    break
                except Exception:
                    time.sleep(0.2)
            else:
                sys.exit("LibreOffice did not start")
            desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_blank", 0,
                                               (prop("Hidden", True), prop("ReadOnly", True)))
            if doc is None:
                sys.exit("LibreOffice could not open " + path)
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
            try:
                desktop.terminate()
            except Exception:
                pass
        finally:
            try:
                office.wait(timeout=20)
            except subprocess.TimeoutExpired:
                office.kill()


if __name__ == "__main__":
    main()
