/*
 * Draws ten small pictures in code and hands them to an image list. For each picture
 * FillActionImages prepares a transparent canvas with a dark grey pen and calls one painter
 * function on it. Several painters rely on that starting pen for their outlines, and shapes drawn
 * later cover earlier ones, so the order of calls inside a painter matters.
 */
#include "app/ActionImages.h"

#include "controls/drawing/ImageList.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using Paint = void (*)(QPainter&);

void Save(QPainter& p)
{
    p.setBrush(QColor(40, 80, 160));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 7, 5);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(4, 9, 7, 5);
}

void Open(QPainter& p)
{
    p.setBrush(QColor(230, 190, 80));
    p.drawRect(1, 4, 12, 9);
    p.drawRect(1, 3, 5, 2);
    p.setBrush(QColor(250, 220, 120));
    // Drawn last to cover the lower part of the body; the top edge sits 2 to the right of the
    // bottom one.
    QPolygon lid { QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13) };
    p.drawPolygon(lid);
}

void Transformer(QPainter& p)
{
    // Without a fill the second ring leaves the first visible where they overlap, from x 5.5 to
    // 10.5.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(160, 40, 40), 1.6));
    p.drawEllipse(QPointF(6, 8), 4.5, 4.5);
    p.setPen(QPen(QColor(40, 40, 160), 1.6));
    p.drawEllipse(QPointF(10, 8), 4.5, 4.5);
}

void Calculate(QPainter& p)
{
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(2, 1, 11, 14);
    p.setBrush(QColor(120, 200, 120));
    p.drawRect(4, 3, 7, 3);
    p.setBrush(QColor(80, 80, 80));
    // The nine keys start at x 4, 7, 10 and y 8, 10, 12.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(4 + c * 3, 8 + r * 2, 1, 1);
}

void Wires(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.drawLine(2, 1, 2, 15);
    p.drawLine(13, 1, 13, 15);
    p.setPen(QPen(QColor(180, 90, 20), 1.5));
    QPainterPath wire;
    wire.moveTo(2, 4);
    // The curve does not reach its control point: its middle lies at y 4/4 + 9/2 + 4/4 = 6.5.
    wire.quadTo(7.5, 9, 13, 4);
    p.setBrush(Qt::NoBrush);
    p.drawPath(wire);
    QPainterPath wire2;
    wire2.moveTo(2, 9);
    wire2.quadTo(7.5, 14, 13, 9);
    p.drawPath(wire2);
}

void Help(QPainter& p)
{
    p.setBrush(QColor(40, 110, 200));
    p.drawEllipse(1, 1, 14, 14);
    // Changed only after the circle, whose outline stays dark.
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
}

void Exit(QPainter& p)
{
    p.setBrush(QColor(150, 100, 60));
    p.drawRect(3, 1, 9, 14);
    p.setBrush(QColor(250, 220, 80));
    p.drawEllipse(9, 8, 2, 2);
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(12, 5, 15, 5);
}

void NewProject(QPainter& p)
{
    p.setBrush(Qt::white);
    QPolygon sheet { QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 15), QPoint(3, 15) };
    p.drawPolygon(sheet);
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    p.setPen(QPen(QColor(250, 180, 0), 1.5));
    p.drawLine(5, 9, 11, 9);
    p.drawLine(8, 6, 8, 12);
}

void About(QPainter& p)
{
    p.setBrush(QColor(60, 150, 60));
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("i"));
}

void Cad(QPainter& p)
{
    p.setBrush(QColor(230, 240, 255));
    p.drawRect(1, 2, 14, 12);
    p.setPen(QPen(QColor(20, 60, 160), 1.2));
    p.drawLine(3, 11, 8, 5);
    p.drawLine(8, 5, 13, 11);
    // Still filled with the pale brush, so it hides the corner where the two lines meet.
    p.drawEllipse(QPointF(8, 5), 1.5, 1.5);
}

} // namespace

void FillActionImages(TImageList& images)
{
    images.SetSize(16, 16);
    // The position here is the image's number in the header, so a new painter belongs at the end.
    const Paint painters[]
        = { Save, Open, Transformer, Calculate, Wires, Help, Exit, NewProject, About, Cad };
    for (Paint paint : painters) {
        QPixmap image(16, 16);
        // A new pixmap's contents are undefined until filled.
        image.fill(Qt::transparent);
        // A fresh painter for each image keeps one picture's pen, brush and font out of the next.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(40, 40, 40));
        paint(p);
        p.end();
        images.Add(image);
    }
}
