#include "app/SaveTargets.h"

#include "platform/Files.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

QString WithExtension(const QString& name, const QString& extension)
{
    // Letter case counts: "REP.XLS" is another file than "REP.xls" here, and
    // the report is saved under its extension as given.
    return name.endsWith(extension) ? name : name + extension;
}

QString WriteFailedText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Не удалось записать файл ") + fileName + QStringLiteral(": ") + reason;
}

QString WriteProblem(const QString& fileName)
{
    const fs::path path(fileName.toStdString());
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    int error = 0;
    struct stat info { };
    if (::stat(folder.c_str(), &info) != 0)
        error = errno;
    else if (!S_ISDIR(info.st_mode))
        error = ENOTDIR;
    else if (::access(folder.c_str(), W_OK | X_OK) != 0)
        error = errno;
    else if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        error = EISDIR;
    // A read-only file is not replaced by a report or a drawing (the save
    // would refuse it after the run): said before, as for the folder.
    else if (::stat(path.c_str(), &info) == 0 && !MayWriteFile(fileName))
        error = EACCES;
    if (error == 0)
        return {};
    return WriteFailedText(fileName, QString::fromStdString(platform::SystemErrorText(error)));
}

TFileStamp FileStampOf(const QString& fileName)
{
    const fs::path path(fileName.toStdString());
    std::error_code ec;
    TFileStamp stamp;
    stamp.Modified = fs::last_write_time(path, ec);
    if (ec)
        return {};
    stamp.Size = fs::file_size(path, ec);
    if (ec)
        return {};
    stamp.Exists = true;
    return stamp;
}

bool MayWriteFile(const QString& fileName)
{
    const fs::path path(fileName.toStdString());
    // A file nobody may write is read-only for the superuser too, as a
    // read-only attribute is.
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) == 0)
        return false;
    return ::access(path.c_str(), W_OK) == 0;
}
