// The BIFF record stream: records in 1,024-byte blocks, plain and RC4.
#include "CompoundFileTestSupport.h"

#include "xls/BIFFStream.h"

using namespace xls;
using xlstest::Pattern;

namespace {

struct Record {
    std::uint32_t Number;
    std::vector<std::uint8_t> Body;
    bool operator==(const Record&) const = default;
};

void PrintTo(const Record& r, std::ostream* os)
{
    *os << "record 0x" << std::hex << r.Number << " of " << std::dec << r.Body.size();
}

void WriteRecords(TBIFFStream& biff, const std::vector<Record>& records)
{
    for (const Record& r : records) {
        biff.Rec().RecordNumber = r.Number;
        biff.Rec().Data.Clear();
        biff.Rec().Data.WriteBuffer(r.Body.data(), r.Body.size());
        biff.WriteRecord();
    }
}

std::vector<Record> ReadRecords(TBIFFStream& biff)
{
    std::vector<Record> records;
    while (biff.ReadRecord()) {
        EXPECT_EQ(biff.Rec().Data.Position(), 0u);
        EXPECT_EQ(biff.Rec().Data.Size(), biff.Rec().Size);
        records.push_back({ biff.Rec().RecordNumber, biff.Rec().Data.Data() });
    }
    return records;
}

// Raw record bytes, for streams laid out by hand.
std::vector<std::uint8_t> Raw(const std::vector<Record>& records)
{
    std::vector<std::uint8_t> bytes;
    for (const Record& r : records) {
        bytes.push_back(static_cast<std::uint8_t>(r.Number));
        bytes.push_back(static_cast<std::uint8_t>(r.Number >> 8));
        bytes.push_back(static_cast<std::uint8_t>(r.Body.size()));
        bytes.push_back(static_cast<std::uint8_t>(r.Body.size() >> 8));
        bytes.insert(bytes.end(), r.Body.begin(), r.Body.end());
    }
    return bytes;
}

TCFileStream& StreamWith(TCFile& file, const std::vector<std::uint8_t>& bytes)
{
    TCFileStream& s = file.Root().CreateStream("Workbook");
    if (!bytes.empty())
        s.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return s;
}

const TBytes16 Key = DeriveKeyHash(u"secret", TBytes16 { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6 });

// A globals substream as a writer lays it out: BOF, FILEPASS, INTERFACEHDR,
// a BOUNDSHEET, then records that cross block boundaries, then a sheet BOF.
std::vector<Record> Workbookish()
{
    return {
        { 0x0809, Pattern(16, 1) },
        { 0x002F, Pattern(54, 2) },
        { 0x00E1, { 0xB0, 0x04 } },
        { 0x0085, Pattern(14, 3) },
        { 0x00FC, Pattern(1500, 4) },
        { 0x003C, {} },
        { 0x0203, Pattern(14, 5) },
        { 0x00FC, Pattern(8224, 6) },
        { 0x000A, {} },
        { 0x0809, Pattern(16, 7) },
        { 0x0194, Pattern(2, 8) },
        { 0x0195, Pattern(6, 9) },
        { 0x0196, Pattern(10, 10) },
        { 0x0138, Pattern(12, 11) },
        { 0x0203, Pattern(14, 12) },
        { 0x000A, {} },
    };
}

} // namespace

TEST(BIFFStream, PlainRoundTrip)
{
    TCFile file(TCFile::cfMemory, {});
    TCFileStream& s = file.Root().CreateStream("Workbook");
    TBIFFStream biff(s);
    WriteRecords(biff, Workbookish());
    biff.Flush();
    EXPECT_EQ(s.Size() % 1024, 0) << "always whole blocks";
    EXPECT_EQ(std::vector<std::uint8_t>(s.Data().begin(),
                  s.Data().begin() + static_cast<std::ptrdiff_t>(Raw(Workbookish()).size())),
        Raw(Workbookish()));
    TBIFFStream reader(s);
    reader.Reset();
    EXPECT_EQ(ReadRecords(reader), Workbookish());
}

TEST(BIFFStream, FlushOfEmptyBlockWritesNothing)
{
    TCFile file(TCFile::cfMemory, {});
    TCFileStream& s = file.Root().CreateStream("Workbook");
    TBIFFStream biff(s);
    WriteRecords(biff, { { 0x00FC, Pattern(1020, 1) } }); // exactly one block
    EXPECT_EQ(s.Size(), 1024);
    biff.Flush();
    EXPECT_EQ(s.Size(), 1024);
}

// Records that end exactly at a block boundary end at the failed read of the
// next block; records that end inside a block end at the zero number after them.
TEST(BIFFStream, EndsAtBlockBoundaryOrZeroNumber)
{
    const std::vector<Record> exact
        = { { 0x0809, Pattern(16, 1) }, { 0x00FC, Pattern(1000, 2) } }; // 20 + 1004 bytes
    ASSERT_EQ(Raw(exact).size(), 1024u);
    const std::vector<Record> shortOne = { { 0x0809, Pattern(16, 1) }, { 0x000A, {} } };
    for (const auto& records : { exact, shortOne }) {
        TCFile file(TCFile::cfMemory, {});
        TBIFFStream biff(StreamWith(file, Raw(records)));
        biff.Reset();
        EXPECT_EQ(ReadRecords(biff), records);
        EXPECT_FALSE(biff.ReadRecord()) << "stays at the end";
    }
}

// Records of number 0 among the others are passed over with their bodies, in
// a block and across blocks, and the zero filling of a written stream reads
// as no records at all; the stream ends where its bytes do.
TEST(BIFFStream, RecordsOfNumberZeroArePassedOver)
{
    const std::vector<Record> kept = { { 0x0809, Pattern(16, 1) }, { 0x0203, Pattern(14, 2) },
        { 0x00FC, Pattern(990, 3) }, { 0x0203, Pattern(14, 4) }, { 0x000A, {} } };
    const std::vector<Record> stored = { kept[0], { 0, {} }, { 0, {} }, kept[1], { 0, Pattern(7, 5) },
        kept[2], { 0, Pattern(40, 6) }, kept[3], { 0, {} }, kept[4] };
    TCFile file(TCFile::cfMemory, {});
    TBIFFStream biff(StreamWith(file, Raw(stored)));
    EXPECT_EQ(ReadRecords(biff), kept);
    EXPECT_EQ(biff.RunPastEndAt(), -1);

    TCFile filled(TCFile::cfMemory, {});
    TCFileStream& written = filled.Root().CreateStream("Workbook");
    TBIFFStream writer(written);
    WriteRecords(writer, kept);
    writer.Flush();
    TBIFFStream reader(written);
    EXPECT_EQ(ReadRecords(reader), kept);
    EXPECT_EQ(reader.RunPastEndAt(), -1);
}

// A record that runs on past the stream's last byte is noted with its offset,
// whether the stream ends inside a block or at a block's end; a record that
// ends where the stream does is no fault.
TEST(BIFFStream, RecordRunningPastTheEndIsNoted)
{
    const auto bytes = Raw({ { 0x0809, Pattern(16, 1) }, { 0x00FC, Pattern(100, 2) } });
    for (const std::ptrdiff_t cut : { 0, 40, 102 }) {
        TCFile file(TCFile::cfMemory, {});
        TBIFFStream biff(StreamWith(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - cut)));
        ReadRecords(biff);
        EXPECT_EQ(biff.RunPastEndAt(), cut == 0 ? -1 : 20) << cut;
    }
    // The second record's body crosses into a block the stream does not have.
    const auto across = Raw({ { 0x00FC, Pattern(1000, 1) }, { 0x0203, Pattern(100, 2) } });
    TCFile file(TCFile::cfMemory, {});
    TBIFFStream biff(StreamWith(file, std::vector<std::uint8_t>(across.begin(), across.begin() + 1024)));
    EXPECT_EQ(ReadRecords(biff).size(), 1u);
    EXPECT_EQ(biff.RunPastEndAt(), 1004);
}

TEST(BIFFStream, HeaderAndBodyAcrossBlocks)
{
    // The second header starts at 1023: one byte in block 0, three in block 1.
    const std::vector<Record> records
        = { { 0x00FC, Pattern(1019, 1) }, { 0x0203, Pattern(3000, 2) }, { 0x000A, {} } };
    TCFile file(TCFile::cfMemory, {});
    TBIFFStream biff(StreamWith(file, Raw(records)));
    EXPECT_EQ(ReadRecords(biff), records);
}

TEST(BIFFStream, BodyCutByStreamEndReadsZeros)
{
    // The stream ends inside the last body; the zeroed tail of the short
    // block completes it, and the zero number after it ends the reading.
    auto bytes = Raw({ { 0x0809, Pattern(16, 1) }, { 0x00FC, Pattern(100, 2) } });
    bytes.resize(bytes.size() - 40);
    TCFile file(TCFile::cfMemory, {});
    TBIFFStream biff(StreamWith(file, bytes));
    const auto read = ReadRecords(biff);
    ASSERT_EQ(read.size(), 2u);
    auto expected = Pattern(100, 2);
    std::fill(expected.end() - 40, expected.end(), 0);
    EXPECT_EQ(read[1].Body, expected);
}

// A body shown where the stream holds it is what reading it into Rec gives,
// for records inside a block, across blocks, cut by the stream's end and
// enciphered; the end leaves the view as it was.
TEST(BIFFStream, BodiesShownInPlaceAreTheBodiesReadIntoRec)
{
    auto cut = Raw({ { 0x0809, Pattern(16, 1) }, { 0x00FC, Pattern(100, 2) } });
    cut.resize(cut.size() - 40);
    TCFile enciphered(TCFile::cfMemory, {});
    TCFileStream& secret = enciphered.Root().CreateStream("Workbook");
    {
        TBIFFStream writer(secret);
        writer.SetWriteKey(Key);
        WriteRecords(writer, Workbookish());
        writer.Flush();
    }
    const std::vector<std::vector<std::uint8_t>> layouts = {
        Raw(Workbookish()),
        Raw({ { 0x00FC, Pattern(1019, 1) }, { 0x0203, Pattern(3000, 2) }, { 0x000A, {} } }),
        Raw({ { 0x0809, Pattern(16, 1) }, { 0x00FC, Pattern(1000, 2) } }),
        cut,
        std::vector<std::uint8_t>(secret.Data().begin(), secret.Data().end()),
    };
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        SCOPED_TRACE(i);
        const bool keyed = i + 1 == layouts.size();
        TCFile file(TCFile::cfMemory, {});
        TCFileStream& s = StreamWith(file, layouts[i]);
        TBIFFStream intoRec(s);
        TBIFFStream inPlace(s);
        if (keyed) {
            intoRec.SetReadKey(Key);
            inPlace.SetReadKey(Key);
        }
        const auto expected = ReadRecords(intoRec);
        ASSERT_FALSE(expected.empty());
        if (keyed) {
            ASSERT_EQ(expected, Workbookish());
        }
        std::vector<Record> read;
        std::span<const std::uint8_t> body;
        std::span<const std::uint8_t> last;
        while (inPlace.ReadRecord(body)) {
            EXPECT_EQ(body.size(), inPlace.Rec().Size);
            read.push_back({ inPlace.Rec().RecordNumber, { body.begin(), body.end() } });
            last = body;
        }
        EXPECT_EQ(read, expected);
        EXPECT_TRUE(body.data() == last.data() && body.size() == last.size())
            << "the end leaves the view as it was";
        EXPECT_EQ(inPlace.Rec().Data.Size(), 0u) << "Rec's body is not filled";
    }
}

TEST(BIFFStream, EmptyStreamHasNoRecords)
{
    TCFile file(TCFile::cfMemory, {});
    TBIFFStream biff(StreamWith(file, {}));
    EXPECT_FALSE(biff.ReadRecord());
}

// With a key, every body byte but those of the plain records is XORed with the
// keystream byte at its offset in its block; headers stay as they are.
TEST(BIFFStream, WhichBytesAreEnciphered)
{
    TCFile file(TCFile::cfMemory, {});
    TCFileStream& s = file.Root().CreateStream("Workbook");
    TBIFFStream biff(s);
    biff.SetWriteKey(Key);
    const auto records = Workbookish();
    WriteRecords(biff, records);
    biff.Flush();
    const auto plain = Raw(records);
    ASSERT_EQ(s.Size(), static_cast<std::int64_t>((plain.size() + 1023) / 1024 * 1024));

    std::vector<std::uint8_t> keystream;
    for (std::uint32_t block = 0; block * 1024 < s.Size(); ++block) {
        TRC4State state;
        BlockKey(block, Key, state);
        std::vector<std::uint8_t> k(1024, 0);
        RC4Crypt(k.data(), k.size(), state);
        keystream.insert(keystream.end(), k.begin(), k.end());
    }
    std::size_t at = 0;
    for (const Record& r : records) {
        for (std::size_t i = 0; i < 4; ++i)
            ASSERT_EQ(s.Data()[at + i], plain[at + i]) << "header of " << std::hex << r.Number;
        const std::size_t keepPlain = TBIFFStream::PlainBodyBytes(r.Number, r.Body.size());
        for (std::size_t i = 0; i < r.Body.size(); ++i) {
            const std::size_t offset = at + 4 + i;
            const std::uint8_t expected
                = i < keepPlain ? r.Body[i] : static_cast<std::uint8_t>(r.Body[i] ^ keystream[offset]);
            ASSERT_EQ(s.Data()[offset], expected)
                << "record 0x" << std::hex << r.Number << " byte " << std::dec << i;
        }
        at += 4 + r.Body.size();
    }
    for (; at < static_cast<std::size_t>(s.Size()); ++at)
        ASSERT_EQ(s.Data()[at], 0) << "the filling stays zero";
}

TEST(BIFFStream, PlainBodies)
{
    for (std::uint32_t number : { 0x0809u, 0x002Fu, 0x00E1u, 0x0194u, 0x0195u, 0x0196u, 0x0138u })
        EXPECT_EQ(TBIFFStream::PlainBodyBytes(number, 30), 30u) << std::hex << number;
    EXPECT_EQ(TBIFFStream::PlainBodyBytes(0x0085, 30), 4u);
    EXPECT_EQ(TBIFFStream::PlainBodyBytes(0x0085, 3), 3u);
    EXPECT_EQ(TBIFFStream::PlainBodyBytes(0x0203, 30), 0u);
}

// The reader takes the key after FILEPASS; the rest of the block in memory
// is deciphered from there on.
TEST(BIFFStream, EncryptedRoundTripWithKeyAfterFilePass)
{
    TCFile file(TCFile::cfMemory, {});
    TCFileStream& s = file.Root().CreateStream("Workbook");
    TBIFFStream writer(s);
    const auto records = Workbookish();
    std::vector<Record> head(records.begin(), records.begin() + 2);
    std::vector<Record> tail(records.begin() + 2, records.end());
    WriteRecords(writer, head);
    writer.SetWriteKey(Key);
    WriteRecords(writer, tail);
    writer.Flush();

    TBIFFStream reader(s);
    reader.Reset();
    std::vector<Record> read;
    while (reader.ReadRecord()) {
        read.push_back({ reader.Rec().RecordNumber, reader.Rec().Data.Data() });
        if (reader.Rec().RecordNumber == FilePassRecord)
            reader.SetReadKey(Key);
    }
    EXPECT_EQ(read, records);
    EXPECT_TRUE(reader.Encrypted());
}

TEST(BIFFStream, WrongKeyReadsGarbageNotCrash)
{
    TCFile file(TCFile::cfMemory, {});
    TCFileStream& s = file.Root().CreateStream("Workbook");
    TBIFFStream writer(s);
    writer.SetWriteKey(Key);
    WriteRecords(writer, Workbookish());
    writer.Flush();
    TBIFFStream reader(s);
    reader.SetReadKey(DeriveKeyHash(u"other", TBytes16 {}));
    const auto read = ReadRecords(reader);
    ASSERT_EQ(read.size(), Workbookish().size()) << "headers are plain, so the layout still reads";
    EXPECT_NE(read[4], Workbookish()[4]);
}

// The writer's last pass: records read back and rewritten enciphered over
// the same stream.
TEST(BIFFStream, EncryptInPlace)
{
    TCFile file(TCFile::cfMemory, {});
    auto bytes = Raw(Workbookish());
    bytes.resize((bytes.size() + 511) / 512 * 512, 0);
    TCFileStream& s = StreamWith(file, bytes);
    TBIFFStream biff(s);
    biff.Reset();
    std::uint32_t previous = 0;
    while (biff.ReadRecord()) {
        biff.WriteRecord();
        if (previous == FilePassRecord)
            biff.SetWriteKey(Key);
        previous = biff.Rec().RecordNumber;
    }
    biff.Flush();
    EXPECT_EQ(s.Size() % 1024, 0);

    TBIFFStream reader(s);
    std::vector<Record> read;
    while (reader.ReadRecord()) {
        read.push_back({ reader.Rec().RecordNumber, reader.Rec().Data.Data() });
        if (reader.Rec().RecordNumber == FilePassRecord)
            reader.SetReadKey(Key);
    }
    EXPECT_EQ(read, Workbookish());
}

TEST(BIFFStream, RefusedWriteIsAnError)
{
    TCFile source(TCFile::cfMemory, {});
    StreamWith(source, { 1, 2, 3 });
    auto file = TCFile::CreateFromStream(source.Bytes());
    TBIFFStream biff(*file->Root().FindStream("Workbook"));
    biff.Rec().RecordNumber = 0x0809;
    biff.Rec().Data.WriteBuffer(Pattern(16, 1).data(), 16);
    biff.WriteRecord();
    try {
        biff.Flush();
        ADD_FAILURE() << "a read-only stream took the block";
    } catch (const ECFileError& e) {
        EXPECT_EQ(e.ErrorCode(), ECFileError::CannotCommit);
    }
}

TEST(BIFFStream, OversizedBodyIsRefused)
{
    TCFile file(TCFile::cfMemory, {});
    TBIFFStream biff(file.Root().CreateStream("Workbook"));
    biff.Rec().RecordNumber = 0x00FC;
    biff.Rec().Data.SetSize(70000);
    EXPECT_THROW(biff.WriteRecord(), std::length_error);
}
