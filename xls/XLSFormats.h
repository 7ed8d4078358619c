#pragma once
// Fonts and cell formats (XF records), each kept once in an interning table of
// fixed-size records, their BIFF8 bodies, the number-format table with its
// built-in formats, and the kinds of number formats.

#include "xls/XLSContainers.h"
#include "xls/XLSPalette.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xls {

struct TXLSFont {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    // The BIFF underline type of a font read from a file (0 none, 1 single,
    // 2 double, 33 single accounting, 34 double accounting).
    std::uint8_t UnderlineKind = 0;
    // 0 none, 1 superscript, 2 subscript.
    std::uint8_t Script = 0;
    std::uint8_t ColorIndex = 57;
    // Twips (1/20 point), as a FONT record holds it: 9.5 points stay 9.5.
    std::uint16_t Height = 200;
    // At most 100 UTF-16 code units; the record cuts a longer name.
    std::string Name = "Arial";

    // The height in whole points, rounded; setting it gives a whole number.
    int Points() const { return (Height + 10) / 20; }
    void SetPoints(int points) { Height = static_cast<std::uint16_t>(points * 20); }

    bool operator==(const TXLSFont&) const = default;
};

struct TXLSXF {
    std::uint16_t FontIndex = 0;
    // The position in the workbook's TFormatStrings, not the BIFF8 format index.
    std::uint16_t FormatIndex = 0;
    std::uint8_t HorizontalAlignment = 0;
    std::uint8_t VerticalAlignment = 2;
    std::uint8_t Rotation = 0;
    bool WrapText = false;
    std::uint8_t FillPattern = 0;
    std::uint8_t PatternColor = 57;
    // The visible colour of a solid fill.
    std::uint8_t FillColor = 58;
    bool MergeCell = false;
    std::uint8_t Indent = 0;
    // Left, right, top, bottom.
    std::uint8_t BorderColor[4] = { 58, 58, 58, 58 };
    std::uint8_t BorderStyle[4] = { 0, 0, 0, 0 };
    bool IsStyle = false;
    bool Locked = true;
    // Formula hidden (cell protection) and shrink to fit.
    bool Hidden = false;
    bool ShrinkToFit = false;
    // The bits of a file's XF record that no field above holds (the parent
    // style, the flags of the attributes set apart from it, diagonal borders,
    // the reading order, the colour of a side without a line, ...), each as it
    // differs from what a format made here is written with: a format made here
    // has none, and a file's is written back bit for bit.
    std::array<std::uint8_t, 20> OtherBits {};

    bool operator==(const TXLSXF&) const = default;
    // Equal but for the other bits.
    bool SameFields(const TXLSXF& other) const;
};

// A named style of a file (its STYLE record): a built-in one by its number
// (and outline level, for the row and column level styles), a user's by its
// name, each at its style XF. A cell XF takes the attributes its used-attribute
// flags leave out from its parent style XF, and readers find that style through
// these records: a copy names the same XFs as the file did.
struct TXLSStyle {
    // The position of the style XF in the workbook's XF table.
    int XFIndex = 0;
    bool BuiltIn = false;
    // 0 Normal, 1 row level, 2 column level, 3 Comma, 4 Currency, 5 Percent,
    // 6 Comma [0], 7 Currency [0], 8 and on the later ones.
    std::uint8_t BuiltInId = 0;
    // The outline level of a row or column level style (0-6), else 0xFF.
    std::uint8_t Level = 0xFF;
    // A user style's name (up to 255 UTF-16 units).
    std::string Name;
    // The file stored the name one byte a character (compressed): a save
    // stores it so again. A style made here is stored in UTF-16.
    bool NameCompressed = false;

    bool operator==(const TXLSStyle&) const = default;
};

// A format changed from a file's no longer says which attributes it sets apart
// from its parent style: it is written with the number format flag alone, as
// a format made here is.
void ForgetAttributeFlags(TXLSXF& xf);

// The parent style XF of an XF as its record names it (12 bits): a cell XF's
// style, 0xFFF for a style XF; a format made here names XF 0.
int ParentStyleIndex(const TXLSXF& xf);
void SetParentStyleIndex(TXLSXF& xf, int index);

// The record texts that the tables intern: 209 bytes a font, 45 bytes an XF,
// compared as a whole.
std::string FontRecordText(const TXLSFont& font);
TXLSFont FontFromRecordText(std::string_view record);
std::string XFRecordText(const TXLSXF& xf);
TXLSXF XFFromRecordText(std::string_view record);

// The BIFF8 FONT and XF record bodies. A body too short for its fields raises
// EXLSError 1.
std::string FontToBiff(const TXLSFont& font);
TXLSFont BiffToFont(std::string_view body);
std::string XFToBiff(const TXLSXF& xf);
TXLSXF BiffToXF(std::string_view body);

// The BIFF8 STYLE record body of a style whose XF a save writes at xfIndex.
// A user style's name is cut to 255 UTF-16 units, and stored compressed when
// it was read so (and every character still fits a byte), else in UTF-16.
std::string StyleToBiff(const TXLSStyle& style, int xfIndex);
// A STYLE body to a style. A body too short to tell the XF and the style is
// none; a user style's name counted longer than the body is the characters
// the body holds, and an empty one may lack its flags byte. Strict: a body
// too short for its fields or its name raises EXLSError 1.
std::optional<TXLSStyle> BiffToStyle(std::string_view body, bool strict);

// Leaves out the styles of XFs that a table of xfCount XFs does not hold.
void DropStylesOfMissingXFs(std::vector<TXLSStyle>& styles, int xfCount);

// The interning table: each record once, as a byte string, in insertion order; a
// record's index is its position and names the same bytes for the table's life.
class TVirtualDataTable {
public:
    TVirtualDataTable();
    int Count() const { return FList.Count(); }
    const std::string& Get(int index) const { return FList.Get(index); }
    void Clear() { FList.Clear(); }
    // Appends even when present.
    int Add(std::string record) { return FList.Add(std::move(record)); }
    int IndexOf(std::string_view record) { return FList.IndexOf(record); }
    int FindOrAdd(std::string_view record);
    // FindOrAdd (New) when New differs from Old, else IndexOf (Old).
    int Intern(std::string_view oldRecord, std::string_view newRecord);

private:
    THashedStringList FList;
};

class TVirtualFontTable {
public:
    // Holds the default font at index 0.
    TVirtualFontTable();
    int Count() const { return FTable.Count(); }
    // Outside the table: the list index error.
    TXLSFont GetRecord(int index) const { return FontFromRecordText(FTable.Get(index)); }
    // Interns the font: the index of an equal font, added when there is none.
    int Store(const TXLSFont& font) { return FTable.FindOrAdd(FontRecordText(font)); }
    // Adds without interning, so that positions follow a file's font indices.
    int Append(const TXLSFont& font) { return FTable.Add(FontRecordText(font)); }
    // Empties the table (no default font either).
    void Clear() { FTable.Clear(); }

private:
    TVirtualDataTable FTable;
};

class TVirtualXFTable {
public:
    // Holds the default XF at index 0, which is DefaultIndex.
    TVirtualXFTable();
    int Count() const { return FTable.Count(); }
    TXLSXF GetRecord(int index) const { return XFFromRecordText(FTable.Get(index)); }
    int Store(const TXLSXF& xf) { return FTable.FindOrAdd(XFRecordText(xf)); }
    int Append(const TXLSXF& xf) { return FTable.Add(XFRecordText(xf)); }
    void Clear() { FTable.Clear(); }

    int DefaultIndex() const { return FDefaultIndex; }
    // DefaultIndex := the first record with the default XF's fields (a file's
    // other bits aside), added when none is (the reader calls it after
    // reading).
    void ResolveDefault();

private:
    TVirtualDataTable FTable;
    int FDefaultIndex = 0;
};

struct TFormatString {
    // The BIFF8 format index.
    std::uint16_t Index = 0;
    std::string Text;
    // A built-in format of the reading program that no FORMAT record names
    // (the East Asian date formats 27-36 and 50-58): kept by its index alone,
    // written back as that index and with no FORMAT record.
    bool IndexOnly = false;
    // The text was given (by a file's FORMAT record or a caller), not taken
    // from the built-in list: a save writes it even for a built-in index.
    bool Given = false;
};

// The number formats of a workbook: the 36 built-in ones first (so position 13 is
// "mm/dd/yy"), then those a file or a caller adds.
class TFormatStrings {
public:
    static constexpr int BuiltInCount = 36;

    TFormatStrings();
    int Count() const { return static_cast<int>(FEntries.size()); }
    const TFormatString& Get(int position) const;
    // The position of the format index, or -1.
    int Find(int index) const;
    // Replaces the text of an existing index, else appends; answers the
    // position. The text counts as given.
    int AddOrReplace(std::string_view text, std::uint16_t index);
    // The position of the index, appending it as an index-only format when it
    // is not held.
    int FindOrAddIndexOnly(std::uint16_t index);
    std::uint16_t MaxIndex() const { return FMaxIndex; }

private:
    std::vector<TFormatString> FEntries;
    // Format index -> position: a file may hold tens of thousands of formats.
    std::unordered_map<std::uint16_t, int> FPositions;
    std::uint16_t FMaxIndex = 0;
};

// What the cells, rows and columns of a workbook share: its font, XF and number
// format tables and its palette, and where a load stands (0 new, 1 while a file
// is read, 2 after it was read).
struct TFormatContext {
    TVirtualFontTable* Fonts = nullptr;
    TVirtualXFTable* XFs = nullptr;
    TFormatStrings* FormatStrings = nullptr;
    TXLSPalette* Palette = nullptr;
    std::uint8_t LoadState = 0;
};

// The kind of a number format: "general", "double", "integer", "date", "text",
// or empty when a built-in index tells nothing.
std::string FormatKindOfIndex(int index);
std::string FormatKindOfText(std::string_view text);

} // namespace xls
