// libFuzzer target of the engine's input readers: the input is split at "%%\n"
// into "ip", "lin", "reg" and the three books, and the whole engine runs on
// them in memory with fixed data files.
#include "engine/Driver.h"
#include "engine/Workspace.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string SpravRecords()
{
    // 46 records of 248 bytes: record r has mean r and maximum 2r at every
    // point, D(1) = D(2) = 2r.
    std::string bytes;
    for (int r = 1; r <= 46; ++r) {
        float values[62];
        for (int i = 0; i < 60; ++i)
            values[i] = (i / 15) % 2 == 0 ? float(r) : float(2 * r);
        values[60] = values[61] = float(2 * r);
        bytes.append(reinterpret_cast<const char*>(values), sizeof values);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string sprav = SpravRecords();
    static const char* const names[] = { "ip", "lin", "reg", "SPRAVP.DAT", "SPRAVT.DAT", "spravdt.dat" };
    std::string_view input(reinterpret_cast<const char*>(data), size);
    ovt10::MemoryWorkspace workspace;
    workspace.Put("HAP.DAT", "header line\r\n");
    workspace.Put("SPRAV.DAT", sprav);
    for (const char* name : names) {
        const std::size_t cut = input.find("%%\n");
        workspace.Put(name, std::string(input.substr(0, cut)));
        if (cut == std::string_view::npos) {
            input = {};
        } else {
            input.remove_prefix(cut + 3);
        }
    }
    ovt10::RunStages(workspace);
    return 0;
}
