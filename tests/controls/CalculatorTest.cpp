// The calculator: keyed and clicked sequences against what the display shows
// (including the number typed after "=" that was once dropped), the error
// state and Clear, its layout and a pixel of its display frame; the numeric
// edit's drop-down that shows it.
#include "controls/drawing/VcColors.h"
#include "controls/edits/VcEdits.h"
#include "controls/panels/VcCalculator.h"
#include "controls/panels/VcPopup.h"

#include <QAccessible>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Keys typed into a fresh calculator, and the display text they should leave. Whole numbers are
// shown with a trailing point, so 12 reads "12.".
struct KeyCase {
    const char* keys;
    const char* shown;
};

class CalculatorKeys : public ::testing::TestWithParam<KeyCase> { };

// Every row gets its own calculator, so no pending operation or error carries over. The widget is
// never shown; the keys are sent to it directly.
TEST_P(CalculatorKeys, ShowWhatTheSequenceGives)
{
    const KeyCase& c = GetParam();
    TVcCalculator calculator;
    QTest::keyClicks(&calculator, QString::fromLatin1(c.keys));
    EXPECT_EQ(calculator.DisplayText(), QString::fromLatin1(c.shown)) << c.keys;
}

// An operator first works out the one still pending, strictly from left to right: in "2*3+4=" the
// "+" makes 6, then 4 is added. "12+" keeps showing 12 until the next digit replaces it. A second
// point is ignored, and a typed trailing zero stays, as in "2.50". After a division by zero digits
// and operators have no effect until "C" or "c".
INSTANTIATE_TEST_SUITE_P(Sequences, CalculatorKeys,
    ::testing::Values(KeyCase { "", "0." }, KeyCase { "7+5=", "12." },
        // "=" keeps the addition: a number and "=" again add it to the result.
        KeyCase { "7+5=3=", "15." },
        // An operator right after "=" goes on from the result.
        KeyCase { "7+5=+1=", "13." },
        // A number typed after "=" and an operator start a new calculation
        // (the 3 was dropped and this gave 13).
        KeyCase { "7+5=3+1=", "4." }, KeyCase { "7+5=3*2=", "6." }, KeyCase { "7+5=.5+1=", "1.5" },
        KeyCase { "1/0=", "E" }, KeyCase { "1/0=5+1=", "E" }, KeyCase { "1/0=C", "0." },
        KeyCase { "1/0=c4", "4." }, KeyCase { "2.5", "2.5" }, KeyCase { "2.5.", "2.5" },
        KeyCase { "2.", "2." }, KeyCase { "2..", "2." }, KeyCase { "2..5", "2.5" },
        KeyCase { "2.50", "2.50" }, KeyCase { ".5", "0.5" },
        // Russian keyboards type "," for the point.
        KeyCase { "2,5", "2.5" }, KeyCase { "1-3=", "-2." }, KeyCase { "9*9=", "81." },
        KeyCase { "1/4=", "0.25" }, KeyCase { "12+", "12." }, KeyCase { "12+3", "3." },
        KeyCase { "2*3+4=", "10." }));

// The accessible children are numbered like the calculator's buttons: 0 to 9 are the digits, the
// btn constants the rest. Pressing 7, add, 5 and equals through them gives the same "12." as
// typing.
TEST(Calculator, AScreenReaderReadsTheDisplayAndPressesTheButtons)
{
    TVcCalculator calculator;
    calculator.show();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&calculator);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Grouping);
    EXPECT_EQ(a->childCount(), 17); // no set button outside the numeric edit's drop-down
    // The ASSERTs leave this lambda only, so a missing child fails the test without a call through
    // a null pointer.
    auto press = [&](int index) {
        QAccessibleInterface* button = a->child(index);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->role(), QAccessible::Button);
        ASSERT_TRUE(button->actionInterface());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    for (int b : { 7, int(TVcCalculator::btnAdd), 5, int(TVcCalculator::btnEquals) })
        press(b);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("12."));
    EXPECT_EQ(a->child(TVcCalculator::btnDivide)->text(QAccessible::Name), QStringLiteral("Разделить"));
    // Index to child and back must agree, and child() must hand out the same interface each time,
    // because the next checks compare pointers.
    EXPECT_EQ(a->indexOfChild(a->child(3)), 3);
    // rect() and childAt() both work in screen coordinates, so the centre of a child's rectangle
    // can be passed back unchanged.
    const QRect equals = a->child(TVcCalculator::btnEquals)->rect();
    EXPECT_EQ(a->childAt(equals.center().x(), equals.center().y()), a->child(TVcCalculator::btnEquals));
    // The same interface sees the switch to pop-up mode: the set button appears as an 18th child.
    calculator.SetPopupMode(true);
    EXPECT_EQ(a->childCount(), 18);
    EXPECT_EQ(a->child(TVcCalculator::btnSet)->text(QAccessible::Name), QStringLiteral("Ввести результат"));
}

// 1 / 0 puts the calculator into the error state, in which the display shows "E". The Clear button
// ends that state as well as resetting the display.
TEST(Calculator, ClearButtonReturnsToZeroAfterAnError)
{
    TVcCalculator calculator;
    calculator.show();
    for (int b : { 1, int(TVcCalculator::btnDivide), 0, int(TVcCalculator::btnEquals) })
        QTest::mouseClick(&calculator, Qt::LeftButton, {}, calculator.ButtonRect(b).center());
    EXPECT_EQ(calculator.DisplayText(), QStringLiteral("E"));
    EXPECT_TRUE(calculator.IsError());
    QTest::mouseClick(
        &calculator, Qt::LeftButton, {}, calculator.ButtonRect(TVcCalculator::btnClear).center());
    EXPECT_EQ(calculator.DisplayText(), QStringLiteral("0."));
    EXPECT_FALSE(calculator.IsError());
}

// Pressing 7 and releasing on 8 enters neither digit and fires no OnClick; the button under the
// press and under the release must be the same.
TEST(Calculator, AClickIsAPressAndReleaseOnTheSameButton)
{
    TVcCalculator calculator;
    calculator.show();
    int clicks = 0;
    calculator.OnClick = [&](QObject*) { ++clicks; };
    QTest::mousePress(&calculator, Qt::LeftButton, {}, calculator.ButtonRect(7).center());
    QTest::mouseRelease(&calculator, Qt::LeftButton, {}, calculator.ButtonRect(8).center());
    EXPECT_EQ(calculator.DisplayText(), QStringLiteral("0."));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&calculator, Qt::LeftButton, {}, calculator.ButtonRect(7).center());
    EXPECT_EQ(calculator.DisplayText(), QStringLiteral("7."));
    EXPECT_EQ(clicks, 1);
}

// Typing the operands and the operator is silent; OnChange comes once, when the result is worked
// out. Outside pop-up mode Return acts as "=".
TEST(Calculator, EqualsFiresOnChange)
{
    TVcCalculator calculator;
    int changes = 0;
    calculator.OnChange = [&](QObject*) { ++changes; };
    QTest::keyClicks(&calculator, QStringLiteral("2+3"));
    EXPECT_EQ(changes, 0);
    QTest::keyClick(&calculator, Qt::Key_Return);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(calculator.GetResult(), 5);
}

// SetResult throws away the pending "9*". The following "+1=" then gives 3.5 + 1 = 4.5; with the
// multiplication kept it would be 9 * 3.5 + 1 = 32.5.
TEST(Calculator, ANewResultStartsAfresh)
{
    TVcCalculator calculator;
    QTest::keyClicks(&calculator, QStringLiteral("9*"));
    calculator.SetResult(3.5);
    EXPECT_EQ(calculator.DisplayText(), QStringLiteral("3.5"));
    QTest::keyClicks(&calculator, QStringLiteral("+1="));
    EXPECT_EQ(calculator.DisplayText(), QStringLiteral("4.5"));
}

// No "=" is typed: the set button finishes the pending 6*7 itself, so GetResult is already 42 for
// whoever reads it after OnSetBtnClick.
TEST(Calculator, SetButtonInPopupModeEvaluatesAndFires)
{
    TVcCalculator calculator;
    calculator.SetPopupMode(true);
    calculator.show();
    int sets = 0;
    calculator.OnSetBtnClick = [&](QObject*) { ++sets; };
    QTest::keyClicks(&calculator, QStringLiteral("6*7"));
    QTest::mouseClick(&calculator, Qt::LeftButton, {}, calculator.ButtonRect(TVcCalculator::btnSet).center());
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(calculator.GetResult(), 42);
    // Enter is the set button in pop-up mode.
    QTest::keyClick(&calculator, Qt::Key_Return);
    EXPECT_EQ(sets, 2);
}

// The square side grows with the font height, and a cell is always h + 12. With h = 16 the side is
// 28 * 5 + 24 = 164 and s = (164 - 28) / 5 + 1 = 28, the integer division rounding 27.2 down to
// 27.
TEST(Calculator, LayoutFollowsTheFont)
{
    TVcCalculator calculator;
    const int h = QFontMetrics(calculator.font()).height();
    const int side = (h + 12) * 5 + 24;
    EXPECT_EQ(calculator.size(), QSize(side, side));
    // Lowered frame: the cells start 4 + 2 pixels in, s = (client width - 24) / 5 + 1 apart by 4.
    const int s = (side - 4 - 24) / 5 + 1;
    // Start of column or row n, counted from 1: with s = 28, at(1) = 6 and at(2) = 38. A button
    // across several cells runs from the start of its first to the end of its last, so 0 is 38 +
    // 28 - 6 = 60 wide.
    auto at = [&](int n) { return 4 * n + (n - 1) * s + 2; };
    EXPECT_EQ(calculator.ButtonRect(7), QRect(at(1), at(2), s, s));
    EXPECT_EQ(calculator.ButtonRect(0), QRect(at(1), at(5), at(2) + s - at(1), s));
    EXPECT_EQ(calculator.ButtonRect(TVcCalculator::btnClear), QRect(at(5), at(2), s, at(3) + s - at(2)));
    EXPECT_EQ(calculator.ButtonRect(TVcCalculator::btnDisplay), QRect(at(1), at(1), at(5) + s - at(1), s));
    EXPECT_TRUE(calculator.ButtonRect(TVcCalculator::btnSet).isEmpty());
    // The set button takes the fifth cell of the top row, so the display shrinks from five cells
    // to four. Outside pop-up mode its rectangle is empty.
    calculator.SetPopupMode(true);
    EXPECT_EQ(calculator.ButtonRect(TVcCalculator::btnDisplay), QRect(at(1), at(1), at(4) + s - at(1), s));
    EXPECT_EQ(calculator.ButtonRect(TVcCalculator::btnSet), QRect(at(5), at(1), s, s));
}

TEST(Calculator, DisplayFrameInFlatColor)
{
    TVcCalculator calculator;
    calculator.SetFlatColor(clRed);
    QImage image(calculator.size(), QImage::Format_RGB32);
    // With a ratio of 1 the rectangles from ButtonRect can be used directly as pixel positions in
    // the image.
    image.setDevicePixelRatio(1);
    calculator.render(&image);
    const QRect display = calculator.ButtonRect(TVcCalculator::btnDisplay);
    // display: a one-pixel box in the flat colour
    EXPECT_EQ(QColor(image.pixel(display.left(), display.center().y())), ColorToQColor(clRed));
    // a number button raised: its top-left pixel the highlight of a button border
    const QRect seven = calculator.ButtonRect(7);
    EXPECT_EQ(QColor(image.pixel(seven.topLeft())), ColorToQColor(clBtnHighlight));
}

} // namespace

// The numeric edit's drop-down button opens the calculator under it.
namespace {

// Fixture with two edits in one window: the numeric edit that drops the calculator down, starting
// at 7, and a plain one for the focus to move to. The window owns both, so the pointers need no
// cleanup.
class EditCalculator : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(100, 100, 300, 200);
        edit = new TVcNumericEdit(&window);
        edit->setGeometry(20, 20, 120, 21);
        other = new TVcEdit(&window);
        other->setGeometry(20, 60, 120, 21);
        edit->SetCalculatorVisible(true);
        edit->SetValue(7);
    }
    void Show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The edit gains the focus here, which already counts as an enter; a test that counts such
        // events has to reset its counters afterwards.
        edit->setFocus();
    }
    // Runs the action while the calculator is up, then drops it down with F4.
    void DropDownWhile(const std::function<void(TVcCalculator*, TVcPopup*)>& action)
    {
        // The timer is set before F4 because the drop-down runs its own event loop inside the key
        // click, and the timer fires there. The action therefore has to close the calculator, or
        // the key click does not return; once it does, the tests can read the outcome at once.
        QTimer::singleShot(0, &window, [this, action] {
            auto* panel = window.findChild<TVcPopupPanel*>();
            ASSERT_TRUE(panel && panel->ActivePopup());
            auto* calculator = panel->ActivePopup()->findChild<TVcCalculator*>();
            ASSERT_TRUE(calculator);
            action(calculator, panel->ActivePopup());
        });
        // Returns after the calculator has closed.
        QTest::keyClick(edit, Qt::Key_F4);
    }

    QWidget window;
    TVcNumericEdit* edit = nullptr;
    TVcEdit* other = nullptr;
};

// Keys go to the edit while the calculator is up and work on the calculator, not on the edit's
// text. Escape discards what was worked out: neither the value nor the text changes from 7.
TEST_F(EditCalculator, StartsFromTheValueAndEscapeKeepsIt)
{
    Show();
    QString shown;
    bool popupMode = false;
    DropDownWhile([&](TVcCalculator* calculator, TVcPopup*) {
        shown = calculator->DisplayText();
        popupMode = calculator->GetPopupMode();
        QTest::keyClicks(edit, QStringLiteral("*6"));
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_EQ(shown, QStringLiteral("7."));
    EXPECT_TRUE(popupMode);
    EXPECT_EQ(edit->GetValue(), 7);
    EXPECT_EQ(edit->GetText(), QStringLiteral("7"));
    // The panel is gone and the edit has the focus again.
    EXPECT_EQ(window.findChild<TVcPopupPanel*>(), nullptr);
    EXPECT_TRUE(edit->hasFocus());
}

// The calculator starts from the edit's 7, so "*6" and Return give 42 without an "=".
TEST_F(EditCalculator, EnterSetsTheResult)
{
    Show();
    DropDownWhile([&](TVcCalculator*, TVcPopup*) {
        QTest::keyClicks(edit, QStringLiteral("*6"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(edit->GetValue(), 42);
}

// The set button also finishes the pending addition: 7 + 1000 = 1007. The value is the plain
// number, while the text shows it with a thousands separator.
TEST_F(EditCalculator, TheSetButtonSetsTheResult)
{
    Show();
    DropDownWhile([&](TVcCalculator* calculator, TVcPopup*) {
        QTest::keyClicks(edit, QStringLiteral("+1000"));
        QTest::mouseClick(
            calculator, Qt::LeftButton, {}, calculator->ButtonRect(TVcCalculator::btnSet).center());
    });
    EXPECT_EQ(edit->GetValue(), 1007);
    EXPECT_EQ(edit->GetText(), QStringLiteral("1,007"));
}

TEST_F(EditCalculator, EventsAndAutoSelectComeBack)
{
    int enters = 0, exits = 0;
    edit->OnEnter = [&](QObject*) { ++enters; };
    edit->OnExit = [&](QObject*) { ++exits; };
    Show();
    // Show has just given the edit the focus, so the counters start again from zero here.
    enters = exits = 0;
    DropDownWhile([&](TVcCalculator*, TVcPopup*) { QTest::keyClick(edit, Qt::Key_Escape); });
    // Leaving for the calculator and coming back is no enter or exit.
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(edit->GetAutoSelect());
    // The handlers must still be in place after the drop-down. Moving the focus to the other edit
    // then shows that a real exit is reported again.
    ASSERT_TRUE(edit->OnEnter);
    other->setFocus();
    EXPECT_EQ(exits, 1);
}

// The edit's lower edge is about 20 pixels above the bottom of the available screen area, far too
// little for the calculator, whose side is more than 5 x 12 + 24 = 84 pixels.
TEST_F(EditCalculator, OpensAboveTheEditWithoutRoomBelow)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window.setGeometry(area.left() + 50, area.bottom() - 60, 300, 50);
    Show();
    QRect placed;
    DropDownWhile([&](TVcCalculator*, TVcPopup* popup) {
        // The geometry is copied while the pop-up is open, since the pop-up is gone once the
        // drop-down returns.
        placed = popup->geometry();
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_EQ(placed.bottom() + 1, edit->mapToGlobal(QPoint(0, 0)).y());
    // The panel is right-aligned to the edit.
    EXPECT_EQ(placed.right(), edit->mapToGlobal(QPoint(edit->width() - 1, 0)).x());
}

// Read-only overrides SetCalculatorVisible(true): the drop button disappears, and a direct call to
// ShowCalculator returns without creating a panel.
TEST_F(EditCalculator, ReadOnlyEditOpensNothing)
{
    Show();
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->GetDropButtonVisible());
    edit->ShowCalculator();
    EXPECT_EQ(window.findChild<TVcPopupPanel*>(), nullptr);
}

} // namespace
