/*
 * Implements a flat button that never takes focus by itself, and a variant that repeats its click
 * while held. Mouse moves make a button hot through BecomeHot; a shared timer polls the hot button
 * and cools it through LeaveHot once the mouse has gone. Mouse releases, accelerators and
 * accessibility presses meet in the clicked signal, which handles the group state and then runs
 * Click. State() reduces enabled, group and pressed flags to one value, from which paintEvent
 * picks face, frame and glyph. UpdateAdvColors can derive three of the colours from the base
 * colour.
 */
#include "controls/flat/FlatSpeedButton.h"

#include "controls/buttons/VcButtonAccessible.h"
#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/drawing/VcGlyphs.h"
#include "controls/drawing/VcRepeatTimer.h"
#include "controls/flat/FlatUtils.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>
#include <QTimer>

// The hover timer all flat speed buttons share: made with the first button,
// freed with the last. It takes the hot look from the hot button once the
// mouse is no longer over it.
class TFlatHoverTimer {
public:
    static void AddButton()
    {
        // Needs a running application object, which becomes the timer's parent.
        if (count_++ == 0) {
            // Found by its name, a test fires its tick rather than wait for it.
            timer_ = new QTimer(QCoreApplication::instance());
            timer_->setObjectName(QStringLiteral("FlatHoverTimer"));
            timer_->setInterval(100);
            QObject::connect(timer_, &QTimer::timeout, [] { Tick(); });
        }
    }
    static void RemoveButton(TFlatSpeedButton* button)
    {
        // Runs from the button's destructor, so no later tick can reach a dying button.
        if (hot_ == button)
            hot_ = nullptr;
        if (--count_ == 0) {
            delete timer_;
            timer_ = nullptr;
        }
    }
    static TFlatSpeedButton* Hot() { return hot_; }
    static void SetHot(TFlatSpeedButton* button)
    {
        hot_ = button;
        // start() on a running timer begins the 100 ms interval again, so a new hot button gets a
        // full one.
        if (timer_)
            timer_->start();
    }
    static void Stop(TFlatSpeedButton* button)
    {
        // A button that is not the hot one must not stop the timer for the one that is.
        if (hot_ == button) {
            hot_ = nullptr;
            if (timer_)
                timer_->stop();
        }
    }

private:
    static void Tick()
    {
        TFlatSpeedButton* hot = hot_;
        // The timer keeps running while the mouse stays, so leaving is noticed within about one
        // interval.
        if (hot && hot->underMouse())
            return;
        if (timer_)
            timer_->stop();
        // Cleared before LeaveHot, whose own call to Stop then finds nothing to do.
        hot_ = nullptr;
        if (hot)
            hot->LeaveHot();
    }

    static inline int count_ = 0;
    static inline QPointer<QTimer> timer_; // the application may go first
    static inline QPointer<TFlatSpeedButton> hot_;
};

namespace {

// Read by its caption; a press clicks at once.
class TFlatSpeedButtonAccessible : public TVcPushButtonAccessible {
public:
    explicit TFlatSpeedButtonAccessible(QWidget* widget)
        : TVcPushButtonAccessible(widget)
    {
    }

protected:
    QString Caption() const override { return Button()->GetCaption(); }
    void GroupState(QAccessible::State& s) const override
    {
        GroupedButtonState(
            s, Button()->GetGroupIndex(), Button()->GetDown(), Button()->isDown(), Button()->MouseIn());
    }
    // click() emits clicked, so the group state and OnClick follow just as after a mouse click.
    void Press() override { Button()->click(); }

private:
    // The cast is unchecked: this interface may be made only for a TFlatSpeedButton or a class
    // derived from it.
    TFlatSpeedButton* Button() const { return static_cast<TFlatSpeedButton*>(widget()); }
};

} // namespace

VC_ACCESSIBLE(TFlatSpeedButton, TFlatSpeedButtonAccessible);

TFlatSpeedButton::TFlatSpeedButton(QWidget* parent)
    : QAbstractButton(parent)
{
    TFlatHoverTimer::AddButton();
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a mouse button is held, and hovering would not
    // reach BecomeHot.
    setMouseTracking(true);
    resize(25, 25);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The group is handled before Click, so an OnClick handler already reads the resulting
        // Down. Without a group the button has no lasting state.
        if (group_.GroupIndex != 0)
            SetDown(!group_.Down);
        Click();
    });
}

TFlatSpeedButton::~TFlatSpeedButton()
{
    TFlatHoverTimer::RemoveButton(this);
}

void TFlatSpeedButton::SetCaption(const QString& value)
{
    setText(value);
    update();
}

TColor TFlatSpeedButton::GetColor() const
{
    // While ParentColor is on, color_ is kept but not used, except by a button without a parent.
    if (parentColor_ && parentWidget())
        return GetInheritedColor(*parentWidget());
    return color_;
}

void TFlatSpeedButton::SetColor(TColor value)
{
    color_ = value;
    // Must be off before UpdateAdvColors, which reads GetColor and would otherwise derive from the
    // parent's colour.
    parentColor_ = false;
    UpdateAdvColors();
    update();
}

void TFlatSpeedButton::SetParentColor(bool value)
{
    parentColor_ = value;
    UpdateAdvColors();
    update();
}

void TFlatSpeedButton::SetColorFocused(TColor value)
{
    if (ChangeField(colorFocused_, value))
        update();
}

void TFlatSpeedButton::SetColorDown(TColor value)
{
    if (ChangeField(colorDown_, value))
        update();
}

void TFlatSpeedButton::SetColorBorder(TColor value)
{
    if (ChangeField(colorBorder_, value))
        update();
}

void TFlatSpeedButton::SetColorHighLight(TColor value)
{
    if (ChangeField(colorHighLight_, value))
        update();
}

void TFlatSpeedButton::SetColorShadow(TColor value)
{
    if (ChangeField(colorShadow_, value))
        update();
}

void TFlatSpeedButton::SetTransparentMode(TTransparentMode value)
{
    if (ChangeField(transparentMode_, value))
        update();
}

void TFlatSpeedButton::SetLayout(TButtonLayout value)
{
    if (ChangeField(layout_, value))
        update();
}

void TFlatSpeedButton::SetSpacing(int value)
{
    if (ChangeField(spacing_, value))
        update();
}

void TFlatSpeedButton::SetAdvColorFocused(int value)
{
    // No update() here: UpdateAdvColors repaints when it derives, and with UseAdvColors off the
    // number is only kept for later.
    if (ChangeField(advColorFocused_, value))
        UpdateAdvColors();
}

void TFlatSpeedButton::SetAdvColorDown(int value)
{
    if (ChangeField(advColorDown_, value))
        UpdateAdvColors();
}

void TFlatSpeedButton::SetAdvColorBorder(int value)
{
    if (ChangeField(advColorBorder_, value))
        UpdateAdvColors();
}

void TFlatSpeedButton::SetUseAdvColors(bool value)
{
    if (useAdvColors_ == value)
        return;
    useAdvColors_ = value;
    // ParentColor follows UseAdvColors both ways. The flag is set first because SetParentColor
    // runs UpdateAdvColors, which tests it. Switching off leaves the last derived colours in
    // place.
    SetParentColor(value);
}

// Overwrites the focused, down and border colours, so values set directly while UseAdvColors is on
// last only until the next derivation.
void TFlatSpeedButton::UpdateAdvColors()
{
    if (!useAdvColors_)
        return;
    const TColor base = GetColor();
    colorFocused_ = DerivedColor(base, colorFocused_, advColorFocused_, false);
    colorDown_ = DerivedColor(base, colorDown_, advColorDown_, true);
    colorBorder_ = DerivedColor(base, colorBorder_, advColorBorder_, true);
    update();
}

void TFlatSpeedButton::SetMargin(int value)
{
    if (value < -1 || margin_ == value)
        return;
    margin_ = value;
    update();
}

void TFlatSpeedButton::SetGlyph(const QPixmap& value)
{
    glyph_ = MaskedGlyph(value);
    // The count is worked out again for the new image, so a NumGlyphs set earlier may be replaced
    // here.
    numGlyphs_ = GlyphCount(glyph_, numGlyphs_);
    update();
}

void TFlatSpeedButton::SetNumGlyphs(int value)
{
    // At most one frame for each of the four states, and never 0, since paintEvent divides the
    // glyph's width by it.
    value = std::clamp(value, 1, 4);
    if (numGlyphs_ == value)
        return;
    numGlyphs_ = value;
    update();
}

void TFlatSpeedButton::SetGroupIndex(int value)
{
    group_.GroupIndex = value;
    // Leaving the group also releases the button; otherwise State() would go on reporting
    // bsExclusive.
    if (group_.GroupIndex == 0)
        group_.Down = false;
    AnnounceGroup();
    update();
}

void TFlatSpeedButton::SetAllowAllUp(bool value)
{
    group_.AllowAllUp = value;
    AnnounceGroup();
}

void TFlatSpeedButton::SetDown(bool value)
{
    SetButtonGroupDown(*this, &TFlatSpeedButton::group_, value);
}

void TFlatSpeedButton::AnnounceGroup()
{
    AnnounceButtonGroup(*this, &TFlatSpeedButton::group_);
}

// The order decides: disabled hides a Down state, and Down hides a press, so holding a button that
// is already down does not give bsDown.
TFlatSpeedButton::TState TFlatSpeedButton::State() const
{
    if (!isEnabled())
        return TState::bsDisabled;
    if (group_.Down)
        return TState::bsExclusive;
    if (isDown())
        return TState::bsDown;
    return TState::bsUp;
}

void TFlatSpeedButton::Click()
{
    auto* dialog = qobject_cast<QDialog*>(window());
    if (dialog && parentWidget()) {
        // Stored even when it is 0 or the dialog is hidden. A visible dialog with a result of 2,
        // say, is closed with 2 before OnClick runs.
        dialog->setResult(modalResult_);
        if (modalResult_ != 0 && dialog->isVisible())
            dialog->done(modalResult_);
    }
    if (OnClick)
        OnClick(this);
}

void TFlatSpeedButton::BecomeHot()
{
    TFlatSpeedButton* previous = TFlatHoverTimer::Hot();
    if (previous == this)
        return;
    // The old button is cooled here rather than at the next tick, so two buttons do not look hot
    // together, unless the old one is still pressed.
    if (previous) {
        TFlatHoverTimer::Stop(previous);
        previous->LeaveHot();
    }
    // With no active window in the application nothing turns hot, though the previous button has
    // already been cooled.
    if (!QApplication::activeWindow())
        return;
    TFlatHoverTimer::SetHot(this);
    mouseIn_ = true;
    update();
}

void TFlatSpeedButton::LeaveHot()
{
    TFlatHoverTimer::Stop(this);
    // A press being held keeps its look until it is released.
    if (isDown() || !mouseIn_)
        return;
    mouseIn_ = false;
    update();
}

void TFlatSpeedButton::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
}

void TFlatSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    // A held button receives moves from outside its area too, hence the test of the position.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        BecomeHot();
}

void TFlatSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // The base class emits clicked, and a handler may delete this button; no member may be touched
    // after that without this check.
    QPointer<TFlatSpeedButton> self(this);
    QAbstractButton::mouseReleaseEvent(event);
    if (!self)
        return;
    // Ends the look that LeaveHot kept during the press, now that the mouse was released
    // elsewhere.
    if (!inside) {
        mouseIn_ = false;
        TFlatHoverTimer::Stop(this);
    }
    update();
}

void TFlatSpeedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class is skipped here, so no press begins and the release that follows does not
    // click. In other cases Qt treats the second press as an ordinary one.
    if (group_.Down && event->button() == Qt::LeftButton && OnDblClick) {
        OnDblClick(this);
        return;
    }
    QAbstractButton::mouseDoubleClickEvent(event);
}

void TFlatSpeedButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TFlatSpeedButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TFlatSpeedButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // Painting ignores mouseIn_ while disabled, but a stale value would make the button
            // look hot once enabled again.
            mouseIn_ = false;
            TFlatHoverTimer::Stop(this);
        }
        update();
    } else if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) {
        // The base colour may come from the parent, so a new parent or palette calls for a new
        // derivation.
        UpdateAdvColors();
    }
}

bool TFlatSpeedButton::event(QEvent* e)
{
    // The caption's accelerator clicks at once (Qt's own would press the
    // button for 100 ms first).
    if (e->type() == QEvent::Shortcut) {
        // An accelerator shared by several widgets is swallowed without a click.
        if (isEnabled() && !static_cast<QShortcutEvent*>(e)->isAmbiguous())
            click();
        return true;
    }
    return QAbstractButton::event(e);
}

void TFlatSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    const TState state = State();
    const bool pressedLook = state == TState::bsDown || state == TState::bsExclusive;
    const bool hot = mouseIn_ && state != TState::bsDisabled;

    TColor face = GetColor();
    switch (state) {
    case TState::bsUp:
        face = hot ? colorFocused_ : GetColor();
        break;
    case TState::bsDisabled:
        face = GetColor();
        break;
    case TState::bsDown:
        face = colorDown_;
        break;
    case TState::bsExclusive:
        face = hot ? colorFocused_ : colorDown_;
        break;
    }
    // tmNotFocused fills only under the mouse, so a button that is down but not hot shows just its
    // frame over the background.
    const bool fill = transparentMode_ == TTransparentMode::tmNone
        || (transparentMode_ == TTransparentMode::tmNotFocused && hot);
    if (fill)
        p.fillRect(rect(), ColorToQColor(face));

    // Swapping the two colours turns the frame from sunken to raised; an idle or disabled button
    // gets a plain border.
    if (pressedLook)
        Frame3D(p, rect(), colorShadow_, colorHighLight_, 1);
    else if (state == TState::bsUp && hot)
        Frame3D(p, rect(), colorHighLight_, colorShadow_, 1);
    else
        Frame3D(p, rect(), colorBorder_, colorBorder_, 1);

    const QPoint offset = pressedLook ? QPoint(1, 1) : QPoint(0, 0);
    const TButtonLayoutResult placed = CalcButtonLayout(p.fontMetrics(), rect(), offset, text(),
        glyph_.isNull() ? QSize(0, 0) : glyph_.size(), numGlyphs_, margin_, spacing_, layout_);
    if (!glyph_.isNull()) {
        // The frames lie side by side. A 64 pixel wide glyph with 4 frames gives w = 16, and the
        // disabled frame starts at x = 16.
        const int w = glyph_.width() / numGlyphs_;
        int index = 0;
        switch (state) {
        case TState::bsUp:
            index = 0;
            break;
        case TState::bsDisabled:
            index = 1;
            break;
        case TState::bsDown:
            index = 2;
            break;
        case TState::bsExclusive:
            index = 3;
            break;
        }
        // With 2 frames, bsDown (2) and bsExclusive (3) fall back to the first.
        if (index >= numGlyphs_)
            index = 0;
        const QRect source(index * w, 0, w, glyph_.height());
        if (state == TState::bsDisabled && numGlyphs_ == 1) {
            // One glyph for every state: disabled it is embossed.
            const QImage frame = glyph_.copy(source).toImage();
            const QImage embossed
                = CreateDisabledBitmap(frame, 0, clBtnFace, true, clBtnShadow, clBtnHighlight);
            QPixmap shown = MaskedGlyph(QPixmap::fromImage(embossed));
            p.drawPixmap(placed.GlyphPos, shown);
        } else {
            p.drawPixmap(placed.GlyphPos, glyph_, source);
        }
    }
    if (!text().isEmpty()) {
        const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        if (state == TState::bsDisabled) {
            p.setPen(ColorToQColor(clBtnHighlight));
            // A light copy one pixel down and right, beneath the dark text, makes the caption look
            // engraved.
            p.drawText(placed.TextBounds.translated(1, 1), flags, text());
            p.setPen(ColorToQColor(clBtnShadow));
        } else {
            p.setPen(palette().color(QPalette::ButtonText));
        }
        p.drawText(placed.TextBounds, flags, text());
    }
}

// ---- TTimerSpeedButton --------------------------------------------------------------------

TTimerSpeedButton::TTimerSpeedButton(QWidget* parent)
    : TFlatSpeedButton(parent)
{
}

QTimer* TTimerSpeedButton::RepeatTimer() const
{
    return repeatTimer_;
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent* event)
{
    TFlatSpeedButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled() || !allowTimer_)
        return;
    // Made at the first press that needs it, so RepeatTimer() can be null before. A tick calls
    // Click directly, without the clicked signal, so it leaves the group state alone. The release
    // still clicks: three ticks and a release over the button run Click four times.
    if (!repeatTimer_)
        repeatTimer_ = new TVcRepeatTimer(this, [this] { Click(); });
    repeatTimer_->Start(initialDelay_, delay_);
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Stopped before the base class clicks: a handler that opens a modal dialog would otherwise
    // keep receiving ticks, and one that deletes the button would leave no timer to reach.
    if (repeatTimer_)
        repeatTimer_->stop();
    TFlatSpeedButton::mouseReleaseEvent(event);
}
