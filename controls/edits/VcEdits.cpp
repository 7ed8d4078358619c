#include "controls/edits/VcEdits.h"

#include "controls/drawing/VcBeep.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

// ---- TVcCustomEdit ---------------------------------------------------------------

TVcCustomEdit::TVcCustomEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { DoChange(); });
    UpdateColors();
}

void TVcCustomEdit::SetText(const QString& value)
{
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
    setReadOnly(value);
    UpdateColors();
}

#define VC_EDIT_COLOR_SETTER(Name, field)                                                                    \
    void TVcCustomEdit::Set##Name(decltype(field) value)                                                     \
    {                                                                                                        \
        field = value;                                                                                       \
        UpdateColors();                                                                                      \
    }

VC_EDIT_COLOR_SETTER(DisabledColor, disabledColor_)
VC_EDIT_COLOR_SETTER(ReadOnlyColor, readOnlyColor_)
VC_EDIT_COLOR_SETTER(ReadOnlyColorOnFocus, readOnlyColorOnFocus_)
VC_EDIT_COLOR_SETTER(FocusColor, focusColor_)
#undef VC_EDIT_COLOR_SETTER

void TVcCustomEdit::SetColor(TColor value)
{
    // The focus colour follows a colour change while it equals the old colour.
    if (focusColor_ == color_)
        focusColor_ = value;
    color_ = value;
    UpdateColors();
}

TColor TVcCustomEdit::CurrentColor() const
{
    if (!isEnabled())
        return disabledColor_;
    if (hasFocus())
        return isReadOnly() && readOnlyColorOnFocus_ ? readOnlyColor_ : focusColor_;
    if (isReadOnly())
        return readOnlyColor_;
    return color_;
}

void TVcCustomEdit::UpdateColors()
{
    QPalette pal = palette();
    const QColor c = ColorToQColor(CurrentColor());
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        pal.setColor(group, QPalette::Base, c);
    setPalette(pal);
    update();
}

#define VC_EDIT_FRAME_SETTER(Name, field)                                                                    \
    void TVcCustomEdit::Set##Name(decltype(field) value)                                                     \
    {                                                                                                        \
        field = value;                                                                                       \
        update();                                                                                            \
    }

VC_EDIT_FRAME_SETTER(FrameColor, frameColor_)
VC_EDIT_FRAME_SETTER(FrameStyle, frameStyle_)
VC_EDIT_FRAME_SETTER(FrameSides, frameSides_)
VC_EDIT_FRAME_SETTER(FrameHotColor, frameHotColor_)
VC_EDIT_FRAME_SETTER(FrameHotStyle, frameHotStyle_)
#undef VC_EDIT_FRAME_SETTER

void TVcCustomEdit::SetFrameVisible(bool value)
{
    frameVisible_ = value;
    setFrame(!value);
    UpdateTextMargins();
    update();
}

void TVcCustomEdit::UpdateTextMargins()
{
    // The frame of our own takes the two pixels the edit's own border had.
    setTextMargins(frameVisible_ ? QMargins(2, 2, 2, 2) : QMargins());
}

void TVcCustomEdit::SetFrameHotTrack(bool value)
{
    frameHotTrack_ = value;
    if (value) {
        SetFrameVisible(true);
        frameSides_ = AllSides;
    }
    update();
}

void TVcCustomEdit::DoChange()
{
    if (OnChange)
        OnChange(this);
}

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
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && tabOnEnter_) {
        focusNextChild();
        return;
    }
    const QString t = event->text();
    if (t.size() == 1 && t[0].unicode() != 0x7F) {
        QChar key = t[0];
        if (!KeyPress(key))
            return;
        if (key != t[0]) {
            QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(key));
            QLineEdit::keyPressEvent(&changed);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TVcCustomEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (autoSelect_ && event->reason() != Qt::MouseFocusReason)
        selectAll();
    UpdateColors();
    if (OnEnter)
        OnEnter(this);
}

void TVcCustomEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    UpdateColors();
    if (OnExit)
        OnExit(this);
}

void TVcCustomEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (OnClick)
        OnClick(this);
}

void TVcCustomEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick(this);
}

void TVcCustomEdit::enterEvent(QEnterEvent* event)
{
    mouseOver_ = true;
    QLineEdit::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
    if (frameHotTrack_)
        update();
}

void TVcCustomEdit::leaveEvent(QEvent* event)
{
    mouseOver_ = false;
    QLineEdit::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
    if (frameHotTrack_)
        update();
}

void TVcCustomEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange)
        UpdateColors();
}

void TVcCustomEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!frameVisible_)
        return;
    QPainter p(this);
    const bool hot = frameHotTrack_ && (mouseOver_ || hasFocus());
    DrawControlFrame(p, width(), height(), hot ? frameHotStyle_ : frameStyle_, CurrentColor(),
        hot ? frameHotColor_ : frameColor_, frameSides_, false);
}

TVcEdit::TVcEdit(QWidget* parent)
    : TVcCustomEdit(parent)
{
}

// ---- TVcNumericEdit --------------------------------------------------------------

TVcNumericEdit::TVcNumericEdit(QWidget* parent)
    : TVcEdit(parent)
{
    resize(65, 21);
    SetAlignment(TAlignment::taRightJustify);
    SetTextInternally(FormatValue(0));
}

void TVcNumericEdit::SetTextInternally(const QString& text)
{
    const bool saved = internalUpdate_;
    internalUpdate_ = true;
    SetText(text);
    internalUpdate_ = saved;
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
    if (value)
        SetValue(std::nearbyint(GetValue()));
}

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
    SetText(FormatValue(GetValue()));
}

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
    if (negative && !kept.startsWith(u'-'))
        kept.prepend(u'-');
    Extended v = 0;
    return TryStrToFloat(kept, v) ? v : 0;
}

QString TVcNumericEdit::FormatValue(Extended value) const
{
    return FormatFloat(displayFormat_, value);
}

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
    valueChanged_ = result != value_;
    value_ = result;
    return result;
}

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
    const bool control = code < 32 && code != 13;
    if (!inSet && !control)
        return false;
    const QString t = text();
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString selected = selectedText();
    if (!integersOnly_ && key == sep) {
        if (!selected.isEmpty())
            return !t.contains(sep) || selected.contains(sep);
        return !t.contains(sep);
    }
    if (integersOnly_) {
        const bool hasSign = t.contains(u'+') || t.contains(u'-');
        if (isSign) {
            if (selected.isEmpty() && cursorPosition() == 0 && !hasSign)
                return true;
            if (!selected.isEmpty() && selected.size() == t.size())
                return true;
            return selStart == 0 && !selected.isEmpty()
                && (selected.contains(u'+') || selected.contains(u'-'));
        }
        if (selected.isEmpty() && cursorPosition() == 0 && (t.startsWith(u'+') || t.startsWith(u'-')))
            return false;
    }
    return true;
}

bool TVcNumericEdit::KeyPress(QChar& key)
{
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
        event->ignore();
        return;
    }
    TVcEdit::keyPressEvent(event);
}

void TVcNumericEdit::focusInEvent(QFocusEvent* event)
{
    valueChanged_ = false;
    value_ = TextToValue(text());
    if (!allowBlank_)
        SetText(FormatValue(value_));
    TVcEdit::focusInEvent(event);
}

void TVcNumericEdit::focusOutEvent(QFocusEvent* event)
{
    if (allowBlank_ && text().isEmpty()) {
        TVcEdit::focusOutEvent(event);
        return;
    }
    bool notCorrected = false;
    const Extended r = ConstrainValue(notCorrected, TextToValue(text()));
    if (notCorrected) {
        // The handler refused the correction: the user stays in the edit.
        QLineEdit::focusOutEvent(event);
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    SetText(FormatValue(r));
    TVcEdit::focusOutEvent(event);
}
