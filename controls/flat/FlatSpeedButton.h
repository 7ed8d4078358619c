#pragma once
// TFlatSpeedButton: a flat button without focus: a face that changes under
// the mouse and when pressed, a one-pixel border, a glyph strip.
// TTimerSpeedButton adds auto-repeat: 400 ms after the press, then every
// 100 ms while held, and the final click on release over the button.

#include "controls/drawing/VcTypes.h"

#include <QAbstractButton>
#include <QPixmap>

class TFlatSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TFlatSpeedButton(QWidget* parent = nullptr);

    TColor GetColorFocused() const { return colorFocused_; }
    void SetColorFocused(TColor value);
    TColor GetColorDown() const { return colorDown_; }
    void SetColorDown(TColor value);
    TColor GetColorBorder() const { return colorBorder_; }
    void SetColorBorder(TColor value);
    QPixmap GetGlyph() const { return glyph_; }
    void SetGlyph(const QPixmap& value);
    int GetNumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TColor colorFocused_ = 14805739;
    TColor colorDown_ = 12965593;
    TColor colorBorder_ = 8623776;
    QPixmap glyph_;
    int numGlyphs_ = 1;
    bool mouseIn_ = false;
};

class TTimerSpeedButton : public TFlatSpeedButton {
    Q_OBJECT
public:
    explicit TTimerSpeedButton(QWidget* parent = nullptr);
    bool GetAllowTimer() const { return autoRepeat(); }
    void SetAllowTimer(bool value) { setAutoRepeat(value); }
};
