#pragma once
// The enumerations of the string grids, in their stored order (the window
// layouts store the value names), and the small types the grids pass around.

#include "controls/drawing/VcTypes.h"

#include <QObject>

namespace VcGrid {
Q_NAMESPACE

// The framework grid's options.
enum class TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
Q_ENUM_NS(TGridOption)

// The aligned grid's formats; the last value of each says "ask the next record".
enum class TMyAlign { alRight, alLeft, alCenter, alDefault };
Q_ENUM_NS(TMyAlign)
enum class T_Wordwrap { ww_none, ww_wordwrap, ww_ellipsis, ww_default };
Q_ENUM_NS(T_Wordwrap)

// The direction of the next cell after an edit or for Tab, and what follows
// the last cell of that direction.
enum class T_nextcell {
    nc_rightdown,
    nc_downright,
    nc_leftdown,
    nc_downleft,
    nc_leftup,
    nc_upleft,
    nc_rightup,
    nc_upright
};
Q_ENUM_NS(T_nextcell)
enum class T_lastcell { lc_newcolrow, lc_stop, lc_first, lc_exit };
Q_ENUM_NS(T_lastcell)
enum class t_relation { rel_greater, rel_equal, rel_less };
Q_ENUM_NS(t_relation)

// Fonts and brushes as the cell formats store them (the framework's ordinals).
enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
Q_ENUM_NS(TFontStyle)
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
Q_ENUM_NS(TFontPitch)
enum class TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
Q_ENUM_NS(TBrushStyle)

} // namespace VcGrid

using VcGrid::T_lastcell;
using VcGrid::T_nextcell;
using VcGrid::t_relation;
using VcGrid::T_Wordwrap;
using VcGrid::TBrushStyle;
using VcGrid::TFontPitch;
using VcGrid::TFontStyle;
using VcGrid::TGridOption;
using VcGrid::TMyAlign;

using TGridOptions = TVcSet<TGridOption>;
using TFontStyles = TVcSet<TFontStyle>;

// A cell by column (X) and row (Y).
struct TGridCoord {
    int X = 0;
    int Y = 0;
    bool operator==(const TGridCoord&) const = default;
};

// A range of cells, edges included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
    bool Contains(int col, int row) const
    {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
};

// How a cell is drawn: selected, the focused (current) cell, fixed.
enum class TGridDrawStateFlag { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TVcSet<TGridDrawStateFlag>;
