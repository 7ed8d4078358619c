#pragma once
// The open project (TProject): the network, the state of a calculation run and
// the report workbook; and the scheme operations the scheme editor calls (hit
// tests, moves, selection, parent links, the confirmed deletes).

#include "model/EngineRun.h"
#include "model/SchemeGeometry.h"
#include "model/Source.h"
#include "model/UserInterface.h"
#include "platform/TextFile.h"
#include "xls/XLSFile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace model {

struct TEngineCatalogues;
struct TEngineInput;

// What a scheme hit test found. A hit test writes only the fields its kind
// names; the others keep the values they had.
struct TSchemeHit {
    // The draw item's Kind (1 line head; 2, 3, 4 section end; 5 mode), or
    // hkParcelLink for a section hit on its connection.
    int Kind = 0;
    int SourceIndex = 0;
    int LineIndex = 0; // line and section hits
    int ParcelIndex = 0; // section hits
    int ModeIndex = 0; // mode hits
};

// Kind of a hit on a section's connection.
constexpr int hkParcelLink = 10;

// The project file: its first line and the version this program writes; a file
// without the first line is of the old form, version 400.
inline constexpr const char* ProjectFileMagic = "Ortamir10Cad";
constexpr int ProjectFileVersion = 460;
constexpr int OldProjectFileVersion = 400;
// The largest project file read: a project of 50 lines of 300 sections each
// takes 0.8 MB.
constexpr std::uintmax_t MaxProjectFileSize = 16u << 20;

struct TProjectLoadResult {
    int Version = 0;
    // Vdts.Lost > 0 or Vdts.Damaged, and Vdts.TextAfterLine > 0 (text after
    // the file's last block, which a save does not keep): tell the user.
    TVdtBlockResult Vdts;
};

class TProject {
public:
    TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;
    ~TProject();

    TSourceList Sources;
    bool VdtMode = false; // the current calculation includes the VDTs
    bool KeepEngineFiles = false; // a run leaves the engine's work files in place
    int FromSourceIndex = 0; // the two sources of a back-up run
    int ToSourceIndex = 0;
    int LineIndex = 0; // the line of a single-line run
    int FromLineIndex = 0; // the two lines of a back-up run
    int ToLineIndex = 0;
    int ReportCounter = 0; // reports written into the workbook so far; names the current sheet
    // The report workbook, kept for the project's whole life. Made on first use:
    // an empty workbook takes milliseconds to set up, and the snapshot project
    // never needs one.
    xls::TXLSFile& XLSFile();
    // The workbook and the current sheet during a run; none outside it, and
    // none while a mode has not reached its import.
    xls::TWorkbook* Workbook = nullptr;
    xls::TSheet* Sheet = nullptr;

    // Where messages, confirmations and the wait box go. Until one is set, a
    // TNoUserInterface answers: every confirmation is refused.
    TUserInterface& UserInterface() const { return *ui_; }
    void SetUserInterface(TUserInterface& ui) { ui_ = &ui; }

    // The scheme painter's drag images; told the draw item a drag starts from.
    std::function<void(const TDrawItem&)> OnBeginDragItem;
    std::function<void(const TDrawItem&)> OnBeginDragLink;

    void Clear();
    // A deep copy of the other project's sources, sharing nothing with them
    // (the snapshot compared on closing); nothing else is copied.
    void Assign(const TProject& other);
    // Every stored field of the sources, VDTs included; not selection, link
    // flags nor parent references.
    bool IsEqual(const TProject& other) const;

    // Reads a project file into a network of its own and puts it in place of
    // Sources only when the whole file has been read: on failure
    // EProjectFileError (naming the line) and the project is as it was.
    TProjectLoadResult LoadFromText(platform::TextReader& F);
    // Writes the project file. A text the file cannot hold (a line break, a
    // character outside CP1251, a ";" where the file splits at ";", a number
    // that is not finite) fails with EProjectFileError before anything is
    // written.
    void SaveToText(platform::TextWriter& F) const;
    // The same on a file in CP1251; a save replaces the file only when written
    // whole. A file that is not a regular one or is larger than
    // MaxProjectFileSize is refused (platform::EInOutError) before it is read.
    // A save through a symbolic link replaces the file the link names. A
    // file the user may not write is replaced only with `ReadOnly` Replace:
    // the user was asked about it and said yes.
    TProjectLoadResult LoadFromFile(const std::filesystem::path& FileName);
    void SaveToFile(const std::filesystem::path& FileName,
        platform::TReadOnlyFile ReadOnly = platform::TReadOnlyFile::Refuse) const;
    // What keeps the network from being saved, naming the element; empty when
    // it can be saved.
    std::string StoredTextProblem() const;

    // Hit tests: true when something was found; Hit names it. They find only
    // what the scheme draws: a mode's label only with its back-up link
    // (TSource::HasJumperNode), a connection only where a section has a Parent.
    bool HitTest(TPixelPoint P, TSchemeHit& Hit);
    bool HitTestParcels(TPixelPoint P, TSchemeHit& Hit);
    // The draw item of the element Hit names; null where a list on the way is
    // empty. An index outside a non-empty list fails with EListError.
    TDrawItem* DrawItemOfHit(const TSchemeHit& Hit);
    void BeginDragHitItem(TPixelPoint P, const TSchemeHit& Hit);
    void BeginDragHitLink(TPixelPoint P, const TSchemeHit& Hit);
    // Places the element's draw item at the grid cell of P.
    void MoveHitItemTo(TPixelPoint P, const TSchemeHit& Hit);

    void ClearSelection();
    // The line with its sections and the modes of its jumpers.
    void SelectLine(const TSchemeHit& Hit);
    // Lines, sections and modes, stopping at the first source without lines or
    // the first line without sections.
    void SelectAll();
    // Every draw item (modes of sources without lines excepted) by (DX, DY) cells.
    void ShiftAll(int DX, int DY);
    // The selected draw items (modes of sources without lines excepted).
    void MoveSelected(int DX, int DY);
    // The largest column and row of line and section draw items, from (0, 0).
    TGridPoint GetExtent() const;
    // The least and the greatest column and row of what the scheme draws: line
    // heads, section ends and the labels of back-up links; false without any.
    bool GetDrawnBounds(TGridPoint& Least, TGridPoint& Most) const;
    // The most sections in one line; 0 without any.
    int MaxParcelCount() const;
    // Sets every section draw item's Parent: the line head for a line's first
    // section, whatever its start's name (the calculation feeds it from the
    // head), else the draw item of the section ending at its start (none when
    // there is no such section).
    void LinkParcelDrawItems();

    // Confirmed deletes: a warning with Yes and No first; only Yes goes on.
    // True when something was removed. Nothing else is adjusted.
    bool DeleteSource(const TSchemeHit& Hit);
    bool DeleteLine(const TSchemeHit& Hit);
    bool DeleteModeWork(const TSchemeHit& Hit);
    // `Name` is the element's name as the caller shows it.
    bool DeleteParcel(const TSchemeHit& Hit, const std::string& Name);

    // Removes the engine's work files "ip", "reg", "print" and "lin" from the
    // folder; missing files and files that cannot be removed are skipped.
    static void DeleteWorkFiles(const std::filesystem::path& Folder);

    // Calculation of operating modes (ProjectCalc.cpp). A run: CheckData,
    // CheckModeLine, OpenTemplate, per mode CalcLineMode or CalcBackupMode,
    // SaveReport, EndCalculation. The catalogues are those the brands are
    // checked against and the engine reads. Messages and the wait box go
    // through UserInterface(); the wait box is closed on every path.

    // How the run starts the engine (the carried one, its timeout, ...).
    TEngineSettings Engine;

    // True when every brand the project uses is in its catalogue; otherwise
    // shows a message naming the first missing one with its place.
    bool CheckData(const TEngineCatalogues& Catalogues);
    // True when the source at Hit's source index has a mode and a line.
    bool CheckModeLine(TSchemeHit Hit);
    // Reads the report template into the workbook: "Forms/FormOrtamir10.xls"
    // below the program folder when there is one, else the template the
    // program carries. The report counter starts again. Errors are exceptions
    // of the workbook library.
    bool OpenTemplate(const std::filesystem::path& ProgramFolder);
    // One mode: the line named LineName of the source at Hit's source index
    // alone (Hit's line index is set), or the back-up mode at Hit's mode index.
    // The engine runs in the run's private work folder; its report is read into
    // a sheet of its own: the first report of the run into the template's
    // sheet 0, every later one into a copy of the template's sheet as it was
    // loaded, appended after the others. False, with a message, when the mode
    // failed: input the engine cannot take, an engine that stopped, hung or
    // left no report (no sheet is added, and the earlier ones stay as they
    // are), a report that does not read (its sheet keeps the rows read so far).
    bool CalcLineMode(const TEngineCatalogues& Catalogues, TSchemeHit& Hit, const std::string& LineName);
    bool CalcBackupMode(const TEngineCatalogues& Catalogues, TSchemeHit& Hit);
    // The engine's report of the mode just run into the next report sheet.
    bool ReadReport(const TSchemeHit& Hit);
    bool ReadBackupReport(const TSchemeHit& Hit);
    // Saves the workbook under FileName with the extension ".xls" and asks the
    // user interface to open it.
    void SaveReport(const std::filesystem::path& FileName);
    static std::filesystem::path ReportFileName(const std::filesystem::path& FileName);
    // The run's work folder goes, with everything the engine left in it
    // (unless KeepEngineFiles).
    void EndCalculation();

private:
    template<class Visit> void ForEachSchemeItem(Visit visit);

    void ResetReport();
    TEngineWorkFolder& EngineFolder(const TEngineCatalogues& Catalogues);
    bool RunMode(const TEngineCatalogues& Catalogues, const std::string& WaitText,
        const std::function<TEngineInput()>& MakeInput, const std::function<bool()>& Import);
    std::optional<std::string> TakeReport();

    std::unique_ptr<xls::TXLSFile> xlsFile_;
    // The template's report sheet as loaded, kept outside the workbook's list
    // of sheets: every report after the first of a run fills a copy of it.
    // Its formats are indices into the workbook's tables, so it goes before
    // the workbook does (declared after it) and whenever the workbook loads.
    std::unique_ptr<xls::TSheet> templateSheet_;
    std::string templateSheetName_;
    std::unique_ptr<TEngineWorkFolder> engineFolder_; // during a run
    std::string templateBytes_;
    std::string lastTrailLine_;
    TUserInterface* ui_;
};

} // namespace model
