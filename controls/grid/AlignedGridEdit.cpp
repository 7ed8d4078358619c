// The aligned grid's editing: its editor, the edit events it posts to itself,
// the next cell after an edit or for Tab, and its keys.
#include "controls/grid/AlignedGrid.h"

#include "controls/drawing/VcColors.h"

#include <QKeyEvent>
#include <QMetaObject>

// ---- The editor -------------------------------------------------------------------------

TNewInplaceEdit::TNewInplaceEdit(TAlignedStringGrid* grid)
    : TInplaceEdit(grid)
    , aligned_(grid)
{
}

// Takes over the current cell with its alignment, font and colours. The col_ and row_ set here are
// what CanEditShow later compares with the current cell, and what KeyPress names in the messages
// it posts.
void TNewInplaceEdit::UpdateContents()
{
    col_ = aligned_->GetCol();
    row_ = aligned_->GetRow();
    alignment_ = aligned_->CellAlignment(col_, row_);
    SetTextAlignment(alignment_ == TMyAlign::alRight ? Qt::AlignRight
            : alignment_ == TMyAlign::alCenter       ? Qt::AlignHCenter
                                                     : Qt::AlignLeft);
    const TMyFont font = aligned_->CellFont(col_, row_);
    setFont(font.ToQFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ColorToQColor(font.Color));
    pal.setColor(QPalette::Base, ColorToQColor(aligned_->CellBrush(col_, row_).Color));
    setPalette(pal);
    multiline_ = aligned_->GetEditMultiline();
    TInplaceEdit::UpdateContents();
}

bool TNewInplaceEdit::KeyDown(QKeyEvent* event)
{
    // A multi-line editor keeps the keys that move inside its text.
    if (multiline_) {
        switch (event->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return false;
        default:
            break;
        }
    }
    return TInplaceEdit::KeyDown(event);
}

void TNewInplaceEdit::KeyPress(QChar& key)
{
    // CanEditShow sets both to -1 when a cell may not be edited; keys typed then are swallowed by
    // clearing them.
    if (col_ < 0 || row_ < 0) {
        key = QChar();
        return;
    }
    if (key == QChar(u'\r')) {
        if (!multiline_) {
            // The end of the edit is queued, so it runs after this key has been handled and the
            // base editor has had its Enter.
            aligned_->PostEditMessage(&TAlignedStringGrid::EndEditGoOnMessage, col_, row_);
            TInplaceEdit::KeyPress(key);
        } else if (!aligned_->CanEditModify()) {
            // In a multi-line editor Enter stays in the key and goes into the text, unless the
            // cell may not be modified.
            key = QChar();
        }
        return;
    }
    if (key == QChar(0x1b) && !multiline_) {
        // Puts back the text kept when the edit began, then hands the base editor an Enter in
        // place of the Escape. The posted message is the cancelling one, so neither OnValidateEdit
        // nor OnAfterEdit is called for it.
        SetText(savedText_);
        aligned_->PostEditMessage(&TAlignedStringGrid::CancelEditMessage, col_, row_);
        key = QChar(u'\r');
        TInplaceEdit::KeyPress(key);
        return;
    }
    if (key == QChar(u'\t')) {
        key = QChar();
        return;
    }
    TInplaceEdit::KeyPress(key);
}

TInplaceEdit* TAlignedStringGrid::CreateEditor()
{
    return new TNewInplaceEdit(this);
}

// ---- Edit events ------------------------------------------------------------------------

bool TAlignedStringGrid::ValidCell(int col, int row) const
{
    return col >= 0 && row >= 0 && col < GetColCount() && row < GetRowCount();
}

// Queues a call to one of the grid's own methods for the event loop. The cell is captured by value
// and may be gone when the call runs, which is why the receivers test ValidCell. With the grid as
// context object, a call still pending when the grid is destroyed is dropped.
void TAlignedStringGrid::PostEditMessage(void (TAlignedStringGrid::*message)(int, int), int col, int row)
{
    QMetaObject::invokeMethod(
        this, [this, message, col, row] { (this->*message)(col, row); }, Qt::QueuedConnection);
}

// Decides whether the editor may show in the current cell, and on the way ends the edit of the
// cell being left and begins the new one.
bool TAlignedStringGrid::CanEditShow()
{
    const TGridOptions options = GetOptions();
    if (options.Contains(TGridOption::goAlwaysShowEditor))
        SetEditorModeFlag(true);
    TNewInplaceEdit* editor = Editor();
    // The editor leaves a cell it was editing: that edit ends. (Only an edit
    // under way: one ended by Enter or cancelled by Escape was ended again,
    // with OnValidateEdit and OnAfterEdit, when the current cell moved on.)
    if (editor && (editor->col_ != GetCol() || editor->row_ != GetRow())) {
        if (editor->started_ && ValidCell(editor->col_, editor->row_))
            PostEditMessage(&TAlignedStringGrid::EndEditMessage, editor->col_, editor->row_);
        editor->started_ = false;
    }
    const bool result = TStringGrid::CanEditShow() && CellEditable(GetCol(), GetRow());
    if (result) {
        // On the first call after a move the editor still holds the old cell, so nothing begins
        // yet. Once UpdateContents has taken over the new cell, a later call passes this test;
        // started_ then keeps further calls from beginning the edit twice.
        if (editor && !editor->started_ && editor->col_ == GetCol() && editor->row_ == GetRow()) {
            editor->started_ = true;
            // Called directly, before the text is saved: if an OnBeforeEdit handler changes the
            // cell, Escape brings back the changed text.
            BeginEditMessage(GetCol(), GetRow());
            editor->savedText_ = GetCells(GetCol(), GetRow());
        }
    } else {
        // Detaches the editor from its cell, so KeyPress swallows what is typed and the next call
        // here sees a different cell.
        if (editor)
            editor->col_ = editor->row_ = -1;
        SetEditorModeFlag(false);
    }
    return result;
}

void TAlignedStringGrid::BeginEditMessage(int col, int row)
{
    if (!ValidCell(col, row))
        return;
    if (OnBeforeEdit)
        OnBeforeEdit(this, col, row);
    editing_ = true;
}

// The state is cleared even if the cell no longer exists; the event is raised for a valid cell.
void TAlignedStringGrid::CancelEditMessage(int col, int row)
{
    editing_ = false;
    if (TNewInplaceEdit* editor = Editor())
        editor->started_ = false;
    if (ValidCell(col, row) && OnCancelEdit)
        OnCancelEdit(this, col, row);
}

// Ends the edit of a cell: validation first, then OnAfterEdit. It returns false just when the
// handler refuses the text, and the edit then goes on in that cell. A cell that no longer exists
// counts as accepted, without events.
bool TAlignedStringGrid::FinishEdit(int col, int row)
{
    editing_ = false;
    TNewInplaceEdit* editor = Editor();
    // Cleared before the handlers run, so that a CanEditShow during them does not post a second
    // end for the same edit.
    if (editor)
        editor->started_ = false;
    if (!ValidCell(col, row))
        return true;
    bool result = true;
    if (OnValidateEdit)
        OnValidateEdit(this, col, row, result);
    if (!result) {
        // The user stays in the cell with the edit going on, the focus too.
        QWidget* active = window()->focusWidget();
        if (active != this && active != editor)
            setFocus(Qt::OtherFocusReason);
        if (GetCol() != col || GetRow() != row)
            FocusCell(col, row, true);
        // Marks the edit as under way in this cell before the editor is shown. CanEditShow then
        // neither ends it nor begins it anew, so OnBeforeEdit is not raised again and savedText_
        // keeps the text from before the edit.
        if (editor) {
            editor->col_ = col;
            editor->row_ = row;
            editor->started_ = true;
        }
        ShowEditor();
        editing_ = true;
        return false;
    }
    if (OnAfterEdit)
        OnAfterEdit(this, col, row);
    return true;
}

// As Enter does: the editor hides, its text in the cell, and the edit ends
// (a refused validation shows the editor again).
void TAlignedStringGrid::AcceptEdit()
{
    // Read before the editor hides, so the edit ends for the cell it was made in.
    const int col = GetCol(), row = GetRow();
    HideEditor();
    FinishEdit(col, row);
}

void TAlignedStringGrid::EndEditMessage(int col, int row)
{
    FinishEdit(col, row);
}

// Enter's way on: once the edit is accepted, it walks from the current cell to the next editable
// one and opens the editor there. NextCell's -1 ends the walk without a move.
void TAlignedStringGrid::EndEditGoOnMessage(int col, int row)
{
    if (!FinishEdit(col, row) || !autoEditNextCell_ || !ValidCell(col, row))
        return;
    const TGridCoord start { GetCol(), GetRow() };
    const int cols = GetColCount(), rows = GetRowCount();
    TGridCoord cell = start;
    for (;;) {
        cell = NextCell(cell.X, cell.Y, nextCellEdit_, afterLastCellEdit_);
        if (cell.X < 0)
            return;
        // A freshly added column or row is taken even if its cell is not editable. Growth must be
        // tested before the comparison with the start, since a column inserted at the first free
        // place can give the same coordinates again.
        const bool grown = GetColCount() != cols || GetRowCount() != rows;
        // Editability is tested before the return to the start, so if the start is the sole
        // editable cell on the way, it is edited again.
        if (grown || CellEditable(cell.X, cell.Y))
            break;
        if (cell == start)
            return;
    }
    FocusCell(cell.X, cell.Y, true);
    ShowEditor();
    editing_ = true;
}

// ---- The next cell ------------------------------------------------------------------------

TGridCoord TAlignedStringGrid::NextCell(int col, int row, T_nextcell direction, T_lastcell afterLast)
{
    using enum T_nextcell;
    const int fc = GetFixedCols(), fr = GetFixedRows();
    const int lastCol = GetColCount() - 1, lastRow = GetRowCount() - 1;
    switch (direction) {
    case nc_rightdown:
        if (++col > lastCol)
            col = fc, ++row;
        break;
    case nc_downright:
        if (++row > lastRow)
            row = fr, ++col;
        break;
    case nc_leftdown:
        if (--col < fc)
            col = lastCol, ++row;
        break;
    case nc_downleft:
        if (++row > lastRow)
            row = fr, --col;
        break;
    case nc_leftup:
        if (--col < fc)
            col = lastCol, --row;
        break;
    case nc_upleft:
        if (--row < fr)
            row = lastRow, --col;
        break;
    case nc_rightup:
        if (++col > lastCol)
            col = fc, --row;
        break;
    case nc_upright:
        if (--row < fr)
            row = lastRow, ++col;
        break;
    }
    if (col >= fc && col <= lastCol && row >= fr && row <= lastRow)
        return { col, row };

    switch (afterLast) {
    case T_lastcell::lc_stop:
        return { -1, -1 };
    case T_lastcell::lc_exit:
        // Named with its class, so the call goes straight to Qt's own focus change and not to an
        // override in the grid.
        QAbstractScrollArea::focusNextPrevChild(true);
        return { -1, -1 };
    case T_lastcell::lc_first:
        // Starts again at the corner where a walk in this direction begins; the default covers the
        // two that go right and up, from the bottom left.
        switch (direction) {
        case nc_rightdown:
        case nc_downright:
            return { fc, fr };
        case nc_leftdown:
        case nc_downleft:
            return { lastCol, fr };
        case nc_leftup:
        case nc_upleft:
            return { lastCol, lastRow };
        default:
            return { fc, lastRow };
        }
    case T_lastcell::lc_newcolrow:
        break;
    }
    // The new row or column goes where the walk ran off, and the result is its first cell in
    // walking order. The counts are read again after inserting, as lastCol and lastRow are out of
    // date by then: with 3 rows, nc_rightdown inserts row 3 and returns it.
    switch (direction) {
    case nc_rightdown:
        InsertRow(GetRowCount());
        return { fc, GetRowCount() - 1 };
    case nc_downright:
        InsertColumn(GetColCount());
        return { GetColCount() - 1, fr };
    case nc_leftdown:
        InsertRow(GetRowCount());
        return { GetColCount() - 1, GetRowCount() - 1 };
    case nc_downleft:
        InsertColumn(fc);
        return { fc, fr };
    case nc_leftup:
        InsertRow(fr);
        return { GetColCount() - 1, fr };
    case nc_upleft:
        InsertColumn(fc);
        return { fc, GetRowCount() - 1 };
    case nc_rightup:
        InsertRow(fr);
        return { fc, fr };
    case nc_upright:
        InsertColumn(GetColCount());
        return { GetColCount() - 1, GetRowCount() - 1 };
    }
    return { -1, -1 };
}

// ---- Keys and focus -----------------------------------------------------------------------

namespace {

// Turns both steps round but keeps which comes first, so Shift+Tab retraces the way of Tab.
T_nextcell Opposite(T_nextcell direction)
{
    using enum T_nextcell;
    switch (direction) {
    case nc_rightdown:
        return nc_leftup;
    case nc_leftup:
        return nc_rightdown;
    case nc_downright:
        return nc_upleft;
    case nc_upleft:
        return nc_downright;
    case nc_leftdown:
        return nc_rightup;
    case nc_rightup:
        return nc_leftdown;
    case nc_downleft:
        return nc_upright;
    case nc_upright:
        return nc_downleft;
    }
    return direction;
}

} // namespace

void TAlignedStringGrid::KeyDown(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(mods & Qt::AltModifier)) {
        event->accept();
        const bool back = (mods & Qt::ShiftModifier) || key == Qt::Key_Backtab;
        const T_nextcell direction = back ? Opposite(nextCellTab_) : nextCellTab_;
        const TGridCoord start { GetCol(), GetRow() };
        const int cols = GetColCount(), rows = GetRowCount();
        TGridCoord cell = start;
        for (;;) {
            cell = NextCell(cell.X, cell.Y, direction, afterLastCellTab_);
            // Leaves the current cell as it is when NextCell stopped or passed the focus on, or
            // when the round found no column with a tab stop.
            if (cell.X < 0 || cell == start)
                return;
            if (GetTabStops(cell.X) || GetColCount() != cols || GetRowCount() != rows)
                break;
        }
        FocusCell(cell.X, cell.Y, true);
        return;
    }
    if (key == Qt::Key_Insert && mods == Qt::ShiftModifier) {
        event->accept();
        Paste();
        return;
    }
    if (key == Qt::Key_Insert && mods == Qt::ControlModifier) {
        event->accept();
        Copy();
        return;
    }
    if (key == Qt::Key_Delete && mods == Qt::ShiftModifier) {
        event->accept();
        Cut();
        return;
    }
    TStringGrid::KeyDown(event);
}

void TAlignedStringGrid::KeyPress(QChar& key)
{
    // A multi-line editor takes Enter into its text; the grid leaves it alone.
    if (key == QChar(u'\r') && editMultiline_)
        return;
    TStringGrid::KeyPress(key);
}

void TAlignedStringGrid::DoExit()
{
    TNewInplaceEdit* editor = Editor();
    if (GetEditorMode() && editor) {
        editorWasShowing_ = true;
        // The selection and started_ are read while the editor is still up; focusInEvent restores
        // the selection later.
        savedSelStart_ = editor->SelStart();
        savedSelLength_ = editor->SelLength();
        const bool started = editor->started_;
        HideEdit();
        if (started)
            FinishEdit(GetCol(), GetRow());
        if (editing_)
            return; // the validation refused the text: the user is back in the cell
    }
    TStringGrid::DoExit();
    SetEditorModeFlag(false);
}

void TAlignedStringGrid::focusInEvent(QFocusEvent* event)
{
    TStringGrid::focusInEvent(event);
    if (!editorWasShowing_ || !GetOptions().Contains(TGridOption::goAlwaysShowEditor))
        return;
    editorWasShowing_ = false;
    ShowEditor();
    const int start = savedSelStart_, length = savedSelLength_;
    // Queued so that the selection is set after the focus change has been handled. By then the
    // editor may be hidden again, hence the second test.
    QMetaObject::invokeMethod(
        this,
        [this, start, length] {
            if (TNewInplaceEdit* editor = Editor(); editor && EditorShowing())
                editor->SetSel(start, length);
        },
        Qt::QueuedConnection);
}
