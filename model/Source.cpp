/*
 * Copies and compares sources, builds line codes, finds where jumpers start, and keeps the modes
 * in step with the lines. Modes refer to lines and sections by name, not by pointer or index, so
 * most of the work here is name lookup, and a renamed line must be followed into the modes of
 * every source. LinkDrawItems derives the link flags of one line from those names and the cells of
 * its draw items. The list's searches run in source order and take the first match.
 */
#include "Source.h"

#include "model/SchemeGeometry.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace model {

void TSource::Assign(const TSource& other)
{
    // Returning early keeps the two lists from being asked to copy from themselves.
    if (&other == this)
        return;
    Name = other.Name;
    Number = other.Number;
    U = other.U;
    RMax = other.RMax;
    XMax = other.XMax;
    RMin = other.RMin;
    XMin = other.XMin;
    ModeWorks.Assign(other.ModeWorks);
    Lines.Assign(other.Lines);
}

bool TSource::IsEqual(const TSource& other) const
{
    // The numbers are compared exactly, without a tolerance. The plain fields come first, so the
    // lists are walked only when those agree.
    return Name == other.Name && Number == other.Number && U == other.U && RMax == other.RMax
        && XMax == other.XMax && RMin == other.RMin && XMin == other.XMin
        && ModeWorks.IsEqual(other.ModeWorks) && Lines.IsEqual(other.Lines);
}

std::string TSource::LineCode(int LineIndex) const
{
    const std::string source = Number == 1 ? std::string("31") : std::to_string(Number);
    // Widened before adding 1, so that the largest int does not overflow. The zero is added only
    // to a single digit: index 8 gives "09", index 99 gives "100".
    const std::string line = std::to_string(static_cast<long long>(LineIndex) + 1);
    return source + (line.size() == 1 ? "0" : "") + line;
}

void TSource::ApplyNumber()
{
    // Number is a plain field, so changing it does not reach the lines by itself; this call passes
    // it on.
    for (int i = 0; i < Lines.GetCount(); ++i)
        Lines.Items(i).SetSourceNumber(Number);
}

TGridPoint TSource::JumperNodePos(const TModeWork& Mode) const
{
    // The results of both lookups go to Items unchecked, so call HasJumperNode first where the
    // mode may have no jumper or name a missing line.
    const TLine& line = Lines.Items(Lines.IndexOfName(Mode.From.str()));
    const TParcel& parcel = line.Parcels.Items(line.Parcels.IndexOfEnd(Mode.JumperStart));
    return { parcel.DrawItem.X, parcel.DrawItem.Y };
}

bool TSource::HasJumperNode(const TModeWork& Mode) const
{
    // An empty JumperStart means no link; it is ruled out here so that it cannot match a section
    // whose end name is empty.
    if (Mode.JumperStart.empty())
        return false;
    const int line = Lines.IndexOfName(Mode.From.str());
    return line >= 0 && Lines.Items(line).Parcels.IndexOfEnd(Mode.JumperStart) >= 0;
}

void TSource::LinkDrawItems(int LineIndex)
{
    TLine& line = Lines.Items(LineIndex);
    TParcelList& parcels = line.Parcels;
    // The sections by end (the first of a name, as IndexOfEnd finds it) and by
    // start (in list order): looked up for every node, a search of the list
    // each made a line of a few hundred sections slow to draw.
    std::unordered_map<std::string_view, int> ends;
    // The keys of both maps are views of the sections' own names, so no name may change and no
    // section may go while the maps are in use. The loops below touch only link flags.
    std::unordered_map<std::string_view, std::vector<int>> starts;
    // The connections are those the scheme draws: the first section's leaves
    // the head whatever its start's name, every other one the section ending
    // at its start.
    for (int i = 0; i < parcels.GetCount(); ++i) {
        const TParcel& s = parcels.Items(i);
        // try_emplace leaves an existing entry alone, which is what keeps the first section of a
        // repeated end name.
        ends.try_emplace(s.EndName.str(), i);
        if (i > 0)
            starts[s.StartName.str()].push_back(i);
    }
    const auto endOf = [&](std::string_view name) {
        const auto found = ends.find(name);
        return found == ends.end() ? -1 : found->second;
    };
    for (int i = 0; i < parcels.GetCount(); ++i) {
        TParcel& s = parcels.Items(i);
        // Loads keep the flags they had. Kind is read here, so it must be up to date before the
        // call.
        if (s.DrawItem.Kind != dkNode)
            continue;
        ClearLinkSides(s.DrawItem);
        if (i == 0) {
            SetLinkSides(s.DrawItem, line.DrawItem);
        } else {
            const int j = endOf(s.StartName.str());
            if (j >= 0)
                SetLinkSides(s.DrawItem, parcels.Items(j).DrawItem);
        }
        // A node shows at most four outgoing connections.
        if (const auto outgoing = starts.find(s.EndName.str()); outgoing != starts.end())
            for (std::size_t n = 0; n < 4 && n < outgoing->second.size(); ++n)
                SetLinkSides(s.DrawItem, parcels.Items(outgoing->second[n]).DrawItem);
    }
    // This must follow the loop above, whose ClearLinkSides would wipe the side set here for a
    // plain node.
    for (int m = 0; m < ModeWorks.GetCount(); ++m) {
        const TModeWork& mode = ModeWorks.Items(m);
        if (!(mode.From == line.Name) || mode.JumperStart.empty())
            continue;
        const int j = endOf(mode.JumperStart);
        if (j >= 0)
            SetLinkSides(parcels.Items(j).DrawItem, *mode.DrawItem);
    }
}

int TSourceList::IndexOfNumber(int N) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Number == N)
            return static_cast<int>(i);
    return -1;
}

int TSourceList::IndexOfLine(std::string_view Name) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Lines.IndexOfName(Name) >= 0)
            return static_cast<int>(i);
    return -1;
}

int TSourceList::MaxNumber() const
{
    int result = 0;
    for (const auto& source : items_)
        if (source->Number > result)
            result = source->Number;
    return result;
}

std::string TSourceList::JumperEndLabel(const TModeWork& Mode) const
{
    for (const auto& source : items_)
        for (int i = 0; i < source->Lines.GetCount(); ++i)
            if (source->Lines.Items(i).Name == Mode.To)
                return Mode.JumperEnd + "/" + "л." + Mode.To.str() + " " + source->Name.str();
    return {};
}

int TSourceList::VdtCount() const
{
    int count = 0;
    for (const auto& source : items_)
        for (int i = 0; i < source->Lines.GetCount(); ++i) {
            const TParcelList& parcels = source->Lines.Items(i).Parcels;
            for (int j = 0; j < parcels.GetCount(); ++j)
                if (parcels.Items(j).HasVdt())
                    ++count;
        }
    return count;
}

void TSourceList::RenameLine(std::string_view OldName, std::string_view NewName)
{
    for (auto& source : items_)
        source->ModeWorks.RenameLine(OldName, NewName);
}

// Call this once the lines carry their new names: IndexOfLine looks at the present ones to tell
// whether an old name is still in use.
void TSourceList::FollowLineRenames(const std::vector<std::pair<std::string, std::string>>& Renames)
{
    // A line renamed in this same batch may carry an old name now (a chain):
    // that does not hold the modes back.
    const auto newlyCarried = [&](const std::string& name) {
        for (const auto& rename : Renames)
            if (rename.second == name)
                return true;
        return false;
    };
    std::vector<std::pair<std::string, std::string>> follow;
    for (const auto& [oldName, newName] : Renames)
        if (!oldName.empty() && !newName.empty() && oldName != newName
            && (IndexOfLine(oldName) < 0 || newlyCarried(oldName)))
            follow.emplace_back(oldName, newName);
    const auto renamed = [&](auto& name) {
        for (const auto& [oldName, newName] : follow)
            if (name == oldName) {
                name = newName;
                // Stopping at the first match is what prevents a chain: a name just changed from
                // "1" to "2" is not tested against the pair for "2".
                return;
            }
    };
    for (auto& source : items_)
        for (int m = 0; m < source->ModeWorks.GetCount(); ++m) {
            TModeWork& mode = source->ModeWorks.Items(m);
            renamed(mode.From);
            renamed(mode.To);
        }
}

} // namespace model
