/*
 * Checks the text form of rich-text runs, "first-last(properties);", against the font table and
 * the two binary run layouts. Fonts are turned into text, text into fonts, and whole run texts
 * into bytes whose font numbers point into the same table. Parsing can add fonts, so the expected
 * numbers depend on the order of calls within a test.
 */
#include "xls/XLSFormats.h"
#include "xls/XLSRichText.h"

#include <gtest/gtest.h>

#include <string>

using namespace xls;

namespace {

using namespace std::string_literals;

// A new table holds just font 0, the default Arial 10, so the first different font stored in a
// test becomes number 1.
class RichText : public testing::Test {
protected:
    TVirtualFontTable Fonts;
    TXLSPalette Palette;
};

TEST_F(RichText, RunToTextWritesEveryProperty)
{
    TXLSFont font;
    font.Bold = true;
    font.ColorIndex = 3; // red
    const int index = Fonts.Store(font);
    EXPECT_EQ(RunToText(1, 5, index, Fonts, Palette), "1-5(style:b;color:0000FF;size:10;font:Arial;);");

    TXLSFont other;
    other.Italic = true;
    other.Underline = true;
    other.Script = 1;
    other.ColorIndex = 5;
    other.SetPoints(14);
    other.Name = "Times New Roman";
    EXPECT_EQ(RunToText(2, 3, Fonts.Store(other), Fonts, Palette),
        "2-3(style:iu;color:FF0000;size:14;font:Times New Roman;script:super;);");
    // With no style set the style part is left out altogether, not written empty.
    EXPECT_EQ(RunToText(1, 1, 0, Fonts, Palette), "1-1(color:000000;size:10;font:Arial;);");
    // Only fonts 0 to 2 exist here; an unknown number gives empty text instead of an exception.
    EXPECT_EQ(RunToText(1, 1, 9, Fonts, Palette), "");
}

TEST_F(RichText, PropertiesChangeACopyOfTheBaseFont)
{
    // With nothing to change, the base font's own number comes back.
    EXPECT_EQ(FontFromRunProperties("", 0, Fonts, Palette), 0);
    EXPECT_EQ(FontFromRunProperties("nothing known;", 0, Fonts, Palette), 0);
    const int index = FontFromRunProperties(
        "(style:bi;color:0000FF;size:14;font:Courier New;script:sub;)", 0, Fonts, Palette);
    const TXLSFont font = Fonts.GetRecord(index);
    EXPECT_TRUE(font.Bold);
    EXPECT_TRUE(font.Italic);
    EXPECT_FALSE(font.Underline);
    // The text holds a colour, the font a palette index: 0000FF has red in the low byte and maps
    // to entry 3.
    EXPECT_EQ(font.ColorIndex, 3);
    EXPECT_EQ(font.Points(), 14);
    EXPECT_EQ(font.Name, "Courier New");
    EXPECT_EQ(font.Script, 2);
    // Letters only add; "super" wins over "sub"; a "$" before the colour is allowed.
    const int again = FontFromRunProperties("style:u;script:sub super;color:$FF0000;", index, Fonts, Palette);
    const TXLSFont more = Fonts.GetRecord(again);
    EXPECT_TRUE(more.Bold && more.Underline);
    EXPECT_EQ(more.Script, 1);
    EXPECT_EQ(more.ColorIndex, 5);
    // Values that do not read are left out.
    const int same = FontFromRunProperties("size:big;color:zz;", 0, Fonts, Palette);
    EXPECT_EQ(same, 0);
}

TEST_F(RichText, RunTextReadsBackToTheSameFont)
{
    TXLSFont font;
    font.Bold = true;
    font.Italic = true;
    font.ColorIndex = 12;
    font.SetPoints(9);
    font.Name = "Verdana";
    const int index = Fonts.Store(font);
    const std::string text = RunToText(1, 4, index, Fonts, Palette);
    const std::string runs = TextToFormattingRuns(text, 0, Fonts, Palette);
    // Two runs of four bytes, each a position word and a font word: one opens the font, one closes
    // it. Bytes 2 and 3 are the first run's font, low byte first; numbers below 4 are written
    // unchanged.
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_EQ(runs[2] | runs[3] << 8, index);
    // A file's font of 9.5 points keeps its half point.
    font.Height = 190;
    const int half = Fonts.Store(font);
    const std::string halfText = RunToText(1, 4, half, Fonts, Palette);
    EXPECT_NE(halfText.find("size:9.5;"), std::string::npos) << halfText;
    const std::string halfRuns = TextToFormattingRuns(halfText, 0, Fonts, Palette);
    ASSERT_EQ(halfRuns.size(), 8u);
    EXPECT_EQ(halfRuns[2] | halfRuns[3] << 8, half);
}

TEST_F(RichText, FormattingRunsOfSharedStrings)
{
    // A new size gives a new font 1: runs (0, 1) and (3, 0).
    EXPECT_EQ(TextToFormattingRuns("1-3(size:14;);", 0, Fonts, Palette), "\0\0\x01\0\x03\0\0\0"s);
    // Fonts from 4 on are one higher in a file: base 5 is written 6.
    for (int i = 0; i < 4; ++i)
        Fonts.Append(TXLSFont {});
    ASSERT_EQ(Fonts.Count(), 6);
    // Characters count from 1 and the last is included, so 1-3 opens at 0 and closes at 3, where
    // the base font returns.
    const std::string runs = TextToFormattingRuns(" 1-3(size:14;) ", 5, Fonts, Palette);
    EXPECT_EQ(runs, "\0\0\x01\0\x03\0\x06\0"s); // font 5 is Arial 10 too: size 14 is font 1
    EXPECT_EQ(TextToFormattingRuns("", 0, Fonts, Palette), "");
    EXPECT_EQ(TextToFormattingRuns("x-3(size:14;);2(size:9);", 0, Fonts, Palette), ""); // no positions
}

TEST_F(RichText, TextObjectRunsCloseOnlyBetweenGaps)
{
    // Runs 1-2 and 3-5 touch: no closing run between them; 8-9 follows a gap.
    const std::string runs
        = TextToTextObjectRuns("1-2(style:b;);3-5(style:i;);8-9(style:b;);", 0, Fonts, Palette);
    // Equal fonts are reused, so these calls return the numbers the parsing above has already
    // stored.
    const int bold = FontFromRunProperties("style:b;", 0, Fonts, Palette);
    const int italic = FontFromRunProperties("style:i;", 0, Fonts, Palette);
    // A text object's run takes eight bytes, the last four zero here; positions and fonts are
    // small enough to fit the low byte of their words.
    auto run = [](int position, int font) {
        std::string r(8, '\0');
        r[0] = static_cast<char>(position);
        r[2] = static_cast<char>(font);
        return r;
    };
    EXPECT_EQ(runs, run(0, bold) + run(2, italic) + run(5, 0) + run(7, bold) + run(9, 0));
}

} // namespace
