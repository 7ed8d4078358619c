#include "controls/drawing/VcCommon.h"

#include "controls/drawing/VcColors.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

void FillLine(QPainter& p, int x, int y, int w, int h, TColor color)
{
    if (w > 0 && h > 0)
        p.fillRect(QRect(x, y, w, h), ColorToQColor(color));
}

void Pixel(QPainter& p, int x, int y, TColor color)
{
    p.fillRect(QRect(x, y, 1, 1), ColorToQColor(color));
}

QRect Inflate(QRect r, int d)
{
    return QRect(QPoint(r.left() - d, r.top() - d), QPoint(r.right() + d, r.bottom() + d));
}

// Half-open edges of a QRect.
int Right(const QRect& r)
{
    return r.left() + r.width();
}
int Bottom(const QRect& r)
{
    return r.top() + r.height();
}

QRect Shrink(QRect r, TSides sides, int d)
{
    int l = r.left(), t = r.top(), rr = Right(r), b = Bottom(r);
    if (sides.Contains(TSide::sdLeft))
        l += d;
    if (sides.Contains(TSide::sdTop))
        t += d;
    if (sides.Contains(TSide::sdRight))
        rr -= d;
    if (sides.Contains(TSide::sdBottom))
        b -= d;
    return QRect(l, t, rr - l, b - t);
}

void GrooveOrBump(QPainter& p, const QRect& bounds, TColor ul, TColor lr, TSides sides)
{
    const int l = bounds.left(), t = bounds.top(), r = Right(bounds), b = Bottom(bounds);
    const bool L = sides.Contains(TSide::sdLeft), T = sides.Contains(TSide::sdTop);
    const bool R = sides.Contains(TSide::sdRight), B = sides.Contains(TSide::sdBottom);
    if (R)
        Pixel(p, r - 1, t, lr);
    if (T && !R)
        Pixel(p, r - 1, t, ul);
    if (B)
        Pixel(p, l, b - 1, lr);
    if (L && !B)
        Pixel(p, l, b - 1, ul);
    if (T && !L)
        Pixel(p, l, t + 1, lr);
    if (L && !T)
        Pixel(p, l + 1, t, lr);
    if (B && !R)
        Pixel(p, r - 1, b - 2, ul);
    if (R && !B)
        Pixel(p, r - 2, b - 1, ul);
    QRect inner(l + 1, t + 1, r - l - 1, b - t - 1);
    DrawSides(p, inner, lr, lr, sides);
    inner.translate(-1, -1);
    DrawSides(p, inner, ul, ul, sides);
}

} // namespace

QRect DrawSides(QPainter& p, QRect bounds, TColor ulColor, TColor lrColor, TSides sides)
{
    const int l = bounds.left(), t = bounds.top(), r = Right(bounds), b = Bottom(bounds);
    if (ulColor != clNone) {
        if (sides.Contains(TSide::sdLeft))
            FillLine(p, l, t, 1, b - t, ulColor);
        if (sides.Contains(TSide::sdTop))
            FillLine(p, l, t, r - l, 1, ulColor);
    }
    if (lrColor != clNone) {
        if (sides.Contains(TSide::sdRight))
            FillLine(p, r - 1, t, 1, b - t, lrColor);
        if (sides.Contains(TSide::sdBottom))
            FillLine(p, l, b - 1, r - l, 1, lrColor);
    }
    return Shrink(bounds, sides, 1);
}

QRect DrawSidesWidth(QPainter& p, QRect bounds, TColor ulColor, TColor lrColor, int width, TSides sides)
{
    for (int i = 0; i < width; ++i)
        bounds = DrawSides(p, bounds, ulColor, lrColor, sides);
    return bounds;
}

QRect DrawBevel(QPainter& p, QRect bounds, bool lowered, TSides sides)
{
    if (lowered) {
        bounds = DrawSides(p, bounds, clBtnShadow, clBtnHighlight, sides);
        return DrawSides(p, bounds, cl3DDkShadow, cl3DLight, sides);
    }
    bounds = DrawSides(p, bounds, cl3DLight, cl3DDkShadow, sides);
    return DrawSides(p, bounds, clBtnHighlight, clBtnShadow, sides);
}

QRect DrawButtonBorder(QPainter& p, QRect bounds, bool down, TSides sides)
{
    if (down) {
        bounds = DrawSides(p, bounds, clBtnText, clBtnText, sides);
        return DrawSides(p, bounds, clBtnShadow, clBtnShadow, sides);
    }
    bounds = DrawSides(p, bounds, clBtnHighlight, cl3DDkShadow, sides);
    return DrawSides(p, bounds, cl3DLight, clBtnShadow, sides);
}

QRect DrawColorButtonBorder(QPainter& p, QRect bounds, TColor color, bool down, TSides sides)
{
    if (down) {
        bounds = DrawSides(p, bounds, DarkerColor(color, 100), DarkerColor(color, 100), sides);
        return DrawSides(p, bounds, DarkerColor(color, 50), DarkerColor(color, 50), sides);
    }
    bounds = DrawSides(p, bounds, LighterColor(color, 100), DarkerColor(color, 100), sides);
    return DrawSides(p, bounds, LighterColor(color, 40), DarkerColor(color, 50), sides);
}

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
        return Shrink(bounds, sides, 2);
    case fsBump:
        GrooveOrBump(p, bounds, clBtnHighlight, clBtnShadow, sides);
        return Shrink(bounds, sides, 2);
    }
    return bounds;
}

QRect DrawBorder(QPainter& p, QRect bounds, TFrameStyleEx style, TSides sides)
{
    if (style == TFrameStyleEx::fsFlatRounded)
        return DrawRoundedFlatBorder(p, bounds, clBtnShadow, sides);
    return DrawBorder(p, bounds, static_cast<TFrameStyle>(style), sides);
}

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

QRect DrawBox(QPainter& p, QRect bounds, TColor color)
{
    DrawSides(p, bounds, color, color, AllSides);
    return Inflate(bounds, -1);
}

QRect DrawFocusBorder(QPainter& p, QRect bounds)
{
    const int l = bounds.left(), t = bounds.top(), r = Right(bounds), b = Bottom(bounds);
    for (int y = t + 1; y < b; y += 2) {
        Pixel(p, l, y, clBlack);
        Pixel(p, r - 1, y, clBlack);
    }
    for (int x = l + 1; x < r; x += 2) {
        Pixel(p, x, t, clBlack);
        Pixel(p, x, b - 1, clBlack);
    }
    return Inflate(bounds, -1);
}

QRect DrawRoundedFlatBorder(QPainter& p, QRect bounds, TColor color, TSides sides)
{
    const int l = bounds.left(), t = bounds.top(), r = Right(bounds), b = Bottom(bounds);
    const bool L = sides.Contains(TSide::sdLeft), T = sides.Contains(TSide::sdTop);
    const bool R = sides.Contains(TSide::sdRight), B = sides.Contains(TSide::sdBottom);
    const int top = T ? t + 2 : t, bottom = B ? b - 2 : b, left = L ? l + 2 : l, right = R ? r - 2 : r;
    if (L)
        FillLine(p, l, top, 1, bottom - top, color);
    if (T)
        FillLine(p, left, t, right - left, 1, color);
    if (R)
        FillLine(p, r - 1, top, 1, bottom - top, color);
    if (B)
        FillLine(p, left, b - 1, right - left, 1, color);
    if (L && T)
        Pixel(p, l + 1, t + 1, color);
    if (T && R)
        Pixel(p, r - 2, t + 1, color);
    if (R && B)
        Pixel(p, r - 2, b - 2, color);
    if (B && L)
        Pixel(p, l + 1, b - 2, color);
    return Shrink(bounds, sides, 2);
}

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

QRect DrawOneBorder(QPainter& p, QRect r, TFrameStyleEx style, const TInnerOuterBorders& b, bool inner)
{
    using enum TFrameStyleEx;
    const TColor flat = AdjustColor(b.FlatColor, b.FlatColorAdjustment);
    switch (style) {
    case fsFlat:
        if (inner && b.SoftInnerFlat) {
            const int l = r.left(), t = r.top(), rr = Right(r), bb = Bottom(r);
            FillLine(p, l, t + 1, 1, bb - t - 2, flat);
            FillLine(p, l + 1, t, rr - l - 2, 1, flat);
            FillLine(p, rr - 1, t + 1, 1, bb - t - 2, flat);
            FillLine(p, l + 1, bb - 1, rr - l - 2, 1, flat);
            return Inflate(r, -1);
        }
        return DrawSidesWidth(p, r, flat, flat, 1, b.BorderSides);
    case fsFlatBold:
        return DrawSidesWidth(p, r, flat, flat, 2, b.BorderSides);
    case fsFlatRounded: {
        // The plain lines fill the corners that the rounded border leaves out.
        const bool band = b.BorderWidth > 0 || b.BorderInner != fsNone;
        if (!inner) {
            if (!b.Transparent) {
                const QRect q = DrawSidesWidth(p, r, b.ParentColor, b.ParentColor, 1, b.BorderSides);
                const TColor c = band ? b.BorderColor : b.Color;
                DrawSidesWidth(p, q, c, c, 1, b.BorderSides);
            } else if (band) {
                DrawSidesWidth(p, Inflate(r, -1), b.BorderColor, b.BorderColor, 1, b.BorderSides);
            }
        } else {
            const QRect q = DrawSidesWidth(p, r, b.BorderColor, b.BorderColor, 1, b.BorderSides);
            if (!b.Transparent)
                DrawSidesWidth(p, q, b.Color, b.Color, 1, b.BorderSides);
        }
        return DrawRoundedFlatBorder(p, r, flat, b.BorderSides);
    }
    case fsPopup:
        return DrawSidesWidth(p, r, b.BorderHighlight, b.BorderShadow, b.BevelWidth, b.BorderSides);
    case fsStatus:
        return DrawSidesWidth(p, r, b.BorderShadow, b.BorderHighlight, b.BevelWidth, b.BorderSides);
    default:
        return DrawBorder(p, r, style, b.BorderSides);
    }
}

} // namespace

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
    if (!keepInterior)
        DrawSidesWidth(p, r, color, color, 2, AllSides);
    using enum TFrameStyle;
    if (style == fsFlat)
        DrawSides(p, r, frameColor, frameColor, sides);
    else if (style == fsFlatBold)
        DrawSidesWidth(p, r, frameColor, frameColor, 2, sides);
    else if (color == clWindow)
        DrawBorder(p, r, style, sides);
    else
        DrawColorBorder(p, r, color, style, sides);
}

void DrawDropDownArrow(QPainter& p, QRect bounds, bool enabled)
{
    const int cx = bounds.left() + bounds.width() / 2;
    int cy = bounds.top() + bounds.height() / 2;
    if (bounds.height() % 2 == 0)
        cy -= 1;
    const TColor c = enabled ? clBlack : clBtnShadow;
    Pixel(p, cx, cy + 2, c);
    FillLine(p, cx - 1, cy + 1, 3, 1, c);
    FillLine(p, cx - 2, cy, 5, 1, c);
    FillLine(p, cx - 3, cy - 1, 7, 1, c);
}

QRect CenterRect(QRect bounds, int width, int height)
{
    return QRect((bounds.left() + Right(bounds) - width) / 2, (bounds.top() + Bottom(bounds) - height) / 2,
        width, height);
}

QString StripAccelChars(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

QFont MakeFont(const QString& name, int height, bool bold)
{
    QFont f(name);
    f.setPixelSize(std::max(1, std::abs(height)));
    f.setBold(bold);
    return f;
}

void SetFontColor(QWidget& widget, TColor color)
{
    QPalette pal = widget.palette();
    const QColor c = ColorToQColor(color);
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }) {
        pal.setColor(QPalette::Active, role, c);
        pal.setColor(QPalette::Inactive, role, c);
    }
    widget.setPalette(pal);
}

TColor GetFontColor(const QWidget& widget)
{
    return QColorToColor(widget.palette().color(QPalette::WindowText));
}

TColor GetInheritedColor(const QWidget& widget)
{
    return QColorToColor(widget.palette().color(QPalette::Window));
}

void SetBackgroundColor(QWidget& widget, TColor color)
{
    QPalette pal = widget.palette();
    const QColor c = ColorToQColor(color);
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        pal.setColor(group, QPalette::Window, c);
    widget.setPalette(pal);
}
