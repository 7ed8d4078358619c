/*
 * Implements MD5 and RC4 and builds on them the password protection of a workbook. A password and
 * a salt go through DeriveKeyHash to a key hash; BlockKey mixes that with a block number into a
 * fresh RC4 state, and CryptBlock runs the state over one block of data. MakeFilePass creates the
 * salt and verifier values for a new password, VerifyPassword checks a password against them, and
 * both hand back the key hash that CryptBlock needs. FilePassBody and ReadFilePass turn those
 * stored values into a record body and back.
 */
#include "xls/Encryption.h"

#include <cstring>
#include <random>
#include <stdexcept>

namespace xls {

namespace {

// One constant for each of the 64 steps of MD5Transform, taken in step order, so the order of the
// entries matters.
constexpr std::array<std::uint32_t, 64> Sines = {
    0xd76aa478,
    0xe8c7b756,
    0x242070db,
    0xc1bdceee,
    0xf57c0faf,
    0x4787c62a,
    0xa8304613,
    0xfd469501,
    0x698098d8,
    0x8b44f7af,
    0xffff5bb1,
    0x895cd7be,
    0x6b901122,
    0xfd987193,
    0xa679438e,
    0x49b40821,
    0xf61e2562,
    0xc040b340,
    0x265e5a51,
    0xe9b6c7aa,
    0xd62f105d,
    0x02441453,
    0xd8a1e681,
    0xe7d3fbc8,
    0x21e1cde6,
    0xc33707d6,
    0xf4d50d87,
    0x455a14ed,
    0xa9e3e905,
    0xfcefa3f8,
    0x676f02d9,
    0x8d2a4c8a,
    0xfffa3942,
    0x8771f681,
    0x6d9d6122,
    0xfde5380c,
    0xa4beea44,
    0x4bdecfa9,
    0xf6bb4b60,
    0xbebfbc70,
    0x289b7ec6,
    0xeaa127fa,
    0xd4ef3085,
    0x04881d05,
    0xd9d4d039,
    0xe6db99e5,
    0x1fa27cf8,
    0xc4ac5665,
    0xf4292244,
    0x432aff97,
    0xab9423a7,
    0xfc93a039,
    0x655b59c3,
    0x8f0ccc92,
    0xffeff47d,
    0x85845dd1,
    0x6fa87e4f,
    0xfe2ce6e0,
    0xa3014314,
    0x4e0811a1,
    0xf7537e82,
    0xbd3af235,
    0x2ad7d2bb,
    0xeb86d391,
};

// Four rotation counts for each round of 16 steps, used in turn: step 17 is in round 1, column 1,
// so it takes entry 5, which is 9.
constexpr std::array<int, 16> Shifts = { 7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21 };

// Needs n from 1 to 31, because shifting a 32-bit value by 32 is undefined; the table's counts run
// from 4 to 23.
std::uint32_t RotateLeft(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void StoreDigest(const std::array<std::uint32_t, 4>& state, TBytes16& digest)
{
    // Each word goes out lowest byte first, so digest[4] is the low byte of state[1].
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            digest[static_cast<std::size_t>(4 * w + b)]
                = static_cast<std::uint8_t>(state[static_cast<std::size_t>(w)] >> (8 * b));
}

void InitState(std::array<std::uint32_t, 4>& state)
{
    state = { 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476 };
}

// MD5 of at most 55 bytes: one block padded by hand, as the key derivation does.
TBytes16 ShortDigest(const std::uint8_t* bytes, std::size_t length)
{
    std::array<std::uint8_t, 64> block {};
    std::memcpy(block.data(), bytes, length);
    // The end mark may sit at byte 55 at the latest, since the bit length starts at byte 56; hence
    // the limit of 55 bytes.
    block[length] = 0x80;
    block[56] = static_cast<std::uint8_t>(length * 8);
    // The second length byte is needed from 32 bytes on: 55 bytes are 440 bits, 0x01B8, stored as
    // B8 01.
    block[57] = static_cast<std::uint8_t>((length * 8) >> 8);
    std::array<std::uint32_t, 4> state;
    InitState(state);
    MD5Transform(state, block.data());
    TBytes16 digest;
    StoreDigest(state, digest);
    return digest;
}

} // namespace

// ---------------------------------------------------------------------------

void MD5Init(TMD5Context& Context)
{
    InitState(Context.State);
    // Count is the message length in bits as a 64-bit number, low word first.
    Context.Count = { 0, 0 };
    Context.Buffer.fill(0);
}

// Folds one 64-byte block into State. The caller does the padding and sets the starting state,
// which lets the key derivation call this directly with blocks it has padded itself.
void MD5Transform(std::array<std::uint32_t, 4>& State, const std::uint8_t* Block)
{
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<std::uint32_t>(Block[4 * i]) | (static_cast<std::uint32_t>(Block[4 * i + 1]) << 8)
            | (static_cast<std::uint32_t>(Block[4 * i + 2]) << 16)
            | (static_cast<std::uint32_t>(Block[4 * i + 3]) << 24);
    std::uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round reads all 16 words once in its own order, as the multipliers 5, 3 and 7
            // share no factor with 16. Step 16 reads word 1, step 32 word 5 and step 48 word 0.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Computed before the four variables move along, because it needs the old value of each.
        const std::uint32_t next = b
            + RotateLeft(a + f + Sines[static_cast<std::size_t>(i)] + m[g],
                Shifts[static_cast<std::size_t>((i / 16) * 4 + i % 4)]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the previous state, not replacing it, chains this block to those before it.
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
}

void MD5Update(TMD5Context& Context, const std::uint8_t* Bytes, std::size_t Length)
{
    // Bytes already waiting in the buffer, taken from the count before this call's length is added
    // to it.
    std::size_t index = (Context.Count[0] >> 3) & 0x3F;
    const std::uint64_t bits = (static_cast<std::uint64_t>(Context.Count[1]) << 32 | Context.Count[0])
        + (static_cast<std::uint64_t>(Length) << 3);
    Context.Count[0] = static_cast<std::uint32_t>(bits);
    Context.Count[1] = static_cast<std::uint32_t>(bits >> 32);
    std::size_t done = 0;
    if (index > 0) {
        // Tops up a partly filled buffer first. With 60 bytes waiting and 10 given, 4 complete the
        // block and the other 6 end up at the buffer's start.
        const std::size_t take = std::min(Length, 64 - index);
        std::memcpy(Context.Buffer.data() + index, Bytes, take);
        done = take;
        index += take;
        if (index < 64)
            return;
        MD5Transform(Context.State, Context.Buffer.data());
    }
    // Whole blocks are hashed straight from the caller's bytes, without passing through the
    // buffer.
    for (; done + 64 <= Length; done += 64)
        MD5Transform(Context.State, Bytes + done);
    if (done < Length)
        std::memcpy(Context.Buffer.data(), Bytes + done, Length - done);
}

TBytes16 MD5Final(TMD5Context& Context)
{
    // The length is saved before padding, because MD5Update counts the padding bytes too.
    std::uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<std::uint8_t>(Context.Count[0] >> (8 * i));
        length[4 + i] = static_cast<std::uint8_t>(Context.Count[1] >> (8 * i));
    }
    const std::size_t index = (Context.Count[0] >> 3) & 0x3F;
    // Pads to 56 bytes within a block so that the 8 length bytes complete it. With 3 bytes waiting
    // it adds 53; with 60 there is no room left, so it adds 60 and ends in the next block. The
    // result runs from 1 to 64, which fits pad.
    const std::size_t padding = index < 56 ? 56 - index : 120 - index;
    std::uint8_t pad[64] = { 0x80 };
    MD5Update(Context, pad, padding);
    MD5Update(Context, length, 8);
    TBytes16 digest;
    StoreDigest(Context.State, digest);
    // The context has absorbed the padding by now, so it needs MD5Init before another message.
    return digest;
}

TBytes16 MD5Digest(std::span<const std::uint8_t> Bytes)
{
    TMD5Context context;
    MD5Init(context);
    MD5Update(context, Bytes.data(), Bytes.size());
    return MD5Final(context);
}

// ---------------------------------------------------------------------------

void RC4Init(const std::uint8_t* Key, std::size_t KeyLength, TRC4State& State)
{
    for (int i = 0; i < 256; ++i)
        State[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        // The key is repeated over the 256 steps; KeyLength must not be zero, as it is the
        // divisor. The cast keeps j within the table by wrapping at 256.
        j = static_cast<std::uint8_t>(j + State[i] + Key[i % KeyLength]);
        std::swap(State[i], State[j]);
    }
    // The two bytes after the permutation hold the running indexes i and j, which RC4Crypt picks
    // up and stores back.
    State[256] = 0;
    State[257] = 0;
}

// XORs the bytes with the key stream in place, so the same call encrypts and decrypts. The stream
// goes on from where the last call on this State stopped, so both sides must process the same
// number of bytes in the same order.
void RC4Crypt(std::uint8_t* Bytes, std::size_t Count, TRC4State& State)
{
    std::uint8_t i = State[256];
    std::uint8_t j = State[257];
    for (std::size_t n = 0; n < Count; ++n) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + State[i]);
        std::swap(State[i], State[j]);
        Bytes[n] ^= State[static_cast<std::uint8_t>(State[i] + State[j])];
    }
    State[256] = i;
    State[257] = j;
}

// ---------------------------------------------------------------------------

void PasswordBlock(std::u16string_view Password, std::array<std::uint8_t, 64>& Block)
{
    if (Password.size() > MaxPasswordLength)
        throw std::runtime_error("File protection password must have 0-15 characters.");
    Block.fill(0);
    for (std::size_t i = 0; i < Password.size(); ++i) {
        Block[2 * i] = static_cast<std::uint8_t>(Password[i]);
        Block[2 * i + 1] = static_cast<std::uint8_t>(Password[i] >> 8);
    }
    // The password takes two bytes a character, low byte first, and the end mark follows it; an
    // empty password puts the mark at byte 0.
    Block[2 * Password.size()] = 0x80;
    // Bit length at 16 bits a character: 15 characters give 240, which still fits this single
    // byte.
    Block[56] = static_cast<std::uint8_t>(Password.size() * 16);
}

// Hashes the password alone, then hashes the first 5 bytes of that digest together with the salt.
// The result has 16 bytes, of which BlockKey uses the first 5.
TBytes16 DeriveKeyHash(std::u16string_view Password, const TBytes16& Salt)
{
    std::array<std::uint8_t, 64> block;
    PasswordBlock(Password, block);
    std::array<std::uint32_t, 4> state;
    InitState(state);
    MD5Transform(state, block.data());
    TBytes16 h0;
    StoreDigest(state, h0);

    // Sixteen times the first 5 bytes of H0 and the salt: 336 bytes, whose last
    // block is padded by hand with the bit length 2,688.
    std::array<std::uint8_t, 336> input;
    for (std::size_t r = 0; r < 16; ++r) {
        std::memcpy(input.data() + 21 * r, h0.data(), 5);
        std::memcpy(input.data() + 21 * r + 5, Salt.data(), 16);
    }
    InitState(state);
    // Takes the five whole blocks, 320 bytes; the 16 bytes left over go into the padded block
    // below.
    for (std::size_t offset = 0; offset + 64 <= input.size(); offset += 64)
        MD5Transform(state, input.data() + offset);
    std::array<std::uint8_t, 64> last {};
    std::memcpy(last.data(), input.data() + 320, 16);
    last[16] = 0x80;
    // 2,688 is 0x0A80, stored low byte first.
    last[56] = 0x80;
    last[57] = 0x0A;
    MD5Transform(state, last.data());
    TBytes16 h1;
    StoreDigest(state, h1);
    return h1;
}

// Hashes 5 bytes of the key hash and the block number, low byte first, into a 16-byte RC4 key.
// Each call restarts the key stream, so a block can be processed without going through those
// before it.
void BlockKey(std::uint32_t BlockNumber, const TBytes16& KeyHash, TRC4State& State)
{
    std::uint8_t input[9];
    std::memcpy(input, KeyHash.data(), 5);
    for (int i = 0; i < 4; ++i)
        input[5 + i] = static_cast<std::uint8_t>(BlockNumber >> (8 * i));
    const TBytes16 key = ShortDigest(input, sizeof input);
    RC4Init(key.data(), key.size(), State);
}

void CryptBlock(const std::uint8_t* Input, std::uint8_t* Output, std::uint32_t BlockNumber,
    const TBytes16& KeyHash, TRC4State& State)
{
    // Copied first and then processed in Output, so Input stays unchanged; the two must not
    // overlap.
    std::memcpy(Output, Input, CryptBlockSize);
    BlockKey(BlockNumber, KeyHash, State);
    // State carries on between the 16-byte pieces, so the result equals one pass over the block.
    // CryptBlockSize must be a multiple of 16, or the last piece would run past it.
    for (std::size_t offset = 0; offset < CryptBlockSize; offset += 16)
        RC4Crypt(Output + offset, 16, State);
}

bool VerifyPassword(std::u16string_view Password, const TBytes16& Salt, const TBytes16& EncryptedVerifier,
    TBytes16& KeyHash, const TBytes16& EncryptedVerifierHash)
{
    // KeyHash is overwritten even when the password turns out wrong, so it is of use only after a
    // true answer.
    KeyHash = DeriveKeyHash(Password, Salt);
    TRC4State state;
    BlockKey(0, KeyHash, state);
    TBytes16 verifier = EncryptedVerifier;
    TBytes16 verifierHash = EncryptedVerifierHash;
    // The verifier must come first: its hash was encrypted with the key stream bytes that follow
    // the verifier's 16.
    RC4Crypt(verifier.data(), verifier.size(), state);
    RC4Crypt(verifierHash.data(), verifierHash.size(), state);
    return ShortDigest(verifier.data(), verifier.size()) == verifierHash;
}

void MakeFilePass(std::u16string_view Password, TBytes16& Salt, TBytes16& EncryptedVerifier,
    TBytes16& KeyHash, TBytes16& EncryptedVerifierHash)
{
    std::array<std::uint8_t, 64> check;
    PasswordBlock(Password, check); // refuses a long password before anything is made
    std::random_device random;
    // Four random draws fill the 16 bytes, four bytes from each.
    for (std::size_t i = 0; i < Salt.size(); i += 4) {
        const std::uint32_t r = random();
        for (std::size_t b = 0; b < 4; ++b)
            Salt[i + b] = static_cast<std::uint8_t>(r >> (8 * b));
    }
    // The salt's bytes also serve as the encrypted verifier, and the plain verifier is whatever
    // they decrypt to under block 0's key.
    EncryptedVerifier = Salt;
    KeyHash = DeriveKeyHash(Password, Salt);
    TRC4State state;
    BlockKey(0, KeyHash, state);
    TBytes16 verifier = EncryptedVerifier;
    RC4Crypt(verifier.data(), verifier.size(), state);
    EncryptedVerifierHash = ShortDigest(verifier.data(), verifier.size());
    // Uses the same state without restarting it, so the hash takes key stream bytes 16 to 31, as
    // VerifyPassword expects.
    RC4Crypt(EncryptedVerifierHash.data(), EncryptedVerifierHash.size(), state);
}

// ---------------------------------------------------------------------------

std::vector<std::uint8_t> FilePassBody(const TFilePass& FilePass)
{
    // Three 16-bit words of 1, low byte first, then three 16-byte values: 54 bytes, in the layout
    // ReadFilePass takes apart.
    std::vector<std::uint8_t> body { 1, 0, 1, 0, 1, 0 };
    body.insert(body.end(), FilePass.Salt.begin(), FilePass.Salt.end());
    body.insert(body.end(), FilePass.EncryptedVerifier.begin(), FilePass.EncryptedVerifier.end());
    body.insert(body.end(), FilePass.EncryptedVerifierHash.begin(), FilePass.EncryptedVerifierHash.end());
    return body;
}

TFilePass ReadFilePass(std::span<const std::uint8_t> Body)
{
    // The size is tested before the bytes are read, here and below, so a truncated body ends in
    // one of these errors. Bytes 2 and 3 are not examined.
    if (Body.size() < 2 || (Body[0] | (Body[1] << 8)) != 1)
        throw std::runtime_error("Error: data is protected, and this encryption type not supported.");
    if (Body.size() < 6 || (Body[4] | (Body[5] << 8)) != 1)
        throw std::runtime_error("Error: strong encryption not supported.");
    if (Body.size() < FilePassBodySize)
        throw std::runtime_error("Error: file is protected, and password is invalid!");
    TFilePass filePass;
    // The values start at 6, 22 and 38, right after the three words; bytes beyond the last value
    // are ignored.
    std::memcpy(filePass.Salt.data(), Body.data() + 6, 16);
    std::memcpy(filePass.EncryptedVerifier.data(), Body.data() + 22, 16);
    std::memcpy(filePass.EncryptedVerifierHash.data(), Body.data() + 38, 16);
    return filePass;
}

} // namespace xls
