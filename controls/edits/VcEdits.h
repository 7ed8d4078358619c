#pragma once
// TVcCustomEdit / TVcEdit: the single-line edit: colours that follow its state
// (normal, focused, read-only, disabled), an optional one-colour or 3-D frame
// of its own with hot tracking, a cue text, Enter acting as Tab, and a beep on
// refused keys. GetText and SetText take the text exactly as it is.
//
// TVcNumericEdit: an edit for a number: it accepts only numeric keys, shows
// its value through DisplayFormat (",0;(,0)": thousands separated, negatives
// in brackets) when it is entered and left, checks a range on leaving, and
// may stay empty (AllowBlank). SetText stores the text as given; Value parses
// whatever the text holds.

#include "controls/drawing/NumberFormat.h"
#include "controls/drawing/VcTypes.h"

#include <QLineEdit>

class TVcCustomEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TVcCustomEdit(QWidget* parent = nullptr);

    QString GetText() const { return text(); }
    void SetText(const QString& value);

    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool GetTabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
    bool GetBeepOnInvalidKey() const { return beepOnInvalidKey_; }
    void SetBeepOnInvalidKey(bool value) { beepOnInvalidKey_ = value; }
    bool GetReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value);
    int GetMaxLength() const { return maxLength(); }
    void SetMaxLength(int value) { setMaxLength(value > 0 ? value : 32767); }
    bool GetAutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    QString GetTextHint() const { return placeholderText(); }
    void SetTextHint(const QString& value) { setPlaceholderText(value); }

    // The colour when neither focused, read-only nor disabled.
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);
    TColor GetFocusColor() const { return focusColor_; }
    void SetFocusColor(TColor value);
    TColor GetDisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TColor value);
    TColor GetReadOnlyColor() const { return readOnlyColor_; }
    void SetReadOnlyColor(TColor value);
    bool GetReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    void SetReadOnlyColorOnFocus(bool value);
    // The colour the edit shows now.
    TColor CurrentColor() const;

    bool GetFrameVisible() const { return frameVisible_; }
    void SetFrameVisible(bool value);
    TColor GetFrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);
    TFrameStyle GetFrameStyle() const { return frameStyle_; }
    void SetFrameStyle(TFrameStyle value);
    TSides GetFrameSides() const { return frameSides_; }
    void SetFrameSides(TSides value);
    bool GetFrameHotTrack() const { return frameHotTrack_; }
    // Also shows the frame on all four sides.
    void SetFrameHotTrack(bool value);
    TColor GetFrameHotColor() const { return frameHotColor_; }
    void SetFrameHotColor(TColor value);
    TFrameStyle GetFrameHotStyle() const { return frameHotStyle_; }
    void SetFrameHotStyle(TFrameStyle value);
    TFramingPreference GetFramingPreference() const { return framingPreference_; }
    void SetFramingPreference(TFramingPreference value) { framingPreference_ = value; }

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // A typed character; setting it to 0 drops it.
    std::function<void(QObject* Sender, QChar& Key)> OnKeyPress;

protected:
    void UpdateColors();
    virtual void UpdateTextMargins();
    virtual void DoChange();
    // Characters pass here before the edit takes them; false drops the key.
    virtual bool KeyPress(QChar& key);
    void Beep() const;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool tabOnEnter_ = false;
    bool beepOnInvalidKey_ = true;
    bool autoSelect_ = true;
    TColor color_ = clWindow;
    TColor focusColor_ = clWindow;
    TColor disabledColor_ = clBtnFace;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    bool frameVisible_ = false;
    TColor frameColor_ = clBtnShadow;
    TFrameStyle frameStyle_ = TFrameStyle::fsFlat;
    TSides frameSides_ = AllSides;
    bool frameHotTrack_ = false;
    TColor frameHotColor_ = clBtnShadow;
    TFrameStyle frameHotStyle_ = TFrameStyle::fsFlatBold;
    TFramingPreference framingPreference_ = TFramingPreference::fpXPThemes;
    bool mouseOver_ = false;
};

class TVcEdit : public TVcCustomEdit {
    Q_OBJECT
public:
    explicit TVcEdit(QWidget* parent = nullptr);
};

class TVcNumericEdit : public TVcEdit {
    Q_OBJECT
public:
    explicit TVcNumericEdit(QWidget* parent = nullptr);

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
    QString FormatValue(Extended value) const;
    bool IsValidChar(QChar key) const;
    // The value limited to Min..Max (only when they differ or CheckRange);
    // OnRangeError may refuse the correction, which sets notCorrected.
    Extended ConstrainValue(bool& notCorrected, Extended value);

    std::function<void(QObject* Sender, Extended EnteredValue, Extended AdjustedValue, bool& AutoCorrect)>
        OnRangeError;

protected:
    bool KeyPress(QChar& key) override;
    void DoChange() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetTextInternally(const QString& text);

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
};
