// What a copy of a workbook keeps of what it read: each test reads a small
// file of tests/xls/fixtures/lost_on_save (made by make_lost_on_save.py) that
// holds one thing copies used to lose, and checks what is read and what a
// save writes again.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"

#include "xls/XLSFile.h"
#include "xls/XLSWriter.h"

using namespace xls;
using namespace xlstest;

namespace {

TXLSFile& Open(TXLSFile& file, const std::string& name)
{
    file.OpenFile(fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures" / "lost_on_save" / name);
    return file;
}

// A workbook read from a file, saved and read again.
void SaveAndReopen(TXLSFile& file, TXLSFile& again)
{
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    again.OpenFile(dir / "copy.xls");
}

std::string Formula(const TXLSFile& file, int sheet, int row, int column)
{
    const TCell* cell = file.Workbook().Sheets().GetItem(sheet).Cells().Find(row, column);
    return cell ? cell->GetFormula() : std::string("(no cell)");
}

} // namespace

// Two shared formulas whose blocks overlap: each cell takes the block its
// FORMULA record names, not the first that covers it.
TEST(KeptOnSave, OverlappingSharedFormulasTakeTheBlockTheCellNames)
{
    TXLSFile file;
    Open(file, "shared_formulas_overlapping.xls");
    TXLSFile again;
    SaveAndReopen(file, again);
    for (const TXLSFile* book : { &file, &again }) {
        SCOPED_TRACE(book == &file ? "read" : "saved and read again");
        EXPECT_EQ(Formula(*book, 0, 0, 0), "1+1");
        EXPECT_EQ(Formula(*book, 0, 1, 0), "2+2");
        EXPECT_EQ(Formula(*book, 0, 2, 0), "2+2");
    }
}
