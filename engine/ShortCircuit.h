#pragma once
// Short-circuit currents of a regime: the impedance from the source to each
// node for both of the source's pairs (minimum and maximum regime of the
// supply system), the two- and three-phase currents there, at a VDT, and at a
// substation's 0.4 kV busbars.

#include "engine/EngineTables.h"
#include "engine/Network.h"

namespace ovt10 {

void ComputeShortCircuit(const EngineTables& tables, Regime& regime);

} // namespace ovt10
