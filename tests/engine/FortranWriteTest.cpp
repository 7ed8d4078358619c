// Numbers written as the engine's Fortran-style formats lay them out.
#include "engine/FortranWrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ovt10;

namespace {

struct FCase {
    double value;
    int width;
    int decimals;
    const char* expected;
};

void PrintTo(const FCase& c, std::ostream* os)
{
    *os << "F" << c.width << "." << c.decimals << " of " << c.value;
}

class FixedFormatOutput : public testing::TestWithParam<FCase> { };

TEST_P(FixedFormatOutput, RoundsAndJustifies)
{
    const FCase& c = GetParam();
    EXPECT_EQ(FormatF(c.value, c.width, c.decimals), c.expected)
        << "F" << c.width << "." << c.decimals << " of " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedFormatOutput,
    testing::Values(
        // Plain values, right-justified.
        FCase { 1.5, 7, 3, "  1.500" }, FCase { 230.512f, 9, 2, "   230.51" }, FCase { 100, 7, 0, "   100." },
        FCase { 0, 7, 3, "  0.000" }, FCase { 6.06375f, 7, 3, "  6.064" },
        // Ties of the exact binary value round away from zero.
        FCase { 0.125, 5, 2, " 0.13" }, FCase { -0.125, 6, 2, " -0.13" }, FCase { 2.5, 4, 0, "  3." },
        FCase { 0.5, 3, 0, " 1." }, FCase { -2.5, 4, 0, " -3." }, FCase { 5.0625, 7, 3, "  5.063" },
        // Near ties: the binary value decides (0.145f is 0.14499999...).
        FCase { 0.145f, 5, 2, " 0.14" }, FCase { 1.005, 5, 2, " 1.00" }, FCase { 2.675f, 5, 2, " 2.67" },
        // Carries through every digit.
        FCase { 9.9996, 6, 3, "10.000" }, FCase { 99.996, 6, 2, "100.00" },
        // Negative zero is zero; a negative value that rounds to zero keeps its sign.
        FCase { -0.0, 6, 2, "  0.00" }, FCase { -0.001, 6, 2, " -0.00" },
        // The zero before the point goes only when the field needs the room.
        FCase { 0.5, 4, 2, "0.50" }, FCase { 0.5, 3, 2, ".50" }, FCase { -0.5, 4, 2, "-.50" },
        // Too wide: asterisks.
        FCase { 12345.678, 7, 2, "*******" }, FCase { 99.996, 5, 2, "*****" }, FCase { -1000, 5, 0, "*****" },
        FCase { 1e20, 7, 3, "*******" }, FCase { 999999.5, 7, 0, "*******" },
        // Not a number, or infinite (a division by a zero impedance): asterisks.
        FCase { std::numeric_limits<double>::infinity(), 7, 3, "*******" },
        FCase { -std::numeric_limits<double>::infinity(), 7, 3, "*******" },
        FCase { std::numeric_limits<double>::quiet_NaN(), 7, 3, "*******" }));

struct ICase {
    long long value;
    int width;
    const char* expected;
};

void PrintTo(const ICase& c, std::ostream* os)
{
    *os << "I" << c.width << " of " << c.value;
}

class IntegerFormatOutput : public testing::TestWithParam<ICase> { };

TEST_P(IntegerFormatOutput, Justifies)
{
    EXPECT_EQ(FormatI(GetParam().value, GetParam().width), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntegerFormatOutput,
    testing::Values(ICase { 42, 4, "  42" }, ICase { -5, 3, " -5" }, ICase { 0, 3, "  0" },
        ICase { -100, 4, "-100" }, ICase { -1000, 4, "****" }, ICase { 12345, 4, "****" },
        ICase { -3101, 9, "    -3101" }, ICase { 7, 1, "7" }, ICase { 12, 1, "*" }));

TEST(RecordWriter, BuildsARecordFromEditDescriptors)
{
    RecordWriter out;
    out.I(-3101, 9).I(1, 9).F(0.5, 8, 3).X(1).A("ABC      ", 9).A("xyz");
    EXPECT_EQ(out.Text(), "    -3101        1   0.500 ABC      xyz");
    EXPECT_EQ(RecordWriter().A("abc", 5).Text(), "  abc"); // a shorter text is right-justified
    EXPECT_EQ(RecordWriter().A("abcdef", 3).Text(), "abc"); // a longer one cut on the right
}

} // namespace
