#pragma once
// The engine's working folder: the files it reads and writes, found by name
// without regard to case (the original platform's file system ignores case, so
// opening "SPRAVP.DAT" finds "spravp.dat"). A folder on disk, or a set of
// files in memory for tests and fuzzing.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ovt10 {

// The largest file the engine reads. Its inputs, books and data files are a
// few kilobytes (a line holds at most 300 sections, a book 99 rows); a file
// of gigabytes would only grow the memory until the run failed, minutes later.
inline constexpr std::uintmax_t kMaxFileSize = 16u << 20;

// A file larger than kMaxFileSize, refused before it is read.
class FileTooLarge : public std::runtime_error {
public:
    FileTooLarge(std::string name, std::uintmax_t size);
    const std::string& Name() const { return name_; }
    std::uintmax_t Size() const { return size_; }

private:
    std::string name_;
    std::uintmax_t size_;
};

// Files are read and written only when they are regular files: a FIFO, a
// device or a folder in a file's place is refused at once, never waited on.
class Workspace {
public:
    virtual ~Workspace() = default;

    // The whole file, or empty when there is no such file or it cannot be
    // read; FileTooLarge for a file larger than kMaxFileSize.
    virtual std::optional<std::string> Read(std::string_view name) = 0;

    // An output stream that replaces the file (an existing file of that name in
    // any case is overwritten); null when it cannot be opened.
    virtual std::unique_ptr<std::ostream> Rewrite(std::string_view name) = 0;

    // Writes a whole file under a temporary name and renames it over `name`
    // only when it is complete; false on failure (nothing of it is left).
    virtual bool Replace(std::string_view name, std::string_view bytes) = 0;

    // Removes every file that bears the name in any case.
    virtual void Remove(std::string_view name) = 0;

    // Why the last Read, Rewrite or Replace that failed did so, in one line
    // that names the file and gives the system's reason: cannot read
    // "/work/lin": not a regular file but a FIFO.
    const std::string& Fault() const { return fault_; }

protected:
    void SetFault(std::string_view action, const std::filesystem::path& file, std::string_view reason);

private:
    std::string fault_;
};

// Says the workspace's last fault on standard error, as one line "ovt10: "
// and Fault(): the trail's texts of a stop are kept as they always were, and
// name neither the file's path nor why it could not be used.
void TellFault(const Workspace& workspace);

// ASCII letters compared without regard to case.
bool SameFileName(std::string_view a, std::string_view b);

class FolderWorkspace : public Workspace {
public:
    explicit FolderWorkspace(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }

    std::optional<std::string> Read(std::string_view name) override;
    std::unique_ptr<std::ostream> Rewrite(std::string_view name) override;
    bool Replace(std::string_view name, std::string_view bytes) override;
    void Remove(std::string_view name) override;

private:
    // The path the name stands for: a regular file of that name in any case
    // (the exact name first, otherwise the first match in name order); else
    // anything else of that name, so that opening it says what it is; else the
    // exact name in the folder.
    std::filesystem::path Locate(std::string_view name) const;

    std::filesystem::path folder_;
};

class MemoryWorkspace : public Workspace {
public:
    std::optional<std::string> Read(std::string_view name) override;
    std::unique_ptr<std::ostream> Rewrite(std::string_view name) override;
    bool Replace(std::string_view name, std::string_view bytes) override;
    void Remove(std::string_view name) override;

    // Puts a file in place (tests and fuzzing).
    void Put(std::string_view name, std::string bytes);
    // The file's content as it stands; streams from Rewrite are read back too.
    std::optional<std::string> Get(std::string_view name) const;

private:
    std::map<std::string, std::string>::iterator FindEntry(std::string_view name);

    std::map<std::string, std::string> files_;
    std::map<std::string, std::shared_ptr<std::ostringstream>> streams_;
};

} // namespace ovt10
