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

// The colour indices of the fonts and formats of a workbook. 1..58 are
// palette entries: 1..56 the BIFF8 colour indices 8..63, which a file's
// PALETTE record may change; 57 and 58 stand for the system window-text colour
// (BIFF 64, the default font and pattern colour) and window-background colour
// (BIFF 65, the default fill and border colour) and hold 0. A file names other
// indices too, and a copy writes them back as read: the eight fixed colours
// 0..7 (black, white, red, green, blue, yellow, magenta, cyan), which no
// PALETTE record changes, are FixedColorIndex (0..7); the automatic colour of a
// font (0x7FFF) is AutomaticColorIndex; any other index of an XF's seven bits
// (66..127) is 0x80 + that index.
constexpr int WindowTextColorIndex = 57;
constexpr int WindowColorIndex = 58;
constexpr int FixedColorCount = 8;
constexpr int FixedColorIndex(int biff)
{
    return 0x80 | biff;
}
constexpr int AutomaticColorIndex = 0xFF;
// The automatic font colour as a FONT record holds it (the seven bits of an XF
// hold its low bits, 127).
constexpr int BiffAutomaticFontColor = 0x7FFF;

// A file's colour index to the workbook's: a font's 16 bits or an XF's seven.
// A font colour above 127 other than the automatic one names nothing a reader
// knows, and reads as automatic.
constexpr int BiffToPalette(int value)
{
    if (value >= 8 && value <= 65)
        return value - 7;
    if (value >= 0 && value < 128)
        return 0x80 | value;
    return AutomaticColorIndex;
}
// The workbook's colour index to the file's (seven bits; a font writes
// AutomaticColorIndex as BiffAutomaticFontColor).
constexpr int PaletteToBiff(int index)
{
    return (index & 0x80) ? index & 0x7F : (index & 127) + 7;
}
// An index a font or a format may hold: a palette entry or an index a file
// gives.
constexpr bool IsColorIndex(int index)
{
    return index >= 0 && index <= 0xFF && BiffToPalette(PaletteToBiff(index)) == index;
}

// The palette of one workbook. A file's PALETTE record changes only its own
// workbook's palette.
class TXLSPalette {
public:
    static constexpr int Count = 58;

    TXLSPalette() { Reset(); }
    // Back to the BIFF8 default palette.
    void Reset();

    // Indices 1..58; others raise the list index error.
    TColor PaletteColor(int index) const;
    void SetPaletteColor(int index, TColor color);

    // The index that shows the colour closest to the given one in this
    // palette: the first with the strictly smallest distance
    // sqrt(dr² + dg² + db²) rounded to the nearest integer, among the entries
    // 1..56, then the fixed colours (FixedColorIndex), then 57 and 58. An
    // entry that a PALETTE record changed is taken for the colour it shows
    // now; a colour none of the entries shows any more (black when entry 8 is
    // blue) is a fixed one, which no palette changes.
    int NearestPaletteIndex(TColor color) const;

    // The RGB colour a reader shows for a colour index of a font or format:
    // the entry of this palette, the fixed colour, black for the window-text
    // and the automatic colour (and an index that names nothing), white for
    // the window background.
    TColor ShownColor(int index) const;

    bool operator==(const TXLSPalette&) const = default;

private:
    std::array<TColor, Count> FColors {};
};

} // namespace xls
