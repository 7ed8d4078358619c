#pragma once
// The catalogue files the program folder gets on first start, when it lacks
// them: hand to platform::InstallMissingFiles.

#include "platform/ProgramFolder.h"

#include <vector>

namespace catalogues {

// "spravp.dat" (wires), "spravt.dat" (transformers), "spravdt.dat" (VDTs).
std::vector<platform::CarriedFile> FirstInstallCatalogues();

} // namespace catalogues
