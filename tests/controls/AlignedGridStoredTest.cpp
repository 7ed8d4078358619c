// The aligned grid in the window layouts: its published properties with their
// defaults, its own entries (cell formats, cell texts, hints) read into the
// records and written back as they were, the retired names read through their
// accessors, and malformed entries refused without a change.
#include "controls/drawing/VcProperties.h"
#include "controls/grid/AlignedGrid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives the printed text of the named entry, or "(none)" when the grid does not write that entry
// at all. That differs from "()", which is an entry written without any records.
std::string Entry(const TAlignedStringGrid& grid, const std::string& name)
{
    for (const auto& [n, value] : grid.StoredEntries())
        if (n == name)
            return PrintStoredValue(value);
    return "(none)";
}

// The default is kept as text in the form a layout uses: an identifier, a number, a set in
// brackets or a colour name.
struct PublishedDefault {
    const char* Property;
    const char* Default;
};

class AlignedGridProperty : public ::testing::TestWithParam<PublishedDefault> { };

TEST_P(AlignedGridProperty, IsPublishedWithItsDefault)
{
    TAlignedStringGrid grid;
    const PublishedDefault& d = GetParam();
    // Stops the case here if the name is not published, since the property read below needs one
    // that is.
    ASSERT_TRUE(IsPublished(grid, d.Property)) << d.Property;
    TColor color = 0;
    // Colours read back as decimal numbers, so a default that is a colour name is turned into its
    // number first. Texts that IdentToColor does not know, such as "alLeft" or "64", are compared
    // as they stand.
    const std::string expected = IdentToColor(d.Default, color) ? std::to_string(color) : d.Default;
    EXPECT_EQ(ReadStoredPropertyText(grid, d.Property), expected) << d.Property;
}

// The default Options hold neither goEditing nor goRowSelect, so a layout or a caller that wants
// them has to set them.
INSTANTIATE_TEST_SUITE_P(Table, AlignedGridProperty,
    ::testing::Values(PublishedDefault { "Alignment", "alLeft" }, PublishedDefault { "Wordwrap", "ww_none" },
        PublishedDefault { "Editable", "True" }, PublishedDefault { "FixedColor", "clBtnFace" },
        PublishedDefault { "SelectedCellColor", "clActiveCaption" },
        PublishedDefault { "SelectedFontColor", "clWhite" }, PublishedDefault { "ShowCellHints", "True" },
        PublishedDefault { "SelectEditText", "True" }, PublishedDefault { "EditMultiline", "False" },
        PublishedDefault { "AutoEditNextCell", "False" }, PublishedDefault { "NextCellEdit", "nc_rightdown" },
        PublishedDefault { "NextCellTab", "nc_rightdown" },
        PublishedDefault { "AfterLastCellEdit", "lc_newcolrow" },
        PublishedDefault { "AfterLastCellTab", "lc_first" }, PublishedDefault { "DrawSelection", "True" },
        PublishedDefault { "AutoAdjustLastCol", "False" }, PublishedDefault { "GridLineWidth", "1" },
        PublishedDefault { "RedrawWhileScroll", "False" }, PublishedDefault { "ColCount", "5" },
        PublishedDefault { "RowCount", "5" }, PublishedDefault { "FixedCols", "1" },
        PublishedDefault { "FixedRows", "1" }, PublishedDefault { "DefaultColWidth", "64" },
        PublishedDefault { "DefaultRowHeight", "24" },
        PublishedDefault {
            "Options", "[goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect]" }));

// A layout as the program's windows store one: properties in stored order, then the grid's entries.
TEST(AlignedGridStored, ALayoutSetsThePropertiesAndTheColumnFormats)
{
    TAlignedStringGrid grid;
    // The order matters: ColCount comes before the four ColWidths. RowCount 1 is applied while the
    // grid still has its default fixed row, and FixedRows 0 follows only later, so the setters
    // have to accept that state on the way.
    const std::pair<const char*, const char*> layout[] = { { "ColCount", "4" }, { "DefaultRowHeight", "20" },
        { "FixedCols", "0" }, { "RowCount", "1" }, { "FixedRows", "0" },
        { "Options", "[goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect]" },
        { "SelectedCellColor", "clInfoBk" }, { "SelectedFontColor", "clBlack" },
        { "ColWidths", "(89 67 67 74)" },
        { "PropCol", "(0 1 2 6 -16777208 -11 'MS Sans Serif' 0 418857984 0 1 1 1 0)" } };
    for (const auto& [name, value] : layout)
        ApplyStoredValue(grid, name, ParseStoredValue(value));
    // Called once after the last value, as the end of reading a layout. Entries that wait for the
    // complete grid are applied here, as the Cells test below shows.
    grid.Loaded();
    EXPECT_EQ(grid.GetColCount(), 4);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetFixedRows(), 0);
    EXPECT_TRUE(grid.GetOptions().Contains(TGridOption::goRowSelect));
    EXPECT_EQ(grid.GetSelectedCellColor(), clInfoBk);
    EXPECT_EQ(grid.GetColWidths(3), 74);
    // CellAlignment gives what finally applies to a cell. Neither cell has a record of its own
    // here, so the column records decide.
    EXPECT_EQ(grid.CellAlignment(0, 0), TMyAlign::alCenter);
    EXPECT_EQ(grid.CellAlignment(1, 0), TMyAlign::alLeft);
    EXPECT_EQ(Entry(grid, "ColWidths"), "(89 67 67 74)");
}

// The literals of the program's own layouts read into the records they
// describe and print back as they stood.
TEST(AlignedGridStored, TheProgramsPropColAndPropCellPrintBackIdentically)
{
    TAlignedStringGrid grid;
    // Records outside the grid are left out when written, so the counts must cover column 1 and
    // cell 1,0 for the texts to come back whole.
    grid.SetColCount(2);
    grid.SetRowCount(10);
    // Each record is an index, then tagged items, then a closing 0. Column 0 has tag 1 with
    // alignment 2 (alCenter) and tag 6 with a font of colour, height, name, pitch and style.
    // Column 1 has just tag 1 with alignment 1 (alLeft).
    const std::string propCol = "(0 1 2 6 -16777208 -11 'MS Sans Serif' 0 418857984 0 1 1 1 0)";
    // A cell record starts with two indexes, column 1 and row 0, and goes on with the same tags as
    // a column record.
    const std::string propCell = "(1 0 1 2 6 0 -11 'MS Sans Serif' 0 418856961 0)";
    ApplyStoredValue(grid, "PropCol", ParseStoredValue(propCol));
    ApplyStoredValue(grid, "PropCell", ParseStoredValue(propCell));

    EXPECT_EQ(grid.GetAlignCol(0), TMyAlign::alCenter);
    const TMyFont col0 = grid.GetFontCol(0);
    EXPECT_EQ(col0.Color, clWindowText);
    EXPECT_EQ(col0.Height, -11);
    EXPECT_EQ(col0.Name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(col0.Pitch, TFontPitch::fpDefault);
    EXPECT_TRUE(col0.Style.Empty());
    EXPECT_EQ(grid.GetAlignCol(1), TMyAlign::alLeft);
    EXPECT_EQ(grid.GetAlignCell(1, 0), TMyAlign::alCenter);
    const TMyFont header = grid.GetFontCell(1, 0);
    EXPECT_EQ(header.Color, clBlack);
    EXPECT_EQ(header.Style, TFontStyles { TFontStyle::fsBold });
    // The bold font belongs to the record of cell 1,0 alone. Cell 0,3 takes the font of column 0,
    // whose style is empty.
    EXPECT_TRUE(grid.CellFont(1, 0).ToQFont().bold());
    EXPECT_FALSE(grid.CellFont(0, 3).ToQFont().bold());

    // The style numbers come back with all the bits they were read with, not only the ones that
    // mean a style.
    EXPECT_EQ(Entry(grid, "PropCol"), propCol);
    EXPECT_EQ(Entry(grid, "PropCell"), propCell);
    // The record lists are written even when empty. Cells and HintCell are missing altogether,
    // because no layout gave this grid either of them.
    EXPECT_EQ(Entry(grid, "PropRow"), "()");
    EXPECT_EQ(Entry(grid, "PropFixedCol"), "()");
    EXPECT_EQ(Entry(grid, "PropFixedRow"), "()");
    EXPECT_EQ(Entry(grid, "Cells"), "(none)");
    EXPECT_EQ(Entry(grid, "HintCell"), "(none)");
}

// Only the style byte's four style bits count; the other bits a layout holds
// are kept for the write-back and styles set by code have none.
struct StyleCase {
    std::int64_t stored;
    TFontStyles styles;
};

class StoredFontStyle : public ::testing::TestWithParam<StyleCase> { };

TEST_P(StoredFontStyle, ReadsOnlyTheStyleBits)
{
    TAlignedStringGrid grid;
    // A record for column 0 with only a font: tag 6, colour 0, height -11, name, pitch 0, the
    // style number under test and the closing 0.
    const std::string text = "(0 6 0 -11 'Arial' 0 " + std::to_string(GetParam().stored) + " 0)";
    ApplyStoredValue(grid, "PropCol", ParseStoredValue(text));
    EXPECT_EQ(grid.GetFontCol(0).Style, GetParam().styles) << GetParam().stored;
    // The whole number must survive the round trip, so the grid has to keep it beside the decoded
    // styles.
    EXPECT_EQ(Entry(grid, "PropCol"), text);
}

// Bit 1 is bold, 2 italic, 4 underline and 8 strikeout. 418856961 has a low byte of 1 and is bold,
// while 418857984 has a low byte of 0 and no style. 0x10C has the low bits 4 + 8, so underline and
// strikeout, and its higher 0x100 is ignored. -1 has all bits set and gives all four.
INSTANTIATE_TEST_SUITE_P(Cases, StoredFontStyle,
    ::testing::Values(StyleCase { 418857984, {} }, StyleCase { 418856961, { TFontStyle::fsBold } },
        StyleCase { 0, {} }, StyleCase { 3, { TFontStyle::fsBold, TFontStyle::fsItalic } },
        StyleCase { 0x10C, { TFontStyle::fsUnderline, TFontStyle::fsStrikeOut } },
        StyleCase { -1,
            { TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
                TFontStyle::fsStrikeOut } }));

TEST(AlignedGridStored, ABoldColumnFontIsWrittenAsTagSixAndReadBack)
{
    TAlignedStringGrid grid;
    TMyFont bold;
    bold.Color = clNavy;
    bold.Height = -13;
    bold.Name = QStringLiteral("Arial");
    bold.Style = { TFontStyle::fsBold };
    grid.SetFontCol(3, bold);
    // Column 3, tag 6, the colour, the height, the name, pitch 0, style 1 for bold and the closing
    // 0. clNavy prints as 8388608, which is 0x800000, as blue is the high byte of a colour.
    EXPECT_EQ(Entry(grid, "PropCol"), "(3 6 8388608 -13 'Arial' 0 1 0)");
    TAlignedStringGrid other;
    ApplyStoredValue(other, "PropCol", ParseStoredValue(Entry(grid, "PropCol")));
    EXPECT_EQ(other.GetFontCol(3), bold);
    // Every item of a record, in tag order, and records out of the grid left out.
    grid.SetAlignRow(2, TMyAlign::alRight);
    grid.SetEditRow(2, false);
    grid.SetColorRow(2, clRed);
    grid.SetSelectedColorRow(2, clLime);
    // This sets the wrap of the whole grid, so it must not appear in the row's record, where
    // wrapping would be tag 2.
    grid.SetWordwrap(T_Wordwrap::ww_ellipsis);
    grid.SetAlignRow(7, TMyAlign::alRight); // RowCount is 5
    // Row 2, then tag 1 with 0 for alRight, tag 3 with 1 for the row closed to editing, tag 4 with
    // 255 for clRed and tag 5 with 65280 for clLime, each colour followed by a 0, then the closing
    // 0. Note that tag 3 holds 1 when editing is false.
    EXPECT_EQ(Entry(grid, "PropRow"), "(2 1 0 3 1 4 255 0 5 65280 0 0)");
}

TEST(AlignedGridStored, CellsReadFromALayoutAreWrittenBackWithLaterTexts)
{
    TAlignedStringGrid loaded;
    loaded.SetColCount(2);
    loaded.SetRowCount(3);
    // Triples of column, row and text. The last one names cell 5,5, which the grid of 2 by 3 does
    // not have, so it is dropped and not written back.
    ApplyStoredValue(loaded, "Cells", ParseStoredValue("(0 0 'Шифр' 1 0 'Наименование объекта' 5 5 'вне')"));
    EXPECT_EQ(loaded.GetCells(0, 0), QString()); // applied once the layout is read
    // Set between reading and Loaded, this text is lost: Loaded fills every cell from the stored
    // list, and 1,1 is not in it.
    loaded.SetCells(1, 1, QStringLiteral("прежний"));
    loaded.Loaded();
    EXPECT_EQ(loaded.GetCells(0, 0), QStringLiteral("Шифр"));
    EXPECT_EQ(loaded.GetCells(1, 1), QString()); // every cell from the store, empty where it has none
    // Once a layout has brought a Cells entry, texts set later are written too. Empty cells are
    // left out.
    loaded.SetCells(1, 2, QStringLiteral("новый"));
    EXPECT_EQ(Entry(loaded, "Cells"), "(0 0 'Шифр' 1 0 'Наименование объекта' 1 2 'новый')");

    // A grid that never read Cells does not write them, whatever texts the code puts in, so texts
    // filled at run time stay out of the layout.
    TAlignedStringGrid plain;
    plain.SetCells(1, 1, QStringLiteral("x"));
    EXPECT_EQ(Entry(plain, "Cells"), "(none)");
}

TEST(AlignedGridStored, HintsReadFromALayoutAreWrittenBackEvenEmptyOnes)
{
    TAlignedStringGrid grid;
    // Unlike Cells, the hints apply at once, without Loaded. The empty hint of 2,3 is kept as a
    // record, while 9,9 lies outside the default 5 by 5 grid and is not written.
    ApplyStoredValue(grid, "HintCell", ParseStoredValue("(1 1 'Ток' 2 3 '' 9 9 'вне')"));
    EXPECT_EQ(grid.GetHintCell(1, 1), QStringLiteral("Ток"));
    EXPECT_EQ(Entry(grid, "HintCell"), "(1 1 'Ток' 2 3 '')");
}

TEST(AlignedGridStored, IndexesAreSixteenBitNumbers)
{
    TAlignedStringGrid grid;
    grid.SetColCount(3);
    // Only the low 16 bits of an index count: 65538 is 65536 + 2, so this is column 2. In the cell
    // record 65537 and 65538 become column 1 and row 2, and alignment 0 is alRight.
    ApplyStoredValue(grid, "PropCol", ParseStoredValue("(65538 1 2 0)"));
    ApplyStoredValue(grid, "PropCell", ParseStoredValue("(65537 65538 1 0 0)"));
    EXPECT_EQ(grid.GetAlignCol(2), TMyAlign::alCenter);
    EXPECT_EQ(grid.GetAlignCell(1, 2), TMyAlign::alRight);
}

TEST(AlignedGridStored, UnknownTagsArePassedOverAndAListEndStopsTheReading)
{
    TAlignedStringGrid grid;
    // Record 0 meets the unknown tag 9, which is skipped as a single number, then reads tag 1 with
    // 2 and its closing 0. Record 1 has tag 2 with 1, and the list ends before its closing 0, yet
    // the item still counts.
    ApplyStoredValue(grid, "PropCol", ParseStoredValue("(0 9 1 2 0 1 2 1)"));
    EXPECT_EQ(grid.GetAlignCol(0), TMyAlign::alCenter);
    // Tag 2 belongs to column 1 only, so the wrap of the grid as a whole stays as it was.
    EXPECT_EQ(grid.GetWordwrap(), T_Wordwrap::ww_none);
    EXPECT_EQ(grid.CellWordwrap(1, 1), T_Wordwrap::ww_wordwrap); // the last record, cut short
}

TEST(AlignedGridStored, AMalformedEntryIsRefusedAndChangesNothing)
{
    // Some entries start well and fail later: the first PropCol holds a complete record for column
    // 0 before a number stands in place of a font name. Others have the wrong kind of value, a
    // negative row, or a colour of 4294967296, which is 2 to the power 32 and needs more than 32
    // bits.
    const std::pair<const char*, const char*> bad[]
        = { { "PropCol", "(0 1 2 0 1 6 0 -11 12 0 0 0)" }, { "PropCell", "(0 0 1 'x' 0)" },
              { "PropRow", "'text'" }, { "Cells", "(0 0 12)" }, { "HintCell", "(0 -1 'x')" },
              { "FontCol", "(0 0 -11 'Arial' 0 1 1 'x')" }, { "AlignCell", "(0 0 1)" },
              { "ColWidths", "(64 'x')" }, { "PropCol", "(0 6 4294967296 -11 'A' 0 0 0)" } };
    for (const auto& [name, value] : bad) {
        // Each entry gets a fresh grid, so what one of them leaves behind cannot show up in the
        // checks of the next.
        TAlignedStringGrid grid;
        EXPECT_THROW(ApplyStoredValue(grid, name, ParseStoredValue(value)), EStoredValueError)
            << name << value;
        // The complete record before the error must not be applied either, so an entry has to be
        // read to its end before the grid is changed.
        EXPECT_EQ(grid.GetAlignCol(0), TMyAlign::alDefault) << name;
        EXPECT_EQ(grid.GetAlignCell(0, 0), TMyAlign::alDefault) << name;
        // No entry here names column 4, so equal fonts mean that column 0 received none.
        EXPECT_EQ(grid.GetFontCol(0), grid.GetFontCol(4)) << name;
        EXPECT_EQ(grid.GetColWidths(0), 64) << name;
        EXPECT_EQ(Entry(grid, "PropCol"), "()") << name;
        EXPECT_EQ(Entry(grid, "Cells"), "(none)") << name;
    }
}

// The retired names of older layouts go through the accessor of the same name
// and are never written.
struct RetiredCase {
    const char* name;
    const char* value;
    // Looks at the grid after the entry is applied and returns whether the value arrived. Some
    // checks read the record itself, others what finally applies to a cell.
    std::function<bool(const TAlignedStringGrid&)> check;
};

class RetiredEntry : public ::testing::TestWithParam<RetiredCase> { };

TEST_P(RetiredEntry, IsReadThroughItsAccessor)
{
    TAlignedStringGrid grid;
    // Four columns and rows cover the indexes 0 to 3 that the cases use.
    grid.SetColCount(4);
    grid.SetRowCount(4);
    ApplyStoredValue(grid, GetParam().name, ParseStoredValue(GetParam().value));
    EXPECT_TRUE(GetParam().check(grid)) << GetParam().name;
    // The value may be written under one of the current names, but not under the one it was read
    // from.
    for (const auto& [n, value] : grid.StoredEntries())
        EXPECT_NE(n, GetParam().name);
}

// Retired lists have no tags and no closing 0: each record is its index or indexes followed by a
// fixed number of values. Each name is used once, because it also becomes the name of the test.
INSTANTIATE_TEST_SUITE_P(Names, RetiredEntry,
    ::testing::Values(RetiredCase { "AlignCell", "{0100020002 02000300000F}",
                          [](const auto& g) {
                              return g.GetAlignCell(1, 2) == TMyAlign::alCenter
                                  && g.GetAlignCell(2, 3) == TMyAlign::alRight;
                          } },
        RetiredCase { "EditCell", "{0200010001}", [](const auto& g) { return g.GetEditCell(2, 1); } },
        RetiredCase { "AlignCol", "{010000 020002}",
            [](const auto& g) {
                return g.GetAlignCol(1) == TMyAlign::alRight && g.GetAlignCol(2) == TMyAlign::alCenter;
            } },
        RetiredCase { "FixedAlignCol", "{000002}",
            [](const auto& g) { return g.GetFixedAlignCol(0) == TMyAlign::alCenter; } },
        RetiredCase {
            "AlignRow", "{030001}", [](const auto& g) { return g.GetAlignRow(3) == TMyAlign::alLeft; } },
        RetiredCase { "FixedAlignRow", "{000000}",
            [](const auto& g) { return g.GetFixedAlignRow(0) == TMyAlign::alRight; } },
        RetiredCase { "EditCol", "{010000 020001}",
            [](const auto& g) { return g.CellEditable(1, 1) == false && g.GetEditCol(2); } },
        RetiredCase { "EditRow", "{020000}", [](const auto& g) { return !g.CellEditable(3, 2); } },
        RetiredCase { "FontCell", "(1 2 255 -12 'Arial' 0 1)",
            [](const auto& g) {
                // The numbers after cell 1,2 are colour, height, name, pitch and style, the same
                // order as after tag 6 in the current records. 255 is clRed, as red is the low
                // byte.
                return g.GetFontCell(1, 2).Color == clRed
                    && g.GetFontCell(1, 2).Style.Contains(TFontStyle::fsBold);
            } },
        RetiredCase { "FontCol", "(65539 0 -12 'Arial' 2 0)",
            [](const auto& g) { return g.GetFontCol(3).Pitch == TFontPitch::fpFixed; } },
        RetiredCase { "FontFixedCol", "(0 0 -14 'Arial' 0 2)",
            [](const auto& g) { return g.GetFontFixedCol(0).Height == -14; } },
        RetiredCase { "FontRow", "(2 0 -12 'Tahoma' 0 0)",
            [](const auto& g) { return g.GetFontRow(2).Name == "Tahoma"; } },
        RetiredCase { "FontFixedRow", "(0 0 -12 'Arial' 0 4)",
            [](const auto& g) { return g.GetFontFixedRow(0).Style.Contains(TFontStyle::fsUnderline); } },
        RetiredCase { "BrushCell", "(1 1 65535 6)",
            [](const auto& g) {
                // A brush is a colour and a style: 65535 is 0x00FFFF, red and green together,
                // hence clYellow, and 6 is bsCross.
                return g.GetBrushCell(1, 1).Color == clYellow
                    && g.GetBrushCell(1, 1).Style == TBrushStyle::bsCross;
            } },
        RetiredCase {
            "BrushCol", "(2 255 0)", [](const auto& g) { return g.CellBrush(2, 3).Color == clRed; } },
        RetiredCase {
            "BrushFixedCol", "(0 255 0)", [](const auto& g) { return g.CellBrush(0, 3).Color == clRed; } },
        RetiredCase {
            "BrushRow", "(3 255 0)", [](const auto& g) { return g.CellBrush(2, 3).Color == clRed; } },
        RetiredCase {
            "BrushFixedRow", "(0 255 0)", [](const auto& g) { return g.CellBrush(2, 0).Color == clRed; } },
        RetiredCase { "ColorCell", "(2 2 255)", [](const auto& g) { return g.GetColorCell(2, 2) == clRed; } },
        RetiredCase { "ColorCol", "(1 65280)", [](const auto& g) { return g.GetColorCol(1) == clLime; } },
        RetiredCase {
            "ColorFixedCol", "(0 65280)", [](const auto& g) { return g.GetColorFixedCol(0) == clLime; } },
        RetiredCase { "ColorRow", "(3 65280)", [](const auto& g) { return g.GetColorRow(3) == clLime; } },
        RetiredCase {
            "ColorFixedRow", "(0 65280)", [](const auto& g) { return g.GetColorFixedRow(0) == clLime; } },
        RetiredCase { "SelectedColorCell", "(1 1 255)",
            [](const auto& g) { return g.CellSelectedColor(1, 1) == clRed; } },
        RetiredCase {
            "SelectedColorCol", "(2 255)", [](const auto& g) { return g.CellSelectedColor(2, 3) == clRed; } },
        RetiredCase { "SelectedColorRow", "(3 255)",
            [](const auto& g) { return g.CellSelectedColor(1, 3) == clRed; } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
