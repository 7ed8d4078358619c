// o10tool calc as a script runs it: the report's path is its output and no
// desktop program is started; a mode that fails writes no report and says so.
#include "model/Project.h"
#include "platform/TextFile.h"

#include "tests/model/FirstInstallBooks.h"
#include "tests/model/NetworkFixtures.h"
#include "tests/platform/TestFolder.h"

#include "tests/ShellCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path sample = fs::path(ORTAMIR_SOURCE_DIR) / "examples" / "two_sources.o10";

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

class CalcCommand : public testing::Test {
protected:
    void SetUp() override
    {
        // Anything that would open the report with the desktop's program
        // goes through xdg-open, which here only notes that it was asked.
        fs::create_directories(folder_ / "bin");
        std::ofstream(folder_ / "bin" / "xdg-open")
            << "#!/bin/sh\necho \"$@\" >> '" << Opened().string() << "'\n";
        fs::permissions(folder_ / "bin" / "xdg-open", fs::perms::owner_all);
        fs::create_directories(folder_ / "tmp");
    }

    fs::path Opened() const { return folder_ / "opened.txt"; }

    // `program`: the tool, whose folder holds the catalogues it reads.
    ToolRun Calc(
        const fs::path& project, const fs::path& report, const fs::path& program = O10TOOL_PROGRAM) const
    {
        const fs::path err = folder_ / "stderr.txt";
        const std::string command = "PATH=" + testshell::Quote((folder_ / "bin").string())
            + ":\"$PATH\" TMPDIR=" + testshell::Quote((folder_ / "tmp").string()) + " "
            + testshell::Quote(program.string()) + " calc " + testshell::Quote(project.string()) + " 0 0 "
            + testshell::Quote(report.string()) + " 2>" + testshell::Quote(err.string());
        int status = 0;
        ToolRun run;
        run.out = testshell::RunCommand(command, status);
        run.exitCode = testshell::ExitCode(status);
        run.err = platform::ReadFileBytes(err);
        return run;
    }

    testing_support::TestFolder folder_;
};

TEST_F(CalcCommand, TheReportsPathIsAllItSaysAndNothingIsOpened)
{
    const ToolRun run = Calc(sample, folder_ / "report");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, (folder_ / "report.xls").string() + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::is_regular_file(folder_ / "report.xls"));
    EXPECT_FALSE(fs::exists(Opened()));
}

// The engine takes at most 300 sections a line. The bare template was once
// saved as the report and said to be saved.
TEST_F(CalcCommand, AModeThatFailsWritesNoReportAndSaysSo)
{
    model::TProject project;
    project.LoadFromFile(sample);
    model::TLine& line = project.Sources.Items(0).Lines.Items(0);
    const std::string wire = line.Parcels.Items(0).Wire;
    std::string end = line.Parcels.Items(line.Parcels.GetCount() - 1).EndName.str();
    for (int i = line.Parcels.GetCount(); i < 324; ++i) {
        auto parcel = fixtures::Parcel(end, "n" + std::to_string(i), 0, 0, 0.1);
        parcel->Wire = wire;
        end = parcel->EndName.str();
        line.Parcels.Add(std::move(parcel));
    }
    project.SaveToFile(folder_ / "long.o10");
    std::ofstream(folder_ / "report.xls") << "an earlier report";

    const ToolRun run = Calc(folder_ / "long.o10", folder_ / "report.xls");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(
        run.err.find("В линии 324 участков: расчётная программа принимает не более 300."), std::string::npos)
        << run.err;
    EXPECT_TRUE(run.err.ends_with("\no10tool: no report saved: the mode was not calculated\n")) << run.err;
    EXPECT_EQ(run.err.find("сохранён"), std::string::npos) << run.err;
    EXPECT_TRUE(platform::ReadFileBytes(folder_ / "report.xls") == "an earlier report")
        << "the earlier report is overwritten";
    EXPECT_FALSE(fs::exists(Opened()));
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp")) << "the work folder is left behind";
}

// A transformer catalogue whose ТМ-250 has a U k of -5 % (one slip of the
// sign key in its record dialog) gave a report of a current of -0.082 kA at
// the 0.4 kV busbars, and exit 0. The catalogue file opens as it is; the
// mode that uses the record is refused with its name and place.
TEST_F(CalcCommand, ATransformerRecordNoTransformerHasRefusesTheModeThatUsesIt)
{
    // A program folder of its own: the tool reads the catalogues beside it.
    const fs::path program = folder_ / "program" / "o10tool";
    fs::create_directories(program.parent_path());
    fs::copy_file(O10TOOL_PROGRAM, program);
    fixtures::FirstInstallBooks books;
    books.Trans.Items(books.Trans.IndexOfName("ТМ-250")).Uk = -5;
    books.Trans.SaveToFile(program.parent_path() / "spravt.dat");

    const ToolRun run = Calc(sample, folder_ / "report.xls", program);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(
        run.err.starts_with("У трансформатора <ТМ-250> в справочнике «U k%» равно -5, а допустимы "
                            "числа больше 0.\n источник: ПС Южная\n линия: 101\n участок: (0101 - 1)\n"))
        << run.err;
    EXPECT_TRUE(run.err.ends_with("\no10tool: no report saved: the mode was not calculated\n")) << run.err;
    EXPECT_FALSE(fs::exists(folder_ / "report.xls"));
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp")) << "the work folder is left behind";
}

} // namespace
