// o10tool calc IN.o10 SOURCE MODE OUT.xls [--vdt]: calculates one operating
// mode headless, the whole road the program takes: the checks, the report
// template, the engine in a private work folder, its report read into the
// workbook, saved as OUT with the extension ".xls". SOURCE and MODE are 0-based
// indices of the project's sources and of that source's modes. The catalogues
// come from the program folder (its first-install rows when it has none).
//
// A command for scripts: it opens nothing, and the report's path is all it
// writes to stdout. Messages go to stderr. Exit code 0 when the mode was
// calculated and the report written; 1 when it failed (no report is written,
// as in the program) or a file could not be read or written; 2 on wrong
// arguments.
#include "Commands.h"

#include "model/EngineInput.h"
#include "model/Project.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/StandardOutput.h"
#include "resources/catalogues/FirstInstallCatalogues.h"

#include <cstdio>
#include <string>

namespace o10tool {

namespace {

// Messages on stderr; the program's line breaks (a carriage return) as new lines.
class ConsoleUserInterface final : public model::TUserInterface {
public:
    void ShowMessage(model::TMessageKind, const std::string& Text) override { Print(Text); }
    bool AskYesNo(model::TMessageKind, const std::string& Text) override
    {
        Print(Text);
        return false;
    }
    model::TAnswer AskYesNoCancel(model::TMessageKind, const std::string& Text) override
    {
        Print(Text);
        return model::TAnswer::Cancel;
    }
    void BeginWait(const std::string&) override { }
    void EndWait() override { }
    // Never asked: the command opens nothing.
    bool ShellOpen(const std::filesystem::path&) override { return false; }

private:
    static void Print(std::string text)
    {
        for (char& c : text)
            if (c == '\r')
                c = '\n';
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

constexpr const char* Usage = "usage: o10tool calc IN.o10 SOURCE MODE OUT.xls [--vdt]";

} // namespace

int Calc(std::span<char*> args)
{
    const bool vdt = args.size() == 5 && std::string_view(args[4]) == "--vdt";
    const auto sourceIndex = args.size() >= 4 ? platform::ParseInt32(args[1]) : std::nullopt;
    const auto modeIndex = args.size() >= 4 ? platform::ParseInt32(args[2]) : std::nullopt;
    if ((args.size() != 4 && !vdt) || !sourceIndex || !modeIndex || *sourceIndex < 0 || *modeIndex < 0) {
        Fail(Usage);
        return ExitUsage;
    }

    const auto folder = platform::ProgramFolder();
    platform::InstallMissingFiles(folder, catalogues::FirstInstallCatalogues());
    model::TWireList wires;
    model::TTransList trans;
    model::TTransVdtList vdts;
    wires.LoadFromFile(folder / "spravp.dat");
    trans.LoadFromFile(folder / "spravt.dat");
    vdts.LoadFromFile(folder / "spravdt.dat");
    const model::TEngineCatalogues catalogues { wires, trans, vdts };

    ConsoleUserInterface ui;
    model::TProject project;
    project.SetUserInterface(ui);
    LoadProject(project, args[0]);
    project.VdtMode = vdt;

    if (!project.CheckData(catalogues))
        return ExitFailed;
    if (*sourceIndex >= project.Sources.GetCount()) {
        Fail("the project has no source " + std::to_string(*sourceIndex));
        return ExitUsage;
    }
    model::TSchemeHit hit;
    hit.SourceIndex = *sourceIndex;
    if (!project.CheckModeLine(hit))
        return ExitFailed;
    const model::TSource& source = project.Sources.Items(*sourceIndex);
    if (*modeIndex >= source.ModeWorks.GetCount()) {
        Fail("source " + std::to_string(*sourceIndex) + " has no mode " + std::to_string(*modeIndex));
        return ExitUsage;
    }
    hit.ModeIndex = *modeIndex;
    const model::TModeWork& mode = source.ModeWorks.Items(*modeIndex);
    if (mode.To.empty()) {
        const int line = source.Lines.IndexOfName(mode.From.str());
        if (line < 0) {
            ui.ShowMessage(model::TMessageKind::Warning, "Линия " + mode.From.str() + " отсутствует.");
            return ExitFailed;
        }
        if (source.Lines.Items(line).Parcels.GetCount() == 0) {
            ui.ShowMessage(model::TMessageKind::Warning,
                "Недостаточно данных для расчета\rНеобходимо сначала создать описание линии");
            return ExitFailed;
        }
        hit.LineIndex = line;
    }

    project.OpenTemplate(folder);
    project.ReportCounter = 0;
    const bool calculated = mode.To.empty() ? project.CalcLineMode(catalogues, hit, mode.From.str())
                                            : project.CalcBackupMode(catalogues, hit);
    project.EndCalculation();
    // The mode has said why it failed; the bare template was once saved as
    // its report and said to be saved.
    if (!calculated) {
        Fail("no report saved: the mode was not calculated");
        return ExitFailed;
    }
    const auto report = model::TProject::ReportFileName(args[3]);
    project.XLSFile().SaveAs(report);
    platform::PrintStdout("%s\n", report.string().c_str());
    return ExitOk;
}

} // namespace o10tool
