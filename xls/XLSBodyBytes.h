#pragma once
// Little-endian reads and writes over record bodies held as byte strings. The
// reader never passes the end of its body: a short body raises EXLSError with the
// code its caller names (the link table, drawing and validation readers each
// have their own).

#include "xls/XLSError.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xls {

class TBodyReader {
public:
    TBodyReader(std::string_view body, int errorCode)
        : FBody(body)
        , FErrorCode(errorCode)
    {
    }

    std::size_t Position() const { return FPos; }
    std::size_t Remaining() const { return FBody.size() - FPos; }
    bool AtEnd() const { return FPos >= FBody.size(); }

    std::uint8_t Byte() { return static_cast<std::uint8_t>(Take(1)[0]); }
    std::uint16_t Word()
    {
        const auto b = Take(2);
        return static_cast<std::uint16_t>(
            static_cast<std::uint8_t>(b[0]) | static_cast<std::uint8_t>(b[1]) << 8);
    }
    std::uint32_t DWord()
    {
        const std::uint32_t low = Word();
        return low | static_cast<std::uint32_t>(Word()) << 16;
    }
    std::string_view Take(std::size_t count)
    {
        Need(count);
        const auto part = FBody.substr(FPos, count);
        FPos += count;
        return part;
    }
    void Skip(std::size_t count) { Take(count); }
    std::string_view Rest()
    {
        const auto part = FBody.substr(FPos);
        FPos = FBody.size();
        return part;
    }
    void Need(std::size_t count) const
    {
        if (count > Remaining())
            throw EXLSError(FErrorCode);
    }

private:
    std::string_view FBody;
    std::size_t FPos = 0;
    int FErrorCode;
};

inline void PutByte(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xFF));
}
inline void PutWord(std::string& out, unsigned value)
{
    PutByte(out, value);
    PutByte(out, value >> 8);
}
inline void PutDWord(std::string& out, std::uint32_t value)
{
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}
inline void SetWordAt(std::string& out, std::size_t at, unsigned value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
inline void SetDWordAt(std::string& out, std::size_t at, std::uint32_t value)
{
    SetWordAt(out, at, value & 0xFFFF);
    SetWordAt(out, at + 2, value >> 16);
}

} // namespace xls
