// Saves killed at random moments: "o10tool roundtrip" and "xlstool copy"
// over an output that exists, alternating two inputs. After every kill the
// output is whole, the one input's result or the other's byte for byte, and
// beside it lies no more than one temporary file: the killed save's own,
// which the next save clears away.
//
// ORTAMIR_KILL_COUNT sets the number of kills of each tool (20 by default;
// run by hand with 200).
#include "xls/XLSFile.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using testing_support::BytesOf;
using Folder = testing_support::TestFolder;

pid_t Start(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Runs to the end; true when it exited with 0.
bool Run(const std::vector<std::string>& args)
{
    const pid_t pid = Start(args);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int KillCount()
{
    const char* text = std::getenv("ORTAMIR_KILL_COUNT");
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 20;
}

// The names beside the output that its saves give their temporary files.
int TempFilesBeside(const fs::path& output)
{
    int count = 0;
    const std::string prefix = output.filename().string() + ".~";
    for (const auto& entry : fs::directory_iterator(output.parent_path()))
        count += entry.path().filename().string().starts_with(prefix) ? 1 : 0;
    return count;
}

// Runs `command(input, output)` to the end for both inputs, then kills it at
// random moments within the time a whole run takes.
void KillSavesOf(const std::vector<std::string>& program, const fs::path& inputA, const fs::path& inputB,
    const fs::path& output)
{
    auto args = [&](const fs::path& input) {
        std::vector<std::string> all = program;
        all.push_back(input.string());
        all.push_back(output.string());
        return all;
    };
    ASSERT_TRUE(Run(args(inputB)));
    const std::string resultB = BytesOf(output);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Run(args(inputA)));
    const auto whole = std::chrono::steady_clock::now() - start;
    const std::string resultA = BytesOf(output);
    ASSERT_NE(resultA, resultB);

    std::mt19937 random(12345);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
    // Every other kill falls late in the run, where the save writes.
    std::uniform_int_distribution<long long> anywhere(0, span + span / 5);
    std::uniform_int_distribution<long long> late(span * 3 / 5, span + span / 10);
    const int kills = KillCount();
    int killedMidway = 0;
    int mostTemps = 0;
    int leftTemp = 0;
    for (int i = 0; i < kills; ++i) {
        const pid_t pid = Start(args(i % 2 ? inputA : inputB));
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(i % 2 ? late(random) : anywhere(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        killedMidway += WIFSIGNALED(status) ? 1 : 0;
        const std::string now = BytesOf(output);
        ASSERT_TRUE(now == resultA || now == resultB) << "kill " << i << ": the output is not whole";
        const int temps = TempFilesBeside(output);
        mostTemps = std::max(mostTemps, temps);
        leftTemp += temps;
        ASSERT_LE(temps, 1) << "kill " << i;
    }
    // A save that runs to its end leaves nothing beside the output.
    ASSERT_TRUE(Run(args(inputA)));
    EXPECT_EQ(BytesOf(output), resultA);
    EXPECT_EQ(TempFilesBeside(output), 0);
    std::printf(
        "%d kills, %d of them before the program ended, %d leaving a temporary file beside the output, "
        "never more than %d\n",
        kills, killedMidway, leftTemp, mostTemps);
}

// A project of `lines` lines of 300 sections each, in the project file's form.
std::string ProjectText(int lines, const std::string& wire)
{
    std::string text = "Ortamir10Cad\r\n460\r\n1\r\nПС\r\n1\r\n10\r\n0.1\r\n0.2\r\n0.3\r\n0.4\r\n0\r\n";
    text += std::to_string(lines) + "\r\n";
    for (int l = 0; l < lines; ++l) {
        text += std::to_string(101 + l) + "\r\n1\r\n" + std::to_string(2 * l + 2) + "\r\n0\r\n1\r\n300\r\n";
        for (int p = 0; p < 300; ++p)
            text += std::to_string(p) + "\r\n" + std::to_string(p + 1) + ";Load " + std::to_string(p)
                + "\r\n0.5\r\n" + wire + "\r\n100\r\n1\r\nTM-100\r\n" + std::to_string(p + 2) + "\r\n"
                + std::to_string(2 * l + 2) + "\r\n0\r\n3\r\n";
    }
    return text;
}

TEST(SaveKill, ProjectRoundtripLeavesTheOutputWhole)
{
    Folder folder;
    std::ofstream(folder / "a.o10", std::ios::binary) << ProjectText(50, "AC-35");
    std::ofstream(folder / "b.o10", std::ios::binary) << ProjectText(50, "AC-50");
    KillSavesOf({ O10TOOL_PROGRAM, "roundtrip" }, folder / "a.o10", folder / "b.o10", folder / "out.o10");
}

void WriteWorkbook(const fs::path& path, int factor)
{
    xls::TXLSFile file;
    xls::TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    for (int row = 0; row < 4000; ++row)
        for (int column = 0; column < 8; ++column)
            cells.GetItem(row, column)
                .SetValue(column % 2 ? xls::TVariant(static_cast<double>(row * factor + column))
                                     : xls::TVariant("Строка " + std::to_string(row * factor + column)));
    file.SaveAs(path);
}

TEST(SaveKill, WorkbookCopyLeavesTheOutputWhole)
{
    Folder folder;
    WriteWorkbook(folder / "a.xls", 1);
    WriteWorkbook(folder / "b.xls", 2);
    KillSavesOf({ XLSTOOL_PROGRAM, "copy" }, folder / "a.xls", folder / "b.xls", folder / "out.xls");
}

} // namespace
