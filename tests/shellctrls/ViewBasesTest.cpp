// The tree and list view bases: framing, colours by state, nodes as
// indented lines, sorting by header clicks and the last column's width.
#include "shellctrls/views/VcViewBases.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcProperties.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStandardItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adds nothing but the inherited constructors, so whatever the tests see through it is the
// behaviour of the tree base itself.
class TestTree : public TVcCustomTreeView {
public:
    using TVcCustomTreeView::TVcCustomTreeView;
};

class TestList : public TVcCustomListView {
public:
    using TVcCustomListView::TVcCustomListView;
};

TEST(ViewBases, PublishedFramingDefaults)
{
    // Nothing is set before the reads: a changed default in the constructor shows up here. The
    // four colours are compared as numbers through the property system, the other properties as
    // the text they would be stored as.
    TestTree tree;
    const std::pair<const char*, TColor> colours[] = {
        { "DisabledColor", clBtnFace },
        { "FocusColor", clWindow },
        { "FrameColor", clBtnShadow },
        { "FrameHotColor", clBtnShadow },
    };
    for (const auto& [name, value] : colours)
        EXPECT_EQ(tree.property(name).toInt(), value) << name;
    const std::pair<const char*, const char*> defaults[] = {
        { "FrameHotTrack", "False" },
        { "FrameHotStyle", "fsFlatBold" },
        { "FrameSides", "[sdLeft, sdTop, sdRight, sdBottom]" },
        { "FrameStyle", "fsFlat" },
        { "FrameVisible", "False" },
        { "FramingPreference", "fpXPThemes" },
        { "ItemHeight", "0" },
    };
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(ReadStoredPropertyText(tree, name), value) << name;
    TestList list;
    EXPECT_EQ(ReadStoredPropertyText(list, "HeaderSortDisplayMode"), "hsdmRightOfText");
    EXPECT_EQ(ReadStoredPropertyText(list, "FillLastColumn"), "True");
}

TEST(ViewBases, HotTrackingShowsTheFrameOnAllSidesUnlessLoading)
{
    TestTree loaded;
    // Between BeginLoading and Loaded the hot-track setter must leave the sides alone. Otherwise a
    // stored "sdBottom" would be widened to all four sides merely because the hot-track flag was
    // read after it.
    loaded.BeginLoading();
    loaded.SetFrameSides(TSides { TSide::sdBottom });
    loaded.SetFrameHotTrack(true);
    loaded.Loaded();
    EXPECT_EQ(loaded.GetFrameSides(), TSides { TSide::sdBottom });
    EXPECT_TRUE(loaded.GetFrameVisible());

    // The same two calls outside loading: turning hot tracking on replaces the single bottom side
    // with all sides.
    TestTree runtime;
    runtime.SetFrameSides(TSides { TSide::sdBottom });
    runtime.SetFrameHotTrack(true);
    EXPECT_EQ(runtime.GetFrameSides(), AllSides);
}

TEST(ViewBases, RetiredNamesAndWhatIsStored)
{
    TestTree tree;
    // One retired flag sets three present properties: hot tracking on, fsStatus as the resting
    // style and fsLowered as the hot style.
    ApplyStoredValue(tree, "FrameFlat", ParseStoredValue("True"));
    EXPECT_TRUE(tree.GetFrameHotTrack());
    EXPECT_EQ(tree.GetFrameStyle(), TFrameStyle::fsStatus);
    EXPECT_EQ(tree.GetFrameHotStyle(), TFrameStyle::fsLowered);
    // This retired name lands in the hot style, replacing the fsLowered that the flag above had
    // put there.
    ApplyStoredValue(tree, "FrameFocusStyle", ParseStoredValue("fsRaised"));
    EXPECT_EQ(tree.GetFrameHotStyle(), TFrameStyle::fsRaised);
    ApplyStoredValue(tree, "FrameFlatStyle", ParseStoredValue("fsFlat"));

    // The test for storing compares with the view's own colour, not with a fixed constant: both
    // are clWindow here, so there is nothing to write until yellow makes them differ.
    EXPECT_FALSE(IsPropertyStored(tree, "FocusColor")) << "the same as Color";
    tree.SetFocusColor(clYellow);
    EXPECT_TRUE(IsPropertyStored(tree, "FocusColor"));
    TVcFrameController controller;
    // The set names what the view takes from its controller. Only the frame style is in it, so
    // once the controller is attached the style is no longer stored with the view, while the frame
    // colour still is.
    tree.SetFrameControllerNotifications(
        TVcFrameControllerNotifications { TVcFrameControllerProperty::fcpFrameStyle });
    tree.SetFrameController(&controller);
    EXPECT_FALSE(IsPropertyStored(tree, "FrameStyle"));
    EXPECT_TRUE(IsPropertyStored(tree, "FrameColor"));
}

TEST(ViewBases, TheColourFollowsTheState)
{
    TestList list;
    list.SetFocusColor(clYellow);
    list.SetDisabledColor(clSilver);
    list.show();
    EXPECT_EQ(list.CurrentColor(), clWindow);
    // Keyboard focus goes only to a widget in the active window, so the window is made active
    // before setFocus. The assertion after it stops the test early, since the yellow checks mean
    // nothing without focus.
    QApplication::setActiveWindow(&list);
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    EXPECT_EQ(list.CurrentColor(), clYellow);
    // CurrentColor is only the computed answer; the palette's Base is what the view paints its
    // background with. Checking both shows that the focus change was also applied.
    EXPECT_EQ(list.palette().color(QPalette::Base), ColorToQColor(clYellow));
    // The list had the focus until now, so this also checks that the yellow does not linger once
    // the list is disabled.
    list.setEnabled(false);
    EXPECT_EQ(list.CurrentColor(), clSilver);
    EXPECT_EQ(list.palette().color(QPalette::Base), ColorToQColor(clSilver));
}

TEST(ViewBases, NodesAsIndentedLines)
{
    TestTree tree;
    // Leading whitespace gives the level, one character for each. The single space before "Second
    // child" therefore counts as level 1, like a tab, and saving writes it back as a tab.
    tree.LoadFromStrings({ "Root", "\tChild", "\t\tGrandchild", " Second child", "Other root" });
    // Counts top-level rows only: "Root" and "Other root". The other three lines are children at
    // some depth.
    EXPECT_EQ(tree.Items()->rowCount(), 2);
    EXPECT_EQ(tree.SaveToStrings(),
        (QStringList { "Root", "\tChild", "\t\tGrandchild", "\tSecond child", "Other root" }));
    try {
        // "Root" is at level 0, so the next line may be at level 1 at most. Two tabs skip a level,
        // and the error names that level and the text without its tabs.
        tree.LoadFromStrings({ "Root", "\t\tToo deep" });
        FAIL() << "no error";
    } catch (const ETreeViewError& e) {
        EXPECT_STREQ(e.what(), "Invalid level (2) for item \"Too deep\"");
    }
}

TEST(ViewBases, ThreeClicksSortAscendingDescendingAscendingWithEmptyTextsLast)
{
    TestList list;
    // Set explicitly, as the clicks below are expected to reorder the rows and not just to raise
    // the event.
    list.SetSortOnColumnClick(true);
    for (const char* text : { "beta", "", "Alpha", "gamma" })
        list.Items()->appendRow({ new QStandardItem(text), new QStandardItem("x") });
    list.resize(400, 200);
    list.show();
    // Reads the texts from the model, not from the view, so the checks hold only if sorting moves
    // the items themselves.
    const auto column0 = [&] {
        QStringList texts;
        for (int r = 0; r < list.Items()->rowCount(); ++r)
            texts.append(list.Items()->item(r, 0)->text());
        return texts;
    };
    int clicks = 0;
    // Counted apart from the sorting: the event must still come for each click when the list sorts
    // by itself.
    list.OnColumnClick = [&](QObject*, int column) {
        EXPECT_EQ(column, 0);
        ++clicks;
    };
    const QStringList ascending = { "Alpha", "beta", "gamma", "" };
    // The exact reverse of the ascending order, so the empty text, last when ascending, comes
    // first here.
    const QStringList descending = { "", "gamma", "beta", "Alpha" };
    for (const QStringList& expected : { ascending, descending, ascending }) {
        // Each turn clicks the same spot inside the first column. The first click sorts ascending
        // and each later one flips the direction. Rows are not restored between turns, so every
        // order starts from the one before.
        QTest::mouseClick(
            list.header()->viewport(), Qt::LeftButton, {}, QPoint(5, list.header()->height() / 2));
        EXPECT_EQ(column0(), expected);
    }
    EXPECT_EQ(clicks, 3);
}

TEST(ViewBases, TheSortArrowGoesWhereTheModeSays)
{
    using Mode = TVcCustomListView::TVcLVHeaderSortDisplayMode;
    TestList list;
    list.Items()->setHorizontalHeaderLabels({ "Name", "Size" });
    list.Items()->setHeaderData(
        1, Qt::Horizontal, QVariant::fromValue(Qt::Alignment(Qt::AlignRight)), Qt::TextAlignmentRole);
    // With filling on, the last column's width would follow the client width and the 100 set below
    // would not hold.
    list.SetFillLastColumn(false);
    list.header()->resizeSection(0, 150);
    list.header()->resizeSection(1, 100);
    list.resize(400, 200);
    list.show();
    list.SetSortColumn(0);
    list.SetSortDescending(true);
    const QFontMetrics metrics(list.font());
    // The layout is worked out from a rectangle and font metrics, so a made-up 150 by 20 item
    // serves and the expected numbers do not depend on the real header's height.
    const QRect item(0, 0, 150, 20);
    const int textWidth = metrics.horizontalAdvance("Name");
    struct Case {
        Mode mode;
        int arrowLeft; // -1: no arrow
        int textLeft;
    };
    // For a height of 20 the arrow is 10 wide. Left: arrow at 4, text after it and a gap of 5, at
    // 19. Right of text: arrow 5 past the text's end. Right: the item's last pixel is 149, the
    // arrow ends 5 before it at 144 and so starts at 135, the 9 being its width less one.
    const Case cases[] = {
        { Mode::hsdmNone, -1, 4 },
        { Mode::hsdmLeftAlign, 4, 4 + 10 + 5 },
        { Mode::hsdmRightOfText, 4 + textWidth + 5, 4 },
        { Mode::hsdmRightAlign, 149 - 5 - 9, 4 },
    };
    for (const Case& c : cases) {
        list.SetHeaderSortDisplayMode(c.mode);
        const auto layout = list.HeaderItemLayout(0, item, metrics);
        // An empty rectangle may still have a left of 0, so "no arrow" is turned into -1 to keep
        // it apart from a real position.
        EXPECT_EQ(layout.arrow.isEmpty() ? -1 : layout.arrow.left(), c.arrowLeft) << static_cast<int>(c.mode);
        EXPECT_EQ(layout.text.left(), c.textLeft) << static_cast<int>(c.mode);
        if (c.arrowLeft >= 0) {
            EXPECT_EQ(layout.arrow.size(), QSize(10, 9)) << "half the height square, one less high";
        }
    }
    // Another column than the sorted one gets no arrow.
    EXPECT_TRUE(list.HeaderItemLayout(1, QRect(150, 0, 100, 20), metrics).arrow.isEmpty());
    // Too narrow for twice the arrow: none.
    list.SetHeaderSortDisplayMode(Mode::hsdmRightAlign);
    EXPECT_TRUE(list.HeaderItemLayout(0, QRect(0, 0, 20, 20), metrics).arrow.isEmpty());

    // The arrow as painted: its base up when descending, its point up when
    // ascending (probe just inside the box's top-left corner).
    const auto probe = [&] {
        // Lets any repaint still pending from the setters run before the header is captured.
        QApplication::processEvents();
        const QImage image = list.header()->grab().toImage();
        // Uses the real header height, unlike the fixed 20 above: the arrow's size and place
        // follow from the height, and the probe must hit the arrow that was painted.
        const QRect a = list.HeaderItemLayout(0, QRect(0, 0, 150, list.header()->height()), metrics).arrow;
        return image.pixelColor(a.left() + 1, a.top() + 1);
    };
    EXPECT_EQ(probe().rgb(), ColorToQColor(clBtnShadow).rgb());
    // Only the direction changes, so the probed corner, filled a moment ago by the triangle's
    // base, now lies outside the triangle beside its point.
    list.SetSortDescending(false);
    EXPECT_NE(probe().rgb(), ColorToQColor(clBtnShadow).rgb());
}

TEST(ViewBases, TheLastColumnFillsTheWidthLeft)
{
    struct Case {
        int client;
        int others;
        bool rows;
        int width;
    };
    // The width is what the other columns leave: 300 - 100 = 200. A small rest is raised to 5, as
    // with 103 - 100 = 3, and no rest at all gives -1. When the flag is false the last argument is
    // also taken off: 300 - 100 - 16 = 184.
    const Case cases[] = {
        { 300, 100, true, 200 },
        { 110, 100, true, 10 },
        { 103, 100, true, 5 },
        { 100, 100, true, -1 },
        { 300, 100, false, 184 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TVcCustomListView::LastColumnWidth(c.client, c.others, c.rows, 16), c.width) << c.client;
}

TEST(ViewBases, ANodesMenuEventMayReplaceTheMenu)
{
    TestTree tree;
    tree.LoadFromStrings({ "Root", "\tChild" });
    // A node under a collapsed parent has an empty visual rectangle, and the event below would
    // then miss the child.
    tree.expandAll();
    tree.show();
    QMenu replacement;
    replacement.addAction("Mine");
    QModelIndex asked;
    // The menu arrives by reference to a pointer, so assigning it is how a handler substitutes its
    // own.
    tree.OnNodeContextMenu = [&](QObject*, const QModelIndex& node, const QPoint&, QMenu*& menu) {
        asked = node;
        menu = &replacement;
    };
    const QModelIndex child = tree.Items()->index(0, 0, tree.Items()->index(0, 0));
    QContextMenuEvent event(QContextMenuEvent::Mouse, tree.visualRect(child).center(),
        tree.viewport()->mapToGlobal(tree.visualRect(child).center()));
    // Delivered synchronously, so the handler has run on return. The visibility check right after
    // also requires that showing the menu does not block until it is closed.
    QApplication::sendEvent(tree.viewport(), &event);
    EXPECT_EQ(asked, child);
    EXPECT_TRUE(replacement.isVisible());
    replacement.hide();
}

// A tree and a list over three rows, shown, with a menu of their own.
class ViewMenus : public ::testing::Test {
protected:
    // One menu serves both views, so whichever view a test uses, the visibility of own_ tells
    // whether the control's menu was shown. Waiting for exposure makes sure the item rectangles
    // are laid out before they are clicked.
    void SetUp() override
    {
        own_.addAction(QStringLiteral("Свой"));
        tree_.LoadFromStrings({ "Root", "\tChild" });
        tree_.expandAll();
        tree_.SetPopupMenu(&own_);
        list_.SetPopupMenu(&own_);
        for (const char* text : { "a", "b", "c" })
            list_.Items()->appendRow(new QStandardItem(QString::fromLatin1(text)));
        list_.resize(300, 200);
        for (QWidget* view : { static_cast<QWidget*>(&tree_), static_cast<QWidget*>(&list_) }) {
            view->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        }
    }
    // A test may end with the menu still open, and an open popup would keep grabbing the input of
    // the tests that follow.
    void TearDown() override { own_.hide(); }
    // A right click on the viewport.
    static void RightClick(TVcCustomItemView& view, const QPoint& at)
    {
        // Only the context menu event is sent, without a mouse press, so the current item is not
        // changed on the way.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
    }

    // Declared before the views that point to it, so it is destroyed after them.
    QMenu own_;
    TestTree tree_;
    TestList list_;
};

TEST_F(ViewMenus, NodeAndRowEventsStartWithThePopupMenu)
{
    QMenu* offered = nullptr;
    // Records the menu without changing it; the check that follows depends on the pointer staying
    // as it was offered.
    tree_.OnNodeContextMenu
        = [&](QObject*, const QModelIndex&, const QPoint&, QMenu*& menu) { offered = menu; };
    const QModelIndex child = tree_.Items()->index(0, 0, tree_.Items()->index(0, 0));
    RightClick(tree_, tree_.visualRect(child).center());
    EXPECT_EQ(offered, &own_);
    // Left as it is, the control's menu shows.
    EXPECT_TRUE(own_.isVisible());
    // Hidden here so that the final check, that no menu shows, cannot be upset by the one left
    // over from the tree.
    own_.hide();

    offered = nullptr;
    list_.OnItemContextMenu = [&](QObject*, const QModelIndex&, QPoint&, QMenu*& menu) {
        offered = menu;
        menu = nullptr;
    };
    RightClick(list_, list_.visualRect(list_.Items()->index(1, 0)).center());
    EXPECT_EQ(offered, &own_);
    // Set to none, no menu shows.
    EXPECT_FALSE(own_.isVisible());
}

TEST_F(ViewMenus, TheMenuKeyWithoutACurrentNodeShowsTheBackgroundMenu)
{
    struct Case {
        TVcCustomItemView* view;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = { { &tree_, Qt::Key_Menu, Qt::NoModifier }, { &list_, Qt::Key_Menu, Qt::NoModifier },
        { &tree_, Qt::Key_F10, Qt::ShiftModifier }, { &list_, Qt::Key_F10, Qt::ShiftModifier } };
    for (const Case& c : cases) {
        // The name tells the tree from the list, but not the Menu key from Shift+F10.
        SCOPED_TRACE(c.view->metaObject()->className());
        // Cleared before the focus is given, because an item view whose current index was never
        // set may choose its first item by itself on receiving the focus.
        c.view->setCurrentIndex(QModelIndex());
        c.view->setFocus();
        int asked = 0;
        // The handlers capture this turn's counter by reference, so they are set anew on each
        // turn. It must stay 0, as without a current item there is no node or row to ask about.
        tree_.OnNodeContextMenu = [&](QObject*, const QModelIndex&, const QPoint&, QMenu*&) { ++asked; };
        list_.OnItemContextMenu = [&](QObject*, const QModelIndex&, QPoint&, QMenu*&) { ++asked; };
        QTest::keyClick(c.view, c.key, c.modifiers);
        EXPECT_TRUE(own_.isVisible());
        EXPECT_EQ(asked, 0);
        // At the client origin.
        EXPECT_EQ(own_.pos(), c.view->viewport()->mapToGlobal(QPoint(0, 0)));
        // Without this the next case would find the menu already open, and its visibility check
        // would prove nothing.
        own_.hide();
    }
    // With a current row, its menu.
    QModelIndex asked;
    list_.OnItemContextMenu = [&](QObject*, const QModelIndex& item, QPoint&, QMenu*&) { asked = item; };
    list_.setCurrentIndex(list_.Items()->index(2, 0));
    QTest::keyClick(&list_, Qt::Key_Menu);
    EXPECT_EQ(asked, list_.Items()->index(2, 0));
}

class HintedList : public TestList {
public:
    using TestList::TestList;

protected:
    // The hint comes in already holding the row's caption, so an override can append to it, as
    // here, or replace it. Row 0 keeps the plain caption.
    void GetItemHint(const QModelIndex& item, QString& hint) override
    {
        if (item.row() == 1)
            hint += QStringLiteral(" (вторая)");
    }
};

TEST(ViewBases, ItemHintsShowTheCaptionOfTheRowUnderTheMouse)
{
    HintedList list;
    for (const char* text : { "первая строка", "вторая строка" })
        list.Items()->appendRow(new QStandardItem(QString::fromUtf8(text)));
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.property("ShowItemHints"), QVariant(false));
    // The bottom of a QRect is its last pixel row, not the edge below it, which is why the
    // position check further down adds 1 before going up 3.
    const QRect second = list.visualRect(list.Items()->index(1, 0));
    QTest::mouseMove(list.viewport(), second.center());
    EXPECT_EQ(list.ItemHintWindow(), nullptr) << "off unless asked for";

    list.SetShowItemHints(true);
    // One pixel further than the last move, so that the pointer really moves and the view gets a
    // new event.
    QTest::mouseMove(list.viewport(), second.center() + QPoint(1, 0));
    auto* hint = qobject_cast<QLabel*>(list.ItemHintWindow());
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("вторая строка (вторая)"));
    EXPECT_EQ(hint->font(), list.font());
    // At the label, 5 pixels right and 3 up from its bottom.
    EXPECT_EQ(hint->pos(), list.viewport()->mapToGlobal(QPoint(second.left() + 5, second.bottom() + 1 - 3)));
    // Off the rows it goes.
    QTest::mouseMove(list.viewport(), QPoint(10, list.viewport()->height() - 5));
    // The label found earlier is used again, so leaving the rows must hide the hint window and not
    // delete it.
    EXPECT_FALSE(hint->isVisible());
}

class CheckedList : public TestList {
public:
    using TestList::TestList;

protected:
    // The wanted state is ignored: row 1 refuses to be checked and to be unchecked alike.
    bool CanChangeCheckState(const QModelIndex& item, bool) override { return item.row() != 1; }
};

TEST(ViewBases, ACheckBoxChangeIsAskedFirstAndReportedAfter)
{
    CheckedList list;
    for (const char* text : { "a", "b" })
        list.Items()->appendRow(new QStandardItem(QString::fromLatin1(text)));
    list.SetCheckboxes(true);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    std::vector<int> reported;
    list.OnItemChecked = [&](QObject*, const QModelIndex& item) { reported.push_back(item.row()); };
    list.setFocus();
    for (int row : { 0, 1 }) {
        list.setCurrentIndex(list.Items()->index(row, 0));
        // The space key toggles the current item through the view, the path that asks for
        // permission; setting the state in the model would not show that.
        QTest::keyClick(&list, Qt::Key_Space);
    }
    EXPECT_EQ(list.Items()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // An item with no check state at all also reads as 0, so this holds whether the refused row
    // stores "unchecked" or nothing.
    EXPECT_EQ(list.Items()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked) << "refused";
    // Only the change that took place is reported; a refused one must not raise the event.
    EXPECT_EQ(reported, std::vector<int> { 0 });
}

TEST(ViewBases, WithoutItsOwnSortDrawingTheHeaderItemsGoToTheEvent)
{
    TestList list;
    list.Items()->setHorizontalHeaderLabels({ QStringLiteral("Имя"), QStringLiteral("Размер") });
    list.header()->resizeSection(0, 150);
    // A sorted column is needed for an arrow to be expected in the first header item; without it
    // the two drawings could not be told apart.
    list.SetSortColumn(0);
    list.resize(400, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    std::vector<std::pair<int, QRect>> drawn;
    list.OnDrawHeaderItem = [&](QObject*, QPainter& canvas, int index, const QRect& rect) {
        drawn.emplace_back(index, rect);
        canvas.fillRect(rect, Qt::red);
    };
    list.SetDrawHeaderSort(false);
    // Grabbing paints the header at once, so the event has been called for both columns by the
    // next line.
    const QImage image = list.header()->grab().toImage();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].first, 0);
    const int height = list.header()->height();
    // The event gets the item less 4 pixels on either side, 142 of 150. The arrow's box lies
    // within that, so a red fill must cover it.
    EXPECT_EQ(drawn[0].second, QRect(4, 0, 150 - 8, height));
    // The arrow's place: what the event painted, no arrow.
    const QRect arrow
        = list.HeaderItemLayout(0, QRect(0, 0, 150, height), list.header()->fontMetrics()).arrow;
    EXPECT_EQ(image.pixelColor(arrow.center()).rgb(), QColor(Qt::red).rgb());
    // Its own drawing back: the arrow again, and the event not asked.
    drawn.clear();
    list.SetDrawHeaderSort(true);
    const QImage own = list.header()->grab().toImage();
    EXPECT_TRUE(drawn.empty());
    EXPECT_NE(own.pixelColor(arrow.center()).rgb(), QColor(Qt::red).rgb());
}

} // namespace
