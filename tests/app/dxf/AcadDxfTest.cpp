// The DXF writer byte for byte: numbers, the common groups of an entity, and
// LINE, CIRCLE and TEXT with each justification.
#include "app/dxf/AcadDxf.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/TextFile.h"

#include "DxfTestSupport.h"
#include "tests/model/ProjectFixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace {

using dxf::TAcadDxf;

// Checks the text the DXF writer produces, down to padding, decimals and line ends. The two tables
// pair an input with its expected output: DxfNumberTable for single numbers, EntityTable for whole
// entities, where a case sets the writer's public fields and then calls a drawing method. Open
// starts a drawing in memory, the drawing methods append to it and Bytes shows it at any time
// after that; Close adds the ending and writes the file, so path errors appear there.
struct NumberCase {
    float value;
    const char* text;
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.value << " -> " << c.text; }
};

class DxfNumberTable : public testing::TestWithParam<NumberCase> { };
TEST_P(DxfNumberTable, FourDecimalsWithoutTrailingZeros)
{
    EXPECT_EQ(dxf::DxfNumber(GetParam().value), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Table, DxfNumberTable,
    testing::Values(NumberCase { 12.5f, "12.5" }, NumberCase { 3, "3.0" }, NumberCase { 0, "0.0" },
        NumberCase { -0.25f, "-0.25" }, NumberCase { 10, "10.0" }, NumberCase { 20.25f, "20.25" },
        NumberCase { 100000.5f, "100000.5" }, NumberCase { 1000000, "1000000.0" },
        NumberCase { 100.0f / 3, "33.3333" }, NumberCase { 1.23456f, "1.2346" },
        NumberCase { 0.00004f, "0.0" }, NumberCase { -7.5f, "-7.5" }, NumberCase { 0.1f, "0.1" }));

TEST(DxfNumber, ANumberThatIsNotFiniteIsRefused)
{
    // Infinity and NaN have no decimal form a drawing could hold, so they throw instead of being
    // written.
    EXPECT_THROW(dxf::DxfNumber(std::numeric_limits<float>::infinity()), std::range_error);
    EXPECT_THROW(dxf::DxfNumber(std::numeric_limits<float>::quiet_NaN()), std::range_error);
}

struct EntityCase {
    const char* name;
    std::function<void(TAcadDxf&)> write;
    std::string groups; // the entity's lines joined by "|"
    friend void PrintTo(const EntityCase& c, std::ostream* os) { *os << c.name; }
};

// Layer and line type as the defaults write them, for the cases that leave both fields alone.
const std::string Common = "8|0|6|CONTINUOUS|";

class EntityTable : public testing::TestWithParam<EntityCase> { };
TEST_P(EntityTable, WritesTheGroupsInOrder)
{
    TAcadDxf writer;
    writer.Open(fixtures::TempPath("entity.dxf"));
    GetParam().write(writer);
    // Close has not been called, so the bytes stop after the entity, with no ENDSEC or EOF to
    // expect.
    EXPECT_EQ(dxf_fixtures::Joined(writer.Bytes()),
        dxf_fixtures::HeaderJoined + "0|SECTION|2|ENTITIES|" + GetParam().groups);
}
// Expected strings alternate group code and value. A text of n characters counts as (n - 0.3) *
// TextWidth() long, so "ab" at the default size is 1.7 * 2.5 = 4.25; right-justified at 10 it
// starts at 5.75. Aligned and fit texts stretch this to the distance between their points: 8.5 /
// 4.25 = 2, applied to height and width factor for aligned, to the width factor alone for fit.
// Angles run from 0 to 360, so down to the left is 225. A line break must become blanks, or it
// would shift the pairing of codes and values.
INSTANTIATE_TEST_SUITE_P(Table, EntityTable,
    testing::Values(EntityCase { "LineWithTheDefaults", [](TAcadDxf& w) { w.Line(10, 20.25f, 0, 0); },
                        "0|LINE|" + Common + "10|10.0|20|20.25|11|0.0|21|0.0" },
        EntityCase { "LineMovedByTheOriginWithAColour",
            [](TAcadDxf& w) {
                // The origin is added to both ends of the line: 0.5 becomes 100000.5 and 0.75 - 1
                // becomes -0.25. The colour is padded to three places, so 5 is written as "  5".
                w.OriginX = 100000;
                w.OriginY = -1;
                w.SetColor(5);
                w.Line(0.5f, 0.75f, 1, 2);
            },
            "0|LINE|" + Common + "62|  5|10|100000.5|20|-0.25|11|100001.0|21|1.0" },
        EntityCase { "CircleOnANamedLayerWithoutLineType",
            [](TAcadDxf& w) {
                w.Layer = "Схема";
                // A line type of "0" leaves group 6 out altogether.
                w.LineType = "0";
                w.SetColor(42);
                w.Circle(3, 4, 12.5f);
            },
            "0|CIRCLE|8|Схема|62| 42|10|3.0|20|4.0|40|12.5" },
        EntityCase { "ColourZeroIsWrittenAndMinusOneIsNot",
            [](TAcadDxf& w) {
                w.SetColor(0);
                w.Circle(0, 0, 1);
                w.SetColor(-1);
                w.Circle(0, 0, 1);
            },
            "0|CIRCLE|" + Common + "62|  0|10|0.0|20|0.0|40|1.0|0|CIRCLE|" + Common
                + "10|0.0|20|0.0|40|1.0" },
        EntityCase { "LeftTextHasNoSecondPoint", [](TAcadDxf& w) { w.Text("Опора 1", dxf::djLeft, 5, 6); },
            "0|TEXT|" + Common + "1|Опора 1|7|STANDARD|10|5.0|20|6.0|40|2.5|41|1.0|50|0.0|51|0.0|72|0" },
        EntityCase { "RightTextStartsItsLengthLeftOfThePoint",
            [](TAcadDxf& w) { w.Text("ab", dxf::djRight, 10, 5); },
            "0|TEXT|" + Common
                + "1|ab|7|STANDARD|10|5.75|20|5.0|11|10.0|21|5.0|40|2.5|41|1.0|50|0.0|51|0.0|72|2" },
        EntityCase { "CentredTextStartsHalfItsLengthLeft",
            [](TAcadDxf& w) { w.Text("ab", dxf::djCenter, 10, 5); },
            "0|TEXT|" + Common
                + "1|ab|7|STANDARD|10|7.875|20|5.0|11|10.0|21|5.0|40|2.5|41|1.0|50|0.0|51|0.0|72|1" },
        EntityCase { "MiddleTextTurnedUpIsMovedAcrossByHalfItsHeight",
            [](TAcadDxf& w) {
                // At 90 degrees the text runs upwards, so half its length, 2.125, comes off y: 5 -
                // 2.125 = 2.875. Half the height, 1.25, goes across the text and is added to x:
                // 11.25.
                w.TextAngle = 90;
                w.Text("ab", dxf::djMiddle, 10, 5);
            },
            "0|TEXT|" + Common
                + "1|ab|7|STANDARD|10|11.25|20|2.875|11|10.0|21|5.0|40|2.5|41|1.0|50|90.0|51|0.0|72|4" },
        EntityCase { "SizeAndObliqueAreWrittenAsSet",
            [](TAcadDxf& w) {
                // The character width is 5 * 0.8 = 4, so three characters take 2.7 * 4 = 10.8 and
                // the start lies at -10.8. The slant goes to group 51 and does not move the start.
                w.TextHeight = 5;
                w.TextWidthFactor = 0.8f;
                w.TextOblique = 15;
                w.Text("abc", dxf::djRight, 0, 0);
            },
            "0|TEXT|" + Common
                + "1|abc|7|STANDARD|10|-10.8|20|0.0|11|0.0|21|0.0|40|5.0|41|0.8|50|0.0|51|15.0|72|2" },
        EntityCase { "AlignedTextScalesHeightAndWidth",
            [](TAcadDxf& w) { w.Text("ab", dxf::djAligned, 0, 0, 8.5f, 0); },
            "0|TEXT|" + Common
                + "1|ab|7|STANDARD|10|0.0|20|0.0|11|8.5|21|0.0|40|5.0|41|2.0|50|0.0|51|0.0|72|3" },
        EntityCase { "FitTextStraightDownIsTurned270",
            [](TAcadDxf& w) { w.Text("ab", dxf::djFit, 1, 1, 1, -7.5f); },
            "0|TEXT|" + Common
                + "1|ab|7|STANDARD|10|1.0|20|1.0|11|1.0|21|-7.5|40|2.5|41|2.0|50|270.0|51|0.0|72|5" },
        EntityCase { "FitTextDownToTheLeftIsTurned225",
            [](TAcadDxf& w) { w.Text("ab", dxf::djFit, 0, 0, -6, -6); },
            "0|TEXT|" + Common
                + "1|ab|7|STANDARD|10|0.0|20|0.0|11|-6.0|21|-6.0|40|2.5|41|1.9965|50|225.0|51|0.0|72|5" },
        EntityCase { "FitTextDownToTheRightIsTurned315",
            [](TAcadDxf& w) { w.Text("ab", dxf::djFit, 0, 0, 3, -3); },
            "0|TEXT|" + Common
                + "1|ab|7|STANDARD|10|0.0|20|0.0|11|3.0|21|-3.0|40|2.5|41|0.9983|50|315.0|51|0.0|72|5" },
        EntityCase { "ALineBreakInATextBecomesBlanks",
            [](TAcadDxf& w) { w.Text("a\r\nb", dxf::djLeft, 0, 0); },
            "0|TEXT|" + Common + "1|a  b|7|STANDARD|10|0.0|20|0.0|40|2.5|41|1.0|50|0.0|51|0.0|72|0" },
        EntityCase { "AnUnknownJustificationIsLeft", [](TAcadDxf& w) { w.Text("a", 7, 1, 2, 3, 4); },
            "0|TEXT|" + Common + "1|a|7|STANDARD|10|1.0|20|2.0|40|2.5|41|1.0|50|0.0|51|0.0|72|0" }),
    [](const testing::TestParamInfo<EntityCase>& info) { return std::string(info.param.name); });

TEST(AcadDxf, DefaultsAndTheTextWidth)
{
    TAcadDxf writer;
    EXPECT_EQ(writer.Layer, "0");
    EXPECT_EQ(writer.Color, -1);
    EXPECT_EQ(writer.LineType, "CONTINUOUS");
    EXPECT_EQ(writer.TextStyle, "STANDARD");
    EXPECT_EQ(writer.TextHeight, 2.5f);
    EXPECT_EQ(writer.TextWidth(), 2.5f);
    writer.TextWidthFactor = 0.5f;
    // The width is the height times the factor, worked out from the current fields: 2.5 * 0.5 =
    // 1.25.
    EXPECT_EQ(writer.TextWidth(), 1.25f);
}

TEST(AcadDxf, AnEmptyDrawingIsItsHeaderItsSectionAndTheEnd)
{
    const auto path = fixtures::TempPath("empty.dxf");
    TAcadDxf writer;
    writer.Open(path);
    writer.Close();
    const std::string expected = "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1009\r\n"
                                 "9\r\n$DWGCODEPAGE\r\n3\r\nANSI_1251\r\n0\r\nENDSEC\r\n"
                                 "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
    EXPECT_EQ(writer.Bytes(), expected);
    // The bytes stay readable after Close and must equal the file's content.
    EXPECT_EQ(platform::ReadFileBytes(path), expected);
    std::filesystem::remove(path);
}

TEST(AcadDxf, TextsAreWrittenInCp1251)
{
    const auto path = fixtures::TempPath("cp1251.dxf");
    TAcadDxf writer;
    writer.Open(path);
    writer.Text("ВДТ", dxf::djLeft, 0, 0);
    writer.Close();
    // These three bytes are the CP1251 letters, matching the ANSI_1251 named in the header; UTF-8
    // would need six. The code line before and the CR LF after make sure the whole value is
    // matched.
    EXPECT_NE(platform::ReadFileBytes(path).find("\r\n1\r\n\xC2\xC4\xD2\r\n"), std::string::npos);
    std::filesystem::remove(path);
}

TEST(AcadDxf, AFileThatCannotBeWrittenFailsAndKeepsNothingHalfWritten)
{
    const auto folder = fixtures::TempPath("no-such-folder");
    TAcadDxf writer;
    // Open does not touch the disk, so a missing folder goes unnoticed until Close, which must
    // throw and must not create the folder.
    writer.Open(folder / "scheme.dxf");
    writer.Line(0, 0, 1, 1);
    EXPECT_THROW(writer.Close(), platform::EInOutError);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// The message named the temporary file's creation ("Не удалось создать файл
// рядом с …"); it names the drawing and the system's reason.
TEST(AcadDxf, AFileThatCannotBeWrittenIsNamedWithTheReason)
{
    const auto folder = fixtures::TempPath("no-such-folder");
    TAcadDxf writer;
    writer.Open(folder / "scheme.dxf");
    try {
        writer.Close();
        // Without this line the test would pass if Close returned normally.
        ADD_FAILURE() << "written";
    } catch (const platform::EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
            "Не удалось записать файл " + (folder / "scheme.dxf").string() + ": "
                + platform::SystemErrorText(ENOENT));
    }
}

TEST(AcadDxf, ReopeningStartsANewDrawing)
{
    TAcadDxf writer;
    writer.Open(fixtures::TempPath("first.dxf"));
    writer.Circle(1, 1, 1);
    // The first drawing was not closed; opening again drops its circle and starts from the header.
    writer.Open(fixtures::TempPath("second.dxf"));
    EXPECT_EQ(dxf_fixtures::Joined(writer.Bytes()), dxf_fixtures::HeaderJoined + "0|SECTION|2|ENTITIES");
}

TEST(AcadDxf, WritingBeforeOpenIsAnError)
{
    TAcadDxf writer;
    // Calls in the wrong order are a programming error, so they throw logic_error and not the
    // EInOutError of a failed write.
    EXPECT_THROW(writer.Line(0, 0, 1, 1), std::logic_error);
    EXPECT_THROW(writer.Close(), std::logic_error);
}

} // namespace
