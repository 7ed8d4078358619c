/*
 * Gives the engine its named files, either from a folder on disk or from maps in memory, with
 * names matched regardless of letter case. On disk, files are opened without waiting and checked
 * through the open descriptor, so a FIFO, device or folder is refused with a reason. Ordinary
 * failures return an empty result and leave a fault text for TellFault, while a file over the size
 * limit throws. Rewrite empties a file and hands out a stream to it; Replace prepares the whole
 * content aside and then renames it into place. In memory, a stream handed out by Rewrite holds
 * the current content of its entry.
 */
#include "engine/Workspace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ovt10 {

namespace fs = std::filesystem;

// Folds only the letters a-z, byte by byte and whatever the locale: "HAP.DAT" equals "hap.dat",
// but letters outside ASCII must match exactly.
bool SameFileName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

namespace {

// Sorted because a folder is listed in no fixed order; the choice among several spellings is then
// the same on each run. A folder that cannot be opened gives an empty list.
std::vector<fs::path> MatchingFiles(const fs::path& folder, std::string_view name)
{
    std::vector<fs::path> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return found;
    for (const auto& entry : it) {
        const std::string entryName = entry.path().filename().string();
        if (SameFileName(entryName, name))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string SystemReason(int error)
{
    return std::generic_category().message(error);
}

std::string KindReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return "not a regular file but a folder";
    if (S_ISFIFO(mode))
        return "not a regular file but a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "not a regular file but a device";
    if (S_ISSOCK(mode))
        return "not a regular file but a socket";
    return "not a regular file";
}

// Why opening the path failed with `error`: what the path is when it is no
// regular file (a FIFO without a reader answers "No such device or address",
// a socket cannot be opened at all), else the system's words.
std::string OpenReason(const fs::path& path, int error)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return KindReason(info.st_mode);
    return SystemReason(error);
}

// Owns one file descriptor and closes it on every way out of a scope. It cannot be copied, as two
// owners would close the same number twice. A negative value means none.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // Gives up ownership: the caller must close the descriptor, and the destructor then finds -1.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Repeats until all is written, since write may take only part of the data. A call interrupted by
// a signal is tried again; on another error errno is left for the caller.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Opens the path for writing from its start, creating it; -1 with the reason
// when it cannot be opened or is no regular file. Opening does not wait: a
// FIFO would wait for a reader, for ever.
int OpenForWriting(const fs::path& path, bool fresh, std::string& reason)
{
    // With fresh, O_EXCL makes the open fail if the name already exists, even as a symbolic link.
    // O_TRUNC is left out because the kind of file is not known yet.
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (fresh ? O_EXCL : 0);
    Descriptor fd(::open(path.c_str(), flags, 0666));
    if (fd.Get() < 0) {
        // errno is read as an argument, before OpenReason calls stat, which could change it.
        reason = OpenReason(path, errno);
        return -1;
    }
    struct stat info { };
    if (::fstat(fd.Get(), &info) != 0) {
        reason = SystemReason(errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = KindReason(info.st_mode);
        return -1;
    }
    // Emptied only now that it is known to be a file of its own.
    if (::ftruncate(fd.Get(), 0) != 0) {
        reason = SystemReason(errno);
        return -1;
    }
    return fd.Release();
}

// An output stream over a descriptor it owns; a failed write sets badbit.
class DescriptorStream : public std::ostream {
public:
    explicit DescriptorStream(int fd)
        : std::ostream(&buffer_)
        , buffer_(fd)
    {
    }

private:
    // Collects up to 4096 bytes between writes. Characters reach the file when the area is full,
    // on a flush, or at destruction.
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int fd)
            : fd_(fd)
        {
            setp(bytes_, bytes_ + sizeof bytes_);
        }
        // The body runs before the members are destroyed, so the descriptor is still open for this
        // last write.
        ~Buffer() override { sync(); }

    protected:
        // Called when the area is full: empties it, then stores the character that did not fit. An
        // eof argument only asks for the flush.
        int overflow(int c) override
        {
            if (sync() != 0)
                return traits_type::eof();
            if (!traits_type::eq_int_type(c, traits_type::eof())) {
                *pptr() = traits_type::to_char_type(c);
                pbump(1);
            }
            return traits_type::not_eof(c);
        }
        int sync() override
        {
            const bool written = WriteAll(fd_.Get(), pbase(), static_cast<std::size_t>(pptr() - pbase()));
            // The area is emptied after a failure too, so the same bytes are not sent again by a
            // later flush.
            setp(bytes_, bytes_ + sizeof bytes_);
            return written ? 0 : -1;
        }

    private:
        Descriptor fd_;
        char bytes_[4096];
    };

    Buffer buffer_;
};

} // namespace

// Builds a text such as: cannot read "data/ip": No such file or directory. A later fault replaces
// it.
void Workspace::SetFault(std::string_view action, const fs::path& file, std::string_view reason)
{
    fault_ = "cannot " + std::string(action) + " \"" + file.string() + "\": " + std::string(reason);
}

void TellFault(const Workspace& workspace)
{
    std::cerr << "ovt10: " << workspace.Fault() << std::endl;
}

// Chooses the path in four steps: the exact name if it is a regular file, the first regular file
// under another spelling, the exact name if anything bears it or nothing matches, and last the
// first match of any kind. With only "HAP.DAT" in the folder, "hap.dat" leads to it; with neither,
// the exact name comes back, ready to be created.
fs::path FolderWorkspace::Locate(std::string_view name) const
{
    std::error_code ec;
    const fs::path exact = folder_ / std::string(name);
    if (fs::is_regular_file(exact, ec))
        return exact;
    const auto matches = MatchingFiles(folder_, name);
    for (const auto& path : matches)
        if (fs::is_regular_file(path, ec))
            return path;
    // symlink_status does not follow links, so a link that leads nowhere still counts as present,
    // and the later fault names it.
    if (fs::exists(fs::symlink_status(exact, ec)) || matches.empty())
        return exact;
    return matches.front();
}

// The base is initialised first, so the message is built from the name before the name is moved
// into its member.
FileTooLarge::FileTooLarge(std::string name, std::uintmax_t size)
    : std::runtime_error("file " + name + " is larger than " + std::to_string(kMaxFileSize) + " bytes")
    , name_(std::move(name))
    , size_(size)
{
}

// Returns the whole content, or nothing with the fault set. An empty file gives an empty string,
// which is not a failure.
std::optional<std::string> FolderWorkspace::Read(std::string_view name)
{
    const fs::path path = Locate(name);
    // Without O_NONBLOCK opening a FIFO waits for a writer.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        SetFault("read", path, OpenReason(path, errno));
        return std::nullopt;
    }
    struct stat info { };
    if (::fstat(fd.Get(), &info) != 0) {
        SetFault("read", path, SystemReason(errno));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        SetFault("read", path, KindReason(info.st_mode));
        return std::nullopt;
    }
    // The size at opening allows an early refusal, before any memory is taken for the content.
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > kMaxFileSize)
        throw FileTooLarge(std::string(name), size);
    // A byte more than its size tells whether the file grew meanwhile; it is
    // then read on, up to the limit.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t count = 0;
    for (;;) {
        // A full buffer means the file is longer than it was. A file of 100 bytes gets 101:
        // normally 100 are read and the next read returns 0. If it grew, the 101st byte arrives
        // and the buffer becomes 202.
        if (count == bytes.size()) {
            if (count > kMaxFileSize)
                throw FileTooLarge(std::string(name), count);
            // Capped at one byte over the limit, so a file of exactly the limit is accepted and
            // one more byte is enough to detect a larger one.
            bytes.resize(std::min<std::size_t>(2 * count, kMaxFileSize + 1));
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + count, bytes.size() - count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetFault("read", path, SystemReason(errno));
            return std::nullopt;
        }
        if (n == 0)
            break;
        count += static_cast<std::size_t>(n);
    }
    // Drops the unused tail, including the spare byte. It also fits the result to a file that
    // shrank while being read.
    bytes.resize(count);
    return bytes;
}

// The old content is gone as soon as this returns a stream, before anything is written. The null
// result leaves the fault set.
std::unique_ptr<std::ostream> FolderWorkspace::Rewrite(std::string_view name)
{
    const fs::path path = Locate(name);
    std::string reason;
    const int fd = OpenForWriting(path, false, reason);
    if (fd < 0) {
        SetFault("write", path, reason);
        return nullptr;
    }
    return std::make_unique<DescriptorStream>(fd);
}

// Writes under the name with ".tmp" and renames at the end, so until then the target keeps its old
// content. Unlike Rewrite, it uses the given spelling and not that of an existing file.
bool FolderWorkspace::Replace(std::string_view name, std::string_view bytes)
{
    const fs::path target = folder_ / std::string(name);
    const fs::path temporary = folder_ / (std::string(name) + ".tmp");
    std::error_code ec;
    // A temporary file of its own: whatever bears its name is left over.
    fs::remove(temporary, ec);
    std::string reason;
    Descriptor fd(OpenForWriting(temporary, true, reason));
    if (fd.Get() < 0) {
        SetFault("write", temporary, reason);
        return false;
    }
    // Closed by hand because close can report a write error that the destructor would ignore.
    // Release comes first, so the descriptor is not closed a second time.
    if (!WriteAll(fd.Get(), bytes.data(), bytes.size()) || ::close(fd.Release()) != 0) {
        SetFault("write", temporary, SystemReason(errno));
        fs::remove(temporary, ec);
        return false;
    }
    // Another spelling of the name would be found before ours by a reader
    // that ignores case.
    for (const auto& path : MatchingFiles(folder_, name))
        if (path.filename() != target.filename())
            fs::remove(path, ec);
    // Both paths are in the same folder, so the rename stays within a directory and replaces an
    // existing target file in one step.
    fs::rename(temporary, target, ec);
    if (ec) {
        // The reason is taken before the removal, which reuses ec and would overwrite it.
        SetFault("write", target, OpenReason(target, ec.value()));
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// Removes the name in each of its spellings. Having none is no error, and a failed removal is
// passed over without a fault.
void FolderWorkspace::Remove(std::string_view name)
{
    for (const auto& path : MatchingFiles(folder_, name)) {
        std::error_code ec;
        fs::remove(path, ec);
    }
}

// An exact match wins over other spellings; among those, the first in the map's order is taken.
std::map<std::string, std::string>::iterator MemoryWorkspace::FindEntry(std::string_view name)
{
    auto exact = files_.find(std::string(name));
    if (exact != files_.end())
        return exact;
    for (auto it = files_.begin(); it != files_.end(); ++it)
        if (SameFileName(it->first, name))
            return it;
    return files_.end();
}

// Reports a missing entry in the same words as the system would for a file.
std::optional<std::string> MemoryWorkspace::Read(std::string_view name)
{
    auto bytes = Get(name);
    if (!bytes)
        SetFault("read", std::string(name), SystemReason(ENOENT));
    return bytes;
}

std::unique_ptr<std::ostream> MemoryWorkspace::Rewrite(std::string_view name)
{
    auto it = FindEntry(name);
    // Keeps the spelling of an entry that exists, so rewriting "hap.dat" over "HAP.DAT" does not
    // create a second one.
    const std::string key = it == files_.end() ? std::string(name) : it->first;
    // Also creates the entry when it is new. Get walks files_ to find names, so a stream without
    // an entry there would not be seen.
    files_[key].clear();
    auto stream = std::make_shared<std::ostringstream>();
    streams_[key] = stream;
    // The workspace keeps the stream alive; the caller's pointer shares it.
    struct Shared : std::ostream {
        // Shares the string stream's buffer instead of copying it. The base takes the buffer
        // before s is moved into keep, and keep holds it alive even if the workspace drops the
        // entry.
        explicit Shared(std::shared_ptr<std::ostringstream> s)
            : std::ostream(s->rdbuf())
            , keep(std::move(s))
        {
        }
        std::shared_ptr<std::ostringstream> keep;
    };
    return std::make_unique<Shared>(stream);
}

bool MemoryWorkspace::Replace(std::string_view name, std::string_view bytes)
{
    // Removing first also drops a stream from an earlier Rewrite, whose text Get would otherwise
    // return in place of the new bytes.
    Remove(name);
    files_[std::string(name)] = std::string(bytes);
    return true;
}

void MemoryWorkspace::Remove(std::string_view name)
{
    for (auto it = files_.begin(); it != files_.end();) {
        if (SameFileName(it->first, name)) {
            // The stream goes first, because erasing the entry destroys the key that it->first
            // refers to.
            streams_.erase(it->first);
            it = files_.erase(it);
        } else {
            ++it;
        }
    }
}

void MemoryWorkspace::Put(std::string_view name, std::string bytes)
{
    files_[std::string(name)] = std::move(bytes);
}

std::optional<std::string> MemoryWorkspace::Get(std::string_view name) const
{
    for (const auto& [key, bytes] : files_) {
        if (!SameFileName(key, name))
            continue;
        const auto stream = streams_.find(key);
        // What has been written so far can be read at once, even while the caller still holds the
        // stream.
        if (stream != streams_.end())
            return stream->second->str();
        return bytes;
    }
    return std::nullopt;
}

} // namespace ovt10
