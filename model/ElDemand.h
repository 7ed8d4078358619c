#pragma once
// Annual load graphs by consumer category (the table "ElDemand.dat"): a name,
// an integer code and twelve monthly coefficients relative to the annual maximum.
// A section's Category holds such a code as text.

#include "platform/TextFile.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {

class TElDemand {
public:
    std::string Name;
    int Code = 0;
    // Months 1 (January) to 12 at indices 0 to 11.
    std::array<double, 12> Coefficients {};

    // "name;code;c1;...;c12". Fewer than 14 fields, a code that is not an
    // integer or a coefficient that is not a number fail with EConvertError.
    void LoadFromLine(std::string_view Line);
};

class TElDemandList {
public:
    // Reads the CP1251 table: every line of more than 10 characters is a graph,
    // shorter ones are skipped. The list is emptied first; on a bad record the
    // graphs read before it stay and EConvertError is thrown. A missing file
    // fails with platform::EInOutError.
    void LoadFromFile(const std::filesystem::path& FileName);
    void LoadFromBytes(std::string_view bytes);
    void LoadFromText(platform::TextReader& F);

    int Add(std::unique_ptr<TElDemand> Item);
    int GetCount() const { return static_cast<int>(items_.size()); }
    const TElDemand& Items(int index) const;
    void Clear() { items_.clear(); }

    // The first graph with that code; -1 when none.
    int IndexOfCode(int Code) const;
    // The name of the graph whose code is CodeText; empty for an empty text or
    // an unknown code. A non-empty text that is not an integer fails with
    // EConvertError.
    std::string NameOfCode(std::string_view CodeText) const;

private:
    std::vector<std::unique_ptr<TElDemand>> items_;
};

} // namespace model
