#!/usr/bin/python3
"""Prints the validations, comments and pictures of a workbook's first sheet as
LibreOffice Calc reads them.

    sheet_objects.py FILE CELL...

For each CELL (A1 style): VALIDATION<TAB>cell<TAB>type<TAB>formula 1 (LibreOffice's
syntax). Then NOTE<TAB>row<TAB>column<TAB>text for each comment, and
PICTURE<TAB>width<TAB>height (pixels of the picture) for each picture.
LibreOffice runs headless with a private profile of its own.
"""
import sys

from libreoffice import Office


def main():
    with Office() as office:
        doc = office.load(sys.argv[1], read_only=True)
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


if __name__ == "__main__":
    main()
