#include "platform/ChildProcess.h"

#include "platform/Descriptors.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

namespace {

class TSpawnSetup {
public:
    TSpawnSetup()
    {
        posix_spawn_file_actions_init(&Actions);
        posix_spawnattr_init(&Attributes);
    }
    ~TSpawnSetup()
    {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
    TSpawnSetup(const TSpawnSetup&) = delete;
    TSpawnSetup& operator=(const TSpawnSetup&) = delete;

    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributes;
};

} // namespace

TChildProcess::~TChildProcess()
{
    if (FRunning)
        Kill();
    if (FPidFd >= 0)
        ::close(FPidFd);
}

int TChildProcess::Start(
    const std::filesystem::path& program, const std::filesystem::path& folder, int inherited)
{
    TSpawnSetup setup;
    int failed = posix_spawn_file_actions_addchdir_np(&setup.Actions, folder.c_str());
    for (int fd = 0; fd <= 2 && failed == 0; ++fd)
        failed = posix_spawn_file_actions_addopen(
            &setup.Actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // A descriptor duplicated onto its own number loses its close-on-exec
    // flag in the child only: the parent's copy keeps it, so that no other
    // program this one starts (in another thread, say) gets it too.
    if (inherited > 2 && failed == 0)
        failed = posix_spawn_file_actions_adddup2(&setup.Actions, inherited, inherited);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    if (failed == 0)
        failed = posix_spawnattr_setpgroup(&setup.Attributes, 0);
    if (failed == 0)
        failed = posix_spawnattr_setsigmask(&setup.Attributes, &none);
    if (failed == 0)
        failed = posix_spawnattr_setsigdefault(&setup.Attributes, &all);
    if (failed == 0)
        failed = posix_spawnattr_setflags(
            &setup.Attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (failed != 0)
        return failed;

    const std::string path = program.string();
    std::vector<char> arg0(path.begin(), path.end());
    arg0.push_back('\0');
    char* argv[] = { arg0.data(), nullptr };
    // A file just written can be "busy" for a moment when another thread of
    // the process forked while it was open; try again a few times.
    pid_t pid = -1;
    for (int attempt = 0;; ++attempt) {
        failed = posix_spawn(&pid, path.c_str(), &setup.Actions, &setup.Attributes, argv, environ);
        if (failed != ETXTBSY || attempt == 50)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (failed != 0)
        return failed;
    FPid = pid;
    FRunning = true;
    FExitCode = 0;
#ifdef SYS_pidfd_open
    FPidFd = AboveStandardFiles(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#endif
    return 0;
}

bool TChildProcess::Collect(bool wait)
{
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(FPid, &status, wait ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    FRunning = false;
    if (r < 0)
        // Collected elsewhere: nothing to read.
        FExitCode = 255;
    else if (WIFEXITED(status))
        FExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        FExitCode = -WTERMSIG(status);
    else
        FExitCode = -1;
    return true;
}

bool TChildProcess::Wait(std::chrono::milliseconds slice)
{
    if (!FRunning || Collect(false))
        return true;
    if (FPidFd >= 0) {
        pollfd fd { FPidFd, POLLIN, 0 };
        const int ready = ::poll(&fd, 1, static_cast<int>(slice.count()));
        return ready > 0 ? Collect(true) : Collect(false);
    }
    // Without a process descriptor: look often at first (an engine run
    // takes a few milliseconds), then less often.
    const auto end = std::chrono::steady_clock::now() + slice;
    auto pause = std::chrono::microseconds(200);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(pause);
        if (Collect(false))
            return true;
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    return false;
}

void TChildProcess::Kill()
{
    if (!FRunning)
        return;
    ::kill(-FPid, SIGKILL);
    ::kill(FPid, SIGKILL);
    Collect(true);
}

} // namespace platform
