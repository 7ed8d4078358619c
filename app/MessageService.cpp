#include "app/MessageService.h"

#include "platform/Files.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

TMessageHook messageHook;
TDialogHook dialogHook;
TFileHook fileHook;
TShellOpenHook shellOpenHook;
QPointer<QWidget> owner;

QMessageBox::StandardButton ToStandard(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbYes:
        return QMessageBox::Yes;
    case TMsgDlgBtn::mbNo:
        return QMessageBox::No;
    case TMsgDlgBtn::mbOK:
        return QMessageBox::Ok;
    case TMsgDlgBtn::mbCancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

int ToModalResult(int standard)
{
    switch (standard) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Ok:
        return mrOk;
    default:
        return mrCancel;
    }
}

QMessageBox::Icon Icon(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

QString ButtonText(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbYes:
        return QStringLiteral("&Да");
    case TMsgDlgBtn::mbNo:
        return QStringLiteral("&Нет");
    case TMsgDlgBtn::mbOK:
        return QStringLiteral("OK");
    case TMsgDlgBtn::mbCancel:
        return QStringLiteral("Отмена");
    }
    return {};
}

} // namespace

QString MessageCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Предупреждение");
    case TMsgDlgType::mtError:
        return QStringLiteral("Ошибка");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Информация");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Подтверждение");
    case TMsgDlgType::mtCustom:
        break;
    }
    // A plain message carries the program's title (it was once "Ortamir10"
    // whatever the title).
    const QString title = QCoreApplication::applicationName();
    return title.isEmpty() ? QStringLiteral("Ortamir10") : title;
}

QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // A name that shows its pattern already ("CAD file(*.dxf)") once got it
        // a second time: the patterns are shown once, as Qt reads them.
        QString name = parts[i];
        if (const qsizetype open = name.lastIndexOf(u'('); open > 0 && name.endsWith(u')'))
            name.truncate(open);
        out << name.trimmed() + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

int MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons)
{
    return MessageDlg(text, type, buttons, QString(), nullptr);
}

int MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons, const QString& caption,
    QWidget* parent)
{
    TMessageRequest request { text, type, buttons.empty() ? TMsgDlgButtons { TMsgDlgBtn::mbOK } : buttons,
        caption };
    if (messageHook)
        return messageHook(request);
    QMessageBox box(Icon(type), caption.isEmpty() ? MessageCaption(type) : caption, text,
        QMessageBox::NoButton, parent ? parent : owner.data());
    bool hasCancel = false;
    for (TMsgDlgBtn b : request.Buttons) {
        box.addButton(ToStandard(b))->setText(ButtonText(b));
        hasCancel = hasCancel || b == TMsgDlgBtn::mbCancel;
    }
    const int result = box.exec();
    if (result == QMessageBox::Escape
        || (!hasCancel && result != QMessageBox::Yes && result != QMessageBox::No
            && result != QMessageBox::Ok))
        return hasCancel ? mrCancel : mrNo;
    return ToModalResult(result);
}

void ShowMessage(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtCustom, { TMsgDlgBtn::mbOK });
}

void ShowError(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtError, { TMsgDlgBtn::mbOK });
}

bool ConfirmWarning(const QString& text)
{
    return MessageDlg(text, TMsgDlgType::mtWarning, { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo }) == mrYes;
}

int ShowModal(QDialog& dialog)
{
    // The keyboard goes back to the control that opened the dialog (a button,
    // a grid row, a field's chooser button): the window's activation alone
    // gave it to whichever control came next once the opener had been
    // disabled on the way.
    const QPointer<QWidget> opener = QApplication::focusWidget();
    const int result = dialogHook ? dialogHook(dialog) : dialog.exec();
    if (opener && opener != &dialog && !dialog.isAncestorOf(opener) && opener->isVisible()
        && opener->isEnabled())
        opener->setFocus(Qt::OtherFocusReason);
    return result;
}

QString ChooseFile(const TFileRequest& request)
{
    if (fileHook)
        return fileHook(request);
    QFileDialog dialog(owner, request.Title, QString(), QtFileFilter(request.Filter));
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The caller asks before it replaces a file, about the file it really
    // writes (the name typed with its extension added).
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Its two lists are labelled by the captions beside them, as its name
    // field is: a screen reader read them with no label.
    for (const auto& [label, list] :
        { std::pair { "lookInLabel", "lookInCombo" }, std::pair { "fileTypeLabel", "fileTypeCombo" } }) {
        auto* caption = dialog.findChild<QLabel*>(QString::fromLatin1(label));
        auto* field = dialog.findChild<QWidget*>(QString::fromLatin1(list));
        if (caption && field && !caption->buddy())
            caption->setBuddy(field);
    }
    if (!request.Directory.isEmpty())
        dialog.setDirectory(request.Directory);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

namespace {

// How long the desktop's opener may take to say whether it found a program.
constexpr int OpenerWaitMs = 5000;

// Runs the desktop's opener on the file and waits for its word. An opener
// that finds no program for the file exits non-zero at once; one still
// running after the wait has started a program and is left to finish.
bool RunDesktopOpener(const QString& path)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    auto process = std::make_unique<QProcess>();
    process->setProgram(opener);
    process->setArguments({ path });
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(OpenerWaitMs, &loop, &QEventLoop::quit);
    process->start();
    // The window keeps painting meanwhile; the user's input waits.
    if (process->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        QProcess* running = process.release();
        running->setParent(QCoreApplication::instance());
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return true;
    }
    return process->error() == QProcess::UnknownError && process->exitStatus() == QProcess::NormalExit
        && process->exitCode() == 0;
}

} // namespace

bool ShellOpen(const QString& path)
{
    if (shellOpenHook)
        return shellOpenHook(path);
    return RunDesktopOpener(path);
}

TMessageHook SetMessageHook(TMessageHook hook)
{
    return std::exchange(messageHook, std::move(hook));
}

TDialogHook SetDialogHook(TDialogHook hook)
{
    return std::exchange(dialogHook, std::move(hook));
}

TFileHook SetFileHook(TFileHook hook)
{
    return std::exchange(fileHook, std::move(hook));
}

TShellOpenHook SetShellOpenHook(TShellOpenHook hook)
{
    return std::exchange(shellOpenHook, std::move(hook));
}

QString ExceptionText(const std::exception& e)
{
    const auto* systemError = dynamic_cast<const std::system_error*>(&e);
    if (systemError == nullptr
        || (systemError->code().category() != std::generic_category()
            && systemError->code().category() != std::system_category()))
        return QString::fromUtf8(e.what());
    const QString reason = QString::fromStdString(platform::SystemErrorText(systemError->code().value()));
    const auto* fileError = dynamic_cast<const std::filesystem::filesystem_error*>(&e);
    if (fileError == nullptr || fileError->path1().empty())
        return QStringLiteral("Системная ошибка: ") + reason;
    return QStringLiteral("Ошибка файла \"") + QString::fromStdString(fileError->path1().string())
        + QStringLiteral("\": ") + reason;
}

bool RunGuarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        try {
            ShowError(ExceptionText(e));
        } catch (...) {
        }
    } catch (...) {
        try {
            ShowError(QStringLiteral("Неизвестная ошибка"));
        } catch (...) {
        }
    }
    return false;
}

void SetMessageOwner(QWidget* value)
{
    owner = value;
}

QWidget* MessageOwner()
{
    return owner;
}
