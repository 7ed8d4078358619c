#pragma once
// A feeder line of a source (TLine) and the lines of a source (TLineList).

#include "model/DrawItem.h"
#include "model/OwningList.h"
#include "model/Parcel.h"
#include "model/ShortString.h"

#include <string>
#include <vector>

namespace model {

// A line's name as the project file gives it back and the modes then find it:
// blanks removed, leading zeros dropped. Names that give the same text are one
// line once saved ("0101", " 101" and "101" all read back as "101").
std::string LineNameKey(std::string_view name);

class TLine {
public:
    // The source number and the line's own two-digit number, e.g. "0101".
    ShortString<10> Name { "1" };
    TDrawItem DrawItem { dkLineHead }; // position of the line head
    TParcelList Parcels; // in order from the line head

    // Name, the draw item's content and a deep copy of the sections.
    void Assign(const TLine& other);
    bool IsEqual(const TLine& other) const;

    // The project file's record. Version 400 (the old form) stores no
    // positions: the head goes to DefaultPosition and each section to a column
    // after it.
    void SaveToText(platform::TextWriter& F) const;
    void LoadFromText(platform::TextReader& F, int Version, TGridPoint DefaultPosition);

    // Rebuilds Name from the source number and the line's own number (Name as an
    // integer, mod 100 when above 100): source 1 and line 1 give "0101", source
    // 12 and line 3 "1203". The first section then starts at the new name. A
    // Name that is not an integer fails with EConvertError.
    void SetSourceNumber(int SourceNumber);

    // A section starting at `name` leaves the line head: `name` is the line's
    // Name with or without leading zeros, blanks ignored (a line "0101" is read
    // back as "101" while its first section still starts at "0101").
    bool StartsAtHead(std::string_view name) const;
};

class TLineList : public TOwningList<TLine> {
public:
    // The largest (Name as integer) mod 100; 0 without lines. A Name that is
    // not an integer fails with EConvertError.
    int MaxLineNumber() const;
    // The first line whose Name equals `name` once every blank is removed from
    // both; -1 when none.
    int IndexOfName(std::string_view name) const;
    // The lines, other than `except`, whose names read back as `name` does
    // (LineNameKey), in list order.
    std::vector<int> IndexesAlike(std::string_view name, const TLine* except = nullptr) const;
};

} // namespace model
