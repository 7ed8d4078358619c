// Speed of a whole calculation run: every operating mode of a project of 20
// lines of 100 sections each (two sources of 10 lines; each line alone and each
// pair of neighbouring lines joined by a back-up link), calculated headless
// through the same road the program takes: checks, template, input files,
// engine, report import, saved workbook.
//
//   calc_bench [OUT.xls]
#include "model/EngineInput.h"
#include "model/Project.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/StandardOutput.h"
#include "resources/catalogues/FirstInstallCatalogues.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

// Processor time of this process and of the engines it waited for, seconds.
double ProcessorSeconds()
{
    // Adds user and system time over both groups. The kernel counts a child under RUSAGE_CHILDREN
    // only once it has ended and been waited for, so an engine still running is not in the sum.
    // Take a reading before and after the work and subtract.
    double total = 0;
    for (int who : { RUSAGE_SELF, RUSAGE_CHILDREN }) {
        rusage usage {};
        getrusage(who, &usage);
        // Microseconds are scaled to seconds: 3 s and 250000 µs add 3.25.
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
            + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    return total;
}

// These three set the size of the run: 2 sources of 10 lines give 10 single and 5 back-up modes
// each, 30 modes in all.
constexpr int SourceCount = 2;
constexpr int LinesPerSource = 10;
constexpr int SectionsPerLine = 100;

const char* Wires[] = { "АС-70", "АС-50", "АС-35" };
const char* Transformers[] = { "ТМ-63", "ТМ-100", "ТМ-160", "ТМ-250" };

// Appends to the project's source list, so it expects an empty project. Lines go in before the
// modes, because the modes take their names from the finished list.
void BuildProject(model::TProject& project)
{
    for (int s = 0; s < SourceCount; ++s) {
        auto source = std::make_unique<model::TSource>();
        source->Name = "ПС " + std::to_string(s + 1);
        source->Number = s + 1;
        source->U = 10;
        source->RMax = 0.5;
        source->XMax = 1.2;
        source->RMin = 0.8;
        source->XMin = 2.1;
        for (int l = 0; l < LinesPerSource; ++l) {
            auto line = std::make_unique<model::TLine>();
            char name[8];
            std::snprintf(name, sizeof name, "%02d%02d", s + 1, l + 1);
            line->Name = name;
            // The first section starts at a node that bears the line's own name; later ones start
            // at the last main-run point.
            std::string previous = name;
            for (int p = 0; p < SectionsPerLine; ++p) {
                auto parcel = std::make_unique<model::TParcel>();
                // A main run with a branch at every fourth point.
                parcel->StartName = p % 4 == 3 ? std::to_string(p - 1) : previous;
                // Section p = 3 runs from "2" to "4" and p = 4 from "3" to "5": node 4 is a branch
                // end and the main run passes it by.
                parcel->EndName = std::to_string(p + 1);
                parcel->Length = 0.3 + 0.01 * (p % 7);
                // Sections 0 to 29 take the first wire, 30 to 69 the second and 70 to 99 the
                // third.
                parcel->Wire = Wires[p < 30 ? 0 : p < 70 ? 1 : 2];
                // Every odd section carries a load. There p % 4 is 1 or 3, which picks the second
                // or fourth transformer, and the power lies between 40 and 80.
                if (p % 2 == 1) {
                    parcel->Power = 40 + 10 * (p % 5);
                    parcel->Category = "1";
                    parcel->Trans = Transformers[p % 4];
                }
                // A branch end must not become the start of the next section, or the main run
                // would continue from the branch.
                if (p % 4 != 3)
                    previous = parcel->EndName.str();
                line->Parcels.Add(std::move(parcel));
            }
            source->Lines.Add(std::move(line));
        }
        // A mode whose To stays empty is a line on its own; the loop in Run chooses the
        // calculation by that.
        for (int l = 0; l < LinesPerSource; ++l) {
            auto alone = std::make_unique<model::TModeWork>();
            alone->From = source->Lines.Items(l).Name;
            source->ModeWorks.Add(std::move(alone));
        }
        // Steps by two, so lines pair as 0-1, 2-3 and so on, and no line is in two pairs. With an
        // odd count the last line would get no back-up mode.
        for (int l = 0; l + 1 < LinesPerSource; l += 2) {
            auto backup = std::make_unique<model::TModeWork>();
            backup->From = source->Lines.Items(l).Name;
            backup->To = source->Lines.Items(l + 1).Name;
            // Nodes 98 and 50 are the ends of sections p = 97 and p = 49, both on the main run.
            // They must exist in both lines, so a smaller SectionsPerLine means other nodes here.
            backup->JumperStart = "98";
            backup->JumperEnd = "98";
            backup->JumperLength = 1.5;
            backup->JumperWire = "АС-50";
            backup->CutNode = "50";
            backup->LoadChange = 80;
            source->ModeWorks.Add(std::move(backup));
        }
        project.Sources.Add(std::move(source));
    }
}

} // namespace

static int Run(int argc, char** argv)
{
    const std::filesystem::path out = argc > 1 ? std::filesystem::path(argv[1])
                                               : std::filesystem::temp_directory_path() / "calc_bench.xls";
    // The catalogues come from the bytes built into the program, so the result does not depend on
    // files in a program folder. A name that is neither of the first two goes to the VDT list.
    model::TWireList wires;
    model::TTransList trans;
    model::TTransVdtList vdts;
    for (const auto& file : catalogues::FirstInstallCatalogues()) {
        const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        if (file.name == "spravp.dat")
            wires.LoadFromBytes(bytes, file.name);
        else if (file.name == "spravt.dat")
            trans.LoadFromBytes(bytes, file.name);
        else
            vdts.LoadFromBytes(bytes, file.name);
    }
    const model::TEngineCatalogues catalogues { wires, trans, vdts };

    model::TProject project;
    BuildProject(project);

    // Both clocks start after the catalogues and the project are ready, so building them is not
    // timed.
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = ProcessorSeconds();
    int modes = 0;
    int failed = 0;
    // Failed checks end the run before anything is calculated, saved or printed.
    if (!project.CheckData(catalogues))
        return 1;
    project.OpenTemplate(std::filesystem::temp_directory_path() / "calc_bench_no_template");
    project.ReportCounter = 0;
    // One hit is used for all modes of a source: the source index stays and only the mode index
    // moves on.
    for (int s = 0; s < project.Sources.GetCount(); ++s) {
        model::TSchemeHit hit;
        hit.SourceIndex = s;
        if (!project.CheckModeLine(hit))
            break;
        auto& source = project.Sources.Items(s);
        for (int m = 0; m < source.ModeWorks.GetCount(); ++m) {
            hit.ModeIndex = m;
            const auto& mode = source.ModeWorks.Items(m);
            const bool ok = mode.To.empty() ? project.CalcLineMode(catalogues, hit, mode.From.str())
                                            : project.CalcBackupMode(catalogues, hit);
            // A failed mode is counted and the run goes on, so one failure still gives timings but
            // makes the exit code 1.
            ++modes;
            if (!ok)
                ++failed;
        }
    }
    // Saving the one workbook and closing the calculation lie inside the measured time.
    project.SaveReport(out);
    project.EndCalculation();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processor = ProcessorSeconds() - processorStart;

    // The time per mode is the whole time shared out, checks and saving included: 3 s over 30
    // modes prints 100.0 ms.
    platform::PrintStdout("%d lines of %d sections, %d modes (%d failed): %.3f s in all, %.1f ms a mode; "
                          "processor time %.3f s (program and engines)\n",
        SourceCount * LinesPerSource, SectionsPerLine, modes, failed, seconds, 1000 * seconds / modes,
        processor);
    return failed == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    return platform::FinishStdout("calc_bench", Run(argc, argv));
}
