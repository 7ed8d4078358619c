#pragma once
// TFormElDemand: the load-graph chooser ("Графики нагрузок"): the table of
// load graphs by code and name, and a chart of the chosen graph's twelve
// monthly coefficients.

#include "app/dialogs/DialogParts.h"

#include <QDialog>

class TAlignedStringGrid;
class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace model {
class TElDemandList;
}

namespace app {

class TFormElDemand : public QDialog {
    Q_OBJECT
public:
    explicit TFormElDemand(const model::TElDemandList& graphs, QWidget* parent = nullptr);

    // Selects the row of the graph with that code, or row 1 when none has it.
    void SetCode(int code);
    // The code cell of the selected row.
    QString GetCode() const;
    // The grid row of the chosen graph; row 0 is the header.
    int SelectedRow() const { return selectedRow_; }

    TAlignedStringGrid* Grid;
    QChartView* ChartView;
    QChart* Chart;
    QLineSeries* Series;
    QScatterSeries* Points; // the diamonds on the line
    QValueAxis* AxisX;
    QValueAxis* AxisY;
    TOkCancel Buttons;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SelectRow(int row);
    void DrawChart();

    const model::TElDemandList& graphs_;
    int selectedRow_ = 1;
};

} // namespace app
