#pragma once
// Helpers of the workbook reader and writer tests: BIFF8 records laid out by
// hand, a workbook stream wrapped in a compound file in memory, and the
// records of a written stream walked without any rule of the library.

#include "xls/CFile.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace xlstest {

struct BiffRecord {
    std::uint16_t Number = 0;
    std::string Body;
};

// Little-endian body builder.
class Body {
public:
    Body& W(std::uint16_t v)
    {
        FText += static_cast<char>(v & 0xFF);
        FText += static_cast<char>(v >> 8);
        return *this;
    }
    Body& B(std::uint8_t v)
    {
        FText += static_cast<char>(v);
        return *this;
    }
    Body& D(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            FText += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    Body& F(double v)
    {
        char bytes[8];
        std::memcpy(bytes, &v, 8);
        FText.append(bytes, 8);
        return *this;
    }
    Body& S(std::string_view bytes)
    {
        FText += bytes;
        return *this;
    }
    operator std::string() const { return FText; }
    friend std::string operator+(const std::string& a, const Body& b) { return a + b.FText; }
    friend std::string operator+(const Body& a, const std::string& b) { return a.FText + b; }
    friend std::string operator+(const Body& a, const Body& b) { return a.FText + b.FText; }

private:
    std::string FText;
};

inline std::vector<std::uint8_t> RecordBytes(const std::vector<BiffRecord>& records)
{
    std::vector<std::uint8_t> out;
    for (const BiffRecord& r : records) {
        out.push_back(static_cast<std::uint8_t>(r.Number));
        out.push_back(static_cast<std::uint8_t>(r.Number >> 8));
        out.push_back(static_cast<std::uint8_t>(r.Body.size()));
        out.push_back(static_cast<std::uint8_t>(r.Body.size() >> 8));
        out.insert(out.end(), r.Body.begin(), r.Body.end());
    }
    return out;
}

// A compound file holding the records as its "Workbook" stream.
inline std::vector<std::uint8_t> WorkbookFile(const std::vector<std::uint8_t>& stream)
{
    xls::TCFile file(xls::TCFile::cfMemory, {});
    file.Root().CreateStream("Workbook").WriteBuffer(stream.data(), static_cast<std::int32_t>(stream.size()));
    return file.Bytes();
}

inline std::vector<std::uint8_t> WorkbookFile(const std::vector<BiffRecord>& records)
{
    return WorkbookFile(RecordBytes(records));
}

// The globals and one sheet around the given sheet records: BOF, BOUNDSHEET
// "S", the extra globals, EOF; BOF, the sheet records, EOF.
inline std::vector<BiffRecord> OneSheet(
    const std::vector<BiffRecord>& sheetRecords, const std::vector<BiffRecord>& globals = {})
{
    const std::string bof = Body().W(0x0600).W(0x0005).W(0).W(0).D(0).D(0);
    const std::string sheetBof = Body().W(0x0600).W(0x0010).W(0).W(0).D(0).D(0);
    std::vector<BiffRecord> records { { 0x0809, bof }, { 0x0085, Body().D(0).W(0).B(1).B(0).S("S") } };
    records.insert(records.end(), globals.begin(), globals.end());
    records.push_back({ 0x000A, {} });
    records.push_back({ 0x0809, sheetBof });
    records.insert(records.end(), sheetRecords.begin(), sheetRecords.end());
    records.push_back({ 0x000A, {} });
    return records;
}

// Records of a plain stream. Records of number 0 (the zero filling at the
// end, or empty records other writers leave between real ones) are passed
// over, as the reader passes them.
inline std::vector<BiffRecord> WalkStream(const std::vector<std::uint8_t>& stream)
{
    std::vector<BiffRecord> records;
    std::size_t at = 0;
    while (at + 4 <= stream.size()) {
        const std::uint16_t number = static_cast<std::uint16_t>(stream[at] | stream[at + 1] << 8);
        const std::size_t size = stream[at + 2] | stream[at + 3] << 8;
        if (at + 4 + size > stream.size())
            break;
        if (number != 0)
            records.push_back({ number,
                std::string(reinterpret_cast<const char*>(stream.data()) + at + 4, size) });
        at += 4 + size;
    }
    return records;
}

inline int CountRecords(const std::vector<BiffRecord>& records, std::uint16_t number)
{
    int count = 0;
    for (const BiffRecord& r : records)
        count += r.Number == number ? 1 : 0;
    return count;
}

inline std::uint16_t WordOf(std::string_view body, std::size_t at)
{
    return static_cast<std::uint16_t>(
        static_cast<unsigned char>(body[at]) | static_cast<unsigned char>(body[at + 1]) << 8);
}

inline std::uint32_t DWordOf(std::string_view body, std::size_t at)
{
    return WordOf(body, at) | static_cast<std::uint32_t>(WordOf(body, at + 2)) << 16;
}

} // namespace xlstest
