#pragma once
// The record dialogs accept what the user types, except what the catalogue
// file could not hold so that it reads back the same (a ":" in a name, a
// character code page 866 lacks, a value too wide for its engine field):
// such a record would be lost or changed at the next save.

#include "model/CatalogueList.h"

#include <QString>

template<class Layout, class TRecord> QString CatalogueRecordProblem(const TRecord& record)
{
    std::string problem = model::CatalogueNameProblem(record.Name.str());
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
