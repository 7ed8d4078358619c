/*
 * Maps item lists to file system paths and back, and on top of that lists, names, compares, sorts,
 * renames and describes the items of a folder. The first segment of an absolute list is either a
 * clean absolute path (home, "/", a volume or another path) or a name in the desktop directory;
 * later segments are single names. PidlToFsPath makes the path the vcfs calls work on, and
 * GetPidlFolder and BindToObject lead from a list to its folder object. Folder objects remember in
 * isFolder_ which children are folders, and the process shares one cached volume list, which
 * ValidateDrives renews.
 */
#include "shellctrls/shell/VcShellFolder.h"

#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellData.h"
#include "shellctrls/shell/VcShellUI.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

namespace {

// What an item directly below the desktop stands for, in the order the
// desktop lists them.
enum class TopKind { Home, Root, Volume, OtherPath, DesktopEntry };

// The volume list shared by the process. `volumes` counts only while `read` is true; Volumes()
// fills it on demand.
struct VolumeState {
    std::vector<TVcVolume> volumes;
    bool read = false;
    // A count, not a flag, so that suspensions can nest; ValidateDrives does nothing while it is
    // above 0.
    int suspended = 0;
    // When set, takes the place of DefaultVolumes.
    std::function<std::vector<TVcVolume>()> source;
};

VolumeState& Volumes_()
{
    static VolumeState state;
    return state;
}

// An absolute path without empty, "." or ".." steps and without a trailing
// slash; "/" itself.
bool IsCleanAbsolute(const QByteArray& path)
{
    if (!path.startsWith('/') || path.contains('\0'))
        return false;
    if (path == "/")
        return true;
    const QList<QByteArray> parts = path.mid(1).split('/');
    return std::all_of(parts.begin(), parts.end(), [](const QByteArray& p) { return vcfs::IsValidName(p); });
}

TopKind KindOf(const QByteArray& segment)
{
    // The order of the tests settles overlaps: a home directory that is also a mount point, or is
    // "/" itself, counts as Home. The enum's order matters as well, since KeyOf sorts by its
    // number.
    if (!segment.startsWith('/'))
        return TopKind::DesktopEntry;
    if (segment == HomeDirectory())
        return TopKind::Home;
    if (segment == "/")
        return TopKind::Root;
    for (const TVcVolume& v : Volumes())
        if (v.mountPoint == segment)
            return TopKind::Volume;
    return TopKind::OtherPath;
}

std::optional<TVcVolume> VolumeOf(const QByteArray& mountPoint)
{
    for (const TVcVolume& v : Volumes())
        if (v.mountPoint == mountPoint)
            return v;
    return std::nullopt;
}

bool OnRemovableVolume(const QByteArray& path)
{
    for (const TVcVolume& v : Volumes())
        if (v.removable && vcfs::IsSameOrBelow(path, v.mountPoint))
            return true;
    return false;
}

QCollator& NameCollator()
{
    // One collator per thread, since a QCollator object must not be used by several threads at
    // once.
    thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Names as people order them: runs of digits by their value ("file2"
// before "file10"), the rest without regard to letter case in the user's
// order. Collators do the numbers only in some locales, so the runs are split
// here.
int CompareNames(const QString& a, const QString& b)
{
    // Both names are walked run by run, a run being digits or non-digits. For "file2" and "file10"
    // the runs "file" are equal, then "2" is shorter than "10", so the answer is -1.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = a[i].isDigit();
        const bool digitB = b[j].isDigit();
        qsizetype endA = i;
        while (endA < a.size() && a[endA].isDigit() == digitA)
            ++endA;
        qsizetype endB = j;
        while (endB < b.size() && b[endB].isDigit() == digitB)
            ++endB;
        int c = 0;
        if (digitA && digitB) {
            // Leading zeros aside, the longer run is the larger number.
            while (i < endA - 1 && a[i] == u'0')
                ++i;
            while (j < endB - 1 && b[j] == u'0')
                ++j;
            // Comparing lengths and then characters needs no conversion to a number, so a run of
            // digits cannot overflow however long it is. "007" and "7" come out equal here;
            // CompareKeys separates them by their bytes.
            c = endA - i != endB - j
                ? (endA - i < endB - j ? -1 : 1)
                : QStringView(a).mid(i, endA - i).compare(QStringView(b).mid(j, endB - j));
        } else {
            c = NameCollator().compare(QStringView(a).mid(i, endA - i), QStringView(b).mid(j, endB - j));
        }
        if (c != 0)
            return c < 0 ? -1 : 1;
        i = endA;
        j = endB;
    }
    // One name is used up: the one with text left comes later, so "file" stands before "file1".
    return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

int Sign(qint64 v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int CompareBytes(const QByteArray& a, const QByteArray& b)
{
    return Sign(a.compare(b));
}

// The attributes of an existing object at `path`; `top` when it stands
// directly below the desktop as a path of its own (home, "/", a volume),
// which cannot be renamed, moved or deleted from here.
quint32 AttributesOfPath(const QByteArray& path, bool top, quint32 mask)
{
    // An object that cannot be read has no attributes, which callers see as 0.
    const auto st = vcfs::Stat(path);
    if (!st)
        return 0;
    quint32 a = saCanCopy | saCanLink | saHasPropSheet | saFileSystem;
    // Moving, renaming and deleting change the directory that holds the item, so the parent's
    // write permission decides, not the item's own.
    if (!top && (mask & (saCanMove | saCanRename | saCanDelete)) && vcfs::IsWritable(vcfs::ParentPath(path)))
        a |= saCanMove | saCanRename | saCanDelete;
    // Asked only when wanted: a list of many files asks for neither.
    const bool writable = (mask & (saReadOnly | saDropTarget)) == 0 || vcfs::IsWritable(path);
    // When neither bit was asked for, `writable` is simply true. What it then adds is masked off
    // at the end, so do not use it for other bits without widening the test above.
    if (st->isDir) {
        a |= saFolder | saFileSysAncestor;
        if (writable)
            a |= saDropTarget;
        if ((mask & saHasSubfolder) && vcfs::HasSubfolder(path))
            a |= saHasSubfolder;
    } else {
        a |= saStream;
    }
    if (st->isLink)
        a |= saLink;
    if (!top && vcfs::FileNamePart(path).startsWith('.'))
        a |= saHidden;
    if (!writable)
        a |= saReadOnly;
    // The mask is tested first to spare the walk through the volumes, as with the search for
    // subfolders above.
    if ((mask & saRemovable) && OnRemovableVolume(path))
        a |= saRemovable;
    return a & mask;
}

std::vector<TVcVolume> DefaultVolumes()
{
    std::vector<TVcVolume> volumes;
    const QByteArray home = HomeDirectory();
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid() || !info.isReady())
            continue;
        const QByteArray mount = QFile::encodeName(info.rootPath());
        // The mounts a user sees as drives: removable media under /media and
        // /run/media, mounts of their own under /mnt or inside home. The rest
        // (/boot, /proc, snaps, containers) belongs to the system below "/".
        const bool removable = mount.startsWith("/media/") || mount.startsWith("/run/media/");
        // Keeps "/media/u/stick" as removable, "/mnt/data" and a mount inside home as fixed, and
        // skips "/boot" and home itself.
        if (!removable && !mount.startsWith("/mnt/") && !(vcfs::IsSameOrBelow(mount, home) && mount != home))
            continue;
        TVcVolume v;
        v.mountPoint = mount;
        v.name = info.name().isEmpty() ? QFile::decodeName(vcfs::FileNamePart(mount)) : info.name();
        v.removable = removable;
        volumes.push_back(v);
    }
    // Sorted so that the list does not depend on the order in which things were mounted.
    std::sort(volumes.begin(), volumes.end(),
        [](const TVcVolume& a, const TVcVolume& b) { return a.mountPoint < b.mountPoint; });
    return volumes;
}

} // namespace

quint32 DisplayNameFlags(TVcDisplayNameKind kind)
{
    switch (kind) {
    case TVcDisplayNameKind::snkNormal:
        return dnNormal;
    case TVcDisplayNameKind::snkInFolder:
        return dnInFolder;
    case TVcDisplayNameKind::snkForParsing:
        return dnForParsing;
    case TVcDisplayNameKind::snkForEditing:
        return dnInFolder | dnForEditing;
    }
    return dnNormal;
}

// A nil list is taken as the desktop. path_ is computed from absolute_, so absolute_ must stay
// declared ahead of it in the class; path_ is empty when a segment is not valid.
TVcShellFolder::TVcShellFolder(TItemIdList absolute)
    : absolute_(absolute.IsNil() ? TItemIdList::Empty() : std::move(absolute))
    , path_(PidlToFsPath(absolute_))
{
}

QByteArray TVcShellFolder::Path() const
{
    // The desktop directory is looked up at each call, whereas another folder keeps the path found
    // at construction.
    return IsDesktop() ? DesktopDirectory() : path_;
}

QByteArray TVcShellFolder::ChildPath(const TItemIdList& item) const
{
    if (item.IsNil())
        return {};
    return PidlToFsPath(ConcatPidls(absolute_, item));
}

std::optional<std::vector<TItemIdList>> TVcShellFolder::EnumObjects(quint32 flags) const
{
    std::vector<TItemIdList> items;
    const bool folders = flags & ecFolders;
    const bool files = flags & ecNonFolders;
    const bool hidden = flags & ecIncludeHidden;
    // Home, "/" and the volumes are folders and come only with ecFolders. Home and "/" are left
    // out of the volume loop, so a place that is two of these is listed once.
    if (IsDesktop()) {
        if (folders) {
            const QByteArray home = HomeDirectory();
            QList<QByteArray> tops;
            if (vcfs::IsDirectory(home))
                tops.append(home);
            if (home != "/")
                tops.append("/");
            for (const TVcVolume& v : Volumes())
                if (v.mountPoint != home && v.mountPoint != "/" && vcfs::IsDirectory(v.mountPoint))
                    tops.append(v.mountPoint);
            for (const QByteArray& t : tops) {
                isFolder_.insert(t, true);
                items.push_back(TItemIdList::FromSegments({ t }));
            }
        }
    }
    // The desktop shows the desktop directory's entries after its own.
    const QByteArray path = Path();
    if (path.isEmpty())
        return std::nullopt;
    int error = 0;
    auto entries = vcfs::ListDirectory(path, &error);
    if (!entries) {
        // A desktop directory that cannot be read still leaves home, "/" and the volumes to show;
        // for another folder the failure is reported as nullopt, distinct from an empty folder.
        if (IsDesktop())
            return items;
        return std::nullopt;
    }
    isFolder_.reserve(isFolder_.size() + static_cast<qsizetype>(entries->size()));
    for (const vcfs::TDirEntry& e : *entries) {
        // Remembered before the filters, so that IsChildFolder knows the entries left out too and
        // sorting need not ask the disk again.
        isFolder_.insert(e.name, e.isDir);
        if ((e.isDir && !folders) || (!e.isDir && !files))
            continue;
        if (!hidden && e.name.startsWith('.'))
            continue;
        TItemIdList item = TItemIdList::FromSegments({ e.name });
        if (!item.IsNil())
            items.push_back(std::move(item));
    }
    return items;
}

quint32 TVcShellFolder::GetAttributesOf(const std::vector<TItemIdList>& items, quint32 mask) const
{
    // A call without items serves as a request: with saValidate it renews the volume list, and the
    // answer is 0 either way.
    if (items.empty()) {
        if (mask & saValidate)
            ValidateDrives();
        return 0;
    }
    quint32 common = mask;
    for (const TItemIdList& item : items) {
        // Later items are asked just for the bits still common, which spares file system calls. If
        // the first of two items lacks saCanDelete, the second is not asked about it.
        common &= GetAttributesOf(item, common);
        if (common == 0)
            break;
    }
    return common;
}

quint32 TVcShellFolder::GetAttributesOf(const TItemIdList& item, quint32 mask) const
{
    const QByteArray path = ChildPath(item);
    if (path.isEmpty() || item.Count() == 0)
        return 0;
    // A top is a one-segment list seen from the desktop. The same path reached through a longer
    // list is an ordinary item and may be renamed or moved.
    const bool top = IsDesktop() && item.Count() == 1 && KindOf(item.Segment(0)) != TopKind::DesktopEntry;
    const quint32 a = AttributesOfPath(path, top, mask);
    // Without saFolder in the mask the bit is missing from `a` even for a folder, and the cache
    // would learn a wrong answer.
    if (item.Count() == 1 && (mask & saFolder))
        isFolder_.insert(item.Segment(0), (a & saFolder) != 0);
    return a;
}

QString TVcShellFolder::GetDisplayNameOf(const TItemIdList& item, quint32 flags) const
{
    if (item.IsNil())
        return {};
    const QByteArray path = ChildPath(item);
    const bool parsing = flags & dnForParsing;
    const bool inFolder = flags & dnInFolder;
    if (item.Count() == 0) {
        // The folder itself.
        if (parsing)
            return QFile::decodeName(Path());
        return IsDesktop() ? ShellOwnText(TVcShellOwnText::Desktop) : QString();
    }
    // Parsing alone gives the full path; together with dnInFolder it gives the name relative to
    // this folder, handled below.
    if (parsing && !inFolder)
        return QFile::decodeName(path);
    if (IsDesktop() && item.Count() == 1) {
        const QByteArray segment = item.Segment(0);
        // Relative to the desktop, a top's parsing name is its whole segment: "/home/u" for
        // parsing, "u" for display. A volume shows its label instead.
        switch (KindOf(segment)) {
        case TopKind::Home:
        case TopKind::OtherPath:
            return QFile::decodeName(parsing ? segment : vcfs::FileNamePart(segment));
        case TopKind::Root:
            return QStringLiteral("/");
        case TopKind::Volume:
            if (parsing)
                return QFile::decodeName(segment);
            if (const auto v = VolumeOf(segment))
                return v->name;
            return QFile::decodeName(vcfs::FileNamePart(segment));
        case TopKind::DesktopEntry:
            break;
        }
    }
    return QFile::decodeName(item.LastSegment());
}

bool TVcShellFolder::IsChildFolder(const QByteArray& segment) const
{
    // A name not yet known is looked up once and then kept; listing the folder, asking for
    // saFolder or renaming the item updates the entry.
    const auto known = isFolder_.constFind(segment);
    if (known != isFolder_.constEnd())
        return *known;
    const bool folder = vcfs::IsDirectory(ChildPath(TItemIdList::FromSegments({ segment })));
    isFolder_.insert(segment, folder);
    return folder;
}

TVcShellFolder::SortKey TVcShellFolder::KeyOf(int column, const QByteArray& segment) const
{
    // Gathers what a comparison needs from the disk, so that CompareKeys works without file system
    // calls.
    SortKey key;
    key.bytes = segment;
    if (IsDesktop()) {
        const TopKind kind = KindOf(segment);
        key.kind = static_cast<int>(kind);
        key.top = kind != TopKind::DesktopEntry;
        // Tops are ordered by kind and bytes alone, so the remaining fields are not filled.
        if (key.top)
            return key;
    }
    key.folder = IsChildFolder(segment);
    if (column >= 1 && column <= 3) {
        const QByteArray path = ChildPath(TItemIdList::FromSegments({ segment }));
        if (column == 2) {
            key.type = TypeNameOfPath(path);
        } else if (const auto st = vcfs::Stat(path)) {
            // Stays unset when Stat fails, which puts the item before those with a value in the
            // size and date columns.
            key.hasValue = true;
            key.value = column == 1 ? st->size : st->modifiedMs;
        }
    }
    key.name = QFile::decodeName(segment);
    return key;
}

int TVcShellFolder::CompareKeys(int column, const SortKey& a, const SortKey& b) const
{
    if (a.bytes == b.bytes)
        return 0;
    // The kind decides before the column does: home, "/", volumes and other paths stay ahead of
    // the desktop directory's entries in an ascending sort, whatever column is chosen.
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.top)
        return CompareBytes(a.bytes, b.bytes);
    // Folders come before files, also when sorting by size or date.
    if (a.folder != b.folder)
        return a.folder ? -1 : 1;
    int c = 0;
    if (column == 2)
        c = CompareNames(a.type, b.type);
    else if (column == 1 || column == 3)
        c = a.hasValue && b.hasValue ? Sign(a.value - b.value) : (a.hasValue ? 1 : (b.hasValue ? -1 : 0));
    // Equal sizes, types or dates fall back to the name, so that the order is settled.
    if (c == 0)
        c = CompareNames(a.name, b.name);
    // Names that differ only in letter case (or not at all once decoded) are
    // different items all the same.
    return c != 0 ? c : CompareBytes(a.bytes, b.bytes);
}

int TVcShellFolder::CompareItems(int column, const QByteArray& a, const QByteArray& b) const
{
    if (a == b)
        return 0;
    return CompareKeys(column, KeyOf(column, a), KeyOf(column, b));
}

std::vector<int> TVcShellFolder::SortOrder(
    int column, const std::vector<TItemIdList>& items, bool descending) const
{
    // Keys are built once per item; building them inside the comparison would read the disk again
    // for each pair. Items need at least one segment, and just the first is looked at.
    std::vector<SortKey> keys;
    keys.reserve(items.size());
    for (const TItemIdList& item : items)
        keys.push_back(KeyOf(column, item.Segment(0)));
    // Holds indices into `items`, not the items: for b, a, c sorted by name the result is 1, 0, 2.
    std::vector<int> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const int c = CompareKeys(column, keys[static_cast<size_t>(x)], keys[static_cast<size_t>(y)]);
        // Descending turns the whole order round, so files then come before folders. Both tests
        // must stay strict, as std::stable_sort requires; duplicates keep their given order.
        return descending ? c > 0 : c < 0;
    });
    return order;
}

int TVcShellFolder::CompareIDs(int column, const TItemIdList& a, const TItemIdList& b) const
{
    // Sorting a folder compares one-item lists, many times over.
    if (a.Count() == 1 && b.Count() == 1)
        return CompareItems(column, a.Segment(0), b.Segment(0));
    // Longer lists are compared level by level. The first segments decide if they differ;
    // otherwise the rest is compared by the folder they name, which knows its own children.
    const QList<QByteArray> sa = a.Segments();
    const QList<QByteArray> sb = b.Segments();
    if (sa.isEmpty() || sb.isEmpty())
        return sa.size() == sb.size() ? 0 : (sa.isEmpty() ? -1 : 1);
    const int c = CompareItems(column, sa[0], sb[0]);
    if (c != 0)
        return c;
    // The list that ends here names the parent of the other and comes first.
    if (sa.size() == 1 || sb.size() == 1)
        return sa.size() == sb.size() ? 0 : (sa.size() == 1 ? -1 : 1);
    const TItemIdList restA = TItemIdList::FromSegments(sa.mid(1));
    const TItemIdList restB = TItemIdList::FromSegments(sb.mid(1));
    if (auto child = BindToObject(TItemIdList::FromSegments({ sa[0] })))
        return child->CompareIDs(column, restA, restB);
    // The shared first item is no folder that can be opened, so the bytes alone give the order.
    return Sign(CompareBytewise(restA, restB));
}

std::shared_ptr<TVcShellFolder> TVcShellFolder::BindToObject(const TItemIdList& relative) const
{
    if (relative.IsNil())
        return nullptr;
    const TItemIdList absolute = ConcatPidls(absolute_, relative);
    // The desktop is one shared object; another folder gets a new object at each call, whose
    // isFolder_ starts out empty.
    if (absolute.Count() == 0)
        return DesktopFolder();
    if (!vcfs::IsDirectory(PidlToFsPath(absolute)))
        return nullptr;
    return std::make_shared<TVcShellFolder>(absolute);
}

TItemIdList TVcShellFolder::SetNameOf(QWidget* owner, const TItemIdList& item, const QString& newName) const
{
    if (item.Count() != 1)
        return {};
    const QByteArray segment = item.Segment(0);
    const QByteArray path = ChildPath(item);
    // Home, "/" and volumes are refused without a message, in line with the attributes, which deny
    // them saCanRename.
    if (path.isEmpty() || (IsDesktop() && KindOf(segment) != TopKind::DesktopEntry))
        return {};
    if (!IsValidNewName(newName)) {
        ShellUserInterface().ShowMessage(owner, ShellOwnText(TVcShellOwnText::InvalidNewName));
        return {};
    }
    const QByteArray name = QFile::encodeName(newName);
    // An unchanged name counts as success and returns the item without touching the disk.
    if (name == segment)
        return item;
    const int error = vcfs::Rename(path, vcfs::JoinPath(vcfs::ParentPath(path), name));
    if (error) {
        ShellUserInterface().ShowMessage(owner,
            ShellOwnText(TVcShellOwnText::CannotRename)
                .arg(QFile::decodeName(segment), vcfs::ErrorText(error)));
        return {};
    }
    // The known folder state moves to the new name, and the old name is forgotten, so a later item
    // called that is looked up afresh.
    if (isFolder_.contains(segment))
        isFolder_.insert(name, isFolder_.take(segment));
    return TItemIdList::FromSegments({ name });
}

bool TVcShellFolder::GetDefaultColumnState(int column, quint32& state) const
{
    if (column < 0 || column > 3)
        return false;
    state = csOnByDefault;
    return true;
}

bool TVcShellFolder::GetDetailsOf(const TItemIdList& item, int column, TVcShellDetails& details) const
{
    // Both tables are indexed by the column and must grow together with the range check below. The
    // widths are rounded to the nearest: 200 / 7 is 28.6 and gives 29, 100 / 7 is 14.3 and gives
    // 14.
    static const int headings[] = { ssColumnName, ssColumnSize, ssColumnType, ssColumnModified };
    // Widths in characters of about 200, 60, 100 and 120 pixels at 7 a character.
    static const int widths[] = { 29, 9, 14, 17 };
    if (column < 0 || column > 3)
        return false;
    details.format = column == 1 ? TVcColumnFormat::cfRight : TVcColumnFormat::cfLeft;
    details.charCount = widths[column];
    // A nil item asks for the column's heading.
    if (item.IsNil()) {
        details.text = LoadShellStr(headings[column]);
        return true;
    }
    // Answered first, because the name needs none of the file details read below.
    if (column == 0) {
        details.text = GetDisplayNameOf(item, dnInFolder);
        return true;
    }
    const TItemIdList absolute = ConcatPidls(absolute_, item);
    QString size, modified, type;
    GetFileDetails(absolute, GetAttributesOf(item, saFileSystem | saFolder), size, modified, type);
    details.text = column == 1 ? size : (column == 2 ? type : modified);
    return true;
}

std::shared_ptr<TVcShellFolder> DesktopFolder()
{
    static const std::shared_ptr<TVcShellFolder> desktop
        = std::make_shared<TVcShellFolder>(TItemIdList::Empty());
    return desktop;
}

std::shared_ptr<TVcShellFolder> GetPidlFolder(const TItemIdList& list)
{
    // Nil means the desktop here, while BindToObject answers null for it.
    if (list.IsNil() || list.Count() == 0)
        return DesktopFolder();
    return DesktopFolder()->BindToObject(list);
}

quint32 PidlAttributes(const TItemIdList& absolute, quint32 mask)
{
    TVcIdListArray items(absolute);
    // The desktop itself has no attributes by this route, and neither has an item whose parent is
    // no folder.
    if (items.Count() == 0)
        return 0;
    auto parent = GetPidlFolder(items.Leading(1));
    return parent ? parent->GetAttributesOf(items.Item(items.Count() - 1), mask) : 0;
}

QByteArray PidlToFsPath(const TItemIdList& list)
{
    const QList<QByteArray> segments = list.Segments();
    if (segments.isEmpty())
        return DesktopDirectory();
    QByteArray path;
    const QByteArray& first = segments.front();
    // With home /home/u, the segments "/home/u" and "docs" give "/home/u/docs"; "a.txt" alone
    // gives a.txt in the desktop directory. One segment that is not valid empties the result. The
    // disk is not consulted, so the path need not exist.
    if (first.startsWith('/')) {
        if (!IsCleanAbsolute(first))
            return {};
        path = first;
    } else {
        if (!vcfs::IsValidName(first))
            return {};
        path = vcfs::JoinPath(DesktopDirectory(), first);
    }
    for (qsizetype i = 1; i < segments.size(); ++i) {
        if (!vcfs::IsValidName(segments[i]))
            return {};
        path = vcfs::JoinPath(path, segments[i]);
    }
    return path;
}

QString PidlToPath(const TItemIdList& list)
{
    // Decoding can lose bytes that do not fit the file name encoding, so file operations should
    // use PidlToFsPath.
    return QFile::decodeName(PidlToFsPath(list));
}

TItemIdList PathToPidl(const QByteArray& path)
{
    if (!path.startsWith('/') || path.contains('\0'))
        return {};
    QList<QByteArray> parts;
    // Steps are resolved in the text, without following links: "/a/link/.." becomes "/a". At the
    // root ".." has no effect.
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    const QByteArray clean = "/" + parts.join('/');
    if (!vcfs::Exists(clean))
        return {};
    // The longest of "/", home and the mount points that contains the path becomes the first
    // segment. With home /home/u and a volume /home/u/usb, the path /home/u/usb/x starts at the
    // volume.
    QByteArray base = "/";
    auto consider = [&](const QByteArray& candidate) {
        if (IsCleanAbsolute(candidate) && vcfs::IsSameOrBelow(clean, candidate)
            && candidate.size() > base.size())
            base = candidate;
    };
    consider(HomeDirectory());
    for (const TVcVolume& v : Volumes())
        consider(v.mountPoint);
    // A clean base has as many slashes as parts. For "/home/u/docs" and base "/home/u" that is 2,
    // which leaves "docs". Paths in the desktop directory are treated alike and do not become
    // one-item lists.
    const int baseParts = base == "/" ? 0 : static_cast<int>(base.count('/'));
    return TItemIdList::FromSegments(QList<QByteArray> { base } + parts.mid(baseParts));
}

TItemIdList PathToPidl(const QString& path)
{
    return PathToPidl(QFile::encodeName(path));
}

QByteArray HomeDirectory()
{
    QByteArray home = qgetenv("HOME");
    if (home.isEmpty())
        home = QFile::encodeName(QDir::homePath());
    // Home is compared byte by byte with segments and mount points, so a trailing slash would make
    // it look like another path; "/" itself is kept.
    while (home.size() > 1 && home.endsWith('/'))
        home.chop(1);
    return home;
}

QByteArray DesktopDirectory()
{
    QByteArray desktop = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    while (desktop.size() > 1 && desktop.endsWith('/'))
        desktop.chop(1);
    return desktop;
}

std::vector<TVcVolume> Volumes()
{
    VolumeState& state = Volumes_();
    // Read at the first call and kept until ValidateDrives or SetVolumeSource. Callers get a copy,
    // so a renewal during their loop does not disturb them.
    if (!state.read) {
        state.volumes = MountedVolumes();
        state.read = true;
    }
    return state.volumes;
}

void ValidateDrives()
{
    VolumeState& state = Volumes_();
    // A request made while suspended is dropped, not made up for on resuming.
    if (state.suspended > 0)
        return;
    state.volumes = MountedVolumes();
    state.read = true;
}

void SuspendDriveValidation()
{
    // Must be matched by one ResumeDriveValidation per call.
    ++Volumes_().suspended;
}

void ResumeDriveValidation()
{
    --Volumes_().suspended;
}

void SetVolumeSource(std::function<std::vector<TVcVolume>()> source)
{
    VolumeState& state = Volumes_();
    state.source = std::move(source);
    // The next call of Volumes() reads the new source, even during a suspension. An empty function
    // brings back DefaultVolumes.
    state.read = false;
}

std::vector<TVcVolume> MountedVolumes()
{
    // Goes past the cache and leaves it as it is.
    const VolumeState& state = Volumes_();
    return state.source ? state.source() : DefaultVolumes();
}

bool IsRefusedNameChar(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'<' || c == u'>' || c == u'|' || c == u'"';
}

bool IsValidNewName(const QString& name)
{
    // The encoded bytes must be a valid file name; then characters are refused that the file
    // system itself would accept. This applies to new names, so existing files with such
    // characters are still listed.
    return vcfs::IsValidName(QFile::encodeName(name))
        && std::none_of(name.begin(), name.end(), IsRefusedNameChar);
}
