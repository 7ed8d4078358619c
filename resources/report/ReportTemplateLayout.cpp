#include "ReportTemplateLayout.h"

#include "model/ReportLayout.h"
#include "xls/XLSFile.h"

#include <array>
#include <string>

namespace report_template {

namespace {

using namespace model::report_layout;

constexpr int HeadingRow = 1;
constexpr int MaximaCaptionRow = 6;
constexpr int MonthRow = 8;
constexpr int HourRow = 9;
constexpr int TableHeaderRow = 11; // three rows: 11 to 13
constexpr int LastTableColumn = 15;

// Horizontal and vertical alignment codes of the cell format.
constexpr int AlignLeft = 1;
constexpr int AlignCenter = 2;
constexpr int AlignMiddle = 1;
constexpr int ThinLine = 1;

struct Month {
    const char* Name;
    int FirstColumn;
    int LastColumn;
};
constexpr std::array<Month, 6> Months { { { "Январь", 2, 4 }, { "Март", 5, 6 }, { "Май", 7, 7 },
    { "Июль", 8, 8 }, { "Август", 9, 11 }, { "Декабрь", 12, 16 } } };
constexpr std::array<int, 15> Hours { 8, 11, 18, 3, 21, 1, 11, 3, 8, 11, 3, 8, 10, 11, 19 };

// Width in characters of columns A to P.
constexpr std::array<double, LastColumn> Widths { 10, 10, 8, 11, 11, 10, 9, 9, 9, 9, 9, 11, 10, 10, 8, 8 };

struct Heading {
    int FirstRow;
    int LastRow;
    int FirstColumn;
    int LastColumn;
    const char* Text;
};
constexpr std::array<Heading, 18> TableHeadings { {
    { 11, 11, 1, 2, "Участок" },
    { 12, 13, 1, 1, "начало" },
    { 12, 13, 2, 2, "конец" },
    { 11, 13, 3, 3, "Длина, км" },
    { 11, 13, 4, 4, "Провод (кабель)" },
    { 11, 13, 5, 5, "Макс. расчётная мощность, кВ·А" },
    { 11, 13, 6, 6, "Макс. расчётный ток, А" },
    { 11, 13, 7, 7, "Потери напряжения, %" },
    { 11, 11, 8, 9, "Ток к.з. мин. режима, кА" },
    { 12, 13, 8, 8, "двухфазный" },
    { 12, 13, 9, 9, "трёхфазный" },
    { 11, 11, 10, 11, "Ток к.з. макс. режима, кА" },
    { 12, 13, 10, 10, "двухфазный" },
    { 12, 13, 11, 11, "трёхфазный" },
    { 11, 13, 12, 12, "Марка тр-ра" },
    { 11, 13, 13, 13, "Ток к.з. на шинах 0,4 кВ ТП, кА" },
    { 11, 13, 14, 14, "Доп. потери в сети 0,4 кВ, %" },
    { 11, 13, 15, 15, "Недоп. раб. ток" },
} };

// Rows and columns from 1, as the import counts them.
xls::TCell& Cell(xls::TSheet& sheet, int row, int column)
{
    return sheet.Cells().GetItem(row - 1, column - 1);
}

// Thin lines in the window-text colour, which readers draw as the automatic
// line colour, black: a line left in the default colour of a format (the
// window background's) is drawn white by LibreOffice.
void Boxed(xls::TCell& cell)
{
    cell.SetBorderStyle(xls::BorderAll, ThinLine);
    cell.SetBorderColorIndex(xls::BorderAll, xls::WindowTextColorIndex);
}

// A merged block of boxed, centred cells with the text in its first cell.
void Block(xls::TSheet& sheet, const Heading& h, bool bold)
{
    for (int row = h.FirstRow; row <= h.LastRow; ++row)
        for (int column = h.FirstColumn; column <= h.LastColumn; ++column) {
            auto& cell = Cell(sheet, row, column);
            Boxed(cell);
            cell.SetHorizontalAlignment(AlignCenter);
            cell.SetVerticalAlignment(AlignMiddle);
            cell.SetWrapText(true);
            if (bold)
                cell.SetFontBold(true);
        }
    Cell(sheet, h.FirstRow, h.FirstColumn).SetValue(xls::TVariant(std::string(h.Text)));
    if (h.FirstRow != h.LastRow || h.FirstColumn != h.LastColumn) {
        auto& range = sheet.Ranges().Add();
        range.Add(h.FirstRow - 1, h.LastRow - 1, h.FirstColumn - 1, h.LastColumn - 1);
        range.Merge();
    }
}

} // namespace

void LayOut(xls::TXLSFile& file)
{
    auto& book = file.Workbook();
    book.Clear();
    auto& sheet = book.Sheets().Add("Отчёт");
    auto& formats = book.FormatStrings();
    const int integer = formats.Find(1); // "0"
    const int twoPlaces = formats.Find(2); // "0.00"
    const int threePlaces = formats.AddOrReplace("0.000", 164);

    // Number formats of the branch rows, by column: cells the import makes take them.
    const std::array<int, LastTableColumn> columnFormats { -1, -1, threePlaces, -1, twoPlaces, twoPlaces,
        twoPlaces, threePlaces, threePlaces, threePlaces, threePlaces, -1, threePlaces, threePlaces, -1 };
    for (int column = 1; column <= LastColumn; ++column) {
        auto& item = sheet.Columns().GetItem(column - 1);
        item.SetWidth(Widths[column - 1]);
        if (column <= LastTableColumn && columnFormats[column - 1] >= 0)
            item.SetFormatIndex(columnFormats[column - 1]);
    }

    auto& heading = Cell(sheet, HeadingRow, 1);
    heading.SetValue(xls::TVariant(std::string("Результаты расчёта режима работы сети")));
    heading.SetFontBold(true);
    heading.SetFontSize(14);
    auto& subheading = Cell(sheet, HeadingRow + 1, 1);
    subheading.SetValue(
        xls::TVariant(std::string("Нагрузки, потери напряжения и токи короткого замыкания (Ortamir10)")));
    subheading.SetFontItalic(true);

    // The import writes the title here.
    auto& title = Cell(sheet, TitleRow, TitleColumn);
    title.SetFontBold(true);
    title.SetFontSize(12);
    title.SetHorizontalAlignment(AlignLeft);

    auto& caption = Cell(sheet, MaximaCaptionRow, 1);
    caption.SetValue(xls::TVariant(std::string("Нагрузочный максимум в голове линии, кВ·А")));
    caption.SetFontBold(true);

    Block(sheet, { MonthRow, MonthRow, 1, 1, "Месяц" }, true);
    Block(sheet, { HourRow, HourRow, 1, 1, "Час" }, true);
    Block(sheet, { MaximaRow, MaximaRow, 1, 1, "S, кВ·А" }, true);
    for (const Month& m : Months)
        Block(sheet, { MonthRow, MonthRow, m.FirstColumn, m.LastColumn, m.Name }, true);
    for (std::size_t i = 0; i < Hours.size(); ++i) {
        auto& hour = Cell(sheet, HourRow, MaximaFirstColumn + static_cast<int>(i));
        hour.SetValue(xls::TVariant(static_cast<std::int32_t>(Hours[i])));
        hour.SetFormatIndex(integer);
        hour.SetHorizontalAlignment(AlignCenter);
        Boxed(hour);
        // The import writes the maxima here, as whole numbers.
        auto& maximum = Cell(sheet, MaximaRow, MaximaFirstColumn + static_cast<int>(i));
        maximum.SetFormatIndex(integer);
        Boxed(maximum);
    }

    for (const Heading& h : TableHeadings)
        Block(sheet, h, true);
    // Library rows count from 0.
    sheet.Rows().GetItem(TableHeaderRow - 1).SetHeight(30);
    sheet.Rows().GetItem(TableHeaderRow).SetHeight(30);

    // The source bus: the import writes its four currents in H14:K14.
    Block(sheet, { BusRow, BusRow, 1, 7, "Шины источника питания" }, false);
    Cell(sheet, BusRow, 1).SetHorizontalAlignment(AlignLeft);
    for (int column = BusFirstColumn; column < BusFirstColumn + 4; ++column) {
        auto& bus = Cell(sheet, BusRow, column);
        bus.SetFormatIndex(threePlaces);
        Boxed(bus);
    }
    for (int column = BusFirstColumn + 4; column <= LastTableColumn; ++column)
        Boxed(Cell(sheet, BusRow, column));
}

} // namespace report_template
