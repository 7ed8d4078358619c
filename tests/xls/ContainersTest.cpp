/*
 * Exercises the workbook library's checksum, lists, stacks and hash tables by small sequences of
 * calls, each test building its own container. The string lists and the keyed list are addressed
 * by position, while the hash table gives back stored values and gets each key from a function
 * supplied by the caller. Order matters throughout: deletions shift positions, and among equal
 * keys the one added first is found first.
 */
#include "xls/XLSContainers.h"

#include <gtest/gtest.h>

#include <string>

using namespace xls;

namespace {

TEST(Crc32, GivesTheStandardCheckValueWhenInvertedAtBothEnds)
{
    // The update does no inversion itself: the caller starts from all ones and inverts the result.
    EXPECT_EQ(~Crc32Update(0xFFFFFFFFu, 9, "123456789"), 0xCBF43926u);
    // A piece of length zero leaves the running value as it was.
    EXPECT_EQ(Crc32Update(0x12345678u, 0, ""), 0x12345678u);
}

TEST(AnsiStringList, AddAnswersTheNewCount)
{
    TAnsiStringList list;
    // Add returns the count after adding, so the new item's position is one less;
    // THashedStringList below returns the position itself.
    EXPECT_EQ(list.Add("first"), 1);
    EXPECT_EQ(list.Add("second"), 2);
    EXPECT_EQ(list.IndexOf("second"), 1);
    EXPECT_EQ(list.IndexOf("SECOND"), -1);
    list.Delete(5); // outside: nothing happens
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0), "second");
    EXPECT_THROW(list.Get(1), std::out_of_range);
}

TEST(AnsiStringList, SortsBytewiseUpToTheFirstZero)
{
    TAnsiStringList list;
    // Where char is signed, 0xC0 is negative, so comparing plain chars would put it first instead
    // of last.
    for (const char* text : { "b", "Z", "a", "\xC0" }) // 0xC0 sorts after ASCII
        list.Add(text);
    // The explicit length keeps the zero byte and the z, which a bare literal would lose.
    list.Add(std::string("a\0z", 3)); // equal to "a" up to its zero byte
    list.Sort();
    EXPECT_EQ(list.Get(0), "Z");
    EXPECT_EQ(list.Get(1), "a");
    EXPECT_EQ(list.Get(2), std::string("a\0z", 3)); // stable among equals
    EXPECT_EQ(list.Get(3), "b");
    EXPECT_EQ(list.Get(4), "\xC0");
}

TEST(Stacks, PopTheMostRecentItem)
{
    TStack<int> stack;
    stack.Push(1);
    stack.Push(2);
    EXPECT_EQ(stack.Peek(), 2);
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Pop(), 1);
    EXPECT_THROW(stack.Pop(), std::out_of_range);

    TStringStack strings;
    strings.Push("x");
    strings.Push("y");
    EXPECT_EQ(strings.Pop(), "y");
    EXPECT_EQ(strings.Count(), 1);
    EXPECT_EQ(strings.Pop(), "x");
    EXPECT_THROW(strings.Pop(), std::out_of_range);
}

TEST(HashTable, RefusesZeroBuckets)
{
    try {
        THashTable<int> table(0, [](const int&) { return std::string_view(); });
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Bad hash table size !");
    }
}

TEST(HashTable, FindsTheFirstValueOfAKeyAndTellsZeroFromNone)
{
    const std::string keys[] = { "zero", "one", "one" };
    // One bucket: every key shares it, so the scan order is visible.
    THashTable<int> table(1, [&](const int& v) -> std::string_view { return keys[v]; });
    // The stored values are indexes into keys, so 1 and 2 share the key "one".
    for (int v : { 0, 1, 2 })
        table.Add(v);
    EXPECT_EQ(table.Find("zero"), 0);
    EXPECT_TRUE(table.Found());
    EXPECT_EQ(table.Find("one"), 1);
    // A miss also returns 0, the same as the stored value 0, so only Found tells them apart.
    EXPECT_EQ(table.Find("two"), 0);
    EXPECT_FALSE(table.Found());
    // Remove takes the value, not the key, so the second "one" remains and is found next.
    table.Remove(1);
    EXPECT_EQ(table.Find("one"), 2);
    table.Clear();
    table.Find("zero");
    EXPECT_FALSE(table.Found());
}

// The count given is the most a table grows to: its buckets follow what it
// holds, and a key added many times is found first as added first, however
// often the buckets were redistributed.
TEST(HashTable, GrowsWithWhatItHoldsUpToItsBucketCount)
{
    std::vector<std::string> keys;
    THashTable<int> table(16383, [&](const int& v) -> std::string_view { return keys[v]; });
    EXPECT_EQ(table.BucketCount(), 0u);
    for (int v = 0; v < 40000; ++v) {
        // The key must exist before Add, because the table's key function reads keys[v].
        keys.push_back("key" + std::to_string(v % 10000));
        table.Add(v);
        if (v == 0) {
            EXPECT_LE(table.BucketCount(), 16u);
        }
        if (v == 999) {
            EXPECT_LE(table.BucketCount(), 2048u);
        }
    }
    EXPECT_EQ(table.BucketCount(), 16383u);
    for (int k = 0; k < 10000; k += 999) {
        EXPECT_EQ(table.Find("key" + std::to_string(k)), k);
        EXPECT_TRUE(table.Found());
        // Key k was added as k, k + 10000, k + 20000 and k + 30000, so removing k uncovers k +
        // 10000.
        table.Remove(k);
        EXPECT_EQ(table.Find("key" + std::to_string(k)), k + 10000);
    }
}

TEST(HashedStringList, IndexOfAnswersTheEarliestPosition)
{
    THashedStringList list(16383);
    EXPECT_EQ(list.IndexOf("a"), -1);
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.Add("a"), 1);
    EXPECT_EQ(list.IndexOf("a"), 0);
    EXPECT_EQ(list.Add(std::string("\0b", 2)), 2);
    EXPECT_EQ(list.IndexOf(std::string("\0b", 2)), 2);
    // Differs from the stored string only after the zero byte, so lookup must compare whole
    // strings, unlike the sort above.
    EXPECT_EQ(list.IndexOf(std::string("\0c", 2)), -1);
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.IndexOf("a"), -1);
    EXPECT_EQ(list.Count(), 0);
}

TEST(HashedList, FindsItemsByTheirKeys)
{
    struct Item {
        int Row;
        std::string Text;
    };
    THashedList<Item> list(131071, [](const Item& i) { return std::to_string(i.Row); });
    list.Add({ 3, "three" });
    list.Add({ 70000, "far" });
    ASSERT_NE(list.Find("70000"), nullptr);
    EXPECT_EQ(list.Find("70000")->Text, "far");
    EXPECT_EQ(list.Find("4"), nullptr);
    EXPECT_EQ(list.IndexOf("3"), 0);
    EXPECT_EQ(list.Get(1).Row, 70000);
    EXPECT_THROW(list.Get(2), std::out_of_range);
}

} // namespace
