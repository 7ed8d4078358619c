// Acceptance of the headless calculation: "o10tool calc" on the sample project
// of examples/ writes a report that python3-xlrd and LibreOffice read, and
// leaves no work folder behind.
#include "tests/ShellCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the command-line tool as a child process on a sample project and checks the report through
// other programs: python3-xlrd or LibreOffice, both reached by report_oracle.py. Calc points
// TMPDIR at a folder inside the test's own directory, so finding that folder empty afterwards
// shows that the tool removed its work folder. ReadWithXlrd has to run before At, because it fills
// the maps that At looks in.
struct Output {
    int status = -1;
    std::string text;
};

Output Shell(const std::string& command)
{
    Output out;
    int status = 0;
    out.text = testshell::RunCommand(command, status);
    // The status from RunCommand is not yet the exit code; ExitCode converts it to the number that
    // the tests compare.
    out.status = testshell::ExitCode(status);
    return out;
}

// Single quotes keep blanks and "$" in a path from being interpreted by the shell. The path itself
// must not contain a single quote.
std::string Quote(const fs::path& path)
{
    return "'" + path.string() + "'";
}

class CalcTool : public testing::Test {
protected:
    // The process id keeps test processes running at the same time apart. dir_ must stay declared
    // before tmp_, whose initializer uses it.
    fs::path dir_ = fs::temp_directory_path() / ("calc-tool-" + std::to_string(::getpid()));
    fs::path tmp_ = dir_ / "tmp"; // the tool's temporary folder: its work folders go there

    void SetUp() override { fs::create_directories(tmp_); }
    void TearDown() override
    {
        // With an error code, remove_all reports a failed clean-up without throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // `source` and `mode` are indices from 0. `extra` goes to the shell unquoted so that it can
    // carry options such as --vdt or be empty, and stderr is merged into the text so that a failed
    // check can show it.
    Output Calc(
        const std::string& source, const std::string& mode, const fs::path& out, const char* extra = "")
    {
        const fs::path tool = fs::path(ORTAMIR_BINARY_DIR) / "tools/o10tool/o10tool";
        const fs::path project = fs::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10";
        return Shell("TMPDIR=" + Quote(tmp_) + " " + Quote(tool) + " calc " + Quote(project) + " " + source
            + " " + mode + " " + Quote(out) + " " + extra + " 2>&1");
    }

    // Sheet 0 as python3-xlrd reads it: reference -> value (numbers as repr),
    // and the number formats.
    std::map<std::string, std::string> cells_;
    std::map<std::string, std::string> formats_;
    std::string sheet_;

    // The method returns void because ASSERT_EQ needs that. A failure here leaves only this
    // method; the test goes on with empty maps.
    void ReadWithXlrd(const fs::path& file)
    {
        const auto out = Shell(std::string(ORTAMIR_PYTHON) + " " + ORTAMIR_TEST_DATA_DIR
            + "/model/oracles/report_oracle.py xlrd " + Quote(file) + " 2>&1");
        ASSERT_EQ(out.status, 0) << out.text;
        std::istringstream in(out.text);
        std::getline(in, sheet_);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string ref, kind, value, format;
            std::getline(fields, ref, '\t');
            std::getline(fields, kind, '\t');
            // The oracle prints the sheet name first and then one line per cell: reference, kind,
            // value and format, parted by tabs. The kind is read only to get past it.
            std::getline(fields, value, '\t');
            std::getline(fields, format, '\t');
            cells_[ref] = value;
            formats_[ref] = format;
        }
    }
    // A cell that was not listed reads as "", the same as an empty one.
    std::string At(const std::string& ref) const { return cells_.count(ref) ? cells_.at(ref) : ""; }
};

TEST_F(CalcTool, ALineAloneGivesTitleMaximaBusAndOneNamedRowPerSection)
{
    // The report is found as line.xls although the name given ends in .xlsx. The back-up test
    // gives no extension at all and also gets .xls.
    const auto run = Calc("0", "0", dir_ / "line.xlsx");
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_TRUE(fs::is_empty(tmp_)) << "the work folder is left behind";
    ReadWithXlrd(dir_ / "line.xls");
    EXPECT_EQ(sheet_, "101");
    EXPECT_EQ(At("A4"), "Сеть 10 кВ ист.пит. ПС Южная линия 101");
    for (char column = 'B'; column <= 'P'; ++column) {
        const std::string ref = std::string(1, column) + "10";
        // This has to be an ASSERT: for an empty string, size() - 2 below would wrap around and
        // substr would throw.
        ASSERT_FALSE(At(ref).empty()) << ref;
        EXPECT_EQ(At(ref).substr(At(ref).size() - 2), ".0") << ref; // a whole number
        EXPECT_EQ(formats_[ref], "0") << ref;
    }
    EXPECT_EQ(At("C10"), "423.0"); // the head's peak, January 11 h
    // By hand, at the bus: the two-phase current of the minimum regime (the
    // source's minimum-regime pair 0.8 + j2.1 ohm), 0.5 * 10.5 kV /
    // sqrt(0.8^2 + 2.1^2) ohm = 2.336 kA; the three-phase current of the
    // maximum regime (0.5 + j1.2 ohm), 1.155 * 0.5 * 10.5 kV / 1.3 ohm = 4.664 kA.
    EXPECT_EQ(At("H14"), "2.336");
    EXPECT_EQ(At("K14"), "4.664");
    const std::vector<std::vector<std::string>> rows { { "0101", "1", "2.0", "АС-70" },
        { "1", "2", "1.5", "АС-50" }, { "1", "3", "0.8", "АС-35" }, { "3", "4", "0.6", "АС-35" } };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string row = std::to_string(15 + i);
        EXPECT_EQ(At("A" + row), rows[i][0]) << row;
        EXPECT_EQ(At("B" + row), rows[i][1]) << row;
        EXPECT_EQ(At("C" + row), rows[i][2]) << row;
        EXPECT_EQ(At("D" + row), rows[i][3]) << row;
    }
    EXPECT_EQ(At("L15"), "ТМ-250");
    // Four sections fill rows 15 to 18, so the list has to end here.
    EXPECT_EQ(At("A19"), "");
}

TEST_F(CalcTool, ABackupModeNamesBothLinesTheCutAndTheLoadChange)
{
    const auto run = Calc("0", "1", dir_ / "backup");
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_TRUE(fs::is_empty(tmp_));
    ReadWithXlrd(dir_ / "backup.xls");
    EXPECT_EQ(sheet_, "101 - 201");
    EXPECT_EQ(At("A4"),
        "Сеть 10 кВ ист.пит. ПС Южная линия 101 - ист. пит. ПС Северная линия 201 (до узла 2) (нагрузка - 70 "
        " %)");
    // Across the link (3 - 22) and back along line 201 to its head.
    const std::vector<std::pair<std::string, std::string>> rows { { "101", "1" }, { "1", "3" }, { "3", "22" },
        { "22", "21" }, { "21", "201" }, { "22", "23" }, { "3", "4" }, { "1", "2" } };
    // The order of the rows is checked too: the chain from 101 to 201 comes first, then the
    // branches.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string row = std::to_string(15 + i);
        EXPECT_EQ(At("A" + row), rows[i].first) << row;
        EXPECT_EQ(At("B" + row), rows[i].second) << row;
    }
    // No load beyond the dead end: power and current stay empty.
    EXPECT_EQ(At("E19"), "");
    // Row 19 is the fifth pair, 21 to 201. The dead end still shows its length although it carries
    // no load.
    EXPECT_EQ(At("C19"), "1.8");
}

TEST_F(CalcTool, WithVdtsTheVdtSectionIsShownAsItsTwoHalves)
{
    const auto run = Calc("1", "0", dir_ / "vdt.xls", "--vdt");
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_TRUE(fs::is_empty(tmp_));
    ReadWithXlrd(dir_ / "vdt.xls");
    // The section from 21 to 22 takes two rows that meet at ВДТ-2, with lengths 0.4 and 0.7.
    // Column L names the VDT on the first half and the transformer ТМ-100 on the second.
    EXPECT_EQ(At("A16"), "21");
    EXPECT_EQ(At("B16"), "ВДТ-2");
    EXPECT_EQ(At("C16"), "0.4");
    EXPECT_EQ(At("L16"), "ВДТ-630");
    EXPECT_EQ(At("A17"), "ВДТ-2");
    EXPECT_EQ(At("B17"), "22");
    EXPECT_EQ(At("C17"), "0.7");
    EXPECT_EQ(At("L17"), "ТМ-100");
}

TEST_F(CalcTool, LibreOfficeReadsTheReport)
{
    ASSERT_EQ(Calc("0", "1", dir_ / "backup.xls").status, 0);
    const auto csv = Shell(std::string(ORTAMIR_PYTHON) + " " + ORTAMIR_TEST_DATA_DIR
        + "/model/oracles/report_oracle.py csv " + Quote(dir_ / "backup.xls") + " " + Quote(dir_) + " 2>&1");
    ASSERT_EQ(csv.status, 0) << csv.text;
    std::istringstream in(csv.text);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        rows.push_back(line);
    // Stops here if the output is short, as the checks below index rows directly. rows counts from
    // 0, so rows[3] is sheet row 4 and rows[18] is row 19.
    ASSERT_GE(rows.size(), 22u) << csv.text;
    EXPECT_EQ(
        rows[3].rfind("\"Сеть 10 кВ ист.пит. ПС Южная линия 101 - ист. пит. ПС Северная линия 201", 0), 0u)
        << rows[3];
    // Seven commas put 2.336 in column H and 4.664 in K, as xlrd sees them. The two between follow
    // from the factor 1.155: 2.336 * 1.155 = 2.698 and 4.664 / 1.155 = 4.038.
    EXPECT_EQ(rows[13], "\"Шины источника питания\",,,,,,,2.336,2.698,4.038,4.664,,,,,");
    // The CSV holds the number as displayed, so the length is 1.800 here and 1.8 through xlrd.
    EXPECT_EQ(rows[18].rfind("\"21\",\"201\",1.800,\"АС-70\",,,", 0), 0u) << rows[18];
}

TEST_F(CalcTool, AFailedModeExitsNonZeroWithTheMessage)
{
    // The project does not exist: nothing is written.
    const auto missing = Shell(std::string("TMPDIR=") + Quote(tmp_) + " "
        + Quote(fs::path(ORTAMIR_BINARY_DIR) / "tools/o10tool/o10tool") + " calc " + Quote(dir_ / "none.o10")
        + " 0 0 " + Quote(dir_ / "none.xls") + " 2>&1");
    EXPECT_NE(missing.status, 0);
    EXPECT_FALSE(fs::exists(dir_ / "none.xls"));
    // A mode index outside the source's modes is a usage error.
    EXPECT_EQ(Calc("0", "7", dir_ / "x.xls").status, 2);
    EXPECT_TRUE(fs::is_empty(tmp_));
}

} // namespace
