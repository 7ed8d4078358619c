#pragma once
// The formula compiler: formula text (a cell's formula, a validation's condition)
// to the BIFF8 token string that FORMULA and DV records carry. TRPNParser cuts
// the text into tokens and orders them in reverse Polish order, knowing each
// subexpression's span; TXLSFormulaParser classifies the tokens, resolves
// references through the workbook's link table and writes the bytes.
//
// Operators bind as spreadsheets have them: comparisons, then "&", then "+" and
// "-", then "*" and "/", then unary "+" and "-", then the range ":". Unbalanced
// parentheses, references off the sheet and text that is no formula are errors.

#include "xls/XLSLinkTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

// The longest token string a formula may compile to: a FORMULA record's body
// holds at most 8224 bytes, 22 of them before the tokens.
constexpr std::size_t MaxFormulaTokens = 8224 - 22;

struct TFormulaToken {
    enum TKind : std::uint8_t { Operator = 0, Function = 1, Operand = 2, Separator = 3 };
    enum TOperandType : std::int32_t {
        None = 0,
        Number = 1,
        CellRef = 2,
        AreaRef = 3,
        String = 4,
        Cell3D = 5,
        Area3D = 6,
        Boolean = 7,
        DefinedName = 8,
        ExternalName = 9,
        ExternalCell = 10,
        ExternalArea = 11,
        MissingArgument = 12,
        Cell3DRange = 13,
        ErrorConstant = 14,
    };

    std::uint8_t Kind = Operand;
    std::int32_t OperandType = None;
    // The token text, trimmed ("(" for a parenthesis token written as 0x15).
    std::string Text;
    bool Unary = false;
    // Function calls: the number of arguments written.
    std::int32_t Separators = 0;
    bool HasArguments = false;
    // The token lies under a range operator and is written in reference class.
    bool RefClass = false;
    // Tokens of the subexpression that ends here, this one included.
    std::int32_t Span = 1;
    // The function's row in the function table.
    int FunctionRow = -1;
    double NumberValue = 0;
    std::uint8_t ByteValue = 0; // a Boolean, an error code
    std::string StringValue; // a string constant without its quotes
    TXLSReference Reference;
    std::string Code;
};

class TRPNParser {
public:
    // Called for each operand and call name met; callFollows tells that "("
    // follows the text. It classifies the token or throws.
    std::function<void(TFormulaToken& token, bool callFollows)> OnToken;

    // Cuts and orders; any fault of the text throws.
    void Parse(std::string_view text, char separator);
    int Count() const { return static_cast<int>(FOutput.size()); }
    TFormulaToken& Items(int index) { return FOutput.at(index); }
    void Clear();

private:
    void Cut(std::string_view text, char separator);
    void Order();
    void Emit(TFormulaToken token, std::size_t start);
    const TFormulaToken* Peek() const;
    bool PeekIs(std::uint8_t kind, std::string_view text) const;

    std::vector<TFormulaToken> FTokens;
    std::vector<TFormulaToken> FOutput;
    std::size_t FNext = 0;
};

class TXLSFormulaParser {
public:
    // The link table is not owned; the separator is the workbook's list separator.
    explicit TXLSFormulaParser(TXLSLinkTable& linkTable, char separator = ',');
    TXLSFormulaParser(const TXLSFormulaParser&) = delete;
    TXLSFormulaParser& operator=(const TXLSFormulaParser&) = delete;

    char Separator() const { return FSeparator; }
    void SetSeparator(char separator) { FSeparator = separator; }
    // The sheet (0-based) whose formulas are compiled next, -1 none: a defined
    // name local to that sheet hides a global one of the same text.
    void SetSheet(int sheet) { FSheet = sheet; }

    // The token bytes of a formula (a leading "=" is dropped; empty text gives
    // empty bytes). Any fault, tokens longer than MaxFormulaTokens among them,
    // raises EXLSError 8 "Invalid formula." with the text.
    std::string Compile(std::string_view text);
    // Relative references are stored as offsets from the base cell (validations).
    std::string CompileRelative(std::string_view text, int baseRow, int baseColumn);

    // The ordered tokens of the last compile.
    TRPNParser& Parser() { return FParser; }

private:
    std::string DoCompile(std::string_view text);
    void Classify(TFormulaToken& token, bool callFollows);
    void WriteToken(TFormulaToken& token) const;
    void WriteCellParts(std::string& out, const TXLSReference& ref, bool second) const;

    std::uint16_t FBaseRow = 0;
    std::uint8_t FBaseColumn = 0;
    bool FRelative = false;
    int FSheet = -1;
    char FSeparator;
    TRPNParser FParser;
    TXLSLinkTable* FLinkTable;
};

// The formula text with every reference to the sheet oldName (Old!A1,
// 'Old'!A1:B2, Old:Other!A1, Old!Name) naming newName instead; texts in double
// quotes and references to other workbooks are left alone. The sheet names
// are the workbook's before the rename: a quoted part that names one of them
// whole ('Old:Other' when a sheet is named so) is that sheet, not a range.
std::string RenameSheetInFormula(std::string_view text, std::string_view oldName, std::string_view newName,
    const std::vector<std::string>& sheetNames = {});

} // namespace xls
