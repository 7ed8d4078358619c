#pragma once
// Where the report import puts the figures on the report sheet, and so where
// the report template lays out its table.
//
// Row and column numbers are those a spreadsheet shows, counted from 1 (row 4,
// column 1 is cell A4); the workbook library counts from 0.

namespace model::report_layout {

inline constexpr int TitleRow = 4;
inline constexpr int TitleColumn = 1;
inline constexpr int MaximaRow = 10;
inline constexpr int MaximaFirstColumn = 2; // 15 load points: columns 2..16
inline constexpr int BusRow = 14;
inline constexpr int BusFirstColumn = 8; // four currents: columns 8..11
inline constexpr int FirstBranchRow = 15; // one row per shown branch, columns 1..15
inline constexpr int LastColumn = 16;

} // namespace model::report_layout
