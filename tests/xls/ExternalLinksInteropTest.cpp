// Formulas that refer to other workbooks (their cells, areas and names) and
// call add-in functions, written by us: LibreOffice reads the same
// references, xlrd the results, and we read back the texts we wrote.
#include "CompoundFileTestSupport.h"

#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xls;
using namespace xlstest;

namespace {

struct TExternalCase {
    std::string Formula; // as compiled
    std::string ReadBack; // as our decoder gives it
    std::string Office; // as LibreOffice shows it; <DIR> stands for the file's folder URL
};

const std::vector<TExternalCase> Cases = {
    { "[Prices.xls]Sheet1!A1*2", "'[Prices.xls]Sheet1'!A1*2", "='<DIR>/Prices.xls'#$Sheet1.A1*2" },
    { "SUM([Prices.xls]Sheet1!A1:B2)", "SUM('[Prices.xls]Sheet1'!A1:B2)", "=SUM('<DIR>/Prices.xls'#$Sheet1.A1:B2)" },
    { "'C:\\data\\[Book.xls]Sheet1'!A1", "'C:\\data\\[Book.xls]Sheet1'!A1", "='file:///C:/data/Book.xls'#$Sheet1.A1" },
    { "Prices.xls!Total+1", "'Prices.xls'!Total+1", "='<DIR>/Prices.xls'#Total+1" },
    { "MyFunc(1,2)", "MyFunc(1,2)", "=MyFunc(1;2)" }, // an add-in function
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at; (at = text.find(from)) != std::string::npos;)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(ExternalLinksInterop, OtherWorkbooksReferencesReadByLibreOfficeAndXlrd)
{
    TempDir dir;
    {
        TXLSFile file;
        TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
        for (std::size_t i = 0; i < Cases.size(); ++i) {
            cells.GetItem(static_cast<int>(i), 0).SetValue(TVariant(i + 0.5));
            cells.GetItem(static_cast<int>(i), 0).SetFormula(Cases[i].Formula);
        }
        file.SaveAs(dir / "links.xls");
    }
    TXLSFile back;
    back.OpenFile(dir / "links.xls");
    for (std::size_t i = 0; i < Cases.size(); ++i)
        EXPECT_EQ(back.Workbook().Sheets().GetItem(0).Cells().GetItem(static_cast<int>(i), 0).GetFormula(),
            Cases[i].ReadBack)
            << i;

    const std::string xlrd = XlsOracle({ "dump", (dir / "links.xls").string() });
    for (std::size_t i = 0; i < Cases.size(); ++i)
        EXPECT_NE(xlrd.find(std::to_string(i) + "\t0\tn\t" + std::to_string(i) + ".5\n"), std::string::npos) << xlrd;

    const std::string office = XlsOracle({ "lo-dump", (dir / "links.xls").string() });
    const std::string folder = "file://" + dir.Path.string();
    for (std::size_t i = 0; i < Cases.size(); ++i) {
        const std::string line = std::to_string(i) + "\t0\tf\t" + Replace(Cases[i].Office, "<DIR>", folder) + "\n";
        EXPECT_NE(office.find(line), std::string::npos) << line << office;
    }
}
