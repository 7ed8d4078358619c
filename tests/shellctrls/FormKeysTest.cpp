// The open and save form driven as a user drives it, by keys and clicks:
// Enter (and Escape) belong to the list, the tree and their caption editors
// before the form's Open (or Save) and Cancel buttons, which take them from
// the other controls; a typed name means exactly that file; a folder chosen
// opens; a link is returned by the name chosen; a folder that cannot be
// opened says which and why.
#include "shellctrls/dialogs/VcFileDialogs.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellUtils.h"
#include "shellctrls/views/VcShellCombo.h"
#include "shellctrls/views/VcShellList.h"
#include "shellctrls/views/VcShellTree.h"

#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcToolButton.h"
#include "controls/combos/VcComboBox.h"
#include "controls/drawing/VcColors.h"
#include "controls/edits/VcEdits.h"

#include "ShellSandbox.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using enum TVcOpenSaveOption;

const TVcOpenSaveOptions MainWindowOptions { osoHideReadOnly, osoNoChangeDir, osoAllowTree, osoShowHints,
    osoOleDrag, osoOleDrop, osoShowHidden };

constexpr int Patience = 5000;

// The editor a view opened for a caption, once it has the focus; a failure
// of the test when none opens.
QLineEdit* CaptionEditor(TVcCustomItemView* view)
{
    QLineEdit* editor = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return view->IsEditingLabel() && editor && view->isAncestorOf(editor);
        },
        Patience);
    if (!opened)
        ADD_FAILURE() << "no caption editor";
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

    // Save As (or Open) over the projects folder as the main window runs it;
    // `script` drives the shown form and answers its modal result.
    bool RunSave(const std::function<int(TVcShellOpenSaveForm&)>& script) { return Run(save_, script); }
    bool Run(TVcFileDialog& dialog, const std::function<int(TVcShellOpenSaveForm&)>& script)
    {
        dialog.SetFilter(QStringLiteral("Ortamir(*.o10)|*.o10"));
        dialog.SetDefaultExt(QStringLiteral("net"));
        dialog.SetOptions(MainWindowOptions);
        dialog.SetInitialDir(QFile::decodeName(projects_));
        TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) -> int {
            // The form's buttons take their keys in the active window only.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form, Patience));
            EXPECT_TRUE(QTest::qWaitFor([&] { return form.ShellList()->Model()->rowCount() > 0; }, Patience));
            return script(form);
        });
        return dialog.Execute();
    }
    // Types a name into the name edit and presses Enter there.
    static void EnterName(TVcShellOpenSaveForm& form, const QString& name)
    {
        form.FileNameEdit()->setFocus();
        form.FileNameEdit()->selectAll();
        Type(form.FileNameEdit(), name);
        QTest::keyClick(form.FileNameEdit(), Qt::Key_Return);
    }
    // The form stayed open and shows this folder.
    static void ExpectOpenIn(const TVcShellOpenSaveForm& form, const QByteArray& folder)
    {
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.CurrentFolder(), QFile::decodeName(folder));
    }
    static void ClickRow(TVcShellList* list, const QString& name)
    {
        const QModelIndex row = list->FindRow(name);
        ASSERT_TRUE(row.isValid()) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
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
    TVcOpenDialog open_;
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
        if (!editor)
            return mrCancel;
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
        if (!editor)
            return mrCancel;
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
        if (!editor)
            return mrCancel;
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
        ExpectOpenIn(form, Project("sub"));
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
        if (!editor)
            return mrCancel;
        TypeName(editor, QStringLiteral("Архив"), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return vcfs::IsDirectory(Project("Архив")); }, Patience));
        EXPECT_TRUE(form.isVisible());
        // Enter on a node shows its folder in the list at once.
        tree->setFocus();
        const QModelIndex node = tree->FindNode(PathToPidl(Project("sub")));
        EXPECT_TRUE(node.isValid());
        tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(tree, Qt::Key_Return);
        ExpectOpenIn(form, Project("sub"));
        return mrCancel;
    }));
    EXPECT_TRUE(save_.Files().isEmpty());
}

TEST_F(FormKeys, TypedNameMeansTheEntryOfExactlyThatName)
{
    // Names differing in case are different files here: "OTHER.O10" once
    // replaced other.o10, and of Net.o10 and net.o10 neither could be typed.
    for (const char* name : { "Net.o10", "net.o10", "other.o10" })
        sandbox_.Write(QByteArray("home/Documents/projects/") + name);
    for (const char* typed : { "net.o10", "Net.o10", "OTHER.O10" }) {
        SCOPED_TRACE(typed);
        EXPECT_TRUE(RunSave([&](TVcShellOpenSaveForm& form) -> int {
            EnterName(form, QString::fromUtf8(typed));
            EXPECT_FALSE(form.isVisible());
            return form.result();
        }));
        EXPECT_EQ(save_.GetFileName(), QFile::decodeName(Project(typed)));
    }
    EXPECT_TRUE(ui_.shellMessages.empty());
}

TEST_F(FormKeys, FolderChosenAfterAFileOpensTheFolder)
{
    // A file clicked, then a folder: Open once returned the folder as the
    // file, which then failed to open.
    EXPECT_FALSE(Run(open_, [&](TVcShellOpenSaveForm& form) -> int {
        ClickRow(form.ShellList(), QStringLiteral("a.o10"));
        EXPECT_EQ(form.FileNameEdit()->text(), QStringLiteral("a.o10"));
        ClickRow(form.ShellList(), QStringLiteral("sub"));
        QTest::mouseClick(form.OpenButton(), Qt::LeftButton);
        ExpectOpenIn(form, Project("sub"));
        return mrCancel;
    }));
    EXPECT_TRUE(open_.Files().isEmpty());
}

TEST_F(FormKeys, LinkIsOpenedByTheNameChosen)
{
    // p.o10 links to a project saved as "net": following the link and then
    // adding the extension once asked for "net.o10", which is not there.
    sandbox_.Write("home/Documents/projects/net");
    ASSERT_EQ(vcfs::MakeLink("net", Project("p.o10")), 0);
    EXPECT_TRUE(Run(open_, [&](TVcShellOpenSaveForm& form) -> int {
        EnterName(form, QStringLiteral("p.o10"));
        return form.result();
    }));
    EXPECT_EQ(open_.GetFileName(), QFile::decodeName(Project("p.o10")));
}

TEST_F(FormKeys, FolderThatCannotBeOpenedSaysWhichAndWhy)
{
    const QByteArray locked = sandbox_.Folder("home/Documents/projects/закрыта");
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    RunSave([&](TVcShellOpenSaveForm& form) -> int {
        const fixtures::PermissionsBindRoot bound;
        EnterName(form, QStringLiteral("закрыта"));
        ExpectOpenIn(form, projects_);
        return mrCancel;
    });
    ::chmod(locked.constData(), 0700);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.messages[0].contains(QFile::decodeName(locked))) << ui_.messages[0].toStdString();
    EXPECT_TRUE(ui_.messages[0].contains(vcfs::ErrorText(EACCES))) << ui_.messages[0].toStdString();
}

// Every name and description a screen reader gets from the form's own
// controls (not the entries of its list, tree and combos, which are the
// user's files), with the place buttons apart: their names are folder names.
void CollectTexts(QAccessibleInterface* a, QStringList& texts)
{
    if (!a)
        return;
    const QObject* object = a->object();
    const bool place = object && object->objectName().startsWith(QLatin1String("btnPlace"));
    if (a->role() == QAccessible::ComboBox) {
        // Named by its choice (a folder, a file type): its label is the form's.
        for (const auto& [label, relation] : a->relations(QAccessible::Label))
            texts << label->text(QAccessible::Name);
        return;
    }
    if (!place)
        texts << a->text(QAccessible::Name) << a->text(QAccessible::Description);
    switch (a->role()) {
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::ComboBox:
        return;
    default:
        break;
    }
    for (int i = 0; i < a->childCount(); ++i)
        CollectTexts(a->child(i), texts);
}

QString NameOf(QObject* object)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(QAccessible::Name) : QString();
}

TEST_F(FormKeys, RussianFormReadsInRussian)
{
    SetShellLanguage(TVcShellLanguage::slRussian);
    RunSave([&](TVcShellOpenSaveForm& form) -> int {
        QTest::keyClick(form.FileNameEdit(), Qt::Key_F12);
        EXPECT_TRUE(form.TreeShown());
        QStringList texts;
        CollectTexts(QAccessible::queryAccessibleInterface(&form), texts);
        const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(latinWord)) << text.toStdString();
        // The desktop is the desktop, whatever its folder is called.
        const QWidget* desktop = form.PlaceButton(1);
        EXPECT_EQ(form.Places()[1].CSIDL, sfDesktop);
        EXPECT_EQ(NameOf(const_cast<QWidget*>(desktop)), QStringLiteral("Рабочий стол"));
        // The views by what they are, not by what they show; the type box
        // and the folder box by their choice, labelled by their labels.
        EXPECT_EQ(NameOf(form.ShellList()), QStringLiteral("Список файлов"));
        EXPECT_EQ(NameOf(form.ShellTree()), QStringLiteral("Дерево папок"));
        for (auto [box, label] :
            { std::pair<QWidget*, QString> { form.FileTypesCombo(), QStringLiteral("Тип файлов") },
                std::pair<QWidget*, QString> { form.ShellCombo(), QStringLiteral("Папка") } }) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
            const auto labels = a->relations(QAccessible::Label);
            EXPECT_EQ(labels.size(), 1) << label.toStdString();
            if (labels.size() == 1) {
                EXPECT_TRUE(labels[0].first->text(QAccessible::Name).startsWith(label)) // "Папка:"
                    << labels[0].first->text(QAccessible::Name).toStdString();
            }
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << label.toStdString();
        }
        QAccessibleInterface* grip = QAccessible::queryAccessibleInterface(form.SizeGrip());
        EXPECT_NE(grip->role(), QAccessible::Grip);
        EXPECT_EQ(grip->text(QAccessible::Name), QStringLiteral("Размер окна"));
        QAccessibleInterface* splitter
            = QAccessible::queryAccessibleInterface(form.findChild<QWidget*>(QStringLiteral("VcSplitter1")));
        // A separator: the bus carries a grip as "unknown".
        EXPECT_TRUE(splitter && splitter->child(1)->role() == QAccessible::Separator);
        EXPECT_EQ(splitter ? splitter->child(1)->text(QAccessible::Name) : QString(),
            QStringLiteral("Разделитель"));
        return mrCancel;
    });
    SetShellLanguage(TVcShellLanguage::slEnglish);
}

TEST_F(FormKeys, TreeKeepsItsFolderFramedWhileTheListHasTheFocus)
{
    RunSave([&](TVcShellOpenSaveForm& form) -> int {
        TVcShellTree* tree = form.ShellTree();
        EXPECT_EQ(tree->property("HideSelection"), QVariant(false));
        QTest::keyClick(form.FileNameEdit(), Qt::Key_F12);
        EXPECT_TRUE(QTest::qWaitFor([&] { return tree->SelectedPathName() == projects_; }, Patience));
        form.ShellList()->setFocus();
        EXPECT_FALSE(tree->hasFocus());
        const QRect node = tree->visualRect(tree->currentIndex());
        const QImage image = tree->viewport()->grab().toImage();
        // The node's top-left corner: the selection pen's frame.
        const QColor corner = image.pixelColor(node.topLeft());
        const QColor pen = ColorToQColor(clBtnShadow);
        EXPECT_LE(std::abs(corner.red() - pen.red()) + std::abs(corner.green() - pen.green())
                + std::abs(corner.blue() - pen.blue()),
            3)
            << corner.name().toStdString();
        return mrCancel;
    });
}

TEST_F(FormKeys, NamesTakeTheListsWholeWidthInTheListView)
{
    // Names were cut at 200 pixels while half the list was empty.
    const QByteArray longName = "a project with a name far longer than two hundred pixels of text.o10";
    sandbox_.Write("home/Documents/projects/" + longName);
    TVcCustomShellList::ForgetColumnWidths();
    RunSave([&](TVcShellOpenSaveForm& form) -> int {
        TVcShellList* list = form.ShellList();
        form.resize(900, 500);
        const QModelIndex row = list->FindRow(QFile::decodeName(longName));
        EXPECT_TRUE(row.isValid());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return list->visualRect(row).width() == list->viewport()->width(); }, Patience))
            << list->visualRect(row).width() << " of " << list->viewport()->width();
        EXPECT_GE(list->visualRect(row).width(),
            list->fontMetrics().horizontalAdvance(QFile::decodeName(longName)) + 20);
        // The details view keeps its columns, and the list view fills again.
        QTest::mouseClick(form.DetailsButton(), Qt::LeftButton);
        EXPECT_EQ(list->header()->sectionSize(0), 200); // the Name column's own width
        QTest::mouseClick(form.ListButton(), Qt::LeftButton);
        EXPECT_EQ(list->visualRect(row).width(), list->viewport()->width());
        return mrCancel;
    });
}

TEST_F(FormKeys, PasteOnADesktopWithoutItsFolderSaysSoInRussian)
{
    // Once an internal English text came up here.
    ASSERT_EQ(::rmdir(sandbox_.Desktop().constData()), 0);
    SetShellLanguage(TVcShellLanguage::slRussian);
    RunSave([&](TVcShellOpenSaveForm& form) -> int {
        QTest::mouseClick(form.findChild<TVcToolButton*>(QStringLiteral("btnShowDesktop")), Qt::LeftButton);
        form.ShellList()->setFocus();
        QTest::keyClick(form.ShellList(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(form.isVisible());
        return mrCancel;
    });
    SetShellLanguage(TVcShellLanguage::slEnglish);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0],
        QStringLiteral("Папки рабочего стола '%1' нет: объекты некуда поместить.")
            .arg(QFile::decodeName(sandbox_.Desktop())));
}

} // namespace
