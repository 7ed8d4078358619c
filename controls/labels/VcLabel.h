#pragma once
// TVcLabel: the caption control of every window: 3-D text styles (raised,
// recessed, shadowed) and a panel-like border on chosen sides, text turned by
// an angle (flat) or set along a curve, blinking, a colour change under the
// mouse, condensing with an ellipsis, sizing to its caption (AutoSize), a
// frame controller, and a FocusControl that its accelerator focuses and that
// a screen reader names after it.
//
// All blinking labels share one timer (500 ms on, 500 ms off by default): the
// intervals are one pair for every label of the program.

#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcTypes.h"

#include <QLabel>
#include <QPointer>

#include <functional>

class QTimer;

class TVcLabel : public QLabel, public IFrameControllerClient, public IVcStoredEntries {
    Q_OBJECT
    // The platform label's properties the layouts set.
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(Vc::TAlignment Alignment READ GetAlignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ GetAutoSize WRITE SetAutoSize)
    Q_PROPERTY(QWidget* FocusControl READ GetFocusControl WRITE SetFocusControl)
    Q_PROPERTY(bool ShowAccelChar READ GetShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(bool Transparent READ GetTransparent WRITE SetTransparent)
    Q_PROPERTY(bool WordWrap READ GetWordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool ParentColor READ GetParentColor WRITE SetParentColor)
    Q_PROPERTY(int Tag READ GetTag WRITE SetTag)
    // The label's own, in the order of its table.
    Q_PROPERTY(Vc::TTextStyle TextStyle READ GetTextStyle WRITE SetTextStyle)
    Q_PROPERTY(bool LightTextStyle READ GetLightTextStyle WRITE SetLightTextStyle)
    Q_PROPERTY(TColor HighlightColor READ GetHighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(TColor ShadowColor READ GetShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowDepth READ GetShadowDepth WRITE SetShadowDepth)
    Q_PROPERTY(int TextMargin READ GetTextMargin WRITE SetTextMargin)
    Q_PROPERTY(Vc::TFrameStyleEx BorderOuter READ GetBorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(Vc::TFrameStyleEx BorderInner READ GetBorderInner WRITE SetBorderInner)
    Q_PROPERTY(TSides BorderSides READ GetBorderSides WRITE SetBorderSides)
    Q_PROPERTY(int BorderWidth READ GetBorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int BevelWidth READ GetBevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(TColor BorderColor READ GetBorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor BorderHighlight READ GetBorderHighlight WRITE SetBorderHighlight)
    Q_PROPERTY(TColor BorderShadow READ GetBorderShadow WRITE SetBorderShadow)
    Q_PROPERTY(TColor FlatColor READ GetFlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ GetFlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(int Angle READ GetAngle WRITE SetAngle)
    Q_PROPERTY(TRotation Rotation READ GetRotation WRITE SetRotation)
    Q_PROPERTY(TCenterPoint CenterPoint READ GetCenterPoint WRITE SetCenterPoint)
    Q_PROPERTY(TVcCondenseCaption CondenseCaption READ GetCondenseCaption WRITE SetCondenseCaption)
    Q_PROPERTY(bool Blinking READ GetBlinking WRITE SetBlinking)
    Q_PROPERTY(TColor BlinkColor READ GetBlinkColor WRITE SetBlinkColor)
    Q_PROPERTY(int BlinkIntervalOn READ GetBlinkIntervalOn WRITE SetBlinkIntervalOn)
    Q_PROPERTY(int BlinkIntervalOff READ GetBlinkIntervalOff WRITE SetBlinkIntervalOff)
    Q_PROPERTY(bool FlyByEnabled READ GetFlyByEnabled WRITE SetFlyByEnabled)
    Q_PROPERTY(TColor FlyByColor READ GetFlyByColor WRITE SetFlyByColor)
    Q_PROPERTY(TVcFrameController* FrameController READ GetFrameController WRITE SetFrameController)
    Q_PROPERTY(TVcFrameControllerNotifications FrameControllerNotifications READ
            GetFrameControllerNotifications WRITE SetFrameControllerNotifications)
    Q_PROPERTY(Vc::TTextLayout Layout READ GetLayout WRITE SetLayout)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)

public:
    enum class TRotation { roNone, roFlat, roCurve };
    Q_ENUM(TRotation)
    enum class TCenterPoint {
        cpUpperLeft,
        cpUpperCenter,
        cpUpperRight,
        cpLeftCenter,
        cpCenter,
        cpRightCenter,
        cpLowerLeft,
        cpLowerCenter,
        cpLowerRight
    };
    Q_ENUM(TCenterPoint)
    enum class TVcCondenseCaption { ccNone, ccAtEnd, ccWithinPath };
    Q_ENUM(TVcCondenseCaption)

    explicit TVcLabel(QWidget* parent = nullptr);
    ~TVcLabel() override;

    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& caption);
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // On (the platform label's default) the label takes the size of its
    // caption on every change that affects it; the program's windows turn it off.
    bool GetAutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    QWidget* GetFocusControl() const { return buddy(); }
    void SetFocusControl(QWidget* control);
    bool GetShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    bool GetTransparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool GetWordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    // Color with ParentColor: the parent's colour until a colour is set.
    TColor GetColor() const;
    void SetColor(TColor value);
    bool GetParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    int GetTag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    TTextStyle GetTextStyle() const { return textStyle_; }
    void SetTextStyle(TTextStyle value);
    bool GetLightTextStyle() const { return lightTextStyle_; }
    void SetLightTextStyle(bool value);
    TColor GetHighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor value);
    TColor GetShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor value);
    int GetShadowDepth() const { return shadowDepth_; }
    void SetShadowDepth(int value);
    int GetTextMargin() const { return textMargin_; }
    void SetTextMargin(int value);

    TFrameStyleEx GetBorderOuter() const { return borderOuter_; }
    void SetBorderOuter(TFrameStyleEx value);
    TFrameStyleEx GetBorderInner() const { return borderInner_; }
    void SetBorderInner(TFrameStyleEx value);
    TSides GetBorderSides() const { return borderSides_; }
    void SetBorderSides(TSides value);
    int GetBorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    int GetBevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int value);
    TColor GetBorderColor() const { return borderColor_; }
    void SetBorderColor(TColor value);
    TColor GetBorderHighlight() const { return borderHighlight_; }
    void SetBorderHighlight(TColor value);
    TColor GetBorderShadow() const { return borderShadow_; }
    void SetBorderShadow(TColor value);
    TColor GetFlatColor() const { return flatColor_; }
    void SetFlatColor(TColor value);
    int GetFlatColorAdjustment() const { return flatColorAdjustment_; }
    void SetFlatColorAdjustment(int value);

    // Stored in 0..359 (-400 is 320); a non-zero angle turns a flat label.
    int GetAngle() const { return angle_; }
    void SetAngle(int value);
    TRotation GetRotation() const { return rotation_; }
    void SetRotation(TRotation value);
    TCenterPoint GetCenterPoint() const { return centerPoint_; }
    void SetCenterPoint(TCenterPoint value);
    // Any value but ccNone turns AutoSize off.
    TVcCondenseCaption GetCondenseCaption() const { return condenseCaption_; }
    void SetCondenseCaption(TVcCondenseCaption value);

    bool GetBlinking() const { return blinking_; }
    void SetBlinking(bool value);
    TColor GetBlinkColor() const { return blinkColor_; }
    void SetBlinkColor(TColor value);
    // One pair for all labels (16-bit milliseconds).
    int GetBlinkIntervalOn() const;
    void SetBlinkIntervalOn(int value);
    int GetBlinkIntervalOff() const;
    void SetBlinkIntervalOff(int value);
    // The shared blink timer (none while no label exists).
    static QTimer* BlinkTimer();
    // The colour the text shows now: BlinkColor in the on phase of blinking.
    TColor CurrentTextColor() const;

    bool GetFlyByEnabled() const { return flyByEnabled_; }
    void SetFlyByEnabled(bool value);
    TColor GetFlyByColor() const { return flyByColor_; }
    void SetFlyByColor(TColor value);

    TVcFrameController* GetFrameController() const { return frameController_; }
    void SetFrameController(TVcFrameController* value);
    TVcFrameControllerNotifications GetFrameControllerNotifications() const { return notifications_; }
    void SetFrameControllerNotifications(TVcFrameControllerNotifications value) { notifications_ = value; }
    void FrameControllerChanged() override;
    // The retired "FrameSides" is read and dropped; what a frame controller
    // sets is not stored while it does.
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    bool StoresProperty(std::string_view name) const override;

    TTextLayout GetLayout() const { return layout_; }
    void SetLayout(TTextLayout value);

    // A layout is being read: the setters leave the font and the rotation
    // alone until Loaded settles them.
    void BeginLoading() { loading_ = true; }
    void Loaded();

    // The rectangle the caption is laid out in: inside the border band on every
    // side, inside the frames on the bordered sides, less TextMargin.
    QRect TextRect() const;
    // The caption as drawn in a text rectangle that wide (condensed).
    QString CondensedCaption(int width) const;
    // Takes the size of the caption now (AutoSize on, not loading).
    void AdjustBounds();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    // Called by the shared blink timer with the new phase.
    virtual void Blink(bool on);
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TVcBlinkingControlsList;

    int TextFlags() const;
    QSize AutoSizeFor(int availableWidth) const;
    void PaintFlatText(QPainter& p, const QRect& t, int flags);
    void PaintRotatedText(QPainter& p, const QRect& t, int flags);
    void PaintCurvedText(QPainter& p);
    // The passes under the text that TextStyle adds: the edges of raised or
    // recessed text (only one with LightTextStyle), or the shadow at shadowOffset.
    void PaintTextStylePasses(
        const std::function<void(int dx, int dy, TColor color)>& pass, int shadowOffset) const;
    void UpdateShownText();
    void EnsureTrueTypeFont();
    void FontColorChanged();

    QString caption_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool autoSize_ = true;
    bool showAccelChar_ = true;
    bool transparent_ = false;
    bool wordWrap_ = false;
    bool parentColor_ = true;
    TColor color_ = clBtnFace;
    int tag_ = 0;
    TTextStyle textStyle_ = TTextStyle::tsNormal;
    bool lightTextStyle_ = false;
    TColor highlightColor_ = clBtnHighlight;
    TColor shadowColor_ = clBtnShadow;
    int shadowDepth_ = 2;
    int textMargin_ = 0;
    TFrameStyleEx borderOuter_ = TFrameStyleEx::fsNone;
    TFrameStyleEx borderInner_ = TFrameStyleEx::fsNone;
    TSides borderSides_ = AllSides;
    int borderWidth_ = 0;
    int bevelWidth_ = 1;
    TColor borderColor_ = clBtnFace;
    TColor borderHighlight_ = clBtnHighlight;
    TColor borderShadow_ = clBtnShadow;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    int angle_ = 0;
    TRotation rotation_ = TRotation::roNone;
    TCenterPoint centerPoint_ = TCenterPoint::cpCenter;
    TVcCondenseCaption condenseCaption_ = TVcCondenseCaption::ccNone;
    bool blinking_ = false;
    TColor blinkColor_ = clHighlight;
    bool flyByEnabled_ = false;
    TColor flyByColor_ = clHighlight;
    QPointer<TVcFrameController> frameController_;
    TVcFrameControllerNotifications notifications_ = AllFrameControllerNotifications;
    TTextLayout layout_ = TTextLayout::tlTop;

    bool loading_ = false;
    bool constructing_ = true;
    bool settingFontColor_ = false;
    bool blinkOn_ = false;
    TColor savedFontColor_ = clWindowText;
    TColor currentTextColor_ = clWindowText;
    TColor flyBySavedColor_ = clWindowText;
};

using TRotation = TVcLabel::TRotation;
using TCenterPoint = TVcLabel::TCenterPoint;
using TVcCondenseCaption = TVcLabel::TVcCondenseCaption;
