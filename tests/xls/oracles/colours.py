#!/usr/bin/python3
"""Colours of workbooks as independent programs write and show them, for the
tests of the colours a copy keeps.

  make OUT            a workbook written by xlwt whose PALETTE changes entry
                      8 to (0, 117, 176), 10 to (0, 128, 0) and 12 to
                      (128, 128, 128), with one sheet of cells: "font N" in a
                      font of colour index N (0..65 and the automatic 0x7FFF),
                      "fill N" solid in colour N (0..65), "pattern N" a
                      pattern of foreground N on the automatic background,
                      "border N" boxed by thin lines of colour N (0..64), and
                      "plain" in the default format
  shown FILE...       LibreOffice opens each FILE (one start for all) and
                      tells, for every cell of text:
                      FILE<TAB>index, then
                      CELL<TAB>sheet<TAB>row<TAB>column<TAB>text<TAB>font colour
                      <TAB>background<TAB>left<TAB>right<TAB>top<TAB>bottom
                      each colour RRGGBB, the font's AUTO when automatic, the
                      background NONE when transparent, a side NONE without a
                      line
"""
import sys

from libreoffice import Office


def cmd_make(out):
    import xlwt
    book = xlwt.Workbook()
    book.set_colour_RGB(8, 0, 117, 176)
    book.set_colour_RGB(10, 0, 128, 0)
    book.set_colour_RGB(12, 128, 128, 128)
    sheet = book.add_sheet("Colours")
    row = 0
    sheet.write(row, 0, "plain")
    row += 1
    for index in list(range(66)) + [0x7FFF]:
        style = xlwt.XFStyle()
        font = xlwt.Font()
        font.colour_index = index
        style.font = font
        sheet.write(row, 0, "font %d" % index, style)
        row += 1
    for index in range(66):
        style = xlwt.XFStyle()
        pattern = xlwt.Pattern()
        pattern.pattern = xlwt.Pattern.SOLID_PATTERN
        pattern.pattern_fore_colour = index
        pattern.pattern_back_colour = 65
        style.pattern = pattern
        sheet.write(row, 0, "fill %d" % index, style)
        row += 1
    for index in range(66):
        style = xlwt.XFStyle()
        pattern = xlwt.Pattern()
        pattern.pattern = 3  # a grey of 50 %: foreground and background both show
        pattern.pattern_fore_colour = index
        pattern.pattern_back_colour = 65
        style.pattern = pattern
        sheet.write(row, 0, "pattern %d" % index, style)
        row += 1
    for index in range(65):
        style = xlwt.XFStyle()
        borders = xlwt.Borders()
        borders.left = borders.right = borders.top = borders.bottom = xlwt.Borders.THIN
        borders.left_colour = borders.right_colour = index
        borders.top_colour = borders.bottom_colour = index
        style.borders = borders
        sheet.write(row, 0, "border %d" % index, style)
        row += 2
    book.save(out)


def colour(value):
    return "%06X" % (value & 0xFFFFFF)


def side(line):
    if line is None or (line.OuterLineWidth == 0 and line.InnerLineWidth == 0):
        return "NONE"
    return colour(line.Color)


def cmd_shown(*files):
    out = []
    with Office() as office:
        from com.sun.star.table.CellContentType import EMPTY
        for index, path in enumerate(files):
            out.append("FILE\t%d" % index)
            doc = office.load(path, read_only=True)
            for s in range(doc.Sheets.Count):
                sheet = doc.Sheets.getByIndex(s)
                cursor = sheet.createCursor()
                cursor.gotoEndOfUsedArea(False)
                end = cursor.getRangeAddress()
                for row in range(end.EndRow + 1):
                    for col in range(end.EndColumn + 1):
                        cell = sheet.getCellByPosition(col, row)
                        if cell.Type == EMPTY:
                            continue
                        font = "AUTO" if cell.CharColor == -1 else colour(cell.CharColor)
                        back = "NONE" if cell.IsCellBackgroundTransparent else colour(cell.CellBackColor)
                        out.append("\t".join(["CELL", str(s), str(row), str(col), cell.getString(), font, back,
                                              side(cell.LeftBorder), side(cell.RightBorder),
                                              side(cell.TopBorder), side(cell.BottomBorder)]))
            doc.close(True)
    sys.stdout.write("\n".join(out) + "\n")


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "make":
        cmd_make(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "shown":
        cmd_shown(*sys.argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
