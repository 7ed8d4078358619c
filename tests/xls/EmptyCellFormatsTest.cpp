// The formats of empty cells, judged by the records a save writes. A blank
// cell shows its own format (font, alignment, number format), not its row's or
// column's; a row flagged as formatted gives its format to the cells of the
// row that have no record, else they show their column's. So every blank read
// from a file is written back with its XF (blanks side by side as one
// MULBLANK), and each row with its own format as read; a row made here is
// flagged only when it has a format. The fixtures of changed_on_save/ made by
// make_empty_cells_and_strings.py hold blanks of formats without a border,
// fill, number format, wrap or indent, and rows without a format of their own
// under a formatted column.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"

#include "xls/XLSFile.h"

#include <map>
#include <set>
#include <tuple>

using namespace xls;
using namespace xlstest;

namespace {

std::vector<BiffRecord> StreamOf(const fs::path& path)
{
    TCFile file(TCFile::cfOpenRead, path);
    return WalkStream(Copy(file.Root().FindStream("Workbook")->Data()));
}

// The sheets' records of a stream (BOF to EOF of each sheet, in order).
std::vector<std::vector<BiffRecord>> SheetRecords(const std::vector<BiffRecord>& records)
{
    std::vector<std::vector<BiffRecord>> sheets;
    int depth = 0;
    bool globals = true;
    for (const BiffRecord& r : records) {
        if (r.Number == 0x0809 && depth++ == 0 && !globals)
            sheets.emplace_back();
        if (!globals && depth > 0)
            sheets.back().push_back(r);
        if (r.Number == 0x000A && --depth == 0)
            globals = false;
    }
    return sheets;
}

using TBlank = std::tuple<int, int, int>; // row, column, XF

// Every blank cell of a sheet's records, from BLANK and MULBLANK alike.
std::set<TBlank> Blanks(const std::vector<BiffRecord>& sheet)
{
    std::set<TBlank> blanks;
    for (const BiffRecord& r : sheet) {
        if (r.Number == 0x0201)
            blanks.emplace(WordOf(r.Body, 0), WordOf(r.Body, 2), WordOf(r.Body, 4));
        if (r.Number == 0x00BE)
            for (std::size_t at = 4; at + 4 <= r.Body.size(); at += 2)
                blanks.emplace(WordOf(r.Body, 0), WordOf(r.Body, 2) + (at - 4) / 2, WordOf(r.Body, at));
    }
    return blanks;
}

// Each ROW record: its row -> the "formatted" flag and the XF field (12 bits).
std::map<int, std::pair<bool, int>> RowFormats(const std::vector<BiffRecord>& sheet)
{
    std::map<int, std::pair<bool, int>> rows;
    for (const BiffRecord& r : sheet)
        if (r.Number == 0x0208)
            rows[WordOf(r.Body, 0)] = { (WordOf(r.Body, 12) & 0x0080) != 0, WordOf(r.Body, 14) & 0x0FFF };
    return rows;
}

std::vector<BiffRecord> Dimensions(const std::vector<BiffRecord>& sheet)
{
    std::vector<BiffRecord> out;
    for (const BiffRecord& r : sheet)
        if (r.Number == 0x0200)
            out.push_back(r);
    return out;
}

std::vector<BiffRecord> SavedSheet(TXLSFile& file, const TempDir& dir, int sheet = 0)
{
    file.SaveAs(dir / "saved.xls");
    return SheetRecords(StreamOf(dir / "saved.xls")).at(static_cast<std::size_t>(sheet));
}

const std::vector<std::string> Fixtures
    = { "blank_cells_centred_and_title.xls", "row_without_format_under_formatted_column.xls" };

} // namespace

// A copy writes every blank of the original with its XF, each row's flag and
// XF field as the original has them, and the used range the original's
// blanks make.
TEST(EmptyCellFormats, CopiesWriteBlanksAndRowFormatsAsRead)
{
    for (const std::string& name : Fixtures) {
        SCOPED_TRACE(name);
        const fs::path original = FixturePath("changed_on_save/" + name);
        TXLSFile file;
        file.OpenFile(original);
        TempDir dir;
        const std::vector<BiffRecord> copied = SavedSheet(file, dir);
        const std::vector<BiffRecord> read = SheetRecords(StreamOf(original)).at(0);
        EXPECT_EQ(Blanks(copied), Blanks(read));
        // A row of the default height without a format of its own tells
        // nothing its cells do not: a copy may leave its record out.
        const std::map<int, std::pair<bool, int>> copiedRows = RowFormats(copied);
        const std::map<int, std::pair<bool, int>> readRows = RowFormats(read);
        for (const auto& [row, format] : readRows)
            EXPECT_TRUE(!format.first || copiedRows.contains(row)) << row;
        for (const auto& [row, format] : copiedRows) {
            ASSERT_TRUE(readRows.contains(row)) << row;
            EXPECT_EQ(format, readRows.at(row)) << row;
        }
        const std::vector<BiffRecord> dimensions = Dimensions(copied);
        ASSERT_EQ(dimensions.size(), 1u);
        EXPECT_EQ(dimensions[0].Body, Dimensions(read).at(0).Body);
    }
    // What the fixtures hold: the centred blanks B1:D1 and the title's B3:F3
    // of one XF each, a blank of another at C6; rows 1, 2 and 4 without a
    // format of their own, row 3 with one.
    TXLSFile blanks;
    blanks.OpenFile(FixturePath("changed_on_save/" + Fixtures[0]));
    const TCells& cells = blanks.Workbook().Sheets().GetItem(0).Cells();
    EXPECT_EQ(cells.Count(), 2 + 3 + 5 + 1);
    ASSERT_NE(cells.Find(0, 3), nullptr);
    EXPECT_EQ(cells.Find(0, 3)->HorizontalAlignment(), 6);
    ASSERT_NE(cells.Find(2, 5), nullptr);
    EXPECT_TRUE(cells.Find(2, 5)->FontBold());
    EXPECT_EQ(cells.Find(2, 5)->FontSize(), 12);
    EXPECT_EQ(cells.Find(2, 5)->HorizontalAlignment(), 3);
    TXLSFile rows;
    rows.OpenFile(FixturePath("changed_on_save/" + Fixtures[1]));
    const TRows& read = rows.Workbook().Sheets().GetItem(0).Rows();
    for (int row = 0; row < 4; ++row) {
        ASSERT_NE(read.Peek(row), nullptr) << row;
        EXPECT_EQ(read.Peek(row)->HasOwnFormat(), row == 2) << row;
    }
    EXPECT_TRUE(read.Peek(2)->FontItalic());
}

// Blanks side by side in a row are one MULBLANK (row, first column, the XFs,
// last column); a blank alone is a BLANK.
TEST(EmptyCellFormats, BlanksSideBySideAreOneMulBlank)
{
    TXLSFile file;
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    cells.GetItem(0, 1).SetFontBold(true);
    cells.GetItem(0, 2).SetFontItalic(true);
    cells.GetItem(0, 3).SetFontBold(true);
    cells.GetItem(0, 4).SetValue(TVariant(5.0));
    cells.GetItem(0, 5).SetFontBold(true);
    cells.GetItem(1, 0).SetFontBold(true);
    cells.GetItem(2, 0).SetFontItalic(true);
    TempDir dir;
    const std::vector<BiffRecord> sheet = SavedSheet(file, dir);
    const int bold = 21 + cells.Find(0, 1)->XFIndex();
    const int italic = 21 + cells.Find(0, 2)->XFIndex();
    std::vector<BiffRecord> blanks;
    for (const BiffRecord& r : sheet)
        if (r.Number == 0x0201 || r.Number == 0x00BE)
            blanks.push_back(r);
    ASSERT_EQ(blanks.size(), 4u);
    EXPECT_EQ(blanks[0].Number, 0x00BE);
    EXPECT_EQ(blanks[0].Body,
        std::string(Body()
                        .W(0)
                        .W(1)
                        .W(static_cast<std::uint16_t>(bold))
                        .W(static_cast<std::uint16_t>(italic))
                        .W(static_cast<std::uint16_t>(bold))
                        .W(3)));
    EXPECT_EQ(blanks[1].Number, 0x0201);
    EXPECT_EQ(blanks[1].Body, std::string(Body().W(0).W(5).W(static_cast<std::uint16_t>(bold))));
    // Blanks one above the other are no run.
    EXPECT_EQ(blanks[2].Number, 0x0201);
    EXPECT_EQ(blanks[3].Number, 0x0201);
}

// A row made here is flagged only when it has a format: with the flag a
// row's height alone would cost the empty cells of that row their column's
// format.
TEST(EmptyCellFormats, RowsMadeHereAreFlaggedOnlyWithAFormat)
{
    TXLSFile file;
    TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    sheet.Columns().GetItem(1).SetFormatIndex(sheet.Workbook().FormatStrings().Find(2));
    sheet.Cells().GetItem(0, 0).SetValue(TVariant(1.0));
    sheet.Rows().GetItem(1).SetHeight(30);
    sheet.Rows().GetItem(2).SetFontBold(true);
    sheet.Rows().GetItem(3).SetHeight(20);
    sheet.Rows().GetItem(3).SetFontBold(true);
    sheet.Rows().GetItem(3).SetFontBold(false);
    TempDir dir;
    const std::map<int, std::pair<bool, int>> rows = RowFormats(SavedSheet(file, dir));
    const int plain = 21 + file.Workbook().XFs().DefaultIndex();
    const int bold = 21 + sheet.Rows().Find(2)->XFIndex();
    EXPECT_EQ(rows,
        (std::map<int, std::pair<bool, int>> {
            { 1, { false, plain } }, { 2, { true, bold } }, { 3, { false, plain } } }));
}

// A row read without a format of its own has the default one: a cell made
// in it takes its column's format, and a format given to it flags it; a row
// read with one keeps it. A copy of the sheet keeps the rows as read.
TEST(EmptyCellFormats, RowsReadWithoutAFormatHaveTheDefaultOne)
{
    TXLSFile file;
    file.OpenFile(FixturePath("changed_on_save/" + Fixtures[1]));
    TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    const int tenths = sheet.Columns().Find(1)->XFIndex();
    EXPECT_EQ(sheet.Rows().Peek(1)->XFIndex(), file.Workbook().XFs().DefaultIndex());
    TCell& b2 = sheet.Cells().GetItem(1, 1);
    EXPECT_EQ(b2.XFIndex(), tenths);
    b2.SetValue(TVariant(2.25));

    TSheet& copy = file.Workbook().Sheets().AddCopy(sheet, "Copy");
    TempDir dir;
    file.SaveAs(dir / "saved.xls");
    const std::vector<std::vector<BiffRecord>> saved = SheetRecords(StreamOf(dir / "saved.xls"));
    const std::map<int, std::pair<bool, int>> read
        = RowFormats(SheetRecords(StreamOf(FixturePath("changed_on_save/" + Fixtures[1]))).at(0));
    // The first two rows have the default height and no format: no record.
    const std::map<int, std::pair<bool, int>> written { { 2, read.at(2) }, { 3, read.at(3) } };
    EXPECT_EQ(RowFormats(saved.at(0)), written);
    EXPECT_EQ(RowFormats(saved.at(1)), written);

    copy.Rows().GetItem(1).SetFontBold(true);
    const std::map<int, std::pair<bool, int>> changed = RowFormats(SavedSheet(file, dir, 1));
    EXPECT_EQ(changed.at(1), std::make_pair(true, copy.Rows().Find(1)->XFIndex()));
    EXPECT_EQ(changed.at(3), read.at(3));
}

// A sheet copy keeps the blanks with their formats.
TEST(EmptyCellFormats, SheetCopiesKeepTheBlanks)
{
    TXLSFile file;
    file.OpenFile(FixturePath("changed_on_save/" + Fixtures[0]));
    file.Workbook().Sheets().AddCopy(file.Workbook().Sheets().GetItem(0), "Copy");
    TempDir dir;
    file.SaveAs(dir / "saved.xls");
    const std::vector<std::vector<BiffRecord>> saved = SheetRecords(StreamOf(dir / "saved.xls"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(Blanks(saved[1]),
        Blanks(SheetRecords(StreamOf(FixturePath("changed_on_save/" + Fixtures[0]))).at(0)));
}
