#pragma once
// Running other programs from the tests: the oracle scripts, o10tool.

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testshell {

// The text as one word of a shell command line.
inline std::string Quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; its standard output, and its wait status in `status`
// (-1 when it could not be started).
inline std::string RunCommand(const std::string& command, int& status)
{
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    status = ::pclose(pipe);
    return output;
}

// Its standard output, with "exit status N" on a line of its own after it
// when the command failed.
inline std::string RunCommand(const std::string& command)
{
    int status = 0;
    std::string output = RunCommand(command, status);
    if (status != 0)
        output += "\nexit status " + std::to_string(status);
    return output;
}

// The exit code of a wait status; -1 for a command that did not exit.
inline int ExitCode(int status)
{
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testshell
