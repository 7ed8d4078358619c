#include "xls/BIFFStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace xls {

namespace {

constexpr std::uint32_t RecordBof = 0x0809;
constexpr std::uint32_t RecordFilePass = 0x002F;
constexpr std::uint32_t RecordInterfaceHdr = 0x00E1;
constexpr std::uint32_t RecordUsrExcl = 0x0194;
constexpr std::uint32_t RecordFileLock = 0x0195;
constexpr std::uint32_t RecordRrdInfo = 0x0196;
constexpr std::uint32_t RecordRrdHead = 0x0138;
constexpr std::uint32_t RecordBoundSheet = 0x0085;

} // namespace

TBIFFStream::TBIFFStream(TCFileStream& Stream)
    : FStream(Stream)
{
}

std::size_t TBIFFStream::PlainBodyBytes(std::uint32_t RecordNumber, std::size_t Size)
{
    switch (RecordNumber) {
    case RecordBof:
    case RecordFilePass:
    case RecordInterfaceHdr:
    case RecordUsrExcl:
    case RecordFileLock:
    case RecordRrdInfo:
    case RecordRrdHead:
        return Size;
    case RecordBoundSheet:
        return std::min<std::size_t>(4, Size);
    default:
        return 0;
    }
}

void TBIFFStream::Reset()
{
    FStream.SetPosition(0);
    FReadOffset = 0;
    FWriteOffset = 0;
    FBlockValid = false;
    FBlockNumber = -1;
    FBlockPos = 0;
    FBlockEnd = 0;
    FRecordStart = 0;
    FRunPastEnd = -1;
    FWriteBlockNumber = -1;
    FWriteBlockPos = 0;
    FBuffer.fill(0);
    FCryptBuffer.fill(0);
    FWriteBuffer.fill(0);
    FWriteCryptBuffer.fill(0);
    FPlainMask.fill(0);
}

void TBIFFStream::SetReadKey(const TBytes16& KeyHash)
{
    FReadKeyHash = KeyHash;
    FReadEncrypted = true;
    if (FBlockNumber >= 0)
        CryptBlock(FBuffer.data(), FCryptBuffer.data(), static_cast<std::uint32_t>(FBlockNumber),
            FReadKeyHash, FReadRc4State);
}

void TBIFFStream::SetWriteKey(const TBytes16& KeyHash)
{
    FWriteKeyHash = KeyHash;
    FWriteEncrypted = true;
}

// ---------------------------------------------------------------------------
// Reading

bool TBIFFStream::ReadBlock()
{
    FBuffer.fill(0);
    if (FReadOffset >= FStream.Size())
        return false;
    FStream.SetPosition(FReadOffset);
    const std::int32_t count = FStream.Read(FBuffer.data(), static_cast<std::int32_t>(BlockSize));
    if (count <= 0)
        return false;
    FReadOffset += count;
    ++FBlockNumber;
    FBlockPos = 0;
    FBlockEnd = static_cast<std::size_t>(count);
    if (FReadEncrypted)
        CryptBlock(FBuffer.data(), FCryptBuffer.data(), static_cast<std::uint32_t>(FBlockNumber),
            FReadKeyHash, FReadRc4State);
    return true;
}

// The first plainCount bytes come as stored, the rest deciphered when a key is set.
bool TBIFFStream::ReadBytes(std::uint8_t* out, std::size_t count, std::size_t plainCount)
{
    std::size_t taken = 0;
    while (taken < count) {
        const std::size_t chunk = std::min(count - taken, BlockSize - FBlockPos);
        if (!FReadEncrypted || taken >= plainCount || taken + chunk <= plainCount) {
            const bool plain = !FReadEncrypted || taken < plainCount;
            std::memcpy(out + taken, (plain ? FBuffer.data() : FCryptBuffer.data()) + FBlockPos, chunk);
        } else {
            for (std::size_t i = 0; i < chunk; ++i) {
                const bool plain = taken + i < plainCount;
                out[taken + i] = plain ? FBuffer[FBlockPos + i] : FCryptBuffer[FBlockPos + i];
            }
        }
        FBlockPos += chunk;
        taken += chunk;
        if (taken < count) {
            FBlockValid = ReadBlock();
            if (!FBlockValid)
                return false;
        }
    }
    return true;
}

// The next record: its number and size into Rec; clear() once the header is
// read whole, take(bytes, size) with the body once it is. False at the end of
// the stream or of its bytes, with nothing taken.
//
// Records of number 0 are passed over like any record nobody reads: some
// writers leave empty ones among a sheet's records, and the zero filling that
// ends a stream reads as such. The zeros a short last block is filled up with
// are no records: the stream ends where its bytes do, and a record that runs
// on past them is noted (its body is completed with zeros).
template<class TClear, class TTake> bool TBIFFStream::ReadRecordWith(TClear clear, TTake take)
{
    for (;;) {
        if (!FBlockValid || FBlockPos == BlockSize) {
            // A record that ended exactly at the end of a short block ran past
            // the stream's bytes.
            if (FBlockValid && FBlockPos > FBlockEnd)
                NoteRunPastEnd();
            FBlockValid = ReadBlock();
        }
        if (!FBlockValid)
            return false;
        // Most records lie inside the block read: header and a plain body are
        // taken from it directly.
        const std::int64_t start
            = static_cast<std::int64_t>(FBlockNumber) * static_cast<std::int64_t>(BlockSize)
            + static_cast<std::int64_t>(FBlockPos);
        const bool inBlock = FBlockPos + 4 <= BlockSize;
        // The header begins past the stream's bytes: the record before ran on.
        const bool pastEnd = FBlockPos > FBlockEnd;
        if (inBlock) {
            const std::uint8_t* at = FBuffer.data() + FBlockPos;
            FRec.RecordNumber = static_cast<std::uint32_t>(at[0] | (at[1] << 8));
            FRec.Size = static_cast<std::uint32_t>(at[2] | (at[3] << 8));
            FBlockPos += 4;
        } else {
            if (FBlockPos >= FBlockEnd) {
                if (pastEnd)
                    NoteRunPastEnd();
                FBlockPos = FBlockEnd = BlockSize;
                return false;
            }
            std::uint8_t header[4] = {};
            if (!ReadBytes(header, 4, 4)) {
                // A header cut by the end of the stream: zero bytes are filling.
                if (header[0] != 0 || header[1] != 0 || header[2] != 0 || header[3] != 0) {
                    FRecordStart = start;
                    NoteRunPastEnd();
                }
                return false;
            }
            FRec.RecordNumber = static_cast<std::uint32_t>(header[0] | (header[1] << 8));
            FRec.Size = static_cast<std::uint32_t>(header[2] | (header[3] << 8));
        }
        if (FRec.RecordNumber == 0) {
            if (FBlockPos > FBlockEnd) {
                // The filling past the stream's last byte.
                if (pastEnd)
                    NoteRunPastEnd();
                FBlockPos = FBlockEnd = BlockSize;
                return false;
            }
            if (FRec.Size > 0 && !SkipBytes(FRec.Size))
                return false;
            continue;
        }
        FRecordStart = start;
        clear();
        if (FRec.Size == 0) {
            take(FBuffer.data(), 0);
            return true;
        }
        if (inBlock && !FReadEncrypted && FBlockPos + FRec.Size <= BlockSize) {
            take(FBuffer.data() + FBlockPos, FRec.Size);
            FBlockPos += FRec.Size;
            return true;
        }
        // The body buffer keeps its room from record to record.
        FBody.resize(FRec.Size);
        if (!ReadBytes(FBody.data(), FBody.size(), PlainBodyBytes(FRec.RecordNumber, FBody.size()))) {
            NoteRunPastEnd();
            return false;
        }
        take(FBody.data(), FBody.size());
        return true;
    }
}

bool TBIFFStream::SkipBytes(std::size_t count)
{
    FBody.resize(count);
    return ReadBytes(FBody.data(), count, count);
}

void TBIFFStream::NoteRunPastEnd()
{
    if (FRunPastEnd < 0)
        FRunPastEnd = FRecordStart;
}

bool TBIFFStream::ReadRecord()
{
    return ReadRecordWith([this] { FRec.Data.Clear(); },
        [this](const std::uint8_t* bytes, std::size_t size) {
            if (size == 0)
                return;
            FRec.Data.WriteBuffer(bytes, size);
            FRec.Data.SetPosition(0);
        });
}

bool TBIFFStream::ReadRecord(std::span<const std::uint8_t>& body)
{
    return ReadRecordWith([] {},
        [&body](const std::uint8_t* bytes, std::size_t size) {
            body = { bytes, size };
        });
}

// ---------------------------------------------------------------------------
// Writing

void TBIFFStream::WriteBytes(const std::uint8_t* bytes, std::size_t count, std::size_t plainCount)
{
    std::size_t done = 0;
    while (done < count) {
        const std::size_t chunk = std::min(count - done, BlockSize - FWriteBlockPos);
        std::memcpy(FWriteBuffer.data() + FWriteBlockPos, bytes + done, chunk);
        for (std::size_t i = 0; i < chunk; ++i)
            FPlainMask[FWriteBlockPos + i] = done + i < plainCount ? 1 : 0;
        FWriteBlockPos += chunk;
        done += chunk;
        if (FWriteBlockPos == BlockSize)
            WriteBlock();
    }
}

void TBIFFStream::WriteBlock()
{
    ++FWriteBlockNumber;
    const std::uint8_t* out = FWriteBuffer.data();
    if (FWriteEncrypted) {
        CryptBlock(FWriteBuffer.data(), FWriteCryptBuffer.data(),
            static_cast<std::uint32_t>(FWriteBlockNumber), FWriteKeyHash, FWriteRc4State);
        for (std::size_t i = 0; i < BlockSize; ++i)
            if (FPlainMask[i] != 0)
                FWriteCryptBuffer[i] = FWriteBuffer[i];
        out = FWriteCryptBuffer.data();
    }
    FStream.SetPosition(FWriteOffset);
    if (FStream.Write(out, static_cast<std::int32_t>(BlockSize)) != static_cast<std::int32_t>(BlockSize))
        throw ECFileError(ECFileError::CannotCommit, "the workbook stream refused a record block");
    FWriteOffset += static_cast<std::int64_t>(BlockSize);
    FWriteBuffer.fill(0);
    FWriteCryptBuffer.fill(0);
    FPlainMask.fill(0);
    FWriteBlockPos = 0;
}

void TBIFFStream::WriteRecord()
{
    const std::size_t size = FRec.Data.Size();
    if (size > 0xFFFF)
        throw std::length_error("BIFF record body longer than 65535 bytes");
    FRec.Size = static_cast<std::uint32_t>(size);
    const std::uint8_t header[4]
        = { static_cast<std::uint8_t>(FRec.RecordNumber), static_cast<std::uint8_t>(FRec.RecordNumber >> 8),
              static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8) };
    WriteBytes(header, 4, 4);
    if (size > 0)
        WriteBytes(FRec.Data.Data().data(), size, PlainBodyBytes(FRec.RecordNumber, size));
}

void TBIFFStream::Flush()
{
    if (FWriteBlockPos == 0)
        return;
    // The filling stays zero bytes, so that a reader ends at a record number 0
    // instead of reading the keystream as records.
    std::fill(FPlainMask.begin() + static_cast<std::ptrdiff_t>(FWriteBlockPos), FPlainMask.end(), 1);
    WriteBlock();
}

} // namespace xls
