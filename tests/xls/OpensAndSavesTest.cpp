// Workbooks that other programs write and open, and that the library refused
// or could not save again: each test reads a small file of
// tests/xls/fixtures/refused_or_never_saved (made by
// make_refused_or_never_saved.py), checks what is read and what a save writes
// again; strict reading still refuses each piece the reader mends.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"

#include "xls/MSOData.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"

using namespace xls;
using namespace xlstest;

namespace {

fs::path Fixture(const std::string& name)
{
    return FixturePath("refused_or_never_saved/" + name);
}

const TCell* CellOf(TXLSFile& file, int sheet, int row, int column)
{
    return file.Workbook().Sheets().GetItem(sheet).Cells().Find(row, column);
}

std::string FormatTextOf(TXLSFile& file, const TCell& cell)
{
    return file.Workbook().FormatStrings().Get(cell.FormatIndex()).Text;
}

// The workbook read, saved and read again.
void Reopen(TXLSFile& file, TXLSFile& again)
{
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    again.OpenFile(dir / "copy.xls");
}

struct TStrictCase {
    const char* Fixture;
    const char* Message;
};

void PrintTo(const TStrictCase& c, std::ostream* os)
{
    *os << c.Fixture;
}

class StrictReading : public testing::TestWithParam<TStrictCase> { };

} // namespace

// After a TXO and its CONTINUE records, the next comment's shape container
// stands in a further CONTINUE: both comments are read (the second NOTE found
// no comment and refused the file).
TEST(OpensAndSaves, CommentShapeInContinue)
{
    TXLSFile file;
    file.OpenFile(Fixture("comment_shape_in_continue.xls"));
    TXLSFile again;
    Reopen(file, again);
    for (TXLSFile* read : { &file, &again }) {
        TCellComments& comments = read->Workbook().Sheets().GetItem(0).Comments();
        ASSERT_EQ(comments.Count(), 2);
        EXPECT_EQ(comments.GetComment(0, 0).Text(), "Первая заметка");
        EXPECT_EQ(comments.GetComment(4, 2).Text(), "Second note");
    }
}

// A FORMAT record one byte shorter than its text: the characters that are
// there are the format, as xlrd reads it.
TEST(OpensAndSaves, FormatOneByteShort)
{
    TXLSFile file;
    file.OpenFile(Fixture("format_one_byte_short.xls"));
    const TCell* cell = CellOf(file, 0, 0, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetValue(), TVariant(1234.5));
    EXPECT_EQ(FormatTextOf(file, *cell), "\"£\"#,##0.0");
    TXLSFile again;
    Reopen(file, again);
    EXPECT_EQ(FormatTextOf(again, *CellOf(again, 0, 0, 1)), "\"£\"#,##0.0");
}

// A NUMBER holding a NaN reads as the error #NUM!, and saves as that error.
TEST(OpensAndSaves, NumberNaNReadsAsNumError)
{
    TXLSFile file;
    file.OpenFile(Fixture("number_nan.xls"));
    EXPECT_EQ(CellOf(file, 0, 1, 1)->GetValue(), TVariant::ErrorValue(0x24));
    EXPECT_EQ(CellOf(file, 0, 0, 1)->GetValue(), TVariant(1234.5));
    TXLSFile again;
    Reopen(file, again);
    EXPECT_EQ(CellOf(again, 0, 1, 1)->GetValue(), TVariant::ErrorValue(0x24));
    // A NaN is still no value a cell takes, nor one a save writes.
    EXPECT_THROW(file.Workbook().Sheets().GetItem(0).Cells().GetItem(5, 5).SetValue(TVariant(std::nan(""))),
        EXLSError);
}

// Formula cells of the record number of older versions are formula cells.
TEST(OpensAndSaves, FormulaOfOldRecordNumber)
{
    TXLSFile file;
    file.OpenFile(Fixture("formula_old_record_number.xls"));
    ASSERT_NE(CellOf(file, 0, 2, 1), nullptr);
    EXPECT_EQ(CellOf(file, 0, 2, 1)->GetFormula(), "B2*2");
    EXPECT_EQ(CellOf(file, 0, 3, 1)->GetFormula(), "SUM(B1:B2)");
    EXPECT_EQ(CellOf(file, 1, 1, 0)->GetFormula(), "'Данные'!B2+1");
    TXLSFile again;
    Reopen(file, again);
    EXPECT_EQ(CellOf(again, 0, 3, 1)->GetFormula(), "SUM(B1:B2)");
}

// BIFF8 records in a stream named as the older versions name theirs open;
// BIFF5 records there stay refused.
TEST(OpensAndSaves, Biff8InBookStream)
{
    for (const char* name : { "biff8_in_book_stream.xls", "biff8_in_BOOK_stream.xls" }) {
        TXLSFile file;
        file.OpenFile(Fixture(name));
        EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Name(), "Данные") << name;
        EXPECT_EQ(CellOf(file, 1, 0, 0)->GetValue(), TVariant("after")) << name;
        EXPECT_EQ(CellOf(file, 0, 3, 1)->GetFormula(), "SUM(B1:B2)") << name;
    }
    std::vector<BiffRecord> biff5 = OneSheet({});
    biff5[0].Body[1] = 0x05;
    xls::TCFile memory(xls::TCFile::cfMemory, {});
    const std::vector<std::uint8_t> stream = RecordBytes(biff5);
    memory.Root().CreateStream("Book").WriteBuffer(stream.data(), static_cast<std::int32_t>(stream.size()));
    TXLSFile file;
    try {
        file.OpenBytes(memory.Bytes());
        ADD_FAILURE() << "BIFF5 read";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 2);
        EXPECT_STREQ(e.what(), "Stream not found: Workbook. File format is not Excel 97 or higher.");
    }
}

// A picture goes back under the type it was stored under, with its bytes: a
// PNG record whose bytes are no PNG and a Mac PICT made every save fail, and
// a PNG record with a second id was read 16 bytes early.
TEST(OpensAndSaves, PicturesKeepTheirTypeAndBytes)
{
    struct TCase {
        const char* Fixture;
        std::uint8_t Type;
        std::size_t At;
        std::string Head;
    };
    // The same PNG (of LibreOffice) in each.
    std::string png;
    for (const TCase& c : { TCase { "picture_second_id.xls", BlipPNG, 0, "\x89PNG" },
             TCase { "picture_png_record_not_png.xls", BlipPNG, 0, "\x89QNG" },
             TCase { "picture_pict.xls", BlipPICT, 16, "\xFF\x89PNG" } }) {
        TXLSFile file;
        file.OpenFile(Fixture(c.Fixture));
        TXLSFile again;
        Reopen(file, again);
        for (TXLSFile* read : { &file, &again }) {
            TXLSImages& images = read->Workbook().Sheets().GetItem(0).Images();
            ASSERT_EQ(images.Count(), 1) << c.Fixture;
            const TXLSImage& image = images.Get(0);
            EXPECT_EQ(image.BlipType, c.Type) << c.Fixture;
            const std::string data(image.Data.Bytes());
            EXPECT_EQ(data.substr(c.At, c.Head.size()), c.Head) << c.Fixture;
            if (png.empty())
                png = data;
            // Past its signature, the PNG's bytes as they were.
            EXPECT_EQ(data.substr(c.At + c.Head.size()), png.substr(4)) << c.Fixture;
        }
    }
}

// A damaged stream the workbook does not use (a summary stream that claims
// 4 GB, or starts past the end of the file) refused the whole file: the
// compound file is checked stream by stream as each is opened.
TEST(OpensAndSaves, DamagedSummaryStreamIsPassedOver)
{
    for (const char* name : { "summary_stream_4gb.xls", "summary_stream_past_the_end.xls" }) {
        TXLSFile file;
        file.OpenFile(Fixture(name));
        TXLSFile again;
        Reopen(file, again);
        for (TXLSFile* read : { &file, &again }) {
            EXPECT_EQ(CellOf(*read, 0, 0, 0)->GetValue(), TVariant("Рисунок")) << name;
            EXPECT_EQ(CellOf(*read, 0, 1, 1)->GetFormula(), "A2*4") << name;
            EXPECT_EQ(read->Workbook().Sheets().GetItem(0).Images().Count(), 1) << name;
        }
    }
}

TEST_P(StrictReading, RefusesWhatItMends)
{
    TXLSFile file;
    file.ReadOptions.StrictFormulas = true;
    try {
        file.OpenFile(Fixture(GetParam().Fixture));
        ADD_FAILURE() << "read";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(file.Loaded());
}

INSTANTIATE_TEST_SUITE_P(OpensAndSaves, StrictReading,
    testing::Values(TStrictCase { "format_one_byte_short.xls", "Record 0x041E is shorter than its fields." },
        TStrictCase { "number_nan.xls", "Invalid cell value or type." },
        TStrictCase { "formula_old_record_number.xls", "Formula not recognized." },
        TStrictCase { "biff8_in_book_stream.xls", "Stream not found: Workbook." },
        TStrictCase { "summary_stream_4gb.xls", "Can not open a stream" }),
    [](const testing::TestParamInfo<TStrictCase>& info) {
        std::string name = info.param.Fixture;
        name = name.substr(0, name.find('.'));
        std::erase(name, '_');
        return name;
    });
