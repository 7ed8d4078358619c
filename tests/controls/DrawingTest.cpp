// The shared drawing routines, probed pixel by pixel on images painted at
// device pixel ratio 1: lines as the pen draws them, frames and what they
// leave inside, glyphs, masked stretching, a parent's background, texts,
// fonts and the version tests.
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/panels/VcPanels.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// A pixel still holding this value counts as untouched. The comparison is exact and includes the
// alpha of 255 that qRgb sets, which is also what pixel() returns for a Format_RGB32 image.
const QRgb Blank = qRgb(1, 2, 3);

// Brings a TColor, system colour or plain number, into the form pixel() returns, so that expected
// colours can be written with the same constants the drawing routines take.
QRgb Rgb(TColor c)
{
    return ColorToQColor(c).rgb();
}

// An image in a colour no routine draws, painted by f.
QImage Paint(int w, int h, const std::function<void(QPainter&)>& f)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Blank);
    QPainter p(&img);
    f(p);
    // The painter has to finish and let go of the image before the image is handed back to the
    // test.
    p.end();
    return img;
}

// Counts the pixels that differ from Blank; each comparison adds 0 or 1. Together with a few
// probed positions the count pins a whole shape, since one stray or absent pixel changes the
// total.
int Changed(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != Blank;
    return n;
}

// The mask bits used throughout are 1 for left, 2 for top, 4 for right and 8 for bottom, as the
// rectangles expected below show. 15 therefore means all four sides.
TSides Sides(unsigned mask)
{
    return TSides::FromMask(mask);
}

// Walks through all 16 combinations of sides. Without a colour the routine must leave the image
// alone, yet the rectangle it returns must shrink exactly as if the lines had been drawn, since
// callers lay out their content by it.
TEST(Drawing, SidesInNoColourDrawNothingButStillShrink)
{
    for (unsigned mask = 0; mask < 16; ++mask) {
        QRect inside;
        // Paint takes a callable returning nothing, so the resulting rectangle leaves the lambda
        // through a captured variable.
        const QImage img = Paint(10, 10,
            [&](QPainter& p) { inside = DrawSides(p, QRect(1, 1, 8, 8), clNone, clNone, Sides(mask)); });
        EXPECT_EQ(Changed(img), 0) << mask;
        // Left and top move the origin and also cost width or height; right and bottom cost size
        // alone. Mask 5, left and right, turns (1, 1, 8, 8) into (2, 1, 6, 8).
        EXPECT_EQ(inside,
            QRect(1 + (mask & 1), 1 + ((mask >> 1) & 1), 8 - (mask & 1) - ((mask >> 2) & 1),
                8 - ((mask >> 1) & 1) - ((mask >> 3) & 1)))
            << mask;
    }
}

// The colours are passed as upper left, then lower right. The pixels (5, 0) and (0, 5) each belong
// to two lines of different colour, so they reveal which line is drawn last; a change of drawing
// order shows up here first.
TEST(Drawing, LowerLeftAndUpperRightCornersTakeTheLowerRightColour)
{
    const QImage img
        = Paint(6, 6, [](QPainter& p) { DrawSides(p, QRect(0, 0, 6, 6), clRed, clBlue, AllSides); });
    EXPECT_EQ(img.pixel(0, 0), Rgb(clRed));
    EXPECT_EQ(img.pixel(5, 0), Rgb(clBlue)); // right line over the top line's end
    EXPECT_EQ(img.pixel(0, 5), Rgb(clBlue)); // bottom line over the left line's end
    EXPECT_EQ(img.pixel(5, 5), Rgb(clBlue));
    EXPECT_EQ(img.pixel(2, 2), Blank);
}

TEST(Drawing, LinesOfARectangleTurnedInsideOutRunBackwards)
{
    // Bottom above top: the left line runs up from the top to one below the bottom.
    const QImage img
        = Paint(6, 6, [](QPainter& p) { DrawSides(p, QRect(1, 4, 3, -2), clRed, clNone, Sides(1)); });
    // Top is 4 and top plus height is 2, so the line starts on row 4, paints row 3 and stops short
    // of row 2. That makes two pixels, which the count below confirms.
    EXPECT_EQ(img.pixel(1, 4), Rgb(clRed));
    EXPECT_EQ(img.pixel(1, 3), Rgb(clRed));
    EXPECT_EQ(img.pixel(1, 2), Blank);
    EXPECT_EQ(Changed(img), 2);
}

// Pairs a frame style with the number of pixels it takes off each side that is drawn.
struct BorderDepth {
    TFrameStyle Style;
    int Depth;
};

// DrawBorder and DrawColorBorder must return the same inner rectangle for the same style and
// sides, so that switching a control to a coloured border does not move its content.
TEST(Drawing, BorderStylesShrinkByTheirDepth)
{
    const std::vector<BorderDepth> cases = { { TFrameStyle::fsNone, 0 }, { TFrameStyle::fsFlat, 1 },
        { TFrameStyle::fsGroove, 2 }, { TFrameStyle::fsBump, 2 }, { TFrameStyle::fsLowered, 2 },
        { TFrameStyle::fsButtonDown, 2 }, { TFrameStyle::fsRaised, 2 }, { TFrameStyle::fsButtonUp, 2 },
        { TFrameStyle::fsStatus, 1 }, { TFrameStyle::fsPopup, 1 }, { TFrameStyle::fsFlatBold, 2 } };
    for (const BorderDepth& c : cases) {
        // All sides, left alone, top alone, and right with bottom: enough to tell a side that
        // moves the origin from one that reduces the size alone.
        for (unsigned mask : { 15u, 1u, 2u, 12u }) {
            QRect inside, colorInside;
            // The painted image is dropped, as this test looks at the returned rectangles. Both
            // routines may therefore draw over each other on the same painter.
            Paint(20, 20, [&](QPainter& p) {
                inside = DrawBorder(p, QRect(0, 0, 20, 20), c.Style, Sides(mask));
                colorInside = DrawColorBorder(p, QRect(0, 0, 20, 20), clRed, c.Style, Sides(mask));
            });
            const int d = c.Depth;
            // With depth 2 and mask 12 this gives (0, 0, 18, 18), with depth 2 and mask 15 it
            // gives (2, 2, 16, 16). A side outside the mask costs nothing, whatever the style.
            const QRect expected(mask & 1 ? d : 0, mask & 2 ? d : 0,
                20 - (mask & 1 ? d : 0) - (mask & 4 ? d : 0), 20 - (mask & 2 ? d : 0) - (mask & 8 ? d : 0));
            EXPECT_EQ(inside, expected) << static_cast<int>(c.Style) << " sides " << mask;
            EXPECT_EQ(colorInside, expected) << static_cast<int>(c.Style) << " sides " << mask;
        }
    }
}

// A groove is two lines deep. With a single side there is no neighbouring line to cover the ends
// of those rows, so the two end pixels have to be set on their own, and these are checked apart
// from the middle of the rows.
TEST(Drawing, GrooveOnTheTopOnlySetsItsTwoCornerPixels)
{
    const QImage img = Paint(
        10, 6, [](QPainter& p) { DrawBorder(p, QRect(0, 0, 10, 6), TFrameStyle::fsGroove, Sides(2)); });
    EXPECT_EQ(img.pixel(9, 0), Rgb(clBtnShadow)); // (Right-1, Top) in the upper-left colour
    EXPECT_EQ(img.pixel(0, 1), Rgb(clBtnHighlight)); // (Left, Top+1) in the lower-right colour
    EXPECT_EQ(img.pixel(0, 0), Rgb(clBtnShadow)); // groove: shadow row over highlight row
    EXPECT_EQ(img.pixel(8, 0), Rgb(clBtnShadow));
    EXPECT_EQ(img.pixel(1, 1), Rgb(clBtnHighlight));
    EXPECT_EQ(img.pixel(9, 1), Rgb(clBtnHighlight));
    // The groove takes rows 0 and 1, so row 2 must still be untouched.
    EXPECT_EQ(img.pixel(5, 2), Blank);
}

TEST(Drawing, ControlFrameInAColourOtherThanTheWindowsIsShadedFromIt)
{
    // A TColor holds blue, green and red from the high byte down, so this is red E0, green A0,
    // blue 30. What matters is that it differs from clWindow, because that sends the routine to
    // shades computed from the control's colour.
    const TColor color = 0x30A0E0;
    const QImage img = Paint(20, 10, [&](QPainter& p) {
        DrawControlFrame(p, 20, 10, TFrameStyle::fsLowered, color, clBtnShadow, AllSides, false);
    });
    // The outer upper-left line is darkened by 50 and the inner one by 100, while the outer
    // lower-right corner is lightened by 100. The differing amounts make a swap of the outer and
    // inner ring visible.
    EXPECT_EQ(img.pixel(0, 0), Rgb(DarkerColor(color, 50)));
    EXPECT_EQ(img.pixel(19, 9), Rgb(LighterColor(color, 100)));
    EXPECT_EQ(img.pixel(1, 1), Rgb(DarkerColor(color, 100)));
    // The same call with clWindow as the colour must give the fixed system shades instead, the
    // outer ring from clBtnShadow and the inner one from cl3DDkShadow.
    const QImage window = Paint(20, 10, [&](QPainter& p) {
        DrawControlFrame(p, 20, 10, TFrameStyle::fsLowered, clWindow, clBtnShadow, AllSides, false);
    });
    EXPECT_EQ(window.pixel(0, 0), Rgb(clBtnShadow)); // system colours for a window-coloured control
    EXPECT_EQ(window.pixel(1, 1), Rgb(cl3DDkShadow));
}

TEST(Drawing, LabelBorderOfOneBlackLineOnTheLeftAndTop)
{
    TInnerOuterBorders b;
    b.BorderWidth = 1;
    b.BorderColor = clBlack;
    b.BorderSides = { TSide::sdLeft, TSide::sdTop };
    QRect inside;
    const QImage img
        = Paint(10, 6, [&](QPainter& p) { inside = DrawInnerOuterBorders(p, QRect(0, 0, 10, 6), b); });
    // One pixel is lost on the left and one at the top; right and bottom are not in BorderSides,
    // so those edges stay at 10 and 6.
    EXPECT_EQ(inside, QRect(1, 1, 9, 5));
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(img.pixel(x, 0), qRgb(0, 0, 0)) << x;
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(img.pixel(0, y), qRgb(0, 0, 0)) << y;
    // The top row has 10 pixels and the left column 6, but they share (0, 0), so the column adds
    // 5.
    EXPECT_EQ(Changed(img), 10 + 5);
}

// With an arm length of 3 each bracket has 3 + 3 - 1 = 5 pixels, the corner being shared by both
// arms, which makes 20 for the four corners.
TEST(Drawing, CornerBracketsAreFourLs)
{
    const QImage img
        = Paint(10, 10, [](QPainter& p) { DrawCornerBrackets(p, QRect(0, 0, 10, 10), clRed, 3); });
    const std::vector<QPoint> on = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 2, 0 }, { 7, 0 }, { 8, 0 },
        { 9, 0 }, { 9, 1 }, { 9, 2 }, { 9, 7 }, { 9, 8 }, { 9, 9 }, { 8, 9 }, { 7, 9 }, { 2, 9 }, { 1, 9 },
        { 0, 9 }, { 0, 8 }, { 0, 7 } };
    for (const QPoint& pt : on)
        EXPECT_EQ(img.pixel(pt), Rgb(clRed)) << pt.x() << "," << pt.y();
    // The loop proves that the listed pixels are drawn; the equal count proves that nothing else
    // is.
    EXPECT_EQ(Changed(img), static_cast<int>(on.size()));
}

// The dots probed lie at odd offsets along their own side: row 1 on the left, column 1 at the top,
// row 3 on the right. The pixel (5, 3) would be blank in a plain checkerboard that darkens odd x +
// y, so the pattern cannot be replaced by one.
TEST(Drawing, FocusBorderIsDotted)
{
    QRect inside;
    const QImage img = Paint(6, 6, [&](QPainter& p) { inside = DrawFocusBorder(p, QRect(0, 0, 6, 6)); });
    EXPECT_EQ(img.pixel(0, 0), Blank);
    EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(2, 0), Blank);
    EXPECT_EQ(img.pixel(5, 3), qRgb(0, 0, 0));
    EXPECT_EQ(inside, QRect(1, 1, 4, 4));
}

// The two pixels next to each corner stay unpainted and a single pixel one step inwards joins the
// sides. On the right side the line ends at row 5 and (6, 6) is the joint. Because of those joints
// the inner rectangle loses two pixels per side although the line is one pixel wide.
TEST(Drawing, RoundedFlatBorderCutsItsCorners)
{
    QRect inside;
    const QImage img = Paint(
        8, 8, [&](QPainter& p) { inside = DrawRoundedFlatBorder(p, QRect(0, 0, 8, 8), clRed, AllSides); });
    EXPECT_EQ(img.pixel(0, 0), Blank);
    EXPECT_EQ(img.pixel(1, 0), Blank);
    EXPECT_EQ(img.pixel(2, 0), Rgb(clRed));
    EXPECT_EQ(img.pixel(1, 1), Rgb(clRed)); // the corner pixel inside
    EXPECT_EQ(img.pixel(6, 6), Rgb(clRed));
    EXPECT_EQ(img.pixel(7, 5), Rgb(clRed));
    EXPECT_EQ(img.pixel(7, 6), Blank);
    EXPECT_EQ(inside, QRect(2, 2, 4, 4));
}

TEST(Drawing, DropDownArrowIsATriangleBelowTheCentre)
{
    // 11 high: centre row 5; 10 high: the centre moves up to row 4.
    for (int h : { 11, 10 }) {
        // The arrow is placed from this row: its widest row is one above it and its tip two below.
        // An even height has no middle row, and the upper of the two candidates is taken.
        const int cy = h == 11 ? 5 : 4;
        // The image keeps 12 rows for both heights, so the cell handed to the routine can change
        // while the canvas stays the same.
        const QImage img = Paint(11, 12,
            [&](QPainter& p) { DrawDropDownArrow(p, QRect(0, 0, 11, h), TVcVisualStyle::vsClassic, true); });
        EXPECT_EQ(img.pixel(5, cy + 2), qRgb(0, 0, 0)); // the tip
        EXPECT_EQ(img.pixel(4, cy + 2), Blank);
        EXPECT_EQ(img.pixel(4, cy + 1), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(3, cy), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(2, cy - 1), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(8, cy - 1), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(9, cy - 1), Blank);
        // From the tip upwards the rows are 1, 3, 5 and 7 pixels wide, 16 in all.
        EXPECT_EQ(Changed(img), 1 + 3 + 5 + 7);
    }
    const QImage dark = Paint(11, 11, [](QPainter& p) {
        p.setBrush(QColor(20, 20, 20)); // on a dark face the arrow is the dark shadow colour
        DrawDropDownArrow(p, QRect(0, 0, 11, 11), TVcVisualStyle::vsWinXP, true);
    });
    EXPECT_EQ(dark.pixel(5, 7), Rgb(cl3DDkShadow));
    // A disabled arrow takes the shadow colour. The tip is at (5, 7) again, as the cell is 11 high
    // and its centre row is 5.
    const QImage disabled = Paint(11, 11,
        [](QPainter& p) { DrawDropDownArrow(p, QRect(0, 0, 11, 11), TVcVisualStyle::vsGradient, false); });
    EXPECT_EQ(disabled.pixel(5, 7), Rgb(clBtnShadow));
}

// Directions 0 to 3 are up, down, left and right. In an 11 x 11 cell the down glyph has its tip on
// row 6, one row above the tip DrawDropDownArrow gives for the same cell, so the two routines are
// not interchangeable pixel for pixel.
TEST(Drawing, ArrowGlyphsPointFourWays)
{
    auto draw = [](int direction) {
        return Paint(11, 11, [&](QPainter& p) {
            DrawArrowGlyph(p, QRect(0, 0, 11, 11), TVcVisualStyle::vsClassic, true, direction);
        });
    };
    const QRgb black = qRgb(0, 0, 0);
    // The tip is on row 3 and the seven-pixel base on row 6; (2, 5) being blank shows that the row
    // above the base is already narrower.
    const QImage up = draw(0);
    EXPECT_EQ(up.pixel(5, 3), black);
    EXPECT_EQ(up.pixel(2, 6), black);
    EXPECT_EQ(up.pixel(2, 5), Blank);
    const QImage down = draw(1);
    EXPECT_EQ(down.pixel(5, 6), black);
    EXPECT_EQ(down.pixel(2, 3), black);
    const QImage left = draw(2);
    EXPECT_EQ(left.pixel(3, 5), black);
    EXPECT_EQ(left.pixel(6, 2), black);
    const QImage right = draw(3);
    EXPECT_EQ(right.pixel(6, 5), black);
    EXPECT_EQ(right.pixel(3, 2), black);
    EXPECT_EQ(right.pixel(4, 2), Blank);
    // All four are the same triangle of 1 + 3 + 5 + 7 pixels, only turned, so the count may not
    // depend on the direction.
    for (const QImage& img : { up, down, left, right })
        EXPECT_EQ(Changed(img), 16);
}

// The exact stroke is left open: the test asks for a painted centre, a blank top, more than 12
// pixels, and for column x to match column 10 - x, which holds when the cross is centred on column
// 5.
TEST(Drawing, CrossGlyphIsCentred)
{
    const QImage img = Paint(11, 11, [](QPainter& p) { DrawCrossGlyph(p, QRect(0, 0, 11, 11), clRed); });
    EXPECT_EQ(img.pixel(5, 5), Rgb(clRed));
    EXPECT_EQ(img.pixel(5, 1), Blank);
    EXPECT_GT(Changed(img), 12);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(img.pixel(x, y) == Blank, img.pixel(10 - x, y) == Blank) << x << "," << y;
}

// Gives each role a colour of its own, so that a single pixel tells which role painted it.
// FocusColor and ReadOnlyColor differ by one step of blue, which is enough because pixels are
// compared exactly.
TGlyphColors GlyphColors()
{
    TGlyphColors c;
    c.FrameColor = 0x101010;
    c.HighlightColor = 0x0000A0;
    c.FillColor = 0xF0F0F0;
    c.FocusColor = 0xE0FFFF;
    c.DisabledColor = 0xC0C0C0;
    c.HotLightColor = 0xFFFFFF;
    c.HotDarkColor = 0x00A000;
    c.ReadOnlyColor = 0xE1FFFF;
    return c;
}

TEST(Drawing, CheckBoxGlyphFrameInteriorAndMark)
{
    const TGlyphColors c = GlyphColors();
    // The box starts at (1, 1), so the positions below are written as 1 plus the offset inside the
    // box, and row and column 0 must stay blank.
    const QImage checked = Paint(15, 15, [&](QPainter& p) {
        DrawCheckBoxGlyph(p, QRect(1, 1, 13, 13), TCheckBoxState::cbChecked, 0, false,
            TVcButtonHotTrackStyle::htsFrame, c, false, false);
    });
    EXPECT_EQ(checked.pixel(1, 1), Rgb(c.FrameColor));
    EXPECT_EQ(checked.pixel(13, 13), Rgb(c.FrameColor));
    EXPECT_EQ(checked.pixel(2, 2), Rgb(c.FillColor));
    EXPECT_EQ(checked.pixel(1 + 3, 1 + 5), Rgb(c.HighlightColor)); // the tick's first column, rows 5 to 7
    EXPECT_EQ(checked.pixel(1 + 3, 1 + 8), Rgb(c.FillColor));
    EXPECT_EQ(checked.pixel(1 + 9, 1 + 3), Rgb(c.HighlightColor)); // its last column, rows 3 to 5
    EXPECT_EQ(checked.pixel(0, 0), Blank);
    const QImage grayed = Paint(13, 13, [&](QPainter& p) {
        DrawCheckBoxGlyph(p, QRect(0, 0, 13, 13), TCheckBoxState::cbGrayed, 3, false,
            TVcButtonHotTrackStyle::htsFrame, c, false, false);
    });
    // The grayed mark is a square from 3 to 9 in both directions: (2, 2) and (10, 10) just outside
    // it show the disabled interior.
    EXPECT_EQ(grayed.pixel(2, 2), Rgb(c.DisabledColor));
    EXPECT_EQ(grayed.pixel(3, 3), Rgb(clBtnShadow)); // disabled mark
    EXPECT_EQ(grayed.pixel(9, 9), Rgb(clBtnShadow));
    EXPECT_EQ(grayed.pixel(10, 10), Rgb(c.DisabledColor));
    const QImage hot = Paint(13, 13, [&](QPainter& p) {
        DrawCheckBoxGlyph(p, QRect(0, 0, 13, 13), TCheckBoxState::cbUnchecked, 2, true,
            TVcButtonHotTrackStyle::htsFrame, c, true, true);
    });
    EXPECT_EQ(hot.pixel(0, 0), Rgb(c.HotDarkColor));
    EXPECT_EQ(hot.pixel(1, 1), Rgb(c.HotDarkColor)); // the hot frame two pixels wide
    EXPECT_EQ(hot.pixel(2, 2), Rgb(c.ReadOnlyColor));
    const QImage pressed = Paint(13, 13, [&](QPainter& p) {
        DrawCheckBoxGlyph(p, QRect(0, 0, 13, 13), TCheckBoxState::cbUnchecked, 1, true,
            TVcButtonHotTrackStyle::htsFrame, c, false, false);
    });
    // The pressed interior starts from FocusColor here and is darkened by 20, so it is
    // distinguishable from a box that merely has the focus.
    EXPECT_EQ(pressed.pixel(5, 5), Rgb(DarkerColor(c.FocusColor, 20)));
}

// In a 13-pixel box the tick's last column lies at offset 9, which is beyond a box of 7. The 12 x
// 12 image leaves room around the box, so that a tick drawn past the edge would be seen.
TEST(Drawing, SmallCheckBoxKeepsItsTickInside)
{
    const TGlyphColors c = GlyphColors();
    const QImage img = Paint(12, 12, [&](QPainter& p) {
        DrawCheckBoxGlyph(p, QRect(0, 0, 7, 7), TCheckBoxState::cbChecked, 0, false,
            TVcButtonHotTrackStyle::htsFrame, c, false, false);
    });
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x >= 7 || y >= 7) {
                EXPECT_EQ(img.pixel(x, y), Blank) << x << "," << y;
            }
}

TEST(Drawing, RadioGlyphCircleDotAndCorners)
{
    const TGlyphColors c = GlyphColors();
    const TColor back = 0x4080C0;
    // This switch is shared by the whole program, so the test sets it before painting instead of
    // relying on what ran earlier.
    SetHighColorDisplay(true);
    const QImage img = Paint(13, 13, [&](QPainter& p) {
        DrawRadioGlyph(p, QRect(0, 0, 13, 13), true, 0, false, TVcButtonHotTrackStyle::htsFrame, c, back,
            false, false, false);
    });
    EXPECT_EQ(img.pixel(0, 0), Rgb(back)); // outside the circle
    EXPECT_EQ(img.pixel(12, 12), Rgb(back));
    EXPECT_EQ(img.pixel(6, 0), Rgb(c.FrameColor)); // the outline
    EXPECT_EQ(img.pixel(5, 0), Rgb(LighterColor(c.FrameColor, 10)));
    EXPECT_EQ(img.pixel(4, 0), Rgb(BlendColors(c.FrameColor, back, 128))); // smoothed edge
    EXPECT_EQ(img.pixel(6, 6), Rgb(c.HighlightColor)); // the dot
    EXPECT_EQ(img.pixel(6, 4), Rgb(c.HighlightColor));
    EXPECT_EQ(
        img.pixel(4, 1), Rgb(BlendColors(c.FrameColor, c.FillColor, 128))); // shading inside the outline
    EXPECT_EQ(img.pixel(3, 3), Rgb(c.FillColor));

    // With transparency asked for, the surroundings take the key colour, and so does (4, 0), which
    // was a blend above. A blended pixel would not equal the key and would survive when the key
    // colour is masked out.
    const QImage transparent = Paint(13, 13, [&](QPainter& p) {
        DrawRadioGlyph(p, QRect(0, 0, 13, 13), false, 0, false, TVcButtonHotTrackStyle::htsFrame, c, back,
            true, false, false);
    });
    EXPECT_EQ(transparent.pixel(0, 0), Rgb(RadioTransparentKeyColor));
    EXPECT_EQ(transparent.pixel(4, 0), Rgb(RadioTransparentKeyColor));
    EXPECT_EQ(transparent.pixel(6, 6), Rgb(c.FillColor));

    SetHighColorDisplay(false);
    const QImage low = Paint(13, 13, [&](QPainter& p) {
        DrawRadioGlyph(p, QRect(0, 0, 13, 13), false, 0, false, TVcButtonHotTrackStyle::htsFrame, c, back,
            false, false, false);
    });
    // Put back right after painting, so that later tests find the high-colour setting again.
    SetHighColorDisplay(true);
    EXPECT_EQ(low.pixel(5, 1), Rgb(clSilver)); // 256 colours: silver shading
    // Without smoothing (4, 0) is the full frame colour and its neighbour (3, 0) the plain
    // background, with no blend between them.
    EXPECT_EQ(low.pixel(4, 0), Rgb(c.FrameColor));
    EXPECT_EQ(low.pixel(3, 0), Rgb(back));
}

// The 5 x 5 cell is far smaller than the 13-pixel circle. Whatever falls outside the cell must be
// cut off, while the part inside is still painted, as the white corner shows.
TEST(Drawing, SmallRadioCellShowsWhatFitsAndStaysInside)
{
    const TGlyphColors c = GlyphColors();
    const QImage img = Paint(13, 13, [&](QPainter& p) {
        DrawRadioGlyph(p, QRect(0, 0, 5, 5), true, 2, true, TVcButtonHotTrackStyle::htsInterior, c, clWhite,
            false, false, false);
    });
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            if (x >= 5 || y >= 5) {
                EXPECT_EQ(img.pixel(x, y), Blank) << x << "," << y;
            }
}

TEST(Drawing, GradientRingIsTwoPixelsWide)
{
    const QImage img = Paint(10, 10, [](QPainter& p) {
        DrawGradientRing(p, QRect(0, 0, 10, 10), TGradientDirection::gdDiagonalDown, clWhite, clBlack);
    });
    EXPECT_NE(img.pixel(0, 5), Blank);
    EXPECT_NE(img.pixel(1, 5), Blank);
    EXPECT_EQ(img.pixel(2, 5), Blank);
    EXPECT_EQ(img.pixel(5, 5), Blank);
    // With few colours the ring is left out altogether rather than drawn in bands, hence the count
    // of 0 below.
    SetHighColorDisplay(false);
    const QImage low = Paint(10, 10, [](QPainter& p) {
        DrawGradientRing(p, QRect(0, 0, 10, 10), TGradientDirection::gdDiagonalDown, clWhite, clBlack);
    });
    SetHighColorDisplay(true);
    EXPECT_EQ(Changed(low), 0);
}

// Stretching 2 x 2 to 4 x 4 turns each source pixel into a 2 x 2 block. The fuchsia one at (1, 1)
// becomes the block from (3, 3) to (4, 4), which stays out, leaving 16 - 4 = 12 pixels.
TEST(Drawing, MaskedStretchLeavesOutTheTransparentColour)
{
    QImage bitmap(2, 2, QImage::Format_RGB32);
    bitmap.fill(qRgb(255, 0, 0));
    bitmap.setPixel(1, 1, qRgb(255, 0, 255));
    const QImage img = Paint(6, 6,
        [&](QPainter& p) { DrawMaskedStretch(p, bitmap, QRect(1, 1, 4, 4), clFuchsia, QRect(0, 0, 2, 2)); });
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(3, 3), Blank); // the fuchsia quarter, stretched to 2 x 2
    EXPECT_EQ(img.pixel(4, 4), Blank);
    EXPECT_EQ(Changed(img), 12);
    // A source reaching beyond the bitmap reads only what is there; an empty one draws nothing.
    const QImage beyond = Paint(6, 6, [&](QPainter& p) {
        // The source runs from -5 up to but not including 1, so the bitmap's pixel (0, 0) is the
        // one real pixel in it.
        DrawMaskedStretch(p, bitmap, QRect(0, 0, 2, 2), clFuchsia, QRect(-5, -5, 6, 6));
    });
    EXPECT_EQ(beyond.pixel(0, 0), qRgb(255, 0, 0));
    const QImage empty = Paint(6, 6, [&](QPainter& p) {
        DrawMaskedStretch(p, bitmap, QRect(0, 0, 4, 4), clFuchsia, QRect(0, 0, 0, 2));
        DrawMaskedStretch(p, bitmap, QRect(0, 0, 0, 4), clFuchsia, QRect(0, 0, 2, 2));
    });
    EXPECT_EQ(Changed(empty), 0);
}

TEST(Drawing, ParentBackgroundIsPaintedBeneathAControl)
{
    TVcPanel parent;
    parent.resize(60, 40);
    parent.SetBorderOuter(TFrameStyleEx::fsNone);
    parent.SetVisualStyle(TVcVisualStyle::vsGradient);
    parent.SetGradientColorStyle(TVcGradientColorStyle::gcsCustom);
    parent.SetGradientColorStart(clBlack);
    parent.SetGradientColorStop(clWhite);
    // Declared after its parent, so it is destroyed first and detaches itself. In the other order
    // the parent would try to delete an object that lives on the stack.
    QWidget child(&parent);
    child.setGeometry(10, 5, 30, 20);
    // The reference is the parent's own picture of the area the child covers.
    // PaintControlBackground must shift the parent's painting by (10, 5) to match it.
    const QImage expected = parent.grab(QRect(10, 5, 30, 20)).toImage();
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Blank);
    QPainter p(&img);
    PaintControlBackground(child, p);
    p.end();
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 30; x += 7)
            EXPECT_EQ(img.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    // On a plain background a wrong offset would go unnoticed; this makes sure that the rows
    // really differ.
    EXPECT_NE(img.pixel(0, 0), img.pixel(0, 19)); // a gradient indeed
}

TEST(Drawing, DitherPatternAlternatesTwoColours)
{
    const QImage tile = DitherPatternBrush(clBtnFace, clWhite).textureImage();
    // A fatal check, as the pixel reads below are meaningful only if the tile has the expected
    // size.
    ASSERT_EQ(tile.size(), QSize(8, 8));
    EXPECT_EQ(tile.pixel(0, 0), Rgb(clBtnFace));
    EXPECT_EQ(tile.pixel(1, 0), Rgb(clWhite));
    EXPECT_EQ(tile.pixel(1, 1), Rgb(clBtnFace));
}

// The expected origins are (left + right - width) / 2, with right exclusive: (1 + 11 - 3) / 2 = 4.
// The last case gives (-10 - 5 - 2) / 2 = -8, whereas adding half the spare space to the left edge
// would give -10 + 1 = -9.
TEST(Drawing, CenterRectDividesTowardZero)
{
    EXPECT_EQ(CenterRect(QRect(0, 0, 10, 10), 4, 4), QRect(3, 3, 4, 4));
    EXPECT_EQ(CenterRect(QRect(1, 1, 10, 9), 3, 2), QRect(4, 4, 3, 2));
    EXPECT_EQ(CenterRect(QRect(-10, -10, 5, 5), 2, 2), QRect(-8, -8, 2, 2)); // -17 div 2 is -8
}

struct Stripped {
    const char* Text;
    const char* Expected;
};

TEST(Text, AcceleratorMarksAreStripped)
{
    // A doubled mark stands for one real "&", a mark at the very end has nothing to underline and
    // stays. In "&&&x" the first two make "&" and the third is dropped.
    const std::vector<Stripped> cases = { { "&File", "File" }, { "A&&B", "A&B" }, { "a&", "a&" },
        { "&&&x", "&x" }, { "", "" }, { "Проект: &сеть", "Проект: сеть" } };
    for (const Stripped& c : cases)
        EXPECT_EQ(StripAccelChars(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Expected)) << c.Text;
}

TEST(Text, FirstNonBlankCharacter)
{
    // Control characters count as blank along with space and tab. The literal is split because
    // "\x01ab" would otherwise be read as one long hexadecimal escape.
    EXPECT_EQ(FirstNonBlankChar(QStringLiteral(" \t\x01"
                                               "ab")),
        QChar(u'a'));
    // A text of blanks and a null text both give the null character, so callers can test for it
    // without checking the length first.
    EXPECT_EQ(FirstNonBlankChar(QStringLiteral("   ")), QChar(0));
    EXPECT_EQ(FirstNonBlankChar(QString()), QChar(0));
    std::bitset<256> set;
    set.set(200);
    EXPECT_TRUE(IsByteInSet(200, set));
    EXPECT_FALSE(IsByteInSet(201, set));
    EXPECT_FALSE(IsLeadByteChar('\xC0'));
}

TEST(Text, EnvironmentVariablesAreExpanded)
{
    setenv("ORTAMIR_DRAWING_TEST", "xyz", 1);
    // The variable is removed explicitly, because the surrounding environment might happen to
    // define it.
    unsetenv("ORTAMIR_DRAWING_UNSET");
    EXPECT_EQ(ExpandEnvironmentVars(QStringLiteral("a%ORTAMIR_DRAWING_TEST%b")), QStringLiteral("axyzb"));
    EXPECT_EQ(ExpandEnvironmentVars(QStringLiteral("%ORTAMIR_DRAWING_UNSET%")),
        QStringLiteral("%ORTAMIR_DRAWING_UNSET%"));
    EXPECT_EQ(ExpandEnvironmentVars(QStringLiteral("100%")), QStringLiteral("100%"));
    // The first "%" pairs with the second around " and ", which names no variable. That second "%"
    // must then still be able to open the real name, so an unknown name may not swallow its
    // closing mark.
    EXPECT_EQ(
        ExpandEnvironmentVars(QStringLiteral("5% and %ORTAMIR_DRAWING_TEST%")), QStringLiteral("5% and xyz"));
    // An empty name between two marks is left as it stands.
    EXPECT_EQ(ExpandEnvironmentVars(QStringLiteral("%%")), QStringLiteral("%%"));
}

// With DT_CALCRECT the rectangle goes in and out: its top left corner stays at (5, 6) and its size
// becomes that of the text. The accelerator mark takes no width, hence TextShowMnemonic in the
// comparison.
TEST(Text, CalcRectMeasuresWithoutDrawing)
{
    QFont font = QApplication::font();
    const QFontMetrics fm(font);
    QRect r(5, 6, 200, 100);
    const QImage img = Paint(10, 10, [&](QPainter& p) {
        p.setFont(font);
        DrawString(p, QStringLiteral("&Open"), r, DT_SINGLELINE | DT_CALCRECT);
    });
    EXPECT_EQ(Changed(img), 0);
    EXPECT_EQ(r.topLeft(), QPoint(5, 6));
    EXPECT_EQ(r.height(), fm.height());
    EXPECT_EQ(r.size(), fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, QStringLiteral("&Open")));
    // Wide enough for one "word" and not for two, so the text breaks into three lines. The given
    // height of 10 is no limit; it is replaced.
    QRect wrapped(0, 0, fm.horizontalAdvance(QStringLiteral("word")) + 2, 10);
    Paint(10, 10, [&](QPainter& p) {
        p.setFont(font);
        DrawString(p, QStringLiteral("word word word"), wrapped, DT_WORDBREAK | DT_CALCRECT);
    });
    EXPECT_EQ(wrapped.height(), 3 * fm.height()); // the bottom moves down to the last line
    EXPECT_EQ(GetFontLineHeight(font), fm.height() + 2);
    EXPECT_TRUE(IsTrueTypeFont(font));
    const TRotatedFont turned = CreateRotatedFont(font, 90);
    // The angle is given in degrees and kept in tenths of a degree.
    EXPECT_EQ(turned.Escapement, 900);
}

// System lists platform, major and minor version, as the failure messages below print them.
// Platform 2 marks the NT line and 1 the 9x line.
struct VersionCase {
    int Version;
    TSystemVersion System;
    bool AtLeast;
    bool Under;
};

// The two functions are not opposites. Code 4 on NT 5.0 is true for both and code 7 on 5.2 false
// for both, so neither can be written as the negation of the other. The codes -1 and 8 lie outside
// the known range and give false from both.
TEST(Versions, AtLeastAndUnderFollowTheirTable)
{
    const std::vector<VersionCase> cases = {
        { 2, { 2, 4, 0 }, false, false }, // NT 4.0
        { 2, { 2, 5, 0 }, true, false },
        { 2, { 2, 5, 1 }, true, false },
        { 2, { 2, 6, 0 }, true, false },
        { 3, { 1, 4, 10 }, false, false }, // 9x 4.10
        { 2, { 1, 4, 10 }, true, true },
        { 3, { 2, 5, 0 }, true, false },
        { 4, { 2, 5, 0 }, true, true },
        { 4, { 2, 5, 1 }, true, false }, // NT 5.1 is not under 5.0
        { 5, { 2, 5, 1 }, true, true },
        { 6, { 2, 5, 2 }, true, true },
        { 7, { 2, 6, 0 }, true, true },
        { 7, { 2, 5, 2 }, false, false },
        { 0, { 1, 4, 0 }, true, true },
        { 1, { 1, 4, 0 }, false, false },
        { 1, { 2, 4, 0 }, true, true },
        { 8, { 2, 6, 0 }, false, false },
        { -1, { 2, 6, 0 }, false, false },
    };
    for (const VersionCase& c : cases) {
        EXPECT_EQ(RunningAtLeast(c.Version, c.System), c.AtLeast)
            << c.Version << " on " << c.System.Platform << " " << c.System.Major << "." << c.System.Minor;
        EXPECT_EQ(RunningUnder(c.Version, c.System), c.Under)
            << c.Version << " on " << c.System.Platform << " " << c.System.Major << "." << c.System.Minor;
    }
    // Without a second argument the functions judge the running program's own system version.
    EXPECT_TRUE(RunningAtLeast(7)); // this program runs as on a current system
    EXPECT_FALSE(RunningUnder(5));
}

} // namespace
