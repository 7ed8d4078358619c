/*
 * Implements a scrolling grid of texts with fixed header cells, a current cell, a selection
 * stretched from an anchor, and one in-place editor that is reused from cell to cell. Keys, mouse
 * and scroll bars change current_, anchor_ and topLeft_, mostly through MoveCurrentCell,
 * MoveAnchor and MoveTopLeft, which then ask for a repaint. Painting, hit testing and CellRect
 * derive pixel positions from topLeft_ and the column and row sizes. A change of the column or row
 * count has to end in SizeChanged, which brings the coordinates back into range. Text typed in the
 * editor goes to its cell at every change, not just when the editor closes.
 */
#include "controls/grid/StringGrid.h"

#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/grid/StringGridAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

VC_ACCESSIBLE(TStringGrid, TStringGridAccessible);

// Exists for the side effect of its initialiser, which registers the option set when the program
// starts; nothing reads the value.
[[maybe_unused]] static const bool gridOptionsStored = RegisterStoredSet<TGridOption>();

namespace {

// Near a line by this many pixels the mouse sizes a column or row.
constexpr int SizingMargin = 2;

// The character a key gives as the grid and its editor handle it; null for none.
QChar CharOf(const QKeyEvent* event)
{
    // These keys are told by their code, not their text, and pairs are folded together: both Enter
    // keys give a carriage return, Tab and Backtab both give a tab. Later code then tests one
    // character per pair.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Escape:
        return QChar(0x1b);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar(u'\t');
    case Qt::Key_Backspace:
        return QChar(0x08);
    default:
        break;
    }
    // Control characters, as Ctrl with a letter can give, and 0x7f, as Delete can give, count as
    // no character. Only the first code unit of the text is looked at.
    const QString text = event->text();
    if (text.isEmpty() || text.front() < QChar(u' ') || text.front() == QChar(0x7f))
        return QChar();
    return text.front();
}

// Backspace is included because it changes text. Enter, Tab and Escape lie below the blank and so
// don't count, nor does the null character.
bool IsEditingChar(QChar c)
{
    return c == QChar(0x08) || c >= QChar(u' ');
}

// A header as a screen reader reads it, in one line: a word broken with a
// hyphen at a line's end is joined, other line breaks read as blanks.
QString OneLine(const QString& text)
{
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // The hyphen goes only between a letter and a line that starts in lower case: "Tempera-"
        // above "ture" reads "Temperature", while "A-" above "B" keeps it and reads "A- B".
        if (ch == QChar(u'-') && i + 1 < text.size() && text[i + 1] == QChar(u'\n') && i > 0
            && text[i - 1].isLetter() && i + 2 < text.size() && text[i + 2].isLower()) {
            // Steps onto the line break; the loop's own increment then passes it, so neither the
            // hyphen nor a blank is added.
            ++i;
            continue;
        }
        line += ch == QChar(u'\n') || ch == QChar(u'\r') ? QChar(u' ') : ch;
    }
    // Also folds the two blanks left by a carriage return and line feed pair into one and trims
    // both ends.
    return line.simplified();
}

// Where an index ends after a move from one index to another.
int MovedIndex(int index, int fromIndex, int toIndex)
{
    // Mirrors what std::rotate does to the sizes and texts in MoveRow and MoveColumn. Moving 2 to
    // 5 turns 3, 4, 5 into 2, 3, 4; moving 5 to 2 turns 2, 3, 4 into 3, 4, 5. Indexes outside that
    // span stay.
    if (index == fromIndex)
        return toIndex;
    if (fromIndex < toIndex && index > fromIndex && index <= toIndex)
        return index - 1;
    if (fromIndex > toIndex && index >= toIndex && index < fromIndex)
        return index + 1;
    return index;
}

} // namespace

// ---- The in-place editor -------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TStringGrid* grid)
    : QPlainTextEdit(grid->viewport())
    , grid_(grid)
{
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    document()->setDocumentMargin(1);
    // Stays hidden until Move places it, since EditorShowing takes visibility as the sign that a
    // cell is being edited.
    hide();
    connect(this, &QPlainTextEdit::textChanged, this, &TInplaceEdit::TextChanged);
}

// Called on its own this counts as typing: textChanged reaches TextChanged, which writes the text
// into the cell. EditCellText relies on that, while UpdateContents sets loading_ to prevent it.
void TInplaceEdit::SetText(const QString& text)
{
    setPlainText(text);
    // The new text comes in new blocks, so the alignment is applied again. This has to follow
    // setPlainText, because SetTextAlignment leaves loading_ off, even when UpdateContents had
    // switched it on.
    SetTextAlignment(alignment_);
}

void TInplaceEdit::SelectAll()
{
    selectAll();
}

// Moving the cursor without keeping its anchor drops the selection and leaves the caret behind the
// last character.
void TInplaceEdit::Deselect()
{
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
}

int TInplaceEdit::SelStart() const
{
    return textCursor().selectionStart();
}

int TInplaceEdit::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

// A negative length selects up to the end: on "abcde", a start of 2 with length -1 selects "cde".
// A start outside the text is pulled to its nearest end.
void TInplaceEdit::SetSel(int start, int length)
{
    const int size = static_cast<int>(toPlainText().size());
    if (length < 0)
        length = size;
    start = std::clamp(start, 0, size);
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(std::min(size, start + length), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TInplaceEdit::SetTextAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    QTextOption option = document()->defaultTextOption();
    if (option.alignment() != alignment) {
        option.setAlignment(alignment);
        document()->setDefaultTextOption(option);
    }
    // Blocks made before keep their own format.
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(alignment);
    // Merging a format makes the document report a change although the text is the same; the flag
    // keeps that from being taken for an edit.
    loading_ = true;
    c.mergeBlockFormat(format);
    loading_ = false;
}

void TInplaceEdit::UpdateContents()
{
    loading_ = true;
    // Loads the grid's current cell, whereas edits are written to inplaceCol_ and inplaceRow_.
    // UpdateEdit makes the two agree before it calls this.
    SetText(grid_->GetEditText(grid_->GetCol(), grid_->GetRow()));
    loading_ = false;
}

void TInplaceEdit::Move(const QRect& cell)
{
    // Tab moves between cells only with goTabs; otherwise to the next control.
    setTabChangesFocus(!grid_->GetOptions().Contains(TGridOption::goTabs));
    // The editor is a child of the viewport, so the rectangle must be in viewport coordinates;
    // callers take viewport()->pos() off what CellRect gives.
    setGeometry(cell);
    if (!isVisible())
        show();
    // Focus is passed on only when the grid holds it, so an editor that shows permanently doesn't
    // pull focus away from another control.
    if (grid_->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::TextChanged()
{
    if (loading_)
        return;
    // The cell gets the new text first, so it is already stored by the time Change runs.
    grid_->InplaceTextChanged();
    Change();
}

// True means the key is used up and the text control must not act on it; keyPressEvent holds back
// the default handling then.
bool TInplaceEdit::KeyDown(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool forward = grid_->GetOptions().Contains(TGridOption::goAlwaysShowEditor);
    const QTextCursor c = textCursor();
    // With goAlwaysShowEditor, Left and Right leave the cell only from the edge of its text. In
    // "abc" with the caret after "a", Left moves within the text; with the caret before it, Left
    // goes to the grid. A full selection counts as both edges, and so does an empty text.
    const bool all = c.selectionStart() == 0 && c.selectionEnd() == static_cast<int>(toPlainText().size());
    const bool leftSide = all || (!c.hasSelection() && c.position() == 0);
    const bool rightSide
        = all || (!c.hasSelection() && c.position() == static_cast<int>(toPlainText().size()));
    // Reports the key as used even when the grid does nothing with it, so the editor doesn't act
    // on it either.
    auto toGrid = [&] {
        grid_->KeyDown(event);
        return true;
    };
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
        return toGrid();
    case Qt::Key_Left:
    case Qt::Key_Home:
        return forward && leftSide ? toGrid() : false;
    case Qt::Key_Right:
    case Qt::Key_End:
        return forward && rightSide ? toGrid() : false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return !(mods & Qt::AltModifier) ? toGrid() : false;
    case Qt::Key_Insert:
        // Plain Insert goes to the grid. Shift+Insert pastes, so it is swallowed when the cell
        // can't be modified. Other combinations, such as Ctrl+Insert for copying, stay with the
        // text control.
        if (mods == Qt::NoModifier)
            return toGrid();
        return mods == Qt::ShiftModifier && !grid_->CanEditModify();
    case Qt::Key_Delete:
        // Ctrl+Delete goes to the grid and so deletes nothing in the editor. Other Delete presses
        // are swallowed when the cell can't be modified.
        if (mods & Qt::ControlModifier)
            return toGrid();
        return !grid_->CanEditModify();
    default:
        return false;
    }
}

void TInplaceEdit::KeyPress(QChar& key)
{
    // The grid sees the character first and may clear or replace it. Without goAlwaysShowEditor it
    // uses Enter to toggle the editor and clears the key, so the Enter branch below serves the
    // editor that stays open.
    grid_->KeyPress(key);
    // KeyDown has already passed these two to the grid as keys; cleared here, they don't end up as
    // characters in the text.
    if (key == QChar(u'\t') || key == QChar(0x1b)) {
        key = QChar();
    } else if (key == QChar(u'\r')) {
        // Enter toggles the selection when the editor stays.
        if (SelStart() == 0 && SelLength() == static_cast<int>(toPlainText().size()))
            Deselect();
        else
            SelectAll();
        key = QChar();
    } else if (!key.isNull() && IsEditingChar(key) && !grid_->CanEditModify()) {
        key = QChar();
    }
}

void TInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    // The grid's handlers run inside these calls and could destroy the editor, so the guarded
    // pointer is tested after each of them before a member is touched.
    const QPointer<TInplaceEdit> self(this);
    const bool ended = KeyDown(event);
    if (!self)
        return;
    QChar key = CharOf(event);
    if (key.isNull()) {
        if (!ended)
            QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Shortcuts such as Ctrl+C are not characters and skip KeyPress. Enter and Escape still go
    // through it with a modifier held, as their meaning in the grid doesn't depend on one.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) && key != QChar(u'\r')
        && key != QChar(0x1b)) {
        if (!ended)
            QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Kept to tell whether KeyPress replaced the character. An unchanged one takes the control's
    // normal path; a replaced one has to be inserted by hand because the event still holds the
    // original.
    const QChar typed = key;
    KeyPress(key);
    // ended is tested only after KeyPress, so a key that KeyDown used up is still offered to the
    // grid as a character but not inserted.
    if (!self || key.isNull() || ended)
        return;
    if (key == typed)
        QPlainTextEdit::keyPressEvent(event);
    else if (key == QChar(u'\r'))
        textCursor().insertBlock();
    else
        insertPlainText(QString(key));
}

void TInplaceEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Focus that went to the grid or came back here has not left the grid as a whole. Otherwise,
    // with the editor still showing, DoExit decides whether it closes.
    QWidget* now = QApplication::focusWidget();
    if (now != grid_ && now != this && isVisible())
        grid_->DoExit();
}

// ---- Construction and structure ------------------------------------------------------

TStringGrid::TStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // The outer vector holds columns and the inner one rows, so a cell is addressed as
    // cells_[col][row]. Both sizes must match colCount_ and rowCount_, which the accessors check
    // against in place of the vectors.
    cells_.assign(
        static_cast<std::size_t>(colCount_), std::vector<TCell>(static_cast<std::size_t>(rowCount_)));
    colWidths_.assign(static_cast<std::size_t>(colCount_), defaultColWidth_);
    rowHeights_.assign(static_cast<std::size_t>(rowCount_), defaultRowHeight_);
    tabStops_.assign(static_cast<std::size_t>(colCount_), true);
    setFocusPolicy(Qt::StrongFocus);
    // Delivers mouse moves without a pressed button, which mouseMoveEvent needs to show the sizing
    // cursor over a grid line.
    viewport()->setMouseTracking(true);
    // paintEvent fills the exposed area with the grid's own colour, so a background drawn
    // beforehand would be wasted.
    viewport()->setAutoFillBackground(false);
    for (QScrollBar* bar : { horizontalScrollBar(), verticalScrollBar() }) {
        const Qt::Orientation o = bar->orientation();
        // Without tracking, valueChanged waits until the thumb is let go while sliderMoved reports
        // the drag. That separates ThumbPosition from ThumbTrack. Both handlers stand back while
        // syncingScrollBars_ is set, so the grid's own updates of the bars don't return as
        // scrolling by the user.
        bar->setTracking(false);
        connect(bar, &QScrollBar::valueChanged, this, [this, o](int v) {
            if (!syncingScrollBars_)
                ScrollMessage(o, TScrollCode::ThumbPosition, v);
        });
        connect(bar, &QScrollBar::sliderMoved, this, [this, o](int v) {
            if (!syncingScrollBars_)
                ScrollMessage(o, TScrollCode::ThumbTrack, v);
        });
    }
    UpdateScrollBars();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::InvalidateGrid()
{
    // A refill sets thousands of cells; one request for the next paint does.
    if (repaintPending_)
        return;
    // paintEvent clears the flag before it draws, so a change made by a drawing handler can ask
    // for another paint.
    repaintPending_ = true;
    viewport()->update();
}

// One of the two options is enough to leave a gap behind every column, fixed or not. That keeps
// the position sums uniform; paintEvent decides which gaps get a line.
int TStringGrid::ColLineWidth() const
{
    return options_.Contains(TGridOption::goFixedVertLine) || options_.Contains(TGridOption::goVertLine)
        ? gridLineWidth_
        : 0;
}

int TStringGrid::RowLineWidth() const
{
    return options_.Contains(TGridOption::goFixedHorzLine) || options_.Contains(TGridOption::goHorzLine)
        ? gridLineWidth_
        : 0;
}

void TStringGrid::SizeChanged()
{
    // The range can't be empty because the setters keep the fixed count below the total;
    // std::clamp has no defined result otherwise.
    auto clampCoord = [this](TGridCoord& c) {
        c.X = std::clamp(c.X, fixedCols_, colCount_ - 1);
        c.Y = std::clamp(c.Y, fixedRows_, rowCount_ - 1);
    };
    clampCoord(current_);
    clampCoord(anchor_);
    clampCoord(topLeft_);
    // Row selection keeps the current cell in the first movable column and the anchor in the last
    // one, so the rectangle between them spans the whole row.
    if (options_.Contains(TGridOption::goRowSelect)) {
        current_.X = fixedCols_;
        anchor_.X = colCount_ - 1;
    }
    // The edited cell no longer exists. HideEdit still tries to write its text, and SetEditText
    // drops it because the indexes lie outside the new size.
    if (inplaceCol_ >= colCount_ || inplaceRow_ >= rowCount_)
        HideEdit();
    // This can move topLeft_, so it has to come before the editor is placed from CellRect below.
    UpdateScrollBars();
    StructureChanged();
    InvalidateGrid();
    if (EditorShowing())
        inplaceEdit_->Move(CellRect(current_.X, current_.Y).translated(-viewport()->pos()));
}

void TStringGrid::SetColCount(int value)
{
    value = std::max(1, value);
    if (value == colCount_)
        return;
    // Leaves at least one movable column: going down to 2 columns with 2 of them fixed leaves 1
    // fixed, and a single column is never fixed.
    if (fixedCols_ >= value)
        fixedCols_ = value - 1;
    colCount_ = value;
    const auto n = static_cast<std::size_t>(value);
    // Columns that remain keep their texts. Added ones are created with the full number of rows,
    // since other code indexes rows in any column without checking its length.
    cells_.resize(n, std::vector<TCell>(static_cast<std::size_t>(rowCount_)));
    colWidths_.resize(n, defaultColWidth_);
    tabStops_.resize(n, true);
    SizeChanged();
}

void TStringGrid::SetRowCount(int value)
{
    value = std::max(1, value);
    if (value == rowCount_)
        return;
    // The same rule as for columns: at least one row stays movable.
    if (fixedRows_ >= value)
        fixedRows_ = value - 1;
    rowCount_ = value;
    for (auto& column : cells_)
        column.resize(static_cast<std::size_t>(value));
    rowHeights_.resize(static_cast<std::size_t>(value), defaultRowHeight_);
    SizeChanged();
}

void TStringGrid::SetFixedCols(int value)
{
    // A count that is too large is refused here, while SetColCount lowers the fixed count to fit.
    // Either way fixedCols_ stays below colCount_.
    if (value < 0 || value >= colCount_)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    fixedCols_ = value;
    // As the framework's grid does, the current cell and the view start again
    // at the first movable cell.
    current_.X = anchor_.X = topLeft_.X = fixedCols_;
    SizeChanged();
}

void TStringGrid::SetFixedRows(int value)
{
    if (value < 0 || value >= rowCount_)
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    fixedRows_ = value;
    current_.Y = anchor_.Y = topLeft_.Y = fixedRows_;
    SizeChanged();
}

void TStringGrid::SetDefaultColWidth(int value)
{
    // Overwrites widths set for single columns, so StoredEntries has no widths to write until one
    // of them is changed again.
    defaultColWidth_ = value;
    std::fill(colWidths_.begin(), colWidths_.end(), value);
    UpdateScrollBars();
    InvalidateGrid();
    ColWidthsChanged();
}

void TStringGrid::SetDefaultRowHeight(int value)
{
    defaultRowHeight_ = value;
    std::fill(rowHeights_.begin(), rowHeights_.end(), value);
    UpdateScrollBars();
    InvalidateGrid();
    RowHeightsChanged();
}

void TStringGrid::SetDefaultDrawing(bool value)
{
    defaultDrawing_ = value;
    InvalidateGrid();
}

void TStringGrid::SetColor(TColor value)
{
    color_ = value;
    InvalidateGrid();
}

void TStringGrid::SetFixedColor(TColor value)
{
    fixedColor_ = value;
    InvalidateGrid();
}

void TStringGrid::SetGridLineWidth(int value)
{
    gridLineWidth_ = std::max(0, value);
    UpdateScrollBars();
    InvalidateGrid();
}

void TStringGrid::SetOptions(TGridOptions value)
{
    if (value == options_)
        return;
    // The new set must be in options_ before the editor calls below, because CanEditShow reads it
    // from there.
    const bool rowSelect = value.Contains(TGridOption::goRowSelect);
    options_ = value;
    if (rowSelect) {
        current_.X = fixedCols_;
        anchor_ = current_;
        anchor_.X = colCount_ - 1;
    } else if (!value.Contains(TGridOption::goRangeSelect)) {
        // Without range selection the anchor has to lie on the current cell, so a wider selection
        // collapses to it.
        anchor_ = current_;
    }
    // Clears editorMode_ as well, so switching goEditing back on doesn't bring the editor back by
    // itself.
    if (!value.Contains(TGridOption::goEditing))
        HideEditor();
    if (value.Contains(TGridOption::goAlwaysShowEditor) && value.Contains(TGridOption::goEditing)
        && !rowSelect)
        ShowEditor();
    UpdateScrollBars();
    InvalidateGrid();
}

// ---- Cells -----------------------------------------------------------------------------

QString TStringGrid::GetCells(int col, int row) const
{
    // Reading outside the grid gives an empty text, so header and drawing code needs no checks of
    // its own; SetCells throws for the same indexes.
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return QString();
    return cells_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)].Text;
}

void TStringGrid::SetCells(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    QString& cell = cells_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)].Text;
    // An unchanged text costs no repaint. When the editor itself wrote the text, the comparison at
    // the end finds both equal, so the editor isn't reloaded and keeps its caret while the user
    // types.
    if (cell == text)
        return;
    cell = text;
    InvalidateGrid();
    // The editor shows the cell it stands on.
    if (EditorShowing() && col == inplaceCol_ && row == inplaceRow_ && inplaceEdit_->Text() != text)
        inplaceEdit_->UpdateContents();
}

QObject* TStringGrid::GetObjects(int col, int row) const
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return nullptr;
    return cells_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)].Object;
}

void TStringGrid::SetObjects(int col, int row, QObject* object)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    cells_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)].Object = object;
}

int TStringGrid::GetColWidths(int col) const
{
    return col >= 0 && col < colCount_ ? colWidths_[static_cast<std::size_t>(col)] : defaultColWidth_;
}

void TStringGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= colCount_)
        throw EInvalidGridOperation("Grid index out of range");
    int& w = colWidths_[static_cast<std::size_t>(col)];
    // An equal width returns before ColWidthsChanged, so reacting to a change by setting the same
    // width again doesn't go round in circles.
    if (w == width)
        return;
    w = width;
    UpdateScrollBars();
    InvalidateGrid();
    // The editor lies over the current cell, which may have moved or changed size. The scroll bars
    // come first because they can shift the view.
    if (EditorShowing())
        inplaceEdit_->Move(CellRect(current_.X, current_.Y).translated(-viewport()->pos()));
    ColWidthsChanged();
}

int TStringGrid::GetRowHeights(int row) const
{
    return row >= 0 && row < rowCount_ ? rowHeights_[static_cast<std::size_t>(row)] : defaultRowHeight_;
}

void TStringGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    int& h = rowHeights_[static_cast<std::size_t>(row)];
    if (h == height)
        return;
    h = height;
    UpdateScrollBars();
    InvalidateGrid();
    if (EditorShowing())
        inplaceEdit_->Move(CellRect(current_.X, current_.Y).translated(-viewport()->pos()));
    RowHeightsChanged();
}

bool TStringGrid::GetTabStops(int col) const
{
    // A column outside the grid counts as a tab stop, so the search for the next stop in KeyDown
    // ends there.
    return col >= 0 && col < colCount_ ? tabStops_[static_cast<std::size_t>(col)] : true;
}

void TStringGrid::SetTabStops(int col, bool value)
{
    if (col < 0 || col >= colCount_)
        throw EInvalidGridOperation("Grid index out of range");
    tabStops_[static_cast<std::size_t>(col)] = value;
}

// ---- Geometry ------------------------------------------------------------------------------

// A hidden grid gets no resize events and its viewport keeps a stale size;
// the grid's own size then gives the room the cells have.
int TStringGrid::ViewWidth() const
{
    return isVisible() ? viewport()->width() : maximumViewportSize().width();
}

int TStringGrid::ViewHeight() const
{
    return isVisible() ? viewport()->height() : maximumViewportSize().height();
}

// Counts the line behind each fixed column too: two columns of 64 with a line of 1 take 130
// pixels.
int TStringGrid::FixedWidth() const
{
    int x = 0;
    for (int c = 0; c < fixedCols_; ++c)
        x += colWidths_[static_cast<std::size_t>(c)] + ColLineWidth();
    return x;
}

int TStringGrid::FixedHeight() const
{
    int y = 0;
    for (int r = 0; r < fixedRows_; ++r)
        y += rowHeights_[static_cast<std::size_t>(r)] + RowLineWidth();
    return y;
}

// Gives the left edge in the viewport, or -1 for a column not in view. Fixed columns are summed
// from 0; others start behind the fixed ones at topLeft_.X. With 65 fixed pixels, a left column of
// 3, widths of 64 and a line of 1, column 4 lies at 130.
int TStringGrid::ColumnX(int col) const
{
    const int lw = ColLineWidth();
    if (col < fixedCols_) {
        int x = 0;
        for (int c = 0; c < col; ++c)
            x += colWidths_[static_cast<std::size_t>(c)] + lw;
        return x;
    }
    if (col < topLeft_.X)
        return -1;
    int x = FixedWidth();
    const int limit = ViewWidth();
    for (int c = topLeft_.X; c < col; ++c) {
        x += colWidths_[static_cast<std::size_t>(c)] + lw;
        // A column that would start at or past the right edge is out of view; one that is partly
        // cut off still has a position. Stopping here also saves summing up a long grid.
        if (x >= limit)
            return -1;
    }
    return x;
}

// Works as ColumnX does, down the rows; CellRect turns the -1 of either into an empty rectangle.
int TStringGrid::RowY(int row) const
{
    const int lw = RowLineWidth();
    if (row < fixedRows_) {
        int y = 0;
        for (int r = 0; r < row; ++r)
            y += rowHeights_[static_cast<std::size_t>(r)] + lw;
        return y;
    }
    if (row < topLeft_.Y)
        return -1;
    int y = FixedHeight();
    const int limit = ViewHeight();
    for (int r = topLeft_.Y; r < row; ++r) {
        y += rowHeights_[static_cast<std::size_t>(r)] + lw;
        if (y >= limit)
            return -1;
    }
    return y;
}

// Walks right edges in the order the columns are shown: the fixed ones, then those from
// topLeft_.X. Columns scrolled away between the two take no room. The pixels of a line belong to
// the column before it, and a point right of the last column gives -1.
int TStringGrid::ColumnAt(int x) const
{
    if (x < 0)
        return -1;
    const int lw = ColLineWidth();
    int right = 0;
    for (int c = 0; c < fixedCols_; ++c) {
        right += colWidths_[static_cast<std::size_t>(c)] + lw;
        if (x < right)
            return c;
    }
    for (int c = topLeft_.X; c < colCount_; ++c) {
        right += colWidths_[static_cast<std::size_t>(c)] + lw;
        if (x < right)
            return c;
    }
    return -1;
}

int TStringGrid::RowAt(int y) const
{
    if (y < 0)
        return -1;
    const int lw = RowLineWidth();
    int bottom = 0;
    for (int r = 0; r < fixedRows_; ++r) {
        bottom += rowHeights_[static_cast<std::size_t>(r)] + lw;
        if (y < bottom)
            return r;
    }
    for (int r = topLeft_.Y; r < rowCount_; ++r) {
        bottom += rowHeights_[static_cast<std::size_t>(r)] + lw;
        if (y < bottom)
            return r;
    }
    return -1;
}

QRect TStringGrid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return QRect();
    const int x = ColumnX(col), y = RowY(row);
    if (x < 0 || y < 0)
        return QRect();
    // The rectangle leaves out the grid line. It is moved into the coordinates of the grid widget,
    // so code that works inside the viewport has to move it back.
    return QRect(x, y, colWidths_[static_cast<std::size_t>(col)], rowHeights_[static_cast<std::size_t>(row)])
        .translated(viewport()->pos());
}

TGridCoord TStringGrid::ViewportCoord(const QPoint& point) const
{
    // A miss in one direction makes both indexes -1, so callers can tell a miss from X alone.
    const int col = ColumnAt(point.x()), row = RowAt(point.y());
    if (col < 0 || row < 0)
        return { -1, -1 };
    return { col, row };
}

TGridCoord TStringGrid::MouseCoord(const QPoint& point) const
{
    return ViewportCoord(point - viewport()->pos());
}

// Finds the first row of the last full page by walking up from the last row while the one above
// still fits. With 100 pixels of room and rows of 20 plus a line of 1, four rows take 84 and a
// fifth would need 105, so the result is rowCount_ - 4. The last row counts even when it is taller
// than the room.
int TStringGrid::MaxTopRow() const
{
    const int lw = RowLineWidth();
    const int room = ViewHeight() - FixedHeight();
    int top = rowCount_ - 1;
    int used = rowHeights_[static_cast<std::size_t>(top)] + lw;
    while (top > fixedRows_ && used + rowHeights_[static_cast<std::size_t>(top - 1)] + lw <= room) {
        --top;
        used += rowHeights_[static_cast<std::size_t>(top)] + lw;
    }
    return std::max(top, fixedRows_);
}

// The same walk from the last column leftwards; it limits the horizontal scroll bar and
// SetLeftCol.
int TStringGrid::MaxLeftCol() const
{
    const int lw = ColLineWidth();
    const int room = ViewWidth() - FixedWidth();
    int left = colCount_ - 1;
    int used = colWidths_[static_cast<std::size_t>(left)] + lw;
    while (left > fixedCols_ && used + colWidths_[static_cast<std::size_t>(left - 1)] + lw <= room) {
        --left;
        used += colWidths_[static_cast<std::size_t>(left)] + lw;
    }
    return std::max(left, fixedCols_);
}

// Counts movable rows that fit with their line; a row cut off at the bottom doesn't count. The
// result can be 0, which is why callers that page by it use at least 1.
int TStringGrid::GetVisibleRowCount() const
{
    const int lw = RowLineWidth();
    const int limit = ViewHeight();
    int y = FixedHeight(), count = 0;
    for (int r = topLeft_.Y; r < rowCount_; ++r) {
        y += rowHeights_[static_cast<std::size_t>(r)] + lw;
        if (y > limit)
            break;
        ++count;
    }
    return count;
}

int TStringGrid::GetVisibleColCount() const
{
    const int lw = ColLineWidth();
    const int limit = ViewWidth();
    int x = FixedWidth(), count = 0;
    for (int c = topLeft_.X; c < colCount_; ++c) {
        x += colWidths_[static_cast<std::size_t>(c)] + lw;
        if (x > limit)
            break;
        ++count;
    }
    return count;
}

void TStringGrid::UpdateScrollBars()
{
    const int maxTop = MaxTopRow(), maxLeft = MaxLeftCol();
    // Changing a range can change the value of the bar and so emit valueChanged; the flag keeps
    // that from scrolling the grid.
    syncingScrollBars_ = true;
    QScrollBar* v = verticalScrollBar();
    v->setRange(fixedRows_, maxTop);
    v->setPageStep(std::max(1, GetVisibleRowCount()));
    QScrollBar* h = horizontalScrollBar();
    h->setRange(fixedCols_, maxLeft);
    h->setPageStep(std::max(1, GetVisibleColCount()));
    syncingScrollBars_ = false;
    // After rows are removed or the grid grows, the view may start too far down: a top row of 90
    // with a limit of 75 goes back to 75. MoveTopLeft sets and clears the same flag, so it is
    // switched off before this call and on again after it.
    if (topLeft_.Y > maxTop || topLeft_.X > maxLeft)
        MoveTopLeft(std::min(topLeft_.X, maxLeft), std::min(topLeft_.Y, maxTop));
    syncingScrollBars_ = true;
    v->setValue(topLeft_.Y);
    h->setValue(topLeft_.X);
    syncingScrollBars_ = false;
}

void TStringGrid::MoveTopLeft(int leftCol, int topRow)
{
    // This only keeps the indexes valid and still allows the last row at the top. The tighter
    // limit of a full last page comes from SetTopRow, SetLeftCol, KeyDown and the ranges of the
    // scroll bars.
    leftCol = std::clamp(leftCol, fixedCols_, colCount_ - 1);
    topRow = std::clamp(topRow, fixedRows_, rowCount_ - 1);
    if (leftCol == topLeft_.X && topRow == topLeft_.Y)
        return;
    topLeft_ = { leftCol, topRow };
    syncingScrollBars_ = true;
    // The bar keeps its thumb where the user drags it.
    if (!verticalScrollBar()->isSliderDown())
        verticalScrollBar()->setValue(topRow);
    if (!horizontalScrollBar()->isSliderDown())
        horizontalScrollBar()->setValue(leftCol);
    syncingScrollBars_ = false;
    InvalidateGrid();
    TopLeftChanged();
}

void TStringGrid::SetTopRow(int value)
{
    MoveTopLeft(topLeft_.X, std::min(value, MaxTopRow()));
}

void TStringGrid::SetLeftCol(int value)
{
    MoveTopLeft(std::min(value, MaxLeftCol()), topLeft_.Y);
}

void TStringGrid::TopLeftChanged()
{
    if (EditorShowing()) {
        const QRect cell = CellRect(current_.X, current_.Y);
        // Hides the editor but keeps inplaceCol_ and inplaceRow_, unlike HideEdit. A later
        // UpdateEdit on the same cell can then show it again without reloading the text.
        if (cell.isEmpty())
            inplaceEdit_->hide();
        else
            inplaceEdit_->Move(cell.translated(-viewport()->pos()));
    }
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void TStringGrid::ClampInView(TGridCoord cell)
{
    // A hidden grid without any height can't tell what fits, so the view stays where it is.
    if (!isVisible() && ViewHeight() <= 0)
        return;
    int top = topLeft_.Y, left = topLeft_.X;
    // Fixed rows are in view wherever the grid is scrolled to, so they don't move it.
    if (cell.Y >= fixedRows_) {
        if (cell.Y < top) {
            top = cell.Y;
        } else {
            // The cell the last wholly in view.
            const int lw = RowLineWidth();
            const int room = ViewHeight() - FixedHeight();
            int used = 0;
            for (int r = top; r <= cell.Y; ++r)
                used += rowHeights_[static_cast<std::size_t>(r)] + lw;
            // Drops rows from the top until the cell fits. With 100 pixels of room, rows of 21 and
            // a top row of 0, row 6 needs 147; dropping three leaves 84, so row 3 becomes the top.
            // A row taller than the room ends as the top row itself.
            while (used > room && top < cell.Y) {
                used -= rowHeights_[static_cast<std::size_t>(top)] + lw;
                ++top;
            }
        }
    }
    // With row selection the current column says nothing about what the user looks at, so the
    // horizontal position is kept.
    if (cell.X >= fixedCols_ && !options_.Contains(TGridOption::goRowSelect)) {
        if (cell.X < left) {
            left = cell.X;
        } else {
            const int lw = ColLineWidth();
            const int room = ViewWidth() - FixedWidth();
            int used = 0;
            for (int c = left; c <= cell.X; ++c)
                used += colWidths_[static_cast<std::size_t>(c)] + lw;
            while (used > room && left < cell.X) {
                used -= colWidths_[static_cast<std::size_t>(left)] + lw;
                ++left;
            }
        }
    }
    MoveTopLeft(left, top);
}

void TStringGrid::ScrollMessage(Qt::Orientation orientation, TScrollCode code, int position)
{
    // Without goThumbTracking the view stands still during the drag and follows when the thumb is
    // let go, through ThumbPosition.
    if (code == TScrollCode::ThumbTrack && !options_.Contains(TGridOption::goThumbTracking))
        return;
    if (orientation == Qt::Vertical)
        MoveTopLeft(topLeft_.X, position);
    else
        MoveTopLeft(position, topLeft_.Y);
}

// ---- Current cell and selection ------------------------------------------------------------

bool TStringGrid::SelectCell(int col, int row)
{
    // A cell can be selected unless the handler turns this to false.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, col, row, canSelect);
    return canSelect;
}

// The common path for changing the current cell. Only the bounds of the grid are checked here;
// MoveCurrent and the mouse handlers turn fixed cells away before they call it.
void TStringGrid::MoveCurrentCell(int col, int row, bool moveAnchor, bool show)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    // The handler is asked before any state changes, so a refusal leaves current cell, anchor,
    // editor and view untouched.
    if (!SelectCell(col, row))
        return;
    // The editor may still hold the text of the old cell. HideEdit writes it by inplaceCol_ and
    // inplaceRow_, so it reaches the right cell although current_ has moved on. With
    // goAlwaysShowEditor that is left to the next UpdateEdit.
    current_ = { col, row };
    if (!options_.Contains(TGridOption::goAlwaysShowEditor))
        HideEditor();
    // Keeping the anchor is what stretches a selection, so without goRangeSelect it follows the
    // current cell whatever the caller asks for.
    if (moveAnchor || !options_.Contains(TGridOption::goRangeSelect)) {
        anchor_ = current_;
        if (options_.Contains(TGridOption::goRowSelect))
            anchor_.X = colCount_ - 1;
    }
    if (options_.Contains(TGridOption::goRowSelect))
        current_.X = fixedCols_;
    if (show)
        ClampInView(current_);
    InvalidateGrid();
    SelectionChanged();
}

// Used by the mouse: the anchor moves and the current cell stays. Shift with a movement key works
// the other way round, moving the current cell away from the anchor; GetSelection gives the same
// rectangle for both.
void TStringGrid::MoveAnchor(TGridCoord cell)
{
    if (!options_.Contains(TGridOption::goRangeSelect)) {
        MoveCurrentCell(cell.X, cell.Y, true, true);
        return;
    }
    anchor_ = cell;
    if (options_.Contains(TGridOption::goRowSelect))
        anchor_.X = colCount_ - 1;
    ClampInView(cell);
    InvalidateGrid();
    SelectionChanged();
}

// Adds what the user's own moves bring with them: the editor follows and OnClick is raised, for
// key moves as well as for calls from code, and also when OnSelectCell refused the cell.
void TStringGrid::FocusCell(int col, int row, bool moveAnchor)
{
    MoveCurrentCell(col, row, moveAnchor, true);
    UpdateEdit();
    if (OnClick)
        OnClick(this);
}

void TStringGrid::SetCurrentQuietly(int col, int row)
{
    // Out of range values are clamped instead of throwing, and neither OnSelectCell nor OnClick is
    // raised. The view isn't scrolled to the cell either.
    current_ = { std::clamp(col, fixedCols_, colCount_ - 1), std::clamp(row, fixedRows_, rowCount_ - 1) };
    anchor_ = current_;
    if (options_.Contains(TGridOption::goRowSelect)) {
        current_.X = fixedCols_;
        anchor_.X = colCount_ - 1;
    }
    InvalidateGrid();
    SelectionChanged();
}

bool TStringGrid::MoveCurrent(int col, int row)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    if (IsFixedCell(col, row))
        return false;
    FocusCell(col, row, true);
    // Success is read from the outcome, as OnSelectCell may have refused the move. With row
    // selection the column was set to the first movable one, so only the row is compared.
    return current_.Y == row && (current_.X == col || options_.Contains(TGridOption::goRowSelect));
}

void TStringGrid::SetRow(int value)
{
    // Setting the row it already has raises no events.
    if (value != current_.Y)
        MoveCurrent(current_.X, value);
}

void TStringGrid::SetCol(int value)
{
    if (value != current_.X)
        MoveCurrent(value, current_.Y);
}

TGridRect TStringGrid::GetSelection() const
{
    // The anchor can lie on any side of the current cell, so the corners are sorted here; Contains
    // needs them in order.
    return { std::min(current_.X, anchor_.X), std::min(current_.Y, anchor_.Y),
        std::max(current_.X, anchor_.X), std::max(current_.Y, anchor_.Y) };
}

void TStringGrid::SetSelection(const TGridRect& value)
{
    const int left = std::min(value.Left, value.Right), right = std::max(value.Left, value.Right);
    const int top = std::min(value.Top, value.Bottom), bottom = std::max(value.Top, value.Bottom);
    // The upper left corner becomes the current cell and the lower right one the anchor, whichever
    // way round the caller gave them.
    MoveCurrentCell(left, top, true, true);
    if (current_.X == left || options_.Contains(TGridOption::goRowSelect))
        MoveAnchor({ right, bottom });
}

bool TStringGrid::IsCellSelected(int col, int row) const
{
    return !IsFixedCell(col, row) && GetSelection().Contains(col, row);
}

// ---- Rows and columns --------------------------------------------------------------------

void TStringGrid::MoveRow(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= rowCount_ || toIndex >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    if (fromIndex == toIndex)
        return;
    const auto from = rowHeights_.begin() + fromIndex;
    const auto to = rowHeights_.begin() + toIndex;
    // Rotating shifts the rows in between by one and keeps their order: moving 0 to 2 turns a, b,
    // c, d into b, c, a, d.
    if (fromIndex < toIndex)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    RowMoved(fromIndex, toIndex);
    // The current cell, the anchor and the editor stay with their rows.
    current_.Y = MovedIndex(current_.Y, fromIndex, toIndex);
    anchor_.Y = MovedIndex(anchor_.Y, fromIndex, toIndex);
    // Left behind, the index would send the next edit into another row. A value of -1 means the
    // editor holds no cell and must stay -1.
    if (inplaceRow_ >= 0)
        inplaceRow_ = MovedIndex(inplaceRow_, fromIndex, toIndex);
    UpdateScrollBars();
    InvalidateGrid();
}

void TStringGrid::MoveColumn(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= colCount_ || toIndex >= colCount_)
        throw EInvalidGridOperation("Grid index out of range");
    if (fromIndex == toIndex)
        return;
    auto moveIn = [&](auto& v) {
        const auto from = v.begin() + fromIndex;
        const auto to = v.begin() + toIndex;
        if (fromIndex < toIndex)
            std::rotate(from, from + 1, to + 1);
        else
            std::rotate(to, from, from + 1);
    };
    moveIn(colWidths_);
    moveIn(tabStops_);
    ColumnMoved(fromIndex, toIndex);
    // With row selection these columns mark the two ends of the row and must not follow a moved
    // column.
    if (!options_.Contains(TGridOption::goRowSelect)) {
        current_.X = MovedIndex(current_.X, fromIndex, toIndex);
        anchor_.X = MovedIndex(anchor_.X, fromIndex, toIndex);
    }
    if (inplaceCol_ >= 0)
        inplaceCol_ = MovedIndex(inplaceCol_, fromIndex, toIndex);
    UpdateScrollBars();
    InvalidateGrid();
}

void TStringGrid::SwapCellTexts(bool rows, int index1, int index2)
{
    // Swaps whole cells, so the objects go along with the texts, while widths and heights stay in
    // place. The indexes aren't checked here; the caller has to pass valid ones.
    if (rows) {
        for (auto& column : cells_)
            std::swap(column[static_cast<std::size_t>(index1)], column[static_cast<std::size_t>(index2)]);
    } else {
        std::swap(cells_[static_cast<std::size_t>(index1)], cells_[static_cast<std::size_t>(index2)]);
    }
    InvalidateGrid();
}

void TStringGrid::RowMoved(int fromIndex, int toIndex)
{
    for (auto& column : cells_) {
        const auto from = column.begin() + fromIndex;
        const auto to = column.begin() + toIndex;
        if (fromIndex < toIndex)
            std::rotate(from, from + 1, to + 1);
        else
            std::rotate(to, from, from + 1);
    }
}

void TStringGrid::ColumnMoved(int fromIndex, int toIndex)
{
    // Whole columns lie in one vector, so a single rotation moves their cells. RowMoved has to
    // rotate inside every column instead.
    const auto from = cells_.begin() + fromIndex;
    const auto to = cells_.begin() + toIndex;
    if (fromIndex < toIndex)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
}

// ---- The editor ----------------------------------------------------------------------------

bool TStringGrid::EditorShowing() const
{
    return inplaceEdit_ && inplaceEdit_->isVisible();
}

TInplaceEdit* TStringGrid::CreateEditor()
{
    return new TInplaceEdit(this);
}

bool TStringGrid::CanEditShow()
{
    // The editor needs goEditing and the wish kept in editorMode_, and doesn't go together with
    // row selection.
    if (!options_.Contains(TGridOption::goEditing) || options_.Contains(TGridOption::goRowSelect)
        || !editorMode_)
        return false;
    if (options_.Contains(TGridOption::goAlwaysShowEditor))
        return true;
    // Otherwise the editor opens only while the window's focus is in the grid or in the editor
    // itself. Asking the window, not the application, gives the same answer while another window
    // is active.
    QWidget* active = window()->focusWidget();
    return active == this || (inplaceEdit_ && active == inplaceEdit_);
}

void TStringGrid::SetEditText(int col, int row, const QString& text)
{
    // Indexes outside the grid are dropped without an error: SizeChanged closes the editor after
    // the counts have shrunk, when its cell may be gone already.
    if (col >= 0 && row >= 0 && col < colCount_ && row < rowCount_)
        SetCells(col, row, text);
}

void TStringGrid::InplaceTextChanged()
{
    if (inplaceCol_ >= 0 && inplaceRow_ >= 0)
        SetEditText(inplaceCol_, inplaceRow_, inplaceEdit_->Text());
}

// Brings the editor to the current cell if one may show: creates it on first use, moves it when
// the cell has changed, then places it. When it already holds the current cell its text isn't
// loaded again.
void TStringGrid::UpdateEdit()
{
    if (!CanEditShow())
        return;
    auto takeCell = [this] {
        // Set before the contents are loaded, so that changes from here on are written to the new
        // cell.
        inplaceCol_ = current_.X;
        inplaceRow_ = current_.Y;
        inplaceEdit_->UpdateContents();
        if (EditorSelectsAll())
            inplaceEdit_->SelectAll();
        else
            inplaceEdit_->Deselect();
    };
    if (!inplaceEdit_) {
        inplaceEdit_ = CreateEditor();
        takeCell();
    } else if (current_.X != inplaceCol_ || current_.Y != inplaceRow_) {
        // Writes the text back to the old cell; this has to happen before takeCell replaces the
        // indexes and the contents.
        HideEdit();
        takeCell();
    }
    // Asked again because hiding the editor hands focus over, and CanEditShow depends on the
    // focus.
    if (CanEditShow()) {
        const QRect cell = CellRect(current_.X, current_.Y);
        // A current cell scrolled out of view leaves the editor as it is, loaded but not moved.
        if (!cell.isEmpty())
            inplaceEdit_->Move(cell.translated(-viewport()->pos()));
    }
}

void TStringGrid::HideEdit()
{
    if (!inplaceEdit_)
        return;
    // The last text is stored while the indexes still name its cell.
    InplaceTextChanged();
    // Cleared before the editor is hidden: the loss of focus can lead back here through DoExit,
    // and that second call then writes nothing.
    inplaceCol_ = inplaceRow_ = -1;
    if (inplaceEdit_->isVisible()) {
        // Has to be read before hiding, which takes the focus away. Handing it to the grid keeps
        // the movement keys working after an edit.
        const bool focused = inplaceEdit_->hasFocus();
        inplaceEdit_->hide();
        if (focused)
            setFocus(Qt::OtherFocusReason);
        InvalidateGrid();
    }
}

void TStringGrid::ShowEditor()
{
    // Records the wish to edit even if CanEditShow refuses for now; a later UpdateEdit can then
    // still open the editor.
    editorMode_ = true;
    UpdateEdit();
}

void TStringGrid::HideEditor()
{
    editorMode_ = false;
    HideEdit();
}

void TStringGrid::SetEditorMode(bool value)
{
    if (!value) {
        HideEditor();
        return;
    }
    ShowEditor();
    // Opening by F2 or from code puts the caret behind the text with nothing selected, so typing
    // adds to the text and doesn't replace it.
    if (inplaceEdit_)
        inplaceEdit_->Deselect();
}

// Does an edit the way a user would: go to the cell, open the editor, set the text, accept it. It
// gives false as soon as a step is refused.
bool TStringGrid::EditCellText(int col, int row, const QString& text)
{
    if (col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_
        || !CanEditCell(col, row))
        return false;
    if ((current_.X != col || current_.Y != row) && !MoveCurrent(col, row))
        return false;
    // Without goAlwaysShowEditor, CanEditShow wants the focus in the grid, so it has to be set
    // before ShowEditor.
    setFocus(Qt::OtherFocusReason);
    ShowEditor();
    if (!EditorShowing())
        return false;
    inplaceEdit_->SetText(text);
    AcceptEdit();
    // Compares the stored text, as opening the editor and setting its text doesn't prove that the
    // cell took it.
    return GetCells(col, row) == text;
}

bool TStringGrid::ShowEditorChar(QKeyEvent* event)
{
    ShowEditor();
    if (!EditorShowing())
        return false;
    // The character that opened the editor is sent on as a new event, so it becomes the first one
    // typed there. If UpdateEdit selected the whole text, it replaces that text.
    QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
    QCoreApplication::sendEvent(inplaceEdit_, &typed);
    return true;
}

void TStringGrid::DoExit()
{
    // Leaving the grid closes the editor, except where it is meant to show permanently.
    if (!options_.Contains(TGridOption::goAlwaysShowEditor))
        HideEditor();
}

// ---- Keys ------------------------------------------------------------------------------------

void TStringGrid::KeyDown(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool rowSelect = options_.Contains(TGridOption::goRowSelect);
    // The cases below only shift these two targets, the current cell and the view, and may run
    // past the edges. Both are clamped and applied once after the switch.
    TGridCoord next = current_;
    TGridCoord topLeft = topLeft_;
    // At least 1, so the page keys still move when not even one row fits the view.
    const int pageHeight = std::max(1, GetVisibleRowCount());
    const int pageWidth = std::max(1, GetVisibleColCount());
    bool handled = true;
    if (ctrl) {
        switch (event->key()) {
        // Ctrl with Up or Down scrolls by one row and leaves the current cell alone, even if it
        // goes out of view.
        case Qt::Key_Up:
            --topLeft.Y;
            break;
        case Qt::Key_Down:
            ++topLeft.Y;
            break;
        case Qt::Key_Left:
            if (!rowSelect) {
                next.X -= pageWidth;
                topLeft.X -= pageWidth;
            }
            break;
        case Qt::Key_Right:
            if (!rowSelect) {
                next.X += pageWidth;
                topLeft.X += pageWidth;
            }
            break;
        case Qt::Key_PageUp:
            next.Y = topLeft_.Y;
            break;
        case Qt::Key_PageDown:
            // The last row wholly in view: with a top row of 10 and a page of 5 this is row 14.
            next.Y = topLeft_.Y + pageHeight - 1;
            break;
        case Qt::Key_Home:
            next = { fixedCols_, fixedRows_ };
            break;
        case Qt::Key_End:
            next = { colCount_ - 1, rowCount_ - 1 };
            break;
        default:
            handled = false;
            break;
        }
    } else {
        switch (event->key()) {
        case Qt::Key_Up:
            --next.Y;
            break;
        case Qt::Key_Down:
            ++next.Y;
            break;
        case Qt::Key_Left:
            // With row selection the current column is fixed, so Left and Right scroll the view
            // instead.
            if (rowSelect)
                --topLeft.X;
            else
                --next.X;
            break;
        case Qt::Key_Right:
            if (rowSelect)
                ++topLeft.X;
            else
                ++next.X;
            break;
        case Qt::Key_PageDown:
            // Cell and view move by the same amount, so the current cell keeps its place on the
            // screen unless an edge is reached.
            next.Y += pageHeight;
            topLeft.Y += pageHeight;
            break;
        case Qt::Key_PageUp:
            next.Y -= pageHeight;
            topLeft.Y -= pageHeight;
            break;
        case Qt::Key_Home:
            if (rowSelect)
                next.Y = fixedRows_;
            else
                next.X = fixedCols_;
            break;
        case Qt::Key_End:
            if (rowSelect)
                next.Y = rowCount_ - 1;
            else
                next.X = colCount_ - 1;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (!(mods & Qt::AltModifier)) {
                // Qt reports Shift+Tab as Backtab, so both forms are accepted.
                const bool back = shift || event->key() == Qt::Key_Backtab;
                // Goes along the row, wraps into the next one and from the last row to the first,
                // and skips columns that are no tab stop. It also ends back in the starting
                // column, without which a grid with no tab stops would loop forever; the cell is
                // then one row further on.
                do {
                    if (back) {
                        if (--next.X < fixedCols_) {
                            next.X = colCount_ - 1;
                            if (--next.Y < fixedRows_)
                                next.Y = rowCount_ - 1;
                        }
                    } else if (++next.X >= colCount_) {
                        next.X = fixedCols_;
                        if (++next.Y >= rowCount_)
                            next.Y = fixedRows_;
                    }
                } while (!GetTabStops(next.X) && next.X != current_.X);
            }
            break;
        case Qt::Key_F2:
            SetEditorMode(true);
            break;
        default:
            handled = false;
            break;
        }
    }
    // The event is left ignored, which tells keyPressEvent to try it as a character.
    if (!handled)
        return;
    event->accept();
    topLeft.X = std::clamp(topLeft.X, fixedCols_, MaxLeftCol());
    topLeft.Y = std::clamp(topLeft.Y, fixedRows_, MaxTopRow());
    // The view moves first; ClampInView, called by way of FocusCell, then corrects it only if the
    // new cell isn't in view.
    if (topLeft.X != topLeft_.X || topLeft.Y != topLeft_.Y)
        MoveTopLeft(topLeft.X, topLeft.Y);
    next.X = std::clamp(next.X, fixedCols_, colCount_ - 1);
    next.Y = std::clamp(next.Y, fixedRows_, rowCount_ - 1);
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    // Shift leaves the anchor behind and so extends the selection, but Shift+Tab just moves back
    // like Tab. At an edge, where the target is the current cell, nothing happens and OnClick
    // isn't raised.
    if (next.X != current_.X || next.Y != current_.Y)
        FocusCell(next.X, next.Y, !shift || tab);
}

void TStringGrid::KeyPress(QChar& key)
{
    // Enter toggles the editor; a grid that edits nothing leaves it to the window.
    if (key == QChar(u'\r') && options_.Contains(TGridOption::goEditing)
        && !options_.Contains(TGridOption::goAlwaysShowEditor)) {
        if (editorMode_)
            HideEditor();
        else
            ShowEditor();
        // A cleared key tells the caller it was used: CharTyped accepts the event and the editor
        // inserts nothing.
        key = QChar();
    }
}

void TStringGrid::CharTyped(QKeyEvent* event)
{
    const QChar key = CharOf(event);
    if (key.isNull() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return;
    // A character that edits opens the editor and is typed into it. The event counts as used even
    // if the editor can't show, so it doesn't travel on to the parent.
    if (options_.Contains(TGridOption::goEditing) && IsEditingChar(key)) {
        ShowEditorChar(event);
        event->accept();
        return;
    }
    QChar k = key;
    // What remains is Enter, Escape and Tab, or any character when the grid doesn't edit. It
    // counts as used only if KeyPress clears it, otherwise it goes on to the base class.
    KeyPress(k);
    if (k.isNull())
        event->accept();
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    const QPointer<TStringGrid> self(this);
    // Key events arrive accepted, so the mark is taken off first; afterwards it shows whether
    // KeyDown or CharTyped used the key.
    event->ignore();
    KeyDown(event);
    // Event handlers of the grid run inside KeyDown and might destroy it, so self is tested before
    // any member is used.
    if (!self || event->isAccepted())
        return;
    CharTyped(event);
    if (self && !event->isAccepted())
        QAbstractScrollArea::keyPressEvent(event);
}

// A result of false makes QWidget pass the Tab key to keyPressEvent, where KeyDown moves the
// current cell; otherwise Tab goes to the next control.
bool TStringGrid::focusNextPrevChild(bool next)
{
    // With goTabs the grid keeps Tab for itself.
    if (options_.Contains(TGridOption::goTabs))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TStringGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus border and the highlight of the current cell depend on the focus, so gaining or
    // losing it needs a repaint.
    InvalidateGrid();
    SelectionChanged();
}

void TStringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateGrid();
    // Focus that moved into the grid's own editor hasn't left the grid, and closing the editor
    // then would end the edit as it starts.
    QWidget* now = QApplication::focusWidget();
    if (now != this && !(inplaceEdit_ && now == inplaceEdit_))
        DoExit();
}

// ---- Mouse ---------------------------------------------------------------------------------

int TStringGrid::SizingColumn(const QPoint& point) const
{
    // Columns are sized only by dragging in the fixed rows, so a grid without fixed rows has no
    // place to do it.
    if (!options_.Contains(TGridOption::goColSizing) || point.y() >= FixedHeight())
        return -1;
    for (int c = 0; c < colCount_; ++c) {
        const int x = ColumnX(c);
        // Columns scrolled out on the left give -1 although visible ones follow, so the search
        // goes on.
        if (x < 0)
            continue;
        // A column at 65 with a width of 64 and a line of 1 has its line at 129, which the margin
        // widens to 127 up to 131. Where two lines are that close together, the left column is
        // taken.
        const int line = x + colWidths_[static_cast<std::size_t>(c)] + ColLineWidth() / 2;
        if (std::abs(point.x() - line) <= SizingMargin)
            return c;
        if (x > ViewWidth())
            break;
    }
    return -1;
}

int TStringGrid::SizingRow(const QPoint& point) const
{
    // Works as SizingColumn does, with rows sized by dragging in the fixed columns.
    if (!options_.Contains(TGridOption::goRowSizing) || point.x() >= FixedWidth())
        return -1;
    for (int r = 0; r < rowCount_; ++r) {
        const int y = RowY(r);
        if (y < 0)
            continue;
        const int line = y + rowHeights_[static_cast<std::size_t>(r)] + RowLineWidth() / 2;
        if (std::abs(point.y() - line) <= SizingMargin)
            return r;
        if (y > ViewHeight())
            break;
    }
    return -1;
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPointer<TStringGrid> self(this);
    if (!hasFocus() && !(inplaceEdit_ && inplaceEdit_->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    if (!self)
        return;
    const QPoint at = event->position().toPoint();
    const TGridCoord cell = ViewportCoord(at);
    if (cell.X >= 0 && IsFixedCell(cell.X, cell.Y)) {
        // Reported before sizing and moving are looked at, so it also comes for a press that
        // starts one of those.
        FixedCellPressed(cell.X, cell.Y);
        if (!self)
            return;
    }
    // Tested before the cell under the mouse, because the margin around a line reaches into the
    // cells on both sides.
    if (const int c = SizingColumn(at); c >= 0) {
        gridState_ = TGridState::gsColSizing;
        sizingIndex_ = c;
        sizingStart_ = at.x();
        // The width at the press is kept and the drag is measured from there, so small mouse moves
        // don't add up rounding or clamping errors.
        sizingOrigin_ = colWidths_[static_cast<std::size_t>(c)];
        return;
    }
    if (const int r = SizingRow(at); r >= 0) {
        gridState_ = TGridState::gsRowSizing;
        sizingIndex_ = r;
        sizingStart_ = at.y();
        sizingOrigin_ = rowHeights_[static_cast<std::size_t>(r)];
        return;
    }
    if (cell.X < 0)
        return;
    if (IsFixedCell(cell.X, cell.Y)) {
        if (options_.Contains(TGridOption::goColMoving) && cell.Y < fixedRows_ && cell.X >= fixedCols_) {
            gridState_ = TGridState::gsColMoving;
            movingFrom_ = cell.X;
        } else if (options_.Contains(TGridOption::goRowMoving) && cell.X < fixedCols_
            && cell.Y >= fixedRows_) {
            gridState_ = TGridState::gsRowMoving;
            movingFrom_ = cell.Y;
        }
        return;
    }
    // A press on the cell that is already current opens the editor; a press elsewhere just moves
    // there first.
    if (options_.Contains(TGridOption::goEditing) && cell == current_
        && !options_.Contains(TGridOption::goRowSelect)) {
        ShowEditor();
        return;
    }
    if ((event->modifiers() & Qt::ShiftModifier) && options_.Contains(TGridOption::goRangeSelect))
        MoveAnchor(cell);
    else
        MoveCurrentCell(cell.X, cell.Y, true, true);
    // The editor and OnClick wait for the release, so a drag over cells doesn't open the editor on
    // the way.
    if (self)
        gridState_ = TGridState::gsSelecting;
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    switch (gridState_) {
    case TGridState::gsSelecting: {
        // The state alone isn't enough: the release may have gone elsewhere, and moving without a
        // button must not select.
        if (!(event->buttons() & Qt::LeftButton))
            break;
        const TGridCoord cell = ViewportCoord(at);
        // Fixed cells don't extend the selection, nor does a point outside the cells, which gives
        // -1 and so is below any fixed count.
        if (cell.X < fixedCols_ || cell.Y < fixedRows_)
            break;
        if (options_.Contains(TGridOption::goRangeSelect)) {
            // With row selection MoveAnchor puts the anchor in the last column, so the comparison
            // uses that column too. Otherwise each mouse move within a row would count as a
            // change.
            const TGridCoord corner { options_.Contains(TGridOption::goRowSelect) ? colCount_ - 1 : cell.X,
                cell.Y };
            if (!(corner == anchor_))
                MoveAnchor(cell);
        } else if (!(cell == current_)
            && !(options_.Contains(TGridOption::goRowSelect) && cell.Y == current_.Y)) {
            MoveCurrentCell(cell.X, cell.Y, true, true);
        }
        break;
    }
    case TGridState::gsColSizing:
        // With a width of 64 at the press, a press at 130 and the mouse at 120 the width becomes
        // 54. It stops at 0 when dragged further left.
        SetColWidths(sizingIndex_, std::max(0, sizingOrigin_ + at.x() - sizingStart_));
        break;
    case TGridState::gsRowSizing:
        SetRowHeights(sizingIndex_, std::max(0, sizingOrigin_ + at.y() - sizingStart_));
        break;
    default:
        if (SizingColumn(at) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else if (SizingRow(at) >= 0)
            viewport()->setCursor(Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
        break;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const QPointer<TStringGrid> self(this);
    // Reset before anything else runs, so handlers called below find the grid at rest and may
    // start new actions.
    const TGridState state = std::exchange(gridState_, TGridState::gsNormal);
    const TGridCoord cell = ViewportCoord(event->position().toPoint());
    switch (state) {
    case TGridState::gsSelecting:
        // The editor opens on the new cell only if editorMode_ is still on, as MoveCurrentCell has
        // closed it unless goAlwaysShowEditor is set.
        UpdateEdit();
        if (self && OnClick)
            OnClick(this);
        break;
    case TGridState::gsColMoving:
        // Letting go over a fixed column or outside the cells cancels the move, since the index is
        // then below fixedCols_.
        if (cell.X >= fixedCols_ && cell.X != movingFrom_)
            MoveColumn(movingFrom_, cell.X);
        break;
    case TGridState::gsRowMoving:
        if (cell.Y >= fixedRows_ && cell.Y != movingFrom_)
            MoveRow(movingFrom_, cell.Y);
        break;
    default:
        break;
    }
    if (self)
        MouseReleased();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointer<TStringGrid> self(this);
    // The second press of a double click selects as the first one does.
    const TGridCoord cell = ViewportCoord(event->position().toPoint());
    // No selecting state is entered, so the release that ends the double click raises no further
    // OnClick.
    if (cell.X >= 0 && !IsFixedCell(cell.X, cell.Y) && !(cell == current_))
        MoveCurrentCell(cell.X, cell.Y, true, true);
    if (self && OnDblClick)
        OnDblClick(this);
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Comes before the editor is placed, as a larger grid may need its view pulled back and that
    // shifts the cell.
    UpdateScrollBars();
    if (EditorShowing()) {
        const QRect cell = CellRect(current_.X, current_.Y);
        if (!cell.isEmpty())
            inplaceEdit_->Move(cell.translated(-viewport()->pos()));
    }
}

// ---- Painting ----------------------------------------------------------------------------

void TStringGrid::DoDrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state)
{
    if (OnDrawCell)
        OnDrawCell(this, p, col, row, rect, state);
}

void TStringGrid::DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state)
{
    // The default look is painted first and the handler runs after it in either case, so it can
    // add to the cell or, without default drawing, paint it alone.
    if (defaultDrawing_) {
        // Fixed cells get the fixed colour and selected ones the highlight. The focused cell keeps
        // the normal colours unless goDrawFocusSelected or goRowSelect is set, so it stands out
        // within a selection.
        TColor brush = color_, text = GetFontColor(*this);
        if (state.Contains(TGridDrawStateFlag::gdFixed)) {
            brush = fixedColor_;
        } else if (state.Contains(TGridDrawStateFlag::gdSelected)
            && (!state.Contains(TGridDrawStateFlag::gdFocused)
                || options_.Contains(TGridOption::goDrawFocusSelected)
                || options_.Contains(TGridOption::goRowSelect))) {
            brush = clHighlight;
            text = clHighlightText;
        }
        p.fillRect(rect, ColorToQColor(brush));
        p.setFont(font());
        p.setPen(ColorToQColor(text));
        p.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, GetCells(col, row));
    }
    DoDrawCell(p, col, row, rect, state);
}

void TStringGrid::paintEvent(QPaintEvent* event)
{
    repaintPending_ = false;
    QPainter p(viewport());
    const QRect area = event->rect();
    p.fillRect(area, ColorToQColor(color_));
    const int lwC = ColLineWidth(), lwR = RowLineWidth();
    const int width = viewport()->width(), height = viewport()->height();
    // The columns and rows in view with their positions.
    std::vector<std::pair<int, int>> cols, rows;
    // Lists the fixed columns and then those from topLeft_.X, in the same order and with the same
    // sums as ColumnX and ColumnAt. The three have to agree, or clicks would hit other cells than
    // the ones drawn.
    int x = 0;
    for (int c = 0; c < fixedCols_ && x < width; ++c) {
        cols.emplace_back(c, x);
        x += colWidths_[static_cast<std::size_t>(c)] + lwC;
    }
    for (int c = topLeft_.X; c < colCount_ && x < width; ++c) {
        cols.emplace_back(c, x);
        x += colWidths_[static_cast<std::size_t>(c)] + lwC;
    }
    int y = 0;
    for (int r = 0; r < fixedRows_ && y < height; ++r) {
        rows.emplace_back(r, y);
        y += rowHeights_[static_cast<std::size_t>(r)] + lwR;
    }
    for (int r = topLeft_.Y; r < rowCount_ && y < height; ++r) {
        rows.emplace_back(r, y);
        y += rowHeights_[static_cast<std::size_t>(r)] + lwR;
    }
    // While the editor has the focus the grid still counts as focused, so the current cell doesn't
    // change its look during an edit.
    const bool focused = hasFocus() || (inplaceEdit_ && inplaceEdit_->hasFocus());
    const bool editorOver = EditorShowing();
    const TGridRect selection = GetSelection();
    const QColor fixedLine = ColorToQColor(clBlack), normalLine = ColorToQColor(clSilver);
    const bool raised
        = options_.Contains(TGridOption::goFixedVertLine) && options_.Contains(TGridOption::goFixedHorzLine);
    for (const auto& [row, top] : rows) {
        const int h = rowHeights_[static_cast<std::size_t>(row)];
        // Cells outside the area to be painted are skipped here; their positions were still needed
        // to place the ones after them.
        if (top > area.bottom() || top + h + lwR <= area.top())
            continue;
        for (const auto& [col, left] : cols) {
            const int w = colWidths_[static_cast<std::size_t>(col)];
            if (left > area.right() || left + w + lwC <= area.left())
                continue;
            const bool fixed = IsFixedCell(col, row);
            const QRect rect(left, top, w, h);
            const bool vertLine
                = options_.Contains(fixed ? TGridOption::goFixedVertLine : TGridOption::goVertLine);
            const bool horzLine
                = options_.Contains(fixed ? TGridOption::goFixedHorzLine : TGridOption::goHorzLine);
            // Both line strips include the corner where they cross, so it is covered when only one
            // of the two kinds is drawn.
            if (vertLine && lwC > 0)
                p.fillRect(left + w, top, lwC, h + lwR, fixed ? fixedLine : normalLine);
            if (horzLine && lwR > 0)
                p.fillRect(left, top + h, w + lwC, lwR, fixed ? fixedLine : normalLine);
            TGridDrawState state;
            if (fixed) {
                state.Include(TGridDrawStateFlag::gdFixed);
            } else {
                if (focused && col == current_.X && row == current_.Y)
                    state.Include(TGridDrawStateFlag::gdFocused);
                if (selection.Contains(col, row))
                    state.Include(TGridDrawStateFlag::gdSelected);
            }
            // The editor hides this cell, so its contents aren't painted; its grid lines, drawn
            // above, remain.
            if (editorOver && col == current_.X && row == current_.Y)
                continue;
            p.save();
            // Keeps long texts and drawing handlers out of the neighbouring cells. The clip
            // includes the lines, so a handler may paint over those. save and restore undo what it
            // does to pen, font and clip.
            p.setClipRect(QRect(left, top, w + lwC, h + lwR));
            DrawCell(p, col, row, rect, state);
            p.restore();
            // Drawn after the cell, so that neither its background nor a handler covers the edge.
            if (fixed && raised && h > 0 && w > 0) {
                // The raised edge of fixed cells.
                const QColor light = ColorToQColor(clBtnHighlight);
                p.fillRect(left, top, w, 1, light);
                p.fillRect(left, top, 1, h, light);
            }
            if (state.Contains(TGridDrawStateFlag::gdFocused) && !options_.Contains(TGridOption::goRowSelect))
                DrawFocusBorder(p, rect);
        }
    }
}

// ---- Stored entries ------------------------------------------------------------------------

bool TStringGrid::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    const bool widths = SameIdentifier(name, "ColWidths");
    if (!widths && !SameIdentifier(name, "RowHeights"))
        return false;
    if (!value.IsList())
        throw EStoredValueError(std::string(name) + ": a list of integers is expected", 0);
    TStoredListReader reader(value);
    // The whole list is read before a size is set, so an item of the wrong kind throws while the
    // grid is still unchanged.
    std::vector<int> sizes;
    while (!reader.EndOfList())
        sizes.push_back(static_cast<int>(reader.ReadInteger(-1, 0x7fffffff)));
    const int count = widths ? colCount_ : rowCount_;
    // Surplus sizes are ignored, and columns or rows beyond the list keep theirs. The counts must
    // therefore be set before these entries are read.
    for (int i = 0; i < count && i < static_cast<int>(sizes.size()); ++i) {
        if (widths)
            SetColWidths(i, sizes[static_cast<std::size_t>(i)]);
        else
            SetRowHeights(i, sizes[static_cast<std::size_t>(i)]);
    }
    return true;
}

std::vector<std::pair<std::string, TStoredValue>> TStringGrid::StoredEntries() const
{
    std::vector<std::pair<std::string, TStoredValue>> entries;
    auto sizes = [&](const char* name, const std::vector<int>& values, int byDefault) {
        // Nothing is written when the sizes all equal the default. Otherwise the full list is,
        // because an item is matched to its column or row by position alone.
        if (std::all_of(values.begin(), values.end(), [&](int v) { return v == byDefault; }))
            return;
        std::vector<TStoredValue> items;
        for (int v : values)
            items.push_back(TStoredValue::MakeInteger(v));
        entries.emplace_back(name, TStoredValue::MakeList(std::move(items)));
    };
    sizes("ColWidths", colWidths_, defaultColWidth_);
    sizes("RowHeights", rowHeights_, defaultRowHeight_);
    return entries;
}

// ---- What a screen reader reads --------------------------------------------------------------

void TStringGrid::SetColumnCaptions(const QStringList& captions)
{
    if (captions == columnCaptions_)
        return;
    const bool had = HasColumnHeaders();
    columnCaptions_ = captions;
    // Gaining or losing headers changes the table itself and needs a reset; new texts under the
    // same structure only need a header event.
    if (had != HasColumnHeaders())
        StructureChanged();
    else if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TableColumnHeaderChanged);
        QAccessible::updateAccessibility(&event);
    }
}

bool TStringGrid::HasColumnHeaders() const
{
    return fixedRows_ > 0 || !columnCaptions_.isEmpty();
}

QString TStringGrid::ColumnHeader(int col) const
{
    // A caption wins over the cells. Columns past the end of the list fall back to their fixed
    // rows, where "Flow" above "m3/h" reads "Flow, m3/h"; empty cells leave no stray comma.
    if (col >= 0 && col < columnCaptions_.size())
        return OneLine(columnCaptions_[col]);
    QStringList texts;
    for (int r = 0; r < fixedRows_; ++r) {
        const QString text = OneLine(GetCells(col, r));
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QStringLiteral(", "));
}

QString TStringGrid::RowHeader(int row) const
{
    QStringList texts;
    for (int c = 0; c < fixedCols_; ++c) {
        const QString text = OneLine(GetCells(c, row));
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QStringLiteral(", "));
}

void TStringGrid::StructureChanged()
{
    // Builds no event unless an assistive tool is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}

void TStringGrid::SelectionChanged()
{
    // Called on each move of the current cell or anchor, so it returns at once when nobody
    // listens.
    if (!QAccessible::isActive())
        return;
    NotifyGridSelection(this);
}
