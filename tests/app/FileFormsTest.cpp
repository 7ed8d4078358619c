// The project's open and save forms, the report and DXF dialogs, the messages
// about project files and the opening of what was written, as a user at the
// keyboard meets them: the real forms, dialogs and message boxes, driven by
// keys and read through accessibility. Mended here: Save As over an existing
// project asks first; a damaged file's message quotes only the beginning of
// its bad line, and a file cut short says so; the dialogs start in the
// project's folder (or the one last used, or home), never the program's; a
// desktop opener that finds no program for a file is no longer taken for
// success.
#include "app/Localization.h"
#include "app/Program.h"
#include "app/UFormMain.h"
#include "platform/TextFile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ModalDriver.h"
#include "tests/app/RunningProgram.h"
#include "tests/model/ProjectFixtures.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

using namespace apptest;

class FileForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_.Start();
        main_ = &program_.Main();
        fixtures::RoundTripProject(saved_);
        saved_.SaveToFile(Folder() / "net0.o10");
    }

    std::filesystem::path Folder() const { return ToPath(folder_); }
    QString Path(const char* name) const { return QString::fromStdString((Folder() / name).string()); }
    std::string Bytes(const char* name) const
    {
        std::ifstream in(Folder() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const char* name, const std::string& bytes) const
    {
        std::ofstream(Folder() / name, std::ios::binary) << bytes;
    }

    // The message box's text; it must fit on its screen. Enter closes it.
    static QString ReadMessageAndClose(QWidget& box)
    {
        const QString text = AccessibleTexts(box);
        const QRect area = box.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(box.frameGeometry())) << "a box of " << box.width() << "x" << box.height();
        Key(Qt::Key_Return);
        return text;
    }

    // A step that notes the question a message box asks and answers with
    // the button `answer`.
    static TModalDriver::TStep Answer(QString& question, const QString& answer)
    {
        return [&question, answer](QWidget& box) {
            question = AccessibleTexts(box);
            ASSERT_TRUE(TabTo(QAccessible::Button, answer));
            Key(Qt::Key_Space);
        };
    }

    TRunningProgram program_;
    QTemporaryDir folder_; // the projects
    TFormMain* main_ = nullptr;
    model::TProject saved_;
    TModalDriver driver_;
};

TEST_F(FileForms, SaveAsOverAnExistingProjectAsksFirst)
{
    const std::string before = Bytes("net0.o10");
    main_->CurrentProject.Sources.Add(fixtures::SampleSource());

    // "Нет": nothing is replaced and the form comes again for another name.
    QString question;
    bool formAgain = false;
    driver_.Next([&](QWidget&) { EnterFileName(Path("net0.o10")); });
    driver_.Next(Answer(question, QStringLiteral("Нет")));
    driver_.Next([&](QWidget& form) {
        formAgain = AccessibleTexts(form).contains(QStringLiteral("Имя файла"));
        Key(Qt::Key_Escape);
    });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Сохранить проект как ...")));
    EXPECT_TRUE(question.contains(Path("net0.o10") + QStringLiteral(" уже существует.\nЗаменить его?")))
        << question.toStdString();
    EXPECT_TRUE(formAgain);
    EXPECT_EQ(Bytes("net0.o10"), before);
    EXPECT_TRUE(main_->ProjectChanged());

    // "Да" replaces it, and the program says it saved.
    QString said;
    driver_.Next([&](QWidget&) { EnterFileName(Path("net0")); });
    driver_.Next([&](QWidget&) {
        ASSERT_TRUE(TabTo(QAccessible::Button, QStringLiteral("Да")));
        Key(Qt::Key_Space);
    });
    driver_.Next([&](QWidget& box) { said = ReadMessageAndClose(box); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Сохранить проект как ...")));
    EXPECT_TRUE(said.contains(QStringLiteral(" успешно сохранен."))) << said.toStdString();
    EXPECT_NE(Bytes("net0.o10"), before);
    EXPECT_FALSE(main_->ProjectChanged());
}

// A project is saved under the name typed with ".o10" added unless it ends so,
// as a report and a drawing are: the form's own completion kept a name whose
// last suffix is any type the desktop knows ("сеть в.1.2" a manual page,
// "план.txt" a text), and the open form, listing "*.o10", never showed it
// again. The question before replacing is about the file written.
TEST_F(FileForms, AProjectIsSavedUnderTheNameTypedWithO10Added)
{
    main_->CurrentProject.Sources.Add(fixtures::SampleSource());
    Write("сеть в.1.2", "not a project");
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        { "сеть в.1.2", "сеть в.1.2.o10" },
        { "план.txt", "план.txt.o10" },
        { "план", "план.o10" },
        { "план.rev.o10", "план.rev.o10" },
        // The extension counts in any letter case.
        { "ПЛАН.O10", "ПЛАН.O10" },
        { "план.O10", "план.O10" },
        { "Plan.o10", "Plan.o10" },
        { "plan.O1", "plan.O1.o10" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QString said;
        driver_.Next([&](QWidget&) { EnterFileName(Path(c.typed)); });
        driver_.Next([&](QWidget& box) { said = ReadMessageAndClose(box); });
        ASSERT_TRUE(
            MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Сохранить проект как ...")));
        EXPECT_TRUE(
            said.contains(QStringLiteral("Файл ") + Path(c.written) + QStringLiteral(" успешно сохранен.")))
            << said.toStdString();
        EXPECT_EQ(main_->ProjectFileName(), Path(c.written));
        EXPECT_FALSE(main_->ProjectChanged());
        EXPECT_FALSE(std::filesystem::exists(Folder() / (std::string(c.written) + ".o10")));
        model::TProject read;
        read.LoadFromFile(Folder() / c.written);
        EXPECT_EQ(read.Sources.GetCount(), 1);
    }
    EXPECT_EQ(Bytes("сеть в.1.2"), "not a project");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "план.txt"));

    // Again: asked about "сеть в.1.2.o10", not about "сеть в.1.2"; "Нет"
    // writes nothing and shows the form again, where another name is typed.
    main_->CurrentProject.Sources.Add(fixtures::SampleSource());
    const std::string before = Bytes("сеть в.1.2.o10");
    QString question;
    bool formAgain = false;
    driver_.Next([&](QWidget&) { EnterFileName(Path("сеть в.1.2")); });
    driver_.Next(Answer(question, QStringLiteral("Нет")));
    driver_.Next([&](QWidget& form) {
        // With the name typed, in the folder it was typed for.
        formAgain = FindAccessible(form, QAccessible::EditableText, QStringLiteral("Имя файла"))
                        ->text(QAccessible::Value)
            == QStringLiteral("сеть в.1.2");
        EnterFileName(QStringLiteral("другая"));
    });
    driver_.Next([&](QWidget& box) { ReadMessageAndClose(box); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Сохранить проект как ...")));
    EXPECT_TRUE(question.contains(Path("сеть в.1.2.o10") + QStringLiteral(" уже существует.\nЗаменить его?")))
        << question.toStdString();
    EXPECT_TRUE(formAgain);
    EXPECT_EQ(Bytes("сеть в.1.2.o10"), before);
    EXPECT_EQ(Bytes("сеть в.1.2"), "not a project");
    EXPECT_EQ(main_->ProjectFileName(), Path("другая.o10"));
    EXPECT_EQ(driver_.Unexpected, QStringList());
}

// The open form lists "NET.O10" among the projects, and "Сохранить проект
// как" fills in its name; Enter there wrote "NET.O10.o10" beside it and left
// NET.O10 as it was. The extension is the project's in any letter case: the
// question is about NET.O10, and "Да" replaces it.
TEST_F(FileForms, AProjectNamedInUpperCaseIsThatFile)
{
    saved_.SaveToFile(Folder() / "NET.O10");
    driver_.Next([&](QWidget&) { EnterFileName(Path("NET.O10")); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Открыть проект")));
    ASSERT_EQ(main_->ProjectFileName(), Path("NET.O10"));
    const std::string before = Bytes("NET.O10");
    main_->CurrentProject.Sources.Add(fixtures::SampleSource());

    // The name the form shows, taken with Enter.
    QString shown;
    QString question;
    QString said;
    driver_.Next([&](QWidget& form) {
        shown = FindAccessible(form, QAccessible::EditableText, QStringLiteral("Имя файла"))
                    ->text(QAccessible::Value);
        Key(Qt::Key_Return);
    });
    driver_.Next(Answer(question, QStringLiteral("Да")));
    driver_.Next([&](QWidget& box) { said = ReadMessageAndClose(box); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Сохранить проект как ...")));
    EXPECT_EQ(shown, QStringLiteral("NET.O10"));
    EXPECT_TRUE(question.contains(Path("NET.O10") + QStringLiteral(" уже существует.\nЗаменить его?")))
        << question.toStdString();
    EXPECT_TRUE(said.contains(Path("NET.O10") + QStringLiteral(" успешно сохранен."))) << said.toStdString();
    EXPECT_NE(Bytes("NET.O10"), before);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "NET.O10.o10"));
    EXPECT_EQ(main_->ProjectFileName(), Path("NET.O10"));
    model::TProject read;
    read.LoadFromFile(Folder() / "NET.O10");
    EXPECT_EQ(read.Sources.GetCount(), saved_.Sources.GetCount() + 1);

    EXPECT_EQ(driver_.Unexpected, QStringList());
}

// The drawing dialog lists "SCHEME.DXF"; chosen there it was written as
// "SCHEME.DXF.dxf" beside it. The question is about SCHEME.DXF, and "Да"
// replaces it.
TEST_F(FileForms, ADrawingNamedInUpperCaseIsThatFile)
{
    const TFakeDesktopOpener opener(0);
    const QString older = program_.Home(QStringLiteral("SCHEME.DXF"));
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an older drawing");
    }
    QString question;
    driver_.Next([&](QWidget&) { EnterStandardFileName(QStringLiteral("SCHEME.DXF")); });
    driver_.Next(Answer(question, QStringLiteral("Да")));
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("CAD"), QStringLiteral("Электрическая схема")));
    EXPECT_TRUE(question.contains(older + QStringLiteral(" уже существует.\nЗаменить его?")))
        << question.toStdString();
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("ENTITIES"));
    EXPECT_FALSE(QFile::exists(older + QStringLiteral(".dxf")));
    EXPECT_EQ(opener.Opened(), QStringList { older });
    EXPECT_EQ(driver_.Unexpected, QStringList());
}

// A bad line of 100 KB once made a message box 13,806 pixels tall; a file cut
// short complained of an empty value that is not in it.
TEST_F(FileForms, ADamagedProjectIsNamedInAMessageThatFitsTheScreen)
{
    struct Case {
        const char* file;
        std::string bytes;
        QString says;
    };
    const std::string junk = std::string(100'000, '7') + "x";
    const Case cases[] = {
        { "long.o10", "Ortamir10Cad\r\n460\r\n1\r\nS\r\n" + junk + "\r\n",
            QStringLiteral("строка 5: '") + QString(80, u'7')
                + QStringLiteral("…' не является целым числом") },
        { "short.o10", "Ortamir10Cad\r\n460\r\n1\r\nS\r\n1\r\n",
            QStringLiteral("строка 5: файл обрывается после этой строки, в нём нет части данных проекта") },
        // Not a project at all; a binary file's message once ended at its
        // first zero byte.
        { "other.o10", "NotOrtamir\r\n460\r\n",
            QStringLiteral("строка 1: это не файл проекта Ortamir10 (первая строка 'NotOrtamir', а не "
                           "'Ortamir10Cad')") },
        { "binary.o10", std::string("\177ELF\x02\x01\x01\0\0\0\0\n\x02\0", 14),
            QStringLiteral("строка 1: это не файл проекта Ortamir10 (первая строка "
                           "'\\x7FELF\\x02\\x01\\x01\\x00\\x00\\x00\\x00', а не 'Ortamir10Cad')") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.bytes);
        QString said;
        driver_.Next([&](QWidget&) { EnterFileName(Path(c.file)); });
        driver_.Next([&](QWidget& box) { said = ReadMessageAndClose(box); });
        ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Открыть проект")));
        EXPECT_TRUE(said.contains(c.says)) << said.left(400).toStdString();
        EXPECT_LT(said.size(), 600);
        EXPECT_EQ(main_->ProjectFileName(), QString());
    }
}

TEST_F(FileForms, AnOpenerThatFindsNoProgramIsSaidAsAMissingOneIs)
{
    struct Case {
        const char* name;
        std::optional<int> exitCode;
        bool said;
    };
    const Case cases[]
        = { { "opens", 0, false }, { "no_program", 3, true }, { "no_opener", std::nullopt, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TFakeDesktopOpener opener(c.exitCode);
        QStringList said;
        driver_.Next([&](QWidget&) { EnterStandardFileName(QString::fromLatin1(c.name)); });
        if (c.said)
            driver_.Next([&](QWidget& box) { said << ReadMessageAndClose(box); });
        ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("CAD"), QStringLiteral("Электрическая схема")));
        const QString dxf = program_.Home(QString::fromLatin1(c.name) + QStringLiteral(".dxf"));
        EXPECT_TRUE(QFile::exists(dxf));
        EXPECT_EQ(opener.Opened(), c.exitCode ? QStringList { dxf } : QStringList {});
        ASSERT_EQ(said.size(), c.said ? 1 : 0);
        if (c.said) {
            EXPECT_TRUE(said[0].contains(QStringLiteral("Схема сохранена в файл ") + dxf
                + QStringLiteral(", но открыть её не удалось: не найдена программа для файлов этого типа.")))
                << said[0].toStdString();
        }
    }
}

// Every file dialog once started in the program's folder (where Enter wrote a
// drawing beside the catalogues). Now: the project's folder; for a project
// not yet saved, the folder last chosen in (kept in the settings), else home.
TEST_F(FileForms, FileDialogsStartInTheProjectsFolderOrTheLastOneOrHome)
{
    const TFakeDesktopOpener opener(0);
    saved_.SaveToFile(program_.HomeFolder() / "athome.o10");
    // A new project, nothing chosen yet: the open form is at home.
    driver_.Next([&](QWidget&) { EnterFileName(QStringLiteral("athome")); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Открыть проект")));
    EXPECT_EQ(main_->ProjectFileName(), program_.Home(QStringLiteral("athome.o10")));

    // A project elsewhere: its folder is where the DXF, report and save forms start.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ORTAMIR_SOURCE_DIR "/examples/two_sources.o10"), Path("calc.o10")));
    driver_.Next([&](QWidget&) { EnterFileName(Path("calc.o10")); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Открыть проект")));
    ASSERT_EQ(main_->ProjectFileName(), Path("calc.o10"));
    driver_.Next([&](QWidget&) { EnterStandardFileName(QStringLiteral("plan")); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("CAD"), QStringLiteral("Электрическая схема")));
    EXPECT_TRUE(QFile::exists(Path("plan.dxf")));
    QString reportFolder;
    driver_.Next([&](QWidget& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr) << AccessibleTexts(dialog).toStdString();
        reportFolder = files->directory().absolutePath();
        Key(Qt::Key_Escape);
    });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Расчёты"), QStringLiteral("Расчёт режима без ВДТ")));
    EXPECT_EQ(reportFolder, folder_.path());
    QString said;
    driver_.Next([&](QWidget&) { EnterFileName(QStringLiteral("copy")); });
    driver_.Next([&](QWidget& box) { said = ReadMessageAndClose(box); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Сохранить проект как ...")));
    EXPECT_EQ(main_->ProjectFileName(), Path("copy.o10"));

    // A new project starts where a file was last chosen, also after a restart.
    program_.Start();
    main_ = &program_.Main();
    driver_.Next([&](QWidget&) { EnterStandardFileName(QStringLiteral("fresh")); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("CAD"), QStringLiteral("Электрическая схема")));
    EXPECT_TRUE(QFile::exists(Path("fresh.dxf")));
    EXPECT_FALSE(std::filesystem::exists(program_.ProgramFolder() / "fresh.dxf"));
}

// A drawing named with a dot lost everything from its first dot on and
// replaced a file of that shorter name without a word ("схема в.1" went to
// "схема в.dxf"). The name is kept whole with ".dxf" after it, and the
// question before replacing is asked about the file written.
TEST_F(FileForms, ADrawingNameWithADotIsKeptWholeAndReplacedOnlyAfterAQuestion)
{
    const TFakeDesktopOpener opener(0);
    const QString older = program_.Home(QStringLiteral("схема в.dxf"));
    const QString written = program_.Home(QStringLiteral("схема в.1.dxf"));
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an older drawing");
    }
    driver_.Next([&](QWidget&) { EnterStandardFileName(QStringLiteral("схема в.1")); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("CAD"), QStringLiteral("Электрическая схема")));
    EXPECT_TRUE(QFile::exists(written));
    const auto contents = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(contents(older), QByteArray("an older drawing"));

    // Again: asked about "схема в.1.dxf"; "Нет" shows the dialog again.
    const QByteArray first = contents(written);
    QString question;
    bool dialogAgain = false;
    driver_.Next([&](QWidget&) { EnterStandardFileName(QStringLiteral("схема в.1")); });
    driver_.Next(Answer(question, QStringLiteral("Нет")));
    driver_.Next([&](QWidget& dialog) {
        dialogAgain = qobject_cast<QFileDialog*>(&dialog) != nullptr;
        Key(Qt::Key_Escape);
    });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("CAD"), QStringLiteral("Электрическая схема")));
    EXPECT_TRUE(question.contains(written + QStringLiteral(" уже существует.\nЗаменить его?")))
        << question.toStdString();
    EXPECT_TRUE(dialogAgain);
    EXPECT_EQ(contents(written), first);
    EXPECT_EQ(opener.Opened(), QStringList { written });

    // A name that ends with ".dxf" is taken as it is.
    driver_.Next([&](QWidget&) { EnterStandardFileName(QStringLiteral("plan.rev.dxf")); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("CAD"), QStringLiteral("Электрическая схема")));
    EXPECT_TRUE(QFile::exists(program_.Home(QStringLiteral("plan.rev.dxf"))));
    EXPECT_FALSE(QFile::exists(program_.Home(QStringLiteral("plan.dxf"))));
    EXPECT_FALSE(QFile::exists(program_.Home(QStringLiteral("plan.rev.dxf.dxf"))));
    EXPECT_EQ(driver_.Unexpected, QStringList());
}

// Every part of the report's and the drawing's file dialogs that a screen
// reader meets tells what it is: the splitter's handles and the size grip
// reached the bus with the role "unknown" (Qt's grip role, which the bus has
// no name for) and no name, and the folder and file-type lists had no label.
TEST_F(FileForms, TheReportAndDrawingDialogsGiveEveryPartARoleAndAName)
{
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ORTAMIR_SOURCE_DIR "/examples/two_sources.o10"), Path("calc.o10")));
    driver_.Next([&](QWidget&) { EnterFileName(Path("calc.o10")); });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Открыть проект")));
    ASSERT_EQ(main_->ProjectFileName(), Path("calc.o10"));
    const std::pair<const char*, const char*> commands[]
        = { { "CAD", "Электрическая схема" }, { "Расчёты", "Расчёт режима без ВДТ" } };
    for (const auto& [menu, item] : commands) {
        SCOPED_TRACE(item);
        int parts = 0;
        driver_.Next([&](QWidget& dialog) {
            ASSERT_NE(qobject_cast<QFileDialog*>(&dialog), nullptr) << AccessibleTexts(dialog).toStdString();
            for (QWidget* w : dialog.findChildren<QWidget*>()) {
                if (!w->isVisible())
                    continue;
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                ASSERT_NE(a, nullptr);
                const std::string what = w->metaObject()->className();
                EXPECT_NE(a->role(), QAccessible::Grip) << what;
                EXPECT_NE(a->role(), QAccessible::NoRole) << what;
                if (w->inherits("QSizeGrip") || w->inherits("QSplitterHandle")) {
                    ++parts;
                    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << what;
                }
                // A closed list is read by its chosen item and labelled by its caption.
                if (w->inherits("QComboBox")) {
                    EXPECT_FALSE(a->relations(QAccessible::Label).isEmpty())
                        << a->text(QAccessible::Name).toStdString();
                }
            }
            Key(Qt::Key_Escape);
        });
        ASSERT_TRUE(MenuCommand(*main_, QString::fromUtf8(menu), QString::fromUtf8(item)));
        EXPECT_GE(parts, 2) << "the size grip and the splitter's handle";
    }
    EXPECT_TRUE(driver_.Unexpected.isEmpty()) << driver_.Unexpected.join(u'\n').toStdString();
}

} // namespace
