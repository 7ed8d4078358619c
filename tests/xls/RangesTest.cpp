/*
 * Exercises what a sheet owns: its ranges, merged cells, page setup, images and page breaks. Each
 * test gets a new workbook and works on its first sheet, so nothing carries over between tests.
 * Most tests set values through the sheet's own collections, read them back, then go one past a
 * limit and expect an exception.
 */
#include "xls/XLSError.h"
#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace xls;

namespace {

class SheetParts : public testing::Test {
protected:
    TWorkbook Workbook;
    // Bound to a sheet inside Workbook, so it must be declared after it; a new workbook already
    // has sheet 0.
    TSheet& Sheet = Workbook.Sheets().GetItem(0);
};

TEST_F(SheetParts, RangesKeepTheirRectanglesAndNames)
{
    TRange& range = Sheet.Ranges().Add();
    EXPECT_TRUE(range.IsEmpty());
    EXPECT_EQ(&range.Sheet(), &Sheet);
    range.Add(0, 3, 1, 2);
    range.AddRect({ 5, 5, 0, 0, 15 });
    // A range may be added to itself: the two rectangles present at the start are appended once,
    // giving four, and index 3 is the copy of the second.
    range.AddAll(range);
    EXPECT_EQ(range.Count(), 4);
    EXPECT_EQ(range.Get(3), (TRangeRect { 5, 5, 0, 0, 15 }));
    EXPECT_THROW(range.Get(4), std::out_of_range);
    range.SetName("Итоги_1");
    EXPECT_EQ(range.Name(), "Итоги_1");
    try {
        range.SetName("two words");
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 11);
        EXPECT_STREQ(e.what(), "Invalid range name: two words.");
    }
    // A refused name leaves the earlier one in place.
    EXPECT_EQ(range.Name(), "Итоги_1");
    // Bounds run first row, last row, first column, last column; the last valid ones are row 65535
    // and column 255.
    EXPECT_THROW(range.Add(0, 65536, 0, 0), EXLSError);
    EXPECT_THROW(range.Add(0, 0, 0, 256), EXLSError);
    EXPECT_EQ(Sheet.Ranges().Count(), 1);
    EXPECT_EQ(&Sheet.Ranges().Get(0), &range);
    EXPECT_THROW(Sheet.Ranges().Get(1), std::out_of_range);
}

TEST_F(SheetParts, MergeFlagsAndRegistersEveryCell)
{
    TRange& range = Sheet.Ranges().Add();
    range.Add(1, 2, 0, 2);
    range.Merge();
    EXPECT_TRUE(range.Merged());
    // Rows 1 to 2 by columns 0 to 2 make 2 * 3 = 6 cells, created by the merge although none held
    // a value.
    EXPECT_EQ(Sheet.Cells().Count(), 6);
    EXPECT_TRUE(Sheet.Cells().Find(2, 2)->MergeCell());
    EXPECT_EQ(Sheet.Cells().Find(0, 0), nullptr);
}

TEST_F(SheetParts, PageSetupDefaultsAndHeaderText)
{
    TPageSetup& setup = Sheet.PageSetup();
    EXPECT_TRUE(setup.PrintArea().IsEmpty());
    EXPECT_EQ(setup.RepeatRowsFirst, -1);
    EXPECT_TRUE(setup.UseScale);
    EXPECT_EQ(setup.Scale, 100);
    EXPECT_EQ(setup.FirstPageNumber, 65535);
    EXPECT_EQ(setup.Orientation, 1);
    EXPECT_DOUBLE_EQ(setup.LeftMargin, 0.8);
    EXPECT_DOUBLE_EQ(setup.TopMargin, 1.0);
    EXPECT_EQ(setup.HeaderText(), "");
    setup.HeaderCenter = "Отчёт";
    setup.HeaderRight = "&P";
    // Only sections with text get their prefix, so the empty left one adds no "&L".
    EXPECT_EQ(setup.HeaderText(), "&CОтчёт&R&P");
    setup.FooterLeft = "x";
    EXPECT_EQ(setup.FooterText(), "&Lx");
}

TEST_F(SheetParts, ImagesCopyTheirBytes)
{
    TEasyStream source(std::string_view("\x89PNG....tail"));
    // The stream position does not matter: the eight bytes are taken from the start.
    source.SetPosition(5);
    TXLSImage& image = Sheet.Images().Add(source, 8, 2, 3, 4, 5, 0, 40);
    EXPECT_EQ(image.Data.Bytes(), "\x89PNG....");
    EXPECT_EQ(image.Width, 1); // at least 1
    EXPECT_EQ(image.Height, 40);
    EXPECT_EQ(image.LastColumn, -1);
    EXPECT_EQ(Sheet.Images().Count(), 1);
    // The source holds 12 bytes, so 13 cannot be copied.
    EXPECT_THROW(Sheet.Images().Add(source, 13, 0, 0, 0, 0, 1, 1), EXLSError);
    EXPECT_THROW(Sheet.Images().Add(source, 1, 256, 0, 0, 0, 1, 1), EXLSError);
    EXPECT_THROW(Sheet.Images().Get(1), std::out_of_range);
}

TEST_F(SheetParts, PageBreaksStartEmpty)
{
    EXPECT_EQ(Sheet.CellCoords().Count(), 0);
    Sheet.CellCoords().Add(20);
    EXPECT_EQ(Sheet.CellCoords().Get(0), 20u);
    EXPECT_THROW(Sheet.CellCoords().Get(1), std::out_of_range);
}

} // namespace
