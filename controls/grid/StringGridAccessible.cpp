/*
 * Shows the grid to screen readers as a table numbered from the first data cell, with all fixed
 * rows folded into row -1 and all fixed columns into column -1. The table object makes a cell
 * object when one is first asked for, registers it with QAccessible and keeps its id by row and
 * column. Cell objects store only their place and read the grid afresh on each call. Selection
 * news travels as a child index, so the numbering used for sending and the one used for looking up
 * a child must stay exact inverses.
 */
#include "controls/grid/StringGridAccessible.h"

#include "controls/drawing/VcAccessibility.h"
#include "controls/grid/StringGrid.h"

#include <QAccessible>
#include <QPointer>

namespace {

// A cell of the table; row -1 is a column header, column -1 a row header.
class TGridCellAccessible : public TVcAccessibleElement,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
public:
    TGridCellAccessible(TStringGrid* grid, int row, int column)
        : TVcAccessibleElement(grid)
        , grid_(grid)
        , row_(row)
        , column_(column)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast picks the right base part of the object; with several bases, a plain this as
        // void* would point to the wrong one.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface && IsData())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // A cell object can outlive its place when the grid shrinks, so the place is checked against
    // the present counts. With 5 rows and 1 fixed, rows is 4 and row_ 3 is the last valid one.
    bool isValid() const override
    {
        if (!grid_)
            return false;
        const int rows = grid_->GetRowCount() - grid_->GetFixedRows();
        const int cols = grid_->GetColCount() - grid_->GetFixedCols();
        if (row_ >= rows || column_ >= cols)
            return false;
        if (row_ < 0 && !grid_->HasColumnHeaders())
            return false;
        return column_ >= 0 || grid_->GetFixedCols() > 0;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        // The corner where both kinds of header meet has a place in the table but no text.
        if (row_ < 0 && column_ < 0)
            return QString();
        if (row_ < 0)
            return grid_->ColumnHeader(GridCol());
        if (column_ < 0)
            return grid_->RowHeader(GridRow());
        return grid_->GetCells(GridCol(), GridRow());
    }
    // A screen reader edits a cell that the user may edit.
    void setText(QAccessible::Text t, const QString& text) override
    {
        // EditCellText may refuse the text; its result is dropped because this interface has no
        // way to return it.
        if ((t == QAccessible::Name || t == QAccessible::Value) && isValid() && IsData())
            grid_->EditCellText(GridCol(), GridRow(), text);
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        QRect r;
        // Fixed cells do not scroll, so joining the first and last fixed cell covers those
        // between. With 2 fixed rows and 1 fixed column, the header of column 0 joins the grid
        // cells (1, 0) and (1, 1).
        if (row_ < 0 || column_ < 0) {
            // Header rows or columns may span several fixed rows or columns.
            const QRect first = grid_->CellRect(column_ < 0 ? 0 : GridCol(), row_ < 0 ? 0 : GridRow());
            const QRect last = grid_->CellRect(column_ < 0 ? grid_->GetFixedCols() - 1 : GridCol(),
                row_ < 0 ? grid_->GetFixedRows() - 1 : GridRow());
            r = first.united(last);
            // Captions can give a column a header without any fixed row; such a header takes no
            // space in the grid and so has no rectangle.
            if (row_ < 0 && grid_->GetFixedRows() == 0)
                return QRect();
        } else {
            r = grid_->CellRect(GridCol(), GridRow());
        }
        return r.isEmpty() ? QRect() : ScreenRect(r);
    }

    QAccessible::Role role() const override
    {
        if (row_ < 0)
            return QAccessible::ColumnHeader;
        if (column_ < 0)
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // CellRect is empty for a cell scrolled out of view, which is how such a cell comes to be
        // reported as off screen.
        if (rect().isEmpty())
            s.invisible = s.offscreen = true;
        // Header cells stop here: they can be neither current nor selected, so they get none of
        // the states below.
        if (!IsData())
            return s;
        const int col = GridCol(), row = GridRow();
        s.selectable = true;
        s.focusable = true;
        s.selected = grid_->IsCellSelected(col, row);
        s.focused = grid_->hasFocus() && col == grid_->GetCol() && row == grid_->GetRow();
        s.readOnly = !grid_->CanEditCell(col, row);
        s.editable = !s.readOnly;
        return s;
    }

    // The cell's place.
    bool isSelected() const override { return IsData() && grid_->IsCellSelected(GridCol(), GridRow()); }
    // The header is the cell of row -1 in the same column, taken from the table so that both share
    // one object. The list stays empty for header cells and for grids without column headers.
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QList<QAccessibleInterface*> headers;
        if (IsData() && grid_->HasColumnHeaders() && Table())
            if (QAccessibleInterface* h = Table()->Cell(-1, column_))
                headers << h;
        return headers;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        QList<QAccessibleInterface*> headers;
        if (IsData() && grid_->GetFixedCols() > 0 && Table())
            if (QAccessibleInterface* h = Table()->Cell(row_, -1))
                headers << h;
        return headers;
    }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // indexOfChild compares this with the table itself, so the parent has to be the grid's own
    // interface.
    QAccessibleInterface* table() const override { return parent(); }

    // A screen reader makes a cell the current one.
    QStringList actionNames() const override { return { setFocusAction() }; }
    // MoveCurrent throws outside the grid, hence the validity test first. SelectCell may still
    // refuse the move, and then nothing changes.
    void doAction(const QString& name) override
    {
        if (name == setFocusAction() && isValid() && IsData())
            grid_->MoveCurrent(GridCol(), GridRow());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Tests grid_ before anything else, so callers check this before using GridCol or GridRow,
    // which do not test the pointer. For a header, those two would give the last fixed column or
    // row.
    bool IsData() const { return grid_ && row_ >= 0 && column_ >= 0; }
    int GridCol() const { return grid_->GetFixedCols() + column_; }
    int GridRow() const { return grid_->GetFixedRows() + row_; }
    TStringGridAccessible* Table() const
    {
        return dynamic_cast<TStringGridAccessible*>(QAccessible::queryAccessibleInterface(grid_));
    }

    // Becomes null when the grid is destroyed, which isValid and IsData rely on.
    QPointer<TStringGrid> grid_;
    int row_;
    int column_;
};

} // namespace

TStringGridAccessible::TStringGridAccessible(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Table)
{
}

TStringGridAccessible::~TStringGridAccessible()
{
    // QAccessible holds the registered cells, and forgetting their ids would leave them there for
    // good.
    ClearCells();
}

// Pointers that Cell gave out earlier are dead after this. The map is emptied too, or Cell would
// look up ids that no longer exist.
void TStringGridAccessible::ClearCells()
{
    for (const auto& [place, id] : cells_)
        QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
}

// The cast is unchecked: this object may be created only for a TStringGrid.
TStringGrid* TStringGridAccessible::Grid() const
{
    return static_cast<TStringGrid*>(widget());
}

void* TStringGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

bool TStringGridAccessible::HasColumnHeaders() const
{
    return Grid()->HasColumnHeaders();
}

bool TStringGridAccessible::HasRowHeaders() const
{
    return Grid()->GetFixedCols() > 0;
}

int TStringGridAccessible::columnCount() const
{
    return Grid()->GetColCount() - Grid()->GetFixedCols();
}

int TStringGridAccessible::rowCount() const
{
    return Grid()->GetRowCount() - Grid()->GetFixedRows();
}

// Headers add one row and one column however many fixed ones there are. A 5 by 5 grid with 1 fixed
// row and column has (4 + 1) * (4 + 1) = 25 children, the corner included.
int TStringGridAccessible::childCount() const
{
    return (rowCount() + (HasColumnHeaders() ? 1 : 0)) * (columnCount() + (HasRowHeaders() ? 1 : 0));
}

// Counts row by row, headers first. In that 5 by 5 grid width is 5, the corner is 0 and data cell
// (0, 0) is 1 * 5 + 0 + 1 = 6.
int TStringGridAccessible::ChildIndex(int row, int column) const
{
    const int width = columnCount() + (HasRowHeaders() ? 1 : 0);
    return (row + (HasColumnHeaders() ? 1 : 0)) * width + column + (HasRowHeaders() ? 1 : 0);
}

// Takes -1 for a header, but only where that kind of header exists; other places outside the table
// give null.
QAccessibleInterface* TStringGridAccessible::Cell(int row, int column) const
{
    if (row >= rowCount() || column >= columnCount() || row < -1 || column < -1)
        return nullptr;
    if ((row < 0 && !HasColumnHeaders()) || (column < 0 && !HasRowHeaders()))
        return nullptr;
    const auto key = std::make_pair(row, column);
    // A place already asked for gives the same object again until ClearCells runs.
    if (const auto it = cells_.find(key); it != cells_.end())
        return QAccessible::accessibleInterface(it->second);
    auto* cell = new TGridCellAccessible(Grid(), row, column);
    cells_[key] = QAccessible::registerAccessibleInterface(cell);
    return cell;
}

// Undoes ChildIndex: with width 5, index 6 gives row 6 / 5 - 1 = 0 and column 6 % 5 - 1 = 0. The
// range test comes before the division, so width is above zero there.
QAccessibleInterface* TStringGridAccessible::child(int index) const
{
    const int width = columnCount() + (HasRowHeaders() ? 1 : 0);
    if (index < 0 || width <= 0 || index >= childCount())
        return nullptr;
    return Cell(index / width - (HasColumnHeaders() ? 1 : 0), index % width - (HasRowHeaders() ? 1 : 0));
}

int TStringGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // An interface that is no table cell, or belongs to another table, falls through to -1.
    if (const QAccessibleTableCellInterface* cell
        = const_cast<QAccessibleInterface*>(child)->tableCellInterface())
        if (cell->table() == this)
            return ChildIndex(cell->rowIndex(), cell->columnIndex());
    return -1;
}

QAccessibleInterface* TStringGridAccessible::childAt(int x, int y) const
{
    const TGridCoord cell = Grid()->MouseCoord(Grid()->mapFromGlobal(QPoint(x, y)));
    // A miss sets both coordinates to -1, so testing one is enough.
    if (cell.X < 0)
        return nullptr;
    // Every fixed row leads to the one header row: with 2 fixed rows, Y 0 and 1 give -1 and Y 2
    // gives 0.
    const int row = cell.Y < Grid()->GetFixedRows() ? -1 : cell.Y - Grid()->GetFixedRows();
    const int column = cell.X < Grid()->GetFixedCols() ? -1 : cell.X - Grid()->GetFixedCols();
    return Cell(row, column);
}

QAccessibleInterface* TStringGridAccessible::focusChild() const
{
    if (!Grid()->hasFocus())
        return nullptr;
    return Cell(Grid()->GetRow() - Grid()->GetFixedRows(), Grid()->GetCol() - Grid()->GetFixedCols());
}

QAccessibleInterface* TStringGridAccessible::cellAt(int row, int column) const
{
    // Cell would accept -1, but the table interface addresses data cells only.
    if (row < 0 || column < 0)
        return nullptr;
    return Cell(row, column);
}

QList<QAccessibleInterface*> TStringGridAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    const TGridRect s = Grid()->GetSelection();
    const int fr = Grid()->GetFixedRows(), fc = Grid()->GetFixedCols();
    // Starting at the fixed counts keeps header places out of the result. Each selected cell gets
    // an object here, so a large range creates many.
    for (int r = std::max(s.Top, fr); r <= s.Bottom; ++r)
        for (int c = std::max(s.Left, fc); c <= s.Right; ++c)
            if (QAccessibleInterface* cell = Cell(r - fr, c - fc))
                cells << cell;
    return cells;
}

// Works from the edges without creating cells: rows 2 to 4 with 1 fixed row give 4 - 2 + 1 = 3.
int TStringGridAccessible::selectedCellCount() const
{
    const TGridRect s = Grid()->GetSelection();
    const int rows = s.Bottom - std::max(s.Top, Grid()->GetFixedRows()) + 1;
    const int cols = s.Right - std::max(s.Left, Grid()->GetFixedCols()) + 1;
    // Each factor is cut at zero separately, since two negative ones would multiply to a positive
    // count.
    return std::max(0, rows) * std::max(0, cols);
}

QString TStringGridAccessible::columnDescription(int column) const
{
    return Grid()->ColumnHeader(Grid()->GetFixedCols() + column);
}

QString TStringGridAccessible::rowDescription(int row) const
{
    return Grid()->RowHeader(Grid()->GetFixedRows() + row);
}

// The range must reach from the first data column to the last: with 5 columns and 1 fixed, Left at
// most 1 and Right at least 4.
bool TStringGridAccessible::isRowSelected(int row) const
{
    const TGridRect s = Grid()->GetSelection();
    const int r = Grid()->GetFixedRows() + row;
    return r >= s.Top && r <= s.Bottom && s.Left <= Grid()->GetFixedCols()
        && s.Right >= Grid()->GetColCount() - 1;
}

bool TStringGridAccessible::isColumnSelected(int column) const
{
    const TGridRect s = Grid()->GetSelection();
    const int c = Grid()->GetFixedCols() + column;
    return c >= s.Left && c <= s.Right && s.Top <= Grid()->GetFixedRows()
        && s.Bottom >= Grid()->GetRowCount() - 1;
}

// A range that misses even one data column gives an empty list.
QList<int> TStringGridAccessible::selectedRows() const
{
    QList<int> rows;
    for (int r = 0; r < rowCount(); ++r)
        if (isRowSelected(r))
            rows << r;
    return rows;
}

QList<int> TStringGridAccessible::selectedColumns() const
{
    QList<int> columns;
    for (int c = 0; c < columnCount(); ++c)
        if (isColumnSelected(c))
            columns << c;
    return columns;
}

int TStringGridAccessible::selectedRowCount() const
{
    return static_cast<int>(selectedRows().size());
}

int TStringGridAccessible::selectedColumnCount() const
{
    return static_cast<int>(selectedColumns().size());
}

bool TStringGridAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // Keeps the current column and moves the current cell to the row; false when SelectCell
    // refuses.
    return Grid()->MoveCurrent(Grid()->GetCol(), Grid()->GetFixedRows() + row);
}

bool TStringGridAccessible::selectColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return false;
    return Grid()->MoveCurrent(Grid()->GetFixedCols() + column, Grid()->GetRow());
}

// Qt calls this for a table model change. Cells are keyed by place, so all are dropped instead of
// renumbered, and Cell makes them again on demand.
void TStringGridAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    ClearCells();
}

void NotifyGridSelection(TStringGrid* grid)
{
    auto* table = dynamic_cast<TStringGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
    if (!table)
        return;
    // With 1 fixed row and column in a 5 by 5 grid, current cell (1, 1) becomes data cell (0, 0)
    // and so child 6.
    const int child
        = table->ChildIndex(grid->GetRow() - grid->GetFixedRows(), grid->GetCol() - grid->GetFixedCols());
    QAccessibleEvent selection(grid, QAccessible::Selection);
    selection.setChild(child);
    QAccessible::updateAccessibility(&selection);
    // Focus is announced only while the grid has it, so a change made from code does not draw the
    // screen reader away from another control.
    if (grid->hasFocus()) {
        QAccessibleEvent focus(grid, QAccessible::Focus);
        focus.setChild(child);
        QAccessible::updateAccessibility(&focus);
    }
}
