/*
 * Checks the parsing of A1-style cell and range references and the conversion between column
 * letters and indexes. Tables of cases feed the parameterized tests, and single tests cover
 * malformed letters and two-corner ranges. Rows and columns count from 0, so the last cell,
 * IV65536, is row 65535, column 255.
 */
#include "xls/XLSRanges.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace xls;

namespace {

struct CellRefCase {
    const char* Text;
    bool Ok;
    int Row = 0;
    int Column = 0;
    // Bit 1 marks a "$" before the column, bit 2 one before the row: "$B3" gives 1, "B$3" gives 2,
    // "$B$3" gives 3.
    int Flags = 0;
};

void PrintTo(const CellRefCase& c, std::ostream* out)
{
    *out << c.Text;
}

class ParsingCellRefs : public testing::TestWithParam<CellRefCase> { };

TEST_P(ParsingCellRefs, Case)
{
    const auto& c = GetParam();
    // Start values that no case expects, so an output the parser fails to set shows up in the
    // comparisons.
    int row = -7, column = -7;
    std::uint8_t flags = 99;
    ASSERT_EQ(ParseCellRef(c.Text, row, column, flags), c.Ok) << c.Text;
    // For refused text only the result is checked; nothing is required of the outputs.
    if (!c.Ok)
        return;
    EXPECT_EQ(row, c.Row) << c.Text;
    EXPECT_EQ(column, c.Column) << c.Text;
    EXPECT_EQ(flags, c.Flags) << c.Text;
}

INSTANTIATE_TEST_SUITE_P(Table, ParsingCellRefs,
    testing::Values(CellRefCase { "A1", true, 0, 0, 0 }, CellRefCase { "$B$3", true, 2, 1, 3 },
        CellRefCase { "$B3", true, 2, 1, 1 }, CellRefCase { "B$3", true, 2, 1, 2 },
        CellRefCase { "AA10", true, 9, 26, 0 }, CellRefCase { "aa10", true, 9, 26, 0 },
        CellRefCase { "IV65536", true, 65535, 255, 0 },
        // Outside the sheet: refused, never wrapped.
        CellRefCase { "A0", false }, CellRefCase { "A65537", false }, CellRefCase { "IW1", false },
        CellRefCase { "ZZZZZZZZ1", false }, CellRefCase { "A99999999999", false },
        // Not references.
        CellRefCase { "3B", false }, CellRefCase { "A", false }, CellRefCase { "1", false },
        CellRefCase { "", false }, CellRefCase { "A$", false }, CellRefCase { "A1B", false },
        CellRefCase { "$$A1", false }, CellRefCase { "A-1", false }, CellRefCase { "A 1", false }));

struct LettersCase {
    int Index;
    const char* Letters;
};

void PrintTo(const LettersCase& c, std::ostream* out)
{
    *out << c.Letters;
}

class ColumnLetters : public testing::TestWithParam<LettersCase> { };

TEST_P(ColumnLetters, BothWays)
{
    EXPECT_EQ(ColumnIndexToLetters(GetParam().Index), GetParam().Letters);
    int index = -1;
    // Turning an index into letters goes past the sheet's last column, but reading letters back
    // stops at 255.
    if (GetParam().Index <= 255) {
        ASSERT_TRUE(ColumnLettersToIndex(GetParam().Letters, index));
        EXPECT_EQ(index, GetParam().Index);
    } else {
        EXPECT_FALSE(ColumnLettersToIndex(GetParam().Letters, index)); // beyond IV
    }
}

// The letters are digits 1 to 26 without a zero: IV is 9 * 26 + 22 - 1 = 255, and ZZ is 26 * 26 +
// 26 - 1 = 701, after which a third letter starts.
INSTANTIATE_TEST_SUITE_P(Table, ColumnLetters,
    testing::Values(LettersCase { 0, "A" }, LettersCase { 25, "Z" }, LettersCase { 26, "AA" },
        LettersCase { 51, "AZ" }, LettersCase { 52, "BA" }, LettersCase { 255, "IV" },
        LettersCase { 701, "ZZ" }, LettersCase { 702, "AAA" }));

TEST(ColumnLetters, RefuseWhatIsNotALetter)
{
    int index = 0;
    EXPECT_FALSE(ColumnLettersToIndex("", index));
    EXPECT_FALSE(ColumnLettersToIndex("A1", index));
    EXPECT_FALSE(ColumnLettersToIndex("Ж", index));
    EXPECT_TRUE(ColumnLettersToIndex("iv", index));
    EXPECT_EQ(index, 255);
}

TEST(ParsingRangeRefs, CornersAndFlags)
{
    TRangeRect rect;
    ASSERT_TRUE(ParseRangeRef("A1:$C$3", rect));
    // The fields are first row, last row, first column, last column and flags. The flags hold the
    // second corner's times 4 plus the first's: $C$3 gives 3, A1 gives 0, so 12.
    EXPECT_EQ(rect, (TRangeRect { 0, 2, 0, 2, 3 * 4 + 0 }));
    ASSERT_TRUE(ParseRangeRef("$B7", rect));
    // A single cell fills both corners and its flags count for each: 1 * 4 + 1 = 5.
    EXPECT_EQ(rect, (TRangeRect { 6, 6, 1, 1, 1 * 4 + 1 }));
    // Corners are kept as written.
    ASSERT_TRUE(ParseRangeRef("C3:A1", rect));
    EXPECT_EQ(rect, (TRangeRect { 2, 0, 2, 0, 0 }));
    for (const char* bad : { "A1:", ":A1", "A1:B", "A1:B2:C3", "A0:B2", "", "A1:IW2" })
        EXPECT_FALSE(ParseRangeRef(bad, rect)) << bad;
}

} // namespace
