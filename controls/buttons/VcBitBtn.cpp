/*
 * Draws a push button that shows a picture beside its caption, and gives it ready-made caption,
 * modal result and glyph for a set of stock kinds. SetKind writes the stock values into the
 * ordinary properties; GetKind later compares them and drops to bkCustom when one has been
 * changed, which also decides what StoresProperty reports. On painting, DrawContent lets the base
 * button draw first, then places an image list picture or one frame of the glyph strip in
 * GetGlyphRect. GetTextRect and GetGlyphRect share the layout, margin and spacing, so a change to
 * one usually needs its counterpart in the other.
 */
#include "controls/buttons/VcBitBtn.h"

#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcActionLink.h"
#include "controls/drawing/VcGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

struct TKindInfo {
    const char* caption;
    TModalResult modalResult;
    bool isDefault;
    bool isCancel;
};

// Rows are found by the numeric value of TBitBtnKind, so their order must follow the enumeration.
// An ampersand marks the access key of a caption.
constexpr std::array<TKindInfo, 11> KindTable { {
    { "", mrNone, false, false },
    { "OK", mrOk, true, false },
    { "Cancel", mrCancel, false, true },
    { "&Help", mrNone, false, false },
    { "&Yes", mrYes, true, false },
    { "&No", mrNo, false, true },
    { "&Close", mrNone, false, false },
    { "Abort", mrAbort, false, false },
    { "&Retry", mrRetry, false, false },
    { "&Ignore", mrIgnore, false, false },
    { "&All", mrAll, false, false },
} };

// There is no range check: the kind must be one of the table's 11 rows, 0 to 10.
const TKindInfo& Info(TBitBtnKind kind)
{
    return KindTable[static_cast<std::size_t>(kind)];
}

// One 16 x 16 frame of a stock glyph, drawn in the given colour.
void DrawKindShape(QPainter& p, TBitBtnKind kind, const QColor& c, int x0)
{
    // The saved state keeps the shift of one call out of the next. KindGlyph draws at 17 and then
    // at 16; without the restore the last frame would land at 33, beyond the 32-pixel image.
    p.save();
    p.translate(x0, 0);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case TBitBtnKind::bkOK:
    case TBitBtnKind::bkYes:
        p.drawPolyline(QPolygonF({ QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4) }));
        break;
    case TBitBtnKind::bkCancel:
    case TBitBtnKind::bkAbort:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case TBitBtnKind::bkNo:
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        p.drawLine(QPointF(4.2, 11.8), QPointF(11.8, 4.2));
        break;
    case TBitBtnKind::bkHelp: {
        QFont f;
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case TBitBtnKind::bkClose:
        p.drawRect(QRectF(3, 2, 8, 12));
        p.drawLine(QPointF(9, 8), QPointF(14, 8));
        p.drawLine(QPointF(12, 6), QPointF(14, 8));
        p.drawLine(QPointF(12, 10), QPointF(14, 8));
        break;
    case TBitBtnKind::bkRetry: {
        QPainterPath arc;
        // Moving to the start of the arc first avoids a stray line from the path's origin. The arc
        // runs 280 degrees from 60 and leaves a gap of 80, with the arrow head at its starting
        // end.
        arc.arcMoveTo(QRectF(3, 3, 10, 10), 60);
        arc.arcTo(QRectF(3, 3, 10, 10), 60, 280);
        p.drawPath(arc);
        p.drawPolyline(QPolygonF({ QPointF(10, 2), QPointF(11, 4.5), QPointF(8.5, 5.5) }));
        break;
    }
    case TBitBtnKind::bkIgnore:
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        p.drawPolyline(QPolygonF({ QPointF(10, 5), QPointF(13, 8), QPointF(10, 11) }));
        break;
    case TBitBtnKind::bkAll:
        p.drawPolyline(QPolygonF({ QPointF(1.5, 8.5), QPointF(4, 11), QPointF(8.5, 4.5) }));
        p.drawPolyline(QPolygonF({ QPointF(7, 8.5), QPointF(9.5, 11), QPointF(14.5, 4.5) }));
        break;
    case TBitBtnKind::bkCustom:
        break;
    }
    p.restore();
}

QColor KindColor(TBitBtnKind kind)
{
    switch (kind) {
    case TBitBtnKind::bkOK:
    case TBitBtnKind::bkYes:
    case TBitBtnKind::bkAll:
        return QColor(0, 128, 0);
    case TBitBtnKind::bkCancel:
    case TBitBtnKind::bkNo:
    case TBitBtnKind::bkAbort:
        return QColor(200, 0, 0);
    case TBitBtnKind::bkHelp:
        return QColor(0, 0, 160);
    default:
        return QColor(0, 0, 128);
    }
}

} // namespace

QPixmap TVcBitBtn::KindGlyph(TBitBtnKind kind)
{
    if (kind == TBitBtnKind::bkCustom)
        return QPixmap();
    // Two frames side by side: the enabled picture at x = 0 and the disabled one at x = 16.
    QImage img(32, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, so it must be cleared before the shapes are drawn.
    img.fill(Qt::transparent);
    QPainter p(&img);
    DrawKindShape(p, kind, KindColor(kind), 0);
    // The white copy lies one pixel to the right of the grey one drawn over it, so a light edge
    // shows and the disabled frame looks embossed.
    DrawKindShape(p, kind, QColor(255, 255, 255), 17);
    DrawKindShape(p, kind, QColor(128, 128, 128), 16);
    p.end();
    return QPixmap::fromImage(img);
}

QString TVcBitBtn::KindCaption(TBitBtnKind kind)
{
    return QString::fromLatin1(Info(kind).caption);
}

TVcBitBtn::TVcBitBtn(QWidget* parent)
    : TVcButton(parent)
{
}

void TVcBitBtn::SetGlyph(const QPixmap& value)
{
    glyph_ = MaskedGlyph(value);
    // Marks the picture as the user's own, which makes the next GetKind answer bkCustom.
    glyphModified_ = true;
    numGlyphs_ = GlyphCount(glyph_, numGlyphs_);
    update();
}

void TVcBitBtn::SetNumGlyphs(int value)
{
    // The lower bound also keeps the divisions by numGlyphs_ from dividing by zero.
    value = std::clamp(value, 1, 4);
    if (numGlyphs_ == value)
        return;
    numGlyphs_ = value;
    update();
}

// A getter with an effect: the first mismatch stores bkCustom in kind_, and putting the old
// property values back does not restore the stock kind. The caption is not compared, so an OK
// button with another caption stays bkOK.
TBitBtnKind TVcBitBtn::GetKind() const
{
    if (kind_ != TBitBtnKind::bkCustom) {
        const TKindInfo& info = Info(kind_);
        const bool matches = GetDefault() == (kind_ == TBitBtnKind::bkOK || kind_ == TBitBtnKind::bkYes)
            && GetCancel() == (kind_ == TBitBtnKind::bkCancel || kind_ == TBitBtnKind::bkNo)
            && GetModalResult() == info.modalResult && !glyphModified_;
        if (!matches)
            kind_ = TBitBtnKind::bkCustom;
    }
    return kind_;
}

void TVcBitBtn::SetKind(TBitBtnKind value)
{
    if (value == kind_)
        return;
    // Switching to bkCustom leaves caption, glyph and the other properties as they are.
    if (value != TBitBtnKind::bkCustom) {
        const TKindInfo& info = Info(value);
        SetDefault(value == TBitBtnKind::bkOK || value == TBitBtnKind::bkYes);
        SetCancel(value == TBitBtnKind::bkCancel || value == TBitBtnKind::bkNo);
        // While loading, a caption that is already there is kept; the stock one only fills an
        // empty caption.
        if (!loading_ || text().isEmpty())
            SetCaption(KindCaption(value));
        SetModalResult(info.modalResult);
        SetGlyph(KindGlyph(value));
        numGlyphs_ = 2;
        // Must come after SetGlyph, which sets the flag; left set, it would turn the new kind into
        // bkCustom at the next GetKind.
        glyphModified_ = false;
    }
    kind_ = value;
    update();
}

bool TVcBitBtn::StoresProperty(std::string_view name) const
{
    // Properties that follow from a stock kind are stored only for bkCustom, and Kind itself only
    // for the others. Caption is stored when it differs from the stock text, which for bkCustom is
    // empty.
    const bool custom = GetKind() == TBitBtnKind::bkCustom;
    for (const char* kindOwned : { "Cancel", "Default", "Glyph", "ModalResult", "NumGlyphs" })
        if (SameIdentifier(name, kindOwned))
            return custom;
    if (SameIdentifier(name, "Caption"))
        return GetCaption() != KindCaption(GetKind());
    if (SameIdentifier(name, "Kind"))
        return !custom;
    return true;
}

void TVcBitBtn::ActionChanged(QAction& action)
{
    TVcButton::ActionChanged(action);
    // An index of -1 means none is set; one already chosen for the button wins over the action's.
    if (imageIndex_ == -1)
        SetImageIndex(TVcActionLink::ActionImageIndex(action));
}

void TVcBitBtn::SetLayout(TButtonLayout value)
{
    layout_ = value;
    update();
}

void TVcBitBtn::SetMargin(int value)
{
    // -1 is the lowest value accepted; in the top and bottom layouts it replaces the fixed edge
    // distance by a centred placement.
    if (value < -1 || value == margin_)
        return;
    margin_ = value;
    update();
}

void TVcBitBtn::SetSpacing(int value)
{
    spacing_ = value;
    update();
}

void TVcBitBtn::SetImageIndex(int value)
{
    imageIndex_ = value;
    update();
}

void TVcBitBtn::SetDisabledIndex(int value)
{
    disabledIndex_ = value;
    update();
}

void TVcBitBtn::SetImages(TImageList* value)
{
    // Dropping the old connection first stops repaints for a list no longer shown, and avoids a
    // double connection when the same list is set again.
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = value;
    if (images_)
        connect(images_, &TImageList::Changed, this, qOverload<>(&QWidget::update));
    update();
}

QSize TVcBitBtn::GetGlyphSize() const
{
    if (images_ && imageIndex_ != -1)
        return QSize(images_->GetWidth(), images_->GetHeight());
    if (glyph_.isNull())
        return QSize(0, 0);
    // The strip holds its frames in one row, so a 32 x 16 glyph with two frames measures 16 x 16.
    return QSize(glyph_.width() / numGlyphs_, glyph_.height());
}

bool TVcBitBtn::HasPicture() const
{
    return (images_ && imageIndex_ != -1) || !glyph_.isNull();
}

int TVcBitBtn::CaptionHeight(const QRect& r) const
{
    // Measures the caption wrapped to the width of r, so a narrow button can give several lines.
    return QFontMetrics(font())
        .boundingRect(
            r, Qt::TextExpandTabs | Qt::TextWordWrap | Qt::AlignCenter | Qt::TextShowMnemonic, text())
        .height();
}

namespace {

TButtonLayout EffectiveLayout(TButtonLayout layout, const QWidget& w)
{
    // Only the left layout is mirrored for right-to-left widgets; the other three stay as set.
    if (layout == TButtonLayout::blGlyphLeft && w.layoutDirection() == Qt::RightToLeft)
        return TButtonLayout::blGlyphRight;
    return layout;
}

} // namespace

QRect TVcBitBtn::GetTextRect() const
{
    QRect r = TVcButton::GetTextRect();
    if (!HasPicture())
        return r;
    const QSize g = GetGlyphSize();
    const int h = CaptionHeight(r);
    switch (EffectiveLayout(layout_, *this)) {
    case TButtonLayout::blGlyphLeft:
        r.setLeft(r.left() + margin_ + g.width() + spacing_);
        break;
    case TButtonLayout::blGlyphRight:
        r.setRight(r.right() - (margin_ + g.width() + spacing_));
        break;
    case TButtonLayout::blGlyphTop:
        if (margin_ >= 0) {
            r.setTop(r.top() + margin_ + g.height() + spacing_);
        } else {
            r.setTop(r.top() + (height() - (g.height() + h + spacing_)) / 2 + g.height());
            // The height is set after the top because setTop keeps the bottom edge and so changes
            // the height.
            r.setHeight(h);
        }
        break;
    case TButtonLayout::blGlyphBottom:
        if (margin_ >= 0) {
            r.setBottom(r.bottom() - (margin_ + g.height() + spacing_));
        } else {
            r.setTop(r.top() + (height() - (g.height() + h + spacing_)) / 2);
            r.setHeight(h);
        }
        break;
    }
    return r;
}

QRect TVcBitBtn::GetGlyphRect() const
{
    QRect r = TVcButton::GetTextRect();
    // Takes back one pixel that the end of the method adds again. A top computed from height()
    // alone misses this step and so moves down by one when pressed.
    if (PressedLook())
        r.translate(-1, -1);
    const QSize g = GetGlyphSize();
    const int h = CaptionHeight(r);
    int left = r.left(), top = r.top();
    // Exclusive edges: QRect::right() and bottom() would give one pixel less.
    const int right = r.left() + r.width(), bottom = r.top() + r.height();
    const TButtonLayout layout = EffectiveLayout(layout_, *this);
    switch (layout) {
    case TButtonLayout::blGlyphLeft:
        if (margin_ >= 0)
            left += margin_;
        break;
    case TButtonLayout::blGlyphRight:
        left = margin_ >= 0 ? right - margin_ - g.width() : right - g.width();
        break;
    case TButtonLayout::blGlyphTop:
        top = margin_ >= 0 ? top + margin_ : (height() - (g.height() + h + spacing_)) / 2;
        break;
    case TButtonLayout::blGlyphBottom:
        top = margin_ >= 0 ? bottom - margin_ - g.height()
                           : top + h + (height() - (g.height() + h + spacing_)) / 2;
        break;
    }
    // Centres across the other axis, rounding an odd remainder up: a 16-pixel glyph in a height of
    // 25 starts at (25 - 16 + 1) / 2 = 5.
    if (layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight)
        top += (bottom - top - g.height() + 1) / 2;
    else
        left += (right - left - g.width() + 1) / 2;
    QRect out(left, top, g.width(), g.height());
    if (PressedLook())
        out.translate(1, 1);
    return out;
}

void TVcBitBtn::DrawGlyph(QPainter& p, const QRect& r) const
{
    const int w = glyph_.width() / numGlyphs_;
    int frame = 0;
    // The order sets the priority: held down in a group, then pressed, then disabled. A strip
    // without the frame for a state falls through to a later test or to frame 0. With four frames
    // in 64 pixels, frame 3 starts at x = 48.
    if (numGlyphs_ == 4 && GetGroupIndex() != 0 && GetDown())
        frame = 3;
    else if (numGlyphs_ >= 3 && PressedLook())
        frame = 2;
    else if (numGlyphs_ >= 2 && !isEnabled())
        frame = 1;
    p.drawPixmap(r.topLeft(), glyph_, QRect(frame * w, 0, w, glyph_.height()));
}

void TVcBitBtn::DrawContent(QPainter& p)
{
    TVcButton::DrawContent(p);
    const QRect g = GetGlyphRect();
    // The image list serves only bkCustom; a stock kind shows its glyph. Without a disabled index
    // the same image is drawn with the enabled state passed on, otherwise a separate image stands
    // for the disabled state.
    if (GetKind() == TBitBtnKind::bkCustom && images_ && imageIndex_ != -1) {
        if (disabledIndex_ == -1)
            images_->Draw(p, g.left(), g.top(), imageIndex_, isEnabled());
        else
            images_->Draw(p, g.left(), g.top(), isEnabled() ? imageIndex_ : disabledIndex_);
    } else if (!glyph_.isNull()) {
        DrawGlyph(p, g);
    }
}
