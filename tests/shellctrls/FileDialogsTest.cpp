// The open and save dialog components, run through the modal hook instead of
// a user: results, FileName before, during and after, re-entry, settings
// handed to the form, the current directory and the stored form state.
#include "shellctrls/dialogs/VcFileDialogs.h"

#include "controls/buttons/VcBitBtn.h"
#include "controls/drawing/VcProperties.h"
#include "controls/edits/VcEdits.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ShellSandbox.h"

#include <gtest/gtest.h>

namespace {

using enum TVcOpenSaveOption;

// The options the main window sets on its project dialogs.
const TVcOpenSaveOptions MainWindowOptions { osoHideReadOnly, osoNoChangeDir, osoAllowTree, osoShowHints,
    osoOleDrag, osoOleDrop, osoShowHidden };

// Gives each test a temporary folder as the current directory, with one empty project file in it,
// and records the messages shown. Most tests then install a modal hook, which receives the form in
// place of a user and returns the modal result; Execute turns that into its own result and copies
// the form's settings back to the component. The hook belongs to the class and not to a dialog, so
// it serves every Execute until it is replaced or TearDown clears it.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        savedDir_ = QDir::currentPath();
        // A dialog with neither InitialDir nor FileName starts in the current directory, so bare
        // names given to the form resolve inside folder_.
        QDir::setCurrent(folder_.path());
        // Opening for writing creates the file; it stays empty and is closed when SetUp returns.
        // Tests that need an existing name use this one.
        QFile project(folder_.filePath(QStringLiteral("сеть.o10")));
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        // The hooks capture locals of the test by reference, so one left installed would point at
        // dead variables in the next test.
        TVcShellDialog::SetModalHook(nullptr);
        // Leaves the temporary folder before the folder_ member is destroyed and the folder
        // removed.
        QDir::setCurrent(savedDir_);
    }
    // Expected paths are cleaned so that they compare equal to the dialog's results as plain
    // strings.
    QString Path(const QString& name) const { return QDir::cleanPath(folder_.filePath(name)); }

    QTemporaryDir folder_;
    QString savedDir_;
    // The form's messages.
    fixtures::RecordingUserInterface ui_;
};

TEST_F(Dialogs, AcceptedNameIsTheFileName)
{
    TVcOpenDialog open;
    open.SetFilter(QStringLiteral("Ortamir(*.o10)|*.o10"));
    open.SetDefaultExt(QStringLiteral("o10"));
    open.SetOptions(MainWindowOptions);
    TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
        // The name is given without an extension and comes back as "сеть.o10": the check adds the
        // extension before the name is combined with the folder.
        EXPECT_TRUE(form.AcceptFileName(QStringLiteral("сеть")));
        // AcceptFileName sets the form's result on success, so handing it on makes Execute see
        // what pressing the button would give.
        return form.result();
    });
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.GetFileName(), Path(QStringLiteral("сеть.o10")));
    EXPECT_EQ(open.Files(), QStringList { Path(QStringLiteral("сеть.o10")) });
}

TEST_F(Dialogs, CancelGivesFalseAndAnEmptyFileName)
{
    TVcSaveDialog save;
    // A name is set beforehand so that the empty FileName below shows that cancelling clears it,
    // not merely that none was ever there.
    save.SetFileName(Path(QStringLiteral("old.o10")));
    TVcShellDialog::SetModalHook([](TVcShellOpenSaveForm&) { return mrCancel; });
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.GetFileName(), QString());
}

TEST_F(Dialogs, ExecuteWhileExecutingThrows)
{
    TVcOpenDialog open;
    std::string message;
    TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm&) {
        try {
            // The inner call throws before it runs the hook again, so there is no recursion. The
            // exception is caught here to let the outer call finish as an ordinary cancel.
            open.Execute();
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        return mrCancel;
    });
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(message, "TVcOpenDialog already executing");
    // The guard is cleared again afterwards.
    TVcShellDialog::SetModalHook([](TVcShellOpenSaveForm&) { return mrCancel; });
    EXPECT_NO_THROW(open.Execute());
}

TEST_F(Dialogs, GuardIsClearedWhenAHandlerThrows)
{
    TVcSaveDialog save;
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void, which does not match a hook returning int.
    TVcShellDialog::SetModalHook([](TVcShellOpenSaveForm&) -> int { throw std::runtime_error("handler"); });
    EXPECT_THROW(save.Execute(), std::runtime_error);
    // The form pointer must be reset while the exception unwinds; otherwise Form() would lead to a
    // form that is already gone.
    EXPECT_EQ(save.Form(), nullptr);
    TVcShellDialog::SetModalHook([](TVcShellOpenSaveForm&) { return mrCancel; });
    // A second run is the proof that the executing guard was released on the exception path as
    // well.
    EXPECT_NO_THROW(save.Execute());
}

TEST_F(Dialogs, FileNameProposesFolderAndName)
{
    // Save as: the current project's name is proposed; with no InitialDir
    // its folder is shown and the edit holds the bare name.
    TVcSaveDialog save;
    save.SetFileName(Path(QStringLiteral("сеть.o10")));
    QString shownFolder, shownName, duringRun;
    TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
        shownFolder = form.CurrentFolder();
        // Read inside the hook, because after Execute the property holds the accepted name again
        // and the difference would be lost.
        duringRun = save.GetFileName();
        // Without an argument the form checks the text of its own edit, here the proposed bare
        // name. Combined with the shown folder it gives back the full path set at the start.
        EXPECT_TRUE(form.AcceptFileName());
        return form.result();
    });
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(shownFolder, QDir::cleanPath(folder_.path()));
    // While the form runs nothing is accepted yet.
    EXPECT_EQ(duringRun, QString());
    EXPECT_EQ(save.GetFileName(), Path(QStringLiteral("сеть.o10")));
}

TEST_F(Dialogs, EmptyFileNameShowsTheCurrentDirectory)
{
    TVcOpenDialog open;
    QString shownFolder;
    TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
        shownFolder = form.CurrentFolder();
        return mrCancel;
    });
    open.Execute();
    // The default options let Execute change the current directory, but the folder shown is that
    // same directory, so comparing after the call still holds.
    EXPECT_EQ(shownFolder, QDir::currentPath());
}

TEST_F(Dialogs, SettingFileNameWhileRunningReachesTheForm)
{
    TVcSaveDialog save;
    save.SetDefaultExt(QStringLiteral("o10"));
    TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
        // The form is already open here, so the name has to go on to its edit. The call without an
        // argument below picks it up and makes "новый" into "новый.o10".
        save.SetFileName(QStringLiteral("новый"));
        EXPECT_TRUE(form.AcceptFileName());
        return form.result();
    });
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.GetFileName(), Path(QStringLiteral("новый.o10")));
}

TEST_F(Dialogs, SettingsReachTheForm)
{
    TVcOpenDialog open;
    // Two types, the first with three masks. Filter indexes count from 1, so index 2 is the
    // "*.o10" entry.
    open.SetFilter(QStringLiteral("Dos Ortamir(*.ip;*.lin;*.reg)|*.ip;*.lin;*.reg|Ortamir(*.o10)|*.o10"));
    open.SetFilterIndex(2);
    // The extension deliberately matches neither type, so the value seen in the form can only come
    // from this setter.
    open.SetDefaultExt(QStringLiteral("net"));
    open.SetOptions(MainWindowOptions);
    open.SetTitle(QStringLiteral("Открыть проект"));
    int initialized = 0;
    open.OnInitialized = [&](QObject* sender) {
        // The sender is the component, not the form it runs.
        EXPECT_EQ(sender, &open);
        ++initialized;
    };
    TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
        // Form() gives the live form only while Execute runs; after the call it is null again, as
        // checked at the end.
        EXPECT_EQ(open.Form(), &form);
        EXPECT_EQ(form.GetFilter(), open.GetFilter());
        EXPECT_EQ(form.GetFilterIndex(), 2);
        EXPECT_EQ(form.GetDefaultExt(), QStringLiteral("net"));
        EXPECT_EQ(form.GetOptions(), MainWindowOptions);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Открыть проект"));
        EXPECT_TRUE(form.IsShown());
        return mrCancel;
    });
    open.Execute();
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(open.Form(), nullptr);
}

TEST_F(Dialogs, FilterIndexOutOfRangeSelectsTheFirstType)
{
    // With two types the valid indexes are 1 and 2, so 0 and -3 fall below the range and 9 above
    // it. Each index gets a new dialog because a run writes the index back.
    for (int index : { 0, -3, 9 }) {
        TVcOpenDialog open;
        open.SetFilter(QStringLiteral("A|*.a|B|*.b"));
        open.SetFilterIndex(index);
        // No valid index is -1, so a hook that did not run would fail the comparison instead of
        // passing by chance.
        int seen = -1;
        TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
            seen = form.GetFilterIndex();
            return mrCancel;
        });
        open.Execute();
        EXPECT_EQ(seen, 1) << index;
        // The corrected index is also stored in the component, not just used by the form.
        EXPECT_EQ(open.GetFilterIndex(), 1) << index;
    }
}

TEST_F(Dialogs, DefaultOptionsAndCaptions)
{
    const TVcOpenSaveOptions expected { osoHideReadOnly, osoAllowTree, osoShowHints, osoOleDrag, osoOleDrop,
        osoShowHidden };
    TVcOpenDialog open;
    TVcSaveDialog save;
    EXPECT_EQ(open.GetOptions(), expected);
    EXPECT_EQ(save.GetOptions(), expected);
    // One bit for each of the six options. This pins the bit positions themselves, which comparing
    // two sets built from the same enum could not do.
    EXPECT_EQ(expected.Mask(), (1u << 4) | (1u << 15) | (1u << 17) | (1u << 19) | (1u << 20) | (1u << 21));
    QString openTitle, saveTitle;
    QStringList mnemonics;
    // One hook serves both runs: the first call finds openTitle empty and fills it, the second
    // fills saveTitle. Running save before open would swap the two.
    TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
        (openTitle.isEmpty() ? openTitle : saveTitle) = form.windowTitle();
        // A caption with a mnemonic underlines its letter: its label has a
        // buddy, else the "&" would be shown as it stands.
        for (const QLabel* label : form.findChildren<QLabel*>())
            if (label->text().contains(u'&')) {
                mnemonics << label->text();
                EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
            }
        return mrCancel;
    });
    open.Execute();
    save.Execute();
    EXPECT_EQ(openTitle, QStringLiteral("Open"));
    EXPECT_EQ(saveTitle, QStringLiteral("Save As"));
    // Each form shows each caption once and both forms add to the same list, hence 2.
    for (const char* caption : { "Look &in:", "Files of &type:" })
        EXPECT_EQ(mnemonics.count(QString::fromLatin1(caption)), 2) << caption;
}

TEST_F(Dialogs, MustExistRefusesAMissingFile)
{
    TVcOpenDialog open;
    open.SetOptions(open.GetOptions() + TVcOpenSaveOptions { osoFileMustExist });
    TVcShellDialog::SetModalHook([](TVcShellOpenSaveForm& form) {
        // A refusal leaves the form usable, so a second name can be tried in the same run, as a
        // user would do after the message.
        EXPECT_FALSE(form.AcceptFileName(QStringLiteral("нет.o10")));
        EXPECT_TRUE(form.AcceptFileName(QStringLiteral("сеть.o10")));
        return form.result();
    });
    EXPECT_TRUE(open.Execute());
    // One message for two attempts: the missing file caused it, and the existing one was accepted
    // silently.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.messages[0].contains(QStringLiteral("нет.o10"))) << ui_.messages[0].toStdString();
}

TEST_F(Dialogs, CurrentDirectoryChangesOnlyWithoutNoChangeDir)
{
    QDir(folder_.path()).mkdir(QStringLiteral("sub"));
    const QString sub = Path(QStringLiteral("sub"));
    struct Case {
        TVcOpenSaveOptions options;
        bool changes;
    };
    // The first case has osoNoChangeDir and stays in folder_; the second has no options at all and
    // ends in the folder the form showed.
    for (const Case& c : { Case { MainWindowOptions, false }, Case { TVcOpenSaveOptions {}, true } }) {
        // Both cases have to start from the same directory, whatever the case before left behind.
        QDir::setCurrent(folder_.path());
        TVcOpenDialog open;
        open.SetOptions(c.options);
        open.SetInitialDir(sub);
        // The run is cancelled on purpose: the directory follows the shown folder even when no
        // file is accepted.
        TVcShellDialog::SetModalHook([](TVcShellOpenSaveForm&) { return mrCancel; });
        open.Execute();
        EXPECT_EQ(QDir::cleanPath(QDir::currentPath()), c.changes ? sub : QDir::cleanPath(folder_.path()));
    }
}

TEST_F(Dialogs, GeometryAndTypePersistBetweenCalls)
{
    TVcOpenDialog open;
    open.SetFilter(QStringLiteral("A|*.a|B|*.b"));
    TVcShellDialog::SetModalHook([](TVcShellOpenSaveForm& form) {
        form.resize(640, 480);
        form.SetFilterIndex(2);
        // Cancelling still stores the size and the chosen type; only the file name depends on
        // acceptance.
        return mrCancel;
    });
    open.Execute();
    EXPECT_EQ(open.GetFormWidth(), 640);
    EXPECT_EQ(open.GetFormHeight(), 480);
    EXPECT_EQ(open.GetFilterIndex(), 2);
    QSize seen;
    // A second hook that only looks. The first would set the size itself and hide a form opened at
    // the wrong one.
    TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
        seen = form.size();
        return mrCancel;
    });
    open.Execute();
    EXPECT_EQ(seen, QSize(640, 480));
}

TEST_F(Dialogs, ShownFormReturnsTheFileTheUserChose)
{
    // The live road: the modal form, a name typed into its edit, Open pressed.
    TVcOpenDialog open;
    open.SetFilter(QStringLiteral("Ortamir(*.o10)|*.o10"));
    open.SetInitialDir(folder_.path());
    bool shown = false;
    // No hook is installed here, so Execute blocks in a real modal loop. The timer is queued
    // before the call and fires inside that loop, where the form is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TVcShellOpenSaveForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        shown = form->isVisible();
        // Text is inserted at the cursor. The edit starts empty because no FileName was set, so
        // the typed text is the whole name.
        form->FileNameEdit()->insert(QStringLiteral("сеть.o10"));
        QTest::mouseClick(form->OpenButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(open.Execute());
    EXPECT_TRUE(shown);
    EXPECT_EQ(open.GetFileName(), Path(QStringLiteral("сеть.o10")));
    // The initial value is poScreenCenter; after a run the form's own place is kept, and
    // poDesigned makes the next run use it.
    EXPECT_EQ(open.GetFormPosition(), TPosition::poDesigned);
}

TEST(FormState, RoundTripsAndRefusesAShortStream)
{
    TVcSaveDialog save;
    // The negative top checks that coordinates are stored signed.
    save.SetFormBounds(10, -20, 600, 450);
    save.SetFormWindowState(TWindowState::wsMaximized);
    save.SetFormPosition(TPosition::poDesigned);
    // osoShowTree is not among the default options, so finding it after loading proves that the
    // tree flag was read.
    save.SetOptions(save.GetOptions() + TVcOpenSaveOptions { osoShowTree });
    save.SetFormSplitterPos(160);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    save.SaveFormState(buffer);
    // 4 x 4 bytes of bounds, state, position, tree flag, 4 bytes of splitter.
    EXPECT_EQ(buffer.size(), 16 + 1 + 1 + 1 + 4);
    // The second integer is the top: -20 is 0xffffffec, and least significant byte first that
    // reads ec ff ff ff.
    EXPECT_EQ(buffer.data().mid(4, 4), QByteArray::fromHex("ecffffff"));
    TVcSaveDialog loaded;
    // Writing left the position at the end of the buffer, so loading has to start from the
    // beginning again.
    buffer.seek(0);
    loaded.LoadFormState(buffer);
    EXPECT_EQ(loaded.GetFormLeft(), 10);
    EXPECT_EQ(loaded.GetFormTop(), -20);
    EXPECT_EQ(loaded.GetFormWidth(), 600);
    EXPECT_EQ(loaded.GetFormHeight(), 450);
    EXPECT_EQ(loaded.GetFormWindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(loaded.GetFormPosition(), TPosition::poDesigned);
    EXPECT_TRUE(loaded.GetOptions().Contains(osoShowTree));
    EXPECT_EQ(loaded.GetFormSplitterPos(), 160);
    QBuffer shortBuffer;
    // Bounds and the three single bytes take 19 of the 23 bytes. Cutting at 20 leaves one byte of
    // the splitter position, so the last field is incomplete.
    shortBuffer.setData(buffer.data().left(20));
    shortBuffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(loaded.LoadFormState(shortBuffer), EReadError);
}

} // namespace

namespace {

// Reads and writes the properties by name, as a stored layout does, so a renamed property or a
// changed default fails here even when the C++ getters still agree.
TEST(DialogProperties, PublishedByNameWithTheirDefaults)
{
    const TVcOpenSaveOptions defaults { osoHideReadOnly, osoAllowTree, osoShowHints, osoOleDrag, osoOleDrop,
        osoShowHidden };
    const std::pair<const char*, QVariant> published[] = {
        { "Title", QString() },
        { "FormPosition", QVariant::fromValue(TPosition::poScreenCenter) },
        { "FormLeft", -1 },
        { "FormTop", -1 },
        { "FormWidth", -1 },
        { "FormHeight", -1 },
        { "FormWindowState", QVariant::fromValue(TWindowState::wsNormal) },
        { "Options", QVariant::fromValue(defaults) },
        { "DefaultExt", QString() },
        { "Filter", QString() },
        { "FilterIndex", 1 },
        { "InitialDir", QString() },
        { "HelpContext", 0 },
        { "HistoryList", QStringList() },
        { "FormSplitterPos", -1 },
    };
    TVcOpenDialog open;
    TVcSaveDialog save;
    for (QObject* dialog : { static_cast<QObject*>(&open), static_cast<QObject*>(&save) })
        for (const auto& [name, value] : published) {
            SCOPED_TRACE(name);
            // Checked separately because property() answers an unknown name with an invalid
            // QVariant and does not say that the property is missing.
            EXPECT_GE(dialog->metaObject()->indexOfProperty(name), 0);
            EXPECT_EQ(dialog->property(name), value);
        }
    // As a stored layout sets them.
    WriteStoredProperty(open, "Options", "[osoHideReadOnly, osoNoChangeDir, osoAllowTree]");
    // The stored set replaces the old one: osoShowHints and the other defaults not listed are
    // gone. The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(open.GetOptions(), (TVcOpenSaveOptions { osoHideReadOnly, osoNoChangeDir, osoAllowTree }));
    // The single quotes belong to the stored text form and are not part of the value.
    WriteStoredProperty(open, "Filter", "'Ortamir(*.o10)|*.o10'");
    EXPECT_EQ(open.GetFilter(), QStringLiteral("Ortamir(*.o10)|*.o10"));
    WriteStoredProperty(open, "FormPosition", "poDesigned");
    EXPECT_EQ(open.GetFormPosition(), TPosition::poDesigned);
    WriteStoredProperty(open, "FilterIndex", "2");
    EXPECT_EQ(open.GetFilterIndex(), 2);
    // This property was not written above, so its default is read back, as the name of the enum
    // value.
    EXPECT_EQ(ReadStoredPropertyText(open, "FormWindowState"), "wsNormal");
}

TEST_F(Dialogs, FormReopensWhereTheUserLeftIt)
{
    // The window manager's frame once moved the form by its extent at every
    // call: the place kept is the form's own, and goes back as such.
    TVcOpenDialog open;
    std::vector<QRect> shown;
    TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
        // The window's frame and final place are known only once it is exposed; geometry read
        // earlier could still change.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        if (shown.empty()) {
            // The user drags it by its frame and makes it larger.
            form.move(120, 90);
            form.resize(600, 450);
            // A window manager may apply a resize later, so the size is awaited before it is
            // recorded.
            EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(600, 450); }));
        }
        // geometry() leaves the frame out while move() counts it in. The recorded corner can
        // therefore differ from 120, 90, and later runs are compared with this record and not with
        // those numbers.
        shown.push_back(form.geometry());
        return mrCancel;
    });
    // Three runs, so that an offset added at each call shows up in both repeats.
    for (int call = 0; call < 3; ++call)
        open.Execute();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(shown[2], shown[0]);
    // The stored bounds follow the same rule as geometry(), without the frame.
    EXPECT_EQ(
        QRect(open.GetFormLeft(), open.GetFormTop(), open.GetFormWidth(), open.GetFormHeight()), shown[0]);
}

} // namespace
