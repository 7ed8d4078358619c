/*
 * Hands the shell controls a language and an object that answers their messages with the program's
 * dialogs. Each message kind selects the icon and buttons, and the bool returned tells the
 * controls whether to go on.
 */
#include "app/ShellPrompts.h"

#include "app/Localization.h"
#include "app/MessageService.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellUI.h"

namespace {

// Opening items and the properties window stay the shell layer's own.
class TShellPrompts : public TVcShellUserInterface {
public:
    bool Message(QWidget* owner, const TVcShellMessage& message) override
    {
        switch (message.Kind) {
        case TVcShellMessageKind::smkWarningOk:
            MessageDlg(message.Text, TMsgDlgType::mtWarning, { TMsgDlgBtn::mbOK }, message.Caption, owner);
            // There is nothing to refuse here, so the result is true however the box was closed.
            return true;
        case TVcShellMessageKind::smkConfirmYesNo:
            return MessageDlg(message.Text, TMsgDlgType::mtConfirmation,
                       { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo }, message.Caption, owner)
                == mrYes;
        case TVcShellMessageKind::smkWarningYesNo:
            return MessageDlg(message.Text, TMsgDlgType::mtWarning, { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo },
                       message.Caption, owner)
                == mrYes;
        }
        // An unlisted kind shows nothing and counts as refused.
        return false;
    }
};

} // namespace

void InitShellControls()
{
    SetShellLanguage(IsEnglish() ? TVcShellLanguage::slEnglish : TVcShellLanguage::slRussian);
    // Static because only its address is handed over: a local object would be gone once this
    // function returned.
    static TShellPrompts prompts;
    SetShellUserInterface(&prompts);
}
