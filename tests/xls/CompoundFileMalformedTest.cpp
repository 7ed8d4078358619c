// Damaged and hostile compound files: each is refused with a defined error
// (its code, and the reason the reader gives), never a crash or a hang.
#include "CompoundFileTestSupport.h"

#include "xls/CompoundFile.h"

using namespace xls;
using xlstest::Pattern;

namespace {

constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FreeSect = 0xFFFFFFFF;

void Set32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// A sound file: "Large" (5,000 bytes in sectors 0-9) and "Small" (100 bytes
// in mini sectors 0-1), and a storage "Sub" holding a stream "Inner".
std::vector<std::uint8_t> Sample()
{
    cfb::Node root;
    root.Kind = cfb::NodeKind::Storage;
    cfb::Node large { u"Large", cfb::NodeKind::Stream, Pattern(5000, 1), {} };
    cfb::Node small { u"Small", cfb::NodeKind::Stream, Pattern(100, 2), {} };
    cfb::Node inner { u"Inner", cfb::NodeKind::Stream, Pattern(10, 3), {} };
    cfb::Node sub { u"Sub", cfb::NodeKind::Storage, {}, { inner } };
    root.Children = { large, small, sub };
    return cfb::Write(root);
}

// Where things are in the sample (the writer's layout).
struct Layout {
    explicit Layout(const std::vector<std::uint8_t>& b)
        : FatSector(Get32(b, 76))
        , DirSector(Get32(b, 48))
        , MiniFatSector(Get32(b, 60))
    {
    }
    std::size_t Sector(std::uint32_t id) const { return (id + 1) * 512u; }
    std::size_t Fat(std::uint32_t id) const { return Sector(FatSector) + 4 * id; }
    std::size_t MiniFat(std::uint32_t id) const { return Sector(MiniFatSector) + 4 * id; }
    // Directory ids: 0 root, then siblings by name order: 1 Sub, 2 Large, 3 Small, 4 Inner.
    std::size_t Entry(std::uint32_t id) const { return Sector(DirSector) + 128 * id; }
    std::uint32_t FatSector, DirSector, MiniFatSector;
};

enum : std::uint32_t { Root = 0, Sub = 1, Large = 2, Small = 3, Inner = 4 };

struct MalformedCase {
    const char* Name;
    std::function<void(std::vector<std::uint8_t>&, const Layout&)> Damage;
    std::uint8_t Code;
    const char* Reason;
};

void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Malformed : public testing::TestWithParam<MalformedCase> { };

// Opens every stream of the file, as a reader that uses them all would: a
// damaged stream is refused when it is opened.
void OpenEveryStream(const TCFileStorage& storage)
{
    for (const auto& child : storage.Children()) {
        if (child->IsStorage())
            OpenEveryStream(static_cast<const TCFileStorage&>(*child));
        else
            static_cast<const TCFileStream&>(*child).Open();
    }
}

} // namespace

TEST(CompoundFileMalformed, SampleLayoutIsAsAssumed)
{
    const auto bytes = Sample();
    const Layout at(bytes);
    EXPECT_EQ(bytes[at.Entry(Sub) + 66], 1);
    EXPECT_EQ(bytes[at.Entry(Large) + 66], 2);
    EXPECT_EQ(Get32(bytes, at.Entry(Large) + 120), 5000u);
    EXPECT_EQ(Get32(bytes, at.Entry(Small) + 120), 100u);
    EXPECT_EQ(Get32(bytes, at.Entry(Inner) + 120), 10u);
    EXPECT_EQ(Get32(bytes, at.Entry(Large) + 116), 0u);
    EXPECT_NO_THROW(TCFile::CreateFromStream(bytes));
}

// The byte order field is not read: FF FE there (as some writers put it)
// opens as FE FF does, and files are still written with FE FF.
TEST(CompoundFileMalformed, ByteOrderFieldIsNotRead)
{
    std::vector<std::uint8_t> bytes = Sample();
    EXPECT_EQ(bytes[28], 0xFE);
    EXPECT_EQ(bytes[29], 0xFF);
    bytes[28] = 0xFF;
    bytes[29] = 0xFE;
    xlstest::TempDir dir;
    xlstest::WriteFileBytes(dir / "fffe.xls", bytes);
    TCFile file(TCFile::cfOpenRead, dir / "fffe.xls");
    OpenEveryStream(file.Root());
    EXPECT_EQ(file.Root().Children().size(), TCFile::CreateFromStream(Sample())->Root().Children().size());
}

TEST_P(Malformed, IsRefused)
{
    const MalformedCase& c = GetParam();
    std::vector<std::uint8_t> bytes = Sample();
    c.Damage(bytes, Layout(bytes));
    xlstest::TempDir dir;
    xlstest::WriteFileBytes(dir / "bad.xls", bytes);
    try {
        TCFile file(TCFile::cfOpenRead, dir / "bad.xls");
        OpenEveryStream(file.Root());
        ADD_FAILURE() << "accepted";
    } catch (const ECFileError& e) {
        EXPECT_EQ(e.ErrorCode(), c.Code) << e.Reason();
        EXPECT_NE(e.Reason().find(c.Reason), std::string::npos) << e.Reason();
    }
    // From memory every failure is code 0.
    try {
        OpenEveryStream(TCFile::CreateFromStream(bytes)->Root());
        ADD_FAILURE() << "accepted from memory";
    } catch (const ECFileError& e) {
        EXPECT_EQ(e.ErrorCode(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(CompoundFile, Malformed,
    testing::Values(MalformedCase { "ShorterThanHeader", [](auto& b, auto&) { b.resize(300); }, 3,
                        "shorter than the header" },
        MalformedCase { "NoSignature", [](auto& b, auto&) { b[0] = 'P'; }, 3, "signature" },
        MalformedCase {
            "VersionAndSectorSizeDisagree", [](auto& b, auto&) { b[30] = 12; }, 3, "sector size" },
        MalformedCase { "MiniSectorNot64", [](auto& b, auto&) { b[32] = 7; }, 3, "mini sector size" },
        MalformedCase { "MiniCutoffNot4096", [](auto& b, auto&) { Set32(b, 56, 100); }, 3, "cutoff" },
        MalformedCase { "NoFatSector", [](auto& b, auto&) { Set32(b, 44, 0); }, 3, "FAT sector count" },
        MalformedCase {
            "MoreFatSectorsThanFile", [](auto& b, auto&) { Set32(b, 44, 5000); }, 3, "FAT sector count" },
        MalformedCase { "GarbageHeaderSlot", [](auto& b, auto&) { Set32(b, 76, 0xFFFFFF00); }, 3,
            "FAT sector in the header: sector id past the end" },
        MalformedCase { "FreeHeaderSlotInUse",
            [](auto& b, auto&) {
                Set32(b, 44, 2);
                Set32(b, 80, FreeSect);
            },
            3, "FAT sector in the header: sector id past the end" },
        MalformedCase { "HeaderSlotRepeatsSector",
            [](auto& b, const Layout& at) {
                Set32(b, 44, 2);
                Set32(b, 80, at.FatSector);
            },
            3, "crosses another" },
        MalformedCase { "DirectoryChainLoops",
            [](auto& b, const Layout& at) { Set32(b, at.Fat(at.DirSector), at.DirSector); }, 3,
            "directory: sector chain loops" },
        MalformedCase { "DirectoryStartPastEnd", [](auto& b, auto&) { Set32(b, 48, 900); }, 3,
            "directory: sector id past the end" },
        MalformedCase { "NoDirectory", [](auto& b, auto&) { Set32(b, 48, EndOfChain); }, 3, "no directory" },
        MalformedCase { "RootIsNotRoot", [](auto& b, const Layout& at) { b[at.Entry(Root) + 66] = 1; }, 3,
            "not the root" },
        MalformedCase { "ChildIdPastDirectory",
            [](auto& b, const Layout& at) { Set32(b, at.Entry(Root) + 76, 1000); }, 3,
            "directory id past the end" },
        MalformedCase { "SiblingIdPastDirectory",
            [](auto& b, const Layout& at) { Set32(b, at.Entry(Small) + 72, 0xFFFFFFFA); }, 3,
            "directory id past the end" },
        MalformedCase { "DirectoryTreeLoops",
            [](auto& b, const Layout& at) { Set32(b, at.Entry(Small) + 68, Large); }, 3,
            "directory tree loops" },
        MalformedCase { "SiblingIsRoot",
            [](auto& b, const Layout& at) { Set32(b, at.Entry(Small) + 72, Root); }, 3,
            "directory tree loops" },
        MalformedCase { "NameLengthTooLong", [](auto& b, const Layout& at) { b[at.Entry(Large) + 64] = 66; },
            3, "name length" },
        MalformedCase { "NameLengthOdd", [](auto& b, const Layout& at) { b[at.Entry(Large) + 64] = 11; }, 3,
            "name length" },
        MalformedCase { "EmptyName",
            [](auto& b, const Layout& at) { b[at.Entry(Large)] = b[at.Entry(Large) + 1] = 0; }, 3,
            "without a name" },
        MalformedCase { "UnusedEntryInTree", [](auto& b, const Layout& at) { b[at.Entry(Small) + 66] = 0; },
            3, "unused" },
        MalformedCase { "StreamChainLoops", [](auto& b, const Layout& at) { Set32(b, at.Fat(5), 2); }, 4,
            "stream: sector chain loops" },
        MalformedCase { "StreamChainEndsEarly",
            [](auto& b, const Layout& at) { Set32(b, at.Fat(5), EndOfChain); }, 4,
            "chain shorter than the size" },
        MalformedCase { "StreamChainRunsIntoFat",
            [](auto& b, const Layout& at) { Set32(b, at.Fat(5), at.FatSector); }, 4, "crosses another" },
        MalformedCase { "StreamChainFreeSector",
            [](auto& b, const Layout& at) { Set32(b, at.Fat(5), FreeSect); }, 4, "sector id past the end" },
        MalformedCase { "StreamStartPastEnd",
            [](auto& b, const Layout& at) { Set32(b, at.Entry(Large) + 116, 5000); }, 4,
            "sector id past the end" },
        MalformedCase { "StreamSizeOversized",
            [](auto& b, const Layout& at) { Set32(b, at.Entry(Large) + 120, 0x7FFFFFFF); }, 4,
            "size past the end of the file" },
        MalformedCase { "SmallStreamLargerThanMiniStream",
            [](auto& b, const Layout& at) { Set32(b, at.Entry(Small) + 120, 4000); }, 4,
            "larger than the mini stream" },
        MalformedCase { "MiniStreamCutShort",
            [](auto& b, const Layout& at) { Set32(b, at.Entry(Root) + 120, 64); }, 4,
            "past the end of the mini stream" },
        MalformedCase { "MiniSectorPastMiniStream",
            [](auto& b, const Layout& at) { Set32(b, at.MiniFat(0), 100); }, 4,
            "past the end of the mini stream" },
        MalformedCase { "MiniChainLoops", [](auto& b, const Layout& at) { Set32(b, at.MiniFat(0), 0); }, 4,
            "mini sector chain loops" },
        MalformedCase { "MiniSectorIdPastMiniFat",
            [](auto& b, const Layout& at) { Set32(b, at.MiniFat(0), 0xFFFFFFF0); }, 4,
            "past the end of the mini FAT" },
        MalformedCase { "MiniFatStartPastEnd", [](auto& b, auto&) { Set32(b, 60, 777); }, 3,
            "mini FAT: sector id past the end" },
        MalformedCase { "SubStorageChildPastDirectory",
            [](auto& b, const Layout& at) { Set32(b, at.Entry(Sub) + 76, 999); }, 5,
            "directory id past the end" },
        MalformedCase { "SubStorageLoopsToItself",
            [](auto& b, const Layout& at) { Set32(b, at.Entry(Sub) + 76, Sub); }, 5,
            "directory tree loops" }),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.Name); });

// A damaged stream is found when it is opened, not when the file is: the
// file and its other streams read as they are (a summary stream that claims
// 4 GB refused workbooks other programs open).
TEST(CompoundFileMalformed, DamagedStreamRefusedOnlyWhenOpened)
{
    std::vector<std::uint8_t> bytes = Sample();
    const Layout at(bytes);
    Set32(bytes, at.Entry(Large) + 120, 0xFFFFFFF0);
    Set32(bytes, at.MiniFat(0), 100); // Small's second mini sector past the mini stream
    xlstest::TempDir dir;
    xlstest::WriteFileBytes(dir / "damaged.xls", bytes);
    TCFile file(TCFile::cfOpenRead, dir / "damaged.xls");
    ASSERT_EQ(file.Root().Children().size(), 3u);
    TCFileStream* inner = static_cast<TCFileStorage*>(file.Root().FindItem("Sub"))->FindStream("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(inner->Data().begin(), inner->Data().end()), Pattern(10, 3));
    for (const char* name : { "Large", "Small" }) {
        try {
            file.Root().FindStream(name);
            ADD_FAILURE() << name << " opened";
        } catch (const ECFileError& e) {
            EXPECT_EQ(e.ErrorCode(), ECFileError::CannotOpenStream) << name;
            EXPECT_NE(e.Reason().find(name == std::string("Large") ? "size past the end of the file"
                                                                   : "past the end of the mini stream"),
                std::string::npos)
                << e.Reason();
        }
    }
}

// Version 3 files may carry garbage in the high half of a stream size; it is
// ignored, as other readers do.
TEST(CompoundFileMalformed, HighSizeHalfIgnoredInVersionThree)
{
    std::vector<std::uint8_t> bytes = Sample();
    const Layout at(bytes);
    Set32(bytes, at.Entry(Small) + 124, 0xDEADBEEF);
    auto file = TCFile::CreateFromStream(bytes);
    EXPECT_EQ(file->Root().FindStream("Small")->Size(), 100);
}

// A short DIFAT: the header promises more FAT sectors than the header slots
// and the DIFAT chain name.
TEST(CompoundFileMalformed, ShortDifat)
{
    cfb::Node root;
    root.Kind = cfb::NodeKind::Storage;
    root.Children.push_back({ u"Workbook", cfb::NodeKind::Stream, Pattern(8 * 1024 * 1024, 9), {} });
    std::vector<std::uint8_t> bytes = cfb::Write(root);
    ASSERT_GT(Get32(bytes, 44), 109u);
    EXPECT_NO_THROW(TCFile::CreateFromStream(bytes));

    auto withoutDifat = bytes;
    Set32(withoutDifat, 68, EndOfChain);
    try {
        TCFile::CreateFromStream(withoutDifat);
        ADD_FAILURE() << "accepted";
    } catch (const ECFileError& e) {
        EXPECT_NE(e.Reason().find("DIFAT ends before the FAT does"), std::string::npos) << e.Reason();
    }

    // The DIFAT sector's unused slots get fresh sectors, and its next link
    // points back at itself, so a second DIFAT sector would be the first again.
    auto difatLoops = bytes;
    const std::uint32_t difat = Get32(bytes, 68);
    const std::uint32_t used = Get32(bytes, 44) - 109;
    for (std::uint32_t i = used; i < 127; ++i)
        Set32(difatLoops, (difat + 1) * 512 + 4 * i, i);
    Set32(difatLoops, 44, 109 + 127 + 1);
    Set32(difatLoops, (difat + 1) * 512 + 508, difat);
    try {
        TCFile::CreateFromStream(difatLoops);
        ADD_FAILURE() << "accepted";
    } catch (const ECFileError& e) {
        EXPECT_NE(e.Reason().find("DIFAT: sector chain loops"), std::string::npos) << e.Reason();
    }
}

// The same sector claimed by two streams would let a small file expand
// without bound; the stream opened second is refused.
TEST(CompoundFileMalformed, TwoStreamsShareSectors)
{
    std::vector<std::uint8_t> bytes = Sample();
    const Layout at(bytes);
    // Turn "Small" into a second 5,000-byte stream over Large's sectors.
    Set32(bytes, at.Entry(Small) + 120, 5000);
    Set32(bytes, at.Entry(Small) + 116, 0);
    try {
        OpenEveryStream(TCFile::CreateFromStream(bytes)->Root());
        ADD_FAILURE() << "accepted";
    } catch (const ECFileError& e) {
        EXPECT_NE(e.Reason().find("crosses another"), std::string::npos) << e.Reason();
    }
}
