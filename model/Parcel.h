#pragma once
// A line section (TParcel) from a start point to an end point, and the sections
// of a line in order from its head (TParcelList).

#include "model/DrawItem.h"
#include "model/OwningList.h"
#include "model/ShortString.h"
#include "model/Vdt.h"
#include "platform/TextFile.h"

#include <memory>
#include <string>

namespace model {

class TTransList;
class TTransVdtList;

class TParcel {
public:
    TParcel();

    ShortString<10> StartName; // the line's Name, or the EndName of an earlier section
    ShortString<10> EndName;
    double Length = 0; // km
    std::string Wire; // a name of the wire catalogue
    double Power = 0; // maximum load at the end point, kVA; 0 for a plain node
    std::string Category; // load-graph code, an integer text
    std::string Trans; // a name of the transformer catalogue
    std::string LoadName;
    // The VDT on this section, if any. A section has a VDT exactly when this is set.
    std::unique_ptr<TVdt> Vdt;
    TDrawItem DrawItem { dkNode }; // position of the end point

    bool HasVdt() const { return Vdt != nullptr; }
    // Puts a new VDT (default fields) on the section when it has none; returns it.
    TVdt& AddVdt();
    void RemoveVdt() { Vdt.reset(); }

    // Copies every field, the VDT whole (a copy of a section without one has
    // none either) and the draw item's content.
    void Assign(const TParcel& other);
    // The stored fields, the VDT (presence and fields) and the draw item's content.
    bool IsEqual(const TParcel& other) const;

    // The project file's record; the draw item only in forms after version 400.
    void SaveToText(platform::TextWriter& F) const;
    void LoadFromText(platform::TextReader& F, int Version);

    // The scheme label of the load: the transformer's rated power ("--" without
    // a transformer brand), "/" and Power, e.g. "630/250" or "--/40.5".
    std::string LoadLabel(const TTransList& trans) const;
};

class TParcelList : public TOwningList<TParcel> {
public:
    // Inserts at `index` (0..GetCount()); the following sections move up one.
    void Insert(int index, std::unique_ptr<TParcel> parcel);

    // Removes and destroys the section; parent references of the other sections
    // to its draw item are cleared so none is left dangling.
    void Delete(int index);

    // The first section whose EndName equals `name` exactly; -1 when none.
    int IndexOfEnd(std::string_view name) const;
    // The first section at `fromIndex` or later whose StartName equals `name`
    // exactly; -1 when none.
    int IndexOfStart(int fromIndex, std::string_view name) const;
    // The draw item of the first section ending at `name`; null when none.
    TDrawItem* DrawItemOfEnd(std::string_view name);

    // Counts sections with a VDT in `counter`; the index of the section at which
    // it reaches `n`, or -1 when the list ends first (the counter keeps its
    // increments, so a caller can carry it from line to line).
    int IndexOfNthVdt(int n, int& counter) const;

    // The VDT rows of the engine input "ip": each VDT becomes a pseudo-node
    // "vdt<k>" splitting its section, written in both directions. `counter`
    // numbers the VDTs across lines; `nodeOffset` is the line's first node.
    void SaveVdtRows(platform::TextWriter& F, int nodeOffset, int& counter, const TTransVdtList& vdts) const;
};

} // namespace model
