#include "platform/RunFolder.h"

#include "platform/Descriptors.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

// What mkdtemp puts after the prefix.
constexpr std::size_t RandomPartLength = 6;

// The name the lock has until it is locked.
std::string TakingName(std::string_view lockName)
{
    return std::string(lockName) + ".new";
}

bool IsRunFolderName(std::string_view name, std::string_view prefix)
{
    return name.size() == prefix.size() + RandomPartLength && name.starts_with(prefix);
}

int Flock(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// A lock file of another run opened to be tried: only a regular file, and
// without waiting. -1 when there is none or it is something else.
int OpenLock(const fs::path& path)
{
    struct stat named { };
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return -1;
    const int fd
        = AboveStandardFiles(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd < 0)
        return -1;
    struct stat opened { };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != named.st_ino
        || opened.st_dev != named.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The names in the folder; false when it cannot be read.
bool EntriesOf(const fs::path& folder, std::vector<fs::path>& entries)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    return !ec;
}

// Removes the folder's files, then its lock (`lockName`), then the folder:
// whatever step a kill stops, the folder left has its lock, free, or is empty.
void RemoveFolder(const fs::path& folder, std::string_view lockName)
{
    std::vector<fs::path> entries;
    EntriesOf(folder, entries);
    std::error_code ec;
    for (const fs::path& entry : entries)
        if (entry.filename() != lockName)
            fs::remove_all(entry, ec);
    ::unlink((folder / lockName).c_str());
    ::rmdir(folder.c_str());
}

// Clears one folder of a run: `now` is when the clearing began.
void ClearIfAbandoned(const fs::path& folder, std::string_view lockName, const timespec& now)
{
    struct stat info { };
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return;
    struct stat lock { };
    if (::lstat((folder / lockName).c_str(), &lock) == 0) {
        const int fd = OpenLock(folder / lockName);
        if (fd < 0)
            return;
        // Held while the folder goes, so that no other run clears it at once.
        if (Flock(fd, LOCK_EX | LOCK_NB) == 0)
            RemoveFolder(folder, lockName);
        ::close(fd);
        return;
    }
    // No lock: a folder being made or emptied when its run was killed, or
    // one kept to be looked at (which holds files). Only what was there
    // before this run began: a run that makes its folder right now may be
    // about to place its lock.
    if (!Before(info.st_mtim, now))
        return;
    std::vector<fs::path> entries;
    if (!EntriesOf(folder, entries))
        return;
    if (entries.empty()) {
        // Fails, as it should, once a run has put something in it.
        ::rmdir(folder.c_str());
        return;
    }
    const std::string taking = TakingName(lockName);
    if (entries.size() != 1 || entries[0].filename() != taking)
        return;
    // A lock still being placed: its run holds it from the moment it is
    // placed. A run stopped before that finds its folder gone and makes
    // another.
    const int fd = OpenLock(folder / taking);
    if (fd < 0)
        return;
    if (Flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink((folder / taking).c_str());
        ::rmdir(folder.c_str());
    }
    ::close(fd);
}

enum class TLockPlaced { Placed, NoLocks, FolderTaken };

// Places the lock of a new folder: locked under a name of its own, then
// renamed, so that a run clearing litter never sees it unlocked.
TLockPlaced PlaceLock(const fs::path& folder, std::string_view lockName, int& lock)
{
    lock = -1;
    const fs::path taking = folder / TakingName(lockName);
    int fd = ::open(taking.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == ENOENT ? TLockPlaced::FolderTaken : TLockPlaced::NoLocks;
    // Only descriptors above 2 are handed to the engine: a run started with
    // its standard input closed had its lock on 0, and the next run cleared
    // the folder under the engine of a run killed while it worked.
    fd = AboveStandardFiles(fd);
    if (fd < 0) {
        ::unlink(taking.c_str());
        return TLockPlaced::NoLocks;
    }
    if (Flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        ::unlink(taking.c_str());
        return TLockPlaced::NoLocks;
    }
    if (::rename(taking.c_str(), (folder / lockName).c_str()) != 0) {
        // A run clearing litter took the folder before it was locked.
        const int error = errno;
        ::close(fd);
        ::unlink(taking.c_str());
        return error == ENOENT ? TLockPlaced::FolderTaken : TLockPlaced::NoLocks;
    }
    lock = fd;
    return TLockPlaced::Placed;
}

} // namespace

void ClearAbandonedRunFolders(const fs::path& parent, std::string_view prefix, std::string_view lockName)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::vector<fs::path> entries;
    EntriesOf(parent, entries);
    for (const fs::path& folder : entries)
        if (IsRunFolderName(folder.filename().string(), prefix))
            ClearIfAbandoned(folder, lockName, now);
}

TRunFolder::TRunFolder(TRunFolder&& other) noexcept
    : FPath(std::exchange(other.FPath, {}))
    , FLockName(std::move(other.FLockName))
    , FLock(std::exchange(other.FLock, -1))
{
}

TRunFolder& TRunFolder::operator=(TRunFolder&& other) noexcept
{
    if (this != &other) {
        Remove();
        FPath = std::exchange(other.FPath, {});
        FLockName = std::move(other.FLockName);
        FLock = std::exchange(other.FLock, -1);
    }
    return *this;
}

TRunFolder::~TRunFolder()
{
    Remove();
}

int TRunFolder::Make(const fs::path& parent, std::string_view prefix, std::string_view lockName)
{
    Remove();
    ClearAbandonedRunFolders(parent, prefix, lockName);
    // A folder is taken by another run's clearing only in the moment before
    // its lock is placed, and only when this run was stopped there: a few
    // tries are plenty.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string pattern = (parent / (std::string(prefix) + std::string(RandomPartLength, 'X'))).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return errno;
        int lock = -1;
        if (PlaceLock(pattern, lockName, lock) == TLockPlaced::FolderTaken) {
            ::rmdir(pattern.c_str());
            continue;
        }
        FPath = pattern;
        FLockName = lockName;
        FLock = lock;
        return 0;
    }
    return EAGAIN;
}

void TRunFolder::Remove()
{
    if (!FPath.empty())
        RemoveFolder(FPath, FLockName);
    Release();
}

void TRunFolder::Keep()
{
    if (!FPath.empty())
        ::unlink((FPath / FLockName).c_str());
    Release();
}

void TRunFolder::Release()
{
    if (FLock >= 0)
        ::close(FLock);
    FLock = -1;
    FPath.clear();
}

} // namespace platform
