// The pop-up panel: its children go into a pop-up window under a control and
// come back; Escape and a click outside cancel (the click reaches nothing),
// Close accepts; keys go to the first child; the window opens above the
// control when there is no room below.
#include "controls/panels/VcPopup.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the presses that reach it.
class PressCounter : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

// The form owns the widgets created in SetUp and deletes them with itself. The pop-up is held in a
// QPointer, which turns null if the window is destroyed.
class PopupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.setGeometry(100, 100, 300, 200);
        anchor = new QLineEdit(&form);
        anchor->setGeometry(50, 20, 120, 21);
        other = new PressCounter(&form);
        other->setGeometry(200, 150, 40, 30);
        panel = new TVcPopupPanel(&form);
        first = new QLineEdit(panel);
        first->setGeometry(0, 0, 80, 20);
        second = new QPushButton(QStringLiteral("OK"), panel);
        second->setGeometry(0, 24, 80, 24);
    }

    // Returns void because ASSERT_TRUE needs that. A failed wait ends only this method, and the
    // calling test goes on.
    void Show()
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // Set last, so that each test starts with the focus in the control to which it should
        // return.
        anchor->setFocus();
    }

    // Runs the action once the pop-up's loop is running, then pops up.
    bool PopupWhile(const std::function<void()>& action, int x = -1, int y = -1)
    {
        // PopupEx does not return until the pop-up closes, so the action has to be queued before
        // the call and is run by the pop-up's own loop. It must close the pop-up, or the test
        // hangs.
        QTimer::singleShot(0, &form, [this, action] {
            popup = panel->ActivePopup();
            action();
        });
        return panel->PopupEx(anchor, x, y);
    }

    QWidget form;
    QLineEdit* anchor = nullptr;
    PressCounter* other = nullptr;
    TVcPopupPanel* panel = nullptr;
    QLineEdit* first = nullptr;
    QPushButton* second = nullptr;
    QPointer<TVcPopup> popup;
};

TEST_F(PopupWindow, EscapeCancelsAndTheChildrenComeBack)
{
    Show();
    QRect firstBounds;
    bool insidePopup = false, shown = false;
    const bool accepted = PopupWhile([&] {
        firstBounds = first->geometry();
        // While the pop-up is open the children belong to its window and not to the panel.
        insidePopup = first->parentWidget() == popup && second->parentWidget() == popup;
        shown = popup && popup->isVisible() && first->isVisible();
        // Sent to the anchor, outside the pop-up: Escape has to cancel wherever in the form the
        // key arrives.
        QTest::keyClick(anchor, Qt::Key_Escape);
    });
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(insidePopup);
    EXPECT_TRUE(shown);
    EXPECT_EQ(first->parentWidget(), panel);
    EXPECT_EQ(second->parentWidget(), panel);
    EXPECT_EQ(first->geometry(), firstBounds);
    EXPECT_FALSE(panel->IsPoppedUp());
    // The control that had the focus has it again.
    EXPECT_TRUE(anchor->hasFocus());
}

TEST_F(PopupWindow, CloseAccepts)
{
    Show();
    // The button sits in the pop-up when it is clicked, so this also shows that a click inside
    // does not cancel.
    QObject::connect(second, &QPushButton::clicked, panel, [this] { panel->Close(); });
    EXPECT_TRUE(PopupWhile([&] { QTest::mouseClick(second, Qt::LeftButton); }));
}

TEST_F(PopupWindow, AClickOutsideCancelsAndReachesNothing)
{
    Show();
    const bool accepted = PopupWhile([&] { QTest::mouseClick(other, Qt::LeftButton); });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(other->presses, 0);
    // Once closed, clicks reach the widget again.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(other->presses, 1);
}

TEST_F(PopupWindow, AClickOnTheFormItselfCancelsToo)
{
    Show();
    int anchorPresses = 0;
    // Returns false and so lets events through: it only counts. The count stays 0 only if the
    // press is stopped before it gets to the anchor's own filters.
    struct Filter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                ++*count;
            return false;
        }
    } filter;
    filter.count = &anchorPresses;
    anchor->installEventFilter(&filter);
    // The anchor is the control the pop-up opened under, and even a click there counts as outside.
    EXPECT_FALSE(PopupWhile([&] { QTest::mouseClick(anchor, Qt::LeftButton); }));
    EXPECT_EQ(anchorPresses, 0);
}

TEST_F(PopupWindow, KeysGoToTheFirstEnabledVisibleChild)
{
    Show();
    PopupWhile([&] {
        // Typed at the anchor, yet the text must end up in first. It is read after the pop-up has
        // closed, so it also has to survive the move back to the panel.
        QTest::keyClicks(anchor, QStringLiteral("12"));
        QTest::keyClick(anchor, Qt::Key_Escape);
    });
    EXPECT_EQ(first->text(), QStringLiteral("12"));
    EXPECT_TRUE(anchor->text().isEmpty());
}

TEST_F(PopupWindow, ASecondPopupWhileOpenIsRefused)
{
    Show();
    // Hides the fixture's button of the same name. It starts as true, so only a refused call can
    // make it false. That call must also return at once, or the Escape after it would never be
    // sent.
    bool second = true;
    PopupWhile([&] {
        second = panel->Popup(anchor);
        QTest::keyClick(anchor, Qt::Key_Escape);
    });
    EXPECT_FALSE(second);
}

TEST_F(PopupWindow, OnPopupAndOnCloseFireAroundIt)
{
    Show();
    std::vector<std::string> log;
    // Logs which state it finds. The expected "popup" means that OnPopup fires before IsPoppedUp
    // turns true.
    panel->OnPopup = [&](QObject*) { log.push_back(panel->IsPoppedUp() ? "popup open" : "popup"); };
    panel->OnClose = [&](QObject*) { log.push_back("close"); };
    PopupWhile([&] {
        log.push_back("open");
        QTest::keyClick(anchor, Qt::Key_Escape);
    });
    EXPECT_EQ(log, (std::vector<std::string> { "popup", "open", "close" }));
}

struct PlaceCase {
    const char* name;
    TAlignment alignment;
    int x, y; // explicit offsets, -1 for none
    QPoint expected; // from the control's top-left corner on the screen
};

// Joins the fixture's form and helpers with a table row as parameter.
class PopupPlace : public PopupWindow, public ::testing::WithParamInterface<PlaceCase> { };

TEST_P(PopupPlace, OpensBelowTheControlByTheAlignment)
{
    const PlaceCase& c = GetParam();
    Show();
    panel->SetAlignment(c.alignment);
    QRect placed;
    QSize size;
    PopupWhile(
        [&] {
            placed = popup->geometry();
            // Read while the pop-up is open, when the panel has the size the window was made for.
            size = panel->size();
            QTest::keyClick(anchor, Qt::Key_Escape);
        },
        c.x, c.y);
    const QPoint origin = anchor->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(placed.size(), size) << c.name;
    QPoint expected = c.expected;
    // These positions depend on the size of the pop-up, so they are worked out here and not in the
    // table. With the anchor 120 wide and a pop-up of 86, x is 34 for the right edge and 17 for
    // centred. Explicit offsets override the alignment: the last row is right-justified and still
    // expects (7, 9).
    if (c.x == -1 && c.y == -1) {
        // Below the control; the right edge of the pop-up on the control's
        // right edge, its left edge on the left edge, or centred.
        expected.setY(anchor->height());
        if (c.alignment == TAlignment::taRightJustify)
            expected.setX(anchor->width() - size.width());
        else if (c.alignment == TAlignment::taCenter)
            expected.setX((anchor->width() - size.width()) / 2);
    }
    EXPECT_EQ(placed.topLeft() - origin, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Alignments, PopupPlace,
    ::testing::Values(PlaceCase { "right", TAlignment::taRightJustify, -1, -1, {} },
        PlaceCase { "left", TAlignment::taLeftJustify, -1, -1, { 0, 0 } },
        PlaceCase { "centre", TAlignment::taCenter, -1, -1, {} },
        PlaceCase { "offsets", TAlignment::taRightJustify, 7, 9, { 7, 9 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupWindow, OpensAboveTheControlWhenThereIsNoRoomBelow)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The anchor ends 41 pixels below the top of the form, which leaves 40 rows of the screen
    // under it. The two children alone need 48.
    form.setGeometry(area.left() + 100, area.bottom() - 80, 300, 60);
    Show();
    QRect placed;
    PopupWhile([&] {
        placed = popup->geometry();
        QTest::keyClick(anchor, Qt::Key_Escape);
    });
    const QRect anchorOnScreen(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    // QRect::bottom() is the last row inside the rectangle, so one more is the row where the
    // anchor begins: the two touch without overlapping.
    EXPECT_EQ(placed.bottom() + 1, anchorOnScreen.top());
    EXPECT_EQ(placed.right(), anchorOnScreen.right());
}

TEST_F(PopupWindow, NeverPassesTheRightEdgeOfTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The anchor starts 50 pixels left of the screen's edge, too near for a left-aligned pop-up
    // with children 80 wide. It has to move left until its last column is the screen's last.
    form.setGeometry(area.right() - 100, area.top() + 50, 300, 200);
    panel->SetAlignment(TAlignment::taLeftJustify);
    Show();
    QRect placed;
    PopupWhile([&] {
        placed = popup->geometry();
        QTest::keyClick(anchor, Qt::Key_Escape);
    });
    EXPECT_EQ(placed.right(), area.right());
}

TEST(PopupPanel, AutoSizeHoldsTheChildrenInsideTheBorders)
{
    TVcPopupPanel panel;
    auto* child = new QWidget(&panel);
    child->setGeometry(10, 10, 50, 30);
    // Moves the child as well as sizing the panel: from (10, 10) to the corner inside the borders,
    // 1 + 2 = 3. The size is then 50 + 6 by 30 + 6.
    panel.AdjustSize();
    // A 1-pixel pop-up frame and the 2-pixel band on each side.
    EXPECT_EQ(child->geometry(), QRect(3, 3, 50, 30));
    EXPECT_EQ(panel.size(), QSize(56, 36));
}

TEST(PopupPanel, Defaults)
{
    TVcPopupPanel panel;
    // The test for opening above the control sets no alignment and relies on this default when it
    // compares the right edges.
    EXPECT_EQ(panel.GetAlignment(), TAlignment::taRightJustify);
    EXPECT_EQ(panel.GetBorderOuter(), TFrameStyleEx::fsPopup);
    EXPECT_EQ(panel.GetBorderWidth(), 2);
    EXPECT_EQ(panel.GetFlatColorAdjustment(), 0);
    EXPECT_EQ(panel.GetColor(), clBtnFace);
    EXPECT_TRUE(panel.GetAutoSize());
    EXPECT_TRUE(panel.isHidden());
}

} // namespace
