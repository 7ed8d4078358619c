// A copy of a sheet within its workbook: everything the sheet holds, in its
// own order; a copy that goes its own way afterwards; the refusals (another
// workbook's sheet, a sheet that is not new, a bad name) that change nothing;
// and the copy through a save and a load.
#include "CompoundFileTestSupport.h"
#include "SheetCopyTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"

#include <stdexcept>

using namespace xls;
using namespace xlstest;

// The listing is taken before the copy is made, so the source is held against its own earlier
// state too. A copy that altered its source would fail here even if both sheets came out equal.
TEST(SheetCopy, TheCopyHoldsEverythingTheSheetHas)
{
    TXLSFile file;
    TSheets& sheets = file.Workbook().Sheets();
    TSheet& source = sheets.GetItem(0);
    FillSampleSheet(source);
    const auto before = DescribeSheet(source);

    TSheet& copy = sheets.AddCopy(source, "Копия");
    EXPECT_EQ(sheets.Count(), 2);
    EXPECT_EQ(&sheets.GetItem(1), &copy);
    EXPECT_EQ(copy.Index(), 1);
    EXPECT_EQ(copy.Name(), "Копия");
    EXPECT_EQ(source.Name(), "Sheet1");
    EXPECT_EQ(DescribeSheet(copy), before);
    EXPECT_EQ(DescribeSheet(source), before);
    // The merged cells keep their merge flag, and a cell the copy makes takes
    // the format of its column as the source's does.
    EXPECT_TRUE(copy.Cells().Find(0, 3)->MergeCell());
    // FillSampleSheet gives column 2 the format index 4, so a cell first asked for in row 30
    // reports 4.
    EXPECT_EQ(copy.Cells().GetItem(30, 2).FormatIndex(), 4);
    // GetItem above handed out a cell on which nothing was set. Such a cell does not join the
    // sheet, so Find still has none and the listing stays as it was.
    EXPECT_EQ(copy.Cells().Find(30, 2), nullptr);

    // A sheet outside the workbook's list (a pattern kept aside) copies the same.
    TSheet aside(file.Workbook());
    aside.Assign(source);
    EXPECT_EQ(DescribeSheet(aside), before);
    TSheet& fromAside = sheets.AddCopy(aside, "Из образца");
    EXPECT_EQ(DescribeSheet(fromAside), before);
}

TEST(SheetCopy, TheCopyAndTheSourceGoTheirOwnWays)
{
    TXLSFile file;
    TSheets& sheets = file.Workbook().Sheets();
    TSheet& source = sheets.GetItem(0);
    FillSampleSheet(source);
    const auto sourceBefore = DescribeSheet(source);
    TSheet& copy = sheets.AddCopy(source, "Копия");

    // Each edit touches another kind of content: a cell that exists, a new cell, a row, a range,
    // the print area, a comment. Storage shared between the two sheets would show up in the
    // source's listing.
    copy.Cells().GetItem(0, 0).SetValue(TVariant(std::string("Режим 2")));
    copy.Cells().GetItem(12, 7).SetValue(TVariant(9.0));
    copy.Rows().GetItem(1).SetHeight(12);
    copy.Ranges().Add().Add(5, 5, 0, 1);
    copy.PageSetup().PrintArea().Add(30, 31, 0, 0);
    copy.Comments().GetComment(2, 0).SetText("Другое");
    EXPECT_EQ(DescribeSheet(source), sourceBefore);

    // The copy's listing is taken anew, as its edits above have made it differ from the source's.
    const auto copyBefore = DescribeSheet(copy);
    source.Cells().GetItem(2, 0).SetValue(TVariant(7.5));
    source.Columns().GetItem(0).SetWidth(3);
    EXPECT_EQ(DescribeSheet(copy), copyBefore);
    EXPECT_EQ(copy.Cells().Find(2, 0)->GetValue().AsDouble(), 1.25);
}

TEST(SheetCopy, RefusalsChangeNothing)
{
    TXLSFile file;
    TSheets& sheets = file.Workbook().Sheets();
    TSheet& source = sheets.GetItem(0);
    FillSampleSheet(source);
    // This sheet serves two cases: its name is the one taken, and its one cell makes it a sheet
    // that is no longer new.
    TSheet& used = sheets.Add("Занят");
    used.Cells().GetItem(1, 1).SetValue(TVariant(1.0));
    const auto usedBefore = DescribeSheet(used);
    TXLSFile other;

    struct Case {
        const char* what;
        std::function<void()> copy;
        std::function<void()> expect;
    };
    // ADD_FAILURE records a missing error without leaving the test. An exception of another type
    // is not caught here and fails the test by itself.
    const auto expectXlsError = [](const std::function<void()>& f, int code) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), code);
        }
    };
    const std::vector<Case> cases {
        { "a sheet of another workbook",
            [&] {
                EXPECT_THROW(
                    sheets.AddCopy(other.Workbook().Sheets().GetItem(0), "Чужой"), std::invalid_argument);
            },
            {} },
        { "another workbook's sheet into a detached one",
            [&] {
                // The detached sheet never joins the workbook's list, so the count of 2 checked
                // after each case holds here as well.
                TSheet aside(file.Workbook());
                EXPECT_THROW(aside.Assign(other.Workbook().Sheets().GetItem(0)), std::invalid_argument);
                EXPECT_TRUE(aside.IsNew());
            },
            {} },
        { "a name taken", [&] { expectXlsError([&] { sheets.AddCopy(source, "Занят"); }, 6); }, {} },
        { "an empty name", [&] { expectXlsError([&] { sheets.AddCopy(source, ""); }, 7); }, {} },
        { "onto a sheet that is not new", [&] { EXPECT_THROW(used.Assign(source), std::logic_error); }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.copy();
        // The two are the source and "Занят". A refusal that came only after the new sheet was
        // appended would leave 3.
        EXPECT_EQ(sheets.Count(), 2);
        EXPECT_EQ(DescribeSheet(used), usedBefore);
        EXPECT_EQ(used.Name(), "Занят");
    }
    // A sheet assigned itself stays as it is.
    const auto sourceBefore = DescribeSheet(source);
    // The source holds cells and so is not new, which is what made used.Assign(source) throw.
    // Assigning a sheet to itself therefore has to be let through ahead of that refusal.
    source.Assign(source);
    EXPECT_EQ(DescribeSheet(source), sourceBefore);
    EXPECT_TRUE(sheets.Add("Пустой").IsNew());
    EXPECT_FALSE(source.IsNew());
}

TEST(SheetCopy, TheCopyReadsBackAsTheSourceDoes)
{
    TempDir dir;
    TXLSFile file;
    TSheet& source = file.Workbook().Sheets().GetItem(0);
    FillSampleSheet(source);
    file.Workbook().Sheets().AddCopy(source, "Копия");
    file.SaveAs(dir.Path / "copy.xls");

    TXLSFile back;
    back.OpenFile(dir.Path / "copy.xls");
    // This one is an ASSERT because GetItem(1) below needs the second sheet.
    ASSERT_EQ(back.Workbook().Sheets().Count(), 2);
    TSheet& first = back.Workbook().Sheets().GetItem(0);
    TSheet& second = back.Workbook().Sheets().GetItem(1);
    EXPECT_EQ(second.Name(), "Копия");
    // The two loaded sheets are compared with each other and not with a listing from before the
    // save, so a change that saving brings to both alike does not count.
    const auto read = DescribeSheet(first);
    // Even an empty sheet lists its setup and view lines. The lower bound shows that the content
    // was loaded, since two sheets that both lost it would compare equal.
    EXPECT_GT(read.size(), 20u);
    EXPECT_EQ(DescribeSheet(second), read);
    EXPECT_EQ(second.Comments().Count(), 1);
    EXPECT_EQ(second.Images().Count(), 1);
    EXPECT_EQ(second.Validations().Count(), 1);
}
