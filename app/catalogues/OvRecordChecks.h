#pragma once
// The record dialogs accept what the user types, except what the catalogue
// file could not hold so that it reads back the same (a ":" in a name, a
// character code page 866 lacks, a value too wide for its engine field):
// such a record would be lost or changed at the next save; and a value that
// no such equipment has (a U k of -5 %, a negative resistance), which the
// calculation would turn into a report of negative currents. A new name must
// also fit code page 1251, or no project using the brand could be saved.
// Files are still read and written whatever names they hold. A record needs
// a name: a line that begins with its ":" is no record when the file is read
// again, and a name of blanks names nothing a user could choose (Enter right
// after "Создать" once added such a record). The name is checked only when
// typed: one read from the file goes back as it came, and OK on a record
// left alone closes the dialog.
//
// Each problem belongs to its field, in the fields' order: the keyboard goes
// to the field refused (the correction of a power once overwrote the brand).

#include "app/dialogs/DialogParts.h"
#include "app/dialogs/LoadedFields.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "model/CatalogueList.h"
#include "platform/CodePage.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// A value field of a record: its edit, the caption its messages name, the
// record's member it is stored in and its place among the record's values.
template<class TRecord> struct TRecordValue {
    TFlatSpinEditFloat* edit;
    std::string_view caption;
    double TRecord::*member;
    int index;
};

// Why a value of a record is one no such equipment has (model::WireValueProblem
// and its kin), given the record as typed and the value's place.
template<class TRecord> using TValueRule = std::optional<model::TValueProblem> (*)(const TRecord&, int);

// "«U k%»: введите число больше 0.", "«dP k, Вт»: при S ном 63 кВА и U k 4.5 %
// введите число меньше 2835."
inline QString ValueProblemMessage(std::string_view caption, const model::TValueProblem& problem, bool whole)
{
    return QStringLiteral("«%1»: %2введите %3 %4.")
        .arg(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
            problem.Given.empty() ? QString() : QString::fromStdString(problem.Given) + u' ',
            whole ? QStringLiteral("целое число") : QStringLiteral("число"),
            QString::fromStdString(problem.Wanted));
}

inline QString CatalogueRecordMessage(const std::string& problem)
{
    return QStringLiteral("Запись нельзя сохранить в справочнике: ") + QString::fromStdString(problem);
}

// Why the file cannot hold the record as it stands; empty when it can.
template<class Layout, class TRecord> QString CatalogueFormatProblem(const TRecord& record)
{
    try {
        (void)Layout::Format(record);
    } catch (const model::EConvertError& e) {
        return CatalogueRecordMessage(e.what());
    }
    return {};
}

// What the record cannot hold as typed, asked field by field: the name
// (longer than the catalogue keeps, blank, or with characters the files
// cannot hold) when it was typed, then each value changed (no number, it was
// read as 0; too wide for its column). `typed` is the record as the dialog
// would store it, `shown` as it was loaded; a field the dialog checks itself
// (the transformer's power) is asked by it between the two.
template<class TRecord>
void CheckCatalogueName(app::TFieldCheck& check, const app::TLoadedFields& loaded, TVcEdit* name)
{
    if (!loaded.Changed(name))
        return;
    const QString text = name->GetText();
    check.Field(name,
        app::TextLengthProblem(text, QStringLiteral("Марка"), static_cast<int>(model::CatalogueNameLength)));
    TRecord record;
    record.Name = text.toStdString();
    const std::string kept = record.Name.str();
    if (kept.find_first_not_of(" \t") == std::string::npos)
        check.Field(name, CatalogueRecordMessage("не задано название"));
    std::string problem = model::CatalogueNameProblem(kept);
    if (problem.empty() && !platform::FitsCodePage(kept, platform::CodePage::Cp1251))
        problem = "название \"" + kept + "\" содержит знаки, которых нет в кодировке 1251";
    if (!problem.empty())
        check.Field(name, CatalogueRecordMessage(problem));
}

// Then, of each value changed, whether it is one no such equipment has
// (`rule`): a value read from the file goes back as it came, and the check
// before a calculation names it.
template<class Layout, class TRecord>
void CheckCatalogueValues(app::TFieldCheck& check, const app::TLoadedFields& loaded, const TRecord& shown,
    const TRecord& typed, std::initializer_list<TRecordValue<TRecord>> values, TValueRule<TRecord> rule)
{
    // The values joined to the record one by one: the first that makes it
    // unwritable is the one refused.
    TRecord probe = typed;
    for (const TRecordValue<TRecord>& value : values)
        probe.*value.member = shown.*value.member;
    for (const TRecordValue<TRecord>& value : values) {
        if (!loaded.Changed(value.edit))
            continue;
        const QString caption
            = QString::fromUtf8(value.caption.data(), static_cast<qsizetype>(value.caption.size()));
        check.Field(value.edit, app::NumberProblem(*value.edit, caption));
        probe.*value.member = typed.*value.member;
        check.Field(value.edit, CatalogueFormatProblem<Layout>(probe));
        if (const auto problem = rule(typed, value.index))
            check.Field(value.edit, ValueProblemMessage(value.caption, *problem, false));
    }
    // A value read from the file that its column cannot hold again.
    if (values.size() > 0)
        check.Field(values.begin()->edit, CatalogueFormatProblem<Layout>(typed));
}
