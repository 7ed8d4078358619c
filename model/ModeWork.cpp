/*
 * Copies and compares operating modes and keeps their line references, which are held as name
 * text, in step when a line is renamed.
 */
#include "ModeWork.h"

namespace model {

TModeWork::TModeWork()
    : DrawItem(std::make_shared<TDrawItem>(dkModeWork))
{
}

void TModeWork::Assign(const TModeWork& other)
{
    From = other.From;
    To = other.To;
    JumperStart = other.JumperStart;
    JumperEnd = other.JumperEnd;
    JumperLength = other.JumperLength;
    JumperWire = other.JumperWire;
    CutNode = other.CutNode;
    LoadChange = other.LoadChange;
    // A new draw item is made so that holders of the old shared one do not see it change. On
    // self-assignment it would replace the very item being copied and lose its content.
    if (&other != this) {
        DrawItem = std::make_shared<TDrawItem>(dkModeWork);
        DrawItem->Assign(*other.DrawItem);
    }
}

bool TModeWork::IsEqual(const TModeWork& other) const
{
    return From == other.From && To == other.To && JumperStart == other.JumperStart
        && JumperEnd == other.JumperEnd && JumperLength == other.JumperLength
        && JumperWire == other.JumperWire && CutNode == other.CutNode && LoadChange == other.LoadChange
        && DrawItem->IsEqual(*other.DrawItem);
}

std::string TModeWork::Caption() const
{
    return From.str() + " - " + To.str();
}

// Marks are added and none cleared, so modes selected earlier stay selected.
void TModeWorkList::SelectForLine(std::string_view lineName)
{
    for (auto& mode : items_)
        if (mode->From == lineName && !mode->JumperStart.empty())
            mode->DrawItem->Selected = true;
}

void TModeWorkList::RenameLine(std::string_view oldName, std::string_view newName)
{
    // A mode without a to-line has an empty To, which an empty old name would match and fill.
    if (oldName.empty())
        return;
    for (auto& mode : items_) {
        if (mode->From == oldName)
            mode->From = newName;
        if (mode->To == oldName)
            mode->To = newName;
    }
}

} // namespace model
