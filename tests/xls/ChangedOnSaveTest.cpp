// What a copy of a workbook used to change or drop: each test reads a small file
// of tests/xls/fixtures/changed_on_save (made by make_changed_on_save.py) and
// checks what is read, what a save writes and what the copy reads as.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"
#include "WorkbookRecordsTestSupport.h"

#include "xls/XLSFile.h"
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
