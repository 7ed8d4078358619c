// Hyperlinks of every kind that we write, as xlrd and LibreOffice read them;
// and LibreOffice's own copy read back by us.
#include "CompoundFileTestSupport.h"

#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xls;
using namespace xlstest;

namespace {

struct TLinkCase {
    std::string Address;
    std::string XlrdLine; // type and target as xlrd tells them
    std::string OfficeUrl; // the URL LibreOffice makes of it ("" when it depends on the folder)
};

const std::vector<TLinkCase> LinkCases = {
    { "http://example.org/путь?a=1", "url\thttp://example.org/путь?a=1", "http://example.org/путь?a=1" },
    { "mailto:me@example.org", "url\tmailto:me@example.org", "mailto:me@example.org" },
    { "C:\\data\\Отчёт.xls", "local file\tC:\\\\data\\\\Отчёт.xls",
        "file:///C:/data/%D0%9E%D1%82%D1%87%D1%91%D1%82.xls" },
    { "data\\report.xls", "local file\tdata\\\\report.xls", "" },
    { "\\\\server\\share\\f.xls", "unc\t\\\\\\\\server\\\\share\\\\f.xls", "file://server/share/f.xls" },
    { "Second!B2", "workbook\tSecond!B2", "#Second.B2" },
};

} // namespace

TEST(HyperlinkInterop, OursReadByXlrdAndLibreOfficeAndTheirCopyByUs)
{
    TempDir dir;
    {
        TXLSFile file;
        TSheet& sheet = file.Workbook().Sheets().GetItem(0);
        for (std::size_t i = 0; i < LinkCases.size(); ++i)
            sheet.Cells().GetItem(static_cast<int>(i), 0).SetHyperlink(LinkCases[i].Address);
        file.Workbook().Sheets().Add("Second");
        file.SaveAs(dir / "links.xls");
    }
    const std::string xlrd = XlsOracle({ "links", (dir / "links.xls").string() });
    const std::string office = XlsOracle({ "lo-links", (dir / "links.xls").string() });
    for (std::size_t i = 0; i < LinkCases.size(); ++i) {
        const std::string at = "LINK\t" + std::to_string(i) + "\t0\t";
        EXPECT_NE(xlrd.find(at + LinkCases[i].XlrdLine + "\n"), std::string::npos) << i << "\n" << xlrd;
        if (!LinkCases[i].OfficeUrl.empty())
            EXPECT_NE(office.find(at + LinkCases[i].OfficeUrl + "\n"), std::string::npos) << i << "\n" << office;
        else
            EXPECT_NE(office.find(at + "file://"), std::string::npos) << i << "\n" << office;
    }

    // LibreOffice writes the links its own way; we read the same addresses.
    // (It writes file paths relative to the copy's folder, and on this system
    // a drive path is no absolute path to it: those two are left out.)
    XlsOracle({ "lo-copy", (dir / "links.xls").string(), (dir / "office.xls").string() });
    TXLSFile copy;
    copy.OpenFile(dir / "office.xls");
    TCells& cells = copy.Workbook().Sheets().GetItem(0).Cells();
    for (std::size_t i : { 0, 1, 4, 5 })
        EXPECT_EQ(cells.GetItem(static_cast<int>(i), 0).GetHyperlink(), LinkCases[i].Address) << i;
    EXPECT_EQ(cells.GetItem(0, 0).GetValue().AsText(), LinkCases[0].Address);
}
