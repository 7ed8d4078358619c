#pragma once
// What the shell layer shows the user or starts: messages, questions, opening
// an item with its program, the properties window. The windowed program uses
// the default (message boxes, the desktop's opener, our properties window);
// tests install their own recorder, which answers from a script.

#include <QByteArray>
#include <QString>

#include <vector>

class QUrl;
class QWidget;

// How a message asks: a warning with OK, a question with Yes and No, a
// warning with Yes and No.
enum class TVcShellMessageKind { smkWarningOk, smkConfirmYesNo, smkWarningYesNo };

struct TVcShellMessage {
    // The caption of the window that asks; empty leaves the program's own
    // caption for the kind.
    QString Caption;
    QString Text;
    TVcShellMessageKind Kind = TVcShellMessageKind::smkWarningOk;
};

class TVcShellUserInterface {
public:
    virtual ~TVcShellUserInterface() = default;
    // Shows the message modally; true for Yes (and after OK).
    virtual bool Message(QWidget* owner, const TVcShellMessage& message);
    // A warning with an OK button (Message without caption).
    virtual void ShowMessage(QWidget* owner, const QString& text);
    // A Yes/No question; true for Yes (Message without caption).
    virtual bool Confirm(QWidget* owner, const QString& text);
    // Opens a file or folder with the program the desktop has for it.
    virtual bool OpenUrl(const QUrl& url);
    // Shows the properties of the items (paths as bytes).
    virtual void ShowProperties(QWidget* owner, const std::vector<QByteArray>& paths);
};

TVcShellUserInterface& ShellUserInterface();
// nullptr restores the default. The caller keeps ownership.
void SetShellUserInterface(TVcShellUserInterface* ui);

// A file URL of a path given as bytes; every byte that is not plain ASCII is
// percent-encoded, so names that are not UTF-8 keep their bytes.
QUrl FileUrlOfPath(const QByteArray& path);
// The path of a local file URL as bytes; empty for other URLs.
QByteArray PathOfFileUrl(const QUrl& url);
