#include "xls/XLSPalette.h"
#include "xls/XLSUnits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

// Entry 8 (index 1) blue and entry 10 (index 3) green, as a file's PALETTE
// record may leave them.
TXLSPalette ChangedPalette()
{
    TXLSPalette palette;
    palette.SetPaletteColor(1, 0xB07500);
    palette.SetPaletteColor(3, 0x008000);
    return palette;
}

class NearestColourOfAChangedPalette : public testing::TestWithParam<NearestCase> { };

// A colour is given the index that shows it now: a changed entry for the
// colour it holds, never for the one it held; a colour no entry shows any
// more is a fixed colour.
TEST_P(NearestColourOfAChangedPalette, IsTheIndexThatShowsIt)
{
    const TXLSPalette palette = ChangedPalette();
    const int index = palette.NearestPaletteIndex(GetParam().Color);
    EXPECT_EQ(index, GetParam().Index);
    EXPECT_EQ(palette.ShownColor(index), ColorToRGB(GetParam().Color));
}

INSTANTIATE_TEST_SUITE_P(Table, NearestColourOfAChangedPalette,
    testing::Values(NearestCase { 0x000000, FixedColorIndex(0) },
        NearestCase { 0x0000FF, FixedColorIndex(2) }, NearestCase { 0xB07500, 1 },
        NearestCase { 0x008000, 3 }, NearestCase { 0xFF0000, 5 }, NearestCase { 0x00FF00, 4 },
        NearestCase { 0xFFFFFF, 2 }, NearestCase { SystemColorWindowText, FixedColorIndex(0) }));

TEST(Palette, ShownColours)
{
    const TXLSPalette palette = ChangedPalette();
    EXPECT_EQ(palette.ShownColor(1), 0xB07500u);
    EXPECT_EQ(palette.ShownColor(FixedColorIndex(0)), 0x000000u);
    EXPECT_EQ(palette.ShownColor(FixedColorIndex(2)), 0x0000FFu);
    EXPECT_EQ(palette.ShownColor(FixedColorIndex(7)), 0xFFFF00u); // cyan
    EXPECT_EQ(palette.ShownColor(57), 0x000000u);
    EXPECT_EQ(palette.ShownColor(58), 0xFFFFFFu);
    EXPECT_EQ(palette.ShownColor(AutomaticColorIndex), 0x000000u);
}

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

struct BiffIndexCase {
    const char* Name;
    int Biff;
    int Index;
};

void PrintTo(const BiffIndexCase& c, std::ostream* out)
{
    *out << c.Name;
}

class BiffIndex : public testing::TestWithParam<BiffIndexCase> { };

// Every index a file gives is kept: the palette entries by their number, the
// fixed colours 0..7 (which no PALETTE record changes) and the indices of
// system colours as themselves.
TEST_P(BiffIndex, ReadsAndWritesBackAsItWas)
{
    const BiffIndexCase& c = GetParam();
    EXPECT_EQ(BiffToPalette(c.Biff), c.Index);
    EXPECT_TRUE(IsColorIndex(c.Index));
    if (c.Index != AutomaticColorIndex) {
        EXPECT_EQ(PaletteToBiff(c.Index), c.Biff);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BiffIndex,
    testing::Values(BiffIndexCase { "FirstEntry", 8, 1 }, BiffIndexCase { "LastEntry", 63, 56 },
        BiffIndexCase { "WindowText", 64, 57 }, BiffIndexCase { "WindowBackground", 65, 58 },
        BiffIndexCase { "FixedBlack", 0, FixedColorIndex(0) },
        BiffIndexCase { "FixedRed", 2, FixedColorIndex(2) },
        BiffIndexCase { "FixedCyan", 7, FixedColorIndex(7) }, BiffIndexCase { "TooltipText", 81, 0x80 | 81 },
        BiffIndexCase { "AutomaticFont", 0x7FFF, AutomaticColorIndex },
        BiffIndexCase { "UnknownFontColour", 0x1234, AutomaticColorIndex }),
    [](const testing::TestParamInfo<BiffIndexCase>& info) { return std::string(info.param.Name); });

TEST(Palette, ColourIndices)
{
    // The seven bits of an XF hold the automatic colour's low bits.
    EXPECT_EQ(PaletteToBiff(AutomaticColorIndex), 127);
    EXPECT_EQ(BiffToPalette(127), AutomaticColorIndex);
    for (int index : { 0, 59, 0x88, 0x80 | 65, 256, -1 })
        EXPECT_FALSE(IsColorIndex(index)) << index;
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
