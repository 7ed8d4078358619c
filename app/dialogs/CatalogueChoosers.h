#pragma once
// The catalogue choosers of the element dialogs over the program's three
// catalogue windows (wires, transformers, VDTs) in their select mode.

#include "app/dialogs/DialogServices.h"

namespace app {

class TCatalogueWindowChoosers : public ICatalogueChoosers {
public:
    std::optional<std::string> ChooseWire(QWidget* parent, const std::string& current) override;
    std::optional<std::string> ChooseTrans(QWidget* parent, const std::string& current) override;
    std::optional<std::string> ChooseTransVdt(QWidget* parent, const std::string& current) override;
};

} // namespace app
