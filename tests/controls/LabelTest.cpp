// Labels: the 3-D text passes, borders, the stored angle, rotation, condensing,
// the shared blink timer, fly-by colours, auto-size growth and FocusControl.
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcProperties.h"
#include "controls/labels/VcLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The four colours differ from one another, so the colour of one probed pixel tells which text
// pass, or the background, painted it. The drawing tests render a label into an image and then
// either probe single pixels or measure the box of all pixels in the text colour.
constexpr TColor Text = 0x000000;
constexpr TColor Back = 0xFFFFFF;
constexpr TColor Highlight = 0x00FF00;
constexpr TColor Shadow = 0x0000FF;

// A label showing one full block in a hard-edged font, so that each text pass
// leaves a solid block whose edges a probe can find.
std::unique_ptr<TVcLabel> BlockLabel()
{
    // Auto-size goes off before the caption is set, so that the 40 by 40 size below holds. The
    // centred block then has background on all its sides, where the shifted passes can show.
    auto label = std::make_unique<TVcLabel>();
    label->SetAutoSize(false);
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(20);
    // Antialiasing would blend the edge pixels into colours equal to none of the four constants,
    // and the probes compare exactly.
    f.setStyleStrategy(QFont::NoAntialias);
    label->setFont(f);
    label->SetColor(Back);
    label->SetHighlightColor(Highlight);
    label->SetShadowColor(Shadow);
    // U+2588 is the full block character, a filled rectangle without gaps.
    label->SetCaption(QString(QChar(0x2588)));
    label->resize(40, 40);
    label->SetLayout(TTextLayout::tlCenter);
    label->SetAlignment(TAlignment::taCenter);
    return label;
}

// grab() renders the widget even while it is hidden, so the drawing tests need no shown window.
// The 32-bit RGB format makes each pixel opaque.
QImage Grab(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TColor At(const QImage& img, int x, int y)
{
    return QColorToColor(img.pixelColor(x, y));
}

// The block drawn by the plain text pass: the text colour's bounding box.
QRect BlockOf(const QImage& img)
{
    // A null rectangle united with another gives the other, so the first matching pixel becomes
    // the box. Without a match the box stays null, and the callers test that with isEmpty().
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (At(img, x, y) == Text)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

struct PassCase {
    const char* name;
    TTextStyle style;
    bool light;
    // True in each row below; a disabled label has a test of its own.
    bool enabled;
    // What shows just outside the block's lower-right and upper-left corners
    // (one pixel diagonally off it) and inside it.
    TColor lowerRight;
    TColor upperLeft;
    TColor inside;
};

class LabelPasses : public ::testing::TestWithParam<PassCase> { };

TEST_P(LabelPasses, EachPassAtItsOffsetInItsColour)
{
    const PassCase& c = GetParam();
    // The edges are measured on a label without a style, where no pass touches the pixels around
    // the block. The second label is built the same way, so its text lies in the same place and
    // these edges hold for it too.
    auto plain = BlockLabel();
    SetFontColor(*plain, Text);
    const QRect block = BlockOf(Grab(*plain));
    ASSERT_FALSE(block.isEmpty());
    auto label = BlockLabel();
    SetFontColor(*label, Text);
    label->SetTextStyle(c.style);
    label->SetLightTextStyle(c.light);
    label->setEnabled(c.enabled);
    const QImage img = Grab(*label);
    // At half height a block shifted by one pixel up or down still covers the row, so this one row
    // is enough to see both diagonal passes.
    const int mid = block.center().y();
    // (+1, +1) pass: the column right of the block; (-1, -1): the column left of it.
    EXPECT_EQ(At(img, block.right() + 1, mid), c.lowerRight) << c.name;
    // QRect edges are inclusive: left() and right() are the block's own outermost columns, and one
    // further out is the first column that only a shifted pass can colour.
    EXPECT_EQ(At(img, block.left() - 1, mid), c.upperLeft) << c.name;
    EXPECT_EQ(At(img, block.center().x(), mid), c.inside) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Styles, LabelPasses,
    ::testing::Values(
        // Recessed: highlight at (+1, +1), shadow at (-1, -1), the text at (0, 0).
        PassCase { "recessed", TTextStyle::tsRecessed, false, true, Highlight, Shadow, Text },
        PassCase { "raised", TTextStyle::tsRaised, false, true, Shadow, Highlight, Text },
        // LightTextStyle keeps only the highlight pass.
        PassCase { "recessed light", TTextStyle::tsRecessed, true, true, Highlight, Back, Text },
        PassCase { "raised light", TTextStyle::tsRaised, true, true, Back, Highlight, Text },
        PassCase { "normal", TTextStyle::tsNormal, false, true, Back, Back, Text }));

TEST(Label, DisabledIgnoresTheTextStyleAndDrawsOnceInGrayText)
{
    auto plain = BlockLabel();
    SetFontColor(*plain, Text);
    const QRect block = BlockOf(Grab(*plain));
    auto label = BlockLabel();
    label->SetTextStyle(TTextStyle::tsRecessed);
    label->setEnabled(false);
    const QImage img = Grab(*label);
    // The probe returns a plain RGB value, so the system colour has to be resolved before the two
    // are compared.
    EXPECT_EQ(At(img, block.center().x(), block.center().y()), ColorToRGB(clGrayText));
    // BlockLabel() sets a highlight and a shadow colour, so a recessed pass drawn in spite of the
    // disabled state would show in these two columns.
    EXPECT_EQ(At(img, block.right() + 1, block.center().y()), Back);
    EXPECT_EQ(At(img, block.left() - 1, block.center().y()), Back);
}

TEST(Label, ShadowPassLiesShadowDepthDownAndRight)
{
    auto plain = BlockLabel();
    SetFontColor(*plain, Text);
    const QRect block = BlockOf(Grab(*plain));
    auto label = BlockLabel();
    SetFontColor(*label, Text);
    label->SetTextStyle(TTextStyle::tsShadow);
    label->SetShadowDepth(3);
    const QImage img = Grab(*label);
    // Shifted by 3, the shadow's last column is right() + 3 and the next one is background again.
    // The two probes together fix the depth exactly: a depth of 2 fails the first, a depth of 4
    // the second.
    EXPECT_EQ(At(img, block.right() + 3, block.center().y()), Shadow);
    EXPECT_EQ(At(img, block.right() + 4, block.center().y()), Back);
}

TEST(Label, AngleIsStoredWithinOneTurn)
{
    struct Case {
        int set;
        int stored;
    };
    // -400 was stored as -40: one 360 was added to any negative angle.
    for (const Case& c : { Case { 450, 90 }, Case { -30, 330 }, Case { -400, 320 }, Case { 360, 0 },
             Case { -360, 0 }, Case { 720, 0 }, Case { 359, 359 }, Case { -1, 359 }, Case { -730, 350 } }) {
        // The stored angle lies in 0 to 359, whatever number of turns that takes: -400 + 2 * 360 =
        // 320, -730 + 3 * 360 = 350, and whole turns such as 720 end at 0. Each case has a new
        // label, so none starts from the angle of the one before.
        TVcLabel label;
        label.SetAngle(c.set);
        EXPECT_EQ(label.GetAngle(), c.stored) << c.set;
    }
}

TEST(Label, AngleTurnsAFlatLabelAndRotationResetsIt)
{
    TVcLabel label;
    // No rotation is set before this, yet the label must report roFlat once it has an angle.
    label.SetAngle(45);
    EXPECT_EQ(label.GetRotation(), TRotation::roFlat);
    // Moved away from cpCenter so that the reset further down can be seen. Going to roCurve keeps
    // the angle; going back to roFlat resets both the angle and the centre point.
    label.SetCenterPoint(TCenterPoint::cpLowerLeft);
    label.SetRotation(TRotation::roCurve);
    EXPECT_EQ(label.GetAngle(), 45);
    label.SetRotation(TRotation::roFlat);
    EXPECT_EQ(label.GetAngle(), 0);
    EXPECT_EQ(label.GetCenterPoint(), TCenterPoint::cpCenter);
    // The angle is 0 again by now, so it needs a new value before roNone can be seen to clear it.
    label.SetAngle(90);
    label.SetRotation(TRotation::roNone);
    EXPECT_EQ(label.GetAngle(), 0);
}

TEST(Label, TurnedTextLeavesTheStraightPlace)
{
    auto straight = BlockLabel();
    straight->SetCaption(QStringLiteral("Ток КЗ"));
    straight->resize(80, 80);
    SetFontColor(*straight, Text);
    const QRect flat = BlockOf(Grab(*straight));
    auto turned = BlockLabel();
    turned->SetCaption(QStringLiteral("Ток КЗ"));
    // The square gives the text the same room lying and standing. Only proportions are compared,
    // because the exact pixels depend on the font.
    turned->resize(80, 80);
    SetFontColor(*turned, Text);
    turned->SetAngle(90);
    const QRect up = BlockOf(Grab(*turned));
    ASSERT_FALSE(flat.isEmpty());
    ASSERT_FALSE(up.isEmpty());
    // Turned by a quarter the text runs upwards: taller than wide.
    EXPECT_GT(flat.width(), flat.height());
    EXPECT_GT(up.height(), up.width());
}

TEST(Label, CurvedTextOnALabelTooSmallForARadiusDrawsNothing)
{
    // The step along the curve divides by the radius: 2 pixels wide has none.
    TVcLabel label;
    label.SetAutoSize(false);
    label.SetCaption(QStringLiteral("Дуга"));
    label.SetRotation(TRotation::roCurve);
    label.SetColor(Back);
    label.resize(2, 2);
    // Painting is the actual test here: it has to get through without a radius and leave the
    // background as it was.
    const QImage img = Grab(label);
    EXPECT_EQ(At(img, 0, 0), Back);
    // The same label at a usable size does draw its text, so the empty picture above came from the
    // size and not from the other settings.
    label.resize(120, 120);
    SetFontColor(label, Text);
    EXPECT_FALSE(BlockOf(Grab(label)).isEmpty());
}

TEST(Label, CondensingTurnsAutoSizeOffAndShortensTheCaption)
{
    TVcLabel label;
    // Auto-size is on by default, so finding it off below is the work of SetCondenseCaption. Only
    // then does the resize to 60 pixels hold against the longer caption.
    EXPECT_TRUE(label.GetAutoSize());
    label.SetCaption(QStringLiteral("Участок резервирования линии"));
    label.SetCondenseCaption(TVcCondenseCaption::ccAtEnd);
    EXPECT_FALSE(label.GetAutoSize());
    label.resize(60, 20);
    const QString shown = label.CondensedCaption(60);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), 60);
    // A caption that fits the given width comes back unchanged, without dots.
    EXPECT_EQ(label.CondensedCaption(1000), label.GetCaption());
    // Within the path: the start, the dots and the file name.
    label.SetCaption(QStringLiteral("C:\\Ortamir\\Проекты\\Сеть 10 кВ\\линия.o10"));
    label.SetCondenseCaption(TVcCondenseCaption::ccWithinPath);
    // The width is measured in the label's own font, so the test does not depend on which font is
    // installed. How many characters of the start survive is left open; only the drive, the dots
    // and the file name are checked.
    const int width = label.fontMetrics().horizontalAdvance(QStringLiteral("C:\\O...\\линия.o10"));
    const QString path = label.CondensedCaption(width);
    EXPECT_TRUE(path.startsWith(QStringLiteral("C:"))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("...\\линия.o10"))) << path.toStdString();
}

TEST(Label, AutoSizeGrowsByFramesBandAndMargin)
{
    struct Case {
        const char* name;
        TFrameStyleEx outer;
        int borderWidth;
        int textMargin;
        // Growth over both sides together: a groove takes 2 pixels on each side, so 4; a band of 3
        // with a margin of 2 gives 2 * 3 + 2 * 2 = 10.
        int growW;
        int growH;
    };
    TVcLabel plain;
    plain.SetCaption(QStringLiteral("Нагрузка"));
    // With no frame, band or margin set, the auto-sized label is as large as its text needs. The
    // cases compare against this size and so hold for any font.
    const QSize text = plain.size();
    for (const Case& c : {
             Case { "groove", TFrameStyleEx::fsGroove, 0, 0, 4, 4 },
             Case { "flat", TFrameStyleEx::fsFlat, 0, 0, 2, 2 },
             // fsFlatBold takes 2 of the text rectangle but adds nothing.
             Case { "flat bold", TFrameStyleEx::fsFlatBold, 0, 0, 0, 0 },
             Case { "band and margin", TFrameStyleEx::fsNone, 3, 2, 6 + 4, 6 + 4 },
         }) {
        TVcLabel label;
        label.SetBorderOuter(c.outer);
        label.SetBorderWidth(c.borderWidth);
        label.SetTextMargin(c.textMargin);
        // The caption comes last, so the size checked belongs to the finished set of frame, band
        // and margin.
        label.SetCaption(QStringLiteral("Нагрузка"));
        EXPECT_EQ(label.size(), text + QSize(c.growW, c.growH)) << c.name;
    }
}

TEST(Label, RightJustifiedAutoSizeKeepsItsRightEdge)
{
    QWidget window;
    auto* label = new TVcLabel(&window);
    label->SetAlignment(TAlignment::taRightJustify);
    label->SetCaption(QStringLiteral("Длина"));
    label->move(100, 10);
    // Taken after the move, as the edge to keep. The longer caption widens the label, so it can
    // only grow to the left; the top stays at 10.
    const int right = label->geometry().right();
    label->SetCaption(QStringLiteral("Длина участка, км"));
    EXPECT_EQ(label->geometry().right(), right);
    EXPECT_EQ(label->y(), 10);
}

TEST(Label, BlinkIntervalsAreSharedAndTheTimerGoesWithTheLastLabel)
{
    {
        TVcLabel first;
        TVcLabel second;
        // The timer is there although neither label blinks.
        ASSERT_NE(TVcLabel::BlinkTimer(), nullptr);
        EXPECT_EQ(TVcLabel::BlinkTimer()->interval(), 500);
        // Set through one label and read through the other: the intervals belong to the class, not
        // to an instance.
        first.SetBlinkIntervalOn(300);
        EXPECT_EQ(second.GetBlinkIntervalOn(), 300);
        second.SetBlinkIntervalOff(700);
        EXPECT_EQ(first.GetBlinkIntervalOff(), 700);
    }
    // Both labels are gone at the end of the block. This holds only while no other TVcLabel is
    // alive in the process, so a label leaked by another test would fail it.
    EXPECT_EQ(TVcLabel::BlinkTimer(), nullptr);
}

TEST(Label, BlinkingSwapsTheTextColourAtEachTick)
{
    TVcLabel quiet;
    TVcLabel label;
    SetFontColor(label, Text);
    SetFontColor(quiet, Text);
    label.SetBlinkColor(0x123456);
    label.SetBlinkIntervalOn(300);
    label.SetBlinkIntervalOff(200);
    label.SetBlinking(true);
    QTimer* timer = TVcLabel::BlinkTimer();
    ASSERT_NE(timer, nullptr);
    // The phase flips at each tick; the next interval is the new phase's.
    std::vector<TColor> colours;
    std::vector<int> intervals;
    for (int i = 0; i < 4; ++i) {
        // Emits the timer's signal by hand, so the test steps through the phases without waiting
        // for the intervals.
        QMetaObject::invokeMethod(timer, "timeout");
        colours.push_back(label.CurrentTextColor());
        intervals.push_back(timer->interval());
    }
    // The starting phase is left open. Both sides must be true or both false: the blink colour
    // goes with the "on" interval of 300, the other colour with 200. The intervals therefore run
    // 300, 200, 300, 200 or the same shifted by one.
    EXPECT_EQ(colours[0] == 0x123456, intervals[0] == 300);
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_EQ(colours[0], colours[2]);
    EXPECT_EQ(intervals[1], intervals[0] == 300 ? 200 : 300);
    EXPECT_EQ(quiet.CurrentTextColor(), Text); // a label that does not blink keeps its colour
    label.SetBlinking(false);
    // The text colour is back at once, whichever phase the last tick left.
    EXPECT_EQ(label.CurrentTextColor(), Text);
}

TEST(Label, FlyByColourWhileTheMouseIsOver)
{
    QWidget window;
    auto* label = new TVcLabel(&window);
    SetFontColor(*label, Text);
    label->SetFlyByEnabled(true);
    label->SetFlyByColor(0x00AA00);
    // The event is sent straight to the label, so neither a shown window nor a real pointer is
    // needed.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(label, &enter);
    // The font colour itself changes while the mouse is over, so the label has to keep the old one
    // to restore it on leaving.
    EXPECT_EQ(GetFontColor(*label), 0x00AA00);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_EQ(GetFontColor(*label), Text);
}

TEST(Label, FocusControlTakesTheAcceleratorAndTheCaptionAsItsName)
{
    QWidget window;
    auto* label = new TVcLabel(&window);
    label->SetCaption(QStringLiteral("&Name"));
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    label->SetFocusControl(edit);
    EXPECT_EQ(label->GetFocusControl(), edit);
    window.show();
    QApplication::setActiveWindow(&window);
    // Shortcuts reach only the active window, so the keys below must wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts elsewhere, so that Alt+N has to move it to the edit.
    other->setFocus();
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
    // This is the edit's interface, not the label's: the label lends its caption, without the "&",
    // to the control it points to.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Name"));
    // Without ShowAccelChar the "&" is plain text and no key focuses the edit.
    label->SetShowAccelChar(false);
    other->setFocus();
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("&Name"));
}

TEST(Label, FrameControllerPushesItsFrameWhenVisible)
{
    TVcFrameController controller;
    TVcLabel label;
    label.SetFrameController(&controller);
    EXPECT_EQ(label.GetBorderOuter(), TFrameStyleEx::fsNone); // FrameVisible is off
    controller.SetFrameStyle(TFrameStyle::fsFlatBold);
    controller.SetFrameColor(0x336699);
    // Style and colour were set while the frame was invisible; turning it visible is what brings
    // them to the label.
    controller.SetFrameVisible(true);
    EXPECT_EQ(label.GetBorderOuter(), TFrameStyleEx::fsFlatBold);
    EXPECT_EQ(label.GetFlatColor(), 0x336699);
    EXPECT_EQ(label.GetFlatColorAdjustment(), 0);
    label.SetFrameController(nullptr);
    // Clearing the link on the label also takes the label off the controller's list.
    EXPECT_FALSE(controller.HasControl(&label));
}

// A screen reader reads the caption without the accelerator's "&" (plain
// text without ShowAccelChar).
TEST(Label, NameLeavesOutTheAcceleratorMarkWithoutAFocusControl)
{
    TVcLabel label;
    label.SetCaption(QStringLiteral("&Узел && ветвь"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(a, nullptr);
    // The single "&" marks the accelerator and goes; the doubled one stands for one real "&". With
    // ShowAccelChar off both stay as typed.
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Узел & ветвь"));
    label.SetShowAccelChar(false);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("&Узел && ветвь"));
}

TEST(Label, RetiredFrameSidesIsReadAndDropped)
{
    TVcLabel label;
    // Set to a side other than the stored one, so that a FrameSides value landing in BorderSides
    // would show.
    label.SetBorderSides(TSides { TSide::sdTop });
    ApplyStoredValue(label, "FrameSides", ParseStoredValue("[sdLeft]"));
    EXPECT_EQ(label.GetBorderSides(), TSides { TSide::sdTop });
    // The value is dropped, but its type is still checked: a set passes, a string throws.
    EXPECT_THROW(ApplyStoredValue(label, "FrameSides", ParseStoredValue("'left'")), EStoredValueError);
}

// What a frame controller sets is the controller's to store.
TEST(Label, PropertiesAFrameControllerSetsAreNotStored)
{
    const char* const controlled[] = { "BorderOuter", "BorderSides", "FlatColor", "FlatColorAdjustment",
        "Color", "ParentColor", "BorderHighlight", "BorderShadow" };
    // Declared before the label and so destroyed after it, since the label is still attached when
    // the test ends.
    TVcFrameController controller;
    TVcLabel label;
    // All the names count as stored without a controller, so the change in the second loop comes
    // from attaching one.
    for (const char* name : controlled)
        EXPECT_TRUE(IsPropertyStored(label, name)) << name;
    label.SetFrameController(&controller);
    for (const char* name : controlled)
        EXPECT_FALSE(IsPropertyStored(label, name)) << name;
    EXPECT_TRUE(IsPropertyStored(label, "TextStyle"));
    // Without fcpColor the label keeps its own colours and stores them again, BorderShadow as well
    // as Color. BorderOuter does not hang on that notification and stays with the controller.
    label.SetFrameControllerNotifications(AllFrameControllerNotifications
        - TVcFrameControllerNotifications { TVcFrameControllerProperty::fcpColor });
    EXPECT_TRUE(IsPropertyStored(label, "Color"));
    EXPECT_TRUE(IsPropertyStored(label, "BorderShadow"));
    EXPECT_FALSE(IsPropertyStored(label, "BorderOuter"));
}

} // namespace
