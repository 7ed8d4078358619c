#pragma once
// The engine's exit codes.

namespace ovt10 {

// The process status has 8 bits, so 1002 reaches a caller of the
// program as 234; the in-process entry returns the full code.
inline constexpr int kExitDone = 0;
inline constexpr int kExitBookError = 1; // a reference book
// An input file ("ip", "lin", "reg") is missing. The original stopped with 0
// here, a failure reported as success.
inline constexpr int kExitMissingInput = 2;
inline constexpr int kExitIpError = 3;
inline constexpr int kExitLinError = 4;
inline constexpr int kExitSpravRecord = 8; // a record of "SPRAV.DAT" cannot be read
// The work folder cannot be written ("err.txt", "PRINT") or the run failed
// inside; not a code of the original, whose run-time ended the process.
inline constexpr int kExitRunFailure = 9;
inline constexpr int kExitAuxFile = 1002; // "HAP.DAT" or "SPRAV.DAT" cannot be opened

} // namespace ovt10
