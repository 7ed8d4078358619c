/*
 * Turns mouse, keyboard and accelerator input into clicks and paints the push buttons. A mouse or
 * space click arrives through Qt's clicked signal and runs ChangeState, which in TVcButton first
 * latches a grouped button and then calls Click; the accelerator, Enter and Escape call Click
 * directly and leave the latch alone. Click sets the dialog's result, runs OnClick or the action,
 * and may close the dialog. A group has no object of its own: each button holds its down_ and
 * allowAllUp_, and AnnounceGroup pushes them to the siblings.
 */
#include "controls/buttons/VcButtons.h"

#include "controls/buttons/VcButtonAccessible.h"
#include "controls/drawing/VcActionLink.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

VC_ACCESSIBLE(TVcCustomButton, TVcButtonAccessible);

// ---- TVcCustomButton ---------------------------------------------------------

TVcCustomButton::TVcCustomButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    resize(115, 17);
    // ChangeState is pure virtual in this class; the lambda calls it at click time, when the
    // derived object is complete.
    connect(this, &QAbstractButton::clicked, this, [this] { ChangeState(); });
    connect(this, &QAbstractButton::pressed, this, [this] { NotifyAccessibleState(QAccessible::State()); });
}

void TVcCustomButton::SetAlignmentVertical(TAlignmentVertical value)
{
    if (ChangeField(alignmentVertical_, value))
        update();
}

void TVcCustomButton::SetTextStyle(TTextStyle value)
{
    if (ChangeField(textStyle_, value))
        update();
}

void TVcCustomButton::SetLightTextStyle(bool value)
{
    if (ChangeField(lightTextStyle_, value))
        update();
}

void TVcCustomButton::SetTextHighlightColor(TColor value)
{
    if (ChangeField(textHighlightColor_, value))
        update();
}

void TVcCustomButton::SetTextShadowColor(TColor value)
{
    if (ChangeField(textShadowColor_, value))
        update();
}

void TVcCustomButton::SetTextShadowDepth(int value)
{
    if (ChangeField(textShadowDepth_, value))
        update();
}

void TVcCustomButton::SetHighlightColor(TColor value)
{
    if (ChangeField(highlightColor_, value))
        update();
}

void TVcCustomButton::SetHotTrack(bool value)
{
    if (ChangeField(hotTrack_, value))
        update();
}

void TVcCustomButton::SetThemeAware(bool value)
{
    if (ChangeField(themeAware_, value))
        update();
}

void TVcCustomButton::SetTransparent(bool value)
{
    if (ChangeField(transparent_, value))
        update();
}

void TVcCustomButton::SetColor(TColor value)
{
    if (ChangeField(color_, value))
        update();
}

void TVcCustomButton::SetCaption(const QString& value)
{
    if (text() == value)
        return;
    // setText also registers the caption's mnemonic as the button's shortcut; typing it arrives in
    // event() as QEvent::Shortcut.
    setText(value);
    update();
    NotifyAccessibleNameChanged(this);
}

bool TVcCustomButton::CanFocus() const
{
    return isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus;
}

void TVcCustomButton::AccessibleState(QAccessible::State& state) const
{
    state.pressed = isDown();
    state.focusable = focusPolicy() != Qt::NoFocus;
}

void TVcCustomButton::NotifyAccessibleState(QAccessible::State changed)
{
    if (!QAccessible::isActive())
        return;
    // The bits in this event name the states that changed, not their new values. Pressed is always
    // among them, so the connection to the pressed signal can pass an empty state.
    changed.pressed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

bool TVcCustomButton::event(QEvent* e)
{
    // The accelerator clicks at once (Qt's own would press the button for
    // 100 ms first); what it does is each control's own.
    if (e->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(e);
        // When several controls share the accelerator none of them is clicked; the focus moves
        // instead, and the user can then press the one that was meant.
        if (!shortcut->isAmbiguous())
            DialogChar();
        else if (CanFocus())
            setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QAbstractButton::event(e);
}

void TVcCustomButton::mousePressEvent(QMouseEvent* event)
{
    // A press gives the focus first; a control that cannot take the focus
    // does not press.
    if (event->button() == Qt::LeftButton) {
        if (!(focusPolicy() & Qt::ClickFocus)) {
            event->ignore();
            return;
        }
        // The widget losing the focus gets its focus-out event before the button goes down, so
        // what it does on leaving comes before the click.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
    }
    QAbstractButton::mousePressEvent(event);
}

void TVcCustomButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void TVcCustomButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void TVcCustomButton::Click()
{
    if (OnClick)
        OnClick(this);
    else if (actionLink_)
        actionLink_->Execute();
}

QAction* TVcCustomButton::GetAction() const
{
    return actionLink_ ? actionLink_->GetAction() : nullptr;
}

void TVcCustomButton::SetAction(QAction* action)
{
    if (!actionLink_)
        actionLink_ = new TVcActionLink(this, [this](QAction& a) { ActionChanged(a); });
    // A newly bound action gives the button its caption.
    if (action != GetAction())
        actionCaption_ = text();
    actionLink_->SetAction(action);
}

void TVcCustomButton::ActionChanged(QAction& action)
{
    // The caption follows the action's only while the two agree: a caption of
    // its own ("Снять выделение" on the action "Снять выделения") once gave
    // way to the action's at its next change of state.
    if (text() == actionCaption_)
        setText(action.text());
    // This is recorded even when the button kept its own caption. With the button at "A" and the
    // action going from "B" to "C", "A" stays and "C" is remembered. Tool tip, enabled state and
    // visibility follow the action unconditionally, so values set on the button itself last only
    // until the action's next change.
    actionCaption_ = action.text();
    setToolTip(action.toolTip());
    setEnabled(action.isEnabled());
    setVisible(action.isVisible());
}

void TVcCustomButton::DrawCaption(QPainter& p, QRect rect, int flags) const
{
    p.setFont(font());
    const QString caption = text();
    // The height is measured with word wrap at the width of rect, because the vertical placement
    // below needs the height of the whole wrapped caption.
    const int h
        = p.fontMetrics()
              .boundingRect(rect,
                  Qt::TextExpandTabs | Qt::TextWordWrap | Qt::AlignHCenter | Qt::TextShowMnemonic, caption)
              .height();
    switch (alignmentVertical_) {
    case TAlignmentVertical::avTop:
        rect.setHeight(h);
        break;
    case TAlignmentVertical::avCenter:
        // With top 5, height 15 and a caption 13 high this gives (5 + 5 + 15 - 13) / 2 = 6. A
        // caption higher than the rectangle overhangs it at both ends.
        rect.moveTop((rect.top() + rect.top() + rect.height() - h) / 2);
        rect.setHeight(h);
        break;
    case TAlignmentVertical::avBottom:
        // The extra 1 keeps one pixel row free below the caption: top 5, height 15 and h 13 give
        // rows 6 to 18, while the rectangle ends at row 19.
        rect.setTop(rect.top() + rect.height() - h - 1);
        rect.setHeight(h);
        break;
    }
    flags |= Qt::TextShowMnemonic | Qt::AlignTop;
    const bool right = (flags & Qt::AlignRight) != 0;
    if (isEnabled()) {
        auto copy = [&](int dx, int dy, TColor color) {
            p.setPen(ColorToQColor(color));
            p.drawText(rect.translated(dx, dy), flags, caption);
        };
        // The offset copies are drawn first and the caption itself last, on top of them. Raised
        // puts the highlight up and left and the shadow down and right, recessed swaps the two,
        // and the light style leaves out the shadow copy.
        if (textStyle_ == TTextStyle::tsRaised) {
            if (!lightTextStyle_)
                copy(1, 1, textShadowColor_);
            copy(-1, -1, textHighlightColor_);
        } else if (textStyle_ == TTextStyle::tsRecessed) {
            copy(1, 1, textHighlightColor_);
            if (!lightTextStyle_)
                copy(-1, -1, textShadowColor_);
        } else if (textStyle_ == TTextStyle::tsShadow) {
            // A right-aligned shadow is not moved sideways, since it would leave the rectangle;
            // the caption is moved left below instead. With depth 2 the shadow sits at (0, 2) and
            // the caption at (-2, 0), the same distance apart as for the other alignments.
            copy(right ? 0 : textShadowDepth_, textShadowDepth_, textShadowColor_);
        }
        p.setPen(palette().color(QPalette::ButtonText));
    } else {
        // Grey text would vanish on a button of about the same grey, so such a button gets the
        // darker shade. The text styles are not applied to a disabled caption.
        p.setPen(ColorToQColor(ColorsAreSimilar(color_, clGrayText) ? cl3DDkShadow : clGrayText));
    }
    if (right)
        rect.translate(-textShadowDepth_, 0);
    p.drawText(rect, flags, caption);
}

void TVcCustomButton::enterEvent(QEnterEvent* event)
{
    // Set before the handler runs, so MouseOver() is already true inside OnMouseEnter; leaveEvent
    // clears it before OnMouseLeave in the same way.
    mouseOver_ = true;
    QAbstractButton::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
    if (hotTrack_ || UseThemes())
        update();
}

void TVcCustomButton::leaveEvent(QEvent* event)
{
    mouseOver_ = false;
    QAbstractButton::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
    if (hotTrack_ || UseThemes())
        update();
}

void TVcCustomButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

// ---- TVcButton -----------------------------------------------------------------

namespace {

// The library's own group message: every grouped button of the parent hears it.
void ForEachSiblingButton(QWidget* self, const std::function<void(TVcButton&)>& f)
{
    if (!self->parentWidget())
        return;
    // The cast also accepts classes derived from TVcButton, so bit buttons and plain buttons with
    // the same index form one group. Only direct children of the parent count. The list is walked
    // live, so f must not add or delete children.
    for (QObject* o : self->parentWidget()->children())
        if (auto* b = qobject_cast<TVcButton*>(o); b && b != self)
            f(*b);
}

} // namespace

TVcButton::TVcButton(QWidget* parent)
    : TVcCustomButton(parent)
{
    resize(75, 25);
}

void TVcButton::SetAlignment(TAlignment value)
{
    if (ChangeField(alignment_, value))
        update();
}

void TVcButton::SetShowDownPattern(bool value)
{
    if (ChangeField(showDownPattern_, value))
        update();
}

void TVcButton::SetShowFocusRect(bool value)
{
    if (ChangeField(showFocusRect_, value))
        update();
}

void TVcButton::SetFrameColor(TColor value)
{
    if (ChangeField(frameColor_, value))
        update();
}

QSize TVcButton::sizeHint() const
{
    return QSize(75, 25);
}

void TVcButton::AccessibleState(QAccessible::State& state) const
{
    TVcCustomButton::AccessibleState(state);
    state.defaultButton = default_;
    if (groupIndex_ != 0) {
        state.checkable = true;
        state.checked = down_;
    }
}

bool TVcButton::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    // False means the entry is not one of this class. A known name with a bad value throws
    // instead, so the mistake is not passed over as an unknown entry.
    if (!SameIdentifier(name, "FrameFlat"))
        return false;
    bool flat = false;
    if (!value.IsIdentifier() || !StoredBoolean(value.Text, flat))
        throw EStoredValueError("TVcButton.FrameFlat: True or False is expected", 0);
    SetHotTrack(flat);
    return true;
}

void TVcButton::DialogChar()
{
    if (CanFocus())
        Click();
}

void TVcButton::SetHotTrack(bool value)
{
    TVcCustomButton::SetHotTrack(value);
    // Transparent is tied to HotTrack: a value given to it earlier is overwritten here, so it has
    // to be set after HotTrack to differ.
    SetTransparent(value);
    update();
}

void TVcButton::SetDefault(bool value)
{
    if (default_ == value)
        return;
    default_ = value;
    // The shortcuts exist only while the button is the Default one. The pointers are cleared after
    // the delete because a later change deletes through them again.
    delete enterShortcut_;
    delete returnShortcut_;
    enterShortcut_ = returnShortcut_ = nullptr;
    if (value) {
        // Enter anywhere in the window clicks the default button; a focused
        // push button takes Enter for itself first (see event()).
        enterShortcut_ = new QShortcut(QKeySequence(Qt::Key_Enter), this);
        returnShortcut_ = new QShortcut(QKeySequence(Qt::Key_Return), this);
        for (QShortcut* s : { enterShortcut_, returnShortcut_ }) {
            s->setContext(Qt::WindowShortcut);
            // If two buttons in a window are both Default, Qt finds the key ambiguous and does not
            // emit activated, so neither is clicked.
            connect(s, &QShortcut::activated, this, [this] {
                // IsActive keeps the Default button quiet while another push button of the window
                // has the focus.
                if (isEnabled() && isVisible() && IsActive())
                    Click();
            });
        }
    }
    update();
}

void TVcButton::SetCancel(bool value)
{
    if (cancel_ == value)
        return;
    cancel_ = value;
    delete escapeShortcut_;
    escapeShortcut_ = nullptr;
    if (value) {
        escapeShortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escapeShortcut_->setContext(Qt::WindowShortcut);
        connect(escapeShortcut_, &QShortcut::activated, this, [this] {
            // There is no IsActive test as there is for Default: Escape clicks this button even
            // while another push button has the focus.
            if (isEnabled() && isVisible())
                Click();
        });
    }
}

bool TVcButton::IsActive() const
{
    const QWidget* focus = QApplication::focusWidget();
    // A focused push button takes the active role from the Default one. With the focus in an edit
    // field the Default button is active; after a Tab to another push button that one is, and the
    // Default button is not. A focus in another window changes nothing here.
    if (focus && focus->window() == window() && qobject_cast<const TVcButton*>(focus))
        return focus == this;
    return default_;
}

void TVcButton::SetAllowAllUp(bool value)
{
    allowAllUp_ = value;
    AnnounceGroup();
}

void TVcButton::SetGroupIndex(int value)
{
    groupIndex_ = value;
    // A down button that joins a group puts up the one that was down there. Up or down, the
    // newcomer also gives the group its AllowAllUp, so the last button to announce itself decides
    // that value.
    AnnounceGroup();
}

void TVcButton::SetDown(bool value)
{
    // Without a group the button cannot be latched, so GroupIndex has to be set before Down for
    // the latter to take effect.
    if (groupIndex_ == 0)
        value = false;
    if (value == down_)
        return;
    // A grouped button that is down cannot be released directly.
    if (down_ && !allowAllUp_ && groupIndex_ != 0)
        return;
    // down_ has to be set before AnnounceGroup, because the siblings read it from the sender to
    // decide whether to go up.
    down_ = value;
    update();
    QAccessible::State changed;
    changed.checked = true;
    NotifyAccessibleState(changed);
    if (value)
        AnnounceGroup();
}

void TVcButton::AnnounceGroup()
{
    if (groupIndex_ == 0)
        return;
    ForEachSiblingButton(this, [this](TVcButton& b) {
        if (b.groupIndex_ == groupIndex_)
            b.GroupAnnounced(*this);
    });
}

void TVcButton::GroupAnnounced(TVcButton& sender)
{
    // The field is cleared directly, not through SetDown, which would refuse to release a down
    // button while allowAllUp_ is false. With A down and B pressed, B announces itself and A goes
    // up here.
    if (sender.down_ && down_) {
        down_ = false;
        update();
    }
    allowAllUp_ = sender.allowAllUp_;
}

void TVcButton::ChangeState()
{
    // The latch moves before Click, so OnClick sees the new Down. Clicking the down button of a
    // group that does not allow all up leaves it down, but Click still runs.
    if (groupIndex_ != 0)
        SetDown(!down_);
    else
        update();
    // The handler may run its own event loop, for example for a modal dialog. Until it returns,
    // clicking_ makes PaintClassic keep the outer frame of an ungrouped button although the focus
    // has moved elsewhere.
    clicking_ = true;
    Click();
    clicking_ = false;
}

void TVcButton::Click()
{
    auto* dialog = qobject_cast<QDialog*>(window());
    // Set on each click, even to mrNone, so that a result left by an earlier click that kept the
    // dialog open cannot close it now. It comes before the handler so the handler can replace it.
    if (dialog)
        dialog->setResult(modalResult_);
    TVcCustomButton::Click();
    // The visibility test skips done() when the handler has already closed or hidden the dialog.
    if (dialog && dialog->isVisible() && dialog->result() != mrNone)
        dialog->done(dialog->result());
}

bool TVcButton::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // A focused push button handles Enter itself, before the default button.
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() == Qt::NoModifier && hasFocus()) {
            // Accepting the override makes Qt deliver the key as an ordinary key press to
            // keyPressEvent instead of trying the window's shortcuts, where the Default button's
            // would take it.
            e->accept();
            return true;
        }
    }
    return TVcCustomButton::event(e);
}

void TVcButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        Click();
        return;
    }
    // Alt+Space is the window menu's key on common desktops; the base class would take the space
    // as a press of the button.
    if (event->key() == Qt::Key_Space && (event->modifiers() & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    TVcCustomButton::keyPressEvent(event);
}

bool TVcButton::DrawnPressed() const
{
    return (groupIndex_ != 0 && down_) || PressedLook();
}

QRect TVcButton::GetTextRect() const
{
    QRect r = rect().adjusted(5, 5, -5, -5);
    // Only the classic look moves its content when pressed. A 75 by 25 button has a text rectangle
    // of 65 by 15 at (5, 5), and pressed the same size at (6, 6), so the caption wraps as before.
    if (!GetHotTrack() && !UseThemes() && DrawnPressed())
        r.translate(1, 1);
    return r;
}

void TVcButton::DrawContent(QPainter& p)
{
    int flags = Qt::TextWordWrap | Qt::TextExpandTabs;
    TAlignment a = alignment_;
    if (layoutDirection() == Qt::RightToLeft && a != TAlignment::taCenter)
        a = a == TAlignment::taLeftJustify ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
    flags |= a == TAlignment::taLeftJustify ? Qt::AlignLeft
        : a == TAlignment::taRightJustify   ? Qt::AlignRight
                                            : Qt::AlignHCenter;
    DrawCaption(p, GetTextRect(), flags);
}

void TVcButton::PaintClassic(QPainter& p, QRect& face)
{
    // The outer frame marks the button that Enter would click and goes away while it is held down.
    // Grouped buttons do not get it.
    if (groupIndex_ == 0 && (((IsActive() || hasFocus()) && !PressedLook()) || clicking_))
        face = DrawSides(p, face, clWindowFrame, clWindowFrame, AllSides);
    const bool pressed = DrawnPressed();
    // The standard face colour uses the system-coloured borders; for another colour the border
    // calls are given that colour to work from. In each case the returned rectangle is the face
    // still to be filled, and the caller goes on with it through the reference.
    if (GetColor() == clBtnFace) {
        if (groupIndex_ == 0)
            face = DrawButtonBorder(p, face, PressedLook());
        else
            face = DrawBorder(p, face, pressed ? TFrameStyle::fsLowered : TFrameStyle::fsButtonUp);
    } else {
        if (groupIndex_ == 0)
            face = DrawColorButtonBorder(p, face, GetColor(), PressedLook());
        else if (pressed)
            face = DrawColorBorder(p, face, GetColor(), TFrameStyle::fsLowered);
        else
            face = DrawColorButtonBorder(p, face, GetColor(), false);
    }
    p.fillRect(face, ColorToQColor(GetColor()));
}

void TVcButton::PaintHotTrack(QPainter& p, QRect& face)
{
    const TColor parentColor = parentWidget() ? GetInheritedColor(*parentWidget()) : clBtnFace;
    const QColor c1 = ColorToQColor(DarkerColor(parentColor, 20));
    const QColor c2 = ColorToQColor(LighterColor(parentColor, 20));
    // r and b lie one past the last pixel, unlike QRect's right() and bottom(): for a 75 by 25
    // button they are 75 and 25, and the last column is r - 1 = 74.
    int l = face.left(), t = face.top(), r = face.left() + face.width(), b = face.top() + face.height();
    p.fillRect(l, t + 2, 1, b - t - 4, c1);
    p.fillRect(l + 2, t, r - l - 4, 1, c1);
    p.fillRect(r - 1, t + 2, 1, b - t - 4, c2);
    p.fillRect(l + 2, b - 1, r - l - 4, 1, c2);
    // The four sides stop two pixels short of the corners, and these single pixels, set one step
    // inwards, join them into rounded corners.
    p.fillRect(l + 1, t + 1, 1, 1, c1);
    p.fillRect(r - 2, t + 1, 1, 1, c1);
    p.fillRect(l + 1, b - 2, 1, 1, c1);
    p.fillRect(r - 2, b - 2, 1, 1, c2);
    face.adjust(1, 1, -1, -1);
    l = face.left(), t = face.top(), r = face.left() + face.width(), b = face.top() + face.height();
    const QColor outline = ColorToQColor(isEnabled()
            ? frameColor_
            : (GetColor() == clBtnFace ? LighterColor(clBtnShadow, 30) : DarkerColor(GetColor(), 80)));
    // The outline is one pixel inside the outer ring and leaves out its own four corner pixels,
    // which continues the rounding. For a 75 by 25 button the face left inside it is 71 by 21.
    p.fillRect(l, t + 1, 1, b - t - 2, outline);
    p.fillRect(l + 1, t, r - l - 2, 1, outline);
    p.fillRect(r - 1, t + 1, 1, b - t - 2, outline);
    p.fillRect(l + 1, b - 1, r - l - 2, 1, outline);
    face.adjust(1, 1, -1, -1);
    // Disabled is tested before pressed, so a disabled button that is latched down still looks
    // disabled. Both cases return before the shading and the rings, so the mouse does not light up
    // a disabled button.
    if (!isEnabled()) {
        p.fillRect(face, ColorToQColor(GetColor()));
        return;
    }
    if (DrawnPressed()) {
        p.fillRect(face, ColorToQColor(DarkerColor(GetColor(), 10)));
        return;
    }
    auto shading = [&] {
        QRect f = face;
        // The two bottom rows form a darker edge and the gradient fills the rest. A face of rows 2
        // to 22 gets its edge in rows 21 and 22 and the gradient in rows 2 to 20.
        p.fillRect(f.left(), f.bottom() - 1, f.width(), 1, ColorToQColor(DarkerColor(GetColor(), 20)));
        p.fillRect(f.left(), f.bottom(), f.width(), 1, ColorToQColor(DarkerColor(GetColor(), 30)));
        f.setBottom(f.bottom() - 2);
        if (HighColorDisplay())
            PaintGradient(p, f, TGradientDirection::gdHorizontalEnd, LighterColor(GetColor(), 30),
                DarkerColor(GetColor(), 10));
        else
            p.fillRect(f, ColorToQColor(GetColor()));
    };
    auto ring = [&](TColor start, TColor stop) {
        DrawGradientRing(p, face, TGradientDirection::gdHorizontalEnd, start, stop);
    };
    shading();
    // The mouse ring takes precedence over the ring of the active button, so the two are not drawn
    // over each other.
    if (MouseOver()) {
        if (GetHotTrackColorType() == TVcHotTrackColorType::htctComplement) {
            const TColor c = ComplementColor(GetHotTrackColor(), 180);
            ring(c, DarkerColor(c, 30));
        } else {
            ring(BlendColors(clWhite, GetHotTrackColor(), 190), GetHotTrackColor());
        }
    } else if (groupIndex_ == 0 && (IsActive() || hasFocus()) && !PressedLook()) {
        const TColor f = LighterColor(GetColor(), 30);
        // A highlight close to the standard face colour would hardly show as a ring, so it is
        // darkened first.
        const TColor h = ColorsAreSimilar(GetHighlightColor(), clBtnFace)
            ? DarkerColor(GetHighlightColor(), 30)
            : GetHighlightColor();
        ring(BlendColors(h, f, 60), BlendColors(h, f, 160));
    }
}

void TVcButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect focusRect = rect().adjusted(4, 4, -4, -4);
    if (GetHotTrack())
        focusRect = rect().adjusted(3, 3, -3, -3);
    if (groupIndex_ != 0 && DrawnPressed())
        focusRect.translate(1, 1);
    QRect face = rect();
    if (GetHotTrack())
        PaintHotTrack(p, face);
    else
        PaintClassic(p, face);
    if (groupIndex_ != 0 && down_ && showDownPattern_) {
        // The dots have to differ from the face: a silver face gets grey ones, any other colour
        // silver ones.
        const TColor patternColor = ColorToRGB(GetColor()) == 0xC0C0C0 ? 0x808080 : 0xC0C0C0;
        p.save();
        // A fixed origin ties the pattern to the widget's corner and not to the face; save and
        // restore keep this setting from the drawing that follows.
        p.setBrushOrigin(0, 0);
        p.fillRect(face, DitherPatternBrush(patternColor, GetColor()));
        p.restore();
    }
    // The content goes over the pattern, which would otherwise cover it, and the focus border
    // comes last. Derived buttons add their picture by overriding this call.
    DrawContent(p);
    if (hasFocus() && showFocusRect_)
        DrawFocusBorder(p, focusRect);
}
