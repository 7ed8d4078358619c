// The wait box, the save prompt, the About box and the message service's guard.
#include "app/Localization.h"
#include "app/MessageService.h"
#include "app/QtUserInterface.h"
#include "app/Save_project.h"
#include "app/UFormAbout.h"
#include "app/UWaitDlg.h"
#include "controls/buttons/VcButtons.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "tests/app/AppTestSupport.h"

#include <QAccessible>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>

namespace {

// Drives the small windows and the message functions without a person at the screen and compares
// what they show with fixed texts, sizes and results. SetLanguage stores a language number in the
// settings and then reloads the localization, so it runs after ScopedSettings is created and
// before a form is built or prepared; here 1 gives Russian and 0 English. The message tests create
// a ScriptedUi first: it hands out the queued Answers in order and records the messages and opened
// paths, which the tests then read back.
void SetLanguage(const ScopedSettings& settings, int language)
{
    settings.Open().setValue(QStringLiteral("Param/Language"), language);
    // The locale stays Russian for both numbers, so an English text can come from the stored
    // setting alone.
    InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
}

TEST(WaitBox, ShowsTheTextAndTheLocalCaption)
{
    ScopedSettings settings;
    for (int language : { 1, 0 }) {
        SetLanguage(settings, language);
        QMainWindow main;
        TFormWait wait(&main);
        // Building the form sets the global FormWait. Once the form is closed and destroyed, the
        // pointer must be null again, or later users of it would reach a dead object.
        ASSERT_EQ(FormWait, &wait);
        wait.ShowText(QStringLiteral("Расчёт: 0101"));
        EXPECT_TRUE(wait.isVisible());
        EXPECT_FALSE(wait.isModal());
        EXPECT_EQ(wait.Panel()->GetCaption(), QStringLiteral("Расчёт: 0101"));
        EXPECT_EQ(wait.windowTitle(), language == 1 ? QStringLiteral("Ждите...") : QStringLiteral("Wait..."));
        EXPECT_EQ(wait.size(), QSize(223, 49));
        wait.close();
    }
    EXPECT_EQ(FormWait, nullptr);
}

TEST(WaitBox, ScopeClosesTheBoxWhenTheWorkThrows)
{
    ScopedSettings settings;
    SetLanguage(settings, 1);
    TFormWait wait;
    try {
        // The scope gets a text but no form, so the box has to exist before it. Its destructor
        // runs while the exception unwinds, before the handler is entered, so the box is already
        // hidden when the test goes on.
        TWaitBoxScope scope(QStringLiteral("Вывод в AutoCAD"));
        EXPECT_TRUE(wait.isVisible());
        throw std::runtime_error("сбой");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(wait.isVisible());
}

TEST(SavePrompt, AsksInTheCurrentLanguageAndAnswersOkNoOrCancel)
{
    ScopedSettings settings;
    SetLanguage(settings, 1);
    TFormSave_Project prompt;
    prompt.Prepare();
    EXPECT_EQ(prompt.Label1()->GetCaption(),
        QStringLiteral("В проекте были сделаны изменения.\nСохранить проект?"));
    // A line break of the platform: a screen reader reads no "\r" in it.
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(prompt.Label1())->text(QAccessible::Name).contains(u'\r'));
    EXPECT_EQ(prompt.size(), QSize(303, 86));
    SetLanguage(settings, 0);
    prompt.Prepare();
    EXPECT_EQ(prompt.Label1()->GetCaption(),
        QStringLiteral("Changes have been done to the project.\nSave the project?"));

    prompt.ButOK()->Click();
    EXPECT_EQ(prompt.result(), 1);
    prompt.ButCancel()->Click();
    EXPECT_EQ(prompt.result(), 2);
    // Plain QDialog::reject leaves Rejected, which is 0; this prompt has to end with 2, the same
    // result as its Cancel button.
    prompt.reject();
    EXPECT_EQ(prompt.result(), 2);

    // "Нет" goes on without saving; "Отмена", Escape and closing the prompt
    // stay (they once threw the changes away).
    EXPECT_EQ(prompt.ButOK()->GetCaption(), QStringLiteral("ОК"));
    // The prompt was last prepared with language 0, yet the button captions expected here are
    // Russian: only the question followed the change.
    EXPECT_EQ(prompt.ButNo()->GetCaption(), QStringLiteral("Нет"));
    EXPECT_EQ(prompt.ButCancel()->GetCaption(), QStringLiteral("Отмена"));
    for (TVcButton* button : { prompt.ButOK(), prompt.ButNo(), prompt.ButCancel() })
        EXPECT_TRUE(prompt.rect().contains(button->geometry())) << button->objectName().toStdString();
    // Entry i here produces the result in entry i of expected, so the two arrays and the loop's
    // bound of 4 must change together.
    const std::function<void()> answers[] = {
        [&] { QTest::mouseClick(prompt.ButNo(), Qt::LeftButton); },
        [&] { QTest::keyClick(&prompt, Qt::Key_Escape); },
        [&] { prompt.close(); },
        [&] { QTest::mouseClick(prompt.ButCancel(), Qt::LeftButton); },
    };
    const int expected[] = { mrNo, mrCancel, mrCancel, mrCancel };
    for (int i = 0; i < 4; ++i) {
        // Three answers in a row expect mrCancel. Without this reset, one that set no result would
        // pass on the value left by the answer before it.
        prompt.setResult(0);
        prompt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prompt));
        answers[i]();
        EXPECT_FALSE(prompt.isVisible()) << i;
        EXPECT_EQ(prompt.result(), expected[i]) << i;
    }
}

// "CAD file(*.dxf)|*.dxf" once showed as "CAD file(*.dxf) (*.dxf)".
TEST(MessageService, FileFiltersShowTheirPatternsOnce)
{
    // The input alternates names and pattern lists, separated by "|". Qt wants the patterns in
    // brackets after the name, blanks between patterns and ";;" between filters. The brackets are
    // built from the pattern list and those in the name are dropped: "Excel file(*.xls)" with
    // "*.xls;*.xlsx" ends in "(*.xls *.xlsx)".
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("CAD file(*.dxf)|*.dxf"), QStringLiteral("CAD file (*.dxf)") },
        { QStringLiteral("Excel file(*.xls)|*.xls;*.xlsx"), QStringLiteral("Excel file (*.xls *.xlsx)") },
        { QStringLiteral("Ortamir(*.o10)|*.o10|All|*"), QStringLiteral("Ortamir (*.o10);;All (*)") },
    };
    for (const auto& [given, shown] : cases)
        EXPECT_EQ(QtFileFilter(given), shown);
}

// The box once ended in an empty band below its last text.
TEST(AboutBox, EndsCloseBelowItsLastText)
{
    ScopedSettings settings;
    SetLanguage(settings, 1);
    TFormAbout about;
    about.show();
    const auto* developer = about.findChild<TVcLabel*>(QStringLiteral("Developer"));
    ASSERT_NE(developer, nullptr);
    const QFontMetrics metrics(developer->font());
    // The line sits in the middle of the label, so it ends half the spare height above the label's
    // bottom. A label at y 100, 30 high, with a 16 high font gives 100 + 46 / 2 = 123.
    const int textBottom = developer->y() + (developer->height() + metrics.height()) / 2; // one centred line
    EXPECT_LE(about.height() - textBottom, 24);
    EXPECT_GE(developer->y() + developer->height(), textBottom);
    EXPECT_LE(developer->y() + developer->height(), about.height());
}

TEST(AboutBox, ShowsNameSubtitleAndVersionAndClosesOnAClick)
{
    ScopedSettings settings;
    SetLanguage(settings, 1);
    TFormAbout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(about.ProductName()->GetCaption(), QStringLiteral("Ortamir10"));
    EXPECT_EQ(about.Subtitle()->GetCaption(),
        QStringLiteral("Схемы и расчёты сетей 6, 10 (без и с ВДТ), 20 кВ\nна потери напряжения и токи "
                       "короткого замыкания"));
    EXPECT_EQ(ProgramVersionText(), QStringLiteral("4.6"));
    EXPECT_TRUE(about.Version()->GetCaption().endsWith(QStringLiteral("4.6")));
    EXPECT_FALSE(about.Developer()->GetCaption().isEmpty());
    // The click lands on a label and not on the form itself, so clicks on this child have to close
    // the box too.
    QTest::mouseClick(about.Subtitle(), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

// The box and the message of an unexpected error once gave an invented
// address and telephone (an .example domain, +7 (000) 000-00-00).
TEST(AboutBox, ShowsNoInventedContact)
{
    ScopedSettings settings;
    for (const int language : { 1, 0 }) {
        SetLanguage(settings, language);
        TFormAbout about;
        about.show();
        QStringList texts { GetContactMessage() };
        // The accessible name reads the text of different widget classes in one way; a widget
        // without an accessible interface is skipped.
        for (QObject* child : about.findChildren<QWidget*>())
            if (QAccessibleInterface* object = QAccessible::queryAccessibleInterface(child))
                texts << object->text(QAccessible::Name);
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains(QStringLiteral(".example"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("000-00-00"))) << text.toStdString();
            EXPECT_FALSE(text.contains(u'@')) << text.toStdString();
        }
    }
}

TEST(MessageService, GuardShowsWhatABodyThrowsAndGoesOn)
{
    ScriptedUi ui;
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("Файл не найден"); }));
    EXPECT_TRUE(RunGuarded([] {}));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, QStringLiteral("Файл не найден"));
    EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtError);
}

// A file-system error of the standard library, whose text is the C
// library's English, is shown with the program's Russian reason and its file.
TEST(MessageService, AFileSystemErrorIsShownWithTheRussianReason)
{
    ScriptedUi ui;
    EXPECT_FALSE(RunGuarded([] {
        throw std::filesystem::filesystem_error(
            "cannot copy", "/data/spravp.dat", std::make_error_code(std::errc::permission_denied));
    }));
    // A real failure this time, not one built by hand: create_directory makes just the last folder
    // of a path, and the parents under /proc do not exist. The system_error below carries no path,
    // so its message has the general prefix and no file name.
    EXPECT_FALSE(RunGuarded([] { std::filesystem::create_directory("/proc/no/such/folder"); }));
    EXPECT_FALSE(
        RunGuarded([] { throw std::system_error(std::make_error_code(std::errc::no_space_on_device)); }));
    ASSERT_EQ(ui.Messages.size(), 3u);
    EXPECT_EQ(ui.Messages[0].Text, QStringLiteral("Ошибка файла \"/data/spravp.dat\": нет доступа"));
    EXPECT_EQ(ui.Messages[1].Text,
        QStringLiteral("Ошибка файла \"/proc/no/such/folder\": нет такого файла или папки"));
    EXPECT_EQ(ui.Messages[2].Text, QStringLiteral("Системная ошибка: на диске нет места"));
}

TEST(MessageService, ConfirmationIsAWarningWithYesAndNo)
{
    ScriptedUi ui;
    ui.Answers = { mrYes, mrNo };
    EXPECT_TRUE(ConfirmWarning(QStringLiteral("Удалить?")));
    EXPECT_FALSE(ConfirmWarning(QStringLiteral("Удалить?")));
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(ui.Messages[0].Buttons, (TMsgDlgButtons { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo }));
}

} // namespace

namespace {

TEST(QtUserInterface, AnswersThroughTheMessageServiceAndShowsTheWaitBox)
{
    ScopedSettings settings;
    InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
    ScriptedUi ui;
    TQtUserInterface qt;
    // One answer for each of the four questions, taken in this order. ShowMessage returns no
    // answer, so it adds the fifth message without needing an entry.
    ui.Answers = { mrYes, mrNo, mrNo, mrCancel };
    EXPECT_TRUE(qt.AskYesNo(model::TMessageKind::Warning, "Удалить линию?"));
    EXPECT_FALSE(qt.AskYesNo(model::TMessageKind::Warning, "Удалить линию?"));
    EXPECT_EQ(qt.AskYesNoCancel(model::TMessageKind::Question, "Сохранить?"), model::TAnswer::No);
    EXPECT_EQ(qt.AskYesNoCancel(model::TMessageKind::Question, "Сохранить?"), model::TAnswer::Cancel);
    qt.ShowMessage(model::TMessageKind::Error, "Некорректные входные данные.");
    ASSERT_EQ(ui.Messages.size(), 5u);
    EXPECT_EQ(ui.Messages[0].Text, QStringLiteral("Удалить линию?"));
    EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(ui.Messages[2].Buttons.size(), 3u);
    EXPECT_EQ(ui.Messages[4].Type, TMsgDlgType::mtError);

    TFormWait wait;
    {
        // The scope knows the interface and not the form, so the wait box must be built first;
        // leaving the block hides it.
        model::TWaitScope scope(qt, "Расчёт: 0101");
        EXPECT_TRUE(wait.isVisible());
        EXPECT_EQ(wait.Panel()->GetCaption(), QStringLiteral("Расчёт: 0101"));
    }
    EXPECT_FALSE(wait.isVisible());
    EXPECT_TRUE(qt.ShellOpen("/tmp/report.xls"));
    EXPECT_EQ(ui.Opened, std::vector<QString> { QStringLiteral("/tmp/report.xls") });
}

} // namespace
