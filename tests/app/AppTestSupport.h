#pragma once
// What the window tests share: a private settings folder and program folder,
// and scripted answers to the program's questions.

#include "app/MessageService.h"

#include <QSettings>
#include <QTemporaryDir>

#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

// Settings written into a temporary folder for the test's life.
class ScopedSettings {
public:
    ScopedSettings();
    ~ScopedSettings();
    QString Path() const { return dir_.path(); }
    // The program's settings file (group "Param").
    QSettings Open() const;

private:
    QTemporaryDir dir_;
};

// Records every message and answers from a queue (mrOk when it is empty);
// dialogs shown modally go to a queue of handlers (mrCancel when empty).
class ScriptedUi {
public:
    ScriptedUi();
    ~ScriptedUi();

    std::deque<int> Answers;
    std::vector<TMessageRequest> Messages;
    std::deque<std::function<int(QDialog&)>> Dialogs;
    std::vector<QString> DialogTitles;
    std::vector<QString> Opened;
    // What the desktop answers when asked to open a file (no program for it: false).
    bool ShellOpenSucceeds = true;

    std::vector<QString> Texts() const;

private:
    TMessageHook oldMessage_;
    TDialogHook oldDialog_;
    TShellOpenHook oldShell_;
};

std::filesystem::path ToPath(const QTemporaryDir& dir);

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* out);
