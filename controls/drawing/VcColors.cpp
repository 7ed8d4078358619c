/*
 * Converts colours between TColor (red in the low byte), QColor and hue, luminance and saturation,
 * derives the controls' shades from them, and renders banded gradients. System colours are
 * resolved through the application palette at each conversion, so a derived shade reflects the
 * palette of that moment. GradientImage sends each direction to a linear, centre, box or diagonal
 * layout; all of them move the colour with ColorSteps and use BandSteps to decide how long a band
 * must last. Whether the display has high colour is found once and kept for the process.
 */
#include "controls/drawing/VcColors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

// The run-time's Round: halves go to the even neighbour.
int RoundHalfEven(double v)
{
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

bool highColorDisplay = true;
bool highColorDisplayKnown = false;

} // namespace

QColor ColorToQColor(TColor color)
{
    // These two carry no colour, so the result is an invalid QColor; ColorToRGB tests for that and
    // returns 0, which is black.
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
    // Alpha is dropped, and the result is a plain RGB value even when the colour came from a
    // palette role.
    return static_cast<TColor>(static_cast<std::uint32_t>(color.red())
        | (static_cast<std::uint32_t>(color.green()) << 8)
        | (static_cast<std::uint32_t>(color.blue()) << 16));
}

void ColorToHLSFractions(TColor color, double& hue, double& sat, double& lum)
{
    // Results are fractions of 1. Pure blue has a maximum of 1 and a minimum of 0, so lum is 0.5,
    // sat is 1 / (2 - 1) = 1 and hue is (4 + 0) / 6 = 0.667.
    const auto v = static_cast<std::uint32_t>(ColorToRGB(color));
    const double r = (v & 0xFF) / 255.0;
    const double g = ((v >> 8) & 0xFF) / 255.0;
    const double b = ((v >> 16) & 0xFF) / 255.0;
    const double mx = std::max({ r, g, b });
    const double mn = std::min({ r, g, b });
    lum = (mx + mn) / 2;
    hue = 0;
    sat = 0;
    // Greys leave here with hue and saturation 0; going on would divide by a zero d, and for black
    // or white by a zero sum as well.
    if (mx == mn)
        return;
    const double d = mx - mn;
    sat = lum < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (r == mx)
        hue = (g - b) / d;
    else if (g == mx)
        hue = 2 + (b - r) / d;
    else
        hue = 4 + (r - g) / d;
    hue /= 6;
    // Hue is negative when red is largest and blue exceeds green: red 1, green 0, blue 0.5 gives
    // -0.5 / 6 = -0.083, which becomes 0.917.
    if (hue < 0)
        hue += 1;
}

void ColorToHLS(TColor color, int& h, int& s, int& l)
{
    double hue, sat, lum;
    ColorToHLSFractions(color, hue, sat, lum);
    // The fractions lie within 0 to 1, so the results lie within 0 to 240 and the mask changes
    // nothing; pure blue gives 160, 240, 120.
    h = RoundHalfEven(240 * hue) & 0xFF;
    s = RoundHalfEven(240 * sat) & 0xFF;
    l = RoundHalfEven(240 * lum) & 0xFF;
}

TColor HLSToColor(int h, int s, int l)
{
    // Hue 239 makes a full turn and lands on red again. With h 0, s 240, l 120, m2 is 0.5 + 1 -
    // 0.5 = 1 and m1 is 0, so red is 1 and the other two are 0: pure red.
    const double hh = h / 239.0;
    const double ss = s / 240.0;
    const double ll = l / 240.0;
    const double m2 = ll < 0.5 ? ll * (1 + ss) : ll + ss - ll * ss;
    // Luminance 0 ends here as black, before the division by m2 below.
    if (m2 <= 0)
        return 0;
    const double m1 = 2 * ll - m2;
    const double sat = (m2 - m1) / m2;
    // The hue circle has six parts. In each, one component stays at m2, one at m1, and the third
    // rises or falls between them by the fraction of the part covered.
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
    default: // 0, and 6 for hues 239 and 240
        r = m2, g = rising, b = m1;
        break;
    }
    // Components above 1 become 1; below 0 (a saturation above 240) they stay at 0
    // instead of wrapping round to a bright value.
    auto comp
        = [](double c) { return static_cast<std::uint32_t>(RoundHalfEven(255 * std::clamp(c, 0.0, 1.0))); };
    return static_cast<TColor>(comp(r) | (comp(g) << 8) | (comp(b) << 16));
}

int HueOf(TColor color)
{
    int h, s, l;
    ColorToHLS(color, h, s, l);
    return h;
}

TColor DarkerColor(TColor color, int amount)
{
    int h, s, l;
    ColorToHLS(color, h, s, l);
    // Amounts are luminance units on the 240 scale, taken modulo 256. White less 10 goes from 240
    // to 230, and 255 * 230 / 240 rounds to grey 244.
    return HLSToColor(h, s, std::max(0, l - (amount & 0xFF)));
}

TColor LighterColor(TColor color, int amount)
{
    int h, s, l;
    ColorToHLS(color, h, s, l);
    // The sum may pass 240: with a saturation of at most 240, any luminance from 240 to 255 comes
    // out white because the components are clamped.
    return HLSToColor(h, s, std::min(255, l + (amount & 0xFF)));
}

TColor AdjustColor(TColor color, int amount)
{
    if (amount < 0)
        return DarkerColor(color, (-amount) & 0xFF);
    if (amount > 0)
        return LighterColor(color, amount);
    // Zero hands back the argument itself, so a system colour stays symbolic here, while the two
    // branches above return fixed RGB values.
    return color;
}

TColor BlendColors(TColor color1, TColor color2, int weight)
{
    // The weight is color1's share out of 255, only its low byte counting. Black over white with
    // weight 77 gives 255 * (1 - 77 / 255) = 178 in each component.
    const auto a = static_cast<std::uint32_t>(ColorToRGB(color1));
    const auto b = static_cast<std::uint32_t>(ColorToRGB(color2));
    // The weight is held as a single-precision fraction; the sum is formed wider.
    const double f = static_cast<float>((weight & 0xFF) / 255.0f);
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double c1 = (a >> shift) & 0xFF;
        const double c2 = (b >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(RoundHalfEven(c1 * f + c2 * (1 - f))) << shift;
    }
    return static_cast<TColor>(out);
}

TColor XorColors(TColor color1, TColor color2)
{
    // Both are resolved first, so that the index of a system colour does not enter the result.
    // Applying the same color2 again restores the resolved color1.
    return ColorToRGB(color1) ^ ColorToRGB(color2);
}

bool ColorsAreSimilar(TColor color1, TColor color2)
{
    int h1, s1, l1, h2, s2, l2;
    ColorToHLS(color1, h1, s1, l1);
    ColorToHLS(color2, h2, s2, l2);
    // Only hue and luminance decide. Saturation takes no part, so a grey, whose hue is 0, is
    // similar to a red of like luminance.
    return std::abs(h1 - h2) < 20 && std::abs(l1 - l2) < 60;
}

TColor ComplementColor(TColor color, int luminance)
{
    const int h = HueOf(color);
    // Half a turn on the 240 scale at full saturation, whatever the saturation of the argument:
    // blue at 160 becomes 40, a yellow. The choice of sign keeps the hue within 0 to 239.
    return HLSToColor(h >= 120 ? h - 120 : h + 120, 240, luminance & 0xFF);
}

TColor XPThemeColor(int /*index*/)
{
    return clBtnFace; // no desktop theme is ever active here
}

bool HighColorDisplay()
{
    // The screen is asked once, at first need; a later change of depth goes unnoticed. With no
    // screen, high colour is assumed.
    if (!highColorDisplayKnown) {
        highColorDisplayKnown = true;
        const QScreen* screen = QGuiApplication::primaryScreen();
        highColorDisplay = !screen || screen->depth() > 8;
    }
    return highColorDisplay;
}

void SetHighColorDisplay(bool value)
{
    highColorDisplay = value;
    // Marks the value as settled, so that HighColorDisplay does not replace it with what the
    // screen reports.
    highColorDisplayKnown = true;
}

void GetHotTrackColors(TVcGradientColorStyle, TColor& frameColor, TColor& startColor, TColor& stopColor)
{
    frameColor = clHighlight;
    // The stop colour is about 30 per cent highlight (77 of 255). It must be set before the start
    // colour, which is derived from it; without high colour the two are equal and the gradient is
    // flat.
    stopColor = BlendColors(clHighlight, clWindow, 77);
    startColor = HighColorDisplay() ? LighterColor(stopColor, 20) : stopColor;
}

void GetPanelGradientColors(TVcGradientColorStyle, TColor& startColor, TColor& stopColor)
{
    startColor = clWindow;
    stopColor = DarkerColor(clBtnFace, 10);
}

TColor GetGradientFrameColor(TVcGradientColorStyle)
{
    return LighterColor(clBtnShadow, 30);
}

void GetGroupBarColors(TVcGradientColorStyle, TColor& first, TColor& second, TColor& third)
{
    first = DarkerColor(clBtnFace, 20);
    second = clWindow;
    third = DarkerColor(clBtnFace, 40);
}

void GetBarGradientColors(TVcGradientColorStyle, TColor& startColor, TColor& stopColor)
{
    startColor = BlendColors(clBlack, clBtnFace, 40);
    stopColor = BlendColors(clBlack, clBtnFace, 80);
}

// ---- Gradients -------------------------------------------------------------------------

namespace {

struct Rgb {
    int R = 0, G = 0, B = 0;
    bool operator==(const Rgb&) const = default;
    QRgb ToQRgb() const { return qRgb(R, G, B); }
};

Rgb Components(TColor color)
{
    const auto v = static_cast<std::uint32_t>(ColorToRGB(color));
    return { static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
        static_cast<int>((v >> 16) & 0xFF) };
}

// Each component in 16.16 fixed point, moved by (target - start) div steps at a
// step. Steps beyond the run (the diagonal sweep takes one or two) stop at the
// target instead of passing it, where a component would wrap round (past white
// to black).
class ColorSteps {
public:
    ColorSteps(Rgb from, Rgb to, int steps)
        : from_(from)
        , to_(to)
        , acc_ { from.R << 16, from.G << 16, from.B << 16 }
        , delta_ { Delta(from.R, to.R, steps), Delta(from.G, to.G, steps), Delta(from.B, to.B, steps) }
    {
    }
    Rgb Color() const
    {
        // The clamp works for rising and falling components alike, as Limit orders its two bounds
        // itself.
        return { Limit(acc_[0] >> 16, from_.R, to_.R), Limit(acc_[1] >> 16, from_.G, to_.G),
            Limit(acc_[2] >> 16, from_.B, to_.B) };
    }
    // Colour after i calls is the start plus i steps, so a run that reads the colour before each
    // step ends one step short of its target: 0 to 255 in 5 steps reads 0, 51, 102, 153, 204.
    void Step()
    {
        for (int i = 0; i < 3; ++i)
            acc_[i] += delta_[i];
    }

private:
    // Division truncates towards zero, so the given number of steps never passes the target; a
    // count of zero or less gives no movement instead of a division by zero.
    static int Delta(int a, int b, int steps) { return steps > 0 ? ((b << 16) - (a << 16)) / steps : 0; }
    static int Limit(int v, int a, int b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }
    Rgb from_, to_;
    int acc_[3];
    int delta_[3];
};

// Steps a band must last before a change of colour closes it.
int BandSteps(int bandSize, int scale)
{
    // Up to 8, bandSize is the length of a band in steps: 4 gives 4. Above 8 it acts as a number
    // of bands over the scale: 64 with scale 255 gives 3 + 1 = 4 steps. Zero and negative sizes
    // give 1 and never reach the division.
    const int k = (bandSize <= 8 ? bandSize : scale / bandSize + 1) - 1;
    return std::max(0, k) + 1;
}

// One band layout along rows or columns: steps positions from start in
// direction dir, each band filled with the colour it started with.
template<class Fill> void LinearRun(Fill fill, int start, int dir, int steps, Rgb from, Rgb to, int minSteps)
{
    // A run of no steps (the far half of a centre gradient 1 or 2 pixels
    // across) paints nothing; its step would be a division by zero.
    if (steps <= 0)
        return;
    ColorSteps colors(from, to, steps);
    Rgb band = colors.Color();
    int bandStart = start;
    int count = 0;
    for (int i = 0; i < steps; ++i) {
        const int pos = start + i * dir;
        const Rgb c = colors.Color();
        // Both conditions must hold, so a band may skip shades. With the colours 0, 51, 102, 153,
        // 204 and minSteps 2, positions 0 and 1 get 0, positions 2 and 3 get 102, and position 4
        // gets 204.
        if (!(c == band) && count >= minSteps) {
            fill(bandStart, pos - dir, band);
            band = c;
            bandStart = pos;
            count = 0;
        }
        ++count;
        colors.Step();
    }
    // The band still open at the end has no change of colour to close it. With dir -1 the first
    // position passed to fill is the larger, which is why the row and column fills order their
    // ends.
    fill(bandStart, start + (steps - 1) * dir, band);
}

// The centre layouts: the stop colour on the centre line (size div 2) out to
// the start colour on the first, then from the start colour on the last line
// back in; the two runs paint every line.
template<class Fill> void CentreRuns(Fill fill, int size, Rgb start, Rgb stop, int minSteps)
{
    const int c = size / 2;
    LinearRun(fill, c, -1, c + 1, stop, start, minSteps);
    LinearRun(fill, size - 1, -1, size - c - 1, start, stop, minSteps);
}

void FillRows(QImage& img, int a, int b, Rgb c)
{
    // Both ends are included. Writing QRgb values straight into the scan line needs an image of 32
    // bits a pixel, which GradientImage creates.
    for (int y = std::min(a, b); y <= std::max(a, b); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::fill(line, line + img.width(), c.ToQRgb());
    }
}

void FillColumns(QImage& img, int a, int b, Rgb c)
{
    const int x0 = std::min(a, b), x1 = std::max(a, b);
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::fill(line + x0, line + x1 + 1, c.ToQRgb());
    }
}

void FillRect(QImage& img, int x0, int y0, int x1, int y1, Rgb c)
{
    for (int y = y0; y <= y1; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::fill(line + x0, line + x1 + 1, c.ToQRgb());
    }
}

void BoxGradient(QImage& img, TGradientDirection direction, Rgb start, Rgb stop, int bandSize)
{
    const int w = img.width(), h = img.height();
    // The whole image starts in the start colour: every layout then leaves no
    // pixel unset, even where the rings stop short of the outer corner.
    img.fill(start.ToQRgb());
    if (start == stop || w < 5 || h <= 4)
        return;
    // Last column and row of the upper left quarter, which is all that gets computed. An odd size
    // includes the middle line: 5 gives 2, and so does 6.
    const int hw = (w - 1) >> 1, hh = (h - 1) >> 1;
    int insetX = 0, insetY = 0;
    switch (direction) {
    case TGradientDirection::gdHorizontalBox:
        insetX = w >> 2;
        break;
    case TGradientDirection::gdVerticalBox:
        insetY = h >> 2;
        break;
    case TGradientDirection::gdBigSquareBox:
        insetX = w >> 2;
        insetY = h >> 2;
        break;
    default:
        break;
    }
    // The corner starts here, next to the centre, and moves outwards to the image corner. An inset
    // makes the innermost rectangle a wide, tall or large one instead of a point.
    const int sx = std::max(0, hw - insetX), sy = std::max(0, hh - insetY);
    // The longer way sets the count, so neither coordinate moves a whole pixel in one step and the
    // rings leave no gaps.
    const int steps = std::max(sx, sy) + 1;
    // 16.16 fixed point held wider than int: a corner beyond 32767 pixels
    // from the centre would overflow it.
    std::int64_t x = std::int64_t(sx) << 16, y = std::int64_t(sy) << 16;
    const std::int64_t dx = x / steps, dy = y / steps;
    const int minSteps = BandSteps(bandSize, 256);
    struct Band {
        int X, Y; // the free corner of the band's outer rectangle
        Rgb Color;
    };
    std::vector<Band> bands;
    ColorSteps colors(stop, start, steps);
    Rgb band = colors.Color();
    int count = 0;
    int lastX = sx, lastY = sy;
    for (int i = 0; i < steps; ++i) {
        const Rgb c = colors.Color();
        if (!(c == band) && count >= minSteps) {
            // The band ends at the corner of the step before, since the present corner already
            // belongs to the new colour.
            bands.push_back({ lastX, lastY, band });
            band = c;
            count = 0;
        }
        ++count;
        lastX = static_cast<int>(x >> 16);
        lastY = static_cast<int>(y >> 16);
        x -= dx;
        y -= dy;
        colors.Step();
    }
    bands.push_back({ lastX, lastY, band });
    // Each band fills only the L shape between its rectangle and the next
    // inner one, so that a box costs its area once, not once a band.
    int innerX = hw + 1, innerY = hh + 1;
    for (const Band& band : bands) {
        if (band.Y < innerY)
            FillRect(img, band.X, band.Y, hw, innerY - 1, band.Color);
        // The part left of the inner rectangle, beside it. The first band skips this, as the fill
        // above has already covered it.
        if (band.X < innerX && innerY <= hh)
            FillRect(img, band.X, innerY, innerX - 1, hh, band.Color);
        innerX = std::min(innerX, band.X);
        innerY = std::min(innerY, band.Y);
    }
    // The quarter mirrored into the other three.
    for (int yy = 0; yy <= hh; ++yy)
        for (int xx = 0; xx <= hw; ++xx) {
            const QRgb p = reinterpret_cast<const QRgb*>(img.constScanLine(yy))[xx];
            // On an odd size the middle column and row mirror onto themselves, which does no harm.
            reinterpret_cast<QRgb*>(img.scanLine(yy))[w - 1 - xx] = p;
            reinterpret_cast<QRgb*>(img.scanLine(h - 1 - yy))[xx] = p;
            reinterpret_cast<QRgb*>(img.scanLine(h - 1 - yy))[w - 1 - xx] = p;
        }
}

void DiagonalGradient(QImage& img, bool up, Rgb start, Rgb stop, int bandSize)
{
    const int w = img.width(), h = img.height();
    img.fill(start.ToQRgb());
    if (start == stop)
        return;
    const int sw = up ? w : -w;
    // The sweep starts at the bottom: going up, from the left corner with the start colour; going
    // down, from the right corner with the stop colour. Either way it ends at the opposite top
    // corner.
    const int x0 = sw > 0 ? 0 : w, xEnd = sw > 0 ? w : 0;
    const Rgb from = sw > 0 ? start : stop, to = sw > 0 ? stop : start;
    // Colour steps follow the length of the diagonal, and each of the two passes takes about half
    // of them: 3 by 4 pixels give n = 5 + 1 = 6 and half = 3.
    const int n = static_cast<int>(std::sqrt(double(w) * w + double(h) * h)) + 1;
    const int half = std::max(1, n >> 1);
    // 16.16 fixed point held wider than int: a gradient wider than 32767
    // pixels would overflow it and sweep from the wrong edge.
    const std::int64_t dx = (std::int64_t(sw) << 16) / half, dy = (std::int64_t(h) << 16) / half;
    const int minSteps = BandSteps(bandSize, 255);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    auto polygon = [&](std::initializer_list<QPoint> points, Rgb c) {
        p.setBrush(QColor(c.R, c.G, c.B));
        p.drawPolygon(QPolygon(QList<QPoint>(points)));
    };
    // x stays between the two edges: past the far edge a last step would reach outside the image.
    auto clampX = [&](int x) { return std::clamp(x, 0, w); };
    ColorSteps colors(from, to, n);
    Rgb band = colors.Color();
    int count = 0;
    // The first pass moves a slanting edge from the near side and the bottom until it joins the
    // other two corners; the second moves it on along the top and the far side. Position restarts
    // for each pass, but colours, band and count carry over, so the colour runs on across the
    // middle.
    for (int pass = 0; pass < 2; ++pass) {
        std::int64_t x = std::int64_t(x0) << 16, y = std::int64_t(h) << 16;
        int prevX = x0, prevY = h;
        for (;;) {
            x += dx;
            y -= dy;
            colors.Step();
            ++count;
            const Rgb c = colors.Color();
            const int ix = clampX(static_cast<int>(x >> 16)), iy = static_cast<int>(y >> 16);
            if (iy < 0) {
                // The last band of the half reaches the far corner.
                if (pass == 0) {
                    if (!(prevY == 0 && prevX == xEnd))
                        polygon({ { x0, 0 }, { x0, prevY }, { prevX, h }, { xEnd, h } }, band);
                } else if (!(ix == prevX && prevY == 0)) {
                    polygon({ { ix, 0 }, { prevX, 0 }, { xEnd, prevY }, { xEnd, 0 } }, band);
                }
                break;
            }
            if (c == band || count < minSteps)
                continue;
            // A band whose edge has not moved has no area and is not painted, yet the colour below
            // still changes.
            if (!(iy >= prevY && ix == prevX)) {
                if (pass == 0)
                    polygon({ { x0, iy }, { x0, prevY }, { prevX, h }, { ix, h } }, band);
                else
                    polygon({ { ix, 0 }, { prevX, 0 }, { xEnd, prevY }, { xEnd, iy } }, band);
                prevX = ix;
                prevY = iy;
            }
            band = c;
            count = 0;
        }
    }
}

} // namespace

QImage GradientImage(
    int width, int height, TGradientDirection direction, TColor startColor, TColor stopColor, int bandSize)
{
    // Negative sizes give the same image as positive ones; a zero size gives a null image, which
    // PaintGradient skips.
    width = std::abs(width);
    height = std::abs(height);
    if (width == 0 || height == 0)
        return QImage();
    QImage img(width, height, QImage::Format_RGB32);
    const Rgb start = Components(startColor), stop = Components(stopColor);
    const int minSteps = BandSteps(bandSize, 255);
    using enum TGradientDirection;
    switch (direction) {
    case gdHorizontalEnd:
        // Runs from the last row upwards, so the bottom row has exactly the stop colour and the
        // top row is one step short of the start colour. Black to white over 5 rows with bandSize
        // 1 reads 51, 102, 153, 204, 255 from the top.
        LinearRun([&](int a, int b, Rgb c) { FillRows(img, a, b, c); }, height - 1, -1, height, stop, start,
            minSteps);
        break;
    case gdHorizontalCenter:
        CentreRuns([&](int a, int b, Rgb c) { FillRows(img, a, b, c); }, height, start, stop, minSteps);
        break;
    case gdVerticalEnd:
        LinearRun([&](int a, int b, Rgb c) { FillColumns(img, a, b, c); }, width - 1, -1, width, stop, start,
            minSteps);
        break;
    case gdVerticalCenter:
        CentreRuns([&](int a, int b, Rgb c) { FillColumns(img, a, b, c); }, width, start, stop, minSteps);
        break;
    case gdHorizontalBox:
    case gdVerticalBox:
    case gdSquareBox:
    case gdBigSquareBox:
        // Takes bandSize itself, not minSteps, because the box layout works out its band length on
        // a scale of 256.
        BoxGradient(img, direction, start, stop, bandSize);
        break;
    case gdDiagonalUp:
    case gdDiagonalDown:
        DiagonalGradient(img, direction == gdDiagonalUp, start, stop, bandSize);
        break;
    }
    return img;
}

void PaintGradient(QPainter& painter, const QRect& bounds, TGradientDirection direction, TColor startColor,
    TColor stopColor, int bandSize)
{
    const QImage img
        = GradientImage(bounds.width(), bounds.height(), direction, startColor, stopColor, bandSize);
    if (!img.isNull())
        painter.drawImage(bounds.left(), bounds.top(), img);
}
