#pragma once
// The file-system calls of the shell controls, on paths as bytes. Names on
// Linux are bytes, not text: a name that is not valid UTF-8 survives only if
// it never passes through a QString, so nothing here takes one. Errors are the
// system's error numbers (0 for success); ErrorText gives their message.

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace vcfs {

struct TFileStat {
    bool isDir = false;
    bool isLink = false; // the entry itself is a symbolic link
    qint64 size = 0;
    qint64 modifiedMs = 0; // milliseconds since the epoch
    qint64 changedMs = 0;
    mode_t mode = 0;
    dev_t device = 0;
};

// Follows a link to its target for everything but isLink; a dangling link
// answers as a file of its own. nullopt when nothing is there.
std::optional<TFileStat> Stat(const QByteArray& path);
bool Exists(const QByteArray& path);
bool IsDirectory(const QByteArray& path);
bool IsWritable(const QByteArray& path);

struct TDirEntry {
    QByteArray name;
    bool isDir = false; // a link to a folder counts as a folder
};

// The entries of a folder but "." and ".."; nullopt (with `error`) when it
// cannot be read.
std::optional<std::vector<TDirEntry>> ListDirectory(const QByteArray& path, int* error = nullptr);
// 0 when the folder can be opened for reading, else the error.
int OpenDirectoryError(const QByteArray& path);
// True when the folder holds at least one folder (links to folders too).
bool HasSubfolder(const QByteArray& path);

// `path` is `base` or lies below it.
bool IsSameOrBelow(const QByteArray& path, const QByteArray& base);

// A name that can stand as one path segment: not empty, not "." or "..", no
// "/" and no zero byte.
bool IsValidName(const QByteArray& name);
QByteArray JoinPath(const QByteArray& folder, const QByteArray& name);
// The part after the last "/" ("" for "/").
QByteArray FileNamePart(const QByteArray& path);
// The part before the last "/" ("/" for "/x"; "" when there is none).
QByteArray ParentPath(const QByteArray& path);

int MakeDirectory(const QByteArray& path);
// Never replaces an existing entry (EEXIST instead).
int Rename(const QByteArray& from, const QByteArray& to);
// The target of a link, as stored (may be relative); nullopt when `path` is
// no link.
std::optional<QByteArray> ReadLink(const QByteArray& path);

// Moves the entry into the trash of its volume as the freedesktop.org trash
// holds it (the home trash when on the same device, else the volume's
// top-level trash), with its info file. Never deletes: a volume without a
// usable trash answers its error and the entry stays where it was.
int MoveToTrash(const QByteArray& path);

// Copies a file, a link (as a link) or a whole folder to `to`, which must not
// exist. A copy that fails half-way is removed again. Pipes, sockets and
// devices are not copied (ENOTSUP): reading one may never end.
int CopyEntry(const QByteArray& from, const QByteArray& to);
// Renames, or across volumes copies and then removes the original (only after
// the whole copy succeeded).
int MoveEntry(const QByteArray& from, const QByteArray& to);
int MakeLink(const QByteArray& target, const QByteArray& link);

// Why an operation failed, for a message: the program's Russian reason when
// the controls speak Russian (platform::SystemErrorText), else the system's
// own text.
QString ErrorText(int error);

// The current directory.
QByteArray CurrentDirectory();

} // namespace vcfs
