#pragma once
// TVcCustomPanel: the container on which panels, group boxes and the toolbar
// are built: an outer and an inner frame on chosen sides with a border band
// between them, a classic or gradient interior, and a caption with horizontal
// and vertical alignment. Children sit inside both frames and the band: the
// panel's contents margins are that border, so Qt layouts placed in it and
// ClientRect() agree. Disabling a panel disables its children; enabling it
// again leaves a child that was disabled on its own disabled (Qt keeps that).
// A Transparent panel paints neither its interior nor its frame band's
// background: what lies behind it shows through. OnPaint runs at the end of
// painting, with Canvas() drawing on the panel.
// TVcCustomGroupBox adds the captioned group styles; the caption's
// accelerator moves the focus to the first control inside.

#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcProperties.h"
#include "controls/drawing/VcTypes.h"

#include <QPointer>
#include <QWidget>

class TVcCustomPanel : public QWidget, public IFrameControllerClient, public IVcStoredEntries {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(Vc::TAlignment Alignment READ GetAlignment WRITE SetAlignment)
    Q_PROPERTY(TAlign Align READ GetAlign WRITE SetAlign)
    Q_PROPERTY(int BevelWidth READ GetBevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ GetBorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(int Tag READ GetTag WRITE SetTag)
    Q_PROPERTY(Vc::TAlignmentVertical AlignmentVertical READ GetAlignmentVertical WRITE SetAlignmentVertical)
    Q_PROPERTY(Vc::TFrameStyleEx BorderInner READ GetBorderInner WRITE SetBorderInner)
    Q_PROPERTY(Vc::TFrameStyleEx BorderOuter READ GetBorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(TSides BorderSides READ GetBorderSides WRITE SetBorderSides)
    Q_PROPERTY(TColor BorderColor READ GetBorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor BorderHighlight READ GetBorderHighlight WRITE SetBorderHighlight)
    Q_PROPERTY(TColor BorderShadow READ GetBorderShadow WRITE SetBorderShadow)
    Q_PROPERTY(TColor FlatColor READ GetFlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ GetFlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(bool PaintClientArea READ GetPaintClientArea WRITE SetPaintClientArea)
    Q_PROPERTY(Vc::TVcVisualStyle VisualStyle READ GetVisualStyle WRITE SetVisualStyle)
    Q_PROPERTY(
        Vc::TVcGradientColorStyle GradientColorStyle READ GetGradientColorStyle WRITE SetGradientColorStyle)
    Q_PROPERTY(TColor GradientColorStart READ GetGradientColorStart WRITE SetGradientColorStart)
    Q_PROPERTY(TColor GradientColorStop READ GetGradientColorStop WRITE SetGradientColorStop)
    Q_PROPERTY(Vc::TGradientDirection GradientDirection READ GetGradientDirection WRITE SetGradientDirection)
    Q_PROPERTY(TColor GridColor READ GetGridColor WRITE SetGridColor)
    Q_PROPERTY(TVcGridStyle GridStyle READ GetGridStyle WRITE SetGridStyle)
    Q_PROPERTY(int GridXSize READ GetGridXSize WRITE SetGridXSize)
    Q_PROPERTY(int GridYSize READ GetGridYSize WRITE SetGridYSize)
    Q_PROPERTY(bool ShowGrid READ GetShowGrid WRITE SetShowGrid)
    Q_PROPERTY(bool Transparent READ GetTransparent WRITE SetTransparent)
    Q_PROPERTY(int TextMargin READ GetTextMargin WRITE SetTextMargin)
    Q_PROPERTY(int TextMarginVertical READ GetTextMarginVertical WRITE SetTextMarginVertical)
    Q_PROPERTY(bool WordWrap READ GetWordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool ShowDockClientCaptions READ GetShowDockClientCaptions WRITE SetShowDockClientCaptions)
    Q_PROPERTY(TVcFrameController* FrameController READ GetFrameController WRITE SetFrameController)
    Q_PROPERTY(TVcFrameControllerNotifications FrameControllerNotifications READ
            GetFrameControllerNotifications WRITE SetFrameControllerNotifications)
public:
    // The framework's alignment of a control in its parent; the library's
    // panels keep a bottom or right edge where it is when they are resized
    // (SetBounds), and the toolbar styles its divider by it.
    enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
    Q_ENUM(TAlign)
    enum class TVcGridStyle { gsDots, gsDottedLines, gsSolidLines };
    Q_ENUM(TVcGridStyle)

    explicit TVcCustomPanel(QWidget* parent = nullptr);
    ~TVcCustomPanel() override;

    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& value);
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TAlignmentVertical GetAlignmentVertical() const { return alignmentVertical_; }
    void SetAlignmentVertical(TAlignmentVertical value);
    bool GetWordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    int GetTextMargin() const { return textMargin_; }
    void SetTextMargin(int value);
    int GetTextMarginVertical() const { return textMarginVertical_; }
    void SetTextMarginVertical(int value);

    TColor GetColor() const { return color_; }
    // Also the colour that children with ParentColor take.
    void SetColor(TColor value);

    TFrameStyleEx GetBorderOuter() const { return borderOuter_; }
    virtual void SetBorderOuter(TFrameStyleEx value);
    TFrameStyleEx GetBorderInner() const { return borderInner_; }
    virtual void SetBorderInner(TFrameStyleEx value);
    TSides GetBorderSides() const { return borderSides_; }
    virtual void SetBorderSides(TSides value);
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

    bool GetPaintClientArea() const { return paintClientArea_; }
    void SetPaintClientArea(bool value);
    bool GetTransparent() const { return transparent_; }
    void SetTransparent(bool value);
    TVcVisualStyle GetVisualStyle() const { return visualStyle_; }
    virtual void SetVisualStyle(TVcVisualStyle value);
    TVcGradientColorStyle GetGradientColorStyle() const { return gradientColorStyle_; }
    virtual void SetGradientColorStyle(TVcGradientColorStyle value);
    TColor GetGradientColorStart() const { return gradientColorStart_; }
    void SetGradientColorStart(TColor value);
    TColor GetGradientColorStop() const { return gradientColorStop_; }
    void SetGradientColorStop(TColor value);
    TGradientDirection GetGradientDirection() const { return gradientDirection_; }
    void SetGradientDirection(TGradientDirection value);

    bool GetShowGrid() const { return showGrid_; }
    void SetShowGrid(bool value);
    TVcGridStyle GetGridStyle() const { return gridStyle_; }
    void SetGridStyle(TVcGridStyle value);
    TColor GetGridColor() const { return gridColor_; }
    void SetGridColor(TColor value);
    int GetGridXSize() const { return gridXSize_; }
    int GetGridYSize() const { return gridYSize_; }
    void SetGridSize(int x, int y);
    void SetGridXSize(int value) { SetGridSize(value, gridYSize_); }
    void SetGridYSize(int value) { SetGridSize(gridXSize_, value); }
    bool GetShowDockClientCaptions() const { return showDockClientCaptions_; }
    void SetShowDockClientCaptions(bool value) { showDockClientCaptions_ = value; }
    int GetTag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    TAlign GetAlign() const { return align_; }
    virtual void SetAlign(TAlign value);
    // Moves and sizes the panel; aligned alBottom (alRight) it keeps its
    // bottom (right) edge when its height (width) changes.
    void SetBounds(int left, int top, int width, int height);

    TVcFrameController* GetFrameController() const { return frameController_; }
    void SetFrameController(TVcFrameController* value);
    TVcFrameControllerNotifications GetFrameControllerNotifications() const { return notifications_; }
    void SetFrameControllerNotifications(TVcFrameControllerNotifications value) { notifications_ = value; }
    void FrameControllerChanged() override;

    // Retired names still read: "FrameSides" and "ThemeAware" (dropped),
    // "UseGradients" (True gives the gradient style).
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    // What the frame controller sets (as the notifications select) is not stored.
    bool StoresProperty(std::string_view name) const override;

    // The painter of the panel while OnPaint runs (none otherwise).
    QPainter* Canvas() const { return canvas_; }

    // The area left for children: inside both frames and the border band.
    QRect ClientRect() const { return contentsRect(); }
    // The rectangle shrunk by the frames (and the band when withBorderWidth).
    QRect AdjustRectForBorders(QRect rect, bool withBorderWidth) const;

    TNotifyEvent OnResize;
    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The border the children keep clear of; the group box adds its caption.
    virtual void UpdateClientMargins();
    virtual void GetGradientColors(TColor& start, TColor& stop) const;
    virtual void GetFrameColors(TColor& color, int& adjustment) const;
    virtual void DrawCaption(QPainter& p, QRect rect);
    virtual void ApplyFrameController();
    // Whether the frame controller's settings reach this panel at all.
    virtual bool AppliesFrameController() const { return true; }
    virtual void CaptionChanged() { }
    void DrawGrid(QPainter& p, const QRect& rect);
    void PaintPanel(QPainter& p);
    // Runs OnPaint with Canvas() on the painter.
    void DoPaint(QPainter& p);
    void Changed();

private:
    QString caption_;
    TAlignment alignment_ = TAlignment::taCenter;
    TAlignmentVertical alignmentVertical_ = TAlignmentVertical::avCenter;
    bool wordWrap_ = true;
    int textMargin_ = 0;
    int textMarginVertical_ = 0;
    TColor color_ = clBtnFace;
    TFrameStyleEx borderOuter_ = TFrameStyleEx::fsRaised;
    TFrameStyleEx borderInner_ = TFrameStyleEx::fsNone;
    TSides borderSides_ = AllSides;
    int borderWidth_ = 0;
    int bevelWidth_ = 1;
    TColor borderColor_ = clBtnFace;
    TColor borderHighlight_ = clBtnHighlight;
    TColor borderShadow_ = clBtnShadow;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    bool paintClientArea_ = true;
    bool transparent_ = false;
    TVcVisualStyle visualStyle_ = TVcVisualStyle::vsWinXP;
    TVcGradientColorStyle gradientColorStyle_ = TVcGradientColorStyle::gcsSystem;
    TColor gradientColorStart_ = clWhite;
    TColor gradientColorStop_ = clBtnFace;
    TGradientDirection gradientDirection_ = TGradientDirection::gdHorizontalEnd;
    bool showGrid_ = false;
    TVcGridStyle gridStyle_ = TVcGridStyle::gsDots;
    TColor gridColor_ = clBtnShadow;
    int gridXSize_ = 8;
    int gridYSize_ = 8;
    bool showDockClientCaptions_ = true;
    int tag_ = 0;
    TAlign align_ = TAlign::alNone;
    QPointer<TVcFrameController> frameController_;
    TVcFrameControllerNotifications notifications_ = AllFrameControllerNotifications;
    QPainter* canvas_ = nullptr;
};

using TVcGridStyle = TVcCustomPanel::TVcGridStyle;
using TAlign = TVcCustomPanel::TAlign;

class TVcPanel : public TVcCustomPanel {
    Q_OBJECT
public:
    explicit TVcPanel(QWidget* parent = nullptr);
};

class TVcCustomGroupBox : public TVcCustomPanel {
    Q_OBJECT
    Q_PROPERTY(TVcGroupBoxStyle GroupStyle READ GetGroupStyle WRITE SetGroupStyle)
    Q_PROPERTY(int BannerHeight READ GetBannerHeight WRITE SetBannerHeight)
public:
    enum class TVcGroupBoxStyle { gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline };
    Q_ENUM(TVcGroupBoxStyle)

    explicit TVcCustomGroupBox(QWidget* parent = nullptr);

    TVcGroupBoxStyle GetGroupStyle() const { return groupStyle_; }
    void SetGroupStyle(TVcGroupBoxStyle value);
    // 0: automatic (text height + 8).
    int GetBannerHeight() const { return bannerHeight_; }
    void SetBannerHeight(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void UpdateClientMargins() override;
    // Only the custom style takes the frame controller's settings.
    bool AppliesFrameController() const override;
    void CaptionChanged() override;

private:
    // Focuses the first control inside that takes the focus by Tab.
    void SelectFirst();

    int shortcutId_ = 0;
    TVcGroupBoxStyle groupStyle_ = TVcGroupBoxStyle::gsFlat;
    int bannerHeight_ = 0;
};

class TVcGroupBox : public TVcCustomGroupBox {
    Q_OBJECT
public:
    explicit TVcGroupBox(QWidget* parent = nullptr);
};

using TVcGroupBoxStyle = TVcCustomGroupBox::TVcGroupBoxStyle;
