#pragma once
// Item lists: the byte paths by which the shell controls name an object of
// the namespace. A list is a run of items, each a 16-bit little-endian byte
// count that includes the count itself followed by the item's bytes, ended by
// a 16-bit zero. Here an item is one path segment exactly as the file system
// holds it (bytes, never re-encoded), except that an item directly below the
// desktop may be a whole absolute path: the root "/", the home folder or a
// volume's mount point (see VcShellFolder.h).
//
// A list is a value. The nil list (no bytes at all, size 0) and the empty list
// (only the terminator, size 2, the desktop) are different things, as callers
// rely on: ComparePidls and the locator tell them apart.

#include <QByteArray>
#include <QList>

#include <stdexcept>
#include <vector>

class TVcShellFolder;

// Misuse of an item list container ("TVcPidlList: Duplicate PIDL").
class EVcShellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TItemIdList {
public:
    // The nil list.
    TItemIdList() = default;
    // The empty list: the desktop.
    static TItemIdList Empty();
    // A list of one item per segment; nil when a segment does not fit an
    // item's 16-bit count.
    static TItemIdList FromSegments(const QList<QByteArray>& segments);
    // The list whose bytes (terminator included) these are; nil when the
    // counts do not walk exactly to a terminator at the very end.
    static TItemIdList FromBytes(const QByteArray& bytes);

    bool IsNil() const { return bytes_.isEmpty(); }
    // Only the terminator (the desktop); false for nil.
    bool IsEmpty() const { return bytes_.size() == 2; }
    // Terminator included; empty for nil.
    const QByteArray& Bytes() const { return bytes_; }
    // Number of items; 0 for nil and for the empty list.
    int Count() const;
    // The bytes of item `index` without its count; empty outside the list.
    QByteArray Segment(int index) const;
    QList<QByteArray> Segments() const;
    // The last item's bytes; empty when there is none.
    QByteArray LastSegment() const { return Segment(Count() - 1); }

    friend bool operator==(const TItemIdList& a, const TItemIdList& b) { return a.bytes_ == b.bytes_; }

private:
    explicit TItemIdList(QByteArray bytes)
        : bytes_(std::move(bytes))
    {
    }
    QByteArray bytes_;
};

size_t qHash(const TItemIdList& list, size_t seed = 0);

// Bytes of the list, terminator included; 0 for nil.
int PidlSize(const TItemIdList& list);
// A copy; a nil list gives the empty list.
TItemIdList CopyPidl(const TItemIdList& list);
// The items of `first` followed by those of `second`; nil lists count as no
// items.
TItemIdList ConcatPidls(const TItemIdList& first, const TItemIdList& second);
// nil and nil 0; one nil -1; both empty 0; one empty -1 (either way round);
// otherwise the desktop folder's comparison of the two absolute lists
// (negative, 0, positive).
int ComparePidls(const TItemIdList& a, const TItemIdList& b);
// Byte-wise order: the first differing byte decides (byte a minus byte b,
// bytes unsigned, terminator included); when one list's bytes start the
// other's, the sizes decide.
int CompareBytewise(const TItemIdList& a, const TItemIdList& b);

// A view of one absolute list that hands out single items and leading parts.
class TVcIdListArray {
public:
    explicit TVcIdListArray(TItemIdList list)
        : list_(std::move(list))
    {
    }
    int Count() const { return list_.Count(); }
    // The item at `index` as a one-item list; nil for a nil list, a negative
    // index, or an index at or beyond Count while Count > 0.
    TItemIdList Item(int index) const;
    // The first Count - n items (n = 1: the parent; none left: the empty list,
    // the desktop); nil for a nil list or when fewer than n items are there.
    TItemIdList Leading(int n) const;

private:
    TItemIdList list_;
};

// Duplicate rule of a sorted TVcPidlList.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

// A list of item lists, each with an associated pointer; sorted by a folder's
// item comparison, or byte-wise when no folder is set.
class TVcPidlList {
public:
    TVcPidlList() = default;

    int Count() const { return static_cast<int>(entries_.size()); }
    const TItemIdList& Pidl(int index) const { return entries_[index].list; }
    void* Object(int index) const { return entries_[index].object; }

    bool GetSorted() const { return sorted_; }
    // Switching on sorts at once; switching off only clears the flag.
    void SetSorted(bool value);
    TVcShellFolder* GetShellFolder() const { return shellFolder_; }
    void SetShellFolder(TVcShellFolder* value) { shellFolder_ = value; }
    TDuplicates GetDuplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }

    int Add(const TItemIdList& list) { return AddObject(list, nullptr); }
    // Unsorted: appended. Sorted: inserted at its place; an equal entry is
    // there already: ignore returns its index, accept inserts before the
    // first equal one, error throws EVcShellError "TVcPidlList: Duplicate PIDL".
    int AddObject(const TItemIdList& list, void* object);
    // Sorted: binary search; `index` is the first equal entry or the place to
    // insert.
    bool Find(const TItemIdList& list, int& index) const;
    // -1 when absent.
    int IndexOf(const TItemIdList& list) const;
    void Delete(int index);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        TItemIdList list;
        void* object;
    };
    int Compare(const TItemIdList& a, const TItemIdList& b) const;

    std::vector<Entry> entries_;
    bool sorted_ = false;
    TVcShellFolder* shellFolder_ = nullptr;
    TDuplicates duplicates_ = TDuplicates::dupError;
};
