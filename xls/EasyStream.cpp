/*
 * Keeps a growable byte buffer and one position shared by reads and writes, so reading back what
 * was just written needs the position moved first. The typed writes split a value into bytes,
 * lowest first, and pass them to WriteBuffer; the typed reads rebuild it from what ReadBuffer
 * delivers, so growth and bounds are settled in those two. Shifts, not a copy of the value's
 * memory, fix the byte order on every machine.
 */
#include "xls/EasyStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace xls {

TEasyStream::TEasyStream(std::span<const std::uint8_t> bytes)
    : FData(bytes.begin(), bytes.end())
{
}

TEasyStream::TEasyStream(std::string_view bytes)
    : FData(bytes.begin(), bytes.end())
{
}

void TEasyStream::SetSize(std::size_t size)
{
    FData.resize(size);
    // With 10 bytes and the position at 8, SetSize(5) moves the position to 5; growing leaves it
    // alone.
    FPosition = std::min(FPosition, size);
}

void TEasyStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

std::string_view TEasyStream::Bytes() const
{
    // The view points into the buffer itself, so a write or resize that reallocates leaves it
    // dangling.
    return std::string_view(reinterpret_cast<const char*>(FData.data()), FData.size());
}

void TEasyStream::WriteByte(std::uint8_t value)
{
    WriteBuffer(&value, 1);
}

void TEasyStream::WriteWord(std::uint16_t value)
{
    const std::uint8_t bytes[2] = { static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8) };
    WriteBuffer(bytes, 2);
}

void TEasyStream::WriteDWord(std::uint32_t value)
{
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    WriteBuffer(bytes, 4);
}

void TEasyStream::WriteDouble(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    WriteBuffer(bytes, 8);
}

void TEasyStream::WriteBuffer(const void* buffer, std::size_t count)
{
    if (count == 0)
        return;
    if (FPosition == FData.size()) {
        // At the end (the usual case): appended, with no zero filling first.
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        FData.insert(FData.end(), bytes, bytes + count);
        FPosition += count;
        return;
    }
    // Overwrites what lies under the position and grows only for the excess. With 4 bytes and the
    // position at 6, writing 2 resizes to 8, and bytes 4 and 5 become zeros.
    if (FPosition + count > FData.size())
        FData.resize(FPosition + count);
    std::memcpy(FData.data() + FPosition, buffer, count);
    FPosition += count;
}

bool TEasyStream::ReadByte(std::uint8_t& value)
{
    return ReadBuffer(&value, 1);
}

bool TEasyStream::ReadWord(std::uint16_t& value)
{
    std::uint8_t bytes[2];
    // The caller's value is left untouched on failure, since it is assigned only after the read
    // succeeds.
    if (!ReadBuffer(bytes, 2))
        return false;
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool TEasyStream::ReadDWord(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    if (!ReadBuffer(bytes, 4))
        return false;
    value = 0;
    // Starts from the highest byte, so 78 56 34 12 in the stream gives 0x12345678.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[i];
    return true;
}

bool TEasyStream::ReadDouble(double& value)
{
    std::uint8_t bytes[8];
    if (!ReadBuffer(bytes, 8))
        return false;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | bytes[i];
    value = std::bit_cast<double>(bits);
    return true;
}

bool TEasyStream::ReadBuffer(void* buffer, std::size_t count)
{
    if (count > Remaining())
        return false;
    // A zero count succeeds even with the position past the end, where no pointer may be formed.
    if (count > 0)
        std::memcpy(buffer, FData.data() + FPosition, count);
    FPosition += count;
    return true;
}

bool TEasyStream::ReadString(std::size_t count, std::string& text)
{
    if (count > Remaining())
        return false;
    text.assign(reinterpret_cast<const char*>(FData.data()) + FPosition, count);
    FPosition += count;
    return true;
}

bool TEasyStream::Skip(std::size_t count)
{
    if (count > Remaining()) {
        // A position already past the end stays there; it is never moved back.
        FPosition = std::max(FPosition, FData.size());
        return false;
    }
    FPosition += count;
    return true;
}

} // namespace xls
