#pragma once
// Colour arithmetic on the library's colours: resolution of system colours,
// hue, saturation and luminance on the 0..240 scale, darker, lighter, blended
// and complementary shades, the colour tables of the gradient looks, and the
// gradient painter with its own integer banding.
//
// Desktop visual themes are never active here, so the colour tables give their
// unthemed colours whatever the colour style.

#include "controls/drawing/VcTypes.h"

#include <QColor>
#include <QImage>

class QPainter;
class QRect;

// The RGB value of a colour: system colours follow the application palette
// (clInfoBk is the tooltip base colour, clBtnFace the button colour, ...);
// clNone and clDefault give an invalid QColor.
QColor ColorToQColor(TColor color);
// The same as a plain 0x00BBGGRR value (clNone resolves to 0).
TColor ColorToRGB(TColor color);
TColor QColorToColor(const QColor& color);

// Hue, saturation and luminance as fractions of 1 (a grey has hue and saturation 0).
void ColorToHLSFractions(TColor color, double& h, double& s, double& l);
// Hue, saturation and luminance, each 0..240.
void ColorToHLS(TColor color, int& h, int& s, int& l);
// The hue is read on a scale of 239, not 240, as the shades the controls expect are.
TColor HLSToColor(int h, int s, int l);
int HueOf(TColor color);

// Luminance lowered or raised by an amount (0..255) in units of 240, not per cent.
TColor DarkerColor(TColor color, int amount);
TColor LighterColor(TColor color, int amount);
// Negative amounts darken, positive lighten, 0 returns the colour itself (even a system colour).
TColor AdjustColor(TColor color, int amount);
// Each component c1 * w/255 + c2 * (1 - w/255), rounded (weight 0..255 for the first colour).
TColor BlendColors(TColor color1, TColor color2, int weight);
TColor XorColors(TColor color1, TColor color2);
// Hues within 20 and luminances within 60; saturation is not compared.
bool ColorsAreSimilar(TColor color1, TColor color2);
// The hue turned by 120, full saturation, the given luminance.
TColor ComplementColor(TColor color, int luminance);

// A colour of the desktop theme's elements; without themes clBtnFace.
TColor XPThemeColor(int index);

// Whether the screen shows more than 256 colours, taken once at start-up;
// tests set it to check the looks of a 256-colour screen.
bool HighColorDisplay();
void SetHighColorDisplay(bool value);

void GetHotTrackColors(
    TVcGradientColorStyle style, TColor& frameColor, TColor& startColor, TColor& stopColor);
void GetPanelGradientColors(TVcGradientColorStyle style, TColor& startColor, TColor& stopColor);
TColor GetGradientFrameColor(TVcGradientColorStyle style);
void GetGroupBarColors(TVcGradientColorStyle style, TColor& first, TColor& second, TColor& third);
void GetBarGradientColors(TVcGradientColorStyle style, TColor& startColor, TColor& stopColor);

// Fills bounds with a gradient. Colours step in 16.16 fixed point; a band of
// one colour closes when the colour has changed and at least the band size's
// number of steps was taken (band size 1: every change starts a band).
void PaintGradient(QPainter& painter, const QRect& bounds, TGradientDirection direction, TColor startColor,
    TColor stopColor, int bandSize = 1);
// The gradient as the painter draws it, on a width x height image (null for an empty size).
QImage GradientImage(int width, int height, TGradientDirection direction, TColor startColor, TColor stopColor,
    int bandSize = 1);
