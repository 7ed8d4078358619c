#include "tests/app/AppTestSupport.h"

#include <QDialog>

ScopedSettings::ScopedSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
}

ScopedSettings::~ScopedSettings() = default;

QSettings ScopedSettings::Open() const
{
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelt"), QStringLiteral("OrtaS"));
}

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

std::filesystem::path ToPath(const QTemporaryDir& dir)
{
    return std::filesystem::path(dir.path().toStdString());
}

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
