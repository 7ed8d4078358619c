#pragma once
// Data validations of a sheet: each rule applies to a set of cell areas, and the
// body of the BIFF8 DV record it is read from and written to. Conditions are
// formula texts compiled relative to the first cell of the rule's first area.
//
// A list of explicit values ("Yes,No", items separated by the workbook's list
// separator) is stored as one string constant whose items are separated by NUL
// characters, as the other programs that read these files expect.

#include "xls/XLSRanges.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

class TXLSFormulaParser;
class TPtgParser;

class TCellValidation {
public:
    enum : std::uint8_t {
        AnyValue = 0,
        WholeNumber = 1,
        Decimal = 2,
        ListFormula = 3,
        ExplicitList = 4,
        Date = 5,
        Time = 6,
        TextLength = 7,
        Custom = 8,
    };

    std::uint8_t ValidationType = AnyValue;
    // 1 between .. 8 less than or equal; 0 is written as between.
    std::uint8_t Operator = 0;
    // 0 stop, 1 warning, 2 information.
    std::uint8_t ErrorStyle = 0;
    bool ShowInputMessage = true;
    bool ShowErrorMessage = true;
    bool AllowBlank = true;
    bool ShowDropDown = true;
    std::string PromptTitle, Prompt, ErrorTitle, ErrorText;
    // Condition texts without "=".
    std::string Formula1, Formula2;
    TRangeRects Areas;

    // The DV record body. A formula that does not compile raises EXLSError 8.
    std::string WriteBody(TXLSFormulaParser& parser) const;
    // Fills the rule from a DV record body. A formula that cannot be decoded
    // raises EXLSError 13 when strict, else leaves its text empty; a short body
    // raises EXLSError 1.
    void ReadBody(std::string_view body, TPtgParser& parser, bool strict, std::uint16_t sheetIndex);

private:
    // The fields and areas of a body, and its formulas' tokens when asked;
    // true when they end where the body ends.
    bool ReadFields(std::string_view body, bool emptyHasFlags, std::string* tokens = nullptr);
};

class TCellValidations {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TCellValidation& Items(int index) const;
    // Takes the rule over and answers it.
    TCellValidation& Add(std::unique_ptr<TCellValidation> validation);
    TCellValidation& Add() { return Add(std::make_unique<TCellValidation>()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TCellValidation>> FItems;
};

} // namespace xls
