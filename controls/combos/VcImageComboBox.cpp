#include "controls/combos/VcImageComboBox.h"

#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcColors.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

class TImageComboDelegate : public QStyledItemDelegate {
public:
    explicit TImageComboDelegate(TVcCustomImageComboBox* combo)
        : QStyledItemDelegate(combo)
        , combo_(combo)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        combo_->DrawItem(*p, option.rect, index.row(), option.state & QStyle::State_Selected, false);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), combo_->ItemHeight());
    }

private:
    TVcCustomImageComboBox* combo_;
};

} // namespace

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
    const int index = count();
    items_.push_back(std::make_unique<TVcImageComboBoxItem>(this, index, caption, imageIndex, indentLevel));
    const bool noneSelected = currentIndex() < 0;
    addItem(caption);
    if (noneSelected)
        setCurrentIndex(-1);
    return items_.back().get();
}

TVcImageComboBoxItem* TVcCustomImageComboBox::GetItem(int index) const
{
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].get() : nullptr;
}

int TVcCustomImageComboBox::IndexOf(const QString& caption) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->GetCaption().compare(caption, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TVcCustomImageComboBox::ClearItems()
{
    while (!items_.empty()) {
        const int last = static_cast<int>(items_.size()) - 1;
        if (OnDeleteItem)
            OnDeleteItem(this, items_.back().get());
        removeItem(last);
        items_.pop_back();
    }
}

void TVcCustomImageComboBox::SetImages(TImageList* value)
{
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

int TVcCustomImageComboBox::ItemHeight() const
{
    const int text = fontMetrics().height() + 4;
    return std::max(text, images_ ? images_->GetHeight() : 0);
}

void TVcCustomImageComboBox::UpdateItemHeight()
{
    if (autoSizeHeight_ && view())
        view()->setMinimumHeight(0);
    updateGeometry();
}

void TVcCustomImageComboBox::DrawItem(
    QPainter& p, const QRect& row, int index, bool selected, bool editField) const
{
    TVcImageComboBoxItem* item = GetItem(index);
    if (!item)
        return;
    if (OnGetItemData)
        OnGetItemData(const_cast<TVcCustomImageComboBox*>(this), item);
    const int indent = editField ? 0 : item->GetIndentLevel();
    p.fillRect(row, ColorToQColor(CurrentColor()));
    const int x = itemIndent_ * indent + row.left() + 2;
    if (images_) {
        const int y = (row.top() + row.top() + row.height() - images_->GetHeight()) / 2;
        images_->Draw(p, x, y, item->GetImageIndex(), isEnabled());
        if (item->GetOverlayIndex() >= 0)
            images_->Draw(p, x, y, item->GetOverlayIndex(), isEnabled());
    }
    if (item->GetCaption().isEmpty())
        return;
    const int left = (images_ ? images_->GetWidth() + 4 : 4) + x - 1;
    const QRect textRect(
        left, row.top(), fontMetrics().horizontalAdvance(item->GetCaption()) + 3, row.height() - 1);
    if (selected)
        p.fillRect(textRect, ColorToQColor(clHighlight));
    p.setPen(ColorToQColor(!isEnabled() ? clBtnShadow : selected ? clHighlightText : clWindowText));
    p.drawText(
        textRect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item->GetCaption());
}

void TVcCustomImageComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    p.save();
    p.setClipRect(field);
    DrawItem(p, field, currentIndex(), false, true);
    p.restore();
}

void TVcCustomImageComboBox::changeEvent(QEvent* event)
{
    TVcCustomComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateItemHeight();
}

TVcImageComboBox::TVcImageComboBox(QWidget* parent)
    : TVcCustomImageComboBox(parent)
{
}
