// Formulas compiled by the library, in a small BIFF8 workbook made of the raw
// records (globals with the link table, one sheet of FORMULA records), read by
// LibreOffice Calc: it shows the text that was compiled.
#include "RawWorkbookTestSupport.h"

#include "xls/XLSBodyBytes.h"
#include "xls/XLSFormulaParser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace xls;

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> SheetNames = { "Sheet1", "Data", "Other Sheet" };

// Formula as compiled, and as LibreOffice prints it when that differs only in
// the quotes around sheet names (it quotes only where needed).
const std::vector<std::string> Formulas = {
    "SUM(B1:C2)",
    "A1+B1*2-C1/4",
    "(A1+B1)*2",
    "-A1",
    "2*-3",
    "A1&\"text\"&B1",
    "A1&A2+1",
    "1&2+3",
    "8/4*2",
    "IF(A1>=1,\"yes\",\"no\")",
    "A1<>B1",
    "ROUND(A1,2)",
    "NOW()",
    "AND(A1>0,B1<5)",
    "ISERROR(1/0)",
    "'Data'!$A$1+'Data'!B2",
    "SUM('Data'!A1:B3)",
    "'Other Sheet'!A1",
    "SUM('Data:Other Sheet'!A1:B2)",
    "Rate*2",
    "VLOOKUP(A1,'Data'!$A$1:$B$9,2,FALSE)",
    "\"a\"\"b\"",
    "0.25",
    "LEN(\"Строка\")",
    "CONCATENATE(\"x\",LEFT(B1,2))",
    "SUM(A1,,B1)",
    "$A$1+A$2+$A3",
    "SUM(B1:C2)",
    "SUM(B1:C2,1)",
};

TEST(FormulaCompilerInterop, LibreOfficeShowsTheCompiledFormulas)
{
    TXLSLinkTable links;
    for (const std::string& name : SheetNames)
        links.OwnDocument().AddSheetName(name);
    links.EnsureSheetXtis();
    TRangeRects rate;
    rate.Add(1, 1, 1, 1);
    links.OwnDocument().AddName("Rate", rate, 1, 0);
    TXLSFormulaParser compiler(links);
    std::vector<std::string> tokens;
    for (const std::string& formula : Formulas)
        tokens.push_back(compiler.Compile(formula));

    std::vector<xls_test::TRawRecord> cells;
    for (std::size_t row = 0; row < tokens.size(); ++row) {
        std::string body;
        PutWord(body, static_cast<unsigned>(row));
        PutWord(body, 3);
        PutWord(body, 0);
        body.append(8, '\0');
        PutWord(body, 0x0002); // calculate on load
        PutDWord(body, 0);
        PutWord(body, static_cast<unsigned>(tokens[row].size()));
        body += tokens[row];
        cells.push_back({ 0x0006, body });
    }
    const xlstest::TempDir folder;
    const fs::path path = folder / "compiled_formulas.xls";
    xls_test::WriteRawWorkbook(path, xls_test::RawWorkbookStream(SheetNames, links, {}, { cells }));
    int status = 0;
    const std::string output = xls_test::RunOracleScript("formula_texts.py", { path.string() }, status);
    ASSERT_EQ(status, 0) << output;

    std::vector<std::string> shown(Formulas.size());
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int sheet = 0, row = 0, column = 0;
        fields >> sheet >> row >> column;
        fields.get();
        std::string text;
        std::getline(fields, text);
        if (sheet == 0 && column == 3 && row >= 0 && row < static_cast<int>(shown.size()))
            shown[row] = text;
    }
    // LibreOffice quotes sheet names only where needed and has no Boolean
    // constants (it shows the functions TRUE() and FALSE()).
    auto withoutQuotes = [](std::string text) {
        std::erase(text, '\'');
        for (const char* function : { "TRUE()", "FALSE()" })
            for (std::size_t at; (at = text.find(function)) != std::string::npos;)
                text.erase(at + std::string_view(function).size() - 2, 2);
        return text;
    };
    for (std::size_t i = 0; i < Formulas.size(); ++i)
        EXPECT_EQ(withoutQuotes(shown[i]), withoutQuotes(Formulas[i])) << "row " << i << "\n" << output;
}

} // namespace
