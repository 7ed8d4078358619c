/*
 * Turns colours, images and text sizes into what a flat control paints: a shade of a base colour,
 * nested frames, an embossed glyph, and the places of glyph and caption. The functions keep no
 * state between calls. Two paint through the caller's painter or into a new image, the others only
 * compute. Colour shades go through the integer HSL scale and back, so they carry its rounding.
 */
#include "controls/flat/FlatUtils.h"

#include "controls/drawing/VcColors.h"
#include "controls/flat/HSLUtils.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TColor DerivedColor(TColor baseColor, TColor oldColor, int percent, bool darken)
{
    // Without this early return a percent of 0 would still change the colour, because of the 10
    // added below and the rounding of the HSL trip.
    if (percent == 0)
        return oldColor;
    int h, s, l;
    RGBtoHSLRange(baseColor, h, s, l);
    // Darkening a lightness of 150 by 50 gives 160, then 110; by 200 it would give -40 and stops
    // at 0.
    l += 10;
    l = darken ? std::max(0, l - percent) : std::min(100, l + percent);
    return HSLRangeToRGB(h, s, l);
}

void Frame3D(QPainter& painter, QRect rect, TColor topLeft, TColor bottomRight, int width)
{
    // Right and bottom taken one pixel in: the edges lie on the last column and row.
    int l = rect.left(), t = rect.top(), r = rect.left() + rect.width() - 1,
        b = rect.top() + rect.height() - 1;
    const QColor tl = ColorToQColor(topLeft), br = ColorToQColor(bottomRight);
    // Each pass paints the right and bottom edges last, so the top-right and bottom-left corner
    // pixels take bottomRight. The loop ends early once the rectangle has shrunk to nothing,
    // however large width is.
    for (; width > 0 && l <= r && t <= b; --width) {
        painter.fillRect(QRect(l, t, 1, b - t + 1), tl);
        painter.fillRect(QRect(l, t, r - l + 1, 1), tl);
        painter.fillRect(QRect(r, t, 1, b - t + 1), br);
        painter.fillRect(QRect(l, b, r - l + 1, 1), br);
        ++l, ++t, --r, --b;
    }
}

QImage CreateDisabledBitmap(const QImage& glyph, TColor transparentColor, TColor backgroundColor,
    bool highlight, TColor shadowColor, TColor highlightColor)
{
    const QImage source = glyph.convertToFormat(QImage::Format_RGB32);
    QImage out(source.size(), QImage::Format_RGB32);
    out.fill(ColorToQColor(backgroundColor));
    // Alpha is forced to opaque here and in shape, so only the colour parts decide a match.
    const QRgb transparent = ColorToQColor(transparentColor).rgb() | 0xFF000000u;
    const QRgb white = qRgb(255, 255, 255);
    auto shape = [&](int x, int y) {
        const QRgb p = source.pixel(x, y) | 0xFF000000u;
        return p != transparent && p != white;
    };
    // The offsets used are never negative, so only the right and bottom borders need a check; what
    // falls beyond them is dropped.
    auto stamp = [&](int dx, int dy, TColor color) {
        const QRgb c = ColorToQColor(color).rgb();
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                if (shape(x, y) && x + dx < out.width() && y + dy < out.height())
                    out.setPixel(x + dx, y + dy, c);
    };
    // The highlight goes first: the shadow then covers it wherever both fall, leaving a light rim
    // at the lower right.
    if (highlight)
        stamp(1, 1, highlightColor);
    stamp(0, 0, shadowColor);
    return out;
}

TButtonLayoutResult CalcButtonLayout(const QFontMetrics& metrics, const QRect& client, const QPoint& offset,
    const QString& caption, QSize glyphStripSize, int numGlyphs, int margin, int spacing,
    TButtonLayout layout)
{
    // A strip said to hold no images is taken as one: its width is never divided by 0.
    const QSize glyph = glyphStripSize.isEmpty()
        ? QSize(0, 0)
        : QSize(glyphStripSize.width() / std::max(1, numGlyphs), glyphStripSize.height());
    // Measured as one line with the mnemonic's ampersand left out, as a caption is drawn.
    const QSize text = caption.isEmpty() ? QSize(0, 0)
                                         : metrics
                                               .boundingRect(QRect(0, 0, client.width(), 0),
                                                   Qt::TextSingleLine | Qt::TextShowMnemonic, caption)
                                               .size();
    // Centres both parts across the layout's direction; the switch below fills in the other
    // coordinate.
    const bool horizontal = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
    QPoint glyphPos, textPos;
    if (horizontal) {
        glyphPos.setY((client.height() - glyph.height() + 1) / 2);
        textPos.setY((client.height() - text.height() + 1) / 2);
    } else {
        glyphPos.setX((client.width() - glyph.width() + 1) / 2);
        textPos.setX((client.width() - text.width() + 1) / 2);
    }
    // Done before the margin is worked out, so that a glyph or caption standing alone is centred
    // without a gap.
    if (text.width() == 0 || glyph.width() == 0)
        spacing = 0;
    const int size = horizontal ? client.width() : client.height();
    const int glyphSize = horizontal ? glyph.width() : glyph.height();
    const int textSize = horizontal ? text.width() : text.height();
    // With size 100, glyph 16, text 40 and spacing 4, margin -1 becomes (100 - 60 + 1) / 2 = 20.
    // With both -1 the free 44 is split in three, 14 each. With margin 10 and spacing -1 the gap
    // is (100 - 26 - 40) / 2 = 17.
    if (margin == -1) {
        if (spacing == -1) {
            margin = (size - glyphSize - textSize) / 3;
            spacing = margin;
        } else {
            margin = (size - (glyphSize + spacing + textSize) + 1) / 2;
        }
    } else if (spacing == -1) {
        spacing = (size - (margin + glyphSize) - textSize) / 2;
    }
    switch (layout) {
    case TButtonLayout::blGlyphLeft:
        glyphPos.setX(margin);
        textPos.setX(glyphPos.x() + glyph.width() + spacing);
        break;
    case TButtonLayout::blGlyphRight:
        glyphPos.setX(client.width() - margin - glyph.width());
        textPos.setX(glyphPos.x() - spacing - text.width());
        break;
    case TButtonLayout::blGlyphTop:
        glyphPos.setY(margin);
        textPos.setY(glyphPos.y() + glyph.height() + spacing);
        break;
    case TButtonLayout::blGlyphBottom:
        glyphPos.setY(client.height() - margin - glyph.height());
        textPos.setY(glyphPos.y() - spacing - text.height());
        break;
    }
    // The caption moves with the offset on both axes, as the glyph does (the
    // offset's x taken for its y too would misplace it for an uneven offset).
    return { glyphPos + client.topLeft() + offset, QRect(textPos + client.topLeft() + offset, text) };
}
