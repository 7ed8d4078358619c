// Assign and IsEqual of the model classes: the project's "changed" test
// compares the edited sources with a copy made by Assign.
#include "model/Source.h"

#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using model::TParcel;
using model::TSource;

namespace {

TEST(ModelCopy, SourceCopyIsDeepAndEqual)
{
    auto original = fixtures::SampleSource();
    TSource copy;
    copy.Assign(*original);
    EXPECT_TRUE(copy.IsEqual(*original));
    EXPECT_EQ(copy.Name, "ПС Северная");
    EXPECT_EQ(copy.Lines.GetCount(), 2);
    // Deep: the copy's sections are its own.
    copy.Lines.Items(0).Parcels.Items(0).Length = 5;
    // The sample's sections are built with length 1.0, so a 5 here would mean that both sources
    // share one section.
    EXPECT_EQ(original->Lines.Items(0).Parcels.Items(0).Length, 1.0);
    EXPECT_FALSE(copy.IsEqual(*original));
}

struct SourceChange {
    const char* name;
    std::function<void(TSource&)> change;
    // GoogleTest finds this by argument-dependent lookup and shows the row's name in messages; it
    // has no readable form of its own for the function member.
    friend void PrintTo(const SourceChange& c, std::ostream* os) { *os << c.name; }
};

class SourceIsEqualSees : public testing::TestWithParam<SourceChange> { };

// Each row starts from a fresh, equal copy and makes one change to it, so a field left out of the
// comparison fails under its own row.
TEST_P(SourceIsEqualSees, AChangeOf)
{
    auto original = fixtures::SampleSource();
    TSource copy;
    copy.Assign(*original);
    GetParam().change(copy);
    EXPECT_FALSE(copy.IsEqual(*original));
    // Asked the other way round too: after "vdt_removed" the VDT is missing from the left operand
    // in one call and from the right one in the other.
    EXPECT_FALSE(original->IsEqual(copy));
}

// The section from "1" to "2" of line "0201", the one in the sample with a load name, a
// transformer and a VDT. The VDT rows dereference that VDT, so the sample has to keep it here.
model::TParcel& LoadSection(TSource& s)
{
    return s.Lines.Items(0).Parcels.Items(1);
}

// A new value has to differ from the sample's, or the row would expect a difference where there is
// none: the number goes from 2 to 3 and XMin from 2.1 to 2.2.
INSTANTIATE_TEST_SUITE_P(Table, SourceIsEqualSees,
    testing::Values(SourceChange { "name", [](TSource& s) { s.Name = "ПС Южная"; } },
        SourceChange { "number", [](TSource& s) { s.Number = 3; } },
        SourceChange { "xmin", [](TSource& s) { s.XMin = 2.2; } },
        SourceChange { "mode_cut_node", [](TSource& s) { s.ModeWorks.Items(1).CutNode = "3"; } },
        SourceChange { "mode_count", [](TSource& s) { s.ModeWorks.Delete(0); } },
        SourceChange { "mode_position", [](TSource& s) { s.ModeWorks.Items(1).DrawItem->Y = 9; } },
        SourceChange { "line_name", [](TSource& s) { s.Lines.Items(1).Name = "0203"; } },
        SourceChange { "line_position", [](TSource& s) { s.Lines.Items(1).DrawItem.Y = 7; } },
        SourceChange { "section_load_name", [](TSource& s) { LoadSection(s).LoadName = "ТП-13"; } },
        SourceChange { "section_direction", [](TSource& s) { LoadSection(s).DrawItem.Direction = 2; } },
        SourceChange { "vdt_removed", [](TSource& s) { LoadSection(s).RemoveVdt(); } },
        SourceChange { "vdt_setting", [](TSource& s) { LoadSection(s).Vdt->Setting = 3; } },
        SourceChange { "vdt_position", [](TSource& s) { LoadSection(s).Vdt->Position = 0.4; } },
        SourceChange { "vdt_brand", [](TSource& s) { LoadSection(s).Vdt->Brand = "ВДТ-630"; } },
        SourceChange { "vdt_caption", [](TSource& s) { LoadSection(s).Vdt->Caption = "ВДТ-2"; } }));

TEST(ModelCopy, SectionCopyCarriesItsVdtWhole)
{
    auto source = fixtures::SampleSource();
    const TParcel& withVdt = LoadSection(*source);
    TParcel copy; // has no VDT of its own
    copy.Assign(withVdt);
    ASSERT_TRUE(copy.HasVdt());
    EXPECT_NE(copy.Vdt.get(), withVdt.Vdt.get());
    EXPECT_EQ(copy.Vdt->Brand, "ВДТ-1000");
    EXPECT_EQ(copy.Vdt->Position, 0.3);
    EXPECT_EQ(copy.Vdt->Setting, 2);
    EXPECT_EQ(copy.Vdt->Caption, "ВДТ");

    // Copying a section without a VDT removes the copy's VDT: "has a VDT" is
    // true exactly when there is one.
    copy.Assign(source->Lines.Items(0).Parcels.Items(0));
    EXPECT_FALSE(copy.HasVdt());
    EXPECT_EQ(copy.Vdt, nullptr);
}

TEST(ModelCopy, ModeCopyHasADrawItemOfItsOwn)
{
    auto source = fixtures::SampleSource();
    model::TModeWork& mode = source->ModeWorks.Items(1);
    mode.DrawItem->X = 2;
    model::TModeWork copy;
    copy.Assign(mode);
    // A mode reaches its draw item through a pointer. If Assign copied just the pointer, moving
    // the label would change both sides of the comparison and the move would go unnoticed.
    ASSERT_NE(copy.DrawItem, mode.DrawItem);
    EXPECT_EQ(copy.DrawItem->X, 2);
    EXPECT_TRUE(copy.IsEqual(mode));
    // Moving the live mode's label is a change the copy sees.
    mode.DrawItem->Selected = true;
    mode.DrawItem->MoveBy(3, 4);
    EXPECT_EQ(copy.DrawItem->X, 2);
    EXPECT_FALSE(copy.IsEqual(mode));
    EXPECT_EQ(mode.Caption(), "0201 - 0202");
}

TEST(ModelCopy, LineCopyTakesTheDrawItemContentAndNotSelection)
{
    auto line = fixtures::Line("0101", { { "0101", "1" } });
    line->DrawItem.X = 4;
    line->DrawItem.Selected = true;
    model::TLine copy;
    copy.Assign(*line);
    EXPECT_EQ(copy.DrawItem.X, 4);
    EXPECT_FALSE(copy.DrawItem.Selected);
    EXPECT_NE(&copy.DrawItem, &line->DrawItem);
    // The original is still selected and the copy is not, yet they are equal: selecting a line
    // does not count as a change to the project.
    EXPECT_TRUE(copy.IsEqual(*line));
}

TEST(ModelCopy, ListAssignReplacesTheWholeList)
{
    model::TSourceList a;
    a.Add(fixtures::SampleSource());
    model::TSourceList b;
    b.Add(fixtures::Source("x", 1));
    b.Add(fixtures::Source("y", 2));
    b.Assign(a);
    // The two sources that were in the list are gone: Assign replaces the content and does not
    // append, which would give 3.
    EXPECT_EQ(b.GetCount(), 1);
    EXPECT_TRUE(b.IsEqual(a));
    b.Assign(b); // self-assignment keeps the list
    EXPECT_EQ(b.GetCount(), 1);
    model::TSourceList empty;
    EXPECT_FALSE(empty.IsEqual(a));
}

} // namespace
