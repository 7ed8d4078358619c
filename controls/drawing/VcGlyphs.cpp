/*
 * Prepares glyph strips for drawing: hides the background colour and works out the frame count.
 */
#include "controls/drawing/VcGlyphs.h"

#include <QBitmap>
#include <QImage>

QPixmap MaskedGlyph(const QPixmap& glyph)
{
    if (glyph.isNull() || glyph.hasAlphaChannel())
        return glyph;
    QPixmap out = glyph;
    const QImage img = glyph.toImage();
    out.setMask(QBitmap::fromImage(img.createMaskFromColor(img.pixel(0, img.height() - 1), Qt::MaskInColor)));
    return out;
}

int GlyphCount(const QPixmap& glyph, int current)
{
    // The height test comes first, since a null pixmap would otherwise divide by zero.
    if (glyph.height() == 0 || glyph.width() % glyph.height() != 0)
        return current;
    const int n = glyph.width() / glyph.height();
    return n >= 1 && n <= 4 ? n : 1;
}
