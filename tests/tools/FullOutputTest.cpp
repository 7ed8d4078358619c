// The tools' standard output sent to a device that takes nothing
// (/dev/full, as a full disk): each tool says why on stderr and fails,
// rather than ending with success and its output cut.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Ran {
    int ExitCode = -1;
    std::string Stderr;
};

// Runs the program with its standard output on `out` and answers its exit
// code and what it wrote on stderr.
Ran RunTo(const std::string& program, const std::vector<std::string>& args, const char* out)
{
    const fs::path errors
        = fs::path(testing::TempDir()) / ("full_output_" + std::to_string(::getpid()) + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all { program };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Ran ran;
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return ran;
    int status = 0;
    ::waitpid(pid, &status, 0);
    ran.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors, std::ios::binary);
    ran.Stderr.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    fs::remove(errors);
    return ran;
}

struct ToolCase {
    const char* Name;
    const char* Program;
    std::vector<std::string> Args;
};

void PrintTo(const ToolCase& c, std::ostream* out)
{
    *out << c.Name;
}

class FullOutput : public testing::TestWithParam<ToolCase> { };

TEST_P(FullOutput, FailsAndSaysWhy)
{
    const ToolCase& c = GetParam();
    const Ran whole = RunTo(c.Program, c.Args, "/dev/null");
    ASSERT_EQ(whole.ExitCode, 0) << whole.Stderr;
    const Ran cut = RunTo(c.Program, c.Args, "/dev/full");
    EXPECT_EQ(cut.ExitCode, 1) << cut.Stderr;
    EXPECT_NE(cut.Stderr.find("cannot write the standard output: No space left on device"), std::string::npos)
        << cut.Stderr;
    std::error_code ec;
    fs::remove(testing::TempDir() + "full_output_bench.xls", ec);
}

// A dump of some kilobytes, left to the final flush, and one of 24 KB,
// written at once.
const std::string SmallBook = std::string(ORTAMIR_SOURCE_DIR)
    + "/tests/xls/corpus/debian/libspreadsheet-parseexcel-perl__FmtTest.xls";
const std::string RowsBook = std::string(ORTAMIR_SOURCE_DIR) + "/tests/xls/corpus/made/writeexcel_rows.xls";

INSTANTIATE_TEST_SUITE_P(Tools, FullOutput,
    testing::Values(ToolCase { "xlstool_dump_small", XLSTOOL_PROGRAM, { "dump", SmallBook } },
        ToolCase { "xlstool_dump_rows", XLSTOOL_PROGRAM, { "dump", RowsBook, "--values" } },
        ToolCase { "o10tool_help", O10TOOL_PROGRAM, { "--help" } },
        ToolCase { "xls_bench_once", XLS_BENCH_PROGRAM,
            { "--once", "save", testing::TempDir() + "full_output_bench.xls", "10" } }),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
