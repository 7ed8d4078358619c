#pragma once
// TVcCustomComboBox: the combo box of the library: Add, ClearItems and Count,
// its own prefix completion while typing (first item in list order, letter
// case ignored, the completed rest selected), an incremental search in the
// list-only styles (the typed prefix is forgotten 1.5 s after the last key),
// colours that follow the focus, enabled and read-only state, a read-only
// mode, a computed list width, a frame of its own with hot tracking and a
// flat drop-down button painted as the edits paint theirs. OnChange and
// OnClick fire for the user's typing and choosing, not for changes made by
// code. Without AllowEdit typing may only complete to items. TVcComboBox adds
// Values parallel to the items.

#include "controls/drawing/VcControlFrame.h"
#include "controls/drawing/VcFrameController.h"
#include "controls/drawing/VcProperties.h"
#include "controls/drawing/VcTypes.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class TVcCustomComboBox : public QComboBox, public IVcStoredEntries, public TVcControlFrame {
    Q_OBJECT
public:
    enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
    Q_ENUM(TComboBoxStyle)

    explicit TVcCustomComboBox(QWidget* parent = nullptr);
    ~TVcCustomComboBox() override;

    // Appends an item and returns its index (its sorted place when Sorted).
    int Add(const QString& text);
    // The same with data the item carries; OnDeleteItem gets it back when the item goes.
    int AddObject(const QString& text, const QVariant& data);
    // Deletes the items from the last to the first.
    virtual void ClearItems();
    void Delete(int index);
    int Count() const { return count(); }
    virtual int IndexOf(const QString& text) const;
    // The first item that begins with text, letter case ignored; -1 if none.
    virtual int FindItem(const QString& text) const;
    QString GetItem(int index) const { return itemText(index); }
    QStringList GetItems() const;
    void SetItems(const QStringList& items);

    int GetItemIndex() const { return currentIndex(); }
    void SetItemIndex(int value);
    QString GetText() const { return currentText(); }
    void SetText(const QString& value);
    // Sets the text without completing it (the control's own changes).
    virtual void SetTextQuietly(const QString& value);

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
    // Taken only by the owner-drawn styles.
    int GetItemHeight() const { return itemHeight_; }
    virtual void SetItemHeight(int value);
    // In the style csDropDown: 0 no limit.
    int GetMaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    bool GetAutoDropDown() const { return autoDropDown_; }
    void SetAutoDropDown(bool value) { autoDropDown_ = value; }
    bool GetAutoCloseUp() const { return autoCloseUp_; }
    void SetAutoCloseUp(bool value) { autoCloseUp_ = value; }

    bool GetAllowEdit() const { return allowEdit_; }
    void SetAllowEdit(bool value) { allowEdit_ = value; }
    bool GetAutoComplete() const { return autoComplete_; }
    void SetAutoComplete(bool value) { autoComplete_ = value; }
    bool GetKeepSearchCase() const { return keepSearchCase_; }
    void SetKeepSearchCase(bool value) { keepSearchCase_ = value; }
    bool GetBeepOnInvalidKey() const { return beepOnInvalidKey_; }
    void SetBeepOnInvalidKey(bool value) { beepOnInvalidKey_ = value; }
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    bool GetTabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
    QString GetTextHint() const { return textHint_; }
    void SetTextHint(const QString& value);
    bool GetEnabled() const { return isEnabled(); }
    void SetEnabled(bool value) { setEnabled(value); }
    bool GetTabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }
    bool GetVisible() const { return !isHidden(); }
    void SetVisible(bool value) { setVisible(value); }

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

    bool GetFlatButtons() const { return flatButtons_; }
    void SetFlatButtons(bool value);
    TColor GetFlatButtonColor() const { return flatButtonColor_; }
    void SetFlatButtonColor(TColor value);

    // The drop-down button's area: the client height less 2 at top and
    // bottom, a scroll bar wide, 2 from the right edge.
    QRect ButtonRect() const;
    // The prefix typed so far and the timer that forgets it.
    QString SearchText() const { return searchText_; }
    const QTimer& SearchTimer() const { return searchTimer_; }
    bool IsDroppedDown() const { return droppedDown_; }

    // Retired stored names: "FrameFlat", "FrameFocusStyle", "FrameFlatStyle".
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    // Frame settings the controller sets are not stored, nor a FocusColor
    // equal to Color.
    bool StoresProperty(std::string_view name) const override;

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnMatch;
    TNotifyEvent OnNotInList;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnSelEndOk;
    TNotifyEvent OnSelEndCancel;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // A typed character; setting it to 0 drops it.
    std::function<void(QObject* Sender, QChar& Key)> OnKeyPress;
    // An item that carries data is deleted.
    std::function<void(QObject* Sender, const QVariant& Data)> OnDeleteItem;

    void showPopup() override;
    void hidePopup() override;
    // An owner-drawn box is a whole item high between its borders.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    virtual void ApplyStateColor();
    // Stores the mouse-over (hot) or focus state and repaints what shows it.
    virtual void InvalidateFrameArea(bool hot, bool value);
    virtual void SelectByPrefix(const QString& prefix);
    virtual bool CompleteText(const QString& typed);
    virtual void ApplyTextHint();
    // An item with data goes (the image combo box frees its item here).
    virtual void DeleteItemData(const QVariant& data);
    bool IsHot() const { return mouseOver_ || focusedForFrame_; }
    // The frame and the drop-down button, over what the platform painted.
    void PaintFrameAndButton(QPainter& p);
    void Beep() const;
    // The character filter of the edit field; true when the key is used up.
    bool EditFieldKey(QKeyEvent* event);
    // The key press after the filters: Enter as Tab, the length limit; false drops the key.
    bool KeyPress(QChar& key);
    void FireClickAndChange();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UserTextEdited(const QString& text);
    void UserActivated(int index);
    void RowsAboutToBeRemoved(int first, int last);
    void ListSearchKey(QKeyEvent* event);
    void AfterKey(QKeyEvent* event);
    void ClearSearch();

    TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
    bool sorted_ = false;
    int dropDownWidth_ = 0;
    int itemHeight_ = 16;
    int maxLength_ = 0;
    bool autoDropDown_ = false;
    bool autoCloseUp_ = false;
    bool allowEdit_ = true;
    bool autoComplete_ = true;
    bool keepSearchCase_ = false;
    bool beepOnInvalidKey_ = true;
    bool readOnly_ = false;
    bool tabOnEnter_ = false;
    QString textHint_;
    TColor color_ = clWindow;
    TColor focusColor_ = clWindow;
    TColor disabledColor_ = clBtnFace;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    bool flatButtons_ = false;
    TColor flatButtonColor_ = clBtnFace;

    QString searchText_;
    QTimer searchTimer_;
    bool searching_ = false;
    bool skipCompletion_ = false;
    bool pasting_ = false;
    bool mouseOver_ = false;
    bool hasFocus_ = false;
    bool focusedForFrame_ = false;
    bool droppedDown_ = false;
    bool selEnded_ = false;
    bool closingList_ = false;
    bool dispatching_ = false;
    bool settingColor_ = false;
    bool deletingAll_ = false;
};

using TComboBoxStyle = TVcCustomComboBox::TComboBoxStyle;

// The published properties from DisabledColor to FramingPreference, which
// both combo boxes' tables list alike; moc expands the macro as the compiler does.
#define VC_COMBO_FRAME_PROPERTIES                                                                            \
    Q_PROPERTY(TColor DisabledColor READ GetDisabledColor WRITE SetDisabledColor)                            \
    Q_PROPERTY(int DropDownWidth READ GetDropDownWidth WRITE SetDropDownWidth)                               \
    Q_PROPERTY(TColor FlatButtonColor READ GetFlatButtonColor WRITE SetFlatButtonColor)                      \
    Q_PROPERTY(bool FlatButtons READ GetFlatButtons WRITE SetFlatButtons)                                    \
    Q_PROPERTY(TColor FocusColor READ GetFocusColor WRITE SetFocusColor)                                     \
    Q_PROPERTY(TColor FrameColor READ GetFrameColor WRITE SetFrameColor)                                     \
    Q_PROPERTY(TVcFrameController* FrameController READ GetFrameController WRITE SetFrameController)         \
    Q_PROPERTY(TVcFrameControllerNotifications FrameControllerNotifications READ                             \
            GetFrameControllerNotifications WRITE SetFrameControllerNotifications)                           \
    Q_PROPERTY(TColor FrameHotColor READ GetFrameHotColor WRITE SetFrameHotColor)                            \
    Q_PROPERTY(Vc::TFrameStyle FrameHotStyle READ GetFrameHotStyle WRITE SetFrameHotStyle)                   \
    Q_PROPERTY(bool FrameHotTrack READ GetFrameHotTrack WRITE SetFrameHotTrack)                              \
    Q_PROPERTY(TSides FrameSides READ GetFrameSides WRITE SetFrameSides)                                     \
    Q_PROPERTY(Vc::TFrameStyle FrameStyle READ GetFrameStyle WRITE SetFrameStyle)                            \
    Q_PROPERTY(bool FrameVisible READ GetFrameVisible WRITE SetFrameVisible)                                 \
    Q_PROPERTY(Vc::TFramingPreference FramingPreference READ GetFramingPreference WRITE SetFramingPreference)

class TVcComboBox : public TVcCustomComboBox {
    Q_OBJECT
    Q_PROPERTY(bool AllowEdit READ GetAllowEdit WRITE SetAllowEdit)
    Q_PROPERTY(bool AutoComplete READ GetAutoComplete WRITE SetAutoComplete)
    Q_PROPERTY(bool BeepOnInvalidKey READ GetBeepOnInvalidKey WRITE SetBeepOnInvalidKey)
    VC_COMBO_FRAME_PROPERTIES
    Q_PROPERTY(bool KeepSearchCase READ GetKeepSearchCase WRITE SetKeepSearchCase)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TColor ReadOnlyColor READ GetReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ GetReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(bool TabOnEnter READ GetTabOnEnter WRITE SetTabOnEnter)
    Q_PROPERTY(QString TextHint READ GetTextHint WRITE SetTextHint)
    Q_PROPERTY(QStringList Values READ GetValues WRITE SetValues)
    Q_PROPERTY(TVcCustomComboBox::TComboBoxStyle Style READ GetStyle WRITE SetStyle)
    Q_PROPERTY(QStringList Items READ GetItems WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ GetItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(bool Sorted READ GetSorted WRITE SetSorted)
    Q_PROPERTY(int DropDownCount READ GetDropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int ItemHeight READ GetItemHeight WRITE SetItemHeight)
    Q_PROPERTY(int MaxLength READ GetMaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool AutoDropDown READ GetAutoDropDown WRITE SetAutoDropDown)
    Q_PROPERTY(bool AutoCloseUp READ GetAutoCloseUp WRITE SetAutoCloseUp)
    Q_PROPERTY(TColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(bool TabStop READ GetTabStop WRITE SetTabStop)
    Q_PROPERTY(bool Visible READ GetVisible WRITE SetVisible)
public:
    explicit TVcComboBox(QWidget* parent = nullptr);

    QStringList GetValues() const { return values_; }
    void SetValues(const QStringList& values);
    // Values[index] when it is there and not empty, else the item's text.
    virtual QString GetItemValue(int index) const;
    virtual QString GetValue() const;
    // Selects the first item whose value is exactly this one (-1 if none).
    virtual void SetValue(const QString& value);

private:
    QStringList values_;
    QString value_;
    bool updatingValue_ = false;
    bool valuesChanged_ = false;
};
