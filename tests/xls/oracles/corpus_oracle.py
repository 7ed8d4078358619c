#!/usr/bin/python3
"""Independent programs over the workbook corpus, each started once for many
files (a LibreOffice start costs seconds):

  convert OUTDIR FILE...     LibreOffice opens each FILE and stores it as
                             libreoffice_<name> and, with the password of
                             PASSWORD below, libreoffice_rc4_<name>; gnumeric's
                             ssconvert stores it as gnumeric_<name>. A file a
                             program cannot open is passed over (a line on
                             stderr).
  xlrd-dump OUTDIR FILE...   xlrd's cells of each FILE, in the form of
                             "xlstool dump --values", into OUTDIR/<name>.xlrd
                             (or the error into OUTDIR/<name>.xlrd-error);
                             files named libreoffice_rc4_* (and their copies) are deciphered first.
  xlrd-details OUTDIR FILE...  xlrd's number-format text of every cell that
                             holds a value ("FORMAT<TAB>sheet name<TAB>row<TAB>
                             column<TAB>text") and its defined names ("NAME<TAB>name<TAB>
                             scope<TAB>hidden,function,macro,built-in<TAB>the
                             areas, or the formula, the name stands for"),
                             sorted, into
                             OUTDIR/<name>.details (or OUTDIR/<name>.details-error);
                             files named libreoffice_rc4_* (and their copies) are deciphered first.
  xlrd-kept OUTDIR FILE...   xlrd's state of each sheet ("SHEET<TAB>name<TAB>
                             visibility"), the hyperlink of each cell ("LINK<TAB>
                             sheet<TAB>row<TAB>column<TAB>type<TAB>target<TAB>place
                             <TAB>display text<TAB>tooltip<TAB>frame") and each
                             comment ("NOTE<TAB>sheet<TAB>row<TAB>column<TAB>shown
                             <TAB>text") into OUTDIR/<name>.kept (or .kept-error).
  lo-values OUTDIR FILE...   LibreOffice opens each FILE, recalculates it and
                             writes the value of every cell that is not empty,
                             one line "sheet<TAB>row<TAB>column<TAB>kind<TAB>value"
                             (kind f for a formula cell, v for a value), into
                             OUTDIR/<name>.lo (or OUTDIR/<name>.lo-error).
  lo-formulas OUTDIR FILE... LibreOffice opens each FILE and writes the text of
                             every formula in Excel's English A1 syntax, one
                             line "sheet<TAB>row<TAB>column<TAB>formula", into
                             OUTDIR/<name>.lof (or OUTDIR/<name>.lof-error);
                             a linked workbook beside FILE is named without
                             the folder, as the file names it.
  lo-kept OUTDIR FILE...     LibreOffice opens each FILE and writes whether the
                             workbook's structure is protected ("BOOK<TAB>0 or
                             1"), whether each sheet is ("SHEET<TAB>name<TAB>0 or
                             1") and the target of each link in a cell
                             ("LINK<TAB>sheet<TAB>row<TAB>column<TAB>URL", a
                             file beside FILE named without the folder) into
                             OUTDIR/<name>.lok (or OUTDIR/<name>.lok-error).
"""
import os
import subprocess
import sys

from libreoffice import Office
from xls_oracle import cmd_dump, escape, number_text, open_xlrd

PASSWORD = "Corpus18"


def password_of(path):
    # A copy of an enciphered file is enciphered with the same password.
    return PASSWORD if "libreoffice_rc4_" in os.path.basename(path) else None


def cmd_convert(out, *files):
    with Office() as office:
        for path in files:
            name = os.path.basename(path)
            try:
                doc = office.load(path, read_only=True)
            except Exception as e:  # noqa: BLE001 (any failure of the program)
                sys.stderr.write("LibreOffice: %s: %s\n" % (name, e))
                continue
            try:
                office.store(doc, os.path.join(out, "libreoffice_" + name))
                office.store(doc, os.path.join(out, "libreoffice_rc4_" + name), PASSWORD)
            finally:
                doc.close(True)
    for path in files:
        name = os.path.basename(path)
        result = subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:excel_biff8", path,
                                 os.path.join(out, "gnumeric_" + name)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0:
            sys.stderr.write("gnumeric: %s: exit status %d\n" % (name, result.returncode))


def cmd_xlrd_dump(out, *files):
    stdout = sys.stdout
    for path in files:
        name = os.path.basename(path)
        try:
            with open(os.path.join(out, name + ".xlrd"), "w", encoding="utf-8") as f:
                sys.stdout = f
                cmd_dump(path, password_of(path))
        except Exception as e:  # noqa: BLE001 (xlrd's own failures)
            sys.stdout = stdout
            os.remove(os.path.join(out, name + ".xlrd"))
            with open(os.path.join(out, name + ".xlrd-error"), "w", encoding="utf-8") as f:
                f.write("%s\n" % e)
        finally:
            sys.stdout = stdout


def details(path):
    import xlrd
    book = open_xlrd(path, password_of(path), formatting=True)
    lines = []
    for sheet in book.sheets():
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                key = book.xf_list[cell.xf_index].format_key
                # A built-in format xlrd has no text for (East Asian dates) by its index.
                text = book.format_map[key].format_str or "(format %d)" % key
                lines.append("FORMAT\t%s\t%d\t%d\t%s" % (escape(sheet.name), row, col, escape(text)))
    for name in book.name_obj_list:
        flags = "%d,%d,%d,%d" % (name.hidden, name.func, name.macro, name.builtin)
        # The areas a name stands for (in any order: Excel lists print
        # titles' columns first, other writers their rows), or its formula,
        # as xlrd shows them.
        if name.result is None:
            result = "(no formula)"
        elif name.result.kind in (xlrd.oREF, xlrd.oREL) and isinstance(name.result.value, list):
            result = " ".join(sorted(repr(area) for area in name.result.value))
        else:
            result = name.result.text
        lines.append("NAME\t%s\t%d\t%s\t%s" % (escape(name.name), name.scope, flags, escape(result or "")))
    return sorted(lines)


def cmd_xlrd_details(out, *files):
    for path in files:
        name = os.path.basename(path)
        try:
            lines = details(path)
            with open(os.path.join(out, name + ".details"), "w", encoding="utf-8") as f:
                f.write("".join(line + "\n" for line in lines))
        except Exception as e:  # noqa: BLE001 (xlrd's own failures)
            with open(os.path.join(out, name + ".details-error"), "w", encoding="utf-8") as f:
                f.write("%s\n" % e)


def kept(path):
    book = open_xlrd(path, password_of(path), formatting=True)
    lines = []
    for sheet in book.sheets():
        name = escape(sheet.name)
        lines.append("SHEET\t%s\t%d" % (name, sheet.visibility))
        for (row, col), link in sorted(sheet.hyperlink_map.items()):
            # xlrd hands the 8-bit path of a file link over as bytes, in the
            # ANSI code page (not the UTF-16 of a workbook's own texts).
            target = link.url_or_path
            if isinstance(target, bytes):
                encoding = book.encoding if book.encoding and not book.encoding.startswith("utf") else "cp1252"
                target = target.decode(encoding, "replace")
            fields = (link.type, target, link.textmark, link.desc, link.quicktip, getattr(link, "target", None))
            lines.append("LINK\t%s\t%d\t%d\t%s" % (name, row, col, "\t".join(escape(f or "") for f in fields)))
        for (row, col), note in sorted(sheet.cell_note_map.items()):
            lines.append("NOTE\t%s\t%d\t%d\t%d\t%s" % (name, row, col, note.show, escape(note.text)))
    return lines


def cmd_xlrd_kept(out, *files):
    for path in files:
        name = os.path.basename(path)
        try:
            lines = kept(path)
            with open(os.path.join(out, name + ".kept"), "w", encoding="utf-8") as f:
                f.write("".join(line + "\n" for line in lines))
        except Exception as e:  # noqa: BLE001 (xlrd's own failures)
            with open(os.path.join(out, name + ".kept-error"), "w", encoding="utf-8") as f:
                f.write("%s\n" % e)


def formula_values(doc):
    from com.sun.star.table.CellContentType import FORMULA
    lines = []
    for index in range(doc.Sheets.Count):
        sheet = doc.Sheets.getByIndex(index)
        cursor = sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        end = cursor.RangeAddress
        if end.EndRow > 65535 or end.EndColumn > 255:
            continue
        area = sheet.getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow)
        formulas = area.getFormulaArray()
        data = area.getDataArray()
        for row in range(end.EndRow + 1):
            for col in range(end.EndColumn + 1):
                if formulas[row][col] == "":
                    continue
                kind = "v"
                if formulas[row][col].startswith("="):
                    cell = sheet.getCellByPosition(col, row)
                    kind = "f" if cell.Type == FORMULA else "v"
                if kind == "f" and cell.getError() != 0:
                    value = "error %d" % cell.getError()
                elif isinstance(data[row][col], float):
                    value = number_text(data[row][col])
                else:
                    value = escape(data[row][col])
                lines.append("%d\t%d\t%d\t%s\t%s" % (index, row, col, kind, value))
    return lines


def write_lo_lines(out, files, extension, lines_of):
    """Opens each file in LibreOffice and writes lines_of(doc, path) to
    NAME.EXTENSION in `out`, or why it failed to NAME.EXTENSION-error."""
    with Office() as office:
        for path in files:
            name = os.path.basename(path)
            try:
                doc = office.load(path, password_of(path), read_only=True)
                try:
                    lines = lines_of(doc, path)
                finally:
                    doc.close(True)
                with open(os.path.join(out, name + extension), "w", encoding="utf-8") as f:
                    f.write("".join(line + "\n" for line in lines))
            except Exception as e:  # noqa: BLE001 (any failure of the program)
                with open(os.path.join(out, name + extension + "-error"), "w", encoding="utf-8") as f:
                    f.write("%s\n" % e)


def cmd_lo_values(out, *files):
    def values(doc, path):
        doc.calculateAll()
        return formula_values(doc)
    write_lo_lines(out, files, ".lo", values)


def used_cells(sheet):
    """(row, column) of every cell of the sheet's used area; none when the
    area passes the limits of BIFF8."""
    cursor = sheet.createCursor()
    cursor.gotoEndOfUsedArea(False)
    end = cursor.getRangeAddress()
    if end.EndRow > 65535 or end.EndColumn > 255:
        return []
    return [(row, col) for row in range(end.EndRow + 1) for col in range(end.EndColumn + 1)]


def folder_url_of(path):
    """The URL of the folder of the file, as LibreOffice begins the links to
    files beside it."""
    import uno
    return uno.systemPathToFileUrl(os.path.dirname(os.path.abspath(path))) + "/"


def formula_texts(doc, folder_url):
    import uno
    from com.sun.star.sheet.AddressConvention import XL_A1
    from com.sun.star.sheet.FormulaLanguage import XL_ENGLISH
    from com.sun.star.sheet.FormulaMapGroup import ALL_EXCEPT_SPECIAL
    parser = doc.createInstance("com.sun.star.sheet.FormulaParser")
    mapper = doc.createInstance("com.sun.star.sheet.FormulaOpCodeMapper")
    mapping = mapper.getAvailableMappings(XL_ENGLISH, ALL_EXCEPT_SPECIAL)
    parser.setPropertyValue("FormulaConvention", XL_A1)
    uno.invoke(parser, "setPropertyValue",
               ("OpCodeMap", uno.Any("[]com.sun.star.sheet.FormulaOpCodeMapEntry", mapping)))
    lines = []
    for index in range(doc.Sheets.Count):
        sheet = doc.Sheets.getByIndex(index)
        for row, col in used_cells(sheet):
            cell = sheet.getCellByPosition(col, row)
            if cell.getFormula().startswith("="):
                text = parser.printFormula(cell.getTokens(), cell.getCellAddress())
                lines.append("%d\t%d\t%d\t%s" % (index, row, col, text.replace(folder_url, "")))
    return lines


def cmd_lo_formulas(out, *files):
    write_lo_lines(out, files, ".lof", lambda doc, path: formula_texts(doc, folder_url_of(path)))


def kept_by_libreoffice(doc, folder_url):
    lines = ["BOOK\t%d" % doc.isProtected()]
    for index in range(doc.Sheets.Count):
        sheet = doc.Sheets.getByIndex(index)
        lines.append("SHEET\t%s\t%d" % (escape(sheet.Name), sheet.isProtected()))
        for row, col in used_cells(sheet):
            fields = sheet.getCellByPosition(col, row).getTextFields().createEnumeration()
            while fields.hasMoreElements():
                url = fields.nextElement().URL.replace(folder_url, "")
                lines.append("LINK\t%d\t%d\t%d\t%s" % (index, row, col, escape(url)))
    return lines


def cmd_lo_kept(out, *files):
    write_lo_lines(out, files, ".lok", lambda doc, path: kept_by_libreoffice(doc, folder_url_of(path)))


def main():
    commands = {"convert": cmd_convert, "xlrd-dump": cmd_xlrd_dump, "xlrd-details": cmd_xlrd_details,
                "xlrd-kept": cmd_xlrd_kept, "lo-values": cmd_lo_values, "lo-formulas": cmd_lo_formulas,
                "lo-kept": cmd_lo_kept}
    if len(sys.argv) < 3 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](*sys.argv[2:])


if __name__ == "__main__":
    main()
