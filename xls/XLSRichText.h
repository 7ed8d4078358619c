#pragma once
// Rich text: runs of characters with their own font, kept in a text form
// ("1-5(style:b;color:0000FF;size:10;font:Arial;);") and turned into the BIFF8
// formatting runs of shared strings and comment text boxes.
//
// A run is first character, "-", last character (both from 1), "(", properties,
// ");". The properties are "style:" with the letters b, i, u; "color:" with six
// hexadecimal digits of the Windows colour (blue, green, red); "size:" with the
// points; "font:" with the name; "script:" with "super" or "sub"; each closed by
// ";".

#include "xls/XLSFormats.h"
#include "xls/XLSPalette.h"

#include <string>
#include <string_view>

namespace xls {

// The font of the base font changed by the properties, interned; the base font
// itself when no property is present. A property whose value does not read is
// left out. A colour takes the index that shows it in the palette, unless the
// base font shows it already.
int FontFromRunProperties(
    std::string_view properties, int baseFont, TVirtualFontTable& fonts, const TXLSPalette& palette);

// One run in the text form, its colour as the palette shows it; empty when the
// font index is outside the table.
std::string RunToText(
    int first, int last, int fontIndex, const TVirtualFontTable& fonts, const TXLSPalette& palette);

// The formatting runs of a shared string: for each run (first - 1, run font) and
// (last, base font), each 16-bit position and 16-bit font index. Font indices of
// 4 and more are raised by one (BIFF8 has no font 4). A run whose positions do
// not read is left out.
std::string TextToFormattingRuns(
    std::string_view text, int baseFont, TVirtualFontTable& fonts, const TXLSPalette& palette);
// The same for a comment's text box: 8 bytes a run (position, font, 4 zero
// bytes); a run's closing (last, base font) only when the next run does not start
// right there.
std::string TextToTextObjectRuns(
    std::string_view text, int baseFont, TVirtualFontTable& fonts, const TXLSPalette& palette);

} // namespace xls
