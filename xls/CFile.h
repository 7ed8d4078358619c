#pragma once
// The compound file that holds a workbook: a tree of storages and streams over
// our own compound file layer (xls/CompoundFile.h).
//
// A file opened read-only is checked at open (its header, FAT and directory)
// and each stream when it is opened (found by name, or first read): a damaged
// stream that nobody opens does not refuse the file. A stream of a file on
// disk is read from the file as it is read, in pieces, never copied whole
// unless its Data is asked for; one of bytes in memory is shown where the
// bytes lie when its sectors follow one another. A new file is built in
// memory and reaches the disk only through Commit, which writes a temporary
// file beside the target, piece by piece as its streams lie, and renames it
// over the target when the whole write succeeded. Freeing a new
// file that was never committed leaves the target as it was, and no file
// beside it: a failed save never passes for a finished one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

class TEasyStream;
namespace cfb {
class Reader;
class Source;
} // namespace cfb

// Code and fixed message of a compound file failure. The message goes on with
// the file it concerns, when there is one, and the reason: the system's
// ("No such file or directory") or what is wrong with the file's content.
class ECFileError : public std::runtime_error {
public:
    enum : std::uint8_t {
        CannotCreateFile = 0,
        CannotCreateStream = 1,
        CannotCreateStorage = 2,
        CannotOpenFile = 3,
        CannotOpenStream = 4,
        CannotOpenStorage = 5,
        CannotSetPosition = 6,
        CannotCommit = 7,
    };

    explicit ECFileError(std::uint8_t code, std::string reason = {}, std::filesystem::path fileName = {},
        int systemError = 0);
    std::uint8_t ErrorCode() const { return FErrorCode; }
    const std::string& Reason() const { return FReason; }
    // The system's error number when the reason is the system's, else 0: a
    // program that speaks another language than the library words it anew.
    int SystemError() const { return FSystemError; }
    const std::filesystem::path& FileName() const { return FFileName; }

    static const char* MessageOf(std::uint8_t code);

private:
    std::uint8_t FErrorCode;
    std::string FReason;
    std::filesystem::path FFileName;
    int FSystemError = 0;
};

class TCFileStorage;

// Names are UTF-8 inside the program; the file holds them as UTF-16.
class TCFileItem {
public:
    virtual ~TCFileItem() = default;
    const std::string& Name() const { return FName; }
    virtual bool IsStorage() const = 0;

protected:
    explicit TCFileItem(std::string name)
        : FName(std::move(name))
    {
    }

private:
    std::string FName;
};

class TCFile;

class TCFileStream : public TCFileItem {
public:
    // Streams are limited to what a 32-bit offset reaches.
    static constexpr std::int64_t MaxSize = 0x7FFFFFFF;

    bool IsStorage() const override { return false; }

    // A stream of a file opened read-only is opened by its first use: its
    // chain is checked then, and a damaged one raises ECFileError (4, or 3
    // for a damaged mini stream; 0 for a file from memory) from whatever
    // asked. Opening it again does nothing.
    void Open() const;

    std::int32_t Read(void* Buffer, std::int32_t Count);
    // Fails (answers fewer bytes) on a read-only stream and past MaxSize.
    std::int32_t Write(const void* Buffer, std::int32_t Count);
    // Origin 0 start, 1 current, 2 end. A position before the start, or past
    // the end of a read-only stream, is refused: the position stays.
    std::int64_t Seek(std::int32_t Offset, int Origin);
    std::int64_t Size() const
    {
        Open();
        return FSize >= 0 ? FSize : static_cast<std::int64_t>(FData.size());
    }
    std::int64_t Position() const { return FPosition; }
    // ECFileError 6 when the position cannot be reached.
    void SetPosition(std::int64_t Position);

    bool WriteByte(std::uint8_t Value);
    bool WriteWord(std::uint16_t Value);
    bool WriteDWord(std::uint32_t Value);
    bool WriteBuffer(const void* Buffer, std::int32_t Count);
    bool ReadWord(std::uint16_t& Value);
    // True as soon as one byte was read.
    bool ReadBuffer(void* Buffer, std::int32_t Count);

    bool ReadOnly() const { return FReadOnly; }
    // The whole stream; one read from a file is copied in here first.
    std::span<const std::uint8_t> Data() const;
    // Takes the bytes as the whole content of a stream being written (the
    // position goes to their end): a workbook stream built in memory is moved
    // in, not copied. False for a read-only stream or more than a stream holds.
    bool TakeData(std::vector<std::uint8_t>&& data);

private:
    friend class TCFileStorage;
    friend class TCFile;
    TCFileStream(std::string name, std::vector<std::uint8_t> data, bool readOnly);
    // Bytes of a stream of a read-only file from its extents, through FWindow.
    void ReadExtents(std::int64_t position, std::uint8_t* out, std::size_t count) const;

    // The bytes of a stream being written, or of a read-only stream that
    // were copied in.
    mutable std::vector<std::uint8_t> FData;
    // A read-only stream of bytes in memory shows them where they lie, when
    // they lie in one run, instead of FData.
    mutable std::span<const std::uint8_t> FView;
    std::int64_t FPosition = 0;
    bool FReadOnly;
    // A stream of a file opened read-only: the file, its directory entry and,
    // once opened, where its bytes lie; -1 while not opened (and for a
    // stream being written, whose size is that of FData).
    const TCFile* FFile = nullptr;
    std::uint32_t FEntry = 0;
    mutable std::int64_t FSize = -1;
    mutable bool FCopied = false;
    mutable std::vector<std::uint64_t> FExtentStarts;
    mutable std::vector<std::uint64_t> FExtentOffsets;
    // The piece read last, and where it begins in the stream.
    mutable std::vector<std::uint8_t> FWindow;
    mutable std::int64_t FWindowStart = 0;
};

class TCFileStorage : public TCFileItem {
public:
    bool IsStorage() const override { return true; }

    const std::vector<std::unique_ptr<TCFileItem>>& Children() const { return FChildren; }
    // The first child of that name, letter case aside; nullptr when none.
    TCFileItem* FindItem(std::string_view Name) const;
    TCFileStream* FindStream(std::string_view Name) const;
    // A new empty stream; ECFileError 1 in a read-only file, for a name that is
    // not valid in a compound file (1 to 31 characters, none of / \ : !) or
    // that a child already has.
    TCFileStream& CreateStream(std::string_view Name);

private:
    friend class TCFile;
    TCFileStorage(std::string name, bool readOnly);

    std::vector<std::unique_ptr<TCFileItem>> FChildren;
    bool FReadOnly;
};

class TCFile {
public:
    enum TMode : int {
        cfCreate = 0, // a new file, written by Commit
        cfOpenRead = 1, // an existing file, read-only
        cfMemory = 2, // a new compound file in memory (FileName is not used)
    };

    // The largest file opened: more than any real workbook (BIFF8 sheets hold
    // at most 65536 rows of 256 cells).
    static constexpr std::uintmax_t MaxFileSize = 256u << 20;

    // cfCreate: ECFileError 0 when no file can be created beside FileName;
    // nothing is written before Commit.
    // cfOpenRead: ECFileError 3 when the file cannot be read, is no regular
    // file (a FIFO or a device is refused without waiting on it), is larger
    // than MaxFileSize or is not a sound compound file; 5 when one of its
    // storages is damaged. A damaged stream raises 4 when it is opened.
    TCFile(int Mode, const std::filesystem::path& FileName);
    ~TCFile();
    TCFile(const TCFile&) = delete;
    TCFile& operator=(const TCFile&) = delete;

    // A read-only compound file from bytes in memory; any failure is ECFileError 0.
    static std::unique_ptr<TCFile> CreateFromStream(std::span<const std::uint8_t> Source);
    // The whole memory stream, from its position 0 whatever its position.
    static std::unique_ptr<TCFile> CreateFromStream(const TEasyStream& Source);

    TCFileStorage& Root() { return *FRoot; }
    const TCFileStorage& Root() const { return *FRoot; }
    const std::filesystem::path& FileName() const { return FFileName; }
    int Mode() const { return FMode; }

    // The compound file as it stands (version 3).
    std::vector<std::uint8_t> Bytes() const;

    // cfCreate: writes the file (temporary file, then rename over the target;
    // temporary files of this naming that a killed save left beside the target
    // are removed first); cfMemory: nothing to write. A temporary file that
    // cannot be made is ECFileError 0, every other failure ECFileError 7, and
    // the target is then left as it was.
    void Commit();

    // Where the bytes of a stream go as they are made (CommitStreamed).
    struct TStreamSink {
        // The stream's next bytes.
        std::function<void(std::span<const std::uint8_t> bytes)> Put;
        // Bytes put before written over, from an offset in the stream on.
        std::function<void(std::uint64_t offset, std::span<const std::uint8_t> bytes)> PutAt;
    };
    // Commit for a new file whose one stream is made while the file is
    // written, so that a large stream is never held in memory whole: produce
    // hands the stream's first bytes to the sink, if any (at least 4,096 when
    // it does), and leaves the rest in the stream (TakeData). What produce
    // throws goes on to the caller as it is, and the target stays as it was.
    // Only for cfCreate and a stream that is the root's only child, else
    // std::logic_error.
    void CommitStreamed(TCFileStream& stream, const std::function<void(const TStreamSink& sink)>& produce);

private:
    friend class TCFileStream;
    TCFile() = default;
    // Reads the tree from FSource.
    void Build();
    // A stream's extents, or the ECFileError of its damage.
    void OpenStream(const TCFileStream& stream) const;

    int FMode = cfMemory;
    // A file opened read-only: its bytes in memory (from a stream) or the
    // file on disk, and the reader of its structures. They outlive FRoot.
    std::string FFileBytes;
    bool FFromMemory = false;
    std::unique_ptr<cfb::Source> FSource;
    std::unique_ptr<cfb::Reader> FReader;
    std::filesystem::path FFileName;
    std::unique_ptr<TCFileStorage> FRoot;
};

} // namespace xls
