#pragma once
// TEasyStream: the growable memory stream that every record body of the workbook
// library passes through, with typed little-endian reads and writes. A read never
// passes the end: it answers false and leaves the position where it was.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

class TEasyStream {
public:
    TEasyStream() = default;
    explicit TEasyStream(std::span<const std::uint8_t> bytes);
    explicit TEasyStream(std::string_view bytes);

    std::size_t Size() const { return FData.size(); }
    // Cuts or zero-extends the data; the position stays inside it.
    void SetSize(std::size_t size);
    std::size_t Position() const { return FPosition; }
    // Positions past the end are allowed; a later write fills the gap with zeros.
    void SetPosition(std::size_t position) { FPosition = position; }
    // Size minus position, 0 when the position is past the end.
    std::size_t Remaining() const { return FPosition < FData.size() ? FData.size() - FPosition : 0; }
    void Clear();

    const std::vector<std::uint8_t>& Data() const { return FData; }
    std::string_view Bytes() const;

    // Writes at the position, growing the stream as needed.
    void WriteByte(std::uint8_t value);
    void WriteWord(std::uint16_t value);
    void WriteDWord(std::uint32_t value);
    void WriteDouble(double value);
    void WriteBuffer(const void* buffer, std::size_t count);
    void WriteString(std::string_view bytes) { WriteBuffer(bytes.data(), bytes.size()); }

    // Each read answers true only when all its bytes were there; otherwise it
    // reads nothing.
    bool ReadByte(std::uint8_t& value);
    bool ReadWord(std::uint16_t& value);
    bool ReadDWord(std::uint32_t& value);
    bool ReadDouble(double& value);
    bool ReadBuffer(void* buffer, std::size_t count);
    bool ReadString(std::size_t count, std::string& text);

    // Seeks forward from the position; false (and the position at the end) when
    // fewer than count bytes remain.
    bool Skip(std::size_t count);

private:
    std::vector<std::uint8_t> FData;
    std::size_t FPosition = 0;
};

} // namespace xls
