#include "controls/buttons/VcToolButton.h"

#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcActionLink.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/panels/VcToolbar.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int ArrowZone = 14;

// When a drop-down menu closed; a press within 100 ms of it is the press that
// closed the menu and must not open it again.
QElapsedTimer& MenuClosedTimer()
{
    static QElapsedTimer timer;
    return timer;
}

} // namespace

TVcToolButton::TVcToolButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(25, 25);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (groupIndex_ != 0) {
            const bool old = down_;
            SetDown(!down_);
            if (old == down_)
                return;
        }
        Click();
    });
    if (parent)
        ApplyToolbarSettings();
}

void TVcToolButton::SetCaption(const QString& value)
{
    setText(value);
    ApplyToolbarSettings();
    update();
}

void TVcToolButton::SetToolStyle(TVcToolStyle value)
{
    if (toolStyle_ == value)
        return;
    toolStyle_ = value;
    groupIndex_ = 0;
    const bool keep = useToolbarButtonSize_;
    resize(width() + (value == TVcToolStyle::tsDropDown ? ArrowZone : -ArrowZone), height());
    useToolbarButtonSize_ = keep;
    update();
}

#define VC_TOOL_SETTER(Name, field)                                                                          \
    void TVcToolButton::Set##Name(decltype(field) value)                                                     \
    {                                                                                                        \
        if (field == value)                                                                                  \
            return;                                                                                          \
        field = value;                                                                                       \
        update();                                                                                            \
    }

VC_TOOL_SETTER(ImageIndex, imageIndex_)
VC_TOOL_SETTER(DisabledIndex, disabledIndex_)
VC_TOOL_SETTER(HotIndex, hotIndex_)
VC_TOOL_SETTER(DownIndex, downIndex_)
VC_TOOL_SETTER(Flat, flat_)
VC_TOOL_SETTER(Alignment, alignment_)
#undef VC_TOOL_SETTER

void TVcToolButton::SetImages(TImageList* value)
{
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = value;
    if (images_) {
        connect(images_, &TImageList::Changed, this, qOverload<>(&QWidget::update));
        resize(std::max(width(), images_->GetWidth()), std::max(height(), images_->GetHeight()));
    }
    update();
}

TImageList* TVcToolButton::ImagesInUse() const
{
    if (images_)
        return images_;
    if (auto* bar = qobject_cast<TVcToolbar*>(parentWidget()))
        return bar->GetImages();
    return nullptr;
}

void TVcToolButton::SetShowCaption(bool value)
{
    useToolbarShowCaption_ = applying_ && useToolbarShowCaption_;
    showCaption_ = value;
    update();
}

void TVcToolButton::SetLayout(TButtonLayout value)
{
    useToolbarButtonLayout_ = applying_ && useToolbarButtonLayout_;
    layout_ = value;
    update();
}

void TVcToolButton::SetGroupIndex(int value)
{
    groupIndex_ = toolStyle_ == TVcToolStyle::tsDropDown ? 0 : value;
    AnnounceGroup();
}

void TVcToolButton::SetAllowAllUp(bool value)
{
    allowAllUp_ = value;
    AnnounceGroup();
}

void TVcToolButton::SetDown(bool value)
{
    if (groupIndex_ == 0)
        value = false;
    if (value == down_)
        return;
    if (down_ && !allowAllUp_ && groupIndex_ != 0)
        return;
    down_ = value;
    update();
    if (value)
        AnnounceGroup();
}

void TVcToolButton::AnnounceGroup()
{
    if (groupIndex_ == 0 || !parentWidget())
        return;
    for (QObject* o : parentWidget()->children()) {
        auto* b = qobject_cast<TVcToolButton*>(o);
        if (!b || b == this || b->groupIndex_ != groupIndex_)
            continue;
        if (down_ && b->down_) {
            b->down_ = false;
            b->update();
        }
        b->allowAllUp_ = allowAllUp_;
    }
}

void TVcToolButton::SetButtonSize(int width, int height)
{
    useToolbarButtonSize_ = false;
    resize(width, height);
}

void TVcToolButton::SetUseToolbarButtonSize(bool value)
{
    useToolbarButtonSize_ = value;
    ApplyToolbarSettings();
}

void TVcToolButton::SetUseToolbarShowCaption(bool value)
{
    useToolbarShowCaption_ = value;
    ApplyToolbarSettings();
}

void TVcToolButton::SetUseToolbarButtonLayout(bool value)
{
    useToolbarButtonLayout_ = value;
    ApplyToolbarSettings();
}

QSize TVcToolButton::ImageSize() const
{
    const TImageList* list = ImagesInUse();
    if (list && imageIndex_ != -1)
        return QSize(list->GetWidth(), list->GetHeight());
    return QSize(0, 0);
}

void TVcToolButton::ApplyToolbarSettings()
{
    auto* bar = qobject_cast<TVcToolbar*>(parentWidget());
    if (!bar || applying_)
        return;
    applying_ = true;
    if (useToolbarShowCaption_)
        SetShowCaption(bar->GetShowButtonCaptions());
    if (useToolbarButtonLayout_)
        SetLayout(bar->GetButtonLayout());
    if (useToolbarButtonSize_) {
        int w = bar->GetButtonWidth();
        if (showCaption_) {
            const int captionWidth = fontMetrics().horizontalAdvance(StripAccelChars(text()));
            if (layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight)
                w = std::max(w, ImageSize().width() + captionWidth + 12);
            else
                w = std::max(w, captionWidth + 8);
        }
        if (toolStyle_ == TVcToolStyle::tsDropDown)
            w += ArrowZone;
        resize(w, bar->GetButtonHeight());
    }
    applying_ = false;
}

QAction* TVcToolButton::GetAction() const
{
    return actionLink_ ? actionLink_->GetAction() : nullptr;
}

void TVcToolButton::SetAction(QAction* action)
{
    if (!actionLink_)
        actionLink_ = new TVcActionLink(this, [this](QAction& a) { ActionChanged(a); });
    actionLink_->SetAction(action);
}

void TVcToolButton::ActionChanged(QAction& action)
{
    setText(action.text());
    setToolTip(action.toolTip());
    setEnabled(action.isEnabled());
    setVisible(action.isVisible());
    if (action.isCheckable())
        SetDown(action.isChecked());
    const int index = TVcActionLink::ActionImageIndex(action);
    if (index != -1)
        SetImageIndex(index);
    update();
}

void TVcToolButton::Click()
{
    if (OnClick)
        OnClick(this);
    else if (actionLink_)
        actionLink_->Execute();
}

void TVcToolButton::DropDown()
{
    menuShowing_ = true;
    update();
    if (OnDropDown)
        OnDropDown(this);
    if (dropDownMenu_)
        dropDownMenu_->exec(mapToGlobal(QPoint(0, height())));
    menuShowing_ = false;
    MenuClosedTimer().start();
    update();
}

bool TVcToolButton::InArrowZone(const QPoint& pos) const
{
    if (toolStyle_ != TVcToolStyle::tsDropDown)
        return false;
    return layoutDirection() == Qt::RightToLeft ? pos.x() < ArrowZone : pos.x() >= width() - ArrowZone;
}

void TVcToolButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && toolStyle_ == TVcToolStyle::tsDropDown && dropDownMenu_
        && (InArrowZone(event->position().toPoint()) || (!OnClick && !GetAction()))) {
        if (MenuClosedTimer().isValid() && MenuClosedTimer().elapsed() < 100) {
            MenuClosedTimer().invalidate();
            return;
        }
        DropDown();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void TVcToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractButton::mouseReleaseEvent(event);
}

void TVcToolButton::enterEvent(QEnterEvent* event)
{
    mouseInControl_ = true;
    QAbstractButton::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
    update();
}

void TVcToolButton::leaveEvent(QEvent* event)
{
    mouseInControl_ = false;
    QAbstractButton::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
    update();
}

bool TVcToolButton::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange)
        ApplyToolbarSettings();
    return QAbstractButton::event(e);
}

void TVcToolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool pressed = isDown() || down_ || menuShowing_;
    const bool hot = mouseInControl_ && isEnabled();
    QRect button = rect();
    QRect arrow;
    if (toolStyle_ == TVcToolStyle::tsDropDown) {
        arrow = QRect(width() - ArrowZone, 0, ArrowZone, height());
        button.setWidth(width() - ArrowZone);
    }
    if (down_ && !hot && !isDown())
        p.fillRect(button.adjusted(1, 1, -1, -1), ColorToQColor(LighterColor(clBtnFace, 20)));
    if (!flat_ || hot || pressed) {
        DrawBorder(p, button, pressed ? TFrameStyle::fsStatus : TFrameStyle::fsPopup);
        if (!arrow.isNull())
            DrawBorder(p, arrow, menuShowing_ ? TFrameStyle::fsStatus : TFrameStyle::fsPopup);
    }
    QRect content = button.adjusted(2, 2, -2, -2);
    if (pressed)
        content.translate(1, 1);

    const TImageList* list = ImagesInUse();
    QSize imageSize = ImageSize();
    QIcon actionIcon = GetAction() ? GetAction()->icon() : QIcon();
    if (imageSize.isEmpty() && !actionIcon.isNull())
        imageSize = QSize(16, 16);
    const QString caption = showCaption_ ? text() : QString();
    const QSize textSize
        = caption.isEmpty() ? QSize(0, 0) : fontMetrics().size(Qt::TextShowMnemonic, caption);
    const bool horizontal = layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight;
    const int gap = (!caption.isEmpty() && !imageSize.isEmpty()) ? 4 : 0;
    const int totalW = horizontal ? imageSize.width() + gap + textSize.width()
                                  : std::max(imageSize.width(), textSize.width());
    const int totalH = horizontal ? std::max(imageSize.height(), textSize.height())
                                  : imageSize.height() + gap + textSize.height();
    int x0 = content.left() + (content.width() - totalW) / 2;
    if (alignment_ == TAlignment::taLeftJustify)
        x0 = content.left();
    else if (alignment_ == TAlignment::taRightJustify)
        x0 = content.left() + content.width() - totalW;
    const int y0 = content.top() + (content.height() - totalH) / 2;
    QPoint imagePos, textPos;
    switch (layout_) {
    case TButtonLayout::blGlyphLeft:
        imagePos = QPoint(x0, y0 + (totalH - imageSize.height()) / 2);
        textPos = QPoint(x0 + imageSize.width() + gap, y0 + (totalH - textSize.height()) / 2);
        break;
    case TButtonLayout::blGlyphRight:
        textPos = QPoint(x0, y0 + (totalH - textSize.height()) / 2);
        imagePos = QPoint(x0 + textSize.width() + gap, y0 + (totalH - imageSize.height()) / 2);
        break;
    case TButtonLayout::blGlyphTop:
        imagePos = QPoint(x0 + (totalW - imageSize.width()) / 2, y0);
        textPos = QPoint(x0 + (totalW - textSize.width()) / 2, y0 + imageSize.height() + gap);
        break;
    case TButtonLayout::blGlyphBottom:
        textPos = QPoint(x0 + (totalW - textSize.width()) / 2, y0);
        imagePos = QPoint(x0 + (totalW - imageSize.width()) / 2, y0 + textSize.height() + gap);
        break;
    }
    if (list && imageIndex_ != -1) {
        int index = imageIndex_;
        bool enabled = isEnabled();
        if (!enabled && disabledIndex_ != -1) {
            index = disabledIndex_;
            enabled = true;
        } else if (pressed && downIndex_ != -1) {
            index = downIndex_;
        } else if (hot && hotIndex_ != -1) {
            index = hotIndex_;
        }
        list->Draw(p, imagePos.x(), imagePos.y(), index, enabled);
    } else if (!actionIcon.isNull()) {
        actionIcon.paint(
            &p, QRect(imagePos, imageSize), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    if (!caption.isEmpty()) {
        p.setPen(ColorToQColor(isEnabled() ? clBtnText : clGrayText));
        p.drawText(QRect(textPos, textSize), Qt::TextShowMnemonic | Qt::AlignCenter, caption);
    }
    if (!arrow.isNull())
        DrawDropDownArrow(p, menuShowing_ ? arrow.translated(1, 1) : arrow, TVcVisualStyle::vsClassic, isEnabled());
}

// ---- TVcControlButton ------------------------------------------------------------

TVcControlButton::TVcControlButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
    resize(17, 17);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TVcControlButton::SetStyle(TVcControlButtonStyle value)
{
    style_ = value;
    update();
}

void TVcControlButton::SetGlyph(const QPixmap& value)
{
    glyph_ = value;
    update();
}

void TVcControlButton::SetNumGlyphs(int value)
{
    numGlyphs_ = std::clamp(value, 1, 4);
    update();
}

void TVcControlButton::SetFlat(bool value)
{
    flat_ = value;
    update();
}

void TVcControlButton::SetColor(TColor value)
{
    color_ = value;
    update();
}

void TVcControlButton::SetRepeatClicks(bool value)
{
    setAutoRepeat(value);
}

void TVcControlButton::enterEvent(QEnterEvent* event)
{
    hot_ = true;
    QAbstractButton::enterEvent(event);
    update();
}

void TVcControlButton::leaveEvent(QEvent* event)
{
    hot_ = false;
    QAbstractButton::leaveEvent(event);
    update();
}

void TVcControlButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect face = rect();
    if (flat_ && !hot_ && !isDown()) {
        p.fillRect(face, ColorToQColor(color_));
    } else {
        face = color_ == clBtnFace ? DrawButtonBorder(p, face, isDown())
                                   : DrawColorButtonBorder(p, face, color_, isDown());
        p.fillRect(face, ColorToQColor(color_));
    }
    if (isDown())
        face.translate(1, 1);
    if (!glyph_.isNull()) {
        const int w = glyph_.width() / numGlyphs_;
        const int frame = !isEnabled() && numGlyphs_ >= 2 ? 1 : 0;
        const QRect g = CenterRect(face, w, glyph_.height());
        p.drawPixmap(g.topLeft(), glyph_, QRect(frame * w, 0, w, glyph_.height()));
        return;
    }
    const QColor c = ColorToQColor(isEnabled() ? clBlack : clBtnShadow);
    const QPoint m = face.center();
    QPolygon tri;
    switch (style_) {
    case TVcControlButtonStyle::cbsDropDown:
    case TVcControlButtonStyle::cbsDown:
        DrawDropDownArrow(p, face, TVcVisualStyle::vsClassic, isEnabled());
        return;
    case TVcControlButtonStyle::cbsUp:
        tri << QPoint(m.x() - 3, m.y() + 1) << QPoint(m.x() + 3, m.y() + 1) << QPoint(m.x(), m.y() - 2);
        break;
    case TVcControlButtonStyle::cbsLeft:
        tri << QPoint(m.x() + 1, m.y() - 3) << QPoint(m.x() + 1, m.y() + 3) << QPoint(m.x() - 2, m.y());
        break;
    case TVcControlButtonStyle::cbsRight:
        tri << QPoint(m.x() - 1, m.y() - 3) << QPoint(m.x() - 1, m.y() + 3) << QPoint(m.x() + 2, m.y());
        break;
    case TVcControlButtonStyle::cbsNone:
        return;
    }
    p.setPen(c);
    p.setBrush(c);
    p.drawPolygon(tri);
}
