/*
 * Keeps the workbooks, add-ins and DDE or OLE links that formulas refer to, the XTI entries that
 * pair a document with a sheet range, and the defined names, and turns reference text into indexes
 * and back. Formulas hold positions in these lists, so entries are appended and not reordered,
 * except while SUPBOOK records are read. Reading needs the own sheet names and the SUPBOOK and
 * EXTERNSHEET records before the NAME records, because ParseName looks its entries up in FXti.
 * When writing, WriteName can still add an XTI entry, so WriteExternSheet has to run after it.
 */
#include "xls/XLSLinkTable.h"

#include "xls/XLSBodyBytes.h"
#include "xls/XLSContainers.h"
#include "xls/XLSError.h"
#include "xls/XLSStrings.h"

#include <algorithm>
#include <array>

namespace xls {

namespace {

constexpr int LinkError = 14;

// The position is the code stored in a NAME record, and BuiltIn is that code plus 1, so that 0 can
// mean an ordinary name. Print_Area stands at position 6 and has BuiltIn 7. Reordering the list
// would rename the built-in names of existing files.
constexpr std::array<std::string_view, 14> BuiltInNames = { "Consolidate_Area", "Auto_Open", "Auto_Close",
    "Extract", "Database", "Criteria", "Print_Area", "Print_Titles", "Recorder", "Data_From", "Auto_Activate",
    "Auto_Deactivate", "Sheet_Title", "_FilterDatabase" };

// A reference text cut at its sheet part: the part before the first "!" that
// stands outside single quotes, and the rest after it.
bool SplitAtSheetMark(std::string_view text, std::string_view& part, std::string_view& rest)
{
    // A doubled quote flips the state twice and so leaves it unchanged. In 'It''s!'!A1 the first
    // "!" is still quoted and the cut falls at the second, giving 'It''s!' and A1.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'')
            quoted = !quoted;
        else if (text[i] == '!' && !quoted) {
            part = text.substr(0, i);
            rest = text.substr(i + 1);
            return true;
        }
    }
    return false;
}

// The text in single quotes that starts at at, a doubled quote inside
// standing for one; at moves past the closing quote.
bool TakeQuoted(std::string_view text, std::size_t& at, std::string& out)
{
    // On failure at is left alone, but out may already hold part of the text. For 'It''s' read
    // from 0, out becomes It's and at becomes 7.
    if (at >= text.size() || text[at] != '\'')
        return false;
    out.clear();
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != '\'') {
            out.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '\'') {
            out.push_back('\'');
            ++i;
        } else {
            at = i + 1;
            return true;
        }
    }
    return false;
}

// [Book.xls]Sheet1 or C:\data\[Book.xls]Sheet1: the file name (the folder and
// the book) and the text after the book.
bool SplitBook(std::string_view text, std::string& fileName, std::string& rest)
{
    const auto open = text.find('[');
    const auto close = text.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    // Dropping the brackets gives the form FileName has in the document list:
    // C:\data\[Book.xls]Sheet1 yields C:\data\Book.xls and Sheet1.
    fileName = std::string(text.substr(0, open)) + std::string(text.substr(open + 1, close - open - 1));
    rest = text.substr(close + 1);
    return !fileName.empty();
}

// First:Last, or one sheet; both parts must be there.
bool SplitSheetRange(std::string_view text, TSheetPart& part)
{
    const auto colon = text.find(':');
    // Without a colon the count is npos and the whole text becomes First. The cut is at the first
    // colon, so "A:B:C" gives A and B:C, while "A:" and ":B" fail on an empty half.
    part.First = text.substr(0, colon);
    part.Last = colon == std::string_view::npos ? part.First : std::string(text.substr(colon + 1));
    return !part.First.empty() && !part.Last.empty();
}

// A sheet part's text without its quotes, read as the compiler always read it.
std::optional<TSheetPart> ReadSheetText(std::string_view text, const TSheetNames& names)
{
    // Without a "[" the text names sheets of this workbook; with one it must hold a book and at
    // least one sheet. Whether an own sheet exists is not tested here; Resolve3D does that.
    TSheetPart part;
    if (text.find('[') == std::string_view::npos) {
        if (!SplitSheetRange(text, part))
            return std::nullopt;
        return part;
    }
    std::string sheets;
    if (!SplitBook(text, part.FileName, sheets) || sheets.empty())
        return std::nullopt;
    part.Own = false;
    // A sheet of the linked workbook whose name holds a ":" is that sheet.
    if (names.OfBook && names.OfBook(part.FileName, sheets)) {
        part.First = part.Last = sheets;
        return part;
    }
    if (!SplitSheetRange(sheets, part))
        return std::nullopt;
    return part;
}

// A name of a workbook or an add-in: a letter, "_" or "\" first, then letters,
// digits, "_", "." and "?"; characters beyond ASCII count as letters.
bool IsNameText(std::string_view text)
{
    if (text.empty())
        return false;
    auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '\\'
            || static_cast<unsigned char>(c) >= 0x80;
    };
    if (!letter(text[0]))
        return false;
    return std::all_of(text.begin(), text.end(),
        [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '?'; });
}

// An item of a DDE or OLE link that reads back as itself without quotes: a
// plain name that is not shaped like a cell (R1C1 is, A1 is not).
bool IsPlainItem(std::string_view text)
{
    if (!IsNameText(text))
        return false;
    std::size_t letters = 0;
    while (letters < text.size()
        && ((text[letters] >= 'A' && text[letters] <= 'Z') || (text[letters] >= 'a' && text[letters] <= 'z')))
        ++letters;
    // One to three letters followed by nothing but digits has the shape of a cell. "AB12" is
    // refused, while "ABCD1" has too many letters and "AB" has no digits, so both pass.
    const bool digitsAfter = letters < text.size()
        && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(letters), text.end(),
            [](char c) { return c >= '0' && c <= '9'; });
    return !(letters >= 1 && letters <= 3 && digitsAfter);
}

void FillCell(TXLSReference& ref, int row, int column, std::uint8_t flags)
{
    // A single cell fills both corners, so code that reads a reference as an area gets the same
    // cell twice.
    ref.Row1 = ref.Row2 = static_cast<std::uint16_t>(row);
    ref.Col1 = ref.Col2 = static_cast<std::uint8_t>(column);
    ref.Col1Abs = ref.Col2Abs = (flags & FirstColumnAbsolute) != 0;
    ref.Row1Abs = ref.Row2Abs = (flags & FirstRowAbsolute) != 0;
}

bool ParseCellText(std::string_view text, TXLSReference& ref)
{
    int row = 0, column = 0;
    std::uint8_t flags = 0;
    if (!ParseCellRef(text, row, column, flags))
        return false;
    FillCell(ref, row, column, flags);
    return true;
}

bool ParseAreaText(std::string_view text, TXLSReference& ref)
{
    // A text without a colon is refused here, which leaves a lone cell to ParseCellText.
    if (text.find(':') == std::string_view::npos)
        return false;
    TRangeRect rect;
    if (!ParseRangeRef(text, rect))
        return false;
    ref.Row1 = rect.FirstRow;
    ref.Row2 = rect.LastRow;
    ref.Col1 = rect.FirstColumn;
    ref.Col2 = rect.LastColumn;
    ref.Col1Abs = (rect.Flags & FirstColumnAbsolute) != 0;
    ref.Row1Abs = (rect.Flags & FirstRowAbsolute) != 0;
    ref.Col2Abs = (rect.Flags & LastColumnAbsolute) != 0;
    ref.Row2Abs = (rect.Flags & LastRowAbsolute) != 0;
    return true;
}

// A BIFF8 string of a 16-bit count: the flag byte and the characters.
std::string ReadLongString(TBodyReader& reader, bool& wide)
{
    // The count is in characters, so wide text takes twice as many bytes: 5 characters are 10
    // bytes. The caller gets wide back because DecodeFileName depends on it.
    const std::uint16_t count = reader.Word();
    const std::uint8_t flags = reader.Byte();
    wide = (flags & 1) != 0;
    return DecodeBiffChars(reader.Take(wide ? 2u * count : count), wide);
}

void PutWideString16(std::string& out, std::string_view utf8)
{
    // The count is in UTF-16 units, not UTF-8 bytes, and has to match the two-byte characters that
    // follow the flag byte 1.
    PutWord(out, static_cast<unsigned>(Utf16Length(utf8)));
    PutByte(out, 1);
    out += WideToRawBytes(utf8);
}

} // namespace

std::string_view BuiltInNameText(std::uint8_t builtIn)
{
    // Numbers start at 1; 0 and anything past the table give an empty text.
    if (builtIn < 1 || builtIn > BuiltInNames.size())
        return {};
    return BuiltInNames[builtIn - 1];
}

std::string QuoteSheetPart(std::string_view text)
{
    // Quotes inside are doubled, so It's becomes 'It''s', which TakeQuoted and UnquoteSheetPart
    // turn back.
    std::string out = "'";
    for (char c : text) {
        out.push_back(c);
        if (c == '\'')
            out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

std::string UnquoteSheetPart(std::string_view text)
{
    // Text that does not both begin and end with a quote comes back unchanged, so callers can pass
    // quoted and plain parts alike.
    if (text.size() < 2 || text.front() != '\'' || text.back() != '\'')
        return std::string(text);
    std::string out;
    const std::string_view inner = text.substr(1, text.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        out.push_back(inner[i]);
        if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'')
            ++i;
    }
    return out;
}

// Reads the part before "!" in three shapes, tried in this order: one quoted text, two quoted
// texts joined by a colon, and anything else with its outer quotes removed. The order matters
// because a sheet name may itself hold the characters that otherwise separate a book or a range.
std::optional<TSheetPart> ReadSheetPart(std::string_view part, const TSheetNames& names)
{
    std::size_t at = 0;
    std::string first;
    if (TakeQuoted(part, at, first)) {
        if (at == part.size()) {
            // Sheet names read from a file hold what a rename refuses ("[",
            // ":"): a formula still means that very sheet.
            if (names.Own && names.Own(first)) {
                TSheetPart own;
                own.First = own.Last = first;
                return own;
            }
            return ReadSheetText(first, names);
        }
        std::string last;
        // Here at stands just past the first closing quote. Only a colon, a second quoted text and
        // then the end make a range, as in 'Jan':'Mar'. Anything else falls through to the plain
        // reading below.
        if (part[at] == ':' && TakeQuoted(part, ++at, last) && at == part.size()) {
            TSheetPart range;
            range.First = first;
            range.Last = last;
            std::string sheet;
            // The book, if there is one, stands in the first quoted text, as in
            // '[Book.xls]Jan':'Mar'. A first text that is the name of an own sheet is not split,
            // even when it holds brackets.
            if (!(names.Own && names.Own(first)) && SplitBook(first, range.FileName, sheet)
                && !sheet.empty()) {
                range.Own = false;
                range.First = sheet;
            } else {
                // SplitBook may have filled FileName before the test failed, for instance when no
                // sheet follows the book.
                range.FileName.clear();
            }
            if (range.First.empty() || range.Last.empty())
                return std::nullopt;
            return range;
        }
    }
    return ReadSheetText(UnquoteSheetPart(part), names);
}

// Spells a sheet part so that ReadSheetPart gives back the same part. Each spelling is read back
// and compared before it is returned; the result is empty when neither spelling survives, and
// ReferenceText then raises an error.
std::optional<std::string> SheetPartText(const TSheetPart& part, const TSheetNames& names)
{
    std::string book;
    if (!part.Own) {
        const auto slash = part.FileName.rfind('\\');
        // The brackets go round the text after the last backslash: C:\data\Book.xls becomes
        // C:\data\[Book.xls].
        const std::size_t cut = slash == std::string::npos ? 0 : slash + 1;
        book = part.FileName.substr(0, cut) + "[" + part.FileName.substr(cut) + "]";
    }
    const bool range = part.First != part.Last;
    std::string text = QuoteSheetPart(book + (range ? part.First + ":" + part.Last : part.First));
    // With a sheet called "Jan:Mar" in the workbook, 'Jan:Mar' reads back as that one sheet and
    // not as the range Jan to Mar, so the second spelling 'Jan':'Mar' is tried.
    if (ReadSheetPart(text, names) == part)
        return text;
    // Names that hold ":" (or one named First:Last) are quoted each alone.
    if (range) {
        text = QuoteSheetPart(book + part.First) + ":" + QuoteSheetPart(part.Last);
        if (ReadSheetPart(text, names) == part)
            return text;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// TXLSLinkDocument

TXLSLinkName& TXLSLinkDocument::AddName(
    std::string_view name, const TRangeRects& areas, std::uint16_t sheetIndex, std::uint8_t builtIn)
{
    auto item = std::make_unique<TXLSLinkName>();
    // A built-in number overrides the given text, so the name and its number agree.
    item->Name = builtIn != 0 ? std::string(BuiltInNameText(builtIn)) : std::string(name);
    item->Areas.AddAll(areas);
    item->SheetIndex = sheetIndex;
    item->BuiltIn = builtIn;
    FNames.push_back(std::move(item));
    // The item lives on the heap behind its pointer, so the returned reference stays good while
    // more names are added.
    return *FNames.back();
}

TXLSLinkName& TXLSLinkDocument::Name(int index) const
{
    if (index < 0 || index >= NameCount())
        ThrowListIndexError(index);
    return *FNames[index];
}

std::uint16_t TXLSLinkDocument::IndexOfName(std::string_view name) const
{
    for (std::size_t i = 0; i < FNames.size(); ++i)
        if (FNames[i]->Name == name)
            return static_cast<std::uint16_t>(i);
    return 0xFFFF;
}

// Finds a name in any letter case, the best match first: the one local to the given sheet, then
// the first global one, then the first one local to some other sheet. Because of that last step, a
// caller that needs a certain scope has to check the result, as ResolveDefinedName does. A
// negative sheet skips the first step.
std::uint16_t TXLSLinkDocument::FindName(std::string_view name, int sheet) const
{
    const std::string upper = UpperCase8(name);
    std::uint16_t global = 0xFFFF;
    std::uint16_t any = 0xFFFF;
    for (std::size_t i = 0; i < FNames.size(); ++i) {
        const TXLSLinkName& item = *FNames[i];
        if (item.Name != name && UpperCase8(item.Name) != upper)
            continue;
        const auto index = static_cast<std::uint16_t>(i);
        // Scope counts sheets from 1 because 0 stands for a global name, so sheet 2 owns the names
        // of scope 3.
        if (sheet >= 0 && item.Scope == sheet + 1)
            return index;
        if (item.Scope == 0 && global == 0xFFFF)
            global = index;
        if (any == 0xFFFF)
            any = index;
    }
    return global != 0xFFFF ? global : any;
}

// Looks in one scope and does not fall back to another. A name of the same spelling wins wherever
// it stands; the first one that differs just in letter case is returned if there is none.
std::uint16_t TXLSLinkDocument::FindScopedName(std::string_view name, std::uint16_t scope) const
{
    const std::string upper = UpperCase8(name);
    std::uint16_t other = 0xFFFF;
    for (std::size_t i = 0; i < FNames.size(); ++i) {
        const TXLSLinkName& item = *FNames[i];
        if (item.Scope != scope)
            continue;
        if (item.Name == name)
            return static_cast<std::uint16_t>(i);
        if (other == 0xFFFF && item.Name.size() == name.size() && UpperCase8(item.Name) == upper)
            other = static_cast<std::uint16_t>(i);
    }
    return other;
}

void TXLSLinkDocument::AddSheetName(std::string_view name)
{
    // Sheet names are compared exactly here, so "data" and "Data" become two entries. A name
    // already listed keeps its index.
    if (IndexOfSheet(name) == 0xFFFF)
        FSheetNames.emplace_back(name);
}

const std::string& TXLSLinkDocument::SheetName(int index) const
{
    if (index < 0 || index >= SheetCount())
        ThrowListIndexError(index);
    return FSheetNames[index];
}

std::uint16_t TXLSLinkDocument::IndexOfSheet(std::string_view name) const
{
    for (std::size_t i = 0; i < FSheetNames.size(); ++i)
        if (FSheetNames[i] == name)
            return static_cast<std::uint16_t>(i);
    return 0xFFFF;
}

// The assignment below does the copying, so a new field needs to be added in one place only.
TXLSLinkDocument::TXLSLinkDocument(const TXLSLinkDocument& other)
{
    *this = other;
}

TXLSLinkDocument& TXLSLinkDocument::operator=(const TXLSLinkDocument& other)
{
    if (this == &other)
        return *this;
    FileName = other.FileName;
    IsSelf = other.IsSelf;
    IsAddIn = other.IsAddIn;
    RawBody = other.RawBody;
    IsDdeOrOle = other.IsDdeOrOle;
    Cache = other.Cache;
    FSheetNames = other.FSheetNames;
    FSheetsRead = other.FSheetsRead;
    // The names are held by pointer and are copied one by one, so that changing a name in one
    // document leaves the other alone.
    FNames.clear();
    for (const auto& name : other.FNames)
        FNames.push_back(std::make_unique<TXLSLinkName>(*name));
    return *this;
}

// Leaves IsSelf and IsAddIn as they are; ResetOwnDocument sets both after the call.
void TXLSLinkDocument::Reset()
{
    FSheetNames.clear();
    FNames.clear();
    FileName.clear();
    RawBody.clear();
    IsDdeOrOle = false;
    Cache.clear();
    FSheetsRead = 0;
}

// ---------------------------------------------------------------------------
// TXLSLinkTable: upkeep

TXLSLinkTable::TXLSLinkTable()
{
    Clear();
}

void TXLSLinkTable::Clear()
{
    FDocuments.clear();
    FXti.clear();
    // The table holds the own document from the start. FOwn points at the heap object and not at a
    // place in the list, so it survives the list growing or being reordered.
    FDocuments.push_back(std::make_unique<TXLSLinkDocument>());
    FOwn = FDocuments.back().get();
    FOwn->IsSelf = true;
}

void TXLSLinkTable::ResetOwnDocument()
{
    // The document is emptied in place. Its index stays the same, and so do the document numbers
    // inside the XTI entries.
    FOwn->Reset();
    FOwn->IsSelf = true;
    FOwn->IsAddIn = false;
}

// Gives each own sheet an entry of its own. Running it again adds nothing, since entries already
// there are found.
void TXLSLinkTable::EnsureSheetXtis()
{
    const int own = OwnDocumentIndex();
    for (int i = 0; i < FOwn->SheetCount(); ++i)
        FindOrAddXti(own, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i), true);
}

std::uint16_t TXLSLinkTable::FindOrAddXti(int document, std::uint16_t first, std::uint16_t last, bool add)
{
    const TXLSXti entry { static_cast<std::uint16_t>(document), first, last };
    const auto it = std::find(FXti.begin(), FXti.end(), entry);
    if (it != FXti.end())
        return static_cast<std::uint16_t>(it - FXti.begin());
    // 0xFFFF means "no entry" and can't be an index, so the list stops growing at 65535 entries.
    // Callers have to test for it even when add is true.
    if (!add || FXti.size() >= 0xFFFF)
        return 0xFFFF;
    FXti.push_back(entry);
    return static_cast<std::uint16_t>(FXti.size() - 1);
}

int TXLSLinkTable::FindOrAddDocument(std::string_view fileName)
{
    for (std::size_t i = 0; i < FDocuments.size(); ++i) {
        const auto& doc = *FDocuments[i];
        // An empty file name asks for the document of add-in functions, which is found by its
        // flag. A file name is compared exactly, and the own document is passed over even if its
        // name is the same.
        if (fileName.empty() ? doc.IsAddIn : (!doc.IsSelf && doc.FileName == fileName))
            return static_cast<int>(i);
    }
    auto doc = std::make_unique<TXLSLinkDocument>();
    doc->FileName = fileName;
    doc->IsAddIn = fileName.empty();
    FDocuments.push_back(std::move(doc));
    return DocumentCount() - 1;
}

int TXLSLinkTable::FindDocument(std::string_view fileName) const
{
    for (std::size_t i = 0; i < FDocuments.size(); ++i)
        if (!FDocuments[i]->IsSelf && FDocuments[i]->FileName == fileName)
            return static_cast<int>(i);
    return -1;
}

TSheetNames TXLSLinkTable::SheetNames() const
{
    TSheetNames names;
    // Both functions hold a pointer to this table and look names up at the time of the call. They
    // must not outlive the table, and they see sheets added after they were made.
    names.Own = [this](std::string_view sheet) { return FOwn->IndexOfSheet(sheet) != 0xFFFF; };
    names.OfBook = [this](std::string_view fileName, std::string_view sheet) {
        const int document = FindDocument(fileName);
        return document >= 0 && FDocuments[document]->IndexOfSheet(sheet) != 0xFFFF;
    };
    return names;
}

void TXLSLinkTable::AddDocument(const TXLSLinkDocument& document)
{
    FDocuments.push_back(std::make_unique<TXLSLinkDocument>(document));
    // A copy of another table's own document must not count as this workbook here.
    FDocuments.back()->IsSelf = false;
}

TXLSLinkDocument& TXLSLinkTable::Document(int index) const
{
    if (index < 0 || index >= DocumentCount())
        ThrowListIndexError(index);
    return *FDocuments[index];
}

// The position is searched for on each call because ReadSupBook may move the own document. An
// index kept across reads could point at another document.
int TXLSLinkTable::OwnDocumentIndex() const
{
    for (std::size_t i = 0; i < FDocuments.size(); ++i)
        if (FDocuments[i].get() == FOwn)
            return static_cast<int>(i);
    return 0;
}

const TXLSXti& TXLSLinkTable::Xti(int index) const
{
    if (index < 0 || index >= XtiCount())
        ThrowListIndexError(index);
    return FXti[index];
}

// ---------------------------------------------------------------------------
// Reading

void TXLSLinkTable::ReadSupBook(std::string_view body)
{
    TBodyReader reader(body, LinkError);
    reader.Word(); // sheet count; the sheet names follow
    const std::string_view rest = body.substr(2);
    if (rest == std::string_view("\x01\x04", 2)) {
        // This workbook: its SUPBOOK takes the own document to its place in the file.
        const int own = OwnDocumentIndex();
        // From [own, Book.xls] the list becomes [Book.xls, own], which is the order the records
        // had. FOwn needs no update, as the object itself does not move.
        auto doc = std::move(FDocuments[own]);
        FDocuments.erase(FDocuments.begin() + own);
        FDocuments.push_back(std::move(doc));
        return;
    }
    auto doc = std::make_unique<TXLSLinkDocument>();
    // The body is kept so that WriteSupBook can return it byte for byte.
    doc->RawBody = body;
    if (rest == std::string_view("\x01\x3A", 2)) {
        doc->IsAddIn = true;
    } else {
        bool wide = false;
        // The flag has to be used before the sheet names are read, because the loop overwrites it.
        const std::string encoded = ReadLongString(reader, wide);
        doc->FileName = DecodeFileName(encoded, wide);
        while (!reader.AtEnd())
            doc->FSheetNames.push_back(ReadLongString(reader, wide));
        // The number of sheets the file listed. Once AddSheetName has raised the count above it,
        // the kept body no longer fits and WriteSupBook builds a new one.
        doc->FSheetsRead = doc->FSheetNames.size();
        // Server and topic joined by the character 3, where a workbook's
        // path starts with the character 1.
        doc->IsDdeOrOle = doc->FSheetNames.empty() && !encoded.empty() && encoded[0] != '\x01'
            && encoded.find('\x03') != std::string::npos;
    }
    FDocuments.push_back(std::move(doc));
}

void TXLSLinkTable::ReadCacheRecord(std::uint16_t number, std::string_view body)
{
    // These records carry no document number and belong to the SUPBOOK read last. Those after the
    // own document are dropped.
    TXLSLinkDocument& last = *FDocuments.back();
    if (!last.IsSelf)
        last.Cache.push_back({ number, std::string(body) });
}

void TXLSLinkTable::ReadExternName(std::string_view body)
{
    // The own document is one of the count, so fewer than two means that no SUPBOOK of another
    // source came before this record.
    if (DocumentCount() < 2)
        throw EXLSError(LinkError);
    TBodyReader reader(body, LinkError);
    reader.Skip(2);
    // The sheet the name is local to, counted from 1, or 0 for a name of the whole workbook.
    // ReferenceText and ResolveExternalName rely on that base.
    const std::uint16_t sheetIndex = reader.Word();
    reader.Skip(2);
    const std::uint8_t count = reader.Byte();
    const bool wide = (reader.Byte() & 1) != 0;
    const std::string name = DecodeBiffChars(reader.Take(wide ? 2u * count : count), wide);
    TXLSLinkName& item = FDocuments.back()->AddName(name, TRangeRects(), sheetIndex, 0);
    item.RawBody = body;
}

void TXLSLinkTable::ReadExternSheet(std::string_view body)
{
    if (body.size() < 2)
        return;
    TBodyReader reader(body, LinkError);
    const std::uint16_t count = reader.Word();
    // The full size, 6 bytes an entry, is checked up front, so a short record does not leave half
    // of its entries in the list.
    reader.Need(6u * count);
    for (int i = 0; i < count; ++i) {
        TXLSXti entry;
        entry.Document = reader.Word();
        entry.FirstSheet = reader.Word();
        entry.LastSheet = reader.Word();
        FXti.push_back(entry);
    }
}

void TXLSLinkTable::ReadName(std::string_view body, bool strict)
{
    auto& names = FOwn->FNames;
    // The name is added before it is parsed and stays even when ParseName gives up early. Formulas
    // refer to names by position, and a gap would shift the later ones.
    names.push_back(std::make_unique<TXLSLinkName>());
    names.back()->RawBody = body;
    ParseName(*names.back(), strict);
}

void TXLSLinkTable::PointAtOwnSheet(TXLSLinkName& name, std::size_t formulaAt, bool strict)
{
    // Some writers give the print titles and the filter range of a sheet an
    // XTI entry the file does not hold (0xFFFF, or one past the last): such a
    // built-in name names its sheet by its own sheet index, and its 3-D
    // references are pointed at that sheet's entry. Strict reading refuses
    // them later, as any entry that is not there.
    if (strict || !(name.Options & 0x20) || name.Scope < 1 || name.Scope > FOwn->SheetCount())
        return;
    const std::string_view tokens = name.Tokens;
    // The code 0x29 with its 16-bit length may stand before a union; its three bytes hold no
    // reference.
    std::size_t at = tokens.size() >= 3 && static_cast<std::uint8_t>(tokens[0]) == 0x29 ? 3 : 0;
    std::uint16_t own = 0xFFFF;
    while (at < tokens.size()) {
        const std::uint8_t code = static_cast<std::uint8_t>(tokens[at]);
        const bool cell = code == 0x3A || code == 0x5A || code == 0x7A;
        const bool area = code == 0x3B || code == 0x5B || code == 0x7B;
        // The union operator and the parentheses are one-byte tokens without an XTI number.
        if (code == 0x10 || code == 0x15) {
            ++at;
            continue;
        }
        // A cell token takes 7 bytes: the code, the XTI number, a row and a column. An area has
        // two rows and two columns and takes 11. Any other token, or a cut one, ends the walk;
        // numbers already changed stay changed.
        if ((!cell && !area) || tokens.size() - at < (cell ? 7u : 11u))
            return;
        const std::size_t xtiAt = formulaAt + at + 1;
        const auto xti = static_cast<std::uint16_t>(static_cast<std::uint8_t>(name.RawBody[xtiAt])
            | static_cast<std::uint8_t>(name.RawBody[xtiAt + 1]) << 8);
        if (xti >= FXti.size()) {
            // The sheet's entry is looked up, or added, at the first number that needs it and then
            // reused, so a name with valid numbers adds nothing to FXti.
            if (own == 0xFFFF) {
                const auto sheet = static_cast<std::uint16_t>(name.Scope - 1);
                own = FindOrAddXti(OwnDocumentIndex(), sheet, sheet, true);
            }
            // The low byte comes first. The change is made inside RawBody without altering its
            // length, so the token view that ParseName still holds stays valid and shows the new
            // number.
            name.RawBody[xtiAt] = static_cast<char>(own & 0xFF);
            name.RawBody[xtiAt + 1] = static_cast<char>(own >> 8);
        }
        at += cell ? 7 : 11;
    }
}

// Fills a name from its kept record body. A body that ends early stops the parse without an error
// and leaves the fields read so far; a reference to an entry that is not there raises an error
// only in strict reading. Areas are kept just for a formula that is a plain list of fixed
// references to one own sheet.
void TXLSLinkTable::ParseName(TXLSLinkName& name, bool strict)
{
    TBodyReader reader(name.RawBody, LinkError);
    // 15 bytes is the fixed head: options, key, text length, formula length, 8 bytes with the
    // scope and others, and the string flag.
    if (reader.Remaining() < 15)
        return;
    const std::uint16_t options = reader.Word();
    name.Options = options;
    // The scope is taken straight from bytes 8 and 9; the reader passes over them with the Skip(8)
    // below.
    name.Scope = static_cast<std::uint16_t>(
        static_cast<std::uint8_t>(name.RawBody[8]) | static_cast<std::uint8_t>(name.RawBody[9]) << 8);
    reader.Skip(1);
    const std::uint8_t length = reader.Byte();
    const std::uint16_t formulaLength = reader.Word();
    reader.Skip(8);
    const bool wide = (reader.Byte() & 1) != 0;
    if (reader.Remaining() < (wide ? 2u : 1u) * length)
        return;
    const std::string_view chars = reader.Take(wide ? 2u * length : length);
    if ((options & 0x20) && length > 0) {
        // A built-in name stores one code character in place of its text. Code 6 gives BuiltIn 7
        // and "Print_Area"; a code above 13 leaves the name empty and BuiltIn unset.
        const auto code = static_cast<std::uint8_t>(chars[0]);
        if (code <= 13) {
            name.BuiltIn = static_cast<std::uint8_t>(code + 1);
            name.Name = BuiltInNameText(name.BuiltIn);
        }
    } else {
        name.Name = DecodeBiffChars(chars, wide);
    }
    if (formulaLength == 0 || reader.Remaining() < formulaLength)
        return;
    const std::string_view tokens = reader.Take(formulaLength);
    name.Tokens = tokens;
    // This has to run before the formula is read below: tokens is a view into RawBody and so picks
    // up the numbers changed there.
    PointAtOwnSheet(name, static_cast<std::size_t>(tokens.data() - name.RawBody.data()), strict);
    // Hidden, function and macro names are no plain lists of areas.
    if (options != 0 && options != 0x20)
        return;
    TBodyReader formula(tokens, LinkError);
    if (tokens.size() >= 3 && static_cast<std::uint8_t>(tokens[0]) == 0x29)
        formula.Skip(3);
    // The formula is kept only as a list of 3-D references to one sheet of this
    // workbook; any other formula leaves the name without areas.
    std::uint16_t firstXti = 0xFFFF;
    bool areaList = true;
    while (!formula.AtEnd()) {
        const std::uint8_t code = formula.Byte();
        const bool cell = code == 0x3A || code == 0x5A || code == 0x7A;
        const bool area = code == 0x3B || code == 0x5B || code == 0x7B;
        // The code byte is already consumed, so 6 and 10 are the sizes of PointAtOwnSheet less
        // one.
        if ((!cell && !area) || formula.Remaining() < (cell ? 6u : 10u)) {
            areaList = false;
            break;
        }
        const std::uint16_t xti = formula.Word();
        // An entry the file does not hold (some writers put 0xFFFF in print
        // titles) leaves the name without areas, as any formula of no areas.
        if (xti >= FXti.size()) {
            if (strict)
                throw EXLSError(LinkError);
            areaList = false;
            break;
        }
        if (firstXti == 0xFFFF)
            firstXti = xti;
        const TXLSXti& entry = FXti[xti];
        // Entries are compared by content, not by number, so two equal entries in the file still
        // count as the same sheet. The loop goes on after a mismatch, and the areas collected are
        // thrown away at the end.
        if (!(entry == FXti[firstXti]) || entry.FirstSheet != entry.LastSheet
            || entry.Document != OwnDocumentIndex())
            areaList = false;
        TRangeRect rect;
        std::uint16_t firstColumn = 0;
        std::uint16_t lastColumn = 0;
        if (cell) {
            rect.FirstRow = rect.LastRow = formula.Word();
            firstColumn = lastColumn = formula.Word();
        } else {
            rect.FirstRow = formula.Word();
            rect.LastRow = formula.Word();
            firstColumn = formula.Word();
            lastColumn = formula.Word();
        }
        // The column is in the low byte and the top two bits mark a relative row or column. 0xC002
        // is column 2 with both parts relative, which the test below rejects.
        rect.FirstColumn = static_cast<std::uint8_t>(firstColumn);
        rect.LastColumn = static_cast<std::uint8_t>(lastColumn);
        // A relative reference (R[-1]C) means another cell from each cell
        // that uses the name: no fixed area.
        if ((firstColumn | lastColumn) & 0xC000)
            areaList = false;
        if (name.SheetIndex == 0xFFFF)
            name.SheetIndex = FXti[xti].FirstSheet;
        name.Areas.AddRect(rect);
        // The union operators that join the areas, and the parentheses some
        // writers put around a union.
        while (!formula.AtEnd() && (tokens[formula.Position()] == 0x10 || tokens[formula.Position()] == 0x15))
            formula.Skip(1);
    }
    // The sheet and the areas are dropped together, so a name does not keep a sheet index without
    // areas.
    if (name.SheetIndex == 0xFFFF || !areaList) {
        name.SheetIndex = 0xFFFF;
        name.Areas.Clear();
    }
}

// ---------------------------------------------------------------------------
// Writing

std::string TXLSLinkTable::WriteSupBook(int document) const
{
    const TXLSLinkDocument& doc = Document(document);
    std::string body;
    if (doc.IsSelf) {
        PutWord(body, static_cast<unsigned>(doc.SheetCount()));
        body += std::string_view("\x01\x04", 2);
    } else if (!doc.RawBody.empty() && doc.FSheetNames.size() == doc.FSheetsRead) {
        body = doc.RawBody;
    } else if (doc.IsAddIn) {
        PutWord(body, 1);
        body += std::string_view("\x01\x3A", 2);
    } else {
        PutWord(body, static_cast<unsigned>(doc.SheetCount()));
        PutWideString16(body, EncodeFileName(doc.FileName));
        for (const auto& sheet : doc.FSheetNames)
            PutWideString16(body, sheet);
    }
    return body;
}

std::string TXLSLinkTable::WriteExternName(int document, int name) const
{
    const TXLSLinkName& item = Document(document).Name(name);
    // A name read from a file keeps its stored definition and any data behind it.
    if (!item.RawBody.empty())
        return item.RawBody;
    std::string body(6, '\0');
    // A name local to a sheet of the linked workbook: that sheet + 1.
    if (item.SheetIndex != 0xFFFF) {
        // Bytes 2 and 3 are the field ReadExternName takes the sheet from. For 0xFFFF they stay 0,
        // which marks a name of the whole workbook.
        body[2] = static_cast<char>(item.SheetIndex & 0xFF);
        body[3] = static_cast<char>(item.SheetIndex >> 8);
    }
    const std::string text = UnquoteSheetPart(item.Name);
    // The length is stored in one byte, hence the cut at 255 UTF-16 units.
    const std::string raw = WideToRawBytes(Utf16Left(text, 255));
    PutByte(body, static_cast<unsigned>(raw.size() / 2));
    PutByte(body, 1);
    body += raw;
    body += std::string_view("\x00\x00\x00\x02\x00\x1C\x17", 7);
    return body;
}

std::string TXLSLinkTable::WriteExternSheet() const
{
    std::string body;
    // ReadExternSheet expects the same layout: the count, then document, first sheet and last
    // sheet for each entry.
    PutWord(body, static_cast<unsigned>(FXti.size()));
    for (const auto& entry : FXti) {
        PutWord(body, entry.Document);
        PutWord(body, entry.FirstSheet);
        PutWord(body, entry.LastSheet);
    }
    return body;
}

// Builds the NAME record body. A name that has neither areas nor tokens set here goes back as it
// was read; otherwise head, text and formula are put together anew. The method is not const
// because a sheet without an XTI entry gets one.
std::string TXLSLinkTable::WriteName(int name)
{
    const TXLSLinkName& item = FOwn->Name(name);
    if (!item.HasTokens && item.Areas.IsEmpty() && !item.RawBody.empty())
        return item.RawBody;
    const bool builtIn = item.BuiltIn != 0;
    const std::string raw = builtIn ? std::string() : WideToRawBytes(Utf16Left(item.Name, 255));

    std::string formula = item.Tokens;
    const std::uint16_t xti
        = item.Areas.IsEmpty() ? 0 : FindOrAddXti(OwnDocumentIndex(), item.SheetIndex, item.SheetIndex, true);
    for (int i = 0; i < item.Areas.Count() && !item.HasTokens; ++i) {
        const TRangeRect& rect = item.Areas.Get(i);
        // A single cell stays a cell reference ($B$2, not $B$2:$B$2).
        if (rect.FirstRow == rect.LastRow && rect.FirstColumn == rect.LastColumn) {
            PutByte(formula, 0x3A);
            PutWord(formula, xti);
            PutWord(formula, rect.FirstRow);
            PutWord(formula, rect.FirstColumn);
        } else {
            PutByte(formula, 0x3B);
            PutWord(formula, xti);
            PutWord(formula, rect.FirstRow);
            PutWord(formula, rect.LastRow);
            PutWord(formula, rect.FirstColumn);
            PutWord(formula, rect.LastColumn);
        }
        // The operator follows its two operands, so three areas come out as area, area, union,
        // area, union.
        if (i > 0)
            PutByte(formula, 0x10);
    }
    if (item.Areas.Count() >= 2 && !item.HasTokens) {
        std::string prefix;
        PutByte(prefix, 0x29);
        // The length covers the operands and the operators but not these three bytes, so it is
        // taken before the prefix is put in front.
        PutWord(prefix, static_cast<unsigned>(formula.size()));
        formula = prefix + formula;
    }

    std::string body;
    // The built-in bit follows BuiltIn and not the options read; the other option bits are kept.
    PutWord(body, static_cast<unsigned>((item.Options & ~0x0020u) | (builtIn ? 0x0020u : 0u)));
    PutByte(body, 0);
    // For a built-in name the text is its one code character, so the length is 1.
    PutByte(body, builtIn ? 1 : static_cast<unsigned>(raw.size() / 2));
    PutWord(body, static_cast<unsigned>(formula.size()));
    // A built-in name without a scope is made local to the sheet its areas lie on. With areas on
    // sheet index 2 the field becomes 3.
    const unsigned sheet = item.Scope != 0 ? item.Scope : builtIn ? item.SheetIndex + 1u : 0u;
    PutWord(body, sheet);
    PutWord(body, sheet);
    PutDWord(body, 0);
    if (builtIn) {
        PutByte(body, 0);
        // The reverse of ParseName: BuiltIn 7 is written as code 6. A number past the table is
        // written as 255.
        PutByte(body, item.BuiltIn <= BuiltInNames.size() ? item.BuiltIn - 1u : 255u);
    } else {
        PutByte(body, 1);
        body += raw;
    }
    return body + formula;
}

// ---------------------------------------------------------------------------
// Resolution for the compiler

bool TXLSLinkTable::ResolveCell(std::string_view text, TXLSReference& ref) const
{
    if (!ParseCellText(text, ref))
        return false;
    ref.Kind = TXLSReference::Cell;
    return true;
}

bool TXLSLinkTable::ResolveArea(std::string_view text, TXLSReference& ref) const
{
    if (!ParseAreaText(text, ref))
        return false;
    ref.Kind = TXLSReference::Area;
    return true;
}

// Resolves a cell or an area on sheets of this workbook. It adds an XTI entry when needed but not
// a sheet: an unknown sheet makes it fail. On failure ref is untouched, as the result is built in
// parsed first.
bool TXLSLinkTable::Resolve3D(std::string_view text, TXLSReference& ref)
{
    std::string_view part, rest;
    if (!SplitAtSheetMark(text, part, rest) || part.empty())
        return false;
    const std::optional<TSheetPart> sheets = ReadSheetPart(part, SheetNames());
    if (!sheets || !sheets->Own)
        return false;
    TXLSReference parsed;
    std::uint8_t kind = 0;
    if (ParseCellText(rest, parsed))
        kind = TXLSReference::Cell3D;
    else if (ParseAreaText(rest, parsed))
        kind = TXLSReference::Area3D;
    else
        return false;
    const std::uint16_t first = FOwn->IndexOfSheet(sheets->First);
    const std::uint16_t last = FOwn->IndexOfSheet(sheets->Last);
    if (first == 0xFFFF || last == 0xFFFF)
        return false;
    const std::uint16_t xti = FindOrAddXti(OwnDocumentIndex(), first, last, true);
    if (xti == 0xFFFF)
        return false;
    // One cell taken through several sheets, such as 'Jan:Mar'!A1, has a kind of its own; an area
    // keeps Area3D in both cases.
    if (kind == TXLSReference::Cell3D && first != last)
        kind = TXLSReference::Cell3DRange;
    parsed.Text = text;
    parsed.Kind = kind;
    parsed.XtiIndex = xti;
    ref = parsed;
    return true;
}

bool TXLSLinkTable::ResolveDefinedName(std::string_view text, TXLSReference& ref, int sheet) const
{
    // Names are the same in any letter case, as in every spreadsheet; a sheet's
    // own name hides a global one of the same text. Sheet!Name is the name
    // local to that sheet of this workbook.
    std::uint16_t index = 0xFFFF;
    std::string_view part, rest;
    if (SplitAtSheetMark(text, part, rest)) {
        const std::uint16_t owner = FOwn->IndexOfSheet(UnquoteSheetPart(part));
        if (owner == 0xFFFF || rest.empty())
            return false;
        index = FOwn->FindName(UnquoteSheetPart(rest), owner);
        // FindName falls back to global names and to those of other sheets. Sheet2!Rate must not
        // silently mean a global Rate, so the scope is checked again.
        if (index != 0xFFFF && FOwn->Name(index).Scope != owner + 1)
            return false;
    } else {
        index = FOwn->FindName(UnquoteSheetPart(text), sheet);
    }
    if (index == 0xFFFF)
        return false;
    ref.Kind = TXLSReference::DefinedName;
    // Name numbers in formulas start at 1; ReferenceText subtracts the 1 again.
    ref.NameIndex = static_cast<std::uint16_t>(index + 1);
    return true;
}

// Unlike Resolve3D, this takes a book or a sheet it has not met before and adds it to the table.
// The cell text is parsed first, so a text that is no cell or area adds nothing.
bool TXLSLinkTable::ResolveExternal(std::string_view text, TXLSReference& ref)
{
    std::string_view part, rest;
    if (!SplitAtSheetMark(text, part, rest))
        return false;
    const std::optional<TSheetPart> sheets = ReadSheetPart(part, SheetNames());
    if (!sheets || sheets->Own)
        return false;
    TXLSReference parsed;
    std::uint8_t kind = 0;
    if (ParseCellText(rest, parsed))
        kind = TXLSReference::ExternalCell;
    else if (ParseAreaText(rest, parsed))
        kind = TXLSReference::ExternalArea;
    else
        return false;
    const int document = FindOrAddDocument(sheets->FileName);
    TXLSLinkDocument& doc = Document(document);
    doc.AddSheetName(sheets->First);
    doc.AddSheetName(sheets->Last);
    const std::uint16_t xti
        = FindOrAddXti(document, doc.IndexOfSheet(sheets->First), doc.IndexOfSheet(sheets->Last), true);
    if (xti == 0xFFFF)
        return false;
    parsed.Text = text;
    parsed.Kind = kind;
    parsed.XtiIndex = xti;
    ref = parsed;
    return true;
}

// Resolves a name in another workbook, an item of a DDE or OLE link, or, without a "!", an add-in
// name. An unknown name that is well formed is added and not refused, so ResolveDefinedName has to
// be tried first where defined names are to win.
bool TXLSLinkTable::ResolveExternalName(std::string_view text, TXLSReference& ref)
{
    std::string fileName;
    std::string sheet;
    std::string name;
    std::string_view part, rest;
    if (SplitAtSheetMark(text, part, rest)) {
        // A sheet of this workbook in quotes is never a book.
        std::size_t end = 0;
        std::string quoted;
        if (TakeQuoted(part, end, quoted) && end == part.size() && FOwn->IndexOfSheet(quoted) != 0xFFFF)
            return false;
        const std::string book = UnquoteSheetPart(part);
        const auto open = book.find('[');
        const auto close = book.find(']');
        // The bracket form counts as book and sheet only if text follows the "]". In
        // [Book.xls]!Name none does, and the loop below just strips the brackets.
        if (open != std::string::npos && close != std::string::npos && open < close
            && close + 1 < book.size()) {
            // [Book.xls]Sheet1!Name: the name local to that sheet.
            fileName = book.substr(0, open) + book.substr(open + 1, close - open - 1);
            sheet = book.substr(close + 1);
        } else {
            for (char c : book)
                if (c != '[' && c != ']')
                    fileName.push_back(c);
        }
        if (fileName.empty())
            return false;
        name = UnquoteSheetPart(rest);
    } else {
        name = UnquoteSheetPart(text);
    }
    if (name.empty())
        return false;
    std::uint16_t index = 0xFFFF;
    int document = -1;
    if (!fileName.empty()) {
        // An item of a DDE or OLE link is any text, meant exactly.
        for (int d = 0; d < DocumentCount() && document < 0; ++d)
            if (FDocuments[d]->IsDdeOrOle && FDocuments[d]->FileName == fileName && sheet.empty())
                document = d;
        if (document >= 0)
            index = FDocuments[document]->IndexOfName(name);
    }
    // An item the link already lists may be any text; a new name has to follow the naming rules.
    // The test comes before a document is added, so a refused text does not leave an empty one
    // behind.
    if (index == 0xFFFF && !IsNameText(name))
        return false;
    if (document < 0)
        document = FindOrAddDocument(fileName);
    TXLSLinkDocument& doc = Document(document);
    std::uint16_t scope = 0;
    if (!sheet.empty()) {
        if (doc.IsDdeOrOle || doc.IsAddIn)
            return false;
        doc.AddSheetName(sheet);
        const std::uint16_t sheetIndex = doc.IndexOfSheet(sheet);
        if (sheetIndex == 0xFFFF)
            return false;
        // Counted from 1, as in ReadExternName, so that 0 is left for "no sheet".
        scope = static_cast<std::uint16_t>(sheetIndex + 1);
    }
    // Without a sheet the text means a name of the whole linked workbook
    // (itab 0, one made here, or one whose sheet the link does not list), not
    // one local to a sheet, whose text names its sheet.
    for (int i = 0; i < doc.NameCount() && index == 0xFFFF; ++i) {
        const TXLSLinkName& item = *doc.FNames[static_cast<std::size_t>(i)];
        const bool ofBook = doc.IsSelf || doc.IsAddIn || doc.IsDdeOrOle || item.SheetIndex == 0
            || item.SheetIndex > doc.SheetCount();
        if (item.Name == name && (scope == 0 ? ofBook : item.SheetIndex == scope))
            index = static_cast<std::uint16_t>(i);
    }
    if (index == 0xFFFF) {
        // A name for the whole workbook gets 0xFFFF, which is above any sheet count; the test in
        // the loop above therefore finds it again next time.
        doc.AddName(name, TRangeRects(), scope != 0 ? scope : 0xFFFF, 0);
        index = static_cast<std::uint16_t>(doc.NameCount() - 1);
    }
    ref.Text = text;
    ref.Kind = TXLSReference::ExternalName;
    // 0xFFFE stands in for both sheets because the name, not the entry, carries the sheet. All
    // names of one document share this entry.
    ref.XtiIndex = FindOrAddXti(document, 0xFFFE, 0xFFFE, true);
    ref.NameIndex = static_cast<std::uint16_t>(index + 1);
    return ref.XtiIndex != 0xFFFF;
}

// ---------------------------------------------------------------------------
// Reference text for the decoder

std::string TXLSLinkTable::ReferenceText(const TXLSReference& ref) const
{
    std::string book;
    std::string sheet;
    bool hasSheet = false;
    const TXLSLinkDocument* doc = FOwn;
    if (ref.Kind == TXLSReference::Xti || ref.Kind == TXLSReference::ExternalName) {
        if (ref.XtiIndex >= FXti.size())
            throw EXLSError(LinkError);
        const TXLSXti& entry = FXti[ref.XtiIndex];
        if (entry.Document >= FDocuments.size())
            throw EXLSError(LinkError);
        doc = FDocuments[entry.Document].get();
        book = doc->FileName;
        if (ref.Kind == TXLSReference::Xti) {
            // This test also stops entries with marker values such as 0xFFFE, which stand for no
            // listed sheet.
            if (entry.FirstSheet >= doc->FSheetNames.size() || entry.LastSheet >= doc->FSheetNames.size())
                throw EXLSError(LinkError);
            // One sheet of this workbook in quotes always reads back as itself.
            if (doc == FOwn && entry.FirstSheet == entry.LastSheet)
                return QuoteSheetPart(doc->FSheetNames[entry.FirstSheet]);
            TSheetPart sheets;
            sheets.Own = doc == FOwn;
            sheets.FileName = sheets.Own ? std::string() : book;
            sheets.First = doc->FSheetNames[entry.FirstSheet];
            sheets.Last = doc->FSheetNames[entry.LastSheet];
            std::optional<std::string> text = SheetPartText(sheets, SheetNames());
            if (!text) {
                std::string named = sheets.Own ? std::string() : "[" + book + "]";
                named
                    += entry.FirstSheet == entry.LastSheet ? sheets.First : sheets.First + ":" + sheets.Last;
                throw EXLSError::CreateExtra(13, named);
            }
            return *text;
        }
    } else if (ref.Kind != TXLSReference::DefinedName) {
        throw EXLSError(LinkError);
    }
    if (ref.Kind == TXLSReference::ExternalName) {
        if (ref.NameIndex < 1 || ref.NameIndex > doc->NameCount())
            throw EXLSError(LinkError);
        // A name local to a sheet of a linked workbook is named with that sheet.
        const TXLSLinkName& name = *doc->FNames[ref.NameIndex - 1];
        // The same rule as in ResolveExternalName: 0, or a number past the listed sheets, means
        // the whole workbook, and the text then names no sheet.
        if (!doc->IsSelf && !doc->IsAddIn && !doc->IsDdeOrOle && !book.empty() && name.SheetIndex != 0
            && name.SheetIndex <= doc->FSheetNames.size()) {
            sheet = doc->FSheetNames[name.SheetIndex - 1u];
            hasSheet = true;
        }
    }

    std::string text = book;
    if (hasSheet) {
        if (!book.empty()) {
            const auto slash = book.rfind('\\');
            const std::size_t cut = slash == std::string::npos ? 0 : slash + 1;
            // For C:\data\Book.xls and Sheet1 the quoted result is 'C:\data\[Book.xls]Sheet1'!,
            // the form ResolveExternalName splits again.
            text = book.substr(0, cut) + "[" + book.substr(cut) + "]";
        }
        text += sheet;
    }
    if (!text.empty()) {
        // A book (and sheet) whose text names a sheet of this workbook would
        // be read as that sheet.
        if (FOwn->IndexOfSheet(text) != 0xFFFF)
            throw EXLSError::CreateExtra(13, hasSheet ? text : "[" + text + "]");
        text = QuoteSheetPart(text) + '!';
    }
    // Needed although external names were checked above: a defined name gets here with the own
    // document and an unchecked number.
    if (ref.NameIndex < 1 || ref.NameIndex > doc->NameCount())
        throw EXLSError(LinkError);
    const std::string& name = doc->FNames[ref.NameIndex - 1]->Name;
    // An item shaped like a cell, such as A1, would be read as that cell without quotes.
    if (doc->IsDdeOrOle && !IsPlainItem(name))
        text += QuoteSheetPart(name);
    else if (name.find(' ') != std::string::npos && !name.starts_with('\''))
        text += QuoteSheetPart(name);
    else
        text += name;
    return text;
}

// ---------------------------------------------------------------------------
// Encoded file names

std::string TXLSLinkTable::EncodeFileName(std::string_view fileName)
{
    std::string text(fileName);
    std::string out;
    std::size_t i = 0;
    if (text.starts_with("\\\\")) {
        out += "\x01@";
        i = 2;
    } else if (text.size() >= 2 && text[1] == ':') {
        out += '\x01';
        out += text[0];
        i = 2;
        // The backslash after the drive is left out, as DecodeFileName puts it back.
        if (i < text.size() && text[i] == '\\')
            ++i;
    }
    for (; i < text.size(); ++i)
        out.push_back(text[i] == '\\' ? '\x03' : text[i]);
    // Server and topic of a link are joined by 3 and get no leading 1; by that ReadSupBook tells
    // them from a workbook.
    if (out.find('|') != std::string::npos) {
        std::replace(out.begin(), out.end(), '|', '\x03');
        return out;
    }
    return '\x01' + out;
}

std::string TXLSLinkTable::DecodeFileName(std::string_view encoded, bool wide)
{
    // Without the leading 1 there are no path codes to expand.
    if (encoded.empty() || encoded[0] != '\x01') {
        std::string out(encoded);
        if (!wide)
            std::replace(out.begin(), out.end(), '\x03', '|');
        return out;
    }
    std::string_view text = encoded.substr(1);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\x02' || c == '\x03') {
            out += '\\';
        } else if (c == '\x01' && i + 1 < text.size() && text[i + 1] == '@') {
            // "@" after a 1 stands for the two backslashes of a network path; any other character
            // there is a drive letter.
            out += "\\\\";
            ++i;
        } else if (c == '\x01' && i + 1 < text.size()) {
            out += text[i + 1];
            out += ':';
            ++i;
            // The backslash is added only if more text follows, so a bare drive comes out as "C:".
            if (i + 1 < text.size())
                out += '\\';
        } else {
            out += c;
        }
    }
    if (out.ends_with('\\'))
        out.pop_back();
    return out;
}

} // namespace xls
