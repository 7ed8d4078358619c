// A line's first section on the scheme, in the drawing and in the calculation:
// the engine input feeds it from the line head whatever its start is called,
// so the painter draws it joined to the head, the DXF export writes that
// connection, and the mouse finds it there. Since the head's own section
// could be deleted (or the first section given another start), the scheme and
// the drawing showed the line cut off while the report calculated it whole.
#include "app/dxf/SchemeDxf.h"
#include "app/scheme/SchemePainter.h"
#include "platform/TextFile.h"
#include "tests/app/dxf/DxfTestSupport.h"
#include "tests/model/EngineInputFixtures.h"
#include "tests/model/ProjectFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double Cell = 100.0 / 3; // drawing units per grid cell

// The network of the engine input tests; its line "0101" read back as "101",
// its head at (1, 2) pointing right, node 1 at (3, 2), load 2 at (5, 2), and
// its first section starting at `start`.
void Build(model::TProject& project, const std::string& start)
{
    project.Sources.Assign(*enginefixtures::Network());
    model::TLine& line = project.Sources.Items(0).Lines.Items(0);
    line.Name = "101";
    line.DrawItem.X = 1;
    line.DrawItem.Y = 2;
    line.Parcels.Items(0).StartName = start;
    line.Parcels.Items(0).DrawItem.X = 3;
    line.Parcels.Items(0).DrawItem.Y = 2;
    line.Parcels.Items(1).DrawItem.X = 5;
    line.Parcels.Items(1).DrawItem.Y = 2;
    // The other sources' lines out of the way, below.
    for (int s = 1; s < project.Sources.GetCount(); ++s)
        for (int l = 0; l < project.Sources.Items(s).Lines.GetCount(); ++l) {
            model::TLine& other = project.Sources.Items(s).Lines.Items(l);
            other.DrawItem.Y = 10 + 2 * l;
            for (int p = 0; p < other.Parcels.GetCount(); ++p) {
                other.Parcels.Items(p).DrawItem.X = 3 + 2 * p;
                other.Parcels.Items(p).DrawItem.Y = 10 + 2 * l;
            }
        }
}

bool Near(double a, double b)
{
    return std::fabs(a - b) < 0.01;
}

// The LINEs of colour 5 from `a` to `b` in the drawing.
int ConnectionsBetween(
    const std::vector<dxf_fixtures::Entity>& entities, model::TDrawingPoint a, model::TDrawingPoint b)
{
    int count = 0;
    for (const auto& e : dxf_fixtures::OfType(entities, "LINE"))
        count += e.Color() == dxf::dcLine && Near(e.Number(10), a.X) && Near(e.Number(20), a.Y)
            && Near(e.Number(11), b.X) && Near(e.Number(21), b.Y);
    return count;
}

struct FirstStart {
    const char* name;
    const char* start;
};

class FirstSection : public testing::TestWithParam<FirstStart> { };

TEST_P(FirstSection, PainterDrawingAndEngineInputAllJoinItToTheHead)
{
    model::TProject project;
    Build(project, GetParam().start);
    const enginefixtures::Catalogues catalogues;
    const model::TLine& line = project.Sources.Items(0).Lines.Items(0);

    // The calculation: the first section leaves the head (node 0), as the
    // "lin" header says with its end node 1.
    const model::TEngineInput input
        = model::MakeLineModeInput(project.Sources, 0, 0, false, catalogues.View());
    EXPECT_EQ(input.Lin.substr(0, input.Lin.find("\r\n")),
        "\xA8"
        "3101,1,0.5,2");

    // The scheme: a blue connection from the end of the head's symbol (154,
    // 200) to node 1 (300, 200).
    scheme::TSchemePainter painter;
    painter.SetFieldSize({ 8, 14 });
    painter.TransList = &catalogues.trans;
    painter.DrawScheme(project);
    const QImage& image = painter.Bitmap();
    for (int x : { 170, 230, 280 })
        EXPECT_EQ(image.pixelColor(x, 200).rgb(), scheme::colors::Line.rgb()) << x;
    EXPECT_EQ(line.Parcels.Items(0).DrawItem.Parent, &line.DrawItem);
    // Node 1's label stands above it: its connections leave left and right.
    EXPECT_TRUE(line.Parcels.Items(0).DrawItem.LinkLeft);

    // The mouse finds the connection where it is drawn.
    model::TSchemeHit hit;
    ASSERT_TRUE(project.HitTestParcels({ 230, 200 }, hit));
    EXPECT_EQ(hit.Kind, model::hkParcelLink);
    EXPECT_EQ(hit.SourceIndex, 0);
    EXPECT_EQ(hit.LineIndex, 0);
    EXPECT_EQ(hit.ParcelIndex, 0);

    // The drawing: the same connection, from 17 units ahead of the head.
    const auto path = fixtures::TempPath(std::string("first-section-") + GetParam().name + ".dxf");
    model::TTransList trans = catalogues.trans;
    dxf::ExportSchemeDxf(project, trans, path);
    const auto entities = dxf_fixtures::Entities(platform::ReadFileBytes(path));
    std::filesystem::remove(path);
    const int extentRow = project.GetExtent().Y;
    const double y = (extentRow - 2) * Cell;
    EXPECT_EQ(ConnectionsBetween(entities, { 1 * Cell + 17, y }, { 3 * Cell, y }), 1);
}

INSTANTIATE_TEST_SUITE_P(Starts, FirstSection,
    testing::Values(FirstStart { "HeadNameWithItsLeadingZero", "0101" }, // as a project file leaves it
        FirstStart { "HeadsOwnName", "101" }, //
        FirstStart { "VanishedNode", "7" }), // the head's own section deleted
    [](const testing::TestParamInfo<FirstStart>& info) { return std::string(info.param.name); });

// Any other section whose start is no section's end stays undrawn, as the
// check before a calculation refuses it.
TEST(FirstSectionOnly, ALaterSectionFromAVanishedPointStaysUndrawnAndIsRefused)
{
    model::TProject project;
    Build(project, "101");
    model::TLine& line = project.Sources.Items(0).Lines.Items(0);
    auto later = fixtures::Parcel("9", "3", 3, 4, 0.5);
    later->Wire = "АС-50";
    line.Parcels.Add(std::move(later));
    const enginefixtures::Catalogues catalogues;
    try {
        model::MakeLineModeInput(project.Sources, 0, 0, false, catalogues.View());
        ADD_FAILURE() << "no problem found";
    } catch (const model::EEngineInputError& e) {
        ASSERT_EQ(e.Problems().size(), 1u);
        EXPECT_EQ(e.Problems()[0].substr(0, e.Problems()[0].find('\n')),
            "Начальная точка «9» участка не найдена среди конечных точек линии.");
    }

    scheme::TSchemePainter painter;
    painter.SetFieldSize({ 8, 14 });
    painter.DrawScheme(project);
    EXPECT_EQ(line.Parcels.Items(2).DrawItem.Parent, nullptr);
    // Between node 1 (3, 2) and the point (3, 4): white.
    for (int y : { 250, 300, 350 })
        EXPECT_NE(painter.Bitmap().pixelColor(300, y).rgb(), scheme::colors::Line.rgb()) << y;
    model::TSchemeHit hit;
    EXPECT_FALSE(project.HitTestParcels({ 300, 350 }, hit));

    const auto path = fixtures::TempPath("later-section.dxf");
    model::TTransList trans = catalogues.trans;
    dxf::ExportSchemeDxf(project, trans, path);
    const auto entities = dxf_fixtures::Entities(platform::ReadFileBytes(path));
    std::filesystem::remove(path);
    const double top = project.GetExtent().Y;
    EXPECT_EQ(
        ConnectionsBetween(entities, { 3 * Cell, (top - 2) * Cell }, { 3 * Cell, (top - 4) * Cell }), 0);
}

} // namespace
