/*
 * Converts colours to HSL and back, with real numbers doing the work and the integer versions
 * scaling before or after. Going through the integer scale rounds, so a round trip need not return
 * the same colour.
 */
#include "controls/flat/HSLUtils.h"

#include "controls/drawing/VcColors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Ties go to the even number in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int RoundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

double HueValue(double m1, double m2, double x)
{
    // A hue shifted by a third leaves 0..1 by less than one turn, so one wrap is enough.
    if (x < 0)
        x += 1;
    else if (x > 1)
        x -= 1;
    if (6 * x < 1)
        return m1 + (m2 - m1) * 6 * x;
    if (2 * x < 1)
        return m2;
    if (3 * x < 2)
        return m1 + (m2 - m1) * (2.0 / 3 - x) * 6;
    return m1;
}

std::uint32_t Component(double v)
{
    return static_cast<std::uint32_t>(std::clamp(RoundHalfEven(255 * v), 0, 255));
}

} // namespace

TColor HSLtoRGB(double h, double s, double l)
{
    if (s == 0) {
        const std::uint32_t c = Component(l);
        return static_cast<TColor>(c | (c << 8) | (c << 16));
    }
    // m2 is the strongest component and m1 the weakest; HueValue ramps between them.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    const std::uint32_t r = Component(HueValue(m1, m2, h + 1.0 / 3));
    const std::uint32_t g = Component(HueValue(m1, m2, h));
    const std::uint32_t b = Component(HueValue(m1, m2, h - 1.0 / 3));
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}

void RGBtoHSL(TColor color, double& h, double& s, double& l)
{
    ColorToHLSFractions(color, h, s, l);
}

TColor HSLRangeToRGB(int h, int s, int l)
{
    // Hue 239 divides to 1.0, the same red as hue 0.
    return HSLtoRGB(static_cast<double>(h) / (HSLRange - 1), static_cast<double>(s) / HSLRange,
        static_cast<double>(l) / HSLRange);
}

void RGBtoHSLRange(TColor color, int& h, int& s, int& l)
{
    double hh, ss, ll;
    RGBtoHSL(color, hh, ss, ll);
    h = RoundHalfEven((HSLRange - 1) * hh);
    s = RoundHalfEven(HSLRange * ss);
    l = RoundHalfEven(HSLRange * ll);
}
