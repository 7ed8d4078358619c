// Writes the engine's two carried data files at build time:
//   ovt10_datagen hap <HAP.txt> <HAP.DAT>   the report header template, from its
//                                           UTF-8 text to CP866 with CR LF, its
//                                           layout checked;
//   ovt10_datagen sprav <SPRAV.DAT>         the load-graph coefficient file,
//                                           generated as README.md describes.
#include "engine/Cp866.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "ovt10_datagen: %s\n", message.c_str());
    return 1;
}

bool WriteFile(const char* path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// 13 lines: five of 116 characters (the load-point header), an empty one,
// seven of 119 (the table header, each with a ":"); 1,439 bytes.
int MakeHap(const char* source, const char* target)
{
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return Fail(std::string("cannot read ") + source);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(ovt10::Utf8ToCp866(line));
    }
    if (lines.size() != 13)
        return Fail("HAP.DAT must have 13 lines");
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t width = i < 5 ? 116 : i == 5 ? 0 : 119;
        if (lines[i].size() != width)
            return Fail("HAP.DAT line " + std::to_string(i + 1) + " must be " + std::to_string(width)
                + " characters");
        if (i > 5 && lines[i].find(':') == std::string::npos)
            return Fail("HAP.DAT table header line " + std::to_string(i + 1) + " needs a \":\"");
        bytes += lines[i] + "\r\n";
    }
    if (bytes.size() != 1439)
        return Fail("HAP.DAT must be 1439 bytes");
    return WriteFile(target, bytes) ? 0 : Fail(std::string("cannot write ") + target);
}

// The 15 load points: month and hour.
constexpr std::array<int, 15> kMonth = { 1, 1, 1, 3, 3, 5, 7, 8, 8, 8, 12, 12, 12, 12, 12 };
constexpr std::array<int, 15> kHour = { 8, 11, 18, 3, 21, 1, 11, 3, 8, 11, 3, 8, 10, 11, 19 };

// Monthly coefficients of the 32 load graphs (the load-graph table), January
// to December.
constexpr double kMonthly[32][12] = {
    { 1, 1, 0.9, 0.8, 0.7, 0.7, 0.7, 0.7, 0.7, 0.8, 0.9, 1 },
    { 1, 0.95, 0.85, 0.8, 0.75, 0.7, 0.7, 0.7, 0.85, 0.9, 0.95, 1 },
    { 1, 1, 0.85, 0.8, 0.75, 0.7, 0.7, 0.7, 0.85, 0.9, 0.95, 1 },
    { 1, 1, 0.85, 0.8, 0.75, 0.75, 0.75, 0.75, 0.85, 0.9, 0.95, 1 },
    { 1, 1, 0.85, 0.8, 0.75, 0.7, 0.7, 0.7, 0.85, 0.9, 0.95, 1 },
    { 1, 1, 0.95, 0.9, 0.85, 0.8, 0.8, 0.8, 0.85, 0.9, 0.95, 1 },
    { 1, 1, 0.9, 0.8, 0.7, 0.7, 0.7, 0.7, 0.7, 0.8, 0.9, 1 },
    { 1, 1, 0.9, 0.8, 0.7, 0.7, 0.7, 0.7, 0.8, 0.85, 0.9, 1 },
    { 1, 1, 0.9, 0.8, 0.7, 0.7, 0.7, 0.7, 0.8, 0.9, 0.95, 1 },
    { 1, 1, 0.8, 0.8, 0.8, 0.7, 0.7, 0.7, 0.7, 0.8, 0.9, 1 },
    { 1, 1, 0.9, 0.85, 0.8, 0.8, 0.8, 0.8, 0.9, 0.9, 0.9, 1 },
    { 1, 1, 0.9, 0.9, 0.9, 0.8, 0.8, 0.8, 0.9, 0.9, 0.9, 1 },
    { 1, 1, 0.6, 0.2, 0, 0, 0, 0, 0, 0.2, 0.5, 1 },
    { 1, 0.9, 0.5, 0, 0, 0, 0, 0, 0, 0, 0.5, 1 },
    { 0.1, 0.3, 1, 0.7, 0.1, 0, 0, 0, 0, 0, 0, 0 },
    { 1, 1, 0.8, 0.8, 0.7, 0.3, 0.3, 0.3, 0.3, 0.6, 0.6, 0.7 },
    { 0.1, 0.1, 0.2, 0.4, 0.7, 1, 1, 1, 0.6, 0.4, 0.2, 0.1 },
    { 0.3, 0.4, 0.4, 0.6, 1, 1, 1, 1, 0.7, 0.6, 0.5, 0.4 },
    { 0, 0, 0, 0, 0, 0.4, 0.8, 1, 0.8, 0.6, 0.2, 0 },
    { 0, 0, 0, 0, 0, 0.5, 1, 0.8, 0, 0, 0, 0 },
    { 1, 1, 1, 0.9, 0.8, 0.8, 0.8, 0.8, 0.9, 0.9, 0.9, 1 },
    { 1, 1, 1, 0.9, 0.8, 0.8, 0.8, 0.8, 0.9, 0.9, 0.9, 1 },
    { 1, 1, 1, 0.9, 0.8, 0.8, 0.8, 0.8, 0.9, 0.9, 0.9, 1 },
    { 0.6, 0.4, 0.2, 0.1, 0.1, 0.2, 0.5, 0.8, 1, 1, 1, 1 },
    { 0.6, 0.4, 0.2, 0.1, 0.1, 0.2, 0.5, 0.8, 1, 1, 1, 1 },
    { 0.6, 0.4, 0.2, 0.1, 0.1, 0.2, 0.5, 0.8, 1, 1, 1, 1 },
    { 0.9, 0.7, 0.6, 0.5, 0.4, 0.25, 0.25, 0.25, 0.65, 0.85, 0.9, 1 },
    { 0.1, 0.1, 0.1, 0.1, 0.15, 1, 1, 1, 0.15, 0.1, 0.1, 0.1 },
    { 0.05, 0.05, 0.1, 0.2, 0.5, 0.8, 1, 1, 0.5, 0.2, 0.1, 0.05 },
    { 1, 0.9, 0.5, 0.2, 0.2, 0.15, 0.15, 0.15, 0.2, 0.2, 0.5, 1 },
    { 1, 0.9, 0.5, 0, 0, 0, 0, 0, 0, 0, 0.5, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
};

// The given rows of record 1: mean active power at the 15 points and the
// maximum at the first four.
constexpr std::array<double, 15> kMeanP1
    = { 65, 100, 65, 31.5, 49.5, 24.5, 70, 24.5, 49, 70, 40, 65, 90, 100, 65 };
constexpr std::array<double, 4> kMaxP1 = { 145, 180, 155, 58.5 };

// Maximum over mean where record 1 gives no maximum: its ratio at the point of
// the annual peak (180 / 100).
constexpr double kPeakRatio = 1.8;
// Reactive over active power (record 1: maxima 180 kW and 144 kvar).
constexpr double kReactiveShare = 0.8;
// The annual mean at the hour of the peak, record 1's 100.
constexpr double kBase = 100;

// Accumulating electric boilers and water heaters (records 14, 30, 32) load
// only at night: the points at 1 and 3 o'clock.
bool NightStorage(int record)
{
    return record == 14 || record == 30 || record == 32;
}

void PutFloat(std::string& bytes, double value)
{
    const float f = static_cast<float>(value);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

std::string SpravRecord(int record)
{
    std::array<double, 15> meanP {};
    std::array<double, 15> maxP {};
    if (record <= 32) {
        const double* monthly = kMonthly[record - 1];
        for (int i = 0; i < 15; ++i) {
            // The daily shape record 1 shows: its mean over its month's coefficient.
            const double shape = kMeanP1[i] / (kBase * kMonthly[0][kMonth[i] - 1]);
            const double night = kHour[i] <= 3 ? 1.0 : 0.0;
            meanP[i] = record == 1 ? kMeanP1[i]
                                   : kBase * monthly[kMonth[i] - 1] * (NightStorage(record) ? night : shape);
            const double ratio = i < 4 ? kMaxP1[i] / kMeanP1[i] : kPeakRatio;
            maxP[i] = record == 1 && i < 4 ? kMaxP1[i] : meanP[i] * ratio;
        }
    }
    double largestP = 0;
    double largestQ = 0;
    std::string bytes;
    for (double v : meanP)
        PutFloat(bytes, v);
    for (double v : maxP) {
        PutFloat(bytes, v);
        largestP = std::max(largestP, v);
    }
    for (double v : meanP)
        PutFloat(bytes, v * kReactiveShare);
    for (double v : maxP) {
        PutFloat(bytes, v * kReactiveShare);
        largestQ = std::max(largestQ, v * kReactiveShare);
    }
    PutFloat(bytes, std::sqrt(largestP * largestP + largestQ * largestQ));
    PutFloat(bytes, largestP);
    return bytes;
}

int MakeSprav(const char* target)
{
    std::string bytes;
    for (int record = 1; record <= 46; ++record)
        bytes += SpravRecord(record);
    if (bytes.size() != 46 * 248)
        return Fail("SPRAV.DAT must be 46 records of 248 bytes");
    return WriteFile(target, bytes) ? 0 : Fail(std::string("cannot write ") + target);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "hap" && argc == 4)
        return MakeHap(argv[2], argv[3]);
    if (command == "sprav" && argc == 3)
        return MakeSprav(argv[2]);
    return Fail("usage: ovt10_datagen hap <HAP.txt> <HAP.DAT> | sprav <SPRAV.DAT>");
}
