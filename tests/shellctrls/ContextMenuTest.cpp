// Context menus and their verbs, the clipboard, icons and the properties
// window.
#include "controls/drawing/ImageList.h"
#include "shellctrls/shell/VcShellDragDrop.h"
#include "shellctrls/shell/VcShellIcons.h"
#include "shellctrls/shell/VcShellMenus.h"
#include "shellctrls/shell/VcShellUtils.h"

#include "ShellSandbox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using fixtures::L;

// What the checks need of a menu action, copied out so that lists of entries can be compared
// simply.
struct MenuEntry {
    int id;
    QString text;
    bool enabled;
};

// Separators are left out, since they carry no command. The identifier is the number stored in the
// action's data.
std::vector<MenuEntry> Entries(QMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (QAction* a : menu.actions())
        if (!a->isSeparator())
            entries.push_back({ a->data().toInt(), a->text(), a->isEnabled() });
    return entries;
}

std::vector<int> Ids(QMenu& menu)
{
    std::vector<int> ids;
    for (const MenuEntry& e : Entries(menu))
        ids.push_back(e.id);
    return ids;
}

// An identifier is the first number passed to GetContextMenu plus the command's own number. With
// 1000, delete is 1017, rename 1018 and cut 1024; with 1, delete is 18 and cut 25.
TEST(ContextMenu, TheVerbsThatApplyWithTheirIdentifiers)
{
    fixtures::ShellSandbox sandbox("menu_items");
    sandbox.Write("home/a.txt");
    sandbox.Folder("home/folder");
    auto home = GetPidlFolder(L({ sandbox.Home() }));

    std::unique_ptr<TVcContextMenu> cm;
    std::unique_ptr<QMenu> menu;
    ASSERT_TRUE(GetContextMenu(home, { L({ "a.txt" }) }, cm, menu, cmfExplore | cmfCanRename, 1000));
    EXPECT_EQ(Ids(*menu), (std::vector<int> { 1000, 1024, 1025, 1017, 1018, 1019 }));
    EXPECT_EQ(menu->defaultAction()->data().toInt(), 1000) << "open is the default";
    EXPECT_EQ(Entries(*menu).back().text, QStringLiteral("P&roperties"));

    ASSERT_TRUE(GetContextMenu(home, { L({ "a.txt" }) }, cm, menu, cmfExplore, 1000));
    EXPECT_EQ(Ids(*menu), (std::vector<int> { 1000, 1024, 1025, 1017, 1019 })) << "rename only when asked";

    ASSERT_TRUE(GetContextMenu(home, { L({ "folder" }) }, cm, menu, cmfExplore, 1));
    // A folder adds the commands 26 and 27, shown here as 27 and 28. Rename, which would be 19, is
    // absent because its flag was not passed.
    EXPECT_EQ(Ids(*menu), (std::vector<int> { 1, 25, 26, 27, 28, 18, 20 }));
    // The hint is asked for by the command's own number, without the first number of the menu.
    EXPECT_EQ(cm->GetCommandString(cmdNewFolder, true), QStringLiteral("Creates a new, empty folder."));

    // With the default-only flag just the open command is left, even for a mixed selection of a
    // file and a folder.
    ASSERT_TRUE(GetContextMenu(home, { L({ "a.txt" }), L({ "folder" }) }, cm, menu, cmfDefaultOnly, 1000));
    EXPECT_EQ(Ids(*menu), (std::vector<int> { 1000 }));

    // Here the home folder is itself the item, seen from the desktop. Rename is asked for, so its
    // absence comes from the item and not from the flags.
    ASSERT_TRUE(GetContextMenu(
        DesktopFolder(), { L({ sandbox.Home() }) }, cm, menu, cmfExplore | cmfCanRename, 1000));
    for (const int id : Ids(*menu))
        EXPECT_TRUE(id != 1017 && id != 1018 && id != 1024) << "home is not deleted, renamed or cut: " << id;

    // No items means no menu, and the call says so with false.
    std::unique_ptr<TVcContextMenu> none;
    EXPECT_FALSE(GetContextMenu(home, {}, none, menu, cmfExplore, 1000));
}

TEST(ContextMenu, AVerbTheMenuLacksRunsNothing)
{
    // Once the search for a missing verb answered the first command, so
    // that asking for "paste" on a file opened the file.
    fixtures::ShellSandbox sandbox("menu_missing_verb");
    // Takes the place of the real user interface and records what would have been opened, so that
    // no program starts during the test.
    fixtures::RecordingUserInterface ui;
    sandbox.Write("home/a.txt");
    auto cm = GetItemsContextMenu(GetPidlFolder(L({ sandbox.Home() })), { L({ "a.txt" }) });
    ASSERT_NE(cm, nullptr);
    // A verb that is not in the menu must give -1, because 0 and above are valid answers. Verbs
    // are found whatever their case, as "OPEN" and "Delete" show.
    EXPECT_EQ(FindVerbCommand(*cm, QStringLiteral("paste")), -1);
    EXPECT_EQ(FindVerbCommand(*cm, QStringLiteral("OPEN")), cmdOpen);
    EXPECT_EQ(FindVerbCommand(*cm, QStringLiteral("Delete")), cmdDelete);
    EXPECT_FALSE(InvokeVerb(nullptr, *cm, QStringLiteral("paste")));
    EXPECT_FALSE(InvokeVerb(nullptr, *cm, QStringLiteral("rename"))) << "the controls rename themselves";
    // Must be checked before "open" is invoked below: it proves that the two refused verbs opened
    // nothing.
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(InvokeVerb(nullptr, *cm, QStringLiteral("open")));
    EXPECT_EQ(ui.opened, std::vector<QByteArray> { sandbox.Path("home/a.txt") });
}

TEST(ContextMenu, DeleteMovesToTheTrashAfterAsking)
{
    fixtures::ShellSandbox sandbox("menu_delete");
    fixtures::RecordingUserInterface ui;
    const QByteArray file = sandbox.Write("home/a.txt");
    sandbox.Write("home/b.txt");
    auto home = GetPidlFolder(L({ sandbox.Home() }));
    auto one = GetItemsContextMenu(home, { L({ "a.txt" }) });
    // The recorded interface answers the question with no: the verb then reports false and the
    // file stays, though the question was asked.
    ui.answer = false;
    EXPECT_FALSE(InvokeVerb(nullptr, *one, QStringLiteral("delete")));
    EXPECT_TRUE(vcfs::Exists(file));
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0], QStringLiteral("Are you sure you want to move 'a.txt' to the Trash?"));
    ui.answer = true;
    auto two = GetItemsContextMenu(home, { L({ "a.txt" }), L({ "b.txt" }) });
    EXPECT_TRUE(InvokeVerb(nullptr, *two, QStringLiteral("delete")));
    // The questions add up over the test, so the one for two items is at index 1. Its text gives a
    // number where the text for one item gives the name.
    EXPECT_EQ(ui.questions[1], QStringLiteral("Are you sure you want to move these 2 items to the Trash?"));
    EXPECT_FALSE(vcfs::Exists(file));
    // The trash lies in the sandbox's own data folder, so the user's trash is not touched.
    EXPECT_TRUE(vcfs::Exists(sandbox.Path("data/Trash/files/a.txt")));
    EXPECT_TRUE(vcfs::Exists(sandbox.Path("data/Trash/files/b.txt")));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(ContextMenu, CopyCutAndPasteThroughTheClipboard)
{
    fixtures::ShellSandbox sandbox("menu_clipboard");
    fixtures::RecordingUserInterface ui;
    // The byte 0xff makes the name invalid UTF-8. The file must still be found, copied and moved,
    // so the path has to survive the clipboard byte for byte.
    const QByteArray name("bad \xff name");
    const QByteArray file = sandbox.Write("home/" + name, "payload");
    sandbox.Folder("home/target");
    auto home = GetPidlFolder(L({ sandbox.Home() }));
    auto item = GetItemsContextMenu(home, { L({ name }) });
    auto target = GetItemsContextMenu(home, { L({ "target" }) });

    ASSERT_TRUE(InvokeVerb(nullptr, *item, QStringLiteral("copy")));
    EXPECT_FALSE(IsCutData(QGuiApplication::clipboard()->mimeData()));
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<TVcContextMenu> cm;
    // The menu is built after the copy, since whether paste is enabled depends on what the
    // clipboard holds at that time.
    ASSERT_TRUE(GetContextMenu(home, { L({ "target" }) }, cm, menu, cmfExplore, 1000));
    for (const MenuEntry& e : Entries(*menu)) {
        if (e.id == 1000 + cmdPaste) {
            EXPECT_TRUE(e.enabled) << "paste with files on the clipboard";
        }
    }
    ASSERT_TRUE(InvokeVerb(nullptr, *target, QStringLiteral("paste")));
    EXPECT_TRUE(vcfs::Exists(sandbox.Path("home/target/") + name));
    EXPECT_TRUE(vcfs::Exists(file));

    // Removes the pasted copy, so that the next paste meets no file of the same name and the check
    // after it can only be met by the moved file.
    ASSERT_EQ(::unlink((sandbox.Path("home/target/") + name).constData()), 0);
    ASSERT_TRUE(InvokeVerb(nullptr, *item, QStringLiteral("cut")));
    EXPECT_TRUE(IsCutData(QGuiApplication::clipboard()->mimeData()));
    ASSERT_TRUE(InvokeVerb(nullptr, *target, QStringLiteral("paste")));
    EXPECT_TRUE(vcfs::Exists(sandbox.Path("home/target/") + name));
    EXPECT_FALSE(vcfs::Exists(file)) << "cut and pasted: moved";
    // After a cut the source is gone, so the old list of paths must not be left for a second
    // paste.
    EXPECT_TRUE(FileUrlListPaths(QGuiApplication::clipboard()->mimeData()).empty())
        << "the clipboard is cleared";
    // A new menu for the same folder: paste is still listed but disabled, as the clipboard no
    // longer holds files.
    ASSERT_TRUE(GetContextMenu(home, { L({ "target" }) }, cm, menu, cmfExplore, 1000));
    for (const MenuEntry& e : Entries(*menu)) {
        if (e.id == 1000 + cmdPaste) {
            EXPECT_FALSE(e.enabled) << "nothing to paste";
        }
    }
}

TEST(ContextMenu, NewFolderPropertiesAndHints)
{
    fixtures::ShellSandbox sandbox("menu_more");
    fixtures::RecordingUserInterface ui;
    sandbox.Folder("home/folder");
    auto home = GetPidlFolder(L({ sandbox.Home() }));
    std::unique_ptr<TVcContextMenu> cm;
    std::unique_ptr<QMenu> menu;
    ASSERT_TRUE(GetContextMenu(home, { L({ "folder" }) }, cm, menu, cmfExplore, 1000));
    EXPECT_TRUE(InvokeVerb(nullptr, *cm, QStringLiteral("newfolder")));
    // The new folder is made inside the selected folder, not beside it.
    EXPECT_TRUE(vcfs::IsDirectory(sandbox.Path("home/folder/New Folder")));
    EXPECT_TRUE(InvokeVerb(nullptr, *cm, QStringLiteral("properties")));
    EXPECT_EQ(ui.properties, std::vector<QByteArray> { sandbox.Path("home/folder") });

    std::vector<QString> hints;
    // The hints need both objects: the menu says which action is under the pointer, and the
    // context menu gives the text for its command.
    ConnectMenuHints(menu.get(), cm.get(), [&](const QString& hint) { hints.push_back(hint); });
    // Only the properties action is hovered, so exactly one hint must arrive.
    for (QAction* a : menu->actions())
        if (a->data().toInt() == 1000 + cmdProperties)
            a->hover();
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], QStringLiteral("Displays the properties of the selected items."));
}

TEST(ContextMenu, TheHourglassPauseWaitsAndRestoresTheCursor)
{
    QElapsedTimer clock;
    clock.start();
    HourglassPause(50);
    EXPECT_GE(clock.elapsed(), 50);
    // No override cursor may be left on the application's stack, or the hourglass would stay after
    // the pause.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A file's image depends on its type and not on its name, while each kind of place has one of its
// own. The small and large lists run in step, so one index serves both.
TEST(Icons, OneImageAKindInListsOfBothSizes)
{
    fixtures::ShellSandbox sandbox("icons");
    sandbox.Write("home/a.txt");
    sandbox.Write("home/b.txt");
    sandbox.Write("home/c.xls");
    sandbox.Folder("home/folder");
    TImageList* small = GetSystemImageList(TVcSysImageSize::sisSmall);
    TImageList* large = GetSystemImageList(TVcSysImageSize::sisLarge);
    EXPECT_EQ(small->GetWidth(), 16);
    EXPECT_EQ(large->GetWidth(), 32);
    const int a = PidlImageIndex(L({ sandbox.Home(), "a.txt" }), iiSmallIcon);
    EXPECT_EQ(PidlImageIndex(L({ sandbox.Home(), "b.txt" }), iiSmallIcon), a) << "one image a file type";
    EXPECT_EQ(PathImageIndex(sandbox.Path("home/b.txt"), iiLargeIcon), a) << "the same index in both lists";
    const int folder = PidlImageIndex(L({ sandbox.Home(), "folder" }), iiSmallIcon);
    // The same folder with the open flag gives another image, which the comparison of all kinds
    // below relies on.
    const int open = PidlImageIndex(L({ sandbox.Home(), "folder" }), iiSmallIcon | iiOpenIcon);
    const int desktop = PidlImageIndex(TItemIdList(), iiSmallIcon);
    const int home = PidlImageIndex(L({ sandbox.Home() }), iiSmallIcon);
    const int usb = PidlImageIndex(L({ sandbox.Volume() }), iiSmallIcon);
    const int root = SpecialFolderImageIndex(sfDrives, iiSmallIcon);
    const std::vector<int> kinds { a, folder, open, desktop, home, usb, root,
        PidlImageIndex(L({ sandbox.Home(), "c.xls" }), iiSmallIcon) };
    // Starting j at i + 1 compares each pair once: 8 kinds make 28 pairs, and any two kinds that
    // shared an image would be named by their positions.
    for (size_t i = 0; i < kinds.size(); ++i)
        for (size_t j = i + 1; j < kinds.size(); ++j)
            EXPECT_NE(kinds[i], kinds[j]) << i << " " << j;
    // Both a default-made list and Empty() lead to the desktop's image.
    EXPECT_EQ(PidlImageIndex(TItemIdList::Empty(), iiLargeIcon), desktop);
    // Equal counts after all these lookups show that an image is added to both lists, which keeps
    // their indexes the same.
    EXPECT_EQ(small->Count(), large->Count());
    // A number that is no special folder throws instead of giving some image.
    EXPECT_THROW(SpecialFolderImageIndex(9, iiSmallIcon), EVcShellError);
    EXPECT_FALSE(ShellOverlay(1, TVcSysImageSize::sisSmall).isNull()) << "a link arrow";
}

TEST(PropertiesWindow, AScreenReaderReadsEveryLine)
{
    fixtures::ShellSandbox sandbox("properties");
    // 2048 bytes are exactly 2 times 1024, so the size needs no rounding and must read "2KB"
    // below.
    const QByteArray file = sandbox.Write("home/report.xls", QByteArray(2048, 'r'));
    std::vector<std::pair<QString, QString>> lines;
    QString title;
    // ShowProperties does not return while its window is open, so the reading is queued first and
    // runs inside the window's own event loop. The locals it fills outlive that loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        for (QLineEdit* value : dialog->findChildren<QLineEdit*>()) {
            // The values are read through the accessibility interface, not from the widgets,
            // because that is what a screen reader gets: the caption as the name and the content
            // as the value.
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(value);
            if (iface) {
                lines.push_back({ iface->text(QAccessible::Name), iface->text(QAccessible::Value) });
                EXPECT_TRUE(iface->state().readOnly);
            }
        }
        // Closes the window; without it ShowProperties would go on waiting and the test would
        // hang.
        dialog->accept();
    });
    // The real interface is used here, since the recording one would only note the call and show
    // no window.
    TVcShellUserInterface().ShowProperties(nullptr, { file });
    EXPECT_EQ(title, QStringLiteral("report.xls Properties"));
    std::vector<QString> names;
    for (const auto& [name, text] : lines)
        names.push_back(name);
    // Each value says what it is: the screen reader gives the row's caption.
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("Name")), names.end());
    // The loop below checks the text only of a row named "Size", so this line makes sure that
    // there is one.
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("Size")), names.end());
    for (const auto& [name, text] : lines) {
        if (name == QStringLiteral("Size")) {
            EXPECT_EQ(text, QStringLiteral("2KB"));
        }
    }
}

} // namespace
