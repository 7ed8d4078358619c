/*
 * Line edits that paint their own frame and an optional drop-down button over a QLineEdit, and a
 * numeric edit built on them that filters keys, checks a range and drops down a calculator. Focus
 * and mouse events set hasFocus_ and mouseOver_ through UpdateFrame, and CurrentColor turns the
 * edit's state into its background. A typed character passes KeyPress, which may replace or
 * swallow it, then the case conversion, then QLineEdit. The numeric edit holds its number as text:
 * TextToValue and FormatValue convert between the two, focus-in notes the starting value, and
 * focus-out brings the number into range before OnExit fires.
 */
#include "controls/edits/VcEdits.h"

#include "controls/drawing/VcBeep.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/panels/VcCalculator.h"
#include "controls/panels/VcPopup.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>

#include <cmath>

namespace {

// A single border of the edit's window: the drop-down button sits inside it.
constexpr int ButtonInset = 2;

// Works on single characters, so a letter whose upper case needs two, such as ß, comes back
// unchanged.
QChar ConvertCase(QChar c, TVcCustomEdit::TEditCharCase charCase)
{
    switch (charCase) {
    case TVcCustomEdit::TEditCharCase::ecUpperCase:
        return c.toUpper();
    case TVcCustomEdit::TEditCharCase::ecLowerCase:
        return c.toLower();
    default:
        return c;
    }
}

} // namespace

// ---- TVcCustomEdit ---------------------------------------------------------------

TVcCustomEdit::TVcCustomEdit(QWidget* parent)
    : QLineEdit(parent)
    , TVcControlFrame(static_cast<QWidget&>(*this))
{
    // Moves must arrive with no mouse button held, or mouseMoveEvent could not change the cursor
    // over the drop-down button.
    setMouseTracking(true);
    // The lambda calls the virtual DoChange, so a derived class can mute or extend the
    // notification for typed text and for text set by code alike.
    connect(this, &QLineEdit::textChanged, this, [this] { DoChange(); });
    UpdateColors();
}

TVcCustomEdit::~TVcCustomEdit()
{
    if (frameController_)
        frameController_->RemoveControl(this);
}

void TVcCustomEdit::SetText(const QString& value)
{
    // Setting an equal text would still move the cursor to the end and clear the selection and the
    // undo history.
    if (value != text())
        setText(value);
}

void TVcCustomEdit::SetAlignment(TAlignment value)
{
    alignment_ = value;
    setAlignment(value == TAlignment::taRightJustify ? Qt::AlignRight
            : value == TAlignment::taCenter          ? Qt::AlignHCenter
                                                     : Qt::AlignLeft);
}

void TVcCustomEdit::SetReadOnly(bool value)
{
    setReadOnly(value); // the change event runs ReadOnlyChanged
}

// Zero or less means no limit: maxLength_ then holds 0, while QLineEdit gets 32767, its own
// default.
void TVcCustomEdit::SetMaxLength(int value)
{
    maxLength_ = std::max(0, value);
    setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

// Text already present is converted at once for upper and lower case; going back to another
// setting leaves it as it stands.
void TVcCustomEdit::SetCharCase(TEditCharCase value)
{
    if (charCase_ == value)
        return;
    charCase_ = value;
    if (value == TEditCharCase::ecUpperCase)
        SetText(text().toUpper());
    else if (value == TEditCharCase::ecLowerCase)
        SetText(text().toLower());
}

// Keeps the first character at most. Which character it is does not matter for drawing: a non-null
// one switches to QLineEdit's masked echo, whose symbol comes from the style, and an empty text or
// a null character shows the text plainly.
void TVcCustomEdit::SetPasswordChar(const QString& value)
{
    passwordChar_ = value.left(1);
    setEchoMode(
        passwordChar_.isEmpty() || passwordChar_[0].isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TVcCustomEdit::SetTextHint(const QString& value)
{
    textHint_ = value;
    ApplyTextHint();
}

void TVcCustomEdit::SetTextHintVisibleOnFocus(bool value)
{
    textHintVisibleOnFocus_ = value;
    ApplyTextHint();
}

// Reads hasFocus_, so the focus handlers have to call it after UpdateFrame has set that flag.
void TVcCustomEdit::ApplyTextHint()
{
    setPlaceholderText(hasFocus_ && !textHintVisibleOnFocus_ ? QString() : textHint_);
}

// ---- Colours -------------------------------------------------------------------------

void TVcCustomEdit::SetColor(TColor value)
{
    // A colour set explicitly ends the inheriting; otherwise the next palette change would replace
    // it with the parent's.
    parentColor_ = false;
    // The focus colour follows a colour change while it equals the old colour.
    if (focusColor_ == color_)
        focusColor_ = value;
    // Assigned after the comparison above, which needs the old colour. With both colours white,
    // setting yellow turns both yellow; a focus colour that already differed stays.
    color_ = value;
    UpdateColors();
    if (frameVisible_)
        RepaintFrame();
}

// Switching this off keeps the colour inherited last. Switching it on with no parent just sets the
// flag, and changeEvent takes the colour when a parent arrives.
void TVcCustomEdit::SetParentColor(bool value)
{
    parentColor_ = value;
    if (value && parentWidget()) {
        const TColor inherited = GetInheritedColor(*parentWidget());
        if (focusColor_ == color_)
            focusColor_ = inherited;
        color_ = inherited;
        UpdateColors();
    }
}

void TVcCustomEdit::SetFocusColor(TColor value)
{
    focusColor_ = value;
    if (hasFocus_)
        UpdateColors();
}

void TVcCustomEdit::SetDisabledColor(TColor value)
{
    disabledColor_ = value;
    if (!isEnabled())
        UpdateColors();
}

void TVcCustomEdit::SetReadOnlyColor(TColor value)
{
    readOnlyColor_ = value;
    if (isReadOnly())
        UpdateColors();
}

void TVcCustomEdit::SetReadOnlyColorOnFocus(bool value)
{
    readOnlyColorOnFocus_ = value;
    UpdateColors();
}

// The order of the tests is the precedence: disabled beats focused, focused beats read-only. A
// focused read-only edit therefore shows focusColor_ unless readOnlyColorOnFocus_ is on.
TColor TVcCustomEdit::CurrentColor() const
{
    if (!isEnabled())
        return disabledColor_;
    if (hasFocus_)
        return isReadOnly() && readOnlyColorOnFocus_ ? readOnlyColor_ : focusColor_;
    if (isReadOnly())
        return readOnlyColor_;
    return color_;
}

void TVcCustomEdit::UpdateColors()
{
    // While the flag is up, changeEvent ignores a PaletteChange, so the edit's own recolouring is
    // not mistaken for a change of the parent's colour and does not lead back here through
    // SetParentColor.
    updatingColors_ = true;
    SetEditBackgroundColor(*this, CurrentColor());
    updatingColors_ = false;
    update();
}

// ---- Frame ---------------------------------------------------------------------------

void TVcCustomEdit::FrameVisibleChanged()
{
    // Our frame takes the place of the edit's own border.
    setFrame(!frameVisible_);
    // The frame's two pixels are part of the margins, so they must be worked out again whenever
    // the frame comes or goes.
    UpdateTextMargins();
}

void TVcCustomEdit::RepaintFrame()
{
    update();
}

// The space the text must leave free: two pixels a side for the frame plus the button's width on
// its side. With a 17-pixel button and a frame the right margin is 19 and the others 2; in a
// right-to-left layout the left one is 19.
QMargins TVcCustomEdit::FrameMargins() const
{
    QMargins m = frameVisible_ ? QMargins(2, 2, 2, 2) : QMargins();
    if (dropButtonVisible_) {
        const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        if (layoutDirection() == Qt::RightToLeft)
            m.setLeft(m.left() + w);
        else
            m.setRight(m.right() + w);
    }
    return m;
}

void TVcCustomEdit::UpdateTextMargins()
{
    setTextMargins(FrameMargins());
}

// The first argument picks the flag, mouse or focus, and the second is its new state.
void TVcCustomEdit::UpdateFrame(bool mouseOver, bool value)
{
    if (mouseOver)
        mouseOver_ = value;
    else
        hasFocus_ = value;
    if (dropButtonVisible_ && (flatButtons_ || frameHotTrack_) && dropButtonState_ != 2)
        update(frameHotTrack_ ? rect() : DropButtonRect());
    else if (frameHotTrack_)
        RepaintFrame();
    // Comes after the flags are set, since CurrentColor reads hasFocus_.
    UpdateColors();
}

void TVcCustomEdit::paintEvent(QPaintEvent* event)
{
    // The line edit paints first, so that its background does not cover the frame and the button.
    QLineEdit::paintEvent(event);
    if (!frameVisible_ && !dropButtonVisible_)
        return;
    QPainter p(this);
    if (frameVisible_) {
        const bool hot = frameHotTrack_ && IsHot();
        DrawControlFrame(p, width(), height(), hot ? frameHotStyle_ : frameStyle_, CurrentColor(),
            hot ? frameHotColor_ : frameColor_, frameSides_, false);
    }
    if (dropButtonVisible_)
        DrawDropButton(p, DropButtonRect());
}

// ---- Drop-down button ----------------------------------------------------------------

void TVcCustomEdit::SetShowDropButton(bool value)
{
    if (showDropButton_ == value)
        return;
    showDropButton_ = value;
    SetDropButtonVisible(value);
}

// Sets whether the button shows now, as opposed to the wish kept in showDropButton_.
// ReadOnlyChanged switches this one alone, so the button can return when the edit becomes writable
// again.
void TVcCustomEdit::SetDropButtonVisible(bool value)
{
    if (dropButtonVisible_ == value)
        return;
    dropButtonVisible_ = value;
    UpdateTextMargins();
    update();
}

void TVcCustomEdit::SetFlatButtons(bool value)
{
    if (flatButtons_ == value)
        return;
    flatButtons_ = value;
    update();
}

// State 2 draws the button pressed and 0 draws it released.
void TVcCustomEdit::SetDropButtonState(int value)
{
    if (dropButtonState_ == value)
        return;
    dropButtonState_ = value;
    if (dropButtonVisible_)
        update(DropButtonRect());
}

// Empty while the button is hidden, so hit tests against it fail. In an edit of 100 by 21 with a
// 17-pixel button it is at x 81, y 2, and 17 by 17 in size.
QRect TVcCustomEdit::DropButtonRect() const
{
    if (!dropButtonVisible_)
        return QRect();
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int h = std::max(0, height() - 2 * ButtonInset);
    if (layoutDirection() == Qt::RightToLeft)
        return QRect(ButtonInset, ButtonInset, w, h);
    return QRect(width() - ButtonInset - w, ButtonInset, w, h);
}

void TVcCustomEdit::DrawDropButton(QPainter& p, const QRect& rect)
{
    const bool pressed = dropButtonState_ == 2;
    if (!flatButtons_) {
        // The platform's combo-box button: a raised button, flat while pressed.
        QRect inner = pressed ? DrawSides(p, rect, clBtnShadow, clBtnShadow, AllSides)
                              : DrawButtonBorder(p, rect, false);
        p.fillRect(inner, ColorToQColor(clBtnFace));
        // The arrow moves one pixel right and down with the pressed button.
        if (pressed)
            inner.translate(1, 1);
        DrawDropDownArrow(p, inner, isEnabled());
        return;
    }
    // A flat button that is not hot takes the edit's current colour, so just the arrow is seen.
    if (!IsHot()) {
        p.fillRect(rect, ColorToQColor(CurrentColor()));
        DrawDropDownArrow(p, rect, isEnabled());
        return;
    }
    // A button in the standard face colour gets a one-pixel edge of highlight and shadow, which
    // swap places while it is pressed; another colour gets a border made from that colour.
    QRect inner;
    if (dropButtonColor_ != clBtnFace)
        inner = DrawColorBorder(
            p, rect, dropButtonColor_, pressed ? TFrameStyle::fsStatus : TFrameStyle::fsPopup);
    else
        inner = DrawSidesWidth(p, rect, pressed ? clBtnShadow : clBtnHighlight,
            pressed ? clBtnHighlight : clBtnShadow, 1, AllSides);
    p.fillRect(inner, ColorToQColor(dropButtonColor_));
    if (pressed)
        inner.translate(1, 1);
    DrawDropDownArrow(p, inner, isEnabled());
}

// Runs the whole drop-down in one call: whatever DoDropDown opens must be finished when it
// returns, because the close-up event and the released button follow at once. Meanwhile dropping_
// stops focusOutEvent and mouseReleaseEvent from releasing the button when a pop-up takes the
// focus or the mouse.
void TVcCustomEdit::DropDown()
{
    dropping_ = true;
    SetDropButtonState(2);
    DoDropDown();
    DoCloseUp();
    SetDropButtonState(0);
    dropping_ = false;
}

void TVcCustomEdit::DoDropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TVcCustomEdit::DoCloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

// Reached through the change event, so a direct call of QLineEdit's setReadOnly has the same
// effect as SetReadOnly.
void TVcCustomEdit::ReadOnlyChanged()
{
    // A read-only edit hides a wanted drop-down button.
    if (showDropButton_)
        SetDropButtonVisible(!isReadOnly());
    UpdateColors();
    update();
}

// ---- Cut and paste, storage ----------------------------------------------------------

void TVcCustomEdit::Cut()
{
    if (!isReadOnly())
        cut();
}

void TVcCustomEdit::Paste()
{
    if (!isReadOnly())
        paste();
}

bool TVcCustomEdit::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    return ReadRetiredFrameEntry(*this, name, value);
}

// Leaves out values that come from elsewhere: those the frame controller sets, and a focus colour
// equal to the edit's colour, which SetColor carries along anyway.
bool TVcCustomEdit::StoresProperty(std::string_view name) const
{
    if (FrameControllerSets(frameController_, frameControllerNotifications_, name))
        return false;
    // A disabled edit shows DisabledColor, which is not its colour.
    if (SameIdentifier(name, "Color"))
        return isEnabled();
    // Compared as RGB, so a system colour and a plain colour that look the same count as equal.
    if (SameIdentifier(name, "FocusColor"))
        return ColorToRGB(focusColor_) != ColorToRGB(color_);
    return true;
}

// ---- Keys, focus and mouse -----------------------------------------------------------

void TVcCustomEdit::DoChange()
{
    if (OnChange)
        OnChange(this);
}

// The handler may change the key or set it to the null character; false tells keyPressEvent to
// drop the key.
bool TVcCustomEdit::KeyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
    return !key.isNull();
}

void TVcCustomEdit::Beep() const
{
    if (beepOnInvalidKey_)
        MessageBeep();
}

void TVcCustomEdit::keyPressEvent(QKeyEvent* event)
{
    // Keys of the numeric keypad carry an extra modifier; without masking it, Alt+Down from the
    // keypad would not match below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (dropButtonVisible_
        && ((event->key() == Qt::Key_Down && modifiers == Qt::AltModifier) || event->key() == Qt::Key_F4)) {
        DropDown();
        return;
    }
    // The key ends here when it moves the focus, so QLineEdit does not emit returnPressed for it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && tabOnEnter_) {
        focusNextChild();
        return;
    }
    const QString t = event->text();
    // Keys without text, such as the arrows, skip the filter, and so does Delete where its text is
    // 0x7F. Control characters such as Backspace (8) do go through KeyPress, so an override has to
    // let them pass.
    if (t.size() == 1 && t[0].unicode() != 0x7F) {
        QChar key = t[0];
        if (!KeyPress(key))
            return;
        key = ConvertCase(key, charCase_);
        // An event's text cannot be changed, so a replaced character travels in a new event: with
        // upper case on, "a" is sent on as "A" under the same key code. The accepted state is
        // copied back because Qt looks at the original event to decide whether the parent gets the
        // key.
        if (key != t[0]) {
            QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(key));
            QLineEdit::keyPressEvent(&changed);
            event->setAccepted(changed.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TVcCustomEdit::focusInEvent(QFocusEvent* event)
{
    // Sets hasFocus_ first; the colour and ApplyTextHint below depend on it.
    UpdateFrame(false, true);
    QLineEdit::focusInEvent(event);
    // After a click the press itself places the cursor, so selecting everything is left to the
    // other ways of getting the focus.
    if (autoSelect_ && event->reason() != Qt::MouseFocusReason)
        selectAll();
    ApplyTextHint();
    if (OnEnter)
        OnEnter(this);
}

void TVcCustomEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    UpdateFrame(false, false);
    // During DropDown the button stays pressed, although the pop-up may have taken the focus.
    if (dropButtonState_ == 2 && !dropping_)
        SetDropButtonState(0);
    ApplyTextHint();
    if (OnExit)
        OnExit(this);
}

void TVcCustomEdit::mousePressEvent(QMouseEvent* event)
{
    if (dropButtonVisible_ && DropButtonRect().contains(event->position().toPoint())) {
        if (event->button() == Qt::LeftButton) {
            // The focus comes first, so that the focus-in handling, OnEnter included, is done
            // before the drop-down starts.
            if (!hasFocus())
                setFocus(Qt::MouseFocusReason);
            DropDown();
        }
        // Other mouse buttons end here too, so a press on the button never reaches the text.
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TVcCustomEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (dropButtonVisible_ && DropButtonRect().contains(event->position().toPoint())) {
        // Qt reports the second of two quick presses as a double click; handled as a press, it
        // works the button again.
        mousePressEvent(event);
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick(this);
}

void TVcCustomEdit::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = dropButtonVisible_ && DropButtonRect().contains(event->position().toPoint());
    // The cursor is set just when the mouse crosses the button's edge, not on each move.
    if (over != mouseOverButton_) {
        mouseOverButton_ = over;
        setCursor(over ? Qt::ArrowCursor : Qt::IBeamCursor);
    }
    QLineEdit::mouseMoveEvent(event);
}

void TVcCustomEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (dropButtonState_ == 2 && !dropping_)
        SetDropButtonState(0);
    QLineEdit::mouseReleaseEvent(event);
    if (OnClick)
        OnClick(this);
}

void TVcCustomEdit::enterEvent(QEnterEvent* event)
{
    QLineEdit::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
    UpdateFrame(true, true);
}

void TVcCustomEdit::leaveEvent(QEvent* event)
{
    QLineEdit::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
    UpdateFrame(true, false);
}

void TVcCustomEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        UpdateColors();
        RepaintFrame();
        break;
    case QEvent::ReadOnlyChange:
        ReadOnlyChanged();
        break;
    case QEvent::LayoutDirectionChange:
        UpdateTextMargins();
        break;
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        // The parent's colour, taken while ParentColor is on.
        if (parentColor_ && !updatingColors_ && parentWidget()
            && GetInheritedColor(*parentWidget()) != color_)
            SetParentColor(true);
        break;
    default:
        break;
    }
}

void TVcCustomEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (frameVisible_)
        RepaintFrame();
}

TVcEdit::TVcEdit(QWidget* parent)
    : TVcCustomEdit(parent)
{
}

// ---- TVcNumericEdit --------------------------------------------------------------

TVcNumericEdit::TVcNumericEdit(QWidget* parent)
    : TVcEdit(parent)
    , calculatorColors_(new TVcCalculatorColors(nullptr, this))
{
    resize(65, 21);
    SetAlignment(TAlignment::taRightJustify);
    // The edit starts with a formatted zero, set with DoChange muted.
    SetTextInternally(FormatValue(0));
}

TVcNumericEdit::~TVcNumericEdit() = default;

// Changes the text without firing OnChange. The former flag is put back rather than cleared, so a
// nested call does not end the muting of the outer one.
void TVcNumericEdit::SetTextInternally(const QString& text)
{
    const bool saved = internalUpdate_;
    internalUpdate_ = true;
    SetText(text);
    internalUpdate_ = saved;
}

// Writes the value in the display format, except where keepTypedNumber_ protects the user's text.
// That text stays if it still stands for this value and the format would lose digits, or if it is
// not a plain number. With a two-decimal format, 1.234 stays as typed because 1.23 reads back
// differently; a value corrected to a bound no longer matches the text and is written.
void TVcNumericEdit::ShowFormatted(Extended value)
{
    const QString shown = FormatValue(value);
    if (keepTypedNumber_ && TextToValue(text()) == value
        && (TextToValue(shown) != value || (!text().trimmed().isEmpty() && !TypedValue())))
        return;
    SetText(shown);
}

void TVcNumericEdit::DoChange()
{
    if (!internalUpdate_)
        TVcEdit::DoChange();
}

void TVcNumericEdit::SetIntegersOnly(bool value)
{
    if (integersOnly_ == value)
        return;
    integersOnly_ = value;
    // Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes
    // 4.
    if (value)
        SetValue(std::nearbyint(GetValue()));
}

// A minimum above the maximum pulls the maximum along: with 0 to 10, setting 20 makes both 20.
// Equal bounds switch the range check off unless checkRange_ is on. The text is not corrected here
// but on leaving the edit.
void TVcNumericEdit::SetMin(Extended value)
{
    if (min_ == value)
        return;
    min_ = value;
    if (min_ > max_)
        max_ = min_;
    update();
}

void TVcNumericEdit::SetMax(Extended value)
{
    if (max_ == value)
        return;
    max_ = value;
    if (max_ < min_)
        min_ = max_;
    update();
}

void TVcNumericEdit::SetDisplayFormat(const QString& value)
{
    if (displayFormat_ == value)
        return;
    displayFormat_ = value;
    SetValue(GetValue());
    // SetValue leaves the text alone when the number is unchanged, so it is this call that brings
    // the new format to the screen.
    ShowFormatted(GetValue());
}

void TVcNumericEdit::SetCalculatorColors(const TVcCalculatorColors& value)
{
    calculatorColors_->Assign(value);
}

// Reads formatted text by keeping what belongs to a number and dropping the rest, such as thousand
// separators. With "." as the decimal separator, "(1,234.50)" is reduced to "1234.50" and, being
// in parentheses, gives -1234.5. Empty or unreadable text gives 0.
Extended TVcNumericEdit::TextToValue(const QString& source) const
{
    const QString t = source.trimmed();
    if (t.isEmpty())
        return 0;
    const qsizetype close = t.indexOf(u')');
    const bool negative = t.startsWith(u'-') || (t.startsWith(u'(') && close == t.size() - 1);
    const QChar sep = FormatSettings().DecimalSeparator;
    QString kept;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if ((c >= u'0' && c <= u'9') || c == sep)
            kept += c;
        else if (allowScientificNotation_ && (c == u'E' || c == u'e'))
            kept += c;
        else if (c == u'-'
            && (!allowScientificNotation_
                || (!kept.isEmpty() && (kept.back() == u'E' || kept.back() == u'e'))))
            kept += c;
    }
    if (kept.isEmpty())
        return 0;
    // Without scientific notation the leading minus was already kept, and a second one would make
    // the conversion fail.
    if (negative && !kept.startsWith(u'-'))
        kept.prepend(u'-');
    Extended v = 0;
    return TryStrToFloat(kept, v) ? v : 0;
}

std::optional<Extended> TVcNumericEdit::TypedValue() const
{
    return ReadPlainNumber(text());
}

QString TVcNumericEdit::FormatValue(Extended value) const
{
    return FormatFloat(displayFormat_, value);
}

// Not a plain getter: an empty edit that may not be blank is filled with the minimum, which can
// fire OnChange. The result is read back from that text, so it carries the display format's
// rounding.
Extended TVcNumericEdit::GetValue()
{
    if (!text().isEmpty())
        return TextToValue(text());
    if (allowBlank_)
        return blankValue_;
    SetText(FormatValue(min_));
    return TextToValue(text());
}

void TVcNumericEdit::SetValue(Extended value)
{
    // Compared with the number the text stands for, so setting the same number does not reformat
    // what the user typed.
    if (value != TextToValue(text()))
        SetText(FormatValue(value));
}

long long TVcNumericEdit::GetIntegerValue()
{
    return static_cast<long long>(std::nearbyint(GetValue()));
}

void TVcNumericEdit::SetIntegerValue(long long value)
{
    SetValue(static_cast<Extended>(value));
}

// Brings a value into the range and records it. With a range of 0 to 100, 150 gives 100; if the
// OnRangeError handler clears autoCorrect, 150 comes back and notCorrected is true. Equal bounds
// count as no range unless checkRange_ is on.
Extended TVcNumericEdit::ConstrainValue(bool& notCorrected, Extended value)
{
    notCorrected = false;
    Extended result = value;
    if (min_ != max_ || checkRange_) {
        bool autoCorrect = true;
        Extended bound = value;
        if (value < min_)
            bound = min_;
        else if (value > max_)
            bound = max_;
        if (bound != value) {
            if (OnRangeError)
                OnRangeError(this, value, bound, autoCorrect);
            if (autoCorrect)
                result = bound;
            else
                notCorrected = true;
        }
    }
    // Must come before the assignment below: value_ still holds the number noted on focus-in or by
    // the previous call.
    valueChanged_ = result != value_;
    value_ = result;
    return result;
}

// Judges one character against the text as it is before the key takes effect, taking into account
// that a selection will be replaced.
bool TVcNumericEdit::IsValidChar(QChar key) const
{
    const QChar sep = FormatSettings().DecimalSeparator;
    const ushort code = key.unicode();
    const bool isDigit = key >= u'0' && key <= u'9';
    const bool isSign = key == u'+' || key == u'-';
    bool inSet = isDigit || isSign || key == u'(' || key == u')';
    if (!integersOnly_) {
        inSet = inSet || key == sep;
        if (allowScientificNotation_)
            inSet = inSet || key == u'E' || key == u'e';
    }
    // An owner that checks what was typed gets every key a number could hold.
    if (keepTypedNumber_)
        inSet = inSet || key == sep || key == u',' || key == u'.' || key == u'E' || key == u'e'
            || (key == FormatSettings().ThousandSeparator && key != u' ');
    // Enter (13) is left out of the control characters that pass.
    const bool control = code < 32 && code != 13;
    if (!inSet && !control)
        return false;
    // Control keys (Ctrl+A, Ctrl+V, Ctrl+Z, Backspace) always pass: in front
    // of a leading sign they were refused too, and a field holding "-" could
    // then be neither selected, pasted into nor undone from its start.
    if (control)
        return true;
    const QString t = text();
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString selected = selectedText();
    if (keepTypedNumber_ && isSign && selStart > 0 && (t[selStart - 1] == u'e' || t[selStart - 1] == u'E'))
        return true; // the exponent's sign
    // One decimal separator at most. In "12.5" a second one is refused at the cursor but accepted
    // while ".5" is selected, because the typed one replaces it.
    if (!integersOnly_ && key == sep && !keepTypedNumber_) {
        if (!selected.isEmpty())
            return !t.contains(sep) || selected.contains(sep);
        return !t.contains(sep);
    }
    if (integersOnly_) {
        const bool hasSign = t.contains(u'+') || t.contains(u'-');
        // An integer takes a sign at its start if it has none yet, over a fully selected text, or
        // over a selection from the start that includes the old sign.
        if (isSign) {
            if (selected.isEmpty() && cursorPosition() == 0 && !hasSign)
                return true;
            if (!selected.isEmpty() && selected.size() == t.size())
                return true;
            return selStart == 0 && !selected.isEmpty()
                && (selected.contains(u'+') || selected.contains(u'-'));
        }
        // Nothing may go in front of a leading sign: a 3 typed at the start of "-5" would make
        // "3-5".
        if (selected.isEmpty() && cursorPosition() == 0 && (t.startsWith(u'+') || t.startsWith(u'-')))
            return false;
    }
    return true;
}

bool TVcNumericEdit::KeyPress(QChar& key)
{
    // Russian keyboards type "," for the decimal point: in an edit that
    // takes fractions it is the decimal separator.
    if (!integersOnly_ && key == u',' && FormatSettings().DecimalSeparator != u',')
        key = FormatSettings().DecimalSeparator;
    // The comma is replaced before this call, so the handler sees the real separator; the check
    // comes after it, so a key the handler puts in is checked too.
    if (!TVcEdit::KeyPress(key))
        return false;
    if (!IsValidChar(key)) {
        Beep();
        return false;
    }
    return true;
}

void TVcNumericEdit::keyPressEvent(QKeyEvent* event)
{
    // The keypad's decimal key types the decimal separator.
    if ((event->modifiers() & Qt::KeypadModifier)
        && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma)) {
        QKeyEvent replaced(event->type(), event->key(), event->modifiers() & ~Qt::KeypadModifier,
            QString(FormatSettings().DecimalSeparator));
        TVcEdit::keyPressEvent(&replaced);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !GetTabOnEnter()) {
        // Enter is not a number key.
        Beep();
        // An ignored key goes on to the parent, so a dialog can still answer Enter with its
        // default button.
        event->ignore();
        return;
    }
    TVcEdit::keyPressEvent(event);
}

void TVcNumericEdit::focusInEvent(QFocusEvent* event)
{
    valueChanged_ = false;
    // Notes the value that ConstrainValue later compares with to set valueChanged_.
    value_ = TextToValue(text());
    if (!allowBlank_)
        ShowFormatted(value_);
    // Called after the reformatting, because setting the text would undo the selection that the
    // base class makes here.
    TVcEdit::focusInEvent(event);
}

void TVcNumericEdit::focusOutEvent(QFocusEvent* event)
{
    // An empty edit that may be blank skips the range check, which would read it as 0.
    if (allowBlank_ && text().isEmpty()) {
        TVcEdit::focusOutEvent(event);
        return;
    }
    bool notCorrected = false;
    const Extended r = ConstrainValue(notCorrected, TextToValue(text()));
    if (notCorrected) {
        // The handler refused the correction: the user stays in the edit.
        QLineEdit::focusOutEvent(event);
        // Put off until the current focus change is over. The base class's handler was passed by,
        // so OnExit does not fire and hasFocus_ stays set. With the edit as the timer's context,
        // the call is dropped if the edit is destroyed first.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    // Comes before the base class's handler, so OnExit already sees the corrected text.
    ShowFormatted(r);
    TVcEdit::focusOutEvent(event);
}

void TVcNumericEdit::DoDropDown()
{
    ShowCalculator();
}

// Fires OnDropDown, then shows a calculator holding the edit's value and takes its result if the
// pop-up is confirmed. The OnEnter and OnExit handlers are set aside meanwhile, so the focus
// moving to the panel and back does not look like the user leaving the edit.
void TVcNumericEdit::ShowCalculator()
{
    if (isReadOnly())
        return;
    // Whatever happens below, the edit gets its events and AutoSelect back
    // and the pop-up panel goes.
    struct Restore {
        // A guarded pointer, since a handler could destroy the edit while the pop-up is open.
        QPointer<TVcNumericEdit> edit;
        TNotifyEvent onEnter, onExit;
        bool autoSelect;
        QPointer<TVcPopupPanel> panel;
        ~Restore()
        {
            // The calculator is the panel's child and goes with it.
            delete panel.data();
            if (!edit)
                return;
            edit->SetAutoSelect(autoSelect);
            edit->OnEnter = onEnter;
            edit->OnExit = onExit;
        }
    } restore { this, OnEnter, OnExit, GetAutoSelect(), nullptr };
    try {
        TVcEdit::DoDropDown();
        OnEnter = nullptr;
        OnExit = nullptr;
        SetAutoSelect(false);
        if (!parentWidget())
            return;
        auto* panel = new TVcPopupPanel(parentWidget());
        restore.panel = panel;
        auto* calculator = new TVcCalculator(panel);
        QFont f = panel->font();
        f.setFamily(font().family());
        // A font sized in points reports a pixel size of -1, so the size is copied in the unit it
        // was set in.
        if (font().pixelSize() > 0)
            f.setPixelSize(font().pixelSize());
        else
            f.setPointSizeF(font().pointSizeF());
        panel->setFont(f);
        SetFontColor(*panel, GetFontColor(*this));
        calculator->SetPopupMode(true);
        calculator->SetThemeAware(false);
        calculator->SetColor(GetColor());
        calculator->SetResult(GetValue());
        if ((GetFrameVisible() && GetFrameStyle() == TFrameStyle::fsFlat)
            || GetFrameStyle() == TFrameStyle::fsFlatBold) {
            calculator->SetBorderOuter(TFrameStyleEx::fsFlat);
            calculator->SetFlatColor(GetFrameColor());
        }
        calculator->show();
        calculator->GetCalculatorColors()->Assign(*calculatorColors_);
        calculator->SetBoldButtons(calculatorBoldButtons_);
        calculator->OnSetBtnClick = [panel](QObject*) { panel->Close(); };
        // Popup has to last until the user is done, since the panel is deleted on leaving this
        // function. The condition below calls it first and then checks that the edit and the
        // calculator have survived.
        const QPointer<TVcCalculator> result(calculator);
        if (panel->Popup(this) && restore.edit && result)
            SetValue(result->GetResult());
    } catch (...) {
        // Swallowed without a word, as the drop-down of an edit is.
    }
}
