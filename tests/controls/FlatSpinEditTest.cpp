// Flat spin edits: reading the value from the text, writing it limited and
// formatted, stepping, the key filter and the height rule.
#include "controls/drawing/VcColors.h"
#include "controls/flat/FlatEdits.h"
#include "controls/flat/FlatSpeedButton.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TFormatSettings English()
{
    TFormatSettings fs;
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    fs.CurrencyString = QStringLiteral("$");
    return fs;
}

class SpinEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = FormatSettings();
        FormatSettings() = English();
        window_.resize(200, 100);
        layout_ = new QVBoxLayout(&window_);
    }
    void TearDown() override { FormatSettings() = saved_; }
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
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QWidget window_;
    QVBoxLayout* layout_ = nullptr;
    TFormatSettings saved_;
};

struct ReadCase {
    const char* text;
    double value;
};

class FloatRead : public SpinEdits, public ::testing::WithParamInterface<ReadCase> { };

TEST_P(FloatRead, RemovesCurrencyBlanksAndThousandsAndNegatesBrackets)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    edit->SetMinValue(-1);
    edit->SetMaxValue(1e9);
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

struct WriteCase {
    double minValue, maxValue;
    TFloatFormat format;
    int digits;
    double value;
    const char* shown;
};

class FloatWrite : public SpinEdits, public ::testing::WithParamInterface<WriteCase> { };

TEST_P(FloatWrite, LimitsAndFormats)
{
    const WriteCase& c = GetParam();
    auto* edit = Add<TFlatSpinEditFloat>();
    edit->SetMinValue(c.minValue);
    edit->SetMaxValue(c.maxValue);
    edit->SetFloatFormat(c.format);
    edit->SetDigits(c.digits);
    edit->SetPrecision(9);
    edit->SetValue(c.value);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Values, FloatWrite,
    ::testing::Values(WriteCase { 0, 0, TFloatFormat::ffGeneral, 2, 1.5, "1.5" },
        WriteCase { 0, 0, TFloatFormat::ffFixed, 2, 1.5, "1.50" },
        // Min = Max: no limit.
        WriteCase { 0, 0, TFloatFormat::ffGeneral, 2, 12000, "12000" },
        WriteCase { 0, 0, TFloatFormat::ffGeneral, 2, -3, "-3" },
        WriteCase { 0, 10000, TFloatFormat::ffGeneral, 0, 12000, "10000" },
        WriteCase { 0, 10000, TFloatFormat::ffGeneral, 0, -3, "0" },
        WriteCase { 0, 0, TFloatFormat::ffGeneral, 2, 0.1 + 0.2, "0.3" }));

TEST_F(SpinEdits, FloatStartsAtZeroWithTwoDecimals)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    EXPECT_EQ(edit->text(), QStringLiteral("0.00"));
    EXPECT_EQ(edit->GetIncrement(), 0.5L);
    EXPECT_EQ(edit->GetPrecision(), 9);
    EXPECT_EQ(edit->GetDigits(), 2);
}

TEST_F(SpinEdits, ChangingTheFormatRewritesTheText)
{
    auto* edit = Add<TFlatSpinEditFloat>();
    edit->SetValue(1.5);
    edit->SetFloatFormat(TFloatFormat::ffFixed);
    EXPECT_EQ(edit->text(), QStringLiteral("1.50"));
}

class IntegerRead : public SpinEdits, public ::testing::WithParamInterface<ReadCase> { };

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
    edit->UpClick();
    EXPECT_EQ(edit->text(), QStringLiteral("0.5"));
}

TEST_F(SpinEdits, KeyFilterRefusesLettersButNotTheSeparator)
{
    auto* edit = Add<TFlatSpinEditInteger>();
    Show();
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("a1-b.2+"));
    EXPECT_EQ(edit->text(), QStringLiteral("1-.2+"));
    // A separator in an integer edit makes it read as MinValue.
    edit->setText(QStringLiteral("1.2"));
    EXPECT_EQ(edit->GetValue(), 0);
    edit->SetEditorEnabled(false);
    EXPECT_FALSE(edit->IsValidChar(u'5'));
    EXPECT_FALSE(edit->IsValidChar(u'\b'));
    EXPECT_TRUE(edit->IsValidChar(QChar(3)));
}

// Russian keyboards type ",": "0,5" once became "05" (5) with only a beep.
// A field that takes fractions reads it as the decimal point; a whole-number
// field refuses it as before.
TEST_F(SpinEdits, ATypedCommaIsTheDecimalPointInAFractionField)
{
    auto* fraction = Add<TFlatSpinEditFloat>();
    auto* whole = Add<TFlatSpinEditInteger>();
    Show();
    fraction->setFocus();
    fraction->clear();
    QTest::keyClicks(fraction, QStringLiteral("0,5"));
    EXPECT_EQ(fraction->text(), QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(static_cast<double>(fraction->GetValue()), 0.5);
    whole->setFocus();
    whole->clear();
    QTest::keyClicks(whole, QStringLiteral("1,2"));
    EXPECT_EQ(whole->text(), QStringLiteral("12"));
}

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

TEST_F(SpinEdits, HeightFollowsTheFont)
{
    auto* edit = Add<TFlatSpinEditInteger>();
    QFont f = edit->font();
    f.setPixelSize(13);
    edit->setFont(f);
    EXPECT_EQ(edit->height(), QFontMetrics(f).height() + 7);
}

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
