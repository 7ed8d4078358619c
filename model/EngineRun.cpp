#include "EngineRun.h"

#include "model/StrUtils.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/ChildProcess.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ProgramFolder.h"
#include "platform/RunFolder.h"
#include "platform/TextFile.h"

#include "ortamir_res_engine_embedded.h"

#include <algorithm>
#include <vector>

namespace model {

namespace {

// The engine's file in the work folder.
constexpr const char* EngineFileName = "ovt10";

bool SameNameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view AsText(std::span<const unsigned char> bytes)
{
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

// The engine's report of two lines of 300 sections is some hundred kilobytes;
// a report or trail beyond this is a runaway engine's, not read.
constexpr std::uintmax_t MaxEngineOutputSize = 16u << 20;

std::string SystemText(int error)
{
    return platform::SystemErrorText(error);
}

// Work folders are "ortamir10-" and six characters of mkdtemp, each locked
// by its run (platform::TRunFolder).
constexpr std::string_view WorkFolderPrefix = "ortamir10-";
constexpr std::string_view LockFileName = "ortamir10.lock";

// A line of progress marks alone: asterisks and "rs" codes ("  *** rs1003",
// "rs1005"). The engine ends its trail with such a line even after a regime
// that failed its checks, whose reason stands on the line before.
bool IsProgressMark(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '*' || line[i] == ' ') {
            ++i;
        } else if (line.substr(i, 2) == "rs" && i + 2 < line.size() && line[i + 2] >= '0'
            && line[i + 2] <= '9') {
            i += 2;
            while (i < line.size() && line[i] >= '0' && line[i] <= '9')
                ++i;
        } else {
            return false;
        }
    }
    return true;
}

// The last line of the trail that is not a progress mark, trimmed, in UTF-8.
std::string LastTrailLine(const std::filesystem::path& folder)
{
    const auto file = platform::FindFileNoCase(folder, "err.txt");
    if (!file)
        return {};
    std::string bytes;
    try {
        bytes = platform::ReadFileBytes(*file, MaxEngineOutputSize);
    } catch (const platform::EInOutError&) {
        return {};
    }
    platform::TextReader reader(std::move(bytes), platform::CodePage::Cp866);
    std::string last;
    while (!reader.Eof()) {
        std::string line = Trim(reader.ReadLine());
        if (!line.empty() && !IsProgressMark(line))
            last = std::move(line);
    }
    return last;
}

} // namespace

TEngineFiles TEngineFiles::Carried()
{
    return { res_engine::Ovt10(), res_engine::HapDat(), res_engine::SpravDat() };
}

std::string TEngineResult::FailureText() const
{
    if (Succeeded())
        return {};
    std::string text;
    if (TimedOut)
        text = "Программа расчёта не закончила работу в отведённое время и остановлена.";
    else if (ExitCode == engine_exit::MissingInput)
        text = "Программа расчёта не нашла входной файл (код 2).";
    else if (ExitCode == engine_exit::RunFailure)
        text = "Программа расчёта не смогла записать свои файлы или завершилась с ошибкой (код 9).";
    else if (ExitCode == engine_exit::AuxFile || ExitCode == engine_exit::AuxFileStatus)
        text = "Программа расчёта не нашла файл HAP.DAT или SPRAV.DAT (код 1002).";
    else if (ExitCode < 0)
        text = "Программа расчёта завершилась аварийно (сигнал " + std::to_string(-ExitCode) + ").";
    else
        text = "Программа расчёта остановилась (код " + std::to_string(ExitCode) + ").";
    if (!LastTrailLine.empty())
        text += "\n" + LastTrailLine;
    return text;
}

TEngineWorkFolder::TEngineWorkFolder(const TEngineFiles& files, const std::filesystem::path& parent,
    const std::filesystem::path& fallbackParent)
    : fallbackParent_(fallbackParent)
{
    std::error_code ec;
    std::filesystem::path base = parent.empty() ? std::filesystem::temp_directory_path(ec) : parent;
    if (ec)
        throw EEngineError("Нет временной папки для расчёта: " + SystemText(ec.value()));
    folder_ = MakePrivateFolder(base);
    // A failure here removes the folder with the object's members.
    WriteFile(EngineFileName, AsText(files.Engine));
    MakeEngineExecutable(folder_.Path());
    WriteFile("HAP.DAT", AsText(files.HapDat));
    WriteFile("SPRAV.DAT", AsText(files.SpravDat));
}

platform::TRunFolder TEngineWorkFolder::MakePrivateFolder(const std::filesystem::path& parent)
{
    platform::TRunFolder folder;
    if (const int error = folder.Make(parent, WorkFolderPrefix, LockFileName); error != 0)
        throw EEngineError(
            "Не удалось создать папку для расчёта в \"" + parent.string() + "\": " + SystemText(error));
    return folder;
}

void TEngineWorkFolder::MakeEngineExecutable(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::permissions(folder / EngineFileName, std::filesystem::perms::owner_all, ec);
    if (ec)
        throw EEngineError("Не удалось сделать программу расчёта исполняемой: " + SystemText(ec.value()));
}

void TEngineWorkFolder::Start(platform::TChildProcess& engine)
{
    // The engine holds the folder's lock as long as it lives: a run killed
    // while its engine goes on leaves a folder the engine still writes its
    // report and trail into, which no later run may clear before the engine
    // ended (a folder cleared meanwhile got the engine's files after its own
    // were removed, lost its lock and stayed for good).
    const int failed
        = engine.Start(folder_.Path() / EngineFileName, folder_.Path(), folder_.LockDescriptor());
    if (failed == 0)
        return;
    if (fellBack_)
        throw EEngineError("Не удалось запустить программу расчёта: " + SystemText(failed));
    // A temporary folder mounted "noexec" refuses to start any program: the
    // run moves on to a private folder below the per-user cache folder, and
    // stays there for its later modes.
    const std::filesystem::path tried = folder_.Path();
    const std::filesystem::path parent
        = fallbackParent_.empty() ? platform::UserCacheFolder() : fallbackParent_;
    const auto bothFailed = [&](const std::string& why) {
        return EEngineError("Не удалось запустить программу расчёта ни в папке \"" + tried.string() + "\" ("
            + SystemText(failed) + "), ни в папке \"" + parent.string() + "\" (" + why + ").");
    };
    if (parent.empty())
        throw bothFailed("не заданы ни XDG_CACHE_HOME, ни HOME");
    try {
        MoveTo(parent);
    } catch (const EEngineError& e) {
        throw bothFailed(e.what());
    }
    if (const int again
        = engine.Start(folder_.Path() / EngineFileName, folder_.Path(), folder_.LockDescriptor());
        again != 0)
        throw bothFailed(SystemText(again));
}

void TEngineWorkFolder::MoveTo(const std::filesystem::path& parent)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec)
        throw EEngineError("Не удалось создать папку \"" + parent.string() + "\": " + SystemText(ec.value()));
    // Removed with its files should the move fail.
    platform::TRunFolder moved = MakePrivateFolder(parent);
    try {
        for (const auto& entry : fs::directory_iterator(folder_.Path())) {
            if (!entry.is_regular_file() || entry.path().filename() == LockFileName)
                continue;
            fs::copy_file(entry.path(), moved.Path() / entry.path().filename());
        }
        MakeEngineExecutable(moved.Path());
    } catch (const fs::filesystem_error& e) {
        throw EEngineError("Не удалось перенести файлы расчёта в \"" + moved.Path().string() + "\": \""
            + e.path1().string() + "\": " + SystemText(e.code().value()));
    }
    // The old folder goes as the moved one takes its place.
    folder_ = std::move(moved);
    fellBack_ = true;
}

TEngineWorkFolder::~TEngineWorkFolder()
{
    // A folder kept to be looked at is no litter for a later run to clear.
    if (keep_)
        folder_.Keep();
}

void TEngineWorkFolder::WriteCatalogues(
    const TWireList& wires, const TTransList& trans, const TTransVdtList& vdts)
{
    WriteFile("spravp.dat", wires.SaveToBytes("spravp.dat"));
    WriteFile("spravt.dat", trans.SaveToBytes("spravt.dat"));
    WriteFile("spravdt.dat", vdts.SaveToBytes("spravdt.dat"));
}

void TEngineWorkFolder::WriteFile(std::string_view name, std::string_view bytes)
{
    try {
        platform::WriteFileAtomically(folder_.Path() / std::string(name), bytes);
    } catch (const platform::EInOutError& e) {
        throw EEngineError(e.what());
    }
}

void TEngineWorkFolder::RemoveOutputs()
{
    std::error_code ec;
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (SameNameNoCase(name, "print") || SameNameNoCase(name, "print.tmp")
            || SameNameNoCase(name, "err.txt"))
            doomed.push_back(entry.path());
    }
    for (const auto& path : doomed)
        std::filesystem::remove(path, ec);
}

TEngineResult TEngineWorkFolder::Run(std::chrono::milliseconds timeout, const std::function<void()>& onWait)
{
    platform::TChildProcess engine;
    Start(engine);
    TEngineResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Rounded up, so that the engine is never stopped before its time.
        const auto left
            = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            engine.Kill();
            result.TimedOut = true;
            break;
        }
        if (engine.Wait(std::min(left, std::chrono::milliseconds(50))))
            break;
        if (onWait)
            onWait();
    }
    if (!result.TimedOut)
        result.ExitCode = engine.ExitCode();
    result.LastTrailLine = LastTrailLine(folder_.Path());
    return result;
}

std::optional<std::string> TEngineWorkFolder::ReadReport() const
{
    const auto file = platform::FindFileNoCase(folder_.Path(), "print");
    if (!file)
        return std::nullopt;
    try {
        return platform::ReadFileBytes(*file, MaxEngineOutputSize);
    } catch (const platform::EInOutError&) {
        return std::nullopt;
    }
}

} // namespace model
