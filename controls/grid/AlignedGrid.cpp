/*
 * Keeps sparse formatting records for the cells, columns and rows of a string grid and paints each
 * cell from them. Setters write records; the painter resolves each attribute through Chain, taking
 * the first record that sets it and otherwise a grid-wide default. Moving, inserting and
 * exchanging rows or columns re-keys the records and hints along with the texts, so that a format
 * follows its content, and insertingRowCol_ keeps an insertion from re-keying twice. The remaining
 * code stretches the last column, reports presses on fixed cells and shows a hint for each cell.
 */
#include "controls/grid/AlignedGrid.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

// ---- Construction ---------------------------------------------------------------------

TAlignedStringGrid::TAlignedStringGrid(QWidget* parent)
    : TStringGrid(parent)
{
    // Fixed cells start from the application's font, not the grid's own; CellFont and DrawCell
    // fall back on it where no record sets a font.
    fixedFont_ = TMyFont::FromQFont(QApplication::font(), clWindowText);
    fixedBrush_.Color = GetFixedColor();
    // Default comparers. Both end in CompareCells, whose last argument tells whether the first
    // index is a column, with two rows compared in it, or a row. Assigning another handler
    // replaces them.
    OnCompareCol
        = [this](QObject*, int col, int row1, int row2) { return CompareCells(col, row1, row2, true); };
    OnCompareRow
        = [this](QObject*, int row, int col1, int col2) { return CompareCells(row, col1, col2, false); };
}

TAlignedStringGrid::~TAlignedStringGrid() = default;

// The common last step of setters that alter the look. A column or row record can touch many
// cells, so the grid is invalidated as a whole.
void TAlignedStringGrid::RecordChanged()
{
    InvalidateGrid();
}

// alDefault may be set here too; CellAlignment then reads it as left.
void TAlignedStringGrid::SetAlignment(TMyAlign value)
{
    alignment_ = value;
    RecordChanged();
}

void TAlignedStringGrid::SetWordwrap(T_Wordwrap value)
{
    wordwrap_ = value;
    RecordChanged();
}

// fixedBrush_ must follow the base's colour, because CellBrush uses it, not GetFixedColor(), for
// fixed cells without a brush record.
void TAlignedStringGrid::SetFixedColor(TColor value)
{
    TStringGrid::SetFixedColor(value);
    fixedBrush_.Color = value;
    fixedBrush_.Changed = true;
}

void TAlignedStringGrid::SetSelectedCellColor(TColor value)
{
    selectedCellColor_ = value;
    RecordChanged();
}

void TAlignedStringGrid::SetSelectedFontColor(TColor value)
{
    selectedFontColor_ = value;
    RecordChanged();
}

void TAlignedStringGrid::SetDrawSelection(bool value)
{
    drawSelection_ = value;
    RecordChanged();
}

void TAlignedStringGrid::SetFixedFont(const TMyFont& value)
{
    fixedFont_ = value;
    fixedFont_.Changed = true;
    RecordChanged();
}

// ---- Records ---------------------------------------------------------------------------

const TCellProperties* TAlignedStringGrid::Record(const TPropList& list, int index) const
{
    // find leaves the list as it is, where operator[] would add an empty record for every index
    // asked about during painting. Null means no record; otherwise the pointer leads into the list
    // itself.
    const auto it = list.find(index);
    return it == list.end() ? nullptr : &it->second;
}

const TCellProperties* TAlignedStringGrid::CellRecord(int col, int row) const
{
    const auto it = propCell_.find({ col, row });
    return it == propCell_.end() ? nullptr : &it->second;
}

// A snapshot of the grid's present font and colour. A record that stores it does not follow later
// changes of the grid's font.
TMyFont TAlignedStringGrid::NewRecordFont() const
{
    return TMyFont::FromQFont(font(), GetFontColor(*this));
}

TMyBrush TAlignedStringGrid::NewRecordBrush() const
{
    return TMyBrush { GetColor(), TBrushStyle::bsSolid, false };
}

// Visits the records of a cell in the order that decides: the cell's, the
// column's (the fixed list for a fixed cell), the row's; stops when f returns true.
template<class F> void TAlignedStringGrid::Chain(int col, int row, F&& f) const
{
    // A fixed cell looks in the fixed lists for both its column and its row, so formatting an
    // ordinary column leaves its heading alone. Cell records are shared by both kinds.
    const bool fixed = IsFixedCell(col, row);
    for (const TCellProperties* r : { CellRecord(col, row), Record(fixed ? propFixedCol_ : propCol_, col),
             Record(fixed ? propFixedRow_ : propRow_, row) })
        if (r && f(*r))
            return;
}

// A record that holds alDefault has no say and the search goes on: with the cell at alDefault, its
// column at alRight and its row at alCenter, the result is alRight. The result itself is never
// alDefault.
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

// Resolved like the alignment, each attribute on its own: the wrapping may come from the row's
// record while the alignment comes from the cell's. ww_default never reaches the caller.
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

// Editable has three values: 0 is unset and passes the question on, 1 forbids and 2 allows. A cell
// at 1 therefore stays closed in a column at 2, and editable_ decides only when no record does.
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

// The grid option is the main switch; without goEditing no record can open a cell.
bool TAlignedStringGrid::CanEditCell(int col, int row) const
{
    return GetOptions().Contains(TGridOption::goEditing) && CellEditable(col, row);
}

TMyFont TAlignedStringGrid::CellFont(int col, int row) const
{
    // Points into the lists during the search, so only the font that wins is copied, on return.
    const TMyFont* result = nullptr;
    Chain(col, row, [&](const TCellProperties& r) {
        if (!r.Font)
            return false;
        result = &*r.Font;
        return true;
    });
    if (result)
        return *result;
    return IsFixedCell(col, row) ? fixedFont_ : NewRecordFont();
}

// A brush is taken whole from the first record that has one; colour and style are never mixed from
// two records.
TMyBrush TAlignedStringGrid::CellBrush(int col, int row) const
{
    const TMyBrush* result = nullptr;
    Chain(col, row, [&](const TCellProperties& r) {
        if (!r.Brush)
            return false;
        result = &*r.Brush;
        return true;
    });
    if (result)
        return *result;
    return IsFixedCell(col, row) ? fixedBrush_ : NewRecordBrush();
}

// Selection colours use the ordinary column and row lists even for a fixed cell, which is why
// Chain is not used here. The order is the same: cell, column, row.
TColor TAlignedStringGrid::CellSelectedColor(int col, int row) const
{
    for (const TCellProperties* r : { CellRecord(col, row), Record(propCol_, col), Record(propRow_, row) })
        if (r && r->SelectedBrush)
            return r->SelectedBrush->Color;
    return selectedCellColor_;
}

// Only the colour of a selected font counts; DrawCell keeps the cell's normal typeface.
TColor TAlignedStringGrid::CellSelectedFontColor(int col, int row) const
{
    for (const TCellProperties* r : { CellRecord(col, row), Record(propCol_, col), Record(propRow_, row) })
        if (r && r->SelectedFont)
            return r->SelectedFont->Color;
    return selectedFontColor_;
}

// The accessors of the four index lists and the cell list, generated alike.
#define VC_GRID_INDEX_ACCESSORS(Suffix, Infix, list)                                                         \
    TMyAlign TAlignedStringGrid::Get##Infix##Suffix(int index) const                                         \
    {                                                                                                        \
        const TCellProperties* r = Record(list, index);                                                      \
        return r ? r->Alignment : TMyAlign::alDefault;                                                       \
    }                                                                                                        \
    void TAlignedStringGrid::Set##Infix##Suffix(int index, TMyAlign value)                                   \
    {                                                                                                        \
        list[index].Alignment = value;                                                                       \
        RecordChanged();                                                                                     \
    }

// The getters fall back on the grid's own font and colour in all four lists, the fixed ones
// included, and add no record. The colour setter changes only the colour of an existing brush and
// keeps its style; where there is none it starts from a solid one.
#define VC_GRID_STYLE_ACCESSORS(Name, list)                                                                  \
    TMyFont TAlignedStringGrid::GetFont##Name(int index) const                                               \
    {                                                                                                        \
        const TCellProperties* r = Record(list, index);                                                      \
        return r && r->Font ? *r->Font : NewRecordFont();                                                    \
    }                                                                                                        \
    void TAlignedStringGrid::SetFont##Name(int index, const TMyFont& value)                                  \
    {                                                                                                        \
        list[index].Font = value;                                                                            \
        RecordChanged();                                                                                     \
    }                                                                                                        \
    TMyBrush TAlignedStringGrid::GetBrush##Name(int index) const                                             \
    {                                                                                                        \
        const TCellProperties* r = Record(list, index);                                                      \
        return r && r->Brush ? *r->Brush : NewRecordBrush();                                                 \
    }                                                                                                        \
    void TAlignedStringGrid::SetBrush##Name(int index, const TMyBrush& value)                                \
    {                                                                                                        \
        list[index].Brush = value;                                                                           \
        RecordChanged();                                                                                     \
    }                                                                                                        \
    TColor TAlignedStringGrid::GetColor##Name(int index) const                                               \
    {                                                                                                        \
        return GetBrush##Name(index).Color;                                                                  \
    }                                                                                                        \
    void TAlignedStringGrid::SetColor##Name(int index, TColor value)                                         \
    {                                                                                                        \
        auto& brush = list[index].Brush;                                                                     \
        if (!brush)                                                                                          \
            brush = NewRecordBrush();                                                                        \
        brush->Color = value;                                                                                \
        brush->Changed = true;                                                                               \
        RecordChanged();                                                                                     \
    }

// The pieces join into names such as GetAlignCol and SetFixedAlignRow, or GetFontFixedCol from the
// style macro. A new list needs one line in each group and its declarations in the class.
VC_GRID_INDEX_ACCESSORS(Col, Align, propCol_)
VC_GRID_INDEX_ACCESSORS(Col, FixedAlign, propFixedCol_)
VC_GRID_INDEX_ACCESSORS(Row, Align, propRow_)
VC_GRID_INDEX_ACCESSORS(Row, FixedAlign, propFixedRow_)
VC_GRID_STYLE_ACCESSORS(Col, propCol_)
VC_GRID_STYLE_ACCESSORS(FixedCol, propFixedCol_)
VC_GRID_STYLE_ACCESSORS(Row, propRow_)
VC_GRID_STYLE_ACCESSORS(FixedRow, propFixedRow_)
#undef VC_GRID_INDEX_ACCESSORS
#undef VC_GRID_STYLE_ACCESSORS

TMyAlign TAlignedStringGrid::GetAlignCell(int col, int row) const
{
    // Reports the cell's own record only; CellAlignment gives the alignment that takes effect.
    const TCellProperties* r = CellRecord(col, row);
    return r ? r->Alignment : TMyAlign::alDefault;
}

void TAlignedStringGrid::SetAlignCell(int col, int row, TMyAlign value)
{
    // operator[] makes the record at the first write, with its other attributes as TCellProperties
    // initialises them. Setting alDefault later keeps the record but lets the column and row
    // decide again.
    propCell_[{ col, row }].Alignment = value;
    RecordChanged();
}

TMyFont TAlignedStringGrid::GetFontCell(int col, int row) const
{
    const TCellProperties* r = CellRecord(col, row);
    // Record and font are separate questions: a cell may have a record for its alignment and still
    // no font.
    return r && r->Font ? *r->Font : NewRecordFont();
}

void TAlignedStringGrid::SetFontCell(int col, int row, const TMyFont& value)
{
    propCell_[{ col, row }].Font = value;
    RecordChanged();
}

TMyBrush TAlignedStringGrid::GetBrushCell(int col, int row) const
{
    const TCellProperties* r = CellRecord(col, row);
    return r && r->Brush ? *r->Brush : NewRecordBrush();
}

void TAlignedStringGrid::SetBrushCell(int col, int row, const TMyBrush& value)
{
    propCell_[{ col, row }].Brush = value;
    RecordChanged();
}

TColor TAlignedStringGrid::GetColorCell(int col, int row) const
{
    return GetBrushCell(col, row).Color;
}

void TAlignedStringGrid::SetColorCell(int col, int row, TColor value)
{
    auto& brush = propCell_[{ col, row }].Brush;
    // An existing brush keeps its pattern and only changes colour. A new one starts from the
    // grid's colour, which the next line replaces.
    if (!brush)
        brush = NewRecordBrush();
    brush->Color = value;
    brush->Changed = true;
    RecordChanged();
}

// True only for an explicit permission on this cell. An unset cell reads false here even where
// CellEditable allows editing through its column, row or editable_.
bool TAlignedStringGrid::GetEditCell(int col, int row) const
{
    const TCellProperties* r = CellRecord(col, row);
    return r && r->Editable == 2;
}

// False is stored as 1, not 0, so it overrides the column and row instead of deferring to them.
// Nothing is repainted, since DrawCell does not look at Editable.
void TAlignedStringGrid::SetEditCell(int col, int row, bool value)
{
    propCell_[{ col, row }].Editable = value ? 2 : 1;
}

bool TAlignedStringGrid::GetEditCol(int col) const
{
    const TCellProperties* r = Record(propCol_, col);
    return r && r->Editable == 2;
}

// Reaches the column's ordinary cells that have no setting of their own; fixed cells look in
// propFixedCol_ instead.
void TAlignedStringGrid::SetEditCol(int col, bool value)
{
    propCol_[col].Editable = value ? 2 : 1;
}

bool TAlignedStringGrid::GetEditRow(int row) const
{
    const TCellProperties* r = Record(propRow_, row);
    return r && r->Editable == 2;
}

// The weakest of the three: a cell or column setting wins over it.
void TAlignedStringGrid::SetEditRow(int row, bool value)
{
    propRow_[row].Editable = value ? 2 : 1;
}

namespace {

// The getters below pass the grid's normal colour as the default, while painting falls back on
// selectedCellColor_ through CellSelectedColor.
TColor SelectedColorOf(const TCellProperties* r, TColor byDefault)
{
    return r && r->SelectedBrush ? r->SelectedBrush->Color : byDefault;
}

} // namespace

TColor TAlignedStringGrid::GetSelectedColorCell(int col, int row) const
{
    return SelectedColorOf(CellRecord(col, row), GetColor());
}

void TAlignedStringGrid::SetSelectedColorCell(int col, int row, TColor value)
{
    // Replaces the whole selected brush. DrawCell takes only its colour and keeps the pattern of
    // the normal brush.
    propCell_[{ col, row }].SelectedBrush = TMyBrush { value, TBrushStyle::bsSolid, true };
    RecordChanged();
}

TColor TAlignedStringGrid::GetSelectedColorCol(int col) const
{
    return SelectedColorOf(Record(propCol_, col), GetColor());
}

void TAlignedStringGrid::SetSelectedColorCol(int col, TColor value)
{
    propCol_[col].SelectedBrush = TMyBrush { value, TBrushStyle::bsSolid, true };
    RecordChanged();
}

TColor TAlignedStringGrid::GetSelectedColorRow(int row) const
{
    return SelectedColorOf(Record(propRow_, row), GetColor());
}

void TAlignedStringGrid::SetSelectedColorRow(int row, TColor value)
{
    propRow_[row].SelectedBrush = TMyBrush { value, TBrushStyle::bsSolid, true };
    RecordChanged();
}

// An empty string means no stored hint; OnShowHintCell is still asked about such a cell.
QString TAlignedStringGrid::GetHintCell(int col, int row) const
{
    const auto it = hints_.find({ col, row });
    return it == hints_.end() ? QString() : it->second;
}

// ---- Painting ----------------------------------------------------------------------------

namespace {

Qt::BrushStyle QtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case TBrushStyle::bsHorizontal:
        return Qt::HorPattern;
    case TBrushStyle::bsVertical:
        return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal:
        return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal:
        return Qt::BDiagPattern;
    case TBrushStyle::bsCross:
        return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross:
        return Qt::DiagCrossPattern;
    case TBrushStyle::bsClear:
        return Qt::NoBrush;
    // Solid and any style not named above end here.
    default:
        return Qt::SolidPattern;
    }
}

} // namespace

// Works out colours first, then fills, then writes the text, and lastly calls DoDrawCell. That
// last call also happens when default drawing is off, so it can do the whole drawing itself.
void TAlignedStringGrid::DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state)
{
    const TGridOptions options = GetOptions();
    const bool fixed = state.Contains(TGridDrawStateFlag::gdFixed);
    // The grid's own font as it is: a record's font only where one is set.
    const TMyFont* record = nullptr;
    Chain(col, row, [&](const TCellProperties& r) {
        if (!r.Font)
            return false;
        record = &*r.Font;
        return true;
    });
    // Must follow the search: a fixed cell's own record goes before the common fixed font.
    if (!record && fixed)
        record = &fixedFont_;
    // The brush is kept whole because its style is still needed when selection replaces the
    // colour.
    const TMyBrush brush = CellBrush(col, row);
    TColor brushColor = brush.Color;
    TColor textColor = record ? record->Color : GetFontColor(*this);
    // The focused cell keeps its own colours unless the whole row or the
    // focused cell is drawn selected.
    if (drawSelection_ && state.Contains(TGridDrawStateFlag::gdSelected)
        && !(state.Contains(TGridDrawStateFlag::gdFocused)
            && !options.Contains(TGridOption::goDrawFocusSelected)
            && !options.Contains(TGridOption::goRowSelect))) {
        brushColor = CellSelectedColor(col, row);
        textColor = CellSelectedFontColor(col, row);
    }
    if (GetDefaultDrawing()) {
        // Where a grid line is not drawn, its place is the cell's. (The
        // vertical line is the one on the right, the horizontal one below:
        // swapping them left lines out where they were asked for.)
        QRect fill = rect;
        // With a cell 64 wide at 0 and a line width of 1, the right edge goes from 63 to 64,
        // covering the strip that would otherwise stay unpainted.
        if (!options.Contains(fixed ? TGridOption::goFixedVertLine : TGridOption::goVertLine))
            fill.setRight(fill.right() + ColLineWidth());
        if (!options.Contains(fixed ? TGridOption::goFixedHorzLine : TGridOption::goHorzLine))
            fill.setBottom(fill.bottom() + RowLineWidth());
        // A clear brush paints nothing, so what is already behind the cell shows through, even
        // when the cell is selected.
        if (brush.Style != TBrushStyle::bsClear)
            p.fillRect(fill, QBrush(ColorToQColor(brushColor), QtBrushStyle(brush.Style)));

        TMyAlign align = CellAlignment(col, row);
        T_Wordwrap wrap = CellWordwrap(col, row);
        // Called after the records are resolved, so whatever align and wrap hold afterwards is
        // what gets drawn.
        if (FormatHook)
            FormatHook(this, col, row, align, wrap);
        // Taken from the widened fill, so right-aligned text moves along when the grid line is
        // absent.
        const QRect textRect = fill.adjusted(2, 2, -2, -2);
        int flags = Qt::AlignTop;
        flags |= align == TMyAlign::alRight ? Qt::AlignRight
            : align == TMyAlign::alCenter   ? Qt::AlignHCenter
                                            : Qt::AlignLeft;
        QString text = GetCells(col, row);
        // Set before the ellipsis branch, which measures with the painter's current font.
        p.setFont(record ? record->ToQFont() : font());
        if (wrap == T_Wordwrap::ww_wordwrap) {
            flags |= Qt::TextWordWrap;
        } else if (wrap == T_Wordwrap::ww_ellipsis) {
            // Each line is shortened by itself; line breaks in the cell's text survive.
            QStringList lines = text.split(QLatin1Char('\n'));
            for (QString& line : lines)
                line = p.fontMetrics().elidedText(line, Qt::ElideRight, textRect.width());
            text = lines.join(QLatin1Char('\n'));
        }
        if (!text.isEmpty() && textRect.width() > 0 && textRect.height() > 0) {
            p.save();
            // Intersecting keeps any clip the caller has set, and save and restore undo both clip
            // and pen before DoDrawCell runs.
            p.setClipRect(textRect, Qt::IntersectClip);
            p.setPen(ColorToQColor(textColor));
            p.drawText(textRect, flags, text);
            p.restore();
        }
    }
    DoDrawCell(p, col, row, rect, state);
}

// ---- Rows and columns --------------------------------------------------------------------

namespace {

// Moves the entry at fromIndex of one coordinate to toIndex, those between
// moving by one; key picks the coordinate out of a list's key.
template<class Map, class Key> void MoveEntries(Map& map, int fromIndex, int toIndex, Key key)
{
    // Built in a second map because changed keys could meet entries not yet visited. Moving 1 to 3
    // turns 1 into 3, 2 into 1 and 3 into 2: no two entries end on one key, so none is lost.
    Map moved;
    for (auto it = map.begin(); it != map.end();) {
        // The iterator steps on before its node is taken out, since extraction invalidates it. The
        // node carries the record along without copying it, and its key may be changed while it is
        // outside a map.
        auto node = map.extract(it++);
        int& k = key(node.key());
        if (k == fromIndex)
            k = toIndex;
        else if (fromIndex < toIndex && k > fromIndex && k <= toIndex)
            --k;
        else if (fromIndex > toIndex && k >= toIndex && k < fromIndex)
            ++k;
        moved.insert(std::move(node));
    }
    map.swap(moved);
}

// Moves every entry at or after index on by one.
template<class Map, class Key> void ShiftEntries(Map& map, int index, Key key)
{
    Map moved;
    for (auto it = map.begin(); it != map.end();) {
        auto node = map.extract(it++);
        int& k = key(node.key());
        // Inserting at 2 leaves 0 and 1, turns 2 into 3 and 3 into 4, and frees key 2 for the new
        // row or column.
        if (k >= index)
            ++k;
        moved.insert(std::move(node));
    }
    map.swap(moved);
}

// A swap made of two moves. For 2 and 5, the first move puts old 2 at 5 and old 5 at 4; the second
// takes 4 to 2 and pushes old 3 and 4 back to their places. For neighbours the first move is
// already the swap.
template<class Map, class Key> void SwapEntries(Map& map, int index1, int index2, Key key)
{
    MoveEntries(map, index1, index2, key);
    if (index2 > index1 + 1)
        MoveEntries(map, index2 - 1, index1, key);
    else if (index2 < index1 - 1)
        MoveEntries(map, index2 + 1, index1, key);
}

// Key pickers: the index lists are keyed by the index itself, the cell and hint lists by column
// and row. They return references so that the key is changed in place.
int& Itself(int& k)
{
    return k;
}
int& ColOf(std::pair<int, int>& k)
{
    return k.first;
}
int& RowOf(std::pair<int, int>& k)
{
    return k.second;
}

} // namespace

// Re-keys the three lists that follow content. A further list keyed by row or column belongs here,
// in ShiftInLists and in SwapInLists alike. The fixed lists are not touched, so their records stay
// with the position.
void TAlignedStringGrid::MoveInLists(bool rows, int fromIndex, int toIndex)
{
    if (rows) {
        MoveEntries(propRow_, fromIndex, toIndex, Itself);
        MoveEntries(propCell_, fromIndex, toIndex, RowOf);
        MoveEntries(hints_, fromIndex, toIndex, RowOf);
    } else {
        MoveEntries(propCol_, fromIndex, toIndex, Itself);
        MoveEntries(propCell_, fromIndex, toIndex, ColOf);
        MoveEntries(hints_, fromIndex, toIndex, ColOf);
    }
}

// Makes room only; the index itself is left without records, which gives an inserted row or column
// the defaults.
void TAlignedStringGrid::ShiftInLists(bool rows, int index)
{
    if (rows) {
        ShiftEntries(propRow_, index, Itself);
        ShiftEntries(propCell_, index, RowOf);
        ShiftEntries(hints_, index, RowOf);
    } else {
        ShiftEntries(propCol_, index, Itself);
        ShiftEntries(propCell_, index, ColOf);
        ShiftEntries(hints_, index, ColOf);
    }
}

// The records' half of an exchange; SwapCellTexts does the texts.
void TAlignedStringGrid::SwapInLists(bool rows, int index1, int index2)
{
    if (rows) {
        SwapEntries(propRow_, index1, index2, Itself);
        SwapEntries(propCell_, index1, index2, RowOf);
        SwapEntries(hints_, index1, index2, RowOf);
    } else {
        SwapEntries(propCol_, index1, index2, Itself);
        SwapEntries(propCell_, index1, index2, ColOf);
        SwapEntries(hints_, index1, index2, ColOf);
    }
}

void TAlignedStringGrid::RowMoved(int fromIndex, int toIndex)
{
    // During an insertion ShiftInLists has already re-keyed the lists, and moving them again would
    // push the records one place too far.
    if (!insertingRowCol_) {
        MoveInLists(true, fromIndex, toIndex);
        // An editor on the moved row keeps belonging to the same cell.
        if (TNewInplaceEdit* editor = Editor(); editor && editor->row_ == fromIndex)
            editor->row_ = toIndex;
    }
    TStringGrid::RowMoved(fromIndex, toIndex);
}

void TAlignedStringGrid::ColumnMoved(int fromIndex, int toIndex)
{
    if (!insertingRowCol_) {
        // Done before the base is called, so whatever it sets off finds the records under their
        // new indices.
        MoveInLists(false, fromIndex, toIndex);
        if (TNewInplaceEdit* editor = Editor(); editor && editor->col_ == fromIndex)
            editor->col_ = toIndex;
    }
    TStringGrid::ColumnMoved(fromIndex, toIndex);
}

void TAlignedStringGrid::InsertColumn(int index)
{
    // Never before the fixed columns; an index equal to the column count appends.
    index = std::clamp(index, GetFixedCols(), GetColCount());
    // Only an editor whose cell is about to shift is hidden. It is shown again after the current
    // cell has been put right.
    const bool reshow = EditorShowing() && InplaceCol() >= index;
    if (reshow)
        HideEditor();
    // Remembered before the grid changes, because growing and moving may alter the current cell.
    const int current = GetCol(), currentRow = GetRow();
    SetColCount(GetColCount() + 1);
    const int last = GetColCount() - 1;
    for (int r = 0; r < GetRowCount(); ++r) {
        // The new column is created at the end and emptied there, then moved into place with its
        // blank texts and objects.
        SetCells(last, r, QString());
        SetObjects(last, r, nullptr);
    }
    // Shifting the records and moving the column are separate steps, and the flag around
    // MoveColumn stops ColumnMoved from repeating the first.
    ShiftInLists(false, index);
    insertingRowCol_ = true;
    MoveColumn(last, index);
    insertingRowCol_ = false;
    // Keeps the same content current: with column 3 current, an insertion at 2 makes it 4, one at
    // 5 leaves it 3.
    SetCurrentQuietly(current >= index ? current + 1 : current, currentRow);
    if (reshow)
        ShowEditor();
    InvalidateGrid();
}

void TAlignedStringGrid::InsertRow(int index)
{
    // Same steps as InsertColumn with the roles swapped: never before the fixed rows, and the row
    // count appends.
    index = std::clamp(index, GetFixedRows(), GetRowCount());
    const bool reshow = EditorShowing() && InplaceRow() >= index;
    if (reshow)
        HideEditor();
    const int currentCol = GetCol(), current = GetRow();
    SetRowCount(GetRowCount() + 1);
    const int last = GetRowCount() - 1;
    for (int c = 0; c < GetColCount(); ++c) {
        SetCells(c, last, QString());
        SetObjects(c, last, nullptr);
    }
    // Must come before the row is moved under the flag, as no other step re-keys the records here.
    ShiftInLists(true, index);
    insertingRowCol_ = true;
    MoveRow(last, index);
    insertingRowCol_ = false;
    // The column stays; the row goes one down when the new row lies at or above it.
    SetCurrentQuietly(currentCol, current >= index ? current + 1 : current);
    if (reshow)
        ShowEditor();
    InvalidateGrid();
}

void TAlignedStringGrid::ExchangeRows(int row1, int row2)
{
    // Unlike an insertion, a bad index is refused with an exception, before anything has changed.
    // Fixed rows are accepted.
    if (row1 < 0 || row2 < 0 || row1 >= GetRowCount() || row2 >= GetRowCount())
        throw EInvalidGridOperation("Grid index out of range");
    if (row1 == row2)
        return;
    const bool reshow = EditorShowing() && (InplaceRow() == row1 || InplaceRow() == row2);
    if (reshow)
        HideEditor();
    // Records and texts are swapped separately and both are needed, or formats and hints would
    // stay behind with the wrong content.
    SwapInLists(true, row1, row2);
    SwapCellTexts(true, row1, row2);
    const int current = GetRow();
    // The current cell goes with its content: with row 2 current, exchanging 2 and 5 makes 5
    // current.
    if (current == row1 || current == row2)
        SetCurrentQuietly(GetCol(), current == row1 ? row2 : row1);
    if (reshow)
        ShowEditor();
}

void TAlignedStringGrid::ExchangeColumns(int col1, int col2)
{
    if (col1 < 0 || col2 < 0 || col1 >= GetColCount() || col2 >= GetColCount())
        throw EInvalidGridOperation("Grid index out of range");
    if (col1 == col2)
        return;
    const bool reshow = EditorShowing() && (InplaceCol() == col1 || InplaceCol() == col2);
    if (reshow)
        HideEditor();
    // Mirrors ExchangeRows, with the column as the coordinate that changes.
    SwapInLists(false, col1, col2);
    SwapCellTexts(false, col1, col2);
    const int current = GetCol();
    if (current == col1 || current == col2)
        SetCurrentQuietly(current == col1 ? col2 : col1, GetRow());
    if (reshow)
        ShowEditor();
}

// ---- Sizes ---------------------------------------------------------------------------------

void TAlignedStringGrid::AdjustLastCol()
{
    if (!autoAdjustLastCol_)
        return;
    const int last = GetColCount() - 1;
    int used = 0;
    for (int c = 0; c < last; ++c)
        used += GetColWidths(c);
    // One line is counted for each column, the last included, and none when the vertical lines
    // take no room. Two columns of 64 before the last, lines of 1 and a viewport of 300 give 300 -
    // 128 - 3 = 169.
    const int lines = ColLineWidth() > 0 ? GetColCount() * GetGridLineWidth() : 0;
    const int client = viewport()->width();
    // When the other columns already fill the viewport, the last one keeps its width.
    if (used < client)
        SetColWidths(last, client - used - lines);
}

void TAlignedStringGrid::SetAutoAdjustLastCol(bool value)
{
    autoAdjustLastCol_ = value;
    AdjustLastCol();
}

void TAlignedStringGrid::SetGridLineWidth(int value)
{
    TStringGrid::SetGridLineWidth(value);
    // The lines take part in the sum, so a new line width changes what is left for the last
    // column.
    AdjustLastCol();
}

// Fits the last column again after the mouse is let go, when a drag may have changed the widths.
void TAlignedStringGrid::MouseReleased()
{
    AdjustLastCol();
}

void TAlignedStringGrid::resizeEvent(QResizeEvent* event)
{
    // The base takes in the new size first; the last column is then fitted to the viewport.
    TStringGrid::resizeEvent(event);
    AdjustLastCol();
}

void TAlignedStringGrid::ColWidthsChanged()
{
    TStringGrid::ColWidthsChanged();
    if (OnColWidthsChanged)
        OnColWidthsChanged(this);
}

void TAlignedStringGrid::RowHeightsChanged()
{
    TStringGrid::RowHeightsChanged();
    if (OnRowHeightsChanged)
        OnRowHeightsChanged(this);
}

void TAlignedStringGrid::ScrollMessage(Qt::Orientation orientation, TScrollCode code, int position)
{
    // While the thumb is dragged, with redrawWhileScroll_ set, the same position is sent again as
    // a final one, so the grid scrolls before the thumb is released.
    TStringGrid::ScrollMessage(orientation, code, position);
    // The rows follow the thumb while it is dragged.
    if (code == TScrollCode::ThumbTrack && redrawWhileScroll_)
        TStringGrid::ScrollMessage(orientation, TScrollCode::ThumbPosition, position);
}

void TAlignedStringGrid::FixedCellPressed(int col, int row)
{
    // A corner cell, fixed both ways, satisfies neither test and reports nothing.
    if (row < GetFixedRows() && col >= GetFixedCols() && OnFixedColClick)
        OnFixedColClick(this, col);
    else if (col < GetFixedCols() && row >= GetFixedRows() && OnFixedRowClick)
        OnFixedRowClick(this, row);
}

// ---- Hints ----------------------------------------------------------------------------------

void TAlignedStringGrid::UpdateHint(const QPoint& viewportPoint)
{
    // A negative X marks that no cell has a hint pending or shown, so plain mouse moves cost
    // nothing more.
    if (hintCell_.X < 0)
        return;
    // Events carry viewport points while MouseCoord is given widget points, hence the added
    // viewport position.
    const TGridCoord cell = MouseCoord(viewportPoint + viewport()->pos());
    if (!(cell == hintCell_)) {
        QToolTip::hideText();
        hintCell_ = { -1, -1 };
    }
}

bool TAlignedStringGrid::viewportEvent(QEvent* event)
{
    // Moves are only observed here and still go on to the base.
    if (event->type() == QEvent::MouseMove)
        UpdateHint(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (event->type() != QEvent::ToolTip || !showCellHints_)
        return TStringGrid::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const TGridCoord cell = MouseCoord(help->pos() + viewport()->pos());
    // Outside all cells the tip is closed and the event is still reported as handled.
    if (cell.X < 0) {
        QToolTip::hideText();
        hintCell_ = { -1, -1 };
        return true;
    }
    // Remembered even if no tip is shown in the end; the next move to another cell clears it.
    hintCell_ = cell;
    const QRect rect = CellRect(cell.X, cell.Y);
    QString text = GetHintCell(cell.X, cell.Y);
    bool canShow = true;
    // The place offered is 7 pixels below the cell's last pixel row. The handler gets it together
    // with the text and the permission, and what they hold afterwards decides.
    THintInfo info { mapToGlobal(QPoint(rect.left(), rect.bottom() + 1 + 6)), rect };
    if (OnShowHintCell)
        OnShowHintCell(this, cell.X, cell.Y, text, canShow, info);
    // An empty text shows nothing even when the handler permits it. The rectangle passed along
    // makes Qt close the tip once the mouse leaves it.
    if (canShow && !text.isEmpty()) {
        // Qt puts a tip 2 pixels right of and 16 below the point it is given.
        QToolTip::showText(info.HintPos - QPoint(2, 16), text, this, info.CursorRect);
    } else {
        QToolTip::hideText();
    }
    return true;
}
