#pragma once
// TAlignedStringGrid: the string grid of the program's data tables. On top of
// TStringGrid it keeps formats per cell, column, row, fixed column and fixed
// row (alignment, word wrap, editability, brush, font, selected brush and font
// colour), resolved cell -> column -> row -> grid; per-cell hint texts shown
// as tool tips; the stored form of all of it; the in-place editor's edit
// events and its moves to the next cell; copy, cut and paste as tab-separated
// text; and the sorting of rows and columns.
//
// The program's grids only display: row selection, no goEditing. Paste and
// cut change cells only where the grid edits (goEditing); with the protection
// switch on, cells that are not editable keep their text even then.

#include "controls/grid/CellProperties.h"
#include "controls/grid/StringGrid.h"

#include <map>
#include <optional>
#include <utility>

class QIODevice;
class TAlignedStringGrid;

// The editor of the aligned grid. It keeps the cell it edits (-1 when none),
// takes that cell's alignment, font and colour, sends the grid's edit events
// for it, and puts back the cell's text on Escape.
class TNewInplaceEdit : public TInplaceEdit {
    Q_OBJECT
public:
    explicit TNewInplaceEdit(TAlignedStringGrid* grid);

    int EditCol() const { return col_; }
    int EditRow() const { return row_; }
    bool Multiline() const { return multiline_; }
    bool Started() const { return started_; }
    QString SavedText() const { return savedText_; }

    void UpdateContents() override;

protected:
    bool KeyDown(QKeyEvent* event) override;
    void KeyPress(QChar& key) override;

private:
    friend class TAlignedStringGrid;

    TAlignedStringGrid* aligned_;
    int col_ = -1;
    int row_ = -1;
    TMyAlign alignment_ = TMyAlign::alLeft;
    bool multiline_ = false;
    bool started_ = false;
    QString savedText_;
};

// Where and how a cell hint shows; OnShowHintCell may change it.
struct THintInfo {
    QPoint HintPos; // screen point of the hint's top-left corner
    QRect CursorRect; // while the mouse stays inside (grid coordinates), the hint stays
};

class TAlignedStringGrid : public TStringGrid {
    Q_OBJECT
    Q_PROPERTY(VcGrid::TMyAlign Alignment READ GetAlignment WRITE SetAlignment)
    Q_PROPERTY(VcGrid::T_Wordwrap Wordwrap READ GetWordwrap WRITE SetWordwrap)
    Q_PROPERTY(bool Editable READ GetEditable WRITE SetEditable)
    Q_PROPERTY(TColor FixedColor READ GetFixedColor WRITE SetFixedColor)
    Q_PROPERTY(TColor SelectedCellColor READ GetSelectedCellColor WRITE SetSelectedCellColor)
    Q_PROPERTY(TColor SelectedFontColor READ GetSelectedFontColor WRITE SetSelectedFontColor)
    Q_PROPERTY(bool ShowCellHints READ GetShowCellHints WRITE SetShowCellHints)
    Q_PROPERTY(bool SelectEditText READ GetSelectEditText WRITE SetSelectEditText)
    Q_PROPERTY(bool EditMultiline READ GetEditMultiline WRITE SetEditMultiline)
    Q_PROPERTY(bool AutoEditNextCell READ GetAutoEditNextCell WRITE SetAutoEditNextCell)
    Q_PROPERTY(VcGrid::T_nextcell NextCellEdit READ GetNextCellEdit WRITE SetNextCellEdit)
    Q_PROPERTY(VcGrid::T_nextcell NextCellTab READ GetNextCellTab WRITE SetNextCellTab)
    Q_PROPERTY(VcGrid::T_lastcell AfterLastCellEdit READ GetAfterLastCellEdit WRITE SetAfterLastCellEdit)
    Q_PROPERTY(VcGrid::T_lastcell AfterLastCellTab READ GetAfterLastCellTab WRITE SetAfterLastCellTab)
    Q_PROPERTY(bool DrawSelection READ GetDrawSelection WRITE SetDrawSelection)
    Q_PROPERTY(bool AutoAdjustLastCol READ GetAutoAdjustLastCol WRITE SetAutoAdjustLastCol)
    Q_PROPERTY(int GridLineWidth READ GetGridLineWidth WRITE SetGridLineWidth)
    Q_PROPERTY(bool RedrawWhileScroll READ GetRedrawWhileScroll WRITE SetRedrawWhileScroll)
public:
    explicit TAlignedStringGrid(QWidget* parent = nullptr);
    ~TAlignedStringGrid() override;

    // ---- Published -------------------------------------------------------------------
    TMyAlign GetAlignment() const { return alignment_; }
    void SetAlignment(TMyAlign value);
    T_Wordwrap GetWordwrap() const { return wordwrap_; }
    void SetWordwrap(T_Wordwrap value);
    bool GetEditable() const { return editable_; }
    void SetEditable(bool value) { editable_ = value; }
    void SetFixedColor(TColor value) override;
    TColor GetSelectedCellColor() const { return selectedCellColor_; }
    void SetSelectedCellColor(TColor value);
    TColor GetSelectedFontColor() const { return selectedFontColor_; }
    void SetSelectedFontColor(TColor value);
    bool GetShowCellHints() const { return showCellHints_; }
    void SetShowCellHints(bool value) { showCellHints_ = value; }
    bool GetSelectEditText() const { return selectEditText_; }
    void SetSelectEditText(bool value) { selectEditText_ = value; }
    bool GetEditMultiline() const { return editMultiline_; }
    void SetEditMultiline(bool value) { editMultiline_ = value; }
    bool GetAutoEditNextCell() const { return autoEditNextCell_; }
    void SetAutoEditNextCell(bool value) { autoEditNextCell_ = value; }
    T_nextcell GetNextCellEdit() const { return nextCellEdit_; }
    void SetNextCellEdit(T_nextcell value) { nextCellEdit_ = value; }
    T_nextcell GetNextCellTab() const { return nextCellTab_; }
    void SetNextCellTab(T_nextcell value) { nextCellTab_ = value; }
    T_lastcell GetAfterLastCellEdit() const { return afterLastCellEdit_; }
    void SetAfterLastCellEdit(T_lastcell value) { afterLastCellEdit_ = value; }
    T_lastcell GetAfterLastCellTab() const { return afterLastCellTab_; }
    void SetAfterLastCellTab(T_lastcell value) { afterLastCellTab_ = value; }
    bool GetDrawSelection() const { return drawSelection_; }
    void SetDrawSelection(bool value);
    bool GetAutoAdjustLastCol() const { return autoAdjustLastCol_; }
    void SetAutoAdjustLastCol(bool value);
    void SetGridLineWidth(int value) override;
    bool GetRedrawWhileScroll() const { return redrawWhileScroll_; }
    void SetRedrawWhileScroll(bool value) { redrawWhileScroll_ = value; }

    // The font of fixed cells without one of their own: the application's
    // default font, not the grid's Font. The fixed-cell brush follows FixedColor.
    TMyFont GetFixedFont() const { return fixedFont_; }
    void SetFixedFont(const TMyFont& value);
    TMyBrush GetFixedBrush() const { return fixedBrush_; }

    // ---- Per-record formats ------------------------------------------------------------
    // Writing creates the record (a font or brush in it starts from the
    // grid's); reading one that does not exist gives what a new one would hold.
    TMyAlign GetAlignCell(int col, int row) const;
    void SetAlignCell(int col, int row, TMyAlign value);
    TMyAlign GetAlignCol(int col) const;
    void SetAlignCol(int col, TMyAlign value);
    TMyAlign GetFixedAlignCol(int col) const;
    void SetFixedAlignCol(int col, TMyAlign value);
    TMyAlign GetAlignRow(int row) const;
    void SetAlignRow(int row, TMyAlign value);
    TMyAlign GetFixedAlignRow(int row) const;
    void SetFixedAlignRow(int row, TMyAlign value);
    // Editability: True is stored as 2, False as 1; no record reads False.
    bool GetEditCell(int col, int row) const;
    void SetEditCell(int col, int row, bool value);
    bool GetEditCol(int col) const;
    void SetEditCol(int col, bool value);
    bool GetEditRow(int row) const;
    void SetEditRow(int row, bool value);
    TMyFont GetFontCell(int col, int row) const;
    void SetFontCell(int col, int row, const TMyFont& value);
    TMyFont GetFontCol(int col) const;
    void SetFontCol(int col, const TMyFont& value);
    TMyFont GetFontFixedCol(int col) const;
    void SetFontFixedCol(int col, const TMyFont& value);
    TMyFont GetFontRow(int row) const;
    void SetFontRow(int row, const TMyFont& value);
    TMyFont GetFontFixedRow(int row) const;
    void SetFontFixedRow(int row, const TMyFont& value);
    TMyBrush GetBrushCell(int col, int row) const;
    void SetBrushCell(int col, int row, const TMyBrush& value);
    TMyBrush GetBrushCol(int col) const;
    void SetBrushCol(int col, const TMyBrush& value);
    TMyBrush GetBrushFixedCol(int col) const;
    void SetBrushFixedCol(int col, const TMyBrush& value);
    TMyBrush GetBrushRow(int row) const;
    void SetBrushRow(int row, const TMyBrush& value);
    TMyBrush GetBrushFixedRow(int row) const;
    void SetBrushFixedRow(int row, const TMyBrush& value);
    // The normal brush's colour.
    TColor GetColorCell(int col, int row) const;
    void SetColorCell(int col, int row, TColor value);
    TColor GetColorCol(int col) const;
    void SetColorCol(int col, TColor value);
    TColor GetColorFixedCol(int col) const;
    void SetColorFixedCol(int col, TColor value);
    TColor GetColorRow(int row) const;
    void SetColorRow(int row, TColor value);
    TColor GetColorFixedRow(int row) const;
    void SetColorFixedRow(int row, TColor value);
    // The selected brush's colour (a new brush of that colour replaces it).
    TColor GetSelectedColorCell(int col, int row) const;
    void SetSelectedColorCell(int col, int row, TColor value);
    TColor GetSelectedColorCol(int col) const;
    void SetSelectedColorCol(int col, TColor value);
    TColor GetSelectedColorRow(int row) const;
    void SetSelectedColorRow(int row, TColor value);
    // Hint texts come only from a stored layout ("HintCell"); empty when none.
    QString GetHintCell(int col, int row) const;

    // ---- Effective formats of a cell, through the chain of records ----------------------
    TMyAlign CellAlignment(int col, int row) const;
    T_Wordwrap CellWordwrap(int col, int row) const;
    bool CellEditable(int col, int row) const;
    TMyFont CellFont(int col, int row) const;
    TMyBrush CellBrush(int col, int row) const;
    TColor CellSelectedColor(int col, int row) const;
    TColor CellSelectedFontColor(int col, int row) const;
    bool CanEditCell(int col, int row) const override;

    // Consulted before a cell's text is drawn; none by default.
    std::function<void(
        TAlignedStringGrid* Grid, int ACol, int ARow, TMyAlign& Alignment, T_Wordwrap& Wordwrap)>
        FormatHook;

    // ---- Rows and columns --------------------------------------------------------------
    // A new empty column (row) at the index (at least FixedCols / FixedRows);
    // the texts, formats and hints at and after it move on by one.
    void InsertColumn(int index);
    void InsertRow(int index);
    // Two rows (columns) swap texts, objects, formats and hints; the current
    // cell goes with its row (column).
    void ExchangeRows(int row1, int row2);
    void ExchangeColumns(int col1, int col2);

    // ---- Clipboard ---------------------------------------------------------------------
    // The copy, cut and paste commands (Ctrl+Insert, Shift+Delete, Shift+Insert)
    // act on the selected range when the clipboard switch is on.
    bool GetClipboardHandled() const { return clipboardHandled_; }
    void SetClipboardHandled(bool value) { clipboardHandled_ = value; }
    bool GetProtection() const { return protection_; }
    void SetProtection(bool value) { protection_ = value; }
    void Copy();
    void Cut();
    void Paste();
    // A range's text: each row top to bottom, each cell left to right followed
    // by the separator, the row ended by CR LF (UTF-8). A left or top edge
    // below 0 reads as 0, a right or bottom edge before the left or top one
    // (or negative) as the last column or row.
    void CopyToStream(QIODevice& stream, TGridRect range, QChar separator = QChar(u'\t')) const;
    void CopyToClipboard(TGridRect range, QChar separator = QChar(u'\t')) const;
    // Lines fill rows from the range's top-left, fields cells up to the
    // range's right and bottom edges; an edge before its opposite one leaves
    // the range open that way, and rows and columns are added as needed.
    void PasteFromStream(QIODevice& stream, TGridRect range, QChar separator = QChar(u'\t'));
    void PasteFromClipboard(TGridRect range, QChar separator = QChar(u'\t'));
    // The clipboard's text in the grid's form ("text/plain").
    QString ClipboardText(TGridRect range, QChar separator) const;
    void PasteText(const QString& text, TGridRect range, QChar separator);

    // ---- Sorting -----------------------------------------------------------------------
    // Sorts rows by a key column (rows) or columns by a key row over the
    // indexes first..last through SortMethod (the quicksort by default).
    void Sort(int keyColRow, int first, int last, bool ascending = true, bool rows = true);
    std::function<void(
        TAlignedStringGrid* Grid, int keyColRow, int first, int last, bool ascending, bool rows)>
        SortMethod;
    // Not stable; OnCompareCol compares rows, OnCompareRow columns.
    void QuickSort(int keyColRow, int first, int last, bool ascending, bool rows);
    // The default comparers: the two cells' texts by character codes.
    t_relation CompareCells(int keyColRow, int compare1, int compare2, bool rows) const;

    // ---- The editor --------------------------------------------------------------------
    // An edit is under way (between the begin-edit and its end or cancel).
    bool Editing() const { return editing_; }
    TNewInplaceEdit* Editor() const { return static_cast<TNewInplaceEdit*>(InplaceEditor()); }

    // ---- Stored entries ----------------------------------------------------------------
    // "HintCell", "Cells", "PropCell", "PropCol", "PropRow", "PropFixedCol",
    // "PropFixedRow", and the retired names read only. A malformed entry throws
    // EStoredValueError and leaves the grid as it was.
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    std::vector<std::pair<std::string, TStoredValue>> StoredEntries() const override;
    void Loaded() override;

    // ---- Events ------------------------------------------------------------------------
    using TCellEvent = std::function<void(QObject* Sender, int ACol, int ARow)>;
    using TCompareFunction
        = std::function<t_relation(QObject* Sender, int ColRow, int Compare1, int Compare2)>;
    std::function<void(
        QObject* Sender, int ACol, int ARow, QString& HintStr, bool& CanShow, THintInfo& HintInfo)>
        OnShowHintCell;
    TCellEvent OnBeforeEdit;
    TCellEvent OnAfterEdit;
    TCellEvent OnCancelEdit;
    std::function<void(QObject* Sender, int ACol, int ARow, bool& Result)> OnValidateEdit;
    TCompareFunction OnCompareCol;
    TCompareFunction OnCompareRow;
    TNotifyEvent OnColWidthsChanged;
    TNotifyEvent OnRowHeightsChanged;
    std::function<void(QObject* Sender, int ACol)> OnFixedColClick;
    std::function<void(QObject* Sender, int ARow)> OnFixedRowClick;

protected:
    friend class TNewInplaceEdit;

    void DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state) override;
    bool CanEditShow() override;
    void AcceptEdit() override;
    TInplaceEdit* CreateEditor() override;
    bool EditorSelectsAll() const override { return selectEditText_; }
    void RowMoved(int fromIndex, int toIndex) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void ScrollMessage(Qt::Orientation orientation, TScrollCode code, int position) override;
    void KeyDown(QKeyEvent* event) override;
    void KeyPress(QChar& key) override;
    void DoExit() override;
    void FixedCellPressed(int col, int row) override;
    void MouseReleased() override;

    // The cell after (col, row) in a direction under a last-cell rule (Tab and
    // AutoEditNextCell); (-1, -1) when none. lc_newcolrow adds the row or
    // column it goes to, lc_exit moves the focus on.
    TGridCoord NextCell(int col, int row, T_nextcell direction, T_lastcell afterLast);

    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // A list of records by index (a column or row), and by column then row.
    using TPropList = std::map<int, TCellProperties>;
    using TCellPropList = std::map<std::pair<int, int>, TCellProperties>;

    // The edit messages the grid posts (or sends) to itself.
    void PostEditMessage(void (TAlignedStringGrid::*message)(int, int), int col, int row);
    void CancelEditMessage(int col, int row);
    void EndEditGoOnMessage(int col, int row);
    void EndEditMessage(int col, int row);
    void BeginEditMessage(int col, int row);
    // The end handling of an edit; false when the validation refused it.
    bool FinishEdit(int col, int row);
    bool ValidCell(int col, int row) const;

    void RecordChanged();
    const TCellProperties* Record(const TPropList& list, int index) const;
    const TCellProperties* CellRecord(int col, int row) const;
    template<class F> void Chain(int col, int row, F&& f) const;
    TMyFont NewRecordFont() const;
    TMyBrush NewRecordBrush() const;
    void AdjustLastCol();
    // Reads one stored list entry into new lists; the grid takes them only
    // when the whole entry was read.
    bool ReadRetiredEntry(std::string_view name, const TStoredValue& value);
    void MoveInLists(bool rows, int fromIndex, int toIndex);
    void ShiftInLists(bool rows, int index);
    void SwapInLists(bool rows, int index1, int index2);
    void UpdateHint(const QPoint& viewportPoint);

    TMyAlign alignment_ = TMyAlign::alLeft;
    T_Wordwrap wordwrap_ = T_Wordwrap::ww_none;
    bool editable_ = true;
    TColor selectedCellColor_ = clActiveCaption;
    TColor selectedFontColor_ = clWhite;
    bool showCellHints_ = true;
    bool selectEditText_ = true;
    bool editMultiline_ = false;
    bool autoEditNextCell_ = false;
    T_nextcell nextCellEdit_ = T_nextcell::nc_rightdown;
    T_nextcell nextCellTab_ = T_nextcell::nc_rightdown;
    T_lastcell afterLastCellEdit_ = T_lastcell::lc_newcolrow;
    T_lastcell afterLastCellTab_ = T_lastcell::lc_first;
    bool drawSelection_ = true;
    bool autoAdjustLastCol_ = false;
    bool redrawWhileScroll_ = false;
    bool clipboardHandled_ = true;
    bool protection_ = false;

    TMyFont fixedFont_;
    TMyBrush fixedBrush_;
    TPropList propCol_;
    TPropList propRow_;
    TPropList propFixedCol_;
    TPropList propFixedRow_;
    TCellPropList propCell_;
    std::map<std::pair<int, int>, QString> hints_;
    bool hintsStored_ = false;
    std::optional<std::map<std::pair<int, int>, QString>> storedCells_;
    bool cellsStored_ = false;

    bool insertingRowCol_ = false;
    TGridCoord hintCell_ { -1, -1 };
    bool editing_ = false;
    bool editorWasShowing_ = false;
    int savedSelStart_ = 0;
    int savedSelLength_ = 0;
};
