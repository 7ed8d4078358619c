// Whole files read and replaced safely: only regular files of a bounded size
// are read, at once refused otherwise; a save goes through a temporary file
// and clears away the ones a killed save left.
#include "platform/Files.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using testing_support::NamesIn;
using testing_support::TestFolder;

namespace {

struct RefusedCase {
    const char* Name;
    std::function<fs::path(const TestFolder&)> Make;
    const char* Reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.Name;
}

class RefusedRead : public testing::TestWithParam<RefusedCase> { };

// The limit of these reads.
constexpr std::uintmax_t Limit = 4096;

TEST_P(RefusedRead, FailsAtOnceNamingTheFileAndTheReason)
{
    TestFolder folder;
    const fs::path path = GetParam().Make(folder);
    const auto start = std::chrono::steady_clock::now();
    try {
        platform::ReadFileBytes(path, Limit);
        ADD_FAILURE() << "read";
    } catch (const platform::EInOutError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("\"" + path.string() + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().Reason), std::string::npos) << message;
        EXPECT_EQ(e.Path(), path);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A file opened for reads at any offset is refused alike, before a read.
    platform::TRegularFile file;
    platform::TFileFault fault;
    EXPECT_FALSE(file.Open(path, Limit, fault));
    const std::string reason = platform::FaultReason(fault, Limit, true);
    EXPECT_NE(reason.find(GetParam().Reason), std::string::npos) << reason;
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedRead,
    testing::Values(RefusedCase { "missing", [](const TestFolder& f) { return f / "missing.txt"; },
                        "нет такого файла или папки" },
        RefusedCase { "folder", [](const TestFolder& f) { return f.path(); }, "это папка" },
        RefusedCase { "fifo_without_writer",
            [](const TestFolder& f) {
                ::mkfifo((f / "pipe").c_str(), 0600);
                return f / "pipe";
            },
            "канал (FIFO)" },
        RefusedCase {
            "character_device", [](const TestFolder&) { return fs::path("/dev/zero"); }, "устройство" },
        RefusedCase { "one_byte_over",
            [](const TestFolder& f) {
                std::ofstream(f / "big.txt") << std::string(Limit + 1, 'x');
                return f / "big.txt";
            },
            "больше 4 КБ (4097 байт)" },
        RefusedCase { "sparse_gigabytes",
            [](const TestFolder& f) {
                std::ofstream(f / "sparse.txt").put('x');
                fs::resize_file(f / "sparse.txt", std::uintmax_t(2) << 30);
                return f / "sparse.txt";
            },
            "больше 4 КБ" }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ReadFileBytes, TakesAFileOfTheLimitAndOneWithoutAStatedSize)
{
    TestFolder folder;
    std::ofstream(folder / "full.txt") << std::string(Limit, 'y');
    EXPECT_EQ(platform::ReadFileBytes(folder / "full.txt", Limit), std::string(Limit, 'y'));
    // Files of /proc say they are empty and are read to their end all the same.
    EXPECT_NE(platform::ReadFileBytes("/proc/self/status", Limit).find("Pid:"), std::string::npos);
}

// Reads at any offset take what the file has there: fewer bytes only where it
// ends; the size is the one the file had when opened.
TEST(RegularFile, ReadsAtAnyOffset)
{
    TestFolder folder;
    std::ofstream(folder / "digits.txt") << "0123456789";
    platform::TRegularFile file;
    platform::TFileFault fault;
    ASSERT_TRUE(file.Open(folder / "digits.txt", Limit, fault));
    EXPECT_EQ(file.Size(), 10u);
    char out[8] = {};
    std::size_t done = 0;
    ASSERT_TRUE(file.ReadAt(3, out, 4, done, fault));
    EXPECT_EQ(std::string(out, done), "3456");
    ASSERT_TRUE(file.ReadAt(7, out, 8, done, fault));
    EXPECT_EQ(std::string(out, done), "789");
    ASSERT_TRUE(file.ReadAt(20, out, 8, done, fault));
    EXPECT_EQ(done, 0u);
}

TEST(TempNames, AreTheTargetsNameAndAHexadecimalMark)
{
    const fs::path target = "/data/net.o10";
    EXPECT_TRUE(platform::IsTempNameOf(target, "net.o10.~0a1b2c3d.tmp"));
    EXPECT_TRUE(platform::IsTempNameOf(target, "net.o10.~12345-6.tmp"));
    EXPECT_FALSE(platform::IsTempNameOf(target, "net.o10.~.tmp"));
    EXPECT_FALSE(platform::IsTempNameOf(target, "net.o10.~backup.tmp"));
    EXPECT_FALSE(platform::IsTempNameOf(target, "other.o10.~0a1b2c3d.tmp"));
    EXPECT_FALSE(platform::IsTempNameOf(target, "net.o10.~0a1b2c3d.tmp.keep"));
    EXPECT_FALSE(platform::IsTempNameOf(target, "net.o10"));
}

// A save removes beside its target the temporary files of its naming that
// were last written before this program started (a killed save's), and
// nothing else: not a temporary file being written now, not another
// target's, not a name of another pattern.
TEST(WriteFileAtomically, RemovesTheTemporaryFilesAKilledSaveLeft)
{
    TestFolder folder;
    // Last written an hour ago, or (a save under way) just now; the file
    // system's clock runs a tick behind, so "now" is put a minute ahead.
    const auto write = [&](const std::string& name, bool old) {
        std::ofstream(folder / name) << "partial";
        fs::last_write_time(folder / name,
            fs::file_time_type::clock::now() + (old ? -std::chrono::hours(1) : std::chrono::minutes(1)));
    };
    write("net.o10", true);
    write("net.o10.~0a1b2c3d.tmp", true);
    write("net.o10.~12345-6.tmp", true);
    write("net.o10.~00000001.tmp", false);
    write("other.o10.~0a1b2c3d.tmp", true);
    write("net.o10.~mine.tmp", true);
    platform::WriteFileAtomically(folder / "net.o10", "whole");
    EXPECT_EQ(platform::ReadFileBytes(folder / "net.o10"), "whole");
    EXPECT_EQ(NamesIn(folder.path()),
        (std::vector<std::string> {
            "net.o10", "net.o10.~00000001.tmp", "net.o10.~mine.tmp", "other.o10.~0a1b2c3d.tmp" }));
}

TEST(WriteFileAtomically, AFailureNamesTheTargetNotItsTemporaryFile)
{
    TestFolder folder;
    const fs::path target = folder / "nofolder" / "a.dat";
    try {
        platform::WriteFileAtomically(target, "new");
        ADD_FAILURE() << "written";
    } catch (const platform::EInOutError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("\"" + target.string() + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("нет такого файла или папки"), std::string::npos) << message;
        EXPECT_EQ(message.find(".tmp"), std::string::npos) << message;
    }
}

// A file handed over in pieces is the pieces one after the other; a
// producer that stops with an exception leaves the old file and no
// temporary file, and its exception reaches the caller.
TEST(ReplaceFileContents, PiecesMakeTheFileAndAFailedProducerLeavesTheOldOne)
{
    TestFolder folder;
    const fs::path target = folder / "book.xls";
    platform::TFileFault fault;
    ASSERT_TRUE(platform::ReplaceFileContents(
        target,
        [](const platform::TPut& put) {
            put("head");
            put("");
            put(std::string(70000, 'b'));
            put("tail");
        },
        fault));
    EXPECT_EQ(platform::ReadFileBytes(target), "head" + std::string(70000, 'b') + "tail");
    EXPECT_THROW(platform::ReplaceFileContents(
                     target,
                     [](const platform::TPut& put) {
                         put("partial");
                         throw std::length_error("stream too large");
                     },
                     fault),
        std::length_error);
    EXPECT_EQ(platform::ReadFileBytes(target), "head" + std::string(70000, 'b') + "tail");
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string> { "book.xls" });
}

// Bytes known only later are written over the room put for them, and the
// pieces put after them go on at the end.
TEST(ReplaceFileContents, BytesWrittenOverTheRoomPutForThem)
{
    TestFolder folder;
    const fs::path target = folder / "book.xls";
    platform::TFileFault fault;
    ASSERT_TRUE(platform::ReplaceFileContents(
        target,
        [](const platform::TPut& put, const platform::TPutAt& putAt) {
            put("????");
            put(std::string(70000, 'b'));
            putAt(0, "head");
            putAt(4 + 69998, "BB");
            put("tail");
        },
        fault));
    EXPECT_EQ(platform::ReadFileBytes(target), "head" + std::string(69998, 'b') + "BBtail");
}

// The reasons a user meets end the program's Russian messages in Russian;
// any other keeps the system's own words.
TEST(SystemErrorText, TheReasonsAUserMeetsAreRussian)
{
    const struct {
        int Errno;
        const char* Text;
    } cases[] = {
        { EACCES, "нет доступа" },
        { EPERM, "операция не разрешена" },
        { EEXIST, "файл или папка с таким именем уже существует" },
        { ENOENT, "нет такого файла или папки" },
        { ENOSPC, "на диске нет места" },
        { EROFS, "диск доступен только для чтения" },
        { ENOTDIR, "часть пути не является папкой" },
        { EISDIR, "это папка" },
        { ENAMETOOLONG, "слишком длинное имя файла" },
        { EMFILE, "открыто слишком много файлов" },
        { ELOOP, "ссылки ведут по кругу или их цепочка слишком длинна" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SystemErrorText(c.Errno), c.Text) << c.Errno;
    EXPECT_EQ(platform::SystemErrorText(EXDEV), std::generic_category().message(EXDEV));
    EXPECT_EQ(platform::EnglishSystemErrorText(EACCES), "Permission denied");
}

// A save by replacement keeps the permission bits the old file had.
TEST(ReplaceFileContents, TheNewFileKeepsTheOldOnesPermissionBits)
{
    TestFolder folder;
    const fs::path target = folder / "net.o10";
    for (const fs::perms mode : { fs::perms(0600), fs::perms(0640), fs::perms(0660), fs::perms(0664),
             fs::perms(0604), fs::perms(0755) }) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::ofstream(target) << "old";
        fs::permissions(target, mode);
        platform::TFileFault fault;
        ASSERT_TRUE(platform::ReplaceFileContents(target, "new", fault)) << fault.Errno;
        EXPECT_EQ(platform::ReadFileBytes(target), "new");
        EXPECT_EQ(fs::status(target).permissions(), mode);
    }
}

// A file nobody may write is not replaced, though its folder may be written
// (a rename needs only that), whoever saves, root too.
TEST(ReplaceFileContents, AReadOnlyFileIsNotReplaced)
{
    TestFolder folder;
    const fs::path target = folder / "spravp.dat";
    for (const fs::perms mode : { fs::perms(0444), fs::perms(0400), fs::perms(0555), fs::perms(0) }) {
        SCOPED_TRACE(static_cast<int>(mode));
        fs::remove(target);
        std::ofstream(target) << "old";
        fs::permissions(target, mode);
        platform::TFileFault fault;
        EXPECT_FALSE(platform::ReplaceFileContents(target, "new", fault));
        EXPECT_EQ(fault.Kind, platform::TFileFault::CannotReplace);
        EXPECT_EQ(fault.Errno, EACCES);
        try {
            platform::WriteFileAtomically(target, "new");
            ADD_FAILURE() << "replaced";
        } catch (const platform::EInOutError& e) {
            EXPECT_EQ(
                std::string(e.what()), "Не удалось записать файл \"" + target.string() + "\": нет доступа");
        }
        fs::permissions(target, fs::perms(0600));
        EXPECT_EQ(platform::ReadFileBytes(target), "old");
        fs::permissions(target, mode);
        EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string> { "spravp.dat" });
    }
}

// A name may be 255 bytes; its temporary name then begins with as much of it
// as leaves room for the rest, cut where a character begins, and a later save
// knows that form when it clears a killed save's temporary file.
TEST(ReplaceFileContents, NamesUpToTheLongestLegalOneAreSaved)
{
    std::string cyrillic;
    for (int i = 0; i < 127; ++i)
        cyrillic += "з";
    const std::vector<std::string> names { std::string(241, 'a'), std::string(242, 'b'),
        std::string(250, 'c'), std::string(255, 'd'), cyrillic, cyrillic + "x" };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        TestFolder folder;
        const fs::path target = folder / name;
        platform::WriteFileAtomically(target, "first");
        platform::WriteFileAtomically(target, "whole");
        EXPECT_EQ(platform::ReadFileBytes(target), "whole");
        EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string> { name });
    }

    TestFolder folder;
    const fs::path target = folder / (cyrillic + "x");
    // 241 bytes would end inside the 121st letter: the stem is 120 letters.
    const std::string stem = cyrillic.substr(0, 240);
    EXPECT_TRUE(platform::IsTempNameOf(target, stem + ".~0a1b2c3d.tmp"));
    EXPECT_FALSE(platform::IsTempNameOf(target, cyrillic.substr(0, 241) + ".~0a1b2c3d.tmp"));
    EXPECT_FALSE(platform::IsTempNameOf(target, cyrillic.substr(0, 238) + ".~0a1b2c3d.tmp"));
    const fs::path killed = folder / (stem + ".~0a1b2c3d.tmp");
    std::ofstream(killed) << "partial";
    fs::last_write_time(killed, fs::file_time_type::clock::now() - std::chrono::hours(1));
    platform::WriteFileAtomically(target, "whole");
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string> { cyrillic + "x" });
}

} // namespace
