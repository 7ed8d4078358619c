#pragma once
// Glyph strips of the buttons: frames of equal width side by side (normal,
// disabled, pressed, down), the strip's lower-left pixel giving the colour
// that stays transparent.

#include <QPixmap>

// The strip with its transparent colour masked out (a strip with an alpha
// channel stays as it is).
QPixmap MaskedGlyph(const QPixmap& glyph);
// The frames a strip holds when its width is a multiple of its height (1 to
// 4; more gives 1); current when it is no multiple.
int GlyphCount(const QPixmap& glyph, int current);
