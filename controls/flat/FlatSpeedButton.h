#pragma once
// TFlatSpeedButton: a flat button without focus: a face that changes under
// the mouse and when pressed or latched down, a one-pixel frame (flat, raised
// under the mouse, sunken when down), a glyph strip (up, disabled, down,
// latched) and a caption placed by Layout, Margin and Spacing. Buttons of one
// GroupIndex on one parent latch like radio buttons. One hover timer (100 ms)
// is shared by all flat speed buttons: it takes the hot look away once the
// mouse has left the hot button.
// TTimerSpeedButton adds auto-repeat: InitialDelay (400 ms) after the press,
// then every Delay (100 ms) while the press is held over the button, and the
// final click on release over the button.

#include "controls/buttons/VcButtonGroup.h"
#include "controls/drawing/VcTypes.h"

#include <QAbstractButton>
#include <QPixmap>

class QTimer;
class TVcRepeatTimer;

class TFlatSpeedButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(TColor ColorFocused READ GetColorFocused WRITE SetColorFocused)
    Q_PROPERTY(TColor ColorDown READ GetColorDown WRITE SetColorDown)
    Q_PROPERTY(TColor ColorBorder READ GetColorBorder WRITE SetColorBorder)
    Q_PROPERTY(TColor ColorHighLight READ GetColorHighLight WRITE SetColorHighLight)
    Q_PROPERTY(TColor ColorShadow READ GetColorShadow WRITE SetColorShadow)
    Q_PROPERTY(bool UseAdvColors READ GetUseAdvColors WRITE SetUseAdvColors)
    Q_PROPERTY(int AdvColorFocused READ GetAdvColorFocused WRITE SetAdvColorFocused)
    Q_PROPERTY(int AdvColorDown READ GetAdvColorDown WRITE SetAdvColorDown)
    Q_PROPERTY(int AdvColorBorder READ GetAdvColorBorder WRITE SetAdvColorBorder)
    Q_PROPERTY(TTransparentMode TransparentMode READ GetTransparentMode WRITE SetTransparentMode)
    Q_PROPERTY(int GroupIndex READ GetGroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ GetDown WRITE SetDown)
    Q_PROPERTY(bool AllowAllUp READ GetAllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(QPixmap Glyph READ GetGlyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ GetNumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(Vc::TButtonLayout Layout READ GetLayout WRITE SetLayout)
    Q_PROPERTY(int Margin READ GetMargin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ GetSpacing WRITE SetSpacing)
    Q_PROPERTY(int ModalResult READ GetModalResult WRITE SetModalResult)
    Q_PROPERTY(bool ParentColor READ GetParentColor WRITE SetParentColor)
public:
    enum class TTransparentMode { tmAlways, tmNotFocused, tmNone };
    Q_ENUM(TTransparentMode)
    // What the button shows.
    enum class TState { bsUp, bsDisabled, bsDown, bsExclusive };

    explicit TFlatSpeedButton(QWidget* parent = nullptr);
    ~TFlatSpeedButton() override;

    QString GetCaption() const { return text(); }
    void SetCaption(const QString& value);
    // The face when up without the mouse: the parent's colour while ParentColor.
    TColor GetColor() const;
    void SetColor(TColor value);
    bool GetParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    TColor GetColorFocused() const { return colorFocused_; }
    void SetColorFocused(TColor value);
    TColor GetColorDown() const { return colorDown_; }
    void SetColorDown(TColor value);
    TColor GetColorBorder() const { return colorBorder_; }
    void SetColorBorder(TColor value);
    TColor GetColorHighLight() const { return colorHighLight_; }
    void SetColorHighLight(TColor value);
    TColor GetColorShadow() const { return colorShadow_; }
    void SetColorShadow(TColor value);
    // With UseAdvColors the focused, down and border colours are shades of
    // Color by these percentages (and ParentColor follows UseAdvColors).
    bool GetUseAdvColors() const { return useAdvColors_; }
    void SetUseAdvColors(bool value);
    int GetAdvColorFocused() const { return advColorFocused_; }
    void SetAdvColorFocused(int value);
    int GetAdvColorDown() const { return advColorDown_; }
    void SetAdvColorDown(int value);
    int GetAdvColorBorder() const { return advColorBorder_; }
    void SetAdvColorBorder(int value);
    TTransparentMode GetTransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode value);

    int GetGroupIndex() const { return group_.GroupIndex; }
    void SetGroupIndex(int value);
    // Latched down; only a grouped button, and a latched one goes up only with AllowAllUp.
    bool GetDown() const { return group_.Down; }
    void SetDown(bool value);
    bool GetAllowAllUp() const { return group_.AllowAllUp; }
    void SetAllowAllUp(bool value);

    QPixmap GetGlyph() const { return glyph_; }
    // A glyph 1 to 4 times as wide as high sets NumGlyphs (wider: 1); its
    // lower-left pixel's colour is transparent.
    void SetGlyph(const QPixmap& value);
    int GetNumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    TButtonLayout GetLayout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    // -1 centres; smaller values are refused.
    int GetMargin() const { return margin_; }
    void SetMargin(int value);
    int GetSpacing() const { return spacing_; }
    void SetSpacing(int value);
    TModalResult GetModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }

    TState State() const;
    // Under the mouse (the hot button).
    bool MouseIn() const { return mouseIn_; }

    // Sets the dialog's result to ModalResult (closing it when not mrNone), then OnClick.
    virtual void Click();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TFlatHoverTimer;
    void BecomeHot();
    void LeaveHot();
    void AnnounceGroup();
    void UpdateAdvColors();

    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    TColor colorFocused_ = 14805739;
    TColor colorDown_ = 12965593;
    TColor colorBorder_ = 8623776;
    TColor colorHighLight_ = 16777215;
    TColor colorShadow_ = 0;
    bool useAdvColors_ = false;
    int advColorFocused_ = 10;
    int advColorDown_ = 10;
    int advColorBorder_ = 50;
    TTransparentMode transparentMode_ = TTransparentMode::tmNone;
    TVcButtonGroupState group_;
    QPixmap glyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = TButtonLayout::blGlyphTop;
    int margin_ = -1;
    int spacing_ = 4;
    TModalResult modalResult_ = 0;
    bool mouseIn_ = false;
};

class TTimerSpeedButton : public TFlatSpeedButton {
    Q_OBJECT
public:
    explicit TTimerSpeedButton(QWidget* parent = nullptr);

    // Whether a held press repeats its click.
    bool GetAllowTimer() const { return allowTimer_; }
    void SetAllowTimer(bool value) { allowTimer_ = value; }
    // The spin button's focus flag: kept, never painted.
    bool GetFocused() const { return focused_; }
    void SetFocused(bool value) { focused_ = value; }
    int GetInitialDelay() const { return initialDelay_; }
    int GetDelay() const { return delay_; }
    // The repeat timer, made at the first repeating press.
    QTimer* RepeatTimer() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool allowTimer_ = false;
    bool focused_ = false;
    int initialDelay_ = 400;
    int delay_ = 100;
    TVcRepeatTimer* repeatTimer_ = nullptr;
};

using TTransparentMode = TFlatSpeedButton::TTransparentMode;
