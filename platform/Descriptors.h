#pragma once
// Descriptors of our own kept off 0, 1 and 2. A program started with its
// standard input, output or error closed (a script's "<&-", a service) has
// its next open land there, where everything takes it for a standard file:
// a child started with its standard files of its own loses it (a run's lock
// handed to its engine was not handed on), and a message printed meanwhile
// is written into it.

namespace platform {

// The descriptor itself when it is above 2 (or -1); else a close-on-exec
// copy at the lowest free number above 2, the original closed. -1 (errno
// set, the original closed) when no copy can be made.
int AboveStandardFiles(int fd);

} // namespace platform
