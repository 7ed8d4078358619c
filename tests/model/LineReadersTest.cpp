/*
 * Checks the functions that take one line from a text reader as a number or as text. The two
 * number readers run through tables: a row's text gets a CR LF ending, and the row states either
 * the expected value or that the read throws EConvertError. One further test makes several reads
 * from a single reader, so its expectations depend on their order.
 */
#include "model/ModelErrors.h"
#include "model/StrUtils.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct FloatLineCase {
    const char* line;
    double value;
    bool fails;
    friend void PrintTo(const FloatLineCase& c, std::ostream* os) { *os << "[" << c.line << "]"; }
};

class ReadFloatLineTable : public testing::TestWithParam<FloatLineCase> { };

TEST_P(ReadFloatLineTable, AcceptsCommaOrPoint)
{
    platform::TextReader reader(std::string(GetParam().line) + "\r\n");
    if (GetParam().fails)
        EXPECT_THROW(model::ReadFloatLine(reader), model::EConvertError);
    else
        EXPECT_DOUBLE_EQ(model::ReadFloatLine(reader), GetParam().value);
}

// A comma counts as the decimal separator: "0,35" is 0.35, but "1,5,0" has two and fails. The
// value in a failing row is never compared.
INSTANTIATE_TEST_SUITE_P(Table, ReadFloatLineTable,
    testing::Values(FloatLineCase { "0,35", 0.35, false }, FloatLineCase { "2.5", 2.5, false },
        FloatLineCase { "1.5E-8", 1.5e-8, false }, FloatLineCase { "12", 12, false },
        FloatLineCase { "", 0, true }, FloatLineCase { "1,5,0", 0, true }, FloatLineCase { "abc", 0, true }));

struct IntLineCase {
    const char* line;
    int value;
    bool fails;
    friend void PrintTo(const IntLineCase& c, std::ostream* os) { *os << "[" << c.line << "]"; }
};

class ReadIntLineTable : public testing::TestWithParam<IntLineCase> { };

TEST_P(ReadIntLineTable, ReadsADecimalInteger)
{
    platform::TextReader reader(std::string(GetParam().line) + "\r\n");
    if (GetParam().fails)
        EXPECT_THROW(model::ReadIntLine(reader), model::EConvertError);
    else
        EXPECT_EQ(model::ReadIntLine(reader), GetParam().value);
}

// The whole line has to be an integer: "12a" fails instead of giving 12, and "1.0" fails although
// its value is whole.
INSTANTIATE_TEST_SUITE_P(Table, ReadIntLineTable,
    testing::Values(IntLineCase { "460", 460, false }, IntLineCase { "-1", -1, false },
        IntLineCase { "", 0, true }, IntLineCase { "1.0", 0, true }, IntLineCase { "12a", 0, true }));

TEST(LineReaders, StringAndDotLinesAreTakenWhole)
{
    platform::TextReader reader(platform::FromUtf8("  Линия 1 \r\n1,5;2,5\r\n", platform::CodePage::Cp1251));
    EXPECT_EQ(model::ReadStrLine(reader), "  Линия 1 ");
    EXPECT_EQ(model::ReadDotLine(reader), "1.5;2.5");
    // At the end of the file a read yields an empty line, and a number read fails.
    EXPECT_EQ(model::ReadStrLine(reader), "");
    EXPECT_THROW(model::ReadIntLine(reader), model::EConvertError);
}

TEST(LineReaders, ReadCp1251Lines)
{
    // Raw CP1251 bytes, CF for П and D1 for С, so the decoding is checked without going through
    // FromUtf8.
    platform::TextReader reader(std::string("\xCF\xD1-1\r\n"));
    EXPECT_EQ(model::ReadStrLine(reader), "ПС-1");
}

} // namespace
