// The page control as the main window holds it (tabs on the left, vertical
// text, reverse sequence, back-slant tabs): its selection rules, loading,
// closing, the scroller of a short column, its painting and what it tells a
// screen reader.
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/tabs/VcPageControl.h"
#include "controls/tabs/VcTabButtons.h"

#include "tests/controls/FireTimer.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test its own control with two pages, data_ at index 0 and scheme_ at index 1, neither
// of them active. The window stays hidden until a test calls Show(), which tests need before they
// check isVisible() or send keys. The window owns the control as its child, so nothing here is
// deleted by hand.
class MainWindowPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(900, 520);
        pages_ = new TVcPageControl(&window_);
        // The pixel checks below rely on this size: 859 wide and 500 high.
        pages_->setGeometry(0, 0, 859, 500);
        pages_->setFont(MakeFont(QStringLiteral("Arial"), -13));
        SetFontColor(*pages_, clNavy);
        pages_->SetTabOrientation(TVcTabOrientation::toLeft);
        pages_->SetTextOrientation(TOrientation::orVertical);
        pages_->SetTabSequence(TVcTabSequence::tsReverse);
        pages_->SetTabStyle(TVcTabStyle::tsBackSlant);
        // Constructing a sheet with the control as its argument is enough to add it as a page. The
        // order of construction gives the page order.
        data_ = new TVcTabSheet(pages_);
        data_->SetCaption(QStringLiteral("Данные"));
        scheme_ = new TVcTabSheet(pages_);
        scheme_->SetCaption(QStringLiteral("Схема"));
    }
    // isVisible() is false for a child of a hidden window, and key events depend on the focus in
    // an active one, so this waits until the window is active.
    void Show()
    {
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    void ClickTab(int index)
    {
        // The point comes from TabRect, so the click finds the tab wherever the layout puts it.
        // The index counts tabs, which differs from the page index once a tab is hidden.
        QTest::mouseClick(pages_, Qt::LeftButton, {}, pages_->TabRect(index).center());
    }

    QWidget window_;
    TVcPageControl* pages_ = nullptr;
    TVcTabSheet* data_ = nullptr;
    TVcTabSheet* scheme_ = nullptr;
};

TEST_F(MainWindowPages, NoActivePageAtFirst)
{
    EXPECT_EQ(pages_->PageCount(), 2);
    // Adding pages activates none of them; -1 stands for "none" in both the page index and the tab
    // index.
    EXPECT_EQ(pages_->GetActivePageIndex(), -1);
    EXPECT_EQ(pages_->GetTabIndex(), -1);
    EXPECT_EQ(data_->GetPageIndex(), 0);
    EXPECT_EQ(scheme_->GetTabIndex(), 1);
}

TEST_F(MainWindowPages, TabColumnOnTheLeftWithTheFirstPageOnTop)
{
    pages_->SetActivePage(data_);
    // Vertical text: the thickness is the text height (at least the font's
    // pixel height), the image margin 2 and 6 more: 15 + 2 + 6 = 23 for Arial
    // at 13 pixels, as the main window's layout stores it.
    const int fixed = std::max(QFontMetrics(pages_->font()).height(), 13) + 2 + 6;
    EXPECT_EQ(pages_->GetFixedDimension(), fixed);
    const QRect first = pages_->TabRect(0), second = pages_->TabRect(1);
    EXPECT_EQ(first.left(), 0);
    // right() is inclusive: a thickness of 23 covers columns 0 to 22.
    EXPECT_EQ(first.right(), fixed - 1);
    EXPECT_EQ(first.top(), 0);
    EXPECT_LT(first.top(), second.top());
    EXPECT_GT(second.bottom(), first.bottom());
    // The page area starts one pixel inside the card frame.
    EXPECT_EQ(pages_->ClientRect(), QRect(fixed + 1, 1, 859 - fixed - 2, 500 - 2));
    // With a thickness of 23 the page area is 859 - 23 - 2 = 834 wide and 498 high, starting at
    // (24, 1), and the active page fills it exactly.
    EXPECT_EQ(data_->geometry(), pages_->ClientRect());
}

TEST_F(MainWindowPages, ActivatingShowsOnePageAndFiresPageChangeAfterwards)
{
    std::vector<int> seen;
    // The handler reads the active index while it runs, so the recorded values show that the
    // change is complete before the event fires.
    pages_->OnPageChange = [&](QObject* sender) {
        EXPECT_EQ(sender, pages_);
        seen.push_back(pages_->GetActivePageIndex());
    };
    Show();
    pages_->SetActivePage(data_);
    EXPECT_TRUE(data_->isVisible());
    EXPECT_FALSE(scheme_->isVisible());
    ClickTab(1);
    EXPECT_TRUE(scheme_->isVisible());
    EXPECT_FALSE(data_->isVisible());
    pages_->SetActivePageIndex(0);
    // One event for each of the three ways to change the page: by page, by click and by index.
    EXPECT_EQ(seen, (std::vector<int> { 0, 1, 0 }));
}

TEST_F(MainWindowPages, ChangingCanBeRefused)
{
    pages_->SetActivePage(data_);
    // The handlers are installed after the first activation, so that change is neither counted nor
    // asked about.
    int changes = 0;
    pages_->OnPageChange = [&](QObject*) { ++changes; };
    pages_->OnChanging = [&](QObject*, int newIndex, bool& allow) {
        EXPECT_EQ(newIndex, 1);
        // The flag is passed by reference, and clearing it refuses the change: the page stays and
        // OnPageChange does not fire.
        allow = false;
    };
    Show();
    ClickTab(1);
    EXPECT_EQ(pages_->GetActivePageIndex(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(MainWindowPages, KeysMoveDownTheColumnAndWrap)
{
    pages_->SetActivePage(data_);
    Show();
    pages_->setFocus();
    QTest::keyClick(pages_, Qt::Key_Down);
    EXPECT_EQ(pages_->GetActivePageIndex(), 1);
    // With two pages the second Down is already past the end and comes back to 0; Up from 0 then
    // wraps to 1.
    QTest::keyClick(pages_, Qt::Key_Down);
    EXPECT_EQ(pages_->GetActivePageIndex(), 0);
    QTest::keyClick(pages_, Qt::Key_Up);
    EXPECT_EQ(pages_->GetActivePageIndex(), 1);
}

TEST_F(MainWindowPages, CtrlTabCyclesThroughThePages)
{
    // Starts on the last page, so the first key press tests the wrap from 1 to 0 and the second
    // the plain step from 0 to 1.
    pages_->SetActivePage(scheme_);
    Show();
    pages_->setFocus();
    QTest::keyClick(pages_, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages_->GetActivePageIndex(), 0);
    QTest::keyClick(pages_, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages_->GetActivePageIndex(), 1);
}

TEST_F(MainWindowPages, TabIndexOutsideTheTabsIsMinusOneWithoutAsking)
{
    pages_->SetActivePage(data_);
    int asked = 0;
    pages_->OnChanging = [&](QObject*, int, bool&) { ++asked; };
    // 2 is the first index past the two tabs and -2 lies below the -1 that means "none"; both end
    // up as -1, and OnChanging is not called for either.
    for (int index : { 2, -2 }) {
        pages_->SetTabIndex(index);
        EXPECT_EQ(pages_->GetTabIndex(), -1) << index;
    }
    EXPECT_EQ(asked, 0);
}

TEST_F(MainWindowPages, HidingTheActiveTabLeavesThePageShown)
{
    pages_->SetActivePage(scheme_);
    Show();
    // Hiding the tab takes away the tab selection but not the page: there is no current tab, while
    // scheme_ stays active and on screen.
    scheme_->SetTabVisible(false);
    EXPECT_EQ(pages_->GetTabIndex(), -1);
    EXPECT_EQ(pages_->GetActivePage(), scheme_);
    EXPECT_TRUE(scheme_->isVisible());
    EXPECT_EQ(scheme_->GetTabIndex(), -1);
    // Tab indexes count only visible tabs, so tab 0 is that of data_. The click leads out of the
    // state without a current tab.
    ClickTab(0);
    EXPECT_EQ(pages_->GetActivePage(), data_);
}

TEST_F(MainWindowPages, PageIndexOutsideThePagesThrows)
{
    for (int index : { 5, -1 }) {
        try {
            scheme_->SetPageIndex(index);
            // Reached only if nothing was thrown. The failure is recorded and the loop still tries
            // the other index.
            ADD_FAILURE() << index;
        } catch (const EVcTabControlError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                QStringLiteral("%1 is an invalid PageIndex value. PageIndex must be between 0 and 1")
                    .arg(index));
        }
    }
    // A refused move leaves the order as it was.
    EXPECT_EQ(scheme_->GetPageIndex(), 1);
    // Both start at -1, which no valid move reports, so the values checked below must come from
    // the handler.
    int oldIndex = -1, newIndex = -1;
    pages_->OnTabOrderChange = [&](QObject*, int o, int n) {
        oldIndex = o;
        newIndex = n;
    };
    scheme_->SetPageIndex(0);
    EXPECT_EQ(pages_->Pages(0), scheme_);
    EXPECT_EQ(oldIndex, 1);
    EXPECT_EQ(newIndex, 0);
}

TEST_F(MainWindowPages, APageIsShownOnlyByItsControl)
{
    pages_->SetActivePage(data_);
    // Showing an inactive page and hiding the active one both go against the control's choice and
    // throw. Hiding a page that is inactive anyway agrees with it and passes.
    EXPECT_THROW(scheme_->setVisible(true), EVcTabControlError);
    EXPECT_THROW(data_->hide(), EVcTabControlError);
    EXPECT_NO_THROW(scheme_->hide());
}

TEST_F(MainWindowPages, RemovingTheActivePageLeavesNone)
{
    pages_->SetActivePage(scheme_);
    // Deleting a sheet takes its page and its tab out of the control. Unlike closing through the
    // button, it does not activate a neighbour. scheme_ must not be used after this line.
    delete scheme_;
    EXPECT_EQ(pages_->PageCount(), 1);
    EXPECT_EQ(pages_->GetActivePageIndex(), -1);
    EXPECT_EQ(pages_->Tabs().Count(), 1);
}

TEST_F(MainWindowPages, APageColourOfItsOwnTurnsColouredTabsOn)
{
    EXPECT_FALSE(pages_->GetUseColoredTabs());
    // Setting a colour on the sheet does two things: it switches coloured tabs on for the whole
    // control and passes the colour to the sheet's own tab.
    scheme_->SetColor(clYellow);
    EXPECT_TRUE(pages_->GetUseColoredTabs());
    EXPECT_EQ(pages_->Tabs().Items(1)->Color, clYellow);
}

TEST_F(MainWindowPages, CtrlShiftTabGoesBackAndWraps)
{
    pages_->SetActivePage(data_);
    Show();
    pages_->setFocus();
    // Qt reports Shift+Tab as Key_Backtab, so this is how Ctrl+Shift+Tab arrives. From page 0 it
    // wraps to 1 and then steps back to 0.
    QTest::keyClick(pages_, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages_->GetActivePageIndex(), 1);
    QTest::keyClick(pages_, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages_->GetActivePageIndex(), 0);
}

TEST_F(MainWindowPages, ALayoutOpensOnTheDefaultPageWithoutChangeEvents)
{
    auto* loaded = new TVcPageControl(&window_);
    // From here until Loaded() the control takes its settings without firing events, although the
    // calls below change the tab and the page.
    loaded->BeginLoading();
    auto* first = new TVcTabSheet(loaded);
    first->SetCaption(QStringLiteral("Данные"));
    auto* second = new TVcTabSheet(loaded);
    second->SetCaption(QStringLiteral("Схема"));
    int events = 0;
    loaded->OnChanging = [&](QObject*, int, bool&) { ++events; };
    loaded->OnChange = [&](QObject*) { ++events; };
    loaded->OnPageChange = [&](QObject*) { ++events; };
    loaded->SetTabIndex(1);
    loaded->SetActivePage(second);
    // The default page wins over the active page set just before it: the layout opens on first,
    // not on second.
    loaded->SetActivePageDefault(first);
    ApplyStoredValue(*loaded, "FixedDimension", ParseStoredValue("23"));
    loaded->Loaded();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(loaded->GetActivePage(), first);
    EXPECT_EQ(loaded->GetTabIndex(), 0);
    // The window is never shown, so isVisible() would be false for both pages. isVisibleTo() tells
    // whether a page would show together with the control.
    EXPECT_FALSE(second->isVisibleTo(loaded));
    EXPECT_TRUE(first->isVisibleTo(loaded));
    // Without a default the stored active page opens.
    auto* plain = new TVcPageControl(&window_);
    plain->BeginLoading();
    new TVcTabSheet(plain);
    auto* stored = new TVcTabSheet(plain);
    plain->SetActivePage(stored);
    plain->Loaded();
    EXPECT_EQ(plain->GetActivePage(), stored);
    EXPECT_EQ(plain->GetTabIndex(), 1);
    // Removing the default page clears the default.
    delete first;
    // The control must not keep a pointer to the deleted sheet.
    EXPECT_EQ(loaded->GetActivePageDefault(), nullptr);
}

TEST_F(MainWindowPages, ClosingThroughOnCloseActivatesTheTabBefore)
{
    auto* third = new TVcTabSheet(pages_);
    third->SetCaption(QStringLiteral("Третья"));
    pages_->SetShowCloseButton(true);
    pages_->SetActivePage(third);
    // The handler decides about closing, and setting the flag lets it go ahead.
    pages_->OnClose = [](QObject*, bool& allow) { allow = true; };
    Show();
    // A QPointer turns null when its object is destroyed, which shows that closing deletes the
    // sheet and does not merely hide it.
    QPointer<TVcTabSheet> closed = third;
    QTest::mouseClick(pages_->CloseButton(), Qt::LeftButton);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(pages_->PageCount(), 2);
    EXPECT_EQ(pages_->GetActivePage(), scheme_);
    // The first tab closed: the new first tab becomes current.
    pages_->SetActivePage(data_);
    // Page 0 has no tab before it, so scheme_ moves up to index 0 and becomes current.
    QTest::mouseClick(pages_->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(pages_->PageCount(), 1);
    EXPECT_EQ(pages_->GetActivePage(), scheme_);
    EXPECT_EQ(pages_->GetTabIndex(), 0);
    // The click deleted this sheet, so the fixture's pointer is cleared.
    data_ = nullptr;
}

TEST_F(MainWindowPages, AShortColumnShowsTheScrollerAtItsBottom)
{
    // A fixed thickness keeps the layout from depending on the installed font.
    pages_->SetTabWidth(23);
    pages_->SetActivePage(data_);
    Show();
    EXPECT_FALSE(pages_->ScrollerNeeded());
    pages_->resize(859, 120);
    ASSERT_TRUE(pages_->ScrollerNeeded());
    // repaint() paints at once instead of waiting for the event loop, so the checks below see the
    // column as it was painted.
    pages_->repaint();
    TVcTabScroller* scroller = pages_->Scroller();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->isVisible());
    EXPECT_EQ(scroller->GetOrientation(), 1); // halves up and down
    // At the bottom of the left column, two pixels off the card.
    EXPECT_EQ(scroller->geometry().bottom(), pages_->height() - 2);
    // With a thickness of 23 the scroller ends at column 20, which leaves columns 21 and 22 free
    // before the card. Its bottom is row 118 of 0 to 119.
    EXPECT_EQ(scroller->geometry().right(), pages_->GetFixedDimension() - 3);
    EXPECT_FALSE(pages_->IsTabShown(1));
    // Pressing the lower half scrolls on: first after 400 ms, then every 100 ms.
    int scrolled = 0;
    pages_->OnScrolledTabs = [&](QObject*) { ++scrolled; };
    // HalfRect(false) is the half that scrolls on, true the one that scrolls back; HalfEnabled
    // takes the same flag.
    const QPoint lower = scroller->HalfRect(false).center();
    QTest::mousePress(scroller, Qt::LeftButton, {}, lower);
    EXPECT_TRUE(scroller->RepeatTimer().isActive());
    EXPECT_EQ(scroller->RepeatTimer().interval(), 400);
    // The tick is triggered through the helper, so the test does not wait 400 ms. The first tick
    // also shortens the interval for the repeats.
    ASSERT_TRUE(fixtures::FireTimer(scroller->RepeatTimer()));
    EXPECT_EQ(scroller->RepeatTimer().interval(), 100);
    QTest::mouseRelease(scroller, Qt::LeftButton, {}, lower);
    EXPECT_FALSE(scroller->RepeatTimer().isActive());
    // The press, one tick and the release make a single scroll step in all.
    EXPECT_EQ(scrolled, 1);
    EXPECT_TRUE(pages_->IsTabShown(1));
    EXPECT_FALSE(scroller->HalfEnabled(false)); // the last tab shows: nothing further
    EXPECT_TRUE(scroller->HalfEnabled(true));
    // Growing again puts every tab back and the scroller away.
    pages_->resize(859, 500);
    pages_->repaint();
    EXPECT_FALSE(scroller->isVisible());
    EXPECT_TRUE(pages_->IsTabShown(0));
}

TEST_F(MainWindowPages, DraggingATabBeyondTheColumnScrollsIt)
{
    pages_->SetTabWidth(23);
    pages_->SetAllowTabDragging(true);
    pages_->SetActivePage(data_);
    Show();
    pages_->resize(859, 120);
    ASSERT_TRUE(pages_->ScrollerNeeded());
    const QPoint start = pages_->TabRect(0).center();
    QTest::mousePress(pages_, Qt::LeftButton, {}, start);
    // One pixel of movement with the button down is enough to start a drag.
    QTest::mouseMove(pages_, start + QPoint(0, 1));
    ASSERT_TRUE(pages_->IsDraggingTab());
    // Below the column: the row scrolls on, first after 400 ms, then every 300 ms.
    QTest::mouseMove(pages_, QPoint(10, pages_->height() + 5));
    EXPECT_TRUE(pages_->DragScrollTimer().isActive());
    EXPECT_EQ(pages_->DragScrollTimer().interval(), 400);
    // Leaving the column only starts the timer; the tabs do not move before its first tick.
    EXPECT_FALSE(pages_->IsTabShown(1));
    ASSERT_TRUE(fixtures::FireTimer(pages_->DragScrollTimer()));
    EXPECT_EQ(pages_->DragScrollTimer().interval(), 300);
    EXPECT_TRUE(pages_->IsTabShown(1));
    QTest::mouseRelease(pages_, Qt::LeftButton, {}, QPoint(10, pages_->height() + 5));
    EXPECT_FALSE(pages_->DragScrollTimer().isActive());
    EXPECT_EQ(pages_->Pages(0), data_); // dropped on no tab: nothing moved
}

TEST_F(MainWindowPages, TabsSlantDownToTheCardWithABevelAtTheUpperOuterCorner)
{
    // The fixed thickness pins down the columns probed below: 0 is the outer edge and 23 the
    // card's frame.
    pages_->SetTabWidth(23);
    pages_->SetActivePage(data_);
    const QImage image = pages_->grab().toImage();
    // pixel() returns a QRgb, so the system colour is turned into one for the comparisons.
    const QRgb line = ColorToQColor(clBtnShadow).rgb();
    const QRect first = pages_->TabRect(0);
    ASSERT_EQ(first.topLeft(), QPoint(0, 0));
    // bevel: the corner pixel stays background, the outline runs one pixel in
    EXPECT_NE(image.pixel(0, 0), line);
    EXPECT_EQ(image.pixel(1, 1), line);
    EXPECT_EQ(image.pixel(0, 5), line); // outer edge
    EXPECT_EQ(image.pixel(10, 0), line); // upper end
    // the slant reaches the card at the tab's lower end
    EXPECT_EQ(image.pixel(0, first.bottom() - 23 + 1), line);
    // the card's frame is open along the current tab and closed below the tabs
    EXPECT_NE(image.pixel(23, 10), line);
    EXPECT_EQ(image.pixel(23, 450), line);
    // text bottom to top: dark pixels inside the tab's upright middle
    int dark = 0;
    // Columns 4 to 19, from row 10 to about 20 rows above the tab's end, keep clear of the outline
    // and the slant. Navy has a lightness of 64, so its pixels fall under the limit of 100.
    for (int y = 10; y < first.bottom() - 20; ++y)
        for (int x = 4; x < 20; ++x)
            dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 20);
}

TEST_F(MainWindowPages, AHandlerShowingAPageItselfDoesNotBreakTheClick)
{
    pages_->SetActivePage(data_);
    Show();
    // The handler tries to show the page that has just lost its place, a call that throws
    // elsewhere. Here it runs inside a mouse event, and Qt does not support exceptions leaving an
    // event handler.
    pages_->OnPageChange = [this](QObject*) { data_->setVisible(true); };
    // The refusal stays for direct calls...
    EXPECT_THROW(data_->setVisible(false), EVcTabControlError);
    // ...and never leaves a mouse click.
    EXPECT_NO_THROW(ClickTab(1));
    // The click still ends in full, with the new page active and shown.
    EXPECT_EQ(pages_->GetActivePage(), scheme_);
    EXPECT_TRUE(scheme_->isVisible());
}

TEST_F(MainWindowPages, AScreenReaderSeesAPageTabListAndSwitchesPages)
{
    data_->SetCaption(QStringLiteral("&Данные"));
    pages_->SetActivePage(data_);
    Show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pages_);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    // The tabs come first among the children; the check leaves room for further ones.
    ASSERT_GE(list->childCount(), 2);
    QAccessibleInterface* dataTab = list->child(0);
    QAccessibleInterface* schemeTab = list->child(1);
    ASSERT_NE(dataTab, nullptr);
    ASSERT_NE(schemeTab, nullptr);
    EXPECT_EQ(dataTab->role(), QAccessible::PageTab);
    EXPECT_EQ(dataTab->text(QAccessible::Name), QStringLiteral("Данные"));
    EXPECT_EQ(schemeTab->text(QAccessible::Name), QStringLiteral("Схема"));
    EXPECT_TRUE(dataTab->state().selected);
    EXPECT_FALSE(schemeTab->state().selected);
    // Parent and child have to agree in both directions, as a screen reader walks the tree both
    // ways.
    EXPECT_EQ(list->indexOfChild(schemeTab), 1);
    EXPECT_EQ(schemeTab->parent(), list);
    // Accessible rectangles are in screen coordinates and TabRect in the control's own, so only
    // the sizes can be compared.
    EXPECT_EQ(schemeTab->rect().size(), pages_->TabRect(1).size());
    // Pages are named after their tabs.
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(scheme_);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(QAccessible::Name), QStringLiteral("Схема"));
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(data_)->text(QAccessible::Name), QStringLiteral("Данные"));
    // Choosing the scheme tab switches the page.
    QAccessibleActionInterface* action = schemeTab->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pages_->GetActivePage(), scheme_);
    // The interfaces fetched before the switch report the new state, so the selection is read
    // afresh at each call.
    EXPECT_TRUE(schemeTab->state().selected);
    EXPECT_FALSE(dataTab->state().selected);
    // childAt() expects screen coordinates, hence the list's origin added to the centre of the
    // tab.
    EXPECT_EQ(list->childAt(list->rect().left() + pages_->TabRect(0).center().x(),
                  list->rect().top() + pages_->TabRect(0).center().y()),
        dataTab);
}

TEST(TabControl, TabWidthSetsTheThicknessOfSideTabs)
{
    TVcCustomTabControl tabs;
    tabs.resize(300, 200);
    tabs.SetTabOrientation(TVcTabOrientation::toLeft);
    tabs.Tabs().Add()->Caption = QStringLiteral("A long caption");
    // The caption is written straight into the tab item, so the control is told of the change by
    // hand before its layout is read.
    tabs.TabsChanged();
    tabs.SetTabWidth(23);
    // On side tabs the width given is the thickness of the column, whatever the length of the
    // caption.
    EXPECT_EQ(tabs.GetFixedDimension(), 23);
}

TEST(TabControl, TopTabsStandOnTheCard)
{
    TVcCustomTabControl tabs;
    tabs.resize(400, 100);
    tabs.Tabs().Add()->Caption = QStringLiteral("a");
    tabs.TabsChanged();
    EXPECT_EQ(tabs.TabRect(0).top(), 0);
    // No orientation is set, so the tabs are on top. As with the left column, the page area starts
    // one pixel past the thickness, inside the card's frame.
    EXPECT_EQ(tabs.ClientRect().top(), tabs.GetFixedDimension() + 1);
}

} // namespace
