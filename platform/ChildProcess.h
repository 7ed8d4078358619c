#pragma once
// A program this one starts and waits for: hidden (no console in or out, its
// standard files are /dev/null), in its own process group, so that a kill
// reaches whatever it started.

#include <chrono>
#include <filesystem>
#include <sys/types.h>

namespace platform {

class TChildProcess {
public:
    TChildProcess() = default;
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;
    // A child still running is killed and waited for: none is left behind.
    ~TChildProcess();

    // Starts `program` without arguments, in the folder `folder`. 0, or the
    // system's error number (ENOEXEC, EACCES for a folder mounted "noexec").
    // `inherited` (when over 2) is a descriptor of this program's, opened
    // close-on-exec, that the child gets open under the same number: a lock
    // held through it (flock) is then held for as long as either of the two
    // keeps it open.
    int Start(const std::filesystem::path& program, const std::filesystem::path& folder, int inherited = -1);

    // Waits up to `slice` for the child's end; true once it ended.
    bool Wait(std::chrono::milliseconds slice);
    // Kills the child with its process group and waits for its end.
    void Kill();

    // How a child that ended ended: its exit code (0-255), or minus the
    // number of the signal that ended it. 255 when something else of this
    // program collected it first (a handler of the host).
    int ExitCode() const { return FExitCode; }

private:
    bool Collect(bool wait);

    pid_t FPid = -1;
    int FPidFd = -1;
    bool FRunning = false;
    int FExitCode = 0;
};

} // namespace platform
