// The tab control on its own: published properties and their defaults, the
// data model and region cache, rows of a multi-line control, the scroller
// and its timer, the close and menu buttons, hot tracking and hints,
// accelerators, tab dragging and the painting rules.
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/drawing/VcProperties.h"
#include "controls/tabs/VcPageControl.h"
#include "controls/tabs/VcTabButtons.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// ---- Published properties ----------------------------------------------------------------

struct PublishedDefault {
    const char* Property;
    const char* Default; // in stored form
};

const PublishedDefault TabDefaults[] = {
    { "AlignTabs", "False" },
    { "AllowTabDragging", "False" },
    { "BackgroundColor", "clBtnFace" }, // without a parent to follow
    { "BoldCurrentTab", "False" },
    { "ButtonColor", "clBtnFace" },
    { "CutCornerSize", "6" },
    { "DragIndicatorColor", "5263440" }, // 0x505050
    { "FlatColor", "clBtnShadow" },
    { "FlatColorAdjustment", "0" },
    { "HotTrack", "True" },
    { "HotTrackColor", "1350640" }, // 0x149BF0
    { "HotTrackColorSource", "htcsTabColor" },
    { "HotTrackColorType", "htctActual" },
    { "HotTrackStyle", "htsTab" },
    { "ImageAlignment", "haCenter" },
    { "ImageAlignmentVertical", "vaCenter" },
    { "ImageMargin", "2" },
    { "ImagePosition", "ipLeft" },
    { "Margin", "0" },
    { "MultiLine", "False" },
    { "ParentBackgroundColor", "True" },
    { "RowIndent", "5" },
    { "RowOverlap", "5" },
    { "ShowCardFrame", "True" },
    { "ShowCloseButton", "False" },
    { "ShowCloseButtonOnActiveTab", "False" },
    { "ShowFocusRect", "True" },
    { "ShowFullFrame", "True" },
    { "ShowMenuButton", "False" },
    { "ShowShadow", "True" },
    { "SoftCorners", "False" },
    { "SortTabMenu", "True" },
    { "TabHeight", "0" },
    { "TabHints", "False" },
    { "TabIndex", "-1" },
    { "TabOrientation", "toTop" },
    { "TabOverlap", "-1" },
    { "TabSequence", "tsStandard" },
    { "TabStyle", "tsSingleSlant" },
    { "TabWidth", "0" },
    { "TextAlignment", "haCenter" },
    { "TextAlignmentVertical", "vaCenter" },
    { "TextOrientation", "orHorizontal" },
    { "Transparent", "False" },
    { "UseColoredTabs", "False" },
    { "UseGradients", "True" },
    { "SaveResources", "False" },
    { "DblClickUndocks", "True" },
    { "Color", "clBtnFace" },
};

class TabPublishedProperty : public ::testing::TestWithParam<PublishedDefault> { };

TEST_P(TabPublishedProperty, IsFoundByNameWithItsDefault)
{
    // The control has no parent, so values that would follow one show their own defaults.
    TVcPageControl pages;
    const PublishedDefault& d = GetParam();
    const std::string text = ReadStoredPropertyText(pages, d.Property);
    TColor color = 0;
    // Colour properties read back as numbers, so a default written as a colour name is converted
    // before comparing. Names that are not colours, such as tsStandard, are compared as text.
    if (IdentToColor(d.Default, color))
        EXPECT_EQ(text, std::to_string(color)) << d.Property;
    else
        EXPECT_EQ(text, d.Default) << d.Property;
    // Writing the default in its stored form must change nothing. For a colour this also shows
    // that the name is accepted although the number is what reads back.
    WriteStoredProperty(pages, d.Property, std::string(d.Default));
    EXPECT_EQ(ReadStoredPropertyText(pages, d.Property), text) << d.Property;
}

INSTANTIATE_TEST_SUITE_P(TabControl, TabPublishedProperty, ::testing::ValuesIn(TabDefaults));

// References and colour sets have no default of the stored form.
const char* const TabReferences[]
    = { "Images", "TabColors", "TextColors", "ActivePage", "ActivePageDefault" };

TEST(TabControlProperties, EveryPublishedPropertyIsInTheTable)
{
    TVcPageControl pages;
    const QMetaObject* mo = pages.metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaObject* declaring = mo;
        // propertyOffset is the index of the first property a class declares itself. While i lies
        // below it, the property comes from a base class, so the loop climbs until it reaches the
        // declaring class.
        while (declaring && i < declaring->propertyOffset())
            declaring = declaring->superClass();
        // Qt's own classes, such as QWidget, begin with Q. Only properties declared by a class
        // whose name begins with T have to be listed.
        if (!declaring || declaring->className()[0] != 'T')
            continue;
        const std::string name = mo->property(i).name();
        // A property may be listed in either table. A newly published one fails here until it is
        // added to TabReferences or, with its default, to TabDefaults.
        bool listed = std::any_of(
            std::begin(TabReferences), std::end(TabReferences), [&](const char* p) { return name == p; });
        for (const PublishedDefault& d : TabDefaults)
            listed = listed || name == d.Property;
        EXPECT_TRUE(listed) << name;
    }
}

TEST(TabControlProperties, APageStoresItsTabSettingsButNotItsIndex)
{
    TVcPageControl pages;
    auto* page = new TVcTabSheet(&pages);
    // The second page is there only so that the first has an index 1 to move to at the end.
    new TVcTabSheet(&pages);
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>> {
             { "Caption", "'Схема'" }, { "Color", "clBtnFace" }, { "DisabledIndex", "-1" },
             { "ImageIndex", "-1" }, { "TabEnabled", "True" }, { "TabVisible", "True" } }) {
        // Caption receives its text only in the write below, and a colour reads back as a number
        // and not as clBtnFace. Neither can be compared with the listed text beforehand.
        if (std::string(name) != "Caption" && std::string(name) != "Color") {
            EXPECT_EQ(ReadStoredPropertyText(*page, name), value) << name;
        }
        WriteStoredProperty(*page, name, std::string(value));
        // The four values just compared were written back unchanged and still count as stored, so
        // being stored does not mean differing from the default.
        EXPECT_TRUE(IsPropertyStored(*page, name)) << name;
    }
    EXPECT_EQ(page->GetCaption(), QStringLiteral("Схема"));
    EXPECT_FALSE(IsPropertyStored(*page, "PageIndex"));
    // PageIndex is left out of what is stored but can still be written. Writing 1 moves the first
    // page behind the second.
    WriteStoredProperty(*page, "PageIndex", "1");
    EXPECT_EQ(pages.Pages(1), page);
}

TEST(TabControlProperties, EnumerationsKeepTheirStoredOrder)
{
    TVcPageControl pages;
    WriteStoredProperty(pages, "TabStyle", "tsBackSlant");
    EXPECT_EQ(pages.GetTabStyle(), TVcTabStyle::tsBackSlant);
    // The number is pinned as well as the name: a style inserted before tsBackSlant would shift it
    // and fail here.
    EXPECT_EQ(static_cast<int>(TVcTabStyle::tsBackSlant), 4);
    WriteStoredProperty(pages, "TabOrientation", "toLeft");
    EXPECT_EQ(pages.GetTabOrientation(), TVcTabOrientation::toLeft);
    // An unknown name must throw before anything is assigned; the style set earlier is checked
    // again right after.
    EXPECT_THROW(WriteStoredProperty(pages, "TabStyle", "tsNoSuchStyle"), EStoredValueError);
    EXPECT_EQ(pages.GetTabStyle(), TVcTabStyle::tsBackSlant);
}

TEST(TabControlProperties, ColourSetsAndFixedDimensionAreStoredEntries)
{
    TVcPageControl pages;
    EXPECT_EQ(pages.GetTabColors()->GetHighlightBar(), clHighlight);
    EXPECT_EQ(pages.GetTabColors()->GetShadow(), clBtnFace);
    EXPECT_EQ(pages.GetTabColors()->GetUnselected(), clWindow);
    EXPECT_EQ(pages.GetTextColors()->GetDisabled(), clGrayText);
    EXPECT_EQ(pages.GetTextColors()->GetSelected(), clBtnText);
    EXPECT_EQ(pages.GetTextColors()->GetUnselected(), clBtnText);
    // The dotted name reaches through the control into its colour set, which is why the change
    // shows up in the object that GetTabColors returns.
    ApplyStoredValue(pages, "TabColors.Shadow", ParseStoredValue("clRed"));
    ApplyStoredValue(pages, "TextColors.Selected", ParseStoredValue("clNavy"));
    EXPECT_EQ(pages.GetTabColors()->GetShadow(), clRed);
    EXPECT_EQ(pages.GetTextColors()->GetSelected(), clNavy);
    // A stored FixedDimension loads and the first layout pass replaces it.
    ApplyStoredValue(pages, "FixedDimension", ParseStoredValue("23"));
    // The height follows from the font, so the stored entry is compared with this computed number
    // and not with a literal. Reading it first also makes sure that the loaded 23 has been
    // replaced.
    const int computed = pages.GetFixedDimension();
    EXPECT_GT(computed, 0);
    const auto entries = pages.StoredEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "FixedDimension");
    EXPECT_EQ(entries[0].second.Integer, computed);
    // The entry holds an integer, and a string is refused with the same error type that the parser
    // uses.
    EXPECT_THROW(ApplyStoredValue(pages, "FixedDimension", ParseStoredValue("'x'")), EStoredValueError);
}

TEST(TabControlProperties, BackgroundColourIsStoredOnlyWithoutTheParents)
{
    TVcPageControl pages;
    EXPECT_FALSE(IsPropertyStored(pages, "BackgroundColor"));
    // Giving the control a colour of its own ends the following of the parent, and from then on
    // the colour has to be stored.
    pages.SetBackgroundColor(clRed);
    EXPECT_FALSE(pages.GetParentBackgroundColor());
    EXPECT_TRUE(IsPropertyStored(pages, "BackgroundColor"));
}

struct FrameCase {
    bool FullFrameBefore;
    bool ShadowBefore;
    const char* Property;
    bool Value;
    bool FullFrameAfter;
    bool ShadowAfter;
};

TEST(TabControlProperties, ShadowNeedsTheFullFrame)
{
    // A shadow implies a full frame. Switching the shadow on brings the frame with it and
    // switching the frame off drops the shadow, while the two opposite changes leave the partner
    // alone.
    const FrameCase cases[] = {
        { false, false, "ShowShadow", true, true, true },
        { true, true, "ShowFullFrame", false, false, false },
        { true, true, "ShowShadow", false, true, false },
        { false, false, "ShowFullFrame", true, true, false },
    };
    for (const FrameCase& c : cases) {
        // Each case gets a new control, so no state is carried from one row of the table to the
        // next.
        TVcCustomTabControl tabs;
        tabs.SetShowShadow(c.ShadowBefore);
        tabs.SetShowFullFrame(c.FullFrameBefore);
        WriteStoredProperty(tabs, c.Property, c.Value ? "True" : "False");
        EXPECT_EQ(tabs.GetShowFullFrame(), c.FullFrameAfter) << c.Property << " " << c.Value;
        EXPECT_EQ(tabs.GetShowShadow(), c.ShadowAfter) << c.Property << " " << c.Value;
    }
}

TEST(TabControlProperties, NegativeSizesAreIgnored)
{
    TVcCustomTabControl tabs;
    for (const char* name :
        { "CutCornerSize", "ImageMargin", "Margin", "RowIndent", "RowOverlap", "TabHeight", "TabWidth" }) {
        const std::string before = ReadStoredPropertyText(tabs, name);
        // The negative value is dropped silently. An exception would end the test, and a clamp to
        // zero would show as a change wherever the default is not 0, as with CutCornerSize, which
        // is 6.
        WriteStoredProperty(tabs, name, "-3");
        EXPECT_EQ(ReadStoredPropertyText(tabs, name), before) << name;
    }
}

// ---- Data model -----------------------------------------------------------------------------

TEST(TabData, AssignCopiesTheTabButNotItsLayout)
{
    TVcTabData a;
    a.Caption = QStringLiteral("&Схема");
    a.Color = clYellow;
    a.DisabledIndex = 3;
    a.Enabled = false;
    a.Hint = QStringLiteral("подсказка");
    a.ImageIndex = 2;
    a.Visible = false;
    a.Left = 10;
    a.Row = 2;
    TVcTabData b;
    b.Assign(a);
    EXPECT_EQ(b.Caption, a.Caption);
    EXPECT_EQ(b.Color, clYellow);
    EXPECT_EQ(b.DisabledIndex, 3);
    EXPECT_FALSE(b.Enabled);
    EXPECT_EQ(b.Hint, a.Hint);
    EXPECT_EQ(b.ImageIndex, 2);
    EXPECT_FALSE(b.Visible);
    // Left and Row are results of a layout and not part of the tab, so b keeps its zeros although
    // a held 10 and 2.
    EXPECT_EQ(b.Left, 0);
    EXPECT_EQ(b.Row, 0);

    TVcTabDataList list, copy;
    list.Add()->Caption = QStringLiteral("a");
    list.Add()->Caption = QStringLiteral("b");
    copy.Assign(list);
    // Changing the source after the copy shows that the copy holds tab objects of its own and not
    // pointers to the same ones.
    list.Items(0)->Caption = QStringLiteral("changed");
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Items(0)->Caption, QStringLiteral("a"));
    auto replacement = std::make_unique<TVcTabData>();
    replacement->Caption = QStringLiteral("c");
    // The list takes over the new tab through the unique_ptr, which is empty after the move and
    // must not be used again.
    copy.SetItem(1, std::move(replacement));
    EXPECT_EQ(copy.Items(1)->Caption, QStringLiteral("c"));
}

TEST(TabRegionCache, KeepsTheMostRecentlyUsedRegionsUpToItsCapacity)
{
    TVcTabRegionCache cache;
    EXPECT_EQ(cache.GetCapacity(), 1);
    // Zero and numbers below -1 have no meaning as a capacity. The failure macro does not return,
    // so both values are tried even when the first is accepted.
    for (int bad : { 0, -2 }) {
        try {
            cache.SetCapacity(bad);
            ADD_FAILURE() << bad;
        } catch (const EVcTabControlError& e) {
            EXPECT_STREQ(e.what(), "Capacity must be -1 (to cache all regions) or > 0");
        }
    }
    cache.SetCapacity(2);
    const QRect a(0, 0, 5, 5), b(5, 0, 5, 5), c(10, 0, 5, 5);
    cache.Add(a, QRegion(a));
    cache.Add(b, QRegion(b));
    ASSERT_NE(cache.Find(a), nullptr); // a is now the most recent
    // The third region exceeds the capacity of two and pushes out the least recently used one.
    // That is b: a was added earlier, but the lookup just before renewed it.
    cache.Add(c, QRegion(c));
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_NE(cache.Find(a), nullptr);
    EXPECT_EQ(cache.Find(b), nullptr);
    // Lowering the capacity evicts at once and does not wait for the next Add.
    cache.SetCapacity(1);
    EXPECT_EQ(cache.Count(), 1);
    cache.SetCapacity(-1);
    for (int i = 0; i < 10; ++i)
        cache.Add(QRect(i, i, 1, 1), QRegion(i, i, 1, 1));
    // With -1 nothing is evicted. The region that survived the capacity of one and the ten new
    // ones, whose rectangles all differ, make eleven.
    EXPECT_EQ(cache.Count(), 11);
}

// ---- Tabs on top in a window ------------------------------------------------------------------

class TopTabs : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(520, 240);
        // The window is the Qt parent and deletes the control with itself, so the fixture has no
        // TearDown and must not delete tabs_.
        tabs_ = new TVcCustomTabControl(&window_);
        tabs_->setGeometry(0, 0, 500, 200);
        // Tab sizes are measured from the font, so it is fixed before tabs are added and measured.
        tabs_->setFont(MakeFont(QStringLiteral("Arial"), -13));
    }
    void AddTabs(std::initializer_list<const char*> captions)
    {
        for (const char* caption : captions)
            tabs_->Tabs().Add()->Caption = QString::fromUtf8(caption);
        // Writing to a tab's data goes past the control, which has to be told afterwards. One call
        // after the loop covers all the captions added.
        tabs_->TabsChanged();
    }
    // Shows the window and waits until it is active, which the keyboard focus depends on. When the
    // wait fails, the assertion returns only from this helper, and the calling test goes on.
    void Show()
    {
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    QWidget window_;
    TVcCustomTabControl* tabs_ = nullptr;
};

struct RowCase {
    int Width; // of the control
    int TabWidth; // every tab's length along the row
    int Tabs;
    int RowIndent;
    int Rows;
};

// TabWidth 80 with single-slant tabs of the font's height: each tab takes
// 80 - overlap + 1 of the row, the rows shorten by RowIndent each.
TEST_F(TopTabs, MultiLineRowsFollowTheRowLengthAndIndent)
{
    tabs_->SetTabWidth(80);
    tabs_->SetMultiLine(true);
    AddTabs({ "a", "b", "c", "d", "e", "f", "g" });
    const int overlap = tabs_->GetFixedDimension() / 2;
    // Each further tab moves the row on by this much. With a tab height of 20 the overlap is 10
    // and the step 71, so tabs of length 80 start at 0, 71, 142 and so on.
    const int step = 80 - overlap + 1;
    // The row is the width less 1, less 2 for the shadow; a tab fits while
    // its position plus its length stays below the row's available length.
    const RowCase cases[] = {
        { 3 * step + 80 + 3, 80, 7, 5, 3 }, // three a row
        { 7 * step + 100, 80, 7, 5, 1 },
        { 3 * step + 80 + 4, 80, 7, 5, 3 }, // four fit one row, but a second row's indent leaves three
        { 3 * step + 80 + 4, 80, 7, 0, 2 },
    };
    // In the first case the row is 3 * step + 80 long. A fourth tab would end exactly there, which
    // is not below it, so seven tabs take three rows. One pixel more admits the fourth, but seven
    // tabs then need a second row, whose indent of 5 shortens the length to 3 * step + 76. Three a
    // row remain, and three rows. With an indent of 0 the rows hold four and three.
    for (const RowCase& c : cases) {
        tabs_->resize(c.Width, 200);
        tabs_->SetRowIndent(c.RowIndent);
        // RowCount has to come before the tab fields are read, because it brings the layout up to
        // date with the new width and indent.
        EXPECT_EQ(tabs_->RowCount(), c.Rows) << c.Width;
        // Rows stack outwards from the card, FixedDimension - RowOverlap apart.
        for (int i = 0; i < c.Tabs; ++i) {
            const TVcTabData* tab = tabs_->Tabs().Items(i);
            EXPECT_EQ(tab->Bottom - tab->Top, tabs_->GetFixedDimension());
            // Row 0 lies next to the card and so has the largest Top. With a height of 20, an
            // overlap of 5 and three rows, row 0 starts at 30, row 1 at 15 and row 2 at 0.
            EXPECT_EQ(
                tab->Top, (tabs_->GetFixedDimension() - tabs_->GetRowOverlap()) * (c.Rows - 1 - tab->Row))
                << c.Width << " tab " << i;
        }
    }
}

TEST_F(TopTabs, RowsFurtherFromTheCardStandInByRowIndentAndTheCurrentRowMovesToTheCard)
{
    tabs_->SetTabWidth(80);
    tabs_->SetMultiLine(true);
    tabs_->SetRowIndent(7);
    AddTabs({ "a", "b", "c", "d", "e", "f" });
    const int overlap = tabs_->GetFixedDimension() / 2;
    // The row length is the width less 3, and the second row's indent of 7 leaves 3 * step + 50. A
    // fourth tab would need more than 3 * step + 80, so six tabs split into three and three.
    tabs_->resize(3 * (80 - overlap + 1) + 60, 200);
    ASSERT_EQ(tabs_->RowCount(), 2);
    tabs_->SetTabIndex(0);
    EXPECT_EQ(tabs_->Tabs().Items(0)->Row, 0);
    EXPECT_EQ(tabs_->Tabs().Items(3)->Row, 1);
    // Both rectangles are taken now because the next selection lays the rows out differently; near
    // is needed again for the comparison after it.
    const QRect near = tabs_->TabRect(0), far = tabs_->TabRect(3);
    EXPECT_EQ(far.left(), near.left() + 7);
    EXPECT_LT(far.top(), near.top());
    // Choosing a tab of the far row brings its row to the card.
    tabs_->SetTabIndex(4);
    EXPECT_EQ(tabs_->Tabs().Items(4)->Row, 0);
    EXPECT_EQ(tabs_->Tabs().Items(0)->Row, 1);
    // The row brought forward takes the exact place at the card that the first row had before, so
    // the two rows have changed places.
    EXPECT_EQ(tabs_->TabRect(4).bottom(), near.bottom());
    // The page body is the card of row 0, short of the far rows' indents at the row's end.
    EXPECT_EQ(tabs_->CardRect(0).right(), tabs_->width() - 1 - 7 - 1);
}

TEST_F(TopTabs, AlignedRowsFillTheirLength)
{
    tabs_->SetMultiLine(true);
    tabs_->SetAlignTabs(true);
    AddTabs({ "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять" });
    tabs_->resize(260, 200);
    ASSERT_GE(tabs_->RowCount(), 2);
    // From the width of 260 one pixel goes, then two for the shadow, then 5 for each row beyond
    // the first. Two rows would leave 252, and their last tabs would end at 251.
    const int available = 259 - 2 - (tabs_->RowCount() - 1) * tabs_->GetRowIndent();
    for (int row = 0; row < tabs_->RowCount(); ++row) {
        // Starting at -1 makes a row without tabs fail the comparison instead of passing
        // unnoticed.
        int right = -1;
        for (int i = 0; i < tabs_->Tabs().Count(); ++i)
            if (tabs_->Tabs().Items(i)->Row == row)
                right = std::max(right, tabs_->Tabs().Items(i)->Right);
        // A tab must end strictly below the available length, so one less is the furthest that
        // stretching can take it.
        EXPECT_EQ(right, available - 1) << row;
    }
    // With a fixed tab length nothing is stretched.
    tabs_->SetTabWidth(50);
    tabs_->RowCount(); // lays the tabs out again
    EXPECT_EQ(tabs_->Tabs().Items(0)->Right - tabs_->Tabs().Items(0)->Left, 50);
}

TEST_F(TopTabs, TabWidthMakesEveryTabThatWide)
{
    AddTabs({ "a", "a much longer caption" });
    // The captions give different widths at first, so the equal widths below can only come from
    // the fixed length.
    EXPECT_LT(tabs_->TabRect(0).width(), tabs_->TabRect(1).width());
    tabs_->SetTabWidth(80);
    EXPECT_EQ(tabs_->TabRect(0).width(), 80);
    EXPECT_EQ(tabs_->TabRect(1).width(), 80);
}

TEST_F(TopTabs, DoubledAmpersandMeasuresAsOne)
{
    AddTabs({ "a&&b", "a&b", "a&b" });
    tabs_->Tabs().Items(1)->Caption = QStringLiteral("a&&b");
    tabs_->Tabs().Items(2)->Caption = QStringLiteral("a&b");
    tabs_->TabsChanged();
    tabs_->SetTabIndex(2);
    EXPECT_EQ(tabs_->TabRect(0).width(), tabs_->TabRect(1).width());
    // "a&&b" is shown as a&b with one ampersand, while in "a&b" the single ampersand only marks
    // the accelerator and is not shown. The third tab therefore has one character less to fit.
    EXPECT_LT(tabs_->TabRect(2).width(), tabs_->TabRect(0).width());
}

TEST_F(TopTabs, ScrollingForwardWithTheLastTabShownChangesNothingButIsReported)
{
    AddTabs({ "one", "two" });
    int scrolled = 0;
    tabs_->OnScrolledTabs = [&](QObject*) { ++scrolled; };
    EXPECT_FALSE(tabs_->ScrollerNeeded());
    const int first = tabs_->FirstShownTab();
    // There is nothing further to show, so the first tab stays, but the event is still raised
    // once. Handlers must not take it as proof that the tabs moved.
    tabs_->ScrollTabs(true);
    EXPECT_EQ(tabs_->FirstShownTab(), first);
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(tabs_->Scroller(), nullptr); // tabs that fit never make the scroller
}

TEST_F(TopTabs, InvisibleTabsTakeNoRoomAndAreNeverHit)
{
    AddTabs({ "one", "two" });
    // The tab is chosen while it is visible. Hiding it afterwards must not clear the index, so the
    // current tab can be one that has no rectangle.
    tabs_->SetTabIndex(1);
    for (int i = 0; i < 2; ++i)
        tabs_->Tabs().Items(i)->Visible = false;
    tabs_->TabsChanged();
    EXPECT_EQ(tabs_->GetTabIndex(), 1);
    EXPECT_TRUE(tabs_->TabRect(0).isEmpty());
    EXPECT_EQ(tabs_->TabAtPos(QPoint(10, 10)), -1);
    EXPECT_FALSE(tabs_->ScrollerNeeded());
}

TEST_F(TopTabs, ADisabledTabIsNotSelected)
{
    AddTabs({ "one", "two" });
    tabs_->SetTabIndex(0);
    tabs_->Tabs().Items(1)->Enabled = false;
    tabs_->TabsChanged();
    // Selecting a disabled tab from code is refused without an error, and the earlier index stays.
    // Callers have to read the index back to learn whether the change took place.
    tabs_->SetTabIndex(1);
    EXPECT_EQ(tabs_->GetTabIndex(), 0);
}

TEST_F(TopTabs, HomeEndAndArrowsWrap)
{
    AddTabs({ "one", "two", "three" });
    tabs_->SetTabIndex(1);
    int clicks = 0;
    tabs_->OnTabClick = [&](QObject*) { ++clicks; };
    Show();
    tabs_->setFocus();
    // Starting from index 1 of three tabs, End goes to 2, Right wraps to 0, Left wraps back to 2
    // and Home goes to 0. Each of the four changes raises OnTabClick as a mouse click would, which
    // gives the count at the end.
    QTest::keyClick(tabs_, Qt::Key_End);
    EXPECT_EQ(tabs_->GetTabIndex(), 2);
    QTest::keyClick(tabs_, Qt::Key_Right);
    EXPECT_EQ(tabs_->GetTabIndex(), 0);
    QTest::keyClick(tabs_, Qt::Key_Left);
    EXPECT_EQ(tabs_->GetTabIndex(), 2);
    QTest::keyClick(tabs_, Qt::Key_Home);
    EXPECT_EQ(tabs_->GetTabIndex(), 0);
    EXPECT_EQ(clicks, 4);
}

TEST_F(TopTabs, AnAcceleratorSelectsItsTab)
{
    AddTabs({ "&Данные", "С&хема" });
    int clicks = 0;
    tabs_->OnTabClick = [&](QObject*) { ++clicks; };
    Show();
    // Qt has no named key for this Cyrillic letter, so the key code is the Unicode value of its
    // capital form.
    const auto key = static_cast<Qt::Key>(QChar(u'Х').unicode());
    // The key goes to the window and not to the tabs, since an accelerator must work while the
    // control has no focus. The tabs then take the focus along with the selection.
    QTest::sendKeyEvent(QTest::Click, &window_, key, QStringLiteral("х"), Qt::AltModifier);
    EXPECT_EQ(tabs_->GetTabIndex(), 1);
    EXPECT_TRUE(tabs_->hasFocus());
    EXPECT_EQ(clicks, 1);
    // The caption has a capital letter after its ampersand and the argument is a small one, so the
    // match ignores case. The result tells whether some tab answered to the letter.
    EXPECT_TRUE(tabs_->SelectAccelerator(QChar(u'д')));
    EXPECT_EQ(tabs_->GetTabIndex(), 0);
    EXPECT_FALSE(tabs_->SelectAccelerator(QChar(u'q')));
}

TEST_F(TopTabs, HotTrackingFollowsThePointerOnA60msTimerAndShowsTabHints)
{
    AddTabs({ "one", "two" });
    tabs_->Tabs().Items(1)->Hint = QStringLiteral("вторая");
    // The control's own hint is replaced while the pointer is over a tab that has one, and it must
    // come back once the pointer leaves.
    tabs_->setToolTip(QStringLiteral("своя"));
    tabs_->SetTabHints(true);
    Show();
    QTest::mouseMove(tabs_, tabs_->TabRect(1).center());
    EXPECT_EQ(tabs_->HotTabIndex(), 1);
    EXPECT_TRUE(tabs_->HotTrackTimer().isActive());
    EXPECT_EQ(tabs_->HotTrackTimer().interval(), 60);
    EXPECT_EQ(tabs_->toolTip(), QStringLiteral("вторая"));
    // This point lies in the card below the tabs. The hot tab is cleared and the timer stopped, so
    // the timer does not run while no tab is hot.
    QTest::mouseMove(tabs_, QPoint(250, 150));
    EXPECT_EQ(tabs_->HotTabIndex(), -1);
    EXPECT_FALSE(tabs_->HotTrackTimer().isActive());
    EXPECT_EQ(tabs_->toolTip(), QStringLiteral("своя"));
    // Hot tracking off and hints off: nothing follows the pointer.
    tabs_->SetHotTrack(false);
    tabs_->SetTabHints(false);
    QTest::mouseMove(tabs_, tabs_->TabRect(0).center());
    EXPECT_EQ(tabs_->HotTabIndex(), -1);
}

TEST_F(TopTabs, TheCloseButtonAsksOnCloseAndTheBareControlClosesNothing)
{
    AddTabs({ "one", "two" });
    tabs_->SetTabIndex(1);
    tabs_->SetShowCloseButton(true);
    Show();
    ASSERT_NE(tabs_->CloseButton(), nullptr);
    EXPECT_TRUE(tabs_->CloseButton()->isVisible());
    // Without an OnClose handler the click must pass without effect: the bare control never
    // removes a tab by itself.
    QTest::mouseClick(tabs_->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(tabs_->Tabs().Count(), 2);
    int asked = 0;
    // The permission arrives as false, so a handler that does nothing refuses the close and one
    // that wants it has to set the flag.
    tabs_->OnClose = [&](QObject* sender, bool& allow) {
        EXPECT_EQ(sender, tabs_);
        EXPECT_FALSE(allow);
        ++asked;
    };
    // Released outside the button: no close.
    QTest::mousePress(tabs_->CloseButton(), Qt::LeftButton);
    // The close belongs to the release and not to the press, so moving off the button before
    // letting go cancels it.
    QTest::mouseRelease(tabs_->CloseButton(), Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(asked, 0);
    QTest::mouseClick(tabs_->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    // A screen reader presses it by name.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(tabs_->CloseButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Закрыть"));
    // Pressing through the accessibility interface must take the same path as the mouse, so the
    // handler is asked a second time.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(asked, 2);
}

TEST_F(TopTabs, TheActiveTabCloseButtonStandsOnTheCurrentTabOnly)
{
    AddTabs({ "one", "two" });
    tabs_->SetShowCloseButtonOnActiveTab(true);
    Show();
    ASSERT_NE(tabs_->ActiveTabCloseButton(), nullptr);
    // No tab has been chosen yet and TabIndex starts at -1, so the button exists but has no tab to
    // stand on.
    EXPECT_FALSE(tabs_->ActiveTabCloseButton()->isVisible());
    tabs_->SetTabIndex(1);
    // repaint paints before it returns, so the checks below need no turn of the event loop.
    tabs_->repaint();
    EXPECT_TRUE(tabs_->ActiveTabCloseButton()->isVisible());
    EXPECT_TRUE(tabs_->TabRect(1).contains(tabs_->ActiveTabCloseButton()->geometry()));
    int asked = 0;
    tabs_->OnClose = [&](QObject*, bool&) { ++asked; };
    QTest::mouseClick(tabs_->ActiveTabCloseButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
}

TEST_F(TopTabs, TheMenuButtonListsTheTabsSortedWithTheCurrentChecked)
{
    AddTabs({ "Схема", "Данные", "Архив" });
    tabs_->Tabs().Items(2)->Enabled = false;
    tabs_->TabsChanged();
    tabs_->SetTabIndex(0);
    tabs_->SetShowMenuButton(true);
    Show();
    ASSERT_NE(tabs_->MenuButton(), nullptr);
    // The press alone opens the menu, so its actions can be read before the button is released.
    QTest::mousePress(tabs_->MenuButton(), Qt::LeftButton);
    QMenu* menu = tabs_->MenuButton()->Menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Архив"));
    // A disabled tab is listed with the others, but its entry cannot be chosen.
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Данные"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Схема"));
    EXPECT_TRUE(actions[2]->isChecked());
    // An entry has to lead to its own tab whatever the sorting. This one is the tab added second,
    // index 1.
    actions[1]->trigger();
    EXPECT_EQ(tabs_->GetTabIndex(), 1);
    menu->close();
    QTest::mouseRelease(tabs_->MenuButton(), Qt::LeftButton);
    tabs_->SetSortTabMenu(false);
    // The menu is dropped anew for the changed order to take effect, and Menu() is asked again so
    // that the earlier pointer is not relied on.
    tabs_->MenuButton()->DropMenu();
    EXPECT_EQ(tabs_->MenuButton()->Menu()->actions()[0]->text(), QStringLiteral("Схема"));
    tabs_->MenuButton()->Menu()->close();
}

TEST_F(TopTabs, ThePaintEventsCanTakeOverTheBackgrounds)
{
    AddTabs({ "one", "two" });
    tabs_->SetTabIndex(0);
    std::vector<int> tabsPainted, cardsPainted;
    // Setting handled tells the control to leave out its own background. Each handler uses its own
    // colour, so a sampled pixel shows which of them painted there.
    tabs_->OnPaintBackground = [](QObject*, QPainter& p, const QRect& r, bool& handled) {
        p.fillRect(r, Qt::red);
        handled = true;
    };
    tabs_->OnPaintTabBackground = [&](QObject*, QPainter& p, int index, const QRect& r, bool& handled) {
        tabsPainted.push_back(index);
        p.fillRect(r, Qt::green);
        handled = true;
    };
    tabs_->OnPaintCardBackground = [&](QObject*, QPainter& p, int row, const QRect& r, bool& handled) {
        cardsPainted.push_back(row);
        p.fillRect(r, Qt::blue);
        handled = true;
    };
    // grab renders the control at once into a pixmap, so the window need not be shown and both
    // lists are filled when it returns.
    const QImage image = tabs_->grab().toImage();
    EXPECT_EQ(image.pixel(495, 2), QColor(Qt::red).rgb()); // right of the tabs
    EXPECT_EQ(image.pixel(tabs_->TabRect(1).center().x() - 5, tabs_->TabRect(1).top() + 2),
        QColor(Qt::green).rgb());
    EXPECT_EQ(image.pixel(250, 150), QColor(Qt::blue).rgb()); // the card
    // Neighbouring tabs overlap, and the one painted last covers the others, so the current tab
    // has to come at the end.
    EXPECT_EQ(tabsPainted, (std::vector<int> { 1, 0 })); // back to front, the current tab last
    EXPECT_EQ(cardsPainted, (std::vector<int> { 0 }));
}

TEST_F(TopTabs, TransparentShowsTheParentBehindTheTabs)
{
    // The window fills itself with its palette colour only when this is set. Yellow differs from
    // the control's own red, so the pixel tells which of the two shows.
    window_.setAutoFillBackground(true);
    QPalette palette = window_.palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    window_.setPalette(palette);
    AddTabs({ "one" });
    tabs_->SetBackgroundColor(clRed);
    EXPECT_EQ(tabs_->grab().toImage().pixelColor(495, 2), QColor(Qt::red));
    tabs_->SetTransparent(true);
    EXPECT_EQ(tabs_->grab().toImage().pixelColor(495, 2), QColor(Qt::yellow));
}

TEST_F(TopTabs, TheShadowDarkensTheParentAlongTheCardsRightAndBottom)
{
    AddTabs({ "one" });
    const QImage image = tabs_->grab().toImage();
    const QColor under = window_.palette().color(QPalette::Window);
    auto dark = [&](int strength) {
        // Multiplying before dividing keeps the integer arithmetic from falling to zero. For a
        // channel of 240, strength 30 gives 240 * 225 / 255 = 211 and strength 15 gives 225, both
        // rounded down.
        const auto d = [strength](int v) { return v * (255 - strength) / 255; };
        return qRgb(d(under.red()), d(under.green()), d(under.blue()));
    };
    // The frame stands two pixels in; outside it a strong and a light shadow line.
    EXPECT_EQ(image.pixel(497, 100), ColorToQColor(clBtnShadow).rgb());
    // The control is 500 by 200, so columns 498 and 499 and rows 198 and 199 are the last two of
    // each. They carry the shadow and leave the frame at 497 and 197.
    EXPECT_EQ(image.pixel(498, 100), dark(30));
    EXPECT_EQ(image.pixel(499, 100), dark(15));
    EXPECT_EQ(image.pixel(250, 197), ColorToQColor(clBtnShadow).rgb());
    EXPECT_EQ(image.pixel(250, 198), dark(30));
    EXPECT_EQ(image.pixel(250, 199), dark(15));
    // The client area ends one column inside the frame line, so pages do not cover it.
    EXPECT_EQ(tabs_->ClientRect().right(), 496);
}

TEST_F(TopTabs, AHandlerThatThrowsWhilePaintingDoesNotStopThePaint)
{
    AddTabs({ "one", "two" });
    tabs_->OnGetTextColor
        = [](QObject*, int, TVcTabTextStyle, TColor&, bool&) { throw EVcTabControlError("handler failed"); };
    QImage image;
    // Qt does not support exceptions that leave an event handler, so the control has to catch this
    // one while painting. The picture must still come out.
    EXPECT_NO_THROW(image = tabs_->grab().toImage());
    EXPECT_FALSE(image.isNull());
    // A control too small for any tab shape paints without an error too.
    tabs_->resize(3, 3);
    EXPECT_NO_THROW(tabs_->grab());
}

struct ShapeCase {
    TVcTabStyle Style;
    bool Soft;
    // Number of corners that TabPolygon returns for the style. Soft corners add one point to a
    // single or back slant, 5 to 6, and two to a double slant, 4 to 6.
    int Points;
};

TEST_F(TopTabs, EachStyleHasItsNumberOfShapePoints)
{
    AddTabs({ "one" });
    const ShapeCase cases[] = {
        { TVcTabStyle::tsSingleSlant, false, 5 },
        { TVcTabStyle::tsSingleSlant, true, 6 },
        { TVcTabStyle::tsDoubleSlant, false, 4 },
        { TVcTabStyle::tsDoubleSlant, true, 6 },
        { TVcTabStyle::tsCutCorner, true, 5 },
        { TVcTabStyle::tsRoundCorners, false, 6 },
        { TVcTabStyle::tsBackSlant, false, 5 },
        { TVcTabStyle::tsBackSlant, true, 6 },
        { TVcTabStyle::tsSquareCorners, false, 4 },
    };
    for (const ShapeCase& c : cases) {
        tabs_->SetTabStyle(c.Style);
        // The same control serves all cases, so style and softness are both set each time;
        // otherwise a case would inherit the setting before it.
        tabs_->SetSoftCorners(c.Soft);
        EXPECT_EQ(tabs_->TabPolygon(0).size(), c.Points) << static_cast<int>(c.Style) << c.Soft;
    }
    // Square corners make a plain rectangle open at the card.
    tabs_->SetTabStyle(TVcTabStyle::tsSquareCorners);
    // SoftCorners is still false from the last case. Points 0 and 1 then form an upright side, and
    // points 1 and 2 the level outer edge.
    const QPolygon square = tabs_->TabPolygon(0);
    EXPECT_EQ(square[0].x(), square[1].x());
    EXPECT_EQ(square[1].y(), square[2].y());
}

TEST_F(TopTabs, InactiveTabsShowTheGradientAndTheCurrentTabJoinsTheCard)
{
    AddTabs({ "one", "two" });
    tabs_->SetTabIndex(0);
    const QImage image = tabs_->grab().toImage();
    const QRect current = tabs_->TabRect(0), other = tabs_->TabRect(1);
    const QRgb face = ColorToQColor(clBtnFace).rgb();
    // current tab: filled with Color inside its outline
    EXPECT_EQ(image.pixel(current.center().x(), current.top() + 4), face);
    // the card edge under the current tab is open: no frame line there
    EXPECT_EQ(image.pixel(current.center().x(), current.bottom() + 1), face);
    // under the other tab the card's frame line runs
    EXPECT_EQ(image.pixel(other.center().x() + 10, other.bottom() + 1), ColorToQColor(clBtnShadow).rgb());
    // the other tab: clWindow at its outer edge shading to clBtnFace towards the card
    const QColor outer = image.pixelColor(other.center().x() - 5, other.top() + 2);
    const QColor inner = image.pixelColor(other.center().x() - 5, other.bottom() - 1);
    // Only the direction of the shading is compared, so the check does not depend on the exact
    // colours of the gradient at these two points.
    EXPECT_GT(outer.lightness(), inner.lightness());
}

// ---- Tab dragging ----------------------------------------------------------------------------------

TEST(TabDragging, DroppingOnATabMovesThePageThereAndTheIndicatorMarksIt)
{
    QWidget window;
    window.resize(520, 240);
    auto* pages = new TVcPageControl(&window);
    pages->setGeometry(0, 0, 500, 200);
    pages->SetAllowTabDragging(true);
    TVcTabSheet* sheets[3];
    const char* captions[] = { "один", "два", "три" };
    for (int i = 0; i < 3; ++i) {
        // The page control is the parent and owns the sheets. Each new sheet joins at the end, so
        // the array index is also the page index until the drag.
        sheets[i] = new TVcTabSheet(pages);
        sheets[i]->SetCaption(QString::fromUtf8(captions[i]));
    }
    pages->SetActivePage(sheets[0]);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    std::vector<std::pair<int, int>> moves;
    pages->OnTabOrderChange = [&](QObject*, int from, int to) { moves.emplace_back(from, to); };
    QTest::mousePress(pages, Qt::LeftButton, {}, pages->TabRect(0).center());
    // The press alone does not start a drag, since it may be a plain click. The first move with
    // the button held does, here after a single pixel.
    QTest::mouseMove(pages, pages->TabRect(0).center() + QPoint(1, 0));
    EXPECT_TRUE(pages->IsDraggingTab());
    EXPECT_EQ(pages->DragScrollTimer().interval(), 400);
    // Moving over another tab only changes the target and the indicator. The pages keep their
    // order until the button is released.
    QTest::mouseMove(pages, pages->TabRect(2).center());
    EXPECT_EQ(pages->DragTargetTab(), 2);
    ASSERT_NE(pages->DragIndicator(), nullptr);
    EXPECT_TRUE(pages->DragIndicator()->isVisible());
    EXPECT_EQ(pages->DragIndicator()->size(), QSize(15, 8));
    // The position is worked out before the release is delivered, so it still refers to the order
    // before the drop.
    QTest::mouseRelease(pages, Qt::LeftButton, {}, pages->TabRect(2).center());
    EXPECT_FALSE(pages->IsDraggingTab());
    EXPECT_FALSE(pages->DragIndicator()->isVisible());
    // The drop is reported once, as one move from 0 to 2, and not as a step for each tab passed.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>> { { 0, 2 } }));
    EXPECT_EQ(pages->Pages(2), sheets[0]);
    EXPECT_EQ(pages->GetActivePage(), sheets[0]);
    // The active page is still the same sheet, so the index has to follow it from 0 to 2. An index
    // left at 0 would point at another page.
    EXPECT_EQ(pages->GetTabIndex(), 2);
}

} // namespace
