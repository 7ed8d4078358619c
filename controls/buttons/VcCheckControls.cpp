#include "controls/buttons/VcCheckControls.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr int GlyphSize = 13;

} // namespace

// ---- TVcCustomGlyphButton ---------------------------------------------------------

TVcCustomGlyphButton::TVcCustomGlyphButton(QWidget* parent)
    : TVcCustomButton(parent)
{
    SetAlignmentVertical(TAlignmentVertical::avTop);
}

void TVcCustomGlyphButton::SetCaption(const QString& value)
{
    TVcCustomButton::SetCaption(value);
    AdjustSize();
}

void TVcCustomGlyphButton::SetAlignment(TAlignment value)
{
    alignment_ = value;
    update();
}

void TVcCustomGlyphButton::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustSize();
}

void TVcCustomGlyphButton::SetReadOnly(bool value)
{
    readOnly_ = value;
    update();
}

void TVcCustomGlyphButton::SetParentColor(bool value)
{
    parentColor_ = value;
    update();
}

TColor TVcCustomGlyphButton::BackgroundColor() const
{
    return parentColor_ ? GetInheritedColor(*this) : GetColor();
}

bool TVcCustomGlyphButton::GlyphOnLeft() const
{
    return (layoutDirection() == Qt::RightToLeft) != (alignment_ == TAlignment::taRightJustify);
}

QRect TVcCustomGlyphButton::GlyphRect() const
{
    int top = 2;
    if (GetAlignmentVertical() == TAlignmentVertical::avCenter)
        top = (height() - GlyphSize) / 2;
    else if (GetAlignmentVertical() == TAlignmentVertical::avBottom)
        top = height() - GlyphSize - 2;
    return QRect(GlyphOnLeft() ? 0 : width() - GlyphSize, top, GlyphSize, GlyphSize);
}

QRect TVcCustomGlyphButton::CaptionRect() const
{
    QRect r = rect().adjusted(1, 1, -1, -1);
    if (GlyphOnLeft())
        r.setLeft(r.left() + GlyphSize + 4);
    else
        r.setRight(r.right() - (GlyphSize + 4));
    return r;
}

QSize TVcCustomGlyphButton::sizeHint() const
{
    const QRect measured = fontMetrics().boundingRect(
        QRect(0, 0, 10000, 10000), Qt::TextWordWrap | Qt::TextExpandTabs | Qt::TextShowMnemonic, text());
    return QSize(measured.width() + 2 + GlyphSize + 4, std::max(GlyphSize + 2, measured.height() + 2));
}

void TVcCustomGlyphButton::AdjustSize()
{
    if (!autoSize_)
        return;
    const QSize s = sizeHint();
    if (GlyphOnLeft())
        setGeometry(x(), y(), s.width(), s.height());
    else
        setGeometry(x() + width() - s.width(), y(), s.width(), s.height());
}

void TVcCustomGlyphButton::changeEvent(QEvent* event)
{
    TVcCustomButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustSize();
}

void TVcCustomGlyphButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ColorToQColor(BackgroundColor()));
    DrawGlyphState(p, GlyphRect());
    const int flags = Qt::TextWordWrap | Qt::TextExpandTabs
        | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    DrawCaption(p, CaptionRect(), flags);
    if (hasFocus() && !text().isEmpty()) {
        QRect r = CaptionRect();
        const int h = fontMetrics().boundingRect(r, flags | Qt::TextShowMnemonic, text()).height();
        const int w = fontMetrics().boundingRect(r, flags | Qt::TextShowMnemonic, text()).width();
        QRect focus(r.left(), r.top(), w, h);
        if (GetAlignmentVertical() == TAlignmentVertical::avCenter)
            focus.moveTop((r.top() + r.top() + r.height() - h) / 2);
        else if (GetAlignmentVertical() == TAlignmentVertical::avBottom)
            focus.moveTop(r.top() + r.height() - h - 1);
        DrawFocusBorder(p, focus.adjusted(-1, -1, 1, 1));
    }
}

// ---- TVcCustomCheckBox ------------------------------------------------------------

TVcCustomCheckBox::TVcCustomCheckBox(QWidget* parent)
    : TVcCustomGlyphButton(parent)
{
}

void TVcCustomCheckBox::SetState(TCheckBoxState value)
{
    if (state_ == value)
        return;
    state_ = value;
    update();
    Click();
}

void TVcCustomCheckBox::SetChecked(bool value)
{
    SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TVcCustomCheckBox::ChangeState()
{
    if (GetReadOnly())
        return;
    switch (state_) {
    case TCheckBoxState::cbUnchecked:
        SetState(allowGrayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
        break;
    case TCheckBoxState::cbChecked:
        SetState(TCheckBoxState::cbUnchecked);
        break;
    case TCheckBoxState::cbGrayed:
        SetState(TCheckBoxState::cbChecked);
        break;
    }
}

void TVcCustomCheckBox::DrawGlyphState(QPainter& p, const QRect& r)
{
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.state &= ~QStyle::State_HasFocus;
    opt.state |= state_ == TCheckBoxState::cbChecked ? QStyle::State_On
        : state_ == TCheckBoxState::cbGrayed         ? QStyle::State_NoChange
                                                     : QStyle::State_Off;
    if (PressedLook())
        opt.state |= QStyle::State_Sunken;
    if (GetReadOnly())
        opt.palette.setColor(QPalette::Base, ColorToQColor(clInfoBk));
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
}

TVcCheckBox::TVcCheckBox(QWidget* parent)
    : TVcCustomCheckBox(parent)
{
}

// ---- TVcRadioButton ---------------------------------------------------------------

TVcRadioButton::TVcRadioButton(QWidget* parent)
    : TVcCustomGlyphButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void TVcRadioButton::SetChecked(bool value)
{
    if (checked_ == value)
        return;
    checked_ = value;
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
    update();
    if (!value)
        return;
    if (parentWidget())
        for (QObject* o : parentWidget()->children())
            if (auto* r = qobject_cast<TVcRadioButton*>(o); r && r != this)
                r->SetChecked(false);
    Click();
}

void TVcRadioButton::SetReadOnly(bool value)
{
    if (GetReadOnly() == value)
        return;
    TVcCustomGlyphButton::SetReadOnly(value);
    if (parentWidget())
        for (QObject* o : parentWidget()->children())
            if (auto* r = qobject_cast<TVcRadioButton*>(o); r && r != this)
                r->SetReadOnly(value);
}

void TVcRadioButton::ChangeState()
{
    if (!checked_ && !GetReadOnly())
        SetChecked(true);
}

void TVcRadioButton::focusInEvent(QFocusEvent* event)
{
    TVcCustomGlyphButton::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason && !GetReadOnly())
        SetChecked(true);
}

void TVcRadioButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        Click();
        return;
    }
    TVcCustomGlyphButton::keyPressEvent(event);
}

void TVcRadioButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    TVcCustomGlyphButton::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick(this);
}

void TVcRadioButton::DrawGlyphState(QPainter& p, const QRect& r)
{
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.state &= ~QStyle::State_HasFocus;
    opt.state |= checked_ ? QStyle::State_On : QStyle::State_Off;
    if (PressedLook())
        opt.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &opt, &p, this);
}
