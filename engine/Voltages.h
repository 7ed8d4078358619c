#pragma once
// The forward sweep of a regime: voltage losses from the source to each node
// at the 15 load points, a VDT's step on its section, and what the loss at a
// substation's 0.4 kV busbars leaves for the 0.4 kV network.

#include "engine/EngineTables.h"
#include "engine/Network.h"

namespace ovt10 {

void ComputeVoltagesForward(const EngineTables& tables, Regime& regime);

} // namespace ovt10
