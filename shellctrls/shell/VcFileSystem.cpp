/*
 * Wraps the system's file calls for byte paths and builds the larger operations, copying, moving,
 * removing and trashing, out of them. Directory reading goes through one visitor, which the
 * listing, open-test and subfolder queries stop at different points. Tree operations recurse over
 * a full listing and stop at the first error, which travels back unchanged as the return value. A
 * move tries a rename first and falls back to copy and remove across devices. Whether a call
 * follows links matters throughout: changes act on the link itself, while folder tests look at its
 * target.
 */
#include "shellctrls/shell/VcFileSystem.h"

#include "platform/Files.h"
#include "shellctrls/shell/VcShellConsts.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vcfs {

namespace {

qint64 Milliseconds(const timespec& t)
{
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// `isLink` is passed in because `st` may describe the link's target, whose mode no longer shows
// that a link led there.
TFileStat FromStat(const struct stat& st, bool isLink)
{
    TFileStat s;
    s.isDir = S_ISDIR(st.st_mode);
    s.isLink = isLink;
    s.size = st.st_size;
    s.modifiedMs = Milliseconds(st.st_mtim);
    s.changedMs = Milliseconds(st.st_ctim);
    s.mode = st.st_mode;
    s.device = st.st_dev;
    return s;
}

int LastError()
{
    // Zero means success to the callers, so a failure that left errno at 0 must become some error.
    return errno != 0 ? errno : EIO;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// Calls `entry` with each entry's name but "." and ".." and whether it is a
// folder (a link to a folder counts as one) until it answers false; the
// error of opening the folder, else 0.
template<class F> int VisitDirectory(const QByteArray& path, F entry)
{
    std::unique_ptr<DIR, DirCloser> dir(path.isEmpty() ? nullptr : ::opendir(path.constData()));
    if (!dir)
        return path.isEmpty() ? ENOENT : LastError();
    const int fd = ::dirfd(dir.get());
    while (const dirent* d = ::readdir(dir.get())) {
        const char* n = d->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        bool isDir = d->d_type == DT_DIR;
        // The directory entry does not settle the kind for a link, and some file systems report
        // none at all. fstatat with flag 0 follows links, so a link to a folder counts as a folder
        // and a dangling one does not.
        if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            struct stat st;
            isDir = ::fstatat(fd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        // Stopping early is no error: the result is still 0, which OpenDirectoryError and
        // HasSubfolder depend on.
        if (!entry(n, isDir))
            break;
    }
    return 0;
}

int RemoveTree(const QByteArray& path)
{
    struct stat st;
    // lstat, so a link is unlinked as a link and the folder it points to keeps its contents.
    if (::lstat(path.constData(), &st) != 0)
        return LastError();
    if (S_ISDIR(st.st_mode)) {
        int error = 0;
        auto entries = ListDirectory(path, &error);
        if (!entries)
            return error;
        // The listing's isDir is not used here, since it is true for links to folders; each
        // recursive call examines the entry itself.
        for (const TDirEntry& e : *entries)
            if (int r = RemoveTree(JoinPath(path, e.name)))
                return r;
        return ::rmdir(path.constData()) == 0 ? 0 : LastError();
    }
    return ::unlink(path.constData()) == 0 ? 0 : LastError();
}

int CopyFileBytes(const QByteArray& from, const QByteArray& to, mode_t mode)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return LastError();
    // O_EXCL makes an existing target an error instead of overwriting it, so the unlink after a
    // failure removes a file created here.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (out < 0) {
        const int error = LastError();
        ::close(in);
        return error;
    }
    int error = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = LastError();
            break;
        }
        // A write may take fewer bytes than asked. If 40000 of 65536 are taken, the next round
        // writes the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                error = LastError();
                break;
            }
            done += w;
        }
        if (error)
            break;
    }
    ::close(in);
    // Some file systems report a failed write only at close, so its result counts too, but an
    // earlier error is kept as the cause.
    if (::close(out) != 0 && !error)
        error = LastError();
    if (error)
        ::unlink(to.constData());
    return error;
}

int CopyTree(const QByteArray& from, const QByteArray& to)
{
    struct stat st;
    if (::lstat(from.constData(), &st) != 0)
        return LastError();
    if (S_ISLNK(st.st_mode)) {
        auto target = ReadLink(from);
        if (!target)
            return LastError();
        return MakeLink(*target, to);
    }
    if (S_ISREG(st.st_mode))
        return CopyFileBytes(from, to, st.st_mode);
    // A pipe, socket or device: reading it may never end.
    if (!S_ISDIR(st.st_mode))
        return ENOTSUP;
    // The owner's full rights are added so that entries can be created inside: a source folder of
    // mode 0555 starts as 0755. The final chmod sets the source's own mode once the contents are
    // in.
    if (::mkdir(to.constData(), (st.st_mode & 07777) | S_IRWXU) != 0)
        return LastError();
    int error = 0;
    auto entries = ListDirectory(from, &error);
    if (!entries)
        return error;
    for (const TDirEntry& e : *entries)
        if (int r = CopyTree(JoinPath(from, e.name), JoinPath(to, e.name)))
            return r;
    ::chmod(to.constData(), st.st_mode & 07777);
    return 0;
}

// The mount point that holds `path`: the highest folder above it on the same
// device.
QByteArray TopDirectory(const QByteArray& path, dev_t device)
{
    QByteArray top = path;
    for (;;) {
        const QByteArray parent = ParentPath(top);
        // The parent of "/" is "/" again, which ends the climb at the root. For "/mnt/usb/a/b"
        // with "/mnt" on another device, the result is "/mnt/usb".
        if (parent.isEmpty() || parent == top)
            return top;
        struct stat st;
        if (::stat(parent.constData(), &st) != 0 || st.st_dev != device)
            return top;
        top = parent;
    }
}

QByteArray HomeTrash()
{
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, since it would place the trash according to the current
    // directory.
    if (dataHome.isEmpty() || !dataHome.startsWith('/'))
        dataHome = qgetenv("HOME") + "/.local/share";
    return dataHome + "/Trash";
}

// Makes the folder and every missing folder above it, private to the user.
int MakePath(const QByteArray& path)
{
    if (IsDirectory(path))
        return 0;
    const QByteArray parent = ParentPath(path);
    if (!parent.isEmpty() && parent != path)
        if (int r = MakePath(parent))
            return r;
    // EEXIST is accepted because another program may create the folder between the check and this
    // call.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return LastError();
    return 0;
}

// The trash folder for an entry on `device`, made when missing; `topDir` is
// empty for the home trash (whose info files keep absolute paths).
int TrashFor(const QByteArray& path, dev_t device, QByteArray& trash, QByteArray& topDir)
{
    const QByteArray home = HomeTrash();
    QByteArray existing = home;
    struct stat st;
    // The home trash may not exist yet, so its nearest existing ancestor shows which device it
    // would be on.
    while (::stat(existing.constData(), &st) != 0 && !existing.isEmpty() && existing != "/")
        existing = ParentPath(existing);
    if (!existing.isEmpty() && ::stat(existing.constData(), &st) == 0 && st.st_dev == device) {
        trash = home;
        topDir.clear();
    } else {
        topDir = TopDirectory(path, device);
        const QByteArray shared = JoinPath(topDir, ".Trash");
        const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::getuid()));
        struct stat ts;
        // The shared folder is used only when it is a real directory, not a link, and has the
        // sticky bit, which keeps users from removing each other's entries. For user 1000 on
        // "/mnt/usb" the trash is "/mnt/usb/.Trash/1000", otherwise "/mnt/usb/.Trash-1000".
        if (::lstat(shared.constData(), &ts) == 0 && S_ISDIR(ts.st_mode) && (ts.st_mode & S_ISVTX))
            trash = JoinPath(shared, uid);
        else
            trash = JoinPath(topDir, ".Trash-" + uid);
    }
    if (int r = MakePath(trash + "/files"))
        return r;
    return MakePath(trash + "/info");
}

} // namespace

std::optional<TFileStat> Stat(const QByteArray& path)
{
    struct stat lst;
    if (path.isEmpty() || ::lstat(path.constData(), &lst) != 0)
        return std::nullopt;
    if (!S_ISLNK(lst.st_mode))
        return FromStat(lst, false);
    struct stat st;
    // A link whose target cannot be reached is described by its own data, so it still shows up as
    // an entry.
    if (::stat(path.constData(), &st) != 0)
        return FromStat(lst, true);
    return FromStat(st, true);
}

bool Exists(const QByteArray& path)
{
    struct stat st;
    // lstat, so a dangling link counts as existing; Rename and CopyEntry need that to see that a
    // name is taken.
    return !path.isEmpty() && ::lstat(path.constData(), &st) == 0;
}

bool IsDirectory(const QByteArray& path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsWritable(const QByteArray& path)
{
    return !path.isEmpty() && ::access(path.constData(), W_OK) == 0;
}

std::optional<std::vector<TDirEntry>> ListDirectory(const QByteArray& path, int* error)
{
    std::vector<TDirEntry> entries;
    const int result = VisitDirectory(path, [&](const char* name, bool isDir) {
        entries.push_back({ QByteArray(name), isDir });
        return true;
    });
    if (result != 0) {
        if (error)
            *error = result;
        return std::nullopt;
    }
    return entries;
}

int OpenDirectoryError(const QByteArray& path)
{
    // Refusing the first entry ends the visit at once, so a large folder costs no full read.
    return VisitDirectory(path, [](const char*, bool) { return false; });
}

bool HasSubfolder(const QByteArray& path)
{
    bool found = false;
    VisitDirectory(path, [&](const char*, bool isDir) {
        found = isDir;
        return !found;
    });
    return found;
}

bool IsSameOrBelow(const QByteArray& path, const QByteArray& base)
{
    if (base.isEmpty())
        return false;
    // The slash keeps "/ab" from counting as below "/a", and is not doubled for the base "/". The
    // comparison is of text alone: links and ".." are not resolved.
    return path == base || path.startsWith(base.endsWith('/') ? base : base + '/');
}

bool IsValidName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

QByteArray JoinPath(const QByteArray& folder, const QByteArray& name)
{
    if (folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}

QByteArray FileNamePart(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QByteArray ParentPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {};
    // Without this case "/x" would give an empty string, which stands for a path with no parent
    // part.
    if (slash == 0)
        return "/";
    return path.left(slash);
}

int MakeDirectory(const QByteArray& path)
{
    return ::mkdir(path.constData(), 0777) == 0 ? 0 : LastError();
}

int Rename(const QByteArray& from, const QByteArray& to)
{
    // The system checks and renames in one step, so no entry can appear at the target in between.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return LastError();
    // A file system without the no-replace rename: look first.
    if (Exists(to))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : LastError();
}

std::optional<QByteArray> ReadLink(const QByteArray& path)
{
    QByteArray target(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
        if (n < 0)
            return std::nullopt;
        // readlink cuts a long target without saying so, and a completely filled buffer may be a
        // cut one. A target of 5000 bytes fills the first 4096, then fits after doubling to 8192.
        if (n < target.size()) {
            target.truncate(n);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

int MoveToTrash(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return LastError();
    QByteArray absolute = path;
    // The climb to the volume's top and the stored path both need an absolute path.
    if (!absolute.startsWith('/'))
        absolute = JoinPath(CurrentDirectory(), path);
    QByteArray trash;
    QByteArray topDir;
    if (int r = TrashFor(absolute, st.st_dev, trash, topDir))
        return r;

    QByteArray stored = absolute;
    // In a volume's own trash the path is kept relative to the top folder, so it holds when the
    // volume is mounted elsewhere: "/mnt/usb/a/b" is stored as "a/b".
    if (!topDir.isEmpty() && topDir != "/" && absolute.startsWith(topDir + '/'))
        stored = absolute.mid(topDir.size() + 1);
    // Percent encoding keeps a line break or a byte that is not UTF-8 in the name from spoiling
    // the text file; slashes stay readable.
    const QByteArray info = "[Trash Info]\nPath=" + stored.toPercentEncoding("/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + "\n";

    // The info file is made first and exclusively: it reserves the name in the
    // trash against another program trashing an entry of the same name. Its
    // name is the entry's name and ".trashinfo", which must fit a name's 255
    // bytes: a long name is shortened (the info file keeps the whole path).
    const QByteArray base = FileNamePart(absolute);
    constexpr int nameMax = 255 - static_cast<int>(sizeof(".trashinfo") - 1);
    for (int n = 1; n < 10000; ++n) {
        const QByteArray suffix = n == 1 ? QByteArray() : '.' + QByteArray::number(n);
        // The limit is 255 - 10 = 245 bytes, less the suffix. A 300-byte name keeps 245 bytes on
        // the first try and 243 on the second, where ".2" is added.
        qsizetype keep = std::min<qsizetype>(base.size(), nameMax - suffix.size());
        // Not inside a UTF-8 character.
        while (keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
            --keep;
        const QByteArray name = base.left(keep) + suffix;
        const QByteArray infoPath = trash + "/info/" + name + ".trashinfo";
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return LastError();
        }
        const bool written = ::write(fd, info.constData(), static_cast<size_t>(info.size())) == info.size();
        const bool closed = ::close(fd) == 0;
        int error = written && closed ? 0 : EIO;
        // The entry moves only after its info file is completely written, so a full disk leaves it
        // in its place.
        if (!error)
            error = Rename(absolute, trash + "/files/" + name);
        if (error == EEXIST)
            continue;
        if (error)
            ::unlink(infoPath.constData());
        return error;
    }
    return EEXIST;
}

int CopyEntry(const QByteArray& from, const QByteArray& to)
{
    if (Exists(to))
        return EEXIST;
    // A folder copied into itself would copy its own copy without end.
    if (IsSameOrBelow(to, from))
        return EINVAL;
    // CopyTree leaves what it had already made when it fails, so the partial copy is removed here.
    // The copy's error is returned, not that of the removal.
    const int error = CopyTree(from, to);
    if (error && Exists(to))
        RemoveTree(to);
    return error;
}

int MoveEntry(const QByteArray& from, const QByteArray& to)
{
    const int error = Rename(from, to);
    // Only a rename across devices goes on to copying; any other result, success included, is
    // final.
    if (error != EXDEV)
        return error;
    if (int r = CopyEntry(from, to))
        return r;
    // An error here comes after a complete copy, so the target is whole while some of the original
    // may remain.
    return RemoveTree(from);
}

int MakeLink(const QByteArray& target, const QByteArray& link)
{
    return ::symlink(target.constData(), link.constData()) == 0 ? 0 : LastError();
}

QString ErrorText(int error)
{
    // The program's one table of reasons when the controls speak Russian.
    if (ShellLanguage() == TVcShellLanguage::slRussian)
        return QString::fromStdString(platform::SystemErrorText(error));
    return QString::fromStdString(platform::EnglishSystemErrorText(error));
}

QByteArray CurrentDirectory()
{
    QByteArray path(4096, '\0');
    // ERANGE means the buffer is too short, so it doubles until the path fits; other errors give
    // an empty path.
    while (::getcwd(path.data(), static_cast<size_t>(path.size())) == nullptr) {
        if (errno != ERANGE)
            return {};
        path.resize(path.size() * 2);
    }
    path.truncate(static_cast<qsizetype>(std::strlen(path.constData())));
    return path;
}

} // namespace vcfs
