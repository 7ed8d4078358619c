/*
 * Fills a sheet with sample content and turns any sheet into a list of text lines, so that two
 * sheets can be compared with one vector comparison. A test fills the source, lists it, copies it
 * and expects the same lines from the copy. The listing shows a difference only in what it prints,
 * so a property added to sheets needs a value in FillSampleSheet and a place in DescribeSheet to
 * be covered. The tests also use some sample values as literals, which ties those values to them.
 */
#pragma once
// A sheet that holds something of every kind a sheet can hold, and a listing
// of everything on a sheet (one line a thing, in the sheet's own order) for
// comparing a sheet with its copy.

#include "xls/XLSFile.h"
#include "xls/XLSValue.h"

#include <sstream>
#include <string>
#include <vector>

namespace xlstest {

// Cells of every value kind with formats, a merged heading, a named range,
// sized, hidden and grouped rows and columns, a column format that new cells
// take, page setup with a print area and print titles, a page break, a
// picture, a validation, a comment and view settings.
inline void FillSampleSheet(xls::TSheet& sheet)
{
    using xls::TVariant;
    // Rows and columns count from 0 here, while formula text uses A1 notation: "A3" below is the
    // cell (2, 0).
    xls::TCells& cells = sheet.Cells();
    xls::TCell& heading = cells.GetItem(0, 0);
    heading.SetValue(TVariant(std::string("Результаты расчёта")));
    heading.SetFontBold(true);
    heading.SetFontSize(14);
    auto& merged = sheet.Ranges().Add();
    // The order is first row, last row, first column, last column, so this is row 0, columns 0 to
    // 3. The area has to be in the range before Merge is called.
    merged.Add(0, 0, 0, 3);
    merged.Merge();
    cells.GetItem(2, 0).SetValue(TVariant(1.25));
    cells.GetItem(2, 0).SetFormatIndex(2);
    cells.GetItem(2, 1).SetValue(TVariant(true));
    cells.GetItem(2, 2).SetValue(TVariant(xls::EncodeDate(2026, 12, 12)));
    cells.GetItem(2, 3).SetErrorValue(0x07);
    cells.GetItem(3, 0).SetValue(TVariant(3.0));
    cells.GetItem(3, 0).SetFormula("A3*2");
    cells.GetItem(3, 1).SetHyperlink("https://example.org/");
    // This cell gets a border and a fill but no value, so the copy has to carry cells that hold
    // formatting alone.
    xls::TCell& boxed = cells.GetItem(4, 4);
    boxed.SetBorderStyle(xls::BorderAll, 1);
    boxed.SetFillColorIndex(5);
    boxed.SetFillPattern(1);
    auto& named = sheet.Ranges().Add();
    named.Add(2, 3, 0, 1);
    named.SetName("Итоги");

    sheet.Columns().GetItem(0).SetWidth(14);
    sheet.Columns().GetItem(2).SetWidth(9.5);
    // The copy test expects this 4 from a new cell in column 2.
    sheet.Columns().GetItem(2).SetFormatIndex(4);
    sheet.Columns().GetItem(5).SetHidden(true);
    // The interop test expects this height as 600 in the file, twenty units for each one given
    // here. Changing 30 means changing that literal too.
    sheet.Rows().GetItem(1).SetHeight(30);
    sheet.Rows().GetItem(6).SetHidden(true);
    sheet.GroupRows(7, 8);

    xls::TPageSetup& setup = sheet.PageSetup();
    setup.Orientation = 2;
    setup.Scale = 80;
    setup.LeftMargin = 0.4;
    setup.HeaderCenter = "Отчёт";
    setup.FooterRight = "&P";
    setup.PrintArea().Add(0, 20, 0, 5);
    setup.RepeatRowsFirst = 0;
    setup.RepeatRowsLast = 1;
    // CellCoords holds the page breaks; DescribeSheet lists this one as "break 10".
    sheet.CellCoords().Add(10);

    // The lengths are passed because the literals contain zero bytes, at the first of which a
    // string made from a plain literal would end. The parts add up to 16 + 8 + 9 + 20 = 53 bytes:
    // a PNG signature and header, then filler in place of image data.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)
        + std::string("\0\0\0\x04\0\0\0\x02", 8) + std::string("\x08\x06\0\0\0\0\0\0\0", 9)
        + std::string(20, 'p');
    xls::TXLSImage& image = sheet.Images().Add(xls::TEasyStream(png), png.size(), 6, 2, 3, 4, 40, 20);
    image.PictureType = "png";

    xls::TCellValidation& rule = sheet.Validations().Add();
    rule.ValidationType = xls::TCellValidation::ExplicitList;
    rule.Formula1 = "да,нет";
    rule.Prompt = "Выберите";
    rule.Areas.Add(10, 12, 1, 1);

    // The sheet has no comment yet, so asking for the one at (2, 0) creates it.
    xls::TCellComment& note = sheet.Comments().GetComment(2, 0);
    note.SetAuthor("Инженер");
    note.SetText("Проверено");

    sheet.ShowGrid = false;
    sheet.FrozenRows = 2;
    sheet.Zoom = 85;
    sheet.ProtectionHash = 0x1234;
}

// Gives one piece per rectangle, each with a leading space, and an empty text for none. The merged
// heading gives " 0:0/0:3/" followed by its flags. The int casts print numbers even where a field
// has a character-sized type.
inline std::string RectsText(const xls::TRangeRects& rects)
{
    std::ostringstream out;
    for (int i = 0; i < rects.Count(); ++i) {
        const xls::TRangeRect& r = rects.Get(i);
        out << " " << r.FirstRow << ":" << r.LastRow << "/" << int(r.FirstColumn) << ":" << int(r.LastColumn)
            << "/" << int(r.Flags);
    }
    return out.str();
}

// Everything on the sheet but its name and place, one line a thing: the
// registered cells, rows and columns in the order they joined, then ranges,
// page setup, page breaks, pictures, validations, comments and settings.
inline std::vector<std::string> DescribeSheet(xls::TSheet& sheet)
{
    std::vector<std::string> lines;
    const auto add = [&](const std::ostringstream& out) { lines.push_back(out.str()); };
    // ItemAt walks the registered cells by position, so listing adds none. The order counts: the
    // same cells registered in another order give a different listing.
    for (int i = 0; i < sheet.Cells().Count(); ++i) {
        const xls::TCell& cell = sheet.Cells().ItemAt(i);
        std::ostringstream out;
        // The value is printed through each accessor along with its type, so a number and a text
        // that reads the same give different lines.
        out << "cell " << cell.Row() << " " << cell.Column()
            << " type=" << static_cast<int>(cell.GetValue().VarType())
            << " value=" << cell.GetValue().AsText() << "|" << cell.GetValue().AsDouble() << "|"
            << cell.GetValue().AsBoolean() << "|" << cell.GetValue().AsErrorCode()
            << " extras=" << cell.Extras() << " xf=" << cell.XFIndex();
        add(out);
    }
    const auto rowCol = [&](const char* kind, const xls::TCustomRowCol& item) {
        std::ostringstream out;
        out << kind << " " << item.Number() << " size=" << item.Size() << " px=" << item.SizePixels()
            << " hidden=" << item.Hidden() << " level=" << item.OutlineLevel() << " custom=" << item.Custom()
            << " set=" << item.SizeSet() << " xf=" << item.XFIndex();
        add(out);
    };
    for (int i = 0; i < sheet.Rows().Count(); ++i)
        rowCol("row", sheet.Rows().ItemAt(i));
    for (int i = 0; i < sheet.Columns().Count(); ++i)
        rowCol("column", sheet.Columns().ItemAt(i));
    for (int i = 0; i < sheet.Ranges().Count(); ++i) {
        const xls::TRange& range = sheet.Ranges().Get(i);
        std::ostringstream out;
        // The "own" part compares addresses. A copied range that still pointed at the source sheet
        // would print own=0 where the source prints own=1.
        out << "range " << range.Name() << " merged=" << range.Merged() << RectsText(range)
            << " own=" << (&range.Sheet() == &sheet);
        add(out);
    }
    const xls::TPageSetup& s = sheet.PageSetup();
    {
        std::ostringstream out;
        // The setup and its print area each refer to a sheet of their own, so both are checked
        // against this one.
        out << "setup " << int(s.Orientation) << " " << s.Scale << " " << s.UseScale << " " << s.LeftMargin
            << " " << s.RightMargin << " " << s.HeaderText() << " " << s.FooterText() << " "
            << s.RepeatRowsFirst << " " << s.RepeatRowsLast << " " << s.RepeatColumnsFirst << " area"
            << RectsText(s.PrintArea()) << " own=" << (&s.Sheet() == &sheet)
            << (&s.PrintArea().Sheet() == &sheet);
        add(out);
    }
    for (int i = 0; i < sheet.CellCoords().Count(); ++i)
        lines.push_back("break " + std::to_string(sheet.CellCoords().Get(i)));
    for (int i = 0; i < sheet.Images().Count(); ++i) {
        const xls::TXLSImage& image = sheet.Images().Get(i);
        std::ostringstream out;
        // The raw picture bytes go into the line, including the line breaks of the PNG signature.
        // Compare listings element by element, not as text split at line ends.
        out << "image " << image.PictureType << " " << image.Column << " " << image.Row << " "
            << image.LastColumn << " " << image.LastRow << " " << image.Width << "x" << image.Height << " "
            << image.OffsetX << "," << image.OffsetY << " " << image.Data.Bytes();
        add(out);
    }
    for (int i = 0; i < sheet.Validations().Count(); ++i) {
        const xls::TCellValidation& rule = sheet.Validations().Items(i);
        std::ostringstream out;
        out << "validation " << int(rule.ValidationType) << " " << rule.Formula1 << " " << rule.Prompt
            << RectsText(rule.Areas);
        add(out);
    }
    for (int i = 0; i < sheet.Comments().Count(); ++i) {
        const xls::TCellComment& note = sheet.Comments().Items(i);
        std::ostringstream out;
        out << "comment " << note.Row() << " " << note.Column() << " " << note.Author() << " " << note.Text()
            << " " << note.Width() << "x" << note.Height();
        add(out);
    }
    std::ostringstream out;
    // This line and the setup line are written for every sheet, so a listing has at least two
    // elements.
    out << "view grid=" << sheet.ShowGrid << " frozen=" << sheet.FrozenRows << "," << int(sheet.FrozenColumns)
        << " zoom=" << sheet.Zoom << " protection=" << sheet.ProtectionHash << "," << sheet.ProtectionOptions
        << " visible=" << sheet.Visible << " headers=" << sheet.ShowHeaders << " zeros=" << sheet.ShowZeros;
    add(out);
    return lines;
}

} // namespace xlstest
