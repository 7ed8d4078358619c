// The check of the open and save form's name edit: path rules, quoted names,
// typed folders, the default extension, list entries of the typed name and
// the existence rules with their messages, over a real folder.
#include "shellctrls/dialogs/VcFileNameCheck.h"

#include "tests/shellctrls/ShellSandbox.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using enum TVcOpenSaveOption;

// Joins a typed name to a folder one component at a time: "." and empty components are dropped,
// and ".." removes the last one unless the root is reached. From /data/projects,
// "../../../../x.o10" uses up both levels, ignores the other two steps and gives /x.o10. A rooted
// name is returned untouched, even with ".." in it, and an empty name gives an empty path. None of
// these folders is created, so the join works on text alone.
TEST(FileNameCheck, CombinePath)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* full;
    };
    const Case cases[] = {
        { "/data/projects", "x.o10", "/data/projects/x.o10" },
        { "/data/projects/", "x.o10", "/data/projects/x.o10" },
        { "/data/projects", "../x.o10", "/data/x.o10" },
        { "/data/projects", "./x.o10", "/data/projects/x.o10" },
        { "/data/projects", "../../../../x.o10", "/x.o10" }, // never above the root
        { "/", "../x.o10", "/x.o10" },
        { "/data", "..", "/" },
        { "/data/projects", "/x.o10", "/x.o10" }, // rooted: stays
        { "/data/projects", "/a/../x.o10", "/a/../x.o10" },
        { "/data/projects", "...", "/data/projects/..." }, // a name, not two levels up
        { "/data/projects", ".../x.o10", "/data/projects/.../x.o10" },
        { "/data/projects", "a//b.o10", "/data/projects/a/b.o10" }, // empty component skipped
        { "/data/projects", "sub/", "/data/projects/sub" },
        { "/data/projects", "a\\b", "/data/projects/a\\b" }, // a backslash is a character of the name
        { "/data/projects", "", "" },
        { "/", "x", "/x" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombinePath(c.folder, c.name), QByteArray(c.full)) << c.folder << " + " << c.name;
    // No 260-character limit.
    const QByteArray longName(1000, 'n');
    // One component of a thousand bytes comes through whole, with neither truncation nor an error.
    EXPECT_EQ(CombinePath("/data", longName), "/data/" + longName);
}

// Splits the edit's text into names at the quotes. A closing quote may be followed directly by the
// next opening one, and blanks between quoted names are skipped. Blanks at the end of a name are
// cut, so "trail" loses its blank and tab, and names that are empty afterwards are left out. A
// missing closing quote ends the name at the end of the text.
TEST(FileNameCheck, SplitQuotedNames)
{
    struct Case {
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        { "\"a.o10\" \"b.o10\"", { "a.o10", "b.o10" } },
        { "\t\"a b.o10\"\"c.o10\"", { "a b.o10", "c.o10" } },
        { "plain name \"q\"", { "plain name", "q" } }, // an unquoted name runs to the quote
        { "\"  lead\"", { "  lead" } }, // leading blanks inside quotes stay
        { "\"trail \t\" \"\" \"   \"", { "trail" } }, // trailing junk goes, empty names too
        { "\"open", { "open" } },
        { "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitQuotedNames(QString::fromUtf8(c.text)), c.names) << c.text;
}

// Checks text alone, without looking at the disk. Besides the listed signs, the control characters
// tab and 0x7f are refused. The last literal is written in two pieces because "b" is a hex digit
// and would otherwise become part of the escape.
TEST(FileNameCheck, ValidNamesAndWildcards)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        { "plan.o10", true },
        { "../a/b.o10", true }, // "/" is the separator
        { "...", true },
        { "a b", true },
        { "Проект.o10", true },
        { "a|b", false },
        { "a<b", false },
        { "a>b", false },
        { "a\"b", false },
        { "a\tb", false },
        { "a\x7f"
          "b",
            false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidFileName(QString::fromUtf8(c.text)), c.valid) << c.text;
    // Both signs count, wherever they stand in the name.
    EXPECT_TRUE(HasWildcards(QStringLiteral("*.txt")));
    EXPECT_TRUE(HasWildcards(QStringLiteral("plan?.o10")));
    EXPECT_FALSE(HasWildcards(QStringLiteral("plan.o10")));
}

// The form as the check sees it: its list shows the folder's entries sorted
// by name.
class FakeForm : public IVcFileNameCheckHost {
public:
    // Moved by MoveToFolder, so a test with several cases sets it again before each one.
    QByteArray folder;
    // True when the edit's name was put there by a choice in the list. The check then goes by the
    // selected path and not by the text.
    bool nameFromList = false;
    QByteArray selected;
    // Read and written: the check reports a differing extension by changing this set.
    TVcOpenSaveOptions options;
    QString defaultExt;
    QString mask;
    // The folders the check moved to, in order, so that a test can tell one move from several.
    std::vector<QByteArray> moves;
    // Stays -1 as long as the check focuses no entry.
    int focused = -1;
    // Counts how often the check marked the edit's text for retyping.
    int textSelections = 0;

    QByteArray BaseFolder() const override { return folder; }
    bool NameFromList() const override { return nameFromList; }
    QByteArray SelectedListPath() const override { return selected; }
    // Reads the real folder at each call, so files a test adds later are listed without further
    // setup.
    std::vector<TListEntry> ListEntries() const override
    {
        std::vector<TListEntry> out;
        // A folder that cannot be read gives an empty list here, not an error.
        auto entries = vcfs::ListDirectory(folder);
        if (!entries)
            return out;
        // Directory order is not fixed by the file system. Sorting makes "the first entry" a
        // definite one, which the test of names that look alike depends on.
        std::sort(entries->begin(), entries->end(),
            [](const vcfs::TDirEntry& a, const vcfs::TDirEntry& b) { return a.name < b.name; });
        // Each entry carries the decoded name for display and a path built from the raw bytes. Two
        // entries may show the same text and still lead to different files.
        for (const vcfs::TDirEntry& e : *entries)
            out.push_back({ QFile::decodeName(e.name), vcfs::JoinPath(folder, e.name) });
        return out;
    }
    void MoveToFolder(const QByteArray& value) override
    {
        folder = value;
        moves.push_back(value);
    }
    void FocusListEntry(int index) override { focused = index; }
    void SelectNameText() override { ++textSelections; }
    TVcOpenSaveOptions GetOptions() const override { return options; }
    // The flag is set or cleared on each call, so an earlier result does not stick.
    void SetExtensionDifferent(bool on) override
    {
        if (on)
            options.Include(osoExtensionDifferent);
        else
            options.Exclude(osoExtensionDifferent);
    }
    QString GetDefaultExt() const override { return defaultExt; }
    QString ChosenTypeMask() const override { return mask; }
    QWidget* MessageOwner() const override { return nullptr; }
    QString MessageCaption() const override { return QStringLiteral("Save As"); }
};

// A folder standing for /data/projects, with a subfolder and a few files.
class FileNameCheckFolder : public testing::Test {
protected:
    // Builds the folder tree, then points the form at projects with "o10" as the default extension
    // and "*.o10" as the chosen type. Options stay empty, so each test states its own.
    FileNameCheckFolder()
        : sandbox("names")
    {
        projects = sandbox.Folder("data/projects");
        sandbox.Folder("data/projects/sub");
        sandbox.Write("data/projects/plan.o10");
        sandbox.Write("data/projects/a.o10");
        sandbox.Write("data/projects/b.o10");
        sandbox.Write("data/x.o10");
        form.folder = projects;
        form.defaultExt = QStringLiteral("o10");
        form.mask = QStringLiteral("*.o10");
    }

    // The list of accepted names is a member and is reused between calls. A refusal has to leave
    // it empty even after an earlier success, which the existence cases check.
    bool Check(const QString& text) { return CheckFileNames(form, text, accepted); }
    // Paths below data/, given as raw bytes because that is how the check returns them.
    QByteArray P(const char* relative) const { return sandbox.Path(QByteArray("data/") + relative); }
    // Full paths of names below data/.
    QList<QByteArray> Paths(const QList<QByteArray>& relatives) const
    {
        QList<QByteArray> paths;
        for (const QByteArray& relative : relatives)
            paths << P(relative.constData());
        return paths;
    }

    fixtures::ShellSandbox sandbox;
    fixtures::RecordingUserInterface ui;
    QByteArray projects;
    FakeForm form;
    QList<QByteArray> accepted;
};

// The main window's options: no existence rule, so any valid name passes.
const TVcOpenSaveOptions mainWindowOptions { osoHideReadOnly, osoNoChangeDir, osoAllowTree, osoShowHints,
    osoOleDrag, osoOleDrop, osoShowHidden };

TEST_F(FileNameCheckFolder, NamesBecomeFullPaths)
{
    struct Case {
        const char* text;
        QList<QByteArray> accepted; // below data/
        bool extensionDifferent;
    };
    // Tracing "plan": it is no folder, gets ".o10" from the type and is joined to projects. For
    // "notes.txt" the extension is kept, and since it is not "o10" the flag goes on.
    const Case cases[] = {
        { "../x.o10", { "x.o10" }, false },
        { "plan", { "projects/plan.o10" }, false },
        { "plan.", { "projects/plan.o10" }, false }, // no second dot
        { "new", { "projects/new.o10" }, false }, // missing, and that is fine here
        { "PLAN.O10", { "projects/PLAN.O10" }, false }, // another file than plan.o10: letter case counts
        { "\"a.o10\" \"b.o10\"", { "projects/a.o10", "projects/b.o10" }, false },
        { "notes.txt", { "projects/notes.txt" }, true }, // a known type keeps its extension
        { "sub/deeper", { "projects/sub/deeper.o10" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The case "../x.o10" moves the form up to data, so without this reset the following names
        // would resolve there.
        form.folder = projects;
        // Also clears osoExtensionDifferent, which the check writes into the same set.
        form.options = mainWindowOptions;
        ASSERT_TRUE(Check(QString::fromUtf8(c.text)));
        EXPECT_EQ(accepted, Paths(c.accepted));
        EXPECT_EQ(form.options.Contains(osoExtensionDifferent), c.extensionDifferent);
    }
    EXPECT_TRUE(ui.shellMessages.empty());
    // A rooted name stays as typed.
    const QByteArray rooted = sandbox.Path("data/x.o10");
    form.folder = projects;
    ASSERT_TRUE(Check(QFile::decodeName(rooted)));
    // Only the bytes typed come back: a rooted name is neither joined to projects nor rewritten.
    EXPECT_EQ(accepted, QList<QByteArray> { rooted });
}

TEST_F(FileNameCheckFolder, NameInAnotherFolderMovesTheForm)
{
    form.options = mainWindowOptions;
    ASSERT_TRUE(Check(QStringLiteral("../x.o10")));
    // One move, to the folder that holds the accepted file, so the form shows where the name
    // leads.
    EXPECT_EQ(form.moves, std::vector<QByteArray> { sandbox.Path("data") });
}

// The extension comes from the type's last mask if that fixes one, and from the default extension
// if not. The flag compares the outcome with the default: "plan" with default "net" and mask
// "*.o10" becomes plan.o10, and o10 is not net, so it is set. An extension of no known type counts
// as part of the name, which makes plan.xyz into plan.xyz.o10. An empty default switches the whole
// rule off.
TEST_F(FileNameCheckFolder, DefaultExtensionRule)
{
    struct Case {
        const char* text;
        const char* defaultExt;
        const char* mask;
        const char* name;
        bool extensionDifferent;
    };
    const Case cases[] = {
        { "plan", "net", "*.o10", "plan.o10", true }, // the type's extension, not the default one
        { "plan", "o10", "*.txt;*.o10", "plan.o10", false }, // the last mask's
        { "plan", "o10", "", "plan.o10", false },
        { "plan.o10", "o10", "", "plan.o10", false }, // no second default extension
        { "plan", "o10", "*.*", "plan.o10", false }, // a mask fixing no extension adds the default
        { "plan.xyz", "o10", "*.o10", "plan.xyz.o10", false },
        { "plan", "", "*.o10", "plan", false }, // no default extension: no rule
    };
    for (const Case& c : cases) {
        // The mask is part of the trace because most cases share the same typed text.
        SCOPED_TRACE(c.text + std::string(" ") + c.mask);
        form.folder = projects;
        form.options = mainWindowOptions;
        form.defaultExt = QString::fromUtf8(c.defaultExt);
        form.mask = QString::fromUtf8(c.mask);
        ASSERT_TRUE(Check(QString::fromUtf8(c.text)));
        EXPECT_EQ(accepted, QList<QByteArray> { projects + "/" + c.name });
        EXPECT_EQ(form.options.Contains(osoExtensionDifferent), c.extensionDifferent);
    }
}

TEST_F(FileNameCheckFolder, InvalidNamesAreRefusedUnlessValidationIsOff)
{
    form.options = mainWindowOptions;
    // The refusal leaves no partial result: no name is accepted and one message is shown.
    EXPECT_FALSE(Check(QStringLiteral("a|b")));
    EXPECT_TRUE(accepted.isEmpty());
    ASSERT_EQ(ui.shellMessages.size(), 1u);
    EXPECT_EQ(ui.shellMessages[0].Text, QStringLiteral("a|b\nThe above file name is invalid."));
    EXPECT_EQ(ui.shellMessages[0].Caption, QStringLiteral("Save As"));
    EXPECT_EQ(ui.shellMessages[0].Kind, TVcShellMessageKind::smkWarningOk);
    // The message carries the whole text, the quotes too.
    EXPECT_FALSE(Check(QStringLiteral("\"a.o10\" \"c>d\"")));
    // One bad name refuses the whole entry, even though "a.o10" before it is valid and exists.
    EXPECT_EQ(ui.messages.back(), QStringLiteral("\"a.o10\" \"c>d\"\nThe above file name is invalid."));

    // With validation off the same text passes, and it still goes through the extension rule:
    // "a|b" becomes "a|b.o10".
    form.options.Include(osoNoValidate);
    ASSERT_TRUE(Check(QStringLiteral("a|b")));
    EXPECT_EQ(accepted, QList<QByteArray> { projects + "/a|b.o10" });
    // Still the two messages from the refusals above, so the accepted name added none.
    EXPECT_EQ(ui.shellMessages.size(), 2u);
}

// Typing a folder is navigation, not a choice: the form moves there, the call answers false so
// that the form stays open, and the text is marked for the next name. In a list of names one
// folder is enough, and the file named before it is dropped as well.
TEST_F(FileNameCheckFolder, TypedFolderOpensAndKeepsTheFormOpen)
{
    struct Case {
        const char* text;
        const char* folder; // below data/
    };
    const Case cases[] = {
        { "sub", "projects/sub" }, { "sub/", "projects/sub" }, { "..", "" },
        { "\"a.o10\" \"sub\"", "projects/sub" }, // the second name: nothing accepted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form.folder = projects;
        form.options = mainWindowOptions;
        form.textSelections = 0;
        EXPECT_FALSE(Check(QString::fromUtf8(c.text)));
        EXPECT_TRUE(accepted.isEmpty());
        // An empty entry stands for data itself. P("") would end in a slash and not compare equal
        // to the form's folder.
        const QByteArray expected = *c.folder ? P(c.folder) : sandbox.Path("data");
        EXPECT_EQ(form.folder, expected);
        // Exactly one selection for each attempt, which is why the counter is reset in the loop.
        EXPECT_EQ(form.textSelections, 1);
    }
    EXPECT_TRUE(ui.shellMessages.empty());
}

TEST_F(FileNameCheckFolder, FolderThatCannotBeOpenedIsNamedWithTheReason)
{
    const QByteArray locked = sandbox.Folder("data/projects/locked");
    // Without permission bits the folder exists but cannot be listed, which is the failure wanted
    // here.
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    form.options = mainWindowOptions;
    {
        // Root is not held back by permission bits, so the guard is there for runs as root. Its
        // block ends before the permissions are given back.
        const fixtures::PermissionsBindRoot bound;
        EXPECT_FALSE(Check(QStringLiteral("locked")));
    }
    ::chmod(locked.constData(), 0700);
    // A failed move leaves the form where it was.
    EXPECT_EQ(form.folder, projects);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message has the full path and the system's reason, so the user can tell a locked folder
    // from a missing one.
    EXPECT_EQ(ui.messages[0],
        QStringLiteral("Cannot open the folder '%1':\n\n%2")
            .arg(QFile::decodeName(locked), vcfs::ErrorText(EACCES)));
}

TEST_F(FileNameCheckFolder, EntryOfExactlyTheTypedNameIsTaken)
{
    // Names differing in case are different files: each can be typed, and
    // a name in another case is a new one.
    sandbox.Write("data/projects/Plan.o10");
    form.options = mainWindowOptions;
    // The first two names exist and the third does not. All three come back letter for letter, so
    // no entry differing only in case is put in place of the typed text.
    for (const char* name : { "plan.o10", "Plan.o10", "PLAN.o10" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Check(QString::fromUtf8(name)));
        EXPECT_EQ(accepted, QList<QByteArray> { projects + "/" + name });
    }
    EXPECT_TRUE(ui.shellMessages.empty());
}

TEST_F(FileNameCheckFolder, TwoListEntriesShowingTheTypedNameAskForAChoice)
{
    // Names that are no UTF-8 may show alike.
    sandbox.Write("data/projects/\xfe.o10");
    // Neither 0xfe nor 0xff occurs in valid UTF-8, so both names are legal on disk but have no
    // proper text form.
    sandbox.Write("data/projects/\xff.o10");
    form.options = mainWindowOptions;
    const QString shown = QFile::decodeName("\xfe.o10");
    // Stated as a precondition: if the two names decoded differently, the typed text would match
    // at most one entry and the case would test nothing.
    ASSERT_EQ(shown, QFile::decodeName("\xff.o10"));
    // The text cannot say which file is meant, so the check asks instead of taking the first
    // match.
    EXPECT_FALSE(Check(shown));
    EXPECT_TRUE(accepted.isEmpty());
    ASSERT_EQ(ui.shellMessages.size(), 1u);
    EXPECT_EQ(ui.shellMessages[0].Text,
        QStringLiteral("More than one file has the name '%1'.\n\nChoose one from the list of files.")
            .arg(shown));
    EXPECT_EQ(ui.shellMessages[0].Kind, TVcShellMessageKind::smkWarningOk);
    // The first in list order.
    const auto entries = form.ListEntries();
    // Checked before it is used as an index below, since -1 would read outside the list.
    ASSERT_GE(form.focused, 0);
    // The paths differ although the texts do not: 0xfe sorts before 0xff, so its entry is the one
    // focused.
    EXPECT_EQ(entries[form.focused].Path, projects + "/\xfe.o10");
}

TEST_F(FileNameCheckFolder, NameFromTheListIsTakenAsItStands)
{
    form.options = mainWindowOptions;
    form.nameFromList = true;
    // The selection carries the exact path, so even a name that does not decode can be chosen from
    // the list.
    form.selected = projects + "/a.o10";
    ASSERT_TRUE(Check(QStringLiteral("a.o10")));
    EXPECT_EQ(accepted, QList<QByteArray> { projects + "/a.o10" });
}

TEST_F(FileNameCheckFolder, FolderChosenInTheListAfterAFileOpens)
{
    // The edit still names the file chosen first; the folder chosen last
    // once came back as the chosen file.
    form.options = mainWindowOptions;
    form.nameFromList = true;
    form.selected = projects + "/sub";
    // Text and selection disagree on purpose. The selected path decides, and as it is a folder it
    // is opened like a typed one.
    EXPECT_FALSE(Check(QStringLiteral("a.o10")));
    EXPECT_TRUE(accepted.isEmpty());
    EXPECT_EQ(form.folder, projects + "/sub");
    EXPECT_EQ(form.textSelections, 1);
}

TEST_F(FileNameCheckFolder, SymbolicLinksAreReturnedAsChosen)
{
    // p.o10 stands for a project saved as "net": the link's target given the
    // extension named no file.
    sandbox.Write("data/projects/net");
    ASSERT_EQ(vcfs::MakeLink("net", projects + "/p.o10"), 0);
    // This link leads out of projects to data/x.o10, so a result built from the target would lie
    // in another folder.
    ASSERT_EQ(vcfs::MakeLink("../x.o10", projects + "/link.o10"), 0);
    struct Case {
        const char* text;
        QList<QByteArray> accepted; // below data/
    };
    // Typed as "p", the name gets ".o10" and so finds the link. In the quoted pair the link comes
    // back beside a plain file, each as it was named.
    const Case cases[] = {
        { "p.o10", { "projects/p.o10" } },
        { "p", { "projects/p.o10" } },
        { "\"link.o10\" \"a.o10\"", { "projects/link.o10", "projects/a.o10" } },
    };
    // Links come back as chosen with osoNoDereferenceLinks and without it, so the option makes no
    // difference to the result.
    for (const TVcOpenSaveOptions options :
        { mainWindowOptions, mainWindowOptions + TVcOpenSaveOptions { osoNoDereferenceLinks } })
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            form.folder = projects;
            form.options = options;
            ASSERT_TRUE(Check(QString::fromUtf8(c.text)));
            EXPECT_EQ(accepted, Paths(c.accepted));
        }
}

TEST_F(FileNameCheckFolder, ExistenceRules)
{
    const QByteArray readOnly = sandbox.Write("data/projects/ro.o10");
    // Readable by everyone and writable by nobody, which is what the check treats as read only.
    ASSERT_EQ(::chmod(readOnly.constData(), 0444), 0);
    struct Case {
        const char* text;
        TVcOpenSaveOptions options;
        bool answer;
        bool accepted;
        const char* message; // %1 the full path, %2 the name part; empty for none
        TVcShellMessageKind kind;
    };
    using K = TVcShellMessageKind;
    // A row gives the text, the options, the user's answer, whether the name is accepted and the
    // one message expected. For ro.o10 with both options the read-only rule comes first: the name
    // is refused despite the answer yes, and the overwrite question is not asked. With
    // osoFileMustExist and osoCreatePrompt on an existing file neither rule applies, so no message
    // appears.
    const Case cases[] = {
        { "missing.o10", { osoFileMustExist }, true, false,
            "%1\nFile not found.\nPlease verify the correct file name was given.", K::smkWarningOk },
        { "missing.o10", { osoCreatePrompt }, true, true, "%2\nThis file does not exist.\n\nCreate the file?",
            K::smkConfirmYesNo },
        { "missing.o10", { osoCreatePrompt }, false, false,
            "%2\nThis file does not exist.\n\nCreate the file?", K::smkConfirmYesNo },
        { "plan.o10", { osoOverwritePrompt }, true, true, "%1 already exists.\nDo you want to replace it?",
            K::smkWarningYesNo },
        { "plan.o10", { osoOverwritePrompt }, false, false, "%1 already exists.\nDo you want to replace it?",
            K::smkWarningYesNo },
        { "plan.o10", { osoFileMustExist, osoCreatePrompt }, false, true, "", K::smkWarningOk },
        { "ro.o10", { osoNoReadOnlyReturn, osoOverwritePrompt }, true, false,
            "%1\nThis file exists with Read Only attributes.\nPlease use a different file name.",
            K::smkWarningOk },
        { "ro.o10", { osoOverwritePrompt }, true, true, "%1 already exists.\nDo you want to replace it?",
            K::smkWarningYesNo },
        { "missing.o10", {}, false, true, "", K::smkWarningOk },
        { "plan.o10", {}, false, true, "", K::smkWarningOk },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form.folder = projects;
        form.options = c.options;
        // The reply to a yes or no question. Messages with only an OK button do not depend on it:
        // the missing file is refused although the answer is true.
        ui.answer = c.answer;
        // Cleared for each case so that the count of one below refers to this case alone.
        ui.shellMessages.clear();
        EXPECT_EQ(Check(QString::fromUtf8(c.text)), c.accepted);
        const QByteArray full = projects + "/" + c.text;
        // A refused case expects an empty list, which would fail if names from the case before
        // were still in it.
        EXPECT_EQ(accepted, c.accepted ? QList<QByteArray> { full } : QList<QByteArray> {});
        // An empty text means that the rules pass in silence, so there is no message left to
        // compare.
        if (!*c.message) {
            EXPECT_TRUE(ui.shellMessages.empty());
            continue;
        }
        ASSERT_EQ(ui.shellMessages.size(), 1u);
        // The markers are replaced by name and not with arg(), which fills the lowest marker
        // present: a text with only "%2" would get the full path.
        const QString message = QString::fromUtf8(c.message)
                                    .replace(QStringLiteral("%1"), QFile::decodeName(full))
                                    .replace(QStringLiteral("%2"), QString::fromUtf8(c.text));
        EXPECT_EQ(ui.shellMessages[0].Text, message);
        EXPECT_EQ(ui.shellMessages[0].Kind, c.kind);
        EXPECT_EQ(ui.shellMessages[0].Caption, QStringLiteral("Save As"));
    }
    ::chmod(readOnly.constData(), 0644);
}

TEST_F(FileNameCheckFolder, EmptyTextAcceptsNothing)
{
    form.options = mainWindowOptions;
    // Three ways to give no name: no text, quotes around nothing or blanks, and bare blanks. Each
    // is refused without a message, since there is no name to complain about.
    EXPECT_FALSE(Check(QString()));
    // The splitter drops both quoted parts, so the check is left with an empty list of names.
    EXPECT_FALSE(Check(QStringLiteral("\"\" \"  \"")));
    EXPECT_FALSE(Check(QStringLiteral("  \t")));
    EXPECT_TRUE(accepted.isEmpty());
    EXPECT_TRUE(ui.shellMessages.empty());
}

} // namespace
