#pragma once
// Stages 1 and 2: the wire and transformer books, the check of the two carried
// data files, and the VDT book that the source stage loads on demand.
//
// Book row rule (all three books): every line that does not begin with ":" is
// an entry, blank lines included, numbered 1, 2, ... in file order; the wire
// book's first entry is a header that must decode as "(I2)" and is not a row.

#include "engine/EngineTables.h"
#include "engine/Trail.h"
#include "engine/Workspace.h"

namespace ovt10 {

// Stage 1: fills the wire and transformer books; stops with code 1 on error.
void LoadReferenceBooks(Workspace& workspace, Trail& trail, EngineTables& tables);

// Stage 2: "HAP.DAT" and "SPRAV.DAT" must be there; stops with code 1002
// otherwise. Keeps both files' contents for the report and the loads.
void CheckAuxFiles(Workspace& workspace, Trail& trail, EngineTables& tables);

// The VDT book. A missing file or a bad row ends the reading with a message
// but does not stop the engine; the rows read before a bad one stay.
void LoadVdtBook(Workspace& workspace, Trail& trail, EngineTables& tables);

} // namespace ovt10
