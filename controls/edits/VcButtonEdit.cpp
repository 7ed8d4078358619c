/*
 * Puts up to two buttons at the end of an edit's text and turns a click on them, or a shortcut
 * key, into the edit's events. The pair widget lays the buttons out and brings the focus into the
 * edit before a press goes through. The edit holds the kinds, shortcuts and colours and hands them
 * down to the pair. Changes to a button's width or visibility, to the read-only state or to the
 * edit's size end in PositionButtons, which places the pair and keeps the text clear of it.
 * Shortcuts are integers, a key code in the low byte with modifier bits above it, and are
 * converted from Qt keys and to and from text.
 */
#include "controls/edits/VcButtonEdit.h"

#include "controls/buttons/VcToolButton.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcProperties.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace {

// Draws one shape in a cell ten pixels wide that starts at x0. KindGlyph calls it several times on
// one painter, so the shift, pen, brush and antialiasing are saved and restored; otherwise each
// call would add its shift to the last one's.
void DrawKindShape(QPainter& p, TButtonKind kind, const QColor& c, int x0)
{
    p.save();
    p.translate(x0, 0);
    p.setPen(c);
    p.setBrush(c);
    switch (kind) {
    case TButtonKind::bkLookup:
        // Three dots of 2 by 2 pixels, at x = 1, 4 and 7 of the cell.
        for (int i = 0; i < 3; ++i)
            p.fillRect(1 + 3 * i, 6, 2, 2, c);
        break;
    case TButtonKind::bkCalendar:
        p.setBrush(Qt::NoBrush);
        p.drawRect(1, 2, 8, 7);
        p.fillRect(1, 2, 9, 2, c);
        break;
    case TButtonKind::bkAccept:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c, 1.6));
        p.drawPolyline(QPolygonF({ QPointF(1.5, 5), QPointF(4, 7.5), QPointF(8.5, 2) }));
        break;
    case TButtonKind::bkReject:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c, 1.6));
        p.drawLine(QPointF(2, 2), QPointF(8, 8));
        p.drawLine(QPointF(8, 2), QPointF(2, 8));
        break;
    case TButtonKind::bkFolder:
        p.setBrush(Qt::NoBrush);
        p.drawRect(1, 3, 8, 6);
        p.drawLine(1, 2, 4, 2);
        break;
    case TButtonKind::bkFind:
    case TButtonKind::bkSearch:
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 1.3));
        p.drawEllipse(QRectF(1, 1, 5.5, 5.5));
        p.drawLine(QPointF(5.5, 5.5), QPointF(9, 9));
        break;
    case TButtonKind::bkCustom:
    case TButtonKind::bkDropDown:
        break;
    }
    p.restore();
}

// Shortcut codes: the keys that have one, by their codes in the layouts.
struct KeyCode {
    int qtKey;
    int code;
    const char* name;
};
// Read in both directions, from Qt key to code and from code to name, so a key added here can be
// pressed, shown and loaded alike. Codes and names must each stay unique, because the first match
// is taken.
constexpr KeyCode NamedKeys[]
    = { { Qt::Key_Backspace, 0x08, "BkSp" }, { Qt::Key_Tab, 0x09, "Tab" }, { Qt::Key_Return, 0x0D, "Enter" },
          { Qt::Key_Escape, 0x1B, "Esc" }, { Qt::Key_Space, 0x20, "Space" }, { Qt::Key_PageUp, 0x21, "PgUp" },
          { Qt::Key_PageDown, 0x22, "PgDn" }, { Qt::Key_End, 0x23, "End" }, { Qt::Key_Home, 0x24, "Home" },
          { Qt::Key_Left, 0x25, "Left" }, { Qt::Key_Up, 0x26, "Up" }, { Qt::Key_Right, 0x27, "Right" },
          { Qt::Key_Down, 0x28, "Down" }, { Qt::Key_Insert, 0x2D, "Ins" }, { Qt::Key_Delete, 0x2E, "Del" } };
// The modifier bits lie above the low byte, so they can be joined to a key code and masked off
// again: Ctrl+F4 is 0x4000 | 0x73 = 0x4073.
constexpr int scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

// The code of a key without its modifiers (0 when it has none).
int KeyCodeOf(int qtKey)
{
    // The keypad's Enter counts as the main one, which is the one in the table.
    if (qtKey == Qt::Key_Enter)
        qtKey = Qt::Key_Return;
    // Qt reports Shift+Tab as Backtab. Folded back to Tab, it keeps its Shift modifier and so
    // matches a shortcut stored as "Shift+Tab".
    if (qtKey == Qt::Key_Backtab)
        qtKey = Qt::Key_Tab;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the same codes
    // F1 to F24 take the codes 0x70 to 0x87; F5, for example, is 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    for (const KeyCode& k : NamedKeys)
        if (k.qtKey == qtKey)
            return k.code;
    return 0;
}

// The inverse of KeyCodeOf, for a code without modifier bits. An empty result means the code has
// no name, and both text conversions below rely on that.
QString KeyCodeText(int code)
{
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return QString(QChar(code));
    if (code >= 0x70 && code <= 0x87)
        return QStringLiteral("F%1").arg(code - 0x70 + 1);
    for (const KeyCode& k : NamedKeys)
        if (k.code == code)
            return QString::fromLatin1(k.name);
    return QString();
}

struct ModifierName {
    int bit;
    const char* name;
};
// This order is the order of the prefixes in written text; reading accepts them in any order.
constexpr ModifierName ModifierNames[] = { { scShift, "Shift+" }, { scCtrl, "Ctrl+" }, { scAlt, "Alt+" } };

// What a screen reader calls a button of a kind when it has no hint.
QString KindName(TButtonKind kind)
{
    switch (kind) {
    case TButtonKind::bkLookup:
        return QStringLiteral("Выбрать");
    case TButtonKind::bkDropDown:
        return QStringLiteral("Открыть список");
    case TButtonKind::bkCalendar:
        return QStringLiteral("Календарь");
    case TButtonKind::bkAccept:
        return QStringLiteral("Принять");
    case TButtonKind::bkReject:
        return QStringLiteral("Отменить");
    case TButtonKind::bkFolder:
        return QStringLiteral("Папка");
    case TButtonKind::bkFind:
        return QStringLiteral("Найти");
    case TButtonKind::bkSearch:
        return QStringLiteral("Поиск");
    // A custom picture tells nothing about its purpose, so it gets the general word below.
    case TButtonKind::bkCustom:
        break;
    }
    return QStringLiteral("Кнопка");
}

} // namespace

// ---- TVcButtonPair --------------------------------------------------------------------

TVcButtonPair::TVcButtonPair(QWidget* parent)
    : QWidget(parent)
    , main_(new TVcControlButton(this))
    , alt_(new TVcControlButton(this))
{
    // The pair starts with the main button alone; hidden, the alternate one adds nothing to
    // ButtonsWidth.
    alt_->hide();
    for (TVcControlButton* b : { main_, alt_ }) {
        b->resize(17, 17);
        // The filter lets the pair see a press before the button does and hold it back if the
        // focus cannot be moved.
        b->installEventFilter(this);
    }
    // The handler is looked up at the time of the click, so it may be set or replaced after
    // construction. The sender it gets is the pair, not the inner button.
    main_->OnClick = [this](QObject*) {
        if (OnButtonClick)
            OnButtonClick(this);
    };
    alt_->OnClick = [this](QObject*) {
        if (OnAltBtnClick)
            OnAltBtnClick(this);
    };
    resize(34, 21);
}

int TVcButtonPair::ButtonsWidth() const
{
    int w = 0;
    // isHidden tells a button's own setting. isVisible would also be false while the pair or its
    // window is not shown, and the width would then come out as 0.
    for (const TVcControlButton* b : { main_, alt_ })
        if (!b->isHidden())
            w += b->width();
    return w;
}

bool TVcButtonPair::GetFlat() const
{
    return main_->GetFlat();
}

void TVcButtonPair::SetFlat(bool value)
{
    main_->SetFlat(value);
    alt_->SetFlat(value);
}

void TVcButtonPair::SetColor(TColor value)
{
    color_ = value;
    main_->SetColor(value);
    alt_->SetColor(value);
}

// Each button keeps its own width and takes its height from the pair. A hidden one leaves no gap:
// with the main button hidden, the alternate one moves to x = 0.
void TVcButtonPair::PlaceButtons()
{
    // The main button first, the alternate one at its right.
    const int h = std::max(1, height() - 1);
    int x = 0;
    for (TVcControlButton* b : { main_, alt_ }) {
        if (b->isHidden())
            continue;
        b->setGeometry(x, 0, b->width(), h);
        x += b->width();
    }
}

void TVcButtonPair::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // PositionButtons makes the pair as wide as its shown buttons, so showing, hiding or widening
    // one resizes the pair and leads here.
    PlaceButtons();
}

void TVcButtonPair::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both buttons take over the pair's state, so a state set on one button alone lasts until the
    // pair's next change.
    if (event->type() == QEvent::EnabledChange) {
        main_->setEnabled(isEnabled());
        alt_->setEnabled(isEnabled());
    }
}

bool TVcButtonPair::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress
        || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    // A press on a button first takes the focus into the edit (or, without
    // one that can take it, into the pair); when the focus does not come, the
    // click is abandoned.
    auto canTake = [](const QWidget* w) {
        // A control that already has the focus does not count as a target, so a press while the
        // edit is being used goes straight to the button.
        return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() && !w->hasFocus();
    };
    QWidget* target = canTake(focusControl_) ? focusControl_.data() : canTake(this) ? this : nullptr;
    if (target) {
        target->setFocus(Qt::MouseFocusReason);
        // The focus may not stay, for instance when the control being left takes it back.
        // Returning true swallows the press, so the button does not go down and no click follows.
        if (!target->hasFocus())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- TVcCustomButtonEdit -----------------------------------------------------------

QPixmap TVcCustomButtonEdit::KindGlyph(TButtonKind kind)
{
    if (kind == TButtonKind::bkCustom || kind == TButtonKind::bkDropDown)
        return QPixmap();
    // Two cells of ten pixels side by side: the black shape on the left, the grey one with a white
    // edge on the right.
    QImage img(20, 10, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    DrawKindShape(p, kind, QColor(0, 0, 0), 0);
    DrawKindShape(p, kind, QColor(255, 255, 255), 11);
    // Grey comes last and one pixel to the left of the white shape, so that white shows as a
    // highlight along its right side. Drawn the other way round, white would cover the grey.
    DrawKindShape(p, kind, QColor(128, 128, 128), 10);
    p.end();
    return QPixmap::fromImage(img);
}

// Builds the form in which the shortcut fields are kept, so that keyPressEvent can compare plain
// integers; Ctrl+Enter gives 0x4000 | 0x0D = 0x400D. A key without a code, such as Shift pressed
// alone, gives 0 whatever the modifiers.
int TVcCustomButtonEdit::ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const int code = KeyCodeOf(qtKey);
    if (code == 0)
        return 0;
    return code | (modifiers & Qt::ShiftModifier ? scShift : 0)
        | (modifiers & Qt::ControlModifier ? scCtrl : 0) | (modifiers & Qt::AltModifier ? scAlt : 0);
}

// 0x6041 becomes "Shift+Ctrl+A". When the low byte has no name the result is empty, even if
// modifier bits are set.
QString TVcCustomButtonEdit::ShortCutToText(int shortCut)
{
    const QString key = KeyCodeText(shortCut & 0xFF);
    if (key.isEmpty())
        return QString();
    QString text;
    for (const ModifierName& m : ModifierNames)
        if (shortCut & m.bit)
            text += QString::fromLatin1(m.name);
    return text + key;
}

// Case and the order of the modifiers do not matter. "alt+ctrl+f4" loses "alt+" in the first pass
// and "ctrl+" in the second, the third finds nothing more, and "f4" gives 0x73, in all 0xC073.
// Text that names no known key gives 0, which means no shortcut.
int TVcCustomButtonEdit::TextToShortCut(const QString& text)
{
    QString rest = text.trimmed();
    int modifiers = 0;
    for (bool found = true; found;) {
        found = false;
        for (const ModifierName& m : ModifierNames)
            if (rest.startsWith(QString::fromLatin1(m.name), Qt::CaseInsensitive)) {
                modifiers |= m.bit;
                rest = rest.mid(static_cast<qsizetype>(std::strlen(m.name)));
                found = true;
            }
    }
    // Searching through KeyCodeText keeps reading in step with writing: a name that can be written
    // can be read back. Code 0 is left out because it stands for no shortcut.
    for (int code = 1; code <= 0xFF; ++code)
        if (const QString name = KeyCodeText(code);
            !name.isEmpty() && name.compare(rest, Qt::CaseInsensitive) == 0)
            return code | modifiers;
    return 0;
}

TVcCustomButtonEdit::TVcCustomButtonEdit(QWidget* parent)
    : TVcEdit(parent)
    , pair_(new TVcButtonPair(this))
{
    resize(121, height());
    // Without a cursor of its own the pair would show the edit's text cursor over the buttons.
    pair_->setCursor(Qt::ArrowCursor);
    pair_->SetFocusControl(this);
    pair_->OnButtonClick = [this](QObject*) { ButtonClick(); };
    pair_->OnAltBtnClick = [this](QObject*) { AltBtnClick(); };
    // The setters return early when the kind equals the field, so the initial kinds have to be
    // applied directly.
    ApplyKind(pair_->MainButton(), buttonKind_);
    ApplyKind(pair_->AltButton(), altBtnKind_);
    // The starting point for UpdateColors, which passes on a colour when it differs from this one.
    shownColor_ = CurrentColor();
    PositionButtons();
}

// Gives a button the picture and style of a built-in kind. For bkCustom both are left alone, so
// switching to it keeps the picture shown until a glyph is set.
void TVcCustomButtonEdit::ApplyKind(TVcControlButton* button, TButtonKind kind)
{
    if (kind == TButtonKind::bkDropDown) {
        button->SetGlyph(QPixmap());
        button->SetStyle(TVcControlButtonStyle::cbsDropDown);
    } else if (kind != TButtonKind::bkCustom) {
        button->SetGlyph(KindGlyph(kind));
        // KindGlyph's pixmap holds two images, and the button has to be told so.
        button->SetNumGlyphs(2);
        button->SetStyle(TVcControlButtonStyle::cbsNone);
    }
    NameButtons();
}

void TVcCustomButtonEdit::NameButtons()
{
    if (!pair_)
        return;
    const std::pair<TVcControlButton*, TButtonKind> buttons[]
        = { { pair_->MainButton(), buttonKind_ }, { pair_->AltButton(), altBtnKind_ } };
    // A hint takes precedence over the kind's word, and clearing the hint brings the word back.
    // Setters that change either must therefore end here.
    for (const auto& [button, kind] : buttons)
        button->setAccessibleName(button->toolTip().isEmpty() ? KindName(kind) : button->toolTip());
}

void TVcCustomButtonEdit::SetButtonKind(TButtonKind value)
{
    if (buttonKind_ == value)
        return;
    // The field is set first because ApplyKind ends in NameButtons, which reads the kind from the
    // field.
    buttonKind_ = value;
    ApplyKind(pair_->MainButton(), value);
}

void TVcCustomButtonEdit::SetAltBtnKind(TButtonKind value)
{
    if (altBtnKind_ == value)
        return;
    altBtnKind_ = value;
    ApplyKind(pair_->AltButton(), value);
}

QPixmap TVcCustomButtonEdit::GetButtonGlyph() const
{
    return pair_->MainButton()->GetGlyph();
}

// A glyph set from outside makes the button custom, and StoresProperty then has it stored. The
// style is reset in case the button was a drop-down one. The number of images in the glyph is a
// separate setting, SetButtonNumGlyphs.
void TVcCustomButtonEdit::SetButtonGlyph(const QPixmap& glyph)
{
    buttonKind_ = TButtonKind::bkCustom;
    pair_->MainButton()->SetStyle(TVcControlButtonStyle::cbsNone);
    pair_->MainButton()->SetGlyph(glyph);
    NameButtons();
}

QPixmap TVcCustomButtonEdit::GetAltBtnGlyph() const
{
    return pair_->AltButton()->GetGlyph();
}

void TVcCustomButtonEdit::SetAltBtnGlyph(const QPixmap& glyph)
{
    altBtnKind_ = TButtonKind::bkCustom;
    pair_->AltButton()->SetStyle(TVcControlButtonStyle::cbsNone);
    pair_->AltButton()->SetGlyph(glyph);
    NameButtons();
}

int TVcCustomButtonEdit::GetButtonNumGlyphs() const
{
    return pair_->MainButton()->GetNumGlyphs();
}

void TVcCustomButtonEdit::SetButtonNumGlyphs(int value)
{
    pair_->MainButton()->SetNumGlyphs(value);
}

int TVcCustomButtonEdit::GetAltBtnNumGlyphs() const
{
    return pair_->AltButton()->GetNumGlyphs();
}

void TVcCustomButtonEdit::SetAltBtnNumGlyphs(int value)
{
    pair_->AltButton()->SetNumGlyphs(value);
}

bool TVcCustomButtonEdit::GetButtonVisible() const
{
    // Reports the button's own setting, so it stays true while the pair is hidden for a read-only
    // edit or the window is not yet shown.
    return !pair_->MainButton()->isHidden();
}

void TVcCustomButtonEdit::SetButtonVisible(bool value)
{
    pair_->MainButton()->setVisible(value);
    // The shown buttons' total width has changed, and with it the pair's place and the text
    // margin.
    PositionButtons();
}

bool TVcCustomButtonEdit::GetAltBtnVisible() const
{
    return !pair_->AltButton()->isHidden();
}

void TVcCustomButtonEdit::SetAltBtnVisible(bool value)
{
    pair_->AltButton()->setVisible(value);
    PositionButtons();
}

int TVcCustomButtonEdit::GetButtonWidth() const
{
    return pair_->MainButton()->width();
}

void TVcCustomButtonEdit::SetButtonWidth(int value)
{
    // The button widget itself holds the width, which ButtonsWidth adds up; its height is set by
    // PlaceButtons.
    pair_->MainButton()->resize(value, pair_->MainButton()->height());
    PositionButtons();
}

int TVcCustomButtonEdit::GetAltBtnWidth() const
{
    return pair_->AltButton()->width();
}

void TVcCustomButtonEdit::SetAltBtnWidth(int value)
{
    pair_->AltButton()->resize(value, pair_->AltButton()->height());
    PositionButtons();
}

QString TVcCustomButtonEdit::GetButtonHint() const
{
    return pair_->MainButton()->toolTip();
}

void TVcCustomButtonEdit::SetButtonHint(const QString& value)
{
    pair_->MainButton()->setToolTip(value);
    NameButtons();
}

QString TVcCustomButtonEdit::GetAltBtnHint() const
{
    return pair_->AltButton()->toolTip();
}

void TVcCustomButtonEdit::SetAltBtnHint(const QString& value)
{
    pair_->AltButton()->setToolTip(value);
    NameButtons();
}

void TVcCustomButtonEdit::SetHideButtonsOnReadOnly(bool value)
{
    hideButtonsOnReadOnly_ = value;
    PositionButtons();
}

void TVcCustomButtonEdit::SetFlatButtons(bool value)
{
    TVcEdit::SetFlatButtons(value);
    pair_->SetFlat(value);
}

void TVcCustomButtonEdit::SetFlatButtonColor(TColor value)
{
    if (flatButtonColor_ == value)
        return;
    flatButtonColor_ = value;
    // The colour is passed on at once if it is on show now; otherwise UpdateFrame picks it up when
    // the edit next becomes hot.
    if (GetFlatButtons() && IsHot())
        pair_->SetColor(value);
}

void TVcCustomButtonEdit::SetReadOnly(bool value)
{
    TVcEdit::SetReadOnly(value);
    PositionButtons();
}

void TVcCustomButtonEdit::UpdateColors()
{
    TVcEdit::UpdateColors();
    const TColor shown = CurrentColor();
    // An update that leaves the edit's colour as it was does not reach the buttons, so it cannot
    // overwrite the FlatButtonColor that UpdateFrame gave them.
    if (shown != shownColor_) {
        shownColor_ = shown;
        pair_->SetColor(shown);
    }
}

void TVcCustomButtonEdit::UpdateFrame(bool mouseOver, bool value)
{
    TVcEdit::UpdateFrame(mouseOver, value);
    // Flat buttons look like the edit until it is hot; hot, they show
    // FlatButtonColor.
    if (GetFlatButtons())
        pair_->SetColor(!value && !hasFocus() ? CurrentColor() : flatButtonColor_);
}

// Places the pair and reserves room for it in the text margins. With a visible frame, an edit of
// 121 by 21 and one button of 17, the pair is 18 high at x = 121 - 17 - 2 = 102, and the right
// margin is 2 + 17 + 2 = 21. In a right-to-left layout the pair is at x = 2 and the left margin
// grows instead.
void TVcCustomButtonEdit::PositionButtons()
{
    const bool hidden = isReadOnly() && hideButtonsOnReadOnly_;
    pair_->setVisible(!hidden);
    const int w = pair_->ButtonsWidth();
    // Inside a frame the pair starts at the frame's inner corner, without one
    // a pixel in; either way it is three pixels lower than the edit.
    const int inset = GetFrameVisible() || hasFrame() ? 2 : 1;
    const int h = std::max(1, height() - 3);
    if (layoutDirection() == Qt::RightToLeft)
        pair_->setGeometry(inset, inset, w, h);
    else
        pair_->setGeometry(width() - w - inset, inset, w, h);
    QMargins margins = GetFrameVisible() ? QMargins(2, 2, 2, 2) : QMargins();
    // While the pair is hidden the text gets its room back.
    if (!hidden) {
        if (layoutDirection() == Qt::RightToLeft)
            margins.setLeft(margins.left() + w + 2);
        else
            margins.setRight(margins.right() + w + 2);
    }
    setTextMargins(margins);
}

// The pair's handler set in the constructor leads here, and the sender passed on is the edit
// rather than the pair.
void TVcCustomButtonEdit::ButtonClick()
{
    if (OnButtonClick)
        OnButtonClick(this);
}

void TVcCustomButtonEdit::AltBtnClick()
{
    if (OnAltBtnClick)
        OnAltBtnClick(this);
}

void TVcCustomButtonEdit::Cut()
{
    // With key editing off, the call does nothing and gives no beep.
    if (allowKeyEdit_)
        TVcEdit::Cut();
}

void TVcCustomButtonEdit::Paste()
{
    if (allowKeyEdit_)
        TVcEdit::Paste();
}

// Takes the shortcuts as text and keeps them as codes: "Ctrl+Enter" is held as 0x400D. A value
// that is not a string throws before a field is touched, while a string naming no known key sets
// the shortcut to 0, none.
bool TVcCustomButtonEdit::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    const bool main = SameIdentifier(name, "ButtonShortCutText");
    if (main || SameIdentifier(name, "AltBtnShortCutText")) {
        if (!value.IsString())
            throw EStoredValueError(std::string(name) + ": a key text is expected", 0);
        const int shortCut = TextToShortCut(QString::fromStdString(value.Text));
        (main ? buttonShortCut_ : altBtnShortCut_) = shortCut;
        return true;
    }
    // Returning true reports the entry as known; with false, ApplyStoredValue would go on to look
    // for a published property of that name.
    if (SameIdentifier(name, "FlatButtonParentColor"))
        return true; // read and dropped
    return TVcEdit::ReadStoredEntry(name, value);
}

// The picture of a built-in kind is made anew from the kind, so it need not be stored. Loading it
// would also go through the glyph's setter and turn the kind into bkCustom.
bool TVcCustomButtonEdit::StoresProperty(std::string_view name) const
{
    if (SameIdentifier(name, "ButtonGlyph"))
        return buttonKind_ == TButtonKind::bkCustom;
    if (SameIdentifier(name, "AltBtnGlyph"))
        return altBtnKind_ == TButtonKind::bkCustom;
    return TVcEdit::StoresProperty(name);
}

bool TVcCustomButtonEdit::KeyPress(QChar& key)
{
    if (!TVcEdit::KeyPress(key))
        return false;
    // With key editing off, characters from the space upwards and Backspace (8) are refused. Other
    // control characters, such as Enter (13), still pass.
    if (!allowKeyEdit_ && (key.unicode() >= 32 || key.unicode() == 8)) {
        Beep();
        return false;
    }
    return true;
}

void TVcCustomButtonEdit::keyPressEvent(QKeyEvent* event)
{
    const int pressed = ShortCutOfKey(event->key(), event->modifiers());
    TVcControlButton* mainButton = pair_->MainButton();
    TVcControlButton* altButton = pair_->AltButton();
    // The shortcuts come before the edit's own keys, so a matching key does not also act on the
    // text. The test for 0 is needed because 0 means both a key without a code and an unset
    // shortcut. If the button cannot be clicked now, the key goes on to the tests below.
    if (pressed != 0 && pressed == buttonShortCut_ && pair_->isVisible() && !mainButton->isHidden()
        && mainButton->isEnabled()) {
        mainButton->click();
        return;
    }
    // When both buttons have the same shortcut, the alternate one gets it if the main one is
    // hidden or disabled.
    if (pressed != 0 && pressed == altBtnShortCut_ && pair_->isVisible() && !altButton->isHidden()
        && altButton->isEnabled()) {
        altButton->click();
        return;
    }
    // The modifiers are not looked at, so Shift+Delete is refused as well.
    if (!allowKeyEdit_ && event->key() == Qt::Key_Delete) {
        Beep();
        return;
    }
    // Paste and Cut are called from here so that their keys pass the same allowKeyEdit_ test as
    // direct calls.
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        Cut();
        return;
    }
    TVcEdit::keyPressEvent(event);
}

void TVcCustomButtonEdit::resizeEvent(QResizeEvent* event)
{
    TVcEdit::resizeEvent(event);
    PositionButtons();
}

void TVcCustomButtonEdit::changeEvent(QEvent* event)
{
    TVcEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // The pair's own changeEvent hands the state on to the two buttons.
        pair_->setEnabled(isEnabled());
        if (GetFlatButtons())
            pair_->SetColor(CurrentColor());
    } else if (event->type() == QEvent::FontChange) {
        // A font taller than the edit makes the edit grow to its line height.
        const int lineHeight = fontMetrics().height() + 2;
        // The edit grows but does not shrink: at a height of 21, a font 24 high makes it 26, and a
        // smaller font afterwards leaves it at 26.
        if (lineHeight > height())
            resize(width(), lineHeight);
        PositionButtons();
    } else if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::LayoutDirectionChange) {
        // Either change can move the pair to the other side or hide it, without a resize that
        // would place it again.
        PositionButtons();
    }
}

TVcButtonEdit::TVcButtonEdit(QWidget* parent)
    : TVcCustomButtonEdit(parent)
{
}
