#pragma once
// What the element dialogs need from the program around them besides the
// message service (app/MessageService.h, through which they show messages and
// dialogs): the catalogue windows in their choose-an-entry mode and the
// load-graph table. Tests put scripted choosers in place.

#include <optional>
#include <string>

class QWidget;

namespace model {
class TElDemandList;
}

namespace app {

// The three catalogue windows opened to choose an entry, on the record named
// `current` (the field's value) when the catalogue has it. Each returns the
// chosen record's name as the catalogue holds it (blanks included), or nothing
// when the window was cancelled.
class ICatalogueChoosers {
public:
    virtual ~ICatalogueChoosers() = default;
    virtual std::optional<std::string> ChooseWire(QWidget* parent, const std::string& current) = 0;
    virtual std::optional<std::string> ChooseTrans(QWidget* parent, const std::string& current) = 0;
    virtual std::optional<std::string> ChooseTransVdt(QWidget* parent, const std::string& current) = 0;
};

struct TDialogContext {
    ICatalogueChoosers* Choosers = nullptr;
    const model::TElDemandList* LoadGraphs = nullptr;
};

} // namespace app
