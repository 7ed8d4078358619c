// The workbook writer: the records it lays out, shared strings and their
// CONTINUE records, padding and encryption, and saves that fail.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSStrings.h"
#include "xls/XLSWriter.h"

#include <map>

using namespace xls;
using namespace xlstest;

namespace {

// Lays the stream out afresh on each call, so it shows the workbook as it stands at that moment.
// Nothing is written to disk.
std::vector<BiffRecord> Records(TXLSFile& file)
{
    TXLSWriter writer(file);
    return WalkStream(writer.BuildStream(false));
}

// Reads the stream back from a saved file, so unlike Records it shows the padding and the
// enciphering too. The bytes are copied out because the compound file object ends with the
// function.
std::vector<std::uint8_t> SavedStream(const fs::path& path)
{
    TCFile file(TCFile::cfOpenRead, path);
    return Copy(file.Root().FindStream("Workbook")->Data());
}

// The records of each substream: [0] the globals, then one a sheet.
std::vector<std::vector<BiffRecord>> Substreams(const std::vector<BiffRecord>& records)
{
    std::vector<std::vector<BiffRecord>> parts;
    for (const BiffRecord& r : records) {
        // A BOF record opens a new part. The stream has to begin with one, since back() on an
        // empty list is undefined.
        if (r.Number == 0x0809)
            parts.emplace_back();
        parts.back().push_back(r);
    }
    return parts;
}

} // namespace

TEST(WorkbookWriter, NewWorkbookWritesFixedXFsAndOffsetsCellFormats)
{
    TXLSFile file;
    TCell& cell = file.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0);
    cell.SetValue(TVariant(1.5));
    cell.SetFontBold(true);
    const auto records = Records(file);
    // The table is counted after the cell was formatted, so it includes the XF for bold.
    const int tableXFs = file.Workbook().XFs().Count();
    // 21 fixed XF records go out ahead of the workbook's own, which shifts the index a cell refers
    // to: table entry 1 is written as 22.
    EXPECT_EQ(CountRecords(records, 0x00E0), 21 + tableXFs);
    EXPECT_GE(CountRecords(records, 0x0031), 4) << "Excel reads at least four fonts";
    for (const BiffRecord& r : records)
        if (r.Number == 0x0203) {
            // A NUMBER body holds row, column and XF index as 16-bit words, so the index is at
            // byte 4.
            EXPECT_EQ(WordOf(r.Body, 4), 21 + cell.XFIndex());
        }
}

// FORMAT records: a built-in format (the currency and accounting ones too)
// only with a text given to it, for readers show the others in their own way;
// every format added.
TEST(WorkbookWriter, FormatRecordsOfGivenAndAddedFormats)
{
    TXLSFile file;
    TFormatStrings& formats = file.Workbook().FormatStrings();
    formats.AddOrReplace("dd.mm.yyyy", 14);
    formats.AddOrReplace("#,##0\\ \"р.\"", 5);
    formats.AddOrReplace("0.000", 164);
    // Collecting what was written and comparing whole maps also catches a built-in format that
    // goes out without a text given to it.
    std::map<int, std::string> written;
    for (const BiffRecord& r : Records(file))
        if (r.Number == 0x041E) {
            EXPECT_EQ(static_cast<unsigned char>(r.Body[4]), 1) << "16-bit characters";
            const std::string text = RawBytesToWide(r.Body.substr(5));
            // The length field counts 16-bit characters, not bytes. The format with "р." has 11 of
            // them, which take 22 bytes in the record and 12 in UTF-8.
            EXPECT_EQ(WordOf(r.Body, 2), Utf16Length(text));
            written[WordOf(r.Body, 0)] = text;
        }
    const std::map<int, std::string> expected = {
        { 5, "#,##0\\ \"р.\"" },
        { 14, "dd.mm.yyyy" },
        { 164, "0.000" },
    };
    EXPECT_EQ(written, expected);
}

// A defined name that stands for one cell or area goes out in reference
// class, as Excel writes it (xlrd takes a value-class one for a value); a
// reference inside an expression keeps the class the expression needs.
TEST(WorkbookWriter, NameOfOneReferenceIsInReferenceClass)
{
    TXLSFile file;
    // The sheet has to exist before the save, as the formulas below refer to it by name.
    file.Workbook().Sheets().Add("Other");
    for (const auto& [name, formula] : std::vector<std::pair<std::string, std::string>> {
             { "Cell", "Other!$B$2" }, { "Block", "Other!$A$1:$C$3" }, { "Twice", "Other!$B$2*2" } }) {
        TDefinedName defined;
        defined.Name = name;
        defined.Formula = formula;
        file.Workbook().DefinedNames.push_back(defined);
    }
    std::map<std::string, int> firstToken;
    for (const BiffRecord& r : Records(file))
        if (r.Number == 0x0018) {
            // The name's length is at byte 3 and its text starts at byte 15, two bytes a
            // character; the formula tokens follow. For "Cell" the first token is at 15 + 2 * 4 =
            // 23.
            const std::size_t length = static_cast<unsigned char>(r.Body[3]);
            firstToken[RawBytesToWide(r.Body.substr(15, 2 * length))]
                = static_cast<unsigned char>(r.Body[15 + 2 * length]);
        }
    // 0x3A and 0x3B are a cell and an area on another sheet in reference class; 0x5A is the same
    // cell token in value class. Operands precede their operator in the token order, so the first
    // token of "Twice" is the reference and not the 2.
    const std::map<std::string, int> expected = { { "Block", 0x3B }, { "Cell", 0x3A }, { "Twice", 0x5A } };
    EXPECT_EQ(firstToken, expected);
}

TEST(WorkbookWriter, EmptySheetHasNoDimensionsAndEmptyPageBreaks)
{
    TXLSFile file;
    const auto parts = Substreams(Records(file));
    // The globals and the one sheet. The check guards the access to parts[1].
    ASSERT_EQ(parts.size(), 2u);
    const auto& sheet = parts[1];
    EXPECT_EQ(CountRecords(sheet, 0x0200), 0);
    // These are the horizontal and vertical page break records. They are written even without
    // breaks, with a body that is just a 16-bit count of zero.
    for (std::uint16_t number : { 0x001B, 0x001A }) {
        ASSERT_EQ(CountRecords(sheet, number), 1);
        for (const BiffRecord& r : sheet)
            if (r.Number == number) {
                EXPECT_EQ(r.Body, std::string(2, '\0'));
            }
    }
}

TEST(WorkbookWriter, BoundSheetOffsetsPointAtSheetBOFs)
{
    TXLSFile file;
    file.Workbook().Sheets().Add("Второй");
    TXLSWriter writer(file);
    const auto stream = writer.BuildStream(false);
    const auto records = WalkStream(stream);
    int sheets = 0;
    for (const BiffRecord& r : records) {
        if (r.Number != 0x0085)
            continue;
        // BOUNDSHEET starts with the position of its sheet's BOF, counted from the start of the
        // stream. The writer can fill it in only once the sheets before it are laid out.
        const std::uint32_t offset = DWordOf(r.Body, 0);
        // Keeps the three reads below inside the stream when an offset is bad.
        ASSERT_LT(offset + 6, stream.size());
        // The record number 0x0809 is stored low byte first. Four header bytes and a 16-bit
        // version come before the type, so the type is at offset + 6.
        EXPECT_EQ(stream[offset], 0x09);
        EXPECT_EQ(stream[offset + 1], 0x08);
        EXPECT_EQ(stream[offset + 6], 0x10) << "a worksheet BOF";
        ++sheets;
    }
    // Without this count the test would pass on a stream that has no BOUNDSHEET at all.
    EXPECT_EQ(sheets, 2);
}

TEST(WorkbookWriter, DatesAsSerialsOfThe1900System)
{
    struct Case {
        int Year, Month, Day;
        double Serial;
    };
    // The 1900 system counts a 29 February 1900 that did not exist, as serial 60. So 28 February
    // is 59 and 1 March is 61, and dates on the two sides of the gap need different offsets.
    const Case cases[]
        = { { 1900, 2, 28, 59 }, { 1900, 3, 1, 61 }, { 1900, 1, 1, 1 }, { 2026, 12, 12, 46368 } };
    for (const Case& c : cases) {
        TXLSFile file;
        file.Workbook().Sheets().GetItem(0).Cells().GetItem(2, 3).SetValue(
            TVariant(EncodeDate(c.Year, c.Month, c.Day)));
        bool found = false;
        for (const BiffRecord& r : Records(file))
            if (r.Number == 0x0203) {
                double value;
                // The value follows row, column and XF index, at byte 6. Copying it avoids a
                // misaligned read of a double.
                std::memcpy(&value, r.Body.data() + 6, 8);
                EXPECT_EQ(value, c.Serial) << c.Year << "-" << c.Month << "-" << c.Day;
                found = true;
            }
        // A date written as some other record would skip the comparison above without a failure.
        EXPECT_TRUE(found);
    }
}

// Three cells hold two different texts, so the string table must hold two entries.
TEST(WorkbookWriter, EqualTextsShareOneString)
{
    TXLSFile file;
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    cells.GetItem(0, 0).SetValue(TVariant("same"));
    cells.GetItem(5, 1).SetValue(TVariant("same"));
    cells.GetItem(6, 1).SetValue(TVariant("other"));
    for (const BiffRecord& r : Records(file))
        if (r.Number == 0x00FC) {
            EXPECT_EQ(DWordOf(r.Body, 0), 2u);
            EXPECT_EQ(DWordOf(r.Body, 4), 2u);
        }
}

// Long texts over the 8,224-byte record limit: a CONTINUE that carries on a
// string starts with its flags byte and cuts no character; a string header
// (with its first character) is never split; the texts read back whole.
TEST(WorkbookWriter, SharedStringsContinueWithoutSplittingCharactersOrHeaders)
{
    std::string cyrillic;
    for (int i = 0; i < 5000; ++i)
        cyrillic += "ж";
    // A header of 3 bytes and one 16-bit character need 5 bytes, so these values cover both sides
    // of that border, with odd and even remainders.
    for (std::size_t room : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 11 }) {
        TXLSFile file;
        TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
        // The filler leaves `room` bytes of the SST record for the next string.
        const std::string filler(8224 - 8 - 3 - room, 'a');
        cells.GetItem(0, 0).SetValue(TVariant(filler));
        cells.GetItem(1, 0).SetValue(TVariant(cyrillic));
        cells.GetItem(2, 0).SetValue(TVariant("Latin-1: éàü"));
        TCell& rich = cells.GetItem(3, 0);
        rich.SetValue(TVariant("rich text"));
        // Puts a string with formatting runs after the long one, so the reader has to find its
        // place again past the CONTINUE records.
        rich.SetRichText("1-4(style:b;);");
        TXLSWriter writer(file);
        const auto records = WalkStream(writer.BuildStream(false));
        std::vector<const BiffRecord*> sst;
        // Takes the SST and the unbroken run of CONTINUE records behind it. Comparing with &r - 1
        // works because the records lie side by side in one vector, and it leaves out CONTINUE
        // records that belong to something else. The pointers stay valid as long as that vector is
        // not changed.
        for (const BiffRecord& r : records)
            if (r.Number == 0x00FC || (!sst.empty() && r.Number == 0x003C && sst.back() == &r - 1))
                sst.push_back(&r);
        // The 5,000 letters take 10,000 bytes, more than one record holds, so at least two
        // CONTINUE records must follow.
        ASSERT_GE(sst.size(), 3u) << "room " << room;
        for (const BiffRecord* r : sst)
            EXPECT_LE(r->Body.size(), 8224u);
        const std::string& next = sst[1]->Body;
        if (room < 5) {
            // The whole header moved on: count 5000, flags 1.
            EXPECT_EQ(sst[0]->Body.size(), 8224 - room) << "room " << room;
            EXPECT_EQ(WordOf(next, 0), 5000) << "room " << room;
            EXPECT_EQ(next[2], '\x01');
        } else {
            // Subtracting the counts, the filler with its header and the new header leaves the
            // bytes of the split text, which must be even. For room 8, 5 bytes are left after the
            // header, 4 are used for two characters and one stays empty.
            EXPECT_EQ((sst[0]->Body.size() - (8 + 3 + filler.size() + 3)) % 2, 0u) << "whole characters";
            // The string carries on here, so the record starts with the flags byte alone; 1 means
            // 16-bit characters.
            EXPECT_EQ(next[0], '\x01') << "room " << room;
        }
        EXPECT_EQ(sst[2]->Body[0], '\x01') << "room " << room;

        TempDir dir;
        file.SaveAs(dir / "long.xls");
        TXLSFile back;
        back.OpenFile(dir / "long.xls");
        TCells& read = back.Workbook().Sheets().GetItem(0).Cells();
        EXPECT_EQ(read.GetItem(0, 0).GetValue().AsText(), filler);
        EXPECT_EQ(read.GetItem(1, 0).GetValue().AsText(), cyrillic) << "room " << room;
        EXPECT_EQ(read.GetItem(2, 0).GetValue().AsText(), "Latin-1: éàü");
        EXPECT_EQ(read.GetItem(3, 0).GetValue().AsText(), "rich text");
    }
}

// Tells whether a body stops in the middle of a surrogate pair, whose first half lies in 0xD800 to
// 0xDBFF. It takes the last two bytes as one character, so it suits bodies that end in 16-bit
// text. Shorter bodies are turned away first, as size() - 2 would wrap around.
bool EndsInHighSurrogate(const std::string& body)
{
    if (body.size() < 2)
        return false;
    const unsigned last = WordOf(body, body.size() - 2);
    return last >= 0xD800 && last <= 0xDBFF;
}

// 16-bit texts cut at a record's end are cut between characters: a character
// outside the 16-bit plane (a surrogate pair) is never parted, and a string
// header comes with the whole of its first character.
TEST(WorkbookWriter, LongTextsKeepSurrogatePairsWhole)
{
    std::string pairs;
    for (int i = 0; i < 20; ++i)
        pairs += "😀";
    // The leading "ж" makes the whole string 16-bit. The SST has room for (8224 - 11) / 2 = 4,106
    // units; 4,101 come before the emoji, so a plain cut would fall after two and a half pairs.
    // The cut must move back one unit.
    const std::string acrossSst = "ж" + std::string(4100, 'a') + pairs; // cut after 4,106 units
    // A STRING record has only the 3-byte header, which leaves 4,110 units. With 4,109 before the
    // emoji, a plain cut would part the first pair.
    const std::string result = "ж" + std::string(4108, 'c') + pairs; // STRING cut after 4,110 units
    // Starts with a pair, so its header needs 3 + 4 = 7 bytes beside it, and the 5 that the filler
    // leaves are too few.
    const std::string pairFirst = pairs + "ж";
    const std::string filler(8224 - 8 - 3 - 5, 'f'); // leaves a header and one unit of room
    TXLSFile file;
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    cells.GetItem(0, 0).SetValue(TVariant(acrossSst));
    cells.GetItem(1, 0).SetValue(TVariant(result));
    // The text set above becomes the formula's stored result, which goes out in a STRING record
    // instead of the string table.
    cells.GetItem(1, 0).SetFormula("A1");
    TXLSFile second;
    TCells& secondCells = second.Workbook().Sheets().GetItem(0).Cells();
    secondCells.GetItem(0, 0).SetValue(TVariant(filler));
    secondCells.GetItem(1, 0).SetValue(TVariant(pairFirst));

    const auto records = Records(file);
    int checked = 0;
    // Each record is looked at together with the one after it, so the loop stops one short of the
    // end.
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        if ((records[i].Number == 0x00FC || records[i].Number == 0x0207) && records[i + 1].Number == 0x003C) {
            EXPECT_FALSE(EndsInHighSurrogate(records[i].Body)) << "record " << records[i].Number;
            EXPECT_EQ(records[i + 1].Body[0], '\x01');
            // After the flags byte comes the first half of the emoji, 0xD83D, so the pair was
            // moved over as a unit.
            EXPECT_EQ(WordOf(records[i + 1].Body, 1), 0xD83Du) << "the pair goes on whole";
            ++checked;
        }
    }
    // One cut in the string table and one in the formula result. A lower count would mean that a
    // text was not split and its case went untested.
    EXPECT_EQ(checked, 2);

    const auto secondRecords = Records(second);
    for (std::size_t i = 0; i + 1 < secondRecords.size(); ++i)
        if (secondRecords[i].Number == 0x00FC) {
            // The header moved on with its first character.
            EXPECT_EQ(secondRecords[i].Body.size(), 8224u - 5);
            ASSERT_EQ(secondRecords[i + 1].Number, 0x003C);
            // Twenty pairs and one letter make 20 * 2 + 1 = 41 units.
            EXPECT_EQ(WordOf(secondRecords[i + 1].Body, 0), 41u);
            EXPECT_EQ(secondRecords[i + 1].Body[2], '\x01');
            EXPECT_EQ(WordOf(secondRecords[i + 1].Body, 3), 0xD83Du);
        }

    TempDir dir;
    file.SaveAs(dir / "pairs.xls");
    second.SaveAs(dir / "first.xls");
    TXLSFile back;
    back.OpenFile(dir / "pairs.xls");
    EXPECT_EQ(back.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).GetValue().AsText(), acrossSst);
    EXPECT_EQ(back.Workbook().Sheets().GetItem(0).Cells().GetItem(1, 0).GetValue().AsText(), result);
    // Opens a second file in the same object, so the contents of the first must be gone.
    back.OpenFile(dir / "first.xls");
    EXPECT_EQ(back.Workbook().Sheets().GetItem(0).Cells().GetItem(1, 0).GetValue().AsText(), pairFirst);
}

TEST(WorkbookWriter, StreamIsFilledToWholeSectorsAndBlocks)
{
    TempDir dir;
    TXLSFile file;
    file.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).SetValue(TVariant("x"));
    file.SaveAs(dir / "plain.xls");
    EXPECT_EQ(SavedStream(dir / "plain.xls").size() % 512, 0u);
    // Each added letter moves the end of the records by one byte, so the eight lengths meet every
    // remainder modulo 4 twice.
    for (int length = 1; length <= 8; ++length) {
        file.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).SetValue(
            TVariant(std::string(length, 'y')));
        file.SaveAs(dir / "locked.xls", "secret");
        const auto stream = SavedStream(dir / "locked.xls");
        // An enciphered stream is filled to 1,024 bytes, the block after which the cipher takes a
        // new key.
        EXPECT_EQ(stream.size() % 1024, 0u);
        // The records and the zero filling read as whole record headers.
        std::size_t at = 0;
        // Record headers stay in plain form in an enciphered stream, so this walk needs no
        // password. Four zero bytes read as an empty record; the walk ends exactly at the end only
        // if the filling is a multiple of 4 bytes.
        while (at + 4 <= stream.size())
            at += 4 + (stream[at + 2] | stream[at + 3] << 8);
        EXPECT_EQ(at, stream.size()) << "text of " << length;
    }
}

TEST(WorkbookWriter, ProtectedWorkbookIsEncipheredWithTheDefaultPassword)
{
    TempDir dir;
    TXLSFile file;
    // A protection hash is enough to have the file enciphered, though SaveAs gets no password
    // here.
    file.Workbook().ProtectionHash = 0xCC3D;
    file.Workbook().Sheets().GetItem(0).Cells().GetItem(1, 1).SetValue(TVariant(7.0));
    file.SaveAs(dir / "protected.xls");
    const auto records = WalkStream(SavedStream(dir / "protected.xls"));
    ASSERT_GE(records.size(), 2u);
    // FILEPASS comes straight after the BOF, as a reader has to know about the cipher before it
    // reads on.
    EXPECT_EQ(records[1].Number, 0x002F);
    TXLSFile back;
    // Opens without a password, so the reader must try the default one by itself.
    back.OpenFile(dir / "protected.xls");
    EXPECT_EQ(back.Workbook().ProtectionHash, 0xCC3D);
    EXPECT_EQ(back.Workbook().Sheets().GetItem(0).Cells().GetItem(1, 1).GetValue().AsDouble(), 7.0);
}

TEST(WorkbookWriter, PasswordOfSixteenCharactersIsRefused)
{
    TempDir dir;
    TXLSFile file;
    try {
        // Sixteen characters, one more than allowed. The refusal must leave no file at the target
        // path.
        file.SaveAs(dir / "x.xls", "0123456789abcdef");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "File protection password must have 0-15 characters.");
    }
    EXPECT_FALSE(fs::exists(dir / "x.xls"));
}

// A save hands the stream to the file in pieces as they are laid out (the
// sheets' offsets in the globals written over once known): the file is the
// one the whole stream laid out in memory makes.
TEST(WorkbookWriter, StreamSavedInPiecesIsTheWholeStream)
{
    TempDir dir;
    TXLSFile file;
    file.Workbook().Sheets().Add("Второй");
    file.Workbook().Sheets().Add("Третий");
    for (int s = 0; s < 3; ++s) {
        TCells& cells = file.Workbook().Sheets().GetItem(s).Cells();
        for (int row = 0; row < 6000; ++row)
            for (int column = 0; column < 4; ++column)
                cells.GetItem(row, column)
                    .SetValue(column % 2 ? TVariant("текст " + std::to_string((s * 6000 + row) * 4 + column))
                                         : TVariant(row * 0.5 + column));
    }
    file.SaveAs(dir / "pieces.xls");
    std::vector<std::uint8_t> stream = TXLSWriter(file).BuildStream(false);
    // 3 << 19 is 1,572,864 bytes. A smaller stream might not leave the buffer in several pieces,
    // and the comparison would prove little.
    ASSERT_GT(stream.size(), 3u << 19) << "the shared strings and each sheet fill the buffer";
    // Rounds up to whole sectors with zeros, as the save does; 1,000 bytes would become 1,024.
    // BuildStream is compared here through a file built by hand, so the filling has to be added.
    stream.resize((stream.size() + 511) / 512 * 512, 0);
    TCFile whole(TCFile::cfCreate, dir / "whole.xls");
    // The stream is moved into the compound file and must not be used after this line.
    ASSERT_TRUE(whole.Root().CreateStream("Workbook").TakeData(std::move(stream)));
    whole.Commit();
    EXPECT_EQ(ReadFileBytes(dir / "pieces.xls"), ReadFileBytes(dir / "whole.xls"));
}

TEST(WorkbookWriter, FailedSaveLeavesTheOldFile)
{
    TempDir dir;
    const fs::path target = dir / "book.xls";
    WriteFileBytes(target, { 'o', 'l', 'd' });

    TXLSFile empty;
    // Clear leaves the workbook without a sheet, and such a workbook is refused with code 12.
    empty.Clear();
    try {
        empty.SaveAs(target);
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 12);
    }
    // This failure comes from the contents: an address of over 9,000 characters cannot fit a
    // record of at most 8,224 bytes.
    TXLSFile link;
    link.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).SetHyperlink(
        "http://" + std::string(9000, 'h'));
    EXPECT_THROW(link.SaveAs(target), EXLSError) << "an HLINK longer than a record holds";
    EXPECT_EQ(ReadFileBytes(target), (std::vector<std::uint8_t> { 'o', 'l', 'd' }));
    // The folder does not exist, so here it is the file system that refuses. The kind of exception
    // is left open.
    EXPECT_THROW(link.SaveAs(dir / "no" / "such" / "folder.xls"), std::exception);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path))
        left.push_back(entry.path().filename().string());
    // Comparing the whole listing catches a leftover under whatever name.
    EXPECT_EQ(left, std::vector<std::string> { "book.xls" }) << "no temporary file is left";
}

// A workbook of 11 KB whose one formula nests 8,000 parentheses (its tokens
// fit the FORMULA record) reads and saves again; the save of a formula
// nested 10,000 deep is refused as an invalid formula and leaves the old
// file. Each of them was a stack overflow of the save.
TEST(WorkbookWriter, DeeplyNestedFormulasSaveOrAreRefusedWithoutACrash)
{
    TempDir dir;
    TXLSFile file;
    file.OpenFile(fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fuzz" / "WorkbookFuzzer"
        / "ours_formula_8000_parentheses.xls");
    // A parenthesis pair is one token byte, so 8,000 of them and the number fit a record of 8,224
    // bytes, while 10,000 do not.
    const std::string nested = std::string(8000, '(') + "1" + std::string(8000, ')');
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).GetFormula(), nested);
    file.SaveAs(dir / "copy.xls");
    TXLSFile copy;
    copy.OpenFile(dir / "copy.xls");
    EXPECT_EQ(copy.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).GetFormula(), nested);

    // Setting the formula succeeds; the refusal comes at the save.
    copy.Workbook().Sheets().GetItem(0).Cells().GetItem(1, 0).SetFormula(
        std::string(10000, '(') + "1" + std::string(10000, ')'));
    // Read before the failing save, which aims at the very file the workbook was opened from.
    const auto before = ReadFileBytes(dir / "copy.xls");
    try {
        copy.SaveAs(dir / "copy.xls");
        // Unlike FAIL, this does not leave the test, so the file is still compared below.
        ADD_FAILURE() << "saved";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 8);
    }
    EXPECT_EQ(ReadFileBytes(dir / "copy.xls"), before);
}

TEST(WorkbookWriter, FrozenPanesZoomAndWindowFlags)
{
    struct Case {
        int Rows, Columns;
        std::uint16_t ActivePane;
    };
    // Panes are numbered 0 bottom right, 1 top right and 2 bottom left. Frozen rows alone make the
    // bottom left pane active, frozen columns alone the top right, and both together the bottom
    // right.
    for (const Case& c : { Case { 2, 0, 2 }, Case { 0, 3, 1 }, Case { 1, 1, 0 } }) {
        TXLSFile file;
        TSheet& sheet = file.Workbook().Sheets().GetItem(0);
        sheet.FrozenRows = static_cast<std::uint16_t>(c.Rows);
        sheet.FrozenColumns = static_cast<std::uint8_t>(c.Columns);
        sheet.Zoom = 400;
        const auto records = Records(file);
        for (const BiffRecord& r : records) {
            if (r.Number == 0x0041) {
                // PANE stores the column split before the row split, the reverse of the order in
                // Case.
                EXPECT_EQ(WordOf(r.Body, 0), c.Columns);
                EXPECT_EQ(WordOf(r.Body, 2), c.Rows);
                EXPECT_EQ(WordOf(r.Body, 8), c.ActivePane);
            }
            if (r.Number == 0x023E) {
                // Bit 0x0008 marks the panes as frozen and 0x0100 as frozen without a split
                // before; both must be set.
                EXPECT_EQ(WordOf(r.Body, 0) & 0x0108, 0x0108);
            }
            if (r.Number == 0x00A0) {
                EXPECT_EQ(WordOf(r.Body, 0), 400);
            }
        }
        // The checks in the loop pass silently when a record is missing, so the PANE record is
        // counted here.
        EXPECT_EQ(CountRecords(records, 0x0041), 1);
    }
}

// More than 1,024 merged areas go into several MERGECELLS records of at most
// 1,024 areas each, and all read back.
TEST(WorkbookWriter, MergedAreasInRecordsOfAtMost1024)
{
    TXLSFile file;
    TSheet& sheet = file.Workbook().Sheets().GetItem(0);
    for (int i = 0; i < 1500; ++i) {
        TRange& range = sheet.Ranges().Add();
        // Each area takes two rows of its own, so no two overlap, and i % 200 keeps the column
        // under the limit of 256.
        range.Add(2 * i, 2 * i + 1, i % 200, i % 200);
        range.Merge();
    }
    std::vector<std::uint16_t> counts;
    for (const BiffRecord& r : Records(file))
        if (r.Number == 0x00E5) {
            counts.push_back(WordOf(r.Body, 0));
            // A 16-bit count and four 16-bit bounds an area: a full record has 2 + 8 * 1,024 =
            // 8,194 bytes, under the record limit.
            EXPECT_EQ(r.Body.size(), 2u + 8u * counts.back());
        }
    // 1,500 areas fill one record and leave 476 for the second.
    EXPECT_EQ(counts, (std::vector<std::uint16_t> { 1024, 476 }));

    TempDir dir;
    file.SaveAs(dir / "merged.xls");
    TXLSFile back;
    back.OpenFile(dir / "merged.xls");
    TRanges& read = back.Workbook().Sheets().GetItem(0).Ranges();
    ASSERT_EQ(read.Count(), 1500);
    EXPECT_TRUE(read.Get(1499).Merged());
    // The last area comes from the second record: rows 2 * 1499 = 2998 and 2999, column 1499 % 200
    // = 99. Finding it at index 1499 shows that the order is kept across records.
    EXPECT_EQ(read.Get(1499).Get(0), (TRangeRect { 2998, 2999, 99, 99, 0 }));
}
