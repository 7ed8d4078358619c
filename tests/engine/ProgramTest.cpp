// The real program, started without arguments in its working folder as the
// windowed program starts it: its exit status and its files.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace enginetest;

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string errors; // its standard error
};

// Runs the program in the folder; its exit status and standard error. A
// program that waited for ever is stopped after 20 s (status 124).
ProgramRun RunProgramSayingWhy(const TempFolder& folder)
{
    const TempFolder elsewhere;
    const fs::path errors = elsewhere.Path() / "stderr.txt";
    const std::string command = "cd '" + folder.Path().string()
        + "' && timeout 20 '" OVT10_PROGRAM "' > /dev/null 2> '" + errors.string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    ProgramRun run;
    run.status = WEXITSTATUS(status);
    std::ifstream in(errors, std::ios::binary);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// Runs the program in the folder; its exit status.
int RunProgram(const TempFolder& folder)
{
    return RunProgramSayingWhy(folder).status;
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

// What stands in a file's place in the work folder.
struct Intruder {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* reason; // the words of the system's reason on standard error
};

const Intruder Fifo { "a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); },
    "not a regular file but a FIFO" };
const Intruder Folder { "a folder",
    [](const fs::path& p) {
        fs::create_directory(p);
        std::ofstream(p / "inside").put('x'); // so that it cannot simply be removed
    },
    "not a regular file but a folder" };
const Intruder Loop { "a link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
    "Too many levels of symbolic links" };
const Intruder Missing { "nothing", [](const fs::path&) {}, "No such file or directory" };

struct WorkFileCase {
    const char* file;
    Intruder in;
    int status;
    const char* trail; // the trail's specified text for the stop, unchanged
};

void PrintTo(const WorkFileCase& c, std::ostream* os)
{
    *os << c.file << " is " << c.in.what;
}

class WorkFile : public testing::TestWithParam<WorkFileCase> { };

// Whatever stands in the place of a file the engine reads or writes, the run
// stops at once with the stop code of that file, its message in the trail as
// it always was, and one line on standard error naming the file and the
// reason. A FIFO in place of the trail once held the engine for ever, and the
// trail's texts say "no file" for a file that is there.
TEST_P(WorkFile, StopsAtOnceSayingWhichFileAndWhy)
{
    const WorkFileCase& c = GetParam();
    TempFolder folder;
    for (const auto& [name, bytes] : GoodFiles())
        if (name != c.file)
            folder.Write(name, bytes);
    c.in.make(folder.Path() / c.file);
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = RunProgramSayingWhy(folder);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_EQ(run.errors,
        "ovt10: cannot "
            + std::string(
                c.file == std::string("err.txt") || c.file == std::string("PRINT") ? "write" : "read")
            + " \"" + (folder.Path() / c.file).string() + "\": " + c.in.reason + "\n");
    if (*c.trail != '\0') {
        const std::string trail = FromCp866(folder.Read("err.txt").value_or(""));
        EXPECT_NE(trail.find(c.trail), std::string::npos) << trail;
    }
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "PRINT") == (c.status == 0)) << "no report";
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkFile,
    testing::Values(WorkFileCase { "err.txt", Fifo, 9, "" }, WorkFileCase { "err.txt", Folder, 9, "" },
        // The whole report is written beside it, then cannot take its place.
        WorkFileCase { "PRINT", Folder, 9, "ОШИБКА: НЕ ЗАПИСАН ФАЙЛ PRINT" },
        WorkFileCase { "lin", Fifo, 2, "СТОП! В КАТАЛОГЕ НЕТ ФАЙЛА lin" },
        WorkFileCase { "ip", Folder, 2, "СТОП! В КАТАЛОГЕ НЕТ ФАЙЛА ip" },
        WorkFileCase { "SPRAVP.DAT", Loop, 1, "СТОП! НЕТ ФАЙЛА \"SPRAVP.DAT\"" },
        WorkFileCase { "HAP.DAT", Missing, 234, "ОШИБКА: В КАТАЛОГЕ НЕТ ФАЙЛА HAP.DAT" },
        WorkFileCase { "SPRAV.DAT", Fifo, 234, "СТОП! ОШИБКА ЧТЕНИЯ ФАЙЛА SPAV.DAT" }),
    [](const testing::TestParamInfo<WorkFileCase>& info) { return "case" + std::to_string(info.index); });

} // namespace
