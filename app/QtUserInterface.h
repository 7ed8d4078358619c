#pragma once
// The model's user interface (messages, questions, the wait box, opening a
// file) shown with the program's own windows through the message service, so
// that tests script it the same way.

#include "model/UserInterface.h"

class TQtUserInterface final : public model::TUserInterface {
public:
    void ShowMessage(model::TMessageKind Kind, const std::string& Text) override;
    bool AskYesNo(model::TMessageKind Kind, const std::string& Text) override;
    model::TAnswer AskYesNoCancel(model::TMessageKind Kind, const std::string& Text) override;
    void BeginWait(const std::string& Text) override;
    void EndWait() override;
    bool ShellOpen(const std::filesystem::path& File) override;
};
