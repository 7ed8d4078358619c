/*
 * Keeps a sheet's rectangles, ranges and page breaks in lists, and turns A1 references into
 * zero-based rows and columns and back. ParseRangeRef splits its text at the colon and hands each
 * corner to ParseCellRef, which leaves the column letters to ColumnLettersToIndex. The parsers
 * report bad text by returning false and write their outputs only on success, while the lists
 * throw on a bad index or address.
 */
#include "xls/XLSRanges.h"

#include "xls/XLSContainers.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"

namespace xls {

namespace {

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void TRangeRects::Add(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    // Both corners are checked before the casts below, which would otherwise wrap row 65536 to 0.
    CheckCellAddress(firstRow, firstColumn);
    CheckCellAddress(lastRow, lastColumn);
    FRects.push_back({ static_cast<std::uint16_t>(firstRow), static_cast<std::uint16_t>(lastRow),
        static_cast<std::uint8_t>(firstColumn), static_cast<std::uint8_t>(lastColumn), 0 });
}

void TRangeRects::AddAll(const TRangeRects& other)
{
    // A copy first: other may be this list.
    const std::vector<TRangeRect> rects = other.FRects;
    FRects.insert(FRects.end(), rects.begin(), rects.end());
}

const TRangeRect& TRangeRects::Get(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return FRects[index];
}

TRange::TRange(TSheet& sheet)
    : FSheet(&sheet)
{
}

void TRange::SetName(std::string_view name)
{
    if (name.find(' ') != std::string_view::npos)
        throw EXLSError::CreateFmt(11, name);
    FName = name;
}

// The counters are int because a 16-bit row could never pass a LastRow of 65535. A rectangle with
// its corners reversed touches no cell.
void TRange::Merge()
{
    FMerged = true;
    TCells& cells = FSheet->Cells();
    for (int i = 0; i < Count(); ++i) {
        const TRangeRect& rect = Get(i);
        for (int row = rect.FirstRow; row <= rect.LastRow; ++row)
            for (int column = rect.FirstColumn; column <= rect.LastColumn; ++column)
                cells.GetItem(row, column).SetMergeCell(true);
    }
}

void TRange::Assign(const TRange& source)
{
    // The qualified call copies the rectangles alone, so FSheet still points to this range's own
    // sheet.
    TRangeRects::operator=(source);
    FName = source.FName;
    FMerged = source.FMerged;
    SheetLocal = source.SheetLocal;
}

TRanges::TRanges(TSheet& sheet)
    : FSheet(&sheet)
{
}

TRange& TRanges::Add()
{
    // Each range has its own allocation, so references handed out earlier stay valid when the
    // vector grows.
    FRanges.push_back(std::make_unique<TRange>(*FSheet));
    return *FRanges.back();
}

TRange& TRanges::Get(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return *FRanges[index];
}

std::uint32_t TCellCoords::Get(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return FValues[index];
}

bool ColumnLettersToIndex(std::string_view text, int& index)
{
    if (text.empty())
        return false;
    int value = 0;
    for (char c : text) {
        if (!IsLetter(c))
            return false;
        // Clearing bit 0x20 folds lower case to upper. Letters are digits 1 to 26: "IV" gives 9 *
        // 26 + 22 = 256, index 255.
        value = value * 26 + ((c & ~0x20) - 'A' + 1);
        // Tested at every letter, so a long run of letters stops before value can overflow.
        if (value - 1 > 255)
            return false;
    }
    index = value - 1;
    return true;
}

std::string ColumnIndexToLetters(int index)
{
    std::string letters;
    for (long long n = static_cast<long long>(index) + 1; n > 0;) {
        long long r = n % 26;
        n /= 26;
        // There is no zero digit: a remainder of 0 becomes Z and borrows one from the rest. Index
        // 701 starts as 702, gives Z and leaves 26, which gives the second Z.
        if (r == 0) {
            r = 26;
            --n;
        }
        letters.insert(letters.begin(), static_cast<char>('A' + r - 1));
    }
    return letters;
}

bool ParseCellRef(std::string_view text, int& row, int& column, std::uint8_t& flags)
{
    std::uint8_t f = 0;
    if (text.starts_with('$')) {
        f |= FirstColumnAbsolute;
        text.remove_prefix(1);
    }
    std::size_t letters = 0;
    while (letters < text.size() && IsLetter(text[letters]))
        ++letters;
    std::string_view digits = text.substr(letters);
    if (digits.starts_with('$')) {
        f |= FirstRowAbsolute;
        digits.remove_prefix(1);
    }
    // Five digits hold 65536 and keep number below 100000; leading zeros count towards the five.
    if (digits.empty() || digits.size() > 5)
        return false;
    long number = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            return false;
        number = number * 10 + (c - '0');
    }
    int c = 0;
    if (number < 1 || number > 65536 || !ColumnLettersToIndex(text.substr(0, letters), c))
        return false;
    row = static_cast<int>(number - 1);
    column = c;
    flags = f;
    return true;
}

bool ParseRangeRef(std::string_view text, TRangeRect& rect)
{
    const auto colon = text.find(':');
    const std::string_view first = text.substr(0, colon);
    const std::string_view last = colon == std::string_view::npos ? first : text.substr(colon + 1);
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
    std::uint8_t firstFlags = 0, lastFlags = 0;
    if (!ParseCellRef(first, firstRow, firstColumn, firstFlags)
        || !ParseCellRef(last, lastRow, lastColumn, lastFlags))
        return false;
    // The last corner's flags move up two bits to become LastColumnAbsolute and LastRowAbsolute:
    // "A1:$B$2" gives 3 * 4 + 0 = 12, and a lone "$A$1" gives 15.
    rect = { static_cast<std::uint16_t>(firstRow), static_cast<std::uint16_t>(lastRow),
        static_cast<std::uint8_t>(firstColumn), static_cast<std::uint8_t>(lastColumn),
        static_cast<std::uint8_t>(lastFlags * 4 + firstFlags) };
    return true;
}

} // namespace xls
