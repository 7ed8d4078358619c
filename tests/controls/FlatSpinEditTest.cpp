// Flat spin edits: reading the value from the text, writing it limited and
// formatted, stepping, the key filter and the height rule.
#include "controls/drawing/VcBeep.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcProperties.h"
#include "controls/flat/FlatEdits.h"
#include "controls/flat/FlatSpeedButton.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cctype>
#include <utility>

namespace {

// Fixes the separators and the currency sign, so that the expected texts below do not depend on
// the regional settings of the machine running the tests.
TFormatSettings English()
{
    TFormatSettings fs;
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    fs.CurrencyString = QStringLiteral("$");
    return fs;
}

// GoogleTest builds a new fixture object for each test, so the window and its edits never pass
// from one test to the next. FormatSettings() is global and does, which is why it is saved and put
// back here.
class SpinEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copy must come before the overwrite, or TearDown would restore the English settings
        // instead of the ones found.
        saved_ = FormatSettings();
        FormatSettings() = English();
        window_.resize(200, 100);
        // Built on the window, the layout becomes the window's child and goes with it; layout_ is
        // a plain pointer that must not be deleted.
        layout_ = new QVBoxLayout(&window_);
    }
    // GoogleTest calls this after a failed assertion too, so a test that changes the separators
    // need not undo the change itself.
    void TearDown() override { FormatSettings() = saved_; }
    // The new control is a child of window_, which owns it. Tests use the returned pointer freely
    // but must not delete it, and it stays valid until the fixture is destroyed.
    template<class T> T* Add()
    {
        auto* w = new T(&window_);
        layout_->addWidget(w);
        return w;
    }
    // Qt gives a widget the focus only in the active window, so tests that type or check the focus
    // call this first, after adding their controls. A failed ASSERT_TRUE leaves only this helper:
    // the test body goes on, already marked as failed.
    void Show()
    {
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QWidget window_;
    QVBoxLayout* layout_ = nullptr;
    TFormatSettings saved_;
};

// Used by the float and the integer reading tests alike; the integer one casts value to int, which
// is exact for the whole numbers in its table.
struct ReadCase {
    const char* text;
    double value;
};

class FloatRead : public SpinEdits, public ::testing::WithParamInterface<ReadCase> { };

// MinValue is -1 because no convertible text in the table has that value, so a result of -1 can
// only be the fallback. Reading does not limit: "(1,234.5)" loses its brackets and comma, is
// negated to -1234.5 and comes back so, although that is below MinValue.
TEST_P(FloatRead, RemovesCurrencyBlanksAndThousandsAndNegatesBrackets)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    edit->SetMinValue(-1);
    edit->SetMaxValue(1e9);
    // setText changes the text without key events, so the key filter has no part in these cases.
    edit->setText(QString::fromUtf8(GetParam().text));
    EXPECT_DOUBLE_EQ(static_cast<double>(edit->GetValue()), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, FloatRead,
    ::testing::Values(ReadCase { "1.5", 1.5 }, ReadCase { "1,234.5", 1234.5 },
        ReadCase { "(1,234.5)", -1234.5 }, ReadCase { "$ 12", 12 }, ReadCase { "1 234", 1234 },
        ReadCase { "-0.25", -0.25 },
        // Only the first "(" and ")" go.
        ReadCase { "(2)", -2 },
        // Texts that do not convert give MinValue, without an error.
        ReadCase { "", -1 }, ReadCase { "abc", -1 }, ReadCase { "1.2.3", -1 }));

// The same steps under other separators: the brackets and the blank go, "1234,5" converts with ","
// as the decimal point, and the brackets make it -1234.5. No limits are set, so MinValue and
// MaxValue are both 0.
TEST_F(SpinEdits, RussianTextInBracketsReadsNegative)
{
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u' ';
    auto* edit = Add<TFlatSpinEditFloat>();
    edit->setText(QStringLiteral("(1 234,5)"));
    EXPECT_DOUBLE_EQ(static_cast<double>(edit->GetValue()), -1234.5);
}

TEST_F(SpinEdits, ThousandsSeparatorEqualToTheDecimalOneIsKept)
{
    // A system whose thousands separator is "." under the program's "."
    // decimal separator: "1.5" must stay 1.5, not become 15.
    FormatSettings().ThousandSeparator = u'.';
    auto* edit = Add<TFlatSpinEditFloat>();
    edit->setText(QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(static_cast<double>(edit->GetValue()), 1.5);
}

// One row gives the range, the format, the value written and the exact text expected. Equal
// minValue and maxValue switch the limits off.
struct WriteCase {
    double minValue, maxValue;
    TFloatFormat format;
    int digits;
    double value;
    const char* shown;
};

class FloatWrite : public SpinEdits, public ::testing::WithParamInterface<WriteCase> { };

// The range has to be in place before SetValue, which limits the value as it writes it: with 0 to
// 10000, 12000 is shown as "10000" and -3 as "0".
TEST_P(FloatWrite, LimitsAndFormats)
{
    const WriteCase& c = GetParam();
    auto* edit = Add<TFlatSpinEditFloat>();
    edit->SetMinValue(c.minValue);
    edit->SetMaxValue(c.maxValue);
    edit->SetFloatFormat(c.format);
    edit->SetDigits(c.digits);
    // Nine significant digits hide the binary rounding error of the last row: 0.1 + 0.2 is
    // 0.30000000000000004 as a double and is shown as "0.3".
    edit->SetPrecision(9);
    edit->SetValue(c.value);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
}

// The first two rows differ only in the format: with Digits at 2, ffFixed pads 1.5 to "1.50",
// while ffGeneral leaves it at "1.5".
INSTANTIATE_TEST_SUITE_P(Values, FloatWrite,
    ::testing::Values(WriteCase { 0, 0, TFloatFormat::ffGeneral, 2, 1.5, "1.5" },
        WriteCase { 0, 0, TFloatFormat::ffFixed, 2, 1.5, "1.50" },
        // Min = Max: no limit.
        WriteCase { 0, 0, TFloatFormat::ffGeneral, 2, 12000, "12000" },
        WriteCase { 0, 0, TFloatFormat::ffGeneral, 2, -3, "-3" },
        WriteCase { 0, 10000, TFloatFormat::ffGeneral, 0, 12000, "10000" },
        WriteCase { 0, 10000, TFloatFormat::ffGeneral, 0, -3, "0" },
        WriteCase { 0, 0, TFloatFormat::ffGeneral, 2, 0.1 + 0.2, "0.3" }));

// The text before the first SetValue has two decimals although the default format is ffGeneral,
// which pads nothing: writing 1.5 to a new edit shows "1.5".
TEST_F(SpinEdits, FloatStartsAtZeroWithTwoDecimals)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    EXPECT_EQ(edit->text(), QStringLiteral("0.00"));
    // 0.5 is exact in binary, so plain equality is enough here.
    EXPECT_EQ(edit->GetIncrement(), 0.5L);
    EXPECT_EQ(edit->GetPrecision(), 9);
    EXPECT_EQ(edit->GetDigits(), 2);
}

// A format set after the value still counts: the text is written again at once, with the default
// two digits, and no second SetValue is needed.
TEST_F(SpinEdits, ChangingTheFormatRewritesTheText)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    edit->SetValue(1.5);
    edit->SetFloatFormat(TFloatFormat::ffFixed);
    EXPECT_EQ(edit->text(), QStringLiteral("1.50"));
}

class IntegerRead : public SpinEdits, public ::testing::WithParamInterface<ReadCase> { };

// MinValue is -5 so that a fallback cannot be taken for a converted value. A fraction is not
// rounded or cut: "1.5" gives -5, and so does "99999999999", which is too large for a 32-bit int.
TEST_P(IntegerRead, ConvertsDecimalIntegers)
{
    auto* edit = Add<TFlatSpinEditInteger>();
    edit->SetMinValue(-5);
    edit->SetMaxValue(100);
    edit->setText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(edit->GetValue(), static_cast<int>(GetParam().value)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, IntegerRead,
    ::testing::Values(ReadCase { "12", 12 }, ReadCase { "-3", -3 }, ReadCase { "1.5", -5 },
        ReadCase { "", -5 }, ReadCase { "abc", -5 }, ReadCase { "99999999999", -5 }));

// Both limits start at 0, so -7 is written as it is. SetMinValue(0) leaves them equal and still
// changes nothing; only SetMaxValue(10) opens the range 0 to 10, after which -7 becomes 0 and 70
// becomes 10.
TEST_F(SpinEdits, IntegerWriteIsLimitedUnlessMinEqualsMax)
{
    auto* edit = Add<TFlatSpinEditInteger>();
    edit->SetValue(-7);
    EXPECT_EQ(edit->text(), QStringLiteral("-7"));
    edit->SetMinValue(0);
    edit->SetMaxValue(10);
    edit->SetValue(-7);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    edit->SetValue(70);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
}

// With the default increment of 0.5, one click takes 1 to 1.5 and two Down keys take it to 0.5.
// The click goes to the nested button and the keys to the edit itself, so both ways must end in
// the same step.
TEST_F(SpinEdits, StepsByIncrementWithButtonsAndKeys)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    edit->SetValue(1);
    Show();
    edit->setFocus();
    QTest::mouseClick(edit->Button()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("1.5"));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), QStringLiteral("0.5"));
    edit->setReadOnly(true);
    // UpClick is called directly, past button and keyboard, to show that ReadOnly stops the step
    // as well as typing.
    edit->UpClick();
    EXPECT_EQ(edit->text(), QStringLiteral("0.5"));
}

// In these tables beeps equals the number of refused keys: "a1b" keeps the "1" and beeps twice.
// The name also becomes part of the test's name, so it must be unique within its table.
struct KeyCase {
    const char* name;
    const char* before; // the text, "|" the caret or "[...]" the selection
    const char* keys;
    const char* after;
    int beeps;
};

// Puts the text into the edit with the caret or selection its marks show.
void PlaceText(QLineEdit* edit, const QString& marked)
{
    QString text = marked;
    // Both positions are taken before the marks are removed. They still fit the bare text, because
    // a row uses either "|" or a bracket pair, and nothing that is removed stands before them.
    const qsizetype caret = text.indexOf(u'|');
    const qsizetype open = text.indexOf(u'[');
    text.remove(u'|');
    text.remove(u'[');
    // Searched only after "[" is gone, so that it counts in the bare text: "1[2]" has become
    // "12]", which gives open 1 and close 2, a selection of one character.
    const qsizetype close = text.indexOf(u']');
    text.remove(u']');
    // The text goes in first, since setText drops the selection and moves the caret to the end.
    edit->setText(text);
    if (open >= 0)
        edit->setSelection(static_cast<int>(open), static_cast<int>(close - open));
    else
        edit->setCursorPosition(static_cast<int>(caret >= 0 ? caret : text.size()));
}

class IntegerKeys : public SpinEdits, public ::testing::WithParamInterface<KeyCase> { };

// The range is left at its default of no limits, so the filter alone decides what goes in.
TEST_P(IntegerKeys, AcceptOnlyKeysThatCanMakeAWholeNumber)
{
    const KeyCase& c = GetParam();
    auto* edit = Add<TFlatSpinEditInteger>();
    Show();
    edit->setFocus();
    PlaceText(edit, QString::fromUtf8(c.before));
    // Created last before the keys, so that nothing done while setting up the edit falls within
    // the counter's life.
    TBeepCounter beeps;
    QTest::keyClicks(edit, QString::fromUtf8(c.keys));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.after)) << c.name;
    EXPECT_EQ(beeps.Count(), c.beeps) << c.name;
}

// The filter judges a key by the text it would leave, with the selection already replaced. In
// "[-1]2" a "+" lands in the first place and gives "+2"; in "[-]5" the sign is gone before the "3"
// goes in, giving "35". A sign inside the text is refused, as in "1|2", unless it follows the
// exponent letter, as in "1E-9".
INSTANTIATE_TEST_SUITE_P(Keys, IntegerKeys,
    ::testing::Values(KeyCase { "digits", "|", "12", "12", 0 }, KeyCase { "letters", "|", "a1b", "1", 2 },
        KeyCase { "minus first", "|", "-5", "-5", 0 }, KeyCase { "plus first", "|12", "+", "+12", 0 },
        // Mended: a sign after the first place and a second sign never made a
        // whole number (the text then read as MinValue).
        KeyCase { "sign inside", "1|2", "-", "12", 1 }, KeyCase { "sign at the end", "12|", "+", "12", 1 },
        KeyCase { "second sign", "|-12", "-", "-12", 1 },
        // The separator and the exponent go in, for the owner's check to
        // refuse: dropped, a typed 10.5 became 105 and 1e9 became 19.
        KeyCase { "separator", "1|", ".2", "1.2", 0 }, KeyCase { "comma", "1|", ",2", "1.2", 0 },
        KeyCase { "exponent", "1|", "e9", "1e9", 0 }, KeyCase { "exponent's sign", "1|", "E-9", "1E-9", 0 },
        KeyCase { "sign replacing a selection from the start", "[-1]2", "+", "+2", 0 },
        KeyCase { "sign replacing the whole text", "[-12]", "-", "-", 0 },
        KeyCase { "sign replacing a selection inside", "1[2]", "-", "12", 1 },
        // Mended: a digit typed in front of a leading sign made "3-5", which
        // only OK refused; signed whole numbers of the numeric edits drop it.
        KeyCase { "digit before a leading minus", "|-5", "3", "-5", 1 },
        KeyCase { "digit before a leading plus", "|+5", "3", "+5", 1 },
        KeyCase { "separator before a leading sign", "|-5", ".", "-5", 1 },
        KeyCase { "digit after the leading sign", "-|5", "3", "-35", 0 },
        KeyCase { "digit replacing a selected sign", "[-]5", "3", "35", 0 }),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // "exponent's sign" becomes "exponent_s_sign". Two names that differ only in such
        // characters would clash.
        std::string name = info.param.name;
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

class FloatKeys : public SpinEdits, public ::testing::WithParamInterface<KeyCase> { };

// A typed comma goes in as the decimal separator of FormatSettings(), here ".", so "1.5,5" ends as
// "1.5.5". The filter lets that pass without a beep, and reading such a text gives MinValue.
TEST_P(FloatKeys, TakeDigitsSignsAndTheSeparator)
{
    const KeyCase& c = GetParam();
    auto* edit = Add<TFlatSpinEditFloat>();
    Show();
    edit->setFocus();
    PlaceText(edit, QString::fromUtf8(c.before));
    TBeepCounter beeps;
    QTest::keyClicks(edit, QString::fromUtf8(c.keys));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.after)) << c.name;
    EXPECT_EQ(beeps.Count(), c.beeps) << c.name;
}

// The names are passed on unchanged here, so they must already be made of letters, digits and
// underscores, as in "second_separator".
INSTANTIATE_TEST_SUITE_P(Keys, FloatKeys,
    ::testing::Values(KeyCase { "fraction", "|", "2.5", "2.5", 0 }, KeyCase { "letters", "|", "a1b", "1", 2 },
        // Russian keyboards type "," for the point.
        KeyCase { "comma", "|", "0,5", "0.5", 0 }, KeyCase { "minus", "|", "-1", "-1", 0 },
        // Keys a number could hold all go in (they were dropped: 1e9 became
        // 19); the owner's check refuses the text.
        KeyCase { "exponent", "|", "1e9", "1e9", 0 },
        KeyCase { "second_separator", "|", "1.5,5", "1.5.5", 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// IsValidChar is asked directly, so no window or focus is needed. Backspace is refused along with
// the digits although it is a control character; character 3 still passes.
TEST_F(SpinEdits, WithoutTheEditorOnlyControlKeysPass)
{
    auto* edit = Add<TFlatSpinEditInteger>();
    edit->SetEditorEnabled(false);
    EXPECT_FALSE(edit->IsValidChar(u'5'));
    EXPECT_FALSE(edit->IsValidChar(u'\b'));
    EXPECT_TRUE(edit->IsValidChar(QChar(3)));
    // A separator typed or set some other way still makes the text read as MinValue.
    edit->setText(QStringLiteral("1.2"));
    // setText works with the editor off. "1.2" is not a whole number, so the default MinValue of 0
    // is read.
    EXPECT_EQ(edit->GetValue(), 0);
}

// The sizes are read after Show, when the layout has placed the edit, and the expected rectangles
// are worked out from them. For an edit 100 wide the spin button starts at 76 and ends before 98.
TEST_F(SpinEdits, SpinButtonsAreNamedAndPlaced)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    Show();
    const int w = edit->width(), h = edit->height();
    TSpinButton* spin = edit->Button();
    // 22 wide, at Width - 22 - 5 inside the 3-pixel border, as high as the inside.
    EXPECT_EQ(spin->geometry(), QRect(w - 22 - 5 + 3, 3, 22, h - 6));
    // The two halves stand side by side at full height and share one column: the first covers 0 to
    // 10, the second 10 to 20, and column 21 of the 22 stays free.
    EXPECT_EQ(spin->UpButton()->geometry(), QRect(0, 0, 11, h - 6));
    EXPECT_EQ(spin->DownButton()->geometry(), QRect(10, 0, 11, h - 6));
    for (auto [button, name] :
        { std::pair { spin->UpButton(), "Увеличить" }, { spin->DownButton(), "Уменьшить" } }) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        // Stops the test before the null pointer would be used below.
        ASSERT_TRUE(a);
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(name));
    }
}

// The other edit takes the focus first, so that hasFocus() proves a move. Press and release are
// sent apart to check the focus while the button is still down; together they make one step, from
// 0 to -1.
TEST_F(SpinEdits, APressOnASpinButtonTakesTheFocusToTheEdit)
{
    auto* edit = Add<TFlatSpinEditInteger>();
    auto* other = Add<TFlatSpinEditInteger>();
    Show();
    other->setFocus();
    QTest::mousePress(edit->Button()->DownButton(), Qt::LeftButton);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->Button()->FocusedButton(), edit->Button()->DownButton());
    QTest::mouseRelease(edit->Button()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(edit->GetValue(), -1);
}

// The increment is 1, so a value of 2 after two keys means that Up steps at once and that Space
// steps again with the button Up has chosen. Down and Space take it back to 0.
TEST_F(SpinEdits, SpinButtonKeysClickTheirButtons)
{
    auto* edit = Add<TFlatSpinEditInteger>();
    TSpinButton* spin = edit->Button();
    spin->setFocusPolicy(Qt::StrongFocus);
    Show();
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Space);
    EXPECT_EQ(edit->GetValue(), 2);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Space);
    EXPECT_EQ(edit->GetValue(), 0);
}

// ColorFlat survives the disabling: CurrentColor is worked out from the state, so enabling the
// edit brings white back without setting it again.
TEST_F(SpinEdits, DisabledShowsTheButtonFace)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    edit->SetColorFlat(clWhite);
    EXPECT_EQ(edit->CurrentColor(), clWhite);
    edit->setEnabled(false);
    EXPECT_EQ(edit->CurrentColor(), clBtnFace);
    edit->setEnabled(true);
    EXPECT_EQ(edit->CurrentColor(), clWhite);
}

// Russian keyboards type ",": "0,5" once became "05" (5) with only a beep.
// It is the decimal point, in a whole-number field too, whose owner then
// refuses the fraction ("1,2" there once became 12).
TEST_F(SpinEdits, ATypedCommaIsTheDecimalPoint)
{
    auto* fraction = Add<TFlatSpinEditFloat>();
    auto* whole = Add<TFlatSpinEditInteger>();
    Show();
    fraction->setFocus();
    // A new float edit holds "0.00", which must go first, or the typed characters could land
    // inside it.
    fraction->clear();
    QTest::keyClicks(fraction, QStringLiteral("0,5"));
    EXPECT_EQ(fraction->text(), QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(static_cast<double>(fraction->GetValue()), 0.5);
    // This takes the focus from the first edit, and leaving an edit can rewrite its text, so the
    // checks on it come before.
    whole->setFocus();
    whole->clear();
    QTest::keyClicks(whole, QStringLiteral("1,2"));
    EXPECT_EQ(whole->text(), QStringLiteral("1.2"));
}

// "25" stands as long as the edit has the focus and becomes "10" when the focus moves. "x" would
// read as MinValue, 0; writing that back would silently replace what the user typed, so the text
// has to stay for the owner's check.
TEST_F(SpinEdits, LeavingLimitsTheValueButKeepsUnconvertibleText)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    auto* other = Add<TFlatSpinEditFloat>();
    edit->SetMaxValue(10);
    Show();
    edit->setFocus();
    edit->setText(QStringLiteral("25"));
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    edit->setFocus();
    edit->setText(QStringLiteral("x"));
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
}

// The window is never shown, so the height comes from setFont itself and not from a layout pass.
// The expected value uses the font's own metrics and so holds for whichever font is installed.
TEST_F(SpinEdits, HeightFollowsTheFont)
{
    auto* edit = Add<TFlatSpinEditInteger>();
    QFont f = edit->font();
    f.setPixelSize(13);
    edit->setFont(f);
    EXPECT_EQ(edit->height(), QFontMetrics(f).height() + 7);
}

// The second edit takes the focus first, because showing the window may give it to the edit under
// test. Setting ColorFlat also turns ParentColor off.
TEST_F(SpinEdits, BackgroundIsFocusedColourWhileFocused)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    auto* other = Add<TFlatSpinEditFloat>();
    edit->SetColorFlat(clBtnFace);
    Show();
    other->setFocus();
    EXPECT_EQ(edit->CurrentColor(), clBtnFace);
    EXPECT_FALSE(edit->GetParentColor());
    edit->setFocus();
    EXPECT_EQ(edit->CurrentColor(), edit->GetColorFocused());
}

} // namespace

namespace {

struct PublishedCase {
    const char* name;
    const char* stored;
};

// Defaults are compared as stored text, where the type shows: MinValue is "0.0" for the float edit
// and "0" for the integer one. Both edits belong to parent and go with it.
TEST(SpinEditProperties, PublishedWithTheirDefaults)
{
    QWidget parent;
    auto* floatEdit = new TFlatSpinEditFloat(&parent);
    auto* intEdit = new TFlatSpinEditInteger(&parent);
    for (const PublishedCase& c : { PublishedCase { "ColorFocused", "16777215" },
             PublishedCase { "ColorBorder", "8623776" }, PublishedCase { "UseAdvColors", "False" },
             PublishedCase { "AdvColorFocused", "10" }, PublishedCase { "AdvColorBorder", "50" },
             PublishedCase { "AutoSelect", "True" }, PublishedCase { "ReadOnly", "False" },
             PublishedCase { "EditorEnabled", "True" }, PublishedCase { "Digits", "2" },
             PublishedCase { "Precision", "9" }, PublishedCase { "FloatFormat", "ffGeneral" },
             PublishedCase { "Increment", "0.5" }, PublishedCase { "MinValue", "0.0" },
             PublishedCase { "MaxValue", "0.0" }, PublishedCase { "Value", "0.0" } })
        EXPECT_EQ(ReadStoredPropertyText(*floatEdit, c.name), c.stored) << c.name;
    for (const PublishedCase& c : { PublishedCase { "Increment", "1" }, PublishedCase { "MinValue", "0" },
             PublishedCase { "MaxValue", "0" }, PublishedCase { "Value", "0" } })
        EXPECT_EQ(ReadStoredPropertyText(*intEdit, c.name), c.stored) << c.name;
    // As the element dialogs' layouts set them.
    ApplyStoredValue(*floatEdit, "FloatFormat", ParseStoredValue("ffFixed"));
    // MaxValue must be applied before Value, which is limited as it is written: 12000 becomes
    // 10000, and ffFixed with two digits shows "10000.00".
    ApplyStoredValue(*floatEdit, "MaxValue", ParseStoredValue("10000"));
    ApplyStoredValue(*floatEdit, "Value", ParseStoredValue("12000"));
    EXPECT_EQ(floatEdit->text(), QStringLiteral("10000.00"));
    // ParentColor is stored only while on; a stored ColorFlat turns it off.
    EXPECT_TRUE(IsPropertyStored(*intEdit, "ParentColor"));
    ApplyStoredValue(*intEdit, "ColorFlat", ParseStoredValue("clWhite"));
    EXPECT_FALSE(intEdit->GetParentColor());
    EXPECT_FALSE(IsPropertyStored(*intEdit, "ParentColor"));
}

// An empty pixmap is the way back to the stock arrow. GetUpGlyph returns the whole strip and not
// one glyph of it, so the 14 x 7 pixmap keeps its size after being declared to hold two.
TEST(SpinEditProperties, SpinButtonGlyphsFallBackToTheStockArrows)
{
    TFlatSpinEditInteger edit;
    TSpinButton* spin = edit.Button();
    EXPECT_EQ(ReadStoredPropertyText(*spin, "UpNumGlyphs"), "1");
    const QPixmap stock = spin->GetUpGlyph();
    // Without this check the last size comparison could pass with two empty pixmaps.
    ASSERT_FALSE(stock.isNull());
    QPixmap own(14, 7);
    own.fill(Qt::red);
    spin->SetUpGlyph(own);
    spin->SetUpNumGlyphs(2);
    EXPECT_EQ(spin->UpButton()->GetNumGlyphs(), 2);
    EXPECT_EQ(spin->GetUpGlyph().size(), own.size());
    spin->SetUpGlyph(QPixmap());
    EXPECT_EQ(spin->GetUpGlyph().size(), stock.size());
    EXPECT_EQ(spin->GetFocusControl(), &edit);
}

} // namespace
