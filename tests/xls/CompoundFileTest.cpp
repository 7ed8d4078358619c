// The compound file layer: what it writes it reads back, in both versions,
// with the mini stream, the DIFAT, sub-storages and a sound directory tree.
#include "CompoundFileTestSupport.h"

#include "xls/CompoundFile.h"

#include <cstring>
#include <functional>

using namespace xls::cfb;
using xlstest::Pattern;

namespace {

// Reads a little-endian value; the caller must make sure that at + 3 is inside the vector. The top
// byte is widened to unsigned before the shift, since as a promoted int a byte of 0x80 or more
// would run into the sign bit.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

Node Stream(const std::u16string& name, std::vector<std::uint8_t> data)
{
    Node n;
    n.Name = name;
    n.Kind = NodeKind::Stream;
    n.Data = std::move(data);
    return n;
}

Node Storage(const std::u16string& name, std::vector<Node> children)
{
    Node n;
    n.Name = name;
    n.Kind = NodeKind::Storage;
    n.Children = std::move(children);
    return n;
}

// Children are matched by name, not position, because the reader returns them in directory order.
// Equal counts together with a match for each expected name leave no room for extras, as sibling
// names are unique. The name of the top node itself is not compared.
void ExpectSameTree(const Node& expected, const Node& actual)
{
    ASSERT_EQ(expected.Children.size(), actual.Children.size());
    for (const Node& e : expected.Children) {
        auto it = std::find_if(
            actual.Children.begin(), actual.Children.end(), [&](const Node& a) { return a.Name == e.Name; });
        ASSERT_NE(it, actual.Children.end());
        ASSERT_EQ(e.Kind, it->Kind);
        EXPECT_EQ(e.Data, it->Data);
        ExpectSameTree(e, *it);
    }
}

struct SizeCase {
    std::size_t Size;
    const char* Why;
};

class StreamSizes : public testing::TestWithParam<std::tuple<int, SizeCase>> { };

} // namespace

// Sizes on each side of the 64-byte mini sector, the 4,096-byte cutoff between
// the mini stream and ordinary sectors, and the two sector sizes.
TEST_P(StreamSizes, RoundTrip)
{
    const auto [version, c] = GetParam();
    // Other, at 100 bytes, keeps a mini stream in the file even when Workbook is large enough for
    // ordinary sectors, so the two kinds of storage are exercised together.
    Node root = Storage(
        u"Root Entry", { Stream(u"Workbook", Pattern(c.Size, 1)), Stream(u"Other", Pattern(100, 2)) });
    const std::vector<std::uint8_t> bytes = Write(root, version);
    // The file must be a whole number of sectors, the header included: in version 4 the header
    // takes up a full 4096 bytes.
    EXPECT_EQ(bytes.size() % (version == 3 ? 512 : 4096), 0u);
    ExpectSameTree(root, Read(bytes));
}

INSTANTIATE_TEST_SUITE_P(CompoundFile, StreamSizes,
    testing::Combine(testing::Values(3, 4),
        testing::Values(SizeCase { 0, "empty" }, SizeCase { 1, "one byte" },
            SizeCase { 64, "one mini sector" }, SizeCase { 65, "a second mini sector" },
            SizeCase { 4095, "largest in the mini stream" }, SizeCase { 4096, "smallest in sectors" },
            SizeCase { 4097, "a second sector" }, SizeCase { 512 * 3, "whole 512-byte sectors" },
            SizeCase { 100000, "many sectors" })));

TEST(CompoundFile, VersionThreeHeader)
{
    // Write is called without a version here, so this also pins version 3 as the default.
    const auto bytes = Write(Storage(u"Root Entry", { Stream(u"Workbook", Pattern(5000, 3)) }));
    const std::uint8_t signature[] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
    EXPECT_EQ(std::memcmp(bytes.data(), signature, 8), 0);
    EXPECT_EQ(bytes[26], 3); // major version
    // The field holds a power of two: 2 to the 9th is 512.
    EXPECT_EQ(bytes[30], 9); // 512-byte sectors
    EXPECT_EQ(Get32(bytes, 40), 0u); // directory sector count is 0 in version 3
    EXPECT_EQ(Get32(bytes, 56), 4096u);
    EXPECT_EQ(Get32(bytes, 68), 0xFFFFFFFEu); // no DIFAT
}

TEST(CompoundFile, LargeStreamNeedsDifat)
{
    // 109 FAT sectors map 109 * 128 sectors of 512 bytes, about 6.8 MB.
    Node root = Storage(
        u"Root Entry", { Stream(u"Workbook", Pattern(8 * 1024 * 1024, 4)), Stream(u"Small", { 1, 2 }) });
    // 8 MB fills 16384 sectors, and at 128 entries each the FAT needs at least 128 sectors. The
    // header names 109 of them, so the rest must be listed in a DIFAT sector.
    const auto bytes = Write(root);
    EXPECT_GT(Get32(bytes, 44), 109u); // FAT sectors
    EXPECT_GE(Get32(bytes, 72), 1u); // DIFAT sectors
    ExpectSameTree(root, Read(bytes));
}

// Large streams in one run of sectors are shown where they lie in the file,
// small ones (in the mini stream) copied; a tree read so writes the same file.
TEST(CompoundFile, LargeStreamsShownWhereTheyLie)
{
    Node root = Storage(u"Root Entry",
        { Stream(u"Workbook", Pattern(5000, 1)), Stream(u"Other", Pattern(4096, 2)),
            Stream(u"Small", Pattern(100, 3)) });
    for (int version : { 3, 4 }) {
        SCOPED_TRACE(version);
        const std::vector<std::uint8_t> bytes = Write(root, version);
        // With true, large streams point into bytes instead of owning a copy, so bytes must
        // outlive the tree.
        const Node read = Read(bytes, true);
        ASSERT_EQ(read.Children.size(), 3u);
        for (const Node& child : read.Children) {
            const Node& written = *std::find_if(root.Children.begin(), root.Children.end(),
                [&](const Node& n) { return n.Name == child.Name; });
            EXPECT_EQ(std::vector<std::uint8_t>(child.Bytes().begin(), child.Bytes().end()), written.Data);
            // A stream lies in the file if its first byte falls inside the buffer. That must hold
            // for the 5000 and 4096-byte streams and fail for the 100-byte one.
            const bool inFile
                = child.Bytes().data() >= bytes.data() && child.Bytes().data() < bytes.data() + bytes.size();
            EXPECT_EQ(inFile, written.Data.size() >= 4096);
        }
        // The tree read back has its children in name order (Other, Small, Workbook), unlike root,
        // yet the output must match byte for byte.
        EXPECT_EQ(Write(read, version), bytes);
    }
}

// Covers a storage inside a storage and one with no children, with streams on both sides of the
// cutoff at different depths.
TEST(CompoundFile, SubStorages)
{
    Node root = Storage(u"Root Entry",
        { Stream(u"Workbook", Pattern(300, 5)),
            Storage(u"Outer",
                { Stream(u"A", Pattern(5000, 6)), Storage(u"Inner", { Stream(u"B", Pattern(10, 7)) }),
                    Storage(u"Empty", {}) }) });
    for (int version : { 3, 4 })
        ExpectSameTree(root, Read(Write(root, version)));
}

TEST(CompoundFile, ChildrenComeInNameOrder)
{
    // The directory orders siblings by length, then by upper-case letters.
    Node root = Storage(
        u"Root Entry", { Stream(u"bb", {}), Stream(u"A", {}), Stream(u"ccc", {}), Stream(u"Ab", {}) });
    const Node read = Read(Write(root));
    std::vector<std::u16string> names;
    for (const Node& n : read.Children)
        names.push_back(n.Name);
    // Length decides first, so A precedes the two-letter names and ccc comes last; Ab goes before
    // bb because AB sorts before BB.
    EXPECT_EQ(names, (std::vector<std::u16string> { u"A", u"Ab", u"bb", u"ccc" }));
}

// Every count of siblings gives a valid red-black tree: a black root, no red
// node with a red child, the same number of black nodes on every path.
TEST(CompoundFile, DirectoryTreeIsRedBlack)
{
    for (int count = 1; count <= 70; ++count) {
        Node root = Storage(u"Root Entry", {});
        for (int i = 0; i < count; ++i) {
            // Starting at 1000 gives all names the same length, so that they sort by number.
            std::string name = "S" + std::to_string(1000 + i);
            root.Children.push_back(Stream(std::u16string(name.begin(), name.end()), {}));
        }
        const auto bytes = Write(root);
        // Sector 0 begins after the 512-byte header, hence the + 1. Indexing entries straight on
        // from here relies on the writer laying the directory sectors in one run; 70 siblings and
        // the root need 18 of them.
        const std::size_t dir = (Get32(bytes, 48) + 1) * 512;
        auto entry = [&](std::uint32_t id) { return dir + 128 * id; };
        auto left = [&](std::uint32_t id) { return Get32(bytes, entry(id) + 68); };
        auto right = [&](std::uint32_t id) { return Get32(bytes, entry(id) + 72); };
        auto red = [&](std::uint32_t id) { return bytes[entry(id) + 67] == 0; };
        // Entry 0 is the root storage, and its field at offset 76 holds the id of the topmost
        // sibling.
        const std::uint32_t top = Get32(bytes, entry(0) + 76);
        ASSERT_FALSE(red(top)) << count;
        // Returns the number of black nodes on each path down from id, or a negative value once a
        // rule is broken. A missing sibling counts 0, so a black node with two red leaves gets 0
        // from both sides and returns 1. The check for l below 0 passes a failure upwards even
        // when both sides failed alike. It is a std::function so that it can call itself.
        std::function<int(std::uint32_t, bool)> blackHeight = [&](std::uint32_t id, bool parentRed) -> int {
            if (id == 0xFFFFFFFF)
                return 0;
            if (red(id) && parentRed)
                return -1000;
            const int l = blackHeight(left(id), red(id));
            const int r = blackHeight(right(id), red(id));
            if (l != r || l < 0)
                return -1000;
            return l + (red(id) ? 0 : 1);
        };
        // The top node is black, so a valid tree gives at least 1.
        EXPECT_GT(blackHeight(top, false), 0) << count << " siblings";
        EXPECT_EQ(Read(bytes).Children.size(), static_cast<std::size_t>(count));
    }
}

TEST(CompoundFile, ManyEntriesSpanDirectorySectors)
{
    Node root = Storage(u"Root Entry", {});
    for (int i = 0; i < 40; ++i) {
        std::string name = "Stream" + std::to_string(i);
        // Sizes rise by 150 from 0 to 5850 and cross the cutoff between stream 27 (4050) and
        // stream 28 (4200). The 41 entries take eleven 512-byte directory sectors.
        root.Children.push_back(
            Stream(std::u16string(name.begin(), name.end()), Pattern(static_cast<std::size_t>(i * 150), i)));
    }
    ExpectSameTree(root, Read(Write(root)));
}

TEST(CompoundFile, NamesCompareWithoutLetterCase)
{
    EXPECT_TRUE(NamesEqualNoCase(u"Workbook", u"WORKBOOK"));
    EXPECT_TRUE(NamesEqualNoCase(u"workbook", u"WorkBook"));
    EXPECT_TRUE(NamesEqualNoCase(u"Книга", u"КНИГА"));
    // ё lies outside the run from а to я, and its capital is 0x50 below it instead of 0x20, so a
    // single offset for Cyrillic would miss this pair.
    EXPECT_TRUE(NamesEqualNoCase(u"ёж", u"ЁЖ"));
    EXPECT_FALSE(NamesEqualNoCase(u"Workbook", u"Workbooks"));
    EXPECT_FALSE(NamesEqualNoCase(u"Book", u"Boot"));
}

TEST(CompoundFile, WriterRefusesBadNames)
{
    // A directory entry has room for 32 UTF-16 units including the closing zero, so 31 letters is
    // the longest name and 32 is refused. The other names are empty or hold one of the four
    // forbidden characters.
    for (const std::u16string& name : { std::u16string(u""), std::u16string(32, u'a'), std::u16string(u"a/b"),
             std::u16string(u"a!b"), std::u16string(u"a:b"), std::u16string(u"a\\b") })
        EXPECT_THROW(Write(Storage(u"Root Entry", { Stream(name, {}) })), std::invalid_argument);
    EXPECT_NO_THROW(Write(Storage(u"Root Entry", { Stream(std::u16string(31, u'a'), {}) })));
    // Names that differ only in letter case count as the same, so siblings Book and BOOK clash.
    EXPECT_THROW(
        Write(Storage(u"Root Entry", { Stream(u"Book", {}), Stream(u"BOOK", {}) })), std::invalid_argument);
}
