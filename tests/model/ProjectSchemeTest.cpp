// The project's scheme operations: hit tests, the draw item a hit names, moves,
// selection, extent and parent links.
#include "model/Project.h"

#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using model::TDrawItem;
using model::TPixelPoint;
using model::TProject;
using model::TSchemeHit;

namespace {

// Source 0: line "0101" at (1, 2) with sections 1 (2, 2) and 2 (3, 2), and a
// mode whose label sits at (1, 2) too; source 1: line "0201" at (1, 6) with one
// section 1 (2, 6).
void BuildScheme(TProject& project)
{
    auto first = fixtures::Source("A", 1);
    auto line = fixtures::Line("0101");
    line->DrawItem.X = 1;
    line->DrawItem.Y = 2;
    line->Parcels.Add(fixtures::Parcel("0101", "1", 2, 2));
    line->Parcels.Add(fixtures::Parcel("1", "2", 3, 2));
    first->Lines.Add(std::move(line));
    auto mode = fixtures::Mode("0101", "0201", "2", "1");
    mode->DrawItem->X = 1;
    mode->DrawItem->Y = 2;
    first->ModeWorks.Add(std::move(mode));
    project.Sources.Add(std::move(first));

    auto second = fixtures::Source("B", 2);
    auto other = fixtures::Line("0201");
    other->DrawItem.X = 1;
    other->DrawItem.Y = 6;
    other->Parcels.Add(fixtures::Parcel("0201", "1", 2, 6));
    second->Lines.Add(std::move(other));
    project.Sources.Add(std::move(second));
}

TSchemeHit Untouched()
{
    return { 77, 77, 77, 77, 77 };
}

struct HitCase {
    const char* name;
    TPixelPoint point;
    bool found;
    TSchemeHit expected;
};

class ProjectHitTest : public testing::TestWithParam<HitCase> { };

TEST_P(ProjectHitTest, NamesTheFirstElementHolding)
{
    TProject project;
    BuildScheme(project);
    std::vector<const TDrawItem*> dragged;
    project.OnBeginDragItem = [&](const TDrawItem& item) { dragged.push_back(&item); };
    TSchemeHit hit = Untouched();
    EXPECT_EQ(project.HitTest(GetParam().point, hit), GetParam().found);
    const TSchemeHit& e = GetParam().expected;
    EXPECT_EQ(hit.Kind, e.Kind);
    EXPECT_EQ(hit.SourceIndex, e.SourceIndex);
    EXPECT_EQ(hit.LineIndex, e.LineIndex);
    EXPECT_EQ(hit.ParcelIndex, e.ParcelIndex);
    EXPECT_EQ(hit.ModeIndex, e.ModeIndex);
    if (GetParam().found) {
        ASSERT_EQ(dragged.size(), 1u);
        EXPECT_EQ(dragged[0], project.DrawItemOfHit(hit));
    } else {
        EXPECT_TRUE(dragged.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProjectHitTest,
    testing::Values(
        // The mode label and the line head share the cell: the mode wins.
        HitCase { "mode_before_line_head", { 100, 200 }, true, { 5, 0, 77, 77, 0 } },
        // Only the line head reaches 150 (its symbol runs 56 pixels forward).
        HitCase { "line_head", { 150, 200 }, true, { 1, 0, 0, 77, 77 } },
        HitCase { "second_section", { 305, 195 }, true, { 2, 0, 0, 1, 77 } },
        HitCase { "other_source_section", { 200, 610 }, true, { 2, 1, 0, 0, 77 } },
        HitCase { "border_included", { 210, 210 }, true, { 2, 0, 0, 0, 77 } },
        HitCase { "nothing", { 250, 400 }, false, { 77, 77, 77, 77, 77 } }),
    [](const auto& info) { return info.param.name; });

TEST(ProjectScheme, HitTestOnAnEmptyProjectLeavesTheHitAlone)
{
    TProject project;
    TSchemeHit hit = Untouched();
    EXPECT_FALSE(project.HitTest({ 0, 0 }, hit));
    EXPECT_FALSE(project.HitTestParcels({ 0, 0 }, hit));
    EXPECT_EQ(hit.Kind, 77);
    EXPECT_EQ(hit.SourceIndex, 77);
}

TEST(ProjectScheme, HitTestParcelsNamesTheLastConnectionInReach)
{
    TProject project;
    BuildScheme(project);
    // A third section from node 1 going right too, so that the connections of
    // sections 1 and 2 (both from (2, 2)) lie on the same row.
    auto& line = project.Sources.Items(0).Lines.Items(0);
    line.Parcels.Add(fixtures::Parcel("1", "3", 4, 2));
    project.LinkParcelDrawItems();
    int drags = 0;
    project.OnBeginDragLink = [&](const TDrawItem&) { ++drags; };
    TSchemeHit hit = Untouched();
    ASSERT_TRUE(project.HitTestParcels({ 250, 202 }, hit));
    EXPECT_EQ(hit.Kind, model::hkParcelLink);
    EXPECT_EQ(hit.SourceIndex, 0);
    EXPECT_EQ(hit.LineIndex, 0);
    EXPECT_EQ(hit.ParcelIndex, 2);
    EXPECT_EQ(hit.ModeIndex, 77);
    EXPECT_EQ(drags, 2); // sections 1 and 2 both start a drag
}

TEST(ProjectScheme, DrawItemOfHitIsNoneWhereAListIsEmpty)
{
    TProject project;
    EXPECT_EQ(project.DrawItemOfHit({ 1, 0, 0, 0, 0 }), nullptr);
    project.Sources.Add(fixtures::Source("A", 1));
    EXPECT_EQ(project.DrawItemOfHit({ 1, 0, 0, 0, 0 }), nullptr);
    EXPECT_EQ(project.DrawItemOfHit({ 5, 0, 0, 0, 0 }), nullptr);
    project.Sources.Items(0).Lines.Add(fixtures::Line("0101"));
    EXPECT_EQ(project.DrawItemOfHit({ 2, 0, 0, 0, 0 }), nullptr);
    EXPECT_EQ(project.DrawItemOfHit({ 1, 0, 0, 0, 0 }), &project.Sources.Items(0).Lines.Items(0).DrawItem);
    // An index past a list that is not empty is a list error.
    EXPECT_THROW(project.DrawItemOfHit({ 1, 0, 3, 0, 0 }), model::EListError);
    EXPECT_THROW(project.DrawItemOfHit({ 1, 2, 0, 0, 0 }), model::EListError);
}

TEST(ProjectScheme, MoveHitItemToPutsTheElementAtTheNearestCell)
{
    TProject project;
    BuildScheme(project);
    const TPixelPoint p { 149, 250 };
    project.MoveHitItemTo(p, { 5, 0, 0, 0, 0 });
    EXPECT_EQ(project.Sources.Items(0).ModeWorks.Items(0).DrawItem->X, 1);
    EXPECT_EQ(project.Sources.Items(0).ModeWorks.Items(0).DrawItem->Y, 3);
    project.MoveHitItemTo({ 449, 751 }, { 1, 1, 0, 0, 0 });
    EXPECT_EQ(project.Sources.Items(1).Lines.Items(0).DrawItem.X, 4);
    EXPECT_EQ(project.Sources.Items(1).Lines.Items(0).DrawItem.Y, 8);
    project.MoveHitItemTo({ 0, 0 }, { 3, 0, 0, 1, 0 });
    EXPECT_EQ(project.Sources.Items(0).Lines.Items(0).Parcels.Items(1).DrawItem.X, 0);
    TProject empty;
    empty.MoveHitItemTo(p, { 5, 3, 3, 3, 3 }); // no source: nothing happens
}

std::vector<bool> Selection(TProject& project)
{
    std::vector<bool> result;
    for (int s = 0; s < project.Sources.GetCount(); ++s) {
        auto& source = project.Sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            auto& line = source.Lines.Items(l);
            result.push_back(line.DrawItem.Selected);
            for (int p = 0; p < line.Parcels.GetCount(); ++p)
                result.push_back(line.Parcels.Items(p).DrawItem.Selected);
        }
        for (int m = 0; m < source.ModeWorks.GetCount(); ++m)
            result.push_back(source.ModeWorks.Items(m).DrawItem->Selected);
    }
    return result;
}

TEST(ProjectScheme, SelectLineTakesItsSectionsAndJumperModes)
{
    TProject project;
    BuildScheme(project);
    project.SelectLine({ 1, 0, 0, 0, 0 });
    EXPECT_EQ(Selection(project), (std::vector<bool> { true, true, true, true, false, false }));
    project.ClearSelection();
    EXPECT_EQ(Selection(project), std::vector<bool>(6, false));
}

TEST(ProjectScheme, SelectAllStopsAtTheFirstSourceWithoutLines)
{
    TProject project;
    project.Sources.Add(fixtures::Source("empty", 1));
    BuildScheme(project);
    project.SelectAll();
    EXPECT_EQ(Selection(project), std::vector<bool>(6, false));
}

TEST(ProjectScheme, SelectAllStopsAtTheFirstLineWithoutSections)
{
    TProject project;
    BuildScheme(project);
    auto& source = project.Sources.Items(0);
    source.Lines.Add(fixtures::Line("0102")); // no sections
    source.Lines.Add(fixtures::Line("0103", { { "0103", "1" } }));
    project.SelectAll();
    // Line 0101 with its sections, line 0102's head, not line 0103, then the
    // mode of 0101; source 1 stays unselected.
    EXPECT_EQ(
        Selection(project), (std::vector<bool> { true, true, true, true, false, false, true, false, false }));
}

TEST(ProjectScheme, ShiftAllLeavesTheModesOfASourceWithoutLines)
{
    TProject project;
    BuildScheme(project);
    auto lonely = fixtures::Source("C", 3);
    lonely->ModeWorks.Add(fixtures::Mode("0301"));
    project.Sources.Add(std::move(lonely));
    project.ShiftAll(1, 0);
    EXPECT_EQ(project.Sources.Items(0).ModeWorks.Items(0).DrawItem->X, 2);
    EXPECT_EQ(project.Sources.Items(0).Lines.Items(0).Parcels.Items(1).DrawItem.X, 4);
    EXPECT_EQ(project.Sources.Items(1).Lines.Items(0).DrawItem.X, 2);
    EXPECT_EQ(project.Sources.Items(2).ModeWorks.Items(0).DrawItem->X, 0);
}

TEST(ProjectScheme, MoveSelectedMovesOnlySelectedItems)
{
    TProject project;
    BuildScheme(project);
    project.SelectLine({ 1, 1, 0, 0, 0 });
    project.MoveSelected(0, -2);
    EXPECT_EQ(project.Sources.Items(1).Lines.Items(0).DrawItem.Y, 4);
    EXPECT_EQ(project.Sources.Items(1).Lines.Items(0).Parcels.Items(0).DrawItem.Y, 4);
    EXPECT_EQ(project.Sources.Items(0).Lines.Items(0).DrawItem.Y, 2);
}

TEST(ProjectScheme, ExtentAndMaxParcelCount)
{
    TProject project;
    EXPECT_EQ(project.GetExtent(), (model::TGridPoint { 0, 0 }));
    EXPECT_EQ(project.MaxParcelCount(), 0);
    // Only mode labels: they do not count.
    auto modesOnly = fixtures::Source("M", 1);
    modesOnly->ModeWorks.Add(fixtures::Mode("0101"));
    modesOnly->ModeWorks.Items(0).DrawItem->X = 9;
    modesOnly->ModeWorks.Items(0).DrawItem->Y = 9;
    project.Sources.Add(std::move(modesOnly));
    EXPECT_EQ(project.GetExtent(), (model::TGridPoint { 0, 0 }));
    BuildScheme(project);
    EXPECT_EQ(project.GetExtent(), (model::TGridPoint { 3, 6 }));
    EXPECT_EQ(project.MaxParcelCount(), 2);
}

TEST(ProjectScheme, LinkParcelDrawItemsSetsParents)
{
    TProject project;
    auto source = fixtures::Source("A", 1);
    source->Lines.Add(fixtures::Line("0101", { { "0101", "1" }, { "1", "2" }, { "9", "3" }, { "2", "4" } }));
    project.Sources.Add(std::move(source));
    project.LinkParcelDrawItems();
    auto& line = project.Sources.Items(0).Lines.Items(0);
    EXPECT_EQ(line.Parcels.Items(0).DrawItem.Parent, &line.DrawItem);
    EXPECT_EQ(line.Parcels.Items(1).DrawItem.Parent, &line.Parcels.Items(0).DrawItem);
    EXPECT_EQ(line.Parcels.Items(2).DrawItem.Parent, nullptr); // no section ends at "9"
    EXPECT_EQ(line.Parcels.Items(3).DrawItem.Parent, &line.Parcels.Items(1).DrawItem);
}

// The first section is joined to the line head whatever its start is called,
// as the calculation feeds it: with the head's own section deleted, the next
// one starts at a point that is gone, and the scheme once showed it cut off
// while the report calculated it fed from the head.
TEST(ProjectScheme, TheFirstSectionIsJoinedToTheHeadWhateverItsStart)
{
    struct Case {
        const char* line;
        const char* start;
    };
    const Case cases[] = {
        { "0101", "0101" },
        { "101", "0101" }, // a line read back without its leading zero
        { "0101", " 101" },
        { "0101", "1" }, // the section from the head was deleted
        { "0101", "0102" },
    };
    for (const Case& c : cases) {
        TProject project;
        auto source = fixtures::Source("A", 1);
        source->Lines.Add(fixtures::Line(c.line, { { c.start, "2" }, { "2", "3" }, { "1", "4" } }));
        project.Sources.Add(std::move(source));
        project.LinkParcelDrawItems();
        const auto& line = project.Sources.Items(0).Lines.Items(0);
        EXPECT_EQ(line.Parcels.Items(0).DrawItem.Parent, &line.DrawItem) << c.line << " / " << c.start;
        EXPECT_EQ(line.Parcels.Items(1).DrawItem.Parent, &line.Parcels.Items(0).DrawItem);
        // A later section from a point that is no section's end stays alone.
        EXPECT_EQ(line.Parcels.Items(2).DrawItem.Parent, nullptr);
    }
}

// What the scheme does not draw is not found: the label of a mode without a
// back-up link (a line alone, or a link whose start point was deleted), and
// the connection of a section that starts at no point. Hovering there once
// showed the hover box all the same.
TEST(ProjectScheme, HitTestsFindOnlyWhatIsDrawn)
{
    TProject project;
    BuildScheme(project);
    auto& source = project.Sources.Items(0);
    auto alone = fixtures::Mode("0101");
    alone->DrawItem->X = 5;
    alone->DrawItem->Y = 4;
    source.ModeWorks.Add(std::move(alone));
    project.LinkParcelDrawItems();
    TSchemeHit hit = Untouched();
    EXPECT_FALSE(project.HitTest({ 500, 400 }, hit));
    ASSERT_TRUE(project.HitTest({ 100, 200 }, hit));
    EXPECT_EQ(hit.Kind, model::dkModeWork); // its link starts at point "2"

    // Without the section ending at "2" the link and its label are gone: the
    // line head under the label is found.
    auto& parcels = source.Lines.Items(0).Parcels;
    parcels.Delete(1);
    project.LinkParcelDrawItems();
    hit = Untouched();
    ASSERT_TRUE(project.HitTest({ 100, 200 }, hit));
    EXPECT_EQ(hit.Kind, model::dkLineHead);

    // A later section from a point that is no section's end is drawn without
    // a connection: none of it is found, neither toward the head nor at its
    // point.
    parcels.Add(fixtures::Parcel("9", "5", 3, 7));
    project.LinkParcelDrawItems();
    ASSERT_EQ(parcels.Items(parcels.GetCount() - 1).DrawItem.Parent, nullptr);
    hit = Untouched();
    EXPECT_FALSE(project.HitTestParcels({ 300, 600 }, hit));
    EXPECT_FALSE(project.HitTestParcels({ 303, 700 }, hit));
    EXPECT_EQ(hit.Kind, 77);
}

TEST(ProjectScheme, DrawnBoundsTakeHeadsSectionsAndDrawnLinkLabels)
{
    TProject project;
    model::TGridPoint least;
    model::TGridPoint most;
    EXPECT_FALSE(project.GetDrawnBounds(least, most));
    BuildScheme(project);
    auto& source = project.Sources.Items(0);
    source.ModeWorks.Items(0).DrawItem->X = -2; // a drawn link's label
    source.ModeWorks.Items(0).DrawItem->Y = 9;
    auto alone = fixtures::Mode("0101"); // not drawn
    alone->DrawItem->X = 40;
    alone->DrawItem->Y = -5;
    source.ModeWorks.Add(std::move(alone));
    ASSERT_TRUE(project.GetDrawnBounds(least, most));
    EXPECT_EQ(least, (model::TGridPoint { -2, 2 }));
    EXPECT_EQ(most, (model::TGridPoint { 3, 9 }));
}

} // namespace
