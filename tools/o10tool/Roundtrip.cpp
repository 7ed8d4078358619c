// o10tool roundtrip IN.o10 OUT.o10: loads a project file and saves it again.
// A load that fails exits non-zero with the reason; a VDT block that was
// damaged is saved without the lost VDTs and said on stderr.
#include "Commands.h"

#include "model/Project.h"

#include <cstdio>
#include <string>

namespace o10tool {

int Roundtrip(std::span<char*> args)
{
    if (args.size() != 2) {
        Fail("usage: o10tool roundtrip IN.o10 OUT.o10");
        return ExitUsage;
    }
    model::TProject project;
    const model::TProjectLoadResult result = project.LoadFromFile(args[0]);
    if (result.Vdts.Damaged)
        std::fprintf(stderr, "o10tool: warning: the VDT block of %s is damaged; %d VDT(s) read, %d lost\n",
            args[0], result.Vdts.Attached, result.Vdts.Lost);
    project.SaveToFile(args[1]);
    return ExitOk;
}

} // namespace o10tool
