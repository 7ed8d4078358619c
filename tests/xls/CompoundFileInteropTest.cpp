// Compound files pass both ways between our layer and independent programs:
// python3-olefile reads what we write; we read what LibreOffice, python3-xlwt
// and gnumeric write, stream for stream, as olefile reads them.
#include "CompoundFileTestSupport.h"

#include "xls/CompoundFile.h"

using namespace xls;
using namespace xlstest;

namespace {

struct StreamSpec {
    std::string Name;
    std::size_t Size;
};

struct WrittenCase {
    const char* Name;
    std::vector<StreamSpec> Streams;
};

void PrintTo(const WrittenCase& c, std::ostream* os)
{
    *os << c.Name;
}

class WrittenByUs : public testing::TestWithParam<WrittenCase> { };

// Sizes climb in steps of 211, from 0 to 8229 bytes, so the set crosses the 4,096-byte cutoff:
// stream 19 has 4009 bytes and stream 20 has 4220. With the root that makes 41 directory entries,
// far more than the four that fit one 512-byte sector.
std::vector<StreamSpec> ManyStreams()
{
    std::vector<StreamSpec> streams;
    for (int i = 0; i < 40; ++i)
        streams.push_back({ "Stream" + std::to_string(i), static_cast<std::size_t>(i) * 211 });
    return streams;
}

void ExpectOlefileAgrees(const fs::path& path)
{
    TCFile file(TCFile::cfOpenRead, path);
    EXPECT_EQ(Listing(file), Lines(Oracle({ "list", path.string() })));
}

// Compares the Workbook bytes as we read them with those olefile extracts, then the listings of
// the whole file. An expectedSize of 0 means the size is not known beforehand and is not checked.
void ExpectWorkbookAsOlefile(const fs::path& path, std::size_t expectedSize = 0)
{
    TCFile file(TCFile::cfOpenRead, path);
    TCFileStream* book = file.Root().FindStream("Workbook");
    // ASSERT_NE leaves this helper before the null pointer could be used, but the calling test
    // carries on after it.
    ASSERT_NE(book, nullptr);
    TempDir dir;
    Oracle({ "extract", path.string(), "Workbook", (dir / "Workbook.bin").string() });
    EXPECT_EQ(Copy(book->Data()), ReadFileBytes(dir / "Workbook.bin"));
    if (expectedSize != 0) {
        EXPECT_EQ(book->Size(), static_cast<std::int64_t>(expectedSize));
    }
    EXPECT_EQ(Listing(file), Lines(Oracle({ "list", path.string() })));
}

} // namespace

TEST_P(WrittenByUs, OlefileReadsEveryStream)
{
    TempDir dir;
    const fs::path path = dir / "ours.xls";
    {
        // The inner block ends the life of the writing TCFile before olefile and the second TCFile
        // open the same path.
        TCFile file(TCFile::cfCreate, path);
        std::uint32_t seed = 1;
        for (const StreamSpec& s : GetParam().Streams) {
            // Each stream gets its own seed, so that contents swapped between streams show up as
            // differing digests in the listing.
            const auto data = Pattern(s.Size, seed++);
            TCFileStream& stream = file.Root().CreateStream(s.Name);
            // An empty stream exists through CreateStream alone, and an empty vector may have no
            // buffer to point at.
            if (!data.empty()) {
                ASSERT_TRUE(stream.WriteBuffer(data.data(), static_cast<std::int32_t>(data.size())));
            }
        }
        file.Commit();
    }
    const auto listing = Lines(Oracle({ "list", path.string() }));
    // The listings could agree while both readers miss the same stream; the count catches that. It
    // holds because these cases make no storages, which would add lines of their own.
    EXPECT_EQ(listing.size(), GetParam().Streams.size());
    TCFile file(TCFile::cfOpenRead, path);
    EXPECT_EQ(Listing(file), listing);
}

// The literal for DocumentSummaryInformation is split after \x05 because D is a hex digit and
// would be taken into the escape. NeedsDifat holds 9 MB, which is 18432 sectors of 512 bytes; at
// 128 entries a FAT sector that takes at least 144 FAT sectors, more than the 109 the header can
// name.
INSTANTIATE_TEST_SUITE_P(CompoundFile, WrittenByUs,
    testing::Values(WrittenCase { "WorkbookAndSummaries",
                        { { "Workbook", 9000 }, { "\x05SummaryInformation", 200 },
                            { "\x05"
                              "DocumentSummaryInformation",
                                180 } } },
        WrittenCase { "EdgeSizes",
            { { "Empty", 0 }, { "One", 1 }, { "Mini64", 64 }, { "Below", 4095 }, { "At", 4096 },
                { "Above", 4097 } } },
        WrittenCase { "ManyStreams", ManyStreams() },
        WrittenCase { "NeedsDifat", { { "Workbook", 9 * 1024 * 1024 }, { "Small", 10 } } }),
    [](const testing::TestParamInfo<WrittenCase>& info) { return std::string(info.param.Name); });

// Sub-storages and version 4 files: the layer's own writer makes them (TCFile
// writes root streams only), olefile confirms their layout, and we read them.
TEST(CompoundFileInterop, StoragesAndVersionFour)
{
    cfb::Node root;
    root.Kind = cfb::NodeKind::Storage;
    root.Children.push_back({ u"Workbook", cfb::NodeKind::Stream, Pattern(6000, 1), {} });
    // Deep, at 4095 bytes, is the largest size that goes to the mini stream, while A in the
    // storage above, at 4096, is the smallest that gets ordinary sectors.
    cfb::Node inner { u"Inner", cfb::NodeKind::Storage, {},
        { { u"Deep", cfb::NodeKind::Stream, Pattern(4095, 2), {} } } };
    root.Children.push_back({ u"Outer", cfb::NodeKind::Storage, {},
        { { u"A", cfb::NodeKind::Stream, Pattern(4096, 3), {} }, inner } });
    for (int version : { 3, 4 }) {
        TempDir dir;
        const fs::path path = dir / "tree.bin";
        WriteFileBytes(path, cfb::Write(root, version));
        const auto listing = Lines(Oracle({ "list", path.string() }));
        // The expected lines are spelled out from the input patterns, so olefile is checked
        // against what was put in and not merely against our reader. Storages come first, then
        // streams with size and digest.
        EXPECT_EQ(listing,
            (std::vector<std::string> { "D Outer", "D Outer/Inner",
                "S Outer/A 4096 " + Hex(MD5Digest(Pattern(4096, 3))),
                "S Outer/Inner/Deep 4095 " + Hex(MD5Digest(Pattern(4095, 2))),
                "S Workbook 6000 " + Hex(MD5Digest(Pattern(6000, 1))) }))
            << "version " << version;
        ExpectOlefileAgrees(path);
    }
}

TEST(CompoundFileInterop, XlwtSmallWorkbook)
{
    TempDir dir;
    const fs::path path = dir / "xlwt.xls";
    Oracle({ "xlwt", path.string(), "small" });
    // xlwt pads its Workbook stream to 4,096 bytes: the smallest size kept
    // out of the mini stream.
    ExpectWorkbookAsOlefile(path, 4096);
}

TEST(CompoundFileInterop, XlwtLargeWorkbookWithDifat)
{
    TempDir dir;
    const fs::path path = dir / "large.xls";
    Oracle({ "xlwt", path.string(), "large" });
    const auto bytes = ReadFileBytes(path);
    // Makes sure the header is there before bytes 44 to 46 are read.
    ASSERT_GE(bytes.size(), 512u);
    // The FAT sector count is little-endian; its three low bytes reach 16,777,215, plenty for this
    // file.
    const std::uint32_t fatSectors = bytes[44] | (bytes[45] << 8) | (bytes[46] << 16);
    ASSERT_GT(fatSectors, 109u) << "the file must need DIFAT sectors";
    ExpectWorkbookAsOlefile(path);
}

TEST(CompoundFileInterop, GnumericWorkbook)
{
    // The block closes the CSV file, which flushes it to disk before ssconvert starts.
    TempDir dir;
    {
        std::ofstream csv(dir / "table.csv");
        csv << "name,value\nfirst,1.5\nsecond,2\n";
    }
    int status = 0;
    // Error output is merged into the captured text, so a failed conversion shows its reason in
    // the assertion below.
    const std::string output = RunCommand("ssconvert " + Quote((dir / "table.csv").string()) + " "
            + Quote((dir / "table.xls").string()) + " 2>&1",
        status);
    ASSERT_EQ(status, 0) << output;
    ExpectWorkbookAsOlefile(dir / "table.xls");
}

// A WorkbookSize of 0 leaves the size unchecked, as in ExpectWorkbookAsOlefile.
struct FixtureCase {
    const char* File;
    std::size_t WorkbookSize;
};

void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.File;
}

class FixtureWorkbooks : public testing::TestWithParam<FixtureCase> { };

TEST_P(FixtureWorkbooks, ReadAsOlefileReadsThem)
{
    ExpectWorkbookAsOlefile(FixturePath(GetParam().File), GetParam().WorkbookSize);
}

// The name is cut at the first dot because test names may hold only letters, digits and
// underscores: gnumeric_workbook_4095.xls becomes gnumeric_workbook_4095.
INSTANTIATE_TEST_SUITE_P(CompoundFileInterop, FixtureWorkbooks,
    testing::Values(FixtureCase { "gnumeric_workbook_4095.xls", 4095 },
        FixtureCase { "gnumeric_workbook_4096.xls", 4096 }, FixtureCase { "libreoffice_two_sheets.xls", 0 },
        FixtureCase { "libreoffice_password_rc4.xls", 0 }),
    [](const testing::TestParamInfo<FixtureCase>& info) {
        std::string name = info.param.File;
        name = name.substr(0, name.find('.'));
        return name;
    });

// A file another program wrote is read, changed nowhere, written again by us,
// and olefile still sees the same streams.
TEST(CompoundFileInterop, RewrittenLibreOfficeFile)
{
    TCFile source(TCFile::cfOpenRead, FixturePath("libreoffice_two_sheets.xls"));
    TempDir dir;
    {
        TCFile copy(TCFile::cfCreate, dir / "copy.xls");
        for (const auto& item : source.Root().Children()) {
            // The cast below is valid only for streams, so a storage in the fixture must stop the
            // test here.
            ASSERT_FALSE(item->IsStorage());
            const auto& data = static_cast<const TCFileStream&>(*item).Data();
            copy.Root()
                .CreateStream(item->Name())
                .WriteBuffer(data.data(), static_cast<std::int32_t>(data.size()));
        }
        copy.Commit();
    }
    EXPECT_EQ(Lines(Oracle({ "list", (dir / "copy.xls").string() })), Listing(source));
}
