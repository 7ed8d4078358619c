// The flat controls' helpers: HSL on the integer scale, derived shades,
// 3-D frames, the embossed disabled glyph and the placing of glyph and caption.
#include "controls/flat/FlatUtils.h"
#include "controls/drawing/VcColors.h"
#include "controls/flat/HSLUtils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(FlatUtils, PureRedOnTheHslScaleAndBack)
{
    double h, s, l;
    RGBtoHSL(clRed, h, s, l);
    EXPECT_DOUBLE_EQ(h, 0);
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(l, 0.5);
    int hh, ss, ll;
    RGBtoHSLRange(clRed, hh, ss, ll);
    EXPECT_EQ(hh, 0);
    EXPECT_EQ(ss, 240);
    EXPECT_EQ(ll, 120);
    EXPECT_EQ(HSLRangeToRGB(0, 240, 120), clRed);
    EXPECT_EQ(HSLtoRGB(0, 0, 0.5), 0x808080);
    RGBtoHSLRange(0x00FF00, hh, ss, ll); // green: a third of the way round
    EXPECT_EQ(hh, 80);
    EXPECT_EQ(HSLRangeToRGB(hh, ss, ll), 0x02FF00); // back on the hue's scale of 239: a trace of blue
}

TEST(FlatUtils, DerivedColourWithPercent0IsTheOldColour)
{
    EXPECT_EQ(DerivedColor(clRed, 0x123456, 0, false), 0x123456);
    // Lightness raised by 10, then by the percent, but not above 100 on the 240 scale.
    int h, s, l;
    RGBtoHSLRange(DerivedColor(clBlack, clWhite, 50, false), h, s, l);
    EXPECT_EQ(l, 60);
    RGBtoHSLRange(DerivedColor(clWhite, clWhite, 30, false), h, s, l);
    EXPECT_EQ(l, 100);
    RGBtoHSLRange(DerivedColor(clBlack, clWhite, 30, true), h, s, l);
    EXPECT_EQ(l, 0);
}

TEST(FlatUtils, Frame3DOfWidth2DrawsTwoNestedFrames)
{
    QImage img(12, 12, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    Frame3D(p, QRect(1, 1, 10, 10), clRed, clBlue, 2);
    p.end();
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    EXPECT_EQ(img.pixel(1, 1), red); // outer top-left
    EXPECT_EQ(img.pixel(10, 10), blue); // outer bottom-right
    EXPECT_EQ(img.pixel(10, 1), blue); // top-right corner: the right edge's colour
    EXPECT_EQ(img.pixel(1, 10), blue); // bottom-left corner: the bottom edge's colour
    EXPECT_EQ(img.pixel(2, 2), red); // inner frame on the 8 x 8 rectangle
    EXPECT_EQ(img.pixel(9, 9), blue);
    EXPECT_EQ(img.pixel(3, 3), white);
    EXPECT_EQ(img.pixel(0, 0), white);
    EXPECT_EQ(img.pixel(11, 11), white);
}

TEST(FlatUtils, DisabledGlyphIsEmbossed)
{
    QImage glyph(5, 5, QImage::Format_RGB32);
    glyph.fill(qRgb(255, 0, 255));
    glyph.setPixel(1, 1, qRgb(0, 0, 0));
    glyph.setPixel(3, 3, qRgb(255, 255, 255)); // white counts as background too
    const QImage out = CreateDisabledBitmap(glyph, clFuchsia, clSilver, true, clGray, clWhite);
    EXPECT_EQ(out.size(), glyph.size());
    EXPECT_EQ(out.pixel(1, 1), qRgb(128, 128, 128)); // shadow in place
    EXPECT_EQ(out.pixel(2, 2), qRgb(255, 255, 255)); // highlight one down and right
    EXPECT_EQ(out.pixel(3, 3), qRgb(192, 192, 192));
    EXPECT_EQ(out.pixel(0, 0), qRgb(192, 192, 192));
    const QImage flat = CreateDisabledBitmap(glyph, clFuchsia, clSilver, false, clGray, clWhite);
    EXPECT_EQ(flat.pixel(2, 2), qRgb(192, 192, 192));
}

TEST(FlatUtils, GlyphAloneIsCentred)
{
    const QFontMetrics fm(QApplication::font());
    const TButtonLayoutResult r = CalcButtonLayout(
        fm, QRect(0, 0, 25, 25), QPoint(1, 1), QString(), QSize(7, 4), 1, -1, 4, TButtonLayout::blGlyphTop);
    EXPECT_EQ(
        r.GlyphPos, QPoint(9 + 1, 11 + 1)); // x (25 - 7 + 1) div 2, y (25 - 4 + 1) div 2, moved by the offset
    EXPECT_TRUE(r.TextBounds.isEmpty());
}

TEST(FlatUtils, StripSaidToHoldNoGlyphsIsOneGlyph)
{
    const QFontMetrics fm(QApplication::font());
    const TButtonLayoutResult r = CalcButtonLayout(
        fm, QRect(0, 0, 20, 20), QPoint(), QString(), QSize(14, 4), 0, -1, 4, TButtonLayout::blGlyphLeft);
    EXPECT_EQ(r.GlyphPos.x(), (20 - 14 + 1) / 2);
}

TEST(FlatUtils, CaptionBesideTheGlyphMovesWithTheOffset)
{
    const QFontMetrics fm(QApplication::font());
    const QSize text = fm.boundingRect(QStringLiteral("Ab")).size();
    const TButtonLayoutResult r = CalcButtonLayout(fm, QRect(10, 20, 100, 30), QPoint(1, 2),
        QStringLiteral("Ab"), QSize(16, 16), 1, 2, 4, TButtonLayout::blGlyphLeft);
    EXPECT_EQ(r.GlyphPos, QPoint(10 + 2 + 1, 20 + (30 - 16 + 1) / 2 + 2));
    EXPECT_EQ(r.TextBounds.topLeft(), QPoint(10 + 2 + 16 + 4 + 1, 20 + (30 - text.height() + 1) / 2 + 2));
    const TButtonLayoutResult right = CalcButtonLayout(fm, QRect(0, 0, 100, 30), QPoint(),
        QStringLiteral("Ab"), QSize(16, 16), 1, -1, -1, TButtonLayout::blGlyphRight);
    const int m = (100 - 16 - text.width()) / 3;
    EXPECT_EQ(right.GlyphPos.x(), 100 - m - 16);
    EXPECT_EQ(right.TextBounds.left(), 100 - m - 16 - m - text.width());
}

} // namespace
