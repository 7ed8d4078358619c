/*
 * Passes embedded bytes with their explicit length to the atomic file writer, so zero bytes don't
 * cut them short.
 */
#include "ResourceFile.h"

#include "platform/TextFile.h"

namespace platform {

void SaveResourceToFile(
    std::span<const unsigned char> resource, const std::filesystem::path& folder, std::string_view fileName)
{
    WriteFileAtomically(folder / std::string(fileName),
        std::string_view(reinterpret_cast<const char*>(resource.data()), resource.size()));
}

} // namespace platform
