// shell_list_bench [files] [rounds]: times the shell list on a folder of
// `files` files (default 10,000) in a temporary folder: from setting the
// list's folder to its first paint, a re-read that finds nothing changed,
// and a sort by size. Prints the best and the median of the rounds.
#include "platform/StandardOutput.h"
#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/views/VcShellList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPaintEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Notes the first paint of the list's rows.
class PaintWatch : public QObject {
public:
    // Never reset, so each round needs a watch of its own.
    bool painted = false;
    // The filter runs before the viewport handles the event, so the flag goes up just ahead of the
    // painting itself. The base class returns false, which lets the paint go on to the list.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one time; with an even
// count the median is the upper middle one (of 4 times, index 2, the third smallest).
void Report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    platform::PrintStdout(
        "%-34s best %8.1f ms   median %8.1f ms\n", what, times.front(), times[times.size() / 2]);
}

// Works on one level only: rmdir succeeds only on an empty folder, so every entry has to be
// unlinked first.
void RemoveFolder(const QByteArray& path)
{
    if (auto entries = vcfs::ListDirectory(path))
        for (const vcfs::TDirEntry& e : *entries)
            ::unlink(vcfs::JoinPath(path, e.name).constData());
    ::rmdir(path.constData());
}

} // namespace

static int Run(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number; the clamp turns that into 1.
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    // The process id keeps runs going on at the same time in separate folders.
    const QByteArray folder
        = QFile::encodeName(QDir::tempPath()) + "/shell_list_bench_" + QByteArray::number(::getpid());
    vcfs::MakeDirectory(folder);
    for (int i = 0; i < files; ++i) {
        const std::string name
            = folder.toStdString() + "/file" + std::to_string(i) + (i % 3 ? ".txt" : ".dat");
        if (FILE* f = std::fopen(name.c_str(), "wb")) {
            // Sizes run from 0 to 9 bytes (file 13 gets "012"), so the sort by size meets many
            // equal keys.
            std::fwrite("0123456789", 1, static_cast<size_t>(i % 10), f);
            std::fclose(f);
        }
    }
    platform::PrintStdout("shell list, a folder of %d files, %d rounds\n", files, rounds);

    std::vector<double> firstPaint;
    std::vector<double> reread;
    std::vector<double> bySize;
    for (int r = 0; r < rounds; ++r) {
        TVcShellList list;
        list.resize(800, 600);
        list.SetViewStyle(TVcCustomListView::TViewStyle::vsReport);
        list.show();
        // Lets the still unfilled list paint before the watch is installed; otherwise that paint
        // could end the timing too early.
        QApplication::processEvents();
        PaintWatch watch;
        list.viewport()->installEventFilter(&watch);
        const auto start = std::chrono::steady_clock::now();
        list.Folder()->SetPathName(folder);
        while (!watch.painted)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        firstPaint.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        // A first paint with only part of the rows would make the time meaningless, so the run
        // stops here, removing its folder first.
        if (list.Model()->rowCount() != files) {
            std::fprintf(stderr, "listed %d rows of %d\n", list.Model()->rowCount(), files);
            RemoveFolder(folder);
            return 1;
        }

        const auto again = std::chrono::steady_clock::now();
        list.RefreshList();
        // Only the call is timed: no events are processed before the clock is read, here or after
        // the sort.
        reread.push_back(Milliseconds(std::chrono::steady_clock::now() - again));

        const auto sort = std::chrono::steady_clock::now();
        list.SetShellSortColumn(2);
        bySize.push_back(Milliseconds(std::chrono::steady_clock::now() - sort));
    }
    Report("folder set to first paint", firstPaint);
    Report("re-read, nothing changed", reread);
    Report("sorted by size", bySize);
    RemoveFolder(folder);
    return 0;
}

int main(int argc, char** argv)
{
    // Run has returned by then, so its QApplication and lists are already destroyed.
    return platform::FinishStdout("shell_list_bench", Run(argc, argv));
}
