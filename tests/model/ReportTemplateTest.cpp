// The report template's layout: the cells the import fills are where the
// template's table expects them.
#include "model/ReportImport.h"
#include "platform/TextFile.h"
#include "resources/report/ReportTemplateLayout.h"
#include "xls/XLSFile.h"
#include "xls/XLSFormats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace model::report_layout;

const xls::TCell* At(const xls::TSheet& sheet, int row, int column)
{
    return sheet.Cells().Find(row - 1, column - 1);
}

std::string TextAt(const xls::TSheet& sheet, int row, int column)
{
    const auto* cell = At(sheet, row, column);
    return cell ? cell->GetValue().AsText() : std::string();
}

TEST(ReportTemplate, HeadingsFrameTheCellsTheImportFills)
{
    xls::TXLSFile file;
    report_template::LayOut(file);
    ASSERT_EQ(file.Workbook().Sheets().Count(), 1);
    const auto& sheet = file.Workbook().Sheets().GetItem(0);

    // The title cell is formatted and empty: the import writes it.
    const auto* title = At(sheet, TitleRow, TitleColumn);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->GetValue().IsEmpty());
    EXPECT_TRUE(title->FontBold());

    // Months and hours stand over the 15 maxima cells, which show whole numbers.
    EXPECT_EQ(TextAt(sheet, 8, 2), "Январь");
    EXPECT_EQ(TextAt(sheet, 8, 12), "Декабрь");
    const int hours[15] = { 8, 11, 18, 3, 21, 1, 11, 3, 8, 11, 3, 8, 10, 11, 19 };
    for (int j = 0; j < 15; ++j) {
        const auto* hour = At(sheet, MaximaRow - 1, MaximaFirstColumn + j);
        ASSERT_NE(hour, nullptr);
        EXPECT_EQ(hour->GetValue().AsDouble(), hours[j]);
        const auto* maximum = At(sheet, MaximaRow, MaximaFirstColumn + j);
        ASSERT_NE(maximum, nullptr);
        EXPECT_TRUE(maximum->GetValue().IsEmpty());
        EXPECT_EQ(file.Workbook().FormatStrings().Get(maximum->FormatIndex()).Text, "0");
    }

    // The table header names the import's columns 1..15; the bus row sits under it.
    const std::pair<int, const char*> heads[]
        = { { 1, "Участок" }, { 3, "Длина, км" }, { 4, "Провод (кабель)" }, { 7, "Потери напряжения, %" },
              { 8, "Ток к.з. мин. режима, кА" }, { 12, "Марка тр-ра" }, { 15, "Недоп. раб. ток" } };
    for (const auto& [column, text] : heads)
        EXPECT_EQ(TextAt(sheet, 11, column), text);
    EXPECT_EQ(TextAt(sheet, 12, 1), "начало");
    EXPECT_EQ(TextAt(sheet, 12, 2), "конец");
    EXPECT_EQ(TextAt(sheet, BusRow, 1), "Шины источника питания");
    for (int column = BusFirstColumn; column < BusFirstColumn + 4; ++column) {
        const auto* bus = At(sheet, BusRow, column);
        ASSERT_NE(bus, nullptr);
        EXPECT_TRUE(bus->GetValue().IsEmpty());
    }
    // Nothing below the bus row: branch rows are the import's.
    int firstRow, lastRow, firstColumn, lastColumn;
    ASSERT_TRUE(sheet.GetUsedRange(firstRow, lastRow, firstColumn, lastColumn));
    EXPECT_EQ(lastRow + 1, BusRow);
}

TEST(ReportTemplate, BranchCellsTakeTheirColumnsNumberFormats)
{
    xls::TXLSFile file;
    report_template::LayOut(file);
    auto& sheet = file.Workbook().Sheets().GetItem(0);
    model::SetCellFloat(sheet, FirstBranchRow, 3, "2.000");
    model::SetCellFloat(sheet, FirstBranchRow, 5, "3211.38");
    model::SetCellFloat(sheet, FirstBranchRow, 8, "1.157");
    const auto format = [&](int column) {
        return file.Workbook().FormatStrings().Get(At(sheet, FirstBranchRow, column)->FormatIndex()).Text;
    };
    EXPECT_EQ(format(3), "0.000");
    EXPECT_EQ(format(5), "0.00");
    EXPECT_EQ(format(8), "0.000");
}

// The headings' boxes are drawn in the automatic line colour (BIFF 64, the
// window text's), not in the default colour of a format (65, the window
// background's), which LibreOffice draws white on white.
TEST(ReportTemplate, BoxesAreDrawnInTheAutomaticLineColour)
{
    xls::TXLSFile file;
    report_template::LayOut(file);
    const auto& sheet = file.Workbook().Sheets().GetItem(0);
    int sides = 0;
    for (int i = 0; i < sheet.Cells().Count(); ++i) {
        const xls::TCell& cell = sheet.Cells().ItemAt(i);
        const std::string body = xls::XFToBiff(cell.XF());
        const std::uint32_t colours = static_cast<std::uint8_t>(body[12])
            | static_cast<std::uint8_t>(body[13]) << 8 | static_cast<std::uint8_t>(body[14]) << 16
            | static_cast<std::uint32_t>(static_cast<std::uint8_t>(body[15])) << 24;
        constexpr int shifts[4] = { 0, 7, 16, 23 };
        for (int side = 0; side < 4; ++side) {
            if (cell.BorderStyle(side) == 0)
                continue;
            ++sides;
            EXPECT_EQ((colours >> shifts[side]) & 0x7F, 64u)
                << "row " << cell.Row() + 1 << " column " << cell.Column() + 1 << " side " << side;
        }
    }
    // The table's header and the maxima's months, hours and figures.
    EXPECT_GT(sides, 4 * 40);
}

} // namespace
