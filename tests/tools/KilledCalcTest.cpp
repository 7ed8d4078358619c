// "o10tool calc" killed while its engine works, started as a script or a
// service starts it: with its standard input (or output, or error) closed.
// The run's lock landed on the closed number, and only descriptors above 2
// are handed to the engine: the next run took the folder of the killed run
// for abandoned and removed it under the living engine. Now the folder stays
// while the engine lives, and goes one run after the engine ended.
//
// The engine is caught as it starts (the test traces the killed run and
// stops the engine at its start with SIGSTOP), so that the moment is the
// same every time. Every process the test starts is ended: orphans come to
// this process, which kills and collects whatever is left of them.
#include "tests/Polling.h"
#include "tests/ShellCommand.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using testpoll::Entries;

namespace {

using namespace std::chrono_literals;

constexpr auto Patience = 60s;

const fs::path SampleProject = fs::path(ORTAMIR_SOURCE_DIR) / "examples" / "two_sources.o10";

template<class TReady> bool WaitUntil(TReady ready)
{
    return testpoll::WaitUntil(ready, Patience);
}

// The state letter of /proc/PID/stat ('T' stopped); '?' when there is none.
char StateOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

fs::path ExecutableOf(pid_t pid)
{
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
}

struct ClosedCase {
    const char* Name;
    std::vector<int> Closed;
};

void PrintTo(const ClosedCase& c, std::ostream* out)
{
    *out << c.Name;
}

const ClosedCase ClosedCases[] = {
    { "none_closed", {} },
    { "stdin_closed", { 0 } },
    { "stdout_closed", { 1 } },
    { "stderr_closed", { 2 } },
    { "all_three_closed", { 0, 1, 2 } },
};

class KilledCalc : public testing::TestWithParam<ClosedCase> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        fs::create_directories(Tmp());
    }
    void TearDown() override
    {
        for (const pid_t pid : { run_, engine_ }) {
            if (pid <= 0)
                continue;
            ::kill(pid, SIGKILL);
            ::kill(pid, SIGCONT);
            ::waitpid(pid, nullptr, __WALL);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    fs::path Tmp() const { return folder_ / "tmp"; }

    std::vector<std::string> Arguments() const
    {
        return { O10TOOL_PROGRAM, "calc", SampleProject.string(), "0", "0",
            (folder_ / "report.xls").string() };
    }

    // Starts the run with the case's standard files closed (the others on
    // /dev/null), traced, and stops its engine as it starts. False when no
    // engine started within the limit.
    bool StartRunAndStopItsEngine()
    {
        std::vector<std::string> environment { "TMPDIR=" + Tmp().string() };
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (!std::string_view(*variable).starts_with("TMPDIR="))
                environment.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::vector<std::string> arguments = Arguments();
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::vector<int> closed = GetParam().Closed;

        run_ = ::fork();
        if (run_ < 0)
            return false;
        if (run_ == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            for (int fd = 0; fd <= 2; ++fd)
                if (std::find(closed.begin(), closed.end(), fd) == closed.end() ? ::dup2(null, fd) != fd
                                                                                : ::close(fd) != 0)
                    ::_exit(126);
            ::close(null);
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            ::raise(SIGSTOP);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        int status = 0;
        if (::waitpid(run_, &status, __WALL) != run_ || !WIFSTOPPED(status))
            return false;
        const long options = PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK
            | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
        if (::ptrace(PTRACE_SETOPTIONS, run_, nullptr, options) != 0)
            return false;
        ::ptrace(PTRACE_CONT, run_, nullptr, nullptr);
        // Every stop of the run and of what it starts is let go, but the
        // engine's: stopped as it starts, it is let go of stopped.
        pid_t engine = -1;
        const bool caught = WaitUntil([&] {
            const pid_t pid = ::waitpid(-1, &status, __WALL | WNOHANG);
            if (pid <= 0)
                return pid < 0;
            if (!WIFSTOPPED(status)) {
                if (pid != run_)
                    return false;
                run_ = -1;
                return true;
            }
            const int event = status >> 16;
            const int signal = WSTOPSIG(status);
            if (event == PTRACE_EVENT_EXEC && pid != run_ && ExecutableOf(pid).filename() == "ovt10") {
                engine = pid;
                ::kill(pid, SIGSTOP);
            } else if (pid == engine && event == 0 && signal == SIGSTOP) {
                engine_ = engine;
                ::ptrace(PTRACE_DETACH, pid, nullptr, SIGSTOP);
                return true;
            }
            const bool passed = event == 0 && signal != SIGSTOP && signal != SIGTRAP;
            ::ptrace(PTRACE_CONT, pid, nullptr, passed ? signal : 0);
            return false;
        });
        return caught && engine_ > 0 && WaitUntil([this] { return StateOf(engine_) == 'T'; });
    }

    // Kills the run and collects it.
    void KillRun()
    {
        ::kill(run_, SIGKILL);
        ::waitpid(run_, nullptr, __WALL);
        run_ = -1;
    }

    // Ends the engine (a child of this process by now) and collects it.
    bool EndEngine()
    {
        ::kill(engine_, SIGKILL);
        ::kill(engine_, SIGCONT);
        const bool ended = WaitUntil([this] {
            const pid_t r = ::waitpid(engine_, nullptr, __WALL | WNOHANG);
            return r == engine_ || (r < 0 && ::kill(engine_, 0) != 0 && errno == ESRCH);
        });
        if (ended)
            engine_ = -1;
        return ended;
    }

    // A whole run beside the others, its standard files as usual: its exit code.
    int RunBeside() const
    {
        std::string command = "TMPDIR=" + testshell::Quote(Tmp().string()) + " timeout 60";
        for (const std::string& argument : Arguments())
            command += " " + testshell::Quote(argument);
        int status = 0;
        testshell::RunCommand(command + " >/dev/null 2>&1", status);
        return testshell::ExitCode(status);
    }

    testing_support::TestFolder folder_;
    pid_t run_ = -1;
    pid_t engine_ = -1;
};

TEST_P(KilledCalc, TheNextRunLeavesItsFolderWhileTheEngineLives)
{
    ASSERT_TRUE(StartRunAndStopItsEngine());
    const std::vector<fs::path> folders = Entries(Tmp());
    ASSERT_EQ(folders.size(), 1u);
    const fs::path folder = folders[0];
    const std::vector<fs::path> files = Entries(folder);
    KillRun();
    ASSERT_EQ(StateOf(engine_), 'T') << "the engine lives on, paused";

    EXPECT_EQ(RunBeside(), 0);
    EXPECT_EQ(Entries(Tmp()), folders) << "the folder of the living engine was removed";
    if (fs::exists(folder)) {
        EXPECT_EQ(Entries(folder), files);
    }

    ASSERT_TRUE(EndEngine());
    EXPECT_EQ(RunBeside(), 0);
    EXPECT_EQ(Entries(Tmp()), std::vector<fs::path> {});
}

INSTANTIATE_TEST_SUITE_P(Table, KilledCalc, testing::ValuesIn(ClosedCases),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
