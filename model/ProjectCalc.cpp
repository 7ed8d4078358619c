// The calculation of operating modes: the checks before a run, the report
// template, one mode calculated by the engine in the run's private work folder
// and read into the report sheet, and the saved report.
#include "Project.h"

#include "model/EngineInput.h"
#include "model/EngineRun.h"
#include "model/ReportImport.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "xls/CFile.h"

#include "ortamir_res_report_embedded.h"

namespace model {

namespace {

// Message lines are separated by a single carriage return.
constexpr const char* CR = "\r";
constexpr const char* NotEnoughData = "Недостаточно данных для расчета";
constexpr const char* BadInput = "Некорректные входные данные.";

std::string SectionPlace(const TSource& source, const TLine& line, const TParcel& parcel)
{
    return std::string(CR) + " источник: " + source.Name.str() + CR + " линия: " + line.Name.str() + CR
        + " участок: (" + parcel.StartName.str() + " - " + parcel.EndName.str() + ")";
}

} // namespace

bool TProject::CheckData(const TEngineCatalogues& Catalogues)
{
    const auto refuse = [&](const std::string& text) {
        UserInterface().ShowMessage(TMessageKind::Information, text);
        return false;
    };
    if (Sources.GetCount() == 0)
        return refuse(std::string(NotEnoughData) + CR + "Необходимо сначала создать источник питания");
    // A longer wire or transformer catalogue stops the engine on every mode,
    // whichever rows the project uses.
    const std::pair<const char*, int> books[]
        = { { "проводов", Catalogues.Wires.Count() }, { "трансформаторов", Catalogues.Trans.Count() } };
    for (const auto& [book, rows] : books)
        if (rows > EngineCatalogueRows)
            return refuse(std::string("В справочнике ") + book + " " + std::to_string(rows)
                + " строк, а программа расчёта читает не более " + std::to_string(EngineCatalogueRows) + "."
                + CR + "Удалите лишние строки справочника.");
    for (int s = 0; s < Sources.GetCount(); ++s) {
        const TSource& source = Sources.Items(s);
        for (int m = 0; m < source.ModeWorks.GetCount(); ++m) {
            const TModeWork& mode = source.ModeWorks.Items(m);
            if (!mode.JumperWire.empty() && Catalogues.Wires.IndexOfName(mode.JumperWire) < 0)
                return refuse("Провод <" + mode.JumperWire + "> отсутствует в справочнике проводов." + CR
                    + " источник: " + source.Name.str() + ", режим работы: (" + mode.From.str() + " - "
                    + mode.To.str() + ")");
        }
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            const TLine& line = source.Lines.Items(l);
            for (int p = 0; p < line.Parcels.GetCount(); ++p) {
                const TParcel& parcel = line.Parcels.Items(p);
                if (!parcel.Wire.empty() && Catalogues.Wires.IndexOfName(parcel.Wire) < 0)
                    return refuse("Провод <" + parcel.Wire + "> отсутствует в справочнике проводов."
                        + SectionPlace(source, line, parcel));
                if (!parcel.Trans.empty() && Catalogues.Trans.IndexOfName(parcel.Trans) < 0)
                    return refuse("Трансформатор <" + parcel.Trans
                        + "> отсутствует в справочнике трансформаторов."
                        + SectionPlace(source, line, parcel));
                // Also when the run is one without VDTs.
                if (parcel.HasVdt() && !parcel.Vdt->Brand.empty()
                    && Catalogues.Vdts.IndexOfName(parcel.Vdt->Brand) < 0)
                    return refuse("Трансформатор ВДТ <" + parcel.Vdt->Brand
                        + "> отсутствует в справочнике трансформаторов ВДТ."
                        + SectionPlace(source, line, parcel));
            }
        }
    }
    return true;
}

bool TProject::CheckModeLine(TSchemeHit Hit)
{
    const TSource& source = Sources.Items(Hit.SourceIndex);
    if (source.ModeWorks.GetCount() == 0) {
        UserInterface().ShowMessage(TMessageKind::Information,
            std::string(NotEnoughData) + CR + " + Необходимо сначала создать режим работы");
        return false;
    }
    if (source.Lines.GetCount() == 0) {
        UserInterface().ShowMessage(
            TMessageKind::Information, std::string(NotEnoughData) + CR + "Необходимо сначала создать линию");
        return false;
    }
    return true;
}

bool TProject::OpenTemplate(const std::filesystem::path& ProgramFolder)
{
    // A run starts here: a work folder an earlier run left (ended by an
    // exception) holds catalogues that may have changed since.
    EndCalculation();
    // A template the user put below the program folder goes first; otherwise
    // the one the program carries.
    const auto forms = platform::FindFileNoCase(ProgramFolder, "Forms");
    const auto file = forms ? platform::FindFileNoCase(*forms, "FormOrtamir10.xls") : std::nullopt;
    if (file) {
        templateBytes_ = platform::ReadFileBytes(*file, xls::TCFile::MaxFileSize);
    } else {
        const auto carried = res_report::FormOrtamir10();
        templateBytes_.assign(reinterpret_cast<const char*>(carried.data()), carried.size());
    }
    try {
        ResetReport();
    } catch (const xls::ECFileError& e) {
        // Read from memory, the workbook has no name of its own: the user's
        // template file is named.
        if (!file)
            throw;
        throw xls::ECFileError(e.ErrorCode(), e.Reason(), *file, e.SystemError());
    }
    ReportCounter = 0;
    return true;
}

void TProject::ResetReport()
{
    templateSheet_.reset();
    XLSFile().OpenBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(templateBytes_.data()), templateBytes_.size()));
    Workbook = &XLSFile().Workbook();
    Sheet = nullptr;
    if (Workbook->Sheets().Count() > 0) {
        const xls::TSheet& report = Workbook->Sheets().GetItem(0);
        templateSheet_ = std::make_unique<xls::TSheet>(*Workbook);
        templateSheet_->Assign(report);
        templateSheetName_ = report.Name();
    }
}

TEngineWorkFolder& TProject::EngineFolder(const TEngineCatalogues& Catalogues)
{
    if (!engineFolder_) {
        auto folder = std::make_unique<TEngineWorkFolder>(
            Engine.Files, Engine.WorkFolderParent, Engine.FallbackFolderParent);
        folder->WriteCatalogues(Catalogues.Wires, Catalogues.Trans, Catalogues.Vdts);
        engineFolder_ = std::move(folder);
    }
    return *engineFolder_;
}

void TProject::EndCalculation()
{
    if (KeepEngineFiles && engineFolder_)
        engineFolder_->Keep();
    engineFolder_.reset();
}

bool TProject::RunMode(const TEngineCatalogues& Catalogues, const std::string& WaitText,
    const std::function<TEngineInput()>& MakeInput, const std::function<bool()>& Import)
{
    TEngineWorkFolder& folder = EngineFolder(Catalogues);
    // Nothing of an earlier mode may pass for this one's: its report and trail
    // go, and it has no sheet until its import makes one (from the template).
    // The sheets of earlier modes stay as they are.
    folder.RemoveOutputs();
    Sheet = nullptr;
    TEngineResult result;
    {
        TWaitScope wait(UserInterface(), WaitText);
        TEngineInput input;
        try {
            input = MakeInput();
        } catch (const EEngineInputError& e) {
            UserInterface().ShowMessage(TMessageKind::Warning, e.what());
            return false;
        }
        folder.WriteFile("ip", input.Ip);
        folder.WriteFile("lin", input.Lin);
        folder.WriteFile("reg", input.Reg);
        result = folder.Run(Engine.Timeout, Engine.OnWait);
    }
    if (!result.Succeeded()) {
        UserInterface().ShowMessage(TMessageKind::Warning, std::string(BadInput) + CR + result.FailureText());
        return false;
    }
    lastTrailLine_ = result.LastTrailLine;
    return Import();
}

bool TProject::CalcLineMode(const TEngineCatalogues& Catalogues, TSchemeHit& Hit, const std::string& LineName)
{
    const TSource& source = Sources.Items(Hit.SourceIndex);
    return RunMode(
        Catalogues, "Расчёт: " + LineName,
        [&] {
            if (const auto ambiguous = AmbiguousLineProblem(Sources, &source, LineName))
                throw EEngineInputError({ *ambiguous });
            const int index = source.Lines.IndexOfName(LineName);
            if (index < 0)
                throw EEngineInputError({ "Линия " + LineName + " отсутствует." });
            LineIndex = index;
            Hit.LineIndex = index;
            return MakeLineModeInput(Sources, Hit.SourceIndex, index, VdtMode, Catalogues);
        },
        [&] { return ReadReport(Hit); });
}

bool TProject::CalcBackupMode(const TEngineCatalogues& Catalogues, TSchemeHit& Hit)
{
    const TModeWork& mode = Sources.Items(Hit.SourceIndex).ModeWorks.Items(Hit.ModeIndex);
    return RunMode(
        Catalogues, "Расчёт: " + mode.Caption(),
        [&] {
            std::vector<std::string> missing;
            const auto find = [&](const std::string& name, int& sourceIndex, int& lineIndex) {
                sourceIndex = Sources.IndexOfLine(name);
                lineIndex = sourceIndex < 0 ? -1 : Sources.Items(sourceIndex).Lines.IndexOfName(name);
                if (lineIndex < 0)
                    missing.push_back("Линия " + name + " отсутствует.");
            };
            find(mode.From.str(), FromSourceIndex, FromLineIndex);
            find(mode.To.str(), ToSourceIndex, ToLineIndex);
            if (!missing.empty())
                throw EEngineInputError(missing);
            return MakeBackupModeInput(Sources, mode, VdtMode, Catalogues);
        },
        [&] { return ReadBackupReport(Hit); });
}

std::optional<std::string> TProject::TakeReport()
{
    auto bytes = engineFolder_ ? engineFolder_->ReadReport() : std::nullopt;
    if (!bytes) {
        // A regime that fails the engine's checks writes no report.
        std::string text = BadInput;
        if (!lastTrailLine_.empty())
            text += CR + lastTrailLine_;
        UserInterface().ShowMessage(TMessageKind::Warning, text);
        return std::nullopt;
    }
    ++ReportCounter;
    // The first report of a run fills the template's own sheet, so that a run
    // of one mode gives the workbook it always gave; each later report fills
    // a fresh copy of the template's sheet, appended, and the reports of all
    // the modes are kept.
    xls::TSheets& sheets = Workbook->Sheets();
    if (ReportCounter == 1 || !templateSheet_)
        Sheet = &sheets.GetItem(0);
    else
        Sheet = &sheets.AddCopy(*templateSheet_, FreeSheetName(sheets, templateSheetName_));
    return bytes;
}

bool TProject::ReadReport(const TSchemeHit& Hit)
{
    const TSource& source = Sources.Items(Hit.SourceIndex);
    const TLine& line = source.Lines.Items(LineIndex);
    const auto bytes = TakeReport();
    if (!bytes)
        return false;
    TReportImportResult result;
    {
        TWaitScope wait(UserInterface(), "Вывод в Excel: " + platform::Utf8Left(line.Name.str(), 25));
        result = ImportLineReport(*bytes, source, line, *Sheet);
    }
    if (!result.Complete)
        UserInterface().ShowMessage(TMessageKind::Warning, result.Error);
    return result.Complete;
}

bool TProject::ReadBackupReport(const TSchemeHit& Hit)
{
    const TModeWork& mode = Sources.Items(Hit.SourceIndex).ModeWorks.Items(Hit.ModeIndex);
    const auto bytes = TakeReport();
    if (!bytes)
        return false;
    const TBackupReportRun run { mode, Sources.Items(FromSourceIndex), FromLineIndex,
        Sources.Items(ToSourceIndex), ToLineIndex };
    TReportImportResult result;
    {
        TWaitScope wait(UserInterface(), "Вывод в Excel:" + mode.Caption());
        result = ImportBackupReport(*bytes, run, *Sheet);
    }
    if (!result.Complete)
        UserInterface().ShowMessage(TMessageKind::Warning, result.Error);
    return result.Complete;
}

std::filesystem::path TProject::ReportFileName(const std::filesystem::path& FileName)
{
    std::filesystem::path name = FileName;
    // "REP.XLS", chosen in the report dialog, is that file: not "REP.xls".
    std::string extension = name.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".xls")
        name.replace_extension(".xls");
    return name;
}

void TProject::SaveReport(const std::filesystem::path& FileName)
{
    const auto name = ReportFileName(FileName);
    try {
        XLSFile().SaveAs(name);
    } catch (const xls::ECFileError& e) {
        // The library's words are English ("Can not create a file"); the
        // user reads why in the program's own.
        const std::string reason
            = e.SystemError() != 0 ? platform::SystemErrorText(e.SystemError()) : e.Reason();
        throw platform::EInOutError(name, "Не удалось записать файл " + name.string() + ": " + reason);
    }
    // Without a program for workbooks nothing opens; that once went unsaid.
    if (!UserInterface().ShellOpen(name))
        UserInterface().ShowMessage(TMessageKind::Warning,
            "Отчёт сохранён в файл " + name.string()
                + ", но открыть его не удалось: не найдена программа для файлов этого типа.");
}

} // namespace model
