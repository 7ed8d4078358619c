// Empty cells as LibreOffice shows them (oracles/cell_formats.py): the
// workbooks of tests/xls/fixtures/changed_on_save made by
// make_empty_cells_and_strings.py, copied by "xlstool copy", show every cell
// of the copy, empty ones included, in the text, number format, font and
// alignment of the original's: the blanks beside a text centred across the
// selection stay centred, the blanks of a title row bold 12 pt and
// right-aligned, a blank of the default format under a formatted column
// "General", and the empty cells of rows without a format of their own their
// column's "0.0". A workbook made here whose row has a height but no format
// shows its column's format in that row's empty cells.
#include "CompoundFileTestSupport.h"

#include "xls/XLSFile.h"

#include <map>

using namespace xlstest;

namespace {

const fs::path FixtureDir = fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures" / "changed_on_save";

const std::vector<std::string> Fixtures
    = { "blank_cells_centred_and_title.xls", "row_without_format_under_formatted_column.xls" };

// What cell_formats.py wrote for a file: its lines by "sheet<TAB>cell".
std::map<std::string, std::string> Shown(const fs::path& dir, const std::string& name)
{
    std::map<std::string, std::string> cells;
    for (const std::string& line : Lines(ReadText(dir / (name + ".shown")))) {
        const std::size_t second = line.find('\t', line.find('\t') + 1);
        cells[line.substr(0, second)] = line.substr(second + 1);
    }
    return cells;
}

void ShowInLibreOffice(const TempDir& dir, const std::vector<fs::path>& files)
{
    std::vector<std::string> args = { "shown", dir.Path.string(), "7", "7" };
    for (const fs::path& file : files)
        args.push_back(file.string());
    RunOracle("cell_formats.py", args, true);
}

} // namespace

TEST(EmptyCellFormatsInterop, LibreOfficeShowsTheCopiesEmptyCellsAsTheOriginals)
{
    TempDir dir;
    const std::string tool = Quote((fs::path(ORTAMIR_BINARY_DIR) / "tools" / "xlstool" / "xlstool").string());
    std::vector<fs::path> files;
    for (const std::string& name : Fixtures) {
        int status = 0;
        const std::string output = RunCommand(tool + " copy " + Quote((FixtureDir / name).string()) + " "
                + Quote((dir / ("copy_" + name)).string()) + " 2>&1",
            status);
        ASSERT_EQ(status, 0) << name << ": " << output;
        files.push_back(FixtureDir / name);
        files.push_back(dir / ("copy_" + name));
    }
    ShowInLibreOffice(dir, files);
    for (const std::string& name : Fixtures) {
        const std::map<std::string, std::string> original = Shown(dir.Path, name);
        ASSERT_EQ(original.size(), 49u) << name << ": " << ReadText(dir / (name + ".shown-error"));
        EXPECT_EQ(Shown(dir.Path, "copy_" + name), original)
            << name << ": " << ReadText(dir / ("copy_" + name + ".shown-error"));
    }
    // Text, number format, weight, height in points, posture, alignment.
    const std::map<std::string, std::string> blanks = Shown(dir.Path, "copy_" + Fixtures[0]);
    EXPECT_EQ(blanks.at("0\tA1"), "Centred over A1:D1\tGeneral\t100\t10\tNONE\tCENTER");
    for (const char* cell : { "0\tB1", "0\tD1" })
        EXPECT_EQ(blanks.at(cell), "\tGeneral\t100\t10\tNONE\tCENTER") << cell;
    for (const char* cell : { "0\tB3", "0\tC3", "0\tF3" })
        EXPECT_EQ(blanks.at(cell), "\tGeneral\t150\t12\tNONE\tRIGHT") << cell;
    EXPECT_EQ(blanks.at("0\tC5"), "\t0.0\t100\t10\tNONE\tSTANDARD");
    EXPECT_EQ(blanks.at("0\tC6"), "\tGeneral\t100\t10\tNONE\tSTANDARD");
    const std::map<std::string, std::string> rows = Shown(dir.Path, "copy_" + Fixtures[1]);
    EXPECT_EQ(rows.at("0\tB1"), "1.3\t0.0\t100\t10\tNONE\tSTANDARD");
    for (const char* cell : { "0\tB2", "0\tB4" })
        EXPECT_EQ(rows.at(cell), "\t0.0\t100\t10\tNONE\tSTANDARD") << cell;
    EXPECT_EQ(rows.at("0\tB3"), "\tGeneral\t100\t10\tITALIC\tSTANDARD");
}

TEST(EmptyCellFormatsInterop, ARowMadeHereWithAHeightShowsItsColumnsFormat)
{
    TempDir dir;
    xls::TXLSFile file;
    xls::TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    sheet.Columns().GetItem(1).SetFormatIndex(file.Workbook().FormatStrings().AddOrReplace("0.0", 164));
    sheet.Cells().GetItem(0, 1).SetValue(xls::TVariant(1.25));
    sheet.Rows().GetItem(1).SetHeight(30);
    sheet.Rows().GetItem(2).SetFontBold(true);
    file.SaveAs(dir / "made.xls");
    ShowInLibreOffice(dir, { dir / "made.xls" });
    const std::map<std::string, std::string> shown = Shown(dir.Path, "made.xls");
    ASSERT_EQ(shown.size(), 49u) << ReadText(dir / "made.xls.shown-error");
    EXPECT_EQ(shown.at("0\tB1"), "1.3\t0.0\t100\t10\tNONE\tSTANDARD");
    EXPECT_EQ(shown.at("0\tB2"), "\t0.0\t100\t10\tNONE\tSTANDARD");
    EXPECT_EQ(shown.at("0\tA3"), "\tGeneral\t150\t10\tNONE\tSTANDARD");
}
