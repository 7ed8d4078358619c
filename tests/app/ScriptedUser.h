#pragma once
// Scripted answers for the element dialogs and the data page: messages and
// confirmations (through the message service's hook) are recorded and
// answered from a queue, the catalogue choosers return queued names, and a
// dialog shown modally (the dialog hook) runs a script instead.

#include "app/MessageService.h"
#include "app/dialogs/DialogServices.h"
#include "app/dialogs/ElementDialogs.h"
#include "controls/drawing/NumberFormat.h"
#include "model/ElDemand.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

struct TMessageRecord {
    enum Kind { Message, Error, Confirm } kind;
    QString text;
};

// Installs itself as the message hook for its life.
class TScriptedMessages {
public:
    TScriptedMessages();
    ~TScriptedMessages();
    TScriptedMessages(const TScriptedMessages&) = delete;
    TScriptedMessages& operator=(const TScriptedMessages&) = delete;

    QStringList Texts() const;

    std::vector<TMessageRecord> log;
    std::deque<bool> answers; // Yes or No for confirmations; No when empty

private:
    TMessageHook old_;
};

class TScriptedChoosers : public app::ICatalogueChoosers {
public:
    std::optional<std::string> ChooseWire(QWidget*, const std::string& current) override
    {
        return Next(wires, current);
    }
    std::optional<std::string> ChooseTrans(QWidget*, const std::string& current) override
    {
        return Next(trans, current);
    }
    std::optional<std::string> ChooseTransVdt(QWidget*, const std::string& current) override
    {
        return Next(vdts, current);
    }

    std::deque<std::optional<std::string>> wires, trans, vdts;
    // The record each chooser was opened on, in order.
    std::vector<std::string> openedOn;

private:
    std::optional<std::string> Next(std::deque<std::optional<std::string>>& queue, const std::string& current)
    {
        openedOn.push_back(current);
        if (queue.empty())
            return std::nullopt;
        auto value = queue.front();
        queue.pop_front();
        return value;
    }
};

// The carried load-graph table.
const model::TElDemandList& LoadGraphs();

// Shows the dialog (not modally), runs the script on it and returns its result
// when the script closed it, 0 when it is still open (then it is rejected).
int RunScript(QDialog& dialog, const std::function<void(QDialog&)>& script);

// Clicks a button of a shown dialog with the mouse.
void Click(QWidget* button);

// Installs itself as the dialog hook for its life: each dialog shown modally
// takes the next script of the queue; with none left it is cancelled.
class TScriptedRunner {
public:
    TScriptedRunner();
    ~TScriptedRunner();
    TScriptedRunner(const TScriptedRunner&) = delete;
    TScriptedRunner& operator=(const TScriptedRunner&) = delete;

    std::deque<std::function<void(QDialog&)>> scripts;
    int shown = 0;

private:
    TDialogHook old_;
};

// The element dialogs as the program makes them, with scripted messages,
// choosers and modal dialogs, the carried load graphs, and "." as the decimal
// separator. A fixture that fills more calls this SetUp first.
class TElementDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings().DecimalSeparator = u'.';
        context_.Choosers = &choosers_;
        context_.LoadGraphs = &LoadGraphs();
        dialogs_ = std::make_unique<app::TElementDialogs>(context_, nullptr);
    }

    TScriptedMessages messages_;
    TScriptedChoosers choosers_;
    TScriptedRunner runner_;
    app::TDialogContext context_;
    std::unique_ptr<app::TElementDialogs> dialogs_;
};

} // namespace apptest
