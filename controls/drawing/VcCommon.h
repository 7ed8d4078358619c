#pragma once
// Drawing routines every control shares: lines, bevels and frames on chosen
// sides, each returning the rectangle left inside what it drew (rectangles are
// half-open: right and bottom lie outside), the panel-like border of panels and
// labels, the focus border, the drop-down arrow and caption helpers.

#include "controls/drawing/VcTypes.h"

#include <QRect>
#include <QString>

class QPainter;
class QFont;

QRect DrawSides(QPainter& p, QRect bounds, TColor ulColor, TColor lrColor, TSides sides);
QRect DrawSidesWidth(QPainter& p, QRect bounds, TColor ulColor, TColor lrColor, int width, TSides sides);
QRect DrawBevel(QPainter& p, QRect bounds, bool lowered, TSides sides = AllSides);
QRect DrawButtonBorder(QPainter& p, QRect bounds, bool down, TSides sides = AllSides);
QRect DrawColorButtonBorder(QPainter& p, QRect bounds, TColor color, bool down, TSides sides = AllSides);
QRect DrawBorder(QPainter& p, QRect bounds, TFrameStyle style, TSides sides = AllSides);
// The same for a TFrameStyleEx: fsFlatRounded draws the rounded flat border in clBtnShadow.
QRect DrawBorder(QPainter& p, QRect bounds, TFrameStyleEx style, TSides sides = AllSides);
QRect DrawColorBorder(QPainter& p, QRect bounds, TColor color, TFrameStyle style, TSides sides = AllSides);
QRect DrawBox(QPainter& p, QRect bounds, TColor color);
QRect DrawFocusBorder(QPainter& p, QRect bounds);
QRect DrawRoundedFlatBorder(QPainter& p, QRect bounds, TColor color, TSides sides);

struct TInnerOuterBorders {
    TFrameStyleEx BorderOuter = TFrameStyleEx::fsNone;
    TFrameStyleEx BorderInner = TFrameStyleEx::fsNone;
    int BorderWidth = 0;
    TSides BorderSides = AllSides;
    int BevelWidth = 1;
    TColor BorderColor = clBtnFace;
    TColor BorderHighlight = clBtnHighlight;
    TColor BorderShadow = clBtnShadow;
    TColor FlatColor = clBtnShadow;
    int FlatColorAdjustment = 30;
    TColor Color = clBtnFace;
    TColor ParentColor = clBtnFace;
    bool Transparent = false;
    bool SoftInnerFlat = false;
};
// The outer border, the border band and the inner border of panels and labels.
QRect DrawInnerOuterBorders(QPainter& p, QRect bounds, const TInnerOuterBorders& b);
// How far a frame style reaches inside on each side it is drawn on.
int FrameStyleWidth(TFrameStyleEx style, int bevelWidth);

// The frame of an edit-like control on (0, 0, width, height).
void DrawControlFrame(QPainter& p, int width, int height, TFrameStyle style, TColor color, TColor frameColor,
    TSides sides, bool keepInterior);

void DrawDropDownArrow(QPainter& p, QRect bounds, bool enabled);
QRect CenterRect(QRect bounds, int width, int height);

// Removes accelerator marks: "&" before a character goes, "&&" gives "&".
QString StripAccelChars(const QString& text);

class QWidget;

// Fonts as the window layouts give them: a negative height is the character
// height in pixels, a positive one the cell height (both taken as pixel size).
QFont MakeFont(const QString& name, int height, bool bold = false);
// The font colour lives in the widget's palette (text roles).
void SetFontColor(QWidget& widget, TColor color);
TColor GetFontColor(const QWidget& widget);
// The background colour a control with ParentColor on takes: its palette's
// window colour, which Qt inherits from the parent.
TColor GetInheritedColor(const QWidget& widget);
void SetBackgroundColor(QWidget& widget, TColor color);
