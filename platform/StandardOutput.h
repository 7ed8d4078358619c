#pragma once
// Standard output of the command-line tools. A tool whose output goes to a
// full disk, /dev/full or a closed pipe must not end as if the output were
// whole: each write is checked, the first failure remembered with its reason,
// and the tool's end flushes what is left and fails with that reason.

#include <string_view>

namespace platform {

// Writes the bytes to standard output; false once any write failed.
bool WriteStdout(std::string_view bytes);

// printf to standard output; false once any write failed.
bool PrintStdout(const char* format, ...) __attribute__((format(printf, 1, 2)));

// To return from a tool's main: flushes standard output (the C++ streams'
// and the C library's) and answers exitCode when everything reached it; else
// writes "program: cannot write the standard output: reason" on standard
// error and answers exitCode, or 1 when that was 0.
int FinishStdout(std::string_view program, int exitCode);

} // namespace platform
