#pragma once
// A folder of one run's own below a folder that runs share (the system's
// temporary folder): named by a prefix and six characters that mkdtemp
// chooses, it holds a lock file that its run keeps locked. The lock goes with
// the process however it ends (and with the programs it handed the lock to),
// so that a later run tells the folder of a killed run (whose lock it can
// take) from that of a run still going, and clears it away.
//
// A run can be killed at any step, so every state it leaves is one a later
// run clears: the lock is placed under a name of its own and renamed only
// once locked, and it is removed last of all. A folder whose lock is no
// regular file (a FIFO, a device) is left alone and never opened: opening a
// FIFO waits for a writer.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class TRunFolder {
public:
    TRunFolder() = default;
    TRunFolder(TRunFolder&& other) noexcept;
    TRunFolder& operator=(TRunFolder&& other) noexcept;
    TRunFolder(const TRunFolder&) = delete;
    TRunFolder& operator=(const TRunFolder&) = delete;
    // Removes the folder (Remove) unless it was kept.
    ~TRunFolder();

    // Makes a new folder below `parent`, named `prefix` and six characters,
    // locked by the file `lockName` in it (no lock where the file system has
    // none: the folder is then never taken for abandoned). First clears the
    // folders killed runs left there (ClearAbandonedRunFolders). 0, or the
    // error number of the folder's making.
    int Make(const std::filesystem::path& parent, std::string_view prefix, std::string_view lockName);

    const std::filesystem::path& Path() const { return FPath; }
    // The descriptor that holds the folder's lock (-1 when it has none),
    // above 2 whatever descriptors 0-2 are. A program that works in the
    // folder is given it (TChildProcess::Start): killed with this run, such
    // a program may go on writing there, and its folder is cleared only once
    // it has ended too.
    int LockDescriptor() const { return FLock; }

    // Removes the folder with everything in it, the lock last.
    void Remove();
    // Leaves the folder with its files but without its lock: kept to be
    // looked at, it is no litter for a later run to clear.
    void Keep();

private:
    void Release();

    std::filesystem::path FPath;
    std::string FLockName;
    int FLock = -1;
};

// Removes this user's folders named `prefix` and six characters below
// `parent` that runs killed before their end left behind: those whose lock
// nobody holds; and, when they were last changed before this call, those that
// are empty or hold only a lock still being placed that nobody holds (a run
// killed as it made its folder or after it emptied it). A folder without a
// lock that holds files (one kept to be looked at), one whose lock is no
// regular file, and another user's stay.
void ClearAbandonedRunFolders(
    const std::filesystem::path& parent, std::string_view prefix, std::string_view lockName);

} // namespace platform
