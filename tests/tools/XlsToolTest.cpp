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
    // A fixture below tests/xls/fixtures, or "ZIP" for a zip archive made
    // here, "GZIP" for a gzip-compressed file.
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
    } else if (std::string(c.Input) == "GZIP") {
        // A Gnumeric workbook is gzip-compressed XML.
        in = folder / "book.xls";
        std::ofstream(in, std::ios::binary)
            << std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10) << std::string(600, '\0');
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
        ToolCase { "CopyZip", "ZIP", true, 1, { "zip-based", "not an Excel 97-2003 workbook" }, -1 },
        ToolCase { "DumpGzip", "GZIP", false, 1,
            { "a gzip-compressed file (such as a Gnumeric workbook)", "not an Excel 97-2003 workbook" }, 0 },
        ToolCase { "CopyGzip", "GZIP", true, 1,
            { "a gzip-compressed file (such as a Gnumeric workbook)", "not an Excel 97-2003 workbook" },
            -1 }),
    [](const testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.Name); });

// A copy of an enciphered workbook: enciphered as read unless a save
// password is given, plain when that password is given empty.
struct PasswordCase {
    const char* Name;
    std::vector<std::string> Options;
    // The password that opens the copy ("" when it is plain).
    const char* Opens;
};

void PrintTo(const PasswordCase& c, std::ostream* out)
{
    *out << c.Name;
}

class XlsToolPasswords : public testing::TestWithParam<PasswordCase> { };

TEST_P(XlsToolPasswords, CopyIsEncipheredAsAsked)
{
    const PasswordCase& c = GetParam();
    Folder folder;
    const fs::path in = Fixtures / "libreoffice_password_rc4.xls";
    const fs::path copy = folder / "copy.xls";
    std::vector<std::string> args { "copy", in.string(), copy.string(), "--password", "Ortamir10" };
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const ToolRun run = RunTool(folder, args);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const ToolRun original = RunTool(folder, { "dump", in.string(), "--password", "Ortamir10" });
    ASSERT_EQ(original.ExitCode, 0) << original.Stderr;

    const ToolRun plain = RunTool(folder, { "dump", copy.string() });
    if (std::string(c.Opens).empty()) {
        EXPECT_EQ(plain.ExitCode, 0) << plain.Stderr;
        EXPECT_EQ(plain.Stdout, original.Stdout);
        // Plain indeed: the sheets' names lie in the file as they are, not
        // enciphered (nor under the default password of write-protected
        // workbooks, which the dump would try by itself).
        const std::string bytes = BytesOf(copy);
        const std::size_t tab = original.Stdout.find('\t', original.Stdout.find('\t') + 1);
        const std::string firstSheet = original.Stdout.substr(tab + 1, original.Stdout.find('\n') - tab - 1);
        ASSERT_FALSE(firstSheet.empty());
        // The name is ASCII: its 16-bit form is each byte and a zero.
        std::string wide;
        for (char c : firstSheet)
            wide += std::string(1, c) + '\0';
        EXPECT_TRUE(bytes.find(firstSheet) != std::string::npos || bytes.find(wide) != std::string::npos)
            << firstSheet;
    } else {
        EXPECT_EQ(plain.ExitCode, 1);
        EXPECT_NE(plain.Stderr.find("password"), std::string::npos) << plain.Stderr;
        const ToolRun opened = RunTool(folder, { "dump", copy.string(), "--password", c.Opens });
        EXPECT_EQ(opened.ExitCode, 0) << opened.Stderr;
        EXPECT_EQ(opened.Stdout, original.Stdout);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, XlsToolPasswords,
    testing::Values(PasswordCase { "AsRead", {}, "Ortamir10" },
        PasswordCase { "AnotherPassword", { "--save-password", "Другой" }, "Другой" },
        PasswordCase { "EmptySavePasswordWritesPlain", { "--save-password", "" }, "" }),
    [](const testing::TestParamInfo<PasswordCase>& info) { return std::string(info.param.Name); });

// A copy through a symbolic link is checked for the file the link finally
// names, as every save is: a link in a folder the user may not write that
// names a file in one the user may write is followed, and the other way
// round refused. "The user" is nobody (uid 65534) when the tests run as the
// superuser, whom no folder's mode stops.
struct LinkCase {
    const char* Name;
    // Where the copy is asked to go and where the link there points (empty:
    // it is no link), below a folder the user may write ("open") and one he
    // may not ("locked").
    const char* Target;
    const char* LinkTo;
    // The file written, or nothing (empty) when the copy is refused.
    const char* Written;
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.Name;
}

class XlsToolLinks : public testing::TestWithParam<LinkCase> { };

TEST_P(XlsToolLinks, AreCheckedForTheFileTheyName)
{
    const LinkCase& c = GetParam();
    Folder folder;
    const fs::path open = folder / "open";
    const fs::path locked = folder / "locked";
    fs::create_directories(open);
    fs::create_directories(locked);
    const fs::path in = folder / "in.xls";
    fs::copy_file(Fixtures / "changed_on_save/very_hidden_sheet.xls", in);
    const fs::path target = folder / c.Target;
    if (*c.LinkTo != '\0')
        fs::create_symlink(c.LinkTo, target);
    const auto all = fs::perms::all;
    fs::permissions(folder.path(), all & ~fs::perms::group_write & ~fs::perms::others_write);
    fs::permissions(
        in, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(open, all);
    fs::permissions(
        locked, all & ~fs::perms::owner_write & ~fs::perms::group_write & ~fs::perms::others_write);

    std::vector<std::string> args { "copy", in.string(), target.string() };
    if (::geteuid() == 0)
        args.insert(
            args.begin(), { "--reuid=65534", "--regid=65534", "--clear-groups", "--", XLSTOOL_PROGRAM });
    std::string command = testshell::Quote(::geteuid() == 0 ? "setpriv" : XLSTOOL_PROGRAM);
    for (const std::string& arg : args)
        command += " " + testshell::Quote(arg);
    int status = 0;
    testshell::RunCommand(command + " 2>" + testshell::Quote((folder / "stderr.txt").string()), status);
    const std::string err = BytesOf(folder / "stderr.txt");
    fs::permissions(locked, all);

    if (*c.Written != '\0') {
        EXPECT_EQ(testshell::ExitCode(status), 0) << err;
        EXPECT_EQ(err, "");
        const ToolRun dump = RunTool(folder, { "dump", (folder / c.Written).string() });
        EXPECT_EQ(dump.ExitCode, 0) << dump.Stderr;
        EXPECT_EQ(dump.Stdout, RunTool(folder, { "dump", in.string() }).Stdout);
    } else {
        EXPECT_EQ(testshell::ExitCode(status), 1);
        EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(locked / "book.xls"));
    }
    if (*c.LinkTo != '\0') {
        EXPECT_TRUE(fs::is_symlink(target));
    }
    // No temporary file is left: the open folder holds the link or the copy
    // through it, nothing else.
    EXPECT_EQ(testing_support::NamesIn(open).size(), *c.LinkTo != '\0' ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, XlsToolLinks,
    testing::Values(
        LinkCase { "LinkInLockedFolderToOpenFolder", "locked/copy.xls", "../open/book.xls", "open/book.xls" },
        LinkCase { "LinkInOpenFolderToLockedFolder", "open/copy.xls", "../locked/book.xls", "" },
        LinkCase { "FileInLockedFolder", "locked/book.xls", "", "" }),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.Name); });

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
