// A program started with its standard input, output or error closed (a
// script's "<&-", a service): the next descriptor it opens lands on the
// closed number. A run's lock landed on 0, which the engine it starts does
// not get (only descriptors above 2 are handed on): a run killed while its
// engine worked had its folder removed by the next run under the living
// engine. The lock, and every descriptor a run holds while other code goes
// on (a program's process descriptor, a file being read or written), stays
// above 2 whatever 0-2 are.
//
// Each case runs in a child process of its own with those numbers closed.
#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/RunFolder.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testing_support::NamesIn;
using testing_support::TestFolder;

namespace {

using namespace std::chrono_literals;

// Runs `body` in a child process with the descriptors `closed` closed; what
// it found wrong comes back (empty when nothing).
std::string InChild(const std::vector<int>& closed, const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "no fork";
    if (pid == 0) {
        ::close(fds[0]);
        for (const int fd : closed)
            ::close(fd);
        std::string said;
        try {
            said = body();
        } catch (const std::exception& e) {
            said = std::string("threw: ") + e.what();
        }
        const bool written = ::write(fds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    std::string said;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        said += " (the child did not end well)";
    return said;
}

// Which of the closed numbers something of ours took, as "taken: 0 2".
std::string Taken(const std::vector<int>& closed, const char* when)
{
    std::string taken;
    for (const int fd : closed)
        if (::fcntl(fd, F_GETFD) != -1)
            taken += " " + std::to_string(fd);
    return taken.empty() ? std::string() : std::string(when) + " took" + taken + "; ";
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
    { "stdin", { 0 } },
    { "stdout", { 1 } },
    { "stderr", { 2 } },
    { "stdin_and_stderr", { 0, 2 } },
    { "all_three", { 0, 1, 2 } },
};

class ClosedStandardFiles : public testing::TestWithParam<ClosedCase> {
protected:
    TestFolder folder_;
};

// The lock above 2, handed to the program the run starts, which holds it.
TEST_P(ClosedStandardFiles, ARunsLockStaysAbove2AndReachesItsProgram)
{
    const std::vector<int> closed = GetParam().Closed;
    const fs::path parent = folder_.path();
    const std::string said = InChild(closed, [&] {
        std::string wrong;
        platform::TRunFolder folder;
        if (const int error = folder.Make(parent, "ortamir10-", "ortamir10.lock"); error != 0)
            return "no folder: " + std::to_string(error);
        const int lock = folder.LockDescriptor();
        if (lock <= 2)
            wrong += "the lock is on " + std::to_string(lock) + "; ";
        wrong += Taken(closed, "the folder");
        // The program tells by its exit code whether it got the lock.
        const fs::path probe = folder.Path() / "probe";
        std::ofstream(probe) << "#!/bin/sh\ntest -e /proc/self/fd/" << lock << "\n";
        fs::permissions(probe, fs::perms::owner_all);
        platform::TChildProcess child;
        if (const int error = child.Start(probe, folder.Path(), lock); error != 0)
            return wrong + "not started: " + std::to_string(error);
        wrong += Taken(closed, "the started program");
        bool ended = false;
        for (int i = 0; i < 600 && !ended; ++i)
            ended = child.Wait(100ms);
        if (!ended)
            return wrong + "the program did not end";
        if (child.ExitCode() != 0)
            wrong += "the program did not get the lock (" + std::to_string(child.ExitCode()) + "); ";
        return wrong;
    });
    EXPECT_EQ(said, "");
    EXPECT_EQ(NamesIn(parent), std::vector<std::string> {});
}

// A file read in parts, and one being written while its producer goes on
// (and may print a message), are off 0-2 too.
TEST_P(ClosedStandardFiles, FilesHeldOpenStayAbove2)
{
    const std::vector<int> closed = GetParam().Closed;
    const fs::path file = folder_ / "file";
    std::ofstream(file) << "old";
    const std::string said = InChild(closed, [&] {
        std::string wrong;
        platform::TRegularFile read;
        platform::TFileFault fault;
        if (!read.Open(file, 100, fault))
            return std::string("not opened");
        wrong += Taken(closed, "a file read");
        const bool saved = platform::ReplaceFileContents(
            file,
            [&](const platform::TPut& put) {
                wrong += Taken(closed, "a file written");
                put("new");
            },
            fault);
        if (!saved)
            wrong += "not saved; ";
        return wrong;
    });
    EXPECT_EQ(said, "");
    EXPECT_EQ(testing_support::BytesOf(file), "new");
}

INSTANTIATE_TEST_SUITE_P(Table, ClosedStandardFiles, testing::ValuesIn(ClosedCases),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
