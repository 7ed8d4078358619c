// The scheme export: what a small project draws, where its elements stand, and
// the edge cases of an empty project, a branch point with a transformer brand,
// and back-up links without a start.
#include "app/dxf/SchemeDxf.h"
#include "model/Project.h"
#include "model/TransList.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include "DxfTestSupport.h"
#include "SchemeDxfFixtures.h"
#include "tests/model/ProjectFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using dxf_fixtures::Entity;

constexpr double Cell = 100.0 / 3; // drawing units per grid cell

class SchemeDxfExport : public testing::Test {
protected:
    SchemeDxfExport()
    {
        dxf_fixtures::SampleProject(project);
        dxf_fixtures::SampleTrans(trans);
    }
    ~SchemeDxfExport() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::vector<Entity> Export()
    {
        dxf::ExportSchemeDxf(project, trans, path);
        return dxf_fixtures::Entities(platform::ReadFileBytes(path));
    }
    model::TSource& Source() { return project.Sources.Items(0); }
    model::TParcel& Parcel(int line, int index) { return Source().Lines.Items(line).Parcels.Items(index); }

    model::TProject project;
    model::TTransList trans;
    std::filesystem::path path = fixtures::TempPath("scheme.dxf");
};

std::map<std::string, int> Counts(const std::vector<Entity>& entities)
{
    std::map<std::string, int> counts;
    for (const Entity& e : entities) {
        ++counts[e.Type];
        ++counts["colour " + std::to_string(e.Color())];
    }
    return counts;
}

const Entity* FindText(const std::vector<Entity>& entities, const std::string& text)
{
    for (const Entity& e : entities)
        if (e.Type == "TEXT" && e.Value(1) == text)
            return &e;
    return nullptr;
}

TEST(SchemeDxfExportEmpty, AProjectWithoutSourcesGivesTheEmptyDrawing)
{
    model::TProject project;
    model::TTransList trans;
    const auto path = fixtures::TempPath("empty-scheme.dxf");
    dxf::ExportSchemeDxf(project, trans, path);
    EXPECT_EQ(platform::ReadFileBytes(path),
        std::string(dxf::DxfHeader) + "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
    std::filesystem::remove(path);
}

TEST_F(SchemeDxfExport, DrawsEveryElementOfTheSmallProject)
{
    // Line heads 2 x (1 circle, 10 lines, 2 texts); the node 1 (dot, connection,
    // pair, name); the load 2 (dot, connection, pair, load symbol with
    // transformer: 3 circles and 4 lines, its pair and name); the VDT load 3
    // (bar and dot, VDT circle and arrow, two pieces with their pairs, caption,
    // its pair); the node 5; the back-up link (line, pair, two-line end label).
    const std::map<std::string, int> counts = Counts(Export());
    EXPECT_EQ(counts.at("CIRCLE"), 10);
    EXPECT_EQ(counts.at("LINE"), 42);
    EXPECT_EQ(counts.at("TEXT"), 26);
    EXPECT_EQ(counts.at("colour 3"), 1);
    EXPECT_EQ(counts.at("colour 5"), 27);
    EXPECT_EQ(counts.at("colour 0"), 50);
    EXPECT_EQ(counts.count("colour -1"), 0u);
}

TEST_F(SchemeDxfExport, SetsTheKindsOfTheSectionsAsTheScreenDoes)
{
    Export();
    EXPECT_EQ(Parcel(0, 0).DrawItem.Kind, model::dkNode); // no power, a transformer brand
    EXPECT_EQ(Parcel(0, 1).DrawItem.Kind, model::dkLoadTrans);
    EXPECT_EQ(Parcel(0, 2).DrawItem.Kind, model::dkLoad);
    EXPECT_EQ(Parcel(1, 0).DrawItem.Kind, model::dkNode);
}

TEST_F(SchemeDxfExport, ABranchPointWithATransformerBrandHasNoTransformer)
{
    // Radius 5: the two windings of load 2 and the VDT of load 3, nothing at node 1.
    std::vector<std::pair<double, double>> centres;
    for (const Entity& e : dxf_fixtures::OfType(Export(), "CIRCLE"))
        if (e.Number(40) == 5)
            centres.emplace_back(e.Number(10), e.Number(20));
    ASSERT_EQ(centres.size(), 3u);
    EXPECT_NEAR(centres[0].first, 4 * Cell + 8, 1e-4);
    EXPECT_NEAR(centres[1].first, 4 * Cell + 13, 1e-4);
    EXPECT_NEAR(centres[2].first, 2 * Cell, 1e-4); // the VDT, between node 1 and load 3
    EXPECT_NEAR(centres[2].second, 3 * Cell, 1e-4);
}

TEST_F(SchemeDxfExport, RowZeroIsAtTheTopOfTheDrawing)
{
    const auto entities = Export();
    double top = -1e9;
    double bottom = 1e9;
    for (const Entity& e : dxf_fixtures::OfType(entities, "CIRCLE")) {
        top = std::max(top, e.Number(20));
        bottom = std::min(bottom, e.Number(20));
    }
    // The largest row used is 4 (line 0102): row 0 is 4 cells up, row 4 at 0.
    EXPECT_NEAR(top, 4 * Cell, 1e-4);
    EXPECT_NEAR(bottom, 0, 1e-4);
    const auto& first = dxf_fixtures::OfType(entities, "CIRCLE").front(); // line head 0101
    EXPECT_EQ(first.Number(40), 1);
    EXPECT_NEAR(first.Number(10), 0, 1e-4);
    EXPECT_NEAR(first.Number(20), 4 * Cell, 1e-4);
}

TEST_F(SchemeDxfExport, TheFirstConnectionLeavesTheEndOfTheLineHead)
{
    const auto entities = Export();
    const auto lines = dxf_fixtures::OfType(entities, "LINE");
    const auto connection = std::find_if(lines.begin(), lines.end(), [](const Entity& e) {
        return e.Color() == 5 && std::abs(e.Number(10) - 17) < 1e-4
            && std::abs(e.Number(11) - 2 * Cell) < 1e-4;
    });
    ASSERT_NE(connection, lines.end());
    EXPECT_NEAR(connection->Number(20), 4 * Cell, 1e-4);
    // Its texts: the wire over the length, 4 units above the midpoint.
    const Entity* wire = FindText(entities, "АС-70");
    ASSERT_NE(wire, nullptr);
    EXPECT_NEAR(wire->Number(11), (17 + 2 * Cell) / 2, 1e-4);
    EXPECT_NEAR(wire->Number(21), 4 * Cell + 4, 1e-4);
    EXPECT_NE(FindText(entities, "1.50"), nullptr);
}

// The symbol once ended with its stub from P+18u to P+21u and its bar at
// P+21u; it ends with the stub from the second winding's centre P+13u to P+16u
// and the bar at P+16u.
TEST_F(SchemeDxfExport, TheTransformerSymbolEndsWithItsBarSixteenUnitsOut)
{
    const auto entities = Export();
    const double x = 4 * Cell;
    const double y = 4 * Cell;
    int stub = 0, bar = 0, beyond = 0;
    for (const Entity& e : dxf_fixtures::OfType(entities, "LINE")) {
        const double x1 = e.Number(10), y1 = e.Number(20), x2 = e.Number(11), y2 = e.Number(21);
        const bool onAxis = std::abs(y1 - y) < 1e-4 && std::abs(y2 - y) < 1e-4;
        if (onAxis && std::abs(x1 - (x + 13)) < 1e-4 && std::abs(x2 - (x + 16)) < 1e-4)
            ++stub;
        if (std::abs(x1 - (x + 16)) < 1e-4 && std::abs(x2 - (x + 16)) < 1e-4 && std::abs(y1 - (y - 5)) < 1e-4
            && std::abs(y2 - (y + 5)) < 1e-4)
            ++bar;
        if (std::abs(y1 - y) < 5 + 1e-4 && std::abs(y2 - y) < 5 + 1e-4
            && (std::abs(x1 - (x + 21)) < 1e-4 || std::abs(x2 - (x + 21)) < 1e-4))
            ++beyond;
    }
    EXPECT_EQ(stub, 1);
    EXPECT_EQ(bar, 1);
    EXPECT_EQ(beyond, 0);
}

TEST_F(SchemeDxfExport, LoadTextsStandUnderAHorizontalLoadAndBesideAVerticalOne)
{
    const auto entities = Export();
    // Load 2 points right: its box reaches 5 below the point; the pair and the
    // name stand under it, centred on the box.
    const Entity* name2 = FindText(entities, "2");
    const Entity* label2 = FindText(entities, "250/250");
    const Entity* loadName = FindText(entities, "ТП-1");
    ASSERT_TRUE(name2 && label2 && loadName);
    const double boxCentre = 4 * Cell + 10;
    EXPECT_NEAR(name2->Number(11), boxCentre, 1e-4);
    EXPECT_LT(name2->Number(21) + 2.5, 4 * Cell - 5);
    EXPECT_NEAR(label2->Number(21), name2->Number(21) - 3.3, 1e-4);
    EXPECT_NEAR(loadName->Number(11), boxCentre, 1e-4);
    EXPECT_NEAR(loadName->Number(21), label2->Number(21) - 2.9, 1e-4);
    // Load 3 points down: its texts end 1 unit left of its box.
    const Entity* name3 = FindText(entities, "3");
    const Entity* label3 = FindText(entities, "--/40");
    ASSERT_TRUE(name3 && label3);
    EXPECT_LT(name3->Number(11), 2 * Cell - 6);
    EXPECT_NEAR(name3->Number(11), label3->Number(11), 1e-4);
}

TEST_F(SchemeDxfExport, TheVdtSplitsItsConnectionAndLabelsThePieceFromTheStart)
{
    const auto entities = Export();
    // Node 1 at row 0 to load 3 at row 2: down, the VDT at row 1.
    const Entity* position = FindText(entities, "0.30");
    const Entity* rest = FindText(entities, "0.70");
    ASSERT_TRUE(position && rest);
    EXPECT_GT(position->Number(21), 3 * Cell);
    EXPECT_LT(rest->Number(21), 3 * Cell);
    const Entity* caption = FindText(entities, "ВДТ");
    ASSERT_NE(caption, nullptr);
    EXPECT_LT(caption->Number(11), 2 * Cell - 6);
}

TEST_F(SchemeDxfExport, AVdtOnAConnectionRunningUpStillLabelsThePieceFromTheStart)
{
    // Load 3 moved above node 1: the piece from node 1 is now the lower one.
    Parcel(0, 2).DrawItem.Y = -2;
    const auto entities = Export();
    const Entity* position = FindText(entities, "0.30");
    const Entity* rest = FindText(entities, "0.70");
    ASSERT_TRUE(position && rest);
    // The largest row is now 4 and node 1 stands at row 0, the VDT at row -1.
    EXPECT_LT(position->Number(21), 5 * Cell);
    EXPECT_GT(rest->Number(21), 5 * Cell);
}

TEST_F(SchemeDxfExport, BranchPointNamesStandOnAFreeSide)
{
    const auto entities = Export();
    // Node 1 links left, right and down: its name stands above it.
    const Entity* name = FindText(entities, "1");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->Number(11), 2 * Cell, 1e-4);
    EXPECT_NEAR(name->Number(21), 4 * Cell + 1.45, 1e-4);
}

TEST_F(SchemeDxfExport, TheBackupLinkRunsFromItsStartToTheModesLabel)
{
    const auto entities = Export();
    std::vector<Entity> backup;
    for (const Entity& e : entities)
        if (e.Color() == 3)
            backup.push_back(e);
    ASSERT_EQ(backup.size(), 1u);
    EXPECT_EQ(backup[0].Type, "LINE");
    EXPECT_NEAR(backup[0].Number(10), 2 * Cell, 1e-4);
    EXPECT_NEAR(backup[0].Number(20), 2 * Cell, 1e-4);
    EXPECT_NEAR(backup[0].Number(11), 3 * Cell, 1e-4);
    EXPECT_NEAR(backup[0].Number(21), -1 * Cell, 1e-4);
    // The end label under the mode's point (the start lies above it).
    const Entity* label = FindText(entities, "5/л.0102 ПС");
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->Number(11), 3 * Cell, 1e-4);
    EXPECT_NEAR(label->Number(21), -Cell - 1 - 2.9, 1e-4);
    EXPECT_NE(FindText(entities, "Южная"), nullptr);
    EXPECT_NE(FindText(entities, "0.50"), nullptr);
}

TEST_F(SchemeDxfExport, AModeWithoutAJumperStartDrawsNothing)
{
    const auto before = Counts(Export());
    Source().ModeWorks.Items(1).JumperStart.clear();
    const auto after = Counts(Export());
    EXPECT_EQ(after.count("colour 3"), 0u);
    EXPECT_EQ(after.at("LINE"), before.at("LINE") - 2);
    EXPECT_EQ(after.at("TEXT"), before.at("TEXT") - 4);
}

TEST_F(SchemeDxfExport, ALinkWhoseStartIsGoneIsLeftOut)
{
    Source().ModeWorks.Items(1).JumperStart = "99";
    auto counts = Counts(Export());
    EXPECT_EQ(counts.count("colour 3"), 0u);
    Source().ModeWorks.Items(1).JumperStart = "3";
    Source().ModeWorks.Items(1).From = "0199";
    counts = Counts(Export());
    EXPECT_EQ(counts.count("colour 3"), 0u);
}

TEST_F(SchemeDxfExport, ParentsAreRebuiltBeforeDrawing)
{
    // A stale parent left from before an edit is not followed.
    Parcel(0, 1).DrawItem.Parent = &Parcel(1, 0).DrawItem;
    Export();
    EXPECT_EQ(Parcel(0, 1).DrawItem.Parent, &Parcel(0, 0).DrawItem);
}

TEST_F(SchemeDxfExport, AFileThatCannotBeWrittenFailsAndLeavesTheTargetAlone)
{
    // The target is a folder: the drawing cannot replace it.
    std::filesystem::create_directory(path);
    platform::WriteFileAtomically(path / "inside.txt", "kept");
    EXPECT_THROW(dxf::ExportSchemeDxf(project, trans, path), platform::EInOutError);
    EXPECT_EQ(platform::ReadFileBytes(path / "inside.txt"), "kept");
    std::filesystem::remove_all(path);
}

struct LabelCase {
    const char* name;
    bool left, up, right, down;
    double x; // the first line's centre, for the name "12" at (0, 0)
    double y;
    friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }
};

class PointLabel : public testing::TestWithParam<LabelCase> { };
TEST_P(PointLabel, TakesTheFirstFreeSide)
{
    dxf::TAcadDxf writer;
    writer.Open(fixtures::TempPath("label.dxf"));
    dxf::TSchemeDxf scheme(writer, 0);
    model::TDrawItem item(model::dkNode);
    item.LinkLeft = GetParam().left;
    item.LinkUp = GetParam().up;
    item.LinkRight = GetParam().right;
    item.LinkDown = GetParam().down;
    scheme.DrawPointLabel(item, "12");
    const auto texts = dxf_fixtures::OfType(dxf_fixtures::Entities(writer.Bytes()), "TEXT");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].Number(11), GetParam().x, 1e-4);
    EXPECT_NEAR(texts[0].Number(21), GetParam().y, 1e-4);
}
// "12": W = 5, H = 2.9.
INSTANTIATE_TEST_SUITE_P(Table, PointLabel,
    testing::Values(LabelCase { "UpFreeAbove", true, false, true, true, 0, 1.45 },
        LabelCase { "DownFreeBelow", true, true, true, false, 0, -4 - 1.45 },
        LabelCase { "LeftFreeLeft", false, true, true, true, -1 - 2.5, -1 },
        LabelCase { "RightFreeRight", true, true, false, true, 1 + 2.5, -1 },
        LabelCase { "AllUsedAboveLeft", true, true, true, true, -1 - 2.5, -1 + 2.9 }),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

struct EndLabelCase {
    const char* name;
    dxf::TDrawingPoint start;
    double x; // the end label's first line, the mode's point at (0, 0)
    double y;
    friend void PrintTo(const EndLabelCase& c, std::ostream* os) { *os << c.name; }
};

class BackupEndLabel : public testing::TestWithParam<EndLabelCase> { };
TEST_P(BackupEndLabel, StandsOnTheFarSideFromTheStart)
{
    dxf::TAcadDxf writer;
    writer.Open(fixtures::TempPath("mode.dxf"));
    dxf::TSchemeDxf scheme(writer, 0);
    model::TDrawItem item(model::dkModeWork);
    scheme.DrawModeWork(GetParam().start, item, "А-35", 0.5, "5/л.0102");
    const dxf_fixtures::Entity* label = nullptr;
    const auto entities = dxf_fixtures::Entities(writer.Bytes());
    for (const auto& e : entities)
        if (e.Type == "TEXT" && e.Value(1) == "5/л.0102")
            label = &e;
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->Number(11), GetParam().x, 1e-4);
    EXPECT_NEAR(label->Number(21), GetParam().y, 1e-4);
}
// "5/л.0102": W = 20, H = 2.9.
INSTANTIATE_TEST_SUITE_P(Table, BackupEndLabel,
    testing::Values(EndLabelCase { "StartBelowLabelAbove", { 10, -30 }, 0, 1 + 1.45 },
        EndLabelCase { "StartAboveLabelBelow", { -10, 30 }, 0, -1 - 1.45 },
        EndLabelCase { "DiagonalFromBelowAbove", { 30, -30 }, 0, 1 + 1.45 },
        EndLabelCase { "StartLeftLabelRight", { -30, 10 }, 1 + 10, 0 },
        EndLabelCase { "StartRightLabelLeft", { 30, 10 }, -1 - 10, 0 }),
    [](const testing::TestParamInfo<EndLabelCase>& info) { return std::string(info.param.name); });

} // namespace
