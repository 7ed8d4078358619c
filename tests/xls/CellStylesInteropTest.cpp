// Cell styles as LibreOffice shows them: the workbooks of
// tests/xls/fixtures/changed_on_save/cell_styles_* (made by
// make_cell_styles.py) hold numbers whose cell formats take their number
// format from their parent style, with the number-format flag clear and set,
// under a user style "Percent", under built-in styles at XFs Excel does not
// give them, under styles with compressed and UTF-16 names, under a style
// given twice beside one of an XF the file lacks, and with no STYLE record at
// all. "xlstool copy" writes each again, and
// LibreOffice shows every number of the copy in the same text, number format
// and cell style as the original's (oracles/cell_styles.py).
#include "CompoundFileTestSupport.h"

using namespace xlstest;

namespace {

const fs::path FixtureDir = fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures" / "changed_on_save";

const std::vector<std::string> Fixtures = {
    "cell_styles_user_and_builtin.xls",
    "cell_styles_without_style_records.xls",
    "cell_styles_names_compressed_and_wide.xls",
    "cell_styles_duplicate_and_missing_xf.xls",
};

} // namespace

TEST(CellStylesInterop, LibreOfficeShowsTheCopiesInTheFormatsOfTheOriginals)
{
    TempDir dir;
    const std::string tool = Quote((fs::path(ORTAMIR_BINARY_DIR) / "tools" / "xlstool" / "xlstool").string());
    std::string files;
    for (const std::string& name : Fixtures) {
        int status = 0;
        const std::string output = RunCommand(tool + " copy " + Quote((FixtureDir / name).string()) + " "
                + Quote((dir / ("copy_" + name)).string()) + " 2>&1",
            status);
        ASSERT_EQ(status, 0) << name << ": " << output;
        files += " " + Quote((FixtureDir / name).string()) + " " + Quote((dir / ("copy_" + name)).string());
    }
    int status = 0;
    const std::string output = RunCommand(Quote(ORTAMIR_PYTHON) + " "
            + Quote((fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "oracles" / "cell_styles.py").string())
            + " shown " + Quote(dir.Path.string()) + files + " 2>&1",
        status);
    ASSERT_EQ(status, 0) << output;

    // The user style "Percent" and the built-in Comma and Currency at XFs of
    // their own, each under a cell format with the flag clear and with it set.
    EXPECT_EQ(ReadText(dir / "cell_styles_user_and_builtin.xls.shown"),
        "0\t0\t0\t5%\t0%\tPercent\n"
        "0\t1\t0\t5%\t0%\tPercent\n"
        "0\t2\t0\t21,887 \t#,##0 \tExcel_BuiltIn_Comma\n"
        "0\t3\t0\t21,887 \t#,##0 \tExcel_BuiltIn_Comma\n"
        "0\t4\t0\t62.36 zł\t#,##0.00 \"zł\"\tExcel_BuiltIn_Currency\n"
        "0\t5\t0\t62.36 zł\t#,##0.00 \"zł\"\tExcel_BuiltIn_Currency\n"
        "0\t6\t0\t0.05\tGeneral\tPercent\n"
        "0\t7\t0\t1234.5\tGeneral\tDefault\n");
    for (const std::string& name : Fixtures) {
        const std::string original = ReadText(dir / (name + ".shown"));
        ASSERT_FALSE(original.empty()) << name << ": " << ReadText(dir / (name + ".shown-error"));
        EXPECT_EQ(ReadText(dir / ("copy_" + name + ".shown")), original)
            << name << ": " << ReadText(dir / ("copy_" + name + ".shown-error"));
    }
}
