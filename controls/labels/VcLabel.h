#pragma once
// TVcLabel: the caption control of every window: 3-D text styles (raised,
// recessed, shadowed) and a panel-like border on chosen sides, over the plain
// label (caption, alignment, vertical layout, word wrap, accelerator marks).

#include "controls/drawing/VcTypes.h"

#include <QLabel>

class TVcLabel : public QLabel {
    Q_OBJECT
public:
    explicit TVcLabel(QWidget* parent = nullptr);

    QString GetCaption() const { return text(); }
    void SetCaption(const QString& caption);

    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TTextLayout GetLayout() const { return layout_; }
    void SetLayout(TTextLayout value);
    bool GetWordWrap() const { return wordWrap(); }
    void SetWordWrap(bool value);
    bool GetShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    bool GetTransparent() const { return transparent_; }
    void SetTransparent(bool value);

    // Color with ParentColor: the parent's colour until a colour is set.
    TColor GetColor() const;
    void SetColor(TColor value);
    bool GetParentColor() const { return parentColor_; }
    void SetParentColor(bool value);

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

    int GetTag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    // The rectangle the caption is laid out in: inside the border band on every
    // side, inside the frames on the bordered sides, less TextMargin.
    QRect TextRect() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void DrawTextPass(QPainter& p, const QRect& rect, int flags, int dx, int dy, const QColor& color) const;

    TAlignment alignment_ = TAlignment::taLeftJustify;
    TTextLayout layout_ = TTextLayout::tlTop;
    bool showAccelChar_ = true;
    bool transparent_ = false;
    bool parentColor_ = true;
    TColor color_ = clBtnFace;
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
    int tag_ = 0;
};
