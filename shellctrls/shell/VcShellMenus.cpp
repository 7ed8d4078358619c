/*
 * Turns items of one folder into a menu of commands and carries those commands out.
 * QueryContextMenu filters the verb table by the items' shared attributes and stores firstId plus
 * the offset in each action; the chosen id minus firstId goes to InvokeCommand, which works on
 * file paths and reports through ShellUserInterface. The clipboard is the state shared by cut and
 * paste: BuildClipboardData writes the marker that IsCutData reads back. ConnectMenuHints takes
 * ids as starting at 1000, so a menu meant for hints must be filled from there. Further helpers
 * make new folders and translate shortcut codes.
 */
#include "shellctrls/shell/VcShellMenus.h"

#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellDragDrop.h"
#include "shellctrls/shell/VcShellUI.h"
#include "shellctrls/shell/VcShellUtils.h"

#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cerrno>

namespace {

// A text of the string table, or our own where the table has none.
struct VerbText {
    // 0 means the string table has no such text, and Get() then uses `own`. An entry such as {
    // ssMenuPaste } leaves `own` at its default, which is not read while the id is nonzero.
    int id = 0;
    TVcShellOwnText own = {};
    QString Get() const { return id ? LoadShellStr(id) : ShellOwnText(own); }
};

// Holds text ids rather than finished strings, so captions and hints are looked up when a menu is
// built, not when the table is initialised.
struct Verb {
    int offset;
    // The fixed name that FindVerbCommand compares with; unlike the caption it does not come from
    // the text tables.
    const char* verb;
    VerbText caption;
    VerbText help;
};

// In menu order; a separator before each group.
const Verb verbs[] = {
    { cmdOpen, "open", { 0, TVcShellOwnText::MenuOpen }, { 0, TVcShellOwnText::HintOpen } },
    { cmdCut, "cut", { 0, TVcShellOwnText::MenuCut }, { 0, TVcShellOwnText::HintCut } },
    { cmdCopy, "copy", { 0, TVcShellOwnText::MenuCopy }, { 0, TVcShellOwnText::HintCopy } },
    { cmdPaste, "paste", { ssMenuPaste }, { ssHintPaste } },
    { cmdNewFolder, "newfolder", { 0, TVcShellOwnText::MenuNewFolder }, { ssHintNewFolder } },
    { cmdDelete, "delete", { 0, TVcShellOwnText::MenuDelete }, { 0, TVcShellOwnText::HintDelete } },
    { cmdRename, "rename", { 0, TVcShellOwnText::MenuRename }, { 0, TVcShellOwnText::HintRename } },
    { cmdProperties, "properties", { ssMenuProperties }, { ssHintProperties } },
};

// Gives the groups open | cut, copy, paste | newfolder | delete, rename | properties. It relies on
// the order of `verbs`, so moving a row there can mean changing this list.
bool StartsGroup(int offset)
{
    return offset == cmdCut || offset == cmdNewFolder || offset == cmdDelete || offset == cmdProperties;
}

const Verb* VerbOf(int offset)
{
    for (const Verb& v : verbs)
        if (v.offset == offset)
            return &v;
    // Offsets have gaps (0, 17 to 19, 24 to 27), so callers must expect null for a number in
    // between.
    return nullptr;
}

// The marker GNOME's and KDE's file managers put beside the URL list.
constexpr char gnomeCopiedFiles[] = "x-special/gnome-copied-files";
// Holds "1" for cut items and "0" for copied ones.
constexpr char kdeCutSelection[] = "application/x-kde-cutselection";

// Read once while the menu is being built, so the state of "paste" does not follow later clipboard
// changes in an open menu.
bool ClipboardHasFiles()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && !FileUrlListPaths(clipboard->mimeData()).empty();
}

// Names the low byte of a shortcut code. TextToShortCut searches by calling this for one code
// after another, so a changed name here also changes which texts are understood.
QString KeyName(int code)
{
    static const char* const navigation[]
        = { "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down" };
    switch (code) {
    case 8:
        return QStringLiteral("BkSp");
    case 9:
        return QStringLiteral("Tab");
    case 13:
        return QStringLiteral("Enter");
    case 27:
        return QStringLiteral("Esc");
    case 45:
        return QStringLiteral("Ins");
    case 46:
        return QStringLiteral("Del");
    default:
        break;
    }
    // The array starts at code 32: code 38 takes index 6, "Up".
    if (code >= 32 && code <= 40)
        return QString::fromLatin1(navigation[code - 32]);
    // Digits and capital letters have their ASCII value as code, so 67 is "C".
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90))
        return QString(QChar(code));
    // These codes share their names with the digits 48 to 57: 101 - 48 = 53, which is "5". Reading
    // "5" back therefore gives 53, the lower code, not 101.
    if (code >= 96 && code <= 105)
        return QString(QChar(code - 48));
    // 112 is F1, so 116 - 111 gives "F5", and 135 gives "F24".
    if (code >= 112 && code <= 135)
        return QStringLiteral("F") + QString::number(code - 111);
    // A code without a name still gets a distinct text, such as "#200", which TextToShortCut can
    // turn back into 200.
    return QStringLiteral("#") + QString::number(code);
}

} // namespace

TVcContextMenu::TVcContextMenu(std::shared_ptr<TVcShellFolder> folder, std::vector<TItemIdList> items)
    : folder_(std::move(folder))
    , items_(std::move(items))
{
}

// Items for which the folder has no path are dropped, so the result can be shorter than items_ or
// empty. InvokeCommand counts these paths, not the items.
std::vector<QByteArray> TVcContextMenu::Paths() const
{
    std::vector<QByteArray> paths;
    for (const TItemIdList& item : items_) {
        const QByteArray path = folder_->ChildPath(item);
        if (!path.isEmpty())
            paths.push_back(path);
    }
    return paths;
}

// Decides from attributes alone, without touching the clipboard; QueryContextMenu greys "paste"
// separately.
bool TVcContextMenu::Applies(int offset, quint32 flags, quint32 common) const
{
    if (items_.empty())
        return false;
    // Must come before the attribute tests: with this flag "open" is the one verb left, whatever
    // the items allow.
    if (flags & cmfDefaultOnly)
        return offset == cmdOpen;
    // Paste and new folder act inside the selected item, so it must be a single folder that also
    // accepts drops.
    const bool oneFolder = items_.size() == 1 && (common & saFolder) && (common & saDropTarget);
    switch (offset) {
    case cmdOpen:
        return true;
    case cmdCut:
        return common & saCanMove;
    case cmdCopy:
        return common & saCanCopy;
    case cmdPaste:
    case cmdNewFolder:
        return oneFolder;
    case cmdDelete:
        return common & saCanDelete;
    case cmdRename:
        // Needs the caller's cmfCanRename as well as the attribute, because the caller has to do
        // the caption editing itself.
        return (flags & cmfCanRename) && items_.size() == 1 && (common & saCanRename);
    case cmdProperties:
        return common & saHasPropSheet;
    default:
        return false;
    }
}

int TVcContextMenu::QueryContextMenu(QMenu* menu, int firstId, int lastId, quint32 flags)
{
    int added = 0;
    // Asks for all attribute bits except saValidate; the answer is what Applies receives as
    // `common`.
    const quint32 common = folder_->GetAttributesOf(items_, 0xFFFFFFFF & ~saValidate);
    for (const Verb& v : verbs) {
        // With firstId 1000, "open" becomes 1000, "delete" 1017 and "cut" 1024. Ids follow the
        // offsets, not the menu positions, so they stay the same when other verbs are left out.
        const int id = firstId + v.offset;
        if (id > lastId || !Applies(v.offset, flags, common))
            continue;
        // Testing `added` keeps a separator from becoming the first entry when the verbs before it
        // did not apply.
        if (added > 0 && StartsGroup(v.offset))
            menu->addSeparator();
        QAction* action = menu->addAction(v.caption.Get());
        action->setData(id);
        action->setStatusTip(GetCommandString(v.offset, true));
        if (v.offset == cmdPaste)
            action->setEnabled(ClipboardHasFiles());
        if (v.offset == cmdOpen)
            menu->setDefaultAction(action);
        ++added;
    }
    return added;
}

QString TVcContextMenu::GetCommandString(int offset, bool help) const
{
    const Verb* v = VerbOf(offset);
    if (!v)
        return {};
    if (!help)
        return QString::fromLatin1(v->verb);
    return v->help.Get();
}

bool TVcContextMenu::InvokeCommand(QWidget* owner, int offset)
{
    // Worked out anew for each command; with no usable path not even the confirmation question
    // appears.
    const std::vector<QByteArray> paths = Paths();
    if (paths.empty())
        return false;
    TVcShellUserInterface& ui = ShellUserInterface();
    switch (offset) {
    case cmdOpen: {
        bool opened = false;
        // The call stands before `|| opened` on purpose: the other way round, short-circuiting
        // would skip the remaining items after the first success. One opened item is enough for
        // true.
        for (const QByteArray& path : paths)
            opened = ui.OpenUrl(FileUrlOfPath(path)) || opened;
        return opened;
    }
    case cmdCut:
    case cmdCopy:
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            // Cutting only marks the items; the files stay in place until a paste moves them. The
            // clipboard takes ownership of the data object.
            clipboard->setMimeData(BuildClipboardData(paths, offset == cmdCut));
            return true;
        }
        return false;
    case cmdPaste: {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Paste needs exactly one target path, the folder that receives the files.
        if (!clipboard || paths.size() != 1)
            return false;
        const QMimeData* data = clipboard->mimeData();
        const bool cut = IsCutData(data);
        TVcShellDropTarget target(paths.front(), owner);
        // Paste is run as a drop with a simulated modifier key: Shift with a move for cut data,
        // Control with a copy otherwise.
        const quint32 effect = target.Drop(data, cut ? ksShift : ksControl, cut ? deMove : deCopy);
        // Items cut and moved are no longer where the clipboard says.
        if (cut && effect == deMove)
            clipboard->clear();
        return effect != deNone;
    }
    case cmdNewFolder: {
        QByteArray created;
        return paths.size() == 1 && CreateNewFolder(paths.front(), created, owner);
    }
    case cmdDelete: {
        const QString question = paths.size() == 1
            ? ShellOwnText(TVcShellOwnText::ConfirmTrashOne)
                  .arg(QFile::decodeName(vcfs::FileNamePart(paths.front())))
            : ShellOwnText(TVcShellOwnText::ConfirmTrashMany).arg(paths.size());
        // Nothing has been touched up to here, so a No leaves all items as they were.
        if (!ui.Confirm(owner, question))
            return false;
        bool trashed = false;
        int lastError = 0;
        QByteArray lastFailed;
        // Goes on after a failure, so one stubborn item does not hold back the rest. With three
        // items of which the second fails, two reach the trash, one message names the second, and
        // the result is true.
        for (const QByteArray& path : paths) {
            if (const int error = vcfs::MoveToTrash(path)) {
                lastError = error;
                lastFailed = path;
            } else {
                trashed = true;
            }
        }
        // Shown once after the loop and only for the last failure, which avoids a message box per
        // item.
        if (lastError)
            ui.ShowMessage(owner,
                ShellOwnText(TVcShellOwnText::CannotTrash)
                    .arg(QFile::decodeName(vcfs::FileNamePart(lastFailed)), vcfs::ErrorText(lastError)));
        return trashed;
    }
    case cmdProperties:
        ui.ShowProperties(owner, paths);
        return true;
    default:
        // Renaming is the controls' own caption editing.
        return false;
    }
}

std::unique_ptr<TVcContextMenu> GetItemsContextMenu(
    const std::shared_ptr<TVcShellFolder>& folder, const std::vector<TItemIdList>& items)
{
    if (!folder || items.empty())
        return nullptr;
    // A single empty id list rejects the whole selection instead of being skipped.
    for (const TItemIdList& item : items)
        if (item.Count() == 0)
            return nullptr;
    return std::make_unique<TVcContextMenu>(folder, items);
}

bool GetContextMenu(const std::shared_ptr<TVcShellFolder>& folder, const std::vector<TItemIdList>& items,
    std::unique_ptr<TVcContextMenu>& contextMenu, std::unique_ptr<QMenu>& menu, quint32 flags, int firstId)
{
    // On failure contextMenu ends up null while `menu` keeps whatever it held before.
    contextMenu = GetItemsContextMenu(folder, items);
    if (!contextMenu)
        return false;
    menu = std::make_unique<QMenu>();
    contextMenu->QueryContextMenu(menu.get(), firstId, 32767, flags);
    // True means the objects exist, not that the menu has entries: QueryContextMenu's count is not
    // looked at.
    return true;
}

// Builds a scratch menu and searches it, so a verb passes the same Applies test as in a visible
// menu.
int FindVerbCommand(TVcContextMenu& contextMenu, const QString& verb)
{
    QMenu menu;
    // cmfCanRename is not passed, so "rename" is not added and gives -1 here.
    contextMenu.QueryContextMenu(&menu, 1000, 32767, cmfExplore);
    for (QAction* action : menu.actions()) {
        bool ok = false;
        const int id = action->data().toInt(&ok);
        // Separators carry no data, so `ok` is false for them. A greyed "paste" is still found,
        // since only its presence counts.
        if (ok && id >= 1000
            && contextMenu.GetCommandString(id - 1000, false).compare(verb, Qt::CaseInsensitive) == 0)
            return id - 1000;
    }
    return -1;
}

bool InvokeVerb(QWidget* owner, TVcContextMenu& contextMenu, const QString& verb)
{
    const int offset = FindVerbCommand(contextMenu, verb);
    return offset >= 0 && contextMenu.InvokeCommand(owner, offset);
}

bool InvokeVerb(QWidget* owner, TVcContextMenu& contextMenu, int offset)
{
    // No menu is consulted here; InvokeCommand answers false for "rename" and for unknown offsets.
    return contextMenu.InvokeCommand(owner, offset);
}

void ConnectMenuHints(QMenu* menu, TVcContextMenu* contextMenu, std::function<void(const QString&)> status)
{
    if (!menu || !contextMenu || !status)
        return;
    // The menu is also the connection's context, so the connection ends with it. The context menu
    // is captured as a bare pointer and must live as long as `menu` can be hovered.
    QObject::connect(menu, &QMenu::hovered, menu, [contextMenu, status](QAction* action) {
        bool ok = false;
        const int id = action->data().toInt(&ok);
        if (ok && id >= 1000 && !action->menu() && !action->isSeparator())
            status(contextMenu->GetCommandString(id - 1000, true));
        else
            status(QString());
    });
}

// The caller owns the result until it hands it on, as InvokeCommand does to the clipboard.
QMimeData* BuildClipboardData(const std::vector<QByteArray>& paths, bool cut)
{
    QMimeData* data = BuildFileUrlList(paths);
    QByteArray gnome = cut ? "cut" : "copy";
    for (const QByteArray& path : paths)
        gnome += '\n' + FileUrlOfPath(path).toEncoded();
    data->setData(QString::fromLatin1(gnomeCopiedFiles), gnome);
    data->setData(QString::fromLatin1(kdeCutSelection), cut ? "1" : "0");
    return data;
}

bool IsCutData(const QMimeData* data)
{
    if (!data)
        return false;
    // When this format is present it decides alone, and the KDE marker is not consulted.
    if (data->hasFormat(QString::fromLatin1(gnomeCopiedFiles)))
        return data->data(QString::fromLatin1(gnomeCopiedFiles)).startsWith("cut\n");
    // A missing format yields empty data, which counts as not cut.
    return data->data(QString::fromLatin1(kdeCutSelection)) == "1";
}

bool CreateNewFolder(const QByteArray& parentPath, QByteArray& newPath, QWidget* owner)
{
    // The trailing slash is needed because names are simply appended below.
    const QByteArray parent
        = EnsureTrailingChar(parentPath.isEmpty() ? vcfs::CurrentDirectory() : parentPath, '/');
    const QByteArray longName = QFile::encodeName(LoadShellStr(ssNewFolder));
    int lastError = 0;
    QByteArray lastTried;
    for (const bool shortNames : { false, true }) {
        // The first try has no number, so the second is "New Folder (2)" in the long round and
        // "fldr2" in the short one.
        for (int n = 1; n <= 50; ++n) {
            QByteArray name = shortNames ? QByteArray("fldr") : longName;
            if (n > 1)
                name += shortNames ? QByteArray::number(n) : " (" + QByteArray::number(n) + ")";
            const QByteArray path = parent + name;
            // Creating the folder is itself the test for a free name. A separate check beforehand
            // could be overtaken by another program taking the name in between.
            const int error = vcfs::MakeDirectory(path);
            if (error == 0) {
                newPath = path;
                return true;
            }
            lastError = error;
            lastTried = path;
            // Another number would not help against an error such as a missing permission. This
            // leaves only the inner loop, so the short names still get their round.
            if (error != EEXIST)
                break;
        }
    }
    // One message for the whole attempt, naming its last failure: every name
    // taken, or the reason the last name could not be made.
    const QString folder = lastError == EEXIST ? LoadShellStr(ssNewFolder) : QFile::decodeName(lastTried);
    ShellUserInterface().ShowMessage(
        owner, FormatStrPos(LoadShellStr(ssCannotCreateFolder), { vcfs::ErrorText(lastError), folder }));
    return false;
}

// Modifiers come out in the fixed order Shift, Ctrl, Alt: 0x6043 becomes "Shift+Ctrl+C".
QString ShortCutToText(int shortCut)
{
    QString text;
    if (shortCut & scShift)
        text += QStringLiteral("Shift+");
    if (shortCut & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortCut & scAlt)
        text += QStringLiteral("Alt+");
    return text + KeyName(shortCut & 0xFF);
}

int TextToShortCut(const QString& text)
{
    int modifiers = 0;
    QString rest = text;
    // Strips one prefix per pass, so modifiers may come in any order, and "^" counts as Ctrl.
    // "Ctrl+C" leaves "C" (67) with 0x4000 and gives 0x4043.
    for (;;) {
        if (rest.startsWith(QLatin1String("Shift+"), Qt::CaseInsensitive)) {
            modifiers |= scShift;
            rest.remove(0, 6);
        } else if (rest.startsWith(u'^')) {
            modifiers |= scCtrl;
            rest.remove(0, 1);
        } else if (rest.startsWith(QLatin1String("Ctrl+"), Qt::CaseInsensitive)) {
            modifiers |= scCtrl;
            rest.remove(0, 5);
        } else if (rest.startsWith(QLatin1String("Alt+"), Qt::CaseInsensitive)) {
            modifiers |= scAlt;
            rest.remove(0, 4);
        } else {
            break;
        }
    }
    if (rest.isEmpty())
        return 0;
    // Codes above 255 name their low byte's key again, which the search has
    // met before them; the first 256 decide.
    for (int code = 8; code <= 255; ++code)
        if (rest.compare(KeyName(code), Qt::CaseInsensitive) == 0)
            return code | modifiers;
    return 0;
}

// Produces the same codes as TextToShortCut, which is what lets IsDefaultKey compare them as plain
// numbers.
int ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    switch (qtKey) {
    case Qt::Key_Backspace:
        code = 8;
        break;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both map to 9, and Shift is added from the modifiers below.
    case Qt::Key_Backtab:
        code = 9;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = 13;
        break;
    case Qt::Key_Escape:
        code = 27;
        break;
    case Qt::Key_Space:
        code = 32;
        break;
    case Qt::Key_PageUp:
        code = 33;
        break;
    case Qt::Key_PageDown:
        code = 34;
        break;
    case Qt::Key_End:
        code = 35;
        break;
    case Qt::Key_Home:
        code = 36;
        break;
    case Qt::Key_Left:
        code = 37;
        break;
    case Qt::Key_Up:
        code = 38;
        break;
    case Qt::Key_Right:
        code = 39;
        break;
    case Qt::Key_Down:
        code = 40;
        break;
    case Qt::Key_Insert:
        code = 45;
        break;
    case Qt::Key_Delete:
        code = 46;
        break;
    default:
        // Qt's values for digits and letters equal the codes used here. Keypad digits move to
        // their own range: keypad 5 becomes 96 + 5 = 101.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            code = (modifiers & Qt::KeypadModifier) ? 96 + (qtKey - Qt::Key_0) : qtKey;
        else if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            code = qtKey;
        else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
            code = 112 + (qtKey - Qt::Key_F1);
        break;
    }
    // Must precede the modifiers, otherwise a lone Shift press would yield 0x2000 instead of 0.
    if (code == 0)
        return 0;
    if (modifiers & Qt::ShiftModifier)
        code |= scShift;
    if (modifiers & Qt::ControlModifier)
        code |= scCtrl;
    if (modifiers & Qt::AltModifier)
        code |= scAlt;
    return code;
}

int DefaultKeyShortCut(TVcShellDefaultKey key)
{
    // Indexed by the enum value, so the order must match TVcShellDefaultKey. Filled on the first
    // call and then kept, so texts changed afterwards have no effect.
    static const int codes[] = {
        TextToShortCut(LoadShellStr(ssKeySelectAll)),
        TextToShortCut(LoadShellStr(ssKeyDelete)),
        TextToShortCut(LoadShellStr(ssKeyCopy)),
        TextToShortCut(LoadShellStr(ssKeyCut)),
        TextToShortCut(LoadShellStr(ssKeyPaste)),
        TextToShortCut(LoadShellStr(ssKeyRefresh)),
        TextToShortCut(LoadShellStr(ssKeyRename)),
    };
    return codes[static_cast<int>(key)];
}

bool IsDefaultKey(TVcShellDefaultKey key, int shortCut)
{
    const int code = DefaultKeyShortCut(key);
    // 0 stands both for an unreadable key text and for a key without a code; without this test the
    // two would match each other.
    return code != 0 && code == shortCut;
}

void HourglassPause(int milliseconds)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // Timers and repaints go on while waiting, so other code can run inside this call. Clicks and
    // keys are held back until the loop ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Override cursors form a stack, so this has to pair with the set call above.
    QGuiApplication::restoreOverrideCursor();
}

void RaiseSysError(int error)
{
    throw EVcShellError(vcfs::ErrorText(error).toStdString());
}

bool IsLongerThanRoot(const QByteArray& path)
{
    return !path.isEmpty() && path != "/";
}
