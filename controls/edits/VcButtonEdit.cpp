#include "controls/edits/VcButtonEdit.h"

#include "controls/buttons/VcToolButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

void DrawKindShape(QPainter& p, TButtonKind kind, const QColor& c, int x0)
{
    p.save();
    p.translate(x0, 0);
    p.setPen(c);
    p.setBrush(c);
    switch (kind) {
    case TButtonKind::bkLookup:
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

} // namespace

// ---- TVcButtonPair --------------------------------------------------------------------

TVcButtonPair::TVcButtonPair(QWidget* parent)
    : QWidget(parent)
    , main_(new TVcControlButton(this))
    , alt_(new TVcControlButton(this))
{
    alt_->hide();
    for (TVcControlButton* b : { main_, alt_ }) {
        b->resize(17, 17);
        b->installEventFilter(this);
    }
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
    for (const TVcControlButton* b : { main_, alt_ })
        if (!b->isHidden())
            w += b->width();
    return w;
}

void TVcButtonPair::SetFlat(bool value)
{
    main_->SetFlat(value);
    alt_->SetFlat(value);
}

void TVcButtonPair::SetColor(TColor value)
{
    main_->SetColor(value);
    alt_->SetColor(value);
}

void TVcButtonPair::PlaceButtons()
{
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
    PlaceButtons();
}

bool TVcButtonPair::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a button first takes the focus into the edit.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && parentWidget()) {
        QWidget* edit = parentWidget();
        if (edit->focusPolicy() & Qt::TabFocus && edit->isEnabled() && !edit->hasFocus())
            edit->setFocus(Qt::MouseFocusReason);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- TVcCustomButtonEdit -----------------------------------------------------------

QPixmap TVcCustomButtonEdit::KindGlyph(TButtonKind kind)
{
    if (kind == TButtonKind::bkCustom || kind == TButtonKind::bkDropDown)
        return QPixmap();
    QImage img(20, 10, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    DrawKindShape(p, kind, QColor(0, 0, 0), 0);
    DrawKindShape(p, kind, QColor(255, 255, 255), 11);
    DrawKindShape(p, kind, QColor(128, 128, 128), 10);
    p.end();
    return QPixmap::fromImage(img);
}

TVcCustomButtonEdit::TVcCustomButtonEdit(QWidget* parent)
    : TVcEdit(parent)
    , pair_(new TVcButtonPair(this))
{
    resize(121, height());
    pair_->setCursor(Qt::ArrowCursor);
    pair_->OnButtonClick = [this](QObject*) { ButtonClick(); };
    pair_->OnAltBtnClick = [this](QObject*) { AltBtnClick(); };
    ApplyKind(pair_->MainButton(), buttonKind_);
    ApplyKind(pair_->AltButton(), altBtnKind_);
    PositionButtons();
}

void TVcCustomButtonEdit::ApplyKind(TVcControlButton* button, TButtonKind kind)
{
    if (kind == TButtonKind::bkDropDown) {
        button->SetGlyph(QPixmap());
        button->SetStyle(TVcControlButtonStyle::cbsDropDown);
    } else if (kind != TButtonKind::bkCustom) {
        button->SetGlyph(KindGlyph(kind));
        button->SetNumGlyphs(2);
        button->SetStyle(TVcControlButtonStyle::cbsNone);
    }
}

void TVcCustomButtonEdit::SetButtonKind(TButtonKind value)
{
    if (buttonKind_ == value)
        return;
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

void TVcCustomButtonEdit::SetButtonGlyph(const QPixmap& glyph)
{
    buttonKind_ = TButtonKind::bkCustom;
    pair_->MainButton()->SetStyle(TVcControlButtonStyle::cbsNone);
    pair_->MainButton()->SetGlyph(glyph);
}

void TVcCustomButtonEdit::SetAltBtnGlyph(const QPixmap& glyph)
{
    altBtnKind_ = TButtonKind::bkCustom;
    pair_->AltButton()->SetStyle(TVcControlButtonStyle::cbsNone);
    pair_->AltButton()->SetGlyph(glyph);
}

bool TVcCustomButtonEdit::GetButtonVisible() const
{
    return !pair_->MainButton()->isHidden();
}

void TVcCustomButtonEdit::SetButtonVisible(bool value)
{
    pair_->MainButton()->setVisible(value);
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
}
QString TVcCustomButtonEdit::GetAltBtnHint() const
{
    return pair_->AltButton()->toolTip();
}
void TVcCustomButtonEdit::SetAltBtnHint(const QString& value)
{
    pair_->AltButton()->setToolTip(value);
}

void TVcCustomButtonEdit::SetHideButtonsOnReadOnly(bool value)
{
    hideButtonsOnReadOnly_ = value;
    PositionButtons();
}

void TVcCustomButtonEdit::SetFlatButtons(bool value)
{
    flatButtons_ = value;
    pair_->SetFlat(value);
}

void TVcCustomButtonEdit::SetReadOnly(bool value)
{
    TVcEdit::SetReadOnly(value);
    PositionButtons();
}

void TVcCustomButtonEdit::PositionButtons()
{
    const bool hidden = isReadOnly() && hideButtonsOnReadOnly_;
    pair_->setVisible(!hidden);
    const int w = pair_->ButtonsWidth();
    const int inset = GetFrameVisible() || hasFrame() ? 2 : 1;
    const int h = std::max(1, height() - 2 * inset + 1);
    if (layoutDirection() == Qt::RightToLeft)
        pair_->setGeometry(inset, inset, w, h);
    else
        pair_->setGeometry(width() - w - inset, inset, w, h);
    QMargins margins = GetFrameVisible() ? QMargins(2, 2, 2, 2) : QMargins();
    if (!hidden) {
        if (layoutDirection() == Qt::RightToLeft)
            margins.setLeft(margins.left() + w + 2);
        else
            margins.setRight(margins.right() + w + 2);
    }
    setTextMargins(margins);
}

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

bool TVcCustomButtonEdit::KeyPress(QChar& key)
{
    if (!TVcEdit::KeyPress(key))
        return false;
    if (!allowKeyEdit_ && (key.unicode() >= 32 || key.unicode() == 8)) {
        Beep();
        return false;
    }
    return true;
}

void TVcCustomButtonEdit::keyPressEvent(QKeyEvent* event)
{
    const QKeySequence pressed(event->keyCombination());
    TVcControlButton* mainButton = pair_->MainButton();
    TVcControlButton* altButton = pair_->AltButton();
    if (!buttonShortCut_.isEmpty() && pressed == buttonShortCut_ && pair_->isVisible()
        && !mainButton->isHidden() && mainButton->isEnabled()) {
        mainButton->click();
        return;
    }
    if (!altBtnShortCut_.isEmpty() && pressed == altBtnShortCut_ && pair_->isVisible()
        && !altButton->isHidden() && altButton->isEnabled()) {
        altButton->click();
        return;
    }
    if (!allowKeyEdit_ && event->key() == Qt::Key_Delete) {
        Beep();
        return;
    }
    if (!allowKeyEdit_ && (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))) {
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
        pair_->setEnabled(isEnabled());
    } else if (event->type() == QEvent::FontChange) {
        // A font taller than the edit makes the edit grow to its line height.
        const int lineHeight = fontMetrics().height() + 2;
        if (lineHeight > height())
            resize(width(), lineHeight);
        PositionButtons();
    } else if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::LayoutDirectionChange) {
        PositionButtons();
    }
}

TVcButtonEdit::TVcButtonEdit(QWidget* parent)
    : TVcCustomButtonEdit(parent)
{
}
