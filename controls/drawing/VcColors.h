#pragma once
// Colour arithmetic on the library's colours: resolution of system colours,
// hue/luminance/saturation on the 0..240 scale, darker, lighter, blended and
// complementary shades, and the gradient painter.

#include "controls/drawing/VcTypes.h"

#include <QColor>

class QPainter;
class QRect;

// The RGB value of a colour: system colours follow the application palette
// (clInfoBk is the tooltip base colour, clBtnFace the button colour, ...);
// clNone and clDefault give an invalid QColor.
QColor ColorToQColor(TColor color);
// The same as a plain 0x00BBGGRR value (clNone resolves to 0).
TColor ColorToRGB(TColor color);
TColor QColorToColor(const QColor& color);

void ColorToHLS(TColor color, int& h, int& l, int& s);
TColor HLSToColor(int h, int l, int s);
int HueOf(TColor color);

// Luminance lowered or raised by an amount in units of 240 (not per cent).
TColor DarkerColor(TColor color, int amount);
TColor LighterColor(TColor color, int amount);
// Negative amounts darken, positive lighten, 0 keeps the colour unresolved.
TColor AdjustColor(TColor color, int amount);
// Each component c1 * w/255 + c2 * (1 - w/255), rounded.
TColor BlendColors(TColor color1, TColor color2, int weight);
bool ColorsAreSimilar(TColor color1, TColor color2);
TColor ComplementColor(TColor color, int luminance);

void PaintGradient(QPainter& painter, const QRect& bounds, TGradientDirection direction, TColor startColor,
    TColor stopColor);
