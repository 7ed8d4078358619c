#include "app/dialogs/CatalogueChoosers.h"

#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"

namespace app {

// The windows exist from start-up to the end of the run; without one (a
// window that failed to come up) there is nothing to choose from.

std::optional<std::string> TCatalogueWindowChoosers::ChooseWire(QWidget*)
{
    if (!FormWiresBase || !FormWiresBase->ChooseEntry())
        return std::nullopt;
    return FormWiresBase->CurrentWire().Name.str();
}

std::optional<std::string> TCatalogueWindowChoosers::ChooseTrans(QWidget*)
{
    if (!FormTransBase || !FormTransBase->ChooseEntry())
        return std::nullopt;
    return FormTransBase->CurrentTrans().Name.str();
}

std::optional<std::string> TCatalogueWindowChoosers::ChooseTransVdt(QWidget*)
{
    if (!FormTransVdtBase || !FormTransVdtBase->ChooseEntry())
        return std::nullopt;
    return FormTransVdtBase->CurrentTransVdt().Name.str();
}

} // namespace app
