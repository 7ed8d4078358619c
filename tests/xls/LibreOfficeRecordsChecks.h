/*
 * Loads a tab-separated fixture into a link table and a formula decoder, then checks what they
 * make of it. SetUp runs before each test and replays the lines in file order; the first field of
 * a line says what it holds. SHEET and GLOBAL lines fill the link table, which the decoder needs
 * to turn sheet and name references into text. RECORD lines carry a sheet number, a record type
 * and a body, FORMULA lines a cell, its tokens and the text expected for them. The macro at the
 * end binds the checks to a fixture class that supplies the path.
 */
#pragma once
// Checks over the records LibreOffice wrote, as make_formula_records.py cuts
// them out of a workbook: formula tokens decode to the text LibreOffice shows
// for them, the link table, the explicit list and the comment read as
// LibreOffice made them. Used on the checked-in fixture and on a fresh one.
#include "BytesTestSupport.h"

#include "xls/MSOData.h"
#include "xls/XLSFormulaParser.h"
#include "xls/XLSLinkTable.h"
#include "xls/XLSPtgParser.h"
#include "xls/XLSValidations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace xls_test {

using namespace xls;

// Access goes through at() and stoi, so a missing field or one that doesn't start with a number
// throws and fails the test instead of reading past the end.
struct TFixtureLine {
    std::vector<std::string> Fields;
    int Int(int index) const { return std::stoi(Fields.at(index)); }
    unsigned Hex16(int index) const
    {
        return static_cast<unsigned>(std::stoul(Fields.at(index), nullptr, 16));
    }
};

// A file that cannot be opened gives an empty list, not an error; the line count asserted in SetUp
// catches that.
inline std::vector<TFixtureLine> ReadFixture(const std::string& path)
{
    std::ifstream in(path);
    std::vector<TFixtureLine> lines;
    std::string text;
    while (std::getline(in, text)) {
        TFixtureLine line;
        std::stringstream fields(text);
        std::string field;
        while (std::getline(fields, field, '\t'))
            line.Fields.push_back(field);
        // getline yields no last field after a closing tab: "a", tab, "b", tab would split into
        // two fields. The empty third one is added here so that field indexes stay valid.
        if (text.ends_with('\t'))
            line.Fields.emplace_back();
        lines.push_back(line);
    }
    return lines;
}

// Quotes around a sheet part are needed only for some names; LibreOffice writes
// them only then, the decoder always. The comparison leaves them out.
inline std::string WithoutSheetQuotes(std::string text)
{
    // All apostrophes go, those inside names and strings too, so texts that differ only in
    // apostrophes compare as equal.
    std::erase(text, '\'');
    return text;
}

class LibreOfficeRecords : public testing::Test {
protected:
    // The fixture file to read.
    virtual std::string Path() const = 0;

    void SetUp() override
    {
        Lines = ReadFixture(Path());
        // A fatal failure in SetUp makes gtest skip the test body, so no check runs on a missing
        // or cut-off fixture.
        ASSERT_GT(Lines.size(), 40u);
        for (const auto& line : Lines) {
            const std::string& kind = line.Fields[0];
            if (kind == "SHEET")
                Links.OwnDocument().AddSheetName(line.Fields[2]);
            else if (kind == "GLOBAL") {
                const std::string body = FromHex(line.Fields[2]);
                // Order matters here: an external name goes to the book read before it, and a
                // defined name finds its sheets through the XTI list.
                switch (line.Hex16(1)) {
                case 0x01AE:
                    Links.ReadSupBook(body);
                    break;
                case 0x0023:
                    Links.ReadExternName(body);
                    break;
                case 0x0017:
                    Links.ReadExternSheet(body);
                    break;
                // Any other GLOBAL type lands here and is read as a defined name.
                default:
                    Links.ReadName(body);
                    break;
                }
            } else if (kind == "RECORD" && line.Hex16(2) == 0x04BC)
                Decoder.SharedFormulas().Add(
                    static_cast<std::uint16_t>(line.Int(1)), FromHex(line.Fields[3]));
        }
    }

    std::vector<TFixtureLine> Lines;
    TXLSLinkTable Links;
    // Must stay declared after Links: members are built in declaration order, and this initializer
    // uses Links.
    TPtgParser Decoder { Links };
};

// Each formula makes a round trip: stored tokens to text, text to new tokens, new tokens to text
// again. The first text is compared with LibreOffice's, the second with the first.
inline void CheckFormulas(const std::vector<TFixtureLine>& Lines, TXLSLinkTable& Links, TPtgParser& Decoder)
{
    TXLSFormulaParser compiler(Links);
    // A second decoder without the shared formulas SetUp collected, so the compiled tokens have to
    // stand on their own. It uses the same Links as the compiler, whose new entries it must
    // resolve.
    TPtgParser again(Links);
    int formulas = 0;
    for (const auto& line : Lines) {
        if (line.Fields[0] != "FORMULA")
            continue;
        ++formulas;
        const auto sheet = static_cast<std::uint16_t>(line.Int(1));
        const int row = line.Int(2);
        const int column = line.Int(3);
        const auto options = static_cast<std::uint16_t>(line.Int(4));
        const std::string& expected = line.Fields[6];
        ASSERT_EQ(Decoder.Decode(sheet, row, column, FromHex(line.Fields[5]), options), 0) << expected;
        EXPECT_EQ(WithoutSheetQuotes(Decoder.Text()), WithoutSheetQuotes(expected));
        // What the library decodes it compiles, and that decodes to the same text.
        const std::string tokens = compiler.Compile(Decoder.Text());
        ASSERT_EQ(again.Decode(sheet, 0, 0, tokens), 0) << Decoder.Text();
        EXPECT_EQ(again.Text(), Decoder.Text());
    }
    // Without a minimum, a fixture with no FORMULA lines would pass with nothing compared.
    EXPECT_GE(formulas, 30);
}

inline void CheckNames(TXLSLinkTable& Links)
{
    ASSERT_EQ(Links.OwnDocument().NameCount(), 1);
    const TXLSLinkName& rate = Links.OwnDocument().Name(0);
    EXPECT_EQ(rate.Name, "Rate");
    EXPECT_EQ(rate.SheetIndex, 1);
    ASSERT_EQ(rate.Areas.Count(), 1);
    // Rows come first, then columns, both from zero: row 1 to 1 and column 1 to 1 is cell B2.
    EXPECT_EQ(rate.Areas.Get(0), (TRangeRect { 1, 1, 1, 1, 0 }));
}

inline void CheckList(const std::vector<TFixtureLine>& Lines, TPtgParser& Decoder)
{
    int rules = 0;
    for (const auto& line : Lines)
        if (line.Fields[0] == "RECORD" && line.Hex16(2) == 0x01BE) {
            TCellValidation rule;
            rule.ReadBody(FromHex(line.Fields[3]), Decoder, true, static_cast<std::uint16_t>(line.Int(1)));
            EXPECT_EQ(rule.ValidationType, TCellValidation::ExplicitList);
            EXPECT_EQ(rule.Formula1, "Yes,No");
            ASSERT_EQ(rule.Areas.Count(), 1);
            // Rows 1 to 5 of column 5, counted from zero, are F2:F6.
            EXPECT_EQ(rule.Areas.Get(0), (TRangeRect { 1, 5, 5, 5, 0 }));
            ++rules;
        }
    EXPECT_EQ(rules, 1);
}

// One comment is spread over several records, so a single TMSOData collects them all across the
// loop, in file order.
inline void CheckComment(const std::vector<TFixtureLine>& Lines)
{
    TMSOData drawing;
    int continuePart = 0;
    for (const auto& line : Lines) {
        if (line.Fields[0] != "RECORD")
            continue;
        const int sheet = line.Int(1);
        const std::string body = FromHex(line.Fields[3]);
        switch (line.Hex16(2)) {
        case 0x00EB:
            drawing.ReadDrawingGroup(body);
            break;
        case 0x00EC:
            drawing.ReadDrawing(body, sheet);
            break;
        case 0x005D:
            drawing.ReadObj(body);
            break;
        case 0x01B6:
            drawing.ReadTxoContinue(body, 0);
            continuePart = 1;
            break;
        // CONTINUE bodies carry no hint of their role, so they are numbered: the text object
        // itself is part 0, the first CONTINUE after it 1, the next 2. Each new text object
        // restarts the count.
        case 0x003C:
            drawing.ReadTxoContinue(body, continuePart++);
            break;
        case 0x001C:
            drawing.ReadNote(body, sheet);
            break;
        default:
            break;
        }
    }
    drawing.DropUnusable();
    ASSERT_EQ(drawing.ShapeCount(), 1);
    // Has to be fatal, because the static_cast below is valid only for a comment shape.
    ASSERT_EQ(drawing.Shape(0).Kind(), TMSOShape::Comment);
    const auto& comment = static_cast<const TMSOShapeComment&>(drawing.Shape(0));
    EXPECT_EQ(comment.Text, "Проверить сечение");
    // Counted from zero, row 9 and column 5 are cell F10.
    EXPECT_EQ(comment.Row, 9);
    EXPECT_EQ(comment.Column, 5);
    EXPECT_EQ(comment.SheetIndex, 0);
    EXPECT_EQ(comment.Formatting.size(), 16u);
}

// The four checks as tests of a fixture class that names its file.
#define ORTAMIR_LIBREOFFICE_RECORD_TESTS(Fixture)                                                            \
    TEST_F(Fixture, FormulasDecodeToTheTextLibreOfficeShows)                                                 \
    {                                                                                                        \
        xls_test::CheckFormulas(Lines, Links, Decoder);                                                      \
    }                                                                                                        \
    TEST_F(Fixture, TheDefinedNameAndTheSheetReferencesResolve)                                              \
    {                                                                                                        \
        xls_test::CheckNames(Links);                                                                         \
    }                                                                                                        \
    TEST_F(Fixture, TheExplicitListReadsAsItsValues)                                                         \
    {                                                                                                        \
        xls_test::CheckList(Lines, Decoder);                                                                 \
    }                                                                                                        \
    TEST_F(Fixture, TheCommentReadsWithItsTextAndCell)                                                       \
    {                                                                                                        \
        xls_test::CheckComment(Lines);                                                                       \
    }

} // namespace xls_test
