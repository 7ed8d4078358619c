/*
 * Copies and compares line sections, searches a line's list by point name, and writes the engine
 * rows for sections that carry a VDT. Sections are tied together by names: a section starts where
 * another one's EndName equals its StartName, and IndexOfEnd resolves that for the draw items and
 * the node numbers alike. Parent pointers between draw items are raw, so removing a section has to
 * clear them first.
 */
#include "Parcel.h"

#include "model/StrUtils.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "platform/Numbers.h"

namespace model {

TParcel::TParcel() = default;

TVdt& TParcel::AddVdt()
{
    if (!Vdt)
        Vdt = std::make_unique<TVdt>();
    return *Vdt;
}

void TParcel::Assign(const TParcel& other)
{
    if (&other == this)
        return;
    StartName = other.StartName;
    EndName = other.EndName;
    Length = other.Length;
    Wire = other.Wire;
    Power = other.Power;
    Category = other.Category;
    Trans = other.Trans;
    LoadName = other.LoadName;
    // A VDT already here is overwritten in place rather than replaced; without one in the source,
    // the old one must go or the copy would differ.
    if (other.Vdt)
        AddVdt().Assign(*other.Vdt);
    else
        Vdt.reset();
    DrawItem.Assign(other.DrawItem);
}

bool TParcel::IsEqual(const TParcel& other) const
{
    // HasVdt is compared here so that the last line may dereference other.Vdt whenever Vdt is set.
    if (!(StartName == other.StartName && EndName == other.EndName && Wire == other.Wire
            && Category == other.Category && Trans == other.Trans && LoadName == other.LoadName
            && Power == other.Power && Length == other.Length && HasVdt() == other.HasVdt()
            && DrawItem.IsEqual(other.DrawItem)))
        return false;
    // A change made only to a VDT must count as a change of the project, or
    // closing would not offer to save it.
    return !Vdt || Vdt->IsEqual(*other.Vdt);
}

std::string TParcel::LoadLabel(const TTransList& trans) const
{
    const std::string power = Trans.empty() ? std::string("--") : std::to_string(trans.GetPowerOfName(Trans));
    return power + "/" + platform::FloatToStr(Power);
}

void TParcelList::Insert(int index, std::unique_ptr<TParcel> parcel)
{
    // An index equal to the count is valid and appends, which is why Check is not used.
    if (index < 0 || index > GetCount())
        throw EListError(index);
    items_.insert(items_.begin() + index, std::move(parcel));
}

void TParcelList::Delete(int index)
{
    Check(index);
    // The base Delete is not virtual: called through a TOwningList reference, it would skip this
    // clearing.
    const TDrawItem* gone = &items_[static_cast<std::size_t>(index)]->DrawItem;
    for (auto& item : items_)
        if (item->DrawItem.Parent == gone)
            item->DrawItem.Parent = nullptr;
    TOwningList<TParcel>::Delete(index);
}

int TParcelList::IndexOfEnd(std::string_view name) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->EndName == name)
            return static_cast<int>(i);
    return -1;
}

int TParcelList::IndexOfStart(int fromIndex, std::string_view name) const
{
    for (int i = fromIndex < 0 ? 0 : fromIndex; i < GetCount(); ++i)
        if (items_[static_cast<std::size_t>(i)]->StartName == name)
            return i;
    return -1;
}

TDrawItem* TParcelList::DrawItemOfEnd(std::string_view name)
{
    const int index = IndexOfEnd(name);
    return index < 0 ? nullptr : &items_[static_cast<std::size_t>(index)]->DrawItem;
}

int TParcelList::IndexOfNthVdt(int n, int& counter) const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i]->HasVdt())
            continue;
        // With 2 VDTs in one line and 3 in the next, n = 4 gives -1 and a counter of 2 for the
        // first line, then the second VDT's section in the next.
        ++counter;
        if (counter == n)
            return static_cast<int>(i);
    }
    return -1;
}

void TParcelList::SaveVdtRows(
    platform::TextWriter& F, int nodeOffset, int& counter, const TTransVdtList& vdts) const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const TParcel& s = *items_[i];
        if (!s.HasVdt())
            continue;
        ++counter;
        const std::string k = std::to_string(counter);
        // IndexOfEnd gives -1 for a start at the head, which makes a the head's node, nodeOffset.
        // With an offset of 10, section 2 starting where section 0 ends gets a = 11 and b = 13.
        const std::string a = std::to_string(IndexOfEnd(s.StartName) + nodeOffset + 1);
        const std::string b = std::to_string(nodeOffset + static_cast<int>(i) + 1);
        const std::string p = platform::FormatFixed(s.Vdt->Position, 2);
        // The two parts add up to the section: a length of 3 with the VDT at 1.25 leaves 1.75 on
        // the far side.
        const std::string q = platform::FormatFixed(s.Length - s.Vdt->Position, 2);
        const std::string r = std::to_string(vdts.IndexOfName(s.Vdt->Brand) + 1);
        // A setting of 4 gives 30; the cast comes first, so the product is formed in long long.
        const std::string w = std::to_string(static_cast<long long>(s.Vdt->Setting) * 5 + 10);
        F.WriteLine(a + ",vdt" + k + "," + p + "," + r + "," + w);
        F.WriteLine("vdt" + k + "," + b + "," + q + "," + r + "," + w);
        F.WriteLine(b + ",vdt" + k + "," + q + "," + r + "," + w);
        F.WriteLine("vdt" + k + "," + a + "," + p + "," + r + "," + w);
    }
}

} // namespace model
