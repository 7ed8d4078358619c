#pragma once
// A supply source (TSource), a substation busbar feeding lines, with its
// operating modes and lines; and the sources of a project (TSourceList).

#include "model/Line.h"
#include "model/ModeWork.h"
#include "model/OwningList.h"
#include "model/ShortString.h"

#include <string>

namespace model {

struct TGridPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridPoint&, const TGridPoint&) = default;
};

class TSource {
public:
    ShortString<50> Name;
    int Number = 1; // part of every line name and line code
    double U = 0; // nominal voltage, kV
    double RMax = 0; // ohm, maximum mode
    double XMax = 0;
    double RMin = 0; // ohm, minimum mode
    double XMin = 0;
    TModeWorkList ModeWorks;
    TLineList Lines;

    void Assign(const TSource& other);
    bool IsEqual(const TSource& other) const;

    // The engine's code of a line: Number (1 is written "31") followed by
    // LineIndex + 1 with a leading "0" when it has one digit: "3101", "512", "1201".
    std::string LineCode(int LineIndex) const;
    // SetSourceNumber(Number) on every line, in order.
    void ApplyNumber();
    // The cell of the point where a mode's jumper starts: the end of the section
    // of line Mode.From that ends at Mode.JumperStart. EListError when either is
    // missing.
    TGridPoint JumperNodePos(const TModeWork& Mode) const;
    // Sets the link flags of the line's section draw items: the sides on which
    // connections leave each plain node (at most four outgoing), and the side of
    // a jumper start toward the jumper label.
    void LinkDrawItems(int LineIndex);
};

class TSourceList : public TOwningList<TSource> {
public:
    // The first source with that number; -1 when none.
    int IndexOfNumber(int N) const;
    // The first source that has the line (blanks ignored); -1 when none.
    int IndexOfLine(std::string_view Name) const;
    // The largest Number; 0 when that is smaller or there is no source.
    int MaxNumber() const;
    // JumperEnd + "/л." + To + " " + source name, for the first source with a
    // line named exactly Mode.To; empty when there is none.
    std::string JumperEndLabel(const TModeWork& Mode) const;
    // Sections with a VDT over all sources and lines.
    int VdtCount() const;
    // TModeWorkList::RenameLine on every source's modes.
    void RenameLine(std::string_view OldName, std::string_view NewName);
};

} // namespace model
