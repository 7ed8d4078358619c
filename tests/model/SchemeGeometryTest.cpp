/*
 * Checks the geometry of the scheme: the change between pixels and grid cells, the kind a parcel
 * is drawn as, the areas in which items and connections are hit, and the boxes of the drawing. The
 * larger tests are tables, where a case structure holds the input with the expected answer and one
 * test body runs for each case. Items are built by hand from a kind, a cell, a direction and a
 * parent. A cell is 100 pixels wide, and directions 0 to 3 point right, down, left and up.
 */
#include "model/SchemeGeometry.h"
#include "model/Parcel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using model::TDrawItem;
using model::TPixelPoint;
using model::TPixelRect;

namespace model {

// How gtest shows points and rectangles.
std::ostream& operator<<(std::ostream& os, const TPixelPoint& p)
{
    // The operators stand in namespace model because gtest finds them through the namespace of the
    // type it prints.
    return os << "(" << p.X << ", " << p.Y << ")";
}
std::ostream& operator<<(std::ostream& os, const TPixelRect& r)
{
    return os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

} // namespace model

namespace {

TEST(SchemeGeometry, PixelToGridRoundsToTheNearestCell)
{
    // 149 is 1.49 cells and goes to 1, while 150 is exactly 1.5 and goes up to 2. The -49 is -0.49
    // cells and must give 0, where rounding down would give -1.
    EXPECT_EQ(model::PixelToGrid({ 149, 150 }), (TPixelPoint { 1, 2 }));
    EXPECT_EQ(model::PixelToGrid({ -49, 0 }), (TPixelPoint { 0, 0 }));
    EXPECT_EQ(model::GridToPixel(3, -2), (TPixelPoint { 300, -200 }));
}

struct KindCase {
    double power;
    const char* trans;
    int kind;
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.power << " [" << c.trans << "]"; }
};

class ParcelKindTable : public testing::TestWithParam<KindCase> { };
TEST_P(ParcelKindTable, FollowsPowerAndTransformer)
{
    model::TParcel parcel;
    parcel.Power = GetParam().power;
    parcel.Trans = GetParam().trans;
    EXPECT_EQ(model::ParcelKind(parcel), GetParam().kind);
}
// Power decides first: at zero or below the kind is 2 with or without a transformer. Above zero a
// transformer gives 3 and none gives 4, and 0.1 is already enough.
INSTANTIATE_TEST_SUITE_P(Table, ParcelKindTable,
    testing::Values(KindCase { 0, "ТМ-250", 2 }, KindCase { -5, "", 2 }, KindCase { 0.1, "ТМ-250", 3 },
        KindCase { 40, "", 4 }));

struct RectCase {
    int kind;
    int direction;
    TPixelRect rect; // around the point (1000, 1000)
    friend void PrintTo(const RectCase& c, std::ostream* os)
    {
        *os << "kind" << c.kind << "_dir" << c.direction;
    }
};

class ItemRectTable : public testing::TestWithParam<RectCase> { };
TEST_P(ItemRectTable, TurnsWithTheDirection)
{
    TDrawItem item(GetParam().kind);
    item.Direction = static_cast<std::int8_t>(GetParam().direction);
    EXPECT_EQ(model::ItemRect(item, { 1000, 1000 }), GetParam().rect);
}
// Kind 1 reaches 6 pixels back, 56 forward and 32 to each side: direction 0 gives 994 to 1056
// across and 968 to 1032 down, direction 2 mirrors this to 944 to 1006. Kind 3 reaches 6, 67 and
// 17. Kind 4 keeps its upright shape in direction 2. Kind 9 with direction 7 shows that an
// unlisted kind gets the 10 pixel square and an odd direction does no harm.
INSTANTIATE_TEST_SUITE_P(Table, ItemRectTable,
    testing::Values(RectCase { 1, 0, { 994, 968, 1056, 1032 } }, RectCase { 1, 1, { 968, 994, 1032, 1056 } },
        RectCase { 1, 2, { 944, 968, 1006, 1032 } }, RectCase { 1, 3, { 968, 944, 1032, 1006 } },
        RectCase { 2, 1, { 990, 990, 1010, 1010 } }, RectCase { 3, 0, { 994, 983, 1067, 1017 } },
        RectCase { 3, 3, { 983, 933, 1017, 1006 } }, RectCase { 4, 2, { 994, 983, 1006, 1017 } },
        RectCase { 5, 2, { 990, 990, 1010, 1010 } }, RectCase { 9, 7, { 990, 990, 1010, 1010 } }));

TEST(SchemeGeometry, CellInFieldIsTheNearestCellInside)
{
    struct Case {
        TPixelPoint cell;
        // The number of cells, not the last one: with 10 by 8 cells the furthest is (9, 7). With
        // no cells the answer is 0 and not -1.
        model::TGridPoint extent;
        TPixelPoint expected;
    };
    const Case cases[] = {
        { { 3, 4 }, { 10, 8 }, { 3, 4 } },
        // Above and left of the field.
        { { -1, -3 }, { 10, 8 }, { 0, 0 } },
        { { -2, 5 }, { 10, 8 }, { 0, 5 } },
        // On and beyond the far edges.
        { { 10, 8 }, { 10, 8 }, { 9, 7 } },
        { { 25, 3 }, { 10, 8 }, { 9, 3 } },
        // A field without cells.
        { { 4, 4 }, { 0, 0 }, { 0, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(model::CellInField(c.cell, c.extent), c.expected) << c.cell.X << "," << c.cell.Y;
}

TEST(SchemeGeometry, ParentLinkPointIsTheEndOfTheLineHead)
{
    TDrawItem head(model::dkLineHead);
    const TPixelPoint p { 100, 200 };
    // The end lies 54 pixels from the item's point, in the order right, down, left, up: 100 + 54 =
    // 154 for direction 0 and 100 - 54 = 46 for direction 2.
    const TPixelPoint expected[4] = { { 154, 200 }, { 100, 254 }, { 46, 200 }, { 100, 146 } };
    for (int d = 0; d < 4; ++d) {
        head.Direction = static_cast<std::int8_t>(d);
        EXPECT_EQ(model::ParentLinkPoint(head, p), expected[d]) << d;
    }
    TDrawItem node(model::dkNode);
    // A direction other than 0, so that a node treated like a line head would be moved and
    // noticed.
    node.Direction = 1;
    EXPECT_EQ(model::ParentLinkPoint(node, p), p);
}

TEST(SchemeGeometry, ItemContainsItsBorder)
{
    TDrawItem load(model::dkLoad); // at cell (2, 3): pixels (200, 300), rect (194, 283, 206, 317)
    load.X = 2;
    load.Y = 3;
    EXPECT_TRUE(model::ItemContainsPoint(load, { 194, 283 }));
    EXPECT_TRUE(model::ItemContainsPoint(load, { 206, 317 }));
    EXPECT_FALSE(model::ItemContainsPoint(load, { 207, 300 }));
    EXPECT_FALSE(model::ItemContainsPoint(load, { 200, 282 }));
}

struct LinkHitCase {
    // More than a label: a name that starts with "sloped" makes the test use the sloped
    // connection, any other the level one.
    const char* name;
    TPixelPoint p;
    bool hit;
    friend void PrintTo(const LinkHitCase& c, std::ostream* os) { *os << c.name; }
};

class LinkContainsPointTable : public testing::TestWithParam<LinkHitCase> { };

// The connection of a node at cell (3, 1) from a line head at cell (0, 1)
// pointing right: from (54, 100) to (300, 100); and a sloped one of a node at
// (2, 3) fed from a node at (0, 1): from (0, 100) to (200, 300).
TEST_P(LinkContainsPointTable, HitsWithinSixPixels)
{
    TDrawItem head(model::dkLineHead);
    head.X = 0;
    head.Y = 1;
    TDrawItem node(model::dkNode);
    node.X = 3;
    node.Y = 1;
    // Parent is a plain address, so the parent item must live as long as the node is asked about;
    // here both are locals of the test.
    node.Parent = &head;
    TDrawItem feed(model::dkNode);
    feed.X = 0;
    feed.Y = 1;
    TDrawItem sloped(model::dkNode);
    sloped.X = 2;
    sloped.Y = 3;
    sloped.Parent = &feed;
    const TDrawItem& item = std::string(GetParam().name).starts_with("sloped") ? sloped : node;
    EXPECT_EQ(model::LinkContainsPoint(item, GetParam().p), GetParam().hit);
}

// The limit is strict: 5 pixels hit, exactly 6 miss. The ends are round, measured from the end
// point: (305, 101) is 5.10 from (300, 100) and hits, (307, 100) is 7 away and misses. The
// connection begins at the head's end, (54, 100), so (40, 100) is 14 away.
INSTANTIATE_TEST_SUITE_P(Table, LinkContainsPointTable,
    testing::Values(LinkHitCase { "on_the_line", { 200, 100 }, true },
        LinkHitCase { "five_away", { 200, 105 }, true },
        LinkHitCase { "exactly_six_away", { 200, 106 }, false },
        LinkHitCase { "beyond_the_end", { 307, 100 }, false },
        LinkHitCase { "near_the_end", { 305, 101 }, true },
        LinkHitCase { "inside_the_line_head", { 40, 100 }, false },
        // The nearest point of the sloped connection to (104, 196) is
        // (100, 200): 5.66 px, a hit; to (104, 195) it is the same: 6.40 px,
        // none; to (100, 208) it is (104, 204): 5.66 px, a hit.
        LinkHitCase { "sloped_near", { 104, 196 }, true }, LinkHitCase { "sloped_far", { 104, 195 }, false },
        LinkHitCase { "sloped_below", { 100, 208 }, true }));

// Without a parent the connection shrinks to the node's own pixel, (100, 100), with the same
// strict limit: 3 across and 4 down make 5, a hit.
TEST(SchemeGeometry, LinkWithoutParentIsThePointItself)
{
    TDrawItem node(model::dkNode);
    node.X = 1;
    node.Y = 1;
    EXPECT_TRUE(model::LinkContainsPoint(node, { 103, 104 })); // 5 px
    EXPECT_FALSE(model::LinkContainsPoint(node, { 106, 100 })); // 6 px
}

struct DrawingBoxCase {
    int kind;
    int direction;
    // Given as left, bottom, right, top, unlike the pixel rectangles, which have the top second.
    model::TDrawingBox box; // around the point (100, 50), Y upward
    model::TDrawingPoint label;
    friend void PrintTo(const DrawingBoxCase& c, std::ostream* os)
    {
        *os << "kind " << c.kind << " direction " << c.direction;
    }
};

class ItemDrawingBoxTable : public testing::TestWithParam<DrawingBoxCase> { };
TEST_P(ItemDrawingBoxTable, ReachesByKindAndDirectionWithYUpward)
{
    TDrawItem item(GetParam().kind);
    item.Direction = static_cast<std::int8_t>(GetParam().direction);
    const model::TDrawingBox box = model::ItemDrawingBox(item, { 100, 50 });
    EXPECT_EQ(box, GetParam().box) << box.Left << " " << box.Bottom << " " << box.Right << " " << box.Top;
    // The answer is a position in the drawing, not a distance from the item: the point (100, 50)
    // itself comes back for kinds 2 to 5.
    const model::TDrawingPoint label = model::LabelOffset(item, { 100, 50 });
    EXPECT_EQ(label, GetParam().label) << label.X << " " << label.Y;
}
// Kind 1 reaches 1 back, 15 forward and 10 to each side, and its label stands 2 beyond the far
// edge: 100 + 15 + 2 = 117 for direction 0, 50 - 15 - 2 = 33 for direction 1. Kind 3 reaches 1, 21
// and 5, so direction 1 goes down to 50 - 21 = 29.
INSTANTIATE_TEST_SUITE_P(Table, ItemDrawingBoxTable,
    testing::Values(DrawingBoxCase { 1, 0, { 99, 40, 115, 60 }, { 117, 50 } },
        DrawingBoxCase { 1, 1, { 90, 35, 110, 51 }, { 100, 33 } }, // down is decreasing Y
        DrawingBoxCase { 1, 2, { 85, 40, 101, 60 }, { 83, 50 } },
        DrawingBoxCase { 1, 3, { 90, 49, 110, 65 }, { 100, 67 } },
        DrawingBoxCase { 2, 1, { 99, 49, 101, 51 }, { 100, 50 } },
        DrawingBoxCase { 3, 0, { 99, 45, 121, 55 }, { 100, 50 } },
        DrawingBoxCase { 3, 1, { 95, 29, 105, 51 }, { 100, 50 } },
        DrawingBoxCase { 4, 2, { 99, 45, 101, 55 }, { 100, 50 } },
        DrawingBoxCase { 5, 3, { 99, 49, 101, 51 }, { 100, 50 } }));

} // namespace
