#pragma once
// TVcCustomButton: the base of the library's push buttons, check boxes and
// radio buttons: the pressed look that follows the mouse while the left
// button is held (and the space key), caption drawing with vertical alignment
// and 3-D text styles, hot tracking. A completed click runs ChangeState.
//
// TVcButton: the push button: Default (Enter clicks it when no other button
// has the focus), Cancel (Escape clicks it), ModalResult, grouped buttons that
// stay down, an action, the classic and hot-track looks. A click first gives
// the button's window (when it is a QDialog) the button's ModalResult as its
// result, then runs OnClick (or the action); when the dialog's result is then
// non-zero the dialog closes with it. OnClick may set the dialog's result to
// 0 to keep it open or to another value to close it.

#include "controls/drawing/VcTypes.h"

#include <QAbstractButton>

class QAction;
class QShortcut;
class TVcActionLink;

class TVcCustomButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TVcCustomButton(QWidget* parent = nullptr);

    QString GetCaption() const { return text(); }
    virtual void SetCaption(const QString& value) { setText(value); }

    TAlignmentVertical GetAlignmentVertical() const { return alignmentVertical_; }
    void SetAlignmentVertical(TAlignmentVertical value);
    TTextStyle GetTextStyle() const { return textStyle_; }
    void SetTextStyle(TTextStyle value);
    bool GetLightTextStyle() const { return lightTextStyle_; }
    void SetLightTextStyle(bool value);
    TColor GetTextHighlightColor() const { return textHighlightColor_; }
    void SetTextHighlightColor(TColor value);
    TColor GetTextShadowColor() const { return textShadowColor_; }
    void SetTextShadowColor(TColor value);
    int GetTextShadowDepth() const { return textShadowDepth_; }
    void SetTextShadowDepth(int value);
    TColor GetHighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor value);
    TColor GetHotTrackColor() const { return hotTrackColor_; }
    void SetHotTrackColor(TColor value) { hotTrackColor_ = value; }
    TVcHotTrackColorType GetHotTrackColorType() const { return hotTrackColorType_; }
    void SetHotTrackColorType(TVcHotTrackColorType value) { hotTrackColorType_ = value; }
    bool GetHotTrack() const { return hotTrack_; }
    virtual void SetHotTrack(bool value);
    bool GetThemeAware() const { return themeAware_; }
    void SetThemeAware(bool value);
    bool GetTransparent() const { return transparent_; }
    void SetTransparent(bool value);

    TColor GetColor() const { return color_; }
    void SetColor(TColor value);

    int GetTag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    // Fires OnClick, or runs the action when there is no OnClick.
    virtual void Click();
    QAction* GetAction() const;
    void SetAction(QAction* action);

    // True while the mouse is over the control.
    bool MouseOver() const { return mouseOver_; }
    // The pressed look: left button held over the control, or space held.
    bool PressedLook() const { return isDown(); }

    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    // The action of a completed click (mouse release inside, space, Enter).
    virtual void ChangeState() = 0;
    // Visual themes are not used: the classic and hot-track looks are drawn.
    virtual bool UseThemes() const { return false; }
    virtual void ActionChanged(QAction& action);
    void DrawCaption(QPainter& p, QRect rect, int flags) const;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TAlignmentVertical alignmentVertical_ = TAlignmentVertical::avCenter;
    TColor hotTrackColor_ = 0x00149BF0;
    TVcHotTrackColorType hotTrackColorType_ = TVcHotTrackColorType::htctActual;
    TColor highlightColor_ = clHighlight;
    bool lightTextStyle_ = false;
    TTextStyle textStyle_ = TTextStyle::tsNormal;
    TColor textHighlightColor_ = clBtnHighlight;
    TColor textShadowColor_ = clBtnShadow;
    int textShadowDepth_ = 2;
    bool themeAware_ = true;
    bool hotTrack_ = false;
    bool transparent_ = false;
    bool mouseOver_ = false;
    TColor color_ = clBtnFace;
    int tag_ = 0;
    TVcActionLink* actionLink_ = nullptr;
    QString actionCaption_; // the action's caption as last shown
};

class TVcButton : public TVcCustomButton {
    Q_OBJECT
public:
    explicit TVcButton(QWidget* parent = nullptr);

    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool GetDefault() const { return default_; }
    void SetDefault(bool value);
    bool GetCancel() const { return cancel_; }
    void SetCancel(bool value);
    TModalResult GetModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }

    bool GetAllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value);
    int GetGroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    bool GetDown() const { return down_; }
    void SetDown(bool value);
    bool GetShowDownPattern() const { return showDownPattern_; }
    void SetShowDownPattern(bool value);
    bool GetShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool value);
    TColor GetFrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);
    void SetHotTrack(bool value) override;

    // The button acts as its window's default button now: it has the focus,
    // or it is the Default button and no other push button has the focus.
    bool IsActive() const;

    void Click() override;
    QSize sizeHint() const override;

protected:
    void ChangeState() override;
    virtual QRect GetTextRect() const;
    virtual void DrawContent(QPainter& p);
    // Drawn pressed: a grouped button that is down, or the pressed look.
    bool DrawnPressed() const;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AnnounceGroup();
    void GroupAnnounced(TVcButton& sender);
    void PaintClassic(QPainter& p, QRect& face);
    void PaintHotTrack(QPainter& p, QRect& face);

    TAlignment alignment_ = TAlignment::taCenter;
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
    bool allowAllUp_ = false;
    bool down_ = false;
    int groupIndex_ = 0;
    bool showDownPattern_ = true;
    bool showFocusRect_ = true;
    TColor frameColor_ = cl3DDkShadow;
    bool clicking_ = false;
    QShortcut* enterShortcut_ = nullptr;
    QShortcut* returnShortcut_ = nullptr;
    QShortcut* escapeShortcut_ = nullptr;
};
