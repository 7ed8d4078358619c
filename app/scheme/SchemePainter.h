#pragma once
// TSchemePainter: draws the project's network on the scheme bitmap: the grid,
// the line heads, the sections with their loads and VDTs, the node labels and
// the back-up links of the operating modes; the translucent drag layer over an
// element or a connection; the rubber-band lines of the editor.
//
// The field is FieldExtent cells of GridStep pixels. The bitmap holds the part
// of the field that is on view (the whole field unless SetViewport narrows it):
// a field of thousands of cells would need gigabytes as one image, so the view
// keeps only what it shows and every drawing call works in field pixels
// ("image pixels") whatever part the bitmap holds. Elements wholly outside the
// bitmap are skipped.

#include "model/Project.h"
#include "model/SchemeGeometry.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace model {
class TTransList;
class TModeWork;
class TParcel;
} // namespace model

namespace scheme {

using model::TPixelPoint;

// Colours of the scheme.
namespace colors {
inline const QColor Background { 255, 255, 255 };
inline const QColor GridDot { 176, 176, 176 };
inline const QColor Line { 0, 0, 255 };
inline const QColor Jumper { 0, 127, 0 };
inline const QColor Selected { 255, 0, 0 };
inline const QColor DragFill { 191, 191, 191 };
inline const QColor DragLinkOutline { 0, 0, 127 };
} // namespace colors

// The element the editor moves with the mouse (move mode): its kind and indices.
struct TSchemeMove {
    bool On = false;
    int Kind = 0;
    int SourceIndex = 0;
    int LineIndex = 0;
    int ParcelIndex = 0;
    int ModeIndex = 0;
};

// The translucent layer shown over the element or connection under the mouse.
// Location is in view coordinates.
struct TDragLayer {
    QImage Bitmap;
    QPoint Location;
    bool Visible = false;
    int MasterAlpha = 125;
};

enum class TTextStyle { Plain, Bold, Underline };

class TSchemePainter {
public:
    TSchemePainter();
    TSchemePainter(const TSchemePainter&) = delete;
    TSchemePainter& operator=(const TSchemePainter&) = delete;
    ~TSchemePainter();

    // The field in cells: GridToPixel of the extent; negative extents count
    // as 0. The bitmap's content is undefined until the next redraw.
    void SetFieldSize(model::TGridPoint extent);
    QSize FieldSize() const { return fieldSize_; }
    // The part of the field (image pixels) the bitmap holds, cut to the field;
    // kept when the field changes. Until a viewport is set the bitmap holds the
    // whole field; ShowWholeField returns to that.
    void SetViewport(QRect viewport);
    void ShowWholeField();
    QRect Viewport() const { return viewport_; }
    const QImage& Bitmap() const { return bitmap_; }

    // Position of the image's origin in the view (zero or negative when
    // scrolled).
    TPixelPoint ScrollOffset;
    TPixelPoint ViewToImage(TPixelPoint p) const { return { p.X - ScrollOffset.X, p.Y - ScrollOffset.Y }; }
    TPixelPoint ImageToView(TPixelPoint p) const { return { p.X + ScrollOffset.X, p.Y + ScrollOffset.Y }; }
    TPixelPoint GridToView(int x, int y) const { return ImageToView(model::GridToPixel(x, y)); }

    // The transformer catalogue the load labels take rated powers from; none
    // gives "--" for every load, as a brand missing from the catalogue does.
    const model::TTransList* TransList = nullptr;
    // The editor's move mode and the mouse point (image pixels) the moved
    // element follows.
    TSchemeMove Move;
    TPixelPoint MousePoint;
    // Called once after each finished drawing, so that the view repaints.
    std::function<void()> OnChanged;

    // The full redraw. Parent references and link flags of the model's draw
    // items are computed anew only after ModelChanged (or when the model's
    // items are no longer those linked last): recomputed at every paint they
    // took most of a redraw of a large network.
    void DrawScheme(model::TProject& project);
    // The project changed: its links are computed at the next redraw.
    void ModelChanged() { linksStale_ = true; }

    // One element each; `moving` draws it at `mouse` (image pixels) in place of
    // its stored position.
    void DrawBackground();
    void DrawLineHead(const model::TDrawItem& item, bool moving, TPixelPoint mouse, const std::string& text);
    // `loadLabel` is the section's TParcel::LoadLabel (unused for a plain node).
    void DrawParcel(
        const model::TParcel& parcel, bool moving, TPixelPoint mouse, const std::string& loadLabel);
    void DrawParcelVdt(
        const model::TParcel& parcel, bool moving, TPixelPoint mouse, const std::string& loadLabel);
    void DrawPointLabel(const model::TParcel& parcel);
    // `jumperStart` is the cell where the link starts (TSource::JumperNodePos).
    void DrawModeWork(const model::TModeWork& mode, model::TGridPoint jumperStart, bool moving,
        TPixelPoint mouse, const std::string& endLabel);

    // The drag layer over an element's rectangle or along its connection.
    void BeginDragItem(const model::TDrawItem& item);
    void BeginDragLink(const model::TDrawItem& item);
    void HideDragLayer();
    const TDragLayer& DragLayer() const { return dragLayer_; }

    // Rubber bands between two image points. DrawRubberLine inverts the pixels
    // under a thin black line (drawing the same band twice erases it);
    // DrawRubberFrame draws a plain line in `color`.
    void DrawRubberLine(TPixelPoint a, TPixelPoint b);
    void DrawRubberFrame(TPixelPoint a, TPixelPoint b, const QColor& color = Qt::black);

    // Texts: "Arial" 10, black. Positions are the text's top-left corner.
    static QFont SchemeFont(TTextStyle style);
    QSize MeasureText(const std::string& text, TTextStyle style) const;
    void DrawLabelText(TPixelPoint at, const std::string& text, TTextStyle style);
    // Lines of at most `width` characters (WrapWords), each centred on at.X,
    // stacked downward from at.Y by the first line's height.
    QSize MeasureWrappedText(const std::string& text, int width, TTextStyle style) const;
    void DrawWrappedText(TPixelPoint at, const std::string& text, int width, TTextStyle style);
    // The wire (underlined) and length texts beside the connection a-b.
    void DrawLinkText(TPixelPoint a, TPixelPoint b, const std::string& length, const std::string& wire);

private:
    class PaintScope;
    QPainter& Painter();
    void Changed();
    void UpdateBitmap();
    bool Visible(const QRect& imageRect) const;
    void DrawLineHeadOn(const model::TDrawItem& item, TPixelPoint at, const std::string& text);
    void DrawParcelSymbol(const model::TParcel& parcel, TPixelPoint at);
    void DrawLoadTexts(const model::TParcel& parcel, TPixelPoint at, const std::string& loadLabel);
    void DrawParcelAt(const model::TParcel& parcel, TPixelPoint at, const std::string& loadLabel, bool vdt);
    // Whether anything of the section drawn at `at` (its symbol, texts and
    // connection) falls on the bitmap.
    bool ParcelVisible(const model::TParcel& parcel, TPixelPoint at) const;
    void DrawVdtSymbol(const model::TParcel& parcel, TPixelPoint a, TPixelPoint b);
    // Kinds, parent references and link flags of every draw item.
    void LinkScheme(model::TProject& project);
    // The draw items of the project, in order, as a check that the ones
    // linked last still are the project's (a section added or removed since).
    static void CollectItems(const model::TProject& project, std::vector<const model::TDrawItem*>& items);

    QSize fieldSize_;
    QRect viewport_;
    QRect requestedViewport_;
    bool wholeField_ = true;
    QImage bitmap_;
    TDragLayer dragLayer_;
    QPainter* painter_ = nullptr; // while a drawing is under way
    int paintDepth_ = 0;
    // The bitmap's kind of device, for the texts' metrics.
    QImage probe_ { 1, 1, QImage::Format_RGB32 };
    QFont fonts_[3];
    std::vector<QFontMetrics> metrics_;
    // Texts repeat from redraw to redraw (wires, lengths, point names): their
    // widths and layouts are kept, not shaped anew each time.
    mutable std::unordered_map<std::string, int> widths_[3];
    std::unordered_map<std::string, std::unique_ptr<QTextLayout>> laidOut_[3];
    bool linksStale_ = true;
    std::vector<const model::TDrawItem*> linked_;
    std::vector<const model::TDrawItem*> current_;
};

} // namespace scheme
