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

// The books of the hand-checked networks: wire 1 "АС-50" (r0 0.6, x0 0.4 Ohm/km,
// 0.21 kA), wire 2 "АС-70"; transformer 1 "ТМ-100" (100 kVA, 4.5 %, 1970 W:
// T1 = 0.45, T2 = 0.197); VDT 1 "ВДТ-1" (0.1, 0.2); the carried report header.
std::map<std::string, std::string> NetworkBooks();

// A coefficient file of one record for category 1, the same at every point:
// mean P 50, maximum P 100, no reactive power, D(1) = D(2) = 100. A consumer of
// 100 kVA at 100 % (F = 1) then has mean 50 and variance (100 - 50)² = 2500.
std::string SimpleSprav();

// Books, the given coefficient file and the three input files.
std::map<std::string, std::string> NetworkFiles(const std::vector<std::string>& ip,
    const std::vector<std::string>& lin, const std::string& reg, const std::string& sprav = SimpleSprav());

// Lines of a report (bytes, CR LF removed) and a window of a line by 1-based
// file column and length, as the report import reads them.
std::vector<std::string> ReportLines(const std::string& bytes);
std::string Window(const std::string& line, std::size_t column, std::size_t length);
// The window's text without surrounding blanks.
std::string Field(const std::string& line, std::size_t column, std::size_t length);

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
