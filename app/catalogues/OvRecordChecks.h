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
// typed (`nameTyped`): one read from the file goes back as it came, and OK on
// a record left alone closes the dialog.

#include "app/dialogs/DialogParts.h"
#include "app/dialogs/LoadedFields.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "model/CatalogueList.h"
#include "platform/CodePage.h"

#include <QString>

#include <initializer_list>
#include <utility>

// What the user typed that the record cannot hold as it reads: a name longer
// than the catalogue keeps (it was cut), a value that is no number (it was
// read as 0). Only the fields changed are asked.
inline QString TypedFieldsProblem(const app::TLoadedFields& loaded, const TVcEdit* name,
    std::initializer_list<std::pair<const TFlatSpinEditFloat*, const char*>> values)
{
    if (loaded.Changed(name))
        if (QString p = app::TextLengthProblem(
                name->GetText(), QStringLiteral("Марка"), static_cast<int>(model::CatalogueNameLength));
            !p.isEmpty())
            return p;
    for (const auto& [edit, caption] : values)
        if (loaded.Changed(edit))
            if (QString p = app::NumberProblem(*edit, QString::fromUtf8(caption)); !p.isEmpty())
                return p;
    return {};
}

template<class Layout, class TRecord> QString CatalogueRecordProblem(const TRecord& record, bool nameTyped)
{
    std::string problem;
    if (nameTyped) {
        if (record.Name.str().find_first_not_of(" \t") == std::string::npos)
            return QStringLiteral("Запись нельзя сохранить в справочнике: не задано название");
        problem = model::CatalogueNameProblem(record.Name.str());
        if (problem.empty() && !platform::FitsCodePage(record.Name.str(), platform::CodePage::Cp1251))
            problem = "название \"" + record.Name.str() + "\" содержит знаки, которых нет в кодировке 1251";
    }
    if (problem.empty()) {
        try {
            (void)Layout::Format(record);
        } catch (const model::EConvertError& e) {
            problem = e.what();
        }
    }
    if (problem.empty())
        return {};
    return QStringLiteral("Запись нельзя сохранить в справочнике: ") + QString::fromStdString(problem);
}
