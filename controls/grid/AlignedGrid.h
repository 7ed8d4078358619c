#pragma once
// TAlignedStringGrid: the string grid of the program's data tables: cells by
// column and row, fixed rows and columns, column widths and row heights, the
// current cell, whole-row selection, and formatting kept per cell, column,
// row, fixed column and fixed row (alignment, word wrap, editability, brush,
// font, selected brush and font colour), resolved cell -> column -> row ->
// grid.
//
// Numbering follows the original grid: Cells(col, row) counts fixed rows and
// columns too, so with one fixed row the first data row is row 1. A fixed
// first row and a fixed first column stay in place while the grid scrolls;
// further fixed rows and columns are drawn fixed and cannot be selected.
// Selecting a cell (by mouse, keys or SetRow/SetCol) first asks OnSelectCell.

#include "controls/drawing/VcTypes.h"

#include <QFont>
#include <QTableView>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

enum class TMyAlign { alRight, alLeft, alCenter, alDefault };
enum class T_Wordwrap { ww_none, ww_wordwrap, ww_ellipsis, ww_default };

enum class TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
using TGridOptions = TVcSet<TGridOption>;

// A font as a grid record keeps it: the font and its colour.
struct TMyFont {
    QFont Font;
    TColor Color = clWindowText;
    bool operator==(const TMyFont&) const = default;
};

struct TMyBrush {
    TColor Color = clWindow;
    Qt::BrushStyle Style = Qt::SolidPattern;
    bool operator==(const TMyBrush&) const = default;
};

// The formatting of one cell, column or row; unset parts fall through to the
// next record of the chain.
struct TCellProperties {
    std::optional<TMyBrush> Brush;
    std::optional<TMyBrush> SelectedBrush;
    std::optional<TMyFont> Font;
    std::optional<TMyFont> SelectedFont;
    TMyAlign Alignment = TMyAlign::alDefault;
    T_Wordwrap Wordwrap = T_Wordwrap::ww_default;
    // 0 inherit, 1 not editable, 2 editable.
    int Editable = 0;
    bool IsDefault() const
    {
        return Alignment == TMyAlign::alDefault && Wordwrap == T_Wordwrap::ww_default && Editable == 0
            && !Brush && !SelectedBrush && !Font && !SelectedFont;
    }
};

// Misuse of the grid by the calling code (an index outside the grid).
class EInvalidGridOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TAlignedStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TAlignedStringGrid(QWidget* parent = nullptr);
    ~TAlignedStringGrid() override;

    int GetColCount() const { return colCount_; }
    void SetColCount(int value);
    int GetRowCount() const { return rowCount_; }
    void SetRowCount(int value);
    int GetFixedCols() const { return fixedCols_; }
    void SetFixedCols(int value);
    int GetFixedRows() const { return fixedRows_; }
    void SetFixedRows(int value);

    QString GetCells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    int GetDefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int value);
    int GetDefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int value);
    int GetColWidths(int col) const;
    void SetColWidths(int col, int width);
    int GetRowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GetGridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int value);

    // The current cell. Setting asks OnSelectCell; outside the grid it throws.
    int GetRow() const;
    void SetRow(int value);
    int GetCol() const;
    void SetCol(int value);
    // Moves the current cell when OnSelectCell allows; false when refused.
    bool MoveCurrent(int col, int row);
    // The topmost data row in view.
    int GetTopRow() const;
    // True for cells of the current selection (the current row with goRowSelect).
    bool IsCellSelected(int col, int row) const;

    TGridOptions GetOptions() const { return options_; }
    void SetOptions(TGridOptions value);

    TColor GetColor() const { return color_; }
    void SetColor(TColor value);
    TColor GetFixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor value);
    TColor GetSelectedCellColor() const { return selectedCellColor_; }
    void SetSelectedCellColor(TColor value);
    TColor GetSelectedFontColor() const { return selectedFontColor_; }
    void SetSelectedFontColor(TColor value);
    bool GetDrawSelection() const { return drawSelection_; }
    void SetDrawSelection(bool value);
    TMyAlign GetAlignment() const { return alignment_; }
    void SetAlignment(TMyAlign value);
    T_Wordwrap GetWordwrap() const { return wordwrap_; }
    void SetWordwrap(T_Wordwrap value);
    bool GetEditable() const { return editable_; }
    void SetEditable(bool value) { editable_ = value; }
    // The font of fixed cells that have none of their own (not the grid's Font).
    TMyFont GetFixedFont() const { return fixedFont_; }
    void SetFixedFont(const TMyFont& value);

    // Per-record formatting; writing creates the record.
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
    bool GetEditCell(int col, int row) const;
    void SetEditCell(int col, int row, bool value);
    bool GetEditCol(int col) const;
    void SetEditCol(int col, bool value);
    bool GetEditRow(int row) const;
    void SetEditRow(int row, bool value);
    // Reading a font that a record does not have yet gives the grid's font.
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
    void SetSelectedColorCell(int col, int row, TColor value);
    void SetSelectedColorCol(int col, TColor value);
    void SetSelectedColorRow(int row, TColor value);

    // Effective formats of a cell, through the chain of records.
    bool IsFixedCell(int col, int row) const { return col < fixedCols_ || row < fixedRows_; }
    TMyAlign CellAlignment(int col, int row) const;
    T_Wordwrap CellWordwrap(int col, int row) const;
    bool CellEditable(int col, int row) const;
    TMyFont CellFont(int col, int row) const;
    TMyBrush CellBrush(int col, int row) const;
    TColor CellSelectedColor(int col, int row) const;
    TColor CellSelectedFontColor(int col, int row) const;

    // Paints one cell into its rectangle (line edges included), as the grid shows it.
    void PaintCell(QPainter& p, const QRect& rect, int col, int row) const;
    // The rectangle of a cell in the grid's coordinates (empty when not in view).
    QRect CellRect(int col, int row) const;

    std::function<void(QObject* Sender, int ACol, int ARow, bool& CanSelect)> OnSelectCell;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    virtual bool SelectCell(int col, int row);
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // Typing does not jump to a cell.
    void keyboardSearch(const QString&) override { }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Model;
    class Header;
    class Delegate;
    friend class Model;
    friend class Header;

    // Header rows/columns: the first fixed row and column live in the headers.
    int HeaderRows() const { return fixedRows_ > 0 ? 1 : 0; }
    int HeaderCols() const { return fixedCols_ > 0 ? 1 : 0; }
    QModelIndex IndexOf(int col, int row) const;
    void Restructure();
    void ApplySizes();
    void SetCurrentQuietly(int col, int row);
    void RecordChanged();
    const TCellProperties* Record(const std::map<int, TCellProperties>& list, int index) const;
    const TCellProperties* CellRecord(int col, int row) const;
    template<class F> void Chain(int col, int row, F&& f) const;

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    std::vector<std::vector<QString>> cells_;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    TGridOptions options_ { TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine,
        TGridOption::goVertLine, TGridOption::goHorzLine, TGridOption::goRangeSelect };
    TColor color_ = clWindow;
    TColor fixedColor_ = clBtnFace;
    TColor selectedCellColor_ = clActiveCaption;
    TColor selectedFontColor_ = clWhite;
    bool drawSelection_ = true;
    TMyAlign alignment_ = TMyAlign::alLeft;
    T_Wordwrap wordwrap_ = T_Wordwrap::ww_none;
    bool editable_ = true;
    TMyFont fixedFont_;
    std::map<int, TCellProperties> propCol_;
    std::map<int, TCellProperties> propRow_;
    std::map<int, TCellProperties> propFixedCol_;
    std::map<int, TCellProperties> propFixedRow_;
    std::map<std::pair<int, int>, TCellProperties> propCell_;
    int currentCol_ = 1;
    int currentRow_ = 1;
    bool quiet_ = false;
    Model* model_;
    Header* hHeader_;
    Header* vHeader_;
};
