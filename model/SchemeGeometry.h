#pragma once
// Geometry of the scheme without drawing: grid and pixel coordinates, the
// rectangle each drawn element occupies, where a connection leaves an element,
// hit tests of elements and connections, and the link sides of a node.

#include "model/DrawItem.h"

namespace model {

class TParcel;

// One grid cell in pixels.
constexpr int GridStep = 100;

struct TPixelPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPixelPoint&, const TPixelPoint&) = default;
};

struct TPixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TPixelRect&, const TPixelRect&) = default;
};

TPixelPoint GridToPixel(int x, int y);
// Each coordinate: (p + GridStep div 2) div GridStep, truncating toward zero:
// 149 gives 1, 150 gives 2, -49 gives 0.
TPixelPoint PixelToGrid(TPixelPoint p);

// The cell nearest to `cell` inside a field of `extent` cells: columns 0 to
// extent.X - 1, rows 0 to extent.Y - 1 (0 on an axis without cells).
TPixelPoint CellInField(TPixelPoint cell, TGridPoint extent);

// The kind a section's end point is drawn as: a plain node when Power <= 0,
// else a load with a transformer when Trans is set, else a load without one.
int ParcelKind(const TParcel& parcel);

// The rectangle of an element drawn at pixel point `at`, from its kind and
// direction (a plain node always uses the direction-0 form). Kinds and
// directions outside the known ones are taken as a node and as direction 0.
TPixelRect ItemRect(const TDrawItem& item, TPixelPoint at);

// The point a connection leaves an element drawn at `at`: the end of the line
// head symbol (54 pixels along its direction) for a line head; `at` itself for
// the others.
TPixelPoint ParentLinkPoint(const TDrawItem& item, TPixelPoint at);

// `p` lies inside the element's rectangle at its stored position, borders included.
bool ItemContainsPoint(const TDrawItem& item, TPixelPoint p);

// `p` lies within 6 pixels (strictly) of the connection from the parent's link
// point to the element's position, and inside their bounding box widened by 6.
bool LinkContainsPoint(const TDrawItem& item, TPixelPoint p);

// Drawing units of the DXF export: Y grows upward (direction 1, down, is
// decreasing Y).
struct TDrawingPoint {
    double X = 0;
    double Y = 0;
    friend bool operator==(const TDrawingPoint&, const TDrawingPoint&) = default;
};

struct TDrawingBox {
    double Left = 0;
    double Bottom = 0;
    double Right = 0;
    double Top = 0;
    friend bool operator==(const TDrawingBox&, const TDrawingBox&) = default;
};

// The element's box in drawing units around `at`, as ItemRect's but smaller:
// a line head reaches 1 back, 15 forward and 10 to each side; a load with a
// transformer 1 back, 21 forward and 5 to each side; a load 1 back and forward
// and 5 to each side; a node (and a jumper label, and anything unknown) 1 on
// every side.
TDrawingBox ItemDrawingBox(const TDrawItem& item, TDrawingPoint at);

// Where a connection meets an element drawn at `at`: 17 units forward of a
// line head (the end of its symbol), `at` itself for the others.
TDrawingPoint LabelOffset(const TDrawItem& item, TDrawingPoint at);

// Clears the four link flags.
void ClearLinkSides(TDrawItem& item);
// Sets on `a` the side toward `b`: LinkRight or LinkLeft when they share a row,
// LinkDown or LinkUp when they share a column (both when the cells coincide).
void SetLinkSides(TDrawItem& a, const TDrawItem& b);

} // namespace model
