// What the engine reads from a catalogue we write: each value from its fixed
// column range, decoded as a Fortran F field (blanks skipped; without a decimal
// point the last d digits are decimals). This small decoder is the test's own.
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Columns first..last (1-based) of the line, read as Fw.d.
double EngineField(const std::string& line, int first, int last, int decimals)
{
    std::string field = line.size() >= static_cast<std::size_t>(first)
        ? line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1))
        : std::string();
    std::string compact;
    for (char c : field) {
        if (c == ',')
            break;
        if (c != ' ')
            compact.push_back(c);
    }
    if (compact.empty())
        return 0;
    if (compact.find('.') != std::string::npos)
        return std::strtod(compact.c_str(), nullptr);
    return std::strtod(compact.c_str(), nullptr) / std::pow(10.0, decimals);
}

std::vector<std::string> RecordLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        const std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line[0] != ':' && line != "1000")
            lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

struct WireValues {
    double r, x, current;
    friend void PrintTo(const WireValues& c, std::ostream* os)
    {
        *os << c.r << "_" << c.x << "_" << c.current;
    }
};

class WireFieldsForTheEngine : public testing::TestWithParam<WireValues> { };

// The wire and VDT rows are read as (A9,2(A,F8.5),A,F7.5): values in columns
// 11-18, 20-27 and 29-35. The engine must read the number the program reads
// back from the same file.
TEST_P(WireFieldsForTheEngine, ReadAsTheProgramReadsThem)
{
    const auto& v = GetParam();
    model::TWireList wires;
    wires.Add({ "АС-35", v.r, v.x, v.current });
    model::TTransVdtList vdts;
    vdts.Add({ "ВДТ", v.r, v.x, v.current });
    for (const std::string& bytes : { wires.SaveToBytes(), vdts.SaveToBytes() }) {
        model::TWireList back;
        back.LoadFromBytes(bytes, "test");
        const auto lines = RecordLines(bytes);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(EngineField(lines[0], 11, 18, 5), back.Items(0).R) << lines[0];
        EXPECT_EQ(EngineField(lines[0], 20, 27, 5), back.Items(0).X) << lines[0];
        EXPECT_EQ(EngineField(lines[0], 29, 35, 5), back.Items(0).CurrentLimit) << lines[0];
        // And it is the value itself, or the nearest one the field can hold.
        EXPECT_NEAR(back.Items(0).R, v.r, 5e-7 * std::max(1.0, std::fabs(v.r)));
        EXPECT_NEAR(back.Items(0).X, v.x, 5e-7 * std::max(1.0, std::fabs(v.x)));
        EXPECT_NEAR(back.Items(0).CurrentLimit, v.current, 5e-6 * std::max(1.0, std::fabs(v.current)));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WireFieldsForTheEngine,
    testing::Values(WireValues { 0.777, 0.384, 0.175 }, WireValues { 1, 0, 2 }, WireValues { 10, 100, 1000 },
        WireValues { 0.1234567, 0.12345678, 0.1234567 }, WireValues { 1.5e-5, 1.5e-8, 2.5e-6 },
        WireValues { -0.5, 1234567, 999999 }, WireValues { 0.30000000000000004, 12.5, 0.0577 }));

struct TransValues {
    std::uint16_t power;
    double uk, pk;
    friend void PrintTo(const TransValues& c, std::ostream* os)
    {
        *os << c.power << "_" << c.uk << "_" << c.pk;
    }
};

class TransFieldsForTheEngine : public testing::TestWithParam<TransValues> { };

// The transformer rows are read as (A9,3(A,F5.0)): columns 11-15, 17-21, 23-27.
TEST_P(TransFieldsForTheEngine, ReadAsTheProgramReadsThem)
{
    const auto& v = GetParam();
    model::TTransList trans;
    trans.Add({ "ТМ", v.power, v.uk, v.pk });
    const std::string bytes = trans.SaveToBytes();
    model::TTransList back;
    back.LoadFromBytes(bytes, "test");
    const auto lines = RecordLines(bytes);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(EngineField(lines[0], 11, 15, 0), back.Items(0).RatedPower) << lines[0];
    EXPECT_EQ(back.Items(0).RatedPower, v.power);
    EXPECT_EQ(EngineField(lines[0], 17, 21, 0), back.Items(0).Uk) << lines[0];
    EXPECT_EQ(EngineField(lines[0], 23, 27, 0), back.Items(0).Pk) << lines[0];
    EXPECT_NEAR(back.Items(0).Uk, v.uk, 5e-3);
    EXPECT_NEAR(back.Items(0).Pk, v.pk, 5e-3);
}

INSTANTIATE_TEST_SUITE_P(Table, TransFieldsForTheEngine,
    testing::Values(TransValues { 630, 5.5, 7.6 }, TransValues { 1000, 4.5, 12.2 },
        TransValues { 10000, 10.55, 85 }, TransValues { 65535, 4.56789, 0.123456 },
        TransValues { 25, 4.5, 0.6 },
        // Losses in W of the larger transformers: five digits fill the field.
        TransValues { 1250, 6, 13500 }, TransValues { 2500, 5.5, 25000 }));

TEST(CatalogueEngineFields, WireFileKeepsItsHeaderNumberLine)
{
    model::TWireList wires;
    const std::string bytes = wires.SaveToBytes();
    // The first line that is not a comment is "1000", read as (I2): 10.
    EXPECT_EQ(bytes.substr(0, 9), ":\r\n1000\r\n");
}

struct UnwritableCase {
    const char* name;
    double value;
    friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

class CatalogueRefusesValues : public testing::TestWithParam<UnwritableCase> { };

TEST_P(CatalogueRefusesValues, ThatNoFieldCanHold)
{
    model::TWireList wires;
    wires.Add({ "АС-35", GetParam().value, 0, 0 });
    EXPECT_THROW(wires.SaveToBytes(), model::ECatalogueError);
    model::TTransList trans;
    trans.Add({ "ТМ", 25, GetParam().value, 0 });
    EXPECT_THROW(trans.SaveToBytes(), model::ECatalogueError);
}

INSTANTIATE_TEST_SUITE_P(Table, CatalogueRefusesValues,
    testing::Values(UnwritableCase { "too_large", 123456789 }, UnwritableCase { "infinite", INFINITY },
        UnwritableCase { "not_a_number", NAN }));

} // namespace
