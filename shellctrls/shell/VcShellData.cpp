/*
 * Turns item lists into what the shell controls show and act on: folders, paths, names, attributes
 * and detail columns. The tree and list data keep an item relative to a parent or owner, join the
 * two into an absolute list when it is first needed, and query the file system or a folder with
 * the result. They cache much of what they derive, so after a rename or move SetRelativePidl or
 * Reset has to run before they are read again.
 */
#include "shellctrls/shell/VcShellData.h"

#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellDragDrop.h"

#include <QDateTime>
#include <QFile>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The namespace's own tops stand where the original shows drive roots: they
// get no size and no date.
bool IsNamespaceTop(const TItemIdList& absolute)
{
    return absolute.Count() == 1 && absolute.Segment(0).startsWith('/');
}

QByteArray FirstBytes(const QByteArray& path, int count)
{
    // O_NONBLOCK keeps the open from waiting should the path have become a pipe since its type was
    // checked, and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray data(count, '\0');
    const ssize_t n = ::read(fd, data.data(), static_cast<size_t>(count));
    ::close(fd);
    data.truncate(n > 0 ? n : 0);
    return data;
}

} // namespace

bool IsBrowsableFolder(quint32 attributes, bool allowStreams)
{
    if (!(attributes & saFolder))
        return false;
    return allowStreams || !(attributes & saStream);
}

// A nil or empty list stands for the desktop's own directory. Three items split into a parent of
// two and a child of one. A single item gets the desktop folder while parentList stays nil, so a
// nil parentList does not mean failure. When the parent folder cannot be had, the result is false
// although both lists are filled.
bool SplitPidl(const TItemIdList& absolute, std::shared_ptr<TVcShellFolder>& parentFolder,
    TItemIdList& parentList, TItemIdList& childList)
{
    parentFolder.reset();
    parentList = {};
    childList = {};
    TItemIdList list = absolute;
    if (list.Count() == 0) {
        list = PathToPidl(DesktopDirectory());
        if (list.IsNil())
            return false;
    }
    TVcIdListArray items(list);
    if (items.Count() == 1) {
        parentFolder = DesktopFolder();
        childList = list;
        return true;
    }
    parentList = items.Leading(1);
    childList = items.Item(items.Count() - 1);
    parentFolder = GetPidlFolder(parentList);
    return parentFolder != nullptr;
}

// A desktop path of one item gives an empty parentList, not a nil one as in SplitPidl, and counts
// as success.
bool DesktopAsChild(TItemIdList& parentList, TItemIdList& childList)
{
    const TItemIdList desktop = PathToPidl(DesktopDirectory());
    TVcIdListArray items(desktop);
    parentList = items.Leading(1);
    childList = items.Item(items.Count() - 1);
    if (parentList.IsNil() || childList.IsNil()) {
        parentList = {};
        childList = {};
        return false;
    }
    return true;
}

QString FormatSizeKB(qint64 bytes, const QLocale& locale)
{
    // Rounds up: 1 byte and 1024 bytes give 1, 1025 gives 2, and 0 or a negative size gives 0.
    // Dividing first avoids the overflow that bytes + 1023 would have near the top of the range.
    const qint64 kilobytes = bytes <= 0 ? 0 : bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    QLocale grouped = locale;
    // Turns grouping on even when the given locale has it off, so 1536000 bytes show as 1,500KB
    // with English separators.
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return LoadShellStr(ssSizeKB).replace(QLatin1String("%s"), grouped.toString(kilobytes));
}

QString TypeNameOfPath(const QByteArray& path)
{
    static const QMimeDatabase mimes;
    const auto st = vcfs::Stat(path);
    QMimeType type;
    if (st && st->isDir) {
        type = mimes.mimeTypeForName(QStringLiteral("inode/directory"));
    } else {
        // The name decides when it names one type; else the first bytes do.
        // The bytes are read here because the name, decoded, may not open.
        const QString name = QFile::decodeName(vcfs::FileNamePart(path));
        const QList<QMimeType> byName = mimes.mimeTypesForFileName(name);
        // Only a plain file is read: opening a device or a pipe may block or
        // act on the device.
        const QByteArray data = st && S_ISREG(st->mode) ? FirstBytes(path, 4096) : QByteArray();
        type = byName.size() == 1 ? byName.front() : mimes.mimeTypeForFileNameAndData(name, data);
    }
    return type.comment().left(80);
}

QString GetTypeName(const TItemIdList& absolute, quint32 attributes)
{
    if (!(attributes & saFileSystem))
        return LoadShellStr(ssSystemFolder);
    const QByteArray path = PidlToFsPath(absolute);
    return path.isEmpty() ? QString() : TypeNameOfPath(path);
}

// An empty path or a failed Stat leaves size and date empty, yet the type is still asked for.
// Folders get a date but no size.
void GetFileDetails(const TItemIdList& absolute, quint32 attributes, QString& sizeText, QString& modifiedText,
    QString& typeText)
{
    sizeText.clear();
    modifiedText.clear();
    typeText.clear();
    const QByteArray path = PidlToFsPath(absolute);
    if (!path.isEmpty() && !IsNamespaceTop(absolute)) {
        if (const auto st = vcfs::Stat(path)) {
            if (!st->isDir)
                sizeText = FormatSizeKB(st->size);
            const qint64 ms = st->modifiedMs != 0 ? st->modifiedMs : st->changedMs;
            const QDateTime when = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
            const QLocale locale;
            modifiedText = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                + locale.toString(when.time(), QLocale::ShortFormat);
        }
    }
    typeText = GetTypeName(absolute, attributes);
}

// Any temporary shared pointer from DesktopFolder lives to the end of the full expression, so the
// raw pointer is valid for this call; storing it in a variable first would lose that.
QString GetDisplayNameOfFlags(const TVcShellFolder* folder, const TItemIdList& relative, quint32 flags)
{
    return (folder ? folder : DesktopFolder().get())->GetDisplayNameOf(relative, flags);
}

// With a parent, list is relative and the absolute list stays nil until asked for. Without one,
// list is absolute: a root of three items keeps all three in absolute_ and the last in relative_.
void TVcShellTreeData::Init(TVcShellTreeData* parent, const TItemIdList& list)
{
    parent_ = parent;
    if (parent) {
        relative_ = CopyPidl(list);
        absolute_ = {};
        return;
    }
    TVcIdListArray items(list);
    relative_ = items.Count() > 0 ? items.Item(items.Count() - 1) : CopyPidl(list);
    absolute_ = CopyPidl(list);
}

// Climbs to the root and joins one level at a time on the way back, filling each ancestor's cache
// too: a one-item root with two one-item levels below gives three items.
const TItemIdList& TVcShellTreeData::AbsolutePidl()
{
    if (absolute_.IsNil() && parent_)
        absolute_ = ConcatPidls(parent_->AbsolutePidl(), relative_);
    return absolute_;
}

QByteArray TVcShellTreeData::Path()
{
    const TItemIdList& absolute = AbsolutePidl();
    return absolute.IsNil() ? QByteArray() : PidlToFsPath(absolute);
}

std::shared_ptr<TVcShellFolder> TVcShellTreeData::ParentFolder()
{
    if (parent_)
        return parent_->Folder();
    TItemIdList parentList;
    TItemIdList child;
    SplitPidl(AbsolutePidl(), rootParentFolder_, parentList, child);
    return rootParentFolder_;
}

// Only a folder that was obtained is cached; after a failed bind the next call tries again.
std::shared_ptr<TVcShellFolder> TVcShellTreeData::Folder()
{
    if (folder_)
        return folder_;
    const TItemIdList& absolute = AbsolutePidl();
    if (absolute.IsNil() || absolute.Count() == 0) {
        folder_ = DesktopFolder();
    } else if (auto parent = ParentFolder()) {
        folder_ = parent->BindToObject(relative_);
    }
    return folder_;
}

// An item's attributes come from its parent folder, so a root, or an item whose parent folder
// cannot be opened, answers false.
bool TVcShellTreeData::CanRename()
{
    const TItemIdList& absolute = AbsolutePidl();
    if (absolute.IsNil() || absolute.Count() == 0 || !parent_)
        return false;
    auto parent = ParentFolder();
    return parent && (parent->GetAttributesOf(relative_, 0x40000177) & saCanRename);
}

// A root holding /, home, a that is given b becomes /, home, b. Children that have cached their
// absolute lists keep the old ones, so each needs a Reset after this.
void TVcShellTreeData::SetRelativePidl(const TItemIdList& list)
{
    folder_.reset();
    if (parent_) {
        relative_ = CopyPidl(list);
        absolute_ = ConcatPidls(parent_->AbsolutePidl(), relative_);
    } else {
        // A root keeps its place: only its last item changes.
        absolute_ = ConcatPidls(TVcIdListArray(absolute_).Leading(1), list);
        relative_ = CopyPidl(list);
    }
}

void TVcShellTreeData::Reset()
{
    // A root's absolute list is no cache: it cannot be built again.
    if (parent_)
        absolute_ = {};
    folder_.reset();
}

std::unique_ptr<TVcShellDropTarget> TVcShellTreeData::GetDropTarget(QWidget* owner)
{
    const TItemIdList& absolute = AbsolutePidl();
    return GetPidlDropTarget(absolute.IsNil() ? TItemIdList::Empty() : absolute, owner);
}

void TVcShellListData::SetRelativePidl(TItemIdList list)
{
    relative_ = std::move(list);
    Reset();
}

// Nothing here notices a change by itself, so this has to be called when the file or the owner's
// folder changes.
void TVcShellListData::Reset()
{
    absolute_ = {};
    displayName_.clear();
    detailsRead_ = false;
}

const TItemIdList& TVcShellListData::AbsolutePidl()
{
    if (absolute_.IsNil())
        absolute_ = ConcatPidls(owner_->ShellFolderPidl(), relative_);
    return absolute_;
}

QByteArray TVcShellListData::Path()
{
    return PidlToFsPath(AbsolutePidl());
}

QByteArray TVcShellListData::FileName()
{
    return vcfs::FileNamePart(Path());
}

// An empty string marks a name not read yet, so an item whose name really is empty asks the folder
// each time.
QString TVcShellListData::DisplayName()
{
    if (displayName_.isEmpty()) {
        auto folder = owner_->ShellFolder();
        displayName_ = GetDisplayNameOfFlags(folder.get(), relative_, dnNormal);
    }
    return displayName_;
}

// Asked afresh at each call, unlike the name and details. Without an owner folder the result is 0,
// which makes IsFolder and CanRename answer false.
quint32 TVcShellListData::Attributes()
{
    auto folder = owner_->ShellFolder();
    if (!folder)
        return 0;
    return folder->GetAttributesOf(relative_, 0x700F0037 | saStream);
}

bool TVcShellListData::IsFolder()
{
    return IsBrowsableFolder(Attributes(), owner_->FilesCanBeFolders());
}

bool TVcShellListData::CanRename()
{
    return Attributes() & saCanRename;
}

bool TVcShellListData::IsShortcut()
{
    const auto st = vcfs::Stat(Path());
    return st && st->isLink;
}

QString TVcShellListData::ColumnText(int column)
{
    switch (column) {
    case 0:
        return DisplayName();
    case 1:
        EnsureDetails();
        return sizeText_;
    case 2:
        EnsureDetails();
        return typeText_;
    case 3:
        EnsureDetails();
        return modifiedText_;
    default:
        return {};
    }
}

// The three detail columns share this one read. The flag is set even when no details could be had,
// so empty texts stay until Reset instead of being tried again for each column.
void TVcShellListData::EnsureDetails()
{
    if (detailsRead_)
        return;
    GetFileDetails(AbsolutePidl(), Attributes(), sizeText_, modifiedText_, typeText_);
    detailsRead_ = true;
}

// Accepts the parts as SplitPidl leaves them: for a one-item list parentList is nil, CopyPidl
// makes it empty, and the join gives the child alone. The absolute list is built at once, as no
// parent object is kept to ask later.
void TVcShellComboData::Init(
    std::shared_ptr<TVcShellFolder> folder, const TItemIdList& parentList, const TItemIdList& relative)
{
    folder_ = std::move(folder);
    parent_ = CopyPidl(parentList);
    relative_ = CopyPidl(relative);
    absolute_ = ConcatPidls(parent_, relative_);
}
