// Item lists: sizes, copies, joins, views and the list container's order and
// duplicate rules.
#include "shellctrls/shell/VcItemIdList.h"

#include "ShellSandbox.h"

#include <gtest/gtest.h>

namespace {

using fixtures::L;

// An item is a two-byte count, low byte first, that covers itself, followed by the item's bytes; a
// zero count of two bytes ends the list. [ab, c] is therefore 4 + 3 + 2 = 9 bytes. A nil list has
// no bytes at all, while the empty list still has its terminator, so both count 0 items but differ
// in size.
TEST(ItemIdList, SizesCountTheItemsCountsAndTheTerminator)
{
    struct Case {
        const char* what;
        TItemIdList list;
        int size;
        int count;
    };
    const Case cases[] = {
        { "nil", TItemIdList(), 0, 0 },
        { "empty (the desktop)", TItemIdList::Empty(), 2, 0 },
        { "one item of one byte", L({ "a" }), 5, 1 },
        { "two items", L({ "ab", "c" }), 9, 2 },
        { "a path as first item", L({ "/home/ivan", "x" }), 17, 2 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PidlSize(c.list), c.size) << c.what;
        EXPECT_EQ(c.list.Count(), c.count) << c.what;
    }
    EXPECT_TRUE(TItemIdList().IsNil());
    EXPECT_FALSE(TItemIdList::Empty().IsNil());
    EXPECT_TRUE(TItemIdList::Empty().IsEmpty());
    // The length is given because the data holds zero bytes, and the literal is split because
    // "\x00ab" would be read as one hex escape.
    EXPECT_EQ(L({ "ab", "c" }).Bytes(),
        QByteArray("\x04\x00"
                   "ab"
                   "\x03\x00"
                   "c"
                   "\x00\x00",
            9));
}

TEST(ItemIdList, CopyAndConcatenation)
{
    EXPECT_EQ(PidlSize(CopyPidl(TItemIdList::Empty())), 2);
    // Copying nil gives the empty list, not nil, so a caller that must tell the two apart has to
    // test IsNil before copying.
    EXPECT_TRUE(CopyPidl(TItemIdList()).IsEmpty());
    EXPECT_EQ(CopyPidl(L({ "a", "b" })), L({ "a", "b" }));

    struct Case {
        const char* what;
        TItemIdList first;
        TItemIdList second;
        TItemIdList result;
    };
    // Nil on either side adds nothing, yet the result is never nil here: two nil lists join to the
    // empty list. In the last case the first list's terminator goes, so that [c] follows [b]
    // directly.
    const Case cases[] = {
        { "empty and a list: a copy of the list", TItemIdList::Empty(), L({ "x", "y" }), L({ "x", "y" }) },
        { "nil and a list", TItemIdList(), L({ "x" }), L({ "x" }) },
        { "a list and nil", L({ "x" }), TItemIdList(), L({ "x" }) },
        { "nil and nil: the empty list", TItemIdList(), TItemIdList(), TItemIdList::Empty() },
        { "two lists", L({ "a", "b" }), L({ "c" }), L({ "a", "b", "c" }) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConcatPidls(c.first, c.second), c.result) << c.what;
}

TEST(ItemIdList, ComparePidlsTellsNilAndEmptyApart)
{
    fixtures::ShellSandbox sandbox("compare_pidls");
    const TItemIdList nil;
    const TItemIdList empty = TItemIdList::Empty();
    const TItemIdList home = L({ HomeDirectory() });
    const TItemIdList documents = L({ HomeDirectory(), "Documents" });
    struct Case {
        const char* what;
        TItemIdList a;
        TItemIdList b;
        int result;
    };
    // Nil or empty against any other kind of list gives -1 in both directions, so there the result
    // only means "different" and is no order to sort by. Between the two lists with items the sign
    // does turn with the operands: home before Documents is -1, Documents before home is 1.
    const Case cases[] = {
        { "nil, nil", nil, nil, 0 },
        { "nil, list", nil, home, -1 },
        { "list, nil", home, nil, -1 },
        { "empty, empty", empty, empty, 0 },
        { "empty, list", empty, home, -1 },
        { "list, empty", home, empty, -1 },
        { "nil, empty", nil, empty, -1 },
        { "same list", documents, L({ HomeDirectory(), "Documents" }), 0 },
        { "parent before child", home, documents, -1 },
        { "child after parent", documents, home, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComparePidls(c.a, c.b), c.result) << c.what;
}

TEST(ItemIdList, BytewiseOrder)
{
    struct Case {
        const char* what;
        TItemIdList a;
        TItemIdList b;
        int sign;
    };
    // The counts are part of the compared bytes, so [a] with count 3 sorts before [zz] with count
    // 4 whatever the letters are. With signed bytes 0xff would be -1 and would sort before 0x01.
    const Case cases[] = {
        { "equal", L({ "a", "b" }), L({ "a", "b" }), 0 },
        // [a] ends with its terminator where [a, b] has its next count.
        { "a prefix sorts by its terminator", L({ "a" }), L({ "a", "b" }), -1 },
        { "bytes are unsigned", L({ "\x01" }), L({ "\xff" }), -1 },
        { "the count comes first", L({ "zz" }), L({ "a" }), 1 },
        { "nil before everything", TItemIdList(), TItemIdList::Empty(), -1 },
    };
    for (const Case& c : cases) {
        // Only the signs are compared, as the size of the result depends on the bytes. The swapped
        // call must give the opposite sign, without which a sort by this function would have no
        // consistent order.
        const int r = CompareBytewise(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.what;
        const int back = CompareBytewise(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.what;
    }
    // The first differing byte decides by its difference.
    EXPECT_EQ(CompareBytewise(L({ "a" }), L({ "a", "b" })), 0 - 3);
}

// Item (i) gives one item as a list of its own; Leading (n) gives the list without its last n
// items. For three items Leading (1) is the parent, Leading (3) the empty list and Leading (4)
// nil. The view is built from a temporary and read afterwards, so it must not depend on the
// caller's list staying alive.
TEST(ItemIdList, ViewGivesItemsAndLeadingParts)
{
    const TVcIdListArray three(L({ "a", "bb", "c" }));
    EXPECT_EQ(three.Count(), 3);
    EXPECT_EQ(three.Item(0), L({ "a" }));
    EXPECT_EQ(three.Item(2), L({ "c" }));
    EXPECT_TRUE(three.Item(3).IsNil()) << "Item (Count) is nil when Count > 0";
    EXPECT_TRUE(three.Item(-1).IsNil());
    EXPECT_EQ(three.Leading(0), L({ "a", "bb", "c" }));
    EXPECT_EQ(three.Leading(1), L({ "a", "bb" }));
    EXPECT_TRUE(three.Leading(3).IsEmpty());
    EXPECT_TRUE(three.Leading(4).IsNil()) << "fewer items than asked";

    const TVcIdListArray one(L({ "x" }));
    EXPECT_TRUE(one.Leading(1).IsEmpty()) << "the parent of a one-item list is the desktop";
    EXPECT_EQ(PidlSize(one.Leading(1)), 2);

    // Braces, because with parentheses this line would declare a function named nil.
    const TVcIdListArray nil { TItemIdList() };
    EXPECT_EQ(nil.Count(), 0);
    EXPECT_TRUE(nil.Item(0).IsNil());
    EXPECT_TRUE(nil.Leading(0).IsNil());
}

TEST(ItemIdList, MalformedBytesGiveNil)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each row breaks one rule of the layout: a count is at least 2, an item ends within the data,
    // a terminator closes the list and nothing follows it. The explicit lengths keep the zero
    // bytes in the data.
    const Case cases[] = {
        { "nothing", QByteArray() },
        { "half a terminator", QByteArray("\x00", 1) },
        { "a count of 1 that does not cover itself", QByteArray("\x01\x00\x00\x00", 4) },
        { "a count beyond the end",
            QByteArray("\x05\x00"
                       "ab",
                4) },
        { "no terminator",
            QByteArray("\x03\x00"
                       "a",
                3) },
        { "bytes after the terminator", QByteArray("\x00\x00\x00", 3) },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(TItemIdList::FromBytes(c.bytes).IsNil()) << c.what;
    // The content of an item is free: a line feed and bytes that are not UTF-8 come back
    // unchanged.
    const QByteArray good = L({ "a\nb", "\xff\xfe" }).Bytes();
    EXPECT_EQ(TItemIdList::FromBytes(good).Bytes(), good);
}

TEST(ItemIdList, SegmentsAreLimitedByTheSixteenBitCount)
{
    // The count includes its own two bytes: 65533 + 2 = 65535 just fits in sixteen bits, 65534 + 2
    // = 65536 does not, and the whole list becomes nil.
    EXPECT_FALSE(L({ QByteArray(65533, 'x') }).IsNil());
    EXPECT_TRUE(L({ QByteArray(65534, 'x') }).IsNil());
}

TEST(PidlList, DuplicateRulesOfASortedList)
{
    const TItemIdList a = L({ "a" });
    const TItemIdList b = L({ "b" });
    int tags[4];

    // No duplicate rule is set here, so this shows the default: a sorted list raises an exception
    // and stays as it was.
    TVcPidlList error;
    error.SetSorted(true);
    error.Add(a);
    try {
        error.Add(L({ "a" }));
        FAIL() << "no exception";
    } catch (const EVcShellError& e) {
        EXPECT_STREQ(e.what(), "TVcPidlList: Duplicate PIDL");
    }
    EXPECT_EQ(error.Count(), 1);

    TVcPidlList ignore;
    ignore.SetDuplicates(TDuplicates::dupIgnore);
    ignore.SetSorted(true);
    ignore.Add(b);
    const int first = ignore.AddObject(a, &tags[0]);
    // The ignored entry returns the index of the one already there, and that one keeps its object;
    // tags[1] is dropped.
    EXPECT_EQ(ignore.AddObject(a, &tags[1]), first);
    EXPECT_EQ(ignore.Count(), 2);
    EXPECT_EQ(ignore.Object(first), &tags[0]);

    TVcPidlList accept;
    accept.SetDuplicates(TDuplicates::dupAccept);
    accept.SetSorted(true);
    accept.AddObject(b, &tags[0]);
    accept.AddObject(a, &tags[1]);
    accept.AddObject(a, &tags[2]);
    // The search goes on to the first equal entry: the newest comes first.
    EXPECT_EQ(accept.AddObject(a, &tags[3]), 0);
    ASSERT_EQ(accept.Count(), 4);
    EXPECT_EQ(accept.Object(0), &tags[3]);
    EXPECT_EQ(accept.Object(1), &tags[2]);
    EXPECT_EQ(accept.Object(2), &tags[1]);
    EXPECT_EQ(accept.Object(3), &tags[0]);
}

TEST(PidlList, UnsortedListsFindTheFirstEqualAndSortOnRequest)
{
    // The second [c] goes in without an exception under the default rule, which shows that the
    // rule does not apply while the list is unsorted.
    TVcPidlList list;
    int tags[3];
    list.AddObject(L({ "c" }), &tags[0]);
    list.AddObject(L({ "a" }), &tags[1]);
    list.AddObject(L({ "c" }), &tags[2]);
    EXPECT_EQ(list.IndexOf(L({ "c" })), 0);
    EXPECT_EQ(list.IndexOf(L({ "z" })), -1);
    // Set before sorting because the list already holds [c] twice. Sorting is stable: c0, a1, c2
    // becomes a1, c0, c2, unlike adding to a sorted list, where the newest equal entry comes
    // first.
    list.SetDuplicates(TDuplicates::dupAccept);
    list.SetSorted(true);
    EXPECT_EQ(list.Pidl(0), L({ "a" }));
    EXPECT_EQ(list.Object(1), &tags[0]) << "equal entries keep their order";
    EXPECT_EQ(list.Object(2), &tags[2]);
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(L({ "a" })), -1);
    list.SetSorted(false);
    EXPECT_FALSE(list.GetSorted());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(PidlList, AFolderOrdersByItsComparison)
{
    fixtures::ShellSandbox sandbox("pidl_list_folder");
    sandbox.Write("home/b.txt");
    sandbox.Folder("home/z folder");
    auto home = GetPidlFolder(L({ HomeDirectory() }));
    ASSERT_NE(home, nullptr);
    TVcPidlList list;
    // The list gets a bare pointer, and home is declared before the list so that the folder
    // outlives it. By name or by bytes b.txt would come first; the folder's own comparison puts z
    // folder ahead.
    list.SetShellFolder(home.get());
    list.SetSorted(true);
    list.Add(L({ "b.txt" }));
    list.Add(L({ "z folder" }));
    EXPECT_EQ(list.Pidl(0), L({ "z folder" })) << "folders before files";
    int index = -1;
    EXPECT_TRUE(list.Find(L({ "b.txt" }), index));
    EXPECT_EQ(index, 1);
}

} // namespace
