// A workbook with a sheet and its copy, read by python3-xlrd: both sheets hold
// the same cells with the same values, formats, merged ranges, column widths
// and row heights.
#include "CompoundFileTestSupport.h"
#include "SheetCopyTestSupport.h"

#include "xls/XLSFile.h"

#include <map>

using namespace xls;
using namespace xlstest;

namespace {

// The oracle's "formats" lines ("CELL <sheet> ...", "MERGE <sheet> ...") by
// sheet, each without its sheet name.
std::map<std::string, std::vector<std::string>> FormatLinesBySheet(const std::string& text)
{
    std::map<std::string, std::vector<std::string>> sheets;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find(' ');
        const auto second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string sheet = line.substr(first + 1, second - first - 1);
        sheets[sheet].push_back(line.substr(0, first) + line.substr(second));
    }
    return sheets;
}

// The oracle's "dump": the cell lines under each "SHEET <index> <name>" line.
std::map<std::string, std::vector<std::string>> CellLinesBySheet(const std::string& text)
{
    std::map<std::string, std::vector<std::string>> sheets;
    std::istringstream in(text);
    std::string sheet;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SHEET\t", 0) == 0) {
            sheet = line.substr(line.find('\t', 6) + 1);
            sheets[sheet];
        } else if (!line.empty()) {
            sheets[sheet].push_back(line);
        }
    }
    return sheets;
}

} // namespace

TEST(SheetCopyInterop, XlrdSeesTheCopyEqualToTheSource)
{
    TempDir dir;
    const fs::path path = dir.Path / "sheet-copy.xls";
    {
        TXLSFile file;
        TSheet& source = file.Workbook().Sheets().GetItem(0);
        source.SetName("Образец");
        FillSampleSheet(source);
        file.Workbook().Sheets().AddCopy(source, "Копия");
        file.SaveAs(path);
    }

    const auto formats = FormatLinesBySheet(XlsOracle({ "formats", path.string() }));
    ASSERT_EQ(formats.size(), 2u);
    const auto& original = formats.at("Образец");
    EXPECT_EQ(formats.at("Копия"), original);
    const auto has = [&](const std::string& line) {
        return std::find(original.begin(), original.end(), line) != original.end();
    };
    // What the comparison stands on: the heading, the merge, a width, a height.
    EXPECT_TRUE(has("CELL 0 0 fmt=General font=Arial size=14 bold=1 italic=0"));
    EXPECT_TRUE(has("MERGE 0 0 0 3"));
    EXPECT_TRUE(has("COLW 0 3767"));
    EXPECT_TRUE(has("ROWH 1 600"));

    const auto cells = CellLinesBySheet(XlsOracle({ "dump", path.string() }));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.at("Копия"), cells.at("Образец"));
    EXPECT_GE(cells.at("Образец").size(), 7u);
}
