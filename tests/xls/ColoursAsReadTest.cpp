// The colours of a workbook read from a file whose PALETTE record changes
// entries 8, 10 and 12: a copy writes every colour index of its fonts, fills
// and borders as read (the automatic font colour, the fixed colours 0..7,
// the palette entries, the system colours), and a colour the library chooses
// itself (given as RGB, a hyperlink's blue, a rich-text run's colour) is an
// index that shows that colour in this workbook's palette.
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"
#include "WorkbookRecordsTestSupport.h"

#include "xls/XLSFile.h"
#include "xls/XLSRichText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace xls;
using namespace xlstest;

namespace {

constexpr std::uint16_t Automatic = 0x7FFF;
constexpr std::uint16_t WindowText = 64;
constexpr std::uint16_t WindowBackground = 65;
constexpr std::uint16_t SolidPattern = 1;
constexpr std::uint16_t ThinLine = 1;

// What one cell's font and format name, as the file stores it.
struct ColourCase {
    const char* Name;
    std::uint16_t Font = Automatic;
    std::uint16_t Pattern = 0;
    std::uint16_t Fore = WindowText;
    std::uint16_t Back = WindowBackground;
    // Thin lines on every side in that colour; no line when 0xFFFF.
    std::uint16_t Border = 0xFFFF;
};

void PrintTo(const ColourCase& c, std::ostream* out)
{
    *out << c.Name;
}

ColourCase FontCase(const char* name, std::uint16_t colour)
{
    ColourCase c { name };
    c.Font = colour;
    return c;
}

ColourCase FillCase(const char* name, std::uint16_t pattern, std::uint16_t fore, std::uint16_t back)
{
    ColourCase c { name };
    c.Pattern = pattern;
    c.Fore = fore;
    c.Back = back;
    return c;
}

ColourCase BorderCase(const char* name, std::uint16_t colour)
{
    ColourCase c { name };
    c.Border = colour;
    return c;
}

const std::vector<ColourCase> ColourCases = {
    FontCase("FontAutomatic", Automatic),
    FontCase("FontFixedBlack", 0),
    FontCase("FontFixedRed", 2),
    FontCase("FontFixedCyan", 7),
    FontCase("FontEntry8Changed", 8),
    FontCase("FontEntry10Changed", 10),
    FontCase("FontEntry40", 40),
    FontCase("FontEntry63", 63),
    FontCase("FontWindowText", WindowText),
    FontCase("FontTooltipText", 81),
    FillCase("FillAutomatic", 0, WindowText, WindowBackground),
    FillCase("FillFixedBlack", SolidPattern, 0, WindowBackground),
    FillCase("FillFixedYellow", SolidPattern, 5, WindowBackground),
    FillCase("FillEntry8Changed", SolidPattern, 8, WindowBackground),
    FillCase("FillEntry63", SolidPattern, 63, WindowBackground),
    FillCase("FillWindowText", SolidPattern, WindowText, WindowBackground),
    FillCase("PatternFixedRedOnFixedWhite", 3, 2, 1),
    FillCase("PatternAutomaticOnEntry10", 3, WindowText, 10),
    BorderCase("BorderAutomatic", WindowText),
    BorderCase("BorderFixedBlack", 0),
    BorderCase("BorderFixedGreen", 3),
    BorderCase("BorderEntry8Changed", 8),
    BorderCase("BorderEntry10Changed", 10),
};

// Entry 8 (0, 117, 176), entry 10 (0, 128, 0), entry 12 (128, 128, 128); the
// others as the default palette has them.
std::string ChangedPaletteBody()
{
    const TXLSPalette defaults;
    Body body;
    body.W(56);
    for (int entry = 8; entry <= 63; ++entry) {
        const TColor colour = entry == 8 ? 0xB07500
            : entry == 10                ? 0x008000
            : entry == 12                ? 0x808080
                                         : defaults.PaletteColor(entry - 7);
        body.D(colour);
    }
    return body;
}

std::string FontBody(std::uint16_t colour)
{
    return Body().W(200).W(0).W(colour).W(400).W(0).B(0).B(0).B(0).B(0).B(5).B(0).S("Arial");
}

std::string XFBody(std::uint16_t font, bool style, const ColourCase& c)
{
    const std::uint16_t styles = c.Border == 0xFFFF ? 0 : ThinLine * 0x1111;
    const std::uint32_t sides
        = c.Border == 0xFFFF ? 0 : c.Border | c.Border << 7 | c.Border << 16 | c.Border << 23;
    return Body()
        .W(font)
        .W(0)
        .W(style ? 0xFFF5 : 0x0001)
        .W(0x20)
        .W(style ? 0 : 0xF800) // the cell sets font, borders and fill apart from its style
        .W(styles)
        .D(sides)
        .W(static_cast<std::uint16_t>(c.Pattern << 10))
        .W(static_cast<std::uint16_t>(c.Fore | c.Back << 7));
}

// A workbook of the changed palette with one text cell a case, in column A
// of the case's row: four plain fonts (0..3), then a font a case (BIFF
// indices 5 on; there is no font 4); XF 0 the style, XF 1 + k the case k.
std::vector<BiffRecord> ColourWorkbook(const std::vector<ColourCase>& cases)
{
    std::vector<BiffRecord> globals;
    for (int i = 0; i < 4; ++i)
        globals.push_back({ 0x0031, FontBody(Automatic) });
    for (const ColourCase& c : cases)
        globals.push_back({ 0x0031, FontBody(c.Font) });
    globals.push_back({ 0x00E0, XFBody(0, true, ColourCase { "style" }) });
    for (std::size_t k = 0; k < cases.size(); ++k)
        globals.push_back({ 0x00E0, XFBody(static_cast<std::uint16_t>(k + 5), false, cases[k]) });
    globals.push_back({ 0x0092, ChangedPaletteBody() });
    std::vector<BiffRecord> sheet;
    for (std::size_t k = 0; k < cases.size(); ++k)
        sheet.push_back({ 0x0204,
            Body()
                .W(static_cast<std::uint16_t>(k))
                .W(0)
                .W(static_cast<std::uint16_t>(k + 1))
                .W(1)
                .B(0)
                .S("x") });
    return OneSheet(sheet, globals);
}

// The XF body and the FONT body a cell of a written stream names.
struct WrittenFormat {
    std::string XF;
    std::string Font;
};

WrittenFormat FormatOfCell(const std::vector<BiffRecord>& records, int row, int column)
{
    std::vector<const BiffRecord*> xfs, fonts;
    const BiffRecord* cell = nullptr;
    for (const BiffRecord& r : records) {
        if (r.Number == 0x00E0)
            xfs.push_back(&r);
        else if (r.Number == 0x0031)
            fonts.push_back(&r);
        else if ((r.Number == 0x00FD || r.Number == 0x0204 || r.Number == 0x0203) && WordOf(r.Body, 0) == row
            && WordOf(r.Body, 2) == column)
            cell = &r;
    }
    if (cell == nullptr)
        return {};
    const std::size_t xf = WordOf(cell->Body, 4);
    if (xf >= xfs.size())
        return {};
    std::size_t font = WordOf(xfs[xf]->Body, 0);
    font = font > 4 ? font - 1 : font;
    return { xfs[xf]->Body, font < fonts.size() ? fonts[font]->Body : std::string() };
}

class ColoursOfACopy : public testing::TestWithParam<ColourCase> { };

// Font colour (16 bits), pattern colours (14 bits), and the colours of the
// sides with a line (7 bits each) are what the file had.
TEST_P(ColoursOfACopy, AreWrittenAsRead)
{
    const ColourCase& c = GetParam();
    TXLSFile file;
    file.OpenBytes(WorkbookFile(ColourWorkbook({ c })));
    const WrittenFormat written = FormatOfCell(SavedRecords(file), 0, 0);
    ASSERT_FALSE(written.XF.empty());
    ASSERT_FALSE(written.Font.empty());
    EXPECT_EQ(WordOf(written.Font, 4), c.Font);
    EXPECT_EQ(WordOf(written.XF, 18) & 0x3FFF, c.Fore | c.Back << 7);
    EXPECT_EQ(WordOf(written.XF, 16) >> 10, c.Pattern);
    if (c.Border != 0xFFFF) {
        const std::uint32_t sides = DWordOf(written.XF, 12);
        for (int shift : { 0, 7, 16, 23 })
            EXPECT_EQ((sides >> shift) & 0x7F, c.Border) << "side at bit " << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ColoursOfACopy, testing::ValuesIn(ColourCases),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.Name); });

// The model tells the automatic and the fixed colours from the palette
// entries that show the same colour by default.
TEST(ColoursRead, KeepTheirKind)
{
    TXLSFile file;
    file.OpenBytes(WorkbookFile(ColourWorkbook(ColourCases)));
    const TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    EXPECT_EQ(cells.Find(0, 0)->FontColorIndex(), AutomaticColorIndex);
    EXPECT_EQ(cells.Find(1, 0)->FontColorIndex(), FixedColorIndex(0));
    EXPECT_EQ(cells.Find(2, 0)->FontColorIndex(), FixedColorIndex(2));
    EXPECT_EQ(cells.Find(4, 0)->FontColorIndex(), 1);
    EXPECT_EQ(file.Workbook().Palette().ShownColor(cells.Find(4, 0)->FontColorIndex()), 0xB07500u);
    EXPECT_EQ(file.Workbook().Palette().ShownColor(cells.Find(2, 0)->FontColorIndex()), 0x0000FFu);
}

struct ChosenCase {
    const char* Name;
    // Sets the colour on A1 of the workbook read.
    void (*Set)(TCell&);
    // The BIFF index the copy must hold: the font's, the solid fill's or the
    // left border's.
    enum { Font, Fill, Border } Where;
    std::uint16_t Written;
};

void PrintTo(const ChosenCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ColourChosenHere : public testing::TestWithParam<ChosenCase> { };

// A colour given as RGB is written as an index that shows it in the file's
// palette: red and black as the fixed colours, as entries 10 and 8 no longer
// show them; the blue of entry 8 as entry 8.
TEST_P(ColourChosenHere, ShowsInTheWorkbooksOwnPalette)
{
    const ChosenCase& c = GetParam();
    TXLSFile file;
    file.OpenBytes(WorkbookFile(ColourWorkbook({ FontCase("plain", Automatic) })));
    TCell& cell = file.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0);
    c.Set(cell);
    const WrittenFormat written = FormatOfCell(SavedRecords(file), 0, 0);
    ASSERT_FALSE(written.XF.empty());
    switch (c.Where) {
    case ChosenCase::Font:
        EXPECT_EQ(WordOf(written.Font, 4), c.Written);
        break;
    case ChosenCase::Fill:
        EXPECT_EQ(WordOf(written.XF, 18) & 0x7F, c.Written);
        break;
    case ChosenCase::Border:
        EXPECT_EQ(DWordOf(written.XF, 12) & 0x7F, c.Written);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ColourChosenHere,
    testing::Values(
        ChosenCase { "RedFont", [](TCell& cell) { cell.SetFontColor(0x0000FF); }, ChosenCase::Font, 2 },
        ChosenCase { "BlackFont", [](TCell& cell) { cell.SetFontColor(0x000000); }, ChosenCase::Font, 0 },
        ChosenCase { "BlueOfEntry8", [](TCell& cell) { cell.SetFontColor(0xB07500); }, ChosenCase::Font, 8 },
        ChosenCase {
            "GreyOfEntry12", [](TCell& cell) { cell.SetFontColor(0x808080); }, ChosenCase::Font, 12 },
        ChosenCase { "BlackFill",
            [](TCell& cell) {
                cell.SetFillPattern(1);
                cell.SetFillColor(0x000000);
            },
            ChosenCase::Fill, 0 },
        ChosenCase { "RedBorder",
            [](TCell& cell) {
                cell.SetBorderStyle(BorderAll, ThinLine);
                cell.SetBorderColor(BorderAll, 0x0000FF);
            },
            ChosenCase::Border, 2 },
        // Entry 12 is grey in this palette: a link's blue is entry 39's.
        ChosenCase { "HyperlinkBlue", [](TCell& cell) { cell.SetHyperlink("http://example.org/"); },
            ChosenCase::Font, 39 }),
    [](const testing::TestParamInfo<ChosenCase>& info) { return std::string(info.param.Name); });

// A run of rich text names its colour as the palette shows it: a fixed red
// is red though entry 10 is green; a run of the colour the base font shows
// keeps the base font's automatic colour.
TEST(RichTextColours, AreThoseThePaletteShows)
{
    TXLSFile file;
    file.OpenBytes(WorkbookFile(ColourWorkbook({ FontCase("red", 2), FontCase("automatic", Automatic) })));
    TWorkbook& book = file.Workbook();
    const TCells& cells = book.Sheets().GetItem(0).Cells();
    const int red = cells.Find(0, 0)->XF().FontIndex;
    const int automatic = cells.Find(1, 0)->XF().FontIndex;
    const std::string text = RunToText(1, 2, red, book.Fonts(), book.Palette());
    EXPECT_NE(text.find("color:0000FF;"), std::string::npos) << text;
    const std::string base = RunToText(1, 2, automatic, book.Fonts(), book.Palette());
    EXPECT_NE(base.find("color:000000;"), std::string::npos) << base;
    const int bold = FontFromRunProperties("style:b;color:000000;", automatic, book.Fonts(), book.Palette());
    EXPECT_EQ(book.Fonts().GetRecord(bold).ColorIndex, AutomaticColorIndex);
    const int redRun = FontFromRunProperties("color:0000FF;", automatic, book.Fonts(), book.Palette());
    EXPECT_EQ(book.Fonts().GetRecord(redRun).ColorIndex, FixedColorIndex(2));
}

} // namespace
