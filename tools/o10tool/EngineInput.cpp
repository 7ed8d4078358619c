// o10tool engine-input IN.o10 SOURCE MODE DIR [--vdt]: writes the engine's
// input files "ip", "lin" and "reg" for one operating mode of a project into
// DIR. SOURCE and MODE are 0-based indices of the project's source list and of
// that source's mode list; --vdt writes the VDT rows as a calculation with
// VDTs does.
//
// Row numbers of wires, transformers and VDTs are those of the catalogue files
// in DIR ("spravp.dat", "spravt.dat", "spravdt.dat", names matched without
// regard to case), the files the engine reads there; a catalogue DIR lacks is
// taken as the program installs it first. A mode that fails its checks exits 1
// with the problems on one line and writes nothing.
#include "Commands.h"

#include "model/EngineInput.h"
#include "model/Project.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "resources/catalogues/FirstInstallCatalogues.h"

#include <filesystem>
#include <string>
#include <vector>

namespace o10tool {

namespace {

constexpr const char* kUsage = "usage: o10tool engine-input IN.o10 SOURCE MODE DIR [--vdt]";

// The catalogue file of that name in the folder, else its first-install rows.
template<class List>
void LoadCatalogue(List& list, const std::filesystem::path& folder, std::string_view name)
{
    if (const auto file = platform::FindFileNoCase(folder, name)) {
        list.LoadFromFile(*file);
        return;
    }
    for (const platform::CarriedFile& carried : catalogues::FirstInstallCatalogues())
        if (carried.name == name)
            list.LoadFromBytes(
                std::string_view(reinterpret_cast<const char*>(carried.bytes.data()), carried.bytes.size()),
                name);
}

} // namespace

int EngineInput(std::span<char*> args)
{
    std::vector<std::string> positional;
    bool vdt = false;
    for (const char* arg : args) {
        if (std::string_view(arg) == "--vdt")
            vdt = true;
        else
            positional.emplace_back(arg);
    }
    const auto sourceIndex = positional.size() == 4 ? platform::ParseInt32(positional[1]) : std::nullopt;
    const auto modeIndex = positional.size() == 4 ? platform::ParseInt32(positional[2]) : std::nullopt;
    if (!sourceIndex || !modeIndex || *sourceIndex < 0 || *modeIndex < 0) {
        Fail(kUsage);
        return ExitUsage;
    }
    const std::filesystem::path folder = positional[3];

    model::TProject project;
    LoadProject(project, positional[0]);
    const model::TSourceList& sources = project.Sources;
    if (*sourceIndex >= sources.GetCount()) {
        Fail("the project has no source " + std::to_string(*sourceIndex) + " (it has "
            + std::to_string(sources.GetCount()) + ", counted from 0)");
        return ExitFailed;
    }
    const model::TModeWorkList& modes = sources.Items(*sourceIndex).ModeWorks;
    if (*modeIndex >= modes.GetCount()) {
        Fail("source " + std::to_string(*sourceIndex) + " has no mode " + std::to_string(*modeIndex)
            + " (it has " + std::to_string(modes.GetCount()) + ", counted from 0)");
        return ExitFailed;
    }

    model::TWireList wires;
    model::TTransList trans;
    model::TTransVdtList vdts;
    LoadCatalogue(wires, folder, model::WireFileName);
    LoadCatalogue(trans, folder, model::TransFileName);
    LoadCatalogue(vdts, folder, model::TransVdtFileName);

    model::SaveEngineInput(
        model::MakeModeInput(sources, *sourceIndex, *modeIndex, vdt, { wires, trans, vdts }), folder);
    return ExitOk;
}

} // namespace o10tool
