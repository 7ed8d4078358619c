/*
 * Stores pixmaps of one nominal size and draws them by index, greyed when disabled. Its methods
 * that alter the list emit Changed after the vector is updated, so a connected control already
 * sees the new state.
 */
#include "controls/drawing/ImageList.h"

#include <QIcon>
#include <QPainter>

TImageList::TImageList(QObject* owner, int width, int height)
    : QObject(owner)
    , width_(width)
    , height_(height)
{
}

void TImageList::SetSize(int width, int height)
{
    // An unchanged size returns early, which keeps the images and sends no signal.
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    images_.clear();
    emit Changed();
}

int TImageList::Add(const QPixmap& image)
{
    QPixmap p = image;
    // A null image is stored unscaled, so it still takes up an index; Draw skips it.
    if (!p.isNull() && (p.width() != width_ || p.height() != height_))
        p = p.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    images_.push_back(p);
    emit Changed();
    return Count() - 1;
}

int TImageList::AddStrip(const QPixmap& strip)
{
    const int first = Count();
    // A remainder narrower than one image is dropped: a strip 40 wide cut at 16 gives two images,
    // from x 0 and 16.
    for (int x = 0; x + width_ <= strip.width(); x += width_)
        images_.push_back(strip.copy(x, 0, width_, std::min(height_, strip.height())));
    emit Changed();
    return first;
}

void TImageList::Clear()
{
    images_.clear();
    emit Changed();
}

QPixmap TImageList::GetBitmap(int index) const
{
    return index >= 0 && index < Count() ? images_[index] : QPixmap();
}

void TImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const
{
    if (index < 0 || index >= Count() || images_[index].isNull())
        return;
    if (enabled) {
        painter.drawPixmap(x, y, images_[index]);
        return;
    }
    // QIcon derives the greyed look from the current style on each call; nothing is cached here.
    const QPixmap grey = QIcon(images_[index]).pixmap(images_[index].size(), QIcon::Disabled);
    painter.drawPixmap(x, y, grey);
}
