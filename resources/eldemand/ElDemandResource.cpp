/*
 * Returns a non-owning view of the embedded load-graph table's bytes.
 */
#include "resources/eldemand/ElDemandResource.h"

#include "ortamir_res_eldemand_embedded.h"

namespace eldemand {

std::span<const unsigned char> ElDemandTable()
{
    return ElDemandDat();
}

} // namespace eldemand
