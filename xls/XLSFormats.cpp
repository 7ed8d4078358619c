/*
 * Converts fonts, cell formats (XFs) and styles between their structs and the bodies of BIFF
 * records, keeps the tables that give fonts, XFs and number formats their numbers, and tells what
 * kind of value a number format shows. Fonts and XFs have a second, fixed-size text form, which
 * the tables compare byte by byte, so a field left out of it would make different formats share
 * one entry. The bits of an XF body that no field holds are kept as their difference from the body
 * the fields alone would give, which lets an unchanged XF be written with them as they were read.
 * The byte readers check no bounds; the functions for file data test the size first.
 */
#include "xls/XLSFormats.h"

#include "xls/EasyStream.h"
#include "xls/XLSError.h"
#include "xls/XLSPalette.h"
#include "xls/XLSStrings.h"

#include <array>
#include <cmath>

namespace xls {

namespace {

// Longer names are cut to this many UTF-16 units, both in the table's record and when a FONT
// record is read.
constexpr std::size_t FontNameUnits = 100;
// Nine bytes of fields and 200 of name, 209 in all.
constexpr std::size_t FontRecordSize = 9 + 2 * FontNameUnits;
constexpr std::size_t XFOtherBitsAt = 25;
// 25 bytes of fields, then the 20 of OtherBits, one for each byte of a BIFF XF body: 45 in all.
constexpr std::size_t XFRecordSize = XFOtherBitsAt + 20;
constexpr std::uint8_t SolidPattern = 1;

// The BIFF underline byte of the styles none, single, double, single accounting,
// double accounting.
constexpr std::array<std::uint8_t, 5> UnderlineMap = { 0, 1, 2, 33, 34 };

std::uint8_t At(std::string_view bytes, std::size_t i)
{
    // Without the cast a byte such as 0xFF could be read as -1, and its sign bits would spoil the
    // words put together from it.
    return static_cast<std::uint8_t>(bytes[i]);
}

std::uint16_t WordAt(std::string_view bytes, std::size_t i)
{
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(At(bytes, i) | At(bytes, i + 1) << 8);
}

std::uint32_t DWordAt(std::string_view bytes, std::size_t i)
{
    return static_cast<std::uint32_t>(WordAt(bytes, i))
        | static_cast<std::uint32_t>(WordAt(bytes, i + 2)) << 16;
}

// Keeps the low 16 bits of the value and drops the rest.
void PutWord(std::string& bytes, std::size_t i, std::uint32_t value)
{
    bytes[i] = static_cast<char>(value & 0xFF);
    bytes[i + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutDWord(std::string& bytes, std::size_t i, std::uint32_t value)
{
    PutWord(bytes, i, value & 0xFFFF);
    PutWord(bytes, i + 2, value >> 16);
}

struct TBuiltInFormat {
    std::uint16_t Index;
    const char* Text;
};

// The order here is the position in TFormatStrings, which is not the format index: index 4 comes
// after 43, at position 26. Sorting the table would move the positions.
constexpr std::array<TBuiltInFormat, TFormatStrings::BuiltInCount> BuiltInFormats = { {
    { 0, "General" },
    { 1, "0" },
    { 2, "0.00" },
    { 3, "#,##0" },
    { 5, "\"$\"#,##0_);\\(\"$\"#,##0\\)" },
    { 6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)" },
    { 7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)" },
    { 8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)" },
    { 9, "0%" },
    { 10, "0.00%" },
    { 11, "0.00E+00" },
    { 12, "# ?/?" },
    { 13,
        "# ?"
        "?/?"
        "?" }, // split, so that no trigraph is seen
    { 14, "mm/dd/yy" },
    { 15, "dd-mmm-yy" },
    { 16, "dd-mmm" },
    { 17, "mmm-yy" },
    { 18, "h:mm AM/PM" },
    { 19, "h:mm:ss AM/PM" },
    { 20, "h:mm" },
    { 21, "h:mm:ss" },
    { 22, "mm/dd/yy h:mm" },
    { 42, "_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)" },
    { 41, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)" },
    { 44, "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)" },
    { 43, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)" },
    { 4, "#,##0.00" },
    { 37, "#,##0_);\\(#,##0\\)" },
    { 38, "#,##0_);[Red]\\(#,##0\\)" },
    { 39, "#,##0.00_);\\(#,##0.00\\)" },
    { 40, "#,##0.00_);[Red]\\(#,##0.00\\)" },
    { 45, "mm:ss" },
    { 46, "[h]:mm:ss" },
    { 47, "mm:ss.0" },
    { 48, "##0.0E+0" },
    { 49, "@" },
} };

} // namespace

// Equal fonts have to give equal bytes, as the table finds a font by comparing them; hence the
// fixed size and the zero fill behind a short name. Fonts whose names differ only after the 100th
// unit share a record.
std::string FontRecordText(const TXLSFont& font)
{
    std::string record(FontRecordSize, '\0');
    record[0] = font.Bold;
    record[1] = font.Italic;
    record[2] = font.Underline;
    record[3] = font.StrikeOut;
    record[4] = static_cast<char>(font.UnderlineKind);
    record[5] = static_cast<char>(font.Script);
    record[6] = static_cast<char>(font.ColorIndex);
    PutWord(record, 7, font.Height);
    const std::string name = WideToRawBytes(Utf16Left(font.Name, FontNameUnits));
    record.replace(9, name.size(), name);
    return record;
}

// Needs a full record as FontRecordText makes it; the offsets of the two functions have to be
// changed together.
TXLSFont FontFromRecordText(std::string_view record)
{
    TXLSFont font;
    font.Bold = At(record, 0);
    font.Italic = At(record, 1);
    font.Underline = At(record, 2);
    font.StrikeOut = At(record, 3);
    font.UnderlineKind = At(record, 4);
    font.Script = At(record, 5);
    font.ColorIndex = At(record, 6);
    font.Height = WordAt(record, 7);
    std::string_view name = record.substr(9, 2 * FontNameUnits);
    std::size_t units = 0;
    // The name ends at the first zero word, or at the full 100 units, where no zero follows.
    // "Arial" stops at 5 units, which are 10 bytes.
    while (units < FontNameUnits && WordAt(name, 2 * units) != 0)
        ++units;
    font.Name = RawBytesToWide(name.substr(0, 2 * units));
    return font;
}

std::string XFRecordText(const TXLSXF& xf)
{
    std::string record(XFRecordSize, '\0');
    PutWord(record, 0, xf.FontIndex);
    PutWord(record, 2, xf.FormatIndex);
    record[4] = static_cast<char>(xf.HorizontalAlignment);
    record[5] = static_cast<char>(xf.VerticalAlignment);
    record[6] = static_cast<char>(xf.Rotation);
    record[7] = xf.WrapText;
    record[8] = static_cast<char>(xf.FillPattern);
    record[9] = static_cast<char>(xf.PatternColor);
    record[10] = static_cast<char>(xf.FillColor);
    record[11] = xf.MergeCell;
    record[12] = static_cast<char>(xf.Indent);
    for (int side = 0; side < 4; ++side) {
        // The four colours lie together before the four styles: side 2 has its colour at 15 and
        // its style at 19.
        record[13 + side] = static_cast<char>(xf.BorderColor[side]);
        record[17 + side] = static_cast<char>(xf.BorderStyle[side]);
    }
    record[21] = xf.IsStyle;
    record[22] = xf.Locked;
    record[23] = xf.Hidden;
    record[24] = xf.ShrinkToFit;
    // These bits are part of the record, so two XFs of a file that differ only in bits without a
    // field keep separate entries.
    std::copy(xf.OtherBits.begin(), xf.OtherBits.end(), record.begin() + XFOtherBitsAt);
    return record;
}

// Reads the layout of XFRecordText, offset by offset, not that of a BIFF body; BiffToXF is for the
// latter.
TXLSXF XFFromRecordText(std::string_view record)
{
    TXLSXF xf;
    xf.FontIndex = WordAt(record, 0);
    xf.FormatIndex = WordAt(record, 2);
    xf.HorizontalAlignment = At(record, 4);
    xf.VerticalAlignment = At(record, 5);
    xf.Rotation = At(record, 6);
    xf.WrapText = At(record, 7);
    xf.FillPattern = At(record, 8);
    xf.PatternColor = At(record, 9);
    xf.FillColor = At(record, 10);
    xf.MergeCell = At(record, 11);
    xf.Indent = At(record, 12);
    for (int side = 0; side < 4; ++side) {
        xf.BorderColor[side] = At(record, 13 + side);
        xf.BorderStyle[side] = At(record, 17 + side);
    }
    xf.IsStyle = At(record, 21);
    xf.Locked = At(record, 22);
    xf.Hidden = At(record, 23);
    xf.ShrinkToFit = At(record, 24);
    for (std::size_t i = 0; i < xf.OtherBits.size(); ++i)
        xf.OtherBits[i] = At(record, XFOtherBitsAt + i);
    return xf;
}

std::string FontToBiff(const TXLSFont& font)
{
    TEasyStream body;
    body.WriteWord(font.Height);
    // Bit 0 repeats the weight for readers of older BIFF versions (xlrd).
    body.WriteWord(
        static_cast<std::uint16_t>((font.Bold ? 1 : 0) | (font.Italic ? 2 : 0) | (font.StrikeOut ? 8 : 0)));
    // The automatic colour has a BIFF code of its own and does not go through the palette's
    // numbering.
    body.WriteWord(static_cast<std::uint16_t>(
        font.ColorIndex == AutomaticColorIndex ? BiffAutomaticFontColor : PaletteToBiff(font.ColorIndex)));
    // BiffToFont takes exactly 700 as bold, so the two have to agree on this number.
    body.WriteWord(font.Bold ? 700 : 400);
    body.WriteWord(font.Script);
    // An underlined font with kind 0 is written as a single underline. Kind 3 becomes 33 through
    // the map, and a 33 read from a file lies past the map's end and is written as it is.
    const int style = font.Underline && font.UnderlineKind == 0 ? 1 : font.UnderlineKind;
    // A kind read from a file is already the BIFF byte; only the styles 0..4
    // go through the map.
    body.WriteByte(style < static_cast<int>(UnderlineMap.size()) ? UnderlineMap[style]
                                                                 : static_cast<std::uint8_t>(style));
    body.WriteByte(0); // family
    body.WriteByte(1); // character set
    body.WriteByte(0);
    // The length has one byte in the record, so the name is cut to 255 units.
    const std::string name = WideToRawBytes(Utf16Left(font.Name, 255));
    body.WriteByte(static_cast<std::uint8_t>(name.size() / 2));
    // Says that two-byte characters follow; the name is always written so.
    body.WriteByte(1);
    body.WriteString(name);
    return std::string(body.Bytes());
}

TXLSFont BiffToFont(std::string_view body)
{
    constexpr std::size_t fixedSize = 16;
    // This has to come before any field is read, as the length byte and the character flag are
    // inside these 16 bytes.
    if (body.size() < fixedSize)
        throw EXLSError::CreateExtra(1, "(FONT record)");
    TXLSFont font;
    font.Height = WordAt(body, 0);
    const std::uint16_t options = WordAt(body, 2);
    font.Italic = options & 2;
    font.StrikeOut = options & 8;
    font.ColorIndex = static_cast<std::uint8_t>(BiffToPalette(WordAt(body, 4)));
    font.Bold = WordAt(body, 6) == 700;
    font.Script = At(body, 8);
    // The BIFF byte is kept as it is, not turned back into a style 0..4; FontToBiff allows for
    // both.
    font.UnderlineKind = At(body, 10);
    font.Underline = font.UnderlineKind != 0;
    const std::size_t count = At(body, 14);
    const bool wide = At(body, 15) & 1;
    const std::size_t bytes = wide ? 2 * count : count;
    // The size needed is known only now: five two-byte characters need 16 + 10 = 26 bytes.
    if (body.size() < fixedSize + bytes)
        throw EXLSError::CreateExtra(1, "(FONT record)");
    // Cut to what the table's record holds, so the font is the same after a way through the table.
    font.Name = Utf16Left(DecodeBiffChars(body.substr(fixedSize, bytes), wide), FontNameUnits);
    return font;
}

namespace {

// The bits of an XF body that the fields of the XF hold: all but the
// colour of a side without a line.
std::array<std::uint8_t, 20> FieldBits(const TXLSXF& xf)
{
    // A set bit belongs to a field, a clear one to OtherBits. A new field needs its bits here as
    // well as in FieldsToBiff and BiffToXF, or the file's old bits would be mixed into its value.
    std::string mask(20, '\0');
    PutWord(mask, 0, 0xFFFF); // font
    PutWord(mask, 2, 0xFFFF); // format
    PutWord(mask, 4, 0x0007); // locked, hidden, style
    // The parent index in bits 4-15 is left out on purpose: no field holds it, and
    // ParentStyleIndex finds it in OtherBits.
    PutWord(mask, 6, 0xFF7F); // alignments, wrap, rotation
    PutWord(mask, 8, 0x003F); // indent, shrink to fit, merge
    PutWord(mask, 10, 0xFFFF); // border styles
    constexpr int colorShift[4] = { 0, 7, 16, 23 };
    std::uint32_t colors = 0;
    // With lines on the left and top only, the mask is 0x7F at bit 0 and at bit 16, 0x007F007F;
    // the colour bits of the other two sides stay with OtherBits.
    for (int side = 0; side < 4; ++side)
        if (xf.BorderStyle[side] != 0)
            colors |= 0x7Fu << colorShift[side];
    PutDWord(mask, 12, colors);
    PutWord(mask, 16, WordAt(mask, 16) | 0xFC00); // fill pattern
    PutWord(mask, 18, 0x3FFF); // pattern colours
    std::array<std::uint8_t, 20> bits {};
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = At(mask, i);
    return bits;
}

// The body of the fields alone, as a format made here is written.
std::string FieldsToBiff(const TXLSXF& xf)
{
    std::string body(20, '\0');
    PutWord(body, 0, xf.FontIndex);
    PutWord(body, 2, xf.FormatIndex);
    // 0xFFF4 is the style bit, 4, together with a parent index of 0xFFF in bits 4-15.
    PutWord(body, 4, (xf.Locked ? 1 : 0) | (xf.Hidden ? 2 : 0) | (xf.IsStyle ? 0xFFF4 : 0));
    PutWord(body, 6,
        (xf.HorizontalAlignment & 7) | (xf.WrapText ? 8 : 0) | (xf.VerticalAlignment & 7) << 4
            | xf.Rotation << 8);
    // 0x400 is written for every XF and lies outside the field bits, so a file's body without it
    // is told apart through OtherBits.
    PutWord(body, 8, (xf.Indent & 15) | (xf.ShrinkToFit ? 0x10 : 0) | (xf.MergeCell ? 0x20 : 0) | 0x400);
    std::uint32_t styles = 0;
    // Four bits a side, left lowest: style 1 on the left and 2 on the right give 0x21.
    for (int side = 0; side < 4; ++side)
        styles |= static_cast<std::uint32_t>(xf.BorderStyle[side] & 15) << (4 * side);
    PutWord(body, 10, styles);
    // Colours of the sides left, right, top, bottom at bits 0, 7, 16, 23 of
    // bytes 12-15; only a side with a line has one.
    constexpr int colorShift[4] = { 0, 7, 16, 23 };
    std::uint32_t colors = 0;
    for (int side = 0; side < 4; ++side)
        if (xf.BorderStyle[side] != 0)
            colors |= static_cast<std::uint32_t>(PaletteToBiff(xf.BorderColor[side]) & 127)
                << colorShift[side];
    PutDWord(body, 12, colors);
    PutWord(body, 16, WordAt(body, 16) | (xf.FillPattern & 63) << 10);
    // A solid fill shows the foreground colour, so there FillColor goes to the foreground and
    // PatternColor to the background; for other patterns it is the other way round. BiffToXF turns
    // this back.
    const bool solid = xf.FillPattern == SolidPattern;
    const int fore = PaletteToBiff(solid ? xf.FillColor : xf.PatternColor) & 127;
    const int back = PaletteToBiff(solid ? xf.PatternColor : xf.FillColor) & 127;
    // Seven bits each, the foreground lowest: 10 and 64 give 10 + 8192 = 0x200A.
    PutWord(body, 18, fore | back << 7);
    return body;
}

} // namespace

bool TXLSXF::SameFields(const TXLSXF& other) const
{
    TXLSXF copy = other;
    // With the same OtherBits on both sides, the full comparison can differ only in the fields.
    copy.OtherBits = OtherBits;
    return copy == *this;
}

void ForgetAttributeFlags(TXLSXF& xf)
{
    // OtherBits holds differences, so a zero means "as FieldsToBiff writes it": bits 2-7 of body
    // byte 9 go back to 0x04, while the two low bits stay as the file had them.
    xf.OtherBits[9] &= 0x03;
}

// The parent index sits in bits 4-15 of bytes 4-5, which the fields write as
// 0xFFF for a style XF and 0 for a cell XF; the other bits hold how the
// file's differs.
int ParentStyleIndex(const TXLSXF& xf)
{
    const int bits = (xf.OtherBits[4] | xf.OtherBits[5] << 8) >> 4;
    // A cell XF with parent 5 has 0x50 in byte 4 and 0 in byte 5, which gives 5. A style XF
    // without a difference gives 0 ^ 0xFFF = 0xFFF.
    return (bits ^ (xf.IsStyle ? 0x0FFF : 0)) & 0x0FFF;
}

// IsStyle has to be final before this call, as the stored difference depends on it; changing it
// later would change the parent that is read back.
void SetParentStyleIndex(TXLSXF& xf, int index)
{
    const int bits = ((index ^ (xf.IsStyle ? 0x0FFF : 0)) & 0x0FFF) << 4;
    // The low four bits of byte 4 are not the parent's and are kept. Index 0x123 on a cell XF puts
    // 0x30 in the high half here and 0x12 in byte 5.
    xf.OtherBits[4] = static_cast<std::uint8_t>((xf.OtherBits[4] & 0x0F) | (bits & 0xF0));
    xf.OtherBits[5] = static_cast<std::uint8_t>(bits >> 8);
}

std::string XFToBiff(const TXLSXF& xf)
{
    std::string body = FieldsToBiff(xf);
    const std::array<std::uint8_t, 20> fields = FieldBits(xf);
    // The mask is applied again because the fields may have changed since the read: once a side
    // gets a line, its colour bits belong to the field, and what was kept from the file must not
    // alter them.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(At(body, i) ^ (xf.OtherBits[i] & ~fields[i]));
    return body;
}

TXLSXF BiffToXF(std::string_view body)
{
    // A longer body is accepted, and what follows the first 20 bytes is not read.
    if (body.size() < 20)
        throw EXLSError::CreateExtra(1, "(XF record)");
    TXLSXF xf;
    xf.FontIndex = WordAt(body, 0);
    xf.FormatIndex = WordAt(body, 2);
    const std::uint16_t protection = WordAt(body, 4);
    xf.Locked = protection & 1;
    xf.Hidden = protection & 2;
    xf.IsStyle = protection & 4;
    const std::uint16_t alignment = WordAt(body, 6);
    xf.HorizontalAlignment = alignment & 7;
    xf.WrapText = alignment & 8;
    xf.VerticalAlignment = (alignment >> 4) & 7;
    xf.Rotation = static_cast<std::uint8_t>(alignment >> 8);
    xf.Indent = WordAt(body, 8) & 15;
    xf.ShrinkToFit = WordAt(body, 8) & 0x10;
    xf.MergeCell = false;
    const std::uint16_t styles = WordAt(body, 10);
    const std::uint32_t colors = DWordAt(body, 12);
    constexpr int colorShift[4] = { 0, 7, 16, 23 };
    for (int side = 0; side < 4; ++side) {
        xf.BorderStyle[side] = (styles >> (4 * side)) & 15;
        // A side without a line has no colour in the file (the writer leaves it
        // out), so it keeps the default: the file's default XF then reads as
        // equal to the model's.
        xf.BorderColor[side] = xf.BorderStyle[side] != 0
            ? static_cast<std::uint8_t>(BiffToPalette((colors >> colorShift[side]) & 127))
            : 58;
    }
    xf.FillPattern = (WordAt(body, 16) >> 10) & 63;
    const std::uint16_t patternColors = WordAt(body, 18);
    const auto fore = static_cast<std::uint8_t>(BiffToPalette(patternColors & 127));
    const auto back = static_cast<std::uint8_t>(BiffToPalette((patternColors >> 7) & 127));
    const bool solid = xf.FillPattern == SolidPattern;
    xf.FillColor = solid ? fore : back;
    xf.PatternColor = solid ? back : fore;
    // What the fields do not hold is kept as it differs from their body.
    const std::string fieldsBody = FieldsToBiff(xf);
    const std::array<std::uint8_t, 20> fields = FieldBits(xf);
    // If the file has 0x00 in byte 9 and the fields give 0x04, 0x04 is kept, and XFToBiff gets
    // 0x00 back from 0x04 ^ 0x04. Field bits are masked out, so a value that the fields hold
    // differently leaves no difference behind.
    for (std::size_t i = 0; i < xf.OtherBits.size(); ++i)
        xf.OtherBits[i] = static_cast<std::uint8_t>((At(body, i) ^ At(fieldsBody, i)) & ~fields[i]);
    return xf;
}

// The XF number comes from the caller and not from style.XFIndex, and shares its word with the
// built-in flag in bit 15. A built-in style ends after four bytes, without a name.
std::string StyleToBiff(const TXLSStyle& style, int xfIndex)
{
    std::string body(4, '\0');
    PutWord(body, 0, (xfIndex & 0x0FFF) | (style.BuiltIn ? 0x8000 : 0));
    if (style.BuiltIn) {
        body[2] = static_cast<char>(style.BuiltInId);
        body[3] = static_cast<char>(style.Level);
        return body;
    }
    const std::string raw = WideToRawBytes(Utf16Left(style.Name, 255));
    PutWord(body, 2, static_cast<std::uint32_t>(raw.size() / 2));
    // One-byte characters need both: the file wrote the name so, and it still fits. A name that
    // does not fit is written in two-byte form.
    if (style.NameCompressed && IsCompressible(raw)) {
        body += '\x00';
        // Takes the low byte of each two-byte unit.
        for (std::size_t i = 0; i < raw.size(); i += 2)
            body += raw[i];
        return body;
    }
    body += '\x01';
    return body + raw;
}

std::optional<TXLSStyle> BiffToStyle(std::string_view body, bool strict)
{
    if (body.size() < 4) {
        if (strict)
            throw EXLSError::CreateExtra(1, "(STYLE record)");
        // Outside strict mode a record too short for its fields is left out, while one with a
        // short name below is kept with what is there.
        return std::nullopt;
    }
    const std::uint16_t xf = WordAt(body, 0);
    TXLSStyle style;
    style.XFIndex = xf & 0x0FFF;
    style.BuiltIn = (xf & 0x8000) != 0;
    if (style.BuiltIn) {
        style.BuiltInId = At(body, 2);
        style.Level = At(body, 3);
        return style;
    }
    std::size_t length = WordAt(body, 2);
    const bool wide = body.size() > 4 && (At(body, 4) & 1);
    // A body of just four bytes has no flag byte; the min keeps substr from throwing and leaves an
    // empty name.
    const std::string_view chars = body.substr(std::min<std::size_t>(body.size(), 5));
    const std::size_t size = wide ? 2 : 1;
    if (length * size > chars.size()) {
        if (strict)
            throw EXLSError::CreateExtra(1, "(STYLE record)");
        // Cut to whole characters: ten wide ones announced with 12 bytes present leave 6.
        length = chars.size() / size;
    }
    style.Name = DecodeBiffChars(chars.substr(0, length * size), wide);
    style.NameCompressed = body.size() > 4 && !wide;
    return style;
}

void DropStylesOfMissingXFs(std::vector<TXLSStyle>& styles, int xfCount)
{
    // XF numbers start at 0, so a style naming xfCount itself goes too.
    std::erase_if(
        styles, [&](const TXLSStyle& style) { return style.XFIndex < 0 || style.XFIndex >= xfCount; });
}

TVirtualDataTable::TVirtualDataTable()
    : FList(16383)
{
}

// Equal records share one index, so records have to be built the same way each time for a format
// to be found again.
int TVirtualDataTable::FindOrAdd(std::string_view record)
{
    const int index = FList.IndexOf(record);
    return index >= 0 ? index : FList.Add(std::string(record));
}

// A changed record gets an entry of its own and the old one is left alone, since other users of
// its index would otherwise change with it.
int TVirtualDataTable::Intern(std::string_view oldRecord, std::string_view newRecord)
{
    return newRecord != oldRecord ? FindOrAdd(newRecord) : IndexOf(oldRecord);
}

TVirtualFontTable::TVirtualFontTable()
{
    // The default font is stored at once, so the table does not start empty.
    Store(TXLSFont {});
}

TVirtualXFTable::TVirtualXFTable()
{
    Store(TXLSXF {});
}

void TVirtualXFTable::ResolveDefault()
{
    const TXLSXF plain;
    for (int i = 0; i < Count(); ++i)
        if (GetRecord(i).SameFields(plain)) {
            FDefaultIndex = i;
            return;
        }
    // The loop has shown that no entry has these fields, so the record is added without another
    // search.
    FDefaultIndex = FTable.Add(XFRecordText(plain));
}

TFormatStrings::TFormatStrings()
{
    for (const TBuiltInFormat& format : BuiltInFormats)
        FEntries[AddOrReplace(format.Text, format.Index)].Given = false;
}

// Takes a position in the list, not a format index; Find turns the one into the other.
const TFormatString& TFormatStrings::Get(int position) const
{
    if (position < 0 || position >= Count())
        ThrowListIndexError(position);
    return FEntries[position];
}

int TFormatStrings::Find(int index) const
{
    // Tested before the cast to 16 bits, which would turn 65536 into 0 and find "General".
    if (index < 0 || index > 0xFFFF)
        return -1;
    const auto it = FPositions.find(static_cast<std::uint16_t>(index));
    return it == FPositions.end() ? -1 : it->second;
}

int TFormatStrings::FindOrAddIndexOnly(std::uint16_t index)
{
    const int position = Find(index);
    if (position >= 0)
        return position;
    // Holds the place of an index whose text is not known. The two flags are set after the call,
    // which sets them the other way.
    const int added = AddOrReplace({}, index);
    FEntries[added].IndexOnly = true;
    FEntries[added].Given = false;
    return added;
}

int TFormatStrings::AddOrReplace(std::string_view text, std::uint16_t index)
{
    const int position = Find(index);
    if (position >= 0) {
        // The entry is changed where it stands, so positions already handed out stay valid, also
        // when a text arrives for an index-only entry.
        FEntries[position].Text = text;
        FEntries[position].IndexOnly = false;
        FEntries[position].Given = true;
        return position;
    }
    FEntries.push_back({ index, std::string(text), false, true });
    FPositions.emplace(index, Count() - 1);
    if (index > FMaxIndex)
        FMaxIndex = index;
    return Count() - 1;
}

std::string FormatKindOfIndex(int index)
{
    if (index == 0)
        return "general";
    if ((index >= 1 && index <= 13) || (index >= 37 && index <= 44) || index == 48)
        return "double";
    if ((index >= 14 && index <= 22) || (index >= 45 && index <= 47))
        return "date";
    if (index == 49)
        return "text";
    // An empty result means that the index alone does not tell, as for 23 or 164.
    return {};
}

namespace {

// Whether a lower-cased format shows a date or a time: a day, month, year,
// hour or second code among the format's own characters. Quoted text, a
// character after a backslash, the padding character after "_" or the fill
// character after "*" and the bracketed colours, conditions and locales are
// shown as they are or steer the format; of the brackets only elapsed time
// ("[h]", "[mm]", "[ss]") counts.
bool HasDateOrTimeCode(std::string_view lower)
{
    for (std::size_t i = 0; i < lower.size(); ++i) {
        switch (lower[i]) {
        case '"': {
            const std::size_t close = lower.find('"', i + 1);
            // Left on the closing quote, which the loop then steps over. A quote that is never
            // closed ends the scan.
            i = close == std::string_view::npos ? lower.size() : close;
            break;
        }
        case '\\':
        case '_':
        case '*':
            // Steps over the character that follows, so the "d" in "\d" is not taken for a day.
            ++i;
            break;
        case '[': {
            const std::size_t close = lower.find(']', i + 1);
            const std::string_view inside
                = lower.substr(i + 1, (close == std::string_view::npos ? lower.size() : close) - i - 1);
            // "[h]" or "[mm]" counts as a time, while "[red]" holds other letters and is skipped
            // whole.
            if (!inside.empty() && inside.find_first_not_of("hms") == std::string_view::npos)
                return true;
            i = close == std::string_view::npos ? lower.size() : close;
            break;
        }
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 's':
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

std::string FormatKindOfText(std::string_view text)
{
    // A leading currency or locale part would defeat the exact comparisons below: "[$-409]@" has
    // to be seen as "@" to count as text.
    if (text.starts_with("[$")) {
        const auto close = text.find(']');
        if (close != std::string_view::npos)
            text.remove_prefix(close + 1);
    }
    const std::string lower = LowerCaseWide(text);
    if (lower.empty() || lower == "general")
        return "general";
    if (lower == "@")
        return "text";
    // Comes before the search for separators, as "mm:ss.0" holds a point and is still a time.
    if (HasDateOrTimeCode(lower))
        return "date";
    // "#,##0" and "0.00" count as double, "0" and "0%" as integer.
    if (lower.find_first_of(",.") != std::string::npos)
        return "double";
    return "integer";
}

} // namespace xls
