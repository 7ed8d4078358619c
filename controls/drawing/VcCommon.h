#pragma once
// Drawing routines every control shares. Lines, bevels and frames are drawn
// on chosen sides as the canvas pen draws them (from a point towards another,
// the end point left out, in either direction), and each routine returns the
// rectangle left inside what it drew. Rectangles are half-open: right and
// bottom lie outside; a QRect here may have a zero or negative width or
// height, and the routines still draw what their lines draw and shrink it
// arithmetically. Also: the panel-like border of panels and labels, the frame
// of edit-like controls, glyphs (arrows, cross, check box and radio button),
// masked stretching, a parent's background, text and font helpers, and the
// system version tests.

#include "controls/drawing/VcTypes.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <bitset>

class QPainter;
class QScreen;
class QWidget;

// One pixel in a colour (nothing for clNone).
void DrawPixel(QPainter& p, int x, int y, TColor color);
QRect DrawSides(QPainter& p, QRect bounds, TColor ulColor, TColor lrColor, TSides sides);
// width lines, each inside the one before; width 0 or less draws nothing.
QRect DrawSidesWidth(QPainter& p, QRect bounds, TColor ulColor, TColor lrColor, int width, TSides sides);
QRect DrawBevel(QPainter& p, QRect bounds, bool lowered, TSides sides = AllSides);
QRect DrawButtonBorder(QPainter& p, QRect bounds, bool down, TSides sides = AllSides);
QRect DrawColorButtonBorder(QPainter& p, QRect bounds, TColor color, bool down, TSides sides = AllSides);
QRect DrawBorder(QPainter& p, QRect bounds, TFrameStyle style, TSides sides = AllSides);
// The same for a TFrameStyleEx: fsFlatRounded draws the rounded flat border in clBtnShadow.
QRect DrawBorder(QPainter& p, QRect bounds, TFrameStyleEx style, TSides sides = AllSides);
// The shapes of DrawBorder in shades of a colour.
QRect DrawColorBorder(QPainter& p, QRect bounds, TColor color, TFrameStyle style, TSides sides = AllSides);
QRect DrawBox(QPainter& p, QRect bounds, TColor color);
// Four L-shaped corner marks with arms of the given length.
QRect DrawCornerBrackets(QPainter& p, QRect bounds, TColor color, int length);
// A dotted box: every second pixel black.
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
// Repaints a control's frame (the part of bounds it draws round its content).
void RedrawNonClientFrame(QWidget& control, QRect bounds);

// The gradient background of the gradient (and, without desktop themes, XP) looks.
void DrawVisualStyleBackground(QPainter& p, QRect bounds, TVcVisualStyle visualStyle,
    TVcGradientColorStyle gradientColorStyle, bool reverse, TColor startColor, TColor stopColor);
// Repaints the children whose published Transparent property is True.
void InvalidateTransparentChildren(QWidget& control);
// Paints what the control's parent shows beneath it, as the control's
// background, into a painter whose origin is the control's top-left corner.
void PaintControlBackground(const QWidget& control, QPainter& p);

// Stretches source of bitmap onto dest, leaving out the pixels of the transparent colour.
void DrawMaskedStretch(QPainter& p, const QImage& bitmap, QRect dest, TColor transparentColor, QRect source);

// The small arrows of combo, button-edit and scroller buttons (direction 0 up,
// 1 down, 2 left, 3 right). The arrow is black, or cl3DDkShadow on a painter
// whose brush colour is close to black, clBtnShadow when disabled.
void DrawDropDownArrow(QPainter& p, QRect bounds, TVcVisualStyle visualStyle, bool enabled);
// Every visual style draws the same arrow here: the controls need not name one.
void DrawDropDownArrow(QPainter& p, QRect bounds, bool enabled);
void DrawArrowGlyph(QPainter& p, QRect bounds, TVcVisualStyle visualStyle, bool enabled, int direction);
// The close cross of the tab controls, in a colour or in the arrows' colour.
void DrawCrossGlyph(QPainter& p, QRect bounds, TColor color);
void DrawCrossGlyph(QPainter& p, QRect bounds, TVcVisualStyle visualStyle, bool enabled);
// A two-pixel gradient frame just inside bounds (high-colour screens only).
void DrawGradientRing(
    QPainter& p, QRect bounds, TGradientDirection direction, TColor startColor, TColor stopColor);

// The box and the round glyph of check boxes and radio buttons. State: 0
// normal, 1 pressed, 2 hot, 3 disabled.
struct TGlyphColors {
    TColor FrameColor = clBtnShadow;
    TColor HighlightColor = clWindowText;
    TColor FillColor = clWindow;
    TColor FocusColor = clWindow;
    TColor DisabledColor = clBtnFace;
    TColor HotLightColor = clWindow;
    TColor HotDarkColor = clHighlight;
    TColor ReadOnlyColor = clInfoBk;
};
void DrawCheckBoxGlyph(QPainter& p, QRect bounds, TCheckBoxState checkState, int state, bool focused,
    TVcButtonHotTrackStyle hotTrackStyle, const TGlyphColors& colors, bool readOnly,
    bool readOnlyColorOnFocus);
// The radio glyph in its 13 x 13 cell; outside the circle Color, or the key
// colour 0x008080 when transparent. A cell smaller than 13 x 13 shows what fits.
constexpr TColor RadioTransparentKeyColor = 0x008080;
void DrawRadioGlyph(QPainter& p, QRect bounds, bool checked, int state, bool focused,
    TVcButtonHotTrackStyle hotTrackStyle, const TGlyphColors& colors, TColor color, bool transparent,
    bool readOnly, bool readOnlyColorOnFocus);

// The framework's 8 x 8 dither pattern of two colours (pressed grouped buttons).
QBrush DitherPatternBrush(TColor color1, TColor color2);

QRect CenterRect(QRect bounds, int width, int height);

// Text layout flags of the text routines (the values the original platform gives them).
enum TDrawTextFlag : unsigned {
    DT_TOP = 0,
    DT_LEFT = 0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
};
// Draws text in bounds with the painter's font and pen, "&" marking the
// accelerator unless DT_NOPREFIX. With DT_CALCRECT nothing is drawn: bounds
// becomes the text's extent from its top-left corner. Vertical centring and
// bottom alignment apply to single lines only.
void DrawString(QPainter& p, const QString& text, QRect& bounds, unsigned flags);
void DrawStringCentered(QPainter& p, const QString& text, QRect bounds);

// A font turned by an angle in degrees (anticlockwise), as the labels and the
// tab controls draw vertical text: the font itself, and the escapement in
// tenths of a degree that RotateForEscapement applies to a painter.
struct TRotatedFont {
    QFont Font;
    int Escapement = 0;
};
TRotatedFont CreateRotatedFont(const QFont& font, int angle);
// Turns the painter about origin so that text drawn at origin runs at the escapement.
void RotateForEscapement(QPainter& p, QPoint origin, int escapement);
bool IsTrueTypeFont(const QFont& font);
// The font's cell height plus 2.
int GetFontLineHeight(const QFont& font);

// Removes accelerator marks: a single "&" goes, "&&" gives "&"; the last character always stays.
QString StripAccelChars(const QString& text);
// The first character after leading blanks and control characters, or 0.
QChar FirstNonBlankChar(const QString& text);
bool IsByteInSet(unsigned char value, const std::bitset<256>& set);
// Texts are UTF-8 inside: no byte is the lead byte of a double-byte character.
bool IsLeadByteChar(char ch);
// Replaces %NAME% by the environment variable's value; names not set stay as they are.
QString ExpandEnvironmentVars(const QString& text);

// The version tests of the original platform over a system's family (1: the
// 9x family, 2: the NT family), major and minor version, for versions 0..7.
struct TSystemVersion {
    int Platform = 2;
    int Major = 10;
    int Minor = 0;
};
bool RunningAtLeast(int version, const TSystemVersion& system);
bool RunningUnder(int version, const TSystemVersion& system);
// This program counts as running on a current NT-family system: no branch
// for old versions is taken (vsWinXP arrows are drawn as gradient-style ones).
bool RunningAtLeast(int version);
bool RunningUnder(int version);

// The screen of a control, its work area, and the screen that holds a point (null when none).
QRect MonitorRect(const QWidget& control);
QRect MonitorWorkArea(const QWidget& control);
QScreen* MonitorFromPoint(QPoint point);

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
// The background of an edit-like control's text (the edits, the combo boxes'
// edit field and list), in every colour group; a combo box without an edit
// field shows it on its face too (faceToo).
void SetEditBackgroundColor(QWidget& widget, TColor color, bool faceToo = false);
