// o10tool engine-input run as a program: the three files it writes for a mode
// of a project file, the catalogues whose rows they carry, and a mode that
// fails its checks.
#include "model/EngineInput.h"
#include "model/Project.h"
#include "platform/TextFile.h"

#include "tests/model/EngineInputFixtures.h"
#include "tests/model/FirstInstallBooks.h"
#include "tests/platform/TestFolder.h"

#include "tests/ShellCommand.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace enginefixtures;

namespace {

struct ToolRun {
    int exitCode;
    std::string err;
};

ToolRun O10Tool(const std::vector<std::string>& args, const fs::path& errFile)
{
    std::string command = testshell::Quote(O10TOOL_PROGRAM);
    for (const std::string& a : args)
        command += " " + testshell::Quote(a);
    command += " 2>" + testshell::Quote(errFile.string());
    const int status = std::system(command.c_str());
    ToolRun run { WIFEXITED(status) ? WEXITSTATUS(status) : -1, platform::ReadFileBytes(errFile) };
    fs::remove(errFile);
    return run;
}

class EngineInputCommand : public testing::Test {
protected:
    void SetUp() override
    {
        model::TProject project;
        auto sources = Network();
        AddVdts(*sources);
        project.Sources.Assign(*sources);
        project.SaveToFile(ProjectFile());
        fs::create_directories(Work());
    }

    fs::path ProjectFile() const { return folder_ / "network.o10"; }
    fs::path Work() const { return folder_ / "work"; }
    ToolRun Run(const std::vector<std::string>& args) const { return O10Tool(args, folder_ / "err.txt"); }

    // The files the model writes for the project as the tool reads it.
    model::TEngineInput Expected(
        int source, int mode, bool vdt, const model::TEngineCatalogues& catalogues) const
    {
        model::TProject project;
        project.LoadFromFile(ProjectFile());
        return model::MakeModeInput(project.Sources, source, mode, vdt, catalogues);
    }

    void ExpectWritten(const model::TEngineInput& expected) const
    {
        EXPECT_EQ(platform::ReadFileBytes(Work() / "ip"), expected.Ip);
        EXPECT_EQ(platform::ReadFileBytes(Work() / "lin"), expected.Lin);
        EXPECT_EQ(platform::ReadFileBytes(Work() / "reg"), expected.Reg);
    }

    testing_support::TestFolder folder_;
};

TEST_F(EngineInputCommand, BackupModeWithVdtsUsesTheCataloguesOfTheFolder)
{
    Catalogues catalogues;
    catalogues.wires.SaveToFile(Work() / "SPRAVP.DAT"); // found without regard to case
    catalogues.trans.SaveToFile(Work() / "spravt.dat");
    catalogues.vdts.SaveToFile(Work() / "spravdt.dat");
    const ToolRun run = Run({ "engine-input", ProjectFile().string(), "0", "1", Work().string(), "--vdt" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const model::TEngineInput expected = Expected(0, 1, true, catalogues.View());
    ExpectWritten(expected);
    // The rows of these catalogues: wire АС-35 of the link is row 1.
    EXPECT_EQ(expected.Reg, "3101,201,2,6,0.9,1,5,60");
}

TEST_F(EngineInputCommand, WithoutCataloguesTheFirstInstallRowsCount)
{
    const fixtures::FirstInstallBooks books;
    const ToolRun run = Run({ "engine-input", ProjectFile().string(), "1", "0", Work().string() });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ExpectWritten(Expected(1, 0, false, books.View));
    EXPECT_FALSE(fs::exists(Work() / "spravp.dat")); // nothing but the three files
}

TEST_F(EngineInputCommand, AModeThatFailsItsChecksWritesNothing)
{
    // Without --vdt the VDTs are not looked at; with it, the VDT on a head
    // section is refused.
    model::TProject project;
    project.LoadFromFile(ProjectFile());
    project.Sources.Items(1).Lines.Items(0).Parcels.Items(0).AddVdt().Position = 0.5;
    project.SaveToFile(ProjectFile());
    const ToolRun run = Run({ "engine-input", ProjectFile().string(), "0", "1", Work().string(), "--vdt" });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("o10tool: ВДТ стоит на головном участке линии", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    for (const char* name : { "ip", "lin", "reg" })
        EXPECT_FALSE(fs::exists(Work() / name)) << name;
    EXPECT_EQ(Run({ "engine-input", ProjectFile().string(), "0", "1", Work().string() }).exitCode, 0);
}

TEST_F(EngineInputCommand, WrongArguments)
{
    const std::string in = ProjectFile().string();
    for (const auto& args : std::vector<std::vector<std::string>> { { "engine-input" },
             { "engine-input", in, "0", "1" }, { "engine-input", in, "x", "1", Work().string() },
             { "engine-input", in, "0", "-1", Work().string() } })
        EXPECT_EQ(Run(args).exitCode, 2) << args.size();
    // Indices past the lists: the run fails and says what the project has.
    ToolRun run = Run({ "engine-input", in, "3", "0", Work().string() });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no source 3 (it has 3, counted from 0)"), std::string::npos) << run.err;
    run = Run({ "engine-input", in, "1", "1", Work().string() });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("source 1 has no mode 1"), std::string::npos) << run.err;
}

} // namespace
