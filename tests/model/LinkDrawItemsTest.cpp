// The link flags of section end points: on which sides connections leave.
#include "model/SchemeGeometry.h"
#include "model/Source.h"

#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using model::TDrawItem;

namespace {

struct Flags {
    bool left, up, right, down;
    friend bool operator==(const Flags&, const Flags&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Flags& f)
    {
        return os << (f.left ? "L" : "-") << (f.up ? "U" : "-") << (f.right ? "R" : "-")
                  << (f.down ? "D" : "-");
    }
};

Flags FlagsOf(const TDrawItem& item)
{
    return { item.LinkLeft, item.LinkUp, item.LinkRight, item.LinkDown };
}

struct SidesCase {
    const char* name;
    int ax, ay, bx, by;
    Flags flags;
    friend void PrintTo(const SidesCase& c, std::ostream* os) { *os << c.name; }
};

class SetLinkSidesTable : public testing::TestWithParam<SidesCase> { };

TEST_P(SetLinkSidesTable, SetsTheSideTowardTheOtherItem)
{
    const auto& c = GetParam();
    TDrawItem a;
    a.X = c.ax;
    a.Y = c.ay;
    TDrawItem b;
    b.X = c.bx;
    b.Y = c.by;
    model::SetLinkSides(a, b);
    EXPECT_EQ(FlagsOf(a), c.flags);
    EXPECT_EQ(FlagsOf(b), (Flags { false, false, false, false }));
    model::ClearLinkSides(a);
    EXPECT_EQ(FlagsOf(a), (Flags { false, false, false, false }));
}

INSTANTIATE_TEST_SUITE_P(Table, SetLinkSidesTable,
    testing::Values(SidesCase { "right", 1, 1, 3, 1, { false, false, true, false } },
        SidesCase { "left", 3, 1, 1, 1, { true, false, false, false } },
        SidesCase { "down", 1, 1, 1, 4, { false, false, false, true } },
        SidesCase { "up", 1, 4, 1, 1, { false, true, false, false } },
        SidesCase { "same_cell", 2, 2, 2, 2, { false, false, true, true } },
        SidesCase { "diagonal", 1, 1, 2, 2, { false, false, false, false } }));

TEST(LinkDrawItems, ANodeShowsAtMostFourOutgoingConnections)
{
    // Node "1" at (5, 5), its feed off its row and column; six sections leave
    // it: the first four go up (three times) and right, the fifth (left) and
    // the sixth (down) are not looked at.
    auto source = fixtures::Source("ПС", 1);
    auto line = fixtures::Line("0101");
    line->DrawItem.X = 9;
    line->DrawItem.Y = 9;
    line->Parcels.Add(fixtures::Parcel("0101", "1", 5, 5));
    line->Parcels.Add(fixtures::Parcel("1", "a", 5, 2)); // up
    line->Parcels.Add(fixtures::Parcel("1", "b", 5, 2)); // up
    line->Parcels.Add(fixtures::Parcel("1", "c", 5, 2)); // up
    line->Parcels.Add(fixtures::Parcel("1", "d", 8, 5)); // right
    line->Parcels.Add(fixtures::Parcel("1", "e", 2, 5)); // left: the fifth, ignored
    line->Parcels.Add(fixtures::Parcel("1", "f", 5, 8)); // down: the sixth, ignored
    source->Lines.Add(std::move(line));
    source->LinkDrawItems(0);
    EXPECT_EQ(
        FlagsOf(source->Lines.Items(0).Parcels.Items(0).DrawItem), (Flags { false, true, true, false }));
}

TEST(LinkDrawItems, NodesLinkToTheirFeedAndJumperStartsToTheirLabel)
{
    auto source = fixtures::Source("ПС", 1);
    auto line = fixtures::Line("0101");
    line->DrawItem.X = 1;
    line->DrawItem.Y = 5;
    line->Parcels.Add(fixtures::Parcel("0101", "1", 3, 5)); // node fed from the line head on its left
    line->Parcels.Add(fixtures::Parcel("1", "2", 3, 8)); // node fed from "1" above it
    line->Parcels.Add(fixtures::Parcel("1", "3", 6, 5)); // a load: its flags are never cleared
    line->Parcels.Items(2).DrawItem.Kind = model::dkLoadTrans;
    line->Parcels.Items(2).DrawItem.LinkDown = true;
    source->Lines.Add(std::move(line));
    auto mode = fixtures::Mode("0101", "0202", "3", "1");
    mode->DrawItem->X = 6;
    mode->DrawItem->Y = 2;
    source->ModeWorks.Add(std::move(mode));
    source->LinkDrawItems(0);
    const auto& parcels = source->Lines.Items(0).Parcels;
    EXPECT_EQ(FlagsOf(parcels.Items(0).DrawItem), (Flags { true, false, true, true }));
    EXPECT_EQ(FlagsOf(parcels.Items(1).DrawItem), (Flags { false, true, false, false }));
    EXPECT_EQ(FlagsOf(parcels.Items(2).DrawItem), (Flags { false, true, false, true }));
}

} // namespace
