/*
 * Checks how cell comments are handed out, stored and counted, and which cells are refused.
 * GetComment gives back an object for a cell with no stored comment, but the collection counts it
 * only once a setter has given it content; from then on the same call returns that stored object.
 * The last test goes through a workbook to show that each sheet keeps its own collections.
 */
#include "xls/XLSComments.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"

#include <gtest/gtest.h>

using namespace xls;

namespace {

TEST(CellComments, AnAbsentCommentStaysPendingUntilItHasContent)
{
    TCellComments comments;
    TCellComment& first = comments.GetComment(3, 4);
    EXPECT_EQ(first.Width(), 128);
    EXPECT_EQ(first.Height(), 75);
    EXPECT_EQ(first.Text(), "");
    TCellComment& second = comments.GetComment(3, 4);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(comments.Count(), 0);
    second.SetText("");
    second.SetAuthor("");
    second.SetFormatting("");
    EXPECT_EQ(comments.Count(), 0);
    EXPECT_FALSE(second.Stored());
    // 200 differs from the default width of 128, so size alone, with no text, counts as content.
    second.SetWidth(200);
    EXPECT_TRUE(second.Stored());
    ASSERT_EQ(comments.Count(), 1);
    EXPECT_EQ(&comments.GetComment(3, 4), &second);
    // Stored stays stored when its text is emptied again.
    second.SetText("x");
    second.SetText("");
    EXPECT_EQ(comments.Count(), 1);
}

TEST(CellComments, EachContentStoresAndTheOrderIsKept)
{
    TCellComments comments;
    comments.GetComment(10, 1).SetText("Проверить");
    comments.GetComment(0, 255).SetAuthor("Автор");
    // The explicit length keeps the four zero bytes; built from the bare literal, the string would
    // end at the first zero and be empty.
    comments.GetComment(65535, 0).SetFormatting(std::string("\0\0\0\0", 4));
    comments.GetComment(2, 2).SetHeight(40);
    ASSERT_EQ(comments.Count(), 4);
    EXPECT_EQ(comments.Items(0).Text(), "Проверить");
    EXPECT_EQ(comments.Items(1).Column(), 255);
    EXPECT_EQ(comments.Items(2).Row(), 65535);
    EXPECT_EQ(comments.Items(3).Height(), 40);
    EXPECT_EQ(&comments.Items(0).Owner(), &comments);
    EXPECT_EQ(comments.Find(10, 1), &comments.Items(0));
    EXPECT_EQ(comments.Find(10, 2), nullptr);
    EXPECT_THROW(comments.Items(4), std::out_of_range);
}

TEST(CellComments, CellsOffTheSheetRaise5)
{
    TCellComments comments;
    // Rows run from 0 to 65535 and columns from 0 to 255, so two pairs sit one past a limit and
    // the third is below zero.
    for (auto [row, column] : { std::pair { 0, 256 }, std::pair { 65536, 0 }, std::pair { -1, 0 } }) {
        try {
            comments.GetComment(row, column);
            ADD_FAILURE() << row << " " << column;
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), 5);
        }
    }
}

TEST(CellComments, EverySheetHasItsOwnCommentsAndValidations)
{
    TWorkbook workbook(2);
    workbook.Sheets().GetItem(0).Comments().GetComment(1, 1).SetText("a");
    workbook.Sheets().GetItem(1).Validations().Add();
    EXPECT_EQ(workbook.Sheets().GetItem(0).Comments().Count(), 1);
    EXPECT_EQ(workbook.Sheets().GetItem(1).Comments().Count(), 0);
    EXPECT_EQ(workbook.Sheets().GetItem(1).Validations().Count(), 1);
}

} // namespace
