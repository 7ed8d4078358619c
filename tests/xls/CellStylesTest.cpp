// Cell styles: a cell format whose number-format flag is clear shows the
// number format of its parent style XF, which readers find through the STYLE
// records. The workbooks of tests/xls/fixtures/changed_on_save/cell_styles_*
// (made by make_cell_styles.py) are read and written again: the styles are
// read as the file gives them, a save writes them back at their XFs, and every
// number shows the same format in the copy as in the original, as a reader
// that resolves parent styles finds it. Damaged STYLE records are passed over
// (strict reading refuses them); a workbook made here keeps the built-in
// styles of its fixed XFs.
#include "BytesTestSupport.h"
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"
#include "WorkbookRecordsTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"

#include <map>
#include <set>

using namespace xls;
using namespace xlstest;

namespace {

fs::path ChangedOnSave(const std::string& name)
{
    return fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures" / "changed_on_save" / name;
}

TXLSStyle BuiltIn(int xf, std::uint8_t id, std::uint8_t level = 0xFF)
{
    return { xf, true, id, level, {}, false };
}

TXLSStyle User(int xf, std::string name)
{
    return { xf, false, 0, 0xFF, std::move(name), false };
}

std::string Describe(const std::vector<TXLSStyle>& styles)
{
    std::string out;
    for (const TXLSStyle& style : styles)
        out += std::to_string(style.XFIndex)
            + (style.BuiltIn
                    ? " built-in " + std::to_string(style.BuiltInId) + " level " + std::to_string(style.Level)
                    : " \"" + style.Name + "\"")
            + "\n";
    return out;
}

// The bodies of the STYLE records of the globals, as hex.
std::vector<std::string> StyleBodies(const std::vector<BiffRecord>& records)
{
    std::vector<std::string> out;
    for (const BiffRecord& r : records) {
        if (r.Number == 0x000A)
            break;
        if (r.Number == 0x0293)
            out.push_back(xls_test::Hex(r.Body));
    }
    return out;
}

// A BIFF8 string's characters (one byte each when compressed) as UTF-16 units.
std::u16string Chars(std::string_view body, std::size_t at, std::size_t count)
{
    if (at >= body.size())
        return {};
    const bool wide = body[at++] & 1;
    std::u16string out;
    for (std::size_t i = 0; i < count && at + (wide ? 1 : 0) < body.size(); ++i, at += wide ? 2 : 1)
        out += static_cast<char16_t>(wide ? WordOf(body, at) : static_cast<unsigned char>(body[at]));
    return out;
}

// The number format each number cell of a workbook stream shows in, from the
// records alone, as LibreOffice resolves parent styles: a cell XF shows its
// own format when its number-format flag (bit 2 of byte 9) is set, when its
// parent style's flag says the style does not hold a format, or when the two
// formats differ; otherwise the format of the style, which a reader knows only
// through a STYLE record naming the parent XF, else General. One line a cell:
// "sheet row column: format text" (a built-in format without its FORMAT
// record by its index).
std::vector<std::string> ShownFormats(const std::vector<BiffRecord>& records)
{
    std::map<int, std::u16string> formats;
    std::vector<std::string> xfs;
    std::set<int> styled;
    std::vector<std::pair<std::string, int>> cells;
    // The globals' BOF counts too.
    int sheet = -2;
    const auto cell = [&](const std::string& body, std::size_t xfAt) {
        cells.emplace_back(std::to_string(sheet) + " " + std::to_string(WordOf(body, 0)) + " "
                + std::to_string(WordOf(body, 2)),
            WordOf(body, xfAt));
    };
    for (const BiffRecord& r : records) {
        switch (r.Number) {
        case 0x0809:
            ++sheet;
            break;
        case 0x041E:
            formats[WordOf(r.Body, 0)] = Chars(r.Body, 4, WordOf(r.Body, 2));
            break;
        case 0x00E0:
            xfs.push_back(r.Body);
            break;
        case 0x0293:
            styled.insert(WordOf(r.Body, 0) & 0x0FFF);
            break;
        case 0x0203:
        case 0x027E:
            cell(r.Body, 4);
            break;
        default:
            break;
        }
    }
    const auto text = [&](int index) {
        const auto found = formats.find(index);
        // The two built-in formats without a FORMAT record these files use.
        if (found == formats.end())
            return index == 0 ? std::string("General")
                : index == 9  ? std::string("0%")
                              : "(format " + std::to_string(index) + ")";
        std::string out;
        for (char16_t c : found->second)
            out += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\u" + std::to_string(c);
        return out;
    };
    std::vector<std::string> out;
    for (const auto& [where, xf] : cells) {
        if (xf >= static_cast<int>(xfs.size())) {
            out.push_back(where + ": (no XF " + std::to_string(xf) + ")");
            continue;
        }
        const std::string& body = xfs[static_cast<std::size_t>(xf)];
        const int format = WordOf(body, 2);
        const bool own = static_cast<unsigned char>(body[9]) & 0x04;
        const int parent = WordOf(body, 4) >> 4;
        int shown = format;
        if (!own && !(WordOf(body, 4) & 4) && parent < static_cast<int>(xfs.size())) {
            const std::string& style = xfs[static_cast<std::size_t>(parent)];
            const bool styleHolds = !(static_cast<unsigned char>(style[9]) & 0x04);
            if (styleHolds && WordOf(style, 2) == format && !styled.contains(parent))
                shown = 0;
        }
        out.push_back(where + ": " + text(shown));
    }
    return out;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

struct TFixtureCase {
    const char* File;
    // The styles read, and the STYLE bodies a save writes (hex).
    std::vector<TXLSStyle> Read;
    std::vector<std::string> Written;
    // What the original shows, as the reader of ShownFormats sees it.
    std::vector<std::string> Shown;
};

const std::vector<TFixtureCase> FixtureCases = {
    { "cell_styles_user_and_builtin.xls",
        { BuiltIn(0, 0), BuiltIn(17, 6), BuiltIn(19, 7), BuiltIn(20, 5), User(21, "Percent"), BuiltIn(22, 3),
            BuiltIn(23, 4) },
        { "00 80 00 FF", "11 80 06 FF", "13 80 07 FF", "14 80 05 FF",
            "15 00 07 00 01 " + xls_test::HexUtf16("Percent"), "16 80 03 FF", "17 80 04 FF" },
        { "0 0 0: 0%", "0 1 0: 0%", "0 2 0: #,##0 ", "0 3 0: #,##0 ", "0 4 0: #,##0.00 \"z\\u322\"",
            "0 5 0: #,##0.00 \"z\\u322\"", "0 6 0: General", "0 7 0: General" } },
    { "cell_styles_without_style_records.xls", {}, {},
        { "0 0 0: General", "0 1 0: 0%", "0 2 0: General",
            "0 3 0: _(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)" } },
    { "cell_styles_names_compressed_and_wide.xls",
        { BuiltIn(0, 0), User(21, "Percent"), User(22, "Процент") },
        // Each name stored as the file stored it: one byte a character, or UTF-16.
        { "00 80 00 FF", "15 00 07 00 00 50 65 72 63 65 6E 74",
            "16 00 07 00 01 1F 04 40 04 3E 04 46 04 35 04 3D 04 42 04" },
        { "0 0 0: 0%", "0 1 0: 0%", "0 2 0: 0%", "0 3 0: 0%" } },
    // The style of XF 4000 names an XF the file does not have.
    { "cell_styles_duplicate_and_missing_xf.xls",
        { BuiltIn(0, 0), User(21, "Percent"), User(21, "Percent"), BuiltIn(22, 3), BuiltIn(1, 1, 2) },
        { "00 80 00 FF", "15 00 07 00 01 " + xls_test::HexUtf16("Percent"),
            "15 00 07 00 01 " + xls_test::HexUtf16("Percent"), "16 80 03 FF", "01 80 01 02" },
        { "0 0 0: 0%", "0 1 0: 0%", "0 2 0: #,##0 ", "0 3 0: #,##0 " } },
};

void PrintTo(const TFixtureCase& c, std::ostream* out)
{
    *out << c.File;
}

class CellStylesOfFiles : public testing::TestWithParam<TFixtureCase> { };

TEST_P(CellStylesOfFiles, AreReadWrittenAtTheirXFsAndShowTheSameFormats)
{
    const TFixtureCase& c = GetParam();
    const fs::path path = ChangedOnSave(c.File);
    TXLSFile file;
    file.OpenFile(path);
    EXPECT_EQ(Describe(file.Workbook().Styles), Describe(c.Read));

    const std::vector<BiffRecord> original = FileRecords(path);
    EXPECT_EQ(Lines(ShownFormats(original)), Lines(c.Shown)) << "the fixture shows what it is made for";
    const std::vector<BiffRecord> saved = SavedRecords(file);
    EXPECT_EQ(Lines(StyleBodies(saved)), Lines(c.Written));
    EXPECT_EQ(Lines(ShownFormats(saved)), Lines(c.Shown));

    // The copy reads back with the same styles.
    TempDir dir;
    file.SaveAs(dir / "copy.xls");
    TXLSFile again;
    again.OpenFile(dir / "copy.xls");
    EXPECT_EQ(Describe(again.Workbook().Styles), Describe(c.Read));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CellStylesOfFiles, testing::ValuesIn(FixtureCases),
    [](const testing::TestParamInfo<TFixtureCase>& info) {
        std::string name = info.param.File;
        return name.substr(0, name.find('.'));
    });

// A file's table written after the fixed style XFs (the caller cleared the
// loaded mark): the styles and the cells' parents move with it, and every
// number shows as in the original.
TEST(CellStyles, MoveWithTheXFsTheySaveAfterTheFixedOnes)
{
    const fs::path path = ChangedOnSave("cell_styles_user_and_builtin.xls");
    TXLSFile file;
    file.OpenFile(path);
    file.SetLoaded(false);
    const std::vector<BiffRecord> saved = SavedRecords(file);
    EXPECT_EQ(Lines(StyleBodies(saved)),
        Lines({ "15 80 00 FF", "26 80 06 FF", "28 80 07 FF", "29 80 05 FF",
            "2A 00 07 00 01 " + xls_test::HexUtf16("Percent"), "2B 80 03 FF", "2C 80 04 FF" }));
    EXPECT_EQ(Lines(ShownFormats(saved)), Lines(ShownFormats(FileRecords(path))));
}

struct TDamagedCase {
    const char* Name;
    // The STYLE body (hex) in the globals, or in the sheet.
    std::string Body;
    bool InSheet = false;
    // What is kept, leniently, and written again (hex); whether strict
    // reading refuses the record.
    std::vector<TXLSStyle> Kept;
    std::vector<std::string> Written;
    bool StrictRefuses = false;
};

const std::vector<TDamagedCase> DamagedCases = {
    { "BuiltInCutAfterItsXF", "00 80", false, {}, {}, true },
    { "OneByte", "15", false, {}, {}, true },
    { "Empty", "", false, {}, {}, true },
    { "BuiltInWithBytesAfterIt", "10 80 03 FF 00 00", false, { BuiltIn(16, 3) }, { "10 80 03 FF" }, false },
    { "NameCountedLongerThanTheRecord", "15 00 05 00 00 50 65", false, { User(21, "Pe") },
        { "15 00 02 00 00 50 65" }, true },
    { "WideNameCutInsideACharacter", "15 00 03 00 01 50 00 65", false, { User(21, "P") },
        { "15 00 01 00 01 50 00" }, true },
    { "EmptyNameWithoutItsFlags", "15 00 00 00", false, { User(21, "") }, { "15 00 00 00 01" }, false },
    { "CountedNameWithoutItsFlags", "15 00 02 00", false, { User(21, "") }, { "15 00 00 00 01" }, true },
    { "NameOfAnXFTheFileLacks", "16 00 01 00 00 58", false, {}, {}, false },
    { "BuiltInOfAnXFTheFileLacks", "00 8F 03 FF", false, {}, {}, false },
    { "InASheet", "15 80 05 FF", true, {}, {}, false },
};

std::vector<std::uint8_t> WorkbookWithStyle(const TDamagedCase& c)
{
    // 22 XFs: the 21 of Excel's layout (15 the cell format) and a style XF 21.
    std::vector<BiffRecord> globals;
    for (int i = 0; i < 22; ++i)
        globals.push_back(
            { 0x00E0, Body().W(0).W(0).W(i == 15 ? 0x0001 : 0xFFF5).W(0x20).D(0).D(0).D(0).W(0x20C0) });
    const BiffRecord style { 0x0293, xls_test::FromHex(c.Body) };
    std::vector<BiffRecord> sheet { { 0x0203, Body().W(0).W(0).W(15).F(1.5) } };
    (c.InSheet ? sheet : globals).push_back(style);
    return WorkbookFile(OneSheet(sheet, globals));
}

void PrintTo(const TDamagedCase& c, std::ostream* out)
{
    *out << c.Name;
}

class DamagedStyleRecords : public testing::TestWithParam<TDamagedCase> { };

TEST_P(DamagedStyleRecords, ArePassedOverOrReadAsFarAsTheyGo)
{
    const TDamagedCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = WorkbookWithStyle(c);
    TXLSFile file;
    ASSERT_NO_THROW(file.OpenBytes(bytes));
    EXPECT_EQ(Describe(file.Workbook().Styles), Describe(c.Kept));
    EXPECT_EQ(Lines(StyleBodies(SavedRecords(file))), Lines(c.Written));

    TXLSFile strict;
    strict.ReadOptions.StrictFormulas = true;
    if (c.StrictRefuses) {
        EXPECT_THROW(strict.OpenBytes(bytes), EXLSError);
    } else {
        ASSERT_NO_THROW(strict.OpenBytes(bytes));
        EXPECT_EQ(Describe(strict.Workbook().Styles), Describe(c.Kept));
    }
}

INSTANTIATE_TEST_SUITE_P(Records, DamagedStyleRecords, testing::ValuesIn(DamagedCases),
    [](const testing::TestParamInfo<TDamagedCase>& info) { return std::string(info.param.Name); });

struct TNameCase {
    const char* Name;
    std::string Text;
    bool ReadCompressed;
    // The STYLE body written at XF 21 (hex).
    std::string Written;
};

void PrintTo(const TNameCase& c, std::ostream* out)
{
    *out << c.Name;
}

class UserStyleNames : public testing::TestWithParam<TNameCase> { };

// A name read one byte a character is stored so again while every character
// still fits a byte (Latin-1); any other name in UTF-16.
TEST_P(UserStyleNames, AreStoredAsRead)
{
    const TNameCase& c = GetParam();
    TXLSStyle style = User(21, c.Text);
    style.NameCompressed = c.ReadCompressed;
    EXPECT_EQ(xls_test::Hex(StyleToBiff(style, 21)), c.Written);
    const std::optional<TXLSStyle> back = BiffToStyle(StyleToBiff(style, 21), true);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Name, c.Text);
}

INSTANTIATE_TEST_SUITE_P(Table, UserStyleNames,
    testing::Values(TNameCase { "ReadCompressed", "Percent", true, "15 00 07 00 00 50 65 72 63 65 6E 74" },
        TNameCase { "ReadInUtf16", "Percent", false, "15 00 07 00 01 " + xls_test::HexUtf16("Percent") },
        TNameCase { "Latin1ReadCompressed", "Größe", true, "15 00 05 00 00 47 72 F6 DF 65" },
        TNameCase {
            "CyrillicGivenToACompressedOne", "Доля", true, "15 00 04 00 01 14 04 3E 04 3B 04 4F 04" }),
    [](const testing::TestParamInfo<TNameCase>& info) { return std::string(info.param.Name); });

} // namespace
