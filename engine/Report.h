#pragma once
// The report "PRINT" of one regime: CP866 text with CR LF line ends, framed
// by the header template "HAP.DAT", in fixed columns that the windowed
// program reads back by position.
//
// A branch line is one blank and 120 text columns: start and end node 1-9,
// 10-18; length 19-26; wire brand 28-36; S max 37-45; I max 46-55; the largest
// voltage loss 56-62; two- and three-phase currents of the minimum regime
// 63-69, 70-76, of the maximum regime 77-83, 84-90; transformer brand 92-100;
// the current at the 0.4 kV busbars 101-107; the loss left for the 0.4 kV
// network 108-114; the overload mark 115-120. A numeric field whose value is
// exactly 0 is blank.

#include "engine/EngineTables.h"
#include "engine/Network.h"

#include <string>

namespace ovt10 {

std::string WriteReport(const EngineTables& tables, const Regime& regime);

} // namespace ovt10
