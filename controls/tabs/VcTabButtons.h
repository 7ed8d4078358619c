#pragma once
// The tab control's auxiliary controls: the scroller at the row's end, the
// close button, the small close button on the active tab, the menu button
// that lists the tabs, and the drag indicator that marks where a dragged tab
// goes. They track the mouse like push buttons (pressed while the left button
// is down, acting only when released inside) and share one face.

#include "controls/drawing/VcTypes.h"

#include <QTimer>
#include <QWidget>

class QMenu;
class QPainter;
class TVcCustomTabControl;

// Push-button behaviour and the shared face.
class TVcTabButtonBase : public QWidget {
    Q_OBJECT
public:
    explicit TVcTabButtonBase(TVcCustomTabControl* control);
    TColor GetFrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);
    bool IsPressed() const { return pressed_ && inside_; }
    bool IsHot() const { return hot_; }
    // The button's action, as a click released inside it does (a screen reader presses it so).
    virtual void Press() { Clicked(); }

protected:
    virtual void Clicked() = 0;
    virtual void PaintGlyph(QPainter& p, const QRect& face) = 0;
    // Whether the face is drawn at all (the active tab's button shows it only while hot).
    virtual bool ShowsFace() const { return true; }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    TVcCustomTabControl* control_;

private:
    TColor frameColor_ = clBtnShadow;
    bool pressed_ = false;
    bool inside_ = false;
    bool hot_ = false;
};

// Paints the face of the buttons and scroller halves (frame lightened by 30,
// a gradient or plain fill from the control's ButtonColor).
void PaintTabButtonFace(QPainter& p, const QRect& bounds, const TVcCustomTabControl& control,
    TColor frameColor, bool enabled, bool pressed, bool hot);

class TVcTabControlCloseButton : public TVcTabButtonBase {
    Q_OBJECT
public:
    explicit TVcTabControlCloseButton(TVcCustomTabControl* control);
    TNotifyEvent OnClose;

protected:
    void Clicked() override;
    void PaintGlyph(QPainter& p, const QRect& face) override;
};

// The small cross on the active tab: a close button whose face shows only while hot.
class TVcActiveTabCloseButton : public TVcTabControlCloseButton {
    Q_OBJECT
public:
    explicit TVcActiveTabCloseButton(TVcCustomTabControl* control);

protected:
    bool ShowsFace() const override { return IsHot(); }
};

class TVcTabMenuButton : public TVcTabButtonBase {
    Q_OBJECT
public:
    explicit TVcTabMenuButton(TVcCustomTabControl* control);
    // The menu of the last press: one item per visible tab.
    QMenu* Menu() const { return menu_; }
    // Fills the menu and drops it at the control's corner by orientation.
    void DropMenu();
    void Press() override { DropMenu(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void Clicked() override { }
    void PaintGlyph(QPainter& p, const QRect& face) override;

private:
    QMenu* menu_ = nullptr;
};

// Two arrow halves; Orientation 0 puts them left and right, 1 up and down.
// Pressing a half fires its event after 400 ms and then every 100 ms while
// the pointer stays inside it, and once more when released inside.
class TVcTabScroller : public QWidget {
    Q_OBJECT
public:
    explicit TVcTabScroller(TVcCustomTabControl* control);
    int GetOrientation() const { return orientation_; }
    void SetOrientation(int value);
    TColor GetFrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);
    // The half that fires OnUpRightClick (true) or OnDownLeftClick.
    QRect HalfRect(bool upRight) const;
    const QTimer& RepeatTimer() const { return timer_; }
    bool HalfEnabled(bool upRight) const;

    TNotifyEvent OnUpRightClick;
    TNotifyEvent OnDownLeftClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Fire(bool upRight);
    void Tick();

    TVcCustomTabControl* control_;
    int orientation_ = 0;
    TColor frameColor_ = clBtnShadow;
    int pressedHalf_ = -1; // 1 up/right, 0 down/left
    bool inside_ = false;
    QTimer timer_;
};

// Two small triangles straddling the end of the target tab that faces the
// current one, painted in DragIndicatorColor on a layer over the control.
class TVcTabDragIndicator : public QWidget {
    Q_OBJECT
public:
    explicit TVcTabDragIndicator(TVcCustomTabControl* control);
    // Marks a tab (-1 hides the indicator).
    void Mark(int tabIndex);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TVcCustomTabControl* control_;
};
