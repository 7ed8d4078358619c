#pragma once
// The scheme position of a drawn element, in grid cells: a line head, a
// section's end point, or the jumper label of an operating mode.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class TextReader;
class TextWriter;
} // namespace platform

namespace model {

// A grid cell.
struct TGridPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridPoint&, const TGridPoint&) = default;
};

// The largest column or row (either sign) a project file may place an element
// at: its pixel position, and sums of a few of them, stay within 32 bits.
constexpr int MaxGridCoordinate = 1000000;

enum TDrawKind : int {
    dkLineHead = 1,
    dkNode = 2, // a section end without load
    dkLoadTrans = 3, // a load with a transformer brand
    dkLoad = 4, // a load without a transformer brand
    dkModeWork = 5, // the jumper label of an operating mode
};

class TDrawItem {
public:
    explicit TDrawItem(int kind = dkLineHead)
        : Kind(kind)
    {
    }

    int X = 0;
    int Y = 0; // grows downward
    std::int8_t Direction = 0; // 0 right, 1 down, 2 left, 3 up
    int Kind = dkLineHead;
    // The draw item of the element this one is connected from. Not owned;
    // rebuilt before the scheme is drawn.
    const TDrawItem* Parent = nullptr;
    bool Selected = false;
    bool LinkLeft = false;
    bool LinkUp = false;
    bool LinkRight = false;
    bool LinkDown = false;

    // Everything but Selected and Parent: a copy belongs to another network, so
    // its parent is left unset until its own links are rebuilt.
    void Assign(const TDrawItem& other);
    // X, Y, Direction and Kind: what the project file stores. Not Selected, the
    // link flags nor Parent, which are scheme state.
    bool IsEqual(const TDrawItem& other) const;

    // "X Y Direction Kind", e.g. "3 12 0 2".
    std::string ToText() const;
    // Sets X, Y, Direction and Kind from the first four blank-separated
    // integers. Fewer than four, or one that is not an integer, fails with
    // EConvertError and leaves the item as it was. Direction keeps the low 8
    // bits as a signed value.
    void FromText(std::string_view text);

    // The project file's record: X, Y, Direction and Kind, one a line. The
    // reader fails with EConvertError on a line that is not an integer and on
    // a position beyond MaxGridCoordinate, leaving the item as it was.
    void SaveToText(platform::TextWriter& F) const;
    void LoadFromText(platform::TextReader& F);

    // Moves a selected item by (dx, dy) cells; an unselected one stays.
    void MoveBy(int dx, int dy);
};

} // namespace model
