#pragma once
// Our own reader and writer of the compound file binary format (the "OLE
// structured storage" container of Excel 97-2003 workbooks): a header, a FAT
// of sector chains reached through the DIFAT, a mini FAT and mini stream for
// small streams, and a directory whose storages hold their children in a
// red-black tree.
//
// The reader takes the file's bytes from a Source (in memory, or read from
// an open file as they are needed) and gives its tree of storages and
// streams; a stream's bytes are found, and its chain checked, when the
// stream is opened, so that a damaged stream that nobody opens does not
// refuse the file. It trusts nothing in the file: every sector id, chain,
// directory id, name and size is checked, a chain may not loop nor share a
// sector with another one, so the bytes read never exceed the file's own
// size and a hostile file ends in FormatError.
//
// The writer lays out a tree as a version 3 file (512-byte sectors); version 4
// (4,096-byte sectors) can be written too, which the tests use to check the
// reader on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace xls::cfb {

enum class NodeKind { Storage, Stream };

struct Node {
    std::u16string Name;
    NodeKind Kind = NodeKind::Stream;
    std::vector<std::uint8_t> Data; // streams
    std::vector<Node> Children; // storages, in directory order
    // A stream's bytes where they lie instead of Data, when not empty: the
    // bytes of a file being read, or a stream to be written that is not copied.
    std::span<const std::uint8_t> View {};
    // A stream to be written whose bytes are put apart (WriteApart): its size.
    std::uint64_t ApartSize = 0;
    // A stream of a Reader's tree: its directory id, for Reader::OpenStream.
    std::uint32_t Entry = 0xFFFFFFFF;

    std::span<const std::uint8_t> Bytes() const
    {
        return View.empty() ? std::span<const std::uint8_t>(Data) : View;
    }
};

// Which part of the file a reader error concerns: the file's own structures
// (header, FAT, DIFAT, directory, mini FAT), one sub-storage or one stream.
enum class FormatErrorPart { File, Storage, Stream };

class FormatError : public std::runtime_error {
public:
    FormatError(FormatErrorPart part, const std::string& reason)
        : std::runtime_error(reason)
        , FPart(part)
    {
    }
    FormatErrorPart Part() const { return FPart; }

private:
    FormatErrorPart FPart;
};

// Element names: 1 to 31 UTF-16 code units, none of "/", "\", ":", "!".
constexpr std::size_t MaxNameLength = 31;
bool IsValidName(std::u16string_view name);

// The upper case the format orders and matches names by: ASCII, Latin-1 and
// Cyrillic letters (every letter of the code pages the program uses).
char16_t UpperChar(char16_t ch);
bool NamesEqualNoCase(std::u16string_view a, std::u16string_view b);

// Sibling order in a directory tree: shorter names first, then by upper case.
int CompareNames(std::u16string_view a, std::u16string_view b);

// Storages nested deeper than this are refused (the tree is freed recursively).
constexpr int MaxStorageDepth = 64;

// A file that cannot be read (the system's error, or a file that became
// shorter while it was read).
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a compound file at any offset: in memory, or read from a file.
class Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t Size() const = 0;
    // Copies count bytes from offset on; those past the end read as zero.
    // ReadError when they cannot be read.
    virtual void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const = 0;
    // All the bytes, where they lie in memory; empty for a file.
    virtual std::span<const std::uint8_t> InMemory() const { return {}; }
};

// A file's bytes in memory, which must outlive it.
class MemorySource : public Source {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes);
    std::uint64_t Size() const override { return FBytes.size(); }
    void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override;
    std::span<const std::uint8_t> InMemory() const override { return FBytes; }

private:
    std::span<const std::uint8_t> FBytes;
};

// A run of a stream's bytes in the file.
struct Extent {
    std::uint64_t Offset = 0;
    std::uint64_t Length = 0;
};

// A compound file opened for reading. Its header, FAT, DIFAT and directory
// are read and checked at once (FormatError of the file or of a storage);
// a stream's chain only when the stream is opened (FormatError of the
// stream; a damaged mini stream or mini FAT is found when a small stream is
// first opened, as an error of the file). The source must outlive it.
class Reader {
public:
    explicit Reader(const Source& source);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The root storage (its name is that of the root entry): storages, and
    // streams whose Entry names them for OpenStream, their bytes not read.
    Node Tree();
    // Where the stream's bytes lie in the file, in order; a stream opened once.
    std::vector<Extent> OpenStream(std::uint32_t entry);

private:
    class Impl;
    std::unique_ptr<Impl> FImpl;
};

// The bytes of the extents, copied out.
std::vector<std::uint8_t> ExtentBytes(const Source& source, const std::vector<Extent>& extents);
// The same where they lie, when they are one run of a source in memory; else empty.
std::span<const std::uint8_t> ExtentView(const Source& source, const std::vector<Extent>& extents);

// The root storage of the file with every stream read (FormatError at the
// first damage). With viewStreams, a stream whose sectors follow one another
// in the file (as most writers lay out the large ones) is shown in View
// where it lies, not copied: the file's bytes must then outlive the tree.
Node Read(std::span<const std::uint8_t> file, bool viewStreams = false);

// Streams larger than a version 3 file can hold are refused with length_error.
std::vector<std::uint8_t> Write(const Node& root, int version = 3);
// The same handed to put piece by piece, in file order: the streams of 4,096
// bytes and more as they lie (a file is written without being assembled in
// memory first), the rest laid out in buffers of the writer's own.
void Write(const Node& root, int version, const std::function<void(std::span<const std::uint8_t>)>& put);
// The same for a version 3 file whose large streams were put apart, each
// padded to whole sectors, right after the header's room, in the order
// Write lays them out: put is handed the sectors that follow them, and the
// header that goes first in the file is answered.
std::vector<std::uint8_t> WriteApart(
    const Node& root, const std::function<void(std::span<const std::uint8_t>)>& put);

} // namespace xls::cfb
