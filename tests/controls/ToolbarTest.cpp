// The toolbar and its buttons: layout in rows, the auto style of the divider,
// the stored order, the background, the chevron and its pop-up; tool buttons'
// looks by state, control buttons' auto-repeat; what a screen reader reads.
#include "controls/buttons/VcToolButton.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/drawing/VcProperties.h"
#include "controls/panels/VcToolbar.h"

#include "tests/controls/FireTimer.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using enum TFrameStyleEx;

// Fixture with a 400 by 200 window and an empty toolbar in it. The window is a member and the
// toolbar its child, so Qt's parent ownership deletes the toolbar and the buttons added to it;
// toolbar_ is a plain pointer that must not be deleted by hand. A test adds its controls first,
// then calls Show() and reads positions.
class ToolbarWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(400, 200);
        toolbar_ = new TVcToolbar(&window_);
    }
    // Geometry is read after this call: it waits for the window to become active and then handles
    // the events still queued. A failed ASSERT here returns from Show() alone, and the calling
    // test runs on.
    void Show()
    {
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        QApplication::processEvents();
    }
    // Object name and caption are the same text, so a test can find a button in the stored order
    // by name and recognise its copy in the pop-up by caption.
    TVcToolButton* AddButton(const QString& name)
    {
        auto* b = new TVcToolButton(toolbar_);
        b->setObjectName(name);
        b->SetCaption(name);
        return b;
    }

    QWidget window_;
    TVcToolbar* toolbar_ = nullptr;
};

TEST_F(ToolbarWindow, WrapsToASecondRowAndGrowsToIt)
{
    // Buttons are 25 wide and start at x = 4, so three end at 79 and a fourth would end at 104,
    // past the width of 100. It moves to the second row, at y = 2 + 25 = 27.
    toolbar_->resize(100, 32);
    std::vector<TVcToolButton*> buttons;
    for (int i = 0; i < 4; ++i)
        buttons.push_back(AddButton(QStringLiteral("B%1").arg(i)));
    Show();
    EXPECT_EQ(buttons[0]->geometry(), QRect(4, 2, 25, 25));
    EXPECT_EQ(buttons[2]->pos(), QPoint(54, 2));
    EXPECT_EQ(buttons[3]->pos(), QPoint(4, 27));
    EXPECT_EQ(toolbar_->height(), 2 * 25 + 2 * 2);
}

// AutoResize holds the height to the rows; off, the size is the user's again.
TEST_F(ToolbarWindow, SwitchingAutoResizeOffFreesTheSize)
{
    AddButton(QStringLiteral("B0"));
    Show();
    ASSERT_EQ(toolbar_->height(), 29);
    toolbar_->resize(toolbar_->width(), 50);
    EXPECT_EQ(toolbar_->height(), 29);
    toolbar_->SetAutoResize(false);
    // Switching the property off does not resize by itself; the height stays at 29 until the next
    // resize.
    EXPECT_EQ(toolbar_->height(), 29);
    toolbar_->resize(toolbar_->width(), 50);
    EXPECT_EQ(toolbar_->height(), 50);
    // Less than one row of buttons is accepted too, so no minimum height remains from the rows.
    toolbar_->resize(toolbar_->width(), 10);
    EXPECT_EQ(toolbar_->height(), 10);
}

TEST_F(ToolbarWindow, AHiddenControlLeavesItsPlaceToTheNext)
{
    toolbar_->resize(400, 32);
    std::vector<TVcToolButton*> buttons;
    for (int i = 0; i < 12; ++i)
        buttons.push_back(AddButton(QStringLiteral("B%1").arg(i)));
    // The button is hidden before the first layout. B4 then takes x = 79, where B3 would have
    // been, and B11 has ten visible buttons before it: 4 + 10 * 25 = 254. The row ends at 279,
    // well inside 400, so wrapping plays no part.
    buttons[3]->hide();
    Show();
    EXPECT_EQ(buttons[2]->x(), 54);
    EXPECT_EQ(buttons[4]->x(), 79);
    EXPECT_EQ(buttons[11]->x(), 4 + 10 * 25);
}

TEST(Toolbar, AutoStylePutsTheDividerOnTheAlignedSide)
{
    struct Case {
        TAlign align;
        TSides sides;
    };
    // The divider lies on the side the toolbar is aligned to; alClient has no such side and takes
    // the top, as alTop does.
    const Case cases[] = {
        { TAlign::alTop, TSides { TSide::sdTop } },
        { TAlign::alBottom, TSides { TSide::sdBottom } },
        { TAlign::alLeft, TSides { TSide::sdLeft } },
        { TAlign::alRight, TSides { TSide::sdRight } },
        { TAlign::alClient, TSides { TSide::sdTop } },
    };
    for (const Case& c : cases) {
        // A new toolbar for each case, so the sides set by one alignment cannot pass for the
        // result of the next.
        TVcToolbar bar;
        EXPECT_TRUE(bar.GetAutoStyle());
        bar.SetAlign(c.align);
        EXPECT_EQ(bar.GetBorderSides(), c.sides) << static_cast<int>(c.align);
        EXPECT_EQ(bar.GetBorderOuter(), fsGroove);
        EXPECT_EQ(bar.GetBorderInner(), fsNone);
    }
    TVcToolbar bar;
    // Hiding the divider is not a border set by hand: the auto style stays on, yet the later
    // change of alignment must not bring the groove back.
    bar.SetShowDivider(false);
    EXPECT_EQ(bar.GetBorderOuter(), fsNone);
    EXPECT_TRUE(bar.GetAutoStyle());
    bar.SetAlign(TAlign::alBottom);
    EXPECT_EQ(bar.GetBorderOuter(), fsNone);

    // The program's toolbar: borders set by hand turn the auto style off and stay.
    TVcToolbar program;
    program.SetBorderOuter(fsGroove);
    program.SetBorderSides(TSides { TSide::sdTop });
    EXPECT_FALSE(program.GetAutoStyle());
    program.SetAlign(TAlign::alBottom);
    EXPECT_EQ(program.GetBorderSides(), TSides { TSide::sdTop });
}

// Text labels bring their own button size, 60 by 40. A width of 70 no longer matches that preset,
// so the option must change to ttoCustom by itself.
TEST(Toolbar, ButtonWidthByHandAfterTextLabelsIsCustom)
{
    TVcToolbar bar;
    bar.SetTextOptions(TVcToolbarTextOptions::ttoShowTextLabels);
    EXPECT_EQ(bar.GetButtonWidth(), 60);
    EXPECT_EQ(bar.GetRowHeight(), 40);
    EXPECT_EQ(bar.GetTextOptions(), TVcToolbarTextOptions::ttoShowTextLabels);
    bar.SetButtonWidth(70);
    EXPECT_EQ(bar.GetTextOptions(), TVcToolbarTextOptions::ttoCustom);
}

TEST_F(ToolbarWindow, StoredOrderByNamesSkipsAMissingName)
{
    toolbar_->resize(400, 32);
    auto* a = AddButton(QStringLiteral("ToolButtonA"));
    auto* b = AddButton(QStringLiteral("ToolButtonB"));
    auto* c = AddButton(QStringLiteral("ToolButtonC"));
    // A button with a valid name but another parent: the stored order must not pull it into the
    // toolbar.
    auto* elsewhere = new TVcToolButton(&window_);
    elsewhere->setObjectName(QStringLiteral("Elsewhere"));
    // The list mixes the cases the reader has to survive: Gone names nothing, Elsewhere belongs to
    // the window, toolbuttona differs in case and still matches, and the second ToolButtonC is
    // ignored. ToolButtonB is not listed and follows the listed ones, which gives C, A, B.
    ApplyStoredValue(*toolbar_, "ToolbarControls",
        ParseStoredValue("(ToolButtonC Gone Elsewhere toolbuttona ToolButtonC)"));
    toolbar_->Loaded();
    EXPECT_EQ(toolbar_->ToolbarControls(), (std::vector<QWidget*> { c, a, b }));
    Show();
    EXPECT_EQ(c->x(), 4);
    EXPECT_EQ(a->x(), 29);
    EXPECT_EQ(b->x(), 54);
    const auto entries = toolbar_->StoredEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "ToolbarControls");
    // What is written is the order in effect, not the text that was read: unmatched names and the
    // duplicate are gone, and the button's own spelling replaces toolbuttona.
    EXPECT_EQ(PrintStoredValue(entries[0].second), "(ToolButtonC ToolButtonA ToolButtonB)");
    // The list holds bare names; a quoted string in it is an error, unlike an unknown name, which
    // is skipped.
    EXPECT_THROW(
        ApplyStoredValue(*toolbar_, "ToolbarControls", ParseStoredValue("('a')")), EStoredValueError);
}

TEST_F(ToolbarWindow, BackgroundIsTiledInsideTheBorders)
{
    toolbar_->resize(60, 32);
    // A red tile with one blue pixel in its top left corner, so blue in the picture marks where a
    // tile begins.
    QPixmap tile(4, 4);
    tile.fill(Qt::red);
    {
        // The painter lives in its own block because it must finish with the pixmap before the
        // pixmap is handed to the toolbar.
        QPainter p(&tile);
        p.fillRect(0, 0, 1, 1, Qt::blue);
    }
    toolbar_->SetBackground(tile);
    Show();
    const QImage image = toolbar_->grab().toImage();
    // The groove keeps its two rows; the tiles start at the area inside.
    const int top = toolbar_->ClientRect().top() + toolbar_->contentsMargins().top();
    EXPECT_EQ(top, 4);
    EXPECT_EQ(image.pixelColor(0, top), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(4, top + 4), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(5, top + 4), QColor(Qt::red));
    // This check tells the starting row: 4 is a multiple of the tile size, so tiles begun at row 0
    // would pass the three colour checks above as well, but would put red at (5, 2).
    EXPECT_NE(image.pixelColor(5, 2), QColor(Qt::red));
}

TEST_F(ToolbarWindow, VisibleChangedFiresOnShowAndHide)
{
    int changes = 0;
    toolbar_->OnVisibleChanged = [&](QObject* sender) {
        EXPECT_EQ(sender, toolbar_);
        ++changes;
    };
    // The handler is already set here, yet the count after the hide below is 1: the first
    // appearance together with the window is not reported.
    Show();
    toolbar_->hide();
    EXPECT_EQ(changes, 1);
    toolbar_->show();
    EXPECT_EQ(changes, 2);
}

TEST_F(ToolbarWindow, ChevronPopsUpTheHiddenButtonsAndClicksTheSourceOnce)
{
    // With wrapping off, what does not fit goes behind the chevron. It takes the last 14 pixels,
    // from x = 86; B2 ends at 79 and fits, B3 would end at 104, so B3 and B4 are hidden.
    toolbar_->SetWrapControls(false);
    toolbar_->resize(100, 32);
    std::vector<TVcToolButton*> buttons;
    std::vector<int> clicks(5, 0);
    for (int i = 0; i < 5; ++i) {
        buttons.push_back(AddButton(QStringLiteral("B%1").arg(i)));
        buttons[i]->OnClick = [&clicks, i](QObject*) { ++clicks[i]; };
    }
    Show();
    EXPECT_EQ(toolbar_->height(), 29);
    TVcToolbarPopupButton* chevron = toolbar_->Chevron();
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(chevron->geometry(), QRect(86, 0, 14, 29));
    EXPECT_TRUE(chevron->isVisible());
    // The hidden buttons still belong to the toolbar and keep their places in its order.
    EXPECT_EQ(toolbar_->ToolbarControls().size(), 5u);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(chevron);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Скрытые кнопки"));

    std::vector<QString> held;
    // Queued before the click, because the click on the chevron does not return until the pop-up
    // has closed. The lambda runs while the pop-up is open, which is the one time its toolbar can
    // be examined.
    QTimer::singleShot(0, [&] {
        TVcToolbar* popup = chevron->PopupToolbar();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetBorderOuter(), fsFlat);
        // Three columns wide although it holds two buttons.
        EXPECT_EQ(popup->width(), 3 * 25 + 8);
        for (QWidget* w : popup->ToolbarControls())
            held.push_back(static_cast<TVcToolButton*>(w)->GetCaption());
        // The pop-up holds copies, not the toolbar's own buttons. The last one stands for B4, so a
        // click on it must reach B4's OnClick, and once: clicks[4] becomes 1.
        auto* copy = static_cast<TVcToolButton*>(popup->ToolbarControls().back());
        QTest::mouseClick(copy, Qt::LeftButton, {}, QPoint(5, 5));
    });
    QTest::mouseClick(chevron, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(held, (std::vector<QString> { QStringLiteral("B3"), QStringLiteral("B4") }));
    EXPECT_EQ(clicks, (std::vector<int> { 0, 0, 0, 0, 1 }));
    EXPECT_EQ(chevron->PopupToolbar(), nullptr);

    // Escape (a cancelled pop-up) clicks nothing.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(chevron->PopupToolbar(), nullptr);
        // The key goes to the window that holds the pop-up toolbar, not to the test's window.
        QTest::keyClick(chevron->PopupToolbar()->window(), Qt::Key_Escape);
    });
    QTest::mouseClick(chevron, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, (std::vector<int> { 0, 0, 0, 0, 1 }));

    // Wide enough again: no chevron.
    toolbar_->resize(200, 29);
    QApplication::processEvents();
    EXPECT_EQ(toolbar_->Chevron(), nullptr);
    // The old pointer is still used here: Chevron() already returns null, but the button object is
    // hidden and not yet deleted.
    EXPECT_FALSE(chevron->isVisible());
}

TEST_F(ToolbarWindow, AScreenReaderReadsTheToolbarAndItsButtonsButNoSpacer)
{
    toolbar_->resize(300, 32);
    // The ampersand marks the shortcut letter and must not be read out, so the accessible name is
    // "Open".
    auto* button = AddButton(QStringLiteral("&Open"));
    auto* spacer = new TVcSpacer(toolbar_);
    auto* action = new QAction(QStringLiteral("Новый проект"), &window_);
    int runs = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++runs; });
    auto* actionButton = new TVcToolButton(toolbar_);
    actionButton->SetAction(action);
    Show();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(toolbar_);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ToolBar);
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(b->role(), QAccessible::Button);
    EXPECT_EQ(b->text(QAccessible::Name), QStringLiteral("Open"));
    QAccessibleInterface* s = QAccessible::queryAccessibleInterface(spacer);
    EXPECT_TRUE(s->state().invisible);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(actionButton);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Новый проект"));
    // Pressing through the accessibility interface has to run the button's action just as a mouse
    // click would, and once.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(runs, 1);
}

// ---- Tool buttons -----------------------------------------------------------------

TEST_F(ToolbarWindow, HotGradientButtonShowsItsBoxAndGradient)
{
    toolbar_->resize(300, 32);
    toolbar_->SetVisualStyle(TVcVisualStyle::vsGradient);
    auto* button = AddButton(QStringLiteral("B"));
    auto* other = AddButton(QStringLiteral("C"));
    Show();
    // Wherever the last test left the mouse: over the button, then away.
    QTest::mouseMove(button, QPoint(5, 5));
    // The pointer is moved away on purpose: a button left hovered by an earlier test would spoil
    // the comparison of its pixels with the bare toolbar.
    QTest::mouseMove(&window_, QPoint(390, 190));
    EXPECT_FALSE(button->Hovered());
    EXPECT_EQ(button->GetVisualStyle(), TVcVisualStyle::vsGradient);
    TColor frame, start, stop;
    GetHotTrackColors(TVcGradientColorStyle::gcsSystem, frame, start, stop);
    QImage image = toolbar_->grab().toImage();
    // Not hot: nothing drawn over the toolbar.
    EXPECT_EQ(
        image.pixelColor(button->x(), button->y() + 10), image.pixelColor(button->x() - 1, button->y() + 10));

    QTest::mouseMove(button, QPoint(10, 10));
    ASSERT_TRUE(button->Hovered());
    image = button->grab().toImage();
    // The frame is one pixel wide on a 25 by 25 button, so its sides are at 0 and 24. The gradient
    // fills the 23 by 23 inside, which is why pixel (3, 1) of the button is compared with (2, 0)
    // of the gradient.
    EXPECT_EQ(image.pixelColor(0, 12), ColorToQColor(frame));
    EXPECT_EQ(image.pixelColor(24, 12), ColorToQColor(frame));
    EXPECT_EQ(image.pixelColor(12, 0), ColorToQColor(frame));
    EXPECT_EQ(image.pixelColor(12, 24), ColorToQColor(frame));
    // From start at the top to stop at the bottom.
    const QImage gradient = GradientImage(23, 23, TGradientDirection::gdHorizontalEnd, start, stop);
    EXPECT_EQ(image.pixelColor(3, 1), gradient.pixelColor(2, 0));
    EXPECT_EQ(image.pixelColor(3, 23), gradient.pixelColor(2, 22));
    // Makes sure the two ends differ; otherwise a flat fill would pass the two checks above.
    EXPECT_NE(gradient.pixelColor(2, 0), gradient.pixelColor(2, 22));

    QTest::mouseMove(other, QPoint(10, 10));
    EXPECT_FALSE(button->Hovered());
    EXPECT_TRUE(other->Hovered());
}

TEST_F(ToolbarWindow, DropDownButtonSeparatorAndMenuZone)
{
    toolbar_->resize(300, 32);
    toolbar_->SetVisualStyle(TVcVisualStyle::vsGradient);
    auto* button = AddButton(QStringLiteral("Calc"));
    QMenu menu;
    menu.addAction(QStringLiteral("one"));
    button->SetToolStyle(TVcToolStyle::tsDropDown);
    button->SetDropDownMenu(&menu);
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    // The drop-down style adds a 14 pixel zone on the right: 25 + 14 = 39. Its separator stands at
    // x = 25, the first column of the zone.
    EXPECT_EQ(button->width(), 25 + 14);
    EXPECT_EQ(button->GetGroupIndex(), 0);
    Show();
    QTest::mouseMove(button, QPoint(5, 5));
    TColor frame, start, stop;
    GetHotTrackColors(TVcGradientColorStyle::gcsSystem, frame, start, stop);
    const QImage image = button->grab().toImage();
    EXPECT_EQ(image.pixelColor(button->width() - 14, 12), ColorToQColor(frame));
    EXPECT_NE(image.pixelColor(button->width() - 15, 12), ColorToQColor(frame));
    // The arrow: apex at (right - 8, height / 2 + 2), five pixels wide two rows up.
    const int ax = button->width() - 8, ay = button->height() / 2 + 2;
    EXPECT_EQ(image.pixelColor(ax, ay), ColorToQColor(clWindowText));
    EXPECT_EQ(image.pixelColor(ax - 2, ay - 2), ColorToQColor(clWindowText));
    EXPECT_EQ(image.pixelColor(ax + 2, ay - 2), ColorToQColor(clWindowText));
    EXPECT_NE(image.pixelColor(ax - 1, ay), ColorToQColor(clWindowText));

    // A press within 100 ms of any menu closing only ends that press (it is
    // taken for the one that closed the menu): the menu of the test before
    // may have closed just now. Waiting out the guard is a lower bound on the
    // clock, which a busy machine only lengthens.
    QTest::qWait(110);
    // A press left of the zone clicks; one in the zone opens the menu instead.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    bool menuShown = false;
    // Called when the menu is about to open: the sender is the menu, not the button, and the
    // button is already in its pressed state.
    button->OnDropDown = [&](QObject* sender) {
        EXPECT_EQ(sender, &menu);
        EXPECT_EQ(button->State(), TVcToolButton::TState::bsMenuDown);
        // Runs in the menu's own loop, once it shows.
        QTimer::singleShot(0, &menu, [&] {
            menuShown = menu.isVisible();
            menu.close();
        });
    };
    // The press does not return until the menu has closed, so the timer queued in OnDropDown must
    // close it or the test would hang here. The release that follows must not count as a click.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(button->width() - 5, 5));
    EXPECT_TRUE(menuShown);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(button->width() - 5, 5));
    EXPECT_EQ(clicks, 1);

    button->SetToolStyle(TVcToolStyle::tsButton);
    EXPECT_EQ(button->width(), 25);
    // The mouse leaves as a user's would, so the next window starts without
    // the closed menu's last press.
    QTest::mouseMove(&window_, QPoint(390, 190));
}

TEST(ToolButton, StoredRulesAndRetiredNames)
{
    TVcToolButton button;
    EXPECT_FALSE(IsPropertyStored(button, "ShowCaption"));
    EXPECT_FALSE(IsPropertyStored(button, "VisualStyle"));
    // Down is stored even on an untouched button, while VisualStyle is stored once it no longer
    // follows the toolbar.
    EXPECT_TRUE(IsPropertyStored(button, "Down"));
    button.SetVisualStyle(TVcVisualStyle::vsClassic);
    EXPECT_FALSE(button.GetUseToolbarVisualStyle());
    EXPECT_TRUE(IsPropertyStored(button, "VisualStyle"));
    QAction action;
    button.SetAction(&action);
    // With an action assigned, the image index is not written.
    EXPECT_FALSE(IsPropertyStored(button, "ImageIndex"));

    // Older names still read and land in the selection colours, given either as a colour name or
    // as a number. ThemeAware and UseGradients together replace the vsClassic set above with
    // vsGradient.
    ApplyStoredValue(button, "GradientColorStart", ParseStoredValue("clRed"));
    ApplyStoredValue(button, "GradientColorStop", ParseStoredValue("255"));
    ApplyStoredValue(button, "FrameColor", ParseStoredValue("clBlack"));
    ApplyStoredValue(button, "ThemeAware", ParseStoredValue("True"));
    ApplyStoredValue(button, "UseGradients", ParseStoredValue("True"));
    EXPECT_EQ(button.GetSelectionColorStart(), clRed);
    EXPECT_EQ(button.GetSelectionColorStop(), 255);
    EXPECT_EQ(button.GetSelectionFrameColor(), clBlack);
    EXPECT_EQ(button.GetVisualStyle(), TVcVisualStyle::vsGradient);
    EXPECT_THROW(ApplyStoredValue(button, "FrameColor", ParseStoredValue("'red'")), EStoredValueError);
}

TEST_F(ToolbarWindow, ButtonsTakeTheToolbarSizeUnlessGivenTheirOwn)
{
    auto* a = AddButton(QStringLiteral("A"));
    auto* b = AddButton(QStringLiteral("B"));
    // A size given to the button itself outlasts later changes of the toolbar's width; button A,
    // without one, follows to 30.
    b->SetButtonSize(40, 25);
    Show();
    toolbar_->SetButtonWidth(30);
    EXPECT_EQ(a->size(), QSize(30, 25));
    EXPECT_EQ(b->size(), QSize(40, 25));
}

// ---- Control buttons --------------------------------------------------------------

TEST_F(ToolbarWindow, ControlButtonRepeatsAfterItsInitialDelay)
{
    auto* button = new TVcControlButton(&window_);
    EXPECT_EQ(button->size(), QSize(17, 21));
    EXPECT_FALSE(button->GetFlat());
    EXPECT_EQ(button->GetInitialDelay(), 400);
    EXPECT_EQ(button->GetDelay(), 100);
    button->SetRepeatClicks(true);
    // The two delays differ so that the timer's interval shows which phase it is in: 120 before
    // the first repeat, 50 afterwards.
    button->SetDelay(50);
    button->SetInitialDelay(120);
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    Show();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The timer is a child of the button and is looked up after the press, when it must be
    // running.
    auto* timer = button->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 120);
    EXPECT_EQ(clicks, 0);
    // Its first tick clicks and goes on at the repeat rate.
    ASSERT_TRUE(fixtures::FireTimer(*timer));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 50);
    ASSERT_TRUE(fixtures::FireTimer(*timer));
    EXPECT_EQ(clicks, 2);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The release adds the ordinary click to the two repeats, 2 + 1 = 3, and stops the timer.
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(timer->isActive());

    // A glyph strip three frames wide gives three glyphs.
    QPixmap strip(30, 10);
    strip.fill(Qt::green);
    button->SetGlyph(strip);
    // No count was set by hand: a strip 30 wide and 10 high holds three square frames.
    EXPECT_EQ(button->GetNumGlyphs(), 3);
}

} // namespace
