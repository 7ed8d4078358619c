#include "controls/drawing/VcColors.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Colours that no palette role stands for keep the classic desktop values.
QColor FixedSystemColor(int index)
{
    switch (index) {
    case 1:
        return QColor(0x3A, 0x6E, 0xA5);
    case 2:
        return QColor(0x0A, 0x24, 0x6A);
    case 3:
    case 12:
        return QColor(0x80, 0x80, 0x80);
    case 6:
        return QColor(0, 0, 0);
    case 9:
        return QColor(0xFF, 0xFF, 0xFF);
    default:
        return QColor(0xD4, 0xD0, 0xC8);
    }
}

QColor SystemQColor(int index)
{
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0:
    case 15:
        return pal.color(QPalette::Active, QPalette::Button);
    case 4:
        return pal.color(QPalette::Active, QPalette::Window);
    case 5:
        return pal.color(QPalette::Active, QPalette::Base);
    case 7:
    case 8:
        return pal.color(QPalette::Active, QPalette::Text);
    case 13:
        return pal.color(QPalette::Active, QPalette::Highlight);
    case 14:
        return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 16:
        return pal.color(QPalette::Active, QPalette::Dark);
    case 17:
        return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 18:
        return pal.color(QPalette::Active, QPalette::ButtonText);
    case 20:
        return pal.color(QPalette::Active, QPalette::Light);
    case 21:
        return pal.color(QPalette::Active, QPalette::Shadow);
    case 22:
        return pal.color(QPalette::Active, QPalette::Midlight);
    case 23:
        return pal.color(QPalette::Active, QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::Active, QPalette::ToolTipBase);
    default:
        return FixedSystemColor(index);
    }
}

int RoundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

QColor ColorToQColor(TColor color)
{
    if (color == clNone || color == clDefault)
        return QColor();
    if (IsSystemColor(color))
        return SystemQColor(color & 0xFF);
    const auto v = static_cast<std::uint32_t>(color);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

TColor ColorToRGB(TColor color)
{
    const QColor c = ColorToQColor(color);
    return c.isValid() ? QColorToColor(c) : 0;
}

TColor QColorToColor(const QColor& color)
{
    return static_cast<TColor>(static_cast<std::uint32_t>(color.red())
        | (static_cast<std::uint32_t>(color.green()) << 8)
        | (static_cast<std::uint32_t>(color.blue()) << 16));
}

void ColorToHLS(TColor color, int& h, int& l, int& s)
{
    const auto v = static_cast<std::uint32_t>(ColorToRGB(color));
    const double r = (v & 0xFF) / 255.0;
    const double g = ((v >> 8) & 0xFF) / 255.0;
    const double b = ((v >> 16) & 0xFF) / 255.0;
    const double mx = std::max({ r, g, b });
    const double mn = std::min({ r, g, b });
    const double lum = (mx + mn) / 2;
    double hue = 0;
    double sat = 0;
    if (mx != mn) {
        const double d = mx - mn;
        sat = lum < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            hue = (g - b) / d;
        else if (g == mx)
            hue = 2 + (b - r) / d;
        else
            hue = 4 + (r - g) / d;
        hue /= 6;
        if (hue < 0)
            hue += 1;
    }
    h = RoundHalfEven(240 * hue) & 0xFF;
    l = RoundHalfEven(240 * lum) & 0xFF;
    s = RoundHalfEven(240 * sat) & 0xFF;
}

TColor HLSToColor(int h, int l, int s)
{
    // The hue is divided by 239, not 240, as the shades the controls expect do.
    const double hh = h / 239.0;
    const double ss = s / 240.0;
    const double ll = l / 240.0;
    const double m2 = ll < 0.5 ? ll * (1 + ss) : ll + ss - ll * ss;
    if (m2 <= 0)
        return 0;
    const double m1 = 2 * ll - m2;
    const double sat = (m2 - m1) / m2;
    const int sextant = static_cast<int>(6 * hh);
    const double fract = 6 * hh - sextant;
    const double vsf = m2 * sat * fract;
    const double rising = m1 + vsf;
    const double falling = m2 - vsf;
    double r, g, b;
    switch (sextant) {
    case 1:
        r = falling, g = m2, b = m1;
        break;
    case 2:
        r = m1, g = m2, b = rising;
        break;
    case 3:
        r = m1, g = falling, b = m2;
        break;
    case 4:
        r = rising, g = m1, b = m2;
        break;
    case 5:
        r = m2, g = m1, b = falling;
        break;
    default:
        r = m2, g = rising, b = m1;
        break;
    }
    auto comp
        = [](double c) { return static_cast<std::uint32_t>(std::lround(255 * std::clamp(c, 0.0, 1.0))); };
    return static_cast<TColor>(comp(r) | (comp(g) << 8) | (comp(b) << 16));
}

int HueOf(TColor color)
{
    int h, l, s;
    ColorToHLS(color, h, l, s);
    return h;
}

TColor DarkerColor(TColor color, int amount)
{
    int h, l, s;
    ColorToHLS(color, h, l, s);
    return HLSToColor(h, std::max(0, l - amount), s);
}

TColor LighterColor(TColor color, int amount)
{
    int h, l, s;
    ColorToHLS(color, h, l, s);
    return HLSToColor(h, std::min(255, l + amount), s);
}

TColor AdjustColor(TColor color, int amount)
{
    if (amount < 0)
        return DarkerColor(color, (-amount) & 0xFF);
    if (amount > 0)
        return LighterColor(color, amount);
    return color;
}

TColor BlendColors(TColor color1, TColor color2, int weight)
{
    const auto a = static_cast<std::uint32_t>(ColorToRGB(color1));
    const auto b = static_cast<std::uint32_t>(ColorToRGB(color2));
    const float f = static_cast<float>(weight) / 255.0f;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float c1 = static_cast<float>((a >> shift) & 0xFF);
        const float c2 = static_cast<float>((b >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(std::lround(c1 * f + c2 * (1 - f))) << shift;
    }
    return static_cast<TColor>(out);
}

bool ColorsAreSimilar(TColor color1, TColor color2)
{
    int h1, l1, s1, h2, l2, s2;
    ColorToHLS(color1, h1, l1, s1);
    ColorToHLS(color2, h2, l2, s2);
    return std::abs(h1 - h2) < 20 && std::abs(l1 - l2) < 60;
}

TColor ComplementColor(TColor color, int luminance)
{
    int h, l, s;
    ColorToHLS(color, h, l, s);
    h = h >= 120 ? h - 120 : h + 120;
    return HLSToColor(h, luminance, 240);
}

void PaintGradient(
    QPainter& painter, const QRect& bounds, TGradientDirection direction, TColor startColor, TColor stopColor)
{
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    const QColor c1 = ColorToQColor(startColor);
    const QColor c2 = ColorToQColor(stopColor);
    const QRectF r(bounds);
    using enum TGradientDirection;
    switch (direction) {
    case gdSquareBox:
    case gdBigSquareBox:
    case gdHorizontalBox:
    case gdVerticalBox: {
        QRadialGradient g(r.center(), std::max(r.width(), r.height()) / 2);
        g.setColorAt(0, c2);
        g.setColorAt(1, c1);
        painter.fillRect(bounds, g);
        return;
    }
    default:
        break;
    }
    QLinearGradient g;
    switch (direction) {
    case gdDiagonalUp:
        g = QLinearGradient(r.bottomLeft(), r.topRight());
        break;
    case gdDiagonalDown:
        g = QLinearGradient(r.topLeft(), r.bottomRight());
        break;
    case gdHorizontalEnd:
    case gdHorizontalCenter:
        g = QLinearGradient(r.topLeft(), r.bottomLeft());
        break;
    default:
        g = QLinearGradient(r.topLeft(), r.topRight());
        break;
    }
    g.setColorAt(0, c1);
    if (direction == gdHorizontalCenter || direction == gdVerticalCenter) {
        g.setColorAt(0.5, c2);
        g.setColorAt(1, c1);
    } else {
        g.setColorAt(1, c2);
    }
    painter.fillRect(bounds, g);
}
