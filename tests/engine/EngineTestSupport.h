#pragma once
// Shared helpers of the engine tests: a temporary work folder, the files the
// windowed program and its catalogues write for the engine, and a run of the
// engine in-process.

#include "engine/Cp866.h"
#include "engine/Driver.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace enginetest {

// A fresh folder under the system's temporary folder, removed with its content.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::optional<std::string> Read(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// UTF-8 to the engine's code page and back.
inline std::string Cp866(const std::string& utf8)
{
    return ovt10::Utf8ToCp866(utf8);
}
inline std::string FromCp866(const std::string& bytes)
{
    return ovt10::Cp866ToUtf8(bytes);
}
// Cyrillic UTF-8 to CP1251, as the catalogues write their header lines.
std::string Cp1251(const std::string& utf8);

// Lines joined with CR LF; `finalLineEnd` adds one after the last line.
std::string CrLf(const std::vector<std::string>& lines, bool finalLineEnd = true);

// A catalogue record line as the catalogue windows write it (CP866):
// name padded to 9, then ": " and each value padded to its width, ":" after.
std::string WireLine(
    const std::string& name, const std::string& r, const std::string& x, const std::string& current);
std::string TransformerLine(
    const std::string& name, const std::string& power, const std::string& uk, const std::string& pk);

// Whole catalogue files with their header lines.
std::string WireBook(const std::vector<std::string>& rows);
std::string TransformerBook(const std::vector<std::string>& rows);
std::string VdtBook(const std::vector<std::string>& rows);

// A source row of "ip": the name filled to 21 columns, then the fields.
std::string SourceRow(const std::string& name, const std::string& fields);

// One load-graph coefficient record of 248 bytes: mean and maximum P and Q
// at the 15 points, D(1) and D(2).
struct SpravRecord {
    float meanP[15] {};
    float maxP[15] {};
    float meanQ[15] {};
    float maxQ[15] {};
    float d1 = 0;
    float d2 = 0;
};
std::string SpravFile(const std::vector<SpravRecord>& records);

// A complete set of good input files: two wires, one transformer, one source
// (number 1, written 31), one line 3101 of two sections with a consumer each.
std::map<std::string, std::string> GoodFiles();

struct RunResult {
    int code = -1;
    std::string trail; // err.txt as UTF-8
    std::optional<std::string> print; // PRINT as UTF-8
    std::optional<std::string> printBytes; // PRINT as written

    // The last line of the trail (without its line end).
    std::string LastTrailLine() const;
};

// Writes the files into a fresh folder, runs the engine in-process there.
RunResult RunEngine(const std::map<std::string, std::string>& files);

} // namespace enginetest
