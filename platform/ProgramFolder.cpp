/*
 * Decides which folder the program keeps its files in, and finds or installs files there. The
 * executable's folder is tried first by really creating a file in it; if that fails, the per-user
 * folder from the environment is created and tried the same way. Functions that take their folders
 * or environment values as parameters hold the logic, and the overloads without parameters feed
 * them the real ones. Installing relies on the lookup without case to tell which files are already
 * present.
 */
#include "ProgramFolder.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ResourceFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

char FoldAscii(char c)
{
    // Bytes outside A-Z pass unchanged, so non-ASCII letters must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

} // namespace

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    // On Linux this link names the running binary itself, even when it was started through a
    // symbolic link.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path();
    return exe.parent_path();
}

bool IsWritableFolder(const std::filesystem::path& folder)
{
    int error = 0;
    return IsWritableFolder(folder, error);
}

bool IsWritableFolder(const std::filesystem::path& folder, int& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = ec ? ec.value() : ENOTDIR;
        return false;
    }
    const fs::path probe = folder / (".ortamir-probe-" + std::to_string(std::random_device {}()));
    // O_EXCL makes an existing file of that name an error instead of opening it; the random suffix
    // keeps simultaneous runs apart.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // A full disk may take the new name and refuse only its first byte, or
    // only its close.
    bool written = ::write(fd, "x", 1) == 1;
    error = written ? 0 : (errno != 0 ? errno : ENOSPC);
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // The probe goes even after a failed write. A failed removal also makes the folder count as
    // not writable, but does not replace an earlier error.
    fs::remove(probe, ec);
    if (written && ec)
        error = ec.value();
    return written && !ec;
}

namespace {

// The program's folder below an XDG base folder: the variable's folder when it
// is set and absolute, else the default below the home folder.
std::filesystem::path XdgFolder(
    const char* xdgHome, const char* home, const std::filesystem::path& defaultBelowHome)
{
    namespace fs = std::filesystem;
    if (xdgHome != nullptr && *xdgHome != '\0' && fs::path(xdgHome).is_absolute())
        return fs::path(xdgHome) / "Ortamir10";
    if (home != nullptr && *home != '\0' && fs::path(home).is_absolute())
        return fs::path(home) / defaultBelowHome / "Ortamir10";
    return {};
}

} // namespace

std::filesystem::path UserDataFolder(const char* xdgDataHome, const char* home)
{
    return XdgFolder(xdgDataHome, home, std::filesystem::path(".local") / "share");
}

std::filesystem::path UserDataFolder()
{
    return UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::filesystem::path UserCacheFolder(const char* xdgCacheHome, const char* home)
{
    return XdgFolder(xdgCacheHome, home, ".cache");
}

std::filesystem::path UserCacheFolder()
{
    return UserCacheFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

std::filesystem::path ChooseProgramFolder(const std::filesystem::path& executableFolder,
    bool executableFolderWritable, const std::filesystem::path& userData)
{
    // With no per-user folder the executable's is returned even if it is closed for writing;
    // ProgramFolder turns that case into an exception.
    if (executableFolderWritable || userData.empty())
        return executableFolder;
    return userData;
}

std::filesystem::path ProgramFolder()
{
    // Nothing is cached: each call probes the disk again.
    return ProgramFolder(ExecutableFolder(), UserDataFolder());
}

std::filesystem::path ProgramFolder(const std::filesystem::path& exe, const std::filesystem::path& userData)
{
    const bool writable = IsWritableFolder(exe);
    const auto folder = ChooseProgramFolder(exe, writable, userData);
    if (folder == exe) {
        if (!writable)
            throw EInOutError(folder,
                "Нет папки для файлов программы: папка \"" + exe.string()
                    + "\" закрыта для записи, а HOME не задан");
        return folder;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Holds the creation error, if any; otherwise the probe fills it in, so the message names the
    // step that failed.
    int error = ec.value();
    if (ec || !IsWritableFolder(folder, error))
        throw EInOutError(
            folder, "Не удалось создать папку \"" + folder.string() + "\": " + SystemErrorText(error));
    return folder;
}

std::optional<std::filesystem::path> FindFileNoCase(
    const std::filesystem::path& folder, std::string_view name)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exact = folder / std::string(name);
    if (fs::exists(exact, ec))
        return exact;
    // A folder that can't be read ends the loop and looks the same as no match. If several names
    // differ only in case, the first one listed wins.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualNoCase(it->path().filename().string(), name))
            return it->path();
    }
    return std::nullopt;
}

std::filesystem::path ResolveFileNoCase(const std::filesystem::path& path)
{
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const auto found = FindFileNoCase(folder, path.filename().string());
    if (!found)
        return path;
    // A bare name was looked up in "." but is returned bare, without a "./" in front.
    return path.has_parent_path() ? *found : found->filename();
}

std::vector<std::string> InstallMissingFiles(
    const std::filesystem::path& folder, std::span<const CarriedFile> files)
{
    std::vector<std::string> written;
    for (const auto& file : files) {
        if (FindFileNoCase(folder, file.name))
            continue;
        // An exception here leaves the files already written in place, and a later call skips
        // them.
        SaveResourceToFile(file.bytes, folder, file.name);
        written.push_back(file.name);
    }
    return written;
}

} // namespace platform
