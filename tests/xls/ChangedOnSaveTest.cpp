// What a copy of a workbook used to change or drop: each test reads a small file
// of tests/xls/fixtures/changed_on_save (made by make_changed_on_save.py), or
// a table of such files laid out here, and checks what is read, what a save
// writes and what the copy reads as.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"
#include "WorkbookRecordsTestSupport.h"

#include "xls/XLSFile.h"
#include "xls/XLSHyperlink.h"
#include "xls/XLSStrings.h"
#include "xls/XLSWriter.h"

#include <cstring>

using namespace xls;
using namespace xlstest;

namespace {

fs::path FixtureFile(const std::string& name)
{
    return fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures" / "changed_on_save" / name;
}

void SaveAndReopen(TXLSFile& file, TXLSFile& again)
{
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    again.OpenFile(dir / "copy.xls");
}

// The NUMBER and RK records of a stream: row -> the bits of its value.
std::map<int, std::uint64_t> NumberBits(const std::vector<BiffRecord>& records)
{
    std::map<int, std::uint64_t> out;
    for (const BiffRecord& r : records) {
        double value = 0;
        if (r.Number == 0x0203) {
            std::memcpy(&value, r.Body.data() + 6, sizeof value);
        } else if (r.Number == 0x027E) {
            const std::uint32_t rk = DWordOf(r.Body, 6);
            if (rk & 2) {
                value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
            } else {
                const std::uint64_t high = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
                std::memcpy(&value, &high, sizeof value);
            }
            if (rk & 1)
                value /= 100;
        } else {
            continue;
        }
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        out[WordOf(r.Body, 0)] = bits;
    }
    return out;
}

} // namespace

// A number in a date format becomes a date only when the date gives the same
// number back: 60 (the 29 February 1900 that never was) and 60.3333 stay
// numbers, and "General_)" is no date format; a copy writes every number back
// bit for bit.
TEST(ChangedOnSave, NumbersAroundSerial60KeepTheirBits)
{
    const fs::path path = FixtureFile("numbers_around_serial_60.xls");
    TXLSFile file;
    file.OpenFile(path);
    const TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    const std::vector<std::pair<double, bool>> expected
        = { { 60, false }, { 60, false }, { 60.3333, false }, { 59.5, true }, { 61, true } };
    for (int row = 0; row < static_cast<int>(expected.size()); ++row) {
        const TVariant& value = cells.Find(row, 0)->GetValue();
        EXPECT_EQ(value.IsDate(), expected[static_cast<std::size_t>(row)].second) << "row " << row;
        if (!value.IsDate()) {
            EXPECT_EQ(value.AsDouble(), expected[static_cast<std::size_t>(row)].first) << "row " << row;
        }
    }
    const auto original = NumberBits(FileRecords(path));
    ASSERT_EQ(original.size(), 5u);
    EXPECT_EQ(NumberBits(SavedRecords(file)), original);
    TXLSFile again;
    SaveAndReopen(file, again);
    EXPECT_EQ(NumberBits(SavedRecords(again)), original);
}

// A built-in currency format that the file gives no text gets none in the
// copy either: readers show it in their own way, as they did the original.
TEST(ChangedOnSave, CurrencyFormatWithoutRecordIsWrittenWithout)
{
    TXLSFile file;
    file.OpenFile(FixtureFile("currency_format_without_record.xls"));
    TWorkbook& book = file.Workbook();
    const TFormatString& format = book.FormatStrings().Get(
        book.XFs().GetRecord(book.Sheets().GetItem(0).Cells().Find(1, 0)->XFIndex()).FormatIndex);
    EXPECT_EQ(format.Index, 5);
    EXPECT_EQ(format.Text, "\"$\"#,##0_);\\(\"$\"#,##0\\)");
    const auto saved = SavedRecords(file);
    EXPECT_EQ(CountRecords(saved, 0x041E), 0);
    TXLSFile again;
    SaveAndReopen(file, again);
    TWorkbook& copy = again.Workbook();
    EXPECT_EQ(
        copy.FormatStrings()
            .Get(copy.XFs().GetRecord(copy.Sheets().GetItem(0).Cells().Find(1, 0)->XFIndex()).FormatIndex)
            .Index,
        5);
}

// A very hidden sheet stays very hidden, a hidden one hidden.
TEST(ChangedOnSave, VeryHiddenSheetStaysVeryHidden)
{
    TXLSFile file;
    file.OpenFile(FixtureFile("very_hidden_sheet.xls"));
    const TSheets& sheets = file.Workbook().Sheets();
    ASSERT_EQ(sheets.Count(), 3);
    EXPECT_TRUE(sheets.GetItem(0).Visible);
    EXPECT_FALSE(sheets.GetItem(1).Visible);
    EXPECT_EQ(sheets.GetItem(1).HiddenState, 1);
    EXPECT_FALSE(sheets.GetItem(2).Visible);
    EXPECT_EQ(sheets.GetItem(2).HiddenState, 2);
    std::vector<int> states;
    for (const BiffRecord& r : SavedRecords(file))
        if (r.Number == 0x0085)
            states.push_back(WordOf(r.Body, 4) & 3);
    EXPECT_EQ(states, (std::vector<int> { 0, 1, 2 }));
    TXLSFile again;
    SaveAndReopen(file, again);
    EXPECT_EQ(again.Workbook().Sheets().GetItem(2).HiddenState, 2);
    EXPECT_FALSE(again.Workbook().Sheets().GetItem(2).Visible);
    // A caller that shows the sheet shows it.
    again.Workbook().Sheets().GetItem(2).Visible = true;
    states.clear();
    for (const BiffRecord& r : SavedRecords(again))
        if (r.Number == 0x0085)
            states.push_back(WordOf(r.Body, 4) & 3);
    EXPECT_EQ(states, (std::vector<int> { 0, 1, 0 }));
}

// A hyperlink keeps its display text and its tooltip (the record after it).
TEST(ChangedOnSave, HyperlinkKeepsDisplayTextAndTooltip)
{
    TXLSFile file;
    file.OpenFile(FixtureFile("hyperlink_display_and_tooltip.xls"));
    TXLSFile again;
    SaveAndReopen(file, again);
    for (TXLSFile* book : { &file, &again }) {
        SCOPED_TRACE(book == &file ? "read" : "saved and read again");
        const TCells& cells = book->Workbook().Sheets().GetItem(0).Cells();
        const TCell* web = cells.Find(0, 0);
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->GetHyperlink(), "http://example.com/ortamir");
        EXPECT_EQ(web->GetHyperlinkText(), "Ortamir site");
        EXPECT_EQ(web->GetHyperlinkTooltip(), "Opens the site");
        EXPECT_EQ(web->GetValue(), TVariant("Site"));
        const TCell* place = cells.Find(2, 0);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->GetHyperlink(), "Links!A1");
        EXPECT_EQ(place->GetHyperlinkKind(), 4);
        EXPECT_EQ(place->GetHyperlinkText(), "To A1");
        EXPECT_EQ(place->GetHyperlinkTooltip(), "");
    }
    // The tooltip record follows its link.
    std::vector<std::uint16_t> order;
    for (const BiffRecord& r : SavedRecords(file))
        if (r.Number == 0x01B8 || r.Number == 0x0800)
            order.push_back(r.Number);
    EXPECT_EQ(order, (std::vector<std::uint16_t> { 0x01B8, 0x0800, 0x01B8 }));
}

// A comment shown all the time stays so; one shown on pointing stays so.
TEST(ChangedOnSave, CommentKeepsAlwaysShown)
{
    TXLSFile file;
    file.OpenFile(FixtureFile("comment_always_shown.xls"));
    TXLSFile again;
    SaveAndReopen(file, again);
    for (TXLSFile* book : { &file, &again }) {
        SCOPED_TRACE(book == &file ? "read" : "saved and read again");
        TCellComments& comments = book->Workbook().Sheets().GetItem(0).Comments();
        ASSERT_NE(comments.Find(0, 0), nullptr);
        ASSERT_NE(comments.Find(4, 2), nullptr);
        EXPECT_TRUE(comments.Find(0, 0)->AlwaysShown());
        EXPECT_FALSE(comments.Find(4, 2)->AlwaysShown());
    }
    std::map<int, int> flags;
    for (const BiffRecord& r : SavedRecords(file))
        if (r.Number == 0x001C)
            flags[WordOf(r.Body, 0)] = WordOf(r.Body, 4);
    EXPECT_EQ(flags, (std::map<int, int> { { 0, 2 }, { 4, 0 } }));
}

// A link's location after its URL or file moniker and its target frame are
// read for every kind of link and written back with their flags: a link to a
// mark on a page or to a cell of another workbook keeps pointing there.
TEST(ChangedOnSave, HyperlinkKeepsLocationAndFrame)
{
    struct TExpected {
        int Row;
        int Kind;
        const char* Address;
        const char* Location;
        const char* Frame;
        std::uint32_t Flags;
    };
    const std::vector<TExpected> expected = {
        { 0, HyperlinkUrl, "http://example.com/", "part2", "", 0x0B },
        { 1, HyperlinkFile, "other.xls", "Sheet2!B5", "", 0x09 },
        { 2, HyperlinkPlace, "Links!C3", "", "", 0x08 },
        { 3, HyperlinkUrl, "http://example.com/new", "", "_blank", 0x83 },
    };
    TXLSFile file;
    file.OpenFile(FixtureFile("hyperlink_locations_and_frame.xls"));
    TXLSFile again;
    SaveAndReopen(file, again);
    for (TXLSFile* book : { &file, &again }) {
        SCOPED_TRACE(book == &file ? "read" : "saved and read again");
        const TCells& cells = book->Workbook().Sheets().GetItem(0).Cells();
        for (const TExpected& e : expected) {
            const TCell* cell = cells.Find(e.Row, 0);
            ASSERT_NE(cell, nullptr) << e.Row;
            EXPECT_EQ(cell->GetHyperlinkKind(), e.Kind) << e.Row;
            EXPECT_EQ(cell->GetHyperlink(), e.Address) << e.Row;
            EXPECT_EQ(cell->GetHyperlinkLocation(), e.Location) << e.Row;
            EXPECT_EQ(cell->GetHyperlinkFrame(), e.Frame) << e.Row;
        }
    }
    std::vector<std::uint32_t> flags;
    for (const BiffRecord& r : SavedRecords(file))
        if (r.Number == 0x01B8)
            flags.push_back(DWordOf(r.Body, 28));
    std::vector<std::uint32_t> wanted;
    for (const TExpected& e : expected)
        wanted.push_back(e.Flags);
    EXPECT_EQ(flags, wanted);
}

namespace {

// Where the PROTECT and PASSWORD records stand, what they say, and whether
// the copy carries FILEPASS.
struct ProtectionCase {
    bool Sheet;
    int Protect;
    std::uint16_t Hash;
};

void PrintTo(const ProtectionCase& c, std::ostream* out)
{
    *out << (c.Sheet ? "sheet" : "book") << " PROTECT " << c.Protect << " hash " << c.Hash;
}

class ProtectionOnSave : public testing::TestWithParam<ProtectionCase> { };

// The PROTECT value and the hash of the globals (sheet -1) or of the sheet;
// 0 for a record the stream lacks.
std::pair<int, int> Protection(const std::vector<BiffRecord>& records, bool inSheet)
{
    int protect = 0;
    int hash = 0;
    int depth = 0;
    int substream = -1;
    for (const BiffRecord& r : records) {
        if (r.Number == 0x0809 && depth++ == 0)
            ++substream;
        if (r.Number == 0x000A)
            --depth;
        if ((substream == 1) != inSheet || depth != 1)
            continue;
        if (r.Number == 0x0012)
            protect = WordOf(r.Body, 0);
        if (r.Number == 0x0013)
            hash = WordOf(r.Body, 0);
    }
    return { protect, hash };
}

} // namespace

// Protection is a state of its own, read from PROTECT and written as read; a
// password hash is kept whatever the state, and enciphers nothing: a copy is
// enciphered exactly when its file was.
TEST_P(ProtectionOnSave, IsWrittenAsReadAndEnciphersNothing)
{
    const ProtectionCase& c = GetParam();
    const std::vector<BiffRecord> protection
        = { { 0x0012, Body().W(static_cast<std::uint16_t>(c.Protect)) }, { 0x0013, Body().W(c.Hash) } };
    std::vector<BiffRecord> cells = { { 0x0203, Body().W(0).W(0).W(0).F(1.5) } };
    if (c.Sheet)
        cells.insert(cells.begin(), protection.begin(), protection.end());
    const std::vector<std::uint8_t> bytes
        = WorkbookFile(OneSheet(cells, c.Sheet ? std::vector<BiffRecord> {} : protection));
    TXLSFile file;
    file.OpenBytes(bytes);
    if (c.Sheet) {
        EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Protected, c.Protect != 0);
    } else {
        EXPECT_EQ(file.Workbook().IsProtected(), c.Protect != 0);
    }
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    const std::vector<BiffRecord> copy = FileRecords(dir / "copy.xls");
    EXPECT_EQ(CountRecords(copy, 0x002F), 0);
    EXPECT_EQ(Protection(copy, c.Sheet), std::make_pair(c.Protect, static_cast<int>(c.Hash)));
    // The other part stays unprotected.
    EXPECT_EQ(Protection(copy, !c.Sheet), std::make_pair(0, 0));
    TXLSFile again;
    again.OpenFile(dir / "copy.xls");
    EXPECT_FALSE(again.Workbook().Enciphered);
    EXPECT_EQ(again.Workbook().Sheets().GetItem(0).Cells().Find(0, 0)->GetValue().AsDouble(), 1.5);
}

INSTANTIATE_TEST_SUITE_P(Table, ProtectionOnSave,
    testing::Values(ProtectionCase { false, 0, 0 }, ProtectionCase { false, 0, 0xCEEF },
        ProtectionCase { false, 1, 0 }, ProtectionCase { false, 1, 0xCEEF }, ProtectionCase { true, 0, 0 },
        ProtectionCase { true, 0, 0xCEEF }, ProtectionCase { true, 1, 0 },
        ProtectionCase { true, 1, 0xCEEF }),
    [](const testing::TestParamInfo<ProtectionCase>& info) {
        return std::string(info.param.Sheet ? "Sheet" : "Book") + "Protect"
            + std::to_string(info.param.Protect) + "Hash" + std::to_string(info.param.Hash);
    });

// The recipe as a file: a hash without PROTECT in the globals and a sheet
// comes back unprotected and plain; with PROTECT 1 protected and plain.
TEST(ChangedOnSave, ProtectionFixturesAreCopiedAsRead)
{
    for (const auto& [name, protect] : { std::pair { "protection_hash_without_protect.xls", 0 },
             std::pair { "protection_with_hash_not_enciphered.xls", 1 } }) {
        SCOPED_TRACE(name);
        TXLSFile file;
        file.OpenFile(FixtureFile(name));
        TempDir dir;
        file.SaveAs(dir / "copy.xls");
        const std::vector<BiffRecord> copy = FileRecords(dir / "copy.xls");
        EXPECT_EQ(CountRecords(copy, 0x002F), 0);
        EXPECT_EQ(Protection(copy, false), std::make_pair(protect, 0xCEEF));
        EXPECT_EQ(Protection(copy, true), std::make_pair(protect, 0xCEEF));
    }
}

// What is enciphered stays so: a workbook protected here is enciphered with
// the default password, and its copy again; a file enciphered with a password
// of the caller's is copied under that password.
TEST(ChangedOnSave, EncipheredFilesAreCopiedEnciphered)
{
    TempDir dir;
    TXLSFile made;
    made.Workbook().ProtectionHash = 0xCEEF;
    made.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).SetValue(TVariant(2.0));
    made.SaveAs(dir / "protected.xls");
    made.SaveAs(dir / "secret.xls", "Пароль");
    for (const auto& [name, password] :
        { std::pair { "protected.xls", "" }, std::pair { "secret.xls", "Пароль" } }) {
        SCOPED_TRACE(name);
        TXLSFile file;
        file.OpenFile(dir / name, password);
        EXPECT_TRUE(file.Workbook().Enciphered);
        EXPECT_TRUE(file.Workbook().IsProtected());
        file.SaveAs(dir / "copy.xls");
        const std::vector<BiffRecord> copy = FileRecords(dir / "copy.xls");
        ASSERT_GE(copy.size(), 2u);
        EXPECT_EQ(copy[1].Number, 0x002F);
        TXLSFile again;
        again.OpenFile(dir / "copy.xls", password);
        EXPECT_EQ(again.Workbook().ProtectionHash, 0xCEEF);
        EXPECT_TRUE(again.Workbook().IsProtected());
        EXPECT_EQ(again.Workbook().Sheets().GetItem(0).Cells().Find(0, 0)->GetValue().AsDouble(), 2.0);
        if (*password != '\0') {
            TXLSFile without;
            EXPECT_THROW(without.OpenFile(dir / "copy.xls"), std::runtime_error);
        }
    }
}
