/*
 * Checks the conversion between UTF-8 and the single-byte code pages 1251, 866 and 1252, and the
 * helpers that count and cut UTF-8 text by characters. A table pairs texts with their exact bytes,
 * and a sweep over all byte values shows that nothing is lost on the way to UTF-8 and back. The
 * remaining tests fix what happens to text that doesn't fit or is malformed.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using platform::CodePage;

namespace {

struct RoundTripCase {
    CodePage cp;
    std::string utf8;
    std::string bytes;
    friend void PrintTo(const RoundTripCase& c, std::ostream* os)
    {
        *os << static_cast<int>(c.cp) << " " << c.utf8;
    }
};

class CodePageRoundTrip : public testing::TestWithParam<RoundTripCase> { };

TEST_P(CodePageRoundTrip, ConvertsBothWays)
{
    const auto& c = GetParam();
    EXPECT_EQ(platform::FromUtf8(c.utf8, c.cp), c.bytes);
    EXPECT_EQ(platform::ToUtf8(c.bytes, c.cp), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Tables, CodePageRoundTrip,
    testing::Values(RoundTripCase { CodePage::Cp1251, "АС-35 ёЁ №", "\xC0\xD1-35 \xB8\xA8 \xB9" },
        RoundTripCase { CodePage::Cp866, "АС-35 ёЁ №", "\x80\x91-35 \xF1\xF0 \xFC" },
        RoundTripCase { CodePage::Cp866, "│─┼", "\xB3\xC4\xC5" },
        RoundTripCase { CodePage::Cp1252, "café €", "caf\xE9 \x80" },
        RoundTripCase { CodePage::Cp1251, "", "" }));

TEST(CodePage, EveryByteRoundTrips)
{
    // Includes bytes with no assigned character, such as 0x98 in 1251 and 0x81 in 1252, which must
    // survive too.
    for (CodePage cp : { CodePage::Cp1251, CodePage::Cp866, CodePage::Cp1252 }) {
        std::string all;
        for (int b = 0; b < 256; ++b)
            all.push_back(static_cast<char>(b));
        EXPECT_EQ(platform::FromUtf8(platform::ToUtf8(all, cp), cp), all);
    }
}

TEST(CodePage, UnmappableAndInvalidBecomeReplacement)
{
    // The euro sign takes three UTF-8 bytes but gives one "?".
    EXPECT_EQ(platform::FromUtf8("a€b", CodePage::Cp866), "a?b");
    // The literal is split because "\xFFb" would be read as one hex escape.
    EXPECT_EQ(platform::FromUtf8("a\xFF"
                                 "b",
                  CodePage::Cp1251),
        "a?b");
    EXPECT_EQ(platform::FromUtf8("\xD0", CodePage::Cp1251), "?"); // truncated sequence
    EXPECT_FALSE(platform::FitsCodePage("日本", CodePage::Cp1251));
    EXPECT_TRUE(platform::FitsCodePage("Линия 1", CodePage::Cp866));
}

TEST(CodePage, CharacterCounts)
{
    EXPECT_EQ(platform::Utf8Length("ПС-1"), 4u);
    EXPECT_EQ(platform::Utf8Left("ПС-1", 2), "ПС");
    // The start counts from zero in characters: 2 skips two letters, which are four bytes.
    EXPECT_EQ(platform::Utf8Mid("ПС-1", 2), "-1");
    EXPECT_EQ(platform::Utf8Mid("ПС-1", 9), "");
    // An incomplete sequence is kept as it is, not replaced as in a conversion.
    EXPECT_EQ(platform::Utf8Left("\xD0", 5), "\xD0");
}

} // namespace
