/*
 * Cells, rows and columns hold an index into shared format tables; a format setter copies the
 * record, edits the copy, stores it and keeps the index that comes back. Row and column setters
 * then pass the same change to the cells already made there. An item that was merely looked up
 * stays unlisted until a change reaches ItemChanged, and Find, Count and At deal in listed items.
 * Cells live in blocks that begin with their collection's address, and a row finds its cells
 * through a run of making numbers or, failing that, a sorted list. Copying makes the items first
 * and lists them afterwards, to keep both orders.
 */
#include "xls/XLSCells.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSStrings.h"
#include "xls/XLSUnits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>
#include <unordered_map>

namespace xls {

namespace {

// The defaults of the XF fields: a change to such a value registers no item.
constexpr int DefaultFillColor = 58;
constexpr int DefaultPatternColor = 57;
constexpr int DefaultBorderColor = 58;
constexpr int DefaultFontColor = 57;
// Bottom: the XF default. (Top, 0, counting as the default would leave a cell
// set to top alignment unregistered, and the alignment lost.)
constexpr int DefaultVerticalAlignment = 2;
// The date format that a date put into a "General" cell switches to.
constexpr int DateFormatPosition = 13;
// Blue, the colour of palette entry 5 (BIFF 12) by default; a workbook whose
// palette changed that entry shows a link in the blue it still has.
constexpr TColor HyperlinkColor = 0xFF0000;

// Both ends belong to the range. The setters call this before they touch the item, so a value
// refused with error 4 leaves the item as it was.
void CheckRange(long long value, long long low, long long high)
{
    if (value < low || value > high)
        throw EXLSError(4);
}

void CheckPaletteIndex(int index)
{
    if (!IsColorIndex(index))
        throw EXLSError(4);
}

void CheckSide(int side)
{
    CheckRange(side, BorderLeft, BorderAll);
}

// The sides a side argument names.
template<class F> void ForSides(int side, F apply)
{
    if (side == BorderAll)
        for (int s = 0; s < 4; ++s)
            apply(s);
    else
        apply(side);
}

// The smallest key table, and where a key's probe starts in it (a Fibonacci
// product, so that neighbouring keys spread).
constexpr std::size_t MinSlots = 16;

// The product wraps at 64 bits and its upper half is the hash; SlotOf masks it to the table size.
// In a table of 16 slots key 1 starts at slot 9 and key 2 at slot 2.
std::size_t SlotHash(std::uint32_t key)
{
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
}

// The n-th block of cells takes 1 KB, 2 KB, ... up to 256 KB. It starts with
// the collection's address, which a cell finds from its place in the block.
// (Blocks of the ordinary allocator: a workbook read after another one takes
// the memory that one gave back.)
constexpr std::size_t CellBlockHeader = alignof(TCell) > sizeof(TCells*) ? alignof(TCell) : sizeof(TCells*);

// Block 0 gives shift 10 (1024 bytes), block 8 gives 18 (262144 bytes), and later blocks stay at
// 18.
constexpr int CellBlockShift(std::size_t block)
{
    return 10 + static_cast<int>(std::min<std::size_t>(block, 8));
}

// How many cells the n-th block holds.
constexpr std::size_t CellBlockSize(std::size_t block)
{
    // The header comes off first and the division drops a tail too short for a cell. With 32-byte
    // cells and an 8-byte header, block 0 holds 1016 / 32 = 31 cells and block 8 holds 8191.
    return ((std::size_t { 1 } << CellBlockShift(block)) - CellBlockHeader) / sizeof(TCell);
}

} // namespace

// ---------------------------------------------------------------------------
// TCustomXLSItem

TCustomXLSItem::TCustomXLSItem(TCustomXLSItems& owner, bool isCell)
    : FXFIndex(owner.FormatContext().XFs->DefaultIndex())
    , FIsCell(isCell)
{
}

// A cell stores no owner, to stay small, and asks its block for it; rows and columns carry a
// pointer. The casts rest on the flag given to the constructor: TCell passes true, TCustomRowCol
// false.
TCustomXLSItems& TCustomXLSItem::Owner() const
{
    return FIsCell ? static_cast<const TCell*>(this)->Cells()
                   : *static_cast<const TCustomRowCol*>(this)->FOwner;
}

// Ends the chain for cells, which have nothing below them. A row's setter hands its cells a call
// of the same setter, and there this method does nothing, so the recursion is one level deep.
void TCustomXLSItem::Spread(const std::function<void(TCustomXLSItem&)>& apply)
{
    if (!FIsCell)
        static_cast<TCustomRowCol*>(this)->SpreadToCells(apply);
}

TXLSXF TCustomXLSItem::XF() const
{
    return FormatContext().XFs->GetRecord(FXFIndex);
}

TXLSFont TCustomXLSItem::Font() const
{
    return FormatContext().Fonts->GetRecord(XF().FontIndex);
}

void TCustomXLSItem::Changed()
{
    Owner().ItemChanged(*this);
}

// Puts the item on an existing record as it stands; the cells of a row or column are not touched.
// The index it already has returns early, without listing the item.
void TCustomXLSItem::SetXFIndex(int index)
{
    CheckRange(index, 0, FormatContext().XFs->Count() - 1);
    if (index == FXFIndex)
        return;
    FXFIndex = index;
    Changed();
}

// The edit is done on a copy because other items may share the record; this item alone moves to
// the index Store answers. The result tells the caller whether the record differed, and listing
// the item is left to the caller.
bool TCustomXLSItem::ChangeXF(const std::function<void(TXLSXF&)>& change)
{
    const TXLSXF old = XF();
    TXLSXF changed = old;
    change(changed);
    if (changed == old)
        return false;
    // Comes after the comparison, so a change that alters nothing leaves the item on its old
    // record with its flags.
    ForgetAttributeFlags(changed);
    FXFIndex = FormatContext().XFs->Store(changed);
    return true;
}

// Lists the item when the record really changed and the new value is not the default. Setting the
// fill of an unlisted cell from 10 back to 58 therefore changes its XF but does not list it; a
// cell already listed stays so.
void TCustomXLSItem::SetXFField(const std::function<void(TXLSXF&)>& change, bool isDefault)
{
    if (ChangeXF(change) && !isDefault)
        Changed();
}

// A font change takes two steps: the edited font is stored, then the XF is pointed at the index
// that gives. The item is listed whenever the font differs, even if the new value is a default
// one.
void TCustomXLSItem::ChangeFont(const std::function<void(TXLSFont&)>& change)
{
    const TXLSFont old = Font();
    TXLSFont changed = old;
    change(changed);
    if (changed == old)
        return;
    const int fontIndex = FormatContext().Fonts->Store(changed);
    ChangeXF([&](TXLSXF& xf) { xf.FontIndex = static_cast<std::uint16_t>(fontIndex); });
    Changed();
}

// The spread runs even when the row's or column's own record did not change. If a row already has
// fill 10 and one of its cells has 12, setting 10 on the row again still brings that cell to 10.
void TCustomXLSItem::SetFillColorIndex(int index)
{
    CheckPaletteIndex(index);
    SetXFField(
        [&](TXLSXF& xf) { xf.FillColor = static_cast<std::uint8_t>(index); }, index == DefaultFillColor);
    Spread([&](TCustomXLSItem& item) { item.SetFillColorIndex(index); });
}

void TCustomXLSItem::SetPatternColorIndex(int index)
{
    CheckPaletteIndex(index);
    SetXFField([&](TXLSXF& xf) { xf.PatternColor = static_cast<std::uint8_t>(index); },
        index == DefaultPatternColor);
    Spread([&](TCustomXLSItem& item) { item.SetPatternColorIndex(index); });
}

// What is stored is a palette index, so the colour that results is the nearest the palette has,
// not necessarily the one asked for.
void TCustomXLSItem::SetFillColor(TColor color)
{
    SetFillColorIndex(FormatContext().Palette->NearestPaletteIndex(color));
}

void TCustomXLSItem::SetPatternColor(TColor color)
{
    SetPatternColorIndex(FormatContext().Palette->NearestPaletteIndex(color));
}

void TCustomXLSItem::SetFillPattern(int pattern)
{
    CheckRange(pattern, 0, 63);
    SetXFField([&](TXLSXF& xf) { xf.FillPattern = static_cast<std::uint8_t>(pattern); }, pattern == 0);
    Spread([&](TCustomXLSItem& item) { item.SetFillPattern(pattern); });
}

void TCustomXLSItem::SetHorizontalAlignment(int alignment)
{
    CheckRange(alignment, 0, 7);
    SetXFField(
        [&](TXLSXF& xf) { xf.HorizontalAlignment = static_cast<std::uint8_t>(alignment); }, alignment == 0);
    Spread([&](TCustomXLSItem& item) { item.SetHorizontalAlignment(alignment); });
}

// Setting 0 on a fresh cell lists it, setting 2 does not, since the default here is 2 and not 0 as
// for the horizontal alignment.
void TCustomXLSItem::SetVerticalAlignment(int alignment)
{
    CheckRange(alignment, 0, 7);
    SetXFField([&](TXLSXF& xf) { xf.VerticalAlignment = static_cast<std::uint8_t>(alignment); },
        alignment == DefaultVerticalAlignment);
    Spread([&](TCustomXLSItem& item) { item.SetVerticalAlignment(alignment); });
}

void TCustomXLSItem::SetMergeCell(bool merge)
{
    // Rows and columns keep this one to themselves.
    SetXFField([&](TXLSXF& xf) { xf.MergeCell = merge; }, !merge);
}

void TCustomXLSItem::SetWrapText(bool wrap)
{
    SetXFField([&](TXLSXF& xf) { xf.WrapText = wrap; }, !wrap);
    Spread([&](TCustomXLSItem& item) { item.SetWrapText(wrap); });
}

void TCustomXLSItem::SetRotation(int rotation)
{
    CheckRange(rotation, 0, 255);
    SetXFField([&](TXLSXF& xf) { xf.Rotation = static_cast<std::uint8_t>(rotation); }, rotation == 0);
    Spread([&](TCustomXLSItem& item) { item.SetRotation(rotation); });
}

void TCustomXLSItem::SetIndent(int indent)
{
    CheckRange(indent, 0, 255);
    // Values from 16 to 255 are accepted and stored as 15: 40 becomes 15. The cells get the
    // original number and cap it the same way in their own call.
    const int stored = indent > 15 ? 15 : indent;
    SetXFField([&](TXLSXF& xf) { xf.Indent = static_cast<std::uint8_t>(stored); }, stored == 0);
    Spread([&](TCustomXLSItem& item) { item.SetIndent(indent); });
}

// The default is true here, so it is unlocking that lists an item.
void TCustomXLSItem::SetLocked(bool locked)
{
    // Rows and columns keep this one to themselves.
    SetXFField([&](TXLSXF& xf) { xf.Locked = locked; }, locked);
}

// Unlike the fill setters, this one ignores the result of ChangeXF and lists the item even if the
// colour was already there or is the default. InheritFormat relies on the merging flag to hold
// that back.
void TCustomXLSItem::SetBorderColorIndex(int side, int index)
{
    CheckSide(side);
    CheckPaletteIndex(index);
    ChangeXF([&](TXLSXF& xf) {
        ForSides(side, [&](int s) { xf.BorderColor[s] = static_cast<std::uint8_t>(index); });
    });
    Changed();
    Spread([&](TCustomXLSItem& item) { item.SetBorderColorIndex(side, index); });
}

void TCustomXLSItem::SetBorderColor(int side, TColor color)
{
    SetBorderColorIndex(side, FormatContext().Palette->NearestPaletteIndex(color));
}

// Lists the item whatever the style, style 0 included, just as the border colour does.
void TCustomXLSItem::SetBorderStyle(int side, int style)
{
    CheckSide(side);
    CheckRange(style, 0, 15);
    ChangeXF([&](TXLSXF& xf) {
        ForSides(side, [&](int s) { xf.BorderStyle[s] = static_cast<std::uint8_t>(style); });
    });
    Changed();
    Spread([&](TCustomXLSItem& item) { item.SetBorderStyle(side, style); });
}

// The position counts within FormatStrings and must exist there. No value is treated as the
// default, so going back to position 0 also lists the item when it changes the record.
void TCustomXLSItem::SetFormatIndex(int position)
{
    CheckRange(position, 0, FormatContext().FormatStrings->Count() - 1);
    SetXFField([&](TXLSXF& xf) { xf.FormatIndex = static_cast<std::uint16_t>(position); }, false);
    Spread([&](TCustomXLSItem& item) { item.SetFormatIndex(position); });
}

void TCustomXLSItem::SetFontBold(bool bold)
{
    ChangeFont([&](TXLSFont& f) { f.Bold = bold; });
    Spread([&](TCustomXLSItem& item) { item.SetFontBold(bold); });
}

void TCustomXLSItem::SetFontItalic(bool italic)
{
    ChangeFont([&](TXLSFont& f) { f.Italic = italic; });
    Spread([&](TCustomXLSItem& item) { item.SetFontItalic(italic); });
}

void TCustomXLSItem::SetFontUnderline(bool underline)
{
    ChangeFont([&](TXLSFont& f) { f.Underline = underline; });
    Spread([&](TCustomXLSItem& item) { item.SetFontUnderline(underline); });
}

void TCustomXLSItem::SetFontStrikeOut(bool strikeOut)
{
    ChangeFont([&](TXLSFont& f) { f.StrikeOut = strikeOut; });
    Spread([&](TCustomXLSItem& item) { item.SetFontStrikeOut(strikeOut); });
}

void TCustomXLSItem::SetFontUnderlineKind(int kind)
{
    CheckRange(kind, 0, 255);
    ChangeFont([&](TXLSFont& f) { f.UnderlineKind = static_cast<std::uint8_t>(kind); });
    Spread([&](TCustomXLSItem& item) { item.SetFontUnderlineKind(kind); });
}

void TCustomXLSItem::SetFontScript(int script)
{
    CheckRange(script, 0, 2);
    ChangeFont([&](TXLSFont& f) { f.Script = static_cast<std::uint8_t>(script); });
    Spread([&](TCustomXLSItem& item) { item.SetFontScript(script); });
}

// An empty name is refused with error 4. The cells of a row or column are given the shortened
// name, so they compare and store the same text as the row.
void TCustomXLSItem::SetFontName(std::string_view name)
{
    if (name.empty())
        throw EXLSError(4);
    // The font record holds 100 UTF-16 units; compare what it will hold.
    const std::string stored = Utf16Left(name, 100);
    ChangeFont([&](TXLSFont& f) { f.Name = stored; });
    Spread([&](TCustomXLSItem& item) { item.SetFontName(stored); });
}

void TCustomXLSItem::SetFontColorIndex(int index)
{
    CheckPaletteIndex(index);
    ChangeFont([&](TXLSFont& f) { f.ColorIndex = static_cast<std::uint8_t>(index); });
    Spread([&](TCustomXLSItem& item) { item.SetFontColorIndex(index); });
}

void TCustomXLSItem::SetFontColor(TColor color)
{
    SetFontColorIndex(FormatContext().Palette->NearestPaletteIndex(color));
}

// Points become twips, 20 to the point: size 11 is stored as height 220.
void TCustomXLSItem::SetFontSize(int size)
{
    CheckRange(size, 1, 409);
    SetFontHeight(size * 20);
}

// The limits are 1 and 409 points in twips, 20 to 8180, which leaves room for heights between
// whole points, such as 210 for 10.5.
void TCustomXLSItem::SetFontHeight(int twips)
{
    CheckRange(twips, 20, 409 * 20);
    ChangeFont([&](TXLSFont& f) { f.Height = static_cast<std::uint16_t>(twips); });
    Spread([&](TCustomXLSItem& item) { item.SetFontHeight(twips); });
}

// A side outside 0 to 3 gets the default colour instead of an error, because no single side could
// answer for it.
int TCustomXLSItem::BorderColorIndex(int side) const
{
    return side >= 0 && side < 4 ? XF().BorderColor[side] : DefaultBorderColor;
}

int TCustomXLSItem::BorderStyle(int side) const
{
    return side >= 0 && side < 4 ? XF().BorderStyle[side] : 0;
}

// ---------------------------------------------------------------------------
// TCell

static_assert(sizeof(TCell) <= 32);
// Block 100 stands for the large blocks: from the ninth on they have the same size, so this one
// check covers the greatest place a cell can have.
static_assert(CellBlockSize(100) <= 65535, "a cell's place in its block is 16 bits");

// Row and column are cut to 16 bits without a check, so the address must be valid before this
// point. The block index must be the cell's real place in its block, because Cells counts back
// from it.
TCell::TCell(TCells& owner, int row, int column, int blockIndex)
    : TCustomXLSItem(owner, true)
    , FRow(static_cast<std::uint16_t>(row))
    , FColumn(static_cast<std::uint16_t>(column))
    , FBlockIndex(static_cast<std::uint16_t>(blockIndex))
{
}

// Steps back to the first cell of the block and then over the header, where MakeCell put the
// collection's address. With 32-byte cells and an 8-byte header, the cell at place 3 goes back 96
// + 8 bytes. A cell must therefore stay at the address where it was made.
TCells& TCell::Cells() const
{
    const char* block = reinterpret_cast<const char*>(this - FBlockIndex) - CellBlockHeader;
    return **std::launder(reinterpret_cast<TCells* const*>(block));
}

// The extras lie in a map keyed by the cell's address, and the flag spares most lookups for cells
// without them. The lookup is not tested for failure, so flag and map entry must be set and
// cleared together, as StoreExtras does.
const std::string& TCell::Extras() const
{
    return FHasExtras ? Cells().FExtras.find(this)->second : FNoExtras;
}

// The checks come before any change, so a refused value leaves the cell alone. Empty, null and
// error values raise error 3; an error code goes in through SetErrorValue.
void TCell::SetValue(TVariant value)
{
    switch (value.VarType()) {
    case TVarType::Empty:
    case TVarType::Null:
    case TVarType::Error:
        throw EXLSError(3);
    // 60000 bytes pass on their size alone. 70000 bytes of two-byte characters are counted, come
    // to 35000 units and pass too.
    case TVarType::String:
        // No more UTF-16 units than bytes: short texts need no count.
        if (value.AsText().size() > 65535 && Utf16Length(value.AsText()) > 65535)
            throw EXLSError(3);
        break;
    default:
        // A NaN or an infinity has no place in a NUMBER record.
        if (!std::isfinite(value.AsDouble()))
            throw EXLSError(3);
        break;
    }
    // Must come before the assignment, since it asks whether the old value was a date. A cell that
    // held a date, or has a format other than position 0, keeps its format.
    if (value.IsDate() && !FValue.IsDate() && FormatIndex() == 0)
        SetFormatIndex(DateFormatPosition);
    if (!(value == FValue))
        FValue = std::move(value);
    // Runs for an equal value as well, so writing to a cell that is not yet listed lists it.
    Changed();
}

// The extras go through StoreExtras because they are keyed by address: the copy needs an entry of
// its own. Listing the copy is left to CopyFrom.
void TCell::CopyState(const TCell& source)
{
    TCustomXLSItem::CopyState(source);
    FValue = source.FValue;
    StoreExtras(source.Extras());
}

// Goes straight to the value, as SetValue refuses errors. The number format is left as it is.
void TCell::SetErrorValue(std::uint8_t code)
{
    FValue = TVariant::ErrorValue(code);
    Changed();
}

const std::string TCell::FNoExtras;

// Keeps the flag true exactly while the map has an entry for this cell; an empty string removes
// both. The text is taken by value, so a caller may pass another cell's Extras. It does not list
// the cell.
void TCell::StoreExtras(std::string extras)
{
    if (extras.empty()) {
        if (FHasExtras)
            Cells().FExtras.erase(this);
        FHasExtras = false;
        return;
    }
    // The entry is written before the flag is raised: if the map runs out of memory, the flag does
    // not promise an entry that is missing.
    Cells().FExtras[this] = std::move(extras);
    FHasExtras = true;
}

std::string TCell::GetFormula() const
{
    return GetTag(Extras(), "F");
}

// An equal text skips rebuilding the extras but still lists the cell.
void TCell::SetFormula(std::string_view text)
{
    if (GetTag(Extras(), "F") != text)
        StoreExtras(SetTag(Extras(), "F", text));
    Changed();
}

std::string TCell::GetHyperlink() const
{
    return GetTag(Extras(), "H");
}

// The address already stored returns at once, so the font is not set again and a look given to the
// link since then stays.
void TCell::SetHyperlink(std::string_view address, bool addressAsValue)
{
    if (GetTag(Extras(), "H") == address)
        return;
    // The flags under "A" belong to the previous address and go with it. A caller that has flags
    // for the new address must set them after this call.
    StoreExtras(SetTag(SetTag(Extras(), "A", {}), "H", address));
    SetFontColor(HyperlinkColor);
    SetFontUnderline(true);
    // The address becomes the cell's text only where there is no value yet; an existing value is
    // kept.
    if (addressAsValue && FValue.IsEmpty())
        SetValue(TVariant(address));
    Changed();
}

// The kind is one byte of text. The cast to unsigned char makes a stored 200 come back as 200
// where char is signed, and a missing tag reads as 0.
int TCell::GetHyperlinkKind() const
{
    const std::string kind = GetTag(Extras(), "L");
    return kind.empty() ? 0 : static_cast<unsigned char>(kind[0]);
}

// Kind 0 is stored as no tag at all, which the getter reads back as 0. Like the setters for the
// link's text, tooltip, location, frame and flags, this one does not list the cell.
void TCell::SetHyperlinkKind(int kind)
{
    CheckRange(kind, 0, 255);
    StoreExtras(SetTag(Extras(), "L", kind == 0 ? std::string() : std::string(1, static_cast<char>(kind))));
}

std::string TCell::GetHyperlinkText() const
{
    return GetTag(Extras(), "D");
}

void TCell::SetHyperlinkText(std::string_view text)
{
    StoreExtras(SetTag(Extras(), "D", text));
}

std::string TCell::GetHyperlinkTooltip() const
{
    return GetTag(Extras(), "T");
}

void TCell::SetHyperlinkTooltip(std::string_view tooltip)
{
    StoreExtras(SetTag(Extras(), "T", tooltip));
}

std::string TCell::GetHyperlinkLocation() const
{
    return GetTag(Extras(), "M");
}

void TCell::SetHyperlinkLocation(std::string_view location)
{
    StoreExtras(SetTag(Extras(), "M", location));
}

std::string TCell::GetHyperlinkFrame() const
{
    return GetTag(Extras(), "W");
}

void TCell::SetHyperlinkFrame(std::string_view frame)
{
    StoreExtras(SetTag(Extras(), "W", frame));
}

// No tag gives nullopt, which differs from flags of 0: those are stored as the text "0" and come
// back as 0.
std::optional<std::uint32_t> TCell::GetHyperlinkFlags() const
{
    const std::string flags = GetTag(Extras(), "A");
    if (flags.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    std::from_chars(flags.data(), flags.data() + flags.size(), value);
    return value;
}

void TCell::SetHyperlinkFlags(std::uint32_t flags)
{
    StoreExtras(SetTag(Extras(), "A", std::to_string(flags)));
}

std::string TCell::GetRichText() const
{
    return GetTag(Extras(), "R");
}

void TCell::SetRichText(std::string_view runs)
{
    if (GetTag(Extras(), "R") != runs)
        StoreExtras(SetTag(Extras(), "R", runs));
    Changed();
}

// ---------------------------------------------------------------------------
// Rows and columns

TCustomRowCol::TCustomRowCol(TCustomXLSItems& owner, int number, double size, int sizePixels)
    : TCustomXLSItem(owner, false)
    , FOwner(&owner)
    , FSize(size)
    , FSizePixels(sizePixels)
    , FNumber(static_cast<std::uint16_t>(number))
{
}

// The size a new row or column starts with counts as no change, so setting it again neither marks
// the item as custom nor lists it.
void TCustomRowCol::StoreSize(double size, int sizePixels)
{
    if (size == FSize)
        return;
    FSize = size;
    FSizePixels = sizePixels;
    FCustom = true;
    FSizeSet = true;
    Changed();
}

// The number is left out, since it says which row or column the copy is. The copy is listed later,
// by CopyItems.
void TCustomRowCol::CopyState(const TCustomRowCol& item)
{
    TCustomXLSItem::CopyState(item);
    FSize = item.FSize;
    FSizePixels = item.FSizePixels;
    FOutlineLevel = item.FOutlineLevel;
    FHidden = item.FHidden;
    FCustom = item.FCustom;
    FSizeSet = item.FSizeSet;
}

void TCustomRowCol::SetHidden(bool hidden)
{
    if (!hidden)
        return;
    FHidden = true;
    FCustom = true;
    Changed();
}

// Level 7 is the deepest; further calls change nothing and raise no error.
void TCustomRowCol::Indent()
{
    if (FOutlineLevel >= 7)
        return;
    ++FOutlineLevel;
    FCustom = true;
    Changed();
}

TRow::TRow(TCustomXLSItems& owner, int number)
    : TCustomRowCol(owner, number, DefaultRowHeight(), DefaultRowHeightPixels)
{
}

void TRow::SetHeight(double points)
{
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too. 0 and 409.5 are accepted.
    if (!(points >= 0 && points <= 409.5))
        throw EXLSError(4);
    StoreSize(points, static_cast<int>(std::lround(PointsToPixels(points))));
}

void TRow::SpreadToCells(const std::function<void(TCustomXLSItem&)>& apply)
{
    Owner().Sheet().Cells().ForEachInRow(Number(), apply);
}

bool TRow::HasOwnFormat() const
{
    return FFormattedAsRead || XFIndex() != FormatContext().XFs->DefaultIndex();
}

// A formatted row takes the index as its own format. Otherwise the row keeps the default format
// and the low 12 bits of the field are just remembered: 0x100F is kept as 0x00F.
void TRow::SetFormatAsRead(bool formatted, int xfField)
{
    if (formatted) {
        FFormattedAsRead = true;
        FXFFieldAsRead.reset();
        SetXFIndex(xfField);
        // SetXFIndex returns without listing when the index is the one the row already has, so the
        // row is listed here in either case.
        Changed();
        return;
    }
    // A format already read wins over a later call without one.
    if (FFormattedAsRead)
        return;
    FXFFieldAsRead = static_cast<std::uint16_t>(xfField & 0x0FFF);
    StoreXFIndex(FormatContext().XFs->DefaultIndex());
}

// The cast needs the source to be a TRow, so whoever copies rows must make rows for them.
void TRow::CopyState(const TCustomRowCol& source)
{
    TCustomRowCol::CopyState(source);
    const TRow& row = static_cast<const TRow&>(source);
    FFormattedAsRead = row.FFormattedAsRead;
    FXFFieldAsRead = row.FXFFieldAsRead;
}

TColumn::TColumn(TCustomXLSItems& owner, int number)
    : TCustomRowCol(owner, number, DefaultColumnWidth(), DefaultColumnWidthPixels)
{
}

void TColumn::SetWidth(double characters)
{
    if (!(characters >= 0 && characters <= 255))
        throw EXLSError(4);
    StoreSize(characters, static_cast<int>(std::lround(ColumnWidthToPixels(characters))));
}

void TColumn::SpreadToCells(const std::function<void(TCustomXLSItem&)>& apply)
{
    Owner().Sheet().Cells().ForEachInColumn(Number(), apply);
}

// ---------------------------------------------------------------------------
// Collections

TCustomXLSItems::TCustomXLSItems(TSheet& sheet)
    : FSheet(&sheet)
    , FFormatContext(&sheet.FormatContext())
{
}

TCustomXLSItems::~TCustomXLSItems() = default;

// Lists an item once, at its first change. While cells are changed in the order they were made,
// the making order serves as the list and no pointers are stored. Say A, B and C are made and A
// and C changed, B not: at C the count would be 2 but three cells exist, so a list of pointers A,
// C is started, and B would come after C if changed later.
void TCustomXLSItems::ItemChanged(TCustomXLSItem& item)
{
    if (FMerging || item.FRegistered)
        return;
    if (FListedByMaking && !IsLastMade(item, FCount + 1)) {
        // From here on in a list of their own.
        FIndex.reserve(FCount + 1);
        // Up to now the listed cells are exactly the first FCount made, so their making numbers
        // rebuild the list in the right order.
        for (std::size_t i = 0; i < FCount; ++i)
            FIndex.push_back(&MadeItem(i));
        FListedByMaking = false;
    }
    item.FRegistered = true;
    item.FIndexPosition = static_cast<int>(FCount++);
    if (!FListedByMaking)
        FIndex.push_back(&item);
}

TCustomXLSItem& TCustomXLSItems::MadeItem(std::size_t) const
{
    throw std::logic_error("Only cells are listed in the order they were made.");
}

bool TCustomXLSItems::IsLastMade(const TCustomXLSItem&, std::size_t) const
{
    return false;
}

void TCustomXLSItems::Reserve(std::size_t count)
{
    FKeys.Reserve(count);
    FOwned.reserve(count);
    FIndex.reserve(count);
}

// Finds an item whether listed or not. Positions start at 1, which leaves 0 to mean absent, hence
// the subtraction.
TCustomXLSItem* TCustomXLSItems::Existing(std::uint32_t key) const
{
    const std::uint32_t position = FKeys.Find(key);
    return position == 0 ? nullptr : FOwned[position - 1].get();
}

// If the key is taken, the item passed in is destroyed and the older one answered, so a caller
// must go on with the returned reference.
TCustomRowCol& TCustomXLSItems::Adopt(std::uint32_t key, std::unique_ptr<TCustomRowCol> item)
{
    if (const std::uint32_t position = FKeys.Find(key))
        return *FOwned[position - 1];
    // Pushed first, so that the size afterwards is the new item's 1-based position.
    FOwned.push_back(std::move(item));
    FKeys.Add(key, static_cast<std::uint32_t>(FOwned.size()));
    return *FOwned.back();
}

// The index counts listed items in the order they were listed, not by row or column number.
TCustomXLSItem& TCustomXLSItems::At(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return FListedByMaking ? MadeItem(static_cast<std::size_t>(index)) : *FIndex[index];
}

void TCustomXLSItems::CopyItems(const TCustomXLSItems& source,
    const std::function<std::unique_ptr<TCustomRowCol>(std::uint32_t key)>& make)
{
    if (!IsEmpty())
        throw std::logic_error("Items are copied only into a collection that has none.");
    if (&source == this)
        return;
    // The copies are made in the order the source made its items.
    std::vector<std::uint32_t> keys(source.FOwned.size());
    // The table yields its keys in slot order; each is put at its position, so keys[i] belongs to
    // FOwned[i].
    source.FKeys.ForEach([&](std::uint32_t key, std::uint32_t position) { keys[position - 1] = key; });
    std::unordered_map<const TCustomXLSItem*, TCustomXLSItem*> copies;
    copies.reserve(source.FOwned.size());
    Reserve(source.FOwned.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        TCustomRowCol& copy = Adopt(keys[i], make(keys[i]));
        copy.CopyState(*source.FOwned[i]);
        copies.emplace(source.FOwned[i].get(), &copy);
    }
    // A second pass, because the order of listing may differ from the order of making. Items the
    // source has not listed are copied but stay unlisted here too.
    for (int i = 0; i < source.Count(); ++i)
        ItemChanged(*copies.at(&source.At(i)));
}

// ---------------------------------------------------------------------------
// TKeyIndex

std::size_t TKeyIndex::SlotOf(std::uint32_t key) const
{
    // The mask needs a table size that is a power of two, which Reserve keeps to, and a table that
    // is not empty: Find tests for that and Add reserves first. The answer is the slot of the key
    // or the free slot where it belongs.
    const std::size_t mask = FSlots.size() - 1;
    std::size_t slot = SlotHash(key) & mask;
    // At most three quarters of the slots are taken: the probe ends.
    while (FSlots[slot].Position != 0 && FSlots[slot].Key != key)
        slot = (slot + 1) & mask;
    return slot;
}

void TKeyIndex::ForEach(const std::function<void(std::uint32_t key, std::uint32_t position)>& visit) const
{
    for (const TSlot& slot : FSlots)
        if (slot.Position != 0)
            visit(slot.Key, slot.Position);
}

std::uint32_t TKeyIndex::Find(std::uint32_t key) const
{
    return FSlots.empty() ? 0 : FSlots[SlotOf(key)].Position;
}

// The key must not be in the table and the position must not be 0, which marks a free slot. Space
// is made before the slot is sought, since growing moves the entries.
void TKeyIndex::Add(std::uint32_t key, std::uint32_t position)
{
    Reserve(FUsed + 1);
    FSlots[SlotOf(key)] = { key, position };
    ++FUsed;
}

void TKeyIndex::Reserve(std::size_t count)
{
    // 16 slots take 12 keys; the 13th doubles the table to 32. The table does not shrink.
    std::size_t size = std::max<std::size_t>(FSlots.size(), MinSlots);
    while (count > size / 4 * 3)
        size *= 2;
    if (size == FSlots.size())
        return;
    std::vector<TSlot> old(size, TSlot { 0, 0 });
    old.swap(FSlots);
    // Entries are placed anew instead of copied across, because a key's slot depends on the mask
    // and that has grown.
    for (const TSlot& slot : old)
        if (slot.Position != 0)
            FSlots[SlotOf(slot.Key)] = slot;
}

// ---------------------------------------------------------------------------
// TCells

TCells::TCells(TSheet& sheet)
    : TCustomXLSItems(sheet)
{
    SetListedByMaking();
}

TCustomXLSItem& TCells::MadeItem(std::size_t index) const
{
    return MadeCell(index);
}

// Turns a making number into block and place; the number must be below FCellsMade. With 32-byte
// cells and an 8-byte header the first blocks hold 31 and 63 cells, so number 40 is place 9 of the
// second. The eight growing blocks hold 8152 together, and from there a division finds the block
// directly.
TCell& TCells::MadeCell(std::size_t index) const
{
    // The blocks grow up to the ninth and keep its size from there on.
    constexpr std::size_t growing = 8;
    constexpr std::size_t inGrowing = [] {
        std::size_t sum = 0;
        for (std::size_t block = 0; block < growing; ++block)
            sum += CellBlockSize(block);
        return sum;
    }();
    if (index >= inGrowing) {
        index -= inGrowing;
        constexpr std::size_t size = CellBlockSize(growing);
        return FBlocks[growing + index / size][index % size];
    }
    std::size_t block = 0;
    while (index >= CellBlockSize(block))
        index -= CellBlockSize(block++);
    return FBlocks[block][index];
}

bool TCells::IsLastMade(const TCustomXLSItem& item, std::size_t made) const
{
    // The count is compared first: made is at least 1, so equality means a block exists and back()
    // may be used.
    return made == FCellsMade && &item == FBlocks.back() + (FLastBlockUsed - 1);
}

void TCells::CopyFrom(const TCells& source)
{
    if (!IsEmpty())
        throw std::logic_error("Items are copied only into a collection that has none.");
    if (&source == this)
        return;
    ReserveIndex(static_cast<std::size_t>(source.Count()));
    // Copies the unlisted cells too, in making order, because they may carry a format that a later
    // change would keep.
    source.ForEachCell([this](TCell& cell) {
        bool made = false;
        Locate(cell.Row(), cell.Column(), made).CopyState(cell);
    });
    // The cells exist by now, so Locate just finds them. With more than one cell the first listing
    // already switches to a list of pointers, whatever the source used.
    for (int i = 0; i < source.Count(); ++i) {
        const TCell& cell = source.ItemAt(i);
        bool made = false;
        ItemChanged(Locate(cell.Row(), cell.Column(), made));
    }
}

TCells::~TCells()
{
    // The cells were built in raw memory and must be destroyed by hand: full blocks entirely, the
    // last up to its used places. The memory began at the header, so that address is freed, not
    // the first cell's.
    for (std::size_t i = 0; i < FBlocks.size(); ++i) {
        const std::size_t made = i + 1 == FBlocks.size() ? FLastBlockUsed : CellBlockSize(i);
        for (std::size_t j = 0; j < made; ++j)
            FBlocks[i][j].~TCell();
        ::operator delete(reinterpret_cast<char*>(FBlocks[i]) - CellBlockHeader);
    }
}

void TCells::ReserveRows(std::size_t rows)
{
    FRowKeys.Reserve(rows);
    FRows.reserve(rows);
}

// Remembers the last row by position and not by pointer, since FRows may move when a row is added.
// For the same reason a result is good only until the next new row.
TCells::TRowCells* TCells::RowCells(int row, bool make)
{
    if (row == FLastRow)
        return &FRows[FLastRowPosition];
    std::uint32_t position = FRowKeys.Find(static_cast<std::uint32_t>(row));
    if (position == 0) {
        if (!make)
            return nullptr;
        FRows.emplace_back();
        position = static_cast<std::uint32_t>(FRows.size());
        FRowKeys.Add(static_cast<std::uint32_t>(row), position);
    }
    FLastRow = row;
    FLastRowPosition = position - 1;
    return &FRows[FLastRowPosition];
}

// Does not look for a cell already at this address; Locate has done so. The cell gets the next
// place in the last block, and existing cells do not move.
TCell& TCells::MakeCell(int row, int column)
{
    if (FBlocks.empty() || FLastBlockUsed == FLastBlockSize) {
        const std::size_t bytes = std::size_t { 1 } << CellBlockShift(FBlocks.size());
        // Room for the pointer is made before the block is allocated, so push_back cannot fail and
        // lose the block.
        FBlocks.reserve(FBlocks.size() + 1);
        char* block = static_cast<char*>(::operator new(bytes));
        ::new (block) TCells*(this);
        FBlocks.push_back(reinterpret_cast<TCell*>(block + CellBlockHeader));
        FLastBlockSize = CellBlockSize(FBlocks.size() - 1);
        FLastBlockUsed = 0;
    }
    TCell* cell
        = new (FBlocks.back() + FLastBlockUsed) TCell(*this, row, column, static_cast<int>(FLastBlockUsed));
    // Counted after the constructor has finished, so a cell whose construction failed is neither
    // visited nor destroyed.
    ++FLastBlockUsed;
    ++FCellsMade;
    return *cell;
}

void TCells::ForEachCell(const std::function<void(TCell&)>& visit) const
{
    for (std::size_t i = 0; i < FBlocks.size(); ++i) {
        const std::size_t made = i + 1 == FBlocks.size() ? FLastBlockUsed : CellBlockSize(i);
        for (std::size_t j = 0; j < made; ++j)
            visit(FBlocks[i][j]);
    }
}

// Makes a missing cell, which stays unlisted until it is changed; asking for a cell alone adds
// nothing to the count. While LoadState is 1 a new cell does not take over the format of its row
// and column.
TCell& TCells::GetItem(int row, int column)
{
    CheckCellAddress(row, column);
    bool made = false;
    TCell& cell = Locate(row, column, made);
    if (made && FormatContext().LoadState != 1)
        InheritFormat(cell);
    return cell;
}

// Answers the first place whose column is not below the one sought, or the size if there is none.
// With columns 2, 5 and 9, column 5 gives 1, 6 gives 2 and 10 gives 3, so callers must test the
// place and its column.
std::size_t TCells::ColumnPosition(const TRowCells& cells, int column) const
{
    std::size_t low = 0;
    std::size_t high = cells.Size();
    // Cells come mostly left to right: the new one goes last.
    if (high == 0 || RowCell(cells, high - 1).Column() < column)
        return high;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (RowCell(cells, middle).Column() < column)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Sets made to true for a new cell but does not clear it otherwise, so the caller must start with
// false.
TCell& TCells::Locate(int row, int column, bool& made)
{
    TRowCells& cells = *RowCells(row, true);
    const std::size_t size = cells.Size();
    const std::size_t at = ColumnPosition(cells, column);
    if (at < size && RowCell(cells, at).Column() == column)
        return RowCell(cells, at);
    TCell& cell = MakeCell(row, column);
    made = true;
    const auto index = static_cast<std::uint32_t>(FCellsMade - 1);
    if (!cells.List) {
        if (size == 0) {
            cells.First = index;
            cells.Count = 1;
            return cell;
        }
        // A row without a list is a run of making numbers in rising columns. With First 10 and
        // Count 3, a cell numbered 13 at the right end extends the run. If another row took 13, or
        // the column lies further left, the row needs a list.
        if (at == size && cells.First + cells.Count == index) {
            ++cells.Count;
            return cell;
        }
        auto list = std::make_unique<std::vector<TCell*>>();
        list->reserve(std::max<std::size_t>(4, size * 2));
        // The old cells are read through the run while the list fills, and the list goes into the
        // row after that. The new cell is not among them yet; the insert below puts it in its
        // place.
        for (std::size_t i = 0; i < size; ++i)
            list->push_back(&RowCell(cells, i));
        cells.List = std::move(list);
    }
    cells.List->insert(cells.List->begin() + static_cast<std::ptrdiff_t>(at), &cell);
    return cell;
}

// Makes nothing and answers nullptr for an address out of range, where GetItem raises an error. A
// cell that exists but is not listed also counts as not found.
TCell* TCells::Find(int row, int column) const
{
    if (!IsValidRow(row) || !IsValidColumn(column))
        return nullptr;
    const std::uint32_t position = FRowKeys.Find(static_cast<std::uint32_t>(row));
    if (position == 0)
        return nullptr;
    const TRowCells& cells = FRows[position - 1];
    const std::size_t at = ColumnPosition(cells, column);
    if (at == cells.Size() || RowCell(cells, at).Column() != column)
        return nullptr;
    TCell& cell = RowCell(cells, at);
    return cell.Registered() ? &cell : nullptr;
}

void TCells::InheritFormat(TCell& cell)
{
    // With a format on one side at most, its index is taken whole. It is written directly to the
    // field, so the cell is not listed by it.
    const int defaultXF = FormatContext().XFs->DefaultIndex();
    const TRow* row = Sheet().Rows().Peek(cell.Row());
    const TColumn* column = Sheet().Columns().Peek(cell.Column());
    const int rowXF = row ? row->XFIndex() : defaultXF;
    const int columnXF = column ? column->XFIndex() : defaultXF;
    if (rowXF == defaultXF) {
        cell.FXFIndex = columnXF;
        return;
    }
    if (columnXF == defaultXF) {
        cell.FXFIndex = rowXF;
        return;
    }
    // Both carry a format: property by property, the row's unless it is the
    // default, else the column's. Merge and locked flags are not copied.
    const TXLSXF r = row->XF();
    const TXLSXF c = column->XF();
    const TXLSFont rf = row->Font();
    const TXLSFont cf = column->Font();
    // With fill default 58, row 58 and column 10 give 10, while row 12 and column 10 give 12.
    const auto pick = [](int rowValue, int columnValue, int defaultValue) {
        return rowValue != defaultValue ? rowValue : columnValue;
    };
    // The setters below would list the cell, so listing is held back while they run. The
    // destructor lifts that even if one of them throws.
    struct TMergingScope {
        TCells& Cells;
        explicit TMergingScope(TCells& cells)
            : Cells(cells)
        {
            Cells.SetMerging(true);
        }
        ~TMergingScope() { Cells.SetMerging(false); }
    } merging(*this);
    for (int side = 0; side < 4; ++side)
        cell.SetBorderColorIndex(side, pick(r.BorderColor[side], c.BorderColor[side], DefaultBorderColor));
    for (int side = 0; side < 4; ++side)
        cell.SetBorderStyle(side, pick(r.BorderStyle[side], c.BorderStyle[side], 0));
    cell.SetFillColorIndex(pick(r.FillColor, c.FillColor, DefaultFillColor));
    cell.SetPatternColorIndex(pick(r.PatternColor, c.PatternColor, DefaultPatternColor));
    cell.SetFillPattern(pick(r.FillPattern, c.FillPattern, 0));
    cell.SetFormatIndex(pick(r.FormatIndex, c.FormatIndex, 0));
    cell.SetHorizontalAlignment(pick(r.HorizontalAlignment, c.HorizontalAlignment, 0));
    cell.SetVerticalAlignment(pick(r.VerticalAlignment, c.VerticalAlignment, DefaultVerticalAlignment));
    // For yes-or-no properties the default is false, so taking the row's value unless it is the
    // default comes down to an "or".
    cell.SetWrapText(r.WrapText || c.WrapText);
    cell.SetRotation(pick(r.Rotation, c.Rotation, 0));
    cell.SetIndent(pick(r.Indent, c.Indent, 0));
    cell.SetFontBold(rf.Bold || cf.Bold);
    cell.SetFontItalic(rf.Italic || cf.Italic);
    cell.SetFontUnderline(rf.Underline || cf.Underline);
    cell.SetFontStrikeOut(rf.StrikeOut || cf.StrikeOut);
    cell.SetFontUnderlineKind(pick(rf.UnderlineKind, cf.UnderlineKind, 0));
    cell.SetFontScript(pick(rf.Script, cf.Script, 0));
    cell.SetFontName(rf.Name != "Arial" ? rf.Name : cf.Name);
    cell.SetFontColorIndex(pick(rf.ColorIndex, cf.ColorIndex, DefaultFontColor));
    // A font of a damaged file may have a size no setter takes.
    cell.SetFontHeight(std::clamp(pick(rf.Height, cf.Height, TXLSFont {}.Height), 20, 409 * 20));
}

// Goes through the cells made on the sheet, listed or not, so the cost grows with the sheet and
// not with the row or column.
void TCells::ForEachWhere(
    const std::function<bool(const TCell&)>& match, const std::function<void(TCustomXLSItem&)>& apply)
{
    // Collected first: applying a change never makes or removes items, but the
    // visit should not depend on that.
    std::vector<TCell*> cells;
    ForEachCell([&](TCell& cell) {
        if (match(cell))
            cells.push_back(&cell);
    });
    for (TCell* cell : cells) {
        if (cell->Registered()) {
            apply(*cell);
            continue;
        }
        // An unlisted cell takes the new format, so that it is right once used, but must not
        // become listed by it. The earlier flag is put back because this may run within another
        // merge.
        const bool merging = Merging();
        SetMerging(true);
        apply(*cell);
        SetMerging(merging);
    }
}

void TCells::ForEachInRow(int row, const std::function<void(TCustomXLSItem&)>& apply)
{
    ForEachWhere([row](const TCell& cell) { return cell.Row() == row; }, apply);
}

void TCells::ForEachInColumn(int column, const std::function<void(TCustomXLSItem&)>& apply)
{
    ForEachWhere([column](const TCell& cell) { return cell.Column() == column; }, apply);
}

} // namespace xls
