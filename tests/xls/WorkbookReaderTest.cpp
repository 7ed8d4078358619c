// The workbook reader: what a saved workbook reads back as, and records laid
// out by hand for what the writer never makes (other date systems, split
// panes, errors, RK numbers, damaged records).
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSHyperlink.h"
#include "xls/XLSStrings.h"

#include <chrono>

using namespace xls;
using namespace xlstest;

namespace {

// Hands back the file it was given, so a call can be used as an expression; the caller keeps the
// ownership. Errors of the load pass through to the caller.
TXLSFile& Open(TXLSFile& file, const std::vector<BiffRecord>& records, std::string_view password = {})
{
    file.OpenBytes(WorkbookFile(records), password);
    return file;
}

// The six bytes that begin a cell record: row, column, XF. 15 is the usual index of the default
// cell format, and it suits the files here that bring no XF records and so rely on the default
// tables.
std::string Cell(std::uint16_t row, std::uint16_t column, std::uint16_t xf = 15)
{
    return Body().W(row).W(column).W(xf);
}

// Gives the error code of a load that must fail. A load that succeeds marks the test as failed and
// returns 0; an exception of another type is not caught here.
int ExpectError(const std::vector<BiffRecord>& records)
{
    TXLSFile file;
    try {
        Open(file, records);
    } catch (const EXLSError& e) {
        // Checked for every damaged file: a load that broke off must not leave a workbook that
        // counts as loaded.
        EXPECT_FALSE(file.Loaded());
        return e.ErrorCode();
    }
    ADD_FAILURE() << "no EXLSError";
    return 0;
}

} // namespace

// One workbook with a sample of each feature is saved, read and compared, then saved from the read
// copy and read once more, since a loaded workbook takes its formats from the file.
TEST(WorkbookReader, SavedWorkbookReadsBack)
{
    TempDir dir;
    TXLSFile file;
    TWorkbook& book = file.Workbook();
    TSheet& first = book.Sheets().GetItem(0);
    first.SetName("Расчёт");
    TCells& cells = first.Cells();
    cells.GetItem(0, 0).SetValue(TVariant("Узел"));
    cells.GetItem(0, 1).SetValue(TVariant("Größe"));
    cells.GetItem(1, 0).SetValue(TVariant(-0.125));
    cells.GetItem(1, 1).SetValue(TVariant(std::int32_t { 42 }));
    cells.GetItem(2, 0).SetValue(TVariant(true));
    // BIFF has no cell type for dates. This one is stored as a number, and reads back as a date
    // only if its number format is saved with it.
    cells.GetItem(2, 1).SetValue(TVariant(EncodeDate(2024, 2, 29)));
    cells.GetItem(3, 0).SetValue(TVariant(1e-20));
    cells.GetItem(3, 0).SetFontBold(true);
    cells.GetItem(3, 0).SetFillColorIndex(10);
    cells.GetItem(3, 0).SetFillPattern(1);
    // This cell has a link but was given no value, so the link has to be kept without one.
    cells.GetItem(4, 2).SetHyperlink("http://example.org/x");
    TRange& merged = first.Ranges().Add();
    merged.Add(6, 7, 0, 2);
    merged.Merge();
    first.Columns().GetItem(1).SetWidth(20);
    first.Rows().GetItem(2).SetHeight(30);
    first.FrozenRows = 1;
    // 300 does not fit in a byte, so a zoom cut to 8 bits would read back as 44.
    first.Zoom = 300;
    first.PageSetup().HeaderCenter = "Отчёт";
    TSheet& second = book.Sheets().Add("Hidden");
    second.Visible = false;
    // The last cell a BIFF8 sheet can have, IV65536, on a sheet that is also hidden.
    second.Cells().GetItem(65535, 255).SetValue(TVariant("corner"));
    file.SaveAs(dir / "book.xls");

    TXLSFile back;
    back.OpenFile(dir / "book.xls");
    EXPECT_TRUE(back.Loaded());
    TWorkbook& read = back.Workbook();
    ASSERT_EQ(read.Sheets().Count(), 2);
    TSheet& r0 = read.Sheets().GetItem(0);
    EXPECT_EQ(r0.Name(), "Расчёт");
    TCells& rc = r0.Cells();
    EXPECT_EQ(rc.GetItem(0, 0).GetValue(), TVariant("Узел"));
    EXPECT_EQ(rc.GetItem(0, 1).GetValue(), TVariant("Größe"));
    EXPECT_EQ(rc.GetItem(1, 0).GetValue(), TVariant(-0.125));
    // Compared as a double, because the integer type of the value need not survive the file; the
    // number must.
    EXPECT_EQ(rc.GetItem(1, 1).GetValue().AsDouble(), 42);
    EXPECT_EQ(rc.GetItem(2, 0).GetValue(), TVariant(true));
    EXPECT_EQ(rc.GetItem(2, 1).GetValue(), TVariant(EncodeDate(2024, 2, 29)));
    EXPECT_EQ(rc.GetItem(3, 0).GetValue(), TVariant(1e-20));
    EXPECT_TRUE(rc.GetItem(3, 0).FontBold());
    EXPECT_EQ(rc.GetItem(3, 0).FillColorIndex(), 10);
    EXPECT_EQ(rc.GetItem(4, 2).GetHyperlink(), "http://example.org/x");
    ASSERT_EQ(r0.Ranges().Count(), 1);
    EXPECT_TRUE(r0.Ranges().Get(0).Merged());
    EXPECT_EQ(r0.Ranges().Get(0).Get(0), (TRangeRect { 6, 7, 0, 2, 0 }));
    // Column widths are stored in 256ths of a character, hence the tolerance. Row heights are
    // stored in twentieths of a point, so 30 becomes exactly 600 and can be compared strictly.
    EXPECT_NEAR(r0.Columns().GetItem(1).Size(), 20, 0.01);
    EXPECT_DOUBLE_EQ(r0.Rows().GetItem(2).Size(), 30);
    EXPECT_EQ(r0.FrozenRows, 1);
    EXPECT_EQ(r0.Zoom, 300);
    EXPECT_EQ(r0.PageSetup().HeaderCenter, "Отчёт");
    TSheet& r1 = read.Sheets().GetItem(1);
    EXPECT_FALSE(r1.Visible);
    EXPECT_EQ(r1.Cells().GetItem(65535, 255).GetValue(), TVariant("corner"));

    // A loaded workbook saved again keeps its XF numbering.
    const int xf = rc.GetItem(3, 0).XFIndex();
    back.SaveAs(dir / "again.xls");
    TXLSFile again;
    again.OpenFile(dir / "again.xls");
    EXPECT_EQ(again.Workbook().Sheets().GetItem(0).Cells().GetItem(3, 0).XFIndex(), xf);
    EXPECT_TRUE(again.Workbook().Sheets().GetItem(0).Cells().GetItem(3, 0).FontBold());
}

// Values on two sheets are checked, since the deciphering has to stay in step with the stream
// beyond the first sheet.
TEST(WorkbookReader, EncipheredWorkbookNeedsItsPassword)
{
    TempDir dir;
    TXLSFile file;
    file.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).SetValue(TVariant("тайна"));
    file.Workbook().Sheets().Add("Two").Cells().GetItem(3, 3).SetValue(TVariant(3.25));
    file.SaveAs(dir / "locked.xls", "Пароль");

    TXLSFile back;
    back.OpenFile(dir / "locked.xls", "Пароль");
    EXPECT_EQ(back.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).GetValue(), TVariant("тайна"));
    EXPECT_EQ(back.Workbook().Sheets().GetItem(1).Cells().GetItem(3, 3).GetValue(), TVariant(3.25));
    try {
        // The same object is opened again on purpose. It holds a good workbook at this point, and
        // the refused password must leave it unloaded instead of showing the earlier content.
        back.OpenFile(dir / "locked.xls", "wrong");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error: file is protected, and password is invalid!");
    }
    EXPECT_FALSE(back.Loaded());
}

// Workbooks of Excel 5 and 95 keep their records in a stream named "Book". The compound file is
// valid here, so the error must come from the missing stream and must name it.
TEST(WorkbookReader, MissingWorkbookStream)
{
    TCFile file(TCFile::cfMemory, {});
    file.Root().CreateStream("Book").WriteByte(0);
    TXLSFile xls;
    try {
        xls.OpenBytes(file.Bytes());
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 2);
        EXPECT_STREQ(e.what(), "Stream not found: Workbook. File format is not Excel 97 or higher.");
    }
}

// Dates of the 1904 system read as the same days as in Excel.
TEST(WorkbookReader, DateSystem1904)
{
    // Number format 14 is a built-in date format. It is what makes the reader turn the numbers of
    // these cells into dates.
    const std::string dateXF = Body().W(0).W(14).W(0).W(0x20).D(0).D(0).D(0).W(0x20C0);
    for (std::uint16_t mode : { 0, 1 }) {
        TXLSFile file;
        // The cells name XF 0, the one XF the file brings. DATEMODE (0x0022) is the only thing
        // that differs between the two rounds.
        Open(file,
            OneSheet({ { 0x0203, Body().W(0).W(0).W(0).F(1) }, { 0x0203, Body().W(1).W(0).W(0).F(45291) } },
                { { 0x0022, Body().W(mode) }, { 0x00E0, dateXF } }));
        TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
        if (mode == 1) {
            // Day 0 of this system is 1 January 1904, so serial 1 is the 2nd. The same serial lies
            // 1462 days later than in the 1900 system: 45291 is 31 December 2023 there and 1
            // January 2028 here.
            EXPECT_EQ(cells.GetItem(0, 0).GetValue(), TVariant(EncodeDate(1904, 1, 2)));
            EXPECT_EQ(cells.GetItem(1, 0).GetValue(), TVariant(EncodeDate(2028, 1, 1)));
        } else {
            EXPECT_EQ(cells.GetItem(0, 0).GetValue(), TVariant(EncodeDate(1900, 1, 1)));
            EXPECT_EQ(cells.GetItem(1, 0).GetValue(), TVariant(EncodeDate(2023, 12, 31)));
        }
    }
}

// PANE alone does not tell a split from a freeze; the flag 0x0008 in WINDOW2 does. 0x06B6 lacks it
// and 0x06BE has it, and otherwise the two are equal.
TEST(WorkbookReader, SplitPaneIsNotFrozen)
{
    // For a split the first two words are distances on the screen. Taken for counts they would
    // freeze 1800 rows and 2400 columns.
    const std::string pane = Body().W(2400).W(1800).W(5).W(3).W(0);
    TXLSFile split;
    Open(split, OneSheet({ { 0x023E, Body().W(0x06B6).W(0).W(0).D(0).W(0).W(0).D(0) }, { 0x0041, pane } }));
    EXPECT_EQ(split.Workbook().Sheets().GetItem(0).FrozenRows, 0);
    EXPECT_EQ(split.Workbook().Sheets().GetItem(0).FrozenColumns, 0);
    TXLSFile frozen;
    // With the flag set the same words count columns and then rows. 300 rows are more than a byte
    // can hold, so the whole word has to be read.
    Open(frozen,
        OneSheet({ { 0x023E, Body().W(0x06BE).W(0).W(0).D(0).W(0).W(0).D(0) },
            { 0x0041, Body().W(2).W(300).W(300).W(2).W(0) } }));
    EXPECT_EQ(frozen.Workbook().Sheets().GetItem(0).FrozenRows, 300);
    EXPECT_EQ(frozen.Workbook().Sheets().GetItem(0).FrozenColumns, 2);
}

// SCL stores the zoom as a fraction, and the reader makes a percentage of it.
TEST(WorkbookReader, ZoomAboveTwoHundredFiftyFive)
{
    struct Case {
        std::uint16_t Numerator, Denominator, Zoom;
    };
    // 3/1 gives 300 and 1/4 gives 25. A denominator of zero must not be divided by: the zoom is
    // then the normal 100.
    for (const Case& c :
        { Case { 400, 100, 400 }, Case { 3, 1, 300 }, Case { 1, 4, 25 }, Case { 5, 0, 100 } }) {
        TXLSFile file;
        Open(file, OneSheet({ { 0x00A0, Body().W(c.Numerator).W(c.Denominator) } }));
        EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Zoom, c.Zoom);
    }
}

// Error cells and error results of formulas keep their error; Booleans and
// RK numbers read as they are.
TEST(WorkbookReader, ErrorsBooleansAndRKNumbers)
{
    TXLSFile file;
    // In BOOLERR the second byte tells an error (1) from a Boolean (0). In the FORMULA result,
    // 0xFFFF in the last word means that it is no number; the first byte 2 then means an error,
    // and the third byte is its code.
    Open(file,
        OneSheet({ { 0x0205, Cell(0, 0) + Body().B(0x07).B(1) }, { 0x0205, Cell(0, 1) + Body().B(1).B(0) },
            { 0x0006, Cell(0, 2) + Body().B(2).B(0).B(0x2A).B(0).B(0).B(0).W(0xFFFF).W(0).D(0).W(0) },
            { 0x027E, Cell(1, 0) + Body().D(0x3FF00000) }, // 1.0
            { 0x027E, Cell(1, 1) + Body().D((12345u << 2) | 3) }, // 123.45
            { 0x00BD, Body().W(2).W(0).W(15).D((7u << 2) | 2).W(15).D(0x40240000).W(2) } }));
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    EXPECT_EQ(cells.GetItem(0, 0).GetValue(), TVariant::ErrorValue(0x07));
    EXPECT_EQ(cells.GetItem(0, 1).GetValue(), TVariant(true));
    EXPECT_EQ(cells.GetItem(0, 2).GetValue(), TVariant::ErrorValue(0x2A));
    // The two low bits of an RK number tell how to read it: 2 marks an integer and 1 a division by
    // 100. With both clear, the other bits are the top of a double, so 0x3FF00000 is 1.0.
    EXPECT_EQ(cells.GetItem(1, 0).GetValue(), TVariant(1.0));
    // 12345 shifted left by two, with both low bits set, is an integer divided by 100.
    EXPECT_EQ(cells.GetItem(1, 1).GetValue(), TVariant(123.45));
    EXPECT_EQ(cells.GetItem(2, 0).GetValue(), TVariant(7.0));
    EXPECT_EQ(cells.GetItem(2, 1).GetValue(), TVariant(10.0));

    // And they are written back as errors.
    TempDir dir;
    // The writer has to store the code as an error cell; written as a number or a text it would
    // not compare equal after reading.
    file.SaveAs(dir / "errors.xls");
    TXLSFile back;
    back.OpenFile(dir / "errors.xls");
    EXPECT_EQ(
        back.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).GetValue(), TVariant::ErrorValue(0x07));
}

// Shared strings whose characters change width in a CONTINUE, and a STRING
// result after its FORMULA.
TEST(WorkbookReader, ContinuedStringsJoinAcrossWidths)
{
    // The table announces two strings. The first has 5 characters, but only "ab" fits in this
    // record, one byte each.
    const std::string sst = Body().D(2).D(2).W(5).B(0).S("ab");
    // A CONTINUE that goes on with the characters of a string starts with a new flags byte, here 1
    // for two bytes each. The reader must go on counting characters and not bytes: 2 are read, 3
    // are left.
    const std::string more = Body().B(1).W(0x0436).W(0x0434).W(0x0435); // "жде"
    // The second string begins inside the same CONTINUE with its own count and flags, so no
    // additional flags byte stands before it.
    const std::string last = Body().W(2).B(0).S("ok");
    TXLSFile file;
    // A result with type 0 and 0xFFFF at its end says that the text follows in a STRING record.
    // That text is split as well, with "x" in one byte and two Cyrillic letters in two bytes each.
    Open(file,
        OneSheet({ { 0x00FD, Cell(0, 0) + Body().D(0) }, { 0x00FD, Cell(0, 1) + Body().D(1) },
                     { 0x0006, Cell(1, 0) + Body().B(0).B(0).B(0).B(0).B(0).B(0).W(0xFFFF).W(0).D(0).W(0) },
                     { 0x0207, Body().W(3).B(0).S("x") }, { 0x003C, Body().B(1).W(0x0443).W(0x0444) },
                     { 0x0207, Body().W(1).B(0).S("z") } },
            { { 0x00FC, sst }, { 0x003C, more + last } }));
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    EXPECT_EQ(cells.GetItem(0, 0).GetValue(), TVariant("abжде"));
    EXPECT_EQ(cells.GetItem(0, 1).GetValue(), TVariant("ok"));
    // The later STRING "z" has no FORMULA waiting for it and must not replace the text already
    // read.
    EXPECT_EQ(cells.GetItem(1, 0).GetValue(), TVariant("xуф"));
}

// Damage of several kinds must end in an EXLSError with a fixed code, and neither in a crash nor
// in a workbook read halfway.
TEST(WorkbookReader, DamagedRecordsGiveErrors)
{
    struct Case {
        const char* What;
        std::vector<BiffRecord> Records;
        int Code;
    };
    // The first two records promise more than they hold: 3 bytes where a double needs 8, and a
    // name of 9 characters with 2 present. Column 256 is the first one past IV, and the MULRK
    // reaches it with its second cell. The hyperlink would cover 65536 * 256 = 16777216 cells.
    const std::vector<Case> cases = {
        { "NUMBER cut short", OneSheet({ { 0x0203, Cell(0, 0) + "abc" } }), 1 },
        { "BOUNDSHEET cut short", OneSheet({}, { { 0x0085, Body().D(0).W(0).B(9).B(0).S("ab") } }), 1 },
        { "cell beyond column IV", OneSheet({ { 0x0203, Cell(0, 256) + Body().F(1) } }), 5 },
        { "MULRK running past column IV",
            OneSheet({ { 0x00BD, Body().W(0).W(255).W(15).D(2).W(15).D(2).W(256) } }), 5 },
        { "hyperlink over the whole sheet",
            OneSheet(
                { { 0x01B8, Body().W(0).W(65535).W(0).W(255).S(BuildHyperlinkData("http://x.org", 1)) } }),
            16 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpectError(c.Records), c.Code) << c.What;
    // Two sheets of one name: the second alone is refused, with a warning
    // (SheetNamesAsReadTest); a LABELSST past the table reads as an empty
    // text, with a warning (MissingSharedStringsTest). Strict reading refuses
    // the file.
    const std::vector<Case> strictCases = {
        { "two sheets of one name", OneSheet({}, { { 0x0085, Body().D(0).W(0).B(1).B(0).S("S") } }), 6 },
        { "LABELSST past the table", OneSheet({ { 0x00FD, Cell(0, 0) + Body().D(3) } }), 3 },
    };
    for (const Case& c : strictCases) {
        TXLSFile strict;
        // The option reaches beyond formulas: with it on, faults that otherwise give only a
        // warning stop the load. ExpectError opens with the default options, so it cannot be used
        // here.
        strict.ReadOptions.StrictFormulas = true;
        try {
            strict.OpenBytes(WorkbookFile(c.Records));
            ADD_FAILURE() << c.What << " read";
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), c.Code) << c.What;
        }
    }
}

// A merged range over the whole sheet is one range, not 16 million cells.
TEST(WorkbookReader, MergedRangeOverTheWholeSheetStaysARange)
{
    const auto start = std::chrono::steady_clock::now();
    TXLSFile file;
    // One range with first row, last row, first column and last column, the largest that BIFF8 can
    // express.
    Open(file, OneSheet({ { 0x00E5, Body().W(1).W(0).W(65535).W(0).W(255) } }));
    TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    ASSERT_EQ(sheet.Ranges().Count(), 1);
    EXPECT_TRUE(sheet.Ranges().Get(0).Merged());
    // No cell may be made for the covered area. The generous time limit below catches a reader
    // that walks the area cell by cell, even if it keeps nothing.
    EXPECT_EQ(sheet.Cells().Count(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Every blank cell is kept with its format, a plain one and the default one
// too (a blank shows its own format, not its row's or column's); only a
// blank naming an XF the file does not have makes no cell.
TEST(WorkbookReader, EveryBlankCellKeepsItsFormat)
{
    // The file brings just these two formats, numbers 0 and 1, so 2 is the first number that names
    // none.
    const std::string plainXF = Body().W(0).W(0).W(1).W(0x20).D(0).D(0).D(0).W(0x20C0);
    const std::string borderedXF = Body().W(0).W(0).W(1).W(0x20).W(0).W(1).D(0).D(0).W(0x20C0);
    TXLSFile file;
    // The MULBLANK covers columns 0 to 3 of row 1 with XFs 0, 1, 2 and 0. The bad one stands in
    // the middle, to show that the cell after it is still read and keeps its column.
    Open(file,
        OneSheet({ { 0x0201, Cell(0, 0, 0) }, { 0x0201, Cell(0, 1, 1) }, { 0x0201, Cell(0, 2, 2) },
                     { 0x00BE, Body().W(1).W(0).W(0).W(1).W(2).W(0).W(3) } },
            { { 0x00E0, plainXF }, { 0x00E0, borderedXF } }));
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    const struct {
        int Row, Column, XF;
    } kept[] = { { 0, 0, 0 }, { 0, 1, 1 }, { 1, 0, 0 }, { 1, 1, 1 }, { 1, 3, 0 } };
    for (const auto& k : kept) {
        // Find is needed here, since GetItem could make the missing cell and hide the fault, and
        // would also change the count at the end.
        const TCell* cell = cells.Find(k.Row, k.Column);
        ASSERT_NE(cell, nullptr) << k.Row << "," << k.Column;
        EXPECT_EQ(cell->XFIndex(), k.XF) << k.Row << "," << k.Column;
        EXPECT_TRUE(cell->GetValue().IsEmpty());
    }
    EXPECT_EQ(cells.Find(0, 2), nullptr) << "XF 2 is none of the file's";
    EXPECT_EQ(cells.Find(1, 2), nullptr) << "XF 2 is none of the file's";
    // Two of the three single blanks and three of the four in the MULBLANK.
    EXPECT_EQ(cells.Count(), 5);
}

// Header and footer texts are cut into their sections at the markers; text
// before the first marker, and a text with none, is not kept.
TEST(WorkbookReader, HeaderAndFooterSections)
{
    struct Case {
        std::string Text;
        std::string Left, Centre, Right;
    };
    // The sections may come in another order than left, centre, right. &P is a code inside a text
    // and no section marker, so it stays in the right section as it is.
    const std::vector<Case> cases = {
        { "&CОтчёт&RЛист &P", "", "Отчёт", "Лист &P" },
        { "&Rright&Lleft&Ccentre", "left", "centre", "right" },
        { "before&Lleft", "left", "", "" },
        { "no markers", "", "", "" },
        { "&C", "", "", "" },
    };
    for (const Case& c : cases) {
        const std::string raw = WideToRawBytes(c.Text);
        // The length counts characters and not bytes, hence the division by two; the flags byte 1
        // says that they are two bytes wide.
        const std::string body = Body().W(static_cast<std::uint16_t>(raw.size() / 2)).B(1).S(raw);
        TXLSFile file;
        // One body serves as HEADER (0x0014) and FOOTER (0x0015), so both must be cut by the same
        // rules.
        Open(file, OneSheet({ { 0x0014, body }, { 0x0015, body } }));
        const TPageSetup& setup = file.Workbook().Sheets().GetItem(0).PageSetup();
        EXPECT_EQ(setup.HeaderLeft, c.Left) << c.Text;
        EXPECT_EQ(setup.HeaderCenter, c.Centre) << c.Text;
        EXPECT_EQ(setup.HeaderRight, c.Right) << c.Text;
        EXPECT_EQ(setup.FooterLeft, c.Left) << c.Text;
        EXPECT_EQ(setup.FooterCenter, c.Centre) << c.Text;
        EXPECT_EQ(setup.FooterRight, c.Right) << c.Text;
    }
    // 8-bit characters, and an empty body.
    TXLSFile file;
    // The 7 characters are one byte each here, and the byte E9 has to be widened to é. A record
    // with an empty body has not even a length field; it means that there is no footer, and is no
    // error.
    Open(file, OneSheet({ { 0x0014, Body().W(7).B(0).S("&Rpage\xE9") }, { 0x0015, {} } }));
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).PageSetup().HeaderRight, "pageé");
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).PageSetup().FooterCenter, "");
}

// The serials around the 1900 leap day that never was: 59 is 28 February, 61
// is 1 March; 60, the 29 February that no date gives back, stays the number
// the file holds, so that a copy writes it back.
TEST(WorkbookReader, SerialsAroundTheFalseLeapDay)
{
    const std::string dateXF = Body().W(0).W(14).W(0).W(0x20).D(0).D(0).D(0).W(0x20C0);
    TXLSFile file;
    // All four cells have the date format, so it is the serial alone that decides whether a date
    // comes back.
    Open(file,
        OneSheet({ { 0x0203, Body().W(0).W(0).W(0).F(59) }, { 0x0203, Body().W(1).W(0).W(0).F(60) },
                     { 0x0203, Body().W(2).W(0).W(0).F(61) }, { 0x0203, Body().W(3).W(0).W(0).F(61.5) } },
            { { 0x00E0, dateXF } }));
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    EXPECT_EQ(cells.GetItem(0, 0).GetValue(), TVariant(EncodeDate(1900, 2, 28)));
    // A plain number in spite of the date format: moving it to a neighbouring day would change the
    // file on the next save.
    EXPECT_EQ(cells.GetItem(1, 0).GetValue(), TVariant(60.0));
    EXPECT_EQ(cells.GetItem(2, 0).GetValue(), TVariant(EncodeDate(1900, 3, 1)));
    // The half day is noon. The day is corrected as for 61, and the fraction must pass through
    // unchanged.
    EXPECT_DOUBLE_EQ(cells.GetItem(3, 0).GetValue().AsDouble(), EncodeDate(1900, 3, 1).Value + 0.5);
}

// The first FONT and the first XF replace the default tables; a row's format
// comes from the low 12 bits of its XF field, whatever flags lie above.
TEST(WorkbookReader, FontsXFsAndRowFormats)
{
    // Builds a FONT body: the height 240 is in twentieths of a point, so 12 points, and the weight
    // is 400 for normal or 700 for bold. The name is stored with a length byte and one byte per
    // character.
    const auto font = [](const std::string& name, std::uint16_t weight) {
        // The chain ends in a reference to a temporary, but the lambda returns by value, so a copy
        // leaves it.
        return Body()
            .W(240)
            .W(0)
            .W(0x7FFF)
            .W(weight)
            .W(0)
            .B(0)
            .B(0)
            .B(1)
            .B(0)
            .B(static_cast<std::uint8_t>(name.size()))
            .B(0)
            .S(name);
    };
    const std::string plainXF = Body().W(0).W(0).W(1).W(0x20).D(0).D(0).D(0).W(0x20C0);
    const std::string boldXF = Body().W(1).W(0).W(1).W(0x20).D(0).D(0).D(0).W(0x20C0);
    TXLSFile file;
    // Flag 0x0080 in the options says that the row has a format of its own: 0x01C0 contains it,
    // 0x0040 does not. The XF field 0x8001 has a flag in its top bit, and its low 12 bits give 1.
    Open(file,
        OneSheet({ { 0x0208, Body().W(3).W(0).W(0).W(300).W(0).W(0).W(0x01C0).W(0x8001) },
                     { 0x0208, Body().W(4).W(0).W(0).W(300).W(0).W(0).W(0x0040).W(0x0001) } },
            { { 0x0031, font("Times New Roman", 400) }, { 0x0031, font("Arial", 700) }, { 0x00E0, plainXF },
                { 0x00E0, boldXF } }));
    TWorkbook& book = file.Workbook();
    // Two fonts in the file, two in the workbook: default fonts left in front of them would shift
    // the font numbers that the XFs use.
    EXPECT_EQ(book.Fonts().Count(), 2);
    TSheet& sheet = book.Sheets().GetItem(0);
    EXPECT_EQ(sheet.Rows().GetItem(3).XFIndex(), 1);
    // The path from row to XF 1 to font 1 is followed to its end: that font has weight 700.
    EXPECT_TRUE(sheet.Rows().GetItem(3).FontBold());
    EXPECT_NE(sheet.Rows().GetItem(4).XFIndex(), 1) << "no format flag";
    // Without the format flag the row still keeps its height: 300 twentieths of a point are 15
    // points.
    EXPECT_DOUBLE_EQ(sheet.Rows().GetItem(4).Size(), 15);
}

// RSTRING, the text cell with formatting runs that gnumeric writes, reads as
// a LABEL; its runs are not kept.
TEST(WorkbookReader, RichStringCellsReadAsTexts)
{
    // Two runs follow the count, each with the first character it applies to and a font number:
    // from character 0 font 1, from character 4 font 0.
    const std::string runs = Body().W(2).W(0).W(1).W(4).W(0);
    TXLSFile file;
    // The runs stand behind the characters, so the text has to end by its own count, with one byte
    // per character in the first cell and two in the second. The NUMBER after them shows that
    // reading goes on normally.
    Open(file,
        OneSheet({ { 0x00D6, Cell(1, 0) + Body().W(9).B(0).S("rich text") + runs },
            { 0x00D6, Cell(2, 1) + Body().W(3).B(1).W(0x0443).W(0x0437).W(0x0435) + runs },
            { 0x0203, Cell(3, 0) + Body().F(2.5) } }));
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    EXPECT_EQ(cells.GetItem(1, 0).GetValue(), TVariant("rich text"));
    EXPECT_EQ(cells.GetItem(2, 1).GetValue(), TVariant("узе"));
    EXPECT_EQ(cells.GetItem(3, 0).GetValue(), TVariant(2.5));
}
