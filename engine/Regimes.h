#pragma once
// Stage 5: the regimes of the file "reg".

#include "engine/EngineTables.h"
#include "engine/Trail.h"
#include "engine/Workspace.h"

#include <string_view>

namespace ovt10 {

void RunRegimes(std::string_view reg, Workspace& workspace, Trail& trail, EngineTables& tables);

} // namespace ovt10
