// Shared strings cut at a record's end, against independent programs: a
// character outside the 16-bit plane stays whole, and formatting runs that
// cross into a CONTINUE are read whole, with the strings after them; and a
// rich text gnumeric writes is read by us.
#include "CompoundFileTestSupport.h"

#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xls;
using namespace xlstest;

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// A shared string of 16-bit characters that is cut at a record's end keeps a
// character outside the 16-bit plane whole, so that readers that decode each
// piece by itself (xlrd) read it.
TEST(SharedStringsInterop, SurrogatePairsStayWhole)
{
    TempDir dir;
    std::string pairs;
    for (int i = 0; i < 20; ++i)
        pairs += "😀";
    // The first cut of the shared-string table comes after 4,106 characters
    // of its first string: inside a pair here.
    const std::string shared = "ж" + std::string(4100, 'a') + pairs + std::string(5000, 'b') + pairs;
    {
        TXLSFile file;
        file.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).SetValue(TVariant(shared));
        file.SaveAs(dir / "strings.xls");
    }
    const std::string dump = XlsOracle({ "dump", (dir / "strings.xls").string() });
    EXPECT_TRUE(Contains(dump, "0\t0\ts\t" + shared + "\n")) << dump.substr(0, 300);
    TXLSFile back;
    back.OpenFile(dir / "strings.xls");
    EXPECT_EQ(back.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).GetValue().AsText(), shared);
}

// A rich text whose formatting runs begin at every offset around the end of
// the SST record: the runs go on in the CONTINUE without a flags byte.
TEST(SharedStringsInterop, FormattingRunsCrossIntoAContinue)
{
    TempDir dir;
    for (int shift = 0; shift < 12; ++shift) {
        const fs::path path = dir / ("rich" + std::to_string(shift) + ".xls");
        {
            TXLSFile file;
            TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
            // The filler leaves room for the header and the characters of
            // the rich text and for `shift` bytes of its 24 bytes of runs.
            cells.GetItem(0, 0).SetValue(TVariant(std::string(8224 - 8 - 3 - 5 - 30 - shift, 'f')));
            TCell& rich = cells.GetItem(1, 0);
            rich.SetValue(TVariant(std::string(30, 'r')));
            rich.SetRichText("1-4(style:b;);6-9(style:i;);11-14(size:14;);");
            cells.GetItem(2, 0).SetValue(TVariant("после"));
            cells.GetItem(3, 0).SetValue(TVariant("ещё"));
            file.SaveAs(path);
        }
        const std::string runs = XlsOracle({ "rich", path.string() });
        EXPECT_TRUE(Contains(runs, "RICH\t0\t1\t0\t(0,1,0,10)(4,0,0,10)(5,0,1,10)(9,0,0,10)(10,0,0,14)(14,0,0,10)\n")) << shift << "\n" << runs;
        const std::string dump = XlsOracle({ "dump", path.string() });
        EXPECT_TRUE(Contains(dump, "1\t0\ts\t" + std::string(30, 'r') + "\n2\t0\ts\tпосле\n3\t0\ts\tещё\n"))
            << shift << "\n" << dump.substr(dump.size() > 200 ? dump.size() - 200 : 0);
        TXLSFile back;
        back.OpenFile(path);
        EXPECT_EQ(back.Workbook().Sheets().GetItem(0).Cells().GetItem(3, 0).GetValue().AsText(), "ещё") << shift;
        if (shift == 0) {
            // gnumeric writes the rich text as an RSTRING cell of its own.
            const fs::path copy = dir / "gnumeric.xls";
            XlsOracle({ "gnumeric-copy", path.string(), copy.string() });
            TXLSFile gnumeric;
            gnumeric.OpenFile(copy);
            TCells& cells = gnumeric.Workbook().Sheets().GetItem(0).Cells();
            EXPECT_EQ(cells.GetItem(1, 0).GetValue().AsText(), std::string(30, 'r'));
            EXPECT_EQ(cells.GetItem(2, 0).GetValue().AsText(), "после");
        }
    }
}
