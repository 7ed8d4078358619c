#pragma once
// Helpers of the compound file and encryption tests: temporary folders, whole
// files, the oracle script, and a listing of a compound file in the form the
// oracle prints ("D path" and "S path size md5", sorted).

#include "tests/ShellCommand.h"
#include "xls/CFile.h"
#include "xls/Encryption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace xlstest {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir()
    {
        std::random_device random;
        Path = fs::temp_directory_path()
            / ("ortamir_xls_" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(Path);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    fs::path operator/(const std::string& name) const { return Path / name; }
    fs::path Path;
};

inline std::vector<std::uint8_t> ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

inline void WriteFileBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using testshell::Quote;
using testshell::RunCommand;

inline fs::path FixturePath(const std::string& name)
{
    return fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures" / name;
}

// Runs an oracle script of tests/xls/oracles; a failing oracle fails the
// test. With `withErrors` its error output is part of what it returns.
inline std::string RunOracle(const std::string& script, const std::vector<std::string>& args, bool withErrors)
{
    std::string command = Quote(ORTAMIR_PYTHON) + " "
        + Quote((fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "oracles" / script).string());
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    int status = 0;
    std::string output = RunCommand(withErrors ? command + " 2>&1" : command, status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

// A whole file as text; empty when it cannot be read.
inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// One run of the corpus oracle over many files (a LibreOffice start costs
// seconds); a failing run fails the test.
inline void RunCorpusOracle(
    const std::string& command, const fs::path& out, const std::vector<fs::path>& files)
{
    std::string line = Quote(ORTAMIR_PYTHON) + " "
        + Quote((fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "oracles" / "corpus_oracle.py").string()) + " "
        + command + " " + Quote(out.string());
    for (const fs::path& file : files)
        line += " " + Quote(file.string());
    int status = 0;
    const std::string output = RunCommand(line + " 2>&1", status);
    ASSERT_EQ(status, 0) << command << ":\n" << output;
}

// The compound file oracle.
inline std::string Oracle(const std::vector<std::string>& args)
{
    return RunOracle("cfb_oracle.py", args, false);
}

// The workbook oracle (xlrd, LibreOffice, gnumeric), its errors included.
inline std::string XlsOracle(const std::vector<std::string>& args)
{
    return RunOracle("xls_oracle.py", args, true);
}

inline std::string Hex(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline std::string Escape(const std::string& name)
{
    std::string out;
    char buffer[8];
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(c));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

inline void ListStorage(
    const xls::TCFileStorage& storage, const std::string& prefix, std::vector<std::string>& lines)
{
    for (const auto& item : storage.Children()) {
        const std::string path = prefix + Escape(item->Name());
        if (item->IsStorage()) {
            lines.push_back("D " + path);
            ListStorage(static_cast<const xls::TCFileStorage&>(*item), path + "/", lines);
        } else {
            const auto& data = static_cast<const xls::TCFileStream&>(*item).Data();
            lines.push_back(
                "S " + path + " " + std::to_string(data.size()) + " " + Hex(xls::MD5Digest(data)));
        }
    }
}

inline std::vector<std::string> Listing(const xls::TCFile& file)
{
    std::vector<std::string> lines;
    ListStorage(file.Root(), "", lines);
    std::sort(lines.begin(), lines.end());
    return lines;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A stream's bytes (shown where they lie) as a vector of their own.
inline std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> bytes)
{
    return { bytes.begin(), bytes.end() };
}

inline std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
}

} // namespace xlstest
