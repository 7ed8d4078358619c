/*
 * Implements the string lists and the CRC hashing beneath the chained tables. The hashed string
 * list keeps its texts in an ordered list, while its table holds just their positions and reads
 * the keys back through that list. A lookup therefore goes from text to CRC to bucket to position,
 * and the list and table must change together.
 */
#include "xls/XLSContainers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace xls {

namespace {

// Runs each byte value through eight single-bit steps, so that updates can take whole bytes. Entry
// 128, for example, shifts down to 1 in seven steps and becomes 0xEDB88320 on the eighth.
std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The part of a text before its first zero byte, as a zero-terminated string
// compares.
std::string_view UpToZero(const std::string& text)
{
    return std::string_view(text.data(), std::min(text.size(), std::strlen(text.c_str())));
}

} // namespace

void ThrowListIndexError(long long index)
{
    throw std::out_of_range("List index (" + std::to_string(index) + ") out of bounds");
}

std::uint32_t Crc32Update(std::uint32_t crc, std::size_t length, const void* bytes)
{
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < length; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

const std::string& TAnsiStringList::Get(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return FItems[index];
}

int TAnsiStringList::Add(std::string text)
{
    FItems.push_back(std::move(text));
    return Count();
}

void TAnsiStringList::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

int TAnsiStringList::IndexOf(std::string_view text) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[i] == text)
            return i;
    return -1;
}

void TAnsiStringList::Sort()
{
    // Texts that differ only after a zero byte compare equal, and the stable sort keeps their
    // existing order.
    std::stable_sort(FItems.begin(), FItems.end(),
        [](const std::string& a, const std::string& b) { return UpToZero(a) < UpToZero(b); });
}

std::string TStringStack::Pop()
{
    if (FList.Count() == 0)
        ThrowListIndexError(-1);
    // A copy is needed because Get answers a reference into the list, which the deletion would
    // invalidate.
    std::string text = FList.Get(FList.Count() - 1);
    FList.Delete(FList.Count() - 1);
    return text;
}

namespace detail {

std::uint32_t HashBucket(std::string_view key, std::uint32_t bucketCount)
{
    // The start value is 0x0FFFFFFF, not the usual 0xFFFFFFFF.
    return Crc32Update(0x0FFFFFFFu, key.size(), key.data()) % bucketCount;
}

void CheckBucketCount(std::uint32_t bucketCount)
{
    if (bucketCount == 0)
        throw std::invalid_argument("Bad hash table size !");
}

} // namespace detail

THashedStringList::THashedStringList(std::uint32_t bucketCount)
    : FTable(bucketCount, [this](const int& position) -> std::string_view { return FStrings.Get(position); })
{
}

int THashedStringList::Add(std::string text)
{
    // The list answers its new count, so the position is one less. The text must be in place
    // before the table adds the position, since hashing reads it back.
    const int position = FStrings.Add(std::move(text)) - 1;
    FTable.Add(position);
    return position;
}

int THashedStringList::IndexOf(std::string_view text)
{
    const int position = FTable.Find(text);
    // Find gives 0 both for the first text and for a missing one; Found tells them apart.
    return FTable.Found() ? position : -1;
}

void THashedStringList::Clear()
{
    FStrings.Clear();
    FTable.Clear();
}

} // namespace xls
