#pragma once
// Our own reader and writer of the compound file binary format (the "OLE
// structured storage" container of Excel 97-2003 workbooks): a header, a FAT
// of sector chains reached through the DIFAT, a mini FAT and mini stream for
// small streams, and a directory whose storages hold their children in a
// red-black tree.
//
// The reader takes the whole file as bytes and returns its tree of storages
// and streams with every stream's bytes copied out (or shown where they lie).
// It trusts nothing in the file: every sector id, chain, directory id, name
// and size is checked, a chain may not loop nor share a sector with another
// one, so the copied data never exceeds the file's own size and a hostile
// file ends in FormatError.
//
// The writer lays out a tree as a version 3 file (512-byte sectors); version 4
// (4,096-byte sectors) can be written too, which the tests use to check the
// reader on it.

#include <cstdint>
#include <functional>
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

// The root storage of the file (its name is that of the root entry). With
// viewStreams, a stream whose sectors follow one another in the file (as
// most writers lay out the large ones) is shown in View where it lies, not
// copied: the file's bytes must then outlive the tree.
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
