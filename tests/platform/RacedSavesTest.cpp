// Saves raced by another program: the target, checked before the new file
// was written, turns into a FIFO, a socket, a device node or a folder before
// the rename (the save's test hook stands in for the other program, at the
// moment it acts). The rename once replaced the node and the save said it had
// succeeded; a folder in the place of "lin" made the set's save delete the
// "ip" it had already put in place, so that neither the old nor the new "ip"
// was left. Now the target is checked again right before each rename: the
// node is refused with what it is and stays, the temporary file goes, and a
// set gives its older files back.
//
// And a save onto a pipe or a socket named through /proc/self/fd (as
// "/dev/stdout" names the standard output) was said to be missing: the link
// there names the pipe as "pipe:[N]", no path. It is refused as a pipe or a
// socket.
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/TextFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testing_support::BytesOf;
using testing_support::NamesIn;
using testing_support::Put;
using testing_support::RunAsSuperuser;
using testing_support::TestFolder;

namespace {

// Another program acting between a save's check and its rename: `act` is
// called with the file a save is about to put in place.
class Racer {
public:
    explicit Racer(std::function<void(const fs::path& file)> act)
    {
        platform::SetBeforeReplaceHook(std::move(act));
    }
    ~Racer() { platform::SetBeforeReplaceHook({}); }
    Racer(const Racer&) = delete;
    Racer& operator=(const Racer&) = delete;
};

bool MakeFolder(const fs::path& path)
{
    std::error_code ec;
    if (!fs::create_directory(path, ec))
        return false;
    Put(path / "inside", "kept");
    return true;
}

// A link to a FIFO beside the folder of the save.
bool MakeLinkToAFifo(const fs::path& path)
{
    const fs::path fifo = path.parent_path().parent_path() / "elsewhere.fifo";
    return testing_support::MakeFifo(fifo) && (fs::create_symlink(fifo, path), true);
}

// What another program puts in the target's place.
struct Swap {
    const char* Name;
    bool (*Make)(const fs::path& path);
    // What the name leads to (links followed).
    fs::file_type Type;
    platform::TFileFault::TKind Kind;
    const char* Russian;
    const char* English;
    bool SuperuserOnly = false;
};

const Swap Fifo { "fifo", testing_support::MakeFifo, fs::file_type::fifo, platform::TFileFault::NotRegular,
    "это канал (FIFO), а не файл", "not a regular file but a FIFO" };
const Swap Socket { "socket", testing_support::MakeSocketNode, fs::file_type::socket,
    platform::TFileFault::NotRegular, "это сокет, а не файл", "not a regular file but a socket" };
// With /dev/null's numbers: the real one is never named.
const Swap Device { "device", testing_support::MakeNullDevice, fs::file_type::character,
    platform::TFileFault::NotRegular, "это устройство, а не файл", "not a regular file but a device", true };
const Swap Folder { "folder", MakeFolder, fs::file_type::directory, platform::TFileFault::CannotReplace,
    "это папка", "Is a directory" };
const Swap LinkToAFifo { "link_to_a_fifo", MakeLinkToAFifo, fs::file_type::fifo,
    platform::TFileFault::NotRegular, "это канал (FIFO), а не файл", "not a regular file but a FIFO" };

// Puts the swap in the place of the file, once.
std::function<void(const fs::path&)> SwapOnce(const Swap& swap, const fs::path& at)
{
    return [&swap, at, done = false](const fs::path& file) mutable {
        if (done || file != at)
            return;
        done = true;
        std::error_code ec;
        fs::remove(file, ec);
        EXPECT_TRUE(swap.Make(file)) << file;
    };
}

void ExpectTheSwapStays(const Swap& swap, const fs::path& at)
{
    EXPECT_EQ(fs::status(at).type(), swap.Type) << at;
    if (swap.Type == fs::file_type::directory) {
        EXPECT_EQ(NamesIn(at), std::vector<std::string> { "inside" });
        EXPECT_EQ(BytesOf(at / "inside"), "kept");
    }
    if (swap.Make == MakeLinkToAFifo) {
        EXPECT_TRUE(fs::is_symlink(at));
    }
}

struct RacedSave {
    Swap Into;
    // The target held a file before the save (else the save made a new one).
    bool Existed;
};

void PrintTo(const RacedSave& c, std::ostream* out)
{
    *out << c.Into.Name << (c.Existed ? " over a file" : " as a new file");
}

std::vector<RacedSave> RacedSaves()
{
    std::vector<RacedSave> cases;
    for (const Swap& swap : { Fifo, Socket, Device, Folder, LinkToAFifo })
        for (const bool existed : { true, false })
            cases.push_back({ swap, existed });
    return cases;
}

class RacedSaveOfAFile : public testing::TestWithParam<RacedSave> {
protected:
    void SetUp() override
    {
        if (GetParam().Into.SuperuserOnly && !RunAsSuperuser())
            GTEST_SKIP() << "only the superuser makes device nodes";
        fs::create_directory(folder_ / "saves");
        if (GetParam().Existed)
            Put(target_, "old");
    }
    // Only the node is left in the folder of the save: no temporary file.
    void ExpectTheNodeAlone() const
    {
        ExpectTheSwapStays(GetParam().Into, target_);
        EXPECT_EQ(NamesIn(folder_ / "saves"), std::vector<std::string> { "net.o10" });
    }

    TestFolder folder_;
    fs::path target_ = folder_ / "saves" / "net.o10";
};

TEST_P(RacedSaveOfAFile, IsRefusedWithWhatTookItsPlaceWhichStays)
{
    Racer racer(SwapOnce(GetParam().Into, target_));
    platform::TFileFault fault;
    EXPECT_FALSE(platform::ReplaceFileContents(target_, "new", fault));
    EXPECT_EQ(fault.Kind, GetParam().Into.Kind);
    EXPECT_EQ(fault.Type, GetParam().Into.Type);
    EXPECT_EQ(platform::FaultReason(fault, 0, true), GetParam().Into.Russian);
    EXPECT_EQ(platform::FaultReason(fault, 0, false), GetParam().Into.English);
    ExpectTheNodeAlone();
}

TEST_P(RacedSaveOfAFile, TheMessageSaysWhatTookItsPlace)
{
    Racer racer(SwapOnce(GetParam().Into, target_));
    try {
        platform::WriteFileAtomically(target_, "new");
        ADD_FAILURE() << "saved";
    } catch (const platform::EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
            "Не удалось записать файл \"" + target_.string() + "\": " + GetParam().Into.Russian);
    }
    ExpectTheNodeAlone();
}

INSTANTIATE_TEST_SUITE_P(Table, RacedSaveOfAFile, testing::ValuesIn(RacedSaves()), [](const auto& info) {
    return std::string(info.param.Into.Name) + (info.param.Existed ? "_over_a_file" : "_as_a_new_file");
});

// A set of the engine's input files, one of which is swapped once the ones
// before it are in place.
struct RacedSet {
    const char* Member;
    Swap Into;
    // The folder held an older set (else it was empty).
    bool Older;
};

void PrintTo(const RacedSet& c, std::ostream* out)
{
    *out << c.Member << " into a " << c.Into.Name
         << (c.Older ? " beside an older set" : " in an empty folder");
}

std::vector<RacedSet> RacedSets()
{
    std::vector<RacedSet> cases;
    for (const char* member : { "ip", "lin", "reg" })
        for (const Swap& swap : { Folder, Fifo })
            for (const bool older : { true, false })
                cases.push_back({ member, swap, older });
    return cases;
}

class RacedSaveOfASet : public testing::TestWithParam<RacedSet> { };

// Each name holds its older file or, where there was none, nothing; the
// swapped one what took its place; and nothing else is left in the folder.
TEST_P(RacedSaveOfASet, NeverLeavesFewerFilesThanItFound)
{
    const RacedSet& c = GetParam();
    TestFolder folder;
    const std::vector<std::string> names { "ip", "lin", "reg" };
    if (c.Older)
        for (const std::string& name : names)
            Put(folder / name, "old " + name);
    Racer racer(SwapOnce(c.Into, folder / c.Member));
    const platform::TFileContents files[]
        = { { folder / "ip", "new ip" }, { folder / "lin", "new lin" }, { folder / "reg", "new reg" } };
    std::size_t failed = 99;
    platform::TFileFault fault;
    EXPECT_FALSE(platform::ReplaceFilesContents(files, failed, fault));
    EXPECT_EQ(names.at(failed), c.Member);
    EXPECT_EQ(fault.Kind, c.Into.Kind);
    EXPECT_EQ(platform::FaultReason(fault, 0, true), c.Into.Russian);
    std::vector<std::string> left;
    for (const std::string& name : names) {
        if (name == c.Member) {
            ExpectTheSwapStays(c.Into, folder / name);
            left.push_back(name);
        } else if (c.Older) {
            EXPECT_EQ(BytesOf(folder / name), "old " + name) << name;
            left.push_back(name);
        }
    }
    EXPECT_EQ(NamesIn(folder.path()), left);
}

INSTANTIATE_TEST_SUITE_P(Table, RacedSaveOfASet, testing::ValuesIn(RacedSets()), [](const auto& info) {
    return std::string(info.param.Member) + "_into_a_" + info.param.Into.Name
        + (info.param.Older ? "_beside_an_older_set" : "_in_an_empty_folder");
});

// The old files a set keeps until it is in place go with the save.
TEST(RacedSaveOfASet, ASetInPlaceLeavesNothingElse)
{
    TestFolder folder;
    for (const char* name : { "ip", "lin", "reg" })
        Put(folder / name, std::string("old ") + name);
    const platform::TFileContents files[]
        = { { folder / "ip", "new ip" }, { folder / "lin", "new lin" }, { folder / "reg", "new reg" } };
    std::size_t failed = 99;
    platform::TFileFault fault;
    ASSERT_TRUE(platform::ReplaceFilesContents(files, failed, fault));
    for (const char* name : { "ip", "lin", "reg" })
        EXPECT_EQ(BytesOf(folder / name), std::string("new ") + name) << name;
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string> { "ip", "lin", "reg" }));
}

// A pipe or a socket as a descriptor of this process, named through
// /proc/self/fd; the other end is read to see that nothing was written.
struct Channel {
    const char* Name;
    fs::file_type Type;
    const char* Russian;
    const char* English;
    // Through a link of its own, as "/dev/stdout" leads to "/proc/self/fd/1".
    bool Linked;
};

void PrintTo(const Channel& c, std::ostream* out)
{
    *out << c.Name << (c.Linked ? " through a link" : "");
}

const Channel Channels[] = {
    { "pipe", fs::file_type::fifo, "это канал (FIFO), а не файл", "not a regular file but a FIFO", false },
    { "pipe", fs::file_type::fifo, "это канал (FIFO), а не файл", "not a regular file but a FIFO", true },
    { "socket", fs::file_type::socket, "это сокет, а не файл", "not a regular file but a socket", false },
    { "socket", fs::file_type::socket, "это сокет, а не файл", "not a regular file but a socket", true },
};

class SaveOntoADescriptor : public testing::TestWithParam<Channel> {
protected:
    void SetUp() override
    {
        int fds[2] = { -1, -1 };
        if (GetParam().Type == fs::file_type::fifo)
            ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
        else
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds), 0);
        reader_ = fds[0];
        writer_ = fds[1];
        named_ = fs::path("/proc/self/fd") / std::to_string(writer_);
        target_ = named_;
        if (GetParam().Linked) {
            target_ = folder_ / "out.o10";
            fs::create_symlink(named_, target_);
        }
    }
    void TearDown() override
    {
        // Nothing reached the other end.
        char byte = 0;
        EXPECT_EQ(::read(reader_, &byte, 1), -1);
        EXPECT_EQ(errno, EAGAIN);
        ::close(reader_);
        ::close(writer_);
    }

    TestFolder folder_;
    int reader_ = -1;
    int writer_ = -1;
    fs::path named_;
    fs::path target_;
};

TEST_P(SaveOntoADescriptor, IsRefusedAsWhatItIs)
{
    platform::TFileFault fault;
    EXPECT_FALSE(platform::ReplaceFileContents(target_, "new", fault));
    EXPECT_EQ(fault.Kind, platform::TFileFault::NotRegular);
    EXPECT_EQ(fault.Type, GetParam().Type);
    EXPECT_EQ(platform::FaultReason(fault, 0, true), GetParam().Russian);
    EXPECT_EQ(platform::FaultReason(fault, 0, false), GetParam().English);
    fs::path file;
    const platform::TFileFault asked = platform::SaveTargetError(target_, &file);
    EXPECT_EQ(asked.Kind, platform::TFileFault::NotRegular);
    EXPECT_EQ(asked.Type, GetParam().Type);
    EXPECT_EQ(file, named_);
    EXPECT_EQ(NamesIn(folder_.path()),
        GetParam().Linked ? std::vector<std::string> { "out.o10" } : std::vector<std::string> {});
}

TEST_P(SaveOntoADescriptor, TheMessageSaysWhatItIs)
{
    const std::string linked = GetParam().Linked ? " (ссылка на \"" + named_.string() + "\")" : "";
    try {
        platform::WriteFileAtomically(target_, "new");
        ADD_FAILURE() << "saved";
    } catch (const platform::EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
            "Не удалось записать файл \"" + target_.string() + "\"" + linked + ": " + GetParam().Russian);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SaveOntoADescriptor, testing::ValuesIn(Channels), [](const auto& info) {
    return std::string(info.param.Name) + (info.param.Linked ? "_through_a_link" : "");
});

} // namespace
