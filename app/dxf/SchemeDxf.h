#pragma once
// The network scheme of a project as a DXF drawing: what the scheme painter
// draws on screen, element by element and in the same three passes (line heads
// and sections; the names of branch points; back-up links), with vector
// symbols in drawing units. One grid cell is DxfScale units; Y grows upward,
// so the top row of the scheme has the largest Y.
//
// Colours: 5 for connections, symbol edges and the bar of a line head; 0 for
// texts, node dots and the inner breaker box; 3 for back-up links.

#include "app/dxf/AcadDxf.h"
#include "model/SchemeGeometry.h"
#include "model/StrUtils.h"

#include <filesystem>
#include <string_view>

namespace model {
class TParcel;
class TProject;
class TTransList;
} // namespace model

namespace dxf {

using model::TDrawingPoint;

// Drawing units per grid cell: the painter's grid step (100 pixels) / 3.
constexpr double DxfScale = model::GridStep / 3.0;

// Colours of the drawing.
enum TDxfColor : int {
    dcText = 0, // texts, node dots, the breaker box of a line head
    dcBackup = 3, // back-up links
    dcLine = 5, // connections, symbol edges
};

// Writes the whole scheme of the project to the file. Sets the section draw
// items' Kind, Parent and link flags as a redraw of the scheme does; the
// transformer catalogue gives the rated powers of the load labels.
// EInOutError when the file cannot be written (an existing file then stays
// as it was).
void ExportSchemeDxf(
    model::TProject& project, const model::TTransList& trans, const std::filesystem::path& FileName);

// The drawing routines of the export, over an open writer.
class TSchemeDxf {
public:
    // `extentRow`: the largest row used by the scheme (TProject::GetExtent).
    TSchemeDxf(TAcadDxf& writer, int extentRow);

    // The drawing point of a grid cell: (X x DxfScale, (extentRow - Y) x DxfScale).
    TDrawingPoint ToDxfPoint(int X, int Y) const;

    void DxfLine(int color, TDrawingPoint a, TDrawingPoint b);
    void DxfCircle(int color, double radius, TDrawingPoint centre);
    // Four lines: top, right, bottom, left.
    void DxfRect(int color, TDrawingPoint a, TDrawingPoint b);

    // The text broken into lines (WrapWords) of at most width / character
    // width characters, each a centred TEXT of colour 0, lines 0.4 + text
    // height apart. `position` moves the first line from `at` (H the block's
    // height, W its width): 2 (0, -H/2); 3 and 6 (-W/2, 0); 4 (+W/2, 0);
    // 8 (0, +H/2); 9 (-W/2, +H); any other code, no move.
    void DxfTextBlock(TDrawingPoint at, std::string_view text, int position, double width);
    // Two centred texts with a separator line between them. `position` moves
    // the upper text from `at` (H the pair's height, B its half-width):
    // 2 (0, -H/2); 4 and 6 (-B, 0); 7 (+B, +H/2); 9 (-B, +H/2); any other code
    // (5), no move.
    void DxfTextPair(TDrawingPoint at, std::string_view upper, std::string_view lower, int position);
    // The wire brand over the length, beside the midpoint of a connection from
    // a to b: above a horizontal one, left of a vertical one, and beside a
    // slanted one on the side away from its slope.
    void DxfLinkTexts(TDrawingPoint a, TDrawingPoint b, std::string_view wire, std::string_view length);

    // A line head with its label (source name + " л." + line name).
    void DrawLineHead(const model::TDrawItem& item, std::string_view label);
    // A section whose draw item's Kind is set: its end point (a dot, or a load
    // symbol for kinds 3 and 4), its connection from the parent and, for a
    // load, its texts. A section with a VDT has the VDT on its connection.
    void DrawParcel(const model::TParcel& parcel, std::string_view loadLabel);
    void DrawParcelVdt(const model::TParcel& parcel, std::string_view loadLabel);
    // The name of a branch point, on a side its link flags leave free.
    void DrawPointLabel(const model::TDrawItem& item, std::string_view name);
    // A back-up link from the jumper start to the mode's label, with its texts
    // and the end label.
    void DrawModeWork(TDrawingPoint start, const model::TDrawItem& item, std::string_view wire, double length,
        std::string_view endLabel);

    // The three passes over the project.
    void DrawScheme(model::TProject& project, const model::TTransList& trans);

private:
    void DrawLoadSymbol(const model::TDrawItem& item, TDrawingPoint p);
    void DrawLoadTexts(const model::TParcel& parcel, TDrawingPoint p, std::string_view loadLabel);
    void DrawVdt(const model::TParcel& parcel, TDrawingPoint a, TDrawingPoint b);
    void Text(std::string_view text, TDrawingPoint at);
    // The text's lines in a block of that width.
    model::TStrArray WrapToWidth(std::string_view text, double width) const;

    TAcadDxf& writer_;
    int extentRow_;
};

} // namespace dxf
