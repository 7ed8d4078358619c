/*
 * Puts messages, questions, opening and properties behind one replaceable object, and converts
 * between byte paths and file URLs. Callers fetch the object through ShellUserInterface() for each
 * use, so one installed with SetShellUserInterface takes effect at the next call. In the default
 * class ShowMessage and Confirm both go through Message, so overriding that one method catches
 * them too. FileUrlOfPath and PathOfFileUrl are inverses for absolute paths and keep bytes that
 * are not UTF-8.
 */
#include "shellctrls/shell/VcShellUI.h"

#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcItemIdList.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellData.h"
#include "shellctrls/shell/VcShellFolder.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {

TVcShellUserInterface defaultInterface;
// Null means the default is in use. The object is not owned, so whoever installs one must reset
// this before destroying it.
TVcShellUserInterface* current = nullptr;

// A read-only line rather than a label: a screen reader then says the row's
// caption as its name and the text as its value.
QLineEdit* ValueLabel(const QString& text, QWidget* parent)
{
    auto* value = new QLineEdit(text, parent);
    value->setReadOnly(true);
    value->setFrame(false);
    // A long text would otherwise be scrolled to its end, hiding the start of a path.
    value->setCursorPosition(0);
    return value;
}

} // namespace

bool TVcShellUserInterface::Message(QWidget* owner, const TVcShellMessage& message)
{
    switch (message.Kind) {
    case TVcShellMessageKind::smkWarningOk:
        QMessageBox::warning(owner, message.Caption, message.Text, QMessageBox::Ok);
        return true;
    case TVcShellMessageKind::smkConfirmYesNo:
        // No is the preselected button, so pressing Enter without reading declines.
        return QMessageBox::question(
                   owner, message.Caption, message.Text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    case TVcShellMessageKind::smkWarningYesNo:
        return QMessageBox::warning(
                   owner, message.Caption, message.Text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }
    // Reached only by a value outside the enum, which then counts as No.
    return false;
}

void TVcShellUserInterface::ShowMessage(QWidget* owner, const QString& text)
{
    Message(owner, { QString(), text, TVcShellMessageKind::smkWarningOk });
}

bool TVcShellUserInterface::Confirm(QWidget* owner, const QString& text)
{
    return Message(owner, { QString(), text, TVcShellMessageKind::smkConfirmYesNo });
}

bool TVcShellUserInterface::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void TVcShellUserInterface::ShowProperties(QWidget* owner, const std::vector<QByteArray>& paths)
{
    if (paths.empty())
        return;
    // The widgets and layouts created below become children of this dialog and go with it when the
    // function returns.
    QDialog dialog(owner);
    auto* form = new QFormLayout;
    if (paths.size() == 1) {
        const QByteArray& path = paths.front();
        // The root has no last name part to show, so its whole path serves as the name.
        const QString name = QFile::decodeName(path == "/" ? path : vcfs::FileNamePart(path));
        dialog.setWindowTitle(ShellOwnText(TVcShellOwnText::PropertiesCaption).arg(name));
        const TItemIdList pidl = PathToPidl(path);
        const quint32 attributes = PidlAttributes(pidl, saFileSystem | saFolder);
        QString size, modified, type;
        GetFileDetails(pidl, attributes, size, modified, type);
        form->addRow(LoadShellStr(ssColumnName), ValueLabel(name, &dialog));
        form->addRow(LoadShellStr(ssColumnType), ValueLabel(type, &dialog));
        form->addRow(ShellOwnText(TVcShellOwnText::PropertiesLocation),
            ValueLabel(QFile::decodeName(vcfs::ParentPath(path)), &dialog));
        // Size and date can come back empty; their rows are then left out rather than shown blank.
        if (!size.isEmpty())
            form->addRow(LoadShellStr(ssColumnSize), ValueLabel(size, &dialog));
        if (!modified.isEmpty())
            form->addRow(LoadShellStr(ssColumnModified), ValueLabel(modified, &dialog));
    } else {
        const QString count = ShellOwnText(TVcShellOwnText::PropertiesItems).arg(paths.size());
        dialog.setWindowTitle(ShellOwnText(TVcShellOwnText::PropertiesCaption).arg(count));
        // The first path's parent stands for the whole selection, which fits a TVcContextMenu,
        // whose items share one folder.
        form->addRow(ShellOwnText(TVcShellOwnText::PropertiesLocation),
            ValueLabel(QFile::decodeName(vcfs::ParentPath(paths.front())), &dialog));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Blocks until the window is closed.
    dialog.exec();
}

TVcShellUserInterface& ShellUserInterface()
{
    return current ? *current : defaultInterface;
}

void SetShellUserInterface(TVcShellUserInterface* ui)
{
    current = ui;
}

QUrl FileUrlOfPath(const QByteArray& path)
{
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

QByteArray PathOfFileUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // Takes the path still fully encoded and decodes it to bytes here. Letting QUrl decode it to
    // text could lose a byte such as %E9 that is not valid UTF-8 on its own.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}
