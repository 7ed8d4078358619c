#pragma once
// TCustomFlatEdit: a single-line edit with a one-pixel border in ColorBorder
// and a background of ColorFocused while focused or under the mouse, else
// ColorFlat (the parent's colour while ParentColor is on).
//
// TFlatSpinEditInteger / TFlatSpinEditFloat: numeric entry fields with two
// small auto-repeating buttons (and the Up and Down keys) that step the value
// by Increment. Value is the text: reading converts it (a text that does not
// convert gives MinValue, without an error); writing limits the value to
// MinValue..MaxValue (no limit when the two are equal) and shows it.

#include "controls/drawing/NumberFormat.h"
#include "controls/drawing/VcProperties.h"
#include "controls/drawing/VcTypes.h"

#include <QLineEdit>
#include <QPointer>

#include <optional>

class TTimerSpeedButton;

class TCustomFlatEdit : public QLineEdit, public IVcStoredEntries {
    Q_OBJECT
    Q_PROPERTY(TColor ColorFocused READ GetColorFocused WRITE SetColorFocused)
    Q_PROPERTY(TColor ColorBorder READ GetColorBorder WRITE SetColorBorder)
    Q_PROPERTY(TColor ColorFlat READ GetColorFlat WRITE SetColorFlat)
    Q_PROPERTY(bool ParentColor READ GetParentColor WRITE SetParentColor)
    Q_PROPERTY(bool UseAdvColors READ GetUseAdvColors WRITE SetUseAdvColors)
    Q_PROPERTY(int AdvColorFocused READ GetAdvColorFocused WRITE SetAdvColorFocused)
    Q_PROPERTY(int AdvColorBorder READ GetAdvColorBorder WRITE SetAdvColorBorder)
    Q_PROPERTY(bool AutoSelect READ GetAutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
public:
    explicit TCustomFlatEdit(QWidget* parent = nullptr);

    TColor GetColorFocused() const { return colorFocused_; }
    void SetColorFocused(TColor value);
    TColor GetColorBorder() const { return colorBorder_; }
    void SetColorBorder(TColor value);
    // Setting it turns ParentColor off.
    TColor GetColorFlat() const;
    void SetColorFlat(TColor value);
    bool GetParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    bool GetUseAdvColors() const { return useAdvColors_; }
    void SetUseAdvColors(bool value);
    int GetAdvColorFocused() const { return advColorFocused_; }
    void SetAdvColorFocused(int value);
    int GetAdvColorBorder() const { return advColorBorder_; }
    void SetAdvColorBorder(int value);
    bool GetAutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    bool GetReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    bool GetEnabled() const { return isEnabled(); }
    void SetEnabled(bool value) { setEnabled(value); }
    // The background shown now.
    TColor CurrentColor() const;

    bool ReadStoredEntry(std::string_view, const TStoredValue&) override { return false; }
    // ParentColor is stored only while on (the layouts' reader takes off for
    // its default, while the constructor turns it on).
    bool StoresProperty(std::string_view name) const override;

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    void UpdateColors();
    void Beep() const;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DeriveColors();

    TColor colorFocused_ = 16777215;
    TColor colorBorder_ = 8623776;
    TColor colorFlat_ = 14805739;
    bool parentColor_ = true;
    bool useAdvColors_ = false;
    int advColorFocused_ = 10;
    int advColorBorder_ = 50;
    bool autoSelect_ = true;
    bool mouseIn_ = false;
};

// The two buttons of a spin edit, side by side: up at the left, down at the
// right, each 11 pixels wide. A press on one moves the keyboard focus to the
// FocusControl (the spin edit); when the spin button itself has the focus,
// Space clicks the button last used and Up and Down click theirs.
class TSpinButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap DownGlyph READ GetDownGlyph WRITE SetDownGlyph)
    Q_PROPERTY(int DownNumGlyphs READ GetDownNumGlyphs WRITE SetDownNumGlyphs)
    Q_PROPERTY(QWidget* FocusControl READ GetFocusControl WRITE SetFocusControl)
    Q_PROPERTY(QPixmap UpGlyph READ GetUpGlyph WRITE SetUpGlyph)
    Q_PROPERTY(int UpNumGlyphs READ GetUpNumGlyphs WRITE SetUpNumGlyphs)
public:
    explicit TSpinButton(QWidget* parent = nullptr);

    TTimerSpeedButton* UpButton() const { return up_; }
    TTimerSpeedButton* DownButton() const { return down_; }
    // The button that Space clicks.
    TTimerSpeedButton* FocusedButton() const { return focused_; }
    QWidget* GetFocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* value) { focusControl_ = value; }
    // An empty glyph brings the stock arrow back.
    QPixmap GetUpGlyph() const;
    void SetUpGlyph(const QPixmap& value);
    QPixmap GetDownGlyph() const;
    void SetDownGlyph(const QPixmap& value);
    int GetUpNumGlyphs() const;
    void SetUpNumGlyphs(int value);
    int GetDownNumGlyphs() const;
    void SetDownNumGlyphs(int value);

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTimerSpeedButton* up_;
    TTimerSpeedButton* down_;
    TTimerSpeedButton* focused_;
    QPointer<QWidget> focusControl_;
};

// What the two spin edits share: the buttons, the key filter and the layout.
class TFlatSpinEditBase : public TCustomFlatEdit {
    Q_OBJECT
public:
    explicit TFlatSpinEditBase(QWidget* parent = nullptr);

    bool GetEditorEnabled() const { return editorEnabled_; }
    void SetEditorEnabled(bool value) { editorEnabled_ = value; }
    TSpinButton* Button() const { return button_; }

    virtual void UpClick() = 0;
    virtual void DownClick() = 0;
    // Digits, signs, the decimal separator and the exponent's letter; with
    // EditorEnabled off only control characters other than Backspace.
    virtual bool IsValidChar(QChar key) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void PlaceButton();

private:
    TSpinButton* button_;
    bool editorEnabled_ = true;
};

class TFlatSpinEditInteger : public TFlatSpinEditBase {
    Q_OBJECT
    Q_PROPERTY(bool EditorEnabled READ GetEditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(int Increment READ GetIncrement WRITE SetIncrement)
    Q_PROPERTY(int MaxValue READ GetMaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinValue READ GetMinValue WRITE SetMinValue)
    Q_PROPERTY(int Value READ GetValue WRITE SetValue)
public:
    explicit TFlatSpinEditInteger(QWidget* parent = nullptr);

    int GetMinValue() const { return minValue_; }
    void SetMinValue(int value) { minValue_ = value; }
    int GetMaxValue() const { return maxValue_; }
    void SetMaxValue(int value) { maxValue_ = value; }
    int GetIncrement() const { return increment_; }
    void SetIncrement(int value) { increment_ = value; }

    int GetValue() const;
    void SetValue(int value);
    int CheckValue(int value) const;
    // A sign only where it leads the number or its exponent, and no other
    // key in front of a leading sign. The decimal separator goes in: the
    // owner's check refuses the fraction (dropped, a typed 10.5 became 105).
    bool IsValidChar(QChar key) const override;

    void UpClick() override;
    void DownClick() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int minValue_ = 0;
    int maxValue_ = 0;
    int increment_ = 1;
};

class TFlatSpinEditFloat : public TFlatSpinEditBase {
    Q_OBJECT
    Q_PROPERTY(int Digits READ GetDigits WRITE SetDigits)
    Q_PROPERTY(bool EditorEnabled READ GetEditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(Vc::TFloatFormat FloatFormat READ GetFloatFormat WRITE SetFloatFormat)
    Q_PROPERTY(double Increment READ GetIncrementValue WRITE SetIncrementValue)
    Q_PROPERTY(double MaxValue READ GetMaxValueValue WRITE SetMaxValueValue)
    Q_PROPERTY(double MinValue READ GetMinValueValue WRITE SetMinValueValue)
    Q_PROPERTY(int Precision READ GetPrecision WRITE SetPrecision)
    Q_PROPERTY(double Value READ GetValueValue WRITE SetValueValue)
public:
    explicit TFlatSpinEditFloat(QWidget* parent = nullptr);

    Extended GetMinValue() const { return minValue_; }
    void SetMinValue(Extended value) { minValue_ = value; }
    Extended GetMaxValue() const { return maxValue_; }
    void SetMaxValue(Extended value) { maxValue_ = value; }
    Extended GetIncrement() const { return increment_; }
    void SetIncrement(Extended value) { increment_ = value; }
    // Changing the format rewrites the text from the current value.
    TFloatFormat GetFloatFormat() const { return floatFormat_; }
    void SetFloatFormat(TFloatFormat value);
    int GetPrecision() const { return precision_; }
    void SetPrecision(int value);
    int GetDigits() const { return digits_; }
    void SetDigits(int value);

    Extended GetValue() const;
    void SetValue(Extended value);
    Extended CheckValue(Extended value) const;
    // The number the text plainly reads as (ReadPlainNumber, blanks and the
    // currency string left out), or nothing: a text that is no number, and
    // one that only a loose reading makes one (an exponent, a thousands
    // separator out of place), which the dialogs refuse.
    std::optional<double> TypedValue() const;

    void UpClick() override;
    void DownClick() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The published forms (the layouts' floats are doubles).
    double GetIncrementValue() const { return static_cast<double>(increment_); }
    void SetIncrementValue(double value) { increment_ = value; }
    double GetMaxValueValue() const { return static_cast<double>(maxValue_); }
    void SetMaxValueValue(double value) { maxValue_ = value; }
    double GetMinValueValue() const { return static_cast<double>(minValue_); }
    void SetMinValueValue(double value) { minValue_ = value; }
    double GetValueValue() const { return static_cast<double>(GetValue()); }
    void SetValueValue(double value) { SetValue(value); }
    // The text read as a number, as typed; false when it is none.
    bool ReadText(Extended& value) const;

    Extended minValue_ = 0;
    Extended maxValue_ = 0;
    Extended increment_ = 0.5;
    TFloatFormat floatFormat_ = TFloatFormat::ffGeneral;
    int precision_ = 9;
    int digits_ = 2;
};
