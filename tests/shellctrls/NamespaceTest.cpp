// The namespace: the desktop and what stands below it, paths and lists,
// names, attributes, order, special folders and details.
#include "shellctrls/shell/VcShellData.h"
#include "shellctrls/shell/VcShellFolder.h"
#include "shellctrls/shell/VcShellUtils.h"

#include "ShellSandbox.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

using fixtures::L;

// Keeps just segment 0 of each list. Items from EnumObjects are relative to their folder, so for
// them that segment is the whole item. Input order and duplicates are kept, so a caller that wants
// a stable order sorts first.
std::vector<QByteArray> FirstSegments(const std::vector<TItemIdList>& items)
{
    std::vector<QByteArray> segments;
    for (const TItemIdList& item : items)
        segments.push_back(item.Segment(0));
    return segments;
}

// The three tops are compared in the order EnumObjects returns them, because that order is part of
// what is tested. Entries of the desktop directory are compared as a sorted set.
TEST(Namespace, TheDesktopShowsHomeRootVolumesThenTheDesktopDirectory)
{
    fixtures::ShellSandbox sandbox("desktop_children");
    sandbox.Write("home/Desktop/notes.txt");
    sandbox.Folder("home/Desktop/Drafts");
    sandbox.Write("home/Desktop/.hidden");
    const auto items = DesktopFolder()->EnumObjects(ecFolders | ecNonFolders);
    ASSERT_TRUE(items.has_value());
    const std::vector<QByteArray> segments = FirstSegments(*items);
    const std::vector<QByteArray> tops(segments.begin(), segments.begin() + 3);
    EXPECT_EQ(tops, (std::vector<QByteArray> { sandbox.Home(), "/", sandbox.Volume() }));
    std::vector<QByteArray> entries(segments.begin() + 3, segments.end());
    // The order in which a directory is read is not promised, so the entries are sorted before the
    // comparison. The three tops before them are left as they came.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<QByteArray> { "Drafts", "notes.txt" }))
        << "hidden entries only when asked";

    // Home, "/", the volume and Drafts make 4. The hidden flag adds nothing here, since .hidden is
    // a file and files were not asked for.
    const auto foldersOnly = DesktopFolder()->EnumObjects(ecFolders | ecIncludeHidden);
    EXPECT_EQ(foldersOnly->size(), 4u);
    // Sorted by the desktop's own order: home, "/", volumes, then entries
    // with folders first.
    std::vector<TItemIdList> sorted = *items;
    // A negative result means that a stands before b, which is the strict order std::sort needs;
    // equal items must give 0.
    std::sort(sorted.begin(), sorted.end(),
        [](const TItemIdList& a, const TItemIdList& b) { return DesktopFolder()->CompareIDs(0, a, b) < 0; });
    EXPECT_EQ(FirstSegments(sorted),
        (std::vector<QByteArray> { sandbox.Home(), "/", sandbox.Volume(), "Drafts", "notes.txt" }));
}

TEST(Namespace, PathsParseBelowTheLongestTopThatBeginsThem)
{
    fixtures::ShellSandbox sandbox("paths");
    sandbox.Write("home/Documents/report.xls");
    sandbox.Write("media/USB/data/a.txt");
    struct Case {
        const char* what;
        QByteArray path;
        TItemIdList list;
    };
    // The media directory lies above the volume, so it falls to the root. mid(1) drops the leading
    // slash, or split would yield an empty first step: "/x/media" gives "/", "x", "media".
    const Case cases[] = {
        { "below home", sandbox.Path("home/Documents/report.xls"),
            L({ sandbox.Home(), "Documents", "report.xls" }) },
        { "home itself", sandbox.Home(), L({ sandbox.Home() }) },
        { "below a volume", sandbox.Path("media/USB/data/a.txt"), L({ sandbox.Volume(), "data", "a.txt" }) },
        { "elsewhere: below the root", sandbox.Path("media"),
            L(QList<QByteArray> { "/" } + sandbox.Path("media").mid(1).split('/')) },
        { "the root", "/", L({ "/" }) },
        { "dot steps and doubled slashes", sandbox.Home() + "//Documents/./../Documents/report.xls",
            L({ sandbox.Home(), "Documents", "report.xls" }) },
        { "a missing file", sandbox.Path("home/missing"), TItemIdList() },
        { "a relative path", "home/Documents", TItemIdList() },
        { "empty", "", TItemIdList() },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathToPidl(c.path), c.list) << c.what;
        // Nil marks a path that could not be parsed. It is left out of the way back because
        // PidlToFsPath answers nil with the desktop's path. cleanPath is needed for the dotted
        // case, which comes back as the plain path.
        if (!c.list.IsNil()) {
            EXPECT_EQ(PidlToFsPath(c.list), QDir::cleanPath(QFile::decodeName(c.path)).toUtf8()) << c.what;
        }
    }
}

// A list that starts with no top is read as an entry of the desktop directory. A list with a
// malformed segment gives an empty path, not the part that could be read.
TEST(Namespace, ListsThatNameNoPathHaveNone)
{
    fixtures::ShellSandbox sandbox("no_path");
    EXPECT_EQ(PidlToFsPath(TItemIdList()), sandbox.Desktop()) << "nil counts as the desktop";
    EXPECT_EQ(PidlToFsPath(TItemIdList::Empty()), sandbox.Desktop());
    EXPECT_EQ(PidlToFsPath(L({ "notes.txt" })), sandbox.Desktop() + "/notes.txt") << "a desktop entry";
    // Joined blindly, these segments would lead elsewhere: ".." climbs, "a/b" hides two steps in
    // one, and "/home/" is no normal form of a top. The length 3 is given because a byte array
    // made from the bare literal would end at the NUL and hold just "a".
    for (const TItemIdList& bad : { L({ sandbox.Home(), ".." }), L({ sandbox.Home(), "a/b" }),
             L({ sandbox.Home(), "" }), L({ "/home/../etc" }), L({ "/home/" }), L({ ".." }),
             L({ sandbox.Home(), QByteArray("a\0b", 3) }) })
        EXPECT_TRUE(PidlToFsPath(bad).isEmpty()) << bad.Bytes().toHex().constData();
}

TEST(Namespace, DisplayNames)
{
    fixtures::ShellSandbox sandbox("display_names");
    sandbox.Write("home/Documents/report.xls");
    const auto desktop = DesktopFolder();
    EXPECT_EQ(PidlDisplayName(TItemIdList::Empty()), QStringLiteral("Desktop"));
    EXPECT_EQ(PidlDisplayName(L({ sandbox.Home() })), QStringLiteral("home"));
    EXPECT_EQ(PidlDisplayName(L({ "/" })), QStringLiteral("/"));
    // The volume shows its label, not the last step of its path, which is USB.
    EXPECT_EQ(PidlDisplayName(L({ sandbox.Volume() })), QStringLiteral("USB stick"));
    const TItemIdList report = L({ sandbox.Home(), "Documents", "report.xls" });
    EXPECT_EQ(PidlDisplayName(report), QStringLiteral("report.xls"));
    // Leading(1) reaches up to segment index 1, so the folder is Documents and report.xls is an
    // item directly in it. The item list below is therefore relative to that folder.
    auto documents = GetPidlFolder(TVcIdListArray(report).Leading(1));
    ASSERT_NE(documents, nullptr);
    const TItemIdList item = L({ "report.xls" });
    EXPECT_EQ(
        GetDisplayName(documents.get(), item, TVcDisplayNameKind::snkNormal), QStringLiteral("report.xls"));
    EXPECT_EQ(GetDisplayName(documents.get(), item, TVcDisplayNameKind::snkForEditing),
        QStringLiteral("report.xls"));
    // The parsing name is the full path, while the normal and editing names are the last step
    // alone.
    EXPECT_EQ(GetDisplayName(documents.get(), item, TVcDisplayNameKind::snkForParsing),
        QFile::decodeName(sandbox.Path("home/Documents/report.xls")));
    // With a null folder the list is taken from the desktop, which is where a volume stands.
    EXPECT_EQ(GetDisplayName(nullptr, L({ sandbox.Volume() }), TVcDisplayNameKind::snkForParsing),
        QFile::decodeName(sandbox.Volume()));
    // A step missing in the middle of the list raises an exception; no empty name is returned.
    EXPECT_THROW(PidlDisplayName(L({ sandbox.Home(), "missing", "x" })), EVcShellError);
}

TEST(Namespace, Attributes)
{
    fixtures::ShellSandbox sandbox("attributes");
    sandbox.Write("home/file.txt");
    sandbox.Folder("home/outer/inner");
    sandbox.Folder("home/empty");
    sandbox.Write("home/.hidden");
    // The target is relative to the link's own directory, so the link holds wherever the sandbox
    // lies. It points at a file, which is why the table expects saStream and no saFolder for it.
    ASSERT_EQ(::symlink("file.txt", sandbox.Path("home/link").constData()), 0);
    const quint32 all = 0xFFFFFFFF & ~saValidate;
    auto home = GetPidlFolder(L({ sandbox.Home() }));
    ASSERT_NE(home, nullptr);
    // Bits in neither column are not checked. For "missing" the absent column holds the whole
    // mask, so an item that does not exist must report no attribute at all.
    struct Case {
        const char* name;
        quint32 present;
        quint32 absent;
    };
    const Case cases[] = {
        { "file.txt", saFileSystem | saCanCopy | saCanMove | saCanRename | saCanDelete | saStream,
            saFolder | saHidden | saLink },
        { "outer", saFileSystem | saFolder | saFileSysAncestor | saHasSubfolder | saDropTarget, saStream },
        { "empty", saFolder, saHasSubfolder },
        { ".hidden", saHidden, saFolder },
        { "link", saLink | saStream, saFolder },
        { "missing", 0, all },
    };
    for (const Case& c : cases) {
        const quint32 a = home->GetAttributesOf(L({ c.name }), all);
        // Comparing with c.present demands that all its bits are set; a plain test for non-zero
        // would pass with one of them.
        EXPECT_EQ(a & c.present, c.present) << c.name;
        EXPECT_EQ(a & c.absent, 0u) << c.name;
    }
    // The result is the intersection: both items can be copied, but file.txt is no folder, so
    // saFolder drops out although outer has it.
    EXPECT_EQ(home->GetAttributesOf({ L({ "file.txt" }), L({ "outer" }) }, saFolder | saCanCopy), saCanCopy)
        << "what all items share";

    // The namespace's tops cannot be renamed, moved or deleted from here.
    for (const QByteArray& top : { sandbox.Home(), QByteArray("/"), sandbox.Volume() }) {
        const quint32 a = DesktopFolder()->GetAttributesOf(L({ top }), all);
        EXPECT_EQ(a & (saCanRename | saCanDelete | saCanMove), 0u) << top.constData();
        EXPECT_TRUE(a & saFolder) << top.constData();
    }
    EXPECT_TRUE(DesktopFolder()->GetAttributesOf(L({ sandbox.Volume() }), all) & saRemovable);
    EXPECT_FALSE(DesktopFolder()->GetAttributesOf(L({ sandbox.Home() }), all) & saRemovable);
}

// The folder is named zeta so that it would come last by name alone; its first place shows that
// folders go before files.
TEST(Namespace, FoldersFirstThenNamesInTheUsersOrder)
{
    fixtures::ShellSandbox sandbox("order");
    for (const char* name : { "b.txt", "A.txt", "a.txt", "file10", "file2" })
        sandbox.Write(QByteArray("home/order/") + name);
    sandbox.Folder("home/order/zeta");
    auto home = GetPidlFolder(L({ sandbox.Home(), "order" }));
    auto items = *home->EnumObjects(ecFolders | ecNonFolders);
    std::sort(items.begin(), items.end(),
        [&](const TItemIdList& a, const TItemIdList& b) { return home->CompareIDs(0, a, b) < 0; });
    const std::vector<QByteArray> names = FirstSegments(items);
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[0], "zeta");
    // Which of the two spellings comes first depends on the user's locale, so both orders pass.
    // They must still be neighbours, ahead of b.txt.
    EXPECT_TRUE((names[1] == "a.txt" && names[2] == "A.txt") || (names[1] == "A.txt" && names[2] == "a.txt"));
    EXPECT_EQ(names[3], "b.txt");
    // Compared character by character, file10 would come first because '1' is less than '2'.
    // Compared by value, 2 comes before 10.
    EXPECT_LT(std::find(names.begin(), names.end(), "file2"), std::find(names.begin(), names.end(), "file10"))
        << "numbers in names by value";
    // Both names can exist side by side here, so a result of 0 would make two different files
    // count as one item.
    EXPECT_NE(home->CompareIDs(0, L({ "a.txt" }), L({ "A.txt" })), 0) << "names differing in case differ";
    EXPECT_EQ(home->CompareIDs(0, L({ "a.txt" }), L({ "a.txt" })), 0);

    // Column 1 compares sizes, and 5000 bytes make "big" the larger file. By name a.txt would come
    // first too, but the sizes decide here. Both directions are checked because sorting needs the
    // sign to flip when the arguments are swapped.
    sandbox.Write("home/order/big", QByteArray(5000, 'x'));
    EXPECT_LT(home->CompareIDs(1, L({ "a.txt" }), L({ "big" })), 0) << "by size";
    EXPECT_GT(home->CompareIDs(1, L({ "big" }), L({ "a.txt" })), 0);
}

TEST(Namespace, SpecialFolders)
{
    fixtures::ShellSandbox sandbox("special_folders");
    struct Case {
        int folder;
        TItemIdList list;
        QByteArray path;
    };
    // The desktop and its directory share one path but have different lists: the empty one, and
    // home followed by Desktop. The reverse lookup goes by the list and so can tell them apart.
    // Folder 9 stands for an unsupported number: nil list, empty path.
    const Case cases[] = {
        { sfDesktop, TItemIdList::Empty(), sandbox.Desktop() },
        { sfPersonal, L({ sandbox.Home(), "Documents" }), sandbox.Documents() },
        { sfDesktopDirectory, L({ sandbox.Home(), "Desktop" }), sandbox.Desktop() },
        { sfDrives, L({ "/" }), "/" },
        { sfProfile, L({ sandbox.Home() }), sandbox.Home() },
        { 9, TItemIdList(), "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpecialFolderPidl(c.folder), c.list) << c.folder;
        EXPECT_EQ(SpecialFolderPath(c.folder), c.path) << c.folder;
        if (!c.list.IsNil()) {
            EXPECT_EQ(PidlToSpecialFolder(c.list), c.folder) << c.folder;
        }
    }
    // With 7 bits kept, 0x80 falls away and sfPersonal remains. With 8 bits kept it stays in the
    // number, which then matches no folder, so the path is empty.
    EXPECT_EQ(SpecialFolderPidl(0x80 | sfPersonal), SpecialFolderPidl(sfPersonal))
        << "the list masks to 7 bits";
    EXPECT_TRUE(SpecialFolderPath(0x80 | sfPersonal).isEmpty()) << "the path masks to 8 bits";
    EXPECT_EQ(PidlToSpecialFolder(L({ sandbox.Home(), "Desktop", "x" })), sfNone);
}

TEST(Namespace, SplitPidl)
{
    fixtures::ShellSandbox sandbox("split");
    std::shared_ptr<TVcShellFolder> folder;
    TItemIdList parent;
    TItemIdList child;
    // The empty list has no last segment to split off, so the desktop directory's list stands in
    // for it: home as the parent, Desktop as the child.
    ASSERT_TRUE(SplitPidl(TItemIdList::Empty(), folder, parent, child)) << "the desktop as its directory";
    EXPECT_EQ(parent, L({ sandbox.Home() }));
    EXPECT_EQ(child, L({ "Desktop" }));
    ASSERT_TRUE(SplitPidl(L({ sandbox.Home() }), folder, parent, child));
    EXPECT_TRUE(folder->IsDesktop());
    // A list of one segment leaves nothing for the parent, which is nil here and not the empty
    // list; the folder is the desktop itself.
    EXPECT_TRUE(parent.IsNil());
    EXPECT_EQ(child, L({ sandbox.Home() }));
    EXPECT_FALSE(SplitPidl(L({ sandbox.Home(), "missing", "x" }), folder, parent, child));
    ASSERT_TRUE(DesktopAsChild(parent, child));
    EXPECT_EQ(child, L({ "Desktop" }));
}

// Sizes are rounded up to whole kilobytes: 1025 bytes are one byte over 1KB and show as 2KB, while
// 0 stays 0. 1048576 bytes are 1024KB, enough to need a group separator.
TEST(ShellDetails, FormatSizeKB)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    struct Case {
        qint64 bytes;
        QString english;
    };
    const Case cases[] = {
        { 0, "0KB" },
        { 1, "1KB" },
        { 1024, "1KB" },
        { 1025, "2KB" },
        { 1048576, "1,024KB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSizeKB(c.bytes, english), c.english) << c.bytes;
    // The separator is taken from the locale because it is not a comma there and may change with
    // Qt's locale data.
    EXPECT_EQ(FormatSizeKB(1048576, russian), QStringLiteral("1") + russian.groupSeparator() + "024KB");
    EXPECT_EQ(FormatSizeKB(1048576, QLocale::c()), QStringLiteral("1,024KB"))
        << "separators even where omitted";
}

TEST(ShellDetails, FileDetails)
{
    fixtures::ShellSandbox sandbox("details");
    sandbox.Write("home/notes.txt", QByteArray(1500, 'x'));
    sandbox.Folder("home/folder");
    QString size, modified, type;
    GetFileDetails(L({ sandbox.Home(), "notes.txt" }), saFileSystem, size, modified, type);
    // 1500 bytes round up to 2KB. Going through FormatSizeKB keeps the check independent of the
    // default locale.
    EXPECT_EQ(size, FormatSizeKB(1500));
    EXPECT_FALSE(modified.isEmpty());
    EXPECT_FALSE(type.isEmpty());
    // The same three strings are passed again, so an empty size also shows that the call clears
    // what the file before it left there.
    GetFileDetails(L({ sandbox.Home(), "folder" }), saFileSystem | saFolder, size, modified, type);
    EXPECT_TRUE(size.isEmpty()) << "a folder has no size";
    EXPECT_FALSE(modified.isEmpty()) << "but a date";
    GetFileDetails(L({ sandbox.Volume() }), saFileSystem | saFolder, size, modified, type);
    EXPECT_TRUE(size.isEmpty() && modified.isEmpty()) << "a volume shows its type only";
    EXPECT_FALSE(type.isEmpty());
    GetFileDetails(L({ sandbox.Home(), "gone" }), 0, size, modified, type);
    EXPECT_EQ(type, QStringLiteral("System Folder"));
}

// The second argument matters when both bits are set: it decides whether a folder that is also a
// file may be browsed. A stream without saFolder is refused even with true.
TEST(ShellDetails, BrowsableFolders)
{
    EXPECT_TRUE(IsBrowsableFolder(saFolder, false));
    EXPECT_FALSE(IsBrowsableFolder(saStream, true));
    EXPECT_FALSE(IsBrowsableFolder(saFolder | saStream, false)) << "a folder that is also a file";
    EXPECT_TRUE(IsBrowsableFolder(saFolder | saStream, true));
}

TEST(Namespace, LinksResolveToTheirTargets)
{
    fixtures::ShellSandbox sandbox("links");
    sandbox.Folder("home/target");
    // The link stores just "target"; the path expected below is absolute, so resolving must join
    // it to the link's directory.
    ASSERT_EQ(::symlink("target", sandbox.Path("home/to target").constData()), 0);
    TVcShortcutInfo info;
    ASSERT_TRUE(ResolveShortcut(sandbox.Path("home/to target"), info, true));
    EXPECT_EQ(info.targetPath, sandbox.Path("home/target"));
    // 0x3F has the six lowest bits set and no others.
    EXPECT_EQ(info.validFields, 0x3F);
    ASSERT_TRUE(info.target.has_value());
    EXPECT_TRUE(info.target->isDir);
    EXPECT_EQ(info.idList, L({ sandbox.Home(), "target" }));
    EXPECT_FALSE(ResolveShortcut(sandbox.Path("home/target"), info, false)) << "no link";
}

TEST(Namespace, RenamingKeepsNamesSafe)
{
    fixtures::ShellSandbox sandbox("rename");
    fixtures::RecordingUserInterface ui;
    sandbox.Write("home/old.txt");
    sandbox.Write("home/taken.txt");
    auto home = GetPidlFolder(L({ sandbox.Home() }));
    EXPECT_EQ(home->SetNameOf(nullptr, L({ "old.txt" }), QStringLiteral("new.txt")), L({ "new.txt" }));
    EXPECT_TRUE(vcfs::Exists(sandbox.Path("home/new.txt")));
    EXPECT_TRUE(ui.messages.empty());

    // A refusal has three signs: a nil list, the file still under its old name, and one message to
    // the user.
    EXPECT_TRUE(home->SetNameOf(nullptr, L({ "new.txt" }), QStringLiteral("taken.txt")).IsNil())
        << "never over another item";
    EXPECT_TRUE(vcfs::Exists(sandbox.Path("home/new.txt")));
    EXPECT_EQ(ui.messages.size(), 1u);

    for (const char* refused : { "a/b", "a<b", "a>b", "a|b", "a\"b", "line\nbreak", "..", "" }) {
        // Cleared on each round so that the count of 1 belongs to this name alone. The file keeps
        // the name new.txt throughout, since a refused rename changes nothing.
        ui.messages.clear();
        EXPECT_TRUE(home->SetNameOf(nullptr, L({ "new.txt" }), QString::fromUtf8(refused)).IsNil())
            << refused;
        EXPECT_EQ(ui.messages.size(), 1u) << refused;
    }
    EXPECT_EQ(home->SetNameOf(nullptr, L({ "new.txt" }), QStringLiteral("...")), L({ "..." }))
        << "three dots are a name";
    EXPECT_TRUE(DesktopFolder()->SetNameOf(nullptr, L({ sandbox.Home() }), QStringLiteral("x")).IsNil())
        << "home cannot be renamed";
}

} // namespace
