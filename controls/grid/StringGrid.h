#pragma once
// TStringGrid: our own string grid in place of the framework's, on which the
// aligned grid builds: cells by column and row with their texts and objects,
// fixed rows at the top and fixed columns at the left that stay in place while
// the rest scrolls cell by cell, column widths and row heights with grid lines
// between them, the current cell and the selected range, keyboard and mouse
// selection, sizing and moving of columns and rows on the fixed cells, and the
// in-place editor (TInplaceEdit).
//
// Numbering counts the fixed rows and columns: with one fixed row the first
// row of data is row 1. The fixed cells can be neither current nor selected.
// Selecting a cell by mouse, keys, SetRow or SetCol first asks SelectCell
// (OnSelectCell).
//
// A screen reader sees a table: the rows below the fixed rows and the columns
// right of the fixed columns, the fixed rows' texts (or the captions a window
// sets where its headers are no grid rows) as column headers, the fixed
// columns' texts as row headers, and the selected range (the current row with
// goRowSelect) as the selected cells.

#include "controls/drawing/VcProperties.h"
#include "controls/grid/GridTypes.h"

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// Misuse of a grid by the calling code (an index outside the grid, a fixed
// count not below the count).
class EInvalidGridOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStringGrid;

// The editor laid over the current cell. Its text goes to the cell on every
// change; keys that move between cells go to the grid.
class TInplaceEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TInplaceEdit(TStringGrid* grid);

    TStringGrid* Grid() const { return grid_; }
    QString Text() const { return toPlainText(); }
    // Replaces the text; the cell is written as for a change by typing.
    void SetText(const QString& text);
    void SelectAll();
    // No selection, the caret at the end.
    void Deselect();
    int SelStart() const;
    int SelLength() const;
    void SetSel(int start, int length);
    Qt::Alignment TextAlignment() const { return alignment_; }
    void SetTextAlignment(Qt::Alignment alignment);

    // The editor takes up the current cell: its text from the grid.
    virtual void UpdateContents();
    // Places the editor over a cell (the viewport's coordinates) and shows it;
    // it takes the focus when the grid has it.
    void Move(const QRect& cell);

protected:
    // Keys first: those the grid handles go to it; true when the key ends here.
    virtual bool KeyDown(QKeyEvent* event);
    // Then the character a key gives (Enter '\r', Escape 0x1b, Tab '\t',
    // Backspace 0x08); setting it to 0 drops it.
    virtual void KeyPress(QChar& key);
    // After every change of the text (typed or set).
    virtual void Change() { }

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TextChanged();

    TStringGrid* grid_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool loading_ = false;
};

class TStringGrid : public QAbstractScrollArea, public IVcStoredEntries {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(int ColCount READ GetColCount WRITE SetColCount)
    Q_PROPERTY(int DefaultColWidth READ GetDefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ GetDefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(bool DefaultDrawing READ GetDefaultDrawing WRITE SetDefaultDrawing)
    Q_PROPERTY(TColor FixedColor READ GetFixedColor WRITE SetFixedColor)
    Q_PROPERTY(int FixedCols READ GetFixedCols WRITE SetFixedCols)
    Q_PROPERTY(int RowCount READ GetRowCount WRITE SetRowCount)
    Q_PROPERTY(int FixedRows READ GetFixedRows WRITE SetFixedRows)
    Q_PROPERTY(int GridLineWidth READ GetGridLineWidth WRITE SetGridLineWidth)
    Q_PROPERTY(TGridOptions Options READ GetOptions WRITE SetOptions)
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // ---- Published -------------------------------------------------------------------
    TColor GetColor() const { return color_; }
    virtual void SetColor(TColor value);
    int GetColCount() const { return colCount_; }
    void SetColCount(int value);
    int GetDefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int value);
    int GetDefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int value);
    bool GetDefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool value);
    TColor GetFixedColor() const { return fixedColor_; }
    virtual void SetFixedColor(TColor value);
    int GetFixedCols() const { return fixedCols_; }
    void SetFixedCols(int value);
    int GetRowCount() const { return rowCount_; }
    void SetRowCount(int value);
    int GetFixedRows() const { return fixedRows_; }
    void SetFixedRows(int value);
    int GetGridLineWidth() const { return gridLineWidth_; }
    virtual void SetGridLineWidth(int value);
    TGridOptions GetOptions() const { return options_; }
    virtual void SetOptions(TGridOptions value);

    // ---- Cells -------------------------------------------------------------------------
    // Outside the grid a read gives an empty text (no object) and a write throws.
    QString GetCells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    QObject* GetObjects(int col, int row) const;
    void SetObjects(int col, int row, QObject* object);

    int GetColWidths(int col) const;
    void SetColWidths(int col, int width);
    int GetRowHeights(int row) const;
    void SetRowHeights(int row, int height);
    bool GetTabStops(int col) const;
    void SetTabStops(int col, bool value);

    // ---- Current cell, selection, scrolling ------------------------------------------
    int GetCol() const { return current_.X; }
    void SetCol(int value);
    int GetRow() const { return current_.Y; }
    void SetRow(int value);
    // Moves the current cell when SelectCell allows (and scrolls it into view);
    // false when refused or the cell is fixed. Outside the grid it throws.
    bool MoveCurrent(int col, int row);
    TGridRect GetSelection() const;
    // A range whose edges are in any order; the current cell goes to its top-left.
    void SetSelection(const TGridRect& value);
    bool IsCellSelected(int col, int row) const;
    bool IsFixedCell(int col, int row) const { return col < fixedCols_ || row < fixedRows_; }

    int GetTopRow() const { return topLeft_.Y; }
    void SetTopRow(int value);
    int GetLeftCol() const { return topLeft_.X; }
    void SetLeftCol(int value);
    // Rows and columns wholly in view right of and below the fixed ones.
    int GetVisibleRowCount() const;
    int GetVisibleColCount() const;

    // A cell's rectangle in the grid's coordinates, grid lines left out; empty
    // when the cell is out of view.
    QRect CellRect(int col, int row) const;
    // The cell under a point of the grid's coordinates; (-1, -1) when none.
    TGridCoord MouseCoord(const QPoint& point) const;

    // ---- Rows and columns --------------------------------------------------------------
    // Moves a row (column) with its texts, objects and height (width) to
    // another index; those between shift by one.
    void MoveRow(int fromIndex, int toIndex);
    void MoveColumn(int fromIndex, int toIndex);

    // ---- The editor --------------------------------------------------------------------
    bool GetEditorMode() const { return editorMode_; }
    void SetEditorMode(bool value);
    void ShowEditor();
    void HideEditor();
    // The editor, created at the first need; null before.
    TInplaceEdit* InplaceEditor() const { return inplaceEdit_; }
    bool EditorShowing() const;
    virtual bool CanEditModify() const { return true; }
    // Whether the user may edit the cell (a screen reader reads the others as read only).
    virtual bool CanEditCell(int /*col*/, int /*row*/) const
    {
        return options_.Contains(TGridOption::goEditing);
    }
    // A screen reader writes a cell's text: the cell becomes current and is
    // edited as a user types over it and presses Enter. False when the cell
    // may not be edited or did not take the text.
    bool EditCellText(int col, int row, const QString& text);

    // ---- What a screen reader reads ----------------------------------------------------
    // Column captions for grids whose headers are no grid rows (labels above
    // the grid); they take the place of the fixed rows' texts.
    void SetColumnCaptions(const QStringList& captions);
    QStringList GetColumnCaptions() const { return columnCaptions_; }
    // The header a screen reader gives a column, in one line: the caption
    // set, else the texts of the fixed rows (top to bottom, non-empty ones,
    // joined by ", ").
    QString ColumnHeader(int col) const;
    // The same for a row, from the fixed columns.
    QString RowHeader(int row) const;
    bool HasColumnHeaders() const;

    // ---- Stored entries ----------------------------------------------------------------
    // "ColWidths" and "RowHeights": lists of integers, written when a size
    // differs from its default.
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    std::vector<std::pair<std::string, TStoredValue>> StoredEntries() const override;
    // The end of reading a layout.
    virtual void Loaded() { }

    // ---- Events ------------------------------------------------------------------------
    std::function<void(QObject* Sender, int ACol, int ARow, bool& CanSelect)> OnSelectCell;
    std::function<void(
        QObject* Sender, QPainter& Canvas, int ACol, int ARow, const QRect& Rect, TGridDrawState State)>
        OnDrawCell;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnTopLeftChanged;

protected:
    friend class TInplaceEdit;

    // Draws a cell into its rectangle (lines left out), the painter prepared
    // with the grid's font and the brush of the cell's kind.
    virtual void DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state);
    // OnDrawCell, when set.
    void DoDrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state);
    virtual bool SelectCell(int col, int row);
    virtual bool CanEditShow();
    virtual TInplaceEdit* CreateEditor();
    // Whether the editor starts with its text selected.
    virtual bool EditorSelectsAll() const { return true; }
    // The editor's text, and the text it gives back to the cell.
    virtual QString GetEditText(int col, int row) const { return GetCells(col, row); }
    virtual void SetEditText(int col, int row, const QString& text);
    // The texts and objects follow a row or column move.
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual void ColumnMoved(int fromIndex, int toIndex);
    virtual void ColWidthsChanged() { }
    virtual void RowHeightsChanged() { }
    virtual void TopLeftChanged();
    // Scroll bar messages: the thumb dragged (followed only with
    // goThumbTracking) and the thumb put down or the bar stepped.
    enum class TScrollCode { ThumbTrack, ThumbPosition };
    virtual void ScrollMessage(Qt::Orientation orientation, TScrollCode code, int position);
    // Keys (navigation, F2; accepted when handled) and characters (Enter
    // toggles the editor; set to 0 when handled); with goEditing a typed
    // character opens the editor with it. What the grid leaves goes on to the
    // window (a dialog's Enter and Escape).
    virtual void KeyDown(QKeyEvent* event);
    virtual void KeyPress(QChar& key);
    virtual void CharTyped(QKeyEvent* event);
    // Opens the editor and types the key into it; false when it did not open.
    bool ShowEditorChar(QKeyEvent* event);
    // The focus left the grid and its editor.
    virtual void DoExit();
    // Pressed on a fixed cell, before sizing or moving starts.
    virtual void FixedCellPressed(int /*col*/, int /*row*/) { }
    virtual void MouseReleased() { }

    // The editor over the current cell, shown or moved (the framework's UpdateEdit).
    void UpdateEdit();
    // Hides the editor, its text to its cell.
    void HideEdit();
    // The end of an edit made through EditCellText (Enter in the editor).
    virtual void AcceptEdit() { HideEditor(); }
    // Edit mode on or off without showing or hiding the editor.
    void SetEditorModeFlag(bool value) { editorMode_ = value; }
    // The current cell moved with the anchor, scrolled into view, editor
    // updated, OnClick fired.
    void FocusCell(int col, int row, bool moveAnchor);
    // Sets the current cell without asking anybody (a row exchange, a load).
    void SetCurrentQuietly(int col, int row);
    // Swaps the texts and objects of two rows (columns) and nothing else.
    void SwapCellTexts(bool rows, int index1, int index2);
    // The cells of the editor (-1 when it stands on none).
    int InplaceCol() const { return inplaceCol_; }
    int InplaceRow() const { return inplaceRow_; }
    void InvalidateGrid();
    // Grid lines taken by a column or row: the line width when lines of that
    // direction are drawn anywhere.
    int ColLineWidth() const;
    int RowLineWidth() const;
    // The grid's structure (counts, fixed counts) changed: screen readers re-read it.
    void StructureChanged();
    // The current cell or selection changed: screen readers follow.
    void SelectionChanged();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int, int) override { }

private:
    struct TCell {
        QString Text;
        QPointer<QObject> Object;
    };
    enum class TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

    // Column (row) positions in the viewport: fixed ones first, then the
    // scrolled ones from LeftCol (TopRow); -1 when not in view.
    int ColumnX(int col) const;
    int RowY(int row) const;
    int FixedWidth() const;
    // The viewport's size, for a hidden grid the size it will have.
    int ViewWidth() const;
    int ViewHeight() const;
    int FixedHeight() const;
    int ColumnAt(int x) const;
    int RowAt(int y) const;
    // The largest TopRow (LeftCol) that still fills the view.
    int MaxTopRow() const;
    int MaxLeftCol() const;
    void MoveTopLeft(int leftCol, int topRow);
    void ClampInView(TGridCoord cell);
    void UpdateScrollBars();
    void MoveCurrentCell(int col, int row, bool moveAnchor, bool show);
    void MoveAnchor(TGridCoord cell);
    void SizeChanged();
    TGridCoord ViewportCoord(const QPoint& point) const;
    // The column (row) whose right (bottom) line lies under x (y) in the fixed
    // rows (columns): a place to size it; -1 when none.
    int SizingColumn(const QPoint& point) const;
    int SizingRow(const QPoint& point) const;
    void InplaceTextChanged();

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    bool defaultDrawing_ = true;
    TColor color_ = clWindow;
    TColor fixedColor_ = clBtnFace;
    TGridOptions options_ { TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine,
        TGridOption::goVertLine, TGridOption::goHorzLine, TGridOption::goRangeSelect };
    std::vector<std::vector<TCell>> cells_; // by column, then row
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    std::vector<bool> tabStops_;
    TGridCoord current_ { 1, 1 };
    TGridCoord anchor_ { 1, 1 };
    TGridCoord topLeft_ { 1, 1 };
    QStringList columnCaptions_;

    TInplaceEdit* inplaceEdit_ = nullptr;
    int inplaceCol_ = -1;
    int inplaceRow_ = -1;
    bool editorMode_ = false;

    TGridState gridState_ = TGridState::gsNormal;
    int sizingIndex_ = -1;
    int sizingStart_ = 0;
    int sizingOrigin_ = 0;
    int movingFrom_ = -1;
    bool syncingScrollBars_ = false;
    bool repaintPending_ = false;
};
