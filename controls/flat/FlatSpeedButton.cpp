#include "controls/flat/FlatSpeedButton.h"

#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QPainter>

TFlatSpeedButton::TFlatSpeedButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TFlatSpeedButton::SetColorFocused(TColor value)
{
    colorFocused_ = value;
    update();
}

void TFlatSpeedButton::SetColorDown(TColor value)
{
    colorDown_ = value;
    update();
}

void TFlatSpeedButton::SetColorBorder(TColor value)
{
    colorBorder_ = value;
    update();
}

void TFlatSpeedButton::SetGlyph(const QPixmap& value)
{
    glyph_ = value;
    update();
}

void TFlatSpeedButton::SetNumGlyphs(int value)
{
    numGlyphs_ = std::clamp(value, 1, 4);
    update();
}

void TFlatSpeedButton::enterEvent(QEnterEvent* event)
{
    mouseIn_ = true;
    QAbstractButton::enterEvent(event);
    update();
}

void TFlatSpeedButton::leaveEvent(QEvent* event)
{
    mouseIn_ = false;
    QAbstractButton::leaveEvent(event);
    update();
}

void TFlatSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TColor face = QColorToColor(palette().color(QPalette::Window));
    if (isEnabled() && isDown())
        face = colorDown_;
    else if (isEnabled() && mouseIn_)
        face = colorFocused_;
    p.fillRect(rect(), ColorToQColor(face));
    DrawBox(p, rect(), colorBorder_);
    if (glyph_.isNull())
        return;
    const int w = glyph_.width() / numGlyphs_;
    const int frame = !isEnabled() && numGlyphs_ >= 2 ? 1 : (isDown() && numGlyphs_ >= 3 ? 2 : 0);
    const QRect g = CenterRect(rect(), w, glyph_.height());
    p.drawPixmap(g.topLeft(), glyph_, QRect(frame * w, 0, w, glyph_.height()));
}

TTimerSpeedButton::TTimerSpeedButton(QWidget* parent)
    : TFlatSpeedButton(parent)
{
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
}
