/*
 * Compiles formula text into BIFF8 tokens and checks them against bytes written out by hand, then
 * decodes tokens back into text. Compiler and decoder work on one link table, and compiling can
 * add sheet links, documents and names to it, so the numbers in the expected bytes depend on what
 * was compiled before. Each test gets a fresh fixture, which keeps those numbers fixed. Other
 * tests cover rejected formulas, very deep nesting, the argument separator and the function table.
 */
#include "BytesTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFormulaParser.h"
#include "xls/XLSFunctions.h"
#include "xls/XLSLinkTable.h"
#include "xls/XLSPtgParser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace xls;
using xls_test::FromHex;
using xls_test::Hex;

namespace {

// A workbook's link table with four sheets and the defined name "Rate".
class FormulaFixture {
protected:
    FormulaFixture()
    {
        for (const char* name : { "Sheet1", "Sheet2", "Sheet3", "Data Sheet" })
            Links.OwnDocument().AddSheetName(name);
        // Gives the four sheets the links 0 to 3. A link added while compiling therefore starts at
        // 4, the number seen in the expected tokens.
        Links.EnsureSheetXtis();
        TRangeRects areas;
        areas.Add(0, 0, 1, 1);
        // Tokens count names from 1, so this one appears as 23 0100 0000.
        Links.OwnDocument().AddName("Rate", areas, 0, 0);
    }

    // Declared first, so that it is built before the two members that are constructed from it and
    // outlives them.
    TXLSLinkTable Links;
    TXLSFormulaParser Compiler { Links };
    TPtgParser Decoder { Links };
};

// A number token is 1F and an eight-byte double, low byte first. The compiler uses it for whole
// numbers too, so each operand here takes 9 bytes.
const std::string One = "1F 00 00 00 00 00 00 F0 3F";
const std::string Two = "1F 00 00 00 00 00 00 00 40";
const std::string Three = "1F 00 00 00 00 00 00 08 40";
const std::string Four = "1F 00 00 00 00 00 00 10 40";
const std::string Eight = "1F 00 00 00 00 00 00 20 40";

struct CompileCase {
    const char* Formula;
    std::string Tokens;
};

void PrintTo(const CompileCase& c, std::ostream* out)
{
    *out << c.Formula;
}

class CompiledTokens : public FormulaFixture, public testing::TestWithParam<CompileCase> { };

class Formulas : public FormulaFixture, public testing::Test { };

TEST_P(CompiledTokens, AreTheBytesWorkedOutByHand)
{
    // The expected text is grouped by field for reading; passing it through FromHex and Hex gives
    // both sides the same spacing.
    EXPECT_EQ(Hex(Compiler.Compile(GetParam().Formula)), Hex(FromHex(GetParam().Tokens)));
}

// Words are stored low byte first. In SUM(A1:B2) the area 25 has rows 0 and 1 and columns 0 and 1,
// whose top bits C0 mark row and column as relative; 42 01 0400 calls function 4 with one
// argument. $B$7 has neither bit, B$7 has 40 for the column and $B7 has 80 for the row.
// MyFunc(1,2) counts 3 arguments because the name itself is the first.
INSTANTIATE_TEST_SUITE_P(Table, CompiledTokens,
    testing::Values(CompileCase { "=SUM(A1:B2)", "25 0000 0100 00C0 01C0 42 01 0400" },
        CompileCase { "SUM(A1,,B1)", "44 0000 00C0 16 44 0000 01C0 42 03 0400" },
        CompileCase { "SUM(A1,)", "44 0000 00C0 16 42 02 0400" },
        CompileCase { "SUM(,A1)", "16 44 0000 00C0 42 02 0400" }, CompileCase { "-A1", "44 0000 00C0 13" },
        CompileCase { "(-A1)", "44 0000 00C0 13 15" }, CompileCase { "+A1", "44 0000 00C0 12" },
        CompileCase { "ROUND(1,-2)", One + Two + "13 42 02 1B00" },
        // "*" and "/" bind alike, "-" after "*" is unary, "&" binds below "+".
        CompileCase { "2*-3", Two + Three + "13 05" },
        CompileCase { "8/4*2", Eight + Four + "06" + Two + "05" },
        CompileCase { "8*4/2", Eight + Four + "05" + Two + "06" },
        CompileCase { "1&2+3", One + Two + Three + "03 08" },
        CompileCase { "A1&A2+1", "44 0000 00C0 44 0100 00C0" + One + "03 08" },
        CompileCase { "1+2=3", One + Two + "03" + Three + "0B" },
        CompileCase { "(A1+B1)*2", "44 0000 00C0 44 0000 01C0 03 15" + Two + "05" },
        CompileCase { "NOW()", "42 00 4A00" }, CompileCase { "A1:A1", "24 0000 00C0" },
        CompileCase { "$B$7", "44 0600 0100" }, CompileCase { "B$7+$B7", "44 0600 0140 44 0600 0180 03" },
        CompileCase { "true", "1D 01" }, CompileCase { "False", "1D 00" }, CompileCase { "#DIV/0!", "1C 07" },
        CompileCase { "#n/a", "1C 2A" }, CompileCase { "\"a\"\"b\"", "17 03 01 6100 2200 6200" },
        CompileCase { "\"\"", "17 00 01" }, CompileCase { "1.5E-8", "1F 2B 69 A4 29 2B 1B 50 3E" },
        CompileCase { "'Data Sheet'!$B$3", "5A 0300 0200 0100" },
        CompileCase { "Sheet2!A1:B2", "3B 0100 0000 0100 00C0 01C0" },
        CompileCase { "Rate*2", "23 0100 0000" + Two + "05" }, CompileCase { "rate", "23 0100 0000" },
        CompileCase { "MyFunc(1,2)", "39 0400 0100 0000" + One + Two + "42 03 FF00" },
        CompileCase { "MyFunc()", "39 0400 0100 0000 42 01 FF00" },
        CompileCase { "Undefined", "39 0400 0100 0000" },
        // Operands of a range operator are references; a run of them before a
        // value-class token gets the memory-area prefix.
        CompileCase { "(A1:B2):C3", "25 0000 0100 00C0 01C0 15 24 0200 02C0 11" },
        CompileCase { "SUM((A1:B2):C3)", "29 1000 25 0000 0100 00C0 01C0 15 24 0200 02C0 11 42 01 0400" }));

TEST_F(Formulas, ThreeDReferencesAddTheirLinks)
{
    // The sheet range is a link of its own: document 0, sheets 0 to 2, numbered 4 after the
    // fixture's links.
    EXPECT_EQ(Hex(Compiler.Compile("Sheet1:Sheet3!A1")), "3A 04 00 00 00 00 C0");
    EXPECT_EQ(Links.Xti(4), (TXLSXti { 0, 0, 2 }));
    // This adds document 1 with its sheet and then link 5, so the number relies on the compilation
    // above having come first.
    EXPECT_EQ(Hex(Compiler.Compile("[Prices.xls]Sheet1!A1")), "5A 05 00 00 00 00 C0");
    ASSERT_EQ(Links.DocumentCount(), 2);
    EXPECT_EQ(Links.Document(1).FileName, "Prices.xls");
    EXPECT_EQ(Links.Document(1).SheetName(0), "Sheet1");
    EXPECT_EQ(Links.Xti(5), (TXLSXti { 1, 0, 0 }));
}

TEST_F(Formulas, RelativeModeStoresOffsetsFromTheBase)
{
    // Row 0 minus 10 is -10, stored as F6 FF, and column 0 minus 2 is -2, stored as FE; C0 marks
    // both as relative. A fully absolute reference needs no offset and keeps the ordinary token
    // 44.
    EXPECT_EQ(Hex(Compiler.CompileRelative("A1", 10, 2)), "4C F6 FF FE C0");
    EXPECT_EQ(Hex(Compiler.CompileRelative("$A$1", 10, 2)), "44 00 00 00 00");
    // Each part is treated alone: row 0 and column 2 are absolute and stay as they are, while row
    // 4 becomes -6 and column 0 becomes -2.
    EXPECT_EQ(Hex(Compiler.CompileRelative("A$1:$C5", 10, 2)), "2D 00 00 FA FF FE 40 02 80");
    EXPECT_EQ(Hex(Compiler.CompileRelative("A1:A1", 1, 1)), "2C FF FF FF C0");
}

TEST_F(Formulas, FaultsAreInvalidFormulaWithTheText)
{
    // One character more than a string token can count in its length byte; 255 is accepted below.
    // Of the other formulas, A70000 lies beyond row 65536 and IW1 one column beyond IV.
    const std::string longString = "=\"" + std::string(256, 'x') + "\"";
    for (const std::string& formula : { longString, std::string("=(A1+1"), std::string("=A1+1)"),
             std::string("SUM(A1"), std::string("A70000"), std::string("IW1+1"), std::string("Sheet1!A70000"),
             std::string("Nowhere!A1"), std::string("1+"), std::string("*2"), std::string("A1 B1"),
             std::string("\"open"), std::string("#BAD!"), std::string("Rate(1)"), std::string("A1(2)"),
             std::string("()"), std::string("SUM(1)(2)") }) {
        try {
            Compiler.Compile(formula);
            ADD_FAILURE() << formula;
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), 8) << formula;
            // The message repeats the formula as it was passed, a leading "=" included.
            EXPECT_EQ(std::string(e.what()), "Invalid formula. " + formula);
        }
    }
    EXPECT_EQ(Hex(Compiler.Compile("\"" + std::string(255, 'x') + "\"")).substr(0, 8), "17 FF 01");
    // Blank text is no fault and gives no tokens.
    EXPECT_EQ(Compiler.Compile("  "), "");
}

// Deep nesting: each level is a parenthesis token, a sign or a call, so the
// tokens grow with the depth. What fits a FORMULA record compiles and decodes
// back; deeper is refused as a bad formula. A compiler that recursed once a
// level died of stack overflow at a few thousand.
struct DepthCase {
    const char* Kind;
    int Depth;
    bool Fits;
};

void PrintTo(const DepthCase& c, std::ostream* out)
{
    *out << c.Kind << " " << c.Depth;
}

// At depth 2 the three kinds give ((1)), --1 and ABS(ABS(1)). Any kind other than the first two
// builds calls.
std::string Nested(const DepthCase& c)
{
    const std::string kind = c.Kind;
    if (kind == "parentheses")
        return std::string(c.Depth, '(') + "1" + std::string(c.Depth, ')');
    if (kind == "signs")
        return std::string(c.Depth, '-') + "1";
    std::string text;
    for (int i = 0; i < c.Depth; ++i)
        text += "ABS(";
    return text + "1" + std::string(c.Depth, ')');
}

class NestedFormula : public FormulaFixture, public testing::TestWithParam<DepthCase> { };

TEST_P(NestedFormula, CompilesWhenItFitsItsRecordElseIsRefused)
{
    const std::string formula = Nested(GetParam());
    if (!GetParam().Fits) {
        try {
            Compiler.Compile(formula);
            ADD_FAILURE() << "compiled";
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), 8);
        }
        return;
    }
    const std::string tokens = Compiler.Compile(formula);
    EXPECT_LE(tokens.size(), MaxFormulaTokens);
    // Operands precede their operators, so the innermost 1 comes first at every depth.
    EXPECT_EQ(Hex(tokens.substr(0, 9)), Hex(FromHex(One)));
    ASSERT_EQ(Decoder.Decode(0, 0, 0, tokens), 0);
    EXPECT_EQ(Decoder.Text(), formula);
}

// Each parenthesis pair adds one byte to the 9 of the number: 8000 pairs take 8009 bytes and fit,
// while 10000 would take 10009 and are refused.
INSTANTIATE_TEST_SUITE_P(Table, NestedFormula,
    testing::Values(DepthCase { "parentheses", 64, true }, DepthCase { "parentheses", 8000, true },
        DepthCase { "parentheses", 10000, false }, DepthCase { "signs", 64, true },
        DepthCase { "signs", 100000, false }, DepthCase { "calls", 64, true },
        DepthCase { "calls", 10000, false }));

class RoundTrip : public FormulaFixture, public testing::TestWithParam<const char*> { };

TEST_P(RoundTrip, DecodesToTheSameTextAndTokens)
{
    const std::string tokens = Compiler.Compile(GetParam());
    ASSERT_EQ(Decoder.Decode(0, 0, 0, tokens), 0) << Hex(tokens);
    EXPECT_EQ(Decoder.Text(), GetParam());
    // The second compilation must find the links and names that the first one added; adding them
    // again would change the numbers in the tokens.
    EXPECT_EQ(Hex(Compiler.Compile(Decoder.Text())), Hex(tokens));
}

// The texts are written the way the decoder prints them, with sheet names in quotes and no leading
// "=", since they are compared character for character.
INSTANTIATE_TEST_SUITE_P(Table, RoundTrip,
    testing::Values("SUM(A1:B2)", "SUM(A1,,B1)", "SUM(A1,)", "-A1", "(-A1)", "+A1", "--A1", "2*-3", "-(1+2)",
        "1&2+3", "8/4*2", "A1&A2+1", "(1&2)+3", "(A1+B1)*2", "NOW()", "TODAY()-DATE(2020,1,1)",
        "IF(A1>=1,\"yes\",\"no\")", "A1<>B1", "A1<=B1", "A1<B1", "A1>B1", "A1=B1", "TRUE", "FALSE",
        "AND(TRUE,NOT(FALSE))", "#N/A", "ISERROR(#DIV/0!)", "#NULL!", "#VALUE!", "#REF!", "#NAME?", "#NUM!",
        "'Sheet2'!$A$1", "'Sheet1:Sheet3'!B2", "'Data Sheet'!A1:B3", "SUM('Sheet2'!A1:B2,C1)",
        "'[Prices.xls]Sheet1'!A1", "'C:\\data\\[Book.xls]Sheet1'!$A$1:$B$2", "MyFunc(1,2)", "MyFunc()",
        "'Prices.xls'!Total", "Rate*2", "ROUND(A1,2)", "\"a\"\"b\"", "\"\"", "\"Строка\"&A1", "1.5E-8",
        "0.25", "123456789012345", "$A$1+A$2+$A3", "IV65536", "(A1:B2):C3", "SUM((A1:B2):C3)",
        "VLOOKUP(A1,'Sheet2'!A1:B9,2,FALSE)", "CONCATENATE(\"x\",LEFT(B1,2))"));

TEST(FormulaSeparator, TheWorkbookSeparatorCutsAndJoinsArguments)
{
    TXLSLinkTable links;
    TXLSFormulaParser compiler(links, ';');
    // The decoder needs the same separator as the compiler, because tokens hold only an argument
    // count and not the character.
    TPtgParser decoder(links, ';');
    const std::string tokens = compiler.Compile("SUM(A1;2)");
    ASSERT_EQ(decoder.Decode(0, 0, 0, tokens), 0);
    EXPECT_EQ(decoder.Text(), "SUM(A1;2)");
}

TEST(FunctionTable, LooksUpNamesAndIndexes)
{
    EXPECT_EQ(XLSFunctions.size(), 78u);
    // Names are found whatever their case and give a row, not the function's number. The row for
    // user-defined functions cannot be reached by its name, only by index 255. Function 4 is in
    // row 6, and -1 stands for a name or number the table lacks.
    EXPECT_EQ(FindFunctionByName("log10"), 29);
    EXPECT_EQ(FindFunctionByName("LOG"), -1);
    EXPECT_EQ(FindFunctionByName("<UDF>"), -1);
    EXPECT_EQ(FindFunctionByIndex(255), UdfFunctionRow);
    EXPECT_EQ(FindFunctionByIndex(4), 6);
    EXPECT_EQ(FindFunctionByIndex(2), -1);
}

} // namespace
