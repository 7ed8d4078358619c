/*
 * Checks the text forms of numbers: doubles written in general form or with a fixed count of
 * decimals, and doubles and 32-bit integers read from text. Each function has a table of cases and
 * one parameterized test that compares results exactly, with no tolerance; a refused text is
 * expected as an empty optional. The last test repeats a few cases under another locale and then
 * restores the old one, because the whole process shares it.
 */
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct FloatTextCase {
    double value;
    const char* text;
    friend void PrintTo(const FloatTextCase& c, std::ostream* os) { *os << c.text; }
};

class FloatToStrTable : public testing::TestWithParam<FloatTextCase> { };

// Digits are rounded before the form is chosen: 9.9999999999999995e-5 lies below 0.0001, but at 15
// digits it becomes 0.0001 and escapes the exponent form. 999999999999999 has 15 integer digits
// and stays plain, 1e15 has 16 and does not.
TEST_P(FloatToStrTable, WritesTheRunTimesGeneralForm)
{
    EXPECT_EQ(platform::FloatToStr(GetParam().value), GetParam().text);
}

// 15 significant digits, trailing zeros dropped, the exponent form beyond 15
// integer digits or below 0.0001, "E" without "+" and without leading zeros.
INSTANTIATE_TEST_SUITE_P(Table, FloatToStrTable,
    testing::Values(FloatTextCase { 0, "0" }, FloatTextCase { -0.0, "0" }, FloatTextCase { 100, "100" },
        FloatTextCase { 0.35, "0.35" }, FloatTextCase { 1.5e-8, "1.5E-8" }, FloatTextCase { -2.5, "-2.5" },
        FloatTextCase { 0.1 + 0.2, "0.3" }, FloatTextCase { 1.0 / 3, "0.333333333333333" },
        FloatTextCase { 2.0 / 3, "0.666666666666667" }, FloatTextCase { 0.0001, "0.0001" },
        FloatTextCase { 0.00001, "1E-5" }, FloatTextCase { 0.000123, "0.000123" },
        FloatTextCase { 999999999999999, "999999999999999" }, FloatTextCase { 1e15, "1E15" },
        FloatTextCase { 1234567890123456789.0, "1.23456789012346E18" }, FloatTextCase { 1e100, "1E100" },
        FloatTextCase { 40.5, "40.5" }, FloatTextCase { 12, "12" }, FloatTextCase { 0.9999999999999999, "1" },
        FloatTextCase { 9.9999999999999995e-5, "0.0001" },
        FloatTextCase { std::numeric_limits<double>::infinity(), "INF" },
        FloatTextCase { -std::numeric_limits<double>::infinity(), "-INF" },
        FloatTextCase { std::numeric_limits<double>::quiet_NaN(), "NAN" }));

struct FixedCase {
    double value;
    int decimals;
    const char* text;
    friend void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.text; }
};

class FormatFixedTable : public testing::TestWithParam<FixedCase> { };

TEST_P(FormatFixedTable, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(platform::FormatFixed(GetParam().value, GetParam().decimals), GetParam().text);
}

// The stored binary value is rounded, not the decimal in the source. 0.125 and 1234.5 are exact
// ties and go to 0.13 and 1235, where half to even would give 0.12 and 1234. 2.675 is stored
// slightly below its tie and gives 2.67. A negative that rounds to zero drops its minus.
INSTANTIATE_TEST_SUITE_P(Table, FormatFixedTable,
    testing::Values(FixedCase { 0.3, 2, "0.30" }, FixedCase { 0.7, 2, "0.70" }, FixedCase { 0, 2, "0.00" },
        FixedCase { 0.125, 2, "0.13" }, FixedCase { -0.125, 2, "-0.13" }, FixedCase { 2.675, 2, "2.67" },
        FixedCase { 0.005, 2, "0.01" }, FixedCase { 0.004, 2, "0.00" }, FixedCase { -0.001, 2, "0.00" },
        FixedCase { 9.9951, 2, "10.00" }, FixedCase { 9.995, 2, "9.99" }, FixedCase { 1234.5, 0, "1235" },
        FixedCase { 12, 3, "12.000" }, FixedCase { 1e20, 1, "100000000000000000000.0" },
        FixedCase { 0.000001, 8, "0.00000100" }));

// googletest finds PrintTo by argument lookup; the brackets keep the empty text and the single
// blank apart in its output.
struct ParseFloatCase {
    const char* text;
    std::optional<double> value;
    friend void PrintTo(const ParseFloatCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }
};

class ParseFloatTable : public testing::TestWithParam<ParseFloatCase> { };

TEST_P(ParseFloatTable, AcceptsOnlyPlainNumbersWithAPoint)
{
    EXPECT_EQ(platform::ParseFloat(GetParam().text), GetParam().value) << GetParam().text;
}

// Digits may be missing on one side of the point, not on both. A value too large is refused
// (1e999), one too small becomes zero (1e-999).
INSTANTIATE_TEST_SUITE_P(Table, ParseFloatTable,
    testing::Values(ParseFloatCase { "0.35", 0.35 }, ParseFloatCase { " 2.5 ", 2.5 },
        ParseFloatCase { "+1", 1.0 }, ParseFloatCase { "-.5", -0.5 }, ParseFloatCase { "5.", 5.0 },
        ParseFloatCase { "1.5E-8", 1.5e-8 }, ParseFloatCase { "1e3", 1000.0 },
        ParseFloatCase { "1E+2", 100.0 }, ParseFloatCase { "", std::nullopt },
        ParseFloatCase { " ", std::nullopt }, ParseFloatCase { ".", std::nullopt },
        ParseFloatCase { "2,5", std::nullopt }, ParseFloatCase { "1.2.3", std::nullopt },
        ParseFloatCase { "1e", std::nullopt }, ParseFloatCase { "inf", std::nullopt },
        ParseFloatCase { "nan", std::nullopt }, ParseFloatCase { "0x10", std::nullopt },
        ParseFloatCase { "12abc", std::nullopt }, ParseFloatCase { "1e999", std::nullopt },
        ParseFloatCase { "1e-999", 0.0 }));

struct ParseIntCase {
    const char* text;
    std::optional<std::int32_t> value;
    friend void PrintTo(const ParseIntCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }
};

class ParseIntTable : public testing::TestWithParam<ParseIntCase> { };

TEST_P(ParseIntTable, AcceptsDecimalIntegersOnly)
{
    EXPECT_EQ(platform::ParseInt32(GetParam().text), GetParam().value) << GetParam().text;
}

// Unlike ParseFloat, a trailing blank is refused though a leading one is accepted. One above the
// top of the range, 2147483648, is refused rather than wrapped. The lowest value is written as a
// subtraction because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Table, ParseIntTable,
    testing::Values(ParseIntCase { "12", 12 }, ParseIntCase { "007", 7 }, ParseIntCase { " 12", 12 },
        ParseIntCase { "-3005", -3005 }, ParseIntCase { "+4", 4 }, ParseIntCase { "12 ", std::nullopt },
        ParseIntCase { "", std::nullopt }, ParseIntCase { "-", std::nullopt },
        ParseIntCase { "1.0", std::nullopt }, ParseIntCase { "2147483647", 2147483647 },
        ParseIntCase { "-2147483648", -2147483647 - 1 }, ParseIntCase { "2147483648", std::nullopt },
        ParseIntCase { "99999999999999999999", std::nullopt }));

TEST(Numbers, IgnoreTheLocale)
{
    // Under a locale with a decimal comma the file forms stay the same.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, as later setlocale calls may overwrite the string the pointer names.
    const std::string saved = old ? old : "C";
    // A failed setlocale returns null and changes nothing, so the next name can be tried.
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        std::setlocale(LC_ALL, "C");
    EXPECT_EQ(platform::FloatToStr(0.35), "0.35");
    EXPECT_EQ(platform::FormatFixed(0.3, 2), "0.30");
    EXPECT_EQ(platform::ParseFloat("0.35"), 0.35);
    // Reached even after a failed check, since EXPECT_EQ does not leave the test.
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
