#include "app/StartFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QSettings Settings()
{
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelt"), QStringLiteral("OrtaS"));
}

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
    const QString last = Settings().value(LastFolderKey).toString();
    if (IsFolder(last))
        return last;
    return QDir::homePath();
}

void RememberDialogFolder(const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    QSettings settings = Settings();
    settings.setValue(LastFolderKey, QFileInfo(chosenFile).absolutePath());
}
