/*
 * Brings the program up, runs its event loop and turns an exception that escapes into exit code 1.
 * RunOrtamir10 creates the application object, then the localization, then the windows, because
 * widgets need the first and their texts the second. TProgramWindows owns the main window, which
 * owns the others as their Qt parent.
 */
#include "app/Program.h"

#include "app/Localization.h"
#include "app/MessageService.h"
#include "app/Save_project.h"
#include "app/ScreenFit.h"
#include "app/ShellPrompts.h"
#include "app/UFormAbout.h"
#include "app/UFormMain.h"
#include "app/UWaitDlg.h"
#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "controls/drawing/VcAccessibility.h"
#include "platform/ProgramFolder.h"
#include "resources/catalogues/FirstInstallCatalogues.h"

#include <exception>

TOrtamirApplication::TOrtamirApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TOrtamirApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    // The handler's answer comes out through the captured variable; RunGuarded's own result tells
    // only whether the call completed. An event whose handler threw counts as not handled.
    if (!RunGuarded([&] { result = QApplication::notify(receiver, event); }))
        return false;
    return result;
}

TProgramWindows::TProgramWindows(const std::filesystem::path& programFolder)
{
    InitShellControls();
    KeepDialogsOnScreen();
    // The standard file dialogs' grips and handles read as the program's own.
    PreferVcAccessibleInterfaces();
    try {
        const auto files = catalogues::FirstInstallCatalogues();
        // Must precede the catalogue windows below, which load these files. A failure is shown and
        // the start goes on.
        platform::InstallMissingFiles(programFolder, files);
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
    FormMain = std::make_unique<TFormMain>(programFolder);
    QCoreApplication::setApplicationName(QStringLiteral("DemoOrtamir10"));
    qApp->setProperty("HelpFile", QStringLiteral("ORTAMIR10.chm"));
    // Qt deletes these children with the main window, so the raw pointers must not be deleted
    // here.
    QWidget* main = FormMain.get();
    FormWait = new TFormWait(main);
    FormAbout = new TFormAbout(main);
    FormWiresBase = new TFormWiresBase(programFolder, main);
    FormTransBase = new TFormTransBase(programFolder, main);
    FormTransEdit = new TFormTransEdit(main);
    FormTransVdtBase = new TFormTransVdtBase(programFolder, main);
    FormTransVdtEdit = new TFormTransVdtEdit(main);
    FormWireEdit = new TFormWireEdit(main);
    FormSave_Project = new TFormSave_Project(main);
}

// Defined here because unique_ptr needs the complete TFormMain to delete it, and the header only
// declares it.
TProgramWindows::~TProgramWindows() = default;

QString TopLevelErrorText()
{
    return QStringLiteral("Ошибка в работе программы, обратитесь к разработчикам") + GetContactMessage();
}

int RunOrtamir10(int argc, char** argv)
{
    std::unique_ptr<TOrtamirApplication> app;
    try {
        app = std::make_unique<TOrtamirApplication>(argc, argv);
        InitLocalization();
        // Without them the program still runs, its standard dialogs in English.
        InstallQtTranslations();
        // Declared after the application object, so the windows are destroyed first.
        TProgramWindows windows(platform::ProgramFolder());
        windows.FormMain->show();
        return app->exec();
    } catch (...) {
        // Null when the application's own constructor threw; no message box can be shown then.
        if (app) {
            try {
                ShowMessage(TopLevelErrorText());
            } catch (...) {
            }
        }
        return 1;
    }
}
