// The project commands of the main window: open, save, save as, new and
// close, with the save prompt before a changed project is left, and the
// faults mended: a failed open changes nothing, a cancelled or failed save
// keeps the program (or the project) open.
#include "app/Localization.h"
#include "app/Program.h"
#include "app/UFormMain.h"
#include "controls/panels/VcPanels.h"
#include "shellctrls/dialogs/VcFileDialogs.h"
#include "tests/app/AppTestSupport.h"
#include "tests/model/ProjectFixtures.h"
#include "tests/platform/TestFolder.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>

namespace {

class ProjectCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
        windows_ = std::make_unique<TProgramWindows>(ToPath(folder_));
        main_ = windows_->FormMain.get();
        main_->show();
        fixtures::RoundTripProject(expected_);
        expected_.SaveToFile(Folder() / "net0.o10");
    }
    void TearDown() override
    {
        TVcShellDialog::SetModalHook(nullptr);
        windows_.reset();
    }
    std::filesystem::path Folder() const { return ToPath(folder_); }
    QString Path(const char* name) const { return QString::fromStdString((Folder() / name).string()); }

    // The next file dialogs accept this name; an empty name cancels them.
    void ChooseFile(const QString& name)
    {
        TVcShellDialog::SetModalHook([name](TVcShellOpenSaveForm& form) {
            if (name.isEmpty())
                return static_cast<int>(mrCancel);
            EXPECT_TRUE(form.AcceptFileName(name)) << name.toStdString();
            return form.result();
        });
    }

    ScopedSettings settings_;
    QTemporaryDir folder_;
    ScriptedUi ui;
    std::unique_ptr<TProgramWindows> windows_;
    TFormMain* main_ = nullptr;
    model::TProject expected_;
};

TEST_F(ProjectCommands, OpenSaveAsNewAndOpenAgain)
{
    ChooseFile(Path("net0.o10"));
    main_->ActProjectOpen->trigger();
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(main_->CurrentProject.IsEqual(expected_));
    EXPECT_FALSE(main_->ProjectChanged());
    EXPECT_EQ(main_->PanelProjectName()->GetCaption(), QStringLiteral("Проект: net0"));
    // A screen reader reads the project's name from its panel.
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(main_->PanelProjectName());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->role(), QAccessible::Pane);
    EXPECT_EQ(panel->text(QAccessible::Name), QStringLiteral("Проект: net0"));
    EXPECT_EQ(main_->ProjectFileName(), Path("net0.o10"));
    const model::TGridPoint extent = expected_.GetExtent();
    EXPECT_EQ(main_->FieldExtent, (model::TGridPoint { extent.X + 3, extent.Y + 3 }));

    // The default extension "o10" completes a name typed without one.
    ChooseFile(Path("net1"));
    main_->ActProjectSaveAs->trigger();
    EXPECT_EQ(ui.Texts(),
        std::vector<QString> {
            QStringLiteral("Файл ") + Path("net1.o10") + QStringLiteral(" успешно сохранен.") });
    EXPECT_EQ(main_->PanelProjectName()->GetCaption(), QStringLiteral("Проект: net1"));
    EXPECT_TRUE(std::filesystem::exists(Folder() / "net1.o10"));

    main_->ActProjectCreate->trigger();
    EXPECT_EQ(ui.Messages.size(), 1u);
    EXPECT_TRUE(ui.DialogTitles.empty());
    EXPECT_EQ(main_->CurrentProject.Sources.GetCount(), 0);
    EXPECT_EQ(main_->ProjectFileName(), QString());
    EXPECT_EQ(main_->PanelProjectName()->GetCaption(), QString());

    ChooseFile(Path("net1.o10"));
    main_->ActProjectOpen->trigger();
    EXPECT_TRUE(main_->CurrentProject.IsEqual(expected_));
    EXPECT_EQ(main_->PanelProjectName()->GetCaption(), QStringLiteral("Проект: net1"));
}

// The first accessible object below `root` of this role whose name is `name`.
QAccessibleInterface* FindAccessible(QAccessibleInterface* root, QAccessible::Role role, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->role() == role && root->text(QAccessible::Name) == name && !root->state().invisible)
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* found = FindAccessible(root->child(i), role, name))
            return found;
    return nullptr;
}

TEST_F(ProjectCommands, AScreenReaderOpensAProjectThroughTheOpenForm)
{
    // The real modal form; the reader finds it among the program's windows,
    // types the name into "Имя файла" and presses "Открыть". With nothing
    // opened or saved yet, the form starts in the home folder.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(QString::fromStdString(Folder().string())));
    bool typed = false;
    QTimer::singleShot(0, [&] {
        QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
        QAccessibleInterface* form = FindAccessible(app, QAccessible::Dialog, QStringLiteral("Открыть"));
        ASSERT_NE(form, nullptr);
        QAccessibleInterface* name
            = FindAccessible(form, QAccessible::EditableText, QStringLiteral("Имя файла"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(name->editableTextInterface(), nullptr);
        name->editableTextInterface()->insertText(0, QStringLiteral("net0"));
        typed = name->text(QAccessible::Value) == QStringLiteral("net0");
        QAccessibleInterface* open = FindAccessible(form, QAccessible::Button, QStringLiteral("Открыть"));
        ASSERT_NE(open, nullptr);
        open->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    main_->ActProjectOpen->trigger();
    qputenv("HOME", savedHome);
    EXPECT_TRUE(typed);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(main_->CurrentProject.IsEqual(expected_));
    EXPECT_EQ(main_->ProjectFileName(), Path("net0.o10"));
    EXPECT_EQ(main_->PanelProjectName()->GetCaption(), QStringLiteral("Проект: net0"));
}

TEST_F(ProjectCommands, PlainSaveReportsEveryTimeAndTheNameStopsAtTheFirstDot)
{
    ChooseFile(Path("a.b.o10"));
    main_->CurrentProject.Assign(expected_);
    main_->ActProjectSave->trigger();
    EXPECT_EQ(main_->PanelProjectName()->GetCaption(), QStringLiteral("Проект: a"));
    ChooseFile(QString()); // no dialog may be needed now
    main_->ActProjectSave->trigger();
    const QString saved = QStringLiteral("Файл ") + Path("a.b.o10") + QStringLiteral(" успешно сохранен.");
    EXPECT_EQ(ui.Texts(), (std::vector<QString> { saved, saved }));
    EXPECT_FALSE(main_->ProjectChanged());
}

TEST_F(ProjectCommands, FailedOpenLeavesTheProjectAndItsNameAndSaysWhy)
{
    ChooseFile(Path("net0.o10"));
    main_->ActProjectOpen->trigger();
    {
        std::ofstream bad(Folder() / "bad.o10", std::ios::binary);
        bad << "Ortamir10Cad\r\n460\r\nnot a number\r\n";
    }
    ChooseFile(Path("bad.o10"));
    main_->ActProjectOpen->trigger();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(ui.Messages[0].Text.contains(QStringLiteral("bad.o10")));
    EXPECT_TRUE(main_->CurrentProject.IsEqual(expected_));
    EXPECT_EQ(main_->ProjectFileName(), Path("net0.o10"));
    EXPECT_EQ(main_->PanelProjectName()->GetCaption(), QStringLiteral("Проект: net0"));
}

TEST_F(ProjectCommands, ClosingAnUnchangedProjectAsksOnlyWhetherToClose)
{
    ChooseFile(Path("net0.o10"));
    main_->ActProjectOpen->trigger();
    ui.Answers = { mrYes };
    EXPECT_TRUE(main_->close());
    EXPECT_EQ(
        ui.Texts(), std::vector<QString> { QStringLiteral("Вы уверены, что хотите закрыть программу?") });
    EXPECT_TRUE(ui.DialogTitles.empty());
}

TEST_F(ProjectCommands, ClosingAChangedProjectShowsTheSavePrompt)
{
    ChooseFile(Path("net0.o10"));
    main_->ActProjectOpen->trigger();
    main_->CurrentProject.Sources.Items(0).U = 20;

    // OK in the prompt saves into the open file, then the program closes.
    ui.Answers = { mrYes };
    ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrOk); });
    EXPECT_TRUE(main_->close());
    ASSERT_EQ(ui.DialogTitles.size(), 1u);
    model::TProject saved;
    saved.LoadFromFile(Folder() / "net0.o10");
    EXPECT_EQ(saved.Sources.Items(0).U, 20);
}

// "Отмена" in the prompt once went on closing and threw the changes away.
TEST_F(ProjectCommands, CancelInThePromptStaysAndNoClosesWithoutSaving)
{
    main_->CurrentProject.Assign(expected_);
    ui.Answers = { mrYes };
    ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrCancel); });
    EXPECT_FALSE(main_->close());
    EXPECT_TRUE(main_->isVisible());
    EXPECT_TRUE(main_->CurrentProject.IsEqual(expected_));
    EXPECT_TRUE(main_->ProjectChanged());

    ui.Answers = { mrYes };
    ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrNo); });
    EXPECT_TRUE(main_->close());
    EXPECT_EQ(ui.DialogTitles.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "net.o10"));
}

TEST_F(ProjectCommands, ASaveCancelledOrFailedOnClosingKeepsTheProgramOpen)
{
    main_->CurrentProject.Assign(expected_);
    // Never saved: OK in the prompt asks for a file name; Cancel there.
    ui.Answers = { mrYes };
    ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrOk); });
    ChooseFile(QString());
    EXPECT_FALSE(main_->close());
    EXPECT_TRUE(main_->isVisible());

    // A project the file cannot hold (a line break in a name): the error is
    // shown, nothing is written and the program stays.
    main_->CurrentProject.Sources.Items(0).Name = "ПС\nСеверная";
    ui.Messages.clear();
    ui.Answers = { mrYes };
    ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrOk); });
    ChooseFile(Path("net.o10"));
    EXPECT_FALSE(main_->close());
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[1].Type, TMsgDlgType::mtError);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "net.o10"));
    EXPECT_TRUE(main_->ProjectChanged());
    EXPECT_EQ(main_->ProjectFileName(), QString());
}

TEST_F(ProjectCommands, NewAndOpenOfferToSaveAChangedProjectFirst)
{
    main_->CurrentProject.Assign(expected_);
    ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrOk); });
    ChooseFile(QString()); // the save is cancelled: the new project is not made
    main_->ActProjectCreate->trigger();
    EXPECT_EQ(ui.DialogTitles.size(), 1u);
    EXPECT_TRUE(main_->CurrentProject.IsEqual(expected_));

    // "Отмена" (as Escape or closing the prompt) keeps the changed project.
    for (QAction* action : { main_->ActProjectCreate, main_->ActProjectOpen }) {
        ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrCancel); });
        ChooseFile(Path("net0.o10"));
        action->trigger();
        EXPECT_TRUE(main_->CurrentProject.IsEqual(expected_));
        EXPECT_TRUE(main_->ProjectChanged());
        EXPECT_EQ(main_->ProjectFileName(), QString());
    }
    EXPECT_EQ(ui.DialogTitles.size(), 3u);

    // "Нет" goes on without saving.
    ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrNo); });
    ChooseFile(Path("net0.o10"));
    main_->ActProjectOpen->trigger();
    EXPECT_EQ(ui.DialogTitles.size(), 4u);
    EXPECT_EQ(main_->ProjectFileName(), Path("net0.o10"));
    EXPECT_FALSE(main_->ProjectChanged());
}

TEST_F(ProjectCommands, DataActionsFollowWhatExists)
{
    const auto& a = main_->DataActions;
    auto enabled = [&] {
        std::vector<bool> states;
        for (QAction* action : { a.ActSourceCreate, a.ActSourceEdit, a.ActSourceDelete, a.ActLineCreate,
                 a.ActLineDelete, a.ActParcelCreate, a.ActParcelInsert, a.ActParcelEdit, a.ActParcelDelete,
                 a.ActParcelInsertVdt, a.ActModeWorkCreate, a.ActModeWorkDelete, a.ActModeWorkEdit })
            states.push_back(action->isEnabled());
        return states;
    };
    struct Case {
        int source, line;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        // Source 0, line 0 with four sections, two modes.
        { 0, 0, { true, true, true, true, true, true, true, true, true, true, true, true, true } },
        // Line 1 has two sections: still "Вставить ВДТ"; line 2 has none.
        { 0, 1, { true, true, true, true, true, true, true, true, true, true, true, true, true } },
        { 0, 2, { true, true, true, true, true, true, false, false, false, false, true, true, true } },
        // Source 1: one line of two sections, no modes.
        { 1, 0, { true, true, true, true, true, true, true, true, true, true, true, false, false } },
        // A row past the sources' end is kept within the list: the last source.
        { 5, 0, { true, true, true, true, true, true, true, true, true, true, true, false, false } },
    };
    main_->CurrentProject.Assign(expected_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source * 10 + c.line);
        main_->SetSelectedIndices(c.source, c.line, 0);
        main_->UpdateDataActions();
        EXPECT_EQ(enabled(), c.expected);
    }
    main_->CurrentProject.Clear();
    main_->UpdateDataActions();
    EXPECT_EQ(enabled(),
        (std::vector<bool> {
            true, false, false, false, false, false, false, false, false, false, false, false, false }));
}

std::string BytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two programs on one file: the later save once wiped the other's change
// with "успешно сохранен". A save over a file that changed since this program
// last opened or saved it asks first; "Нет" leaves the file and the open
// project as they are.
TEST_F(ProjectCommands, SavingOverAFileAnotherProgramChangedAsksFirst)
{
    using namespace std::chrono_literals;
    const std::filesystem::path file = Folder() / "net0.o10";
    ChooseFile(Path("net0.o10"));
    main_->ActProjectOpen->trigger();
    const QString question = QStringLiteral("Файл ") + Path("net0.o10")
        + QStringLiteral(" изменён другой программой после открытия. Заменить его?");
    const QString saved = QStringLiteral("Файл ") + Path("net0.o10") + QStringLiteral(" успешно сохранен.");
    struct Case {
        const char* what;
        std::function<void()> otherProgram;
    };
    const Case cases[] = {
        { "saved with another size",
            [&] {
                model::TProject other;
                other.Assign(expected_);
                other.Sources.Items(0).U = 35.5;
                other.SaveToFile(file);
                std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + 2s);
            } },
        { "touched, same size",
            [&] { std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + 2s); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.otherProgram();
        const std::string theirs = BytesOf(file);
        main_->CurrentProject.Sources.Items(0).U += 1;
        const double ours = main_->CurrentProject.Sources.Items(0).U;

        ui.Messages.clear();
        ui.Answers = { mrNo };
        main_->ActProjectSave->trigger();
        EXPECT_EQ(ui.Texts(), std::vector<QString> { question });
        EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(BytesOf(file), theirs);
        EXPECT_TRUE(main_->ProjectChanged());
        EXPECT_EQ(main_->CurrentProject.Sources.Items(0).U, ours);
        EXPECT_EQ(main_->ProjectFileName(), Path("net0.o10"));

        // "Да" replaces it; then a save asks nothing until it changes again.
        ui.Messages.clear();
        ui.Answers = { mrYes };
        main_->ActProjectSave->trigger();
        EXPECT_EQ(ui.Texts(), (std::vector<QString> { question, saved }));
        EXPECT_FALSE(main_->ProjectChanged());
        model::TProject written;
        written.LoadFromFile(file);
        EXPECT_EQ(written.Sources.Items(0).U, ours);
        ui.Messages.clear();
        main_->ActProjectSave->trigger();
        EXPECT_EQ(ui.Texts(), std::vector<QString> { saved });
    }
}

// A project file nobody may write (mode 444) was replaced without a word.
TEST_F(ProjectCommands, AReadOnlyProjectFileIsReplacedOnlyAfterAQuestion)
{
    namespace fs = std::filesystem;
    const fs::path file = Folder() / "net0.o10";
    ChooseFile(Path("net0.o10"));
    main_->ActProjectOpen->trigger();
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = BytesOf(file);
    main_->CurrentProject.Sources.Items(0).U = 20;
    const QString question = QStringLiteral("Файл ") + Path("net0.o10")
        + QStringLiteral(" доступен только для чтения. Заменить его?");
    ui.Answers = { mrNo };
    main_->ActProjectSave->trigger();
    EXPECT_EQ(ui.Texts(), std::vector<QString> { question });
    EXPECT_EQ(BytesOf(file), before);
    EXPECT_TRUE(main_->ProjectChanged());

    ui.Messages.clear();
    ui.Answers = { mrYes };
    main_->ActProjectSave->trigger();
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[0].Text, question);
    EXPECT_NE(BytesOf(file), before);
    EXPECT_FALSE(main_->ProjectChanged());
    fs::permissions(file, fs::perms::owner_all);
}

// A save through a symbolic link turned the link into a file of its own and
// left the file it named (a shared project) with its old bytes. Save writes
// the file the link finally names and the link stays; the question about a
// read-only file and the one about a file changed by another program are
// about that file.
TEST_F(ProjectCommands, SavesThroughALinkReachTheFileItNames)
{
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    const fs::path shared = Folder() / "shared";
    fs::create_directories(shared);
    fs::copy_file(Folder() / "net0.o10", shared / "real.o10");
    fs::create_symlink(shared / "real.o10", Folder() / "absolute.o10");
    fs::create_symlink("shared/real.o10", Folder() / "relative.o10");
    fs::create_symlink("relative.o10", Folder() / "chained.o10");
    const auto savedText = [&](const char* name) {
        return QStringLiteral("Файл ") + Path(name) + QStringLiteral(" успешно сохранен.");
    };
    double u = 40;
    for (const char* name : { "absolute.o10", "relative.o10", "chained.o10" }) {
        SCOPED_TRACE(name);
        const fs::path linkText = fs::read_symlink(Folder() / name);
        // The change the last round kept is let go ("Нет" in the save prompt).
        if (main_->ProjectChanged())
            ui.Dialogs.push_back([](QDialog&) { return static_cast<int>(mrNo); });
        ChooseFile(Path(name));
        main_->ActProjectOpen->trigger();
        ASSERT_EQ(main_->ProjectFileName(), Path(name));
        main_->CurrentProject.Sources.Items(0).U = ++u;
        ui.Messages.clear();
        main_->ActProjectSave->trigger();
        EXPECT_EQ(ui.Texts(), std::vector<QString> { savedText(name) });
        EXPECT_TRUE(fs::is_symlink(Folder() / name));
        EXPECT_EQ(fs::read_symlink(Folder() / name), linkText);
        model::TProject written;
        written.LoadFromFile(shared / "real.o10");
        EXPECT_EQ(written.Sources.Items(0).U, u);
        // Another program saves the shared file: the next save asks first.
        fs::last_write_time(shared / "real.o10", fs::last_write_time(shared / "real.o10") + 2s);
        main_->CurrentProject.Sources.Items(0).U = ++u;
        ui.Messages.clear();
        ui.Answers = { mrNo };
        main_->ActProjectSave->trigger();
        EXPECT_EQ(ui.Texts(),
            std::vector<QString> { QStringLiteral("Файл ") + Path(name)
                + QStringLiteral(" изменён другой программой после открытия. Заменить его?") });
        written.LoadFromFile(shared / "real.o10");
        EXPECT_EQ(written.Sources.Items(0).U, u - 1);
    }
    EXPECT_EQ(fs::directory_iterator(shared)->path().filename(), "real.o10");

    // A link to a file not made yet: the save makes that file (the form asks
    // first, as the link is there).
    fs::create_symlink("shared/new.o10", Folder() / "dangling.o10");
    ChooseFile(Path("dangling.o10"));
    ui.Messages.clear();
    ui.Answers = { mrYes };
    main_->ActProjectSaveAs->trigger();
    EXPECT_EQ(ui.Texts().back(), savedText("dangling.o10"));
    EXPECT_TRUE(fs::is_symlink(Folder() / "dangling.o10"));
    ASSERT_TRUE(fs::is_regular_file(shared / "new.o10"));

    // A link to a read-only file: asked about, and "Да" replaces that file.
    fs::permissions(shared / "real.o10", fs::perms(0444));
    ChooseFile(Path("relative.o10"));
    main_->ActProjectOpen->trigger();
    main_->CurrentProject.Sources.Items(0).U = ++u;
    ui.Messages.clear();
    ui.Answers = { mrYes };
    main_->ActProjectSave->trigger();
    EXPECT_EQ(ui.Texts(),
        (std::vector<QString> { QStringLiteral("Файл ") + Path("relative.o10")
                + QStringLiteral(" доступен только для чтения. Заменить его?"),
            savedText("relative.o10") }));
    EXPECT_TRUE(fs::is_symlink(Folder() / "relative.o10"));
    EXPECT_EQ(fs::status(shared / "real.o10").permissions(), fs::perms(0444));
    fs::permissions(shared / "real.o10", fs::perms(0644));
    model::TProject written;
    written.LoadFromFile(shared / "real.o10");
    EXPECT_EQ(written.Sources.Items(0).U, u);
}

// A save onto what is no regular file (a FIFO, a socket, a device node, named
// or through a link) replaced it with a file and said the save had
// succeeded. The project's save refuses it with what it is, the drawing's
// export says so before anything is drawn and asks again, and it stays.
TEST_F(ProjectCommands, SavesOntoWhatIsNoFileAreRefusedWithWhatItIs)
{
    namespace fs = std::filesystem;
    const struct {
        const char* Name;
        bool (*Make)(const fs::path&);
        fs::file_type Type;
        const char* Reason;
        bool Linked;
        bool SuperuserOnly;
    } cases[] = {
        { "fifo", testing_support::MakeFifo, fs::file_type::fifo, "это канал (FIFO), а не файл", false,
            false },
        { "socket", testing_support::MakeSocketNode, fs::file_type::socket, "это сокет, а не файл", false,
            false },
        { "device", testing_support::MakeNullDevice, fs::file_type::character, "это устройство, а не файл",
            false, true },
        { "link_to_a_fifo", testing_support::MakeFifo, fs::file_type::fifo, "это канал (FIFO), а не файл",
            true, false },
        { "link_to_a_socket", testing_support::MakeSocketNode, fs::file_type::socket, "это сокет, а не файл",
            true, false },
        { "link_to_a_device", testing_support::MakeNullDevice, fs::file_type::character,
            "это устройство, а не файл", true, true },
    };
    fs::create_directories(Folder() / "nodes");
    for (const auto& c : cases) {
        if (c.SuperuserOnly && !testing_support::RunAsSuperuser())
            continue;
        SCOPED_TRACE(c.Name);
        for (const char* extension : { ".o10", ".dxf" }) {
            const std::string name = std::string(c.Name) + extension;
            const fs::path node = Folder() / "nodes" / name;
            ASSERT_TRUE(c.Make(node)) << node;
            const fs::path target = c.Linked ? Folder() / name : node;
            if (c.Linked)
                fs::create_symlink(fs::path("nodes") / name, target);
            const QString targetName = QString::fromStdString(target.string());
            const QString nodeName = QString::fromStdString(node.string());
            // The window's check, before anything is asked or written.
            const QString said = QStringLiteral("Не удалось записать файл ") + targetName
                + (c.Linked ? QStringLiteral(" (ссылка на ") + nodeName + QStringLiteral(")") : QString())
                + QStringLiteral(": ") + QString::fromUtf8(c.Reason);
            ui.Messages.clear();
            if (std::string(extension) == ".o10") {
                // Said before any question to replace it, and the form
                // opens again.
                int asked = 0;
                TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
                    if (++asked > 1)
                        return static_cast<int>(mrCancel);
                    EXPECT_TRUE(form.AcceptFileName(targetName));
                    return form.result();
                });
                main_->ActProjectSaveAs->trigger();
                EXPECT_EQ(asked, 2) << "the form again";
                ASSERT_EQ(ui.Texts(), std::vector<QString> { said });
                EXPECT_EQ(ui.Messages.back().Type, TMsgDlgType::mtError);
                EXPECT_NE(main_->ProjectFileName(), targetName);
            } else {
                int asked = 0;
                const TFileHook old
                    = SetFileHook([&](const TFileRequest&) { return ++asked == 1 ? targetName : QString(); });
                main_->ActCad->trigger();
                SetFileHook(old);
                EXPECT_EQ(asked, 2) << "the dialog again";
                EXPECT_EQ(ui.Texts(), std::vector<QString> { said });
                EXPECT_TRUE(ui.Opened.empty());
            }
            EXPECT_EQ(fs::symlink_status(node).type(), c.Type);
            EXPECT_EQ(fs::is_symlink(target), c.Linked);
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder() / "nodes"), fs::directory_iterator()),
        testing_support::RunAsSuperuser() ? 12 : 8);
}

// A name that is no file was taken by the open form, and the open failed in
// the main window only after it closed. The form keeps the user, saying why.
TEST_F(ProjectCommands, TheOpenFormKeepsTheUserUntilTheFileExists)
{
    ChooseFile(Path("net0.o10"));
    main_->ActProjectOpen->trigger();
    ui.Messages.clear();
    bool accepted = true;
    TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
        accepted = form.AcceptFileName(Path("missing"));
        return static_cast<int>(mrCancel);
    });
    main_->ActProjectOpen->trigger();
    EXPECT_FALSE(accepted);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(ui.Messages[0].Text,
        Path("missing.o10") + QStringLiteral("\nФайл не найден.\nПроверьте правильность имени файла."));
    EXPECT_TRUE(main_->CurrentProject.IsEqual(expected_));
    EXPECT_EQ(main_->ProjectFileName(), Path("net0.o10"));
}

// The sample with a damaged count of sources once opened as a project missing
// sources, and the next save emptied the file. It is refused, naming the
// line; the project open before stays, and a save writes that project.
TEST_F(ProjectCommands, AProjectFileWithADamagedSourceCountIsRefused)
{
    ChooseFile(Path("net0.o10"));
    main_->ActProjectOpen->trigger();
    const std::string sample
        = BytesOf(std::filesystem::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
    const std::string head = "Ortamir10Cad\r\n460\r\n2\r\n";
    ASSERT_EQ(sample.rfind(head, 0), 0u);
    for (const char* count : { "-1", "0", "1" }) {
        SCOPED_TRACE(count);
        std::ofstream(Folder() / "damaged.o10", std::ios::binary) << "Ortamir10Cad\r\n460\r\n"
                                                                  << count << "\r\n"
                                                                  << sample.substr(head.size());
        ui.Messages.clear();
        ChooseFile(Path("damaged.o10"));
        main_->ActProjectOpen->trigger();
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtError);
        EXPECT_TRUE(ui.Messages[0].Text.contains(QStringLiteral("Ошибка в файле проекта, строка ")))
            << ui.Messages[0].Text.toStdString();
        EXPECT_TRUE(main_->CurrentProject.IsEqual(expected_));
        EXPECT_FALSE(main_->ProjectChanged());
        EXPECT_EQ(main_->ProjectFileName(), Path("net0.o10"));
    }
    ChooseFile(QString());
    main_->ActProjectSave->trigger();
    model::TProject written;
    written.LoadFromFile(Folder() / "net0.o10");
    EXPECT_TRUE(written.IsEqual(expected_));
}

// Text after the VDT block, the file's last, refused the whole network:
// "Ошибка в файле проекта, строка 150: после блока ВДТ (2 шт.) стоит лишний
// текст '3'". The project opens, saying the line the unread text begins on
// and that a save does not keep it, in one warning with lost VDTs; the next
// save writes the network without the text.
TEST_F(ProjectCommands, AProjectFileWithTextAfterItsLastBlockOpensWithAWarning)
{
    const std::filesystem::path data = std::filesystem::path(ORTAMIR_TEST_DATA_DIR) / "model/data";
    const std::string sample
        = BytesOf(std::filesystem::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
    const std::string withText = BytesOf(data / "text_after_vdt_block.o10");
    ASSERT_EQ(withText, sample + "3\r\n");
    // The second VDT entry's section index, on the block's last but four line.
    std::string lostOne = withText;
    const std::string lastEntry = "1\r\n0\r\n1\r\n";
    lostOne.replace(lostOne.rfind(lastEntry), lastEntry.size(), "1\r\n0\r\n99\r\n");
    const QString textAfter = QStringLiteral(
        "лишний текст в конце файла (со строки 150) не прочитан: при сохранении проекта он не сохранится.");
    const QString lost = QStringLiteral("Проект открыт, но часть ВДТ из файла прочитать не удалось "
                                        "(потеряно: 1): проверьте ВДТ на участках линий.");
    const struct {
        const char* name;
        std::string bytes;
        QString warning;
        int vdts;
    } cases[] = {
        { "text_after_the_vdt_block", withText, QStringLiteral("Проект открыт, но ") + textAfter, 2 },
        { "and_a_vdt_lost", lostOne, lost + QStringLiteral("\r\nЛ") + textAfter.mid(1), 1 },
        { "a_vdt_lost_alone", BytesOf(data / "vdt_block_ends_early.o10"), lost, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseFile(Path("net0.o10"));
        main_->ActProjectOpen->trigger();
        std::ofstream(Folder() / "more.o10", std::ios::binary) << c.bytes;
        ui.Messages.clear();
        ChooseFile(Path("more.o10"));
        main_->ActProjectOpen->trigger();
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(ui.Messages[0].Text, c.warning);
        EXPECT_EQ(main_->ProjectFileName(), Path("more.o10"));
        EXPECT_EQ(main_->CurrentProject.Sources.GetCount(), 2);
        EXPECT_EQ(main_->CurrentProject.Sources.VdtCount(), c.vdts);
        EXPECT_FALSE(main_->ProjectChanged());
    }
    // Saved, the file is the network without the text.
    std::ofstream(Folder() / "more.o10", std::ios::binary) << withText;
    ChooseFile(Path("more.o10"));
    main_->ActProjectOpen->trigger();
    ui.Messages.clear();
    main_->ActProjectSave->trigger();
    EXPECT_EQ(ui.Texts(),
        std::vector<QString> {
            QStringLiteral("Файл ") + Path("more.o10") + QStringLiteral(" успешно сохранен.") });
    model::TProject plain;
    plain.LoadFromFile(std::filesystem::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
    plain.SaveToFile(Folder() / "plain.o10");
    EXPECT_EQ(BytesOf(Folder() / "more.o10"), BytesOf(Folder() / "plain.o10"));
}

} // namespace
