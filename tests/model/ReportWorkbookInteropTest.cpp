// The report workbook as independent programs read it: the carried template
// filled by the import of a real engine report and saved, read back by
// python3-xlrd and by LibreOffice. The title and the figures must land in the
// template's intended cells (A4, B10:P10, H14:K14, rows from 15).
#include "model/ReportImport.h"
#include "platform/TextFile.h"
#include "xls/XLSFile.h"

#include "ortamir_res_report_embedded.h"

#include "tests/ShellCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The exit status is dropped, so a command that fails is noticed only when the tests compare the
// text it printed.
std::string Run(const std::string& command)
{
    int status = 0;
    return testshell::RunCommand(command, status);
}

// The arguments go to the shell as they stand, which is why callers put paths in single quotes.
// Error output is folded into the answer, so a Python traceback ends up in the text and is shown
// by the checks that print that text.
std::string Oracle(const std::string& arguments)
{
    return Run(std::string(ORTAMIR_PYTHON) + " " + ORTAMIR_TEST_DATA_DIR + "/model/oracles/report_oracle.py "
        + arguments + " 2>&1");
}

// All three fields are text as the oracle printed it, so a number is compared with its decimal
// point: the maximum 2556 arrives as "2556.0".
struct Cell {
    std::string kind;
    std::string value;
    std::string format;
};

// Sheet name and cells as "report_oracle.py xlrd" prints them.
struct ReadBack {
    std::string sheet;
    std::map<std::string, Cell> cells;
};

// Reads the sheet name from the first line and then one cell a line: reference, kind, value and
// format, parted by tabs. Fields missing at the end of a line stay empty, and a reference printed
// twice keeps its last cell.
ReadBack Xlrd(const fs::path& file)
{
    std::istringstream in(Oracle("xlrd '" + file.string() + "'"));
    ReadBack back;
    std::getline(in, back.sheet);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string ref;
        Cell cell;
        std::getline(fields, ref, '\t');
        std::getline(fields, cell.kind, '\t');
        std::getline(fields, cell.value, '\t');
        std::getline(fields, cell.format, '\t');
        back.cells[ref] = cell;
    }
    return back;
}

// The process number in the name keeps test programs running side by side out of each other's
// files. Tests of one process get the same path, so each must be done with the folder before the
// next begins.
class TempDir {
public:
    TempDir()
        : path_(fs::temp_directory_path() / ("report-interop-" + std::to_string(::getpid())))
    {
        fs::create_directories(path_);
    }
    ~TempDir()
    {
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Line 0101 of the report fixture's network (see ReportImportTest.cpp).
std::unique_ptr<model::TSource> South()
{
    auto source = std::make_unique<model::TSource>();
    source->Name = "ПС Южная";
    source->Number = 1;
    auto line = std::make_unique<model::TLine>();
    line->Name = "0101";
    // The sections form a tree: 0101 to 1, from there one branch to 2 and another over 3 to 4.
    // These four sections become five report rows, because the one from 1 to 2 is cut in two
    // below.
    const struct {
        const char *start, *end;
        double length;
        const char* trans;
    } sections[] = { { "0101", "1", 2, "ТМ-250" }, { "1", "2", 1.5, "ТМ-100" }, { "1", "3", 0.8, "" },
        { "3", "4", 0.6, "ТМГ-250/1" } };
    for (const auto& s : sections) {
        auto parcel = std::make_unique<model::TParcel>();
        parcel->StartName = s.start;
        parcel->EndName = s.end;
        parcel->Length = s.length;
        parcel->Trans = s.trans;
        line->Parcels.Add(std::move(parcel));
    }
    // Items(1) is the section from 1 to 2, 1.5 long. Position counts from its start in the unit of
    // Length: the half from 1 to vdt1 is expected as 0.500 in the report.
    auto& vdt = line->Parcels.Items(1).AddVdt();
    vdt.Caption = "";
    vdt.Position = 0.5;
    vdt.Brand = "ВДТ-630";
    source->Lines.Add(std::move(line));
    return source;
}

// Opens the template, lets the import fill its only sheet and saves the result. The order matters,
// as the import writes into cells the template has already formatted. The file lies in the
// caller's folder, so `dir` must outlive each use of the path.
fs::path FilledReport(const TempDir& dir, const model::TSource& source)
{
    xls::TXLSFile file;
    // Kept in a local so that what the span below points into lives until OpenBytes is done.
    const auto carried = res_report::FormOrtamir10();
    file.OpenBytes(std::span(reinterpret_cast<const std::uint8_t*>(carried.data()), carried.size()));
    const auto print = platform::ReadFileBytes(
        std::string(ORTAMIR_TEST_DATA_DIR) + "/model/fixtures/report/line_with_vdt.print");
    const auto result
        = model::ImportLineReport(print, source, source.Lines.Items(0), file.Workbook().Sheets().GetItem(0));
    // An EXPECT, because gtest's ASSERT cannot be used in a function that returns a value. An
    // incomplete import is therefore still saved, and the cell checks that follow show what it
    // left out.
    EXPECT_TRUE(result.Complete) << result.Error;
    const auto path = dir.Path() / "report.xls";
    file.SaveAs(path);
    return path;
}

TEST(ReportWorkbookInterop, XlrdFindsTheFiguresInTheTemplatesCells)
{
    TempDir dir;
    const auto source = South();
    const auto back = Xlrd(FilledReport(dir, *source));
    EXPECT_EQ(back.sheet, "0101");
    // A cell that is not there answers "?", so the comparison fails with a readable message
    // instead of at() throwing.
    const auto text = [&](const char* ref) { return back.cells.count(ref) ? back.cells.at(ref).value : "?"; };
    EXPECT_EQ(text("A4"), "Сеть 10 кВ ист.пит. ПС Южная линия 0101");
    // Template headings stay around the figures.
    EXPECT_EQ(text("A1"), "Результаты расчёта режима работы сети");
    EXPECT_EQ(text("B8"), "Январь");
    EXPECT_EQ(text("A11"), "Участок");
    // The 15 head maxima, whole numbers shown as such.
    const char* maxima[15][2] = { { "B10", "2556.0" }, { "C10", "3211.0" }, { "D10", "2723.0" },
        { "E10", "1042.0" }, { "F10", "1590.0" }, { "G10", "787.0" }, { "H10", "2248.0" }, { "I10", "787.0" },
        { "J10", "1574.0" }, { "K10", "2248.0" }, { "L10", "1285.0" }, { "M10", "2087.0" },
        { "N10", "2890.0" }, { "O10", "3211.0" }, { "P10", "2087.0" } };
    // xlrd gives the stored number and the format apart: 2556.0 with format "0" is what a reader
    // sees as 2556. The ASSERT comes first because at() throws on a missing cell.
    for (const auto& [ref, value] : maxima) {
        ASSERT_TRUE(back.cells.count(ref)) << ref;
        EXPECT_EQ(back.cells.at(ref).kind, "number") << ref;
        EXPECT_EQ(back.cells.at(ref).value, value) << ref;
        EXPECT_EQ(back.cells.at(ref).format, "0") << ref;
    }
    EXPECT_EQ(text("H14"), "4.038");
    EXPECT_EQ(text("K14"), "2.698");
    // One named row per section, the VDT section as its two halves.
    const char* names[][3] = { { "15", "0101", "1" }, { "16", "1", "vdt1" }, { "17", "vdt1", "2" },
        { "18", "1", "3" }, { "19", "3", "4" } };
    // The first column is the sheet row, joined to A for the section's start and to B for its end:
    // "15" gives A15 and B15.
    for (const auto& [row, start, end] : names) {
        EXPECT_EQ(text((std::string("A") + row).c_str()), start) << row;
        EXPECT_EQ(text((std::string("B") + row).c_str()), end) << row;
    }
    EXPECT_EQ(text("D15"), "АС-16");
    EXPECT_EQ(text("E15"), "3211.38");
    EXPECT_EQ(back.cells.at("E15").format, "0.00");
    EXPECT_EQ(text("H15"), "1.157");
    EXPECT_EQ(back.cells.at("H15").format, "0.000");
    EXPECT_EQ(text("L16"), "ВДТ-630");
    EXPECT_EQ(text("L19"), "ТМГ-250/1");
    EXPECT_EQ(text("O15"), "*");
    // Four sections, one of them in two halves, fill rows 15 to 19. A cell in A20 would mean a row
    // too many.
    EXPECT_EQ(back.cells.count("A20"), 0u);
}

TEST(ReportWorkbookInterop, LibreOfficeShowsTheTitleAndTheFormattedFigures)
{
    TempDir dir;
    const auto source = South();
    const auto csv
        = Oracle("csv '" + FilledReport(dir, *source).string() + "' '" + dir.Path().string() + "'");
    std::istringstream in(csv);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        rows.push_back(line);
    // Guards the indexing below and prints what came instead of the table. Nineteen is the last
    // branch row.
    ASSERT_GE(rows.size(), 19u) << csv;
    // Texts are quoted; numbers are shown in the template's formats.
    EXPECT_EQ(rows[3], "\"Сеть 10 кВ ист.пит. ПС Южная линия 0101\",,,,,,,,,,,,,,,");
    // The vector counts from 0, so rows[9] is sheet row 10, the maxima, and rows[13] is row 14,
    // the bus row.
    EXPECT_EQ(
        rows[9], "\"S, кВ·А\",2556,3211,2723,1042,1590,787,2248,787,1574,2248,1285,2087,2890,3211,2087");
    EXPECT_EQ(rows[13], "\"Шины источника питания\",,,,,,,4.038,4.664,2.336,2.698,,,,,");
    EXPECT_EQ(rows[14],
        "\"0101\",\"1\",2.000,\"АС-16\",3211.38,185.30,10.58,1.157,1.336,1.000,1.155,\"ТМ-250\",0.269,-26."
        "704,\"*\",");
    EXPECT_EQ(
        rows[15], "\"1\",\"vdt1\",0.500,\"АС-50\",100.00,5.77,10.61,1.074,1.241,0.937,1.083,\"ВДТ-630\",,,,");
}

// LibreOffice draws the boxes of the template's headings black: every side
// with a line is in the automatic line colour, none white on white.
TEST(ReportWorkbookInterop, LibreOfficeDrawsTheHeadingsBoxesBlack)
{
    TempDir dir;
    const auto source = South();
    // The leading :: is needed: inside a test body a plain Run would find the private Run of
    // testing::Test, gtest's base class.
    const std::string shown = ::Run(std::string(ORTAMIR_PYTHON) + " " + ORTAMIR_TEST_DATA_DIR
        + "/xls/oracles/colours.py shown '" + FilledReport(dir, *source).string() + "' 2>&1");
    std::istringstream in(shown);
    int boxed = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("CELL\t", 0) != 0)
            continue;
        // CELL, sheet, row, column, text, font, background, then the four sides.
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        // Seven fields stand before the sides, which are therefore fields 7 to 10. The check comes
        // before any of them is indexed.
        ASSERT_EQ(fields.size(), 11u) << line;
        for (std::size_t side = 7; side < 11; ++side) {
            if (fields[side] == "NONE")
                continue;
            ++boxed;
            EXPECT_EQ(fields[side], "000000") << line;
        }
    }
    // More than 160 sides, the four sides of 40 cells. Without this count an oracle that printed
    // no CELL line would pass, since the loop would have checked nothing.
    EXPECT_GT(boxed, 4 * 40) << shown;
}

} // namespace
