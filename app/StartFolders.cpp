/*
 * Picks a dialog's first folder from candidates in order, skipping those that no longer exist, and
 * stores the last one used in the settings.
 */
#include "app/StartFolders.h"

#include "app/Localization.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString LastFolderKey = QStringLiteral("Files/LastFolder");

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString DialogStartFolder(const QString& projectFileName)
{
    if (!projectFileName.isEmpty()) {
        const QString folder = QFileInfo(projectFileName).absolutePath();
        if (IsFolder(folder))
            return folder;
    }
    // A key never written gives an empty string, which IsFolder refuses.
    const QString last = ProgramSettings().value(LastFolderKey).toString();
    if (IsFolder(last))
        return last;
    return QDir::homePath();
}

void RememberDialogFolder(const QString& chosenFile)
{
    // A cancelled dialog must not overwrite the folder kept earlier.
    if (chosenFile.isEmpty())
        return;
    QSettings settings = ProgramSettings();
    settings.setValue(LastFolderKey, QFileInfo(chosenFile).absolutePath());
}
