// o10tool and xlstool given, in place of their input file, what no file of
// theirs is: a FIFO that nobody writes, a character device, a folder, a file
// of gigabytes. Each is refused at once, in one line that names the file and
// says what it is, without waiting on it or reading it.
#include "tests/ShellCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder()
    {
        // A parameterised test's name holds a "/": one folder, not two, so
        // that removing it leaves nothing behind.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        path_ = fs::path(testing::TempDir()) / (std::to_string(::getpid()) + "_hostile_" + name);
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

struct Input {
    const char* Name;
    std::function<fs::path(const Folder&)> Make;
    // Words of the reason, in the model's Russian and the workbook library's English.
    std::vector<std::string> Reason;
};

struct Command {
    const char* Name;
    const char* Program;
    // The arguments, "IN" standing for the input and "OUT/" for a path in the folder.
    std::vector<std::string> Args;
};

struct HostileCase {
    Command Run;
    Input In;
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.Run.Name << " on " << c.In.Name;
}

const Input Fifo { "fifo",
    [](const Folder& f) {
        ::mkfifo((f / "pipe").c_str(), 0600);
        return f / "pipe";
    },
    { "FIFO" } };
const Input Device { "device", [](const Folder&) { return fs::path("/dev/zero"); },
    { "устройство", "device" } };
const Input Directory { "folder",
    [](const Folder& f) {
        fs::create_directory(f / "dir");
        return f / "dir";
    },
    { "папка", "folder" } };
const Input Huge { "sparse_2gb",
    [](const Folder& f) {
        std::ofstream(f / "huge").put('x');
        fs::resize_file(f / "huge", std::uintmax_t(2) << 30);
        return f / "huge";
    },
    { "больше 16 МБ", "larger than 256 MB" } };

const Command Roundtrip { "o10tool_roundtrip", O10TOOL_PROGRAM, { "roundtrip", "IN", "OUT/out.o10" } };
const Command EngineInput { "o10tool_engine_input", O10TOOL_PROGRAM,
    { "engine-input", "IN", "0", "0", "OUT/" } };
const Command Calc { "o10tool_calc", O10TOOL_PROGRAM, { "calc", "IN", "0", "0", "OUT/report.xls" } };
const Command Dump { "xlstool_dump", XLSTOOL_PROGRAM, { "dump", "IN" } };
const Command Copy { "xlstool_copy", XLSTOOL_PROGRAM, { "copy", "IN", "OUT/copy.xls" } };

std::vector<HostileCase> Cases()
{
    std::vector<HostileCase> cases;
    for (const Command& command : { Roundtrip, EngineInput, Calc, Dump, Copy })
        for (const Input& input : { Fifo, Device, Directory, Huge })
            cases.push_back({ command, input });
    return cases;
}

class HostileInput : public testing::TestWithParam<HostileCase> { };

TEST_P(HostileInput, IsRefusedAtOnceNamingTheFileAndWhatItIs)
{
    Folder folder;
    const fs::path in = GetParam().In.Make(folder);
    std::string command = testshell::Quote(GetParam().Run.Program);
    for (const std::string& arg : GetParam().Run.Args) {
        std::string value = arg;
        if (arg == "IN")
            value = in.string();
        else if (arg.starts_with("OUT/"))
            value = (folder.Path() / arg.substr(4)).string();
        command += " " + testshell::Quote(value);
    }
    // A tool that waited or read without end would be stopped here, and its
    // memory is bounded: the test fails instead of the machine.
    const fs::path err = folder / "stderr.txt";
    command = "ulimit -v 3000000; timeout 20 " + command + " 2>" + testshell::Quote(err.string());
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    testshell::RunCommand(command, status);
    const auto took = std::chrono::steady_clock::now() - start;

    std::ifstream errFile(err);
    const std::string message((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(testshell::ExitCode(status), 1) << message;
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find("\"" + in.string() + "\""), std::string::npos) << message;
    bool reasonSaid = false;
    for (const std::string& word : GetParam().In.Reason)
        reasonSaid = reasonSaid || message.find(word) != std::string::npos;
    EXPECT_TRUE(reasonSaid) << message;
    // Nothing was written in its place.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_TRUE(entry.path() == in || entry.path() == err || entry.path() == folder / "dir")
            << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, testing::ValuesIn(Cases()),
    [](const auto& info) { return std::string(info.param.Run.Name) + "_" + info.param.In.Name; });

} // namespace
