// The shell tree and the shell combo over a sandboxed folder tree, alone and
// linked with a shell list: filling, expanding, the selection handed to the
// list, re-reading, the keys and what a screen reader reads of the nodes.
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellDragDrop.h"
#include "shellctrls/shell/VcShellMenus.h"
#include "shellctrls/views/VcShellCombo.h"
#include "shellctrls/views/VcShellList.h"
#include "shellctrls/views/VcShellTree.h"

#include "controls/drawing/VcBeep.h"
#include "controls/drawing/VcProperties.h"

#include "ShellSandbox.h"
#include "tests/controls/FireTimer.h"

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using fixtures::L;

// Drives the shell tree and combo with keys, mouse and drag events over folders made for the test,
// then compares node texts, selected paths and the disk. Nodes are looked up by their shown text
// through the helpers below, starting from the root. Where a test uses a sandbox, it is declared
// before the widgets, so they are destroyed while their folders and environment still exist.
// Effects that come from a timer or another process are awaited for up to 10 s, and elapsed times
// are mostly checked from below, so a slow machine does not fail them.
QStringList ChildTexts(const TVcCustomShellTree& tree, const QModelIndex& node)
{
    QStringList texts;
    for (int r = 0; r < tree.Model()->rowCount(node); ++r)
        texts.append(tree.Model()->index(r, 0, node).data().toString());
    return texts;
}

// Looks through the direct children that the model holds now, so a node read on demand must be
// expanded first. When nothing matches, the test is marked failed but runs on with an invalid
// index, which the model takes for the level above the root.
QModelIndex Child(const TVcCustomShellTree& tree, const QModelIndex& node, const QString& text)
{
    for (int r = 0; r < tree.Model()->rowCount(node); ++r) {
        const QModelIndex child = tree.Model()->index(r, 0, node);
        if (child.data().toString() == text)
            return child;
    }
    ADD_FAILURE() << "no node " << text.toStdString();
    return {};
}

// The top node is row 0 below the invalid index. Refilling the tree makes an index kept from
// before useless, so callers ask again.
QModelIndex Root(const TVcCustomShellTree& tree)
{
    return tree.Model()->index(0, 0);
}

using fixtures::Quoted;
using fixtures::RunOther;

TEST(ShellTree, PublishedOptionsAndDefaults)
{
    TVcShellTree tree;
    // 955 is 1 + 2 + 8 + 16 + 32 + 128 + 256 + 512: eight bits, one for each of the eight names in
    // the stored text below. Changing a default means changing both.
    EXPECT_EQ(tree.GetOptions().Mask(), 955u);
    EXPECT_EQ(ReadStoredPropertyText(tree, "Options"),
        "[stoAutoFill, stoVirtualFolders, stoDefaultKeyHandling, stoContextMenus, stoDynamicRefresh, "
        "stoOleDrag, "
        "stoOleDrop, stoShowHidden]");
    EXPECT_EQ(tree.size(), QSize(150, 150));
    EXPECT_FALSE(tree.rootIsDecorated());
}

TEST(ShellTree, TheDesktopRootExpandedOneLevelAndHiddenFoldersOnlyWhenAsked)
{
    fixtures::ShellSandbox sandbox("tree_fill");
    sandbox.Folder("home/Desktop/Drafts");
    sandbox.Write("home/Desktop/note.txt");
    TVcShellTree tree;
    // Showing hidden folders is on by default, so it is taken out for the first half of the test
    // and added again for the second.
    tree.SetOptions(tree.GetOptions() - TVcShellTreeOptions { TVcShellTreeOption::stoShowHidden });
    sandbox.Folder("home/.hidden");
    sandbox.Folder("home/Documents/Sub");
    tree.FillTree();
    ASSERT_EQ(tree.Model()->rowCount(), 1);
    EXPECT_EQ(Root(tree).data().toString(), "Desktop");
    EXPECT_TRUE(tree.isExpanded(Root(tree)));
    // The desktop's own items come first and the folders lying in the Desktop folder after them.
    // note.txt is missing because files are left out unless stoIncludeNonFolders is set.
    EXPECT_EQ(ChildTexts(tree, Root(tree)), (QStringList { "home", "/", "USB stick", "Drafts" }));
    const QModelIndex home = Child(tree, Root(tree), "home");
    EXPECT_FALSE(tree.isExpanded(home));
    EXPECT_EQ(tree.Model()->rowCount(home), 0) << "read on demand";
    tree.expand(home);
    EXPECT_EQ(ChildTexts(tree, home), (QStringList { "Desktop", "Documents" }));

    tree.SetOptions(tree.GetOptions() + TVcShellTreeOptions { TVcShellTreeOption::stoShowHidden });
    tree.FillTree();
    // The second fill built the nodes anew, so the index of home from the first fill must not be
    // used any more.
    const QModelIndex home2 = Child(tree, Root(tree), "home");
    tree.expand(home2);
    EXPECT_EQ(ChildTexts(tree, home2), (QStringList { ".hidden", "Desktop", "Documents" }));
    EXPECT_TRUE(Child(tree, home2, ".hidden").data(Qt::ForegroundRole).isValid()) << "hidden is dimmed";
    EXPECT_EQ(tree.currentIndex(), Root(tree)) << "the desktop is selected";
}

TEST(ShellTree, ExpandButtons)
{
    fixtures::ShellSandbox sandbox("tree_buttons");
    sandbox.Folder("home/Documents/Empty");
    sandbox.Folder("home/Documents/Full/Inner");
    sandbox.Write("home/Documents/WithFile/file.txt");
    struct Case {
        bool nonFolders;
        QString node;
        bool button;
        bool buttonAfterExpanding;
    };
    // With folders alone, the button is right before the node is opened: Empty and WithFile hold
    // no subfolder and get none. With files included, a node not yet read gets a button in
    // advance, and opening it settles the matter: Empty loses its button, WithFile keeps it.
    const Case cases[] = {
        { false, "Empty", false, false },
        { false, "Full", true, true },
        { false, "WithFile", false, false },
        { true, "Empty", true, false },
        { true, "WithFile", true, true },
    };
    for (const Case& c : cases) {
        // A new tree for each case, so the node has not been read when its button is first
        // checked.
        TVcShellTree tree;
        TVcShellTreeOptions options = tree.GetOptions();
        if (c.nonFolders)
            options.Include(TVcShellTreeOption::stoIncludeNonFolders);
        tree.SetOptions(options);
        tree.FillTree();
        // Selecting by item list opens the way down to the folder, so Documents need not be looked
        // up node by node.
        tree.SelectIdList(PathToPidl(sandbox.Documents()));
        const QModelIndex documents = tree.currentIndex();
        tree.expand(documents);
        const QModelIndex node = Child(tree, documents, c.node);
        EXPECT_EQ(tree.Model()->hasChildren(node), c.button) << c.nonFolders << c.node.toStdString();
        tree.expand(node);
        EXPECT_EQ(tree.Model()->hasChildren(node), c.buttonAfterExpanding)
            << c.nonFolders << c.node.toStdString();
    }
}

TEST(ShellTree, ArrowKeysHandTheSelectionToTheListOnce500MsAfterTheLastMove)
{
    fixtures::ShellSandbox sandbox("tree_keys");
    for (const char* name : { "A", "B", "C", "D" })
        sandbox.Write(QByteArray("home/Documents/") + name + "/file.txt");
    TVcShellTree tree;
    TVcShellList list;
    tree.SetShellList(&list);
    tree.show();
    tree.FillTree();
    tree.SelectIdList(PathToPidl(sandbox.Documents() + "/A"));
    EXPECT_EQ(list.Folder()->PathName(), sandbox.Documents() + "/A") << "selected by code: at once";
    // The counter is attached after A was selected, so it counts the changes made by the keys and
    // the click and not the first one.
    int changes = 0;
    list.OnFolderChanged = [&](QObject*) { ++changes; };

    QElapsedTimer sinceLastKey;
    for (int i = 0; i < 3; ++i) {
        // Restarted before each key, so in the end it measures from the last one. Three keys lead
        // from A over B and C to D, and the list must see D alone: a handover for B or C would
        // raise the count inside the loop.
        sinceLastKey.start();
        QTest::keyClick(&tree, Qt::Key_Down);
        EXPECT_TRUE(tree.SelectionPending());
        EXPECT_EQ(changes, 0);
    }
    EXPECT_EQ(tree.SelectedPathName(), sandbox.Documents() + "/D");
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 10000));
    // The clock was started just before the key was sent, so it cannot read less than the delay if
    // the timer was restarted by that key.
    EXPECT_GE(sinceLastKey.elapsed(), TVcCustomShellTree::SelectionDelay);
    EXPECT_EQ(list.Folder()->PathName(), sandbox.Documents() + "/D");
    EXPECT_FALSE(tree.SelectionPending()) << "once";

    // A click hands it on at once.
    const QModelIndex b = Child(tree, tree.currentIndex().parent(), "B");
    // Sent to the viewport, since visualRect gives viewport coordinates. The count is read right
    // after the click, without waiting, which shows that the delay belongs to the keys.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(b).center());
    EXPECT_FALSE(tree.SelectionPending());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.Folder()->PathName(), sandbox.Documents() + "/B");
    EXPECT_EQ(list.Model()->rowCount(), 1);
}

TEST(ShellTree, TheListAndTheComboFollowOneAnother)
{
    fixtures::ShellSandbox sandbox("tree_links");
    sandbox.Write("home/Documents/Projects/Plans/plan.txt");
    TVcShellTree tree;
    TVcShellList list;
    TVcShellCombo combo;
    tree.SetShellList(&list);
    combo.SetShellTree(&tree);
    // The combo already has a tree, and this call does not displace it: the list link stays null,
    // and the combo reaches the list through the tree.
    combo.SetShellList(&list);
    EXPECT_EQ(combo.GetShellList(), nullptr) << "never both";
    tree.show();
    combo.show();
    tree.FillTree();

    // The list opens a folder: the tree and the combo follow.
    list.Folder()->SetPathName(sandbox.Documents());
    EXPECT_EQ(tree.SelectedPathName(), sandbox.Documents());
    // The row has to be selected and not just made current, as the next call opens the selection.
    list.selectionModel()->setCurrentIndex(list.FindRow("Projects"), QItemSelectionModel::ClearAndSelect);
    list.OpenSelection();
    EXPECT_EQ(tree.SelectedPathName(), sandbox.Documents() + "/Projects");
    EXPECT_EQ(list.Folder()->PathName(), sandbox.Documents() + "/Projects");
    EXPECT_EQ(combo.currentText(), "Projects");

    // Backspace in the list goes up through the tree.
    list.setFocus();
    // Only the list is linked to the tree, so going up moves the tree from Projects to Documents
    // and the list with it.
    QTest::keyClick(&list, Qt::Key_Backspace);
    EXPECT_EQ(tree.SelectedPathName(), sandbox.Documents());
    EXPECT_EQ(list.Folder()->PathName(), sandbox.Documents());

    // Choosing an entry of the combo moves the tree and the list.
    const int homeEntry = combo.findText("home");
    ASSERT_GE(homeEntry, 0);
    // QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so the
    // test emits it itself to play that choice.
    emit combo.activated(homeEntry);
    EXPECT_EQ(tree.SelectedPathName(), sandbox.Home());
    EXPECT_EQ(list.Folder()->PathName(), sandbox.Home());
}

TEST(ShellTree, ReReadingKeepsExpandedNodesAndMovesTheSelectionOffADeletedFolder)
{
    fixtures::ShellSandbox sandbox("tree_refresh");
    sandbox.Folder("home/Documents/Keep/Inner");
    sandbox.Folder("home/Documents/Doomed/Child");
    TVcShellTree tree;
    TVcShellList list;
    tree.SetShellList(&list);
    tree.show();
    tree.FillTree();
    tree.SelectIdList(PathToPidl(sandbox.Documents() + "/Keep"));
    const QModelIndex keep = tree.currentIndex();
    tree.expand(keep);
    // The address serves as the node's identity: if re-reading replaced the node instead of
    // keeping it, the comparison further down would fail.
    const TVcShellTreeData* keepData = tree.GetShellData(keep);
    tree.SelectIdList(PathToPidl(sandbox.Documents() + "/Doomed/Child"));
    ASSERT_EQ(list.Folder()->PathName(), sandbox.Documents() + "/Doomed/Child");

    // Without the focus: 2 s after the change; the selection goes to the
    // deleted folder's parent and the list follows.
    QLineEdit elsewhere;
    elsewhere.show();
    // A widget receives the focus only in the active window, so the other window is activated
    // first. The tree picks its refresh delay by whether it has the focus.
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(tree.hasFocus());
    // One command removes and makes a folder, so the re-read has to cope with a node gone and a
    // node added under the same parent.
    RunOther("rm -r " + Quoted(sandbox.Documents() + "/Doomed") + " && mkdir "
        + Quoted(sandbox.Documents() + "/Fresh"));
    // Waits for the notification to start the refresh timer before the interval is read. The
    // re-read itself comes later and is awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.RefreshPending(); }, 10000));
    EXPECT_EQ(tree.RefreshInterval(), ShellRefreshDelayUnfocused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.SelectedPathName() == sandbox.Documents(); }, 10000));
    EXPECT_EQ(list.Folder()->PathName(), sandbox.Documents());
    const QModelIndex documents = tree.currentIndex();
    EXPECT_EQ(ChildTexts(tree, documents), (QStringList { "Fresh", "Keep" }));
    // Looked up again, because rows were removed and inserted under Documents and a plain index
    // does not follow such changes.
    const QModelIndex keepAgain = Child(tree, documents, "Keep");
    EXPECT_EQ(tree.GetShellData(keepAgain), keepData) << "the node stayed";
    EXPECT_TRUE(tree.isExpanded(keepAgain));

    // With the focus: 400 ms.
    QApplication::setActiveWindow(&tree);
    tree.setFocus();
    ASSERT_TRUE(tree.hasFocus());
    RunOther("mkdir " + Quoted(sandbox.Documents() + "/Keep/Second"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.RefreshPending(); }, 10000));
    EXPECT_EQ(tree.RefreshInterval(), ShellRefreshDelayFocused);
    // Keep is open, so its new subfolder has to appear under it without another expand.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.Model()->rowCount(keepAgain) == 2; }, 10000));
    EXPECT_EQ(ChildTexts(tree, keepAgain), (QStringList { "Inner", "Second" }));
}

TEST(ShellTree, KeysRenameDeleteAndRefresh)
{
    fixtures::ShellSandbox sandbox("tree_commands");
    // Takes over the shell layer's questions while it lives and answers yes, so the deletion below
    // goes through without a dialog.
    fixtures::RecordingUserInterface ui;
    sandbox.Folder("home/Documents/Old");
    sandbox.Folder("home/Documents/Victim");
    TVcShellTree tree;
    tree.show();
    tree.FillTree();
    tree.setFocus();

    // The desktop's own items cannot be renamed: F2 opens no editor.
    tree.SelectIdList(PathToPidl(sandbox.Home()));
    QTest::keyClick(&tree, Qt::Key_F2);
    EXPECT_FALSE(tree.IsEditingLabel());

    tree.SelectIdList(PathToPidl(sandbox.Documents() + "/Old"));
    QTest::keyClick(&tree, Qt::Key_F2);
    ASSERT_TRUE(tree.IsEditingLabel());
    // The label editor is a child of the viewport. Return commits the text, and the folder on disk
    // is awaited before the tree is checked.
    auto* editor = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vcfs::IsDirectory(sandbox.Documents() + "/Renamed"); }, 10000));
    EXPECT_EQ(tree.SelectedPathName(), sandbox.Documents() + "/Renamed");
    EXPECT_EQ(ChildTexts(tree, tree.currentIndex().parent()), (QStringList { "Renamed", "Victim" }));

    tree.SelectIdList(PathToPidl(sandbox.Documents() + "/Victim"));
    // The question is asked once and the folder is gone when the key call returns. Its node no
    // longer exists, so the selection moves to the parent.
    QTest::keyClick(&tree, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_FALSE(vcfs::Exists(sandbox.Documents() + "/Victim"));
    EXPECT_EQ(tree.SelectedPathName().toStdString(), sandbox.Documents().toStdString());
    EXPECT_EQ(ChildTexts(tree, tree.currentIndex()), QStringList { "Renamed" });

    sandbox.Folder("home/Documents/Made");
    // F5 re-reads at once: the new folder is expected without a wait, which leaves no time for the
    // automatic refresh.
    QTest::keyClick(&tree, Qt::Key_F5);
    EXPECT_EQ(ChildTexts(tree, tree.currentIndex()), (QStringList { "Made", "Renamed" }));

    // A folder that cannot be reached beeps; the nearest node stays selected.
    const TBeepCounter beeps;
    // The list is put together by hand: the home folder, then one name for each level. Two levels
    // are missing, Missing and Deeper, yet it beeps once, and the selection stops at Documents,
    // the last level that exists.
    tree.SelectIdList(L({ sandbox.Home(), "Documents", "Missing", "Deeper" }));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(tree.SelectedPathName(), sandbox.Documents());
}

TEST(ShellTree, NewFolderIsMadeWithoutWaitingAndItsNameEdited)
{
    fixtures::ShellSandbox sandbox("tree_newfolder");
    fixtures::RecordingUserInterface ui;
    // The plain name is taken beforehand, so the new folder has to get the next free one, "New
    // Folder (2)".
    sandbox.Folder("home/Documents/New Folder");
    TVcShellTree tree;
    tree.show();
    tree.FillTree();
    tree.SelectIdList(PathToPidl(sandbox.Documents()));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(tree.MakeNewFolder());
    EXPECT_LT(timer.elapsed(), 1000) << "no fixed pause";
    // The folder is on disk before its name is edited; the editor opens on a name that already
    // exists there.
    EXPECT_TRUE(vcfs::IsDirectory(sandbox.Documents() + "/New Folder (2)"));
    ASSERT_TRUE(tree.IsEditingLabel());
    auto* editor = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "New Folder (2)");
}

TEST(ShellTree, ADropOnAFolderNodeMovesAndTheTreeReReads)
{
    fixtures::ShellSandbox sandbox("tree_drop");
    const QByteArray moved = sandbox.Folder("home/Outside");
    sandbox.Folder("home/Documents");
    TVcShellTree tree;
    tree.resize(300, 400);
    tree.show();
    tree.FillTree();
    tree.SelectIdList(PathToPidl(sandbox.Documents()));
    // The events borrow the data and do not free it, so the test owns it until both have been
    // handled.
    std::unique_ptr<QMimeData> data(BuildFileUrlList({ moved }));
    const QPoint at = tree.visualRect(tree.currentIndex()).center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // A drop follows an enter, as in a real drag. Both actions are offered and no modifier is
    // held, so the tree itself settles on moving.
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &enter);
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
    QDropEvent drop(at, actions, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &drop);
    EXPECT_TRUE(vcfs::IsDirectory(sandbox.Documents() + "/Outside"));
    EXPECT_FALSE(vcfs::Exists(moved));
    // Documents was empty before the drop, so there was nothing to open; the re-read after the
    // drop gives it the child seen here.
    tree.expand(tree.currentIndex());
    EXPECT_EQ(ChildTexts(tree, tree.currentIndex()), QStringList { "Outside" });
}

// A tree whose context menu answers the command of a chosen verb.
class MenuTree : public TVcShellTree {
public:
    // Matches the number stored in an action. -1 leaves the menu without a choice until a test
    // sets it.
    int choose = -1;
    // Grows with each menu opened and is not cleared in between.
    QStringList shown;

protected:
    // Stands in for the menu on screen, which would wait for a user. It walks the top level of the
    // menu and returns the matching action, or null when nothing was chosen.
    QAction* ExecMenu(QMenu* menu, const QPoint&) override
    {
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // The walk goes on after a match, so the captions that follow the chosen one are
            // recorded too.
            shown.append(action->text());
            if (action->data().toInt() == choose)
                chosen = action;
        }
        return chosen;
    }
};

TEST(ShellTree, TheContextMenusRenameOpensTheEditorAndOtherVerbsRunAndReRead)
{
    fixtures::ShellSandbox sandbox("tree_menu");
    fixtures::RecordingUserInterface ui;
    sandbox.Folder("home/Documents/Target");
    MenuTree tree;
    tree.show();
    tree.FillTree();
    tree.SelectIdList(PathToPidl(sandbox.Documents() + "/Target"));
    const QModelIndex target = tree.currentIndex();
    const QPoint at = tree.visualRect(target).center();

    // A menu action carries its verb's number plus 1000, so the test adds the same offset.
    tree.choose = 1000 + cmdRename;
    QContextMenuEvent rename(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree.viewport(), &rename);
    EXPECT_TRUE(tree.shown.contains(ShellOwnText(TVcShellOwnText::MenuRename)));
    EXPECT_TRUE(tree.IsEditingLabel()) << "renaming is the tree's own editing";
    // Escape leaves the name as it was, so Target is still there for the deletion below. The
    // editor may close a little later, hence the wait.
    QTest::keyClick(tree.viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree.IsEditingLabel(); }, 10000));

    tree.choose = 1000 + cmdDelete;
    // A menu asked for by the keyboard brings no position here, so it has to act on the selected
    // node, Target.
    QContextMenuEvent del(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(tree.viewport(), &del);
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_FALSE(vcfs::Exists(sandbox.Documents() + "/Target"));
    EXPECT_EQ(tree.SelectedPathName(), sandbox.Documents());
}

TEST(ShellTree, ADragRestingOverANodeNeverReadExpandsItAndAtTheEdgeScrolls)
{
    // Forty folders are far more than a view 200 pixels high can show, which gives the drag
    // something to scroll, and the Inner in each one gives it a button.
    fixtures::ShellSandbox sandbox("tree_hover");
    for (int i = 0; i < 40; ++i)
        sandbox.Folder("home/Documents/Folder" + QByteArray::number(i) + "/Inner");
    const QByteArray dragged = sandbox.Write("home/dragged.txt");
    TVcShellTree tree;
    tree.resize(200, 200);
    tree.show();
    tree.FillTree();
    tree.SelectIdList(PathToPidl(sandbox.Documents()));
    tree.expand(tree.currentIndex());
    const QModelIndex folder0 = Child(tree, tree.currentIndex(), "Folder0");
    // Away from the edges, where the drag would scroll instead.
    tree.scrollTo(folder0, QAbstractItemView::PositionAtCenter);
    ASSERT_TRUE(tree.Model()->hasChildren(folder0));
    ASSERT_FALSE(tree.isExpanded(folder0));
    std::unique_ptr<QMimeData> data(BuildFileUrlList({ dragged }));
    const QPoint over = tree.visualRect(folder0).center();
    // Started before the enter event, so the measured time includes the whole rest over the node.
    QElapsedTimer resting;
    resting.start();
    QDragEnterEvent enter(over, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.isExpanded(folder0); }, 10000));
    EXPECT_GT(resting.elapsed(), ShellMouseHoverTime);

    // Near the bottom edge it scrolls, a line every 100 ms.
    const int before = tree.verticalScrollBar()->value();
    // Half the margin above the bottom edge, so the point lies well inside the strip where a drag
    // scrolls.
    const QPoint edge(50, tree.viewport()->height() - TVcCustomShellTree::DragScrollMarginY / 2);
    QDragMoveEvent move(edge, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &move);
    // The timer is found by its object name, so renaming it in the tree breaks this lookup.
    const QTimer* ticks = tree.findChild<QTimer*>(QStringLiteral("DragScrollTimer"));
    ASSERT_NE(ticks, nullptr);
    EXPECT_EQ(ticks->interval(), TVcCustomShellTree::DragScrollInterval);
    // The bar must pass before + 1, so one line scrolled is not enough and the timer has to keep
    // ticking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.verticalScrollBar()->value() > before + 1; }, 10000));
    QDragLeaveEvent leave;
    QApplication::sendEvent(tree.viewport(), &leave);
    EXPECT_FALSE(ticks->isActive()) << "no scrolling once the drag left";

    // A node opened once and closed again is not opened by resting on it:
    // not at the first tick after the hover time (a lower bound on the clock,
    // which a busy machine only lengthens).
    tree.collapse(folder0);
    tree.scrollTo(folder0, QAbstractItemView::PositionAtCenter);
    const QPoint again = tree.visualRect(folder0).center();
    // Makes sure the point hits Folder0 after scrolling; over another row the check below would
    // pass without testing anything.
    ASSERT_EQ(tree.indexAt(again), QModelIndex(folder0));
    QDragEnterEvent enter2(again, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &enter2);
    QTest::qWait(ShellMouseHoverTime + 10);
    // Forces a tick once the hover time has passed, so the tree has made its decision by the time
    // the node is checked.
    ASSERT_TRUE(fixtures::FireTimer(*ticks));
    EXPECT_FALSE(tree.isExpanded(folder0));
    QDragLeaveEvent leave2;
    QApplication::sendEvent(tree.viewport(), &leave2);
}

TEST(ShellTree, ABaseFolderRootsTheTree)
{
    fixtures::ShellSandbox sandbox("tree_base");
    sandbox.Folder("home/Documents/A");
    TVcShellTree tree;
    tree.FillTree();
    // Setting the base folder is enough to root the tree anew: Documents becomes the single top
    // node and is selected, with no further fill.
    tree.BaseFolder()->SetPathName(sandbox.Documents());
    ASSERT_EQ(tree.Model()->rowCount(), 1);
    EXPECT_EQ(Root(tree).data().toString(), "Documents");
    EXPECT_EQ(ChildTexts(tree, Root(tree)), QStringList { "A" });
    EXPECT_EQ(tree.SelectedPathName(), sandbox.Documents());
    tree.SelectIdList(PathToPidl(sandbox.Documents() + "/A"));
    // A lies one level below the root and five are asked for, so the climb has to stop early and
    // without an error.
    tree.GoUp(5);
    EXPECT_EQ(tree.SelectedPathName(), sandbox.Documents()) << "no higher than the root";
}

TEST(ShellTree, AScreenReaderReadsTheNodesByName)
{
    fixtures::ShellSandbox sandbox("tree_access");
    TVcShellTree tree;
    tree.show();
    tree.FillTree();
    // Qt keeps the interface and frees it, so it is not deleted here.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&tree);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::Tree);
    QStringList names;
    // A child can come back null and is skipped. The names are collected first and searched
    // afterwards, so the test does not depend on their places.
    for (int i = 0; i < view->childCount(); ++i)
        if (QAccessibleInterface* child = view->child(i))
            names.append(child->text(QAccessible::Name));
    EXPECT_TRUE(names.contains("Desktop"));
    EXPECT_TRUE(names.contains("home"));
    EXPECT_TRUE(names.contains("USB stick"));
}

TEST(ShellCombo, TheDesktopItsFoldersAndTheChainToTheFolderIndented)
{
    fixtures::ShellSandbox sandbox("combo_entries");
    sandbox.Folder("home/Documents/Data/Projects");
    sandbox.Folder("home/Desktop/Drafts");
    TVcShellCombo combo;
    TVcShellList list;
    combo.SetShellList(&list);
    combo.show();
    // The combo is linked to the list alone here, and opening a folder in the list fills it.
    list.Folder()->SetPathName(sandbox.Documents() + "/Data/Projects");
    struct Entry {
        QString caption;
        int indent;
    };
    // The chain from home down to Projects is put in right below home, ahead of the desktop's
    // other items. The indent is the depth below the desktop, so Projects, four steps down, has 4.
    // Folders beside the chain, such as home/Desktop, are left out.
    const Entry expected[] = {
        { "Desktop", 0 },
        { "home", 1 },
        { "Documents", 2 },
        { "Data", 3 },
        { "Projects", 4 },
        { "/", 1 },
        { "USB stick", 1 },
        { "Drafts", 1 },
    };
    // Stops the test when the counts differ, as the loop would otherwise read past the end of the
    // expected entries.
    ASSERT_EQ(combo.count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < combo.count(); ++i) {
        EXPECT_EQ(combo.GetItem(i)->GetCaption(), expected[i].caption) << i;
        EXPECT_EQ(combo.GetItem(i)->GetIndentLevel(), expected[i].indent) << i;
    }
    EXPECT_EQ(combo.currentIndex(), 4);
    EXPECT_EQ(combo.GetComboData(4)->AbsolutePidl(), PathToPidl(sandbox.Documents() + "/Data/Projects"));

    // Going up two levels from Projects: Documents.
    combo.GoUp(2);
    EXPECT_EQ(list.Folder()->PathName(), sandbox.Documents());
    EXPECT_EQ(combo.currentText(), "Documents");

    // An entry chosen moves the list.
    emit combo.activated(combo.findText("USB stick"));
    EXPECT_EQ(list.Folder()->PathName(), sandbox.Volume());

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&combo);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Value), "USB stick");
}

TEST(ShellCombo, TheDropDownReachesTheScreensBottom)
{
    fixtures::ShellSandbox sandbox("combo_dropdown");
    TVcShellCombo combo;
    combo.move(10, 40);
    combo.show();
    combo.showPopup();
    // The pixels left between the combo and the bottom of the screen. With a bottom at 767 and the
    // combo ending at 65, it is 767 - 65 - 1 = 701, and items 20 high would give 35 rows: the
    // division drops a row that does not fit whole.
    const int below = combo.screen()->geometry().bottom() - combo.mapToGlobal(QPoint(0, combo.height())).y() - 1;
    EXPECT_EQ(combo.GetDropDownCount(), below / combo.GetItemHeight());
    combo.hidePopup();
    // The automatic count is switched off first, as opening the list would otherwise work the
    // number out again and replace the 5.
    combo.SetAutoDropDownCount(false);
    combo.SetDropDownCount(5);
    combo.showPopup();
    EXPECT_EQ(combo.GetDropDownCount(), 5);
    combo.hidePopup();
}

TEST(ShellCombo, WithoutAWindowNothingIsFilled)
{
    fixtures::ShellSandbox sandbox("combo_nowindow");
    TVcShellCombo combo;
    // The combo has not been shown, so filling it leaves it empty; the other combo tests call show
    // first.
    combo.FillItems();
    EXPECT_EQ(combo.count(), 0);
}

} // namespace
