#pragma once
// TVcToolButton: the button of the toolbar: flat until the mouse is over it,
// an image from its own or the toolbar's image list, an optional caption,
// grouped down states, an action, and a drop-down style whose arrow zone (the
// 14 pixels at the right edge) shows DropDownMenu under the button. On a
// TVcToolbar it takes the toolbar's button size, caption switch and layout
// unless those were set on the button itself.
//
// TVcControlButton: a small button with a glyph or an arrow and optional
// auto-repeat of its click (400 ms, then every 100 ms).

#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcTypes.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

class QAction;
class TVcActionLink;

enum class TVcToolStyle { tsButton, tsDropDown };
enum class TVcControlButtonStyle { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };

class TVcToolButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TVcToolButton(QWidget* parent = nullptr);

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
    int GetGroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    bool GetAllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value);
    bool GetDown() const { return down_; }
    void SetDown(bool value);

    // Setting the size by hand stops taking the toolbar's button size.
    void SetButtonSize(int width, int height);
    bool GetUseToolbarButtonSize() const { return useToolbarButtonSize_; }
    void SetUseToolbarButtonSize(bool value);
    bool GetUseToolbarShowCaption() const { return useToolbarShowCaption_; }
    void SetUseToolbarShowCaption(bool value);
    bool GetUseToolbarButtonLayout() const { return useToolbarButtonLayout_; }
    void SetUseToolbarButtonLayout(bool value);

    int GetTag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    QAction* GetAction() const;
    void SetAction(QAction* action);

    // Takes size, caption switch and layout from a TVcToolbar parent where the
    // matching UseToolbar switch is on.
    void ApplyToolbarSettings();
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
    bool event(QEvent* event) override;
    bool InArrowZone(const QPoint& pos) const;

private:
    void ActionChanged(QAction& action);
    void AnnounceGroup();
    QSize ImageSize() const;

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
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool down_ = false;
    bool useToolbarButtonSize_ = true;
    bool useToolbarShowCaption_ = true;
    bool useToolbarButtonLayout_ = true;
    bool mouseInControl_ = false;
    bool menuShowing_ = false;
    bool applying_ = false;
    int tag_ = 0;
    TVcActionLink* actionLink_ = nullptr;
};

class TVcControlButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TVcControlButton(QWidget* parent = nullptr);

    TVcControlButtonStyle GetStyle() const { return style_; }
    void SetStyle(TVcControlButtonStyle value);
    QPixmap GetGlyph() const { return glyph_; }
    void SetGlyph(const QPixmap& value);
    // Frames side by side in the glyph: 1 normal, 2 adds the disabled one.
    int GetNumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    bool GetFlat() const { return flat_; }
    void SetFlat(bool value);
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);
    bool GetRepeatClicks() const { return autoRepeat(); }
    void SetRepeatClicks(bool value);

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TVcControlButtonStyle style_ = TVcControlButtonStyle::cbsNone;
    QPixmap glyph_;
    int numGlyphs_ = 1;
    bool flat_ = false;
    TColor color_ = clBtnFace;
    bool hot_ = false;
};
