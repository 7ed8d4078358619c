// ovt10: the calculation engine. Runs without arguments in its working folder.
#include "engine/Driver.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main()
{
    std::error_code ec;
    const auto folder = std::filesystem::current_path(ec);
    const int code = ec ? ovt10::kExitRunFailure : ovt10::EngineMain(folder);
    if (code != ovt10::kExitDone)
        std::printf("Return code %d\n", code);
    // The status keeps the low 8 bits: 1002 reaches the caller as 234.
    return code & 0xFF;
}
