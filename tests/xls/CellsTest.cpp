/*
 * Checks the cell, row and column layer of a workbook in memory, without reading or writing a
 * file. The central rule is that asking for a cell hands out a stable object but does not add it
 * to the sheet's list; a change of value or format does, and Count, Find, ItemAt and the used
 * range see registered cells alone. The fixtures derive from one that builds a new workbook, so a
 * test starts from an empty sheet. Tables of lambdas drive the setters, and refusals are read as
 * numeric codes: 3 for a value, 4 for a property and 5 for an address. The later tests cover how
 * row and column formats flow into cells.
 */
#include "xls/XLSError.h"
#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace xls;

namespace {

// A new workbook's first sheet.
class NewSheet : public testing::Test {
protected:
    // Members are initialised in the order they are declared: Sheet refers into Workbook and Cells
    // into Sheet, so this order must stay.
    TWorkbook Workbook;
    TSheet& Sheet = Workbook.Sheets().GetItem(0);
    TCells& Cells = Sheet.Cells();
};

// Turns a refusal into a number a test can compare. 0 means the action ran through, so a missing
// exception shows up as 0 against the expected code. Exceptions of other types are not caught here
// and fail the test by escaping.
template<class F> int ErrorCodeOf(F action)
{
    try {
        action();
    } catch (const EXLSError& e) {
        return e.ErrorCode();
    }
    return 0;
}

using GetOrCreate = NewSheet;

TEST_F(GetOrCreate, LookingAtACellDoesNotGrowTheSheet)
{
    TCell& first = Cells.GetItem(0, 0);
    // A second cell is asked for before coming back to (0, 0), so the check below also shows that
    // making a neighbour does not displace the first.
    Cells.GetItem(0, 1);
    EXPECT_EQ(Cells.Count(), 0);
    EXPECT_EQ(Cells.Find(0, 0), nullptr);
    // Left without values because the call is expected to return false, and nothing reads them
    // afterwards.
    int r0, r1, c0, c1;
    EXPECT_FALSE(Sheet.GetUsedRange(r0, r1, c0, c1));
    // The first cell was handed out: it stays valid, and is the cell of (0, 0).
    EXPECT_EQ(&Cells.GetItem(0, 0), &first);
    first.SetValue(1);
    EXPECT_EQ(Cells.Count(), 1);
    EXPECT_EQ(Cells.Find(0, 0), &first);
}

TEST_F(GetOrCreate, ASetValueRegistersTheCell)
{
    TCell& cell = Cells.GetItem(0, 0);
    cell.SetValue(5);
    EXPECT_TRUE(cell.Registered());
    EXPECT_EQ(Cells.Count(), 1);
    EXPECT_EQ(&Cells.ItemAt(0), &cell);
    EXPECT_EQ(Cells.IndexOf(cell), 0);
    // Starting at -1 proves that the zeros checked below were written by the call.
    int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
    ASSERT_TRUE(Sheet.GetUsedRange(r0, r1, c0, c1));
    EXPECT_EQ(r0, 0);
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(c0, 0);
    EXPECT_EQ(c1, 0);

    // The two cells each push out one edge: row 7 comes from the first and column 9 from the
    // second. The range is the box around the registered cells, so it ends at (7, 9) although no
    // cell was made there.
    Cells.GetItem(7, 2).SetValue("x");
    Cells.GetItem(3, 9).SetValue(true);
    ASSERT_TRUE(Sheet.GetUsedRange(r0, r1, c0, c1));
    EXPECT_EQ(r0, 0);
    EXPECT_EQ(r1, 7);
    EXPECT_EQ(c0, 0);
    EXPECT_EQ(c1, 9);
}

// Cells made in any order, many rows and whole rows, stay where they were
// made and are found again by their address: the same cell, registered or not.
TEST_F(GetOrCreate, CellsMadeInAnyOrderAreFoundAgainAndStayPut)
{
    std::vector<std::pair<int, int>> addresses;
    for (int column = 255; column >= 0; --column)
        addresses.emplace_back(65535, column); // a whole row, right to left
    // Scatters the addresses without repeating one: i = 1 gives (1917, 31) and i = 2 gives (833,
    // 22). Rows end at 3000, which keeps them clear of row 65535 and leaves row 3002 free for the
    // lookup of a missing cell.
    for (int i = 0; i < 5000; ++i)
        addresses.emplace_back((i * 7919) % 3001, (i * 31) % 40); // rows and columns mixed
    std::map<std::pair<int, int>, TCell*> made;
    for (const auto& [row, column] : addresses) {
        TCell& cell = Cells.GetItem(row, column);
        // emplace keeps the pointer already stored for an address, so a repeated address would be
        // compared with the cell made first.
        const auto [at, added] = made.emplace(std::make_pair(row, column), &cell);
        EXPECT_EQ(at->second, &cell) << row << ", " << column;
        // Half of the cells, those with an even sum of row and column, get a value and so
        // register; the others are merely handed out. Columns stay below 1000, so row * 1000 +
        // column differs for each address.
        if (added && (row + column) % 2 == 0)
            cell.SetValue(row * 1000 + column);
    }
    std::set<TCell*> distinct;
    for (const auto& [address, cell] : made) {
        const auto [row, column] = address;
        ASSERT_EQ(&Cells.GetItem(row, column), cell);
        EXPECT_EQ(cell->Row(), row);
        EXPECT_EQ(cell->Column(), column);
        // The same parity rule as in the filling loop; both must change together.
        const bool registered = (row + column) % 2 == 0;
        EXPECT_EQ(Cells.Find(row, column), registered ? cell : nullptr);
        if (registered) {
            EXPECT_EQ(cell->GetValue().AsDouble(), row * 1000 + column);
        }
        // Collecting the pointers shows that no two addresses share one cell, which the lookups by
        // address would not reveal on their own.
        distinct.insert(cell);
    }
    EXPECT_EQ(distinct.size(), made.size());
    EXPECT_EQ(Cells.Find(3002, 0), nullptr);
    // Find answers null for a column past the sheet's edge, where GetItem raises an error.
    EXPECT_EQ(Cells.Find(65535, 256), nullptr);
    // A row's setting reaches its cells, registered or not, and no others.
    Sheet.Rows().GetItem(65535).SetFillPattern(2);
    // The pointers were taken before the row was formatted, so this reads the change through cells
    // already handed out. The 256 cells of row 65535 show pattern 2 and the rest keep 0.
    for (const auto& [address, cell] : made)
        EXPECT_EQ(cell->FillPattern(), address.first == 65535 ? 2 : 0);
}

// A row whose cells are made one right after the other, left to right (over
// blocks of cells), and rows made otherwise (right to left, interleaved with
// another row, a cell put between two) all find each of their cells again.
TEST_F(GetOrCreate, RowsMadeInRunsOrNotFindTheirCells)
{
    // A vector, because the order of making is what is tested. The map filled below sorts by
    // address, so the cells are looked up in another order than they were made.
    std::vector<std::pair<int, int>> addresses;
    for (int column = 0; column < 256; ++column)
        addresses.emplace_back(0, column);
    // Row 1 is made right to left, rows 2 and 3 take turns, and row 4 gets column 4 between 0 and
    // 9 before it goes on to 10.
    for (const auto& address : std::vector<std::pair<int, int>> {
             { 1, 10 }, { 1, 5 }, { 2, 0 }, { 3, 0 }, { 2, 1 }, { 4, 0 }, { 4, 9 }, { 4, 4 }, { 4, 10 } })
        addresses.push_back(address);
    std::map<std::pair<int, int>, TCell*> made;
    for (const auto& [row, column] : addresses) {
        TCell& cell = Cells.GetItem(row, column);
        cell.SetValue(row * 1000 + column);
        made.emplace(std::make_pair(row, column), &cell);
    }
    for (const auto& [address, cell] : made) {
        EXPECT_EQ(Cells.Find(address.first, address.second), cell) << address.first << ", " << address.second;
        EXPECT_EQ(&Cells.GetItem(address.first, address.second), cell);
    }
    // Both addresses lie in a gap between made cells, columns 5 and 10 of row 1 and columns 4 and
    // 9 of row 4. A search that settled for the nearest cell would fail here.
    EXPECT_EQ(Cells.Find(1, 7), nullptr);
    EXPECT_EQ(Cells.Find(4, 5), nullptr);
    EXPECT_EQ(Cells.Count(), static_cast<int>(made.size()));
}

// The registered cells are listed in the order they joined, whether each
// joined as the last one made (as a file is read: cells of 20,000, over many
// blocks) or not: then from the first that did not on.
TEST_F(GetOrCreate, CellsAreListedInTheOrderTheyJoined)
{
    // -1 matches no step, so every cell joins as it is made. 0 holds back the very first cell,
    // which shifts the whole list by one. With 19999 the held cell is also the last one made, so
    // it still joins in its turn.
    for (const int looked : { -1, 0, 19999 }) {
        SCOPED_TRACE(looked);
        // A workbook of its own for each round, since positions and counts are compared from zero.
        TWorkbook workbook;
        TCells& cells = workbook.Sheets().GetItem(0).Cells();
        std::vector<TCell*> joined;
        TCell* waiting = nullptr;
        for (int i = 0; i < 20000; ++i) {
            // Ten cells to a row: i = 12345 is row 1234, column 5.
            TCell& cell = cells.GetItem(i / 10, i % 10);
            // One cell is only looked at, and joins last.
            if (i == looked) {
                waiting = &cell;
                continue;
            }
            cell.SetValue(i);
            joined.push_back(&cell);
        }
        if (waiting) {
            waiting->SetValue(-1);
            joined.push_back(waiting);
        }
        // An assertion that ends the test, because the loop below indexes joined up to the sheet's
        // own count.
        ASSERT_EQ(cells.Count(), static_cast<int>(joined.size()));
        for (int i = 0; i < cells.Count(); ++i) {
            ASSERT_EQ(&cells.ItemAt(i), joined[static_cast<std::size_t>(i)]) << i;
            // The reverse lookup must agree with ItemAt, so a cell's position and the list cannot
            // drift apart.
            ASSERT_EQ(cells.IndexOf(*joined[static_cast<std::size_t>(i)]), i);
        }
    }
}

// Extras emptied tag by tag are empty again, as if never set.
TEST_F(GetOrCreate, ExtrasClearedAreEmpty)
{
    TCell& cell = Cells.GetItem(1, 1);
    EXPECT_TRUE(cell.Extras().empty());
    cell.SetFormula("A1");
    cell.SetRichText("1-2(style:b;);");
    EXPECT_FALSE(cell.Extras().empty());
    // An empty text removes its entry. Two entries were set, so the extras are empty only after
    // both are cleared.
    cell.SetFormula("");
    cell.SetRichText("");
    EXPECT_TRUE(cell.Extras().empty());
    EXPECT_EQ(cell.GetFormula(), "");
}

// Cut to 16 bits, row 65536 would become 0, and column 256 cut to 8 bits would too, so a wrapped
// address would quietly reach a real cell. GetItem raises code 5 instead, while Find returns null
// for row 70000.
TEST_F(GetOrCreate, AddressesOutsideTheSheetAreRefusedNotWrapped)
{
    EXPECT_EQ(ErrorCodeOf([&] { Cells.GetItem(0, 256); }), 5);
    EXPECT_EQ(ErrorCodeOf([&] { Cells.GetItem(65536, 0); }), 5);
    EXPECT_EQ(ErrorCodeOf([&] { Cells.GetItem(-1, 0); }), 5);
    EXPECT_EQ(ErrorCodeOf([&] { Sheet.Rows().GetItem(65536); }), 5);
    EXPECT_EQ(ErrorCodeOf([&] { Sheet.Columns().GetItem(256); }), 5);
    // The last row and column still work, which pins the limit from the inside.
    EXPECT_EQ(Cells.GetItem(65535, 255).Row(), 65535);
    EXPECT_EQ(Cells.GetItem(65535, 255).Column(), 255);
    EXPECT_EQ(Cells.Find(70000, 0), nullptr);
}

TEST_F(GetOrCreate, ItemAtOutsideTheRegisteredItems)
{
    Cells.GetItem(0, 0).SetValue(1);
    // Written out rather than with EXPECT_THROW because the message text is checked too. One cell
    // is registered, so 1 is the first index outside the list.
    try {
        Cells.ItemAt(1);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "List index (1) out of bounds");
    }
    // Giving a cell a value registers no row: the row list is still empty.
    EXPECT_THROW(Sheet.Rows().ItemAt(0), std::out_of_range);
}

// Name becomes part of the test's name through the generator at the end of the table, so it must
// be unique there and made of letters, digits or underscores.
struct ValueCase {
    const char* Name;
    TVariant Value;
    bool Accepted;
};

void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Takes the parameter through WithParamInterface because NewSheet already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class SetValueTypes : public NewSheet, public testing::WithParamInterface<ValueCase> { };

TEST_P(SetValueTypes, AcceptOrRefuseWithCode3)
{
    TCell& cell = Cells.GetItem(2, 2);
    if (GetParam().Accepted) {
        cell.SetValue(GetParam().Value);
        EXPECT_EQ(cell.GetValue(), GetParam().Value);
        // The type is compared apart from the value, so a SmallInt has to come back as a SmallInt
        // and not as a wider number.
        EXPECT_EQ(cell.GetValue().VarType(), GetParam().Value.VarType());
        EXPECT_TRUE(cell.Registered());
        return;
    }
    // The cell holds 7 first, so that a refused value which had overwritten or cleared it would
    // show.
    cell.SetValue(7);
    EXPECT_EQ(ErrorCodeOf([&] { cell.SetValue(GetParam().Value); }), 3);
    EXPECT_EQ(cell.GetValue(), TVariant(7)); // the old value stays
}

// The text limit is tested from both sides: 65535 units pass and 65536 do not. Empty text is a
// value, unlike an empty or null variant, and a double has to be finite.
INSTANTIATE_TEST_SUITE_P(Table, SetValueTypes,
    testing::Values(ValueCase { "SmallInt", TVariant(std::int16_t { -3 }), true },
        ValueCase { "Integer", TVariant(42), true }, ValueCase { "Single", TVariant(1.5f), true },
        ValueCase { "Double", TVariant(2.25), true },
        ValueCase { "Currency", TVariant(TCurrency { 12345 }), true },
        ValueCase { "Date", TVariant(EncodeDate(2024, 3, 1)), true },
        ValueCase { "Text", TVariant("Сеть 10 кВ"), true }, ValueCase { "EmptyText", TVariant(""), true },
        ValueCase { "Boolean", TVariant(true), true },
        ValueCase { "ShortInt", TVariant(std::int8_t { -1 }), true },
        ValueCase { "Byte", TVariant(std::uint8_t { 200 }), true },
        ValueCase { "Word", TVariant(std::uint16_t { 60000 }), true },
        ValueCase { "LongWord", TVariant(std::uint32_t { 4000000000u }), true },
        ValueCase { "Int64", TVariant(std::int64_t { 1 } << 40), true },
        ValueCase { "Text65535", TVariant(std::string(65535, 'a')), true },
        ValueCase { "Empty", TVariant(), false }, ValueCase { "Null", TVariant::Null(), false },
        ValueCase { "ErrorValue", TVariant::ErrorValue(42), false },
        ValueCase { "Text65536", TVariant(std::string(65536, 'a')), false },
        // 32768 characters beyond the BMP are 65536 UTF-16 units.
        ValueCase { "Surrogates65536", TVariant([] {
                       std::string s;
                       // Counted as characters this text would be 32768 long and within the limit,
                       // so it is refused only if a surrogate pair counts as two.
                       for (int i = 0; i < 32768; ++i)
                           s += "😀";
                       return s;
                   }()),
            false },
        ValueCase { "NaN", TVariant(std::numeric_limits<double>::quiet_NaN()), false },
        ValueCase { "Infinity", TVariant(std::numeric_limits<double>::infinity()), false }),
    [](const auto& info) { return std::string(info.param.Name); });

// StartFormat is set before Put runs, and EndFormat is what the cell must carry afterwards.
struct DateFormatCase {
    const char* Name;
    int StartFormat;
    std::function<void(TCell&)> Put;
    int EndFormat;
};

void PrintTo(const DateFormatCase& c, std::ostream* out)
{
    *out << c.Name;
}

class DateSwitchesFormat : public NewSheet, public testing::WithParamInterface<DateFormatCase> { };

TEST_P(DateSwitchesFormat, Case)
{
    TCell& cell = Cells.GetItem(0, 0);
    cell.SetFormatIndex(GetParam().StartFormat);
    GetParam().Put(cell);
    EXPECT_EQ(cell.FormatIndex(), GetParam().EndFormat);
}

// The format moves to 13 only when a date enters a cell that is in format 0 and does not already
// hold a date. Format 2 is left alone, and 45000.0 is a plain number that changes nothing.
INSTANTIATE_TEST_SUITE_P(Table, DateSwitchesFormat,
    testing::Values(
        DateFormatCase { "DateIntoGeneral", 0, [](TCell& c) { c.SetValue(EncodeDate(2024, 5, 1)); }, 13 },
        DateFormatCase { "DateIntoFixed", 2, [](TCell& c) { c.SetValue(EncodeDate(2024, 5, 1)); }, 2 },
        DateFormatCase { "NumberIntoGeneral", 0, [](TCell& c) { c.SetValue(45000.0); }, 0 },
        // A second date does not touch the format again.
        DateFormatCase { "SecondDate", 0,
            [](TCell& c) {
                // The first date moves the format to 13 and the next line sets it back to 0. The
                // second date then finds a date in the cell, so 0 stays.
                c.SetValue(EncodeDate(2024, 5, 1));
                c.SetFormatIndex(0);
                c.SetValue(EncodeDate(2024, 5, 2));
            },
            0 },
        DateFormatCase { "DateAfterNumber", 0,
            [](TCell& c) {
                // A number held before does not count as a date, so the switch to 13 still
                // happens.
                c.SetValue(1.0);
                c.SetValue(EncodeDate(2024, 5, 1));
            },
            13 }),
    [](const auto& info) { return std::string(info.param.Name); });

// Registers tells whether Set, run on a cell that was merely handed out, must add it to the
// sheet's list.
struct NotifyCase {
    const char* Name;
    std::function<void(TCell&)> Set;
    bool Registers;
};

void PrintTo(const NotifyCase& c, std::ostream* out)
{
    *out << c.Name;
}

class SetterRegistration : public NewSheet, public testing::WithParamInterface<NotifyCase> { };

TEST_P(SetterRegistration, OnANewCell)
{
    TCell& cell = Cells.GetItem(4, 4);
    GetParam().Set(cell);
    EXPECT_EQ(cell.Registered(), GetParam().Registers);
}

// Most pairs set a property to its default and then to something else: the default, such as fill
// 58 or vertical alignment 2, leaves the cell unregistered. Border setters break this pattern and
// register even with colour 58 or style 0, while a hyperlink kind without a hyperlink registers
// nothing.
INSTANTIATE_TEST_SUITE_P(Table, SetterRegistration,
    testing::Values(NotifyCase { "FillColor3", [](TCell& c) { c.SetFillColorIndex(3); }, true },
        NotifyCase { "FillColorDefault", [](TCell& c) { c.SetFillColorIndex(58); }, false },
        NotifyCase { "FillColorRgb", [](TCell& c) { c.SetFillColor(0x00FF00); }, true },
        NotifyCase { "PatternColorDefault", [](TCell& c) { c.SetPatternColorIndex(57); }, false },
        NotifyCase { "FillPattern", [](TCell& c) { c.SetFillPattern(1); }, true },
        NotifyCase { "HorizontalAlignment", [](TCell& c) { c.SetHorizontalAlignment(2); }, true },
        // Top (0) differs from the default bottom (2) and must be kept.
        NotifyCase { "VerticalTop", [](TCell& c) { c.SetVerticalAlignment(0); }, true },
        NotifyCase { "VerticalBottom", [](TCell& c) { c.SetVerticalAlignment(2); }, false },
        NotifyCase { "MergeCell", [](TCell& c) { c.SetMergeCell(true); }, true },
        NotifyCase { "Wrap", [](TCell& c) { c.SetWrapText(true); }, true },
        NotifyCase { "Rotation", [](TCell& c) { c.SetRotation(90); }, true },
        NotifyCase { "Unlocked", [](TCell& c) { c.SetLocked(false); }, true },
        NotifyCase { "Locked", [](TCell& c) { c.SetLocked(true); }, false },
        NotifyCase { "BorderColourAlways", [](TCell& c) { c.SetBorderColorIndex(BorderLeft, 58); }, true },
        NotifyCase { "BorderStyleAlways", [](TCell& c) { c.SetBorderStyle(BorderAll, 0); }, true },
        NotifyCase { "FormatUnchanged", [](TCell& c) { c.SetFormatIndex(0); }, false },
        NotifyCase { "Format", [](TCell& c) { c.SetFormatIndex(2); }, true },
        NotifyCase { "BoldUnchanged", [](TCell& c) { c.SetFontBold(false); }, false },
        NotifyCase { "Bold", [](TCell& c) { c.SetFontBold(true); }, true },
        NotifyCase { "FontNameUnchanged", [](TCell& c) { c.SetFontName("Arial"); }, false },
        NotifyCase { "FontName", [](TCell& c) { c.SetFontName("Tahoma"); }, true },
        NotifyCase { "FontSize", [](TCell& c) { c.SetFontSize(12); }, true },
        NotifyCase { "FontColour", [](TCell& c) { c.SetFontColor(0x0000FF); }, true },
        NotifyCase { "Formula", [](TCell& c) { c.SetFormula("A1+1"); }, true },
        NotifyCase { "HyperlinkKindOnly", [](TCell& c) { c.SetHyperlinkKind(1); }, false }),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadPropertyCase {
    const char* Name;
    std::function<void(TCell&)> Set;
};

void PrintTo(const BadPropertyCase& c, std::ostream* out)
{
    *out << c.Name;
}

class BadPropertyValues : public NewSheet, public testing::WithParamInterface<BadPropertyCase> { };

// The value must be checked before anything is stored: after the error the cell still has format 0
// and is not in the list.
TEST_P(BadPropertyValues, RaiseCode4AndChangeNothing)
{
    TCell& cell = Cells.GetItem(0, 0);
    EXPECT_EQ(ErrorCodeOf([&] { GetParam().Set(cell); }), 4);
    EXPECT_EQ(cell.XFIndex(), 0);
    EXPECT_FALSE(cell.Registered());
}

// Numbers just past a limit: palette 0 and 59 are refused while 58 is accepted elsewhere, and font
// size 410 is one above the largest. XF index 1 fails because nothing has added a second format to
// the new workbook.
INSTANTIATE_TEST_SUITE_P(Table, BadPropertyValues,
    testing::Values(BadPropertyCase { "PaletteIndex0", [](TCell& c) { c.SetFillColorIndex(0); } },
        BadPropertyCase { "PaletteIndex59", [](TCell& c) { c.SetFontColorIndex(59); } },
        BadPropertyCase { "Pattern64", [](TCell& c) { c.SetFillPattern(64); } },
        BadPropertyCase { "Alignment8", [](TCell& c) { c.SetHorizontalAlignment(8); } },
        BadPropertyCase { "Side5", [](TCell& c) { c.SetBorderStyle(5, 1); } },
        BadPropertyCase { "BorderStyle16", [](TCell& c) { c.SetBorderStyle(BorderTop, 16); } },
        BadPropertyCase { "FormatPosition36", [](TCell& c) { c.SetFormatIndex(36); } },
        BadPropertyCase { "FontSize0", [](TCell& c) { c.SetFontSize(0); } },
        BadPropertyCase { "FontSize410", [](TCell& c) { c.SetFontSize(410); } },
        BadPropertyCase { "EmptyFontName", [](TCell& c) { c.SetFontName(""); } },
        BadPropertyCase { "Script3", [](TCell& c) { c.SetFontScript(3); } },
        BadPropertyCase { "XFIndexOutside", [](TCell& c) { c.SetXFIndex(1); } }),
    [](const auto& info) { return std::string(info.param.Name); });

using CellProperties = NewSheet;

TEST_F(CellProperties, GettersReadTheCurrentFormat)
{
    TCell& cell = Cells.GetItem(1, 1);
    EXPECT_EQ(cell.VerticalAlignment(), 2);
    cell.SetIndent(20); // stored as 15
    EXPECT_EQ(cell.Indent(), 15);
    cell.SetBorderColorIndex(BorderAll, 3);
    cell.SetBorderStyle(BorderBottom, 2);
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(cell.BorderColorIndex(side), 3);
    EXPECT_EQ(cell.BorderStyle(BorderBottom), 2);
    EXPECT_EQ(cell.BorderStyle(BorderTop), 0);
    // The getters answer an unknown side with the defaults, 58 and 0, whereas the setter refuses
    // one with code 4.
    EXPECT_EQ(cell.BorderColorIndex(7), 58);
    EXPECT_EQ(cell.BorderStyle(-1), 0);
    cell.SetFontColor(0x0000FF);
    // The colour was given as a number and is read back as its palette index.
    EXPECT_EQ(cell.FontColorIndex(), 3);
    // A name that is too long is cut to 100 characters, not refused as an empty one is.
    cell.SetFontName(std::string(150, 'n'));
    EXPECT_EQ(cell.FontName(), std::string(100, 'n'));
}

TEST_F(CellProperties, SetXFIndexNotifiesOnlyOnAChange)
{
    TCell& cell = Cells.GetItem(0, 0);
    cell.SetXFIndex(0);
    EXPECT_FALSE(cell.Registered());
    // SetXFIndex refuses an index that does not exist, so another cell is made bold first and its
    // index borrowed. That also shows that a format index means the same for both cells.
    const int bold = [&] {
        TCell& other = Cells.GetItem(9, 9);
        other.SetFontBold(true);
        return other.XFIndex();
    }();
    cell.SetXFIndex(bold);
    EXPECT_TRUE(cell.Registered());
    EXPECT_TRUE(cell.FontBold());
}

TEST_F(CellProperties, HyperlinkColoursTheFontAndGivesTheValue)
{
    TCell& cell = Cells.GetItem(0, 0);
    // The cell has no value yet, so the address becomes its value, and the font turns to colour 5
    // with an underline.
    cell.SetHyperlink("http://example.com/Сеть");
    EXPECT_EQ(cell.GetHyperlink(), "http://example.com/Сеть");
    EXPECT_EQ(cell.FontColorIndex(), 5);
    EXPECT_TRUE(cell.FontUnderline());
    EXPECT_EQ(cell.GetValue(), TVariant("http://example.com/Сеть"));
    EXPECT_TRUE(cell.Registered());
    EXPECT_EQ(cell.GetHyperlinkKind(), 0);
    cell.SetHyperlinkKind(4);
    EXPECT_EQ(cell.GetHyperlinkKind(), 4);

    TCell& named = Cells.GetItem(1, 0);
    // The value has to be set before the link here: a cell that already has one keeps it, and the
    // address does not replace it.
    named.SetValue("see here");
    named.SetHyperlink("Sheet2!A1");
    EXPECT_EQ(named.GetValue(), TVariant("see here"));
}

TEST_F(CellProperties, ExtrasHoldFormulaHyperlinkAndRichText)
{
    TCell& cell = Cells.GetItem(0, 0);
    cell.SetFormula("SUM(A1:A3)");
    cell.SetRichText("1-2(style:b;);");
    cell.SetHyperlink("a@b.c");
    EXPECT_EQ(cell.GetFormula(), "SUM(A1:A3)");
    EXPECT_EQ(cell.GetRichText(), "1-2(style:b;);");
    // Clearing the formula must remove that one entry and leave the hyperlink beside it.
    cell.SetFormula("");
    EXPECT_EQ(cell.GetFormula(), "");
    EXPECT_EQ(cell.GetHyperlink(), "a@b.c");
}

using RowsAndColumns = NewSheet;

TEST_F(RowsAndColumns, RowFormatReachesItsCellsNowAndLater)
{
    TCell& before = Cells.GetItem(3, 1);
    before.SetValue(1);
    TCell& handedOut = Cells.GetItem(3, 2); // not registered
    // The column is formatted while its cell in row 3 does not exist yet, so that cell has to pick
    // up the fill when it is made.
    Sheet.Columns().GetItem(5).SetFillColorIndex(10);
    Sheet.Rows().GetItem(3).SetFontBold(true);
    EXPECT_TRUE(before.FontBold());
    EXPECT_TRUE(handedOut.FontBold());
    EXPECT_FALSE(handedOut.Registered());
    // Formatting the row registers none of its cells: the one counted is the cell that was given a
    // value.
    EXPECT_EQ(Cells.Count(), 1);
    EXPECT_TRUE(Cells.GetItem(3, 7).FontBold());
    // Both formatted: property by property, so the column's fill comes too.
    TCell& crossing = Cells.GetItem(3, 5);
    EXPECT_TRUE(crossing.FontBold());
    EXPECT_EQ(crossing.FillColorIndex(), 10);
    EXPECT_FALSE(crossing.Registered());
    EXPECT_FALSE(Cells.GetItem(4, 1).FontBold());
}

TEST_F(RowsAndColumns, RowWinsWhereBothCarryAValue)
{
    TRow& row = Sheet.Rows().GetItem(0);
    TColumn& column = Sheet.Columns().GetItem(0);
    row.SetFontName("Tahoma");
    row.SetFillColorIndex(3);
    column.SetFontName("Courier New");
    // Set after the row's fill and still the loser: the row wins by rank, not by which was set
    // last.
    column.SetFillColorIndex(4);
    column.SetWrapText(true);
    // 0 differs from the default of 2, so it counts as a value the column carries; the row has
    // none of its own and the cell takes it.
    column.SetVerticalAlignment(0);
    TCell& cell = Cells.GetItem(0, 0);
    EXPECT_EQ(cell.FontName(), "Tahoma");
    EXPECT_EQ(cell.FillColorIndex(), 3);
    EXPECT_TRUE(cell.WrapText());
    EXPECT_EQ(cell.VerticalAlignment(), 0);

    TColumn& other = Sheet.Columns().GetItem(1);
    other.SetFontName("Courier New");
    // Fonts are combined part by part as well: the row gives size 14, and since its name is still
    // the default, the column's name is used.
    Sheet.Rows().GetItem(1).SetFontSize(14); // row font stays Arial
    TCell& second = Cells.GetItem(1, 1);
    EXPECT_EQ(second.FontName(), "Courier New");
    EXPECT_EQ(second.FontSize(), 14);
}

TEST_F(RowsAndColumns, MergeAndLockedStayWithTheRow)
{
    TCell& cell = Cells.GetItem(2, 0);
    cell.SetValue(1);
    TRow& row = Sheet.Rows().GetItem(2);
    row.SetLocked(false);
    row.SetMergeCell(true);
    EXPECT_FALSE(row.Locked());
    // Unlike bold or fill, these two settings are not passed down: the cell remains locked and
    // unmerged.
    EXPECT_TRUE(cell.Locked());
    EXPECT_FALSE(cell.MergeCell());
}

TEST_F(RowsAndColumns, NoInheritanceWhileAFileIsRead)
{
    Sheet.Rows().GetItem(0).SetFontBold(true);
    // In state 1 a new cell starts with the plain format although its row is bold, and state 2
    // brings inheritance back. The last check takes another column because (0, 0) was already made
    // plain.
    Workbook.SetLoadState(1);
    EXPECT_FALSE(Cells.GetItem(0, 0).FontBold());
    Workbook.SetLoadState(2);
    EXPECT_TRUE(Cells.GetItem(0, 1).FontBold());
}

TEST_F(RowsAndColumns, SizesInPointsCharactersAndPixels)
{
    TRow& row = Sheet.Rows().GetItem(0);
    EXPECT_DOUBLE_EQ(row.Size(), 12.75);
    // A point is 4/3 of a pixel here: 12.75 points make 17 pixels and 30 points make 40.
    EXPECT_EQ(row.SizePixels(), 17);
    EXPECT_FALSE(row.Registered());
    row.SetHeight(12.75); // unchanged: nothing
    EXPECT_FALSE(row.Registered());
    row.SetHeight(30);
    EXPECT_EQ(row.SizePixels(), 40);
    EXPECT_TRUE(row.Custom());
    EXPECT_TRUE(row.SizeSet());
    EXPECT_TRUE(Sheet.Rows().Exists(0));
    row.ClearSizeSet();
    EXPECT_FALSE(row.SizeSet());
    EXPECT_EQ(ErrorCodeOf([&] { row.SetHeight(-1); }), 4);
    EXPECT_EQ(ErrorCodeOf([&] { row.SetHeight(std::nan("")); }), 4);

    TColumn& column = Sheet.Columns().GetItem(3);
    EXPECT_EQ(column.SizePixels(), 64);
    column.SetWidth(8.43);
    // The widths fit 7 pixels a character plus 5: 8.43 gives 64.01, shown as 64, and 1 gives 12.
    EXPECT_EQ(column.SizePixels(), 64);
    column.SetWidth(1);
    EXPECT_EQ(column.SizePixels(), 12);
    EXPECT_EQ(Sheet.Columns().Count(), 1);
    EXPECT_EQ(ErrorCodeOf([&] { column.SetWidth(256); }), 4);
}

TEST_F(RowsAndColumns, HiddenStaysHidden)
{
    TColumn& column = Sheet.Columns().GetItem(0);
    column.SetHidden(false);
    EXPECT_FALSE(column.Registered());
    column.SetHidden(true);
    EXPECT_TRUE(column.Hidden());
    EXPECT_TRUE(column.Custom());
    EXPECT_EQ(column.GetSizePixels(), 0);
    // Asking to show the column again has no effect: once set, the hidden state stays.
    column.SetHidden(false);
    EXPECT_TRUE(column.Hidden());
}

TEST_F(RowsAndColumns, OutlineLevelsStopAtSeven)
{
    // Each call raises the level of its rows by one, so row 3, covered twice, reaches 2 while rows
    // 2 and 4 stay at 1. The reversed range touches nothing, which leaves three rows in the list.
    Sheet.GroupRows(2, 4);
    Sheet.GroupRows(3, 3);
    Sheet.GroupRows(9, 8); // last before first: nothing
    EXPECT_EQ(Sheet.Rows().Count(), 3);
    EXPECT_EQ(Sheet.Rows().GetItem(3).OutlineLevel(), 2);
    EXPECT_EQ(Sheet.Rows().GetItem(2).OutlineLevel(), 1);
    // Ten calls for a limit of seven: the extra ones are absorbed without an error.
    for (int i = 0; i < 10; ++i)
        Sheet.GroupColumns(0, 0);
    EXPECT_EQ(Sheet.Columns().GetItem(0).OutlineLevel(), 7);
    EXPECT_EQ(ErrorCodeOf([&] { Sheet.GroupColumns(250, 256); }), 5);
    EXPECT_EQ(ErrorCodeOf([&] { Sheet.GroupRows(-1, 2); }), 5);
}

} // namespace

namespace {

TEST_F(RowsAndColumns, AFontOfADamagedFileDoesNotStopNewCells)
{
    TXLSFont huge;
    // A FONT record gives heights in twentieths of a point, so this is 3000 points, far above the
    // 409 that a cell accepts.
    huge.Height = 60000; // as a FONT record may say
    const int font = Workbook.Fonts().Append(huge);
    TXLSXF xf;
    xf.FontIndex = static_cast<std::uint16_t>(font);
    const int index = Workbook.XFs().Append(xf);
    // Setting the index directly bypasses the range check of SetFontSize, which is how such a font
    // gets onto the row. The column's fill then makes the new cell combine two formats, so the
    // oversized font has to pass through the merge.
    Sheet.Rows().GetItem(0).SetXFIndex(index);
    Sheet.Columns().GetItem(0).SetFillColorIndex(3);
    TCell& cell = Cells.GetItem(0, 0);
    EXPECT_EQ(cell.FontSize(), 409);
    EXPECT_EQ(cell.FillColorIndex(), 3);
    // The merging state must have ended when GetItem returns, and the cell then registers on its
    // first value like others.
    EXPECT_FALSE(Cells.Merging());
    cell.SetValue(1);
    EXPECT_TRUE(cell.Registered());
}

} // namespace
