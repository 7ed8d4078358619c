#pragma once
// The program's start: settings, the main window and the other windows in
// their order, the message loop, and the message for an exception that
// escapes all of it.

#include <filesystem>
#include <memory>

#include <QApplication>

class TFormMain;
class TFormWait;
class TFormAbout;
class TFormWiresBase;
class TFormTransBase;
class TFormTransEdit;
class TFormTransVdtBase;
class TFormTransVdtEdit;
class TFormWireEdit;
class TFormSave_Project;

// Shows what a handler lets escape (the framework's default exception
// dialog) and goes on with the message loop.
class TOrtamirApplication : public QApplication {
    Q_OBJECT
public:
    TOrtamirApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The windows of one run, created in the program's order after the settings
// were read. The catalogue windows load their files from the program folder,
// which first gets the first-install catalogues it lacks.
class TProgramWindows {
public:
    explicit TProgramWindows(const std::filesystem::path& programFolder);
    ~TProgramWindows();

    std::unique_ptr<TFormMain> FormMain;
    TFormWait* FormWait = nullptr;
    TFormAbout* FormAbout = nullptr;
    TFormWiresBase* FormWiresBase = nullptr;
    TFormTransBase* FormTransBase = nullptr;
    TFormTransEdit* FormTransEdit = nullptr;
    TFormTransVdtBase* FormTransVdtBase = nullptr;
    TFormTransVdtEdit* FormTransVdtEdit = nullptr;
    TFormWireEdit* FormWireEdit = nullptr;
    TFormSave_Project* FormSave_Project = nullptr;
};

// "Ошибка в работе программы, обратитесь к разработчикам" and the contact paragraph.
QString TopLevelErrorText();

// The whole program; returns the process's exit code.
int RunOrtamir10(int argc, char** argv);
