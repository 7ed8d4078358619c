#pragma once
// TXLSFile, the one object of the workbook library that the rest of the program
// holds, and the workbook model behind it: TWorkbook, its sheets and their parts.

#include "xls/XLSCells.h"
#include "xls/XLSComments.h"
#include "xls/XLSFormats.h"
#include "xls/XLSImages.h"
#include "xls/XLSLinkTable.h"
#include "xls/XLSPageSetup.h"
#include "xls/XLSPalette.h"
#include "xls/XLSRanges.h"
#include "xls/XLSValidations.h"

#include "platform/CodePage.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

class TWorkbook;

// A defined name that no sheet holds as a named range: a constant, a formula,
// a hidden or built-in name other than the print area and titles, a name over
// areas of several sheets or with relative references, a macro name. Kept as
// read, so that formulas using it keep it.
struct TDefinedName {
    std::string Name;
    // 0 for a user name; 1..14 for the built-in names (the BIFF8 code plus 1).
    std::uint8_t BuiltIn = 0;
    // The NAME option flags as read (hidden 0x0001, function 0x0002, ...).
    std::uint16_t Options = 0;
    // The sheet of a sheet-local name; -1 for a global name.
    int Scope = -1;
    // The formula, without "=".
    std::string Formula;
    // A name whose formula reads as no text the library compiles again (a
    // #REF! area, a reference to a deleted sheet, a macro name without a
    // formula, CHOOSE's jump table, an array constant, a union of areas):
    // Formula is empty and the NAME record is written back as the file had
    // it, the indexes its tokens hold pointed at the same sheets and names.
    std::string RawBody;
    std::vector<TXLSTokenLink> RawLinks;
};

class TSheet {
public:
    explicit TSheet(TWorkbook& workbook);
    TSheet(const TSheet&) = delete;
    TSheet& operator=(const TSheet&) = delete;
    ~TSheet();

    TWorkbook& Workbook() const { return *FWorkbook; }
    TCells& Cells() { return FCells; }
    const TCells& Cells() const { return FCells; }
    TColumns& Columns() { return FColumns; }
    const TColumns& Columns() const { return FColumns; }
    TRows& Rows() { return FRows; }
    const TRows& Rows() const { return FRows; }
    TRanges& Ranges() { return FRanges; }
    TPageSetup& PageSetup() { return FPageSetup; }
    TCellCoords& CellCoords() { return FCellCoords; }
    TXLSImages& Images() { return FImages; }
    TCellValidations& Validations() { return FValidations; }
    TCellComments& Comments() { return FComments; }
    TFormatContext& FormatContext() const;

    // The position in the workbook's sheets.
    int Index() const { return FIndex; }
    const std::string& Name() const { return FName; }
    // Checks the name against the workbook's other sheets: a bad one raises
    // EXLSError 7 or 6 and keeps the old name. Renaming a sheet to the name it
    // has is no change and no error.
    void SetName(std::string_view name);

    // Raise the outline level of the rows (columns) first..last by one, making
    // them as needed; nothing when last < first. A number outside the sheet
    // raises EXLSError 5.
    void GroupRows(int first, int last);
    void GroupColumns(int first, int last);

    // The smallest and largest row and column over the registered cells; false
    // when there is none.
    bool GetUsedRange(int& firstRow, int& lastRow, int& firstColumn, int& lastColumn) const;

    // True while nothing was put on the sheet: no cell, row or column made, no
    // range, page break, picture, validation or comment.
    bool IsNew() const;
    // Makes this sheet, which must be new, a deep copy of the source's content:
    // cells with their values and formats, rows and columns, merged and named
    // ranges, page setup, page breaks, pictures, validations, comments, the
    // view and protection settings and the sheet's type; not the name nor the
    // place. Formats are shared through the workbook's tables, so the source
    // is a sheet of the same workbook (listed or not), else
    // std::invalid_argument; a sheet that is not new raises std::logic_error.
    // Either refusal leaves the sheet as it was.
    void Assign(const TSheet& source);

    std::uint16_t ProtectionHash = 0;
    std::uint16_t ProtectionOptions = 0x4400;
    // The sheet is protected (a PROTECT record), with or without a password.
    bool Protected = false;
    // Whether the protection covers scenarios (SCENPROTECT) and objects
    // (OBJPROTECT), as a file gives them; empty for a record the file leaves
    // out (the protection then covers neither) and for a sheet made here.
    std::optional<std::uint16_t> ScenariosProtection;
    std::optional<std::uint16_t> ObjectsProtection;
    // The two records above are as a file had them: a save writes only those
    // the file had. A sheet made here is saved protecting both whenever it is
    // protected.
    bool ProtectionRecordsAsRead = false;
    bool Visible = true;
    // How a sheet that is not visible is hidden (the BOUNDSHEET state): 1
    // hidden, 2 very hidden (shown again only by a macro), 3 as a file has it.
    std::uint8_t HiddenState = 1;
    // An Excel 4 macro sheet (read as a worksheet is), not a worksheet: a save
    // writes it as a macro sheet again.
    bool MacroSheet = false;
    bool ShowGrid = true;
    bool RightToLeft = false;
    bool ShowHeaders = true;
    bool ShowZeros = true;
    std::uint16_t FrozenRows = 0;
    std::uint8_t FrozenColumns = 0;
    // Percent; BIFF8 allows 10..400, more than a byte holds.
    std::uint16_t Zoom = 100;
    bool PageBreakPreview = false;

private:
    friend class TSheets;

    TWorkbook* FWorkbook;
    TCells FCells;
    TColumns FColumns;
    TRows FRows;
    TRanges FRanges;
    int FIndex = 0;
    std::string FName;
    TPageSetup FPageSetup;
    TCellCoords FCellCoords;
    TXLSImages FImages;
    TCellValidations FValidations;
    TCellComments FComments;
};

// The characters Excel refuses in a sheet name: a workbook whose sheet name
// holds one is reported damaged by Excel, and formulas cannot refer to it.
inline constexpr std::string_view ForbiddenSheetNameChars = ":\\/?*[]";

class TSheets {
public:
    explicit TSheets(TWorkbook& workbook);
    TSheets(const TSheets&) = delete;
    TSheets& operator=(const TSheets&) = delete;

    TWorkbook& Workbook() const { return *FWorkbook; }
    // Outside 0..Count-1 raises std::out_of_range "List index (i) out of bounds !".
    TSheet& GetItem(int index) const;
    int Count() const { return static_cast<int>(FSheets.size()); }
    // The first sheet of exactly that name (case-sensitive), or nullptr.
    TSheet* FindByName(std::string_view name) const;
    // 0 when the name may be given, else the EXLSError code: 7 for a length
    // outside 1..255 (UTF-16 units), 6 for a name of blanks and control
    // characters only, a name holding a character Excel forbids in sheet
    // names (ForbiddenSheetNameChars), or the name of another sheet than
    // renamed.
    int CheckName(std::string_view name, const TSheet* renamed = nullptr) const;
    // Appends a sheet of that name; a bad name raises EXLSError.
    TSheet& Add(std::string_view name);
    // Appends a sheet of a name a file gives: kept as it is, though a caller
    // could not give it (one blank, a "["; other programs read such files
    // whole). Refused (EXLSError 7 or 6) only when no workbook can hold it:
    // a length outside 1..255 or the name of another sheet.
    TSheet& AddAsRead(std::string_view name);
    // Appends a sheet of that name holding a copy of the source's content (see
    // TSheet::Assign). A bad name raises EXLSError, a source of another
    // workbook std::invalid_argument; on any failure no sheet is added.
    TSheet& AddCopy(const TSheet& source, std::string_view name);
    void Clear() { FSheets.clear(); }

private:
    TSheet& AddUnchecked(std::string_view name);

    TWorkbook* FWorkbook;
    std::vector<std::unique_ptr<TSheet>> FSheets;
};

class TWorkbook {
public:
    // With that many sheets, named "Sheet1", "Sheet2", ...
    explicit TWorkbook(int sheetCount = 1);
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;
    ~TWorkbook();

    TSheets& Sheets() { return FSheets; }
    const TSheets& Sheets() const { return FSheets; }
    TFormatStrings& FormatStrings() { return *FFormatStrings; }
    TVirtualFontTable& Fonts() { return *FFonts; }
    TVirtualXFTable& XFs() { return *FXFs; }
    TXLSPalette& Palette() { return FPalette; }
    TFormatContext& FormatContext() { return FFormatContext; }
    // Defined names and linked workbooks.
    TXLSLinkTable& LinkTable() { return FLinkTable; }

    // Frees the sheets (none is left), makes the format tables and the palette
    // new and clears the link table; the load state stays.
    void Clear();
    std::uint8_t LoadState() const { return FFormatContext.LoadState; }
    void SetLoadState(std::uint8_t state) { FFormatContext.LoadState = state; }

    // The password hash of the workbook's protection, kept as a file gives it
    // whether or not the workbook is protected.
    std::uint16_t ProtectionHash = 0;
    // The file protects the workbook's structure (a PROTECT record), with or
    // without a password (the hash is 0 without one).
    bool Protected = false;
    // The workbook's windows are protected (WINDOWPROTECT), as a file gives
    // it; 0 for a workbook made here.
    std::uint16_t WindowProtection = 0;
    // A workbook read from a file is protected as its PROTECT record says; one
    // made here is protected by a password hash too.
    bool IsProtected() const { return Protected || (!FromFile && ProtectionHash != 0); }
    // Read from a file: protection and encryption are as the file gave them,
    // and a save writes them back so (see TXLSFile::SaveAs).
    bool FromFile = false;
    // The file was enciphered, and the password that opens it (the default
    // one of write-protected workbooks when the caller's did not).
    bool Enciphered = false;
    std::string FilePassword;
    // Dates count in the 1904 date system (DATEMODE 1), as the file had them.
    bool Date1904 = false;
    // The named styles of a file (STYLE records), in its order, duplicates
    // and all; those naming an XF the file does not have are left out. A
    // save of a workbook read from a file writes these, one made here the
    // six built-in styles over its fixed style XFs.
    std::vector<TXLSStyle> Styles;
    // Defined names other than the sheets' named ranges, print areas and
    // print titles.
    std::vector<TDefinedName> DefinedNames;
    // The other workbooks, DDE and OLE links and add-ins a file linked to, in
    // its order, each with its names and the cached values of its cells: a
    // save writes them back as read, so that the formulas using them keep
    // their links and what they show.
    std::vector<TXLSLinkDocument> LinkedDocuments;

    // The Windows code page of the 8-bit texts of the workbook's files, and the
    // separator of function arguments in formula texts (set through TXLSFile).
    std::uint32_t CodePage() const { return FCodePage; }
    platform::CodePage TextCodePage() const;
    char ListSeparator() const { return FListSeparator; }

private:
    friend class TXLSFile;
    void MakeFormatTables();

    TSheets FSheets;
    std::unique_ptr<TFormatStrings> FFormatStrings;
    std::unique_ptr<TVirtualFontTable> FFonts;
    std::unique_ptr<TVirtualXFTable> FXFs;
    TXLSPalette FPalette;
    TFormatContext FFormatContext;
    TXLSLinkTable FLinkTable;
    std::uint32_t FCodePage = 1251;
    char FListSeparator = ',';
};

// What a load could not read without refusing the file for it: a workbook
// stream cut short inside a sheet or before one, a sheet whose name no
// workbook can hold (empty, or another sheet's), cells that name shared
// strings the file's table lacks (read as empty texts). What is there is
// read, as other programs read it; the caller learns what is lost.
struct TXLSWarning {
    // The sheet where the stream ends (0-based): the rest of it and the
    // sheets after it are not read. For a refused sheet, its place among the
    // file's sheets; for missing strings, the sheet of the first cell naming
    // one.
    int Sheet = 0;
    // The offset in the workbook stream where it ends, or of the record that
    // runs past its end, of the refused sheet's BOUNDSHEET record, or of the
    // first cell naming a missing string.
    std::int64_t Offset = 0;
    std::string Text;
};

// The options a load reads with.
struct TXLSReadOptions {
    // Blank cells (each with its format).
    bool ReadBlanks = true;
    bool ReadRows = true;
    bool ReadColumns = true;
    bool ReadFormulas = true;
    // A formula that cannot be decoded fails the load instead of being
    // dropped; and so does each piece that other programs' files get wrong
    // and that a load otherwise takes as they do: a cell naming a shared
    // string the file does not have, a FORMAT record shorter than
    // its text, a STYLE record shorter than its fields or its name, a number
    // that is none (NaN, read as #NUM!), a formula record of an older
    // version, BIFF8 records in a "Book" stream, a damaged stream the
    // workbook does not use.
    bool StrictFormulas = false;
    // Drawings and pictures.
    bool ReadDrawings = true;
};

class TXLSFile {
public:
    // A workbook with one sheet, "Sheet1"; the code page 1251 (the program's
    // ANSI code page) and the list separator "," (the one formula texts use in
    // the other programs that read and write these files).
    TXLSFile();
    TXLSFile(const TXLSFile&) = delete;
    TXLSFile& operator=(const TXLSFile&) = delete;

    TWorkbook& Workbook() { return FWorkbook; }
    const TWorkbook& Workbook() const { return FWorkbook; }

    // True after a successful load, false after Clear.
    bool Loaded() const { return FLoaded; }
    // What the last load could not read (see TXLSWarning): a load that
    // reports a warning succeeds with what was there.
    const std::vector<TXLSWarning>& Warnings() const { return FWarnings; }
    void SetLoaded(bool loaded) { FLoaded = loaded; }
    // Empties the workbook (no sheet is left) and clears Loaded.
    void Clear();

    // Reads a BIFF8 workbook, replacing the whole model; Loaded is set only
    // when the whole file was read. A password opens an enciphered file (the
    // default password of write-protected workbooks is tried after it).
    // Failures: ECFileError (the file), EXLSError (its content),
    // std::runtime_error (its encryption or a wrong password).
    void OpenFile(const std::filesystem::path& fileName, std::string_view password = {});
    // The same from the bytes of a compound file in memory.
    void OpenBytes(std::span<const std::uint8_t> bytes, std::string_view password = {});
    // Writes the workbook as a new file (temporary file, renamed over the
    // target on success); a non-empty password enciphers it, an empty one
    // writes it plain. Without one, a workbook read from a file is enciphered
    // exactly when its file was, with the password that opened it; one made
    // here is enciphered with the default password when it has a password
    // hash. The model is not changed.
    void SaveAs(
        const std::filesystem::path& fileName, std::optional<std::string_view> password = std::nullopt);

    std::uint32_t CodePage() const { return FWorkbook.FCodePage; }
    // 0 (the ANSI code page, 1251), 1251, 866 or 1252; others raise
    // std::invalid_argument.
    void SetCodePage(std::uint32_t codePage);
    char ListSeparator() const { return FWorkbook.FListSeparator; }
    void SetListSeparator(char separator) { FWorkbook.FListSeparator = separator; }

    TXLSReadOptions ReadOptions;
    // Told the share of a load or save done, 0..1.
    std::function<void(double)> OnProgress;

private:
    friend class TXLSReader;
    TWorkbook FWorkbook;
    bool FLoaded = false;
    std::vector<TXLSWarning> FWarnings;
};

} // namespace xls
