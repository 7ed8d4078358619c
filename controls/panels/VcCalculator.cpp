/*
 * Draws and runs a push-button calculator on a panel, with a one-line display. Mouse clicks and
 * screen reader presses go through ClickButton to Run, while typed keys call the same operations
 * directly, so OnClick fires only for the former. The operations share a small state: entry_ is
 * the number being typed, result_ the running value, pending_ the operator waiting for its second
 * operand, and decimals_ the typing position. An arithmetic error blocks input until Clear, or
 * SetResult with a different value, resets it. Painting and hit testing both take their geometry
 * from ButtonRect, and btnDisplay doubles as "no button".
 */
#include "controls/panels/VcCalculator.h"

#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// Below this an entry counts as zero for a division.
constexpr Extended ZeroTolerance = 1e-16L;

// Indexed by button number, so the order must match the button constants. The last entry is empty
// because DrawButton paints a triangle on the set button instead.
const char16_t* const Captions[] = { u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u".", u"+",
    u"-", u"*", u"\u00F7", u"C", u"=", u"" };

// Relies on the order of the button constants: digits and the point first, then the four
// operators, then the command buttons. DrawButton reads the caption colour from the index just
// before the one returned here.
int ButtonColorIndex(int index)
{
    if (index <= TVcCalculator::btnPoint)
        return TVcCalculatorColors::NumberBtns;
    if (index <= TVcCalculator::btnDivide)
        return TVcCalculatorColors::OperatorBtns;
    return TVcCalculatorColors::CommandBtns;
}

// Tells ButtonRect for which outer borders the button grid must start 2 pixels further in.
bool TwoPixelStyle(TFrameStyleEx style)
{
    using enum TFrameStyleEx;
    switch (style) {
    case fsGroove:
    case fsBump:
    case fsLowered:
    case fsButtonDown:
    case fsRaised:
    case fsButtonUp:
    case fsFlatBold:
    case fsFlatRounded:
        return true;
    default:
        return false;
    }
}

// What a screen reader calls each button.
const char16_t* const ButtonNames[] = { u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"Точка",
    u"Плюс", u"Минус", u"Умножить", u"Разделить", u"Сбросить", u"Равно", u"Ввести результат" };

// One button of the calculator: a push button a screen reader can press.
class TVcCalculatorButtonAccessible : public TVcAccessibleElement, public QAccessibleActionInterface {
public:
    TVcCalculatorButtonAccessible(TVcCalculator* calculator, int index)
        : TVcAccessibleElement(calculator)
        , calculator_(calculator)
        , index_(index)
    {
    }
    bool isValid() const override { return calculator_ != nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        // Only the name is given; the symbols drawn on the buttons are not read out.
        return t == QAccessible::Name ? QString::fromUtf16(ButtonNames[index_]) : QString();
    }
    QRect rect() const override
    {
        if (!calculator_)
            return QRect();
        return ScreenRect(calculator_->ButtonRect(index_));
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !calculator_ || !calculator_->isVisible();
        s.disabled = !calculator_ || !calculator_->isEnabled();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action interface lies at its own address
        // inside the object, and a plain this returned as void* would point at the wrong part.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        // Goes through ClickButton, so a press from a screen reader has the same effect as a mouse
        // click, OnClick included. The enabled check is needed here because no mouse event filters
        // it.
        if (name == pressAction() && calculator_ && calculator_->isEnabled())
            calculator_->ClickButton(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Becomes null when the calculator is destroyed while a screen reader still holds this
    // element; the methods above test it before use.
    QPointer<TVcCalculator> calculator_;
    int index_;
};

// A screen reader reads the calculator as a group of buttons with the
// display's text as its value, and presses its buttons.
class TVcCalculatorAccessible : public QAccessibleWidget {
public:
    explicit TVcCalculatorAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Grouping)
    {
    }
    ~TVcCalculatorAccessible() override
    {
        // The elements were registered by child(), so they are removed from the accessibility
        // cache here together with their parent.
        for (QAccessible::Id id : std::as_const(buttons_))
            QAccessible::deleteAccessibleInterface(id);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Calculator()->DisplayText();
        return QAccessibleWidget::text(t);
    }
    // The set button only in pop-up mode.
    int childCount() const override
    {
        return Calculator()->GetPopupMode() ? TVcCalculator::btnSet + 1 : TVcCalculator::btnSet;
    }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Creates the element on first request and keeps its id, so later requests return the same
        // object. A new entry in the hash starts as 0, which means not yet registered.
        auto& id = buttons_[index];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(
                new TVcCalculatorButtonAccessible(const_cast<TVcCalculator*>(Calculator()), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int index = Calculator()->ButtonAt(Calculator()->mapFromGlobal(QPoint(x, y)));
        // ButtonAt returns btnDisplay for the display and for the gaps between buttons, and
        // neither is a child: the display is read as the value of the group.
        return index < TVcCalculator::btnDisplay ? child(index) : nullptr;
    }

private:
    const TVcCalculator* Calculator() const { return static_cast<const TVcCalculator*>(widget()); }

    // Button index to registered id. Mutable because the const child() fills it on demand.
    mutable QHash<int, QAccessible::Id> buttons_;
};

} // namespace

VC_ACCESSIBLE(TVcCalculator, TVcCalculatorAccessible);

// ---- TVcCalculatorColors --------------------------------------------------------------

TVcCalculatorColors::TVcCalculatorColors(QWidget* owningControl, QObject* parent)
    : QObject(parent)
    , owningControl_(owningControl)
{
}

void TVcCalculatorColors::SetColor(int index, TColor value)
{
    // Display is the last valid index. A bad index is ignored, and an unchanged colour causes no
    // repaint.
    if (index < 0 || index > Display || colors_[index] == value)
        return;
    colors_[index] = value;
    if (owningControl_)
        owningControl_->update();
}

void TVcCalculatorColors::Assign(const TVcCalculatorColors& source)
{
    // Copies the array directly rather than through SetColor, so the control is asked to repaint
    // once and not for each colour.
    for (int i = 0; i <= Display; ++i)
        colors_[i] = source.colors_[i];
    if (owningControl_)
        owningControl_->update();
}

// ---- TVcCalculator ---------------------------------------------------------------------

TVcCalculator::TVcCalculator(QWidget* parent)
    : TVcCustomPanel(parent)
    , colors_(new TVcCalculatorColors(this, this))
{
    resize(147, 159);
    SetColor(clWindow);
    SetFlatColorAdjustment(0);
    SetBorderOuter(TFrameStyleEx::fsLowered);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a mouse button is held, and hot_ would not
    // follow the pointer in between.
    setMouseTracking(true);
    MeasureFont();
    Clear();
}

void TVcCalculator::SetBoldButtons(bool value)
{
    if (boldButtons_ == value)
        return;
    boldButtons_ = value;
    update();
}

void TVcCalculator::SetPopupMode(bool value)
{
    if (popupMode_ == value)
        return;
    // The mode changes more than the look: the display gives its fifth column to the set button,
    // Enter runs SetAction instead of Equals, and a click no longer takes the focus.
    popupMode_ = value;
    update();
}

QFont TVcCalculator::ButtonFont() const
{
    QFont f = font();
    f.setBold(boldButtons_);
    return f;
}

// Sets the size as well as the metrics, so a font change resizes the control. A digit height of 16
// gives a square of (16 + 12) * 5 + 24 = 164 pixels.
void TVcCalculator::MeasureFont()
{
    const QFontMetrics m(font());
    digitWidth_ = m.horizontalAdvance(u'0');
    digitHeight_ = m.height();
    // Sized to the font: five rows of buttons a digit high and 12 more.
    const int side = (digitHeight_ + 12) * 5 + 24;
    resize(side, side);
}

// Lays the buttons out on a grid of five columns and five rows, numbered from 1, with 4 pixels
// between cells. The side s comes from the width alone and serves for rows too, so the control is
// expected to be square. With a client width of 160 and a two-pixel border, s is 136 / 5 + 1 = 28,
// columns start at 6, 38, 70, 102 and 134, and button 0, two columns wide, covers 60 pixels.
QRect TVcCalculator::ButtonRect(int index) const
{
    const QRect client = AdjustRectForBorders(rect(), false);
    const int s = (client.width() - 24) / 5 + 1;
    const int offset = TwoPixelStyle(GetBorderOuter()) ? 2 : 0;
    auto start = [&](int n) { return 4 * n + (n - 1) * s + offset; }; // c1..c5, r1..r5
    // A cell that spans several columns or rows takes in the gaps between them, since its far edge
    // is measured from the start of the last one.
    auto cell = [&](int col, int row, int cols = 1, int rows = 1) {
        return QRect(start(col), start(row), start(col + cols - 1) + s - start(col),
            start(row + rows - 1) + s - start(row));
    };
    switch (index) {
    case 0:
        return cell(1, 5, 2);
    case 1:
    case 2:
    case 3:
        return cell(index, 4);
    case 4:
    case 5:
    case 6:
        return cell(index - 3, 3);
    case 7:
    case 8:
    case 9:
        return cell(index - 6, 2);
    case btnPoint:
        return cell(3, 5);
    case btnAdd:
        return cell(4, 5);
    case btnSubtract:
        return cell(4, 4);
    case btnMultiply:
        return cell(4, 3);
    case btnDivide:
        return cell(4, 2);
    case btnClear:
        return cell(5, 2, 1, 2);
    case btnEquals:
        return cell(5, 4, 1, 2);
    case btnSet:
        // An empty rectangle outside pop-up mode hides the button everywhere at once: ButtonAt
        // cannot hit it and DrawButton returns early.
        return popupMode_ ? cell(5, 1) : QRect();
    case btnDisplay:
        return cell(1, 1, popupMode_ ? 4 : 5);
    default:
        return QRect();
    }
}

int TVcCalculator::ButtonAt(QPoint point) const
{
    for (int i = btnDisplay; i >= 0; --i)
        if (ButtonRect(i).contains(point))
            return i;
    // A point on no button gives the same answer as the display, so callers need one test for
    // "nothing to press".
    return btnDisplay;
}

QString TVcCalculator::DisplayText() const
{
    if (error_)
        return QStringLiteral("E");
    const Extended shown = showResult_ ? result_ : entry_;
    // decimals_ is one more than the number of digits typed after the point, so from 2 on the text
    // is fixed to that many places. This keeps typed zeros: 1.50 leaves decimals_ at 3 and shows
    // two places, where FloatToStr would drop the last 0.
    QString text
        = decimals_ < 2 ? FloatToStr(shown) : FloatToStrF(shown, TFloatFormat::ffFixed, 15, decimals_ - 1);
    const QChar separator = FormatSettings().DecimalSeparator;
    // The separator is shown even for whole numbers: 12 appears as "12" followed by the separator.
    if (!text.contains(separator))
        text += separator;
    return text;
}

// ---- Operation ---------------------------------------------------------------------

void TVcCalculator::Digit(int d)
{
    if (error_)
        return;
    // The first digit after an operator, "=" or Clear replaces the old entry instead of extending
    // it.
    if (startNewEntry_) {
        entry_ = d;
        startNewEntry_ = false;
    } else if (decimals_ == 0) {
        entry_ = std::fabs(entry_) * 10 + d;
    } else {
        // Each digit after the point is scaled by its position. For 12.5 the entry is 12 and
        // decimals_ is 1 when 5 arrives, so 5 / 10 is added and decimals_ becomes 2.
        entry_ = std::fabs(entry_) + d / std::pow(10.0L, decimals_);
        ++decimals_;
    }
    showResult_ = false;
    update();
}

void TVcCalculator::DecimalPoint()
{
    // A second point is ignored once a digit follows the first; before that, pressing it again
    // changes nothing.
    if (error_ || decimals_ >= 2)
        return;
    // A point that opens a new number starts it from 0, so the point followed by 5 gives 0.5.
    if (startNewEntry_) {
        entry_ = 0;
        showResult_ = false;
        update();
    }
    decimals_ = 1;
    startNewEntry_ = false;
}

// Operators are applied strictly from left to right, without precedence. In 2 + 3 * 4 = the first
// operator stores 2, the "*" evaluates 2 + 3 to 5 and waits, and "=" gives 20. The op codes 1 to 4
// are add, subtract, multiply and divide; 0 in pending_ means none.
void TVcCalculator::Operator(int op)
{
    if (error_)
        return;
    if (firstOperand_) {
        firstOperand_ = false;
        // After "=" an operator goes on from the result, but a number typed
        // since then starts a new calculation.
        if (pending_ == 0 || !startNewEntry_)
            result_ = entry_;
    } else {
        Evaluate();
    }
    pending_ = op;
    startNewEntry_ = true;
    decimals_ = 0;
}

// Applies pending_ to result_ and entry_ and leaves both pending_ and entry_ as they were. On an
// error result_ keeps its last good value, because r is stored only after the checks.
void TVcCalculator::Evaluate()
{
    // With no operator waiting, the typed number itself is the result.
    if (pending_ == 0) {
        result_ = entry_;
        startNewEntry_ = true;
        decimals_ = 0;
        firstOperand_ = true;
        return;
    }
    Extended r = result_;
    switch (pending_) {
    case 1:
        r = result_ + entry_;
        break;
    case 2:
        r = result_ - entry_;
        break;
    case 3:
        r = result_ * entry_;
        break;
    case 4:
        if (std::fabs(entry_) <= ZeroTolerance) {
            error_ = true;
            update();
            return;
        }
        r = result_ / entry_;
        break;
    }
    // Overflow and the like are arithmetic errors too.
    if (!std::isfinite(r)) {
        error_ = true;
        update();
        return;
    }
    result_ = r;
    showResult_ = true;
    update();
}

void TVcCalculator::Equals()
{
    if (error_)
        return;
    // As Evaluate keeps the operator and the entry, pressing "=" again repeats the step: 2 + 3 =
    // gives 5, and another "=" gives 8.
    Evaluate();
    startNewEntry_ = true;
    decimals_ = 0;
    // Makes the next operator go through the first-operand branch of Operator, which would
    // otherwise evaluate the finished calculation once more.
    firstOperand_ = true;
    if (OnChange)
        OnChange(this);
}

void TVcCalculator::Clear()
{
    result_ = 0;
    entry_ = 0;
    pending_ = 0;
    startNewEntry_ = true;
    firstOperand_ = true;
    decimals_ = 0;
    // The operations return at once while error_ is set, so this is how the user gets out of the
    // "E" display.
    error_ = false;
    showResult_ = true;
    update();
}

void TVcCalculator::SetAction()
{
    // Finishes a waiting calculation before the handler runs: with 2 + 3 entered, result_ is
    // already 5 when OnSetBtnClick is called.
    if (!firstOperand_)
        Evaluate();
    if (OnSetBtnClick)
        OnSetBtnClick(this);
}

void TVcCalculator::SetResult(Extended value)
{
    if (value == result_)
        return;
    result_ = value;
    // The entry must follow the result: with pending_ at 0, the next Operator call takes its first
    // operand from entry_. OnChange is not fired here, only by Equals.
    entry_ = value;
    pending_ = 0;
    startNewEntry_ = true;
    firstOperand_ = true;
    decimals_ = 0;
    error_ = false;
    showResult_ = true;
    update();
}

// Maps a button number to its operation; btnAdd to btnDivide become the operator codes 1 to 4. The
// set button does nothing outside pop-up mode.
void TVcCalculator::Run(int index)
{
    if (index >= 0 && index <= 9)
        Digit(index);
    else if (index == btnPoint)
        DecimalPoint();
    else if (index >= btnAdd && index <= btnDivide)
        Operator(index - btnAdd + 1);
    else if (index == btnClear)
        Clear();
    else if (index == btnEquals)
        Equals();
    else if (index == btnSet && popupMode_)
        SetAction();
}

void TVcCalculator::ClickButton(int index)
{
    if (index < 0 || index >= btnDisplay)
        return;
    // The operation comes first, so an OnClick handler sees the calculator already updated.
    Run(index);
    if (OnClick)
        OnClick(this);
}

// ---- Mouse and keys -----------------------------------------------------------------

void TVcCalculator::SetHot(int index)
{
    if (hot_ == index)
        return;
    // A button looks pressed only while it is both pressed_ and hot_. A repaint is therefore
    // needed only when the pointer enters or leaves the held button, not on every move.
    const bool affected = pressed_ != btnDisplay && (hot_ == pressed_ || index == pressed_);
    hot_ = index;
    if (affected)
        update(ButtonRect(pressed_));
}

void TVcCalculator::SetPressed(int index)
{
    if (pressed_ == index)
        return;
    const int before = pressed_;
    pressed_ = index;
    if (before != btnDisplay)
        update(ButtonRect(before));
    if (index != btnDisplay)
        update(ButtonRect(index));
}

void TVcCalculator::mousePressEvent(QMouseEvent* event)
{
    SetHot(ButtonAt(event->position().toPoint()));
    if (event->button() != Qt::LeftButton) {
        TVcCustomPanel::mousePressEvent(event);
        return;
    }
    // In pop-up mode a click leaves the focus where it is.
    if (!popupMode_ && isVisible() && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    // SetHot has just run, so hot_ is the button under the pointer; on the display or a gap this
    // is btnDisplay, which presses nothing.
    SetPressed(hot_);
}

void TVcCalculator::mouseMoveEvent(QMouseEvent* event)
{
    SetHot(ButtonAt(event->position().toPoint()));
    TVcCustomPanel::mouseMoveEvent(event);
}

void TVcCalculator::mouseReleaseEvent(QMouseEvent* event)
{
    SetHot(ButtonAt(event->position().toPoint()));
    if (event->button() == Qt::LeftButton) {
        // Remembered first, because SetPressed resets the field. The button is released before its
        // action runs, and releasing the mouse away from it cancels the click.
        const int pressed = pressed_;
        SetPressed(btnDisplay);
        if (pressed != btnDisplay && pressed == hot_)
            ClickButton(pressed);
        return;
    }
    TVcCustomPanel::mouseReleaseEvent(event);
}

void TVcCalculator::leaveEvent(QEvent* event)
{
    // The button held down, if there is one, pops up when the pointer leaves the control.
    SetHot(btnDisplay);
    TVcCustomPanel::leaveEvent(event);
}

void TVcCalculator::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Tested by key code before the text, since Enter types a control character and not a symbol
    // of the calculator.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (popupMode_)
            SetAction();
        else
            Equals();
        return;
    }
    const QString text = event->text();
    // Keys that type nothing or more than one character give a null character, which matches no
    // symbol below; apart from the C key they go on to the panel.
    const QChar c = text.size() == 1 ? text[0] : QChar();
    const QChar separator = FormatSettings().DecimalSeparator;
    if (c >= u'0' && c <= u'9')
        Digit(c.unicode() - u'0');
    else if (c == u'+')
        Operator(1);
    else if (c == u'-')
        Operator(2);
    else if (c == u'*')
        Operator(3);
    else if (c == u'/')
        Operator(4);
    else if (c == u'=')
        Equals();
    // "C" by its key whatever the keyboard layout types on it.
    else if (key == Qt::Key_C || c == u'c' || c == u'C' || c == u'\u0441' || c == u'\u0421')
        Clear();
    // Russian keyboards type "," for the decimal point: both are the point here.
    else if (c == separator || c == u'.' || c == u',')
        DecimalPoint();
    else
        TVcCustomPanel::keyPressEvent(event);
}

void TVcCalculator::focusInEvent(QFocusEvent* event)
{
    TVcCustomPanel::focusInEvent(event);
    // The focus is shown by a second frame inside the display, so the control is repainted here
    // and when the focus is lost.
    update();
}

void TVcCalculator::focusOutEvent(QFocusEvent* event)
{
    TVcCustomPanel::focusOutEvent(event);
    update();
}

void TVcCalculator::changeEvent(QEvent* event)
{
    TVcCustomPanel::changeEvent(event);
    // The digit metrics and the size both depend on the font and are taken again.
    if (event->type() == QEvent::FontChange)
        MeasureFont();
}

// ---- Painting ----------------------------------------------------------------------

void TVcCalculator::DrawButton(QPainter& p, int index)
{
    const QRect r = ButtonRect(index);
    if (r.isEmpty())
        return;
    const bool down = index == hot_ && index == pressed_;
    const int colorIndex = ButtonColorIndex(index);
    const TColor face = colors_->GetColor(colorIndex);
    const TFrameStyleEx outer = GetBorderOuter();
    const bool flat = outer == TFrameStyleEx::fsFlat || outer == TFrameStyleEx::fsFlatBold
        || outer == TFrameStyleEx::fsFlatRounded;
    const TFrameStyle style = down ? TFrameStyle::fsButtonDown
        : flat                     ? TFrameStyle::fsFlat
                                   : TFrameStyle::fsButtonUp;
    QRect inner = face == clBtnFace ? DrawBorder(p, r, style) : DrawColorBorder(p, r, face, style);
    p.fillRect(inner, ColorToQColor(face));
    // Done after the background is filled, so only the caption or triangle shifts, giving the
    // pressed look.
    if (down)
        inner.translate(2, 2);
    p.setPen(ColorToQColor(colors_->GetColor(colorIndex - 1)));
    p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf16(Captions[index]));
    if (index == btnSet) {
        // The set button's up-pointing triangle, as large as a symbol font
        // four points above the calculator's would draw it, in the window
        // text colour whatever the command colour is.
        const int em = (std::max(font().pointSize(), 8) + 4) * 4 / 3;
        // For a 10-point font em is 14 * 4 / 3 = 18 and half is 4. A font sized in pixels reports
        // a point size of -1, which is why at least 8 is used above.
        const int half = std::max(2, em / 4);
        const QPoint c = inner.center();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(ColorToQColor(clWindowText));
        const int top = c.y() - half / 2;
        // Rows one pixel high, each 2 pixels wider than the one above: with half at 4 the widths
        // run 1, 3, 5, 7, 9.
        for (int row = 0; row <= half; ++row)
            p.drawRect(c.x() - row, top + row, 2 * row + 1, 1);
        p.restore();
    }
}

void TVcCalculator::DrawDisplay(QPainter& p)
{
    const QRect r = ButtonRect(btnDisplay);
    if (r.isEmpty())
        return;
    const TColor frame = GetFlatColor();
    QRect inner = DrawBox(p, r, frame);
    if (hasFocus())
        inner = DrawBox(p, inner, LighterColor(frame, 40));
    const QString text = DisplayText();
    // Measured with the painter's font, which is bold when boldButtons_ is set; the width of the
    // plain font would misplace the text.
    const QFontMetrics m(p.font());
    const int w = m.horizontalAdvance(text);
    // Right-aligned by hand: the text ends 2 pixels before the right edge of the display and is
    // centred vertically by the digit height.
    const QRect textRect(
        r.left() + r.width() - 2 - w, r.top() + (r.height() - digitHeight_) / 2, w, digitHeight_);
    // The intersection keeps the background from being painted over the frames.
    p.fillRect(textRect.intersected(inner), ColorToQColor(colors_->GetDisplay()));
    p.setPen(ColorToQColor(colors_->GetDisplayFont()));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void TVcCalculator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintPanel(p);
    // Set once for both the buttons and the display, which reads it back from the painter. It
    // comes after the panel is painted.
    p.setFont(ButtonFont());
    for (int i = 0; i <= btnSet; ++i)
        DrawButton(p, i);
    DrawDisplay(p);
}
