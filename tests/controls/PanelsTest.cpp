// Panels, group boxes and labels: the client area inside frames and border
// band, the enabled state of children, and what the borders paint.
#include "controls/drawing/VcColors.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"

#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcProperties.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using enum TFrameStyleEx;

// One row of the table below. The margins are the expected inset in QMargins order, left, top,
// right, bottom, and name is only printed when a check fails.
struct ClientCase {
    const char* name;
    TFrameStyleEx outer;
    TFrameStyleEx inner;
    int borderWidth;
    TSides sides;
    QMargins margins;
};

// Has no state of its own: it just carries the row, and each run builds a fresh panel from it.
class PanelClient : public ::testing::TestWithParam<ClientCase> { };

TEST_P(PanelClient, ChildrenSitInsideFramesAndBand)
{
    const ClientCase& c = GetParam();
    TVcPanel panel;
    panel.resize(200, 100);
    panel.SetBorderOuter(c.outer);
    panel.SetBorderInner(c.inner);
    panel.SetBorderWidth(c.borderWidth);
    panel.SetBorderSides(c.sides);
    // Checked before there is a layout and before the panel is shown, so the setters alone must
    // have brought the margins up to date.
    EXPECT_EQ(panel.contentsMargins(), c.margins) << c.name;
    auto* layout = new QVBoxLayout(&panel);
    // A new layout takes its margins from the style. Zeroing them leaves the panel's own contents
    // margins as the only space between its edge and the child.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* child = new QWidget(&panel);
    layout->addWidget(child);
    // Showing the panel activates the layout. Until then the child still has its initial geometry
    // and the comparison below would fail.
    panel.show();
    EXPECT_EQ(child->geometry(), panel.ClientRect()) << c.name;
    // With 5 on each side, the 200 x 100 panel leaves a client area of 190 x 90 at (5, 5).
    EXPECT_EQ(panel.ClientRect(), QRect(0, 0, 200, 100).marginsRemoved(c.margins)) << c.name;
}

// The margin of a side is outer frame, inner frame and band added up: "lowered and flat" gives 2 +
// 1 + 2 = 5. A frame counts only on the sides in the set, so "groove on top" gives 2 at the top
// and 0 on the other three.
INSTANTIATE_TEST_SUITE_P(Borders, PanelClient,
    ::testing::Values(ClientCase { "default raised", fsRaised, fsNone, 0, AllSides, QMargins(2, 2, 2, 2) },
        ClientCase { "layout panel", fsNone, fsNone, 4, AllSides, QMargins(4, 4, 4, 4) },
        ClientCase { "flat right side", fsFlat, fsNone, 0, TSides { TSide::sdRight }, QMargins(0, 0, 1, 0) },
        // The band is on all four sides whatever BorderSides says.
        ClientCase { "band one side", fsNone, fsNone, 3, TSides { TSide::sdRight }, QMargins(3, 3, 3, 3) },
        ClientCase { "status", fsStatus, fsNone, 0, AllSides, QMargins(1, 1, 1, 1) },
        ClientCase { "lowered and flat", fsLowered, fsFlat, 2, AllSides, QMargins(5, 5, 5, 5) },
        ClientCase { "groove on top", fsGroove, fsNone, 0, TSides { TSide::sdTop }, QMargins(0, 2, 0, 0) }));

TEST(Panel, ReenablingKeepsAChildThatWasDisabledOnItsOwn)
{
    TVcPanel panel;
    auto* first = new QWidget(&panel);
    auto* second = new QWidget(&panel);
    auto* third = new QWidget(&panel);
    // Disabled by its own call before the panel is. Qt records this apart from the state a child
    // inherits, so enabling the panel later must pass this child over.
    second->setEnabled(false);
    panel.setEnabled(false);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(third->isEnabled());
    panel.setEnabled(true);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_TRUE(third->isEnabled());
}

TEST(Panel, ChildrenTakeThePanelColour)
{
    TVcPanel panel;
    auto* label = new TVcLabel(&panel);
    // The label exists already, so it has to follow a later change of the panel's colour and not
    // merely copy the colour it found when it was created.
    panel.SetColor(clWhite);
    EXPECT_EQ(ColorToRGB(label->GetColor()), 0xFFFFFF);
    // Setting a colour of its own also turns ParentColor off, which cuts the label loose from the
    // panel.
    label->SetColor(clRed);
    EXPECT_FALSE(label->GetParentColor());
    EXPECT_EQ(label->GetColor(), clRed);
}

TEST(Panel, OneSidedBlackBandDrawsOneLine)
{
    // The grid-like header rows of labels: band 1 in black on left and top.
    TVcLabel label;
    // Keeps the label at 40 x 20. A size fitted to the empty caption would put the pixels sampled
    // below in the wrong place.
    label.SetAutoSize(false);
    label.resize(40, 20);
    label.SetColor(clWhite);
    label.SetBorderWidth(1);
    label.SetBorderColor(clBlack);
    label.SetBorderSides(TSides { TSide::sdLeft, TSide::sdTop });
    const QImage image = label.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 10), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(0, 0, 0));
    // Column 39 and row 19 are the last ones. Their sides are not in the set, so they show the
    // label's colour and no line.
    EXPECT_EQ(image.pixelColor(39, 10), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(20, 19), QColor(255, 255, 255));
    // The text area loses the band on all four sides, 40 - 2 = 38 by 20 - 2 = 18, although the
    // line is painted on two of them only.
    EXPECT_EQ(label.TextRect(), QRect(1, 1, 38, 18));
}

TEST(Panel, GradientRunsFromWindowToDarkerFace)
{
    TVcPanel panel;
    panel.resize(60, 60);
    // Without a frame the gradient covers all 60 rows, so rows 0 and 59 can be sampled directly.
    panel.SetBorderOuter(fsNone);
    panel.SetVisualStyle(TVcVisualStyle::vsGradient);
    const QImage image = panel.grab().toImage();
    // The stop colour in the bottom row; the top row is 59 of 60 fixed-point
    // steps towards the window colour, which it need not reach exactly.
    const QColor stop = ColorToQColor(DarkerColor(clBtnFace, 10)), start = ColorToQColor(clWindow);
    // Repeats the gradient's arithmetic in 16.16 fixed point for one channel, counting from the
    // bottom row upwards. From 100 to 255 the step is (155 << 16) / 60 = 169301, and 59 of them
    // give 252, not 255. The division has to come before the multiplication, as here, or the
    // rounding differs.
    auto step59
        = [](int from, int to) { return ((from << 16) + 59 * (((to << 16) - (from << 16)) / 60)) >> 16; };
    EXPECT_EQ(image.pixelColor(30, 59).rgb(), stop.rgb());
    EXPECT_EQ(image.pixelColor(30, 0),
        QColor(step59(stop.red(), start.red()), step59(stop.green(), start.green()),
            step59(stop.blue(), start.blue())));
}

TEST(GroupBox, FlatStyleLeavesRoomForTheCaption)
{
    TVcGroupBox box;
    box.resize(120, 80);
    // Taken from the box's own font, so the expected margins hold whatever font the machine has.
    const int h = QFontMetrics(box.font()).height();
    EXPECT_EQ(box.GetGroupStyle(), TVcGroupBoxStyle::gsFlat);
    EXPECT_EQ(box.contentsMargins(), QMargins(1, h + 1, 1, 1));
    box.SetBorderWidth(5);
    const int t = h / 2 - 1;
    // A band that fits above the frame line is absorbed in the caption's height, a wider one
    // pushes the contents down. With h = 16, t is 7, down is 11 and the top margin is 17, the same
    // as without a band. With h = 10, t is 4, down is 4 and the top margin is 10.
    const int down = t >= 5 ? h - 5 : t;
    EXPECT_EQ(box.contentsMargins(), QMargins(6, 5 + down + 1, 6, 6));
}

// The caption opens a gap in the flat frame: filled with the box's colour,
// or, on a transparent box, showing what lies beneath (a red parent).
TEST(GroupBox, CaptionOpensAGapInTheFrame)
{
    for (const bool transparent : { false, true }) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        TVcPanel parent;
        parent.resize(200, 100);
        parent.SetBorderOuter(fsNone);
        parent.SetColor(clRed);
        auto* box = new TVcGroupBox(&parent);
        box->setGeometry(10, 10, 160, 80);
        box->SetColor(clWhite);
        box->SetTransparent(transparent);
        // Dots sit on the baseline, so the frame's height of the gap shows no ink.
        box->SetCaption(QStringLiteral("...."));
        // The frame's top line runs through the middle of the caption. In the parent's
        // coordinates, with the box at y = 10 and a font height of 16, that is 10 + 8 - 1 = 17.
        const int frameTop = 10 + QFontMetrics(box->font()).height() / 2 - 1;
        // The gap starts 8 pixels from the left edge of the box and is as wide as the caption's
        // text.
        const int gapEnd = 10 + 8 + QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("...."));
        // The parent is grabbed and not the box, because only then does the image contain what a
        // transparent box lets through.
        const QImage image = parent.grab().toImage();
        const QColor flat = ColorToQColor(AdjustColor(clBtnShadow, 30));
        const QColor gap = transparent ? QColor(255, 0, 0) : QColor(255, 255, 255);
        EXPECT_EQ(image.pixelColor(10 + 4, frameTop), flat);
        // Every column of the gap is checked, so a frame line that runs on under part of the
        // caption is noticed.
        for (int x = 10 + 8; x < gapEnd; ++x)
            EXPECT_EQ(image.pixelColor(x, frameTop), gap) << x;
        EXPECT_EQ(image.pixelColor(gapEnd + 1, frameTop), flat);
        EXPECT_EQ(image.pixelColor(10 + 0, 10 + 40), flat);
        // Column 159 is the last one of the 160 pixel wide box.
        EXPECT_EQ(image.pixelColor(10 + 159, 10 + 40), flat);
        // The corners are cut.
        EXPECT_EQ(image.pixelColor(10 + 0, frameTop), transparent ? gap : QColor(255, 255, 255));
    }
}

// The banner: a box with cut corners round the caption's band, filled with
// a gradient from top to bottom; its colours come from the colour style.
TEST(GroupBox, BannerTakesItsColoursFromTheColourStyle)
{
    struct Case {
        const char* name;
        TVcGradientColorStyle style;
        TColor start, stop, line;
    };
    TColor first, second, third;
    // The system row takes its start and stop colours from this call at run time, so the test does
    // not depend on fixed colour values.
    GetGroupBarColors(TVcGradientColorStyle::gcsSystem, first, second, third);
    const Case cases[] = {
        { "system", TVcGradientColorStyle::gcsSystem, first, second, DarkerColor(clBtnFace, 40) },
        { "custom", TVcGradientColorStyle::gcsCustom, 0x000000FF, 0x00FF0000, AdjustColor(clBtnShadow, 30) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVcGroupBox box;
        box.resize(160, 80);
        box.SetGroupStyle(TVcGroupBoxStyle::gsBanner);
        box.SetCaption(QStringLiteral("."));
        box.SetGradientColorStyle(c.style);
        // Both rows get these two colours. The system row expects the ones from GetGroupBarColors
        // all the same, so a custom colour must have no effect there.
        box.SetGradientColorStart(0x000000FF);
        box.SetGradientColorStop(0x00FF0000);
        // The height of the banner, its lines included: a font height of 16 gives 22 rows, 0 to
        // 21.
        const int band = QFontMetrics(box.font()).height() + 6;
        const QImage image = box.grab().toImage();
        // Sampled at half height, away from the cut corners, where the line would be missing.
        EXPECT_EQ(QColorToColor(image.pixelColor(0, band / 2)), ColorToRGB(c.line)); // left side of the box
        EXPECT_EQ(QColorToColor(image.pixelColor(80, band - 1)), ColorToRGB(c.line)); // bottom side
        // Inside: the gradient, start at the top, stop at the bottom (right of the caption).
        const QImage gradient
            = GradientImage(158, band - 2, TGradientDirection::gdHorizontalEnd, c.start, c.stop);
        // The gradient lies inside the one-pixel line, hence the size of 158 by band - 2 and the
        // shift by one in both directions. With a band of 22, rows 1, 11 and 20 of the box are
        // rows 0, 10 and 19 of the gradient. Column 150 is well clear of the one-character
        // caption.
        for (int y : { 1, band / 2, band - 2 })
            EXPECT_EQ(image.pixelColor(150, y), gradient.pixelColor(149, y - 1)) << y;
    }
}

} // namespace

namespace {

TEST(Panel, TransparentShowsTheParentThroughAndOnPaintDrawsLast)
{
    TVcPanel parent;
    parent.resize(80, 60);
    parent.SetBorderOuter(fsNone);
    parent.SetColor(clRed);
    auto* panel = new TVcPanel(&parent);
    panel->setGeometry(10, 10, 40, 30);
    panel->SetColor(clWhite);
    QPainter* during = nullptr;
    panel->OnPaint = [&](QObject* sender) {
        auto* self = static_cast<TVcPanel*>(sender);
        // Keeps the pointer only to compare it with null later. It must not be used after the
        // handler returns, as Canvas() is null again outside painting.
        during = self->Canvas();
        // One pixel at (20, 15) in the panel, which is (30, 25) in the parent's image. It stays
        // blue only if the handler runs after the background has been filled.
        self->Canvas()->fillRect(20, 15, 1, 1, Qt::blue);
    };
    QImage image = parent.grab().toImage();
    // The colour of the panel's left edge, kept from the opaque picture as the reference for the
    // transparent one.
    const QColor frame = image.pixelColor(10, 10 + 10);
    EXPECT_NE(frame, QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(10 + 10, 10 + 10), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(10 + 20, 10 + 15), QColor(0, 0, 255));
    EXPECT_NE(during, nullptr);
    EXPECT_EQ(panel->Canvas(), nullptr);

    panel->SetTransparent(true);
    image = parent.grab().toImage();
    EXPECT_EQ(image.pixelColor(10 + 10, 10 + 10), QColor(255, 0, 0));
    // The raised frame still shows; only the fills are left out.
    EXPECT_EQ(image.pixelColor(10, 10 + 10), frame);
    EXPECT_EQ(image.pixelColor(10 + 20, 10 + 15), QColor(0, 0, 255));
}

TEST(Panel, AlignedToTheBottomItKeepsItsBottomEdgeWhenItGrows)
{
    struct Case {
        TAlign align;
        QRect bounds;
        QRect expected;
    };
    // The first two start with their far edge at 100 and ask for 10 pixels more at the old
    // position. Aligned to the bottom, y moves from 70 to 60, and aligned to the right, x does the
    // same. The other two take the bounds as given and grow past 100.
    const Case cases[] = {
        { TAlign::alBottom, QRect(0, 70, 100, 40), QRect(0, 60, 100, 40) },
        { TAlign::alRight, QRect(70, 0, 40, 30), QRect(60, 0, 40, 30) },
        { TAlign::alTop, QRect(0, 70, 100, 40), QRect(0, 70, 100, 40) },
        { TAlign::alNone, QRect(70, 0, 40, 30), QRect(70, 0, 40, 30) },
    };
    for (const Case& c : cases) {
        TVcPanel panel;
        // The start is 30 wide at x = 70 for the cases that grow in width, and 30 high at y = 70
        // for those that grow in height.
        panel.setGeometry(c.align == TAlign::alRight || c.align == TAlign::alNone ? QRect(70, 0, 30, 30)
                                                                                  : QRect(0, 70, 100, 30));
        panel.SetAlign(c.align);
        panel.SetBounds(c.bounds.x(), c.bounds.y(), c.bounds.width(), c.bounds.height());
        EXPECT_EQ(panel.geometry(), c.expected) << static_cast<int>(c.align);
    }
}

TEST(Panel, RetiredStoredNamesAreReadAndNotKept)
{
    TVcPanel panel;
    // Goes from text to parsed value to property, so an error in either step reaches the
    // EXPECT_THROW checks below.
    const auto apply = [&](std::string_view name, std::string_view text) {
        ApplyStoredValue(panel, name, ParseStoredValue(text));
    };
    apply("FrameSides", "[sdLeft]");
    apply("ThemeAware", "True");
    EXPECT_EQ(panel.GetBorderSides(), AllSides);
    EXPECT_EQ(panel.GetVisualStyle(), TVcVisualStyle::vsWinXP);
    // This name still has an effect, but only when true: it then selects the gradient style, while
    // false leaves the style as it is.
    apply("UseGradients", "False");
    EXPECT_EQ(panel.GetVisualStyle(), TVcVisualStyle::vsWinXP);
    apply("UseGradients", "True");
    EXPECT_EQ(panel.GetVisualStyle(), TVcVisualStyle::vsGradient);
    // The kind of value is checked even for a name that is not kept: a number is no Boolean, and a
    // string is no set of sides.
    EXPECT_THROW(apply("UseGradients", "3"), EStoredValueError);
    EXPECT_THROW(apply("FrameSides", "'left'"), EStoredValueError);
}

TEST(GroupBox, AcceleratorFocusesTheFirstControlInside)
{
    QWidget window;
    auto* outside = new QLineEdit(&window);
    auto* box = new TVcGroupBox(&window);
    box->setGeometry(0, 30, 200, 100);
    box->SetCaption(QStringLiteral("&Direction"));
    // Created before the edits, so it comes first among the box's children. It takes no focus and
    // must be skipped.
    auto* label = new QLabel(QStringLiteral("no focus"), box);
    auto* first = new QLineEdit(box);
    first->move(10, 30);
    auto* second = new QLineEdit(box);
    second->move(10, 60);
    (void)label;
    window.show();
    QApplication::setActiveWindow(&window);
    // A widget has the focus only in the active window, so without this wait the checks below
    // would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    outside->setFocus();
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(first->hasFocus());

    // Moves the focus out of the box again. Otherwise first would still have it from the key
    // before, and the check could not tell whether the disabled box reacted.
    outside->setFocus();
    box->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(outside->hasFocus());
}

TEST(Panel, FrameControllerSetsTheSelectedProperties)
{
    TVcFrameController controller;
    TVcPanel panel;
    TVcGroupBox box;
    // Selected before the controller is attached, so the panel takes just these two. The box keeps
    // its default selection.
    panel.SetFrameControllerNotifications(TVcFrameControllerNotifications {
        TVcFrameControllerProperty::fcpFrameStyle, TVcFrameControllerProperty::fcpColor });
    panel.SetFrameController(&controller);
    box.SetFrameController(&controller);
    controller.SetFrameStyle(TFrameStyle::fsFlat);
    controller.SetColor(clWhite);
    EXPECT_EQ(panel.GetBorderOuter(), fsFlat);
    EXPECT_EQ(panel.GetColor(), clWhite);
    // The shadow follows from the controller's colour and was not set by anyone directly.
    EXPECT_EQ(panel.GetBorderShadow(), DarkerColor(clWhite, 50));
    // Frame colour was not selected.
    EXPECT_EQ(panel.GetFlatColorAdjustment(), 30);
    // A group box of another style than gsCustom keeps its own settings.
    EXPECT_EQ(box.GetBorderOuter(), fsNone);
    // The new style does not need to take over the values at once: the test changes the frame
    // style again before it looks at the box.
    box.SetGroupStyle(TVcGroupBoxStyle::gsCustom);
    controller.SetFrameStyle(TFrameStyle::fsLowered);
    EXPECT_EQ(box.GetBorderOuter(), fsLowered);
    // What the controller sets is not stored.
    EXPECT_FALSE(IsPropertyStored(panel, "BorderOuter"));
    EXPECT_FALSE(IsPropertyStored(panel, "BorderShadow"));
    // The panel did not select the frame colour, so that stays its own and is stored. The box,
    // with its default selection and style gsCustom, leaves it to the controller.
    EXPECT_TRUE(IsPropertyStored(panel, "FlatColor"));
    EXPECT_FALSE(IsPropertyStored(box, "FlatColor"));
    // In another style the controller no longer governs the box, so its value is stored again,
    // just as the panel's are once it is detached.
    box.SetGroupStyle(TVcGroupBoxStyle::gsFlat);
    EXPECT_TRUE(IsPropertyStored(box, "FlatColor"));
    panel.SetFrameController(nullptr);
    EXPECT_TRUE(IsPropertyStored(panel, "BorderOuter"));
}

} // namespace
