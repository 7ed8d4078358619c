#!/usr/bin/python3
"""Prints the validations, comments and pictures of a workbook's first sheet as
LibreOffice Calc reads them.

    sheet_objects.py FILE CELL...

For each CELL (A1 style): VALIDATION<TAB>cell<TAB>type<TAB>formula 1 (LibreOffice's
syntax). Then NOTE<TAB>row<TAB>column<TAB>text for each comment, and
PICTURE<TAB>width<TAB>height (pixels of the picture) for each picture.
LibreOffice runs headless with a private profile of its own.
"""
import os
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    path = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        pipe = "ortamir_sheet_objects_%d" % os.getpid()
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
            sheet = doc.Sheets.getByIndex(0)
            for name in sys.argv[2:]:
                validation = sheet.getCellRangeByName(name).Validation
                print("VALIDATION\t%s\t%s\t%s" % (name, validation.Type.value, validation.getFormula1()))
            for note in sheet.Annotations:
                position = note.getPosition()
                print("NOTE\t%d\t%d\t%s" % (position.Row, position.Column, note.getString()))
            page = sheet.DrawPage
            for i in range(page.Count):
                shape = page.getByIndex(i)
                if shape.ShapeType == "com.sun.star.drawing.GraphicObjectShape":
                    size = shape.Graphic.SizePixel
                    print("PICTURE\t%d\t%d" % (size.Width, size.Height))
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
