// The splitter: where the bar may go, what a resize keeps, the panes beside
// it, the hot spot, dragging, the looks of the bar, the stored entries and
// what a screen reader finds.
#include "shellctrls/splitter/VcSplit.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcProperties.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QImage>
#include <QMetaProperty>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using enum TFrameStyleEx;

// A splitter in a window, shown, at a given size.
struct SplitterWindow {
    // The form is a plain member and the splitter is its child, so the form's destructor deletes
    // the splitter when a test ends. Tests must not delete the splitter themselves.
    QWidget form;
    TVcSplitter* splitter;
    explicit SplitterWindow(int width = 441, int height = 256, int splitterWidth = 7)
    {
        // The form is 40 pixels larger each way than the splitter. With the splitter at (10, 10),
        // a bar dragged to the far end (10 + 434 + 7 = 451) still lies inside the 481 pixels of
        // the form.
        form.resize(width + 40, height + 40);
        splitter = new TVcSplitter(&form);
        splitter->setObjectName(QStringLiteral("VcSplitter1"));
        // The offset of 10 keeps splitter coordinates and form coordinates different, so a test
        // that looks at the drag bar in the form notices a missing conversion.
        splitter->setGeometry(10, 10, width, height);
        splitter->SetSplitterWidth(splitterWidth);
        // Shown last, after the size and the bar width are set. The mouse, visibility and resize
        // checks depend on a window that is really shown.
        form.show();
    }
};

// ---- Published properties and their defaults -------------------------------------

TEST(Splitter, PublishesItsPropertiesInOrderWithTheirDefaults)
{
    TVcSplitter splitter;
    // Colours are stored as numbers.
    const auto Text = [](TColor color) { return std::to_string(color); };
    // The order of the rows is part of the test. A row with an empty text has its name and place
    // checked but not its value.
    const std::pair<const char*, std::string> expected[] = {
        { "Orientation", "orHorizontal" },
        { "Position", "100" },
        { "MarginMin", "0" },
        { "MarginMax", "0" },
        { "UsePercent", "False" },
        { "Percent", "50" },
        { "PercentMin", "0" },
        { "PercentMax", "100" },
        { "FixedPane", "fpUpperLeft" },
        { "SplitterStyle", "ssStandard" },
        { "SplitterWidth", "4" },
        { "RealTimeDrag", "False" },
        { "LockBar", "False" },
        { "SelectedPane", "spUpperLeft" },
        { "UpperLeft", "" },
        { "LowerRight", "" },
        { "HotSpotVisible", "False" },
        { "HotSpotColor", Text(clBtnFace) },
        { "HotSpotHighlight", Text(clWindow) },
        { "HotSpotDotColor", Text(clHighlight) },
        { "HotSpotFrameColor", Text(clBtnShadow) },
        { "HotSpotDirection", "hsdMin" },
        { "HotSpotIgnoreMargins", "True" },
        { "HotSpotSizePercent", "40" },
        { "GradientColorAdjustment", "30" },
        { "GradientPath", "gpTopToBottom" },
    };
    const QMetaObject* meta = splitter.metaObject();
    // propertyOffset() skips the properties of the base classes, so the first row must be the
    // first property the splitter itself declares. The index then steps along with the table.
    // Properties declared after the last row go unnoticed.
    int index = meta->propertyOffset();
    for (const auto& [name, text] : expected) {
        ASSERT_LT(index, meta->propertyCount());
        EXPECT_STREQ(meta->property(index++).name(), name);
        if (!text.empty()) {
            EXPECT_EQ(ReadStoredPropertyText(splitter, name), text) << name;
        }
    }
    // Read by name outside the table, so its place in the order is left open.
    EXPECT_EQ(ReadStoredPropertyText(splitter, "BorderOuter"), "fsNone");
    EXPECT_EQ(splitter.size(), QSize(200, 100));
    EXPECT_EQ(ReadStoredPropertyText(*splitter.GetUpperLeft(), "Visible"), "True");
    EXPECT_EQ(splitter.UpperLeftPane()->GetBorderOuter(), fsNone);
    EXPECT_EQ(splitter.UpperLeftPane()->focusPolicy(), Qt::NoFocus);
}

// ---- Clamping ----------------------------------------------------------------------

struct ClampCase {
    // One row for the clamp test. The bar width is fixed at 7 there, and the expected position is
    // what remains of the asked one after the margins, the borders and the lower bound of 0 are
    // applied.
    const char* name;
    TOrientation orientation;
    int width, height;
    TFrameStyleEx outer;
    int borderWidth;
    int marginMin, marginMax;
    int asked;
    int expected;
};

// The fixture adds nothing; it exists to carry the parameter, as do the other parameterized
// fixtures below.
class SplitterClamp : public ::testing::TestWithParam<ClampCase> { };

TEST_P(SplitterClamp, KeepsTheBarBetweenTheMargins)
{
    const ClampCase& c = GetParam();
    TVcSplitter splitter;
    // Everything that shapes the limits is set before the position is asked for, so the request
    // meets the final limits. Setting the position earlier would test how a later change of margin
    // moves the bar instead.
    splitter.resize(c.width, c.height);
    splitter.SetSplitterWidth(7);
    splitter.SetOrientation(c.orientation);
    splitter.SetBorderOuter(c.outer);
    splitter.SetBorderWidth(c.borderWidth);
    splitter.SetMarginMin(c.marginMin);
    splitter.SetMarginMax(c.marginMax);
    splitter.SetPosition(c.asked);
    EXPECT_EQ(splitter.GetPosition(), c.expected) << c.name;
}

// The upper limit is size - bar width - 2 x border - MarginMax: 441 - 7 - 100 = 334 for the margin
// case and 256 - 7 = 249 when the height counts. In the last case 20 - 7 - 19 = -6, and a negative
// limit gives 0, not a negative position.
INSTANTIATE_TEST_SUITE_P(Positions, SplitterClamp,
    ::testing::Values(
        // 441 - 7 - 2 x 0.
        ClampCase { "441 wide, margins 0", TOrientation::orHorizontal, 441, 256, fsNone, 0, 0, 0, 500, 434 },
        // The border thickness counts the left and the top side: 1 + 2 + 2.
        ClampCase {
            "raised border and band", TOrientation::orHorizontal, 441, 256, fsRaised, 1, 0, 0, 500, 424 },
        ClampCase { "margin min", TOrientation::orHorizontal, 441, 256, fsNone, 0, 50, 0, 10, 50 },
        ClampCase { "margin max", TOrientation::orHorizontal, 441, 256, fsNone, 0, 0, 100, 500, 334 },
        ClampCase { "vertical by height", TOrientation::orVertical, 441, 256, fsNone, 0, 0, 0, 500, 249 },
        // Narrower than the bar: the limit would be 5 - 7 = -2.
        ClampCase { "narrower than the bar", TOrientation::orHorizontal, 5, 256, fsNone, 0, 0, 0, 3, 0 },
        ClampCase {
            "narrower than bar and margin", TOrientation::orHorizontal, 20, 256, fsNone, 0, 0, 19, 10, 0 }));

TEST(Splitter, PanesLieEitherSideOfTheBar)
{
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    // The three rectangles must meet without gap or overlap: 160 pixels of pane, 7 of bar and 274
    // of pane make 441.
    s.SetPosition(160);
    EXPECT_EQ(s.UpperLeftPane()->geometry(), QRect(0, 0, 160, 256));
    EXPECT_EQ(s.BarRect(), QRect(160, 0, 7, 256));
    EXPECT_EQ(s.LowerRightPane()->geometry(), QRect(167, 0, 441 - 167, 256));

    // The same number, 160, now counts from the top. It is kept because it lies below the vertical
    // limit of 249.
    s.SetOrientation(TOrientation::orVertical);
    EXPECT_EQ(s.UpperLeftPane()->geometry(), QRect(0, 0, 441, 160));
    EXPECT_EQ(s.BarRect(), QRect(0, 160, 441, 7));
    EXPECT_EQ(s.LowerRightPane()->geometry(), QRect(0, 167, 441, 256 - 167));

    // A hidden pane leaves the whole client area to the other one, and no bar.
    s.SetOrientation(TOrientation::orHorizontal);
    s.GetUpperLeft()->SetVisible(false);
    EXPECT_EQ(s.LowerRightPane()->geometry(), QRect(0, 0, 441, 256));
    EXPECT_TRUE(s.BarRect().isEmpty());
    s.GetUpperLeft()->SetVisible(true);
    // The position outlives the hidden state: the bar is back at 160 without being set again.
    EXPECT_EQ(s.BarRect(), QRect(160, 0, 7, 256));
    // The same when the pane itself is hidden and shown.
    s.LowerRightPane()->hide();
    // The published Visible value follows the widget, so hiding the pane directly and hiding it
    // through the splitter's property end in the same layout.
    EXPECT_FALSE(s.GetLowerRight()->GetVisible());
    EXPECT_EQ(s.UpperLeftPane()->geometry(), QRect(0, 0, 441, 256));
    s.LowerRightPane()->show();
    EXPECT_TRUE(s.GetLowerRight()->GetVisible());
    EXPECT_EQ(s.LowerRightPane()->geometry(), QRect(167, 0, 441 - 167, 256));
}

TEST(Splitter, ChangingAsksFirstAndTellsAfter)
{
    TVcSplitter splitter;
    splitter.resize(441, 256);
    std::vector<int> asked;
    int changes = 0;
    // The handler gets the position after clamping and answers through the reference. Here it
    // refuses 300 and lets other values pass.
    splitter.OnChanging = [&](QObject*, int newPos, bool& allow) {
        asked.push_back(newPos);
        allow = newPos != 300;
    };
    splitter.OnChange = [&](QObject*) { ++changes; };
    splitter.SetPosition(500);
    splitter.SetPosition(300);
    // The bar has its default width of 4, so 500 reaches the handler as 441 - 4 = 437. The refused
    // 300 is asked about too, but it leaves the position alone and does not count as a change.
    EXPECT_EQ(asked, (std::vector<int> { 437, 300 }));
    EXPECT_EQ(splitter.GetPosition(), 437);
    EXPECT_EQ(changes, 1);
    // Percent follows the position, of (size - SplitterWidth div 2).
    splitter.SetPosition(219);
    // 219 / (441 - 2) is 49.89 %, so the result shows that the percentage is rounded; cutting off
    // the fraction would give 49.
    EXPECT_EQ(splitter.GetPercent(), 50);
}

// ---- Resizing ------------------------------------------------------------------------

TEST(Splitter, UsePercentKeepsThePercentageOnResize)
{
    SplitterWindow w;
    TVcSplitter& splitter = *w.splitter;
    // Setting a percentage also switches UsePercent on, which the next check relies on; the test
    // never sets it directly.
    splitter.SetPercent(37);
    EXPECT_TRUE(splitter.GetUsePercent());
    // round(37 / 100 x (441 - 3)) = round(162.06)
    EXPECT_EQ(splitter.GetPosition(), 162);
    // The widths run in sequence on one splitter. 0.37 x 838 = 310.06, 0.37 x 57 = 21.09 and 0.37
    // x 197 = 72.89 give 310, 21 and 73. The return to 441 must give 162 again, so rounding at the
    // small sizes may not creep into the percentage.
    const std::pair<int, int> sizes[] = { { 841, 310 }, { 60, 21 }, { 200, 73 }, { 441, 162 } };
    for (const auto& [width, position] : sizes) {
        splitter.resize(width, 256);
        EXPECT_EQ(splitter.GetPosition(), position) << width;
        EXPECT_EQ(splitter.GetPercent(), 37) << width;
        EXPECT_EQ(splitter.UpperLeftPane()->width(), position) << width;
    }
}

TEST(Splitter, PercentMarginsFollowTheSize)
{
    SplitterWindow w;
    TVcSplitter& splitter = *w.splitter;
    splitter.SetUsePercent(true);
    splitter.SetPercentMin(20);
    splitter.SetPercentMax(90);
    // 10 lies below the margin that 20 % gives, so the bar is pushed up to 88. The pixel margins
    // are derived values here and change with the width, as the next resize shows.
    splitter.SetPosition(10);
    EXPECT_EQ(splitter.GetMarginMin(), 88); // round(0.2 x 438) = round(87.6)
    EXPECT_EQ(splitter.GetPosition(), 88);
    splitter.resize(841, 256);
    EXPECT_EQ(splitter.GetMarginMin(), 168); // round(0.2 x 838)
    // 0.9 x 838 = 754.2 rounds to 754, which leaves a margin of 84 pixels at the far side.
    EXPECT_EQ(splitter.GetMarginMax(), 838 - 754); // 838 - round(0.9 x 838)
}

// Position 300 asked for at a width of 441, then the splitter resized.
struct SqueezeCase {
    // The widths are applied one after another to the same splitter, so a row describes a history:
    // what a narrow step does to the bar decides what a later wide step can give back.
    const char* name;
    TVcFixedPane fixedPane;
    bool remembered; // asked by RequestPosition (as a drag does), else by SetPosition
    std::vector<std::pair<int, int>> widthsAndPositions;
};

class SplitterSqueeze : public ::testing::TestWithParam<SqueezeCase> { };

TEST_P(SplitterSqueeze, APaneGrowsBackToTheSizeAskedFor)
{
    const SqueezeCase& c = GetParam();
    SplitterWindow w;
    TVcSplitter& splitter = *w.splitter;
    // The fixed pane is chosen before the position, so the size that pane has to keep is measured
    // from the bar at 300.
    splitter.SetFixedPane(c.fixedPane);
    if (c.remembered)
        splitter.RequestPosition(300);
    else
        splitter.SetPosition(300);
    for (const auto& [width, position] : c.widthsAndPositions) {
        splitter.resize(width, 256);
        EXPECT_EQ(splitter.GetPosition(), position) << c.name << " at " << width;
    }
}

// Upper left: the limit is width - 7, so 200 gives 193 and 260 gives 253, and at 441 the asked 300
// fits again. Lower right: 541 - 141 = 400, while 100 - 141 is negative and becomes 0. Set from
// code: the squeezed 193 stays, because no size to return to was recorded.
INSTANTIATE_TEST_SUITE_P(Resizes, SplitterSqueeze,
    ::testing::Values(SqueezeCase { "upper left", TVcFixedPane::fpUpperLeft, true,
                          { { 200, 193 }, { 260, 253 }, { 441, 300 } } },
        // The lower-right pane keeps its size (141) and grows back to it.
        SqueezeCase {
            "lower right", TVcFixedPane::fpLowerRight, true, { { 541, 400 }, { 100, 0 }, { 441, 300 } } },
        // Position set from code is not the size to return to.
        SqueezeCase { "set from code", TVcFixedPane::fpUpperLeft, false, { { 200, 193 }, { 441, 193 } } }));

TEST(Splitter, FixedLowerRightSwitchesPercentOff)
{
    TVcSplitter splitter;
    // A fixed lower-right pane and a percentage cannot hold together on a resize, so setting
    // either one gives up the other. The test goes both ways: the second SetUsePercent puts the
    // fixed pane back to the upper left.
    splitter.SetUsePercent(true);
    splitter.SetFixedPane(TVcFixedPane::fpLowerRight);
    EXPECT_FALSE(splitter.GetUsePercent());
    splitter.SetUsePercent(true);
    EXPECT_EQ(splitter.GetFixedPane(), TVcFixedPane::fpUpperLeft);
}

TEST(Splitter, StylesAndHotSpotWidenTheBar)
{
    TVcSplitter splitter;
    // The width starts at the default 4. The groove raises it to 6, room for its two strips of 3
    // pixels, and the hot spot raises that to 7. A larger width set afterwards is taken as it is.
    splitter.SetSplitterStyle(TVcSplitterStyle::ssGroove);
    EXPECT_EQ(splitter.GetSplitterWidth(), 6);
    splitter.SetHotSpotVisible(true);
    EXPECT_EQ(splitter.GetSplitterWidth(), 7);
    splitter.SetSplitterWidth(12);
    EXPECT_EQ(splitter.BarRect().width(), 12);
}

// ---- Hot spot --------------------------------------------------------------------------

struct HotSpotCase {
    // The margins in the test are 30 and 40, and the bar starts at 160. The collapsed position is
    // therefore 0 or 434 when margins are ignored, and 30 or 434 - 40 = 394 when they are
    // respected.
    const char* name;
    TVcHotSpotDirection direction;
    bool ignoreMargins;
    bool upperHalf; // where the pointer clicks on the hot spot
    int collapsed;
};

class SplitterHotSpot : public ::testing::TestWithParam<HotSpotCase> { };

TEST_P(SplitterHotSpot, CollapsesAndASecondClickRestores)
{
    const HotSpotCase& c = GetParam();
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    s.SetMarginMin(30);
    s.SetMarginMax(40);
    s.SetHotSpotVisible(true);
    s.SetHotSpotDirection(c.direction);
    s.SetHotSpotIgnoreMargins(c.ignoreMargins);
    s.SetPosition(160);
    int clicks = 0;
    s.OnHotSpotClick = [&](QObject*) { ++clicks; };
    // Hot spot: 40 % of 256 = round(102.4) = 102, 51 each side of 128.
    ASSERT_EQ(s.HotSpotRect(), QRect(160, 77, 7, 102));
    // x 163 is the middle of the 7-pixel bar. The hot spot covers y 77 to 178, so 100 falls in its
    // upper half and 160 in its lower half. The half matters with hsdBoth, where it picks the side
    // to collapse to.
    const QPoint on(163, c.upperHalf ? 100 : 160);
    QTest::mouseClick(&s, Qt::LeftButton, {}, on);
    EXPECT_EQ(s.GetPosition(), c.collapsed) << c.name;
    EXPECT_TRUE(s.HotSpotClosed()) << c.name;
    // The place to return to is held apart from the current position, which is already the
    // collapsed one.
    EXPECT_EQ(s.HotSpotPosition(), 160) << c.name;
    EXPECT_EQ(clicks, 1);
    // The hot spot has travelled with the bar, so its rectangle is asked for again; the old point
    // would miss it. The click goes to the same half as before, 10 pixels from the centre.
    const QPoint again = s.HotSpotRect().center();
    QTest::mouseClick(
        &s, Qt::LeftButton, {}, QPoint(again.x(), c.upperHalf ? again.y() - 10 : again.y() + 10));
    EXPECT_EQ(s.GetPosition(), 160) << c.name;
    EXPECT_FALSE(s.HotSpotClosed()) << c.name;
    // Both side flags must be cleared along with the closed flag, or a later save would store a
    // splitter that is open and yet collapsed to one side.
    EXPECT_FALSE(s.HotSpotClosedToMin() || s.HotSpotClosedToMax()) << c.name;
    EXPECT_EQ(clicks, 2);
}

INSTANTIATE_TEST_SUITE_P(Directions, SplitterHotSpot,
    ::testing::Values(HotSpotCase { "min past the margin", TVcHotSpotDirection::hsdMin, true, true, 0 },
        HotSpotCase { "min to the margin", TVcHotSpotDirection::hsdMin, false, false, 30 },
        HotSpotCase { "max past the margin", TVcHotSpotDirection::hsdMax, true, true, 434 },
        HotSpotCase { "max to the margin", TVcHotSpotDirection::hsdMax, false, true, 394 },
        HotSpotCase { "both, upper half", TVcHotSpotDirection::hsdBoth, true, true, 0 },
        HotSpotCase { "both, lower half", TVcHotSpotDirection::hsdBoth, true, false, 434 }));

TEST(Splitter, CollapsedStaysCollapsedOnResizeAndRestores)
{
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    s.SetHotSpotVisible(true);
    // RequestPosition records 160 as the size to grow back to, and the collapse must hold against
    // it: widening the splitter may not reopen a closed pane. A second click does that.
    s.RequestPosition(160);
    s.ClickHotSpot(true);
    EXPECT_EQ(s.GetPosition(), 0);
    s.resize(300, 256);
    EXPECT_EQ(s.GetPosition(), 0);
    s.resize(441, 256);
    s.ClickHotSpot(true);
    EXPECT_EQ(s.GetPosition(), 160);
}

TEST(Splitter, LockBarStillTakesHotSpotClicks)
{
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    s.SetHotSpotVisible(true);
    s.SetLockBar(true);
    s.SetPosition(160);
    // y 20 is on the bar but above the hot spot, which begins at 77. Without the lock this would
    // drag the bar 50 pixels to the right.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(163, 20));
    QTest::mouseMove(&s, QPoint(213, 20));
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(213, 20));
    EXPECT_EQ(s.GetPosition(), 160);
    // The same bar at y 128 is inside the hot spot, and its click collapses the pane although
    // dragging is off.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(163, 128));
    EXPECT_EQ(s.GetPosition(), 0);
}

// ---- Dragging ---------------------------------------------------------------------------

QWidget* DragBar(QWidget& form)
{
    // Looks the bar up by object name among the form's descendants and gives null when there is
    // none. The tests use that null to see that no drag bar is left, so renaming the widget would
    // make those checks pass for nothing.
    return form.findChild<QWidget*>(QStringLiteral("VcSplitterDragBar"));
}

TEST(Splitter, DragShowsTheBarOverTheParentAndMovesOnRelease)
{
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    s.SetPosition(160);
    // The press lands 2 pixels inside the bar, which starts at 160. That grip offset is kept
    // during the drag, so a pointer at 202 puts the bar at 200, not at 202.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(162, 20));
    ASSERT_TRUE(DragBar(w.form));
    EXPECT_TRUE(s.Dragging());
    QTest::mouseMove(&s, QPoint(202, 30));
    // The splitter sits at (10, 10) in the form.
    EXPECT_EQ(DragBar(w.form)->geometry(), QRect(10 + 200, 10, 7, 256));
    EXPECT_TRUE(DragBar(w.form)->isVisible());
    // In this mode the panes stay put while the drag bar moves; the position changes on release.
    EXPECT_EQ(s.GetPosition(), 160);
    // Far outside the splitter: 900 - 2 = 898 is held at the limit, 441 - 7 = 434.
    QTest::mouseMove(&s, QPoint(900, 30));
    EXPECT_EQ(DragBar(w.form)->geometry().left(), 10 + 434);
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(122, 30));
    // The release point moves nothing: the last bar shown is applied.
    EXPECT_EQ(s.GetPosition(), 434);
    EXPECT_FALSE(DragBar(w.form));
    EXPECT_FALSE(s.Dragging());
    // The drag remembers the place to grow back to.
    s.resize(200, 256);
    s.resize(441, 256);
    EXPECT_EQ(s.GetPosition(), 434);
}

TEST(Splitter, RealTimeDragMovesThePanesAtOnce)
{
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    s.SetRealTimeDrag(true);
    s.SetPosition(160);
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(162, 20));
    // 142 less the grip offset of 2 is 140. The position and the pane are checked before the
    // release, and no separate drag bar may appear.
    QTest::mouseMove(&s, QPoint(142, 20));
    EXPECT_EQ(s.GetPosition(), 140);
    EXPECT_EQ(s.UpperLeftPane()->width(), 140);
    EXPECT_FALSE(DragBar(w.form));
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(142, 20));
    EXPECT_EQ(s.GetPosition(), 140);
}

TEST(Splitter, EscapeEndsTheDragAndLeavesPosition)
{
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    s.SetPosition(160);
    int changes = 0;
    // Attached after the starting position is set, so the count covers the drag alone.
    s.OnChange = [&](QObject*) { ++changes; };
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(162, 20));
    QTest::mouseMove(&s, QPoint(262, 20));
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_FALSE(s.Dragging());
    EXPECT_FALSE(DragBar(w.form));
    // The button is still down when Escape ends the drag. The release that follows must find no
    // drag to finish, or the bar would jump to 260 after all.
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(262, 20));
    EXPECT_EQ(s.GetPosition(), 160);
    EXPECT_EQ(changes, 0);
}

TEST(Splitter, PointerOverTheBarShowsOurCursors)
{
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    s.SetHotSpotVisible(true);
    s.SetPosition(160);
    QTest::mouseMove(&s, QPoint(163, 20));
    const QPixmap bar = s.cursor().pixmap();
    // The cursors are pixmaps, so they are compared as images, pixel by pixel. y 20 is on the bar
    // outside the hot spot and 128 is inside it.
    EXPECT_EQ(bar.toImage(), TVcSplitter::SplitterCursor("VCSPLIT_HORZ").pixmap().toImage());
    QTest::mouseMove(&s, QPoint(163, 128));
    EXPECT_EQ(
        s.cursor().pixmap().toImage(), TVcSplitter::SplitterCursor("VCSPLIT_HORZHOTSPOT").pixmap().toImage());
    QTest::mouseMove(&s, QPoint(50, 128));
    EXPECT_EQ(s.cursor().shape(), Qt::ArrowCursor);
    // The four cursors must differ from one another. If two were the same picture, the comparisons
    // above could not tell which one was shown.
    const char* names[] = { "VCSPLIT_HORZ", "VCSPLIT_HORZHOTSPOT", "VCSPLIT_VERT", "VCSPLIT_VERTHOTSPOT" };
    for (const char* a : names)
        for (const char* b : names)
            if (a != b) {
                EXPECT_NE(TVcSplitter::SplitterCursor(a).pixmap().toImage(),
                    TVcSplitter::SplitterCursor(b).pixmap().toImage())
                    << a << " " << b;
            }
}

// ---- Painting ----------------------------------------------------------------------------

QRgb Rgb(TColor color)
{
    // QColor::rgb() always carries full alpha, so comparing it with a pixel also demands that the
    // painted pixel is opaque.
    return ColorToQColor(color).rgb();
}

QImage Grab(QWidget& w)
{
    // grab() renders the widget together with its child panes, without reading the screen. The
    // probed points are widget coordinates, which match image pixels at a device pixel ratio of 1.
    return w.grab().toImage();
}

struct StyleCase {
    const char* name;
    TVcSplitterStyle style;
    int x; // probed in the bar at y 20, the bar at 160..166
    TColor expected;
};

class SplitterBarLook : public ::testing::TestWithParam<StyleCase> { };

TEST_P(SplitterBarLook, PaintsTheBar)
{
    const StyleCase& c = GetParam();
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    // Red for the bar and white for both panes, so a bar painted one pixel too wide or too narrow
    // shows at its edges.
    s.SetColor(clRed);
    s.GetUpperLeft()->SetColor(clWhite);
    s.GetLowerRight()->SetColor(clWhite);
    s.SetVisualStyle(TVcVisualStyle::vsClassic);
    s.SetSplitterStyle(c.style);
    s.SetPosition(160);
    const QImage image = Grab(s);
    // The strips cover x 160 to 162 and 163 to 165. In a groove a strip starts in shadow and ends
    // in highlight, in a bump it is the other way round, and x 166 keeps the bar's own colour.
    EXPECT_EQ(image.pixel(c.x, 20), Rgb(c.expected)) << c.name;
    EXPECT_EQ(image.pixel(159, 20), Rgb(clWhite)) << c.name;
    EXPECT_EQ(image.pixel(160 + s.GetSplitterWidth(), 20), Rgb(clWhite)) << c.name;
}

// Groove and bump: two 3-pixel strips from 3 pixels before the middle (163).
INSTANTIATE_TEST_SUITE_P(Styles, SplitterBarLook,
    ::testing::Values(StyleCase { "standard", TVcSplitterStyle::ssStandard, 162, clRed },
        StyleCase { "standard edge", TVcSplitterStyle::ssStandard, 166, clRed },
        StyleCase { "groove outside the strips", TVcSplitterStyle::ssGroove, 166, clRed },
        StyleCase { "groove strip, left", TVcSplitterStyle::ssGroove, 160, clBtnShadow },
        StyleCase { "groove strip, right", TVcSplitterStyle::ssGroove, 162, clBtnHighlight },
        StyleCase { "groove second strip", TVcSplitterStyle::ssGroove, 163, clBtnShadow },
        StyleCase { "bump strip, left", TVcSplitterStyle::ssBump, 160, clBtnHighlight },
        StyleCase { "bump strip, right", TVcSplitterStyle::ssBump, 165, clBtnShadow },
        StyleCase { "group bar, classic", TVcSplitterStyle::ssGroupBar, 163, clRed }));

TEST(Splitter, GroupBarTakesTheGradientOutsideTheClassicLook)
{
    SplitterWindow w(441, 256, 20);
    TVcSplitter& s = *w.splitter;
    s.SetColor(clRed);
    s.SetSplitterStyle(TVcSplitterStyle::ssGroupBar);
    s.SetVisualStyle(TVcVisualStyle::vsGradient);
    // With custom colours the gradient runs between the two colours set here, so the expected
    // image can be built from the same pair.
    s.SetGradientColorStyle(TVcGradientColorStyle::gcsCustom);
    s.SetGradientColorStart(clBlue);
    s.SetGradientColorStop(clYellow);
    s.SetPosition(160);
    // The shared routine's gradient, its bands across the bar from the top.
    const auto expectGradient = [&](TColor start, TColor stop) {
        const QImage image = Grab(s);
        const QImage expected = GradientImage(20, 256, TGradientDirection::gdHorizontalEnd, start, stop);
        // Two points in the top row, one in the middle and one in the bottom row: enough to show
        // the direction and that a band has one colour across the bar.
        for (const QPoint at : { QPoint(0, 0), QPoint(19, 0), QPoint(5, 128), QPoint(10, 255) })
            EXPECT_EQ(image.pixel(at + QPoint(160, 0)), expected.pixel(at)) << at.x() << "," << at.y();
        // Guards against a flat fill, which could match an equally flat expected image.
        EXPECT_NE(image.pixel(160, 0), image.pixel(160, 255));
    };
    expectGradient(clBlue, clYellow);
    // Reversing the path must look the same as swapping the two colours, which is how the next
    // call states it.
    s.SetGradientPath(TVcGroupBarGradientPath::gpBottomToTop);
    expectGradient(clYellow, clBlue);
}

TEST(Splitter, PaintsTheHotSpot)
{
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    s.SetHotSpotVisible(true);
    // Four clearly different colours, so a probed pixel names the part that painted it.
    s.SetHotSpotColor(clAqua);
    s.SetHotSpotHighlight(clYellow);
    s.SetHotSpotFrameColor(clNavy);
    s.SetHotSpotDotColor(clRed);
    s.SetPosition(160);
    // Hot spot (160, 77) 7 x 102; its centre line is x 163.
    QImage image = Grab(s);
    EXPECT_EQ(image.pixel(160, 100), Rgb(clNavy)) << "frame";
    EXPECT_EQ(image.pixel(163, 77), Rgb(clNavy)) << "frame";
    // Column 161 is inside the frame and clear of the triangles and dots, which makes it the place
    // to read the fill here and below.
    EXPECT_EQ(image.pixel(161, 100), Rgb(clAqua)) << "fill";
    EXPECT_EQ(image.pixel(163, 77 + 15), Rgb(clRed)) << "first dot";
    EXPECT_EQ(image.pixel(163, 77 + 16), Rgb(clAqua)) << "between dots";
    // Dots follow at steps of 3 pixels: 84 is 15 + 23 x 3. The next would be at 87, too near the
    // lower triangle, and must be left out.
    EXPECT_EQ(image.pixel(163, 77 + 84), Rgb(clRed)) << "last dot";
    EXPECT_EQ(image.pixel(163, 77 + 87), Rgb(clAqua)) << "past the last dot";
    // hsdMin: the triangles point left, their 5-pixel base on the right.
    EXPECT_EQ(image.pixel(162, 77 + 10), Rgb(clRed)) << "tip";
    EXPECT_EQ(image.pixel(164, 77 + 8), Rgb(clRed)) << "base";
    // The base runs from y 85 to 89 at x 164 and narrows to the tip at y 87, x 162. Probing both
    // ends of the base and the empty place beside the tip fixes the direction of the triangle.
    EXPECT_EQ(image.pixel(164, 77 + 12), Rgb(clRed)) << "base";
    EXPECT_EQ(image.pixel(162, 77 + 8), Rgb(clAqua)) << "beside the tip";
    // Under the pointer the fill is the highlight.
    QTest::mouseMove(&s, QPoint(163, 100));
    image = Grab(s);
    EXPECT_EQ(image.pixel(161, 100), Rgb(clYellow));
    QTest::mouseMove(&s, QPoint(50, 100));
    image = Grab(s);
    EXPECT_EQ(image.pixel(161, 100), Rgb(clAqua));
}

TEST(Splitter, BothWaysHotSpotHighlightsTheHalfUnderThePointer)
{
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    s.SetHotSpotVisible(true);
    s.SetHotSpotDirection(TVcHotSpotDirection::hsdBoth);
    s.SetHotSpotColor(clAqua);
    s.SetHotSpotHighlight(clYellow);
    s.SetHotSpotFrameColor(clNavy);
    s.SetHotSpotDotColor(clRed);
    s.SetPosition(160);
    // y 150 is below the middle line at 128, so the lower half alone may take the highlight.
    QTest::mouseMove(&s, QPoint(163, 150));
    const QImage image = Grab(s);
    EXPECT_EQ(image.pixel(161, 100), Rgb(clAqua)) << "upper half";
    EXPECT_EQ(image.pixel(161, 150), Rgb(clYellow)) << "lower half";
    EXPECT_EQ(image.pixel(161, 128), Rgb(clNavy)) << "middle line";
    // No dot within 4 pixels of the middle: 77 + 48 = 125 is left out.
    EXPECT_EQ(image.pixel(163, 125), Rgb(clAqua));
    // 77 + 45 = 122 is 6 pixels from the middle and is drawn, while 125 is 3 pixels away.
    EXPECT_EQ(image.pixel(163, 122), Rgb(clRed));
    // The far triangle points right: its tip at 164.
    EXPECT_EQ(image.pixel(164, 77 + 102 - 8 - 3), Rgb(clRed));
    // The base of the far triangle is on the left, at x 162, starting at y 166; its tip is 2
    // pixels lower, at 168.
    EXPECT_EQ(image.pixel(162, 77 + 102 - 8 - 5), Rgb(clRed));
}

// ---- Stored entries ------------------------------------------------------------------------

TEST(Splitter, StoredEntriesRoundTrip)
{
    SplitterWindow a;
    TVcSplitter& s = *a.splitter;
    auto* tree = new QWidget(s.UpperLeftPane());
    // Controls are stored by object name, so the children need names to be found again on loading.
    tree->setObjectName(QStringLiteral("ShellTree"));
    auto* list = new QWidget(s.LowerRightPane());
    list->setObjectName(QStringLiteral("ShellList"));
    s.SetHotSpotVisible(true);
    s.RequestPosition(160);
    s.GetLowerRight()->SetColor(clWindow);
    // Saved in the collapsed state, so the stored flags and the position to return to differ from
    // those of a splitter that was never closed.
    s.ClickHotSpot(true);

    std::vector<std::pair<std::string, std::string>> stored;
    for (const auto& [name, value] : s.StoredEntries())
        stored.emplace_back(name, PrintStoredValue(value));
    // The order counts. BarSize shows the collapsed bar at 0. The pane colour appears for the
    // lower right, where it was set, and the position is absent because it travels as an ordinary
    // property.
    const std::vector<std::pair<std::string, std::string>> expected {
        { "BarSize", "(0 0 7 256)" },
        { "HotSpotClosed", "True" },
        { "HotSpotClosedToMin", "True" },
        { "HotSpotClosedToMax", "False" },
        { "HotSpotPosition", "160" },
        { "UpperLeftControls", "(ShellTree)" },
        { "LowerRightControls", "(ShellList)" },
        { "LowerRight.Color", std::to_string(clWindow) },
    };
    EXPECT_EQ(stored, expected);

    // A second window holds the controls by name; loading puts them in the panes.
    QWidget form;
    form.resize(481, 296);
    auto* tree2 = new QWidget(&form);
    tree2->setObjectName(QStringLiteral("ShellTree"));
    auto* list2 = new QWidget(&form);
    list2->setObjectName(QStringLiteral("ShellList"));
    auto* t = new TVcSplitter(&form);
    // Geometry, properties and entries are all applied between BeginLoading and Loaded, and the
    // results are checked after Loaded. The two controls already exist in the form by then, so
    // their names can be resolved.
    t->BeginLoading();
    t->setGeometry(10, 10, 441, 256);
    const QMetaObject* meta = s.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const char* name = meta->property(i).name();
        // These two are the pane objects themselves and are not copied as values; their settings
        // come through dotted entries such as LowerRight.Color. The string views compare the text
        // of the names, where plain pointers would compare addresses.
        if (std::string_view(name) != "UpperLeft" && std::string_view(name) != "LowerRight")
            WriteStoredProperty(*t, name, ReadStoredProperty(s, name));
    }
    for (const auto& [name, value] : stored)
        ApplyStoredValue(*t, name, ParseStoredValue(value));
    // These two entries are accepted on loading but not written again, as the comparison of the
    // second list with the expected one shows.
    ApplyStoredValue(*t, "PositionMin", ParseStoredValue("5"));
    ApplyStoredValue(*t, "PositionMax", ParseStoredValue("400"));
    t->Loaded();
    EXPECT_EQ(tree2->parentWidget(), t->UpperLeftPane());
    EXPECT_EQ(list2->parentWidget(), t->LowerRightPane());
    EXPECT_EQ(t->GetLowerRight()->GetColor(), clWindow);
    EXPECT_TRUE(t->HotSpotClosed());
    EXPECT_EQ(t->GetPosition(), 0);
    std::vector<std::pair<std::string, std::string>> again;
    for (const auto& [name, value] : t->StoredEntries())
        again.emplace_back(name, PrintStoredValue(value));
    // Saving what was just loaded must give the same list, so repeated saving and loading does not
    // change it.
    EXPECT_EQ(again, expected);
    // The restored splitter opens where the first one was.
    t->ClickHotSpot(true);
    // 160 comes from the stored HotSpotPosition; the loaded position itself was 0.
    EXPECT_EQ(t->GetPosition(), 160);
}

TEST(Splitter, MalformedEntriesAreRefused)
{
    TVcSplitter splitter;
    // The rows have too few numbers, text among numbers, a number for a boolean, text for a
    // number, a quoted string for a control name, and a property name that does not exist.
    const std::pair<const char*, const char*> bad[] = {
        { "BarSize", "(1 2 3)" },
        { "BarSize", "(1 2 3 'x')" },
        { "HotSpotClosed", "1" },
        { "HotSpotPosition", "'a'" },
        { "UpperLeftControls", "('a')" },
        { "UpperLeft.Colour", "clRed" },
    };
    // Parsing happens inside the expectation, so a refusal counts whether the parser or the
    // assignment throws it.
    for (const auto& [name, text] : bad)
        EXPECT_THROW(ApplyStoredValue(splitter, name, ParseStoredValue(text)), EStoredValueError)
            << name << text;
}

// ---- Accessibility ---------------------------------------------------------------------------

TEST(Splitter, AScreenReaderReadsAndMovesTheBar)
{
    SplitterWindow w;
    TVcSplitter& s = *w.splitter;
    s.setAccessibleName(QStringLiteral("Папки и файлы"));
    s.SetHotSpotVisible(true);
    s.SetPosition(160);
    // Qt keeps this interface in its own cache and owns it, so the test does not delete it.
    QAccessibleInterface* splitter = QAccessible::queryAccessibleInterface(&s);
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->role(), QAccessible::Splitter);
    // The bar is not a widget, yet it takes part as the child between the two panes. Child
    // numbers, indexOfChild and childAt have to agree on that order.
    ASSERT_EQ(splitter->childCount(), 3);
    EXPECT_EQ(splitter->child(0)->object(), s.UpperLeftPane());
    EXPECT_EQ(splitter->child(2)->object(), s.LowerRightPane());
    QAccessibleInterface* bar = splitter->child(1);
    ASSERT_TRUE(bar);
    EXPECT_EQ(splitter->indexOfChild(bar), 1);
    EXPECT_EQ(splitter->indexOfChild(splitter->child(2)), 2);
    // A separator: the Linux bus carries a grip as "unknown".
    EXPECT_EQ(bar->role(), QAccessible::Separator);
    // The bar has no name of its own and answers with the one given to the splitter.
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Папки и файлы"));
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("160"));
    // Accessible rectangles and hit tests work in screen coordinates, hence the mapping here and
    // for the point below.
    EXPECT_EQ(bar->rect(), QRect(s.mapToGlobal(QPoint(160, 0)), QSize(7, 256)));
    const QPoint inBar = s.mapToGlobal(QPoint(163, 5));
    EXPECT_EQ(splitter->childAt(inBar.x(), inBar.y()), bar);

    QAccessibleValueInterface* value = bar->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->currentValue().toInt(), 160);
    EXPECT_EQ(value->maximumValue().toInt(), 434);
    value->setCurrentValue(250);
    EXPECT_EQ(s.GetPosition(), 250);
    // A value from outside passes through the same limits as other requests: 1000 ends at 434, the
    // maximum reported above.
    value->setCurrentValue(1000);
    EXPECT_EQ(s.GetPosition(), 434);

    QAccessibleActionInterface* action = bar->actionInterface();
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressing acts as a click on the hot spot. With the default direction hsdMin the pane
    // collapses to 0, and the pressed state reports it as closed.
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_TRUE(bar->state().pressed);
    action->doAction(QAccessibleActionInterface::pressAction());
    // The second press returns to 434, where the bar stood just before the first one, not to the
    // earlier 160 or 250.
    EXPECT_EQ(s.GetPosition(), 434);
}

} // namespace
