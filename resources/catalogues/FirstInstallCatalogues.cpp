/*
 * Pairs each embedded catalogue with the file name it gets in the program folder.
 */
#include "resources/catalogues/FirstInstallCatalogues.h"

#include "ortamir_res_catalogues_embedded.h"

namespace catalogues {

std::vector<platform::CarriedFile> FirstInstallCatalogues()
{
    return { { "spravp.dat", spravp() }, { "spravt.dat", spravt() }, { "spravdt.dat", spravdt() } };
}

} // namespace catalogues
