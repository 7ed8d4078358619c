/*
 * Divides a widget into two panes with a bar between them that can be dragged, set by program or
 * screen reader, or thrown to one end by a click on its hot spot. Position changes meet in
 * SetPositionInternal, which clamps, asks OnChanging, stores the position, lays out and then tells
 * OnChange and accessibility. UpdateLayout derives the pane, bar and hot spot rectangles that
 * painting and mouse handling read. Between BeginLoading and Loaded, values are stored without
 * clamping or layout, and Loaded applies them together. Resizing works from the percentage, the
 * fixed pane's size or the last requested position.
 */
#include "shellctrls/splitter/VcSplit.h"

#include "shellctrls/shell/VcShellConsts.h"

#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/drawing/VcProperties.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Round to nearest, an exact half to the even neighbour (as positions and
// percentages are rounded).
int RoundHalfEven(double value)
{
    // nearbyint follows the current floating-point rounding mode, so this depends on the default
    // one being set: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

// The checkered bar that shows where a dragged bar will land; it lies over
// the splitter's parent and lets the mouse through.
class TDragBarOverlay : public QWidget {
public:
    explicit TDragBarOverlay(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("VcSplitterDragBar"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), DitherPatternBrush(clBlack, clWhite));
    }
};

// Our own pointers over the bar: two lines across the axis with arrows both
// ways; the hot spot variants add a small box between the lines.
QPixmap DrawSplitterCursor(bool horizontal, bool hotSpot)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The picture is drawn once for the horizontal case and turned for the other. The turn takes
    // (x, y) to (32 - y, x), so the left arrow's tip at (3, 16) lands at (16, 3) and points up.
    if (!horizontal) {
        p.translate(32, 0);
        p.rotate(90);
    }
    const auto shape = [&](const QColor& color, int grow) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRect(13 - grow, 7 - grow, 2 + 2 * grow, 18 + 2 * grow);
        p.drawRect(17 - grow, 7 - grow, 2 + 2 * grow, 18 + 2 * grow);
        const QPolygon left { QPoint(3 - grow, 16), QPoint(9 + grow, 10 - 2 * grow),
            QPoint(9 + grow, 22 + 2 * grow) };
        const QPolygon right { QPoint(29 + grow, 16), QPoint(23 - grow, 10 - 2 * grow),
            QPoint(23 - grow, 22 + 2 * grow) };
        p.drawPolygon(left);
        p.drawPolygon(right);
        p.drawRect(9, 15 - grow, 4, 2 + 2 * grow);
        p.drawRect(19, 15 - grow, 4, 2 + 2 * grow);
        if (hotSpot)
            p.drawRect(14 - grow, 2 - grow, 4 + 2 * grow, 4 + 2 * grow);
    };
    // The white shape is one pixel larger and goes first, so the black one over it keeps a white
    // outline and the pointer shows on dark and light ground alike.
    shape(Qt::white, 1);
    shape(Qt::black, 0);
    return pixmap;
}

int StyleAmount(TFrameStyleEx style, int bevelWidth)
{
    using enum TFrameStyleEx;
    switch (style) {
    case fsFlat:
        return 1;
    case fsGroove:
    case fsBump:
    case fsLowered:
    case fsButtonDown:
    case fsRaised:
    case fsButtonUp:
        return 2;
    case fsStatus:
    case fsPopup:
        return bevelWidth;
    default:
        return 0;
    }
}

std::string ObjectName(const QObject& object)
{
    return object.objectName().toStdString();
}

// Lists the pane's direct children by object name. A child without a name is left out, since
// Loaded finds the controls again by name alone.
TStoredValue NameList(const TVcSplitterPane& pane)
{
    std::vector<TStoredValue> names;
    for (QObject* child : pane.children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->objectName().isEmpty())
            names.push_back(TStoredValue::MakeIdentifier(ObjectName(*w)));
    return TStoredValue::MakeList(std::move(names));
}

} // namespace

// ---- Panes -----------------------------------------------------------------------

TVcSplitterPane::TVcSplitterPane(TVcSplitter* splitter)
    : TVcCustomPanel(splitter)
    , splitter_(splitter)
{
    SetBorderOuter(TFrameStyleEx::fsNone);
    setFocusPolicy(Qt::NoFocus);
}

TVcPaneData::TVcPaneData(TVcSplitter* splitter, TVcSplitterPane* pane)
    : QObject(splitter)
    , splitter_(splitter)
    , pane_(pane)
{
}

void TVcPaneData::SetVisible(bool value)
{
    if (visible_ == value)
        return;
    // Stored before setVisible because that call sends the pane a show or hide event, which the
    // splitter's eventFilter compares with visible_. Finding them equal, the filter does not lay
    // out a second time.
    visible_ = value;
    pane_->setVisible(value);
    // The splitter is null for the default pane data that StoredEntries builds for comparison.
    if (splitter_)
        splitter_->UpdateLayout();
}

// Copies the properties this class declares, through their setters, so that a changed Visible also
// shows or hides the pane and lays out again. Starting at propertyOffset leaves out objectName,
// which belongs to QObject.
void TVcPaneData::Assign(const TVcPaneData& source)
{
    const QMetaObject& meta = staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        meta.property(i).write(this, meta.property(i).read(&source));
}

// ---- The splitter ------------------------------------------------------------------

TVcSplitter::TVcSplitter(QWidget* parent)
    : TVcCustomPanel(parent)
{
    // UpdateHover picks from cursors_ by number, so this order must stay: horizontal at 0 and 1,
    // vertical at 2 and 3, with the hot spot variant second in each pair.
    const char* cursorNames[]
        = { "VCSPLIT_HORZ", "VCSPLIT_HORZHOTSPOT", "VCSPLIT_VERT", "VCSPLIT_VERTHOTSPOT" };
    for (int i = 0; i < 4; ++i)
        cursors_[i] = SplitterCursor(cursorNames[i]);
    upperLeftPane_ = new TVcSplitterPane(this);
    upperLeftPane_->setObjectName(QStringLiteral("UpperLeftPane"));
    lowerRightPane_ = new TVcSplitterPane(this);
    lowerRightPane_->setObjectName(QStringLiteral("LowerRightPane"));
    upperLeft_ = new TVcPaneData(this, upperLeftPane_);
    // The last of the four objects to be made. UpdateLayout and UpdateClientMargins test this
    // pointer alone to know that both panes and their data exist, so it must stay last.
    lowerRight_ = new TVcPaneData(this, lowerRightPane_);
    SetBorderOuter(TFrameStyleEx::fsNone);
    // Without tracking, moves would arrive only with a button down, and the pointer and hot spot
    // highlight could not follow the mouse.
    setMouseTracking(true);
    // The panes show the usual pointer, not the bar's one the splitter may
    // have at that moment, and tell the splitter the pointer left the bar.
    for (TVcSplitterPane* pane : { upperLeftPane_, lowerRightPane_ }) {
        pane->setCursor(Qt::ArrowCursor);
        pane->installEventFilter(this);
    }
    resize(200, 100);
    UpdateLayout();
}

TVcSplitter::~TVcSplitter()
{
    // The overlay is normally a child of the splitter's parent, so destroying the splitter in the
    // middle of a drag would otherwise leave it on screen.
    delete dragOverlay_;
}

// The length of the axis the bar moves along. In the horizontal orientation the panes lie side by
// side, the bar stands upright and positions count in x.
int TVcSplitter::Size() const
{
    return orientation_ == TOrientation::orHorizontal ? width() : height();
}

int TVcSplitter::BorderThickness() const
{
    int thickness = GetBorderWidth();
    for (TSide side : { TSide::sdLeft, TSide::sdTop })
        if (GetBorderSides().Contains(side))
            thickness += StyleAmount(GetBorderOuter(), GetBevelWidth())
                + StyleAmount(GetBorderInner(), GetBevelWidth());
    return thickness;
}

bool TVcSplitter::BothPanesVisible() const
{
    return upperLeft_->GetVisible() && lowerRight_->GetVisible();
}

// Limits a position to what the margins, the bar and the borders leave. At size 200 without
// borders, with a bar of 6 and margins of 20 and 30, positions run from 20 to 200 - 30 - 6 = 164.
// With one pane hidden there is no bar to limit and the value passes unchanged. Callers use
// INT_MAX to mean as far as possible.
int TVcSplitter::ClampPosition(int value) const
{
    if (!BothPanesVisible())
        return value;
    // A bar closed by the hot spot may pass the margins when hotSpotIgnoreMargins_ is set.
    // ClickHotSpot therefore sets hotSpotClosed_ before it moves the bar.
    const bool ignoreMargins = hotSpotClosed_ && hotSpotIgnoreMargins_;
    const long long low = ignoreMargins ? 0 : marginMin_;
    const long long high = static_cast<long long>(Size()) - (ignoreMargins ? 0 : marginMax_) - splitterWidth_
        - 2LL * BorderThickness();
    long long result = value;
    if (result < low)
        result = low;
    // The upper limit is applied last and wins when the two cross: size 20, a bar of 6 and margins
    // of 30 give limits 30 and -16, and so -16 before the final step.
    if (result > high)
        result = high;
    // A splitter narrower than its bar and margins would get a negative
    // position, and panes of negative size; the bar then sits at the start.
    return static_cast<int>(std::max(result, 0LL));
}

// The one place where position_ changes. An equal value ends here unless reapplying_ is set, which
// forces clamping, layout and events for an unchanged number after the size or margins changed. A
// refusal by OnChanging leaves position, percentage and layout as they were.
void TVcSplitter::SetPositionInternal(int value)
{
    if (!reapplying_ && value == position_)
        return;
    // During loading the size and margins may not be final, so the value is taken as it is; Loaded
    // clamps it later.
    if (!loading_)
        value = ClampPosition(value);
    bool allow = true;
    if (OnChanging)
        OnChanging(this, value, allow);
    if (!allow)
        return;
    position_ = value;
    const int s = HalfBarSize();
    // Callers that placed the bar from a percentage set keepPercent_, so the rounded pixel
    // position does not write back a slightly different one.
    if (!keepPercent_)
        percent_ = s != 0 ? RoundHalfEven(static_cast<double>(value) / s * 100) : 0;
    // Panes and fixedSize_ are brought up to date before OnChange, so a handler sees the new
    // geometry.
    UpdateLayout();
    UpdateFixedSize();
    if (OnChange)
        OnChange(this);
    NotifyValueChanged();
}

// Leaves requestedPos_ alone, unlike RequestPosition.
void TVcSplitter::SetPosition(int value)
{
    SetPositionInternal(value);
}

// For a position asked for by a user, here through accessibility. What is remembered is the
// position reached after clamping and a possible refusal, not the number passed in.
void TVcSplitter::RequestPosition(int value)
{
    if (value == position_)
        return;
    SetPositionInternal(value);
    RememberRequested();
}

// Records the size a later resize tries to restore: the upper-left pane's length, or, with the
// lower-right pane fixed, everything from the bar to the end. Size 200 and position 150 give 150
// in the first case and 50 in the second.
void TVcSplitter::RememberRequested()
{
    requestedPos_ = fixedPane_ == TVcFixedPane::fpUpperLeft ? position_ : Size() - position_;
}

// Same measure as requestedPos_, but renewed at each applied position, so it also follows clamping
// by a small splitter. The difference between the two tells resizeEvent that a pane was squeezed.
void TVcSplitter::UpdateFixedSize()
{
    fixedSize_ = fixedPane_ == TVcFixedPane::fpUpperLeft ? position_ : Size() - position_;
}

void TVcSplitter::ReapplyPosition()
{
    reapplying_ = true;
    SetPositionInternal(position_);
    reapplying_ = false;
}

// The percentages are both counted from the start, but the upper margin is a distance from the
// end. If HalfBarSize() gives 200, limits of 10 and 90 percent become margins of 20 and 200 - 180
// = 20.
void TVcSplitter::MarginsFromPercent()
{
    const int s = HalfBarSize();
    marginMin_ = RoundHalfEven(percentMin_ / 100.0 * s);
    marginMax_ = s - RoundHalfEven(percentMax_ / 100.0 * s);
}

void TVcSplitter::SetMarginMin(int value)
{
    value = std::max(value, 0);
    // The two margins together may not exceed the splitter: at size 200 with an upper margin of
    // 150, asking for 80 gives 50. The bar is not moved here; the new margin counts from the next
    // time a position is clamped.
    if (value + marginMax_ > Size())
        value = Size() - marginMax_;
    marginMin_ = value;
}

void TVcSplitter::SetMarginMax(int value)
{
    value = std::max(value, 0);
    if (marginMin_ + value > Size())
        value = Size() - marginMin_;
    marginMax_ = value;
}

void TVcSplitter::SetPercentMin(int value)
{
    percentMin_ = std::max(value, 0);
    // While loading only the percentage is kept, since the size may still change; Loaded derives
    // the margins from it.
    if (usePercent_ && !loading_)
        marginMin_ = RoundHalfEven(percentMin_ / 100.0 * HalfBarSize());
}

void TVcSplitter::SetPercentMax(int value)
{
    percentMax_ = std::min(value, 100);
    if (usePercent_ && !loading_)
        marginMax_ = HalfBarSize() - RoundHalfEven(percentMax_ / 100.0 * HalfBarSize());
}

void TVcSplitter::SetPercent(int value)
{
    if (value == percent_)
        return;
    percent_ = value;
    if (loading_)
        return;
    // Switching to percentages reapplies the present position, and that overwrites percent_ with
    // the old share. Hence the second assignment below, before the bar is moved.
    SetUsePercent(true);
    percent_ = value;
    SetPositionInternal(RoundHalfEven(value / 100.0 * HalfBarSize()));
}

void TVcSplitter::SetUsePercent(bool value)
{
    usePercent_ = value;
    // A percentage and a fixed lower-right pane exclude each other: this setter puts the fixed
    // pane back to the upper left, and SetFixedPane drops the percentage when it fixes the lower
    // right.
    if (value)
        fixedPane_ = TVcFixedPane::fpUpperLeft;
    if (loading_)
        return;
    if (value)
        MarginsFromPercent();
    // The margins must be derived first, because reapplying clamps the position against them.
    ReapplyPosition();
}

void TVcSplitter::SetFixedPane(TVcFixedPane value)
{
    if (value == TVcFixedPane::fpLowerRight)
        usePercent_ = false;
    fixedPane_ = value;
    if (loading_)
        return;
    // Both sizes are measured from a different end after the change. Left as they were, the next
    // resize would take the old pane's length for the new one's.
    RememberRequested();
    UpdateFixedSize();
}

void TVcSplitter::SetOrientation(TOrientation value)
{
    if (orientation_ == value)
        return;
    orientation_ = value;
    if (loading_)
        return;
    // The bar keeps its share of the new axis: at 25 percent, a HalfBarSize() of 100 puts it at
    // 25. reapplying_ forces the layout even when that equals the old pixel position, and
    // keepPercent_ guards the percentage against rounding.
    if (usePercent_) {
        MarginsFromPercent();
        keepPercent_ = true;
        reapplying_ = true;
        SetPositionInternal(RoundHalfEven(percent_ / 100.0 * HalfBarSize()));
        reapplying_ = false;
        keepPercent_ = false;
    } else {
        // Without percentages the position stays the same number of pixels, now counted along the
        // other axis.
        UpdateLayout();
    }
    update();
}

void TVcSplitter::SetSplitterStyle(TVcSplitterStyle value)
{
    splitterStyle_ = value;
    // Groove and bump draw two strips of 3 pixels side by side, so they need 6.
    if (value != TVcSplitterStyle::ssStandard && splitterWidth_ < 6)
        SetSplitterWidth(6);
    update();
}

void TVcSplitter::SetSplitterWidth(int value)
{
    // A width of 0 is allowed: the bar rectangle is then empty, which also turns off its painting,
    // its hot spot and its mouse handling.
    value = std::clamp(value, 0, 0xFFFF);
    if (splitterWidth_ == value)
        return;
    splitterWidth_ = value;
    UpdateLayout();
    update();
}

void TVcSplitter::SetHotSpotVisible(bool value)
{
    hotSpotVisible_ = value;
    if (value && splitterWidth_ < 7)
        SetSplitterWidth(7);
    update();
}

void TVcSplitter::SetHotSpotSizePercent(int value)
{
    hotSpotSizePercent_ = value;
    UpdateHotSpotRect();
    update();
}

void TVcSplitter::SetHotSpotColor(TColor value)
{
    // The plain look setters repaint only when ChangeField reports a change. None of them affects
    // the layout.
    if (ChangeField(hotSpotColor_, value))
        update();
}

void TVcSplitter::SetHotSpotHighlight(TColor value)
{
    if (ChangeField(hotSpotHighlight_, value))
        update();
}

void TVcSplitter::SetHotSpotDotColor(TColor value)
{
    if (ChangeField(hotSpotDotColor_, value))
        update();
}

void TVcSplitter::SetHotSpotFrameColor(TColor value)
{
    if (ChangeField(hotSpotFrameColor_, value))
        update();
}

void TVcSplitter::SetHotSpotDirection(TVcHotSpotDirection value)
{
    if (ChangeField(hotSpotDirection_, value))
        update();
}

void TVcSplitter::SetGradientColorAdjustment(int value)
{
    if (ChangeField(gradientColorAdjustment_, value))
        update();
}

void TVcSplitter::SetGradientPath(TVcGroupBarGradientPath value)
{
    if (ChangeField(gradientPath_, value))
        update();
}

// Copies the values into the splitter's own pane data. The object passed in is not kept, and null
// or the own object changes nothing.
void TVcSplitter::SetUpperLeft(TVcPaneData* value)
{
    if (value && value != upperLeft_)
        upperLeft_->Assign(*value);
}

void TVcSplitter::SetLowerRight(TVcPaneData* value)
{
    if (value && value != lowerRight_)
        lowerRight_->Assign(*value);
}

void TVcSplitter::UpdateClientMargins()
{
    TVcCustomPanel::UpdateClientMargins();
    // Can be called before the constructor has made the panes, hence the test.
    if (lowerRight_)
        UpdateLayout();
}

// ---- Layout --------------------------------------------------------------------------

QRect TVcSplitter::AxisRect(int start, int length) const
{
    const QRect client = ClientRect();
    // A start beyond the client's end gives a negative length, which is cut to an empty rectangle.
    length = std::max(length, 0);
    if (orientation_ == TOrientation::orHorizontal)
        return QRect(start, client.top(), length, std::max(client.height(), 0));
    return QRect(client.left(), start, std::max(client.width(), 0), length);
}

// Computes the geometry from position_, which counts from the client's start and not from the
// widget's edge. With the client at 2, position 50 and a bar of 6, the upper-left pane covers 2 to
// 51, the bar starts at 52 and the lower-right pane at 58.
void TVcSplitter::UpdateLayout()
{
    if (loading_ || !lowerRight_)
        return;
    const QRect client = ClientRect();
    const bool horizontal = orientation_ == TOrientation::orHorizontal;
    const int start = horizontal ? client.left() : client.top();
    const int end = horizontal ? client.left() + client.width() : client.top() + client.height();
    const bool ul = upperLeft_->GetVisible(), lr = lowerRight_->GetVisible();
    if (ul && lr) {
        upperLeftPane_->setGeometry(AxisRect(start, position_));
        barRect_ = AxisRect(start + position_, splitterWidth_);
        const int lowerStart = start + position_ + splitterWidth_;
        lowerRightPane_->setGeometry(AxisRect(lowerStart, end - lowerStart));
    } else {
        // One visible pane takes the whole client and the other gets no length. position_ is left
        // alone, so the bar returns to its place when both are visible again. The empty bar
        // rectangle keeps clicks and painting away from it meanwhile.
        upperLeftPane_->setGeometry(ul ? client : AxisRect(start, 0));
        barRect_ = QRect(client.topLeft(), QSize(0, 0));
        lowerRightPane_->setGeometry(lr ? client : AxisRect(start, 0));
    }
    UpdateHotSpotRect();
    // repaint draws at once, where update would wait for the event loop and let the panes lag
    // behind the mouse.
    if (realTimeDrag_) {
        upperLeftPane_->repaint();
        lowerRightPane_->repaint();
    }
    update();
}

void TVcSplitter::UpdateHotSpotRect()
{
    if (barRect_.isEmpty()) {
        hotSpotRect_ = QRect();
        return;
    }
    const bool horizontal = orientation_ == TOrientation::orHorizontal;
    const int barStart = horizontal ? barRect_.top() : barRect_.left();
    const int barLength = horizontal ? barRect_.height() : barRect_.width();
    // Half the length is rounded first and doubled later, so the hot spot lies evenly about the
    // middle and has an even length. A bar of 200 at 30 percent gives half 30, middle 100 and a
    // spot from 70, 60 long.
    const int half = RoundHalfEven(hotSpotSizePercent_ / 100.0 * barLength) / 2;
    const int middle = barStart + barLength / 2;
    hotSpotRect_ = horizontal ? QRect(barRect_.left(), middle - half, barRect_.width(), 2 * half)
                              : QRect(middle - half, barRect_.top(), 2 * half, barRect_.height());
}

void TVcSplitter::resizeEvent(QResizeEvent* event)
{
    TVcCustomPanel::resizeEvent(event);
    if (loading_)
        return;
    const int size = Size();
    // The position may stay the same number while the limits moved, so each branch needs the
    // forced pass through SetPositionInternal.
    reapplying_ = true;
    if (usePercent_) {
        MarginsFromPercent();
        const int s = HalfBarSize();
        // The percentage is what is kept: re-deriving it from the rounded
        // (or clamped) position would let the bar creep away from it over
        // repeated resizes.
        keepPercent_ = true;
        // A closed bar stays at its end at the new size; its present percentage is not used.
        SetPositionInternal(hotSpotClosedToMin_ ? 0
                : hotSpotClosedToMax_           ? s
                                                : RoundHalfEven(percent_ / 100.0 * s));
        keepPercent_ = false;
    } else if (fixedPane_ == TVcFixedPane::fpLowerRight) {
        // fixedSize_ runs from the bar to the end. With 50 kept, growing from 200 to 300 moves the
        // bar from 150 to 250.
        int position = size - fixedSize_;
        // A lower-right pane squeezed by a small splitter grows back to the
        // size it was asked to have.
        if (!hotSpotClosed_ && requestedPos_ > size - position)
            position = size - requestedPos_;
        // The place to reopen at moves with the far edge, so the lower-right pane opens at the
        // size last requested.
        if (hotSpotClosed_)
            hotSpotPosition_ = size - requestedPos_;
        SetPositionInternal(position);
    } else {
        // INT_MAX is clamped to the farthest position, so a bar closed to the maximum follows the
        // edge.
        SetPositionInternal(hotSpotClosedToMin_ ? 0 : hotSpotClosedToMax_ ? INT_MAX : position_);
        // A position that had been clamped by a small splitter goes back toward the requested one,
        // as far as the new limits allow. With 120 requested and 94 reached at size 100, growing
        // to 200 gives 120 again.
        if (!hotSpotClosed_ && requestedPos_ > position_)
            SetPositionInternal(requestedPos_);
    }
    reapplying_ = false;
    // Needed besides the calls above because a refusal by OnChanging skips their layout, although
    // the widget's size has changed.
    UpdateLayout();
}

void TVcSplitter::showEvent(QShowEvent* event)
{
    TVcCustomPanel::showEvent(event);
    upperLeftPane_->update();
    lowerRightPane_->update();
}

void TVcSplitter::hideEvent(QHideEvent* event)
{
    TVcCustomPanel::hideEvent(event);
    upperLeftPane_->update();
    lowerRightPane_->update();
}

// ---- Loading and stored entries ----------------------------------------------------

void TVcSplitter::BeginLoading()
{
    loading_ = true;
}

// Ends loading and applies what was stored. The flag is cleared first, since clamping and layout
// are held back while it is set. Controls named in the entries move into their panes last, when
// the window's widgets can be found.
void TVcSplitter::Loaded()
{
    loading_ = false;
    QPointer<QWidget> active = window()->focusWidget();
    // Taken before the position is clamped. A stored 150 in an upper-left pane of a splitter still
    // 100 wide is thus remembered and comes back when the window grows.
    RememberRequested();
    if (usePercent_)
        MarginsFromPercent();
    ReapplyPosition();
    UpdateLayout();
    QWidget* form = window();
    const auto adopt = [form](std::vector<std::string>& names, TVcSplitterPane* pane) {
        for (const std::string& name : names) {
            auto* control = form->findChild<QWidget*>(QString::fromStdString(name));
            // A name may match nothing, the pane itself or something that contains it. The last
            // two would make a widget its own ancestor.
            if (!control || control == pane || control->isAncestorOf(pane))
                continue;
            // setParent hides a widget, so its own hidden state is read first and put back. It can
            // also take the focus away, which is why the focused widget is saved above and
            // restored at the end.
            const bool hidden = control->isHidden();
            control->setParent(pane);
            control->setHidden(hidden);
        }
        // Cleared so that a second Loaded does not pull controls back that have since moved
        // elsewhere.
        names.clear();
    };
    adopt(upperLeftNames_, upperLeftPane_);
    adopt(lowerRightNames_, lowerRightPane_);
    if (active)
        active->setFocus();
}

bool TVcSplitter::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    // Throws, so the code after a failed test can rely on the value having the right kind.
    const auto fail = [&](const char* expected) {
        throw EStoredValueError(std::string(metaObject()->className()) + "." + std::string(name) + ": "
                + expected + " is expected",
            0);
    };
    const auto readBoolean = [&](bool& field) {
        if (!value.IsIdentifier() || !StoredBoolean(value.Text, field))
            fail("True or False");
        return true;
    };
    if (SameIdentifier(name, "BarSize")) {
        if (!value.IsList() || value.Items.size() != 4)
            fail("a list of four integers");
        TStoredListReader reader(value);
        // Halved limits keep the width and height below from overflowing: the largest difference,
        // 1073741823 + 1073741824, is exactly INT_MAX.
        const int l = static_cast<int>(reader.ReadInteger(INT_MIN / 2, INT_MAX / 2));
        const int t = static_cast<int>(reader.ReadInteger(INT_MIN / 2, INT_MAX / 2));
        const int r = static_cast<int>(reader.ReadInteger(INT_MIN / 2, INT_MAX / 2));
        const int b = static_cast<int>(reader.ReadInteger(INT_MIN / 2, INT_MAX / 2));
        barRect_ = QRect(l, t, r - l, b - t);
        return true;
    }
    if (SameIdentifier(name, "HotSpotClosed"))
        return readBoolean(hotSpotClosed_);
    if (SameIdentifier(name, "HotSpotClosedToMin"))
        return readBoolean(hotSpotClosedToMin_);
    if (SameIdentifier(name, "HotSpotClosedToMax"))
        return readBoolean(hotSpotClosedToMax_);
    if (SameIdentifier(name, "HotSpotPosition")) {
        if (!value.IsInteger() || value.Integer < INT_MIN || value.Integer > INT_MAX)
            fail("an integer");
        hotSpotPosition_ = static_cast<int>(value.Integer);
        return true;
    }
    const bool upper = SameIdentifier(name, "UpperLeftControls");
    if (upper || SameIdentifier(name, "LowerRightControls")) {
        if (!value.IsList())
            fail("a list of names");
        // The names are only collected here, because the controls may not exist yet; Loaded looks
        // them up.
        std::vector<std::string> names;
        TStoredListReader reader(value);
        while (!reader.EndOfList())
            names.push_back(reader.ReadIdentifier());
        (upper ? upperLeftNames_ : lowerRightNames_) = std::move(names);
        return true;
    }
    // Older layouts kept the margins under these names; they mean nothing now.
    if (SameIdentifier(name, "PositionMin") || SameIdentifier(name, "PositionMax"))
        return true;
    // A dotted name such as "UpperLeft.Visible" goes to that pane's data as the property after the
    // dot. With another prefix it falls through to the base class.
    const auto dot = name.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view pane = name.substr(0, dot);
        TVcPaneData* data = SameIdentifier(pane, "UpperLeft") ? upperLeft_
            : SameIdentifier(pane, "LowerRight")              ? lowerRight_
                                                              : nullptr;
        if (data) {
            WriteStoredProperty(*data, name.substr(dot + 1), value);
            return true;
        }
    }
    return TVcCustomPanel::ReadStoredEntry(name, value);
}

std::vector<std::pair<std::string, TStoredValue>> TVcSplitter::StoredEntries() const
{
    const QRect bar = barRect_;
    // Right and bottom are written as left plus width and top plus height, one past the last
    // pixel, which is how ReadStoredEntry turns them back into a size. QRect::right() would lose a
    // pixel on each round trip.
    std::vector<std::pair<std::string, TStoredValue>> entries {
        { "BarSize",
            TStoredValue::MakeList({ TStoredValue::MakeInteger(bar.left()),
                TStoredValue::MakeInteger(bar.top()), TStoredValue::MakeInteger(bar.left() + bar.width()),
                TStoredValue::MakeInteger(bar.top() + bar.height()) }) },
        { "HotSpotClosed", TStoredValue::MakeBoolean(hotSpotClosed_) },
        { "HotSpotClosedToMin", TStoredValue::MakeBoolean(hotSpotClosedToMin_) },
        { "HotSpotClosedToMax", TStoredValue::MakeBoolean(hotSpotClosedToMax_) },
        { "HotSpotPosition", TStoredValue::MakeInteger(hotSpotPosition_) },
        { "UpperLeftControls", NameList(*upperLeftPane_) },
        { "LowerRightControls", NameList(*lowerRightPane_) },
    };
    // The panes' members that differ from a fresh pane's.
    TVcSplitterPane freshPane(nullptr);
    TVcPaneData fresh(nullptr, &freshPane);
    const QMetaObject& meta = TVcPaneData::staticMetaObject;
    for (const auto& [prefix, data] :
        { std::pair { "UpperLeft.", upperLeft_ }, { "LowerRight.", lowerRight_ } })
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const char* property = meta.property(i).name();
            TStoredValue v = ReadStoredProperty(*data, property);
            if (!(v == ReadStoredProperty(fresh, property)))
                entries.emplace_back(prefix + std::string(property), std::move(v));
        }
    return entries;
}

// ---- Painting ------------------------------------------------------------------------

QRect TVcSplitter::BarSpan(int along, int alongLength, int across, int acrossLength) const
{
    return orientation_ == TOrientation::orHorizontal ? QRect(across, along, acrossLength, alongLength)
                                                      : QRect(along, across, alongLength, acrossLength);
}

void TVcSplitter::PaintBar(QPainter& p)
{
    if (barRect_.isEmpty())
        return;
    const QRect bar = barRect_;
    if (splitterStyle_ == TVcSplitterStyle::ssGroove || splitterStyle_ == TVcSplitterStyle::ssBump) {
        p.fillRect(bar, ColorToQColor(GetColor()));
        const bool horizontal = orientation_ == TOrientation::orHorizontal;
        const int alongStart = horizontal ? bar.top() : bar.left();
        const int alongLength = horizontal ? bar.height() : bar.width();
        // The strips meet at the middle: a bar of 6 gives middle 3, with strips on pixels 0 to 2
        // and 3 to 5.
        const int middle = (horizontal ? bar.left() : bar.top()) + splitterWidth_ / 2;
        const TFrameStyleEx strip
            = splitterStyle_ == TVcSplitterStyle::ssGroove ? TFrameStyleEx::fsStatus : TFrameStyleEx::fsPopup;
        DrawBorder(p, BarSpan(alongStart, alongLength, middle - 3, 3), strip);
        DrawBorder(p, BarSpan(alongStart, alongLength, middle, 3), strip);
        return;
    }
    // In the classic visual style this bar has no gradient and falls through to the plain fill.
    if (splitterStyle_ == TVcSplitterStyle::ssGroupBar && GetVisualStyle() != TVcVisualStyle::vsClassic) {
        DrawVisualStyleBackground(p, bar, GetVisualStyle(), GetGradientColorStyle(),
            gradientPath_ == TVcGroupBarGradientPath::gpBottomToTop, GetGradientColorStart(),
            GetGradientColorStop());
        return;
    }
    if (!GetTransparent())
        p.fillRect(bar, ColorToQColor(GetColor()));
}

// Draws the frame, the fill with the half under the mouse highlighted, an arrow near each end and
// a row of dots between them. The arrows must agree with what ClickHotSpot does in the same state.
void TVcSplitter::PaintHotSpot(QPainter& p)
{
    if (!hotSpotVisible_ || hotSpotRect_.isEmpty())
        return;
    const bool horizontal = orientation_ == TOrientation::orHorizontal;
    const QRect r = hotSpotRect_;
    const int along = horizontal ? r.top() : r.left();
    const int length = horizontal ? r.height() : r.width();
    const int across = horizontal ? r.left() : r.top();
    const int thickness = horizontal ? r.width() : r.height();
    const int middle = along + length / 2;
    const bool both = hotSpotDirection_ == TVcHotSpotDirection::hsdBoth;
    const QRect inside = DrawBox(p, r, hotSpotFrameColor_);
    // While open in both directions the spot is two buttons, so the half under the mouse is lit
    // alone and a line divides them. hotSpotHover_ is 1 for the upper or left half and 2 for the
    // other.
    if (both && !hotSpotClosed_) {
        p.fillRect(inside, ColorToQColor(hotSpotColor_));
        if (hotSpotHover_ == 1)
            p.fillRect(inside.intersected(BarSpan(along, middle - along, across, thickness)),
                ColorToQColor(hotSpotHighlight_));
        else if (hotSpotHover_ == 2)
            p.fillRect(inside.intersected(BarSpan(middle, along + length - middle, across, thickness)),
                ColorToQColor(hotSpotHighlight_));
        p.fillRect(BarSpan(middle, 1, across, thickness), ColorToQColor(hotSpotFrameColor_));
    } else {
        p.fillRect(inside, ColorToQColor(hotSpotHover_ != 0 ? hotSpotHighlight_ : hotSpotColor_));
    }
    // Where a click moves the bar: toward the minimum (left, up) or the maximum.
    bool nearToMin = true, farToMin = true;
    switch (hotSpotDirection_) {
    case TVcHotSpotDirection::hsdMin:
        nearToMin = farToMin = !hotSpotClosed_;
        break;
    case TVcHotSpotDirection::hsdMax:
        nearToMin = farToMin = hotSpotClosed_;
        break;
    case TVcHotSpotDirection::hsdBoth:
        if (hotSpotClosed_) {
            // Closed, both halves do the same thing, reopen, so both arrows point away from the
            // end the bar sits at.
            nearToMin = farToMin = hotSpotClosedToMax_;
        } else {
            nearToMin = true;
            farToMin = false;
        }
        break;
    }
    const QColor dot = ColorToQColor(hotSpotDotColor_);
    const int centre = across + thickness / 2;
    const auto triangle = [&](int start, bool toMin) {
        // Three columns of 1, 3 and 5 pixels, the tip toward the way the bar goes.
        for (int i = 0; i < 3; ++i) {
            const int column = toMin ? centre - 1 + i : centre + 1 - i;
            p.fillRect(BarSpan(start + 2 - i, 2 * i + 1, column, 1), dot);
        }
    };
    triangle(along + 8, nearToMin);
    // Each arrow is 5 pixels long and stays 8 from its end. At length 60 they cover 8 to 12 and 47
    // to 51, with dots at 15, 18 and so on up to 42.
    triangle(along + length - 8 - 5, farToMin);
    for (int offset = 15; offset <= length - 17; offset += 3) {
        // Leaves room around the dividing line: with the middle at 30, the dots at 27, 30 and 33
        // are skipped.
        if (both && !hotSpotClosed_ && std::abs(along + offset - middle) < 4)
            continue;
        p.fillRect(BarSpan(along + offset, 1, centre, 1), dot);
    }
}

void TVcSplitter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Back to front: the panel, the bar, the hot spot on the bar, and DoPaint over them all.
    PaintPanel(p);
    PaintBar(p);
    PaintHotSpot(p);
    DoPaint(p);
}

// ---- Mouse, keys and cursors ----------------------------------------------------------

QCursor TVcSplitter::SplitterCursor(const char* name)
{
    const std::string_view n(name);
    // The pointer's active point is the centre of the 32 by 32 picture, which the turned variant
    // shares.
    return QCursor(DrawSplitterCursor(n.starts_with("VCSPLIT_HORZ"), n.ends_with("HOTSPOT")), 16, 16);
}

int TVcSplitter::AxisPos(QPoint p) const
{
    return orientation_ == TOrientation::orHorizontal ? p.x() : p.y();
}

// Halves are taken along the bar, so an upright bar compares y. A point exactly at the centre
// belongs to the second half.
bool TVcSplitter::InUpperLeftHalf(QPoint p) const
{
    const QPoint centre
        = hotSpotRect_.topLeft() + QPoint(hotSpotRect_.width() / 2, hotSpotRect_.height() / 2);
    return orientation_ == TOrientation::orHorizontal ? p.y() < centre.y() : p.x() < centre.x();
}

// Matches the bar rectangle in UpdateLayout, so the drag overlay shows where the bar will really
// land.
QRect TVcSplitter::BarRectAt(int position) const
{
    const QRect client = ClientRect();
    return AxisRect((orientation_ == TOrientation::orHorizontal ? client.left() : client.top()) + position,
        splitterWidth_);
}

void TVcSplitter::ShowDragBar(int position)
{
    // The overlay lies in the parent's coordinates. A splitter without a parent carries it itself,
    // and then no mapping is needed.
    QWidget* host = parentWidget() ? parentWidget() : this;
    if (!dragOverlay_)
        dragOverlay_ = new TDragBarOverlay(host);
    const QRect bar = BarRectAt(position);
    dragOverlay_->setGeometry(QRect(host == this ? bar.topLeft() : mapTo(host, bar.topLeft()), bar.size()));
    dragOverlay_->raise();
    dragOverlay_->show();
    dragOverlay_->update();
}

// Starts a drag or a hot spot click; which of the two it was is settled by later moves. Other
// buttons, a second press during a drag and points off the bar go to the base class.
void TVcSplitter::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || dragging_ || !barRect_.contains(at)) {
        TVcCustomPanel::mousePressEvent(event);
        return;
    }
    const bool onHotSpot = hotSpotVisible_ && hotSpotRect_.contains(at);
    // A locked bar cannot be dragged, but its hot spot can still be clicked.
    if (lockBar_ && !onHotSpot)
        return;
    // The focus brings Escape to keyPressEvent, so that a drag with the overlay can be given up.
    if (!realTimeDrag_)
        setFocus(Qt::MouseFocusReason);
    grabMouse();
    dragging_ = true;
    hotSpotPressed_ = onHotSpot;
    dragStartPos_ = position_;
    dragOffset_ = AxisPos(at);
    lastDrawnPos_ = position_;
    if (!realTimeDrag_)
        ShowDragBar(position_);
}

void TVcSplitter::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!dragging_) {
        UpdateHover(at);
        TVcCustomPanel::mouseMoveEvent(event);
        return;
    }
    // A locked bar ignores moves after a press on the hot spot, so the press remains a click.
    if (hotSpotPressed_ && lockBar_)
        return;
    // The bar moves by as much as the mouse has: pressed at 52 with the bar at 100, a mouse at 57
    // gives 105. Keeping the press point stops the bar from jumping under the pointer.
    const int newPos = ClampPosition(dragStartPos_ + AxisPos(at) - dragOffset_);
    bool allow = true;
    if (OnChanging)
        OnChanging(this, newPos, allow);
    // Movement along the bar, or beyond a limit already reached, gives the same position and is
    // ignored. A slightly unsteady click on the hot spot therefore stays a click.
    if (!allow || newPos == lastDrawnPos_)
        return;
    // A bar that was really dragged is no longer in its closed place, and the release must not
    // count as a hot spot click.
    hotSpotClosed_ = hotSpotClosedToMin_ = hotSpotClosedToMax_ = false;
    hotSpotPressed_ = false;
    lastDrawnPos_ = newPos;
    if (realTimeDrag_) {
        SetPositionInternal(newPos);
        RememberRequested();
    } else {
        // position_ stays unchanged until the release, where SetPositionInternal asks OnChanging
        // once more.
        ShowDragBar(newPos);
    }
}

// Ends a drag on release, with apply true, or on Escape, with apply false. The overlay goes in
// both cases. Without real-time dragging, Escape leaves the bar where it was, since nothing has
// been applied yet.
void TVcSplitter::EndDrag(bool apply, QPoint at)
{
    dragging_ = false;
    releaseMouse();
    delete dragOverlay_;
    if (apply) {
        if (!realTimeDrag_) {
            // After a press without movement this is the present position, and the call returns
            // without events.
            SetPositionInternal(lastDrawnPos_);
            RememberRequested();
        }
        // hotSpotPressed_ is still set only if the bar did not move. Letting go outside the spot
        // cancels the click.
        if (hotSpotPressed_ && hotSpotRect_.contains(at))
            ClickHotSpot(InUpperLeftHalf(at));
    }
    hotSpotPressed_ = false;
    UpdateHover(at);
    update();
}

void TVcSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ && event->button() == Qt::LeftButton)
        EndDrag(true, event->position().toPoint());
    TVcCustomPanel::mouseReleaseEvent(event);
}

void TVcSplitter::keyPressEvent(QKeyEvent* event)
{
    if (dragging_ && event->key() == Qt::Key_Escape) {
        EndDrag(false, mapFromGlobal(QCursor::pos()));
        return;
    }
    TVcCustomPanel::keyPressEvent(event);
}

void TVcSplitter::leaveEvent(QEvent* event)
{
    TVcCustomPanel::leaveEvent(event);
    // (-1, -1) lies outside the bar and stands for no mouse at all. During a drag the mouse is
    // grabbed, and the pointer must not change.
    if (!dragging_)
        UpdateHover(QPoint(-1, -1));
}

bool TVcSplitter::eventFilter(QObject* watched, QEvent* event)
{
    TVcPaneData* data = watched == upperLeftPane_ ? upperLeft_
        : watched == lowerRightPane_              ? lowerRight_
                                                  : nullptr;
    if (data) {
        switch (event->type()) {
        case QEvent::Enter:
            if (!dragging_)
                UpdateHover(QPoint(-1, -1));
            break;
        // A pane shown or hidden by its own show() or hide() (the open and
        // save form hides its tree's pane) is laid out as by Visible.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // Also true after SetVisible, which sets visible_ first, so this acts only on changes
            // made directly on the pane.
            if (data->visible_ != (event->type() == QEvent::ShowToParent)) {
                data->visible_ = !data->visible_;
                UpdateLayout();
            }
            break;
        default:
            break;
        }
    }
    return TVcCustomPanel::eventFilter(watched, event);
}

void TVcSplitter::UpdateHover(QPoint at)
{
    const bool onBar = barRect_.contains(at);
    const bool onHotSpot = hotSpotVisible_ && hotSpotRect_.contains(at);
    if (onBar && !lockBar_) {
        const int index = (orientation_ == TOrientation::orHorizontal ? 0 : 2) + (onHotSpot ? 1 : 0);
        setCursor(cursors_[index]);
    } else {
        unsetCursor();
    }
    // The highlight ignores lockBar_, because the hot spot of a locked bar can still be clicked.
    const int hover = onHotSpot ? (InUpperLeftHalf(at) ? 1 : 2) : 0;
    if (hover != hotSpotHover_) {
        hotSpotHover_ = hover;
        update(hotSpotRect_);
    }
}

// ---- Hot spot ------------------------------------------------------------------------

void TVcSplitter::ClickHotSpot(bool toMin)
{
    hotSpotClosed_ = !hotSpotClosed_;
    if (hotSpotClosed_) {
        hotSpotPosition_ = position_;
        const bool minimum = hotSpotDirection_ == TVcHotSpotDirection::hsdMin
            || (hotSpotDirection_ == TVcHotSpotDirection::hsdBoth && toMin);
        (minimum ? hotSpotClosedToMin_ : hotSpotClosedToMax_) = true;
        // requestedPos_ is deliberately not renewed here: it keeps the open size that resizeEvent
        // needs while the bar is closed.
        SetPositionInternal(minimum ? 0 : INT_MAX);
    } else {
        // Cleared before the move, so ClampPosition applies the margins again to the position
        // returned to.
        hotSpotClosedToMin_ = hotSpotClosedToMax_ = false;
        SetPositionInternal(hotSpotPosition_);
        RememberRequested();
    }
    update();
    if (OnHotSpotClick)
        OnHotSpotClick(this);
}

// ---- Accessibility -------------------------------------------------------------------

namespace {

// The bar: a separator (not a grip, which the Linux bus knows no role for)
// whose value is Position (set by a screen reader as by a
// drag), and whose press action clicks the hot spot when it is shown.
class TVcSplitterBarAccessible : public TVcAccessibleElement,
                                 public QAccessibleValueInterface,
                                 public QAccessibleActionInterface {
public:
    explicit TVcSplitterBarAccessible(TVcSplitter* splitter)
        : TVcAccessibleElement(splitter)
        , splitter_(splitter)
    {
    }

    QAccessible::Role role() const override { return QAccessible::Separator; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: {
            // A name the program gave it, else what it is; never its
            // object name, which is no word for a user.
            const QString name = splitter_->accessibleName();
            return name.isEmpty() ? ShellOwnText(TVcShellOwnText::SplitterBar) : name;
        }
        case QAccessible::Value:
            return QString::number(splitter_->GetPosition());
        default:
            return QString();
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.movable = !splitter_->GetLockBar();
        s.disabled = !splitter_->isEnabled();
        s.invisible = splitter_->BarRect().isEmpty() || !splitter_->isVisible();
        s.focusable = true;
        s.focused = splitter_->hasFocus();
        // A closed hot spot is reported as a pressed state, since the bar has no other way to tell
        // it.
        s.pressed = splitter_->HotSpotClosed();
        return s;
    }

    QRect rect() const override
    {
        if (!isValid() || splitter_->BarRect().isEmpty())
            return QRect();
        return ScreenRect(splitter_->BarRect());
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // Here and below the splitter is tested because a screen reader may still hold this object
    // after the widget is gone; the QPointer is null then.
    QVariant currentValue() const override { return splitter_ ? splitter_->GetPosition() : 0; }
    void setCurrentValue(const QVariant& value) override
    {
        // The same lock that stops the mouse stops a screen reader. The value passes through the
        // usual clamping and OnChanging.
        if (splitter_ && !splitter_->GetLockBar())
            splitter_->RequestPosition(value.toInt());
    }
    QVariant maximumValue() const override { return splitter_ ? splitter_->MaximumPosition() : 0; }
    QVariant minimumValue() const override { return splitter_ ? splitter_->GetMarginMin() : 0; }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        if (splitter_ && splitter_->GetHotSpotVisible())
            return { pressAction() };
        return {};
    }
    void doAction(const QString& name) override
    {
        // There is no mouse point to choose a half by, so with both directions allowed the action
        // closes toward the minimum.
        if (name == pressAction() && splitter_ && splitter_->GetHotSpotVisible())
            splitter_->ClickHotSpot(true);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TVcSplitter> splitter_;
};

// The splitter: its upper-left pane, the bar, its lower-right pane.
class TVcSplitterAccessible : public QAccessibleWidget {
public:
    explicit TVcSplitterAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Splitter)
    {
    }
    ~TVcSplitterAccessible() override
    {
        // Qt keeps the registered bar by its id and would not remove it together with this object.
        if (barId_ != 0)
            QAccessible::deleteAccessibleInterface(barId_);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index == 1)
            return Bar();
        return QAccessibleWidget::child(index < 1 ? index : index - 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (barId_ != 0 && QAccessible::accessibleInterface(barId_) == child)
            return 1;
        const int index = QAccessibleWidget::indexOfChild(child);
        // Covers -1 for an unknown child as well, which must not be shifted into a valid index.
        return index < 1 ? index : index + 1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const auto* splitter = static_cast<const TVcSplitter*>(widget());
        // Tested before the base class, which finds only widgets and cannot know the bar. The
        // point arrives in screen coordinates.
        if (splitter->BarRect().contains(splitter->mapFromGlobal(QPoint(x, y))))
            return Bar();
        return QAccessibleWidget::childAt(x, y);
    }
    // Made at the first request and registered with Qt, which then owns it. Later calls go through
    // the id, so clients keep getting the same object.
    QAccessibleInterface* Bar() const
    {
        if (barId_ != 0)
            return QAccessible::accessibleInterface(barId_);
        auto* bar = new TVcSplitterBarAccessible(static_cast<TVcSplitter*>(widget()));
        barId_ = QAccessible::registerAccessibleInterface(bar);
        return bar;
    }

private:
    mutable QAccessible::Id barId_ = 0;
};

} // namespace

VC_ACCESSIBLE(TVcSplitter, TVcSplitterAccessible);

int TVcSplitter::MaximumPosition() const
{
    // Uses the clamping itself, so the maximum told to a screen reader is the one a drag can
    // reach.
    return ClampPosition(INT_MAX);
}

void TVcSplitter::NotifyValueChanged()
{
    // Spares building accessible objects on each move of the bar when nothing is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* splitter = QAccessible::queryAccessibleInterface(this);
    if (!splitter)
        return;
    // The value belongs to the bar, so the event is sent for child 1 and not for the splitter.
    QAccessibleValueChangeEvent event(splitter->child(1), position_);
    QAccessible::updateAccessibility(&event);
}
