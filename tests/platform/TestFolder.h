#pragma once
// A fresh folder for one test, removed at its end.

#include <filesystem>
#include <random>
#include <string>

namespace testing_support {

class TestFolder {
public:
    TestFolder()
    {
        path_ = std::filesystem::temp_directory_path()
            / ("ortamir-test-" + std::to_string(std::random_device {}()));
        std::filesystem::create_directories(path_);
    }
    ~TestFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace testing_support
