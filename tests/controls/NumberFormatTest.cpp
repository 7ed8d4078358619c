// Number texts of the edits: format strings, float formats and the strict
// conversions, each under fixed separators.
#include "controls/drawing/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

TFormatSettings English()
{
    TFormatSettings fs;
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    fs.CurrencyString = QStringLiteral("$");
    fs.CurrencyFormat = 0;
    fs.NegCurrFormat = 0;
    return fs;
}

// The program's own settings on a Russian system: a point for decimals (the
// program sets it), a no-break space between thousands, "р." after the number.
TFormatSettings RussianWithPoint()
{
    TFormatSettings fs;
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = QChar(0x00A0);
    fs.CurrencyString = QStringLiteral("р.");
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    return fs;
}

struct FormatFloatCase {
    const char* format;
    long double value;
    const char* expected;
};

class FormatFloatTest : public ::testing::TestWithParam<FormatFloatCase> { };

TEST_P(FormatFloatTest, FormatsAsTheFormatStringSays)
{
    const FormatFloatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value, English()), QString::fromUtf8(c.expected))
        << c.format << " " << static_cast<double>(c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFloatTest,
    ::testing::Values(
        // The numeric edits' display format: thousands, negatives in brackets.
        FormatFloatCase { ",0;(,0)", 1234567, "1,234,567" }, FormatFloatCase { ",0;(,0)", -5, "(5)" },
        FormatFloatCase { ",0;(,0)", 0, "0" }, FormatFloatCase { ",0;(,0)", 999, "999" },
        // Halves round away from zero; a value shown as 0 takes no sign or brackets.
        FormatFloatCase { ",0;(,0)", 1234.5, "1,235" }, FormatFloatCase { ",0;(,0)", -1234.5, "(1,235)" },
        FormatFloatCase { ",0;(,0)", 0.4, "0" }, FormatFloatCase { ",0;(,0)", -0.4, "0" },
        FormatFloatCase { ",0;(,0)", 999.5, "1,000" },
        // Digit places: "0" always shows, "#" only when needed.
        FormatFloatCase { "0.00", 1.5, "1.50" }, FormatFloatCase { "#.##", 1.5, "1.5" },
        FormatFloatCase { "0.##", 2, "2" }, FormatFloatCase { "000", 7, "007" },
        FormatFloatCase { "#,##0.00", 1234567.891, "1,234,567.89" },
        FormatFloatCase { "0.00", -0.125, "-0.13" },
        // One section: a negative number gets a minus sign.
        FormatFloatCase { "0.0", -2.25, "-2.3" },
        // Zero section and quoted literals.
        FormatFloatCase { "0;-0;'zero'", 0, "zero" }, FormatFloatCase { "'$'0.00", 3, "$3.00" },
        FormatFloatCase { "0.00E+00", 12345, "1.23E+04" }, FormatFloatCase { "0.0E-0", 0.00025, "2.5E-4" },
        // An empty format is the general format.
        FormatFloatCase { "", 1.5, "1.5" }));

TEST(FormatFloat, UsesTheSeparatorsOfTheSettings)
{
    TFormatSettings fs = English();
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u' ';
    EXPECT_EQ(FormatFloat(QStringLiteral(",0;(,0)"), 1234567, fs), QStringLiteral("1 234 567"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1.5, fs), QStringLiteral("1,50"));
}

struct FloatToStrFCase {
    long double value;
    TFloatFormat format;
    int precision;
    int digits;
    const char* expected;
};

class FloatToStrFTest : public ::testing::TestWithParam<FloatToStrFCase> { };

TEST_P(FloatToStrFTest, FormatsByFloatFormat)
{
    const FloatToStrFCase& c = GetParam();
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, English()), QString::fromUtf8(c.expected))
        << static_cast<double>(c.value);
}

using enum TFloatFormat;
INSTANTIATE_TEST_SUITE_P(Cases, FloatToStrFTest,
    ::testing::Values(
        // The spin edits' settings: general format, precision 9, digits 2.
        FloatToStrFCase { 1.5, ffGeneral, 9, 2, "1.5" }, FloatToStrFCase { 1.5, ffFixed, 9, 2, "1.50" },
        FloatToStrFCase { 0, ffGeneral, 9, 2, "0" }, FloatToStrFCase { 10000, ffGeneral, 9, 2, "10000" },
        FloatToStrFCase { -0.1, ffGeneral, 9, 2, "-0.1" },
        // General format turns scientific beyond Precision digits or below 0.0001.
        FloatToStrFCase { 123456789012.0, ffGeneral, 9, 2, "1.23456789E11" },
        FloatToStrFCase { 1e20, ffGeneral, 15, 0, "1E20" },
        FloatToStrFCase { 0.0001, ffGeneral, 15, 0, "0.0001" },
        FloatToStrFCase { 0.00001, ffGeneral, 15, 0, "1E-5" },
        // Exact halves round away from zero; 2.675 (just below in binary) is
        // first taken to 15 digits, which makes it a half again.
        FloatToStrFCase { 0.125, ffFixed, 15, 2, "0.13" }, FloatToStrFCase { -2.5, ffFixed, 15, 0, "-3" },
        FloatToStrFCase { 2.675, ffFixed, 15, 2, "2.68" },
        FloatToStrFCase { 1234.5, ffNumber, 15, 2, "1,234.50" },
        FloatToStrFCase { 1.23456, ffExponent, 4, 2, "1.235E+00" },
        FloatToStrFCase { 0.000123, ffExponent, 3, 3, "1.23E-004" },
        FloatToStrFCase { -1234.5, ffCurrency, 15, 2, "($1,234.50)" }));

TEST(FloatToStrF, CurrencyFollowsTheSettingsFormats)
{
    const TFormatSettings fs = RussianWithPoint();
    EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, fs), QString::fromUtf8("1\u00A0234.50 р."));
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, fs), QString::fromUtf8("-1\u00A0234.50 р."));
}

struct StrToFloatCase {
    const char* text;
    bool ok;
    long double value;
};

class StrToFloatTest : public ::testing::TestWithParam<StrToFloatCase> { };

TEST_P(StrToFloatTest, ConvertsOnlyWholeNumbers)
{
    const StrToFloatCase& c = GetParam();
    Extended v = -999;
    EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v, English()), c.ok) << c.text;
    if (c.ok) {
        EXPECT_DOUBLE_EQ(static_cast<double>(v), static_cast<double>(c.value)) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToFloatTest,
    ::testing::Values(StrToFloatCase { "1.5", true, 1.5 }, StrToFloatCase { "  1.5  ", true, 1.5 },
        StrToFloatCase { "-.5", true, -0.5 }, StrToFloatCase { "+2", true, 2 },
        StrToFloatCase { "1e3", true, 1000 }, StrToFloatCase { "2.5E-2", true, 0.025 },
        StrToFloatCase { "1.", true, 1 },
        // No thousands separators, no second point, no other decimal separator.
        StrToFloatCase { "1,5", false, 0 }, StrToFloatCase { "1,234.5", false, 0 },
        StrToFloatCase { "1.5.2", false, 0 }, StrToFloatCase { "", false, 0 },
        StrToFloatCase { " ", false, 0 }, StrToFloatCase { "abc", false, 0 },
        StrToFloatCase { "1e", false, 0 }, StrToFloatCase { "-", false, 0 },
        StrToFloatCase { "1 000", false, 0 }, StrToFloatCase { "1e99999", false, 0 }));

struct StrToIntCase {
    const char* text;
    bool ok;
    int value;
};

class StrToIntTest : public ::testing::TestWithParam<StrToIntCase> { };

TEST_P(StrToIntTest, ConvertsDecimalAndHexadecimal)
{
    const StrToIntCase& c = GetParam();
    int v = -999;
    EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(v, c.value) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTest,
    ::testing::Values(StrToIntCase { "12", true, 12 }, StrToIntCase { " -7", true, -7 },
        StrToIntCase { "+3", true, 3 }, StrToIntCase { "$FF", true, 255 }, StrToIntCase { "0x10", true, 16 },
        StrToIntCase { "-2147483648", true, INT32_MIN }, StrToIntCase { "2147483647", true, INT32_MAX },
        StrToIntCase { "2147483648", false, 0 }, StrToIntCase { "7 ", false, 0 },
        StrToIntCase { "1.5", false, 0 }, StrToIntCase { "", false, 0 }, StrToIntCase { "-", false, 0 },
        StrToIntCase { "12a", false, 0 }));

// What a number field holds as typed: a number written plainly. A loose
// reading of the rest once turned "10,5" into 105 and "1e9" into 19.
struct PlainNumberCase {
    const char* text;
    bool russian; // the no-break space between thousands, else ","
    bool ok;
    long double value;
};

class PlainNumberTest : public ::testing::TestWithParam<PlainNumberCase> { };

TEST_P(PlainNumberTest, ReadsOnlyANumberWrittenPlainly)
{
    const PlainNumberCase& c = GetParam();
    const std::optional<Extended> v
        = ReadPlainNumber(QString::fromUtf8(c.text), c.russian ? RussianWithPoint() : English());
    EXPECT_EQ(v.has_value(), c.ok) << c.text;
    if (c.ok && v) {
        EXPECT_DOUBLE_EQ(static_cast<double>(*v), static_cast<double>(c.value)) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainNumberTest,
    ::testing::Values(PlainNumberCase { "10", false, true, 10 },
        PlainNumberCase { " 10.5 ", false, true, 10.5 }, PlainNumberCase { "-3", false, true, -3 },
        PlainNumberCase { "+3", false, true, 3 }, PlainNumberCase { "(1,234)", false, true, -1234 },
        PlainNumberCase { "1,234,567", false, true, 1234567 },
        PlainNumberCase { "1,234.5", false, true, 1234.5 }, PlainNumberCase { ".5", false, true, 0.5 },
        PlainNumberCase { "5.", false, true, 5 }, PlainNumberCase { "1\u00a0234", true, true, 1234 },
        PlainNumberCase { "1 234", true, true, 1234 },
        // A thousands separator out of its place, a second decimal separator,
        // an exponent, a sign inside, letters: no number.
        PlainNumberCase { "10,5", false, false, 0 }, PlainNumberCase { "1,2345", false, false, 0 },
        PlainNumberCase { ",123", false, false, 0 }, PlainNumberCase { "1234,567", false, false, 0 },
        PlainNumberCase { "1.5.5", false, false, 0 }, PlainNumberCase { "1e9", false, false, 0 },
        PlainNumberCase { "2.5E-2", false, false, 0 }, PlainNumberCase { "1-2", false, false, 0 },
        PlainNumberCase { "(5", false, false, 0 }, PlainNumberCase { "5)", false, false, 0 },
        PlainNumberCase { "abc", false, false, 0 }, PlainNumberCase { "", false, false, 0 },
        PlainNumberCase { "-", false, false, 0 }, PlainNumberCase { ".", false, false, 0 },
        PlainNumberCase { "1 234", false, false, 0 }, PlainNumberCase { "1,234", true, false, 0 }));

} // namespace
