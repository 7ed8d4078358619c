// The shell list over a sandboxed folder tree: columns, sorting, the file
// filter, the keys, re-reading after changes made by other processes, drops
// and what a screen reader reads of its rows.
#include "shellctrls/shell/VcDeviceChange.h"
#include "shellctrls/shell/VcShellDragDrop.h"
#include "shellctrls/shell/VcShellUI.h"
#include "shellctrls/views/VcShellCombo.h"
#include "shellctrls/views/VcShellList.h"

#include "controls/drawing/VcProperties.h"

#include "ShellSandbox.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using fixtures::L;

// Gives the captions from the top row down, so comparing the result checks the row order as well
// as the contents.
QStringList Names(const TVcCustomShellList& list)
{
    QStringList names;
    for (int r = 0; r < list.Model()->rowCount(); ++r)
        names.append(list.Model()->Row(r)->data->DisplayName());
    return names;
}

// For checks where the order doesn't matter. A set also folds duplicates, so a name listed twice
// would go unnoticed here.
QSet<QString> NameSet(const TVcCustomShellList& list)
{
    const QStringList names = Names(list);
    return QSet<QString>(names.begin(), names.end());
}

// A missing name is recorded as a failure but doesn't stop the test: ASSERT macros need a function
// returning void, so this uses EXPECT and hands the invalid index on to the caller.
QModelIndex RowOf(const TVcCustomShellList& list, const QString& name)
{
    const QModelIndex row = list.FindRow(name);
    EXPECT_TRUE(row.isValid()) << name.toStdString();
    return row;
}

// Makes the row both current and the sole selection. ClearAndSelect drops what was selected
// before, and Rows widens the selection from one cell to all columns of the row.
void Select(TVcCustomShellList& list, const QString& name)
{
    list.selectionModel()->setCurrentIndex(
        RowOf(list, name), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

using fixtures::Quoted;
using fixtures::RunOther;

// Sends a real mouse click, so the header's own handling is tested too. The point lies 5 pixels
// inside the section's left edge, clear of the boundary, where a press could start a resize
// instead.
void ClickHeader(TVcCustomShellList& list, int column)
{
    QHeaderView* header = list.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

// A list of its own, shown, on the sandbox's documents.
struct ShownList {
    // The folder's files must be written before this runs: setting the path fills the list, and
    // the tests read the rows straight afterwards without waiting. Showing it first gives the rows
    // real positions for mouse and drop tests.
    explicit ShownList(const QByteArray& folder)
    {
        list.resize(700, 400);
        list.SetViewStyle(TVcCustomListView::TViewStyle::vsReport);
        list.show();
        list.Folder()->SetPathName(folder);
    }
    // The tests declare their sandbox before the ShownList, and locals are destroyed in reverse
    // order, so the list is gone before the folder tree it shows.
    TVcShellList list;
};

// Checks the default options twice, as a number and as the text that gets stored. 16027 has ten
// bits set, as many as there are names in the text.
TEST(ShellList, PublishedOptionsAndDefaults)
{
    TVcShellList list;
    EXPECT_EQ(list.GetOptions().Mask(), 16027u);
    EXPECT_EQ(ReadStoredPropertyText(list, "Options"),
        "[sloAutoFill, sloNonFilesystemAncestors, sloDefaultKeyHandling, sloContextMenus, sloDynamicRefresh, "
        "sloOleDrag, sloOleDrop, sloFolderContextMenu, sloShowHidden, sloFilesCanBeFolders]");
    // The stored form carries quotes around the string, and the getter returns the value without
    // them.
    WriteStoredProperty(list, "FileFilter", "'*.txt'");
    EXPECT_EQ(list.GetFileFilter(), "*.txt");
    EXPECT_EQ(list.GetShellSortColumn(), 1);
    EXPECT_TRUE(IsPropertyStored(list, "Folder"));
    TVcShellCombo combo;
    // Attaching a combo changes whether the list's folder is stored: on its own the list stores
    // it, with a combo it doesn't.
    combo.SetShellList(&list);
    EXPECT_FALSE(IsPropertyStored(list, "Folder")) << "the combo gives it";
}

TEST(ShellList, ColumnsAndTheirFirstWidths)
{
    fixtures::ShellSandbox sandbox("list_columns");
    // Widths are shared by all lists in the process, so those left by an earlier test have to go
    // before the first widths can be checked.
    TVcCustomShellList::ForgetColumnWidths();
    TVcShellList list;
    // The four widths add up to 480 in a list 700 wide. With the last column filling the rest, it
    // could not be expected to stay at 120.
    list.SetFillLastColumn(false);
    list.resize(700, 400);
    list.show();
    list.Folder()->SetPathName(sandbox.Documents());
    const QStringList captions = { "Name", "Size", "Type", "Modified" };
    const int widths[] = { 200, 60, 100, 120 };
    // An ASSERT, because the loop below indexes four columns and two four-element arrays.
    ASSERT_EQ(list.Model()->columnCount(), 4);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list.Model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        EXPECT_EQ(list.header()->sectionSize(c), widths[c]) << c;
    }
    // The value may also hold a vertical flag, so only the horizontal part is compared.
    EXPECT_EQ(list.Model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);

    // A width the user gives is kept for the next folder of any list.
    list.header()->resizeSection(0, 260);
    list.Folder()->SetPathName(sandbox.Home());
    EXPECT_EQ(list.header()->sectionSize(0), 260);
    // This list is never shown or resized, so the 260 can only come from the shared widths.
    TVcShellList other;
    other.Folder()->SetPathName(sandbox.Documents());
    EXPECT_EQ(other.header()->sectionSize(0), 260);
    // Puts the shared state back, so the 260 doesn't leak into tests that run later.
    TVcCustomShellList::ForgetColumnWidths();
}

TEST(ShellList, SortingByHeaderClicks)
{
    fixtures::ShellSandbox sandbox("list_sort");
    // The sizes run against the names: c.txt has 1 byte, b.txt 9 and a.txt 3000. Sorting by size
    // therefore gives c, b, a, which can't be mistaken for the order by name.
    sandbox.Write("home/Documents/b.txt", "123456789");
    sandbox.Write("home/Documents/a.txt", QByteArray(3000, 'x'));
    sandbox.Write("home/Documents/c.txt", "1");
    sandbox.Folder("home/Documents/zeta");
    ShownList shown(sandbox.Documents());
    TVcShellList& list = shown.list;
    struct Step {
        int column; // clicked, -1: none
        // Counted from 1, with the sign as the direction, because a zero column could carry no
        // sign. Name ascending is 1 and descending -1; Size descending is -2.
        int sortColumn;
        QStringList names;
    };
    // The steps build on each other and can't be reordered. A click on the sorted column flips the
    // sign (1 to -1, 2 to -2), and a click on another column starts ascending. That is why the
    // last click on Name gives 1, although Name was last sorted as -1.
    const Step steps[] = {
        { -1, 1, { "zeta", "a.txt", "b.txt", "c.txt" } },
        // Descending is the folder's order reversed, folders last.
        { 0, -1, { "c.txt", "b.txt", "a.txt", "zeta" } },
        { 1, 2, { "zeta", "c.txt", "b.txt", "a.txt" } },
        { 1, -2, { "a.txt", "b.txt", "c.txt", "zeta" } },
        { 0, 1, { "zeta", "a.txt", "b.txt", "c.txt" } },
    };
    for (const Step& s : steps) {
        if (s.column >= 0)
            ClickHeader(list, s.column);
        EXPECT_EQ(list.GetShellSortColumn(), s.sortColumn) << s.column;
        EXPECT_EQ(Names(list), s.names) << s.column;
        // Turns the signed number back into a header section: -2 becomes 2, then section 1, which
        // is Size.
        EXPECT_EQ(list.header()->sortIndicatorSection(), std::abs(s.sortColumn) - 1);
        EXPECT_EQ(
            list.header()->sortIndicatorOrder(), s.sortColumn < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

TEST(ShellList, FileFilter)
{
    fixtures::ShellSandbox sandbox("list_filter");
    // Each name tests one rule: A.TXT that case is ignored, d.txt.bak that a pattern must match to
    // the end of the name, and " e.doc" that a leading space counts.
    for (const char* name : { "A.TXT", "b.doc", "c.xls", "d.txt.bak", " e.doc" })
        sandbox.Write(QByteArray("home/Documents/") + name);
    // A folder whose name looks like a file's. It is expected in every case below, even where no
    // pattern matches .xls, because the filter applies to files only.
    sandbox.Folder("home/Documents/folder.xls");
    ShownList shown(sandbox.Documents());
    TVcShellList& list = shown.list;
    struct Case {
        QString filter;
        QStringList names;
    };
    const QStringList all = { "folder.xls", " e.doc", "A.TXT", "b.doc", "c.xls", "d.txt.bak" };
    // An empty filter shows everything, but an empty pattern between two semicolons adds nothing:
    // "*.none;;*.xls" lists just c.xls beside the folder. The space in " *.doc" is part of the
    // pattern, so b.doc is left out.
    const Case cases[] = {
        { "*.txt;*.doc", { "folder.xls", " e.doc", "A.TXT", "b.doc" } },
        { "*", all },
        { "*.*", all },
        { "", all },
        { " *.doc", { "folder.xls", " e.doc" } },
        { "*.none;;*.xls", { "folder.xls", "c.xls" } },
    };
    // One list takes all the filters in turn, so this also checks that rows hidden by one filter
    // return with the next, as c.xls does when "*.txt;*.doc" gives way to "*".
    for (const Case& c : cases) {
        list.SetFileFilter(c.filter);
        EXPECT_EQ(NameSet(list), QSet<QString>(c.names.begin(), c.names.end())) << c.filter.toStdString();
    }
    // The desktop's own items (home, the root, volumes) are never filtered.
    list.SetFileFilter("*.txt");
    // Clearing leaves an empty id list, which stands for the desktop.
    list.Folder()->Clear();
    EXPECT_TRUE(Names(list).contains("home"));
    EXPECT_TRUE(Names(list).contains("USB stick"));
}

TEST(ShellList, BackspaceGoesUpAndEnterOpensFoldersInPlace)
{
    fixtures::ShellSandbox sandbox("list_keys");
    // Never passed to the list: constructing it is enough to put it in place. It must live as long
    // as the actions whose calls it records.
    fixtures::RecordingUserInterface ui;
    // Writing the file also creates the Projects folder above it, which the test then enters.
    sandbox.Write("home/Documents/Projects/plan.txt");
    sandbox.Write("home/Documents/report.txt");
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new TVcShellList(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    // A Return that the list doesn't use travels up to the dialog, which clicks its default
    // button. That makes the dialog closing a sign of who handled the key.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(list);
    layout->addWidget(ok);
    dialog.show();
    list->Folder()->SetPathName(sandbox.Documents());
    list->setFocus();

    Select(*list, "Projects");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(list->Folder()->PathName(), sandbox.Documents() + "/Projects");
    EXPECT_TRUE(dialog.isVisible()) << "Enter on a folder is not the dialog's";
    EXPECT_EQ(Names(*list), QStringList { "plan.txt" });

    // Each press climbs one level: Projects, Documents, home, desktop. The fourth press has
    // nowhere to go and must leave the empty id list as it is.
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->Folder()->PathName(), sandbox.Documents());
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->Folder()->PathName(), sandbox.Home());
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->Folder()->IdList().Count(), 0) << "home's parent is the desktop";
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->Folder()->IdList().Count(), 0) << "nothing above the desktop";

    list->Folder()->SetPathName(sandbox.Documents());
    Select(*list, "report.txt");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible()) << "Enter on a file is the dialog's";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Enter on the file only accepted the dialog; the list must not open the file as well.
    EXPECT_TRUE(ui.opened.empty());
}

TEST(ShellList, OpeningFilesLinksAndSeveralItems)
{
    fixtures::ShellSandbox sandbox("list_open");
    fixtures::RecordingUserInterface ui;
    const QByteArray a = sandbox.Write("home/Documents/a.txt");
    const QByteArray b = sandbox.Write("home/Documents/b.txt");
    sandbox.Write("home/Data/Projects/x.txt");
    // MakeLink returns 0 on success. Without the link the later steps would mean nothing, so a
    // failure ends the test here.
    ASSERT_EQ(vcfs::MakeLink(sandbox.Home() + "/Data/Projects", sandbox.Documents() + "/to projects"), 0);
    ShownList shown(sandbox.Documents());
    TVcShellList& list = shown.list;

    Select(list, "a.txt");
    list.OpenSelection();
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(ui.opened[0], a);

    // Selects every row and then takes the link out again, which leaves a.txt and b.txt. The
    // record still holds the first opening, so the expected list is a, then a and b.
    list.selectAll();
    list.selectionModel()->select(
        RowOf(list, "to projects"), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    list.OpenSelection();
    EXPECT_EQ(ui.opened, (std::vector<QByteArray> { a, a, b })) << "both at once";

    // A double click on a link to a folder opens the folder it names.
    const QRect cell = list.visualRect(RowOf(list, "to projects"));
    Select(list, "to projects");
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    // The path is the target's own, not one leading through "to projects" in Documents.
    EXPECT_EQ(list.Folder()->PathName(), sandbox.Home() + "/Data/Projects");
    EXPECT_EQ(Names(list), QStringList { "x.txt" });
}

TEST(ShellList, F2RenamesAndARefusedNameKeepsTheCaption)
{
    fixtures::ShellSandbox sandbox("list_rename");
    fixtures::RecordingUserInterface ui;
    sandbox.Write("home/Documents/old.txt");
    ShownList shown(sandbox.Documents());
    TVcShellList& list = shown.list;
    list.setFocus();
    Select(list, "old.txt");
    // Kept to compare by address later: after the rename, the row must still hold this same object
    // and not a new one for the new name.
    TVcShellListData* data = list.GetShellData(RowOf(list, "old.txt"));

    QTest::keyClick(&list, Qt::Key_F2);
    ASSERT_TRUE(list.IsEditingLabel());
    // Qt's item views create their editors as children of the viewport, so the line edit is
    // searched for there.
    auto* editor = list.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "old.txt");
    editor->setText("new.txt");
    QTest::keyClick(editor, Qt::Key_Return);
    // The rename need not be finished when the key press returns, so the test waits up to 10
    // seconds for the file to appear under its new name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vcfs::Exists(sandbox.Documents() + "/new.txt"); }, 10000));
    EXPECT_FALSE(vcfs::Exists(sandbox.Documents() + "/old.txt"));
    EXPECT_EQ(list.GetShellData(RowOf(list, "new.txt")), data) << "the row keeps its data";

    Select(list, "new.txt");
    QTest::keyClick(&list, Qt::Key_F2);
    // The first editor was closed with its edit, so the pointer is fetched again and not reused.
    editor = list.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("bad|name.txt");
    QTest::keyClick(editor, Qt::Key_Return);
    // The refusal arrives as a message in the recording interface. Waiting for it ensures the
    // attempt is over before the file and the caption are checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.messages.size() == 1u; }, 10000));
    EXPECT_TRUE(vcfs::Exists(sandbox.Documents() + "/new.txt"));
    EXPECT_EQ(Names(list), QStringList { "new.txt" });
}

TEST(ShellList, DelMovesToTheTrashAfterThePrompt)
{
    fixtures::ShellSandbox sandbox("list_delete");
    fixtures::RecordingUserInterface ui;
    sandbox.Write("home/Documents/keep.txt");
    const QByteArray gone = sandbox.Write("home/Documents/gone.txt");
    ShownList shown(sandbox.Documents());
    TVcShellList& list = shown.list;
    list.setFocus();
    Select(list, "gone.txt");

    // The prompt is answered with no: the question is counted, but the file and its row stay.
    ui.answer = false;
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_TRUE(vcfs::Exists(gone));
    EXPECT_EQ(Names(list), (QStringList { "gone.txt", "keep.txt" }));

    ui.answer = true;
    // Shift makes no difference here: the question is still asked, and the file still ends up in
    // the trash. The row is gone as soon as the key press returns.
    QTest::keyClick(&list, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(ui.questions.size(), 2u);
    EXPECT_FALSE(vcfs::Exists(gone));
    EXPECT_TRUE(vcfs::Exists(sandbox.Path("data/Trash/files/gone.txt")));
    EXPECT_EQ(Names(list), QStringList { "keep.txt" });
}

TEST(ShellList, AFileMadeByAnotherProcessAppearsAndTheOtherRowsKeepTheirData)
{
    fixtures::ShellSandbox sandbox("list_notify");
    sandbox.Write("home/Documents/a.txt");
    sandbox.Write("home/Documents/b.txt");
    ShownList shown(sandbox.Documents());
    TVcShellList& list = shown.list;
    // Both addresses are kept to show that a re-read adds and removes single rows and doesn't
    // rebuild those that stay.
    TVcShellListData* a = list.GetShellData(RowOf(list, "a.txt"));
    TVcShellListData* b = list.GetShellData(RowOf(list, "b.txt"));

    // Without the focus the list re-reads 2 s after the last change.
    QLineEdit elsewhere;
    // A second window takes the focus away, because the list picks its delay by whether it has the
    // focus. The events are then processed so that the change arrives before the file is made.
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(list.hasFocus());
    RunOther("echo x > " + Quoted(sandbox.Documents() + "/new.txt"));
    // The notice from the file system takes its own time, so the test first waits until a re-read
    // is scheduled, and checks the interval while it is still pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.FolderRefresh().IsPending(); }, 10000));
    EXPECT_EQ(list.FolderRefresh().Interval(), ShellRefreshDelayUnfocused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.FindRow("new.txt").isValid(); }, 10000));
    EXPECT_EQ(list.GetShellData(RowOf(list, "a.txt")), a);
    EXPECT_EQ(list.GetShellData(RowOf(list, "b.txt")), b);

    // With the focus, 400 ms; a deleted file goes.
    QApplication::setActiveWindow(&list);
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    // Both changes come from one command, so they fall within one delay and one re-read. Otherwise
    // Sub might still be missing when b.txt disappears and the exact list of names is compared.
    RunOther(
        "rm " + Quoted(sandbox.Documents() + "/b.txt") + " && mkdir " + Quoted(sandbox.Documents() + "/Sub"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.FolderRefresh().IsPending(); }, 10000));
    EXPECT_EQ(list.FolderRefresh().Interval(), ShellRefreshDelayFocused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.FindRow("b.txt").isValid(); }, 10000));
    EXPECT_EQ(Names(list), (QStringList { "Sub", "a.txt", "new.txt" }));
    EXPECT_EQ(list.GetShellData(RowOf(list, "a.txt")), a);
}

TEST(ShellList, ADropOfTwoFileUrlsOnAFolderRowMovesThem)
{
    fixtures::ShellSandbox sandbox("list_drop");
    fixtures::RecordingUserInterface ui;
    const QByteArray one = sandbox.Write("home/one.txt");
    // The byte 0xff can't occur in valid UTF-8, so this file is found again only if its path
    // travels through the URL list as raw bytes.
    const QByteArray two = sandbox.Write("home/two\xff.txt");
    sandbox.Folder("home/Documents/Target");
    ShownList shown(sandbox.Documents());
    TVcShellList& list = shown.list;
    // The events below hold only a plain pointer to this data, so it has to outlive them; it is
    // replaced only once the first drop is over.
    std::unique_ptr<QMimeData> data(BuildFileUrlList({ one, two }));
    const QPoint at = list.visualRect(RowOf(list, "Target")).center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;

    // Enter, move and drop are sent to the viewport in the order a real drag gives them. With no
    // modifier key the list picks a move from the two actions offered, as source and target lie on
    // the same volume.
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::MoveAction) << "same volume: moved";
    QDropEvent drop(at, actions, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());

    EXPECT_FALSE(vcfs::Exists(one));
    EXPECT_FALSE(vcfs::Exists(two));
    EXPECT_TRUE(vcfs::Exists(sandbox.Documents() + "/Target/one.txt"));
    EXPECT_TRUE(vcfs::Exists(sandbox.Documents() + "/Target/two\xff.txt"));
    EXPECT_TRUE(ui.messages.empty());

    // Dropped on empty space: into the list's own folder, which re-reads.
    const QByteArray three = sandbox.Write("home/three.txt");
    data.reset(BuildFileUrlList({ three }));
    // The folder holds just the Target row, so a point 5 pixels above the bottom edge has no row
    // under it.
    const QPoint below(20, list.viewport()->height() - 5);
    QDragEnterEvent enter2(below, actions, data.get(), Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(list.viewport(), &enter2);
    QDropEvent drop2(below, actions, data.get(), Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(list.viewport(), &drop2);
    EXPECT_TRUE(vcfs::Exists(three)) << "Ctrl copies";
    EXPECT_TRUE(list.FindRow("three.txt").isValid());
}

// A list whose drags can be started from a test; notes whether its marker
// is set while the drag is being made.
class DragList : public TVcShellList {
public:
    using TVcShellList::startDrag;
    // Set once and never cleared, so it still tells after the drag what was seen during it.
    bool markedDuringDrag = false;

protected:
    // Looks at the marker at the moment a child is added, which is when the drag object is being
    // made. Children added at other times don't count, because the marker is then off. Every event
    // still goes on to the base class.
    bool event(QEvent* event) override
    {
        // The drag object is made a child of the list (not a QDrag yet when
        // it arrives).
        if (event->type() == QEvent::ChildAdded && DragStarted())
            markedDuringDrag = true;
        return TVcShellList::event(event);
    }
};

TEST(ShellList, TheDragStartedMarkerEndsWithTheDrag)
{
    fixtures::ShellSandbox sandbox("list_dragmark");
    sandbox.Write("home/Documents/a.txt");
    DragList list;
    list.resize(400, 300);
    list.show();
    list.Folder()->SetPathName(sandbox.Documents());
    Select(list, "a.txt");
    // Whatever the drag loop does here, it ends with Escape.
    QTimer::singleShot(200, &list, [&] { QTest::keyClick(list.window(), Qt::Key_Escape); });
    // Doesn't return until the drag is over, so the timer with the Escape key has to be started
    // before this call. After it the marker must be off again and, as nothing was dropped, the
    // file still in place.
    list.startDrag(Qt::CopyAction | Qt::MoveAction);
    EXPECT_TRUE(list.markedDuringDrag);
    EXPECT_FALSE(list.DragStarted());
    EXPECT_TRUE(vcfs::Exists(sandbox.Documents() + "/a.txt"));
}

TEST(ShellList, AScreenReaderReadsTheRowsByName)
{
    fixtures::ShellSandbox sandbox("list_access");
    sandbox.Write("home/Documents/report.txt", "1234");
    sandbox.Folder("home/Documents/Archive");
    ShownList shown(sandbox.Documents());
    // Qt keeps and frees this interface itself, so the test must not delete it.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&shown.list);
    ASSERT_NE(view, nullptr);
    QStringList names;
    // The children are the single cells, header cells included, so captions and sizes turn up in
    // the same list. The 4-byte file reads as "1KB" because sizes are rounded up to whole
    // kilobytes.
    for (int i = 0; i < view->childCount(); ++i)
        if (QAccessibleInterface* child = view->child(i))
            names.append(child->text(QAccessible::Name));
    EXPECT_TRUE(names.contains("report.txt"));
    EXPECT_TRUE(names.contains("Archive"));
    EXPECT_TRUE(names.contains("Size")) << "the header too";
    EXPECT_TRUE(names.contains("1KB"));
}

TEST(ShellList, NewFolderWithoutWaitingAndItsNameEdited)
{
    fixtures::ShellSandbox sandbox("list_newfolder");
    fixtures::RecordingUserInterface ui;
    // Takes the default name beforehand, so the new folder has to become "New Folder (2)".
    sandbox.Folder("home/Documents/New Folder");
    ShownList shown(sandbox.Documents());
    TVcShellList& list = shown.list;
    ASSERT_TRUE(list.MakeNewFolder(true));
    EXPECT_TRUE(list.FindRow("New Folder (2)").isValid()) << "listed at once";
    // The row is there when MakeNewFolder returns, but the name editor may open later, so only the
    // editor is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.IsEditingLabel(); }, 10000));
    EXPECT_EQ(list.currentIndex(), RowOf(list, "New Folder (2)"));
}

TEST(ShellList, VolumesComingAndGoingRefillTheDesktop)
{
    fixtures::ShellSandbox sandbox("list_volumes");
    const QByteArray second = sandbox.Folder("media/Card");
    TVcShellList list;
    list.Folder()->Clear();
    list.FillList();
    EXPECT_FALSE(list.FindRow("Card").isValid());
    const QByteArray usb = sandbox.Volume();
    // The paths are captured by value, because the source can be called after these locals are
    // gone. It names the stick again, since its result is the whole set of volumes and not just
    // the new one.
    SetVolumeSource([usb, second] {
        return std::vector<TVcVolume> { { usb, QStringLiteral("USB stick"), true },
            { second, QStringLiteral("Card"), true } };
    });
    // Makes the handler compare the volumes now, without waiting for a notice. The list is
    // refilled within this call, so the next line can look for Card at once.
    DeviceChangeHandler()->Poll();
    EXPECT_TRUE(list.FindRow("Card").isValid());
}

} // namespace
