/*
 * Holds a place as either an item list or a special-folder number, and converts it to and from
 * paths and stored bytes. The setters update all fields before calling OnChange, so a handler sees
 * the new place. A special folder's list is looked up when first needed and kept in the same field
 * that an explicit list uses, which is why code here checks the kind before trusting that field.
 * Reading stored data ends in the same setters, so it notifies like any other change. The adapter
 * at the end offers a folder's columns to the list view.
 */
#include "shellctrls/shell/VcShellLocator.h"

#include "shellctrls/shell/VcShellUtils.h"

#include "controls/stored/StoredValue.h"

#include <QtEndian>

TVcShellLocator::TVcShellLocator(QObject* owner)
    : QObject(owner)
    , specialFolder_(sfNone)
{
}

void TVcShellLocator::Changed()
{
    if (OnChange)
        OnChange(this);
}

// A lookup that yields nil is not remembered, so the next call asks again.
TItemIdList TVcShellLocator::IdList()
{
    if (kind_ == TVcLocatorKind::lkSpecialFolder && list_.IsNil())
        list_ = SpecialFolderPidl(specialFolder_);
    return list_;
}

void TVcShellLocator::SetIdList(const TItemIdList& list)
{
    // Compared before the fields are overwritten. Leaving a special folder always counts as a
    // change, even if the list names the same directory; going from nil to an empty list does not.
    const bool changed = kind_ == TVcLocatorKind::lkSpecialFolder
        || (!list_.IsNil() && ComparePidls(list_, list) != 0) || (list_.IsNil() && PidlSize(list) > 2);
    kind_ = TVcLocatorKind::lkIdList;
    // The desktop is held as nil, whichever way it was given.
    list_ = PidlSize(list) > 2 ? list : TItemIdList();
    specialFolder_ = sfNone;
    if (changed)
        Changed();
}

void TVcShellLocator::SetSpecialFolder(int folder)
{
    // The looked-up list is dropped even when the number stays the same, so setting it again
    // forces a new lookup without notifying.
    list_ = {};
    const bool changed = kind_ != TVcLocatorKind::lkSpecialFolder || specialFolder_ != folder;
    kind_ = TVcLocatorKind::lkSpecialFolder;
    specialFolder_ = folder;
    if (changed)
        Changed();
}

QByteArray TVcShellLocator::PathName()
{
    return PidlToFsPath(IdList());
}

void TVcShellLocator::SetPathName(const QByteArray& path)
{
    SetIdList(PathToPidl(path));
}

void TVcShellLocator::Assign(const TVcShellLocator* source)
{
    if (!source) {
        list_ = {};
        kind_ = TVcLocatorKind::lkIdList;
        specialFolder_ = sfNone;
        // Clearing through null notifies even if the locator was already clear, unlike Clear.
        Changed();
        return;
    }
    if (source == this || Equals(source))
        return;
    kind_ = source->kind_;
    specialFolder_ = source->specialFolder_;
    // A special folder's looked-up list is not copied; this locator finds its own on demand.
    list_ = kind_ == TVcLocatorKind::lkIdList ? source->list_ : TItemIdList();
    Changed();
}

// Compares how the place is named, not where it leads: a special folder and a list for the same
// directory are unequal. Special folders are compared by number, without a lookup.
bool TVcShellLocator::Equals(const TVcShellLocator* other) const
{
    if (!other || other->kind_ != kind_)
        return false;
    if (other == this)
        return true;
    if (kind_ == TVcLocatorKind::lkSpecialFolder)
        return other->specialFolder_ == specialFolder_;
    return ComparePidls(list_, other->list_) == 0;
}

bool TVcShellLocator::HasStoredData() const
{
    return kind_ == TVcLocatorKind::lkSpecialFolder || !list_.IsNil();
}

QByteArray TVcShellLocator::WriteData() const
{
    QByteArray data;
    data.append(static_cast<char>(kind_));
    if (kind_ == TVcLocatorKind::lkSpecialFolder) {
        // The number takes one byte, so values 0 to 255 are read back unchanged; 17 is written as
        // 01 11 in hex.
        data.append(static_cast<char>(specialFolder_));
        return data;
    }
    char length[4];
    // A list of 20 bytes is written as 00, then 14 00 00 00, then the list, 25 bytes in all.
    // ReadData requires this length to match the bytes after it.
    qToLittleEndian<quint32>(static_cast<quint32>(PidlSize(list_)), length);
    data.append(length, 4);
    data.append(list_.Bytes());
    return data;
}

// Each check comes before the setter call, so rejected data leaves the locator as it was and
// raises no notification.
void TVcShellLocator::ReadData(const QByteArray& data)
{
    if (data.isEmpty())
        throw EStoredValueError("Pidl: no kind", 0);
    // Going through unsigned char keeps bytes from 0x80 up from turning negative where char is
    // signed.
    const int kind = static_cast<unsigned char>(data[0]);
    if (kind == 1) {
        if (data.size() != 2)
            throw EStoredValueError("Pidl: a special folder is one byte", 1);
        SetSpecialFolder(static_cast<unsigned char>(data[1]));
        return;
    }
    if (kind != 0)
        throw EStoredValueError("Pidl: unknown kind " + std::to_string(kind), 0);
    if (data.size() < 5)
        throw EStoredValueError("Pidl: the length ends early", 1);
    const quint32 length = qFromLittleEndian<quint32>(data.constData() + 1);
    // Handled before the bytes are parsed, as there is no list to parse. The locator becomes a
    // special folder and is written in the two-byte form from then on.
    if (length == 0) {
        SetSpecialFolder(sfDesktop);
        return;
    }
    // The subtraction cannot go below zero, because at least five bytes were required above.
    if (length != static_cast<quint32>(data.size() - 5))
        throw EStoredValueError("Pidl: the length " + std::to_string(length) + " does not match the "
                + std::to_string(data.size() - 5) + " bytes that follow",
            1);
    const TItemIdList list = TItemIdList::FromBytes(data.mid(5));
    if (list.IsNil())
        throw EStoredValueError("Pidl: the bytes are no item list", 5);
    SetIdList(list);
}

bool TVcShellLocator::ReadStoredEntry(std::string_view name, const TStoredValue& value)
{
    // False leaves the entry to the caller; a "Pidl" entry with bad contents throws instead.
    if (!SameIdentifier(name, "Pidl"))
        return false;
    if (value.Kind != TStoredKind::Binary)
        throw EStoredValueError("Pidl: binary data expected", 0);
    ReadData(QByteArray(
        reinterpret_cast<const char*>(value.Bytes.data()), static_cast<qsizetype>(value.Bytes.size())));
    return true;
}

std::vector<std::pair<std::string, TStoredValue>> TVcShellLocator::StoredEntries() const
{
    if (!HasStoredData())
        return {};
    const QByteArray data = WriteData();
    return { { "Pidl", TStoredValue::MakeBinary(std::vector<std::uint8_t>(data.begin(), data.end())) } };
}

bool TShellFolder2ToShellDetailsAdapter::GetDetailsOf(
    const TItemIdList& item, int column, TVcShellDetails& details)
{
    quint32 state = 0;
    // The state is examined just when the folder reports one; otherwise the folder's own
    // GetDetailsOf decides whether the column exists.
    if (folder_->GetDefaultColumnState(column, state) && !(state & csOnByDefault))
        return false;
    return folder_->GetDetailsOf(item, column, details);
}

std::shared_ptr<TVcShellDetailsSource> GetShellDetails(const std::shared_ptr<TVcShellFolder>& folder)
{
    quint32 state = 0;
    // Column 0 serves as the probe: a folder that reports no state for it gets no details source.
    // The adapter shares ownership, so the folder lives as long as the source.
    if (!folder || !folder->GetDefaultColumnState(0, state))
        return nullptr;
    return std::make_shared<TShellFolder2ToShellDetailsAdapter>(folder);
}
