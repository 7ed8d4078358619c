/*
 * Draws a captioned panel and a group box built on it, and turns their mouse and resize events
 * into callbacks. A setter stores its value, recomputes the contents margins if the value takes up
 * room, and asks for a repaint, which reads the stored values. The panel paints its borders, fill,
 * grid and caption in that order and lets the OnPaint handler draw last. The group box goes
 * through that same painting in its custom style alone and draws its other styles itself. An
 * attached frame controller works through the ordinary setters, so its values reach the margins
 * and the screen in the same way.
 */
#include "controls/panels/VcPanels.h"

#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QAccessibleWidget>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QShortcutEvent>

namespace {

// A panel is a pane that a screen reader names by its caption (the main
// window's project panel reads "Проект: ..."); a group box is a grouping
// named by its caption, so the controls inside are read under it.
class TVcPanelAccessible : public QAccessibleWidget {
public:
    // The role is a parameter so that the group box can reuse the caption lookup and differ only
    // in what it reports itself to be.
    explicit TVcPanelAccessible(QWidget* widget, QAccessible::Role role = QAccessible::Pane)
        : QAccessibleWidget(widget, role)
    {
    }
    // An accessible name set on the widget wins; the caption stands in only for an empty one, and
    // the other text kinds go to Qt's own implementation.
    QString text(QAccessible::Text t) const override
    {
        // The cast is unchecked, so this interface may be registered only for classes derived from
        // TVcCustomPanel.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return StripAccelChars(static_cast<const TVcCustomPanel*>(widget())->GetCaption());
        return QAccessibleWidget::text(t);
    }
};

class TVcGroupBoxAccessible : public TVcPanelAccessible {
public:
    explicit TVcGroupBoxAccessible(QWidget* widget)
        : TVcPanelAccessible(widget, QAccessible::Grouping)
    {
    }
};

} // namespace

VC_ACCESSIBLE(TVcCustomPanel, TVcPanelAccessible);
VC_ACCESSIBLE(TVcCustomGroupBox, TVcGroupBoxAccessible);

TVcCustomPanel::TVcCustomPanel(QWidget* parent)
    : QWidget(parent)
{
    // SetColor has not run yet, so the default colour has to be put on the widget here; the
    // margins likewise have to match the default borders from the start.
    SetBackgroundColor(*this, color_);
    UpdateClientMargins();
}

TVcCustomPanel::~TVcCustomPanel()
{
    // The controller is told to drop this panel so that it does not go on notifying a destroyed
    // control.
    if (frameController_)
        frameController_->RemoveControl(this);
}

// Only records the alignment, which SetBounds reads to choose the edge that stays put; nothing
// moves here.
void TVcCustomPanel::SetAlign(TAlign value)
{
    align_ = value;
}

// Keeps the far edge of a bottom- or right-aligned panel in place when its size changes, provided
// the caller passes the current position. A bottom panel at top 100 that grows from height 40 to
// 60 gets top 100 - 20 = 80, so its lower edge stays at 140.
void TVcCustomPanel::SetBounds(int left, int top, int width, int height)
{
    if (align_ == TAlign::alBottom && height != this->height())
        top -= height - this->height();
    if (align_ == TAlign::alRight && width != this->width())
        left -= width - this->width();
    setGeometry(left, top, width, height);
}

void TVcCustomPanel::SetFrameController(TVcFrameController* value)
{
    ChangeFrameController(*this, frameController_, value);
}

// Without a controller, or where the controller does not apply, every property is stored.
// Otherwise the answer depends on the name and on the set of properties the panel takes from the
// controller.
bool TVcCustomPanel::StoresProperty(std::string_view name) const
{
    return !frameController_ || !AppliesFrameController() || PanelLikeStoresProperty(name, notifications_);
}

void TVcCustomPanel::FrameControllerChanged()
{
    // A controller in the middle of a batch of changes is ignored, so the panel does not apply a
    // half-changed set of values.
    if (frameController_ && !frameController_->Updating() && AppliesFrameController())
        ApplyFrameController();
}

// Copies the properties named in notifications_ from the controller and leaves the rest as the
// panel has them. The controller is dereferenced without a test, so callers must check that there
// is one.
void TVcCustomPanel::ApplyFrameController()
{
    using enum TVcFrameControllerProperty;
    const TVcFrameController& c = *frameController_;
    if (notifications_.Contains(fcpFrameStyle))
        SetBorderOuter(static_cast<TFrameStyleEx>(c.GetFrameStyle()));
    if (notifications_.Contains(fcpFrameSides))
        SetBorderSides(c.GetFrameSides());
    if (notifications_.Contains(fcpFrameColor)) {
        SetFlatColor(c.GetFrameColor());
        // An adjustment left over from the panel's own flat colour would otherwise be applied to
        // the controller's colour as well.
        SetFlatColorAdjustment(0);
    }
    if (notifications_.Contains(fcpColor)) {
        SetColor(c.GetColor());
        // The highlight and shadow are derived from the controller's colour, so a panel that
        // follows that colour loses any edge colours of its own.
        SetBorderHighlight(LighterColor(c.GetColor(), 100));
        SetBorderShadow(DarkerColor(c.GetColor(), 50));
    }
    update();
}

// Handles stored entries that no longer match a property of their own. It returns true when the
// entry has been dealt with and false when the caller must look elsewhere, and throws when a
// Boolean entry holds something else.
bool TVcCustomPanel::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    if (ReadRetiredFrameSides(*this, name, value))
        return true;
    const bool themeAware = SameIdentifier(name, "ThemeAware");
    if (themeAware || SameIdentifier(name, "UseGradients")) {
        bool on = false;
        if (!value.IsIdentifier() || !StoredBoolean(value.Text, on))
            throw EStoredValueError(std::string(metaObject()->className()) + "." + std::string(name)
                    + ": True or False is expected",
                0);
        // ThemeAware is checked for a valid value and then dropped. UseGradients set to True
        // becomes the gradient style, while False leaves the current style alone.
        if (!themeAware && on)
            SetVisualStyle(TVcVisualStyle::vsGradient);
        return true;
    }
    return false;
}

// Runs the owner's paint handler over what is already drawn. canvas_ points at the painter only
// during the call, since the painter lives on the stack of paintEvent.
void TVcCustomPanel::DoPaint(QPainter& p)
{
    if (!OnPaint)
        return;
    canvas_ = &p;
    // The saved state keeps a pen, font or clip set by the handler from affecting drawing that
    // follows.
    p.save();
    OnPaint(this);
    p.restore();
    canvas_ = nullptr;
}

void TVcCustomPanel::Changed()
{
    update();
}

void TVcCustomPanel::SetAlignment(TAlignment value)
{
    if (ChangeField(alignment_, value))
        Changed();
}

void TVcCustomPanel::SetAlignmentVertical(TAlignmentVertical value)
{
    if (ChangeField(alignmentVertical_, value))
        Changed();
}

void TVcCustomPanel::SetWordWrap(bool value)
{
    if (ChangeField(wordWrap_, value))
        Changed();
}

void TVcCustomPanel::SetTextMargin(int value)
{
    if (ChangeField(textMargin_, value))
        Changed();
}

void TVcCustomPanel::SetTextMarginVertical(int value)
{
    if (ChangeField(textMarginVertical_, value))
        Changed();
}

void TVcCustomPanel::SetBorderOuter(TFrameStyleEx value)
{
    // Border styles, sides and widths take space from the contents, so these setters recompute the
    // margins as well; the colour setters only repaint.
    if (!ChangeField(borderOuter_, value))
        return;
    UpdateClientMargins();
    Changed();
}

void TVcCustomPanel::SetBorderInner(TFrameStyleEx value)
{
    if (!ChangeField(borderInner_, value))
        return;
    UpdateClientMargins();
    Changed();
}

void TVcCustomPanel::SetBorderSides(TSides value)
{
    if (!ChangeField(borderSides_, value))
        return;
    UpdateClientMargins();
    Changed();
}

void TVcCustomPanel::SetBorderWidth(int value)
{
    if (!ChangeField(borderWidth_, value))
        return;
    UpdateClientMargins();
    Changed();
}

void TVcCustomPanel::SetBevelWidth(int value)
{
    if (!ChangeField(bevelWidth_, value))
        return;
    UpdateClientMargins();
    Changed();
}

void TVcCustomPanel::SetBorderColor(TColor value)
{
    if (ChangeField(borderColor_, value))
        Changed();
}

void TVcCustomPanel::SetBorderHighlight(TColor value)
{
    if (ChangeField(borderHighlight_, value))
        Changed();
}

void TVcCustomPanel::SetBorderShadow(TColor value)
{
    if (ChangeField(borderShadow_, value))
        Changed();
}

void TVcCustomPanel::SetFlatColor(TColor value)
{
    if (ChangeField(flatColor_, value))
        Changed();
}

void TVcCustomPanel::SetFlatColorAdjustment(int value)
{
    if (ChangeField(flatColorAdjustment_, value))
        Changed();
}

void TVcCustomPanel::SetPaintClientArea(bool value)
{
    if (ChangeField(paintClientArea_, value))
        Changed();
}

void TVcCustomPanel::SetVisualStyle(TVcVisualStyle value)
{
    if (ChangeField(visualStyle_, value))
        Changed();
}

void TVcCustomPanel::SetGradientColorStyle(TVcGradientColorStyle value)
{
    if (ChangeField(gradientColorStyle_, value))
        Changed();
}

void TVcCustomPanel::SetShowGrid(bool value)
{
    if (ChangeField(showGrid_, value))
        Changed();
}

void TVcCustomPanel::SetGridStyle(TVcGridStyle value)
{
    if (ChangeField(gridStyle_, value))
        Changed();
}

void TVcCustomPanel::SetGridColor(TColor value)
{
    if (ChangeField(gridColor_, value))
        Changed();
}

void TVcCustomPanel::SetGradientColorStart(TColor value)
{
    if (!ChangeField(gradientColorStart_, value))
        return;
    Changed();
    // Children that let the gradient show through have to be redrawn too, or they would keep the
    // old background.
    InvalidateTransparentChildren(*this);
}

void TVcCustomPanel::SetGradientColorStop(TColor value)
{
    if (!ChangeField(gradientColorStop_, value))
        return;
    Changed();
    InvalidateTransparentChildren(*this);
}

void TVcCustomPanel::SetGradientDirection(TGradientDirection value)
{
    if (!ChangeField(gradientDirection_, value))
        return;
    Changed();
    InvalidateTransparentChildren(*this);
}

// Direct child widgets are repainted as well, because what lies behind them changes with the
// panel's transparency.
void TVcCustomPanel::SetTransparent(bool value)
{
    if (transparent_ == value)
        return;
    transparent_ = value;
    Changed();
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o))
            w->update();
}

void TVcCustomPanel::SetCaption(const QString& value)
{
    if (caption_ == value)
        return;
    // The new caption must be in place before the steps below: the group box's margins and
    // shortcut are both worked out from it, and a screen reader asks for the name after the
    // notification.
    caption_ = value;
    UpdateClientMargins();
    Changed();
    CaptionChanged();
    NotifyAccessibleNameChanged(this);
}

// There is no test for an equal value here, so the widget's background is set again on every call.
void TVcCustomPanel::SetColor(TColor value)
{
    color_ = value;
    SetBackgroundColor(*this, value);
    Changed();
}

void TVcCustomPanel::SetGridSize(int x, int y)
{
    gridXSize_ = x;
    gridYSize_ = y;
    Changed();
}

// Returns what is left of a rectangle inside the borders. The border width comes off all four
// sides, but the outer and inner styles only off the sides in borderSides_. With a border width of
// 3, two styles 2 pixels wide and only the left side set, a rectangle spanning 0 to 99 across
// becomes 7 to 96.
QRect TVcCustomPanel::AdjustRectForBorders(QRect rect, bool withBorderWidth) const
{
    if (withBorderWidth)
        rect.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    for (TFrameStyleEx style : { borderOuter_, borderInner_ }) {
        const int w = FrameStyleWidth(style, bevelWidth_);
        rect.adjust(borderSides_.Contains(TSide::sdLeft) ? w : 0, borderSides_.Contains(TSide::sdTop) ? w : 0,
            borderSides_.Contains(TSide::sdRight) ? -w : 0, borderSides_.Contains(TSide::sdBottom) ? -w : 0);
    }
    return rect;
}

void TVcCustomPanel::UpdateClientMargins()
{
    // The borders do not depend on the size of the panel, so a sample square large enough to hold
    // them gives the margins. If 5 pixels come off each side, inner runs from 5 to 994 and the
    // right margin is 999 - 994 = 5.
    const QRect outer(0, 0, 1000, 1000);
    const QRect inner = AdjustRectForBorders(outer, true);
    setContentsMargins(
        inner.left(), inner.top(), outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

void TVcCustomPanel::GetGradientColors(TColor& start, TColor& stop) const
{
    if (gradientColorStyle_ == TVcGradientColorStyle::gcsCustom) {
        start = gradientColorStart_;
        stop = gradientColorStop_;
    } else {
        GetPanelGradientColors(gradientColorStyle_, start, stop);
    }
}

// A preset gradient brings its own frame colour, used unadjusted, in place of the panel's flat
// colour. The flat colour counts for a solid fill or a custom gradient.
void TVcCustomPanel::GetFrameColors(TColor& color, int& adjustment) const
{
    if (visualStyle_ == TVcVisualStyle::vsGradient
        && gradientColorStyle_ != TVcGradientColorStyle::gcsCustom) {
        color = GetGradientFrameColor(gradientColorStyle_);
        adjustment = 0;
    } else {
        color = flatColor_;
        adjustment = flatColorAdjustment_;
    }
}

void TVcCustomPanel::DrawCaption(QPainter& p, QRect rect)
{
    if (caption_.isEmpty())
        return;
    p.setFont(font());
    rect.adjust(textMargin_, textMarginVertical_, -textMargin_, -textMarginVertical_);
    // The text is drawn from the top of its rectangle; vertical alignment is done below by moving
    // the rectangle, since wrapped text has to be measured first.
    int flags = Qt::TextExpandTabs | Qt::TextShowMnemonic | Qt::AlignTop;
    if (wordWrap_)
        flags |= Qt::TextWordWrap;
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
    // Measured with the same flags and the rectangle already cut by the text margins, so the
    // height includes wrapped lines.
    const int h = p.fontMetrics().boundingRect(rect, flags, caption_).height();
    switch (alignmentVertical_) {
    case TAlignmentVertical::avTop:
        rect.setBottom(std::min(rect.bottom(), rect.top() + h - 1));
        break;
    case TAlignmentVertical::avCenter:
        // Centres the text: with top 10, height 50 and text height 20 this gives (10 + 10 + 50 -
        // 20) / 2 = 25, which leaves 15 pixels above and below.
        rect.moveTop((rect.top() + rect.top() + rect.height() - h) / 2);
        rect.setHeight(std::min(rect.height(), h));
        break;
    case TAlignmentVertical::avBottom:
        // Leaves one free row under the text: with the bottom row at 99 and text height 20 the top
        // becomes 79, and the text fills rows 79 to 98. Text too tall for the rectangle keeps the
        // original top.
        if (rect.bottom() + 1 - h - 1 > rect.top())
            rect.setTop(rect.bottom() + 1 - h - 1);
        break;
    }
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : ColorToQColor(clGrayText));
    p.drawText(rect, flags, caption_);
}

void TVcCustomPanel::DrawGrid(QPainter& p, const QRect& r)
{
    // A zero step gives no lines instead of a division by zero. Only whole cells count: a width of
    // 100 with a step of 8 gives 12 columns.
    const int cols = gridXSize_ >= 1 ? r.width() / gridXSize_ : 0;
    const int rows = gridYSize_ != 0 ? r.height() / gridYSize_ : 0;
    const QColor c = ColorToQColor(gridColor_);
    const int left = r.left(), top = r.top();
    if (gridStyle_ == TVcGridStyle::gsDots) {
        for (int i = 1; i <= cols; ++i)
            for (int j = 1; j <= rows; ++j)
                p.fillRect(left - 1 + gridXSize_ * i, top - 1 + gridYSize_ * j, 1, 1, c);
        return;
    }
    const bool solid = gridStyle_ == TVcGridStyle::gsSolidLines;
    for (int i = 1; i <= cols; ++i) {
        // Each line takes the last pixel of its cell, so with left 0 and a step of 8 the lines
        // fall at 7, 15, 23 and so on.
        const int x = left - 1 + gridXSize_ * i;
        if (solid)
            p.fillRect(x, r.top(), 1, r.height(), c);
        else
            for (int y = r.top() + 1; y < r.top() + r.height(); y += 2)
                p.fillRect(x, y, 1, 1, c);
    }
    for (int j = 1; j <= rows; ++j) {
        const int y = top - 1 + gridYSize_ * j;
        if (solid)
            p.fillRect(r.left(), y, r.width(), 1, c);
        else
            for (int x = r.left() + 1; x < r.left() + r.width(); x += 2)
                p.fillRect(x, y, 1, 1, c);
    }
}

void TVcCustomPanel::PaintPanel(QPainter& p)
{
    TColor frameColor;
    int adjustment;
    GetFrameColors(frameColor, adjustment);
    TInnerOuterBorders b;
    b.BorderOuter = borderOuter_;
    b.BorderInner = borderInner_;
    b.BorderWidth = borderWidth_;
    b.BorderSides = borderSides_;
    b.BevelWidth = bevelWidth_;
    b.BorderColor = borderColor_;
    b.BorderHighlight = borderHighlight_;
    b.BorderShadow = borderShadow_;
    b.FlatColor = frameColor;
    b.FlatColorAdjustment = adjustment;
    b.Color = color_;
    // The parent's colour is passed to the border drawing; a panel with no parent uses the button
    // face colour.
    b.ParentColor = parentWidget() ? GetInheritedColor(*parentWidget()) : clBtnFace;
    b.Transparent = transparent_;
    // The returned rectangle is the area inside the borders, in which the fill, grid and caption
    // are placed.
    QRect r = DrawInnerOuterBorders(p, rect(), b);
    if (!transparent_ && paintClientArea_) {
        // True when a rounded flat border lies directly against the client area: either the inner
        // border is rounded, or the outer one is with no inner border or border width between
        // them.
        const bool rounded = (borderOuter_ == TFrameStyleEx::fsFlatRounded
                                 && borderInner_ == TFrameStyleEx::fsNone && borderWidth_ == 0)
            || borderInner_ == TFrameStyleEx::fsFlatRounded;
        QRect fill = r;
        // The fill reaches one pixel into each bordered side, and its corner pixels are then put
        // back in the frame colour, which gives the rounded look. A corner is touched only where
        // both of its sides have a border.
        if (rounded)
            fill.adjust(borderSides_.Contains(TSide::sdLeft) ? -1 : 0,
                borderSides_.Contains(TSide::sdTop) ? -1 : 0, borderSides_.Contains(TSide::sdRight) ? 1 : 0,
                borderSides_.Contains(TSide::sdBottom) ? 1 : 0);
        if (visualStyle_ == TVcVisualStyle::vsGradient) {
            TColor start, stop;
            GetGradientColors(start, stop);
            PaintGradient(p, fill, gradientDirection_, start, stop);
        } else {
            p.fillRect(fill, ColorToQColor(color_));
        }
        if (rounded) {
            const QColor c = ColorToQColor(AdjustColor(frameColor, adjustment));
            const bool L = borderSides_.Contains(TSide::sdLeft), T = borderSides_.Contains(TSide::sdTop);
            const bool R = borderSides_.Contains(TSide::sdRight), B = borderSides_.Contains(TSide::sdBottom);
            if (L && T)
                p.fillRect(fill.left(), fill.top(), 1, 1, c);
            if (T && R)
                p.fillRect(fill.right(), fill.top(), 1, 1, c);
            if (R && B)
                p.fillRect(fill.right(), fill.bottom(), 1, 1, c);
            if (B && L)
                p.fillRect(fill.left(), fill.bottom(), 1, 1, c);
        }
    }
    // The grid and caption are drawn even when the panel is transparent or its client area is not
    // painted.
    if (showGrid_)
        DrawGrid(p, r);
    DrawCaption(p, r);
}

void TVcCustomPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintPanel(p);
    DoPaint(p);
}

void TVcCustomPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize(this);
}

void TVcCustomPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A click counts only if the left button is released inside the panel, so dragging out before
    // letting go cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

void TVcCustomPanel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TVcCustomPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TVcCustomPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateClientMargins();
        update();
    } else if (event->type() == QEvent::EnabledChange) {
        // DrawCaption uses grey text for a disabled panel, so the caption must be redrawn.
        update();
    }
}

TVcPanel::TVcPanel(QWidget* parent)
    : TVcCustomPanel(parent)
{
}

// ---- Group box -------------------------------------------------------------

TVcCustomGroupBox::TVcCustomGroupBox(QWidget* parent)
    : TVcCustomPanel(parent)
{
    SetBorderOuter(TFrameStyleEx::fsNone);
    SetBorderInner(TFrameStyleEx::fsNone);
    SetAlignment(TAlignment::taLeftJustify);
    SetAlignmentVertical(TAlignmentVertical::avTop);
    resize(width(), 105);
    // The base constructor can reach only the panel's own margin calculation, and the setters
    // above recompute margins only on a change, so the group box's margins are set explicitly.
    UpdateClientMargins();
}

bool TVcCustomGroupBox::AppliesFrameController() const
{
    // The custom style is the one drawn by PaintPanel, with the full set of panel borders that a
    // controller describes.
    return groupStyle_ == TVcGroupBoxStyle::gsCustom;
}

void TVcCustomGroupBox::CaptionChanged()
{
    // The old shortcut is released first, or its key would stay grabbed after the caption has
    // changed. A caption such as "&Options" grabs Alt+O; one without a mnemonic leaves the id at
    // 0.
    if (shortcutId_ != 0)
        releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    const QKeySequence key = QKeySequence::mnemonic(GetCaption());
    if (!key.isEmpty())
        shortcutId_ = grabShortcut(key);
}

// Focuses the first control inside the box that the Tab key could reach. The focus chain is a ring
// through the whole window, so the walk skips widgets outside the box and ends on coming back to
// it; if nothing fits, the focus stays where it was.
void TVcCustomGroupBox::SelectFirst()
{
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

bool TVcCustomGroupBox::event(QEvent* e)
{
    // The box's own shortcut is consumed even when the box is disabled or hidden; only the move of
    // the focus is left out.
    if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_) {
        if (isEnabled() && isVisible())
            SelectFirst();
        return true;
    }
    return TVcCustomPanel::event(e);
}

void TVcCustomGroupBox::SetGroupStyle(TVcGroupBoxStyle value)
{
    if (groupStyle_ == value)
        return;
    groupStyle_ = value;
    UpdateClientMargins();
    update();
}

void TVcCustomGroupBox::SetBannerHeight(int value)
{
    if (bannerHeight_ == value)
        return;
    bannerHeight_ = value;
    UpdateClientMargins();
    update();
}

// Leaves room for the caption as each style draws it. The result depends on the font, caption,
// style and banner height, so it must be run again when one of them changes, and the heights here
// must be kept in step with paintEvent.
void TVcCustomGroupBox::UpdateClientMargins()
{
    const QRect outer(0, 0, 1000, 1000);
    QRect r = AdjustRectForBorders(outer, true);
    const int h = QFontMetrics(font()).height();
    const int bw = GetBorderWidth();
    switch (groupStyle_) {
    case TVcGroupBoxStyle::gsStandard:
    case TVcGroupBoxStyle::gsFlat: {
        const int t = h / 2 - 1;
        // The border width is already in the top, so it is taken out of the caption height: with
        // font height 16 and border width 3, t is 7 and the top becomes 3 + 13 = 16. A border
        // wider than t gets only t added.
        r.setTop(r.top() + (t >= bw ? h - bw : t));
        const int inset = groupStyle_ == TVcGroupBoxStyle::gsStandard ? 2 : 1;
        r.adjust(inset, inset, -inset, -inset);
        break;
    }
    case TVcGroupBoxStyle::gsCustom:
        if (!GetCaption().isEmpty())
            r.setTop(r.top() + h);
        r.adjust(2, 2, -2, -2);
        break;
    case TVcGroupBoxStyle::gsTopLine:
        r.setTop(r.top() + h);
        break;
    case TVcGroupBoxStyle::gsBanner:
        // An automatic banner is painted at the font height plus 6, so this leaves 2 pixels below
        // it; a banner height set explicitly is used as it is.
        r.setTop(r.top() + (bannerHeight_ != 0 ? bannerHeight_ : h + 8));
        break;
    case TVcGroupBoxStyle::gsUnderline:
        // With font height 16 the underline is drawn on row 17 and the contents start at row 20.
        r.setTop(r.top() + h + 4);
        break;
    }
    setContentsMargins(r.left(), r.top(), outer.right() - r.right(), outer.bottom() - r.bottom());
}

void TVcCustomGroupBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    const QFontMetrics fm(font());
    const int hp = fm.height();
    const QString caption = StripAccelChars(GetCaption());
    const int w = width(), hgt = height();
    QRect capRect;
    if (!caption.isEmpty() && groupStyle_ != TVcGroupBoxStyle::gsCustom) {
        // The width is measured without the accelerator marks, which take no room when the caption
        // is drawn.
        const int cx = fm.horizontalAdvance(caption);
        const int cy = fm.height();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        switch (groupStyle_) {
        case TVcGroupBoxStyle::gsStandard:
        case TVcGroupBoxStyle::gsFlat:
            capRect = rtl ? QRect(w - cx - 8, 0, cx, cy) : QRect(8, 0, cx, cy);
            break;
        case TVcGroupBoxStyle::gsTopLine:
            capRect = rtl ? QRect(w - cx - 4, 0, cx, cy) : QRect(0, 0, cx + 4, cy);
            break;
        case TVcGroupBoxStyle::gsBanner:
            capRect = QRect(0, 0, w, bannerHeight_ != 0 ? bannerHeight_ : cy + 6);
            break;
        case TVcGroupBoxStyle::gsUnderline:
            capRect = QRect(0, 0, w, cy + 2);
            break;
        case TVcGroupBoxStyle::gsCustom:
            break;
        }
    }
    if (groupStyle_ == TVcGroupBoxStyle::gsCustom) {
        PaintPanel(p);
        DoPaint(p);
        return;
    }
    if (!GetTransparent())
        p.fillRect(rect(), ColorToQColor(GetColor()));
    else if (!capRect.isEmpty() && groupStyle_ != TVcGroupBoxStyle::gsBanner)
        // Nothing fills the caption's gap: the frame must not be drawn through it.
        p.setClipRegion(QRegion(rect()).subtracted(QRegion(capRect)));
    // The frame starts near the middle of the caption's height, so that its top line meets the
    // text: with font height 16 it begins at row 7 and still ends at the bottom of the widget.
    const QRect frame(0, hp / 2 - 1, w, hgt - (hp / 2 - 1));
    TColor frameColor;
    int adjustment;
    GetFrameColors(frameColor, adjustment);
    const TColor flat = AdjustColor(frameColor, adjustment);
    const QColor flatQ = ColorToQColor(flat);
    // r is one past the last column, unlike QRect::right(), so r - l is the full width.
    const int l = frame.left(), t = frame.top(), r = frame.left() + frame.width();
    switch (groupStyle_) {
    case TVcGroupBoxStyle::gsStandard:
        switch (GetBorderOuter()) {
        case TFrameStyleEx::fsNone:
            // Having no outer border, which is the group box's default, means a groove in this
            // style and not a missing frame.
            DrawBorder(p, frame, TFrameStyleEx::fsGroove);
            break;
        case TFrameStyleEx::fsFlat:
            DrawBox(p, frame, flat);
            break;
        case TFrameStyleEx::fsFlatBold:
            DrawSidesWidth(p, frame, flat, flat, 2, AllSides);
            break;
        default:
            DrawBorder(p, frame, GetBorderOuter());
            break;
        }
        break;
    case TVcGroupBoxStyle::gsTopLine:
        if (GetBorderOuter() == TFrameStyleEx::fsNone) {
            DrawBorder(p, frame, TFrameStyleEx::fsGroove, TSides { TSide::sdTop });
        } else if (GetBorderOuter() == TFrameStyleEx::fsFlat
            || GetBorderOuter() == TFrameStyleEx::fsFlatBold) {
            // The line stops 2 pixels short of both ends: in a box 200 wide it covers columns 2 to
            // 197.
            p.fillRect(l + 2, t, r - l - 4, 1, flatQ);
            if (GetBorderOuter() == TFrameStyleEx::fsFlatBold)
                p.fillRect(l + 2, t + 1, r - l - 4, 1, flatQ);
        } else {
            DrawBorder(p, frame, GetBorderOuter(), TSides { TSide::sdTop });
        }
        break;
    case TVcGroupBoxStyle::gsFlat:
        DrawRoundedFlatBorder(p, frame, flat, AllSides);
        break;
    case TVcGroupBoxStyle::gsBanner:
        if (!capRect.isEmpty()) {
            TColor start, stop, line;
            if (GetGradientColorStyle() == TVcGradientColorStyle::gcsCustom) {
                start = GetGradientColorStart();
                stop = GetGradientColorStop();
                line = flat;
            } else {
                GetGroupBarColors(GetGradientColorStyle(), start, stop, line);
            }
            DrawRoundedFlatBorder(p, capRect, line, AllSides);
            PaintGradient(
                p, capRect.adjusted(1, 1, -1, -1), TGradientDirection::gdHorizontalEnd, start, stop);
        }
        break;
    case TVcGroupBoxStyle::gsUnderline:
        if (!capRect.isEmpty())
            p.fillRect(capRect.left(), capRect.bottom(), capRect.width(), 1, flatQ);
        break;
    case TVcGroupBoxStyle::gsCustom:
        break;
    }
    // In a transparent box the clip shuts out the caption's own rectangle, so it must be lifted
    // before the text is drawn.
    p.setClipping(false);
    if (caption.isEmpty()) {
        DoPaint(p);
        return;
    }
    QRect cr = capRect;
    // An opaque box has its frame drawn straight through the caption area, and this fill clears
    // the gap for the text. The banner is left out because the fill would wipe its gradient.
    if (!GetTransparent() && groupStyle_ != TVcGroupBoxStyle::gsBanner)
        p.fillRect(cr, ColorToQColor(GetColor()));
    if (groupStyle_ == TVcGroupBoxStyle::gsBanner)
        cr.adjust(4, 1, -4, -1);
    int flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextShowMnemonic;
    // Alignment matters mostly for the banner and underline styles, whose rectangle spans the
    // whole box; in the standard and flat styles it is just as wide as the text.
    flags |= GetAlignment() == TAlignment::taRightJustify ? Qt::AlignRight
        : GetAlignment() == TAlignment::taCenter          ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : ColorToQColor(clGrayText));
    p.drawText(cr, flags, GetCaption());
    DoPaint(p);
}

TVcGroupBox::TVcGroupBox(QWidget* parent)
    : TVcCustomGroupBox(parent)
{
}
