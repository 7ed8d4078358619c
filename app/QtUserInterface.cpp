/*
 * Turns the model's requests into message dialogs and translates the button pressed back into the
 * model's answers. The wait box is the shared FormWait window, opened and closed by separate
 * calls. Strings from the model are read as UTF-8.
 */
#include "app/QtUserInterface.h"

#include "app/MessageService.h"
#include "app/UWaitDlg.h"

namespace {

TMsgDlgType DialogType(model::TMessageKind kind)
{
    switch (kind) {
    case model::TMessageKind::Information:
        return TMsgDlgType::mtInformation;
    case model::TMessageKind::Warning:
        return TMsgDlgType::mtWarning;
    case model::TMessageKind::Error:
        return TMsgDlgType::mtError;
    case model::TMessageKind::Question:
        return TMsgDlgType::mtConfirmation;
    }
    // Reached only by a value outside the four named kinds.
    return TMsgDlgType::mtCustom;
}

} // namespace

void TQtUserInterface::ShowMessage(model::TMessageKind Kind, const std::string& Text)
{
    MessageDlg(QString::fromStdString(Text), DialogType(Kind), { TMsgDlgBtn::mbOK });
}

bool TQtUserInterface::AskYesNo(model::TMessageKind Kind, const std::string& Text)
{
    // Any result but mrYes, a closed dialog included, counts as no.
    return MessageDlg(QString::fromStdString(Text), DialogType(Kind), { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo })
        == mrYes;
}

model::TAnswer TQtUserInterface::AskYesNoCancel(model::TMessageKind Kind, const std::string& Text)
{
    switch (MessageDlg(QString::fromStdString(Text), DialogType(Kind),
        { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel })) {
    case mrYes:
        return model::TAnswer::Yes;
    case mrNo:
        return model::TAnswer::No;
    // The Cancel button and every result other than Yes or No end here, so an unclear answer never
    // passes for consent.
    default:
        return model::TAnswer::Cancel;
    }
}

void TQtUserInterface::BeginWait(const std::string& Text)
{
    // Without a wait window the request is silently dropped.
    if (FormWait)
        FormWait->ShowText(QString::fromStdString(Text));
}

void TQtUserInterface::EndWait()
{
    if (FormWait)
        FormWait->close();
}

bool TQtUserInterface::ShellOpen(const std::filesystem::path& File)
{
    // The leading :: is needed: the method's own name hides the global function.
    return ::ShellOpen(QString::fromStdString(File.string()));
}
