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

// Writes the bytes to a new temporary file beside the target and renames it
// over the target. First removes the temporary files of this naming beside
// the target that are older than the running process: what a save that was
// killed left. On failure the target is as it was and no temporary file of
// this save is left. A target the user may not write (no write permission,
// or none at all for anyone: a read-only file) is not replaced
// (CannotReplace, EACCES); a replaced target keeps its permission bits.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, TFileFault& fault);

// Hands the next bytes of a file being written to ReplaceFileContents.
using TPut = std::function<void(std::string_view bytes)>;
// The same with the file's bytes handed over in pieces, in order: `produce`
// calls `put` with each (a file laid out elsewhere needs not be assembled in
// memory first). Once a write failed, the later pieces are let go. What
// `produce` throws leaves the target as it was, removes the temporary file
// and goes on to the caller.
bool ReplaceFileContents(const std::filesystem::path& target,
    const std::function<void(const TPut& put)>& produce, TFileFault& fault);
// Writes bytes over bytes of the file put before, from an offset on.
using TPutAt = std::function<void(std::uint64_t offset, std::string_view bytes)>;
// The same for a file some of whose bytes are known only after the bytes
// that follow them (a header that counts what comes after it): `produce`
// puts them as room and writes them over once known.
bool ReplaceFileContents(const std::filesystem::path& target,
    const std::function<void(const TPut& put, const TPutAt& putAt)>& produce, TFileFault& fault);

// While one lives, ReplaceFileContents on this thread replaces `target` even
// when the user may not write it: the user was asked about that file and said
// yes. Other targets are refused as before.
class TReplaceReadOnlyConsent {
public:
    explicit TReplaceReadOnlyConsent(std::filesystem::path target);
    ~TReplaceReadOnlyConsent();
    TReplaceReadOnlyConsent(const TReplaceReadOnlyConsent&) = delete;
    TReplaceReadOnlyConsent& operator=(const TReplaceReadOnlyConsent&) = delete;

    static bool Covers(const std::filesystem::path& target);

private:
    std::filesystem::path FTarget;
    const TReplaceReadOnlyConsent* FOuter;
};

// True for a name that ReplaceFileContents gives its temporary files beside
// `target`: the target's name, ".~", hexadecimal digits or "-", ".tmp". Where
// that would be longer than a file name may be, the target's name is cut (at
// a character's start) to what leaves room for the rest.
bool IsTempNameOf(const std::filesystem::path& target, std::string_view fileName);

} // namespace platform
