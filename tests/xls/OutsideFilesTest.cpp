// Record structures other programs write that the reader used to lose or
// refuse: the small files of tests/xls/fixtures/lost_on_save and
// refused_or_never_saved made by make_read_faults.py, and streams laid out
// here. Each is read, saved and read again; strict reading still refuses
// what the reader mends.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"

#include "xls/CFile.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"

#include <algorithm>
#include <functional>
#include <tuple>

using namespace xls;
using namespace xlstest;

namespace {

fs::path Lost(const std::string& name)
{
    return FixturePath("lost_on_save/" + name);
}

const TCell* CellOf(TXLSFile& file, int sheet, int row, int column)
{
    return file.Workbook().Sheets().GetItem(sheet).Cells().Find(row, column);
}

TVariant ValueOf(TXLSFile& file, int sheet, int row, int column)
{
    const TCell* cell = CellOf(file, sheet, row, column);
    return cell ? cell->GetValue() : TVariant();
}

// The workbook read, saved and read again.
void Reopen(TXLSFile& file, TXLSFile& again)
{
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    again.OpenFile(dir / "copy.xls");
}

std::vector<BiffRecord> FixtureRecords(const fs::path& path)
{
    TCFile file(TCFile::cfOpenRead, path);
    return WalkStream(Copy(file.Root().FindStream("Workbook")->Data()));
}

using TPlace = std::tuple<int, int, int, int, int, int>;

std::vector<TPlace> Pictures(TXLSFile& file)
{
    std::vector<TPlace> out;
    TXLSImages& images = file.Workbook().Sheets().GetItem(0).Images();
    for (int i = 0; i < images.Count(); ++i) {
        const TXLSImage& image = images.Get(i);
        out.emplace_back(image.Column, image.Row, image.OffsetX, image.OffsetY, image.Width, image.Height);
    }
    return out;
}

std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "read";
}

} // namespace

// Empty records of number 0 among a sheet's records ended the load: the
// sheet's later cells and the next sheet were lost.
TEST(OutsideFiles, EmptyRecordsInSheetArePassedOver)
{
    TXLSFile file;
    file.OpenFile(Lost("empty_records_in_sheet.xls"));
    TXLSFile again;
    Reopen(file, again);
    for (TXLSFile* read : { &file, &again }) {
        ASSERT_EQ(read->Workbook().Sheets().Count(), 2);
        EXPECT_EQ(ValueOf(*read, 0, 0, 0), TVariant(1.0));
        EXPECT_EQ(ValueOf(*read, 0, 1, 0), TVariant("after"));
        EXPECT_EQ(ValueOf(*read, 1, 0, 0), TVariant(3.0));
    }
}

// A picture's drawing record stored as a CONTINUE after the OBJ before it was
// lost; one split into a drawing record and a CONTINUE lost its anchor.
TEST(OutsideFiles, DrawingDataInContinueRecords)
{
    for (const char* name : { "picture_drawing_in_continue.xls", "picture_drawing_split.xls" }) {
        TXLSFile file;
        file.OpenFile(Lost(name));
        const std::vector<TPlace> read = Pictures(file);
        ASSERT_EQ(read.size(), 2u) << name;
        EXPECT_EQ(std::get<0>(read[0]), 1) << name;
        EXPECT_EQ(std::get<1>(read[0]), 1) << name;
        EXPECT_EQ(std::get<0>(read[1]), 5) << name;
        EXPECT_EQ(std::get<1>(read[1]), 6) << name;
        EXPECT_GT(std::get<2>(read[1]), 0) << name;
        EXPECT_GT(std::get<3>(read[1]), 0) << name;
        EXPECT_GT(std::get<4>(read[1]), 1) << name;
        EXPECT_GT(std::get<5>(read[1]), 1) << name;
        TXLSFile again;
        Reopen(file, again);
        EXPECT_EQ(Pictures(again), read) << name;
    }
}

// The next shape's drawing in a CONTINUE after a chart embedded in the sheet
// (its BOF ... EOF right after the first picture's OBJ).
TEST(OutsideFiles, DrawingDataInContinueAfterChart)
{
    std::vector<BiffRecord> records = FixtureRecords(Lost("picture_drawing_in_continue.xls"));
    const auto next = std::find_if(
        records.begin(), records.end(), [](const BiffRecord& r) { return r.Number == 0x003C; });
    ASSERT_NE(next, records.end());
    const std::string chartBof = Body().W(0x0600).W(0x0020).W(0).W(0).D(0).D(0);
    records.insert(next, { { 0x0809, chartBof }, { 0x0203, Body().W(0).W(0).W(15).F(7.5) }, { 0x000A, {} } });
    TXLSFile file;
    file.OpenBytes(WorkbookFile(records));
    const std::vector<TPlace> read = Pictures(file);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(std::get<0>(read[1]), 5);
    EXPECT_EQ(std::get<1>(read[1]), 6);
    EXPECT_EQ(CellOf(file, 0, 0, 0)->GetValue(), TVariant("two pictures"))
        << "the chart's cells are not the sheet's";
}

// An empty CONTINUE among a shared string's characters holds no characters
// and no flags byte: the string went on to its end ("ABCD" was read).
TEST(OutsideFiles, SharedStringGoesOnAfterEmptyContinue)
{
    TXLSFile file;
    file.OpenFile(Lost("shared_string_after_empty_continue.xls"));
    TXLSFile again;
    Reopen(file, again);
    for (TXLSFile* read : { &file, &again }) {
        EXPECT_EQ(ValueOf(*read, 0, 0, 0), TVariant("first"));
        EXPECT_EQ(ValueOf(*read, 0, 1, 0), TVariant("ABCDEFGH"));
    }
}

// The same for the text of a formula's STRING record.
TEST(OutsideFiles, FormulaStringGoesOnAfterEmptyContinue)
{
    const std::string tokens = Body().B(0x17).B(2).B(0).S("AB").B(0x17).B(2).B(0).S("CD").B(0x08);
    const std::string formula = Body().W(0).W(0).W(15).W(0).W(0).W(0).W(0xFFFF).W(0).D(0).W(
                                    static_cast<std::uint16_t>(tokens.size()))
        + tokens;
    TXLSFile file;
    file.OpenBytes(WorkbookFile(OneSheet({ { 0x0006, formula }, { 0x0207, Body().W(4).B(0).S("AB") },
        { 0x003C, {} }, { 0x003C, Body().B(0).S("CD") } })));
    EXPECT_EQ(ValueOf(file, 0, 0, 0), TVariant("ABCD"));
}

// FORMULA records numbered 0x0406 with a BIFF8 body were dropped; strict
// reading refuses them, as it refuses those numbered 0x0206.
TEST(OutsideFiles, FormulaRecordNumbered0406)
{
    TXLSFile file;
    file.OpenFile(Lost("formula_record_0406.xls"));
    TXLSFile again;
    Reopen(file, again);
    for (TXLSFile* read : { &file, &again }) {
        ASSERT_NE(CellOf(*read, 0, 2, 0), nullptr);
        EXPECT_EQ(CellOf(*read, 0, 2, 0)->GetFormula(), "SUM(A1:A2)");
        EXPECT_EQ(ValueOf(*read, 0, 2, 0), TVariant(3.0));
    }
    TXLSFile strict;
    strict.ReadOptions.StrictFormulas = true;
    EXPECT_NE(MessageOf([&] { strict.OpenFile(Lost("formula_record_0406.xls")); }).find("0x0406"),
        std::string::npos);
    EXPECT_FALSE(strict.Loaded());
}

// A compound file whose byte order field holds FF FE opens; a save writes FE FF.
TEST(OutsideFiles, CompoundFileByteOrderFieldIsNotRead)
{
    TXLSFile file;
    file.OpenFile(FixturePath("refused_or_never_saved/compound_byte_order_fffe.xls"));
    EXPECT_EQ(ValueOf(file, 0, 0, 0), TVariant("byte order"));
    EXPECT_EQ(ValueOf(file, 0, 1, 0), TVariant(2.5));
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    const std::vector<std::uint8_t> copy = ReadFileBytes(dir / "copy.xls");
    EXPECT_EQ(copy.at(28), 0xFE);
    EXPECT_EQ(copy.at(29), 0xFF);
}

// Records that run past the end of the stream before the first sheet leave
// nothing readable: the file is refused as damaged, with the record's offset,
// not read as an empty workbook. Cut inside a sheet, what was read stays.
TEST(OutsideFiles, StreamCutBeforeAnySheetIsRefused)
{
    // BOF (20 bytes), BOUNDSHEET (13), a record of 112 bytes at offset 33.
    const std::vector<BiffRecord> whole
        = OneSheet({ { 0x0203, Body().W(0).W(0).W(15).F(1.5) } }, { { 0x005C, std::string(112, ' ') } });
    const std::vector<std::uint8_t> bytes = RecordBytes(whole);
    const std::vector<std::uint8_t> inGlobals(bytes.begin(), bytes.begin() + 33 + 4 + 50);
    TXLSFile file;
    const std::string message = MessageOf([&] { file.OpenBytes(WorkbookFile(inGlobals)); });
    EXPECT_NE(message.find("damaged"), std::string::npos) << message;
    EXPECT_NE(message.find("offset 33"), std::string::npos) << message;
    EXPECT_FALSE(file.Loaded());

    const std::vector<std::uint8_t> inSheet(bytes.begin(), bytes.end() - 2);
    TXLSFile cut;
    cut.OpenBytes(WorkbookFile(inSheet));
    EXPECT_EQ(ValueOf(cut, 0, 0, 0), TVariant(1.5));
}

// A stream cut short after the globals is read as far as it goes, and the
// load says where: in which sheet (the one whose substream never ended) and
// at which offset (where the records end, or of the record that runs past
// the end). A whole stream says nothing.
TEST(OutsideFiles, StreamCutInsideASheetIsReported)
{
    TXLSFile file;
    file.OpenFile(Lost("stream_cut_inside_sheet.xls"));
    EXPECT_TRUE(file.Loaded());
    ASSERT_EQ(file.Warnings().size(), 1u);
    const TXLSWarning& warning = file.Warnings()[0];
    EXPECT_EQ(warning.Sheet, 0);
    // The first sheet's BOF stands at 962; the stream was cut 403 bytes on,
    // inside a record that ends a byte later in the zero filling.
    EXPECT_EQ(warning.Offset, 962 + 404);
    EXPECT_EQ(warning.Text,
        "The workbook stream is cut short inside sheet \"Numbers\" (1 of 2): it ends at offset 1366; the "
        "rest "
        "of the workbook is not read.");
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Cells().Count(), 3);
    EXPECT_EQ(file.Workbook().Sheets().GetItem(1).Cells().Count(), 0);
    // A later load of a whole file forgets it.
    file.OpenFile(Lost("formula_record_0406.xls"));
    EXPECT_TRUE(file.Warnings().empty());
}

TEST(OutsideFiles, StreamCutShortSaysWhere)
{
    const std::string bof = Body().W(0x0600).W(0x0005).W(0).W(0).D(0).D(0);
    const std::string sheetBof = Body().W(0x0600).W(0x0010).W(0).W(0).D(0).D(0);
    const BiffRecord number { 0x0203, Body().W(0).W(0).W(15).F(1.5) };
    // Globals (BOF 20 bytes, two BOUNDSHEETs of 13, EOF 4: 50 bytes), then
    // sheet A at 50 (BOF 20, NUMBER 18, EOF 4) and sheet B at 92.
    const std::vector<BiffRecord> records = { { 0x0809, bof }, { 0x0085, Body().D(50).W(0).B(1).B(0).S("A") },
        { 0x0085, Body().D(92).W(0).B(1).B(0).S("B") }, { 0x000A, {} }, { 0x0809, sheetBof }, number,
        { 0x000A, {} }, { 0x0809, sheetBof }, number, { 0x000A, {} } };
    const std::vector<std::uint8_t> bytes = RecordBytes(records);
    ASSERT_EQ(bytes.size(), 134u);
    struct TCut {
        std::size_t Keep;
        const char* Says; // empty: no warning
        int Sheet;
        std::int64_t Offset;
        int CellsOfA;
    };
    for (const TCut& cut : { TCut { 134, "", 0, 0, 1 },
             TCut { 88, "inside sheet \"A\" (1 of 2): it ends at offset 88", 0, 88, 1 },
             // The NUMBER cut short is read with zeros for its missing
             // bytes, which 1.5 has there anyway.
             TCut { 80, "inside sheet \"A\" (1 of 2): its record at offset 70 runs past its end", 0, 70, 1 },
             TCut { 92, "before sheet \"B\" (2 of 2): it ends at offset 92", 1, 92, 1 },
             TCut { 130, "inside sheet \"B\" (2 of 2): it ends at offset 130", 1, 130, 1 } }) {
        SCOPED_TRACE(cut.Keep);
        TXLSFile file;
        file.OpenBytes(WorkbookFile(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut.Keep)));
        EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Cells().Count(), cut.CellsOfA);
        if (*cut.Says == '\0') {
            EXPECT_TRUE(file.Warnings().empty());
            continue;
        }
        ASSERT_EQ(file.Warnings().size(), 1u);
        EXPECT_NE(file.Warnings()[0].Text.find(cut.Says), std::string::npos) << file.Warnings()[0].Text;
        EXPECT_EQ(file.Warnings()[0].Sheet, cut.Sheet);
        EXPECT_EQ(file.Warnings()[0].Offset, cut.Offset);
    }
}

// gnumeric ends a chart sheet with the EOF of its chart alone: the stream
// ends one level deep, in a sheet that is read empty anyway, and nothing is
// lost.
TEST(OutsideFiles, ALastChartSheetWithoutItsOwnEofLosesNothing)
{
    const std::string bof = Body().W(0x0600).W(0x0005).W(0).W(0).D(0).D(0);
    const std::string sheetBof = Body().W(0x0600).W(0x0010).W(0).W(0).D(0).D(0);
    const std::string chartBof = Body().W(0x0600).W(0x0020).W(0).W(0).D(0).D(0);
    const std::vector<BiffRecord> records = { { 0x0809, bof }, { 0x0085, Body().D(50).W(0).B(1).B(0).S("A") },
        { 0x0085, Body().D(92).W(0x0200).B(1).B(0).S("C") }, { 0x000A, {} }, { 0x0809, sheetBof },
        { 0x0203, Body().W(0).W(0).W(15).F(1.5) }, { 0x000A, {} }, { 0x0809, chartBof }, { 0x0809, chartBof },
        { 0x000A, {} } };
    TXLSFile file;
    file.OpenBytes(WorkbookFile(records));
    EXPECT_TRUE(file.Warnings().empty());
    EXPECT_EQ(ValueOf(file, 0, 0, 0), TVariant(1.5));
}

// Files named ".xls" that are no compound file say what they are, read from
// a file or from bytes: a zip archive (an .xlsx or .ods), a gzip-compressed
// file (a Gnumeric workbook), the records of a workbook without their
// compound file, a workbook of Excel 2.x-4.x (which has
// none); other bytes stay a compound file error.
namespace {

struct NotCompoundCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    // The library's error code of the workbook's content, or -1 for a
    // compound file error.
    int WorkbookError;
    const char* Says;
    const char* DoesNotSay;
};

void PrintTo(const NotCompoundCase& c, std::ostream* out)
{
    *out << c.Name;
}

std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(std::max(bytes.size(), size), 0);
    return bytes;
}

std::vector<std::uint8_t> ZipHead()
{
    return { 'P', 'K', 0x03, 0x04, 0x14, 0x00, 0x06, 0x00 };
}

const std::vector<BiffRecord> Biff4
    = { { 0x0409, Body().W(0).W(0x0010).W(0) }, { 0x0203, Body().W(0).W(0).W(0).F(1.0) }, { 0x000A, {} } };

class NotCompound : public testing::TestWithParam<NotCompoundCase> { };

TEST_P(NotCompound, SaysWhatTheFileIs)
{
    const NotCompoundCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "book.xls", c.Bytes);
    for (const bool fromFile : { true, false }) {
        SCOPED_TRACE(fromFile ? "file" : "bytes");
        TXLSFile file;
        try {
            if (fromFile)
                file.OpenFile(dir / "book.xls");
            else
                file.OpenBytes(c.Bytes);
            ADD_FAILURE() << "read";
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), c.WorkbookError) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find(c.DoesNotSay), std::string::npos) << e.what();
        } catch (const ECFileError& e) {
            EXPECT_EQ(c.WorkbookError, -1) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find(c.DoesNotSay), std::string::npos) << e.what();
            if (fromFile) {
                EXPECT_NE(std::string(e.what()).find((dir / "book.xls").string()), std::string::npos)
                    << e.what();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NotCompound,
    testing::Values(
        NotCompoundCase { "Excel4", RecordBytes(Biff4), 2,
            "File format is not Excel 97 or higher: an Excel 2.x-4.x workbook.", "Stream not found" },
        NotCompoundCase { "ZipShort", ZipHead(), -1,
            "a zip-based file (Office Open XML or OpenDocument), not an Excel 97-2003 workbook", "header" },
        NotCompoundCase { "Zip", Padded(ZipHead(), 2000), -1,
            "a zip-based file (Office Open XML or OpenDocument), not an Excel 97-2003 workbook",
            "signature" },
        NotCompoundCase { "BareBiff8Short",
            RecordBytes(OneSheet({ { 0x0203, Body().W(0).W(0).W(0).F(1.0) } })), -1,
            "without the compound file that holds them (a bare BIFF8 stream)", "header" },
        NotCompoundCase { "BareBiff8",
            Padded(RecordBytes(OneSheet({ { 0x0203, Body().W(0).W(0).W(0).F(1.0) } })), 2000), -1,
            "without the compound file that holds them (a bare BIFF8 stream)", "signature" },
        // A Gnumeric workbook: gzip-compressed XML.
        NotCompoundCase { "Gzip", Padded({ 0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0x03 }, 2000), -1,
            "a gzip-compressed file (such as a Gnumeric workbook), not an Excel 97-2003 workbook",
            "signature" },
        NotCompoundCase { "GzipShort", { 0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0x03 }, -1,
            "a gzip-compressed file (such as a Gnumeric workbook), not an Excel 97-2003 workbook", "header" },
        NotCompoundCase { "Text", { 'a', 'b', 'c', 'd', 'e', 'f' }, -1, "shorter than the header", "zip" },
        NotCompoundCase {
            "LongText", std::vector<std::uint8_t>(2000, 'a'), -1, "no compound file signature", "BIFF8" }),
    [](const testing::TestParamInfo<NotCompoundCase>& info) { return std::string(info.param.Name); });

} // namespace
