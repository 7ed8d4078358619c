/*
 * Converts between pixels, points and character widths with fixed factors; a column's width
 * follows one formula from one character up and another below that.
 */
#include "xls/XLSUnits.h"

#include <cmath>

namespace xls {

double PixelsToPoints(double pixels)
{
    return pixels * PointsPerPixel;
}

double PointsToPixels(double points)
{
    return points / PointsPerPixel;
}

double ColumnWidthToPixels(double characters)
{
    return characters >= 1 ? CharacterWidthPixels * characters + ColumnPaddingPixels
                           : characters / NarrowColumnFactor;
}

double PixelsToColumnWidth(double pixels)
{
    // Twelve pixels are the first width of the padded form: (12 - 5) / 7 gives 1 character, while
    // 11 pixels give 11 * 0.0834 = 0.9174.
    return pixels > 11 ? (pixels - ColumnPaddingPixels) / CharacterWidthPixels : pixels * NarrowColumnFactor;
}

int ColumnWidthToBiff(double characters)
{
    return static_cast<int>(std::lround(ColumnWidthToPixels(characters) / CharacterWidthPixels * 256));
}

double BiffToColumnWidth(int units)
{
    return PixelsToColumnWidth(units / 256.0 * CharacterWidthPixels);
}

double DefaultColumnWidth()
{
    return PixelsToColumnWidth(DefaultColumnWidthPixels);
}

double DefaultRowHeight()
{
    return PixelsToPoints(DefaultRowHeightPixels);
}

} // namespace xls
