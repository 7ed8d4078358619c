// datapage_bench [rounds]: times the refill of the data page's grids when the
// selected source or line changes, on a project of two sources with 25 lines
// of 300 sections each (50 lines in all) and a few modes per source.
#include "app/datapage/DataPage.h"
#include "controls/grid/AlignedGrid.h"
#include "model/ElDemand.h"
#include "model/Project.h"
#include "platform/StandardOutput.h"
#include "resources/eldemand/ElDemandResource.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Line names are numbers, 101 onward for the first source and 201 onward for the second; Run
// relies on this to recognise the source shown. Each source needs at least five lines for its
// modes, and fewer than 100 keep the names distinct.
void MakeProject(model::TSourceList& sources, int sourceCount, int linesEach, int sectionsEach)
{
    for (int s = 0; s < sourceCount; ++s) {
        auto source = std::make_unique<model::TSource>();
        source->Name = "ПС-" + std::to_string(s + 1);
        source->Number = s + 1;
        source->U = 10;
        for (int l = 0; l < linesEach; ++l) {
            auto line = std::make_unique<model::TLine>();
            line->Name = std::to_string((s + 1) * 100 + l + 1);
            for (int p = 0; p < sectionsEach; ++p) {
                auto parcel = std::make_unique<model::TParcel>();
                // A plain chain without branches: the first section starts at the line's name,
                // each later one at the end of the section before it.
                parcel->StartName = p == 0 ? line->Name.str() : std::to_string(p);
                parcel->EndName = std::to_string(p + 1);
                // The remainder is taken first, so lengths run from 0.25 to 3.25 in steps of 0.5.
                parcel->Length = 0.25 + p % 7 * 0.5;
                parcel->Wire = "АС-50";
                if (p % 3 == 2) {
                    parcel->Power = 160;
                    parcel->Category = "8";
                    parcel->Trans = "ТМ-160";
                }
                // Sections 10, 60, 110, 160, 210 and 260 get a VDT, six on a line of 300.
                if (p % 50 == 10)
                    parcel->AddVdt().Setting = 1;
                line->Parcels.Add(std::move(parcel));
            }
            source->Lines.Add(std::move(line));
        }
        for (int m = 0; m < 5; ++m) {
            auto mode = std::make_unique<model::TModeWork>();
            mode->From = source->Lines.Items(m).Name.str();
            source->ModeWorks.Add(std::move(mode));
        }
        sources.Add(std::move(source));
    }
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes its own copy, so sorting leaves the caller's list in order. The list must not be empty.
// For an even count the median is the upper of the two middle values: of 40 times, the 21st.
void Report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    platform::PrintStdout("%-16s median %7.2f ms   max %7.2f ms   (%zu switches)\n", what,
        times[times.size() / 2], times.back(), times.size());
}

} // namespace

static int Run(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so the variable must be
    // set before that. A value already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Text that is no number reads as 0 and is raised to one round, which keeps both lists of
    // times filled for Report.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    // The context keeps a pointer to this list. Locals are destroyed in reverse order, so graphs,
    // dialogs and project, all declared before the page, outlive it.
    model::TElDemandList graphs;
    const auto table = eldemand::ElDemandTable();
    graphs.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(table.data()), table.size()));
    app::TDialogContext context;
    context.LoadGraphs = &graphs;
    app::TElementDialogs dialogs(context, nullptr);
    model::TProject project;
    MakeProject(project.Sources, 2, 25, 300);

    app::TDataPage page(dialogs);
    // A fixed size keeps the number of visible rows, and with it the cost of painting, the same
    // from run to run.
    page.resize(875, 620);
    page.show();
    const auto start = std::chrono::steady_clock::now();
    page.SetProject(&project);
    QApplication::processEvents();
    platform::PrintStdout(
        "first fill       %7.2f ms\n", Milliseconds(std::chrono::steady_clock::now() - start));

    std::vector<double> sourceSwitches, lineSwitches;
    for (int round = 0; round < rounds; ++round) {
        // Row 1 first, then row 0: each round ends on the first source, so the next round's first
        // step is again a real change. The line switches below therefore take place on the first
        // source.
        for (int s : { 1, 0 }) {
            const auto t0 = std::chrono::steady_clock::now();
            page.FrameSourse->Grid->SetRow(s);
            QApplication::processEvents(); // the repaint belongs to the switch
            sourceSwitches.push_back(Milliseconds(std::chrono::steady_clock::now() - t0));
            // Checked after the time is taken: row 1 must show "201" in the first cell and row 0
            // "101". A refill that did not happen would otherwise pass for a fast one.
            if (page.FrameParcel->LinesGrid->GetCells(0, 0) != QString::number((s + 1) * 100 + 1)) {
                std::fprintf(stderr, "the lines grid does not show the source\n");
                return 1;
            }
        }
        const int line = (round * 7 + 3) % 25;
        const auto t0 = std::chrono::steady_clock::now();
        page.FrameParcel->LinesGrid->SetRow(line);
        QApplication::processEvents();
        lineSwitches.push_back(Milliseconds(std::chrono::steady_clock::now() - t0));
        // Must match the section count passed to MakeProject.
        if (page.FrameParcel->ParcelGrid->GetRowCount() != 300) {
            std::fprintf(stderr, "the sections grid does not show the line\n");
            return 1;
        }
    }
    // There are two source switches a round but one line switch, so the first list is twice as
    // long.
    Report("source switch", sourceSwitches);
    Report("line switch", lineSwitches);
    return 0;
}

int main(int argc, char** argv)
{
    return platform::FinishStdout("datapage_bench", Run(argc, argv));
}
