#pragma once
// The password encryption of BIFF8 workbooks (FILEPASS type 1, version 1.1):
// MD5, RC4, the key hash made from a password and a salt, the check of a
// stored verifier, the RC4 key of each 1,024-byte block, and new FILEPASS data.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

using TBytes16 = std::array<std::uint8_t, 16>;

// ---------------------------------------------------------------------------
// MD5 (RFC 1321)

struct TMD5Context {
    std::array<std::uint32_t, 4> State {};
    std::array<std::uint32_t, 2> Count {}; // bit count, low word first
    std::array<std::uint8_t, 64> Buffer {};
};

void MD5Init(TMD5Context& Context);
void MD5Update(TMD5Context& Context, const std::uint8_t* Bytes, std::size_t Length);
void MD5Transform(std::array<std::uint32_t, 4>& State, const std::uint8_t* Block);
// The padding and the digest (state words, least significant byte first).
// The key derivation pads its blocks by hand; this serves everything else.
TBytes16 MD5Final(TMD5Context& Context);
TBytes16 MD5Digest(std::span<const std::uint8_t> Bytes);

// ---------------------------------------------------------------------------
// RC4

// The 256-byte permutation, then the indices i and j.
using TRC4State = std::array<std::uint8_t, 258>;

void RC4Init(const std::uint8_t* Key, std::size_t KeyLength, TRC4State& State);
void RC4Crypt(std::uint8_t* Bytes, std::size_t Count, TRC4State& State);

// ---------------------------------------------------------------------------
// Passwords and keys

constexpr std::size_t MaxPasswordLength = 15;
constexpr std::size_t CryptBlockSize = 1024;

// The password Excel encrypts a write-protected workbook with when the user
// gave none; readers try it after the given password.
inline constexpr std::u16string_view DefaultPassword = u"VelvetSweatshop";

// The padded MD5 input of a password (UTF-16LE, 0x80, bit length at 56).
// More than 15 characters: std::runtime_error "File protection password must
// have 0-15 characters.".
void PasswordBlock(std::u16string_view Password, std::array<std::uint8_t, 64>& Block);

// The key hash of a password and a salt.
TBytes16 DeriveKeyHash(std::u16string_view Password, const TBytes16& Salt);

// The RC4 state of block `BlockNumber` of the stream.
void BlockKey(std::uint32_t BlockNumber, const TBytes16& KeyHash, TRC4State& State);

// Output = input XOR the keystream of the block (1,024 bytes each way).
void CryptBlock(const std::uint8_t* Input, std::uint8_t* Output, std::uint32_t BlockNumber,
    const TBytes16& KeyHash, TRC4State& State);

// True when the password opens a file of that salt and verifier; KeyHash gets
// the key hash of the password in any case.
bool VerifyPassword(std::u16string_view Password, const TBytes16& Salt, const TBytes16& EncryptedVerifier,
    TBytes16& KeyHash, const TBytes16& EncryptedVerifierHash);

// New FILEPASS data for a password. The salt and the encrypted verifier are
// the same 16 random bytes.
void MakeFilePass(std::u16string_view Password, TBytes16& Salt, TBytes16& EncryptedVerifier,
    TBytes16& KeyHash, TBytes16& EncryptedVerifierHash);

// ---------------------------------------------------------------------------
// The FILEPASS record body

constexpr std::uint16_t FilePassRecord = 0x002F;
constexpr std::size_t FilePassBodySize = 54;

struct TFilePass {
    TBytes16 Salt {};
    TBytes16 EncryptedVerifier {};
    TBytes16 EncryptedVerifierHash {};
};

// Type 1, major version 1, minor version 1, then the three 16-byte fields.
std::vector<std::uint8_t> FilePassBody(const TFilePass& FilePass);

// Reads a FILEPASS body. Another encryption type: std::runtime_error "Error:
// data is protected, and this encryption type not supported."; another minor
// version: "Error: strong encryption not supported."; a body too short for its
// fields: "Error: file is protected, and password is invalid!".
TFilePass ReadFilePass(std::span<const std::uint8_t> Body);

} // namespace xls
