// The main window's calculation commands: the operating mode selected in the
// data page, or every operating mode of every source, without or with the
// VDTs. The project does the work (checks, template, one engine run per mode,
// the saved report); this is the driver that asks for the report file and
// decides which modes run.
#include "app/UFormMain.h"

#include "app/MessageService.h"
#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "model/EngineInput.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>

#include <stdexcept>
#include <vector>

namespace {

// No default extension: the report gets ".xls" (SaveTargets.h). The filter
// offers what is written: "*.xlsx" was offered, though a report is never one.
const TFileRequest ExcelSave { true, QStringLiteral("Сохранение отчета - Ortamir10"),
    QStringLiteral("Excel file(*.xls)|*.xls"), QString(), QString() };

const QString NoSectionText
    = QStringLiteral("Недостаточно данных для расчета\rНеобходимо сначала создать описание линии");

QString MissingLineText(const std::string& name)
{
    return QStringLiteral("Линия ") + QString::fromStdString(name) + QStringLiteral(" отсутствует.");
}

// Everything a run leaves: the work folder goes (the project keeps it when
// told to), and the window may close again; on every path, exceptions included.
class TCalculationRun {
public:
    TCalculationRun(model::TProject& project, bool& calculating)
        : project_(project)
        , calculating_(calculating)
    {
        calculating_ = true;
    }
    TCalculationRun(const TCalculationRun&) = delete;
    TCalculationRun& operator=(const TCalculationRun&) = delete;
    ~TCalculationRun()
    {
        project_.EndCalculation();
        calculating_ = false;
    }

private:
    model::TProject& project_;
    bool& calculating_;
};

// The catalogues as the windows hold them, each saved first when it changed
// (wires, transformers, VDTs). A failed save ends the command with its message.
model::TEngineCatalogues SavedCatalogues()
{
    if (!FormWiresBase || !FormTransBase || !FormTransVdtBase)
        throw std::runtime_error("Справочники не загружены: расчёт невозможен.");
    FormWiresBase->SaveIfChanged();
    FormTransBase->SaveIfChanged();
    FormTransVdtBase->SaveIfChanged();
    return { FormWiresBase->List, FormTransBase->List, FormTransVdtBase->List };
}

// Whether the engine can take the mode's input (the checks a run makes before
// it writes the input files); when not, the reasons are shown.
bool InputAccepted(model::TProject& project, const model::TSchemeHit& hit, bool vdt,
    const model::TEngineCatalogues& catalogues)
{
    try {
        model::MakeModeInput(project.Sources, hit.SourceIndex, hit.ModeIndex, vdt, catalogues);
        return true;
    } catch (const model::EEngineInputError& e) {
        project.UserInterface().ShowMessage(model::TMessageKind::Warning, e.what());
        return false;
    }
}

void PrepareProject(model::TProject& project, bool vdt)
{
    project.VdtMode = vdt;
    // The window is repainted while the engine runs; the user's clicks and
    // keys wait for the run's end.
    project.Engine.OnWait = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
}

} // namespace

void TFormMain::ConnectCalcActions()
{
    const auto connectGuarded = [this](QAction* action, void (TFormMain::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] {
            // A command is never started inside a running one.
            if (!calculating_)
                RunGuarded([this, handler] { (this->*handler)(); });
        });
    };
    connectGuarded(ActCalcSingle, &TFormMain::ActCalcSingleExecute);
    connectGuarded(ActCalcSingleVdt, &TFormMain::ActCalcSingleVdtExecute);
    connectGuarded(ActCalcAll, &TFormMain::ActCalcAllExecute);
    connectGuarded(ActCalcAllVdt, &TFormMain::ActCalcAllVdtExecute);
}

void TFormMain::ActCalcSingleExecute()
{
    CalcSelectedMode(false);
}

void TFormMain::ActCalcSingleVdtExecute()
{
    CalcSelectedMode(true);
}

void TFormMain::ActCalcAllExecute()
{
    CalcAllModes(false);
}

void TFormMain::ActCalcAllVdtExecute()
{
    CalcAllModes(true);
}

void TFormMain::CalcSelectedMode(bool vdt)
{
    const model::TEngineCatalogues catalogues = SavedCatalogues();
    model::TProject& project = CurrentProject;
    PrepareProject(project, vdt);
    if (!project.CheckData(catalogues))
        return;
    model::TSchemeHit hit;
    hit.SourceIndex = SelectedSourceIndex();
    if (!project.CheckModeLine(hit))
        return;
    hit.ModeIndex = SelectedModeIndex();
    const model::TSource& source = project.Sources.Items(hit.SourceIndex);
    const model::TModeWork& mode = source.ModeWorks.Items(hit.ModeIndex);
    const int lineIndex = source.Lines.IndexOfName(mode.From.str());
    if (lineIndex < 0) {
        ShowMessage(MissingLineText(mode.From.str()));
        return;
    }
    const model::TLine& line = source.Lines.Items(lineIndex);
    // Every refusal is said before the report is asked for.
    if (mode.To.empty() && line.Parcels.GetCount() == 0) {
        ShowMessage(NoSectionText);
        return;
    }
    if (!InputAccepted(project, hit, vdt, catalogues))
        return;
    const QString fileName = ChooseSaveTarget(ExcelSave, QStringLiteral(".xls"));
    if (fileName.isEmpty())
        return;
    if (!project.OpenTemplate(ProgramFolder()))
        return;
    const TCalculationRun run(project, calculating_);
    project.ReportCounter = 0;
    bool calculated = false;
    if (mode.To.empty()) {
        hit.LineIndex = lineIndex;
        calculated = project.CalcLineMode(catalogues, hit, line.Name.str());
    } else {
        calculated = project.CalcBackupMode(catalogues, hit);
    }
    // A failed mode has said why and leaves no report: the empty template was
    // once saved and opened as if it were one.
    if (calculated)
        project.SaveReport(fileName.toStdString());
}

void TFormMain::CalcAllModes(bool vdt)
{
    const model::TEngineCatalogues catalogues = SavedCatalogues();
    model::TProject& project = CurrentProject;
    PrepareProject(project, vdt);
    if (!project.CheckData(catalogues))
        return;
    // The modes to run, found (and every refusal said) before the report is
    // asked for.
    std::vector<model::TSchemeHit> modes;
    const model::TSourceList& sources = project.Sources;
    [&] {
        for (int s = 0; s < sources.GetCount(); ++s) {
            model::TSchemeHit hit;
            hit.SourceIndex = s;
            // A source without modes or lines stops the whole run; the modes
            // before it are calculated.
            if (!project.CheckModeLine(hit))
                return;
            const model::TSource& source = sources.Items(s);
            for (int m = 0; m < source.ModeWorks.GetCount(); ++m) {
                hit.ModeIndex = m;
                const model::TModeWork& mode = source.ModeWorks.Items(m);
                if (mode.To.empty()) {
                    // A from-line that is not among the source's lines ends the
                    // run as a line without sections does, after the modes
                    // before it.
                    hit.LineIndex = source.Lines.IndexOfName(mode.From.str());
                    const bool missing = hit.LineIndex < 0;
                    if (missing || source.Lines.Items(hit.LineIndex).Parcels.GetCount() == 0) {
                        ShowMessage(missing ? MissingLineText(mode.From.str()) : NoSectionText);
                        return;
                    }
                }
                // A refused mode skips the rest of its own source only.
                if (!InputAccepted(project, hit, vdt, catalogues))
                    break;
                modes.push_back(hit);
            }
        }
    }();
    if (modes.empty())
        return;
    const QString fileName = ChooseSaveTarget(ExcelSave, QStringLiteral(".xls"));
    if (fileName.isEmpty())
        return;
    if (!project.OpenTemplate(ProgramFolder()))
        return;
    const TCalculationRun run(project, calculating_);
    project.ReportCounter = 0;
    int failedSource = -1;
    for (model::TSchemeHit hit : modes) {
        // A mode whose engine run failed skips the rest of its own source.
        if (hit.SourceIndex == failedSource)
            continue;
        const model::TSource& source = sources.Items(hit.SourceIndex);
        const model::TModeWork& mode = source.ModeWorks.Items(hit.ModeIndex);
        const bool calculated = mode.To.empty()
            ? project.CalcLineMode(catalogues, hit, source.Lines.Items(hit.LineIndex).Name.str())
            : project.CalcBackupMode(catalogues, hit);
        if (!calculated)
            failedSource = hit.SourceIndex;
    }
    // The modes that failed have said why; when none was calculated there is
    // no report to write.
    if (project.ReportCounter > 0)
        project.SaveReport(fileName.toStdString());
}
