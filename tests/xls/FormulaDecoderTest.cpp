#include "BytesTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSLinkTable.h"
#include "xls/XLSPtgParser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace xls;
using xls_test::FromHex;
using xls_test::Hex;

namespace {

struct DecodeCase {
    const char* Tokens;
    const char* Text; // nullptr: not decodable
};

void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.Tokens;
}

class DecodedTokens : public testing::TestWithParam<DecodeCase> {
protected:
    DecodedTokens() { Links.OwnDocument().AddSheetName("Sheet1"); }
    TXLSLinkTable Links;
    TPtgParser Decoder { Links };
};

TEST_P(DecodedTokens, GiveTheTextOrFail)
{
    const int result = Decoder.Decode(0, 0, 0, FromHex(GetParam().Tokens));
    if (GetParam().Text) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Decoder.Text(), GetParam().Text);
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(Decoder.Error(), -1);
        EXPECT_EQ(Decoder.Text(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DecodedTokens,
    testing::Values(
        // Class variants decode alike; attributes other than "sum" are skipped.
        DecodeCase { "24 0000 00C0 64 0100 0140 03", "A1+B$2" },
        DecodeCase { "25 0000 0800 0000 0000 19 10 0000", "SUM($A$1:$A$9)" },
        DecodeCase { "44 0000 00C0 19 02 0400 1E 0100 19 08 0300 1E 0200 42 03 0100", "IF(A1,1,2)" },
        DecodeCase { "19 40 0100 1E 0500", "5" }, DecodeCase { "1E 0500 19 01 0000", "5" },
        DecodeCase { "1E 0100 1E 0200 41 D400", "ROUNDUP(1,2)" },
        DecodeCase { "1E 0100 1E 0200 21 1D01", "FLOOR(1,2)" },
        DecodeCase { "44 0000 00C0 41 1700", "LOG10(A1)" }, DecodeCase { "1E 0100 13", "-1" },
        DecodeCase { "1E 0100 12", "+1" }, DecodeCase { "1C 2A", "#N/A" },
        DecodeCase { "16 1E 0100 42 02 0400", "SUM(,1)" }, DecodeCase { "17 02 00 41 22", "\"A\"\"\"" },
        DecodeCase { "17 01 01 2804", "\"Ш\"" },
        // Not decodable: codes outside the set, functions outside the table or
        // of the wrong form, short tokens, an unbalanced stack.
        DecodeCase { "1E 0100 14", nullptr }, DecodeCase { "1E 0100 1E 0200 07", nullptr },
        DecodeCase { "1E 0100 1E 0200 41 5901", nullptr }, DecodeCase { "1E 0100 1E 0200 41 2F01", nullptr },
        DecodeCase { "1E 0100 42 01 0200", nullptr }, DecodeCase { "1E 0100 19 04 0100 0000", nullptr },
        DecodeCase { "7C", nullptr }, DecodeCase { "1E 0100 7C 03", nullptr }, DecodeCase { "13", nullptr },
        DecodeCase { "03", nullptr }, DecodeCase { "1E 0100 1E 0200", nullptr },
        DecodeCase { "42 02 0400", nullptr }, DecodeCase { "44 0000", nullptr },
        DecodeCase { "1F 0000", nullptr }, DecodeCase { "17 05 00 41", nullptr },
        DecodeCase { "17 02 01 4100", nullptr }, DecodeCase { "25 0000 0100 00C0", nullptr },
        DecodeCase { "3B 0000", nullptr }, DecodeCase { "1F 0000 0000 0000 F07F", nullptr },
        DecodeCase { "", nullptr }, DecodeCase { "42 00 FF00", nullptr }, DecodeCase { "1C 99", nullptr }));

TEST(FormulaDecoder, StringOf200WideCharactersDecodesWhole)
{
    TXLSLinkTable links;
    TPtgParser decoder(links);
    std::string tokens = FromHex("17 C8 01");
    for (int i = 0; i < 200; ++i)
        tokens += FromHex("1004"); // "А"
    ASSERT_EQ(decoder.Decode(0, 0, 0, tokens), 0);
    std::string expected = "\"";
    for (int i = 0; i < 200; ++i)
        expected += "А";
    EXPECT_EQ(decoder.Text(), expected + "\"");
}

TEST(FormulaDecoder, SharedFormulasDecodeAtTheirCell)
{
    TXLSLinkTable links;
    TPtgParser decoder(links);
    // Rows 4..5 of column D: the cell to the left, relative.
    decoder.SharedFormulas().Add(0, FromHex("0400 0500 03 03 00 02 0500 4C 0000 FFC0"));
    decoder.SharedFormulas().Add(1, FromHex("0000 0000 00 00 00 01 0300 1E 0700"));
    decoder.SharedFormulas().Add(0, FromHex("0000"));
    EXPECT_EQ(decoder.SharedFormulas().Count(), 2);
    const std::string own = FromHex("01 0400 0300");
    ASSERT_EQ(decoder.Decode(0, 4, 3, own, TPtgParser::SharedFlag), 0);
    EXPECT_EQ(decoder.Text(), "C5");
    ASSERT_EQ(decoder.Decode(0, 5, 3, own, TPtgParser::SharedFlag), 0);
    EXPECT_EQ(decoder.Text(), "C6");
    ASSERT_EQ(decoder.Decode(1, 0, 0, own, TPtgParser::SharedFlag), 0);
    EXPECT_EQ(decoder.Text(), "7");
    // Outside every block the record's own tokens are all there is.
    EXPECT_EQ(decoder.Decode(0, 6, 3, own, TPtgParser::SharedFlag), -1);
    // Without the flag the shared store is not consulted.
    EXPECT_EQ(decoder.Decode(0, 4, 3, own, 0), -1);
    // Offsets wrap around the sheet's edges.
    EXPECT_EQ(decoder.Decode(0, 0, 0, FromHex("4C FFFF FFC0"), 0), 0);
    EXPECT_EQ(decoder.Text(), "IV65536");
}

// Blocks may overlap: a cell takes the one whose first cell its own tokens
// (tExp) name, and the first that covers it when none starts there.
TEST(FormulaDecoder, OverlappingSharedFormulasTakeTheNamedBlock)
{
    TXLSLinkTable links;
    TPtgParser decoder(links);
    decoder.SharedFormulas().Add(0, FromHex("0000 0200 00 00 00 03 0700 1E 0100 1E 0100 03"));
    decoder.SharedFormulas().Add(0, FromHex("0100 0200 00 00 00 02 0700 1E 0200 1E 0200 03"));
    ASSERT_EQ(decoder.Decode(0, 2, 0, FromHex("01 0100 0000"), TPtgParser::SharedFlag), 0);
    EXPECT_EQ(decoder.Text(), "2+2");
    ASSERT_EQ(decoder.Decode(0, 2, 0, FromHex("01 0000 0000"), TPtgParser::SharedFlag), 0);
    EXPECT_EQ(decoder.Text(), "1+1");
    ASSERT_EQ(decoder.Decode(0, 2, 0, FromHex("01 0500 0000"), TPtgParser::SharedFlag), 0);
    EXPECT_EQ(decoder.Text(), "1+1");
}

// The walk over tokens knows the size of every BIFF8 token, those the decoder
// cannot read among them, and finds the indexes into the link table.
TEST(FormulaDecoder, TokenWalkFindsTheIndexesIntoTheLinkTable)
{
    struct Case {
        const char* Tokens;
        bool Walks;
        const char* Indexes; // kind letter (x sheet link, n name, e external name) and offset
    };
    const std::vector<Case> cases = {
        { "3B 0200 0000 0300 0000 0D00", true, "x1" },
        { "29 0F00 23 1800 0000 19 4000 01 23 1900 0000 10", true,
            "n4 n13" }, // tMemFunc, names, space, union
        { "59 0100 0200 0000 3D 0300 0000 0000 0000 0000", true, "x1 e3 x8" }, // tNameX, tAreaErr3d
        { "1E 0200 19 04 0200 0600 0D00 1400 1E 0A00 19 08 0A00 1E 1400 19 08 0300 42 03 6400", true,
            "" }, // CHOOSE,
        { "60 00000000000000 17 03 01 4100 4200 4300 1F 000000000000F03F 1C 17 1D 01 06", true, "" },
        { "26 00000000 0700 3A 0000 0000 0000 03", true, "x8" }, // tMemArea, its subexpression
        { "23 0100", false, "" }, // a name token cut short
        { "19 04 0200 0600", false, "" }, // a jump table cut short
        { "3A 0000 0000 0000 18 00", false, "x1" }, // no BIFF8 token after the reference
        { "31", false, "" },
        { "80", false, "" },
    };
    for (const Case& c : cases) {
        std::string indexes;
        const bool walked = WalkTokenIndexes(FromHex(c.Tokens), [&](TTokenIndex kind, std::size_t offset) {
            if (!indexes.empty())
                indexes += ' ';
            indexes += kind == TTokenIndex::SheetLink ? 'x' : kind == TTokenIndex::Name ? 'n' : 'e';
            indexes += std::to_string(offset);
        });
        EXPECT_EQ(walked, c.Walks) << c.Tokens;
        EXPECT_EQ(indexes, c.Indexes) << c.Tokens;
    }
}

TEST(FormulaDecoder, RelativeReferencesAreFound)
{
    for (const auto& [tokens, relative] : std::vector<std::pair<const char*, bool>> {
             { "3A 0000 0100 01C0", true }, // R[1]C[1] in a name
             { "3B 0000 0000 EFFF 0000 0180", true }, // R1C1:R[-17]C2
             { "3B 0000 0000 0900 0000 0100", false }, { "24 0000 0040", true },
             { "25 0000 0100 0000 0100 1E 0100 03", false },
             { "4C 0000 0000", true }, // an offset from the cell of use
             { "3A 0000 0100 01C0 18", false }, // tokens that are not well formed
         })
        EXPECT_EQ(HasRelativeReference(FromHex(tokens)), relative) << tokens;
}

TEST(FormulaDecoder, ReferencesOutsideTheLinkTableRaise14)
{
    TXLSLinkTable links;
    links.OwnDocument().AddSheetName("Sheet1");
    links.EnsureSheetXtis();
    TPtgParser decoder(links);
    for (const char* tokens : { "3A 0100 0000 0000", "23 0100 0000", "39 0000 0100 0000", "23 0000 0000" }) {
        try {
            decoder.Decode(0, 0, 0, FromHex(tokens));
            ADD_FAILURE() << tokens;
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), 14) << tokens;
        }
    }
    ASSERT_EQ(decoder.Decode(0, 0, 0, FromHex("3A 0000 0000 0000")), 0);
    EXPECT_EQ(decoder.Text(), "'Sheet1'!$A$1");
}

} // namespace
