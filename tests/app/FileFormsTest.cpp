// The project's open and save forms and the messages about project files, as
// a user at the keyboard meets them: the real forms and message boxes, driven
// by keys and read through accessibility. Mended here: Save As over an
// existing project asks first; a damaged file's message quotes only the
// beginning of its bad line, and a file cut short says so.
#include "app/Localization.h"
#include "app/Program.h"
#include "app/UFormMain.h"
#include "platform/TextFile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ModalDriver.h"
#include "tests/model/ProjectFixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace apptest;

class FileForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
        windows_ = std::make_unique<TProgramWindows>(Folder());
        main_ = windows_->FormMain.get();
        main_->show();
        QApplication::setActiveWindow(main_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
        fixtures::RoundTripProject(saved_);
        saved_.SaveToFile(Folder() / "net0.o10");
    }
    void TearDown() override { windows_.reset(); }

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

    // In the open or save form: the name typed into "Имя файла", then Enter.
    static void EnterFileName(const QString& name)
    {
        ASSERT_TRUE(TabTo(QAccessible::EditableText, QStringLiteral("Имя файла")))
            << FocusName().toStdString();
        Key(Qt::Key_A, Qt::ControlModifier);
        Type(name);
        Key(Qt::Key_Return);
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

    ScopedSettings settings_;
    QTemporaryDir folder_;
    std::unique_ptr<TProgramWindows> windows_;
    TFormMain* main_ = nullptr;
    model::TProject saved_;
    TModalDriver driver_;
};

TEST_F(FileForms, SaveAsOverAnExistingProjectAsksFirst)
{
    const std::string before = Bytes("net0.o10");
    main_->CurrentProject.Sources.Add(fixtures::SampleSource());

    // "Нет": nothing is replaced and the form stays for another name.
    QString question;
    driver_.Next([&](QWidget& form) {
        EnterFileName(Path("net0.o10"));
        EXPECT_TRUE(form.isVisible());
        Key(Qt::Key_Escape);
    });
    driver_.Next([&](QWidget& box) {
        question = AccessibleTexts(box);
        ASSERT_TRUE(TabTo(QAccessible::Button, QStringLiteral("Нет")));
        Key(Qt::Key_Space);
    });
    ASSERT_TRUE(MenuCommand(*main_, QStringLiteral("Проект"), QStringLiteral("Сохранить проект как ...")));
    EXPECT_TRUE(question.contains(Path("net0.o10") + QStringLiteral(" уже существует.\nЗаменить его?")))
        << question.toStdString();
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

} // namespace
