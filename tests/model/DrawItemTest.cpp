/*
 * Checks a drawing item's text form, copying, comparison and movement. The text is four integers
 * in the order X, Y, Direction, Kind, and ToText writes what FromText reads. Assign and IsEqual
 * differ in what they leave out: a link flag is copied but not compared, while selection and
 * parent are neither copied nor compared. MoveBy depends on the selection, so an item must be
 * selected before it can be moved.
 */
#include "model/DrawItem.h"
#include "model/ModelErrors.h"

#include <gtest/gtest.h>

#include <ostream>

using model::TDrawItem;

namespace {

struct FromTextCase {
    const char* text;
    bool fails;
    int x, y, direction, kind;
    friend void PrintTo(const FromTextCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }
};

class DrawItemFromText : public testing::TestWithParam<FromTextCase> { };

TEST_P(DrawItemFromText, ReadsFourIntegersOrLeavesTheItemAsItWas)
{
    const auto& c = GetParam();
    // Starts from values that no failing case contains, so a partly applied read would show: "1 2
    // x 4" has a valid X and Y, yet both must stay 9.
    TDrawItem item(model::dkModeWork);
    item.X = 9;
    item.Y = 9;
    if (c.fails) {
        EXPECT_THROW(item.FromText(c.text), model::EConvertError);
        EXPECT_EQ(item.X, 9);
        EXPECT_EQ(item.Y, 9);
        EXPECT_EQ(item.Kind, model::dkModeWork);
        return;
    }
    item.FromText(c.text);
    EXPECT_EQ(item.X, c.x);
    EXPECT_EQ(item.Y, c.y);
    EXPECT_EQ(item.Direction, c.direction);
    EXPECT_EQ(item.Kind, c.kind);
}

// The direction is read as a signed byte, so 255 becomes 255 - 256 = -1. Extra blanks and a fifth
// number are ignored; fewer than four numbers is an error.
INSTANTIATE_TEST_SUITE_P(Table, DrawItemFromText,
    testing::Values(FromTextCase { "3 12 0 2", false, 3, 12, 0, 2 },
        FromTextCase { "  -1  4 3 5 ", false, -1, 4, 3, 5 }, FromTextCase { "1 2 3 4 5", false, 1, 2, 3, 4 },
        FromTextCase { "1 2 255 1", false, 1, 2, -1, 1 }, FromTextCase { "1 2 3", true, 0, 0, 0, 0 },
        FromTextCase { "", true, 0, 0, 0, 0 }, FromTextCase { "1 2 x 4", true, 0, 0, 0, 0 }));

TEST(DrawItem, ToTextRoundTrips)
{
    TDrawItem item(model::dkNode);
    item.X = 3;
    item.Y = 12;
    EXPECT_EQ(item.ToText(), "3 12 0 2");
    item.Direction = 3;
    TDrawItem back;
    back.FromText(item.ToText());
    EXPECT_TRUE(back.IsEqual(item));
}

TEST(DrawItem, AssignCopiesAllButSelectedAndParentAndIsEqualIgnoresSchemeState)
{
    TDrawItem parent;
    TDrawItem a(model::dkLoad);
    a.X = 1;
    a.Y = 2;
    a.Direction = 1;
    a.Parent = &parent;
    a.Selected = true;
    a.LinkUp = true;
    TDrawItem b;
    b.Assign(a);
    EXPECT_FALSE(b.Selected);
    EXPECT_TRUE(b.LinkUp);
    // A copy belongs to another network: its parent is rebuilt there.
    EXPECT_EQ(b.Parent, nullptr);
    EXPECT_TRUE(b.IsEqual(a));
    b.LinkUp = false;
    b.Selected = true;
    TDrawItem other;
    b.Parent = &other;
    EXPECT_TRUE(b.IsEqual(a));
    // The kind does count in the comparison, unlike the three members changed above.
    b.Kind = model::dkNode;
    EXPECT_FALSE(b.IsEqual(a));
}

TEST(DrawItem, MoveByMovesOnlySelectedItems)
{
    TDrawItem item;
    item.MoveBy(2, 3);
    // Not selected yet, so the item stays at its initial 0.
    EXPECT_EQ(item.X, 0);
    item.Selected = true;
    item.MoveBy(2, -3);
    EXPECT_EQ(item.X, 2);
    EXPECT_EQ(item.Y, -3);
}

} // namespace
