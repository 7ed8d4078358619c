/*
 * Copies, compares and moves a scheme element, and converts its stored fields to and from one line
 * of text. ToText and FromText must keep the same field order, as the fields are told apart by
 * position alone.
 */
#include "DrawItem.h"

#include "model/ModelErrors.h"
#include "model/StrUtils.h"

namespace model {

void TDrawItem::Assign(const TDrawItem& other)
{
    X = other.X;
    Y = other.Y;
    Direction = other.Direction;
    Kind = other.Kind;
    // The other item's parent belongs to its own network and may be destroyed before this copy.
    Parent = nullptr;
    LinkLeft = other.LinkLeft;
    LinkUp = other.LinkUp;
    LinkRight = other.LinkRight;
    LinkDown = other.LinkDown;
}

bool TDrawItem::IsEqual(const TDrawItem& other) const
{
    return X == other.X && Y == other.Y && Direction == other.Direction && Kind == other.Kind;
}

std::string TDrawItem::ToText() const
{
    return std::to_string(X) + " " + std::to_string(Y) + " " + std::to_string(Direction) + " "
        + std::to_string(Kind);
}

void TDrawItem::FromText(std::string_view text)
{
    const TStrArray pieces = SplitToStrArray(text, ' ');
    if (pieces.size() < 4)
        throw EConvertError::TooFewFields(text, 4, static_cast<int>(pieces.size()));
    // All four are parsed before any member changes, so a failure on the last leaves no half-read
    // item.
    const int x = StrToInt(pieces[0]);
    const int y = StrToInt(pieces[1]);
    const int direction = StrToInt(pieces[2]);
    const int kind = StrToInt(pieces[3]);
    X = x;
    Y = y;
    // 255 becomes -1, and 256 becomes 0.
    Direction = static_cast<std::int8_t>(static_cast<std::uint8_t>(direction & 0xFF));
    Kind = kind;
}

void TDrawItem::MoveBy(int dx, int dy)
{
    if (!Selected)
        return;
    X += dx;
    Y += dy;
}

} // namespace model
