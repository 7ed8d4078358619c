#pragma once
// The ordered list that owns its items, shared by TSourceList, TModeWorkList,
// TLineList and TParcelList. Items live on the heap so that references to them
// (and to the draw items inside them) stay valid while the list grows.

#include "model/ModelErrors.h"

#include <memory>
#include <vector>

namespace model {

template<class T> class TOwningList {
public:
    TOwningList() = default;
    TOwningList(const TOwningList&) = delete;
    TOwningList& operator=(const TOwningList&) = delete;

    // Takes the item over; returns its index.
    int Add(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return GetCount() - 1;
    }
    int GetCount() const { return static_cast<int>(items_.size()); }
    T& Items(int index)
    {
        Check(index);
        return *items_[static_cast<std::size_t>(index)];
    }
    const T& Items(int index) const
    {
        Check(index);
        return *items_[static_cast<std::size_t>(index)];
    }
    void Delete(int index)
    {
        Check(index);
        items_.erase(items_.begin() + index);
    }
    void Clear() { items_.clear(); }
    // Exchanges the items of the two lists; never fails.
    void Swap(TOwningList& other) noexcept { items_.swap(other.items_); }

    // Clear, then a new item assigned from each item of `other`, in order.
    void Assign(const TOwningList& other)
    {
        if (&other == this)
            return;
        Clear();
        for (const auto& item : other.items_) {
            auto copy = std::make_unique<T>();
            copy->Assign(*item);
            items_.push_back(std::move(copy));
        }
    }

    // Same count and pairwise IsEqual in order.
    bool IsEqual(const TOwningList& other) const
    {
        if (items_.size() != other.items_.size())
            return false;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (!items_[i]->IsEqual(*other.items_[i]))
                return false;
        return true;
    }

protected:
    void Check(int index) const
    {
        if (index < 0 || index >= GetCount())
            throw EListError(index);
    }
    std::vector<std::unique_ptr<T>> items_;
};

} // namespace model
