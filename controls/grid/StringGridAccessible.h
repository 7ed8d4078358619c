#pragma once
// What a screen reader sees of a string grid: a table whose rows and columns
// are the grid's movable ones, with the column headers (fixed rows' texts or
// the captions a window set) as a first row of header cells, the fixed
// columns' texts as row headers, and the selected range as selected cells.
// Its cells are made on first need and kept until the grid's structure
// changes.

#include <QAccessibleWidget>

#include <map>
#include <utility>

class TStringGrid;

class TStringGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TStringGridAccessible(QWidget* widget);
    ~TStringGridAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    TStringGrid* Grid() const;
    // The child index of a table cell; row -1 is the header row, column -1 the row headers.
    int ChildIndex(int row, int column) const;
    // The cell interface (registered with the accessibility cache); null outside the table.
    QAccessibleInterface* Cell(int row, int column) const;

private:
    bool HasColumnHeaders() const;
    bool HasRowHeaders() const;
    void ClearCells();

    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

// The current cell or the selection of a grid changed: a screen reader is told
// (the focus moves to the current cell when the grid has the focus).
void NotifyGridSelection(TStringGrid* grid);
