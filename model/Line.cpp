/*
 * Copies, compares, renumbers and looks up the feeder lines of a source. IndexOfName ignores
 * blanks alone, while LineNameKey also drops leading zeros, so "0101" and "101" differ for the
 * first but agree in StartsAtHead and IndexesAlike. Renumbering a line carries its first section
 * along.
 */
#include "Line.h"

#include "model/StrUtils.h"

namespace model {

std::string LineNameKey(std::string_view name)
{
    return NormalizeIntText(RemoveBlanks(name));
}

void TLine::Assign(const TLine& other)
{
    if (&other == this)
        return;
    Name = other.Name;
    DrawItem.Assign(other.DrawItem);
    Parcels.Assign(other.Parcels);
}

bool TLine::IsEqual(const TLine& other) const
{
    return Name == other.Name && DrawItem.IsEqual(other.DrawItem) && Parcels.IsEqual(other.Parcels);
}

void TLine::SetSourceNumber(int SourceNumber)
{
    // Converted before anything is changed, so a Name that is no integer leaves the line as it
    // was. For source 12, "203" becomes 3, is padded to "03" and gives "1203".
    int n = StrToInt(Name.str());
    if (n > 100)
        n %= 100;
    const std::string code = std::to_string(SourceNumber) + (n < 10 ? "0" : "") + std::to_string(n);
    Name = LineCodeText(code);
    // The section refers to the head by name; left at the old one, it would fail StartsAtHead.
    if (Parcels.GetCount() > 0)
        Parcels.Items(0).StartName = Name.str();
}

bool TLine::StartsAtHead(std::string_view name) const
{
    return LineNameKey(name) == LineNameKey(Name.str());
}

int TLineList::MaxLineNumber() const
{
    int result = 0;
    for (const auto& line : items_) {
        const int number = StrToInt(line->Name.str()) % 100;
        if (number > result)
            result = number;
    }
    return result;
}

int TLineList::IndexOfName(std::string_view name) const
{
    const std::string wanted = RemoveBlanks(name);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (RemoveBlanks(items_[i]->Name.str()) == wanted)
            return static_cast<int>(i);
    return -1;
}

std::vector<int> TLineList::IndexesAlike(std::string_view name, const TLine* except) const
{
    const std::string wanted = LineNameKey(name);
    std::vector<int> found;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() != except && LineNameKey(items_[i]->Name.str()) == wanted)
            found.push_back(static_cast<int>(i));
    return found;
}

} // namespace model
