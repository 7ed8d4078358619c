/*
 * Turns colour values and colour indices into RGB and finds the palette entry closest to a given
 * colour. Two constant tables back this: the default palette, which Reset copies into the
 * workbook's own entries, and the system colours, which ColorToRGB looks up. The fixed colours are
 * read from the first eight defaults, so changes to a workbook's entries never reach them.
 */
#include "xls/XLSPalette.h"

#include "xls/XLSContainers.h"

#include <cmath>

namespace xls {

namespace {

constexpr TColor Rgb(int r, int g, int b)
{
    // Red stays in the low byte: Rgb(255, 102, 0) gives 255 | 26112 = 0x0066FF.
    return static_cast<TColor>(r | g << 8 | b << 16);
}

// The BIFF8 default colours of the indices 8..63.
constexpr std::array<TColor, 56> DefaultColors = {
    Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(255, 0, 0), Rgb(0, 255, 0), //
    Rgb(0, 0, 255), Rgb(255, 255, 0), Rgb(255, 0, 255), Rgb(0, 255, 255), //
    Rgb(128, 0, 0), Rgb(0, 128, 0), Rgb(0, 0, 128), Rgb(128, 128, 0), //
    Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192), Rgb(128, 128, 128), //
    Rgb(153, 153, 255), Rgb(153, 51, 102), Rgb(255, 255, 204), Rgb(204, 255, 255), //
    Rgb(102, 0, 102), Rgb(255, 128, 128), Rgb(0, 102, 204), Rgb(204, 204, 255), //
    Rgb(0, 0, 128), Rgb(255, 0, 255), Rgb(255, 255, 0), Rgb(0, 255, 255), //
    Rgb(128, 0, 128), Rgb(128, 0, 0), Rgb(0, 128, 128), Rgb(0, 0, 255), //
    Rgb(0, 204, 255), Rgb(204, 255, 255), Rgb(204, 255, 204), Rgb(255, 255, 153), //
    Rgb(153, 204, 255), Rgb(255, 153, 204), Rgb(204, 153, 255), Rgb(255, 204, 153), //
    Rgb(51, 102, 255), Rgb(51, 204, 204), Rgb(153, 204, 0), Rgb(255, 204, 0), //
    Rgb(255, 153, 0), Rgb(255, 102, 0), Rgb(102, 102, 153), Rgb(150, 150, 150), //
    Rgb(0, 51, 102), Rgb(51, 153, 102), Rgb(0, 51, 0), Rgb(51, 51, 0), //
    Rgb(153, 51, 0), Rgb(153, 51, 102), Rgb(51, 51, 153), Rgb(51, 51, 51), //
};

// The classic Windows defaults of the system colours 0..30.
constexpr std::array<TColor, 31> SystemColors = {
    Rgb(200, 200, 200), Rgb(0, 0, 0), Rgb(153, 180, 209), Rgb(191, 205, 219), //
    Rgb(240, 240, 240), Rgb(255, 255, 255), Rgb(100, 100, 100), Rgb(0, 0, 0), //
    Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(180, 180, 180), Rgb(244, 247, 252), //
    Rgb(171, 171, 171), Rgb(51, 153, 255), Rgb(255, 255, 255), Rgb(240, 240, 240), //
    Rgb(160, 160, 160), Rgb(109, 109, 109), Rgb(0, 0, 0), Rgb(67, 78, 84), //
    Rgb(255, 255, 255), Rgb(105, 105, 105), Rgb(227, 227, 227), Rgb(0, 0, 0), //
    Rgb(255, 255, 225), Rgb(0, 0, 0), Rgb(0, 102, 204), Rgb(185, 209, 234), //
    Rgb(215, 228, 242), Rgb(51, 153, 255), Rgb(240, 240, 240), //
};

} // namespace

TColor ColorToRGB(TColor color)
{
    // The high bit marks a system colour, whose low byte picks the table entry; numbers past 30
    // give black.
    if (color & 0x80000000u) {
        const TColor n = color & 0xFF;
        return n < SystemColors.size() ? SystemColors[n] : 0;
    }
    return color & 0xFFFFFF;
}

void TXLSPalette::Reset()
{
    for (std::size_t i = 0; i < DefaultColors.size(); ++i)
        FColors[i] = DefaultColors[i];
    FColors[56] = 0;
    FColors[57] = 0;
}

TColor TXLSPalette::PaletteColor(int index) const
{
    if (index < 1 || index > Count)
        ThrowListIndexError(index);
    return FColors[index - 1];
}

void TXLSPalette::SetPaletteColor(int index, TColor color)
{
    if (index < 1 || index > Count)
        ThrowListIndexError(index);
    FColors[index - 1] = color;
}

int TXLSPalette::NearestPaletteIndex(TColor color) const
{
    const TColor rgb = ColorToRGB(color);
    const auto channel = [](TColor c, int shift) { return static_cast<long long>((c >> shift) & 0xFF); };
    // Larger than any distance between two colours (at most 442), so entry 1 is always taken
    // first.
    long long best = 16777215;
    int bestIndex = 1;
    const auto consider = [&](int index, TColor entryColor) {
        const TColor entry = ColorToRGB(entryColor);
        const long long dr = channel(rgb, 0) - channel(entry, 0);
        const long long dg = channel(rgb, 8) - channel(entry, 8);
        const long long db = channel(rgb, 16) - channel(entry, 16);
        // Rounding creates ties: differences (1, 0, 0) and (1, 1, 0) both give 1, and the entry
        // considered earlier wins.
        const long long distance = std::llround(std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db)));
        if (distance < best) {
            best = distance;
            bestIndex = index;
        }
    };
    constexpr int entries = static_cast<int>(DefaultColors.size());
    for (int i = 1; i <= entries; ++i)
        consider(i, FColors[static_cast<std::size_t>(i - 1)]);
    // With the default palette these repeat entries 1..8, which come first.
    for (int i = 0; i < FixedColorCount; ++i)
        consider(FixedColorIndex(i), DefaultColors[static_cast<std::size_t>(i)]);
    // While these two hold 0 they only tie with the fixed black, so they win only after
    // SetPaletteColor has changed them.
    for (int i = entries + 1; i <= Count; ++i)
        consider(i, FColors[static_cast<std::size_t>(i - 1)]);
    return bestIndex;
}

TColor TXLSPalette::ShownColor(int index) const
{
    if (index >= 1 && index <= static_cast<int>(DefaultColors.size()))
        return ColorToRGB(FColors[static_cast<std::size_t>(index - 1)]);
    const int biff = PaletteToBiff(index);
    // The bit test matters for index 0, which PaletteToBiff turns into 7: without it that index
    // would show cyan instead of black. Index 0x82 gives 2, the fixed red.
    if ((index & 0x80) && biff < FixedColorCount)
        return DefaultColors[static_cast<std::size_t>(biff)];
    if (biff == 65)
        return ColorToRGB(SystemColorWindow);
    return ColorToRGB(SystemColorWindowText);
}

} // namespace xls
