/*
 * Holds the constant tables that tie formula text to BIFF8 codes, for functions, operators and
 * error constants, and searches them in both directions. Each lookup is a linear scan that returns
 * the first match, and a miss gives a value no row holds: -1, 0 or empty text. Nothing is changed
 * after initialization, so the lookups may be called in any order.
 */
#include "xls/XLSFunctions.h"

#include "xls/XLSStrings.h"

#include <string>

namespace xls {

// A row's position is itself a result, since both function lookups return it rather than the BIFF
// index: "SUM" gives row 6, whose index is 4. Names must be in upper case here to be found.
const std::array<TXLSFunctionRec, XLSFunctionCount> XLSFunctions = { {
    { "IF", 1, 3 },
    { "ISERROR", 3, 1 },
    { "AND", 36, -1 },
    { "OR", 37, -1 },
    { "NOT", 38, 1 },
    { "COUNT", 0, -1 },
    { "SUM", 4, -1 },
    { "AVERAGE", 5, -1 },
    { "MIN", 6, -1 },
    { "MAX", 7, -1 },
    { "ROW", 8, -1 },
    { "COLUMN", 9, -1 },
    { "NPV", 11, -1 },
    { "STDEV", 12, -1 },
    { "PRODUCT", 183, -1 },
    { "SUMPRODUCT", 228, -1 },
    { "FREQUENCY", 252, 2 },
    { "SUMSQ", 321, -1 },
    { "SUMX2MY2", 304, -1 },
    { "SUMX2PY2", 305, -1 },
    { "SUMXMY2", 303, -1 },
    { "SUMIF", 345, -1 },
    { "SIN", 15, 1 },
    { "COS", 16, 1 },
    { "TAN", 17, 1 },
    { "ATAN", 18, 1 },
    { "SQRT", 20, 1 },
    { "EXP", 21, 1 },
    { "LN", 22, 1 },
    { "LOG10", 23, 1 },
    { "ABS", 24, 1 },
    { "INT", 25, 1 },
    { "SIGN", 26, 1 },
    { "ROUND", 27, 2 },
    { "LOOKUP", 28, -1 },
    { "INDEX", 29, -1 },
    { "REPT", 30, 2 },
    { "MID", 31, 3 },
    { "LEN", 32, 1 },
    { "VALUE", 33, 1 },
    { "MOD", 39, 2 },
    { "DSUM", 41, 3 },
    { "VAR", 46, -1 },
    { "DATE", 65, 3 },
    { "TIME", 66, 3 },
    { "DAY", 67, 1 },
    { "MONTH", 68, 1 },
    { "YEAR", 69, 1 },
    { "WEEKDAY", 70, 1 },
    { "HOUR", 71, 1 },
    { "MINUTE", 72, 1 },
    { "SECOND", 73, 1 },
    { "NOW", 74, 0 },
    { "HLOOKUP", 101, 4 },
    { "VLOOKUP", 102, 4 },
    { "LOWER", 112, 1 },
    { "UPPER", 113, 1 },
    { "PROPER", 114, 1 },
    { "LEFT", 115, 2 },
    { "RIGHT", 116, 2 },
    { "TRIM", 118, 1 },
    { "REPLACE", 119, 4 },
    { "SUBSTITUTE", 120, 4 },
    { "ISERR", 126, 1 },
    { "ISTEXT", 127, 1 },
    { "ISNUMBER", 128, 1 },
    { "ISBLANK", 129, 1 },
    { "COUNTA", 169, -1 },
    { "TRUNC", 197, 1 },
    { "ROUNDUP", 212, 2 },
    { "ROUNDDOWN", 213, 2 },
    { "TODAY", 221, 0 },
    { "FLOOR", 285, 2 },
    { "CEILING", 288, 2 },
    { "CONCATENATE", 336, -1 },
    { "SUBTOTAL", 344, 2 },
    { "COUNTBLANK", 347, 1 },
    { "<UDF>", 255, -1 },
} };

// The twelve binary operators below plus the two parentheses, which have no row there and so get
// precedence 0 and code 0.
const std::array<std::string_view, 14> XLSOperators
    = { "(", ")", "+", "-", "*", "/", "<", "<=", "=", ">=", ">", "<>", "&", ":" };

const std::array<TXLSErrorConstant, 7> XLSErrorConstants = { {
    { "#NULL!", 0x00 },
    { "#DIV/0!", 0x07 },
    { "#VALUE!", 0x0F },
    { "#REF!", 0x17 },
    { "#NAME?", 0x1D },
    { "#NUM!", 0x24 },
    { "#N/A", 0x2A },
} };

namespace {

struct TBinaryOperator {
    std::string_view Text;
    std::uint8_t Code;
    int Precedence;
};

// A higher precedence binds tighter: in 1+2*3 the 45 of "*" beats the 40 of "+", so the product is
// formed first. "+" and "-" stand here in their binary form only.
constexpr std::array<TBinaryOperator, 12> BinaryOperators = { {
    { "+", 0x03, 40 },
    { "-", 0x04, 40 },
    { "*", 0x05, 45 },
    { "/", 0x06, 45 },
    { "&", 0x08, 38 },
    { "<", 0x09, 35 },
    { "<=", 0x0A, 35 },
    { "=", 0x0B, 35 },
    { ">=", 0x0C, 35 },
    { ">", 0x0D, 35 },
    { "<>", 0x0E, 35 },
    { ":", 0x11, 60 },
} };

} // namespace

int FindFunctionByName(std::string_view name)
{
    const std::string upper = UpperCase8(name);
    // Stops before the user-defined row, so the text "<UDF>" never matches as a function name.
    for (int row = 0; row < UdfFunctionRow; ++row)
        if (XLSFunctions[row].Name == upper)
            return row;
    return -1;
}

int FindFunctionByIndex(std::uint16_t index)
{
    // Scans the whole table, unlike the search by name, so index 255 finds the "<UDF>" row.
    for (int row = 0; row < XLSFunctionCount; ++row)
        if (XLSFunctions[row].Index == index)
            return row;
    return -1;
}

int OperatorPrecedence(std::string_view text)
{
    for (const auto& op : BinaryOperators)
        if (op.Text == text)
            return op.Precedence;
    // Every listed operator ranks above 0, so 0 clearly means the text is no binary operator.
    return 0;
}

std::uint8_t OperatorCode(std::string_view text)
{
    for (const auto& op : BinaryOperators)
        if (op.Text == text)
            return op.Code;
    return 0;
}

std::string_view OperatorText(std::uint8_t code)
{
    for (const auto& op : BinaryOperators)
        if (op.Code == code)
            return op.Text;
    return {};
}

int FindErrorConstant(std::string_view text)
{
    const std::string upper = UpperCase8(text);
    for (const auto& error : XLSErrorConstants)
        if (error.Text == upper)
            return error.Code;
    // The miss value cannot be 0, because 0x00 is the code of #NULL!; hence the int result.
    return -1;
}

std::string_view ErrorConstantText(std::uint8_t code)
{
    for (const auto& error : XLSErrorConstants)
        if (error.Code == code)
            return error.Text;
    return {};
}

} // namespace xls
