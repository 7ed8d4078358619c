/*
 * Builds a grid header from child labels and positions them by hand instead of through a Qt
 * layout. Labels are recorded as they are added, and SetLeafWidths later gives them their
 * geometry, so a label added afterwards needs another call. A resize moves no label here; it only
 * runs OnResize.
 */
#include "app/datapage/HeaderBand.h"

#include "controls/labels/VcLabel.h"

#include <algorithm>
#include <cmath>

namespace app {

int RoundHalfEven(double value)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

THeaderBand::THeaderBand(int columns, int rows, int rowHeight, QWidget* parent)
    : QWidget(parent)
    , rows_(rows)
    , rowHeight_(rowHeight)
    , leaves_(static_cast<std::size_t>(columns), nullptr)
    , widths_(static_cast<std::size_t>(columns), 0)
{
    setFixedHeight(rows * rowHeight);
}

TVcLabel* THeaderBand::AddLabel(const QString& caption, int row, int rowSpan, int first, int last)
{
    auto* label = new TVcLabel(this);
    label->SetAutoSize(false);
    label->SetCaption(caption);
    label->SetWordWrap(true);
    label->SetAlignment(TAlignment::taCenter);
    label->SetLayout(TTextLayout::tlCenter);
    label->SetBorderOuter(TFrameStyleEx::fsFlat);
    label->SetBorderColor(clBtnShadow);
    entries_.push_back({ label, row, rowSpan, first, last });
    // With two rows, a one-column label qualifies at row 1 spanning one or at row 0 spanning both;
    // otherwise the column's leaf stays null.
    if (row + rowSpan == rows_ && first == last)
        leaves_[static_cast<std::size_t>(first)] = label;
    return label;
}

void THeaderBand::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize();
}

QStringList THeaderBand::ColumnCaptions() const
{
    QStringList captions;
    for (std::size_t c = 0; c < leaves_.size(); ++c) {
        std::vector<const Entry*> over;
        for (const Entry& e : entries_)
            if (e.first <= static_cast<int>(c) && static_cast<int>(c) <= e.last)
                over.push_back(&e);
        // Entries stand in order of adding, so a group label added after its leaves must still
        // come first.
        std::stable_sort(
            over.begin(), over.end(), [](const Entry* a, const Entry* b) { return a->row < b->row; });
        QStringList parts;
        for (const Entry* e : over)
            parts << e->label->GetCaption();
        captions << parts.join(QStringLiteral(", "));
    }
    return captions;
}

int THeaderBand::LeafWidth(int column) const
{
    return widths_[static_cast<std::size_t>(column)];
}

void THeaderBand::SetLeafWidths(const std::vector<int>& widths)
{
    widths_ = widths;
    // Running left edges plus the final right edge: widths 40, 60, 50 give 0, 40, 100, 150, so a
    // label over columns 1 to 2 starts at 40 and is 110 wide.
    std::vector<int> left(widths.size() + 1, 0);
    for (std::size_t c = 0; c < widths.size(); ++c)
        left[c + 1] = left[c] + widths[c];
    for (const Entry& e : entries_) {
        const int x = left[static_cast<std::size_t>(e.first)];
        const int w = left[static_cast<std::size_t>(e.last) + 1] - x;
        e.label->setGeometry(x, e.row * rowHeight_, w, e.rowSpan * rowHeight_);
    }
}

} // namespace app
