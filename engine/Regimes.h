#pragma once
// Stage 5: the regimes of "reg", one record each, checked in order; each
// regime's network is assembled and ordered, then loads, voltage losses and
// short-circuit currents are calculated and the report written. A failed
// check ends the loop of regimes; a broken network skips its regime.

#include "engine/EngineTables.h"
#include "engine/Network.h"
#include "engine/TextRecords.h"
#include "engine/Trail.h"
#include "engine/Workspace.h"

#include <string_view>

namespace ovt10 {

// Reads the next regime of "reg" and checks it; on success fills the regime's
// record and branch table and returns true. False at the end of the file or
// after a failed check (its message written). `counter` counts the non-blank
// records read.
bool ReadRegime(RecordReader& reg, int& counter, Trail& trail, const EngineTables& tables, Regime& regime);

void RunRegimes(std::string_view reg, Workspace& workspace, Trail& trail, EngineTables& tables);

} // namespace ovt10
