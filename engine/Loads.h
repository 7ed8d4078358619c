#pragma once
// Loads of a regime: each connected consumer's load at the 15 load points from
// its record of the load-graph coefficient file, summed from the leaves to the
// line head (means add, variances add), and the design values mean + sqrt of
// the variance, S max and I max.

#include "engine/EngineTables.h"
#include "engine/Network.h"

#include <array>
#include <string_view>

namespace ovt10 {

// Width of a record of "SPRAV.DAT": 60 values T(15, 2, 2) and D(2), little-
// endian single precision.
inline constexpr std::size_t kSpravRecordSize = 248;

struct SpravRecord {
    std::array<float, 60> T {};
    std::array<float, 2> D {};
};

// Record r (1-based) of the file; false when the file does not hold it whole.
bool ReadSpravRecord(std::string_view file, long long r, SpravRecord& record);

// Scales each connected consumer's record; false when a record cannot be read
// (the engine then stops with code 8).
bool ApplyLoadCoefficients(const EngineTables& tables, Regime& regime);

void SumLoadsBackward(Regime& regime);

} // namespace ovt10
