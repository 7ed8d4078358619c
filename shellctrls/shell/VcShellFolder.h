#pragma once
// The namespace the shell controls browse, and its folders.
//
// The desktop (the empty item list) is the root. Below it stand, in this
// order: the home folder, the file-system root "/", the volumes the user sees
// (mounted under /media, /run/media or /mnt, or inside home), and then the
// entries of the desktop directory ($XDG_DESKTOP_DIR, by default ~/Desktop).
// The first three kinds are items whose bytes are their absolute path; a
// desktop directory entry is its name. Every item further down is one name.
// So /home/ivan/Projects is [ "/home/ivan", "Projects" ]: a path is parsed
// below the longest of home, the volumes and "/" that begins it.
//
// Attribute, enumeration and display-name flags keep the values the controls'
// masks are written with.

#include "shellctrls/shell/VcItemIdList.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

// Attributes.
constexpr quint32 saCanCopy = 0x00000001;
constexpr quint32 saCanMove = 0x00000002;
constexpr quint32 saCanLink = 0x00000004;
constexpr quint32 saCanRename = 0x00000010;
constexpr quint32 saCanDelete = 0x00000020;
constexpr quint32 saHasPropSheet = 0x00000040;
constexpr quint32 saDropTarget = 0x00000100;
constexpr quint32 saGhosted = 0x00008000;
constexpr quint32 saLink = 0x00010000;
constexpr quint32 saShare = 0x00020000;
constexpr quint32 saReadOnly = 0x00040000;
constexpr quint32 saHidden = 0x00080000;
constexpr quint32 saStream = 0x00400000;
// Asked with zero items: forget what is known about the volumes.
constexpr quint32 saValidate = 0x01000000;
constexpr quint32 saRemovable = 0x02000000;
constexpr quint32 saFileSysAncestor = 0x10000000;
constexpr quint32 saFolder = 0x20000000;
constexpr quint32 saFileSystem = 0x40000000;
constexpr quint32 saHasSubfolder = 0x80000000;

// What EnumObjects lists.
constexpr quint32 ecFolders = 0x20;
constexpr quint32 ecNonFolders = 0x40;
constexpr quint32 ecIncludeHidden = 0x80;

// Display-name flags.
constexpr quint32 dnNormal = 0;
constexpr quint32 dnInFolder = 1;
constexpr quint32 dnForEditing = 0x1000;
constexpr quint32 dnForParsing = 0x8000;

enum class TVcDisplayNameKind { snkNormal, snkInFolder, snkForParsing, snkForEditing };
quint32 DisplayNameFlags(TVcDisplayNameKind kind);

// Column state: shown by default.
constexpr quint32 csOnByDefault = 0x10;

// Text formats of a details column.
enum class TVcColumnFormat { cfLeft, cfRight, cfCenter };

// A details column's heading or one item's text in it.
struct TVcShellDetails {
    TVcColumnFormat format = TVcColumnFormat::cfLeft;
    int charCount = 0; // default width in characters
    QString text;
};

// A volume as the namespace shows it below the desktop.
struct TVcVolume {
    QByteArray mountPoint;
    QString name; // label, else the mount point's last name
    bool removable = false;
};

class TVcShellFolder {
public:
    // The desktop for the empty list; otherwise a folder with a path.
    explicit TVcShellFolder(TItemIdList absolute);

    const TItemIdList& AbsolutePidl() const { return absolute_; }
    bool IsDesktop() const { return absolute_.Count() == 0; }
    // The folder's own path; the desktop directory for the desktop.
    QByteArray Path() const;

    // One-item lists of the children, in no particular order; nullopt when
    // the folder cannot be read.
    std::optional<std::vector<TItemIdList>> EnumObjects(quint32 flags) const;
    // The attributes all the given items share, within `mask`. With no items
    // and saValidate asked, the namespace forgets its volumes.
    quint32 GetAttributesOf(const std::vector<TItemIdList>& items, quint32 mask) const;
    quint32 GetAttributesOf(const TItemIdList& item, quint32 mask) const;
    // The item's name under the dn... flags; empty when it has none.
    QString GetDisplayNameOf(const TItemIdList& item, quint32 flags) const;
    // Order of two items (lists relative to this folder, one or more items):
    // column 0 name (folders first), 1 size, 2 type, 3 modified. Negative, 0,
    // positive; 0 only for the same item.
    int CompareIDs(int column, const TItemIdList& a, const TItemIdList& b) const;
    // The order CompareIDs gives one-item lists, ascending or reversed, as
    // the positions of `items` (stable); each item is looked at once, so a
    // folder of many items sorts without asking the file system per
    // comparison.
    std::vector<int> SortOrder(int column, const std::vector<TItemIdList>& items, bool descending) const;
    // The folder of a child (any depth); null when it is no folder.
    std::shared_ptr<TVcShellFolder> BindToObject(const TItemIdList& relative) const;
    // Renames a child. Refused names (see IsValidNewName) and failures are
    // reported to the user (owner window `owner`) and answer a nil list;
    // success answers the child's new one-item list.
    TItemIdList SetNameOf(QWidget* owner, const TItemIdList& item, const QString& newName) const;

    // Details columns: 0 Name, 1 Size, 2 Type, 3 Modified, all shown by
    // default; false beyond.
    bool GetDefaultColumnState(int column, quint32& state) const;
    // With no item (nil): the column's heading; else the item's text.
    bool GetDetailsOf(const TItemIdList& item, int column, TVcShellDetails& details) const;

    // The path of a child of this folder; empty when it has none.
    QByteArray ChildPath(const TItemIdList& item) const;

private:
    // What the order of one item by a column depends on.
    struct SortKey {
        int kind = 0;
        bool top = false; // home, "/" or a volume below the desktop
        bool folder = false;
        bool hasValue = false;
        qint64 value = 0; // size or modification time
        QString type;
        QString name;
        QByteArray bytes;
    };
    bool IsChildFolder(const QByteArray& segment) const;
    SortKey KeyOf(int column, const QByteArray& segment) const;
    int CompareKeys(int column, const SortKey& a, const SortKey& b) const;
    int CompareItems(int column, const QByteArray& a, const QByteArray& b) const;

    TItemIdList absolute_;
    QByteArray path_;
    // Whether each child is a folder, as last seen (filled by EnumObjects):
    // keeps a sort from asking the file system once per comparison.
    mutable QHash<QByteArray, bool> isFolder_;
};

// The process-wide desktop folder.
std::shared_ptr<TVcShellFolder> DesktopFolder();
// The folder of an absolute list: the desktop for nil and empty; null when
// the list names no folder.
std::shared_ptr<TVcShellFolder> GetPidlFolder(const TItemIdList& list);

// The attributes of the object an absolute list names, asked of its parent
// folder; 0 when there is none (the desktop itself has none).
quint32 PidlAttributes(const TItemIdList& absolute, quint32 mask);

// The path of an absolute list (nil counts as the desktop, whose path is the
// desktop directory); empty when it has none. Bytes, exactly as on disk.
QByteArray PidlToFsPath(const TItemIdList& list);
// The same as text, for showing (names that are not valid UTF-8 show
// replacement characters).
QString PidlToPath(const TItemIdList& list);
// The absolute list of an existing absolute path ("." and ".." steps and
// doubled slashes are taken out); nil when nothing is there.
TItemIdList PathToPidl(const QByteArray& path);
TItemIdList PathToPidl(const QString& path);

QByteArray HomeDirectory();
QByteArray DesktopDirectory();

// The volumes below the desktop, as last read (see ValidateDrives).
std::vector<TVcVolume> Volumes();
// Reads the volumes again, unless suspended.
void ValidateDrives();
void SuspendDriveValidation();
void ResumeDriveValidation();
// Where the volumes come from; by default the mounted volumes the user sees.
// Tests give their own. An empty function restores the default.
void SetVolumeSource(std::function<std::vector<TVcVolume>()> source);
std::vector<TVcVolume> MountedVolumes();

// "<", ">", "|", '"' or a control character: refused in the names users
// type, which must travel to systems that refuse them.
bool IsRefusedNameChar(QChar c);
// A name a user may give a new or renamed item: a valid segment without a
// refused character.
bool IsValidNewName(const QString& name);
