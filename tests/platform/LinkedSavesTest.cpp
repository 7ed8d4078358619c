// Saves through symbolic links, and sets of files saved together. A save
// through a link once replaced the link with a regular file and left the file
// it named as it was: the user's work never reached the shared file. Now the
// file the chain of links finally names is replaced, its temporary file lies
// beside it, and the link stays a link. A set of files (the engine's input)
// is checked and written whole before any of it replaces an older set.
//
// What is no regular file is never replaced: a save onto a FIFO, a socket or
// a device node, named or through links, once renamed a regular file over it
// and said it had succeeded (run as root, over /dev/null). It is refused
// before anything is written, in the words the readers use.
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/TextFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;
using testing_support::BytesOf;
using testing_support::MakeFifo;
using testing_support::MakeNullDevice;
using testing_support::MakeSocketNode;
using testing_support::NamesIn;
using testing_support::Put;
using testing_support::RunAsSuperuser;
using testing_support::TestFolder;

namespace {

// The folder of one case: the link "net.o10" in the folder itself, what it
// names below "shared" (or elsewhere).
struct LinkCase {
    const char* Name;
    // Makes the link (and what it names) and answers the file it names.
    std::function<fs::path(const TestFolder&)> Make;
    // The save goes through (else it is refused with Errno).
    bool Saved;
    int Errno;
    // The file it names had these permission bits (none: it is missing).
    std::optional<fs::perms> Mode;
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.Name;
}

fs::path Shared(const TestFolder& f, fs::perms mode, const char* name = "net.o10")
{
    fs::create_directories(f / "shared");
    Put(f / "shared" / name, "old");
    fs::permissions(f / "shared" / name, mode);
    return f / "shared" / name;
}

const LinkCase LinkCases[] = {
    { "absolute",
        [](const TestFolder& f) {
            const fs::path file = Shared(f, fs::perms(0640));
            fs::create_symlink(file, f / "net.o10");
            return file;
        },
        true, 0, fs::perms(0640) },
    { "relative",
        [](const TestFolder& f) {
            const fs::path file = Shared(f, fs::perms(0604));
            fs::create_symlink("shared/net.o10", f / "net.o10");
            return file;
        },
        true, 0, fs::perms(0604) },
    { "relative_to_the_links_own_folder",
        [](const TestFolder& f) {
            const fs::path file = Shared(f, fs::perms(0600));
            fs::create_directories(f / "links");
            // Read from "links", not from the folder of the name saved to.
            fs::create_symlink("../shared/net.o10", f / "links" / "net.o10");
            fs::create_symlink("links/net.o10", f / "net.o10");
            return file;
        },
        true, 0, fs::perms(0600) },
    { "chained_three_links",
        [](const TestFolder& f) {
            const fs::path file = Shared(f, fs::perms(0664), "real.o10");
            fs::create_symlink("real.o10", f / "shared" / "second.o10");
            fs::create_symlink(f / "shared" / "second.o10", f / "first.o10");
            fs::create_symlink("first.o10", f / "net.o10");
            return file;
        },
        true, 0, fs::perms(0664) },
    { "dangling_into_a_folder_that_exists",
        [](const TestFolder& f) {
            fs::create_directories(f / "shared");
            fs::create_symlink("shared/new.o10", f / "net.o10");
            return f / "shared" / "new.o10";
        },
        true, 0, std::nullopt },
    { "dangling_into_a_folder_that_is_missing",
        [](const TestFolder& f) {
            fs::create_symlink("gone/net.o10", f / "net.o10");
            return f / "gone" / "net.o10";
        },
        false, ENOENT, std::nullopt },
    { "to_a_read_only_file",
        [](const TestFolder& f) {
            const fs::path file = Shared(f, fs::perms(0444));
            fs::create_symlink("shared/net.o10", f / "net.o10");
            return file;
        },
        false, EACCES, fs::perms(0444) },
    { "in_a_loop",
        [](const TestFolder& f) {
            fs::create_symlink("other.o10", f / "net.o10");
            fs::create_symlink("net.o10", f / "other.o10");
            return f / "net.o10";
        },
        false, ELOOP, std::nullopt },
};

class SaveThroughLink : public testing::TestWithParam<LinkCase> { };

TEST_P(SaveThroughLink, ReplacesTheFileItNamesAndStaysALink)
{
    TestFolder folder;
    const LinkCase& c = GetParam();
    const fs::path named = c.Make(folder);
    const fs::path link = folder / "net.o10";
    const fs::path linkText = fs::read_symlink(link);
    std::vector<std::string> sharedBefore;
    if (fs::is_directory(folder / "shared"))
        sharedBefore = NamesIn(folder / "shared");
    const std::vector<std::string> linkFolderBefore = NamesIn(folder.path());

    platform::TFileFault fault;
    // The new file is written beside the one the link names.
    std::vector<std::string> besideNamed;
    const bool saved = platform::ReplaceFileContents(
        link,
        [&](const platform::TPut& put) {
            put("new");
            besideNamed = NamesIn(named.parent_path());
        },
        fault);
    EXPECT_EQ(saved, c.Saved);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), linkText);
    EXPECT_EQ(NamesIn(folder.path()), linkFolderBefore);
    if (c.Saved) {
        EXPECT_EQ(BytesOf(named), "new");
        ASSERT_EQ(besideNamed.size(), sharedBefore.size() + 1);
        EXPECT_TRUE(std::any_of(besideNamed.begin(), besideNamed.end(),
            [&](const std::string& name) { return platform::IsTempNameOf(named, name); }));
        if (c.Mode) {
            EXPECT_EQ(fs::status(named).permissions(), *c.Mode);
        }
        std::vector<std::string> sharedAfter = sharedBefore;
        if (!c.Mode)
            sharedAfter.push_back(named.filename().string());
        std::sort(sharedAfter.begin(), sharedAfter.end());
        EXPECT_EQ(NamesIn(folder / "shared"), sharedAfter);
    } else {
        EXPECT_EQ(fault.Errno, c.Errno);
        EXPECT_TRUE(besideNamed.empty());
        if (c.Mode) {
            EXPECT_EQ(BytesOf(named), "old");
            EXPECT_EQ(fs::status(named).permissions(), *c.Mode);
        }
        if (fs::is_directory(folder / "shared")) {
            EXPECT_EQ(NamesIn(folder / "shared"), sharedBefore);
        }
    }
    // The question before a save, and the stamp it compares, are about
    // the file the link names too.
    EXPECT_EQ(platform::SaveTargetError(link).Errno, c.Saved ? 0 : c.Errno);
    EXPECT_EQ(platform::FileStampOf(link).Exists, c.Saved || c.Mode.has_value());
    if (c.Saved || c.Mode) {
        EXPECT_EQ(platform::FileStampOf(link), platform::FileStampOf(named));
    }
    if (c.Mode) {
        fs::permissions(named, fs::perms(0600));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SaveThroughLink, testing::ValuesIn(LinkCases),
    [](const auto& info) { return std::string(info.param.Name); });

// The message of a refused save through a link names the file the link
// names: that is the one missing, or read-only.
TEST(SaveThroughLink, TheMessageNamesTheFileTheLinkNames)
{
    TestFolder folder;
    fs::create_symlink("gone/net.o10", folder / "net.o10");
    try {
        platform::WriteFileAtomically(folder / "net.o10", "new");
        ADD_FAILURE() << "saved";
    } catch (const platform::EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
            "Не удалось создать файл рядом с \"" + (folder / "net.o10").string() + "\" (ссылка на \""
                + (folder / "gone" / "net.o10").string() + "\"): нет такого файла или папки");
    }
    Shared(folder, fs::perms(0444));
    fs::create_symlink("shared/net.o10", folder / "ro.o10");
    try {
        platform::WriteFileAtomically(folder / "ro.o10", "new");
        ADD_FAILURE() << "saved";
    } catch (const platform::EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
            "Не удалось записать файл \"" + (folder / "ro.o10").string() + "\" (ссылка на \""
                + (folder / "shared" / "net.o10").string() + "\"): нет доступа");
    }
    // Once the user said yes to replacing it, the file is replaced, with its bits.
    platform::WriteFileAtomically(folder / "ro.o10", "new", platform::TReadOnlyFile::Replace);
    EXPECT_TRUE(fs::is_symlink(folder / "ro.o10"));
    EXPECT_EQ(BytesOf(folder / "shared" / "net.o10"), "new");
    EXPECT_EQ(fs::status(folder / "shared" / "net.o10").permissions(), fs::perms(0444));
    fs::permissions(folder / "shared" / "net.o10", fs::perms(0600));
}

// What a save dialog asks before the work is done, through links too.
TEST(SaveTargetError, NamesWhyNothingCanBeSavedUnderTheName)
{
    TestFolder folder;
    fs::create_directories(folder / "dir");
    fs::create_symlink("dir", folder / "to_dir");
    Put(folder / "file", "x");
    fs::create_symlink("file/inside.o10", folder / "through_a_file");
    const struct {
        const char* Name;
        int Errno;
    } cases[] = {
        { "new.o10", 0 },
        { "file", 0 },
        { "dir", EISDIR },
        { "to_dir", EISDIR },
        { "missing/new.o10", ENOENT },
        { "file/new.o10", ENOTDIR },
        { "through_a_file", ENOTDIR },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SaveTargetError(folder / c.Name).Errno, c.Errno) << c.Name;
}

// A node that is no file, and the name a save is given for it: the node
// itself or a link (or chain of links) to it.
struct NodeCase {
    const char* Name;
    // Makes the node in the folder; answers its path and sets `target`.
    std::function<fs::path(const TestFolder& f, fs::path& target)> Make;
    fs::file_type Type;
    const char* Russian;
    const char* English;
    bool SuperuserOnly = false;
};

void PrintTo(const NodeCase& c, std::ostream* out)
{
    *out << c.Name;
}

constexpr const char* FifoRussian = "это канал (FIFO), а не файл";
constexpr const char* SocketRussian = "это сокет, а не файл";
constexpr const char* DeviceRussian = "это устройство, а не файл";

std::function<fs::path(const TestFolder&, fs::path&)> Node(
    bool (*make)(const fs::path&), const char* name, int links = 0)
{
    return [=](const TestFolder& f, fs::path& target) {
        fs::create_directories(f / "nodes");
        const fs::path node = f / "nodes" / name;
        make(node);
        target = node;
        // The first link relative, the next ones absolute.
        for (int i = 0; i < links; ++i) {
            const fs::path link = f / ("link" + std::to_string(i) + ".o10");
            fs::create_symlink(i == 0 ? fs::path("nodes") / name : target, link);
            target = link;
        }
        return node;
    };
}

const NodeCase NodeCases[] = {
    { "fifo", Node(MakeFifo, "net.o10"), fs::file_type::fifo, FifoRussian, "not a regular file but a FIFO" },
    { "socket", Node(MakeSocketNode, "net.o10"), fs::file_type::socket, SocketRussian,
        "not a regular file but a socket" },
    { "device", Node(MakeNullDevice, "net.o10"), fs::file_type::character, DeviceRussian,
        "not a regular file but a device", true },
    { "link_to_a_fifo", Node(MakeFifo, "net.o10", 1), fs::file_type::fifo, FifoRussian,
        "not a regular file but a FIFO" },
    { "link_to_a_socket", Node(MakeSocketNode, "net.o10", 1), fs::file_type::socket, SocketRussian,
        "not a regular file but a socket" },
    { "link_to_a_device", Node(MakeNullDevice, "net.o10", 1), fs::file_type::character, DeviceRussian,
        "not a regular file but a device", true },
    { "chain_of_links_to_a_fifo", Node(MakeFifo, "net.o10", 3), fs::file_type::fifo, FifoRussian,
        "not a regular file but a FIFO" },
};

class SaveOntoANode : public testing::TestWithParam<NodeCase> {
protected:
    void SetUp() override
    {
        if (GetParam().SuperuserOnly && !RunAsSuperuser())
            GTEST_SKIP() << "only the superuser makes device nodes";
        ASSERT_EQ(fs::symlink_status(node_).type(), GetParam().Type) << node_;
    }
    void ExpectTheNodeStays() const
    {
        EXPECT_EQ(fs::symlink_status(node_).type(), GetParam().Type);
        EXPECT_EQ(fs::status(target_).type(), GetParam().Type);
        EXPECT_EQ(NamesIn(folder_ / "nodes"), std::vector<std::string> { node_.filename().string() });
        EXPECT_EQ(NamesIn(folder_.path()), namesBefore_);
    }

    TestFolder folder_;
    fs::path target_;
    fs::path node_ = GetParam().Make(folder_, target_);
    std::vector<std::string> namesBefore_ = NamesIn(folder_.path());
};

TEST_P(SaveOntoANode, IsRefusedBeforeAnythingIsWrittenWithWhatItIs)
{
    platform::TFileFault fault;
    bool produced = false;
    EXPECT_FALSE(platform::ReplaceFileContents(
        target_, [&](const platform::TPut& put) { produced = true, put("new"); }, fault));
    EXPECT_FALSE(produced);
    EXPECT_EQ(fault.Kind, platform::TFileFault::NotRegular);
    EXPECT_EQ(fault.Type, GetParam().Type);
    EXPECT_EQ(platform::FaultReason(fault, 0, true), GetParam().Russian);
    EXPECT_EQ(platform::FaultReason(fault, 0, false), GetParam().English);
    EXPECT_EQ(fault.LinkedFile, target_ == node_ ? fs::path() : node_);
    ExpectTheNodeStays();
    // Not for one the user said yes to replacing as a read-only file either.
    EXPECT_FALSE(platform::ReplaceFileContents(target_, "new", fault, platform::TReadOnlyFile::Replace));
    EXPECT_EQ(fault.Kind, platform::TFileFault::NotRegular);
    ExpectTheNodeStays();
}

TEST_P(SaveOntoANode, TheMessageSaysWhatItIsAndNamesTheFileALinkNames)
{
    const std::string linked = target_ == node_ ? std::string() : " (ссылка на \"" + node_.string() + "\")";
    try {
        platform::WriteFileAtomically(target_, "new");
        ADD_FAILURE() << "saved";
    } catch (const platform::EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
            "Не удалось записать файл \"" + target_.string() + "\"" + linked + ": " + GetParam().Russian);
    }
    ExpectTheNodeStays();
}

// The question before a save says the same as the save would.
TEST_P(SaveOntoANode, SaveTargetErrorSaysWhatItIs)
{
    fs::path file;
    const platform::TFileFault fault = platform::SaveTargetError(target_, &file);
    EXPECT_EQ(fault.Kind, platform::TFileFault::NotRegular);
    EXPECT_EQ(fault.Type, GetParam().Type);
    EXPECT_EQ(platform::FaultReason(fault, 0, true), GetParam().Russian);
    EXPECT_EQ(file, node_);
    ExpectTheNodeStays();
}

// In a set, the node is found before any file of the set is written.
TEST_P(SaveOntoANode, InASetLeavesTheOlderFilesWhole)
{
    Put(folder_ / "ip", "old ip");
    Put(folder_ / "reg", "old reg");
    namesBefore_ = NamesIn(folder_.path());
    const platform::TFileContents files[]
        = { { folder_ / "ip", "new ip" }, { target_, "new lin" }, { folder_ / "reg", "new reg" } };
    std::size_t failed = 99;
    platform::TFileFault fault;
    EXPECT_FALSE(platform::ReplaceFilesContents(files, failed, fault));
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(fault.Kind, platform::TFileFault::NotRegular);
    EXPECT_EQ(BytesOf(folder_ / "ip"), "old ip");
    EXPECT_EQ(BytesOf(folder_ / "reg"), "old reg");
    ExpectTheNodeStays();
}

INSTANTIATE_TEST_SUITE_P(Table, SaveOntoANode, testing::ValuesIn(NodeCases),
    [](const auto& info) { return std::string(info.param.Name); });

// The engine's three input files: checked all before any is written, and
// written all before any replaces an older one. A read-only "ip" (or a link
// to one), or a disk that fills up, once left the folder empty, the older
// files deleted with the failed ones.
class FileSet : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : { "ip", "lin", "reg" })
            Put(folder_ / name, std::string("old ") + name);
    }
    void ExpectTheOlderSet() const
    {
        for (const char* name : { "ip", "lin", "reg" })
            EXPECT_EQ(BytesOf(folder_ / name), std::string("old ") + name) << name;
    }
    bool Save(const std::string& lin, std::size_t& failed, platform::TFileFault& fault) const
    {
        const platform::TFileContents files[]
            = { { folder_ / "ip", "new ip" }, { folder_ / "lin", lin }, { folder_ / "reg", "new reg" } };
        return platform::ReplaceFilesContents(files, failed, fault);
    }

    TestFolder folder_;
};

TEST_F(FileSet, IsReplacedWhole)
{
    std::size_t failed = 99;
    platform::TFileFault fault;
    ASSERT_TRUE(Save("new lin", failed, fault));
    for (const char* name : { "ip", "lin", "reg" })
        EXPECT_EQ(BytesOf(folder_ / name), std::string("new ") + name);
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> { "ip", "lin", "reg" }));
}

TEST_F(FileSet, AReadOnlyFileLeavesTheOlderSetWhole)
{
    for (const char* name : { "ip", "reg" }) {
        SCOPED_TRACE(name);
        fs::permissions(folder_ / name, fs::perms(0444));
        std::size_t failed = 99;
        platform::TFileFault fault;
        EXPECT_FALSE(Save("new lin", failed, fault));
        EXPECT_EQ(failed, std::string(name) == "ip" ? 0u : 2u);
        EXPECT_EQ(fault.Kind, platform::TFileFault::CannotReplace);
        EXPECT_EQ(fault.Errno, EACCES);
        ExpectTheOlderSet();
        EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> { "ip", "lin", "reg" }));
        fs::permissions(folder_ / name, fs::perms(0644));
    }
}

TEST_F(FileSet, ALinkToAReadOnlyFileStaysWithTheFile)
{
    fs::create_directories(folder_ / "elsewhere");
    Put(folder_ / "elsewhere" / "ip", "old ip");
    fs::permissions(folder_ / "elsewhere" / "ip", fs::perms(0444));
    fs::remove(folder_ / "ip");
    fs::create_symlink("elsewhere/ip", folder_ / "ip");
    std::size_t failed = 99;
    platform::TFileFault fault;
    EXPECT_FALSE(Save("new lin", failed, fault));
    EXPECT_EQ(failed, 0u);
    EXPECT_TRUE(fs::is_symlink(folder_ / "ip"));
    ExpectTheOlderSet();
    fs::permissions(folder_ / "elsewhere" / "ip", fs::perms(0644));
}

// A folder of the set's name, found only as its file was renamed over it,
// once removed the files of the set put in place before it: the older "ip"
// was gone. Every target is checked, its kind too, before anything is written.
TEST_F(FileSet, AFolderOfTheSetsNameLeavesTheOlderSetWhole)
{
    for (const char* name : { "lin", "reg" }) {
        SCOPED_TRACE(name);
        fs::remove(folder_ / name);
        fs::create_directory(folder_ / name);
        Put(folder_ / name / "inside", "kept");
        std::size_t failed = 99;
        platform::TFileFault fault;
        const platform::TFileContents files[] = { { folder_ / "ip", "new ip" },
            { folder_ / "lin", "new lin" }, { folder_ / "reg", "new reg" } };
        EXPECT_FALSE(platform::ReplaceFilesContents(files, failed, fault));
        EXPECT_EQ(failed, std::string(name) == "lin" ? 1u : 2u);
        EXPECT_EQ(fault.Kind, platform::TFileFault::CannotReplace);
        EXPECT_EQ(fault.Errno, EISDIR);
        for (const char* other : { "ip", "lin", "reg" }) {
            if (std::string(other) != name) {
                EXPECT_EQ(BytesOf(folder_ / other), std::string("old ") + other) << other;
            }
        }
        EXPECT_EQ(NamesIn(folder_ / name), std::vector<std::string> { "inside" });
        EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> { "ip", "lin", "reg" }));
        fs::remove_all(folder_ / name);
        Put(folder_ / name, std::string("old ") + name);
    }
}

// A disk that fills up while the second file is written: stood in for by a
// limit on the size of the files this process writes.
TEST_F(FileSet, AWriteThatFailsLeavesTheOlderSetWhole)
{
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::size_t failed = 99;
    platform::TFileFault fault;
    const bool saved = Save(std::string(10000, 'l'), failed, fault);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(fault.Kind, platform::TFileFault::CannotWrite);
    EXPECT_EQ(fault.Errno, EFBIG);
    ExpectTheOlderSet();
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> { "ip", "lin", "reg" }));
}

} // namespace
