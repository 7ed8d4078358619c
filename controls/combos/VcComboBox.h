#pragma once
// TVcCustomComboBox: the combo box of the library: Add, ClearItems and Count,
// its own prefix completion while typing (first item in list order, letter
// case ignored, the completed rest selected), colours that follow the focus,
// enabled and read-only state, a read-only mode and a computed list width.
// OnChange and OnClick fire for the user's typing and choosing, not for
// changes made by code. TVcComboBox adds Values parallel to the items.

#include "controls/drawing/VcTypes.h"

#include <QComboBox>
#include <QStringList>

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TVcCustomComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TVcCustomComboBox(QWidget* parent = nullptr);

    // Appends an item and returns its index (its sorted place when Sorted).
    int Add(const QString& text);
    virtual void ClearItems();
    int Count() const { return count(); }
    virtual int IndexOf(const QString& text) const;
    // The first item that begins with text, letter case ignored; -1 if none.
    int FindItem(const QString& text) const;
    QString GetItem(int index) const { return itemText(index); }

    int GetItemIndex() const { return currentIndex(); }
    void SetItemIndex(int value);
    QString GetText() const { return currentText(); }
    void SetText(const QString& value);

    TComboBoxStyle GetStyle() const { return style_; }
    virtual void SetStyle(TComboBoxStyle value);
    bool GetSorted() const { return sorted_; }
    void SetSorted(bool value);
    int GetDropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int value) { setMaxVisibleItems(value); }
    // Below 1 the list is as wide as its widest item (at least the box).
    int GetDropDownWidth() const { return dropDownWidth_; }
    void SetDropDownWidth(int value) { dropDownWidth_ = value; }
    int ComputedDropDownWidth() const;

    bool GetAutoComplete() const { return autoComplete_; }
    void SetAutoComplete(bool value) { autoComplete_ = value; }
    bool GetKeepSearchCase() const { return keepSearchCase_; }
    void SetKeepSearchCase(bool value) { keepSearchCase_ = value; }
    bool GetBeepOnInvalidKey() const { return beepOnInvalidKey_; }
    void SetBeepOnInvalidKey(bool value) { beepOnInvalidKey_ = value; }
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    QString GetTextHint() const { return placeholderText(); }
    void SetTextHint(const QString& value) { setPlaceholderText(value); }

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
    TColor CurrentColor() const;

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnMatch;
    TNotifyEvent OnNotInList;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    void showPopup() override;

protected:
    void ApplyStateColor();
    bool CompleteText(const QString& typed);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UserTextEdited(const QString& text);
    void UserActivated(int index);
    void FireClickAndChange();

    TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
    bool sorted_ = false;
    int dropDownWidth_ = 0;
    bool autoComplete_ = true;
    bool keepSearchCase_ = false;
    bool beepOnInvalidKey_ = true;
    bool readOnly_ = false;
    TColor color_ = clWindow;
    TColor focusColor_ = clWindow;
    TColor disabledColor_ = clBtnFace;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    bool deleting_ = false;
};

class TVcComboBox : public TVcCustomComboBox {
    Q_OBJECT
public:
    explicit TVcComboBox(QWidget* parent = nullptr);

    QStringList GetValues() const { return values_; }
    void SetValues(const QStringList& values);
    // Values[index] when it is there and not empty, else the item's text.
    QString GetItemValue(int index) const;
    QString GetValue() const;
    // Selects the first item whose value is exactly this one (-1 if none).
    void SetValue(const QString& value);

private:
    QStringList values_;
    QString value_;
};
