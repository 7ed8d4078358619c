// MD5, RC4, the password key hash and verifier, block keys and FILEPASS data.
#include "CompoundFileTestSupport.h"

#include <cstring>

using namespace xls;
using xlstest::Hex;

namespace {

// Checks the encryption code from the bottom up: digest and cipher against published values, then
// the password block, the verifier and the block keys built on them, and last the FILEPASS body,
// written and read. The verifier and block key tests hold the library against itself, as when
// VerifyPassword gets what MakeFilePass made. Each test sets up its own contexts and cipher
// states, so they can run in any order.
std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return { text.begin(), text.end() };
}

struct DigestCase {
    const char* Input;
    const char* Digest;
};

} // namespace

TEST(Encryption, Md5TestSuiteOfRfc1321)
{
    const DigestCase cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
            "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const DigestCase& c : cases)
        EXPECT_EQ(Hex(MD5Digest(Bytes(c.Input))), c.Digest) << c.Input;
}

TEST(Encryption, Md5UpdateInPieces)
{
    const auto text
        = Bytes("12345678901234567890123456789012345678901234567890123456789012345678901234567890");
    TMD5Context context;
    MD5Init(context);
    // Seven does not divide the 64-byte MD5 block, so the context has to buffer: of these 80 bytes
    // the tenth piece covers 63 to 69 and straddles the block's end, and the last piece has only 3
    // bytes.
    for (std::size_t at = 0; at < text.size(); at += 7)
        MD5Update(context, text.data() + at, std::min<std::size_t>(7, text.size() - at));
    EXPECT_EQ(Hex(MD5Final(context)), "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(Encryption, Rc4PublishedVectors)
{
    struct Rc4Case {
        const char* Key;
        const char* Plain;
        const char* Cipher;
    };
    const Rc4Case cases[] = {
        { "Key", "Plaintext", "bbf316e8d940af0ad3" },
        { "Wiki", "pedia", "1021bf0420" },
        { "Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333" },
    };
    for (const Rc4Case& c : cases) {
        TRC4State state;
        RC4Init(reinterpret_cast<const std::uint8_t*>(c.Key), std::strlen(c.Key), state);
        auto bytes = Bytes(c.Plain);
        // In two calls: the indices carry over between them.
        RC4Crypt(bytes.data(), 3, state);
        // Needs a plain text of at least 3 bytes, or the size would wrap around; the shortest
        // here, "pedia", leaves 2.
        RC4Crypt(bytes.data() + 3, bytes.size() - 3, state);
        EXPECT_EQ(Hex(bytes), c.Cipher) << c.Key;
    }
}

TEST(Encryption, PasswordBlockEdges)
{
    std::array<std::uint8_t, 64> block;
    // With no characters the 0x80 end mark moves to byte 0 and the bit length at byte 56 is 0.
    PasswordBlock(u"", block);
    EXPECT_EQ(block[0], 0x80);
    EXPECT_EQ(block[56], 0);

    PasswordBlock(u"Ab", block);
    // Each character takes two bytes, low byte first, and the mark follows at once: 41 00, 62 00,
    // 80. Two characters make 32 bits.
    EXPECT_EQ(Hex(std::span(block).first(5)), "4100620080");
    EXPECT_EQ(block[56], 32);

    // The longest password allowed: 15 characters fill bytes 0 to 29, so the mark lands on byte
    // 30, and 15 * 16 = 240 bits still fit the one length byte. The letter is U+042F, stored as 2F
    // 04.
    const std::u16string fifteen(15, u'Я');
    PasswordBlock(fifteen, block);
    EXPECT_EQ(block[0], 0x2F);
    EXPECT_EQ(block[1], 0x04);
    EXPECT_EQ(block[30], 0x80);
    EXPECT_EQ(block[56], 240);

    // Caught by hand instead of with EXPECT_THROW because the message text is checked too.
    try {
        PasswordBlock(std::u16string(16, u'a'), block);
        ADD_FAILURE() << "16 characters accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "File protection password must have 0-15 characters.");
    }
}

TEST(Encryption, MadeFilePassVerifies)
{
    for (const std::u16string& password : { std::u16string(u""), std::u16string(u"secret"),
             std::u16string(u"Пароль"), std::u16string(15, u'z'), std::u16string(DefaultPassword) }) {
        TBytes16 salt, verifier, keyHash, verifierHash;
        MakeFilePass(password, salt, verifier, keyHash, verifierHash);
        EXPECT_EQ(salt, verifier) << "salt and encrypted verifier are one value";
        TBytes16 checked;
        EXPECT_TRUE(VerifyPassword(password, salt, verifier, checked, verifierHash));
        EXPECT_EQ(checked, keyHash);
        // Dropping the first character turns "secret" into "ecret"; an empty password has nothing
        // to drop, so it gets "x".
        const std::u16string wrong = password.empty() ? u"x" : password.substr(1);
        EXPECT_FALSE(VerifyPassword(wrong, salt, verifier, checked, verifierHash));
        // VerifyPassword fills the key hash on failure too, so a caller must go by its return
        // value and not by the hash.
        EXPECT_NE(checked, keyHash) << "a wrong password still hands out its own key hash";
    }
    TBytes16 a, b, c, d;
    EXPECT_THROW(MakeFilePass(std::u16string(16, u'a'), a, b, c, d), std::runtime_error);
}

TEST(Encryption, BlocksUseTheirOwnKeys)
{
    const TBytes16 keyHash
        = DeriveKeyHash(u"password", TBytes16 { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 });
    // Enciphering zeros yields the bare keystream, so the two blocks can differ only through their
    // block numbers.
    std::vector<std::uint8_t> zeros(CryptBlockSize, 0), block0(CryptBlockSize), block1(CryptBlockSize);
    TRC4State state;
    CryptBlock(zeros.data(), block0.data(), 0, keyHash, state);
    CryptBlock(zeros.data(), block1.data(), 1, keyHash, state);
    EXPECT_NE(block0, block1);

    // Byte k of a block is XORed with the k-th keystream byte of that block's key.
    TRC4State stream;
    BlockKey(1, keyHash, stream);
    std::vector<std::uint8_t> keystream(CryptBlockSize, 0);
    RC4Crypt(keystream.data(), keystream.size(), stream);
    // CryptBlock had already used its state for block 0, yet block 1 matches a freshly keyed
    // stream: the key comes from the block number, not from what the state held before.
    EXPECT_EQ(block1, keystream);

    // Deciphering is enciphering again.
    std::vector<std::uint8_t> back(CryptBlockSize);
    CryptBlock(block1.data(), back.data(), 1, keyHash, state);
    EXPECT_EQ(back, zeros);
}

TEST(Encryption, FilePassBody)
{
    TFilePass filePass;
    // Three different fill bytes, so that fields swapped in writing or reading would show.
    filePass.Salt.fill(0x11);
    filePass.EncryptedVerifier.fill(0x22);
    filePass.EncryptedVerifierHash.fill(0x33);
    const auto body = FilePassBody(filePass);
    ASSERT_EQ(body.size(), FilePassBodySize);
    // The body opens with three little-endian words of 1; the three 16-byte fields bring 6 bytes
    // to 54.
    EXPECT_EQ(Hex(std::span(body).first(6)), "010001000100");
    const TFilePass read = ReadFilePass(body);
    EXPECT_EQ(read.Salt, filePass.Salt);
    EXPECT_EQ(read.EncryptedVerifier, filePass.EncryptedVerifier);
    EXPECT_EQ(read.EncryptedVerifierHash, filePass.EncryptedVerifierHash);
}

TEST(Encryption, FilePassRefusals)
{
    struct RefusalCase {
        std::vector<std::uint8_t> Body;
        const char* Message;
    };
    // An acceptable head, the words 1, 1, 1, from which the refused bodies below are made.
    std::vector<std::uint8_t> full(54, 0);
    full[0] = 1;
    full[2] = 1;
    full[4] = 1;
    auto xor_ = full;
    xor_[0] = 0;
    auto strong = full;
    strong[4] = 2;
    strong[2] = 2;
    // An empty body counts as an unsupported type, while 20 bytes with a good head but only 14 of
    // the 48 after it are reported as an invalid password.
    const RefusalCase cases[] = {
        { xor_, "Error: data is protected, and this encryption type not supported." },
        { {}, "Error: data is protected, and this encryption type not supported." },
        { strong, "Error: strong encryption not supported." },
        { std::vector<std::uint8_t>(full.begin(), full.begin() + 20),
            "Error: file is protected, and password is invalid!" },
    };
    for (const RefusalCase& c : cases) {
        try {
            ReadFilePass(c.Body);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}
