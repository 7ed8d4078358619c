#pragma once
// The import of the engine's report "print" into the report sheet: figures
// taken from the report's fixed columns, node numbers replaced by the names the
// user gave the points. One import for a line calculated alone, one for a
// back-up mode (two lines joined by a link).
//
// Rows and columns are counted from 1 as a spreadsheet shows them
// (model/ReportLayout.h); ReportCell is the one place that converts to the
// workbook library's count from 0. The template is laid out for these cells.
//
// An import never changes the model. An error part-way leaves the rows read so
// far in the sheet and is reported, and the mode counts as failed.

#include "model/ModeWork.h"
#include "model/ReportLayout.h"
#include "model/Source.h"

#include <string>
#include <string_view>

namespace xls {
class TCell;
class TSheet;
class TSheets;
} // namespace xls

namespace model {

// The cell at a report row and column (both from 1).
xls::TCell& ReportCell(xls::TSheet& sheet, int row, int column);

// The number of the text (decimal point "."), stored in the cell. A field the
// engine filled with asterisks (a value too wide for it) is stored as that
// text, never left blank as if the value were 0; any other text that does not
// convert (blank, letters) leaves the cell as it is.
void SetCellFloat(xls::TSheet& sheet, int row, int column, std::string_view text);

// True for a field of asterisks alone, the engine's mark of a value too wide.
bool IsOverflowField(std::string_view text);

struct TReportImportResult {
    bool Complete = false; // the whole report was read
    std::string Error; // why not; empty when complete
    int BranchRows = 0; // branch rows written
};

// The name a report sheet takes: the name, each character Excel forbids in a
// sheet name (": \ / ? * [ ]") replaced by "_", when no other sheet than
// `renamed` has it; else that followed by " (2)", " (3)", ... (the first free
// one), cut so that these stay within the 31 characters Excel allows a sheet
// name. Names are compared without regard to letter case, as Excel compares
// them.
std::string FreeSheetName(
    const xls::TSheets& sheets, const std::string& wanted, const xls::TSheet* renamed = nullptr);

// A line calculated alone: the source and the line of the run. The sheet is
// named after the line (FreeSheetName).
TReportImportResult ImportLineReport(
    std::string_view printBytes, const TSource& source, const TLine& line, xls::TSheet& sheet);

// A back-up mode: the mode and the two lines of the run, as the run found them.
// The sheet is named after the mode's caption (FreeSheetName).
struct TBackupReportRun {
    const TModeWork& Mode;
    const TSource& FromSource;
    int FromLine;
    const TSource& ToSource;
    int ToLine;

    const TLine& From() const { return FromSource.Lines.Items(FromLine); }
    const TLine& To() const { return ToSource.Lines.Items(ToLine); }
};

TReportImportResult ImportBackupReport(
    std::string_view printBytes, const TBackupReportRun& run, xls::TSheet& sheet);

// The name of a node field of a back-up report: a negative line code (a line's
// head) names its line; a node number names the end point of its section (the
// to-line's nodes follow the from-line's and its head), also where it equals a
// line code; anything else stays as it is. The dead end that the reversed head
// section of the to-line leaves is named by ImportBackupReport, which alone
// can tell it by its row.
std::string NodeNameOfReport(std::string_view field, const TBackupReportRun& run);

} // namespace model
