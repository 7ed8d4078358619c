#pragma once
// The run of the calculation engine. The program carries the engine (ovt10) and
// its two data files ("HAP.DAT", "SPRAV.DAT") inside itself. A calculation run
// gets a private work folder of its own (two running copies of the program
// never share work files): the engine, its data files and the catalogues are
// written there once, each mode writes its input files and starts the engine
// there, and the folder goes away with the run.
//
// The engine is waited for (with a timeout that kills it), not given a fixed
// time: its exit code and the last line of its trail "err.txt" tell why a mode
// failed. File names in the folder are matched without regard to case, as the
// engine does: the engine writes "PRINT", the program reads "print".

#include "model/ModelErrors.h"
#include "platform/RunFolder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class TChildProcess;
} // namespace platform

namespace model {

class TWireList;
class TTransList;
class TTransVdtList;

// The engine cannot be set up or started at all (work folder, carried files,
// process); the message names what failed.
class EEngineError : public EModelError {
public:
    using EModelError::EModelError;
};

// The engine program and its data files, as bytes.
struct TEngineFiles {
    std::span<const unsigned char> Engine;
    std::span<const unsigned char> HapDat;
    std::span<const unsigned char> SpravDat;

    // The files the program carries.
    static TEngineFiles Carried();
};

// The engine's exit codes that the program tells apart.
namespace engine_exit {
inline constexpr int Done = 0;
inline constexpr int MissingInput = 2;
inline constexpr int RunFailure = 9;
// "HAP.DAT" or "SPRAV.DAT" missing: 1002, which an 8-bit process status turns
// into 234; both mean that stop.
inline constexpr int AuxFile = 1002;
inline constexpr int AuxFileStatus = 1002 % 256;
} // namespace engine_exit

// What one start of the engine gave.
struct TEngineResult {
    bool TimedOut = false;
    int ExitCode = 0; // meaningful when not TimedOut
    // The last line of "err.txt" that is not a progress mark, trimmed (UTF-8).
    std::string LastTrailLine;

    bool Succeeded() const { return !TimedOut && ExitCode == engine_exit::Done; }
    // Why the run failed, in the program's words, with the trail's last line;
    // empty when it succeeded.
    std::string FailureText() const;
};

// A private work folder with the engine in it; removed with everything in it
// when the object goes.
class TEngineWorkFolder {
public:
    // A new folder below `parent` (the system's temporary folder when empty),
    // holding the engine (executable) and its two data files. Fails with
    // EEngineError. When the engine cannot be started there (a temporary
    // folder mounted "noexec"), Run moves the folder with everything in it
    // below `fallbackParent` (the per-user cache folder, $XDG_CACHE_HOME/
    // Ortamir10, when empty) and starts it there.
    explicit TEngineWorkFolder(const TEngineFiles& files = TEngineFiles::Carried(),
        const std::filesystem::path& parent = {}, const std::filesystem::path& fallbackParent = {});
    ~TEngineWorkFolder();
    TEngineWorkFolder(const TEngineWorkFolder&) = delete;
    TEngineWorkFolder& operator=(const TEngineWorkFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_.Path(); }

    // The folder stays when the object goes (to look at what the engine was
    // given and left).
    void Keep() { keep_ = true; }

    // Writes the three catalogues as the engine reads them ("spravp.dat",
    // "spravt.dat", "spravdt.dat"). Written from the lists, not copied from the
    // program folder: the program's reader skips blank and ":"-less lines which
    // the engine counts, so only the lists' own bytes keep the row numbers of
    // the input files right. Fails with ECatalogueError or EEngineError.
    void WriteCatalogues(const TWireList& wires, const TTransList& trans, const TTransVdtList& vdts);

    // Writes one file of the folder whole (bytes as they are). EEngineError.
    void WriteFile(std::string_view name, std::string_view bytes);

    // Removes the report and the trail a previous mode left (any case, and a
    // half-written "PRINT.tmp"), so they can never pass for the next mode's.
    void RemoveOutputs();

    // Starts the engine in the folder, without arguments, and waits for its end;
    // after `timeout` it is killed. `onWait` (when set) is called every few
    // tens of milliseconds while waiting, so a window can stay responsive.
    // Fails with EEngineError when the engine cannot be started, in the
    // folder nor below the fallback folder; the message names both folders.
    TEngineResult Run(std::chrono::milliseconds timeout, const std::function<void()>& onWait = {});

    // The engine's report "print" (any case) as its bytes (CP866); empty when
    // there is none.
    std::optional<std::string> ReadReport() const;

private:
    // A new folder below `parent`, locked as this run's; first removes the
    // folders killed runs left there. EEngineError.
    static platform::TRunFolder MakePrivateFolder(const std::filesystem::path& parent);
    static void MakeEngineExecutable(const std::filesystem::path& folder);
    void Start(platform::TChildProcess& engine);
    // Moves the folder's files into a new private folder below `parent`.
    void MoveTo(const std::filesystem::path& parent);

    platform::TRunFolder folder_;
    std::filesystem::path fallbackParent_;
    bool fellBack_ = false;
    bool keep_ = false;
};

// The timeout the program gives one mode: generous, a mode takes milliseconds.
inline constexpr std::chrono::milliseconds DefaultEngineTimeout { 60000 };

// How a calculation run starts the engine.
struct TEngineSettings {
    TEngineFiles Files = TEngineFiles::Carried();
    std::chrono::milliseconds Timeout = DefaultEngineTimeout;
    // Where the run's work folder is made; the system's temporary folder when empty.
    std::filesystem::path WorkFolderParent;
    // Where it moves when the engine cannot be started there; the per-user
    // cache folder when empty.
    std::filesystem::path FallbackFolderParent;
    // Called while the engine runs, every few tens of milliseconds.
    std::function<void()> OnWait;
};

} // namespace model
