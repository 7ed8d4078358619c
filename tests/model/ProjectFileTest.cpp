// The project file: the exact layout written, the round trip, the old form and
// the reading rules of each record.
#include "model/Project.h"

#include "ProjectFixtures.h"
#include "platform/Errors.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using fixtures::FileOf;
using model::EProjectFileError;
using model::TProject;

namespace {

// Saves through SaveToText into a writer in memory, so a test can compare the whole file byte for
// byte without a disk. If the project is refused, the exception passes straight through to the
// test.
std::string Saved(const TProject& project)
{
    platform::TextWriter writer;
    project.SaveToText(writer);
    return writer.Bytes();
}

// Reads the bytes into the project it is given. The result carries the version found and the VDT
// counts, while a malformed record leaves as an exception, so callers that expect an error wrap
// this call.
model::TProjectLoadResult Load(TProject& project, const std::string& bytes)
{
    platform::TextReader reader(bytes);
    return project.LoadFromText(reader);
}

TEST(ProjectFile, AnEmptyProjectIsThreeLines)
{
    TProject project;
    // The lines are the magic word, the version and the source count. With no sources the file
    // stops there, and not even a VDT count follows.
    EXPECT_EQ(Saved(project), "Ortamir10Cad\r\n460\r\n0\r\n");
}

// Gives nearly every field a value of its own, so that two fields written in the wrong order
// change the expected text. The second mode and the first section leave fields empty to show that
// an empty field still takes up a line.
TEST(ProjectFile, LayoutOfEveryRecord)
{
    TProject project;
    auto source = fixtures::Source("ПС Северная", 2);
    source->U = 10;
    source->RMax = 0.35;
    source->XMax = 12;
    source->RMin = 0.5;
    source->XMin = 1.5e-8;
    auto mode = fixtures::Mode("201", "202", "2", "1");
    mode->DrawItem->X = 3;
    mode->DrawItem->Y = 4;
    mode->JumperLength = 0.75;
    mode->JumperWire = "АС-50";
    mode->CutNode = " 3";
    mode->LoadChange = -10;
    source->ModeWorks.Add(std::move(mode));
    auto unnamed = fixtures::Mode("");
    unnamed->DrawItem->X = 9; // not stored: the mode has no From
    source->ModeWorks.Add(std::move(unnamed));
    auto line = fixtures::Line("201");
    line->DrawItem.X = 1;
    line->DrawItem.Y = 2;
    line->Parcels.Add(fixtures::Parcel("201", "1", 2, 2, 1.5));
    line->Parcels.Items(0).Wire = "АС-70";
    line->Parcels.Add(fixtures::Load("1", "2", 3, 2, 0.3, 250, "ТМ-250", "ТП-12"));
    line->Parcels.Items(1).DrawItem.Direction = -1;
    auto& vdt = line->Parcels.Items(0).AddVdt();
    vdt.Brand = "ВДТ-1000";
    vdt.Position = 0.1;
    vdt.Setting = 2;
    source->Lines.Add(std::move(line));
    project.Sources.Add(std::move(source));

    // Each count stands before its records. A source's modes come before its lines, and each
    // line's sections follow its own name and draw item. The From line joins name and position:
    // "201;3 4 0 5" is From 201, X 3, Y 4, direction 0 and kind 5. A section likewise joins
    // EndName and LoadName, as in "2;ТП-12". The VDTs close the file as one block, each addressed
    // by zero-based source, line and section, so "0", "0", "0" is the first section of the first
    // line.
    const std::string expected = FileOf({ "Ortamir10Cad", "460", "1", //
        "ПС Северная", "2", "10", "0.35", "12", "0.5", "1.5E-8", "2", //
        "201;3 4 0 5", "202", "2", "1", "0.75", "АС-50", " 3", "-10", //
        "", "", "", "", "0", "", "", "0", //
        "1", "201", "1", "2", "0", "1", "2", //
        "201", "1", "1.5", "АС-70", "0", "", "", "2", "2", "0", "2", //
        "1", "2;ТП-12", "0.3", "АС-50", "250", "5", "ТМ-250", "3", "2", "-1", "3", //
        "1", "0", "0", "0", "ВДТ", "ВДТ-1000", "0.1", "2" });
    EXPECT_EQ(Saved(project), expected);
    // CP1251 on disk: "ПС" is two bytes.
    EXPECT_NE(expected.find("\xCF\xD1 "), std::string::npos);
}

// Checks the round trip in two ways: IsEqual compares the loaded data, and a second save must
// repeat the first byte for byte, which also covers anything written that IsEqual does not
// compare. The fixture has one VDT in each source, hence two attached.
TEST(ProjectFile, RoundTripIsEqualAndStable)
{
    TProject project;
    fixtures::RoundTripProject(project);
    const std::string first = Saved(project);
    TProject loaded;
    const auto result = Load(loaded, first);
    EXPECT_EQ(result.Version, 460);
    EXPECT_EQ(result.Vdts.Attached, 2);
    EXPECT_EQ(result.Vdts.Lost, 0);
    EXPECT_FALSE(result.Vdts.Damaged);
    EXPECT_TRUE(loaded.IsEqual(project));
    EXPECT_EQ(Saved(loaded), first);
}

TEST(ProjectFile, RoundTripThroughADiskFile)
{
    TProject project;
    fixtures::RoundTripProject(project);
    const auto path = fixtures::TempPath("round_trip.o10");
    project.SaveToFile(path);
    TProject loaded;
    loaded.LoadFromFile(path);
    EXPECT_TRUE(loaded.IsEqual(project));
    // The disk file must hold exactly the bytes SaveToText produces, so the tests that work in
    // memory also speak for SaveToFile.
    EXPECT_EQ(platform::ReadFileBytes(path), Saved(project));
    std::filesystem::remove(path);
}

// Collects the values that do not come back as they were entered, which is why this project is
// never compared with IsEqual. Source name, wire and JumperStart lose their outer blanks, while
// Category keeps its own. Line names and a mode's From and To lose leading zeros, but a section's
// StartName does not.
TEST(ProjectFile, WhatAReadChangesByRule)
{
    TProject project;
    auto source = fixtures::Source("  ПС  ", 1);
    source->Lines.Add(fixtures::Line("0101", { { "0101", "1" } }));
    source->Lines.Items(0).Parcels.Items(0).Wire = " АС-35 ";
    source->Lines.Items(0).Parcels.Items(0).Category = " 7";
    source->ModeWorks.Add(fixtures::Mode("0101", "0102", " 1 ", "2"));
    source->ModeWorks.Add(fixtures::Mode(""));
    source->ModeWorks.Items(1).DrawItem->X = 5;
    project.Sources.Add(std::move(source));
    TProject loaded;
    Load(loaded, Saved(project));
    const auto& s = loaded.Sources.Items(0);
    EXPECT_EQ(s.Name, "ПС");
    EXPECT_EQ(s.Lines.Items(0).Name, "101"); // leading zeros go
    EXPECT_EQ(s.Lines.Items(0).Parcels.Items(0).StartName, "0101"); // and stay here
    EXPECT_EQ(s.Lines.Items(0).Parcels.Items(0).Wire, "АС-35");
    EXPECT_EQ(s.Lines.Items(0).Parcels.Items(0).Category, " 7");
    EXPECT_EQ(s.ModeWorks.Items(0).From, "101");
    EXPECT_EQ(s.ModeWorks.Items(0).To, "102");
    EXPECT_EQ(s.ModeWorks.Items(0).JumperStart, "1");
    // A mode without From loses its position.
    EXPECT_EQ(s.ModeWorks.Items(1).DrawItem->X, 0);
    EXPECT_EQ(s.ModeWorks.Items(1).DrawItem->Kind, model::dkModeWork);
}

// A section's kind follows its load, whatever the file stored (or, in the old
// form, did not store): a kind that disagreed was set right by the first look
// at the scheme, and the project then counted as changed.
TEST(ProjectFile, ASectionsKindFollowsItsLoadWhateverTheFileSays)
{
    TProject project;
    auto source = fixtures::Source("ПС", 1);
    auto line = fixtures::Line("101");
    line->Parcels.Add(fixtures::Parcel("101", "1", 2, 2));
    line->Parcels.Add(fixtures::Load("1", "2", 3, 2, 1, 250, "ТМ-250", ""));
    line->Parcels.Add(fixtures::Load("1", "3", 2, 3, 1, 40, "", ""));
    // Every kind set here disagrees with its section's load, so a reader that merely took over the
    // stored kind would miss all three expected values.
    line->Parcels.Items(0).DrawItem.Kind = model::dkLoad;
    line->Parcels.Items(1).DrawItem.Kind = model::dkLoad;
    line->Parcels.Items(2).DrawItem.Kind = model::dkNode;
    source->Lines.Add(std::move(line));
    project.Sources.Add(std::move(source));
    // The kinds follow from the data: the first section has no load and is a node, the second has
    // power 250 and transformer ТМ-250, and the third has power 40 without a transformer.
    const int expected[] = { model::dkNode, model::dkLoadTrans, model::dkLoad };

    TProject loaded;
    Load(loaded, Saved(project));
    const auto& parcels = loaded.Sources.Items(0).Lines.Items(0).Parcels;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parcels.Items(i).DrawItem.Kind, expected[i]) << i;

    TProject old;
    // The old form begins directly with the source count, without magic word or version. A section
    // takes seven lines instead of eleven because no draw item is stored, so its kind can come
    // only from its load and transformer.
    Load(old,
        FileOf({ "1", "S", "1", "10", "0", "0", "0", "0", "0", "1", "101", "2", "101", "1", "1", "А", "0", "",
            "", "1", "2", "1", "А", "10", "3", "ТМ-25" }));
    const auto& oldParcels = old.Sources.Items(0).Lines.Items(0).Parcels;
    EXPECT_EQ(oldParcels.Items(0).DrawItem.Kind, model::dkNode);
    EXPECT_EQ(oldParcels.Items(1).DrawItem.Kind, model::dkLoadTrans);
}

// A From of blanks alone is no From: it must not take the position that
// follows it on its line for the line's name.
TEST(ProjectFile, AModeWhoseFromIsBlankReadsBackWithoutFrom)
{
    for (const char* from : { " ", "  ", "\t", " \t " }) {
        TProject project;
        auto source = fixtures::Source("ПС", 1);
        source->ModeWorks.Add(fixtures::Mode(from, "102", "1", "2"));
        source->ModeWorks.Items(0).DrawItem->X = 3;
        source->ModeWorks.Items(0).DrawItem->Y = 4;
        project.Sources.Add(std::move(source));
        const std::string saved = Saved(project);
        TProject loaded;
        Load(loaded, saved);
        const auto& mode = loaded.Sources.Items(0).ModeWorks.Items(0);
        EXPECT_EQ(mode.From, "") << '"' << from << '"';
        EXPECT_EQ(mode.To, "102") << '"' << from << '"';
        EXPECT_EQ(mode.DrawItem->X, 0) << '"' << from << '"';
        EXPECT_EQ(mode.DrawItem->Kind, model::dkModeWork) << '"' << from << '"';
        // The loaded mode has an empty From and therefore saves as an empty line without a
        // position. Equal bytes mean that the first save had already written the blank From that
        // way.
        EXPECT_EQ(Saved(loaded), saved) << '"' << from << '"';
    }
}

// Texts at their longest, in the letters and signs of code page 1251, odd
// numbers and positions, many lines and sections: all of it comes back.
TEST(ProjectFile, RoundTripKeepsTextsAtTheirLimitsAndOddValues)
{
    const std::string name50 = "Подстанция «Ёлкино—Южная» №12 ‰ ЪЬЭЮЯ ёъьэюя ¶§©®°";
    // The length is counted in characters, not UTF-8 bytes. The test stops here if the name is not
    // exactly 50 long, since the size of the file's head is worked out from that number below.
    ASSERT_EQ(platform::Utf8Length(name50), 50u);
    TProject project;
    auto source = fixtures::Source(name50, 2147483647);
    source->U = -0.0;
    source->RMax = -1.5e-8;
    source->XMax = 123456789012345.0;
    for (int l = 0; l < 40; ++l) {
        // The largest name is 2147483600 + 39 = 2147483639, still within a 32-bit int, so neither
        // this sum nor a name read as a number overflows.
        auto line = fixtures::Line(std::to_string(2147483600 + l));
        line->DrawItem.X = -model::MaxGridCoordinate;
        line->DrawItem.Y = model::MaxGridCoordinate - l;
        line->DrawItem.Direction = -128;
        line->DrawItem.Kind = -7;
        for (int p = 0; p < 25; ++p) {
            // Only the first section starts at the line's name. The others start at a node that no
            // section ends at, so the reader has to keep names that do not join up into a tree.
            auto parcel = fixtures::Parcel(
                p == 0 ? line->Name.str() : "ЁжзийклмнП", "Щ" + std::to_string(p), l, p, -p / 1000.0);
            parcel->Wire = "Провод «А» — " + std::string(20, 'x');
            parcel->Power = p % 2 ? 0.0 : -250.5;
            parcel->Category = " -3005 ";
            parcel->Trans = "ТМГ-10/0,4 №" + std::to_string(p);
            parcel->LoadName = " Ферма «Заря» ‘1’ – №" + std::to_string(p);
            parcel->DrawItem.Direction = 127;
            // Picks sections 3, 10, 17 and 24 of the 25, four on each line. Over 40 lines that
            // makes the 160 VDTs expected in the load result.
            if (p % 7 == 3) {
                auto& vdt = parcel->AddVdt();
                vdt.Caption = "ВДТ№1234";
                vdt.Brand = "  ВДТ «1» ";
                vdt.Position = -0.5;
                // Integer division drops the fraction: 2147483647 / 5 is 429496729, so the setting
                // is -429496729. The check after loading repeats the same expression.
                vdt.Setting = -2147483647 / 5;
            }
            line->Parcels.Add(std::move(parcel));
        }
        source->Lines.Add(std::move(line));
    }
    auto mode = fixtures::Mode("2147483600", "-5", "Щ3", "Щ24");
    mode->JumperLength = -0.0;
    mode->JumperWire = "АС-35 «Ё»";
    mode->CutNode = "  узел №5  ";
    mode->LoadChange = -100;
    mode->DrawItem->X = -5;
    mode->DrawItem->Y = model::MaxGridCoordinate;
    mode->DrawItem->Direction = -1;
    source->ModeWorks.Add(std::move(mode));
    project.Sources.Add(std::move(source));
    // The lowest int has to be written as a subtraction, because 2147483648 does not fit an int
    // before the minus is applied. This source also shows that an empty name and two zero counts
    // do not upset the reading of what follows.
    project.Sources.Add(fixtures::Source("", -2147483647 - 1)); // no modes, no lines

    const std::string saved = Saved(project);
    // One byte a character: the 50-letter name is 50 bytes on its line.
    const std::string head
        = "Ortamir10Cad\r\n460\r\n2\r\n" + platform::FromUtf8(name50, platform::CodePage::Cp1251) + "\r\n";
    // The 22 bytes are 14 for the magic line, 5 for "460" and 3 for the source count, each with
    // its CR LF. The name adds 50 bytes and its own line end adds 2, 74 in all.
    EXPECT_EQ(head.size(), 22u + 50u + 2u);
    EXPECT_EQ(saved.substr(0, head.size()), head);
    TProject loaded;
    const auto result = Load(loaded, saved);
    EXPECT_EQ(result.Vdts.Attached, 40 * 4);
    EXPECT_FALSE(result.Vdts.Damaged);
    EXPECT_TRUE(loaded.IsEqual(project));
    EXPECT_EQ(loaded.Sources.Items(0).Name, name50);
    EXPECT_EQ(loaded.Sources.Items(0).ModeWorks.Items(0).CutNode, "  узел №5  ");
    EXPECT_EQ(loaded.Sources.Items(0).Lines.Items(39).Parcels.Items(24).Category, " -3005 ");
    EXPECT_EQ(loaded.Sources.Items(0).Lines.Items(0).Parcels.Items(3).Vdt->Brand, "  ВДТ «1» ");
    EXPECT_EQ(loaded.Sources.Items(0).Lines.Items(0).Parcels.Items(3).Vdt->Setting, -2147483647 / 5);
    EXPECT_EQ(loaded.Sources.Items(0).Lines.Items(5).Parcels.Items(7).LoadName, " Ферма «Заря» ‘1’ – №7");
    // Compared as a truth value rather than with EXPECT_EQ, so a mismatch does not print two files
    // of 1000 sections each.
    EXPECT_TRUE(Saved(loaded) == saved);
}

TEST(ProjectFile, NumbersAtTheEdgesOfTheRangeComeBackExactly)
{
    // Covers both zeros, the smallest normal and subnormal doubles, and a value just under the
    // largest double. The largest double itself is not in the list because saving refuses it, as
    // SaveRefusesTextsTheFileCannotHold shows.
    const double values[] = { 0.0, -0.0, -1.0, -12.5, 1.5e-8, 2.2250738585072014e-308, 4.9e-324, 1e15, 1e16,
        -123456789012345.0, 0.30000000000000004, 1.79769313486231e308 };
    for (double value : values) {
        TProject project;
        auto source = fixtures::Source("ПС", 1);
        source->U = value;
        source->Lines.Add(fixtures::Line("101", { { "101", "1" } }));
        source->Lines.Items(0).Parcels.Items(0).Length = value;
        project.Sources.Add(std::move(source));
        const std::string saved = Saved(project);
        TProject loaded;
        Load(loaded, saved);
        // The expected value is what the number's own text reads back as, not the number itself:
        // the file holds text, and the text may carry fewer digits than the double.
        const double expected = *platform::ParseFloat(platform::FloatToStr(value));
        EXPECT_EQ(loaded.Sources.Items(0).U, expected) << value;
        EXPECT_EQ(loaded.Sources.Items(0).Lines.Items(0).Parcels.Items(0).Length, expected) << value;
        // Comparing doubles cannot tell -0.0 from 0.0, as the two are equal. Only this comparison
        // of the saved text would show a sign lost between the two saves.
        EXPECT_EQ(Saved(loaded), saved) << value;
    }
}

// A current-form file of one source "S" with one mode and one line of one
// section; `mode` and `section` replace the mode's and the section's lines.
std::vector<std::string> OneSource(std::vector<std::string> mode, std::vector<std::string> section)
{
    // The counts for modes, lines and sections are fixed at 1. A caller must therefore pass
    // exactly eight mode lines and eleven section lines, otherwise every later record is read from
    // the wrong line.
    std::vector<std::string> lines { "Ortamir10Cad", "460", "1", "S", "1", "10", "0", "0", "0", "0", "1" };
    lines.insert(lines.end(), mode.begin(), mode.end());
    lines.insert(lines.end(), { "1", "101", "1", "2", "0", "1", "1" });
    lines.insert(lines.end(), section.begin(), section.end());
    return lines;
}

// Tests replace entries by index, so the order matters: 0 is From with its position, 1 To, 2 and 3
// the jumper's nodes, 4 JumperLength, 5 JumperWire, 6 CutNode and 7 LoadChange.
const std::vector<std::string> goodMode { "101;4 4 0 5", "", "", "", "1.5", "", "", "0" };
// Index 0 is StartName, 1 EndName with an optional LoadName, 2 Length, 3 Wire, 4 Power, 5 Category
// and 6 Trans. The last four are X, Y, direction and kind.
const std::vector<std::string> goodSection { "101", "1", "1.5", "А", "10", "", "", "2", "2", "0", "2" };

// The decimal sign is a rule of the single field, not of the whole file: "1,5" reads as 1.5 in a
// mode's JumperLength, while the same text as a section's Length rejects the load.
TEST(ProjectFile, CommaIsAcceptedInJumperLengthButNotInLength)
{
    auto mode = goodMode;
    mode[4] = "1,5";
    TProject project;
    Load(project, FileOf(OneSource(mode, goodSection)));
    EXPECT_EQ(project.Sources.Items(0).ModeWorks.Items(0).JumperLength, 1.5);

    auto section = goodSection;
    section[2] = "1,5";
    EXPECT_THROW(Load(project, FileOf(OneSource(goodMode, section))), EProjectFileError);
}

TEST(ProjectFile, EmptyLengthAndPowerReadAsZero)
{
    auto section = goodSection;
    section[2] = "";
    section[4] = "";
    TProject project;
    Load(project, FileOf(OneSource(goodMode, section)));
    EXPECT_EQ(project.Sources.Items(0).Lines.Items(0).Parcels.Items(0).Length, 0);
    EXPECT_EQ(project.Sources.Items(0).Lines.Items(0).Parcels.Items(0).Power, 0);
}

// Blanks at the ends of the line go, but a blank right after the ";" belongs to the load name: "7;
// ТП 1" gives " ТП 1". Extra separators make no empty names, so "7;;ТП" reads like "7;ТП", and
// ";7" gives the end name 7 with no load name.
TEST(ProjectFile, EndNameAndLoadNameShareTheirLine)
{
    struct Case {
        const char* line;
        const char* end;
        const char* load;
    };
    for (const Case& c : { Case { "7", "7", "" }, Case { "7;ТП-1", "7", "ТП-1" }, Case { "", "", "" },
             Case { " 7;ТП 1 ", "7", "ТП 1" }, Case { "7; ТП 1", "7", " ТП 1" }, Case { "7;;ТП", "7", "ТП" },
             Case { ";7", "7", "" }, Case { "7;ТП;", "7", "ТП" } }) {
        auto section = goodSection;
        section[1] = c.line;
        TProject project;
        Load(project, FileOf(OneSource(goodMode, section)));
        const auto& parcel = project.Sources.Items(0).Lines.Items(0).Parcels.Items(0);
        EXPECT_EQ(parcel.EndName, c.end) << c.line;
        EXPECT_EQ(parcel.LoadName, c.load) << c.line;
    }
}

// Blanks beside the ";" and a third piece: once loaded and saved, the file
// saves the same for ever, and no text of the line is lost. A third piece
// is the rest of a load name that held ";", which the save then names.
TEST(ProjectFile, EndAndLoadLineSettlesAfterOneSave)
{
    struct Case {
        const char* line;
        const char* end;
        const char* load;
        const char* saved; // empty: the load name holds ";" and is refused at save
    };
    for (const Case& c : { Case { "2 ; ", "2", "", "2" }, Case { "2 ;ТП", "2", "ТП", "2;ТП" },
             Case { "2 ; ;x", "2", " ;x", "" }, Case { "2;ТП;x", "2", "ТП;x", "" },
             Case { "2 ; ; ", "2", "", "2" }, Case { "; 2 ;", "2", "", "2" } }) {
        auto section = goodSection;
        section[1] = c.line;
        TProject project;
        Load(project, FileOf(OneSource(goodMode, section)));
        const auto& parcel = project.Sources.Items(0).Lines.Items(0).Parcels.Items(0);
        EXPECT_EQ(parcel.EndName, c.end) << c.line;
        EXPECT_EQ(parcel.LoadName, c.load) << c.line;
        // Here the load name itself holds ";", for example "ТП;x" from "2;ТП;x". It can be loaded
        // but not saved again, so the test checks only that the problem text quotes the name and
        // leaves out the save.
        if (*c.saved == '\0') {
            EXPECT_NE(project.StoredTextProblem().find(c.load), std::string::npos) << c.line;
            continue;
        }
        const std::string first = Saved(project);
        const std::string line = platform::FromUtf8(c.saved, platform::CodePage::Cp1251);
        // The line ends on both sides make the search match a whole line, so "2;ТП" is not found
        // inside a longer one.
        EXPECT_NE(first.find("\r\n" + line + "\r\n"), std::string::npos) << c.line;
        TProject again;
        Load(again, first);
        EXPECT_TRUE(again.IsEqual(project)) << c.line;
        EXPECT_EQ(Saved(again), first) << c.line;
    }
}

TEST(ProjectFile, AMagicLineThatDiffersIsTheOldFormAndFails)
{
    for (const char* magic : { "ortamir10cad", "Ortamir10Cad ", " Ortamir10Cad" }) {
        auto lines = OneSource(goodMode, goodSection);
        lines[0] = magic;
        TProject project;
        try {
            Load(project, FileOf(lines));
            // Reached only if the load does not throw. Without it, a reader that accepted the
            // altered magic word would pass unnoticed.
            ADD_FAILURE() << magic;
        } catch (const EProjectFileError& e) {
            EXPECT_EQ(e.LineNumber(), 1) << magic;
        }
    }
}

// The old form stores no positions, so the reader works them out. Rows are counted through all
// sources, two apart: the lines of the first source get Y 2 and 4, those of the second 6 and 8. A
// section's X grows with its index, and a transformer moves it one step further.
TEST(ProjectFile, OldFormPlacesLinesAndSectionsByIndex)
{
    // Two sources of two lines each; a section of the second line has a
    // transformer; no draw items anywhere.
    std::vector<std::string> lines { "2" };
    for (int s = 0; s < 2; ++s) {
        lines.insert(
            lines.end(), { "S" + std::to_string(s + 1), std::to_string(s + 1), "10", "0", "0", "0", "0" });
        lines.insert(lines.end(), { "0", "2" }); // no mode, two lines
        lines.insert(lines.end(), { "1", "1", "101", "1", "1", "А", "0", "", "" });
        lines.insert(lines.end(),
            { "2", "2", "102", "1", "1", "А", "0", "", "", "1", "2", "1", "А", "10", "3", "ТМ-25" });
    }
    // The block has the same shape as in the current form: a count, then three zero-based indexes
    // and four fields. The entry names the second section of the second line of the second source,
    // and its position accepts a decimal comma.
    lines.insert(lines.end(), { "1", "1", "1", "1", "ВДТ", "ВДТ-1", "0,2", "1" }); // a VDT block follows
    TProject project;
    const auto result = Load(project, FileOf(lines));
    EXPECT_EQ(result.Version, 400);
    ASSERT_EQ(project.Sources.GetCount(), 2);
    for (int s = 0; s < 2; ++s) {
        for (int l = 0; l < 2; ++l) {
            const auto& line = project.Sources.Items(s).Lines.Items(l);
            EXPECT_EQ(line.DrawItem.X, 1);
            EXPECT_EQ(line.DrawItem.Y, (2 * s + l) * 2 + 2);
        }
        const auto& parcels = project.Sources.Items(s).Lines.Items(1).Parcels;
        EXPECT_EQ(parcels.Items(0).DrawItem.X, 2); // 1 + 1 + 0
        EXPECT_EQ(parcels.Items(1).DrawItem.X, 4); // 1 + 2 + 1: it has a transformer
        // Sections lie on their line head's row.
        EXPECT_EQ(parcels.Items(1).DrawItem.Y, (2 * s + 1) * 2 + 2);
    }
    ASSERT_TRUE(project.Sources.Items(1).Lines.Items(1).Parcels.Items(1).HasVdt());
    EXPECT_EQ(project.Sources.Items(1).Lines.Items(1).Parcels.Items(1).Vdt->Position, 0.2);
    EXPECT_EQ(result.Vdts.Attached, 1);
}

TEST(ProjectFile, AFileEndingAfterTheLastSourceHasNoVdts)
{
    // The VDT block may be missing altogether. A single empty line in its place counts as the end
    // of the file too, and neither case is reported as damage.
    for (const char* tail : { "", "\r\n" }) {
        TProject project;
        const auto result = Load(project, FileOf(OneSource(goodMode, goodSection)) + tail);
        EXPECT_EQ(result.Vdts.Attached, 0);
        EXPECT_EQ(result.Vdts.Lost, 0);
        EXPECT_FALSE(result.Vdts.Damaged);
        EXPECT_FALSE(project.Sources.Items(0).Lines.Items(0).Parcels.Items(0).HasVdt());
    }
}

TEST(ProjectFile, ADamagedVdtBlockKeepsWhatCameBeforeAndCountsTheRest)
{
    TProject project;
    fixtures::RoundTripProject(project);
    // Entries are written by source, line and section, so this one falls between the fixture's
    // two. The order becomes 0-0-3, 0-1-0, 1-0-0, and the last entry is the one altered below.
    project.Sources.Items(0).Lines.Items(1).Parcels.Items(0).AddVdt();
    std::string bytes = Saved(project);
    // The third entry (source 1, line 0, section 0) names section 7 instead.
    const std::string third = "\r\n1\r\n0\r\n0\r\n";
    // Searches from the end because the same run of short numbers could also occur among the
    // records before the block, while the wanted entry is the last one.
    const auto at = bytes.rfind(third);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, third.size(), "\r\n1\r\n0\r\n7\r\n");
    TProject loaded;
    const auto result = Load(loaded, bytes);
    // The line has only two sections, so index 7 names nothing. The two entries already read stay
    // attached, the third is counted as lost, and the load returns normally instead of throwing.
    EXPECT_EQ(result.Vdts.Attached, 2);
    EXPECT_EQ(result.Vdts.Lost, 1);
    EXPECT_TRUE(result.Vdts.Damaged);
    EXPECT_TRUE(loaded.Sources.Items(0).Lines.Items(0).Parcels.Items(3).HasVdt());
    EXPECT_TRUE(loaded.Sources.Items(0).Lines.Items(1).Parcels.Items(0).HasVdt());
    EXPECT_FALSE(loaded.Sources.Items(1).Lines.Items(0).Parcels.Items(0).HasVdt());
}

TEST(ProjectFile, SaveRefusesTextsTheFileCannotHold)
{
    struct Case {
        const char* name;
        void (*spoil)(TProject&);
    };
    // Each case spoils one value of an otherwise storable project. Some of these would not fail on
    // writing but would read back differently: a load name without an end name would stand as
    // ";ТП-12", and the reader takes a text after a leading ";" for the end name.
    const Case cases[] = {
        { "semicolon_in_end_name",
            [](TProject& p) { p.Sources.Items(0).Lines.Items(0).Parcels.Items(1).EndName = "2;3"; } },
        { "semicolon_in_load_name",
            [](TProject& p) { p.Sources.Items(0).Lines.Items(0).Parcels.Items(1).LoadName = "ТП;12"; } },
        { "semicolon_in_mode_from", [](TProject& p) { p.Sources.Items(0).ModeWorks.Items(0).From = "1;2"; } },
        { "line_break_in_source_name", [](TProject& p) { p.Sources.Items(1).Name = "ПС\r\nЮжная"; } },
        { "line_break_in_wire",
            [](TProject& p) { p.Sources.Items(0).Lines.Items(0).Parcels.Items(0).Wire = "А\nС"; } },
        { "line_break_in_vdt_brand",
            [](TProject& p) { p.Sources.Items(1).Lines.Items(0).Parcels.Items(0).Vdt->Brand = "В\n"; } },
        { "outside_cp1251",
            [](TProject& p) { p.Sources.Items(0).Lines.Items(0).Parcels.Items(1).LoadName = "ТП 漢"; } },
        { "load_name_without_end",
            [](TProject& p) { p.Sources.Items(0).Lines.Items(0).Parcels.Items(1).EndName = ""; } },
        { "infinite_length",
            [](TProject& p) {
                p.Sources.Items(0).Lines.Items(0).Parcels.Items(0).Length
                    = std::numeric_limits<double>::infinity();
            } },
        { "largest_length",
            [](TProject& p) {
                p.Sources.Items(0).Lines.Items(0).Parcels.Items(0).Length
                    = std::numeric_limits<double>::max();
            } },
        { "lowest_voltage",
            [](TProject& p) { p.Sources.Items(0).U = std::numeric_limits<double>::lowest(); } },
        { "far_position",
            [](TProject& p) {
                // One step past the limit. The limit itself can be stored, as
                // RoundTripKeepsTextsAtTheirLimitsAndOddValues shows.
                p.Sources.Items(0).Lines.Items(0).DrawItem.X = model::MaxGridCoordinate + 1;
            } },
    };
    const auto path = fixtures::TempPath("refused.o10");
    for (const Case& c : cases) {
        TProject project;
        fixtures::RoundTripProject(project);
        // Puts a good file in place first. The refused save must leave its bytes as they were, so
        // the whole project has to be checked before the file is touched.
        project.SaveToFile(path);
        const std::string before = platform::ReadFileBytes(path);
        c.spoil(project);
        EXPECT_FALSE(project.StoredTextProblem().empty()) << c.name;
        platform::TextWriter writer;
        EXPECT_THROW(project.SaveToText(writer), EProjectFileError) << c.name;
        // An empty writer shows that the refusal comes before the first record, not halfway
        // through the output.
        EXPECT_TRUE(writer.Bytes().empty()) << c.name;
        EXPECT_THROW(project.SaveToFile(path), EProjectFileError) << c.name;
        EXPECT_EQ(platform::ReadFileBytes(path), before) << c.name;
    }
    std::filesystem::remove(path);
}

// The message leads the user from the source through the line to the section, named by its start
// and end nodes, and quotes the text with the sign it may not contain.
TEST(ProjectFile, SaveNamesTheElementAtFault)
{
    TProject project;
    fixtures::RoundTripProject(project);
    project.Sources.Items(0).Lines.Items(0).Parcels.Items(1).LoadName = "ТП;12";
    EXPECT_EQ(project.StoredTextProblem(),
        "источник \"ПС Северная\", линия \"101\", участок \"1 - 2\": текст \"ТП;12\" содержит знак \";\"");
}

TEST(ProjectFile, ASaveIntoAMissingFolderFailsWithAnInOutError)
{
    TProject project;
    fixtures::RoundTripProject(project);
    // Nothing creates this folder, and saving does not create it either. The failure comes as the
    // platform's I/O error, distinct from the EProjectFileError used for content that cannot be
    // stored.
    EXPECT_THROW(project.SaveToFile(fixtures::TempPath("no_such_folder") / "x.o10"), platform::EInOutError);
}

} // namespace
