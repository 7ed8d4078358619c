// LibreOffice Calc shows the formulas of a copy as those of the original when
// they refer to sheets of odd stored names ("Data[1]", "[Data]", "Da[1]x",
// "A:B" beside "A" and "B", " ", "It's"): the same formula and, recalculated,
// the same value, the value of the very sheet the original refers to. The
// workbooks are laid out record by record, and one is made by xlwt.
#include "CompoundFileTestSupport.h"
#include "SheetNameFormulaFixtures.h"

#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace xls;
using namespace xlstest;

namespace {

struct ShownCase {
    std::string Name;
    std::vector<std::string> Sheets;
    std::vector<SheetTarget> Targets;
    // The values of Main's column A after a recalculation (sheet s holds
    // 10^s); B1, B2 and C1 show twice target 0's A1.
    std::vector<double> Values;
};

// Each file's cells of sheet 0 as "row column value formula", in order.
std::map<int, std::vector<std::string>> MainCellsByFile(const std::string& output)
{
    std::map<int, std::vector<std::string>> shown;
    int file = -1;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("FILE\t", 0) == 0) {
            file = std::stoi(line.substr(5));
            continue;
        }
        if (line.rfind("CELL\t0\t", 0) != 0)
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        // CELL, sheet, row, column, colour, value, formula: the colour is the
        // default font's, which a copy names where the original has none.
        if (fields.size() >= 6)
            shown[file].push_back(fields[2] + " " + fields[3] + " " + fields[5] + " "
                + (fields.size() > 6 ? fields[6] : std::string()));
    }
    return shown;
}

// As Python prints a float.
std::string ValueText(double value)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << value;
    return out.str();
}

// "row column value" of each line, sorted.
std::vector<std::string> Values(const std::vector<std::string>& lines)
{
    std::vector<std::string> values;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string row, column, value;
        fields >> row >> column >> value;
        values.push_back(row + " " + column + " " + value);
    }
    std::sort(values.begin(), values.end());
    return values;
}

TEST(SheetNamesInFormulasInterop, LibreOfficeShowsTheCopyAsTheOriginal)
{
    const std::vector<ShownCase> cases = {
        { "Data[1]", { "Main", "Data[1]" }, { { 1, 1 } }, { 11 } },
        { "[Data]", { "Main", "[Data]" }, { { 1, 1 } }, { 11 } },
        { "Da[1]x", { "Main", "Other", "Da[1]x" }, { { 2, 2 }, { 1, 1 } }, { 101, 12 } },
        { "A:B beside A and B", { "Main", "A", "B", "A:B" }, { { 3, 3 }, { 1, 2 } }, { 1001, 112 } },
        { "one blank", { "Main", " " }, { { 1, 1 } }, { 11 } },
        { "It's", { "Main", "It's" }, { { 1, 1 } }, { 11 } },
    };
    TempDir dir;
    std::string args;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const fs::path original = dir / ("original" + std::to_string(i) + ".xls");
        WriteFileBytes(original, WorkbookFile(FormulasOverSheets(cases[i].Sheets, cases[i].Targets)));
        TXLSFile file;
        file.OpenFile(original);
        ASSERT_TRUE(file.Warnings().empty()) << cases[i].Name;
        const fs::path copy = dir / ("copy" + std::to_string(i) + ".xls");
        file.SaveAs(copy);
        args += Quote(original.string()) + " " + Quote(copy.string()) + " ";
    }
    // The same in a workbook of xlwt whose sheets were given those names.
    const fs::path made = FixturePath("changed_on_save/formulas_over_odd_sheet_names.xls");
    {
        TXLSFile file;
        file.OpenFile(made);
        ASSERT_TRUE(file.Warnings().empty());
        file.SaveAs(dir / "made_copy.xls");
        args += Quote(made.string()) + " " + Quote((dir / "made_copy.xls").string()) + " ";
    }
    int status = 0;
    const std::string output = xlstest::RunCommand(Quote(ORTAMIR_PYTHON) + " "
            + Quote((fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "oracles" / "as_read.py").string()) + " "
            + args + "2>&1",
        status);
    ASSERT_EQ(status, 0) << output;
    const auto shown = MainCellsByFile(output);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const auto original = shown.find(static_cast<int>(2 * i));
        const auto copy = shown.find(static_cast<int>(2 * i + 1));
        ASSERT_NE(original, shown.end()) << output;
        ASSERT_NE(copy, shown.end()) << output;
        EXPECT_EQ(copy->second, original->second);
        // The original as LibreOffice reads it refers to the sheets meant.
        const double twice = 2 * std::pow(10.0, cases[i].Targets[0].First);
        std::vector<std::string> expected;
        for (std::size_t r = 0; r < cases[i].Values.size(); ++r)
            expected.push_back(std::to_string(r) + " 0 " + ValueText(cases[i].Values[r]));
        expected.push_back("0 1 " + ValueText(twice));
        expected.push_back("0 2 " + ValueText(twice));
        expected.push_back("1 1 " + ValueText(twice));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Values(original->second), expected) << output;
    }
    // Sheet s holds 10^s: "Data[1]", "[Data]", "Da[1]x", "A:B" (6), " ", "It's",
    // then the range of "A" (4) and "B" (5).
    const auto original = shown.find(static_cast<int>(2 * cases.size()));
    const auto copy = shown.find(static_cast<int>(2 * cases.size() + 1));
    ASSERT_NE(original, shown.end()) << output;
    ASSERT_NE(copy, shown.end()) << output;
    EXPECT_EQ(copy->second, original->second);
    std::vector<std::string> expected = { "0 1 " + ValueText(2000) };
    const double values[] = { 10 + 1, 100 + 2, 1000 + 3, 1e6 + 4, 1e7 + 5, 1e8 + 6, 1e4 + 1e5 + 7 };
    for (std::size_t r = 0; r < std::size(values); ++r)
        expected.push_back(std::to_string(r) + " 0 " + ValueText(values[r]));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Values(original->second), expected) << output;
}

} // namespace
