// Edits: text taken as it is, state colours, Enter as Tab; the numeric edit's
// parsing, display format, blank text, key filter and range; the button edit.
#include "controls/buttons/VcToolButton.h"
#include "controls/drawing/VcBeep.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcProperties.h"
#include "controls/edits/VcButtonEdit.h"
#include "controls/edits/VcEdits.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A shown, active window, so that focus and keys behave as for a user.
class EditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The separators are program-wide and numeric edits read them when parsing and formatting.
        // They are pinned here so that texts such as "1,234.5" mean the same on each machine, and
        // the former settings are kept for TearDown.
        saved_ = FormatSettings();
        FormatSettings().DecimalSeparator = u'.';
        FormatSettings().ThousandSeparator = u',';
        window_.resize(300, 200);
        layout_ = new QVBoxLayout(&window_);
    }
    // Runs after a failed assertion as well, so one failing test cannot leave its separators to
    // the next. The window itself goes later, together with the fixture.
    void TearDown() override { FormatSettings() = saved_; }
    // The window is the parent and so owns the widget; tests keep a bare pointer and never delete
    // it. The order of the calls is also the order in the layout and in the tab chain.
    template<class T> T* Add()
    {
        auto* w = new T(&window_);
        layout_->addWidget(w);
        return w;
    }
    void Show()
    {
        window_.show();
        QApplication::setActiveWindow(&window_);
        // A fatal assertion leaves just this helper, not the test that called it, so after a
        // failure here the test body still goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    // Enters and leaves an edit, as a user tabbing through it does.
    void EnterAndLeave(QWidget* edit, QWidget* other)
    {
        edit->setFocus(Qt::TabFocusReason);
        other->setFocus(Qt::TabFocusReason);
    }

    // Lives as long as the fixture, thus longer than the locals of a test body. A handler that
    // captures such locals must not fire once the body has ended.
    QWidget window_;
    QVBoxLayout* layout_ = nullptr;
    TFormatSettings saved_;
};

// Combines the window fixture with a parameter, so the test below runs once for each text, each
// time with a fresh window.
class EditText : public EditWindow, public ::testing::WithParamInterface<const char*> { };

TEST_P(EditText, ReadsBackExactlyWhatWasWritten)
{
    auto* edit = Add<TVcEdit>();
    const QString text = QString::fromUtf8(GetParam());
    edit->SetText(text);
    EXPECT_EQ(edit->GetText(), text);
}

// Each text is one that a careless edit might alter: outer blanks, Cyrillic, a decimal comma, an
// ampersand that could pass for an accelerator mark, and a lone tab.
INSTANTIATE_TEST_SUITE_P(
    Texts, EditText, ::testing::Values("", "  leading and trailing  ", "ТП-10/0,4 кВ", "1,5", "&amp", "\t"));

// The second "a" equals the text already there and is silent, clearing it counts again, which
// gives two changes out of three calls. The sender must be the edit itself.
TEST_F(EditWindow, ChangeFiresForANewTextOnly)
{
    auto* edit = Add<TVcEdit>();
    int changes = 0;
    edit->OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++changes;
    };
    edit->SetText(QStringLiteral("a"));
    edit->SetText(QStringLiteral("a"));
    edit->SetText(QString());
    EXPECT_EQ(changes, 2);
}

TEST_F(EditWindow, ColourFollowsTheState)
{
    auto* edit = Add<TVcEdit>();
    auto* other = Add<TVcEdit>();
    // Differs from the normal, read-only and disabled colours, so that each state can be told from
    // the others.
    edit->SetFocusColor(clYellow);
    Show();
    struct Case {
        const char* state;
        std::function<void()> apply;
        TColor expected;
    };
    // The steps build on one another and must run in this order. The edit is still read-only when
    // it gets disabled, so the last row also shows that disabled wins over read-only.
    const std::vector<Case> cases {
        { "normal", [&] { other->setFocus(); }, clWindow },
        { "focused", [&] { edit->setFocus(); }, clYellow },
        { "read-only",
            [&] {
                other->setFocus();
                edit->SetReadOnly(true);
            },
            clInfoBk },
        { "disabled", [&] { edit->setEnabled(false); }, clBtnFace },
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(edit->CurrentColor(), c.expected) << c.state;
        // The palette has to follow as well, since Qt fills the text area from its Base colour;
        // CurrentColor alone would not show on screen.
        EXPECT_EQ(edit->palette().color(QPalette::Base), ColorToQColor(c.expected)) << c.state;
    }
}

// Enter acts like Tab here and hands the focus to the next edit of the window, which is the one
// added second.
TEST_F(EditWindow, EnterMovesOnWithTabOnEnter)
{
    auto* first = Add<TVcEdit>();
    auto* second = Add<TVcEdit>();
    first->SetTabOnEnter(true);
    Show();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
}

struct ParseCase {
    const char* text;
    double value;
};

class NumericParse : public EditWindow, public ::testing::WithParamInterface<ParseCase> { };

// Calls the parser directly, with no window shown and no focus change. The result is an Extended
// and is narrowed to double for the comparison.
TEST_P(NumericParse, KeepsDigitsSignsAndBrackets)
{
    auto* edit = Add<TVcNumericEdit>();
    EXPECT_DOUBLE_EQ(
        static_cast<double>(edit->TextToValue(QString::fromUtf8(GetParam().text))), GetParam().value)
        << GetParam().text;
}

// Grouping commas, blanks and letters are skipped rather than refused, and a text without digits
// reads as 0. In "(1)2)" the first closing bracket is followed by more text, so the brackets count
// for nothing and 12 stays positive.
INSTANTIATE_TEST_SUITE_P(Texts, NumericParse,
    ::testing::Values(ParseCase { "1234", 1234 }, ParseCase { "(1,234)", -1234 },
        ParseCase { "-1 234", -1234 },
        // Brackets make a number negative only when the first ")" ends the text.
        ParseCase { "(12)", -12 }, ParseCase { "(1)2)", 12 }, ParseCase { "", 0 }, ParseCase { "   ", 0 },
        ParseCase { "abc", 0 }, ParseCase { "1.5", 1.5 }, ParseCase { "1e3", 1000 },
        ParseCase { "2e-3", 0.002 },
        // A minus inside the number is kept only after the exponent letter.
        ParseCase { "1-2", 12 }));

// What the user types while the edit has the focus, and what it shows once the focus has gone.
struct DisplayCase {
    const char* typed;
    const char* shown;
};

class NumericDisplay : public EditWindow, public ::testing::WithParamInterface<DisplayCase> { };

// The text is set while the edit has the focus, as typing would do it. Moving to the other edit is
// what triggers parsing and formatting.
TEST_P(NumericDisplay, LeavingShowsTheDisplayFormat)
{
    auto* edit = Add<TVcNumericEdit>();
    auto* other = Add<TVcEdit>();
    Show();
    edit->setFocus();
    edit->SetText(QString::fromUtf8(GetParam().typed));
    other->setFocus();
    EXPECT_EQ(edit->GetText(), QString::fromUtf8(GetParam().shown));
}

// These are the results of the default format ",0;(,0)": grouped, without decimals, negatives in
// brackets. 12.5 becomes 13, not the even neighbour 12. "(1,234)" must read back as -1234 for the
// brackets to survive the round trip.
INSTANTIATE_TEST_SUITE_P(Texts, NumericDisplay,
    ::testing::Values(DisplayCase { "1234567", "1,234,567" }, DisplayCase { "-5", "(5)" },
        DisplayCase { "(1,234)", "(1,234)" }, DisplayCase { "12.5", "13" }, DisplayCase { "abc", "0" },
        DisplayCase { "", "0" }));

// An owner that refuses what its format cannot show asks the edit to keep the
// typed number: entering, leaving and a new format then leave a fraction as
// typed, while whole numbers and range corrections are shown as usual.
TEST_F(EditWindow, KeepTypedNumberLeavesAFractionAsTyped)
{
    auto* edit = Add<TVcNumericEdit>();
    auto* other = Add<TVcEdit>();
    edit->SetKeepTypedNumber(true);
    Show();
    edit->setFocus();
    edit->SetText(QStringLiteral("12.5"));
    other->setFocus();
    EXPECT_EQ(edit->GetText(), QStringLiteral("12.5"));
    // A second visit without typing, since entering an edit may reformat its text just as leaving
    // does.
    EnterAndLeave(edit, other);
    EXPECT_EQ(edit->GetText(), QStringLiteral("12.5"));
    edit->SetDisplayFormat(QStringLiteral("0;-0"));
    EXPECT_EQ(edit->GetText(), QStringLiteral("12.5"));
    // The value keeps its fraction, although the format "0;-0" has no place for one.
    EXPECT_EQ(edit->GetValue(), 12.5);

    edit->setFocus();
    // A whole number can be shown fully by the format, so it is formatted even in this mode: first
    // by "0;-0", then in brackets once the format changes.
    edit->SetText(QStringLiteral("-1234"));
    other->setFocus();
    EXPECT_EQ(edit->GetText(), QStringLiteral("-1234"));
    edit->SetDisplayFormat(QStringLiteral(",0;(,0)"));
    EXPECT_EQ(edit->GetText(), QStringLiteral("(1,234)"));
    edit->SetMax(100);
    edit->setFocus();
    // A range correction is stronger than keeping the typed text: 150.5 lies above Max, so it is
    // replaced by 100 and shown formatted.
    edit->SetText(QStringLiteral("150.5"));
    other->setFocus();
    EXPECT_EQ(edit->GetText(), QStringLiteral("100"));
}

// An owner that keeps the typed number gets every key a number could hold,
// and the text stays as typed where it is no number written plainly: a
// whole-number edit once dropped the separator ("10,5" became 105) and the
// exponent, and leaving it rewrote "1e9" as 1,000,000,000.
TEST_F(EditWindow, KeepTypedNumberLetsInEveryNumberKeyAndKeepsWhatIsNoPlainNumber)
{
    struct Case {
        const char* keys;
        const char* typed;
        const char* left; // the text after leaving the edit
        int beeps;
    };
    // The pair "1,234" and "1234" shows the border: with a separator typed in, the text stays
    // untouched, while bare digits are grouped on leaving. Beeps count the refused keys, so
    // accepted keys must be silent.
    const Case cases[] = {
        { "10,5", "10,5", "10,5", 0 },
        { "10.5", "10.5", "10.5", 0 },
        { "1e9", "1e9", "1e9", 0 },
        { "1E-9", "1E-9", "1E-9", 0 },
        { "1.5.5", "1.5.5", "1.5.5", 0 },
        { "1,234", "1,234", "1,234", 0 },
        { "1234", "1234", "1,234", 0 },
        { "-5", "-5", "(5)", 0 },
        // Keys no number holds are still dropped, with the beep.
        { "1x2", "12", "12", 1 },
    };
    auto* edit = Add<TVcNumericEdit>();
    auto* other = Add<TVcEdit>();
    edit->SetKeepTypedNumber(true);
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        edit->setFocus();
        edit->SetText(QString());
        // Created after the edit has been cleared, and anew in each round, so that it counts the
        // beeps of this row's keys.
        TBeepCounter beeps;
        QTest::keyClicks(edit, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->GetText(), QString::fromUtf8(c.typed));
        EXPECT_EQ(beeps.Count(), c.beeps);
        other->setFocus();
        EXPECT_EQ(edit->GetText(), QString::fromUtf8(c.left));
    }
}

// The state right after construction, without a window being shown: a text of "0", not an empty
// one.
TEST_F(EditWindow, NumericEditStartsAtZeroRightAligned)
{
    auto* edit = Add<TVcNumericEdit>();
    EXPECT_EQ(edit->GetText(), QStringLiteral("0"));
    EXPECT_EQ(edit->GetDisplayFormat(), QStringLiteral(",0;(,0)"));
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
}

// With blanks allowed, an empty text is a value of its own. It reads as BlankValue, here 7, and
// neither reading nor leaving the edit may write that number into the text.
TEST_F(EditWindow, BlankNumericEditStaysBlank)
{
    auto* edit = Add<TVcNumericEdit>();
    auto* other = Add<TVcEdit>();
    edit->SetAllowBlank(true);
    edit->SetBlankValue(7);
    edit->SetText(QString());
    Show();
    EnterAndLeave(edit, other);
    EXPECT_EQ(edit->GetText(), QString());
    EXPECT_EQ(edit->GetValue(), 7);
    // The value an empty text already reads as leaves it empty.
    edit->SetBlankValue(0);
    edit->SetValue(0);
    EXPECT_EQ(edit->GetText(), QString());
}

// Without AllowBlank, reading is not free of side effects: GetValue on an empty edit returns Min
// and also writes it into the text. The text must therefore be checked after the value.
TEST_F(EditWindow, ReadingAnEmptyNumericEditShowsMin)
{
    auto* edit = Add<TVcNumericEdit>();
    edit->SetMax(100);
    edit->SetMin(3);
    edit->SetText(QString());
    EXPECT_EQ(edit->GetValue(), 3);
    EXPECT_EQ(edit->GetText(), QStringLiteral("3"));
}

// SetValue compares numbers, not texts. 1234 equals what the text already says, so the grouping
// comma is not added; -20 is a new number and goes through the format.
TEST_F(EditWindow, SettingTheSameNumberKeepsTheText)
{
    auto* edit = Add<TVcNumericEdit>();
    edit->SetText(QStringLiteral("1234"));
    edit->SetValue(1234);
    EXPECT_EQ(edit->GetText(), QStringLiteral("1234"));
    edit->SetValue(-20);
    EXPECT_EQ(edit->GetText(), QStringLiteral("(20)"));
}

// The caret belongs to the case, since the same key may be welcome at the start of a text and
// refused inside it.
struct KeyCase {
    bool integersOnly;
    const char* text;
    int caret;
    char key;
    bool valid;
};

class NumericKeys : public EditWindow, public ::testing::WithParamInterface<KeyCase> { };

// Asks the filter directly, without sending keys. Its answer depends on the current text and
// caret, so both have to be set first.
TEST_P(NumericKeys, AcceptsOnlyNumberKeys)
{
    const KeyCase& c = GetParam();
    auto* edit = Add<TVcNumericEdit>();
    edit->SetIntegersOnly(c.integersOnly);
    edit->SetText(QString::fromUtf8(c.text));
    edit->setCursorPosition(c.caret);
    EXPECT_EQ(edit->IsValidChar(QChar(c.key)), c.valid) << c.text << " " << c.caret << " " << c.key;
}

// In a whole-number edit "+" passes at the start and not after a digit, and no second sign goes
// before an existing one. An edit with fractions takes "-" even inside "12"; the parser later
// drops such a minus, as "1-2" reading as 12 shows above. A second point is refused.
INSTANTIATE_TEST_SUITE_P(Keys, NumericKeys,
    ::testing::Values(KeyCase { true, "12", 0, '+', true }, KeyCase { true, "12", 1, '+', false },
        KeyCase { true, "-12", 0, '-', false }, KeyCase { true, "12", 2, '.', false },
        KeyCase { true, "12", 2, '5', true }, KeyCase { true, "12", 2, 'a', false },
        KeyCase { true, "12", 1, '(', true },
        // Before a sign at the start no character may be typed; control
        // keys (Backspace, Ctrl+A, Ctrl+V, Ctrl+Z) always pass.
        KeyCase { true, "-12", 0, '5', false }, KeyCase { true, "-12", 0, '\b', true },
        KeyCase { true, "-", 0, '\x01', true }, KeyCase { true, "+1", 0, '\x16', true },
        KeyCase { true, "-", 0, '\x1a', true }, KeyCase { true, "-", 0, '(', false },
        KeyCase { false, "12", 2, '.', true }, KeyCase { false, "1.2", 3, '.', false },
        KeyCase { false, "12", 2, 'e', true }, KeyCase { false, "12", 1, '-', true },
        // Enter is no number key.
        KeyCase { false, "12", 2, '\r', false }));

// After a click before the sign of a whole-number edit holding "-", every
// key was refused with a beep, control keys too: Ctrl+A, Ctrl+V, Ctrl+Z and
// Backspace did nothing. Control keys always pass; a character that cannot
// stand before the sign is still dropped. The keys come with the texts the
// X11 keyboard gives them (Ctrl+A is character 1).
TEST_F(EditWindow, ControlKeysPassBeforeALeadingSign)
{
    // A key together with the text it delivers, as the filter looks at the character and not just
    // at the key code.
    struct Press {
        Qt::Key key;
        QChar text;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    const Press selectAll { Qt::Key_A, QChar(0x01), Qt::ControlModifier };
    const Press paste { Qt::Key_V, QChar(0x16), Qt::ControlModifier };
    const Press undo { Qt::Key_Z, QChar(0x1A), Qt::ControlModifier };
    const Press backspace { Qt::Key_Backspace, QChar(0x08) };
    const Press one { Qt::Key_1, u'1' };
    const Press zero { Qt::Key_0, u'0' };
    const Press five { Qt::Key_5, u'5' };
    struct Case {
        const char* name;
        const char* typedBefore; // typed at the end before the click
        std::vector<Press> keys; // after a click at the start
        const char* text;
        int beeps;
    };
    // Each row starts from "-" with the caret in front of it. Undo first gets a "5" typed, giving
    // "-5", and must return to "-". Backspace has nothing to its left, so it changes nothing, but
    // it must do so without a beep. The digit is refused, with one beep.
    const Case cases[] = {
        { "select_all_and_type", "", { selectAll, one, zero }, "10", 0 },
        { "select_all_and_paste", "", { selectAll, paste }, "35", 0 },
        { "undo", "5", { undo }, "-", 0 },
        { "backspace", "", { backspace }, "-", 0 },
        { "a_digit_before_the_sign", "", { five }, "-", 1 },
    };
    auto* edit = Add<TVcNumericEdit>();
    edit->SetIntegersOnly(true);
    edit->SetAllowBlank(true);
    Show();
    // Set once for all the rows, as no row here copies or cuts anything that would replace it.
    QApplication::clipboard()->setText(QStringLiteral("35"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->setFocus();
        edit->SetText(QStringLiteral("-"));
        edit->setCursorPosition(1);
        QTest::keyClicks(edit, QString::fromUtf8(c.typedBefore));
        // The text is right-aligned: a click at the left edge puts the caret
        // before the sign.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
        // Fatal on purpose: were the caret behind the sign, or the sign selected, the keys would
        // be welcome and the row would prove nothing.
        ASSERT_EQ(edit->cursorPosition(), 0);
        ASSERT_FALSE(edit->hasSelectedText());
        TBeepCounter beeps;
        // Sends the character explicitly along with the key, instead of leaving it to QTest to
        // derive one from the key.
        for (const Press& press : c.keys)
            QTest::sendKeyEvent(QTest::Click, edit, press.key, QString(press.text), press.modifiers);
        EXPECT_EQ(edit->GetText(), QString::fromUtf8(c.text));
        EXPECT_EQ(beeps.Count(), c.beeps);
    }
}

// "1a2b" holds two letters, so two keys are dropped and two beeps counted. The counter keeps
// running, so its staying at 2 after the last key shows that switching the beep off silences the
// refusal.
TEST_F(EditWindow, TypedLettersAreDropped)
{
    auto* edit = Add<TVcNumericEdit>();
    Show();
    edit->setFocus();
    edit->SetText(QString());
    TBeepCounter beeps;
    QTest::keyClicks(edit, QStringLiteral("1a2b"));
    EXPECT_EQ(edit->GetText(), QStringLiteral("12"));
    EXPECT_EQ(beeps.Count(), 2); // each refused key beeps
    edit->SetBeepOnInvalidKey(false);
    QTest::keyClicks(edit, QStringLiteral("c"));
    EXPECT_EQ(beeps.Count(), 2);
}

TEST_F(EditWindow, RangeIsCheckedOnLeaving)
{
    struct Case {
        double min, max;
        bool checkRange;
        const char* typed;
        const char* shown;
    };
    // The default leaves Min = Max = 0, which would force each number to 0 if it were taken as a
    // range. Hence the two last rows: the same limits are ignored without CheckRange and enforced
    // with it.
    const Case cases[] = {
        { 0, 10, false, "50", "10" },
        { 0, 10, false, "-3", "0" },
        // Min = Max: no range at all, unless CheckRange forces it.
        { 0, 0, false, "50", "50" },
        { 0, 0, true, "50", "0" },
    };
    for (const Case& c : cases) {
        // Both edits live on the stack for one round and are destroyed before the window, which
        // they leave on their own.
        TVcNumericEdit edit(&window_);
        TVcEdit other(&window_);
        edit.SetMax(c.max);
        edit.SetMin(c.min);
        edit.SetCheckRange(c.checkRange);
        // A child added to a window that is already shown stays hidden until it is shown itself,
        // and a hidden edit cannot take the focus.
        edit.show();
        other.show();
        Show();
        edit.setFocus();
        edit.SetText(QString::fromUtf8(c.typed));
        other.setFocus();
        EXPECT_EQ(edit.GetText(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(EditWindow, RefusedCorrectionKeepsTheUserInTheEdit)
{
    auto* edit = Add<TVcNumericEdit>();
    auto* other = Add<TVcEdit>();
    edit->SetMax(10);
    double entered = 0, adjusted = 0;
    // The handler gets the number entered and the one the edit would put in its place, here 50 and
    // 10. Setting the last argument to false refuses the replacement.
    edit->OnRangeError = [&](QObject*, Extended enteredValue, Extended adjustedValue, bool& autoCorrect) {
        entered = static_cast<double>(enteredValue);
        adjusted = static_cast<double>(adjustedValue);
        autoCorrect = false;
    };
    Show();
    edit->setFocus();
    edit->SetText(QStringLiteral("50"));
    other->setFocus();
    EXPECT_EQ(entered, 50);
    EXPECT_EQ(adjusted, 10);
    // The refused correction leaves the text just as typed, not even formatted anew.
    EXPECT_EQ(edit->GetText(), QStringLiteral("50"));
    // The focus is expected back in the edit once pending events have run, so they are processed
    // before it is checked.
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    // The window's end leaves the edit once more; the handler's locals are gone by then.
    edit->OnRangeError = nullptr;
}

TEST_F(EditWindow, ButtonEditButtonAndShortcutFireButtonClick)
{
    auto* edit = Add<TVcButtonEdit>();
    int clicks = 0;
    edit->OnButtonClick = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++clicks;
    };
    edit->SetText(QStringLiteral("АС-50"));
    Show();
    edit->setFocus();
    // F4 is the button's default shortcut. It must not reach the text, which is checked next.
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->GetText(), QStringLiteral("АС-50"));
    QTest::mouseClick(edit->Buttons()->MainButton(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // A click on the button may not take the focus away, otherwise the edit would be left, with
    // all that leaving triggers, each time the button is used.
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(EditWindow, ButtonEditTextStopsBeforeTheButtons)
{
    auto* edit = Add<TVcButtonEdit>();
    Show();
    const QRect pair = edit->Buttons()->geometry();
    EXPECT_GT(pair.width(), 0);
    // QRect::right() is the last column inside the rectangle, so width - 3 leaves exactly two
    // columns free for the frame.
    EXPECT_EQ(pair.right(), edit->width() - 3);
    // The margin keeps long text and the caret from running beneath the buttons; it must cover
    // their width and the two columns of the frame.
    EXPECT_GE(edit->textMargins().right(), pair.width() + 2);
}

// Without any frame the buttons stand a pixel in from the top and right and
// are three pixels lower than the edit, as within a frame.
TEST_F(EditWindow, ButtonEditWithoutAFrameKeepsItsButtonsInside)
{
    auto* edit = Add<TVcButtonEdit>();
    edit->setFrame(false);
    Show();
    const QRect pair = edit->Buttons()->geometry();
    // One column stays free at the right and one row at the top. A height of edit height - 3 from
    // row 1 on leaves two rows free below.
    EXPECT_EQ(pair, QRect(edit->width() - pair.width() - 1, 1, pair.width(), edit->height() - 3));
    EXPECT_EQ(edit->Buttons()->MainButton()->height(), pair.height() - 1);
}

// With the buttons gone, the text gets their room back, so the margin falls to 0. Turning the
// hiding off takes effect at once, while the edit is still read-only.
TEST_F(EditWindow, ReadOnlyButtonEditHidesItsButtons)
{
    auto* edit = Add<TVcButtonEdit>();
    Show();
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->Buttons()->isVisible());
    EXPECT_EQ(edit->textMargins().right(), 0);
    edit->SetHideButtonsOnReadOnly(false);
    EXPECT_TRUE(edit->Buttons()->isVisible());
}

// The program may still set the text; it is the user's keys that are refused.
TEST_F(EditWindow, ButtonEditWithoutKeyEditRefusesTyping)
{
    auto* edit = Add<TVcButtonEdit>();
    edit->SetAllowKeyEdit(false);
    edit->SetText(QStringLiteral("ТМ-100"));
    Show();
    edit->setFocus();
    // Puts the caret at the end without selecting, so that Backspace would have a character to
    // delete if it were let through.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->GetText(), QStringLiteral("ТМ-100"));
}

} // namespace

namespace {

// Here a case holds a whole series of keys, the text they leave and the number of beeps for those
// refused.
struct TypingCase {
    bool integersOnly;
    const char* keys;
    const char* text;
    int beeps;
};

class NumericTyping : public EditWindow, public ::testing::WithParamInterface<TypingCase> { };

// Unlike the direct questions to IsValidChar, this sends real key events, so it also covers what
// happens to an accepted key on its way into the text, such as "," turning into the point.
TEST_P(NumericTyping, KeepsWhatCanFormTheNumber)
{
    const TypingCase& c = GetParam();
    auto* edit = Add<TVcNumericEdit>();
    edit->SetIntegersOnly(c.integersOnly);
    edit->SetAllowBlank(true);
    Show();
    edit->setFocus();
    edit->SetText(QString());
    TBeepCounter beeps;
    QTest::keyClicks(edit, QString::fromUtf8(c.keys));
    EXPECT_EQ(edit->GetText(), QString::fromUtf8(c.text)) << c.keys;
    EXPECT_EQ(beeps.Count(), c.beeps) << c.keys;
}

// In "0,5," the first comma becomes the point and the second would be another point, so it is
// refused with one beep. A whole-number edit drops the separator and keeps the digits, which makes
// "1.5" into "15".
INSTANTIATE_TEST_SUITE_P(Keys, NumericTyping,
    ::testing::Values(TypingCase { true, "12", "12", 0 }, TypingCase { true, "-5", "-5", 0 },
        TypingCase { true, "1-", "1", 1 }, TypingCase { true, "1.5", "15", 1 },
        TypingCase { false, "1.5", "1.5", 0 }, TypingCase { false, "1.5.", "1.5", 1 },
        // Russian keyboards type "," for the point: in an edit that takes
        // fractions it is the point; an integer edit refuses it as before.
        TypingCase { false, "0,5", "0.5", 0 }, TypingCase { false, "0,5,", "0.5", 1 },
        TypingCase { true, "1,5", "15", 1 }, TypingCase { false, "2e3", "2e3", 0 }));

// The hint is shown through Qt's placeholder, which is emptied while the edit has the focus and
// filled again when the option is set. GetTextHint returns the hint itself and does not depend on
// what is shown.
TEST_F(EditWindow, TextHintShowsWhileEmptyAndOnFocusOnlyWhenAsked)
{
    auto* edit = Add<TVcEdit>();
    auto* other = Add<TVcEdit>();
    edit->SetTextHint(QStringLiteral("имя"));
    Show();
    other->setFocus();
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("имя"));
    edit->setFocus();
    EXPECT_TRUE(edit->placeholderText().isEmpty());
    edit->SetTextHintVisibleOnFocus(true);
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("имя"));
    EXPECT_EQ(edit->GetTextHint(), QStringLiteral("имя"));
}

// The second half repeats the paste with the edit writable again. It shows that the clipboard did
// hold a text, so the first half cannot pass merely because there was nothing to paste.
TEST_F(EditWindow, ReadOnlyEditRefusesCutAndPaste)
{
    auto* edit = Add<TVcEdit>();
    QApplication::clipboard()->setText(QStringLiteral("вставка"));
    edit->SetText(QStringLiteral("текст"));
    edit->SetReadOnly(true);
    edit->selectAll();
    edit->Cut();
    edit->Paste();
    EXPECT_EQ(edit->GetText(), QStringLiteral("текст"));
    edit->SetReadOnly(false);
    edit->selectAll();
    edit->Paste();
    EXPECT_EQ(edit->GetText(), QStringLiteral("вставка"));
}

TEST(EditFrame, FrameColourIsTheOuterPixel)
{
    TVcEdit edit;
    edit.SetFrameVisible(true);
    edit.SetFrameColor(8409372);
    // With this size the outermost column on the right is 99 and the lowest row 20, which is where
    // the frame is probed.
    edit.resize(100, 21);
    QImage image(edit.size(), QImage::Format_RGB32);
    // One image pixel for each widget pixel, so that the probed coordinates can be read as widget
    // coordinates.
    image.setDevicePixelRatio(1);
    edit.render(&image);
    // fsFlat: one line in FrameColor on every side; 8409372 is $80511C, that
    // is red $1C, green $51, blue $80.
    for (QPoint p : { QPoint(0, 10), QPoint(50, 0), QPoint(99, 10), QPoint(50, 20) })
        EXPECT_EQ(QColor(image.pixel(p)), QColor(0x1C, 0x51, 0x80)) << p.x() << "," << p.y();
    // inside it the two-pixel band in the edit's colour
    for (QPoint p : { QPoint(1, 10), QPoint(2, 10), QPoint(50, 1) })
        EXPECT_EQ(QColor(image.pixel(p)), ColorToQColor(clWindow)) << p.x() << "," << p.y();
}

TEST_F(EditWindow, ReadOnlyEditInInfoColourKeepsItFocused)
{
    auto* edit = Add<TVcEdit>();
    auto* other = Add<TVcEdit>();
    edit->SetReadOnly(true);
    // No focus colour is set in this test, unlike in ColourFollowsTheState, so it still goes along
    // with the edit's colour.
    edit->SetColor(clInfoBk);
    Show();
    other->setFocus();
    EXPECT_EQ(edit->CurrentColor(), clInfoBk);
    edit->setFocus();
    // The focus colour followed the colour, as it equalled it.
    EXPECT_EQ(edit->CurrentColor(), clInfoBk);
}

TEST_F(EditWindow, DropButtonKeysAndClickDropDown)
{
    auto* edit = Add<TVcEdit>();
    int drops = 0, closes = 0;
    edit->OnDropDown = [&](QObject*) { ++drops; };
    edit->OnCloseUp = [&](QObject*) { ++closes; };
    Show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F4);
    // Without the button F4 does nothing, so the count of 3 below comes from F4, Alt+Down and the
    // click alone.
    EXPECT_EQ(drops, 0); // no button, no drop-down
    edit->SetShowDropButton(true);
    EXPECT_TRUE(edit->GetDropButtonVisible());
    QTest::keyClick(edit, Qt::Key_F4);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->DropButtonRect().center());
    EXPECT_EQ(drops, 3);
    // Each drop-down is closed again by the time its key or click has been handled, so both
    // handlers are called equally often and the button is back in state 0.
    EXPECT_EQ(closes, 3);
    EXPECT_EQ(edit->GetDropButtonState(), 0);
    // A read-only edit hides the button it wants and shows it again after.
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->GetDropButtonVisible());
    edit->SetReadOnly(false);
    EXPECT_TRUE(edit->GetDropButtonVisible());
    // The text stops before the button.
    EXPECT_GE(edit->textMargins().right(), edit->DropButtonRect().width());
}

TEST_F(EditWindow, StoredFrameSettingsAndRetiredNames)
{
    auto* edit = Add<TVcEdit>();
    // A local, while the edit lives on in the window after the test body. It must be detached
    // before the end, which the call with nullptr does.
    TVcFrameController controller;
    EXPECT_TRUE(IsPropertyStored(*edit, "FrameColor"));
    EXPECT_FALSE(IsPropertyStored(*edit, "FocusColor")); // equal to Color
    edit->SetFrameController(&controller);
    // A colour that comes from the controller need not be saved with the edit. Once the edit stops
    // following the controller for that one property, the colour is its own and is stored again.
    EXPECT_FALSE(IsPropertyStored(*edit, "FrameColor"));
    edit->SetFrameControllerNotifications(AllFrameControllerNotifications
        - TVcFrameControllerNotifications { TVcFrameControllerProperty::fcpFrameColor });
    EXPECT_TRUE(IsPropertyStored(*edit, "FrameColor"));
    edit->SetFrameController(nullptr);
    edit->setEnabled(false);
    EXPECT_FALSE(IsPropertyStored(*edit, "Color"));
    // A name kept for old stored forms. It is spread over today's properties: hot tracking on, a
    // status frame when cold and a lowered one when hot.
    ApplyStoredValue(*edit, "FrameFlat", ParseStoredValue("True"));
    EXPECT_TRUE(edit->GetFrameHotTrack());
    EXPECT_EQ(edit->GetFrameStyle(), TFrameStyle::fsStatus);
    EXPECT_EQ(edit->GetFrameHotStyle(), TFrameStyle::fsLowered);
    ApplyStoredValue(*edit, "FrameFocusStyle", ParseStoredValue("fsRaised"));
    EXPECT_EQ(edit->GetFrameHotStyle(), TFrameStyle::fsRaised);
    // This old name must be read without an error, so that a stored form using it still loads.
    EXPECT_NO_THROW(ApplyStoredValue(*edit, "FrameFlatStyle", ParseStoredValue("fsGroove")));
}

// A screen reader takes the edit's name from the label whose buddy it is, without the accelerator
// mark, while the value is the text itself.
TEST_F(EditWindow, EditIsNamedByItsLabel)
{
    auto* label = Add<QLabel>();
    label->setText(QStringLiteral("&Наименование"));
    auto* edit = Add<TVcEdit>();
    label->setBuddy(edit);
    edit->SetText(QStringLiteral("ПС-1"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Наименование"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("ПС-1"));
    edit->SetReadOnly(true);
    EXPECT_TRUE(a->state().readOnly);
}

} // namespace

namespace {

// Compares the defaults in the form in which they are stored. 115 is the key code 0x73, that is
// F4, and a system colour appears as a negative number because its top bit is set.
TEST(ButtonEdit, PublishedDefaults)
{
    TVcButtonEdit edit;
    struct Row {
        const char* name;
        const char* stored;
    };
    for (const Row& r :
        { Row { "AllowKeyEdit", "True" }, Row { "ButtonKind", "bkLookup" }, Row { "AltBtnKind", "bkLookup" },
            Row { "ButtonShortCut", "115" }, Row { "AltBtnShortCut", "0" }, Row { "ButtonNumGlyphs", "2" },
            Row { "AltBtnNumGlyphs", "2" }, Row { "ButtonVisible", "True" }, Row { "AltBtnVisible", "False" },
            Row { "ButtonWidth", "17" }, Row { "FlatButtons", "False" },
            Row { "FlatButtonColor", "-16777201" } /* clBtnFace */, Row { "HideButtonsOnReadOnly", "True" } })
        EXPECT_EQ(ReadStoredPropertyText(edit, r.name), r.stored) << r.name;
    // The stock glyph goes with its kind; a glyph of one's own is stored.
    EXPECT_FALSE(IsPropertyStored(edit, "ButtonGlyph"));
    QPixmap own(10, 10);
    own.fill(Qt::red);
    // Giving the button a picture of its own changes its kind to bkCustom; from then on the kind
    // no longer says which glyph to show, so the glyph has to be stored.
    edit.SetButtonGlyph(own);
    EXPECT_EQ(edit.GetButtonKind(), TButtonKind::bkCustom);
    EXPECT_TRUE(IsPropertyStored(edit, "ButtonGlyph"));
    edit.SetButtonNumGlyphs(1);
    EXPECT_EQ(edit.Buttons()->MainButton()->GetNumGlyphs(), 1);
}

// The code holds the key in its low byte and the modifiers above it: 0x2000 for Shift, 0x4000 for
// Ctrl, 0x8000 for Alt. Shift+Alt+Down is thus 0x2000 + 0x8000 + 0x28 = 0xA028.
struct ShortCutCase {
    const char* text;
    int code;
};

class ButtonEditShortCut : public ::testing::TestWithParam<ShortCutCase> { };

TEST_P(ButtonEditShortCut, TextAndCodeMatch)
{
    const ShortCutCase& c = GetParam();
    EXPECT_EQ(TVcCustomButtonEdit::TextToShortCut(QString::fromUtf8(c.text)), c.code) << c.text;
    // Both "Нет" and the empty text give 0, so there is no single text to expect on the way back.
    if (c.code != 0) {
        EXPECT_EQ(TVcCustomButtonEdit::ShortCutToText(c.code), QString::fromUtf8(c.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonEditShortCut,
    ::testing::Values(ShortCutCase { "F4", 0x73 }, ShortCutCase { "Ctrl+Enter", 0x400D },
        ShortCutCase { "Shift+Alt+Down", 0xA028 }, ShortCutCase { "A", 0x41 },
        ShortCutCase { "Ctrl+F12", 0x407B }, ShortCutCase { "Нет", 0 }, ShortCutCase { "", 0 }));

// Old forms stored the shortcuts as quoted texts; these must end up in the present shortcut
// properties. A number in place of a text is an error, not a shortcut code.
TEST_F(EditWindow, ButtonEditRetiredShortCutTextsAreRead)
{
    auto* edit = Add<TVcButtonEdit>();
    int main = 0, alt = 0;
    edit->OnButtonClick = [&](QObject*) { ++main; };
    edit->OnAltBtnClick = [&](QObject*) { ++alt; };
    ApplyStoredValue(*edit, "ButtonShortCutText", ParseStoredValue("'F5'"));
    ApplyStoredValue(*edit, "AltBtnShortCutText", ParseStoredValue("'Ctrl+Enter'"));
    EXPECT_NO_THROW(ApplyStoredValue(*edit, "FlatButtonParentColor", ParseStoredValue("True")));
    EXPECT_THROW(ApplyStoredValue(*edit, "ButtonShortCutText", ParseStoredValue("5")), EStoredValueError);
    edit->SetAltBtnVisible(true);
    Show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F4);
    QTest::keyClick(edit, Qt::Key_F5);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    // Three keys are sent but each handler fires once: F4 lost its effect when F5 replaced it. The
    // text staying empty shows that none of the keys got through to it.
    EXPECT_EQ(main, 1);
    EXPECT_EQ(alt, 1);
    EXPECT_TRUE(edit->GetText().isEmpty());
}

TEST_F(EditWindow, ButtonEditAlternateButtonSitsRightOfTheMainOne)
{
    auto* edit = Add<TVcButtonEdit>();
    edit->SetAltBtnVisible(true);
    edit->SetAltBtnWidth(15);
    Show();
    const QRect main = edit->Buttons()->MainButton()->geometry();
    const QRect alt = edit->Buttons()->AltButton()->geometry();
    // Positions are relative to the pair that holds both buttons. 17 is the main button's default
    // width and 15 the width set above.
    EXPECT_EQ(main.left(), 0);
    EXPECT_EQ(alt.left(), main.width());
    EXPECT_EQ(edit->Buttons()->width(), 17 + 15);
    EXPECT_EQ(edit->Buttons()->geometry().right(), edit->width() - 3);
    EXPECT_GE(edit->textMargins().right(), 17 + 15 + 2);
    edit->SetButtonVisible(false);
    // A hidden main button leaves no gap: the alternate one moves to the left edge of the pair.
    EXPECT_EQ(edit->Buttons()->AltButton()->geometry().left(), 0);
}

TEST_F(EditWindow, ButtonEditFlatButtonsShowTheirColourWhenHot)
{
    auto* edit = Add<TVcButtonEdit>();
    auto* other = Add<TVcEdit>();
    edit->SetFlatButtons(true);
    edit->SetFlatButtonColor(clRed);
    // Differs from the button colour and from the normal one, so it would show if the hot buttons
    // took the edit's focus colour by mistake.
    edit->SetFocusColor(clInfoBk);
    Show();
    other->setFocus();
    EXPECT_TRUE(edit->Buttons()->GetFlat());
    edit->setFocus();
    EXPECT_EQ(edit->Buttons()->GetColor(), clRed);
    EXPECT_EQ(edit->Buttons()->MainButton()->GetColor(), clRed);
    other->setFocus();
    // Cold again: the edit's own colour.
    EXPECT_EQ(edit->Buttons()->GetColor(), clWindow);
    // Disabling reaches the buttons too: they stop responding, and their colour follows the
    // disabled edit instead of FlatButtonColor.
    edit->setEnabled(false);
    EXPECT_FALSE(edit->Buttons()->MainButton()->isEnabled());
    EXPECT_EQ(edit->Buttons()->GetColor(), clBtnFace);
}

// The buttons start in the face colour. When read-only turns the edit to clInfoBk, the visible
// buttons must change along with it, without being told separately.
TEST_F(EditWindow, ButtonEditColourChangeReachesTheButtons)
{
    auto* edit = Add<TVcButtonEdit>();
    EXPECT_EQ(edit->Buttons()->GetColor(), clBtnFace);
    edit->SetReadOnly(true);
    edit->SetHideButtonsOnReadOnly(false);
    EXPECT_EQ(edit->Buttons()->GetColor(), clInfoBk);
}

TEST_F(EditWindow, ButtonEditButtonsAreNamedAndPressedByAScreenReader)
{
    auto* edit = Add<TVcButtonEdit>();
    int clicks = 0;
    edit->OnButtonClick = [&](QObject*) { ++clicks; };
    Show();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit->Buttons()->MainButton());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Выбрать"));
    edit->SetButtonHint(QStringLiteral("Выбрать провод из справочника"));
    // The same interface object is asked again: the hint takes the place of the name that comes
    // from the button's kind, and it is looked up at each call.
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Выбрать провод из справочника"));
    edit->SetAltBtnKind(TButtonKind::bkReject);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(edit->Buttons()->AltButton())->text(QAccessible::Name),
        QStringLiteral("Отменить"));
    ASSERT_TRUE(a->actionInterface());
    // Qt presses a button for a screen reader as a short animated click.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The click arrives after the animation, so the test waits for it with events running, for ten
    // seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 10000));
}

TEST_F(EditWindow, ButtonEditWithoutKeyEditRefusesCutAndPaste)
{
    auto* edit = Add<TVcButtonEdit>();
    edit->SetText(QStringLiteral("АС-50"));
    edit->SetAllowKeyEdit(false);
    QApplication::clipboard()->setText(QStringLiteral("вставка"));
    Show();
    edit->setFocus();
    // With everything selected, a cut or paste that got through would change the whole text and
    // could not be missed.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    // The direct call must be refused like the keys, so the check cannot sit in the key handling
    // alone.
    edit->Paste();
    EXPECT_EQ(edit->GetText(), QStringLiteral("АС-50"));
    edit->SetAllowKeyEdit(true);
    // The whole text is still selected, so the paste that is now allowed replaces it instead of
    // adding to it.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->GetText(), QStringLiteral("вставка"));
}

} // namespace
