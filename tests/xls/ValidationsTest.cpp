/*
 * Checks how a data validation rule becomes the body of its record and is read back. WriteBody
 * compiles the formula texts into tokens and ReadBody decodes them, so both work over one link
 * table. Comparisons with exact bytes pin the layout: four bytes of flags, four texts, two
 * formulas each behind a four-byte header, then the counted areas. Round trips cover the fields,
 * and bodies written by hand cover other spellings of empty texts, broken formulas and truncated
 * records.
 */
#include "BytesTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFormulaParser.h"
#include "xls/XLSLinkTable.h"
#include "xls/XLSPtgParser.h"
#include "xls/XLSValidations.h"

#include <gtest/gtest.h>

#include <string>

using namespace xls;
using xls_test::FromHex;
using xls_test::Hex;
using xls_test::HexUtf16;

namespace {

class Validations : public testing::Test {
protected:
    // Declared first because members are initialised in order of declaration, and the compiler and
    // the decoder are both built on it.
    TXLSLinkTable Links;
    TXLSFormulaParser Compiler { Links };
    TPtgParser Decoder { Links };

    // Reads into a new rule, so a field that was not read shows its default and not the value
    // written. A mistake made alike in writing and reading would pass here, hence the tests that
    // compare bytes.
    TCellValidation ReadBack(const TCellValidation& rule, bool strict = true)
    {
        TCellValidation read;
        read.ReadBody(rule.WriteBody(Compiler), Decoder, strict, 0);
        return read;
    }
};

// A character count of 1, a zero flags byte and the single NUL character: four bytes for a text
// that is empty.
const std::string EmptyString = "01 00 00 00 ";

// The second formula of an explicit list is no list: LibreOffice stores a 0
// there, which stays the number 0 (it came back as the text "0").
TEST_F(Validations, ExplicitListSecondFormulaKeptAsItStands)
{
    TCellValidation rule;
    rule.ValidationType = TCellValidation::ExplicitList;
    rule.Formula1 = "x,y";
    rule.Formula2 = "0";
    const std::string body = rule.WriteBody(Compiler);
    // After the flags, the four empty strings and the first formula (its
    // length, two bytes, 17 03 01 and three UTF-16 characters): the second.
    const std::size_t second = 4 + 16 + 4 + 9;
    // The 4 skips the second formula's own header, its length and two more bytes, to reach its
    // first token.
    EXPECT_EQ(static_cast<unsigned char>(body[second + 4]), 0x1F) << "a number token, not a string";
    const TCellValidation read = ReadBack(rule);
    EXPECT_EQ(read.Formula1, "x,y");
    EXPECT_EQ(read.Formula2, "0");
}

TEST_F(Validations, ANewRuleWritesItsDefaults)
{
    TCellValidation rule;
    // The flags are little-endian, 0x000C0100: 0x100 allows blanks, 0x40000 and 0x80000 show the
    // input and error messages. The ten zeros at the end are two headers of empty formulas (4 + 4)
    // and an area count of 0 (2).
    EXPECT_EQ(Hex(rule.WriteBody(Compiler)),
        Hex(FromHex("00 01 0C 00 " + EmptyString + EmptyString + EmptyString + EmptyString
            + "00 00 00 00 00 00 00 00 00 00")));
}

TEST_F(Validations, ExplicitListIsOneStringWithNulSeparators)
{
    TCellValidation rule;
    rule.ValidationType = TCellValidation::ExplicitList;
    rule.Formula1 = "Yes,No";
    rule.Areas.Add(0, 9, 2, 2);
    const std::string body = rule.WriteBody(Compiler);
    // 0x83 is list type 3 with the bit 0x80, which says that the values stand in the formula as a
    // string.
    EXPECT_EQ(Hex(body.substr(0, 4)), "83 01 0C 00");
    // Offset 20 is past the flags (4) and the empty texts (16). "Yes", a NUL and "No" make 6
    // characters, so the token takes 3 + 12 = 15 bytes (0F), and with its header 19.
    EXPECT_EQ(Hex(body.substr(20, 19)),
        Hex(FromHex("0F 00 00 00 17 06 01 " + HexUtf16("Yes") + " 00 00 " + HexUtf16("No"))));
    TCellValidation read;
    read.ReadBody(body, Decoder, true, 0);
    EXPECT_EQ(read.ValidationType, TCellValidation::ExplicitList);
    EXPECT_EQ(read.Formula1, "Yes,No");
    // Already quoted values, a quote inside an item.
    rule.Formula1 = "\"a\"\"b,c\"";
    // The outer quotes go and the doubled quote becomes one; reading does not put them back.
    EXPECT_EQ(ReadBack(rule).Formula1, "a\"b,c");
}

TEST_F(Validations, ConditionsCompileRelativeToTheFirstCell)
{
    TCellValidation rule;
    rule.ValidationType = TCellValidation::WholeNumber;
    rule.Operator = 5;
    rule.Formula1 = "A1";
    rule.Areas.Add(1, 8, 1, 1);
    const std::string body = rule.WriteBody(Compiler);
    // The operator is stored one lower than the field, in the high half of the third byte: 5 gives
    // the 4 of 4C, and the C is the two message flags.
    EXPECT_EQ(Hex(body.substr(0, 4)), "01 01 4C 00");
    // A1 seen from the first cell, B2, is one row up and one column left: row FFFF is -1, column
    // byte FF is -1, and C0 marks both as relative.
    EXPECT_EQ(Hex(body.substr(20, 9)), "05 00 00 00 4C FF FF FF C0");
    // One area, as first row, last row, first column, last column.
    EXPECT_EQ(Hex(body.substr(body.size() - 10)), "01 00 01 00 08 00 01 00 01 00");
    const TCellValidation read = ReadBack(rule);
    EXPECT_EQ(read.ValidationType, TCellValidation::WholeNumber);
    EXPECT_EQ(read.Operator, 5);
    EXPECT_EQ(read.Formula1, "A1");
    EXPECT_EQ(read.Formula2, "");
    ASSERT_EQ(read.Areas.Count(), 1);
    EXPECT_EQ(read.Areas.Get(0), (TRangeRect { 1, 8, 1, 1, 0 }));
}

TEST_F(Validations, EveryFieldRoundTrips)
{
    TCellValidation rule;
    rule.ValidationType = TCellValidation::Decimal;
    rule.Operator = 2;
    rule.ErrorStyle = 2;
    rule.ShowInputMessage = false;
    rule.ShowErrorMessage = true;
    rule.AllowBlank = false;
    rule.ShowDropDown = false;
    rule.PromptTitle = "Ввод";
    rule.Prompt = "Число от 1 до 10";
    rule.ErrorTitle = "Ошибка";
    rule.ErrorText = "Не то";
    // The texts read back are spelled from tokens, so the blanks around this one and the leading
    // "=" of the next are gone.
    rule.Formula1 = " $A$1 ";
    rule.Formula2 = "=SUM(B1:B3)*2";
    rule.Areas.Add(4, 4, 3, 5);
    rule.Areas.Add(7, 9, 0, 0);
    const TCellValidation read = ReadBack(rule);
    EXPECT_EQ(read.ValidationType, rule.ValidationType);
    EXPECT_EQ(read.Operator, 2);
    EXPECT_EQ(read.ErrorStyle, 2);
    EXPECT_FALSE(read.ShowInputMessage);
    EXPECT_TRUE(read.ShowErrorMessage);
    EXPECT_FALSE(read.AllowBlank);
    EXPECT_FALSE(read.ShowDropDown);
    EXPECT_EQ(read.PromptTitle, rule.PromptTitle);
    EXPECT_EQ(read.Prompt, rule.Prompt);
    EXPECT_EQ(read.ErrorTitle, rule.ErrorTitle);
    EXPECT_EQ(read.ErrorText, rule.ErrorText);
    EXPECT_EQ(read.Formula1, "$A$1");
    EXPECT_EQ(read.Formula2, "SUM(B1:B3)*2");
    ASSERT_EQ(read.Areas.Count(), 2);
    EXPECT_EQ(read.Areas.Get(1), (TRangeRect { 7, 9, 0, 0, 0 }));
    for (std::uint8_t type = 0; type <= 8; ++type) {
        rule.ValidationType = type;
        rule.Formula1 = type == TCellValidation::ExplicitList ? "x,y" : "1";
        rule.Formula2.clear();
        EXPECT_EQ(ReadBack(rule).ValidationType, type);
    }
}

TEST_F(Validations, ReadingKeepsTheLowThreeTypeBits)
{
    // 0F has the low three bits 7, Custom; the bit 0x08 above them must not change the type. The
    // texts come as prompt title, error title, prompt, error text, and the last two are bare
    // counts of 0 with no flags byte.
    const std::string body = FromHex("0F 00 00 00 0100 00 41 0100 00 00 0000 0000 0000 0000 0000 0000 0000");
    TCellValidation read;
    read.ReadBody(body, Decoder, true, 0);
    EXPECT_EQ(read.ValidationType, TCellValidation::Custom);
    EXPECT_EQ(read.PromptTitle, "A");
    EXPECT_EQ(read.ErrorTitle, ""); // the single NUL of an empty text
    EXPECT_EQ(read.Operator, 1);
}

TEST_F(Validations, UndecodableFormulasAndShortBodies)
{
    // The formula claims two bytes, 1E 14, but an integer token 1E needs two bytes after it, so it
    // cannot be decoded.
    const std::string body = FromHex("01 00 00 00 0000 0000 0000 0000 0200 0000 1E 14 0000 0000 0000");
    TCellValidation read;
    try {
        read.ReadBody(body, Decoder, true, 0);
        ADD_FAILURE();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 13);
    }
    // Without strict reading the rule is still read, and only the broken formula is left empty.
    read.ReadBody(body, Decoder, false, 0);
    EXPECT_EQ(read.Formula1, "");
    // Leniency covers formulas alone: a body cut at any length still throws.
    for (std::size_t size = 0; size < body.size(); ++size)
        EXPECT_THROW(read.ReadBody(body.substr(0, size), Decoder, false, 0), EXLSError) << size;
    // An area count of 2 calls for 16 bytes, and only 2 follow.
    EXPECT_THROW(read.ReadBody(FromHex("00000000 0000 0000 0000 0000 0000 0000 0000 0000 0200 0000"), Decoder,
                     false, 0),
        EXLSError);
}

TEST_F(Validations, ListOwnsItsRules)
{
    TCellValidations list;
    TCellValidation& rule = list.Add();
    rule.Formula1 = "1";
    EXPECT_EQ(list.Count(), 1);
    // Add returns the stored rule itself, so what is set through the reference is in the list. An
    // index past the end throws the standard exception, not EXLSError.
    EXPECT_EQ(&list.Items(0), &rule);
    EXPECT_THROW(list.Items(1), std::out_of_range);
}

} // namespace

// gnumeric writes an empty text as a count of 0 and its flags byte (Excel a
// single NUL); the rule reads the same either way, and bodies that fit both
// readings keep the reading without the byte.
TEST_F(Validations, EmptyTextsWithTheirFlagsByte)
{
    // As gnumeric writes it: whole number between 1 and 10 over D2:D6.
    const std::string gnumeric = FromHex(
        "01010000 000000 000000 000000 000000 0300 0000 1E0100 0300 0000 1E0A00 0100 0100 0500 0300 0300");
    TCellValidation read;
    // Read without the flags bytes, the twelve zeros would be four texts and an empty first
    // formula; the next formula would be 1E0100, and its neighbour 0300 would count 3 areas, 24
    // bytes where 15 are left. Only the reading with the byte fits.
    read.ReadBody(gnumeric, Decoder, true, 0);
    EXPECT_EQ(read.ValidationType, TCellValidation::WholeNumber);
    EXPECT_EQ(read.Operator, 1);
    EXPECT_TRUE(read.AllowBlank);
    EXPECT_EQ(read.PromptTitle, "");
    EXPECT_EQ(read.ErrorText, "");
    EXPECT_EQ(read.Formula1, "1");
    EXPECT_EQ(read.Formula2, "10");
    ASSERT_EQ(read.Areas.Count(), 1);
    EXPECT_EQ(read.Areas.Get(0), (TRangeRect { 1, 5, 3, 3, 0 }));
    // A text after an empty one.
    const std::string titled
        = FromHex("01010000 000000 0200 00 4F4B 000000 000000 0000 0000 0000 0000 0100 0000 0000 0000 0000");
    // Without the flags byte, the second text's count would be taken from 00 02, which is 512
    // characters, far past the end of the body.
    read.ReadBody(titled, Decoder, true, 0);
    EXPECT_EQ(read.ErrorTitle, "OK");
    EXPECT_EQ(read.Areas.Count(), 1);
}
