#include "controls/combos/VcComboBox.h"

#include "controls/drawing/VcColors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

TVcCustomComboBox::TVcCustomComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    SetStyle(TComboBoxStyle::csDropDown);
    connect(this, &QComboBox::activated, this, &TVcCustomComboBox::UserActivated);
    ApplyStateColor();
}

void TVcCustomComboBox::SetStyle(TComboBoxStyle value)
{
    style_ = value;
    const bool editable = value == TComboBoxStyle::csDropDown || value == TComboBoxStyle::csSimple;
    setEditable(editable);
    if (editable) {
        // The control completes by its own rule (first item in list order).
        setCompleter(nullptr);
        lineEdit()->installEventFilter(this);
        connect(lineEdit(), &QLineEdit::textEdited, this, &TVcCustomComboBox::UserTextEdited,
            Qt::UniqueConnection);
        lineEdit()->setReadOnly(readOnly_);
    }
    ApplyStateColor();
}

int TVcCustomComboBox::Add(const QString& text)
{
    int index = count();
    if (sorted_) {
        index = 0;
        while (index < count() && QString::localeAwareCompare(itemText(index), text) <= 0)
            ++index;
    }
    const QString shown = currentText();
    const bool noneSelected = currentIndex() < 0;
    insertItem(index, text);
    // Adding an item selects nothing and leaves the text as it was.
    if (noneSelected && currentIndex() >= 0)
        setCurrentIndex(-1);
    if (isEditable() && currentText() != shown)
        setEditText(shown);
    return index;
}

void TVcCustomComboBox::ClearItems()
{
    const QString shown = currentText();
    clear();
    if (isEditable())
        setEditText(shown);
}

int TVcCustomComboBox::IndexOf(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text)
            return i;
    return -1;
}

int TVcCustomComboBox::FindItem(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

void TVcCustomComboBox::SetItemIndex(int value)
{
    if (value < -1 || value >= count())
        value = -1;
    setCurrentIndex(value);
    if (value == -1 && isEditable())
        setEditText(QString());
}

void TVcCustomComboBox::SetText(const QString& value)
{
    if (isEditable()) {
        const int index = IndexOf(value);
        if (index >= 0)
            setCurrentIndex(index);
        setEditText(value);
    } else {
        setCurrentIndex(IndexOf(value));
    }
}

void TVcCustomComboBox::SetSorted(bool value)
{
    sorted_ = value;
    if (value) {
        QStringList items;
        for (int i = 0; i < count(); ++i)
            items << itemText(i);
        std::sort(items.begin(), items.end(),
            [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
        const QString shown = currentText();
        clear();
        addItems(items);
        SetText(shown);
    }
}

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
    if (OnDropDown)
        OnDropDown(this);
    view()->setMinimumWidth(ComputedDropDownWidth());
    QComboBox::showPopup();
}

void TVcCustomComboBox::SetReadOnly(bool value)
{
    readOnly_ = value;
    if (isEditable())
        lineEdit()->setReadOnly(value);
    ApplyStateColor();
}

#define VC_COMBO_COLOR_SETTER(Name, field)                                                                   \
    void TVcCustomComboBox::Set##Name(decltype(field) value)                                                 \
    {                                                                                                        \
        field = value;                                                                                       \
        ApplyStateColor();                                                                                   \
    }

VC_COMBO_COLOR_SETTER(FocusColor, focusColor_)
VC_COMBO_COLOR_SETTER(DisabledColor, disabledColor_)
VC_COMBO_COLOR_SETTER(ReadOnlyColor, readOnlyColor_)
VC_COMBO_COLOR_SETTER(ReadOnlyColorOnFocus, readOnlyColorOnFocus_)
#undef VC_COMBO_COLOR_SETTER

void TVcCustomComboBox::SetColor(TColor value)
{
    if (focusColor_ == color_)
        focusColor_ = value;
    color_ = value;
    ApplyStateColor();
}

TColor TVcCustomComboBox::CurrentColor() const
{
    const bool focused = hasFocus() || (isEditable() && lineEdit()->hasFocus());
    if (!isEnabled())
        return disabledColor_;
    if (focused)
        return readOnly_ && readOnlyColorOnFocus_ ? readOnlyColor_ : focusColor_;
    if (readOnly_)
        return readOnlyColor_;
    return color_;
}

void TVcCustomComboBox::ApplyStateColor()
{
    QPalette pal = palette();
    const QColor c = ColorToQColor(CurrentColor());
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        pal.setColor(group, QPalette::Base, c);
        if (!isEditable())
            pal.setColor(group, QPalette::Button, c);
    }
    setPalette(pal);
}

void TVcCustomComboBox::FireClickAndChange()
{
    if (OnClick)
        OnClick(this);
    if (OnChange)
        OnChange(this);
}

bool TVcCustomComboBox::CompleteText(const QString& typed)
{
    const int found = FindItem(typed);
    if (found < 0)
        return false;
    const int before = currentIndex();
    if (keepSearchCase_) {
        setEditText(typed + itemText(found).mid(typed.size()));
    } else {
        setCurrentIndex(-1);
        setCurrentIndex(found);
    }
    lineEdit()->setSelection(
        static_cast<int>(typed.size()), static_cast<int>(itemText(found).size() - typed.size()));
    FireClickAndChange();
    if (currentIndex() != before && OnMatch)
        OnMatch(this);
    return true;
}

void TVcCustomComboBox::UserTextEdited(const QString& text)
{
    if (deleting_ || !autoComplete_ || text.isEmpty() || style_ != TComboBoxStyle::csDropDown
        || !lineEdit()->hasFocus()) {
        deleting_ = false;
        if (OnChange)
            OnChange(this);
        return;
    }
    // Only typing at the end completes; the typed prefix stays as typed.
    if (lineEdit()->cursorPosition() == text.size() && CompleteText(text))
        return;
    if (OnChange)
        OnChange(this);
}

void TVcCustomComboBox::UserActivated(int)
{
    FireClickAndChange();
}

bool TVcCustomComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (isEditable() && watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        deleting_ = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        if (readOnly_
            && (key->key() == Qt::Key_F4 || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down
                || key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void TVcCustomComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    ApplyStateColor();
    if (OnEnter)
        OnEnter(this);
}

void TVcCustomComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    ApplyStateColor();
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

void TVcCustomComboBox::mousePressEvent(QMouseEvent* event)
{
    if (readOnly_)
        return;
    QComboBox::mousePressEvent(event);
}

void TVcCustomComboBox::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (readOnly_ || count() == 0)
        return;
    const int before = currentIndex();
    int index = before;
    if (event->angleDelta().y() < 0)
        index = before < 0 ? 0 : std::min(before + 1, count() - 1);
    else if (event->angleDelta().y() > 0)
        index = before <= 0 ? 0 : before - 1;
    if (index == before)
        return;
    setCurrentIndex(index);
    if (before >= 0 || event->angleDelta().y() < 0)
        FireClickAndChange();
}

void TVcCustomComboBox::keyPressEvent(QKeyEvent* event)
{
    if (readOnly_) {
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
            QComboBox::keyPressEvent(event);
        return;
    }
    // Keys that move the selection emit activated, which fires the events.
    QComboBox::keyPressEvent(event);
}

// ---- TVcComboBox ------------------------------------------------------------------

TVcComboBox::TVcComboBox(QWidget* parent)
    : TVcCustomComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            value_ = GetItemValue(index);
    });
}

void TVcComboBox::SetValues(const QStringList& values)
{
    values_ = values;
    const QString v = GetValue();
    value_.clear();
    SetValue(v);
}

QString TVcComboBox::GetItemValue(int index) const
{
    if (index >= 0 && index < values_.size() && !values_[index].isEmpty())
        return values_[index];
    return index >= 0 && index < count() ? itemText(index) : QString();
}

QString TVcComboBox::GetValue() const
{
    int index = currentIndex();
    if (GetStyle() == TComboBoxStyle::csDropDown || GetStyle() == TComboBoxStyle::csSimple)
        index = currentText().isEmpty() ? -1 : IndexOf(currentText());
    if (index >= 0 && index < values_.size() && !values_[index].isEmpty())
        return values_[index];
    return currentText();
}

void TVcComboBox::SetValue(const QString& value)
{
    int found = -1;
    for (int i = 0; i < count(); ++i)
        if (GetItemValue(i) == value) {
            found = i;
            break;
        }
    SetItemIndex(found);
    value_ = value;
}
