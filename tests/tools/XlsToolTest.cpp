// "xlstool dump" and "xlstool copy" on workbooks read whole, read in part and
// refused: the exit status of each, what stderr says, and whether the copy
// is written. A workbook stream cut short inside a sheet is read as far as
// it goes, with a status of its own (3) and a line naming the file, the sheet
// and the offset where the rest was lost.
#include "tests/ShellCommand.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures";

using testing_support::BytesOf;
using Folder = testing_support::TestFolder;

struct ToolRun {
    int ExitCode = -1;
    std::string Stdout;
    std::string Stderr;
};

ToolRun RunTool(const Folder& folder, const std::vector<std::string>& args)
{
    std::string command = testshell::Quote(XLSTOOL_PROGRAM);
    for (const std::string& arg : args)
        command += " " + testshell::Quote(arg);
    const fs::path err = folder / "stderr.txt";
    int status = 0;
    ToolRun run;
    run.Stdout = testshell::RunCommand(command + " 2>" + testshell::Quote(err.string()), status);
    run.ExitCode = testshell::ExitCode(status);
    run.Stderr = BytesOf(err);
    return run;
}

struct ToolCase {
    const char* Name;
    // A fixture below tests/xls/fixtures, or "ZIP" for a zip archive made here.
    const char* Input;
    bool Copy;
    int ExitCode;
    // Words stderr holds (nothing at all when empty).
    std::vector<std::string> Says;
    // The dump, or the dump of the copy, holds this many cell lines.
    int Cells;
};

void PrintTo(const ToolCase& c, std::ostream* out)
{
    *out << c.Name;
}

int CellLines(const std::string& dump)
{
    int lines = 0;
    std::size_t at = 0;
    while ((at = dump.find('\n', at)) != std::string::npos) {
        ++at;
        ++lines;
    }
    int sheets = 0;
    for (std::size_t s = dump.find("SHEET\t"); s != std::string::npos; s = dump.find("SHEET\t", s + 1))
        ++sheets;
    return lines - sheets;
}

class XlsTool : public testing::TestWithParam<ToolCase> { };

TEST_P(XlsTool, ExitStatusAndMessageSayHowMuchWasRead)
{
    const ToolCase& c = GetParam();
    Folder folder;
    fs::path in = Fixtures / c.Input;
    if (std::string(c.Input) == "ZIP") {
        in = folder / "book.xls";
        std::ofstream(in, std::ios::binary) << std::string("PK\x03\x04", 4) << std::string(600, '\0');
    }
    const fs::path copy = folder / "copy.xls";
    const ToolRun run = c.Copy ? RunTool(folder, { "copy", in.string(), copy.string() })
                               : RunTool(folder, { "dump", in.string() });
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Stderr;
    if (c.Says.empty()) {
        EXPECT_EQ(run.Stderr, "");
    } else {
        // One line, naming the file.
        EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
        EXPECT_NE(run.Stderr.find("\"" + in.string() + "\""), std::string::npos) << run.Stderr;
        for (const std::string& word : c.Says)
            EXPECT_NE(run.Stderr.find(word), std::string::npos) << word << " in " << run.Stderr;
    }
    if (c.Cells < 0) {
        EXPECT_FALSE(fs::exists(copy));
        return;
    }
    const std::string dump = c.Copy ? RunTool(folder, { "dump", copy.string() }).Stdout : run.Stdout;
    EXPECT_EQ(CellLines(dump), c.Cells) << dump;
}

INSTANTIATE_TEST_SUITE_P(Table, XlsTool,
    testing::Values(ToolCase { "DumpWhole", "changed_on_save/very_hidden_sheet.xls", false, 0, {}, 3 },
        ToolCase { "CopyWhole", "changed_on_save/very_hidden_sheet.xls", true, 0, {}, 3 },
        ToolCase { "DumpCutInsideASheet", "lost_on_save/stream_cut_inside_sheet.xls", false, 3,
            { "warning", "cut short inside sheet \"Numbers\" (1 of 2)", "offset 1366" }, 3 },
        ToolCase { "CopyCutInsideASheet", "lost_on_save/stream_cut_inside_sheet.xls", true, 3,
            { "warning", "cut short inside sheet \"Numbers\" (1 of 2)", "offset 1366" }, 3 },
        ToolCase { "DumpZip", "ZIP", false, 1, { "zip-based", "not an Excel 97-2003 workbook" }, 0 },
        ToolCase { "CopyZip", "ZIP", true, 1, { "zip-based", "not an Excel 97-2003 workbook" }, -1 }),
    [](const testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.Name); });

// The usage names every exit status, the one of a file read in part among
// them.
TEST(XlsToolUsage, NamesTheExitStatuses)
{
    Folder folder;
    const ToolRun run = RunTool(folder, {});
    EXPECT_EQ(run.ExitCode, 2);
    for (const char* word :
        { "0 done", "1 failed", "2 a wrong command line", "3 FILE or IN was read only in part" })
        EXPECT_NE(run.Stderr.find(word), std::string::npos) << word << " in " << run.Stderr;
}

} // namespace
