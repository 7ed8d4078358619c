/*
 * Keeps a table of load graphs and a chart of the selected one in step. A choice by the user, by
 * SetCode or on showing the dialog ends in selectedRow_, and DrawChart then draws graph
 * selectedRow_ - 1, because row 0 of the table is the header. The constructor copies codes and
 * names into the table, while the chart reads the coefficients from the list at each redraw. The
 * list is held by reference, so it must outlive the dialog.
 */
#include "app/dialogs/FormElDemand.h"

#include "controls/buttons/VcBitBtn.h"
#include "controls/drawing/VcColors.h"
#include "controls/grid/AlignedGrid.h"
#include "model/ElDemand.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

namespace app {

TFormElDemand::TFormElDemand(const model::TElDemandList& graphs, QWidget* parent)
    : QDialog(parent)
    , graphs_(graphs)
{
    setWindowTitle(QStringLiteral("Графики нагрузок"));
    auto* layout = new QGridLayout(this);

    Grid = new TAlignedStringGrid(this);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    Grid->SetColCount(2);
    Grid->SetDefaultRowHeight(20);
    Grid->SetOptions({ TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
        TGridOption::goHorzLine, TGridOption::goRowSelect });
    Grid->SetSelectedCellColor(clInfoBk);
    Grid->SetSelectedFontColor(clBlack);
    Grid->SetColWidths(0, 43);
    Grid->SetColWidths(1, 573);
    // One header row plus a row for each graph: 5 graphs give 6 rows. An empty list still gets 2,
    // so row 1, the default selection, exists.
    Grid->SetRowCount(std::max(2, graphs.GetCount() + 1));
    Grid->SetCells(0, 0, QStringLiteral("Шифр"));
    Grid->SetCells(1, 0, QStringLiteral("Наименование объекта"));
    Grid->SetAlignCol(0, TMyAlign::alCenter);
    for (int i = 0; i < graphs.GetCount(); ++i) {
        Grid->SetCells(0, i + 1, QString::number(graphs.Items(i).Code));
        Grid->SetCells(1, i + 1, Q(graphs.Items(i).Name));
    }
    Grid->setMinimumHeight(200);
    // No label stands over the table: the window's title names it.
    Grid->setAccessibleName(windowTitle());
    layout->addWidget(Grid, 0, 0);

    Chart = new QChart();
    Chart->setTitle(QStringLiteral("График нагрузок"));
    Chart->legend()->hide();
    Chart->setDropShadowEnabled(false);
    Chart->setAnimationOptions(QChart::NoAnimation);
    Series = new QLineSeries(Chart);
    Series->setColor(Qt::red);
    Series->setPointLabelsVisible(true);
    Series->setPointLabelsFormat(QStringLiteral("@yPoint"));
    Series->setPointLabelsColor(Qt::black);
    Series->setPointLabelsClipping(false);
    Points = new QScatterSeries(Chart);
    Points->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
    Points->setMarkerSize(9);
    Points->setColor(Qt::red);
    Points->setBorderColor(Qt::red);
    Chart->addSeries(Series);
    Chart->addSeries(Points);
    AxisX = new QValueAxis(Chart);
    // Half a month of room on both sides keeps the points of months 1 and 12 off the frame.
    AxisX->setRange(0.5, 12.5);
    AxisX->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from 1, so they fall on the months themselves and not on 0.5, 1.5 and so
    // on from the start of the range.
    AxisX->setTickAnchor(1);
    AxisX->setTickInterval(1);
    AxisX->setLabelFormat(QStringLiteral("%d"));
    AxisX->setTitleText(QStringLiteral("Номера месяцев в году"));
    AxisY = new QValueAxis(Chart);
    AxisY->setRange(-0.1, 1.1);
    AxisY->setTickType(QValueAxis::TicksDynamic);
    // Counting from the lower end in steps of 0.2 gives -0.1, 0.1, 0.3 up to 1.1, values that one
    // decimal shows exactly.
    AxisY->setTickAnchor(-0.1);
    AxisY->setTickInterval(0.2);
    AxisY->setLabelFormat(QStringLiteral("%.1f"));
    Chart->addAxis(AxisX, Qt::AlignBottom);
    Chart->addAxis(AxisY, Qt::AlignLeft);
    // An axis can be attached only after it and the series belong to the chart, so this follows
    // the addSeries and addAxis calls. Both series share the axes, which keeps the diamonds on the
    // line.
    for (QAbstractSeries* series :
        { static_cast<QAbstractSeries*>(Series), static_cast<QAbstractSeries*>(Points) }) {
        series->attachAxis(AxisX);
        series->attachAxis(AxisY);
    }
    ChartView = new QChartView(Chart, this);
    ChartView->setRenderHint(QPainter::Antialiasing);
    ChartView->setMinimumHeight(260);
    // A picture of the chosen row: nothing in it takes keys, so Tab passes it
    // by (it stopped twice there on two unnamed objects). A screen reader
    // reads it by its title, its description giving the twelve values.
    ChartView->setFocusPolicy(Qt::NoFocus);
    ChartView->viewport()->setFocusPolicy(Qt::NoFocus);
    ChartView->setAccessibleName(Chart->title());
    ChartView->viewport()->setAccessibleName(Chart->title());
    layout->addWidget(ChartView, 1, 0);

    Buttons = NewOkCancel(this, layout, 2, 1);

    // Set only after Series, Points and ChartView exist, because DrawChart uses all three.
    Grid->OnSelectCell = [this](QObject*, int, int row, bool&) {
        selectedRow_ = row;
        DrawChart();
    };
    SelectRow(1);
    resize(660, 620);
}

void TFormElDemand::SetCode(int code)
{
    // A found index of 3 selects row 4. A negative index needs its own case, since adding 1 to -1
    // would select the header.
    const int index = graphs_.IndexOfCode(code);
    SelectRow(index < 0 ? 1 : index + 1);
}

QString TFormElDemand::GetCode() const
{
    // Taken from the table's text and not from the list; with no graphs it reads the unfilled row
    // 1.
    return Grid->GetCells(0, selectedRow_);
}

void TFormElDemand::SelectRow(int row)
{
    // Set before the test, so that a row past the end of the grid is remembered too. SetRow is
    // skipped for such a row and raises no event, which is why DrawChart is also called directly.
    selectedRow_ = row;
    if (row < Grid->GetRowCount())
        Grid->SetRow(row); // OnSelectCell redraws the chart
    DrawChart();
}

void TFormElDemand::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Selects the row again and scrolls it to the top, so a graph set by SetCode while the dialog
    // was hidden is in view when it opens.
    SelectRow(selectedRow_);
    Grid->SetTopRow(selectedRow_);
}

void TFormElDemand::DrawChart()
{
    // Cleared before the range check, so a row without a graph leaves an empty chart instead of
    // the previous curve.
    Series->clear();
    Points->clear();
    const int index = selectedRow_ - 1;
    // With an empty list row 1 gives index 0, which is not below the count of 0. The description
    // is emptied with the chart, or a screen reader would still read the previous values.
    if (index < 0 || index >= graphs_.GetCount()) {
        ChartView->setAccessibleDescription(QString());
        return;
    }
    const auto& graph = graphs_.Items(index);
    QStringList values;
    for (int month = 1; month <= 12; ++month) {
        const double y = graph.Coefficients[static_cast<std::size_t>(month - 1)];
        Series->append(month, y);
        Points->append(month, y);
        values << FloatText(y);
    }
    // The name and the values go in through one two-argument call, which replaces %2 and %3 in a
    // single pass: a name that itself contains "%3" is left as it is.
    ChartView->setAccessibleDescription(QStringLiteral("Шифр %1, %2. Коэффициенты по месяцам с 1 по 12: %3")
                                            .arg(graph.Code)
                                            .arg(Q(graph.Name), values.join(QStringLiteral("; "))));
}

} // namespace app
