#include "xls/XLSCells.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSStrings.h"
#include "xls/XLSUnits.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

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
constexpr int HyperlinkColorIndex = 5;

void CheckRange(long long value, long long low, long long high)
{
    if (value < low || value > high)
        throw EXLSError(4);
}

void CheckPaletteIndex(int index)
{
    CheckRange(index, 1, TXLSPalette::Count);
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

std::uint32_t CellKey(int row, int column)
{
    return static_cast<std::uint32_t>(row) | static_cast<std::uint32_t>(column) << 16;
}

} // namespace

// ---------------------------------------------------------------------------
// TCustomXLSItem

TCustomXLSItem::TCustomXLSItem(TCustomXLSItems& owner)
    : FOwner(&owner)
    , FXFIndex(owner.FormatContext().XFs->DefaultIndex())
{
}

TFormatContext& TCustomXLSItem::FormatContext() const
{
    return FOwner->FormatContext();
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
    FOwner->ItemChanged(*this);
}

void TCustomXLSItem::SetXFIndex(int index)
{
    CheckRange(index, 0, FormatContext().XFs->Count() - 1);
    if (index == FXFIndex)
        return;
    FXFIndex = index;
    Changed();
}

bool TCustomXLSItem::ChangeXF(const std::function<void(TXLSXF&)>& change)
{
    const TXLSXF old = XF();
    TXLSXF changed = old;
    change(changed);
    if (changed == old)
        return false;
    FXFIndex = FormatContext().XFs->Store(changed);
    return true;
}

void TCustomXLSItem::SetXFField(const std::function<void(TXLSXF&)>& change, bool isDefault)
{
    if (ChangeXF(change) && !isDefault)
        Changed();
}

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
    const int stored = indent > 15 ? 15 : indent;
    SetXFField([&](TXLSXF& xf) { xf.Indent = static_cast<std::uint8_t>(stored); }, stored == 0);
    Spread([&](TCustomXLSItem& item) { item.SetIndent(indent); });
}

void TCustomXLSItem::SetLocked(bool locked)
{
    // Rows and columns keep this one to themselves.
    SetXFField([&](TXLSXF& xf) { xf.Locked = locked; }, locked);
}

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

void TCustomXLSItem::SetFontSize(int size)
{
    CheckRange(size, 1, 409);
    ChangeFont([&](TXLSFont& f) { f.Size = static_cast<std::uint16_t>(size); });
    Spread([&](TCustomXLSItem& item) { item.SetFontSize(size); });
}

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

TCell::TCell(TCells& owner, int row, int column)
    : TCustomXLSItem(owner)
    , FRow(static_cast<std::uint16_t>(row))
    , FColumn(static_cast<std::uint16_t>(column))
{
}

void TCell::SetValue(const TVariant& value)
{
    switch (value.VarType()) {
    case TVarType::Empty:
    case TVarType::Null:
    case TVarType::Error:
        throw EXLSError(3);
    case TVarType::String:
        if (Utf16Length(value.AsText()) > 65535)
            throw EXLSError(3);
        break;
    default:
        // A NaN or an infinity has no place in a NUMBER record.
        if (!std::isfinite(value.AsDouble()))
            throw EXLSError(3);
        break;
    }
    if (value.IsDate() && !FValue.IsDate() && FormatIndex() == 0)
        SetFormatIndex(DateFormatPosition);
    if (!(value == FValue))
        FValue = value;
    Changed();
}

void TCell::CopyState(const TCustomXLSItem& source)
{
    TCustomXLSItem::CopyState(source);
    const auto& cell = static_cast<const TCell&>(source);
    FValue = cell.FValue;
    FExtras = cell.FExtras;
}

void TCell::SetErrorValue(std::uint8_t code)
{
    FValue = TVariant::ErrorValue(code);
    Changed();
}

std::string TCell::GetFormula() const
{
    return GetTag(FExtras, "F");
}

void TCell::SetFormula(std::string_view text)
{
    if (GetTag(FExtras, "F") != text)
        FExtras = SetTag(FExtras, "F", text);
    Changed();
}

std::string TCell::GetHyperlink() const
{
    return GetTag(FExtras, "H");
}

void TCell::SetHyperlink(std::string_view address)
{
    if (GetTag(FExtras, "H") == address)
        return;
    FExtras = SetTag(FExtras, "H", address);
    SetFontColorIndex(HyperlinkColorIndex);
    SetFontUnderline(true);
    if (FValue.IsEmpty())
        SetValue(TVariant(address));
    Changed();
}

int TCell::GetHyperlinkKind() const
{
    const std::string kind = GetTag(FExtras, "L");
    return kind.empty() ? 0 : static_cast<unsigned char>(kind[0]);
}

void TCell::SetHyperlinkKind(int kind)
{
    CheckRange(kind, 0, 255);
    FExtras = SetTag(FExtras, "L", kind == 0 ? std::string() : std::string(1, static_cast<char>(kind)));
}

std::string TCell::GetRichText() const
{
    return GetTag(FExtras, "R");
}

void TCell::SetRichText(std::string_view runs)
{
    if (GetTag(FExtras, "R") != runs)
        FExtras = SetTag(FExtras, "R", runs);
    Changed();
}

// ---------------------------------------------------------------------------
// Rows and columns

TCustomRowCol::TCustomRowCol(TCustomXLSItems& owner, int number, double size, int sizePixels)
    : TCustomXLSItem(owner)
    , FSize(size)
    , FSizePixels(sizePixels)
    , FNumber(static_cast<std::uint16_t>(number))
{
}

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

void TCustomRowCol::CopyState(const TCustomXLSItem& source)
{
    TCustomXLSItem::CopyState(source);
    const auto& item = static_cast<const TCustomRowCol&>(source);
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
    if (!(points >= 0 && points <= 409.5))
        throw EXLSError(4);
    StoreSize(points, static_cast<int>(std::lround(PointsToPixels(points))));
}

void TRow::Spread(const std::function<void(TCustomXLSItem&)>& apply)
{
    Owner().Sheet().Cells().ForEachInRow(Number(), apply);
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

void TColumn::Spread(const std::function<void(TCustomXLSItem&)>& apply)
{
    Owner().Sheet().Cells().ForEachInColumn(Number(), apply);
}

// ---------------------------------------------------------------------------
// Collections

TCustomXLSItems::TCustomXLSItems(TSheet& sheet)
    : FSheet(&sheet)
{
}

TCustomXLSItems::~TCustomXLSItems() = default;

TFormatContext& TCustomXLSItems::FormatContext() const
{
    return FSheet->FormatContext();
}

void TCustomXLSItems::ItemChanged(TCustomXLSItem& item)
{
    if (FMerging || item.FRegistered)
        return;
    item.FRegistered = true;
    item.FIndexPosition = static_cast<int>(FIndex.size());
    FIndex.push_back(&item);
}

void TCustomXLSItems::Reserve(std::size_t count)
{
    FItems.reserve(count);
    FIndex.reserve(count);
}

TCustomXLSItem* TCustomXLSItems::Existing(std::uint32_t key) const
{
    const auto it = FItems.find(key);
    return it == FItems.end() ? nullptr : it->second.get();
}

TCustomXLSItem& TCustomXLSItems::Adopt(std::uint32_t key, std::unique_ptr<TCustomXLSItem> item)
{
    return *FItems.emplace(key, std::move(item)).first->second;
}

TCustomXLSItem& TCustomXLSItems::At(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return *FIndex[index];
}

void TCustomXLSItems::ForEachItem(const std::function<void(TCustomXLSItem&)>& visit) const
{
    for (const auto& [key, item] : FItems)
        visit(*item);
}

void TCustomXLSItems::CopyItems(const TCustomXLSItems& source,
    const std::function<std::unique_ptr<TCustomXLSItem>(std::uint32_t key)>& make)
{
    if (!FItems.empty())
        throw std::logic_error("Items are copied only into a collection that has none.");
    if (&source == this)
        return;
    std::unordered_map<const TCustomXLSItem*, TCustomXLSItem*> copies;
    copies.reserve(source.FItems.size());
    Reserve(source.FItems.size());
    for (const auto& [key, item] : source.FItems) {
        TCustomXLSItem& copy = Adopt(key, make(key));
        copy.CopyState(*item);
        copies.emplace(item.get(), &copy);
    }
    for (const TCustomXLSItem* item : source.FIndex)
        ItemChanged(*copies.at(item));
}

TCells::TCells(TSheet& sheet)
    : TCustomXLSItems(sheet)
{
}

void TCells::CopyFrom(const TCells& source)
{
    CopyItems(source, [this](std::uint32_t key) {
        return std::unique_ptr<TCustomXLSItem>(
            new TCell(*this, static_cast<int>(key & 0xFFFF), static_cast<int>(key >> 16)));
    });
}

TCell& TCells::GetItem(int row, int column)
{
    CheckCellAddress(row, column);
    const std::uint32_t key = CellKey(row, column);
    if (TCustomXLSItem* item = Existing(key))
        return static_cast<TCell&>(*item);
    auto& cell = static_cast<TCell&>(Adopt(key, std::unique_ptr<TCell>(new TCell(*this, row, column))));
    if (FormatContext().LoadState != 1)
        InheritFormat(cell);
    return cell;
}

TCell* TCells::Find(int row, int column) const
{
    if (!IsValidRow(row) || !IsValidColumn(column))
        return nullptr;
    auto* cell = static_cast<TCell*>(Existing(CellKey(row, column)));
    return cell && cell->Registered() ? cell : nullptr;
}

void TCells::InheritFormat(TCell& cell)
{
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
    const auto pick = [](int rowValue, int columnValue, int defaultValue) {
        return rowValue != defaultValue ? rowValue : columnValue;
    };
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
    cell.SetFontSize(std::clamp(pick(rf.Size, cf.Size, 10), 1, 409));
}

void TCells::ForEachWhere(
    const std::function<bool(const TCell&)>& match, const std::function<void(TCustomXLSItem&)>& apply)
{
    // Collected first: applying a change never makes or removes items, but the
    // visit should not depend on that.
    std::vector<TCell*> cells;
    ForEachItem([&](TCustomXLSItem& item) {
        auto& cell = static_cast<TCell&>(item);
        if (match(cell))
            cells.push_back(&cell);
    });
    for (TCell* cell : cells) {
        if (cell->Registered()) {
            apply(*cell);
            continue;
        }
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
