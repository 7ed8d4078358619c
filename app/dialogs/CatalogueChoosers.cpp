#include "app/dialogs/CatalogueChoosers.h"

#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"

namespace app {

namespace {

// The window opens on the field's record (found as the calculation finds
// brands, blanks ignored); a name the catalogue lacks leaves the row last
// chosen.
template<class TForm> bool ChooseFrom(TForm* form, const std::string& current)
{
    if (!form)
        return false;
    if (const int row = form->List.IndexOfName(current); row >= 0 && !current.empty())
        form->SelectedRow = row;
    return form->ChooseEntry();
}

} // namespace

// The windows exist from start-up to the end of the run; without one (a
// window that failed to come up) there is nothing to choose from.

std::optional<std::string> TCatalogueWindowChoosers::ChooseWire(QWidget*, const std::string& current)
{
    if (!ChooseFrom(FormWiresBase, current))
        return std::nullopt;
    return FormWiresBase->CurrentWire().Name.str();
}

std::optional<std::string> TCatalogueWindowChoosers::ChooseTrans(QWidget*, const std::string& current)
{
    if (!ChooseFrom(FormTransBase, current))
        return std::nullopt;
    return FormTransBase->CurrentTrans().Name.str();
}

std::optional<std::string> TCatalogueWindowChoosers::ChooseTransVdt(QWidget*, const std::string& current)
{
    if (!ChooseFrom(FormTransVdtBase, current))
        return std::nullopt;
    return FormTransVdtBase->CurrentTransVdt().Name.str();
}

} // namespace app
