// The real program, started without arguments in its working folder as the
// windowed program starts it: its exit status and its files.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/wait.h>

using namespace enginetest;

namespace {

// Runs the program in the folder; its exit status.
int RunProgram(const TempFolder& folder)
{
    const std::string command = "cd '" + folder.Path().string() + "' && '" OVT10_PROGRAM "' > /dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
}

struct ProgramCase {
    const char* what;
    const char* removed;
    int status;
};

void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.what;
}

class Program : public testing::TestWithParam<ProgramCase> { };

TEST_P(Program, ExitStatusCarriesTheStopCode)
{
    TempFolder folder;
    for (const auto& [name, bytes] : GoodFiles())
        if (name != GetParam().removed)
            folder.Write(name, bytes);
    EXPECT_EQ(RunProgram(folder), GetParam().status);
    EXPECT_TRUE(folder.Read("err.txt").has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, Program,
    testing::Values(ProgramCase { "a complete run", "", 0 }, ProgramCase { "missing input", "lin", 2 },
        ProgramCase { "missing wire book", "SPRAVP.DAT", 1 },
        // Code 1002 reaches the caller in 8 bits: 1002 mod 256.
        ProgramCase { "missing report header", "HAP.DAT", 234 }),
    [](const testing::TestParamInfo<ProgramCase>& info) { return "case" + std::to_string(info.index); });

// A file larger than any the engine is given stops the run at once, naming
// it in the trail; it is never read (a sparse input of gigabytes grew the
// memory for a minute until the run failed).
TEST(Program, AFileLargerThanAnyOfItsKindStopsTheRunAtOnce)
{
    for (const char* name : { "ip", "SPRAVP.DAT", "SPRAV.DAT" }) {
        TempFolder folder;
        for (const auto& [file, bytes] : GoodFiles())
            folder.Write(file, bytes);
        std::filesystem::resize_file(folder.Path() / name, std::uintmax_t(2) << 30);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunProgram(folder), 9) << name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << name;
        const std::string trail = FromCp866(folder.Read("err.txt").value_or(""));
        EXPECT_NE(trail.find("СТОП! ФАЙЛ " + std::string(name) + " БОЛЬШЕ 16 МБ (2147483648 БАЙТ)"),
            std::string::npos)
            << trail;
        EXPECT_FALSE(folder.Read("PRINT").has_value()) << name;
    }
}

} // namespace
