/*
 * Converts between grid cells and pixels, and works out from an element's kind and direction how
 * much room it takes, where its connection attaches and whether a point hits it. The pixel
 * functions count Y downward and the drawing-unit functions upward, so directions 1 and 3 are
 * mirrored between the two sets. The hit tests build on the rest: the stored cell goes through
 * GridToPixel, then ItemRect or ParentLinkPoint. Nothing is kept between calls.
 */
#include "SchemeGeometry.h"

#include "model/Parcel.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {

// Distances in pixels from the element's point, along its direction (back, forward) and across it.
// sideA is the side of the smaller coordinate and sideB that of the larger, whichever way the
// element points.
struct Reach {
    int back;
    int forward;
    int sideA;
    int sideB;
};

Reach ReachOfKind(int kind)
{
    switch (kind) {
    case dkLineHead:
        return { 6, 56, 32, 32 };
    case dkLoadTrans:
        return { 6, 67, 17, 17 };
    case dkLoad:
        return { 6, 6, 17, 17 };
    default: // nodes, jumper labels and anything unknown
        return { 10, 10, 10, 10 };
    }
}

int DirectionOf(const TDrawItem& item)
{
    return item.Direction >= 0 && item.Direction <= 3 ? item.Direction : 0;
}

} // namespace

TPixelPoint GridToPixel(int x, int y)
{
    return { x * GridStep, y * GridStep };
}

TPixelPoint PixelToGrid(TPixelPoint p)
{
    return { (p.X + GridStep / 2) / GridStep, (p.Y + GridStep / 2) / GridStep };
}

TPixelPoint CellInField(TPixelPoint cell, TGridPoint extent)
{
    // The inner max keeps the upper bound at 0 or more: std::clamp is undefined when its upper
    // bound is below the lower, as an extent of 0 would make it.
    return { std::clamp(cell.X, 0, std::max(extent.X - 1, 0)),
        std::clamp(cell.Y, 0, std::max(extent.Y - 1, 0)) };
}

int ParcelKind(const TParcel& parcel)
{
    if (parcel.Power <= 0)
        return dkNode;
    return parcel.Trans.empty() ? dkLoad : dkLoadTrans;
}

TPixelRect ItemRect(const TDrawItem& item, TPixelPoint at)
{
    const Reach r = ReachOfKind(item.Kind);
    const int direction = item.Kind == dkNode ? 0 : DirectionOf(item);
    // A line head at (200, 300) with direction 2 points left: 56 forward is taken from X and 6
    // back is added, giving 144, 268 to 206, 332.
    switch (direction) {
    case 1:
        return { at.X - r.sideA, at.Y - r.back, at.X + r.sideB, at.Y + r.forward };
    case 2:
        return { at.X - r.forward, at.Y - r.sideA, at.X + r.back, at.Y + r.sideB };
    case 3:
        return { at.X - r.sideA, at.Y - r.forward, at.X + r.sideB, at.Y + r.back };
    default:
        return { at.X - r.back, at.Y - r.sideA, at.X + r.forward, at.Y + r.sideB };
    }
}

TPixelPoint ParentLinkPoint(const TDrawItem& item, TPixelPoint at)
{
    const int d = item.Kind == dkLineHead ? 54 : 0;
    switch (DirectionOf(item)) {
    case 1:
        return { at.X, at.Y + d };
    case 2:
        return { at.X - d, at.Y };
    case 3:
        return { at.X, at.Y - d };
    default:
        return { at.X + d, at.Y };
    }
}

TDrawingBox ItemDrawingBox(const TDrawItem& item, TDrawingPoint at)
{
    double back = 1;
    double forward = 1;
    double side = 1;
    switch (item.Kind) {
    case dkLineHead:
        forward = 15;
        side = 10;
        break;
    case dkLoadTrans:
        forward = 21;
        side = 5;
        break;
    case dkLoad:
        side = 5;
        break;
    default:
        break;
    }
    const int direction = item.Kind == dkNode ? 0 : DirectionOf(item);
    // The Y signs of directions 1 and 3 are the reverse of ItemRect's. A load with a transformer
    // at (0, 0), direction 1, gets the box -5, -21 to 5, 1.
    switch (direction) {
    case 1:
        return { at.X - side, at.Y - forward, at.X + side, at.Y + back };
    case 2:
        return { at.X - forward, at.Y - side, at.X + back, at.Y + side };
    case 3:
        return { at.X - side, at.Y - back, at.X + side, at.Y + forward };
    default:
        return { at.X - back, at.Y - side, at.X + forward, at.Y + side };
    }
}

TDrawingPoint LabelOffset(const TDrawItem& item, TDrawingPoint at)
{
    const double d = item.Kind == dkLineHead ? 17 : 0;
    switch (DirectionOf(item)) {
    case 1:
        return { at.X, at.Y - d };
    case 2:
        return { at.X - d, at.Y };
    case 3:
        return { at.X, at.Y + d };
    default:
        return { at.X + d, at.Y };
    }
}

bool ItemContainsPoint(const TDrawItem& item, TPixelPoint p)
{
    const TPixelRect r = ItemRect(item, GridToPixel(item.X, item.Y));
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

bool LinkContainsPoint(const TDrawItem& item, TPixelPoint p)
{
    constexpr int reach = 6;
    const TPixelPoint a = GridToPixel(item.X, item.Y);
    // Without a parent both ends coincide, and the test becomes a circle around the element's own
    // position.
    const TPixelPoint b
        = item.Parent ? ParentLinkPoint(*item.Parent, GridToPixel(item.Parent->X, item.Parent->Y)) : a;
    if (p.X < std::min(a.X, b.X) - reach || p.X > std::max(a.X, b.X) + reach
        || p.Y < std::min(a.Y, b.Y) - reach || p.Y > std::max(a.Y, b.Y) + reach)
        return false;
    const double dx = static_cast<double>(b.X) - a.X;
    const double dy = static_cast<double>(b.Y) - a.Y;
    const double t = (static_cast<double>(p.X) - a.X) * dx + (static_cast<double>(p.Y) - a.Y) * dy;
    const double length2 = dx * dx + dy * dy;
    double nx = a.X;
    double ny = a.Y;
    // t / length2 is how far along the connection the nearest point lies. For a at (100, 100), b
    // at (300, 100) and p at (150, 104), t is 10000 and length2 40000, so the nearest point is
    // (150, 100), 4 pixels away: a hit. When both ends coincide t is 0 and neither branch runs,
    // which also keeps the division from meeting a zero length.
    if (t >= length2 && t > 0) {
        nx = b.X;
        ny = b.Y;
    } else if (t > 0) {
        // Rounded to the nearest pixel, ties to even, as the run-time's Round.
        nx = a.X + std::nearbyint(dx * t / length2);
        ny = a.Y + std::nearbyint(dy * t / length2);
    }
    const double ex = p.X - nx;
    const double ey = p.Y - ny;
    return std::sqrt(ex * ex + ey * ey) < reach;
}

void ClearLinkSides(TDrawItem& item)
{
    item.LinkLeft = item.LinkUp = item.LinkRight = item.LinkDown = false;
}

void SetLinkSides(TDrawItem& a, const TDrawItem& b)
{
    // Flags are only added, so calls for several neighbours accumulate; start with ClearLinkSides.
    // Cells that share neither row nor column set nothing.
    if (a.Y == b.Y) {
        if (a.X <= b.X)
            a.LinkRight = true;
        else
            a.LinkLeft = true;
    }
    if (a.X == b.X) {
        if (a.Y <= b.Y)
            a.LinkDown = true;
        else
            a.LinkUp = true;
    }
}

} // namespace model
