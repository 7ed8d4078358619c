#include "controls/panels/VcToolbar.h"

#include "controls/buttons/VcToolButton.h"
#include "controls/drawing/VcColors.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPainter>

TVcToolbar::TVcToolbar(QWidget* parent)
    : TVcCustomPanel(parent)
{
    SetBorderInner(TFrameStyleEx::fsNone);
    SetBorderOuter(TFrameStyleEx::fsGroove);
    SetBorderSides(TSides { TSide::sdTop });
    SetBorderWidth(0);
    resize(32, 32);
}

void TVcToolbar::RequestLayout()
{
    if (layoutPending_)
        return;
    layoutPending_ = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

#define VC_TOOLBAR_SETTER(Name, field)                                                                       \
    void TVcToolbar::Set##Name(decltype(field) value)                                                        \
    {                                                                                                        \
        if (field == value)                                                                                  \
            return;                                                                                          \
        field = value;                                                                                       \
        PositionControls();                                                                                  \
        update();                                                                                            \
    }

VC_TOOLBAR_SETTER(AutoResize, autoResize_)
VC_TOOLBAR_SETTER(RowHeight, rowHeight_)
VC_TOOLBAR_SETTER(Margin, margin_)
VC_TOOLBAR_SETTER(TopMargin, topMargin_)
VC_TOOLBAR_SETTER(WrapControls, wrapControls_)
#undef VC_TOOLBAR_SETTER

void TVcToolbar::SetOrientation(TOrientation value)
{
    if (orientation_ == value)
        return;
    orientation_ = value;
    for (QWidget* w : ToolbarControls())
        if (auto* spacer = qobject_cast<TVcSpacer*>(w))
            spacer->SetOrientation(value);
    PositionControls();
}

void TVcToolbar::NotifyButtons()
{
    for (QObject* o : children())
        if (auto* b = qobject_cast<TVcToolButton*>(o))
            b->ApplyToolbarSettings();
    PositionControls();
}

void TVcToolbar::SetShowButtonCaptions(bool value)
{
    showButtonCaptions_ = value;
    if (!updatingTextOptions_)
        textOptions_ = TVcToolbarTextOptions::ttoCustom;
    NotifyButtons();
}

void TVcToolbar::SetButtonLayout(TButtonLayout value)
{
    buttonLayout_ = value;
    if (!updatingTextOptions_)
        textOptions_ = TVcToolbarTextOptions::ttoCustom;
    NotifyButtons();
}

void TVcToolbar::SetButtonWidth(int value)
{
    buttonWidth_ = value;
    if (!updatingTextOptions_)
        textOptions_ = TVcToolbarTextOptions::ttoCustom;
    NotifyButtons();
}

void TVcToolbar::SetButtonHeight(int value)
{
    buttonHeight_ = value;
    if (!updatingTextOptions_)
        textOptions_ = TVcToolbarTextOptions::ttoCustom;
    NotifyButtons();
}

void TVcToolbar::SetButtonSize(int width, int height, bool showCaptions)
{
    SetShowButtonCaptions(showCaptions);
    SetButtonWidth(width);
    SetButtonHeight(height);
    rowHeight_ = orientation_ == TOrientation::orHorizontal ? height : width;
    PositionControls();
}

void TVcToolbar::SetTextOptions(TVcToolbarTextOptions value)
{
    if (textOptions_ == value)
        return;
    updatingTextOptions_ = true;
    const bool horizontal = orientation_ == TOrientation::orHorizontal;
    switch (value) {
    case TVcToolbarTextOptions::ttoNoTextLabels:
        SetButtonLayout(TButtonLayout::blGlyphLeft);
        SetButtonSize(25, 25, false);
        rowHeight_ = 25;
        break;
    case TVcToolbarTextOptions::ttoShowTextLabels:
        SetButtonLayout(TButtonLayout::blGlyphTop);
        SetButtonSize(60, 40, true);
        rowHeight_ = horizontal ? 40 : 60;
        break;
    case TVcToolbarTextOptions::ttoSelectiveTextOnRight:
        SetButtonLayout(TButtonLayout::blGlyphLeft);
        SetButtonSize(60, 25, true);
        rowHeight_ = horizontal ? 25 : 60;
        break;
    case TVcToolbarTextOptions::ttoCustom:
        break;
    }
    textOptions_ = value;
    updatingTextOptions_ = false;
    PositionControls();
}

void TVcToolbar::SetImages(TImageList* value)
{
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = value;
    if (images_)
        connect(images_, &TImageList::Changed, this, [this] {
            for (QObject* o : children())
                if (auto* w = qobject_cast<QWidget*>(o))
                    w->update();
        });
    NotifyButtons();
    update();
}

std::vector<QWidget*> TVcToolbar::ToolbarControls() const
{
    std::vector<QWidget*> out;
    for (const QPointer<QWidget>& w : controls_)
        if (w && w->parentWidget() == this)
            out.push_back(w);
    return out;
}

void TVcToolbar::MoveControl(QWidget* control, int index)
{
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        return;
    controls_.erase(it);
    index = std::clamp(index, 0, static_cast<int>(controls_.size()));
    controls_.insert(controls_.begin() + index, control);
    PositionControls();
}

void TVcToolbar::ChildAdded(QWidget* child)
{
    if (std::find(controls_.begin(), controls_.end(), child) != controls_.end())
        return;
    controls_.emplace_back(child);
    child->installEventFilter(this);
    RequestLayout();
}

void TVcToolbar::PositionControls()
{
    if (positioning_)
        return;
    positioning_ = true;
    controls_.erase(std::remove_if(controls_.begin(), controls_.end(),
                        [this](const QPointer<QWidget>& w) { return !w || w->parentWidget() != this; }),
        controls_.end());
    const bool horizontal = orientation_ == TOrientation::orHorizontal;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int position = margin_;
    int row = 1;
    int extent = 0;
    int index = 0;
    for (const QPointer<QWidget>& w : controls_) {
        const int i = index++;
        if (w->isHidden())
            continue;
        const int length = horizontal ? w->width() : w->height();
        const int room = horizontal ? width() : height();
        if (wrapControls_ && i >= 1 && room - margin_ < position + length) {
            position = margin_;
            ++row;
        }
        if (horizontal) {
            const int y = (row - 1) * rowHeight_ + topMargin_ + rowHeight_ / 2 - w->height() / 2;
            const int x = rtl ? width() - w->width() - position : position;
            w->move(x, y);
        } else {
            const int x = (row - 1) * rowHeight_ + margin_ + rowHeight_ / 2 - w->width() / 2;
            w->move(x, position);
        }
        position += length;
        extent = std::max(extent, position);
    }
    if (autoResize_) {
        if (horizontal)
            setFixedHeight(rowHeight_ * row + 2 * topMargin_);
        else if (extent != 0)
            setFixedHeight(margin_ + extent);
    }
    positioning_ = false;
}

bool TVcToolbar::event(QEvent* e)
{
    if (e->type() == QEvent::ChildAdded) {
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()); w && !w->isWindow())
            ChildAdded(w);
    } else if (e->type() == QEvent::ChildRemoved) {
        RequestLayout();
    } else if (e->type() == QEvent::LayoutRequest) {
        layoutPending_ = false;
        for (QObject* o : children())
            if (auto* b = qobject_cast<TVcToolButton*>(o))
                b->ApplyToolbarSettings();
        PositionControls();
    }
    return TVcCustomPanel::event(e);
}

bool TVcToolbar::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Resize:
        if (!positioning_)
            RequestLayout();
        break;
    default:
        break;
    }
    return TVcCustomPanel::eventFilter(watched, e);
}

void TVcToolbar::resizeEvent(QResizeEvent* event)
{
    TVcCustomPanel::resizeEvent(event);
    PositionControls();
}

void TVcToolbar::showEvent(QShowEvent* event)
{
    TVcCustomPanel::showEvent(event);
    PositionControls();
}

void TVcToolbar::DrawCaption(QPainter&, QRect) { }

// ---- TVcSpacer --------------------------------------------------------------------

TVcSpacer::TVcSpacer(QWidget* parent)
    : QWidget(parent)
{
    resize(8, 25);
}

void TVcSpacer::SetGrooved(bool value)
{
    grooved_ = value;
    update();
}

void TVcSpacer::SetOrientation(TOrientation value)
{
    if (orientation_ == value)
        return;
    orientation_ = value;
    resize(height(), width());
}

void TVcSpacer::paintEvent(QPaintEvent*)
{
    if (!grooved_)
        return;
    QPainter p(this);
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor light = ColorToQColor(clBtnHighlight);
    if (width() > height()) {
        const int y = height() / 2 - 1;
        p.fillRect(1, y, width() - 1, 1, shadow);
        p.fillRect(1, y + 1, width() - 1, 1, light);
    } else {
        const int x = width() / 2 - 1;
        p.fillRect(x, 1, 1, height() - 1, shadow);
        p.fillRect(x + 1, 1, 1, height() - 1, light);
    }
}
