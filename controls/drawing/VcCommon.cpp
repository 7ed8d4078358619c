/*
 * Paints borders, glyphs and text with a QPainter, and adds small helpers for environment strings,
 * version checks, screens and widget palettes. Rectangles are taken as left, top and exclusive
 * right and bottom edges. A border is built from rings: a drawing function takes a rectangle,
 * paints along its sides and returns what is left inside, which the caller hands to the next ring
 * or uses as content area. The style functions pick colours and pass them down to DrawSides, which
 * paints through Line. Glyphs are placed around a computed centre or in fixed cell coordinates,
 * and the radio glyph is composed in an image first. Several looks become simpler when
 * HighColorDisplay is false.
 */
#include "controls/drawing/VcCommon.h"

#include "controls/drawing/VcColors.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

// QRect::right() names the last column inside, so the edge is computed from the width instead:
// left 2 and width 5 give 7, while the last column is 6. The drawing code here counts on this
// exclusive edge.
int Right(const QRect& r)
{
    return r.left() + r.width();
}

// The exclusive lower edge, the row just below the rectangle, for the same reason as in Right.
int Bottom(const QRect& r)
{
    return r.top() + r.height();
}

// Takes exclusive right and bottom edges. Edges in the wrong order are not swapped and give a
// negative width or height.
QRect MakeRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// A negative d shrinks. Nothing is clamped: a rectangle 3 wide inflated by -2 comes out with width
// -1, so callers that fill the result check its size first.
QRect Inflate(const QRect& r, int d)
{
    return MakeRect(r.left() - d, r.top() - d, Right(r) + d, Bottom(r) + d);
}

// Moves inwards only the edges whose side is in the set, so along a missing side the content
// reaches the outer edge.
QRect Shrink(const QRect& r, TSides sides, int d)
{
    return MakeRect(r.left() + (sides.Contains(TSide::sdLeft) ? d : 0),
        r.top() + (sides.Contains(TSide::sdTop) ? d : 0), Right(r) - (sides.Contains(TSide::sdRight) ? d : 0),
        Bottom(r) - (sides.Contains(TSide::sdBottom) ? d : 0));
}

// The pen's line from (x1, y1) towards (x2, y2), the end point left out; a
// line runs backwards as well (in a rectangle turned inside out).
void Line(QPainter& p, int x1, int y1, int x2, int y2, TColor color)
{
    // clNone has no colour to paint with, so the pixels below stay as they are.
    if (color == clNone)
        return;
    const QColor c = ColorToQColor(color);
    if (y1 == y2) {
        // The start pixel is painted in both directions: from 2 to 5 this fills columns 2, 3 and
        // 4, and from 5 to 2 the other branch fills 5, 4 and 3. Equal ends paint nothing, and
        // neither does a slanted line.
        if (x2 > x1)
            p.fillRect(QRect(x1, y1, x2 - x1, 1), c);
        else if (x2 < x1)
            p.fillRect(QRect(x2 + 1, y1, x1 - x2, 1), c);
    } else if (x1 == x2) {
        // The two rows differ here, so the else branch is a line that runs upwards.
        if (y2 > y1)
            p.fillRect(QRect(x1, y1, 1, y2 - y1), c);
        else
            p.fillRect(QRect(x1, y2 + 1, 1, y1 - y2), c);
    }
}

// Paints the same frame twice in single colours, one pixel apart diagonally, which gives the
// carved or raised double line. It returns nothing; callers shrink the bounds by 2 themselves.
void GrooveOrBump(QPainter& p, const QRect& bounds, TColor ul, TColor lr, TSides sides)
{
    const int l = bounds.left(), t = bounds.top(), r = Right(bounds), b = Bottom(bounds);
    const bool L = sides.Contains(TSide::sdLeft), T = sides.Contains(TSide::sdTop);
    const bool R = sides.Contains(TSide::sdRight), B = sides.Contains(TSide::sdBottom);
    // The corner pixels where a side ends without its neighbour.
    if (R)
        DrawPixel(p, r - 1, t, lr);
    if (T && !R)
        DrawPixel(p, r - 1, t, ul);
    if (B)
        DrawPixel(p, l, b - 1, lr);
    if (L && !B)
        DrawPixel(p, l, b - 1, ul);
    if (T && !L)
        DrawPixel(p, l, t + 1, lr);
    if (L && !T)
        DrawPixel(p, l + 1, t, lr);
    if (B && !R)
        DrawPixel(p, r - 1, b - 2, ul);
    if (R && !B)
        DrawPixel(p, r - 2, b - 1, ul);
    // One pixel smaller than the bounds each way, so that both copies fit: for 10 x 10 at 0,0 the
    // lr frame covers 1 to 9 and the ul frame 0 to 8.
    QRect inner = MakeRect(l + 1, t + 1, r, b);
    DrawSides(p, inner, lr, lr, sides);
    // The ul frame has to come second, because the two frames cross near the top right and bottom
    // left corners and the later one wins there.
    inner.translate(-1, -1);
    DrawSides(p, inner, ul, ul, sides);
}

} // namespace

// clNone leaves the pixel untouched.
void DrawPixel(QPainter& p, int x, int y, TColor color)
{
    if (color != clNone)
        p.fillRect(QRect(x, y, 1, 1), ColorToQColor(color));
}

// Paints a ring one pixel wide. Right and bottom come after left and top, so with all sides and
// both colours set the top right and bottom left corner pixels take lrColor. A clNone colour
// leaves its two sides unpainted.
QRect DrawSides(QPainter& p, QRect bounds, TColor ulColor, TColor lrColor, TSides sides)
{
    const int l = bounds.left(), t = bounds.top(), r = Right(bounds), b = Bottom(bounds);
    if (ulColor != clNone) {
        if (sides.Contains(TSide::sdLeft))
            Line(p, l, t, l, b, ulColor);
        if (sides.Contains(TSide::sdTop))
            Line(p, l, t, r, t, ulColor);
    }
    if (lrColor != clNone) {
        if (sides.Contains(TSide::sdRight))
            Line(p, r - 1, t, r - 1, b, lrColor);
        if (sides.Contains(TSide::sdBottom))
            Line(p, l, b - 1, r, b - 1, lrColor);
    }
    // The result shrinks by the sides asked for, even where clNone left them unpainted, so the
    // layout does not depend on the colours.
    return Shrink(bounds, sides, 1);
}

// Nests one ring inside the other; a width of 0 or less paints nothing and returns the bounds
// unchanged.
QRect DrawSidesWidth(QPainter& p, QRect bounds, TColor ulColor, TColor lrColor, int width, TSides sides)
{
    for (int i = 0; i < width; ++i)
        bounds = DrawSides(p, bounds, ulColor, lrColor, sides);
    return bounds;
}

// Two nested rings, the second drawn in the rectangle the first returned. Swapping the calls would
// turn the bevel's light and dark steps inside out.
QRect DrawBevel(QPainter& p, QRect bounds, bool lowered, TSides sides)
{
    if (lowered) {
        bounds = DrawSides(p, bounds, clBtnShadow, clBtnHighlight, sides);
        return DrawSides(p, bounds, cl3DDkShadow, cl3DLight, sides);
    }
    bounds = DrawSides(p, bounds, cl3DLight, cl3DDkShadow, sides);
    return DrawSides(p, bounds, clBtnHighlight, clBtnShadow, sides);
}

// When down, each ring has one colour on all its sides, so the button looks pressed flat instead
// of lit from the upper left.
QRect DrawButtonBorder(QPainter& p, QRect bounds, bool down, TSides sides)
{
    if (down) {
        bounds = DrawSides(p, bounds, clBtnText, clBtnText, sides);
        return DrawSides(p, bounds, clBtnShadow, clBtnShadow, sides);
    }
    bounds = DrawSides(p, bounds, clBtnHighlight, cl3DDkShadow, sides);
    return DrawSides(p, bounds, cl3DLight, clBtnShadow, sides);
}

// The same two rings as DrawButtonBorder, with shades derived from the given colour instead of
// system colours. The inner light ring is raised by 40, where DrawColorBorder uses 50.
QRect DrawColorButtonBorder(QPainter& p, QRect bounds, TColor color, bool down, TSides sides)
{
    if (down) {
        bounds = DrawSides(p, bounds, DarkerColor(color, 100), DarkerColor(color, 100), sides);
        return DrawSides(p, bounds, DarkerColor(color, 50), DarkerColor(color, 50), sides);
    }
    bounds = DrawSides(p, bounds, LighterColor(color, 100), DarkerColor(color, 100), sides);
    return DrawSides(p, bounds, LighterColor(color, 40), DarkerColor(color, 50), sides);
}

// Returns the content area: the bounds themselves for fsNone, one pixel less per drawn side for
// fsFlat, fsStatus and fsPopup, and two less for the other styles listed.
QRect DrawBorder(QPainter& p, QRect bounds, TFrameStyle style, TSides sides)
{
    using enum TFrameStyle;
    switch (style) {
    case fsNone:
        return bounds;
    case fsFlat:
        return DrawSides(p, bounds, cl3DDkShadow, cl3DDkShadow, sides);
    case fsStatus:
        return DrawSides(p, bounds, clBtnShadow, clBtnHighlight, sides);
    case fsPopup:
        return DrawSides(p, bounds, clBtnHighlight, clBtnShadow, sides);
    case fsFlatBold:
        return DrawSidesWidth(p, bounds, clBtnShadow, clBtnShadow, 2, sides);
    case fsLowered:
        return DrawBevel(p, bounds, true, sides);
    case fsRaised:
        return DrawBevel(p, bounds, false, sides);
    case fsButtonDown:
        return DrawButtonBorder(p, bounds, true, sides);
    case fsButtonUp:
        return DrawButtonBorder(p, bounds, false, sides);
    case fsGroove:
        GrooveOrBump(p, bounds, clBtnShadow, clBtnHighlight, sides);
        // GrooveOrBump reports no rectangle, so the two pixels it used are taken off here.
        return Shrink(bounds, sides, 2);
    case fsBump:
        GrooveOrBump(p, bounds, clBtnHighlight, clBtnShadow, sides);
        return Shrink(bounds, sides, 2);
    }
    // A value without a case above paints nothing and leaves the bounds whole.
    return bounds;
}

// The cast relies on both enumerations numbering their common styles alike. fsFlatRounded must be
// caught first, as the plain overload has no case for it. Keep the two in step when adding a
// style.
QRect DrawBorder(QPainter& p, QRect bounds, TFrameStyleEx style, TSides sides)
{
    if (style == TFrameStyleEx::fsFlatRounded)
        return DrawRoundedFlatBorder(p, bounds, clBtnShadow, sides);
    return DrawBorder(p, bounds, static_cast<TFrameStyle>(style), sides);
}

// The colour counterpart of DrawBorder. In the bevels, 50 darker stands for the shadow, 100 darker
// for the dark shadow, 50 lighter for the light shade and 100 lighter for the highlight. fsFlat
// takes the 50 shade, although DrawBorder uses the dark shadow there. The returned sizes are the
// same.
QRect DrawColorBorder(QPainter& p, QRect bounds, TColor color, TFrameStyle style, TSides sides)
{
    const TColor dk50 = DarkerColor(color, 50), dk100 = DarkerColor(color, 100);
    const TColor lt50 = LighterColor(color, 50), lt100 = LighterColor(color, 100);
    using enum TFrameStyle;
    switch (style) {
    case fsNone:
        return bounds;
    case fsFlat:
        return DrawSides(p, bounds, dk50, dk50, sides);
    case fsStatus:
        return DrawSides(p, bounds, dk50, lt100, sides);
    case fsPopup:
        return DrawSides(p, bounds, lt100, dk50, sides);
    case fsFlatBold:
        return DrawSidesWidth(p, bounds, dk50, dk50, 2, sides);
    case fsLowered:
        bounds = DrawSides(p, bounds, dk50, lt100, sides);
        return DrawSides(p, bounds, dk100, lt50, sides);
    case fsRaised:
        bounds = DrawSides(p, bounds, lt50, dk100, sides);
        return DrawSides(p, bounds, lt100, dk50, sides);
    case fsButtonDown:
        return DrawColorButtonBorder(p, bounds, color, true, sides);
    case fsButtonUp:
        return DrawColorButtonBorder(p, bounds, color, false, sides);
    case fsGroove:
        GrooveOrBump(p, bounds, dk50, lt100, sides);
        return Shrink(bounds, sides, 2);
    case fsBump:
        GrooveOrBump(p, bounds, lt100, dk50, sides);
        return Shrink(bounds, sides, 2);
    }
    return bounds;
}

// The returned interior has a zero or negative size when the bounds are 2 pixels or less, so it
// needs a check before it is filled.
QRect DrawBox(QPainter& p, QRect bounds, TColor color)
{
    DrawSides(p, bounds, color, color, AllSides);
    return Inflate(bounds, -1);
}

// Marks each corner with an L whose arms are length pixels long, the corner pixel included: with
// length 3 and the left edge at 0, the upper arm covers columns 0, 1 and 2.
QRect DrawCornerBrackets(QPainter& p, QRect bounds, TColor color, int length)
{
    const int l = bounds.left(), t = bounds.top(), r = Right(bounds), b = Bottom(bounds);
    // Line leaves out its end point, so the first arm stops just before the corner m and the
    // second arm, starting there, paints it. The arms lengthened by one in the calls below make up
    // for the same rule.
    auto bracket = [&](QPoint a, QPoint m, QPoint e) {
        Line(p, a.x(), a.y(), m.x(), m.y(), color);
        Line(p, m.x(), m.y(), e.x(), e.y(), color);
    };
    bracket({ l, t + length - 1 }, { l, t }, { l + length, t });
    bracket({ r - length, t }, { r - 1, t }, { r - 1, t + length });
    bracket({ r - 1, b - length }, { r - 1, b - 1 }, { r - 1 - length, b - 1 });
    bracket({ l + length - 1, b - 1 }, { l, b - 1 }, { l, b - 1 - length });
    return Inflate(bounds, -1);
}

// Dots every second pixel, starting one after the corner, so the top left corner stays empty. The
// far corners depend on the size: a width of 5 dots columns 1 and 3, a width of 6 also column 5,
// the right edge.
QRect DrawFocusBorder(QPainter& p, QRect bounds)
{
    const int l = bounds.left(), t = bounds.top(), r = Right(bounds), b = Bottom(bounds);
    for (int y = t + 1; y < b; y += 2) {
        DrawPixel(p, l, y, clBlack);
        DrawPixel(p, r - 1, y, clBlack);
    }
    for (int x = l + 1; x < r; x += 2) {
        DrawPixel(p, x, t, clBlack);
        DrawPixel(p, x, b - 1, clBlack);
    }
    return Inflate(bounds, -1);
}

// A frame with its corners cut: the lines stop two pixels short and a single pixel set diagonally
// joins them. A corner is cut only where both of its sides are drawn.
QRect DrawRoundedFlatBorder(QPainter& p, QRect bounds, TColor color, TSides sides)
{
    const int l = bounds.left(), t = bounds.top(), r = Right(bounds), b = Bottom(bounds);
    const bool L = sides.Contains(TSide::sdLeft), T = sides.Contains(TSide::sdTop);
    const bool R = sides.Contains(TSide::sdRight), B = sides.Contains(TSide::sdBottom);
    // A line keeps clear of a corner only if the neighbouring side exists, and otherwise runs to
    // the edge. With all sides on 10 x 10 at 0,0 the top line covers columns 2 to 7, and the
    // joining pixels are at 1,1 and 8,1.
    const int top = T ? t + 2 : t, bottom = B ? b - 2 : b, left = L ? l + 2 : l, right = R ? r - 2 : r;
    if (L)
        Line(p, l, top, l, bottom, color);
    if (T)
        Line(p, left, t, right, t, color);
    if (R)
        Line(p, r - 1, top, r - 1, bottom, color);
    if (B)
        Line(p, left, b - 1, right, b - 1, color);
    if (L && T)
        DrawPixel(p, l + 1, t + 1, color);
    if (T && R)
        DrawPixel(p, r - 2, t + 1, color);
    if (R && B)
        DrawPixel(p, r - 2, b - 2, color);
    if (B && L)
        DrawPixel(p, l + 1, b - 2, color);
    // Two pixels per side although the lines are one wide, because the joining pixels lie in the
    // second ring.
    return Shrink(bounds, sides, 2);
}

// Must agree with what DrawOneBorder paints, where fsPopup and fsStatus repeat their ring
// bevelWidth times. The plain DrawBorder paints those two styles one pixel wide whatever the bevel
// width.
int FrameStyleWidth(TFrameStyleEx style, int bevelWidth)
{
    using enum TFrameStyleEx;
    switch (style) {
    case fsNone:
        return 0;
    case fsFlat:
        return 1;
    case fsStatus:
    case fsPopup:
        return bevelWidth;
    default:
        return 2;
    }
}

namespace {

// Paints either the outer or the inner border of a control and returns the rectangle inside it.
// The inner flag matters for fsFlat, which may be softened, and for fsFlatRounded, whose corners
// meet different surroundings.
QRect DrawOneBorder(QPainter& p, QRect r, TFrameStyleEx style, const TInnerOuterBorders& b, bool inner)
{
    using enum TFrameStyleEx;
    const TColor flat = AdjustColor(b.FlatColor, b.FlatColorAdjustment);
    switch (style) {
    case fsFlat:
        if (inner && b.SoftInnerFlat) {
            // A box without its corner pixels, on all four sides whatever the border's sides.
            const int l = r.left(), t = r.top(), rr = Right(r), bb = Bottom(r);
            // Each line leaves out both of its end pixels: in a 6 x 6 rectangle at 0,0 the left
            // line covers rows 1 to 4.
            Line(p, l, t + 1, l, bb - 1, flat);
            Line(p, l + 1, t, rr - 1, t, flat);
            Line(p, rr - 1, t + 1, rr - 1, bb - 1, flat);
            Line(p, l + 1, bb - 1, rr - 1, bb - 1, flat);
            // One pixel comes off every side, matching the four lines just drawn and not
            // BorderSides.
            return Inflate(r, -1);
        }
        return DrawSidesWidth(p, r, flat, flat, 1, b.BorderSides);
    case fsFlatBold:
        return DrawSidesWidth(p, r, flat, flat, 2, b.BorderSides);
    case fsFlatRounded: {
        // The plain lines fill the corners that the rounded border leaves out.
        const bool band = b.BorderWidth > 0 || b.BorderInner != fsNone;
        // Outside the outer curve lies the parent, and inside it the band, or the control's own
        // colour if there is neither a band nor an inner border. When transparent, the outermost
        // ring is left alone so that what lies behind shows in the corners.
        if (!inner) {
            if (!b.Transparent) {
                const QRect q = DrawSidesWidth(p, r, b.ParentColor, b.ParentColor, 1, b.BorderSides);
                const TColor c = band ? b.BorderColor : b.Color;
                DrawSidesWidth(p, q, c, c, 1, b.BorderSides);
            } else if (band) {
                DrawSidesWidth(p, Inflate(r, -1), b.BorderColor, b.BorderColor, 1, b.BorderSides);
            }
        } else {
            // Around the inner border lies the band and within it the content, which a transparent
            // control leaves unpainted.
            const QRect q = DrawSidesWidth(p, r, b.BorderColor, b.BorderColor, 1, b.BorderSides);
            if (!b.Transparent)
                DrawSidesWidth(p, q, b.Color, b.Color, 1, b.BorderSides);
        }
        // Comes last so that the curve covers the plain fills, which then show only in the cut
        // corners.
        return DrawRoundedFlatBorder(p, r, flat, b.BorderSides);
    }
    case fsPopup:
        return DrawSidesWidth(p, r, b.BorderHighlight, b.BorderShadow, b.BevelWidth, b.BorderSides);
    case fsStatus:
        return DrawSidesWidth(p, r, b.BorderShadow, b.BorderHighlight, b.BevelWidth, b.BorderSides);
    default:
        // fsFlatRounded has been handled above, so the styles that arrive here can go through the
        // cast in DrawBorder.
        return DrawBorder(p, r, style, b.BorderSides);
    }
}

} // namespace

// Works from outside to inside, each part drawn in the rectangle the previous one returned. An
// outer fsRaised (2), a BorderWidth of 3 and an inner fsFlat (1) take 6 pixels from each drawn
// side.
QRect DrawInnerOuterBorders(QPainter& p, QRect bounds, const TInnerOuterBorders& b)
{
    QRect r = DrawOneBorder(p, bounds, b.BorderOuter, b, false);
    if (b.BorderWidth > 0)
        r = DrawSidesWidth(p, r, b.BorderColor, b.BorderColor, b.BorderWidth, b.BorderSides);
    return DrawOneBorder(p, r, b.BorderInner, b, true);
}

void DrawControlFrame(QPainter& p, int width, int height, TFrameStyle style, TColor color, TColor frameColor,
    TSides sides, bool keepInterior)
{
    const QRect r(0, 0, width, height);
    // Fills just a ring two pixels wide, not the whole area. It gives the control's colour to the
    // pixels that a one-pixel frame, or a frame without some sides, does not cover.
    if (!keepInterior)
        DrawSidesWidth(p, r, color, color, 2, AllSides);
    using enum TFrameStyle;
    // The flat styles use frameColor. For the others the raw value clWindow selects the system
    // shades, while a plain colour of the same RGB gets shades derived from it.
    if (style == fsFlat)
        DrawSides(p, r, frameColor, frameColor, sides);
    else if (style == fsFlatBold)
        DrawSidesWidth(p, r, frameColor, frameColor, 2, sides);
    else if (color == clWindow)
        DrawBorder(p, r, style, sides);
    else
        DrawColorBorder(p, r, color, style, sides);
}

// Only queues the repaint; the painting happens later in the event loop, not before this returns.
void RedrawNonClientFrame(QWidget& control, QRect bounds)
{
    if (control.isVisible())
        control.update(bounds);
}

// The two colours passed in count only for gcsCustom; other styles replace them from the table. On
// the early return nothing is painted, so the caller must not rely on the area being covered.
void DrawVisualStyleBackground(QPainter& p, QRect bounds, TVcVisualStyle visualStyle,
    TVcGradientColorStyle gradientColorStyle, bool reverse, TColor startColor, TColor stopColor)
{
    // Without desktop themes the XP look takes the gradient path too.
    if (visualStyle == TVcVisualStyle::vsClassic || !HighColorDisplay())
        return;
    if (gradientColorStyle != TVcGradientColorStyle::gcsCustom)
        GetBarGradientColors(gradientColorStyle, startColor, stopColor);
    // Swapped after the lookup, so that reverse applies to table colours and custom colours alike.
    if (reverse)
        std::swap(startColor, stopColor);
    PaintGradient(p, bounds, TGradientDirection::gdHorizontalEnd, startColor, stopColor, 1);
}

// Looks at direct children only. The property is found by name through the meta-object, so the
// child classes need no common base, and a child without it is passed over.
void InvalidateTransparentChildren(QWidget& control)
{
    for (QObject* child : control.children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        const int index = w->metaObject()->indexOfProperty("Transparent");
        if (index >= 0 && w->metaObject()->property(index).read(w).toBool())
            w->update();
    }
}

void PaintControlBackground(const QWidget& control, QPainter& p)
{
    // The parent's own painting (without its children) of the area under the
    // control. Asking the parent to repaint from here, as once done, would
    // paint the control again and again: Qt repaints a parent beneath its children anyway.
    QWidget* parent = control.parentWidget();
    if (!parent)
        return;
    // The region is in the parent's coordinates, and render places its top left corner at 0,0,
    // which is the control's own origin. Save and restore keep the caller's painter state.
    p.save();
    parent->render(&p, QPoint(0, 0), QRegion(control.geometry()), QWidget::DrawWindowBackground);
    p.restore();
}

// Scales the source part to the target size and draws it with the pixels of one colour left out.
void DrawMaskedStretch(QPainter& p, const QImage& bitmap, QRect dest, TColor transparentColor, QRect source)
{
    // Only what lies inside the bitmap is read; an empty source or target draws nothing.
    source = source.normalized().intersected(bitmap.rect());
    // A target of negative size is turned the right way round, so it does not mirror the picture.
    dest = dest.normalized();
    if (source.isEmpty() || dest.isEmpty())
        return;
    // Fast scaling copies whole pixels. Smooth scaling would mix the key colour with its
    // neighbours, and the mixed pixels would no longer match it. The conversion comes last because
    // the loop below needs 32-bit pixels with an alpha channel.
    QImage work = bitmap.copy(source)
                      .scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to full on both sides of the comparison, so just red, green and blue decide.
    // A matching pixel becomes 0, which is fully transparent in this format.
    const QRgb key = ColorToQColor(transparentColor).rgb() | 0xFF000000u;
    for (int y = 0; y < work.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    p.drawImage(dest.topLeft(), work);
}

// ---- Glyphs ----------------------------------------------------------------------------

namespace {

// Reads the painter's current brush as the background, so a caller must set it before drawing a
// glyph. On a brush close to black the arrow changes to the dark shadow colour to stay visible;
// without a brush it is black.
TColor ArrowColor(const QPainter& p, bool enabled)
{
    if (!enabled)
        return clBtnShadow;
    const QBrush& brush = p.brush();
    if (brush.style() != Qt::NoBrush && ColorsAreSimilar(QColorToColor(brush.color()), clBlack))
        return cl3DDkShadow;
    return clBlack;
}

// The centre of an arrow: the middle column, and the middle row one higher for an even height.
QPoint ArrowCentre(const QRect& bounds)
{
    // 16 x 16 at 0,0 gives the centre 8,7 and 15 x 15 gives 7,7. The lower row for even heights is
    // avoided because the arrow reaches further below the centre than above it.
    const int h = Bottom(bounds) - bounds.top();
    return { bounds.left() + (Right(bounds) - bounds.left()) / 2,
        bounds.top() + h / 2 - (h % 2 == 0 ? 1 : 0) };
}

// Centred for odd counts: 7 covers cx - 3 to cx + 3. An even count would reach one pixel further
// to the left, so the glyphs use odd ones.
void HorizontalRun(QPainter& p, int cx, int y, int count, TColor color)
{
    p.fillRect(QRect(cx - count / 2, y, count, 1), ColorToQColor(color));
}

// The upright counterpart of HorizontalRun, with the same rule for odd counts.
void VerticalRun(QPainter& p, int x, int cy, int count, TColor color)
{
    p.fillRect(QRect(x, cy - count / 2, 1, count), ColorToQColor(color));
}

} // namespace

void DrawDropDownArrow(QPainter& p, QRect bounds, TVcVisualStyle /*visualStyle*/, bool enabled)
{
    // On current systems every style draws the gradient look's triangle.
    const TColor c = ArrowColor(p, enabled);
    // The triangle is 7 wide and 4 high around this point: with the centre at 8,7 it covers
    // columns 5 to 11 and rows 6 to 9, the tip in row 9. It is not clipped to the bounds.
    const QPoint centre = ArrowCentre(bounds);
    const int cx = centre.x(), cy = centre.y();
    HorizontalRun(p, cx, cy + 2, 1, c);
    HorizontalRun(p, cx, cy + 1, 3, c);
    HorizontalRun(p, cx, cy, 5, c);
    HorizontalRun(p, cx, cy - 1, 7, c);
}

void DrawDropDownArrow(QPainter& p, QRect bounds, bool enabled)
{
    // The style passed on makes no difference, since the other overload ignores it.
    DrawDropDownArrow(p, bounds, TVcVisualStyle::vsClassic, enabled);
}

// Builds the triangle from runs of 1, 3, 5 and 7 pixels. The upright ones cover rows cy - 2 to cy
// + 1, so the down arrow sits one row higher than the one from DrawDropDownArrow. Any other
// direction draws nothing.
void DrawArrowGlyph(QPainter& p, QRect bounds, TVcVisualStyle /*visualStyle*/, bool enabled, int direction)
{
    const TColor c = ArrowColor(p, enabled);
    const QPoint centre = ArrowCentre(bounds);
    const int cx = centre.x(), cy = centre.y();
    switch (direction) {
    case 0: { // up
        const int y = cy + 1;
        HorizontalRun(p, cx, y - 3, 1, c);
        HorizontalRun(p, cx, y - 2, 3, c);
        HorizontalRun(p, cx, y - 1, 5, c);
        HorizontalRun(p, cx, y, 7, c);
        break;
    }
    case 1: { // down
        const int y = cy + 1;
        HorizontalRun(p, cx, y, 1, c);
        HorizontalRun(p, cx, y - 1, 3, c);
        HorizontalRun(p, cx, y - 2, 5, c);
        HorizontalRun(p, cx, y - 3, 7, c);
        break;
    }
    case 2: { // left
        // Both sideways arrows fill columns cx - 2 to cx + 1; the left one has its tip in the
        // first of them and the right one in the last.
        const int x = cx - 2;
        VerticalRun(p, x, cy, 1, c);
        VerticalRun(p, x + 1, cy, 3, c);
        VerticalRun(p, x + 2, cy, 5, c);
        VerticalRun(p, x + 3, cy, 7, c);
        break;
    }
    case 3: { // right
        const int x = cx - 2;
        VerticalRun(p, x + 3, cy, 1, c);
        VerticalRun(p, x + 2, cy, 3, c);
        VerticalRun(p, x + 1, cy, 5, c);
        VerticalRun(p, x, cy, 7, c);
        break;
    }
    default:
        break;
    }
}

void DrawCrossGlyph(QPainter& p, QRect bounds, TColor color)
{
    // An X with arms two pixels thick; a larger one in a cell of at least 9 x 11.
    const int d = (bounds.height() >= 11 && bounds.width() >= 9) ? 4 : 3;
    const QPoint c = ArrowCentre(bounds);
    // The outline in order around the X: two points for the end of each arm, then one for the
    // notch before the next arm. Changing the order would make the edges cross.
    const QPoint offsets[12] = { { -d, -d + 1 }, { -d + 1, -d }, { 0, -1 }, { d - 1, -d }, { d, -d + 1 },
        { 1, 0 }, { d, d - 1 }, { d - 1, d }, { 0, 1 }, { -d + 1, d }, { -d, d - 1 }, { -1, 0 } };
    QPolygon polygon;
    for (const QPoint& o : offsets)
        polygon << c + o;
    p.save();
    // Without a pen the outline adds no thickness, and without antialiasing the arms keep hard
    // pixel edges.
    p.setPen(Qt::NoPen);
    p.setBrush(ColorToQColor(color));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawPolygon(polygon);
    p.restore();
}

// The colour depends on the painter's brush, as described at ArrowColor.
void DrawCrossGlyph(QPainter& p, QRect bounds, TVcVisualStyle /*visualStyle*/, bool enabled)
{
    DrawCrossGlyph(p, bounds, ArrowColor(p, enabled));
}

void DrawGradientRing(
    QPainter& p, QRect bounds, TGradientDirection direction, TColor startColor, TColor stopColor)
{
    if (!HighColorDisplay())
        return;
    p.save();
    // The gradient is computed over the whole bounds and clipped to a ring two pixels wide, so the
    // colours run on from side to side. Intersecting keeps the clip the caller had set.
    p.setClipRegion(QRegion(bounds).subtracted(QRegion(Inflate(bounds, -2))), Qt::IntersectClip);
    PaintGradient(p, bounds, direction, startColor, stopColor, 1);
    p.restore();
}

namespace {

TColor GlyphInterior(
    int state, bool focused, const TGlyphColors& colors, bool readOnly, bool readOnlyColorOnFocus)
{
    // States 1 and 3 take precedence over focus and read-only. Otherwise a focused glyph shows the
    // read-only colour only if readOnlyColorOnFocus is also set.
    switch (state) {
    case 1:
        return DarkerColor(colors.FocusColor, 20);
    case 3:
        return colors.DisabledColor;
    default:
        if (focused)
            return readOnly && readOnlyColorOnFocus ? colors.ReadOnlyColor : colors.FocusColor;
        return readOnly ? colors.ReadOnlyColor : colors.FillColor;
    }
}

// The radio glyph's work image in the coordinates of its 13 x 13 cell; pixels
// beyond a smaller image are neither written nor read (read as the interior).
class GlyphCell {
public:
    // The fill colour is kept as a plain RGB value, so that Get returns the same kind of colour
    // inside the image and beyond it.
    GlyphCell(QSize size, TColor fill)
        : img_(size, QImage::Format_RGB32)
        , fill_(ColorToRGB(fill))
    {
        img_.fill(ColorToQColor(fill));
    }
    void Set(int x, int y, TColor color)
    {
        // The glyph's coordinates are fixed, so a cell smaller than 13 x 13 would otherwise be
        // written outside its image.
        if (img_.rect().contains(x, y))
            img_.setPixel(x, y, ColorToQColor(color).rgb());
    }
    void Set(std::initializer_list<QPoint> points, TColor color)
    {
        for (const QPoint& pt : points)
            Set(pt.x(), pt.y(), color);
    }
    TColor Get(int x, int y) const
    {
        return img_.rect().contains(x, y) ? QColorToColor(QColor(img_.pixel(x, y))) : fill_;
    }
    // Mixes the colour into what the pixel holds now, with a weight of 255 giving the colour
    // alone. The result depends on the earlier steps, and a point listed twice would be mixed
    // twice.
    void Blend(std::initializer_list<QPoint> points, TColor color, int weight)
    {
        for (const QPoint& pt : points)
            Set(pt.x(), pt.y(), BlendColors(color, Get(pt.x(), pt.y()), weight));
    }
    QImage& Image() { return img_; }

private:
    QImage img_;
    TColor fill_;
};

} // namespace

void DrawCheckBoxGlyph(QPainter& p, QRect bounds, TCheckBoxState checkState, int state, bool focused,
    TVcButtonHotTrackStyle hotTrackStyle, const TGlyphColors& colors, bool readOnly,
    bool readOnlyColorOnFocus)
{
    // With htsFrame the frame takes the hot colour here and a second box of that colour follows at
    // the end, which makes the hot frame two pixels thick.
    const bool hotFrame = state == 2 && hotTrackStyle == TVcButtonHotTrackStyle::htsFrame;
    const QRect r = DrawBox(p, bounds, hotFrame ? colors.HotDarkColor : colors.FrameColor);
    if (r.width() > 0 && r.height() > 0)
        p.fillRect(r, ColorToQColor(GlyphInterior(state, focused, colors, readOnly, readOnlyColorOnFocus)));
    const TColor mark = state == 3 ? clBtnShadow : colors.HighlightColor;
    if (checkState == TCheckBoxState::cbChecked) {
        // The tick, column by column from the box's outer corner; in a box
        // smaller than usual it stays inside the frame instead of painting over the caption.
        struct Run {
            int Column, FirstRow;
        };
        // Each column is three pixels high, with the lowest point in column 5, rows 7 to 9.
        // Positions count from the outer corner: a 13 x 13 box shows the whole tick, while a 9 x 9
        // box drops columns 8 and 9 and rows 8 and 9.
        constexpr Run tick[] = { { 3, 5 }, { 4, 6 }, { 5, 7 }, { 6, 6 }, { 7, 5 }, { 8, 4 }, { 9, 3 } };
        const QColor c = ColorToQColor(mark);
        for (const Run& run : tick)
            for (int row = run.FirstRow; row < run.FirstRow + 3; ++row) {
                const QPoint pt(bounds.left() + run.Column, bounds.top() + row);
                if (r.contains(pt))
                    p.fillRect(QRect(pt, QSize(1, 1)), c);
            }
    } else if (checkState == TCheckBoxState::cbGrayed) {
        // Two pixels in from the interior: a 13 x 13 box has an 11 x 11 interior and a 7 x 7 grey
        // mark. The size is checked because a small box leaves nothing here.
        const QRect g = Inflate(r, -2);
        if (g.width() > 0 && g.height() > 0)
            p.fillRect(g, ColorToQColor(mark));
    }
    // Painted over the interior, so it must follow the fill. In a 13 x 13 box the tick starts in
    // column 3 and the gradient ring ends in column 2, so they do not touch.
    if (state == 2) {
        if (hotTrackStyle == TVcButtonHotTrackStyle::htsInterior)
            DrawGradientRing(
                p, r, TGradientDirection::gdDiagonalDown, colors.HotLightColor, colors.HotDarkColor);
        else
            DrawBox(p, r, colors.HotDarkColor);
    }
}

void DrawRadioGlyph(QPainter& p, QRect bounds, bool checked, int state, bool focused,
    TVcButtonHotTrackStyle hotTrackStyle, const TGlyphColors& colors, TColor color, bool transparent,
    bool readOnly, bool readOnlyColorOnFocus)
{
    // An image without pixels cannot be painted on, so an empty cell ends here.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    const bool high = HighColorDisplay();
    const bool hotFrame = state == 2 && hotTrackStyle == TVcButtonHotTrackStyle::htsFrame;
    // 1. The interior.
    GlyphCell cell(bounds.size(), GlyphInterior(state, focused, colors, readOnly, readOnlyColorOnFocus));
    // 2. Outline colours.
    const TColor f = hotFrame ? colors.HotDarkColor : colors.FrameColor;
    // A slightly lighter outline shade for some of the pixels softens the circle; with few colours
    // both shades are the same.
    const TColor f2 = high ? LighterColor(f, 10) : f;
    // 3. The hot ring.
    if (state == 2 && high) {
        if (hotFrame) {
            cell.Set({ { 5, 1 }, { 6, 1 }, { 7, 1 }, { 1, 5 }, { 1, 6 }, { 1, 7 }, { 11, 5 }, { 11, 6 },
                         { 11, 7 }, { 5, 11 }, { 6, 11 }, { 7, 11 } },
                f2);
            cell.Set(
                { { 4, 1 }, { 8, 1 }, { 1, 4 }, { 11, 4 }, { 1, 8 }, { 11, 8 }, { 4, 11 }, { 8, 11 } }, f);
        } else {
            const QRect all = cell.Image().rect();
            // The gradient may reach all but the middle 5 x 5 pixels of a 13 x 13 cell, and the
            // two bars taken out next round that hole off.
            QRegion ring = QRegion(all).subtracted(QRegion(Inflate(all, -4)));
            ring = ring.subtracted(QRegion(MakeRect(5, 3, 8, 10))).subtracted(QRegion(MakeRect(3, 5, 10, 8)));
            // This painter lives only within the branch, so it has finished before the later steps
            // write pixels directly.
            QPainter ip(&cell.Image());
            ip.setClipRegion(ring);
            PaintGradient(
                ip, all, TGradientDirection::gdDiagonalDown, colors.HotLightColor, colors.HotDarkColor, 1);
        }
    }
    // 4. The corners outside the circle.
    const TColor outside = transparent ? RadioTransparentKeyColor : color;
    // This also covers the corners that the square gradient of step 3 has just painted, so it
    // cannot come earlier.
    cell.Set({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 10, 0 }, { 11, 0 }, { 12, 0 }, { 0, 12 }, { 1, 12 }, { 2, 12 },
                 { 10, 12 }, { 11, 12 }, { 12, 12 }, { 0, 1 }, { 1, 1 }, { 11, 1 }, { 12, 1 }, { 0, 11 },
                 { 1, 11 }, { 11, 11 }, { 12, 11 }, { 0, 2 }, { 12, 2 }, { 0, 10 }, { 12, 10 } },
        outside);
    // 5. The edge smoothed towards the outside colour.
    TColor a = outside, b = outside;
    // With transparency both edge shades stay equal to the key colour, since a blended pixel would
    // no longer match it. Otherwise a black frame on white gives 127 for a (weight 128) and 215
    // for b (weight 40).
    if (!transparent) {
        a = high ? BlendColors(f, color, 128) : f;
        b = high ? BlendColors(f, color, 40) : color;
    }
    cell.Set({ { 4, 0 }, { 8, 0 }, { 2, 1 }, { 10, 1 }, { 1, 2 }, { 11, 2 }, { 0, 4 }, { 12, 4 }, { 0, 8 },
                 { 12, 8 }, { 1, 10 }, { 11, 10 }, { 2, 11 }, { 10, 11 }, { 4, 12 }, { 8, 12 } },
        a);
    cell.Set({ { 3, 0 }, { 9, 0 }, { 0, 3 }, { 12, 3 }, { 0, 9 }, { 12, 9 }, { 3, 12 }, { 9, 12 } }, b);
    // 6. The outline.
    cell.Set({ { 6, 0 }, { 3, 1 }, { 9, 1 }, { 1, 3 }, { 11, 3 }, { 0, 6 }, { 12, 6 }, { 1, 9 }, { 11, 9 },
                 { 3, 11 }, { 9, 11 }, { 6, 12 } },
        f);
    cell.Set({ { 5, 0 }, { 7, 0 }, { 2, 2 }, { 10, 2 }, { 0, 5 }, { 12, 5 }, { 0, 7 }, { 12, 7 }, { 2, 10 },
                 { 10, 10 }, { 5, 12 }, { 7, 12 } },
        f2);
    // 7. Inner shading.
    if (!high) {
        // With few colours a fixed silver takes the place of blended shades.
        cell.Set({ { 4, 1 }, { 8, 1 }, { 1, 4 }, { 11, 4 }, { 1, 8 }, { 11, 8 }, { 4, 11 }, { 8, 11 } }, f);
        cell.Set({ { 5, 1 }, { 7, 1 }, { 3, 2 }, { 9, 2 }, { 2, 3 }, { 10, 3 }, { 1, 5 }, { 11, 5 }, { 1, 7 },
                     { 11, 7 }, { 2, 9 }, { 10, 9 }, { 3, 10 }, { 9, 10 }, { 5, 11 }, { 7, 11 } },
            clSilver);
    } else if (!hotFrame) {
        // The frame colour fades inwards over what is already there, the plain interior or the hot
        // gradient, so these steps must follow step 3.
        cell.Blend(
            { { 4, 1 }, { 8, 1 }, { 1, 4 }, { 11, 4 }, { 1, 8 }, { 11, 8 }, { 4, 11 }, { 8, 11 } }, f, 128);
        cell.Blend({ { 5, 1 }, { 7, 1 }, { 3, 2 }, { 9, 2 }, { 2, 3 }, { 10, 3 }, { 1, 5 }, { 11, 5 },
                       { 1, 7 }, { 11, 7 }, { 2, 9 }, { 10, 9 }, { 3, 10 }, { 9, 10 }, { 5, 11 }, { 7, 11 } },
            f, 80);
        cell.Blend({ { 6, 1 }, { 1, 6 }, { 11, 6 }, { 6, 11 } }, f, 40);
    } else {
        // The hot frame already fills the ring next to the outline, so its shading starts one
        // pixel further in.
        cell.Blend(
            { { 3, 2 }, { 9, 2 }, { 2, 3 }, { 10, 3 }, { 2, 9 }, { 10, 9 }, { 3, 10 }, { 9, 10 } }, f, 150);
        cell.Blend(
            { { 4, 2 }, { 8, 2 }, { 2, 4 }, { 10, 4 }, { 2, 8 }, { 10, 8 }, { 4, 10 }, { 8, 10 } }, f, 80);
    }
    // 8. The dot.
    if (checked) {
        const TColor d = state == 3 ? clBtnShadow : colors.HighlightColor;
        // Pixel 4,4 lies outside the dot, and in a full-size cell the hot ring spares it, so it
        // still holds the interior colour. The soft edge is 153/255, or 60 per cent, dot colour.
        const TColor d2 = high ? BlendColors(d, cell.Get(4, 4), 153) : d;
        // The 3 x 3 core and the points below make a 5 x 5 dot without its four corners.
        for (int y = 5; y < 8; ++y)
            for (int x = 5; x < 8; ++x)
                cell.Set(x, y, d);
        cell.Set({ { 6, 4 }, { 4, 6 }, { 8, 6 }, { 6, 8 } }, d);
        cell.Set({ { 5, 4 }, { 7, 4 }, { 4, 5 }, { 8, 5 }, { 4, 7 }, { 8, 7 }, { 5, 8 }, { 7, 8 } }, d2);
    }
    // The image has no alpha channel: in a transparent glyph the corners are drawn in the key
    // colour, and masking them is left to the caller.
    p.drawImage(bounds.topLeft(), cell.Image());
}

// A checkerboard of single pixels. The tile's size is even, so the pattern continues without a
// seam from one tile to the next.
QBrush DitherPatternBrush(TColor color1, TColor color2)
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    const QRgb c1 = ColorToQColor(color1).rgb(), c2 = ColorToQColor(color2).rgb();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, (x + y) % 2 == 0 ? c1 : c2);
    return QBrush(pattern);
}

QRect CenterRect(QRect bounds, int width, int height)
{
    // A size larger than the bounds sticks out on both sides. An odd remainder is cut off: width 5
    // in bounds from 0 to 10 starts at 2.
    return QRect((bounds.left() + Right(bounds) - width) / 2, (bounds.top() + Bottom(bounds) - height) / 2,
        width, height);
}

// ---- Text ------------------------------------------------------------------------------

void DrawString(QPainter& p, const QString& text, QRect& bounds, unsigned flags)
{
    // Translates the DT_ flags to Qt's. With DT_CALCRECT nothing is drawn and bounds is rewritten
    // to the size needed; otherwise bounds is only read.
    int qt = 0;
    if (flags & DT_CENTER)
        qt |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT)
        qt |= Qt::AlignRight;
    else
        qt |= Qt::AlignLeft;
    const bool single = flags & DT_SINGLELINE;
    // Vertical alignment counts only for a single line; text of several lines starts at the top
    // whatever the flags say.
    if (single) {
        qt |= Qt::TextSingleLine;
        if (flags & DT_VCENTER)
            qt |= Qt::AlignVCenter;
        else if (flags & DT_BOTTOM)
            qt |= Qt::AlignBottom;
        else
            qt |= Qt::AlignTop;
    } else {
        qt |= Qt::AlignTop;
    }
    if (flags & DT_WORDBREAK)
        qt |= Qt::TextWordWrap;
    if (flags & DT_EXPANDTABS)
        qt |= Qt::TextExpandTabs;
    if (flags & DT_NOCLIP)
        qt |= Qt::TextDontClip;
    // Unless DT_NOPREFIX is set, an & marks the accelerator and is not shown itself.
    qt |= (flags & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    const QFontMetrics fm(p.font());
    QString shown = text;
    // Shortened before measuring, so with DT_CALCRECT the result is the size of the text with its
    // ellipsis.
    if ((flags & DT_END_ELLIPSIS) && single)
        shown = fm.elidedText(text, Qt::ElideRight, std::max(0, bounds.width()), qt);
    if (flags & DT_CALCRECT) {
        // Wrapped text is measured in the width the caller passed in; other text gets a width so
        // large that it does not limit the result.
        const int width = (flags & DT_WORDBREAK) ? std::max(1, bounds.width()) : 1 << 20;
        // Alignment would only shift the extent within the huge rectangle. Its size alone is used,
        // and bounds keeps its top left corner.
        const QRect extent = fm.boundingRect(
            QRect(0, 0, width, 1 << 20), qt & ~Qt::AlignVertical_Mask & ~Qt::AlignHorizontal_Mask, shown);
        bounds = QRect(bounds.topLeft(), extent.size());
        return;
    }
    p.drawText(bounds, qt, shown);
}

// Takes bounds by value, so the caller's rectangle stays as it is.
void DrawStringCentered(QPainter& p, const QString& text, QRect bounds)
{
    DrawString(p, text, bounds, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The angle is in degrees and the escapement in tenths: 90 becomes 900. The font itself is not
// turned; drawing needs RotateForEscapement as well.
TRotatedFont CreateRotatedFont(const QFont& font, int angle)
{
    TRotatedFont out;
    out.Font = font;
    // Reduces the weight to two steps: a light font becomes normal and a demi-bold one bold.
    out.Font.setWeight(font.bold() ? QFont::Bold : QFont::Normal);
    out.Escapement = angle * 10;
    return out;
}

void RotateForEscapement(QPainter& p, QPoint origin, int escapement)
{
    // Moving to the origin and back makes it the fixed point of the turn. The painter stays
    // rotated, so the caller saves and restores it.
    p.translate(origin);
    p.rotate(-escapement / 10.0); // escapements turn anticlockwise, the painter clockwise
    p.translate(-origin);
}

bool IsTrueTypeFont(const QFont& font)
{
    // QFontInfo describes the font Qt really uses, which may be a substitute. The test is whether
    // that font scales smoothly, not which file format it has.
    const QFontInfo info(font);
    return QFontDatabase::isSmoothlyScalable(info.family(), info.styleName());
}

int GetFontLineHeight(const QFont& font)
{
    // Two pixels of spacing are added to the font's own height, so a metric height of 16 gives 18.
    return QFontMetrics(font).height() + 2;
}

QString StripAccelChars(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Drops an & and keeps the character after it: "&File" becomes "File" and "R&&D" becomes
        // "R&D". An & at the very end stays.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

QChar FirstNonBlankChar(const QString& text)
{
    // Everything up to the space character counts as blank, control characters included; a
    // no-break space does not. A null character means that nothing was found.
    for (const QChar c : text)
        if (c.unicode() > u' ')
            return c;
    return QChar(0);
}

bool IsByteInSet(unsigned char value, const std::bitset<256>& set)
{
    // An unsigned char cannot exceed 255, so the index fits the set and test does not throw.
    return set.test(value);
}

// The same answer for every byte, so callers treat each byte as a character of its own.
bool IsLeadByteChar(char /*ch*/)
{
    return false;
}

// Replaces %name% by the variable's value. Inserted values are not scanned again, so a % inside
// one stays as it is.
QString ExpandEnvironmentVars(const QString& text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'%', i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const qsizetype close = text.indexOf(u'%', open + 1);
        // A last % without a partner is copied together with the rest of the text.
        if (close < 0) {
            out += text.mid(open);
            break;
        }
        const QString name = text.mid(open + 1, close - open - 1);
        const QByteArray key = name.toLocal8Bit();
        // A variable that is set but empty is replaced by nothing. The pair "%%" has no name and
        // stays in the text.
        if (!name.isEmpty() && qEnvironmentVariableIsSet(key.constData())) {
            out += qEnvironmentVariable(key.constData());
            i = close + 1;
        } else {
            // Not a variable: the "%" stays and the closing one may open the next name.
            out += text.mid(open, close - open);
            // With x not set, "%x%TEMP%" keeps "%x" and then reads %TEMP% from the second sign.
            // The position moves on each time because close lies beyond open, so the loop ends.
            i = close;
        }
    }
    return out;
}

// ---- System versions and monitors -------------------------------------------------------

bool RunningAtLeast(int version, const TSystemVersion& s)
{
    // Each number asks for a lowest version, and some also for platform 2. Where a minor number is
    // compared, a higher major number passes on its own: 5.0 satisfies number 2 although its minor
    // number is below 10. Other platforms and unknown numbers give false.
    const bool any = s.Platform == 1 || s.Platform == 2;
    const bool nt = s.Platform == 2;
    switch (version) {
    case 0:
        return any && s.Major >= 4;
    case 1:
        return nt && s.Major >= 4;
    case 2:
        return any && ((s.Major >= 4 && s.Minor >= 10) || s.Major >= 5);
    case 3:
        return any && ((s.Major >= 4 && s.Minor >= 90) || s.Major >= 5);
    case 4:
        return nt && s.Major >= 5;
    case 5:
        return nt && ((s.Major == 5 && s.Minor >= 1) || s.Major >= 6);
    case 6:
        return nt && ((s.Major >= 5 && s.Minor >= 2) || s.Major >= 6);
    case 7:
        return nt && s.Major >= 6;
    default:
        return false;
    }
}

bool RunningUnder(int version, const TSystemVersion& s)
{
    // Matches one particular version instead of a minimum: for 5.1 on platform 2 only number 5 is
    // true here, while RunningAtLeast holds for 0 to 5. A major number above 6 matches none.
    const bool w9x = s.Platform == 1;
    const bool nt = s.Platform == 2;
    switch (version) {
    case 0:
        return w9x && s.Major <= 4 && s.Minor == 0;
    case 1:
        return nt && s.Major <= 4;
    case 2:
        return w9x && s.Major <= 4 && s.Minor == 10;
    case 3:
        return w9x && s.Major <= 4 && s.Minor == 90;
    case 4:
        return nt && s.Major == 5 && s.Minor == 0;
    case 5:
        return nt && s.Major == 5 && s.Minor == 1;
    case 6:
        return nt && s.Major == 5 && s.Minor == 2;
    case 7:
        return nt && s.Major == 6 && s.Minor == 0;
    default:
        return false;
    }
}

// Asks about the values a default TSystemVersion carries; the system is not queried here.
bool RunningAtLeast(int version)
{
    return RunningAtLeast(version, TSystemVersion {});
}

bool RunningUnder(int version)
{
    return RunningUnder(version, TSystemVersion {});
}

// The whole screen, including the parts that task bars cover; empty if the widget has no screen.
QRect MonitorRect(const QWidget& control)
{
    const QScreen* screen = control.screen();
    return screen ? screen->geometry() : QRect();
}

// Like MonitorRect, but without the space the desktop reserves for task bars and the like.
QRect MonitorWorkArea(const QWidget& control)
{
    const QScreen* screen = control.screen();
    return screen ? screen->availableGeometry() : QRect();
}

// Gives null for a point that lies on no screen, so callers must check the result.
QScreen* MonitorFromPoint(QPoint point)
{
    return QGuiApplication::screenAt(point);
}

// ---- Fonts and colours of widgets --------------------------------------------------------

QFont MakeFont(const QString& name, int height, bool bold)
{
    QFont f(name);
    // The sign of the height is dropped, so -11 and 11 both give 11 pixels. A pixel size must be
    // positive, so 0 becomes 1.
    f.setPixelSize(std::max(1, std::abs(height)));
    f.setBold(bold);
    return f;
}

void SetFontColor(QWidget& widget, TColor color)
{
    QPalette pal = widget.palette();
    const QColor c = ColorToQColor(color);
    // Sets the three text roles so that labels, edits and buttons all follow. The disabled group
    // is left out, so disabled text keeps its own colour.
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }) {
        pal.setColor(QPalette::Active, role, c);
        pal.setColor(QPalette::Inactive, role, c);
    }
    widget.setPalette(pal);
}

TColor GetFontColor(const QWidget& widget)
{
    // Reads one of the roles SetFontColor writes, from the widget's current colour group; for a
    // disabled widget that is the disabled colour, which SetFontColor does not touch.
    return QColorToColor(widget.palette().color(QPalette::WindowText));
}

TColor GetInheritedColor(const QWidget& widget)
{
    // The widget's palette already includes what it takes over from its parent, so no walk up the
    // parents is needed.
    return QColorToColor(widget.palette().color(QPalette::Window));
}

namespace {

// Writes all three groups, disabled included, so the background stays the same when the widget is
// disabled or its window loses focus. The changes are collected in a copy and set once.
void SetRoleColors(QWidget& widget, TColor color, std::initializer_list<QPalette::ColorRole> roles)
{
    QPalette pal = widget.palette();
    const QColor c = ColorToQColor(color);
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        for (QPalette::ColorRole role : roles)
            pal.setColor(group, role, c);
    widget.setPalette(pal);
}

} // namespace

void SetBackgroundColor(QWidget& widget, TColor color)
{
    // The role that GetInheritedColor reads back.
    SetRoleColors(widget, color, { QPalette::Window });
}

void SetEditBackgroundColor(QWidget& widget, TColor color, bool faceToo)
{
    // Base lies behind the text of an edit field; Button colours the face of button-like parts,
    // which is left alone unless asked for.
    if (faceToo)
        SetRoleColors(widget, color, { QPalette::Base, QPalette::Button });
    else
        SetRoleColors(widget, color, { QPalette::Base });
}
