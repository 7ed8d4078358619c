/*
 * Draws a text label that can be framed, given a shadow or relief, turned, set along a curve, made
 * to blink or recoloured under the mouse. A typical setter stores its value and asks for a
 * repaint, and several first go through AdjustBounds, which takes the size from AutoSizeFor and
 * resizes the widget. paintEvent draws the borders, then gives the text to one of three painters
 * chosen by rotation_, which share PaintTextStylePasses for shadow and relief. Enabled text is
 * drawn in currentTextColor_; blinking swaps it against savedFontColor_, and a palette change
 * refreshes both. While loading_ is set, sizing and font replacement wait, and Loaded catches up
 * on them.
 */
#include "controls/labels/VcLabel.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// ---- The shared blink list ---------------------------------------------------------

// One timer for every label: each tick flips the phase and tells the labels
// that blink. The first label creates the list, the last one frees it.
class TVcBlinkingControlsList {
public:
    // Any call creates the list, with its timer already running, when there is none. Use Existing
    // to look without creating.
    static TVcBlinkingControlsList& Instance()
    {
        if (!instance_)
            instance_ = new TVcBlinkingControlsList;
        return *instance_;
    }
    static TVcBlinkingControlsList* Existing() { return instance_; }

    void Add(TVcLabel* label) { labels_.push_back(label); }
    // Deletes the list object itself once no label is left, so nothing after the delete may touch
    // a member, and a caller must not hold a reference to the list across this call.
    void Remove(TVcLabel* label)
    {
        std::erase(labels_, label);
        if (labels_.empty()) {
            delete instance_;
            instance_ = nullptr;
        }
    }
    bool PhaseOn() const { return phaseOn_; }
    int IntervalOn() const { return intervalOn_; }
    int IntervalOff() const { return intervalOff_; }
    // Only the low 16 bits are kept: 70000 becomes 4464. The running interval is not touched, so
    // the value counts from the next time Tick enters that phase.
    void SetIntervalOn(int value) { intervalOn_ = static_cast<quint16>(value); }
    void SetIntervalOff(int value) { intervalOff_ = static_cast<quint16>(value); }
    QTimer& Timer() { return timer_; }

private:
    // The timer runs from the start, whether or not a label blinks. The lambda may hold this,
    // because the timer is a member and its connection ends together with the list.
    TVcBlinkingControlsList()
    {
        timer_.setInterval(500);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }

    void Tick()
    {
        phaseOn_ = !phaseOn_;
        // The interval is the length of the phase just entered. With 800 on and 200 off, the flip
        // to off sets 200 ms, and the flip back sets 800.
        timer_.setInterval(phaseOn_ ? intervalOn_ : intervalOff_);
        // A label's repaint may create or free labels: walk a copy, and skip
        // any label that left the list meanwhile.
        const std::vector<TVcLabel*> labels = labels_;
        // Held in a local because the list may be deleted during the loop, after which phaseOn_
        // could no longer be read.
        const bool phase = phaseOn_;
        for (TVcLabel* label : labels) {
            // Asks the static pointer, not this: by now the list may be gone or be a newer one.
            // The label is compared as a pointer only and not used until it is found.
            if (!instance_
                || std::find(instance_->labels_.begin(), instance_->labels_.end(), label)
                    == instance_->labels_.end())
                continue;
            if (label->GetBlinking())
                label->Blink(phase);
        }
    }

    static inline TVcBlinkingControlsList* instance_ = nullptr;
    std::vector<TVcLabel*> labels_;
    QTimer timer_;
    // Starts as on, so the first tick is an off phase and a blinking label takes blinkColor_ with
    // the second.
    bool phaseOn_ = true;
    quint16 intervalOn_ = 500;
    quint16 intervalOff_ = 500;
};

// ---- Text output -------------------------------------------------------------------

namespace {

constexpr double Pi = std::numbers::pi;

// Pixels a frame takes from one side of the text, used by TextRect and for the width AdjustBounds
// measures with. FrameGrowth is the separate figure for the automatic size, and the two may
// differ.
int FrameInset(TFrameStyleEx style, int bevelWidth)
{
    return FrameStyleWidth(style, bevelWidth);
}

// What the auto-size growth adds for a frame: fsFlatBold and fsFlatRounded
// add nothing, although they take 2 pixels of the text rectangle.
int FrameGrowth(TFrameStyleEx style, int bevelWidth)
{
    using enum TFrameStyleEx;
    // The result counts for one side. AutoSizeFor adds it for each side in borderSides_, so
    // fsGroove on all four sides adds 4 to the width and 4 to the height.
    switch (style) {
    case fsFlat:
        return 1;
    case fsStatus:
    case fsPopup:
        return bevelWidth;
    case fsGroove:
    case fsBump:
    case fsLowered:
    case fsButtonDown:
    case fsRaised:
    case fsButtonUp:
        return 2;
    default:
        return 0;
    }
}

// The end ellipsis: as much of the start as fits before "...".
QString EndEllipsis(const QString& text, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    // Starts one character short, as the whole text has just been found too wide, and measures
    // each candidate together with its dots.
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        const QString candidate = text.left(n) + dots;
        if (fm.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // Not even one character fits beside the dots. They are returned alone and can still be wider
    // than the width asked for.
    return dots;
}

// The path ellipsis: as much of the start as fits, "...", and the last part
// of the path (after the last "\" or "/") kept whole where it fits.
QString PathEllipsis(const QString& text, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    // The tail keeps its slash. "C:\data\notes.txt" splits into "C:\data" and "\notes.txt", so the
    // candidates run from "C:\data...\notes.txt" down to "...\notes.txt". Without a slash the tail
    // is empty and the text is cut at its end.
    const qsizetype slash = std::max(text.lastIndexOf(u'\\'), text.lastIndexOf(u'/'));
    const QString tail = slash >= 0 ? text.mid(slash) : QString();
    const QString head = slash >= 0 ? text.left(slash) : text;
    for (qsizetype n = head.size(); n >= 0; --n) {
        const QString candidate = head.left(n) + dots + tail;
        if (fm.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // Even the dots with the whole tail are too wide, so the tail is now cut from its end as well,
    // giving a text such as "...\no...".
    return EndEllipsis(dots + tail, fm, width);
}

// The caption as it is laid out: each line that does not fit the width
// condensed with an ellipsis (word-wrapped text keeps its lines).
QString Condensed(
    const QString& text, TVcCondenseCaption condense, const QFontMetrics& fm, int width, bool wrap)
{
    if (condense == TVcCondenseCaption::ccNone || wrap)
        return text;
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = condense == TVcCondenseCaption::ccAtEnd ? EndEllipsis(line, fm, width)
                                                       : PathEllipsis(line, fm, width);
    return lines.join(u'\n');
}

} // namespace

// ---- TVcLabel ----------------------------------------------------------------------

TVcLabel::TVcLabel(QWidget* parent)
    : QLabel(parent)
{
    // With QLabel's automatic format, a caption that looks like markup would be taken as rich
    // text.
    setTextFormat(Qt::PlainText);
    // Each label joins, blinking or not, so the list exists as long as a label does and the
    // interval properties have a place to live.
    TVcBlinkingControlsList::Instance().Add(this);
    savedFontColor_ = currentTextColor_ = GetFontColor(*this);
    // From here on AdjustBounds may resize the label; until now it returned at once.
    constructing_ = false;
}

TVcLabel::~TVcLabel()
{
    // Pairs with the AddControl call in SetFrameController.
    if (frameController_)
        frameController_->RemoveControl(this);
    TVcBlinkingControlsList::Instance().Remove(this);
}

// Feeds only QLabel; the painters work from caption_. It has to run after a change of the caption,
// the buddy or showAccelChar_. With ShowAccelChar off and a buddy set, "R&D" is passed as "R&&D",
// which QLabel reads as a plain "&".
void TVcLabel::UpdateShownText()
{
    // The platform label's text serves the accelerator of FocusControl and
    // the screen reader's name; with ShowAccelChar off an "&" is plain text.
    // Without a FocusControl the text is only the name: no "&" of an accelerator in it.
    if (showAccelChar_)
        setText(buddy() ? caption_ : StripAccelChars(caption_));
    else
        setText(buddy() ? QString(caption_).replace(u'&', QStringLiteral("&&")) : caption_);
}

bool TVcLabel::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    return ReadRetiredFrameSides(*this, name, value);
}

bool TVcLabel::StoresProperty(std::string_view name) const
{
    // Without a controller every property is stored. With one, the answer depends on
    // notifications_, the same set that tells FrameControllerChanged which values come from the
    // controller.
    return !frameController_ || PanelLikeStoresProperty(name, notifications_);
}

void TVcLabel::SetCaption(const QString& caption)
{
    if (caption_ == caption)
        return;
    // Stored before the calls below, since UpdateShownText and AdjustBounds both read the field.
    caption_ = caption;
    UpdateShownText();
    AdjustBounds();
    update();
}

void TVcLabel::SetAlignment(TAlignment value)
{
    if (!ChangeField(alignment_, value))
        return;
    // Alignment does not change the measured size, but for taRightJustify AdjustBounds keeps the
    // right edge in place instead of the left.
    AdjustBounds();
    update();
}

void TVcLabel::SetTransparent(bool value)
{
    if (ChangeField(transparent_, value))
        update();
}

void TVcLabel::SetWordWrap(bool value)
{
    if (!ChangeField(wordWrap_, value))
        return;
    AdjustBounds();
    update();
}

void TVcLabel::SetTextStyle(TTextStyle value)
{
    if (ChangeField(textStyle_, value))
        update();
}

void TVcLabel::SetLightTextStyle(bool value)
{
    if (ChangeField(lightTextStyle_, value))
        update();
}

void TVcLabel::SetHighlightColor(TColor value)
{
    if (ChangeField(highlightColor_, value))
        update();
}

void TVcLabel::SetShadowColor(TColor value)
{
    if (ChangeField(shadowColor_, value))
        update();
}

void TVcLabel::SetShadowDepth(int value)
{
    if (ChangeField(shadowDepth_, value))
        update();
}

void TVcLabel::SetTextMargin(int value)
{
    if (ChangeField(textMargin_, value))
        update();
}

// The two frame styles, the sides and the two widths all enter AutoSizeFor, so these five setters
// resize before they repaint. The colour setters after them only repaint.
void TVcLabel::SetBorderOuter(TFrameStyleEx value)
{
    if (!ChangeField(borderOuter_, value))
        return;
    AdjustBounds();
    update();
}

void TVcLabel::SetBorderInner(TFrameStyleEx value)
{
    if (!ChangeField(borderInner_, value))
        return;
    AdjustBounds();
    update();
}

void TVcLabel::SetBorderSides(TSides value)
{
    if (!ChangeField(borderSides_, value))
        return;
    AdjustBounds();
    update();
}

void TVcLabel::SetBorderWidth(int value)
{
    if (!ChangeField(borderWidth_, value))
        return;
    AdjustBounds();
    update();
}

void TVcLabel::SetBevelWidth(int value)
{
    if (!ChangeField(bevelWidth_, value))
        return;
    AdjustBounds();
    update();
}

void TVcLabel::SetBorderColor(TColor value)
{
    if (ChangeField(borderColor_, value))
        update();
}

void TVcLabel::SetBorderHighlight(TColor value)
{
    if (ChangeField(borderHighlight_, value))
        update();
}

void TVcLabel::SetBorderShadow(TColor value)
{
    if (ChangeField(borderShadow_, value))
        update();
}

void TVcLabel::SetFlatColor(TColor value)
{
    if (ChangeField(flatColor_, value))
        update();
}

void TVcLabel::SetFlatColorAdjustment(int value)
{
    if (ChangeField(flatColorAdjustment_, value))
        update();
}

void TVcLabel::SetCenterPoint(TCenterPoint value)
{
    if (ChangeField(centerPoint_, value))
        update();
}

void TVcLabel::SetBlinkColor(TColor value)
{
    if (ChangeField(blinkColor_, value))
        update();
}

void TVcLabel::SetFlyByColor(TColor value)
{
    if (ChangeField(flyByColor_, value))
        update();
}

void TVcLabel::SetLayout(TTextLayout value)
{
    if (ChangeField(layout_, value))
        update();
}

void TVcLabel::SetAutoSize(bool value)
{
    if (autoSize_ == value)
        return;
    autoSize_ = value;
    // sizeHint now has another source, which a surrounding layout must hear about. When auto-size
    // goes off, AdjustBounds does nothing and the label keeps its present size.
    updateGeometry();
    AdjustBounds();
}

void TVcLabel::SetFocusControl(QWidget* control)
{
    // The buddy is set first, because UpdateShownText treats an "&" differently with and without
    // one.
    setBuddy(control);
    UpdateShownText();
}

void TVcLabel::SetShowAccelChar(bool value)
{
    if (showAccelChar_ == value)
        return;
    showAccelChar_ = value;
    UpdateShownText();
    AdjustBounds();
    update();
}

TColor TVcLabel::GetColor() const
{
    // color_ is kept while the parent's colour is in use, so the label's own colour returns when
    // parentColor_ is cleared.
    return parentColor_ ? GetInheritedColor(*this) : color_;
}

void TVcLabel::SetColor(TColor value)
{
    color_ = value;
    // Setting a colour ends the inheriting, even if the colour is the same as before. Code that
    // wants both must call SetParentColor after SetColor.
    parentColor_ = false;
    update();
}

void TVcLabel::SetParentColor(bool value)
{
    parentColor_ = value;
    update();
}

// ---- Rotation ----------------------------------------------------------------------

void TVcLabel::EnsureTrueTypeFont()
{
    // Only outline fonts turn; a bitmap font gives way to Verdana.
    const QFontInfo info(font());
    if (QFontDatabase::isBitmapScalable(info.family()) || !QFontDatabase::isSmoothlyScalable(info.family())) {
        QFont f = font();
        // Only the family changes; size and style carry over. setFont raises a FontChange, so
        // changeEvent runs before this method returns and sees the angle or rotation as set so
        // far.
        f.setFamily(QStringLiteral("Verdana"));
        setFont(f);
    }
}

void TVcLabel::SetAngle(int value)
{
    // Every angle is kept in 0..359: -400 is 320 (adding 360 once gave -40).
    value %= 360;
    // In C++ the remainder takes the sign of the value, so it lies in -359..359 and one addition
    // is enough: -90 becomes 270, while -720 gives 0 and stays.
    if (value < 0)
        value += 360;
    if (angle_ == value)
        return;
    angle_ = value;
    // During loading the font is left alone; Loaded makes this check once at the end.
    if (value != 0 && !loading_)
        EnsureTrueTypeFont();
    // PaintFlatText does not use the angle, so an unturned label switches to roFlat. The field is
    // written directly, because SetRotation(roFlat) would put the angle back to 0.
    if (value != 0 && rotation_ == TRotation::roNone)
        rotation_ = TRotation::roFlat;
    AdjustBounds();
    update();
}

void TVcLabel::SetRotation(TRotation value)
{
    if (rotation_ == value)
        return;
    if (!loading_ && value != TRotation::roNone)
        EnsureTrueTypeFont();
    rotation_ = value;
    // roNone and roFlat both start again at angle 0, so a caller sets the rotation first and the
    // angle after it. roCurve keeps the angle, which is where its text begins on the curve.
    if (value == TRotation::roNone) {
        angle_ = 0;
    } else if (value == TRotation::roFlat) {
        angle_ = 0;
        centerPoint_ = TCenterPoint::cpCenter;
    }
    AdjustBounds();
    update();
}

void TVcLabel::SetCondenseCaption(TVcCondenseCaption value)
{
    if (condenseCaption_ == value)
        return;
    condenseCaption_ = value;
    // Text can only be condensed against a width that does not follow the text, so auto-size goes
    // off. Returning to ccNone does not switch it on again.
    if (value != TVcCondenseCaption::ccNone)
        SetAutoSize(false);
    update();
}

void TVcLabel::Loaded()
{
    // Cleared first, since AdjustBounds does nothing while it is set.
    loading_ = false;
    if (angle_ != 0 && rotation_ == TRotation::roNone)
        rotation_ = TRotation::roFlat;
    // Comes after the step above, which may just have turned rotation on for a stored angle.
    if (rotation_ != TRotation::roNone)
        EnsureTrueTypeFont();
    // Taken anew, because FontColorChanged ignores palette changes during loading.
    savedFontColor_ = currentTextColor_ = GetFontColor(*this);
    AdjustBounds();
    update();
}

// ---- Blinking and fly-by ------------------------------------------------------------

int TVcLabel::GetBlinkIntervalOn() const
{
    return TVcBlinkingControlsList::Instance().IntervalOn();
}

void TVcLabel::SetBlinkIntervalOn(int value)
{
    // No label has an interval of its own. The value applies to all labels and is lost when the
    // last one goes; a list created later starts at 500 again.
    TVcBlinkingControlsList::Instance().SetIntervalOn(value);
}

int TVcLabel::GetBlinkIntervalOff() const
{
    return TVcBlinkingControlsList::Instance().IntervalOff();
}

void TVcLabel::SetBlinkIntervalOff(int value)
{
    TVcBlinkingControlsList::Instance().SetIntervalOff(value);
}

void TVcLabel::SetBlinking(bool value)
{
    if (blinking_ == value)
        return;
    blinking_ = value;
    // Switching off restores the colour here, since Tick passes over this label from now on and
    // would leave it in the blink colour. Switching on shows nothing until a tick calls Blink.
    if (!value) {
        blinkOn_ = false;
        currentTextColor_ = savedFontColor_;
        update();
    }
}

void TVcLabel::Blink(bool on)
{
    blinkOn_ = on;
    // Only the painters' colour changes, not the font colour, so blinking raises no palette change
    // and savedFontColor_ stays valid.
    currentTextColor_ = on ? blinkColor_ : savedFontColor_;
    update();
}

QTimer* TVcLabel::BlinkTimer()
{
    // Goes through Existing so that asking for the timer does not create a list. The pointer is
    // valid only while that list lives.
    TVcBlinkingControlsList* list = TVcBlinkingControlsList::Existing();
    return list ? &list->Timer() : nullptr;
}

TColor TVcLabel::CurrentTextColor() const
{
    return currentTextColor_;
}

void TVcLabel::FontColorChanged()
{
    // The font colour is taken as the text colour except while blinking.
    if (settingFontColor_ || loading_ || blinking_)
        return;
    savedFontColor_ = currentTextColor_ = GetFontColor(*this);
}

void TVcLabel::SetFlyByEnabled(bool value)
{
    if (flyByEnabled_ == value)
        return;
    flyByEnabled_ = value;
    // With fly-by off, leaveEvent will no longer restore the colour, so a label under the mouse
    // gets it back now.
    if (!value && underMouse())
        SetFontColor(*this, flyBySavedColor_);
    update();
}

void TVcLabel::enterEvent(QEnterEvent* event)
{
    if (flyByEnabled_) {
        // Read before the change, as this is the colour leaveEvent and SetFlyByEnabled go back to.
        flyBySavedColor_ = GetFontColor(*this);
        SetFontColor(*this, flyByColor_);
    }
    QLabel::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TVcLabel::leaveEvent(QEvent* event)
{
    if (flyByEnabled_)
        SetFontColor(*this, flyBySavedColor_);
    QLabel::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TVcLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
        FontColorChanged();
        break;
    case QEvent::FontChange:
        if (!loading_) {
            FontColorChanged();
            // A font that cannot turn sets the angle back.
            const QFontInfo info(font());
            // Only the angle is reset; rotation_ stays as it is. The field is written directly
            // because the resize and repaint follow below in either case.
            if (angle_ != 0 && !QFontDatabase::isSmoothlyScalable(info.family()))
                angle_ = 0;
        }
        AdjustBounds();
        update();
        break;
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
}

// ---- Frame controller --------------------------------------------------------------

void TVcLabel::SetFrameController(TVcFrameController* value)
{
    // Returning early keeps the label from being added twice to one controller. Otherwise the old
    // controller is left first, and frameController_ already names the new one when AddControl
    // runs.
    if (frameController_ == value)
        return;
    if (frameController_)
        frameController_->RemoveControl(this);
    frameController_ = value;
    if (frameController_)
        frameController_->AddControl(this);
}

void TVcLabel::FrameControllerChanged()
{
    // While the controller's frame is not visible, the label keeps the values it has. Below, only
    // the properties in notifications_ are taken over.
    if (!frameController_ || !frameController_->GetFrameVisible())
        return;
    using enum TVcFrameControllerProperty;
    if (notifications_.Contains(fcpFrameStyle))
        SetBorderOuter(static_cast<TFrameStyleEx>(frameController_->GetFrameStyle()));
    if (notifications_.Contains(fcpFrameSides))
        SetBorderSides(frameController_->GetFrameSides());
    if (notifications_.Contains(fcpFrameColor)) {
        SetFlatColor(frameController_->GetFrameColor());
        // Keeps an adjustment made for the label's former flat colour from being applied to the
        // controller's.
        SetFlatColorAdjustment(0);
    }
    if (notifications_.Contains(fcpColor))
        SetColor(frameController_->GetColor());
    // Must follow SetColor, which clears parentColor_; in the other order the controller's parent
    // setting would be lost.
    if (notifications_.Contains(fcpParentColor))
        SetParentColor(frameController_->GetParentColor());
    if (notifications_.Contains(fcpColor)) {
        // Both edge colours come from the controller's own colour, so they are the same whether or
        // not the label shows its parent's.
        SetBorderHighlight(LighterColor(frameController_->GetColor(), 100));
        SetBorderShadow(DarkerColor(frameController_->GetColor(), 50));
    }
    update();
}

// ---- Geometry ----------------------------------------------------------------------

QRect TVcLabel::TextRect() const
{
    // The border width and the text margin apply to all four sides, a frame only to the sides in
    // borderSides_. With border 1, one 2-pixel frame on the left only and margin 3, the left edge
    // moves in by 6 and the right by 4.
    QRect t = rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    for (TFrameStyleEx style : { borderOuter_, borderInner_ }) {
        const int w = FrameInset(style, bevelWidth_);
        t.adjust(borderSides_.Contains(TSide::sdLeft) ? w : 0, borderSides_.Contains(TSide::sdTop) ? w : 0,
            borderSides_.Contains(TSide::sdRight) ? -w : 0, borderSides_.Contains(TSide::sdBottom) ? -w : 0);
    }
    return t.adjusted(textMargin_, textMargin_, -textMargin_, -textMargin_);
}

int TVcLabel::TextFlags() const
{
    int flags = Qt::TextExpandTabs | Qt::AlignTop;
    TAlignment a = alignment_;
    // A right-to-left layout swaps left and right and leaves centre alone. PaintFlatText and
    // PaintRotatedText test these flags, not alignment_, so they follow the swap.
    if (layoutDirection() == Qt::RightToLeft && a != TAlignment::taCenter)
        a = a == TAlignment::taLeftJustify ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
    flags |= a == TAlignment::taLeftJustify ? Qt::AlignLeft
        : a == TAlignment::taRightJustify   ? Qt::AlignRight
                                            : Qt::AlignHCenter;
    if (wordWrap_)
        flags |= Qt::TextWordWrap;
    if (showAccelChar_)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QSize TVcLabel::AutoSizeFor(int availableWidth) const
{
    const QFontMetrics fm(font());
    // An empty caption measures as one blank, as the platform label does.
    QString text = caption_;
    // A lone "&" is only an accelerator mark and would measure as nothing, so it gets the blank
    // too.
    if (text.isEmpty() || (showAccelChar_ && text == QStringLiteral("&")))
        text += u' ';
    int flags = TextFlags() & ~(Qt::AlignHCenter | Qt::AlignRight);
    flags |= Qt::AlignLeft;
    // The width is held at 1 or more, since borders can use up all of a small label and leave zero
    // or less.
    text = Condensed(text, condenseCaption_, fm, std::max(availableWidth, 1), wordWrap_);
    const QRect measured = fm.boundingRect(QRect(0, 0, std::max(availableWidth, 1), 100000), flags, text);
    int w = measured.width();
    int h = measured.height();
    // Word-wrapped text of several lines keeps the width it was given.
    if (wordWrap_ && h > fm.height())
        w = std::max(w, availableWidth);
    for (TFrameStyleEx style : { borderOuter_, borderInner_ }) {
        const int g = FrameGrowth(style, bevelWidth_);
        w += (borderSides_.Contains(TSide::sdLeft) ? g : 0) + (borderSides_.Contains(TSide::sdRight) ? g : 0);
        h += (borderSides_.Contains(TSide::sdTop) ? g : 0) + (borderSides_.Contains(TSide::sdBottom) ? g : 0);
    }
    w += (borderSides_.Contains(TSide::sdLeft) ? borderWidth_ : 0)
        + (borderSides_.Contains(TSide::sdRight) ? borderWidth_ : 0);
    h += (borderSides_.Contains(TSide::sdTop) ? borderWidth_ : 0)
        + (borderSides_.Contains(TSide::sdBottom) ? borderWidth_ : 0);
    w += 2 * textMargin_;
    h += 2 * textMargin_;
    // The shadow is the same text drawn again shadowDepth_ to the right and down, so each
    // direction grows by the depth once.
    if (rotation_ == TRotation::roNone && textStyle_ == TTextStyle::tsShadow) {
        w += shadowDepth_;
        h += shadowDepth_;
    }
    if (rotation_ == TRotation::roFlat && angle_ != 0 && angle_ != 180) {
        // Turned text has its shadow at half the depth on either side, see PaintRotatedText, hence
        // the halves here.
        if (textStyle_ == TTextStyle::tsShadow) {
            w += shadowDepth_ / 2;
            h += shadowDepth_ / 2;
        }
        double b = (angle_ % 90) * Pi / 180;
        // At 90 and 270 the remainder is 0, which would leave the box unturned. The added quarter
        // turn makes width and height change places: 100 by 20 becomes 20 by 100.
        if (angle_ == 90 || angle_ == 270)
            b += Pi / 2;
        // The box around the turned text. At 30 degrees, 100 by 20 gives a width of 10 + 86.6,
        // rounded to 97, and a height of 17.3 + 50, rounded to 67.
        const int turnedW = static_cast<int>(std::lround(std::sin(b) * h + std::cos(b) * w));
        const int turnedH = static_cast<int>(std::lround(std::cos(b) * h + std::sin(b) * w));
        w = turnedW;
        h = turnedH;
    }
    return QSize(w, h);
}

// Setters can call this freely, as it does nothing with auto-size off, during loading or in the
// constructor.
void TVcLabel::AdjustBounds()
{
    if (!autoSize_ || loading_ || constructing_)
        return;
    // Only the width is worked out, as the height comes from the measurement. Wrapped text is
    // therefore laid out to the width the label has now.
    QRect r = rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    for (TFrameStyleEx style : { borderOuter_, borderInner_ }) {
        const int w = FrameInset(style, bevelWidth_);
        r.adjust(borderSides_.Contains(TSide::sdLeft) ? w : 0, 0,
            borderSides_.Contains(TSide::sdRight) ? -w : 0, 0);
    }
    const QSize size = AutoSizeFor(r.width());
    int left = x();
    // Keeps the right edge where it was: at x 50 with width 100, a new width of 60 moves the left
    // edge to 90.
    if (alignment_ == TAlignment::taRightJustify)
        left = x() + width() - size.width();
    setGeometry(left, y(), size.width(), size.height());
    updateGeometry();
}

QSize TVcLabel::sizeHint() const
{
    // Unwrapped text is measured with practically unlimited width, so the hint is its natural
    // size. For wrapped text the present width decides the height.
    if (autoSize_)
        return AutoSizeFor(wordWrap_ ? std::max(width(), 1) : 100000);
    return QLabel::sizeHint();
}

QSize TVcLabel::minimumSizeHint() const
{
    // With auto-size on, the minimum equals the hint, so a layout does not squeeze the label below
    // its text.
    return autoSize_ ? sizeHint() : QLabel::minimumSizeHint();
}

QString TVcLabel::CondensedCaption(int width) const
{
    return Condensed(caption_, condenseCaption_, QFontMetrics(font()), width, wordWrap_);
}

// ---- Painting ----------------------------------------------------------------------

void TVcLabel::PaintFlatText(QPainter& p, const QRect& t, int flags)
{
    const QString text = Condensed(caption_, condenseCaption_, p.fontMetrics(), t.width(), wordWrap_);
    auto pass = [&](int dx, int dy, TColor color) {
        QRect r = t;
        // The flags always say top, so the vertical layout is done by moving the rectangle. Text
        // 14 high in a space of 40 moves down 13 for centre and 26 for bottom.
        if (layout_ != TTextLayout::tlTop) {
            const int h = p.fontMetrics().boundingRect(t, flags, text).height();
            r.translate(0, layout_ == TTextLayout::tlCenter ? (t.height() - h) / 2 : t.height() - h);
        }
        // The shadow falls to the right and below. Text set against the right or bottom edge is
        // moved back by the depth to leave it room.
        if (textStyle_ == TTextStyle::tsShadow) {
            if (flags & Qt::AlignRight)
                r.translate(-shadowDepth_, 0);
            if (layout_ == TTextLayout::tlBottom)
                r.translate(0, -shadowDepth_);
        }
        r.translate(dx, dy);
        p.setPen(ColorToQColor(color));
        p.drawText(r, flags, text);
    };
    // Disabled text is one grey pass without shadow or relief.
    if (!isEnabled()) {
        pass(0, 0, clGrayText);
        return;
    }
    // The style passes come first so that the text itself lies on top of them.
    PaintTextStylePasses(pass, shadowDepth_);
    pass(0, 0, currentTextColor_);
}

void TVcLabel::PaintTextStylePasses(
    const std::function<void(int dx, int dy, TColor color)>& pass, int shadowOffset) const
{
    // Raised text has the highlight up and left and the shadow colour down and right; recessed
    // text has them the other way round. The light style keeps just the highlight pass of either.
    // The pass callback does the drawing, so this works for flat, turned and curved text alike.
    if (textStyle_ == TTextStyle::tsRaised || textStyle_ == TTextStyle::tsRecessed) {
        const bool raised = textStyle_ == TTextStyle::tsRaised;
        if (!raised || !lightTextStyle_)
            pass(1, 1, raised ? shadowColor_ : highlightColor_);
        if (raised || !lightTextStyle_)
            pass(-1, -1, raised ? highlightColor_ : shadowColor_);
    } else if (textStyle_ == TTextStyle::tsShadow) {
        pass(shadowOffset, shadowOffset, shadowColor_);
    }
}

namespace {

// Which point of the text lies on the given position: its left end or its middle, at the top or on
// the baseline.
enum class TTextAlign { LeftTop, CenterTop, LeftBaseline, CenterBaseline };

// The text with its reference point at (x, y), turned counter-clockwise by
// angle degrees about it, as a font with that escapement draws it.
void DrawTurnedText(
    QPainter& p, double x, double y, double angle, TTextAlign align, const QString& text, const QColor& color)
{
    const QFontMetrics fm = p.fontMetrics();
    double dx = 0;
    double dy = 0;
    if (align == TTextAlign::CenterTop || align == TTextAlign::CenterBaseline)
        dx = -fm.horizontalAdvance(text) / 2.0;
    // drawText puts the baseline at its point, so text placed by its top has to go down by the
    // ascent.
    if (align == TTextAlign::LeftTop || align == TTextAlign::CenterTop)
        dy = fm.ascent();
    p.save();
    // Moving the origin before turning makes the text turn about (x, y), with dx and dy following
    // the turned axes. The sign is changed because QPainter turns clockwise for positive angles.
    p.translate(x, y);
    p.rotate(-angle);
    p.setPen(color);
    p.drawText(QPointF(dx, dy), text);
    p.restore();
}

} // namespace

void TVcLabel::PaintRotatedText(QPainter& p, const QRect& t, int flags)
{
    const QString text = showAccelChar_ ? StripAccelChars(caption_) : caption_;
    const QFontMetrics fm = p.fontMetrics();
    const int s = textStyle_ == TTextStyle::tsShadow ? shadowDepth_ / 2 : 0;
    const int tw = fm.horizontalAdvance(text) + s;
    const int th = fm.height() + s;
    const double q = fm.height() / 4.0;
    // The direction across the text, a quarter turn from its baseline. The baseline is moved by q
    // along it so that the letters sit about the middle. At 45 degrees with a font height of 16, q
    // is 4 and the point moves 3 right and 3 down.
    const double a = angle_ * Pi / 180 + Pi / 2;
    // bottom and right are one past the last pixel, unlike QRect's own bottom() and right().
    const int top = t.top(), bottom = t.top() + t.height();
    const int left = t.left(), right = t.left() + t.width();
    const bool center = (flags & Qt::AlignHCenter) != 0;
    const bool rightAligned = (flags & Qt::AlignRight) != 0;
    int x = width() / 2;
    int y = height() / 2;
    TTextAlign align = TTextAlign::CenterBaseline;
    // The quarter turns follow the alignment; at other angles the text is centred on the middle of
    // the widget.
    switch (angle_) {
    case 0:
        if (center)
            align = TTextAlign::CenterTop;
        else {
            align = TTextAlign::LeftTop;
            x = rightAligned ? right - tw - s : left + s;
        }
        y -= th / 2;
        break;
    case 90:
        x -= static_cast<int>(std::lround(std::cos(a) * q));
        // The text runs upwards, so left-aligned means starting at the bottom. With bottom at 100
        // and a length of 40, centred text starts at 70 and ends at 30.
        y = center ? bottom - (bottom - tw) / 2 : rightAligned ? top + tw + s : bottom - s;
        align = TTextAlign::LeftBaseline;
        break;
    case 180:
        // The text is upside down and runs to the left, so left-aligned text starts at the right
        // edge.
        x = center ? right - (right - tw) / 2 : rightAligned ? left + tw : right - s;
        y -= th / 4;
        align = TTextAlign::LeftBaseline;
        break;
    case 270:
        x -= static_cast<int>(std::lround(std::cos(a) * q));
        // The text runs downwards, so left-aligned text starts at the top.
        y = center ? (bottom - tw) / 2 : rightAligned ? bottom - tw - s : top + s;
        align = TTextAlign::LeftBaseline;
        break;
    default:
        x -= static_cast<int>(std::lround(std::cos(a) * q));
        y += static_cast<int>(std::lround(std::sin(a) * q));
        break;
    }
    p.save();
    // Turned text can reach past the text rectangle; the clip keeps it off the frame until the
    // restore below.
    p.setClipRect(t);
    auto pass = [&](int dx, int dy, TColor color) {
        DrawTurnedText(p, x + dx, y + dy, angle_, align, text, ColorToQColor(color));
    };
    if (!isEnabled()) {
        pass(0, 0, clGrayText);
    } else {
        PaintTextStylePasses(pass, shadowDepth_ / 2);
        // The text moves back by half the depth and its shadow forward by half, so the pair stays
        // about the reference point: depth 4 puts them at -2 and +2.
        const int d = textStyle_ == TTextStyle::tsShadow ? -(shadowDepth_ / 2) : 0;
        pass(d, d, currentTextColor_);
    }
    p.restore();
}

void TVcLabel::PaintCurvedText(QPainter& p)
{
    const int bw = borderWidth_;
    const int w = width(), h = height();
    int cx = w / 2, cy = h / 2;
    // Half the label is the radius where the centre lies in the middle of that direction. Where
    // the centre lies at an edge, the cases below use the whole width or height.
    int rx = w / 2 - 2 * bw, ry = h / 2 - 2 * bw;
    using enum TCenterPoint;
    switch (centerPoint_) {
    case cpUpperLeft:
    case cpUpperRight:
    case cpLowerLeft:
    case cpLowerRight:
        rx = w - 2 * bw;
        ry = h - 2 * bw;
        break;
    case cpUpperCenter:
    case cpLowerCenter:
        rx = w / 2 - 2 * bw;
        ry = h - 2 * bw;
        break;
    case cpLeftCenter:
    case cpRightCenter:
        rx = w - 2 * bw;
        ry = h / 2 - 2 * bw;
        break;
    case cpCenter:
        break;
    }
    // A centre at an edge or corner is set in from it by the border width.
    switch (centerPoint_) {
    case cpUpperLeft:
        cx = bw, cy = bw;
        break;
    case cpUpperCenter:
        cy = bw;
        break;
    case cpUpperRight:
        cx = w - bw, cy = bw;
        break;
    case cpLeftCenter:
        cx = bw;
        break;
    case cpCenter:
        break;
    case cpRightCenter:
        cx = w - bw;
        break;
    case cpLowerLeft:
        cx = bw, cy = h - bw;
        break;
    case cpLowerCenter:
        cy = h - bw;
        break;
    case cpLowerRight:
        cx = w - bw, cy = h - bw;
        break;
    }
    // A label too small for a radius has no curve to set its text on (the
    // step along the curve divides by the radius).
    if (rx <= 0 || ry <= 0)
        return;
    const QFontMetrics fm = p.fontMetrics();
    const int hy = fm.height();
    // The angle for one character, the same for narrow and wide ones: a "w" and 2 pixels laid
    // along the radius. With a "w" of 10 and rx 60 it is 0.2, about 11.5 degrees.
    const double step = (fm.horizontalAdvance(u'w') + 2.0) / rx;
    double angle = angle_ * Pi / 180;
    const QString text = showAccelChar_ ? StripAccelChars(caption_) : caption_;
    for (const QChar c : text) {
        // Angle 0 is the top of the ellipse and larger angles go to the left. The points lie one
        // font height inside the radii.
        const int x = cx - static_cast<int>(std::lround(std::sin(angle) * (rx - hy)));
        const int y = cy - static_cast<int>(std::lround(std::cos(angle) * (ry - hy)));
        // The character is tilted by its angle on the curve, rounded to tenths of a degree: 0.2
        // becomes 11.5.
        const double degrees = std::lround(angle * 1800 / Pi) / 10.0;
        auto pass = [&](int dx, int dy, TColor color) {
            DrawTurnedText(
                p, x + dx, y + dy, degrees, TTextAlign::CenterBaseline, QString(c), ColorToQColor(color));
        };
        // Disabled letters look engraved here, with a highlight one pixel below and right, where
        // the other two painters use plain grey.
        if (!isEnabled()) {
            pass(1, 1, clBtnHighlight);
            pass(0, 0, clBtnShadow);
        } else {
            PaintTextStylePasses(pass, shadowDepth_);
            pass(0, 0, currentTextColor_);
        }
        // Going down moves the next character clockwise, so the text reads from left to right over
        // the top.
        angle -= step;
    }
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
    // The borders are drawn first and give back the area inside them, which is filled only if the
    // label is not transparent.
    const QRect inside = DrawInnerOuterBorders(p, rect(), b);
    if (!transparent_)
        p.fillRect(inside, ColorToQColor(GetColor()));
    p.setFont(font());
    switch (rotation_) {
    case TRotation::roCurve:
        // Centre and radii come from the widget's size and the border width, so alignment, text
        // margin and frame styles do not move curved text.
        PaintCurvedText(p);
        break;
    case TRotation::roFlat:
        PaintRotatedText(p, TextRect(), TextFlags());
        break;
    case TRotation::roNone:
        PaintFlatText(p, TextRect(), TextFlags());
        break;
    }
}

void TVcLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, even if the mouse has moved off it, so
    // the position test lets a user drag away to cancel the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

void TVcLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    // Qt sends a release before and after this event, so a double click inside the label also
    // calls OnClick twice.
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}
