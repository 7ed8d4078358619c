// Fuzzes the project file reader: any bytes either load or fail with
// EProjectFileError leaving the open project as it was. What loads and can be
// stored saves and loads again, and the file settles after one more save
// (the first may still trim what a read trims).
#include "model/Project.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void FillOpenProject(model::TProject& project)
{
    auto source = std::make_unique<model::TSource>();
    source->Name = "open";
    auto line = std::make_unique<model::TLine>();
    line->Parcels.Add(std::make_unique<model::TParcel>());
    source->Lines.Add(std::move(line));
    project.Sources.Add(std::move(source));
}

std::string Saved(const model::TProject& project)
{
    platform::TextWriter writer;
    project.SaveToText(writer);
    return writer.Bytes();
}

void LoadOrAbort(model::TProject& project, const std::string& bytes)
{
    platform::TextReader reader(bytes);
    try {
        project.LoadFromText(reader);
    } catch (const model::EProjectFileError&) {
        std::abort(); // what this program wrote must read back
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    model::TProject project;
    FillOpenProject(project);
    model::TProject before;
    FillOpenProject(before);
    platform::TextReader reader(std::string(reinterpret_cast<const char*>(data), size));
    try {
        project.LoadFromText(reader);
    } catch (const model::EProjectFileError&) {
        if (!project.IsEqual(before))
            std::abort();
        return 0;
    }
    if (!project.StoredTextProblem().empty())
        return 0; // e.g. a lone CR inside a line: refused on save, never written
    model::TProject second;
    LoadOrAbort(second, Saved(project));
    const std::string settled = Saved(second);
    model::TProject third;
    LoadOrAbort(third, settled);
    if (Saved(third) != settled || !third.IsEqual(second))
        std::abort();
    return 0;
}
