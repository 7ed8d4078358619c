#pragma once
// How the model speaks to the user: message boxes, confirmations, the wait box
// and opening a file with its program. The windowed program implements it with
// real windows; tools and tests give their own. Texts are UTF-8.

#include <filesystem>
#include <string>

namespace model {

enum class TMessageKind {
    Information,
    Warning,
    Error,
    Question,
};

enum class TAnswer {
    Yes,
    No,
    Cancel,
};

class TUserInterface {
public:
    virtual ~TUserInterface() = default;

    // A message box with one OK button; returns when it is closed.
    virtual void ShowMessage(TMessageKind Kind, const std::string& Text) = 0;
    // A message box with the buttons Yes and No; true only for Yes (closing the
    // box counts as No).
    virtual bool AskYesNo(TMessageKind Kind, const std::string& Text) = 0;
    // A message box with Yes, No and Cancel; closing the box counts as Cancel.
    virtual TAnswer AskYesNoCancel(TMessageKind Kind, const std::string& Text) = 0;

    // The wait box of long operations: BeginWait shows it with the text (or
    // changes the text when it is already shown); EndWait hides it. EndWait
    // without a box shown does nothing.
    virtual void BeginWait(const std::string& Text) = 0;
    virtual void EndWait() = 0;

    // Opens the file with the program the desktop associates with it and returns
    // at once; false when it could not be started.
    virtual bool ShellOpen(const std::filesystem::path& File) = 0;
};

// Shows the wait box for a scope and hides it on leaving, exceptions included.
class TWaitScope {
public:
    TWaitScope(TUserInterface& ui, const std::string& Text)
        : ui_(ui)
    {
        ui_.BeginWait(Text);
    }
    TWaitScope(const TWaitScope&) = delete;
    TWaitScope& operator=(const TWaitScope&) = delete;
    ~TWaitScope() { ui_.EndWait(); }

private:
    TUserInterface& ui_;
};

// For work without a user: messages are dropped, every question is answered
// No (Cancel where offered), so nothing is ever deleted or overwritten on its
// say; the wait box is not shown and no file is opened.
class TNoUserInterface final : public TUserInterface {
public:
    void ShowMessage(TMessageKind, const std::string&) override { }
    bool AskYesNo(TMessageKind, const std::string&) override { return false; }
    TAnswer AskYesNoCancel(TMessageKind, const std::string&) override { return TAnswer::Cancel; }
    void BeginWait(const std::string&) override { }
    void EndWait() override { }
    bool ShellOpen(const std::filesystem::path&) override { return false; }
};

} // namespace model
