// The three catalogue files: exact bytes, columns, reading rules, look-ups.
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using platform::CodePage;

namespace {

// Splits the file at CR LF and returns the lines without it. Comment lines and the "1000" line
// stay in, so an index is a position in the file. The search resumes two bytes after each line's
// end, so the final CR LF adds no empty element and lines.back() is the last record.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// 1-based columns of every ":" of a line of 8-bit bytes.
std::vector<int> ColonColumns(const std::string& line)
{
    std::vector<int> columns;
    // The line must still be in its 8-bit code page. In UTF-8 a Cyrillic letter takes two bytes,
    // and the columns after the name would shift.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == ':')
            columns.push_back(static_cast<int>(i) + 1);
    return columns;
}

TEST(CatalogueFile, WireFileBytes)
{
    model::TWireList wires;
    wires.Add({ "АС-35", 0.777, 0.384, 0.175 });
    const std::string bytes = wires.SaveToBytes();
    const auto lines = Lines(bytes);
    // Nine lines come before the records, so the only record is lines[9].
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], ":");
    EXPECT_EQ(lines[1], "1000");
    // Header text is CP1251 although the record lines of the same file are CP866. Decoding the
    // whole file with one code page would garble one of the two.
    EXPECT_EQ(lines[3], platform::FromUtf8(": Справочник проводов", CodePage::Cp1251));
    EXPECT_EQ(lines[6], platform::FromUtf8(": Марка  :R(Ом)  :X(Ом)  :Доп. ток.:", CodePage::Cp1251));
    EXPECT_EQ(lines[7], ":        :       :       :     (kA):");
    // The record line in CP866: "АС" is 0x80 0x91 there (0xC0 0xD1 in CP1251).
    EXPECT_EQ(lines[9], "\x80\x91-35    : 0.777  : 0.384  : 0.175 :");
    // Lines() drops the line ends, so the last one is checked on the raw bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST(CatalogueFile, TransformerAndVdtFileBytes)
{
    model::TTransList trans;
    trans.Add({ "ТМ-630", 630, 5.5, 7.6 });
    const auto transLines = Lines(trans.SaveToBytes());
    // Five header lines and one record.
    ASSERT_EQ(transLines.size(), 6u);
    EXPECT_EQ(transLines[0], platform::FromUtf8(":Справочник трансформаторов", CodePage::Cp1251));
    EXPECT_EQ(transLines[3], platform::FromUtf8(": Марка  :Sном  :Uk%  :dPk:", CodePage::Cp1251));
    EXPECT_EQ(transLines[5], platform::FromUtf8("ТМ-630   : 630 : 5.5 : 7.6 :", CodePage::Cp866));

    model::TTransVdtList vdts;
    vdts.Add({ "ВДТ-1000", 0.2, 0.403, 0.0577 });
    const auto vdtLines = Lines(vdts.SaveToBytes());
    // The VDT title takes two lines, which makes six header lines. The record has the same layout
    // as a wire record: 0.0577 with its leading blank fills the seven characters of the last
    // field.
    ASSERT_EQ(vdtLines.size(), 7u);
    EXPECT_EQ(vdtLines[0], platform::FromUtf8(": Справочник вольтодобавочных", CodePage::Cp1251));
    EXPECT_EQ(vdtLines[1], platform::FromUtf8(": трансформаторов", CodePage::Cp1251));
    EXPECT_EQ(vdtLines[6], platform::FromUtf8("ВДТ-1000 : 0.2    : 0.403  : 0.0577:", CodePage::Cp866));
}

// The three values given to Add and the record line they must produce.
struct WireColumnsCase {
    const char* name;
    double r, x, current;
    const char* line; // the record line, UTF-8
    // gtest finds PrintTo by argument-dependent lookup and shows the case by its name; without it
    // the parameter would be printed as raw bytes.
    friend void PrintTo(const WireColumnsCase& c, std::ostream* os) { *os << c.name; }
};

class WireRecordColumns : public testing::TestWithParam<WireColumnsCase> { };

// ":" always in columns 10, 19, 28 and 36: a value that fills its engine field
// takes the blank after the ":", a longer one is rounded to the field, and a
// whole number gets a decimal point.
TEST_P(WireRecordColumns, StayInPlace)
{
    const auto& c = GetParam();
    model::TWireList wires;
    wires.Add({ "АС-50", c.r, c.x, c.current });
    const auto lines = Lines(wires.SaveToBytes());
    // The text is compared in UTF-8, while the column check below needs the CP866 bytes, one to a
    // character.
    EXPECT_EQ(platform::ToUtf8(lines.back(), CodePage::Cp866), c.line);
    EXPECT_EQ(ColonColumns(lines.back()), (std::vector<int> { 10, 19, 28, 36 }));
}

// R and X have eight characters, the current seven. 0.12345 is seven long, so R keeps its leading
// blank and the current loses it. 0.1234567 is nine long and becomes 0.123457. 1.5e-8 has no digit
// left within the field and is written as 0.0, not with an exponent. 1234567 with its decimal
// point is exactly eight.
INSTANTIATE_TEST_SUITE_P(Table, WireRecordColumns,
    testing::Values(
        WireColumnsCase { "ordinary", 0.595, 0.375, 0.21, "АС-50    : 0.595  : 0.375  : 0.21  :" },
        WireColumnsCase { "whole_numbers", 1, 0, 2, "АС-50    : 1.0    : 0.0    : 2.0   :" },
        WireColumnsCase {
            "seven_characters", 0.12345, 123.456, 0.12345, "АС-50    : 0.12345: 123.456:0.12345:" },
        WireColumnsCase {
            "eight_characters", 0.123456, -1.23456, 12.3456, "АС-50    :0.123456:-1.23456:12.3456:" },
        WireColumnsCase {
            "rounded_to_fit", 0.1234567, 1.5e-8, 0.00001, "АС-50    :0.123457: 0.0    :0.00001:" },
        WireColumnsCase { "large", 1234567, 9999999, 999999, "АС-50    :1234567.:9999999.:999999.:" }));

// As WireColumnsCase, for a transformer row; the power is a 16-bit unsigned number.
struct TransColumnsCase {
    const char* name;
    std::uint16_t power;
    double uk, pk;
    const char* line;
    friend void PrintTo(const TransColumnsCase& c, std::ostream* os) { *os << c.name; }
};

class TransRecordColumns : public testing::TestWithParam<TransColumnsCase> { };

// ":" always in columns 10, 16, 22 and 28.
TEST_P(TransRecordColumns, StayInPlace)
{
    const auto& c = GetParam();
    model::TTransList trans;
    trans.Add({ "ТМ", c.power, c.uk, c.pk });
    const auto lines = Lines(trans.SaveToBytes());
    EXPECT_EQ(platform::ToUtf8(lines.back(), CodePage::Cp866), c.line);
    EXPECT_EQ(ColonColumns(lines.back()), (std::vector<int> { 10, 16, 22, 28 }));
}

// Each value has five characters. 4.56789 is rounded to 4.568 and 0.123456 to 0.123. Unlike in
// wire rows, a whole number gets no decimal point: 85 stays 85. The largest 16-bit power, 65535,
// just fills its field.
INSTANTIATE_TEST_SUITE_P(Table, TransRecordColumns,
    testing::Values(TransColumnsCase { "kva_1000", 1000, 4.5, 12.2, "ТМ       : 1000: 4.5 : 12.2:" },
        TransColumnsCase { "kva_10000", 10000, 10.55, 85, "ТМ       :10000:10.55: 85  :" },
        TransColumnsCase { "rounded_to_fit", 65535, 4.56789, 0.123456, "ТМ       :65535:4.568:0.123:" }));

// Loads what the list writes and saves it again. The bytes are compared, not the rows, because a
// short name comes back padded and a value may come back rounded to its field. The function must
// return void, since ASSERT_EQ leaves it with a plain return; that ends this helper but not the
// calling test.
template<class List> void ExpectRoundTrip(const List& list)
{
    List back;
    back.LoadFromBytes(list.SaveToBytes(), "test");
    ASSERT_EQ(back.Count(), list.Count());
    EXPECT_EQ(back.SaveToBytes(), list.SaveToBytes());
}

TEST(CatalogueFile, RowsComeBackWithPaddedNames)
{
    model::TWireList wires;
    wires.Add({ "АС-35", 0.777, 0.384, 0.175 });
    wires.Add({ "АСБ-3х240", 0.125, 0.075, 0.355 });
    // An empty name is written as nine blanks, so the line does not begin with ":" and is not
    // skipped as a comment.
    wires.Add({ "", 1, 2, 3 });
    ExpectRoundTrip(wires);
    model::TWireList back;
    back.LoadFromBytes(wires.SaveToBytes(), "spravp.dat");
    // The padding stays in the name after loading: five characters come back with four blanks.
    // "АСБ-3х240" already has nine and comes back unchanged.
    EXPECT_EQ(back.Items(0).Name, "АС-35    ");
    EXPECT_EQ(back.Items(0).R, 0.777);
    EXPECT_EQ(back.Items(0).X, 0.384);
    EXPECT_EQ(back.Items(0).CurrentLimit, 0.175);
    EXPECT_EQ(back.Items(1).Name, "АСБ-3х240");
    EXPECT_EQ(back.Items(2).Name, "         ");
    EXPECT_EQ(back.Items(2).R, 1.0);
    // The look-up ignores blanks, so the short name finds the padded one.
    EXPECT_EQ(back.IndexOfName("АС-35"), 0);

    model::TTransList trans;
    trans.Add({ "ТМ-25", 25, 4.5, 0.6 });
    trans.Add({ "ТМ-10000", 10000, 10.55, 85 });
    ExpectRoundTrip(trans);
    model::TTransVdtList vdts;
    vdts.Add({ "ВДТ-630", 0.317, 0.64, 0.0364 });
    ExpectRoundTrip(vdts);
}

TEST(CatalogueFile, ReaderSkipsHeadersAndNonRecords)
{
    // The first character decides what is a comment, so ":АС-1: 1: 2: 3:" gives no row although it
    // has all the fields. The line without ":" and the empty line are passed over without an
    // error, which leaves two rows.
    const std::string text = ":\r\n1000\r\n: Справочник\r\n"
                             "no colon here\r\n"
                             "\r\n"
                             ":АС-1: 1: 2: 3:\r\n"
                             "АС-35:0.77:0.38:0.17:extra\r\n" // narrower fields, text after the last ":"
                             "Длинное-название: 1 : 2 : 3 :\n"; // LF only; the name is cut to 9 characters
    model::TWireList wires;
    wires.LoadFromBytes(platform::FromUtf8(text, CodePage::Cp866), "spravp.dat");
    ASSERT_EQ(wires.Count(), 2);
    // The ":" is in column 6 here: the reader splits at each ":" and does not rely on fixed
    // columns. It adds no padding of its own either.
    EXPECT_EQ(wires.Items(0).Name, "АС-35");
    EXPECT_EQ(wires.Items(0).CurrentLimit, 0.17);
    EXPECT_EQ(wires.Items(1).Name, "Длинное-н");
}

struct BadLineCase {
    const char* name;
    const char* text;
    // Rows read before the error, which stay in the list.
    int rowsKept;
    int line;
    friend void PrintTo(const BadLineCase& c, std::ostream* os) { *os << c.name; }
};

class WireReaderFails : public testing::TestWithParam<BadLineCase> { };

TEST_P(WireReaderFails, AtTheBadLineKeepingEarlierRows)
{
    model::TWireList wires;
    // Stands for the name left by an earlier load. A failed load must clear it, so that the list
    // does not claim to hold that file.
    wires.FileName = "old";
    try {
        wires.LoadFromBytes(platform::FromUtf8(GetParam().text, CodePage::Cp866), "spravp.dat");
        FAIL() << "no error";
    } catch (const model::ECatalogueError& e) {
        EXPECT_EQ(e.LineNumber(), GetParam().line);
        EXPECT_EQ(e.FileName(), "spravp.dat");
    }
    EXPECT_EQ(wires.Count(), GetParam().rowsKept);
    EXPECT_EQ(wires.FileName, "");
}

// A number must be valid as a whole: "1,5" and "1 5" are errors and are not read as 1 or 15. The
// ":" after the last value is required as well.
INSTANTIATE_TEST_SUITE_P(Table, WireReaderFails,
    testing::Values(BadLineCase { "not_a_number", ":\r\nА: 1: 2: 3:\r\nБ: 1: x: 3:\r\n", 1, 3 },
        BadLineCase { "comma", "А: 1,5: 2: 3:\r\n", 0, 1 },
        BadLineCase { "no_closing_colon", "А: 1: 2: 3:\r\nБ: 1: 2: 3\r\n", 1, 2 },
        BadLineCase { "empty_value", "А: 1: : 3:\r\n", 0, 1 },
        BadLineCase { "blank_inside_number", "А: 1 5: 2: 3:\r\n", 0, 1 }));

TEST(CatalogueFile, TransformerReaderRules)
{
    model::TTransList trans;
    trans.LoadFromBytes(platform::FromUtf8("ТМ-25: 2 5: 4.5 : 0.6:\r\n", CodePage::Cp866), "spravt.dat");
    EXPECT_EQ(trans.Items(0).RatedPower, 25); // blanks removed from the power
    // The power has to fit 16 unsigned bits: 70000 is above 65535, -5 is negative and 2.5 is not
    // whole. They are refused, not wrapped or cut.
    for (const char* bad : { "ТМ: 70000: 1: 1:\r\n", "ТМ: -5: 1: 1:\r\n", "ТМ: 2.5: 1: 1:\r\n" }) {
        EXPECT_THROW(trans.LoadFromBytes(platform::FromUtf8(bad, CodePage::Cp866), "spravt.dat"),
            model::ECatalogueError)
            << bad;
        // The row of the good load above is gone too, because a load replaces the old rows even
        // when it fails.
        EXPECT_EQ(trans.Count(), 0);
    }
}

TEST(CatalogueFile, VdtReaderRemovesBlanksFromR)
{
    model::TTransVdtList vdts;
    // Blanks are removed from the first value only up to its ":", so "0. 5" is 0.5. In the second
    // value a blank between digits is an error, as "1 5" below shows.
    vdts.LoadFromBytes(platform::FromUtf8("ВДТ: 0. 5 : 1.5 : 0.1:\r\n", CodePage::Cp866), "spravdt.dat");
    EXPECT_EQ(vdts.Items(0).R, 0.5);
    EXPECT_THROW(
        vdts.LoadFromBytes(platform::FromUtf8("ВДТ: 1: 1 5: 1:\r\n", CodePage::Cp866), "spravdt.dat"),
        model::ECatalogueError);
}

TEST(CatalogueFile, IndexOfNameIgnoresBlanksNotCase)
{
    model::TWireList wires;
    wires.Add({ "АС-35", 0, 0, 0 });
    // Blanks are ignored in the stored name as well as in the one looked for, so "АС50" finds this
    // row.
    wires.Add({ "А С 50", 0, 0, 0 });
    wires.Add({ "АС-35", 1, 1, 1 });
    EXPECT_EQ(wires.IndexOfName("АС-35"), 0); // the first of two
    EXPECT_EQ(wires.IndexOfName(" А С - 3 5 "), 0);
    EXPECT_EQ(wires.IndexOfName("АС50"), 1);
    EXPECT_EQ(wires.IndexOfName("ас-35"), -1);
    EXPECT_EQ(wires.IndexOfName("АС-70"), -1);

    model::TTransList trans;
    trans.Add({ "ТМ-250", 250, 4.5, 3.7 });
    EXPECT_EQ(trans.GetPowerOfName("ТМ - 250"), 250);
    // An unknown name gives 0, not an error.
    EXPECT_EQ(trans.GetPowerOfName("ТМ-400"), 0);
}

TEST(CatalogueFile, ListOperations)
{
    model::TWireList wires;
    EXPECT_EQ(wires.Add({ "a", 1, 1, 1 }), 0);
    EXPECT_EQ(wires.Add({ "b", 2, 2, 2 }), 1);
    wires.Delete(0);
    EXPECT_EQ(wires.Items(0).Name, "b");
    // Delete(0) moved "b" down to index 0, so index 1 is now past the end.
    EXPECT_THROW(wires.Items(1), model::EListError);
    EXPECT_THROW(wires.Delete(-1), model::EListError);
    model::TWire wire;
    // Assigning to Name keeps the first nine characters, the width of the name column in the file.
    wire.Name = "1234567890";
    EXPECT_EQ(wire.Name, "123456789");
    wires.Clear();
    EXPECT_EQ(wires.Count(), 0);
}

} // namespace
