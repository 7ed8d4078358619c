// What runs killed before their end leave in the temporary folder, and the
// next run clearing it away: a folder whose lock nobody holds, one empty or
// holding only a lock still being placed. The folder of a run still going,
// one kept to be looked at and one whose lock is no regular file stay; a
// FIFO named as the lock once hung every later calculation. The engine of a
// killed run may go on and write its report or trail into the folder: a run
// that cleared the folder meanwhile removed its lock, got the engine's files
// after its own were gone and left the folder for good. The engine holds the
// run's lock while it lives, so that the folder goes one run after its
// engine ended.
//
// Other runs are processes of their own, owned by the fixture, which kills
// and collects whatever is left of them, also when a check failed first.
// Every wait on them has a generous limit: a run that hangs fails the test.
//
// ORTAMIR_KILL_COUNT sets the number of random kills (40 by default).
#include "model/EngineRun.h"

#include "tests/Polling.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testpoll::Entries;
using namespace std::chrono_literals;

// A run's wait for the others is no more than this.
constexpr auto Patience = 60s;

template<class TReady> bool WaitUntil(TReady ready)
{
    return testpoll::WaitUntil(ready, Patience);
}

model::TEngineFiles Stub()
{
    static const std::string script = "#!/bin/sh\n";
    auto files = model::TEngineFiles::Carried();
    files.Engine = std::span(reinterpret_cast<const unsigned char*>(script.data()), script.size());
    return files;
}

class WorkFolderLitter : public testing::Test {
protected:
    ~WorkFolderLitter() override
    {
        const std::vector<pid_t> children = children_;
        for (const pid_t pid : children)
            Collect(pid, true);
    }

    // A run in a process of its own that makes its work folder below
    // `parent` (its engine `files`) and tells its path; then `afterwards`
    // runs, and the process ends (removing its folder as a run does). Empty
    // when it told nothing within the limit.
    std::optional<fs::path> StartRun(const fs::path& parent,
        const std::function<void(model::TEngineWorkFolder& folder)>& afterwards, pid_t& pid,
        const model::TEngineFiles& files = Stub())
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return std::nullopt;
        pid = ::fork();
        if (pid < 0)
            return std::nullopt;
        if (pid == 0) {
            ::close(fds[0]);
            int code = 1;
            try {
                model::TEngineWorkFolder folder(files, parent);
                const std::string line = folder.Path().string() + "\n";
                if (::write(fds[1], line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
                    afterwards(folder);
                    code = 0;
                }
            } catch (...) {
            }
            ::_exit(code);
        }
        children_.push_back(pid);
        ::close(fds[1]);
        std::string path;
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        while (!ended) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fd { fds[0], POLLIN, 0 };
            if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                break;
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                ended = true;
            else
                path += c;
        }
        ::close(fds[0]);
        if (!ended || path.empty())
            return std::nullopt;
        return fs::path(path);
    }

    // A run that stays until it is killed.
    std::optional<fs::path> StartLiveRun(const fs::path& parent, pid_t& pid)
    {
        return StartRun(
            parent,
            [](model::TEngineWorkFolder&) {
                for (;;)
                    ::pause();
            },
            pid);
    }

    // One whole run: its folder made and gone again. False when it failed
    // or did not end within the limit.
    bool RunOnce(const fs::path& parent)
    {
        pid_t pid = -1;
        if (!StartRun(
                parent, [](model::TEngineWorkFolder&) {}, pid))
            return false;
        return Collect(pid, false) == 0;
    }

    // Waits for the child's end (killing it first when `kill`, or when it
    // outlives the limit); its exit code, -1 when it did not exit by itself.
    int Collect(pid_t pid, bool kill)
    {
        if (kill)
            ::kill(pid, SIGKILL);
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        int status = 0;
        for (;;) {
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid || r < 0)
                break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(2ms);
        }
        children_.erase(std::remove(children_.begin(), children_.end(), pid), children_.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testing_support::TestFolder parent_;
    std::vector<pid_t> children_;
};

// A run killed before its end cannot remove its work folder; the next run
// does, and leaves the folder of a run still going and one kept to be looked at.
TEST_F(WorkFolderLitter, ARunClearsAwayTheWorkFoldersOfKilledRunsOnly)
{
    pid_t killedPid = -1;
    pid_t runningPid = -1;
    const auto killed = StartLiveRun(parent_.path(), killedPid);
    const auto running = StartLiveRun(parent_.path(), runningPid);
    ASSERT_TRUE(killed && running);
    ASSERT_TRUE(fs::is_directory(*killed)) << *killed;
    ASSERT_TRUE(fs::is_directory(*running)) << *running;
    fs::path kept;
    {
        model::TEngineWorkFolder folder(Stub(), parent_.path());
        folder.Keep();
        kept = folder.Path();
    }
    Collect(killedPid, true);
    fs::path mine;
    {
        model::TEngineWorkFolder folder(Stub(), parent_.path());
        mine = folder.Path();
        EXPECT_FALSE(fs::exists(*killed));
        EXPECT_TRUE(fs::is_directory(*running));
        EXPECT_TRUE(fs::is_directory(kept));
        // Nor does the other run take this one's folder for abandoned.
        model::TEngineWorkFolder another(Stub(), parent_.path());
        EXPECT_TRUE(fs::is_directory(mine));
    }
    Collect(runningPid, true);
    {
        model::TEngineWorkFolder folder(Stub(), parent_.path());
    }
    EXPECT_FALSE(fs::exists(*running));
    EXPECT_EQ(Entries(parent_.path()), std::vector<fs::path> { kept });
}

// A state a run can leave below the temporary folder.
struct LeftState {
    const char* Name;
    // Fills the folder.
    std::function<void(const fs::path& folder)> Make;
    // Gone one run later.
    bool Cleared;
};

void File(const fs::path& path)
{
    std::ofstream(path) << "x";
}

// A lock nobody holds, as a killed run leaves it.
void FreeLock(const fs::path& path)
{
    File(path);
}

const LeftState States[] = {
    // Killed between making its folder and placing its lock, or between
    // removing its lock and the folder itself.
    { "empty", [](const fs::path&) {}, true },
    // Killed while placing its lock.
    { "lock_being_placed", [](const fs::path& f) { FreeLock(f / "ortamir10.lock.new"); }, true },
    // Killed as it wrote its files, or as it removed them.
    { "lock_and_files",
        [](const fs::path& f) {
            FreeLock(f / "ortamir10.lock");
            File(f / "ovt10");
            File(f / "HAP.DAT");
            File(f / "ip");
        },
        true },
    // Killed after its files went, before its lock.
    { "lock_alone", [](const fs::path& f) { FreeLock(f / "ortamir10.lock"); }, true },
    // Kept to be looked at: files without a lock.
    { "files_without_a_lock",
        [](const fs::path& f) {
            File(f / "ovt10");
            File(f / "print");
        },
        false },
    // A lock that is no regular file is never opened (a FIFO would wait for
    // a writer) and its folder is left alone.
    { "fifo_for_a_lock",
        [](const fs::path& f) {
            ::mkfifo((f / "ortamir10.lock").c_str(), 0600);
            File(f / "ovt10");
        },
        false },
    { "fifo_for_a_lock_being_placed",
        [](const fs::path& f) { ::mkfifo((f / "ortamir10.lock.new").c_str(), 0600); }, false },
    { "link_to_a_device_for_a_lock",
        [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "ortamir10.lock"); }, false },
    // A lock being placed beside files is none of a run's states.
    { "lock_being_placed_beside_files",
        [](const fs::path& f) {
            FreeLock(f / "ortamir10.lock.new");
            File(f / "ip");
        },
        false },
};

// One folder of each state a killed run can leave, all made an hour before
// the next run; one run later those are gone, the rest stay. A folder held
// by a live run stays too, and so do an empty folder made after the run
// began (a run about to place its lock), another name and a link.
TEST_F(WorkFolderLitter, TheStatesAKilledRunLeavesAreGoneOneRunLater)
{
    const fs::path parent = parent_.path();
    pid_t livePid = -1;
    const auto live = StartLiveRun(parent, livePid);
    ASSERT_TRUE(live);
    std::vector<std::pair<fs::path, bool>> made;
    int n = 0;
    for (const LeftState& state : States) {
        const fs::path folder = parent / ("ortamir10-st" + std::to_string(1000 + n++));
        fs::create_directory(folder);
        state.Make(folder);
        fs::last_write_time(folder, fs::file_time_type::clock::now() - 1h);
        made.emplace_back(folder, state.Cleared);
    }
    // Made after the run began: it is about to place its lock.
    const fs::path newer = parent / "ortamir10-newer1";
    fs::create_directory(newer);
    fs::last_write_time(newer, fs::file_time_type::clock::now() + 1h);
    fs::create_directory(parent / "ortamir10-toolongname");
    fs::create_directory(parent / "elsewhere");
    fs::create_symlink(parent / "elsewhere", parent / "ortamir10-link01");
    fs::last_write_time(parent / "elsewhere", fs::file_time_type::clock::now() - 1h);
    fs::last_write_time(parent / "ortamir10-toolongname", fs::file_time_type::clock::now() - 1h);

    ASSERT_TRUE(RunOnce(parent));

    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(fs::exists(fs::symlink_status(made[i].first)), !made[i].second) << States[i].Name;
    EXPECT_TRUE(fs::is_directory(*live));
    EXPECT_TRUE(fs::exists(*live / "ortamir10.lock"));
    EXPECT_TRUE(fs::is_directory(newer));
    EXPECT_TRUE(fs::is_directory(parent / "ortamir10-toolongname"));
    EXPECT_TRUE(fs::is_symlink(parent / "ortamir10-link01"));
    EXPECT_TRUE(fs::is_directory(parent / "elsewhere"));
    Collect(livePid, true);
}

// Runs that make their folder, fill it and remove it again, over and over,
// killed at random moments: whatever a kill leaves, one run later nothing of
// theirs is left. The lock once went first when a run removed its folder, so
// that a kill during the removal left files no later run cleared.
TEST_F(WorkFolderLitter, RunsKilledAtRandomMomentsLeaveNothingOneRunLater)
{
    const fs::path parent = parent_.path();
    const auto churn = [&](model::TEngineWorkFolder&) {
        for (;;) {
            model::TEngineWorkFolder folder(Stub(), parent);
            for (int i = 0; i < 200; ++i)
                std::ofstream(folder.Path() / ("out" + std::to_string(i))) << i;
        }
    };
    const char* count = std::getenv("ORTAMIR_KILL_COUNT");
    const int kills = count != nullptr && std::atoi(count) > 0 ? std::atoi(count) : 40;
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> moment(0, 20000);
    int left = 0;
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE(i);
        pid_t pid = -1;
        ASSERT_TRUE(StartRun(parent, churn, pid));
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        Collect(pid, true);
        left += static_cast<int>(Entries(parent).size());
        ASSERT_TRUE(RunOnce(parent));
        ASSERT_EQ(Entries(parent), std::vector<fs::path> {});
    }
    std::printf("%d kills, %d folders left by them, all cleared by the next run\n", kills, left);
}

} // namespace

namespace {

// An engine that goes on after its run was killed. It tells its process id,
// then waits to be let go: reading a line from a FIFO, or stopped by a
// signal of its own as a paused engine is; then it does what its case says
// in its folder.
struct LiveEngine {
    const char* Name;
    bool Paused;
    // Shell commands once let go, in the work folder.
    const char* Then;
    // What it leaves in the folder besides the run's own files.
    std::vector<std::string> Leaves;
};

void PrintTo(const LiveEngine& c, std::ostream* out)
{
    *out << c.Name;
}

const LiveEngine LiveEngines[] = {
    { "writes_its_report", false, "printf 'report\\r\\n' > PRINT", { "PRINT" } },
    { "writes_its_trail", false, "printf 'trail\\r\\n' > err.txt", { "err.txt" } },
    { "writes_a_report_and_a_trail", false,
        "printf 'x' > PRINT.tmp; printf 'trail' > err.txt; mv PRINT.tmp PRINT", { "PRINT", "err.txt" } },
    { "ends_without_writing", false, "exit 0", {} },
    { "dies_of_a_signal", false, "kill -KILL $$", {} },
    // The real engine, paused before it begins: let go, it finds no input
    // and says so in its trail.
    { "real_engine_paused", true, "exec ./ovt10.real", { "err.txt", "ovt10.real" } },
};

class KilledRunsEngine : public WorkFolderLitter, public testing::WithParamInterface<LiveEngine> {
protected:
    void SetUp() override
    {
        // Orphans come here: the engine of a killed run is then a child of
        // this process, whose end is waited for and which is ended for sure.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        ASSERT_EQ(::mkfifo((control_ / "go").c_str(), 0600), 0);
        script_ = "#!/bin/sh\n"
                  "echo $$ > '"
            + (control_ / "pid.new").string() + "' && mv '" + (control_ / "pid.new").string() + "' '"
            + (control_ / "pid").string() + "'\n"
            + (GetParam().Paused ? std::string("kill -STOP $$\n")
                                 : "read go < '" + (control_ / "go").string() + "'\n")
            + GetParam().Then + "\n";
    }
    void TearDown() override
    {
        if (engine_ > 0) {
            ::kill(-engine_, SIGKILL);
            ::kill(engine_, SIGKILL);
            ::kill(engine_, SIGCONT);
            ::waitpid(engine_, nullptr, 0);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    model::TEngineFiles Files() const
    {
        auto files = model::TEngineFiles::Carried();
        files.Engine = std::span(reinterpret_cast<const unsigned char*>(script_.data()), script_.size());
        return files;
    }

    // The engine's process id once it told it; -1 when it did not within the limit.
    pid_t EngineId() const
    {
        pid_t pid = -1;
        WaitUntil([&] { return static_cast<bool>(std::ifstream(control_ / "pid") >> pid); });
        return pid;
    }

    // True once the process is stopped.
    static bool Stopped(pid_t pid)
    {
        return WaitUntil([pid] {
            std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(in, line);
            const std::size_t close = line.rfind(')');
            return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
        });
    }

    // Lets the engine go on: a line through its FIFO (opened once it reads
    // there), or the signal that continues it.
    bool LetGo() const
    {
        if (GetParam().Paused)
            return ::kill(engine_, SIGCONT) == 0;
        // No reader yet is ENXIO; any other failure ends the wait.
        bool written = false;
        WaitUntil([&] {
            const int fd = ::open((control_ / "go").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                return errno != ENXIO;
            written = ::write(fd, "go\n", 3) == 3;
            ::close(fd);
            return true;
        });
        return written;
    }

    // Waits for the engine's end (a child of this process by now).
    bool EngineEnded()
    {
        const bool ended = WaitUntil([this] {
            const pid_t r = ::waitpid(engine_, nullptr, WNOHANG);
            // Not this process's child after all: gone once no signal reaches it.
            return r == engine_ || (r < 0 && ::kill(engine_, 0) != 0 && errno == ESRCH);
        });
        if (ended)
            engine_ = -1;
        return ended;
    }

    testing_support::TestFolder control_;
    std::string script_;
    pid_t engine_ = -1;
};

// A calculation killed while its engine runs: its folder stays with its lock
// while the engine lives, whatever runs meanwhile, and goes one run after
// the engine ended, with what the engine wrote there.
TEST_P(KilledRunsEngine, KeepsItsFolderUntilItEndsAndTheNextRunClearsIt)
{
    const fs::path parent = parent_.path();
    pid_t run = -1;
    const bool paused = GetParam().Paused;
    const auto folder = StartRun(
        parent,
        [paused](model::TEngineWorkFolder& work) {
            if (paused) {
                const auto real = model::TEngineFiles::Carried().Engine;
                work.WriteFile("ovt10.real", { reinterpret_cast<const char*>(real.data()), real.size() });
                fs::permissions(work.Path() / "ovt10.real", fs::perms::owner_all);
            }
            work.Run(Patience);
        },
        run, Files());
    ASSERT_TRUE(folder);
    engine_ = EngineId();
    ASSERT_GT(engine_, 0);
    if (paused) {
        ASSERT_TRUE(Stopped(engine_));
    }
    const std::vector<fs::path> files = Entries(*folder);
    Collect(run, true);

    // Runs while the engine lives leave its folder whole.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(RunOnce(parent));
        EXPECT_EQ(Entries(parent), std::vector<fs::path> { *folder });
        EXPECT_EQ(Entries(*folder), files);
    }

    ASSERT_TRUE(LetGo());
    ASSERT_TRUE(EngineEnded());
    std::vector<fs::path> left = files;
    for (const std::string& name : GetParam().Leaves)
        left.push_back(*folder / name);
    std::sort(left.begin(), left.end());
    left.erase(std::unique(left.begin(), left.end()), left.end());
    EXPECT_EQ(Entries(*folder), left);

    ASSERT_TRUE(RunOnce(parent));
    EXPECT_EQ(Entries(parent), std::vector<fs::path> {});
}

INSTANTIATE_TEST_SUITE_P(Table, KilledRunsEngine, testing::ValuesIn(LiveEngines),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
