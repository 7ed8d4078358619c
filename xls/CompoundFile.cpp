/*
 * Reads and writes compound files: a tree of named storages and streams packed into fixed-size
 * sectors that are linked through a table (the FAT). On the read side, constructing the reader
 * checks the header, FAT and directory in that order. The tree is then walked on request, and a
 * stream's chain is followed only when that stream is opened, giving byte ranges of the source
 * rather than bytes. All chains share one record of used sectors, which is how loops and crossings
 * are found. On the write side, the tree is flattened into directory entries, every sector count
 * is settled, and only then are pieces handed out in file order.
 */
#include "xls/CompoundFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace xls::cfb {

namespace {

// Ids from this value up are markers, not sectors. Both the reader's sector count and the writer's
// total stay at or below this bound, so a real id can't be mistaken for a marker.
constexpr std::uint32_t MaxRegSect = 0xFFFFFFFA;
constexpr std::uint32_t DifSect = 0xFFFFFFFC;
constexpr std::uint32_t FatSect = 0xFFFFFFFD;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FreeSect = 0xFFFFFFFF;
// Same bits as FreeSect, but used in directory links, where it means no sibling or child.
constexpr std::uint32_t NoStream = 0xFFFFFFFF;

constexpr std::array<std::uint8_t, 8> Signature = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
constexpr std::size_t HeaderSize = 512;
constexpr std::size_t HeaderDifatSlots = 109;
// A stream of 4095 bytes lives in the mini stream, one of 4096 in sectors of its own. Reader and
// writer must split at the same size, since a stream's Start means a mini sector id below it and a
// sector id from it on.
constexpr std::uint32_t MiniStreamCutoff = 4096;
constexpr std::uint32_t MiniSectorSize = 64;
constexpr std::size_t DirEntrySize = 128;

constexpr std::uint8_t TypeUnused = 0;
constexpr std::uint8_t TypeStorage = 1;
constexpr std::uint8_t TypeStream = 2;
constexpr std::uint8_t TypeRoot = 5;
constexpr std::uint8_t ColorRed = 0;
constexpr std::uint8_t ColorBlack = 1;

// Built byte by byte, so the result depends neither on the byte order of the machine nor on the
// alignment of p.
std::uint16_t Get16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t Get64(const std::uint8_t* p)
{
    return Get32(p) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}

void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put64(std::uint8_t* p, std::uint64_t v)
{
    Put32(p, static_cast<std::uint32_t>(v));
    Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// Rounds up: 513 bytes in sectors of 512 give 2, and 0 gives 0. The sum must not overflow, so
// sizes taken from a file are bounded before they get here.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b)
{
    return (a + b - 1) / b;
}

// The fields of a 128-byte directory record that reading needs. Left and Right link siblings,
// Child is the top of a storage's own sibling tree, and for the root entry Start and Size describe
// the mini stream.
struct DirEntry {
    std::u16string Name;
    std::uint8_t Type = TypeUnused;
    std::uint32_t Left = NoStream;
    std::uint32_t Right = NoStream;
    std::uint32_t Child = NoStream;
    std::uint32_t Start = 0;
    std::uint64_t Size = 0;
};

// ---------------------------------------------------------------------------
// Reading

} // namespace

// Keeps a reference to the source, which must outlive it. Sectors stay claimed for the reader's
// whole life, so a stream with content can be opened only once per reader.
class Reader::Impl {
public:
    explicit Impl(const Source& source)
        : Src(source)
    {
        // The order matters: the header gives the sector size and the FAT's place, the FAT is
        // needed to follow the directory chain, and the directory holds the root entry.
        ReadHeader();
        ReadFat();
        ReadDirectory();
        // The root's name is never used, and writers differ on it: some name
        // it "R" (one character), which other readers take as well.
        const DirEntry root = Entry(0, FormatErrorPart::File, false);
        if (root.Type != TypeRoot)
            Fail(FormatErrorPart::File, "the first directory entry is not the root");
        RootStart = root.Start;
        RootSize = root.Size;
        RootChild = root.Child;
    }

    Node Tree()
    {
        Node node;
        node.Name = u"Root Entry";
        node.Kind = NodeKind::Storage;
        // Starting afresh lets the tree be read more than once. The root is marked beforehand, so
        // a link back to entry 0 is reported as a loop.
        Visited.assign(EntryCount, false);
        Visited[0] = true;
        ReadChildren(node, RootChild, 0, FormatErrorPart::File);
        return node;
    }

    // Turns a stream's chain into byte ranges of the source, in stream order, without reading the
    // stream's content. The lengths add up to the stream's size, without the padding of the last
    // sector.
    std::vector<Extent> StreamExtents(std::uint32_t id)
    {
        const DirEntry e = Entry(id, FormatErrorPart::Stream);
        if (e.Type != TypeStream)
            Fail(FormatErrorPart::Stream, "not a stream");
        std::vector<Extent> extents;
        // Joins a range to the previous one when they touch. With 512-byte sectors, the chain 5,
        // 6, 9 gives one range at 3072 of 1024 bytes and one at 5120 of 512, so an unbroken stream
        // ends up as a single extent.
        const auto add = [&](std::uint64_t offset, std::uint64_t length) {
            if (!extents.empty() && extents.back().Offset + extents.back().Length == offset)
                extents.back().Length += length;
            else
                extents.push_back({ offset, length });
        };
        if (e.Size >= MiniStreamCutoff) {
            const std::vector<std::uint32_t> ids
                = SizedChain(e.Start, e.Size, FormatErrorPart::Stream, "stream");
            std::uint64_t left = e.Size;
            for (std::uint32_t sector : ids) {
                // The last sector counts only for what is left: 5000 bytes take ten sectors of
                // 512, the tenth giving 392.
                const std::uint64_t length = std::min<std::uint64_t>(left, SectorSize);
                // The header takes the space of one whole sector, so sector 0 begins at
                // SectorSize, not at 0.
                add((static_cast<std::uint64_t>(sector) + 1) * SectorSize, length);
                left -= length;
            }
            return extents;
        }
        // Left before the mini stream is loaded: an empty stream needs neither a valid Start nor a
        // sound mini FAT.
        if (e.Size == 0)
            return extents;
        LoadMini();
        if (e.Size > RootSize)
            Fail(FormatErrorPart::Stream, "small stream larger than the mini stream");
        std::uint32_t mini = e.Start;
        for (std::uint64_t offset = 0; offset < e.Size; offset += MiniSectorSize) {
            // Also catches a chain that ends too early, because the end marker is larger than any
            // index into the mini FAT.
            if (mini >= MiniFat.size())
                Fail(FormatErrorPart::Stream, "mini sector id past the end of the mini FAT");
            const std::uint64_t count = std::min<std::uint64_t>(MiniSectorSize, e.Size - offset);
            const std::uint64_t from = static_cast<std::uint64_t>(mini) * MiniSectorSize;
            // The mini FAT is rounded up to whole sectors and can have entries beyond the mini
            // stream. This check keeps the index into MiniStreamIds below within range.
            if (from + count > RootSize)
                Fail(FormatErrorPart::Stream, "mini sector past the end of the mini stream");
            // Mini sectors have their own record of use, apart from SectorUsed, since their ids
            // count 64-byte pieces of the mini stream.
            if (MiniSectorUsed[mini])
                Fail(FormatErrorPart::Stream, "mini sector chain loops or crosses another");
            MiniSectorUsed[mini] = true;
            // Mini sectors never straddle a sector of the mini stream.
            const std::uint32_t sector = MiniStreamIds[static_cast<std::size_t>(from / SectorSize)];
            // Mini sector 10 starts at byte 640 of the mini stream, which with 512-byte sectors is
            // byte 128 of its second sector. If that one is file sector 7, the range starts at 8 *
            // 512 + 128 = 4224.
            add((static_cast<std::uint64_t>(sector) + 1) * SectorSize + from % SectorSize, count);
            mini = MiniFat[mini];
        }
        return extents;
    }

private:
    const Source& Src;
    int Version = 3;
    std::uint32_t SectorSize = 512;
    std::uint32_t SectorCount = 0;
    std::vector<std::uint8_t> Header;
    std::vector<std::uint32_t> Fat;
    // One flag per sector of the file, shared by the FAT, DIFAT, directory, mini stream, mini FAT
    // and large streams.
    std::vector<bool> SectorUsed;
    std::uint32_t FatSectorCount = 0;
    std::uint32_t FirstDirSector = 0;
    std::uint32_t FirstMiniFatSector = 0;
    std::uint32_t FirstDifatSector = 0;
    std::vector<std::uint8_t> Directory;
    std::uint32_t EntryCount = 0;
    // One flag per directory entry, set while the tree is walked.
    std::vector<bool> Visited;
    std::uint32_t RootStart = EndOfChain;
    // Size of the mini stream in bytes, the upper bound for what small streams may refer to.
    std::uint64_t RootSize = 0;
    std::uint32_t RootChild = NoStream;
    bool MiniLoaded = false;
    // File sectors of the mini stream in order: element n holds its bytes from n * SectorSize on.
    std::vector<std::uint32_t> MiniStreamIds;
    std::vector<std::uint32_t> MiniFat;
    std::vector<bool> MiniSectorUsed;

    [[noreturn]] static void Fail(FormatErrorPart part, const std::string& reason)
    {
        throw FormatError(part, reason);
    }

    // Reads a sector; a short last sector of the file reads as zero-padded.
    void CopySector(std::uint32_t id, std::uint8_t* out, std::size_t count) const
    {
        Src.ReadAt((static_cast<std::uint64_t>(id) + 1) * SectorSize, out, count);
    }

    std::vector<std::uint8_t> SectorBytes(std::uint32_t id) const
    {
        std::vector<std::uint8_t> bytes(SectorSize);
        CopySector(id, bytes.data(), SectorSize);
        return bytes;
    }

    // Takes a sector for one user. As a sector can be claimed once, a chain 3, 4, 3 fails at the
    // second 3, which bounds every chain walk by the number of sectors in the file.
    void Claim(std::uint32_t id, FormatErrorPart part, const char* what)
    {
        if (id >= SectorCount)
            Fail(part, std::string(what) + ": sector id past the end of the file");
        if (SectorUsed[id])
            Fail(part, std::string(what) + ": sector chain loops or crosses another");
        SectorUsed[id] = true;
    }

    void ReadHeader()
    {
        if (Src.Size() < HeaderSize)
            Fail(FormatErrorPart::File, "shorter than the header");
        Header.resize(HeaderSize);
        Src.ReadAt(0, Header.data(), HeaderSize);
        const std::uint8_t* h = Header.data();
        if (!std::equal(Signature.begin(), Signature.end(), h))
            Fail(FormatErrorPart::File, "no compound file signature");
        // The byte order field (bytes 28-29) says nothing a reader needs: the
        // format is little-endian whatever it holds, and some writers put
        // FF FE there.
        const std::uint16_t major = Get16(h + 26);
        const std::uint16_t shift = Get16(h + 30);
        // Version and sector shift must match as a pair: 1 << 9 is 512 and 1 << 12 is 4096. Other
        // combinations are refused.
        if (major == 3 && shift == 9)
            SectorSize = 512;
        else if (major == 4 && shift == 12)
            SectorSize = 4096;
        else
            Fail(FormatErrorPart::File, "unknown version or sector size");
        Version = major;
        // The field is a shift as well: 1 << 6 is 64.
        if (Get16(h + 32) != 6)
            Fail(FormatErrorPart::File, "mini sector size is not 64");
        if (Get32(h + 56) != MiniStreamCutoff)
            Fail(FormatErrorPart::File, "mini stream cutoff is not 4096");
        FatSectorCount = Get32(h + 44);
        FirstDirSector = Get32(h + 48);
        FirstMiniFatSector = Get32(h + 60);
        FirstDifatSector = Get32(h + 68);
        // A cut-off last sector counts as a sector: a file of 1500 bytes has 988 after its header,
        // thus 2 sectors, the second padded with zeros when read.
        const std::uint64_t count
            = Src.Size() > SectorSize ? CeilDiv(Src.Size() - SectorSize, SectorSize) : 0;
        // With the count capped here, the range check in Claim refuses the marker values too.
        SectorCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, MaxRegSect));
        SectorUsed.assign(SectorCount, false);
    }

    void ReadFat()
    {
        // The count comes from the file, so it is held against the file's real size before memory
        // is reserved for it.
        if (FatSectorCount == 0 || FatSectorCount > SectorCount)
            Fail(FormatErrorPart::File, "FAT sector count does not fit the file");
        std::vector<std::uint32_t> fatSectors;
        fatSectors.reserve(FatSectorCount);
        // The header lists the first 109 FAT sectors from byte 76 to its end (76 + 109 * 4 = 512).
        // Further ones are listed in the DIFAT chain.
        const std::uint8_t* slots = Header.data() + 76;
        for (std::size_t i = 0; i < HeaderDifatSlots && fatSectors.size() < FatSectorCount; ++i) {
            const std::uint32_t id = Get32(slots + 4 * i);
            Claim(id, FormatErrorPart::File, "FAT sector in the header");
            fatSectors.push_back(id);
        }
        std::uint32_t difat = FirstDifatSector;
        // The last slot of a DIFAT sector links to the next one, which leaves 127 ids in 512 bytes
        // and 1023 in 4096.
        const std::size_t perDifat = SectorSize / 4 - 1;
        while (fatSectors.size() < FatSectorCount) {
            if (difat == EndOfChain || difat == FreeSect)
                Fail(FormatErrorPart::File, "DIFAT ends before the FAT does");
            // Claiming the DIFAT sector itself ends the loop when the links run in a circle.
            Claim(difat, FormatErrorPart::File, "DIFAT");
            const std::vector<std::uint8_t> sector = SectorBytes(difat);
            for (std::size_t i = 0; i < perDifat && fatSectors.size() < FatSectorCount; ++i) {
                const std::uint32_t id = Get32(sector.data() + 4 * i);
                Claim(id, FormatErrorPart::File, "FAT sector in the DIFAT");
                fatSectors.push_back(id);
            }
            difat = Get32(sector.data() + 4 * perDifat);
        }
        const std::size_t perSector = SectorSize / 4;
        // The table is a whole number of sectors, so it may have entries for sectors the file does
        // not have. An id inside Fat therefore still has to pass Claim.
        Fat.resize(fatSectors.size() * perSector);
        std::vector<std::uint8_t> sector(SectorSize);
        for (std::size_t s = 0; s < fatSectors.size(); ++s) {
            CopySector(fatSectors[s], sector.data(), SectorSize);
            for (std::size_t i = 0; i < perSector; ++i)
                Fat[s * perSector + i] = Get32(sector.data() + 4 * i);
        }
    }

    // The sectors of a chain: `need` of them, or up to its end when need is 0.
    std::vector<std::uint32_t> Chain(
        std::uint32_t start, std::uint64_t need, FormatErrorPart part, const char* what)
    {
        // With a need, the walk stops at that many sectors and does not look at the link after the
        // last one. Without a need it runs until the end marker, as for the directory and the mini
        // FAT, whose lengths are taken from their chains.
        std::vector<std::uint32_t> ids;
        std::uint32_t id = start;
        while (need == 0 || ids.size() < need) {
            if (id == EndOfChain) {
                if (need == 0)
                    break;
                Fail(part, std::string(what) + ": chain shorter than the size");
            }
            // Guards the lookup in Fat below. Claim checks against the number of sectors in the
            // file, which is a different bound.
            if (id >= Fat.size())
                Fail(part, std::string(what) + ": sector id past the end of the FAT");
            Claim(id, part, what);
            ids.push_back(id);
            id = Fat[id];
        }
        return ids;
    }

    // The sectors of a chain of `size` bytes.
    std::vector<std::uint32_t> SizedChain(
        std::uint32_t start, std::uint64_t size, FormatErrorPart part, const char* what)
    {
        // Bounding the size by the file keeps a false size from overflowing the division or asking
        // for an endless chain.
        if (size > static_cast<std::uint64_t>(SectorCount) * SectorSize)
            Fail(part, std::string(what) + ": size past the end of the file");
        // Must return here: passed on, a need of 0 would tell Chain to run to the chain's end.
        if (size == 0)
            return {};
        return Chain(start, CeilDiv(size, SectorSize), part, what);
    }

    void ReadDirectory()
    {
        const std::vector<std::uint32_t> ids = Chain(FirstDirSector, 0, FormatErrorPart::File, "directory");
        if (ids.empty())
            Fail(FormatErrorPart::File, "no directory");
        Directory.resize(ids.size() * SectorSize);
        // Sectors are copied in chain order, so entry n lies at n * 128 in Directory even when its
        // sectors are scattered in the file.
        for (std::size_t i = 0; i < ids.size(); ++i)
            CopySector(ids[i], Directory.data() + i * SectorSize, SectorSize);
        EntryCount = static_cast<std::uint32_t>(Directory.size() / DirEntrySize);
    }

    // Decodes one record. The name is checked and filled in only for used entries, and only when
    // checkName is set; the other fields are returned as they stand.
    DirEntry Entry(std::uint32_t id, FormatErrorPart part, bool checkName = true) const
    {
        if (id >= EntryCount)
            Fail(part, "directory id past the end of the directory");
        const std::uint8_t* p = Directory.data() + static_cast<std::size_t>(id) * DirEntrySize;
        DirEntry e;
        e.Type = p[66];
        e.Left = Get32(p + 68);
        e.Right = Get32(p + 72);
        e.Child = Get32(p + 76);
        e.Start = Get32(p + 116);
        // Version 3 writers may leave garbage in the high half of the size.
        e.Size = Version == 3 ? Get32(p + 120) : Get64(p + 120);
        if (e.Type == TypeUnused || !checkName)
            return e;
        const std::uint16_t nameBytes = Get16(p + 64);
        // The length is in bytes and includes the closing zero: 4 is one character, 64 is 31
        // characters.
        if (nameBytes < 4 || nameBytes > 64 || nameBytes % 2 != 0)
            Fail(part, "directory entry name length out of range");
        // Leaves out the closing zero: a length of 10 gives four characters. A zero found earlier
        // ends the name there.
        for (std::size_t i = 0; i + 1 < nameBytes / 2u; ++i) {
            const char16_t ch = Get16(p + 2 * i);
            if (ch == 0)
                break;
            e.Name.push_back(ch);
        }
        if (e.Name.empty())
            Fail(part, "directory entry without a name");
        return e;
    }

    // Sibling ids of a storage's tree in order (left, node, right).
    std::vector<std::uint32_t> SiblingsInOrder(std::uint32_t top, FormatErrorPart part)
    {
        // Uses a stack of its own instead of recursion, so a tree that degenerates into a long
        // list of siblings cannot exhaust the call stack.
        std::vector<std::uint32_t> order;
        std::vector<std::uint32_t> stack;
        std::uint32_t cur = top;
        while (cur != NoStream || !stack.empty()) {
            while (cur != NoStream) {
                if (cur >= EntryCount)
                    Fail(part, "directory id past the end of the directory");
                // Covers more than loops: an entry reached from two places, even from two
                // storages, is refused as well.
                if (Visited[cur])
                    Fail(part, "directory tree loops");
                Visited[cur] = true;
                stack.push_back(cur);
                // The links are read straight from the record, so the siblings of an entry are
                // followed whatever its type. Whether the type is acceptable is decided later, in
                // ReadChildren.
                cur = Get32(Directory.data() + static_cast<std::size_t>(cur) * DirEntrySize + 68);
            }
            cur = stack.back();
            stack.pop_back();
            order.push_back(cur);
            cur = Get32(Directory.data() + static_cast<std::size_t>(cur) * DirEntrySize + 72);
        }
        return order;
    }

    // Recursion goes only from storage to storage and is limited by MaxStorageDepth. Damage
    // directly under the root counts against the file, damage further down against the storage.
    void ReadChildren(Node& storage, std::uint32_t child, int depth, FormatErrorPart part)
    {
        for (std::uint32_t id : SiblingsInOrder(child, part)) {
            const DirEntry e = Entry(id, part);
            if (e.Type == TypeStorage) {
                if (depth + 1 > MaxStorageDepth)
                    Fail(FormatErrorPart::Storage, "storages nested too deep");
                Node sub;
                sub.Name = e.Name;
                sub.Kind = NodeKind::Storage;
                ReadChildren(sub, e.Child, depth + 1, FormatErrorPart::Storage);
                storage.Children.push_back(std::move(sub));
            } else if (e.Type == TypeStream) {
                Node stream;
                stream.Name = e.Name;
                stream.Kind = NodeKind::Stream;
                // The directory id is what Reader::OpenStream takes later to find the stream's
                // content.
                stream.Entry = id;
                storage.Children.push_back(std::move(stream));
            } else if (e.Type == TypeUnused || e.Type == TypeRoot) {
                Fail(part, "directory tree holds an unused or second root entry");
            }
            // Other kinds (lock bytes, properties) are not ours to read.
        }
    }

    // The mini FAT and where the mini stream lies, when a small stream is
    // first opened.
    void LoadMini()
    {
        if (MiniLoaded)
            return;
        // Set before the work, not after: a second attempt would find the sectors of the first
        // already claimed and report a crossing that is none.
        MiniLoaded = true;
        MiniStreamIds = SizedChain(RootStart, RootSize, FormatErrorPart::File, "mini stream");
        // The mini FAT's length is taken from its chain; the count in the header is not consulted.
        const std::vector<std::uint32_t> ids
            = Chain(FirstMiniFatSector, 0, FormatErrorPart::File, "mini FAT");
        const std::size_t perSector = SectorSize / 4;
        MiniFat.resize(ids.size() * perSector);
        std::vector<std::uint8_t> sector(SectorSize);
        for (std::size_t s = 0; s < ids.size(); ++s) {
            CopySector(ids[s], sector.data(), SectorSize);
            for (std::size_t i = 0; i < perSector; ++i)
                MiniFat[s * perSector + i] = Get32(sector.data() + 4 * i);
        }
        MiniSectorUsed.assign(MiniFat.size(), false);
    }
};

MemorySource::MemorySource(std::span<const std::uint8_t> bytes)
    : FBytes(bytes)
{
}

// Fills the whole of out whatever the offset. With 10 bytes left and 512 asked for, 10 are copied
// and 502 set to zero; an offset past the end gives zeros only.
void MemorySource::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const
{
    std::size_t avail = 0;
    if (offset < FBytes.size())
        avail = static_cast<std::size_t>(std::min<std::uint64_t>(FBytes.size() - offset, count));
    if (avail > 0)
        std::memcpy(out, FBytes.data() + offset, avail);
    std::memset(out + avail, 0, count - avail);
}

Reader::Reader(const Source& source)
    : FImpl(std::make_unique<Impl>(source))
{
}

Reader::~Reader() = default;

Node Reader::Tree()
{
    return FImpl->Tree();
}

std::vector<Extent> Reader::OpenStream(std::uint32_t entry)
{
    return FImpl->StreamExtents(entry);
}

// Copies the ranges one behind the other into a single block, which gives the stream's bytes in
// order.
std::vector<std::uint8_t> ExtentBytes(const Source& source, const std::vector<Extent>& extents)
{
    std::uint64_t size = 0;
    for (const Extent& e : extents)
        size += e.Length;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    std::size_t at = 0;
    for (const Extent& e : extents) {
        source.ReadAt(e.Offset, data.data() + at, static_cast<std::size_t>(e.Length));
        at += static_cast<std::size_t>(e.Length);
    }
    return data;
}

// Shows a stream where it lies, if it is one run in memory. An empty result means that it cannot
// be shown and has to be copied.
std::span<const std::uint8_t> ExtentView(const Source& source, const std::vector<Extent>& extents)
{
    const std::span<const std::uint8_t> memory = source.InMemory();
    // The last test matters for a file whose final sector is cut off: a view would run past the
    // bytes, while a copy gets them padded with zeros.
    if (extents.size() != 1 || memory.empty() || extents[0].Offset + extents[0].Length > memory.size())
        return {};
    return memory.subspan(
        static_cast<std::size_t>(extents[0].Offset), static_cast<std::size_t>(extents[0].Length));
}

namespace {

// ---------------------------------------------------------------------------
// Writing

struct FlatEntry {
    // An entry's index in the vector is its directory id. Source points into the caller's tree,
    // which must stay unchanged while the file is laid out.
    const Node* Source = nullptr;
    std::uint8_t Type = TypeUnused;
    std::uint8_t Color = ColorBlack;
    std::uint32_t Left = NoStream;
    std::uint32_t Right = NoStream;
    std::uint32_t Child = NoStream;
    // Stays so for an empty stream, which owns no sectors.
    std::uint32_t Start = EndOfChain;
    std::uint64_t Size = 0;
};

// Depth of the lowest level in a tree split at its middle: 1 entry gives 0, 2 and 3 give 1, 4 to 7
// give 2.
int FloorLog2(std::size_t n)
{
    int k = 0;
    while (n > 1) {
        n >>= 1;
        ++k;
    }
    return k;
}

// A tree built by splitting a sorted run at its middle has all its empty links
// on its two lowest levels; colouring the lowest full-depth level red (and all
// else black) then gives every path the same number of black nodes.
std::uint32_t BuildSiblingTree(std::vector<FlatEntry>& flat, const std::vector<std::uint32_t>& ids,
    std::ptrdiff_t lo, std::ptrdiff_t hi, int depth, int maxDepth)
{
    if (lo > hi)
        return NoStream;
    const std::ptrdiff_t mid = lo + (hi - lo) / 2;
    const std::uint32_t id = ids[static_cast<std::size_t>(mid)];
    flat[id].Left = BuildSiblingTree(flat, ids, lo, mid - 1, depth + 1, maxDepth);
    flat[id].Right = BuildSiblingTree(flat, ids, mid + 1, hi, depth + 1, maxDepth);
    // Four ids give a root, two children and one red entry at depth 2. A single entry has maxDepth
    // 0 and stays black.
    flat[id].Color = (depth == maxDepth && maxDepth > 0) ? ColorRed : ColorBlack;
    return id;
}

// Gives the children of a storage consecutive ids, links them as a sibling tree and then descends.
// Ids are handed out before the descent, so the siblings stay together in the directory.
void Flatten(std::vector<FlatEntry>& flat, std::uint32_t storageId, int depth)
{
    if (depth > MaxStorageDepth)
        throw std::length_error("storages nested too deep");
    // Refers to the caller's node, not to an element of flat, and so stays valid when flat grows
    // below.
    const Node& storage = *flat[storageId].Source;
    std::vector<const Node*> children;
    for (const Node& child : storage.Children) {
        if (!IsValidName(child.Name))
            throw std::invalid_argument("invalid compound file element name");
        children.push_back(&child);
    }
    // Sorted in the order of CompareNames, because the sibling tree is a search tree over exactly
    // that order.
    std::sort(children.begin(), children.end(),
        [](const Node* a, const Node* b) { return CompareNames(a->Name, b->Name) < 0; });
    // After sorting, equal names are neighbours, so comparing pairs is enough. Case is ignored:
    // "Book" and "BOOK" clash.
    for (std::size_t i = 1; i < children.size(); ++i)
        if (CompareNames(children[i - 1]->Name, children[i]->Name) == 0)
            throw std::invalid_argument("two compound file elements of one name");
    std::vector<std::uint32_t> ids;
    for (const Node* child : children) {
        ids.push_back(static_cast<std::uint32_t>(flat.size()));
        FlatEntry e;
        e.Source = child;
        e.Type = child->Kind == NodeKind::Storage ? TypeStorage : TypeStream;
        flat.push_back(e);
    }
    if (!ids.empty())
        flat[storageId].Child = BuildSiblingTree(
            flat, ids, 0, static_cast<std::ptrdiff_t>(ids.size()) - 1, 0, FloorLog2(ids.size()));
    for (std::uint32_t id : ids)
        if (flat[id].Type == TypeStorage)
            Flatten(flat, id, depth + 1);
}

} // namespace

// Length is counted in UTF-16 units, so a character outside the basic plane counts as two. A zero
// is refused because it would end the name when read back.
bool IsValidName(std::u16string_view name)
{
    if (name.empty() || name.size() > MaxNameLength)
        return false;
    for (char16_t ch : name)
        if (ch == u'/' || ch == u'\\' || ch == u':' || ch == u'!' || ch == 0)
            return false;
    return true;
}

char16_t UpperChar(char16_t ch)
{
    if (ch >= u'a' && ch <= u'z')
        return static_cast<char16_t>(ch - 0x20);
    // Latin-1 letters; 0xF7 is the division sign and has no capital.
    if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7)
        return static_cast<char16_t>(ch - 0x20);
    if (ch >= 0x430 && ch <= 0x44F)
        return static_cast<char16_t>(ch - 0x20);
    if (ch >= 0x450 && ch <= 0x45F)
        return static_cast<char16_t>(ch - 0x50);
    // In this block capitals are even and their small letters follow them: 0x491 becomes 0x490.
    if (ch >= 0x490 && ch <= 0x4BF && ch % 2 == 1) // Ґ ґ and the other paired letters of the block
        return static_cast<char16_t>(ch - 1);
    // Characters outside the ranges above are compared as they stand, with no case folding.
    return ch;
}

bool NamesEqualNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i]))
            return false;
    return true;
}

// Length decides first, then the upper-cased characters, so "Z" comes before "AA". It gives 0 for
// exactly the names that NamesEqualNoCase calls equal.
int CompareNames(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t x = UpperChar(a[i]);
        const char16_t y = UpperChar(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

namespace {

// Opens every stream below the storage, so here a single damaged stream makes the whole read fail.
void ReadStreams(Reader& reader, const Source& source, Node& storage, bool viewStreams)
{
    for (Node& child : storage.Children) {
        if (child.Kind == NodeKind::Storage) {
            ReadStreams(reader, source, child, viewStreams);
            continue;
        }
        const std::vector<Extent> extents = reader.OpenStream(child.Entry);
        std::uint64_t size = 0;
        for (const Extent& e : extents)
            size += e.Length;
        // Only streams from the cutoff on are shown in place; small ones are copied even when they
        // lie in one run.
        if (viewStreams && size >= MiniStreamCutoff)
            child.View = ExtentView(source, extents);
        // Also taken by an empty stream, which ends up with empty Data.
        if (child.View.empty())
            child.Data = ExtentBytes(source, extents);
    }
}

} // namespace

// With viewStreams, large streams in the result may point into file, whose bytes must then outlive
// the returned tree.
Node Read(std::span<const std::uint8_t> file, bool viewStreams)
{
    const MemorySource source(file);
    Reader reader(source);
    Node root = reader.Tree();
    ReadStreams(reader, source, root, viewStreams);
    return root;
}

std::vector<std::uint8_t> Write(const Node& root, int version)
{
    std::vector<std::uint8_t> out;
    Write(root, version,
        [&](std::span<const std::uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); });
    return out;
}

namespace {

// Lays out a whole file. Normally put gets header, large streams and the remaining sectors in that
// order, and the result is empty. With apart, stream sizes come from ApartSize, put gets only the
// sectors after the streams, and the header is returned.
std::vector<std::uint8_t> Lay(
    const Node& root, int version, bool apart, const std::function<void(std::span<const std::uint8_t>)>& put)
{
    if (version != 3 && version != 4)
        throw std::invalid_argument("compound file version must be 3 or 4");
    const std::uint32_t sectorSize = version == 3 ? 512 : 4096;

    std::vector<FlatEntry> flat;
    FlatEntry rootEntry;
    rootEntry.Source = &root;
    rootEntry.Type = TypeRoot;
    flat.push_back(rootEntry);
    Flatten(flat, 0, 0);

    // Small streams go into the mini stream, the rest into sectors of their own.
    std::vector<std::uint8_t> miniStream;
    std::vector<std::uint32_t> miniFat;
    std::uint64_t dataSectors = 0;
    for (FlatEntry& e : flat) {
        if (e.Type != TypeStream)
            continue;
        const std::span<const std::uint8_t> data = e.Source->Bytes();
        const std::uint64_t size = apart ? e.Source->ApartSize : data.size();
        // The reader takes just 32 bits of the size in version 3, so a larger one could not be
        // read back.
        if (version == 3 && size > 0xFFFFFFFFu)
            throw std::length_error("stream too large for a version 3 compound file");
        e.Size = size;
        if (size == 0)
            continue;
        if (size < MiniStreamCutoff) {
            // Apart are only the large ones.
            if (apart)
                throw std::logic_error("a small stream is not written apart");
            // The mini stream is padded to whole mini sectors after each stream, so this division
            // is exact and gives the next free id.
            const auto first = static_cast<std::uint32_t>(miniStream.size() / MiniSectorSize);
            const auto count = static_cast<std::uint32_t>(CeilDiv(data.size(), MiniSectorSize));
            e.Start = first;
            // A stream of 150 bytes starting at mini sector 5 takes three: entry 5 holds 6, entry
            // 6 holds 7, entry 7 the end marker. The mini stream then grows to 8 * 64 = 512 bytes.
            for (std::uint32_t i = 0; i < count; ++i)
                miniFat.push_back(i + 1 < count ? first + i + 1 : EndOfChain);
            miniStream.insert(miniStream.end(), data.begin(), data.end());
            miniStream.resize(static_cast<std::size_t>(first + count) * MiniSectorSize, 0);
        } else {
            dataSectors += CeilDiv(size, sectorSize);
        }
    }

    const std::uint64_t miniStreamSectors = CeilDiv(miniStream.size(), sectorSize);
    const std::uint64_t miniFatSectors = CeilDiv(miniFat.size() * 4, sectorSize);
    const std::uint64_t dirSectors = CeilDiv(flat.size() * DirEntrySize, sectorSize);
    const std::uint64_t base = dataSectors + miniStreamSectors + miniFatSectors + dirSectors;
    const std::uint64_t perFat = sectorSize / 4;
    const std::uint64_t perDifat = perFat - 1;
    std::uint64_t fatSectors = 0;
    std::uint64_t difatSectors = 0;
    // The FAT must also cover its own sectors and those of the DIFAT, so the counts are repeated
    // until they hold. In version 3, 128 other sectors ask first for 1 FAT sector, then, with 129
    // in total, for 2, and 130 still fit in 2. The counts only grow, so the loop ends.
    for (;;) {
        const std::uint64_t total = base + fatSectors + difatSectors;
        const std::uint64_t nf = CeilDiv(total, perFat);
        const std::uint64_t nd = nf > HeaderDifatSlots ? CeilDiv(nf - HeaderDifatSlots, perDifat) : 0;
        if (nf == fatSectors && nd == difatSectors)
            break;
        fatSectors = nf;
        difatSectors = nd;
    }
    const std::uint64_t totalSectors = base + fatSectors + difatSectors;
    if (totalSectors >= MaxRegSect)
        throw std::length_error("compound file too large");

    // Whole sectors of entries: those beyond the last sector of the file keep the free marker.
    std::vector<std::uint32_t> fat(static_cast<std::size_t>(fatSectors * perFat), FreeSect);
    std::uint32_t next = 0;
    // Hands out consecutive ids, so the order of the calls is the order of the parts in the file.
    // An empty part gets no sector and the end marker as its start.
    auto allocateChain = [&](std::uint64_t count) {
        const std::uint32_t first = next;
        for (std::uint64_t i = 0; i < count; ++i, ++next)
            fat[next] = i + 1 < count ? next + 1 : EndOfChain;
        return count == 0 ? EndOfChain : first;
    };

    // The large streams come first, each in a run of sectors of its own, and
    // are written from where they lie; the header and the sectors after them
    // (mini stream, mini FAT, directory, FAT, DIFAT) are laid out here.
    for (FlatEntry& e : flat)
        if (e.Type == TypeStream && e.Size >= MiniStreamCutoff)
            e.Start = allocateChain(CeilDiv(e.Size, sectorSize));
    const std::uint32_t firstOwn = next;
    std::vector<std::uint8_t> header(sectorSize, 0);
    std::vector<std::uint8_t> own(static_cast<std::size_t>((totalSectors - firstOwn) * sectorSize), 0);
    // Valid only for ids from firstOwn on; sectors of large streams have no place in this buffer.
    auto sectorAt = [&](std::uint32_t id) {
        return own.data() + (static_cast<std::size_t>(id) - firstOwn) * sectorSize;
    };

    // The root entry carries the mini stream: its first sector and its exact length.
    flat[0].Start = allocateChain(miniStreamSectors);
    flat[0].Size = miniStream.size();
    // Without small streams Start is the end marker, which sectorAt must not be given.
    if (!miniStream.empty())
        std::memcpy(sectorAt(flat[0].Start), miniStream.data(), miniStream.size());
    const std::uint32_t firstMiniFat = allocateChain(miniFatSectors);
    for (std::size_t i = 0; i < miniFat.size(); ++i)
        Put32(sectorAt(firstMiniFat) + 4 * i, miniFat[i]);
    // Bytes of 0xFF make the unused entries at the end of the last sector free markers.
    if (miniFatSectors > 0)
        std::fill(sectorAt(firstMiniFat) + 4 * miniFat.size(),
            sectorAt(firstMiniFat) + miniFatSectors * sectorSize, 0xFF);
    const std::uint32_t firstDir = allocateChain(dirSectors);
    std::uint8_t* dir = sectorAt(firstDir);
    // Runs over all slots of the directory sectors, not just the used ones: 5 entries in version 3
    // fill 2 sectors, and the 3 slots left get empty links and type 0.
    for (std::size_t i = 0; i < dirSectors * sectorSize / DirEntrySize; ++i) {
        std::uint8_t* p = dir + i * DirEntrySize;
        Put32(p + 68, NoStream);
        Put32(p + 72, NoStream);
        Put32(p + 76, NoStream);
        if (i >= flat.size())
            continue;
        const FlatEntry& e = flat[i];
        const std::u16string& name = i == 0 ? std::u16string(u"Root Entry") : e.Source->Name;
        for (std::size_t c = 0; c < name.size(); ++c)
            Put16(p + 2 * c, name[c]);
        // Length in bytes with the closing zero, which the cleared buffer already holds: "Root
        // Entry" gives 22.
        Put16(p + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
        p[66] = e.Type;
        p[67] = e.Color;
        Put32(p + 68, e.Left);
        Put32(p + 72, e.Right);
        Put32(p + 76, e.Child);
        Put32(p + 116, e.Type == TypeStorage ? 0 : e.Start);
        Put64(p + 120, e.Size);
    }
    // FAT sectors are marked instead of chained. They are found through the header and the DIFAT,
    // which rely on their ids being consecutive from here.
    const std::uint32_t firstFat = next;
    for (std::uint64_t i = 0; i < fatSectors; ++i)
        fat[next++] = FatSect;
    const std::uint32_t firstDifat = difatSectors > 0 ? next : EndOfChain;
    for (std::uint64_t i = 0; i < difatSectors; ++i)
        fat[next++] = DifSect;

    // Copied out only now, because the marks for the FAT and DIFAT sectors had to be in the table
    // first.
    for (std::uint64_t s = 0; s < fatSectors; ++s)
        for (std::uint64_t i = 0; i < perFat; ++i)
            Put32(sectorAt(static_cast<std::uint32_t>(firstFat + s)) + 4 * i, fat[s * perFat + i]);

    std::uint8_t* h = header.data();
    std::copy(Signature.begin(), Signature.end(), h);
    Put16(h + 24, 0x003E);
    Put16(h + 26, static_cast<std::uint16_t>(version));
    Put16(h + 28, 0xFFFE);
    Put16(h + 30, version == 3 ? 9 : 12);
    Put16(h + 32, 6);
    Put32(h + 40, version == 3 ? 0 : static_cast<std::uint32_t>(dirSectors));
    Put32(h + 44, static_cast<std::uint32_t>(fatSectors));
    Put32(h + 48, firstDir);
    Put32(h + 56, MiniStreamCutoff);
    Put32(h + 60, firstMiniFat);
    Put32(h + 64, static_cast<std::uint32_t>(miniFatSectors));
    Put32(h + 68, firstDifat);
    Put32(h + 72, static_cast<std::uint32_t>(difatSectors));
    // The first 109 FAT sectors are listed here; slots not needed are marked free.
    for (std::size_t i = 0; i < HeaderDifatSlots; ++i)
        Put32(h + 76 + 4 * i, i < fatSectors ? firstFat + static_cast<std::uint32_t>(i) : FreeSect);
    for (std::uint64_t d = 0; d < difatSectors; ++d) {
        std::uint8_t* p = sectorAt(static_cast<std::uint32_t>(firstDifat + d));
        for (std::uint64_t i = 0; i < perDifat; ++i) {
            // Continues the numbering after the header's slots: in version 3 the second DIFAT
            // sector begins with FAT sector 109 + 127 = 236.
            const std::uint64_t fatIndex = HeaderDifatSlots + d * perDifat + i;
            Put32(p + 4 * i,
                fatIndex < fatSectors ? firstFat + static_cast<std::uint32_t>(fatIndex) : FreeSect);
        }
        Put32(p + 4 * perDifat,
            d + 1 < difatSectors ? firstDifat + static_cast<std::uint32_t>(d + 1) : EndOfChain);
    }

    // The header is returned rather than put, so the caller can place it in front of streams that
    // are already written.
    if (apart) {
        put(own);
        return header;
    }
    put(header);
    // As long as the larger sector size, which covers the padding of both versions.
    static constexpr std::array<std::uint8_t, 4096> Zeros {};
    for (const FlatEntry& e : flat) {
        if (e.Type != TypeStream || e.Size < MiniStreamCutoff)
            continue;
        put(e.Source->Bytes());
        // Fills the last sector so that the next part starts on a boundary: 5000 bytes in version
        // 3 leave 392 in the last sector and need 120 zeros.
        if (const std::size_t tail = static_cast<std::size_t>(e.Size % sectorSize))
            put(std::span(Zeros).first(sectorSize - tail));
    }
    put(own);
    return {};
}

} // namespace

void Write(const Node& root, int version, const std::function<void(std::span<const std::uint8_t>)>& put)
{
    Lay(root, version, false, put);
}

// Fixed to version 3. The sector numbers assume that the file is a 512-byte header, then the large
// streams in directory order, each padded to a multiple of 512 bytes, then what put receives;
// writing the streams and their padding is left to the caller.
std::vector<std::uint8_t> WriteApart(
    const Node& root, const std::function<void(std::span<const std::uint8_t>)>& put)
{
    return Lay(root, 3, true, put);
}

} // namespace xls::cfb
