// Copy, cut and paste of the aligned grid as tab-separated text through the
// clipboard and streams, the display grids that must not change, and the
// sorting of rows and columns.
#include "controls/grid/AlignedGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Rows of texts; the grid gets one fixed row of headers "h0", "h1", ...
void Fill(TAlignedStringGrid& grid, const std::vector<QStringList>& rows, int fixedRows = 0)
{
    // The width comes from the first row alone, so rows must hold at least one row and no later
    // row may be longer than the first, as the loop below writes each row to its own length.
    grid.SetColCount(static_cast<int>(rows.front().size()));
    grid.SetRowCount(static_cast<int>(rows.size()) + fixedRows);
    // A new grid starts with one fixed column and one fixed row, so both counts are set here even
    // when they are 0. Without this, column 0 would not count as data.
    grid.SetFixedCols(0);
    grid.SetFixedRows(fixedRows);
    for (int c = 0; c < grid.GetColCount(); ++c)
        for (int r = 0; r < fixedRows; ++r)
            grid.SetCells(c, r, QStringLiteral("h%1").arg(c));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.SetCells(c, static_cast<int>(r) + fixedRows, rows[r][c]);
}

// Reads back the rows below the fixed ones with all their columns. Comparing the result with a
// literal therefore also checks the number of data rows and columns, not just the texts.
std::vector<QStringList> Rows(const TAlignedStringGrid& grid)
{
    std::vector<QStringList> rows;
    for (int r = grid.GetFixedRows(); r < grid.GetRowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.GetColCount(); ++c)
            row << grid.GetCells(c, r);
        rows.push_back(row);
    }
    return rows;
}

// A 3 by 3 grid without fixed cells in a shown window. The clipboard is shared by the whole
// process, so each test puts its own text there before it pastes.
class ClipboardGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is the parent and deletes the grid, so grid_ is a plain pointer that must not
        // be deleted here.
        grid_ = new TAlignedStringGrid(&window_);
        grid_->setGeometry(0, 0, 300, 200);
        Fill(*grid_, { { "a", "b", "c" }, { "c", "d", "e" }, { "f", "g", "h" } });
        window_.show();
        grid_->setFocus();
    }
    // The key goes straight to the grid, whichever widget has the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(grid_, key, mods); }

    QWidget window_;
    TAlignedStringGrid* grid_ = nullptr;
};

TEST_F(ClipboardGrid, CtrlInsertCopiesTheSelectedRangeAsTabSeparatedRows)
{
    // A selection is given as left, top, right, bottom, all inclusive: this one covers columns 0
    // to 1 of rows 0 to 1.
    grid_->SetSelection({ 0, 0, 1, 1 });
    Press(Qt::Key_Insert, Qt::ControlModifier);
    // Every field is followed by a Tab, the last of a row too, and every row by CR LF, so two rows
    // of two cells give four Tabs and two line ends.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb\t\r\nc\td\t\r\n"));
    // Without the clipboard switch nothing is copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    grid_->SetClipboardHandled(false);
    Press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

// A display grid (row selection, no editing) is never changed from the
// clipboard: paste wrote its cells and even added rows and columns.
TEST_F(ClipboardGrid, PasteAndCutChangeNothingInADisplayGrid)
{
    // SetOptions replaces the whole set, so goEditing and goRangeSelect are off here, not just
    // goRowSelect on.
    grid_->SetOptions({ TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
        TGridOption::goHorzLine, TGridOption::goRowSelect });
    grid_->SetEditable(false);
    grid_->SetRow(1);
    const auto before = Rows(*grid_);
    // Five lines of up to five fields are larger than the 3 by 3 grid, so a paste that made room
    // for itself would show in the counts below.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3\t4\t5\r\n6\t7\r\n8\r\n9\r\n10\r\n"));
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Rows(*grid_), before);
    EXPECT_EQ(grid_->GetColCount(), 3);
    EXPECT_EQ(grid_->GetRowCount(), 3);
    Press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Rows(*grid_), before);
    // Cut still copies the row.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("c\td\te\t\r\n"));
}

TEST_F(ClipboardGrid, PasteIntoOneCellFillsOnlyThatCell)
{
    // The new option is joined to the present ones, which keeps the default goRangeSelect that the
    // ranges below rely on.
    grid_->SetOptions(grid_->GetOptions() + TGridOptions { TGridOption::goEditing });
    grid_->SetSelection({ 1, 1, 1, 1 });
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ty"));
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(
        Rows(*grid_), (std::vector<QStringList> { { "a", "b", "c" }, { "c", "x", "e" }, { "f", "g", "h" } }));
    // A range takes what fits in it, the line's last Tab giving no empty field.
    grid_->SetSelection({ 0, 1, 2, 2 });
    // The range is three columns by two rows. The first line gives p and q, and its closing Tab
    // must not count as an empty third field, or "e" would be wiped. The second line has only "r",
    // so "g" and "h" stay. The third line has no row left in the range and is dropped.
    QGuiApplication::clipboard()->setText(QStringLiteral("p\tq\t\r\nr\r\ns\tt\r\n"));
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(
        Rows(*grid_), (std::vector<QStringList> { { "a", "b", "c" }, { "p", "q", "e" }, { "r", "g", "h" } }));
    // Cut empties the range.
    grid_->SetSelection({ 0, 0, 0, 1 });
    // Shift+Delete copies the range first and then empties it, so the clipboard holds the old "a"
    // and "p" while both cells read back empty.
    Press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\t\r\np\t\r\n"));
    EXPECT_EQ(grid_->GetCells(0, 0), QString());
    EXPECT_EQ(grid_->GetCells(0, 1), QString());
}

TEST_F(ClipboardGrid, TheProtectionSwitchKeepsCellsThatAreNotEditable)
{
    grid_->SetOptions(grid_->GetOptions() + TGridOptions { TGridOption::goEditing });
    // Only column 1 is closed to editing; the other columns stay editable through the grid's own
    // default.
    grid_->SetEditCol(1, false);
    grid_->SetSelection({ 0, 0, 2, 0 });
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3"));
    grid_->SetProtection(true);
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    // The field meant for a protected cell is used up, not moved on: "2" is dropped at column 1
    // and "3" still lands in column 2.
    EXPECT_EQ(Rows(*grid_)[0], (QStringList { "1", "b", "3" }));
    Press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Rows(*grid_)[0], (QStringList { "", "b", "" }));
    // Protection limits only what is emptied. The copy taken by the cut still includes "b", which
    // stays in its cell.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1\tb\t3\t\r\n"));
    // With the switch off the same paste writes column 1 as well, although SetEditCol still marks
    // it as not editable.
    grid_->SetProtection(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3"));
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Rows(*grid_)[0], (QStringList { "1", "2", "3" }));
}

// Streams take any range and separator: negative or reversed edges read as
// the whole grid when copying and as a range open that way when pasting.
TEST(AlignedGridStreams, RangesAndSeparators)
{
    // The streams work on a grid without a window, focus or clipboard.
    TAlignedStringGrid grid;
    Fill(grid, { { "a", "b" }, { "c", "d" } });
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    grid.CopyToStream(out, { -1, -1, -1, -1 }, QChar(u';'));
    EXPECT_EQ(out.data(), QByteArray("a;b;\r\nc;d;\r\n"));
    // Clearing the byte array leaves the buffer's write position where it was, so it is set back
    // to the start before the next copy.
    out.buffer().clear();
    out.seek(0);
    // The right edge 0 lies before the left edge 1, so the columns run from 1 to the last one. Top
    // and bottom are both 0 and keep the copy to the first row, which leaves "b". The separator
    // defaults to a Tab.
    grid.CopyToStream(out, { 1, 0, 0, 0 });
    EXPECT_EQ(out.data(), QByteArray("b\t\r\n"));

    QBuffer in;
    in.setData(QString::fromUtf8("ж;з;и\nк\n\nл;м;н;о\n").toUtf8());
    in.open(QIODevice::ReadOnly);
    // Right and bottom lie before left and top, so the paste starts at column 1, row 1 and the
    // grid grows to fit. The longest line has four fields, giving 1 + 4 = 5 columns, and the four
    // lines give 1 + 4 = 5 rows. The empty line takes a row of its own.
    grid.PasteFromStream(in, { 1, 1, 0, 0 }, QChar(u';'));
    EXPECT_EQ(grid.GetColCount(), 5);
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(Rows(grid),
        (std::vector<QStringList> { { "a", "b", "", "", "" }, { "c", "ж", "з", "и", "" },
            { "", "к", "", "", "" }, { "", "", "", "", "" }, { "", "л", "м", "н", "о" } }));
}

// Sorting: the quicksort with the default comparers (texts by character
// codes) or the grid's own; rows carry their formats.
struct SortCase {
    const char* name;
    // The range is inclusive and counts grid rows with the header as row 0, so the data starts at
    // 1.
    int key, first, last;
    bool ascending;
    std::vector<QString> column; // the key column top to bottom
    // The whole column after the sort, including the rows outside first to last, which must keep
    // their places.
    std::vector<QString> sorted;
    bool numeric = false;
};

class SortRows : public ::testing::TestWithParam<SortCase> { };

TEST_P(SortRows, OrdersTheRowsByTheKeyColumn)
{
    const SortCase& c = GetParam();
    TAlignedStringGrid grid;
    std::vector<QStringList> rows;
    // Column 0 repeats the key text in angle brackets, so a sort that moved only the key column
    // would break the pairing checked below.
    for (const QString& text : c.column)
        rows.push_back({ QStringLiteral("<%1>").arg(text), text });
    Fill(grid, rows, 1);
    // The alignment marks every row whose key equals the first one. In the "duplicates" case that
    // is all three rows with "2", so the check does not depend on the order in which equal rows
    // end up.
    for (std::size_t i = 0; i < c.column.size(); ++i)
        grid.SetAlignCell(0, static_cast<int>(i) + 1,
            c.column[i] == c.column.front() ? TMyAlign::alRight : TMyAlign::alDefault);
    // The comparer gets the column and two row numbers and reads the cells itself. It turns "9"
    // and "10" into numbers, where the default text order puts "10" first because '1' comes before
    // '9'.
    if (c.numeric)
        grid.OnCompareCol = [&](QObject*, int col, int a, int b) {
            const double x = grid.GetCells(col, a).toDouble(), y = grid.GetCells(col, b).toDouble();
            return x < y ? t_relation::rel_less : x == y ? t_relation::rel_equal : t_relation::rel_greater;
        };
    // The last argument chooses the direction of the work: true sorts rows by a key column, false
    // sorts columns by a key row.
    grid.Sort(c.key, c.first, c.last, c.ascending, true);
    std::vector<QString> sorted;
    for (int r = 1; r < grid.GetRowCount(); ++r) {
        sorted.push_back(grid.GetCells(1, r));
        EXPECT_EQ(grid.GetCells(0, r), QStringLiteral("<%1>").arg(grid.GetCells(1, r))) << c.name;
        if (grid.GetCells(1, r) == c.column.front()) {
            EXPECT_EQ(grid.GetAlignCell(0, r), TMyAlign::alRight) << c.name;
        }
    }
    EXPECT_EQ(sorted, c.sorted) << c.name;
    EXPECT_EQ(grid.GetCells(1, 0), QStringLiteral("h1")) << c.name;
}

// In "a part only" rows 2 to 4 are sorted, while "z" above and "0" below stay put. By character
// codes the capitals A and B come before a and b. In "numbers as texts" the minus sign comes
// before the digits, and "10" comes before "100" as its shorter beginning.
INSTANTIATE_TEST_SUITE_P(Cases, SortRows,
    ::testing::Values(SortCase { "ascending", 1, 1, 6, true, { "д", "б", "е", "а", "г", "в" },
                          { "а", "б", "в", "г", "д", "е" } },
        SortCase { "descending", 1, 1, 5, false, { "b", "d", "a", "c", "e" }, { "e", "d", "c", "b", "a" } },
        SortCase { "by character codes", 1, 1, 4, true, { "b", "B", "a", "A" }, { "A", "B", "a", "b" } },
        SortCase {
            "duplicates", 1, 1, 6, true, { "2", "1", "2", "1", "2", "1" }, { "1", "1", "1", "2", "2", "2" } },
        SortCase { "a part only", 1, 2, 4, true, { "z", "c", "b", "a", "0" }, { "z", "a", "b", "c", "0" } },
        SortCase {
            "sorted already", 1, 1, 5, true, { "1", "2", "3", "4", "5" }, { "1", "2", "3", "4", "5" } },
        SortCase { "numbers by the grid's comparer", 1, 1, 4, true, { "10", "9", "100", "-1" },
            { "-1", "9", "10", "100" }, true },
        SortCase {
            "numbers as texts", 1, 1, 4, true, { "10", "9", "100", "-1" }, { "-1", "10", "100", "9" } }),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so spaces and apostrophes are
        // replaced. The names must still differ from each other afterwards.
        std::string name = info.param.name;
        for (char& ch : name)
            ch = ch == ' ' || ch == '\'' ? '_' : ch;
        return name;
    });

TEST(AlignedGridSort, ColumnsByAKeyRowAndAReplacedSortOperation)
{
    TAlignedStringGrid grid;
    Fill(grid, { { "c", "a", "b" }, { "3", "1", "2" } });
    // Row 0 is the key and columns 0 to 2 are ordered by it. Whole columns move, so "3" goes with
    // "c" to the end.
    grid.Sort(0, 0, 2, true, false);
    EXPECT_EQ(Rows(grid), (std::vector<QStringList> { { "a", "b", "c" }, { "1", "2", "3" } }));
    int calls = 0;
    // A SortMethod that is set takes over the sorting and receives the arguments of Sort
    // unchanged. This one moves nothing, so the cells stay as the first sort left them.
    grid.SortMethod = [&](TAlignedStringGrid*, int key, int first, int last, bool ascending, bool rows) {
        ++calls;
        EXPECT_EQ(std::tuple(key, first, last, ascending, rows), std::tuple(1, 0, 1, false, true));
    };
    grid.Sort(1, 0, 1, false, true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Rows(grid)[0], (QStringList { "a", "b", "c" }));
}

} // namespace
