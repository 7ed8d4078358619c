#pragma once
// Errors of our platform layer. A file that cannot be opened, read or written
// fails with EInOutError naming the file; callers show its message.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

class EInOutError : public std::runtime_error {
public:
    EInOutError(const std::filesystem::path& path, const std::string& what);
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace platform
