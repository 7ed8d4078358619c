#pragma once
// Waiting in tests for what another process does: a condition asked again
// until it holds or the patience runs out, never a fixed sleep.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace testpoll {

// Asks `ready` again and again until it answers true (true) or `patience`
// runs out (false).
template<class TReady, class TDuration> bool WaitUntil(TReady ready, TDuration patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The entries of a folder, sorted.
inline std::vector<std::filesystem::path> Entries(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace testpoll
