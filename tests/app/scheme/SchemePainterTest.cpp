#include "app/scheme/SchemePainter.h"
#include "tests/app/scheme/SchemeFixtures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <ostream>

using model::TPixelPoint;
using scheme::TSchemePainter;

namespace {

// Text is drawn smoothed: its pixels are black or dark grey.
int CountDark(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() < 100 && c.green() < 100 && c.blue() < 100;
        }
    return count;
}

int CountColor(const QImage& image, const QRect& area, const QColor& color)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixelColor(x, y).rgb() == color.rgb();
    return count;
}

QColor At(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// The small scheme drawn on a field 3 cells wider and higher than its extent,
// as the program sizes it after opening a project.
struct DrawnScheme {
    model::TProject project;
    model::TTransList trans = fixtures::SmallTransList();
    TSchemePainter painter;
    int changes = 0;

    DrawnScheme()
    {
        fixtures::FillSmallScheme(project);
        const model::TGridPoint extent = project.GetExtent();
        painter.SetFieldSize({ extent.X + 3, extent.Y + 3 });
        painter.TransList = &trans;
        painter.OnChanged = [this] { ++changes; };
        painter.DrawScheme(project);
        if (const char* dir = std::getenv("ORTAMIR_SCHEME_PNG_DIR"))
            painter.Bitmap().save(QString::fromLocal8Bit(dir) + QStringLiteral("/small_scheme.png"));
    }
    const QImage& image() const { return painter.Bitmap(); }
};

// The smallest rectangle holding every dark pixel; empty when there is none.
QRect DarkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                bounds = bounds.united(QRect(x, y, 1, 1));
        }
    return bounds;
}

// A blank 400 x 400 field: white with the grid's light dots.
struct BlankField {
    TSchemePainter painter;
    BlankField()
    {
        painter.SetFieldSize({ 4, 4 });
        painter.DrawBackground();
    }
    QRect Text(TPixelPoint at, const std::string& text, scheme::TTextStyle style) const
    {
        const QSize size = painter.MeasureText(text, style);
        return QRect(at.X, at.Y, size.width(), size.height());
    }
};

struct ConversionCase {
    TPixelPoint pixel;
    TPixelPoint cell;
    friend void PrintTo(const ConversionCase& c, std::ostream* os)
    {
        *os << c.pixel.X << "," << c.pixel.Y << " -> " << c.cell.X << "," << c.cell.Y;
    }
};

class PixelToGridTable : public testing::TestWithParam<ConversionCase> { };
TEST_P(PixelToGridTable, RoundsHalfCellsUpAndTruncatesTowardZero)
{
    EXPECT_EQ(model::PixelToGrid(GetParam().pixel), GetParam().cell);
}
INSTANTIATE_TEST_SUITE_P(Table, PixelToGridTable,
    testing::Values(ConversionCase { { 149, 150 }, { 1, 2 } }, ConversionCase { { -49, 0 }, { 0, 0 } },
        ConversionCase { { -50, 49 }, { 0, 0 } }, ConversionCase { { -51, 50 }, { 0, 1 } },
        ConversionCase { { -150, 250 }, { -1, 3 } }, ConversionCase { { -151, 1049 }, { -1, 10 } }));

TEST(SchemeCoordinates, ViewAndImageDifferByTheScrollOffset)
{
    TSchemePainter painter;
    painter.ScrollOffset = { -250, -120 };
    struct Case {
        TPixelPoint view;
        TPixelPoint image;
    };
    for (const Case& c : { Case { { 0, 0 }, { 250, 120 } }, Case { { 30, 40 }, { 280, 160 } },
             Case { { -5, 7 }, { 245, 127 } } }) {
        EXPECT_EQ(painter.ViewToImage(c.view), c.image);
        EXPECT_EQ(painter.ImageToView(c.image), c.view);
    }
    EXPECT_EQ(painter.GridToView(3, 2), (TPixelPoint { 50, 80 }));
}

TEST(SchemePainter, BitmapFollowsTheFieldExtent)
{
    DrawnScheme s;
    EXPECT_EQ(s.project.GetExtent(), (model::TGridPoint { 5, 6 }));
    EXPECT_EQ(s.image().size(), QSize(800, 900));
    s.painter.SetFieldSize({ 12, 4 });
    EXPECT_EQ(s.image().size(), QSize(1200, 400));
    s.painter.SetFieldSize({ -3, 2 });
    EXPECT_TRUE(s.image().isNull());
}

TEST(SchemePainter, ViewportIsKeptAcrossFieldChangesAndCutToTheField)
{
    TSchemePainter painter;
    painter.SetFieldSize({ 8, 8 });
    painter.SetViewport(QRect(100, 50, 300, 300));
    painter.SetFieldSize({ 2, 2 });
    EXPECT_EQ(painter.Viewport(), QRect(100, 50, 100, 150));
    EXPECT_EQ(painter.Bitmap().size(), QSize(100, 150));
    painter.SetFieldSize({ 8, 8 });
    EXPECT_EQ(painter.Viewport(), QRect(100, 50, 300, 300));
    painter.ShowWholeField();
    EXPECT_EQ(painter.Bitmap().size(), QSize(800, 800));
}

TEST(SchemePainter, GridIsAStippleOfGreyDotsCoveringTheField)
{
    DrawnScheme s;
    const QColor grey = scheme::colors::GridDot;
    // Far from every element: the dots of both grid lines, one pixel in four.
    EXPECT_EQ(At(s.image(), 700, 800), grey);
    EXPECT_EQ(At(s.image(), 704, 800), grey);
    EXPECT_EQ(At(s.image(), 701, 800), Qt::white);
    EXPECT_EQ(At(s.image(), 700, 804), grey);
    EXPECT_EQ(At(s.image(), 700, 802), Qt::white);
    EXPECT_EQ(At(s.image(), 750, 850), Qt::white);
    // A field of 7.5 cells still gets its grid down to the last partial cell.
    s.painter.SetViewport(QRect(0, 0, 750, 850));
    s.painter.DrawBackground();
    EXPECT_EQ(At(s.image(), 700, 848), grey);
    EXPECT_EQ(At(s.image(), 748, 800), grey);
}

TEST(SchemePainter, SymbolsAndConnectionsStandWhereTheModelPutsThem)
{
    DrawnScheme s;
    const QImage& image = s.image();
    const QColor blue = scheme::colors::Line;
    // Line head 0101 at (100, 200): the bus bar's left edge, the box, the stub
    // to the connection point at x 154.
    EXPECT_EQ(At(image, 96, 180), blue);
    EXPECT_EQ(At(image, 130, 190), Qt::black);
    EXPECT_EQ(At(image, 150, 200), blue);
    // Its caption above: source name, " л." and the line name.
    EXPECT_GT(CountDark(image, QRect(60, 130, 90, 38)), 20);
    // The connection to node 1, and the node's circle.
    EXPECT_EQ(At(image, 200, 200), blue);
    EXPECT_GT(CountColor(image, QRect(295, 194, 11, 4), Qt::black), 0);
    // The bold node label above the node (its top side is free).
    EXPECT_GT(CountDark(image, QRect(285, 175, 30, 19)), 5);
    // The VDT halfway to load 2: its circle's white inside hides the connection.
    EXPECT_EQ(At(image, 370, 200), blue);
    EXPECT_EQ(At(image, 392, 200), Qt::white);
    EXPECT_EQ(At(image, 400, 185), blue);
    // Load 2 with its transformer: the bus, the two windings, the far bus.
    EXPECT_EQ(At(image, 500, 190), blue);
    EXPECT_EQ(At(image, 525, 185), blue);
    EXPECT_EQ(At(image, 565, 190), blue);
    // Its texts below the symbol: name, label, load name.
    EXPECT_GT(CountDark(image, QRect(494, 218, 73, 45)), 30);
    // Load 3 points down: its bus runs across, its connection comes from above.
    EXPECT_EQ(At(image, 290, 400), blue);
    EXPECT_EQ(At(image, 300, 300), blue);
    // The back-up link to its label at (600, 400), dark green.
    EXPECT_EQ(At(image, 450, 400), scheme::colors::Jumper);
    // The kinds set from the sections.
    const model::TParcelList& parcels = s.project.Sources.Items(0).Lines.Items(0).Parcels;
    EXPECT_EQ(parcels.Items(0).DrawItem.Kind, model::dkNode);
    EXPECT_EQ(parcels.Items(1).DrawItem.Kind, model::dkLoadTrans);
    EXPECT_EQ(parcels.Items(2).DrawItem.Kind, model::dkLoad);
    EXPECT_GE(s.changes, 1);
}

// The arrowhead's two strokes once reached (V+10, V-20) and (V+20, V-10);
// they end 10 and 15 pixels from V. V is (400, 200) on a connection going
// right: the tip is at (420, 180).
TEST(SchemePainter, TheVdtArrowheadEndsTenAndFifteenPixelsFromItsCentre)
{
    DrawnScheme s;
    const QImage& image = s.image();
    const QColor blue = scheme::colors::Line;
    // The strokes from the tip to (410, 185) and to (415, 190).
    EXPECT_GT(CountColor(image, QRect(413, 182, 3, 3), blue), 0);
    EXPECT_GT(CountColor(image, QRect(416, 185, 3, 3), blue), 0);
    // Where the old strokes ran, nothing is drawn.
    EXPECT_EQ(CountColor(image, QRect(410, 179, 5, 2), blue), 0); // towards (410, 180)
    EXPECT_EQ(CountColor(image, QRect(419, 186, 3, 4), blue), 0); // towards (420, 190)
}

// A connection shorter than the VDT's circle once lost both length texts.
TEST(SchemePainter, AShortVdtConnectionKeepsItsLengthTexts)
{
    BlankField f;
    model::TDrawItem parent;
    parent.Kind = model::dkNode;
    parent.X = 1;
    parent.Y = 1;
    model::TParcel parcel;
    parcel.EndName = "2";
    parcel.Length = 1;
    parcel.Wire = "АС-50";
    parcel.AddVdt().Position = 0.5;
    parcel.DrawItem.Kind = model::dkNode;
    parcel.DrawItem.Parent = &parent;
    // Moved to 20 pixels right of its parent's point (100, 100).
    f.painter.DrawParcelVdt(parcel, true, { 120, 100 }, "");
    // Both halves' texts stand above the connection.
    EXPECT_GT(CountDark(f.painter.Bitmap(), QRect(40, 40, 140, 38)), 20);
}

TEST(SchemePainter, SelectedElementsAreRed)
{
    DrawnScheme s;
    model::TLine& line = s.project.Sources.Items(0).Lines.Items(0);
    line.DrawItem.Selected = true;
    line.Parcels.Items(2).DrawItem.Selected = true;
    s.project.Sources.Items(0).ModeWorks.Items(0).DrawItem->Selected = true;
    s.painter.DrawScheme(s.project);
    EXPECT_EQ(At(s.image(), 96, 180), scheme::colors::Selected);
    EXPECT_EQ(At(s.image(), 290, 400), scheme::colors::Selected);
    EXPECT_EQ(At(s.image(), 450, 400), scheme::colors::Selected);
    EXPECT_EQ(At(s.image(), 500, 190), scheme::colors::Line);
}

TEST(SchemePainter, MovedElementFollowsTheMouse)
{
    DrawnScheme s;
    s.painter.Move = { true, model::dkLoad, 0, 0, 2, 0 };
    s.painter.MousePoint = { 600, 700 };
    s.painter.DrawScheme(s.project);
    EXPECT_EQ(At(s.image(), 590, 700), scheme::colors::Line); // the bus at the mouse
    EXPECT_NE(At(s.image(), 290, 400), scheme::colors::Line); // not at its cell
}

TEST(SchemePainter, LinkWhoseStartIsMissingIsLeftOut)
{
    DrawnScheme s;
    s.project.Sources.Items(0).ModeWorks.Items(0).JumperStart = "99";
    EXPECT_NO_THROW(s.painter.DrawScheme(s.project));
    EXPECT_NE(At(s.image(), 450, 400), scheme::colors::Jumper);
}

// Parent references and link flags are computed when the project changes,
// not at every redraw (they took most of a large scheme's redraw). A section
// added unannounced is linked at the next redraw all the same.
TEST(SchemePainter, LinksFollowTheProjectWhenItChanges)
{
    DrawnScheme s;
    model::TParcelList& parcels = s.project.Sources.Items(0).Lines.Items(0).Parcels;
    ASSERT_EQ(parcels.Items(2).DrawItem.Parent, &parcels.Items(0).DrawItem); // 1 - 3 leaves point 1
    parcels.Items(2).StartName = "2";
    s.painter.ModelChanged();
    s.painter.DrawScheme(s.project);
    EXPECT_EQ(parcels.Items(2).DrawItem.Parent, &parcels.Items(1).DrawItem); // now 2 - 3

    parcels.Add(fixtures::SchemeParcel("3", "4", 5, 4));
    s.painter.DrawScheme(s.project);
    EXPECT_EQ(parcels.Items(3).DrawItem.Parent, &parcels.Items(2).DrawItem);
    EXPECT_TRUE(parcels.Items(3).DrawItem.LinkLeft); // point 4 is reached from its left
}

TEST(SchemePainter, ViewportHoldsTheSamePixelsAsTheWholeField)
{
    DrawnScheme s;
    const QImage whole = s.image().copy();
    const QRect part(250, 150, 300, 280);
    s.painter.SetViewport(part);
    s.painter.DrawScheme(s.project);
    ASSERT_EQ(s.image().size(), part.size());
    EXPECT_EQ(s.image(), whole.copy(part));
}

TEST(SchemePainter, RubberLineDrawnTwiceLeavesTheBitmapAsItWas)
{
    DrawnScheme s;
    const QImage before = s.image().copy();
    s.painter.DrawRubberLine({ 120, 40 }, { 610, 530 });
    EXPECT_NE(s.image(), before);
    EXPECT_EQ(At(s.image(), 120, 40), Qt::black); // white inverted
    s.painter.DrawRubberLine({ 120, 40 }, { 610, 530 });
    EXPECT_EQ(s.image(), before);
    s.painter.DrawRubberFrame({ 10, 30 }, { 90, 30 });
    EXPECT_EQ(At(s.image(), 50, 30), Qt::black);
}

TEST(SchemePainter, DragLayerCoversTheHitElementInViewCoordinates)
{
    DrawnScheme s;
    s.painter.ScrollOffset = { -50, -100 };
    s.project.OnBeginDragItem = [&](const model::TDrawItem& item) { s.painter.BeginDragItem(item); };
    s.project.OnBeginDragLink = [&](const model::TDrawItem& item) { s.painter.BeginDragLink(item); };
    model::TSchemeHit hit;
    // The right edge of load 3's rectangle (kind 4 pointing down: 17 to each side).
    ASSERT_TRUE(s.project.HitTest({ 317, 400 }, hit));
    EXPECT_EQ(hit.Kind, model::dkLoad);
    EXPECT_EQ(hit.ParcelIndex, 2);
    const scheme::TDragLayer& layer = s.painter.DragLayer();
    EXPECT_TRUE(layer.Visible);
    EXPECT_EQ(layer.Location, QPoint(283 - 50, 394 - 100));
    EXPECT_EQ(layer.Bitmap.size(), QSize(34, 12));
    EXPECT_EQ(layer.Bitmap.pixelColor(5, 5).rgb(), scheme::colors::DragFill.rgb());
    EXPECT_EQ(layer.MasterAlpha, 125);
    EXPECT_FALSE(s.project.HitTest({ 318, 400 }, hit) && hit.ParcelIndex == 2 && hit.Kind == model::dkLoad);

    // Halfway along the vertical connection of load 3, 5 pixels off it.
    model::TSchemeHit link;
    ASSERT_TRUE(s.project.HitTestParcels({ 305, 300 }, link));
    EXPECT_EQ(link.Kind, model::hkParcelLink);
    EXPECT_EQ(link.ParcelIndex, 2);
    EXPECT_EQ(layer.Location, QPoint(300 - 4 - 50, 200 - 4 - 100));
    EXPECT_EQ(layer.Bitmap.size(), QSize(8, 208));
    EXPECT_EQ(layer.Bitmap.pixelColor(4, 100).rgb(), scheme::colors::DragLinkOutline.rgb());
    EXPECT_EQ(layer.Bitmap.pixelColor(0, 100).rgb(), QColor(Qt::white).rgb());
    s.painter.HideDragLayer();
    EXPECT_FALSE(layer.Visible);
}

TEST(SchemeTexts, LinkTextsStandAboveAHorizontalAndRightOfAVerticalConnection)
{
    using scheme::TTextStyle;
    {
        BlankField f;
        f.painter.DrawLinkText({ 100, 200 }, { 300, 200 }, "1.5", "АС-50");
        const QSize w = f.painter.MeasureText("АС-50", TTextStyle::Underline);
        const QSize l = f.painter.MeasureText("1.5", TTextStyle::Plain);
        const QRect wire(200 - w.width() / 2, 200 - 2 * w.height(), w.width(), w.height());
        const QRect length(200 - l.width() / 2, 200 - l.height(), l.width(), l.height());
        const QRect dark = DarkBounds(f.painter.Bitmap());
        EXPECT_TRUE(wire.united(length).contains(dark)) << dark.x() << "," << dark.y();
        EXPECT_LT(dark.bottom(), 200);
        EXPECT_LT(dark.top(), wire.bottom()); // the wire's text is there, on top
    }
    {
        BlankField f;
        f.painter.DrawLinkText({ 200, 100 }, { 200, 300 }, "1.5", "АС-50");
        const QSize w = f.painter.MeasureText("АС-50", TTextStyle::Underline);
        const QSize l = f.painter.MeasureText("1.5", TTextStyle::Plain);
        const QRect wire(202, 200 - w.height(), w.width(), w.height());
        const QRect length(202 + (w.width() - l.width()) / 2, 200, l.width(), l.height());
        const QRect dark = DarkBounds(f.painter.Bitmap());
        EXPECT_TRUE(wire.united(length).contains(dark));
        EXPECT_GT(dark.left(), 200);
        EXPECT_GE(dark.bottom(), 200 + l.height() / 2); // the length below the midpoint
    }
}

struct PointLabelCase {
    bool left, up, right, down;
    const char* where;
    friend void PrintTo(const PointLabelCase& c, std::ostream* os) { *os << c.where; }
};

class PointLabelTable : public testing::TestWithParam<PointLabelCase> { };
TEST_P(PointLabelTable, GoesToTheFirstFreeSide)
{
    BlankField f;
    model::TParcel parcel;
    parcel.EndName = "17";
    parcel.DrawItem.X = 2;
    parcel.DrawItem.Y = 2;
    const PointLabelCase& c = GetParam();
    parcel.DrawItem.LinkLeft = c.left;
    parcel.DrawItem.LinkUp = c.up;
    parcel.DrawItem.LinkRight = c.right;
    parcel.DrawItem.LinkDown = c.down;
    f.painter.DrawPointLabel(parcel);
    const QSize s = f.painter.MeasureText("17", scheme::TTextStyle::Bold);
    const int w = s.width();
    const int h = s.height();
    const std::string where = c.where;
    const TPixelPoint at = where == "above" ? TPixelPoint { 200 - w / 2, 194 - h }
        : where == "below"                  ? TPixelPoint { 200 - w / 2, 206 }
        : where == "left"                   ? TPixelPoint { 194 - w, 200 - h / 2 }
        : where == "right"                  ? TPixelPoint { 206, 200 - h / 2 }
                                            : TPixelPoint { 198 - w, 194 - h };
    const QRect expected = f.Text(at, "17", scheme::TTextStyle::Bold);
    const QRect dark = DarkBounds(f.painter.Bitmap());
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_TRUE(expected.contains(dark))
        << dark.x() << "," << dark.y() << " " << dark.width() << "x" << dark.height();
}
INSTANTIATE_TEST_SUITE_P(Table, PointLabelTable,
    testing::Values(PointLabelCase { true, false, true, true, "above" },
        PointLabelCase { true, true, true, false, "below" },
        PointLabelCase { false, true, true, true, "left" },
        PointLabelCase { true, true, false, true, "right" },
        PointLabelCase { true, true, true, true, "aboveleft" }));

// A line's first section is drawn joined to the line head whatever its start
// is called, as the calculation feeds it (with the head's own section deleted
// it was once drawn cut off); FirstSectionTest.cpp holds the painter, the
// drawing and the engine input side by side.
TEST(SchemePainter, AFirstSectionIsJoinedToTheHeadWhateverItsStart)
{
    struct Case {
        const char* line;
        const char* start;
    };
    for (const Case& c : { Case { "0101", "0101" }, Case { "101", "0101" }, Case { "0101", "7" } }) {
        DrawnScheme s;
        auto& line = s.project.Sources.Items(0).Lines.Items(0);
        line.Name = c.line;
        line.Parcels.Items(0).StartName = c.start;
        s.painter.ModelChanged();
        s.painter.DrawScheme(s.project);
        // The connection from the head's end (154, 200) to node 1 at (300, 200).
        EXPECT_EQ(At(s.image(), 230, 200).rgb(), scheme::colors::Line.rgb()) << c.start;
    }
}

// Painting sets each section's kind from its load: a project read from a file
// whose kinds disagreed once came out of its first drawing "changed".
TEST(SchemePainter, PaintingAProjectReadFromAFileLeavesItEqualToItsCopy)
{
    model::TProject written;
    fixtures::FillSmallScheme(written);
    auto& parcels = written.Sources.Items(0).Lines.Items(0).Parcels;
    parcels.Items(0).DrawItem.Kind = model::dkLoad;
    parcels.Items(1).DrawItem.Kind = model::dkNode;
    parcels.Items(2).DrawItem.Kind = model::dkLoadTrans;
    platform::TextWriter writer;
    written.SaveToText(writer);

    model::TProject project;
    platform::TextReader reader(writer.Bytes());
    project.LoadFromText(reader);
    model::TProject saved;
    saved.Assign(project);
    TSchemePainter painter;
    painter.SetFieldSize({ 9, 9 });
    painter.DrawScheme(project);
    EXPECT_TRUE(project.IsEqual(saved));
}

} // namespace
