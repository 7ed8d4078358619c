// The password check against a workbook that LibreOffice encrypted with RC4.
#include "CompoundFileTestSupport.h"

using namespace xls;
using namespace xlstest;

namespace {

// Pulls the FILEPASS body out of an encrypted workbook's stream, splits it into salt, verifier and
// verifier hash, and tries right and wrong passwords on them. The tests share no state: each reads
// the fixture anew or hands its path to the oracle.
constexpr std::u16string_view FixturePassword = u"Ortamir10";

// The FILEPASS body of a workbook stream (record headers are never encrypted).
std::vector<std::uint8_t> FilePassOf(std::span<const std::uint8_t> stream)
{
    std::size_t at = 0;
    // Number and size are two little-endian bytes each: size bytes 36 00 mean a 54-byte body, so
    // the next header lies 58 bytes on.
    while (at + 4 <= stream.size()) {
        const unsigned number = stream[at] | (stream[at + 1] << 8);
        const std::size_t size = stream[at + 2] | (stream[at + 3] << 8);
        // A size running past the end stops the walk with an empty result, which keeps the
        // iterators below inside the stream.
        if (at + 4 + size > stream.size())
            break;
        if (number == FilePassRecord)
            return { stream.begin() + static_cast<std::ptrdiff_t>(at + 4),
                stream.begin() + static_cast<std::ptrdiff_t>(at + 4 + size) };
        at += 4 + size;
    }
    return {};
}

TFilePass FixtureFilePass()
{
    TCFile file(TCFile::cfOpenRead, FixturePath("libreoffice_password_rc4.xls"));
    const TCFileStream* book = file.Root().FindStream("Workbook");
    EXPECT_NE(book, nullptr);
    const auto body = FilePassOf(book->Data());
    EXPECT_EQ(body.size(), FilePassBodySize);
    return ReadFilePass(body);
}

} // namespace

TEST(EncryptionInterop, LibreOfficePasswordIsAccepted)
{
    const TFilePass filePass = FixtureFilePass();
    TBytes16 keyHash;
    EXPECT_TRUE(VerifyPassword(
        FixturePassword, filePass.Salt, filePass.EncryptedVerifier, keyHash, filePass.EncryptedVerifierHash));
}

TEST(EncryptionInterop, WrongPasswordsAreRejected)
{
    const TFilePass filePass = FixtureFilePass();
    TBytes16 keyHash;
    // Near misses come first: one differs only in the case of a letter, the next lacks the last
    // character.
    for (std::u16string_view wrong : { std::u16string_view(u"ortamir10"), std::u16string_view(u"Ortamir1"),
             std::u16string_view(u""), DefaultPassword })
        EXPECT_FALSE(VerifyPassword(
            wrong, filePass.Salt, filePass.EncryptedVerifier, keyHash, filePass.EncryptedVerifierHash));
}

// The fixture is what it claims: msoffcrypto opens it with that password.
TEST(EncryptionInterop, OracleAgreesOnTheFixture)
{
    TempDir dir;
    // Decrypting must come first, as the second call reads the plain copy.
    Oracle({ "decrypt", FixturePath("libreoffice_password_rc4.xls").string(), (dir / "plain.xls").string(),
        "Ortamir10" });
    const std::string cells = Oracle({ "cells", (dir / "plain.xls").string() });
    EXPECT_NE(cells.find("Sheet1 0 1 42.5"), std::string::npos) << cells;
}
