/*
 * Paints the network scheme into an image held in memory: a dotted grid, line heads, sections with
 * their loads and VDTs, the names of branch points and back-up links. DrawScheme refreshes the
 * links between draw items when they are out of date, then runs three passes over the project,
 * calling the drawing routines with places in field pixels. The routines share one painter through
 * nested PaintScope objects, which shift field pixels to the viewport and notify the view when the
 * outermost one ends. Elements far outside the viewport are skipped, and measured or laid-out
 * texts are kept between redraws. The field size and a viewport must be set first, since with an
 * empty viewport there is no image to draw on. Drag feedback is held in a separate layer placed in
 * view coordinates, apart from the two rubber lines, which go straight into the image.
 */
#include "app/scheme/SchemePainter.h"

#include "model/ModeWork.h"
#include "model/Parcel.h"
#include "model/StrUtils.h"
#include "model/TransList.h"
#include "platform/Numbers.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace scheme {

using model::TDrawItem;
using model::TGridPoint;
using model::TPixelRect;

namespace {

// Symbol sizes, pixels.
constexpr int PointRadius = 4;
constexpr int BusHalfWidth = 4;
constexpr int BusHalfLength = 30;
constexpr int HeadBoxLength = 30;
constexpr int HeadBoxHalfWidth = 10;
// Shared by the line head and the transformer symbol: the length of the short leads between their
// parts.
constexpr int Stub = 10;
constexpr int LoadBusHalf = 15;
constexpr int TransRadius = 15;
constexpr int VdtRadius = 15;
// Where the lead of a line head ends, measured from its centre: 4 (half bus) + 10 (stub) + 30
// (box) + 10 (second stub) = 54. It must follow any change to those sizes.
constexpr int LineHeadLinkDistance = 54;
// How far texts may reach beyond an element's rectangle or connection: an
// element this far outside the bitmap is not drawn.
constexpr int TextReach = 300;

QPoint Q(TPixelPoint p)
{
    return { p.X, p.Y };
}

// Directions outside 0 to 3 fall back to 0, so the symbol code can count on one of four values.
int DirectionOf(const TDrawItem& item)
{
    return item.Direction >= 0 && item.Direction <= 3 ? item.Direction : 0;
}

// A point `along` pixels in the symbol's direction and `across` to its side.
QPoint Local(TPixelPoint p, int direction, int along, int across)
{
    // Directions run 0 right, 1 down, 2 left, 3 up, as Y grows downward. With p at (100, 100),
    // direction 3 and 54 along, the result is (100, 46). The sign of `across` is not turned with
    // the direction: positive is down for 0 and 2, and right for 1 and 3, which suits symbols
    // symmetric about their axis.
    switch (direction) {
    case 1:
        return { p.X + across, p.Y + along };
    case 2:
        return { p.X - along, p.Y + across };
    case 3:
        return { p.X + across, p.Y - along };
    default:
        return { p.X + along, p.Y + across };
    }
}

// A QRect built from two points includes both corners, so it is one pixel wider and higher than
// Right - Left and Bottom - Top. Here it serves visibility tests and not the placing of texts.
QRect ToQRect(const TPixelRect& r)
{
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom));
}

// Takes the points in either order; two equal points give a rectangle of one pixel, which can
// still pass the visibility test.
QRect Around(TPixelPoint a, TPixelPoint b)
{
    return QRect(
        QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)), QPoint(std::max(a.X, b.X), std::max(a.Y, b.Y)));
}

// Gives the stored grid place in field pixels, not view pixels; the painter's translation does the
// rest.
TPixelPoint PixelOf(const TDrawItem& item)
{
    return model::GridToPixel(item.X, item.Y);
}

// One shared empty catalogue, so that DrawScheme can hold a reference even when TransList is null.
const model::TTransList& NoTransformers()
{
    static const model::TTransList empty;
    return empty;
}

} // namespace

// Brackets a drawing: the outermost scope opens the painter on the bitmap and,
// when it ends, tells the view once.
class TSchemePainter::PaintScope {
public:
    // Scopes nest by count: an inner one reuses the painter already open. With a null bitmap no
    // painter is made but the depth is still counted, so callers must test Active before they use
    // Painter.
    explicit PaintScope(TSchemePainter& owner)
        : owner_(owner)
    {
        if (owner_.paintDepth_++ == 0 && !owner_.bitmap_.isNull()) {
            owner_.painter_ = new QPainter(&owner_.bitmap_);
            // Lets the drawing code work in field pixels: with the viewport's left edge at 250, a
            // point at X 300 lands in image column 50.
            owner_.painter_->translate(-owner_.viewport_.left(), -owner_.viewport_.top());
        }
    }
    // The painter is closed before the notification, so the view reads a finished image. The
    // notification also comes when the bitmap was null. As OnChanged runs inside a destructor
    // here, it must not let an exception out.
    ~PaintScope()
    {
        if (--owner_.paintDepth_ == 0) {
            delete owner_.painter_;
            owner_.painter_ = nullptr;
            owner_.Changed();
        }
    }
    bool Active() const { return owner_.painter_ != nullptr; }

private:
    TSchemePainter& owner_;
};

TSchemePainter::TSchemePainter()
{
    // Measured as on the bitmap (its resolution, not the screen's).
    for (TTextStyle style : { TTextStyle::Plain, TTextStyle::Bold, TTextStyle::Underline }) {
        fonts_[static_cast<int>(style)] = SchemeFont(style);
        // metrics_ is filled by appending but read by the style's number, so the order of the list
        // above must match the order of the TTextStyle values.
        metrics_.emplace_back(fonts_[static_cast<int>(style)], &probe_);
    }
}

TSchemePainter::~TSchemePainter() = default;

// The size is in points, so its height in pixels depends on the device. That is why measuring and
// layout both go through probe_.
QFont TSchemePainter::SchemeFont(TTextStyle style)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(style == TTextStyle::Bold);
    font.setUnderline(style == TTextStyle::Underline);
    return font;
}

// Negative extents count as zero. Nothing is painted here: a changed size leaves a new image whose
// pixels are undefined until the next DrawBackground.
void TSchemePainter::SetFieldSize(TGridPoint extent)
{
    const TPixelPoint size = model::GridToPixel(std::max(extent.X, 0), std::max(extent.Y, 0));
    fieldSize_ = QSize(size.X, size.Y);
    UpdateBitmap();
}

void TSchemePainter::SetViewport(QRect viewport)
{
    wholeField_ = false;
    // Kept unclipped, so that when the field grows later UpdateBitmap can give back the part that
    // was cut off.
    requestedViewport_ = viewport;
    UpdateBitmap();
}

void TSchemePainter::ShowWholeField()
{
    wholeField_ = true;
    UpdateBitmap();
}

// Must not run inside a PaintScope, since it may replace the image the open painter is drawing on.
// An image of the right size is kept with its old pixels, even if the viewport has moved, so a
// redraw has to follow.
void TSchemePainter::UpdateBitmap()
{
    const QRect field(QPoint(0, 0), fieldSize_);
    viewport_ = wholeField_ ? field : requestedViewport_.intersected(field);
    if (bitmap_.size() != viewport_.size())
        bitmap_ = viewport_.isEmpty() ? QImage() : QImage(viewport_.size(), QImage::Format_RGB32);
}

// Valid only inside an active PaintScope; outside one the pointer is null.
QPainter& TSchemePainter::Painter()
{
    return *painter_;
}

void TSchemePainter::Changed()
{
    if (OnChanged)
        OnChanged();
}

// Texts are not measured for this test; the margin stands in for them. A text reaching further
// than TextReach from its element would vanish together with it.
bool TSchemePainter::Visible(const QRect& imageRect) const
{
    return imageRect.adjusted(-TextReach, -TextReach, TextReach, TextReach).intersects(viewport_);
}

// ---------------------------------------------------------------------------
// Texts

namespace {

// Kept texts are dropped all at once beyond this many of a style.
constexpr std::size_t MaxKeptTexts = 4096;

} // namespace

// The height is the font's line height whatever the text, so an empty text still measures one line
// high. Widths are kept per style, because the same text is wider in bold.
QSize TSchemePainter::MeasureText(const std::string& text, TTextStyle style) const
{
    const auto s = static_cast<std::size_t>(style);
    const QFontMetrics& metrics = metrics_[s];
    auto& widths = widths_[s];
    auto found = widths.find(text);
    if (found == widths.end()) {
        // Clearing invalidates `found`, which does no harm because the emplace below assigns it
        // anew.
        if (widths.size() >= MaxKeptTexts)
            widths.clear();
        found = widths.emplace(text, metrics.horizontalAdvance(QString::fromStdString(text))).first;
    }
    return { found->second, metrics.height() };
}

// `at` is the top-left corner of the text. An empty text returns before a scope is opened, so on
// its own it does not notify the view.
void TSchemePainter::DrawLabelText(TPixelPoint at, const std::string& text, TTextStyle style)
{
    if (text.empty())
        return;
    PaintScope scope(*this);
    if (!scope.Active())
        return;
    QPainter& p = Painter();
    const auto s = static_cast<std::size_t>(style);
    p.setFont(fonts_[s]);
    p.setPen(Qt::black);
    auto& laidOut = laidOut_[s];
    auto found = laidOut.find(text);
    if (found == laidOut.end()) {
        if (laidOut.size() >= MaxKeptTexts)
            laidOut.clear();
        auto layout = std::make_unique<QTextLayout>(QString::fromStdString(text), fonts_[s], &probe_);
        // Keeps the laid-out glyphs inside the layout, so that later draws of the same text skip
        // that work.
        layout->setCacheEnabled(true);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        // Far wider than any label, so the single line created here takes in the whole text.
        line.setLineWidth(std::numeric_limits<int>::max() / 4);
        // The layout's origin is the baseline's start.
        line.setPosition(QPointF(0, -line.ascent()));
        layout->endLayout();
        found = laidOut.emplace(text, std::move(layout)).first;
    }
    // The baseline a whole-pixel ascent below the top-left corner.
    found->second->draw(&p, QPointF(at.X, at.Y + metrics_[s].ascent()));
}

// `width` is a number of characters, as WrapWords takes it, while the result is in pixels and as
// wide as the widest line.
QSize TSchemePainter::MeasureWrappedText(const std::string& text, int width, TTextStyle style) const
{
    QSize size;
    for (const std::string& line : model::WrapWords(text, width)) {
        const QSize s = MeasureText(line, style);
        size.setWidth(std::max(size.width(), s.width()));
        size.setHeight(size.height() + s.height());
    }
    return size;
}

void TSchemePainter::DrawWrappedText(TPixelPoint at, const std::string& text, int width, TTextStyle style)
{
    const model::TStrArray lines = model::WrapWords(text, width);
    if (lines.empty())
        return;
    // Holds the painter open over the whole loop, so the view is told once and not after each
    // line.
    PaintScope scope(*this);
    const int step = MeasureText(lines.front(), style).height();
    int y = at.Y;
    for (const std::string& line : lines) {
        DrawLabelText({ at.X - MeasureText(line, style).width() / 2, y }, line, style);
        y += step;
    }
}

// The length comes before the wire in the parameters, though the wire is drawn above it. Swapping
// a and b does not change the places, as they depend on the midpoint and the slope alone.
void TSchemePainter::DrawLinkText(
    TPixelPoint a, TPixelPoint b, const std::string& length, const std::string& wire)
{
    PaintScope scope(*this);
    const TPixelPoint m { (a.X + b.X) / 2, (a.Y + b.Y) / 2 };
    const QSize w = MeasureText(wire, TTextStyle::Underline);
    const QSize l = MeasureText(length, TTextStyle::Plain);
    TPixelPoint wireAt;
    TPixelPoint lengthAt;
    // Horizontal: both texts stand above the connection, the wire one line higher than the length.
    // Two equal points also end up here.
    if (a.Y == b.Y) {
        wireAt = { m.X - w.width() / 2, m.Y - 2 * w.height() };
        lengthAt = { m.X - l.width() / 2, m.Y - l.height() };
    } else if (a.X == b.X) {
        // Vertical: both stand to the right, the wire ending at the midpoint's height and the
        // length starting there, centred under the wire.
        wireAt = { m.X + 2, m.Y - w.height() };
        lengthAt = { m.X + 2 + (w.width() - l.width()) / 2, m.Y };
    } else if ((b.X - a.X > 0) == (b.Y - a.Y > 0)) {
        // Falling to the right: the free side is above and to the right.
        wireAt = { m.X + 4, m.Y - w.height() - l.height() - 2 };
        // From (0, 0) to (100, 100) with texts 16 high, the midpoint is (50, 50), the length
        // starts at (54, 32) and the wire at (54, 16).
        lengthAt = { m.X + 4, m.Y - l.height() - 2 };
    } else {
        // Rising to the right: below and to the right.
        wireAt = { m.X + 4, m.Y + 2 };
        lengthAt = { m.X + 4, m.Y + 2 + w.height() };
    }
    DrawLabelText(wireAt, wire, TTextStyle::Underline);
    DrawLabelText(lengthAt, length, TTextStyle::Plain);
}

// ---------------------------------------------------------------------------
// The grid

void TSchemePainter::DrawBackground()
{
    PaintScope scope(*this);
    if (bitmap_.isNull())
        return;
    // This and the loops below write to the image itself, past the painter and its translation,
    // hence the subtraction of the viewport's corner from the coordinates. It must come first in a
    // redraw, as it wipes the image.
    bitmap_.fill(colors::Background);
    const int step = model::GridStep;
    const int columns = fieldSize_.width() / step;
    const int rows = fieldSize_.height() / step;
    const QRgb dot = colors::GridDot.rgb();
    const int left = viewport_.left();
    const int top = viewport_.top();
    const int width = bitmap_.width();
    const int height = bitmap_.height();
    // A stipple of one grey pixel and three clear ones, from the field's edge.
    for (int i = 0; i <= rows; ++i) {
        const int y = i * step - top;
        // Skips grid lines outside the image, which scanLine must not be asked for. The line on
        // the far edge of a fully shown field is among them, as it lies one pixel past the last
        // row.
        if (y < 0 || y >= height)
            continue;
        auto* line = reinterpret_cast<QRgb*>(bitmap_.scanLine(y));
        // Starts at the first column whose field X is a multiple of 4, so the stipple stays in
        // place when the view scrolls. For left = 102 that is (4 - 2) % 4 = 2, field X 104; for
        // left = 100 the outer remainder turns 4 into 0.
        for (int x = (4 - left % 4) % 4; x < width; x += 4)
            line[x] = dot;
    }
    for (int i = 0; i <= columns; ++i) {
        const int x = i * step - left;
        if (x < 0 || x >= width)
            continue;
        for (int y = (4 - top % 4) % 4; y < height; y += 4)
            reinterpret_cast<QRgb*>(bitmap_.scanLine(y))[x] = dot;
    }
}

// ---------------------------------------------------------------------------
// Line heads

void TSchemePainter::DrawLineHead(
    const TDrawItem& item, bool moving, TPixelPoint mouse, const std::string& text)
{
    DrawLineHeadOn(item, moving ? mouse : PixelOf(item), text);
}

// Along its direction the symbol runs from the bus (-4 to 4) through a stub (to 14) and the box
// (to 44) to the end of the lead at 54.
void TSchemePainter::DrawLineHeadOn(const TDrawItem& item, TPixelPoint at, const std::string& text)
{
    const TPixelRect rect = model::ItemRect(item, at);
    if (!Visible(ToQRect(rect)))
        return;
    PaintScope scope(*this);
    if (!scope.Active())
        return;
    QPainter& p = Painter();
    const int d = DirectionOf(item);
    const QColor lineColor = item.Selected ? colors::Selected : colors::Line;
    const QColor boxColor = item.Selected ? colors::Selected : QColor(Qt::black);

    p.setPen(lineColor);
    p.setBrush(Qt::NoBrush);
    // For directions 2 and 3 the two corners come out swapped; normalized puts them back in order.
    p.drawRect(QRect(Local(at, d, -BusHalfWidth, -BusHalfLength), Local(at, d, BusHalfWidth, BusHalfLength))
                   .normalized());
    p.drawLine(Local(at, d, BusHalfWidth, 0), Local(at, d, BusHalfWidth + Stub, 0));
    const int boxStart = BusHalfWidth + Stub;
    const int boxEnd = boxStart + HeadBoxLength;
    p.drawLine(Local(at, d, boxEnd, 0), Local(at, d, LineHeadLinkDistance, 0));
    p.setPen(boxColor);
    p.drawRect(QRect(Local(at, d, boxStart, -HeadBoxHalfWidth), Local(at, d, boxEnd, HeadBoxHalfWidth))
                   .normalized());
    // White is set only now, so the bus and the box stay unfilled, while the dot drawn last covers
    // the middle of the bus.
    p.setBrush(Qt::white);
    p.drawEllipse(Q(at), PointRadius, PointRadius);

    const QSize size = MeasureWrappedText(text, 12, TTextStyle::Plain);
    const int centre = (rect.Left + rect.Right) / 2;
    // A head pointing up has its box and lead above it, so its label goes below; in the other
    // directions it goes above.
    const int y = d == 3 ? rect.Bottom + 2 : rect.Top - size.height();
    DrawWrappedText({ centre, y }, text, 12, TTextStyle::Plain);
}

// ---------------------------------------------------------------------------
// Sections

void TSchemePainter::DrawParcel(
    const model::TParcel& parcel, bool moving, TPixelPoint mouse, const std::string& loadLabel)
{
    DrawParcelAt(parcel, moving ? mouse : PixelOf(parcel.DrawItem), loadLabel, false);
}

// Falls back to a plain connection when the section has no VDT, which keeps DrawVdtSymbol from
// following a missing one.
void TSchemePainter::DrawParcelVdt(
    const model::TParcel& parcel, bool moving, TPixelPoint mouse, const std::string& loadLabel)
{
    DrawParcelAt(parcel, moving ? mouse : PixelOf(parcel.DrawItem), loadLabel, parcel.HasVdt());
}

bool TSchemePainter::ParcelVisible(const model::TParcel& parcel, TPixelPoint at) const
{
    const TDrawItem& item = parcel.DrawItem;
    // The area joins the symbol with the whole connection, so a long connection that crosses the
    // view is drawn even when both its ends lie outside.
    QRect reach = ToQRect(model::ItemRect(item, at));
    if (item.Parent)
        reach = reach.united(Around(model::ParentLinkPoint(*item.Parent, PixelOf(*item.Parent)), at));
    return Visible(reach);
}

void TSchemePainter::DrawParcelAt(
    const model::TParcel& parcel, TPixelPoint at, const std::string& loadLabel, bool vdt)
{
    const TDrawItem& item = parcel.DrawItem;
    if (!ParcelVisible(parcel, at))
        return;
    // The parent's stored place is used even while the parent is being dragged: the connections to
    // its children stay where they were until the release.
    const TPixelPoint from = item.Parent ? model::ParentLinkPoint(*item.Parent, PixelOf(*item.Parent)) : at;
    PaintScope scope(*this);
    if (!scope.Active())
        return;
    DrawParcelSymbol(parcel, at);
    if (item.Parent) {
        QPainter& p = Painter();
        // Set again because the symbol left its own pen. The connection keeps the line colour even
        // when the section is selected.
        p.setPen(colors::Line);
        p.drawLine(Q(from), Q(at));
        if (vdt)
            DrawVdtSymbol(parcel, from, at);
        else
            DrawLinkText(from, at, platform::FloatToStr(parcel.Length), parcel.Wire);
    }
    if (item.Kind == model::dkLoadTrans || item.Kind == model::dkLoad)
        DrawLoadTexts(parcel, at, loadLabel);
}

// Needs an open painter, which DrawParcelAt has checked. Kinds other than the two loads get just
// the white dot.
void TSchemePainter::DrawParcelSymbol(const model::TParcel& parcel, TPixelPoint at)
{
    QPainter& p = Painter();
    const TDrawItem& item = parcel.DrawItem;
    const QColor canvasPen = item.Selected ? colors::Selected : QColor(Qt::black);
    const QColor symbol = item.Selected ? colors::Selected : colors::Line;
    if (item.Kind != model::dkLoadTrans && item.Kind != model::dkLoad) {
        p.setPen(canvasPen);
        p.setBrush(Qt::white);
        p.drawEllipse(Q(at), PointRadius, PointRadius);
        return;
    }
    const int d = DirectionOf(item);
    p.setPen(symbol);
    p.drawLine(Local(at, d, 0, -LoadBusHalf), Local(at, d, 0, LoadBusHalf));
    if (item.Kind == model::dkLoadTrans) {
        // Along the direction: lead 0 to 10, windings centred at 25 and 40 with radius 15, so that
        // they overlap, then a lead from 55 to 65 and the second bar at 65.
        const int first = Stub + TransRadius; // centre of the first winding
        const int second = first + TransRadius;
        const int end = second + TransRadius; // 55
        p.drawLine(Local(at, d, 0, 0), Local(at, d, Stub, 0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(Local(at, d, first, 0), TransRadius, TransRadius);
        p.drawEllipse(Local(at, d, second, 0), TransRadius, TransRadius);
        p.drawLine(Local(at, d, end, 0), Local(at, d, end + Stub, 0));
        p.drawLine(Local(at, d, end + Stub, -LoadBusHalf), Local(at, d, end + Stub, LoadBusHalf));
    }
    p.setBrush(Qt::white);
    p.drawEllipse(Q(at), PointRadius, PointRadius);
}

void TSchemePainter::DrawLoadTexts(const model::TParcel& parcel, TPixelPoint at, const std::string& loadLabel)
{
    const TPixelRect r = model::ItemRect(parcel.DrawItem, at);
    const std::string endName = parcel.EndName.str();
    const QSize e = MeasureText(endName, TTextStyle::Underline);
    const QSize l = MeasureText(loadLabel, TTextStyle::Plain);
    const int d = DirectionOf(parcel.DrawItem);
    // A symbol lying horizontally has its texts stacked below it, centred. An empty load label
    // draws nothing but still takes its line, so the load name does not move up.
    if (d == 0 || d == 2) {
        const int width = r.Right - r.Left;
        DrawLabelText({ r.Left + (width - e.width()) / 2, r.Bottom }, endName, TTextStyle::Underline);
        DrawLabelText(
            { r.Left + (width - l.width()) / 2, r.Bottom + e.height() }, loadLabel, TTextStyle::Plain);
        DrawWrappedText({ (r.Left + r.Right) / 2, r.Bottom + e.height() + l.height() }, parcel.LoadName, 8,
            TTextStyle::Plain);
    } else {
        // For a vertical symbol the texts form a column whose right edge is the symbol's left
        // side. With r.Left 200, a name 40 wide and a label 60 wide, the column spans 140 to 200,
        // the name starts at 150 and the label at 140.
        const int w = std::max(e.width(), l.width());
        // Puts the border between the name and the label at the middle of the symbol.
        const int top = (r.Top + r.Bottom) / 2 - e.height();
        DrawLabelText({ r.Left - w + (w - e.width()) / 2, top }, endName, TTextStyle::Underline);
        DrawLabelText({ r.Left - w + (w - l.width()) / 2, top + e.height() }, loadLabel, TTextStyle::Plain);
        const QSize n = MeasureWrappedText(parcel.LoadName, 8, TTextStyle::Plain);
        DrawWrappedText(
            { r.Left - n.width() / 2, top + e.height() + l.height() }, parcel.LoadName, 8, TTextStyle::Plain);
    }
}

// Needs an open painter and a section that has a VDT. It runs after the connection is drawn, so
// that the white circle hides the line behind it.
void TSchemePainter::DrawVdtSymbol(const model::TParcel& parcel, TPixelPoint a, TPixelPoint b)
{
    QPainter& p = Painter();
    const TPixelPoint v { (a.X + b.X) / 2, (a.Y + b.Y) / 2 };
    p.setPen(parcel.DrawItem.Selected ? colors::Selected : colors::Line);
    p.setBrush(Qt::white);
    p.drawEllipse(Q(v), VdtRadius, VdtRadius);
    // The arrow rises to the right on connections going right or down, to the
    // left on those going left or up.
    const int side = (b.X > a.X || (b.X == a.X && b.Y >= a.Y)) ? 1 : -1;
    // The head's two strokes end 10 and 15 pixels from V (across and up), as
    // the drawing export's arrow has them; they once reached out to 20.
    const QPoint tip(v.X + side * 20, v.Y - 20);
    // With V at (100, 100) and side 1, the shaft runs from (80, 120) to (120, 80) and the strokes
    // end at (110, 85) and (115, 90).
    p.drawLine(QPoint(v.X - side * 20, v.Y + 20), tip);
    p.drawLine(tip, QPoint(v.X + side * 10, v.Y - 15));
    p.drawLine(tip, QPoint(v.X + side * 15, v.Y - 10));

    // Each half of the connection keeps its length text, however short the
    // connection (a short one once lost both).
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double length = std::hypot(dx, dy);
    const model::TVdt& vdt = *parcel.Vdt;
    // Gives the point where the connection meets the circle, towards a for -1 and towards b for 1.
    // For a = (0, 0) and b = (100, 0) these are (35, 0) and (65, 0). With a and b on the same spot
    // there is no direction to divide by, so V itself is used.
    const auto along = [&](int sign) {
        if (length == 0)
            return v;
        return TPixelPoint { v.X + sign * static_cast<int>(std::lround(dx / length * VdtRadius)),
            v.Y + sign * static_cast<int>(std::lround(dy / length * VdtRadius)) };
    };
    DrawLinkText(a, along(-1), platform::FormatFixed(vdt.Position, 2), parcel.Wire);
    // The position counts from a, so the second half gets the rest: a length of 1.5 with a
    // position of 0.6 leaves 0.9.
    DrawLinkText(along(1), b, platform::FormatFixed(parcel.Length - vdt.Position, 2), parcel.Wire);
    DrawLabelText({ v.X + VdtRadius + 3, v.Y + 3 }, vdt.Caption.str(), TTextStyle::Plain);
}

// ---------------------------------------------------------------------------
// Node labels and back-up links

void TSchemePainter::DrawPointLabel(const model::TParcel& parcel)
{
    // Takes the first side without a link, trying up, down, left and right in that order; with all
    // four taken, the name goes up and to the left. The flags come from LinkScheme. The gap of 6
    // clears the dot's radius of 4. For a point at (300, 200) with a link up but none down, a text
    // 40 wide starts at (280, 206).
    const TDrawItem& item = parcel.DrawItem;
    const TPixelPoint at = PixelOf(item);
    if (!Visible(QRect(Q(at), QSize(1, 1))))
        return;
    const std::string text = parcel.EndName.str();
    const QSize size = MeasureText(text, TTextStyle::Bold);
    const int w = size.width();
    const int h = size.height();
    TPixelPoint corner;
    if (!item.LinkUp)
        corner = { at.X - w / 2, at.Y - 6 - h };
    else if (!item.LinkDown)
        corner = { at.X - w / 2, at.Y + 6 };
    else if (!item.LinkLeft)
        corner = { at.X - 6 - w, at.Y - h / 2 };
    else if (!item.LinkRight)
        corner = { at.X + 6, at.Y - h / 2 };
    else
        corner = { at.X - w - 2, at.Y - 6 - h };
    DrawLabelText(corner, text, TTextStyle::Bold);
}

// The mode must have a draw item, which is followed without a test. The start is a stored grid
// place, so only the labelled end goes with the mouse.
void TSchemePainter::DrawModeWork(const model::TModeWork& mode, TGridPoint jumperStart, bool moving,
    TPixelPoint mouse, const std::string& endLabel)
{
    const TDrawItem& item = *mode.DrawItem;
    const TPixelPoint a = model::GridToPixel(jumperStart.X, jumperStart.Y);
    const TPixelPoint b = moving ? mouse : PixelOf(item);
    if (!Visible(Around(a, b)))
        return;
    PaintScope scope(*this);
    if (!scope.Active())
        return;
    QPainter& p = Painter();
    p.setPen(item.Selected ? colors::Selected : colors::Jumper);
    p.drawLine(Q(a), Q(b));
    DrawLinkText(a, b, platform::FloatToStr(mode.JumperLength), mode.JumperWire);

    const QSize size = MeasureWrappedText(endLabel, 12, TTextStyle::Plain);
    const int w = size.width();
    const int h = size.height();
    TPixelPoint at;
    // Puts the label beyond the end, away from the start, on the axis where the link is longer;
    // equal spans count as vertical. `at` is the middle of the label's top edge, so with the start
    // at X 500, the end at X 300 and a label 80 wide, at.X is 259 and the text spans 219 to 299.
    if (std::abs(a.X - b.X) > std::abs(a.Y - b.Y))
        at = { b.X <= a.X ? b.X - 1 - w / 2 : b.X + 1 + w / 2, b.Y - h / 2 };
    else
        at = { b.X, b.Y < a.Y ? b.Y - 1 - h : b.Y + 1 };
    DrawWrappedText(at, endLabel, 12, TTextStyle::Plain);
}

// ---------------------------------------------------------------------------
// The full redraw

void TSchemePainter::CollectItems(const model::TProject& project, std::vector<const model::TDrawItem*>& items)
{
    items.clear();
    const model::TSourceList& sources = project.Sources;
    for (int s = 0; s < sources.GetCount(); ++s) {
        const model::TSource& source = sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            const model::TLine& line = source.Lines.Items(l);
            items.push_back(&line.DrawItem);
            for (int p = 0; p < line.Parcels.GetCount(); ++p)
                items.push_back(&line.Parcels.Items(p).DrawItem);
        }
    }
}

void TSchemePainter::LinkScheme(model::TProject& project)
{
    project.LinkParcelDrawItems();
    model::TSourceList& sources = project.Sources;
    for (int s = 0; s < sources.GetCount(); ++s) {
        model::TSource& source = sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            model::TParcelList& parcels = source.Lines.Items(l).Parcels;
            // The link flags are kept for branch points only.
            for (int p = 0; p < parcels.GetCount(); ++p)
                parcels.Items(p).DrawItem.Kind = model::ParcelKind(parcels.Items(p));
            source.LinkDrawItems(l);
        }
    }
    // Records the state these links belong to; DrawScheme compares later lists with it.
    CollectItems(project, linked_);
    linksStale_ = false;
}

void TSchemePainter::DrawScheme(model::TProject& project)
{
    // The outermost scope of a redraw: the routines below share its painter and the view is told
    // once, at the end. With no image the links are still refreshed, though nothing is painted.
    PaintScope scope(*this);
    // While an element follows the mouse its stored place stays: the links
    // wait for its release.
    if (!Move.On) {
        CollectItems(project, current_);
        if (linksStale_ || current_ != linked_)
            LinkScheme(project);
    }
    DrawBackground();
    const model::TTransList& trans = TransList ? *TransList : NoTransformers();
    model::TSourceList& sources = project.Sources;

    for (int s = 0; s < sources.GetCount(); ++s) {
        model::TSource& source = sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            model::TLine& line = source.Lines.Items(l);
            const bool headMoving
                = Move.On && Move.Kind == model::dkLineHead && Move.SourceIndex == s && Move.LineIndex == l;
            DrawLineHead(line.DrawItem, headMoving, MousePoint, source.Name.str() + " л." + line.Name.str());
            for (int p = 0; p < line.Parcels.GetCount(); ++p) {
                model::TParcel& parcel = line.Parcels.Items(p);
                // Set before the visibility test can skip the section, because the drag test, the
                // choice of symbol and the second pass all read it.
                parcel.DrawItem.Kind = model::ParcelKind(parcel);
                const int kind = parcel.DrawItem.Kind;
                const bool moving = Move.On && Move.Kind == kind && Move.SourceIndex == s
                    && Move.LineIndex == l && Move.ParcelIndex == p;
                // Off the view: not even its texts are made.
                if (!moving && !ParcelVisible(parcel, PixelOf(parcel.DrawItem)))
                    continue;
                const std::string label = kind == model::dkNode ? std::string() : parcel.LoadLabel(trans);
                if (parcel.HasVdt())
                    DrawParcelVdt(parcel, moving, MousePoint, label);
                else
                    DrawParcel(parcel, moving, MousePoint, label);
            }
        }
    }

    // Names come in a pass of their own, after all the connections, so that no connection is drawn
    // across them.
    for (int s = 0; s < sources.GetCount(); ++s) {
        model::TSource& source = sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            const model::TParcelList& parcels = source.Lines.Items(l).Parcels;
            for (int p = 0; p < parcels.GetCount(); ++p)
                if (parcels.Items(p).DrawItem.Kind == model::dkNode)
                    DrawPointLabel(parcels.Items(p));
        }
    }

    for (int s = 0; s < sources.GetCount(); ++s) {
        const model::TSource& source = sources.Items(s);
        for (int m = 0; m < source.ModeWorks.GetCount(); ++m) {
            const model::TModeWork& mode = source.ModeWorks.Items(m);
            // A link whose start names no point of its line (a hand-edited
            // file) is left out rather than stopping the whole drawing.
            if (!source.HasJumperNode(mode))
                continue;
            const bool moving
                = Move.On && Move.Kind == model::dkModeWork && Move.SourceIndex == s && Move.ModeIndex == m;
            // The end label is asked of the whole source list, not of this source alone.
            DrawModeWork(mode, source.JumperNodePos(mode), moving, MousePoint, sources.JumperEndLabel(mode));
        }
    }
}

// ---------------------------------------------------------------------------
// Drag layer and rubber bands

void TSchemePainter::BeginDragItem(const TDrawItem& item)
{
    // The drag layer is placed in view coordinates, unlike the drawing routines, which take field
    // pixels.
    const TPixelPoint at = GridToView(item.X, item.Y);
    const TPixelRect r = model::ItemRect(item, at);
    // At least one pixel each way, as a QImage with a zero side would be null.
    dragLayer_.Bitmap = QImage(
        std::max(r.Right - r.Left, 1), std::max(r.Bottom - r.Top, 1), QImage::Format_ARGB32_Premultiplied);
    dragLayer_.Bitmap.fill(colors::DragFill);
    dragLayer_.Location = QPoint(r.Left, r.Top);
    dragLayer_.MasterAlpha = 125;
    dragLayer_.Visible = true;
    // No PaintScope is opened here, since the scheme's image is untouched, so the view has to be
    // told directly.
    Changed();
}

void TSchemePainter::BeginDragLink(const TDrawItem& item)
{
    const TPixelPoint a = GridToView(item.X, item.Y);
    const TPixelPoint b
        = item.Parent ? model::ParentLinkPoint(*item.Parent, GridToView(item.Parent->X, item.Parent->Y)) : a;
    // From (least - 4) to (greatest + 4), the far edges outside as a rectangle's are.
    const QRect box(
        std::min(a.X, b.X) - 4, std::min(a.Y, b.Y) - 4, std::abs(a.X - b.X) + 8, std::abs(a.Y - b.Y) + 8);
    dragLayer_.Bitmap = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    dragLayer_.Bitmap.fill(Qt::white);
    {
        QPainter p(&dragLayer_.Bitmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The connection grown by 3 pixels on every side.
        p.setPen(QPen(colors::DragLinkOutline, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(Q(a) - box.topLeft(), Q(b) - box.topLeft());
    }
    dragLayer_.Location = box.topLeft();
    dragLayer_.MasterAlpha = 125;
    dragLayer_.Visible = true;
    Changed();
}

void TSchemePainter::HideDragLayer()
{
    // A repeated call does not notify the view again. The layer's image is kept and only hidden.
    if (!dragLayer_.Visible)
        return;
    dragLayer_.Visible = false;
    Changed();
}

void TSchemePainter::DrawRubberLine(TPixelPoint a, TPixelPoint b)
{
    PaintScope scope(*this);
    if (!scope.Active())
        return;
    QPainter& p = Painter();
    // With a black pen this mode inverts the pixels under the line, so drawing the same line again
    // restores them. That holds as long as the image was not redrawn or resized in between.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(Q(a), Q(b));
    // Put back because the painter may belong to an outer scope that goes on drawing.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Draws a single line from a to b in the given colour. It replaces the pixels instead of inverting
// them, so a second call does not remove it; that takes a redraw.
void TSchemePainter::DrawRubberFrame(TPixelPoint a, TPixelPoint b, const QColor& color)
{
    PaintScope scope(*this);
    if (!scope.Active())
        return;
    QPainter& p = Painter();
    p.setPen(QPen(color, 0));
    p.drawLine(Q(a), Q(b));
}

} // namespace scheme
