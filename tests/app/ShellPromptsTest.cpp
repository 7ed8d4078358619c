// The shell controls inside the program: their messages and questions reach
// the program's message hook with the asking form's caption, and their texts
// follow the program's language.
#include "app/ShellPrompts.h"
#include "app/Localization.h"
#include "shellctrls/dialogs/VcFileNameCheck.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellUI.h"
#include "tests/app/AppTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QLocale Russian(QLocale::Russian, QLocale::Russia);

// Leaves the shell layer as the other tests of the process expect it.
class ShellPrompts : public testing::Test {
protected:
    ~ShellPrompts() override
    {
        // The interface and the language are global to the process. This body runs before the
        // members are destroyed, so the shell layer is reset while the scripted interface still
        // exists.
        SetShellUserInterface(nullptr);
        SetShellLanguage(TVcShellLanguage::slEnglish);
    }
    ScopedSettings settings;
    ScriptedUi ui;
};

TEST_F(ShellPrompts, EachKindReachesTheMessageHook)
{
    InitLocalization(Russian);
    InitShellControls();
    // One question or message: the shell's kind and the button the user presses, then the result
    // the shell control gets and the type and buttons the program's hook has to see.
    struct Case {
        TVcShellMessageKind kind;
        int answer;
        bool result;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    };
    using K = TVcShellMessageKind;
    const TMsgDlgButtons yesNo { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo };
    // A plain warning offers only OK and gives true. The two Yes/No kinds differ in type alone,
    // and each is tried with both answers.
    const Case cases[] = {
        { K::smkWarningOk, mrOk, true, TMsgDlgType::mtWarning, { TMsgDlgBtn::mbOK } },
        { K::smkConfirmYesNo, mrYes, true, TMsgDlgType::mtConfirmation, yesNo },
        { K::smkConfirmYesNo, mrNo, false, TMsgDlgType::mtConfirmation, yesNo },
        { K::smkWarningYesNo, mrYes, true, TMsgDlgType::mtWarning, yesNo },
        { K::smkWarningYesNo, mrNo, false, TMsgDlgType::mtWarning, yesNo },
    };
    for (const Case& c : cases) {
        // The log and the answers are renewed for each case, so the single message checked below
        // belongs to this case.
        ui.Messages.clear();
        ui.Answers = { c.answer };
        EXPECT_EQ(ShellUserInterface().Message(
                      nullptr, { QStringLiteral("Сохранить как"), QStringLiteral("text"), c.kind }),
            c.result);
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text, QStringLiteral("text"));
        EXPECT_EQ(ui.Messages[0].Caption, QStringLiteral("Сохранить как"));
        EXPECT_EQ(ui.Messages[0].Type, c.type);
        EXPECT_EQ(ui.Messages[0].Buttons, c.buttons);
    }
    // The older callers' plain message and question take the program's caption.
    ui.Messages.clear();
    ui.Answers = { mrYes };
    EXPECT_TRUE(ShellUserInterface().Confirm(nullptr, QStringLiteral("q")));
    ShellUserInterface().ShowMessage(nullptr, QStringLiteral("m"));
    ASSERT_EQ(ui.Messages.size(), 2u);
    // The caption is left empty in the request, unlike the cases above, which pass on the caption
    // of the asking form.
    EXPECT_TRUE(ui.Messages[0].Caption.isEmpty());
    EXPECT_EQ(ui.Messages[1].Type, TMsgDlgType::mtWarning);
}

// A form over a folder with nothing in its list.
class EmptyForm : public IVcFileNameCheckHost {
public:
    QByteArray folder;
    QByteArray BaseFolder() const override { return folder; }
    bool NameFromList() const override { return false; }
    QByteArray SelectedListPath() const override { return {}; }
    std::vector<TListEntry> ListEntries() const override { return {}; }
    void MoveToFolder(const QByteArray& value) override { folder = value; }
    void FocusListEntry(int) override { }
    void SelectNameText() override { }
    TVcOpenSaveOptions GetOptions() const override { return { TVcOpenSaveOption::osoFileMustExist }; }
    void SetExtensionDifferent(bool) override { }
    QString GetDefaultExt() const override { return QStringLiteral("o10"); }
    QString ChosenTypeMask() const override { return QStringLiteral("*.o10"); }
    QWidget* MessageOwner() const override { return nullptr; }
    QString MessageCaption() const override { return LoadShellStr(ssOpenCaption); }
};

TEST_F(ShellPrompts, FileNameCheckSpeaksRussianThroughTheHook)
{
    InitLocalization(Russian);
    InitShellControls();
    QTemporaryDir dir;
    EmptyForm form;
    // The host gives its folder as bytes in the file system's encoding, not as a QString.
    form.folder = QFile::encodeName(dir.path());
    QList<QByteArray> accepted;
    // The typed "plan" gets the default extension and becomes plan.o10 in the empty folder. No
    // such file exists, so the check fails after one message, which names the completed path.
    EXPECT_FALSE(CheckFileNames(form, QStringLiteral("plan"), accepted));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text,
        dir.path() + QStringLiteral("/plan.o10\nФайл не найден.\nПроверьте правильность имени файла."));
    // The caption comes from the host through LoadShellStr, so it is Russian only because the
    // shell's language was set before the check.
    EXPECT_EQ(ui.Messages[0].Caption, QStringLiteral("Открыть"));
    EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtWarning);
}

TEST_F(ShellPrompts, ShellTextsFollowTheProgramsLanguage)
{
    // The locale is Russian in both rounds, so the English text in the second one shows that the
    // saved setting, 1 for Russian and 0 for English, outweighs the locale. It also shows that the
    // language can change within one process.
    for (const auto& [language, text] : { std::pair { 1, "&Имя файла:" }, std::pair { 0, "File &name:" } }) {
        // The setting is written first, then the program's language is chosen, and only then do
        // the shell controls take it over; in another order they would keep the language of the
        // round before.
        settings.Open().setValue(QStringLiteral("Param/Language"), language);
        InitLocalization(Russian);
        InitShellControls();
        EXPECT_EQ(LoadShellStr(ssFileName), QString::fromUtf8(text)) << language;
    }
}

} // namespace
