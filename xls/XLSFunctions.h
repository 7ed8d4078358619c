#pragma once
// The worksheet functions that formulas may call and the operator texts that the
// formula compiler and decoder share. Both tables are fixed: a function outside
// the table can be neither written into a formula nor read back from one.

#include <array>
#include <cstdint>
#include <string_view>

namespace xls {

struct TXLSFunctionRec {
    // Upper case, as typed in formula text.
    std::string_view Name;
    // The number in the BIFF8 built-in function table (16 bits are written).
    std::uint32_t Index;
    // The arguments of the fixed-argument form; -1 for a variable count.
    std::int32_t ArgCount;
};

constexpr int XLSFunctionCount = 78;
extern const std::array<TXLSFunctionRec, XLSFunctionCount> XLSFunctions;

// The row of the external-function call pseudo-function "<UDF>" (index 255):
// its first argument names the add-in or macro function to call.
constexpr int UdfFunctionRow = 77;
constexpr std::uint16_t UdfFunctionIndex = 255;

// "(", ")", "+", "-", "*", "/", "<", "<=", "=", ">=", ">", "<>", "&", ":". The
// argument separator is not among them: it travels with the workbook.
extern const std::array<std::string_view, 14> XLSOperators;

// The row of a name (any letter case), or -1. "<UDF>" cannot be typed.
int FindFunctionByName(std::string_view name);
// The first row whose index equals the 16-bit index, or -1.
int FindFunctionByIndex(std::uint16_t index);

// Binding strength of a binary operator as spreadsheets have it (higher binds
// tighter): comparisons, then "&", then "+" and "-", then "*" and "/", then the
// range ":". 0 for a text that is not a binary operator.
int OperatorPrecedence(std::string_view text);
// The ptg code of a binary operator, 0 when the text is none.
std::uint8_t OperatorCode(std::string_view text);
// The operator text of a binary operator ptg code, empty when the code is none.
std::string_view OperatorText(std::uint8_t code);

// The error constants of formulas and their BIFF8 codes.
struct TXLSErrorConstant {
    std::string_view Text;
    std::uint8_t Code;
};
extern const std::array<TXLSErrorConstant, 7> XLSErrorConstants;
// The code of an error text (any letter case), or -1.
int FindErrorConstant(std::string_view text);
// The text of an error code; empty for an unknown code.
std::string_view ErrorConstantText(std::uint8_t code);

} // namespace xls
