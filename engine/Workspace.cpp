#include "engine/Workspace.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace ovt10 {

namespace fs = std::filesystem;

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

} // namespace

std::optional<fs::path> FolderWorkspace::Find(std::string_view name) const
{
    std::error_code ec;
    const fs::path exact = folder_ / std::string(name);
    if (fs::is_regular_file(exact, ec))
        return exact;
    for (const auto& path : MatchingFiles(folder_, name))
        if (fs::is_regular_file(path, ec))
            return path;
    return std::nullopt;
}

FileTooLarge::FileTooLarge(std::string name, std::uintmax_t size)
    : std::runtime_error("file " + name + " is larger than " + std::to_string(kMaxFileSize) + " bytes")
    , name_(std::move(name))
    , size_(size)
{
}

std::optional<std::string> FolderWorkspace::Read(std::string_view name)
{
    const auto path = Find(name);
    if (!path)
        return std::nullopt;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(*path, ec);
    if (ec)
        return std::nullopt;
    if (size > kMaxFileSize)
        throw FileTooLarge(std::string(name), size);
    std::ifstream in(*path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // A byte more than its size tells whether the file grew meanwhile; it is
    // then read on, up to the limit.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t count = 0;
    for (;;) {
        in.read(bytes.data() + count, static_cast<std::streamsize>(bytes.size() - count));
        count += static_cast<std::size_t>(in.gcount());
        if (in.bad())
            return std::nullopt;
        if (count < bytes.size())
            break;
        if (count > kMaxFileSize)
            throw FileTooLarge(std::string(name), count);
        bytes.resize(std::min<std::size_t>(2 * count, kMaxFileSize + 1));
    }
    bytes.resize(count);
    return bytes;
}

std::unique_ptr<std::ostream> FolderWorkspace::Rewrite(std::string_view name)
{
    const auto existing = Find(name);
    const fs::path path = existing ? *existing : folder_ / std::string(name);
    auto out = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*out)
        return nullptr;
    return out;
}

bool FolderWorkspace::Replace(std::string_view name, std::string_view bytes)
{
    const fs::path target = folder_ / std::string(name);
    const fs::path temporary = folder_ / (std::string(name) + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temporary, ec);
            return false;
        }
    }
    // Another spelling of the name would be found before ours by a reader
    // that ignores case.
    for (const auto& path : MatchingFiles(folder_, name))
        if (path.filename() != target.filename()) {
            std::error_code ec;
            fs::remove(path, ec);
        }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

void FolderWorkspace::Remove(std::string_view name)
{
    for (const auto& path : MatchingFiles(folder_, name)) {
        std::error_code ec;
        fs::remove(path, ec);
    }
}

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

std::optional<std::string> MemoryWorkspace::Read(std::string_view name)
{
    return Get(name);
}

std::unique_ptr<std::ostream> MemoryWorkspace::Rewrite(std::string_view name)
{
    auto it = FindEntry(name);
    const std::string key = it == files_.end() ? std::string(name) : it->first;
    files_[key].clear();
    auto stream = std::make_shared<std::ostringstream>();
    streams_[key] = stream;
    // The workspace keeps the stream alive; the caller's pointer shares it.
    struct Shared : std::ostream {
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
    Remove(name);
    files_[std::string(name)] = std::string(bytes);
    return true;
}

void MemoryWorkspace::Remove(std::string_view name)
{
    for (auto it = files_.begin(); it != files_.end();) {
        if (SameFileName(it->first, name)) {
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
        if (stream != streams_.end())
            return stream->second->str();
        return bytes;
    }
    return std::nullopt;
}

} // namespace ovt10
