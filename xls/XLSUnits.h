#pragma once
// Conversions between pixels, points and column-width characters. They depend on
// the screen's resolution; the library takes it as 96 dots per inch always, so
// that a workbook comes out the same on every machine.

namespace xls {

constexpr int DefaultColumnWidthPixels = 64;
constexpr int DefaultRowHeightPixels = 17;
constexpr int CharacterWidthPixels = 7;
constexpr int ColumnPaddingPixels = 5;
// The width in characters of one pixel of a column narrower than 12 pixels.
constexpr double NarrowColumnFactor = 0.0834;
constexpr double PointsPerPixel = 0.75;

double PixelsToPoints(double pixels);
double PointsToPixels(double points);
double ColumnWidthToPixels(double characters);
double PixelsToColumnWidth(double pixels);
// Column widths in BIFF8 are 1/256 of a character.
int ColumnWidthToBiff(double characters);
double BiffToColumnWidth(int units);

// The default sizes of a new column (characters) and row (points).
double DefaultColumnWidth();
double DefaultRowHeight();

} // namespace xls
