/*
 * Exercises the workbook model through its public calls: a new file's defaults, settings, Clear,
 * the sheet list, sheet names and the format tables the sheets share. The tests build their own
 * TXLSFile or TWorkbook, change it through references it hands out and read the result back, so
 * they share no state and can run in any order. Sheet names are checked from a table, one
 * parameterised test per row, with the expected error code in the row. The progress test at the
 * end is the one that touches the disk: it saves to a temporary folder and opens the result.
 */
#include "CompoundFileTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <string>

using namespace xls;

namespace {

TEST(XLSFile, ANewFileHasOneSheetNamedSheet1)
{
    TXLSFile file;
    EXPECT_FALSE(file.Loaded());
    ASSERT_EQ(file.Workbook().Sheets().Count(), 1);
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Name(), "Sheet1");
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Index(), 0);
    EXPECT_EQ(file.CodePage(), 1251u);
    EXPECT_EQ(file.Workbook().TextCodePage(), platform::CodePage::Cp1251);
    EXPECT_EQ(file.ListSeparator(), ',');
    EXPECT_EQ(file.Workbook().LoadState(), 0);
    EXPECT_FALSE(file.Workbook().IsProtected());
    const TXLSReadOptions& options = file.ReadOptions;
    EXPECT_TRUE(options.ReadBlanks && options.ReadRows && options.ReadColumns && options.ReadFormulas
        && options.ReadDrawings);
    EXPECT_FALSE(options.StrictFormulas);
}

// What the report import does with a workbook: sheet 0, its name, cells with
// texts, integers and floating values; a second import names the sheet again.
TEST(XLSFile, TheReportImportCalls)
{
    TXLSFile file;
    // The second run finds the sheet already named "0101" and the three cells already there.
    // SetName must accept a sheet's own name, and GetItem must return the existing cell, or the
    // count below would not stay 3.
    for (int run = 0; run < 2; ++run) {
        TSheet& sheet = file.Workbook().Sheets().GetItem(0);
        sheet.SetName("0101");
        sheet.Cells().GetItem(4, 1).SetValue("Сеть 10 кВ ист.пит. ПС-1 линия 0101");
        sheet.Cells().GetItem(14, 8).SetValue(12);
        sheet.Cells().GetItem(14, 9).SetValue(0.375);
    }
    TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    EXPECT_EQ(sheet.Name(), "0101");
    EXPECT_EQ(sheet.Cells().Count(), 3);
    // Find gives a pointer and is used here without a null check, so a missing cell would crash
    // the test rather than fail it. The count above has already shown that three cells exist.
    EXPECT_EQ(sheet.Cells().Find(4, 1)->GetValue().AsText(), "Сеть 10 кВ ист.пит. ПС-1 линия 0101");
    EXPECT_EQ(sheet.Cells().Find(14, 8)->GetValue(), TVariant(12));
    EXPECT_EQ(sheet.Cells().Find(14, 9)->GetValue().AsDouble(), 0.375);
}

TEST(XLSFile, CodePageAndListSeparatorAreSettings)
{
    TXLSFile file;
    file.SetCodePage(866);
    EXPECT_EQ(file.CodePage(), 866u);
    EXPECT_EQ(file.Workbook().TextCodePage(), platform::CodePage::Cp866);
    // 1250 is refused before anything changes, which the next line proves by still finding 866.
    EXPECT_THROW(file.SetCodePage(1250), std::invalid_argument);
    EXPECT_EQ(file.CodePage(), 866u);
    // Zero stands for the default, so the code page goes back to the 1251 of a new file.
    file.SetCodePage(0);
    EXPECT_EQ(file.CodePage(), 1251u);
    file.SetListSeparator(';');
    EXPECT_EQ(file.Workbook().ListSeparator(), ';');
    TXLSFile other; // another file keeps its own settings
    EXPECT_EQ(other.ListSeparator(), ',');
}

TEST(XLSFile, ClearEmptiesTheLinkTable)
{
    TXLSFile file;
    // The reference is taken before Clear and read after it, so Clear has to empty this same table
    // in place. Replacing the table object would leave the reference dangling.
    TXLSLinkTable& links = file.Workbook().LinkTable();
    links.OwnDocument().AddSheetName("Sheet1");
    links.FindOrAddDocument("Book.xls");
    file.Clear();
    // The file's own document entry survives with its sheet names gone; "Book.xls" is dropped.
    EXPECT_EQ(links.DocumentCount(), 1);
    EXPECT_EQ(links.OwnDocument().SheetCount(), 0);
}

TEST(XLSFile, ClearLeavesNoSheetAndNewFormatTables)
{
    TXLSFile file;
    TWorkbook& workbook = file.Workbook();
    // Bold needs a font and an XF besides the default ones, so the counts of 1 after Clear show
    // that both tables were really reset.
    workbook.Sheets().GetItem(0).Cells().GetItem(0, 0).SetFontBold(true);
    workbook.FormatStrings().AddOrReplace("0.000", 164);
    workbook.Palette().SetPaletteColor(3, 0x123456);
    workbook.ProtectionHash = 0xCC3D;
    EXPECT_TRUE(workbook.IsProtected());
    workbook.SetLoadState(2);
    file.SetLoaded(true);
    file.Clear();
    EXPECT_FALSE(file.Loaded());
    EXPECT_EQ(workbook.Sheets().Count(), 0);
    EXPECT_EQ(workbook.Fonts().Count(), 1);
    EXPECT_EQ(workbook.XFs().Count(), 1);
    EXPECT_EQ(workbook.FormatStrings().Count(), 36);
    EXPECT_EQ(workbook.Palette(), TXLSPalette {});
    EXPECT_EQ(workbook.ProtectionHash, 0);
    // The load state set to 2 survives Clear, unlike the loaded flag, which goes back to false.
    EXPECT_EQ(workbook.LoadState(), 2);
    // The format context holds pointers to the workbook's tables. After Clear it must point at the
    // live font table, or later formatting would go through a stale pointer.
    EXPECT_EQ(workbook.FormatContext().Fonts, &workbook.Fonts());
    // Numbering starts again at 0 once the list is empty. With this one sheet, index 1 is the
    // first outside the list.
    EXPECT_EQ(workbook.Sheets().Add("Новый").Index(), 0);
    EXPECT_THROW(workbook.Sheets().GetItem(1), std::out_of_range);
}

TEST(Workbook, MakesNumberedSheets)
{
    TWorkbook workbook(3);
    ASSERT_EQ(workbook.Sheets().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        // Names count from 1 and indexes from 0: the sheet at index 2 is "Sheet3".
        EXPECT_EQ(workbook.Sheets().GetItem(i).Name(), "Sheet" + std::to_string(i + 1));
        EXPECT_EQ(workbook.Sheets().GetItem(i).Index(), i);
        EXPECT_EQ(&workbook.Sheets().GetItem(i).Workbook(), &workbook);
    }
    EXPECT_EQ(TWorkbook(0).Sheets().Count(), 0);
}

TEST(Sheets, IndexOutsideTheList)
{
    TWorkbook workbook;
    // A default workbook has one sheet, so -1 and 1 are the nearest indexes on either side of the
    // valid 0.
    for (int index : { -1, 1 }) {
        try {
            workbook.Sheets().GetItem(index);
            // Reached when GetItem did not throw. FAIL records a fatal failure and returns from
            // the test.
            FAIL();
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "List index (" + std::to_string(index) + ") out of bounds !");
        }
    }
}

TEST(Sheets, FindByNameIsCaseSensitive)
{
    TWorkbook workbook;
    // Add takes this name beside "Sheet1", so the duplicate check compares case just as FindByName
    // does.
    workbook.Sheets().Add("SHEET1");
    EXPECT_EQ(workbook.Sheets().FindByName("Sheet1"), &workbook.Sheets().GetItem(0));
    EXPECT_EQ(workbook.Sheets().FindByName("SHEET1"), &workbook.Sheets().GetItem(1));
    EXPECT_EQ(workbook.Sheets().FindByName("sheet1"), nullptr);
}

// One row of the name table. Code is what CheckName returns: 0 for an accepted name, 7 for an
// empty or too long one, 6 for blanks, forbidden characters or the name of another sheet.
struct NameCase {
    const char* Label;
    std::string Name;
    int Code;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// NameCase. It keeps names of 255 characters out of the test output.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.Label;
}

class SheetNames : public testing::TestWithParam<NameCase> { };

TEST_P(SheetNames, SetNameChecksTheName)
{
    TWorkbook workbook(2); // "Sheet1" and "Sheet2"
    TSheet& sheet = workbook.Sheets().GetItem(0);
    // The sheet is passed along so that its own present name does not count as a duplicate:
    // "Sheet1" gives 0 here, while "Sheet2", held by the other sheet, gives 6.
    EXPECT_EQ(workbook.Sheets().CheckName(GetParam().Name, &sheet), GetParam().Code);
    if (GetParam().Code == 0) {
        sheet.SetName(GetParam().Name);
        EXPECT_EQ(sheet.Name(), GetParam().Name);
        return;
    }
    // A refused name must carry the same code in the exception as CheckName returned, and must
    // leave the old name in place.
    try {
        sheet.SetName(GetParam().Name);
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), GetParam().Code);
    }
    EXPECT_EQ(sheet.Name(), "Sheet1"); // unchanged
}

// Repeats a whole UTF-8 sequence, which the std::string fill constructor cannot do, since it
// repeats a single byte. 255 times "Ж" is 510 bytes but 255 UTF-16 units, and it is the units that
// the length limit counts.
std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// The labels become part of the test names, so they must be unique and made of letters and digits.
// 128 emoji make 128 * 2 = 256 units, one over the limit of 255.
INSTANTIATE_TEST_SUITE_P(Table, SheetNames,
    testing::Values(NameCase { "Empty", "", 7 }, NameCase { "Length256", std::string(256, 'x'), 7 },
        NameCase { "Length255", std::string(255, 'x'), 0 }, NameCase { "Cyrillic255", Repeat("Ж", 255), 0 },
        // Characters beyond the BMP count two UTF-16 units.
        NameCase { "Surrogates256", Repeat("😀", 128), 7 }, NameCase { "Blanks", "   ", 6 },
        NameCase { "Controls", "\t\r\n", 6 }, NameCase { "OtherSheet", "Sheet2", 6 },
        // Renaming a sheet to its own name is no change, not a duplicate.
        NameCase { "OwnName", "Sheet1", 0 }, NameCase { "OtherCase", "SHEET2", 0 },
        NameCase { "Russian", "Линия 0101", 0 },
        // The characters Excel forbids in a sheet name.
        NameCase { "Slash", "1/2", 6 }, NameCase { "Colon", "Л:1", 6 }, NameCase { "Brackets", "[7]", 6 },
        NameCase { "OpeningBracket", "a[", 6 }, NameCase { "ClosingBracket", "]", 6 },
        NameCase { "StarAndQuestion", "a*b?", 6 }, NameCase { "Star", "*", 6 },
        NameCase { "Question", "?", 6 }, NameCase { "Backslash", "a\\b", 6 },
        NameCase { "AllowedSigns", "Л-1 (2) 'a'.b_c,d;e!f", 0 }),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(Sheets, AddRefusesDuplicatesAndBadNames)
{
    TWorkbook workbook;
    EXPECT_THROW(workbook.Sheets().Add("Sheet1"), EXLSError);
    EXPECT_THROW(workbook.Sheets().Add(""), EXLSError);
    // Neither refused call left a sheet behind, so the next one added gets index 1.
    EXPECT_EQ(workbook.Sheets().Count(), 1);
    EXPECT_EQ(workbook.Sheets().Add("Sheet2").Index(), 1);
}

TEST(Sheets, ViewDefaults)
{
    TWorkbook workbook;
    const TSheet& sheet = workbook.Sheets().GetItem(0);
    EXPECT_TRUE(sheet.Visible);
    EXPECT_TRUE(sheet.ShowGrid);
    EXPECT_TRUE(sheet.ShowHeaders);
    EXPECT_TRUE(sheet.ShowZeros);
    EXPECT_FALSE(sheet.RightToLeft);
    EXPECT_FALSE(sheet.PageBreakPreview);
    EXPECT_EQ(sheet.Zoom, 100);
    EXPECT_EQ(sheet.ProtectionHash, 0);
    EXPECT_EQ(sheet.ProtectionOptions, 0x4400);
    EXPECT_EQ(sheet.FrozenRows, 0);
    EXPECT_EQ(sheet.FrozenColumns, 0);
}

TEST(Workbook, SheetsShareTheFormatTablesButNotTheirCells)
{
    TWorkbook workbook(2);
    TCell& a = workbook.Sheets().GetItem(0).Cells().GetItem(0, 0);
    TCell& b = workbook.Sheets().GetItem(1).Cells().GetItem(0, 0);
    a.SetFontBold(true);
    b.SetFontBold(true);
    EXPECT_NE(&a, &b);
    // Equal formats resolve to one entry in the workbook's XF table, even for cells of different
    // sheets.
    EXPECT_EQ(a.XFIndex(), b.XFIndex());
    EXPECT_EQ(workbook.Sheets().GetItem(1).Cells().Count(), 1);
}

} // namespace

namespace {

TEST(Workbook, NearestColoursUseTheWorkbooksOwnPalette)
{
    TXLSFile changed;
    TXLSFile plain;
    // Entry 40 now matches the fill colour exactly, so the nearest-colour search must pick it. The
    // other file gets the same colour but still has its default palette, which shows that the
    // change did not leak between workbooks.
    changed.Workbook().Palette().SetPaletteColor(40, 0x123456);
    TCell& a = changed.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0);
    TCell& b = plain.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0);
    a.SetFillColor(0x123456);
    b.SetFillColor(0x123456);
    EXPECT_EQ(a.FillColorIndex(), 40);
    EXPECT_NE(b.FillColorIndex(), 40);
}

} // namespace

// Saving reports 0, 0.05, 0.06, 0.1, then a step a cell up to 0.9, then 1;
// opening reports the part of the stream read; both never go back or past 1.
TEST(XLSFile, ProgressOfSaveAndOpen)
{
    xlstest::TempDir dir;
    TXLSFile file;
    for (int row = 0; row < 40; ++row)
        file.Workbook().Sheets().GetItem(0).Cells().GetItem(row, 0).SetValue(TVariant(row * 1.0));
    std::vector<double> saved;
    file.OnProgress = [&](double value) { saved.push_back(value); };
    file.SaveAs(dir / "progress.xls");
    // Four fixed reports, one for each of the 40 cells and the closing 1 make 45.
    ASSERT_EQ(saved.size(), 4u + 40u + 1u);
    EXPECT_EQ(std::vector<double>(saved.begin(), saved.begin() + 4), (std::vector<double> { 0, 0.05, 0.06, 0.1 }));
    // The cells share the span from 0.1 to 0.9, so one step is 0.8 / 40 = 0.02. Index 4 is the
    // first cell at 0.12 and index 43 the last at 0.9; the tolerance allows for rounding.
    EXPECT_NEAR(saved[4], 0.12, 1e-9);
    EXPECT_NEAR(saved[43], 0.9, 1e-9);
    EXPECT_EQ(saved.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(saved.begin(), saved.end()));

    TXLSFile back;
    std::vector<double> read;
    back.OnProgress = [&](double value) { read.push_back(value); };
    back.OpenFile(dir / "progress.xls");
    // Must stop the test when nothing was reported, for front and back on an empty vector are
    // undefined.
    ASSERT_FALSE(read.empty());
    EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
    EXPECT_GT(read.front(), 0.0);
    EXPECT_LE(read.back(), 1.0);
}
