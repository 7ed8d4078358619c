#pragma once
// A supply source (TSource), a substation busbar feeding lines, with its
// operating modes and lines; and the sources of a project (TSourceList).

#include "model/Line.h"
#include "model/ModeWork.h"
#include "model/OwningList.h"
#include "model/ShortString.h"

#include <string>
#include <utility>
#include <vector>

namespace model {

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

    // The project file's record: the fields, the modes, the lines. The reader
    // gives each line head a default position from SourceIndex (used by the
    // old form, which stores none).
    void SaveToText(platform::TextWriter& F) const;
    void LoadFromText(platform::TextReader& F, int Version, int SourceIndex);

    // The engine's code of a line: Number (1 is written "31") followed by
    // LineIndex + 1 with a leading "0" when it has one digit: "3101", "512", "1201".
    std::string LineCode(int LineIndex) const;
    // SetSourceNumber(Number) on every line, in order.
    void ApplyNumber();
    // The cell of the point where a mode's jumper starts: the end of the section
    // of line Mode.From that ends at Mode.JumperStart. EListError when either is
    // missing.
    TGridPoint JumperNodePos(const TModeWork& Mode) const;
    // The mode has a back-up link on the scheme: its JumperStart names the end
    // of a section of its line Mode.From (so JumperNodePos finds it).
    bool HasJumperNode(const TModeWork& Mode) const;
    // Sets the link flags of the line's section draw items: the sides on which
    // the drawn connections leave each plain node (toward its feed: the line
    // head for the first section, else the section ending at its start; at most
    // four outgoing), and the side of a jumper start toward the jumper label.
    void LinkDrawItems(int LineIndex);
};

// What reading the VDT block of a project file found.
struct TVdtBlockResult {
    int Attached = 0; // VDTs put on their sections
    int Lost = 0; // VDTs the block announces that could not be read or placed
    bool Damaged = false; // the block was cut short or lost VDTs
    // The line where text after the whole block begins (0: none). That text
    // is not read, so a save does not keep it.
    int TextAfterLine = 0;
};

class TSourceList : public TOwningList<TSource> {
public:
    // The VDT block of the project file: nothing without VDTs; else their count,
    // then for each section with a VDT (in order of source, line, section) the
    // three indices and the VDT record.
    void SaveVdtsToText(platform::TextWriter& F) const;
    // Reads the block and attaches its VDTs. Text where the count should be
    // that is no whole number of 0 or more fails with EConvertError at its
    // line. Once the count is read, the block keeps the VDTs it can place:
    // damage inside it (the end of the file, a value that is no number) ends
    // it there, entries that name sections that are not there (or that have
    // their VDT already) or whose lines read two ways lose their own VDT, and
    // the result tells how many were lost. Blank lines where a number stands
    // are passed over. A file that ends where the block would begin has no
    // VDTs. Text after the whole block (empty lines aside) is left unread and
    // its first line told.
    TVdtBlockResult LoadVdtsFromText(platform::TextReader& F);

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
    // After lines were renamed (pairs of old and new name): the From and To of
    // every source's modes that name an old name take the new one, all in one
    // pass (so "1" -> "2" and "2" -> "3" never give "3" for "1"). An empty name
    // is neither matched nor written, and a name that a line still carries
    // (blanks ignored) stays with that line.
    void FollowLineRenames(const std::vector<std::pair<std::string, std::string>>& Renames);
};

} // namespace model
