// o10tool COMMAND ARGS...: developer commands over the model (see Commands.h).
#include "Commands.h"

#include "platform/StandardOutput.h"

#include <array>
#include <cstdio>
#include <exception>
#include <string>

namespace o10tool {

namespace {

// Both the help text and the dispatch in Run read this table, so a new command needs one row here
// and its function. The row order is the order of the help.
constexpr std::array commands {
    Command { "roundtrip", "IN.o10 OUT.o10", "loads a project file and saves it again", Roundtrip },
    Command { "engine-input", "IN.o10 SOURCE MODE DIR [--vdt]",
        "writes the engine's files ip, lin, reg for mode MODE of source SOURCE (from 0) into DIR",
        EngineInput },
    Command { "calc", "IN.o10 SOURCE MODE OUT.xls [--vdt]",
        "calculates one operating mode (0-based indices) into a report workbook", Calc },
};

void PrintUsage(std::FILE* out)
{
    std::fputs("usage: o10tool COMMAND ARGS...\n", out);
    // A string_view need not end in a zero byte, so each text is printed with its length, which
    // printf expects as an int.
    for (const Command& c : commands)
        std::fprintf(out, "  o10tool %.*s %.*s\n      %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
            static_cast<int>(c.usage.size()), c.usage.data(), static_cast<int>(c.summary.size()),
            c.summary.data());
}

} // namespace

void Fail(std::string_view message)
{
    std::string line(message);
    // A carriage return followed by a line feed becomes two blanks, so the message stays on one
    // line.
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    std::fprintf(stderr, "o10tool: %s\n", line.c_str());
}

} // namespace o10tool

namespace {

int Run(int argc, char** argv)
{
    using namespace o10tool;
    // Without a command the help is an error, on stderr with code 2; when asked for, it goes to
    // stdout with code 0.
    if (argc < 2) {
        PrintUsage(stderr);
        return ExitUsage;
    }
    const std::string_view name = argv[1];
    if (name == "-h" || name == "--help" || name == "help") {
        PrintUsage(stdout);
        return ExitOk;
    }
    for (const Command& c : commands) {
        if (c.name != name)
            continue;
        try {
            // Skips the program and command names: argc = 6 leaves four arguments. The check above
            // ensures argc is at least 2, so the size cannot wrap below zero.
            return c.run(std::span<char*>(argv + 2, static_cast<std::size_t>(argc - 2)));
        } catch (const std::exception& e) {
            // Commands let load and save errors escape; here they become one line on stderr and
            // exit code 1.
            Fail(e.what());
            return ExitFailed;
        }
    }
    Fail("unknown command \"" + std::string(name) + "\" (o10tool --help lists them)");
    return ExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    // What a command printed must have reached its reader for the command to succeed.
    return platform::FinishStdout("o10tool", Run(argc, argv));
}
