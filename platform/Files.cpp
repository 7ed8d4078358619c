#include "platform/Files.h"

#include "platform/Descriptors.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Taken when the program starts: a temporary file last written before it
// belongs to a save that has ended, the hard way.
const fs::file_time_type ProcessStart = fs::file_time_type::clock::now();

fs::file_type TypeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return fs::file_type::regular;
    if (S_ISDIR(mode))
        return fs::file_type::directory;
    if (S_ISFIFO(mode))
        return fs::file_type::fifo;
    if (S_ISCHR(mode))
        return fs::file_type::character;
    if (S_ISBLK(mode))
        return fs::file_type::block;
    if (S_ISSOCK(mode))
        return fs::file_type::socket;
    return fs::file_type::unknown;
}

class TDescriptor {
public:
    explicit TDescriptor(int fd)
        : FFd(fd)
    {
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    int Get() const { return FFd; }
    // Hands the descriptor over: it is no longer closed here.
    int Release()
    {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }
    // Closes now; false (errno set) when the close reports an error.
    bool Close()
    {
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0;
    }

private:
    int FFd;
};

bool Fail(TFileFault& fault, TFileFault::TKind kind, int error = 0)
{
    fault = TFileFault {};
    fault.Kind = kind;
    fault.Errno = error;
    return false;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool WriteAllAt(int fd, std::uint64_t offset, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

fs::path FolderOf(const fs::path& target)
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// What a temporary name adds to its stem: ".~", eight hexadecimal digits, ".tmp".
constexpr std::size_t TempTailLength = 14;

// The longest file name the target's folder takes.
std::size_t MaxNameLength(const fs::path& target)
{
    const long length = ::pathconf(FolderOf(target).c_str(), _PC_NAME_MAX);
    return length >= static_cast<long>(TempTailLength) + 1 ? static_cast<std::size_t>(length) : 255;
}

// The start of the temporary names beside the target: its name, or as much of
// it as leaves room for the tail in a name of at most maxName bytes (a name
// of 242-255 bytes is legal, its name plus the tail would not be). The cut
// falls at a character's start, so that the name shown of a left-over
// temporary file is still readable.
std::string TempStem(const fs::path& target, std::size_t maxName)
{
    std::string name = target.filename().string();
    const std::size_t room = maxName - TempTailLength;
    if (name.size() <= room)
        return name;
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    name.resize(cut);
    return name;
}

bool IsTempNameWithStem(std::string_view stem, std::string_view fileName)
{
    constexpr std::string_view marker = ".~";
    constexpr std::string_view suffix = ".tmp";
    if (fileName.size() <= stem.size() + marker.size() + suffix.size() || !fileName.starts_with(stem)
        || fileName.substr(stem.size(), marker.size()) != marker || !fileName.ends_with(suffix))
        return false;
    const std::size_t start = stem.size() + marker.size();
    const std::string_view middle = fileName.substr(start, fileName.size() - start - suffix.size());
    return std::all_of(middle.begin(), middle.end(),
        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-'; });
}

void RemoveStaleTemps(const fs::path& target, std::string_view stem)
{
    std::error_code ec;
    const fs::path folder = FolderOf(target);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (!IsTempNameWithStem(stem, path.filename().string()))
            continue;
        std::error_code statError;
        if (!it->is_regular_file(statError) || it->is_symlink(statError))
            continue;
        const auto written = fs::last_write_time(path, statError);
        if (!statError && written < ProcessStart)
            fs::remove(path, statError);
    }
}

} // namespace

std::string SystemErrorText(int errorNumber)
{
    // The reasons a user meets when a file is opened, saved or made, in the
    // words of the program's own messages.
    static constexpr struct {
        int Errno;
        std::string_view Text;
    } reasons[] = {
        { EACCES, "нет доступа" },
        { EPERM, "операция не разрешена" },
        { EEXIST, "файл или папка с таким именем уже существует" },
        { ENOENT, "нет такого файла или папки" },
        { ENOSPC, "на диске нет места" },
        { EROFS, "диск доступен только для чтения" },
        { ENOTDIR, "часть пути не является папкой" },
        { EISDIR, "это папка" },
        { ENAMETOOLONG, "слишком длинное имя файла" },
        { EMFILE, "открыто слишком много файлов" },
        { ELOOP, "ссылки ведут по кругу или их цепочка слишком длинна" },
    };
    for (const auto& reason : reasons)
        if (reason.Errno == errorNumber)
            return std::string(reason.Text);
    return EnglishSystemErrorText(errorNumber);
}

std::string EnglishSystemErrorText(int errorNumber)
{
    return std::generic_category().message(errorNumber);
}

std::string FileSizeText(std::uintmax_t bytes, bool russian)
{
    constexpr std::uintmax_t KB = 1024;
    constexpr std::uintmax_t MB = KB * KB;
    if (bytes >= MB && bytes % MB == 0)
        return std::to_string(bytes / MB) + (russian ? " МБ" : " MB");
    if (bytes >= KB && bytes % KB == 0)
        return std::to_string(bytes / KB) + (russian ? " КБ" : " KB");
    return std::to_string(bytes) + (russian ? " байт" : " bytes");
}

std::string FaultReason(const TFileFault& fault, std::uintmax_t maxSize, bool russian)
{
    if (fault.Kind == TFileFault::TooLarge)
        return russian ? "он больше " + FileSizeText(maxSize, true) + " (" + std::to_string(fault.Size)
                + " байт), а файлы этого вида так велики не бывают"
                       : "larger than " + FileSizeText(maxSize, false) + " (" + std::to_string(fault.Size)
                + " bytes), more than any file of its kind";
    if (fault.Kind != TFileFault::NotRegular)
        return russian ? SystemErrorText(fault.Errno) : EnglishSystemErrorText(fault.Errno);
    switch (fault.Type) {
    case fs::file_type::directory:
        return russian ? "это папка" : "not a regular file but a folder";
    case fs::file_type::fifo:
        return russian ? "это канал (FIFO), а не файл" : "not a regular file but a FIFO";
    case fs::file_type::character:
    case fs::file_type::block:
        return russian ? "это устройство, а не файл" : "not a regular file but a device";
    case fs::file_type::socket:
        return russian ? "это сокет, а не файл" : "not a regular file but a socket";
    default:
        return russian ? "это не обычный файл" : "not a regular file";
    }
}

namespace {

// Opens a regular file of at most maxSize bytes for reading, or answers -1
// and the fault; `info` tells its size.
int OpenRegular(const fs::path& path, std::uintmax_t maxSize, struct stat& info, TFileFault& fault)
{
    // Without O_NONBLOCK opening a FIFO waits for a writer. A file held
    // open (TRegularFile) is kept off the standard files' numbers.
    TDescriptor fd(AboveStandardFiles(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)));
    if (fd.Get() < 0) {
        const int error = errno;
        // A socket cannot be opened at all; say what it is.
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            Fail(fault, TFileFault::NotRegular);
            fault.Type = TypeOf(info.st_mode);
            return -1;
        }
        Fail(fault, TFileFault::CannotOpen, error);
        return -1;
    }
    if (::fstat(fd.Get(), &info) != 0) {
        Fail(fault, TFileFault::CannotRead, errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        Fail(fault, TFileFault::NotRegular);
        fault.Type = TypeOf(info.st_mode);
        return -1;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxSize) {
        Fail(fault, TFileFault::TooLarge);
        fault.Size = static_cast<std::uintmax_t>(info.st_size);
        return -1;
    }
    return fd.Release();
}

} // namespace

bool ReadRegularFile(const fs::path& path, std::uintmax_t maxSize, std::string& bytes, TFileFault& fault)
{
    struct stat info { };
    TDescriptor fd(OpenRegular(path, maxSize, info, fault));
    if (fd.Get() < 0)
        return false;
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    // One byte over the size the file has tells that it grew meanwhile (or,
    // as files of /proc do, told no size); it is read on up to the limit.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t count = 0;
    for (;;) {
        if (count == bytes.size()) {
            if (count > maxSize) {
                Fail(fault, TFileFault::TooLarge);
                fault.Size = count;
                bytes.clear();
                return false;
            }
            bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(maxSize + 1, 2 * count + 4096)));
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + count, bytes.size() - count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            bytes.clear();
            return Fail(fault, TFileFault::CannotRead, error);
        }
        if (n == 0)
            break;
        count += static_cast<std::size_t>(n);
    }
    bytes.resize(count);
    fault = TFileFault {};
    return true;
}

TRegularFile::~TRegularFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

bool TRegularFile::Open(const fs::path& path, std::uintmax_t maxSize, TFileFault& fault)
{
    struct stat info { };
    const int fd = OpenRegular(path, maxSize, info, fault);
    if (fd < 0)
        return false;
    if (FFd >= 0)
        ::close(FFd);
    FFd = fd;
    FSize = static_cast<std::uint64_t>(info.st_size);
    fault = TFileFault {};
    return true;
}

bool TRegularFile::ReadAt(
    std::uint64_t offset, void* out, std::size_t count, std::size_t& done, TFileFault& fault) const
{
    done = 0;
    while (done < count) {
        const ssize_t n
            = ::pread(FFd, static_cast<char*>(out) + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(fault, TFileFault::CannotRead, errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool IsTempNameOf(const fs::path& target, std::string_view fileName)
{
    return IsTempNameWithStem(TempStem(target, MaxNameLength(target)), fileName);
}

// --- Saves by replacement ---

bool SaveTargetFile(const fs::path& target, fs::path& file, TFileFault& fault)
{
    // As many links as the system itself follows in one path.
    constexpr int MaxLinks = 40;
    // Longer than any path the system takes.
    constexpr std::size_t MaxLinkText = 1 << 16;
    fs::path at = target;
    fs::path link;
    for (int links = 0;; ++links) {
        struct stat info { };
        if (::lstat(at.c_str(), &info) != 0) {
            // A link of /proc/<pid>/fd names a pipe or a socket by no path
            // ("pipe:[N]", "socket:[N]") but leads the system to it: the
            // link is then the file, so that the save says what it is
            // ("/dev/stdout" into a pipe was said to be missing).
            if (links > 0 && ::stat(link.c_str(), &info) == 0)
                at = link;
            // Else no file of that name (yet): the save makes it. Any other
            // error shows when the save's own calls meet it again.
            file = at;
            fault = TFileFault {};
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            file = at;
            fault = TFileFault {};
            return true;
        }
        if (links == MaxLinks)
            return Fail(fault, TFileFault::CannotOpen, ELOOP);
        // The size a link tells may be 0 (some file systems) or out of date
        // (a link made anew meanwhile): a text that fills the room is read
        // again with more.
        std::string linked(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        ssize_t n;
        while ((n = ::readlink(at.c_str(), linked.data(), linked.size())) >= 0
            && static_cast<std::size_t>(n) == linked.size()) {
            if (linked.size() > MaxLinkText)
                return Fail(fault, TFileFault::CannotOpen, ENAMETOOLONG);
            linked.resize(2 * linked.size());
        }
        if (n < 0)
            return Fail(fault, TFileFault::CannotOpen, errno);
        linked.resize(static_cast<std::size_t>(n));
        const fs::path next(linked);
        link = at;
        // A relative link is read from the folder the link lies in.
        at = next.is_absolute() ? next : FolderOf(at) / next;
    }
}

int WriteAccessError(const fs::path& file)
{
    // A file nobody may write is read-only for the superuser too, as a
    // read-only attribute is.
    struct stat info { };
    if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 0222) == 0)
        return EACCES;
    return ::access(file.c_str(), W_OK) == 0 ? 0 : errno;
}

namespace {

// Whether a save may put a file in the place of `file` (links followed): a
// regular file, or nothing yet. Renamed over, a FIFO, a socket or a device
// node (/dev/null, for a save run as root) gave way to a regular file and the
// save said it had succeeded; a folder failed only at the rename, after the
// other files of a set were in place. Said before anything is written, and
// again right before the rename: a folder as the system says it (EISDIR),
// the rest by what it is.
bool MayTakeThePlaceOf(const fs::path& file, TFileFault& fault)
{
    struct stat info { };
    if (::stat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return true;
    if (S_ISDIR(info.st_mode))
        Fail(fault, TFileFault::CannotReplace, EISDIR);
    else
        Fail(fault, TFileFault::NotRegular);
    fault.Type = TypeOf(info.st_mode);
    return false;
}

TFileFault FaultOf(TFileFault::TKind kind, int error)
{
    TFileFault fault;
    Fail(fault, kind, error);
    return fault;
}

} // namespace

TFileFault SaveTargetError(const fs::path& target, fs::path* resolved)
{
    fs::path file;
    TFileFault fault;
    if (!SaveTargetFile(target, file, fault))
        return fault;
    if (resolved)
        *resolved = file;
    // What the name is comes before what its folder allows: a pipe of
    // /proc/self/fd lies in a folder only its owner may read.
    if (!MayTakeThePlaceOf(file, fault))
        return fault;
    const fs::path folder = FolderOf(file);
    struct stat info { };
    if (::stat(folder.c_str(), &info) != 0)
        return FaultOf(TFileFault::CannotCreate, errno);
    if (!S_ISDIR(info.st_mode))
        return FaultOf(TFileFault::CannotCreate, ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return FaultOf(TFileFault::CannotCreate, errno);
    if (::stat(file.c_str(), &info) != 0)
        return {};
    if (const int error = WriteAccessError(file); error != 0)
        return FaultOf(TFileFault::CannotReplace, error);
    return {};
}

TFileStamp FileStampOf(const fs::path& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return {};
    std::error_code ec;
    TFileStamp stamp;
    stamp.Modified = fs::last_write_time(path, ec);
    if (ec)
        return {};
    stamp.Size = static_cast<std::uintmax_t>(info.st_size);
    stamp.Exists = true;
    return stamp;
}

namespace {

// Set by tests alone (SetBeforeReplaceHook); empty in the program.
std::function<void(const fs::path& file)> BeforeReplaceHook;

// A name beside `file` for a temporary file of its saves: what a killed save
// leaves under it the next save clears away.
fs::path TempNameBeside(const fs::path& file, const std::string& stem)
{
    // Two running copies may save beside each other: each name is new.
    static thread_local std::mt19937 random { std::random_device {}() };
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".~%08x.tmp", static_cast<unsigned>(random()));
    return FolderOf(file) / (stem + suffix);
}

// A new file written whole beside the file it is to replace, not yet in its place.
class TPendingFile {
public:
    TPendingFile() = default;
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;
    TPendingFile(TPendingFile&& other) noexcept
        : FFile(std::move(other.FFile))
        , FStem(std::move(other.FStem))
        , FTemp(std::exchange(other.FTemp, {}))
        , FOldKept(std::exchange(other.FOldKept, {}))
        , FOld(other.FOld)
        , FReplacing(other.FReplacing)
        , FPlaced(std::exchange(other.FPlaced, false))
        , FHadOld(other.FHadOld)
    {
    }
    ~TPendingFile()
    {
        Drop();
        Finish();
    }

    const fs::path& File() const { return FFile; }

    // Finds the file the target names and whether it may be replaced.
    bool Check(const fs::path& target, TReadOnlyFile readOnly, TFileFault& fault)
    {
        if (!SaveTargetFile(target, FFile, fault) || !MayTakeThePlaceOf(FFile, fault))
            return false;
        FReplacing = ::stat(FFile.c_str(), &FOld) == 0 && S_ISREG(FOld.st_mode);
        // A rename needs only the folder's permission: a file the user may
        // not write, or one nobody may (read-only, which the owner may also
        // be root), would be replaced all the same.
        if (FReplacing && readOnly == TReadOnlyFile::Refuse)
            if (const int error = WriteAccessError(FFile); error != 0)
                return Fail(fault, TFileFault::CannotReplace, error);
        return true;
    }

    // Writes the new file beside the checked one.
    bool Write(const std::function<void(const TPut& put, const TPutAt& putAt)>& produce, TFileFault& fault)
    {
        FStem = TempStem(FFile, MaxNameLength(FFile));
        RemoveStaleTemps(FFile, FStem);
        int fd = -1;
        for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
            const fs::path temp = TempNameBeside(FFile, FStem);
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                FTemp = temp;
            else if (errno != EEXIST)
                break;
        }
        if (fd < 0)
            return Fail(fault, TFileFault::CannotCreate, errno);
        // The producer may print a message while the file is open: on 0-2
        // (a standard file closed) the message would land in the file.
        TDescriptor file(AboveStandardFiles(fd));
        if (file.Get() < 0) {
            const int error = errno;
            Drop();
            return Fail(fault, TFileFault::CannotCreate, error);
        }
        // The new file takes the old one's permission bits. A file system
        // that keeps none (a FAT memory stick) refuses; the save goes on.
        if (FReplacing)
            (void)::fchmod(file.Get(), FOld.st_mode & 0777);
        int writeError = 0;
        try {
            produce(
                [&](std::string_view bytes) {
                    if (writeError == 0 && !WriteAll(file.Get(), bytes))
                        writeError = errno != 0 ? errno : EIO;
                },
                [&](std::uint64_t offset, std::string_view bytes) {
                    if (writeError == 0 && !WriteAllAt(file.Get(), offset, bytes))
                        writeError = errno != 0 ? errno : EIO;
                });
        } catch (...) {
            file.Close();
            Drop();
            throw;
        }
        if (writeError != 0) {
            file.Close();
            Drop();
            return Fail(fault, TFileFault::CannotWrite, writeError);
        }
        if (!file.Close()) {
            const int error = errno;
            Drop();
            return Fail(fault, TFileFault::CannotWrite, error);
        }
        return true;
    }

    // Puts the new file in the place of the old one. The target was checked
    // before the write; a FIFO, a device or a folder put in its place since
    // would give way to the rename (a folder: fail it only now), so it is
    // checked again right before. With `keepOld` the old file stays under a
    // temporary name until Finish, for Restore to put it back.
    bool Commit(bool keepOld, TFileFault& fault)
    {
        if (BeforeReplaceHook)
            BeforeReplaceHook(FFile);
        if (!MayTakeThePlaceOf(FFile, fault)) {
            Drop();
            return false;
        }
        if (keepOld)
            KeepOld();
        if (::rename(FTemp.c_str(), FFile.c_str()) != 0) {
            const int error = errno;
            Drop();
            Finish();
            return Fail(fault, TFileFault::CannotReplace, error);
        }
        FTemp.clear();
        FPlaced = true;
        return true;
    }

    // Takes the new file out of its place again: the old file, kept, goes
    // back; where there was none the new one goes. An old file that could
    // not be kept (a file system without hard links) is not deleted without
    // one in its place: the new one stays.
    void Restore()
    {
        if (!FPlaced)
            return;
        FPlaced = false;
        if (!FOldKept.empty()) {
            if (::rename(FOldKept.c_str(), FFile.c_str()) == 0)
                FOldKept.clear();
        } else if (!FHadOld) {
            ::unlink(FFile.c_str());
        }
    }

    // Lets the kept old file go.
    void Finish()
    {
        if (FOldKept.empty())
            return;
        ::unlink(FOldKept.c_str());
        FOldKept.clear();
    }

    // Removes the new file while it is not in its place.
    void Drop()
    {
        if (FTemp.empty())
            return;
        ::unlink(FTemp.c_str());
        FTemp.clear();
    }

private:
    // A second name for the old file, beside it and of the temporary files'
    // naming, so that a killed save leaves nothing the next one keeps.
    void KeepOld()
    {
        struct stat info { };
        FHadOld = ::lstat(FFile.c_str(), &info) == 0;
        if (!FHadOld)
            return;
        for (int attempt = 0; attempt < 16; ++attempt) {
            const fs::path kept = TempNameBeside(FFile, FStem);
            if (::link(FFile.c_str(), kept.c_str()) == 0) {
                FOldKept = kept;
                return;
            }
            if (errno != EEXIST)
                return;
        }
    }

    fs::path FFile;
    std::string FStem;
    fs::path FTemp;
    fs::path FOldKept;
    struct stat FOld { };
    bool FReplacing = false;
    bool FPlaced = false;
    bool FHadOld = false;
};

// Names the file a link led to in a fault met on the way there.
bool Failed(const fs::path& target, const TPendingFile& pending, TFileFault& fault)
{
    if (!pending.File().empty() && pending.File() != target)
        fault.LinkedFile = pending.File();
    return false;
}

} // namespace

void SetBeforeReplaceHook(std::function<void(const fs::path& file)> hook)
{
    BeforeReplaceHook = std::move(hook);
}

bool ReplaceFileContents(
    const fs::path& target, std::string_view bytes, TFileFault& fault, TReadOnlyFile readOnly)
{
    return ReplaceFileContents(
        target, [&](const TPut& put) { put(bytes); }, fault, readOnly);
}

bool ReplaceFileContents(const fs::path& target, const std::function<void(const TPut& put)>& produce,
    TFileFault& fault, TReadOnlyFile readOnly)
{
    return ReplaceFileContents(
        target, [&](const TPut& put, const TPutAt&) { produce(put); }, fault, readOnly);
}

bool ReplaceFileContents(const fs::path& target,
    const std::function<void(const TPut& put, const TPutAt& putAt)>& produce, TFileFault& fault,
    TReadOnlyFile readOnly)
{
    TPendingFile pending;
    if (!pending.Check(target, readOnly, fault) || !pending.Write(produce, fault)
        || !pending.Commit(false, fault))
        return Failed(target, pending, fault);
    fault = TFileFault {};
    return true;
}

bool ReplaceFilesContents(std::span<const TFileContents> files, std::size_t& failed, TFileFault& fault)
{
    std::vector<TPendingFile> pending(files.size());
    const auto fail = [&](std::size_t i) {
        failed = i;
        return Failed(files[i].Target, pending[i], fault);
    };
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!pending[i].Check(files[i].Target, TReadOnlyFile::Refuse, fault))
            return fail(i);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string_view bytes = files[i].Bytes;
        if (!pending[i].Write([&](const TPut& put, const TPutAt&) { put(bytes); }, fault))
            return fail(i);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!pending[i].Commit(true, fault)) {
            // The files put in place already give way to the older ones
            // again: an older file of the set must not pass for one of this
            // set, nor be lost ("ip" was deleted when "lin" failed).
            for (std::size_t done = i; done-- > 0;)
                pending[done].Restore();
            return fail(i);
        }
    }
    fault = TFileFault {};
    return true;
}

} // namespace platform
