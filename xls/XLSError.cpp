/*
 * Turns numeric error codes into exceptions carrying a message. The constructors and the Create
 * functions draw on one message table, apart from CreateText, which takes its message from the
 * caller. The Create functions return the exception, leaving the throw to the caller, whereas
 * CheckCellAddress throws by itself.
 */
#include "xls/XLSError.h"

#include <array>

namespace xls {

namespace {

// Ordered by error code, starting at 1, so inserting a message in the middle would renumber those
// after it.
constexpr std::array<std::string_view, 16> Messages = {
    "Buffer size is too small.",
    "Stream not found: %s. File format is not Excel 97 or higher.",
    "Invalid cell value or type.",
    "Invalid cell property value.",
    "Invalid row or column number.",
    "Invalid or duplicated sheet name.",
    "Sheet name must have a length 1..255.",
    "Invalid formula.",
    "Invalid function in formula: %s.",
    "String constants in formula must have a length 0..255.",
    "Invalid range name: %s.",
    "There are no sheets in the workbook.",
    "Formula not recognized.",
    "Invalid data. Error in link table.",
    "Invalid data. Error in drawing stream.",
    "Invalid data. Error in hyperlink.",
};

} // namespace

std::string_view EXLSError::MessageOf(int code)
{
    // An unknown code gives an empty message rather than a second error.
    if (code < 1 || code > static_cast<int>(Messages.size()))
        return {};
    return Messages[code - 1];
}

EXLSError::EXLSError(int code)
    : EXLSError(code, std::string(MessageOf(code)))
{
}

EXLSError::EXLSError(int code, const std::string& message)
    : std::runtime_error(message)
    , FErrorCode(code)
{
}

EXLSError EXLSError::CreateFmt(int code, std::string_view arg)
{
    std::string message(MessageOf(code));
    const auto at = message.find("%s");
    // Code 11 with "Foo" gives "Invalid range name: Foo."; a message without a placeholder drops
    // the argument.
    if (at != std::string::npos)
        message.replace(at, 2, arg);
    return EXLSError(code, message);
}

EXLSError EXLSError::CreateExtra(int code, std::string_view text)
{
    std::string message(MessageOf(code));
    message += ' ';
    message += text;
    return EXLSError(code, message);
}

EXLSError EXLSError::CreateText(int code, std::string_view message)
{
    return EXLSError(code, std::string(message));
}

void CheckCellAddress(long long row, long long column)
{
    if (!IsValidRow(row) || !IsValidColumn(column))
        throw EXLSError(5);
}

} // namespace xls
