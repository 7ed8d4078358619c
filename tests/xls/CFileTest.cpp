// TCFile: creating, committing, opening read-only, finding streams, and the
// stream's reads, writes and positions.
#include "CompoundFileTestSupport.h"

#include "xls/EasyStream.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace xls;
using xlstest::Pattern;
using xlstest::TempDir;

namespace {

// The error's code; its message is the code's fixed text, then the file it
// concerns (when one is given here) and a reason; `reason`, when given, is
// found in that reason.
void ExpectCFileError(const std::function<void()>& action, std::uint8_t code, const char* message,
    const std::filesystem::path& file = {}, const std::string& reason = {})
{
    // Only ECFileError is caught; an exception of another type leaves the helper and fails the
    // running test. The checks below are non-fatal, so one call can report several mismatches.
    try {
        action();
        ADD_FAILURE() << "no ECFileError " << int(code);
    } catch (const ECFileError& e) {
        EXPECT_EQ(e.ErrorCode(), code) << e.what();
        std::string expected = message;
        if (!file.empty())
            expected += ": \"" + file.string() + "\"";
        EXPECT_FALSE(e.Reason().empty()) << e.what();
        // The reason is taken from the error itself, so this checks how the message is put
        // together: fixed text, quoted path if given, then reason, joined by ": ". For a missing
        // file it reads: Can not open a file: "<dir>/missing.xls": No such file or directory.
        EXPECT_EQ(e.what(), expected + ": " + e.Reason());
        EXPECT_EQ(e.FileName(), file);
        // An empty `reason` is found at position 0 of any string, so a caller that gives none
        // skips this check.
        EXPECT_NE(e.Reason().find(reason), std::string::npos) << e.what();
    }
}

std::filesystem::path WriteSample(const TempDir& dir, const std::string& name)
{
    // The two streams fall on either side of the compound format's usual 4096-byte limit for small
    // streams: 5000 bytes go to ordinary sectors, 4 bytes to the mini stream. Tests that start
    // from this sample therefore cover both kinds of storage.
    TCFile file(TCFile::cfCreate, dir / name);
    TCFileStream& book = file.Root().CreateStream("Workbook");
    EXPECT_TRUE(book.WriteBuffer(Pattern(5000, 1).data(), 5000));
    // The escape \x05 ends at 'S' because S is no hex digit. A name going on with 0-9 or A-F would
    // be swallowed into the escape and need a split literal.
    file.Root().CreateStream("\x05SummaryInformation").WriteDWord(0x12345678);
    file.Commit();
    return dir / name;
}

} // namespace

TEST(CFile, CreateCommitAndOpen)
{
    TempDir dir;
    const auto path = WriteSample(dir, "book.xls");
    TCFile file(TCFile::cfOpenRead, path);
    // Fatal, unlike the checks after it: the count covers exactly the two streams WriteSample
    // makes, so an extra or lost directory entry shows here.
    ASSERT_EQ(file.Root().Children().size(), 2u);
    TCFileStream* book = file.Root().FindStream("Workbook");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(xlstest::Copy(book->Data()), Pattern(5000, 1));
    TCFileStream* summary = file.Root().FindStream("\x05SummaryInformation");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->Size(), 4);
    EXPECT_EQ(file.Root().Name(), "Root Entry");
}

TEST(CFile, FindItemIgnoresLetterCase)
{
    TempDir dir;
    for (const char* stored : { "WORKBOOK", "workbook", "Workbook" }) {
        const auto path = dir / (std::string(stored) + ".xls");
        {
            // The inner scope destroys the writing TCFile before the same path is opened for
            // reading, so the lookup works on what the commit put on disk.
            TCFile file(TCFile::cfCreate, path);
            file.Root().CreateStream(stored).WriteByte(7);
            file.Commit();
        }
        TCFile file(TCFile::cfOpenRead, path);
        TCFileItem* item = file.Root().FindItem("Workbook");
        ASSERT_NE(item, nullptr) << stored;
        // Letter case is ignored only in the comparison; the item keeps the spelling it was
        // created with.
        EXPECT_EQ(item->Name(), stored);
        // A longer name that merely begins with a stored one must not match.
        EXPECT_EQ(file.Root().FindItem("Workbook2"), nullptr);
    }
}

TEST(CFile, CyrillicNamesSurvive)
{
    TempDir dir;
    {
        TCFile file(TCFile::cfCreate, dir / "ru.xls");
        file.Root().CreateStream("Отчёт").WriteByte(1);
        file.Commit();
    }
    TCFile file(TCFile::cfOpenRead, dir / "ru.xls");
    // The lookup differs from the stored name in the case of Cyrillic letters, so folding ASCII
    // letters alone would not find it.
    ASSERT_NE(file.Root().FindItem("ОТЧЁТ"), nullptr);
    EXPECT_EQ(file.Root().Children()[0]->Name(), "Отчёт");
}

// What cannot be opened says which file and why. A FIFO with no writer and
// a device are refused at once, not waited on or read without end; a file
// larger than any workbook is refused before it is read.
struct OpenCase {
    // Also becomes the suffix of the test's name, where GoogleTest accepts only letters, digits
    // and underscores.
    const char* Name;
    // Run inside the test body, since the folder it builds in exists only while that test's
    // TempDir does. It returns the path to open.
    std::function<std::filesystem::path(const TempDir&)> Make;
    const char* Reason;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CFileOpen : public testing::TestWithParam<OpenCase> { };

TEST_P(CFileOpen, NamesTheFileAndTheReason)
{
    TempDir dir;
    const std::filesystem::path path = GetParam().Make(dir);
    // A steady clock is used because a change of the system time during the test must not alter
    // the measured span.
    const auto start = std::chrono::steady_clock::now();
    ExpectCFileError(
        [&] { TCFile file(TCFile::cfOpenRead, path); }, 3, "Can not open a file", path, GetParam().Reason);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(Table, CFileOpen,
    testing::Values(OpenCase { "missing", [](const TempDir& d) { return d / "missing.xls"; },
                        "No such file or directory" },
        OpenCase { "folder", [](const TempDir& d) { return d.Path; }, "folder" },
        OpenCase { "fifo",
            [](const TempDir& d) {
                ::mkfifo((d / "pipe.xls").c_str(), 0600);
                return d / "pipe.xls";
            },
            "FIFO" },
        OpenCase {
            "character_device", [](const TempDir&) { return std::filesystem::path("/dev/zero"); }, "device" },
        OpenCase { "oversized",
            [](const TempDir& d) {
                // The temporary ofstream is closed at the end of this statement, so the one byte
                // is on file before the next line resizes it.
                std::ofstream(d / "huge.xls").put('x');
                // One byte over the limit is the smallest size to be refused. Resizing extends the
                // file without writing its contents, which on file systems with sparse files takes
                // hardly any disk space.
                std::filesystem::resize_file(d / "huge.xls", TCFile::MaxFileSize + 1);
                return d / "huge.xls";
            },
            "larger than 256 MB" },
        OpenCase { "not_a_workbook",
            [](const TempDir& d) {
                std::ofstream(d / "note.xls") << std::string(2000, 'x');
                return d / "note.xls";
            },
            "not a sound compound file: no compound file signature" }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CFile, CreateInMissingFolder)
{
    TempDir dir;
    const auto path = dir / "no" / "such" / "book.xls";
    // The constructor alone must throw: the target folder is checked on creation, not put off
    // until a commit.
    ExpectCFileError([&] { TCFile file(TCFile::cfCreate, path); }, 0, "Can not create a file", path,
        "No such file or directory");
}

TEST(CFile, SecondStreamOfOneNameIsRefused)
{
    TCFile file(TCFile::cfMemory, {});
    file.Root().CreateStream("Workbook");
    // Names that differ only in letter case count as one name here, just as FindItem treats them.
    ExpectCFileError(
        [&] { file.Root().CreateStream("WORKBOOK"); }, 1, "Can not create a stream", {}, "exists");
    // A compound file directory entry has room for 31 characters and a terminator, so 32 is the
    // shortest name that is too long.
    ExpectCFileError([&] { file.Root().CreateStream(std::string(32, 'a')); }, 1, "Can not create a stream",
        {}, "invalid name");
    ExpectCFileError([&] { file.Root().CreateStream(""); }, 1, "Can not create a stream", {}, "invalid name");
}

TEST(CFile, NoStreamInReadOnlyFile)
{
    TempDir dir;
    TCFile file(TCFile::cfOpenRead, WriteSample(dir, "book.xls"));
    ExpectCFileError([&] { file.Root().CreateStream("New"); }, 1, "Can not create a stream", {}, "read-only");
    TCFileStream* book = file.Root().FindStream("Workbook");
    // Creating a stream in a read-only file throws, but writing to an existing one reports failure
    // by its result: 0 bytes written, or false.
    EXPECT_EQ(book->Write("x", 1), 0);
    EXPECT_FALSE(book->WriteByte(1));
}

TEST(CFile, UncommittedFileLeavesTargetAlone)
{
    TempDir dir;
    const auto path = WriteSample(dir, "book.xls");
    const auto before = xlstest::ReadFileBytes(path);
    {
        TCFile file(TCFile::cfCreate, path);
        file.Root().CreateStream("Workbook").WriteByte(1);
        // The single entry is the book.xls of WriteSample. A temporary file opened by the
        // constructor or by the write would make it 2.
        EXPECT_EQ(std::distance(
                      std::filesystem::directory_iterator(dir.Path), std::filesystem::directory_iterator()),
            1)
            << "nothing is made before the commit";
    }
    EXPECT_EQ(xlstest::ReadFileBytes(path), before);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path), std::filesystem::directory_iterator()),
        1)
        << "no temporary file is left behind";
}

// The temporary file a killed save left beside the target goes with the next
// save of that target; a newer one (a save under way elsewhere) stays.
TEST(CFile, CommitRemovesTheTemporaryFileOfAKilledSave)
{
    TempDir dir;
    WriteSample(dir, "book.xls");
    // A leftover carries the target's full name, then ".~", eight hex digits and ".tmp". The
    // stream closes within this statement, so the close can't overwrite the time set next.
    std::ofstream(dir / "book.xls.~0badf00d.tmp") << "partial";
    std::filesystem::last_write_time(dir / "book.xls.~0badf00d.tmp",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    std::ofstream(dir / "book.xls.~00000001.tmp") << "under way";
    // The times are set explicitly, an hour back and a minute ahead, so that the result does not
    // depend on how fast the test runs.
    std::filesystem::last_write_time(dir / "book.xls.~00000001.tmp",
        std::filesystem::file_time_type::clock::now() + std::chrono::minutes(1));
    WriteSample(dir, "book.xls");
    EXPECT_FALSE(std::filesystem::exists(dir / "book.xls.~0badf00d.tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir / "book.xls.~00000001.tmp"));
}

// A folder is refused as every save refuses it: before anything is laid out.
TEST(CFile, CommitOverDirectoryFails)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "taken.xls");
    // Code 0 comes from the constructor; a refusal left to Commit would carry code 7, as in
    // ShortWriteFailsCommit.
    ExpectCFileError([&] { TCFile file(TCFile::cfCreate, dir / "taken.xls"); }, 0, "Can not create a file",
        dir / "taken.xls", "Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.xls"));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path), std::filesystem::directory_iterator()),
        1);
}

// A write that the system cuts short (here the file size limit) is a failed
// commit, and the old file stays whole.
TEST(CFile, ShortWriteFailsCommit)
{
    TempDir dir;
    const auto path = WriteSample(dir, "book.xls");
    const auto before = xlstest::ReadFileBytes(path);
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ kills the process. Ignored, it lets the write past the limit fail with
    // EFBIG, whose text holds the "too large" expected below.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    {
        TCFile file(TCFile::cfCreate, path);
        file.Root().CreateStream("Workbook").WriteBuffer(Pattern(200000, 2).data(), 200000);
        rlimit small = old;
        // Only the soft limit is lowered, since a process without privileges can't raise its hard
        // limit again. At 65536 bytes the 200000-byte stream can't fit.
        small.rlim_cur = 65536;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        ExpectCFileError([&] { file.Commit(); }, 7, "Can not commit a storage", path, "too large");
        // The limit holds for the whole process, so it is put back before anything else writes a
        // file.
        setrlimit(RLIMIT_FSIZE, &old);
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(xlstest::ReadFileBytes(path), before);
}

// A stream handed to the file as it is made gives the file a commit of the
// whole stream gives: a large one put in pieces (some written over later),
// a small one left in the stream. What the producer throws reaches the
// caller as it is, and the old file stays.
TEST(CFile, StreamMadeWhileCommittedIsTheFileOfAWholeCommit)
{
    TempDir dir;
    // The sizes are an empty stream, one below the 4096-byte limit for small streams, and one well
    // above it.
    for (const std::size_t size : { std::size_t { 0 }, std::size_t { 3000 }, std::size_t { 200000 } }) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> bytes = Pattern(size, 4);
        TCFile whole(TCFile::cfCreate, dir / "whole.xls");
        whole.Root().CreateStream("Workbook").WriteBuffer(bytes.data(), static_cast<std::int32_t>(size));
        whole.Commit();
        TCFile streamed(TCFile::cfCreate, dir / "streamed.xls");
        TCFileStream& stream = streamed.Root().CreateStream("Workbook");
        streamed.CommitStreamed(stream, [&](const TCFile::TStreamSink& sink) {
            // Holds what has not gone through the sink. For sizes 0 and 3000 that is the whole
            // stream; for 200000 it ends up as the last 100000 bytes.
            std::vector<std::uint8_t> rest = bytes;
            if (size > 100000) {
                std::vector<std::uint8_t> first(bytes.begin(), bytes.begin() + 100000);
                // XOR with 0xFF makes the byte differ whatever it was, so the files can match only
                // if PutAt really replaces it. Offsets 10 and 99999 lie in the first and the
                // second piece, the latter being the last byte put.
                first[10] ^= 0xFF;
                first[99999] ^= 0xFF;
                // The pieces are 60000 and 40000 bytes. Neither 60000 nor the total of 100000 is a
                // multiple of 512, so the pieces do not end on 512-byte boundaries.
                sink.Put(std::span(first).first(60000));
                sink.Put(std::span(first).subspan(60000));
                sink.PutAt(10, std::span(bytes).subspan(10, 1));
                sink.PutAt(99999, std::span(bytes).subspan(99999, 1));
                rest.erase(rest.begin(), rest.begin() + 100000);
            }
            // The stream takes over the tail; the finished contents are the bytes put through the
            // sink followed by these.
            EXPECT_TRUE(stream.TakeData(std::move(rest)));
        });
        EXPECT_EQ(xlstest::ReadFileBytes(dir / "streamed.xls"), xlstest::ReadFileBytes(dir / "whole.xls"));
    }
    const auto before = xlstest::ReadFileBytes(dir / "streamed.xls");
    TCFile failed(TCFile::cfCreate, dir / "streamed.xls");
    TCFileStream& stream = failed.Root().CreateStream("Workbook");
    EXPECT_THROW(failed.CommitStreamed(stream,
                     [](const TCFile::TStreamSink& sink) {
                         // Data has already been handed over when the exception comes, so the
                         // commit is abandoned midway rather than before it began.
                         sink.Put(Pattern(300000, 5));
                         throw std::length_error("too long");
                     }),
        std::length_error);
    EXPECT_EQ(xlstest::ReadFileBytes(dir / "streamed.xls"), before);
    // The two entries are whole.xls and streamed.xls. `failed` is still alive here, so a temporary
    // file must be gone by the time CommitStreamed throws, not only after the destructor.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path), std::filesystem::directory_iterator()),
        2);
}

TEST(CFile, MemoryFileRoundTrip)
{
    TCFile file(TCFile::cfMemory, "ignored");
    file.Root().CreateStream("Workbook").WriteBuffer(Pattern(3000, 3).data(), 3000);
    // Bytes is read after the commit, which for a memory file takes the place of writing to disk.
    file.Commit();
    const auto bytes = file.Bytes();
    auto copy = TCFile::CreateFromStream(bytes);
    ASSERT_NE(copy->Root().FindStream("workbook"), nullptr);
    EXPECT_EQ(xlstest::Copy(copy->Root().FindStream("workbook")->Data()), Pattern(3000, 3));

    // From a memory stream: all of it, wherever its position stands.
    TEasyStream source(bytes);
    source.SetPosition(700);
    auto fromStream = TCFile::CreateFromStream(source);
    EXPECT_EQ(xlstest::Copy(fromStream->Root().FindStream("Workbook")->Data()), Pattern(3000, 3));
}

TEST(CFile, CreateFromDamagedBytes)
{
    std::vector<std::uint8_t> bytes(2048, 0xAB);
    // The bytes are being read, yet the error is code 0, "Can not create a file", and not the code
    // 3 of opening a path. No file name is expected, as there is no path.
    ExpectCFileError([&] { TCFile::CreateFromStream(bytes); }, 0, "Can not create a file", {}, "signature");
}

TEST(CFile, StreamReadsAndSeeks)
{
    TCFile file(TCFile::cfMemory, {});
    TCFileStream& s = file.Root().CreateStream("S");
    EXPECT_TRUE(s.WriteByte(0x01));
    EXPECT_TRUE(s.WriteWord(0x0302));
    // Values are stored low byte first, so the stream now holds 01 02 03 04 05 06 07.
    EXPECT_TRUE(s.WriteDWord(0x07060504));
    EXPECT_EQ(s.Size(), 7);
    // The second argument is the origin: 1 counts from the current position (7 - 3 = 4), 2 from
    // the end.
    EXPECT_EQ(s.Seek(-3, 1), 4);
    EXPECT_EQ(s.Size(), 7);
    EXPECT_EQ(s.Position(), 4) << "Size leaves the position where it was";
    std::uint16_t word = 0;
    EXPECT_TRUE(s.ReadWord(word));
    EXPECT_EQ(word, 0x0605);
    EXPECT_EQ(s.Seek(0, 2), 7);
    EXPECT_FALSE(s.ReadWord(word));
    // 7 - 10 would be -3; the position stays at 7 and is returned, with no exception.
    EXPECT_EQ(s.Seek(-10, 1), 7) << "before the start is refused";
    s.SetPosition(1);
    std::uint8_t buffer[10] = {};
    // Read returns the count it got: from position 1 of 7 bytes, 6 of the 10 asked for.
    EXPECT_EQ(s.Read(buffer, 10), 6);
    EXPECT_EQ(buffer[0], 0x02);
    s.SetPosition(5);
    // Two bytes are left at position 5, so this succeeds with 2 of 10; the next call stands at the
    // end and gets none.
    EXPECT_TRUE(s.ReadBuffer(buffer, 10)) << "true as soon as one byte came";
    EXPECT_FALSE(s.ReadBuffer(buffer, 10));
    EXPECT_FALSE(s.ReadBuffer(nullptr, 1));
    EXPECT_FALSE(s.WriteBuffer(nullptr, 1));
    // A writable stream may be positioned past its end; a write fills the gap.
    s.SetPosition(10);
    // Size goes from 7 to 11: bytes 7 to 9 are the zero-filled gap and byte 10 is the 9 written.
    EXPECT_TRUE(s.WriteByte(9));
    EXPECT_EQ(s.Size(), 11);
    EXPECT_EQ(s.Data()[8], 0);
}

TEST(CFile, SetPositionPastEndOfReadOnlyStream)
{
    TempDir dir;
    TCFile file(TCFile::cfOpenRead, WriteSample(dir, "book.xls"));
    TCFileStream* book = file.Root().FindStream("Workbook");
    // The position just after the last byte is allowed, so 5000 is the largest valid value for
    // this stream and 5001 the first refused.
    book->SetPosition(5000);
    EXPECT_EQ(book->Position(), 5000);
    ExpectCFileError([&] { book->SetPosition(5001); }, 6, "Can not set stream position", {}, "5001");
    ExpectCFileError([&] { book->SetPosition(-1); }, 6, "Can not set stream position", {}, "-1");
    // The refused calls must leave the position where the last good one put it.
    EXPECT_EQ(book->Position(), 5000);
}
