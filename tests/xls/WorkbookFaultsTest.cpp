// Faults found on workbooks that other programs wrote (the corpus of
// tests/xls/corpus): each test reads a small file that shows one, or records
// laid out as such a file has them, and checks what is read and what a save
// writes again.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"
#include "WorkbookRecordsTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSFormulaParser.h"
#include "xls/XLSWriter.h"

using namespace xls;
using namespace xlstest;

namespace {

fs::path CorpusPath(const std::string& folder, const std::string& name)
{
    return fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "corpus" / folder / name;
}

// The records of one substream: 0 the globals, 1 the first sheet, ...
std::vector<BiffRecord> Substream(const std::vector<BiffRecord>& records, int index)
{
    std::vector<BiffRecord> out;
    int at = -1;
    int depth = 0;
    for (const BiffRecord& r : records) {
        if (r.Number == 0x0809 && depth++ == 0)
            ++at;
        if (at == index)
            out.push_back(r);
        if (r.Number == 0x000A)
            --depth;
    }
    return out;
}

// A workbook read from a file, saved and read again.
void SaveAndReopen(TXLSFile& file, TXLSFile& again)
{
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    again.OpenFile(dir / "copy.xls");
}

std::string Formula(TXLSFile& file, int sheet, int row, int column)
{
    const TCell* cell = file.Workbook().Sheets().GetItem(sheet).Cells().Find(row, column);
    return cell ? cell->GetFormula() : std::string("(no cell)");
}

// ASCII text as UTF-16LE bytes.
std::string WideBytes(std::string_view text)
{
    std::string out;
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

const TDefinedName* FindDefined(const TWorkbook& book, std::string_view name)
{
    for (const TDefinedName& defined : book.DefinedNames)
        if (defined.Name == name)
            return &defined;
    return nullptr;
}

} // namespace

// Some writers name the root directory entry "R" (a name of length 2); the
// root's name is never used, and the file opens.
TEST(WorkbookFaults, RootEntryNamedR)
{
    TXLSFile file;
    file.OpenFile(FixturePath("compound_root_named_R.xls"));
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    EXPECT_EQ(cells.GetItem(0, 0).GetValue(), TVariant("root R"));
    EXPECT_EQ(cells.GetItem(0, 1).GetValue().AsDouble(), 42);
}

// An embedded chart's substream (its series cache, its own page setup) stays
// out of the worksheet, and a chart sheet holds no cells.
TEST(WorkbookFaults, EmbeddedChartAndChartSheet)
{
    TXLSFile file;
    file.OpenFile(CorpusPath("made", "writeexcel_embedded_chart_and_chart_sheet.xls"));
    const TSheets& sheets = file.Workbook().Sheets();
    ASSERT_EQ(sheets.Count(), 3);
    TSheet& data = sheets.GetItem(0);
    EXPECT_EQ(data.Cells().GetItem(0, 0).GetValue(), TVariant("Month"));
    EXPECT_EQ(data.Cells().GetItem(1, 1).GetValue().AsDouble(), 10);
    // Nothing the sheet does not have: the chart's cache would add cells.
    int firstRow, lastRow, firstColumn, lastColumn;
    ASSERT_TRUE(data.GetUsedRange(firstRow, lastRow, firstColumn, lastColumn));
    EXPECT_EQ(lastRow, 7);
    EXPECT_EQ(lastColumn, 2);
    EXPECT_EQ(data.PageSetup().Scale, 80);
    EXPECT_EQ(sheets.GetItem(1).Name(), "Chart");
    EXPECT_EQ(sheets.GetItem(1).Cells().Count(), 0);
    EXPECT_EQ(sheets.GetItem(2).Cells().GetItem(0, 0).GetValue(), TVariant("after the chart sheet"));
    EXPECT_EQ(Formula(file, 2, 1, 0), "'Data'!B8*2");
}

// A formula that decodes but would not compile again (a range between two
// names; an add-in call named by an error constant) is dropped at reading with
// its value kept, so that the workbook saves; strict reading refuses it.
TEST(WorkbookFaults, FormulaThatWouldNotCompileIsDropped)
{
    TXLSFile file;
    file.OpenFile(CorpusPath("debian", "python3-xlrd__namesdemo.xls"));
    EXPECT_EQ(Formula(file, 2, 14, 0), "SUM(rectangle1,rectangle2)");
    TempDir dir;
    EXPECT_NO_THROW(file.SaveAs(dir / "copy.xls"));

    // #NAME?(#NAME?,B1,C1): the error constant twice, B1, C1, an add-in call.
    const std::string tokens
        = Body().B(0x1C).B(0x1D).B(0x1C).B(0x1D).B(0x44).W(0).W(0xC001).B(0x44).W(0).W(0xC002).B(0x42).B(4).W(
            255);
    const std::string formula
        = Body().W(1).W(0).W(15).F(7).W(0).D(0).W(static_cast<std::uint16_t>(tokens.size())) + tokens;
    const auto records = OneSheet({ { 0x0006, formula } });
    TXLSFile read;
    read.OpenBytes(WorkbookFile(records));
    const TCell* cell = read.Workbook().Sheets().GetItem(0).Cells().Find(1, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetFormula(), "");
    EXPECT_EQ(cell->GetValue().AsDouble(), 7);
    EXPECT_NO_THROW(SavedRecords(read));
    TXLSFile strict;
    strict.ReadOptions.StrictFormulas = true;
    try {
        strict.OpenBytes(WorkbookFile(records));
        ADD_FAILURE() << "strict reading took the formula";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 13);
    }
}

// Defined names that are no lists of areas (a constant, a formula, a single
// cell, the hidden _FilterDatabase of an autofilter) are written back, and the
// formulas using them keep them; a global and a sheet-local name of one text
// keep their scopes.
TEST(WorkbookFaults, DefinedNamesKeptWithTheirScope)
{
    TXLSFile file;
    file.OpenFile(CorpusPath("made", "writeexcel_local_global_constant_names.xls"));
    TXLSFile again;
    SaveAndReopen(file, again);
    for (TXLSFile* book : { &file, &again }) {
        SCOPED_TRACE(book == &file ? "read" : "saved and read again");
        const TWorkbook& wb = book->Workbook();
        ASSERT_NE(FindDefined(wb, "Rate"), nullptr);
        EXPECT_EQ(FindDefined(wb, "Rate")->Formula, "0.96");
        ASSERT_NE(FindDefined(wb, "Doubled"), nullptr);
        EXPECT_EQ(FindDefined(wb, "Doubled")->Formula, "'First'!$B$2*2");
        const TDefinedName* filter = FindDefined(wb, "_FilterDatabase");
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->Scope, 0);
        EXPECT_EQ(filter->Options & 1, 1) << "hidden";
        // The global Sales on the first sheet, the local one on the second.
        const TRange& global = wb.Sheets().GetItem(0).Ranges().Get(0);
        EXPECT_EQ(global.Name(), "Sales");
        EXPECT_FALSE(global.SheetLocal);
        bool local = false;
        for (int r = 0; r < wb.Sheets().GetItem(1).Ranges().Count(); ++r) {
            const TRange& range = wb.Sheets().GetItem(1).Ranges().Get(r);
            local = local || (range.Name() == "Sales" && range.SheetLocal);
        }
        EXPECT_TRUE(local);
        // The writer of this file has the first sheet's SUM(Sales) name the
        // second sheet's own Sales: so it stays.
        EXPECT_EQ(Formula(*book, 0, 9, 0), "SUM('Second'!Sales)");
        EXPECT_EQ(Formula(*book, 1, 9, 0), "SUM(Sales)");
        EXPECT_EQ(Formula(*book, 0, 10, 0), "Rate*10");
        EXPECT_EQ(Formula(*book, 0, 12, 0), "Corner");
    }
}

// A hyperlink over a range links each cell of it and puts no text into the
// empty ones (the writer of this file puts the link's text into the first).
TEST(WorkbookFaults, HyperlinkOverRangeSetsNoValue)
{
    TXLSFile file;
    file.OpenFile(CorpusPath("made", "writeexcel_hyperlink_over_range_and_objects.xls"));
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    for (int row : { 2, 3 })
        for (int column : { 1, 2 }) {
            const TCell* cell = cells.Find(row, column);
            ASSERT_NE(cell, nullptr) << row << "," << column;
            EXPECT_EQ(cell->GetHyperlink(), "Objects!A1");
            if (row == 2 && column == 1)
                EXPECT_EQ(cell->GetValue(), TVariant("Objects!A1"));
            else
                EXPECT_TRUE(cell->GetValue().IsEmpty()) << row << "," << column;
        }
    EXPECT_EQ(cells.Find(2, 0)->GetValue(), TVariant("Example"));
}

// Renaming a sheet that formulas, validations and names refer to makes them
// refer to the new name: the report's "fill sheet 0, rename, save" saves.
TEST(WorkbookFaults, RenamedSheetIsRenamedInFormulas)
{
    TXLSFile file;
    TWorkbook& book = file.Workbook();
    book.Sheets().Add("Sheet2");
    TCells& second = book.Sheets().GetItem(1).Cells();
    second.GetItem(0, 0).SetFormula("Sheet1!A1*2+'Sheet1'!$B$2");
    second.GetItem(1, 0).SetFormula("SUM(Sheet1:Sheet2!C1)+LEN(\"Sheet1!A1\")");
    book.Sheets().GetItem(0).Cells().GetItem(0, 0).SetValue(TVariant(3.0));
    TDefinedName twice;
    twice.Name = "Twice";
    twice.Formula = "Sheet1!$A$1*2";
    book.DefinedNames.push_back(twice);
    book.Sheets().GetItem(0).SetName("Отчёт 1");
    EXPECT_EQ(second.GetItem(0, 0).GetFormula(), "'Отчёт 1'!A1*2+'Отчёт 1'!$B$2");
    EXPECT_EQ(second.GetItem(1, 0).GetFormula(), "SUM('Отчёт 1:Sheet2'!C1)+LEN(\"Sheet1!A1\")");
    EXPECT_EQ(book.DefinedNames[0].Formula, "'Отчёт 1'!$A$1*2");
    TXLSFile again;
    SaveAndReopen(file, again);
    EXPECT_EQ(Formula(again, 1, 0, 0), "'Отчёт 1'!A1*2+'Отчёт 1'!$B$2");
}

TEST(WorkbookFaults, RenameSheetInFormulaTexts)
{
    struct Case {
        const char* Text;
        const char* Renamed;
    };
    for (const Case& c : std::vector<Case> {
             { "Old!A1", "'New name'!A1" },
             { "'Old'!A1:B2+old!A1", "'New name'!A1:B2+old!A1" },
             { "Other:Old!A1", "'Other:New name'!A1" },
             { "\"Old!A1\"&Old2!A1", "\"Old!A1\"&Old2!A1" },
             { "'[Book.xls]Old'!A1", "'[Book.xls]Old'!A1" },
             { "SUM(Old!Total)", "SUM('New name'!Total)" },
         })
        EXPECT_EQ(RenameSheetInFormula(c.Text, "Old", "New name"), c.Renamed) << c.Text;
}

// A 1904 workbook is saved in the 1904 system: its times of day and durations
// stay the numbers they were.
TEST(WorkbookFaults, DateSystem1904Kept)
{
    TXLSFile file;
    file.OpenFile(CorpusPath("made", "xlwt_dates_1904.xls"));
    EXPECT_TRUE(file.Workbook().Date1904);
    const auto globals = Substream(SavedRecords(file), 0);
    bool dateMode = false;
    for (const BiffRecord& r : globals)
        if (r.Number == 0x0022)
            dateMode = WordOf(r.Body, 0) == 1;
    EXPECT_TRUE(dateMode);
    TXLSFile again;
    SaveAndReopen(file, again);
    TCells& cells = again.Workbook().Sheets().GetItem(0).Cells();
    EXPECT_EQ(cells.GetItem(0, 0).GetValue(), TVariant(EncodeDate(2024, 2, 29)));
    EXPECT_EQ(cells.GetItem(1, 0).GetValue(), TVariant(EncodeDate(1904, 1, 2)));
    // 12:30:15 and 1.75 days, as the file holds them.
    const auto serial = [&](int row) {
        const TVariant& value = cells.GetItem(row, 0).GetValue();
        return value.VarType() == TVarType::Date ? DateTimeToSerial(value.AsDateTime(), true)
                                                 : value.AsDouble();
    };
    EXPECT_EQ(serial(2), (12 * 3600 + 30 * 60 + 15) / 86400.0);
    EXPECT_EQ(serial(3), 1.75);
}

// A cell format naming a built-in format that has no FORMAT record (an East
// Asian date format) keeps that format index; and the styles name only XFs
// the file has.
TEST(WorkbookFaults, IndexOnlyFormatAndStylesOfExistingXFs)
{
    std::vector<BiffRecord> globals;
    for (int i = 0; i < 16; ++i)
        globals.push_back(
            { 0x00E0, Body().W(0).W(0).W(i < 15 ? 0xFFF5 : 0x0001).W(0x20).D(0).D(0).D(0).W(0x20C0) });
    globals.push_back({ 0x00E0, Body().W(0).W(31).W(0x0001).W(0x20).D(0).D(0).D(0).W(0x20C0) });
    // The built-in styles of Excel's layout, four of them over XFs 17-20,
    // which the file lacks (XF 17 is the default one the reader adds).
    constexpr std::uint8_t excelStyles[6][2]
        = { { 16, 4 }, { 17, 7 }, { 0, 0 }, { 18, 5 }, { 19, 3 }, { 20, 6 } };
    for (const auto& style : excelStyles)
        globals.push_back({ 0x0293, Body().W(0x8000 | style[0]).B(style[1]).B(0xFF) });
    TXLSFile file;
    file.OpenBytes(WorkbookFile(OneSheet({ { 0x0203, Body().W(0).W(0).W(16).F(45000) } }, globals)));
    const auto saved = SavedRecords(file);
    const auto records = Substream(saved, 0);
    int xfs = 0;
    bool format31 = false;
    for (const BiffRecord& r : records) {
        if (r.Number == 0x00E0) {
            format31 = format31 || (xfs == 16 && WordOf(r.Body, 2) == 31);
            ++xfs;
        }
        EXPECT_FALSE(r.Number == 0x041E && WordOf(r.Body, 0) == 31) << "a FORMAT record for format 31";
    }
    // The file's 17 XFs and the default one the reader adds.
    EXPECT_EQ(xfs, 18);
    EXPECT_TRUE(format31);
    int styles = 0;
    for (const BiffRecord& r : records)
        if (r.Number == 0x0293) {
            EXPECT_LT(WordOf(r.Body, 0) & 0x0FFF, xfs) << "a style of an XF that is not written";
            ++styles;
        }
    EXPECT_EQ(styles, 2);
}

// Lesser losses: a single-cell name stays a cell reference; a gnumeric
// picture (its picture index without the id bit) is read; a sheet protected
// without a password stays protected.
TEST(WorkbookFaults, SingleCellNameStaysACell)
{
    TXLSFile file;
    file.OpenFile(CorpusPath("made", "writeexcel_local_global_constant_names.xls"));
    bool corner = false;
    for (const BiffRecord& r : Substream(SavedRecords(file), 0)) {
        // NAME: the name's text at 15, its formula after it.
        if (r.Number != 0x0018 || r.Body.size() < 15 + 12 || r.Body.compare(15, 12, WideBytes("Corner")) != 0)
            continue;
        corner = true;
        EXPECT_EQ(static_cast<unsigned char>(r.Body[27]), 0x3A) << "a 3-D cell token";
    }
    EXPECT_TRUE(corner);
}

TEST(WorkbookFaults, GnumericPictureIsRead)
{
    TXLSFile file;
    file.OpenFile(FixturePath("gnumeric_picture_index_without_id_bit.xls"));
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Images().Count(), 1);
}

TEST(WorkbookFaults, ProtectionWithoutPasswordKept)
{
    TXLSFile file;
    file.OpenFile(CorpusPath("made", "xlwt_protected_no_password.xls"));
    const TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    EXPECT_TRUE(sheet.Protected);
    EXPECT_EQ(sheet.ProtectionHash, 0);
    EXPECT_FALSE(file.Workbook().Sheets().GetItem(1).Protected);
    const auto saved = SavedRecords(file);
    for (int index : { 1, 2 }) {
        bool protect = false;
        bool password = false;
        for (const BiffRecord& r : Substream(saved, index)) {
            protect = protect || (r.Number == 0x0012 && WordOf(r.Body, 0) == 1);
            password = password || r.Number == 0x0013;
        }
        EXPECT_EQ(protect, index == 1) << "sheet " << index;
        EXPECT_FALSE(password) << "sheet " << index;
    }
}
