#pragma once
// TVcCalculator: a four-function calculator drawn on a panel: a display row
// and 5 x 4 buttons ("0".."9", ".", the four operators, "C", "="), all keyed
// from the keyboard as well. In pop-up mode (the numeric edit's drop-down)
// it has a set button beside the display that accepts the result.
//
// "=" keeps the operation: a number typed after it and "=" again combines
// the result with that number by the same operation, and an operator right
// after it goes on from the result. A number typed after "=" and followed by
// an operator starts a new calculation with that number (it was once
// dropped: "7 + 5 = 3 + 1 =" gave 13).

#include "controls/drawing/NumberFormat.h"
#include "controls/panels/VcPanels.h"

#include <QObject>

// The colours of the calculator's buttons and display.
class TVcCalculatorColors : public QObject {
    Q_OBJECT
    Q_PROPERTY(TColor NumberFont READ GetNumberFont WRITE SetNumberFont)
    Q_PROPERTY(TColor NumberBtns READ GetNumberBtns WRITE SetNumberBtns)
    Q_PROPERTY(TColor OperatorFont READ GetOperatorFont WRITE SetOperatorFont)
    Q_PROPERTY(TColor OperatorBtns READ GetOperatorBtns WRITE SetOperatorBtns)
    Q_PROPERTY(TColor CommandFont READ GetCommandFont WRITE SetCommandFont)
    Q_PROPERTY(TColor CommandBtns READ GetCommandBtns WRITE SetCommandBtns)
    Q_PROPERTY(TColor DisplayFont READ GetDisplayFont WRITE SetDisplayFont)
    Q_PROPERTY(TColor Display READ GetDisplay WRITE SetDisplay)
public:
    enum Index {
        NumberFont,
        NumberBtns,
        OperatorFont,
        OperatorBtns,
        CommandFont,
        CommandBtns,
        DisplayFont,
        Display
    };

    // The owning control repaints when a colour changes (none: nothing does).
    explicit TVcCalculatorColors(QWidget* owningControl = nullptr, QObject* parent = nullptr);

    TColor GetColor(int index) const { return colors_[index]; }
    void SetColor(int index, TColor value);
    void Assign(const TVcCalculatorColors& source);

    TColor GetNumberFont() const { return colors_[NumberFont]; }
    void SetNumberFont(TColor value) { SetColor(NumberFont, value); }
    TColor GetNumberBtns() const { return colors_[NumberBtns]; }
    void SetNumberBtns(TColor value) { SetColor(NumberBtns, value); }
    TColor GetOperatorFont() const { return colors_[OperatorFont]; }
    void SetOperatorFont(TColor value) { SetColor(OperatorFont, value); }
    TColor GetOperatorBtns() const { return colors_[OperatorBtns]; }
    void SetOperatorBtns(TColor value) { SetColor(OperatorBtns, value); }
    TColor GetCommandFont() const { return colors_[CommandFont]; }
    void SetCommandFont(TColor value) { SetColor(CommandFont, value); }
    TColor GetCommandBtns() const { return colors_[CommandBtns]; }
    void SetCommandBtns(TColor value) { SetColor(CommandBtns, value); }
    TColor GetDisplayFont() const { return colors_[DisplayFont]; }
    void SetDisplayFont(TColor value) { SetColor(DisplayFont, value); }
    TColor GetDisplay() const { return colors_[Display]; }
    void SetDisplay(TColor value) { SetColor(Display, value); }

private:
    QWidget* owningControl_;
    TColor colors_[8] = { clWindowText, clBtnFace, clWindowText, clBtnFace, clWindowText, clBtnFace,
        clWindowText, clWindow };
};

class TVcCalculator : public TVcCustomPanel {
    Q_OBJECT
    Q_PROPERTY(bool BoldButtons READ GetBoldButtons WRITE SetBoldButtons)
    Q_PROPERTY(TVcCalculatorColors* CalculatorColors READ GetCalculatorColors)
    Q_PROPERTY(bool ThemeAware READ GetThemeAware WRITE SetThemeAware)
    Q_PROPERTY(double Result READ GetResultValue WRITE SetResultValue)
public:
    // The buttons: "0".."9" are 0..9.
    enum Button {
        btnPoint = 10,
        btnAdd = 11,
        btnSubtract = 12,
        btnMultiply = 13,
        btnDivide = 14,
        btnClear = 15,
        btnEquals = 16,
        btnSet = 17,
        btnDisplay = 18, // also "no button"
    };

    explicit TVcCalculator(QWidget* parent = nullptr);

    bool GetBoldButtons() const { return boldButtons_; }
    void SetBoldButtons(bool value);
    TVcCalculatorColors* GetCalculatorColors() const { return colors_; }
    bool GetThemeAware() const { return themeAware_; }
    void SetThemeAware(bool value) { themeAware_ = value; }
    // Setting a different value starts afresh from it.
    Extended GetResult() const { return result_; }
    void SetResult(Extended value);
    double GetResultValue() const { return static_cast<double>(result_); }
    void SetResultValue(double value) { SetResult(value); }

    // With the set button beside the display (the numeric edit's drop-down).
    bool GetPopupMode() const { return popupMode_; }
    void SetPopupMode(bool value);

    // What the display shows: "E" after an error, else the number with a
    // decimal separator at least.
    QString DisplayText() const;
    bool IsError() const { return error_; }
    // The rectangle of a button (btnDisplay: the display); empty for the set
    // button outside pop-up mode.
    QRect ButtonRect(int index) const;
    // The button under a point (btnDisplay for none).
    int ButtonAt(QPoint point) const;
    // Runs a button's operation as its click does, then OnClick.
    void ClickButton(int index);

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnSetBtnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Digit(int d);
    void DecimalPoint();
    void Operator(int op);
    void Evaluate();
    void Equals();
    void Clear();
    void SetAction();
    void Run(int index);
    void MeasureFont();
    void SetHot(int index);
    void SetPressed(int index);
    void DrawButton(QPainter& p, int index);
    void DrawDisplay(QPainter& p);
    QFont ButtonFont() const;

    Extended entry_ = 0;
    Extended result_ = 0;
    int pending_ = 0; // 0 none, 1 add, 2 subtract, 3 multiply, 4 divide
    int decimals_ = 0; // 0: no point; n: point typed and n - 1 digits after it
    bool startNewEntry_ = true;
    bool firstOperand_ = true;
    bool showResult_ = true;
    bool error_ = false;
    int hot_ = btnDisplay;
    int pressed_ = btnDisplay;
    int digitWidth_ = 0;
    int digitHeight_ = 0;
    bool boldButtons_ = false;
    TVcCalculatorColors* colors_;
    bool themeAware_ = true;
    bool popupMode_ = false;
};
