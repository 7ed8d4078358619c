// Draws the element dialogs, filled with a sample section, into PNG files in
// the folder given as the argument (run under xvfb-run to look at them).
#include "app/Program.h"
#include "app/UFormAbout.h"
#include "app/UFormMain.h"
#include "app/catalogues/OvTransBaseForm.h"
#include "app/datapage/DataPage.h"
#include "app/dialogs/ElementDialogs.h"
#include "app/dialogs/SelItemDlg.h"
#include "controls/drawing/NumberFormat.h"
#include "controls/panels/VcToolbar.h"
#include "controls/tabs/VcPageControl.h"
#include "model/Project.h"
#include "shellctrls/dialogs/VcFileDialogs.h"
#include "tests/app/ScriptedUser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Builds one small project in memory and passes it through the element dialogs, the data page and
// the main window, saving a picture of each with grab(). The steps share that project, so a change
// made for one picture stays in the later ones. Dialogs are filled by ShowElement before they are
// shown, and events are processed before each grab so that layout and painting have been done.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The separator is fixed before any dialog is filled, so the numbers in the pictures do not
    // depend on the locale of the machine.
    FormatSettings().DecimalSeparator = u'.';
    // With no argument the pictures go to the current directory. The folder has to exist already,
    // because saving a picture does not create directories.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    apptest::TScriptedMessages messages;
    apptest::TScriptedChoosers choosers;
    app::TDialogContext context;
    // The context is given addresses, so the choosers are declared before the dialogs and are
    // destroyed after them.
    context.Choosers = &choosers;
    context.LoadGraphs = &apptest::LoadGraphs();
    app::TElementDialogs dialogs(context, nullptr);

    model::TProject project;
    model::TSourceList& sources = project.Sources;
    auto source = std::make_unique<model::TSource>();
    source->Name = "ПС-1";
    source->U = 10;
    source->RMax = 0.5;
    source->XMax = 1.2;
    source->RMin = 0.7;
    source->XMin = 1.5;
    auto line = std::make_unique<model::TLine>();
    line->Name = "0101";
    auto first = std::make_unique<model::TParcel>();
    first->StartName = "0101";
    first->EndName = "1";
    first->Length = 1.5;
    first->Wire = "АС-50";
    line->Parcels.Add(std::move(first));
    auto load = std::make_unique<model::TParcel>();
    load->StartName = "1";
    load->EndName = "2";
    load->Length = 0.8;
    load->Wire = "АС-35";
    load->Power = 250;
    load->Category = "8";
    load->Trans = "ТМ-250";
    load->LoadName = "Ферма";
    load->AddVdt().Brand = "ВДТ-630";
    line->Parcels.Add(std::move(load));
    source->Lines.Add(std::move(line));
    auto mode = std::make_unique<model::TModeWork>();
    mode->From = "0101";
    source->ModeWorks.Add(std::move(mode));
    sources.Add(std::move(source));
    // The unique_ptr is empty after the move, so the source is reached through the list from here
    // on. Both references point into the project itself, not at copies.
    auto& s = sources.Items(0);
    auto& parcels = s.Lines.Items(0).Parcels;

    // These calls fill the dialogs without showing them; the loop below shows each one. The last
    // argument for Parcel is true because section 1 was given a VDT above.
    dialogs.Source.ShowElement(s, 0);
    dialogs.Line.ShowElement(s.Lines.Items(0), sources, 0, false);
    dialogs.ModeWork.ShowElement(s.ModeWorks.Items(0), sources);
    dialogs.Parcel.ShowElement(parcels.Items(1), parcels, false, true);
    dialogs.Knot.ShowElement(parcels.Items(0), parcels, false);
    dialogs.Load.ShowElement(parcels.Items(1), parcels, false);
    dialogs.ElDemand.SetCode(8);
    const std::pair<QDialog*, const char*> shots[] = { { &dialogs.Source, "source" },
        { &dialogs.Line, "line" }, { &dialogs.ModeWork, "modework" }, { &dialogs.Parcel, "parcel" },
        { &dialogs.Knot, "knot" }, { &dialogs.Load, "load" }, { &dialogs.ElDemand, "eldemand" } };
    for (const auto& [dialog, name] : shots) {
        dialog->show();
        QApplication::processEvents();
        // A local event loop runs for 150 ms, so painting and layout that arrive late, or depend
        // on timers, are finished before the grab. Sleeping instead would hold up the very events
        // being waited for.
        QTimer wait;
        wait.setSingleShot(true);
        QEventLoop loop;
        QObject::connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
        wait.start(150);
        loop.exec();
        dialog->grab().save(folder + "/dialog_" + name + ".png");
        dialog->hide();
    }
    // The same dialog is filled again from section 0, which has no VDT, to picture its shorter
    // form.
    dialogs.Parcel.ShowElement(parcels.Items(0), parcels, false, false);
    dialogs.Parcel.show();
    QApplication::processEvents();
    dialogs.Parcel.grab().save(folder + "/dialog_parcel_novdt.png");
    dialogs.Parcel.hide();
    // Values a file may hold that the fields cannot show as they are: a 20 %
    // VDT, a load above the edit's maximum, a length with many digits, a
    // direction outside the arrows.
    model::TParcel& odd = parcels.Items(1);
    // Section 1 got its VDT when the project was built, so the pointer may be followed here. These
    // values are written into the project, so the data page and the main window below are drawn
    // with them too.
    odd.Vdt->Setting = 2;
    odd.Power = 12000;
    odd.Length = 0.123456789012;
    odd.DrawItem.Direction = 7;
    dialogs.Parcel.ShowElement(odd, parcels, false, true);
    dialogs.Parcel.show();
    QApplication::processEvents();
    dialogs.Parcel.grab().save(folder + "/dialog_parcel_stored_values.png");
    dialogs.Parcel.hide();

    app::TDataPage page(dialogs);
    page.resize(875, 620);
    page.SetProject(&project);
    page.show();
    // Handling one round of events can post new ones, such as a repaint after a layout change, so
    // several rounds are run before the grab.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    page.grab().save(folder + "/datapage.png");
    page.resize(1300, 620);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    page.grab().save(folder + "/datapage_wide.png");

    // The main window with the same project, its settings and program folder
    // kept apart from the user's.
    QTemporaryDir settings, programFolder;
    // The path must be set before the windows are created, because it affects just those QSettings
    // objects that are made after the call.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    TProgramWindows windows(std::filesystem::path(programFolder.path().toStdString()));
    windows.FormMain->CurrentProject.Assign(project);
    windows.FormMain->show();
    windows.FormMain->RefreshDataPage();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    windows.FormMain->grab().save(folder + "/mainwindow.png");
    windows.FormMain->VcToolbar1()->grab().save(folder + "/toolbar.png");
    {
        // The scheme page with its tool panel, and the element chooser.
        windows.FormMain->PageControl()->SetActivePageIndex(1);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        windows.FormMain->grab().save(folder + "/mainwindow_scheme.png");
        // Goes back to the first page, so the later pictures of the window in other sizes show
        // that page and not the scheme.
        windows.FormMain->PageControl()->SetActivePageIndex(0);
        auto& chooser = windows.FormMain->SelItemDlg();
        chooser.show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        chooser.grab().save(folder + "/dialog_selitem.png");
        chooser.hide();
    }
    {
        // A catalogue's record dialog: the transformer's, with its subscripts and units.
        TFormTransEdit trans;
        trans.ShowRecord({ "ТМ-100", 100, 4.5, 1970 });
        trans.show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        trans.grab().save(folder + "/dialog_trans_record.png");
    }
    // As small as the window lets itself be made.
    windows.FormMain->resize(640, 480);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    windows.FormMain->grab().save(folder + "/mainwindow_small.png");
    for (const QSize size : { QSize(780, 560), QSize(820, 600), QSize(860, 640) }) {
        // A widget cannot be resized below its minimum size, so the minimum is lifted before each
        // resize. The file is named after the requested width, for example mainwindow_780.png.
        windows.FormMain->setMinimumSize(0, 0);
        windows.FormMain->resize(size);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        windows.FormMain->grab().save(folder + QStringLiteral("/mainwindow_%1.png").arg(size.width()));
    }
    FormAbout->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    FormAbout->grab().save(folder + "/about.png");
    {
        // The project's open dialog over the folder of the demo's settings,
        // with the tree pane shown once.
        QDir(programFolder.path()).mkdir(QStringLiteral("Проекты"));
        for (const char* name : { "сеть.o10", "подстанция 2.o10", "заметки.txt" }) {
            QFile file(programFolder.filePath(QString::fromUtf8(name)));
            // Opening for writing is enough to create an empty file, and the QFile closes it when
            // it goes out of scope at the end of the turn.
            file.open(QIODevice::WriteOnly);
        }
        windows.FormMain->OpenProject()->SetInitialDir(programFolder.path());
        for (const bool tree : { false, true }) {
            // The hook receives the open form, takes the picture and answers mrCancel, so no file
            // is chosen. It captures the loop variable by reference, which holds because Execute
            // is called within the same turn.
            TVcShellDialog::SetModalHook([&](TVcShellOpenSaveForm& form) {
                if (tree)
                    QTest::keyClick(&form, Qt::Key_F12);
                for (int i = 0; i < 10; ++i)
                    QApplication::processEvents();
                form.grab().save(folder + (tree ? "/open_form_tree.png" : "/open_form.png"));
                return static_cast<int>(mrCancel);
            });
            windows.FormMain->OpenProject()->Execute();
        }
        // The hook is removed because its captures refer to variables of the loop that has just
        // ended.
        TVcShellDialog::SetModalHook(nullptr);
    }
    return 0;
}
