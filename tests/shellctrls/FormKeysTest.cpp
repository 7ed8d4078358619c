// The open and save form driven by the keyboard: Enter (and Escape) belong
// to the list, the tree and their caption editors before the form's Open (or
// Save) and Cancel buttons; the buttons take them from the other controls.
#include "shellctrls/dialogs/VcFileDialogs.h"
#include "shellctrls/views/VcShellList.h"
#include "shellctrls/views/VcShellTree.h"

#include "controls/buttons/VcToolButton.h"
#include "controls/edits/VcEdits.h"

#include "ShellSandbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using enum TVcOpenSaveOption;

const TVcOpenSaveOptions MainWindowOptions { osoHideReadOnly, osoNoChangeDir, osoAllowTree, osoShowHints,
    osoOleDrag, osoOleDrop, osoShowHidden };

constexpr int Patience = 5000;

// The editor a view opened for a caption, once it has the focus.
QLineEdit* CaptionEditor(TVcCustomItemView* view)
{
    QLineEdit* editor = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return view->IsEditingLabel() && editor && view->isAncestorOf(editor);
        },
        Patience);
    return opened ? editor : nullptr;
}

// Key by key, Cyrillic letters too.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Replaces the editor's text by typing, then ends the editing with a key.
void TypeName(QLineEdit* editor, const QString& name, Qt::Key end)
{
    editor->selectAll();
    Type(editor, name);
    QTest::keyClick(editor, end);
}

class FormKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        projects_ = sandbox_.Folder("home/Documents/projects");
        for (const char* name : { "a.o10", "b.o10" })
            sandbox_.Write(QByteArray("home/Documents/projects/") + name);
        sandbox_.Folder("home/Documents/projects/sub");
    }
    void TearDown() override { TVcShellDialog::SetModalHook(nullptr); }

    // Save As over the projects folder as the main window runs it; `script`
    // drives the shown form and answers its modal result.
    bool RunSave(const std::function<int(TVcShellOpenSaveForm&)>& script)
    {
        save_.SetFilter(QStringLiteral("Ortamir(*.o10)|*.o10"));
        save_.SetDefaultExt(QStringLiteral("net"));
        save_.SetOptions(MainWindowOptions);
        save_.SetInitialDir(QFile::decodeName(projects_));
        TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) -> int {
            // The form's buttons take their keys in the active window only.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form, Patience));
            EXPECT_TRUE(QTest::qWaitFor([&] { return form.ShellList()->Model()->rowCount() > 0; }, Patience));
            return script(form);
        });
        return save_.Execute();
    }
    QByteArray Project(const char* name) const { return projects_ + "/" + name; }
    static void Select(TVcShellList* list, const QString& name)
    {
        list->setFocus();
        list->selectionModel()->setCurrentIndex(
            list->FindRow(name), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    fixtures::ShellSandbox sandbox_ { "form_keys" };
    fixtures::RecordingUserInterface ui_;
    QByteArray projects_;
    TVcSaveDialog save_;
};

TEST_F(FormKeys, EnterNamesANewFolderAndTheFormStaysOpen)
{
    // "Create New Folder", the name typed, Enter: once this saved the project
    // as "Новая папка" and named the folder afterwards.
    EXPECT_FALSE(RunSave([&](TVcShellOpenSaveForm& form) -> int {
        form.ShellList()->setFocus();
        QTest::mouseClick(
            form.findChild<TVcToolButton*>(QStringLiteral("btnCreateNewFolder")), Qt::LeftButton);
        QLineEdit* editor = CaptionEditor(form.ShellList());
        if (!editor) {
            ADD_FAILURE() << "no caption editor";
            return mrCancel;
        }
        TypeName(editor, QStringLiteral("Архив"), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return vcfs::IsDirectory(Project("Архив")); }, Patience));
        EXPECT_TRUE(form.isVisible());
        return mrCancel;
    }));
    EXPECT_TRUE(save_.Files().isEmpty());
    const auto entries = vcfs::ListDirectory(projects_);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 4u); // a.o10, b.o10, sub and the new folder
}

TEST_F(FormKeys, EnterEndsARenameAndTheFormStaysOpen)
{
    // F2 on a file, a new name, Enter: once this closed the form with the old name.
    EXPECT_FALSE(RunSave([&](TVcShellOpenSaveForm& form) -> int {
        Select(form.ShellList(), QStringLiteral("a.o10"));
        QTest::keyClick(form.ShellList(), Qt::Key_F2);
        QLineEdit* editor = CaptionEditor(form.ShellList());
        if (!editor) {
            ADD_FAILURE() << "no caption editor";
            return mrCancel;
        }
        TypeName(editor, QStringLiteral("c.o10"), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return vcfs::Exists(Project("c.o10")); }, Patience));
        EXPECT_FALSE(vcfs::Exists(Project("a.o10")));
        EXPECT_TRUE(form.isVisible());
        return mrCancel;
    }));
    EXPECT_TRUE(save_.Files().isEmpty());
}

TEST_F(FormKeys, EscapeCancelsARenameAndTheFormStaysOpen)
{
    RunSave([&](TVcShellOpenSaveForm& form) -> int {
        Select(form.ShellList(), QStringLiteral("a.o10"));
        QTest::keyClick(form.ShellList(), Qt::Key_F2);
        QLineEdit* editor = CaptionEditor(form.ShellList());
        if (!editor) {
            ADD_FAILURE() << "no caption editor";
            return mrCancel;
        }
        TypeName(editor, QStringLiteral("c.o10"), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.ShellList()->IsEditingLabel(); }, Patience));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(vcfs::Exists(Project("a.o10")));
        EXPECT_FALSE(vcfs::Exists(Project("c.o10")));
        return mrCancel;
    });
}

TEST_F(FormKeys, EnterOnAFolderRowOpensTheFolder)
{
    RunSave([&](TVcShellOpenSaveForm& form) -> int {
        Select(form.ShellList(), QStringLiteral("sub"));
        QTest::keyClick(form.ShellList(), Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.CurrentFolder(), QFile::decodeName(Project("sub")));
        return mrCancel;
    });
    EXPECT_TRUE(save_.Files().isEmpty());
}

TEST_F(FormKeys, EnterOnAFileRowOrInTheNameEditSaves)
{
    struct Case {
        const char* row; // selected in the list and focused; none: the name edit has the focus
        const char* typed;
        const char* saved;
    };
    const Case cases[] = { { "b.o10", "", "b.o10" }, { nullptr, "новая", "новая.o10" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        EXPECT_TRUE(RunSave([&](TVcShellOpenSaveForm& form) -> int {
            QWidget* target = form.FileNameEdit();
            if (c.row) {
                Select(form.ShellList(), QString::fromUtf8(c.row));
                target = form.ShellList();
            } else {
                form.FileNameEdit()->setFocus();
                form.FileNameEdit()->selectAll();
                Type(form.FileNameEdit(), QString::fromUtf8(c.typed));
                EXPECT_EQ(form.FileNameEdit()->text(), QString::fromUtf8(c.typed));
            }
            QTest::keyClick(target, Qt::Key_Return);
            EXPECT_FALSE(form.isVisible());
            return form.result();
        }));
        EXPECT_EQ(save_.GetFileName(), QFile::decodeName(Project(c.saved)));
    }
}

TEST_F(FormKeys, EnterInTheTreeAndItsEditorStaysInTheForm)
{
    EXPECT_FALSE(RunSave([&](TVcShellOpenSaveForm& form) -> int {
        form.ShellList()->setFocus();
        QTest::keyClick(form.ShellList(), Qt::Key_F12);
        TVcShellTree* tree = form.ShellTree();
        EXPECT_TRUE(form.TreeShown());
        tree->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return tree->SelectedPathName() == projects_; }, Patience));
        // A new folder below the shown one, named in the tree.
        QTest::mouseClick(
            form.findChild<TVcToolButton*>(QStringLiteral("btnCreateNewFolder")), Qt::LeftButton);
        QLineEdit* editor = CaptionEditor(tree);
        if (!editor) {
            ADD_FAILURE() << "no caption editor";
            return mrCancel;
        }
        TypeName(editor, QStringLiteral("Архив"), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return vcfs::IsDirectory(Project("Архив")); }, Patience));
        EXPECT_TRUE(form.isVisible());
        // Enter on a node shows its folder in the list at once.
        tree->setFocus();
        const QModelIndex node = tree->FindNode(PathToPidl(Project("sub")));
        EXPECT_TRUE(node.isValid());
        tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(tree, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.CurrentFolder(), QFile::decodeName(Project("sub")));
        return mrCancel;
    }));
    EXPECT_TRUE(save_.Files().isEmpty());
}

} // namespace
