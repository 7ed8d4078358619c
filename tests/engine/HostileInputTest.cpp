// Hostile input: binary junk, very long lines and missing fields give a clear
// stop with a message, never a crash or a hang.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace enginetest;

namespace {

std::string Junk(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

struct HostileCase {
    const char* what;
    const char* file;
    std::string bytes;
    int code;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.what;
}

class Hostile : public testing::TestWithParam<HostileCase> { };

TEST_P(Hostile, StopsClearly)
{
    auto files = GoodFiles();
    files[GetParam().file] = GetParam().bytes;
    const RunResult r = RunEngine(files);
    EXPECT_EQ(r.code, GetParam().code) << r.trail;
    EXPECT_FALSE(r.LastTrailLine().empty());
    if (GetParam().code != 0) {
        EXPECT_FALSE(r.print.has_value());
    }
}

const std::string kTenMegabytes(10 << 20, '7');

INSTANTIATE_TEST_SUITE_P(Cases, Hostile,
    testing::Values(HostileCase { "junk wire book", "SPRAVP.DAT", Junk(4096, 1), 1 },
        HostileCase { "junk transformer book", "SPRAVT.DAT", Junk(4096, 2), 1 },
        HostileCase { "junk ip", "ip", Junk(4096, 3), 3 },
        HostileCase { "junk lin", "lin", Junk(4096, 4), 4 },
        HostileCase { "a 10 MB line in ip", "ip", kTenMegabytes, 3 },
        HostileCase { "a 10 MB line in lin", "lin",
            "\xA8"
            "3101,1,0.5,1\r\n"
                + kTenMegabytes,
            4 },
        // Its first 80 characters happen to decode as a row of the book.
        HostileCase { "a 10 MB wire book line", "SPRAVP.DAT", "1000\r\n" + kTenMegabytes, 0 },
        HostileCase { "missing section fields", "lin",
            "\xA8"
            "3101,1,0.5,1\r\n1\r\n",
            4 },
        HostileCase {
            "missing consumer fields", "ip", SourceRow("A", "31,0.5,1.2,0.8,2.1") + "\r\n\r\n1\r\n", 3 },
        HostileCase { "a header mark alone", "lin", "\xA8\r\n", 4 },
        // A bad regime ends the regimes with a message; the run itself ends normally.
        HostileCase { "junk reg", "reg", Junk(4096, 5), 0 },
        HostileCase { "a 10 MB line in reg", "reg", kTenMegabytes, 0 },
        HostileCase { "NUL bytes in lin", "lin",
            std::string("\xA8"
                        "31\0"
                        "01,1",
                9),
            4 }),
    [](const testing::TestParamInfo<HostileCase>& info) { return "case" + std::to_string(info.index); });

} // namespace
