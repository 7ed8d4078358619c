#pragma once
// Files the program carries inside itself (see ortamir_embed) and writes out
// when it needs them as files: the engine, its data files, the load-graph table.

#include <filesystem>
#include <span>
#include <string_view>

namespace platform {

// Writes the carried bytes as the file `fileName` in `folder`, creating or
// replacing it (through a temporary file beside it). Fails with EInOutError.
void SaveResourceToFile(
    std::span<const unsigned char> resource, const std::filesystem::path& folder, std::string_view fileName);

} // namespace platform
