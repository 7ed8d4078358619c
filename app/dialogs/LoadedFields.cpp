#include "app/dialogs/LoadedFields.h"

#include "controls/buttons/VcCheckControls.h"
#include "controls/combos/VcComboBox.h"
#include "controls/combos/VcImageComboBox.h"
#include "controls/drawing/NumberFormat.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"

#include <QEvent>
#include <QStringList>

#include <algorithm>

namespace app {

namespace {

// What a field shows, as far as storing it goes.
QString Shown(const QWidget* field)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->isEditable() ? combo->currentText() : QString::number(combo->currentIndex());
    if (const auto* radio = qobject_cast<const TVcRadioButton*>(field))
        return radio->GetChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

// The display format with up to `decimals` decimals added to the number of
// each section (",0;(,0)" -> ",0.##;(,0.##)").
QString WithDecimals(const QString& format, int decimals)
{
    if (decimals == 0)
        return format;
    QStringList sections = format.split(u';');
    for (QString& section : sections) {
        const qsizetype last = std::max(section.lastIndexOf(u'0'), section.lastIndexOf(u'#'));
        if (last >= 0 && !section.contains(u'.'))
            section.insert(last + 1, u'.' + QString(decimals, u'#'));
    }
    return sections.join(u';');
}

} // namespace

TLoadedFields::~TLoadedFields() = default;

void TLoadedFields::Clear()
{
    while (!widened_.empty())
        Restore(widened_.back().field);
    // The last first: the indexes of the earlier ones stay valid.
    for (auto it = extraItems_.rbegin(); it != extraItems_.rend(); ++it)
        if (it->combo)
            it->combo->DeleteItem(it->index);
    extraItems_.clear();
    loaded_.clear();
}

void TLoadedFields::Remember(QWidget* field)
{
    const QString shown = Shown(field);
    for (TLoaded& l : loaded_)
        if (l.field == field) {
            l.shown = shown;
            return;
        }
    loaded_.push_back({ field, shown });
}

bool TLoadedFields::Changed(const QWidget* field) const
{
    for (const TLoaded& l : loaded_)
        if (l.field == field)
            return Shown(field) != l.shown;
    return true;
}

void TLoadedFields::ShowText(TVcCustomEdit* edit, const QString& text)
{
    edit->SetText(text);
    Remember(edit);
}

void TLoadedFields::ShowText(TVcCustomComboBox* combo, const QString& text)
{
    combo->SetText(text);
    Remember(combo);
}

void TLoadedFields::ShowNumber(TFlatSpinEditFloat* edit, double value)
{
    const Extended min = edit->GetMinValue();
    const Extended max = edit->GetMaxValue();
    if (min != max && (value < min || value > max)) {
        edit->SetMinValue(std::min<Extended>(min, value));
        edit->SetMaxValue(std::max<Extended>(max, value));
        Widen(edit, [edit, min, max] {
            edit->SetMinValue(min);
            edit->SetMaxValue(max);
        });
    }
    edit->SetValue(value);
    // The edit's precision drops digits the file holds: the number in full.
    if (static_cast<double>(edit->GetValue()) != value)
        edit->setText(FloatToStrF(value, edit->GetFloatFormat(), 15, edit->GetDigits()));
    Remember(edit);
}

void TLoadedFields::ShowNumber(TFlatSpinEditInteger* edit, int value)
{
    const int min = edit->GetMinValue();
    const int max = edit->GetMaxValue();
    if (min != max && (value < min || value > max)) {
        edit->SetMinValue(std::min(min, value));
        edit->SetMaxValue(std::max(max, value));
        Widen(edit, [edit, min, max] {
            edit->SetMinValue(min);
            edit->SetMaxValue(max);
        });
    }
    edit->SetValue(value);
    Remember(edit);
}

void TLoadedFields::ShowNumber(TVcNumericEdit* edit, double value)
{
    // The fewest decimals that show the value as it is; a whole number keeps
    // the edit's own format.
    const QString format = edit->GetDisplayFormat();
    QString shown = format;
    for (int decimals = 0; decimals <= 18; ++decimals) {
        shown = WithDecimals(format, decimals);
        if (static_cast<double>(edit->TextToValue(FormatFloat(shown, value))) == value)
            break;
    }
    if (shown != format) {
        edit->SetDisplayFormat(shown);
        Widen(edit, [edit, format] { edit->SetDisplayFormat(format); });
    }
    // As the edit shows it once entered and left, so that passing through
    // the field changes nothing.
    edit->SetText(edit->FormatValue(value));
    Remember(edit);
}

void TLoadedFields::ShowIndex(TVcImageComboBox* combo, int index)
{
    if (index < 0 || index >= combo->count()) {
        const QString caption = QString::number(index);
        const int extra = combo->AddItem(caption, -1, 0)->Index();
        combo->setItemData(extra, caption, Qt::AccessibleTextRole);
        extraItems_.push_back({ combo, extra });
        index = extra;
    }
    combo->SetItemIndex(index);
    Remember(combo);
}

void TLoadedFields::Widen(QWidget* field, std::function<void()> restore)
{
    // Widened again before it was given back: the first restore gives the
    // field's own range or format.
    for (const TWidened& w : widened_)
        if (w.field == field)
            return;
    widened_.push_back({ field, std::move(restore) });
    field->installEventFilter(this);
}

void TLoadedFields::Restore(QWidget* field)
{
    const auto it = std::find_if(
        widened_.begin(), widened_.end(), [field](const TWidened& w) { return w.field == field; });
    if (it == widened_.end())
        return;
    const TWidened widened = *it;
    widened_.erase(it);
    if (!widened.field)
        return;
    widened.field->removeEventFilter(this);
    widened.restore();
}

bool TLoadedFields::eventFilter(QObject* watched, QEvent* event)
{
    // Before the field's own handling of the leave, which applies its range
    // or format to what the user typed.
    if (event->type() == QEvent::FocusOut) {
        auto* field = static_cast<QWidget*>(watched);
        if (Changed(field))
            Restore(field);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
