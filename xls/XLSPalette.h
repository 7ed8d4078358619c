#pragma once
// The colour palette of a workbook and the screen units of column widths and row
// heights.

#include <array>
#include <cstdint>

namespace xls {

// A Windows colour: 0x00BBGGRR (red in the low byte), or 0x800000nn for the
// system colour nn.
using TColor = std::uint32_t;

constexpr TColor SystemColorWindowText = 0x80000008;
constexpr TColor SystemColorWindow = 0x80000005;

// The RGB value of a colour; a system colour takes the classic Windows default.
TColor ColorToRGB(TColor color);

// The palette indices 1..58 of one workbook. Entries 1..56 are the BIFF8 colour
// indices 8..63; 57 and 58 stand for the system window-text colour (BIFF 64, the
// default font and pattern colour) and window-background colour (BIFF 65, the
// default fill and border colour) and hold 0. A file's PALETTE record changes
// only its own workbook's palette.
class TXLSPalette {
public:
    static constexpr int Count = 58;

    TXLSPalette() { Reset(); }
    // Back to the BIFF8 default palette.
    void Reset();

    // Indices 1..58; others raise the list index error.
    TColor PaletteColor(int index) const;
    void SetPaletteColor(int index, TColor color);

    // The first entry with the strictly smallest distance to the colour, the
    // distance being sqrt(dr² + dg² + db²) rounded to the nearest integer.
    int NearestPaletteIndex(TColor color) const;

    bool operator==(const TXLSPalette&) const = default;

private:
    std::array<TColor, Count> FColors {};
};

constexpr int PaletteToBiff(int index)
{
    return (index & 127) + 7;
}
// The BIFF colour indices 0..7 are the eight built-in colours (black, white,
// red, green, blue, yellow, magenta, cyan), the same as the palette's first
// eight entries (8..15); other programs write them for their fonts.
constexpr int BiffToPalette(int value)
{
    if (value >= 0 && value <= 7)
        return value + 1;
    return value >= 8 && value <= 65 ? value - 7 : 1;
}

} // namespace xls
