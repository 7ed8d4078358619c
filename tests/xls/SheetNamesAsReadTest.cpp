// Sheet names a file gives are kept as they are, though a caller could not
// give them (one blank, a "[", the other characters a rename refuses): other
// programs read such files whole. A name no workbook can hold (empty, or
// another sheet's) costs that sheet alone, with a warning, and the sheets
// after it keep their own cells, names and formulas.
#include "AsReadFixtures.h"
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSStrings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace xls;
using namespace xlstest;

namespace {

struct NameCase {
    const char* Name;
    std::vector<std::string> Stored;
    // The sheets read, and the place among the stored ones each held.
    std::vector<std::string> Kept;
    std::vector<int> Places;
    // The formula of the first sheet's B1 (empty: none).
    std::string Formula;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.Name;
}

void ExpectSheets(TXLSFile& file, const NameCase& c)
{
    TSheets& sheets = file.Workbook().Sheets();
    ASSERT_EQ(sheets.Count(), static_cast<int>(c.Kept.size()));
    for (int i = 0; i < sheets.Count(); ++i) {
        EXPECT_EQ(sheets.GetItem(i).Name(), c.Kept[i]);
        const TCell* a1 = sheets.GetItem(i).Cells().Find(0, 0);
        ASSERT_NE(a1, nullptr);
        EXPECT_EQ(a1->GetValue(), TVariant(static_cast<double>(c.Places[i])));
    }
    const TCell* b1 = sheets.GetItem(0).Cells().Find(0, 1);
    EXPECT_EQ(b1 ? b1->GetFormula() : std::string(), c.Formula);
}

class SheetNamesAsRead : public testing::TestWithParam<NameCase> { };

TEST_P(SheetNamesAsRead, AreKeptOrCostTheirSheetAlone)
{
    const NameCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "book.xls", WorkbookFile(NamedSheets(c.Stored)));
    TXLSFile file;
    file.OpenFile(dir / "book.xls");
    ExpectSheets(file, c);
    const std::size_t refused = c.Stored.size() - c.Kept.size();
    ASSERT_EQ(file.Warnings().size(), refused);
    for (const TXLSWarning& warning : file.Warnings())
        EXPECT_NE(warning.Text.find("is not read"), std::string::npos) << warning.Text;

    // The copy holds the sheets kept, under their names.
    file.SaveAs(dir / "copy.xls");
    TXLSFile copy;
    copy.OpenFile(dir / "copy.xls");
    EXPECT_TRUE(copy.Warnings().empty());
    ExpectSheets(copy, c);

    // Strict reading refuses a name it cannot keep, as before.
    TXLSFile strict;
    strict.ReadOptions.StrictFormulas = true;
    if (refused == 0) {
        EXPECT_NO_THROW(strict.OpenFile(dir / "book.xls"));
    } else {
        EXPECT_THROW(strict.OpenFile(dir / "book.xls"), EXLSError);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SheetNamesAsRead,
    testing::Values(NameCase { "OneBlank", { "First", " ", "Third" }, { "First", " ", "Third" }, { 0, 1, 2 },
                        "'Third'!A1" },
        NameCase { "Brackets", { "Data[1]", "Sheet2" }, { "Data[1]", "Sheet2" }, { 0, 1 }, "" },
        NameCase { "CharactersARenameRefuses", { "a:b", "c\\d", "e/f", "g?h", "i*j", "k]l", "  " },
            { "a:b", "c\\d", "e/f", "g?h", "i*j", "k]l", "  " }, { 0, 1, 2, 3, 4, 5, 6 }, "" },
        // The sheet after a refused one keeps its cells and what refers to it.
        NameCase { "Duplicate", { "A", "A", "B" }, { "A", "B" }, { 0, 2 }, "'B'!A1" },
        NameCase { "Empty", { "A", "", "B" }, { "A", "B" }, { 0, 2 }, "'B'!A1" },
        // A formula that refers to the refused sheet is left out (its cell
        // keeps its value).
        NameCase { "RefusedSheetReferredTo", { "A", "B", "B" }, { "A", "B" }, { 0, 1 }, "" }),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.Name); });

// A caller still may not give such names.
TEST(SheetNamesGiven, AreChecked)
{
    TXLSFile file;
    for (const char* name : { " ", "Data[1]", "", "Sheet1" })
        EXPECT_THROW(file.Workbook().Sheets().Add(name), EXLSError) << name;
}

} // namespace
