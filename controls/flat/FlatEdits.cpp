/*
 * Paints a flat single-line edit whose background follows its state, and builds integer and
 * decimal spin edits on it, with two buttons inside the right edge. A typed key passes
 * keyPressEvent and the virtual IsValidChar before the line edit takes it; a button or an arrow
 * key ends in UpClick or DownClick. These read the number from the text with GetValue, apply the
 * step and write it back through SetValue, which limits it, so the text itself carries the value.
 * A typed number is limited when the focus leaves. Colour setters derive dependent colours first
 * and call UpdateColors last.
 */
#include "controls/flat/FlatEdits.h"

#include "controls/drawing/VcBeep.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"
#include "controls/flat/FlatSpeedButton.h"
#include "controls/flat/FlatUtils.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Margin in pixels that text and spin button keep on each side, because paintEvent draws the
// border over the finished line edit.
constexpr int BorderWidth = 3;
constexpr int SpinButtonWidth = 22;

// Builds a 7 by 4 triangle on a transparent ground. Row 0 is one pixel at x = 3, row 3 is seven
// pixels from x = 0; for the down arrow the rows are mirrored, so row 0 lands at y = 3.
QPixmap ArrowGlyph(bool up)
{
    QImage img(7, 4, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    for (int row = 0; row < 4; ++row) {
        const int y = up ? row : 3 - row;
        p.fillRect(3 - row, y, 2 * row + 1, 1, Qt::black);
    }
    p.end();
    return QPixmap::fromImage(img);
}

} // namespace

// ---- TCustomFlatEdit -------------------------------------------------------------------

TCustomFlatEdit::TCustomFlatEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Qt's own frame is off because paintEvent draws the border itself.
    setFrame(false);
    setTextMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    resize(121, 19);
    // textChanged also fires for setText, so OnChange reports values set by code or by the spin
    // buttons as well as typed ones.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    UpdateColors();
}

// With the parent's colour in use, the parent is asked on each call and the stored colour is
// ignored; without a parent widget the stored colour serves as fallback.
TColor TCustomFlatEdit::GetColorFlat() const
{
    if (parentColor_ && parentWidget())
        return GetInheritedColor(*parentWidget());
    return colorFlat_;
}

void TCustomFlatEdit::SetColorFocused(TColor value)
{
    colorFocused_ = value;
    UpdateColors();
}

void TCustomFlatEdit::SetColorBorder(TColor value)
{
    colorBorder_ = value;
    UpdateColors();
}

// Choosing a colour ends the use of the parent's. The flag must be cleared before DeriveColors,
// which reads GetColorFlat and would otherwise derive from the parent's colour.
void TCustomFlatEdit::SetColorFlat(TColor value)
{
    colorFlat_ = value;
    parentColor_ = false;
    DeriveColors();
    UpdateColors();
}

void TCustomFlatEdit::SetParentColor(bool value)
{
    parentColor_ = value;
    DeriveColors();
    UpdateColors();
}

// Switches the parent's colour on or off together with the derived colours, so a separate
// ParentColor setting does not survive this call.
void TCustomFlatEdit::SetUseAdvColors(bool value)
{
    useAdvColors_ = value;
    parentColor_ = value;
    DeriveColors();
    UpdateColors();
}

void TCustomFlatEdit::SetAdvColorFocused(int value)
{
    advColorFocused_ = value;
    DeriveColors();
    UpdateColors();
}

void TCustomFlatEdit::SetAdvColorBorder(int value)
{
    advColorBorder_ = value;
    DeriveColors();
    UpdateColors();
}

// Recomputes the focus and border colours from the flat colour. While derived colours are on, this
// may replace values given through SetColorFocused or SetColorBorder, which do not derive anything
// themselves.
void TCustomFlatEdit::DeriveColors()
{
    if (!useAdvColors_)
        return;
    colorFocused_ = DerivedColor(GetColorFlat(), colorFocused_, advColorFocused_, false);
    colorBorder_ = DerivedColor(GetColorFlat(), colorBorder_, advColorBorder_, true);
}

// ParentColor is stored only while it is on; every other name is stored.
bool TCustomFlatEdit::StoresProperty(std::string_view name) const
{
    if (SameIdentifier(name, "ParentColor"))
        return parentColor_;
    return true;
}

TColor TCustomFlatEdit::CurrentColor() const
{
    // Disabling shows the button face, enabling the flat colours again.
    if (!isEnabled())
        return clBtnFace;
    // Focus or hover is enough by itself, so a focused edit keeps its focus colour when the mouse
    // leaves.
    return hasFocus() || mouseIn_ ? colorFocused_ : GetColorFlat();
}

// Has to run after a change to anything CurrentColor reads. The explicit update repaints the
// border too, since paintEvent uses the same colour there.
void TCustomFlatEdit::UpdateColors()
{
    SetEditBackgroundColor(*this, CurrentColor());
    update();
}

void TCustomFlatEdit::Beep() const
{
    MessageBeep();
}

void TCustomFlatEdit::paintEvent(QPaintEvent* event)
{
    // The line edit paints first; the box and the two-pixel band inside it then go on top. The
    // band takes the current background colour, so it merges with the text area.
    QLineEdit::paintEvent(event);
    QPainter p(this);
    const QRect r = DrawBox(p, rect(), colorBorder_);
    DrawSidesWidth(p, r, CurrentColor(), CurrentColor(), 2, AllSides);
}

void TCustomFlatEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A mouse click places the caret itself, so selecting everything is left to focus that arrives
    // another way, such as by Tab.
    if (autoSelect_ && event->reason() != Qt::MouseFocusReason)
        selectAll();
    UpdateColors();
    if (OnEnter)
        OnEnter(this);
}

void TCustomFlatEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    UpdateColors();
    if (OnExit)
        OnExit(this);
}

void TCustomFlatEdit::enterEvent(QEnterEvent* event)
{
    mouseIn_ = true;
    QLineEdit::enterEvent(event);
    UpdateColors();
}

void TCustomFlatEdit::leaveEvent(QEvent* event)
{
    // Cleared before UpdateColors, which would otherwise still see the mouse inside and keep the
    // focus colour.
    mouseIn_ = false;
    QLineEdit::leaveEvent(event);
    UpdateColors();
}

void TCustomFlatEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Palette changes are left alone: the colours set one themselves.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ParentChange)
        UpdateColors();
}

// ---- TSpinButton ----------------------------------------------------------------------

TSpinButton::TSpinButton(QWidget* parent)
    : QWidget(parent)
    , up_(new TTimerSpeedButton(this))
    , down_(new TTimerSpeedButton(this))
    , focused_(up_)
{
    up_->SetGlyph(ArrowGlyph(true));
    down_->SetGlyph(ArrowGlyph(false));
    up_->SetAllowTimer(true);
    down_->SetAllowTimer(true);
    // What a screen reader calls the two buttons.
    up_->setAccessibleName(QStringLiteral("Увеличить"));
    down_->setAccessibleName(QStringLiteral("Уменьшить"));
    for (TTimerSpeedButton* b : { up_, down_ })
        b->installEventFilter(this);
    // The handler is looked up at the moment of the click, so OnUpClick may be assigned or
    // replaced after construction.
    up_->OnClick = [this](QObject*) {
        if (OnUpClick)
            OnUpClick(this);
    };
    down_->OnClick = [this](QObject*) {
        if (OnDownClick)
            OnDownClick(this);
    };
    resize(21, 10);
}

void TSpinButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The buttons stand side by side and share column 10: the first covers 0 to 10, the second 10
    // to 20, 21 columns together. Any further width stays empty.
    up_->setGeometry(0, 0, 11, height());
    down_->setGeometry(10, 0, 11, height());
}

// Watches presses on both buttons without consuming them: the result comes from the base class, so
// the button still handles its own click.
bool TSpinButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Remembered so that Space in keyPressEvent repeats the button used last.
        focused_ = watched == down_ ? down_ : up_;
        // The press takes the keyboard focus to the spin edit (or, without
        // one, to the spin button), when it can have it.
        auto canTake = [](QWidget* w) {
            return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()
                && !w->hasFocus();
        };
        if (canTake(focusControl_))
            focusControl_->setFocus(Qt::MouseFocusReason);
        else if (canTake(this))
            setFocus(Qt::MouseFocusReason);
    }
    return QWidget::eventFilter(watched, event);
}

// Up and Down click their button and also make it the one Space clicks: after Down, Space steps
// down again. Other keys go to the base class.
void TSpinButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        focused_->click();
        return;
    case Qt::Key_Up:
        focused_ = up_;
        up_->click();
        return;
    case Qt::Key_Down:
        focused_ = down_;
        down_->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

QPixmap TSpinButton::GetUpGlyph() const
{
    return up_->GetGlyph();
}

void TSpinButton::SetUpGlyph(const QPixmap& value)
{
    // A null pixmap brings the built-in arrow back instead of leaving the button blank.
    up_->SetGlyph(value.isNull() ? ArrowGlyph(true) : value);
}

QPixmap TSpinButton::GetDownGlyph() const
{
    return down_->GetGlyph();
}

void TSpinButton::SetDownGlyph(const QPixmap& value)
{
    down_->SetGlyph(value.isNull() ? ArrowGlyph(false) : value);
}

int TSpinButton::GetUpNumGlyphs() const
{
    return up_->GetNumGlyphs();
}

void TSpinButton::SetUpNumGlyphs(int value)
{
    up_->SetNumGlyphs(value);
}

int TSpinButton::GetDownNumGlyphs() const
{
    return down_->GetNumGlyphs();
}

void TSpinButton::SetDownNumGlyphs(int value)
{
    down_->SetNumGlyphs(value);
}

// ---- TFlatSpinEditBase ---------------------------------------------------------------

TFlatSpinEditBase::TFlatSpinEditBase(QWidget* parent)
    : TCustomFlatEdit(parent)
    , button_(new TSpinButton(this))
{
    button_->setCursor(Qt::ArrowCursor);
    button_->resize(SpinButtonWidth, 10);
    // Pressing a spin button thereby moves the keyboard focus to the edit, so typing can continue
    // there.
    button_->SetFocusControl(this);
    button_->OnUpClick = [this](QObject*) { UpClick(); };
    button_->OnDownClick = [this](QObject*) { DownClick(); };
    // The text never runs under the buttons.
    setTextMargins(BorderWidth, BorderWidth, BorderWidth + SpinButtonWidth + 3, BorderWidth);
    PlaceButton();
}

// Must run whenever the size changes. At a width of 121 the button starts at 121 - 22 - 5 + 3 = 97
// and ends at column 118, while the right text margin of 28 stops the text at column 92. The
// height never drops below 1.
void TFlatSpinEditBase::PlaceButton()
{
    // Width - button width - 5 inside the 3-pixel border: the button's last
    // (empty) column lies on the border.
    button_->setGeometry(width() - SpinButtonWidth - 5 + BorderWidth, BorderWidth, SpinButtonWidth,
        std::max(1, height() - 2 * BorderWidth));
}

bool TFlatSpinEditBase::IsValidChar(QChar key) const
{
    const ushort code = key.unicode();
    // The exponent's letter is taken too: dropped, "1e9" became 19. What the
    // field cannot hold is refused by its owner's check.
    const bool inSet = (key >= u'0' && key <= u'9') || key == u'+' || key == u'-'
        || key == FormatSettings().DecimalSeparator || key == u'e' || key == u'E';
    // Refuses printable characters outside the set, and Enter (13). Other control characters go on
    // to the tests below.
    if (!inSet && (code >= 32 || code == 13))
        return false;
    if (editorEnabled_)
        return true;
    // With typing switched off, control characters still pass except Backspace (8), which would
    // change the text.
    return code < 32 && code != 8;
}

void TFlatSpinEditBase::keyPressEvent(QKeyEvent* event)
{
    // Russian keyboards type "," for the decimal point: it is the decimal
    // separator ("0,5" once became 5 with a beep).
    const QChar separator = FormatSettings().DecimalSeparator;
    // The key is replayed with the separator as its text. The replay cannot loop, because its text
    // is no longer a comma.
    if (event->text() == QStringLiteral(",") && separator != u',') {
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(separator),
            event->isAutoRepeat(), static_cast<ushort>(event->count()));
        TFlatSpinEditBase::keyPressEvent(&replaced);
        // The outcome is copied back, so that Qt passes the original event on to the parent only
        // if the replay was not accepted.
        event->setAccepted(replaced.isAccepted());
        return;
    }
    if (event->key() == Qt::Key_Up) {
        UpClick();
    } else if (event->key() == Qt::Key_Down) {
        DownClick();
    } else if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        if (!editorEnabled_ || isReadOnly())
            return;
    } else if (const QString t = event->text(); t.size() == 1 && t[0].unicode() != 0x7F) {
        // Only keys that yield a single character are tested. Delete (0x7F) and keys without text,
        // such as Home, bypass the test, since IsValidChar would refuse Delete as a character
        // outside its set.
        if (!IsValidChar(t[0])) {
            Beep();
            return;
        }
    }
    TCustomFlatEdit::keyPressEvent(event);
}

// Enforces a minimum height of the font height plus 7. The inner resize can lead to another resize
// event, but there the height already fits, so it ends: with a font height of 13, an edit 19 high
// grows to 20.
void TFlatSpinEditBase::resizeEvent(QResizeEvent* event)
{
    TCustomFlatEdit::resizeEvent(event);
    const int least = fontMetrics().height() + 7;
    if (height() < least)
        resize(width(), least);
    PlaceButton();
}

void TFlatSpinEditBase::changeEvent(QEvent* event)
{
    TCustomFlatEdit::changeEvent(event);
    // The font's text height + 6, which the resize rule raises to + 7.
    if (event->type() == QEvent::FontChange)
        resize(width(), fontMetrics().height() + 7);
}

// ---- TFlatSpinEditInteger -------------------------------------------------------------

TFlatSpinEditInteger::TFlatSpinEditInteger(QWidget* parent)
    : TFlatSpinEditBase(parent)
{
    setText(QStringLiteral("0"));
}

bool TFlatSpinEditInteger::IsValidChar(QChar key) const
{
    if (!TFlatSpinEditBase::IsValidChar(key))
        return false;
    // Control keys (Ctrl+A, Ctrl+V, Backspace) always pass.
    if (key.unicode() < 32)
        return true;
    if (key != u'+' && key != u'-') {
        // Nothing goes in front of a leading sign: "3-5" was refused only at
        // OK. A selection from the start takes the sign with it.
        const bool signed_ = text().startsWith(u'+') || text().startsWith(u'-');
        // In "-5" with the caret at 0 a digit is refused; with the caret at 1, or with text
        // selected, it is accepted.
        return !(signed_ && !hasSelectedText() && cursorPosition() == 0);
    }
    // A sign leads the number (typed at the start, with no sign left after
    // it) or its exponent.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    // In "1e" with the caret at the end, "-" is accepted and gives "1e-". The test for start > 0
    // also keeps the index inside the text.
    if (start > 0 && (text()[start - 1] == u'e' || text()[start - 1] == u'E'))
        return true;
    // Looks at what will remain once the typed sign replaces the selection. With all of "-5"
    // selected nothing remains and a new sign is fine; with nothing selected the old sign remains
    // and a second one is refused.
    QString rest = text();
    if (hasSelectedText())
        rest.remove(selectionStart(), selectedText().size());
    return start == 0 && !rest.contains(u'+') && !rest.contains(u'-');
}

int TFlatSpinEditInteger::CheckValue(int value) const
{
    // Equal limits mean no limit at all, not a single permitted value.
    if (minValue_ == maxValue_)
        return value;
    // std::clamp needs an upper bound no smaller than the lower one. With a minimum of 10 and a
    // maximum of 5, both bounds become 10.
    return std::clamp(value, minValue_, std::max(minValue_, maxValue_));
}

int TFlatSpinEditInteger::GetValue() const
{
    int v = 0;
    // A text that does not convert counts as the minimum: with a minimum of 10 and a step of 1,
    // the next step up writes 11.
    return TryStrToInt(text(), v) ? v : minValue_;
}

void TFlatSpinEditInteger::SetValue(int value)
{
    setText(QString::number(CheckValue(value)));
}

// Serves both the button and the Up key. SetValue limits the result: at 9 with a step of 5 and
// limits 0 and 10, the text becomes 10. A read-only edit beeps and keeps its text.
void TFlatSpinEditInteger::UpClick()
{
    if (isReadOnly())
        Beep();
    else
        SetValue(GetValue() + increment_);
}

void TFlatSpinEditInteger::DownClick()
{
    if (isReadOnly())
        Beep();
    else
        SetValue(GetValue() - increment_);
}

void TFlatSpinEditInteger::focusOutEvent(QFocusEvent* event)
{
    // The base call also fires OnExit, so that handler sees the text as typed, before the limits
    // are applied.
    TFlatSpinEditBase::focusOutEvent(event);
    const int v = GetValue();
    // Rewrites the text only when the number is out of range; a number within the limits keeps its
    // spelling.
    if (CheckValue(v) != v)
        SetValue(v);
}

// ---- TFlatSpinEditFloat ---------------------------------------------------------------

TFlatSpinEditFloat::TFlatSpinEditFloat(QWidget* parent)
    : TFlatSpinEditBase(parent)
{
    setText(QStringLiteral("0") + FormatSettings().DecimalSeparator + QStringLiteral("00"));
}

Extended TFlatSpinEditFloat::CheckValue(Extended value) const
{
    // As in the integer edit, equal limits switch the limiting off.
    if (minValue_ == maxValue_)
        return value;
    if (value < minValue_)
        return minValue_;
    if (value > maxValue_)
        return maxValue_;
    return value;
}

Extended TFlatSpinEditFloat::GetValue() const
{
    Extended value = 0;
    return ReadText(value) ? value : minValue_;
}

// The strict reading: a text that is not a plain number gives nothing rather than the minimum.
// Thousands separators are left in for ReadPlainNumber to judge, whereas ReadText strips them,
// turning "10,5" into 105 where the comma separates thousands.
std::optional<double> TFlatSpinEditFloat::TypedValue() const
{
    const TFormatSettings& fs = FormatSettings();
    QString t = text();
    if (!fs.CurrencyString.isEmpty())
        t.remove(fs.CurrencyString);
    t.remove(u' ');
    const std::optional<Extended> value = ReadPlainNumber(t);
    // A number that fits Extended can still become infinite as a double, so the converted value is
    // the one tested.
    if (!value || !std::isfinite(static_cast<double>(*value)))
        return std::nullopt;
    return static_cast<double>(*value);
}

// The lenient reading behind GetValue. With "," for thousands and "." for decimals, "(1,234.50)"
// loses its comma and brackets and gives -1234.5. An opening bracket alone is enough to negate. On
// failure the argument stays unchanged.
bool TFlatSpinEditFloat::ReadText(Extended& value) const
{
    const TFormatSettings& fs = FormatSettings();
    QString t = text();
    if (!fs.CurrencyString.isEmpty())
        t.remove(fs.CurrencyString);
    t.remove(u' ');
    // A thousands separator that is also the decimal separator stays: removing
    // it would turn 1.5 into 15.
    if (fs.ThousandSeparator != fs.DecimalSeparator)
        t.remove(fs.ThousandSeparator);
    bool negate = false;
    if (const qsizetype open = t.indexOf(u'('); open >= 0) {
        t.remove(open, 1);
        if (const qsizetype close = t.indexOf(u')'); close >= 0)
            t.remove(close, 1);
        negate = true;
    }
    Extended v = 0;
    if (!TryStrToFloat(t, v))
        return false;
    value = negate ? -v : v;
    return true;
}

// GetValue later reads this text back, so decimals that the format does not show are lost to later
// steps.
void TFlatSpinEditFloat::SetValue(Extended value)
{
    setText(FloatToStrF(CheckValue(value), floatFormat_, precision_, digits_));
}

void TFlatSpinEditFloat::SetFloatFormat(TFloatFormat value)
{
    floatFormat_ = value;
    // Reads the number from the old text and writes it in the new format. A text that does not
    // convert is replaced by the minimum here.
    SetValue(GetValue());
}

void TFlatSpinEditFloat::SetPrecision(int value)
{
    precision_ = value;
    SetValue(GetValue());
}

void TFlatSpinEditFloat::SetDigits(int value)
{
    // Going from three digits to two and back does not restore the third decimal, because the
    // number is taken from the shortened text.
    digits_ = value;
    SetValue(GetValue());
}

// The step starts from the number as displayed, or from the minimum when the text does not
// convert; SetValue then limits and formats the sum.
void TFlatSpinEditFloat::UpClick()
{
    if (isReadOnly())
        Beep();
    else
        SetValue(GetValue() + increment_);
}

void TFlatSpinEditFloat::DownClick()
{
    if (isReadOnly())
        Beep();
    else
        SetValue(GetValue() - increment_);
}

void TFlatSpinEditFloat::focusOutEvent(QFocusEvent* event)
{
    TFlatSpinEditBase::focusOutEvent(event);
    // A text that does not convert reads as MinValue, which needs no limit,
    // so it is left as it is.
    const Extended v = GetValue();
    // With limits 0 and 1, a typed 1.5 becomes 1 in the display format, while 0.5 stays exactly as
    // typed.
    if (CheckValue(v) != v)
        SetValue(v);
}
