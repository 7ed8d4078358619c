// New folders, drag data, drops, the trash and names that are hostile to
// text: the file operations of the shell layer.
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellData.h"
#include "shellctrls/shell/VcShellDragDrop.h"
#include "shellctrls/shell/VcShellMenus.h"
#include "shellctrls/shell/VcShellUtils.h"

#include "ShellSandbox.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

using fixtures::L;

// A file's bytes, read by its name's bytes (QFile takes names as text).
QByteArray ReadBytes(const QByteArray& path)
{
    // A file that cannot be opened gives an empty array, the same as an empty file. In the trash
    // test such a result fails the prefix check, so the entry is passed over.
    QByteArray bytes;
    if (FILE* f = std::fopen(path.constData(), "rb")) {
        char buffer[4096];
        size_t n;
        // fread returns 0 at the end of the file and on an error alike, so a read that breaks off
        // midway gives the bytes read up to there.
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, static_cast<qsizetype>(n));
        std::fclose(f);
    }
    return bytes;
}

// Names that text handling tends to break: not UTF-8, a line break, the
// longest name a file system takes, Cyrillic.
std::vector<QByteArray> HostileNames()
{
    // The order matters: the tests pick entries by index (0 is not UTF-8, 2 is the 255-byte name,
    // 3 is Cyrillic), and the drag data test counts on five entries with its i % 5. New names need
    // those places checked.
    return {
        QByteArray("bad \xff\xfe\xc3 bytes.txt"),
        QByteArray("line\nbreak"),
        QByteArray(255, 'L'),
        QByteArray("Проект №1.o10"),
        QByteArray("  spaces and % and #  "),
    };
}

TEST(NewFolder, TakesTheFirstFreeNumber)
{
    fixtures::ShellSandbox sandbox("new_folder");
    fixtures::RecordingUserInterface ui;
    // The first name has no number and counting starts at 2, so with these two taken the next free
    // one is "New Folder (3)".
    sandbox.Folder("home/New Folder");
    sandbox.Folder("home/New Folder (2)");
    QByteArray created;
    ASSERT_TRUE(CreateNewFolder(sandbox.Home(), created));
    EXPECT_EQ(created, sandbox.Path("home/New Folder (3)"));
    EXPECT_TRUE(vcfs::IsDirectory(created));
    // A slash at the end of the parent must not be doubled in the result. The folder made by the
    // first call now holds number 3, so this call moves on to 4.
    ASSERT_TRUE(CreateNewFolder(sandbox.Home() + "/", created));
    EXPECT_EQ(created, sandbox.Path("home/New Folder (4)"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(NewFolder, AnEmptyParentIsTheCurrentDirectory)
{
    fixtures::ShellSandbox sandbox("new_folder_cwd");
    // The working directory belongs to the whole process, so it is kept here and put back before
    // the test ends.
    const QByteArray before = vcfs::CurrentDirectory();
    ASSERT_EQ(::chdir(sandbox.Documents().constData()), 0);
    QByteArray created;
    // The result is stored instead of asserted at once: a failed ASSERT returns from the test,
    // which would leave the process inside the sandbox for the tests after it.
    const bool made = CreateNewFolder(QByteArray(), created);
    ASSERT_EQ(::chdir(before.constData()), 0);
    ASSERT_TRUE(made);
    // The empty parent still gives a full path, built from the working directory at the time of
    // the call.
    EXPECT_EQ(created, sandbox.Documents() + "/New Folder");
}

TEST(NewFolder, ShortNamesWhenAllLongNamesAreTaken)
{
    fixtures::ShellSandbox sandbox("new_folder_short");
    fixtures::RecordingUserInterface ui;
    sandbox.Folder("home/New Folder");
    // With the unnumbered folder this makes 50 taken names, which uses up the first round and
    // sends CreateNewFolder to the short names.
    for (int n = 2; n <= 50; ++n)
        sandbox.Folder("home/New Folder (" + QByteArray::number(n) + ")");
    // The second round counts in the same way but without space or brackets: "fldr" is taken, so
    // "fldr2" comes next.
    sandbox.Folder("home/fldr");
    QByteArray created;
    ASSERT_TRUE(CreateNewFolder(sandbox.Home(), created));
    EXPECT_EQ(created, sandbox.Path("home/fldr2"));
    // Starts at 3, since the call above has just made "fldr2". After this loop both rounds have 50
    // taken names each and nothing is left to try.
    for (int n = 3; n <= 50; ++n)
        sandbox.Folder("home/fldr" + QByteArray::number(n));
    EXPECT_FALSE(CreateNewFolder(sandbox.Home(), created));
    // The recorder has seen both calls, so a single message also shows that falling back to the
    // short names was silent.
    ASSERT_EQ(ui.messages.size(), 1u);
    // When every name is taken the message gives the plain name 'New Folder'. Compare the test
    // with the missing parent, where it gives the full path of the name that failed.
    EXPECT_EQ(ui.messages[0],
        QStringLiteral("Unable to create the folder 'New Folder'\n\n") + vcfs::ErrorText(EEXIST));
}

TEST(NewFolder, OneMessageWithTheLastErrorWhenNoFolderCanBeMade)
{
    // Both rounds fail at their first name for another reason than "exists":
    // once there were up to three messages, the last naming "exists", which
    // was not the reason. Now one message names the last failure.
    fixtures::ShellSandbox sandbox("new_folder_fails");
    fixtures::RecordingUserInterface ui;
    // A value that no call would produce shows that a failure leaves the caller's variable alone.
    QByteArray created = "unchanged";
    EXPECT_FALSE(CreateNewFolder(sandbox.Path("home/missing"), created));
    EXPECT_EQ(created, "unchanged");
    ASSERT_EQ(ui.messages.size(), 1u);
    // The path ends in "fldr" because that was the last name tried. A missing parent gives ENOENT
    // at once, so neither round goes on to its numbered names.
    EXPECT_EQ(ui.messages[0],
        QStringLiteral("Unable to create the folder '") + QFile::decodeName(sandbox.Path("home/missing/fldr"))
            + QStringLiteral("'\n\n") + vcfs::ErrorText(ENOENT));
}

// The controls speaking Russian give the program's Russian reasons, and
// their own texts about a folder that went while a command on it ran.
TEST(RussianTexts, ReasonsAndVanishedFoldersReadInRussian)
{
    fixtures::ShellSandbox sandbox("russian_reasons");
    fixtures::RecordingUserInterface ui;
    // The language set by SetShellLanguage outlasts the test, and a failed ASSERT leaves the
    // function early. The destructor puts English back on every way out, so later tests do not
    // read Russian texts.
    struct LanguageGuard {
        ~LanguageGuard() { SetShellLanguage(TVcShellLanguage::slEnglish); }
    } guard;
    SetShellLanguage(TVcShellLanguage::slRussian);
    EXPECT_EQ(vcfs::ErrorText(EACCES), QStringLiteral("нет доступа"));
    // EXDEV has no Russian wording here, so the text is the one the C++ library gives for that
    // error number.
    EXPECT_EQ(vcfs::ErrorText(EXDEV), QString::fromStdString(std::generic_category().message(EXDEV)));
    QByteArray created;
    EXPECT_FALSE(CreateNewFolder(sandbox.Path("home/missing"), created));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0],
        QStringLiteral("Не удается создать папку '") + QFile::decodeName(sandbox.Path("home/missing/fldr"))
            + QStringLiteral("'\n\nнет такого файла или папки"));

    // Each row holds one text in both languages and is checked twice, once under each setting. The
    // %1 is still in the expected texts: ShellOwnText hands out the pattern and does not fill it
    // in.
    const struct {
        TVcShellOwnText Text;
        const char* English;
        const char* Russian;
    } twins[] = {
        { TVcShellOwnText::ItemFolderGone, "the item's folder cannot be opened",
            "Не удается открыть папку этого объекта." },
        { TVcShellOwnText::NotAFolder, "%1: no folder", "%1: это не папка" },
        { TVcShellOwnText::ParentFolderGone, "the folder's own folder cannot be opened",
            "Не удается открыть папку, в которой лежит эта папка." },
        { TVcShellOwnText::DesktopGone, "the desktop cannot be opened", "Не удается открыть рабочий стол." },
        { TVcShellOwnText::CannotOpenFolderAlone, "Cannot open the folder '%1'",
            "Не удается открыть папку '%1'" },
    };
    for (const auto& twin : twins)
        EXPECT_EQ(ShellOwnText(twin.Text), QString::fromUtf8(twin.Russian));
    // The folder "gone" was not made, so asking for the name of an item in it has to throw.
    // ADD_FAILURE is reached when nothing was thrown.
    try {
        PidlDisplayName(L({ sandbox.Home(), "gone", "a.txt" }));
        ADD_FAILURE() << "a name";
    } catch (const EVcShellError& e) {
        // The exception carries its text as UTF-8 bytes. The check stops at the opening quote,
        // before the part that depends on the sandbox's path.
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(QStringLiteral("Не удается открыть папку '")))
            << e.what();
    }
    // The guard would do this at the end of the test, but the English column has to be checked
    // before that.
    SetShellLanguage(TVcShellLanguage::slEnglish);
    for (const auto& twin : twins)
        EXPECT_EQ(ShellOwnText(twin.Text), QString::fromUtf8(twin.English));
    EXPECT_EQ(vcfs::ErrorText(EACCES), QStringLiteral("Permission denied"));
}

TEST(DragData, AFileUrlListOfAnyLengthKeepsEveryByte)
{
    // The old file-drop block had 260 bytes a name: longer names ran over
    // the block. A URL list has no such limit.
    std::vector<QByteArray> paths;
    // These paths are text alone and need not exist. Names with i % 5 == 2 come to 6 + 250 + 1 +
    // 255 bytes plus the number, so up to 516 bytes, and the number at the end keeps all 2000
    // distinct.
    for (int i = 0; i < 2000; ++i)
        paths.push_back("/deep/" + QByteArray(250, static_cast<char>('a' + i % 26)) + "/"
            + HostileNames()[i % 5] + QByteArray::number(i));
    paths.push_back("/" + QByteArray(4000, 'x'));
    std::unique_ptr<QMimeData> data(BuildFileUrlList(paths));
    EXPECT_EQ(FileUrlListPaths(data.get()), paths);
    // Qt's reading is compared by count, because names that are not UTF-8 would not survive the
    // way through QString.
    EXPECT_EQ(data->urls().size(), static_cast<qsizetype>(paths.size())) << "Qt's own reading agrees";
    // Entry 3 carries the Cyrillic name, which is valid UTF-8, so going to text and back gives the
    // same bytes.
    EXPECT_EQ(data->urls()[3].toLocalFile().toUtf8(), paths[3]) << "a name in UTF-8 as Qt reads it";
}

TEST(DragData, UrlListsOfOtherProgramsAreRead)
{
    QMimeData data;
    // One list with the variants a reader must take: a comment, an escaped space, the host
    // "localhost", %FF as one raw byte, a line ended by a bare line feed, the one-slash form and
    // an empty line. The http address names no local file and is left out of the result.
    data.setData(QStringLiteral("text/uri-list"),
        "# a comment\r\nfile:///home/a%20b.txt\r\nfile://localhost/tmp/%FF\nhttp://example.org/x\r\n"
        "file:/short/form\r\n\r\n");
    EXPECT_EQ(
        FileUrlListPaths(&data), (std::vector<QByteArray> { "/home/a b.txt", "/tmp/\xff", "/short/form" }));
    QMimeData none;
    EXPECT_TRUE(FileUrlListPaths(&none).empty());
    // Data that says nothing about its effects counts as allowing all three, and so does a null
    // pointer.
    EXPECT_EQ(DataObjectEffects(&none), deCopy | deMove | deLink);
    EXPECT_EQ(DataObjectEffects(nullptr), deCopy | deMove | deLink);
}

TEST(DropTarget, EffectsFollowKeysAndPlaces)
{
    fixtures::ShellSandbox sandbox("drop_effects");
    // The file and the target folder both lie in the sandbox's home. That makes the plain drag in
    // the first row a move and not a copy.
    const QByteArray file = sandbox.Write("home/a.txt");
    const QByteArray folder = sandbox.Folder("home/folder");
    std::unique_ptr<QMimeData> data(BuildFileUrlList({ file }));
    TVcShellDropTarget target(folder, nullptr);
    const quint32 all = deCopy | deMove | deLink;
    struct Case {
        const char* what;
        quint32 keyState;
        quint32 allowed;
        quint32 effect;
    };
    // The keys pick the wanted effect, then the allowed mask has its say. In the sixth row the
    // plain drag wants a move, the mask holds copy and link, and the result is a copy.
    const Case cases[] = {
        { "no key, same volume: move", ksLeftButton, all, deMove },
        { "Ctrl copies", ksLeftButton | ksControl, all, deCopy },
        { "Shift moves", ksLeftButton | ksShift, all, deMove },
        { "Ctrl+Shift links", ksLeftButton | ksControl | ksShift, all, deLink },
        { "Alt links", ksLeftButton | ksAlt, all, deLink },
        { "a move not allowed becomes a copy", ksLeftButton, deCopy | deLink, deCopy },
        { "nothing allowed", ksLeftButton, deNone, deNone },
    };
    for (const Case& c : cases)
        EXPECT_EQ(target.DragEnter(data.get(), c.keyState, c.allowed), c.effect) << c.what;

    TVcShellDropTarget home(sandbox.Home(), nullptr);
    EXPECT_EQ(home.DragEnter(data.get(), ksLeftButton, all), deNone) << "onto its own folder";
    std::unique_ptr<QMimeData> folderData(BuildFileUrlList({ folder }));
    // Ctrl asks for a copy, which is refused as well: copying a folder into a folder below itself
    // would keep meeting its own result.
    TVcShellDropTarget inside(sandbox.Folder("home/folder/inner"), nullptr);
    EXPECT_EQ(inside.DragEnter(folderData.get(), ksLeftButton | ksControl, all), deNone) << "into itself";
    EXPECT_EQ(GetPidlDropTarget(L({ sandbox.Home(), "a.txt" }), nullptr), nullptr) << "a file takes no drops";
    auto desktop = GetDesktopDropTarget(nullptr);
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->FolderPath(), sandbox.Desktop());
}

TEST(DropTarget, DropsCopyMoveAndLink)
{
    fixtures::ShellSandbox sandbox("drop");
    fixtures::RecordingUserInterface ui;
    const QByteArray file = sandbox.Write("home/a.txt", "content");
    sandbox.Write("home/tree/sub/b.txt", "bee");
    const QByteArray target = sandbox.Folder("home/target");
    TVcShellDropTarget drop(target, nullptr);

    std::unique_ptr<QMimeData> data(BuildFileUrlList({ file, sandbox.Path("home/tree") }));
    // Drop returns the effect that was carried out, and the keys count here without a mouse button
    // flag.
    EXPECT_EQ(drop.Drop(data.get(), ksControl, deCopy | deMove), deCopy);
    EXPECT_TRUE(vcfs::Exists(file)) << "a copy leaves the original";
    EXPECT_TRUE(vcfs::Exists(target + "/tree/sub/b.txt")) << "folders are copied whole";

    // Again: both names are taken now. Each failure is kept, one message.
    EXPECT_EQ(drop.Drop(data.get(), ksControl, deCopy), deNone);
    // The count covers both drops: none for the copy that worked, one for the two failures
    // together.
    EXPECT_EQ(ui.messages.size(), 1u);

    // A fresh file, since "a.txt" is already taken in the target and a move of it would meet the
    // same failure as the second copy.
    const QByteArray other = sandbox.Write("home/c.txt");
    std::unique_ptr<QMimeData> move(BuildFileUrlList({ other }));
    EXPECT_EQ(drop.Drop(move.get(), ksShift, deCopy | deMove), deMove);
    EXPECT_FALSE(vcfs::Exists(other));
    EXPECT_TRUE(vcfs::Exists(target + "/c.txt"));

    const QByteArray linked = sandbox.Write("home/d.txt");
    std::unique_ptr<QMimeData> link(BuildFileUrlList({ linked }));
    EXPECT_EQ(drop.Drop(link.get(), ksControl | ksShift, deLink), deLink);
    // The link takes the name of the original and holds its full path, so it does not depend on
    // the folder it lies in.
    EXPECT_EQ(vcfs::ReadLink(target + "/d.txt"), linked);
}

TEST(DropTarget, APipeIsNeitherReadNorCopied)
{
    // Reading a pipe nobody writes to never ends: a copy or a type name
    // that opened one would hang the program.
    fixtures::ShellSandbox sandbox("pipe");
    fixtures::RecordingUserInterface ui;
    const QByteArray pipe = sandbox.Path("home/pipe");
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    QString size, modified, type;
    // This call has to come back at all. If it opened the pipe to find the type, the test would
    // hang here instead of failing.
    GetFileDetails(L({ sandbox.Home(), "pipe" }), saFileSystem, size, modified, type);
    EXPECT_FALSE(type.isEmpty());
    TVcShellDropTarget drop(sandbox.Folder("home/target"), nullptr);
    std::unique_ptr<QMimeData> data(BuildFileUrlList({ pipe }));
    EXPECT_EQ(drop.Drop(data.get(), ksControl, deCopy), deNone);
    EXPECT_FALSE(vcfs::Exists(sandbox.Path("home/target/pipe")));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The reason stands at the end of the message, so the text before it is left unchecked.
    EXPECT_TRUE(ui.messages[0].endsWith(vcfs::ErrorText(ENOTSUP)));
}

TEST(HostileNames, TheNamespaceKeepsTheirBytes)
{
    fixtures::ShellSandbox sandbox("hostile_namespace");
    fixtures::RecordingUserInterface ui;
    // The folder is opened once, before the files exist. Each EnumObjects call in the loop must
    // still list the file written just before it.
    auto home = GetPidlFolder(L({ sandbox.Home() }));
    for (const QByteArray& name : HostileNames()) {
        const QByteArray path = sandbox.Write("home/" + name, "data");
        const TItemIdList list = PathToPidl(path);
        // The whole home path is the first id of the list and the name below it the second, with
        // the bytes unchanged. The failure text is in hex, as these names may not print.
        ASSERT_EQ(list, L({ sandbox.Home(), name })) << name.toHex().constData();
        EXPECT_EQ(PidlToFsPath(list), path);
        const auto items = *home->EnumObjects(ecNonFolders);
        EXPECT_NE(std::find(items.begin(), items.end(), L({ name })), items.end())
            << name.toHex().constData();
        EXPECT_FALSE(PidlDisplayName(list).isEmpty());
        EXPECT_TRUE(home->GetAttributesOf(L({ name }), saFileSystem) & saFileSystem);
        QString size, modified, type;
        GetFileDetails(list, saFileSystem, size, modified, type);
        // Sizes are rounded up to whole kilobytes: the 4 bytes of "data" read as 1KB.
        EXPECT_EQ(size, QStringLiteral("1KB"));
        std::unique_ptr<QMimeData> data(BuildFileUrlList({ path }));
        EXPECT_EQ(FileUrlListPaths(data.get()), std::vector<QByteArray> { path });
    }
    // A name longer than a file system takes: refused, reported, no crash.
    const QByteArray tooLong = sandbox.Home() + "/" + QByteArray(300, 'x');
    EXPECT_TRUE(PathToPidl(tooLong).IsNil());
    QByteArray created;
    EXPECT_FALSE(CreateNewFolder(tooLong, created));
    // The one message comes from CreateNewFolder: neither the loop nor PathToPidl has reported
    // anything.
    EXPECT_EQ(ui.messages.size(), 1u);
    // A rename to a name that is too long gives a nil list. Entry 3 was written in the loop, so
    // the refusal is about the new name and not a missing file.
    EXPECT_TRUE(home->SetNameOf(nullptr, L({ HostileNames()[3] }), QString(300, u'y')).IsNil());
    // A path longer than the system's limit.
    QByteArray deep = sandbox.Home();
    // Each step adds 201 bytes, with every single name within the limit, so it is the length of
    // the whole path that gets refused.
    while (deep.size() < 5000)
        deep += "/" + QByteArray(200, 'd');
    EXPECT_TRUE(PathToPidl(deep).IsNil());
    EXPECT_FALSE(vcfs::ListDirectory(deep).has_value());
}

TEST(HostileNames, TheTrashKeepsTheirBytes)
{
    fixtures::ShellSandbox sandbox("hostile_trash");
    const QByteArray trash = sandbox.Path("data/Trash");
    for (const QByteArray& name : HostileNames()) {
        const QByteArray path = sandbox.Write("home/" + name, "data");
        ASSERT_EQ(vcfs::MoveToTrash(path), 0) << name.toHex().constData();
        EXPECT_FALSE(vcfs::Exists(path));
        // The info file that names the whole path, and the entry beside it.
        const QByteArray line = "[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate=";
        QByteArray trashed;
        const auto infos = vcfs::ListDirectory(trash + "/info");
        ASSERT_TRUE(infos.has_value());
        // The entry is searched by what its info file says, because its name in the trash may be
        // shorter than the original.
        for (const vcfs::TDirEntry& e : *infos) {
            if (ReadBytes(trash + "/info/" + e.name).startsWith(line))
                trashed = e.name.chopped(static_cast<qsizetype>(sizeof(".trashinfo") - 1));
        }
        ASSERT_FALSE(trashed.isEmpty()) << name.toHex().constData();
        // The trash keeps a name whole or cuts it at the end. The next check leaves at most 245
        // bytes for it, so the 255-byte name has to be cut.
        EXPECT_TRUE(name.startsWith(trashed));
        EXPECT_LE(trashed.size() + 10, 255) << "the info file's name fits";
        EXPECT_TRUE(vcfs::Exists(trash + "/files/" + trashed));
    }
    // The same name again gets a name of its own in the trash.
    const QByteArray again = sandbox.Write("home/" + HostileNames()[0]);
    ASSERT_EQ(vcfs::MoveToTrash(again), 0);
    EXPECT_TRUE(vcfs::Exists(trash + "/files/" + HostileNames()[0] + ".2"));
    const QByteArray longAgain = sandbox.Write("home/" + HostileNames()[2]);
    ASSERT_EQ(vcfs::MoveToTrash(longAgain), 0);
    // The number needs room too: 243 bytes, 2 for ".2" and 10 for ".trashinfo" make exactly 255.
    EXPECT_TRUE(vcfs::Exists(trash + "/files/" + QByteArray(243, 'L') + ".2"));
}

TEST(ShellData, ListAndTreeData)
{
    fixtures::ShellSandbox sandbox("shell_data");
    sandbox.Write("home/Documents/report.xls", QByteArray(3000, 'r'));
    sandbox.Folder("home/Documents/Archive");
    // The target is relative, so it is looked up from the folder the link lies in, here Documents.
    ASSERT_EQ(::symlink("Archive", sandbox.Path("home/Documents/to archive").constData()), 0);

    // List data keeps a relative id list and asks its owner for the folder around it. The owner is
    // declared before the data objects, so it outlives them.
    struct Owner : TVcShellListOwner {
        TItemIdList folderList;
        std::shared_ptr<TVcShellFolder> ShellFolder() const override { return GetPidlFolder(folderList); }
        TItemIdList ShellFolderPidl() const override { return folderList; }
        bool FilesCanBeFolders() const override { return false; }
    } owner;
    owner.folderList = L({ sandbox.Home(), "Documents" });

    TVcShellListData report(&owner);
    report.SetRelativePidl(L({ "report.xls" }));
    EXPECT_EQ(report.AbsolutePidl(), L({ sandbox.Home(), "Documents", "report.xls" }));
    EXPECT_EQ(report.Path(), sandbox.Path("home/Documents/report.xls"));
    EXPECT_EQ(report.FileName(), "report.xls");
    EXPECT_EQ(report.DisplayName(), QStringLiteral("report.xls"));
    EXPECT_FALSE(report.IsFolder());
    EXPECT_TRUE(report.CanRename());
    EXPECT_FALSE(report.IsShortcut());
    EXPECT_EQ(report.ColumnText(0), QStringLiteral("report.xls"));
    // 3000 bytes are a little under three kilobytes and are rounded up.
    EXPECT_EQ(report.ColumnText(1), QStringLiteral("3KB"));
    EXPECT_FALSE(report.ColumnText(2).isEmpty());
    EXPECT_FALSE(report.ColumnText(3).isEmpty());
    // Columns 0 to 3 have text. Asking for column 4 gives an empty string and no error.
    EXPECT_TRUE(report.ColumnText(4).isEmpty());

    TVcShellListData link(&owner);
    link.SetRelativePidl(L({ "to archive" }));
    EXPECT_TRUE(link.IsShortcut());
    EXPECT_TRUE(link.IsFolder()) << "a link to a folder opens as one";

    TVcShellTreeData desktop(nullptr);
    // No parent and an empty list stand for the desktop, the top of the tree.
    desktop.Init(nullptr, TItemIdList::Empty());
    EXPECT_FALSE(desktop.CanRename()) << "the desktop root";
    EXPECT_TRUE(desktop.Folder()->IsDesktop());
    TVcShellTreeData home(nullptr);
    // A node holds its list relative to its parent, and the absolute list is put together along
    // the chain. The parents are local objects declared first, so they are still there when a
    // child asks for them.
    home.Init(&desktop, L({ sandbox.Home() }));
    TVcShellTreeData documents(nullptr);
    documents.Init(&home, L({ "Documents" }));
    EXPECT_EQ(documents.AbsolutePidl(), L({ sandbox.Home(), "Documents" }));
    EXPECT_EQ(documents.Path(), sandbox.Documents());
    EXPECT_TRUE(documents.CanRename());
    EXPECT_FALSE(home.CanRename()) << "home cannot be renamed";
    ASSERT_NE(documents.Folder(), nullptr);
    EXPECT_EQ(documents.Folder()->Path(), sandbox.Documents());
    ASSERT_NE(documents.GetDropTarget(nullptr), nullptr);
    EXPECT_EQ(documents.GetDropTarget(nullptr)->FolderPath(), sandbox.Documents());

    // The folder is renamed on disk behind the node's back. SetRelativePidl then tells the node
    // its new name, and Path has to follow instead of giving the old place.
    ASSERT_EQ(::rename(sandbox.Documents().constData(), sandbox.Path("home/Papers").constData()), 0);
    documents.SetRelativePidl(L({ "Papers" }));
    EXPECT_EQ(documents.Path(), sandbox.Path("home/Papers"));
    documents.Reset();
    EXPECT_EQ(documents.AbsolutePidl(), L({ sandbox.Home(), "Papers" }));

    TVcShellTreeData root(nullptr);
    // A root without a parent gets a full list and splits it: the last id becomes its relative
    // list, and the rest leads to the parent folder.
    root.Init(nullptr, L({ sandbox.Home(), "Papers" }));
    EXPECT_EQ(root.RelativePidl(), L({ "Papers" }));
    EXPECT_EQ(root.ParentFolder()->Path(), sandbox.Home());
    root.Reset();
    EXPECT_EQ(root.AbsolutePidl(), L({ sandbox.Home(), "Papers" })) << "a root keeps its place";

    TVcShellComboData combo(nullptr);
    // Combo data has no owner or parent node to ask here, so Init is given the folder, that
    // folder's list and the item's relative list together.
    combo.Init(GetPidlFolder(L({ sandbox.Home() })), L({ sandbox.Home() }), L({ "Papers" }));
    EXPECT_EQ(combo.AbsolutePidl(), L({ sandbox.Home(), "Papers" }));
}

} // namespace
