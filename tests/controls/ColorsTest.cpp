// Colour arithmetic on the 0..240 scale, the colour tables of the gradient
// looks, and the gradient painter's integer banding.
#include "controls/drawing/VcColors.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

TColor Rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

struct Complement {
    TColor Color;
    int Hue; // of Color
    TColor Expected;
};

TEST(Colors, ComplementTurnsTheHueBy120)
{
    // Hue 119 turns to 239, hue 120 to 0: at full saturation and luminance 120 both are pure red.
    const std::vector<Complement> cases = {
        { Rgb(0, 255, 249), 119, HLSToColor(239, 240, 120) },
        { Rgb(0, 255, 255), 120, HLSToColor(0, 240, 120) },
        { Rgb(255, 0, 0), 0, HLSToColor(120, 240, 120) },
    };
    for (const Complement& c : cases) {
        EXPECT_EQ(HueOf(c.Color), c.Hue) << std::hex << c.Color;
        EXPECT_EQ(ComplementColor(c.Color, 120), c.Expected) << std::hex << c.Color;
    }
    EXPECT_EQ(HLSToColor(239, 240, 120), clRed); // the hue is read on 239: 239 is a full turn
    EXPECT_EQ(HLSToColor(0, 240, 120), clRed);
    EXPECT_EQ(HLSToColor(120, 240, 120), Rgb(0, 252, 255)); // 120 of 239: a little past cyan
}

struct Shade {
    TColor Result;
    TColor Expected;
};

TEST(Colors, DarkerAndLighterStopAtBlackAndWhite)
{
    const std::vector<Shade> cases = {
        { DarkerColor(clBlack, 50), clBlack },
        { DarkerColor(clBlack, 255), clBlack },
        { LighterColor(clWhite, 50), clWhite },
        { LighterColor(clWhite, 255), clWhite },
        { DarkerColor(clWhite, 120), Rgb(128, 128, 128) }, // luminance 240 - 120, halves rounded to even
        { LighterColor(clBlack, 120), Rgb(128, 128, 128) },
        { LighterColor(Rgb(128, 128, 128), 200), clWhite }, // above 240 still white
        { AdjustColor(Rgb(100, 50, 20), -30), DarkerColor(Rgb(100, 50, 20), 30) },
        { AdjustColor(Rgb(100, 50, 20), 30), LighterColor(Rgb(100, 50, 20), 30) },
        { AdjustColor(clBtnFace, 0), clBtnFace }, // unresolved, still the system colour
        { BlendColors(clWhite, clBlack, 128), Rgb(128, 128, 128) },
        { BlendColors(clWhite, clBlack, 255), clWhite },
        { BlendColors(clWhite, clBlack, 0), clBlack },
        { BlendColors(Rgb(255, 0, 0), Rgb(0, 0, 255), 77), Rgb(77, 0, 178) },
        { XorColors(Rgb(0xF0, 0x0F, 0xFF), Rgb(0xFF, 0xFF, 0x00)), Rgb(0x0F, 0xF0, 0xFF) },
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].Result, cases[i].Expected) << "case " << i << std::hex << " " << cases[i].Result;
}

TEST(Colors, PureRedIsHue0FullySaturatedAtHalfLuminance)
{
    int h, s, l;
    ColorToHLS(clRed, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 240);
    EXPECT_EQ(l, 120);
    ColorToHLS(Rgb(128, 128, 128), h, s, l);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 120); // 240 x 0.50196 = 120.47
}

struct Similar {
    TColor A, B;
    bool Expected;
};

TEST(Colors, SimilarityComparesHueAndLuminanceNotSaturation)
{
    const std::vector<Similar> cases = {
        { Rgb(0x20, 0x20, 0x20), Rgb(0xE0, 0xE0, 0xE0), false }, // greys far apart in luminance
        { Rgb(0x80, 0x80, 0x80), Rgb(0x90, 0x90, 0x90), true },
        { HLSToColor(80, 240, 120), HLSToColor(80, 40, 120), true }, // saturation differs only
        { clRed, clLime, false }, // hues 0 and 80
        { clBlack, Rgb(0x30, 0x30, 0x30), true }, // luminances 0 and 45
        { clBlack, Rgb(0x40, 0x40, 0x40), false }, // 0 and 60: not within 60
    };
    for (const Similar& c : cases)
        EXPECT_EQ(ColorsAreSimilar(c.A, c.B), c.Expected) << std::hex << c.A << " " << c.B;
}

TEST(Colors, TablesWithoutThemesDeriveFromTheSystemColours)
{
    for (TVcGradientColorStyle style : { TVcGradientColorStyle::gcsSystem, TVcGradientColorStyle::gcsMSOffice,
             TVcGradientColorStyle::gcsCustom }) {
        TColor a, b, c;
        SetHighColorDisplay(true);
        GetHotTrackColors(style, a, b, c);
        EXPECT_EQ(a, clHighlight);
        EXPECT_EQ(c, BlendColors(clHighlight, clWindow, 77));
        EXPECT_EQ(b, LighterColor(c, 20));
        SetHighColorDisplay(false);
        GetHotTrackColors(style, a, b, c);
        EXPECT_EQ(b, c); // 256 colours: no gradient
        SetHighColorDisplay(true);
        GetPanelGradientColors(style, a, b);
        EXPECT_EQ(a, clWindow);
        EXPECT_EQ(b, DarkerColor(clBtnFace, 10));
        EXPECT_EQ(GetGradientFrameColor(style), LighterColor(clBtnShadow, 30));
        GetGroupBarColors(style, a, b, c);
        EXPECT_EQ(a, DarkerColor(clBtnFace, 20));
        EXPECT_EQ(b, clWindow);
        EXPECT_EQ(c, DarkerColor(clBtnFace, 40));
        GetBarGradientColors(style, a, b);
        EXPECT_EQ(a, BlendColors(clBlack, clBtnFace, 40));
        EXPECT_EQ(b, BlendColors(clBlack, clBtnFace, 80));
    }
    EXPECT_EQ(XPThemeColor(6), clBtnFace);
}

// ---- Gradients -------------------------------------------------------------------------

int Grey(const QImage& img, int x, int y)
{
    return qRed(img.pixel(x, y));
}

TEST(Gradient, NothingIsDrawnForAnEmptySize)
{
    QImage canvas(10, 10, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    QPainter p(&canvas);
    for (int d = 0; d <= static_cast<int>(TGradientDirection::gdBigSquareBox); ++d) {
        PaintGradient(p, QRect(2, 2, 0, 5), static_cast<TGradientDirection>(d), clBlack, clWhite);
        PaintGradient(p, QRect(2, 2, 5, 0), static_cast<TGradientDirection>(d), clBlack, clWhite);
    }
    p.end();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(canvas.pixel(x, y), qRgb(255, 0, 0));
    EXPECT_TRUE(GradientImage(0, 5, TGradientDirection::gdHorizontalEnd, clBlack, clWhite).isNull());
}

TEST(Gradient, RowsFollowTheFixedPointSteps)
{
    // Black to white over 10 rows: the bottom row is the stop colour, each row
    // above one step of -(255 << 16) div 10, truncated; the top row does not reach black.
    const QImage img = GradientImage(3, 10, TGradientDirection::gdHorizontalEnd, clBlack, clWhite);
    const std::vector<int> rows = { 25, 51, 76, 102, 127, 153, 178, 204, 229, 255 };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Grey(img, x, y), rows[y]) << x << "," << y;
    EXPECT_EQ(img.pixel(1, 9), qRgb(255, 255, 255)); // the last row of a gradient to white is 0xFF
}

TEST(Gradient, BandSizeHoldsAColourForItsSteps)
{
    // Band size 8: the first band keeps the stop colour for 8 steps (rows 9 to 2).
    const QImage img = GradientImage(2, 10, TGradientDirection::gdHorizontalEnd, clBlack, clWhite, 8);
    for (int y = 2; y < 10; ++y)
        EXPECT_EQ(Grey(img, 0, y), 255) << y;
    EXPECT_EQ(Grey(img, 0, 1), 51);
    EXPECT_EQ(Grey(img, 0, 0), 51);
}

TEST(Gradient, ColumnsRunFromStartOnTheLeftToStopOnTheRight)
{
    const QImage img = GradientImage(10, 2, TGradientDirection::gdVerticalEnd, clBlack, clWhite);
    EXPECT_EQ(Grey(img, 9, 1), 255);
    EXPECT_EQ(Grey(img, 0, 0), 25);
    const QImage centre = GradientImage(9, 2, TGradientDirection::gdVerticalCenter, clBlack, clWhite);
    EXPECT_EQ(Grey(centre, 4, 0), 255); // the stop colour at the centre column 9 div 2
    EXPECT_LT(Grey(centre, 0, 0), 100);
    EXPECT_LT(Grey(centre, 8, 0), 100);
}

struct TinySize {
    int W, H;
};

class TinyGradient : public ::testing::TestWithParam<TinySize> { };

// Gradients of a width or height of 1 or 2: a centre gradient's far half then
// has no steps (once a division by zero); every pixel is painted.
TEST_P(TinyGradient, PaintsEveryPixel)
{
    for (int d = 0; d <= static_cast<int>(TGradientDirection::gdBigSquareBox); ++d) {
        const QImage img = GradientImage(
            GetParam().W, GetParam().H, static_cast<TGradientDirection>(d), Rgb(10, 20, 30), clWhite);
        ASSERT_EQ(img.size(), QSize(GetParam().W, GetParam().H));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                EXPECT_TRUE(qRed(p) >= 10 && qGreen(p) >= 20 && qBlue(p) >= 30)
                    << d << " at " << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyGradient,
    ::testing::Values(TinySize { 1, 1 }, TinySize { 1, 2 }, TinySize { 2, 1 }, TinySize { 2, 2 },
        TinySize { 1, 7 }, TinySize { 7, 1 }, TinySize { 3, 3 }));

TEST(Gradient, CentreGradientOfOneOrTwoRows)
{
    const QImage one = GradientImage(4, 1, TGradientDirection::gdHorizontalCenter, clBlack, clWhite);
    EXPECT_EQ(Grey(one, 0, 0), 255); // only the centre row, in the stop colour
    const QImage two = GradientImage(4, 2, TGradientDirection::gdHorizontalCenter, clBlack, clWhite);
    EXPECT_EQ(Grey(two, 0, 1), 255);
    EXPECT_EQ(Grey(two, 0, 0), 127); // one step of -(255 << 16) div 2 above it
}

TEST(Gradient, SmallBoxIsSolidStartColour)
{
    for (TGradientDirection d : { TGradientDirection::gdHorizontalBox, TGradientDirection::gdVerticalBox,
             TGradientDirection::gdSquareBox, TGradientDirection::gdBigSquareBox }) {
        for (QSize size : { QSize(4, 4), QSize(4, 20), QSize(20, 4) }) {
            const QImage img = GradientImage(size.width(), size.height(), d, Rgb(1, 2, 3), clWhite);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    ASSERT_EQ(img.pixel(x, y), qRgb(1, 2, 3)) << static_cast<int>(d);
        }
        const QImage same = GradientImage(20, 20, d, clRed, clRed);
        EXPECT_EQ(same.pixel(10, 10), qRgb(255, 0, 0));
    }
}

TEST(Gradient, SquareBoxHasTheStopColourAtTheCentreAndIsMirrored)
{
    const QImage img = GradientImage(9, 7, TGradientDirection::gdSquareBox, clBlack, clWhite);
    EXPECT_EQ(Grey(img, 4, 3), 255); // the centre ring
    EXPECT_LT(Grey(img, 0, 0), Grey(img, 2, 2));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(img.pixel(x, y), img.pixel(8 - x, y));
            EXPECT_EQ(img.pixel(x, y), img.pixel(x, 6 - y));
        }
}

TEST(Gradient, WideBoxLeavesNoColumnUnpainted)
{
    // Over more than 256 steps the rings stop one column short of the outer
    // edge; that column keeps the start colour instead of whatever the new image held.
    const QImage img = GradientImage(2000, 600, TGradientDirection::gdVerticalBox, Rgb(0, 0, 200), clWhite);
    for (int y = 0; y < 600; y += 37) {
        EXPECT_EQ(img.pixel(0, y), qRgb(0, 0, 200)) << y;
        EXPECT_EQ(img.pixel(1999, y), qRgb(0, 0, 200)) << y;
    }
}

TEST(Gradient, DiagonalsRunCornerToCorner)
{
    const QImage up = GradientImage(40, 30, TGradientDirection::gdDiagonalUp, clBlack, clWhite);
    EXPECT_LT(Grey(up, 0, 29), 20); // start colour in the lower left
    EXPECT_GT(Grey(up, 39, 0), 235); // stop colour in the upper right, not wrapped round to black
    EXPECT_NEAR(Grey(up, 0, 0), Grey(up, 39, 29), 10); // the other two corners near the middle colour
    EXPECT_NEAR(Grey(up, 0, 0), 128, 20);
    const QImage down = GradientImage(40, 30, TGradientDirection::gdDiagonalDown, clBlack, clWhite);
    EXPECT_LT(Grey(down, 0, 0), 20);
    EXPECT_GT(Grey(down, 39, 29), 235);
    // Along a row the colour never falls back.
    for (int x = 1; x < 40; ++x)
        EXPECT_GE(Grey(up, x, 15), Grey(up, x - 1, 15)) << x;
}

TEST(Gradient, WiderThanAnIntOfFixedPointStillRunsItsWay)
{
    // 40000 pixels shifted 16 bits overflow an int: the sweep once started
    // from the wrong edge. A diagonal down still runs from the start colour at
    // the upper left to the stop colour at the lower right (three rows: the
    // corners are a few steps off either).
    const QImage down = GradientImage(40000, 3, TGradientDirection::gdDiagonalDown, clBlack, clWhite);
    EXPECT_LT(Grey(down, 0, 0), 64);
    EXPECT_GT(Grey(down, 39999, 2), 191);
    for (int x = 1000; x < 40000; x += 1000)
        EXPECT_GE(Grey(down, x, 1), Grey(down, x - 1000, 1)) << x;
    // A box 70000 wide has the stop colour at its centre and brightens towards it.
    const QImage box = GradientImage(70000, 9, TGradientDirection::gdSquareBox, clBlack, clWhite);
    EXPECT_EQ(Grey(box, 34999, 4), 255);
    EXPECT_EQ(Grey(box, 35000, 4), 255);
    EXPECT_EQ(Grey(box, 0, 4), 0);
    for (int x = 500; x < 35000; x += 500)
        EXPECT_GE(Grey(box, x, 4), Grey(box, x - 500, 4)) << x;
}

TEST(Gradient, PaintedAtTheBoundsOnly)
{
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    QPainter p(&canvas);
    PaintGradient(p, QRect(3, 4, 10, 6), TGradientDirection::gdHorizontalEnd, clBlack, clWhite);
    p.end();
    EXPECT_EQ(canvas.pixel(2, 4), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(13, 9), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(3, 10), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(12, 9), qRgb(255, 255, 255));
}

} // namespace
