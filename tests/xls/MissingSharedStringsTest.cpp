// Cells that name shared strings the file's table lacks: some writers count
// more strings than they write (data-pipeline outputs declare 197 and hold
// about 150). Other programs show such cells empty; a lenient load reads them
// as empty texts and says how many there were, strict reading refuses the
// file. The fixture shared_strings_fewer_than_counted.xls (made by
// make_empty_cells_and_strings.py) counts six strings and holds four.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"

using namespace xls;
using namespace xlstest;

namespace {

const fs::path ShortTable = FixturePath("refused_or_never_saved/shared_strings_fewer_than_counted.xls");

const std::string ShortTableSays = "2 cells name shared strings the file does not have: its table holds 4 "
                                   "strings of the 6 it counts; they are read as empty texts.";

// The offset in the workbook stream of the first LABELSST naming a string
// from `index` on.
std::int64_t FirstCellNaming(const fs::path& path, std::uint32_t index)
{
    TCFile file(TCFile::cfOpenRead, path);
    std::int64_t at = 0;
    for (const BiffRecord& r : WalkStream(Copy(file.Root().FindStream("Workbook")->Data()))) {
        if (r.Number == 0x00FD && DWordOf(r.Body, 6) >= index)
            return at;
        at += 4 + static_cast<std::int64_t>(r.Body.size());
    }
    return -1;
}

TVariant ValueAt(const TXLSFile& file, int row, int column)
{
    const TCell* cell = file.Workbook().Sheets().GetItem(0).Cells().Find(row, column);
    return cell ? cell->GetValue() : TVariant::ErrorValue(0x2A);
}

} // namespace

TEST(MissingSharedStrings, CellsNamingThemReadAsEmptyTextsWithAWarning)
{
    TXLSFile file;
    file.OpenFile(ShortTable);
    EXPECT_TRUE(file.Loaded());
    ASSERT_EQ(file.Warnings().size(), 1u);
    const TXLSWarning& warning = file.Warnings()[0];
    EXPECT_EQ(warning.Text, ShortTableSays);
    EXPECT_EQ(warning.Sheet, 0);
    EXPECT_EQ(warning.Offset, FirstCellNaming(ShortTable, 4));
    const char* texts[] = { "one", "two", "three", "four", "", "" };
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(ValueAt(file, row, 0), TVariant(texts[row])) << row;
        EXPECT_EQ(ValueAt(file, row, 1), TVariant(row + 1.0)) << row;
    }

    // A copy holds what was read, and reads whole.
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    TXLSFile copy;
    copy.OpenFile(dir / "copy.xls");
    EXPECT_TRUE(copy.Warnings().empty());
    EXPECT_EQ(ValueAt(copy, 3, 0), TVariant("four"));
    EXPECT_EQ(ValueAt(copy, 5, 0), TVariant(""));
    EXPECT_EQ(ValueAt(copy, 5, 1), TVariant(6.0));
}

TEST(MissingSharedStrings, StrictReadingRefusesTheFile)
{
    TXLSFile file;
    file.ReadOptions.StrictFormulas = true;
    try {
        file.OpenFile(ShortTable);
        ADD_FAILURE() << "read";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 3);
        EXPECT_NE(std::string(e.what()).find("A cell names a shared string the file does not have."),
            std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(file.Loaded());
}

// One cell, a file without any SST at all, the count in the singular; the
// cell keeps its format.
TEST(MissingSharedStrings, OneCellWithoutAnyTable)
{
    const std::string boldXF = Body().W(0).W(4).W(1).W(0x20).D(0).D(0).D(0).W(0x20C0);
    TXLSFile file;
    file.OpenBytes(WorkbookFile(OneSheet({ { 0x00FD, Body().W(2).W(1).W(1).D(0) } },
        { { 0x00E0, Body().W(0).W(0).W(1).W(0x20).D(0).D(0).D(0).W(0x20C0) }, { 0x00E0, boldXF } })));
    ASSERT_EQ(file.Warnings().size(), 1u);
    EXPECT_EQ(file.Warnings()[0].Text,
        "1 cell names a shared string the file does not have: its table holds 0 strings; they are read as "
        "empty texts.");
    const TCell* cell = file.Workbook().Sheets().GetItem(0).Cells().Find(2, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetValue(), TVariant(""));
    EXPECT_EQ(cell->XFIndex(), 1);
}
