#pragma once
// TVcToolButton: the button of the toolbar: flat until the mouse is over it,
// an image from its own or the toolbar's image list, an optional caption,
// grouped down states, an action, and a drop-down style whose arrow zone (the
// 14 pixels at the right edge) shows DropDownMenu under the button. On a
// TVcToolbar it takes the toolbar's button size, caption switch and layout
// unless those were set on the button itself; its visual style too. In the
// gradient style a hot or pressed button shows a one-pixel box in the
// hot-track frame colour round a gradient.
//
// TVcControlButton: a small button with a glyph or an arrow and optional
// auto-repeat of its click (InitialDelay 400 ms, then every Delay 100 ms).

#include "controls/buttons/VcButtonGroup.h"
#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcProperties.h"
#include "controls/drawing/VcTypes.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

class QAction;
class TVcRepeatTimer;
class TVcActionLink;

class TVcToolButton : public QAbstractButton, public IVcStoredEntries {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ GetHint WRITE SetHint)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(bool AllowAllUp READ GetAllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Down READ GetDown WRITE SetDown)
    Q_PROPERTY(bool Flat READ GetFlat WRITE SetFlat)
    Q_PROPERTY(int GroupIndex READ GetGroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(int ImageIndex READ GetImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int DownIndex READ GetDownIndex WRITE SetDownIndex)
    Q_PROPERTY(int DisabledIndex READ GetDisabledIndex WRITE SetDisabledIndex)
    Q_PROPERTY(int HotIndex READ GetHotIndex WRITE SetHotIndex)
    Q_PROPERTY(TImageList* Images READ GetImages WRITE SetImages)
    Q_PROPERTY(Vc::TButtonLayout Layout READ GetLayout WRITE SetLayout)
    Q_PROPERTY(QMenu* DropDownMenu READ GetDropDownMenu WRITE SetDropDownMenu)
    Q_PROPERTY(TVcToolStyle ToolStyle READ GetToolStyle WRITE SetToolStyle)
    Q_PROPERTY(bool ShowCaption READ GetShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool Transparent READ GetTransparent WRITE SetTransparent)
    Q_PROPERTY(Vc::TAlignment Alignment READ GetAlignment WRITE SetAlignment)
    Q_PROPERTY(Vc::TVcVisualStyle VisualStyle READ GetVisualStyle WRITE SetVisualStyle)
    Q_PROPERTY(
        Vc::TVcGradientColorStyle GradientColorStyle READ GetGradientColorStyle WRITE SetGradientColorStyle)
    Q_PROPERTY(TColor SelectionColorStart READ GetSelectionColorStart WRITE SetSelectionColorStart)
    Q_PROPERTY(TColor SelectionColorStop READ GetSelectionColorStop WRITE SetSelectionColorStop)
    Q_PROPERTY(TColor SelectionFrameColor READ GetSelectionFrameColor WRITE SetSelectionFrameColor)
    Q_PROPERTY(bool UseToolbarButtonLayout READ GetUseToolbarButtonLayout WRITE SetUseToolbarButtonLayout)
    Q_PROPERTY(bool UseToolbarButtonSize READ GetUseToolbarButtonSize WRITE SetUseToolbarButtonSize)
    Q_PROPERTY(bool UseToolbarShowCaption READ GetUseToolbarShowCaption WRITE SetUseToolbarShowCaption)
    Q_PROPERTY(bool UseToolbarVisualStyle READ GetUseToolbarVisualStyle WRITE SetUseToolbarVisualStyle)
    Q_PROPERTY(int Tag READ GetTag WRITE SetTag)
public:
    enum class TVcToolStyle { tsButton, tsDropDown };
    Q_ENUM(TVcToolStyle)
    // What the button shows: up, disabled, down (pressed), exclusive (a
    // grouped button that is Down), menu down (its menu is open).
    enum class TState { bsUp, bsDisabled, bsDown, bsExclusive, bsMenuDown };

    explicit TVcToolButton(QWidget* parent = nullptr);
    ~TVcToolButton() override;

    QString GetCaption() const { return text(); }
    void SetCaption(const QString& value);
    QString GetHint() const { return toolTip(); }
    void SetHint(const QString& value) { setToolTip(value); }

    TVcToolStyle GetToolStyle() const { return toolStyle_; }
    // tsDropDown widens the button by the 14-pixel arrow zone, tsButton narrows it again.
    void SetToolStyle(TVcToolStyle value);
    QMenu* GetDropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(QMenu* value) { dropDownMenu_ = value; }

    int GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int GetDisabledIndex() const { return disabledIndex_; }
    void SetDisabledIndex(int value);
    int GetHotIndex() const { return hotIndex_; }
    void SetHotIndex(int value);
    int GetDownIndex() const { return downIndex_; }
    void SetDownIndex(int value);
    TImageList* GetImages() const { return images_; }
    void SetImages(TImageList* value);
    // The image list in use: the button's own, else its toolbar's.
    TImageList* ImagesInUse() const;

    bool GetShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);
    TButtonLayout GetLayout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    bool GetFlat() const { return flat_; }
    void SetFlat(bool value);
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);
    bool GetTransparent() const { return transparent_; }
    void SetTransparent(bool value);
    TVcVisualStyle GetVisualStyle() const { return visualStyle_; }
    void SetVisualStyle(TVcVisualStyle value);
    TVcGradientColorStyle GetGradientColorStyle() const { return gradientColorStyle_; }
    void SetGradientColorStyle(TVcGradientColorStyle value);
    TColor GetSelectionColorStart() const { return selectionColorStart_; }
    void SetSelectionColorStart(TColor value);
    TColor GetSelectionColorStop() const { return selectionColorStop_; }
    void SetSelectionColorStop(TColor value);
    TColor GetSelectionFrameColor() const { return selectionFrameColor_; }
    void SetSelectionFrameColor(TColor value);
    int GetGroupIndex() const { return group_.GroupIndex; }
    void SetGroupIndex(int value);
    bool GetAllowAllUp() const { return group_.AllowAllUp; }
    void SetAllowAllUp(bool value);
    bool GetDown() const { return group_.Down; }
    void SetDown(bool value);

    // Setting the size by hand stops taking the toolbar's button size.
    void SetButtonSize(int width, int height);
    bool GetUseToolbarButtonSize() const { return useToolbarButtonSize_; }
    void SetUseToolbarButtonSize(bool value);
    bool GetUseToolbarShowCaption() const { return useToolbarShowCaption_; }
    void SetUseToolbarShowCaption(bool value);
    bool GetUseToolbarButtonLayout() const { return useToolbarButtonLayout_; }
    void SetUseToolbarButtonLayout(bool value);
    bool GetUseToolbarVisualStyle() const { return useToolbarVisualStyle_; }
    void SetUseToolbarVisualStyle(bool value);

    int GetTag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    QAction* GetAction() const;
    void SetAction(QAction* action);

    // Takes size, caption switch, layout and visual style from a TVcToolbar
    // parent where the matching UseToolbar switch is on.
    void ApplyToolbarSettings();
    // What the button shows now.
    TState State() const;
    // Under the mouse (hot).
    bool Hovered() const { return mouseInControl_; }

    // ShowCaption only without UseToolbarShowCaption, the visual style only
    // without UseToolbarVisualStyle, Down and ImageIndex not while an action
    // supplies them.
    bool StoresProperty(std::string_view name) const override;
    // Retired names: "GradientColorDefault" and "ThemeAware" (dropped),
    // "GradientColorStart", "GradientColorStop" and "FrameColor" (the
    // selection colours), "UseGradients" (True gives the gradient style).
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    // Shows DropDownMenu under the button (OnDropDown fires first).
    virtual void DropDown();
    // OnClick, or the action when there is no OnClick.
    virtual void Click();

    QSize sizeHint() const override { return size(); }

    TNotifyEvent OnClick;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool InArrowZone(const QPoint& pos) const;

private:
    void ActionChanged(QAction& action);
    void AnnounceGroup();
    QSize ImageSize() const;
    bool IsSplit() const;
    void GradientColors(TColor& frame, TColor& start, TColor& stop) const;

    TVcToolStyle toolStyle_ = TVcToolStyle::tsButton;
    QPointer<QMenu> dropDownMenu_;
    int imageIndex_ = -1;
    int disabledIndex_ = -1;
    int hotIndex_ = -1;
    int downIndex_ = -1;
    QPointer<TImageList> images_;
    bool showCaption_ = false;
    TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
    bool flat_ = true;
    TAlignment alignment_ = TAlignment::taCenter;
    TVcButtonGroupState group_;
    bool useToolbarButtonSize_ = true;
    bool useToolbarShowCaption_ = true;
    bool useToolbarButtonLayout_ = true;
    bool useToolbarVisualStyle_ = true;
    TColor color_ = clBtnFace;
    bool transparent_ = true;
    TVcVisualStyle visualStyle_ = TVcVisualStyle::vsWinXP;
    TVcGradientColorStyle gradientColorStyle_ = TVcGradientColorStyle::gcsSystem;
    TColor selectionColorStart_ = clBtnFace;
    TColor selectionColorStop_ = clBtnShadow;
    TColor selectionFrameColor_ = cl3DDkShadow;
    bool mouseInControl_ = false;
    bool menuShowing_ = false;
    bool applying_ = false;
    int tag_ = 0;
    TVcActionLink* actionLink_ = nullptr;
};

class TVcControlButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(TVcControlButtonStyle Style READ GetStyle WRITE SetStyle)
    Q_PROPERTY(QPixmap Glyph READ GetGlyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ GetNumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(bool Flat READ GetFlat WRITE SetFlat)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(bool RepeatClicks READ GetRepeatClicks WRITE SetRepeatClicks)
    Q_PROPERTY(int InitialDelay READ GetInitialDelay WRITE SetInitialDelay)
    Q_PROPERTY(int Delay READ GetDelay WRITE SetDelay)
public:
    enum class TVcControlButtonStyle { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };
    Q_ENUM(TVcControlButtonStyle)

    explicit TVcControlButton(QWidget* parent = nullptr);

    TVcControlButtonStyle GetStyle() const { return style_; }
    void SetStyle(TVcControlButtonStyle value);
    QPixmap GetGlyph() const { return glyph_; }
    // A glyph 1 to 4 times as wide as it is high sets NumGlyphs to that count.
    void SetGlyph(const QPixmap& value);
    // Frames side by side in the glyph: normal, disabled, pressed.
    int GetNumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    bool GetFlat() const { return flat_; }
    void SetFlat(bool value);
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);
    // A held press clicks after InitialDelay and then every Delay milliseconds.
    bool GetRepeatClicks() const { return repeatClicks_; }
    void SetRepeatClicks(bool value) { repeatClicks_ = value; }
    int GetInitialDelay() const { return initialDelay_; }
    void SetInitialDelay(int value) { initialDelay_ = value; }
    int GetDelay() const { return delay_; }
    void SetDelay(int value) { delay_ = value; }

    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TVcControlButtonStyle style_ = TVcControlButtonStyle::cbsNone;
    QPixmap glyph_;
    int numGlyphs_ = 1;
    bool flat_ = false;
    TColor color_ = clBtnFace;
    bool hot_ = false;
    bool repeatClicks_ = false;
    int initialDelay_ = 400;
    int delay_ = 100;
    TVcRepeatTimer* repeatTimer_ = nullptr;
};

using TVcToolStyle = TVcToolButton::TVcToolStyle;
using TVcControlButtonStyle = TVcControlButton::TVcControlButtonStyle;
