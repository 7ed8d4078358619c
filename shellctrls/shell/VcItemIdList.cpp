/*
 * Builds, checks, walks and compares counted item lists, and holds arrays of them. Each way of
 * making a non-nil list leaves bytes whose counts lead exactly to the terminator, and the walks
 * and joins here depend on that. Lists are not edited in place: they are taken apart into items
 * and put together as new values. TVcPidlList relies on its entries being in Compare order while
 * its sorted flag is set, since insertion and lookup then use a binary search.
 */
#include "shellctrls/shell/VcItemIdList.h"

#include "shellctrls/shell/VcShellFolder.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

// The casts to unsigned char keep bytes of 0x80 and above from turning negative: 2C 01 reads as
// 0x2C + 0x100 = 300. Both offset and offset + 1 must lie inside the bytes.
int CountAt(const QByteArray& bytes, int offset)
{
    return static_cast<unsigned char>(bytes[offset]) | (static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

void AppendCount(QByteArray& bytes, int count)
{
    bytes.append(static_cast<char>(count & 0xFF));
    bytes.append(static_cast<char>((count >> 8) & 0xFF));
}

// The item bytes (counts included) without the terminator.
QByteArray ItemsOf(const TItemIdList& list)
{
    return list.IsNil() ? QByteArray() : list.Bytes().left(list.Bytes().size() - 2);
}

} // namespace

TItemIdList TItemIdList::Empty()
{
    return TItemIdList(QByteArray(2, '\0'));
}

TItemIdList TItemIdList::FromSegments(const QList<QByteArray>& segments)
{
    QByteArray bytes;
    for (const QByteArray& segment : segments) {
        // The longest segment that fits is 65533 bytes, with the count 65535. One byte more would
        // wrap the count to 0, which reads as a terminator.
        if (segment.size() > 0xFFFF - 2)
            return {};
        AppendCount(bytes, segment.size() + 2);
        bytes.append(segment);
    }
    AppendCount(bytes, 0);
    return TItemIdList(bytes);
}

// Accepts 03 00 61 00 00: the count 3 moves the offset from 0 to 3, where a zero count ends at 3 +
// 2 = 5, the full size. Bytes after the first zero count make the result nil.
TItemIdList TItemIdList::FromBytes(const QByteArray& bytes)
{
    int offset = 0;
    while (offset + 2 <= bytes.size()) {
        const int count = CountAt(bytes, offset);
        if (count == 0)
            return offset + 2 == bytes.size() ? TItemIdList(bytes) : TItemIdList();
        // A count below 2 would not even cover itself and never advances.
        if (count < 2 || offset + count > bytes.size())
            return {};
        offset += count;
    }
    return {};
}

namespace {

// Calls `item` with the offset and count of each item in turn until it
// answers false. The bytes were checked when the list was made.
template<class F> void ForEachItem(const QByteArray& bytes, F item)
{
    for (int offset = 0; offset + 2 <= bytes.size();) {
        const int count = CountAt(bytes, offset);
        if (count == 0 || !item(offset, count))
            return;
        offset += count;
    }
}

} // namespace

int TItemIdList::Count() const
{
    int items = 0;
    ForEachItem(bytes_, [&](int, int) {
        ++items;
        return true;
    });
    return items;
}

QByteArray TItemIdList::Segment(int index) const
{
    QByteArray segment;
    int item = 0;
    ForEachItem(bytes_, [&](int offset, int count) {
        if (item++ != index)
            return true;
        segment = bytes_.mid(offset + 2, count - 2);
        return false;
    });
    return segment;
}

QList<QByteArray> TItemIdList::Segments() const
{
    QList<QByteArray> segments;
    ForEachItem(bytes_, [&](int offset, int count) {
        segments.append(bytes_.mid(offset + 2, count - 2));
        return true;
    });
    return segments;
}

size_t qHash(const TItemIdList& list, size_t seed)
{
    return qHash(list.Bytes(), seed);
}

int PidlSize(const TItemIdList& list)
{
    return static_cast<int>(list.Bytes().size());
}

TItemIdList CopyPidl(const TItemIdList& list)
{
    return list.IsNil() ? TItemIdList::Empty() : list;
}

TItemIdList ConcatPidls(const TItemIdList& first, const TItemIdList& second)
{
    // Both terminators are dropped first, because a zero count in the middle would end the walk
    // there.
    QByteArray bytes = ItemsOf(first) + ItemsOf(second);
    AppendCount(bytes, 0);
    return TItemIdList::FromBytes(bytes);
}

int ComparePidls(const TItemIdList& a, const TItemIdList& b)
{
    if (a.IsNil() && b.IsNil())
        return 0;
    if (a.IsNil() || b.IsNil())
        return -1;
    if (a.IsEmpty() && b.IsEmpty())
        return 0;
    if (a.IsEmpty() || b.IsEmpty())
        return -1;
    return DesktopFolder()->CompareIDs(0, a, b);
}

int CompareBytewise(const TItemIdList& a, const TItemIdList& b)
{
    const QByteArray& x = a.Bytes();
    const QByteArray& y = b.Bytes();
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = static_cast<unsigned char>(x[i]) - static_cast<unsigned char>(y[i]);
        if (d != 0)
            return d;
    }
    return static_cast<int>(x.size() - y.size());
}

TItemIdList TVcIdListArray::Item(int index) const
{
    const int count = Count();
    if (list_.IsNil() || index < 0 || (index >= count && count > 0))
        return {};
    // An item of an empty list: the Part's view answers the terminator alone.
    if (count == 0)
        return TItemIdList::Empty();
    return TItemIdList::FromSegments({ list_.Segment(index) });
}

TItemIdList TVcIdListArray::Leading(int n) const
{
    const int count = Count();
    if (list_.IsNil() || n < 0 || count < n)
        return {};
    return TItemIdList::FromSegments(list_.Segments().mid(0, count - n));
}

void TVcPidlList::SetSorted(bool value)
{
    // A list already sorted is not sorted again, so after SetShellFolder the flag has to be
    // switched off and on to get the new folder's order. The stable sort keeps equal entries in
    // their former order.
    if (value && !sorted_)
        std::stable_sort(entries_.begin(), entries_.end(),
            [this](const Entry& a, const Entry& b) { return Compare(a.list, b.list) < 0; });
    sorted_ = value;
}

int TVcPidlList::Compare(const TItemIdList& a, const TItemIdList& b) const
{
    if (shellFolder_)
        return shellFolder_->CompareIDs(0, a, b);
    return CompareBytewise(a, b);
}

// On a match under dupAccept the search goes on to the left: in A B B B C, position 2 matches, 0
// is less, 1 matches, and index 1 comes out. Under the other rules low = middle with high = middle
// - 1 ends the loop at the first match met. Without a match, low is the place that keeps the
// order.
bool TVcPidlList::Find(const TItemIdList& list, int& index) const
{
    bool found = false;
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int middle = (low + high) >> 1;
        const int c = Compare(entries_[middle].list, list);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = true;
                if (duplicates_ != TDuplicates::dupAccept)
                    low = middle;
            }
        }
    }
    index = low;
    return found;
}

int TVcPidlList::IndexOf(const TItemIdList& list) const
{
    if (sorted_) {
        int index = -1;
        return Find(list, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(entries_[i].list, list) == 0)
            return i;
    return -1;
}

// Find sets index even when it answers false, which gives a sorted insert its place; an unsorted
// list skips Find and keeps index at the end. The object pointer is only stored: Delete and Clear
// do not free it.
int TVcPidlList::AddObject(const TItemIdList& list, void* object)
{
    int index = Count();
    if (sorted_ && Find(list, index)) {
        if (duplicates_ == TDuplicates::dupIgnore)
            return index;
        if (duplicates_ == TDuplicates::dupError)
            throw EVcShellError("TVcPidlList: Duplicate PIDL");
    }
    entries_.insert(entries_.begin() + index, Entry { list, object });
    return index;
}

void TVcPidlList::Delete(int index)
{
    if (index >= 0 && index < Count())
        entries_.erase(entries_.begin() + index);
}
