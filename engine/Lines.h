#pragma once
// Stage 4: the file "lin": one block per line (a header row marked by the byte
// 0xA8, then section rows), checked section by section and across lines;
// stops with code 4 on an error.

#include "engine/EngineTables.h"
#include "engine/Trail.h"

#include <string_view>

namespace ovt10 {

// Reads "lin" (its bytes) into the line table and the section records. Needs
// the source table and the wire book.
void ReadLines(std::string_view lin, Trail& trail, EngineTables& tables);

} // namespace ovt10
