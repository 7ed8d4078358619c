// Look-ups, line names and line codes of the network model.
#include "model/ModelErrors.h"
#include "model/Source.h"
#include "model/TransList.h"

#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using model::TLine;
using model::TSource;

namespace {

struct LineCodeCase {
    int number;
    int lineIndex;
    const char* code;
    friend void PrintTo(const LineCodeCase& c, std::ostream* os) { *os << c.code; }
};

class SourceLineCode : public testing::TestWithParam<LineCodeCase> { };

// The code is the source number followed by the line's index plus one, padded to two digits.
// Source 5 with index 11 gives "5" and "12", so "512"; source 1 is written as 31, so index 0 gives
// "3101". Index 99 needs three digits and gives "2100" for source 2.
TEST_P(SourceLineCode, WritesSourceOneAs31)
{
    TSource source;
    source.Number = GetParam().number;
    EXPECT_EQ(source.LineCode(GetParam().lineIndex), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Table, SourceLineCode,
    testing::Values(LineCodeCase { 1, 0, "3101" }, LineCodeCase { 5, 11, "512" },
        LineCodeCase { 12, 0, "1201" }, LineCodeCase { 1, 9, "3110" }, LineCodeCase { 2, 99, "2100" }));

struct SetNumberCase {
    const char* name;
    int sourceNumber;
    const char* result; // null: a conversion error
    friend void PrintTo(const SetNumberCase& c, std::ostream* os) { *os << c.name << " " << c.sourceNumber; }
};

class LineSetSourceNumber : public testing::TestWithParam<SetNumberCase> { };

TEST_P(LineSetSourceNumber, RebuildsTheName)
{
    // The first section starts at the line's own name and has to follow it; the second starts at
    // node "1" and must not. In the row whose line is named "1" both starts hold the same text, so
    // replacing every start equal to the old name would fail there.
    auto line = fixtures::Line(GetParam().name, { { GetParam().name, "1" }, { "1", "2" } });
    if (GetParam().result == nullptr) {
        EXPECT_THROW(line->SetSourceNumber(GetParam().sourceNumber), model::EConvertError);
        return;
    }
    line->SetSourceNumber(GetParam().sourceNumber);
    EXPECT_EQ(line->Name, GetParam().result);
    EXPECT_EQ(line->Parcels.Items(0).StartName, GetParam().result);
    EXPECT_EQ(line->Parcels.Items(1).StartName, "1");
}

// The source number is padded to two digits and put before the line's number. "2101" with source 3
// drops the old prefix 21, keeps 01 and becomes "0301"; the short "12" with source 7 becomes
// "0712". "100" is not cut to its last two digits and becomes "7100". "L1" is not a number, so it
// throws.
INSTANTIATE_TEST_SUITE_P(Table, LineSetSourceNumber,
    testing::Values(SetNumberCase { "1", 1, "0101" }, SetNumberCase { "3", 12, "1203" },
        SetNumberCase { "2101", 3, "0301" }, SetNumberCase { "12", 7, "0712" },
        SetNumberCase { "1203", 7, "0703" }, SetNumberCase { "100", 7, "7100" },
        SetNumberCase { "L1", 7, nullptr }));

TEST(ModelLookup, NewSourceNumberOneGivesCode3101AndName0101)
{
    TSource source;
    EXPECT_EQ(source.Number, 1);
    source.Lines.Add(std::make_unique<TLine>());
    // The added line has no name yet, so the number in its new name can come only from its place
    // in the list. The 31 for source 1 belongs to the code alone; the name uses 01.
    source.ApplyNumber();
    EXPECT_EQ(source.Lines.Items(0).Name, "0101");
    EXPECT_EQ(source.LineCode(0), "3101");
}

TEST(ModelLookup, LineNamesIgnoreBlanksSectionEndsDoNot)
{
    model::TLineList lines;
    lines.Add(fixtures::Line("0101", { { "0101", "1" }, { "1", "2" } }));
    lines.Add(fixtures::Line("0103"));
    EXPECT_EQ(lines.IndexOfName(" 0101"), 0);
    EXPECT_EQ(lines.IndexOfName("01 03"), 1);
    // Blanks are skipped in this look-up but leading zeros are not, so "101" does not find "0101".
    // IndexesAlike is the look-up that treats those two as one.
    EXPECT_EQ(lines.IndexOfName("101"), -1);
    EXPECT_EQ(lines.Items(0).Parcels.IndexOfEnd("2"), 1);
    EXPECT_EQ(lines.Items(0).Parcels.IndexOfEnd("2 "), -1);
    // The source part of the name is left out: "0103" counts as 3, not 103. An empty list gives 0,
    // and a name that is not a number throws instead of being passed over.
    EXPECT_EQ(lines.MaxLineNumber(), 3);
    EXPECT_EQ(model::TLineList().MaxLineNumber(), 0);
    lines.Add(fixtures::Line("x"));
    EXPECT_THROW(lines.MaxLineNumber(), model::EConvertError);
}

// Line names are told apart as the project file reads them back: blanks
// removed, leading zeros dropped. "0101" beside "101" was taken for another
// line, and after a save and an open the two were one.
TEST(ModelLookup, LinesAlikeAreThoseTheFileReadsBackAlike)
{
    struct Case {
        const char* existing;
        const char* typed;
        bool alike;
    };
    // Dropping leading zeros leaves one digit: "00" is like "0", and "0" is not like an empty
    // name.
    const Case cases[] = {
        { "101", "0101", true },
        { "0101", " 101", true },
        { "7", "007", true },
        { "1 01", "101", true },
        { "Северная", " Северная ", true },
        { "101", "1010", false },
        { "101", "0102", false },
        { "0", "00", true },
        { "0", "", false },
    };
    for (const Case& c : cases) {
        model::TLineList lines;
        // An unrelated line comes first, so a match has index 1 and cannot be mistaken for a
        // default of 0.
        lines.Add(fixtures::Line("0505"));
        lines.Add(fixtures::Line(c.existing));
        EXPECT_EQ(lines.IndexesAlike(c.typed), c.alike ? std::vector<int> { 1 } : std::vector<int> {})
            << c.existing << " / " << c.typed;
        // The second argument leaves one line out of the search, so a line being renamed does not
        // clash with its own present name.
        EXPECT_TRUE(lines.IndexesAlike(c.typed, &lines.Items(1)).empty()) << c.existing << " / " << c.typed;
    }
    model::TLineList doubled;
    doubled.Add(fixtures::Line("0101"));
    doubled.Add(fixtures::Line("0102"));
    doubled.Add(fixtures::Line("101"));
    EXPECT_EQ(doubled.IndexesAlike("101"), (std::vector<int> { 0, 2 }));
    EXPECT_EQ(doubled.IndexesAlike("0101", &doubled.Items(0)), std::vector<int> { 2 });
}

TEST(ModelLookup, IndexOfStartIgnoresEarlierSections)
{
    // Three sections leave node "1", so the results show that the search includes the index it
    // starts from: from 2 it finds 2, and from 3 only the section starting at "2" is left, which
    // gives -1.
    auto line = fixtures::Line("0101", { { "1", "a" }, { "1", "b" }, { "1", "c" }, { "2", "d" } });
    EXPECT_EQ(line->Parcels.IndexOfStart(0, "1"), 0);
    EXPECT_EQ(line->Parcels.IndexOfStart(2, "1"), 2);
    EXPECT_EQ(line->Parcels.IndexOfStart(3, "1"), -1);
    EXPECT_EQ(line->Parcels.DrawItemOfEnd("b"), &line->Parcels.Items(1).DrawItem);
    EXPECT_EQ(line->Parcels.DrawItemOfEnd("z"), nullptr);
}

TEST(ModelLookup, SourceListLookups)
{
    model::TSourceList sources;
    EXPECT_EQ(sources.MaxNumber(), 0);
    sources.Add(fixtures::SampleSource()); // number 2, lines 0201, 0202
    sources.Add(fixtures::Source("ПС Южная", 5));
    sources.Items(1).Lines.Add(fixtures::Line("0501"));
    EXPECT_EQ(sources.IndexOfNumber(5), 1);
    EXPECT_EQ(sources.IndexOfNumber(7), -1);
    // The result is the source's index, not the line's: "0501" is the first line of the second
    // source. Blanks are skipped here as well.
    EXPECT_EQ(sources.IndexOfLine("05 01"), 1);
    EXPECT_EQ(sources.IndexOfLine("0999"), -1);
    EXPECT_EQ(sources.MaxNumber(), 5);
    EXPECT_EQ(sources.VdtCount(), 1);

    const auto& mode = sources.Items(0).ModeWorks.Items(1); // 0201 - 0202, jumper 2 -> 1
    // The label is made of the jumper's end node, the line it lies on and that line's source. With
    // no line "0999" in any source there is nothing to name, and the label is empty.
    EXPECT_EQ(sources.JumperEndLabel(mode), "1/л.0202 ПС Северная");
    const auto other = fixtures::Mode("0201", "0999", "2", "1");
    EXPECT_EQ(sources.JumperEndLabel(*other), "");

    model::TSourceList negative;
    negative.Add(fixtures::Source("a", -3));
    // The maximum never falls below 0, the same as for an empty list, even when the only number is
    // -3.
    EXPECT_EQ(negative.MaxNumber(), 0);
}

TEST(ModelLookup, JumperNodePosIsTheJumperStartsCell)
{
    auto source = fixtures::SampleSource();
    // The sample's second mode has its jumper start at node "2", and this section ends there, so
    // its draw item gives the cell. For node "99" no section is found and the call throws.
    auto& end = source->Lines.Items(0).Parcels.Items(1).DrawItem;
    end.X = 6;
    end.Y = 3;
    EXPECT_EQ(source->JumperNodePos(source->ModeWorks.Items(1)), (model::TGridPoint { 6, 3 }));
    const auto missing = fixtures::Mode("0201", "0202", "99");
    EXPECT_THROW(source->JumperNodePos(*missing), model::EListError);
}

TEST(ModelLookup, RenameAndSelectModesOfALine)
{
    model::TSourceList sources;
    sources.Add(fixtures::SampleSource());
    sources.RenameLine("0202", "0205");
    const auto& modes = sources.Items(0).ModeWorks;
    EXPECT_EQ(modes.Items(1).To, "0205");
    EXPECT_EQ(modes.Items(1).From, "0201");
    sources.Items(0).ModeWorks.SelectForLine("0201");
    // Both modes start from "0201", but selecting needs a jumper as well as the line's name.
    EXPECT_FALSE(modes.Items(0).DrawItem->Selected); // no jumper
    EXPECT_TRUE(modes.Items(1).DrawItem->Selected);
}

// Emptying a line's name once emptied every mode naming it, and naming it
// again then wrote the name into every empty To (one-line modes became back-ups).
TEST(ModelLookup, AnEmptyLineNameIsNeverRenamed)
{
    model::TSourceList sources;
    sources.Add(fixtures::SampleSource());
    sources.RenameLine("", "0201");
    const auto& modes = sources.Items(0).ModeWorks;
    EXPECT_EQ(modes.Items(0).From, "0201");
    EXPECT_TRUE(modes.Items(0).To.empty());
    EXPECT_EQ(modes.Items(1).To, "0202");
}

struct FollowCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> renames;
    const char* from0; // the modes of the sample source after the renames
    const char* from1;
    const char* to1;
    friend void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.what; }
};

class FollowLineRenames : public testing::TestWithParam<FollowCase> { };

TEST_P(FollowLineRenames, ModesFollowTheirLines)
{
    model::TSourceList sources;
    sources.Add(fixtures::SampleSource());
    auto& lines = sources.Items(0).Lines;
    for (int i = 0; i < lines.GetCount(); ++i)
        for (const auto& [oldName, newName] : GetParam().renames)
            if (lines.Items(i).Name == oldName) {
                lines.Items(i).Name = newName;
                // A line takes at most one rename. Without the break the chain row would turn the
                // first line from "0201" into "0202" and at once into "0203".
                break;
            }
    // Called after the lines have their new names, because the result depends on which names lines
    // still carry. In the chain row "0202" is still in use, but by a line that has just taken it,
    // so the mode moves on to "0203".
    sources.FollowLineRenames(GetParam().renames);
    const auto& modes = sources.Items(0).ModeWorks;
    EXPECT_EQ(modes.Items(0).From, GetParam().from0);
    EXPECT_TRUE(modes.Items(0).To.empty());
    EXPECT_EQ(modes.Items(1).From, GetParam().from1);
    EXPECT_EQ(modes.Items(1).To, GetParam().to1);
}

INSTANTIATE_TEST_SUITE_P(Table, FollowLineRenames,
    testing::Values(
        FollowCase { "both lines", { { "0201", "0301" }, { "0202", "0302" } }, "0301", "0301", "0302" },
        // One pass: the first line takes the second's old name, the second a new one.
        FollowCase { "in a chain", { { "0201", "0202" }, { "0202", "0203" } }, "0202", "0202", "0203" },
        FollowCase { "unchanged", { { "0201", "0201" } }, "0201", "0201", "0202" },
        // Emptied: the modes keep the old name rather than lose it.
        FollowCase { "to empty", { { "0202", "" } }, "0201", "0201", "0202" },
        FollowCase { "from empty", { { "", "0209" } }, "0201", "0201", "0202" }),
    [](const auto& info) {
        // GoogleTest accepts no blanks in the names of parameterised tests, so "both lines" runs
        // as "both_lines".
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(ModelLookup, ANameAnotherLineStillCarriesStaysWithIt)
{
    model::TSourceList sources;
    sources.Add(fixtures::SampleSource());
    // A second line "0201" in another source: renaming one of the two leaves the
    // modes with the one that keeps the name.
    auto other = fixtures::Source("ПС Южная", 3);
    other->Lines.Add(fixtures::Line("0201", { { "0201", "1" } }));
    sources.Add(std::move(other));
    sources.Items(1).Lines.Items(0).Name = "0301";
    // The same pair moves the modes in the "both lines" row above; here the first source still has
    // a line "0201", so they stay.
    sources.FollowLineRenames({ { "0201", "0301" } });
    EXPECT_EQ(sources.Items(0).ModeWorks.Items(0).From, "0201");
}

TEST(ModelLookup, NthVdtCarriesTheCounterAcrossLines)
{
    auto line = fixtures::Line("0101", { { "0101", "1" }, { "1", "2" }, { "2", "3" } });
    line->Parcels.Items(0).AddVdt();
    line->Parcels.Items(2).AddVdt();
    int counter = 0;
    // The counter grows by one for each VDT met and is not reset between calls, so a search can go
    // on from line to line. The VDTs are on sections 0 and 2: a failed search for the fifth leaves
    // 2 in the counter, and the search for the fourth then counts section 0 as 3 and section 2 as
    // 4.
    EXPECT_EQ(line->Parcels.IndexOfNthVdt(2, counter), 2);
    EXPECT_EQ(counter, 2);
    counter = 0;
    EXPECT_EQ(line->Parcels.IndexOfNthVdt(5, counter), -1);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(line->Parcels.IndexOfNthVdt(4, counter), 2);
}

TEST(ModelLookup, ListIndicesOutOfRangeAreListErrors)
{
    model::TParcelList parcels;
    EXPECT_THROW(parcels.Items(0), model::EListError);
    EXPECT_THROW(parcels.Delete(-1), model::EListError);
    EXPECT_THROW(parcels.Insert(1, fixtures::Parcel("a", "b")), model::EListError);
    parcels.Insert(0, fixtures::Parcel("a", "c"));
    parcels.Insert(0, fixtures::Parcel("a", "b"));
    // An index equal to the count appends, here 2 in a list of two. One past that throws, as the
    // insert at 1 into the empty list did.
    parcels.Insert(2, fixtures::Parcel("c", "d"));
    EXPECT_EQ(parcels.Items(0).EndName, "b");
    EXPECT_EQ(parcels.Items(1).EndName, "c");
    EXPECT_EQ(parcels.Items(2).EndName, "d");
}

TEST(ModelLookup, DeletingASectionLeavesNoParentDangling)
{
    auto line = fixtures::Line("0101", { { "0101", "1" }, { "1", "2" } });
    // Parent is a plain pointer to another section's draw item. Deleting that section has to clear
    // it, or later code would follow a pointer to a destroyed item.
    line->Parcels.Items(1).DrawItem.Parent = &line->Parcels.Items(0).DrawItem;
    line->Parcels.Delete(0);
    EXPECT_EQ(line->Parcels.Items(0).DrawItem.Parent, nullptr);
}

TEST(ModelLookup, LoadLabelShowsRatedPowerAndLoad)
{
    model::TTransList trans;
    trans.Add({ "ТМ-630", 630, 5.5, 7.6 });
    model::TParcel parcel;
    parcel.Power = 250;
    // Blanks in the transformer's name do not hinder the look-up. The label has the rated power
    // before the slash and the load after it; "--" means that no transformer is named, and 0 that
    // the named one is not in the catalogue.
    parcel.Trans = "ТМ - 630";
    EXPECT_EQ(parcel.LoadLabel(trans), "630/250");
    parcel.Trans = "";
    parcel.Power = 40.5;
    EXPECT_EQ(parcel.LoadLabel(trans), "--/40.5");
    parcel.Trans = "ТМ-999";
    EXPECT_EQ(parcel.LoadLabel(trans), "0/40.5");
}

} // namespace
