#pragma once
// TVcCustomButton: the base of the library's push buttons, check boxes and
// radio buttons: the pressed look that follows the mouse while the left
// button is held (and the space key), caption drawing with vertical alignment
// and 3-D text styles, hot tracking. A completed click runs ChangeState; the
// caption's accelerator runs DialogChar.
//
// TVcButton: the push button: Default (Enter clicks it when no other button
// has the focus), Cancel (Escape clicks it), ModalResult, grouped buttons that
// stay down, an action, the classic and hot-track looks. A click first gives
// the button's window (when it is a QDialog) the button's ModalResult as its
// result, then runs OnClick (or the action); when the dialog's result is then
// non-zero the dialog closes with it. OnClick may set the dialog's result to
// 0 to keep it open or to another value to close it.
//
// A screen reader finds each button by its caption (role, checked state and
// a press action; TVcButtonAccessible).

#include "controls/drawing/VcProperties.h"
#include "controls/drawing/VcTypes.h"

#include <QAbstractButton>
#include <QAccessible>

class QAction;
class QShortcut;
class TVcActionLink;

class TVcCustomButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(Vc::TAlignmentVertical AlignmentVertical READ GetAlignmentVertical WRITE SetAlignmentVertical)
    Q_PROPERTY(TColor HighlightColor READ GetHighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(bool HotTrack READ GetHotTrack WRITE SetHotTrack)
    Q_PROPERTY(TColor HotTrackColor READ GetHotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(Vc::TVcHotTrackColorType HotTrackColorType READ GetHotTrackColorType WRITE SetHotTrackColorType)
    Q_PROPERTY(bool LightTextStyle READ GetLightTextStyle WRITE SetLightTextStyle)
    Q_PROPERTY(Vc::TTextStyle TextStyle READ GetTextStyle WRITE SetTextStyle)
    Q_PROPERTY(TColor TextHighlightColor READ GetTextHighlightColor WRITE SetTextHighlightColor)
    Q_PROPERTY(TColor TextShadowColor READ GetTextShadowColor WRITE SetTextShadowColor)
    Q_PROPERTY(int TextShadowDepth READ GetTextShadowDepth WRITE SetTextShadowDepth)
    Q_PROPERTY(bool ThemeAware READ GetThemeAware WRITE SetThemeAware)
    Q_PROPERTY(bool Transparent READ GetTransparent WRITE SetTransparent)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(int Tag READ GetTag WRITE SetTag)
public:
    explicit TVcCustomButton(QWidget* parent = nullptr);

    QString GetCaption() const { return text(); }
    virtual void SetCaption(const QString& value);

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
    virtual void SetTransparent(bool value);

    TColor GetColor() const { return color_; }
    virtual void SetColor(TColor value);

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

    // What a screen reader is told.
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::Button; }
    virtual void AccessibleState(QAccessible::State& state) const;
    // The screen reader's press: the action of a completed click.
    virtual void AccessiblePress() { ChangeState(); }

    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    // The action of a completed click (mouse release inside, space, Enter).
    virtual void ChangeState() = 0;
    // The caption's accelerator was typed.
    virtual void DialogChar() { }
    // Visual themes are not used: the classic and hot-track looks are drawn.
    virtual bool UseThemes() const { return false; }
    virtual void ActionChanged(QAction& action);
    // Enabled, visible and able to take the focus.
    bool CanFocus() const;
    void DrawCaption(QPainter& p, QRect rect, int flags) const;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tells a screen reader that the checked or pressed state changed.
    void NotifyAccessibleState(QAccessible::State changed);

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

class TVcButton : public TVcCustomButton, public IVcStoredEntries {
    Q_OBJECT
    Q_PROPERTY(Vc::TAlignment Alignment READ GetAlignment WRITE SetAlignment)
    Q_PROPERTY(bool AllowAllUp READ GetAllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Cancel READ GetCancel WRITE SetCancel)
    Q_PROPERTY(bool Default READ GetDefault WRITE SetDefault)
    Q_PROPERTY(bool Down READ GetDown WRITE SetDown)
    Q_PROPERTY(bool DropDownOnEnter READ GetDropDownOnEnter WRITE SetDropDownOnEnter)
    Q_PROPERTY(TColor FrameColor READ GetFrameColor WRITE SetFrameColor)
    Q_PROPERTY(int GroupIndex READ GetGroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(int ModalResult READ GetModalResult WRITE SetModalResult)
    Q_PROPERTY(bool ShowDownPattern READ GetShowDownPattern WRITE SetShowDownPattern)
    Q_PROPERTY(bool ShowFocusRect READ GetShowFocusRect WRITE SetShowFocusRect)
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
    // Published for the layouts; the library's buttons do nothing with it.
    bool GetDropDownOnEnter() const { return dropDownOnEnter_; }
    void SetDropDownOnEnter(bool value) { dropDownOnEnter_ = value; }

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

    void AccessibleState(QAccessible::State& state) const override;

    // The retired "FrameFlat" is read into HotTrack.
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;

protected:
    void ChangeState() override;
    void DialogChar() override;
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
    bool dropDownOnEnter_ = true;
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
