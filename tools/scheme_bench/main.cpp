// Times the scheme painter's full redraw on a network of 50 lines of 300
// sections each (a trunk with a load hanging below every third point, a VDT
// on every 25th section, a back-up link from each line to the next):
//
//   QT_QPA_PLATFORM=offscreen build/tools/scheme_bench/scheme_bench [--png FILE]
//
// It prints the redraw of a 1920 x 1080 view (what the program repaints when
// the view is scrolled or uncovered) at the field's start, middle and end,
// the redraw after a change of the model (its links computed anew), and the
// drawing of the whole field in tiles of that size. With --png the view at
// the start is saved.
#include "app/scheme/SchemePainter.h"
#include "model/Project.h"
#include "platform/StandardOutput.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int LineCount = 50;
constexpr int ParcelCount = 300;
constexpr int RowsPerLine = 3;

void FillNetwork(model::TProject& project)
{
    auto source = std::make_unique<model::TSource>();
    source->Name = "ПС-1";
    for (int l = 0; l < LineCount; ++l) {
        auto line = std::make_unique<model::TLine>();
        const int row = 2 + l * RowsPerLine;
        line->Name = std::to_string(100 + l + 1).insert(0, "0").substr(0, 4);
        line->DrawItem.X = 1;
        line->DrawItem.Y = row;
        std::string trunkEnd = line->Name.str();
        int x = 2;
        for (int p = 0; p < ParcelCount; ++p) {
            auto parcel = std::make_unique<model::TParcel>();
            parcel->StartName = trunkEnd;
            parcel->EndName = std::to_string(p + 1);
            parcel->Length = 0.35 + p % 7 * 0.1;
            parcel->Wire = p % 2 ? "АС-50" : "АС-70";
            if (p % 3 == 2) {
                parcel->DrawItem.X = x;
                parcel->DrawItem.Y = row + 1;
                parcel->DrawItem.Direction = 1;
                parcel->Power = 100 + p;
                if (p % 2)
                    parcel->Trans = "ТМ-160";
                parcel->LoadName = "ТП-" + std::to_string(p + 1);
            } else {
                parcel->DrawItem.X = ++x;
                parcel->DrawItem.Y = row;
                trunkEnd = parcel->EndName.str();
                if (p % 25 == 0)
                    parcel->AddVdt().Position = 0.1;
            }
            line->Parcels.Add(std::move(parcel));
        }
        if (l + 1 < LineCount) {
            auto mode = std::make_unique<model::TModeWork>();
            mode->From = line->Name.str();
            mode->To = std::to_string(100 + l + 2).insert(0, "0").substr(0, 4);
            mode->JumperStart = trunkEnd;
            mode->JumperEnd = "1";
            mode->JumperLength = 1.2;
            mode->JumperWire = "АС-35";
            mode->DrawItem->X = x;
            mode->DrawItem->Y = row + 2;
            source->ModeWorks.Add(std::move(mode));
        }
        source->Lines.Add(std::move(line));
    }
    project.Sources.Add(std::move(source));
}

double MedianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

static int Run(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const char* png = argc == 3 && std::strcmp(argv[1], "--png") == 0 ? argv[2] : nullptr;

    model::TProject project;
    FillNetwork(project);
    scheme::TSchemePainter painter;
    const model::TGridPoint extent = project.GetExtent();
    painter.SetFieldSize({ extent.X + 3, extent.Y + 3 });
    const QSize field = painter.FieldSize();
    platform::PrintStdout("network: %d lines x %d sections; field %d x %d cells (%d x %d pixels)\n",
        LineCount, ParcelCount, extent.X + 3, extent.Y + 3, field.width(), field.height());

    const QSize view(1920, 1080);
    const QPoint places[]
        = { { 0, 0 }, { (field.width() - view.width()) / 2, (field.height() - view.height()) / 2 },
              { field.width() - view.width(), field.height() - view.height() } };
    const char* names[] = { "start", "middle", "end" };
    QElapsedTimer timer;
    for (int i = 0; i < 3; ++i) {
        painter.SetViewport(QRect(places[i], view));
        std::vector<double> times;
        for (int run = 0; run < 15; ++run) {
            timer.start();
            painter.DrawScheme(project);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        platform::PrintStdout("redraw of a %dx%d view at the %s: median %.1f ms (min %.1f, max %.1f)\n",
            view.width(), view.height(), names[i], MedianMs(times),
            *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
        if (i == 0 && png)
            painter.Bitmap().save(QString::fromLocal8Bit(png));
    }

    // After a change of the model the links are computed anew, once.
    painter.SetViewport(QRect(places[1], view));
    std::vector<double> changed;
    for (int run = 0; run < 15; ++run) {
        painter.ModelChanged();
        timer.start();
        painter.DrawScheme(project);
        changed.push_back(timer.nsecsElapsed() / 1e6);
    }
    platform::PrintStdout(
        "redraw at the middle after a change of the model: median %.1f ms\n", MedianMs(changed));
    std::vector<double> links;
    for (int run = 0; run < 15; ++run) {
        timer.start();
        project.LinkParcelDrawItems();
        for (int l = 0; l < project.Sources.Items(0).Lines.GetCount(); ++l)
            project.Sources.Items(0).LinkDrawItems(l);
        links.push_back(timer.nsecsElapsed() / 1e6);
    }
    platform::PrintStdout(
        "of which parent references and link flags (the model): median %.1f ms\n", MedianMs(links));

    timer.start();
    int tiles = 0;
    for (int y = 0; y < field.height(); y += view.height())
        for (int x = 0; x < field.width(); x += view.width()) {
            painter.SetViewport(QRect(QPoint(x, y), view));
            painter.DrawScheme(project);
            ++tiles;
        }
    platform::PrintStdout("whole field in %d views: %.1f ms\n", tiles, timer.nsecsElapsed() / 1e6);
    return 0;
}

int main(int argc, char** argv)
{
    return platform::FinishStdout("scheme_bench", Run(argc, argv));
}
