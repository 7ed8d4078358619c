#pragma once
// A fresh folder for one test, removed at its end; what a folder and a file
// hold, for the checks of saves.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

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

// The names in the folder, sorted.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The file's bytes; empty when it cannot be read.
inline std::string BytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Makes `path` a file holding `bytes`.
inline void Put(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// What a save must not replace, made at `path`: a FIFO; a socket's node (as a
// server that ended leaves it); a character device with the numbers of
// /dev/null, which only the superuser may make (the real /dev/null is never
// named). False when it cannot be made.
inline bool MakeFifo(const std::filesystem::path& path)
{
    return ::mkfifo(path.c_str(), 0644) == 0;
}

inline bool MakeSocketNode(const std::filesystem::path& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path)
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

inline bool MakeNullDevice(const std::filesystem::path& path)
{
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
}

inline bool RunAsSuperuser()
{
    return ::geteuid() == 0;
}

} // namespace testing_support
