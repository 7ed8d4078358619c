#pragma once
// Cells, rows and columns of a sheet. Each is an item of a keyed collection that
// makes it on demand; an item joins the sheet (is registered: counted, found,
// written) only when something about it changes, so that looking at a cell never
// grows the workbook. Every item names its cell format by an index into the
// workbook's XF table and changes it through 26 property setters.
//
// An item, once handed out, stays valid as long as its sheet: the collection keeps
// every item it made, registered or not.

#include "xls/XLSError.h"
#include "xls/XLSFormats.h"
#include "xls/XLSPalette.h"
#include "xls/XLSValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xls {

class TCustomXLSItems;
class TCells;
class TSheet;
template<class TItem, int MaxNumber> class TNumberedItems;

// The sides of a border; BorderAll sets all four.
enum TBorderSide { BorderLeft = 0, BorderRight = 1, BorderTop = 2, BorderBottom = 3, BorderAll = 4 };

class TCustomRowCol;

// A cell is no polymorphic object (a sheet has as many cells as values, each
// kept small); rows and columns are, as TCustomRowCol.
class TCustomXLSItem {
public:
    TCustomXLSItem(const TCustomXLSItem&) = delete;
    TCustomXLSItem& operator=(const TCustomXLSItem&) = delete;

    bool Registered() const { return FRegistered; }
    // The collection that made the item.
    TCustomXLSItems& Owner() const;
    int XFIndex() const { return FXFIndex; }
    // Sets the index directly (the reader does); notifies when it changes. An
    // index outside the XF table raises EXLSError 4.
    void SetXFIndex(int index);

    // The property setters. A value outside what its file field holds raises
    // EXLSError 4; colour indices are those IsColorIndex takes (the palette
    // entries 1..58, the fixed colours, the automatic colour), sides 0..3 or
    // BorderAll. A colour given as RGB takes the index that shows it in the
    // workbook's own palette (TXLSPalette::NearestPaletteIndex).
    void SetFillColorIndex(int index);
    void SetPatternColorIndex(int index);
    void SetFillColor(TColor color);
    void SetPatternColor(TColor color);
    void SetFillPattern(int pattern);
    void SetHorizontalAlignment(int alignment);
    void SetVerticalAlignment(int alignment);
    void SetMergeCell(bool merge);
    void SetWrapText(bool wrap);
    void SetRotation(int rotation);
    // Values above 15 are stored as 15.
    void SetIndent(int indent);
    void SetLocked(bool locked);
    void SetBorderColorIndex(int side, int index);
    void SetBorderColor(int side, TColor color);
    void SetBorderStyle(int side, int style);
    // A position in the workbook's number-format list.
    void SetFormatIndex(int position);
    void SetFontBold(bool bold);
    void SetFontItalic(bool italic);
    void SetFontUnderline(bool underline);
    void SetFontStrikeOut(bool strikeOut);
    void SetFontUnderlineKind(int kind);
    // 0 none, 1 superscript, 2 subscript.
    void SetFontScript(int script);
    void SetFontName(std::string_view name);
    void SetFontColorIndex(int index);
    void SetFontColor(TColor color);
    // Points, 1..409.
    void SetFontSize(int size);
    // Twips, 20..8180 (1..409 points): a height of a file's font, which need
    // not be a whole number of points.
    void SetFontHeight(int twips);

    int FillColorIndex() const { return XF().FillColor; }
    int PatternColorIndex() const { return XF().PatternColor; }
    int FillPattern() const { return XF().FillPattern; }
    int HorizontalAlignment() const { return XF().HorizontalAlignment; }
    int VerticalAlignment() const { return XF().VerticalAlignment; }
    bool MergeCell() const { return XF().MergeCell; }
    bool WrapText() const { return XF().WrapText; }
    int Rotation() const { return XF().Rotation; }
    int Indent() const { return XF().Indent; }
    bool Locked() const { return XF().Locked; }
    // 58 and 0 for a side other than 0..3.
    int BorderColorIndex(int side) const;
    int BorderStyle(int side) const;
    int FormatIndex() const { return XF().FormatIndex; }
    bool FontBold() const { return Font().Bold; }
    bool FontItalic() const { return Font().Italic; }
    bool FontUnderline() const { return Font().Underline; }
    bool FontStrikeOut() const { return Font().StrikeOut; }
    int FontUnderlineKind() const { return Font().UnderlineKind; }
    int FontScript() const { return Font().Script; }
    std::string FontName() const { return Font().Name; }
    int FontColorIndex() const { return Font().ColorIndex; }
    // Points, rounded.
    int FontSize() const { return Font().Points(); }
    int FontHeight() const { return Font().Height; }

    // The item's current cell format and font.
    TXLSXF XF() const;
    TXLSFont Font() const;

protected:
    TCustomXLSItem(TCustomXLSItems& owner, bool isCell);
    ~TCustomXLSItem() = default;
    TFormatContext& FormatContext() const;
    // Tells the owner that the item changed: it joins the sheet.
    void Changed();
    // Takes over the state of an item of the same kind (a copy of a sheet): its
    // format and what the kind adds; not its place, nor whether it joined.
    void CopyState(const TCustomXLSItem& source) { FXFIndex = source.FXFIndex; }
    // Sets the format without telling the owner.
    void StoreXFIndex(int index) { FXFIndex = index; }

private:
    friend class TCustomXLSItems;
    friend class TCells;
    friend class TCell;

    // A row or column hands a property it was given on to its cells; a cell
    // has nothing to hand on.
    void Spread(const std::function<void(TCustomXLSItem&)>& apply);

    // Interns the changed copy of the XF; false when nothing changed.
    bool ChangeXF(const std::function<void(TXLSXF&)>& change);
    // Interns the changed copy of the font and names it in the XF; notifies.
    void ChangeFont(const std::function<void(TXLSFont&)>& change);
    // Sets one XF field: notifies unless the new value is the field's default.
    void SetXFField(const std::function<void(TXLSXF&)>& change, bool isDefault);

    int FXFIndex;
    int FIndexPosition = -1;
    bool FRegistered : 1 = false;
    bool FIsCell : 1;
    // A cell's: whether its collection holds extras for it (most cells have
    // none). Here, beside the other flags, to keep a cell small.
    bool FHasExtras : 1 = false;
};

class TCell : public TCustomXLSItem {
public:
    int Row() const { return FRow; }
    int Column() const { return FColumn; }

    const TVariant& GetValue() const { return FValue; }
    // Accepts numbers, dates, Booleans and texts of at most 65535 UTF-16 units;
    // anything else (empty, null, an error value, a number that is not finite)
    // raises EXLSError 3 and keeps the old value. A date put into a cell of the
    // "General" format switches it to "mm/dd/yy".
    void SetValue(TVariant value);
    // An error value (the BIFF8 error code: 0x07 #DIV/0!, 0x2A #N/A, ...), as a
    // file holds it; SetValue refuses error values from callers.
    void SetErrorValue(std::uint8_t code);

    // The formula text, without "=".
    std::string GetFormula() const;
    void SetFormula(std::string_view text);
    std::string GetHyperlink() const;
    // Stores the address, colours the font blue and underlines it, and takes the
    // address as the value when the cell has none and addressAsValue is set (a
    // link read from a file leaves the cell's value as the file has it).
    void SetHyperlink(std::string_view address, bool addressAsValue = true);
    // 0 when none (automatic); 1 URL, 2 file, 3 network path, 4 place in the
    // workbook.
    int GetHyperlinkKind() const;
    void SetHyperlinkKind(int kind);
    // The hyperlink's display text and its tooltip, as a file gives them
    // (empty when none).
    std::string GetHyperlinkText() const;
    void SetHyperlinkText(std::string_view text);
    std::string GetHyperlinkTooltip() const;
    void SetHyperlinkTooltip(std::string_view tooltip);
    // The place inside the target that a URL, file or network link goes to
    // (a mark on a page, a cell of another workbook), and the window the link
    // opens in, as a file gives them (empty when none).
    std::string GetHyperlinkLocation() const;
    void SetHyperlinkLocation(std::string_view location);
    std::string GetHyperlinkFrame() const;
    void SetHyperlinkFrame(std::string_view frame);
    // The hyperlink's flags as a file gives them, which a save writes back
    // where they tell no layout (whether the link is absolute or relative,
    // who gave its display name); empty for a link made here, and again once
    // its address is changed.
    std::optional<std::uint32_t> GetHyperlinkFlags() const;
    void SetHyperlinkFlags(std::uint32_t flags);
    // Rich-text runs in their text form.
    std::string GetRichText() const;
    void SetRichText(std::string_view runs);

    // The tagged extras: "F" formula, "H" hyperlink address, "L" hyperlink kind,
    // "D" its display text, "T" its tooltip, "M" its location, "W" its target
    // frame, "A" its flags as read, "R" rich-text runs.
    const std::string& Extras() const;

private:
    friend class TCells;
    friend class TCustomXLSItem;
    // Takes over the value, extras and format of a cell of a sheet being copied.
    void CopyState(const TCell& source);
    TCell(TCells& owner, int row, int column, int blockIndex);
    TCells& Cells() const;
    void StoreExtras(std::string extras);

    // A sheet has as many cells as it has values: a cell is kept to 32 bytes.
    // The small fields come first, in the padding at the end of the base part.
    std::uint16_t FRow;
    std::uint16_t FColumn;
    // The cell's place in its block of the collection, which starts with the
    // collection's address: no owner pointer in every cell.
    std::uint16_t FBlockIndex;
    TVariant FValue;
    static const std::string FNoExtras;
};

// What rows and columns share: size, outline level, hidden state.
class TCustomRowCol : public TCustomXLSItem {
public:
    virtual ~TCustomRowCol() = default;
    int Number() const { return FNumber; }
    int OutlineLevel() const { return FOutlineLevel; }
    // A row's height in points, a column's width in characters.
    double Size() const { return FSize; }
    int SizePixels() const { return FSizePixels; }
    // 0 when hidden.
    int GetSizePixels() const { return FHidden ? 0 : FSizePixels; }
    bool Hidden() const { return FHidden; }
    // Set whenever a size, the hidden state or the outline level is set.
    bool Custom() const { return FCustom; }
    bool SizeSet() const { return FSizeSet; }

    // true hides the item; false leaves it as it is.
    void SetHidden(bool hidden);
    void ClearSizeSet() { FSizeSet = false; }
    // Raises the outline level by one, up to 7.
    void Indent();

protected:
    TCustomRowCol(TCustomXLSItems& owner, int number, double size, int sizePixels);
    void StoreSize(double size, int sizePixels);
    // A property given to a row or column goes on to its cells.
    virtual void SpreadToCells(const std::function<void(TCustomXLSItem&)>& apply) = 0;
    // Takes over the state of an item of the same kind (a copy of a sheet).
    virtual void CopyState(const TCustomRowCol& source);

private:
    friend class TCustomXLSItem;
    friend class TCustomXLSItems;

    TCustomXLSItems* FOwner;
    double FSize;
    int FSizePixels;
    std::uint16_t FNumber;
    std::uint8_t FOutlineLevel = 0;
    bool FHidden = false;
    bool FCustom = false;
    bool FSizeSet = false;
};

class TRow : public TCustomRowCol {
public:
    // Points, 0..409.5; outside raises EXLSError 4.
    void SetHeight(double points);

    // Whether the row has a format of its own, which the cells of the row
    // that a file holds no record for show in place of their column's (the
    // ROW record's "formatted" flag): as a file gives it, and whenever the
    // row's format is not the default one.
    bool HasOwnFormat() const;
    // The ROW record's flag and XF field (12 bits) as a file gives them. With
    // the flag the row takes that format and joins the sheet; without it, it
    // has the default format, and the field is kept for a save to write back
    // (a row read with its format keeps it).
    void SetFormatAsRead(bool formatted, int xfField);
    // The XF field of a row read without a format of its own.
    std::optional<std::uint16_t> XFFieldAsRead() const { return FXFFieldAsRead; }

protected:
    void SpreadToCells(const std::function<void(TCustomXLSItem&)>& apply) override;
    void CopyState(const TCustomRowCol& source) override;

private:
    friend class TNumberedItems<TRow, 65535>;
    TRow(TCustomXLSItems& owner, int number);

    bool FFormattedAsRead = false;
    std::optional<std::uint16_t> FXFFieldAsRead;
};

class TColumn : public TCustomRowCol {
public:
    // Characters, 0..255; outside raises EXLSError 4.
    void SetWidth(double characters);

protected:
    void SpreadToCells(const std::function<void(TCustomXLSItem&)>& apply) override;

private:
    friend class TNumberedItems<TColumn, 255>;
    TColumn(TCustomXLSItems& owner, int number);
};

// Keys to positions (1 and up) in an open-addressed table: no allocation per
// key, one probe in the common case.
class TKeyIndex {
public:
    // 0 when the key has no position.
    std::uint32_t Find(std::uint32_t key) const;
    // Gives a key that has none its position.
    void Add(std::uint32_t key, std::uint32_t position);
    // Room for that many keys without growing.
    void Reserve(std::size_t count);
    // Every key with its position, in no particular order.
    void ForEach(const std::function<void(std::uint32_t key, std::uint32_t position)>& visit) const;

private:
    struct TSlot {
        std::uint32_t Key;
        std::uint32_t Position; // 0: free
    };
    // The key's slot, or the free slot where it goes.
    std::size_t SlotOf(std::uint32_t key) const;

    std::vector<TSlot> FSlots;
    std::size_t FUsed = 0;
};

class TCustomXLSItems {
public:
    TCustomXLSItems(const TCustomXLSItems&) = delete;
    TCustomXLSItems& operator=(const TCustomXLSItems&) = delete;
    virtual ~TCustomXLSItems();

    TSheet& Sheet() const { return *FSheet; }
    TFormatContext& FormatContext() const { return *FFormatContext; }

    // The registered items, in the order they joined.
    int Count() const { return static_cast<int>(FCount); }
    // True while no item was made, registered or not.
    virtual bool IsEmpty() const { return FOwned.empty(); }
    // The item's position among the registered ones, -1 when not registered.
    int IndexOf(const TCustomXLSItem& item) const { return item.FIndexPosition; }

    // Room for that many items without rehashing (a reader knows the count).
    void Reserve(std::size_t count);

    // Registers the item unless Merging is set.
    void ItemChanged(TCustomXLSItem& item);
    // While set, a change registers no item.
    bool Merging() const { return FMerging; }
    void SetMerging(bool merging) { FMerging = merging; }

protected:
    explicit TCustomXLSItems(TSheet& sheet);
    // The item made for the key, registered or not; nullptr when none was made.
    TCustomXLSItem* Existing(std::uint32_t key) const;
    TCustomRowCol& Adopt(std::uint32_t key, std::unique_ptr<TCustomRowCol> item);
    // Outside 0..Count-1 raises "List index (i) out of bounds".
    TCustomXLSItem& At(int index) const;
    // Makes, for every item the source made (registered or not: an item that
    // has not joined may still carry a format that new cells inherit), an item
    // under the same key with the same state, and registers the copies in the
    // order the source registered its items. Both collections belong to sheets
    // of one workbook (the formats are indices into its tables); this one has
    // made nothing yet, else std::logic_error.
    void CopyItems(const TCustomXLSItems& source,
        const std::function<std::unique_ptr<TCustomRowCol>(std::uint32_t key)>& make);
    // Room in the list of registered items.
    void ReserveIndex(std::size_t count) { FIndex.reserve(count); }
    // Cells: as long as every item joins as the last one made (as in a sheet
    // being read), the registered items are the items made, in that order, and
    // their list is not kept (a pointer a cell): MadeItem answers them.
    void SetListedByMaking() { FListedByMaking = true; }
    // The item made index-th, and whether the item is the one made last of
    // that many.
    virtual TCustomXLSItem& MadeItem(std::size_t index) const;
    virtual bool IsLastMade(const TCustomXLSItem& item, std::size_t made) const;

private:
    TSheet* FSheet;
    // The workbook's, which stays where it is as long as the workbook.
    TFormatContext* FFormatContext;
    TKeyIndex FKeys;
    // The rows or columns made (a collection of cells keeps its own).
    std::vector<std::unique_ptr<TCustomRowCol>> FOwned;
    std::vector<TCustomXLSItem*> FIndex;
    std::size_t FCount = 0;
    bool FListedByMaking = false;
    bool FMerging = false;
};

inline TFormatContext& TCustomXLSItem::FormatContext() const
{
    return Owner().FormatContext();
}

class TCells : public TCustomXLSItems {
public:
    explicit TCells(TSheet& sheet);
    ~TCells() override;

    // The cell, made when there is none. A row outside 0..65535 or a column
    // outside 0..255 raises EXLSError 5. A new cell takes the format of its row
    // and column (unless a file is being read).
    TCell& GetItem(int row, int column);
    // The registered cell, or nullptr; makes nothing.
    TCell* Find(int row, int column) const;
    TCell& ItemAt(int index) const { return static_cast<TCell&>(At(index)); }
    // Makes this collection, which has made nothing yet, a copy of the source's
    // cells: values, formulas, hyperlinks, rich text and formats.
    void CopyFrom(const TCells& source);
    bool IsEmpty() const override { return FCellsMade == 0; }

    // Applies a change to every cell of a row (column): registered cells as
    // usual, cells not yet registered without registering them.
    void ForEachInRow(int row, const std::function<void(TCustomXLSItem&)>& apply);
    void ForEachInColumn(int column, const std::function<void(TCustomXLSItem&)>& apply);

    // Room for that many cells in the list of registered ones.
    void Reserve(std::size_t count) { ReserveIndex(count); }
    // Room for the cells of that many rows without growing the row table.
    void ReserveRows(std::size_t rows);

private:
    // The cells made in a row, by column (each cell knows its column): while
    // they were made one right after the other, left to right (as a file is
    // read), their run among the cells made; else a list of their own.
    struct TRowCells {
        std::uint32_t First = 0;
        std::uint32_t Count = 0;
        std::unique_ptr<std::vector<TCell*>> List;

        std::size_t Size() const { return List ? List->size() : Count; }
    };
    TCell& RowCell(const TRowCells& cells, std::size_t index) const
    {
        return cells.List ? *(*cells.List)[index] : MadeCell(cells.First + index);
    }
    // Where the column's cell is or goes among the row's cells.
    std::size_t ColumnPosition(const TRowCells& cells, int column) const;

    // The cell, made (without a format of its row and column) when there is
    // none; made tells which.
    TCell& Locate(int row, int column, bool& made);
    // The row's cells; nullptr when none was made in it and make is false.
    TRowCells* RowCells(int row, bool make);
    // A new cell, in the last block. Cells live in blocks of growing size and
    // never move: one allocation for many cells.
    TCell& MakeCell(int row, int column);
    friend class TCell;
    // The extras of the cells that have some.
    std::unordered_map<const TCell*, std::string> FExtras;
    // Every cell made, registered or not, in the order they were made.
    void ForEachCell(const std::function<void(TCell&)>& visit) const;
    TCustomXLSItem& MadeItem(std::size_t index) const override;
    TCell& MadeCell(std::size_t index) const;
    bool IsLastMade(const TCustomXLSItem& item, std::size_t made) const override;
    void InheritFormat(TCell& cell);
    void ForEachWhere(
        const std::function<bool(const TCell&)>& match, const std::function<void(TCustomXLSItem&)>& apply);

    TKeyIndex FRowKeys;
    std::vector<TRowCells> FRows;
    // The row GetItem used last, and its position in FRows.
    int FLastRow = -1;
    std::size_t FLastRowPosition = 0;
    // The cells of each block (after the collection's address at its start).
    std::vector<TCell*> FBlocks;
    std::size_t FLastBlockSize = 0;
    std::size_t FLastBlockUsed = 0;
    std::size_t FCellsMade = 0;
};

// Rows and columns: items keyed by their number, 0..MaxNumber.
template<class TItem, int MaxNumber> class TNumberedItems : public TCustomXLSItems {
public:
    // A number outside 0..MaxNumber raises EXLSError 5.
    TItem& GetItem(int number)
    {
        if (number < 0 || number > MaxNumber)
            throw EXLSError(5);
        if (TItem* item = Peek(number))
            return *item;
        return static_cast<TItem&>(
            Adopt(static_cast<std::uint32_t>(number), std::unique_ptr<TItem>(new TItem(*this, number))));
    }
    // The registered item, or nullptr.
    TItem* Find(int number) const
    {
        TItem* item = Peek(number);
        return item && item->Registered() ? item : nullptr;
    }
    // The item as made so far, registered or not; nullptr when none was made.
    TItem* Peek(int number) const
    {
        if (number < 0 || number > MaxNumber)
            return nullptr;
        return static_cast<TItem*>(Existing(static_cast<std::uint32_t>(number)));
    }
    bool Exists(int number) const { return Find(number) != nullptr; }
    TItem& ItemAt(int index) const { return static_cast<TItem&>(At(index)); }
    // Makes this collection, which has made nothing yet, a copy of the source's
    // items: sizes, outline levels, hidden states and formats.
    void CopyFrom(const TNumberedItems& source)
    {
        CopyItems(source, [this](std::uint32_t number) {
            return std::unique_ptr<TCustomRowCol>(new TItem(*this, static_cast<int>(number)));
        });
    }

protected:
    explicit TNumberedItems(TSheet& sheet)
        : TCustomXLSItems(sheet)
    {
    }
};

class TRows : public TNumberedItems<TRow, 65535> {
public:
    explicit TRows(TSheet& sheet)
        : TNumberedItems(sheet)
    {
    }
};

class TColumns : public TNumberedItems<TColumn, 255> {
public:
    explicit TColumns(TSheet& sheet)
        : TNumberedItems(sheet)
    {
    }
};

} // namespace xls
