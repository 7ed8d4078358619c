/*
 * Turns the text form of character runs into binary run tables, and a single run back into text.
 * ParseRuns cuts the text into runs and has FontFromRunProperties resolve each run's properties to
 * an index in the font table; the two TextTo functions then write those runs through WriteRun and
 * differ in when a run's end is written. RunToText goes the opposite way for one run. The font
 * table is shared state: parsing may add fonts to it, so the indices written belong to the table
 * as it stands after the call.
 */
#include "xls/XLSRichText.h"

#include "platform/Numbers.h"
#include "xls/EasyStream.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace xls {

namespace {

std::string_view Trim(std::string_view text)
{
    // The cast keeps bytes from 0x80 up, which make up UTF-8 letters, from comparing as negative
    // and being cut like blanks. Control characters go too.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// The value after the first "key:" up to the next ";", or nothing.
bool PropertyValue(std::string_view properties, std::string_view key, std::string_view& value)
{
    const auto at = properties.find(key);
    if (at == std::string_view::npos)
        return false;
    value = properties.substr(at + key.size());
    // Without a ";" find gives npos and the rest of the text is the value, so the last property
    // may stay unclosed.
    value = value.substr(0, value.find(';'));
    return true;
}

template<class T> bool ReadNumber(std::string_view text, T& value, int base = 10)
{
    text = Trim(text);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be the number: "12x" stops at the x and fails, though value may have
    // been changed by then.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

struct TRun {
    int First;
    int Last;
    int Font;
};

// BIFF8 has no font 4: indices from 4 on are one higher in a file.
int BiffFontIndex(int index)
{
    return index >= 4 ? index + 1 : index;
}

std::vector<TRun> ParseRuns(
    std::string_view runText, int baseFont, TVirtualFontTable& fonts, const TXLSPalette& palette)
{
    std::vector<TRun> runs;
    std::string text(Trim(runText));
    // Closes a last run that ends in ")" alone. After a complete run it only leaves a stray ";",
    // which the loop passes over.
    text += ';';
    std::string_view rest = text;
    for (std::size_t end; (end = rest.find(");")) != std::string_view::npos; rest.remove_prefix(end + 2)) {
        const std::string_view part = rest.substr(0, end);
        const auto open = part.find('(');
        if (open == std::string_view::npos)
            continue;
        const std::string_view positions = part.substr(0, open);
        const auto dash = positions.find('-');
        int first = 0, last = 0;
        // A first of 65536 is allowed because first - 1 is what gets written; both limits keep the
        // written positions within 16 bits.
        if (dash == std::string_view::npos || !ReadNumber(positions.substr(0, dash), first)
            || !ReadNumber(positions.substr(dash + 1), last) || first < 1 || first > 65536 || last < 0
            || last > 65535)
            continue;
        // Fonts are resolved only once the positions have read, so a run left out adds none to the
        // table.
        runs.push_back(
            { first, last, FontFromRunProperties(part.substr(open + 1), baseFont, fonts, palette) });
    }
    return runs;
}

void WriteRun(TEasyStream& out, int position, int font, bool textObject)
{
    // Positions count from 0 here, and callers pass plain table indices: the shift past font 4
    // happens in this one place.
    out.WriteWord(static_cast<std::uint16_t>(position));
    out.WriteWord(static_cast<std::uint16_t>(BiffFontIndex(font)));
    if (textObject)
        out.WriteDWord(0);
}

} // namespace

int FontFromRunProperties(
    std::string_view properties, int baseFont, TVirtualFontTable& fonts, const TXLSPalette& palette)
{
    std::string text;
    for (char c : properties)
        if (c != '(' && c != ')')
            text += c;
    // A copy, so the changes below do not touch the base font's record.
    TXLSFont font = fonts.GetRecord(baseFont);
    bool present = false;
    std::string_view value;
    if (PropertyValue(text, "style:", value)) {
        present = true;
        // Styles are only added: over a bold base font, "style:i" gives bold italic.
        font.Bold = font.Bold || value.find('b') != std::string_view::npos;
        font.Italic = font.Italic || value.find('i') != std::string_view::npos;
        font.Underline = font.Underline || value.find('u') != std::string_view::npos;
    }
    if (PropertyValue(text, "script:", value)) {
        present = true;
        if (value.find("super") != std::string_view::npos)
            font.Script = 1;
        else if (value.find("sub") != std::string_view::npos)
            font.Script = 2;
    }
    if (PropertyValue(text, "color:", value)) {
        present = true;
        value = Trim(value);
        if (value.starts_with('$'))
            value.remove_prefix(1);
        std::uint32_t color = 0;
        // A colour the font shows already keeps its index: an automatic or
        // fixed colour stays one.
        if (ReadNumber(value, color, 16) && ColorToRGB(color) != palette.ShownColor(font.ColorIndex))
            font.ColorIndex = static_cast<std::uint8_t>(palette.NearestPaletteIndex(color));
    }
    if (PropertyValue(text, "size:", value)) {
        present = true;
        // Points, a half point or a twentieth as a file's font may have.
        if (const auto size = platform::ParseFloat(value); size && *size >= 1 && *size <= 409)
            font.Height = static_cast<std::uint16_t>(std::lround(*size * 20));
    }
    if (PropertyValue(text, "font:", value)) {
        present = true;
        if (!value.empty())
            font.Name = value;
    }
    // A property counts as present even when its value did not read, so the font stored may equal
    // the base font.
    return present ? fonts.Store(font) : baseFont;
}

std::string RunToText(
    int first, int last, int fontIndex, const TVirtualFontTable& fonts, const TXLSPalette& palette)
{
    if (fontIndex < 0 || fontIndex >= fonts.Count())
        return {};
    const TXLSFont font = fonts.GetRecord(fontIndex);
    std::string text = std::to_string(first) + "-" + std::to_string(last) + "(";
    if (font.Bold || font.Italic || font.Underline) {
        text += "style:";
        if (font.Bold)
            text += 'b';
        if (font.Italic)
            text += 'i';
        if (font.Underline)
            text += 'u';
        text += ';';
    }
    const TColor color = palette.ShownColor(font.ColorIndex);
    char hex[7];
    static constexpr char digits[] = "0123456789ABCDEF";
    // Takes the hexadecimal digits from the highest down: i = 0 shifts by 20 bits, i = 5 by none.
    for (int i = 0; i < 6; ++i)
        hex[i] = digits[(color >> (4 * (5 - i))) & 15];
    hex[6] = '\0';
    text += "color:" + std::string(hex) + ";";
    text += "size:" + platform::FloatToStr(font.Height / 20.0) + ";";
    text += "font:" + font.Name + ";";
    if (font.Script == 1)
        text += "script:super;";
    else if (font.Script == 2)
        text += "script:sub;";
    return text + ");";
}

std::string TextToFormattingRuns(
    std::string_view text, int baseFont, TVirtualFontTable& fonts, const TXLSPalette& palette)
{
    TEasyStream out;
    for (const TRun& run : ParseRuns(text, baseFont, fonts, palette)) {
        // A run 1-5 gives position 0 with its font and position 5 with the base font. When 6-8
        // follows directly, position 5 gets two entries, the base font's first.
        WriteRun(out, run.First - 1, run.Font, false);
        WriteRun(out, run.Last, baseFont, false);
    }
    return std::string(out.Bytes());
}

std::string TextToTextObjectRuns(
    std::string_view text, int baseFont, TVirtualFontTable& fonts, const TXLSPalette& palette)
{
    TEasyStream out;
    // The end of the last run whose closing is not written yet; -1 before the first run.
    int pendingClose = -1;
    for (const TRun& run : ParseRuns(text, baseFont, fonts, palette)) {
        // Runs 1-5 and 6-8 give positions 0, 5 and 8, since the second font takes over at 5; runs
        // 1-5 and 8-9 give 0, 5, 7 and 9.
        if (pendingClose >= 0 && pendingClose != run.First - 1)
            WriteRun(out, pendingClose, baseFont, true);
        WriteRun(out, run.First - 1, run.Font, true);
        pendingClose = run.Last;
    }
    if (pendingClose >= 0)
        WriteRun(out, pendingClose, baseFont, true);
    return std::string(out.Bytes());
}

} // namespace xls
