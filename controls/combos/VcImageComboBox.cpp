/*
 * Keeps a vector of item objects in step with the rows of the combo box and paints them, in the
 * drop-down list and in the closed box alike, through one routine, DrawItem. The delegate calls it
 * for a list row and paintEvent for the chosen item, so a row number also serves as the index into
 * items_. Changes of font, image list or auto-size flag go through UpdateItemHeight, and the
 * delegate reads the resulting item height back as the row height.
 */
#include "controls/combos/VcImageComboBox.h"

#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

class TImageComboDelegate : public QStyledItemDelegate {
public:
    // The combo box is parent as well as target, so Qt deletes the delegate along with it and
    // combo_ carries no ownership.
    explicit TImageComboDelegate(TVcCustomImageComboBox* combo)
        : QStyledItemDelegate(combo)
        , combo_(combo)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The standard painting is bypassed: caption and images come from the item object at this
        // row, not from the model.
        combo_->DrawItem(*p, option.rect, index.row(), option.state & QStyle::State_Selected, false);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), combo_->GetItemHeight());
    }

private:
    TVcCustomImageComboBox* combo_;
};

} // namespace

// The item keeps a plain pointer to the combo box that owns it through items_, so a pointer to an
// item is good only until that item is deleted.
TVcImageComboBoxItem::TVcImageComboBoxItem(
    TVcCustomImageComboBox* owner, int index, const QString& caption, int imageIndex, int indentLevel)
    : owner_(owner)
    , index_(index)
    , caption_(caption)
    , imageIndex_(imageIndex)
    , indentLevel_(indentLevel)
{
}

void TVcImageComboBoxItem::SetCaption(const QString& value)
{
    caption_ = value;
    owner_->update();
}

void TVcImageComboBoxItem::SetImageIndex(int value)
{
    imageIndex_ = value;
    owner_->update();
}

void TVcImageComboBoxItem::SetOverlayIndex(int value)
{
    overlayIndex_ = value;
    owner_->update();
}

TVcCustomImageComboBox::TVcCustomImageComboBox(QWidget* parent)
    : TVcCustomComboBox(parent)
{
    SetStyle(TComboBoxStyle::csOwnerDrawFixed);
    setItemDelegate(new TImageComboDelegate(this));
    UpdateItemHeight();
}

TVcCustomImageComboBox::~TVcCustomImageComboBox() = default;

TVcImageComboBoxItem* TVcCustomImageComboBox::AddItem(const QString& caption, int imageIndex, int indentLevel)
{
    // Taken before the row exists, the count equals the number the new row will get.
    const int index = count();
    // The item goes in before addItem, so a repaint or index signal set off by the new row already
    // finds it.
    items_.push_back(std::make_unique<TVcImageComboBoxItem>(this, index, caption, imageIndex, indentLevel));
    // QComboBox chooses the first row added to an empty list by itself. A box with nothing chosen
    // is therefore put back to -1 afterwards.
    const bool noneSelected = currentIndex() < 0;
    addItem(caption);
    if (noneSelected)
        setCurrentIndex(-1);
    return items_.back().get();
}

TVcImageComboBoxItem* TVcCustomImageComboBox::GetItem(int index) const
{
    // Null for an index out of range is what lets DrawItem cope with a currentIndex() of -1.
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].get() : nullptr;
}

int TVcCustomImageComboBox::IndexOf(const QString& caption) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->GetCaption().compare(caption, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TVcCustomImageComboBox::DeleteItem(int index)
{
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return;
    // The handler runs while the item and its row still exist; the erase below destroys the
    // object.
    if (OnDeleteItem)
        OnDeleteItem(this, items_[index].get());
    removeItem(index);
    items_.erase(items_.begin() + index);
}

void TVcCustomImageComboBox::ClearItems()
{
    BeginUpdate();
    // Going from the end keeps the indexes of the remaining items valid while rows disappear.
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i)
        DeleteItem(i);
    EndUpdate();
}

void TVcCustomImageComboBox::BeginUpdate()
{
    if (updateCount_++ == 0)
        setUpdatesEnabled(false);
}

void TVcCustomImageComboBox::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the count cannot fall below zero. With
    // two nested pairs it runs 2, 1, 0 and painting resumes at 0.
    if (updateCount_ == 0 || --updateCount_ > 0)
        return;
    setUpdatesEnabled(true);
    update();
}

void TVcCustomImageComboBox::SetImages(TImageList* value)
{
    // Otherwise the former list would go on triggering height changes and repaints here. images_
    // is a QPointer and reads as null once its list is destroyed.
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = value;
    if (images_)
        connect(images_, &TImageList::Changed, this, [this] {
            UpdateItemHeight();
            update();
        });
    UpdateItemHeight();
    update();
}

void TVcCustomImageComboBox::SetItemIndent(int value)
{
    itemIndent_ = value;
    update();
}

void TVcCustomImageComboBox::SetAutoSizeHeight(bool value)
{
    autoSizeHeight_ = value;
    UpdateItemHeight();
}

void TVcCustomImageComboBox::UpdateItemHeight()
{
    if (!autoSizeHeight_)
        return;
    // A text height of 15 gives 19; an image 16 high leaves it at 19, one 24 high raises it to 24.
    SetItemHeight(std::max(fontMetrics().height() + 4, images_ ? images_->GetHeight() : 0));
}

QRect TVcCustomImageComboBox::EditFieldRect() const
{
    const QRect button = ButtonRect();
    if (layoutDirection() == Qt::RightToLeft)
        return QRect(button.right() + 2, 3, width() - 3 - button.right() - 2, height() - 6);
    // With a button starting at x 100 the field is 96 wide and covers 3 to 98, one pixel short of
    // the button. The mirrored case above leaves the same gap.
    return QRect(3, 3, std::max(0, button.left() - 1 - 3), height() - 6);
}

void TVcCustomImageComboBox::DrawItem(
    QPainter& p, const QRect& row, int index, bool selected, bool editField) const
{
    TVcImageComboBoxItem* item = GetItem(index);
    if (!item)
        return;
    // The handler gets the item before its fields are read below, so it can fill in caption,
    // images or indent at the moment of drawing.
    if (OnGetItemData)
        OnGetItemData(const_cast<TVcCustomImageComboBox*>(this), item);
    const int indent = editField ? 0 : item->GetIndentLevel();
    p.fillRect(row, ColorToQColor(CurrentColor()));
    // With the default indent of 12, an item at level 2 in a row starting at 0 has its image at x
    // 26.
    const int x = itemIndent_ * indent + row.left() + 2;
    if (images_) {
        const int y = (row.top() + row.top() + row.height() - images_->GetHeight()) / 2;
        images_->Draw(p, x, y, item->GetImageIndex(), isEnabled());
        // Drawn second at the same spot, the overlay lies on top of the image; a negative index,
        // the default, means there is none.
        if (item->GetOverlayIndex() >= 0)
            images_->Draw(p, x, y, item->GetOverlayIndex(), isEnabled());
    }
    if (item->GetCaption().isEmpty())
        return;
    // For x 2 and images 16 wide the caption's rectangle starts at 21, without images at 5.
    // WidthForItems repeats this sum, so the two must change together.
    const int left = (images_ ? images_->GetWidth() + 4 : 4) + x - 1;
    const QRect textRect(
        left, row.top(), fontMetrics().horizontalAdvance(item->GetCaption()) + 3, row.height() - 1);
    if (selected)
        p.fillRect(textRect, ColorToQColor(clHighlight));
    p.setPen(ColorToQColor(!isEnabled() ? clBtnShadow : selected ? clHighlightText : clWindowText));
    p.drawText(
        textRect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item->GetCaption());
}

int TVcCustomImageComboBox::WidthForItems() const
{
    // As DrawItem places an item in the edit field: image from x 2, the
    // caption 4 past the image and 3 past its own text.
    int widest = 0;
    for (const auto& item : items_) {
        int w = 2 + (images_ ? images_->GetWidth() : 0);
        if (!item->GetCaption().isEmpty())
            w += 4 - 1 + fontMetrics().horizontalAdvance(item->GetCaption()) + 3;
        widest = std::max(widest, w);
    }
    // The field's borders (3 on each side) and the button with its gap.
    const int button = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return widest + 3 + 1 + button + 3;
}

QSize TVcCustomImageComboBox::sizeHint() const
{
    QSize s = TVcCustomComboBox::sizeHint();
    s.setWidth(std::max(s.width(), WidthForItems()));
    return s;
}

void TVcCustomImageComboBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background of the owner form, then a classic box over it.
    p.fillRect(rect(), ColorToQColor(window() != this ? GetInheritedColor(*window()) : clWindow));
    const QRect inner = GetFrameVisible() ? rect().adjusted(2, 2, -2, -2) : DrawBevel(p, rect(), true);
    p.fillRect(inner, ColorToQColor(CurrentColor()));
    if (!GetFlatButtons() && !GetReadOnly()) {
        const QRect b = ButtonRect();
        const bool open = IsDroppedDown();
        QRect face
            = open ? DrawSides(p, b, clBtnShadow, clBtnShadow, AllSides) : DrawButtonBorder(p, b, false);
        p.fillRect(face, ColorToQColor(clBtnFace));
        if (open)
            face.translate(1, 1);
        DrawDropDownArrow(p, face, isEnabled());
    }
    const QRect field = EditFieldRect();
    // The clip keeps a long caption from running under the button and is lifted again before the
    // last drawing call.
    p.save();
    p.setClipRect(field);
    // The caption is highlighted while the box has the focus and its list is closed; with nothing
    // chosen this draws nothing.
    DrawItem(p, field, currentIndex(), hasFocus() && !IsDroppedDown(), true);
    p.restore();
    PaintFrameAndButton(p);
}

void TVcCustomImageComboBox::changeEvent(QEvent* event)
{
    TVcCustomComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateItemHeight();
}

void TVcCustomImageComboBox::keyPressEvent(QKeyEvent* event)
{
    // The extended keyboard of the list: Down opens it.
    if (event->key() == Qt::Key_Down && !(event->modifiers() & Qt::AltModifier) && !GetReadOnly()) {
        showPopup();
        return;
    }
    TVcCustomComboBox::keyPressEvent(event);
}

TVcImageComboBox::TVcImageComboBox(QWidget* parent)
    : TVcCustomImageComboBox(parent)
{
}
