#include "controls/grid/AlignedGrid.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

// ---- Private parts -----------------------------------------------------------------

class TAlignedStringGrid::Model : public QAbstractTableModel {
public:
    explicit Model(TAlignedStringGrid* grid)
        : QAbstractTableModel(grid)
        , grid_(grid)
    {
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : grid_->rowCount_ - grid_->HeaderRows();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : grid_->colCount_ - grid_->HeaderCols();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return grid_->GetCells(index.column() + grid_->HeaderCols(), index.row() + grid_->HeaderRows());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void CellChanged(int col, int row)
    {
        const int r = row - grid_->HeaderRows();
        const int c = col - grid_->HeaderCols();
        if (r >= 0 && c >= 0)
            emit dataChanged(index(r, c), index(r, c));
        else if (r < 0 && c >= 0)
            emit headerDataChanged(Qt::Horizontal, c, c);
        else if (c < 0 && r >= 0)
            emit headerDataChanged(Qt::Vertical, r, r);
    }

private:
    TAlignedStringGrid* grid_;
};

// The first fixed row (horizontal) or column (vertical), painted as grid cells.
class TAlignedStringGrid::Header : public QHeaderView {
public:
    Header(Qt::Orientation orientation, TAlignedStringGrid* grid)
        : QHeaderView(orientation, grid)
        , grid_(grid)
    {
        setMinimumSectionSize(1);
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override
    {
        if (orientation() == Qt::Horizontal)
            grid_->PaintCell(*p, rect, logicalIndex + grid_->HeaderCols(), 0);
        else
            grid_->PaintCell(*p, rect, 0, logicalIndex + grid_->HeaderRows());
    }

private:
    TAlignedStringGrid* grid_;
};

class TAlignedStringGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TAlignedStringGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        grid_->PaintCell(
            *p, option.rect, index.column() + grid_->HeaderCols(), index.row() + grid_->HeaderRows());
    }

private:
    TAlignedStringGrid* grid_;
};

// ---- Construction and structure ---------------------------------------------------

TAlignedStringGrid::TAlignedStringGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new Model(this))
    , hHeader_(new Header(Qt::Horizontal, this))
    , vHeader_(new Header(Qt::Vertical, this))
{
    fixedFont_.Font = QFont();
    fixedFont_.Color = clWindowText;
    setHorizontalHeader(hHeader_);
    setVerticalHeader(vHeader_);
    setModel(model_);
    setItemDelegate(new Delegate(this));
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    cells_.assign(colCount_, std::vector<QString>(rowCount_));
    colWidths_.assign(colCount_, defaultColWidth_);
    rowHeights_.assign(rowCount_, defaultRowHeight_);
    Restructure();
}

TAlignedStringGrid::~TAlignedStringGrid() = default;

void TAlignedStringGrid::Restructure()
{
    const int col = currentCol_, row = currentRow_;
    model_->Reset();
    hHeader_->setVisible(fixedRows_ > 0);
    vHeader_->setVisible(fixedCols_ > 0);
    ApplySizes();
    SetCurrentQuietly(std::clamp(col, fixedCols_, std::max(fixedCols_, colCount_ - 1)),
        std::clamp(row, fixedRows_, std::max(fixedRows_, rowCount_ - 1)));
    viewport()->update();
}

void TAlignedStringGrid::ApplySizes()
{
    // A line belongs to the cell on its left and above it.
    const int hc = HeaderCols(), hr = HeaderRows();
    for (int c = hc; c < colCount_; ++c)
        setColumnWidth(c - hc, colWidths_[c] + gridLineWidth_);
    for (int r = hr; r < rowCount_; ++r)
        setRowHeight(r - hr, rowHeights_[r] + gridLineWidth_);
    if (hr)
        hHeader_->setFixedHeight(rowHeights_[0] + gridLineWidth_);
    if (hc)
        vHeader_->setFixedWidth(colWidths_[0] + gridLineWidth_);
}

void TAlignedStringGrid::SetColCount(int value)
{
    value = std::max(1, value);
    if (value == colCount_)
        return;
    colCount_ = value;
    cells_.resize(value, std::vector<QString>(rowCount_));
    colWidths_.resize(value, defaultColWidth_);
    if (fixedCols_ >= value)
        fixedCols_ = value - 1;
    Restructure();
}

void TAlignedStringGrid::SetRowCount(int value)
{
    value = std::max(1, value);
    if (value == rowCount_)
        return;
    rowCount_ = value;
    for (auto& column : cells_)
        column.resize(value);
    rowHeights_.resize(value, defaultRowHeight_);
    if (fixedRows_ >= value)
        fixedRows_ = value - 1;
    Restructure();
}

void TAlignedStringGrid::SetFixedCols(int value)
{
    if (value < 0 || value >= colCount_)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    fixedCols_ = value;
    Restructure();
}

void TAlignedStringGrid::SetFixedRows(int value)
{
    if (value < 0 || value >= rowCount_)
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    fixedRows_ = value;
    Restructure();
}

QString TAlignedStringGrid::GetCells(int col, int row) const
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return QString();
    return cells_[col][row];
}

void TAlignedStringGrid::SetCells(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    cells_[col][row] = text;
    model_->CellChanged(col, row);
}

void TAlignedStringGrid::SetDefaultColWidth(int value)
{
    defaultColWidth_ = value;
    std::fill(colWidths_.begin(), colWidths_.end(), value);
    ApplySizes();
}

void TAlignedStringGrid::SetDefaultRowHeight(int value)
{
    defaultRowHeight_ = value;
    std::fill(rowHeights_.begin(), rowHeights_.end(), value);
    ApplySizes();
}

int TAlignedStringGrid::GetColWidths(int col) const
{
    return col >= 0 && col < colCount_ ? colWidths_[col] : defaultColWidth_;
}

void TAlignedStringGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= colCount_)
        throw EInvalidGridOperation("Grid index out of range");
    colWidths_[col] = width;
    ApplySizes();
}

int TAlignedStringGrid::GetRowHeights(int row) const
{
    return row >= 0 && row < rowCount_ ? rowHeights_[row] : defaultRowHeight_;
}

void TAlignedStringGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    rowHeights_[row] = height;
    ApplySizes();
}

void TAlignedStringGrid::SetGridLineWidth(int value)
{
    gridLineWidth_ = std::max(0, value);
    ApplySizes();
    viewport()->update();
}

void TAlignedStringGrid::SetOptions(TGridOptions value)
{
    options_ = value;
    // Tab moves between cells only with goTabs; otherwise to the next control.
    setTabKeyNavigation(value.Contains(TGridOption::goTabs));
    hHeader_->setSectionResizeMode(
        value.Contains(TGridOption::goColSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
    viewport()->update();
}

#define VC_GRID_SETTER(Name, field)                                                                          \
    void TAlignedStringGrid::Set##Name(decltype(field) value)                                                \
    {                                                                                                        \
        field = value;                                                                                       \
        RecordChanged();                                                                                     \
    }

VC_GRID_SETTER(FixedColor, fixedColor_)
VC_GRID_SETTER(SelectedCellColor, selectedCellColor_)
VC_GRID_SETTER(SelectedFontColor, selectedFontColor_)
VC_GRID_SETTER(DrawSelection, drawSelection_)
VC_GRID_SETTER(Alignment, alignment_)
VC_GRID_SETTER(Wordwrap, wordwrap_)
#undef VC_GRID_SETTER

void TAlignedStringGrid::SetColor(TColor value)
{
    color_ = value;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColorToQColor(value));
    setPalette(pal);
    RecordChanged();
}

void TAlignedStringGrid::SetFixedFont(const TMyFont& value)
{
    fixedFont_ = value;
    RecordChanged();
}

void TAlignedStringGrid::RecordChanged()
{
    viewport()->update();
    hHeader_->viewport()->update();
    vHeader_->viewport()->update();
}

// ---- Current cell and selection -----------------------------------------------------

QModelIndex TAlignedStringGrid::IndexOf(int col, int row) const
{
    return model_->index(row - HeaderRows(), col - HeaderCols());
}

int TAlignedStringGrid::GetRow() const
{
    return currentRow_;
}
int TAlignedStringGrid::GetCol() const
{
    return currentCol_;
}

void TAlignedStringGrid::SetCurrentQuietly(int col, int row)
{
    currentCol_ = col;
    currentRow_ = row;
    const QModelIndex index = IndexOf(col, row);
    quiet_ = true;
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    quiet_ = false;
    RecordChanged();
}

bool TAlignedStringGrid::SelectCell(int col, int row)
{
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, col, row, canSelect);
    return canSelect;
}

bool TAlignedStringGrid::MoveCurrent(int col, int row)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    if (IsFixedCell(col, row))
        return false;
    if (!SelectCell(col, row))
        return false;
    SetCurrentQuietly(col, row);
    const QModelIndex index = IndexOf(col, row);
    if (index.isValid())
        scrollTo(index);
    return true;
}

void TAlignedStringGrid::SetRow(int value)
{
    MoveCurrent(currentCol_, value);
}

void TAlignedStringGrid::SetCol(int value)
{
    MoveCurrent(value, currentRow_);
}

int TAlignedStringGrid::GetTopRow() const
{
    return rowAt(0) + HeaderRows();
}

bool TAlignedStringGrid::IsCellSelected(int col, int row) const
{
    if (IsFixedCell(col, row))
        return false;
    if (options_.Contains(TGridOption::goRowSelect))
        return row == currentRow_;
    return col == currentCol_ && row == currentRow_;
}

QModelIndex TAlignedStringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex target = QTableView::moveCursor(cursorAction, modifiers);
    if (options_.Contains(TGridOption::goRowSelect)
        && (cursorAction == MoveLeft || cursorAction == MoveRight)) {
        // With row selection the arrows across scroll instead of moving the cell.
        horizontalScrollBar()->triggerAction(cursorAction == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                                      : QAbstractSlider::SliderSingleStepAdd);
        return currentIndex();
    }
    if (!target.isValid())
        return currentIndex();
    const int col = target.column() + HeaderCols();
    const int row = target.row() + HeaderRows();
    if ((col != currentCol_ || row != currentRow_) && (IsFixedCell(col, row) || !SelectCell(col, row)))
        return currentIndex();
    return target;
}

void TAlignedStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!quiet_ && current.isValid()) {
        currentCol_ = current.column() + HeaderCols();
        currentRow_ = current.row() + HeaderRows();
    }
    RecordChanged();
}

void TAlignedStringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    if (MoveCurrent(index.column() + HeaderCols(), index.row() + HeaderRows()) && OnClick)
        OnClick(this);
}

void TAlignedStringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        QTableView::mouseReleaseEvent(event);
}

void TAlignedStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        QTableView::mouseMoveEvent(event);
}

void TAlignedStringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The second press of a double click selects as the first one does.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        MoveCurrent(index.column() + HeaderCols(), index.row() + HeaderRows());
    if (OnDblClick)
        OnDblClick(this);
}

void TAlignedStringGrid::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), ColorToQColor(color_));
    }
    QTableView::paintEvent(event);
}

QRect TAlignedStringGrid::CellRect(int col, int row) const
{
    const QModelIndex index = IndexOf(col, row);
    if (!index.isValid())
        return QRect();
    return visualRect(index).translated(viewport()->pos());
}

// ---- Records ------------------------------------------------------------------------

const TCellProperties* TAlignedStringGrid::Record(const std::map<int, TCellProperties>& list, int index) const
{
    const auto it = list.find(index);
    return it == list.end() ? nullptr : &it->second;
}

const TCellProperties* TAlignedStringGrid::CellRecord(int col, int row) const
{
    const auto it = propCell_.find({ col, row });
    return it == propCell_.end() ? nullptr : &it->second;
}

// Visits the records of a cell in the order that decides: the cell's, the
// column's (fixed list for fixed cells), the row's; stops when f returns true.
template<class F> void TAlignedStringGrid::Chain(int col, int row, F&& f) const
{
    const bool fixed = IsFixedCell(col, row);
    for (const TCellProperties* r : { CellRecord(col, row), Record(fixed ? propFixedCol_ : propCol_, col),
             Record(fixed ? propFixedRow_ : propRow_, row) })
        if (r && f(*r))
            return;
}

TMyAlign TAlignedStringGrid::CellAlignment(int col, int row) const
{
    TMyAlign result = alignment_ == TMyAlign::alDefault ? TMyAlign::alLeft : alignment_;
    Chain(col, row, [&](const TCellProperties& r) {
        if (r.Alignment == TMyAlign::alDefault)
            return false;
        result = r.Alignment;
        return true;
    });
    return result;
}

T_Wordwrap TAlignedStringGrid::CellWordwrap(int col, int row) const
{
    T_Wordwrap result = wordwrap_ == T_Wordwrap::ww_default ? T_Wordwrap::ww_none : wordwrap_;
    Chain(col, row, [&](const TCellProperties& r) {
        if (r.Wordwrap == T_Wordwrap::ww_default)
            return false;
        result = r.Wordwrap;
        return true;
    });
    return result;
}

bool TAlignedStringGrid::CellEditable(int col, int row) const
{
    bool result = editable_;
    Chain(col, row, [&](const TCellProperties& r) {
        if (r.Editable == 0)
            return false;
        result = r.Editable == 2;
        return true;
    });
    return result;
}

TMyFont TAlignedStringGrid::CellFont(int col, int row) const
{
    std::optional<TMyFont> result;
    Chain(col, row, [&](const TCellProperties& r) {
        if (!r.Font)
            return false;
        result = r.Font;
        return true;
    });
    if (result)
        return *result;
    if (IsFixedCell(col, row))
        return fixedFont_;
    return TMyFont { font(), GetFontColor(*this) };
}

TMyBrush TAlignedStringGrid::CellBrush(int col, int row) const
{
    std::optional<TMyBrush> result;
    Chain(col, row, [&](const TCellProperties& r) {
        if (!r.Brush)
            return false;
        result = r.Brush;
        return true;
    });
    if (result)
        return *result;
    return TMyBrush { IsFixedCell(col, row) ? fixedColor_ : color_, Qt::SolidPattern };
}

TColor TAlignedStringGrid::CellSelectedColor(int col, int row) const
{
    for (const TCellProperties* r : { CellRecord(col, row), Record(propCol_, col), Record(propRow_, row) })
        if (r && r->SelectedBrush)
            return r->SelectedBrush->Color;
    return selectedCellColor_;
}

TColor TAlignedStringGrid::CellSelectedFontColor(int col, int row) const
{
    for (const TCellProperties* r : { CellRecord(col, row), Record(propCol_, col), Record(propRow_, row) })
        if (r && r->SelectedFont)
            return r->SelectedFont->Color;
    return selectedFontColor_;
}

#define VC_GRID_ALIGN(Name, list)                                                                            \
    TMyAlign TAlignedStringGrid::Get##Name(int index) const                                                  \
    {                                                                                                        \
        const TCellProperties* r = Record(list, index);                                                      \
        return r ? r->Alignment : TMyAlign::alDefault;                                                       \
    }                                                                                                        \
    void TAlignedStringGrid::Set##Name(int index, TMyAlign value)                                            \
    {                                                                                                        \
        list[index].Alignment = value;                                                                       \
        RecordChanged();                                                                                     \
    }

VC_GRID_ALIGN(AlignCol, propCol_)
VC_GRID_ALIGN(FixedAlignCol, propFixedCol_)
VC_GRID_ALIGN(AlignRow, propRow_)
VC_GRID_ALIGN(FixedAlignRow, propFixedRow_)
#undef VC_GRID_ALIGN

TMyAlign TAlignedStringGrid::GetAlignCell(int col, int row) const
{
    const TCellProperties* r = CellRecord(col, row);
    return r ? r->Alignment : TMyAlign::alDefault;
}

void TAlignedStringGrid::SetAlignCell(int col, int row, TMyAlign value)
{
    propCell_[{ col, row }].Alignment = value;
    RecordChanged();
}

bool TAlignedStringGrid::GetEditCell(int col, int row) const
{
    const TCellProperties* r = CellRecord(col, row);
    return r && r->Editable == 2;
}

void TAlignedStringGrid::SetEditCell(int col, int row, bool value)
{
    propCell_[{ col, row }].Editable = value ? 2 : 1;
}

bool TAlignedStringGrid::GetEditCol(int col) const
{
    const TCellProperties* r = Record(propCol_, col);
    return r && r->Editable == 2;
}

void TAlignedStringGrid::SetEditCol(int col, bool value)
{
    propCol_[col].Editable = value ? 2 : 1;
}

bool TAlignedStringGrid::GetEditRow(int row) const
{
    const TCellProperties* r = Record(propRow_, row);
    return r && r->Editable == 2;
}

void TAlignedStringGrid::SetEditRow(int row, bool value)
{
    propRow_[row].Editable = value ? 2 : 1;
}

#define VC_GRID_FONT(Name, list)                                                                             \
    TMyFont TAlignedStringGrid::Get##Name(int index) const                                                   \
    {                                                                                                        \
        const TCellProperties* r = Record(list, index);                                                      \
        return r && r->Font ? *r->Font : TMyFont { font(), GetFontColor(*this) };                            \
    }                                                                                                        \
    void TAlignedStringGrid::Set##Name(int index, const TMyFont& value)                                      \
    {                                                                                                        \
        list[index].Font = value;                                                                            \
        RecordChanged();                                                                                     \
    }

VC_GRID_FONT(FontCol, propCol_)
VC_GRID_FONT(FontFixedCol, propFixedCol_)
VC_GRID_FONT(FontRow, propRow_)
VC_GRID_FONT(FontFixedRow, propFixedRow_)
#undef VC_GRID_FONT

TMyFont TAlignedStringGrid::GetFontCell(int col, int row) const
{
    const TCellProperties* r = CellRecord(col, row);
    return r && r->Font ? *r->Font : TMyFont { font(), GetFontColor(*this) };
}

void TAlignedStringGrid::SetFontCell(int col, int row, const TMyFont& value)
{
    propCell_[{ col, row }].Font = value;
    RecordChanged();
}

#define VC_GRID_COLOR(Name, list)                                                                            \
    TColor TAlignedStringGrid::Get##Name(int index) const                                                    \
    {                                                                                                        \
        const TCellProperties* r = Record(list, index);                                                      \
        return r && r->Brush ? r->Brush->Color : color_;                                                     \
    }                                                                                                        \
    void TAlignedStringGrid::Set##Name(int index, TColor value)                                              \
    {                                                                                                        \
        auto& record = list[index];                                                                          \
        if (!record.Brush)                                                                                   \
            record.Brush = TMyBrush { color_, Qt::SolidPattern };                                            \
        record.Brush->Color = value;                                                                         \
        RecordChanged();                                                                                     \
    }

VC_GRID_COLOR(ColorCol, propCol_)
VC_GRID_COLOR(ColorFixedCol, propFixedCol_)
VC_GRID_COLOR(ColorRow, propRow_)
VC_GRID_COLOR(ColorFixedRow, propFixedRow_)
#undef VC_GRID_COLOR

TColor TAlignedStringGrid::GetColorCell(int col, int row) const
{
    const TCellProperties* r = CellRecord(col, row);
    return r && r->Brush ? r->Brush->Color : color_;
}

void TAlignedStringGrid::SetColorCell(int col, int row, TColor value)
{
    auto& record = propCell_[{ col, row }];
    record.Brush = TMyBrush { value, Qt::SolidPattern };
    RecordChanged();
}

void TAlignedStringGrid::SetSelectedColorCell(int col, int row, TColor value)
{
    propCell_[{ col, row }].SelectedBrush = TMyBrush { value, Qt::SolidPattern };
    RecordChanged();
}

void TAlignedStringGrid::SetSelectedColorCol(int col, TColor value)
{
    propCol_[col].SelectedBrush = TMyBrush { value, Qt::SolidPattern };
    RecordChanged();
}

void TAlignedStringGrid::SetSelectedColorRow(int row, TColor value)
{
    propRow_[row].SelectedBrush = TMyBrush { value, Qt::SolidPattern };
    RecordChanged();
}

// ---- Painting -----------------------------------------------------------------------

void TAlignedStringGrid::PaintCell(QPainter& p, const QRect& rect, int col, int row) const
{
    const bool fixed = IsFixedCell(col, row);
    TMyFont f = CellFont(col, row);
    TColor brush = CellBrush(col, row).Color;
    TColor text = f.Color;
    const bool focusedCell = col == currentCol_ && row == currentRow_;
    if (drawSelection_ && IsCellSelected(col, row)
        && !(focusedCell && !options_.Contains(TGridOption::goDrawFocusSelected)
            && !options_.Contains(TGridOption::goRowSelect))) {
        brush = CellSelectedColor(col, row);
        text = CellSelectedFontColor(col, row);
    }
    const bool vertLine = options_.Contains(fixed ? TGridOption::goFixedVertLine : TGridOption::goVertLine);
    const bool horzLine = options_.Contains(fixed ? TGridOption::goFixedHorzLine : TGridOption::goHorzLine);
    const int lw = gridLineWidth_;
    // The cell proper; without a line its place is painted as cell.
    QRect cell(
        rect.left(), rect.top(), rect.width() - (vertLine ? lw : 0), rect.height() - (horzLine ? lw : 0));
    p.save();
    p.fillRect(rect, ColorToQColor(color_));
    p.fillRect(cell, ColorToQColor(brush));
    const QColor lineColor = ColorToQColor(fixed ? clBlack : clSilver);
    if (vertLine && lw > 0)
        p.fillRect(rect.left() + rect.width() - lw, rect.top(), lw, rect.height(), lineColor);
    if (horzLine && lw > 0)
        p.fillRect(rect.left(), rect.top() + rect.height() - lw, rect.width(), lw, lineColor);
    if (fixed) {
        // The raised edge of fixed cells.
        p.fillRect(cell.left(), cell.top(), cell.width(), 1, ColorToQColor(clBtnHighlight));
        p.fillRect(cell.left(), cell.top(), 1, cell.height(), ColorToQColor(clBtnHighlight));
    }
    const QRect textRect = cell.adjusted(2, 2, -2, -2);
    int flags = Qt::AlignTop;
    switch (CellAlignment(col, row)) {
    case TMyAlign::alRight:
        flags |= Qt::AlignRight;
        break;
    case TMyAlign::alCenter:
        flags |= Qt::AlignHCenter;
        break;
    default:
        flags |= Qt::AlignLeft;
        break;
    }
    QString caption = GetCells(col, row);
    const T_Wordwrap wrap = CellWordwrap(col, row);
    p.setFont(f.Font);
    if (wrap == T_Wordwrap::ww_wordwrap)
        flags |= Qt::TextWordWrap;
    else if (wrap == T_Wordwrap::ww_ellipsis)
        caption = p.fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width());
    p.setClipRect(cell);
    p.setPen(ColorToQColor(text));
    p.drawText(textRect, flags, caption);
    p.setClipping(false);
    if (focusedCell && hasFocus() && !fixed && !options_.Contains(TGridOption::goRowSelect))
        DrawFocusBorder(p, cell);
    p.restore();
}
