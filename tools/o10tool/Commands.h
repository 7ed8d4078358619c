#pragma once
// The subcommands of o10tool. Each gets the arguments after its name and
// returns the exit code; a failure writes one line to stderr.

#include <span>
#include <string>
#include <string_view>

namespace model {
class TProject;
}

namespace o10tool {

// Exit codes shared by the subcommands.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1; // the work failed (a file could not be read or written)
constexpr int ExitUsage = 2; // wrong arguments

struct Command {
    std::string_view name;
    std::string_view usage; // the arguments, for the help text
    std::string_view summary;
    int (*run)(std::span<char*> args);
};

// Prints "o10tool: <message>" as one line on stderr (line breaks become blanks).
void Fail(std::string_view message);

// Reads a project file into `project`; what the file holds that the project
// does not (VDTs lost, text after its last block) is a warning line each on
// stderr. A file that does not load throws, as TProject::LoadFromFile.
void LoadProject(model::TProject& project, const std::string& file);

// o10tool roundtrip IN.o10 OUT.o10
int Roundtrip(std::span<char*> args);

// o10tool engine-input IN.o10 SOURCE MODE DIR [--vdt]
int EngineInput(std::span<char*> args);

// o10tool calc IN.o10 SOURCE MODE OUT.xls [--vdt]
int Calc(std::span<char*> args);

} // namespace o10tool
