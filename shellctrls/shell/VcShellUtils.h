#pragma once
// Special folders, display names, links and the string routines of the shell
// controls.
//
// Special folders keep the numbers the controls and the places bar use. Those
// this system has are: 0 the desktop, 5 documents, 13 music, 14 videos, 16 the
// desktop directory, 17 the computer (the file-system root), 21 templates,
// 26 configuration, 28 application data, 39 pictures, 40 home, 46 public; the
// user's folders are those of xdg-user-dirs. Any other number names none.

#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcItemIdList.h"
#include "shellctrls/shell/VcShellFolder.h"

#include <QString>
#include <QStringList>

#include <optional>

constexpr int sfDesktop = 0;
constexpr int sfPersonal = 5;
constexpr int sfMyMusic = 13;
constexpr int sfMyVideo = 14;
constexpr int sfDesktopDirectory = 16;
constexpr int sfDrives = 17;
constexpr int sfTemplates = 21;
constexpr int sfAppData = 26;
constexpr int sfLocalAppData = 28;
constexpr int sfMyPictures = 39;
constexpr int sfProfile = 40;
constexpr int sfCommonDocuments = 46;
// No special folder.
constexpr int sfNone = 50;

// The list of a special folder (number taken modulo 128); nil when there is
// none.
TItemIdList SpecialFolderPidl(int folder);
// The path of a special folder (number taken modulo 256); empty when there is
// none.
QByteArray SpecialFolderPath(int folder);
// The first special folder 0..49 whose list equals this one; sfNone when
// none does.
int PidlToSpecialFolder(const TItemIdList& list);

// The folder's name for a relative list (null folder: the desktop).
QString GetDisplayName(const TVcShellFolder* folder, const TItemIdList& relative, TVcDisplayNameKind kind);
// The name of an absolute list in its parent folder. Throws EVcShellError
// when the parent folder cannot be opened.
QString PidlDisplayName(const TItemIdList& absolute);

// What ResolveShortcut reads of a link. This system's shortcuts are symbolic
// links: a target, nothing more; the other fields keep their empty values.
struct TVcShortcutInfo {
    QByteArray targetPath; // absolute
    quint8 validFields = 0; // 0x3F once read
    QString description;
    QString arguments;
    QString iconLocation;
    int iconIndex = 0;
    QByteArray workingDirectory;
    int showCommand = 1;
    quint16 hotKey = 0;
    quint8 resolveMode = 0;
    TItemIdList idList; // of the target, when asked for and present
    std::optional<vcfs::TFileStat> target; // nullopt for a dangling link
};
// False when `fileName` is no link.
bool ResolveShortcut(const QByteArray& fileName, TVcShortcutInfo& info, bool wantIdList);

// "%1", "%2" ... "%99" replaced by the strings by position, "%%" by "%";
// empty for an empty format or a position without a string. More than 50
// strings throw EVcShellError "FormatStrPos: Too many substitution strings".
QString FormatStrPos(const QString& format, const QStringList& strings);
// `c` appended unless `s` is empty or already ends with it.
QString EnsureTrailingChar(const QString& s, QChar c);
QByteArray EnsureTrailingChar(const QByteArray& s, char c);
// Trailing spaces and control characters (up to U+0020) removed.
QString TrimTrailingBlanks(const QString& s);
