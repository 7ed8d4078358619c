#pragma once
// TXLSWriter: the workbook model as a BIFF8 workbook, one stream "Workbook" in
// a new compound file, enciphered with RC4 when a password is given.
//
// The records are laid out in a buffer that goes to the file each time it
// fills (an enciphered stream is laid out whole first); the file is written
// beside the target and renamed over it only when everything succeeded, so a
// failed save leaves the old file as it was.

#include "xls/CFile.h"
#include "xls/Encryption.h"
#include "xls/MSOData.h"
#include "xls/XLSFormulaParser.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xls {

class TXLSFile;
class TWorkbook;
struct TDefinedName;
class TSheet;
class TCell;

// The largest record body BIFF8 readers take.
constexpr std::size_t MaxRecordBody = 8224;

// Fills the link table as a save writes it: this workbook first, then the
// workbooks and links the file linked to (LinkedDocuments), this workbook's
// sheets and their XTI entries, then the defined names (the sheets' named
// ranges, print areas and print titles, then the workbook's other names, whose
// formulas are not compiled yet). Answers, for each of the workbook's
// DefinedNames, the position of its name in the link table.
std::vector<int> PrepareLinkTable(TWorkbook& workbook, TXLSLinkTable& links);

// Compiles the formulas of the workbook's DefinedNames into the link table's
// names at the given positions, and lays out those kept as the file's tokens;
// a failure raises EXLSError 8.
void CompileDefinedNames(
    TWorkbook& workbook, TXLSLinkTable& links, TXLSFormulaParser& parser, const std::vector<int>& positions);

// The NAME record of a defined name kept as the file's tokens, its indexes
// pointed at the sheet links and names of a table that PrepareLinkTable laid
// out (positions as it answered); a name it uses that the table does not hold
// raises EXLSError 8.
std::string KeptNameBody(const TDefinedName& name, TXLSLinkTable& links, const std::vector<int>& positions);

class TXLSWriter {
public:
    explicit TXLSWriter(TXLSFile& file);
    TXLSWriter(const TXLSWriter&) = delete;
    TXLSWriter& operator=(const TXLSWriter&) = delete;

    // Without a password: a workbook read from a file is enciphered exactly
    // when its file was, with the password that opened it; one made here is
    // enciphered with the default password when it has a password hash.
    void Save(const std::filesystem::path& fileName);
    // A non-empty password (at most 15 UTF-16 units) enciphers the stream.
    void SaveWithPassword(const std::filesystem::path& fileName, std::string_view password);

    // The whole workbook stream, unenciphered and unfilled (for tests and the
    // encrypted save).
    std::vector<std::uint8_t> BuildStream(bool withFilePass);

private:
    struct TSharedString;

    // Record primitives over the stream being built.
    std::size_t Begin(std::uint16_t number);
    void End(std::size_t header);
    void Byte(std::uint8_t value) { FOut.push_back(value); }
    void Word(std::uint16_t value)
    {
        FOut.push_back(static_cast<std::uint8_t>(value));
        FOut.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void DWord(std::uint32_t value);
    void Double(double value);
    void Bytes(std::string_view bytes) { FOut.insert(FOut.end(), bytes.begin(), bytes.end()); }
    void Record(std::uint16_t number, std::string_view body);
    void WordRecord(std::uint16_t number, std::uint16_t value);
    // Where the next byte goes in the stream.
    std::size_t Position() const { return FFlushed + FOut.size(); }
    // Between records: the buffer goes to the sink once it is full.
    void MaybeFlush();
    void PutDWordAt(std::size_t position, std::uint32_t value);

    // BuildStream in two steps: everything that may fail on the workbook's
    // content (formulas, names) before anything is laid out, then the records.
    void Prepare();
    void Emit(bool withFilePass);

    void PrepareNames();
    void BuildDrawings();
    void WriteLinkTable();
    void WriteDrawingGroup();
    void WriteValidations(int sheetIndex);
    void BuildSharedStrings();
    std::uint32_t SharedStringCount() const { return static_cast<std::uint32_t>(FSSTStarts.size() - 1); }
    // A text cell whose text goes into the shared strings (not a formula's).
    bool IsSharedText(const TCell& cell) const;
    // Visits the cells of a sheet in write order.
    template<class F> void ForEachCellInOrder(int sheet, F visit) const;
    void WriteGlobals(bool withFilePass);
    void WriteFonts();
    void WriteFormats();
    void WriteXFs();
    void WriteStyles();
    void WriteSST();
    void WriteSheet(int index);
    void WritePageSetup(TSheet& sheet);
    void WriteCell(const TCell& cell, std::uint32_t stringIndex);
    void WriteStringRecord(std::string_view text);
    // A BLANK, or a MULBLANK for blanks side by side: the XFs of the blanks
    // from firstColumn on.
    void WriteBlanks(int row, int firstColumn, const std::vector<std::uint16_t>& xfs);
    void WriteWindow(TSheet& sheet);
    void WriteMergedCells(TSheet& sheet);
    void WriteHyperlinks(TSheet& sheet);
    std::uint16_t CellXF(int xfIndex) const;
    void Progress(double value);

    TXLSFile& FFile;
    TWorkbook& FWorkbook;
    std::vector<std::uint8_t> FOut;
    // While a save writes the stream as it is made: where the full buffer
    // goes, and how many bytes went there before it.
    const TCFile::TStreamSink* FSink = nullptr;
    std::size_t FFlushed = 0;
    std::u16string FPassword;
    TBytes16 FKeyHash {};
    TFilePass FFilePass {};
    int FXFOffset = 21;
    std::vector<std::size_t> FSheetOffsets;
    // The unique shared strings in their BIFF8 form, one after the other (the
    // n-th from FSSTStarts[n] to FSSTStarts[n + 1]), and for each sheet the
    // string index of each of its texts in write order.
    std::string FSSTBytes;
    std::vector<std::uint32_t> FSSTStarts;
    std::vector<std::vector<std::uint32_t>> FCellStrings;
    // Each sheet's cells in write order; empty when the order in which they
    // joined the sheet is that order already (as in a sheet read from a file).
    std::vector<std::vector<const TCell*>> FSheetCells;
    // Compiled once before anything is written, so that the link table holds
    // every sheet and name the formulas use.
    std::unique_ptr<TXLSFormulaParser> FFormulaParser;
    std::unordered_map<const TCell*, std::string> FFormulaTokens;
    std::vector<std::vector<std::string>> FValidationBodies;
    std::unique_ptr<TMSOData> FMsoData;
    double FProgress = 0;
    double FProgressStep = 0;
};

} // namespace xls
