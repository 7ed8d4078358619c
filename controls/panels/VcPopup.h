#pragma once
// TVcPopupPanel: a panel that holds other controls while it is hidden in its
// window; PopupEx lifts them into a borderless pop-up window (TVcPopup) under
// a control and waits in a local event loop until the pop-up is accepted
// (Close) or cancelled: Escape, a click anywhere outside it (the click is
// swallowed: it reaches no other widget), another window taking the focus,
// the application losing it or quitting. The controls then go back to the
// panel. While the pop-up is open every key goes to it, and from it to its
// first enabled, visible child.
//
// The pop-up opens below the control, aligned to its left edge, its right
// edge or its centre by the panel's Alignment; where there is no room below
// on the screen's work area it opens above the control, and it never reaches
// past the work area's right, left or top edge.

#include "controls/panels/VcPanels.h"

#include <QPointer>

class QEventLoop;
class QWindow;
class TVcPopup;

// What the pop-up window and the pop-up panel share: a 2-pixel band inside a
// raised pop-up frame.
class TVcCustomPopup : public TVcCustomPanel {
    Q_OBJECT
public:
    explicit TVcCustomPopup(QWidget* parent = nullptr);
};

class TVcPopupPanel : public TVcCustomPopup {
    Q_OBJECT
    Q_PROPERTY(Vc::TAlignment Alignment READ GetAlignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ GetAutoSize WRITE SetAutoSize)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
public:
    explicit TVcPopupPanel(QWidget* parent = nullptr);
    ~TVcPopupPanel() override;

    // Pops up under the control; true when closed by acceptance, false when
    // cancelled or when a pop-up of this panel is open already.
    bool Popup(QWidget* control) { return PopupEx(control, -1, -1); }
    // With x or y other than -1 the pop-up opens at (x, y) from the control's
    // top-left corner instead.
    bool PopupEx(QWidget* control, int x, int y);
    // Closes an open pop-up as accepted.
    void Close();

    bool IsPoppedUp() const { return popup_ != nullptr; }
    TVcPopup* ActivePopup() const { return popup_; }
    QWidget* PopupControl() const { return control_; }

    // Sized to hold its children inside its borders; the children move so
    // that they begin at the top-left corner of the area inside the borders.
    bool GetAutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    void AdjustSize();

    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

private:
    QPointer<TVcPopup> popup_;
    QPointer<QWidget> control_;
    bool autoSize_ = true;
};

// The pop-up window of a TVcPopupPanel; made and freed by PopupEx.
class TVcPopup : public TVcCustomPopup {
    Q_OBJECT
public:
    explicit TVcPopup(TVcPopupPanel* panel);
    ~TVcPopup() override;

    TVcPopupPanel* PopupPanel() const { return panel_; }
    QWidget* KeyTarget() const { return keyTarget_; }
    // Where the pop-up goes for the control (and the explicit offsets, -1 for none).
    QPoint PlaceFor(QWidget* control, int x, int y) const;
    // Shows the pop-up with the panel's children for the control and waits
    // until it is closed; true when it was accepted.
    bool Execute(QWidget* control, int x, int y);
    // Ends the wait: accepted, or cancelled. The window hides once the events
    // queued before have run (a button's click that accepts ends first).
    void PostClose(bool accepted);
    // Ends the wait at once (the panel going away accepts it so).
    void EndNow(bool accepted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool Inside(const QObject* object) const;
    void TakeChildren();
    void GiveChildrenBack();
    // Hides the window, gives the children back and ends the loop.
    void HideAndEnd();
    void LostFocusTo(QWindow* window);
    void Forward(QKeyEvent* event);

    QPointer<TVcPopupPanel> panel_;
    QPointer<QWindow> hostWindow_;
    QPointer<QWidget> keyTarget_;
    QList<QPointer<QWidget>> moved_;
    QList<bool> movedVisible_;
    QEventLoop* loop_ = nullptr;
    bool cancelled_ = true;
    bool closing_ = false;
    bool forwarding_ = false;
};
