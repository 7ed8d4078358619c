// Whole files read and replaced safely: only regular files of a bounded size
// are read, at once refused otherwise; a save goes through a temporary file
// and clears away the ones a killed save left.
#include "platform/Files.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using testing_support::TestFolder;

namespace {

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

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
                        "No such file or directory" },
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
    EXPECT_EQ(Names(folder.path()),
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
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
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
    EXPECT_EQ(Names(folder.path()), std::vector<std::string> { "book.xls" });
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

} // namespace
