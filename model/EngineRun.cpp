#include "EngineRun.h"

#include "model/StrUtils.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include "ortamir_res_engine_embedded.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace model {

namespace {

// The engine's file in the work folder.
constexpr const char* EngineFileName = "ovt10";

bool SameNameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view AsText(std::span<const unsigned char> bytes)
{
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

// The engine's report of two lines of 300 sections is some hundred kilobytes;
// a report or trail beyond this is a runaway engine's, not read.
constexpr std::uintmax_t MaxEngineOutputSize = 16u << 20;

std::string SystemText(int error)
{
    return platform::SystemErrorText(error);
}

// Work folders are "ortamir10-" and six characters of mkdtemp.
constexpr std::string_view WorkFolderPrefix = "ortamir10-";
// Held locked by the run that owns the folder. The lock goes with the process
// however it ends, so that a later run can tell the folder of a killed run
// (whose lock it can take) from that of a run still going.
constexpr std::string_view LockFileName = "ortamir10.lock";

// The lock of a new work folder, or -1 where the file system has no locks
// (the folder is then never taken for abandoned). The lock file gets its
// name only once locked: a run cleaning up never sees it unlocked.
int LockWorkFolder(const std::filesystem::path& folder)
{
    const std::filesystem::path taking = folder / (std::string(LockFileName) + ".new");
    const int fd = ::open(taking.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX) != 0 || ::rename(taking.c_str(), (folder / LockFileName).c_str()) != 0) {
        ::close(fd);
        ::unlink(taking.c_str());
        return -1;
    }
    return fd;
}

// Removes this user's work folders below `parent` that runs killed before
// their end left behind: those with a lock file nobody holds. A folder
// without one (kept to be looked at) and another user's stay.
void RemoveAbandonedWorkFolders(const std::filesystem::path& parent)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> abandoned;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != WorkFolderPrefix.size() + 6 || !name.starts_with(WorkFolderPrefix))
            continue;
        struct stat info { };
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        const int fd = ::open((it->path() / LockFileName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            abandoned.push_back(it->path());
        ::close(fd);
    }
    for (const auto& folder : abandoned)
        fs::remove_all(folder, ec);
}

// A line of progress marks alone: asterisks and "rs" codes ("  *** rs1003",
// "rs1005"). The engine ends its trail with such a line even after a regime
// that failed its checks, whose reason stands on the line before.
bool IsProgressMark(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '*' || line[i] == ' ') {
            ++i;
        } else if (line.substr(i, 2) == "rs" && i + 2 < line.size() && line[i + 2] >= '0'
            && line[i + 2] <= '9') {
            i += 2;
            while (i < line.size() && line[i] >= '0' && line[i] <= '9')
                ++i;
        } else {
            return false;
        }
    }
    return true;
}

// The last line of the trail that is not a progress mark, trimmed, in UTF-8.
std::string LastTrailLine(const std::filesystem::path& folder)
{
    const auto file = platform::FindFileNoCase(folder, "err.txt");
    if (!file)
        return {};
    std::string bytes;
    try {
        bytes = platform::ReadFileBytes(*file, MaxEngineOutputSize);
    } catch (const platform::EInOutError&) {
        return {};
    }
    platform::TextReader reader(std::move(bytes), platform::CodePage::Cp866);
    std::string last;
    while (!reader.Eof()) {
        std::string line = Trim(reader.ReadLine());
        if (!line.empty() && !IsProgressMark(line))
            last = std::move(line);
    }
    return last;
}

class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

// Starts the engine in the folder: 0 with its process id, else the system's
// error code.
int SpawnEngine(const std::filesystem::path& folder, pid_t& pid)
{
    SpawnSetup setup;
    // Hidden: no console in or out. Its own process group, so that a kill
    // reaches whatever it started.
    int failed = posix_spawn_file_actions_addchdir_np(&setup.actions_, folder.c_str());
    for (int fd = 0; fd <= 2 && failed == 0; ++fd)
        failed = posix_spawn_file_actions_addopen(
            &setup.actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    if (failed == 0)
        failed = posix_spawnattr_setpgroup(&setup.attr_, 0);
    if (failed == 0)
        failed = posix_spawnattr_setsigmask(&setup.attr_, &none);
    if (failed == 0)
        failed = posix_spawnattr_setsigdefault(&setup.attr_, &all);
    if (failed == 0)
        failed = posix_spawnattr_setflags(
            &setup.attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (failed != 0)
        return failed;

    const std::string program = (folder / EngineFileName).string();
    std::vector<char> arg0(program.begin(), program.end());
    arg0.push_back('\0');
    char* argv[] = { arg0.data(), nullptr };
    // A file just written can be "busy" for a moment when another thread of the
    // process forked while it was open; try again a few times.
    for (int attempt = 0;; ++attempt) {
        failed = posix_spawn(&pid, program.c_str(), &setup.actions_, &setup.attr_, argv, environ);
        if (failed != ETXTBSY || attempt == 50)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return failed;
}

// Waits up to `slice` for the process; true with its status when it ended.
class ProcessWaiter {
public:
    explicit ProcessWaiter(pid_t pid)
        : pid_(pid)
    {
#ifdef SYS_pidfd_open
        pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    }
    ~ProcessWaiter()
    {
        if (pidfd_ >= 0)
            close(pidfd_);
    }
    ProcessWaiter(const ProcessWaiter&) = delete;
    ProcessWaiter& operator=(const ProcessWaiter&) = delete;

    bool Wait(std::chrono::milliseconds slice, int& status)
    {
        if (Reap(status))
            return true;
        if (pidfd_ >= 0) {
            pollfd fd { pidfd_, POLLIN, 0 };
            const int ready = poll(&fd, 1, static_cast<int>(slice.count()));
            return ready > 0 ? ReapBlocking(status) : Reap(status);
        }
        // Without a process descriptor: look often at first (an engine run
        // takes a few milliseconds), then less often.
        const auto end = std::chrono::steady_clock::now() + slice;
        auto pause = std::chrono::microseconds(200);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(pause);
            if (Reap(status))
                return true;
            pause = std::min(pause * 2, std::chrono::microseconds(10000));
        }
        return false;
    }

    void Kill(int& status)
    {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        ReapBlocking(status);
    }

private:
    bool Reap(int& status)
    {
        pid_t r;
        do
            r = waitpid(pid_, &status, WNOHANG);
        while (r < 0 && errno == EINTR);
        if (r < 0) {
            // Reaped elsewhere (a handler of the host program): nothing to read.
            status = 0xFF00;
            return true;
        }
        return r == pid_;
    }
    bool ReapBlocking(int& status)
    {
        pid_t r;
        do
            r = waitpid(pid_, &status, 0);
        while (r < 0 && errno == EINTR);
        if (r < 0)
            status = 0xFF00;
        return true;
    }

    pid_t pid_;
    int pidfd_ = -1;
};

} // namespace

TEngineFiles TEngineFiles::Carried()
{
    return { res_engine::Ovt10(), res_engine::HapDat(), res_engine::SpravDat() };
}

std::string TEngineResult::FailureText() const
{
    if (Succeeded())
        return {};
    std::string text;
    if (TimedOut)
        text = "Программа расчёта не закончила работу в отведённое время и остановлена.";
    else if (ExitCode == engine_exit::MissingInput)
        text = "Программа расчёта не нашла входной файл (код 2).";
    else if (ExitCode == engine_exit::RunFailure)
        text = "Программа расчёта не смогла записать свои файлы или завершилась с ошибкой (код 9).";
    else if (ExitCode == engine_exit::AuxFile || ExitCode == engine_exit::AuxFileStatus)
        text = "Программа расчёта не нашла файл HAP.DAT или SPRAV.DAT (код 1002).";
    else if (ExitCode < 0)
        text = "Программа расчёта завершилась аварийно (сигнал " + std::to_string(-ExitCode) + ").";
    else
        text = "Программа расчёта остановилась (код " + std::to_string(ExitCode) + ").";
    if (!LastTrailLine.empty())
        text += "\n" + LastTrailLine;
    return text;
}

TEngineWorkFolder::TEngineWorkFolder(const TEngineFiles& files, const std::filesystem::path& parent,
    const std::filesystem::path& fallbackParent)
    : fallbackParent_(fallbackParent)
{
    std::error_code ec;
    std::filesystem::path base = parent.empty() ? std::filesystem::temp_directory_path(ec) : parent;
    if (ec)
        throw EEngineError("Нет временной папки для расчёта: " + SystemText(ec.value()));
    folder_ = MakePrivateFolder(base, lock_);
    try {
        WriteFile(EngineFileName, AsText(files.Engine));
        MakeEngineExecutable(folder_);
        WriteFile("HAP.DAT", AsText(files.HapDat));
        WriteFile("SPRAV.DAT", AsText(files.SpravDat));
    } catch (...) {
        std::filesystem::remove_all(folder_, ec);
        if (lock_ >= 0)
            ::close(lock_);
        throw;
    }
}

std::filesystem::path TEngineWorkFolder::MakePrivateFolder(const std::filesystem::path& parent, int& lock)
{
    RemoveAbandonedWorkFolders(parent);
    std::string pattern = (parent / (std::string(WorkFolderPrefix) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw EEngineError(
            "Не удалось создать папку для расчёта в \"" + parent.string() + "\": " + SystemText(errno));
    lock = LockWorkFolder(name.data());
    return name.data();
}

void TEngineWorkFolder::MakeEngineExecutable(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::permissions(folder / EngineFileName, std::filesystem::perms::owner_all, ec);
    if (ec)
        throw EEngineError("Не удалось сделать программу расчёта исполняемой: " + SystemText(ec.value()));
}

pid_t TEngineWorkFolder::Start()
{
    pid_t pid = -1;
    const int failed = SpawnEngine(folder_, pid);
    if (failed == 0)
        return pid;
    if (fellBack_)
        throw EEngineError("Не удалось запустить программу расчёта: " + SystemText(failed));
    // A temporary folder mounted "noexec" refuses to start any program: the
    // run moves on to a private folder below the per-user cache folder, and
    // stays there for its later modes.
    const std::filesystem::path tried = folder_;
    const std::filesystem::path parent
        = fallbackParent_.empty() ? platform::UserCacheFolder() : fallbackParent_;
    const auto bothFailed = [&](const std::string& why) {
        return EEngineError("Не удалось запустить программу расчёта ни в папке \"" + tried.string() + "\" ("
            + SystemText(failed) + "), ни в папке \"" + parent.string() + "\" (" + why + ").");
    };
    if (parent.empty())
        throw bothFailed("не заданы ни XDG_CACHE_HOME, ни HOME");
    try {
        MoveTo(parent);
    } catch (const EEngineError& e) {
        throw bothFailed(e.what());
    }
    if (const int again = SpawnEngine(folder_, pid); again != 0)
        throw bothFailed(SystemText(again));
    return pid;
}

void TEngineWorkFolder::MoveTo(const std::filesystem::path& parent)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec)
        throw EEngineError("Не удалось создать папку \"" + parent.string() + "\": " + SystemText(ec.value()));
    int movedLock = -1;
    const fs::path moved = MakePrivateFolder(parent, movedLock);
    const auto dropMoved = [&] {
        fs::remove_all(moved, ec);
        if (movedLock >= 0)
            ::close(movedLock);
    };
    try {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (!entry.is_regular_file() || entry.path().filename() == LockFileName)
                continue;
            fs::copy_file(entry.path(), moved / entry.path().filename());
        }
        MakeEngineExecutable(moved);
    } catch (const fs::filesystem_error& e) {
        dropMoved();
        throw EEngineError("Не удалось перенести файлы расчёта в \"" + moved.string() + "\": \""
            + e.path1().string() + "\": " + SystemText(e.code().value()));
    } catch (...) {
        dropMoved();
        throw;
    }
    fs::remove_all(folder_, ec);
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = movedLock;
    folder_ = moved;
    fellBack_ = true;
}

TEngineWorkFolder::~TEngineWorkFolder()
{
    std::error_code ec;
    if (!keep_)
        std::filesystem::remove_all(folder_, ec);
    else
        // A folder kept to be looked at is no litter for a later run to clear.
        std::filesystem::remove(folder_ / LockFileName, ec);
    if (lock_ >= 0)
        ::close(lock_);
}

void TEngineWorkFolder::WriteCatalogues(
    const TWireList& wires, const TTransList& trans, const TTransVdtList& vdts)
{
    WriteFile("spravp.dat", wires.SaveToBytes("spravp.dat"));
    WriteFile("spravt.dat", trans.SaveToBytes("spravt.dat"));
    WriteFile("spravdt.dat", vdts.SaveToBytes("spravdt.dat"));
}

void TEngineWorkFolder::WriteFile(std::string_view name, std::string_view bytes)
{
    try {
        platform::WriteFileAtomically(folder_ / std::string(name), bytes);
    } catch (const platform::EInOutError& e) {
        throw EEngineError(e.what());
    }
}

void TEngineWorkFolder::RemoveOutputs()
{
    std::error_code ec;
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (SameNameNoCase(name, "print") || SameNameNoCase(name, "print.tmp")
            || SameNameNoCase(name, "err.txt"))
            doomed.push_back(entry.path());
    }
    for (const auto& path : doomed)
        std::filesystem::remove(path, ec);
}

TEngineResult TEngineWorkFolder::Run(std::chrono::milliseconds timeout, const std::function<void()>& onWait)
{
    const pid_t pid = Start();
    ProcessWaiter waiter(pid);
    TEngineResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Rounded up, so that the engine is never stopped before its time.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            waiter.Kill(status);
            result.TimedOut = true;
            break;
        }
        if (waiter.Wait(std::min(left, std::chrono::milliseconds(50)), status))
            break;
        if (onWait)
            onWait();
    }
    if (!result.TimedOut) {
        if (WIFEXITED(status))
            result.ExitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result.ExitCode = -WTERMSIG(status);
        else
            result.ExitCode = -1;
    }
    result.LastTrailLine = LastTrailLine(folder_);
    return result;
}

std::optional<std::string> TEngineWorkFolder::ReadReport() const
{
    const auto file = platform::FindFileNoCase(folder_, "print");
    if (!file)
        return std::nullopt;
    try {
        return platform::ReadFileBytes(*file, MaxEngineOutputSize);
    } catch (const platform::EInOutError&) {
        return std::nullopt;
    }
}

} // namespace model
