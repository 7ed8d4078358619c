/*
 * Runs a panel's children as a modal pop-up and returns them when it ends. PopupEx builds a fresh
 * TVcPopup for each opening, and its Execute borrows the children, shows the window and blocks in
 * a local event loop. An application-wide event filter and signals tied to that loop decide when
 * to stop, and the ends they trigger go through HideAndEnd. A set loop_ marks a wait in progress.
 * Handlers run during the wait may delete the panel or the pop-up, so both waiting methods check a
 * QPointer to themselves before touching members again.
 */
#include "controls/panels/VcPopup.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <memory>

// ---- TVcCustomPopup ------------------------------------------------------------------

TVcCustomPopup::TVcCustomPopup(QWidget* parent)
    : TVcCustomPanel(parent)
{
    SetBorderWidth(2);
    SetBorderOuter(TFrameStyleEx::fsPopup);
    SetFlatColorAdjustment(0);
    // An explicit hide keeps the panel from appearing when its parent window is shown.
    hide();
}

// ---- TVcPopupPanel -------------------------------------------------------------------

TVcPopupPanel::TVcPopupPanel(QWidget* parent)
    : TVcCustomPopup(parent)
{
    SetAlignment(TAlignment::taRightJustify);
    resize(100, 100);
    SetColor(clBtnFace);
}

TVcPopupPanel::~TVcPopupPanel()
{
    // The children go back before they are freed with the panel.
    if (popup_)
        popup_->EndNow(true);
}

void TVcPopupPanel::SetAutoSize(bool value)
{
    if (autoSize_ == value)
        return;
    autoSize_ = value;
    if (value)
        AdjustSize();
}

// Unites the geometry of the children not hidden, then fits the panel around it. With a client
// area at (3, 3) of 94x94 in a 100x100 panel and children spanning 50x20 from (10, 10), they move
// by (-7, -7) and the panel becomes 56x26.
void TVcPopupPanel::AdjustSize()
{
    QRect extents;
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* w : children)
        if (!w->isHidden() && !w->isWindow())
            extents |= w->geometry();
    const QRect client = AdjustRectForBorders(rect(), true);
    // Without a child to measure, the panel shrinks to its borders alone.
    if (extents.isNull())
        extents = QRect(client.topLeft(), QSize(0, 0));
    const QPoint shift = client.topLeft() - extents.topLeft();
    // Hidden children shift too, so they keep their place relative to the others.
    for (QWidget* w : children)
        if (!w->isWindow())
            w->move(w->pos() + shift);
    resize(width() - client.width() + extents.width(), height() - client.height() + extents.height());
}

bool TVcPopupPanel::PopupEx(QWidget* control, int x, int y)
{
    if (popup_ || !control)
        return false;
    QPointer<TVcPopupPanel> self(this);
    control_ = control;
    QWidget* form = window() != this ? window() : nullptr;
    const QPointer<QWidget> active = form ? form->focusWidget() : nullptr;
    // The handler runs before measuring, so children it adds or resizes count in the automatic
    // size.
    if (OnPopup)
        OnPopup(this);
    if (!self)
        return false;
    if (autoSize_)
        AdjustSize();
    auto* popup = new TVcPopup(this);
    popup_ = popup;
    popup->SetBorderOuter(GetBorderOuter());
    popup->SetFlatColor(GetFlatColor());
    const bool accepted = popup->Execute(control, x, y);
    if (!self)
        return accepted;
    // Deletion waits for the event loop, as the pop-up's own handlers may still be on the stack.
    if (popup_)
        popup_->deleteLater();
    // Called after acceptance and cancellation alike. popup_ and control_ are still set here, so
    // the handler can read PopupControl, and a PopupEx call from it is refused.
    if (OnClose)
        OnClose(this);
    if (!self)
        return accepted;
    if (active && QGuiApplication::applicationState() == Qt::ApplicationActive)
        active->setFocus(Qt::PopupFocusReason);
    control_ = nullptr;
    popup_ = nullptr;
    return accepted;
}

void TVcPopupPanel::Close()
{
    if (popup_)
        popup_->PostClose(true);
}

// ---- TVcPopup ------------------------------------------------------------------------

TVcPopup::TVcPopup(TVcPopupPanel* panel)
    : TVcCustomPopup(panel->window() != panel ? panel->window() : nullptr)
    , panel_(panel)
{
    // A window of its own that never takes the activation from the form (as
    // a tool tip does, placed where it is put): the form keeps its title bar
    // lit and its keys come here through the filter.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetColor(panel->GetColor());
    setFont(panel->font());
    setToolTip(panel->toolTip());
}

TVcPopup::~TVcPopup()
{
    // Destroyed while waiting: the loop still has to end, and Execute then returns false without
    // reading members.
    if (loop_)
        HideAndEnd();
}

QPoint TVcPopup::PlaceFor(QWidget* control, int x, int y) const
{
    const QRect anchor(control->mapToGlobal(QPoint(0, 0)), control->size());
    const int w = width(), h = height();
    int left = 0, top = 0;
    // One offset other than -1 makes both count: (-1, 5) opens one pixel left of the control and
    // five below its top.
    if (x != -1 || y != -1) {
        left = anchor.left() + x;
        top = anchor.top() + y;
    } else {
        top = anchor.top() + anchor.height();
        // For a control at x 100, 80 wide, and a pop-up 120 wide, left is 100 when left-aligned,
        // 60 when right-aligned and 80 when centred.
        switch (panel_ ? panel_->GetAlignment() : TAlignment::taLeftJustify) {
        case TAlignment::taLeftJustify:
            left = anchor.left();
            break;
        case TAlignment::taRightJustify:
            left = anchor.left() + anchor.width() - w;
            break;
        case TAlignment::taCenter:
            left = (anchor.left() + anchor.left() + anchor.width() - w) / 2;
            break;
        }
    }
    QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QPoint(left, top);
    const QRect area = screen->availableGeometry();
    if (left + w > area.left() + area.width())
        left = area.left() + area.width() - w;
    if (top + h > area.top() + area.height())
        top = anchor.top() - h;
    // The left and top limits come last, so a pop-up larger than the work area keeps its top-left
    // corner on screen.
    return QPoint(std::max(left, area.left()), std::max(top, area.top()));
}

void TVcPopup::TakeChildren()
{
    for (QWidget* w : panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow())
            continue;
        const QRect bounds = w->geometry();
        // The panel is hidden, so isVisible would be false for every child; isHidden tells the
        // child's own state. Both values are read first because setParent hides the widget.
        const bool visible = !w->isHidden();
        w->setParent(this);
        w->setGeometry(bounds);
        if (visible)
            w->show();
        moved_.append(w);
        movedVisible_.append(visible);
        if (!keyTarget_ && visible && w->isEnabled())
            keyTarget_ = w;
    }
}

void TVcPopup::GiveChildrenBack()
{
    for (qsizetype i = 0; i < moved_.size(); ++i) {
        QWidget* w = moved_[i];
        // Skips children deleted or moved to another parent while the pop-up was open.
        if (!w || w->parentWidget() != this)
            continue;
        const QRect bounds = w->geometry();
        w->setParent(panel_);
        w->setGeometry(bounds);
        if (movedVisible_[i])
            w->show();
    }
    moved_.clear();
    movedVisible_.clear();
}

bool TVcPopup::Execute(QWidget* control, int x, int y)
{
    if (!panel_)
        return false;
    hostWindow_ = panel_->window()->windowHandle();
    TakeChildren();
    // The focus leaves the form's control, as it goes to the hidden panel.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == panel_->window())
        focused->clearFocus();
    resize(panel_->size());
    // Placement uses the pop-up's width and height, so it must follow the resize.
    move(PlaceFor(control, x, y));
    show();
    // Any end that does not accept explicitly counts as cancelled.
    cancelled_ = true;
    QEventLoop loop;
    loop_ = &loop;
    qApp->installEventFilter(this);
    // The loop is the context object, so these connections vanish with it when Execute returns.
    connect(qApp, &QGuiApplication::focusWindowChanged, &loop, [this](QWindow* w) { LostFocusTo(w); });
    connect(qApp, &QGuiApplication::applicationStateChanged, &loop, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            HideAndEnd();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, &loop, [this] { HideAndEnd(); });
    const QPointer<TVcPopup> self(this);
    loop.exec();
    if (!self)
        return false;
    loop_ = nullptr;
    return !cancelled_;
}

void TVcPopup::LostFocusTo(QWindow* window)
{
    // A null window means that no window of the application has the focus; the application state
    // handler deals with that case.
    if (window && window != windowHandle() && window != hostWindow_)
        HideAndEnd();
}

// Acceptance sticks: a later call with false does not revoke it. closing_ lets only one end be
// queued, however often this is called.
void TVcPopup::PostClose(bool accepted)
{
    if (accepted)
        cancelled_ = false;
    if (closing_ || !loop_)
        return;
    closing_ = true;
    QMetaObject::invokeMethod(
        this, [this] { HideAndEnd(); }, Qt::QueuedConnection);
}

void TVcPopup::EndNow(bool accepted)
{
    if (accepted)
        cancelled_ = false;
    HideAndEnd();
}

// Clearing loop_ makes further calls do nothing. quit only marks the loop, so Execute resumes
// after the current handler has returned.
void TVcPopup::HideAndEnd()
{
    if (!loop_)
        return;
    qApp->removeEventFilter(this);
    hide();
    GiveChildrenBack();
    QEventLoop* loop = loop_;
    loop_ = nullptr;
    loop->quit();
}

bool TVcPopup::Inside(const QObject* object) const
{
    if (const auto* w = qobject_cast<const QWidget*>(object))
        return w == this || isAncestorOf(w);
    if (const auto* window = qobject_cast<const QWindow*>(object))
        return window == windowHandle();
    // Objects that are neither widgets nor windows count as inside, so the filter leaves their
    // events alone.
    return true;
}

bool TVcPopup::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        if (Inside(watched))
            break;
        // A press outside cancels, and it is swallowed: nothing under the
        // pop-up acts on the click that closes it.
        HideAndEnd();
        return true;
    case QEvent::ShortcutOverride:
        if (Inside(watched))
            break;
        // Every key is the pop-up's: the form's shortcuts do not take it first.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (Inside(watched))
            break;
        {
            // The copy passes this filter again, but with the pop-up as its receiver it counts as
            // inside and goes on to keyPressEvent or keyReleaseEvent. Swallowing the original
            // keeps the form from handling the same key.
            const std::unique_ptr<QEvent> copy(event->clone());
            QCoreApplication::sendEvent(this, copy.get());
        }
        return true;
    default:
        break;
    }
    return TVcCustomPopup::eventFilter(watched, event);
}

void TVcPopup::Forward(QKeyEvent* event)
{
    if (!keyTarget_ || keyTarget_ == this) {
        event->ignore();
        return;
    }
    // A key the target does not take comes back up to the pop-up: it ends here.
    forwarding_ = true;
    // Qt passes an ignored key on to the parent widget; forwarding_ lets the key handlers
    // recognise it there and not send it down again endlessly.
    const std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(keyTarget_, copy.get());
    forwarding_ = false;
}

void TVcPopup::keyPressEvent(QKeyEvent* event)
{
    if (forwarding_) {
        event->ignore();
        return;
    }
    // The close is queued, so the key target still receives the Escape.
    if (event->key() == Qt::Key_Escape)
        PostClose(false);
    if (keyTarget_)
        Forward(event);
    else
        TVcCustomPopup::keyPressEvent(event);
}

void TVcPopup::keyReleaseEvent(QKeyEvent* event)
{
    if (forwarding_) {
        event->ignore();
        return;
    }
    if (keyTarget_)
        Forward(event);
    else
        TVcCustomPopup::keyReleaseEvent(event);
}
