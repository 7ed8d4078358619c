#!/usr/bin/python3
"""Independent readers and writers of Excel 97-2003 workbooks for the
workbook library's interop tests.

  dump FILE [PASSWORD]      xlrd's cells in the form of "xlstool dump"
                            (deciphered with msoffcrypto when a password is given)
  notes FILE                xlrd's cell comments: NOTE<TAB>sheet<TAB>row<TAB>column<TAB>author<TAB>text
  gnumeric-notes FILE       gnumeric's cell comments (ssconvert to its own format):
                            NOTE<TAB>sheet<TAB>cell<TAB>author<TAB>text
  gnumeric-copy IN OUT      gnumeric opens IN and stores OUT (ssconvert, Excel 97)
  rich FILE                 xlrd's formatting runs of texts: RICH<TAB>sheet<TAB>row<TAB>column<TAB>
                            (position,bold,italic,points)... one a run
  links FILE                xlrd's hyperlinks of the first sheet: LINK<TAB>row<TAB>column<TAB>type<TAB>target
  lo-links FILE             LibreOffice's hyperlinks of the first sheet: LINK<TAB>row<TAB>column<TAB>URL
  formats FILE              xlrd's view of formats: number format, font, merges,
                            column widths and row heights
  xlwt OUT                  a workbook written by xlwt
  lo-copy IN OUT [INPW] [OUTPW]   LibreOffice opens IN and stores OUT (MS Excel 97)
  lo-dump FILE [PASSWORD]   LibreOffice's cells, formats and merges
  lo-make OUT [PASSWORD]    a workbook written by LibreOffice
  decrypt IN OUT PASSWORD   msoffcrypto deciphers IN into OUT

LibreOffice runs headless with a profile of its own for each run.
"""
import datetime
import io
import os
import sys

from libreoffice import Office, prop


def number_text(value):
    """The general format of xlstool: 15 significant digits, "E" exponents."""
    if value == 0:
        return "0"
    text = "%.15G" % value
    if "E" in text:
        mantissa, exponent = text.split("E")
        if "." in mantissa:
            mantissa = mantissa.rstrip("0").rstrip(".")
        return "%sE%d" % (mantissa, int(exponent))
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def open_xlrd(path, password=None, formatting=False):
    import xlrd
    if password:
        import msoffcrypto
        with open(path, "rb") as f:
            office = msoffcrypto.OfficeFile(f)
            office.load_key(password=password)
            plain = io.BytesIO()
            office.decrypt(plain)
        return xlrd.open_workbook(file_contents=plain.getvalue(), formatting_info=formatting,
                                  logfile=sys.stderr)
    # xlrd's warnings go to stderr: its default log is the stdout of the time
    # xlrd was imported, which the corpus oracle points at a file it closes.
    return xlrd.open_workbook(path, formatting_info=formatting, logfile=sys.stderr)


def cmd_dump(path, password=None):
    import xlrd
    book = open_xlrd(path, password)
    out = []
    for index, sheet in enumerate(book.sheets()):
        out.append("SHEET\t%d\t%s" % (index, escape(sheet.name)))
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                    kind, value = "n", number_text(cell.value)
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    kind, value = "s", escape(cell.value)
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    kind, value = "b", "TRUE" if cell.value else "FALSE"
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    kind, value = "e", xlrd.error_text_from_code.get(cell.value, "#ERR%d" % cell.value)
                else:
                    continue
                out.append("%d\t%d\t%s\t%s" % (row, col, kind, value))
    sys.stdout.write("\n".join(out) + "\n")


def cmd_notes(path):
    book = open_xlrd(path)
    out = []
    for index, sheet in enumerate(book.sheets()):
        for (row, col), note in sorted(sheet.cell_note_map.items()):
            out.append("NOTE\t%d\t%d\t%d\t%s\t%s" % (index, row, col, escape(note.author), escape(note.text)))
    sys.stdout.write("\n".join(out) + "\n")


def cmd_gnumeric_notes(path):
    import gzip
    import subprocess
    import tempfile
    import xml.etree.ElementTree as ET
    with tempfile.TemporaryDirectory() as work:
        target = os.path.join(work, "book.gnumeric")
        subprocess.run(["ssconvert", path, target], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with gzip.open(target) as f:
            root = ET.parse(f).getroot()
    out = []
    sheets = [e for e in root.iter() if e.tag.endswith("}Sheet")]
    for index, sheet in enumerate(sheets):
        for comment in sheet.iter():
            if comment.tag.endswith("}CellComment"):
                out.append("NOTE\t%d\t%s\t%s\t%s" % (index, comment.get("ObjectBound"),
                                                      escape(comment.get("Author") or ""),
                                                      escape(comment.get("Text") or "")))
    sys.stdout.write("\n".join(out) + "\n")


def cmd_gnumeric_copy(src, dst):
    import subprocess
    subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:excel_biff8", src, dst], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def cmd_rich(path):
    book = open_xlrd(path, formatting=True)
    out = []
    for index, sheet in enumerate(book.sheets()):
        for (row, col), runs in sorted(sheet.rich_text_runlist_map.items()):
            fonts = [book.font_list[font] for _, font in runs]
            out.append("RICH\t%d\t%d\t%d\t%s" % (index, row, col, "".join(
                "(%d,%d,%d,%d)" % (position, font.bold, font.italic, font.height // 20)
                for (position, _), font in zip(runs, fonts))))
    sys.stdout.write("\n".join(out) + "\n")


def cmd_links(path):
    book = open_xlrd(path, formatting=True)
    sheet = book.sheet_by_index(0)
    out = []
    for link in sheet.hyperlink_list:
        target = link.url_or_path if link.url_or_path is not None else link.textmark
        out.append("LINK\t%d\t%d\t%s\t%s" % (link.frowx, link.fcolx, link.type, escape(target or "")))
    sys.stdout.write("\n".join(out) + "\n")


def cmd_lo_links(path):
    out = []
    with Office() as office:
        doc = office.load(path, read_only=True)
        sheet = doc.Sheets.getByIndex(0)
        cursor = sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        for row in range(cursor.RangeAddress.EndRow + 1):
            for col in range(cursor.RangeAddress.EndColumn + 1):
                fields = sheet.getCellByPosition(col, row).TextFields
                for i in range(fields.Count):
                    out.append("LINK\t%d\t%d\t%s" % (row, col, fields.getByIndex(i).URL))
        doc.close(True)
    sys.stdout.write("\n".join(out) + "\n")


def cmd_formats(path):
    book = open_xlrd(path, formatting=True)
    out = []
    for sheet in book.sheets():
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                if cell.ctype == 0:
                    continue
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                fmt = book.format_map[xf.format_key].format_str
                out.append("CELL %s %d %d fmt=%s font=%s size=%d bold=%d italic=%d" % (
                    sheet.name, row, col, fmt, font.name, font.height // 20, font.bold, font.italic))
        for r1, r2, c1, c2 in sorted(sheet.merged_cells):
            out.append("MERGE %s %d %d %d %d" % (sheet.name, r1, r2 - 1, c1, c2 - 1))
        for col, info in sorted(sheet.colinfo_map.items()):
            out.append("COLW %s %d %d" % (sheet.name, col, info.width))
        for row, info in sorted(sheet.rowinfo_map.items()):
            if info.has_default_height == 0:
                out.append("ROWH %s %d %d" % (sheet.name, row, info.height))
    sys.stdout.write("\n".join(out) + "\n")


def cmd_xlwt(out):
    import xlwt
    book = xlwt.Workbook()
    sheet = book.add_sheet("Данные")
    bold = xlwt.easyxf("font: bold on, name Times New Roman, height 240")
    sheet.write(0, 0, "Узел", bold)
    sheet.write(0, 1, "Größe", bold)
    sheet.write(1, 0, 12.5, xlwt.easyxf(num_format_str="0.000"))
    sheet.write(1, 1, -3)
    sheet.write(2, 0, True)
    sheet.write(2, 1, datetime.date(2024, 2, 29), xlwt.easyxf(num_format_str="DD.MM.YYYY"))
    sheet.write(3, 0, 1e-9)
    sheet.write(3, 1, 123456789012345.0)
    sheet.write(4, 0, xlwt.Formula("A2*2"), xlwt.easyxf(num_format_str="0.00"))
    sheet.write(4, 1, xlwt.Formula("SUM(A2:B2)"))
    sheet.write_merge(6, 7, 0, 2, "Объединено")
    sheet.col(0).width = 6000
    sheet.row(2).height_mismatch = True
    sheet.row(2).height = 600
    sheet.panes_frozen = True
    sheet.horz_split_pos = 1
    second = book.add_sheet("Second")
    for row in range(300):
        second.write(row, 0, "строка %d" % row)
        second.write(row, 1, row * 0.5)
    book.save(out)


def cmd_lo_copy(src, dst, in_password=None, out_password=None):
    with Office() as office:
        doc = office.load(src, in_password or None)
        office.store(doc, dst, out_password or None)
        doc.close(True)


def cmd_lo_dump(path, password=None):
    import uno  # noqa: F401 (makes the com.sun.star modules importable)
    out = []
    with Office() as office:
        doc = office.load(path, password)
        formats = doc.NumberFormats
        for index in range(doc.Sheets.Count):
            sheet = doc.Sheets.getByIndex(index)
            out.append("SHEET\t%d\t%s" % (index, escape(sheet.Name)))
            cursor = sheet.createCursor()
            cursor.gotoEndOfUsedArea(False)
            last_row = cursor.RangeAddress.EndRow
            last_col = cursor.RangeAddress.EndColumn
            merges = []
            area = sheet.getCellRangeByPosition(0, 0, last_col, last_row)
            data = area.getDataArray()
            formulas = area.getFormulaArray()
            for row in range(last_row + 1):
                for col in range(last_col + 1):
                    value = data[row][col]
                    formula = formulas[row][col]
                    if formula in ("=TRUE()", "=FALSE()"):
                        # Boolean cells come in as these formulas.
                        line = "b\t" + formula[1:-2]
                    elif formula.startswith("="):
                        line = "f\t" + formula
                    elif isinstance(value, float):
                        line = "n\t" + number_text(value)
                    elif value != "":
                        line = "s\t" + escape(value)
                    else:
                        continue
                    out.append("%d\t%d\t%s" % (row, col, line))
                    if row < 12:
                        cell = sheet.getCellByPosition(col, row)
                        fmt = formats.getByKey(cell.NumberFormat)
                        out.append("FMT\t%d\t%d\t%s\tbold=%d" % (row, col, fmt.FormatString,
                                                                1 if cell.CharWeight > 100 else 0))
            for row in range(min(last_row + 1, 12)):
                for col in range(last_col + 1):
                    cur = sheet.createCursorByRange(sheet.getCellByPosition(col, row))
                    if cur.getIsMerged():
                        cur.collapseToMergedArea()
                        a = cur.RangeAddress
                        if a.StartRow == row and a.StartColumn == col:
                            merges.append("MERGE\t%d\t%d\t%d\t%d" % (a.StartRow, a.EndRow, a.StartColumn, a.EndColumn))
            out.extend(merges)
            for col in range(last_col + 1):
                out.append("COLW\t%d\t%d" % (col, sheet.Columns.getByIndex(col).Width))
            for row in range(min(last_row + 1, 12)):
                out.append("ROWH\t%d\t%d" % (row, sheet.Rows.getByIndex(row).Height))
            for annotation in sheet.Annotations:
                a = annotation.Position
                out.append("NOTE\t%d\t%d\t%s" % (a.Row, a.Column, escape(annotation.String)))
            for row in range(min(last_row + 1, 12)):
                for col in range(max(last_col + 1, 6)):
                    v = sheet.getCellByPosition(col, row).Validation
                    if v.Type.value != "ANY":
                        out.append("VALID\t%d\t%d\t%s\t%s\t%s\t%s" % (row, col, v.Type.value, v.getOperator().value,
                                                                   v.getFormula1(), v.getFormula2()))
            out.append("SHAPES\t%d" % sheet.DrawPage.Count)
        for name in doc.NamedRanges.ElementNames:
            out.append("NAME\t%s\t%s" % (name, doc.NamedRanges.getByName(name).Content))
        doc.close(True)
    sys.stdout.write("\n".join(out) + "\n")


def add_tiny_picture(office, doc, sheet, work, x, y):
    """Puts tiny_png() on the sheet, 20 x 10 mm with its corner at (x, y) in 1/100 mm."""
    import uno
    from com.sun.star.awt import Point, Size
    png = os.path.join(work, "dot.png")
    with open(png, "wb") as f:
        f.write(tiny_png())
    provider = office.ctx.ServiceManager.createInstanceWithContext("com.sun.star.graphic.GraphicProvider",
                                                                    office.ctx)
    shape = doc.createInstance("com.sun.star.drawing.GraphicObjectShape")
    shape.Graphic = provider.queryGraphic((prop("URL", uno.systemPathToFileUrl(png)),))
    sheet.DrawPage.add(shape)
    size = Size()
    size.Width, size.Height = 2000, 1000
    shape.setSize(size)
    point = Point()
    point.X, point.Y = x, y
    shape.setPosition(point)


def tiny_png():
    """A 4 x 3 red PNG."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + b"\xff\x00\x00" * 4 for _ in range(3))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 3, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def cmd_lo_make(dst, password=None):
    import uno
    with Office() as office:
        doc = office.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
        sheets = doc.Sheets
        first = sheets.getByIndex(0)
        first.Name = "Расчёт"
        sheets.insertNewByName("Second", 1)
        first.getCellByPosition(0, 0).setString("Узел")
        first.getCellByPosition(1, 0).setString("Größe")
        first.getCellByPosition(0, 0).CharWeight = 150
        for row in range(1, 6):
            first.getCellByPosition(0, row).setValue(row * 1.5)
            first.getCellByPosition(1, row).setFormula("=A%d*2" % (row + 1))
        first.getCellByPosition(2, 1).setFormula("=SUM(A2:A6)")
        first.getCellByPosition(2, 2).setValue(45351)
        keys = doc.NumberFormats
        from com.sun.star.lang import Locale
        locale = Locale("en", "US", "")
        key = keys.queryKey("DD.MM.YYYY", locale, False)
        if key == -1:
            key = keys.addNew("DD.MM.YYYY", locale)
        first.getCellByPosition(2, 2).NumberFormat = key
        first.getCellRangeByName("A8:C9").merge(True)
        first.getCellByPosition(0, 7).setString("Объединено")
        first.Columns.getByIndex(0).Width = 4000
        first.Rows.getByIndex(3).Height = 1000
        sheets.getByIndex(1).getCellByPosition(2, 3).setValue(7)
        sheets.getByIndex(1).getCellByPosition(0, 0).setString("x" * 50)
        # A name, a comment, a validation and a picture.
        from com.sun.star.table import CellAddress
        from com.sun.star.sheet.ValidationType import WHOLE
        from com.sun.star.sheet.ConditionOperator import BETWEEN
        address = CellAddress()
        address.Sheet, address.Column, address.Row = 0, 0, 1
        doc.NamedRanges.addNewByName("Values", "$'Расчёт'.$A$2:$A$6", address, 0)
        first.Annotations.insertNew(address, "Заметка: узел")
        target = first.getCellRangeByName("D2:D6")
        validation = target.Validation
        validation.Type = WHOLE
        validation.setOperator(BETWEEN)
        validation.setFormula1("1")
        validation.setFormula2("10")
        target.Validation = validation
        add_tiny_picture(office, doc, first, office.work, 8000, 3000)
        office.store(doc, dst, password or None)
        doc.close(True)


def cmd_decrypt(src, dst, password):
    import msoffcrypto
    with open(src, "rb") as f:
        office = msoffcrypto.OfficeFile(f)
        office.load_key(password=password)
        with open(dst, "wb") as g:
            office.decrypt(g)


def main():
    commands = {"dump": cmd_dump, "notes": cmd_notes, "links": cmd_links, "rich": cmd_rich, "gnumeric-notes": cmd_gnumeric_notes,
                "gnumeric-copy": cmd_gnumeric_copy, "formats": cmd_formats, "xlwt": cmd_xlwt,
                "lo-copy": cmd_lo_copy, "lo-dump": cmd_lo_dump, "lo-links": cmd_lo_links, "lo-make": cmd_lo_make, "decrypt": cmd_decrypt}
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](*sys.argv[2:])


if __name__ == "__main__":
    main()
