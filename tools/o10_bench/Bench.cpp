// o10_bench [runs] [folder]
// Builds a project of 5 sources with 10 lines each, 300 sections a line
// (branching every tenth section, a load with a transformer on every other
// end, a VDT on every 50th section, a back-up mode per line), then times,
// as the median of `runs` (default 21):
//   save      TProject::SaveToFile into `folder` (default: the temp folder),
//   load      TProject::LoadFromFile of that file into the open project,
//   in-memory SaveToText and LoadFromText without the disk.
// Prints each figure in milliseconds and the file's size.
#include "model/Project.h"
#include "platform/StandardOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Counts sources, lines and sections from 1, so names and node numbers come straight from the loop
// variables. The sizes here are repeated as text in the figures Run prints.
void BuildLargeProject(model::TProject& project)
{
    for (int s = 1; s <= 5; ++s) {
        auto source = std::make_unique<model::TSource>();
        source->Name = "ПС-" + std::to_string(s) + " 110/10 кВ";
        source->Number = s;
        source->U = 10;
        source->RMax = 0.35;
        source->XMax = 1.25;
        source->RMin = 0.41;
        source->XMin = 1.5;
        for (int l = 1; l <= 10; ++l) {
            auto line = std::make_unique<model::TLine>();
            line->Name = std::to_string(s * 100 + l);
            line->DrawItem.X = 1;
            line->DrawItem.Y = (s * 10 + l) * 6;
            for (int p = 1; p <= 300; ++p) {
                auto parcel = std::make_unique<model::TParcel>();
                // Section 10 starts back at node 1 and section 11 goes on from node 10; section 20
                // likewise starts at 11.
                parcel->StartName = p == 1 ? line->Name.str() : std::to_string(p % 10 == 0 ? p - 9 : p - 1);
                parcel->EndName = std::to_string(p);
                parcel->Length = (125 + p) / 1000.0; // as typed: a decimal of a few digits
                parcel->Wire = p % 3 == 0 ? "АС-70" : "АС-50";
                if (p % 2 == 0) {
                    // Only even sections come here, so the power runs from 65 to 363 and the
                    // category takes the odd numbers 1 to 31: p = 2 gives 3 and p = 32 gives 1.
                    parcel->Power = 63 + p;
                    parcel->Category = std::to_string(p % 32 + 1);
                    parcel->Trans = "ТМ-100";
                    parcel->LoadName = "ТП-" + std::to_string(p);
                    parcel->DrawItem.Kind = model::dkLoadTrans;
                }
                // Six VDTs a line, at sections 50 to 300, which makes 300 in the project.
                if (p % 50 == 0) {
                    auto& vdt = parcel->AddVdt();
                    vdt.Brand = "ВДТ-1000";
                    vdt.Position = 0.05;
                    vdt.Setting = 2;
                }
                parcel->DrawItem.X = 1 + p;
                // Every tenth section is drawn one row lower, well inside the six rows its line
                // has.
                parcel->DrawItem.Y = line->DrawItem.Y + (p % 10 == 0 ? 1 : 0);
                line->Parcels.Add(std::move(parcel));
            }
            // The mode reads the line's name and drawing row, so it must be filled before the line
            // is moved into the list; after the move the pointer is null.
            auto mode = std::make_unique<model::TModeWork>();
            mode->From = line->Name.str();
            mode->To = std::to_string(s * 100 + (l % 10) + 1);
            // Node 300 is the end of the last section, so it exists in both lines.
            mode->JumperStart = "300";
            mode->JumperEnd = "300";
            mode->JumperLength = 0.5;
            mode->JumperWire = "АС-50";
            mode->DrawItem->X = 305;
            mode->DrawItem->Y = line->DrawItem.Y;
            source->ModeWorks.Add(std::move(mode));
            source->Lines.Add(std::move(line));
        }
        project.Sources.Add(std::move(source));
    }
}

// Calls the work `runs` times, so it must be repeatable, and `runs` must be at least 1. With the
// default 21 the result is the eleventh of the sorted times; an even count gives the upper middle
// one.
double MedianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

static int Run(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::filesystem::path folder
        = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    const std::filesystem::path file = folder / "o10_bench.o10";

    model::TProject project;
    BuildLargeProject(project);
    // One object takes all the loads, so from the second run on a load also has to replace the
    // project already in it.
    model::TProject opened;

    // Saving must come first: the loads read the file that the last save left.
    const double save = MedianMs(runs, [&] { project.SaveToFile(file); });
    const double load = MedianMs(runs, [&] { opened.LoadFromFile(file); });
    // Compares the result of the last load, so the timings are reported only for a file that came
    // back equal. On a difference the file stays in the folder.
    if (!opened.IsEqual(project)) {
        std::fputs("o10_bench: the loaded project differs from the saved one\n", stderr);
        return 1;
    }
    // Lives outside the work so that the text of the last save is the input of the in-memory
    // loads.
    std::string bytes;
    const double textSave = MedianMs(runs, [&] {
        platform::TextWriter writer;
        project.SaveToText(writer);
        bytes = writer.Bytes();
    });
    const double textLoad = MedianMs(runs, [&] {
        // Each run needs a new reader, which starts again at the beginning of the text.
        platform::TextReader reader(bytes);
        opened.LoadFromText(reader);
    });
    // The size has to be read before the file is removed.
    const auto size = std::filesystem::file_size(file);
    std::filesystem::remove(file);

    platform::PrintStdout("project: 50 lines x 300 sections (15000 sections, %d VDTs), file %llu bytes\n",
        project.Sources.VdtCount(), static_cast<unsigned long long>(size));
    platform::PrintStdout("median of %d runs:\n", runs);
    platform::PrintStdout("  save to file     %8.2f ms\n", save);
    platform::PrintStdout("  load from file   %8.2f ms\n", load);
    // The sum of the two medians, not the median of a measured load and save together.
    platform::PrintStdout("  load + save      %8.2f ms\n", load + save);
    platform::PrintStdout("  in memory: save %.2f ms, load %.2f ms\n", textSave, textLoad);
    return 0;
}

int main(int argc, char** argv)
{
    return platform::FinishStdout("o10_bench", Run(argc, argv));
}
