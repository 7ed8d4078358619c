/*
 * Runs the calculation as a fixed sequence of five stages that share one EngineTables, and turns
 * every outcome into an exit code. Old reports are removed and the trail is opened before anything
 * else, then all three inputs are read before the first stage starts. Stages stop the run by
 * throwing, and the handlers in RunStages map each exception to its code.
 */
#include "engine/Driver.h"

#include "engine/EngineTables.h"
#include "engine/Lines.h"
#include "engine/ReferenceBooks.h"
#include "engine/Regimes.h"
#include "engine/SourcesAndConsumers.h"
#include "engine/Trail.h"

#include <array>
#include <exception>
#include <string>

namespace ovt10 {

namespace {

// The order matters: inputs[] is filled by the same index, and the stages below take 0, 1 and 2 as
// "ip", "lin" and "reg".
const std::array<const char*, 3> kInputNames = { "ip", "lin", "reg" };

} // namespace

int RunStages(Workspace& workspace)
{
    // A report left by an earlier run must never pass for this one's.
    workspace.Remove("PRINT");
    workspace.Remove("PRINT.tmp");

    auto out = workspace.Rewrite("err.txt");
    if (!out) {
        TellFault(workspace);
        return kExitRunFailure;
    }
    Trail trail(std::move(out));
    try {
        std::array<std::string, 3> inputs;
        for (std::size_t i = 0; i < kInputNames.size(); ++i) {
            auto bytes = workspace.Read(kInputNames[i]);
            if (!bytes) {
                trail.Message(std::string("СТОП! В КАТАЛОГЕ НЕТ ФАЙЛА ") + kInputNames[i]);
                TellFault(workspace);
                return kExitMissingInput;
            }
            inputs[i] = std::move(*bytes);
        }
        trail.Message("Выполняется расчет сети");

        EngineTables tables;
        trail.Mark("  ***");
        LoadReferenceBooks(workspace, trail, tables);
        // Written only once the stage has returned, so the last such name in the trail shows how
        // far the run got.
        trail.Message("rs1001");

        trail.Mark("***");
        CheckAuxFiles(workspace, trail, tables);
        trail.Message("rs1002");

        trail.Mark("***");
        ReadSourcesAndConsumers(inputs[0], workspace, trail, tables);
        trail.Message("rs1003");

        trail.Mark("***");
        ReadLines(inputs[1], trail, tables);
        trail.Message("rs1004");

        trail.Mark("***");
        RunRegimes(inputs[2], workspace, trail, tables);
        trail.Message("rs1005");
        return kExitDone;
    } catch (const EngineStop& stop) {
        return stop.code;
    } catch (const FileTooLarge& e) {
        // The shift turns bytes into whole units of 1048576, while the actual size is given in
        // bytes.
        trail.Message("СТОП! ФАЙЛ " + e.Name() + " БОЛЬШЕ " + std::to_string(kMaxFileSize >> 20) + " МБ ("
            + std::to_string(e.Size()) + " БАЙТ)");
        return kExitRunFailure;
    } catch (const std::exception& e) {
        trail.Message(std::string("ОШИБКА ВЫПОЛНЕНИЯ: ") + e.what());
        return kExitRunFailure;
    }
}

int EngineMain(const std::filesystem::path& folder)
{
    try {
        FolderWorkspace workspace(folder);
        return RunStages(workspace);
    } catch (...) {
        // Catches what RunStages lets through: a failure in the folder setup, in the steps before
        // its try block, or while a handler writes its message.
        return kExitRunFailure;
    }
}

} // namespace ovt10
