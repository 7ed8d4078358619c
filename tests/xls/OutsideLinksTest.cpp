// Link tables as other writers lay them out (tests/xls/fixtures, made by
// make_link_fixtures.py): a name whose 3-D reference names an XTI entry the
// file does not hold, two external names of one text (one of the linked
// workbook, one local to its sheet), DDE items that are no plain names. Each
// file is read, and a save points every formula at the same link and name.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"
#include "WorkbookRecordsTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSPtgParser.h"
#include "xls/XLSWriter.h"

#include <array>

using namespace xls;
using namespace xlstest;

namespace {

std::string HexOf(const std::string& bytes)
{
    return Hex({ reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() });
}

// What each external name of each formula means in its stream: the cell,
// the SUPBOOK body of the link its XTI entry names (with that entry's
// sheets) and the body of the EXTERNNAME its index names there.
std::vector<std::string> ExternalNamesOfFormulas(const std::vector<BiffRecord>& records)
{
    std::vector<std::string> supbooks;
    std::vector<std::vector<std::string>> names;
    std::vector<std::array<std::uint16_t, 3>> xtis;
    std::vector<std::string> out;
    for (const BiffRecord& r : records) {
        if (r.Number == 0x01AE) {
            supbooks.push_back(HexOf(r.Body));
            names.emplace_back();
        } else if (r.Number == 0x0023 && !names.empty()) {
            names.back().push_back(HexOf(r.Body));
        } else if (r.Number == 0x0017) {
            for (std::size_t at = 2; at + 6 <= r.Body.size(); at += 6)
                xtis.push_back({ WordOf(r.Body, at), WordOf(r.Body, at + 2), WordOf(r.Body, at + 4) });
        } else if (r.Number == 0x0006 && r.Body.size() >= 22) {
            const std::string tokens = r.Body.substr(22, WordOf(r.Body, 20));
            std::string meaning = std::to_string(WordOf(r.Body, 0)) + "," + std::to_string(WordOf(r.Body, 2));
            std::size_t document = 0;
            const bool walked = WalkTokenIndexes(tokens, [&](TTokenIndex kind, std::size_t offset) {
                const std::uint16_t value = WordOf(tokens, offset);
                if (kind == TTokenIndex::SheetLink) {
                    const auto& xti = xtis.at(value);
                    document = xti[0];
                    meaning += " [" + supbooks.at(document) + " " + std::to_string(xti[1]) + ".."
                        + std::to_string(xti[2]) + "]";
                } else if (kind == TTokenIndex::ExternalName) {
                    meaning += " [name " + names.at(document).at(value - 1u) + "]";
                }
            });
            EXPECT_TRUE(walked) << meaning;
            out.push_back(meaning);
        }
    }
    return out;
}

std::string Formula(const TXLSFile& file, int row, int column)
{
    const TCell* cell = file.Workbook().Sheets().GetItem(0).Cells().Find(row, column);
    return cell ? cell->GetFormula() : std::string("(no cell)");
}

void SaveAndReopen(TXLSFile& file, TXLSFile& again)
{
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    again.OpenFile(dir / "copy.xls");
}

} // namespace

// Print titles whose 3-D area names XTI entry 0xFFFF (the file holds one):
// the built-in name names its sheet by its own sheet index, so the titles are
// those of sheet 1; the workbook loads and saves. Strict reading still
// refuses the file.
TEST(OutsideLinks, NameWithXtiOutOfRangeIsReadByItsOwnSheetIndex)
{
    const fs::path path = FixturePath("refused_or_never_saved/print_titles_xti_out_of_range.xls");
    TXLSFile file;
    file.OpenFile(path);
    ASSERT_EQ(file.Workbook().Sheets().Count(), 2);
    TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    EXPECT_EQ(cells.GetItem(0, 0).GetValue(), TVariant("Title"));
    EXPECT_EQ(cells.GetItem(1, 0).GetValue().AsDouble(), 1);
    EXPECT_EQ(file.Workbook().Sheets().GetItem(1).Cells().GetItem(0, 0).GetValue().AsDouble(), 2);
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).PageSetup().RepeatRowsFirst, 0);
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).PageSetup().RepeatRowsLast, 0);
    EXPECT_TRUE(file.Workbook().DefinedNames.empty());
    TXLSFile again;
    SaveAndReopen(file, again);
    EXPECT_EQ(again.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).GetValue(), TVariant("Title"));
    EXPECT_EQ(again.Workbook().Sheets().GetItem(0).PageSetup().RepeatRowsFirst, 0);
    EXPECT_EQ(again.Workbook().Sheets().GetItem(1).PageSetup().RepeatRowsFirst, -1);

    TXLSFile strict;
    strict.ReadOptions.StrictFormulas = true;
    try {
        strict.OpenFile(path);
        ADD_FAILURE() << "read";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 14) << e.what();
    }
}

// Two external names "Rate" of Other.xls, the first local to its sheet Data,
// the second of the whole book: each formula names its own in the text and,
// after a save, in its tokens (the book's one came back as the sheet's).
TEST(OutsideLinks, ExternalNameKeepsItsScopeThroughASave)
{
    const fs::path path = FixturePath("lost_on_save/external_name_of_book_and_sheet.xls");
    TXLSFile file;
    file.OpenFile(path);
    EXPECT_EQ(Formula(file, 1, 0), "A1*'Other.xls'!Rate");
    EXPECT_EQ(Formula(file, 2, 0), "A1*'[Other.xls]Data'!Rate");
    const auto original = ExternalNamesOfFormulas(FileRecords(path));
    ASSERT_EQ(original.size(), 2u);
    EXPECT_NE(original[0], original[1]);
    EXPECT_EQ(ExternalNamesOfFormulas(SavedRecords(file)), original);
    TXLSFile again;
    SaveAndReopen(file, again);
    EXPECT_EQ(Formula(again, 1, 0), "A1*'Other.xls'!Rate");
    EXPECT_EQ(Formula(again, 2, 0), "A1*'[Other.xls]Data'!Rate");
    EXPECT_EQ(ExternalNamesOfFormulas(SavedRecords(again)), original);
}

// DDE items are free text: "ITEM,1" is quoted in the formula's text and
// compiles to the same item, so the formula stays a formula (it was dropped,
// its cached #N/A left as a constant) and its link's XTI entry is written.
TEST(OutsideLinks, DdeItemWithCommasStaysAFormula)
{
    const fs::path path = FixturePath("lost_on_save/dde_item_with_commas.xls");
    TXLSFile file;
    file.OpenFile(path);
    EXPECT_EQ(Formula(file, 0, 0), "'SRV|TOPIC'!'ITEM,1'");
    EXPECT_EQ(Formula(file, 0, 1), "'SRV|TOPIC'!ITEM2");
    const auto original = ExternalNamesOfFormulas(FileRecords(path));
    ASSERT_EQ(original.size(), 2u);
    EXPECT_EQ(ExternalNamesOfFormulas(SavedRecords(file)), original);
    TXLSFile again;
    SaveAndReopen(file, again);
    EXPECT_EQ(Formula(again, 0, 0), "'SRV|TOPIC'!'ITEM,1'");
    EXPECT_EQ(ExternalNamesOfFormulas(SavedRecords(again)), original);
}

// The text of a DDE item reads back as that item: quoted when it is no plain
// name or is shaped like a cell, and found by its exact text.
TEST(OutsideLinks, DdeItemTextsCompileToTheSameItem)
{
    struct TCase {
        std::string Item;
        std::string Text;
    };
    const std::vector<TCase> cases = {
        { "R1C1", "'SRV|TOPIC'!R1C1" },
        { "ITEM,1", "'SRV|TOPIC'!'ITEM,1'" },
        { "A1", "'SRV|TOPIC'!'A1'" },
        { "It's (2)", "'SRV|TOPIC'!'It''s (2)'" },
        { "item", "'SRV|TOPIC'!item" },
        { "ITEM", "'SRV|TOPIC'!ITEM" },
    };
    TXLSLinkTable links;
    links.ReadSupBook(std::string_view("\x01\x00\x01\x04", 4));
    const std::string server = "SRV\x03TOPIC";
    links.ReadSupBook(
        std::string("\x00\x00", 2) + static_cast<char>(server.size()) + std::string(2, '\0') + server);
    for (const TCase& c : cases)
        links.ReadExternName(
            std::string("\xE2\x7F\x00\x00\x00\x00", 6) + static_cast<char>(c.Item.size()) + '\0' + c.Item);
    links.ReadExternSheet(std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x01\x00\xFE\xFF\xFE\xFF", 14));
    ASSERT_TRUE(links.Document(1).IsDdeOrOle);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        TXLSReference ref;
        ref.Kind = TXLSReference::ExternalName;
        ref.XtiIndex = 1;
        ref.NameIndex = static_cast<std::uint16_t>(i + 1);
        EXPECT_EQ(links.ReferenceText(ref), cases[i].Text);
        TXLSReference back;
        ASSERT_TRUE(links.ResolveExternalName(cases[i].Text, back)) << cases[i].Text;
        EXPECT_EQ(back.XtiIndex, 1) << cases[i].Text;
        EXPECT_EQ(back.NameIndex, i + 1) << cases[i].Text;
    }
    EXPECT_EQ(links.Document(1).NameCount(), static_cast<int>(cases.size()));
}

// A name typed with the sheet of another workbook is that sheet's name: its
// EXTERNNAME carries the sheet, and it decodes to the same text.
TEST(OutsideLinks, ExternalNameOfASheetIsWrittenWithItsSheet)
{
    TXLSLinkTable links;
    links.OwnDocument().AddSheetName("Sheet1");
    links.EnsureSheetXtis();
    TXLSReference ref;
    ASSERT_TRUE(links.ResolveExternalName("'[Other.xls]Data'!Rate", ref));
    TXLSReference book;
    ASSERT_TRUE(links.ResolveExternalName("'Other.xls'!Rate", book));
    ASSERT_EQ(links.DocumentCount(), 2);
    const TXLSLinkDocument& other = links.Document(1);
    EXPECT_EQ(other.SheetName(0), "Data");
    ASSERT_EQ(other.NameCount(), 2);
    EXPECT_EQ(ref.NameIndex, 1);
    EXPECT_EQ(book.NameIndex, 2);
    EXPECT_EQ(
        HexOf(links.WriteExternName(1, 0).substr(0, 6)), HexOf(std::string("\x00\x00\x01\x00\x00\x00", 6)));
    EXPECT_EQ(HexOf(links.WriteExternName(1, 1).substr(0, 6)), HexOf(std::string(6, '\0')));
    EXPECT_EQ(links.ReferenceText(ref), "'[Other.xls]Data'!Rate");
    EXPECT_EQ(links.ReferenceText(book), "'Other.xls'!Rate");
}
