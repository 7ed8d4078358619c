// Texts of the scheme drawing: blocks wrapped to a width and placed by a
// position code, wire-and-length pairs with their separator, and where the
// pair of a connection stands.
#include "app/dxf/SchemeDxf.h"

#include "DxfTestSupport.h"
#include "tests/model/ProjectFixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using dxf_fixtures::Entity;

// One TEXT as these tests compare it: its string and its centre, with the left start point
// dropped.
struct Placed {
    std::string text;
    double x; // the centre of the baseline (the second point of a centred TEXT)
    double y;
};

// Keeps only the TEXT entities, in the order found, so a test can take index 0 as the first line.
// It also checks that each one is centred (group 72 is 1) and has colour 0. These are EXPECTs, so
// a mismatch fails the test but the text is still returned.
std::vector<Placed> TextsOf(const std::vector<Entity>& entities)
{
    std::vector<Placed> out;
    for (const Entity& e : dxf_fixtures::OfType(entities, "TEXT")) {
        EXPECT_EQ(e.Value(72), "1");
        EXPECT_EQ(e.Color(), 0);
        out.push_back({ e.Value(1), e.Number(11), e.Number(21) });
    }
    return out;
}

// Gives each test its own writer and a scheme drawing into it. The result is parsed from the
// writer's bytes, so a test can draw first and then call Entities().
class SchemeDxfText : public testing::Test {
protected:
    SchemeDxfText() { writer.Open(fixtures::TempPath("texts.dxf")); }
    std::vector<Entity> Entities() const { return dxf_fixtures::Entities(writer.Bytes()); }

    // Must stay declared before the scheme: members are constructed in declaration order, and the
    // scheme takes the writer in its initializer.
    dxf::TAcadDxf writer;
    dxf::TSchemeDxf scheme { writer, 0 };
};

// One wrapping example. GoogleTest finds PrintTo by argument-dependent lookup and uses it to
// describe the case when a test fails.
struct WrapCase {
    const char* text;
    double width;
    std::vector<std::string> lines;
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.text << " in " << c.width; }
};

class TextBlockWrap : public SchemeDxfText, public testing::WithParamInterface<WrapCase> { };
TEST_P(TextBlockWrap, HoldsWidthOverCharacterWidthCharactersALine)
{
    // Code 5 leaves the block at its point, so only the wrapping matters here.
    scheme.DxfTextBlock({ 0, 0 }, GetParam().text, 5, GetParam().width);
    std::vector<std::string> lines;
    for (const Placed& p : TextsOf(Entities()))
        lines.push_back(p.text);
    // Compares count and order as well as the words; the empty text must give no TEXT at all.
    EXPECT_EQ(lines, GetParam().lines);
}
// With the default text height 2.5: widths 30, 25 and 20 hold 12, 10 and 8
// characters.
INSTANTIATE_TEST_SUITE_P(Table, TextBlockWrap,
    testing::Values(WrapCase { "аааа ббббббб", 30, { "аааа ббббббб" } },
        WrapCase { "аааа бббббббб", 30, { "аааа", "бббббббб" } },
        WrapCase { "аааа ббббб", 25, { "аааа ббббб" } }, WrapCase { "аааа бббббб", 25, { "аааа", "бббббб" } },
        WrapCase { "ааа бббб", 20, { "ааа бббб" } }, WrapCase { "ааа ббббб", 20, { "ааа", "ббббб" } },
        WrapCase { "Северная подстанция 110 кВ", 30, { "Северная", "подстанция", "110 кВ" } },
        WrapCase { "ПС1 л.0101", 20, { "ПС1", "л.0101" } }, WrapCase { "", 20, {} }));

struct PositionCase {
    int code;
    double x; // the first line's centre
    double y;
    friend void PrintTo(const PositionCase& c, std::ostream* os) { *os << "code " << c.code; }
};

class TextBlockPosition : public SchemeDxfText, public testing::WithParamInterface<PositionCase> { };
// The longest line, seven letters, sets W, and each code moves both lines together by parts of W
// and H.
TEST_P(TextBlockPosition, MovesTheFirstLineByTheBlocksSize)
{
    // Two lines in width 25: H = 2 x (2.5 + 0.4) = 5.8; W = 7 x 2.5 = 17.5.
    scheme.DxfTextBlock({ 100, 50 }, "аааа ббббббб", GetParam().code, 25);
    const std::vector<Placed> texts = TextsOf(Entities());
    // Stops here on a wrong count, since the lines below index both texts.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[0].x, GetParam().x, 1e-4);
    EXPECT_NEAR(texts[0].y, GetParam().y, 1e-4);
    EXPECT_NEAR(texts[1].x, GetParam().x, 1e-4);
    EXPECT_NEAR(texts[1].y, GetParam().y - 2.9, 1e-4);
}
// From (100, 50), codes 3 and 6 go left by W/2 = 8.75 and code 4 goes right by as much. Code 2
// goes down by H/2 = 2.9, code 8 up by H/2, and code 9 left by W/2 and up by the whole H. Codes 1
// and 5 stay put.
INSTANTIATE_TEST_SUITE_P(Table, TextBlockPosition,
    testing::Values(PositionCase { 2, 100, 47.1 }, PositionCase { 3, 91.25, 50 },
        PositionCase { 4, 108.75, 50 }, PositionCase { 6, 91.25, 50 }, PositionCase { 8, 100, 52.9 },
        PositionCase { 9, 91.25, 55.8 }, PositionCase { 5, 100, 50 }, PositionCase { 1, 100, 50 }));

TEST_F(SchemeDxfText, ATextBlockLineStartsHalfItsEstimatedLengthLeftOfItsCentre)
{
    scheme.DxfTextBlock({ 10, 20 }, "ВДТ", 5, 20);
    const auto texts = dxf_fixtures::OfType(Entities(), "TEXT");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Value(1), "ВДТ");
    // Three letters count as 2.7 character widths: 2.7 x 2.5 / 2 = 3.375, so the text starts at
    // 6.625.
    EXPECT_NEAR(texts[0].Number(10), 10 - 2.7 * 2.5 / 2, 1e-4);
    EXPECT_NEAR(texts[0].Number(20), 20, 1e-4);
}

TEST_F(SchemeDxfText, WithoutATextWidthABlockIsOneLine)
{
    // A zero height leaves no character width to divide by, so the 26 characters must stay
    // together despite the width of 20.
    writer.TextHeight = 0;
    scheme.DxfTextBlock({ 0, 0 }, "Северная подстанция 110 кВ", 2, 20);
    const std::vector<Placed> texts = TextsOf(Entities());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Северная подстанция 110 кВ");
}

struct PairCase {
    int code;
    double x; // the upper text's centre
    double y;
    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << "code " << c.code; }
};

class TextPairPosition : public SchemeDxfText, public testing::WithParamInterface<PairCase> { };
// The three entities must come in this order: upper text, separator, lower text. All are measured
// from the upper text's centre, so a case needs just that one point.
TEST_P(TextPairPosition, UpperTextSeparatorAndLowerText)
{
    // H = 2 x 2.9 + 0.4 = 6.2; B = (5 x 2.5 - 1.25) / 2 = 5.625.
    scheme.DxfTextPair({ 100, 50 }, "АС-50", "1.25", GetParam().code);
    const auto entities = Entities();
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0].Type, "TEXT");
    EXPECT_EQ(entities[0].Value(1), "АС-50");
    EXPECT_NEAR(entities[0].Number(11), GetParam().x, 1e-4);
    EXPECT_NEAR(entities[0].Number(21), GetParam().y, 1e-4);
    const Entity& separator = entities[1];
    EXPECT_EQ(separator.Type, "LINE");
    EXPECT_EQ(separator.Color(), 0);
    // The separator reaches B to each side, 11.25 in all, and lies 0.4 under the upper baseline.
    EXPECT_NEAR(separator.Number(10), GetParam().x - 5.625, 1e-4);
    EXPECT_NEAR(separator.Number(11), GetParam().x + 5.625, 1e-4);
    EXPECT_NEAR(separator.Number(20), GetParam().y - 0.4, 1e-4);
    EXPECT_NEAR(separator.Number(21), GetParam().y - 0.4, 1e-4);
    EXPECT_EQ(entities[2].Type, "TEXT");
    EXPECT_EQ(entities[2].Value(1), "1.25");
    EXPECT_NEAR(entities[2].Number(11), GetParam().x, 1e-4);
    // The lower baseline is one line height of 2.9 below the separator, 3.3 below the upper one.
    EXPECT_NEAR(entities[2].Number(21), GetParam().y - 0.4 - 2.9, 1e-4);
}
// Code 4 moves a pair left by B, though it moves a text block right, and code 9 lifts a pair by
// H/2 = 3.1 rather than by H. The two position tables are therefore not interchangeable.
INSTANTIATE_TEST_SUITE_P(Table, TextPairPosition,
    testing::Values(PairCase { 2, 100, 46.9 }, PairCase { 4, 94.375, 50 }, PairCase { 6, 94.375, 50 },
        PairCase { 7, 105.625, 53.1 }, PairCase { 9, 94.375, 53.1 }, PairCase { 5, 100, 50 }));

struct LinkCase {
    // Also becomes part of the test's name, so it must be unique and hold no spaces.
    const char* name;
    dxf::TDrawingPoint a;
    dxf::TDrawingPoint b;
    double x; // the wire brand's centre
    double y;
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class LinkTexts : public SchemeDxfText, public testing::WithParamInterface<LinkCase> { };
TEST_P(LinkTexts, StandBesideTheMidpoint)
{
    // "АС-50" over "1.25": B = 5.625, H = 6.2.
    scheme.DxfLinkTexts(GetParam().a, GetParam().b, "АС-50", "1.25");
    // Looks at TEXT entities alone, so a separator line does not affect the count.
    const std::vector<Placed> texts = TextsOf(Entities());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "АС-50");
    EXPECT_EQ(texts[1].text, "1.25");
    EXPECT_NEAR(texts[0].x, GetParam().x, 1e-4);
    EXPECT_NEAR(texts[0].y, GetParam().y, 1e-4);
}
// The first term is measured from the midpoint, the second is the pair's own shift. For the rise
// from (0, 0) to (20, 10) the midpoint is (10, 5); one unit left gives 9, then B left and H/2 up
// give (3.375, 8.1). Swapping the ends must change nothing, which the leftward and
// falling-from-the-right cases check.
INSTANTIATE_TEST_SUITE_P(Table, LinkTexts,
    testing::Values(LinkCase { "HorizontalFourAbove", { 0, 0 }, { 20, 0 }, 10, 4 },
        LinkCase { "HorizontalLeftward", { 20, 0 }, { 0, 0 }, 10, 4 },
        LinkCase { "VerticalOneLeft", { 0, 0 }, { 0, -20 }, -1 - 5.625, -10 },
        LinkCase { "RisingToTheRightAboveLeft", { 0, 0 }, { 20, 10 }, 9 - 5.625, 5 + 3.1 },
        LinkCase { "FallingFromTheRightAboveLeft", { 20, 10 }, { 0, 0 }, 9 - 5.625, 5 + 3.1 },
        LinkCase { "FallingToTheRightAboveRight", { 0, 10 }, { 20, 0 }, 11 + 5.625, 5 + 3.1 }),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

} // namespace
