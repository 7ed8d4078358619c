#include "xls/XLSPalette.h"
#include "xls/XLSUnits.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

using namespace xls;

namespace {

TEST(Palette, DefaultEntries)
{
    const TXLSPalette palette;
    EXPECT_EQ(palette.PaletteColor(1), 0x000000u);
    EXPECT_EQ(palette.PaletteColor(2), 0xFFFFFFu);
    EXPECT_EQ(palette.PaletteColor(3), 0x0000FFu); // red: the low byte
    EXPECT_EQ(palette.PaletteColor(5), 0xFF0000u); // blue
    EXPECT_EQ(palette.PaletteColor(56), 0x333333u);
    EXPECT_EQ(palette.PaletteColor(57), 0u);
    EXPECT_EQ(palette.PaletteColor(58), 0u);
    EXPECT_THROW(palette.PaletteColor(0), std::out_of_range);
    EXPECT_THROW(palette.PaletteColor(59), std::out_of_range);
}

struct NearestCase {
    TColor Color;
    int Index;
};

void PrintTo(const NearestCase& c, std::ostream* out)
{
    *out << c.Color;
}

class NearestColour : public testing::TestWithParam<NearestCase> { };

TEST_P(NearestColour, FirstEntryOfTheSmallestDistance)
{
    const TXLSPalette palette;
    EXPECT_EQ(palette.NearestPaletteIndex(GetParam().Color), GetParam().Index);
}

INSTANTIATE_TEST_SUITE_P(Table, NearestColour,
    testing::Values(NearestCase { 0x000000, 1 }, // not 57 or 58, which hold black too
        NearestCase { 0x0000FF, 3 }, NearestCase { 0xFFFFFF, 2 }, NearestCase { 0x0000FE, 3 },
        NearestCase { 0x808080, 16 }, NearestCase { SystemColorWindowText, 1 },
        NearestCase { SystemColorWindow, 2 }));

TEST(Palette, BelongsToOneWorkbook)
{
    TXLSPalette a;
    TXLSPalette b;
    a.SetPaletteColor(3, 0x123456);
    EXPECT_EQ(a.PaletteColor(3), 0x123456u);
    EXPECT_EQ(b.PaletteColor(3), 0x0000FFu);
    EXPECT_EQ(a.NearestPaletteIndex(0x123456), 3);
    EXPECT_NE(b.NearestPaletteIndex(0x123456), 3);
    a.Reset();
    EXPECT_EQ(a, b);
}

TEST(Palette, BiffIndices)
{
    EXPECT_EQ(PaletteToBiff(1), 8);
    EXPECT_EQ(PaletteToBiff(57), 64);
    EXPECT_EQ(PaletteToBiff(58), 65);
    EXPECT_EQ(BiffToPalette(8), 1);
    EXPECT_EQ(BiffToPalette(65), 58);
    // The built-in colours 0..7 are the palette's first eight.
    EXPECT_EQ(BiffToPalette(0), 1);
    EXPECT_EQ(BiffToPalette(2), 3);
    EXPECT_EQ(BiffToPalette(7), 8);
    EXPECT_EQ(BiffToPalette(66), 1);
}

TEST(Units, FixedAt96Dpi)
{
    EXPECT_DOUBLE_EQ(ColumnWidthToPixels(1), 12);
    EXPECT_EQ(std::lround(ColumnWidthToPixels(8.43)), 64);
    EXPECT_DOUBLE_EQ(PixelsToColumnWidth(11), 11 * 0.0834);
    EXPECT_DOUBLE_EQ(PixelsToColumnWidth(12), 1);
    EXPECT_DOUBLE_EQ(PixelsToPoints(17), 12.75);
    EXPECT_DOUBLE_EQ(PointsToPixels(15), 20);
    EXPECT_DOUBLE_EQ(DefaultRowHeight(), 12.75);
    EXPECT_DOUBLE_EQ(DefaultColumnWidth(), 59.0 / 7);
    // 8.43 characters: 64.01 pixels, 64.01 / 7 * 256 = 2340.9 -> 2341.
    EXPECT_EQ(ColumnWidthToBiff(8.43), 2341);
    EXPECT_NEAR(BiffToColumnWidth(2341), 8.43, 0.001);
    EXPECT_NEAR(ColumnWidthToPixels(0.5), 0.5 / 0.0834, 1e-9);
}

} // namespace
