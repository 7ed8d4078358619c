#pragma once
// EXLSError, the exception of the workbook library: a code 1..16 and its fixed
// English message. Also the range checks of row and column numbers.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace xls {

class EXLSError : public std::runtime_error {
public:
    // The message is the table entry of the code.
    explicit EXLSError(int code);
    // The entry with its "%s" filled (codes 2, 9 and 11).
    static EXLSError CreateFmt(int code, std::string_view arg);
    // The entry, one blank, then the text.
    static EXLSError CreateExtra(int code, std::string_view text);
    // A message of the code's kind in place of the entry, where the entry
    // would say what is not so.
    static EXLSError CreateText(int code, std::string_view message);

    int ErrorCode() const { return FErrorCode; }

    // The table entry of a code, "%s" unfilled; empty outside 1..16.
    static std::string_view MessageOf(int code);

private:
    EXLSError(int code, const std::string& message);
    int FErrorCode;
};

// The BIFF8 limits: 65,536 rows (0..65535) and 256 columns (0..255).
inline bool IsValidRow(long long row)
{
    return row >= 0 && row <= 65535;
}
inline bool IsValidColumn(long long column)
{
    return column >= 0 && column <= 255;
}

// EXLSError 5 unless the row and column are inside the sheet.
void CheckCellAddress(long long row, long long column);

} // namespace xls
