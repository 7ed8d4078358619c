// Editing in the aligned grid as a user does it: typing opens the editor,
// Enter ends the edit (validation may refuse it), Escape puts the text back,
// Tab and the edits move on by the next-cell rules, and the focus leaving
// ends the edit.
#include "controls/grid/AlignedGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A grid of 4 columns by 4 rows with one fixed row and column that edits,
// shown with a line edit after it; the events are logged.
class EditingGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(400, 200);
        grid_ = new TAlignedStringGrid(&window_);
        grid_->setGeometry(0, 0, 300, 200);
        next_ = new QLineEdit(&window_);
        next_->setGeometry(310, 0, 80, 24);
        grid_->SetColCount(4);
        grid_->SetRowCount(4);
        grid_->SetOptions(grid_->GetOptions() + TGridOptions { TGridOption::goEditing });
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                grid_->SetCells(c, r, QStringLiteral("%1%2").arg(c).arg(r));
        grid_->OnBeforeEdit = [this](QObject*, int c, int r) { Log("before", c, r); };
        grid_->OnAfterEdit = [this](QObject*, int c, int r) { Log("after", c, r); };
        grid_->OnCancelEdit = [this](QObject*, int c, int r) { Log("cancel", c, r); };
        grid_->OnValidateEdit = [this](QObject*, int c, int r, bool& result) {
            Log("validate", c, r);
            result = accept_;
        };
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        grid_->setFocus();
    }
    void Log(const char* what, int col, int row)
    {
        events_.push_back(std::string(what) + " " + std::to_string(col) + "," + std::to_string(row));
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        QApplication::processEvents(); // the edit messages the grid posts itself
    }
    // Characters as a keyboard layout gives them (QTest types Latin-1 only).
    void Type(const QString& text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
        QApplication::processEvents();
    }
    bool EditorOn(int col, int row) const
    {
        TNewInplaceEdit* editor = grid_->Editor();
        return editor && editor->isVisible() && editor->EditCol() == col && editor->EditRow() == row
            && editor->geometry() == grid_->CellRect(col, row).translated(-grid_->viewport()->pos());
    }
    using Events = std::vector<std::string>;

    // Before the window: closing the window at the end ends an open edit,
    // whose events still reach the log.
    Events events_;
    bool accept_ = true;
    QWidget window_;
    TAlignedStringGrid* grid_ = nullptr;
    QLineEdit* next_ = nullptr;
};

TEST_F(EditingGrid, TypingOpensTheEditorAndEnterEndsTheEdit)
{
    Type(QStringLiteral("Ж"));
    ASSERT_TRUE(EditorOn(1, 1));
    EXPECT_EQ(QApplication::focusWidget(), grid_->Editor());
    EXPECT_TRUE(grid_->Editing());
    Type(QStringLiteral("ук"));
    // The text reaches the cell while it is typed.
    EXPECT_EQ(grid_->GetCells(1, 1), QStringLiteral("Жук"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid_->Editor()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), grid_);
    EXPECT_FALSE(grid_->Editing());
    EXPECT_EQ(events_, (Events { "before 1,1", "validate 1,1", "after 1,1" }));
    // Moving on after an edit that ended ends nothing more.
    Key(Qt::Key_Down);
    EXPECT_EQ(grid_->GetRow(), 2);
    EXPECT_EQ(events_.size(), 3u);
}

TEST_F(EditingGrid, ARefusedValidationKeepsTheEditorAndTheFocus)
{
    accept_ = false;
    Type(QStringLiteral("x"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(EditorOn(1, 1));
    EXPECT_EQ(QApplication::focusWidget(), grid_->Editor());
    EXPECT_TRUE(grid_->Editing());
    EXPECT_EQ(events_, (Events { "before 1,1", "validate 1,1" }));
    // The focus leaving is refused as well.
    next_->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(EditorOn(1, 1));
    EXPECT_EQ(QApplication::focusWidget(), grid_->Editor());
    accept_ = true;
    Type(QStringLiteral("y")); // the refused text is selected again
    Key(Qt::Key_Return);
    EXPECT_EQ(grid_->GetCells(1, 1), QStringLiteral("y"));
    EXPECT_EQ(events_.back(), "after 1,1");
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "before 1,1"), 1);
}

TEST_F(EditingGrid, EscapePutsTheTextBackAndCancels)
{
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorOn(1, 1));
    // Enter opens with the text selected: typing replaces it.
    Type(QStringLiteral("новое"));
    EXPECT_EQ(grid_->GetCells(1, 1), QStringLiteral("новое"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(grid_->GetCells(1, 1), QStringLiteral("11"));
    EXPECT_FALSE(grid_->Editor()->isVisible());
    EXPECT_EQ(events_, (Events { "before 1,1", "cancel 1,1" }));
    // A cancelled edit is not ended later when the current cell moves on.
    Key(Qt::Key_Right);
    EXPECT_EQ(grid_->GetCol(), 2);
    EXPECT_EQ(events_, (Events { "before 1,1", "cancel 1,1" }));
}

TEST_F(EditingGrid, MovingAwayOrLeavingTheGridEndsTheEdit)
{
    Type(QStringLiteral("a"));
    Key(Qt::Key_Down); // the editor hides, its cell's edit ends
    EXPECT_EQ(grid_->GetRow(), 2);
    EXPECT_EQ(events_, (Events { "before 1,1", "validate 1,1", "after 1,1" }));
    EXPECT_EQ(grid_->GetCells(1, 1), QStringLiteral("a"));
    Type(QStringLiteral("b"));
    next_->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), next_);
    EXPECT_FALSE(grid_->Editor()->isVisible());
    EXPECT_EQ(events_.back(), "after 1,2");
    EXPECT_EQ(grid_->GetCells(1, 2), QStringLiteral("b"));
}

TEST_F(EditingGrid, CellsThatAreNotEditableOpenNoEditor)
{
    grid_->SetEditCol(2, false);
    grid_->SetCol(2);
    Type(QStringLiteral("z"));
    EXPECT_FALSE(grid_->Editor() && grid_->Editor()->isVisible());
    EXPECT_EQ(grid_->GetCells(2, 1), QStringLiteral("21"));
    EXPECT_TRUE(events_.empty());
    grid_->SetEditable(false);
    grid_->SetEditCell(1, 1, true); // the cell's record decides first
    grid_->SetCol(1);
    Type(QStringLiteral("z"));
    EXPECT_TRUE(EditorOn(1, 1));
}

TEST_F(EditingGrid, WithoutSelectEditTextTypingAddsToTheText)
{
    grid_->SetSelectEditText(false);
    Key(Qt::Key_Return);
    Type(QStringLiteral("+"));
    EXPECT_EQ(grid_->GetCells(1, 1), QStringLiteral("11+"));
}

TEST_F(EditingGrid, AMultiLineEditorTakesEnterAndTheArrowKeys)
{
    grid_->SetEditMultiline(true);
    grid_->SetRowHeights(1, 40);
    Key(Qt::Key_F2);
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    Type(QStringLiteral("b"));
    Key(Qt::Key_Up);
    EXPECT_TRUE(EditorOn(1, 1));
    EXPECT_EQ(grid_->GetRow(), 1);
    EXPECT_EQ(grid_->GetCells(1, 1), QStringLiteral("11\nb"));
    EXPECT_EQ(events_, (Events { "before 1,1" }));
}

TEST_F(EditingGrid, AutoEditNextCellSkipsCellsThatAreNotEditableAndAddsARowAtTheEnd)
{
    grid_->SetAutoEditNextCell(true);
    grid_->SetEditCol(2, false);
    Type(QStringLiteral("a"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(EditorOn(3, 1));
    EXPECT_EQ(events_, (Events { "before 1,1", "validate 1,1", "after 1,1", "before 3,1" }));
    // From the last cell nc_rightdown with lc_newcolrow appends a row and goes to its first movable cell.
    grid_->SetRow(3);
    QApplication::processEvents();
    EXPECT_EQ(events_.back(), "after 3,1");
    Type(QStringLiteral("x"));
    ASSERT_TRUE(EditorOn(3, 3));
    Key(Qt::Key_Return);
    EXPECT_EQ(grid_->GetRowCount(), 5);
    EXPECT_TRUE(EditorOn(1, 4));
    EXPECT_EQ(grid_->GetCells(3, 3), QStringLiteral("x"));
    EXPECT_EQ(grid_->GetCells(1, 4), QString());
}

// Tab moves by NextCellTab under AfterLastCellTab (Shift the opposite way),
// skipping columns that are no tab stops.
struct TabCase {
    const char* name;
    T_nextcell direction;
    T_lastcell afterLast;
    bool shift;
    TGridCoord from, to;
    int rowCount = 4;
};

class TabKey : public EditingGrid, public ::testing::WithParamInterface<TabCase> { };

TEST_P(TabKey, MovesToTheNextCell)
{
    const TabCase& c = GetParam();
    grid_->SetOptions(grid_->GetOptions() + TGridOptions { TGridOption::goTabs });
    grid_->SetNextCellTab(c.direction);
    grid_->SetAfterLastCellTab(c.afterLast);
    grid_->SetTabStops(2, std::string(c.name).find("stop") == std::string::npos);
    grid_->SetCol(c.from.X);
    grid_->SetRow(c.from.Y);
    grid_->setFocus();
    Key(Qt::Key_Tab, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(grid_->GetCol(), c.to.X) << c.name;
    EXPECT_EQ(grid_->GetRow(), c.to.Y) << c.name;
    EXPECT_EQ(grid_->GetRowCount(), c.rowCount) << c.name;
    EXPECT_EQ(QApplication::focusWidget(), grid_) << c.name;
}

using enum T_nextcell;
using enum T_lastcell;
INSTANTIATE_TEST_SUITE_P(Cases, TabKey,
    ::testing::Values(TabCase { "right", nc_rightdown, lc_first, false, { 1, 1 }, { 2, 1 } },
        TabCase { "wraps to the next row", nc_rightdown, lc_first, false, { 3, 1 }, { 1, 2 } },
        TabCase { "last cell goes to the first", nc_rightdown, lc_first, false, { 3, 3 }, { 1, 1 } },
        TabCase { "last cell stays", nc_rightdown, lc_stop, false, { 3, 3 }, { 3, 3 } },
        TabCase { "last cell adds a row", nc_rightdown, lc_newcolrow, false, { 3, 3 }, { 1, 4 }, 5 },
        TabCase { "down", nc_downright, lc_first, false, { 1, 1 }, { 1, 2 } },
        TabCase { "down wraps right", nc_downright, lc_first, false, { 1, 3 }, { 2, 1 } },
        TabCase { "shift goes back", nc_rightdown, lc_first, true, { 2, 2 }, { 1, 2 } },
        TabCase { "shift from the first cell", nc_rightdown, lc_first, true, { 1, 1 }, { 3, 3 } },
        TabCase { "left wraps down", nc_leftdown, lc_first, false, { 1, 1 }, { 3, 2 } },
        TabCase { "up from the top", nc_upright, lc_first, false, { 2, 1 }, { 3, 3 } },
        TabCase { "skips a column that is no tab stop", nc_rightdown, lc_first, false, { 1, 1 }, { 3, 1 } }),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            ch = ch == ' ' ? '_' : ch;
        return name;
    });

TEST_F(EditingGrid, TabWithoutGoTabsAndLcExitLeaveTheGrid)
{
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next_);
    grid_->SetOptions(grid_->GetOptions() + TGridOptions { TGridOption::goTabs });
    grid_->SetAfterLastCellTab(lc_exit);
    grid_->SetCol(3);
    grid_->SetRow(3);
    grid_->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next_);
    EXPECT_EQ(grid_->GetCol(), 3);
}

} // namespace
