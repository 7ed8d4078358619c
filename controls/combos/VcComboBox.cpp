/*
 * Extends QComboBox with prefix search and completion, item events, background colours that follow
 * the state, a self-drawn frame and button and a screen-reader interface; a derived box pairs the
 * items with values. Keys for the edit pass through eventFilter to EditFieldKey, while a box
 * without an edit takes them in keyPressEvent and ListSearchKey. Both routes share searchText_,
 * the prefix typed so far, and look it up with FindItem. showPopup and hidePopup bracket an open
 * list, and their flags tell UserActivated whether a choice came from it. Focus, read-only,
 * enabled and colour changes end in ApplyStateColor.
 */
#include "controls/combos/VcComboBox.h"

#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcBeep.h"
#include "controls/drawing/VcColors.h"
#include "controls/drawing/VcCommon.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

// The border of the combo's window around its edit area and button.
constexpr int ButtonBorder = 2;
// Milliseconds after the last character typed at a box without an edit until its search prefix is
// forgotten.
constexpr int SearchResetInterval = 1500;

// Qt reports the main key as Key_Return and the keypad's as Key_Enter, and both count here.
bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A closed combo box is read by its chosen item, as Qt's own combo boxes are
// read through the Linux bus: the item's caption, or the text an item carries
// for one when it has none (the picture-only items of the image combo). The
// field's label reaches the reader through the labelled-by relation, and
// names the box only while nothing is chosen. Its children are its list and,
// when it can be typed in, its edit.
class TVcComboBoxAccessible : public QAccessibleWidget {
public:
    explicit TVcComboBoxAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ComboBox)
    {
    }
    TVcCustomComboBox* Combo() const { return static_cast<TVcCustomComboBox*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            if (const QString chosen = ChosenItem(); !chosen.isEmpty())
                return chosen;
            if (!Combo()->accessibleName().isEmpty())
                return Combo()->accessibleName();
            return AccessibleLabelText(Combo());
        }
        if (t == QAccessible::Value)
            return ChosenItem();
        return QAccessibleWidget::text(t);
    }
    // match is a set of bits. The label bit is answered by AccessibleLabelsOf and taken out before
    // the base class is asked, so the base is not asked for labels a second time.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
        if (match & QAccessible::Label)
            found = AccessibleLabelsOf(Combo());
        const QAccessible::Relation other = match & ~QAccessible::Relation(QAccessible::Label);
        if (other.toInt() != 0)
            found += QAccessibleWidget::relations(other);
        return found;
    }
    // In a box that can be typed in, the text counts as the choice even when no item equals it.
    QString ChosenItem() const
    {
        if (Combo()->isEditable())
            return Combo()->currentText();
        const int index = Combo()->currentIndex();
        if (index < 0)
            return QString();
        const QString caption = Combo()->itemText(index);
        return caption.isEmpty() ? Combo()->itemData(index, Qt::AccessibleTextRole).toString() : caption;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Combo()->IsDroppedDown();
        s.collapsed = !Combo()->IsDroppedDown();
        s.editable = Combo()->isEditable();
        return s;
    }
    // The list is child 0 and the edit, when there is one, child 1. child() and indexOfChild()
    // must keep to the same numbers.
    int childCount() const override { return Combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == Combo()->view())
            return 0;
        return Combo()->lineEdit() && child->object() == Combo()->lineEdit() ? 1 : -1;
    }
    QStringList actionNames() const override { return { showMenuAction() }; }
    // Takes the press action as well as the one listed in actionNames. Going through showPopup
    // keeps the list of a read-only box shut for a screen reader too.
    void doAction(const QString& name) override
    {
        if (name == showMenuAction() || name == pressAction())
            Combo()->showPopup();
    }
};

} // namespace

VC_ACCESSIBLE(TVcCustomComboBox, TVcComboBoxAccessible);

TVcCustomComboBox::TVcCustomComboBox(QWidget* parent)
    : QComboBox(parent)
    , TVcControlFrame(static_cast<QWidget&>(*this))
{
    // QComboBox would otherwise add the typed text to the list when Enter is pressed.
    setInsertPolicy(QComboBox::NoInsert);
    setMouseTracking(true);
    setMaxVisibleItems(8); // DropDownCount's default (Qt's own is 10)
    searchTimer_.setInterval(SearchResetInterval);
    connect(&searchTimer_, &QTimer::timeout, this, [this] {
        // A prefix being matched is not forgotten under it.
        if (searching_)
            return;
        searchTimer_.stop();
        searchText_.clear();
    });
    SetStyle(TComboBoxStyle::csDropDown);
    connect(this, &QComboBox::activated, this, &TVcCustomComboBox::UserActivated);
    // Connected to the signal sent ahead of the removal, because the item data must still be
    // readable when OnDeleteItem gets it.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { RowsAboutToBeRemoved(first, last); });
    ApplyStateColor();
}

TVcCustomComboBox::~TVcCustomComboBox()
{
    if (frameController_)
        frameController_->RemoveControl(this);
}

// ---- Items ---------------------------------------------------------------------------

void TVcCustomComboBox::SetStyle(TComboBoxStyle value)
{
    style_ = value;
    const bool editable = value == TComboBoxStyle::csDropDown || value == TComboBoxStyle::csSimple;
    // Turning editing on makes a new edit when there was none, so the filter, the read-only
    // switch, the length limit and the hint are put on it again below.
    setEditable(editable);
    if (editable) {
        // The control completes by its own rule (first item in list order).
        setCompleter(nullptr);
        lineEdit()->installEventFilter(this);
        // Going from csDropDown to csSimple keeps the same edit. Without the unique connection
        // UserTextEdited would then run twice for one change.
        connect(lineEdit(), &QLineEdit::textEdited, this, &TVcCustomComboBox::UserTextEdited,
            Qt::UniqueConnection);
        lineEdit()->setReadOnly(readOnly_);
        // A maxLength_ of 0 means no limit of its own, and the edit gets QLineEdit's default
        // length.
        lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
        lineEdit()->setPlaceholderText(textHint_);
    }
    updateGeometry();
    ApplyStateColor();
}

int TVcCustomComboBox::Add(const QString& text)
{
    int index = count();
    if (sorted_) {
        index = 0;
        // Equal captions are stepped over, so duplicates stay in the order they were added. With
        // "a", "b", "c" in the list, another "b" goes to index 2.
        while (index < count() && QString::localeAwareCompare(itemText(index), text) <= 0)
            ++index;
    }
    // QComboBox can select the first item put into an empty box and write its caption into the
    // edit. Both states are noted here to be put back after the insertion.
    const QString shown = currentText();
    const bool noneSelected = currentIndex() < 0;
    insertItem(index, text);
    // Adding an item selects nothing and leaves the text as it was.
    if (noneSelected && currentIndex() >= 0)
        setCurrentIndex(-1);
    if (isEditable() && currentText() != shown)
        SetTextQuietly(shown);
    return index;
}

int TVcCustomComboBox::AddObject(const QString& text, const QVariant& data)
{
    const int index = Add(text);
    // The data sits under UserRole, where RowsAboutToBeRemoved looks for it when the item goes.
    setItemData(index, data, Qt::UserRole);
    return index;
}

void TVcCustomComboBox::ClearItems()
{
    // Removing the current item makes QComboBox rewrite the edit, so the text is read first and
    // put back at the end: clearing the list does not clear what was typed.
    const QString shown = currentText();
    deletingAll_ = true;
    // Going from the end keeps the remaining indexes valid, and OnDeleteItem hears of the items
    // from last to first.
    for (int i = count() - 1; i >= 0; --i)
        removeItem(i);
    deletingAll_ = false;
    setCurrentIndex(-1);
    if (isEditable())
        SetTextQuietly(shown);
}

void TVcCustomComboBox::Delete(int index)
{
    if (index >= 0 && index < count())
        removeItem(index);
}

// Both ends are inclusive, as the model's signal gives them. Items without UserRole data are
// passed over, so OnDeleteItem is not called for plain captions.
void TVcCustomComboBox::RowsAboutToBeRemoved(int first, int last)
{
    for (int i = last; i >= first; --i) {
        const QVariant data = itemData(i, Qt::UserRole);
        if (data.isValid())
            DeleteItemData(data);
    }
}

void TVcCustomComboBox::DeleteItemData(const QVariant& data)
{
    if (OnDeleteItem)
        OnDeleteItem(this, data);
}

QStringList TVcCustomComboBox::GetItems() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

// Goes through Add, so a sorted box sorts the new items. Afterwards nothing is selected, while the
// text of an edit stays.
void TVcCustomComboBox::SetItems(const QStringList& items)
{
    ClearItems();
    for (const QString& s : items)
        Add(s);
}

// The whole caption must be equal, case included, unlike the prefix search of FindItem.
int TVcCustomComboBox::IndexOf(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text)
            return i;
    return -1;
}

// The first item in list order whose caption begins with the text wins, whatever the case: "ap"
// finds "Apple" ahead of a later "apricot".
int TVcCustomComboBox::FindItem(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

void TVcCustomComboBox::SetItemIndex(int value)
{
    // An index outside the list means no selection and is not an error: with 3 items, 3 becomes
    // -1.
    if (value < -1 || value >= count())
        value = -1;
    setCurrentIndex(value);
    if (value == -1 && isEditable())
        SetTextQuietly(QString());
}

void TVcCustomComboBox::SetText(const QString& value)
{
    // A text that equals an item selects it as well; any other text goes into the edit alone and
    // leaves the current index. Without an edit, a text no item has clears the selection.
    if (isEditable()) {
        const int index = IndexOf(value);
        if (index >= 0)
            setCurrentIndex(index);
        SetTextQuietly(value);
    } else {
        setCurrentIndex(IndexOf(value));
    }
}

void TVcCustomComboBox::SetTextQuietly(const QString& value)
{
    // Writing an equal text again would still move the caret to the end and drop the selection in
    // the edit.
    if (!isEditable() || value == currentText())
        return;
    skipCompletion_ = true;
    setEditText(value);
    skipCompletion_ = false;
}

void TVcCustomComboBox::SetSorted(bool value)
{
    sorted_ = value;
    if (value) {
        QStringList items = GetItems();
        // The same comparison as in Add, which relies on the list being in this order to find the
        // place of a new item.
        std::sort(items.begin(), items.end(),
            [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
        // Sorting moves the items, so the choice is put back by its text and not by its index:
        // with "b", "a" and "b" chosen, index 0 becomes 1.
        const QString shown = currentText();
        clear();
        addItems(items);
        SetText(shown);
    }
}

// In the other styles the value is dropped, not kept for later, so the style has to be set before
// the height.
void TVcCustomComboBox::SetItemHeight(int value)
{
    // Only the owner-drawn styles take it.
    if (style_ != TComboBoxStyle::csOwnerDrawFixed && style_ != TComboBoxStyle::csOwnerDrawVariable)
        return;
    if (value < 1 || value == itemHeight_)
        return;
    itemHeight_ = value;
    updateGeometry();
    update();
}

void TVcCustomComboBox::SetMaxLength(int value)
{
    maxLength_ = std::max(0, value);
    if (isEditable())
        lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

// The taller of the two heights wins. An itemHeight_ of 20 asks for 26 pixels: a platform hint of
// 24 grows to 26, one of 30 stays.
QSize TVcCustomComboBox::sizeHint() const
{
    QSize s = QComboBox::sizeHint();
    // An owner-drawn box shows a whole item between its borders.
    if (style_ == TComboBoxStyle::csOwnerDrawFixed || style_ == TComboBoxStyle::csOwnerDrawVariable)
        s.setHeight(std::max(s.height(), itemHeight_ + 6));
    return s;
}

QSize TVcCustomComboBox::minimumSizeHint() const
{
    QSize s = QComboBox::minimumSizeHint();
    if (style_ == TComboBoxStyle::csOwnerDrawFixed || style_ == TComboBoxStyle::csOwnerDrawVariable)
        s.setHeight(std::max(s.height(), itemHeight_ + 6));
    return s;
}

// A width set by hand wins. Otherwise the widest caption counts, plus the scroll bar when not all
// items fit, plus 8 pixels, but not less than the box itself: captions of 120 with a 16-pixel bar
// give 144 in a box 100 wide.
int TVcCustomComboBox::ComputedDropDownWidth() const
{
    if (dropDownWidth_ >= 1)
        return dropDownWidth_;
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
    if (count() > maxVisibleItems())
        widest += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return std::max(widest + 8, width());
}

void TVcCustomComboBox::showPopup()
{
    if (readOnly_)
        return;
    // Fires before the width is measured, so items that a handler adds here count in it.
    if (OnDropDown)
        OnDropDown(this);
    view()->setMinimumWidth(ComputedDropDownWidth());
    // Ahead of the list's own handling (a filter installed again goes first).
    view()->installEventFilter(this);
    selEnded_ = false;
    // Set ahead of the base call: opening the list takes the focus from the box, and focusOutEvent
    // tells that from a real leaving by this flag.
    droppedDown_ = true;
    QComboBox::showPopup();
}

void TVcCustomComboBox::hidePopup()
{
    // QComboBox may also call this while the list is closed. The old state keeps OnCloseUp from
    // firing for a list that was not open.
    const bool wasDropped = droppedDown_;
    QComboBox::hidePopup();
    droppedDown_ = false;
    if (!wasDropped)
        return;
    // The platform tells the chosen item after it closes the list: a choice
    // made by this close has arrived when the queued check runs.
    closingList_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Runs from the event loop once a choice has had its turn to set selEnded_. If none
            // did, the close counts as a cancel, which is reported ahead of OnCloseUp.
            closingList_ = false;
            if (!selEnded_ && OnSelEndCancel)
                OnSelEndCancel(this);
            if (OnCloseUp)
                OnCloseUp(this);
            update();
        },
        Qt::QueuedConnection);
}

// ---- State colours and the frame -----------------------------------------------------

void TVcCustomComboBox::SetReadOnly(bool value)
{
    readOnly_ = value;
    if (isEditable())
        lineEdit()->setReadOnly(value);
    ApplyStateColor();
    update();
}

void TVcCustomComboBox::SetTextHint(const QString& value)
{
    textHint_ = value;
    ApplyTextHint();
}

void TVcCustomComboBox::ApplyTextHint()
{
    // Without an edit the hint goes to QComboBox's own placeholder, which shows while nothing is
    // selected.
    if (isEditable())
        lineEdit()->setPlaceholderText(textHint_);
    else
        setPlaceholderText(textHint_);
}

void TVcCustomComboBox::SetFocusColor(TColor value)
{
    focusColor_ = value;
    ApplyStateColor();
}

void TVcCustomComboBox::SetDisabledColor(TColor value)
{
    disabledColor_ = value;
    if (!isEnabled())
        ApplyStateColor();
}

void TVcCustomComboBox::SetReadOnlyColor(TColor value)
{
    readOnlyColor_ = value;
    if (readOnly_)
        ApplyStateColor();
}

void TVcCustomComboBox::SetReadOnlyColorOnFocus(bool value)
{
    readOnlyColorOnFocus_ = value;
    ApplyStateColor();
}

void TVcCustomComboBox::SetColor(TColor value)
{
    // A focus colour equal to the normal one follows it, one that differs stays. The test has to
    // come before color_ takes the new value.
    if (focusColor_ == color_)
        focusColor_ = value;
    color_ = value;
    ApplyStateColor();
}

// Disabled goes before focus, focus before read-only, and read-only before the normal colour. A
// focused read-only box shows the focus colour unless readOnlyColorOnFocus_ is on.
TColor TVcCustomComboBox::CurrentColor() const
{
    if (!isEnabled())
        return disabledColor_;
    if (hasFocus_)
        return readOnly_ && readOnlyColorOnFocus_ ? readOnlyColor_ : focusColor_;
    if (readOnly_)
        return readOnlyColor_;
    return color_;
}

void TVcCustomComboBox::ApplyStateColor()
{
    settingColor_ = true;
    SetEditBackgroundColor(*this, CurrentColor(), !isEditable());
    settingColor_ = false;
    update();
}

void TVcCustomComboBox::SetFlatButtons(bool value)
{
    if (flatButtons_ == value)
        return;
    flatButtons_ = value;
    update();
}

void TVcCustomComboBox::SetFlatButtonColor(TColor value)
{
    if (flatButtonColor_ == value)
        return;
    flatButtonColor_ = value;
    update();
}

// Placed inside the border at the trailing edge. A box of 100 by 24 with a 16-pixel extent gives x
// 82, y 2, 16 by 20; in a right-to-left layout x is 2.
QRect TVcCustomComboBox::ButtonRect() const
{
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int h = std::max(0, height() - 2 * ButtonBorder);
    if (layoutDirection() == Qt::RightToLeft)
        return QRect(ButtonBorder, ButtonBorder, w, h);
    return QRect(width() - ButtonBorder - w, ButtonBorder, w, h);
}

void TVcCustomComboBox::InvalidateFrameArea(bool hot, bool value)
{
    // hot picks the flag to set: the mouse's or the focus's. Both are kept up to date even while
    // the list is open, when the repaint is left to the update that follows the close.
    if (hot)
        mouseOver_ = value;
    else
        focusedForFrame_ = value;
    if (droppedDown_)
        return;
    if (frameHotTrack_)
        update();
    else if (flatButtons_) {
        // The area is widened to take in the border beside the button: 82, 2, 16 by 20 becomes 80,
        // 0, 20 by 24.
        const QRect b = ButtonRect();
        update(b.adjusted(-2, -ButtonBorder, ButtonBorder, ButtonBorder));
    }
}

// Draws over what QComboBox has already painted, so it must come after the base paint. A read-only
// box has its button covered with the background; without flatButtons_ the platform's button stays
// as it is.
void TVcCustomComboBox::PaintFrameAndButton(QPainter& p)
{
    const QRect b = ButtonRect();
    const bool open = droppedDown_;
    if (readOnly_) {
        p.fillRect(b, ColorToQColor(CurrentColor()));
    } else if (flatButtons_) {
        if (IsHot()) {
            // An open list swaps highlight and shadow, which makes the button look pressed, and
            // the arrow moves one pixel right and down with it. A button colour other than
            // clBtnFace gets its edges from DrawColorBorder.
            QRect inner = flatButtonColor_ == clBtnFace
                ? DrawSides(
                    p, b, open ? clBtnShadow : clBtnHighlight, open ? clBtnHighlight : clBtnShadow, AllSides)
                : DrawColorBorder(
                    p, b, flatButtonColor_, open ? TFrameStyle::fsStatus : TFrameStyle::fsPopup);
            p.fillRect(inner, ColorToQColor(flatButtonColor_));
            if (open)
                inner.translate(1, 1);
            DrawDropDownArrow(p, inner, true);
        } else {
            p.fillRect(b, ColorToQColor(CurrentColor()));
            DrawDropDownArrow(p, b, isEnabled());
        }
    }
    if (frameVisible_) {
        // The 2-pixel band in the colour hides the platform's 3-D edge.
        const bool hot = frameHotTrack_ && IsHot();
        DrawControlFrame(p, width(), height(), hot ? frameHotStyle_ : frameStyle_, CurrentColor(),
            hot ? frameHotColor_ : frameColor_, frameSides_, false);
    }
}

void TVcCustomComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    QPainter p(this);
    PaintFrameAndButton(p);
}

// ---- Storage -------------------------------------------------------------------------

bool TVcCustomComboBox::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    return ReadRetiredFrameEntry(*this, name, value);
}

// What the frame controller sets is not stored with the box. FocusColor is left out while it comes
// to the same RGB value as Color; the rest is stored.
bool TVcCustomComboBox::StoresProperty(std::string_view name) const
{
    if (FrameControllerSets(frameController_, frameControllerNotifications_, name))
        return false;
    if (SameIdentifier(name, "FocusColor"))
        return ColorToRGB(focusColor_) != ColorToRGB(color_);
    return true;
}

// ---- Typing --------------------------------------------------------------------------

void TVcCustomComboBox::Beep() const
{
    if (beepOnInvalidKey_)
        MessageBeep();
}

void TVcCustomComboBox::FireClickAndChange()
{
    if (OnClick)
        OnClick(this);
    if (OnChange)
        OnChange(this);
}

void TVcCustomComboBox::ClearSearch()
{
    searchText_.clear();
}

// True means the key is still to be handled, false that it is used up. The key is passed by
// reference, so OnKeyPress can replace the character or swallow it by making it null.
bool TVcCustomComboBox::KeyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (key.isNull())
        return false;
    if (tabOnEnter_ && key == u'\r' && !droppedDown_) {
        focusNextChild();
        return false;
    }
    // A full edit still takes a character while text is selected, because the character replaces
    // the selection: with maxLength_ 5, "abcde" refuses "x" unless part of it is marked.
    if (style_ == TComboBoxStyle::csDropDown && maxLength_ >= 1 && key.unicode() >= 32 && isEditable()
        && lineEdit()->text().size() >= maxLength_ && !lineEdit()->hasSelectedText()) {
        Beep();
        return false;
    }
    return true;
}

// Fills the edit with the first item that begins with typed and selects the added rest, so that
// the next character replaces it: "ab" with the item "Abcde" selects 3 characters from position 2.
// False means no item fits and the edit was not touched.
bool TVcCustomComboBox::CompleteText(const QString& typed)
{
    const int found = FindItem(typed);
    if (found < 0)
        return false;
    const int before = currentIndex();
    skipCompletion_ = true;
    if (keepSearchCase_) {
        // Keeps the typed letters as they are, giving "abcde" for "ab" and "Abcde", and writes the
        // text without choosing the item.
        setEditText(typed + itemText(found).mid(typed.size()));
    } else {
        // QComboBox announces a new index just when it differs, so the step through -1 makes
        // currentIndexChanged fire even if the found item was already current.
        setCurrentIndex(-1);
        setCurrentIndex(found);
    }
    skipCompletion_ = false;
    FireClickAndChange();
    // Comes after the events, since a handler that writes to the edit would drop the selection.
    lineEdit()->setSelection(
        static_cast<int>(typed.size()), static_cast<int>(itemText(found).size() - typed.size()));
    if (currentIndex() != before && OnMatch)
        OnMatch(this);
    return true;
}

// True means the key is used up and the edit must not see it. False lets the edit handle it, and a
// change it makes comes back through UserTextEdited.
bool TVcCustomComboBox::EditFieldKey(QKeyEvent* event)
{
    QLineEdit* edit = lineEdit();
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // These keys would open the list or change the item.
    if (readOnly_
        && (key == Qt::Key_F4 || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp
            || key == Qt::Key_PageDown))
        return true;
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || (key == Qt::Key_Insert && modifiers == Qt::ShiftModifier)) {
        if (!allowEdit_ || readOnly_)
            return true;
        // Tells UserTextEdited that the coming change is a paste or a cut, whose result it tries
        // to complete.
        pasting_ = true;
        return false;
    }
    const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int selLength = static_cast<int>(edit->selectedText().size());
    switch (key) {
    case Qt::Key_Delete: {
        const bool wholeText = !edit->text().isEmpty() && selLength == edit->text().size();
        // Without allowEdit_ part of a text cannot be deleted, as the rest might fit no item;
        // emptying it altogether is allowed.
        if (!allowEdit_ && !wholeText)
            return true;
        QString rest = edit->text();
        // Works out what the edit will hold after the key: "abc" with the caret at 1 and no
        // selection leaves "ac".
        rest.remove(selStart, std::max(selLength, 1));
        searchText_ = rest;
        skipCompletion_ = true;
        return false;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        skipCompletion_ = true;
        ClearSearch();
        return false;
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Moving the caret accepts the completed rest: from here the whole text counts as typed.
        searchText_ = edit->text();
        return false;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() != 1 || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    QChar c = text[0];
    if (readOnly_) {
        if (IsEnter(key) && tabOnEnter_ && !droppedDown_) {
            focusNextChild();
            return true;
        }
        // Enter, Escape and Tab go on so that the window can still use them; other characters end
        // here.
        return !IsEnter(key) && key != Qt::Key_Escape && key != Qt::Key_Tab;
    }
    if (key == Qt::Key_Backspace) {
        // Backspace shortens the typed prefix, not the text shown. With "abc" typed and "de"
        // completed and selected, the edit alone would just delete "de"; here the prefix becomes
        // "ab" and is completed anew.
        QString s = searchText_;
        if (s.isEmpty())
            Beep();
        if (selStart < s.size()) {
            // The caret was moved into the typed prefix.
            if (allowEdit_ && selLength > 0)
                s.remove(selStart, selLength);
            else if (allowEdit_ && selStart > 0)
                s.remove(selStart - 1, 1);
        } else if (!s.isEmpty()) {
            s.chop(1);
        }
        if (OnChange)
            OnChange(this);
        // With no prefix left nothing is chosen any more. The events fire here, since CompleteText
        // is not reached.
        if (s.isEmpty()) {
            if (keepSearchCase_)
                SetTextQuietly(QString());
            skipCompletion_ = true;
            setCurrentIndex(-1);
            skipCompletion_ = false;
            ClearSearch();
            FireClickAndChange();
            return true;
        }
        searchText_ = s;
        // If an item fits, the edit is already rewritten and must not handle the key too;
        // otherwise it does its own Backspace.
        if (CompleteText(s))
            return true;
        skipCompletion_ = true;
        return false;
    }
    if (key == Qt::Key_Escape) {
        // The dialog still takes Escape: the search string is all it clears here.
        ClearSearch();
        return false;
    }
    if (!KeyPress(c))
        return true;
    if (c.unicode() < 32)
        return false;
    QString s = searchText_;
    if (selStart < s.size())
        s.remove(selStart, std::min<qsizetype>(selLength, s.size() - selStart));
    const QString kept = s;
    s.insert(std::min<qsizetype>(selStart, s.size()), c);
    if (CompleteText(s)) {
        searchText_ = s;
        return true;
    }
    if (!allowEdit_) {
        // Without allowEdit_ a text has to begin some item. The character is refused, and the
        // prefix stays as it was before it, less what was selected in it.
        Beep();
        searchText_ = kept;
        return true;
    }
    // No item begins so: the completed rest goes and the character is typed as it is.
    if (edit->text() != kept && edit->text().size() > kept.size()
        && edit->text().startsWith(kept, Qt::CaseInsensitive)
        && selStart + selLength == edit->text().size()) {
        // With "ab" typed, "cde" completed and "x" coming, the edit goes back to "ab" with the
        // caret at 2, so that the result is "abx".
        skipCompletion_ = true;
        edit->setText(kept);
        edit->setCursorPosition(std::min<int>(selStart, static_cast<int>(kept.size())));
        skipCompletion_ = false;
    }
    if (c != text[0]) {
        // OnKeyPress changed the character: that one is typed.
        QKeyEvent changed(event->type(), key, event->modifiers(), QString(c));
        skipCompletion_ = true;
        // The event filter would otherwise take the sent key for a new one and run it through
        // EditFieldKey again.
        dispatching_ = true;
        QCoreApplication::sendEvent(edit, &changed);
        dispatching_ = false;
        return true;
    }
    skipCompletion_ = true;
    return false;
}

// Reached by changes the user makes; QLineEdit does not send textEdited for text set from code.
// CompleteText fires the change events itself, so a completed paste returns early.
void TVcCustomComboBox::UserTextEdited(const QString& text)
{
    if (pasting_) {
        // A paste completes the text it leaves.
        pasting_ = false;
        searchText_ = text;
        if (autoComplete_ && style_ == TComboBoxStyle::csDropDown && CompleteText(text))
            return;
    }
    skipCompletion_ = false;
    searchText_ = text;
    if (OnChange)
        OnChange(this);
}

void TVcCustomComboBox::UserActivated(int)
{
    // Keys on a closed box arrive here as well, and they are no end of a list selection. By the
    // time a choice is reported droppedDown_ may be false already, which closingList_ makes up
    // for.
    if (droppedDown_ || closingList_) {
        selEnded_ = true;
        skipCompletion_ = true;
        if (OnSelEndOk)
            OnSelEndOk(this);
        skipCompletion_ = false;
    }
    searchText_ = currentText();
    FireClickAndChange();
}

// A miss leaves both the item and searchText_ alone, so a mistyped character does not spoil the
// search: after "a", an "x" that leads nowhere beeps and the prefix is still "a".
void TVcCustomComboBox::SelectByPrefix(const QString& prefix)
{
    const int found = FindItem(prefix);
    if (found < 0) {
        Beep();
        return;
    }
    setCurrentIndex(found);
    searchText_ = prefix;
    FireClickAndChange();
}

void TVcCustomComboBox::ListSearchKey(QKeyEvent* event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Moving through the list by keys ends the search, so the next character starts a new
        // prefix.
        ClearSearch();
        QComboBox::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Shift is let through because capitals need it; with Ctrl, Alt or Meta the key is a command
    // and goes to QComboBox.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (text.size() != 1 || modifiers != Qt::NoModifier) {
        QComboBox::keyPressEvent(event);
        return;
    }
    QChar c = text[0];
    if (key == Qt::Key_Backspace) {
        if (!searchText_.isEmpty()) {
            searchText_.chop(1);
            // Taking away the last character of the prefix goes back to the first item.
            if (searchText_.isEmpty()) {
                if (count() > 0)
                    setCurrentIndex(0);
                FireClickAndChange();
                ClearSearch();
                KeyPress(c);
                return;
            }
            SelectByPrefix(searchText_);
        } else {
            Beep();
            SelectByPrefix(QString());
        }
        return;
    }
    if (c.unicode() < 32) {
        if (KeyPress(c))
            QComboBox::keyPressEvent(event);
        return;
    }
    if (!KeyPress(c))
        return;
    // A handler called from SelectByPrefix may run an event loop in which the timer fires; the
    // flag keeps the prefix until it returns. The timer then starts afresh, so "a" and "b" typed
    // within 1500 ms look for "ab".
    searching_ = true;
    SelectByPrefix(searchText_ + c);
    searchTimer_.stop();
    searchTimer_.setInterval(SearchResetInterval);
    searchTimer_.start();
    searching_ = false;
}

void TVcCustomComboBox::AfterKey(QKeyEvent* event)
{
    // AutoDropDown opens the list at a typed character (not Backspace, Tab or Escape).
    if (!autoDropDown_ || event->text().isEmpty() || droppedDown_)
        return;
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
        return;
    showPopup();
}

bool TVcCustomComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::ShortcutOverride) {
        // Enter in the open list chooses its item and closes the list,
        // Escape closes it, and there each ends: the list takes the key, so
        // that the window's default or cancel button does not get it once the
        // list has closed.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((IsEnter(key->key()) || key->key() == Qt::Key_Escape)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            event->accept();
        return QComboBox::eventFilter(watched, event);
    }
    // dispatching_ marks keys this class sends to the edit itself, which must reach it unfiltered.
    if (isEditable() && watched == lineEdit() && !dispatching_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            bool used = false;
            // A read-only box comes here even without completion, because EditFieldKey is where
            // its keys are refused.
            if ((autoComplete_ && style_ == TComboBoxStyle::csDropDown) || readOnly_)
                used = EditFieldKey(key);
            else if (!key->text().isEmpty()) {
                QChar c = key->text()[0];
                used = !KeyPress(c);
            }
            if (used)
                return true;
            if (autoDropDown_) {
                // The edit gets the key at once, so that the list opens after the text has
                // changed. Returning true keeps the key from being delivered a second time.
                dispatching_ = true;
                QCoreApplication::sendEvent(lineEdit(), event);
                dispatching_ = false;
                AfterKey(key);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            if (readOnly_)
                return true;
            // A click places the caret, so the text shown counts as typed, as it does after an
            // arrow key.
            searchText_ = lineEdit()->text();
        } else if (event->type() == QEvent::MouseButtonDblClick && readOnly_) {
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TVcCustomComboBox::keyPressEvent(QKeyEvent* event)
{
    if (readOnly_) {
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
            QComboBox::keyPressEvent(event);
        else if (IsEnter(event->key()) && tabOnEnter_ && !droppedDown_)
            focusNextChild();
        return;
    }
    if (!isEditable()) {
        // The search runs first, so a list opened by AfterKey already stands at the item found.
        ListSearchKey(event);
        AfterKey(event);
        return;
    }
    // Keys that move the selection emit activated, which fires the events.
    QComboBox::keyPressEvent(event);
}

// ---- Focus, mouse --------------------------------------------------------------------

void TVcCustomComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // The focus coming back from a popup is no new entry, so OnEnter does not fire again.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    hasFocus_ = true;
    InvalidateFrameArea(false, true);
    if (isEditable())
        searchText_ = lineEdit()->text();
    ApplyStateColor();
    if (OnEnter)
        OnEnter(this);
}

void TVcCustomComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Its own list taking the keys leaves the focus where it is.
    if (event->reason() == Qt::PopupFocusReason && droppedDown_)
        return;
    hasFocus_ = false;
    InvalidateFrameArea(false, false);
    ClearSearch();
    ApplyStateColor();
    // Comes ahead of OnExit and compares by IndexOf, so "apple" is not in a list that has just
    // "Apple". An empty text is not reported.
    if (style_ == TComboBoxStyle::csDropDown && !currentText().isEmpty() && IndexOf(currentText()) < 0
        && OnNotInList)
        OnNotInList(this);
    if (OnExit)
        OnExit(this);
}

void TVcCustomComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        ApplyStateColor();
}

void TVcCustomComboBox::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    // The edit of a box that can be typed in is read by itself too: it takes
    // the field's label as its name (unless it was given one), as the box
    // does while nothing is chosen.
    if (QLineEdit* edit = lineEdit()) {
        const QString label = accessibleName().isEmpty() ? AccessibleLabelText(this) : accessibleName();
        // The property marks a name set here. Such a name is renewed at the next show, while one
        // given by the program is left alone.
        if (edit->accessibleName().isEmpty() || edit->property("vcLabelName").toBool()) {
            edit->setAccessibleName(label);
            edit->setProperty("vcLabelName", true);
        }
    }
}

void TVcCustomComboBox::enterEvent(QEnterEvent* event)
{
    QComboBox::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
    InvalidateFrameArea(true, true);
    ApplyStateColor();
}

void TVcCustomComboBox::leaveEvent(QEvent* event)
{
    QComboBox::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
    InvalidateFrameArea(true, false);
    ApplyStateColor();
}

void TVcCustomComboBox::mousePressEvent(QMouseEvent* event)
{
    if (readOnly_)
        return;
    QComboBox::mousePressEvent(event);
}

void TVcCustomComboBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (readOnly_)
        return;
    QComboBox::mouseDoubleClickEvent(event);
}

void TVcCustomComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    // The frame runs along the outer edge, so a new size needs the whole box painted again, not
    // just the part that was added.
    if (frameVisible_)
        update();
}

void TVcCustomComboBox::wheelEvent(QWheelEvent* event)
{
    // Taken even when nothing moves, so that a scrolling parent does not move instead.
    event->accept();
    if (readOnly_ || count() == 0)
        return;
    if (droppedDown_) {
        QScrollBar* bar = view()->verticalScrollBar();
        const int lines = QApplication::wheelScrollLines();
        bar->setValue(std::max(0, bar->value() + (event->angleDelta().y() < 0 ? lines : -lines)));
        return;
    }
    const int before = currentIndex();
    int index = before;
    // One step for each event, whatever its size, and no wrapping: at the last item wheel down
    // changes nothing. With nothing selected either direction goes to the first item.
    if (event->angleDelta().y() < 0)
        index = before < 0 ? 0 : std::min(before + 1, count() - 1);
    else if (event->angleDelta().y() > 0)
        index = before <= 0 ? 0 : before - 1;
    if (index == before)
        return;
    setCurrentIndex(index);
    // Wheel up with nothing selected picks the first item without firing OnClick and OnChange.
    if (before >= 0 || event->angleDelta().y() < 0)
        FireClickAndChange();
}

// ---- TVcComboBox ------------------------------------------------------------------

TVcComboBox::TVcComboBox(QWidget* parent)
    : TVcCustomComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Keeps value_ in step with a newly selected item. The flags hold this off while SetValue
        // or SetValues moves the index, and losing the selection leaves value_ as it was.
        if (index >= 0 && !updatingValue_ && !valuesChanged_)
            value_ = GetItemValue(index);
    });
}

void TVcComboBox::SetValues(const QStringList& values)
{
    values_ = values;
    // Gets SetValue past its early return: an unchanged value may belong to another item under the
    // new list. GetValue already reads the new values.
    valuesChanged_ = true;
    SetValue(GetValue());
    valuesChanged_ = false;
}

// values_ runs parallel to the items, and a missing or empty value falls back to the caption:
// "One", "Two" with the values "1", "" give "1" and "Two". An index outside both gives an empty
// string.
QString TVcComboBox::GetItemValue(int index) const
{
    if (index >= 0 && index < values_.size() && !values_[index].isEmpty())
        return values_[index];
    return index >= 0 && index < count() ? itemText(index) : QString();
}

QString TVcComboBox::GetValue() const
{
    int index = currentIndex();
    // In a box that can be typed in, the current index may not match the text, so the item is
    // looked up by the text. A text no item has is its own value.
    if (GetStyle() == TComboBoxStyle::csDropDown || GetStyle() == TComboBoxStyle::csSimple)
        index = currentText().isEmpty() ? -1 : IndexOf(currentText());
    if (index >= 0 && index < values_.size() && !values_[index].isEmpty())
        return values_[index];
    return currentText();
}

void TVcComboBox::SetValue(const QString& value)
{
    if (value == value_ && !valuesChanged_ && GetValue() == value)
        return;
    // Selecting the item would make the constructor's handler write value_; it is set at the end
    // instead, and so keeps a value even when no item has it. Of several items with the same value
    // the first is chosen.
    updatingValue_ = true;
    int found = -1;
    for (int i = 0; i < count(); ++i)
        if (GetItemValue(i) == value) {
            found = i;
            break;
        }
    SetItemIndex(found);
    updatingValue_ = false;
    value_ = value;
}
