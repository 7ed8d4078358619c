/*
 * Turns cell formats into a flat list of stored integers and strings and back, and font records
 * into QFont and back. WriteItems and ReadItems walk the tags of a record and hand brush and font
 * payloads to the matching WriteStored and ReadStored functions. Those pairs must agree on the
 * order of fields, since a payload carries neither field names nor a length. The payload readers
 * fill a local value and assign it at the very end, so a list that stops early leaves the target
 * as it was.
 */
#include "controls/grid/CellProperties.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Four bits, as many as TFontStyle has values. A stored style of 418856961 splits into style bits
// 1 and a StyleOther of 418856960.
constexpr std::int64_t StyleBits = 0x0F;

// These numbers are the stored form, so their order must not change. ReadItems also needs them to
// run without a gap from AlignTag to SelectedFontTag for its range test.
enum Tag : int {
    EndTag = 0,
    AlignTag,
    WrapTag,
    EditTag,
    BrushTag,
    SelectedBrushTag,
    FontTag,
    SelectedFontTag
};

// Works for enumerations that count up from 0 to last. With fpFixed (2) as last, a stored 2 is
// taken while 3 and -1 give the fallback. The comparison is made in 64 bits before the cast, so a
// huge value can't wrap into the range.
template<class E> E EnumOrDefault(std::int64_t value, E last, E fallback)
{
    return value >= 0 && value <= static_cast<std::int64_t>(last) ? static_cast<E>(value) : fallback;
}

} // namespace

QFont TMyFont::ToQFont() const
{
    QFont f(Name);
    // The sign is dropped, so -11 gives 11 pixels. A height of 0 becomes 1 because QFont takes
    // only pixel sizes above zero.
    f.setPixelSize(std::max(1, std::abs(Height)));
    f.setBold(Style.Contains(TFontStyle::fsBold));
    f.setItalic(Style.Contains(TFontStyle::fsItalic));
    f.setUnderline(Style.Contains(TFontStyle::fsUnderline));
    f.setStrikeOut(Style.Contains(TFontStyle::fsStrikeOut));
    if (Pitch == TFontPitch::fpFixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    return f;
}

TMyFont TMyFont::FromQFont(const QFont& font, TColor color)
{
    TMyFont f;
    f.Color = color;
    // A QFont set in points reports a pixel size of -1. Its points are then converted at 96 dots
    // per inch: 9 points give 12 pixels, stored as -12.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                            : static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    f.Height = -pixels;
    f.Name = font.family();
    f.Pitch = font.fixedPitch() ? TFontPitch::fpFixed : TFontPitch::fpDefault;
    if (font.bold())
        f.Style.Include(TFontStyle::fsBold);
    if (font.italic())
        f.Style.Include(TFontStyle::fsItalic);
    if (font.underline())
        f.Style.Include(TFontStyle::fsUnderline);
    if (font.strikeOut())
        f.Style.Include(TFontStyle::fsStrikeOut);
    return f;
}

// StyleOther takes part, so two fonts that draw alike still differ when their stored style
// integers do.
bool TMyFont::operator==(const TMyFont& other) const
{
    return Color == other.Color && Height == other.Height && Name == other.Name && Pitch == other.Pitch
        && Style == other.Style && StyleOther == other.StyleOther;
}

TColor ReadStoredColor(TStoredListReader& reader)
{
    return static_cast<TColor>(reader.ReadInteger(
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool ReadStoredFont(TStoredListReader& reader, TMyFont& font)
{
    TMyFont f;
    if (reader.EndOfList())
        return false;
    f.Color = ReadStoredColor(reader);
    if (reader.EndOfList())
        return false;
    f.Height = static_cast<int>(reader.ReadInteger(
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    if (reader.EndOfList())
        return false;
    f.Name = QString::fromStdString(reader.ReadString());
    if (reader.EndOfList())
        return false;
    f.Pitch = EnumOrDefault(reader.ReadInteger(), TFontPitch::fpFixed, TFontPitch::fpDefault);
    if (reader.EndOfList())
        return false;
    const std::int64_t style = reader.ReadInteger();
    f.Style = TFontStyles::FromMask(static_cast<std::uint32_t>(style & StyleBits));
    f.StyleOther = style & ~StyleBits;
    font = f;
    return true;
}

void WriteStoredFont(const TMyFont& font, std::vector<TStoredValue>& out)
{
    out.push_back(TStoredValue::MakeInteger(font.Color));
    out.push_back(TStoredValue::MakeInteger(font.Height));
    out.push_back(TStoredValue::MakeString(font.Name.toStdString()));
    out.push_back(TStoredValue::MakeInteger(static_cast<int>(font.Pitch)));
    // Puts the integer back together from the two parts ReadStoredFont split: 418856960 with style
    // bits 1 gives 418856961 again.
    out.push_back(TStoredValue::MakeInteger(font.StyleOther | static_cast<std::int64_t>(font.Style.Mask())));
}

bool ReadStoredBrush(TStoredListReader& reader, TMyBrush& brush)
{
    TMyBrush b;
    if (reader.EndOfList())
        return false;
    b.Color = ReadStoredColor(reader);
    if (reader.EndOfList())
        return false;
    b.Style = EnumOrDefault(reader.ReadInteger(), TBrushStyle::bsDiagCross, TBrushStyle::bsSolid);
    brush = b;
    return true;
}

void WriteStoredBrush(const TMyBrush& brush, std::vector<TStoredValue>& out)
{
    out.push_back(TStoredValue::MakeInteger(brush.Color));
    out.push_back(TStoredValue::MakeInteger(static_cast<int>(brush.Style)));
}

void TCellProperties::WriteItems(std::vector<TStoredValue>& out) const
{
    auto tag = [&](int t) { out.push_back(TStoredValue::MakeInteger(t)); };
    // Only values that differ from the default are written, so a default record comes down to the
    // end tag alone.
    if (Alignment != TMyAlign::alDefault) {
        tag(AlignTag);
        out.push_back(TStoredValue::MakeInteger(static_cast<int>(Alignment)));
    }
    if (Wordwrap != T_Wordwrap::ww_default) {
        tag(WrapTag);
        out.push_back(TStoredValue::MakeInteger(static_cast<int>(Wordwrap)));
    }
    if (Editable != 0) {
        tag(EditTag);
        out.push_back(TStoredValue::MakeInteger(Editable));
    }
    if (Brush) {
        tag(BrushTag);
        WriteStoredBrush(*Brush, out);
    }
    if (SelectedBrush) {
        tag(SelectedBrushTag);
        WriteStoredBrush(*SelectedBrush, out);
    }
    if (Font) {
        tag(FontTag);
        WriteStoredFont(*Font, out);
    }
    if (SelectedFont) {
        tag(SelectedFontTag);
        WriteStoredFont(*SelectedFont, out);
    }
    // Written even for an empty record, so that records can follow one another in a single list.
    tag(EndTag);
}

// Changes only the fields the list names and resets nothing first, so start from a fresh record to
// get exactly what was stored. When a tag occurs twice, the later one wins.
void TCellProperties::ReadItems(TStoredListReader& reader)
{
    while (!reader.EndOfList()) {
        const std::int64_t tag = reader.ReadInteger();
        if (tag == EndTag)
            return;
        // The length of an unknown payload isn't known, so it can't be skipped as a whole. In the
        // list 9, 1, 2 the 9 is dropped, then 1 is taken as the alignment tag and 2 as alCenter.
        if (tag < AlignTag || tag > SelectedFontTag)
            continue; // unknown: the next value is read as a tag
        if (reader.EndOfList())
            return;
        switch (tag) {
        case AlignTag:
            // alDefault is both the last value and the fallback, so a stored 3 and an unknown
            // number both end up as inherit.
            Alignment = EnumOrDefault(reader.ReadInteger(), TMyAlign::alDefault, TMyAlign::alDefault);
            break;
        case WrapTag:
            Wordwrap = EnumOrDefault(reader.ReadInteger(), T_Wordwrap::ww_default, T_Wordwrap::ww_default);
            break;
        case EditTag: {
            const std::int64_t e = reader.ReadInteger();
            Editable = e >= 0 && e <= 2 ? static_cast<int>(e) : 0;
            break;
        }
        case BrushTag:
        case SelectedBrushTag: {
            // A payload cut short ends the whole record here; the items read before it stay in
            // place.
            TMyBrush b;
            if (!ReadStoredBrush(reader, b))
                return;
            (tag == BrushTag ? Brush : SelectedBrush) = b;
            break;
        }
        default: {
            TMyFont f;
            if (!ReadStoredFont(reader, f))
                return;
            (tag == FontTag ? Font : SelectedFont) = f;
            break;
        }
        }
    }
}
