// The calculation of operating modes on the project: the checks and their
// messages, one mode through the real engine into the report sheet, a sheet
// of its own for every mode of a run (each from the template, names made
// free), failed modes (bad input, an engine that hangs, no report) with their
// messages, no sheet and no earlier figures, the wait box closed on every
// path, and the saved report's name.
#include "FirstInstallBooks.h"
#include "ScriptedUserInterface.h"

#include "model/EngineInput.h"
#include "model/Project.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "xls/CFile.h"
#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixtures::ScriptedUserInterface;
using Call = ScriptedUserInterface::Call;
using namespace std::chrono_literals;

using Catalogues = fixtures::FirstInstallBooks;

std::unique_ptr<model::TParcel> Section(const std::string& start, const std::string& end, double length,
    const std::string& wire, double power = 0, const std::string& trans = "")
{
    auto parcel = std::make_unique<model::TParcel>();
    parcel->StartName = start;
    parcel->EndName = end;
    parcel->Length = length;
    parcel->Wire = wire;
    parcel->Power = power;
    if (power > 0)
        parcel->Category = "1";
    parcel->Trans = trans;
    return parcel;
}

// Source 1 with line 0101 (three sections) and two modes: the line alone, and
// joined to line 0201 of source 2.
struct Fixture {
    Catalogues Books;
    ScriptedUserInterface Ui;
    model::TProject Project;
    fs::path Work = fs::temp_directory_path() / ("calc-test-" + std::to_string(::getpid()));

    Fixture()
    {
        fs::create_directories(Work);
        Project.SetUserInterface(Ui);
        Project.Engine.WorkFolderParent = Work;
        for (int s = 1; s <= 2; ++s) {
            auto source = std::make_unique<model::TSource>();
            source->Name = s == 1 ? "ПС Южная" : "ПС Северная";
            source->Number = s;
            source->U = 10;
            source->RMax = 0.5;
            source->XMax = 1.2;
            source->RMin = 0.8;
            source->XMin = 2.1;
            auto line = std::make_unique<model::TLine>();
            const std::string name = s == 1 ? "0101" : "0201";
            const std::string p = s == 1 ? "" : "2";
            line->Name = name;
            line->Parcels.Add(Section(name, p + "1", 2, "АС-70", 250, "ТМ-250"));
            line->Parcels.Add(Section(p + "1", p + "2", 1.5, "АС-50", 100, "ТМ-100"));
            line->Parcels.Add(Section(p + "1", p + "3", 0.8, "АС-35", 40));
            source->Lines.Add(std::move(line));
            auto alone = std::make_unique<model::TModeWork>();
            alone->From = name;
            source->ModeWorks.Add(std::move(alone));
            Project.Sources.Add(std::move(source));
        }
        auto backup = std::make_unique<model::TModeWork>();
        backup->From = "0101";
        backup->To = "0201";
        backup->JumperStart = "3";
        backup->JumperEnd = "23";
        backup->JumperLength = 1.2;
        backup->JumperWire = "АС-50";
        backup->CutNode = "2";
        backup->LoadChange = 70;
        Project.Sources.Items(0).ModeWorks.Add(std::move(backup));
    }
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(Work, ec);
    }

    xls::TSheets& Sheets() { return Project.XLSFile().Workbook().Sheets(); }
    xls::TSheet& Sheet(int index = 0) { return Sheets().GetItem(index); }
    std::string Text(const xls::TSheet& sheet, int row, int column)
    {
        const auto* cell = sheet.Cells().Find(row, column);
        return cell ? cell->GetValue().AsText() : std::string();
    }
    std::string Title(int index = 0) { return Text(Sheet(index), 3, 0); }
    std::vector<std::string> SheetNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Sheets().Count(); ++i)
            names.push_back(Sheet(i).Name());
        return names;
    }
    bool WorkFolderEmpty() { return fs::is_empty(Work); }

    // The engine replaced by a shell script; RealEngine in it starts the real one.
    void UseEngineScript(const std::string& body)
    {
        engineScript_ = "#!/bin/sh\n" + body;
        Project.Engine.Files.Engine
            = std::span(reinterpret_cast<const unsigned char*>(engineScript_.data()), engineScript_.size());
    }
    static std::string RealEngine()
    {
        return "'" + (fs::path(ORTAMIR_BINARY_DIR) / "engine/ovt10").string() + "'";
    }

private:
    std::string engineScript_;
};

TEST(CheckData, MessagesNameTheFirstMissingBrandAndItsPlace)
{
    struct Case {
        const char* name;
        std::function<void(model::TSourceList&)> spoil;
        std::string message;
    };
    const std::string section = "\r источник: ПС Южная\r линия: 0101\r участок: (1 - 2)";
    const std::vector<Case> cases {
        { "no source", [](auto& s) { s.Clear(); },
            "Недостаточно данных для расчета\rНеобходимо сначала создать источник питания" },
        { "mode wire before section wire",
            [](auto& s) {
                s.Items(0).ModeWorks.Items(1).JumperWire = "АС-1";
                s.Items(0).Lines.Items(0).Parcels.Items(1).Wire = "АС-2";
            },
            "Провод <АС-1> отсутствует в справочнике проводов.\r источник: ПС Южная, режим работы: (0101 - "
            "0201)" },
        { "section wire", [](auto& s) { s.Items(0).Lines.Items(0).Parcels.Items(1).Wire = "АС-2"; },
            "Провод <АС-2> отсутствует в справочнике проводов." + section },
        { "transformer", [](auto& s) { s.Items(0).Lines.Items(0).Parcels.Items(1).Trans = "ТМ-7"; },
            "Трансформатор <ТМ-7> отсутствует в справочнике трансформаторов." + section },
        { "vdt, in a run without VDTs too",
            [](auto& s) { s.Items(0).Lines.Items(0).Parcels.Items(1).AddVdt().Brand = "ВДТ-9"; },
            "Трансформатор ВДТ <ВДТ-9> отсутствует в справочнике трансформаторов ВДТ." + section },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.spoil(f.Project.Sources);
        EXPECT_FALSE(f.Project.CheckData(f.Books.View));
        EXPECT_EQ(f.Ui.Texts(Call::Message), std::vector<std::string> { c.message });
    }
    Fixture f;
    // Blanks do not count in brand look-ups.
    f.Project.Sources.Items(0).Lines.Items(0).Parcels.Items(1).Wire = "АС - 50";
    EXPECT_TRUE(f.Project.CheckData(f.Books.View));
    EXPECT_TRUE(f.Ui.Texts(Call::Message).empty());
}

// The engine stops on a wire or transformer catalogue of more than 99 rows,
// whichever rows the project uses: the check says so before any run.
TEST(CheckData, ACatalogueLongerThanTheEngineReadsIsNamedBeforeAnyRun)
{
    const auto grow = [](auto& list, int rows) {
        while (list.Count() < rows)
            list.Add(list.Items(0));
    };
    {
        Fixture f;
        grow(f.Books.Wires, 120);
        EXPECT_FALSE(f.Project.CheckData(f.Books.View));
        EXPECT_EQ(f.Ui.Texts(Call::Message),
            std::vector<std::string> {
                "В справочнике проводов 120 строк, а программа расчёта читает не более "
                "99.\rУдалите лишние строки справочника." });
    }
    {
        Fixture f;
        grow(f.Books.Trans, 100);
        EXPECT_FALSE(f.Project.CheckData(f.Books.View));
        EXPECT_EQ(f.Ui.Texts(Call::Message),
            std::vector<std::string> { "В справочнике трансформаторов 100 строк, а программа расчёта читает "
                                       "не более 99.\rУдалите лишние строки справочника." });
    }
    // 99 rows of each: checked and calculated.
    Fixture f;
    grow(f.Books.Wires, 99);
    grow(f.Books.Trans, 99);
    grow(f.Books.Vdts, 99);
    EXPECT_TRUE(f.Project.CheckData(f.Books.View));
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    model::TSchemeHit hit;
    EXPECT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    hit.ModeIndex = 1;
    EXPECT_TRUE(f.Project.CalcBackupMode(f.Books.View, hit));
    EXPECT_TRUE(f.Ui.Texts(Call::Message).empty());
}

TEST(CheckModeLine, ASourceNeedsAModeAndALine)
{
    Fixture f;
    model::TSchemeHit hit;
    EXPECT_TRUE(f.Project.CheckModeLine(hit));
    f.Project.Sources.Items(0).Lines.Clear();
    EXPECT_FALSE(f.Project.CheckModeLine(hit));
    f.Project.Sources.Items(0).ModeWorks.Clear();
    EXPECT_FALSE(f.Project.CheckModeLine(hit));
    EXPECT_EQ(f.Ui.Texts(Call::Message),
        (std::vector<std::string> { "Недостаточно данных для расчета\rНеобходимо сначала создать линию",
            "Недостаточно данных для расчета\r + Необходимо сначала создать режим работы" }));
}

TEST(CalcMode, LineAndBackupModesFillTheReportAndTheFolderGoesAtTheEnd)
{
    Fixture f;
    ASSERT_TRUE(f.Project.CheckData(f.Books.View));
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    model::TSchemeHit hit;
    ASSERT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    EXPECT_EQ(f.Title(), "Сеть 10 кВ ист.пит. ПС Южная линия 0101");
    EXPECT_EQ(f.Sheet().Name(), "0101");
    EXPECT_EQ(hit.LineIndex, 0);

    EXPECT_EQ(f.Project.Sheet, &f.Sheet(0));

    hit.ModeIndex = 1;
    ASSERT_TRUE(f.Project.CalcBackupMode(f.Books.View, hit));
    // The back-up mode has a sheet of its own after the line's, which keeps
    // its title and its rows.
    EXPECT_EQ(f.SheetNames(), (std::vector<std::string> { "0101", "0101 - 0201" }));
    EXPECT_EQ(f.Project.Sheet, &f.Sheet(1));
    EXPECT_EQ(f.Title(1),
        "Сеть 10 кВ ист.пит. ПС Южная линия 0101 - ист. пит. ПС Северная линия 0201 (до узла 2) (нагрузка - "
        "70  %)");
    EXPECT_EQ(f.Title(0), "Сеть 10 кВ ист.пит. ПС Южная линия 0101");
    EXPECT_EQ(f.Project.ToSourceIndex, 1);
    EXPECT_EQ(f.Project.ToLineIndex, 0);
    EXPECT_EQ(f.Project.ReportCounter, 2);
    EXPECT_TRUE(f.Ui.Texts(Call::Message).empty());
    EXPECT_EQ(f.Ui.Texts(Call::BeginWait),
        (std::vector<std::string> {
            "Расчёт: 0101", "Вывод в Excel: 0101", "Расчёт: 0101 - 0201", "Вывод в Excel:0101 - 0201" }));
    EXPECT_FALSE(f.Ui.WaitShown());

    EXPECT_FALSE(f.WorkFolderEmpty());
    f.Project.EndCalculation();
    EXPECT_TRUE(f.WorkFolderEmpty());
}

TEST(CalcMode, KeepEngineFilesLeavesTheWorkFolderToLookAt)
{
    Fixture f;
    f.Project.KeepEngineFiles = true;
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    model::TSchemeHit hit;
    ASSERT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    f.Project.EndCalculation();
    ASSERT_FALSE(f.WorkFolderEmpty());
    const auto kept = fs::directory_iterator(f.Work)->path();
    for (const char* name : { "ip", "lin", "reg", "PRINT", "err.txt", "spravp.dat", "ovt10" })
        EXPECT_TRUE(fs::exists(kept / name)) << name;
}

TEST(CalcMode, AnEngineStopOnBadInputFailsTheModeWithItsMessageAndNoEarlierFigures)
{
    Fixture f;
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    model::TSchemeHit hit;
    ASSERT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    f.Project.EndCalculation();
    // A wire catalogue longer than the engine takes: it stops on it.
    for (int i = 0; i < 99; ++i)
        f.Books.Wires.Add(f.Books.Wires.Items(0));
    EXPECT_FALSE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    const auto messages = f.Ui.Texts(Call::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Некорректные входные данные.\r", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("В СПРАВОЧНИКЕ ПРОВОДОВ БОЛЕЕ 99 СТРОК"), std::string::npos) << messages[0];
    // The failed mode has no sheet; the earlier mode's stays as it was.
    EXPECT_EQ(f.Project.Sheet, nullptr);
    EXPECT_EQ(f.SheetNames(), std::vector<std::string> { "0101" });
    EXPECT_EQ(f.Title(), "Сеть 10 кВ ист.пит. ПС Южная линия 0101");
    EXPECT_EQ(f.Project.ReportCounter, 1);
    EXPECT_FALSE(f.Ui.WaitShown());
}

TEST(CalcMode, AnEngineThatHangsIsStoppedAndTheModeFails)
{
    Fixture f;
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    model::TSchemeHit hit;
    ASSERT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    f.Project.EndCalculation();
    f.UseEngineScript("exec sleep 30\n");
    f.Project.Engine.Timeout = 300ms;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    const auto messages = f.Ui.Texts(Call::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("отведённое время"), std::string::npos) << messages[0];
    EXPECT_EQ(f.Project.Sheet, nullptr);
    EXPECT_EQ(f.SheetNames(), std::vector<std::string> { "0101" });
    EXPECT_EQ(f.Title(), "Сеть 10 кВ ист.пит. ПС Южная линия 0101");
    EXPECT_FALSE(f.Ui.WaitShown());
}

TEST(CalcMode, ARunThatEndsWithoutAReportFailsEvenWhereTheLastModeLeftOne)
{
    // The real engine calculates the first mode; every later run in the same
    // work folder exits 0 at once, writing nothing. The first mode's report
    // must not pass for the second's.
    Fixture f;
    f.UseEngineScript("[ -e ran-once ] && exit 0\n: > ran-once\nexec " + f.RealEngine() + "\n");
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    model::TSchemeHit hit;
    ASSERT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    ASSERT_EQ(f.Title(), "Сеть 10 кВ ист.пит. ПС Южная линия 0101");
    hit.ModeIndex = 1;
    EXPECT_FALSE(f.Project.CalcBackupMode(f.Books.View, hit));
    const auto messages = f.Ui.Texts(Call::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Некорректные входные данные.", 0), 0u) << messages[0];
    // No sheet for the mode without a report: the line's sheet is not taken
    // for the back-up mode's, and stays the line's.
    EXPECT_EQ(f.Project.Sheet, nullptr);
    EXPECT_EQ(f.SheetNames(), std::vector<std::string> { "0101" });
    EXPECT_EQ(f.Title(), "Сеть 10 кВ ист.пит. ПС Южная линия 0101");
    EXPECT_EQ(f.Project.ReportCounter, 1);
    EXPECT_FALSE(f.Ui.WaitShown());
}

TEST(CalcMode, ARegimeThatFailsTheEnginesChecksSaysWhyNotItsLastProgressMark)
{
    // The real engine given a regime record that names no line it read: the
    // regime fails its check and no report is written; the trail ends with the
    // progress mark "rs1005" after the reason.
    Fixture f;
    f.UseEngineScript("printf 3199 > reg\nexec " + f.RealEngine() + "\n");
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    model::TSchemeHit hit;
    EXPECT_FALSE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    const auto messages = f.Ui.Texts(Call::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Некорректные входные данные.\r", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("НЕТ ЛИНИИ С НОМЕРОМ 3199"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find("rs1005"), std::string::npos) << messages[0];
}

TEST(CalcMode, ADamagedReportIsAFailedModeWithTheImportsMessageAndTheRowsReadSoFar)
{
    // The real engine calculates, then its report loses its last bytes (the
    // line that closes the table).
    Fixture f;
    f.UseEngineScript(f.RealEngine() + " || exit $?\nhead -c -4 PRINT > cut && mv cut PRINT\n");
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    model::TSchemeHit hit;
    EXPECT_FALSE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    const auto messages = f.Ui.Texts(Call::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Ошибка в отчёте программы расчёта", 0), 0u) << messages[0];
    EXPECT_EQ(f.Title(), "Сеть 10 кВ ист.пит. ПС Южная линия 0101");
    const auto* head = f.Sheet().Cells().Find(14, 0);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetValue().AsText(), "0101");
    EXPECT_FALSE(f.Ui.WaitShown());
}

TEST(CalcMode, EveryModeOfARunGetsASheetOfItsOwnFromTheTemplate)
{
    // The line alone, the back-up mode, the line again (its name taken) and
    // the line of source 2: four sheets after the template's, in order.
    Fixture f;
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    const std::string heading = f.Text(f.Sheet(0), 0, 0);
    ASSERT_FALSE(heading.empty());
    xls::TSheet& templateSheet = f.Sheet(0);
    const int templateRanges = templateSheet.Ranges().Count();
    const double templateWidth = templateSheet.Columns().Find(0)->Size();
    model::TSchemeHit hit;
    ASSERT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    hit.ModeIndex = 1;
    ASSERT_TRUE(f.Project.CalcBackupMode(f.Books.View, hit));
    hit.ModeIndex = 0;
    ASSERT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    ASSERT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    hit.SourceIndex = 1;
    ASSERT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0201"));
    EXPECT_TRUE(f.Ui.Texts(Call::Message).empty());
    EXPECT_EQ(f.Project.ReportCounter, 5);
    EXPECT_EQ(
        f.SheetNames(), (std::vector<std::string> { "0101", "0101 - 0201", "0101 (2)", "0101 (3)", "0201" }));
    EXPECT_EQ(f.Project.Sheet, &f.Sheet(4));
    const std::string line = "Сеть 10 кВ ист.пит. ПС Южная линия 0101";
    EXPECT_EQ(f.Title(0), line);
    EXPECT_EQ(f.Title(1).rfind(line + " - ист. пит. ПС Северная линия 0201", 0), 0u) << f.Title(1);
    EXPECT_EQ(f.Title(2), line);
    EXPECT_EQ(f.Title(3), line);
    EXPECT_EQ(f.Title(4), "Сеть 10 кВ ист.пит. ПС Северная линия 0201");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const xls::TSheet& sheet = f.Sheet(i);
        // The template's heading, merges and widths on every sheet.
        EXPECT_EQ(f.Text(sheet, 0, 0), heading);
        EXPECT_EQ(f.Sheet(i).Ranges().Count(), templateRanges);
        EXPECT_EQ(sheet.Columns().Find(0)->Size(), templateWidth);
        // The rows of its own mode: the first section starts at the line head
        // ("0101" or "0201"); a line's third section ends at its point 3, the
        // back-up mode's third row at the link's end.
        EXPECT_EQ(f.Text(sheet, 14, 0), i == 4 ? "0201" : "0101");
        EXPECT_EQ(f.Text(sheet, 16, 1), i == 4 || i == 1 ? "23" : "3");
    }
    // The line's sheets hold the line's three sections only: nothing of the
    // back-up mode's longer table before them, or after.
    for (int i : { 0, 2, 3, 4 })
        EXPECT_EQ(f.Text(f.Sheet(i), 17, 0), "") << i;
    EXPECT_NE(f.Text(f.Sheet(1), 17, 0), "");
}

TEST(CalcMode, AModeThatFailsInTheMiddleOfARunAddsNoSheetAndSpoilsNone)
{
    // The real engine, but its second run ends at once without a report.
    Fixture f;
    f.UseEngineScript("n=$(cat runs 2>/dev/null || echo 0); n=$((n + 1)); echo $n > runs\n"
                      "[ $n -eq 2 ] && exit 0\nexec "
        + f.RealEngine() + "\n");
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    model::TSchemeHit hit;
    ASSERT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, "0101"));
    hit.SourceIndex = 1;
    EXPECT_FALSE(f.Project.CalcLineMode(f.Books.View, hit, "0201"));
    EXPECT_EQ(f.Project.Sheet, nullptr);
    // Input the engine never sees fails before it, with no sheet either.
    EXPECT_FALSE(f.Project.CalcLineMode(f.Books.View, hit, "0299"));
    hit.SourceIndex = 0;
    hit.ModeIndex = 1;
    ASSERT_TRUE(f.Project.CalcBackupMode(f.Books.View, hit));
    ASSERT_EQ(f.Ui.Texts(Call::Message).size(), 2u);
    EXPECT_EQ(f.Project.ReportCounter, 2);
    EXPECT_EQ(f.SheetNames(), (std::vector<std::string> { "0101", "0101 - 0201" }));
    EXPECT_EQ(f.Title(0), "Сеть 10 кВ ист.пит. ПС Южная линия 0101");
    EXPECT_EQ(f.Title(1).rfind("Сеть 10 кВ ист.пит. ПС Южная линия 0101 - ", 0), 0u) << f.Title(1);
    EXPECT_FALSE(f.Ui.WaitShown());

    // Saved, the workbook holds both sheets; a new run starts from the
    // template again.
    f.Project.SaveReport(f.Work / "two-modes.xls");
    xls::TXLSFile saved;
    saved.OpenFile(f.Work / "two-modes.xls");
    ASSERT_EQ(saved.Workbook().Sheets().Count(), 2);
    EXPECT_EQ(saved.Workbook().Sheets().GetItem(1).Name(), "0101 - 0201");
    f.Project.EndCalculation();
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    EXPECT_EQ(f.Project.ReportCounter, 0);
    EXPECT_EQ(f.Sheets().Count(), 1);
    EXPECT_EQ(f.Title(), "");
}

TEST(CalcMode, AMissingLineIsAFailedModeWithItsName)
{
    Fixture f;
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    model::TSchemeHit hit;
    EXPECT_FALSE(f.Project.CalcLineMode(f.Books.View, hit, "0199"));
    f.Project.Sources.Items(0).ModeWorks.Items(1).To = "0299";
    hit.ModeIndex = 1;
    EXPECT_FALSE(f.Project.CalcBackupMode(f.Books.View, hit));
    EXPECT_EQ(f.Ui.Texts(Call::Message),
        (std::vector<std::string> { "Линия 0199 отсутствует.", "Линия 0299 отсутствует." }));
    EXPECT_FALSE(f.Ui.WaitShown());
}

// The sample project of examples/, every mode with and without VDTs.
struct SampleProject : Fixture {
    SampleProject()
    {
        Project.LoadFromFile(fs::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
        Project.SetUserInterface(Ui);
    }
    // The number in a cell of the sheet (row and column from 1); NaN when none.
    double Number(const xls::TSheet& sheet, int row, int column)
    {
        const auto* cell = sheet.Cells().Find(row - 1, column - 1);
        return cell && cell->GetValue().IsNumber() ? cell->GetValue().AsDouble() : std::nan("");
    }
};

// The minimum regime is that of the largest supply impedance: its currents
// are at most those of the maximum regime, at the bus and at every node.
TEST(SampleProject, MinimumRegimeCurrentsAreAtMostTheMaximumRegimeOnesAtEveryNode)
{
    for (const bool vdt : { false, true }) {
        SampleProject f;
        f.Project.VdtMode = vdt;
        ASSERT_TRUE(f.Project.CheckData(f.Books.View));
        ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
        int sheets = 0;
        for (int s = 0; s < f.Project.Sources.GetCount(); ++s) {
            const model::TSource& source = f.Project.Sources.Items(s);
            for (int m = 0; m < source.ModeWorks.GetCount(); ++m) {
                SCOPED_TRACE("source " + std::to_string(s) + ", mode " + std::to_string(m)
                    + (vdt ? ", with VDTs" : ""));
                model::TSchemeHit hit;
                hit.SourceIndex = s;
                hit.ModeIndex = m;
                const model::TModeWork& mode = source.ModeWorks.Items(m);
                ASSERT_TRUE(mode.To.empty() ? f.Project.CalcLineMode(f.Books.View, hit, mode.From.str())
                                            : f.Project.CalcBackupMode(f.Books.View, hit));
                const xls::TSheet& sheet = f.Sheet(sheets++);
                int rows = 0;
                for (int row = 14; row == 14 || !f.Text(sheet, row - 1, 0).empty(); ++row, ++rows) {
                    SCOPED_TRACE("row " + std::to_string(row));
                    const double i2Min = f.Number(sheet, row, 8), i3Min = f.Number(sheet, row, 9);
                    const double i2Max = f.Number(sheet, row, 10), i3Max = f.Number(sheet, row, 11);
                    ASSERT_FALSE(
                        std::isnan(i2Min) || std::isnan(i3Min) || std::isnan(i2Max) || std::isnan(i3Max));
                    EXPECT_LE(i2Min, i2Max);
                    EXPECT_LE(i3Min, i3Max);
                    EXPECT_LT(i2Min, i3Min);
                }
                EXPECT_GE(rows, 4);
            }
        }
        // At the source bus of 0101 by hand: E = 10.5 kV; minimum regime
        // 0.8 + j2.1 Ohm: I2 = 5.25 / 2.24722 = 2.336; maximum 0.5 + j1.2:
        // 5.25 / 1.3 = 4.038.
        EXPECT_NEAR(f.Number(f.Sheet(0), 14, 8), 2.336, 1e-9);
        EXPECT_NEAR(f.Number(f.Sheet(0), 14, 10), 4.038, 1e-9);
    }
}

// The ТМ-250 at point 1 of line 0101 feeds the rest of the line. Its own loss
// (at the busbars, less the loss of the 10 kV network up to it) is that of its
// own 250 kVA, as in the same line cut off behind it. All loads of the line
// share one load graph, so both losses peak at the same load point; the
// report's voltage loss has two decimals.
TEST(SampleProject, ASubstationThatFeedsFurtherSectionsHasTheTransformerLossOfItsOwnLoad)
{
    const auto ownLoss = [](bool cutBehind) {
        SampleProject f;
        model::TLine& line = f.Project.Sources.Items(0).Lines.Items(0);
        EXPECT_EQ(line.Parcels.Items(0).Trans, "ТМ-250");
        if (cutBehind)
            while (line.Parcels.GetCount() > 1)
                line.Parcels.Delete(line.Parcels.GetCount() - 1);
        EXPECT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
        model::TSchemeHit hit;
        EXPECT_TRUE(f.Project.CalcLineMode(f.Books.View, hit, line.Name.str()));
        const double allowed = f.Number(f.Sheet(), 15, 14);
        const double loss = f.Number(f.Sheet(), 15, 7);
        return 20 - allowed - loss;
    };
    const double feeding = ownLoss(false);
    const double alone = ownLoss(true);
    EXPECT_GT(alone, 1.0); // the resistance of the transformer counts (losses in W)
    EXPECT_NEAR(feeding, alone, 0.011);
}

TEST(SaveReport, TheReportIsSavedAsXlsAndOpened)
{
    // ".xls" in any letter case is the report's: "REP.XLS" chosen in the
    // dialog was written as "REP.xls", not the file asked about.
    const std::pair<const char*, const char*> names[] = { { "report", "report.xls" },
        { "report.xlsx", "report.xls" }, { "a.b/report.txt", "a.b/report.xls" }, { "REP.XLS", "REP.XLS" },
        { "Отчёт.Xls", "Отчёт.Xls" } };
    for (const auto& [given, saved] : names)
        EXPECT_EQ(model::TProject::ReportFileName(given), fs::path(saved));
    Fixture f;
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    f.Project.SaveReport(f.Work / "out.xlsx");
    EXPECT_TRUE(fs::exists(f.Work / "out.xls"));
    EXPECT_EQ(f.Ui.Texts(Call::ShellOpen), std::vector<std::string> { (f.Work / "out.xls").string() });
    EXPECT_TRUE(f.Ui.Texts(Call::Message).empty());

    // A desktop without a program for workbooks: said, with the full path.
    f.Ui.ShellOpenSucceeds = false;
    f.Project.SaveReport(f.Work / "out.xlsx");
    EXPECT_EQ(f.Ui.Texts(Call::Message),
        std::vector<std::string> { "Отчёт сохранён в файл " + (f.Work / "out.xls").string()
            + ", но открыть его не удалось: не найдена программа для файлов этого типа." });
}

// A report that cannot be written was said in the workbook library's English
// ("Can not create a file: …").
TEST(SaveReport, AReportThatCannotBeWrittenIsNamedWithTheReason)
{
    Fixture f;
    ASSERT_TRUE(f.Project.OpenTemplate(f.Work / "no-program-folder"));
    const fs::path report = f.Work / "no-such-folder" / "r.xls";
    try {
        f.Project.SaveReport(report);
        ADD_FAILURE() << "saved";
    } catch (const platform::EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
            "Не удалось записать файл " + report.string() + ": " + platform::SystemErrorText(ENOENT));
    }
    EXPECT_TRUE(f.Ui.Texts(Call::ShellOpen).empty());
}

// A template the user put in place of the carried one that is no workbook:
// the message names that file and what is wrong with it, under the library's
// code.
TEST(OpenTemplate, AUsersTemplateThatIsNoWorkbookIsNamedWithTheReason)
{
    Fixture f;
    fs::create_directories(f.Work / "program" / "Forms");
    const fs::path form = f.Work / "program" / "Forms" / "FormOrtamir10.xls";
    std::ofstream(form) << std::string(2000, 'x');
    try {
        f.Project.OpenTemplate(f.Work / "program");
        ADD_FAILURE() << "opened";
    } catch (const xls::ECFileError& e) {
        EXPECT_EQ(e.ErrorCode(), xls::ECFileError::CannotCreateFile);
        EXPECT_EQ(e.FileName(), form);
        EXPECT_NE(std::string(e.what()).find("\"" + form.string() + "\": not a sound compound file"),
            std::string::npos)
            << e.what();
    }
}

} // namespace
