/*
 * Gives a compound file's storages and streams as a tree of items, read from disk or memory or
 * built anew and written out. Opening walks the directory into read-only items; a stream's extents
 * are looked up on first use, and its bytes then come from a view, a window or a full copy. New
 * streams keep their bytes in memory until a commit turns the tree into nodes for the writer.
 * Opened streams point back to the file and read through its source, so the file must outlive them
 * and stay at its address. Failures of the reader, the writer and the disk come out as
 * ECFileError.
 */
#include "xls/CFile.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "xls/CompoundFile.h"
#include "xls/EasyStream.h"

#include <algorithm>
#include <cstring>

namespace xls {

namespace {

// DecodeUtf8 moves pos past the character it decodes, which is what ends the loop.
std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t ch = platform::DecodeUtf8(text, pos);
        if (ch >= 0x10000) {
            // Characters above 0xFFFF take two units: for 0x1F600 the remainder is 0xF600, whose
            // upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(ch));
        }
    }
    return out;
}

// The reverse of Utf8ToUtf16 for well-formed text. Names read from a file may hold half a
// surrogate pair, which has no UTF-8 form and is replaced.
std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        // A pair counts only when both halves are there: 0xD83D 0xDE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600. The bound on i keeps a high half at the end of the text from looking
        // past it.
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (ch >= 0xD800 && ch <= 0xDFFF) {
            // A high half with no low half after it, or a low half on its own, becomes the
            // replacement character; the unit that follows is still read by itself.
            ch = 0xFFFD;
        }
        platform::AppendUtf8(out, ch);
    }
    return out;
}

// Builds the writer's tree by recursion, names copied and stream bytes borrowed. The result must
// be used up before a stream is changed or destroyed, since a write may move the bytes its View
// points to.
cfb::Node ToNode(const TCFileStorage& storage)
{
    cfb::Node node;
    node.Kind = cfb::NodeKind::Storage;
    node.Name = Utf8ToUtf16(storage.Name());
    for (const auto& child : storage.Children()) {
        if (child->IsStorage()) {
            node.Children.push_back(ToNode(static_cast<const TCFileStorage&>(*child)));
        } else {
            cfb::Node stream;
            stream.Kind = cfb::NodeKind::Stream;
            stream.Name = Utf8ToUtf16(child->Name());
            // Not copied: the tree is written while the streams stand.
            stream.View = static_cast<const TCFileStream&>(*child).Data();
            node.Children.push_back(std::move(stream));
        }
    }
    return node;
}

// The bytes of a file opened read-only, read from the file as they are needed.
class TDiskSource : public cfb::Source {
public:
    // False, with the fault, when the file cannot be opened for reading.
    bool Open(const std::filesystem::path& fileName, std::uintmax_t maxSize, platform::TFileFault& fault)
    {
        return FFile.Open(fileName, maxSize, fault);
    }
    std::uint64_t Size() const override { return FFile.Size(); }
    // Either fills all count bytes or throws, so callers need no check for a short read.
    void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override
    {
        std::size_t done = 0;
        platform::TFileFault fault;
        if (!FFile.ReadAt(offset, out, count, done, fault))
            throw cfb::ReadError(platform::FaultReason(fault, 0, false));
        // The size the file had when opened is the file: past it, zero bytes
        // (a last sector written short); short of it, a file cut meanwhile.
        const std::uint64_t within = offset < FFile.Size() ? FFile.Size() - offset : 0;
        // In a file of 1,000 bytes, a read of 512 at offset 768 has 232 bytes within the file: 232
        // read is enough and the other 280 become zeros, while 200 read means the file has shrunk.
        if (done < std::min<std::uint64_t>(count, within))
            throw cfb::ReadError("the file became shorter while it was read");
        std::memset(out + done, 0, count - done);
    }

private:
    platform::TRegularFile FFile;
};

// A read of a stream of a file takes this much of it at once.
constexpr std::size_t ReadWindow = 64 * 1024;

} // namespace

// ---------------------------------------------------------------------------

const char* ECFileError::MessageOf(std::uint8_t code)
{
    // A code without a text of its own still gets a general message.
    switch (code) {
    case CannotCreateFile:
        return "Can not create a file";
    case CannotCreateStream:
        return "Can not create a stream";
    case CannotCreateStorage:
        return "Can not create a storage";
    case CannotOpenFile:
        return "Can not open a file (probably it is already opened or does not exist)";
    case CannotOpenStream:
        return "Can not open a stream";
    case CannotOpenStorage:
        return "Can not open a storage";
    case CannotSetPosition:
        return "Can not set stream position";
    case CannotCommit:
        return "Can not commit a storage";
    default:
        return "Compound file error";
    }
}

namespace {

// Puts the parts together as text, quoted file name, reason, leaving out the empty ones, for
// example: Can not open a file: "a.xls": reason.
std::string FullMessage(std::uint8_t code, const std::string& reason, const std::filesystem::path& fileName)
{
    // The guess at why a file does not open stands only where no reason is known.
    std::string message = code == ECFileError::CannotOpenFile && !reason.empty()
        ? "Can not open a file"
        : ECFileError::MessageOf(code);
    if (!fileName.empty())
        message += ": \"" + fileName.string() + "\"";
    if (!reason.empty())
        message += ": " + reason;
    return message;
}

} // namespace

namespace {

// The error number behind a file fault, when the fault is the system's.
int SystemErrorOf(const platform::TFileFault& fault)
{
    // A file that is too large or not a regular one is refused for what it is, not by a failed
    // system call, so 0 is given in place of Errno.
    return fault.Kind == platform::TFileFault::TooLarge || fault.Kind == platform::TFileFault::NotRegular
        ? 0
        : fault.Errno;
}

} // namespace

// The base class is initialized before the members, so FullMessage still sees reason and fileName
// whole before they are moved away.
ECFileError::ECFileError(
    std::uint8_t code, std::string reason, std::filesystem::path fileName, int systemError)
    : std::runtime_error(FullMessage(code, reason, fileName))
    , FErrorCode(code)
    , FReason(std::move(reason))
    , FFileName(std::move(fileName))
    , FSystemError(systemError)
{
}

// ---------------------------------------------------------------------------

TCFileStream::TCFileStream(std::string name, std::vector<std::uint8_t> data, bool readOnly)
    : TCFileItem(std::move(name))
    , FData(std::move(data))
    , FReadOnly(readOnly)
{
}

// Looks up the extents once. A stream without FFile has its bytes in FData and needs no opening;
// otherwise a negative FSize means not yet opened.
void TCFileStream::Open() const
{
    if (FFile == nullptr || FSize >= 0)
        return;
    FFile->OpenStream(*this);
}

// The whole stream as one run of bytes: the view if there is one, else FData, which for a stream
// of a file is first filled from its extents. The span holds only until the stream's data is next
// changed.
std::span<const std::uint8_t> TCFileStream::Data() const
{
    Open();
    if (!FView.empty())
        return FView;
    if (FFile != nullptr && !FCopied) {
        // Read into a local vector first, so that a read that throws leaves FData and FCopied as
        // they were and a later call can try again.
        std::vector<std::uint8_t> data(static_cast<std::size_t>(FSize));
        ReadExtents(0, data.data(), data.size());
        FData = std::move(data);
        FCopied = true;
        // Assigning an empty vector gives the window's memory back, where clear() would keep it;
        // from here on Read copies out of FData.
        FWindow = std::vector<std::uint8_t>();
    }
    return FData;
}

// Copies count bytes from a position in the stream, crossing extents as needed. The caller must
// keep position + count within FSize, as the loop has no check of its own for running out of
// extents.
void TCFileStream::ReadExtents(std::int64_t position, std::uint8_t* out, std::size_t count) const
{
    // An empty stream may have no extents, and the search below would then step back from index 0.
    if (count == 0)
        return;
    // The extent that holds the position, then on from extent to extent.
    std::size_t i = static_cast<std::size_t>(
        std::upper_bound(FExtentStarts.begin(), FExtentStarts.end(), static_cast<std::uint64_t>(position))
        - FExtentStarts.begin() - 1);
    // With extents starting at 0 and 512, a read of 100 bytes at 500 begins in extent 0, takes 12
    // bytes up to 512, then moves to extent 1 for the other 88.
    auto at = static_cast<std::uint64_t>(position);
    while (count > 0) {
        const std::uint64_t end
            = i + 1 < FExtentStarts.size() ? FExtentStarts[i + 1] : static_cast<std::uint64_t>(FSize);
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(count, end - at));
        try {
            // The distance into the extent is added to where the extent lies in the file, turning
            // a stream position into a file offset.
            FFile->FSource->ReadAt(FExtentOffsets[i] + (at - FExtentStarts[i]), out, take);
        } catch (const cfb::ReadError& e) {
            // Bytes given in memory report every reading fault under the one code
            // CannotCreateFile; for a file on disk the fault is the stream's.
            throw ECFileError(
                FFile->FFromMemory ? ECFileError::CannotCreateFile : ECFileError::CannotOpenStream, e.what(),
                FFile->FFileName);
        }
        out += take;
        at += take;
        count -= take;
        ++i;
    }
}

// Returns how many bytes were copied, fewer than Count near the end and 0 at it, and moves the
// position by that number.
std::int32_t TCFileStream::Read(void* Buffer, std::int32_t Count)
{
    // A writable stream may be positioned past its end, so the test is >= and not ==; the count
    // below would otherwise turn negative.
    if (Buffer == nullptr || Count <= 0 || FPosition >= Size())
        return 0;
    const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(Count, Size() - FPosition));
    auto* out = static_cast<std::uint8_t*>(Buffer);
    // These are the cases where the bytes already lie in memory: a stream made here, one copied by
    // Data(), or one with a view.
    if (FFile == nullptr || FCopied || !FView.empty()) {
        std::memcpy(out, Data().data() + FPosition, static_cast<std::size_t>(count));
    } else if (static_cast<std::size_t>(count) >= ReadWindow) {
        // A read as large as the window gains nothing from it and goes straight to the caller's
        // buffer. The window keeps its place and stays good for later small reads.
        ReadExtents(FPosition, out, static_cast<std::size_t>(count));
    } else {
        // A stream of a file on disk is read a window at a time: reads go on
        // from where the last one ended (the record stream takes 1,024
        // bytes at a time).
        const std::int64_t windowEnd = FWindowStart + static_cast<std::int64_t>(FWindow.size());
        // Reading 1,024 bytes at a time from 0, the first read loads 65,536 bytes and the next 63
        // come from memory; the one at 65,536 ends past the window and loads the next. A step back
        // before the window loads anew too.
        if (FPosition < FWindowStart || FPosition + count > windowEnd) {
            FWindowStart = FPosition;
            // The window is cut at the stream's end, yet it always covers the request: count is
            // below ReadWindow and does not pass the end.
            FWindow.resize(static_cast<std::size_t>(std::min<std::int64_t>(ReadWindow, Size() - FPosition)));
            ReadExtents(FWindowStart, FWindow.data(), FWindow.size());
        }
        std::memcpy(out, FWindow.data() + (FPosition - FWindowStart), static_cast<std::size_t>(count));
    }
    FPosition += count;
    return count;
}

// Writes at the position, overwriting or extending. The return is short when MaxSize cuts the
// write and 0 when it is refused, so callers must compare it with Count.
std::int32_t TCFileStream::Write(const void* Buffer, std::int32_t Count)
{
    if (FReadOnly || Buffer == nullptr || Count <= 0)
        return 0;
    const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(Count, MaxSize - FPosition));
    if (count <= 0)
        return 0;
    const std::int64_t end = FPosition + count;
    const auto* bytes = static_cast<const std::uint8_t*>(Buffer);
    if (FPosition == Size()) {
        // At the end: appended, not zero-filled first.
        FData.insert(FData.end(), bytes, bytes + count);
        FPosition = end;
        return count;
    }
    // A write that begins past the end leaves a gap of zeros: with 10 bytes held, 4 bytes written
    // at 12 make the size 16, and bytes 10 and 11 are 0. A write inside the data keeps the size.
    if (end > Size())
        FData.resize(static_cast<std::size_t>(end), 0);
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(count));
    FPosition = end;
    return count;
}

// Replaces the whole content without copying it. When refused, data is not moved from and the
// caller still has it.
bool TCFileStream::TakeData(std::vector<std::uint8_t>&& data)
{
    if (FReadOnly || static_cast<std::int64_t>(data.size()) > MaxSize)
        return false;
    FData = std::move(data);
    // The position goes to the new end, so that a following Write appends.
    FPosition = Size();
    return true;
}

// Origin 0 counts from the start, 1 from the position, 2 from the end. A refused move returns the
// old position and changes nothing, so a caller learns of it by comparing.
std::int64_t TCFileStream::Seek(std::int32_t Offset, int Origin)
{
    std::int64_t base = 0;
    if (Origin == 1)
        base = FPosition;
    else if (Origin == 2)
        base = Size();
    else if (Origin != 0)
        return FPosition;
    const std::int64_t target = base + Offset;
    // A writable stream may be placed past its end, as Write fills the gap; a read-only one may go
    // to its end but no further.
    if (target < 0 || target > MaxSize || (FReadOnly && target > Size()))
        return FPosition;
    FPosition = target;
    return FPosition;
}

// Like Seek from the start, but a refusal throws. The range is tested before the cast to 32 bits,
// so that an out-of-range position is not cut down to one that looks valid.
void TCFileStream::SetPosition(std::int64_t Position)
{
    const bool fits = Position >= 0 && Position <= MaxSize;
    if (!fits || Seek(static_cast<std::int32_t>(Position), 0) != Position)
        throw ECFileError(ECFileError::CannotSetPosition, "position " + std::to_string(Position));
}

bool TCFileStream::WriteByte(std::uint8_t Value)
{
    return Write(&Value, 1) == 1;
}

// The low byte goes first whatever the machine's own order: 0x0809 is stored as 09 08. If MaxSize
// leaves room for one byte only, that byte is written and the result is false.
bool TCFileStream::WriteWord(std::uint16_t Value)
{
    const std::uint8_t bytes[2] = { static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8) };
    return Write(bytes, 2) == 2;
}

// Low byte first again: 0x11223344 is stored as 44 33 22 11.
bool TCFileStream::WriteDWord(std::uint32_t Value)
{
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(Value >> (8 * i));
    return Write(bytes, 4) == 4;
}

// True only when every byte was written. A null Buffer fails even with a Count of 0, and a
// negative Count fails because Write returns 0 for it.
bool TCFileStream::WriteBuffer(const void* Buffer, std::int32_t Count)
{
    if (Buffer == nullptr)
        return false;
    return Count == 0 || Write(Buffer, Count) == Count;
}

// Value is left alone on failure, but a single byte remaining at the end is still consumed.
bool TCFileStream::ReadWord(std::uint16_t& Value)
{
    std::uint8_t bytes[2];
    if (Read(bytes, 2) != 2)
        return false;
    Value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

// True as soon as one byte was read, unlike WriteBuffer: a caller that needs all Count bytes has
// to use Read and check the number. A Count of 0 gives false.
bool TCFileStream::ReadBuffer(void* Buffer, std::int32_t Count)
{
    if (Buffer == nullptr)
        return false;
    return Read(Buffer, Count) > 0;
}

// ---------------------------------------------------------------------------

TCFileStorage::TCFileStorage(std::string name, bool readOnly)
    : TCFileItem(std::move(name))
    , FReadOnly(readOnly)
{
}

// Searches the direct children only, not the storages inside them. Names are compared as UTF-16,
// the form in which the compound file rules for ignoring case apply. The item found stays owned by
// this storage.
TCFileItem* TCFileStorage::FindItem(std::string_view Name) const
{
    const std::u16string wanted = Utf8ToUtf16(Name);
    for (const auto& child : FChildren)
        if (cfb::NamesEqualNoCase(Utf8ToUtf16(child->Name()), wanted))
            return child.get();
    return nullptr;
}

// Null when the name is missing or belongs to a storage. The stream is opened here, so a damaged
// one throws ECFileError at the lookup and not at some later read.
TCFileStream* TCFileStorage::FindStream(std::string_view Name) const
{
    TCFileItem* item = FindItem(Name);
    if (item == nullptr || item->IsStorage())
        return nullptr;
    auto* stream = static_cast<TCFileStream*>(item);
    stream->Open();
    return stream;
}

TCFileStream& TCFileStorage::CreateStream(std::string_view Name)
{
    if (FReadOnly)
        throw ECFileError(ECFileError::CannotCreateStream, "the file is open read-only");
    if (!cfb::IsValidName(Utf8ToUtf16(Name)))
        throw ECFileError(ECFileError::CannotCreateStream, "invalid name");
    // FindItem ignores case and sees storages too, so a stream cannot be made beside an element
    // whose name differs only in case.
    if (FindItem(Name) != nullptr)
        throw ECFileError(ECFileError::CannotCreateStream, "an element of that name exists");
    auto* stream = new TCFileStream(std::string(Name), {}, false);
    // The children are held by pointer, so the reference returned stays good when more streams are
    // added.
    FChildren.emplace_back(stream);
    return *stream;
}

// ---------------------------------------------------------------------------

TCFile::TCFile(int Mode, const std::filesystem::path& FileName)
    : FMode(Mode)
    , FFileName(FileName)
{
    switch (Mode) {
    case cfCreate: {
        // Nothing is made on disk before Commit: a save that is stopped
        // before it writes leaves nothing behind. Only whether the file can
        // be written is checked, as every save checks it: through a symbolic
        // link, in the folder of the file the link finally names, not the
        // link's own.
        if (const platform::TFileFault fault = platform::SaveTargetError(FileName))
            throw ECFileError(ECFileError::CannotCreateFile, platform::FaultReason(fault, 0, false), FileName,
                SystemErrorOf(fault));
        FRoot.reset(new TCFileStorage("Root Entry", false));
        break;
    }
    case cfOpenRead: {
        platform::TFileFault fault;
        auto source = std::make_unique<TDiskSource>();
        if (!source->Open(FileName, MaxFileSize, fault))
            throw ECFileError(ECFileError::CannotOpenFile, platform::FaultReason(fault, MaxFileSize, false),
                FileName, SystemErrorOf(fault));
        // The source must be in place before Build, which makes its reader on *FSource.
        FSource = std::move(source);
        Build();
        break;
    }
    case cfMemory:
        // Without a name, error messages quote none. Commit does nothing in this mode; the content
        // is had from Bytes().
        FFileName.clear();
        FRoot.reset(new TCFileStorage("Root Entry", false));
        break;
    default:
        throw ECFileError(ECFileError::CannotCreateFile, "unknown mode", FileName);
    }
}

// Destroying FSource and FReader needs their full types, which CompoundFile.h gives here.
TCFile::~TCFile() = default;

namespace {

// Shared by both ways of committing: a target that could not be created keeps its own code, and
// any other fault counts as a failed commit.
[[noreturn]] void ThrowWriteFault(const platform::TFileFault& fault, const std::filesystem::path& fileName)
{
    throw ECFileError(fault.Kind == platform::TFileFault::CannotCreate ? ECFileError::CannotCreateFile
                                                                       : ECFileError::CannotCommit,
        platform::FaultReason(fault, 0, false), fileName, SystemErrorOf(fault));
}

} // namespace

// The bytes are copied, so the caller's may go once this returns. As in a file opened for reading,
// the streams are read-only and Commit does nothing.
std::unique_ptr<TCFile> TCFile::CreateFromStream(std::span<const std::uint8_t> Source)
{
    std::unique_ptr<TCFile> file(new TCFile());
    file->FMode = cfOpenRead;
    file->FFromMemory = true;
    file->FFileBytes.assign(reinterpret_cast<const char*>(Source.data()), Source.size());
    // Made only after FFileBytes is filled; the copy must not change afterwards, as the source and
    // the streams' views refer to its memory.
    file->FSource = std::make_unique<cfb::MemorySource>(
        std::span(reinterpret_cast<const std::uint8_t*>(file->FFileBytes.data()), file->FFileBytes.size()));
    file->Build();
    return file;
}

std::unique_ptr<TCFile> TCFile::CreateFromStream(const TEasyStream& Source)
{
    return CreateFromStream(std::span<const std::uint8_t>(Source.Data()));
}

namespace {

// Memory is tested first, as it has one code for all faults; for a file on disk the code tells
// whether a stream, a storage or the file as a whole is damaged.
std::uint8_t ErrorCodeOf(const cfb::FormatError& e, bool fromMemory)
{
    if (fromMemory)
        return ECFileError::CannotCreateFile;
    if (e.Part() == cfb::FormatErrorPart::Stream)
        return ECFileError::CannotOpenStream;
    if (e.Part() == cfb::FormatErrorPart::Storage)
        return ECFileError::CannotOpenStorage;
    return ECFileError::CannotOpenFile;
}

} // namespace

// Reads the directory and makes an item for each entry, but leaves the extents of the streams
// alone until Open() asks for them.
void TCFile::Build()
{
    const std::uint8_t failed = FFromMemory ? ECFileError::CannotCreateFile : ECFileError::CannotOpenFile;
    cfb::Node root;
    try {
        FReader = std::make_unique<cfb::Reader>(*FSource);
        root = FReader->Tree();
    } catch (const cfb::FormatError& e) {
        throw ECFileError(
            ErrorCodeOf(e, FFromMemory), std::string("not a sound compound file: ") + e.what(), FFileName);
    } catch (const cfb::ReadError& e) {
        throw ECFileError(failed, e.what(), FFileName);
    } catch (const std::bad_alloc&) {
        throw ECFileError(failed, "out of memory", FFileName);
    }
    FRoot.reset(new TCFileStorage("Root Entry", true));
    // Enumerate iteratively, storage by storage; the reader bounds the depth.
    struct Pending {
        cfb::Node* node;
        TCFileStorage* storage;
    };
    // The raw pointers hold during the walk: the nodes' child lists are not altered, and each
    // storage is a separate object owned by its parent.
    std::vector<Pending> pending { { &root, FRoot.get() } };
    while (!pending.empty()) {
        // Copied before pop_back destroys the element. Taking from the back changes only the order
        // in which storages are visited; the children of each keep their order.
        const Pending p = pending.back();
        pending.pop_back();
        for (cfb::Node& child : p.node->Children) {
            if (child.Kind == cfb::NodeKind::Storage) {
                auto* storage = new TCFileStorage(Utf16ToUtf8(child.Name), true);
                p.storage->FChildren.emplace_back(storage);
                pending.push_back({ &child, storage });
            } else {
                auto* stream = new TCFileStream(Utf16ToUtf8(child.Name), {}, true);
                // These two are all a stream needs to find its bytes later: the file to ask and
                // the directory entry to ask for.
                stream->FFile = this;
                stream->FEntry = child.Entry;
                p.storage->FChildren.emplace_back(stream);
            }
        }
    }
}

// Fills in the stream's extents, view and size. Extents of 512 and 1,024 bytes get the starts 0
// and 512 and a size of 1,536.
void TCFile::OpenStream(const TCFileStream& stream) const
{
    std::vector<cfb::Extent> extents;
    try {
        extents = FReader->OpenStream(stream.FEntry);
    } catch (const cfb::FormatError& e) {
        // Thrown before any field of the stream is touched, so the stream still counts as unopened
        // and the next use tries again.
        throw ECFileError(
            ErrorCodeOf(e, FFromMemory), std::string("not a sound compound file: ") + e.what(), FFileName);
    }
    std::uint64_t size = 0;
    stream.FExtentStarts.reserve(extents.size());
    stream.FExtentOffsets.reserve(extents.size());
    for (const cfb::Extent& e : extents) {
        stream.FExtentStarts.push_back(size);
        stream.FExtentOffsets.push_back(e.Offset);
        size += e.Length;
    }
    // Bytes in memory are shown where they lie, when they lie in one run.
    stream.FView = cfb::ExtentView(*FSource, extents);
    // Set last, because a size of 0 or more is what marks the stream as opened.
    stream.FSize = static_cast<std::int64_t>(size);
}

// Builds the whole file in memory, in any mode; streams of a file on disk are read in full by
// ToNode. Any failure, a stream's read fault included, is reported as CannotCommit with its text.
std::vector<std::uint8_t> TCFile::Bytes() const
{
    try {
        return cfb::Write(ToNode(*FRoot));
    } catch (const std::exception& e) {
        throw ECFileError(ECFileError::CannotCommit, e.what(), FFileName);
    }
}

void TCFile::Commit()
{
    if (FMode != cfCreate)
        return;
    // The nodes borrow the streams' bytes, so no stream may change until ReplaceFileContents has
    // returned.
    const cfb::Node root = ToNode(*FRoot);
    platform::TFileFault fault;
    bool written = false;
    try {
        // Piece by piece as laid out: the streams go out from where they lie,
        // the file is never assembled in memory.
        written = platform::ReplaceFileContents(
            FFileName,
            [&](const platform::TPut& put) {
                cfb::Write(root, 3, [&](std::span<const std::uint8_t> piece) {
                    put(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
                });
            },
            fault);
    } catch (const std::exception& e) {
        throw ECFileError(ECFileError::CannotCommit, e.what(), FFileName);
    }
    // Faults of the disk come back as a false result with fault filled in, while those of the
    // layout arrive as exceptions above.
    if (!written)
        ThrowWriteFault(fault, FFileName);
}

// Writes a file whose one stream is made while it goes out. What produce sends to the sink comes
// first in the stream and what stream itself holds follows it; then come the writer's closing
// sectors, and the header last, at offset 0.
void TCFile::CommitStreamed(TCFileStream& stream, const std::function<void(const TStreamSink& sink)>& produce)
{
    // The stream's bytes are laid in one run right behind the header, which leaves no place for a
    // second stream. The size is tested before the first child is looked at.
    if (FMode != cfCreate || FRoot->FChildren.size() != 1 || FRoot->FChildren[0].get() != &stream)
        throw std::logic_error("Only the one stream of a new compound file is written as it is made.");
    // Serves both as the length of the header and as the unit the stream is filled up to.
    constexpr std::size_t HeaderRoom = 512;
    const auto text = [](std::span<const std::uint8_t> bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    platform::TFileFault fault;
    bool written = false;
    // Tells the catch below whether an exception left produce or came from the writing around it.
    bool producing = false;
    try {
        written = platform::ReplaceFileContents(
            FFileName,
            [&](const platform::TPut& put, const platform::TPutAt& putAt) {
                std::uint64_t putSize = 0;
                const TStreamSink sink {
                    [&](std::span<const std::uint8_t> bytes) {
                        // The header counts the sectors after the stream: room
                        // for it now, its bytes at the end.
                        if (putSize == 0)
                            put(std::string(HeaderRoom, '\0'));
                        put(text(bytes));
                        // Counts bytes of the stream only, not the header's room.
                        putSize += bytes.size();
                    },
                    [&](std::uint64_t offset, std::span<const std::uint8_t> bytes) {
                        // The offset is one within the stream: 20 there is 532 in the file.
                        putAt(HeaderRoom + offset, text(bytes));
                    },
                };
                producing = true;
                produce(sink);
                producing = false;
                const auto piece = [&](std::span<const std::uint8_t> bytes) { put(text(bytes)); };
                // Nothing was sent to the sink, so no room was made for a header and the stream is
                // written in the ordinary way.
                if (putSize == 0) {
                    cfb::Write(ToNode(*FRoot), 3, piece);
                    return;
                }
                put(text(stream.Data()));
                const std::uint64_t size = putSize + stream.Data().size();
                // With 1,000 bytes sent and 100 held, the size is 1,100, the tail 76, and 436
                // zeros bring it to 1,536. A size that divides evenly gets no filling.
                if (const std::uint64_t tail = size % HeaderRoom)
                    put(std::string(HeaderRoom - tail, '\0'));
                cfb::Node root = ToNode(*FRoot);
                // The node's View shows only the part held in memory; this gives the length of
                // both parts together, without the filling.
                root.Children[0].ApartSize = size;
                // The closing sectors are put behind the stream through piece, so this must follow
                // the filling. The header is returned instead of put, as its place is at the
                // front.
                const std::vector<std::uint8_t> header = cfb::WriteApart(root, piece);
                putAt(0, text(header));
            },
            fault);
    } catch (const std::exception& e) {
        // An exception that left produce goes on unchanged, so the caller can catch its own types.
        if (producing)
            throw;
        throw ECFileError(ECFileError::CannotCommit, e.what(), FFileName);
    }
    if (!written)
        ThrowWriteFault(fault, FFileName);
}

} // namespace xls
