#pragma once
// TVcCustomGlyphButton: a 13 x 13 state glyph (or custom glyphs from a bitmap
// strip or an image list) beside a word-wrapped caption (the glyph on the
// left unless Alignment is taLeftJustify), sized to its caption while
// AutoSize is on, with a read-only mode, its own glyph colours, a hot-track
// look, TabOnEnter, a frame controller and a checked action link.
// TVcCheckBox: Checked and the three-state State (AllowGrayed); a click
// steps unchecked -> (grayed ->) checked -> unchecked and fires OnClick.
// TVcRadioButton: Checked; checking one unchecks the other radio buttons of
// the same parent and fires OnClick; only the checked one is a tab stop, and
// the arrow keys move round the group, checking the button they reach.
// A change of Checked that comes from a linked action fires no OnClick.

#include "controls/buttons/VcButtons.h"
#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcCommon.h"
#include "controls/drawing/VcFrameController.h"

#include <QPixmap>
#include <QPointer>

class TVcCustomGlyphButton : public TVcCustomButton, public IFrameControllerClient, public IVcStoredEntries {
    Q_OBJECT
    Q_PROPERTY(Vc::TAlignment Alignment READ GetAlignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ GetAutoSize WRITE SetAutoSize)
    Q_PROPERTY(QPixmap CustomGlyphs READ GetCustomGlyphs WRITE SetCustomGlyphs)
    Q_PROPERTY(TImageList* CustomGlyphImages READ GetCustomGlyphImages WRITE SetCustomGlyphImages)
    Q_PROPERTY(TColor DisabledColor READ GetDisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(TColor FillColor READ GetFillColor WRITE SetFillColor)
    Q_PROPERTY(TColor FocusColor READ GetFocusColor WRITE SetFocusColor)
    Q_PROPERTY(TColor FrameColor READ GetFrameColor WRITE SetFrameColor)
    Q_PROPERTY(TVcFrameController* FrameController READ GetFrameController WRITE SetFrameController)
    Q_PROPERTY(TVcFrameControllerNotifications FrameControllerNotifications READ
            GetFrameControllerNotifications WRITE SetFrameControllerNotifications)
    Q_PROPERTY(Vc::TVcButtonHotTrackStyle HotTrackStyle READ GetHotTrackStyle WRITE SetHotTrackStyle)
    Q_PROPERTY(bool ParentColor READ GetParentColor WRITE SetParentColor)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TColor ReadOnlyColor READ GetReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ GetReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(bool TabOnEnter READ GetTabOnEnter WRITE SetTabOnEnter)
    Q_PROPERTY(TColor TransparentColor READ GetTransparentColor WRITE SetTransparentColor)
    Q_PROPERTY(bool UseCustomGlyphs READ GetUseCustomGlyphs WRITE SetUseCustomGlyphs)
    Q_PROPERTY(TColor WinMaskColor READ GetWinMaskColor WRITE SetWinMaskColor)
    Q_PROPERTY(bool Checked READ GetChecked WRITE SetChecked)
public:
    explicit TVcCustomGlyphButton(QWidget* parent = nullptr, int frameCount = 2);
    ~TVcCustomGlyphButton() override;

    void SetCaption(const QString& value) override;

    // taRightJustify: the caption right of the glyph; taLeftJustify: left of it.
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool GetAutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool GetReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool value);
    bool GetParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    void SetColor(TColor value) override;
    // The background: the parent's colour while ParentColor is on.
    TColor BackgroundColor() const;

    TColor GetFrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);
    TColor GetFillColor() const { return fillColor_; }
    void SetFillColor(TColor value);
    TColor GetFocusColor() const { return focusColor_; }
    void SetFocusColor(TColor value);
    TColor GetDisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TColor value);
    TColor GetReadOnlyColor() const { return readOnlyColor_; }
    void SetReadOnlyColor(TColor value);
    bool GetReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    void SetReadOnlyColorOnFocus(bool value);
    TColor GetTransparentColor() const { return transparentColor_; }
    void SetTransparentColor(TColor value);
    TColor GetWinMaskColor() const { return winMaskColor_; }
    void SetWinMaskColor(TColor value);
    TVcButtonHotTrackStyle GetHotTrackStyle() const { return hotTrackStyle_; }
    void SetHotTrackStyle(TVcButtonHotTrackStyle value);
    bool GetTabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }

    // A strip of frame-count glyphs; a non-empty one (or an image list with
    // images) turns UseCustomGlyphs on, nothing turns it off.
    QPixmap GetCustomGlyphs() const { return customGlyphs_; }
    void SetCustomGlyphs(const QPixmap& value);
    TImageList* GetCustomGlyphImages() const { return customGlyphImages_; }
    void SetCustomGlyphImages(TImageList* value);
    bool GetUseCustomGlyphs() const { return useCustomGlyphs_; }
    void SetUseCustomGlyphs(bool value);
    QSize GlyphSize() const { return glyphSize_; }

    TVcFrameController* GetFrameController() const { return frameController_; }
    void SetFrameController(TVcFrameController* value);
    TVcFrameControllerNotifications GetFrameControllerNotifications() const { return notifications_; }
    void SetFrameControllerNotifications(TVcFrameControllerNotifications value) { notifications_ = value; }
    void FrameControllerChanged() override;

    virtual bool GetChecked() const = 0;
    virtual void SetChecked(bool value) = 0;

    // The retired "Flat" is read into HotTrack; Checked is not stored while an
    // action supplies it.
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    bool StoresProperty(std::string_view name) const override;

    QRect GlyphRect() const;
    QRect CaptionRect() const;
    QSize sizeHint() const override;
    // Takes the size of the caption now (AutoSize on).
    void AdjustSize();

    void AccessibleState(QAccessible::State& state) const override;

protected:
    // 0 normal, 1 pressed, 2 hot, 3 disabled.
    int GlyphState() const;
    // The colours of the hot-track look: the glyph colours, the frame
    // controller's among them, and the hot-track pair (the light one and the dark one).
    TGlyphColors GlyphColors() const;
    // Draws the state glyph into r (a glyph-sized rectangle); the built-in
    // glyphs leave TransparentColor where the background is to show.
    virtual void DrawGlyphState(QPainter& p, const QRect& r) = 0;
    // Blends the edge of a built-in glyph on a transparent control into
    // what lies beneath it; the glyph as shown is given.
    virtual void SmoothGlyphEdge(QImage& /*glyph*/) { }
    // Draws a custom glyph: image index in the list, or frame in the strip.
    void DrawCustomGlyph(QPainter& p, const QRect& r, int imageIndex, int stripFrame);
    bool UsesImageList() const;
    // A linked action is changing Checked: no OnClick fires.
    bool ActionUpdating() const { return actionUpdate_; }
    void ActionChanged(QAction& action) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool GlyphOnLeft() const;
    void NotifyCheckedChanged();

private:
    void CustomGlyphsChanged();
    // The state glyph over the control's background at the glyph's place.
    void DrawGlyph(QPainter& p);

    TAlignment alignment_ = TAlignment::taRightJustify;
    bool autoSize_ = true;
    bool readOnly_ = false;
    bool parentColor_ = true;
    TColor frameColor_ = clBtnShadow;
    int frameCount_;
    QPixmap customGlyphs_;
    QPointer<TImageList> customGlyphImages_;
    bool useCustomGlyphs_ = false;
    TColor transparentColor_ = 0x008080;
    TColor winMaskColor_ = 0x00FF00;
    TColor fillColor_ = clWindow;
    TColor focusColor_ = clWindow;
    TColor disabledColor_ = clBtnFace;
    bool readOnlyColorOnFocus_ = false;
    TColor readOnlyColor_ = clInfoBk;
    QSize glyphSize_ { 13, 13 };
    bool tabOnEnter_ = false;
    TVcButtonHotTrackStyle hotTrackStyle_ = TVcButtonHotTrackStyle::htsInterior;
    QPointer<TVcFrameController> frameController_;
    TVcFrameControllerNotifications notifications_ = AllFrameControllerNotifications;
    bool actionUpdate_ = false;
};

class TVcCustomCheckBox : public TVcCustomGlyphButton {
    Q_OBJECT
    Q_PROPERTY(bool AllowGrayed READ GetAllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(Vc::TCheckBoxState State READ GetState WRITE SetState)
public:
    explicit TVcCustomCheckBox(QWidget* parent = nullptr);

    bool GetAllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    TCheckBoxState GetState() const { return state_; }
    // A change repaints and fires OnClick (not when a linked action made it).
    void SetState(TCheckBoxState value);
    bool GetChecked() const override { return state_ == TCheckBoxState::cbChecked; }
    void SetChecked(bool value) override;

    QAccessible::Role AccessibleRole() const override { return QAccessible::CheckBox; }
    void AccessibleState(QAccessible::State& state) const override;

protected:
    void ChangeState() override;
    void DialogChar() override;
    void DrawGlyphState(QPainter& p, const QRect& r) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool allowGrayed_ = false;
    TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
};

class TVcCheckBox : public TVcCustomCheckBox {
    Q_OBJECT
public:
    explicit TVcCheckBox(QWidget* parent = nullptr);
};

class TVcRadioButton : public TVcCustomGlyphButton {
    Q_OBJECT
public:
    explicit TVcRadioButton(QWidget* parent = nullptr);

    bool GetChecked() const override { return checked_; }
    // Checking unchecks the sibling radio buttons and fires OnClick.
    void SetChecked(bool value) override;
    // Read-only applies to the whole group of siblings.
    void SetReadOnly(bool value) override;

    QAccessible::Role AccessibleRole() const override { return QAccessible::RadioButton; }

    TNotifyEvent OnDblClick;

protected:
    void ChangeState() override;
    void DialogChar() override;
    void DrawGlyphState(QPainter& p, const QRect& r) override;
    void SmoothGlyphEdge(QImage& glyph) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The next (or previous) radio button of the same parent that an arrow
    // key reaches, going round; null when there is none.
    TVcRadioButton* NeighbourInGroup(bool forward) const;
    QList<TVcRadioButton*> Group() const;
    void UpdateGroupTabStops();
    bool CanFocusByArrow() const;

    bool checked_ = false;
};
