// The stored-value syntax: the layouts' own literals read and print back byte
// for byte, every printed value reads back equal, and malformed text fails
// with an error that names where, never a crash.
#include "controls/stored/StoredValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Canonical texts: each prints back exactly as written.
const std::vector<std::string> CanonicalTexts = {
    "(0 1 2 6 -16777208 -11 'MS Sans Serif' 0 418857984 0 1 1 1 0)", // a grid column entry with its font
    "[sdLeft, sdTop]",
    "[]",
    "[sdLeft, sdTop, sdRight, sdBottom]",
    "(3 6 -16777208 -11 'MS Sans Serif' 0 1 0)",
    "('Button1' 'Spacer1' 'Button2')",
    "(Panel1 ListView1)",
    "(0 0 160 7)",
    "0",
    "-1",
    "418856961",
    "9223372036854775807",
    "-9223372036854775808",
    "0.5",
    "1.5e-08",
    "100000.0",
    "0.00001",
    "1e+15",
    "-2.5e+300",
    "''",
    "'It''s'",
    "''''",
    "'a'#13#10'b'",
    "#9",
    "#0'x'#31",
    "'Проект: сеть'",
    "fsFlatRounded",
    "True",
    "clBtnFace",
    "Form1.Button1",
    "{}",
    "{0001FEFF7F80}",
    "()",
    "((1 2) ('x' (y)) [a] {AB})",
};

class CanonicalStoredText : public ::testing::TestWithParam<std::string> { };

TEST_P(CanonicalStoredText, ReadsAndPrintsBackByteForByte)
{
    const TStoredValue v = ParseStoredValue(GetParam());
    EXPECT_EQ(PrintStoredValue(v), GetParam());
    // Comparing texts alone would miss a difference in the value that prints the same, so the
    // parsed values are compared as well.
    EXPECT_EQ(ParseStoredValue(PrintStoredValue(v)), v);
}

INSTANTIATE_TEST_SUITE_P(Literals, CanonicalStoredText, ::testing::ValuesIn(CanonicalTexts));

TEST(StoredValue, GridFontEntryReadsItemByItem)
{
    const TStoredValue v = ParseStoredValue("(0 1 2 6 -16777208 -11 'MS Sans Serif' 0 418857984 0 1 1 1 0)");
    TStoredListReader r(v);
    EXPECT_EQ(r.ReadInteger(), 0); // column
    EXPECT_EQ(r.ReadInteger(), 1); // row
    EXPECT_EQ(r.ReadInteger(), 2); // tag: word wrap
    EXPECT_EQ(r.ReadInteger(), 6);
    EXPECT_EQ(r.ReadInteger(), -16777208); // font colour clWindowText
    EXPECT_EQ(r.ReadInteger(), -11);
    EXPECT_EQ(r.ReadString(), "MS Sans Serif");
    EXPECT_EQ(r.ReadInteger(), 0);
    EXPECT_EQ(r.ReadInteger(), 418857984);
    // Nine of the fourteen items are read by now. The remaining 0 1 1 1 0 are stepped over so that
    // the reader stands exactly at the end.
    for (int i = 0; i < 5; ++i)
        r.ReadInteger();
    EXPECT_TRUE(r.EndOfList());
    EXPECT_THROW(r.ReadInteger(), EStoredValueError); // past the end: an error, not a read out of bounds
}

TEST(StoredValue, ListReaderRefusesItemsOfAnotherKind)
{
    const TStoredValue v = ParseStoredValue("('a' 5 true x)");
    TStoredListReader r(v);
    EXPECT_THROW(r.ReadInteger(), EStoredValueError);
    // A fresh reader starts again at 'a', so the checks below do not depend on where the refused
    // read left the first one.
    TStoredListReader r2(v);
    EXPECT_EQ(r2.ReadString(), "a");
    // The 5 lies outside 0 to 4 and is refused, yet the next read gets true. An integer out of
    // range is therefore consumed before the error is thrown.
    EXPECT_THROW(r2.ReadInteger(0, 4), EStoredValueError);
    EXPECT_TRUE(r2.ReadBoolean()); // identifiers ignore case
    // The last item, x, is an identifier like true, but it names neither boolean value.
    EXPECT_THROW(r2.ReadBoolean(), EStoredValueError);
    EXPECT_THROW(TStoredListReader(ParseStoredValue("5")), EStoredValueError);
}

// Texts that read, though not in the printer's form, and what they print as.
struct Equivalent {
    std::string Text;
    std::string Printed;
};

class EquivalentStoredText : public ::testing::TestWithParam<Equivalent> { };

TEST_P(EquivalentStoredText, ReadsToTheSameValue)
{
    EXPECT_EQ(PrintStoredValue(ParseStoredValue(GetParam().Text)), GetParam().Printed);
}

// In "#$41#66" the codes are hexadecimal 41 and decimal 66, and the two characters join into one
// quoted 'AB'. "1E3" stays a float, which is why it prints as 1000.0 and not as 1000.
INSTANTIATE_TEST_SUITE_P(Forms, EquivalentStoredText,
    ::testing::Values(Equivalent { "$FF", "255" }, Equivalent { "-$10", "-16" },
        Equivalent { "  (\r\n  1\n  2)  ", "(1 2)" }, Equivalent { "[ sdLeft ,sdTop ]", "[sdLeft, sdTop]" },
        Equivalent { "'long ' +\r\n  'text'", "'long text'" }, Equivalent { "#$41#66", "'AB'" },
        Equivalent { "#1055#1088", "'Пр'" }, Equivalent { "{ 0a 1B\n ff }", "{0A1BFF}" },
        Equivalent { "1E3", "1000.0" }, Equivalent { "-0", "0" }));

struct Malformed {
    std::string Text;
    // Zero-based offset the error must carry. Text that ends too early faults at its length, as
    // "(1 2" does at 4. A decimal number too large faults at its start, 0, but the long
    // hexadecimal one faults at 17, its seventeenth digit, where 64 bits are exceeded.
    std::size_t Position;
};

class MalformedStoredText : public ::testing::TestWithParam<Malformed> { };

TEST_P(MalformedStoredText, FailsWithTheOffsetOfTheFault)
{
    try {
        ParseStoredValue(GetParam().Text);
        // Reached only when nothing was thrown. An exception of another type is not caught here,
        // and GoogleTest reports it as a failure.
        FAIL() << "read: " << GetParam().Text;
    } catch (const EStoredValueError& e) {
        EXPECT_EQ(e.Position(), GetParam().Position) << e.what();
        EXPECT_NE(std::string(e.what()).find("offset"), std::string::npos);
    }
}

// #1114112 is one past the last Unicode code point and #55296 is the first surrogate, so neither
// is a character. Both fault at 1, where the digits begin.
INSTANTIATE_TEST_SUITE_P(Faults, MalformedStoredText,
    ::testing::Values(Malformed { "", 0 }, Malformed { "   ", 3 }, Malformed { "'open", 5 },
        Malformed { "'line\nbreak'", 5 }, Malformed { "(1 2", 4 }, Malformed { "[sdLeft sdTop]", 8 },
        Malformed { "[sdLeft,", 8 }, Malformed { "[1]", 1 }, Malformed { "{ABC}", 4 },
        Malformed { "{XY}", 1 }, Malformed { "{AB", 3 }, Malformed { "12ab", 2 }, Malformed { "1.", 2 },
        Malformed { "1e", 2 }, Malformed { "-", 1 }, Malformed { "$", 1 },
        Malformed { "99999999999999999999", 0 }, Malformed { "1e999", 0 },
        Malformed { "$1FFFFFFFFFFFFFFFF", 17 }, Malformed { "#", 1 }, Malformed { "#1114112", 1 },
        Malformed { "#55296", 1 }, Malformed { "'a' + 5", 6 }, Malformed { "1 2", 2 }, Malformed { ")", 0 },
        Malformed { "<item end>", 0 }, Malformed { "a..b", 2 }, Malformed { "a.", 2 }));

TEST(StoredValue, DeepNestingIsRefusedNotOverflowingTheStack)
{
    // A reader that recursed once for each bracket would go 100000 calls deep here, so an ordinary
    // error has to come first.
    const std::string deep(100000, '(');
    EXPECT_THROW(ParseStoredValue(deep), EStoredValueError);
    // Sixty closed levels must still read, so a nesting limit may not be set below that.
    std::string ok = std::string(60, '(') + std::string(60, ')');
    EXPECT_EQ(PrintStoredValue(ParseStoredValue(ok)), ok);
}

TEST(StoredValue, BuiltValuesPrintAndReadBack)
{
    // The explicit length 5 keeps the zero byte in the string; without it the text would end after
    // the a.
    const TStoredValue v = TStoredValue::MakeList(
        { TStoredValue::MakeInteger(3), TStoredValue::MakeString(std::string("a\0b'\x7f", 5)),
            TStoredValue::MakeBoolean(false), TStoredValue::MakeSet({ "fcpColor" }),
            TStoredValue::MakeBinary({ 0, 255 }), TStoredValue::MakeFloat(-0.25) });
    const std::string text = PrintStoredValue(v);
    // The zero byte leaves the quotes as #0 and the quote is doubled, while 0x7F stays inside the
    // quotes as it is.
    EXPECT_EQ(text, "(3 'a'#0'b''\x7f' False [fcpColor] {00FF} -0.25)");
    EXPECT_EQ(ParseStoredValue(text), v);
}

} // namespace
