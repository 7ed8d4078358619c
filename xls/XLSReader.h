#pragma once
// TXLSReader: a BIFF8 workbook (the stream "Workbook" of a compound file) into
// the workbook model. Every record has one handler; a handler reads only
// inside its record, and a record too short for its fields, an index outside
// its table or a cell outside the sheet raises EXLSError, never more.

#include "xls/BIFFStream.h"
#include "xls/MSOData.h"
#include "xls/XLSFormulaParser.h"
#include "xls/XLSPtgParser.h"
#include "xls/XLSValue.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xls {

class TXLSFile;
class TWorkbook;
struct TDefinedName;
class TSheet;
class TCell;
class TRow;

class TXLSReader {
public:
    explicit TXLSReader(TXLSFile& file);
    TXLSReader(const TXLSReader&) = delete;
    TXLSReader& operator=(const TXLSReader&) = delete;

    // Clears the workbook and reads the file into it.
    void Read(const std::filesystem::path& fileName, std::string_view password);
    // The same from the bytes of a compound file.
    void ReadBytes(std::span<const std::uint8_t> bytes, std::string_view password);

private:
    void TakePassword(std::string_view password);
    void NoteCutSheet();
    void NoteMissingStrings();
    struct TRecord {
        std::uint16_t Number = 0;
        // Where the stream holds it: valid until the next record is read.
        std::span<const std::uint8_t> Body;
    };

    void ReadCompoundFile(TCFile& file);
    bool Next();
    void Dispatch();
    bool FetchContinue();
    std::string_view BodyText() const
    {
        return { reinterpret_cast<const char*>(FRec.Body.data()), FRec.Body.size() };
    }

    TSheet* CurrentSheet();
    // The workbook's sheet that the file's sheet (its place among the
    // BOUNDSHEET records) became; -1 for one refused or not in the list.
    int ModelSheet(int fileSheet) const;
    // The cell of the current sheet; nullptr outside a worksheet substream.
    TCell* CellAt(std::uint16_t row, std::uint16_t column);
    void ApplyFormat(TCell& cell, int xf);

    void ReadFilePass();
    void ReadBoundSheet();
    void ReadFont();
    void ReadFormat();
    void ReadXF();
    void ReadStyle();
    void ReadPalette();
    void ReadSST();
    // Characters of a string that may continue in CONTINUE records; false when
    // the body ended without one.
    bool ReadContinuedChars(std::size_t& at, std::size_t count, bool wide, std::u16string& out);
    void ReadLabelSST();
    void ReadLabel();
    void ReadRK();
    void ReadMulRK();
    void ReadNumber();
    void ReadBoolErr();
    // A BLANK's or MULBLANK's cell.
    void KeepBlank(std::uint16_t row, std::uint16_t column, std::uint16_t xf);
    void ReadBlank();
    void ReadMulBlank();
    void ReadFormula();
    void ReadString();
    void ReadRow();
    void ReadColInfo();
    void ReadMergeCells();
    void ReadSetup();
    void ReadHeaderFooter(bool header);
    void ReadWindow2();
    void ReadPane();
    void ReadSCL();
    void ReadHLink();
    void ReadHLinkTooltip();

    void SetNumber(TCell& cell, double value, int xf);
    void ReadValidation();
    void ReadDrawingGroup();
    // A drawing record and the CONTINUE records after it, as one.
    void ReadDrawingRecords();
    // Drawing data some writers store in a CONTINUE record after an OBJ, a
    // TXO's parts or a nested substream.
    void ReadDrawingInContinue();
    void ReadTextObject();
    void ApplyNames();
    bool KeepName(const TXLSLinkName& name, int index);
    // Keeps a name as the file's tokens: its NAME record and what the indexes
    // it holds point at. False when the tokens are no BIFF8 tokens or point
    // outside the file's link table.
    bool KeepTokens(const TXLSLinkName& name, TDefinedName& kept, std::vector<std::uint16_t>& uses);
    // Points the names that names kept as tokens use at their positions among
    // the defined names kept (by the file's indexes they were read with).
    void LinkKeptNames();
    bool UsesDroppedName(const std::vector<std::uint16_t>& uses) const;
    void PrepareCheck();
    bool Compiles(int sheet, std::string_view formula);
    void DecodeFormulas();
    void CheckValidationFormulas();
    void PlaceDrawings();
    void PlaceComment(TSheet& sheet, const TMSOShapeComment& note, int width, int height);

    // A FORMULA record's tokens, decoded once the whole file (names, shared
    // formulas) is read.
    struct TStoredFormula {
        int Sheet = 0;
        int Row = 0;
        int Column = 0;
        std::uint16_t Options = 0;
        std::string Tokens;
        // Where its FORMULA record starts in the stream.
        std::int64_t Offset = 0;
    };
    // Formulas left out because a reference of theirs has no text that
    // compiles back to it: how many, where the first was, what it named.
    struct TUnwritten {
        int Count = 0;
        int Sheet = 0;
        int Row = -1;
        int Column = -1;
        std::int64_t Offset = 0;
        std::string Reference;
    };
    void NoteUnwritten(TUnwritten& lost, int count, int sheet, int row, int column, std::int64_t offset);
    void WarnUnwritten();

    TXLSFile& FFile;
    TWorkbook& FWorkbook;
    std::u16string FPassword;
    // The password as the caller gave it.
    std::string FPasswordText;
    std::unique_ptr<TBIFFStream> FStream;
    TRecord FRec;
    bool FHeld = false;
    // Where the last record read ends: the records of a stream cut short and
    // filled up with zeros end there.
    std::int64_t FRecordsEnd = 0;
    std::string FDrawing;

    int FSubstreamDepth = 0;
    // The depth of the BOF whose substream is being passed over; 0 when none.
    int FSkipFromDepth = 0;
    bool FGlobalsDone = false;
    // The file's sheet being read (counted by substreams); the indexes of the
    // file (its link table, its names' scopes) count the same way.
    int FSheetIndex = 0;
    // Each of the file's sheets: its index among the workbook's sheets, -1
    // when its name was refused.
    std::vector<int> FModelSheets;
    bool FFontsCleared = false;
    bool FXFsCleared = false;
    bool FFrozen = false;
    int FPendingRow = -1;
    int FPendingColumn = -1;
    int FPendingXF = -1;
    int FLastXF = -1;
    bool FLastIsDate = false;
    // The shared strings, UTF-8; the cells share their texts.
    std::vector<TVariant> FSST;
    // The strings the SST record counts, which some writers count beyond
    // what its table holds; the cells that name one it lacks, and the sheet
    // (the workbook's) and record of the first.
    std::uint32_t FSSTCounted = 0;
    int FMissingStrings = 0;
    int FMissingStringsSheet = 0;
    std::int64_t FMissingStringsOffset = 0;
    // The rows a file gives no format of their own, with their XF fields.
    std::vector<std::pair<TRow*, std::uint16_t>> FRowsWithoutFormat;
    std::vector<TStoredFormula> FFormulas;
    TUnwritten FUnwrittenCells;
    TUnwritten FUnwrittenValidations;
    std::unique_ptr<TPtgParser> FPtgParser;
    // What the formulas read are compiled with, to see that a save can write them.
    std::unique_ptr<TXLSLinkTable> FCheckLinks;
    std::unique_ptr<TXLSFormulaParser> FCheckParser;
    // Beside each of the workbook's DefinedNames: its 1-based index in the
    // file and the names its formula uses.
    struct TKeptName {
        std::uint16_t Index = 0;
        std::vector<std::uint16_t> Uses;
    };
    std::vector<TKeptName> FKeptNames;
    // The 1-based indexes of the file's names that were left out.
    std::vector<std::uint16_t> FDroppedNames;
    TMSOData FMsoData;
};

} // namespace xls
