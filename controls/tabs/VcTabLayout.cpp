// The geometry of the tab control: tab sizes, rows, the scroll position, the
// mapping of layout coordinates onto the control, hit testing and the places
// of the auxiliary controls.
#include "controls/drawing/VcCommon.h"
#include "controls/tabs/VcTabButtons.h"
#include "controls/tabs/VcTabs.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMetaObject>

#include <algorithm>

// With tabs at the left or right the row runs vertically, so a tab's width is its thickness and
// its height is its length along the row; the sizing code below swaps the two by this test.
bool TVcCustomTabControl::Side() const
{
    return tabOrientation_ == TVcTabOrientation::toLeft || tabOrientation_ == TVcTabOrientation::toRight;
}

// In these two styles the current tab is drawn larger: LayoutRect widens it by 2 at each end and
// lifts it by 2. TabAreaDepth, CalcTabLayout and ScrollOffset keep room for that, so a change to
// the growth has to be made in them too.
bool TVcCustomTabControl::Boxy() const
{
    return tabStyle_ == TVcTabStyle::tsRoundCorners || tabStyle_ == TVcTabStyle::tsSquareCorners;
}

QFont TVcCustomTabControl::TabFont(bool bold) const
{
    QFont f = font();
    if (bold)
        f.setBold(true);
    return f;
}

QSize TVcCustomTabControl::TextExtent(const QString& caption, bool bold) const
{
    if (caption.isEmpty())
        return QSize(0, 0);
    const QFontMetrics fm(TabFont(bold));
    int w = 0, h = 0;
    for (const QString& line : caption.split(QStringLiteral("\r\n"))) {
        const int lw = fm.horizontalAdvance(StripAccelChars(line));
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

// The smallest content a tab is given in a direction that sizes itself, so that an empty caption
// still leaves something to click.
QSize TVcCustomTabControl::BaseSize() const
{
    const QFontMetrics fm(TabFont(boldCurrentTab_));
    const QString sample = Boxy() ? QStringLiteral("AAA") : QStringLiteral("A");
    // A font set in points reports a pixel size of -1, so the size then comes from the font that
    // was actually matched.
    const int absHeight = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
    if (textOrientation_ == TOrientation::orVertical)
        return QSize(absHeight, fm.height());
    return QSize(fm.horizontalAdvance(sample), absHeight);
}

// The space for image and caption, before the borders and slants that TabSize adds. It measures
// with the bold font whenever the current tab is bold, for each tab alike, so that selecting
// another tab does not change any length.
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
        // The image margin counts even when the tab has no image, as imageMargin_ is added
        // unconditionally here and in the top and bottom case.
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
        // A stretched image takes the size of the tab, so it has no say in it.
        c = text;
        break;
    }
    const QSize base = BaseSize();
    // The minimum applies just to a direction without a set size; a set one replaces the result in
    // TabSize anyway.
    if (tabWidth_ == 0)
        c.setWidth(std::max(c.width(), base.width()));
    if (tabHeight_ == 0)
        c.setHeight(std::max(c.height(), base.height()));
    // Room for the small close button, added where the text runs along the row. Each tab gets it,
    // not just the current one, so lengths stay the same when the selection moves. The largest
    // button is 15 long and stands 3 from the end, which fits in the 20.
    if (showCloseButtonOnActiveTab_) {
        const bool vertical = textOrientation_ == TOrientation::orVertical;
        if (!vertical && !Side())
            c.rwidth() += 20;
        else if (vertical && Side())
            c.rheight() += 20;
    }
    return c;
}

// How far neighbouring tabs run into each other along the row, for tabs of thickness d. The next
// tab starts at length - overlap + 1, so an overlap of 1 makes two tabs share their border
// coordinate. Slanted styles derive it from d because their slants grow with the thickness.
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

// Adds the style's borders and slants to the content. With no set height, content 40 x 14 in a top
// row becomes 66 x 20 for a single slant (2 * 10 + 42 + 4) and 78 x 20 for a double slant (2 * 16
// + 42 + 4).
QSize TVcCustomTabControl::TabSize(QSize content) const
{
    const int cw = content.width(), ch = content.height();
    const bool side = Side();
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
    // Set sizes win over the computed ones, whatever the content needs.
    if (tabWidth_ > 0)
        w = tabWidth_;
    if (tabHeight_ > 0)
        h = tabHeight_;
    return QSize(w, h);
}

// The depth of all rows together, from the control's edge to the card. Thickness 20, row overlap 2
// and three rows give 18 * 2 + 20 = 56, or 59 for the boxy styles. It reads fixedDimension_ and
// rowCount_ as they stand, so CalcTabLayout must set both before using it. Without a card the tabs
// have the whole control.
int TVcCustomTabControl::TabAreaDepth() const
{
    if (!showCard_)
        return Side() ? width() - 1 : height() - 1;
    return (fixedDimension_ - rowOverlap_) * (rowCount_ - 1) + fixedDimension_ + (Boxy() ? 3 : 0);
}

// Does not bring the layout up to date, since the layout calculation itself calls it; outside
// callers use TabAreaRect. The edges are coordinates of the last pixel, hence the width and height
// less 1.
TVcLtrb TVcCustomTabControl::TabArea() const
{
    const int w = width() - 1, h = height() - 1, d = TabAreaDepth();
    switch (tabOrientation_) {
    case TVcTabOrientation::toTop:
        return { 0, 0, showShadow_ && Standard() ? w - 2 : w, d };
    case TVcTabOrientation::toBottom:
        return { 0, h - d, w, h };
    case TVcTabOrientation::toLeft:
        return { 0, 0, d, h };
    case TVcTabOrientation::toRight:
        return { w - d, 0, w, h };
    }
    return {};
}

QRect TVcCustomTabControl::TabAreaRect() const
{
    UpdateLayout();
    return TabArea().ToRect();
}

// Depends on the control's size but not on the depth of the tab area, so CountRows can use it
// while the number of rows is still unknown.
int TVcCustomTabControl::RowLength() const
{
    const TVcLtrb a = TabArea();
    return Side() ? a.Bottom - a.Top : a.Right - a.Left;
}

int TVcCustomTabControl::SmallButtonA() const
{
    const QFontMetrics fm(TabFont(boldCurrentTab_));
    return fm.height() + (textOrientation_ == TOrientation::orVertical ? 2 : 4);
}

namespace {

// True when the row's thickness is set by the user and the text runs along the row; the buttons
// then grow with the row instead of following the font.
bool FixedLength(bool side, bool vertical, int tabWidth, int tabHeight)
{
    return (side && vertical && tabWidth >= 1) || (!side && !vertical && tabHeight >= 1);
}

} // namespace

// With a font-based size of 20 and a set thickness of 30 this gives 28, leaving a pixel or so on
// either side; otherwise it stays 20.
int TVcCustomTabControl::ButtonLength() const
{
    const int a = SmallButtonA();
    if (FixedLength(Side(), textOrientation_ == TOrientation::orVertical, tabWidth_, tabHeight_))
        return std::max(a, fixedDimension_ - 2);
    return a;
}

// When the row is not set thick enough for the font-based size, the button is cut down to the row:
// size 20 in a row of 18 gives 16.
int TVcCustomTabControl::ButtonThickness() const
{
    const int a = SmallButtonA();
    const int fixed = Side() ? tabWidth_ : tabHeight_;
    if (FixedLength(Side(), textOrientation_ == TOrientation::orVertical, tabWidth_, tabHeight_)
        && a <= fixed)
        return std::max(a, fixedDimension_ - 2);
    return std::min(a, fixedDimension_ - 2);
}

// The row length taken by the close and menu buttons, each with a gap of 2. It must agree with the
// offsets in PlaceButtons, which likewise shows neither button when there are no tabs.
int TVcCustomTabControl::ButtonsLength() const
{
    if (tabs_.Count() == 0)
        return 0;
    const int b1 = ButtonLength();
    return (showCloseButton_ ? b1 + 2 : 0) + (showMenuButton_ ? b1 + 2 : 0);
}

int TVcCustomTabControl::FirstVisibleTab() const
{
    for (int i = 0; i < tabs_.Count(); ++i)
        if (tabs_.Items(i)->Visible)
            return i;
    return -1;
}

int TVcCustomTabControl::LastVisibleTab() const
{
    for (int i = tabs_.Count() - 1; i >= 0; --i)
        if (tabs_.Items(i)->Visible)
            return i;
    return -1;
}

// Rows needed for the tabs: every assumed row beyond the first shortens the
// row by RowIndent, and counting restarts whenever more rows are needed.
int TVcCustomTabControl::CountRows(const std::vector<int>& lengths) const
{
    const int overlap = Overlap(fixedDimension_);
    int assumed = 1;
    for (;;) {
        // Must match the length that CalcTabLayout fills rows with, or the tabs would break into a
        // different number of rows than was counted.
        const int available = RowLength() - 2 * margin_ - (assumed - 1) * rowIndent_;
        int rows = 1, position = margin_;
        bool rowStart = true;
        for (int i = 0; i < tabs_.Count(); ++i) {
            if (!tabs_.Items(i)->Visible)
                continue;
            const int n = lengths[i];
            // The first tab is accepted however long it is. In a row of 200 with no margin or
            // overlap, tabs of 70 start at 0 and 71; the third would end at 212 and opens a new
            // row.
            if (!rowStart && !(position + n < available)) {
                ++rows;
                position = margin_;
            }
            position += n - overlap + 1;
            rowStart = false;
        }
        // The second test bounds the loop when the indents eat up the row and no count satisfies
        // the first.
        if (rows <= assumed || assumed > tabs_.Count())
            return std::max(rows, 1);
        ++assumed;
    }
}

// Places the tabs in layout coordinates, where x runs along the row and y towards the card;
// MapPoint turns them to the actual side. The order matters: thickness first, then lengths, which
// depend on it for slanted tabs, then the row count, the positions, the justification and last the
// rotation.
void TVcCustomTabControl::CalcTabLayout() const
{
    const bool side = Side();
    const QSize base = BaseSize();
    // The row's thickness: the largest tab, each content raised to the base size.
    QSize largest(0, 0);
    int fixed = 0;
    bool any = false;
    for (int i = 0; i < tabs_.Count(); ++i) {
        const TVcTabData* tab = tabs_.Items(i);
        if (!tab->Visible)
            continue;
        const QSize c = ContentSize(*tab);
        largest = largest.expandedTo(c);
        const QSize s = TabSize(c.expandedTo(base));
        fixed = std::max(fixed, side ? s.width() : s.height());
        any = true;
    }
    // With no visible tab the row keeps the thickness of a minimal one, so the tab area does not
    // collapse.
    if (!any) {
        const QSize s = TabSize(base);
        fixed = side ? s.width() : s.height();
    }
    fixedDimension_ = fixed;

    std::vector<int> lengths(tabs_.Count(), 0);
    for (int i = 0; i < tabs_.Count(); ++i) {
        const TVcTabData* tab = tabs_.Items(i);
        if (!tab->Visible)
            continue;
        // The second pass gives each tab the largest content across the row, so tabs with little
        // content get the same slants and thickness as the rest.
        QSize c = ContentSize(*tab);
        if (side)
            c.setWidth(largest.width());
        else
            c.setHeight(largest.height());
        const QSize s = TabSize(c);
        lengths[i] = side ? s.height() : s.width();
    }
    rowCount_ = multiLine_ ? CountRows(lengths) : 1;

    int available = RowLength() - 2 * margin_;
    // A multi-line row loses the indents of the other rows. A single row gives up the buttons and
    // both scroller halves, whether or not the scroller turns out to be needed, because that is
    // not decided until UpdateLayout has the positions.
    if (multiLine_)
        available -= (rowCount_ - 1) * rowIndent_;
    else
        available -= ButtonsLength() + 2 * ButtonLength() + 2;
    // The longest a tab may be; longer ones are cut. The 4 are the 2 pixels the current tab gains
    // at each end.
    const int maxLength = std::max(0, available - (Boxy() ? 4 : 0));

    const int overlap = Overlap(fixedDimension_);
    // Row 0 lies against the card and further rows have smaller tops. With a depth of 56,
    // thickness 20 and row overlap 2 the tops are 36, 18 and 0. The lambda extends the list as
    // rows are reached.
    rowTops_.assign(1, TabAreaDepth() - fixedDimension_);
    auto rowTop = [this](int row) {
        while (static_cast<int>(rowTops_.size()) <= row)
            rowTops_.push_back(rowTops_.back() - (fixedDimension_ - rowOverlap_));
        return rowTops_[row];
    };
    int row = 0;
    bool rowStart = true;
    // In the reversed order positions count down from -margin_, so the same arithmetic works
    // mirrored and is shifted back to positive values further down.
    int position = Standard() ? margin_ : -margin_;
    for (int i = 0; i < tabs_.Count(); ++i) {
        TVcTabData* tab = tabs_.Items(i);
        if (!tab->Visible)
            continue;
        const int length = std::min(lengths[i], maxLength);
        if (multiLine_ && !rowStart) {
            const bool fits = Standard() ? position + length < available : position - length > -available;
            if (!fits) {
                ++row;
                position = Standard() ? margin_ : -margin_;
            }
        }
        rowStart = false;
        tab->Row = row;
        tab->Top = rowTop(row);
        tab->Bottom = tab->Top + fixedDimension_;
        if (Standard()) {
            tab->Left = position;
            tab->Right = position + length;
            position += length - overlap + 1;
        } else {
            tab->Left = position - length;
            tab->Right = position;
            position -= length - overlap + 1;
        }
    }
    // Cutting and placing may end in more rows than were counted, so the count is raised to cover
    // each row number handed out.
    rowCount_ = std::max(rowCount_, row + 1);
    // Has to come before the shift below: AlignRows reads a reversed row's used length from the
    // negated left edge of its last tab.
    AlignRows(available);
    if (!Standard()) {
        // The first tab ends at the far end of the row, later ones follow towards its start.
        const int shift = multiLine_ ? width() : std::abs(position);
        for (int i = 0; i < tabs_.Count(); ++i) {
            TVcTabData* tab = tabs_.Items(i);
            if (!tab->Visible)
                continue;
            tab->Left += shift;
            tab->Right += shift;
        }
    }
    if (tabIndex_ >= 0 && tabIndex_ < tabs_.Count() && tabs_.Items(tabIndex_)->Visible)
        RotateRows(tabs_.Items(tabIndex_)->Row);
}

// Justified rows: the leftover length of every row is shared among its tabs,
// the first ones taking the odd pixels.
void TVcCustomTabControl::AlignRows(int available) const
{
    const bool automatic = Side() ? tabHeight_ == 0 : tabWidth_ == 0;
    if (!multiLine_ || !alignTabs_ || !automatic)
        return;
    for (int row = 0; row < rowCount_; ++row) {
        std::vector<TVcTabData*> members;
        for (int i = 0; i < tabs_.Count(); ++i)
            if (tabs_.Items(i)->Visible && tabs_.Items(i)->Row == row)
                members.push_back(tabs_.Items(i));
        if (members.empty())
            continue;
        const int used = Standard() ? members.back()->Right : -members.back()->Left;
        const int leftover = available - 1 - used;
        if (leftover <= 0)
            continue;
        const int k = static_cast<int>(members.size());
        int shift = 0;
        for (int m = 0; m < k; ++m) {
            // A leftover of 11 for three tabs is shared as 4, 4 and 3. Each tab moves by what the
            // earlier ones gained (0, 4, 8), so the overlaps between neighbours stay as they were.
            const int extra = leftover / k + (m < leftover % k ? 1 : 0);
            TVcTabData* tab = members[m];
            if (Standard()) {
                tab->Left += shift;
                tab->Right += shift + extra;
            } else {
                tab->Right -= shift;
                tab->Left -= shift + extra;
            }
            shift += extra;
        }
    }
}

// The row of the current tab becomes row 0, nearest the card; the others keep their order.
void TVcCustomTabControl::RotateRows(int currentRow) const
{
    if (rowCount_ <= 1 || currentRow <= 0)
        return;
    for (int i = 0; i < tabs_.Count(); ++i) {
        TVcTabData* tab = tabs_.Items(i);
        if (!tab->Visible)
            continue;
        tab->Row = (tab->Row + rowCount_ - currentRow) % rowCount_;
        tab->Top = rowTops_[tab->Row];
        tab->Bottom = tab->Top + fixedDimension_;
    }
}

// Recalculates when something marked the layout dirty or the size changed, then settles the
// scroller and the first shown tab. It is const because the getters and hit testing call it on
// demand; the state it writes is a cache of the layout.
void TVcCustomTabControl::UpdateLayout() const
{
    // A hidden control gets its resize events only when shown.
    if (size() != layoutSize_)
        layoutDirty_ = true;
    if (!layoutDirty_)
        return;
    layoutSize_ = size();
    // Cleared before the work starts, because IsTabShown, used below, calls UpdateLayout again and
    // would otherwise recurse without end.
    layoutDirty_ = false;
    CalcTabLayout();
    // Regions are looked up by rectangle alone, so after a change of style or corners an old shape
    // could be found under the same rectangle.
    regionCache_.Clear();

    const int firstVisible = FirstVisibleTab();
    const int lastVisible = LastVisibleTab();
    scrollerNeeded_ = false;
    if (!multiLine_ && firstVisible >= 0) {
        const int available = RowLength() - 2 * margin_ - ButtonsLength();
        const int far = Standard() ? tabs_.Items(lastVisible)->Right : tabs_.Items(firstVisible)->Right;
        // Must be settled before the IsTabShown calls below: without a scroller that method
        // reports each visible tab as shown.
        scrollerNeeded_ = available < far;
    }
    if (scrollerNeeded_) {
        // The scroll position survives a new layout where possible. As firstShown_ advances the
        // scroll offset moves with it, so each step asks whether that tab fits when it stands
        // first. If none from there on does, the search goes backwards, and as a last resort the
        // first visible tab is taken even if it does not fit.
        const int previous = firstShown_;
        if (firstShown_ < firstVisible || firstShown_ >= tabs_.Count())
            firstShown_ = firstVisible;
        while (firstShown_ < tabs_.Count() && !IsTabShown(firstShown_))
            ++firstShown_;
        if (firstShown_ >= tabs_.Count()) {
            firstShown_ = std::min(previous, tabs_.Count()) - 1;
            while (firstShown_ >= 0 && !IsTabShown(firstShown_))
                --firstShown_;
            if (firstShown_ < 0)
                firstShown_ = firstVisible;
        }
    } else {
        firstShown_ = firstVisible;
    }
    // A current tab that became hidden or disabled gives way to a selectable
    // one; the search asks OnChanging, so it runs outside painting.
    if (tabIndex_ >= 0 && tabIndex_ < tabs_.Count()
        && (!tabs_.Items(tabIndex_)->Visible || !tabs_.Items(tabIndex_)->Enabled) && !repairPending_) {
        repairPending_ = true;
        auto* self = const_cast<TVcCustomTabControl*>(this);
        QMetaObject::invokeMethod(
            self, [self] { self->Guarded([self] { self->RepairSelection(); }); }, Qt::QueuedConnection);
    }
}

// Runs later than the layout that asked for it, so it checks again whether the current tab still
// needs replacing. The flag is cleared first so that a layout caused by the new selection can ask
// again.
void TVcCustomTabControl::RepairSelection()
{
    repairPending_ = false;
    const int n = tabs_.Count();
    if (tabIndex_ < 0 || tabIndex_ >= n)
        return;
    const TVcTabData* current = tabs_.Items(tabIndex_);
    if (current->Visible && current->Enabled)
        return;
    int found = -1;
    // Tabs after the current one are preferred: with five tabs and tab 2 hidden the order is 2, 3,
    // 4, then back through 2, 1, 0. If none can be selected, found stays -1 and no tab is current.
    for (int i = tabIndex_; i < n && found < 0; ++i)
        if (CanSelectTab(i))
            found = i;
    for (int i = std::min(tabIndex_, n - 1); i >= 0 && found < 0; --i)
        if (CanSelectTab(i))
            found = i;
    if (found != tabIndex_)
        SetTabIndexInternally(found);
}

int TVcCustomTabControl::GetFixedDimension() const
{
    UpdateLayout();
    return fixedDimension_;
}

int TVcCustomTabControl::RowCount() const
{
    UpdateLayout();
    return rowCount_;
}

int TVcCustomTabControl::FirstShownTab() const
{
    UpdateLayout();
    return firstShown_;
}

bool TVcCustomTabControl::ScrollerNeeded() const
{
    UpdateLayout();
    return scrollerNeeded_;
}

// The layout coordinate that falls on the row's start, chosen so that the first shown tab stands
// margin_ inside it. With a margin of 2 and the tab's left at 102 the offset is 100. Boxy styles
// add 2 so the enlarged current tab is not cut off. Returns 0 when no tab is shown.
int TVcCustomTabControl::ScrollOffset() const
{
    if (firstShown_ < 0 || firstShown_ >= tabs_.Count())
        return 0;
    const int e = Boxy() ? 2 : 0;
    const TVcTabData* tab = tabs_.Items(firstShown_);
    return Standard() ? tab->Left - (margin_ + e) : tab->Right + margin_ + e;
}

// A tab counts as shown only if it is entirely visible; one cut off at either end of the row is
// not. Hidden tabs and indexes out of range give false, so callers may pass any index.
bool TVcCustomTabControl::IsTabShown(int index) const
{
    UpdateLayout();
    if (index < 0 || index >= tabs_.Count() || !tabs_.Items(index)->Visible)
        return false;
    if (!scrollerNeeded_)
        return true;
    // Less than the space in the scroller test of UpdateLayout: once the scroller is there, its
    // two halves take room too.
    const int available = RowLength() - 2 * ButtonLength() - 2 * margin_ - ButtonsLength();
    const int s = ScrollOffset();
    const TVcTabData* tab = tabs_.Items(index);
    if (Standard())
        return s <= tab->Left && tab->Right - s <= available;
    return s >= tab->Right && s - tab->Left <= available;
}

// Turns layout coordinates into control coordinates. y grows from the outer edge to the card, so
// it is subtracted for tabs at the bottom and right. In the standard order a left row runs from
// bottom to top and a right row from top to bottom; the reversed order swaps both.
QPoint TVcCustomTabControl::MapPoint(int x, int y) const
{
    const TVcLtrb a = TabArea();
    const int s = ScrollOffset();
    const bool standard = Standard();
    switch (tabOrientation_) {
    case TVcTabOrientation::toTop:
        return standard ? QPoint(a.Left + x - s, a.Top + y) : QPoint(a.Right - (s - x), a.Top + y);
    case TVcTabOrientation::toBottom:
        return standard ? QPoint(a.Left + x - s, a.Bottom - y) : QPoint(a.Right - (s - x), a.Bottom - y);
    case TVcTabOrientation::toLeft:
        return standard ? QPoint(a.Left + y, a.Bottom - (x - s)) : QPoint(a.Left + y, a.Top + (s - x));
    case TVcTabOrientation::toRight:
        return standard ? QPoint(a.Right - y, a.Top + x - s) : QPoint(a.Right - y, a.Bottom - (s - x));
    }
    return QPoint();
}

// The tab's rectangle with row indent and growth applied; index must be valid. Tabs keep their
// plain positions, so a new selection needs no recalculation for the growth. In a single boxy row
// the tab's top is 3, and the current one's is 1.
TVcLtrb TVcCustomTabControl::LayoutRect(int index) const
{
    const TVcTabData* tab = tabs_.Items(index);
    TVcLtrb r { tab->Left, tab->Top, tab->Right, tab->Bottom };
    // Rows further from the card stand in by RowIndent each.
    const int indent = tab->Row * rowIndent_ * (Standard() ? 1 : -1);
    r.Left += indent;
    r.Right += indent;
    if (index == tabIndex_ && Boxy()) {
        r.Left -= 2;
        r.Right += 2;
        r.Top -= 2;
    }
    return r;
}

// Mapping can mirror or swap the axes, so the corners may come back in reverse and are sorted
// here.
TVcLtrb TVcCustomTabControl::MappedRect(int index) const
{
    const TVcLtrb r = LayoutRect(index);
    const QPoint a = MapPoint(r.Left, r.Top), b = MapPoint(r.Right, r.Bottom);
    return { std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()) };
}

// The outline starts at the card edge, goes round the outer side and ends at the card edge again,
// so the open side faces the card. It is built for a top row and mapped point by point. A slant is
// as long as the tab is thick: a double slant 78 x 20 has corners (0,20), (20,0), (58,0), (78,20).
std::vector<QPoint> TVcCustomTabControl::ShapePoints(int index) const
{
    const TVcLtrb rect = LayoutRect(index);
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom, h = b - t, t2 = t + 2;
    std::vector<std::pair<int, int>> pts;
    switch (tabStyle_) {
    case TVcTabStyle::tsSingleSlant:
        if (softCorners_)
            pts = { { l, b }, { l, t2 }, { l + 2, t }, { r - h - 4, t }, { r - h + 2, t2 }, { r, b } };
        else
            pts = { { l, b }, { l, t2 }, { l + 2, t }, { r - h, t }, { r, b } };
        break;
    case TVcTabStyle::tsDoubleSlant:
        if (softCorners_)
            pts = { { l, b }, { l + h - 2, t2 }, { l + h + 4, t }, { r - h - 4, t }, { r - h + 2, t2 },
                { r, b } };
        else
            pts = { { l, b }, { l + h, t }, { r - h, t }, { r, b } };
        break;
    case TVcTabStyle::tsCutCorner:
        pts = { { l, b }, { l, t }, { r - cutCornerSize_, t }, { r, t + cutCornerSize_ }, { r, b } };
        break;
    case TVcTabStyle::tsRoundCorners:
        pts = { { l, b }, { l, t2 }, { l + 2, t }, { r - 2, t }, { r, t2 }, { r, b } };
        break;
    case TVcTabStyle::tsBackSlant:
        if (softCorners_)
            pts = { { l, b }, { l + h - 2, t2 }, { l + h + 4, t }, { r - 2, t }, { r, t2 }, { r, b } };
        else
            pts = { { l, b }, { l + h, t }, { r - 2, t }, { r, t2 }, { r, b } };
        break;
    case TVcTabStyle::tsSquareCorners:
        pts = { { l, b }, { l, t }, { r, t }, { r, b } };
        break;
    }
    std::vector<QPoint> out;
    out.reserve(pts.size());
    for (const auto& [x, y] : pts)
        out.push_back(MapPoint(x, y));
    return out;
}

// Null when the tab has no usable shape, so callers must check. The pointer refers to an entry of
// regionCache_, which UpdateLayout and FollowSelection clear; use it at once and do not store it.
// Scrolling changes the mapped rectangle and so leads to another entry.
const QRegion* TVcCustomTabControl::TabRegion(int index) const
{
    const QRect key = MappedRect(index).ToRect();
    if (const QRegion* cached = regionCache_.Find(key))
        return cached;
    const std::vector<QPoint> points = ShapePoints(index);
    if (points.size() < 3)
        return nullptr;
    QRegion region(QPolygon(QList<QPoint>(points.begin(), points.end())), Qt::OddEvenFill);
    // A shape that makes no region is skipped, not an error.
    if (region.isEmpty())
        return nullptr;
    return &regionCache_.Add(key, region);
}

QPolygon TVcCustomTabControl::TabPolygon(int index) const
{
    UpdateLayout();
    if (!IsTabShown(index))
        return QPolygon();
    const std::vector<QPoint> points = ShapePoints(index);
    return QPolygon(QList<QPoint>(points.begin(), points.end()));
}

QRect TVcCustomTabControl::TabRect(int index) const
{
    UpdateLayout();
    if (!IsTabShown(index))
        return QRect();
    return MappedRect(index).ToRect();
}

// Returns -1 for a point on no tab. Disabled tabs are reported too, since Enabled is not looked
// at.
int TVcCustomTabControl::TabAtPos(const QPoint& pos) const
{
    UpdateLayout();
    const int n = tabs_.Count();
    if (n == 0 || firstShown_ < 0)
        return -1;
    auto hit = [&](int i) {
        // The rectangle is the cheap test; the region then leaves out the corners beside the
        // slants, where a neighbour may lie.
        if (!IsTabShown(i) || !MappedRect(i).ToRect().contains(pos))
            return false;
        const QRegion* region = TabRegion(i);
        return region && region->contains(pos);
    };
    // Overlapping tabs share pixels, and the current tab wins them. Among the others the one
    // nearest to the first shown tab in index order wins.
    if (tabIndex_ >= 0 && tabIndex_ < n && hit(tabIndex_))
        return tabIndex_;
    for (int k = 0; k < n; ++k) {
        const int i = (firstShown_ + k) % n;
        if (i != tabIndex_ && hit(i))
            return i;
    }
    return -1;
}

// The card belonging to a row, starting where that row ends. With row tops 36, 18 and 0 and
// thickness 20 the cards begin at depths 56, 38 and 20. A row beyond the last uses the last one's
// top.
QRect TVcCustomTabControl::CardRect(int row) const
{
    UpdateLayout();
    const int w = width() - 1, h = height() - 1;
    const TVcLtrb a = TabArea();
    const int depth
        = (row < static_cast<int>(rowTops_.size()) ? rowTops_[row] : rowTops_.back()) + fixedDimension_;
    TVcLtrb c { 0, 0, w, h };
    switch (tabOrientation_) {
    case TVcTabOrientation::toTop:
        c.Top = a.Top + depth;
        break;
    case TVcTabOrientation::toBottom:
        c.Bottom = a.Bottom - depth;
        break;
    case TVcTabOrientation::toLeft:
        c.Left = a.Left + depth;
        break;
    case TVcTabOrientation::toRight:
        c.Right = a.Right - depth;
        break;
    }
    // Along the row, card r stands in by r rows' indents from the row's start
    // and by the remaining rows' indents from its end.
    const int rows = multiLine_ ? rowCount_ : 1;
    // With three rows and an indent of 10, card 0 stands in by 0 at the start and 20 at the end,
    // card 1 by 10 and 10, card 2 by 20 and 0, so the cards have equal length.
    const int startIndent = row * rowIndent_, endIndent = (rows - 1 - row) * rowIndent_;
    // Whether the row's start has the smaller coordinate. It is false for a left row in the
    // standard order, which starts at the bottom.
    const bool startLow = Side() ? (tabOrientation_ == TVcTabOrientation::toLeft) != Standard() : Standard();
    int& lo = Side() ? c.Top : c.Left;
    int& hi = Side() ? c.Bottom : c.Right;
    lo += startLow ? startIndent : endIndent;
    hi -= startLow ? endIndent : startIndent;
    return c.ToRect();
}

// The area for the content inside card 0, less whatever frame and shadow are drawn. Without a card
// it is a single pixel outside the control, so nothing placed there can be seen.
QRect TVcCustomTabControl::ClientRect() const
{
    UpdateLayout();
    if (!showCard_)
        return QRect(-2, -2, 1, 1);
    const QRect card = CardRect(0);
    // QRect::right() and bottom() are one less than left + width and top + height, so the edges
    // are computed from the size.
    TVcLtrb c { card.left(), card.top(), card.left() + card.width(), card.top() + card.height() };
    if (showCardFrame_ && showFullFrame_) {
        c.Left += 1;
        c.Top += 1;
        if (tabOrientation_ == TVcTabOrientation::toTop && Standard() && showShadow_) {
            c.Right -= 2;
            c.Bottom -= 2;
        }
    } else if (showCardFrame_) {
        if (tabOrientation_ == TVcTabOrientation::toTop)
            c.Top += 1;
        c.Right += 1;
        c.Bottom += 1;
    } else {
        c.Right += 1;
        c.Bottom += 1;
        if (!showFullFrame_) {
            if (tabOrientation_ == TVcTabOrientation::toLeft)
                c.Left -= 1;
            else if (tabOrientation_ == TVcTabOrientation::toBottom)
                c.Bottom += 1;
            else if (tabOrientation_ == TVcTabOrientation::toRight)
                c.Right += 1;
        }
    }
    // A control too small for its tabs would give negative sizes; they become 0.
    return QRect(c.Left, c.Top, std::max(0, c.Right - c.Left), std::max(0, c.Bottom - c.Top));
}

// The scroll position follows a newly current tab; multi-line rows rotate.
bool TVcCustomTabControl::FollowSelection(int index)
{
    UpdateLayout();
    const TVcTabData* tab = tabs_.Items(index);
    if (multiLine_ && rowCount_ > 1 && tab->Row != 0) {
        RotateRows(tab->Row);
        // The rotation moved tabs without a new layout, so the cached regions have to go here.
        regionCache_.Clear();
        return true;
    }
    if (!scrollerNeeded_ || IsTabShown(index))
        return false;
    const int old = firstShown_;
    // A tab before the first shown one becomes the first itself. For a later one the row advances
    // just far enough to show it entirely, and at the latest stops when that tab stands first.
    if (index < firstShown_) {
        firstShown_ = index;
    } else {
        while (firstShown_ < index && !IsTabShown(index))
            ++firstShown_;
    }
    return firstShown_ != old;
}

// Moves the row by one tab, and stops once the last tab, or the first when going back, is entirely
// shown. The loops pass over hidden tabs and those that do not fit; if they run off the end the
// old position is restored.
void TVcCustomTabControl::ScrollTabs(bool forward)
{
    UpdateLayout();
    const int n = tabs_.Count();
    const int old = firstShown_;
    bool moved = false;
    if (forward) {
        const int last = LastVisibleTab();
        if (firstShown_ >= 0 && firstShown_ < n - 1 && last >= 0 && !IsTabShown(last)) {
            do
                ++firstShown_;
            while (firstShown_ < n && !IsTabShown(firstShown_));
            if (firstShown_ >= n)
                firstShown_ = old;
            else
                moved = true;
        }
    } else {
        const int first = FirstVisibleTab();
        if (firstShown_ >= 1 && first >= 0 && !IsTabShown(first)) {
            do
                --firstShown_;
            while (firstShown_ >= 0 && !IsTabShown(firstShown_));
            if (firstShown_ < 0)
                firstShown_ = old;
            else
                moved = true;
        }
    }
    if (moved) {
        update();
        if (scroller_)
            scroller_->update();
    }
    // Also done when nothing moved. The small close button has to follow the current tab, or
    // vanish when that tab is scrolled out.
    PlaceButtons();
    DoScrolledTabs();
}

// Places the auxiliary controls from the row's end inwards: close button, menu button, scroller.
// With a margin of 2 and buttons 20 long their offsets are 2, 24 and 46, which matches the length
// ButtonsLength reports.
void TVcCustomTabControl::PlaceButtons()
{
    UpdateLayout();
    const TVcLtrb a = TabArea();
    const int b1 = ButtonLength(), b2 = ButtonThickness();
    const int depth = TabAreaDepth();
    const bool anyTab = tabs_.Count() > 0;
    // The row's end: where the close button stands, just inside Margin.
    const bool endHigh = Side() ? (tabOrientation_ == TVcTabOrientation::toLeft) != Standard() : Standard();
    // Gives the rectangle of a control that starts offset pixels from the row's end and is length
    // long, for whichever side the tabs are on.
    auto place = [&](int offset, int length) {
        int lo, hi;
        const int rowLo = Side() ? a.Top : a.Left;
        int rowHi = Side() ? a.Bottom : a.Right;
        if (tabOrientation_ == TVcTabOrientation::toTop && Standard() && showShadow_)
            rowHi -= 1;
        if (endHigh) {
            hi = rowHi - offset;
            lo = hi - length;
        } else {
            lo = rowLo + offset;
            hi = lo + length;
        }
        // Two pixels from the card edge of the tab area.
        const int d1 = depth - 2 - b2, d2 = depth - 2;
        switch (tabOrientation_) {
        case TVcTabOrientation::toTop:
            return QRect(lo, a.Top + d1, hi - lo, d2 - d1);
        case TVcTabOrientation::toBottom:
            return QRect(lo, a.Bottom - d2, hi - lo, d2 - d1);
        case TVcTabOrientation::toLeft:
            return QRect(a.Left + d1, lo, d2 - d1, hi - lo);
        case TVcTabOrientation::toRight:
            return QRect(a.Right - d2, lo, d2 - d1, hi - lo);
        }
        return QRect();
    };
    int offset = margin_;
    if (closeButton_) {
        closeButton_->setVisible(showCloseButton_ && anyTab);
        if (showCloseButton_ && anyTab) {
            closeButton_->setGeometry(place(offset, b1));
            offset += b1 + 2;
        }
    }
    if (menuButton_) {
        menuButton_->setVisible(showMenuButton_ && anyTab);
        if (showMenuButton_ && anyTab) {
            menuButton_->setGeometry(place(offset, b1));
            offset += b1 + 2;
        }
    }
    // The scroller is created the first time it is needed and afterwards just moved, shown or
    // hidden, so scroller_ can be null until then.
    if (scrollerNeeded_) {
        if (!scroller_) {
            scroller_ = new TVcTabScroller(this);
            scroller_->OnUpRightClick = [this](QObject*) { ScrollerUpRight(); };
            scroller_->OnDownLeftClick = [this](QObject*) { ScrollerDownLeft(); };
            scroller_->SetFrameColor(LineColor());
        }
        scroller_->SetOrientation(Side() ? 1 : 0);
        // One pixel less than two buttons, which stays within the two button lengths IsTabShown
        // sets aside.
        scroller_->setGeometry(place(offset, 2 * b1 - 1));
        scroller_->show();
        scroller_->raise();
        scroller_->update();
    } else if (scroller_) {
        scroller_->move(-scroller_->width() - 1, -scroller_->height() - 1);
        scroller_->hide();
    }
    if (activeCloseButton_) {
        // Hidden as well when the current tab is scrolled out or cut off, since it would otherwise
        // lie over other tabs or the buttons.
        const bool show = showCloseButtonOnActiveTab_ && tabIndex_ >= 0 && IsTabShown(tabIndex_);
        if (show) {
            const QRect tab = MappedRect(tabIndex_).ToRect();
            // Thin rows get the smaller button so that it stays inside the tab.
            const bool big = fixedDimension_ >= 17;
            const int along = big ? 15 : 10, across = big ? 13 : 9;
            const int w = Side() ? across : along, h = Side() ? along : across;
            // At the tab's row-end side, centred across the tab.
            QRect r(0, 0, w, h);
            if (Side()) {
                r.moveLeft(tab.left() + (tab.width() - w) / 2);
                r.moveTop(endHigh ? tab.bottom() - 3 - h - Overlap(tab.width()) + 1 : tab.top() + 3);
            } else {
                r.moveTop(tab.top() + (tab.height() - h) / 2);
                // Overlap keeps the button clear of the slant, and the + 1 is there because
                // right() is the last pixel inside. A right edge of 99, width 15 and no overlap
                // give a left of 82, so the button covers 82 to 96 and leaves three pixels free.
                r.moveLeft(endHigh ? tab.right() - 3 - w - Overlap(tab.height()) + 1 : tab.left() + 3);
            }
            activeCloseButton_->setGeometry(r);
            activeCloseButton_->raise();
        }
        activeCloseButton_->setVisible(show);
    }
}
