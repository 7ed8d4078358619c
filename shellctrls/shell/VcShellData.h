#pragma once
// The data the shell tree, list and combo attach to each node, row and entry,
// and the item routines the three share: splitting an absolute list into
// folder and child, type names, detail texts, sizes in kilobytes.

#include "shellctrls/shell/VcItemIdList.h"
#include "shellctrls/shell/VcShellFolder.h"

#include <QLocale>
#include <QString>

#include <memory>

class QObject;
class QWidget;
class TVcShellDropTarget;

// True for a folder the controls open in place: the folder bit, and unless
// `allowStreams` no stream bit (a folder that is also a file, such as an
// archive a shell can browse, counts as a file).
bool IsBrowsableFolder(quint32 attributes, bool allowStreams);

// Parent folder, parent list and last item of an absolute list. The desktop
// (no items) is split as the desktop directory; a one-item list has the
// desktop as parent folder and a nil parent list. False when the parent is no
// folder.
bool SplitPidl(const TItemIdList& absolute, std::shared_ptr<TVcShellFolder>& parentFolder,
    TItemIdList& parentList, TItemIdList& childList);
// The desktop directory's parent part and last item.
bool DesktopAsChild(TItemIdList& parentList, TItemIdList& childList);

// Kilobytes rounded up, with the locale's thousands separators, in "%sKB".
QString FormatSizeKB(qint64 bytes, const QLocale& locale = QLocale());
// "System Folder" for items outside the file system; else the type's
// description, at most 80 characters.
QString GetTypeName(const TItemIdList& absolute, quint32 attributes);
QString TypeNameOfPath(const QByteArray& path);
// Size (files only), modified and type texts. Items without a path and the
// namespace's own tops (home, "/", volumes) get the type text only.
void GetFileDetails(const TItemIdList& absolute, quint32 attributes, QString& sizeText, QString& modifiedText,
    QString& typeText);
// The folder's name for the item under the dn... flags; empty on failure.
QString GetDisplayNameOfFlags(const TVcShellFolder* folder, const TItemIdList& relative, quint32 flags);

// One node of a shell tree.
class TVcShellTreeData {
public:
    explicit TVcShellTreeData(QObject* owner)
        : owner_(owner)
    {
    }

    // With a parent: `list` is the item relative to the parent's folder.
    // Without: `list` is absolute; its last item becomes the relative list.
    void Init(TVcShellTreeData* parent, const TItemIdList& list);

    QObject* Owner() const { return owner_; }
    TVcShellTreeData* Parent() const { return parent_; }
    const TItemIdList& RelativePidl() const { return relative_; }
    // Built from the parent's on first use.
    const TItemIdList& AbsolutePidl();
    QByteArray Path();
    std::shared_ptr<TVcShellFolder> ParentFolder();
    // The item's own folder (cached); null when it is none.
    std::shared_ptr<TVcShellFolder> Folder();
    // Lets the tree hand a root node the folder it has bound already.
    void SetFolder(std::shared_ptr<TVcShellFolder> folder) { folder_ = std::move(folder); }
    bool CanRename();
    // After a rename: the new relative list; caches rebuilt.
    void SetRelativePidl(const TItemIdList& list);
    // Forgets the absolute list and the folder (before re-reading).
    void Reset();
    // The drop target of the item, null when it takes no drops.
    std::unique_ptr<TVcShellDropTarget> GetDropTarget(QWidget* owner);

private:
    QObject* owner_;
    TVcShellTreeData* parent_ = nullptr;
    TItemIdList relative_;
    TItemIdList absolute_;
    std::shared_ptr<TVcShellFolder> folder_;
    std::shared_ptr<TVcShellFolder> rootParentFolder_;
};

// What a list row needs of the list that shows it.
class TVcShellListOwner {
public:
    virtual ~TVcShellListOwner() = default;
    // The folder shown and its absolute list.
    virtual std::shared_ptr<TVcShellFolder> ShellFolder() const = 0;
    virtual TItemIdList ShellFolderPidl() const = 0;
    // Whether folders that are also files open in place.
    virtual bool FilesCanBeFolders() const = 0;
};

// One row of a shell list.
class TVcShellListData {
public:
    explicit TVcShellListData(TVcShellListOwner* owner)
        : owner_(owner)
    {
    }

    // Takes the list; caches reset.
    void SetRelativePidl(TItemIdList list);
    void Reset();
    const TItemIdList& RelativePidl() const { return relative_; }
    const TItemIdList& AbsolutePidl();
    QByteArray Path();
    QByteArray FileName();
    QString DisplayName();
    quint32 Attributes();
    bool IsFolder();
    bool CanRename();
    // A symbolic link (the platform's shortcuts are links here).
    bool IsShortcut();
    // 0 name, 1 size, 2 type, 3 modified; empty beyond.
    QString ColumnText(int column);
    void EnsureDetails();

private:
    TVcShellListOwner* owner_;
    TItemIdList relative_;
    TItemIdList absolute_;
    QString displayName_;
    bool detailsRead_ = false;
    QString sizeText_;
    QString typeText_;
    QString modifiedText_;
};

// One entry of a shell combo.
class TVcShellComboData {
public:
    explicit TVcShellComboData(QObject* owner)
        : owner_(owner)
    {
    }
    void Init(
        std::shared_ptr<TVcShellFolder> folder, const TItemIdList& parentList, const TItemIdList& relative);

    QObject* Owner() const { return owner_; }
    const std::shared_ptr<TVcShellFolder>& ParentFolder() const { return folder_; }
    const TItemIdList& ParentPidl() const { return parent_; }
    const TItemIdList& RelativePidl() const { return relative_; }
    const TItemIdList& AbsolutePidl() const { return absolute_; }

private:
    QObject* owner_;
    std::shared_ptr<TVcShellFolder> folder_;
    TItemIdList parent_;
    TItemIdList relative_;
    TItemIdList absolute_;
};
