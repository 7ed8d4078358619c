// Formulas, names, validations, comments and pictures through a save and a
// load: what the writer lays out for them and what the reader makes of it.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"

#include "xls/MSOData.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSUnits.h"
#include "xls/XLSWriter.h"

using namespace xls;
using namespace xlstest;

namespace {

// Lays out the workbook stream by itself, with no compound file around it, so that a test can hand
// the bytes straight to WalkStream and look at single records.
std::vector<std::uint8_t> StreamOf(TXLSFile& file)
{
    TXLSWriter writer(file);
    return writer.BuildStream(false);
}

// A PNG header of that size: the drawing layer takes size and type from it.
std::string Png(int width, int height)
{
    // The length has to be given: the literal holds zero bytes, and a constructor without it would
    // stop at the first one. 8 bytes of signature, 4 of chunk length and 4 of "IHDR" make 16.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG numbers are big-endian, so the top byte goes first: a width of 30 becomes 00 00 00 1E.
    for (int value : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<char>((value >> shift) & 0xFF));
    // Again an explicit length because of the zeros. Only a header is made here; the 20 letters
    // after it are filler in place of picture data, which makes 53 bytes in all.
    png += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    png += std::string(20, 'p');
    return png;
}

} // namespace

// Results are set by hand next to the formulas, and the test asks only that both survive. A2 sums
// a range that contains A2 itself, so its 7 is a stored result and not a calculated one.
TEST(WorkbookObjects, FormulasKeepTextAndResult)
{
    TXLSFile file;
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    // The second sheet is added before the save because the formula in row 2 names it. Its
    // Cyrillic name is quoted in the formula text.
    file.Workbook().Sheets().Add("Другой").Cells().GetItem(0, 0).SetValue(TVariant(2.0));
    struct Case {
        int Row;
        const char* Formula;
        TVariant Value;
    };
    // 9000 characters at two bytes each are 18000 bytes, more than the 8224 that one BIFF8 record
    // body may hold, so the writer has to split the text.
    const std::string longText(9000, 'w');
    const std::vector<Case> cases = {
        { 0, "1+2*3", TVariant(7.0) },
        { 1, "SUM(A1:A2)", TVariant(7.0) },
        { 2, "'Другой'!A1*2", TVariant(4.0) },
        { 3, "A1>2", TVariant(true) },
        { 4, "A1&\"\"", TVariant(longText) },
        { 5, "\"\"", TVariant() },
    };
    for (const Case& c : cases) {
        TCell& cell = cells.GetItem(c.Row, 0);
        // The last case has no result at all: its cell gets the formula alone.
        if (!c.Value.IsEmpty())
            cell.SetValue(c.Value);
        cell.SetFormula(c.Formula);
    }
    // The text result longer than a record: STRING and CONTINUE records that
    // each start with the flags byte.
    const auto records = WalkStream(StreamOf(file));
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].Number == 0x0207) {
            // This holds for every STRING record met, so the long text must be the only result
            // written as one. A STRING for the empty result would have a count other than 9000 and
            // fail here.
            EXPECT_EQ(WordOf(records[i].Body, 0), 9000);
            // The first 3 bytes of STRING are the character count and the flags, which are not
            // text.
            std::size_t bytes = records[i].Body.size() - 3;
            // The inner loop takes the unbroken run of CONTINUE records behind the STRING and
            // stops at the first record of another number. Flags of 1 mean two-byte characters,
            // and one flags byte per record is left out of the sum.
            for (std::size_t j = i + 1; j < records.size() && records[j].Number == 0x003C; ++j) {
                EXPECT_EQ(records[j].Body[0], '\x01');
                EXPECT_LE(records[j].Body.size(), 8224u);
                bytes += records[j].Body.size() - 1;
            }
            EXPECT_EQ(bytes, 18000u);
        }
    TempDir dir;
    file.SaveAs(dir / "formulas.xls");
    TXLSFile back;
    back.OpenFile(dir / "formulas.xls");
    TCells& read = back.Workbook().Sheets().GetItem(0).Cells();
    for (const Case& c : cases) {
        EXPECT_FALSE(read.GetItem(c.Row, 0).GetFormula().empty()) << c.Formula;
        // An empty result is stored as an empty text, and read as one (as
        // other readers read it).
        EXPECT_EQ(read.GetItem(c.Row, 0).GetValue(), c.Value.IsEmpty() ? TVariant(std::string()) : c.Value)
            << c.Formula;
    }
    // Only these two formulas are compared letter by letter; for the others it is enough that some
    // text came back.
    EXPECT_EQ(read.GetItem(0, 0).GetFormula(), "1+2*3");
    EXPECT_EQ(read.GetItem(1, 0).GetFormula(), "SUM(A1:A2)");
}

// The missing bracket is noticed when the formula text is turned into tokens, which happens during
// the save and not in SetFormula.
TEST(WorkbookObjects, FormulaThatDoesNotCompileFailsTheSave)
{
    TempDir dir;
    TXLSFile file;
    file.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).SetFormula("SUM(A1");
    try {
        file.SaveAs(dir / "bad.xls");
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 8);
    }
    // A failed save must leave nothing at the target path, not even a partly written file.
    EXPECT_FALSE(fs::exists(dir / "bad.xls"));
}

// Defined names, the print area and the repeated rows are saved together. BIFF8 stores the last
// two as built-in names, so the reader has to tell them from the names of the user.
TEST(WorkbookObjects, NamesPrintAreaAndTitles)
{
    TXLSFile file;
    TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    sheet.SetName("Отчёт");
    TRange& named = sheet.Ranges().Add();
    // The order is first row, last row, first column, last column, counted from 0: this is B3:D10.
    named.Add(2, 9, 1, 3);
    named.SetName("Data");
    sheet.PageSetup().PrintArea().Add(0, 40, 0, 7);
    sheet.PageSetup().RepeatRowsFirst = 0;
    sheet.PageSetup().RepeatRowsLast = 1;
    // The formula refers to the range by name, so it reads back correctly only if the name is
    // found again on loading.
    sheet.Cells().GetItem(0, 4).SetFormula("SUM(Data)");
    TempDir dir;
    file.SaveAs(dir / "names.xls");
    TXLSFile back;
    back.OpenFile(dir / "names.xls");
    TSheet& read = back.Workbook().Sheets().GetItem(0);
    // One range and no more: the print area and the titles must not turn up among the sheet's
    // ranges.
    ASSERT_EQ(read.Ranges().Count(), 1);
    EXPECT_EQ(read.Ranges().Get(0).Name(), "Data");
    EXPECT_EQ(read.Ranges().Get(0).Get(0), (TRangeRect { 2, 9, 1, 3, 0 }));
    ASSERT_EQ(read.PageSetup().PrintArea().Count(), 1);
    EXPECT_EQ(read.PageSetup().PrintArea().Get(0).LastRow, 40);
    EXPECT_EQ(read.PageSetup().RepeatRowsFirst, 0);
    EXPECT_EQ(read.PageSetup().RepeatRowsLast, 1);
    // Repeated columns were never set, and -1 is how that reads back. 0 would mean column A, as it
    // means the first row for RepeatRowsFirst.
    EXPECT_EQ(read.PageSetup().RepeatColumnsFirst, -1);
    EXPECT_EQ(read.Cells().GetItem(0, 4).GetFormula(), "SUM(Data)");
}

// A validation keeps its bounds as formulas, so both a constant and a cell reference go through
// the compiler and back to text.
TEST(WorkbookObjects, ValidationsRoundTrip)
{
    TXLSFile file;
    TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    TCellValidation& rule = sheet.Validations().Add();
    rule.ValidationType = TCellValidation::Decimal;
    rule.Operator = 1;
    rule.Formula1 = "0.5";
    // B1 is a relative reference in a rule that covers C2:C10. It must come back as B1, and not
    // shifted by the position of the area.
    rule.Formula2 = "B1*2";
    rule.ErrorTitle = "Ошибка";
    rule.Areas.Add(1, 9, 2, 2);
    TempDir dir;
    file.SaveAs(dir / "rules.xls");
    TXLSFile back;
    back.OpenFile(dir / "rules.xls");
    TSheet& read = back.Workbook().Sheets().GetItem(0);
    ASSERT_EQ(read.Validations().Count(), 1);
    const TCellValidation& got = read.Validations().Items(0);
    EXPECT_EQ(got.ValidationType, TCellValidation::Decimal);
    EXPECT_EQ(got.Formula1, "0.5");
    EXPECT_EQ(got.Formula2, "B1*2");
    EXPECT_EQ(got.ErrorTitle, "Ошибка");
    EXPECT_EQ(got.Areas.Get(0), (TRangeRect { 1, 9, 2, 2, 0 }));
}

// A comment's text read from as many CONTINUE records as its length needs:
// here split in two by hand, the formatting runs after them.
TEST(WorkbookObjects, CommentTextFromTheContinueRecordsItsLengthAnnounces)
{
    TXLSFile file;
    TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    TCellComment& comment = sheet.Comments().GetComment(4, 2);
    comment.SetAuthor("Автор");
    comment.SetText("Первая половина, вторая половина");
    auto records = WalkStream(StreamOf(file));
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        // 0x01B6 is TXO, the record of the text box. Its characters lie in the CONTINUE right
        // after it, which is the one to be split.
        if (records[i].Number != 0x01B6)
            continue;
        BiffRecord& text = records[i + 1];
        ASSERT_EQ(text.Number, 0x003C);
        ASSERT_EQ(text.Body[0], '\x01');
        const std::string chars = text.Body.substr(1);
        // Dividing by 4 before doubling keeps the cut at an even byte, so no two-byte character is
        // torn apart. The 32 characters take 64 bytes, and 64 / 4 * 2 = 32 bytes, or 16
        // characters, go into the first piece.
        const std::size_t half = chars.size() / 4 * 2;
        text.Body = "\x01" + chars.substr(0, half);
        // The insert may move the records in memory and leaves the reference "text" dangling, so
        // the first half is stored before it and the loop ends after it. The new record repeats
        // the flags byte, which every CONTINUE of a text needs.
        records.insert(
            records.begin() + static_cast<std::ptrdiff_t>(i) + 2, { 0x003C, "\x01" + chars.substr(half) });
        break;
    }
    // BOUNDSHEET offsets move by the added record's header and flags byte.
    for (BiffRecord& r : records)
        if (r.Number == 0x0085) {
            const std::uint32_t offset = DWordOf(r.Body, 0) + 5;
            for (int b = 0; b < 4; ++b)
                r.Body[static_cast<std::size_t>(b)] = static_cast<char>(offset >> (8 * b));
        }
    TXLSFile back;
    back.OpenBytes(WorkbookFile(records));
    TCellComment* read = back.Workbook().Sheets().GetItem(0).Comments().Find(4, 2);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Text(), "Первая половина, вторая половина");
    EXPECT_EQ(read->Author(), "Автор");
}

// A picture and a comment share the drawing layer of a sheet, so they are saved together to show
// that neither is taken for the other.
TEST(WorkbookObjects, PicturesAndCommentsRoundTrip)
{
    TXLSFile file;
    TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    const TEasyStream png(Png(30, 20));
    // After the data and its size come column, row, the offsets inside that cell, then width and
    // height in pixels.
    sheet.Images().Add(png, png.Size(), 1, 2, 5, 3, 30, 20);
    TCellComment& comment = sheet.Comments().GetComment(0, 0);
    comment.SetText("Note");
    comment.SetAuthor("Me");
    TempDir dir;
    file.SaveAs(dir / "drawing.xls");
    TXLSFile back;
    back.OpenFile(dir / "drawing.xls");
    TSheet& read = back.Workbook().Sheets().GetItem(0);
    ASSERT_EQ(read.Images().Count(), 1);
    const TXLSImage& image = read.Images().Get(0);
    EXPECT_EQ(image.Column, 1);
    EXPECT_EQ(image.Row, 2);
    // The file holds an anchor as fractions of a cell and not as pixels, so converting there and
    // back may round by one pixel.
    EXPECT_NEAR(image.OffsetX, 5, 1);
    EXPECT_NEAR(image.OffsetY, 3, 1);
    EXPECT_NEAR(image.Width, 30, 1);
    EXPECT_NEAR(image.Height, 20, 1);
    // The picture data is carried as it is: the bytes are equal although they are not a complete
    // PNG.
    EXPECT_EQ(image.Data.Bytes(), png.Bytes());
    ASSERT_NE(read.Comments().Find(0, 0), nullptr);
    EXPECT_EQ(read.Comments().Find(0, 0)->Text(), "Note");
    EXPECT_EQ(read.Comments().Find(0, 0)->Author(), "Me");
}

// Each read option, when off, leaves out what it names and nothing else.
TEST(WorkbookObjects, ReadOptionsLeaveOutWhatTheyName)
{
    TempDir dir;
    {
        TXLSFile file;
        TSheet& sheet = file.Workbook().Sheets().GetItem(0);
        sheet.Cells().GetItem(0, 0).SetValue(TVariant("x"));
        // Without a format of its own this cell would have nothing to store; the fill gives the
        // ReadBlanks option something to leave out.
        sheet.Cells().GetItem(0, 1).SetFillPattern(1); // a blank cell with a format
        sheet.Rows().GetItem(2).SetHeight(30);
        sheet.Columns().GetItem(3).SetWidth(20);
        sheet.Cells().GetItem(3, 0).SetValue(TVariant(3.0));
        sheet.Cells().GetItem(3, 0).SetFormula("1+2");
        sheet.Comments().GetComment(4, 4).SetText("Заметка");
        const TEasyStream png(Png(30, 20));
        sheet.Images().Add(png, png.Size(), 1, 5, 0, 0, 30, 20);
        file.SaveAs(dir / "options.xls");
    }
    // None switches nothing off. That round shows that the file really holds every part, so an
    // absence in the other rounds comes from the option.
    enum TPart { Blanks, Rows, Columns, Formulas, Drawings, None };
    for (TPart off : { Blanks, Rows, Columns, Formulas, Drawings, None }) {
        TXLSFile file;
        file.ReadOptions.ReadBlanks = off != Blanks;
        file.ReadOptions.ReadRows = off != Rows;
        file.ReadOptions.ReadColumns = off != Columns;
        file.ReadOptions.ReadFormulas = off != Formulas;
        file.ReadOptions.ReadDrawings = off != Drawings;
        file.OpenFile(dir / "options.xls");
        TSheet& sheet = file.Workbook().Sheets().GetItem(0);
        // The text and the number below must be there in every round, whichever option is off.
        EXPECT_EQ(sheet.Cells().GetItem(0, 0).GetValue(), TVariant("x")) << off;
        // GetItem hands out a cell even on a new sheet, so it cannot show that one is absent; Find
        // and Exists can.
        EXPECT_EQ(sheet.Cells().Find(0, 1) != nullptr, off != Blanks) << off;
        EXPECT_EQ(sheet.Rows().Exists(2), off != Rows) << off;
        EXPECT_EQ(sheet.Columns().Exists(3), off != Columns) << off;
        EXPECT_EQ(sheet.Cells().GetItem(3, 0).GetValue(), TVariant(3.0)) << off;
        EXPECT_EQ(sheet.Cells().GetItem(3, 0).GetFormula(), off == Formulas ? "" : "1+2") << off;
        // ReadDrawings governs comments and pictures alike, since both are shapes of the drawing
        // layer.
        EXPECT_EQ(sheet.Comments().Count(), off == Drawings ? 0 : 1) << off;
        EXPECT_EQ(sheet.Images().Count(), off == Drawings ? 0 : 1) << off;
    }
}

// A formula the decoder does not know (here a power) fails the load with
// StrictFormulas; otherwise the cell keeps its value without the formula.
TEST(WorkbookObjects, StrictFormulasFailTheLoadOnAnUnknownToken)
{
    // 2^3 as tokens: two integers and the power operator.
    const std::string tokens = Body().B(0x1E).W(2).B(0x1E).W(3).B(0x07);
    // The body is row, column and XF, the stored result 8.0, flags, four unused bytes, then the
    // token length and the tokens. The 8 is what the lenient load must keep.
    const std::string formula
        = Body().W(0).W(0).W(15).F(8).W(0x0002).D(0).W(static_cast<std::uint16_t>(tokens.size())).S(tokens);
    const auto records = OneSheet({ { 0x0006, formula } });
    TXLSFile lenient;
    lenient.OpenBytes(WorkbookFile(records));
    EXPECT_EQ(lenient.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).GetValue(), TVariant(8.0));
    EXPECT_EQ(lenient.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).GetFormula(), "");

    TXLSFile strict;
    strict.ReadOptions.StrictFormulas = true;
    try {
        strict.OpenBytes(WorkbookFile(records));
        // ADD_FAILURE lets the test go on, so the check of Loaded below still runs.
        ADD_FAILURE() << "no error";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 13);
        EXPECT_STREQ(e.what(), "Formula not recognized.");
    }
    EXPECT_FALSE(strict.Loaded());
}

// Boxes anchored off the sheet or the wrong way round (gnumeric anchors the
// box of a note in row 0 at row -1): the workbook still opens, a comment
// keeps its text in a box of the default size, a picture without a place is
// left out, and the shapes with good anchors are read as ever.
TEST(WorkbookObjects, BoxesWithUnusableAnchorsDoNotStopTheLoad)
{
    // The shapes are built with the drawing layer itself, since the anchors wanted here are
    // deliberately impossible ones.
    TMSOData drawing;
    int blip = 0, width = 0, height = 0;
    const TEasyStream png(Png(30, 20));
    drawing.AddBlip("", &png, blip, width, height);
    // An anchor is column, offset, row, offset for the top left corner and the same for the bottom
    // right. Row -1 in 16 bits is 65535, which puts the top of this box below its bottom in row 3.
    drawing.AddCommentShape(0, 0, 0, { 1, 512, 65535, 128, 3, 512, 3, 128 }, "в строке 0", "Автор", "");
    drawing.AddCommentShape(0, 6, 1, { 2, 0, 5, 0, 4, 0, 10, 0 }, "хорошая", "", "");
    drawing.AddImageShape(0, blip, { 5, 0, 9, 0, 3, 0, 12, 0 }); // columns the wrong way round
    drawing.AddImageShape(0, blip, { 1, 0, 1, 0, 300, 0, 2, 0 }); // beyond column IV
    drawing.AddImageShape(0, blip, { 6, 0, 1, 0, 7, 0, 3, 0 });
    // The map is built after the last shape is added and before the drawing is written out.
    drawing.BuildShapeMap();
    std::vector<BiffRecord> sheetRecords;
    for (const TMSORecord& record : drawing.WriteSheetDrawing(0))
        sheetRecords.push_back({ record.Type, record.Body });

    TXLSFile file;
    // The picture data goes into the globals as the drawing group, and the shapes that refer to it
    // by number go into the sheet. Both parts are needed to read a picture.
    file.OpenBytes(WorkbookFile(OneSheet(sheetRecords, { { 0x00EB, drawing.WriteDrawingGroup() } })));
    TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    ASSERT_EQ(sheet.Comments().Count(), 2);
    const TCellComment* first = sheet.Comments().Find(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Text(), "в строке 0");
    EXPECT_EQ(first->Author(), "Автор");
    EXPECT_EQ(first->Width(), DefaultCommentWidth());
    EXPECT_EQ(first->Height(), DefaultCommentHeight());
    const TCellComment* good = sheet.Comments().Find(6, 1);
    ASSERT_NE(good, nullptr);
    // The good box runs from column 2 to 4 and from row 5 to 10 with no offsets, hence two default
    // columns wide and five default rows high.
    EXPECT_EQ(good->Width(), 2 * DefaultColumnWidthPixels);
    EXPECT_EQ(good->Height(), 5 * DefaultRowHeightPixels);
    // Of the three pictures only the one anchored at column 6, row 1 is left.
    ASSERT_EQ(sheet.Images().Count(), 1);
    EXPECT_EQ(sheet.Images().Get(0).Column, 6);
    EXPECT_EQ(sheet.Images().Get(0).Row, 1);
}
