#pragma once
// "The program folder": where the catalogues, the load-graph file and the work
// files of the original live, beside its executable. Here it is the folder of
// the executable when that folder is writable (a portable install, as on the
// original platform); otherwise a per-user data folder, $XDG_DATA_HOME/Ortamir10
// (by default ~/.local/share/Ortamir10), created on first use.
//
// File names in it are matched without regard to case, as the original platform
// does: a file asked for as "SPRAVP.DAT" is found as "spravp.dat".

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// True when a file can be created (and removed again) in the folder.
bool IsWritableFolder(const std::filesystem::path& folder);
// The same; when not, `error` tells why (the error number of the step that failed).
bool IsWritableFolder(const std::filesystem::path& folder, int& error);

// $XDG_DATA_HOME/Ortamir10, or $HOME/.local/share/Ortamir10 when XDG_DATA_HOME is
// unset, empty or relative. Empty when neither gives an absolute folder.
std::filesystem::path UserDataFolder(const char* xdgDataHome, const char* home);
std::filesystem::path UserDataFolder();

// $XDG_CACHE_HOME/Ortamir10, or $HOME/.cache/Ortamir10 when XDG_CACHE_HOME is
// unset, empty or relative. Empty when neither gives an absolute folder. Not
// created here.
std::filesystem::path UserCacheFolder(const char* xdgCacheHome, const char* home);
std::filesystem::path UserCacheFolder();

// The rule itself, apart from the machine it runs on.
std::filesystem::path ChooseProgramFolder(const std::filesystem::path& executableFolder,
    bool executableFolderWritable, const std::filesystem::path& userData);

// The program folder of this run; the per-user folder is created when needed.
// Fails with EInOutError when no folder can be had.
std::filesystem::path ProgramFolder();
// The same for an executable in `exe` and the per-user folder `userData`.
std::filesystem::path ProgramFolder(const std::filesystem::path& exe, const std::filesystem::path& userData);

// The existing entry of the folder whose name equals `name` without regard to
// ASCII letter case (an exact match first); empty when there is none.
std::optional<std::filesystem::path> FindFileNoCase(
    const std::filesystem::path& folder, std::string_view name);

// The path itself when it exists; else an existing file of the same folder whose
// name matches without regard to case; else the path unchanged.
std::filesystem::path ResolveFileNoCase(const std::filesystem::path& path);

// A file the program carries: its name in the program folder and its bytes.
struct CarriedFile {
    std::string name;
    std::span<const unsigned char> bytes;
};

// Writes every carried file that the folder does not hold yet (names matched
// without regard to case); files already there are left as they are. Returns
// the names written. Fails with EInOutError.
std::vector<std::string> InstallMissingFiles(
    const std::filesystem::path& folder, std::span<const CarriedFile> files);

} // namespace platform
