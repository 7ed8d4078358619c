#pragma once
// Whole files in and out, safely.
//
// A read takes a regular file of a bounded size only, and finds out before it
// reads anything: a FIFO with no writer would block the program for ever, a
// device such as /dev/zero or a huge (sparse) file would grow its memory until
// it failed. A write goes to a temporary file beside the target, renamed over
// the target once complete, so that the target is always the whole old or the
// whole new file.
//
// Failures are answered, not thrown: each caller words its message in its own
// language and its own error type (the workbook library in English with its
// error codes, the model in Russian).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct TFileFault {
    enum TKind : std::uint8_t {
        None,
        CannotOpen, // Errno tells why
        NotRegular, // Type tells what it is instead
        TooLarge, // Size is the file's size
        CannotRead, // Errno
        CannotCreate, // the temporary file; Errno
        CannotWrite, // Errno
        CannotReplace, // the rename over the target; Errno
    };
    TKind Kind = None;
    int Errno = 0;
    std::filesystem::file_type Type = std::filesystem::file_type::unknown;
    std::uintmax_t Size = 0;
    // A save through a symbolic link: the file the link names, which the
    // save meant to write (empty when the target was no link).
    std::filesystem::path LinkedFile;

    explicit operator bool() const { return Kind != None; }
};

// Why a file operation failed, for a user's message: the Russian reason for
// the errors a user meets (no access, no such file, a full disk ...), else the
// system's own text for the error number.
std::string SystemErrorText(int errorNumber);
// The system's own (English) text, for the libraries' and tools' English
// messages.
std::string EnglishSystemErrorText(int errorNumber);

// A size for a message: "16 MB" when it is whole megabytes (of 2^20 bytes), else
// "N KB" or "N bytes"; Russian words when `russian`.
std::string FileSizeText(std::uintmax_t bytes, bool russian);

// Why a read or write failed, for a message that names the file before it:
// the system's text, or what the file is instead of a regular file, or its
// size over maxSize (the limit the read was given). Russian when `russian`.
std::string FaultReason(const TFileFault& fault, std::uintmax_t maxSize, bool russian);

// Reads the whole file when it is a regular file of at most maxSize bytes.
// Anything else answers false and fills `fault`; a FIFO, a device or a file
// over the size is refused at once, without reading from it.
bool ReadRegularFile(
    const std::filesystem::path& path, std::uintmax_t maxSize, std::string& bytes, TFileFault& fault);

// A regular file of at most maxSize bytes open for reads at any offset, for a
// reader that takes only the parts of a large file it needs. It is refused as
// ReadRegularFile refuses, before anything is read; its size is the one it
// had when opened.
class TRegularFile {
public:
    TRegularFile() = default;
    TRegularFile(const TRegularFile&) = delete;
    TRegularFile& operator=(const TRegularFile&) = delete;
    ~TRegularFile();

    bool Open(const std::filesystem::path& path, std::uintmax_t maxSize, TFileFault& fault);
    std::uint64_t Size() const { return FSize; }
    // Reads up to count bytes at offset and answers in `done` how many: fewer
    // only where the file ends. False, with the fault, when a read fails.
    bool ReadAt(
        std::uint64_t offset, void* out, std::size_t count, std::size_t& done, TFileFault& fault) const;

private:
    int FFd = -1;
    std::uint64_t FSize = 0;
};

// Whether a save may replace a file the user may not write (no write
// permission, or none for anyone: a read-only file): only once the user was
// asked about that very file and said yes.
enum class TReadOnlyFile : bool { Refuse, Replace };

// The file a save of `target` writes: `target` itself, or, where it is a
// symbolic link, the file its chain of links finally names (a relative link
// read from the link's own folder), as editors do: that file is replaced and
// the link stays a link. The file need not exist (a dangling link names one
// to be made). False, with the fault (CannotOpen: ELOOP for a chain without
// end, or the error met following it), when the chain cannot be followed.
bool SaveTargetFile(const std::filesystem::path& target, std::filesystem::path& file, TFileFault& fault);

// Whether the user may write the existing file (links followed): 0 when so,
// else why not: EACCES for a file nobody may write (read-only for the
// superuser too, as a read-only attribute is), else the system's answer.
// Every save asks this, and every question before one.
int WriteAccessError(const std::filesystem::path& file);

// Why nothing can be saved under this name, as the fault a save would meet
// (FaultReason words it), none when it can: the chain of links cannot be
// followed (CannotOpen); the folder of the file it names is missing, is no
// folder or may not be written (CannotCreate); the name is a folder's
// (CannotReplace, EISDIR); it is no regular file but a FIFO, socket or
// device (NotRegular, its Type); or the file exists and the user may not
// write it (CannotReplace, WriteAccessError). `file` (when given) gets the
// file the name leads to.
TFileFault SaveTargetError(const std::filesystem::path& target, std::filesystem::path* file = nullptr);

// A file's modification time and size; Exists false when there is no file
// (links followed).
struct TFileStamp {
    bool Exists = false;
    std::filesystem::file_time_type Modified {};
    std::uintmax_t Size = 0;
    bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStampOf(const std::filesystem::path& path);

// Writes the bytes to a new temporary file beside the file the target names
// (SaveTargetFile) and renames it over that file. Only a regular file is
// replaced: a folder (CannotReplace, EISDIR), a FIFO, a socket or a device
// (NotRegular) is refused before anything is written, and stays; so is one
// put in the file's place while the new file was written (checked again
// right before the rename, the new file removed). First removes the temporary
// files of this naming there that are older than the running process: what
// a save that was killed left. On failure the file is as it was and no
// temporary file of this save is left. A file the user may not write is not
// replaced (CannotReplace, its WriteAccessError) unless `readOnly` says so;
// a replaced file keeps its permission bits.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, TFileFault& fault,
    TReadOnlyFile readOnly = TReadOnlyFile::Refuse);

// Hands the next bytes of a file being written to ReplaceFileContents.
using TPut = std::function<void(std::string_view bytes)>;
// The same with the file's bytes handed over in pieces, in order: `produce`
// calls `put` with each (a file laid out elsewhere needs not be assembled in
// memory first). Once a write failed, the later pieces are let go. What
// `produce` throws leaves the target as it was, removes the temporary file
// and goes on to the caller.
bool ReplaceFileContents(const std::filesystem::path& target,
    const std::function<void(const TPut& put)>& produce, TFileFault& fault,
    TReadOnlyFile readOnly = TReadOnlyFile::Refuse);
// Writes bytes over bytes of the file put before, from an offset on.
using TPutAt = std::function<void(std::uint64_t offset, std::string_view bytes)>;
// The same for a file some of whose bytes are known only after the bytes
// that follow them (a header that counts what comes after it): `produce`
// puts them as room and writes them over once known.
bool ReplaceFileContents(const std::filesystem::path& target,
    const std::function<void(const TPut& put, const TPutAt& putAt)>& produce, TFileFault& fault,
    TReadOnlyFile readOnly = TReadOnlyFile::Refuse);

// One file of a set replaced together.
struct TFileContents {
    std::filesystem::path Target;
    std::string_view Bytes;
};
// Replaces a set of files that belong together, as ReplaceFileContents does
// each: every target, its kind included, is checked before anything is
// written, and every new file is written whole beside its target before any
// target is replaced, so that a failure (a read-only file, a full disk)
// leaves the older set whole. Should a replacement itself fail (a target
// that turned into a folder or a FIFO meanwhile), the files this call put in
// place already give way to the older ones again, or, where there was none,
// are removed: never is an older file deleted without a file in its place.
// `failed` tells which file failed.
bool ReplaceFilesContents(std::span<const TFileContents> files, std::size_t& failed, TFileFault& fault);

// For tests alone: `hook` is called with each file a save is about to put
// in place, its new content written, before the target is checked again and
// replaced, so that a test changes the target there as another program may.
// An empty hook (as in the program) is none.
void SetBeforeReplaceHook(std::function<void(const std::filesystem::path& file)> hook);

// True for a name that ReplaceFileContents gives its temporary files beside
// `target`: the target's name, ".~", hexadecimal digits or "-", ".tmp". Where
// that would be longer than a file name may be, the target's name is cut (at
// a character's start) to what leaves room for the rest.
bool IsTempNameOf(const std::filesystem::path& target, std::string_view fileName);

} // namespace platform
