// How the tab control paints itself: background, tabs back to front, the
// current tab on top, the cards, all into an off-screen image copied once.
// Outlines are recorded as line commands and replayed, lines drawn as the
// pen draws them (the end point left out). Painting never throws: a tab whose
// shape cannot be made is skipped.
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/tabs/VcTabButtons.h"
#include "controls/tabs/VcTabs.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Line commands of the outlines: codes 0 and 1 take no operand, 2 to 6 a point.
enum TLineCommand : int {
    // ReplayLines tells the length of a command from its value: up to lcNothing it is one int,
    // above that three. A new command must be placed on the side that matches its length.
    lcPenColor = 0,
    lcNothing = 1,
    // Carries a point that the replay skips, so recorders fill it with 0, 0.
    lcResetColor = 2,
    lcMoveTo = 3,
    lcLineTo = 4,
    lcShadow30 = 5,
    lcShadow15 = 6,
};

// The pixels of a pen line from a to b, b left out. The shared drawing
// routines draw only level and upright lines; the slanted tab edges need any angle.
void PenLine(QPainter& p, QPoint a, QPoint b)
{
    // Steps along the line with an error term; dy is kept negative so that both axes share it.
    // From (0,0) to (3,1): dx 3, dy -1, err 2, giving the pixels (0,0), (1,0), (2,1).
    const int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy;
    QPolygon points;
    QPoint c = a;
    while (c != b) {
        points << c;
        // Taken once before both tests, so that a pass which moves in x and in y, a diagonal step,
        // judges both by the same error.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            c.rx() += sx;
        }
        if (e2 <= dx) {
            err += dx;
            c.ry() += sy;
        }
    }
    // Nothing was collected when a equals b.
    if (!points.isEmpty())
        p.drawPoints(points);
}

// The corner count a valid shape has for the style; PaintTab drops a tab whose ShapePoints differ
// from it. Soft corners add one point to the single slants and two to the double slant, and change
// nothing for the other styles.
int ExpectedPoints(TVcTabStyle style, bool softCorners)
{
    switch (style) {
    case TVcTabStyle::tsSingleSlant:
    case TVcTabStyle::tsBackSlant:
        return softCorners ? 6 : 5;
    case TVcTabStyle::tsDoubleSlant:
        return softCorners ? 6 : 4;
    case TVcTabStyle::tsCutCorner:
        return 5;
    case TVcTabStyle::tsRoundCorners:
        return 6;
    case TVcTabStyle::tsSquareCorners:
        return 4;
    }
    return 0;
}

// Before, Accelerator and After read in that order give the visible text. Accelerator holds at
// most one character and is empty when the line marks none.
struct TCaptionPieces {
    QString Before;
    QString Accelerator;
    QString After;
};

// The accelerator splits a line into three pieces; "&&" is a plain "&".
TCaptionPieces SplitAccelerator(const QString& line)
{
    TCaptionPieces pieces;
    QString* target = &pieces.Before;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // An "&" at the very end has nothing to mark and stays as text.
        if (line[i] == u'&' && i + 1 < line.size()) {
            ++i;
            // The first marked character becomes the accelerator; later marks lose their "&" and
            // join the plain text. "Save && E&xit &Now" gives "Save & E", "x" and "it Now".
            if (line[i] != u'&' && pieces.Accelerator.isEmpty() && target == &pieces.Before) {
                pieces.Accelerator = line[i];
                target = &pieces.After;
                continue;
            }
        }
        *target += line[i];
    }
    return pieces;
}

} // namespace

TColor TVcCustomTabControl::LineColor() const
{
    return AdjustColor(flatColor_, flatColorAdjustment_);
}

// What lies behind the control, in the control's own coordinates. It backs a transparent control
// and supplies the pixels that ReplayLines darkens for shadows. A whole image is built per call,
// so callers ask for it only when needed.
QImage TVcCustomTabControl::ParentImage() const
{
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels; the fill gives a value to those the background painting
    // leaves alone.
    image.fill(ColorToQColor(GetBackgroundColor()));
    {
        // The inner block ends the painter before the image is handed out.
        QPainter p(&image);
        PaintControlBackground(*this, p);
    }
    return image;
}

void TVcCustomTabControl::paintEvent(QPaintEvent* event)
{
    // Layout comes first: the paint methods below read the rows, rowCount_ and firstShown_ as they
    // stand and do not compute them.
    UpdateLayout();
    PlaceButtons();
    CheckClientRect();
    // The image is kept between paints and replaced only when the size changes, so it starts each
    // paint with the previous picture.
    if (bitmap_.size() != size())
        bitmap_ = QImage(size(), QImage::Format_RGB32);
    {
        QPainter p(&bitmap_);
        const QRect background(0, 0, width(), height());
        // A handler that sets this takes over the whole area: nothing else clears the previous
        // picture from the kept image.
        bool handled = false;
        if (OnPaintBackground)
            Guarded([&] { OnPaintBackground(this, p, background, handled); });
        if (!handled) {
            if (transparent_)
                p.drawImage(0, 0, ParentImage());
            else
                p.fillRect(background, ColorToQColor(GetBackgroundColor()));
        }
        PaintTabs(p, event->rect());
    }
    // Begun after the painter on bitmap_ has ended with its block. Image and widget share one
    // origin, so the exposed rectangle serves as both source and target.
    QPainter screen(this);
    screen.drawImage(event->rect(), bitmap_, event->rect());
}

void TVcCustomTabControl::PaintTabs(QPainter& p, const QRect& clip)
{
    const int n = tabs_.Count();
    // The furthest row whose card is still to be painted; it falls as the walk below reaches
    // nearer rows.
    int cardRow = rowCount_ - 1;
    if (n > 0) {
        // Stays -1 when row 0 has no visible tab; the walk then starts at the last tab, as it does
        // when row 0 begins at index 0.
        int firstOfRow0 = -1;
        for (int i = 0; i < n && firstOfRow0 < 0; ++i)
            if (tabs_.Items(i)->Visible && tabs_.Items(i)->Row == 0)
                firstOfRow0 = i;
        // Back to front: each tab under the ones before it, the rows further
        // from the card under their cards.
        const int start = firstOfRow0 <= 0 ? n - 1 : firstOfRow0 - 1;
        // The walk goes down through the indexes and wraps, so the first tab of row 0 comes last.
        // With six tabs and row 0 beginning at index 2 the order is 1, 0, 5, 4, 3, 2.
        int i = start;
        // The test stands at the end because i equals start on entry too; with a single tab the
        // body runs once.
        do {
            const TVcTabData* tab = tabs_.Items(i);
            if (tab->Visible && i >= firstShown_ && i != tabIndex_ && IsTabShown(i)) {
                // Reaching a nearer row means the tabs behind it are done, so their card can cover
                // them. With three rows, the first tab of row 1 brings card 2 and the first of row
                // 0 brings card 1. Card 0 waits for the end.
                if (tab->Row < cardRow && cardRow > 0) {
                    PaintCard(p, cardRow);
                    cardRow = tab->Row;
                }
                PaintTab(p, i, clip);
            }
            i = i == 0 ? n - 1 : i - 1;
        } while (i != start);
    }
    // The loop skips the current tab. If that is the only tab shown in row 0, nothing in the loop
    // has triggered card 1 and it is painted here, before the current tab goes over it.
    if (cardRow == 1)
        PaintCard(p, 1);
    if (tabIndex_ >= 0 && tabIndex_ < n && tabIndex_ >= firstShown_ && IsTabShown(tabIndex_))
        PaintTab(p, tabIndex_, clip);
    // Last, so that the front card lies over the foot of the current tab and its frame can leave
    // the gap where the two join.
    PaintCard(p, 0);
}

void TVcCustomTabControl::PaintTab(QPainter& p, int index, const QRect& clip)
{
    const QRect r = MappedRect(index).ToRect();
    // paintEvent copies only the clip rectangle to the screen, so a tab outside it need not be
    // drawn.
    if (!r.intersects(clip))
        return;
    const std::vector<QPoint> points = ShapePoints(index);
    // Must come before RecordOutline, which reads points[0] without checking.
    if (static_cast<int>(points.size()) != ExpectedPoints(tabStyle_, softCorners_))
        return;
    // Without a region the tab gets no filling or text, but its outline is still drawn. The region
    // cuts the rectangular fill to the tab's shape; it is lifted again before the outline, whose
    // edge pixels it could otherwise cut off.
    if (const QRegion* region = TabRegion(index)) {
        p.save();
        p.setClipRegion(*region);
        PaintTabBackground(p, index, r);
        PaintTabContent(p, index, r);
        p.restore();
    }
    std::vector<int> commands;
    RecordOutline(commands, points);
    ReplayLines(p, commands);
}

// Picks two colours, c1 the light end and c2 the dark one, in stages: the general or the tab's own
// colours, then the hot track. A plain fill uses c1 alone.
void TVcCustomTabControl::PaintTabBackground(QPainter& p, int index, const QRect& r)
{
    bool handled = false;
    if (OnPaintTabBackground)
        Guarded([&] { OnPaintTabBackground(this, p, index, r, handled); });
    if (handled)
        return;
    const TVcTabData& tab = *tabs_.Items(index);
    TColor c1 = tabColors_->GetUnselected(), c2 = tabColors_->GetShadow();
    if (useColoredTabs_) {
        c1 = LighterColor(tab.Color, 20);
        c2 = ColorsAreSimilar(c1, clWhite) ? clBtnFace : DarkerColor(tab.Color, 40);
    }
    // With the property as source, both colours are replaced by ones made from hotTrackColor_ or
    // its complement. Otherwise c1 stays and the dark end of the gradient gets darker.
    if (hotTrack_ && hotTrackStyle_ == TVcTabHotTrackStyle::htsTab && index == hotIndex_) {
        if (hotTrackColorSource_ == TVcHotTrackColorSource::htcsHotTrackColorProp) {
            if (hotTrackColorType_ == TVcHotTrackColorType::htctActual) {
                c1 = LighterColor(hotTrackColor_, 60);
                c2 = hotTrackColor_;
            } else {
                c2 = ComplementColor(hotTrackColor_, 140);
                c1 = LighterColor(c2, 60);
            }
        } else {
            c2 = DarkerColor(c2, 30);
        }
    }
    // Skips c1 and c2, so hot tracking does not change this fill. PaintCard chooses its colour by
    // the same rule; change both together or a seam appears between tab and card.
    if (index == tabIndex_) {
        // The current tab merges with the card.
        p.fillRect(r, ColorToQColor(useColoredTabs_ ? tab.Color : color_));
    } else if (useGradients_) {
        // Opposite orientations share one gradient direction; swapping the colours mirrors the
        // shading.
        const bool reverse
            = tabOrientation_ == TVcTabOrientation::toBottom || tabOrientation_ == TVcTabOrientation::toRight;
        PaintGradient(p, r, Side() ? TGradientDirection::gdVerticalEnd : TGradientDirection::gdHorizontalEnd,
            reverse ? c2 : c1, reverse ? c1 : c2);
    } else {
        p.fillRect(r, ColorToQColor(c1));
    }
}

// The part of the tab left for image and text, clear of slants, cut corners, focus border and
// close button. PaintTabContent divides it further.
QRect TVcCustomTabControl::ContentRect(int index, const QRect& rect) const
{
    // r and b lie one past the last pixel, unlike QRect's right() and bottom(), so that r - l is
    // the width. The return turns them back into a size.
    int l = rect.left(), t = rect.top(), r = l + rect.width(), b = t + rect.height();
    const bool side = Side();
    const bool vertical = textOrientation_ == TOrientation::orVertical;
    const TVcTabOrientation o = tabOrientation_;
    // Measured on the tab's depth, away from the card: the width for side tabs, the height for the
    // others.
    const int s = Overlap(side ? r - l : b - t);
    const int cs = cutCornerSize_;
    // Positive amounts shrink the rectangle and negative ones enlarge it; move uses opposite signs
    // to shift it with its size unchanged.
    auto inset = [&](int dl, int dt, int dr, int db) {
        l += dl;
        t += dt;
        r -= dr;
        b -= db;
    };
    auto move = [&](int dx, int dy) { inset(dx, dy, -dx, -dy); };
    switch (tabStyle_) {
    case TVcTabStyle::tsSingleSlant:
        inset(1, 1, 1, 1);
        if (!side) {
            // Room for the slanted end. A top tab of 100 by 20 at 0, 0 with s = 10 goes to l 1, r
            // 99, then r 77, then l 4, r 80; with the top at 3 the content is 76 by 16.
            r -= 2 * s + 2;
            move(3, 0);
            if (o == TVcTabOrientation::toTop)
                t += 2;
            else
                b -= 2, move(0, 1);
        } else if (o == TVcTabOrientation::toLeft) {
            // Side rows are the top row turned by a quarter: what is the right end there is the
            // upper end on the left side and the lower end on the right side. The back slant below
            // swaps the ends.
            t += 2 * s + 2;
            move(0, -1);
            l += 2;
        } else {
            b -= 2 * s + 2;
            move(0, 3);
            r -= 2;
            move(1, 0);
        }
        break;
    case TVcTabStyle::tsBackSlant:
        inset(1, 1, 1, 1);
        if (!side) {
            // The mirror image of the single slant: the room is taken at the left end and the
            // shift goes the other way.
            l += 2 * s + 2;
            move(-3, 0);
            if (o == TVcTabOrientation::toTop)
                t += 2;
            else
                b -= 2, move(0, -1);
        } else if (o == TVcTabOrientation::toLeft) {
            b -= 2 * s + 2;
            move(0, 1);
            l += 2;
        } else {
            t += 2 * s + 2;
            move(0, -3);
            r -= 2;
            move(1, 0);
        }
        break;
    case TVcTabStyle::tsDoubleSlant:
        if (!side) {
            // Grows by one pixel along the row before both slants are taken off: a width of 100
            // with s = 10 becomes 102, then 82.
            inset(-1, 1, -1, 1);
            inset(s, 0, s, 0);
            move(1, 0);
            if (o == TVcTabOrientation::toTop)
                t += 2;
            else
                b -= 2, move(0, 1);
        } else {
            inset(1, -1, 1, -1);
            inset(0, s, 0, s);
            b += 2;
            move(0, 1);
            if (o == TVcTabOrientation::toLeft)
                l += 2;
            else
                r -= 2, move(1, 0);
        }
        break;
    case TVcTabStyle::tsCutCorner: {
        // "Ends" run along the row, the outer edge is away from the card.
        auto outer = [&](int d) {
            switch (o) {
            case TVcTabOrientation::toTop:
                t += d;
                break;
            case TVcTabOrientation::toBottom:
                b -= d;
                break;
            case TVcTabOrientation::toLeft:
                l += d;
                break;
            case TVcTabOrientation::toRight:
                r -= d;
                break;
            }
        };
        if (!side) {
            // Clearing the cut in one direction is enough. Text along the row gives way at the
            // ends, text across it at the outer edge. With cs = 5 a top tab has ends of 8 and a
            // further 3 at the top for horizontal text, 4 and 8 for vertical.
            const int ends = vertical ? 4 : cs + 3;
            inset(ends, 1, ends, 1);
            outer(vertical ? cs + 3 : 3);
            if (o == TVcTabOrientation::toBottom)
                move(0, 1);
        } else {
            const int ends = vertical ? cs + 3 : 4;
            inset(1, ends, 1, ends);
            outer(vertical ? 5 : cs + 5);
            if (o == TVcTabOrientation::toRight)
                move(1, 0);
        }
        break;
    }
    case TVcTabStyle::tsRoundCorners:
    case TVcTabStyle::tsSquareCorners:
        // The wider margin lies in the direction the text runs.
        if (vertical)
            inset(2, 4, 2, 4);
        else
            inset(4, 2, 4, 2);
        break;
    }
    // PaintTabContent draws the focus border one pixel outside the content, in the ring given up
    // here.
    if (showFocusRect_)
        inset(1, 1, 1, 1);
    // On the current tab the close button keeps 20 pixels at the row's end.
    if (index == tabIndex_ && showCloseButtonOnActiveTab_) {
        // True when the row's end has the higher coordinate, the right or the bottom. In standard
        // order that holds for top, bottom and right tabs; a left row ends at the top. Text that
        // runs across the row gives up no room.
        const bool endHigh = side ? (o == TVcTabOrientation::toLeft) != Standard() : Standard();
        if (!vertical && !side) {
            if (endHigh)
                r -= 20;
            else
                l += 20;
        } else if (vertical && side) {
            if (endHigh)
                b -= 20;
            else
                t += 20;
        }
    }
    // A tab smaller than its margins gives a size of 0, not a negative one.
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

void TVcCustomTabControl::PaintTabContent(QPainter& p, int index, const QRect& r)
{
    const TVcTabData& tab = *tabs_.Items(index);
    const bool current = index == tabIndex_;
    const bool hot = hotTrack_ && index == hotIndex_;
    QRect area = ContentRect(index, r);

    // The image on its side, the text in the rest.
    const int imageIndex = !tab.Enabled && tab.DisabledIndex >= 0 ? tab.DisabledIndex : tab.ImageIndex;
    QRect textArea = area;
    if (images_ && imageIndex >= 0 && imageIndex < images_->Count()) {
        const int iw = images_->GetWidth(), ih = images_->GetHeight();
        QRect imageArea = area;
        switch (imagePosition_) {
        case TVcTabImagePosition::ipLeft:
            // The margin belongs to the image's part. With the area at 10, 80 wide, an image of 16
            // and a margin of 4, the image has 10 to 29 and the text 60 pixels from 30 on.
            imageArea.setWidth(iw + imageMargin_);
            textArea.setLeft(imageArea.left() + imageArea.width());
            break;
        case TVcTabImagePosition::ipRight:
            imageArea.setLeft(area.left() + area.width() - iw - imageMargin_);
            textArea.setWidth(area.width() - iw - imageMargin_);
            break;
        case TVcTabImagePosition::ipTop:
            imageArea.setHeight(ih + imageMargin_);
            textArea.setTop(imageArea.top() + imageArea.height());
            break;
        case TVcTabImagePosition::ipBottom:
            imageArea.setTop(area.top() + area.height() - ih - imageMargin_);
            textArea.setHeight(area.height() - ih - imageMargin_);
            break;
        // Both parts keep the full area, so the text is drawn over the image.
        case TVcTabImagePosition::ipBack:
        case TVcTabImagePosition::ipStretch:
            break;
        }
        if (imagePosition_ == TVcTabImagePosition::ipStretch) {
            p.drawPixmap(area, images_->GetBitmap(imageIndex));
        } else {
            // For an image at the left or right free_x is just imageMargin_, so the alignment
            // decides on which side of the image the margin falls. An image larger than its part
            // gives negative values and sticks out, up to the clip region.
            const int free_x = imageArea.width() - iw, free_y = imageArea.height() - ih;
            const int x = imageArea.left()
                + (imageAlignment_ == TVcTabHorzAlignment::haLeft          ? 0
                        : imageAlignment_ == TVcTabHorzAlignment::haCenter ? free_x / 2
                                                                           : free_x);
            const int y = imageArea.top()
                + (imageAlignmentVertical_ == TVcTabVertAlignment::vaTop           ? 0
                        : imageAlignmentVertical_ == TVcTabVertAlignment::vaCenter ? free_y / 2
                                                                                   : free_y);
            images_->Draw(p, x, y, imageIndex, tab.Enabled);
        }
    }

    // The text colour: the handler's, else by the tab's state.
    const TVcTabTextStyle style = !tab.Enabled ? TVcTabTextStyle::tsDisabled
        : hot                                  ? TVcTabTextStyle::tsHotTrack
        : current                              ? TVcTabTextStyle::tsSelected
                                               : TVcTabTextStyle::tsUnselected;
    auto hotColor = [this] {
        return hotTrackColorType_ == TVcHotTrackColorType::htctActual ? hotTrackColor_
                                                                      : ComplementColor(hotTrackColor_, 140);
    };
    TColor color = textColors_->GetUnselected();
    // The style was chosen in order of rank: disabled beats hot, and hot beats current, so a
    // disabled tab keeps its colour under the mouse.
    switch (style) {
    case TVcTabTextStyle::tsDisabled:
        color = textColors_->GetDisabled();
        break;
    case TVcTabTextStyle::tsHotTrack:
        // The hot colour goes to the text only in the text style; the other hot track styles use
        // the colour of a selected tab.
        color = hotTrackStyle_ == TVcTabHotTrackStyle::htsText ? hotColor() : textColors_->GetSelected();
        break;
    case TVcTabTextStyle::tsSelected:
        color = textColors_->GetSelected();
        break;
    case TVcTabTextStyle::tsUnselected:
        break;
    }
    if (OnGetTextColor) {
        bool handled = false;
        // The handler starts from the colour chosen so far; what it writes counts only if it also
        // sets handled.
        TColor custom = color;
        Guarded([&] { OnGetTextColor(this, index, style, custom, handled); });
        if (handled)
            color = custom;
    }

    // The bar along the outer edge of the hot and the current tab.
    if (hotTrack_ && hotTrackStyle_ == TVcTabHotTrackStyle::htsTabBar && (current || index == hotIndex_)) {
        // One pixel larger than the tab on each side, leaving the clip region to shape the ends.
        // The outermost pixel of the depth therefore falls outside: 6 shows 5 pixels at the top, 4
        // shows 3 at the bottom.
        QRect bar = r.adjusted(-1, -1, 1, 1);
        const int deep
            = tabOrientation_ == TVcTabOrientation::toTop || tabOrientation_ == TVcTabOrientation::toLeft ? 6
                                                                                                          : 4;
        switch (tabOrientation_) {
        case TVcTabOrientation::toTop:
            bar.setHeight(deep);
            break;
        case TVcTabOrientation::toBottom:
            bar.setTop(bar.top() + bar.height() - deep);
            break;
        case TVcTabOrientation::toLeft:
            bar.setWidth(deep);
            break;
        case TVcTabOrientation::toRight:
            bar.setLeft(bar.left() + bar.width() - deep);
            break;
        }
        TColor barColor = tabColors_->GetHighlightBar();
        if (!current)
            barColor = hotTrackColorSource_ == TVcHotTrackColorSource::htcsTabColor
                ? DarkerColor(tab.Color, 40)
                : hotColor();
        // After the image and before the caption, so the bar covers the one and lies under the
        // other.
        p.fillRect(bar, ColorToQColor(barColor));
    }

    // DrawCaption sets fonts but no colour; it writes with the pen set here.
    p.setPen(ColorToQColor(color));
    DrawCaption(p, tab, textArea, boldCurrentTab_ && current);
    if (current && hasFocus() && showFocusRect_)
        DrawFocusBorder(p, area.adjusted(-1, -1, 1, 1));
}

// Places the lines of a caption as a block, then draws each in up to three pieces so that the
// accelerator alone is underlined. Vertical text reads upwards, except on right tabs, where it
// reads downwards.
void TVcCustomTabControl::DrawCaption(QPainter& p, const TVcTabData& tab, const QRect& area, bool bold)
{
    if (tab.Caption.isEmpty())
        return;
    const QFont font = TabFont(bold);
    QFont underlined = font;
    underlined.setUnderline(true);
    const QFontMetrics fm(font);
    const int lineHeight = fm.height();
    // Only the pair "\r\n" breaks a line.
    const QStringList lines = tab.Caption.split(QStringLiteral("\r\n"));
    const QSize block = TextExtent(tab.Caption, bold);
    const bool vertical = textOrientation_ == TOrientation::orVertical;
    const bool down = tabOrientation_ == TVcTabOrientation::toRight;
    // The pieces one after another; the pen moves on by each piece's extent.
    auto drawLine = [&](const QString& line, QPoint pen) {
        const TCaptionPieces pieces = SplitAccelerator(line);
        for (const auto& [text, underline] : { std::pair(pieces.Before, false),
                 std::pair(pieces.Accelerator, true), std::pair(pieces.After, false) }) {
            if (text.isEmpty())
                continue;
            p.setFont(underline ? underlined : font);
            const int advance = fm.horizontalAdvance(text);
            p.save();
            p.translate(pen);
            if (vertical)
                p.rotate(down ? 90 : -90);
            p.drawText(0, fm.ascent(), text);
            p.restore();
            if (!vertical)
                pen.rx() += advance;
            else if (down)
                pen.ry() += advance;
            else
                pen.ry() -= advance;
        }
    };
    if (!vertical) {
        int y = area.top();
        if (textAlignmentVertical_ == TVcTabVertAlignment::vaCenter)
            y += (area.height() - block.height()) / 2;
        else if (textAlignmentVertical_ == TVcTabVertAlignment::vaBottom)
            y += area.height() - block.height();
        for (const QString& line : lines) {
            // Measured without the "&" marks, which take no room on screen.
            const int lw = fm.horizontalAdvance(StripAccelChars(line));
            int x = area.left();
            if (textAlignment_ == TVcTabHorzAlignment::haCenter)
                x += (area.width() - lw) / 2;
            else if (textAlignment_ == TVcTabHorzAlignment::haRight)
                x += area.width() - lw;
            drawLine(line, QPoint(x, y));
            y += lineHeight;
        }
        return;
    }
    int x = area.left();
    if (textAlignment_ == TVcTabHorzAlignment::haCenter)
        x += (area.width() - block.width()) / 2;
    else if (textAlignment_ == TVcTabHorzAlignment::haRight)
        x += area.width() - block.width();
    // Text turned to read downwards has its top on the right, so the first line starts at the
    // block's right edge and later lines go left. Upward text stacks to the right.
    if (down)
        x += block.width();
    for (const QString& line : lines) {
        const int length = fm.horizontalAdvance(StripAccelChars(line));
        const int free = area.height() - length;
        int offset = 0;
        // The offset counts from where the text starts: the top for downward text, the bottom for
        // upward. With a height of 100 and a length of 60, upward text aligned to the top gets 40,
        // starts at 60 and ends at 0.
        if (textAlignmentVertical_ == TVcTabVertAlignment::vaCenter)
            offset = free / 2;
        else if ((textAlignmentVertical_ == TVcTabVertAlignment::vaTop) != down)
            offset = free;
        if (down) {
            drawLine(line, QPoint(x, area.top() + offset));
            x -= lineHeight;
        } else {
            drawLine(line, QPoint(x, area.top() + area.height() - offset));
            x += lineHeight;
        }
    }
}

// Needs at least one point. The line is left open between the last point and the first, the tab's
// two base corners, where the tab meets its card.
void TVcCustomTabControl::RecordOutline(std::vector<int>& commands, const std::vector<QPoint>& points) const
{
    commands.insert(
        commands.end(), { lcResetColor, 0, 0, lcPenColor, lcMoveTo, points[0].x(), points[0].y() });
    for (size_t i = 1; i < points.size(); ++i)
        commands.insert(commands.end(), { lcLineTo, points[i].x(), points[i].y() });
}

void TVcCustomTabControl::ReplayLines(QPainter& p, const std::vector<int>& commands)
{
    QImage parent;
    // Looks ahead for shadows, so that the parent image is built only when one is recorded. It
    // steps by whole commands because a coordinate may well equal 5 or 6.
    for (size_t i = 0; i < commands.size(); i += commands[i] <= lcNothing ? 1 : 3)
        if (commands[i] == lcShadow30 || commands[i] == lcShadow15) {
            parent = ParentImage();
            break;
        }
    TColor lineColor = LineColor();
    QPoint pen;
    p.save();
    // Lines are set pixel by pixel; smoothing would blur them.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(ColorToQColor(lineColor));
    for (size_t i = 0; i < commands.size();) {
        const int code = commands[i];
        if (code <= lcNothing) {
            if (code == lcPenColor)
                p.setPen(ColorToQColor(lineColor));
            ++i;
            continue;
        }
        // A command cut short at the end of the list stops the replay.
        if (i + 2 >= commands.size())
            break;
        const QPoint point(commands[i + 1], commands[i + 2]);
        i += 3;
        switch (code) {
        case lcResetColor:
            // Changes only the remembered colour; the painter's pen takes it at the next
            // lcPenColor, which is why recorders write the two in this order.
            lineColor = LineColor();
            break;
        case lcMoveTo:
            pen = point;
            break;
        case lcLineTo:
            PenLine(p, pen, point);
            // The next line starts on the pixel this one left out, so joined lines draw a shared
            // corner once.
            pen = point;
            break;
        case lcShadow30:
        case lcShadow15: {
            // The parent's pixels darkened: black blended in at strength / 255.
            const int strength = code == lcShadow30 ? 30 : 15;
            // One pixel along each axis that differs. The run must be level, upright or at 45
            // degrees, otherwise c would step past point and the loop would not end there.
            const QPoint step(
                (point.x() > pen.x()) - (point.x() < pen.x()), (point.y() > pen.y()) - (point.y() < pen.y()));
            for (QPoint c = pen; c != point; c += step) {
                if (!parent.valid(c))
                    continue;
                // Read from the parent and not from the picture being painted, so overlapping
                // shadows do not add up. A value of 200 becomes 176 at strength 30 and 188 at 15.
                const QColor under = parent.pixelColor(c);
                const auto dark = [strength](int v) { return v * (255 - strength) / 255; };
                p.setPen(QColor(dark(under.red()), dark(under.green()), dark(under.blue())));
                p.drawPoint(c);
                if (step.isNull())
                    break;
            }
            // The shadow pixels changed the pen; following lines need the line colour back.
            p.setPen(ColorToQColor(lineColor));
            pen = point;
            break;
        }
        default:
            break;
        }
    }
    p.restore();
}

void TVcCustomTabControl::DoPaintCardBackground(QPainter& p, int row, const QRect& rect, bool& handled)
{
    if (OnPaintCardBackground)
        Guarded([&] { OnPaintCardBackground(this, p, row, rect, handled); });
}

// Fills a row's card, then records frame and shadow as one command list. Only the front card opens
// its frame for the current tab.
void TVcCustomTabControl::PaintCard(QPainter& p, int row)
{
    QRect card = CardRect(row);
    if (showCard_)
        card.adjust(0, 0, 1, 1);
    if (card.width() <= 0 || card.height() <= 0)
        return;
    bool handled = false;
    DoPaintCardBackground(p, row, card, handled);
    if (!handled) {
        // tabIndex_ may point at no tab; the card then takes the general colour.
        const bool colored = useColoredTabs_ && tabIndex_ >= 0 && tabIndex_ < tabs_.Count();
        p.fillRect(card, ColorToQColor(colored ? tabs_.Items(tabIndex_)->Color : color_));
    }
    if (!showCardFrame_)
        return;
    // The shadow takes the last two columns and rows of the card, so the frame moves in by two: a
    // card at 0, 100 wide, has its right line at 97 and shadows at 98 and 99.
    const bool shadow = tabOrientation_ == TVcTabOrientation::toTop && Standard() && showShadow_;
    const int l = card.left(), t = card.top();
    const int r = card.left() + card.width() - 1 - (shadow ? 2 : 0);
    const int b = card.top() + card.height() - 1 - (shadow ? 2 : 0);
    // The corners, the first side the one towards the tabs.
    QPoint c[4];
    // Neighbouring corners share a side, so the frame consists of level and upright lines whatever
    // the orientation.
    switch (tabOrientation_) {
    case TVcTabOrientation::toTop:
        c[0] = { l, t }, c[1] = { r, t }, c[2] = { r, b }, c[3] = { l, b };
        break;
    case TVcTabOrientation::toBottom:
        c[0] = { l, b }, c[1] = { r, b }, c[2] = { r, t }, c[3] = { l, t };
        break;
    case TVcTabOrientation::toLeft:
        c[0] = { l, t }, c[1] = { l, b }, c[2] = { r, b }, c[3] = { r, t };
        break;
    case TVcTabOrientation::toRight:
        c[0] = { r, t }, c[1] = { r, b }, c[2] = { l, b }, c[3] = { l, t };
        break;
    }
    std::vector<int> commands { lcResetColor, 0, 0, lcPenColor, lcMoveTo, c[0].x(), c[0].y() };
    auto to = [&](int code, QPoint pt) { commands.insert(commands.end(), { code, pt.x(), pt.y() }); };
    const bool open = row == 0 && tabIndex_ >= 0 && tabIndex_ < tabs_.Count() && IsTabShown(tabIndex_);
    if (open) {
        // The current tab and the card form one outline: the stretch between
        // the tab's base corners stays open.
        const std::vector<QPoint> shape = ShapePoints(tabIndex_);
        const bool alongX = c[0].y() == c[1].y();
        // coord and onSide let the gap be worked out in one dimension, x for top and bottom tabs
        // and y for side tabs.
        auto coord = [alongX](QPoint pt) { return alongX ? pt.x() : pt.y(); };
        auto onSide = [&](int v) { return alongX ? QPoint(v, c[0].y()) : QPoint(c[0].x(), v); };
        const int first = coord(shape.front()), last = coord(shape.back());
        const int dir = coord(c[1]) >= coord(c[0]) ? 1 : -1;
        // Held within the side, so a tab reaching past the card cannot pull the line beyond its
        // corners.
        const int lo
            = std::clamp(first, std::min(coord(c[0]), coord(c[1])), std::max(coord(c[0]), coord(c[1])));
        const int hi
            = std::clamp(last, std::min(coord(c[0]), coord(c[1])), std::max(coord(c[0]), coord(c[1])));
        // The shape may run against the direction from c[0] to c[1]; this finds the base corner
        // met first.
        const bool firstNear = (first - coord(c[0])) * dir <= (last - coord(c[0])) * dir;
        const int nearEnd = firstNear ? lo : hi, farEnd = firstNear ? hi : lo;
        to(lcLineTo, onSide(nearEnd + dir));
        to(lcMoveTo, onSide(farEnd));
    }
    to(lcLineTo, c[1]);
    // Each line supplies the corner its forerunner left out, and the last one ends at c[0], which
    // is already drawn.
    if (showFullFrame_) {
        to(lcLineTo, c[2]);
        to(lcLineTo, c[3]);
        to(lcLineTo, c[0]);
    }
    if (shadow) {
        // The inner lines are darker than the outer ones, and both start a little below or to the
        // right of the card's corner. The upright runs go one pixel further and own the lower
        // right corners; the level runs stop just before them.
        to(lcMoveTo, { r + 1, t + 1 });
        to(lcShadow30, { r + 1, b + 2 });
        to(lcMoveTo, { r + 2, t + 2 });
        to(lcShadow15, { r + 2, b + 3 });
        to(lcMoveTo, { l + 1, b + 1 });
        to(lcShadow30, { r + 1, b + 1 });
        to(lcMoveTo, { l + 2, b + 2 });
        to(lcShadow15, { r + 2, b + 2 });
    }
    ReplayLines(p, commands);
}
