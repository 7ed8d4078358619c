/*
 * Changes the workbook model and starts its loads and saves. TXLSFile owns one TWorkbook, which
 * owns the sheets and the format tables; a sheet points back to its workbook and reaches the
 * tables through it, so the tables have to be made before the first sheet and freed after the
 * last. Names pass a check before a sheet takes them, and a rename is carried into the formulas,
 * validations and defined names of the whole workbook. Loads and saves are left to a reader or
 * writer made for that one call.
 */
#include "xls/XLSFile.h"

#include "xls/XLSError.h"
#include "xls/XLSReader.h"
#include "xls/XLSStrings.h"
#include "xls/XLSWriter.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace xls {

namespace {

bool IsBlankOrControl(char c)
{
    // The cast keeps bytes above 127 from counting as negative, and so as control characters,
    // where char is signed.
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

// ---------------------------------------------------------------------------
// TSheet

TSheet::TSheet(TWorkbook& workbook)
    : FWorkbook(&workbook)
    , FCells(*this)
    , FColumns(*this)
    , FRows(*this)
    , FRanges(*this)
    , FPageSetup(*this)
{
}

TSheet::~TSheet() = default;

TFormatContext& TSheet::FormatContext() const
{
    return FWorkbook->FormatContext();
}

// The check throws before anything is changed. After it the work runs in a fixed order: gather all
// sheet names, switch FName, then rewrite every text that may name the sheet.
void TSheet::SetName(std::string_view name)
{
    if (name == FName)
        return;
    if (const int code = FWorkbook->Sheets().CheckName(name, this))
        throw EXLSError(code);
    TSheets& sheets = FWorkbook->Sheets();
    // The names formulas were written against, this one's old name among them.
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(sheets.Count()));
    for (int s = 0; s < sheets.Count(); ++s)
        names.push_back(sheets.GetItem(s).Name());
    // This has to follow the gathering of names, which needs the old one, and precede the walk
    // below, whose lambda reads FName by reference as the new name.
    const std::string old = std::exchange(FName, std::string(name));
    // A sheet that had no name cannot be named in a formula, so there is nothing to rewrite.
    if (old.empty())
        return;
    // Formulas name sheets by their names: they follow the new one, or every
    // later save would fail on a sheet that is no more.
    const auto rename
        = [&](const std::string& formula) { return RenameSheetInFormula(formula, old, FName, names); };
    for (int s = 0; s < sheets.Count(); ++s) {
        TSheet& sheet = sheets.GetItem(s);
        TCells& cells = sheet.Cells();
        for (int i = 0; i < cells.Count(); ++i) {
            TCell& cell = cells.ItemAt(i);
            // Only cells with extras are asked for a formula, and only a non-empty one is set
            // again, so a rename leaves plain cells untouched.
            if (cell.Extras().empty())
                continue;
            const std::string formula = cell.GetFormula();
            if (!formula.empty())
                cell.SetFormula(rename(formula));
        }
        for (int v = 0; v < sheet.Validations().Count(); ++v) {
            TCellValidation& validation = sheet.Validations().Items(v);
            validation.Formula1 = rename(validation.Formula1);
            validation.Formula2 = rename(validation.Formula2);
        }
    }
    for (TDefinedName& defined : FWorkbook->DefinedNames)
        defined.Formula = rename(defined.Formula);
}

void TSheet::GroupRows(int first, int last)
{
    if (last < first)
        return;
    // Both ends are checked before the first row is raised, so a refused range changes no row.
    if (!IsValidRow(first) || !IsValidRow(last))
        throw EXLSError(5);
    // Levels add up over calls: grouping 2..4 and then 3..3 raises row 3 by two and rows 2 and 4
    // by one.
    for (int row = first; row <= last; ++row)
        FRows.GetItem(row).Indent();
}

void TSheet::GroupColumns(int first, int last)
{
    if (last < first)
        return;
    if (!IsValidColumn(first) || !IsValidColumn(last))
        throw EXLSError(5);
    // GetItem is asked for each number in the range, so columns that hold no cell are grouped too.
    for (int column = first; column <= last; ++column)
        FColumns.GetItem(column).Indent();
}

bool TSheet::GetUsedRange(int& firstRow, int& lastRow, int& firstColumn, int& lastColumn) const
{
    // The four results are left as the caller had them when there is no cell.
    if (FCells.Count() == 0)
        return false;
    // Each bound starts at the opposite limit of the sheet, so the first cell replaces all four: a
    // lone cell in row 7, column 3 gives rows 7..7 and columns 3..3.
    firstRow = 65535;
    lastRow = 0;
    firstColumn = 255;
    lastColumn = 0;
    for (int i = 0; i < FCells.Count(); ++i) {
        const TCell& cell = FCells.ItemAt(i);
        firstRow = std::min(firstRow, cell.Row());
        lastRow = std::max(lastRow, cell.Row());
        firstColumn = std::min(firstColumn, cell.Column());
        lastColumn = std::max(lastColumn, cell.Column());
    }
    return true;
}

// Settings are not looked at: a sheet with another zoom, page setup or protection still counts as
// new, and Assign overwrites them.
bool TSheet::IsNew() const
{
    return FCells.IsEmpty() && FRows.IsEmpty() && FColumns.IsEmpty() && FRanges.Count() == 0
        && FCellCoords.Count() == 0 && FImages.Count() == 0 && FValidations.Count() == 0
        && FComments.Count() == 0;
}

void TSheet::Assign(const TSheet& source)
{
    // Tested first, so assigning a filled sheet to itself does nothing instead of failing as not
    // new.
    if (&source == this)
        return;
    if (source.FWorkbook != FWorkbook)
        throw std::invalid_argument("A sheet is copied only within its own workbook.");
    if (!IsNew())
        throw std::logic_error("A sheet is copied only into a new sheet.");
    FCells.CopyFrom(source.FCells);
    FColumns.CopyFrom(source.FColumns);
    FRows.CopyFrom(source.FRows);
    for (int i = 0; i < source.FRanges.Count(); ++i)
        FRanges.Add().Assign(source.FRanges.Get(i));
    FPageSetup.Assign(source.FPageSetup);
    for (int i = 0; i < source.FCellCoords.Count(); ++i)
        FCellCoords.Add(source.FCellCoords.Get(i));
    for (int i = 0; i < source.FImages.Count(); ++i) {
        const TXLSImage& image = source.FImages.Get(i);
        // Add makes the entry, and the assignment then puts the source's picture over it, so the
        // placement numbers passed here do not last.
        FImages.Add(image.Data, 0, image.Column, image.Row, 0, 0, 1, 1) = image;
    }
    // Each validation is copied into an object of its own, so a later edit on one sheet does not
    // reach the other.
    for (int i = 0; i < source.FValidations.Count(); ++i)
        FValidations.Add(std::make_unique<TCellValidation>(source.FValidations.Items(i)));
    for (int i = 0; i < source.FComments.Count(); ++i) {
        const TCellComment& comment = source.FComments.Items(i);
        TCellComment& copy = FComments.GetComment(comment.Row(), comment.Column());
        copy.SetAuthor(comment.Author());
        copy.SetText(comment.Text());
        copy.SetFormatting(comment.Formatting());
        copy.SetWidth(comment.Width());
        copy.SetHeight(comment.Height());
        copy.SetAlwaysShown(comment.AlwaysShown());
    }
    // The settings are copied one by one: a new public field of TSheet has to be added here too,
    // or copies silently lose it.
    ProtectionHash = source.ProtectionHash;
    ProtectionOptions = source.ProtectionOptions;
    Protected = source.Protected;
    ScenariosProtection = source.ScenariosProtection;
    ObjectsProtection = source.ObjectsProtection;
    ProtectionRecordsAsRead = source.ProtectionRecordsAsRead;
    Visible = source.Visible;
    HiddenState = source.HiddenState;
    MacroSheet = source.MacroSheet;
    ShowGrid = source.ShowGrid;
    RightToLeft = source.RightToLeft;
    ShowHeaders = source.ShowHeaders;
    ShowZeros = source.ShowZeros;
    FrozenRows = source.FrozenRows;
    FrozenColumns = source.FrozenColumns;
    Zoom = source.Zoom;
    PageBreakPreview = source.PageBreakPreview;
}

// ---------------------------------------------------------------------------
// TSheets

TSheets::TSheets(TWorkbook& workbook)
    : FWorkbook(&workbook)
{
}

TSheet& TSheets::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index (" + std::to_string(index) + ") out of bounds !");
    return *FSheets[index];
}

TSheet* TSheets::FindByName(std::string_view name) const
{
    for (const auto& sheet : FSheets)
        if (sheet->Name() == name)
            return sheet.get();
    return nullptr;
}

int TSheets::CheckName(std::string_view name, const TSheet* renamed) const
{
    // The length is counted in UTF-16 units, so the byte size of the string would not do for
    // letters that take several bytes.
    const std::size_t length = Utf16Length(name);
    if (length == 0 || length > 255)
        return 7;
    // An empty name would pass this test as well; the length test before it makes sure that it
    // gets code 7 and not 6.
    if (std::all_of(name.begin(), name.end(), IsBlankOrControl))
        return 6;
    if (name.find_first_of(ForbiddenSheetNameChars) != std::string_view::npos)
        return 6;
    for (const auto& sheet : FSheets)
        if (sheet.get() != renamed && sheet->Name() == name)
            return 6;
    return 0;
}

TSheet& TSheets::Add(std::string_view name)
{
    if (const int code = CheckName(name))
        throw EXLSError(code);
    return AddUnchecked(name);
}

TSheet& TSheets::AddAsRead(std::string_view name)
{
    const std::size_t length = Utf16Length(name);
    if (length == 0 || length > 255)
        throw EXLSError(7);
    if (FindByName(name) != nullptr)
        throw EXLSError(6);
    return AddUnchecked(name);
}

TSheet& TSheets::AddUnchecked(std::string_view name)
{
    auto sheet = std::make_unique<TSheet>(*FWorkbook);
    // The name is set directly, since SetName would run CheckName and refuse names that AddAsRead
    // lets through. Callers have done their own check.
    sheet->FName = name;
    // Count is read before the sheet is appended, so it is the place the sheet is about to take.
    sheet->FIndex = Count();
    // The list holds pointers, so references to sheets stay valid when it grows; AddCopy relies on
    // this for its source.
    FSheets.push_back(std::move(sheet));
    return *FSheets.back();
}

TSheet& TSheets::AddCopy(const TSheet& source, std::string_view name)
{
    if (&source.Workbook() != FWorkbook)
        throw std::invalid_argument("A sheet is copied only within its own workbook.");
    TSheet& sheet = Add(name);
    try {
        sheet.Assign(source);
    } catch (...) {
        // The sheet just added is the last one, so this takes away exactly the half-filled copy.
        FSheets.pop_back();
        throw;
    }
    return sheet;
}

// ---------------------------------------------------------------------------
// TWorkbook

TWorkbook::TWorkbook(int sheetCount)
    : FSheets(*this)
{
    MakeFormatTables();
    for (int i = 1; i <= sheetCount; ++i)
        FSheets.Add("Sheet" + std::to_string(i));
}

// FSheets is declared before the tables, so without this body the members' own destruction would
// free the tables first.
TWorkbook::~TWorkbook()
{
    // The sheets' items look at the format tables as they go.
    FSheets.Clear();
}

// Assigning the new tables frees the old ones, so no sheet may be left when this runs again. The
// context object stays in place and only its pointers change; its LoadState is kept.
void TWorkbook::MakeFormatTables()
{
    FFormatStrings = std::make_unique<TFormatStrings>();
    FFonts = std::make_unique<TVirtualFontTable>();
    FXFs = std::make_unique<TVirtualXFTable>();
    FFormatContext.Fonts = FFonts.get();
    FFormatContext.XFs = FXFs.get();
    FFormatContext.FormatStrings = FFormatStrings.get();
    FFormatContext.Palette = &FPalette;
}

void TWorkbook::Clear()
{
    // The sheets go first, while the tables they use still exist. The code page and the list
    // separator are not reset.
    FSheets.Clear();
    MakeFormatTables();
    FPalette.Reset();
    FLinkTable.Clear();
    ProtectionHash = 0;
    Protected = false;
    WindowProtection = 0;
    FromFile = false;
    Enciphered = false;
    FilePassword.clear();
    Date1904 = false;
    DefinedNames.clear();
    LinkedDocuments.clear();
    Styles.clear();
}

platform::CodePage TWorkbook::TextCodePage() const
{
    return CodePageOf(FCodePage);
}

// ---------------------------------------------------------------------------
// TXLSFile

TXLSFile::TXLSFile()
{
    SetCodePage(0);
    SetListSeparator(',');
}

void TXLSFile::Clear()
{
    FWorkbook.Clear();
    FLoaded = false;
    FWarnings.clear();
}

void TXLSFile::OpenFile(const std::filesystem::path& fileName, std::string_view password)
{
    TXLSReader reader(*this);
    reader.Read(fileName, password);
    // A failed read throws and never gets here, so Loaded is not set for it.
    FLoaded = true;
}

void TXLSFile::OpenBytes(std::span<const std::uint8_t> bytes, std::string_view password)
{
    TXLSReader reader(*this);
    reader.ReadBytes(bytes, password);
    FLoaded = true;
}

void TXLSFile::SaveAs(const std::filesystem::path& fileName, std::optional<std::string_view> password)
{
    TXLSWriter writer(*this);
    // No password and an empty password are different requests: only the first leaves the choice
    // to Save.
    if (!password)
        writer.Save(fileName);
    else
        writer.SaveWithPassword(fileName, *password);
}

void TXLSFile::SetCodePage(std::uint32_t codePage)
{
    CodePageOf(codePage); // refuses the code pages we have no table for
    // Reached only for an accepted code page, so a refused one leaves the old setting. After 0,
    // CodePage gives 1251.
    FWorkbook.FCodePage = codePage == 0 ? 1251 : codePage;
}

} // namespace xls
