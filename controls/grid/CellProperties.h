#pragma once
// The formats the aligned grid keeps per cell, column, row, fixed column and
// fixed row, and their stored form: a record writes its set items as tagged
// items (an integer tag, then its payload) in tag order, ended by tag 0.
//
//   1 alignment (integer)       2 word wrap (integer)    3 editable (1 no, 2 yes)
//   4 normal brush (Color, Style)                        5 selected brush (the same)
//   6 normal font (Color, Height, 'Name', Pitch, Style)  7 selected font (the same)

#include "controls/grid/GridTypes.h"
#include "controls/stored/StoredValue.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A font as the formats keep and store it: colour, height (negative: the
// character height in pixels), name, pitch and style.
struct TMyFont {
    TColor Color = clWindowText;
    int Height = -11;
    QString Name = QStringLiteral("MS Sans Serif");
    TFontPitch Pitch = TFontPitch::fpDefault;
    TFontStyles Style;
    // Stored layouts carry arbitrary bits beside the style bits of the stored
    // style integer (the program's own hold 418856961 for bold); they never
    // count as styles and are written back as they were read.
    std::int64_t StyleOther = 0;
    // Set by every change made to the font once it is the grid's; a copy of
    // another TMyFont takes over its flag.
    bool Changed = false;

    // The font drawn with: the stored font carries no character set, so it is
    // drawn with the default one.
    QFont ToQFont() const;
    static TMyFont FromQFont(const QFont& font, TColor color);
    // What is drawn and stored is equal (the changed flag aside).
    bool operator==(const TMyFont& other) const;
};

struct TMyBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    bool Changed = false;
    bool operator==(const TMyBrush& other) const { return Color == other.Color && Style == other.Style; }
};

// The formatting of one cell, column or row; what is unset falls through to
// the next record of the chain (cell, column, row, grid).
struct TCellProperties {
    std::optional<TMyBrush> Brush;
    std::optional<TMyBrush> SelectedBrush;
    std::optional<TMyFont> Font;
    // Only its colour is used.
    std::optional<TMyFont> SelectedFont;
    TMyAlign Alignment = TMyAlign::alDefault;
    T_Wordwrap Wordwrap = T_Wordwrap::ww_default;
    // 0 inherit, 1 not editable, 2 editable.
    int Editable = 0;

    bool IsDefault() const
    {
        return Alignment == TMyAlign::alDefault && Wordwrap == T_Wordwrap::ww_default && Editable == 0
            && !Brush && !SelectedBrush && !Font && !SelectedFont;
    }
    bool operator==(const TCellProperties&) const = default;

    // Appends the record's tagged items and the end tag.
    void WriteItems(std::vector<TStoredValue>& out) const;
    // Takes tagged items up to the end tag (or the list's end). An unknown tag
    // is passed over and reading goes on with the next value; a value of the
    // wrong kind throws EStoredValueError.
    void ReadItems(TStoredListReader& reader);
};

// The payloads of tags 6/7 and 4/5, also the items of the retired lists.
// False when the list ended before the payload did (nothing is taken then).
bool ReadStoredFont(TStoredListReader& reader, TMyFont& font);
void WriteStoredFont(const TMyFont& font, std::vector<TStoredValue>& out);
bool ReadStoredBrush(TStoredListReader& reader, TMyBrush& brush);
void WriteStoredBrush(const TMyBrush& brush, std::vector<TStoredValue>& out);
// A colour integer (the stored signed 32-bit form).
TColor ReadStoredColor(TStoredListReader& reader);
