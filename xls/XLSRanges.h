#pragma once
// Ranges of a sheet (merged areas and named areas), the page-break list, and the
// A1 cell references that ranges, names and formulas share.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

class TSheet;

// Flags of a rectangle: which corners' parts are absolute ("$").
enum TRefFlags : std::uint8_t {
    FirstColumnAbsolute = 1,
    FirstRowAbsolute = 2,
    LastColumnAbsolute = 4,
    LastRowAbsolute = 8,
};

struct TRangeRect {
    std::uint16_t FirstRow = 0;
    std::uint16_t LastRow = 0;
    std::uint8_t FirstColumn = 0;
    std::uint8_t LastColumn = 0;
    std::uint8_t Flags = 0;
    bool operator==(const TRangeRect&) const = default;
};

// A list of rectangles.
class TRangeRects {
public:
    // Rows outside 0..65535 or columns outside 0..255 raise EXLSError 5.
    void Add(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void AddRect(const TRangeRect& rect) { FRects.push_back(rect); }
    void AddAll(const TRangeRects& other);
    const TRangeRect& Get(int index) const;
    int Count() const { return static_cast<int>(FRects.size()); }
    bool IsEmpty() const { return FRects.empty(); }
    void Clear() { FRects.clear(); }

private:
    std::vector<TRangeRect> FRects;
};

class TRange : public TRangeRects {
public:
    explicit TRange(TSheet& sheet);

    TSheet& Sheet() const { return *FSheet; }
    const std::string& Name() const { return FName; }
    // A name with a blank raises EXLSError 11 with the name.
    void SetName(std::string_view name);
    bool Merged() const { return FMerged; }
    // Marks the range merged and sets the merge flag of every cell of its
    // rectangles, which makes and registers them.
    void Merge();
    // Marks the range merged and leaves its cells alone: a file being read
    // already gave each cell its merge flag, and a hostile range may span the
    // whole sheet.
    void MarkMerged() { FMerged = true; }
    // Takes the other range's rectangles, name, scope and merged mark, keeping
    // its own sheet; the cells are left alone.
    void Assign(const TRange& source);

    // The name is the sheet's own (a sheet-local name, which may share its text
    // with a global name or another sheet's); false: the name is global.
    bool SheetLocal = false;

private:
    TSheet* FSheet;
    std::string FName;
    bool FMerged = false;
};

// The ranges of a sheet in the order they were made.
class TRanges {
public:
    explicit TRanges(TSheet& sheet);
    TRange& Add();
    TRange& Get(int index) const;
    int Count() const { return static_cast<int>(FRanges.size()); }

private:
    TSheet* FSheet;
    std::vector<std::unique_ptr<TRange>> FRanges;
};

// The sheet's page breaks, as the 32-bit cell coordinates the writer lays out.
class TCellCoords {
public:
    void Add(std::uint32_t value) { FValues.push_back(value); }
    int Count() const { return static_cast<int>(FValues.size()); }
    std::uint32_t Get(int index) const;

private:
    std::vector<std::uint32_t> FValues;
};

// "A" is 0, "Z" 25, "AA" 26, "IV" 255. Any letter case. False for an empty text,
// a character other than a letter, or a column beyond IV.
bool ColumnLettersToIndex(std::string_view text, int& index);
// 25 gives "Z", 26 "AA", 701 "ZZ".
std::string ColumnIndexToLetters(int index);
// A1, $B$3: row and column from 0; the flags take FirstColumnAbsolute and
// FirstRowAbsolute. False for anything else, and for a reference outside the
// sheet (row 0, a row above 65536, a column beyond IV).
bool ParseCellRef(std::string_view text, int& row, int& column, std::uint8_t& flags);
// A1:B2, or one cell as both corners. The corners are not put in order.
bool ParseRangeRef(std::string_view text, TRangeRect& rect);

} // namespace xls
