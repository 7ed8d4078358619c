// What a copy of a workbook keeps of what it read: each test reads a small
// file of tests/xls/fixtures/lost_on_save (made by make_lost_on_save.py) that
// holds one thing copies used to lose, and checks what is read and what a
// save writes again.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"
#include "WorkbookRecordsTestSupport.h"

#include "xls/XLSFile.h"
#include "xls/XLSPtgParser.h"
#include "xls/XLSStrings.h"
#include "xls/XLSWriter.h"

#include <array>
#include <map>

using namespace xls;
using namespace xlstest;

namespace {

fs::path FixtureFile(const std::string& name)
{
    return fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures" / "lost_on_save" / name;
}

TXLSFile& Open(TXLSFile& file, const std::string& name)
{
    file.OpenFile(FixtureFile(name));
    return file;
}

// The records of a workbook stream, as the file has them.
std::vector<BiffRecord> FixtureRecords(const std::string& fixture)
{
    return FileRecords(FixtureFile(fixture));
}

// The records of the globals that make the link table: SUPBOOK, EXTERNNAME,
// XCT, CRN and EXTERNSHEET, in their order.
std::vector<BiffRecord> LinkRecords(const std::vector<BiffRecord>& records)
{
    std::vector<BiffRecord> out;
    for (const BiffRecord& r : records) {
        if (r.Number == 0x000A)
            break;
        if (r.Number == 0x01AE || r.Number == 0x0023 || r.Number == 0x0059 || r.Number == 0x005A
            || r.Number == 0x0017)
            out.push_back(r);
    }
    return out;
}

std::string Describe(const std::vector<BiffRecord>& records)
{
    std::string out;
    for (const BiffRecord& r : records)
        out += std::to_string(r.Number) + ": "
            + Hex({ reinterpret_cast<const std::uint8_t*>(r.Body.data()), r.Body.size() }) + "\n";
    return out;
}

// A workbook read from a file, saved and read again.
void SaveAndReopen(TXLSFile& file, TXLSFile& again)
{
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    again.OpenFile(dir / "copy.xls");
}

// The records of the stream a save of the workbook writes.
std::string Formula(const TXLSFile& file, int sheet, int row, int column)
{
    const TCell* cell = file.Workbook().Sheets().GetItem(sheet).Cells().Find(row, column);
    return cell ? cell->GetFormula() : std::string("(no cell)");
}

// A NAME body's name (a built-in one as its code) and scope, and where its
// formula starts.
std::string NameKey(const std::string& body, std::size_t* formulaStart = nullptr)
{
    const std::size_t length = static_cast<unsigned char>(body[3]);
    const bool wide = body[14] & 1;
    if (formulaStart)
        *formulaStart = 15 + length * (wide ? 2 : 1);
    std::string text;
    if (WordOf(body, 0) & 0x20)
        text = "built-in " + std::to_string(static_cast<unsigned char>(body[15]));
    else
        text = DecodeBiffChars(body.substr(15, length * (wide ? 2 : 1)), wide);
    return text + " of " + std::to_string(WordOf(body, 8));
}

// The NAME records of a stream by name and scope.
std::map<std::string, std::string> NameRecords(const std::vector<BiffRecord>& records)
{
    std::map<std::string, std::string> names;
    for (const BiffRecord& r : records)
        if (r.Number == 0x0018)
            names[NameKey(r.Body)] = r.Body;
    return names;
}

// What each index of a NAME record's formula means in its stream: the sheet
// link's document (this workbook, or its SUPBOOK) and sheets, or the name's
// text; and the body with those indexes blanked.
std::string Meaning(const std::vector<BiffRecord>& records, std::string body)
{
    std::vector<std::string> supbooks;
    std::vector<std::array<std::uint16_t, 3>> xtis;
    std::vector<std::string> names;
    for (const BiffRecord& r : records) {
        if (r.Number == 0x01AE)
            supbooks.push_back(r.Body.substr(2) == std::string("\x01\x04", 2)
                    ? "this workbook"
                    : Hex({ reinterpret_cast<const std::uint8_t*>(r.Body.data()), r.Body.size() }));
        if (r.Number == 0x0017)
            for (std::size_t at = 2; at + 6 <= r.Body.size(); at += 6)
                xtis.push_back({ WordOf(r.Body, at), WordOf(r.Body, at + 2), WordOf(r.Body, at + 4) });
        if (r.Number == 0x0018)
            names.push_back(NameKey(r.Body));
    }
    std::size_t start = 0;
    NameKey(body, &start);
    const std::string tokens = body.substr(start, WordOf(body, 4));
    std::string meaning;
    int document = -1;
    const bool walked = WalkTokenIndexes(tokens, [&](TTokenIndex kind, std::size_t offset) {
        const std::uint16_t value = WordOf(tokens, offset);
        if (kind == TTokenIndex::SheetLink) {
            const auto& xti = xtis.at(value);
            document = xti[0];
            meaning += " [" + supbooks.at(xti[0]) + " " + std::to_string(xti[1]) + ".."
                + std::to_string(xti[2]) + "]";
        } else if (kind == TTokenIndex::Name
            || supbooks.at(static_cast<std::size_t>(document)) == "this workbook") {
            meaning += " [name " + names.at(value - 1u) + "]";
        } else {
            meaning += " [external name " + std::to_string(value) + "]";
        }
        body[start + offset] = body[start + offset + 1] = '\0';
    });
    EXPECT_TRUE(walked);
    return Hex({ reinterpret_cast<const std::uint8_t*>(body.data()), body.size() }) + meaning;
}

} // namespace

// Two shared formulas whose blocks overlap: each cell takes the block its
// FORMULA record names, not the first that covers it.
TEST(KeptOnSave, OverlappingSharedFormulasTakeTheBlockTheCellNames)
{
    TXLSFile file;
    Open(file, "shared_formulas_overlapping.xls");
    TXLSFile again;
    SaveAndReopen(file, again);
    for (const TXLSFile* book : { &file, &again }) {
        SCOPED_TRACE(book == &file ? "read" : "saved and read again");
        EXPECT_EQ(Formula(*book, 0, 0, 0), "1+1");
        EXPECT_EQ(Formula(*book, 0, 1, 0), "2+2");
        EXPECT_EQ(Formula(*book, 0, 2, 0), "2+2");
    }
}

// An Excel 4 macro sheet is written as a macro sheet again: its BOUNDSHEET
// type and its substream's BOF say so.
TEST(KeptOnSave, MacroSheetStaysAMacroSheet)
{
    TXLSFile file;
    Open(file, "macro_sheet.xls");
    const TSheets& sheets = file.Workbook().Sheets();
    ASSERT_EQ(sheets.Count(), 2);
    EXPECT_FALSE(sheets.GetItem(0).MacroSheet);
    EXPECT_TRUE(sheets.GetItem(1).MacroSheet);
    EXPECT_EQ(sheets.GetItem(1).Cells().GetItem(1, 0).GetValue().AsDouble(), 7);
    std::vector<std::uint16_t> types;
    std::vector<std::uint16_t> bofs;
    for (const BiffRecord& r : SavedRecords(file)) {
        if (r.Number == 0x0085)
            types.push_back(WordOf(r.Body, 4) >> 8);
        if (r.Number == 0x0809)
            bofs.push_back(WordOf(r.Body, 2));
    }
    EXPECT_EQ(types, (std::vector<std::uint16_t> { 0, 1 }));
    EXPECT_EQ(bofs, (std::vector<std::uint16_t> { 0x0005, 0x0010, 0x0040 }));
    TXLSFile again;
    SaveAndReopen(file, again);
    EXPECT_TRUE(again.Workbook().Sheets().GetItem(1).MacroSheet);
    EXPECT_EQ(again.Workbook().Sheets().GetItem(1).Cells().GetItem(0, 0).GetValue(), TVariant("Macro1"));
}

// Texts of the built-in formats read from the file (the currency and
// accounting ones in the user's currency, a redefined date format) are written
// back: the copy's cells show what the original's show.
TEST(KeptOnSave, FormatTextsOfBuiltInIndexes)
{
    TXLSFile file;
    Open(file, "format_texts_of_builtin_indexes.xls");
    const auto formatOf = [](TXLSFile& book, int row) {
        TWorkbook& wb = book.Workbook();
        const TXLSXF xf = wb.XFs().GetRecord(wb.Sheets().GetItem(0).Cells().GetItem(row, 0).XFIndex());
        const TFormatString& format = wb.FormatStrings().Get(xf.FormatIndex);
        return std::to_string(format.Index) + " " + format.Text;
    };
    const std::vector<std::string> expected = {
        "5 #,##0\\ \"р.\";\\-#,##0\\ \"р.\"",
        "6 #,##0\\ \"р.\";[Red]\\-#,##0\\ \"р.\"",
        "7 [$£-809]#,##0.00;\\-[$£-809]#,##0.00",
        "8 [$£-809]#,##0.00;[Red]\\-[$£-809]#,##0.00",
        "42 _-* #,##0\\ \"р.\"_-;\\-* #,##0\\ \"р.\"_-;_-* \"-\"\\ \"р.\"_-;_-@_-",
        "41 _-* #,##0\\ _р_._-;\\-* #,##0\\ _р_._-;_-* \"-\"\\ _р_._-;_-@_-",
        "44 _-* #,##0.00\\ [$€-407]_-;\\-* #,##0.00\\ [$€-407]_-;_-* \"-\"??\\ [$€-407]_-;_-@_-",
        "43 _-* #,##0.00\\ _€_-;\\-* #,##0.00\\ _€_-;_-* \"-\"??\\ _€_-;_-@_-",
        "14 dd.mm.yyyy",
        "164 0.000",
    };
    TXLSFile again;
    SaveAndReopen(file, again);
    for (TXLSFile* book : { &file, &again })
        for (int row = 0; row < static_cast<int>(expected.size()); ++row)
            EXPECT_EQ(formatOf(*book, row), expected[static_cast<std::size_t>(row)])
                << (book == &file ? "read" : "saved and read again") << ", row " << row;
}

// The cache of a link to another workbook (XCT and CRN records) is written
// with its SUPBOOK: formulas over the linked cells show their values while the
// linked workbook is not at hand.
TEST(KeptOnSave, CacheOfLinkedWorkbookIsWrittenWithItsLink)
{
    TXLSFile file;
    Open(file, "external_link_cache.xls");
    const TWorkbook& book = file.Workbook();
    ASSERT_EQ(book.LinkedDocuments.size(), 1u);
    EXPECT_EQ(book.LinkedDocuments[0].FileName, "Linked.xls");
    EXPECT_EQ(book.LinkedDocuments[0].Cache.size(), 3u);
    EXPECT_EQ(Formula(file, 0, 1, 0), "SUM('[Linked.xls]Prices'!A1:B1)");
    // As the file has them: SUPBOOK of this workbook, SUPBOOK of Linked.xls,
    // XCT, two CRN, EXTERNSHEET.
    const auto original = LinkRecords(FixtureRecords("external_link_cache.xls"));
    ASSERT_EQ(original.size(), 6u);
    EXPECT_EQ(Describe(LinkRecords(SavedRecords(file))), Describe(original));
    TXLSFile again;
    SaveAndReopen(file, again);
    ASSERT_EQ(again.Workbook().LinkedDocuments.size(), 1u);
    EXPECT_EQ(again.Workbook().LinkedDocuments[0].Cache, book.LinkedDocuments[0].Cache);
    EXPECT_EQ(Formula(again, 0, 2, 0), "'[Linked.xls]Prices'!A2");
}

// A DDE link stays a DDE link: its SUPBOOK and its item's EXTERNNAME (flags
// and cached value) are written as read, and the formula still names it.
TEST(KeptOnSave, DdeLinkStaysADdeLink)
{
    TXLSFile file;
    Open(file, "dde_link.xls");
    EXPECT_EQ(Formula(file, 0, 0, 0), "'Excel|Prices'!R1C1");
    const auto original = LinkRecords(FixtureRecords("dde_link.xls"));
    ASSERT_EQ(original.size(), 4u);
    EXPECT_EQ(Describe(LinkRecords(SavedRecords(file))), Describe(original));
    TXLSFile again;
    SaveAndReopen(file, again);
    EXPECT_EQ(Formula(again, 0, 0, 0), "'Excel|Prices'!R1C1");
    EXPECT_EQ(Describe(LinkRecords(SavedRecords(again))), Describe(original));
}

// Names whose formulas read as no text the library compiles again (a #REF!
// area, a deleted sheet, a macro name without a formula, CHOOSE, an array
// constant, unions) are kept and written back as the file has them, their
// indexes pointing at the same sheets and names of the copy; the formulas that
// use them keep them.
TEST(KeptOnSave, NamesThatDoNotDecodeAreWrittenAsRead)
{
    const std::string fixture = "names_that_do_not_decode.xls";
    TXLSFile file;
    Open(file, fixture);
    std::map<std::string, std::string> kept;
    for (const TDefinedName& name : file.Workbook().DefinedNames)
        kept[name.Name] = name.Formula.empty() ? "(tokens)" : name.Formula;
    const std::map<std::string, std::string> expected = {
        { "Both", "(tokens)" },
        { "BrokenArea", "(tokens)" },
        { "Chooser", "(tokens)" },
        { "Grid", "(tokens)" },
        { "InOtherBook", "'[Other.xls]Data'!$B$5" },
        { "OnDeletedSheet", "(tokens)" },
        { "Pick", "(tokens)" },
        { "VbaFunction", "(tokens)" },
    };
    EXPECT_EQ(kept, expected);
    // Data and Other, plain areas, are the sheet's named ranges.
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Ranges().Count(), 2);

    const auto original = FixtureRecords(fixture);
    const auto saved = SavedRecords(file);
    const auto before = NameRecords(original);
    const auto after = NameRecords(saved);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, body] : before) {
        if (name == "InOtherBook of 0" || name == "Data of 0" || name == "Other of 0")
            continue;
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(Meaning(saved, after.at(name)), Meaning(original, body)) << name;
    }

    TXLSFile again;
    SaveAndReopen(file, again);
    for (const auto& [row, formula] : std::vector<std::pair<int, std::string>> {
             { 0, "SUM(Grid)" }, { 1, "Chooser*2" }, { 2, "SUM(Both)" }, { 3, "Pick" } }) {
        EXPECT_EQ(Formula(file, 0, row, 4), formula);
        EXPECT_EQ(Formula(again, 0, row, 4), formula);
    }
    EXPECT_EQ(again.Workbook().DefinedNames.size(), 8u);
}

// Names with relative references (R[1]C[1], R1C1:R[-17]C2) keep them: their
// NAME records are written as read, not as absolute areas.
TEST(KeptOnSave, NamesWithRelativeReferencesKeepThem)
{
    const std::string fixture = "names_with_relative_references.xls";
    TXLSFile file;
    Open(file, fixture);
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Ranges().Count(), 0);
    const auto before = NameRecords(FixtureRecords(fixture));
    const auto after = NameRecords(SavedRecords(file));
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(after, before);
    TXLSFile again;
    SaveAndReopen(file, again);
    EXPECT_EQ(Formula(again, 0, 1, 0), "RightBelow*10");
    EXPECT_EQ(NameRecords(SavedRecords(again)), before);
}

// Every name of a file written by Excel survives a copy, among them those
// whose text would not compile again (a range between two names, a union, an
// intersection, a power) and those with relative references; the ones kept as
// tokens mean in the copy what they meant in the file.
TEST(KeptOnSave, EveryNameOfExcelsSampleFileIsKept)
{
    const fs::path path
        = fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "corpus" / "debian" / "python3-xlrd__namesdemo.xls";
    TXLSFile file;
    file.OpenFile(path);
    const auto original = FileRecords(path);
    const auto saved = SavedRecords(file);
    const auto before = NameRecords(original);
    const auto after = NameRecords(saved);
    EXPECT_EQ(before.size(), 34u);
    for (const auto& [name, body] : before)
        EXPECT_TRUE(after.count(name)) << name;
    EXPECT_EQ(after.size(), before.size());
    int tokens = 0;
    for (const TDefinedName& name : file.Workbook().DefinedNames) {
        if (name.RawBody.empty())
            continue;
        ++tokens;
        const std::string key = NameKey(name.RawBody);
        ASSERT_TRUE(after.count(key)) << key;
        EXPECT_EQ(Meaning(saved, after.at(key)), Meaning(original, before.at(key))) << key;
    }
    EXPECT_GE(tokens, 9);
}
