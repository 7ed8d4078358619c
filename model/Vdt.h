#pragma once
// A voltage-boosting transformer ("ВДТ") placed on a line section.

#include "model/ShortString.h"

#include <string>

namespace platform {
class TextWriter;
} // namespace platform

namespace model {

class TVdt {
public:
    ShortString<8> Caption { "ВДТ" };
    double Position = 0; // km from the section's start point
    std::string Brand; // a name of the VDT catalogue
    int Setting = 0; // tap setting; the engine gets Setting * 5 + 10

    void Assign(const TVdt& other);
    bool IsEqual(const TVdt& other) const;

    // The project file's record: Caption, Brand, Position, Setting. The
    // project's VDT block reads it back (TSourceList::LoadVdtsFromText).
    void SaveToText(platform::TextWriter& F) const;
};

} // namespace model
