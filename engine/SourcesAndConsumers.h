#pragma once
// Stage 3: the file "ip": the source table, the consumer table and the VDT
// rows, each row checked; stops with code 3 on a bad source or consumer row.

#include "engine/EngineTables.h"
#include "engine/Trail.h"
#include "engine/Workspace.h"

#include <string_view>

namespace ovt10 {

// Reads "ip" (its bytes) into the tables. The VDT book is loaded through the
// workspace when VDT rows are followed by an empty line.
void ReadSourcesAndConsumers(std::string_view ip, Workspace& workspace, Trail& trail, EngineTables& tables);

} // namespace ovt10
