// The aligned grid on screen: cells painted from their formats and the
// selection, grid lines where the options ask for them, OnDrawCell, live
// scrolling, the last-column fit, clicks on fixed cells, size events, cell
// hints, and rows and columns inserted, exchanged and moved with their formats.
#include "controls/drawing/VcColors.h"
#include "controls/grid/AlignedGrid.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// A shown grid of 4 columns by 6 rows, one fixed row and column, cells "c/r".
class ShownGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(420, 260);
        grid_ = new TAlignedStringGrid(&window_);
        grid_->setGeometry(0, 0, 420, 260);
        grid_->SetColCount(4);
        grid_->SetRowCount(6);
        grid_->SetDefaultRowHeight(20);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 6; ++r)
                grid_->SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    // A viewport point of a cell.
    QPoint At(int col, int row, QPoint offset = QPoint(5, 5)) const
    {
        return grid_->CellRect(col, row).topLeft() - grid_->viewport()->pos() + offset;
    }
    QImage Grab() const { return grid_->viewport()->grab().toImage(); }
    // A pixel of a cell's background right of its text.
    QColor Background(const QImage& image, int col, int row) const
    {
        const QRect r = grid_->CellRect(col, row).translated(-grid_->viewport()->pos());
        return image.pixelColor(r.right() - 2, r.top() + 1);
    }

    QWidget window_;
    TAlignedStringGrid* grid_ = nullptr;
};

TEST_F(ShownGrid, RecordsFixedCellsAndTheSelectionPaintTheirColours)
{
    grid_->SetOptions(grid_->GetOptions() + TGridOptions { TGridOption::goRangeSelect });
    grid_->SetColorCol(3, clYellow);
    grid_->SetColorCell(3, 4, clAqua);
    grid_->SetSelectedColorRow(2, clLime);
    grid_->SetSelection({ 1, 1, 2, 2 });
    grid_->setFocus();
    const QImage image = Grab();
    // Fixed cells take FixedColor, the others the grid's Color or their records'.
    EXPECT_EQ(Background(image, 0, 3), ColorToQColor(clBtnFace));
    EXPECT_EQ(Background(image, 2, 0), ColorToQColor(clBtnFace));
    EXPECT_EQ(Background(image, 1, 4), ColorToQColor(clWindow));
    EXPECT_EQ(Background(image, 3, 3), ColorToQColor(clYellow));
    EXPECT_EQ(Background(image, 3, 4), ColorToQColor(clAqua));
    // The focused (current) cell keeps its colours, the other selected ones
    // take the selection's: the grid's, or a row record's.
    EXPECT_EQ(grid_->GetCol(), 1);
    EXPECT_EQ(Background(image, 1, 1), ColorToQColor(clWindow));
    EXPECT_EQ(Background(image, 2, 1), ColorToQColor(clActiveCaption));
    EXPECT_EQ(Background(image, 1, 2), ColorToQColor(clLime));
    EXPECT_EQ(Background(image, 2, 2), ColorToQColor(clLime));
    // goDrawFocusSelected paints the focused cell selected too.
    grid_->SetOptions(grid_->GetOptions() + TGridOptions { TGridOption::goDrawFocusSelected });
    EXPECT_EQ(Background(Grab(), 1, 1), ColorToQColor(clActiveCaption));
}

// Where a line is not drawn, its place belongs to the cell; the other lines
// stay. (The lines were swapped: without vertical lines the cells covered the
// horizontal ones below them.)
TEST_F(ShownGrid, TheCellTakesThePlaceOfALineNotDrawnAndTheOtherLinesStay)
{
    grid_->SetOptions(
        { TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goHorzLine });
    grid_->SetColorCol(2, clYellow);
    const QImage image = Grab();
    const QRect cell = grid_->CellRect(2, 3).translated(-grid_->viewport()->pos());
    // below the cell: its horizontal line
    EXPECT_EQ(image.pixelColor(cell.left() + 5, cell.bottom() + 1), ColorToQColor(clSilver));
    // right of the cell: no vertical line, the cell's own colour
    EXPECT_EQ(image.pixelColor(cell.right() + 1, cell.top() + 5), ColorToQColor(clYellow));
    grid_->SetOptions(
        { TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine });
    const QImage other = Grab();
    EXPECT_EQ(other.pixelColor(cell.right() + 1, cell.top() + 5), ColorToQColor(clSilver));
    EXPECT_EQ(other.pixelColor(cell.left() + 5, cell.bottom() + 1), ColorToQColor(clYellow));
}

TEST_F(ShownGrid, OnDrawCellFollowsTheDefaultDrawing)
{
    std::vector<std::tuple<int, int, QRect, TGridDrawState>> drawn;
    grid_->OnDrawCell
        = [&](QObject* sender, QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state) {
              EXPECT_EQ(sender, grid_);
              drawn.emplace_back(col, row, rect, state);
              if (col == 2 && row == 3)
                  canvas.fillRect(rect, Qt::red);
          };
    const QImage image = Grab();
    EXPECT_EQ(Background(image, 2, 3), QColor(Qt::red));
    bool seen = false;
    for (const auto& [col, row, rect, state] : drawn)
        if (col == 0 && row == 2) {
            seen = true;
            EXPECT_EQ(rect, grid_->CellRect(0, 2).translated(-grid_->viewport()->pos()));
            EXPECT_TRUE(state.Contains(TGridDrawStateFlag::gdFixed));
        }
    EXPECT_TRUE(seen);
}

TEST_F(ShownGrid, WordWrapAndAlignmentPlaceTheText)
{
    grid_->SetColWidths(1, 120);
    grid_->SetRowHeights(2, 40);
    grid_->SetCells(1, 2, QStringLiteral("ширина, длина"));
    grid_->SetAlignCell(1, 2, TMyAlign::alRight);
    grid_->SetCells(1, 3, QStringLiteral("|"));
    grid_->SetAlignCol(1, TMyAlign::alCenter);
    const QImage image = Grab();
    auto inkColumns = [&](int row) {
        const QRect r = grid_->CellRect(1, row).translated(-grid_->viewport()->pos());
        int first = -1, last = -1;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (image.pixelColor(x, y).lightness() < 128) {
                    first = first < 0 ? x - r.left() : first;
                    last = x - r.left();
                }
        return std::pair { first, last };
    };
    // right-aligned: the text ends 2 pixels inside the cell
    EXPECT_GE(inkColumns(2).second, 120 - 2 - 3);
    EXPECT_GT(inkColumns(2).first, 20);
    // centred
    const auto [first, last] = inkColumns(3);
    EXPECT_NEAR((first + last) / 2.0, 60, 3);
    // Word wrap breaks the text into the rows' height.
    grid_->SetCells(1, 2, QStringLiteral("длинное слово и ещё одно длинное слово"));
    grid_->SetAlignCell(1, 2, TMyAlign::alLeft);
    auto inkRows = [&](const QImage& im) {
        const QRect r = grid_->CellRect(1, 2).translated(-grid_->viewport()->pos());
        int lowest = -1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (im.pixelColor(x, y).lightness() < 128)
                    lowest = y - r.top();
        return lowest;
    };
    const int oneLine = inkRows(Grab());
    grid_->SetWordwrap(T_Wordwrap::ww_wordwrap);
    EXPECT_GT(inkRows(Grab()), oneLine + 8);
}

TEST_F(ShownGrid, DraggingTheThumbScrollsTheRowsOnlyWithRedrawWhileScroll)
{
    grid_->SetRowCount(200);
    // The scroll area shows its bar on the next round of the event loop.
    QCoreApplication::processEvents();
    QScrollBar* bar = grid_->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect thumb
        = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    for (bool live : { false, true }) {
        grid_->SetTopRow(1);
        grid_->SetRedrawWhileScroll(live);
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
        QMouseEvent move(QEvent::MouseMove, QPointF(thumb.center() + QPoint(0, 60)),
            QPointF(bar->mapToGlobal(thumb.center() + QPoint(0, 60))), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        const int during = grid_->GetTopRow();
        QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(0, 60));
        if (live)
            EXPECT_GT(during, 1);
        else
            EXPECT_EQ(during, 1);
        EXPECT_GT(grid_->GetTopRow(), 1) << live; // the thumb put down scrolls in both cases
    }
}

TEST_F(ShownGrid, TheLastColumnFillsTheClientWidth)
{
    grid_->SetAutoAdjustLastCol(true);
    const int lines = 4 * grid_->GetGridLineWidth();
    auto expected = [&] {
        return grid_->viewport()->width() - grid_->GetColWidths(0) - grid_->GetColWidths(1)
            - grid_->GetColWidths(2) - lines;
    };
    EXPECT_EQ(grid_->GetColWidths(3), expected());
    grid_->resize(500, 260);
    EXPECT_EQ(grid_->GetColWidths(3), expected());
    grid_->SetGridLineWidth(2);
    EXPECT_EQ(grid_->GetColWidths(3), grid_->viewport()->width() - 3 * 64 - 4 * 2);
}

TEST_F(ShownGrid, FixedCellClicksAndSizeChangesAreReported)
{
    std::vector<int> cols, rows;
    int widths = 0, heights = 0;
    grid_->OnFixedColClick = [&](QObject*, int col) { cols.push_back(col); };
    grid_->OnFixedRowClick = [&](QObject*, int row) { rows.push_back(row); };
    grid_->OnColWidthsChanged = [&](QObject*) { ++widths; };
    grid_->OnRowHeightsChanged = [&](QObject*) { ++heights; };
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, At(2, 0));
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, At(0, 4));
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, At(0, 0)); // the corner: neither
    EXPECT_EQ(cols, std::vector<int> { 2 });
    EXPECT_EQ(rows, std::vector<int> { 4 });
    // Dragging a column's line in the fixed row sizes it.
    grid_->SetOptions(grid_->GetOptions() + TGridOptions { TGridOption::goColSizing });
    const QPoint line = At(1, 0, QPoint(grid_->GetColWidths(1), 5));
    QTest::mousePress(grid_->viewport(), Qt::LeftButton, {}, line);
    QMouseEvent move(QEvent::MouseMove, QPointF(line + QPoint(30, 0)),
        QPointF(grid_->viewport()->mapToGlobal(line + QPoint(30, 0))), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(grid_->viewport(), &move);
    QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, {}, line + QPoint(30, 0));
    EXPECT_EQ(grid_->GetColWidths(1), 64 + 30);
    EXPECT_GE(widths, 1);
    grid_->SetRowHeights(3, 33);
    EXPECT_EQ(heights, 1);
}

TEST_F(ShownGrid, ACellShowsItsHintBelowItAndOnlyWhileTheMouseStaysOnIt)
{
    grid_->ReadStoredEntry("HintCell", ParseStoredValue("(1 2 'Подсказка' 2 3 'Другая')"));
    // A hidden tip fades out for a moment before it is gone.
    auto tipGone = [] { return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000); };
    auto hintAt = [&](int col, int row) {
        QToolTip::hideText();
        EXPECT_TRUE(tipGone());
        const QPoint at = At(col, row);
        QHelpEvent help(QEvent::ToolTip, at, grid_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid_->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hintAt(1, 2), QStringLiteral("Подсказка"));
    EXPECT_EQ(grid_->GetHintCell(2, 3), QStringLiteral("Другая"));
    // Moving onto another cell takes the hint away.
    QTest::mouseMove(grid_->viewport(), At(2, 2));
    EXPECT_TRUE(tipGone());
    // The mouse resting there would bring the application's own tooltip
    // event, in the middle of the hints asked for below; it leaves.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid_->viewport(), &leave);
    EXPECT_EQ(hintAt(3, 3), QString()); // a cell without a hint shows none
    // OnShowHintCell sees the cell and its place and may change the text.
    grid_->OnShowHintCell = [&](QObject*, int col, int row, QString& text, bool& canShow, THintInfo& info) {
        const QRect cell = grid_->CellRect(col, row);
        EXPECT_EQ(info.HintPos, grid_->mapToGlobal(QPoint(cell.left(), cell.bottom() + 7)));
        text = QStringLiteral("%1 (%2, %3)").arg(text).arg(col).arg(row);
        canShow = row != 3;
    };
    EXPECT_EQ(hintAt(1, 2), QStringLiteral("Подсказка (1, 2)"));
    EXPECT_EQ(hintAt(2, 3), QString());
    grid_->SetShowCellHints(false);
    EXPECT_EQ(hintAt(1, 2), QString());
    QToolTip::hideText();
}

// Rows and columns inserted, exchanged and moved keep their formats and
// hints with them; the fixed lists stay.
struct MoveCase {
    const char* name;
    std::function<void(TAlignedStringGrid&)> act;
    int textCol, textRow; // where "1/2" ends
};

class RowColumnOperations : public ::testing::TestWithParam<MoveCase> { };

TEST_P(RowColumnOperations, TextsFormatsAndHintsTravelTogether)
{
    const MoveCase& c = GetParam();
    TAlignedStringGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(6);
    for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 6; ++row)
            grid.SetCells(col, row, QStringLiteral("%1/%2").arg(col).arg(row));
    grid.SetAlignCell(1, 2, TMyAlign::alRight);
    grid.ReadStoredEntry("HintCell", ParseStoredValue("(1 2 'h')"));
    grid.SetColorRow(2, clYellow);
    grid.SetColorCol(1, clAqua);
    grid.SetFixedAlignRow(0, TMyAlign::alCenter);
    c.act(grid);
    EXPECT_EQ(grid.GetCells(c.textCol, c.textRow), QStringLiteral("1/2")) << c.name;
    EXPECT_EQ(grid.GetAlignCell(c.textCol, c.textRow), TMyAlign::alRight) << c.name;
    EXPECT_EQ(grid.GetHintCell(c.textCol, c.textRow), QStringLiteral("h")) << c.name;
    EXPECT_EQ(grid.GetColorRow(c.textRow), clYellow) << c.name;
    EXPECT_EQ(grid.GetColorCol(c.textCol), clAqua) << c.name;
    EXPECT_EQ(grid.GetFixedAlignRow(0), TMyAlign::alCenter) << c.name;
    // Nothing is left behind where the cell was.
    if (c.textCol != 1 || c.textRow != 2) {
        EXPECT_EQ(grid.GetHintCell(1, 2), QString()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RowColumnOperations,
    ::testing::Values(MoveCase { "insert a row above", [](TAlignedStringGrid& g) { g.InsertRow(1); }, 1, 3 },
        MoveCase { "insert a row below", [](TAlignedStringGrid& g) { g.InsertRow(4); }, 1, 2 },
        MoveCase { "insert a column before", [](TAlignedStringGrid& g) { g.InsertColumn(1); }, 2, 2 },
        MoveCase { "exchange rows", [](TAlignedStringGrid& g) { g.ExchangeRows(2, 5); }, 1, 5 },
        MoveCase { "exchange columns", [](TAlignedStringGrid& g) { g.ExchangeColumns(4, 1); }, 4, 2 },
        MoveCase { "move a row down", [](TAlignedStringGrid& g) { g.MoveRow(2, 4); }, 1, 4 },
        MoveCase { "move a row up", [](TAlignedStringGrid& g) { g.MoveRow(4, 1); }, 1, 3 },
        MoveCase { "move a column", [](TAlignedStringGrid& g) { g.MoveColumn(1, 3); }, 3, 2 }),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            ch = ch == ' ' ? '_' : ch;
        return name;
    });

TEST(AlignedGrid, InsertingARowKeepsTheCurrentRowOnItsText)
{
    TAlignedStringGrid grid;
    grid.SetRowCount(6);
    grid.SetCells(1, 3, QStringLiteral("x"));
    grid.SetRow(3);
    grid.InsertRow(2);
    EXPECT_EQ(grid.GetRowCount(), 7);
    EXPECT_EQ(grid.GetRow(), 4);
    EXPECT_EQ(grid.GetCells(1, 4), QStringLiteral("x"));
    EXPECT_EQ(grid.GetCells(1, 2), QString());
    grid.ExchangeRows(4, 6);
    EXPECT_EQ(grid.GetRow(), 6);
    // An index below the fixed rows inserts at the first movable row.
    grid.InsertRow(0);
    EXPECT_EQ(grid.GetCells(1, 1), QString());
    EXPECT_EQ(grid.GetCells(1, 7), QStringLiteral("x"));
}

} // namespace
