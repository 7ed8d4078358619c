#pragma once
// A user interface for tests: it records everything the model shows or asks, in
// order, and answers questions from a script given beforehand. A question the
// script has no answer for throws, so a test that did not expect it fails.

#include "model/UserInterface.h"

#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixtures {

class ScriptedUserInterface : public model::TUserInterface {
public:
    enum class Call { Message, YesNo, YesNoCancel, BeginWait, EndWait, ShellOpen };

    struct Event {
        Call call;
        model::TMessageKind kind = model::TMessageKind::Information; // messages and questions
        std::string text; // message, question, wait text or opened file
    };

    // Answers for the next questions, in order. AskYesNo takes Yes or No;
    // Cancel given to it counts as No.
    void Answer(model::TAnswer answer) { answers_.push_back(answer); }
    void AnswerAll(model::TAnswer answer, int count)
    {
        for (int i = 0; i < count; ++i)
            Answer(answer);
    }
    // The result of the next ShellOpen calls (true unless set).
    bool ShellOpenSucceeds = true;

    const std::vector<Event>& Events() const { return events_; }
    std::vector<std::string> Texts(Call call) const
    {
        std::vector<std::string> texts;
        for (const Event& e : events_)
            if (e.call == call)
                texts.push_back(e.text);
        return texts;
    }
    int UnusedAnswers() const { return static_cast<int>(answers_.size()); }
    // True while a BeginWait has not been matched by EndWait.
    bool WaitShown() const { return waitShown_; }
    void ClearEvents() { events_.clear(); }

    void ShowMessage(model::TMessageKind Kind, const std::string& Text) override
    {
        events_.push_back({ Call::Message, Kind, Text });
    }
    bool AskYesNo(model::TMessageKind Kind, const std::string& Text) override
    {
        events_.push_back({ Call::YesNo, Kind, Text });
        return Next(Text) == model::TAnswer::Yes;
    }
    model::TAnswer AskYesNoCancel(model::TMessageKind Kind, const std::string& Text) override
    {
        events_.push_back({ Call::YesNoCancel, Kind, Text });
        return Next(Text);
    }
    void BeginWait(const std::string& Text) override
    {
        events_.push_back({ Call::BeginWait, model::TMessageKind::Information, Text });
        waitShown_ = true;
    }
    void EndWait() override
    {
        events_.push_back({ Call::EndWait, model::TMessageKind::Information, {} });
        waitShown_ = false;
    }
    bool ShellOpen(const std::filesystem::path& File) override
    {
        events_.push_back({ Call::ShellOpen, model::TMessageKind::Information, File.string() });
        return ShellOpenSucceeds;
    }

private:
    model::TAnswer Next(const std::string& question)
    {
        if (answers_.empty())
            throw std::logic_error("unexpected question: " + question);
        const model::TAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::vector<Event> events_;
    std::deque<model::TAnswer> answers_;
    bool waitShown_ = false;
};

} // namespace fixtures
