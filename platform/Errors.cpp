/*
 * Stores the path beside the message; what() returns the message alone.
 */
#include "Errors.h"

namespace platform {

EInOutError::EInOutError(const std::filesystem::path& path, const std::string& what)
    : std::runtime_error(what)
    , path_(path)
{
}

} // namespace platform
