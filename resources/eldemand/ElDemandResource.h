#pragma once
// The carried load-graph table and the name it has as a file.

#include <span>
#include <string_view>

namespace eldemand {

inline constexpr std::string_view FileName = "ElDemand.dat";

// The exact bytes of "ElDemand.dat" (CP1251, CR LF).
std::span<const unsigned char> ElDemandTable();

} // namespace eldemand
