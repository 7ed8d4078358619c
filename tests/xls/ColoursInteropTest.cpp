// Colours as LibreOffice shows them: a workbook of python3-xlwt whose PALETTE
// changes entries 8, 10 and 12 holds text in every font colour (the
// automatic one, the fixed colours 0..7, the entries 8..63, the system
// colours), solid fills and patterns in every colour and borders in every
// colour; its copy must show every cell as the original does.
#include "CompoundFileTestSupport.h"

#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace xls;
using namespace xlstest;

namespace {

// The lines of each file, by file.
std::map<int, std::vector<std::string>> ShownByFile(const std::string& output)
{
    std::map<int, std::vector<std::string>> shown;
    int file = -1;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("FILE\t", 0) == 0)
            file = std::stoi(line.substr(5));
        else if (line.rfind("CELL\t", 0) == 0)
            shown[file].push_back(line);
    }
    return shown;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ColoursInterop, LibreOfficeShowsTheCopyOfAChangedPaletteAsTheOriginal)
{
    TempDir dir;
    const fs::path original = dir / "changed_palette.xls";
    const fs::path copy = dir / "copy.xls";
    RunOracle("colours.py", { "make", original.string() }, true);
    TXLSFile file;
    file.OpenFile(original);
    ASSERT_TRUE(file.Warnings().empty());
    file.SaveAs(copy);

    const std::string output = RunOracle("colours.py", { "shown", original.string(), copy.string() }, true);
    const auto shown = ShownByFile(output);
    ASSERT_EQ(shown.size(), 2u) << output;
    const std::vector<std::string>& before = shown.at(0);
    const std::vector<std::string>& after = shown.at(1);
    // The original shows what it is made for: the automatic colour is no
    // palette entry, the fixed colours are not the changed entries.
    for (const char* line : {
             "CELL\t0\t0\t0\tplain\tAUTO\tNONE\tNONE\tNONE\tNONE\tNONE",
             "CELL\t0\t3\t0\tfont 2\tFF0000\tNONE\tNONE\tNONE\tNONE\tNONE",
             "CELL\t0\t9\t0\tfont 8\t0075B0\tNONE\tNONE\tNONE\tNONE\tNONE",
             "CELL\t0\t11\t0\tfont 10\t008000\tNONE\tNONE\tNONE\tNONE\tNONE",
             "CELL\t0\t67\t0\tfont 32767\tAUTO\tNONE\tNONE\tNONE\tNONE\tNONE",
             "CELL\t0\t70\t0\tfill 2\tAUTO\tFF0000\tNONE\tNONE\tNONE\tNONE",
             "CELL\t0\t204\t0\tborder 2\tAUTO\tNONE\tFF0000\tFF0000\tFF0000\tFF0000",
         })
        EXPECT_TRUE(HasLine(before, line)) << line << " in\n" << output;
    ASSERT_EQ(after.size(), before.size()) << output;
    std::string differences;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (after[i] != before[i])
            differences += "original: " + before[i] + "\ncopy:     " + after[i] + "\n";
    EXPECT_EQ(differences, "");
}

} // namespace
