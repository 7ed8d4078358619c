// The calculation commands of the main window on the sample project of
// examples/: the report workbook they write (read back with python3-xlrd), one
// sheet a calculated mode, the shell asked to open it, the report dialog
// cancelled, and which modes the all-modes run calculates when a source has no
// modes or a mode fails.
#include "app/Localization.h"
#include "app/Program.h"
#include "app/UFormMain.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "controls/tabs/VcPageControl.h"
#include "model/EngineRun.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ReportReadBack.h"

#include <QAction>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const QString NoModeText
    = QStringLiteral("Недостаточно данных для расчета\r + Необходимо сначала создать режим работы");

using apptest::ReadWithXlrd;
using apptest::SheetNamesWithXlrd;
using apptest::TReadBack;

class CalcActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLocalization(QLocale(QLocale::Russian, QLocale::Russia));
        windows_ = std::make_unique<TProgramWindows>(ToPath(folder_));
        main_ = windows_->FormMain.get();
        main_->show();
        project().LoadFromFile(fs::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
        main_->SavedProject.Assign(project());
        main_->RefreshDataPage();
        project().Engine.WorkFolderParent = ToPath(work_);
        oldFileHook_ = SetFileHook([this](const TFileRequest& request) {
            Requests.push_back(request);
            if (!NextAnswers.empty()) {
                const QString answer = NextAnswers.front();
                NextAnswers.pop_front();
                return answer;
            }
            // A dialog shown again and again for one answer would never end.
            if (Requests.size() > 20) {
                ADD_FAILURE() << "the report dialog is shown again and again";
                return QString();
            }
            return ReportAnswer;
        });
        ReportAnswer = Path("report");
    }
    void TearDown() override
    {
        SetFileHook(std::move(oldFileHook_));
        windows_.reset();
    }

    model::TProject& project() { return main_->CurrentProject; }
    fs::path Folder() const { return ToPath(folder_); }
    QString Path(const char* name) const { return QString::fromStdString((Folder() / name).string()); }
    bool WorkFolderEmpty() const { return fs::is_empty(ToPath(work_)); }

    ScopedSettings settings_;
    QTemporaryDir folder_;
    QTemporaryDir work_; // where the runs make their work folders
    ScriptedUi ui;
    std::unique_ptr<TProgramWindows> windows_;
    TFormMain* main_ = nullptr;
    TFileHook oldFileHook_;
    std::vector<TFileRequest> Requests;
    QString ReportAnswer; // the report dialog's answer; empty: Cancel
    std::deque<QString> NextAnswers; // answers before ReportAnswer, one a dialog
};

TEST_F(CalcActions, SelectedModeWritesTheReportAndAsksTheShellToOpenIt)
{
    // Line 0201 alone: with the VDTs its section 21 - 22 is shown as two halves.
    struct Case {
        bool vdt;
        const char* answer;
        const char* b16;
        const char* c16;
    };
    const Case cases[] = {
        { false, "plain", "22", "1.1" },
        { true, "with-vdt.xlsx", "ВДТ-2", "0.4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ui.Opened.clear();
        Requests.clear();
        ReportAnswer = Path(c.answer);
        main_->SetSelectedIndices(1, 0, 0);
        (c.vdt ? main_->ActCalcSingleVdt : main_->ActCalcSingle)->trigger();
        EXPECT_TRUE(ui.Messages.empty()) << (ui.Messages.empty() ? "" : ui.Messages[0].Text.toStdString());
        ASSERT_EQ(Requests.size(), 1u);
        EXPECT_TRUE(Requests[0].Save);
        EXPECT_EQ(Requests[0].Title, QStringLiteral("Сохранение отчета - Ortamir10"));
        EXPECT_EQ(Requests[0].Filter, QStringLiteral("Excel file(*.xls)|*.xls"));
        // The name as typed, with ".xls" after it.
        const fs::path report = ReportAnswer.toStdString() + ".xls";
        ASSERT_TRUE(fs::exists(report));
        ASSERT_EQ(ui.Opened.size(), 1u);
        EXPECT_EQ(ui.Opened[0].toStdString(), report.string());
        EXPECT_EQ(project().VdtMode, c.vdt);
        EXPECT_EQ(project().ReportCounter, 1);
        EXPECT_TRUE(WorkFolderEmpty()) << "the run's work folder is left behind";
        const TReadBack book = ReadWithXlrd(report);
        EXPECT_EQ(book.Sheet, "201");
        EXPECT_EQ(book.At("A4"), "Сеть 10 кВ ист.пит. ПС Северная линия 201");
        EXPECT_EQ(book.At("A16"), "21");
        EXPECT_EQ(book.At("B16"), c.b16);
        EXPECT_EQ(book.At("C16"), c.c16);
    }
}

TEST_F(CalcActions, CancellingTheReportDialogWritesNothingButTheCatalogues)
{
    // A changed catalogue is saved before anything else, whatever follows.
    fs::remove(Folder() / "spravp.dat");
    windows_->FormWiresBase->ChangeCount = 1;
    ReportAnswer.clear();
    main_->SetSelectedIndices(0, 0, 1);
    main_->ActCalcSingleVdt->trigger();
    EXPECT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(fs::exists(Folder() / "spravp.dat"));
    EXPECT_EQ(windows_->FormWiresBase->ChangeCount, 0);
    EXPECT_TRUE(project().VdtMode);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(ui.Opened.empty());
    EXPECT_TRUE(WorkFolderEmpty());
    EXPECT_FALSE(fs::exists(Folder() / "report.xls"));
    EXPECT_FALSE(fs::exists(Folder() / "report"));
    main_->ActCalcAll->trigger();
    EXPECT_EQ(Requests.size(), 2u);
    EXPECT_FALSE(project().VdtMode);
    EXPECT_TRUE(ui.Opened.empty());
    EXPECT_TRUE(WorkFolderEmpty());
}

TEST_F(CalcActions, SelectedModeStopsBeforeTheReportDialogWhenItsLineIsMissingOrEmpty)
{
    struct Case {
        const char* what;
        const char* from; // the mode's from-line
        bool clearSections;
        QString message;
        bool askedForReport;
    };
    const Case cases[] = {
        { "no such line", "0999", false, QStringLiteral("Линия 0999 отсутствует."), false },
        // Found with the blanks left out, the line has no section: said before
        // the report is asked for, as every refusal is.
        { "a line without sections", "20 1", true,
            QStringLiteral("Недостаточно данных для расчета\rНеобходимо сначала создать описание линии"),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Messages.clear();
        Requests.clear();
        model::TSource& source = project().Sources.Items(1);
        source.ModeWorks.Items(0).From = c.from;
        if (c.clearSections)
            source.Lines.Items(0).Parcels.Clear();
        main_->SetSelectedIndices(1, 0, 0);
        main_->ActCalcSingle->trigger();
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text, c.message);
        EXPECT_EQ(Requests.size(), c.askedForReport ? 1u : 0u);
        EXPECT_TRUE(ui.Opened.empty());
        EXPECT_FALSE(fs::exists(Folder() / "report.xls"));
        EXPECT_TRUE(WorkFolderEmpty());
    }
}

TEST_F(CalcActions, AllModesWriteOneSheetPerModeInTheirOrder)
{
    // Every mode of the sample project, without and with the VDTs: source 0's
    // line alone and its back-up mode, then source 1's line; each sheet holds
    // its own mode's title and rows.
    for (const bool vdt : { false, true }) {
        SCOPED_TRACE(vdt);
        ui.Messages.clear();
        ui.Opened.clear();
        fs::remove(Folder() / "report.xls");
        (vdt ? main_->ActCalcAllVdt : main_->ActCalcAll)->trigger();
        EXPECT_TRUE(ui.Messages.empty()) << (ui.Messages.empty() ? "" : ui.Messages[0].Text.toStdString());
        EXPECT_EQ(project().ReportCounter, 3);
        ASSERT_EQ(ui.Opened.size(), 1u);
        EXPECT_TRUE(WorkFolderEmpty());
        const fs::path report = Folder() / "report.xls";
        EXPECT_EQ(SheetNamesWithXlrd(report), (std::vector<std::string> { "101", "101 - 201", "201" }));
        const TReadBack line = ReadWithXlrd(report, 0);
        EXPECT_EQ(line.Sheet, "101");
        EXPECT_EQ(line.At("A4"), "Сеть 10 кВ ист.пит. ПС Южная линия 101");
        EXPECT_EQ(line.At("A15"), "0101");
        const TReadBack backup = ReadWithXlrd(report, 1);
        EXPECT_EQ(backup.Sheet, "101 - 201");
        EXPECT_EQ(backup.At("A4").rfind(
                      "Сеть 10 кВ ист.пит. ПС Южная линия 101 - ист. пит. ПС Северная линия 201", 0),
            0u)
            << backup.At("A4");
        const TReadBack north = ReadWithXlrd(report, 2);
        EXPECT_EQ(north.Sheet, "201");
        EXPECT_EQ(north.At("A4"), "Сеть 10 кВ ист.пит. ПС Северная линия 201");
        EXPECT_EQ(north.At("A16"), "21");
        EXPECT_EQ(north.At("B16"), vdt ? "ВДТ-2" : "22");
        // Each sheet starts from the template: its heading and table header.
        for (const TReadBack* sheet : { &line, &backup, &north }) {
            EXPECT_EQ(sheet->At("A1"), line.At("A1"));
            EXPECT_EQ(sheet->At("A11"), "Участок");
        }
    }
}

TEST_F(CalcActions, AllModesStopAtTheFirstSourceWithoutModes)
{
    struct Case {
        int sourceWithoutModes;
        std::vector<std::string> sheets; // one a mode read, in order
    };
    const Case cases[] = {
        { 1, { "101", "101 - 201" } }, // source 0's two modes, then the stop
        // Nothing to calculate: said before the report is asked for, and no
        // report (the empty template was once saved and opened).
        { 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceWithoutModes);
        ui.Messages.clear();
        ui.Opened.clear();
        Requests.clear();
        fs::remove(Folder() / "report.xls");
        project().LoadFromFile(fs::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
        project().Sources.Items(c.sourceWithoutModes).ModeWorks.Clear();
        main_->ActCalcAll->trigger();
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text, NoModeText);
        EXPECT_TRUE(WorkFolderEmpty());
        if (c.sheets.empty()) {
            EXPECT_TRUE(Requests.empty());
            EXPECT_TRUE(ui.Opened.empty());
            EXPECT_FALSE(fs::exists(Folder() / "report.xls"));
            continue;
        }
        EXPECT_EQ(project().ReportCounter, static_cast<int>(c.sheets.size()));
        ASSERT_EQ(ui.Opened.size(), 1u);
        EXPECT_EQ(SheetNamesWithXlrd(Folder() / "report.xls"), c.sheets);
        EXPECT_EQ(ReadWithXlrd(Folder() / "report.xls", static_cast<int>(c.sheets.size()) - 1).Sheet,
            c.sheets.back());
    }
}

// A refused mode (a missing to-line, an unknown link point, X = 0, a length
// too long for the engine's field) once had the empty template saved and
// opened as its report, after the user had picked the file. The refusal is
// now said first, and nothing is asked or written.
TEST_F(CalcActions, ARefusedModeIsSaidBeforeTheReportDialogAndWritesNothing)
{
    struct Case {
        const char* what;
        std::function<void(model::TProject&)> spoil;
        const char* message; // a part of the message
    };
    const Case cases[] = {
        { "missing to-line", [](model::TProject& p) { p.Sources.Items(0).ModeWorks.Items(1).To = "0999"; },
            "Линия 0999 отсутствует." },
        { "unknown link point",
            [](model::TProject& p) { p.Sources.Items(0).ModeWorks.Items(1).JumperStart = "нет"; },
            "Точка начала перемычки" },
        { "X = 0", [](model::TProject& p) { p.Sources.Items(0).XMax = 0; },
            "Сопротивления R и X источника в максимальном режиме должны быть оба больше нуля" },
        { "oversized length",
            [](model::TProject& p) { p.Sources.Items(0).Lines.Items(0).Parcels.Items(0).Length = 1e12; },
            "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Messages.clear();
        ui.Opened.clear();
        Requests.clear();
        project().LoadFromFile(fs::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
        c.spoil(project());
        main_->SetSelectedIndices(0, 0, 1);
        main_->ActCalcSingle->trigger();
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_NE(ui.Messages[0].Text.indexOf(QString::fromUtf8(c.message)), -1)
            << ui.Messages[0].Text.toStdString();
        EXPECT_TRUE(Requests.empty());
        EXPECT_TRUE(ui.Opened.empty());
        EXPECT_FALSE(fs::exists(Folder() / "report.xls"));
        EXPECT_TRUE(WorkFolderEmpty());
    }
}

// An older project file may hold two lines of a source whose numbers read back
// alike (a line "0101" added beside the sample's line "0101", which reads back
// as "101"): it opens, and a mode whose line name (or back-up "До") finds both
// is refused before the report dialog, naming both. The mode once calculated
// the first line without a word, whichever the user meant.
TEST_F(CalcActions, AModeWhoseLineNameFindsTwoLinesIsRefused)
{
    struct Case {
        const char* what;
        int doubledSource; // the source given a second line of its first line's number
        int source;
        int mode;
        const char* message;
    };
    const QString refusal = QStringLiteral(
        " соответствуют несколько линий: «%1» (источник «%2», линия 1 в списке) и «%1» (источник «%2», линия "
        "2 в "
        "списке). Дайте линиям разные номера (нули в начале номера и пробелы не учитываются).\n источник: ПС "
        "Южная\n режим работы: (101 - %3)");
    const Case cases[] = {
        { "the line alone", 0, 0, 0, "Номеру линии «101»|101|ПС Южная|" },
        { "the back-up mode's from-line", 0, 0, 1, "Номеру линии «101»|101|ПС Южная|201" },
        { "the back-up mode's to-line", 1, 0, 1, "Номеру линии «201»|201|ПС Северная|201" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model::TProject older;
        older.LoadFromFile(fs::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
        model::TLineList& lines = older.Sources.Items(c.doubledSource).Lines;
        auto copy = std::make_unique<model::TLine>();
        copy->Assign(lines.Items(0));
        copy->Name = lines.Items(0).Name.str() == "101" ? "0101" : "0201";
        lines.Add(std::move(copy));
        older.SaveToFile(Folder() / "older.o10");

        ui.Messages.clear();
        Requests.clear();
        project().LoadFromFile(Folder() / "older.o10");
        const model::TLineList& read = project().Sources.Items(c.doubledSource).Lines;
        ASSERT_EQ(read.GetCount(), 2);
        EXPECT_EQ(read.Items(0).Name, read.Items(1).Name);
        main_->SetSelectedIndices(c.source, 0, c.mode);
        main_->ActCalcSingle->trigger();
        const QStringList parts = QString::fromUtf8(c.message).split(u'|');
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text, parts[0] + refusal.arg(parts[1], parts[2], parts[3]));
        EXPECT_TRUE(Requests.empty());
        EXPECT_FALSE(fs::exists(Folder() / "report.xls"));
        EXPECT_TRUE(WorkFolderEmpty());
    }
}

// A mode the engine itself fails (here an engine that stops at once, and a
// 15 kV source, whichever side refuses it) leaves no report; when every mode
// of a run fails, nothing is written or opened.
TEST_F(CalcActions, WhenEveryModeFailsNoReportIsWritten)
{
    static const unsigned char failing[] = "#!/bin/sh\nexit 1\n";
    struct Case {
        const char* what;
        std::function<void(model::TProject&)> spoil;
    };
    const Case cases[] = {
        { "failing engine",
            [](model::TProject& p) { p.Engine.Files.Engine = std::span(failing, sizeof failing - 1); } },
        { "15 kV", [](model::TProject& p) { p.Sources.Items(0).U = 15; } },
    };
    for (const Case& c : cases) {
        for (QAction* action : { main_->ActCalcSingle, main_->ActCalcAll }) {
            SCOPED_TRACE(std::string(c.what) + " " + action->objectName().toStdString());
            ui.Messages.clear();
            ui.Opened.clear();
            project().LoadFromFile(fs::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
            project().Engine.Files = model::TEngineFiles::Carried();
            c.spoil(project());
            main_->SetSelectedIndices(0, 0, 0);
            action->trigger();
            EXPECT_FALSE(ui.Messages.empty());
            EXPECT_EQ(project().ReportCounter, 0);
            EXPECT_TRUE(ui.Opened.empty());
            EXPECT_FALSE(fs::exists(Folder() / "report.xls"));
            EXPECT_TRUE(WorkFolderEmpty());
        }
    }
}

TEST_F(CalcActions, AFailedModeSkipsOnlyTheRestOfItsSource)
{
    // Source 0's first mode names a to-line that does not exist: its second
    // mode is skipped, source 1's mode is calculated.
    project().Sources.Items(0).ModeWorks.Items(0).To = "0999";
    main_->ActCalcAllVdt->trigger();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_NE(ui.Messages[0].Text.indexOf(QStringLiteral("Линия 0999 отсутствует.")), -1)
        << ui.Messages[0].Text.toStdString();
    EXPECT_TRUE(project().VdtMode);
    EXPECT_EQ(project().ReportCounter, 1);
    ASSERT_EQ(ui.Opened.size(), 1u);
    EXPECT_EQ(SheetNamesWithXlrd(Folder() / "report.xls"), std::vector<std::string> { "201" });
    const TReadBack book = ReadWithXlrd(Folder() / "report.xls");
    EXPECT_EQ(book.Sheet, "201");
    EXPECT_EQ(book.At("B16"), "ВДТ-2");
    EXPECT_TRUE(WorkFolderEmpty());
}

TEST_F(CalcActions, AllModesEndAtAMissingFromLineWithTheReportSoFar)
{
    // Source 1's mode names a line the source does not have: its message, and
    // the report of source 0's modes is saved (no read outside the lines).
    project().Sources.Items(1).ModeWorks.Items(0).From = "0999";
    main_->ActCalcAll->trigger();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, QStringLiteral("Линия 0999 отсутствует."));
    EXPECT_EQ(project().ReportCounter, 2);
    ASSERT_EQ(ui.Opened.size(), 1u);
    EXPECT_EQ(SheetNamesWithXlrd(Folder() / "report.xls"), (std::vector<std::string> { "101", "101 - 201" }));
    EXPECT_EQ(ReadWithXlrd(Folder() / "report.xls", 1).Sheet, "101 - 201");
    EXPECT_TRUE(WorkFolderEmpty());
}

TEST_F(CalcActions, OnTheSchemePageTheSingleModeActionsAreDisabled)
{
    main_->PageControl()->SetActivePageIndex(1);
    EXPECT_FALSE(main_->ActCalcSingle->isEnabled());
    EXPECT_FALSE(main_->ActCalcSingleVdt->isEnabled());
    main_->ActCalcSingle->trigger();
    EXPECT_TRUE(Requests.empty());
    EXPECT_TRUE(main_->ActCalcAll->isEnabled());
    EXPECT_TRUE(main_->ActCalcAllVdt->isEnabled());
    main_->PageControl()->SetActivePageIndex(0);
    EXPECT_TRUE(main_->ActCalcSingle->isEnabled());
    EXPECT_TRUE(main_->ActCalcSingleVdt->isEnabled());
}

// A report named with a dot once lost everything from its last dot on, and
// replaced a file of that shorter name without a word ("отчёт вар.1.2" went
// to "отчёт вар.1.xls"). Every calculation command writes the name as typed
// with ".xls" after it, and asks before it replaces that file; "Нет" shows
// the dialog again.
TEST_F(CalcActions, AReportNameWithADotIsKeptWholeAndReplacedOnlyAfterAQuestion)
{
    const std::string older = "an older report";
    std::ofstream(Folder() / "отчёт вар.1.xls", std::ios::binary) << older;
    const QString typed = Path("отчёт вар.1.2");
    const fs::path written = Folder() / "отчёт вар.1.2.xls";
    const QString question
        = QString::fromStdString(written.string()) + QStringLiteral(" уже существует.\nЗаменить его?");
    for (QAction* action :
        { main_->ActCalcSingle, main_->ActCalcSingleVdt, main_->ActCalcAll, main_->ActCalcAllVdt }) {
        SCOPED_TRACE(action->objectName().toStdString());
        fs::remove(written);
        main_->SetSelectedIndices(1, 0, 0);

        // A new name: written whole, nothing asked.
        ui.Messages.clear();
        ui.Opened.clear();
        Requests.clear();
        NextAnswers = { typed };
        action->trigger();
        EXPECT_TRUE(ui.Messages.empty()) << (ui.Messages.empty() ? "" : ui.Messages[0].Text.toStdString());
        ASSERT_TRUE(fs::exists(written));
        EXPECT_EQ(ui.Opened, std::vector<QString> { QString::fromStdString(written.string()) });
        EXPECT_EQ(platform::ReadFileBytes(Folder() / "отчёт вар.1.xls"), older);

        // The same name again: asked about the file written; "Нет" shows the
        // dialog again, and Cancel there leaves the report as it was.
        std::ofstream(written, std::ios::binary) << "the report of the first run";
        ui.Messages.clear();
        ui.Opened.clear();
        Requests.clear();
        NextAnswers = { typed, QString() };
        ui.Answers = { mrNo };
        action->trigger();
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text, question);
        EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(Requests.size(), 2u);
        EXPECT_EQ(Requests[1].FileName, typed) << "the dialog again, with the name typed";
        EXPECT_EQ(platform::ReadFileBytes(written), "the report of the first run");
        EXPECT_TRUE(ui.Opened.empty());

        // "Да" replaces it.
        ui.Messages.clear();
        NextAnswers = { typed };
        ui.Answers = { mrYes };
        action->trigger();
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text, question);
        EXPECT_NE(platform::ReadFileBytes(written), "the report of the first run");
        EXPECT_EQ(ui.Opened.size(), 1u);
        EXPECT_EQ(platform::ReadFileBytes(Folder() / "отчёт вар.1.xls"), older);
        EXPECT_TRUE(WorkFolderEmpty());
    }
    // A name that ends with ".xls" is taken as it is.
    ui.Messages.clear();
    NextAnswers = { Path("plan.rev.xls") };
    main_->ActCalcSingle->trigger();
    EXPECT_TRUE(fs::exists(Folder() / "plan.rev.xls"));
    EXPECT_FALSE(fs::exists(Folder() / "plan.rev.xls.xls"));
}

// The report dialog lists "REP.XLS" among the workbooks; chosen there it was
// written as "REP.XLS.xls" beside it, the file chosen left as it was. The
// extension is the report's in any letter case: the question is about
// REP.XLS, and "Да" replaces it. The dialog offers what is written: "*.xls".
TEST_F(CalcActions, AReportNamedInUpperCaseIsThatFile)
{
    struct Case {
        const char* chosen;
        const char* written;
        bool exists; // a file of that name is there before
    };
    const Case cases[] = {
        { "REP.XLS", "REP.XLS", true },
        { "Отчёт.Xls", "Отчёт.Xls", false },
        { "rep.XLSX", "rep.XLSX.xls", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        if (c.exists)
            std::ofstream(Folder() / c.chosen, std::ios::binary) << "an older report";
        main_->SetSelectedIndices(1, 0, 0);
        ui.Messages.clear();
        ui.Opened.clear();
        Requests.clear();
        NextAnswers = { Path(c.chosen) };
        ui.Answers = { mrYes };
        main_->ActCalcSingle->trigger();
        const fs::path written = Folder() / c.written;
        if (c.exists) {
            ASSERT_EQ(ui.Messages.size(), 1u);
            EXPECT_EQ(ui.Messages[0].Text,
                QString::fromStdString(written.string()) + QStringLiteral(" уже существует.\nЗаменить его?"));
        } else {
            EXPECT_TRUE(ui.Messages.empty()) << ui.Messages[0].Text.toStdString();
        }
        ASSERT_EQ(Requests.size(), 1u);
        EXPECT_EQ(Requests[0].Filter, QStringLiteral("Excel file(*.xls)|*.xls"));
        EXPECT_EQ(ui.Opened, std::vector<QString> { QString::fromStdString(written.string()) });
        EXPECT_EQ(ReadWithXlrd(written).Sheet, "201");
        EXPECT_FALSE(
            fs::exists(Folder() / (std::string(c.chosen) + ".xls")) && c.written == std::string(c.chosen));
        EXPECT_TRUE(WorkFolderEmpty());
    }
}

// A folder that cannot take the report was found only after the engine had
// run, and said in English ("Can not create a file: ... Permission denied").
// The choice is checked first; the message names the file and the system's
// reason, and the dialog is shown again.
TEST_F(CalcActions, AReportFolderThatCannotTakeTheFileIsSaidBeforeTheRun)
{
    std::ofstream(Folder() / "a-file", std::ios::binary) << "not a folder";
    fs::create_directories(Folder() / "taken.xls");
    struct Case {
        const char* typed;
        const char* written;
        int error;
    };
    std::vector<Case> cases = {
        { "no-such-folder/report", "no-such-folder/report.xls", ENOENT },
        { "a-file/report", "a-file/report.xls", ENOTDIR },
        { "taken", "taken.xls", EISDIR },
    };
    // The owner of a folder without write permission may still write there
    // when it is the superuser.
    if (::geteuid() != 0) {
        fs::create_directories(Folder() / "locked");
        fs::permissions(Folder() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({ "locked/report", "locked/report.xls", EACCES });
    }
    for (const Case& c : cases) {
        for (QAction* action : { main_->ActCalcSingle, main_->ActCalcAll }) {
            SCOPED_TRACE(std::string(c.typed) + " " + action->objectName().toStdString());
            ui.Messages.clear();
            ui.Opened.clear();
            Requests.clear();
            project().ReportCounter = 0;
            NextAnswers = { Path(c.typed), QString() };
            main_->SetSelectedIndices(1, 0, 0);
            action->trigger();
            ASSERT_EQ(ui.Messages.size(), 1u);
            EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtError);
            EXPECT_EQ(ui.Messages[0].Text,
                QStringLiteral("Не удалось записать файл ") + Path(c.written) + QStringLiteral(": ")
                    + QString::fromStdString(platform::SystemErrorText(c.error)));
            EXPECT_EQ(Requests.size(), 2u) << "the dialog again";
            // Nothing ran: no sheet was read, nothing opened.
            EXPECT_EQ(project().ReportCounter, 0);
            EXPECT_TRUE(ui.Opened.empty());
            EXPECT_TRUE(WorkFolderEmpty());
        }
    }
    if (::geteuid() != 0)
        fs::permissions(Folder() / "locked", fs::perms::owner_all);
}

} // namespace
