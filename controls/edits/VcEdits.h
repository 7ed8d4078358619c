#pragma once
// TVcCustomEdit / TVcEdit: the single-line edit: colours that follow its state
// (normal, focused, read-only, disabled), an optional one-colour or 3-D frame
// of its own with hot tracking, a cue text, Enter acting as Tab, a beep on
// refused keys, and an optional drop-down button inside its right edge (Alt+
// Down or F4 drop it down as well). GetText and SetText take the text exactly
// as it is. Cut and paste do nothing in a read-only edit.
//
// TVcNumericEdit: an edit for a number: it accepts only numeric keys, shows
// its value through DisplayFormat (",0;(,0)": thousands separated, negatives
// in brackets) when it is entered and left, checks a range on leaving, and
// may stay empty (AllowBlank). SetText stores the text as given; Value parses
// whatever the text holds. With CalculatorVisible its drop-down button opens
// a calculator under it, whose set button puts the result in. In an edit that
// takes fractions a typed "," is the decimal separator (Russian keyboards).

#include "controls/drawing/NumberFormat.h"
#include "controls/drawing/VcControlFrame.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcProperties.h"
#include "controls/drawing/VcTypes.h"
#include "controls/panels/VcCalculator.h"

#include <QLineEdit>
#include <QPointer>

class TVcCustomEdit : public QLineEdit, public IVcStoredEntries, public TVcControlFrame {
    Q_OBJECT
public:
    enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
    Q_ENUM(TEditCharCase)

    explicit TVcCustomEdit(QWidget* parent = nullptr);
    ~TVcCustomEdit() override;

    QString GetText() const { return text(); }
    void SetText(const QString& value);

    TAlignment GetAlignment() const { return alignment_; }
    virtual void SetAlignment(TAlignment value);
    bool GetTabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
    bool GetBeepOnInvalidKey() const { return beepOnInvalidKey_; }
    void SetBeepOnInvalidKey(bool value) { beepOnInvalidKey_ = value; }
    bool GetReadOnly() const { return isReadOnly(); }
    virtual void SetReadOnly(bool value);
    // 0: no limit.
    int GetMaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    bool GetAutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    TEditCharCase GetCharCase() const { return charCase_; }
    // Also converts the present text.
    void SetCharCase(TEditCharCase value);
    // One character shown for each typed one; empty for none.
    QString GetPasswordChar() const { return passwordChar_; }
    void SetPasswordChar(const QString& value);
    bool GetEnabled() const { return isEnabled(); }
    void SetEnabled(bool value) { setEnabled(value); }
    bool GetTabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }
    bool GetVisible() const { return !isHidden(); }
    void SetVisible(bool value) { setVisible(value); }

    // The cue text shown while the text is empty; while the edit has the
    // focus only with TextHintVisibleOnFocus.
    QString GetTextHint() const { return textHint_; }
    void SetTextHint(const QString& value);
    bool GetTextHintVisibleOnFocus() const { return textHintVisibleOnFocus_; }
    void SetTextHintVisibleOnFocus(bool value);

    // The colour when neither focused, read-only nor disabled.
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);
    bool GetParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    TColor GetFocusColor() const { return focusColor_; }
    virtual void SetFocusColor(TColor value);
    TColor GetDisabledColor() const { return disabledColor_; }
    virtual void SetDisabledColor(TColor value);
    TColor GetReadOnlyColor() const { return readOnlyColor_; }
    virtual void SetReadOnlyColor(TColor value);
    bool GetReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    void SetReadOnlyColorOnFocus(bool value);
    // The colour the edit shows now.
    TColor CurrentColor() const;

    // The drop-down button: wanted (ShowDropButton) and shown
    // (DropButtonVisible; a read-only edit hides a wanted one).
    bool GetShowDropButton() const { return showDropButton_; }
    virtual void SetShowDropButton(bool value);
    bool GetDropButtonVisible() const { return dropButtonVisible_; }
    virtual void SetDropButtonVisible(bool value);
    bool GetFlatButtons() const { return flatButtons_; }
    virtual void SetFlatButtons(bool value);
    // 0 normal, 2 pressed.
    int GetDropButtonState() const { return dropButtonState_; }
    void SetDropButtonState(int value);
    QRect DropButtonRect() const;
    // Presses the button, fires the drop-down and close-up events and releases it.
    void DropDown();
    bool IsDropping() const { return dropping_; }

    // The edit's own cut and paste: nothing happens in a read-only edit.
    virtual void Cut();
    virtual void Paste();

    // Retired stored names: "FrameFlat", "FrameFocusStyle", "FrameFlatStyle".
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    // Frame settings the controller sets are not stored; Color only while
    // enabled; FocusColor only when it differs from Color.
    bool StoresProperty(std::string_view name) const override;

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    // A typed character; setting it to 0 drops it.
    std::function<void(QObject* Sender, QChar& Key)> OnKeyPress;

protected:
    virtual void UpdateColors();
    // The hot state: the mouse over the edit (mouseOver) or the focus.
    virtual void UpdateFrame(bool mouseOver, bool value);
    void RepaintFrame() override;
    virtual void UpdateTextMargins();
    void FrameVisibleChanged() override;
    virtual void ReadOnlyChanged();
    virtual void DrawDropButton(QPainter& p, const QRect& rect);
    virtual void DoDropDown();
    virtual void DoCloseUp();
    virtual void DoChange();
    // Characters pass here before the edit takes them; false drops the key.
    virtual bool KeyPress(QChar& key);
    void Beep() const;
    bool IsHot() const { return mouseOver_ || hasFocus_; }
    // The margins of the text inside the frame (and beside the drop button).
    QMargins FrameMargins() const;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyTextHint();

    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool tabOnEnter_ = false;
    bool beepOnInvalidKey_ = true;
    bool autoSelect_ = true;
    int maxLength_ = 0;
    TEditCharCase charCase_ = TEditCharCase::ecNormal;
    QString passwordChar_;
    QString textHint_;
    bool textHintVisibleOnFocus_ = false;
    TColor color_ = clWindow;
    bool parentColor_ = false;
    TColor focusColor_ = clWindow;
    TColor disabledColor_ = clBtnFace;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    bool showDropButton_ = false;
    bool dropButtonVisible_ = false;
    bool flatButtons_ = false;
    TColor dropButtonColor_ = clBtnFace;
    int dropButtonState_ = 0;
    bool mouseOverButton_ = false;
    bool dropping_ = false;
    bool mouseOver_ = false;
    bool hasFocus_ = false;
    bool updatingColors_ = false;
};

class TVcEdit : public TVcCustomEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(Vc::TAlignment Alignment READ GetAlignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSelect READ GetAutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(bool BeepOnInvalidKey READ GetBeepOnInvalidKey WRITE SetBeepOnInvalidKey)
    Q_PROPERTY(TVcCustomEdit::TEditCharCase CharCase READ GetCharCase WRITE SetCharCase)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(TColor DisabledColor READ GetDisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(TColor FocusColor READ GetFocusColor WRITE SetFocusColor)
    VC_CONTROL_FRAME_PROPERTIES
    Q_PROPERTY(int MaxLength READ GetMaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool ParentColor READ GetParentColor WRITE SetParentColor)
    Q_PROPERTY(QString PasswordChar READ GetPasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TColor ReadOnlyColor READ GetReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ GetReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(bool TabOnEnter READ GetTabOnEnter WRITE SetTabOnEnter)
    Q_PROPERTY(bool TabStop READ GetTabStop WRITE SetTabStop)
    Q_PROPERTY(QString TextHint READ GetTextHint WRITE SetTextHint)
    Q_PROPERTY(bool TextHintVisibleOnFocus READ GetTextHintVisibleOnFocus WRITE SetTextHintVisibleOnFocus)
    Q_PROPERTY(bool Visible READ GetVisible WRITE SetVisible)
public:
    explicit TVcEdit(QWidget* parent = nullptr);
};

class TVcNumericEdit : public TVcEdit {
    Q_OBJECT
    Q_PROPERTY(bool AllowBlank READ GetAllowBlank WRITE SetAllowBlank)
    Q_PROPERTY(bool AllowScientificNotation READ GetAllowScientificNotation WRITE SetAllowScientificNotation)
    Q_PROPERTY(double BlankValue READ GetBlankValueDouble WRITE SetBlankValueDouble)
    Q_PROPERTY(bool CalculatorVisible READ GetCalculatorVisible WRITE SetCalculatorVisible)
    Q_PROPERTY(bool CalculatorBoldButtons READ GetCalculatorBoldButtons WRITE SetCalculatorBoldButtons)
    Q_PROPERTY(TVcCalculatorColors* CalculatorColors READ GetCalculatorColors)
    Q_PROPERTY(bool CheckRange READ GetCheckRange WRITE SetCheckRange)
    Q_PROPERTY(bool IntegersOnly READ GetIntegersOnly WRITE SetIntegersOnly)
    Q_PROPERTY(double Max READ GetMaxDouble WRITE SetMaxDouble)
    Q_PROPERTY(double Min READ GetMinDouble WRITE SetMinDouble)
    Q_PROPERTY(double Value READ GetValueDouble WRITE SetValueDouble)
    Q_PROPERTY(QString DisplayFormat READ GetDisplayFormat WRITE SetDisplayFormat)
public:
    explicit TVcNumericEdit(QWidget* parent = nullptr);
    ~TVcNumericEdit() override;

    bool GetAllowBlank() const { return allowBlank_; }
    void SetAllowBlank(bool value) { allowBlank_ = value; }
    Extended GetBlankValue() const { return blankValue_; }
    void SetBlankValue(Extended value) { blankValue_ = value; }
    bool GetAllowScientificNotation() const { return allowScientificNotation_; }
    void SetAllowScientificNotation(bool value) { allowScientificNotation_ = value; }
    bool GetCheckRange() const { return checkRange_; }
    void SetCheckRange(bool value) { checkRange_ = value; }
    bool GetIntegersOnly() const { return integersOnly_; }
    // Turning it on rounds the value (halves to even).
    void SetIntegersOnly(bool value);
    Extended GetMin() const { return min_; }
    // Raises Max to Min when Min is greater.
    void SetMin(Extended value);
    Extended GetMax() const { return max_; }
    // Lowers Min to Max when Max is smaller.
    void SetMax(Extended value);
    QString GetDisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& value);
    // The drop-down button that opens the calculator.
    bool GetCalculatorVisible() const { return GetShowDropButton(); }
    void SetCalculatorVisible(bool value) { SetShowDropButton(value); }
    bool GetCalculatorBoldButtons() const { return calculatorBoldButtons_; }
    void SetCalculatorBoldButtons(bool value) { calculatorBoldButtons_ = value; }
    TVcCalculatorColors* GetCalculatorColors() const { return calculatorColors_; }
    void SetCalculatorColors(const TVcCalculatorColors& value);
    // Off by default. On, the owner checks what was typed: every key a
    // number could hold goes in (a decimal separator or a comma, a second
    // one, the exponent's letter, with IntegersOnly too), and entering or
    // leaving the edit, or a new display format, shows the text in the
    // display format only where it is a number written plainly and the
    // format shows the same number. A fraction under a whole-number format,
    // "10,5" or "1e9" stay as typed, for the owner to refuse, instead of
    // becoming 11, 105 or 1,000,000,000.
    bool GetKeepTypedNumber() const { return keepTypedNumber_; }
    void SetKeepTypedNumber(bool value) { keepTypedNumber_ = value; }

    // The text's number; an empty text gives BlankValue with AllowBlank, else
    // the text becomes the formatted Min and Min is the value.
    Extended GetValue();
    // Rewrites the text only when the value differs from the text's number.
    void SetValue(Extended value);
    long long GetIntegerValue();
    void SetIntegerValue(long long value);

    // The number in a text: digits, the decimal separator, signs (and the
    // exponent letter with AllowScientificNotation) are kept, the rest is
    // dropped; a leading "-" or enclosing brackets make it negative.
    Extended TextToValue(const QString& text) const;
    // The number the text is written as plainly (ReadPlainNumber: no
    // exponent, one decimal separator, thousands grouped in threes); nothing
    // for any other text. What an owner that keeps the typed number checks.
    std::optional<Extended> TypedValue() const;
    QString FormatValue(Extended value) const;
    bool IsValidChar(QChar key) const;
    // The value limited to Min..Max (only when they differ or CheckRange);
    // OnRangeError may refuse the correction, which sets notCorrected.
    Extended ConstrainValue(bool& notCorrected, Extended value);
    // Opens the calculator under the edit (nothing when read-only); its set
    // button makes its result the value.
    void ShowCalculator();

    std::function<void(QObject* Sender, Extended EnteredValue, Extended AdjustedValue, bool& AutoCorrect)>
        OnRangeError;

protected:
    bool KeyPress(QChar& key) override;
    void DoChange() override;
    void DoDropDown() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetTextInternally(const QString& text);
    // The text := FormatValue (value), unless KeepTypedNumber holds it back.
    void ShowFormatted(Extended value);
    double GetBlankValueDouble() const { return static_cast<double>(blankValue_); }
    void SetBlankValueDouble(double value) { blankValue_ = value; }
    double GetMinDouble() const { return static_cast<double>(min_); }
    void SetMinDouble(double value) { SetMin(value); }
    double GetMaxDouble() const { return static_cast<double>(max_); }
    void SetMaxDouble(double value) { SetMax(value); }
    double GetValueDouble() { return static_cast<double>(GetValue()); }
    void SetValueDouble(double value) { SetValue(value); }

    bool allowBlank_ = false;
    Extended blankValue_ = 0;
    bool allowScientificNotation_ = true;
    bool checkRange_ = false;
    bool integersOnly_ = true;
    Extended min_ = 0;
    Extended max_ = 0;
    QString displayFormat_ = QStringLiteral(",0;(,0)");
    Extended value_ = 0;
    bool valueChanged_ = false;
    bool internalUpdate_ = false;
    bool calculatorBoldButtons_ = false;
    bool keepTypedNumber_ = false;
    TVcCalculatorColors* calculatorColors_;
};
