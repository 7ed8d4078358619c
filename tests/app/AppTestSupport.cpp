/*
 * Swaps process-wide state (settings path, message, dialog and shell hooks, PATH) for test
 * doubles. The destructors put the hooks and PATH back, so nested helpers of one kind must be
 * destroyed in reverse order. Each hook records its call before it answers.
 */
#include "tests/app/AppTestSupport.h"

#include <QDialog>
#include <QFile>

ScopedSettings::ScopedSettings()
{
    // Affects only QSettings objects constructed after this call, so this object must come before
    // them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
}

ScopedSettings::~ScopedSettings() = default;

QSettings ScopedSettings::Open() const
{
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelt"), QStringLiteral("OrtaS"));
}

// The hooks capture this, so the object must stay at its address while they are installed.
ScriptedUi::ScriptedUi()
{
    oldMessage_ = SetMessageHook([this](const TMessageRequest& request) {
        Messages.push_back(request);
        if (Answers.empty())
            return mrOk;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    });
    oldDialog_ = SetDialogHook([this](QDialog& dialog) {
        DialogTitles.push_back(dialog.windowTitle());
        if (Dialogs.empty())
            return static_cast<int>(mrCancel);
        // Taken off the queue before it runs, so a handler that opens another dialog gets the next
        // entry.
        auto handler = std::move(Dialogs.front());
        Dialogs.pop_front();
        return handler(dialog);
    });
    oldShell_ = SetShellOpenHook([this](const QString& path) {
        Opened.push_back(path);
        return ShellOpenSucceeds;
    });
}

ScriptedUi::~ScriptedUi()
{
    SetMessageHook(std::move(oldMessage_));
    SetDialogHook(std::move(oldDialog_));
    SetShellOpenHook(std::move(oldShell_));
}

std::vector<QString> ScriptedUi::Texts() const
{
    std::vector<QString> texts;
    for (const auto& m : Messages)
        texts.push_back(m.Text);
    return texts;
}

TFakeDesktopOpener::TFakeDesktopOpener(std::optional<int> exitCode)
    : oldPath_(qgetenv("PATH"))
{
    QByteArray path = QFile::encodeName(dir_.path());
    if (exitCode) {
        const QString script = dir_.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                           .arg(Log())
                           .arg(*exitCode)
                           .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Folder /tmp/a and PATH /usr/bin give /tmp/a:/usr/bin: the script wins, other programs
        // stay reachable.
        path += ':' + oldPath_;
    }
    qputenv("PATH", path);
}

TFakeDesktopOpener::~TFakeDesktopOpener()
{
    qputenv("PATH", oldPath_);
}

QString TFakeDesktopOpener::Log() const
{
    return dir_.filePath(QStringLiteral("opened.txt"));
}

QStringList TFakeDesktopOpener::Opened() const
{
    QFile log(Log());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // The script ends each path with a newline, so the last piece of the split is empty and is
    // dropped.
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

std::filesystem::path ToPath(const QTemporaryDir& dir)
{
    return std::filesystem::path(dir.path().toStdString());
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of QString.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
