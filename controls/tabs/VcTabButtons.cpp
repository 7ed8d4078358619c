/*
 * Implements the small child widgets of a tab control: push buttons that close or list tabs, a
 * two-part scroll button and a mark for dragging. A left press records the state and repaints, and
 * a release inside the widget runs the action through the control's Guarded; the menu button acts
 * on the press instead, and the scroller also fires from a timer while held. The widgets leave the
 * work to the control, through ClickTab or the On... handlers. They read its tabs, orientation and
 * colours at the time of use, so the control pointer must not be null.
 */
#include "controls/tabs/VcTabButtons.h"

#include "controls/buttons/VcButtonAccessible.h"
#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/tabs/VcTabs.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The buttons are push buttons to a screen reader, pressed as by a click.
class TVcTabButtonAccessible : public TVcPushButtonAccessible {
public:
    explicit TVcTabButtonAccessible(QWidget* widget)
        : TVcPushButtonAccessible(widget)
    {
    }

protected:
    void Press() override { static_cast<TVcTabButtonBase*>(widget())->Press(); }
};

class TVcTabScrollerAccessible : public QAccessibleWidget {
public:
    explicit TVcTabScrollerAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ScrollBar)
    {
    }
};

} // namespace

VC_ACCESSIBLE(TVcTabButtonBase, TVcTabButtonAccessible);
VC_ACCESSIBLE(TVcTabScroller, TVcTabScrollerAccessible);

// Draws a one-pixel frame and fills the inside. Disabled wins over everything and ignores the
// control's button colour; pressed wins over hot. With gradients the pressed or hot shade is
// applied to both end colours, so the gradient keeps its direction in each state.
void PaintTabButtonFace(QPainter& p, const QRect& bounds, const TVcCustomTabControl& control,
    TColor frameColor, bool enabled, bool pressed, bool hot)
{
    p.save();
    p.setPen(ColorToQColor(LighterColor(frameColor, 30)));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk to stay within bounds.
    p.drawRect(bounds.adjusted(0, 0, -1, -1));
    const QRect inner = bounds.adjusted(1, 1, -1, -1);
    const TColor face = control.GetButtonColor();
    auto shade = [&](TColor c) {
        if (pressed)
            return DarkerColor(c, 30);
        if (hot)
            return LighterColor(c, 30);
        return c;
    };
    if (!enabled)
        p.fillRect(inner, ColorToQColor(LighterColor(clBtnShadow, 30)));
    else if (control.GetUseGradients())
        PaintGradient(p, inner, TGradientDirection::gdVerticalEnd, shade(DarkerColor(face, 20)),
            shade(LighterColor(face, 20)));
    else
        p.fillRect(inner,
            ColorToQColor(pressed ? DarkerColor(face, 30)
                    : hot         ? LighterColor(face, 30)
                                  : face));
    p.restore();
}

// ---- Push-button behaviour --------------------------------------------------------------------

TVcTabButtonBase::TVcTabButtonBase(TVcCustomTabControl* control)
    : QWidget(control)
    , control_(control)
{
    // A click on the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TVcTabButtonBase::SetFrameColor(TColor value)
{
    if (frameColor_ != value) {
        frameColor_ = value;
        update();
    }
}

void TVcTabButtonBase::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (ShowsFace())
        PaintTabButtonFace(p, rect(), *control_, frameColor_, isEnabled(), IsPressed(), hot_);
    PaintGlyph(p, rect());
}

void TVcTabButtonBase::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    inside_ = true;
    update();
}

void TVcTabButtonBase::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    // Qt keeps sending moves to the pressed widget when the pointer leaves it, so this sees both
    // crossings of the edge and repaints only then.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != inside_) {
        inside_ = inside;
        update();
    }
}

void TVcTabButtonBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // The state is cleared before the action runs, so whatever Clicked() opens or changes finds
    // the button already released. Letting go outside cancels the click.
    pressed_ = false;
    inside_ = false;
    update();
    if (inside)
        control_->Guarded([this] { Clicked(); });
}

void TVcTabButtonBase::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hot_ = true;
    update();
}

void TVcTabButtonBase::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hot_ = false;
    update();
}

// ---- Close buttons -------------------------------------------------------------------------------

TVcTabControlCloseButton::TVcTabControlCloseButton(TVcCustomTabControl* control)
    : TVcTabButtonBase(control)
{
    setObjectName(QStringLiteral("CloseButton"));
    setAccessibleName(QStringLiteral("Закрыть"));
}

void TVcTabControlCloseButton::Clicked()
{
    if (OnClose)
        OnClose(this);
}

void TVcTabControlCloseButton::PaintGlyph(QPainter& p, const QRect& face)
{
    DrawCrossGlyph(p, face, TVcVisualStyle::vsClassic, isEnabled());
}

TVcActiveTabCloseButton::TVcActiveTabCloseButton(TVcCustomTabControl* control)
    : TVcTabControlCloseButton(control)
{
    // The base constructor has already run, so these names replace those of the plain close
    // button.
    setObjectName(QStringLiteral("ActiveTabCloseButton"));
    setAccessibleName(QStringLiteral("Закрыть вкладку"));
}

// ---- Menu button -----------------------------------------------------------------------------------

TVcTabMenuButton::TVcTabMenuButton(TVcCustomTabControl* control)
    : TVcTabButtonBase(control)
{
    setObjectName(QStringLiteral("MenuButton"));
    setAccessibleName(QStringLiteral("Список вкладок"));
}

void TVcTabMenuButton::mousePressEvent(QMouseEvent* event)
{
    TVcTabButtonBase::mousePressEvent(event);
    // The menu opens on the press. The base handler runs first so that the pressed state is set
    // before the menu appears.
    if (event->button() == Qt::LeftButton)
        control_->Guarded([this] { DropMenu(); });
}

void TVcTabMenuButton::DropMenu()
{
    if (!menu_)
        menu_ = new QMenu(this);
    // The menu object is kept, but its entries are rebuilt at every drop because captions, flags
    // and tab order may have changed since.
    menu_->clear();
    const TVcTabDataList& tabs = control_->Tabs();
    std::vector<int> order;
    for (int i = 0; i < tabs.Count(); ++i)
        if (tabs.Items(i)->Visible)
            order.push_back(i);
    // Sorts indexes, not tabs, so each entry still knows which tab to click. Accelerator marks are
    // stripped so they don't affect the order, and the stable sort leaves equal captions in tab
    // order.
    if (control_->GetSortTabMenu())
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return StripAccelChars(tabs.Items(a)->Caption)
                       .localeAwareCompare(StripAccelChars(tabs.Items(b)->Caption))
                < 0;
        });
    TImageList* images = control_->GetImages();
    for (int i : order) {
        const TVcTabData* tab = tabs.Items(i);
        QAction* action = menu_->addAction(tab->Caption);
        action->setEnabled(tab->Enabled);
        action->setCheckable(true);
        action->setChecked(i == control_->GetTabIndex());
        // A disabled tab uses its DisabledIndex when it has one: with ImageIndex 2 and
        // DisabledIndex 5 it shows image 5, with DisabledIndex -1 it shows image 2. An index
        // outside the image list gives no icon.
        const int image = tab->Enabled || tab->DisabledIndex < 0 ? tab->ImageIndex : tab->DisabledIndex;
        if (images && image >= 0 && image < images->Count())
            action->setIcon(QIcon(images->GetBitmap(image)));
        connect(action, &QAction::triggered, control_,
            [control = control_, i] { control->Guarded([&] { control->ClickTab(i); }); });
    }
    // The menu drops from the control's corner on the button's side.
    QPoint at;
    switch (control_->GetTabOrientation()) {
    case TVcTabOrientation::toTop:
        at = QPoint(0, height());
        break;
    case TVcTabOrientation::toBottom:
        // The menu isn't shown yet, so its size hint supplies the height that puts its bottom edge
        // at the button's top.
        at = QPoint(0, -menu_->sizeHint().height());
        break;
    case TVcTabOrientation::toLeft:
        at = QPoint(width(), 0);
        break;
    case TVcTabOrientation::toRight:
        at = QPoint(-menu_->sizeHint().width(), 0);
        break;
    }
    menu_->popup(mapToGlobal(at));
}

void TVcTabMenuButton::PaintGlyph(QPainter& p, const QRect& face)
{
    // The arrow points away from the tabs' side, where the menu drops.
    int direction = 1;
    switch (control_->GetTabOrientation()) {
    case TVcTabOrientation::toTop:
        direction = 1;
        break;
    case TVcTabOrientation::toBottom:
        direction = 0;
        break;
    case TVcTabOrientation::toLeft:
        direction = 3;
        break;
    case TVcTabOrientation::toRight:
        direction = 2;
        break;
    }
    DrawArrowGlyph(p, face, TVcVisualStyle::vsClassic, isEnabled(), direction);
}

// ---- Scroller -------------------------------------------------------------------------------------

TVcTabScroller::TVcTabScroller(TVcCustomTabControl* control)
    : QWidget(control)
    , control_(control)
{
    setObjectName(QStringLiteral("Scroller"));
    setAccessibleName(QStringLiteral("Прокрутка вкладок"));
    setFocusPolicy(Qt::NoFocus);
    // The first repeat waits 400 ms so that a short click scrolls once; Tick() then shortens the
    // interval.
    timer_.setInterval(400);
    connect(&timer_, &QTimer::timeout, this, [this] { control_->Guarded([this] { Tick(); }); });
}

void TVcTabScroller::SetOrientation(int value)
{
    if (orientation_ != value) {
        orientation_ = value;
        update();
    }
}

void TVcTabScroller::SetFrameColor(TColor value)
{
    if (frameColor_ != value) {
        frameColor_ = value;
        update();
    }
}

// Returns the right or upper half for upRight, else the left or lower one. Rounding up leaves no
// gap at odd sizes: a width of 35 gives halves of 18, columns 0 to 17 and 17 to 34. At an even
// width of 34 they meet at column 17 without overlapping.
QRect TVcTabScroller::HalfRect(bool upRight) const
{
    // The halves share their middle line.
    if (orientation_ == 0) {
        const int half = (width() + 1) / 2;
        return upRight ? QRect(width() - half, 0, half, height()) : QRect(0, 0, half, height());
    }
    const int half = (height() + 1) / 2;
    return upRight ? QRect(0, 0, width(), half) : QRect(0, height() - half, width(), half);
}

// Works out which way the half scrolls, then whether tabs remain there. With Standard() true and
// tabs on top, forward is true and the right half goes towards the last tab; with toRight it is
// false and the lower half does. Forward needs the last visible tab to be not shown. Backward
// needs the first shown tab to lie after the first visible one: with tab 0 hidden, showing from
// tab 3 gives 3 > 1.
bool TVcTabScroller::HalfEnabled(bool upRight) const
{
    if (!isEnabled() || !control_->isEnabled())
        return false;
    const bool forward
        = control_->Standard() == (control_->GetTabOrientation() != TVcTabOrientation::toRight);
    const bool scrollsForward = upRight == forward;
    if (scrollsForward) {
        const int last = control_->LastVisibleTab();
        return last >= 0 && !control_->IsTabShown(last);
    }
    return control_->FirstShownTab() > control_->FirstVisibleTab();
}

void TVcTabScroller::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (bool upRight : { false, true }) {
        const QRect r = HalfRect(upRight);
        const bool enabled = HalfEnabled(upRight);
        const bool pressed = pressedHalf_ == int(upRight) && inside_;
        PaintTabButtonFace(p, r, *control_, frameColor_, enabled, pressed, false);
        const int direction = orientation_ == 0 ? (upRight ? 3 : 2) : (upRight ? 0 : 1);
        DrawArrowGlyph(p, r, TVcVisualStyle::vsClassic, enabled, direction);
    }
}

void TVcTabScroller::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // The right or upper half is tested first, so it gets the shared middle line. From here until
    // release pressedHalf_ is 0 or 1; -1 means no press.
    pressedHalf_ = HalfRect(true).contains(pos) ? 1 : 0;
    inside_ = true;
    // The last hold may have left the interval at 100 ms, so the longer first wait is set again.
    timer_.setInterval(400);
    timer_.start();
    update();
}

void TVcTabScroller::mouseMoveEvent(QMouseEvent* event)
{
    if (pressedHalf_ < 0)
        return;
    const bool inside = HalfRect(pressedHalf_ == 1).contains(event->position().toPoint());
    if (inside != inside_) {
        inside_ = inside;
        update();
    }
}

void TVcTabScroller::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || pressedHalf_ < 0)
        return;
    timer_.stop();
    // Copied before pressedHalf_ is reset, because the bounds test and Fire() still need the half.
    const bool upRight = pressedHalf_ == 1;
    const bool inside = HalfRect(upRight).contains(event->position().toPoint());
    pressedHalf_ = -1;
    inside_ = false;
    update();
    if (inside)
        control_->Guarded([&] { Fire(upRight); });
}

void TVcTabScroller::Tick()
{
    timer_.setInterval(100);
    if (pressedHalf_ < 0)
        return;
    const bool upRight = pressedHalf_ == 1;
    // A timer carries no mouse position, so the cursor is asked directly. Leaving the half only
    // pauses the repeats; coming back with the button still down resumes them.
    if (HalfRect(upRight).contains(mapFromGlobal(QCursor::pos())) && control_->isEnabled())
        Fire(upRight);
}

void TVcTabScroller::Fire(bool upRight)
{
    if (upRight && OnUpRightClick)
        OnUpRightClick(this);
    else if (!upRight && OnDownLeftClick)
        OnDownLeftClick(this);
    // Scrolling can change which halves are enabled, so both are painted again.
    update();
}

// ---- Drag indicator --------------------------------------------------------------------------------

TVcTabDragIndicator::TVcTabDragIndicator(TVcCustomTabControl* control)
    : QWidget(control)
    , control_(control)
{
    // The mark lies over the tabs, so mouse events must pass through it to what is beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Without this the mark would appear together with its parent, before any drag.
    hide();
}

// Places the mark on the target tab, or hides it for a negative index or a tab with an empty
// rectangle. On top, a target spanning x 40 to 99 with the current tab further right gives x = 100
// and a 15 by 8 mark over columns 93 to 107, centred on that end. When the current tab has no
// rectangle, the far end of the target is used.
void TVcTabDragIndicator::Mark(int tabIndex)
{
    if (tabIndex < 0) {
        hide();
        return;
    }
    const QRect target = control_->TabRect(tabIndex);
    const QRect current = control_->TabRect(control_->GetTabIndex());
    if (target.isEmpty()) {
        hide();
        return;
    }
    const bool side = control_->GetTabOrientation() == TVcTabOrientation::toLeft
        || control_->GetTabOrientation() == TVcTabOrientation::toRight;
    // The end of the target that faces the current tab.
    QRect r;
    if (side) {
        const bool after = current.isEmpty() || current.center().y() > target.center().y();
        const int y = after ? target.bottom() + 1 : target.top();
        const int x
            = control_->GetTabOrientation() == TVcTabOrientation::toLeft ? target.left() : target.right() - 7;
        r = QRect(x, y - 7, 8, 15);
    } else {
        const bool after = current.isEmpty() || current.center().x() > target.center().x();
        const int x = after ? target.right() + 1 : target.left();
        const int y
            = control_->GetTabOrientation() == TVcTabOrientation::toTop ? target.top() : target.bottom() - 7;
        r = QRect(x - 7, y, 15, 8);
    }
    setGeometry(r);
    raise();
    show();
    update();
}

void TVcTabDragIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor color = ColorToQColor(control_->GetDragIndicatorColor());
    p.setPen(color);
    p.setBrush(color);
    // Two triangles pointing at the end line in the middle.
    if (width() > height()) {
        // Points are relative to the 15 by 8 mark. The triangles fill columns 0 to 6 and 8 to 14,
        // leaving column 7, the tab's end, free between them; the upright form does the same with
        // rows.
        p.drawPolygon(QPolygon({ QPoint(0, 0), QPoint(6, 0), QPoint(6, 6) }));
        p.drawPolygon(QPolygon({ QPoint(8, 0), QPoint(14, 0), QPoint(8, 6) }));
    } else {
        p.drawPolygon(QPolygon({ QPoint(0, 0), QPoint(0, 6), QPoint(6, 6) }));
        p.drawPolygon(QPolygon({ QPoint(0, 8), QPoint(0, 14), QPoint(6, 8) }));
    }
}
