#pragma once
// What the window tests share: a private settings folder and program folder,
// and scripted answers to the program's questions.

#include "app/MessageService.h"

#include <QSettings>
#include <QTemporaryDir>

#include <QStringList>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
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

// The desktop's opener (xdg-open), stood in by a script first on PATH that
// notes the file and exits with the code given. Without a code no opener is
// found at all: PATH holds only an empty folder.
class TFakeDesktopOpener {
public:
    explicit TFakeDesktopOpener(std::optional<int> exitCode);
    ~TFakeDesktopOpener();
    // The files it was asked to open, in order.
    QStringList Opened() const;

private:
    QString Log() const;
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

std::filesystem::path ToPath(const QTemporaryDir& dir);

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* out);
