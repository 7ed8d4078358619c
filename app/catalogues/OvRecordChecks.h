#pragma once
// The record dialogs accept what the user types, except what the catalogue
// file could not hold so that it reads back the same (a ":" in a name, a
// character code page 866 lacks, a value too wide for its engine field):
// such a record would be lost or changed at the next save. A new name must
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
#include <string>

// A value field of a record: its edit, the caption its messages name and the
// record's member it is stored in.
template<class TRecord> struct TRecordValue {
    TFlatSpinEditFloat* edit;
    const char* caption;
    double TRecord::*member;
};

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

template<class Layout, class TRecord>
void CheckCatalogueValues(app::TFieldCheck& check, const app::TLoadedFields& loaded, const TRecord& shown,
    const TRecord& typed, std::initializer_list<TRecordValue<TRecord>> values)
{
    // The values joined to the record one by one: the first that makes it
    // unwritable is the one refused.
    TRecord probe = typed;
    for (const TRecordValue<TRecord>& value : values)
        probe.*value.member = shown.*value.member;
    for (const TRecordValue<TRecord>& value : values) {
        if (!loaded.Changed(value.edit))
            continue;
        check.Field(value.edit, app::NumberProblem(*value.edit, QString::fromUtf8(value.caption)));
        probe.*value.member = typed.*value.member;
        check.Field(value.edit, CatalogueFormatProblem<Layout>(probe));
    }
    // A value read from the file that its column cannot hold again.
    if (values.size() > 0)
        check.Field(values.begin()->edit, CatalogueFormatProblem<Layout>(typed));
}
