#include "controls/labels/VcLabel.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QMouseEvent>
#include <QPainter>

TVcLabel::TVcLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TVcLabel::SetCaption(const QString& caption)
{
    setText(caption);
    update();
}

#define VC_SETTER(Name, field)                                                                               \
    void TVcLabel::Set##Name(decltype(field) value)                                                          \
    {                                                                                                        \
        if (field == value)                                                                                  \
            return;                                                                                          \
        field = value;                                                                                       \
        update();                                                                                            \
    }

VC_SETTER(Alignment, alignment_)
VC_SETTER(Layout, layout_)
VC_SETTER(ShowAccelChar, showAccelChar_)
VC_SETTER(Transparent, transparent_)
VC_SETTER(TextStyle, textStyle_)
VC_SETTER(LightTextStyle, lightTextStyle_)
VC_SETTER(HighlightColor, highlightColor_)
VC_SETTER(ShadowColor, shadowColor_)
VC_SETTER(ShadowDepth, shadowDepth_)
VC_SETTER(TextMargin, textMargin_)
VC_SETTER(BorderOuter, borderOuter_)
VC_SETTER(BorderInner, borderInner_)
VC_SETTER(BorderSides, borderSides_)
VC_SETTER(BorderWidth, borderWidth_)
VC_SETTER(BevelWidth, bevelWidth_)
VC_SETTER(BorderColor, borderColor_)
VC_SETTER(BorderHighlight, borderHighlight_)
VC_SETTER(BorderShadow, borderShadow_)
VC_SETTER(FlatColor, flatColor_)
VC_SETTER(FlatColorAdjustment, flatColorAdjustment_)
#undef VC_SETTER

void TVcLabel::SetWordWrap(bool value)
{
    setWordWrap(value);
    update();
}

TColor TVcLabel::GetColor() const
{
    return parentColor_ ? GetInheritedColor(*this) : color_;
}

void TVcLabel::SetColor(TColor value)
{
    color_ = value;
    parentColor_ = false;
    update();
}

void TVcLabel::SetParentColor(bool value)
{
    parentColor_ = value;
    update();
}

QRect TVcLabel::TextRect() const
{
    QRect t = rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    for (TFrameStyleEx style : { borderOuter_, borderInner_ }) {
        const int w = FrameStyleWidth(style, bevelWidth_);
        t.adjust(borderSides_.Contains(TSide::sdLeft) ? w : 0, borderSides_.Contains(TSide::sdTop) ? w : 0,
            borderSides_.Contains(TSide::sdRight) ? -w : 0, borderSides_.Contains(TSide::sdBottom) ? -w : 0);
    }
    return t.adjusted(textMargin_, textMargin_, -textMargin_, -textMargin_);
}

void TVcLabel::DrawTextPass(
    QPainter& p, const QRect& rect, int flags, int dx, int dy, const QColor& color) const
{
    QRect r = rect;
    if (layout_ != TTextLayout::tlTop) {
        const int h = p.fontMetrics().boundingRect(rect, flags, text()).height();
        r.translate(0, layout_ == TTextLayout::tlCenter ? (rect.height() - h) / 2 : rect.height() - h);
    }
    if (textStyle_ == TTextStyle::tsShadow) {
        if (alignment_ == TAlignment::taRightJustify)
            r.translate(-shadowDepth_, 0);
        if (layout_ == TTextLayout::tlBottom)
            r.translate(0, -shadowDepth_);
    }
    r.translate(dx, dy);
    p.setPen(color);
    p.drawText(r, flags, text());
}

void TVcLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TInnerOuterBorders b;
    b.BorderOuter = borderOuter_;
    b.BorderInner = borderInner_;
    b.BorderWidth = borderWidth_;
    b.BorderSides = borderSides_;
    b.BevelWidth = bevelWidth_;
    b.BorderColor = borderColor_;
    b.BorderHighlight = borderHighlight_;
    b.BorderShadow = borderShadow_;
    b.FlatColor = flatColor_;
    b.FlatColorAdjustment = flatColorAdjustment_;
    b.Color = GetColor();
    b.ParentColor = parentWidget() ? GetInheritedColor(*parentWidget()) : clBtnFace;
    b.Transparent = transparent_;
    const QRect inside = DrawInnerOuterBorders(p, rect(), b);
    if (!transparent_)
        p.fillRect(inside, ColorToQColor(GetColor()));

    p.setFont(font());
    int flags = Qt::TextExpandTabs;
    switch (alignment_) {
    case TAlignment::taLeftJustify:
        flags |= Qt::AlignLeft;
        break;
    case TAlignment::taRightJustify:
        flags |= Qt::AlignRight;
        break;
    case TAlignment::taCenter:
        flags |= Qt::AlignHCenter;
        break;
    }
    flags |= Qt::AlignTop;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    flags |= showAccelChar_ ? Qt::TextShowMnemonic : 0;
    const QRect t = TextRect();
    if (!isEnabled()) {
        DrawTextPass(p, t, flags, 0, 0, ColorToQColor(clGrayText));
        return;
    }
    if (textStyle_ == TTextStyle::tsRaised || textStyle_ == TTextStyle::tsRecessed) {
        const bool raised = textStyle_ == TTextStyle::tsRaised;
        const QColor first = ColorToQColor(raised ? shadowColor_ : highlightColor_);
        const QColor second = ColorToQColor(raised ? highlightColor_ : shadowColor_);
        if (!raised || !lightTextStyle_)
            DrawTextPass(p, t, flags, 1, 1, first);
        if (raised || !lightTextStyle_)
            DrawTextPass(p, t, flags, -1, -1, second);
    } else if (textStyle_ == TTextStyle::tsShadow) {
        DrawTextPass(p, t, flags, shadowDepth_, shadowDepth_, ColorToQColor(shadowColor_));
    }
    DrawTextPass(p, t, flags, 0, 0, palette().color(QPalette::WindowText));
}

void TVcLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

void TVcLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TVcLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TVcLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}
