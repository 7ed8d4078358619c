#pragma once
// TVcCustomPanel: the container on which panels, group boxes and the toolbar
// are built: an outer and an inner frame on chosen sides with a border band
// between them, a classic or gradient interior, and a caption with horizontal
// and vertical alignment. Children sit inside both frames and the band: the
// panel's contents margins are that border, so Qt layouts placed in it and
// ClientRect() agree. Disabling a panel disables its children; enabling it
// again leaves a child that was disabled on its own disabled (Qt keeps that).
// TVcCustomGroupBox adds the captioned group styles.

#include "controls/drawing/VcTypes.h"

#include <QWidget>

enum class TVcGridStyle { gsDots, gsDottedLines, gsSolidLines };
enum class TVcGroupBoxStyle { gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline };

class TVcCustomPanel : public QWidget {
    Q_OBJECT
public:
    explicit TVcCustomPanel(QWidget* parent = nullptr);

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

    bool GetPaintClientArea() const { return paintClientArea_; }
    void SetPaintClientArea(bool value);
    bool GetTransparent() const { return transparent_; }
    void SetTransparent(bool value);
    TVcVisualStyle GetVisualStyle() const { return visualStyle_; }
    void SetVisualStyle(TVcVisualStyle value);
    TVcGradientColorStyle GetGradientColorStyle() const { return gradientColorStyle_; }
    void SetGradientColorStyle(TVcGradientColorStyle value);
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

    // The area left for children: inside both frames and the border band.
    QRect ClientRect() const { return contentsRect(); }
    // The rectangle shrunk by the frames (and the band when withBorderWidth).
    QRect AdjustRectForBorders(QRect rect, bool withBorderWidth) const;

    TNotifyEvent OnResize;
    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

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
    void DrawGrid(QPainter& p, const QRect& rect);
    void PaintPanel(QPainter& p);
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
};

class TVcPanel : public TVcCustomPanel {
    Q_OBJECT
public:
    explicit TVcPanel(QWidget* parent = nullptr);
};

class TVcCustomGroupBox : public TVcCustomPanel {
    Q_OBJECT
public:
    explicit TVcCustomGroupBox(QWidget* parent = nullptr);

    TVcGroupBoxStyle GetGroupStyle() const { return groupStyle_; }
    void SetGroupStyle(TVcGroupBoxStyle value);
    // 0: automatic (text height + 8).
    int GetBannerHeight() const { return bannerHeight_; }
    void SetBannerHeight(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void UpdateClientMargins() override;

private:
    TVcGroupBoxStyle groupStyle_ = TVcGroupBoxStyle::gsFlat;
    int bannerHeight_ = 0;
};

class TVcGroupBox : public TVcCustomGroupBox {
    Q_OBJECT
public:
    explicit TVcGroupBox(QWidget* parent = nullptr);
};
