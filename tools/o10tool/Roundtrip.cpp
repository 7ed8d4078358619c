// o10tool roundtrip IN.o10 OUT.o10: loads a project file and saves it again.
// A load that fails exits non-zero with the reason; a VDT block that was
// damaged is saved without the lost VDTs, text after the file's last block
// without that text, and either is said on stderr.
#include "Commands.h"

#include "model/Project.h"

#include <string>

namespace o10tool {

int Roundtrip(std::span<char*> args)
{
    if (args.size() != 2) {
        Fail("usage: o10tool roundtrip IN.o10 OUT.o10");
        return ExitUsage;
    }
    model::TProject project;
    LoadProject(project, args[0]);
    project.SaveToFile(args[1]);
    return ExitOk;
}

} // namespace o10tool
