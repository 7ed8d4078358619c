// ovt10_bench [ovt10 program] [runs]
// Writes large networks into temporary folders and runs the engine program on
// each `runs` times, pinned to one core; prints the wall time of the whole
// process (start to exit) and the size of its report.
//   backup-2x150  back-up mode of two 150-section lines (the largest the
//                 engine calculates: 300 sections a regime), a consumer with
//                 a transformer at every node, a VDT on one section;
//   line-300      one line of 300 sections, the same loads;
//   backup-2x300  two 300-section lines: read and checked whole, then the
//                 regime is refused (more than 300 sections a regime).
#include "ortamir_res_engine_embedded.h"
#include "platform/StandardOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Bytes(std::span<const unsigned char> data)
{
    return { reinterpret_cast<const char*>(data.data()), data.size() };
}

// One line's block of "lin": a branching tree, section j (1-based) ends at
// node offset + j and starts at node offset + j / 2 (the head for j = 1).
std::string LineBlock(int code, int sections, int offset)
{
    std::string text = "\xA8" + std::to_string(code) + "," + std::to_string(offset + 1) + ",0.5,1\r\n";
    for (int j = 2; j <= sections; ++j)
        text += std::to_string(offset + j / 2) + "," + std::to_string(offset + j) + ",0."
            + std::to_string(j % 9 + 1) + "," + std::to_string(j % 2 + 1) + "\r\n";
    return text;
}

void MakeCase(const fs::path& folder, int first, int second)
{
    fs::create_directories(folder);
    Write(folder / "SPRAVP.DAT",
        ":\r\n1000\r\nAC-50    : 0.603  : 0.392  : 0.21  :\r\nAC-70    : 0.429  : 0.382  : 0.265 :\r\n");
    Write(folder / "SPRAVT.DAT", "TM-100   : 100 : 4.5 : 1970:\r\nTM-250   : 250 : 4.5 : 3700:\r\n");
    Write(folder / "spravdt.dat", "VDT-1    : 0.1    : 0.2    : 0.1   :\r\n");
    Write(folder / "HAP.DAT", Bytes(res_engine::HapDat()));
    Write(folder / "SPRAV.DAT", Bytes(res_engine::SpravDat()));

    std::string ip = "Source               31,0.5,1.2,0.8,2.1,10\r\n\r\n";
    const int k = first + 1;
    auto consumers = [&](int offset, int count) {
        for (int j = 1; j <= count; ++j)
            ip += std::to_string(offset + j) + "," + std::to_string(j % 32 + 1) + ","
                + std::to_string(40 + j % 200) + "," + std::to_string(j % 2 + 1) + "\r\n";
    };
    consumers(0, first);
    if (second > 0)
        consumers(k, second);
    // A VDT on section 3 of the first line (nodes 1-3), then an empty line so
    // that the VDT book is read.
    ip += "\r\n1,vdt1,0.20,1,15\r\nvdt1,3,0.10,1,15\r\n3,vdt1,0.10,1,15\r\nvdt1,1,0.20,1,15\r\n\r\n";
    Write(folder / "ip", ip);

    std::string lin = LineBlock(3101, first, 0);
    std::string reg = "3101";
    if (second > 0) {
        lin += "\r\n" + LineBlock(3102, second, k);
        // Link from the first line's last node to the second line's last one,
        // cut-off node at the second line's node 2.
        reg = "3101,3102," + std::to_string(first) + "," + std::to_string(k + second) + ",1.5,2,"
            + std::to_string(k + 2);
    }
    Write(folder / "lin", lin);
    Write(folder / "reg", reg);
}

double RunOnce(const std::string& program, const fs::path& folder)
{
    fs::remove(folder / "PRINT");
    std::fflush(stdout); // the child must not write our buffered lines again
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "engine failed in %s\n", folder.c_str());
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

static int Run(int argc, char** argv)
{
    const std::string program = fs::absolute(argc > 1 ? argv[1] : OVT10_PROGRAM).string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;

    // One core, as the target machine's engine gets.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);

    char pattern[] = "/tmp/ovt10-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path root = pattern;
    struct Case {
        const char* name;
        int first;
        int second;
    };
    platform::PrintStdout("%-14s %8s %8s %8s %10s\n", "case", "min ms", "median", "max ms", "PRINT B");
    for (const Case c : { Case { "backup-2x150", 150, 150 }, Case { "line-300", 300, 0 },
             Case { "backup-2x300", 300, 300 } }) {
        const fs::path folder = root / c.name;
        MakeCase(folder, c.first, c.second);
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(RunOnce(program, folder));
        std::sort(times.begin(), times.end());
        const auto size = fs::exists(folder / "PRINT") ? fs::file_size(folder / "PRINT") : 0;
        platform::PrintStdout("%-14s %8.2f %8.2f %8.2f %10llu\n", c.name, times.front(),
            times[times.size() / 2], times.back(), static_cast<unsigned long long>(size));
    }
    fs::remove_all(root);
    return 0;
}

int main(int argc, char** argv)
{
    return platform::FinishStdout("ovt10_bench", Run(argc, argv));
}
