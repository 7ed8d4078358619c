#pragma once
// THeaderBand: the column headers above a data grid: rows of bordered,
// word-wrapped, centred labels, a leaf label per grid column and group labels
// spanning several columns above them. The frames give the leaf labels'
// widths; the group labels take the width of the columns they span.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class TVcLabel;

namespace app {

class THeaderBand : public QWidget {
    Q_OBJECT
public:
    THeaderBand(int columns, int rows, int rowHeight, QWidget* parent = nullptr);

    // A label over columns first..last on rows row..row + rowSpan - 1. The last
    // label added for a column on its bottom row is that column's leaf label.
    TVcLabel* AddLabel(const QString& caption, int row, int rowSpan, int first, int last);
    TVcLabel* Leaf(int column) const { return leaves_[static_cast<std::size_t>(column)]; }

    // What stands over each column, top to bottom, joined by ", " (the grid's
    // column captions for a screen reader).
    QStringList ColumnCaptions() const;

    // Places every label from the leaf widths, from the left edge.
    void SetLeafWidths(const std::vector<int>& widths);
    int LeafWidth(int column) const;

    // After every change of the band's size (the frames lay out their columns).
    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        TVcLabel* label;
        int row, rowSpan, first, last;
    };
    int rows_;
    int rowHeight_;
    std::vector<Entry> entries_;
    std::vector<TVcLabel*> leaves_;
    std::vector<int> widths_;
};

// Rounds halves to the even neighbour, as the original's rounding does.
int RoundHalfEven(double value);

} // namespace app
