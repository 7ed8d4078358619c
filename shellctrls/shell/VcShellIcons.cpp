/*
 * Maps item lists, paths and special-folder numbers to image indexes, rendering each kind of icon
 * once and reusing it afterwards. Special folders and existing paths are first turned into item
 * lists; PidlImageIndex then settles the desktop, home and volumes, and leaves the rest to
 * FileSystemIndex, which goes by folder or file type. Every index comes from IndexFor, which fills
 * both image lists together. The lists, the key table and the icon provider are shared through one
 * SystemImages object.
 */
#include "shellctrls/shell/VcShellIcons.h"

#include "controls/drawing/ImageList.h"
#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcShellFolder.h"
#include "shellctrls/shell/VcShellUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

namespace {

struct SystemImages {
    TImageList small { nullptr, 16, 16 };
    TImageList large { nullptr, 32, 32 };
    // One index, the same in both lists, per kind of icon.
    QHash<QString, int> indexOf;
    QFileIconProvider provider;
};

SystemImages*& Instance()
{
    static SystemImages* images = nullptr;
    return images;
}

// Made on first use and gone with the application: pixmaps must not outlive it.
SystemImages& Images()
{
    SystemImages*& images = Instance();
    if (!images) {
        images = new SystemImages;
        // Resetting the pointer after the delete lets a later application object in the same
        // process build fresh lists. List pointers handed out earlier do not survive this.
        qAddPostRoutine([] {
            delete Instance();
            Instance() = nullptr;
        });
    }
    return *images;
}

QIcon ThemedOr(const char* name, QFileIconProvider::IconType fallback)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
    return themed.isNull() ? Images().provider.icon(fallback) : themed;
}

// The icon callback runs just when the key is new, so theme lookups happen once per kind. Keys
// must be distinct for distinct pictures, because the first icon stored under a key stays.
int IndexFor(const QString& key, const std::function<QIcon()>& icon)
{
    SystemImages& images = Images();
    const auto known = images.indexOf.constFind(key);
    if (known != images.indexOf.constEnd())
        return *known;
    const QIcon i = icon();
    // Both lists must grow in step: the index returned by the small list is also used for the
    // large one, so adding to one alone would shift every later icon.
    const int index = images.small.Add(i.pixmap(16, 16));
    images.large.Add(i.pixmap(32, 32));
    images.indexOf.insert(key, index);
    return index;
}

// Mount points are compared byte for byte with the volumes as last read; a path that is not among
// them counts as fixed.
bool IsRemovableVolume(const QByteArray& mountPoint)
{
    for (const TVcVolume& v : Volumes())
        if (v.mountPoint == mountPoint)
            return v.removable;
    return false;
}

int FileSystemIndex(const QByteArray& path, bool open)
{
    if (vcfs::IsDirectory(path)) {
        if (open)
            return IndexFor(QStringLiteral("folder-open"),
                [] { return ThemedOr("folder-open", QFileIconProvider::Folder); });
        return IndexFor(
            QStringLiteral("folder"), [] { return Images().provider.icon(QFileIconProvider::Folder); });
    }
    // One icon per file type, so the lists stay as small as the types seen.
    static const QMimeDatabase mimes;
    const QString name = QFile::decodeName(vcfs::FileNamePart(path));
    // Matching by extension never opens the file, so the path need not exist. For example, "a.txt"
    // gives text/plain and the key "type:text/plain"; the prefix keeps type names apart from keys
    // such as "folder".
    const QMimeType type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return IndexFor(QStringLiteral("type:") + type.name(), [&] {
        const QIcon themed = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        return themed.isNull() ? Images().provider.icon(QFileIconProvider::File) : themed;
    });
}

} // namespace

TImageList* GetSystemImageList(TVcSysImageSize size)
{
    return size == TVcSysImageSize::sisSmall ? &Images().small : &Images().large;
}

int PidlImageIndex(const TItemIdList& list, quint32 flags)
{
    const bool open = flags & iiOpenIcon;
    if (list.IsNil() || list.Count() == 0)
        return IndexFor(
            QStringLiteral("desktop"), [] { return Images().provider.icon(QFileIconProvider::Desktop); });
    // Items below the desktop that carry a full path start with a slash, whereas an entry of the
    // desktop directory is a bare name and falls through to FileSystemIndex. Home is tested before
    // the volumes, since otherwise it would get the drive icon.
    if (list.Count() == 1 && list.Segment(0).startsWith('/')) {
        const QByteArray top = list.Segment(0);
        if (top == HomeDirectory())
            return IndexFor(
                QStringLiteral("home"), [] { return ThemedOr("user-home", QFileIconProvider::Folder); });
        if (IsRemovableVolume(top))
            return IndexFor(QStringLiteral("removable"),
                [] { return ThemedOr("drive-removable-media", QFileIconProvider::Drive); });
        return IndexFor(
            QStringLiteral("drive"), [] { return Images().provider.icon(QFileIconProvider::Drive); });
    }
    return FileSystemIndex(PidlToFsPath(list), open);
}

int PathImageIndex(const QByteArray& path, quint32 flags)
{
    const TItemIdList list = PathToPidl(path);
    // With no list for the path, the icon is still chosen from the path itself, so a file that
    // does not exist yet gets its type's icon.
    if (!list.IsNil())
        return PidlImageIndex(list, flags);
    return FileSystemIndex(path, flags & iiOpenIcon);
}

int SpecialFolderImageIndex(int folder, quint32 flags)
{
    const TItemIdList list = SpecialFolderPidl(folder);
    // Nil must be caught here, because PidlImageIndex would take it for the desktop.
    if (list.IsNil())
        throw EVcShellError("No special folder " + std::to_string(folder));
    return PidlImageIndex(list, flags);
}

QPixmap ShellOverlay(int overlay, TVcSysImageSize size)
{
    const int side = size == TVcSysImageSize::sisSmall ? 16 : 32;
    const QIcon themed
        = QIcon::fromTheme(QString::fromLatin1(overlay == 0 ? "emblem-shared" : "emblem-symbolic-link"));
    if (!themed.isNull())
        return themed.pixmap(side / 2, side / 2);
    if (overlay != 1)
        return {};
    // A link arrow of our own where the theme has none: white box, black
    // arrow pointing up and right, in the lower left quarter.
    const int s = side / 2;
    // For the small size s is 8: the frame covers pixels 0 to 7, the shaft runs from (2,5) to
    // (5,2), and the head's two strokes end at (4,2) and (5,4).
    QPixmap arrow(s, s);
    arrow.fill(Qt::white);
    QPainter p(&arrow);
    p.setPen(Qt::black);
    p.drawRect(0, 0, s - 1, s - 1);
    p.drawLine(2, s - 3, s - 3, 2);
    p.drawLine(s - 3, 2, s / 2, 2);
    p.drawLine(s - 3, 2, s - 3, s / 2);
    return arrow;
}
