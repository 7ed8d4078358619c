/*
 * Checks the conversions between UTF-8 text, code page bytes, little-endian UTF-16 bytes and BIFF
 * string bodies, and then the delimited key and value text that SetTag and GetTag maintain. All of
 * these forms travel in std::string, so the expected values are spelled out byte by byte. Literals
 * with zero bytes inside carry the s suffix, since a plain literal would end at the first zero.
 */
#include "xls/XLSStrings.h"
#include "xls/XLSError.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace xls;
using platform::CodePage;

namespace {

using namespace std::string_literals;

TEST(XLSStrings, CodePageNumbers)
{
    // Zero selects code page 1251, while an unsupported number throws instead of falling back to
    // it.
    EXPECT_EQ(CodePageOf(0), CodePage::Cp1251);
    EXPECT_EQ(CodePageOf(1251), CodePage::Cp1251);
    EXPECT_EQ(CodePageOf(866), CodePage::Cp866);
    EXPECT_EQ(CodePageOf(1252), CodePage::Cp1252);
    EXPECT_THROW(CodePageOf(1250), std::invalid_argument);
}

TEST(XLSStrings, AnsiTextGoesThroughTheCodePage)
{
    // The text ends at the first zero byte, so "tail" is dropped.
    EXPECT_EQ(AnsiToWide("\xCF\xD1-1\0tail"s, CodePage::Cp1251), "ПС-1");
    // The literal is split because the hex escape would otherwise take in the letter a as a
    // further digit.
    EXPECT_EQ(AnsiToUtf16Bytes("\xCF"
                               "a",
                  CodePage::Cp1251),
        "\x1F\x04"
        "a\0"s);
    EXPECT_EQ(Utf16BytesToAnsi("\x1F\x04"
                               "a\0"s,
                  CodePage::Cp1251),
        "\xCF"
        "a");
    // Code page 1252 has no П (U+041F), so a question mark takes its place.
    EXPECT_EQ(Utf16BytesToAnsi("\x1F\x04"s, CodePage::Cp1252), "?");
}

TEST(XLSStrings, RawUtf16BytesBothWays)
{
    EXPECT_EQ(WideToRawBytes("Aж"), "A\0\x36\x04"s);
    EXPECT_EQ(RawBytesToWide("A\0\x36\x04"s), "Aж");
    EXPECT_EQ(RawBytesToWide("A\0B"s), "A"); // odd last byte dropped
    // A character beyond the BMP is a surrogate pair, and comes back whole.
    EXPECT_EQ(WideToRawBytes("😀"), "\x3D\xD8\x00\xDE"s);
    EXPECT_EQ(RawBytesToWide(WideToRawBytes("a😀b")), "a😀b");
    // D83D is a high surrogate with no low one after it: it becomes U+FFFD, and the a that follows
    // is kept.
    EXPECT_EQ(RawBytesToWide("\x3D\xD8"
                             "a\0"s),
        "\uFFFD"
        "a"); // unpaired surrogate
    // Lengths count UTF-16 units, 1 + 2 + 1 here. A cut at 2 would split the emoji's pair, so
    // Utf16Left stops before it.
    EXPECT_EQ(Utf16Length("a😀ж"), 4u);
    EXPECT_EQ(Utf16Left("a😀ж", 2), "a");
    EXPECT_EQ(Utf16Left("a😀ж", 3), "a😀");
    EXPECT_EQ(WidenBytes("ab"), "a\0b\0"s);
}

TEST(XLSStrings, FlaggedBytesConvertOnlyWithFlagOne)
{
    // The preset value shows that a refused input leaves the output alone.
    std::string out = "unchanged";
    EXPECT_FALSE(FlaggedBytesToWide("\0a\0"s, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(FlaggedBytesToWide("\x01"
                                   "a\0"s,
        out));
    EXPECT_EQ(out, "a");
}

struct BiffStringCase {
    const char* Name;
    std::string Text;
    std::string Body;
};

void PrintTo(const BiffStringCase& c, std::ostream* out)
{
    *out << c.Name;
}

class BiffStrings : public testing::TestWithParam<BiffStringCase> { };

TEST_P(BiffStrings, EncodeAndDecode)
{
    const auto& c = GetParam();
    EXPECT_EQ(ToBiffString(c.Text), c.Body);
    // The first byte of the body is the flag: 0 means one byte per character, 1 means two. The
    // decoder takes it separately, so it is cut off here.
    EXPECT_EQ(DecodeBiffChars(c.Body.substr(1), c.Body[0] == 1), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Table, BiffStrings,
    testing::Values(BiffStringCase { "ascii", "abc", "\0abc"s },
        // Compressed units are Latin-1: "é" is the byte E9 whatever the code page.
        BiffStringCase { "latin1", "café", "\0caf\xE9"s },
        BiffStringCase { "cyrillic", "Сеть", "\x01\x21\x04\x35\x04\x42\x04\x4C\x04"s },
        // One Cyrillic character is not compressible either.
        BiffStringCase { "oneCyrillic", "Ж", "\x01\x16\x04"s }, BiffStringCase { "empty", "", "\0"s }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(XLSStrings, CompressibleMeansEveryHighByteZero)
{
    EXPECT_TRUE(IsCompressible(""));
    EXPECT_TRUE(IsCompressible("a\0\xE9\0"s));
    EXPECT_FALSE(IsCompressible("\x16\x04"s));
    EXPECT_FALSE(IsCompressible("a\0\x16\x04"s));
}

TEST(XLSStrings, ReplaceAllLeftToRightWithoutOverlap)
{
    EXPECT_EQ(ReplaceAllWide("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(ReplaceAllWide("Линия Линия", "Линия", "Line"), "Line Line");
    // An empty search text leaves the input as it is, and matching is case-sensitive.
    EXPECT_EQ(ReplaceAllWide("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAllWide("aBc", "b", "x"), "aBc");
}

TEST(XLSStrings, CaseConversionsKnowLatinAndCyrillic)
{
    EXPECT_EQ(UpperCase8("workbook Ёлка café ґ"), "WORKBOOK ЁЛКА CAFÉ Ґ");
    EXPECT_EQ(LowerCaseWide("WORKBOOK ЁЛКА CAFÉ"), "workbook ёлка café");
    // The division sign lies among the Latin-1 small letters but has no capital, and the capital
    // of ÿ is U+0178, outside Latin-1.
    EXPECT_EQ(UpperCase8("÷ÿ"), "÷Ÿ");
}

TEST(TaggedExtras, SetReplaceAndRemove)
{
    // An entry is delimiter, key, delimiter, value, delimiter, so two neighbouring entries have
    // two delimiters between them.
    const std::string d = "\xFF\x00\xFF\x63"s;
    std::string extras = SetTag("", "F", "=A1");
    EXPECT_EQ(extras, d + "F" + d + "=A1" + d);
    extras = SetTag(extras, "H", "http://x");
    EXPECT_EQ(GetTag(extras, "F"), "=A1");
    EXPECT_EQ(GetTag(extras, "H"), "http://x");
    extras = SetTag(extras, "F", "=B2");
    EXPECT_EQ(extras, d + "F" + d + "=B2" + d + d + "H" + d + "http://x" + d); // replaced in place
    extras = SetTag(extras, "F", "");
    EXPECT_EQ(GetTag(extras, "F"), "");
    EXPECT_EQ(extras, d + "H" + d + "http://x" + d);
    extras = SetTag(extras, "H", "");
    EXPECT_EQ(extras, "");
    EXPECT_EQ(GetTag(extras, "H"), "");
    EXPECT_EQ(SetTag("", "F", ""), ""); // nothing appended for an empty value
}

TEST(TaggedExtras, AValueThatIsAKeyIsNotTakenForOne)
{
    // The value F of H also stands between two delimiters, so a bare search for a delimited F
    // would find it. Keys have to be told from values by their position in the entry.
    std::string extras = SetTag("", "H", "F");
    extras = SetTag(extras, "F", "=1");
    EXPECT_EQ(GetTag(extras, "F"), "=1");
    EXPECT_EQ(GetTag(extras, "H"), "F");
}

TEST(TaggedExtras, MalformedExtrasGiveEmptyValues)
{
    const std::string d = "\xFF\x00\xFF\x63"s;
    const std::string broken = d + "F" + d + "=A1"; // closing delimiter missing
    EXPECT_EQ(GetTag(broken, "F"), "");
    // Setting a tag on malformed extras drops the broken text and starts afresh.
    EXPECT_EQ(SetTag(broken, "H", "x"), d + "H" + d + "x" + d);
    EXPECT_EQ(SetTag(broken, "F", ""), "");
}

TEST(TaggedExtras, RefusesTheDelimiterInsideAValue)
{
    try {
        // A delimiter inside a value would break the entry apart on reading, so SetTag throws code
        // 4.
        SetTag("", "F", "a\xFF\x00\xFF\x63"s);
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 4);
    }
}

} // namespace
