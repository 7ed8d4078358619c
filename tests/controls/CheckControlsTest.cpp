// Check boxes and radio buttons: the state cycle, OnClick, read-only mode,
// radio groups by parent, and the glyph's side.
#include "controls/buttons/VcCheckControls.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcProperties.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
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

TEST(RadioButton, ArrowKeysGoRoundTheGroupCheckingTheButtonTheyReach)
{
    QWidget window;
    TVcRadioButton* r[4];
    int clicks[4] = {};
    for (int i = 0; i < 4; ++i) {
        r[i] = new TVcRadioButton(&window);
        r[i]->OnClick = [&clicks, i](QObject*) { ++clicks[i]; };
    }
    r[2]->setEnabled(false); // skipped
    auto* elsewhere = new TVcRadioButton(new QWidget(&window)); // another group
    r[0]->SetChecked(true);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    r[0]->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        int reached;
    };
    for (const Step& step : { Step { Qt::Key_Down, 1 }, Step { Qt::Key_Right, 3 }, Step { Qt::Key_Down, 0 },
             Step { Qt::Key_Up, 3 }, Step { Qt::Key_Left, 1 } }) {
        SCOPED_TRACE(step.key);
        const int before = clicks[step.reached];
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_TRUE(r[step.reached]->hasFocus());
        EXPECT_TRUE(r[step.reached]->GetChecked());
        EXPECT_EQ(clicks[step.reached], before + 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r[i]->GetChecked(), i == step.reached) << i;
    }
    EXPECT_FALSE(elsewhere->GetChecked());

    // A read-only group cannot be changed.
    r[1]->SetReadOnly(true);
    QTest::keyClick(r[1], Qt::Key_Down);
    EXPECT_TRUE(r[1]->hasFocus());
    EXPECT_TRUE(r[1]->GetChecked());
}

class ShownWindow : public ::testing::Test {
protected:
    void Show(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

QImage Grab(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TColor At(const QImage& img, int x, int y)
{
    return QColorToColor(img.pixelColor(x, y));
}

// Probes of the classic glyph in the 13 x 13 cell at the control's left.
struct GlyphProbe {
    const char* name;
    TCheckBoxState state;
    bool enabled;
    QPoint at;
    TColor expected;
};

class CheckBoxGlyph : public ::testing::TestWithParam<GlyphProbe> { };

TEST_P(CheckBoxGlyph, ClassicLook)
{
    const GlyphProbe& c = GetParam();
    TVcCheckBox box;
    box.SetCaption(QStringLiteral("Режим"));
    box.SetState(c.state);
    box.setEnabled(c.enabled);
    const QImage img = Grab(box);
    const QPoint cell = box.GlyphRect().topLeft();
    EXPECT_EQ(At(img, cell.x() + c.at.x(), cell.y() + c.at.y()), ColorToRGB(c.expected)) << c.name;
}

using enum TCheckBoxState;
INSTANTIATE_TEST_SUITE_P(Probes, CheckBoxGlyph,
    ::testing::Values(
        // The sunken frame: shadow over dark shadow, highlight under light.
        GlyphProbe { "outer top", cbUnchecked, true, { 6, 0 }, clBtnShadow },
        GlyphProbe { "inner top", cbUnchecked, true, { 6, 1 }, cl3DDkShadow },
        GlyphProbe { "outer bottom", cbUnchecked, true, { 6, 12 }, clBtnHighlight },
        GlyphProbe { "interior", cbUnchecked, true, { 6, 6 }, clWindow },
        // The mark: column 3 rows 5..7 up to column 9 rows 3..5.
        GlyphProbe { "mark foot", cbChecked, true, { 5, 8 }, clWindowText },
        GlyphProbe { "mark tip", cbChecked, true, { 9, 3 }, clWindowText },
        GlyphProbe { "above the mark", cbChecked, true, { 9, 2 }, clWindow },
        GlyphProbe { "disabled mark", cbChecked, false, { 5, 8 }, clBtnShadow },
        GlyphProbe { "disabled interior", cbChecked, false, { 9, 8 }, clBtnFace },
        GlyphProbe { "grayed mark", cbGrayed, true, { 5, 8 }, clBtnShadow }));

TEST(RadioButton, ClassicDotOnlyWhenChecked)
{
    QWidget window;
    auto* radio = new TVcRadioButton(&window);
    radio->SetCaption(QStringLiteral("Узел"));
    const QPoint cell = radio->GlyphRect().topLeft();
    QImage img = Grab(*radio);
    EXPECT_EQ(At(img, cell.x() + 5, cell.y() + 5), ColorToRGB(clWindow)); // interior
    EXPECT_EQ(At(img, cell.x() + 5, cell.y() + 0), ColorToRGB(clBtnShadow)); // ring, top
    EXPECT_EQ(At(img, cell.x() + 0, cell.y() + 0), ColorToRGB(radio->BackgroundColor())); // outside the ring
    radio->SetChecked(true);
    img = Grab(*radio);
    EXPECT_EQ(At(img, cell.x() + 5, cell.y() + 5), ColorToRGB(clWindowText)); // the dot
    EXPECT_EQ(At(img, cell.x() + 4, cell.y() + 4), ColorToRGB(clWindow)); // its cut corner
}

// A strip of nine frames, each one colour, the mask colour in one corner.
QPixmap NineFrameStrip(std::vector<QColor>& colours)
{
    QImage strip(9 * 10, 10, QImage::Format_RGB32);
    for (int f = 0; f < 9; ++f) {
        colours.push_back(QColor::fromHsv(f * 40, 255, 200).toRgb());
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                strip.setPixelColor(f * 10 + x, y, colours.back());
        strip.setPixelColor(f * 10, 0, QColor(0, 255, 0)); // WinMaskColor
    }
    return QPixmap::fromImage(strip);
}

TEST(CheckBox, CustomGlyphStripFrameByState)
{
    std::vector<QColor> colours;
    struct Case {
        TCheckBoxState state;
        bool enabled;
        int frame;
    };
    for (const Case& c :
        { Case { cbUnchecked, true, 0 }, Case { cbChecked, true, 1 }, Case { cbGrayed, true, 2 },
            Case { cbUnchecked, false, 6 }, Case { cbChecked, false, 7 }, Case { cbGrayed, false, 8 } }) {
        QWidget window;
        window.setPalette(QPalette(QColor(10, 20, 30)));
        auto* box = new TVcCheckBox(&window);
        colours.clear();
        box->SetCustomGlyphs(NineFrameStrip(colours));
        EXPECT_TRUE(box->GetUseCustomGlyphs());
        EXPECT_EQ(box->GlyphSize(), QSize(10, 10));
        box->SetState(c.state);
        box->setEnabled(c.enabled);
        const QImage img = Grab(*box);
        const QPoint g = box->GlyphRect().topLeft();
        EXPECT_EQ(img.pixel(g.x() + 5, g.y() + 5), colours[static_cast<std::size_t>(c.frame)].rgb())
            << c.frame;
        // The mask colour lets the background through.
        EXPECT_EQ(At(img, g.x(), g.y()), ColorToRGB(box->BackgroundColor())) << c.frame;
    }
}

TEST(CheckBox, AnActionSetsCheckedWithoutAClickAndAClickRunsIt)
{
    QAction action(QStringLiteral("Режим создания схемы"));
    action.setCheckable(true);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    TVcCheckBox box;
    box.SetAction(&action);
    int clicks = 0;
    // A linked action that changes Checked fires no OnClick.
    box.OnClick = [&](QObject*) { ++clicks; };
    action.setChecked(true);
    EXPECT_TRUE(box.GetChecked());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(IsPropertyStored(box, "Checked"));
    // Without OnClick a click runs the action once, and both agree.
    box.OnClick = nullptr;
    box.click();
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(box.GetChecked());
    EXPECT_FALSE(action.isChecked());
}

TEST(CheckBox, ScreenReaderSeesACheckBoxWhoseStateFollowsAClick)
{
    TVcCheckBox box;
    box.SetCaption(QStringLiteral("Режим создания схемы"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::CheckBox);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Режим создания схемы"));
    EXPECT_TRUE(a->state().checkable);
    EXPECT_FALSE(a->state().checked);
    box.click();
    EXPECT_TRUE(a->state().checked);
    // The reader's own toggle works as a click.
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(a->state().checked);
    box.SetAllowGrayed(true);
    box.click();
    EXPECT_TRUE(a->state().checkStateMixed);
}

TEST(RadioButton, ScreenReaderSeesARadioButtonByItsCaption)
{
    QWidget group;
    auto* r1 = new TVcRadioButton(&group);
    r1->SetCaption(QStringLiteral("&Узел"));
    auto* r2 = new TVcRadioButton(&group);
    r2->SetCaption(QStringLiteral("Нагрузка"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(r1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::RadioButton);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Узел"));
    r1->SetChecked(true);
    EXPECT_TRUE(a->state().checked);
    QAccessible::queryAccessibleInterface(r2)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(r2->GetChecked());
    EXPECT_FALSE(a->state().checked);
}

TEST_F(ShownWindow, TabOnEnterMovesToTheNextControl)
{
    QWidget window;
    auto* box = new TVcCheckBox(&window);
    auto* edit = new QLineEdit(&window);
    box->SetTabOnEnter(true);
    Show(window);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(box->GetChecked());
}

TEST_F(ShownWindow, AcceleratorTogglesTheBoxAtOnce)
{
    QWidget window;
    auto* box = new TVcCheckBox(&window);
    box->SetCaption(QStringLiteral("&Mode"));
    auto* edit = new QLineEdit(&window);
    int clicks = 0;
    box->OnClick = [&](QObject*) { ++clicks; };
    Show(window);
    edit->setFocus();
    QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(clicks, 1);
}

TEST(CheckBox, TwoLineCaptionSizesToTheTextPlusTwo)
{
    TVcCheckBox box;
    box.resize(80, 17);
    box.SetCaption(QStringLiteral("Расширение поля схемы"));
    const int line = box.fontMetrics().height();
    EXPECT_GE(box.height(), 2 * line + 2);
    EXPECT_GE(box.height(), 15);
    TVcCheckBox shortBox;
    QFont tiny = shortBox.font();
    tiny.setPixelSize(6);
    shortBox.setFont(tiny);
    shortBox.SetCaption(QStringLiteral("X"));
    EXPECT_EQ(shortBox.height(), 15); // never lower than the glyph and its margin
}

TEST(CheckBox, RetiredFlatIsReadIntoHotTrack)
{
    TVcCheckBox box;
    ApplyStoredValue(box, "Flat", TStoredValue::MakeBoolean(true));
    EXPECT_TRUE(box.GetHotTrack());
}

} // namespace
