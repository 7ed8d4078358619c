// The aligned string grid as the frames and catalogue windows use it: cells,
// counts and sizes, the current row with OnSelectCell, double clicks, the
// format chain, and the selected row painted in the selection colours.
#include "controls/grid/AlignedGrid.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// A display grid as the program's windows set it up.
class DisplayGrid : public ::testing::Test {
protected:
    // Takes away the fixed row and column, so row 0 is an ordinary row that can be current and
    // every cell follows the selection. Tests that count pixels rely on the sizes given here:
    // columns of 50, 120 and 80, rows of 20.
    void SetUp() override
    {
        // The window is the Qt parent and deletes the grid with itself, so grid_ is never deleted
        // by hand.
        grid_ = new TAlignedStringGrid(&window_);
        grid_->setGeometry(0, 0, 400, 200);
        window_.resize(400, 200);
        grid_->SetFixedCols(0);
        grid_->SetFixedRows(0);
        grid_->SetRowCount(1);
        grid_->SetColCount(3);
        grid_->SetDefaultRowHeight(20);
        // Replaces the whole option set. The vertical and horizontal lines put one pixel between
        // neighbouring cells, which the position checks count in.
        grid_->SetOptions({ TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine,
            TGridOption::goVertLine, TGridOption::goHorzLine, TGridOption::goRowSelect });
        grid_->SetSelectedCellColor(clInfoBk);
        grid_->SetSelectedFontColor(clBlack);
        grid_->SetColWidths(0, 50);
        grid_->SetColWidths(1, 120);
        grid_->SetColWidths(2, 80);
    }
    // Each text names its own cell, column first: "1/2" stands in column 1, row 2. The three
    // columns match SetUp; a write past them would throw.
    void Fill(int rows)
    {
        grid_->SetRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 3; ++c)
                grid_->SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
    }
    // ASSERT_TRUE needs a function returning void, and when it fails it leaves only this helper:
    // the calling test goes on.
    void Show()
    {
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    // CellRect answers in the grid's coordinates, while mouse events sent to the viewport need the
    // viewport's, hence the subtraction.
    QPoint CellCentre(int col, int row) const
    {
        return grid_->CellRect(col, row).center() - grid_->viewport()->pos();
    }

    QWidget window_;
    TAlignedStringGrid* grid_ = nullptr;
};

TEST_F(DisplayGrid, CellsCountsAndSizes)
{
    Fill(4);
    EXPECT_EQ(grid_->GetRowCount(), 4);
    EXPECT_EQ(grid_->GetColCount(), 3);
    EXPECT_EQ(grid_->GetCells(1, 2), QStringLiteral("1/2"));
    // Reading outside the grid gives an empty string; only writing there throws, as the last check
    // shows.
    EXPECT_EQ(grid_->GetCells(7, 7), QString());
    EXPECT_EQ(grid_->GetColWidths(1), 120);
    EXPECT_EQ(grid_->GetRowHeights(3), 20);
    // A cell's rectangle leaves out the grid lines on its right and below it.
    EXPECT_EQ(grid_->CellRect(1, 0).size(), QSize(120, 20));
    // One column and one row further on, the corner moves by the size of cell (1, 0) plus its
    // lines: 120 + 1 across and 20 + 1 down.
    EXPECT_EQ(grid_->CellRect(2, 1).topLeft() - grid_->CellRect(1, 0).topLeft(), QPoint(121, 21));
    grid_->SetRowCount(2);
    EXPECT_EQ(grid_->GetCells(1, 1), QStringLiteral("1/1"));
    // Shrinking to two rows dropped the texts of rows 2 and 3, so the row that comes back is empty
    // and does not hold the old "1/2".
    grid_->SetRowCount(3);
    EXPECT_EQ(grid_->GetCells(1, 2), QString());
    // Columns run from 0 to 2, so 3 is the first index outside.
    EXPECT_THROW(grid_->SetCells(3, 0, QStringLiteral("x")), EInvalidGridOperation);
}

TEST_F(DisplayGrid, SettingTheRowAsksOnSelectCell)
{
    Fill(5);
    std::vector<int> asked;
    bool allow = true;
    grid_->OnSelectCell = [&](QObject* sender, int col, int row, bool& canSelect) {
        EXPECT_EQ(sender, grid_);
        // SetRow changes only the row, so the handler is given the column that is already current.
        EXPECT_EQ(col, grid_->GetCol());
        asked.push_back(row);
        canSelect = allow;
    };
    grid_->SetRow(3);
    EXPECT_EQ(grid_->GetRow(), 3);
    allow = false;
    // The handler is asked about row 1 and refuses, so the current row stays 3; the refused row
    // still appears in the list of rows asked.
    grid_->SetRow(1);
    EXPECT_EQ(grid_->GetRow(), 3);
    EXPECT_EQ(asked, (std::vector<int> { 3, 1 }));
    // With five rows the valid indexes are 0 to 4. Both neighbours of that range throw, unlike a
    // refusal, which quietly keeps the row.
    EXPECT_THROW(grid_->SetRow(5), EInvalidGridOperation);
    EXPECT_THROW(grid_->SetRow(-1), EInvalidGridOperation);
}

TEST_F(DisplayGrid, ClickSelectsTheRowAndDoubleClickIsReported)
{
    Fill(5);
    int doubleClicks = 0;
    std::vector<int> rows;
    grid_->OnSelectCell = [&](QObject*, int, int row, bool&) { rows.push_back(row); };
    grid_->OnDblClick = [&](QObject* sender) {
        EXPECT_EQ(sender, grid_);
        ++doubleClicks;
    };
    Show();
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(1, 2));
    EXPECT_EQ(grid_->GetRow(), 2);
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(2, 4));
    EXPECT_EQ(grid_->GetRow(), 4);
    EXPECT_EQ(doubleClicks, 1);
    // Only the first and last rows asked are compared, which leaves open how often a double click
    // asks.
    EXPECT_EQ(rows.front(), 2);
    EXPECT_EQ(rows.back(), 4);
}

TEST_F(DisplayGrid, KeysMoveTheRowUnlessRefused)
{
    Fill(5);
    grid_->SetRow(1);
    Show();
    grid_->setFocus();
    QTest::keyClick(grid_, Qt::Key_Down);
    EXPECT_EQ(grid_->GetRow(), 2);
    // Refuses row 3 alone: Down from row 2 therefore has no effect, while Up to row 1 still works.
    grid_->OnSelectCell = [](QObject*, int, int row, bool& canSelect) { canSelect = row != 3; };
    QTest::keyClick(grid_, Qt::Key_Down);
    EXPECT_EQ(grid_->GetRow(), 2);
    QTest::keyClick(grid_, Qt::Key_Up);
    EXPECT_EQ(grid_->GetRow(), 1);
}

TEST_F(DisplayGrid, SelectedRowIsPaintedInTheSelectionColours)
{
    Fill(3);
    grid_->SetRow(1);
    Show();
    // Cell coordinates are used directly as image pixels, which holds while the device pixel ratio
    // is 1.
    const QImage image = grid_->viewport()->grab().toImage();
    for (int col = 0; col < 3; ++col) {
        const QRect selected = grid_->CellRect(col, 1).translated(-grid_->viewport()->pos());
        // Row 2 is not selected and serves as the reference in the same column.
        const QRect other = grid_->CellRect(col, 2).translated(-grid_->viewport()->pos());
        // A pixel of the cell's background, clear of the text.
        EXPECT_EQ(image.pixelColor(selected.right() - 3, selected.top() + 1), ColorToQColor(clInfoBk)) << col;
        EXPECT_EQ(image.pixelColor(other.right() - 3, other.top() + 1), ColorToQColor(clWindow)) << col;
        // The grid lines just right of the cell and just below it.
        EXPECT_EQ(image.pixelColor(selected.right() + 1, selected.top() + 5), ColorToQColor(clSilver)) << col;
        EXPECT_EQ(image.pixelColor(selected.left() + 5, selected.bottom() + 1), ColorToQColor(clSilver))
            << col;
    }
    // The text of the selected row is black.
    const QRect text = grid_->CellRect(0, 1).translated(-grid_->viewport()->pos()).adjusted(2, 2, -3, -3);
    // One pixel of pure black is enough; the softened edges of the glyphs do not count.
    bool black = false;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            black = black || image.pixelColor(x, y) == QColor(0, 0, 0);
    EXPECT_TRUE(black);
}

using enum TMyAlign;

// One case of the alignment chain: setup changes a fresh grid, then the alignment of cell (col,
// row) must equal expected. The name only labels a failure.
struct ChainCase {
    const char* name;
    std::function<void(TAlignedStringGrid&)> setup;
    int col, row;
    TMyAlign expected;
};

class FormatChain : public ::testing::TestWithParam<ChainCase> { };

// The first record found decides: the cell's, then the column's, then the row's, then the grid's
// alignment. With column 1 centred and row 2 set right, cell (1, 2) is centred. The grid has 4 by
// 4 cells with row 0 fixed, so row 0 follows the fixed records instead.
TEST_P(FormatChain, CellThenColumnThenRowThenGrid)
{
    TAlignedStringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    GetParam().setup(grid);
    EXPECT_EQ(grid.CellAlignment(GetParam().col, GetParam().row), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatChain,
    ::testing::Values(ChainCase { "grid default", [](TAlignedStringGrid&) {}, 1, 1, alLeft },
        ChainCase { "column", [](TAlignedStringGrid& g) { g.SetAlignCol(1, alCenter); }, 1, 2, alCenter },
        ChainCase { "cell over column",
            [](TAlignedStringGrid& g) {
                g.SetAlignCol(1, alCenter);
                g.SetAlignCell(1, 2, alRight);
            },
            1, 2, alRight },
        ChainCase { "row under column",
            [](TAlignedStringGrid& g) {
                g.SetAlignCol(1, alCenter);
                g.SetAlignRow(2, alRight);
            },
            1, 2, alCenter },
        ChainCase { "row", [](TAlignedStringGrid& g) { g.SetAlignRow(2, alRight); }, 3, 2, alRight },
        // A header cell takes the fixed column's record, not the column's.
        ChainCase { "fixed header",
            [](TAlignedStringGrid& g) {
                g.SetAlignCol(1, alRight);
                g.SetFixedAlignCol(1, alCenter);
            },
            1, 0, alCenter },
        ChainCase { "grid alignment", [](TAlignedStringGrid& g) { g.SetAlignment(alRight); }, 2, 3, alRight },
        ChainCase { "grid default read as left", [](TAlignedStringGrid& g) { g.SetAlignment(alDefault); }, 2,
            3, alLeft }));

TEST(AlignedGrid, FontsAndBrushesFollowTheChain)
{
    TAlignedStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    TMyFont bold = TMyFont::FromQFont(grid.font(), clNavy);
    bold.Style.Include(TFontStyle::fsBold);
    // The record covers the ordinary cells of column 2 only; its header cell (2, 0) keeps the
    // fixed font, as checked below.
    grid.SetFontCol(2, bold);
    EXPECT_EQ(grid.CellFont(2, 1), bold);
    EXPECT_TRUE(grid.CellFont(2, 1).ToQFont().bold());
    EXPECT_EQ(grid.CellFont(1, 1), TMyFont::FromQFont(grid.font(), GetFontColor(grid)));
    // Fixed cells fall back to the fixed font and colour, not the grid's.
    EXPECT_EQ(grid.CellFont(2, 0), grid.GetFixedFont());
    EXPECT_EQ(grid.CellBrush(1, 0).Color, clBtnFace);
    grid.SetColorRow(2, clYellow);
    EXPECT_EQ(grid.CellBrush(0, 2).Color, clYellow);
    // The row's yellow is still set, but the cell's own record comes before it.
    grid.SetColorCell(0, 2, clRed);
    EXPECT_EQ(grid.CellBrush(0, 2).Color, clRed);
    grid.SetSelectedColorCol(1, clLime);
    EXPECT_EQ(grid.CellSelectedColor(1, 2), clLime);
    EXPECT_EQ(grid.CellSelectedColor(0, 2), clActiveCaption);
    EXPECT_TRUE(grid.CellEditable(1, 1));
    // Editing follows the same order: the column forbids it, then the cell's own record allows it
    // again.
    grid.SetEditCol(1, false);
    EXPECT_FALSE(grid.CellEditable(1, 1));
    grid.SetEditCell(1, 1, true);
    EXPECT_TRUE(grid.CellEditable(1, 1));
}

TEST(AlignedGrid, HeaderRowStaysAndIsNotSelectable)
{
    TAlignedStringGrid grid;
    grid.resize(200, 120);
    grid.SetColCount(2);
    grid.SetRowCount(30);
    grid.SetFixedCols(0);
    grid.SetCells(0, 0, QStringLiteral("Марка"));
    // A new grid has one fixed row without being told, so the current row starts at 1, the first
    // row below the header.
    EXPECT_EQ(grid.GetRow(), 1);
    // A move onto a fixed cell is turned down with false, not an exception, and the current row is
    // unchanged.
    EXPECT_FALSE(grid.MoveCurrent(0, 0));
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_FALSE(grid.IsCellSelected(0, 0));
    grid.SetTopRow(10);
    EXPECT_EQ(grid.GetTopRow(), 10);
    EXPECT_EQ(grid.CellRect(0, 0).top(), grid.viewport()->y());
    // Row 10 follows directly on the header, whose height and line together take 25 pixels. Row 9
    // is scrolled out and has an empty rectangle.
    EXPECT_EQ(grid.CellRect(0, 10).top(), grid.viewport()->y() + 25);
    EXPECT_TRUE(grid.CellRect(0, 9).isEmpty());
}

// Every fixed row and column stays in place; the rest scrolls a whole cell at a time.
TEST(AlignedGrid, FixedRowsAndColumnsStayWhileTheRestScrollsByCells)
{
    QWidget window;
    auto* grid = new TAlignedStringGrid(&window);
    grid->setGeometry(0, 0, 300, 200);
    grid->SetColCount(12);
    grid->SetRowCount(40);
    grid->SetFixedRows(2);
    grid->SetFixedCols(2);
    grid->SetDefaultRowHeight(20);
    grid->SetDefaultColWidth(50);
    window.show();
    const QPoint origin = grid->viewport()->pos();
    grid->SetTopRow(15);
    grid->SetLeftCol(6);
    // Cells are 50 by 20 with one-pixel lines, so the steps are 51 and 21. Two fixed columns take
    // 102 pixels and two fixed rows 42, which is where column 6 and row 15 begin; cell (7, 16) is
    // one step on, at (153, 63).
    for (const auto& [col, row, at] : { std::tuple { 0, 0, QPoint(0, 0) },
             std::tuple { 1, 1, QPoint(51, 21) }, std::tuple { 6, 1, QPoint(102, 21) },
             std::tuple { 1, 15, QPoint(51, 42) }, std::tuple { 7, 16, QPoint(153, 63) } })
        EXPECT_EQ(grid->CellRect(col, row).topLeft() - origin, at) << col << "/" << row;
    EXPECT_TRUE(grid->CellRect(2, 2).isEmpty());
    // Column 5 and row 14 are the last ones hidden before the scrolled part begins.
    EXPECT_TRUE(grid->CellRect(5, 14).isEmpty());
    // The point (160, 70) lies inside cell (7, 16), which starts at (153, 63). MouseCoord takes
    // grid coordinates, so the viewport's origin is added.
    EXPECT_EQ(grid->MouseCoord(origin + QPoint(160, 70)), (TGridCoord { 7, 16 }));
    // The scroll bar counts cells.
    EXPECT_EQ(grid->verticalScrollBar()->value(), 15);
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid->GetTopRow(), 16);
    // The last rows fill the view, no further.
    grid->SetTopRow(1000);
    // The top row is held back so that row 39 is the last one in view: with 7 visible rows, for
    // example, it would be 33.
    EXPECT_EQ(grid->GetTopRow(), 40 - grid->GetVisibleRowCount());
}

} // namespace
