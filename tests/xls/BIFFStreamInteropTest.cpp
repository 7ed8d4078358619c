// The RC4 record stream against independent programs: we decipher what
// LibreOffice enciphered as python3-msoffcrypto-tool does, encipher it again
// byte for byte as LibreOffice did, and what we encipher msoffcrypto opens and
// xlrd reads sheet by sheet.
#include "CompoundFileTestSupport.h"

#include "xls/BIFFStream.h"

using namespace xls;
using namespace xlstest;

namespace {

constexpr std::u16string_view FixturePassword = u"Ortamir10";

struct Record {
    std::uint32_t Number;
    std::vector<std::uint8_t> Body;
    bool operator==(const Record&) const = default;
};

void PrintTo(const Record& r, std::ostream* os)
{
    *os << "record 0x" << std::hex << r.Number << " of " << std::dec << r.Body.size();
}

// Records laid out as they are stored, walked without any rule of ours.
std::vector<Record> WalkRecords(std::span<const std::uint8_t> stream)
{
    std::vector<Record> records;
    std::size_t at = 0;
    while (at + 4 <= stream.size()) {
        const std::uint32_t number = stream[at] | (stream[at + 1] << 8);
        const std::size_t size = stream[at + 2] | (stream[at + 3] << 8);
        if (at + 4 + size > stream.size())
            break;
        records.push_back({ number,
            { stream.begin() + static_cast<std::ptrdiff_t>(at + 4),
                stream.begin() + static_cast<std::ptrdiff_t>(at + 4 + size) } });
        at += 4 + size;
    }
    while (!records.empty() && records.back().Number == 0 && records.back().Body.empty())
        records.pop_back();
    return records;
}

// Reads a workbook stream through TBIFFStream, taking the key that the
// password gives at FILEPASS.
std::vector<Record> Decipher(TCFileStream& stream, std::u16string_view password)
{
    TBIFFStream biff(stream);
    biff.Reset();
    std::vector<Record> records;
    while (biff.ReadRecord()) {
        records.push_back({ biff.Rec().RecordNumber, biff.Rec().Data.Data() });
        if (biff.Rec().RecordNumber == FilePassRecord) {
            const TFilePass filePass = ReadFilePass(biff.Rec().Data.Data());
            TBytes16 keyHash;
            EXPECT_TRUE(VerifyPassword(password, filePass.Salt, filePass.EncryptedVerifier, keyHash,
                filePass.EncryptedVerifierHash));
            biff.SetReadKey(keyHash);
        }
    }
    return records;
}

void WriteEnciphered(TCFileStream& stream, const std::vector<Record>& records, const TBytes16& keyHash)
{
    TBIFFStream biff(stream);
    for (const Record& r : records) {
        biff.Rec().RecordNumber = r.Number;
        biff.Rec().Data.Clear();
        biff.Rec().Data.WriteBuffer(r.Body.data(), r.Body.size());
        biff.WriteRecord();
        if (r.Number == FilePassRecord)
            biff.SetWriteKey(keyHash);
    }
    biff.Flush();
}

} // namespace

TEST(BIFFStreamInterop, DecipherAsMsoffcrypto)
{
    TCFile file(TCFile::cfOpenRead, FixturePath("libreoffice_password_rc4.xls"));
    const auto ours = Decipher(*file.Root().FindStream("Workbook"), FixturePassword);

    TempDir dir;
    Oracle({ "decrypt", FixturePath("libreoffice_password_rc4.xls").string(), (dir / "plain.xls").string(),
        "Ortamir10" });
    TCFile plain(TCFile::cfOpenRead, dir / "plain.xls");
    const auto theirs = WalkRecords(plain.Root().FindStream("Workbook")->Data());

    // msoffcrypto blanks FILEPASS (number and body zero); everything else agrees.
    ASSERT_EQ(ours.size(), theirs.size());
    int sheets = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i].Number == FilePassRecord) {
            EXPECT_EQ(theirs[i].Number, 0u);
            continue;
        }
        EXPECT_EQ(ours[i], theirs[i]) << "record " << i;
        sheets += ours[i].Number == 0x0809 ? 1 : 0;
    }
    EXPECT_EQ(sheets, 3) << "globals and two sheets";
}

TEST(BIFFStreamInterop, EncipherAsLibreOffice)
{
    TCFile file(TCFile::cfOpenRead, FixturePath("libreoffice_password_rc4.xls"));
    TCFileStream& original = *file.Root().FindStream("Workbook");
    const auto records = Decipher(original, FixturePassword);
    const TFilePass filePass = ReadFilePass(records.at(1).Body);
    TBytes16 keyHash;
    ASSERT_TRUE(VerifyPassword(
        FixturePassword, filePass.Salt, filePass.EncryptedVerifier, keyHash, filePass.EncryptedVerifierHash));

    TCFile copy(TCFile::cfMemory, {});
    TCFileStream& stream = copy.Root().CreateStream("Workbook");
    WriteEnciphered(stream, records, keyHash);
    ASSERT_GE(stream.Size(), original.Size());
    EXPECT_TRUE(std::equal(original.Data().begin(), original.Data().end(), stream.Data().begin()))
        << "the same bytes as LibreOffice's";
    EXPECT_TRUE(std::all_of(
        stream.Data().begin() + original.Size(), stream.Data().end(), [](auto b) { return b == 0; }));
}

// A workbook that xlwt wrote, given a FILEPASS and enciphered by us: other
// programs open it with the password and see every sheet and cell.
TEST(BIFFStreamInterop, OthersReadWhatWeEncipher)
{
    TempDir dir;
    Oracle({ "xlwt", (dir / "plain.xls").string(), "small" });
    const std::string expectedCells = Oracle({ "cells", (dir / "plain.xls").string() });
    ASSERT_NE(expectedCells.find("Data 0 1 12.5"), std::string::npos) << expectedCells;

    TCFile source(TCFile::cfOpenRead, dir / "plain.xls");
    std::vector<Record> records = WalkRecords(source.Root().FindStream("Workbook")->Data());
    ASSERT_FALSE(records.empty());
    ASSERT_EQ(records[0].Number, 0x0809u);

    const std::u16string password = u"Пароль";
    TFilePass filePass;
    TBytes16 keyHash;
    MakeFilePass(
        password, filePass.Salt, filePass.EncryptedVerifier, keyHash, filePass.EncryptedVerifierHash);
    const auto body = FilePassBody(filePass);
    records.insert(records.begin() + 1, { FilePassRecord, body });
    // Every sheet moved by the FILEPASS record: 4 header bytes and its body.
    for (Record& r : records) {
        if (r.Number != 0x0085)
            continue;
        std::uint32_t offset = r.Body[0] | (r.Body[1] << 8) | (r.Body[2] << 16) | (r.Body[3] << 24);
        offset += static_cast<std::uint32_t>(4 + body.size());
        for (int i = 0; i < 4; ++i)
            r.Body[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (8 * i));
    }
    {
        TCFile target(TCFile::cfCreate, dir / "locked.xls");
        WriteEnciphered(target.Root().CreateStream("Workbook"), records, keyHash);
        target.Commit();
    }
    Oracle({ "decrypt", (dir / "locked.xls").string(), (dir / "opened.xls").string(), "Пароль" });
    EXPECT_EQ(Oracle({ "cells", (dir / "opened.xls").string() }), expectedCells);

    // And we read it back with the password.
    TCFile locked(TCFile::cfOpenRead, dir / "locked.xls");
    EXPECT_EQ(Decipher(*locked.Root().FindStream("Workbook"), password), records);
}
