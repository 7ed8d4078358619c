#pragma once
// TBIFFStream: BIFF8 records over the workbook stream of a compound file, in
// blocks of 1,024 bytes that RC4 enciphers and deciphers one at a time.
//
// Record headers are never enciphered, and neither are the bodies that other
// programs read before they know the key or that Excel keeps plain: BOF,
// FILEPASS, INTERFACEHDR, USREXCL, FILELOCK, RRDINFO, RRDHEAD and the stream
// offset (the first 4 bytes) of BOUNDSHEET. Enciphering those would leave
// every sheet's BOF unreadable to other programs. They still use up their
// bytes of the keystream, whose position is the offset within the block.
//
// Reading and writing keep positions, blocks and keys of their own, so one
// stream can read records back and rewrite them enciphered in place: the
// write position never passes the read position.

#include "xls/CFile.h"
#include "xls/EasyStream.h"
#include "xls/Encryption.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace xls {

struct TBIFFRecord {
    TEasyStream Data; // the body; at position 0 after a read
    std::uint32_t RecordNumber = 0;
    std::uint32_t Size = 0; // 0..65535
};

class TBIFFStream {
public:
    static constexpr std::size_t BlockSize = CryptBlockSize;

    explicit TBIFFStream(TCFileStream& Stream);
    TBIFFStream(const TBIFFStream&) = delete;
    TBIFFStream& operator=(const TBIFFStream&) = delete;

    std::int64_t GetSize() const { return FStream.Size(); }
    std::int64_t GetPosition() const { return FStream.Position(); }
    // Back to offset 0 for reading and writing; ECFileError 6 when the stream
    // cannot be positioned.
    void Reset();

    // Deciphers from here on, including the rest of the block already read.
    void SetReadKey(const TBytes16& KeyHash);
    // Enciphers the bodies of the records written from here on.
    void SetWriteKey(const TBytes16& KeyHash);
    bool Encrypted() const { return FReadEncrypted || FWriteEncrypted; }

    TBIFFRecord& Rec() { return FRec; }

    // The next record into Rec; false at the end of the stream's bytes.
    // Records of number 0 (the zero filling of a stream reads as such) are
    // passed over.
    bool ReadRecord();
    // The same with the body not copied into Rec.Data, which stays as it was:
    // body shows it where the stream holds it, until the next read. At the end
    // body is left as it was (the bytes it shows may have changed).
    bool ReadRecord(std::span<const std::uint8_t>& body);
    // The offset of the record that ran on past the end of the stream's
    // bytes (read completed with zeros, or not at all), or -1.
    std::int64_t RunPastEndAt() const { return FRunPastEnd; }
    // The offset of the last record read.
    std::int64_t RecordStart() const { return FRecordStart; }
    // Writes Rec (its number and body; the size is the body's). A body longer
    // than 65,535 bytes is std::length_error; a write the stream refuses is
    // ECFileError 7.
    void WriteRecord();
    // Writes the block in progress, filled up with zero bytes.
    void Flush();

    // How many leading body bytes of a record stay plain in an encrypted stream.
    static std::size_t PlainBodyBytes(std::uint32_t RecordNumber, std::size_t Size);

private:
    using TBlock = std::array<std::uint8_t, BlockSize>;

    bool ReadBlock();
    bool ReadBytes(std::uint8_t* out, std::size_t count, std::size_t plainCount);
    template<class TClear, class TTake> bool ReadRecordWith(TClear clear, TTake take);
    bool SkipBytes(std::size_t count);
    void NoteRunPastEnd();
    void WriteBytes(const std::uint8_t* bytes, std::size_t count, std::size_t plainCount);
    void WriteBlock();

    TCFileStream& FStream;
    TBIFFRecord FRec;

    // Reading: the block as stored and deciphered.
    bool FReadEncrypted = false;
    TBytes16 FReadKeyHash {};
    TRC4State FReadRc4State {};
    bool FBlockValid = false;
    TBlock FBuffer {};
    TBlock FCryptBuffer {};
    std::vector<std::uint8_t> FBody;
    std::int32_t FBlockNumber = -1;
    std::size_t FBlockPos = 0;
    std::size_t FBlockEnd = 0; // the stream's bytes in the block; the rest is filling
    std::int64_t FReadOffset = 0;
    std::int64_t FRecordStart = 0;
    std::int64_t FRunPastEnd = -1;

    // Writing: the plain block being filled, which of its bytes stay plain.
    bool FWriteEncrypted = false;
    TBytes16 FWriteKeyHash {};
    TRC4State FWriteRc4State {};
    TBlock FWriteBuffer {};
    TBlock FWriteCryptBuffer {};
    TBlock FPlainMask {};
    std::int32_t FWriteBlockNumber = -1;
    std::size_t FWriteBlockPos = 0;
    std::int64_t FWriteOffset = 0;
};

} // namespace xls
