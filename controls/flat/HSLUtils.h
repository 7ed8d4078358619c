#pragma once
// Colours between RGB and the HSL model, as real numbers in 0..1 and on the
// integer scale HSLRange (hue 0..239, saturation and lightness 0..240). The
// flat controls derive their lighter and darker shades with it.

#include "controls/drawing/VcTypes.h"

constexpr int HSLRange = 240;

TColor HSLtoRGB(double h, double s, double l);
void RGBtoHSL(TColor color, double& h, double& s, double& l);
TColor HSLRangeToRGB(int h, int s, int l);
void RGBtoHSLRange(TColor color, int& h, int& s, int& l);
