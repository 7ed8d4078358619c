#include "platform/StandardOutput.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <string>

namespace platform {

namespace {

// The reason of the first write that failed; the C library forgets it once
// the next call succeeds (a flush with nothing left to write does).
int firstError = 0;

bool Failed(int error)
{
    if (firstError == 0)
        firstError = error != 0 ? error : EIO;
    return false;
}

} // namespace

bool WriteStdout(std::string_view bytes)
{
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        return Failed(errno);
    return firstError == 0;
}

bool PrintStdout(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    errno = 0;
    const int written = std::vprintf(format, args);
    const int error = errno;
    va_end(args);
    if (written < 0)
        return Failed(error);
    return firstError == 0;
}

int FinishStdout(std::string_view program, int exitCode)
{
    errno = 0;
    std::cout.flush();
    if (!std::cout)
        Failed(errno);
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        Failed(errno);
    if (firstError == 0)
        return exitCode;
    std::fprintf(stderr, "%.*s: cannot write the standard output: %s\n", static_cast<int>(program.size()),
        program.data(), EnglishSystemErrorText(firstError).c_str());
    return exitCode != 0 ? exitCode : 1;
}

} // namespace platform
