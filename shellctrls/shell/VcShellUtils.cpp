/*
 * Maps special folder numbers to paths and item id lists and back, names items, reads symbolic
 * links and fills in text templates. SpecialFolderPidl answers for the desktop, the root and home
 * itself and sends other numbers through SpecialFolderPath and PathToPidl; PidlToSpecialFolder
 * runs that mapping forward until a list compares equal. An unknown folder comes back as an empty
 * path or a nil list, so callers test for these. No state is kept between calls.
 */
#include "shellctrls/shell/VcShellUtils.h"

#include "shellctrls/shell/VcShellConsts.h"

#include <QFile>
#include <QStandardPaths>

namespace {

// Trailing slashes are cut so that a path has one spelling. A lone "/" stays, since cutting it
// would leave the empty path that means no folder.
QByteArray Location(QStandardPaths::StandardLocation location)
{
    QByteArray path = QFile::encodeName(QStandardPaths::writableLocation(location));
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

QByteArray SpecialFolderPath(int folder)
{
    switch (folder & 0xFF) {
    case sfDesktop:
    case sfDesktopDirectory:
        return DesktopDirectory();
    case sfPersonal:
        return Location(QStandardPaths::DocumentsLocation);
    case sfMyMusic:
        return Location(QStandardPaths::MusicLocation);
    case sfMyVideo:
        return Location(QStandardPaths::MoviesLocation);
    case sfDrives:
        return "/";
    case sfTemplates:
        return Location(QStandardPaths::TemplatesLocation);
    case sfAppData:
        return Location(QStandardPaths::GenericConfigLocation);
    case sfLocalAppData:
        return Location(QStandardPaths::GenericDataLocation);
    case sfMyPictures:
        return Location(QStandardPaths::PicturesLocation);
    case sfProfile:
        return HomeDirectory();
    case sfCommonDocuments:
        return Location(QStandardPaths::PublicShareLocation);
    default:
        return {};
    }
}

TItemIdList SpecialFolderPidl(int folder)
{
    // The mask is 0x7F here but 0xFF in SpecialFolderPath: 133 gives the documents list (133 - 128
    // = 5) but an empty path.
    folder &= 0x7F;
    switch (folder) {
    case sfDesktop:
        return TItemIdList::Empty();
    case sfDrives:
        return TItemIdList::FromSegments({ "/" });
    case sfProfile:
        return vcfs::IsDirectory(HomeDirectory()) ? TItemIdList::FromSegments({ HomeDirectory() })
                                                  : TItemIdList();
    default: {
        const QByteArray path = SpecialFolderPath(folder);
        return path.isEmpty() ? TItemIdList() : PathToPidl(path);
    }
    }
}

// Numbers are tried upward, so when two folders share one directory the lower wins: music and
// videos in the same place give 13.
int PidlToSpecialFolder(const TItemIdList& list)
{
    for (int folder = 0; folder < sfNone; ++folder) {
        const TItemIdList special = SpecialFolderPidl(folder);
        if (!special.IsNil() && ComparePidls(special, list) == 0)
            return folder;
    }
    return sfNone;
}

QString GetDisplayName(const TVcShellFolder* folder, const TItemIdList& relative, TVcDisplayNameKind kind)
{
    return (folder ? folder : DesktopFolder().get())->GetDisplayNameOf(relative, DisplayNameFlags(kind));
}

QString PidlDisplayName(const TItemIdList& absolute)
{
    // A nil list is read as the empty one, so it gets the desktop's name instead of failing.
    TVcIdListArray items(absolute.IsNil() ? TItemIdList::Empty() : absolute);
    if (items.Count() < 2)
        return DesktopFolder()->GetDisplayNameOf(items.Leading(0), dnInFolder);
    const auto parent = GetPidlFolder(items.Leading(1));
    if (!parent)
        throw EVcShellError(ShellOwnText(TVcShellOwnText::CannotOpenFolderAlone)
                                .arg(PidlToPath(items.Leading(1)))
                                .toStdString());
    return parent->GetDisplayNameOf(items.Item(items.Count() - 1), dnInFolder);
}

bool ResolveShortcut(const QByteArray& fileName, TVcShortcutInfo& info, bool wantIdList)
{
    const auto link = vcfs::ReadLink(fileName);
    if (!link)
        return false;
    QByteArray target = *link;
    // A relative target counts from the link's own folder: "../x" in /a/b/link starts at /a/b. The
    // current directory serves when the name has no folder part.
    if (!target.startsWith('/')) {
        QByteArray folder = vcfs::ParentPath(fileName);
        if (folder.isEmpty())
            folder = vcfs::CurrentDirectory();
        target = vcfs::JoinPath(folder, target);
    }
    info.targetPath = target;
    info.target = vcfs::Stat(target);
    info.validFields = 0x3F;
    info.idList = wantIdList ? PathToPidl(target) : TItemIdList();
    return true;
}

QString FormatStrPos(const QString& format, const QStringList& strings)
{
    if (format.isEmpty())
        return {};
    if (strings.size() > 50)
        throw EVcShellError("FormatStrPos: Too many substitution strings");
    QString result;
    result.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            result += c;
            continue;
        }
        const QChar next = format[i + 1];
        if (next == u'%') {
            result += u'%';
            ++i;
        } else if (next.isDigit() && next != u'0') {
            int position = next.digitValue();
            ++i;
            // At most two digits are taken: "%123" is position 12 followed by the text "3", and
            // "%10" is position 10 even with one string, which empties the result.
            if (i + 1 < format.size() && format[i + 1].isDigit()) {
                position = position * 10 + format[i + 1].digitValue();
                ++i;
            }
            if (position > strings.size())
                return {};
            result += strings[position - 1];
        } else {
            // The sign stays as text in "%0" or "%a"; the next turn copies the character after it.
            result += c;
        }
    }
    return result;
}

QString EnsureTrailingChar(const QString& s, QChar c)
{
    if (s.isEmpty() || s.endsWith(c))
        return s;
    return s + c;
}

QByteArray EnsureTrailingChar(const QByteArray& s, char c)
{
    if (s.isEmpty() || s.endsWith(c))
        return s;
    return s + c;
}

QString TrimTrailingBlanks(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s[end - 1].unicode() <= 32)
        --end;
    return s.left(end);
}
