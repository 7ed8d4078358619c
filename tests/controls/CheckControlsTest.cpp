// Check boxes and radio buttons: the state cycle, OnClick, read-only mode,
// radio groups by parent, and the glyph's side.
#include "controls/buttons/VcCheckControls.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using enum TCheckBoxState;

struct CycleCase {
    bool allowGrayed;
    std::vector<TCheckBoxState> states;
};

class CheckBoxCycle : public ::testing::TestWithParam<CycleCase> { };

TEST_P(CheckBoxCycle, ClicksStepThroughTheStates)
{
    TVcCheckBox box;
    box.SetCaption(QStringLiteral("Режим создания схемы"));
    box.SetAllowGrayed(GetParam().allowGrayed);
    int clicks = 0;
    box.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &box);
        ++clicks;
    };
    for (TCheckBoxState expected : GetParam().states) {
        box.click();
        EXPECT_EQ(box.GetState(), expected);
    }
    EXPECT_EQ(clicks, static_cast<int>(GetParam().states.size()));
}

INSTANTIATE_TEST_SUITE_P(Cycles, CheckBoxCycle,
    ::testing::Values(CycleCase { false, { cbChecked, cbUnchecked, cbChecked } },
        CycleCase { true, { cbGrayed, cbChecked, cbUnchecked, cbGrayed } }));

TEST(CheckBox, CheckedReadsAndSetsTheState)
{
    TVcCheckBox box;
    EXPECT_EQ(box.GetState(), cbUnchecked);
    EXPECT_FALSE(box.GetChecked());
    int clicks = 0;
    box.OnClick = [&](QObject*) { ++clicks; };
    box.SetChecked(true);
    EXPECT_EQ(box.GetState(), cbChecked);
    box.SetState(cbGrayed);
    EXPECT_FALSE(box.GetChecked());
    box.SetState(cbGrayed);
    EXPECT_EQ(clicks, 2);
}

TEST(CheckBox, ReadOnlyIgnoresClicksAndSpace)
{
    QWidget window;
    auto* box = new TVcCheckBox(&window);
    box->SetReadOnly(true);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->GetState(), cbUnchecked);
}

TEST(CheckBox, SpaceTogglesAFocusedBox)
{
    QWidget window;
    auto* box = new TVcCheckBox(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->GetChecked());
}

TEST(CheckBox, SizesToItsCaptionWithTheGlyphLeft)
{
    TVcCheckBox box;
    box.SetCaption(QStringLiteral("Режим"));
    const int textWidth = box.fontMetrics()
                              .boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap | Qt::TextShowMnemonic,
                                  QStringLiteral("Режим"))
                              .width();
    EXPECT_EQ(box.width(), textWidth + 2 + 13 + 4);
    EXPECT_GE(box.height(), 15);
    EXPECT_EQ(box.GlyphRect().left(), 0);
    EXPECT_EQ(box.CaptionRect().left(), 1 + 13 + 4);
    box.SetAlignment(TAlignment::taLeftJustify);
    EXPECT_EQ(box.GlyphRect().right(), box.width() - 1);
}

TEST(RadioButton, CheckingOneUnchecksItsSiblingsOnly)
{
    QWidget window;
    QWidget groupA(&window), groupB(&window);
    auto* a1 = new TVcRadioButton(&groupA);
    auto* a2 = new TVcRadioButton(&groupA);
    auto* b1 = new TVcRadioButton(&groupB);
    a1->SetCaption(QStringLiteral("10"));
    a2->SetCaption(QStringLiteral("15"));
    int a2Clicks = 0;
    a2->OnClick = [&](QObject*) { ++a2Clicks; };
    a1->SetChecked(true);
    b1->SetChecked(true);
    a2->click();
    EXPECT_TRUE(a2->GetChecked());
    EXPECT_FALSE(a1->GetChecked());
    EXPECT_TRUE(b1->GetChecked());
    EXPECT_EQ(a2Clicks, 1);
    // Clicking the checked one changes nothing and fires nothing.
    a2->click();
    EXPECT_EQ(a2Clicks, 1);
    // Only the checked button is a tab stop.
    EXPECT_TRUE(a2->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(a1->focusPolicy() & Qt::TabFocus);
}

TEST(RadioButton, ReadOnlyHoldsForTheWholeGroup)
{
    QWidget group;
    auto* r1 = new TVcRadioButton(&group);
    auto* r2 = new TVcRadioButton(&group);
    r1->SetChecked(true);
    r2->SetReadOnly(true);
    EXPECT_TRUE(r1->GetReadOnly());
    r2->click();
    EXPECT_FALSE(r2->GetChecked());
    EXPECT_TRUE(r1->GetChecked());
}

TEST(RadioButton, DownArrowFiresClickWithoutMovingTheFocus)
{
    QWidget window;
    auto* r1 = new TVcRadioButton(&window);
    auto* r2 = new TVcRadioButton(&window);
    r1->SetChecked(true);
    int clicks = 0;
    r1->OnClick = [&](QObject*) { ++clicks; };
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    r1->setFocus();
    QTest::keyClick(r1, Qt::Key_Down);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(r1->hasFocus());
    EXPECT_FALSE(r2->GetChecked());
}

} // namespace
