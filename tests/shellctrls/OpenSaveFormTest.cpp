// The open and save form as the dialogs show it, over a sandboxed home: its
// layout and captions, the places bar, the tree pane and its keys, typed
// masks and quoted names, the list's selection in the edit, the resize rule,
// the view buttons, and the dialogs' settings that reach it.
#include "shellctrls/dialogs/VcFileDialogs.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellIcons.h"
#include "shellctrls/shell/VcShellUtils.h"
#include "shellctrls/views/VcShellCombo.h"
#include "shellctrls/views/VcShellList.h"
#include "shellctrls/views/VcShellTree.h"

#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/buttons/VcToolButton.h"
#include "controls/combos/VcComboBox.h"
#include "controls/edits/VcEdits.h"
#include "controls/labels/VcLabel.h"

#include "ShellSandbox.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSettings>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using enum TVcOpenSaveOption;

// The default for RunOpen. Tests that need another setting copy it and include or exclude single
// options, so the shared set stays the same for all.
const TVcOpenSaveOptions MainWindowOptions { osoHideReadOnly, osoNoChangeDir, osoAllowTree, osoShowHints,
    osoOleDrag, osoOleDrop, osoShowHidden };

// Lets the list fill (it reads its folder once its window exists).
void Settle()
{
    // Handling one event may post others, so a single pass could return before the list has its
    // rows. The number of passes is fixed; nothing here waits for a condition.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Reads the model's rows and sorts the names, so a comparison tells which items are listed but
// nothing about the order in which the view shows them.
QStringList ListNames(const TVcCustomShellList& list)
{
    QStringList names;
    for (int r = 0; r < list.Model()->rowCount(); ++r)
        names << list.Model()->Row(r)->data->DisplayName();
    names.sort();
    return names;
}

// Returns what an assistive tool would read for the widget. Without an accessible interface the
// result is empty, so a comparison with a name fails instead of crashing.
QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Name) : QString();
}

// Each test gets its own sandbox, recorder and dialog. A test calls RunOpen with a script that
// acts on the form while Execute is running, and afterwards checks what the dialog took over from
// it.
class OpenSaveForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir_.isValid());
        // The places bar reads its policy from the user's settings. Pointing these at a temporary
        // directory keeps the machine's own settings out of the tests and the tests' values out of
        // them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        // Must be read before the working directory moves into the sandbox, or TearDown would have
        // nothing to return to.
        savedDir_ = QDir::currentPath();
        projects_ = sandbox_.Folder("home/Documents/projects");
        for (const char* name : { "a.o10", "b.o10", "notes.txt", "read.txt" })
            sandbox_.Write(QByteArray("home/Documents/projects/") + name);
        sandbox_.Folder("home/Documents/projects/sub");
        sandbox_.Folder("home/Public");
        QDir::setCurrent(QFile::decodeName(projects_));
    }
    // The hook is static and would otherwise outlive the test with references to a script that is
    // gone. The working directory is restored here because the sandbox is destroyed after
    // TearDown.
    void TearDown() override
    {
        TVcShellDialog::SetModalHook(nullptr);
        QDir::setCurrent(savedDir_);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString());
    }
    // Runs an open dialog over the projects folder; `script` drives the form.
    bool RunOpen(const std::function<int(TVcShellOpenSaveForm&)>& script,
        TVcOpenSaveOptions options = MainWindowOptions)
    {
        // Two types, counted from 1: the first lists *.o10, the second *.txt. With the first one
        // active, the projects folder shows a.o10, b.o10 and the subfolder.
        open_.SetFilter(QStringLiteral("Ortamir(*.o10)|*.o10|Texts|*.txt"));
        open_.SetDefaultExt(QStringLiteral("o10"));
        // Set on each call, so options that an earlier run left in the dialog do not carry over. A
        // test that wants them to must pass open_.GetOptions() itself.
        open_.SetOptions(options);
        open_.SetInitialDir(QFile::decodeName(projects_));
        // The hook gets the form in place of the user, and the value it returns decides the
        // outcome: mrCancel ends the run as cancelled, form.result() passes on what a click or key
        // did. It captures by reference, which holds because Execute returns before RunOpen does.
        TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) -> int {
            Settle();
            return script(form);
        });
        return open_.Execute();
    }
    QString Project(const char* name) const { return QFile::decodeName(projects_ + "/" + name); }

    // Members are destroyed in reverse order, so the dialog goes first and the sandbox last. A
    // member that uses the sandbox's files belongs below it.
    fixtures::ShellSandbox sandbox_ { "open_save_form" };
    fixtures::RecordingUserInterface ui_;
    QTemporaryDir settingsDir_;
    QString savedDir_;
    QByteArray projects_;
    TVcOpenDialog open_;
};

TEST_F(OpenSaveForm, LayoutOfTheForm)
{
    RunOpen([](TVcShellOpenSaveForm& form) -> int {
        EXPECT_EQ(form.size(), QSize(552, 386));
        // Five buttons of 65 pixels stand without gaps from 39 down: the tops are 39, 104, 169,
        // 234 and 299, and the last one ends at 364.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(form.PlaceButton(k)->geometry(), QRect(8, 39 + 65 * k, 87, 65)) << k;
        EXPECT_EQ(form.ShellCombo()->geometry(), QRect(0, 8, 253, 23));
        // The first five buttons are 31 pixels apart, 23 of width and 8 of gap. List and Details
        // touch, since 392 + 23 is 415.
        const std::pair<const char*, int> tools[]
            = { { "btnUpOneLevel", 268 }, { "btnShowDesktop", 299 }, { "btnCreateNewFolder", 330 },
                  { "btnShowTree", 361 }, { "btnList", 392 }, { "btnDetails", 415 } };
        for (const auto& [name, left] : tools) {
            auto* button = form.findChild<TVcToolButton*>(QLatin1String(name));
            // Google Test's fatal assertions need a function returning void and this lambda
            // returns int, so a missing button is reported and skipped by hand.
            if (!button) {
                ADD_FAILURE() << name;
                continue;
            }
            EXPECT_EQ(button->geometry(), QRect(left, 8, 23, 23)) << name;
            EXPECT_FALSE(button->GetImages()->GetBitmap(button->GetImageIndex()).isNull()) << name;
        }
        // The resize rule: the buttons 16 pixels in from the work area's
        // right edge, the edits 8 pixels short of them, the list from below
        // the combo down to above the edits.
        const QWidget* work = form.findChild<QWidget*>(QStringLiteral("PnlWork"));
        // The places bar takes the first 105 pixels and the work area the rest, 105 + 447 = 552.
        // Positions below are relative to this panel.
        EXPECT_EQ(work->geometry(), QRect(105, 0, 447, 386));
        EXPECT_EQ(form.OpenButton()->x(), 447 - 75 - 16);
        EXPECT_EQ(form.CancelButton()->x(), form.OpenButton()->x());
        // QRect::right() is the last pixel inside, so 1 is added to get the edge before the gap of
        // 8 is counted.
        EXPECT_EQ(form.FileNameEdit()->geometry().right() + 1 + 8, form.OpenButton()->x());
        EXPECT_EQ(form.FileTypesCombo()->geometry().right() + 1 + 8, form.OpenButton()->x());
        const QWidget* edits = form.findChild<QWidget*>(QStringLiteral("PnlEdits"));
        // Open, Cancel and the two edits are visible; the check box and
        // Help are hidden: the panel ends 8 below Cancel.
        EXPECT_EQ(edits->height(), 33 + 25 + 8);
        const QWidget* splitter = form.findChild<QWidget*>(QStringLiteral("VcSplitter1"));
        // With the edits panel 66 high, the height is 386 - 66 - 5 - 39 = 276. The width leaves 8
        // pixels free at the right of the 447.
        EXPECT_EQ(splitter->geometry(), QRect(0, 39, 439, 386 - edits->height() - 5 - 39));
        EXPECT_EQ(form.SizeGrip()->geometry(), QRect(552 - 13, 386 - 13, 13, 13));
        form.resize(700, 500);
        // The places bar keeps its 105 pixels, so the work area grows to 700 - 105 = 595 and the
        // button moves to 504.
        EXPECT_EQ(form.OpenButton()->x(), 595 - 75 - 16);
        EXPECT_EQ(form.SizeGrip()->geometry(), QRect(700 - 13, 500 - 13, 13, 13));
        EXPECT_EQ(splitter->height(), 500 - edits->height() - 5 - 39);
        // The smallest window, frame included, the user can drag it to.
        EXPECT_EQ(form.minimumSize() + (form.frameGeometry().size() - form.size()),
            QSize(TVcShellOpenSaveForm::MinTrackWidth, TVcShellOpenSaveForm::MinTrackHeight));
        return mrCancel;
    });
}

// Expected texts are loaded from the same table as the form's, so the test holds whatever language
// the table gives. It checks which text goes to which control, not the wording.
TEST_F(OpenSaveForm, CaptionsComeFromTheTextsTable)
{
    RunOpen([](TVcShellOpenSaveForm& form) -> int {
        EXPECT_EQ(form.windowTitle(), LoadShellStr(ssOpenCaption));
        EXPECT_EQ(form.OpenButton()->GetCaption(), LoadShellStr(ssOpenButton));
        EXPECT_EQ(form.CancelButton()->GetCaption(), LoadShellStr(ssCancel));
        EXPECT_EQ(form.HelpButton()->GetCaption(), LoadShellStr(ssHelp));
        EXPECT_EQ(form.ReadOnlyCheck()->GetCaption(), LoadShellStr(ssOpenReadOnly));
        EXPECT_EQ(
            form.findChild<TVcLabel*>(QStringLiteral("lblFileName"))->GetCaption(), LoadShellStr(ssFileName));
        EXPECT_EQ(form.findChild<TVcLabel*>(QStringLiteral("lblFilesOfType"))->GetCaption(),
            LoadShellStr(ssFilesOfType));
        EXPECT_EQ(
            form.findChild<TVcLabel*>(QStringLiteral("lblLookIn"))->GetCaption(), LoadShellStr(ssLookIn));
        // Hints "short|long": the tooltip shows the short part, the status the long one.
        EXPECT_EQ(form.ListButton()->toolTip(), LoadShellStr(ssList));
        EXPECT_EQ(form.ListButton()->statusTip(), LoadShellStr(ssHintList));
        EXPECT_EQ(form.DetailsButton()->toolTip(), LoadShellStr(ssDetails));
        EXPECT_EQ(form.DetailsButton()->statusTip(), LoadShellStr(ssHintDetails));
        EXPECT_EQ(form.ShowTreeButton()->toolTip(), LoadShellStr(ssShowTree));
        const std::pair<const char*, int> menu[] = { { "LargeIcons1Mitm", ssMenuLargeIcons },
            { "Smallicons1MItm", ssMenuSmallIcons }, { "List1Mitm", ssMenuList },
            { "Details1Mitm", ssMenuDetails }, { "Paste1Mitm", ssMenuPaste }, { "Folder1Mitm", ssMenuFolder },
            { "Properties1Mitm", ssMenuProperties } };
        for (const auto& [name, id] : menu) {
            auto* item = form.ViewPopup()->findChild<QAction*>(QLatin1String(name));
            if (!item) {
                ADD_FAILURE() << name;
                continue;
            }
            EXPECT_EQ(item->text(), LoadShellStr(id)) << name;
        }
        // The edits start 8 pixels right of the longer of the two labels.
        const int labels
            = std::max(form.findChild<TVcLabel*>(QStringLiteral("lblFileName"))->geometry().right(),
                form.findChild<TVcLabel*>(QStringLiteral("lblFilesOfType"))->geometry().right());
        EXPECT_EQ(form.FileNameEdit()->x(), labels + 1 + 8);
        EXPECT_EQ(form.FileTypesCombo()->x(), labels + 1 + 8);
        return mrCancel;
    });
}

// Unlike the captions test, this one spells the names out, so it also shows that no accelerator
// mark and no long hint part gets into what a reader is given.
TEST_F(OpenSaveForm, ControlsAreNamedByTheirCaptions)
{
    RunOpen([](TVcShellOpenSaveForm& form) -> int {
        const std::pair<QWidget*, QString> named[] = {
            { form.FileNameEdit(), QStringLiteral("File name") },
            { form.OpenButton(), QStringLiteral("Open") },
            { form.CancelButton(), QStringLiteral("Cancel") },
            { form.findChild<QWidget*>(QStringLiteral("btnUpOneLevel")), QStringLiteral("Up One Level") },
            { form.findChild<QWidget*>(QStringLiteral("btnShowDesktop")), QStringLiteral("Show Desktop") },
            { form.findChild<QWidget*>(QStringLiteral("btnCreateNewFolder")),
                QStringLiteral("Create New Folder") },
            { form.ShowTreeButton(), QStringLiteral("Show Tree (F12)") },
            { form.ListButton(), QStringLiteral("List") },
            { form.DetailsButton(), QStringLiteral("Details") },
            { form.ShellList(), QStringLiteral("File list") },
            { form.ShellTree(), QStringLiteral("Folder tree") },
        };
        for (const auto& [widget, name] : named)
            EXPECT_EQ(AccessibleName(widget), name) << name.toStdString();
        // A closed combo box is named by its choice, as Qt's own are on this
        // platform, and its label reaches the reader as its label relation.
        QAccessibleInterface* types = QAccessible::queryAccessibleInterface(form.FileTypesCombo());
        EXPECT_EQ(types->text(QAccessible::Name), form.FileTypesCombo()->currentText());
        EXPECT_FALSE(types->text(QAccessible::Name).isEmpty());
        const auto labels = types->relations(QAccessible::Label);
        EXPECT_EQ(labels.size(), 1);
        // EXPECT_EQ records a failure but goes on, so the script must leave before it reads
        // labels[0].
        if (labels.size() != 1)
            return mrCancel;
        // The caption marks its accelerator with '&', which is not part of the accessible name.
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), LoadShellStr(ssFilesOfType).remove(u'&'));
        // So is the folder box, by its folder.
        QAccessibleInterface* lookIn = QAccessible::queryAccessibleInterface(form.ShellCombo());
        EXPECT_EQ(lookIn->text(QAccessible::Name), form.ShellCombo()->currentText());
        const auto lookInLabels = lookIn->relations(QAccessible::Label);
        EXPECT_EQ(lookInLabels.size(), 1);
        if (lookInLabels.size() == 1) {
            EXPECT_EQ(lookInLabels[0].first->text(QAccessible::Name), LoadShellStr(ssLookIn).remove(u'&'));
        }
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form.ListButton());
        // The view buttons report a checked state, and List is the one checked because the form
        // opens in list view.
        EXPECT_TRUE(list->state().checkable);
        EXPECT_TRUE(list->state().checked);
        EXPECT_EQ(AccessibleName(form.PlaceButton(0)), form.Places()[0].DisplayName);
        return mrCancel;
    });
}

TEST_F(OpenSaveForm, PlacesWithoutThePolicyAreTheXdgFolders)
{
    RunOpen([&](TVcShellOpenSaveForm& form) -> int {
        // The order is that of the buttons from the top down; the checks below rely on Documents
        // at index 2 and home at index 0.
        const int expected[] = { sfProfile, sfDesktop, sfPersonal, sfDrives, sfCommonDocuments };
        EXPECT_EQ(form.Places().size(), 5u);
        // Bounded by the real number of places as well, so a short list fails the size check above
        // without being read past its end.
        for (int k = 0; k < 5 && k < static_cast<int>(form.Places().size()); ++k) {
            const TVcPlaceData& place = form.Places()[static_cast<size_t>(k)];
            EXPECT_EQ(place.CSIDL, expected[k]) << k;
            EXPECT_FALSE(form.PlaceButton(k)->isHidden()) << k;
            EXPECT_EQ(form.PlaceButton(k)->GetCaption(), PidlDisplayName(SpecialFolderPidl(expected[k])))
                << k;
            EXPECT_EQ(place.ImageIndex, SpecialFolderImageIndex(expected[k], iiLargeIcon)) << k;
        }
        // Documents: its button goes down, and the list shows it.
        QTest::mouseClick(form.PlaceButton(2), Qt::LeftButton);
        EXPECT_EQ(form.CurrentFolder(), QFile::decodeName(sandbox_.Documents()));
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(form.PlaceButton(k)->GetDown(), k == 2) << k;
        // Moving elsewhere by other means updates them too.
        form.ShellList()->Folder()->SetPathName(sandbox_.Home());
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(form.PlaceButton(k)->GetDown(), k == 0) << k;
        return mrCancel;
    });
}

TEST_F(OpenSaveForm, PlacesFromThePolicyKey)
{
    struct Case {
        std::vector<std::pair<QString, QVariant>> values;
        QStringList captions;
    };
    // Set before any form is built, since the second case needs it when the places are read. It is
    // unset at the end because the environment belongs to the whole process.
    qputenv("ORTAMIR_PLACE_TEST", sandbox_.Path("home/Documents"));
    // Values need not be adjacent: Place0 and Place3 become the first two buttons. A string is
    // taken as a path, the number 5 as a special folder, whose caption is that of sfPersonal.
    const std::vector<Case> cases = {
        // A string and a number, packed to the front in their order.
        { { { QStringLiteral("Place0"), QFile::decodeName(projects_) }, { QStringLiteral("Place3"), 5 } },
            { QStringLiteral("projects"), PidlDisplayName(SpecialFolderPidl(sfPersonal)) } },
        // An environment variable expanded; the root shows its shell name.
        { { { QStringLiteral("Place1"), QStringLiteral("${ORTAMIR_PLACE_TEST}/projects") },
              { QStringLiteral("Place2"), QStringLiteral("/") } },
            { QStringLiteral("projects"), PidlDisplayName(PathToPidl(QByteArray("/"))) } },
        // The key with no usable value hides them all.
        { { { QStringLiteral("Other"), 1 } }, {} },
    };
    for (const Case& c : cases) {
        {
            // The inner block ends the life of this object before the dialog runs, and its
            // destructor writes the values out. Without the block the form could read the settings
            // of the case before.
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Microsoft"),
                QStringLiteral("Windows"));
            // Removes the previous case's values; a Place0 left behind would add a button to the
            // next case.
            settings.clear();
            for (const auto& [name, value] : c.values)
                settings.setValue(
                    QStringLiteral("CurrentVersion/Policies/Comdlg32/Placesbar/") + name, value);
        }
        RunOpen([&](TVcShellOpenSaveForm& form) -> int {
            QStringList captions;
            for (int k = 0; k < 5; ++k)
                if (!form.PlaceButton(k)->isHidden())
                    captions << form.PlaceButton(k)->GetCaption();
            EXPECT_EQ(captions, c.captions);
            // sfNone marks a place given by path. In both cases that have one, the first button
            // leads to projects. The check for emptiness comes first because the last case has no
            // places.
            if (!form.Places().empty() && form.Places()[0].CSIDL == sfNone) {
                QTest::mouseClick(form.PlaceButton(0), Qt::LeftButton);
                EXPECT_EQ(form.CurrentFolder(), QFile::decodeName(projects_));
                EXPECT_TRUE(form.PlaceButton(0)->GetDown());
            }
            return mrCancel;
        });
    }
    qunsetenv("ORTAMIR_PLACE_TEST");
}

// The same script runs for both settings. Where the tree is not allowed, F12 must leave the tree,
// the button and the option as they were.
TEST_F(OpenSaveForm, F12TogglesTheTreeOnlyWhenAllowed)
{
    for (const bool allowed : { true, false }) {
        TVcOpenSaveOptions options = MainWindowOptions;
        if (!allowed)
            options.Exclude(osoAllowTree);
        RunOpen(
            [&](TVcShellOpenSaveForm& form) -> int {
                EXPECT_FALSE(form.TreeShown());
                EXPECT_EQ(form.ShowTreeButton()->isHidden(), !allowed);
                if (!allowed) {
                    // With the Show Tree button hidden, the buttons right of it close the gap, so
                    // List moves from 392 to the 361 that Show Tree had.
                    EXPECT_EQ(form.ListButton()->x(), 361);
                }
                form.ShellList()->setFocus();
                QTest::keyClick(form.ShellList(), Qt::Key_F12);
                Settle();
                EXPECT_EQ(form.TreeShown(), allowed);
                EXPECT_EQ(form.ShowTreeButton()->GetDown(), allowed);
                // The form writes the state of the tree into its own options, which is how it
                // later reaches the dialog.
                EXPECT_EQ(form.GetOptions().Contains(osoShowTree), allowed);
                if (allowed) {
                    // The tree shows the list's folder, the combo follows the tree.
                    EXPECT_EQ(form.ShellTree()->SelectedPathName(), projects_);
                    EXPECT_EQ(form.ShellCombo()->GetShellTree(), form.ShellTree());
                    EXPECT_EQ(form.GetSplitterPos(), 200);
                }
                // The second press must undo the first: the combo is linked to the list again and
                // the folder has not changed. Where F12 is not allowed these checks hold from the
                // start.
                QTest::keyClick(form.ShellList(), Qt::Key_F12);
                EXPECT_FALSE(form.TreeShown());
                EXPECT_EQ(form.ShellCombo()->GetShellList(), form.ShellList());
                EXPECT_EQ(form.CurrentFolder(), QFile::decodeName(projects_));
                return mrCancel;
            },
            options);
        // The dialog keeps whether the tree was shown.
        EXPECT_FALSE(open_.GetOptions().Contains(osoShowTree));
    }
}

TEST_F(OpenSaveForm, TypedMaskFiltersTheListAndKeepsTheFormOpen)
{
    RunOpen([](TVcShellOpenSaveForm& form) -> int {
        // The subfolder stays under each mask, because the filter applies to files; otherwise the
        // user could not go deeper.
        EXPECT_EQ(ListNames(*form.ShellList()), (QStringList { "a.o10", "b.o10", "sub" }));
        QTest::keyClicks(form.FileNameEdit(), QStringLiteral("*.txt"));
        QTest::mouseClick(form.OpenButton(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ShellList()->GetFileFilter(), QStringLiteral("*.txt"));
        EXPECT_EQ(ListNames(*form.ShellList()), (QStringList { "notes.txt", "read.txt", "sub" }));
        EXPECT_EQ(form.FileNameEdit()->text(), QStringLiteral("*.txt"));
        // The mask stays selected after it is applied, so the next name typed replaces it.
        EXPECT_EQ(form.FileNameEdit()->selectedText(), QStringLiteral("*.txt"));
        // Choosing a type drops the mask and clears the edit.
        form.FileTypesCombo()->setCurrentIndex(0);
        // Setting the index in code is not a user's pick. The handler is called directly to stand
        // for the drop-down closing on a choice.
        form.FileTypesCombo()->OnSelEndOk(form.FileTypesCombo());
        EXPECT_EQ(form.FileNameEdit()->text(), QString());
        EXPECT_EQ(form.ShellList()->GetFileFilter(), QStringLiteral("*.o10"));
        return mrCancel;
    });
}

TEST_F(OpenSaveForm, TwoSelectedFilesFillTheEditQuoted)
{
    TVcOpenSaveOptions options = MainWindowOptions;
    // Without this option the list would not be in extended selection, and this test needs two
    // rows selected together.
    options.Include(osoAllowMultiselect);
    QStringList accepted;
    EXPECT_TRUE(RunOpen(
        [&](TVcShellOpenSaveForm& form) -> int {
            TVcShellList* list = form.ShellList();
            // Select without Clear adds to the selection, so the second call below keeps a.o10.
            // One name appears bare; from two on, quotes are needed to tell where a name ends.
            list->selectionModel()->select(list->FindRow(QStringLiteral("a.o10")),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            EXPECT_EQ(form.FileNameEdit()->text(), QStringLiteral("a.o10"));
            list->selectionModel()->select(list->FindRow(QStringLiteral("b.o10")),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            EXPECT_EQ(form.FileNameEdit()->text(), QStringLiteral("\"a.o10\" \"b.o10\""));
            // Tells that the text came from the selection and not from typing; the next test sees
            // false after typing the same kind of text.
            EXPECT_TRUE(form.NameFromList());
            QTest::mouseClick(form.OpenButton(), Qt::LeftButton);
            return form.result();
        },
        options));
    EXPECT_EQ(open_.Files(), (QStringList { Project("a.o10"), Project("b.o10") }));
}

// Typed names do not need osoAllowMultiselect, which is not among the default options used here.
// Nor does the active type *.o10 keep notes.txt out.
TEST_F(OpenSaveForm, TwoQuotedNamesAcceptTwoFiles)
{
    EXPECT_TRUE(RunOpen([](TVcShellOpenSaveForm& form) -> int {
        QTest::keyClicks(form.FileNameEdit(), QStringLiteral("\"b.o10\" \"notes.txt\""));
        EXPECT_FALSE(form.NameFromList());
        QTest::keyClick(form.FileNameEdit(), Qt::Key_Return);
        return form.result();
    }));
    EXPECT_EQ(open_.Files(), (QStringList { Project("b.o10"), Project("notes.txt") }));
    // The single file name is the first of the accepted ones, in the order they were typed.
    EXPECT_EQ(open_.GetFileName(), Project("b.o10"));
}

// A typed name that turns out to be a folder is entered, not accepted: the form stays open and its
// current folder changes.
TEST_F(OpenSaveForm, TypedFolderOpensIt)
{
    RunOpen([&](TVcShellOpenSaveForm& form) -> int {
        QTest::keyClicks(form.FileNameEdit(), QStringLiteral("sub"));
        QTest::mouseClick(form.OpenButton(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.CurrentFolder(), Project("sub"));
        return mrCancel;
    });
}

TEST_F(OpenSaveForm, F4DropsTheLookInBoxAndF5RereadsWhatHasNoFocus)
{
    RunOpen([&](TVcShellOpenSaveForm& form) -> int {
        form.ShellList()->setFocus();
        QTest::keyClick(form.ShellList(), Qt::Key_F4);
        EXPECT_TRUE(form.ShellCombo()->view()->isVisible());
        // While the box is dropped down the keys go to its popup, so the second F4 is sent to the
        // view and not to the list.
        QTest::keyClick(form.ShellCombo()->view(), Qt::Key_F4);
        Settle();
        EXPECT_FALSE(form.ShellCombo()->view()->isVisible());
        // Closing the box must hand the focus back to where it was, or the user's next key would
        // go to the combo.
        EXPECT_EQ(form.focusWidget(), form.ShellList());
        // A file made behind the list's back shows after F5 in the edit; with
        // the list focused the form leaves the list to its own key handling.
        sandbox_.Write("home/Documents/projects/c.o10");
        // The file matches *.o10, so the filter does not hide it, and the focus is moved off the
        // list before F5 is pressed.
        form.FileNameEdit()->setFocus();
        QTest::keyClick(form.FileNameEdit(), Qt::Key_F5);
        EXPECT_TRUE(ListNames(*form.ShellList()).contains(QStringLiteral("c.o10")));
        return mrCancel;
    });
}

TEST_F(OpenSaveForm, OpeningAFileInTheListAcceptsIt)
{
    EXPECT_TRUE(RunOpen([](TVcShellOpenSaveForm& form) -> int {
        TVcShellList* list = form.ShellList();
        const QModelIndex row = list->FindRow(QStringLiteral("b.o10"));
        list->selectionModel()->setCurrentIndex(
            row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Item views take mouse events on their viewport, and visualRect is in viewport
        // coordinates, so the centre of the row can be passed as it is.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        // The form is already hidden when the double click returns; form.result() then carries the
        // acceptance to Execute.
        EXPECT_FALSE(form.isVisible());
        return form.result();
    }));
    EXPECT_EQ(open_.Files(), QStringList { Project("b.o10") });
}

TEST_F(OpenSaveForm, FilterIndexOutOfRangeLeavesTheWholeFilterToTheList)
{
    // RunOpen does not touch the filter index, so the value set here reaches the form.
    open_.SetFilterIndex(0);
    RunOpen([](TVcShellOpenSaveForm& form) -> int {
        // An index of 0 shows the first type in the form, but the list gets the whole filter
        // string and not that type's mask.
        EXPECT_EQ(form.GetFilterIndex(), 1);
        EXPECT_EQ(form.ShellList()->GetFileFilter(), form.GetFilter());
        return mrCancel;
    });
    // The index counts from 1, so 2 is the second type, Texts with *.txt.
    open_.SetFilterIndex(2);
    RunOpen([](TVcShellOpenSaveForm& form) -> int {
        EXPECT_EQ(form.ShellList()->GetFileFilter(), QStringLiteral("*.txt"));
        return mrCancel;
    });
}

// The script cancels, and still the tree's state and the splitter position are taken over: they
// describe the window and not the choice of a file.
TEST_F(OpenSaveForm, TreeAndSplitterPositionGoBackToTheDialog)
{
    TVcOpenSaveOptions options = MainWindowOptions;
    RunOpen(
        [](TVcShellOpenSaveForm& form) -> int {
            QTest::mouseClick(form.ShowTreeButton(), Qt::LeftButton);
            EXPECT_TRUE(form.TreeShown());
            form.SetSplitterPos(150);
            return mrCancel;
        },
        options);
    EXPECT_TRUE(open_.GetOptions().Contains(osoShowTree));
    EXPECT_EQ(open_.GetFormSplitterPos(), 150);
    // The next call opens with the tree at the same place.
    RunOpen(
        [](TVcShellOpenSaveForm& form) -> int {
            EXPECT_TRUE(form.TreeShown());
            EXPECT_EQ(form.GetSplitterPos(), 150);
            return mrCancel;
        },
        open_.GetOptions());
}

// Two ways lead to the view style, the buttons and the menu. After using either one, the list,
// both buttons and the menu's marks must agree.
TEST_F(OpenSaveForm, ViewButtonsAndMenu)
{
    RunOpen([](TVcShellOpenSaveForm& form) -> int {
        using TViewStyle = TVcCustomListView::TViewStyle;
        EXPECT_EQ(form.ShellList()->GetViewStyle(), TViewStyle::vsList);
        QTest::mouseClick(form.DetailsButton(), Qt::LeftButton);
        EXPECT_EQ(form.ShellList()->GetViewStyle(), TViewStyle::vsReport);
        EXPECT_FALSE(form.ListButton()->GetDown());
        EXPECT_TRUE(form.DetailsButton()->GetDown());
        auto* list = form.ViewPopup()->findChild<QAction*>(QStringLiteral("List1Mitm"));
        auto* details = form.ViewPopup()->findChild<QAction*>(QStringLiteral("Details1Mitm"));
        EXPECT_TRUE(details->isChecked());
        list->trigger();
        EXPECT_EQ(form.ShellList()->GetViewStyle(), TViewStyle::vsList);
        EXPECT_TRUE(form.ListButton()->GetDown());
        EXPECT_FALSE(form.DetailsButton()->GetDown());
        EXPECT_FALSE(details->isChecked());
        // Large icons stay in the menu but cannot be chosen.
        EXPECT_FALSE(form.ViewPopup()->findChild<QAction*>(QStringLiteral("LargeIcons1Mitm"))->isEnabled());
        return mrCancel;
    });
}

TEST_F(OpenSaveForm, ViewMenuOnTheListsBackground)
{
    RunOpen([&](TVcShellOpenSaveForm& form) -> int {
        TVcShellList* list = form.ShellList();
        // Five pixels above the lower edge lies below the few rows of this folder. The next line
        // makes sure of it, since a point on a row would not test the background.
        const QPoint below(10, list->viewport()->height() - 5);
        EXPECT_FALSE(list->indexAt(below).isValid());
        QContextMenuEvent event(QContextMenuEvent::Mouse, below, list->viewport()->mapToGlobal(below));
        // sendEvent delivers at once, so the menu can be checked on the next line. It has to open
        // without blocking, or the script would never get there.
        QCoreApplication::sendEvent(list->viewport(), &event);
        EXPECT_TRUE(form.ViewPopup()->isVisible());
        form.ViewPopup()->hide();
        // Properties of the selected file.
        list->selectionModel()->setCurrentIndex(list->FindRow(QStringLiteral("a.o10")),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        form.ViewPopup()->findChild<QAction*>(QStringLiteral("Properties1Mitm"))->trigger();
        // The request ends in the recorder as a full path, so no properties window opens during
        // the test.
        EXPECT_EQ(ui_.properties, std::vector<QByteArray> { projects_ + "/a.o10" });
        return mrCancel;
    });
}

TEST_F(OpenSaveForm, ToolButtonsMoveTheList)
{
    RunOpen([&](TVcShellOpenSaveForm& form) -> int {
        // Projects lies directly in Documents, so one level up gives that folder.
        QTest::mouseClick(form.findChild<TVcToolButton*>(QStringLiteral("btnUpOneLevel")), Qt::LeftButton);
        EXPECT_EQ(form.CurrentFolder(), QFile::decodeName(sandbox_.Documents()));
        QTest::mouseClick(form.findChild<TVcToolButton*>(QStringLiteral("btnShowDesktop")), Qt::LeftButton);
        EXPECT_EQ(form.ShellList()->Folder()->SpecialFolder(), sfDesktop);
        return mrCancel;
    });
}

TEST_F(OpenSaveForm, OptionsReachTheControls)
{
    // The effect reads the controls and not the form's options, so a case passes only if the
    // option got through to the widget it is meant for.
    struct Case {
        TVcOpenSaveOption option;
        std::function<bool(TVcShellOpenSaveForm&)> effect;
    };
    const std::vector<Case> cases = {
        { osoOleDrag,
            [](auto& f) {
                return f.ShellTree()->GetOptions().Contains(TVcShellTreeOption::stoOleDrag)
                    && f.ShellList()->GetOptions().Contains(TVcShellListOption::sloOleDrag);
            } },
        { osoOleDrop,
            [](auto& f) {
                return f.ShellTree()->GetOptions().Contains(TVcShellTreeOption::stoOleDrop)
                    && f.ShellList()->GetOptions().Contains(TVcShellListOption::sloOleDrop);
            } },
        { osoShowHidden,
            [](auto& f) {
                return f.ShellTree()->GetOptions().Contains(TVcShellTreeOption::stoShowHidden)
                    && f.ShellList()->GetOptions().Contains(TVcShellListOption::sloShowHidden);
            } },
        { osoHideFoldersInListWhenTreeVisible,
            [](auto& f) {
                return f.ShellList()->GetOptions().Contains(
                    TVcShellListOption::sloHideFoldersWhenLinkedToTree);
            } },
        { osoFilesCanBeFolders,
            [](auto& f) {
                return f.ShellList()->GetOptions().Contains(TVcShellListOption::sloFilesCanBeFolders);
            } },
        { osoAllowMultiselect,
            [](auto& f) { return f.ShellList()->selectionMode() == QAbstractItemView::ExtendedSelection; } },
        { osoHideReadOnly, [](auto& f) { return f.ReadOnlyCheck()->isHidden(); } },
        { osoShowHelp, [](auto& f) { return !f.HelpButton()->isHidden(); } },
        { osoReadOnly, [](auto& f) { return f.ReadOnlyCheck()->GetChecked(); } },
    };
    for (const Case& c : cases) {
        // A new form for each case, with the one option set and then none. The second half shows
        // that an option is also taken back, and that the effect was not there by default.
        TVcShellOpenSaveForm form;
        form.SetOptions(TVcOpenSaveOptions { c.option });
        EXPECT_TRUE(c.effect(form)) << static_cast<int>(c.option);
        form.SetOptions(TVcOpenSaveOptions {});
        EXPECT_FALSE(c.effect(form)) << static_cast<int>(c.option);
    }
    // The views' other options stay as they are.
    TVcShellOpenSaveForm form;
    // The form changes just the view options that belong to its own; a plain overwrite of the
    // views' sets would lose these two.
    form.SetOptions(TVcOpenSaveOptions {});
    EXPECT_TRUE(form.ShellList()->GetOptions().Contains(TVcShellListOption::sloDynamicRefresh));
    EXPECT_TRUE(form.ShellTree()->GetOptions().Contains(TVcShellTreeOption::stoContextMenus));
}

// The check box has to be visible to be clicked, so osoHideReadOnly is taken out of the defaults.
// Its state returns to the dialog even though the script cancels.
TEST_F(OpenSaveForm, ReadOnlyCheckGoesBackToTheCaller)
{
    TVcOpenSaveOptions options = MainWindowOptions;
    options.Exclude(osoHideReadOnly);
    RunOpen(
        [](TVcShellOpenSaveForm& form) -> int {
            EXPECT_FALSE(form.ReadOnlyCheck()->isHidden());
            QTest::mouseClick(form.ReadOnlyCheck(), Qt::LeftButton);
            return mrCancel;
        },
        options);
    EXPECT_TRUE(open_.GetOptions().Contains(osoReadOnly));
}

// The settings are made on the dialog before it runs, and the script samples them on different
// controls, so that a control left out of the passing on shows up.
TEST_F(OpenSaveForm, DialogSettingsReachTheForm)
{
    open_.SetFrameColor(clRed);
    open_.SetFrameStyle(TFrameStyle::fsLowered);
    open_.SetFrameVisible(true);
    open_.SetButtonColor(clYellow);
    open_.SetShowButtonGlyphs(true);
    open_.SetHotTrack(true);
    open_.SetHotTrackColor(clLime);
    open_.SetToolBtnVisualStyle(TVcVisualStyle::vsGradient);
    open_.SetToolBtnSelectionFrameColor(clBlue);
    open_.SetHelpContext(77);
    int helpAsked = 0;
    // The sender is the dialog, not the form, because the caller knows nothing of the form. The
    // context number set above arrives as data.
    open_.OnHelp = [&](QObject* sender, int, int data) {
        EXPECT_EQ(sender, &open_);
        helpAsked = data;
        return true;
    };
    int listOffers = 0;
    // The handler decides item by item while the list fills: allow false leaves b.o10 out. The
    // counter shows that it was called at all, which the shorter list alone would not prove.
    open_.SetOnAddListItem([&](QObject*, const std::shared_ptr<TVcShellFolder>& folder, const TItemIdList&,
                               const TItemIdList& item, quint32, bool& allow) {
        ++listOffers;
        allow = folder->GetDisplayNameOf(item, dnInFolder) != QStringLiteral("b.o10");
    });
    TVcOpenSaveOptions options = MainWindowOptions;
    options.Include(osoShowHelp);
    RunOpen(
        [](TVcShellOpenSaveForm& form) -> int {
            EXPECT_EQ(form.FileNameEdit()->GetFrameColor(), clRed);
            EXPECT_EQ(form.FileTypesCombo()->GetFrameStyle(), TFrameStyle::fsLowered);
            EXPECT_TRUE(form.ShellList()->GetFrameVisible());
            EXPECT_EQ(form.ShellCombo()->GetFrameColor(), clRed);
            EXPECT_EQ(form.OpenButton()->GetColor(), clYellow);
            EXPECT_FALSE(form.OpenButton()->GetGlyph().isNull());
            // With glyphs shown the buttons are 95 wide; the layout test has 75 without them.
            EXPECT_EQ(form.CancelButton()->width(), 95);
            EXPECT_TRUE(form.ReadOnlyCheck()->GetHotTrack());
            EXPECT_EQ(form.HelpButton()->GetHotTrackColor(), clLime);
            EXPECT_EQ(form.PlaceButton(0)->GetVisualStyle(), TVcVisualStyle::vsGradient);
            EXPECT_EQ(form.DetailsButton()->GetSelectionFrameColor(), clBlue);
            EXPECT_EQ(ListNames(*form.ShellList()), (QStringList { "a.o10", "sub" }));
            QTest::mouseClick(form.HelpButton(), Qt::LeftButton);
            return mrCancel;
        },
        options);
    EXPECT_GT(listOffers, 0);
    EXPECT_EQ(helpAsked, 77);
}

TEST_F(OpenSaveForm, DialogDefaultsOfTheFormSettings)
{
    // A new dialog is read instead of open_, so that no test setup can hide a wrong default.
    const TVcOpenDialog open;
    // The values are read through Qt's property system by name. An unknown name gives an invalid
    // QVariant, so a property that is renamed or no longer declared fails here as well as a
    // changed default.
    const std::pair<const char*, QVariant> defaults[] = {
        { "FrameColor", clBtnShadow },
        { "FrameStyle", QVariant::fromValue(TFrameStyle::fsFlat) },
        { "FrameVisible", false },
        { "FramingPreference", QVariant::fromValue(TFramingPreference::fpXPThemes) },
        { "ButtonColor", clBtnFace },
        { "ShowButtonGlyphs", false },
        { "HighlightColor", clHighlight },
        { "HotTrack", false },
        { "HotTrackColor", 0x00149BF0 },
        { "HotTrackColorType", QVariant::fromValue(TVcHotTrackColorType::htctActual) },
        { "ToolBtnGradientColorStyle", QVariant::fromValue(TVcGradientColorStyle::gcsSystem) },
        { "ToolBtnSelectionColorStart", clBtnFace },
        { "ToolBtnSelectionColorStop", clBtnShadow },
        { "ToolBtnSelectionFrameColor", cl3DDkShadow },
        { "ToolBtnVisualStyle", QVariant::fromValue(TVcVisualStyle::vsWinXP) },
    };
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(open.property(name), value) << name;
}

} // namespace
