#pragma once
// An operating mode of a source (TModeWork): one line alone, or a line joined
// to a second line by a back-up link (the jumper); and the modes of a source.

#include "model/DrawItem.h"
#include "model/OwningList.h"
#include "model/ShortString.h"

#include <memory>
#include <string>

namespace model {

class TModeWork {
public:
    TModeWork();

    ShortString<10> From; // the line the mode is for
    ShortString<10> To; // the second line; empty for the line alone
    std::string JumperStart; // point of the From line where the jumper starts
    std::string JumperEnd; // point of the To line where it ends
    double JumperLength = 0; // km
    std::string JumperWire; // a name of the wire catalogue
    std::string CutNode; // where the network is disconnected in this mode
    double LoadChange = 0; // percent
    // The jumper label's position. Never null; a copy made by Assign gets a
    // draw item of its own, so a snapshot of the project shares nothing with it.
    std::shared_ptr<TDrawItem> DrawItem;

    void Assign(const TModeWork& other);
    // The value fields (floats exactly) and the draw item's stored content.
    bool IsEqual(const TModeWork& other) const;

    // The project file's record (From and the label's position share a line).
    void SaveToText(platform::TextWriter& F) const;
    void LoadFromText(platform::TextReader& F);

    // From + " - " + To.
    std::string Caption() const;
};

class TModeWorkList : public TOwningList<TModeWork> {
public:
    // Selects the draw item of every mode of the line that has a jumper.
    void SelectForLine(std::string_view lineName);
    // From, then To, renamed where they equal `oldName`. An empty name names no
    // line and is never renamed (it would make every one-line mode a back-up).
    void RenameLine(std::string_view oldName, std::string_view newName);
};

} // namespace model
