#pragma once
// The small containers of the workbook library: a list of byte strings, stacks,
// chained hash tables keyed by text (CRC-32 hash), a hashed list of items and the
// hashed string list that the interning tables and the shared-string table use.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xls {

// The run-time list index error: "List index (5) out of bounds".
[[noreturn]] void ThrowListIndexError(long long index);

// CRC-32 of ISO 3309 / ITU-T V.42 in its reflected table form (polynomial
// 0xEDB88320), one table step per byte, with no inversion at entry or exit.
std::uint32_t Crc32Update(std::uint32_t crc, std::size_t length, const void* bytes);

// An owned list of byte strings in insertion order.
class TAnsiStringList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::string& Get(int index) const;
    // Answers the count after adding, not the index of the new string.
    int Add(std::string text);
    // Does nothing outside 0..Count-1.
    void Delete(int index);
    // The first exact, case-sensitive match, or -1.
    int IndexOf(std::string_view text) const;
    void Clear() { FItems.clear(); }
    // Ascending, byte by byte, each text taken up to its first zero byte.
    void Sort();

private:
    std::vector<std::string> FItems;
};

// A stack of items: pushes at the end, pops and peeks the last item.
template<class T> class TStack {
public:
    void Push(T item) { FItems.push_back(std::move(item)); }
    T Pop()
    {
        T item = Peek();
        FItems.pop_back();
        return item;
    }
    const T& Peek() const
    {
        if (FItems.empty())
            ThrowListIndexError(-1);
        return FItems.back();
    }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<T> FItems;
};

// A stack of byte strings.
class TStringStack {
public:
    void Push(std::string text) { FList.Add(std::move(text)); }
    // Reads and deletes the last string.
    std::string Pop();
    int Count() const { return FList.Count(); }

private:
    TAnsiStringList FList;
};

namespace detail {
std::uint32_t HashBucket(std::string_view key, std::uint32_t bucketCount);
void CheckBucketCount(std::uint32_t bucketCount);
} // namespace detail

// A chained hash table of values keyed by text. The bucket count given at
// creation is the most the table grows to: it starts with a few buckets and
// doubles them as values come. Tables made with thousands of buckets up front
// cost every workbook object close to a megabyte and milliseconds before it
// held anything.
template<class V> class THashTable {
public:
    using TGetKey = std::function<std::string_view(const V&)>;

    // A bucket count of 0 raises "Bad hash table size !".
    THashTable(std::uint32_t bucketCount, TGetKey onGetKey)
        : FMaxBucketCount(bucketCount)
        , FOnGetKey(std::move(onGetKey))
    {
        detail::CheckBucketCount(bucketCount);
    }

    // The buckets in use now.
    std::uint32_t BucketCount() const { return static_cast<std::uint32_t>(FBuckets.size()); }
    std::string_view GetKey(const V& value) const { return FOnGetKey(value); }

    void Add(const V& value)
    {
        if (FCount >= FBuckets.size() && FBuckets.size() < FMaxBucketCount)
            Grow();
        FBuckets[detail::HashBucket(GetKey(value), BucketCount())].push_back(value);
        ++FCount;
    }

    // The first value, in insertion order, whose key equals the key exactly; a
    // default value when there is none. Found tells a found default from none.
    V Find(std::string_view key)
    {
        FFound = false;
        if (FBuckets.empty())
            return V {};
        for (const V& value : FBuckets[detail::HashBucket(key, BucketCount())])
            if (GetKey(value) == key) {
                FFound = true;
                return value;
            }
        return V {};
    }
    bool Found() const { return FFound; }

    // Removes the first occurrence of the value from the bucket of its key.
    void Remove(const V& value)
    {
        if (FBuckets.empty())
            return;
        auto& bucket = FBuckets[detail::HashBucket(GetKey(value), BucketCount())];
        for (auto it = bucket.begin(); it != bucket.end(); ++it)
            if (*it == value) {
                bucket.erase(it);
                --FCount;
                return;
            }
    }

    void Clear()
    {
        FBuckets.clear();
        FCount = 0;
    }

private:
    // Values of one key share a bucket, in the order added; moving bucket by
    // bucket keeps that order, so Find still answers the first one added.
    void Grow()
    {
        const std::uint32_t count = FBuckets.empty()
            ? std::min<std::uint32_t>(FMaxBucketCount, 16)
            : static_cast<std::uint32_t>(std::min<std::uint64_t>(FMaxBucketCount, 2ull * FBuckets.size()));
        std::vector<std::vector<V>> buckets(count);
        for (auto& bucket : FBuckets)
            for (V& value : bucket)
                buckets[detail::HashBucket(GetKey(value), count)].push_back(std::move(value));
        FBuckets = std::move(buckets);
    }

    std::vector<std::vector<V>> FBuckets;
    std::uint32_t FMaxBucketCount;
    std::size_t FCount = 0;
    TGetKey FOnGetKey;
    bool FFound = false;
};

// A list of items in insertion order with a hash index over their keys.
template<class T> class THashedList {
public:
    using TItemKey = std::function<std::string(const T&)>;

    THashedList(std::uint32_t bucketCount, TItemKey itemKey)
        : FItemKey(std::move(itemKey))
        , FTable(bucketCount, [this](const int& position) -> std::string_view { return FKeys[position]; })
    {
    }
    THashedList(const THashedList&) = delete;
    THashedList& operator=(const THashedList&) = delete;

    void Add(T item)
    {
        FKeys.push_back(FItemKey(item));
        FItems.push_back(std::move(item));
        FTable.Add(static_cast<int>(FItems.size()) - 1);
    }
    // The item with that key, or nullptr.
    const T* Find(std::string_view key)
    {
        const int position = IndexOf(key);
        return position < 0 ? nullptr : &FItems[position];
    }
    int IndexOf(std::string_view key)
    {
        const int position = FTable.Find(key);
        return FTable.Found() ? position : -1;
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    const T& Get(int position) const
    {
        if (position < 0 || position >= Count())
            ThrowListIndexError(position);
        return FItems[position];
    }
    void Clear()
    {
        FItems.clear();
        FKeys.clear();
        FTable.Clear();
    }

private:
    TItemKey FItemKey;
    std::vector<T> FItems;
    std::vector<std::string> FKeys;
    THashTable<int> FTable;
};

// A list of byte strings with a hash index: the interning tables and the
// shared-string table are built on it.
class THashedStringList {
public:
    explicit THashedStringList(std::uint32_t bucketCount);
    THashedStringList(const THashedStringList&) = delete;
    THashedStringList& operator=(const THashedStringList&) = delete;

    // Appends even when the text is present; answers the new position.
    int Add(std::string text);
    // The earliest position of the text, or -1.
    int IndexOf(std::string_view text);
    int Count() const { return FStrings.Count(); }
    const std::string& Get(int position) const { return FStrings.Get(position); }
    void Clear();

private:
    TAnsiStringList FStrings;
    THashTable<int> FTable;
};

} // namespace xls
