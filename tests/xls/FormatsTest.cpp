/*
 * Checks the font, XF and number-format tables of a workbook and the bytes their records become in
 * a BIFF file. The first tests watch counts and indexes while cells change, which shows that
 * formatting lives in shared records that cells refer to by index. The body tests write a record,
 * then compare its bytes or read it back, and cut bodies short to see the error. The rest feeds
 * parameter tables to the functions that classify number formats, by index and by text, and to the
 * lookup of built-in texts.
 */
#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSFormats.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>

using namespace xls;

namespace {

using namespace std::string_literals;

// Height counts twentieths of a point, so 200 is the 10 that Points() gives. The counts in the
// interning cases below start from this one font and one XF.
TEST(FormatTables, ANewWorkbookHasOneDefaultFontAndOneDefaultXF)
{
    TWorkbook workbook;
    ASSERT_EQ(workbook.Fonts().Count(), 1);
    ASSERT_EQ(workbook.XFs().Count(), 1);
    const TXLSFont font = workbook.Fonts().GetRecord(0);
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_EQ(font.Points(), 10);
    EXPECT_EQ(font.Height, 200);
    EXPECT_EQ(font.ColorIndex, 57);
    EXPECT_EQ(workbook.XFs().GetRecord(0), TXLSXF {});
    EXPECT_TRUE(workbook.XFs().GetRecord(0).Locked);
    EXPECT_EQ(workbook.XFs().DefaultIndex(), 0);
}

struct InterningCase {
    const char* Name;
    // Gets two untouched cells of a fresh workbook; a case may leave one of them alone.
    std::function<void(TCell& a, TCell& b)> Change;
    bool Shared; // the two cells end with one XF
    // Total after the change, default record included, so 1 means that nothing was added. XFs
    // counts the same way.
    int Fonts;
    int XFs;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const InterningCase& c, std::ostream* out)
{
    *out << c.Name;
}

class Interning : public testing::TestWithParam<InterningCase> { };

TEST_P(Interning, EachDistinctRecordIsKeptOnce)
{
    TWorkbook workbook;
    TCells& cells = workbook.Sheets().GetItem(0).Cells();
    // This reference is still used after the second cell is fetched, so fetching a cell must not
    // move those already handed out.
    TCell& a = cells.GetItem(0, 0);
    TCell& b = cells.GetItem(5, 3);
    GetParam().Change(a, b);
    EXPECT_EQ(a.XFIndex() == b.XFIndex(), GetParam().Shared);
    EXPECT_EQ(workbook.Fonts().Count(), GetParam().Fonts);
    EXPECT_EQ(workbook.XFs().Count(), GetParam().XFs);
}

// In BoldAndItalic each cell adds a font and an XF of its own, which with the defaults makes 3 and
// 3. A fill of 58 is what the default XF has already, so DefaultFill adds nothing. NearestColour
// expects the colour 0x0000FF to resolve to palette index 3, so both cells reach the same XF.
INSTANTIATE_TEST_SUITE_P(Table, Interning,
    testing::Values(InterningCase { "BoldTwice",
                        [](TCell& a, TCell& b) { a.SetFontBold(true), b.SetFontBold(true); }, true, 2, 2 },
        InterningCase { "BoldAndItalic",
            [](TCell& a, TCell& b) { a.SetFontBold(true), b.SetFontItalic(true); }, false, 3, 3 },
        InterningCase { "DefaultFill",
            [](TCell& a, TCell& b) { a.SetFillColorIndex(58), b.SetFillColorIndex(58); }, true, 1, 1 },
        // Records are only ever appended: undoing a change goes back to the old
        // index, and the changed record stays.
        InterningCase {
            "BoldUndone", [](TCell& a, TCell&) { a.SetFontBold(true), a.SetFontBold(false); }, true, 2, 2 },
        InterningCase { "NearestColour",
            [](TCell& a, TCell& b) { a.SetFillColorIndex(3), b.SetFillColor(0x0000FF); }, true, 1, 2 },
        InterningCase { "SameFontOtherXF",
            [](TCell& a, TCell& b) {
                // Both cells share the bold XF until the wrap moves b to a third one. The font is
                // the same throughout, so there are still two.
                a.SetFontBold(true), b.SetFontBold(true);
                b.SetWrapText(true);
            },
            false, 2, 3 },
        InterningCase { "AllBordersOneByOne",
            [](TCell& a, TCell& b) {
                a.SetBorderStyle(BorderAll, 1);
                // Each call stores the state reached so far: one, two and three sides give three
                // XFs that a never had, and the fourth side arrives at a's record. The default,
                // a's XF and the three steps make 5.
                for (int side = 0; side < 4; ++side)
                    b.SetBorderStyle(side, 1);
            },
            true, 1, 5 }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FormatTables, AppendKeepsDuplicatesAndResolveDefaultFindsTheFirst)
{
    TVirtualXFTable xfs;
    // The table is now empty, without even a default, so the first Append returns 0. An equal
    // record still gets an index of its own, unlike one that is interned.
    xfs.Clear();
    TXLSXF style;
    style.IsStyle = true;
    EXPECT_EQ(xfs.Append(style), 0);
    EXPECT_EQ(xfs.Append(style), 1);
    xfs.ResolveDefault(); // none equal: the default is added
    EXPECT_EQ(xfs.DefaultIndex(), 2);
    EXPECT_EQ(xfs.Count(), 3);
    // This second default goes in at 3, and resolving again must settle on the earlier one at 2.
    // With four records held, 4 is the first index past the end.
    xfs.Append(TXLSXF {});
    xfs.ResolveDefault();
    EXPECT_EQ(xfs.DefaultIndex(), 2);
    EXPECT_THROW(xfs.GetRecord(4), std::out_of_range);
}

TEST(FormatTables, InternSkipsTheLookupWhenNothingChanged)
{
    TVirtualDataTable table;
    EXPECT_EQ(table.Add("a"), 0);
    EXPECT_EQ(table.Add("a"), 1);
    // Equal arguments give 0, the first of the two duplicates. With different ones the second is
    // stored, here at 2, and FindOrAdd then finds it instead of adding it again.
    EXPECT_EQ(table.Intern("a", "a"), 0);
    EXPECT_EQ(table.Intern("a", "b"), 2);
    EXPECT_EQ(table.FindOrAdd("b"), 2);
    EXPECT_EQ(table.IndexOf("c"), -1);
}

TEST(FontRecords, KeepAHundredUnitsOfTheName)
{
    TXLSFont font;
    font.Name = std::string(120, 'x');
    const TXLSFont back = FontFromRecordText(FontRecordText(font));
    EXPECT_EQ(back.Name, std::string(100, 'x'));
    // The name is cut when it is written, not when it is read: 100 units of two bytes make 200,
    // and 9 bytes remain for everything else.
    EXPECT_EQ(FontRecordText(font).size(), 209u);
    EXPECT_EQ(XFRecordText(TXLSXF {}).size(), 45u);
}

TEST(FontBodies, DefaultFontBytes)
{
    // In order, low byte first: height 200, no flags, colour 64 (index 57 plus 7), weight 400, no
    // script, no underline, character set 1, then a length of 5 and the flag for two-byte
    // characters. The s suffix keeps the zero bytes, at which a plain literal would end.
    EXPECT_EQ(FontToBiff(TXLSFont {}),
        "\xC8\x00\x00\x00\x40\x00\x90\x01\x00\x00\x00\x00\x01\x00\x05\x01"
        "A\0r\0i\0a\0l\0"s);
}

TEST(FontBodies, RoundTrip)
{
    TXLSFont font;
    font.Bold = true;
    font.Italic = true;
    font.StrikeOut = true;
    font.Script = 2;
    font.ColorIndex = 3;
    font.SetPoints(14);
    font.Name = "Times New Roman Cyr";
    font.UnderlineKind = 34; // as read from a file: double accounting
    font.Underline = true;
    EXPECT_EQ(BiffToFont(FontToBiff(font)), font);

    // A height that is no whole number of points stays as it is.
    for (const std::uint16_t twips : { 170, 190, 201 }) {
        // 170 is 8.5 points and 201 is 10.05, so rounding to points anywhere on the way would
        // change them. The height opens the body, and as these values are below 256 its first byte
        // holds the whole number.
        TXLSFont half;
        half.Height = twips;
        EXPECT_EQ(BiffToFont(FontToBiff(half)).Height, twips);
        EXPECT_EQ(static_cast<unsigned char>(FontToBiff(half)[0]), twips & 0xFF);
    }

    TXLSFont underlined;
    underlined.Underline = true; // a single underline set by a caller
    // The body stores a kind of underline, so the flag alone has to become one; it comes back as
    // 1.
    const TXLSFont read = BiffToFont(FontToBiff(underlined));
    EXPECT_TRUE(read.Underline);
    EXPECT_EQ(read.UnderlineKind, 1);
}

TEST(FontBodies, ReadingChecksTheLengthAndKnowsCompressedNames)
{
    // The literal is split before the name because C, a and f are hex digits and would be drawn
    // into the preceding escape. The zero after the length 4 marks one byte per character, so E9
    // alone stands for the accented letter.
    const std::string body = "\xF0\x00\x02\x00\x0A\x00\xBC\x02\x01\x00\x00\x00\x01\x00\x04\x00"
                             "Caf\xE9"s;
    const TXLSFont font = BiffToFont(body);
    EXPECT_EQ(font.Height, 240);
    EXPECT_EQ(font.Points(), 12);
    EXPECT_TRUE(font.Italic);
    EXPECT_TRUE(font.Bold);
    EXPECT_EQ(font.ColorIndex, 3);
    EXPECT_EQ(font.Script, 1);
    EXPECT_EQ(font.Name, "Café");
    // The fixed part takes 16 bytes and the name 4. The cuts leave nothing, one byte less than the
    // fixed part, and one byte less than the name's length promises.
    for (std::size_t cut : { 0u, 15u, 19u }) {
        try {
            BiffToFont(body.substr(0, cut));
            FAIL() << cut;
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), 1);
        }
    }
}

TEST(XFBodies, DefaultXFBytes)
{
    // The word at offset 4 is 1, the locked bit. The last word, 0x20C0, is pattern colour 64 with
    // background 65 shifted up by 7 bits.
    EXPECT_EQ(XFToBiff(TXLSXF {}), "\0\0\0\0\x01\x00\x20\x00\x00\x04\0\0\0\0\0\0\0\0\xC0\x20"s);
    TXLSXF style;
    style.IsStyle = true;
    // 0xFFF5 keeps the locked bit, adds the style bit and fills the parent index with 0xFFF, which
    // means no parent.
    EXPECT_EQ(XFToBiff(style).substr(4, 2), "\xF5\xFF"s);
}

TEST(XFBodies, RoundTripOfEveryField)
{
    TXLSXF xf;
    xf.FontIndex = 5;
    xf.FormatIndex = 164;
    xf.HorizontalAlignment = 2;
    xf.VerticalAlignment = 1;
    xf.Rotation = 90;
    xf.WrapText = true;
    // Any pattern but 1 stores the two colours in their usual places; the exchange for a solid
    // fill has its own test.
    xf.FillPattern = 17;
    xf.PatternColor = 12;
    xf.FillColor = 44;
    xf.Indent = 3;
    const std::uint8_t colors[4] = { 1, 2, 3, 4 };
    for (int side = 0; side < 4; ++side) {
        xf.BorderColor[side] = colors[side];
        // Styles run from 1 to 4, never 0, because a side without a line would lose its colour and
        // the records would differ.
        xf.BorderStyle[side] = static_cast<std::uint8_t>(side + 1);
    }
    xf.Locked = false;
    EXPECT_EQ(BiffToXF(XFToBiff(xf)), xf);

    xf.MergeCell = true; // written, but never read back
    EXPECT_FALSE(BiffToXF(XFToBiff(xf)).MergeCell);
    EXPECT_EQ(BiffToXF(XFToBiff(TXLSXF {})), TXLSXF {});
}

TEST(XFBodies, SolidFillExchangesThePatternColours)
{
    TXLSXF xf;
    xf.FillPattern = 1;
    xf.FillColor = 3; // BIFF 10, foreground of a solid fill
    const std::string body = XFToBiff(xf);
    // The low seven bits are the foreground, the next seven the background. FillColor 3 becomes 10
    // and takes the foreground, while the default pattern colour 64 moves up to where the default
    // XF has 65.
    EXPECT_EQ(static_cast<unsigned char>(body[18]) | static_cast<unsigned char>(body[19]) << 8, 10 | 64 << 7);
    EXPECT_EQ(BiffToXF(body), xf);
}

TEST(XFBodies, BorderColoursOnlyForSidesWithALine)
{
    TXLSXF xf;
    xf.BorderColor[0] = 3;
    xf.BorderColor[3] = 3;
    xf.BorderStyle[3] = 2;
    const std::string body = XFToBiff(xf);
    // Bottom colour: BIFF 10 at bits 23-29 of bytes 12-15; left (no line) absent.
    const std::uint32_t colors = static_cast<unsigned char>(body[12])
        | static_cast<unsigned char>(body[13]) << 8 | static_cast<unsigned char>(body[14]) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(body[15])) << 24;
    // Comparing the whole word also shows that the left, right and top colours are zero.
    EXPECT_EQ(colors, 10u << 23);
    const TXLSXF read = BiffToXF(body);
    // A side without a line reads back as 58, the default, so the 3 set above is lost.
    EXPECT_EQ(read.BorderColor[0], 58);
    EXPECT_EQ(read.BorderColor[3], 3);
    // A body has 20 bytes; this one is a byte short.
    EXPECT_THROW(BiffToXF(body.substr(0, 19)), EXLSError);
}

TEST(FormatStrings, BuiltInFormatsAndAdditions)
{
    TFormatStrings formats;
    ASSERT_EQ(formats.Count(), 36);
    EXPECT_EQ(formats.Get(0).Text, "General");
    // Get takes a position in the list while Find takes a format index, and the two differ: index
    // 14 is at position 13, index 4 at 26.
    EXPECT_EQ(formats.Get(13).Index, 14);
    EXPECT_EQ(formats.Get(13).Text, "mm/dd/yy");
    EXPECT_EQ(formats.Get(12).Text,
        "# ?"
        "?/?"
        "?"); // split, so that no trigraph is seen
    EXPECT_EQ(formats.Get(22).Text, "_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)");
    EXPECT_EQ(formats.Get(35).Text, "@");
    EXPECT_EQ(formats.Find(4), 26);
    EXPECT_EQ(formats.Find(99), -1);
    EXPECT_EQ(formats.MaxIndex(), 49);
    // The result is a position. An index already present keeps its place, so the second text for
    // 164 lands on 36 again and the count ends at 37.
    EXPECT_EQ(formats.AddOrReplace("0.000", 164), 36);
    EXPECT_EQ(formats.MaxIndex(), 164);
    EXPECT_EQ(formats.AddOrReplace("0.0000", 164), 36);
    EXPECT_EQ(formats.Get(36).Text, "0.0000");
    EXPECT_FALSE(formats.Get(13).Given);
    EXPECT_EQ(formats.AddOrReplace("dd.mm.yyyy", 14), 13); // a file may redefine a built-in
    EXPECT_TRUE(formats.Get(13).Given);
    EXPECT_TRUE(formats.Get(36).Given);
    EXPECT_EQ(formats.Count(), 37);
    EXPECT_THROW(formats.Get(37), std::out_of_range);
}

struct IndexKindCase {
    int Index;
    const char* Kind;
};

void PrintTo(const IndexKindCase& c, std::ostream* out)
{
    *out << c.Index;
}

class FormatKindsByIndex : public testing::TestWithParam<IndexKindCase> { };

TEST_P(FormatKindsByIndex, Answer)
{
    EXPECT_EQ(FormatKindOfIndex(GetParam().Index), GetParam().Kind) << GetParam().Index;
}

// The cases sit at the edges of the ranges: dates start at 14 and 45 and end at 22 and 47. An
// empty answer means the index alone does not tell the kind, as for 23, 36 and 164.
INSTANTIATE_TEST_SUITE_P(Table, FormatKindsByIndex,
    testing::Values(IndexKindCase { 0, "general" }, IndexKindCase { 1, "double" },
        IndexKindCase { 13, "double" }, IndexKindCase { 14, "date" }, IndexKindCase { 22, "date" },
        IndexKindCase { 23, "" }, IndexKindCase { 36, "" }, IndexKindCase { 37, "double" },
        IndexKindCase { 44, "double" }, IndexKindCase { 45, "date" }, IndexKindCase { 47, "date" },
        IndexKindCase { 48, "double" }, IndexKindCase { 49, "text" }, IndexKindCase { 164, "" }));

struct TextKindCase {
    const char* Text;
    const char* Kind;
};

void PrintTo(const TextKindCase& c, std::ostream* out)
{
    *out << c.Text;
}

class FormatKindsByText : public testing::TestWithParam<TextKindCase> { };

TEST_P(FormatKindsByText, Answer)
{
    EXPECT_EQ(FormatKindOfText(GetParam().Text), GetParam().Kind) << GetParam().Text;
}

// Without a date code, a point or comma makes a double and other numeric texts are integers, even
// "?/?", which has no digit placeholder 0. A date code wins over both, as in "MM:SS.0". "General"
// counts as general in any case and after a locale, but with padding behind it falls through to
// integer.
INSTANTIATE_TEST_SUITE_P(Table, FormatKindsByText,
    testing::Values(TextKindCase { "dd.mm.yyyy", "date" }, TextKindCase { "#,##0", "double" },
        TextKindCase { "0", "integer" }, TextKindCase { "@", "text" },
        TextKindCase { "[$-419]General", "general" }, TextKindCase { "GENERAL", "general" },
        TextKindCase { "", "general" }, TextKindCase { "MM:SS.0", "date" }, TextKindCase { "0.00", "double" },
        TextKindCase { "# ##0", "integer" }, TextKindCase { "[$-F800]dddd, mmmm dd, yyyy", "date" },
        TextKindCase { "h:mm", "date" },
        // Only day, month, year, hour and second codes among the format's own
        // characters make a date: not in quotes, after a backslash, as the
        // padding after "_" or the fill after "*", nor in a colour, condition
        // or locale; elapsed time in brackets does.
        TextKindCase { "General_)", "integer" }, TextKindCase { "\"Yes\";\"Yes\";\"No\"", "integer" },
        TextKindCase { "0.0 \"days\"", "double" }, TextKindCase { "0\\h", "integer" },
        TextKindCase { "0_m", "integer" }, TextKindCase { "0*d", "integer" },
        TextKindCase { "[Red]0;[Blue]-0", "integer" }, TextKindCase { "[>=100]0;0.0", "double" },
        TextKindCase { "#,##0\\ [$руб.-419]", "double" }, TextKindCase { "[h]", "date" },
        TextKindCase { "[ss]", "date" }, TextKindCase { "\"Date:\" dd.mm.yy", "date" },
        TextKindCase { "yyyy-mm-dd hh:mm", "date" }, TextKindCase { "[$-409]h:mm AM/PM", "date" },
        TextKindCase { "?/?", "integer" }));

// The texts of the currency and negative-in-brackets formats are the ones the
// published format documentation gives: a "(" only as the negative's.
struct BuiltInTextCase {
    int Index;
    const char* Text;
};

void PrintTo(const BuiltInTextCase& c, std::ostream* out)
{
    *out << c.Index;
}

class BuiltInFormatTexts : public testing::TestWithParam<BuiltInTextCase> { };

TEST_P(BuiltInFormatTexts, Answer)
{
    TFormatStrings formats;
    // Find turns the format index into the position that Get needs.
    EXPECT_EQ(formats.Get(formats.Find(GetParam().Index)).Text, GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltInFormatTexts,
    testing::Values(BuiltInTextCase { 5, "\"$\"#,##0_);\\(\"$\"#,##0\\)" },
        BuiltInTextCase { 6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)" },
        BuiltInTextCase { 7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)" },
        BuiltInTextCase { 8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)" },
        BuiltInTextCase { 37, "#,##0_);\\(#,##0\\)" }, BuiltInTextCase { 38, "#,##0_);[Red]\\(#,##0\\)" },
        BuiltInTextCase { 39, "#,##0.00_);\\(#,##0.00\\)" },
        BuiltInTextCase { 40, "#,##0.00_);[Red]\\(#,##0.00\\)" }));

} // namespace
