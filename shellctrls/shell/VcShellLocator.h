#pragma once
// TVcShellLocator names one place of the namespace, by an absolute item list
// or by a special-folder number, and tells its owner when the place changes.
// The shell list's Folder, the tree's base and selected folders and the
// combo's selected folder are locators.
//
// Stored form (its own "Pidl" entry, binary data, {hex} in a layout, for
// example ShellList's "Folder.Pidl = {0111}"): 1 byte kind; kind 1 (special folder):
// 1 byte folder number; kind 0 (item list): 4-byte little-endian length of
// the list (terminator included) and the list's bytes. A length of 0 reads as
// special folder 0, the desktop. Written only when the locator holds a list or
// a special folder.
//
// Also the folder details of the list's columns: GetShellDetails.

#include "shellctrls/shell/VcItemIdList.h"
#include "shellctrls/shell/VcShellFolder.h"

#include "controls/drawing/VcProperties.h"
#include "controls/drawing/VcTypes.h"

#include <QObject>

#include <memory>

enum class TVcLocatorKind : quint8 { lkIdList = 0, lkSpecialFolder = 1 };

class TVcShellLocator : public QObject, public IVcStoredEntries {
    Q_OBJECT
public:
    explicit TVcShellLocator(QObject* owner = nullptr);

    TVcLocatorKind Kind() const { return kind_; }
    // The list (kind 0) or the special folder's list, read once (kind 1); nil
    // means the desktop.
    TItemIdList IdList();
    void SetIdList(const TItemIdList& list);
    // sfNone unless kind 1.
    int SpecialFolder() const { return specialFolder_; }
    void SetSpecialFolder(int folder);
    // The path of IdList; empty when it has none.
    QByteArray PathName();
    // A path that does not parse leaves the locator at the desktop (nil).
    void SetPathName(const QByteArray& path);
    void Clear() { SetIdList(TItemIdList()); }
    // Null clears; another locator is copied unless equal.
    void Assign(const TVcShellLocator* source);
    bool Equals(const TVcShellLocator* other) const;

    bool HasStoredData() const;
    QByteArray WriteData() const;
    // Throws EStoredValueError (with the offset of the fault) for data that
    // ends early, a kind other than 0 or 1, a length other than that of the
    // bytes that follow, or bytes that are no item list.
    void ReadData(const QByteArray& data);

    // "Pidl", binary data.
    bool ReadStoredEntry(std::string_view name, const TStoredValue& value) override;
    std::vector<std::pair<std::string, TStoredValue>> StoredEntries() const override;

    TNotifyEvent OnChange;

private:
    void Changed();

    TVcLocatorKind kind_ = TVcLocatorKind::lkIdList;
    TItemIdList list_;
    int specialFolder_;
};

// The details of a folder's items, column by column.
class TVcShellDetailsSource {
public:
    virtual ~TVcShellDetailsSource() = default;
    // With a nil item the column's heading; false past the last column.
    virtual bool GetDetailsOf(const TItemIdList& item, int column, TVcShellDetails& details) = 0;
    // False: the list sorts itself.
    virtual bool ColumnClick(int column) = 0;
};

// The details source over a folder's columns: the columns a folder shows by
// default, or whose state it does not know; a column it hides gives none.
class TShellFolder2ToShellDetailsAdapter : public TVcShellDetailsSource {
public:
    explicit TShellFolder2ToShellDetailsAdapter(std::shared_ptr<TVcShellFolder> folder)
        : folder_(std::move(folder))
    {
    }
    bool GetDetailsOf(const TItemIdList& item, int column, TVcShellDetails& details) override;
    bool ColumnClick(int) override { return false; }

private:
    std::shared_ptr<TVcShellFolder> folder_;
};

// The details source of a folder; null for none.
std::shared_ptr<TVcShellDetailsSource> GetShellDetails(const std::shared_ptr<TVcShellFolder>& folder);
