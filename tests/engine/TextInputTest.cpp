// The engine's text input: records of at most 80 characters and the
// fixed-format field rule.
#include "engine/Cp866.h"
#include "engine/FixedFormat.h"
#include "engine/TextRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ovt10;

namespace {

// Pins down how raw bytes become records and then typed values. RecordReader cuts the bytes into
// lines, ParseFormat expands a Fortran-style format into a flat list of items, and DecodeRecord
// walks a record along that list. It gives one value for each item that is not a skip, or no
// result at all if a field it has to read is malformed. The last tests apply these rules to
// catalogue rows and input files, and check the CP866 conversion that makes one character one
// byte.
std::vector<std::string> Records(std::string_view bytes)
{
    RecordReader reader(bytes);
    std::vector<std::string> out;
    std::string_view record;
    // Next hands out a view, so each record is copied before the next one is read.
    while (reader.Next(record))
        out.emplace_back(record);
    return out;
}

TEST(RecordReader, SplitsLinesAndCutsAt80Characters)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Records("ab\r\ncd"), (V { "ab", "cd" })); // last line without a line end is a record
    EXPECT_EQ(Records("ab\r\n"), (V { "ab" }));
    EXPECT_EQ(Records("\r\n\r\nx"), (V { "", "", "x" }));
    // A bare LF also ends a line, and a CR at the very end of the input is not part of the text.
    EXPECT_EQ(Records("ab\ncd\r"), (V { "ab", "cd" }));
    // Empty input has no records, whereas a lone line end would give one empty record.
    EXPECT_EQ(Records(""), V {});
    const std::string ninety = std::string(80, '1') + std::string(10, '2');
    // The ten characters past column 80 are dropped; they do not become a record of their own.
    EXPECT_EQ(Records(ninety + "\r\nnext"), (V { std::string(80, '1'), "next" }));
}

TEST(RecordReader, TrimmedLengthCountsToTheLastNonBlank)
{
    EXPECT_EQ(TrimmedLength("12  "), 2u);
    EXPECT_EQ(TrimmedLength("    "), 0u);
    EXPECT_TRUE(IsBlankRecord(""));
    EXPECT_FALSE(IsBlankRecord("\t")); // only blanks are trimmed
}

TEST(ParseFormat, ExpandsRepeatsAndGroups)
{
    // The group is written out twice: A9, A, F8.5, A, F8.5, A, F7.5, which makes seven items.
    const Format f = ParseFormat("(A9,2(A,F8.5),A,F7.5)");
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[0].kind, FormatItem::Characters);
    EXPECT_EQ(f[0].width, 9);
    EXPECT_EQ(f[1].width, 1); // a bare A: one character
    EXPECT_EQ(f[2].kind, FormatItem::Real);
    EXPECT_EQ(f[2].width, 8);
    EXPECT_EQ(f[2].decimals, 5);
    EXPECT_EQ(f[6].width, 7);
    EXPECT_EQ(ParseFormat("(2(I10),F10.0,I10)").size(), 4u);
    EXPECT_EQ(ParseFormat("(4I10,F10.0,5I10)").size(), 10u);
    // A count before A repeats the item, so this is 80 items of one character and not one item of
    // 80.
    EXPECT_EQ(ParseFormat("(80A)").size(), 80u);
    const Format skip = ParseFormat("(2X,I3)");
    EXPECT_EQ(skip[0].kind, FormatItem::Skip);
    // Before X the count is the width: "2X" is a single item that skips two columns.
    EXPECT_EQ(skip[0].width, 2);
    // In turn: no parentheses, no width, an unknown letter, F without decimals, X without a count,
    // and a parenthesis left open.
    for (const char* bad : { "I10", "(I)", "(Q5)", "(F8)", "(X)", "(I10" })
        EXPECT_THROW(ParseFormat(bad), std::invalid_argument) << bad;
}

struct DecodeCase {
    const char* what;
    const char* format;
    std::string text;
    std::vector<double> numbers; // expected numeric items, in order
    bool fails = false;
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.what;
}

class Decode : public testing::TestWithParam<DecodeCase> { };

TEST_P(Decode, FollowsTheFieldRule)
{
    const DecodeCase& c = GetParam();
    const Format format = ParseFormat(c.format);
    // The failing cases have their bad field first, so one item is enough to reach it. The others
    // ask for exactly as many items as they list numbers.
    const std::size_t items = c.fails ? 1 : c.numbers.size();
    const auto values = DecodeRecord(c.text, format, items);
    if (c.fails) {
        EXPECT_FALSE(values.has_value());
        return;
    }
    ASSERT_TRUE(values.has_value());
    std::size_t n = 0;
    // Skips have no entry in the result, so n advances only on items that yield a value: with
    // "(2X,I3)" the integer is value 0 although it is item 1 of the format.
    for (const FormatItem& item : format) {
        if (n == items)
            break;
        if (item.kind == FormatItem::Integer) {
            EXPECT_EQ((*values)[n].integer, c.numbers[n]) << "item " << n;
        } else if (item.kind == FormatItem::Real) {
            // The comparison is exact, so the expected number is first rounded to single precision
            // as well; 0.00001 as a double would not match.
            EXPECT_EQ((*values)[n].real, static_cast<float>(c.numbers[n])) << "item " << n;
        }
        if (item.kind != FormatItem::Skip)
            ++n;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Decode,
    testing::Values(DecodeCase { "comma ends a field and is consumed", "(2I10)", "12,34", { 12, 34 } },
        DecodeCase { "a field ends at its width", "(2I10)", "        12        34", { 12, 34 } },
        DecodeCase { "blanks inside a field are skipped", "(I10)", " 1 2", { 12 } },
        DecodeCase { "tabs are skipped", "(F10.0)", "\t1.5", { 1.5 } },
        DecodeCase { "an empty field is 0", "(3I10)", "5,,7", { 5, 0, 7 } },
        DecodeCase { "fields past the end are 0", "(3I10)", "7", { 7, 0, 0 } },
        DecodeCase { "a blank field is 0", "(I10,F10.0)", "          ,", { 0, 0 } },
        DecodeCase { "a sign alone has no digits: 0", "(I10)", "-", { 0 } },
        DecodeCase { "negative integer", "(I10)", "-999999999", { -999999999 } },
        DecodeCase { "eleven digits: the first ten", "(2I10)", "12345678901", { 1234567890, 1 } },
        DecodeCase { "too large for an INTEGER", "(I10)", "9999999999", {}, true },
        DecodeCase { "a letter in an integer field", "(I10)", "12a", {}, true },
        DecodeCase { "a point in an integer field", "(I10)", "1.5", {}, true },
        DecodeCase { "two signs", "(I10)", "+-1", {}, true },
        DecodeCase { "a point in F10.0", "(F10.0)", "1.5", { 1.5 } },
        DecodeCase { "no point in F10.0: as it is", "(F10.0)", "12", { 12 } },
        DecodeCase { "no point in F8.5: five decimals assumed", "(F8.5)", "1", { 0.00001 } },
        DecodeCase { "no point in F5.0", "(F5.0)", "100", { 100 } },
        DecodeCase { "exponent", "(F10.0)", "1E-5", { 1e-5 } },
        DecodeCase { "exponent letter D", "(F10.0)", "1.5D2", { 150 } },
        DecodeCase { "exponent with a sign alone", "(F10.0)", "2.5-1", { 0.25 } },
        DecodeCase { "assumed decimals with an exponent", "(F8.2)", "15E1", { 1.5 } },
        DecodeCase { "a point alone is 0", "(F10.0)", ".", { 0 } },
        DecodeCase { "two points", "(F10.0)", "1.2.3", {}, true },
        DecodeCase { "exponent without digits", "(F10.0)", "1e", {}, true },
        DecodeCase { "exponent without a number", "(F10.0)", "E5", {}, true },
        DecodeCase { "beyond single precision", "(F10.0)", "1E39", {}, true },
        DecodeCase { "CR ends a field", "(F10.0,I10)", "1.5\r7", { 1.5, 7 } },
        DecodeCase { "LF ends a field", "(I10,I10)", "3\n4", { 3, 4 } },
        DecodeCase { "NUL in a numeric field", "(I10)",
            std::string("1\0"
                        "2",
                3),
            {}, true },
        DecodeCase { "skip columns", "(2X,I3)", "ab123", { 123 } }),
    [](const testing::TestParamInfo<DecodeCase>& info) { return "case" + std::to_string(info.index); });

TEST(Decode, OnlyTheItemsReadAreDecoded)
{
    // "(2I10,F10.0,2I10)" read into four items: junk in the fifth field does not matter.
    const auto values = DecodeRecord("1,2,0.5,3,junk", ParseFormat("(2I10,F10.0,2I10)"), 4);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ((*values)[3].integer, 3);
}

TEST(Decode, CatalogueRowsReadByColumns)
{
    // The wire catalogue's row: name 1-9, then a separator and a value field
    // three times; the blank after each ":" belongs to the value's field.
    const std::string wire = Utf8ToCp866("АС-50    : 0.603  : 0.392  : 0.21  :");
    const auto w = DecodeRecord(wire, ParseFormat("(A9,2(A,F8.5),A,F7.5)"), 7);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ((*w)[0].text, Utf8ToCp866("АС-50    "));
    EXPECT_EQ((*w)[1].text, ":");
    EXPECT_FLOAT_EQ((*w)[2].real, 0.603f);
    EXPECT_FLOAT_EQ((*w)[4].real, 0.392f);
    EXPECT_FLOAT_EQ((*w)[6].real, 0.21f);

    const std::string trans = Utf8ToCp866("ТМ-100   : 100 : 4.5 : 1970:");
    // Each F5.0 takes exactly the five characters between two colons, such as " 100 " or " 1970".
    const auto t = DecodeRecord(trans, ParseFormat("(A9,3(A,F5.0))"), 7);
    ASSERT_TRUE(t.has_value());
    EXPECT_FLOAT_EQ((*t)[2].real, 100);
    EXPECT_FLOAT_EQ((*t)[4].real, 4.5f);
    EXPECT_FLOAT_EQ((*t)[6].real, 1970);

    // Character items take commas as they are; a comma in a value ends it early
    // and shifts what follows.
    const auto c = DecodeRecord("AC,50    : 1,5", ParseFormat("(A9,2(A,F8.5))"), 5);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ((*c)[0].text, "AC,50    ");
    // The field " 1" stops at the comma and has no point, so five decimals are assumed and 1
    // becomes 0.00001. The next A item then picks up the "5" that was meant as the fraction.
    EXPECT_FLOAT_EQ((*c)[2].real, 0.00001f);
    EXPECT_EQ((*c)[3].text, "5");
}

TEST(Decode, InputFilesAsTheWindowedProgramWritesThem)
{
    // "ip" source fields from column 22, a consumer row, a VDT row after its
    // "vdt" became "-00", a "lin" section row and a "reg" record.
    const auto source = DecodeRecord("31,0.5,1.2,0.8,2.1,10", ParseFormat("(I10,4F10.0,I10)"), 6);
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ((*source)[0].integer, 31);
    EXPECT_FLOAT_EQ((*source)[4].real, 2.1f);
    EXPECT_EQ((*source)[5].integer, 10);

    // "-00" is as long as "vdt", so "vdt1" turns into "-001" and decodes to -1 without shifting
    // the rest of the row.
    const auto vdt = DecodeRecord("3,-001,0.25,1,10", ParseFormat("(2I10,F10.0,2I10)"), 5);
    ASSERT_TRUE(vdt.has_value());
    EXPECT_EQ((*vdt)[1].integer, -1);
    EXPECT_FLOAT_EQ((*vdt)[2].real, 0.25f);

    // The items are 3101, 3102, 5, 12, an empty real, 3, an empty integer and 50. The ninth lies
    // past the end of the record and is 0 like the empty ones.
    const auto reg = DecodeRecord("3101,3102,5,12,,3,,50", ParseFormat("(4I10,F10.0,5I10)"), 9);
    ASSERT_TRUE(reg.has_value());
    EXPECT_EQ((*reg)[3].integer, 12);
    EXPECT_EQ((*reg)[4].real, 0.0f);
    EXPECT_EQ((*reg)[5].integer, 3);
    EXPECT_EQ((*reg)[6].integer, 0);
    EXPECT_EQ((*reg)[7].integer, 50);
    EXPECT_EQ((*reg)[8].integer, 0);
}

TEST(Cp866, ConvertsBothWays)
{
    EXPECT_EQ(Utf8ToCp866("АС-35 ёЁ №"), "\x80\x91-35 \xF1\xF0 \xFC");
    EXPECT_EQ(Cp866ToUtf8("\x80\x91-35 \xF1\xF0 \xFC"), "АС-35 ёЁ №");
    // A character that CP866 lacks becomes a single "?", so the columns after it do not move.
    EXPECT_EQ(Utf8ToCp866("a€b"), "a?b");
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // All 256 byte values survive the way there and back, so no two bytes may map to the same
    // character.
    EXPECT_EQ(Utf8ToCp866(Cp866ToUtf8(all)), all);
}

} // namespace
