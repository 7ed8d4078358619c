#pragma once
// A list of equally sized images that tool buttons, bit buttons, image combo
// boxes and tab controls draw by index (the framework's image list).

#include <QObject>
#include <QPixmap>

#include <vector>

class QPainter;

class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject* owner = nullptr, int width = 16, int height = 16);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // Changing the size empties the list.
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(images_.size()); }

    // Appends the image (scaled to the list's size when it differs) and returns its index.
    int Add(const QPixmap& image);
    // Cuts a strip of images side by side, each GetWidth() wide; returns the first new index.
    int AddStrip(const QPixmap& strip);
    void Clear();
    QPixmap GetBitmap(int index) const;

    // Draws image `index` with its top-left corner at (x, y); a disabled image
    // is drawn greyed. Indexes outside the list draw nothing.
    void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

signals:
    // Any change of the images; the controls that show them repaint.
    void Changed();

private:
    int width_;
    int height_;
    std::vector<QPixmap> images_;
};
