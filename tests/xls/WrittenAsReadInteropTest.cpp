// What copies keep as read, as independent readers show it: LibreOffice Calc
// shows each copy as it shows the file it was made from (sheet names a rename
// would refuse, a relative hyperlink, text in the built-in colours 0..7, the
// value of number constants of more than 15 digits), and xlrd reads the same
// sheet names from both.
#include "AsReadFixtures.h"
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

struct OracleCase {
    std::string Name;
    std::vector<BiffRecord> Records;
    // Lines LibreOffice shows of the original, each checked for itself.
    std::vector<std::string> Shows;
};

// The lines LibreOffice shows of each file, by file.
std::map<int, std::vector<std::string>> ShownByFile(const std::string& output)
{
    std::map<int, std::vector<std::string>> shown;
    int file = -1;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("FILE\t", 0) == 0)
            file = std::stoi(line.substr(5));
        else if (!line.empty())
            shown[file].push_back(line);
    }
    return shown;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One LibreOffice run over every original and its copy.
TEST(WrittenAsReadInterop, LibreOfficeShowsEachCopyAsTheOriginal)
{
    const std::vector<OracleCase> cases = {
        { "blank sheet name", NamedSheets({ "First", " ", "Third" }), { "SHEET\t1\t " } },
        { "bracket in a sheet name", NamedSheets({ "Data[1]", "Sheet2" }), {} },
        { "relative link", LinkedCell(0x15, "../../zipple.dat"), { "LINK\t0\t0\t0\tfile:///zipple.dat" } },
        { "absolute link", LinkedCell(0x17, "http://example.org/zipple.dat"),
            { "LINK\t0\t0\t0\thttp://example.org/zipple.dat" } },
        { "built-in colours", BuiltInColourFonts(),
            { "CELL\t0\t2\t0\tFF0000\t0.0\t", "CELL\t0\t3\t0\t00FF00\t0.0\t",
                "CELL\t0\t4\t0\t0000FF\t0.0\t" } },
        { "number constants",
            WithSheetOffsets(OneSheet(
                { Dimensions(2, 1), NumberFormula(0.28400000000000003), NameFormula(36906.083333333336) },
                { NumberName(36906.083333333336) })),
            { "CELL\t0\t0\t0\t000000\t0.28400000000000003\t=0.284*1",
                "CELL\t0\t1\t0\t000000\t36906.083333333336\t=Start" } },
    };
    TempDir dir;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const fs::path original = dir / ("original" + std::to_string(i) + ".xls");
        WriteFileBytes(original, WorkbookFile(cases[i].Records));
        TXLSFile file;
        file.OpenFile(original);
        ASSERT_TRUE(file.Warnings().empty()) << cases[i].Name;
        const fs::path copy = dir / ("copy" + std::to_string(i) + ".xls");
        file.SaveAs(copy);
        paths.push_back(original.string());
        paths.push_back(copy.string());
    }
    int status = 0;
    const std::string output = xlstest::RunCommand(
        Quote(ORTAMIR_PYTHON) + " "
            + Quote((fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "oracles" / "as_read.py").string()) + " " +
            [&] {
                std::string args;
                for (const std::string& path : paths)
                    args += Quote(path) + " ";
                return args;
            }()
            + "2>&1",
        status);
    ASSERT_EQ(status, 0) << output;
    const auto shown = ShownByFile(output);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const auto original = shown.find(static_cast<int>(2 * i));
        const auto copy = shown.find(static_cast<int>(2 * i + 1));
        ASSERT_NE(original, shown.end()) << output;
        ASSERT_NE(copy, shown.end()) << output;
        // The originals, laid out by hand, have no FONT records: their text
        // is in the automatic colour, which the copy's default font names.
        std::vector<std::string> originalLines = original->second;
        for (std::string& line : originalLines)
            if (const std::size_t at = line.find("\tAUTO\t"); at != std::string::npos)
                line.replace(at, 6, "\t000000\t");
        EXPECT_EQ(copy->second, originalLines);
        for (const std::string& line : cases[i].Shows)
            EXPECT_TRUE(HasLine(originalLines, line)) << line << " in\n" << output;
    }
}

// xlrd reads the sheet names of each copy as the file had them.
TEST(WrittenAsReadInterop, XlrdReadsTheSheetNamesOfTheCopy)
{
    const std::vector<std::vector<std::string>> cases
        = { { "First", " ", "Third" }, { "Data[1]", "a:b", "c/d" }, { "x*y", "  ", "k]l" } };
    for (const std::vector<std::string>& names : cases) {
        TempDir dir;
        WriteFileBytes(dir / "original.xls", WorkbookFile(NamedSheets(names)));
        TXLSFile file;
        file.OpenFile(dir / "original.xls");
        file.SaveAs(dir / "copy.xls");
        for (const char* which : { "original.xls", "copy.xls" }) {
            const std::string dump = XlsOracle({ "dump", (dir / which).string() });
            for (std::size_t i = 0; i < names.size(); ++i)
                EXPECT_NE(
                    dump.find("SHEET\t" + std::to_string(i) + "\t" + names[i] + "\n"), std::string::npos)
                    << which << ":\n"
                    << dump;
        }
    }
}

} // namespace
