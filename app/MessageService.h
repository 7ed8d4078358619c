#pragma once
// The one door through which the windowed program asks the user something or
// tells them something: message boxes, Yes/No confirmations, modal dialogs,
// standard file choices and the shell's "open". Each kind can be scripted by
// a hook (tests, scripted runs); without a hook the real window is shown.
//
// Every handler of a window runs its body through RunGuarded, so that no
// exception crosses a Qt event handler: the exception's message is shown as
// an error and the handler ends.

#include "controls/drawing/VcTypes.h"

#include <QString>

#include <exception>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

struct TMessageRequest {
    QString Text;
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    TMsgDlgButtons Buttons;
    // The box's own title (the shell controls' forms give theirs); empty for
    // MessageCaption(Type).
    QString Caption;
};

// A message box; returns the modal result of the button chosen (mrYes, mrNo,
// mrOk, mrCancel). Closing the box without a button gives mrCancel, or mrNo
// when the box has no Cancel.
int MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons);
// The same with the caller's title (empty: MessageCaption(type)) over the
// caller's window (nullptr: MessageOwner()).
int MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons, const QString& caption,
    QWidget* parent);
// The title of a message box of that type: "Предупреждение", "Ошибка",
// "Информация", "Подтверждение", and for a plain message the program's title
// (the application name).
QString MessageCaption(TMsgDlgType type);
// An information box with OK.
void ShowMessage(const QString& text);
// An error box with OK.
void ShowError(const QString& text);
// A warning with Yes and No; true on Yes.
bool ConfirmWarning(const QString& text);

// Shows a dialog modally and returns its result.
int ShowModal(QDialog& dialog);

// The standard save and open file choices (not the project dialogs, which are
// the program's own TVcOpenDialog and TVcSaveDialog). Empty on Cancel. A save
// choice does not ask about replacing a file: the caller knows the file it
// writes and asks about that one.
struct TFileRequest {
    bool Save = true;
    QString Title;
    QString Filter; // "CAD file(*.dxf)|*.dxf"
    QString FileName;
    // The folder the dialog starts in; empty for Qt's choice.
    QString Directory;
};
QString ChooseFile(const TFileRequest& request);
// A filter of the form "name|patterns|name|patterns" as Qt's file dialog takes
// it: "CAD file(*.dxf)|*.dxf" gives "CAD file (*.dxf)".
QString QtFileFilter(const QString& filter);

// Opens a file with the desktop's default program through the desktop's
// opener (xdg-open), waiting a few seconds for its exit status with the
// windows kept painted. False when there is no opener or it found no program
// for the file (it exited with an error): an opener that merely started was
// once taken for success.
bool ShellOpen(const QString& path);

// Hooks; each setter returns the hook it replaces. nullptr restores the real windows.
using TMessageHook = std::function<int(const TMessageRequest&)>;
TMessageHook SetMessageHook(TMessageHook hook);
using TDialogHook = std::function<int(QDialog&)>;
TDialogHook SetDialogHook(TDialogHook hook);
using TFileHook = std::function<QString(const TFileRequest&)>;
TFileHook SetFileHook(TFileHook hook);
using TShellOpenHook = std::function<bool(const QString&)>;
TShellOpenHook SetShellOpenHook(TShellOpenHook hook);

// Runs an action body; an exception is shown as an error message. Returns
// false when the body threw.
bool RunGuarded(const std::function<void()>& body);

// An exception's text for a message: a file-system or system error of the
// standard library, whose own text is the C library's English, gets the
// program's Russian reason (platform::SystemErrorText) and the file it names.
QString ExceptionText(const std::exception& e);

// The window that message boxes and dialogs are centred on (the main window).
void SetMessageOwner(QWidget* owner);
QWidget* MessageOwner();
