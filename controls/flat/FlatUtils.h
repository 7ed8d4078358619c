#pragma once
// Drawing helpers of the flat controls (the flat edit, the flat speed button
// and so the spin buttons): derived shades, 3-D frames of a given width, the
// embossed image of a disabled glyph, and the placing of glyph and caption.

#include "controls/drawing/VcTypes.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;

// A lighter or darker shade of a base colour: its lightness on the HSL scale
// raised by 10, then lowered by percent (not below 0) or raised by it (not
// above 100). A percent of 0 returns the old colour as it is.
TColor DerivedColor(TColor baseColor, TColor oldColor, int percent, bool darken);

// width nested one-pixel frames: top and left in topLeft, bottom and right in bottomRight.
void Frame3D(QPainter& painter, QRect rect, TColor topLeft, TColor bottomRight, int width);

// The embossed image of a disabled glyph: the background colour, the glyph's
// shape (what is neither the transparent colour nor white) once in the
// highlight colour one pixel down and right, when asked, then in the shadow
// colour in place.
QImage CreateDisabledBitmap(const QImage& glyph, TColor transparentColor, TColor backgroundColor,
    bool highlight, TColor shadowColor, TColor highlightColor);

// Where the glyph (one image of a strip of numGlyphs) and the caption go in a
// client rectangle; margin and spacing -1 centre them.
struct TButtonLayoutResult {
    QPoint GlyphPos;
    QRect TextBounds;
};
TButtonLayoutResult CalcButtonLayout(const QFontMetrics& metrics, const QRect& client, const QPoint& offset,
    const QString& caption, QSize glyphStripSize, int numGlyphs, int margin, int spacing,
    TButtonLayout layout);
