// The page control as the main window holds it (tabs on the left, vertical
// text, reverse sequence, back-slant tabs) and its selection rules.
#include "controls/drawing/VcCommon.h"
#include "controls/tabs/VcPageControl.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MainWindowPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(900, 520);
        pages_ = new TVcPageControl(&window_);
        pages_->setGeometry(0, 0, 859, 500);
        pages_->setFont(MakeFont(QStringLiteral("Arial"), -13));
        SetFontColor(*pages_, clNavy);
        pages_->SetTabOrientation(TVcTabOrientation::toLeft);
        pages_->SetTextOrientation(TOrientation::orVertical);
        pages_->SetTabSequence(TVcTabSequence::tsReverse);
        pages_->SetTabStyle(TVcTabStyle::tsBackSlant);
        data_ = new TVcTabSheet(pages_);
        data_->SetCaption(QStringLiteral("Данные"));
        scheme_ = new TVcTabSheet(pages_);
        scheme_->SetCaption(QStringLiteral("Схема"));
    }
    void Show()
    {
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    void ClickTab(int index)
    {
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
    EXPECT_EQ(first.right(), fixed - 1);
    EXPECT_EQ(first.top(), 0);
    EXPECT_LT(first.top(), second.top());
    EXPECT_GT(second.bottom(), first.bottom());
    // The page area starts one pixel inside the card frame.
    EXPECT_EQ(pages_->ClientRect(), QRect(fixed + 1, 1, 859 - fixed - 2, 500 - 2));
    EXPECT_EQ(data_->geometry(), pages_->ClientRect());
}

TEST_F(MainWindowPages, ActivatingShowsOnePageAndFiresPageChangeAfterwards)
{
    std::vector<int> seen;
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
    EXPECT_EQ(seen, (std::vector<int> { 0, 1, 0 }));
}

TEST_F(MainWindowPages, ChangingCanBeRefused)
{
    pages_->SetActivePage(data_);
    int changes = 0;
    pages_->OnPageChange = [&](QObject*) { ++changes; };
    pages_->OnChanging = [&](QObject*, int newIndex, bool& allow) {
        EXPECT_EQ(newIndex, 1);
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
    QTest::keyClick(pages_, Qt::Key_Down);
    EXPECT_EQ(pages_->GetActivePageIndex(), 0);
    QTest::keyClick(pages_, Qt::Key_Up);
    EXPECT_EQ(pages_->GetActivePageIndex(), 1);
}

TEST_F(MainWindowPages, CtrlTabCyclesThroughThePages)
{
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
    scheme_->SetTabVisible(false);
    EXPECT_EQ(pages_->GetTabIndex(), -1);
    EXPECT_EQ(pages_->GetActivePage(), scheme_);
    EXPECT_TRUE(scheme_->isVisible());
    EXPECT_EQ(scheme_->GetTabIndex(), -1);
    ClickTab(0);
    EXPECT_EQ(pages_->GetActivePage(), data_);
}

TEST_F(MainWindowPages, PageIndexOutsideThePagesThrows)
{
    for (int index : { 5, -1 }) {
        try {
            scheme_->SetPageIndex(index);
            ADD_FAILURE() << index;
        } catch (const EVcTabControlError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                QStringLiteral("%1 is an invalid PageIndex value. PageIndex must be between 0 and 1")
                    .arg(index));
        }
    }
    EXPECT_EQ(scheme_->GetPageIndex(), 1);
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
    EXPECT_THROW(scheme_->setVisible(true), EVcTabControlError);
    EXPECT_THROW(data_->hide(), EVcTabControlError);
    EXPECT_NO_THROW(scheme_->hide());
}

TEST_F(MainWindowPages, RemovingTheActivePageLeavesNone)
{
    pages_->SetActivePage(scheme_);
    delete scheme_;
    EXPECT_EQ(pages_->PageCount(), 1);
    EXPECT_EQ(pages_->GetActivePageIndex(), -1);
    EXPECT_EQ(pages_->Tabs().Count(), 1);
}

TEST_F(MainWindowPages, APageColourOfItsOwnTurnsColouredTabsOn)
{
    EXPECT_FALSE(pages_->GetUseColoredTabs());
    scheme_->SetColor(clYellow);
    EXPECT_TRUE(pages_->GetUseColoredTabs());
    EXPECT_EQ(pages_->Tabs().Items(1)->Color, clYellow);
}

TEST(TabControl, TabWidthSetsTheThicknessOfSideTabs)
{
    TVcCustomTabControl tabs;
    tabs.resize(300, 200);
    tabs.SetTabOrientation(TVcTabOrientation::toLeft);
    tabs.Tabs().Add()->Caption = QStringLiteral("A long caption");
    tabs.TabsChanged();
    tabs.SetTabWidth(23);
    EXPECT_EQ(tabs.GetFixedDimension(), 23);
}

TEST(TabControl, TopTabsFollowTheirCaptions)
{
    TVcCustomTabControl tabs;
    tabs.resize(400, 100);
    tabs.Tabs().Add()->Caption = QStringLiteral("a");
    tabs.Tabs().Add()->Caption = QStringLiteral("a much longer caption");
    tabs.TabsChanged();
    EXPECT_LT(tabs.TabRect(0).width(), tabs.TabRect(1).width());
    EXPECT_EQ(tabs.TabRect(0).top(), 0);
    EXPECT_EQ(tabs.ClientRect().top(), tabs.GetFixedDimension() + 1);
    tabs.SetTabWidth(80);
    EXPECT_EQ(tabs.TabRect(0).width(), 80);
    EXPECT_EQ(tabs.TabRect(1).width(), 80);
}

} // namespace
