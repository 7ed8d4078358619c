#include "app/SaveTargets.h"

#include "platform/Files.h"

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

QString WithExtension(const QString& name, const QString& extension)
{
    return name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
}

QString WriteFailedText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Не удалось записать файл ") + fileName + QStringLiteral(": ") + reason;
}

QString WriteProblem(const QString& fileName, platform::TReadOnlyFile readOnly)
{
    fs::path file;
    const platform::TFileFault fault = platform::SaveTargetError(fs::path(fileName.toStdString()), &file);
    if (!fault)
        return {};
    // A file that is there and may not be written; a folder of the name is
    // the other fault of this kind, and no answer mends it.
    if (readOnly == platform::TReadOnlyFile::Replace && fault.Kind == platform::TFileFault::CannotReplace
        && fault.Errno != EISDIR)
        return {};
    QString name = fileName;
    // Through a link: the file it names is the one missing or read-only.
    if (!file.empty() && file != fs::path(fileName.toStdString()))
        name += QStringLiteral(" (ссылка на ") + QString::fromStdString(file.string()) + QStringLiteral(")");
    return WriteFailedText(name, QString::fromStdString(platform::FaultReason(fault, 0, true)));
}

TFileStamp FileStampOf(const QString& fileName)
{
    return platform::FileStampOf(fs::path(fileName.toStdString()));
}

bool MayWriteFile(const QString& fileName)
{
    return platform::WriteAccessError(fs::path(fileName.toStdString())) == 0;
}
