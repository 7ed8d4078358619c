// Reading a project file for the subcommands, with its warnings.
#include "Commands.h"

#include "model/Project.h"

#include <cstdio>

namespace o10tool {

// Warnings do not stop the command: it goes on with what was loaded. The two cases are tested
// separately, so one file can give both lines.
void LoadProject(model::TProject& project, const std::string& file)
{
    const model::TProjectLoadResult result = project.LoadFromFile(file);
    if (result.Vdts.Damaged)
        std::fprintf(stderr, "o10tool: warning: the VDT block of %s is damaged; %d VDT(s) read, %d lost\n",
            file.c_str(), result.Vdts.Attached, result.Vdts.Lost);
    // Zero means that no such text was found; otherwise it is the number of its first line.
    if (result.Vdts.TextAfterLine > 0)
        std::fprintf(stderr,
            "o10tool: warning: %s has text after its VDT block from line %d on; it is not read, and a save "
            "does not keep it\n",
            file.c_str(), result.Vdts.TextAfterLine);
}

} // namespace o10tool
