#pragma once
// The workbook's link table: the linked workbooks (SUPBOOK: this workbook, other
// workbooks, the add-in pseudo-workbook), the XTI entries (EXTERNSHEET) that 3-D
// tokens index, the defined names of this workbook (NAME) and the names used
// from other workbooks (EXTERNNAME). It reads and builds those record bodies,
// resolves the reference texts of the formula compiler and produces the
// reference texts of the decoder.
//
// Reading a workbook: ResetOwnDocument, then each BOUNDSHEET name through
// OwnDocument().AddSheetName and each SUPBOOK, EXTERNNAME, EXTERNSHEET and NAME
// body through its Read method, in file order; the formula decoder then finds
// every sheet, book and name it needs here.
// Writing one: Clear, each sheet's name through OwnDocument().AddSheetName,
// EnsureSheetXtis, the defined names through OwnDocument().AddName, then every
// formula compiled once (which adds the books, sheets and names the formulas
// need); then the records: WriteSupBook for each document (followed by its
// WriteExternName records when it is not this workbook), WriteExternSheet, and
// WriteName for each defined name.

#include "xls/XLSRanges.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

// A resolved cell, area, name or external reference, passed between the formula
// compiler, the decoder and the link table.
struct TXLSReference {
    enum : std::uint8_t {
        Cell = 1,
        Area = 2,
        Cell3D = 3,
        Cell3DRange = 4, // a cell over a range of sheets
        Area3D = 5,
        Xti = 6, // decoder only: the sheet part of an XTI entry
        DefinedName = 7,
        ExternalName = 8,
        ExternalCell = 9,
        ExternalArea = 10,
    };

    // The reference text on input; the produced text in the decoder.
    std::string Text;
    std::uint8_t Kind = 0;
    std::uint16_t XtiIndex = 0;
    std::uint16_t Row1 = 0, Row2 = 0;
    std::uint8_t Col1 = 0, Col2 = 0;
    bool Row1Abs = false, Row2Abs = false, Col1Abs = false, Col2Abs = false;
    // 1-based index of a defined name or external name.
    std::uint16_t NameIndex = 0;
};

struct TXLSLinkName {
    std::string Name;
    // A defined name: the sheet of its first area, 0xFFFF while unknown. An
    // external name read from a file: the 16 bits at bytes 2-3 of its body.
    std::uint16_t SheetIndex = 0xFFFF;
    TRangeRects Areas;
    // 0 for a user name; 1..14 for the built-in names (the BIFF8 code plus 1).
    std::uint8_t BuiltIn = 0;
    // The record body as read; empty for a name made in memory.
    std::string RawBody;
    // The sheet a sheet-local name belongs to, as its index + 1; 0 for a
    // global name (the NAME record's itab).
    std::uint16_t Scope = 0;
    // The NAME option flags (hidden 0x0001, function 0x0002, built-in 0x0020
    // ...); the built-in flag follows BuiltIn when written.
    std::uint16_t Options = 0;
    // The name's formula tokens as read; with HasTokens, the tokens the writer
    // writes for a name that is no list of areas (compiled from its text).
    std::string Tokens;
    bool HasTokens = false;
};

// An index in the tokens of a defined name kept as the file had it, and what
// it points at: a save points it at the same in the file it writes.
struct TXLSTokenLink {
    // The offset of the 16-bit index in the NAME record's body.
    std::size_t Offset = 0;
    // A defined name of this workbook (its text and scope, 0 global or the
    // sheet + 1); else a sheet link: the document (-1 this workbook, else its
    // position in the workbook's linked documents) and its first and last
    // sheet as the file has them (0xFFFF a deleted sheet).
    bool IsName = false;
    std::string Name;
    std::uint16_t Scope = 0;
    // A name kept among the workbook's defined names: its position there (a
    // file may hold two names of one text and scope); -1 for a named range,
    // a print area or print titles, found by text and scope.
    int DefinedName = -1;
    int Document = -1;
    std::uint16_t FirstSheet = 0;
    std::uint16_t LastSheet = 0;
    bool operator==(const TXLSTokenLink&) const = default;
};

// The built-in name codes plus 1 that the library itself uses.
constexpr std::uint8_t BuiltInPrintArea = 7;
constexpr std::uint8_t BuiltInPrintTitles = 8;

// The text of a built-in value 1..14 ("Print_Area" for 7); empty otherwise.
std::string_view BuiltInNameText(std::uint8_t builtIn);

// A record that follows a linked workbook's SUPBOOK and EXTERNNAME records:
// the cached values of its cells (XCT, then its CRN records), as read.
struct TXLSCacheRecord {
    std::uint16_t Number = 0;
    std::string Body;
    bool operator==(const TXLSCacheRecord&) const = default;
};

class TXLSLinkDocument {
public:
    TXLSLinkDocument() = default;
    // Copies hold copies of the names.
    TXLSLinkDocument(const TXLSLinkDocument& other);
    TXLSLinkDocument& operator=(const TXLSLinkDocument& other);

    // The decoded file name; empty for this workbook and the add-in workbook.
    std::string FileName;
    bool IsSelf = false;
    bool IsAddIn = false;
    // The SUPBOOK body as read; written back unchanged while the document
    // lists the sheets it listed (a DDE or OLE link stays one).
    std::string RawBody;
    // A DDE or OLE link ("server|topic", no sheets): its names are items of
    // free text, each meant by its exact text.
    bool IsDdeOrOle = false;
    // The cached values of the linked workbook's cells, written after its
    // names: what formulas show of it while it is not at hand.
    std::vector<TXLSCacheRecord> Cache;

    // Appends a name. A built-in one takes its text from the built-in list.
    TXLSLinkName& AddName(
        std::string_view name, const TRangeRects& areas, std::uint16_t sheetIndex, std::uint8_t builtIn);
    int NameCount() const { return static_cast<int>(FNames.size()); }
    TXLSLinkName& Name(int index) const;
    // Position of the first name of exactly that text; 0xFFFF when absent.
    std::uint16_t IndexOfName(std::string_view name) const;
    // The name a formula of the sheet (0-based; -1 none) means by the text, in
    // any letter case: the sheet's own name first, then a global one, then
    // any; 0xFFFF when there is none.
    std::uint16_t FindName(std::string_view name, int sheet) const;
    // The name of exactly that scope (0 global, else the sheet + 1) and text,
    // else of that text in another letter case; 0xFFFF when there is none.
    std::uint16_t FindScopedName(std::string_view name, std::uint16_t scope) const;

    // Appends the sheet name when it is not listed yet.
    void AddSheetName(std::string_view name);
    int SheetCount() const { return static_cast<int>(FSheetNames.size()); }
    const std::string& SheetName(int index) const;
    // 0xFFFF when absent (exact comparison).
    std::uint16_t IndexOfSheet(std::string_view name) const;

    // Empties sheet names, names and the file name.
    void Reset();

private:
    friend class TXLSLinkTable;
    std::vector<std::string> FSheetNames;
    std::vector<std::unique_ptr<TXLSLinkName>> FNames;
    // The number of sheets RawBody lists.
    std::size_t FSheetsRead = 0;
};

// What the sheet part of a reference text (the text before "!") names: sheets
// of this workbook, or of the linked workbook of that file name; the first and
// the last sheet, the same for one sheet.
struct TSheetPart {
    bool Own = true;
    std::string FileName;
    std::string First;
    std::string Last;
    bool operator==(const TSheetPart&) const = default;
};

// The sheets a sheet part may name: this workbook's, and a linked workbook's
// (by its file name).
struct TSheetNames {
    std::function<bool(std::string_view sheet)> Own;
    std::function<bool(std::string_view fileName, std::string_view sheet)> OfBook;
};

// A sheet part read as the formula compiler reads it, or nothing when it is
// none. A name in single quotes (a doubled quote standing for one) that is a
// sheet of this workbook is that sheet whatever it holds ('Data[1]', 'A:B',
// 'It''s'), before any reading as a book or a range of sheets. Then two names
// in quotes joined by ":" ('A':'B', '[Book.xls]A:B':'C') are a range; a name
// with a book in brackets ([Book.xls]Sheet1, 'C:\data\[Book.xls]Sheet 1') is
// a sheet of that book (the whole text after the book when the book has a
// sheet of that name, else First:Last); any other is one sheet of this
// workbook or First:Last.
std::optional<TSheetPart> ReadSheetPart(std::string_view part, const TSheetNames& names);
// The sheet part, in single quotes, that ReadSheetPart reads back as these
// sheets ('Sheet1', 'Sheet1:Sheet3', 'A':'B' where a sheet is named "A:B",
// 'C:\data\[Book.xls]Sheet1'); nothing when no text does (a linked
// workbook's sheet whose text names a sheet of this workbook).
std::optional<std::string> SheetPartText(const TSheetPart& part, const TSheetNames& names);

struct TXLSXti {
    std::uint16_t Document = 0;
    std::uint16_t FirstSheet = 0;
    std::uint16_t LastSheet = 0;
    bool operator==(const TXLSXti&) const = default;
};

class TXLSLinkTable {
public:
    // Holds exactly one document: this workbook.
    TXLSLinkTable();
    TXLSLinkTable(const TXLSLinkTable&) = delete;
    TXLSLinkTable& operator=(const TXLSLinkTable&) = delete;

    // Frees all documents and XTI entries and starts again with a new own document.
    void Clear();
    // Empties the own document and marks it this workbook again.
    void ResetOwnDocument();
    // Finds or adds the XTI entry (own document, i, i) of every sheet of this
    // workbook, in sheet order.
    void EnsureSheetXtis();
    // The index of the first equal entry; when none, appends one if add is set,
    // else answers 0xFFFF.
    std::uint16_t FindOrAddXti(int document, std::uint16_t first, std::uint16_t last, bool add);
    // The first document of that file name (an empty name finds only the add-in
    // document); else a new one, the add-in document when the name is empty.
    int FindOrAddDocument(std::string_view fileName);
    // Appends a copy of a document of another table (not this workbook's).
    void AddDocument(const TXLSLinkDocument& document);

    int DocumentCount() const { return static_cast<int>(FDocuments.size()); }
    TXLSLinkDocument& Document(int index) const;
    TXLSLinkDocument& OwnDocument() const { return *FOwn; }
    int OwnDocumentIndex() const;
    int XtiCount() const { return static_cast<int>(FXti.size()); }
    const TXLSXti& Xti(int index) const;

    // Record bodies from the reader. Failures raise EXLSError 14.
    void ReadSupBook(std::string_view body);
    void ReadExternName(std::string_view body);
    void ReadExternSheet(std::string_view body);
    // XCT or CRN: kept with the linked document read last; ignored after this
    // workbook's own SUPBOOK.
    void ReadCacheRecord(std::uint16_t number, std::string_view body);
    // Appends a defined name, kept whether or not its formula could be read;
    // a formula that names an XTI entry the table does not hold leaves the
    // name unread, or raises EXLSError 14 when strict.
    void ReadName(std::string_view body, bool strict = false);

    // Record bodies for the writer.
    std::string WriteSupBook(int document) const;
    std::string WriteExternName(int document, int name) const;
    std::string WriteExternSheet() const;
    // A defined name of this workbook, rebuilt from its areas. A name read from
    // a file whose formula was not a list of areas is written as it was read.
    std::string WriteName(int name);

    // Resolution of a reference text for the compiler: fills ref and answers
    // true, or answers false. Sheets, documents, names and XTI entries that the
    // text needs are added.
    bool ResolveCell(std::string_view text, TXLSReference& ref) const;
    bool ResolveArea(std::string_view text, TXLSReference& ref) const;
    bool Resolve3D(std::string_view text, TXLSReference& ref);
    // The name a formula of the sheet (0-based; -1 none) means by the text.
    bool ResolveDefinedName(std::string_view text, TXLSReference& ref, int sheet = -1) const;
    bool ResolveExternal(std::string_view text, TXLSReference& ref);
    bool ResolveExternalName(std::string_view text, TXLSReference& ref);

    // The text of a reference of kind Xti, DefinedName or ExternalName: the
    // quoted sheet part ('Sheet1', 'Sheet1:Sheet3', 'C:\data\[Book.xls]Sheet1',
    // see SheetPartText), the name, or both. A name local to a sheet of
    // another workbook carries that sheet ('[Book.xls]Sheet1'!Name), and an
    // item of a DDE or OLE link that is no plain name is quoted
    // ('Server|Topic'!'R1C1,2'), so that the text compiles to the same name
    // again. An index outside the table raises EXLSError 14; a reference that
    // no text compiles back to (a linked workbook's sheet whose text names a
    // sheet of this workbook) raises EXLSError 13 with what it refers to.
    std::string ReferenceText(const TXLSReference& ref) const;
    // The sheets of this workbook and of its linked workbooks, as the
    // compiler reads sheet parts against them.
    TSheetNames SheetNames() const;

    // BIFF8 encoded file names (characters 1 and 3 standing for drive and folder
    // marks), both ways.
    static std::string EncodeFileName(std::string_view fileName);
    static std::string DecodeFileName(std::string_view encoded, bool wide);

private:
    // The first linked workbook of that file name; -1 when there is none.
    int FindDocument(std::string_view fileName) const;
    void ParseName(TXLSLinkName& name, bool strict);
    void PointAtOwnSheet(TXLSLinkName& name, std::size_t formulaAt, bool strict);

    std::vector<std::unique_ptr<TXLSLinkDocument>> FDocuments;
    std::vector<TXLSXti> FXti;
    TXLSLinkDocument* FOwn = nullptr;
};

// A sheet, book or name part of a reference text between single quotes, with a
// quote inside it doubled; as it is when it needs no quotes.
std::string QuoteSheetPart(std::string_view text);
// Removes surrounding single quotes and undoubles the quotes inside.
std::string UnquoteSheetPart(std::string_view text);

} // namespace xls
