#pragma once
// The engine's entry and driver: the input-file checks, the five stages with
// their progress marks in "err.txt", and the stop codes.

#include "engine/ExitCodes.h"
#include "engine/Workspace.h"

#include <filesystem>

namespace ovt10 {

// Runs every stage in the workspace and returns the exit code.
int RunStages(Workspace& workspace);

// The program's entry: the engine run in `folder` (the program's working
// folder). Never throws.
int EngineMain(const std::filesystem::path& folder);

} // namespace ovt10
