// The flat speed button: face and frame per state, hot tracking from one
// button to the next, groups, glyph counts; the timer button's auto-repeat.
#include "controls/flat/FlatSpeedButton.h"
#include "controls/drawing/VcColors.h"
#include "controls/flat/FlatUtils.h"

#include "tests/controls/FireTimer.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using TState = TFlatSpeedButton::TState;

// The hover timer the flat speed buttons share; null while there is none.
const QTimer* HoverTimer()
{
    // The lookup goes by object name among the application's own children, so a shared timer that
    // is renamed or given another parent comes back as null and the tests that need it stop at
    // their null check.
    return QCoreApplication::instance()->findChild<QTimer*>(
        QStringLiteral("FlatHoverTimer"), Qt::FindDirectChildrenOnly);
}

// Each test gets its own window. Buttons are created as its children and are deleted with it, so a
// test deletes one by hand only when the deletion is what it checks.
class FlatButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(200, 100);
        QPalette pal = window_.palette();
        // A distinct background colour lets a test tell a face that takes the parent's colour from
        // one painted in a fixed colour.
        pal.setColor(QPalette::Window, QColor(0x10, 0x20, 0x30));
        window_.setPalette(pal);
        window_.setAutoFillBackground(true);
    }
    // Buttons added before this call appear with the window; one added later needs its own show().
    // A failed assertion here returns from this helper only, and the calling test goes on.
    void Show()
    {
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    // A button is 25 pixels wide by default, so positions 30 apart leave a gap: x = 10 covers 10
    // to 34 and the next starts at 40.
    TFlatSpeedButton* Add(int x)
    {
        auto* b = new TFlatSpeedButton(&window_);
        b->move(x, 10);
        return b;
    }
    QWidget window_;
};

struct FaceCase {
    const char* name;
    TState state;
    // Passed through ColorToRGB before the comparison, unlike the two frame colours, which must be
    // given as plain RGB values.
    TColor face;
    // The top-left and bottom-right edges of the one-pixel frame.
    TColor topLeft;
    TColor bottomRight;
};

TEST_F(FlatButtons, FaceAndFrameFollowTheState)
{
    auto* b = Add(10);
    b->SetGroupIndex(0);
    auto* grouped = Add(50);
    grouped->SetGroupIndex(1);
    Show();
    const TColor parent = QColorToColor(QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(ColorToRGB(b->GetColor()), parent);
    // The rows depend on their order, since each starts from the mouse and button state the
    // previous one left. "up" needs a pointer that has not yet entered, "latched" releases the
    // press made by "down", and "disabled" comes last because nothing enables the button again.
    const FaceCase cases[] = {
        { "up", TState::bsUp, parent, 8623776, 8623776 },
        { "hot", TState::bsUp, 14805739, 16777215, 0 },
        { "down", TState::bsDown, 12965593, 0, 16777215 },
        { "latched", TState::bsExclusive, 12965593, 0, 16777215 },
        { "disabled", TState::bsDisabled, parent, 8623776, 8623776 },
    };
    for (const FaceCase& c : cases) {
        TFlatSpeedButton* button = b;
        // As a std::string, the name is compared by its text and not by pointer.
        const std::string name = c.name;
        if (name == "hot") {
            QTest::mouseMove(b, QPoint(12, 12));
            ASSERT_TRUE(b->MouseIn());
        } else if (name == "down") {
            QTest::mouseMove(&window_, QPoint(150, 80));
            QTest::mousePress(b, Qt::LeftButton, {}, QPoint(12, 12));
        } else if (name == "latched") {
            QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(12, 12));
            QTest::mouseMove(&window_, QPoint(150, 80));
            // Latching needs a button with a non-zero group index, because SetDown(true) leaves an
            // ungrouped one up. This row therefore inspects the second button.
            grouped->SetDown(true);
            button = grouped;
        } else if (name == "disabled") {
            b->setEnabled(false);
        }
        EXPECT_EQ(button->State(), c.state) << c.name;
        // With a 25 by 25 button, pixels 0 and 24 lie on the frame and 12 is the middle. Sampling
        // halfway along each edge avoids the corners, where the two frame colours meet. The
        // coordinates assume a device pixel ratio of 1.
        const QImage image = button->grab().toImage();
        EXPECT_EQ(QColorToColor(image.pixelColor(12, 12)), ColorToRGB(c.face)) << c.name;
        EXPECT_EQ(QColorToColor(image.pixelColor(0, 12)), c.topLeft) << c.name;
        EXPECT_EQ(QColorToColor(image.pixelColor(12, 0)), c.topLeft) << c.name;
        EXPECT_EQ(QColorToColor(image.pixelColor(24, 12)), c.bottomRight) << c.name;
        EXPECT_EQ(QColorToColor(image.pixelColor(12, 24)), c.bottomRight) << c.name;
    }
}

TEST_F(FlatButtons, TheMouseMovingToTheNextButtonLeavesTheFirstAtOnce)
{
    auto* first = Add(10);
    auto* second = Add(40);
    Show();
    QTest::mouseMove(first, QPoint(5, 5));
    EXPECT_TRUE(first->MouseIn());
    QTest::mouseMove(second, QPoint(5, 5));
    EXPECT_FALSE(first->MouseIn());
    EXPECT_TRUE(second->MouseIn());
    // Off every button: the shared timer takes the hot look away at its tick.
    QTest::mouseMove(&window_, QPoint(150, 80));
    const QTimer* hover = HoverTimer();
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->interval(), 100);
    // The event is sent synchronously, so the effects of the tick can be checked on the next line.
    // With no button left under the mouse, the tick also ends the timer.
    ASSERT_TRUE(fixtures::FireTimer(*hover));
    EXPECT_FALSE(second->MouseIn());
    EXPECT_FALSE(hover->isActive());
}

// The shared hover timer once kept the freed hot button and touched it at
// its next tick; a held repeat timer went on clicking a freed button.
TEST_F(FlatButtons, TimersOutliveNoButton)
{
    auto* hot = Add(10);
    auto* repeating = new TTimerSpeedButton(&window_);
    repeating->move(50, 10);
    repeating->SetAllowTimer(true);
    int clicks = 0;
    repeating->OnClick = [&](QObject*) { ++clicks; };
    Show();
    QTest::mouseMove(hot, QPoint(5, 5));
    ASSERT_TRUE(hot->MouseIn());
    delete hot;
    // The shared timer's next tick finds no hot button.
    const QTimer* hover = HoverTimer();
    ASSERT_NE(hover, nullptr);
    // A true result shows that the timer was still running after the hot button was deleted, so
    // the tick really was handled without it.
    EXPECT_TRUE(fixtures::FireTimer(*hover));
    QTest::mousePress(repeating, Qt::LeftButton, {}, QPoint(5, 5));
    // QPointer turns null when the timer is destroyed, so the check after the delete never reads
    // freed memory.
    const QPointer<QTimer> repeat = repeating->RepeatTimer();
    ASSERT_TRUE(repeat && repeat->isActive());
    delete repeating;
    EXPECT_TRUE(repeat.isNull()) << "the repeat timer goes with its button";
    EXPECT_EQ(clicks, 0);
    // A new button after the last one is gone hot-tracks again.
    auto* next = Add(90);
    next->show();
    QTest::mouseMove(next, QPoint(5, 5));
    EXPECT_TRUE(next->MouseIn());
}

// The second click leaves the button down but still calls OnClick, hence two clicks. Only pressing
// another button with the same group index releases it.
TEST_F(FlatButtons, AGroupedButtonPressedTwiceWithoutAllowAllUpStaysDown)
{
    auto* a = Add(10);
    auto* b = Add(40);
    a->SetGroupIndex(3);
    b->SetGroupIndex(3);
    int clicks = 0;
    a->OnClick = [&](QObject*) { ++clicks; };
    Show();
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->GetDown());
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->GetDown());
    EXPECT_EQ(clicks, 2);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->GetDown());
    EXPECT_FALSE(a->GetDown());
    // Ungrouped, Down stays off.
    auto* plain = Add(70);
    plain->SetDown(true);
    EXPECT_FALSE(plain->GetDown());
}

TEST(FlatSpeedButton, GlyphWidthGivesTheCount)
{
    struct Case {
        int width;
        int height;
        int count;
    };
    // The count is width divided by height for 64x16 (4), 32x16 (2) and 16x16 (1). 96x16 would
    // give 6, but is taken as a single glyph. A new button per case keeps an earlier count from
    // carrying over.
    for (const Case& c : { Case { 64, 16, 4 }, Case { 96, 16, 1 }, Case { 32, 16, 2 }, Case { 16, 16, 1 } }) {
        TFlatSpeedButton button;
        QPixmap glyph(c.width, c.height);
        glyph.fill(Qt::black);
        button.SetGlyph(glyph);
        EXPECT_EQ(button.GetNumGlyphs(), c.count) << c.width;
    }
    TFlatSpeedButton button;
    EXPECT_EQ(button.GetLayout(), TButtonLayout::blGlyphTop);
    EXPECT_EQ(button.GetMargin(), -1);
    // The margin is already -1 here, so this shows that -5 is not stored, not whether it was
    // clamped or ignored.
    button.SetMargin(-5);
    EXPECT_EQ(button.GetMargin(), -1);
    EXPECT_EQ(button.size(), QSize(25, 25));
}

TEST_F(FlatButtons, AdvancedColoursAreShadesOfTheFace)
{
    auto* b = Add(10);
    b->SetUseAdvColors(true);
    EXPECT_TRUE(b->GetParentColor());
    b->SetColor(clWhite);
    // 12965593 is the down face expected without advanced colours, so any other value shows that
    // the colour was recalculated.
    EXPECT_NE(b->GetColorDown(), 12965593);
    EXPECT_EQ(b->GetColorBorder(), DerivedColor(clWhite, 0, 50, true));
}

// The press itself does not click. Two ticks bring the count to 1 and 2, and the release over the
// button makes it 3.
TEST_F(FlatButtons, TimerButtonRepeatsWhileHeldAndOnceMoreOnRelease)
{
    auto* b = new TTimerSpeedButton(&window_);
    b->SetAllowTimer(true);
    int clicks = 0;
    b->OnClick = [&](QObject*) { ++clicks; };
    Show();
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_NE(b->RepeatTimer(), nullptr);
    EXPECT_TRUE(b->RepeatTimer()->isActive());
    EXPECT_EQ(b->RepeatTimer()->interval(), 400);
    EXPECT_EQ(clicks, 0);
    // The first tick clicks and goes on at the repeat rate.
    ASSERT_TRUE(fixtures::FireTimer(*b->RepeatTimer()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->RepeatTimer()->interval(), 100);
    // FireTimer reads the timer's id afresh on each call, which matters because changing the
    // interval of a running QTimer can give it a new id.
    ASSERT_TRUE(fixtures::FireTimer(*b->RepeatTimer()));
    EXPECT_EQ(clicks, 2);
    const int held = clicks;
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, held + 1);
    EXPECT_FALSE(b->RepeatTimer()->isActive());

    // Released off the button: no final click.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    // The point is in the button's own coordinates, so (100, 60) is well outside its 25 by 25
    // area. The count stays at 3.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(clicks, held + 1);
}

TEST_F(FlatButtons, AScreenReaderPressesIt)
{
    auto* b = Add(10);
    b->SetCaption(QStringLiteral("&Up"));
    int clicks = 0;
    b->OnClick = [&](QObject*) { ++clicks; };
    Show();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    // The accessible name is the caption without its mnemonic marker, so "&Up" reads as "Up".
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Up"));
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    // The key goes to the window and not to the button, so the click must come from the caption's
    // mnemonic, Alt+U.
    QTest::keyClick(&window_, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(clicks, 2);
}

} // namespace
