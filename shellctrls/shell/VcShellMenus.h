#pragma once
// Context menus of shell items with our own verbs, new folders with a free
// name, and the key-shortcut texts of the controls' default keys.
//
// Verbs, with the command offsets the controls rely on (18 is rename, which
// the controls do themselves by editing the item's caption):
//   0 "open"       opens each item with the program the desktop has for it
//  24 "cut"        puts the items on the clipboard to be moved
//  25 "copy"       puts the items on the clipboard to be copied
//  26 "paste"      copies or moves the clipboard's items into the folder
//  27 "newfolder"  makes a new folder in the folder
//  17 "delete"     moves the items to the trash, after asking
//  18 "rename"     (the controls' own label editing)
//  19 "properties" shows the items' properties
// The clipboard holds a file URL list, with the marker of the desktops'
// file managers for items cut.

#include "shellctrls/shell/VcItemIdList.h"
#include "shellctrls/shell/VcShellFolder.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMimeData;
class QWidget;

// Menu query flags.
constexpr quint32 cmfNormal = 0x00;
constexpr quint32 cmfDefaultOnly = 0x01;
constexpr quint32 cmfExplore = 0x04;
constexpr quint32 cmfCanRename = 0x10;

constexpr int cmdOpen = 0;
constexpr int cmdDelete = 17;
constexpr int cmdRename = 18;
constexpr int cmdProperties = 19;
constexpr int cmdCut = 24;
constexpr int cmdCopy = 25;
constexpr int cmdPaste = 26;
constexpr int cmdNewFolder = 27;

// The context menu of items of one folder.
class TVcContextMenu {
public:
    TVcContextMenu(std::shared_ptr<TVcShellFolder> folder, std::vector<TItemIdList> items);

    const std::shared_ptr<TVcShellFolder>& Folder() const { return folder_; }
    const std::vector<TItemIdList>& Items() const { return items_; }

    // Appends the verbs that apply to the items, each an action whose data
    // is `firstId` + its offset (none above `lastId`); "open" is the default
    // action. Answers the number of actions added.
    int QueryContextMenu(QMenu* menu, int firstId, int lastId, quint32 flags);
    // The verb ("open" ...) or help text of an offset; empty for none.
    QString GetCommandString(int offset, bool help) const;
    // Carries out the verb of an offset; false when it did nothing.
    bool InvokeCommand(QWidget* owner, int offset);

private:
    std::vector<QByteArray> Paths() const;
    // `common`: the attributes all items share.
    bool Applies(int offset, quint32 flags, quint32 common) const;

    std::shared_ptr<TVcShellFolder> folder_;
    std::vector<TItemIdList> items_;
};

// The context menu of the folder's items (one-item relative lists); null for
// no items.
std::unique_ptr<TVcContextMenu> GetItemsContextMenu(
    const std::shared_ptr<TVcShellFolder>& folder, const std::vector<TItemIdList>& items);
// The context menu of the items and a new popup menu filled from `firstId`
// up to 32767. False when there are no items.
bool GetContextMenu(const std::shared_ptr<TVcShellFolder>& folder, const std::vector<TItemIdList>& items,
    std::unique_ptr<TVcContextMenu>& contextMenu, std::unique_ptr<QMenu>& menu, quint32 flags, int firstId);
// The command offset of a verb (letter case ignored); -1 when the menu does
// not offer it, so that a verb missing from a menu never runs another one.
int FindVerbCommand(TVcContextMenu& contextMenu, const QString& verb);
bool InvokeVerb(QWidget* owner, TVcContextMenu& contextMenu, const QString& verb);
bool InvokeVerb(QWidget* owner, TVcContextMenu& contextMenu, int offset);
// Passes the help text of the hovered command to `status` (empty text for
// anything that is no command of the context menu). Ids from 1000.
void ConnectMenuHints(QMenu* menu, TVcContextMenu* contextMenu, std::function<void(const QString&)> status);

// Clipboard data of items: their file URL list, marked as cut or copied.
QMimeData* BuildClipboardData(const std::vector<QByteArray>& paths, bool cut);
// Whether clipboard data marks its items as cut.
bool IsCutData(const QMimeData* data);

// Makes a folder "New Folder", "New Folder (2)" ... "New Folder (50)" in
// `parentPath` (the current directory when empty), and when those all fail
// "fldr", "fldr2" ... "fldr50". A failure other than "exists" ends a round.
// When both rounds fail, one message names the last failure.
bool CreateNewFolder(const QByteArray& parentPath, QByteArray& newPath, QWidget* owner = nullptr);

// Shortcut codes: low byte the key (the original's key codes), 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt.
constexpr int scShift = 0x2000;
constexpr int scCtrl = 0x4000;
constexpr int scAlt = 0x8000;
QString ShortCutToText(int shortCut);
// 0 for a text that names no key.
int TextToShortCut(const QString& text);
// The shortcut code of a Qt key with modifiers; 0 for keys without a code.
int ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The controls' default keys by position.
enum class TVcShellDefaultKey { SelectAll, Delete, Copy, Cut, Paste, Refresh, Rename };
// The shortcut of a default key, worked out from its text once.
int DefaultKeyShortCut(TVcShellDefaultKey key);
bool IsDefaultKey(TVcShellDefaultKey key, int shortCut);

// The wait cursor for the given time.
void HourglassPause(int milliseconds);
// Throws EVcShellError with the system's message for the error.
[[noreturn]] void RaiseSysError(int error);
// False for an empty path and "/"; true for longer paths.
bool IsLongerThanRoot(const QByteArray& path);
