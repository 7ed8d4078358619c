// Times the start of Ortamir10 up to the first paint of its main window: the
// application object, the settings, every window of the start-up and the
// main window's first paint, in a fresh program folder and settings folder.
//
//   QT_QPA_PLATFORM=offscreen build/tools/ortamir10_bench/ortamir10_bench
//   xvfb-run build/tools/ortamir10_bench/ortamir10_bench --shots DIR
//
// With --shots every window of the start-up is also drawn into DIR as a PNG
// (with --project FILE after opening that project).
#include "app/Localization.h"
#include "app/Program.h"
#include "app/Save_project.h"
#include "app/UFormAbout.h"
#include "app/UFormMain.h"
#include "app/UWaitDlg.h"
#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "controls/grid/AlignedGrid.h"
#include "controls/tabs/VcPageControl.h"
#include "platform/StandardOutput.h"
#include "shellctrls/dialogs/VcFileDialogs.h"

#include <QDir>
#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace {

// Milliseconds since the process was started (exec and dynamic loading
// included), from the kernel's start time of the process; 10 ms resolution.
double MillisecondsSinceProcessStart()
{
    // Returns -1 when the file cannot be opened or has no ")" in it.
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat)
        return -1;
    // One byte is held back from the read for the terminating zero that the string functions below
    // need.
    char buffer[1024] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    buffer[n] = 0;
    // Field 22 (starttime, in clock ticks after boot) counts from after the ")" of field 2.
    const char* p = std::strrchr(buffer, ')');
    // The process name in field 2 may itself hold blanks and brackets, so the search takes the
    // last ")" and counting starts behind it.
    if (!p)
        return -1;
    unsigned long long startTicks = 0;
    // Each blank opens the next field: the first one after ")" leads to field 3 and the twentieth
    // to field 22.
    int field = 2;
    for (const char* q = p + 1; *q; ++q) {
        if (*q == ' ' && ++field == 22) {
            startTicks = std::strtoull(q + 1, nullptr, 10);
            break;
        }
    }
    // This clock also counts from boot and includes time spent suspended, as the start time does;
    // another clock would not give a valid difference.
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    // With 100 ticks a second, a start at tick 12345 is 123.45 s after boot; at 123.95 s the
    // result is 500 ms.
    return (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - static_cast<double>(startTicks) / ticks)
        * 1000.0;
}

// Only watches: returning false lets every event go on to the window. A filter sees the event
// before the window does, but the waiting loop tests the flag after processEvents returns, when
// the paint has been handled.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Leaves the window visible, so the caller hides it again before the next picture. Pending events
// are handled first so that layout and contents are settled when the window is grabbed.
void Shot(QWidget& window, const QString& folder, const char* name)
{
    if (!window.isVisible())
        window.show();
    QApplication::processEvents();
    window.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

} // namespace

static int Run(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    QString shots;
    QString project;
    // Stops one short of the end, so an option without a value is ignored and argv[i + 1] is
    // always an argument.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--shots") == 0)
            shots = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--project") == 0)
            project = QFileInfo(QString::fromLocal8Bit(argv[i + 1])).absoluteFilePath();

    TOrtamirApplication app(argc, argv);
    // Both folders are declared before the windows and so are deleted after them, while nothing in
    // the windows can still need them.
    QTemporaryDir settings;
    QTemporaryDir folder;
    // Must come before the first QSettings object is made, since existing ones keep their path. It
    // keeps the user's own settings out of the measurement.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const auto appReady = std::chrono::steady_clock::now();

    InitLocalization();
    TProgramWindows windows(folder.path().toStdString());
    FirstPaint watcher;
    // Installed before show(), so the first paint cannot slip by unseen.
    windows.FormMain->installEventFilter(&watcher);
    windows.FormMain->show();
    QElapsedTimer guard;
    guard.start();
    // Handles events in slices of up to 5 ms until the paint comes. The 5 s limit ends the wait
    // where no paint ever arrives; the figures are then marked and the exit code is 1.
    while (!watcher.painted && guard.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto painted = std::chrono::steady_clock::now();
    // Read at once after the other clock and before any printing, so that output does not add to
    // it.
    const double sinceExec = MillisecondsSinceProcessStart();

    using ms = std::chrono::duration<double, std::milli>;
    platform::PrintStdout("application object: %.1f ms\n", ms(appReady - start).count());
    platform::PrintStdout("settings, windows, first paint: %.1f ms\n", ms(painted - appReady).count());
    platform::PrintStdout("start-up to first paint: %.1f ms%s\n", ms(painted - start).count(),
        watcher.painted ? "" : " (no paint seen)");
    platform::PrintStdout(
        "process start (exec, libraries) to first paint: %.0f ms (10 ms resolution)\n", sinceExec);

    // The pictures come after all timings are taken and printed, so they cannot affect them.
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        if (!project.isEmpty()) {
            // Opening a project normally waits for the user in a file dialog. The hook answers in
            // its place with the given file.
            TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
                form.AcceptFileName(project);
                return form.result();
            });
            windows.FormMain->ActProjectOpen->trigger();
            // The hook holds a reference to the local project name and must not outlive it; later
            // dialogs also behave normally again.
            TVcShellDialog::SetModalHook(nullptr);
        }
        // The main window stays visible throughout; the other windows are hidden or closed after
        // their picture.
        Shot(*windows.FormMain, shots, "main");
        Shot(*windows.FormWiresBase, shots, "wires");
        {
            // The grid's place and size within its parent, for checking the layout in figures
            // beside the picture.
            QWidget* grid = windows.FormWiresBase->Grid();
            platform::PrintStdout("grid %d,%d %dx%d in %dx%d\n", grid->x(), grid->y(), grid->width(),
                grid->height(), grid->parentWidget()->width(), grid->parentWidget()->height());
        }
        windows.FormWiresBase->hide();
        Shot(*windows.FormTransBase, shots, "trans");
        windows.FormTransBase->hide();
        Shot(*windows.FormTransVdtBase, shots, "vdt");
        windows.FormTransVdtBase->hide();
        // The editor is filled from the current row of the wires window, which keeps it while
        // hidden. The transformer editor below works the same way.
        windows.FormWireEdit->ShowRecord(windows.FormWiresBase->CurrentWire());
        Shot(*windows.FormWireEdit, shots, "wire_edit");
        windows.FormWireEdit->hide();
        windows.FormTransEdit->ShowRecord(windows.FormTransBase->CurrentTrans());
        Shot(*windows.FormTransEdit, shots, "trans_edit");
        windows.FormTransEdit->hide();
        Shot(*windows.FormTransVdtEdit, shots, "vdt_edit");
        windows.FormTransVdtEdit->hide();
        Shot(*windows.FormAbout, shots, "about");
        windows.FormAbout->hide();
        Shot(*windows.FormSave_Project, shots, "save_prompt");
        windows.FormSave_Project->hide();
        // The text is set before the picture is taken; Shot shows the window only if it is not
        // visible yet.
        windows.FormWait->ShowText(QStringLiteral("Расчёт: 0101"));
        Shot(*windows.FormWait, shots, "wait");
        windows.FormWait->close();
        // Switches to the second page, for a second picture of the main window. It comes last so
        // that the first one shows the page open at the start.
        windows.FormMain->PageControl()->SetActivePageIndex(1);
        Shot(*windows.FormMain, shots, "main_scheme");
    }
    // A start without a paint counts as failed even when the pictures were drawn.
    return watcher.painted ? 0 : 1;
}

int main(int argc, char** argv)
{
    return platform::FinishStdout("ortamir10_bench", Run(argc, argv));
}
