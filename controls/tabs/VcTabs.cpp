#include "controls/tabs/VcTabs.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

void TVcTabData::Assign(const TVcTabData& source)
{
    Caption = source.Caption;
    Color = source.Color;
    DisabledIndex = source.DisabledIndex;
    Enabled = source.Enabled;
    Hint = source.Hint;
    ImageIndex = source.ImageIndex;
    Visible = source.Visible;
}

TVcTabData* TVcTabDataList::Add()
{
    items_.push_back(std::make_unique<TVcTabData>());
    return items_.back().get();
}

TVcCustomTabControl::TVcCustomTabControl(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(300, 100);
}

TVcCustomTabControl::~TVcCustomTabControl() = default;

void TVcCustomTabControl::Invalidate()
{
    layoutDirty_ = true;
    LayoutChanged();
    update();
}

void TVcCustomTabControl::TabsChanged()
{
    Invalidate();
}

#define VC_TAB_SETTER(Name, field)                                                                           \
    void TVcCustomTabControl::Set##Name(decltype(field) value)                                               \
    {                                                                                                        \
        if (field == value)                                                                                  \
            return;                                                                                          \
        field = value;                                                                                       \
        Invalidate();                                                                                        \
    }
#define VC_TAB_SETTER_MIN0(Name, field)                                                                      \
    void TVcCustomTabControl::Set##Name(int value)                                                           \
    {                                                                                                        \
        if (value < 0 || field == value)                                                                     \
            return;                                                                                          \
        field = value;                                                                                       \
        Invalidate();                                                                                        \
    }

VC_TAB_SETTER(TabOrientation, tabOrientation_)
VC_TAB_SETTER(TextOrientation, textOrientation_)
VC_TAB_SETTER(TabSequence, tabSequence_)
VC_TAB_SETTER(TabStyle, tabStyle_)
VC_TAB_SETTER(TabOverlap, tabOverlap_)
VC_TAB_SETTER(BoldCurrentTab, boldCurrentTab_)
VC_TAB_SETTER(TextAlignment, textAlignment_)
VC_TAB_SETTER(TextAlignmentVertical, textAlignmentVertical_)
VC_TAB_SETTER(ImagePosition, imagePosition_)
VC_TAB_SETTER(ShowCard, showCard_)
VC_TAB_SETTER(ShowCardFrame, showCardFrame_)
VC_TAB_SETTER(FlatColor, flatColor_)
VC_TAB_SETTER(FlatColorAdjustment, flatColorAdjustment_)
VC_TAB_SETTER(UseGradients, useGradients_)
VC_TAB_SETTER(HotTrack, hotTrack_)
VC_TAB_SETTER(ShowFocusRect, showFocusRect_)
VC_TAB_SETTER_MIN0(TabWidth, tabWidth_)
VC_TAB_SETTER_MIN0(TabHeight, tabHeight_)
VC_TAB_SETTER_MIN0(Margin, margin_)
VC_TAB_SETTER_MIN0(ImageMargin, imageMargin_)
#undef VC_TAB_SETTER
#undef VC_TAB_SETTER_MIN0

void TVcCustomTabControl::SetCutCornerSize(int value)
{
    if (value < 0 || cutCornerSize_ == value)
        return;
    cutCornerSize_ = value;
    if (tabStyle_ == TVcTabStyle::tsCutCorner)
        Invalidate();
}

void TVcCustomTabControl::SetImages(TImageList* value)
{
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = value;
    if (images_)
        connect(images_, &TImageList::Changed, this, [this] { Invalidate(); });
    Invalidate();
}

void TVcCustomTabControl::SetColor(TColor value)
{
    color_ = value;
    update();
}

TColor TVcCustomTabControl::GetBackgroundColor() const
{
    if (parentBackgroundColor_ && parentWidget())
        return GetInheritedColor(*parentWidget());
    return backgroundColor_;
}

void TVcCustomTabControl::SetBackgroundColor(TColor value)
{
    backgroundColor_ = value;
    parentBackgroundColor_ = false;
    update();
}

void TVcCustomTabControl::SetParentBackgroundColor(bool value)
{
    parentBackgroundColor_ = value;
    update();
}

void TVcCustomTabControl::SetTabColors(const TVcTabColors& value)
{
    tabColors_ = value;
    update();
}

void TVcCustomTabControl::SetTextColors(const TVcTextColors& value)
{
    textColors_ = value;
    update();
}

void TVcCustomTabControl::SetUseColoredTabs(bool value)
{
    useColoredTabs_ = value;
    update();
}

void TVcCustomTabControl::SetShowFullFrame(bool value)
{
    showFullFrame_ = value;
    if (!value)
        showShadow_ = false;
    Invalidate();
}

void TVcCustomTabControl::SetShowShadow(bool value)
{
    showShadow_ = value;
    if (value)
        showFullFrame_ = true;
    Invalidate();
}

// ---- Selection ----------------------------------------------------------------------

bool TVcCustomTabControl::CanSelectTab(int index)
{
    if (index < 0 || index >= tabs_.Count())
        return false;
    const TVcTabData* tab = tabs_.Items(index);
    if (!tab->Visible || !tab->Enabled)
        return false;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, index, allow);
    return allow;
}

void TVcCustomTabControl::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TVcCustomTabControl::DoPageChange()
{
    if (OnPageChange)
        OnPageChange(this);
}

void TVcCustomTabControl::SetTabIndex(int value)
{
    if (value < 0 || value >= tabs_.Count()) {
        tabIndex_ = -1;
        update();
        return;
    }
    if (value == tabIndex_)
        return;
    if (!ownChange_ && !CanSelectTab(value))
        return;
    tabIndex_ = value;
    update();
    DoChange();
    DoPageChange();
}

void TVcCustomTabControl::StoreTabIndex(int value)
{
    tabIndex_ = value >= 0 && value < tabs_.Count() ? value : -1;
    update();
}

void TVcCustomTabControl::SetTabIndexInternally(int value)
{
    ownChange_ = true;
    SetTabIndex(value);
    ownChange_ = false;
}

// ---- Geometry ----------------------------------------------------------------------

QSize TVcCustomTabControl::TextExtent(const QString& caption, bool bold) const
{
    if (caption.isEmpty())
        return QSize(0, 0);
    QFont f = font();
    if (bold)
        f.setBold(true);
    const QFontMetrics fm(f);
    int w = 0, h = 0;
    for (const QString& line : caption.split(QStringLiteral("\r\n"))) {
        const QString shown = StripAccelChars(line);
        const int lw = fm.horizontalAdvance(shown);
        const int lh = fm.height();
        if (textOrientation_ == TOrientation::orVertical) {
            w += lh;
            h = std::max(h, lw);
        } else {
            w = std::max(w, lw);
            h += lh;
        }
    }
    return QSize(w, h);
}

QSize TVcCustomTabControl::BaseSize() const
{
    const bool boxy = tabStyle_ == TVcTabStyle::tsRoundCorners || tabStyle_ == TVcTabStyle::tsSquareCorners;
    const QFontMetrics fm(font());
    const QString sample = boxy ? QStringLiteral("AAA") : QStringLiteral("A");
    const int absHeight = QFontInfo(font()).pixelSize();
    if (textOrientation_ == TOrientation::orVertical)
        return QSize(absHeight, fm.height());
    return QSize(fm.horizontalAdvance(sample), absHeight);
}

QSize TVcCustomTabControl::ContentSize(const TVcTabData& tab) const
{
    QSize image(0, 0);
    if (images_ && tab.ImageIndex != -1)
        image = QSize(images_->GetWidth(), images_->GetHeight());
    const QSize text = TextExtent(tab.Caption, boldCurrentTab_);
    QSize c;
    switch (imagePosition_) {
    case TVcTabImagePosition::ipLeft:
    case TVcTabImagePosition::ipRight:
        c = QSize(imageMargin_ + image.width() + text.width(), std::max(image.height(), text.height()));
        break;
    case TVcTabImagePosition::ipTop:
    case TVcTabImagePosition::ipBottom:
        c = QSize(std::max(image.width(), text.width()), imageMargin_ + image.height() + text.height());
        break;
    case TVcTabImagePosition::ipBack:
        c = QSize(std::max(image.width(), text.width()), std::max(image.height(), text.height()));
        break;
    case TVcTabImagePosition::ipStretch:
        c = text;
        break;
    }
    const QSize base = BaseSize();
    if (tabWidth_ == 0)
        c.setWidth(std::max(c.width(), base.width()));
    if (tabHeight_ == 0)
        c.setHeight(std::max(c.height(), base.height()));
    return c;
}

int TVcCustomTabControl::Overlap(int d) const
{
    switch (tabStyle_) {
    case TVcTabStyle::tsSingleSlant:
    case TVcTabStyle::tsBackSlant:
        return d / 2;
    case TVcTabStyle::tsDoubleSlant:
        return d;
    case TVcTabStyle::tsCutCorner:
    case TVcTabStyle::tsRoundCorners:
        return tabOverlap_;
    case TVcTabStyle::tsSquareCorners:
        return tabOverlap_ + 1;
    }
    return 0;
}

QSize TVcCustomTabControl::TabSize(QSize content) const
{
    const int cw = content.width(), ch = content.height();
    const bool side
        = tabOrientation_ == TVcTabOrientation::toLeft || tabOrientation_ == TVcTabOrientation::toRight;
    const bool vertical = textOrientation_ == TOrientation::orVertical;
    const int cs = cutCornerSize_, th = tabHeight_;
    int w = 0, h = 0;
    switch (tabStyle_) {
    case TVcTabStyle::tsSingleSlant:
    case TVcTabStyle::tsBackSlant:
        if (!side) {
            w = 2 * Overlap(ch + 6) + (cw + 2) + 4 + th / 2;
            h = ch + 6;
        } else {
            w = cw + 6;
            h = 2 * Overlap(cw + 6) + (ch + 2) + 4 + th / 2;
        }
        break;
    case TVcTabStyle::tsDoubleSlant:
        if (!side) {
            w = 2 * Overlap(ch + 2) + (cw + 2) + 4 + th;
            h = ch + 6;
        } else {
            w = cw + 6;
            h = 2 * Overlap(cw + 2) + (ch + 2) + 4 + th;
        }
        break;
    case TVcTabStyle::tsCutCorner:
        if (!side && !vertical) {
            w = 2 * cs + (cw + 2) + 6;
            h = ch + 7;
        } else if (!side) {
            w = cw + 10;
            h = (ch + 2) + cs + 5;
        } else if (!vertical) {
            w = (cw + 2) + cs + 5;
            h = ch + 10;
        } else {
            w = cw + 7;
            h = 2 * cs + (ch + 2) + 6;
        }
        break;
    case TVcTabStyle::tsRoundCorners:
    case TVcTabStyle::tsSquareCorners:
        w = cw + 6;
        h = ch + 6;
        break;
    }
    if (tabWidth_ > 0)
        w = tabWidth_;
    if (tabHeight_ > 0)
        h = tabHeight_;
    return QSize(w, h);
}

int TVcCustomTabControl::TabAreaDepth() const
{
    const bool side
        = tabOrientation_ == TVcTabOrientation::toLeft || tabOrientation_ == TVcTabOrientation::toRight;
    if (!showCard_)
        return side ? width() - 1 : height() - 1;
    const bool boxy = tabStyle_ == TVcTabStyle::tsRoundCorners || tabStyle_ == TVcTabStyle::tsSquareCorners;
    return fixedDimension_ + (boxy ? 3 : 0);
}

// In the original's half-open rectangle terms: (left, top, right, bottom).
QRect TVcCustomTabControl::TabAreaRect() const
{
    const int w = width() - 1, h = height() - 1, d = TabAreaDepth();
    switch (tabOrientation_) {
    case TVcTabOrientation::toTop: {
        int right = w;
        if (showShadow_ && tabSequence_ == TVcTabSequence::tsStandard)
            right -= 2;
        return QRect(QPoint(0, 0), QPoint(right, d));
    }
    case TVcTabOrientation::toBottom:
        return QRect(QPoint(0, h - d), QPoint(w, h));
    case TVcTabOrientation::toLeft:
        return QRect(QPoint(0, 0), QPoint(d, h));
    case TVcTabOrientation::toRight:
        return QRect(QPoint(w - d, 0), QPoint(w, h));
    }
    return QRect();
}

void TVcCustomTabControl::UpdateLayout() const
{
    if (!layoutDirty_)
        return;
    layoutDirty_ = false;
    const bool side
        = tabOrientation_ == TVcTabOrientation::toLeft || tabOrientation_ == TVcTabOrientation::toRight;
    // The row's thickness: the largest tab, each content raised to the base size.
    QSize largest(0, 0);
    int fixed = 0;
    for (int i = 0; i < tabs_.Count(); ++i) {
        const TVcTabData* tab = tabs_.Items(i);
        if (!tab->Visible)
            continue;
        const QSize c = ContentSize(*tab);
        largest = largest.expandedTo(c);
        const QSize s = TabSize(c);
        fixed = std::max(fixed, side ? s.width() : s.height());
    }
    if (fixed > 0)
        fixedDimension_ = fixed;
    const QRect area = TabAreaRect();
    const int rowLength = side ? area.height() - 1 : area.width() - 1;
    const int available = rowLength - 2 * margin_;
    const int top = TabAreaDepth() - fixedDimension_;
    const int overlap = Overlap(fixedDimension_);
    const bool boxy = tabStyle_ == TVcTabStyle::tsRoundCorners || tabStyle_ == TVcTabStyle::tsSquareCorners;
    int position = tabSequence_ == TVcTabSequence::tsStandard ? margin_ : -margin_;
    for (int i = 0; i < tabs_.Count(); ++i) {
        TVcTabData* tab = tabs_.Items(i);
        if (!tab->Visible)
            continue;
        QSize c = ContentSize(*tab);
        if (side)
            c.setWidth(largest.width());
        else
            c.setHeight(largest.height());
        const QSize s = TabSize(c);
        int length = side ? s.height() : s.width();
        length = std::min(length, available - (boxy ? 4 : 0));
        tab->Row = 0;
        tab->Top = top;
        tab->Bottom = top + fixedDimension_;
        if (tabSequence_ == TVcTabSequence::tsStandard) {
            tab->Left = position;
            tab->Right = position + length;
            position += length - overlap + 1;
        } else {
            tab->Left = position - length;
            tab->Right = position;
            position -= length - overlap + 1;
        }
    }
    if (tabSequence_ == TVcTabSequence::tsReverse) {
        const int shift = std::abs(position);
        for (int i = 0; i < tabs_.Count(); ++i) {
            TVcTabData* tab = tabs_.Items(i);
            if (!tab->Visible)
                continue;
            tab->Left += shift;
            tab->Right += shift;
        }
    }
}

int TVcCustomTabControl::GetFixedDimension() const
{
    UpdateLayout();
    return fixedDimension_;
}

int TVcCustomTabControl::ScrollOffset() const
{
    const bool boxy = tabStyle_ == TVcTabStyle::tsRoundCorners || tabStyle_ == TVcTabStyle::tsSquareCorners;
    const int e = boxy ? 2 : 0;
    for (int i = 0; i < tabs_.Count(); ++i) {
        const TVcTabData* tab = tabs_.Items(i);
        if (!tab->Visible)
            continue;
        return tabSequence_ == TVcTabSequence::tsStandard ? tab->Left - (margin_ + e)
                                                          : tab->Right + margin_ + e;
    }
    return 0;
}

QPoint TVcCustomTabControl::MapPoint(int x, int y) const
{
    const QRect a = TabAreaRect();
    const int al = a.left(), at = a.top(), ar = a.right(), ab = a.bottom();
    const int s = ScrollOffset();
    const bool standard = tabSequence_ == TVcTabSequence::tsStandard;
    switch (tabOrientation_) {
    case TVcTabOrientation::toTop:
        return standard ? QPoint(al + x - s, at + y) : QPoint(ar - (s - x), at + y);
    case TVcTabOrientation::toBottom:
        return standard ? QPoint(al + x - s, ab - y) : QPoint(ar - (s - x), ab - y);
    case TVcTabOrientation::toLeft:
        return standard ? QPoint(al + y, ab - (x - s)) : QPoint(al + y, at + (s - x));
    case TVcTabOrientation::toRight:
        return standard ? QPoint(ar - y, at + x - s) : QPoint(ar - y, ab - (s - x));
    }
    return QPoint();
}

std::vector<QPoint> TVcCustomTabControl::ShapePoints(const TVcTabData& tab) const
{
    const int l = tab.Left, t = tab.Top, r = tab.Right, b = tab.Bottom, h = b - t, t2 = t + 2;
    std::vector<std::pair<int, int>> pts;
    switch (tabStyle_) {
    case TVcTabStyle::tsSingleSlant:
        pts = { { l, b }, { l, t2 }, { l + 2, t }, { r - h, t }, { r, b } };
        break;
    case TVcTabStyle::tsDoubleSlant:
        pts = { { l, b }, { l + h, t }, { r - h, t }, { r, b } };
        break;
    case TVcTabStyle::tsCutCorner:
        pts = { { l, b }, { l, t }, { r - cutCornerSize_, t }, { r, t + cutCornerSize_ }, { r, b } };
        break;
    case TVcTabStyle::tsRoundCorners:
        pts = { { l, b }, { l, t2 }, { l + 2, t }, { r - 2, t }, { r, t2 }, { r, b } };
        break;
    case TVcTabStyle::tsBackSlant:
        pts = { { l, b }, { l + h, t }, { r - 2, t }, { r, t2 }, { r, b } };
        break;
    case TVcTabStyle::tsSquareCorners:
        pts = { { l, b }, { l, t }, { r, t }, { r, b } };
        break;
    }
    std::vector<QPoint> out;
    for (const auto& [x, y] : pts)
        out.push_back(MapPoint(x, y));
    return out;
}

QPolygon TVcCustomTabControl::TabPolygon(int index) const
{
    UpdateLayout();
    if (index < 0 || index >= tabs_.Count() || !tabs_.Items(index)->Visible)
        return QPolygon();
    QPolygon poly;
    for (const QPoint& pt : ShapePoints(*tabs_.Items(index)))
        poly << pt;
    return poly;
}

QRect TVcCustomTabControl::TabRect(int index) const
{
    UpdateLayout();
    if (index < 0 || index >= tabs_.Count() || !tabs_.Items(index)->Visible)
        return QRect();
    const TVcTabData* tab = tabs_.Items(index);
    const QPoint a = MapPoint(tab->Left, tab->Top);
    const QPoint b = MapPoint(tab->Right, tab->Bottom);
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

QRect TVcCustomTabControl::ClientRect() const
{
    UpdateLayout();
    const int w = width() - 1, h = height() - 1;
    if (!showCard_)
        return QRect(-2, -2, 1, 1);
    const int d = TabAreaDepth();
    int l = 0, t = 0, r = w, b = h;
    switch (tabOrientation_) {
    case TVcTabOrientation::toTop:
        t = d;
        break;
    case TVcTabOrientation::toBottom:
        b = h - d;
        break;
    case TVcTabOrientation::toLeft:
        l = d;
        break;
    case TVcTabOrientation::toRight:
        r = w - d;
        break;
    }
    if (showCardFrame_ && showFullFrame_) {
        l += 1;
        t += 1;
        if (tabOrientation_ == TVcTabOrientation::toTop && tabSequence_ == TVcTabSequence::tsStandard
            && showShadow_) {
            r -= 2;
            b -= 2;
        }
    } else if (showCardFrame_) {
        if (tabOrientation_ == TVcTabOrientation::toTop)
            t += 1;
        r += 1;
        b += 1;
    } else {
        r += 1;
        b += 1;
    }
    // (l, t, r, b) is half-open.
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

int TVcCustomTabControl::TabAtPos(const QPoint& pos) const
{
    UpdateLayout();
    if (tabs_.Count() == 0)
        return -1;
    auto hit = [&](int i) {
        const QPolygon poly = TabPolygon(i);
        return !poly.isEmpty() && QRegion(poly, Qt::OddEvenFill).contains(pos);
    };
    if (tabIndex_ >= 0 && hit(tabIndex_))
        return tabIndex_;
    for (int i = 0; i < tabs_.Count(); ++i)
        if (i != tabIndex_ && hit(i))
            return i;
    return -1;
}

// ---- Painting ----------------------------------------------------------------------

QRect TVcCustomTabControl::ContentRect(const TVcTabData& tab) const
{
    QRect r = QRect(MapPoint(tab.Left, tab.Top), MapPoint(tab.Right, tab.Bottom)).normalized();
    // Work in the original's half-open terms.
    int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    const bool side
        = tabOrientation_ == TVcTabOrientation::toLeft || tabOrientation_ == TVcTabOrientation::toRight;
    const int s = Overlap(side ? rr - l : b - t);
    auto inset = [&](int d) {
        l += d;
        t += d;
        rr -= d;
        b -= d;
    };
    switch (tabStyle_) {
    case TVcTabStyle::tsSingleSlant:
        inset(1);
        if (!side) {
            rr -= 2 * s + 2;
            l += 3, rr += 3;
            if (tabOrientation_ == TVcTabOrientation::toTop)
                t += 2;
            else
                b -= 2, t += 1, b += 1;
        } else if (tabOrientation_ == TVcTabOrientation::toLeft) {
            t += 2 * s + 2;
            t -= 1, b -= 1;
            l += 2;
        } else {
            b -= 2 * s + 2;
            t += 3, b += 3;
            rr -= 2;
            l += 1, rr += 1;
        }
        break;
    case TVcTabStyle::tsBackSlant:
        inset(1);
        if (!side) {
            l += 2 * s + 2;
            l -= 3, rr -= 3;
            if (tabOrientation_ == TVcTabOrientation::toTop)
                t += 2;
            else
                b -= 2, t -= 1, b -= 1;
        } else if (tabOrientation_ == TVcTabOrientation::toLeft) {
            b -= 2 * s + 2;
            t += 1, b += 1;
            l += 2;
        } else {
            t += 2 * s + 2;
            t -= 3, b -= 3;
            rr -= 2;
            l += 1, rr += 1;
        }
        break;
    case TVcTabStyle::tsDoubleSlant:
        if (!side) {
            l -= 1, rr += 1, t += 1, b -= 1;
            l += s, rr -= s;
            l += 1, rr += 1;
            if (tabOrientation_ == TVcTabOrientation::toTop)
                t += 2;
            else
                b -= 2, t += 1, b += 1;
        } else {
            l += 1, rr -= 1, t -= 1, b += 1;
            t += s, b -= s;
            b += 2;
            t += 1, b += 1;
            if (tabOrientation_ == TVcTabOrientation::toLeft)
                l += 2;
            else
                rr -= 2, l += 1, rr += 1;
        }
        break;
    default:
        inset(2);
        break;
    }
    if (showFocusRect_)
        inset(1);
    return QRect(l, t, std::max(0, rr - l), std::max(0, b - t));
}

void TVcCustomTabControl::PaintTab(QPainter& p, int index) const
{
    const TVcTabData& tab = *tabs_.Items(index);
    const std::vector<QPoint> pts = ShapePoints(tab);
    QPolygon poly;
    for (const QPoint& pt : pts)
        poly << pt;
    const bool current = index == tabIndex_;
    const bool side
        = tabOrientation_ == TVcTabOrientation::toLeft || tabOrientation_ == TVcTabOrientation::toRight;
    TColor c1 = tabColors_.Unselected, c2 = tabColors_.Shadow;
    if (useColoredTabs_) {
        c1 = LighterColor(tab.Color, 20);
        c2 = ColorsAreSimilar(c1, clWhite) ? clBtnFace : DarkerColor(tab.Color, 40);
    }
    p.save();
    QPainterPath path;
    path.addPolygon(QPolygonF(poly));
    path.closeSubpath();
    p.setClipPath(path);
    const QRect box = poly.boundingRect().adjusted(0, 0, 1, 1);
    if (current) {
        p.fillRect(box, ColorToQColor(useColoredTabs_ ? tab.Color : color_));
    } else if (useGradients_) {
        const bool reverse
            = tabOrientation_ == TVcTabOrientation::toBottom || tabOrientation_ == TVcTabOrientation::toRight;
        PaintGradient(p, box, side ? TGradientDirection::gdVerticalEnd : TGradientDirection::gdHorizontalEnd,
            reverse ? c2 : c1, reverse ? c1 : c2);
    } else {
        p.fillRect(box, ColorToQColor(c1));
    }

    // Caption.
    const QRect area = ContentRect(tab);
    TVcTabTextStyle style = !tab.Enabled ? TVcTabTextStyle::tsDisabled
        : current                        ? TVcTabTextStyle::tsSelected
                                         : TVcTabTextStyle::tsUnselected;
    TColor textColor = style == TVcTabTextStyle::tsDisabled ? textColors_.Disabled
        : style == TVcTabTextStyle::tsSelected              ? textColors_.Selected
                                                            : textColors_.Unselected;
    bool handled = false;
    TColor custom = textColor;
    if (OnGetTextColor) {
        OnGetTextColor(const_cast<TVcCustomTabControl*>(this), index, style, custom, handled);
        if (handled)
            textColor = custom;
    }
    QFont f = font();
    if (boldCurrentTab_ && current)
        f.setBold(true);
    p.setFont(f);
    p.setPen(ColorToQColor(textColor));
    const QStringList lines = tab.Caption.split(QStringLiteral("\r\n"));
    const QFontMetrics fm(f);
    const int lineHeight = fm.height();
    const QSize block = TextExtent(tab.Caption, boldCurrentTab_ && current);
    if (textOrientation_ == TOrientation::orHorizontal) {
        int y = area.top();
        if (textAlignmentVertical_ == TVcTabVertAlignment::vaCenter)
            y += (area.height() - block.height()) / 2;
        else if (textAlignmentVertical_ == TVcTabVertAlignment::vaBottom)
            y += area.height() - block.height();
        for (const QString& line : lines) {
            const int lw = fm.horizontalAdvance(StripAccelChars(line));
            int x = area.left();
            if (textAlignment_ == TVcTabHorzAlignment::haCenter)
                x += (area.width() - lw) / 2;
            else if (textAlignment_ == TVcTabHorzAlignment::haRight)
                x += area.width() - lw;
            p.drawText(
                QRect(x, y, lw + 1, lineHeight), Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop, line);
            y += lineHeight;
        }
    } else {
        const bool down = tabOrientation_ == TVcTabOrientation::toRight;
        int x = down ? area.left() + area.width() : area.left();
        if (textAlignment_ == TVcTabHorzAlignment::haCenter)
            x = area.left() + (area.width() - block.width()) / 2 + (down ? block.width() : 0);
        else if (textAlignment_ == TVcTabHorzAlignment::haRight)
            x = area.left() + area.width() - (down ? 0 : block.width());
        for (const QString& line : lines) {
            const int len = fm.horizontalAdvance(StripAccelChars(line));
            int offset = 0;
            if (textAlignmentVertical_ == TVcTabVertAlignment::vaCenter)
                offset = (area.height() - len) / 2;
            else if ((textAlignmentVertical_ == TVcTabVertAlignment::vaTop) != down)
                offset = area.height() - len;
            p.save();
            if (down) {
                p.translate(x, area.top() + offset);
                p.rotate(90);
                x -= lineHeight;
            } else {
                p.translate(x, area.top() + area.height() - offset);
                p.rotate(-90);
                x += lineHeight;
            }
            p.drawText(
                QRect(0, 0, len + 1, lineHeight), Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop, line);
            p.restore();
        }
    }
    if (current && hasFocus() && showFocusRect_)
        DrawFocusBorder(p, area.adjusted(-1, -1, 1, 1));
    p.restore();

    // The outline stays open towards the card.
    p.save();
    p.setPen(ColorToQColor(AdjustColor(flatColor_, flatColorAdjustment_)));
    p.drawPolyline(poly);
    p.restore();
}

void TVcCustomTabControl::PaintCard(QPainter& p) const
{
    QRect card;
    const int w = width(), h = height();
    const int d = TabAreaDepth();
    switch (tabOrientation_) {
    case TVcTabOrientation::toTop:
        card = QRect(QPoint(0, d), QPoint(w - 1, h - 1));
        break;
    case TVcTabOrientation::toBottom:
        card = QRect(QPoint(0, 0), QPoint(w - 1, h - 1 - d));
        break;
    case TVcTabOrientation::toLeft:
        card = QRect(QPoint(d, 0), QPoint(w - 1, h - 1));
        break;
    case TVcTabOrientation::toRight:
        card = QRect(QPoint(0, 0), QPoint(w - 1 - d, h - 1));
        break;
    }
    const bool colored = useColoredTabs_ && tabIndex_ >= 0;
    p.fillRect(card, ColorToQColor(colored ? tabs_.Items(tabIndex_)->Color : color_));
    if (!showCardFrame_)
        return;
    p.save();
    p.setPen(ColorToQColor(AdjustColor(flatColor_, flatColorAdjustment_)));
    const int l = card.left(), t = card.top(), r = card.right(), b = card.bottom();
    // The side towards the tabs, open where the current tab joins the card.
    QPoint openFrom, openTo;
    bool open = false;
    if (tabIndex_ >= 0 && tabs_.Items(tabIndex_)->Visible) {
        const std::vector<QPoint> pts = ShapePoints(*tabs_.Items(tabIndex_));
        openFrom = pts.front();
        openTo = pts.back();
        open = true;
    }
    auto sideLine = [&](QPoint a, QPoint z) {
        if (!open) {
            p.drawLine(a, z);
            return;
        }
        const bool horizontal = a.y() == z.y();
        const int lo
            = std::min(horizontal ? openFrom.x() : openFrom.y(), horizontal ? openTo.x() : openTo.y());
        const int hi
            = std::max(horizontal ? openFrom.x() : openFrom.y(), horizontal ? openTo.x() : openTo.y());
        const int from = horizontal ? std::min(a.x(), z.x()) : std::min(a.y(), z.y());
        const int to = horizontal ? std::max(a.x(), z.x()) : std::max(a.y(), z.y());
        auto seg = [&](int s, int e) {
            if (s > e)
                return;
            if (horizontal)
                p.drawLine(s, a.y(), e, a.y());
            else
                p.drawLine(a.x(), s, a.x(), e);
        };
        seg(from, lo);
        seg(hi, to);
    };
    switch (tabOrientation_) {
    case TVcTabOrientation::toTop:
        sideLine({ l, t }, { r, t });
        break;
    case TVcTabOrientation::toBottom:
        sideLine({ l, b }, { r, b });
        break;
    case TVcTabOrientation::toLeft:
        sideLine({ l, t }, { l, b });
        break;
    case TVcTabOrientation::toRight:
        sideLine({ r, t }, { r, b });
        break;
    }
    if (showFullFrame_) {
        if (tabOrientation_ != TVcTabOrientation::toTop)
            p.drawLine(l, t, r, t);
        if (tabOrientation_ != TVcTabOrientation::toBottom)
            p.drawLine(l, b, r, b);
        if (tabOrientation_ != TVcTabOrientation::toLeft)
            p.drawLine(l, t, l, b);
        if (tabOrientation_ != TVcTabOrientation::toRight)
            p.drawLine(r, t, r, b);
    }
    p.restore();
}

void TVcCustomTabControl::paintEvent(QPaintEvent*)
{
    UpdateLayout();
    QPainter p(this);
    p.fillRect(rect(), ColorToQColor(GetBackgroundColor()));
    // Back to front: later tabs lie under earlier ones, the current one on top.
    for (int i = tabs_.Count() - 1; i >= 0; --i)
        if (i != tabIndex_ && tabs_.Items(i)->Visible)
            PaintTab(p, i);
    if (tabIndex_ >= 0 && tabs_.Items(tabIndex_)->Visible)
        PaintTab(p, tabIndex_);
    // The card joins the current tab: its frame leaves the tab's base open.
    PaintCard(p);
}

void TVcCustomTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Invalidate();
}

void TVcCustomTabControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Invalidate();
    else if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ParentChange)
        update();
}

void TVcCustomTabControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TVcCustomTabControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TVcCustomTabControl::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int index = TabAtPos(event->position().toPoint());
    if (index < 0 || !tabs_.Items(index)->Enabled)
        return;
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    SetTabIndex(index);
    if (tabIndex_ == index && OnTabClick)
        OnTabClick(this);
}

bool TVcCustomTabControl::SelectStep(int from, int step)
{
    const int n = tabs_.Count();
    if (n == 0)
        return false;
    int i = from;
    for (int tries = 0; tries < n; ++tries) {
        i = ((i + step) % n + n) % n;
        if (i == tabIndex_)
            return false;
        if (CanSelectTab(i)) {
            SetTabIndexInternally(i);
            if (OnTabClick)
                OnTabClick(this);
            return true;
        }
    }
    return false;
}

void TVcCustomTabControl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool standard = tabSequence_ == TVcTabSequence::tsStandard;
    const bool left = tabOrientation_ == TVcTabOrientation::toLeft;
    bool nextKey = false, prevKey = false;
    if (key == Qt::Key_Left || key == Qt::Key_Up)
        (left ? standard : !standard) ? nextKey = true : prevKey = true;
    else if (key == Qt::Key_Right || key == Qt::Key_Down)
        (left ? !standard : standard) ? nextKey = true : prevKey = true;
    const int n = tabs_.Count();
    if (nextKey || prevKey) {
        SelectStep(tabIndex_ < 0 ? (nextKey ? -1 : n) : tabIndex_, nextKey ? 1 : -1);
        return;
    }
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        bool home = key == Qt::Key_Home;
        if ((left && standard) || (!left && !standard))
            home = !home;
        if (home) {
            for (int i = 0; i < n && i != tabIndex_; ++i)
                if (CanSelectTab(i)) {
                    SetTabIndexInternally(i);
                    break;
                }
        } else {
            for (int i = n - 1; i >= 0 && i != tabIndex_; --i)
                if (CanSelectTab(i)) {
                    SetTabIndexInternally(i);
                    break;
                }
        }
        if (OnTabClick)
            OnTabClick(this);
        return;
    }
    QWidget::keyPressEvent(event);
}
