#include "engine/Regimes.h"

namespace ovt10 {

void RunRegimes(std::string_view, Workspace&, Trail& trail, EngineTables&)
{
    trail.Mark("***");
}

} // namespace ovt10
