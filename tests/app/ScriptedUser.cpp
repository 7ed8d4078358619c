/*
 * Plays the user's part in dialog tests. Two objects take over the message hook and the dialog
 * hook while they live: messages are logged and questions answered from a queue, while a modal
 * dialog is handed to RunScript, which shows it and lets the next script work its controls. Each
 * object puts back the hook it found, so they have to be destroyed in the reverse order of their
 * creation.
 */
#include "tests/app/ScriptedUser.h"

#include "resources/eldemand/ElDemandResource.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

namespace apptest {

TScriptedMessages::TScriptedMessages()
{
    old_ = SetMessageHook([this](const TMessageRequest& request) {
        // The Yes button decides, not the message type: a warning with Yes and No counts as a
        // confirmation and uses up an answer.
        const bool question = std::find(request.Buttons.begin(), request.Buttons.end(), TMsgDlgBtn::mbYes)
            != request.Buttons.end();
        const auto kind = question                 ? TMessageRecord::Confirm
            : request.Type == TMsgDlgType::mtError ? TMessageRecord::Error
                                                   : TMessageRecord::Message;
        log.push_back({ kind, request.Text });
        if (!question)
            return static_cast<int>(mrOk);
        bool yes = false;
        if (!answers.empty()) {
            yes = answers.front();
            answers.pop_front();
        }
        return static_cast<int>(yes ? mrYes : mrNo);
    });
}

TScriptedMessages::~TScriptedMessages()
{
    SetMessageHook(std::move(old_));
}

QStringList TScriptedMessages::Texts() const
{
    QStringList texts;
    for (const auto& r : log)
        texts << r.text;
    return texts;
}

TScriptedRunner::TScriptedRunner()
{
    old_ = SetDialogHook([this](QDialog& dialog) {
        ++shown;
        if (scripts.empty())
            return static_cast<int>(mrCancel);
        // The script leaves the queue before it runs, so a dialog opened from inside it gets the
        // following script.
        auto script = scripts.front();
        scripts.pop_front();
        return RunScript(dialog, script);
    });
}

TScriptedRunner::~TScriptedRunner()
{
    SetDialogHook(std::move(old_));
}

const model::TElDemandList& LoadGraphs()
{
    static const model::TElDemandList graphs = [] {
        model::TElDemandList list;
        const auto bytes = eldemand::ElDemandTable();
        list.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return list;
    }();
    return graphs;
}

int RunScript(QDialog& dialog, const std::function<void(QDialog&)>& script)
{
    // A dialog that is shown again would otherwise still carry the result of its last closing.
    dialog.setResult(0);
    dialog.show();
    script(dialog);
    if (dialog.isVisible()) {
        dialog.reject();
        return 0;
    }
    return dialog.result();
}

void Click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace apptest
