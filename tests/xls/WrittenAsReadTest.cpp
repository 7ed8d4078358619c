// What a copy writes back as the file had it, though the writer has fixed
// values of its own for workbooks made here: a hyperlink's flags (a relative
// link stays relative), the fixed font colours 0..7, the eight bytes of a
// number constant, and the protection records of scenarios, objects and
// windows. Each case is a small workbook laid out record by record, read,
// saved and looked at record by record again.
#include "AsReadFixtures.h"
#include "CompoundFileTestSupport.h"
#include "WorkbookIOTestSupport.h"
#include "WorkbookRecordsTestSupport.h"

#include "xls/XLSFile.h"
#include "xls/XLSHyperlink.h"
#include "xls/XLSStrings.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace xls;
using namespace xlstest;

namespace {

// The records a copy of the file writes.
std::vector<BiffRecord> CopyRecords(const std::vector<BiffRecord>& records, TXLSFile& file)
{
    file.OpenBytes(WorkbookFile(records));
    return SavedRecords(file);
}

std::vector<BiffRecord> All(const std::vector<BiffRecord>& records, std::uint16_t number)
{
    std::vector<BiffRecord> out;
    for (const BiffRecord& record : records)
        if (record.Number == number)
            out.push_back(record);
    return out;
}

// ---------------------------------------------------------------------------
// Hyperlinks

std::uint32_t LinkFlags(const BiffRecord& hlink)
{
    return DWordOf(hlink.Body, 8 + 16 + 4);
}

struct LinkCase {
    const char* Name;
    std::uint32_t Flags;
    const char* Address;
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.Name;
}

class LinkFlagsAsRead : public testing::TestWithParam<LinkCase> { };

TEST_P(LinkFlagsAsRead, AreWrittenBack)
{
    const LinkCase& c = GetParam();
    TXLSFile file;
    const std::vector<BiffRecord> copy = CopyRecords(LinkedCell(c.Flags, c.Address), file);
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Cells().Find(0, 0)->GetHyperlink(), c.Address);
    const std::vector<BiffRecord> links = All(copy, 0x01B8);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(LinkFlags(links[0]), c.Flags);
}

INSTANTIATE_TEST_SUITE_P(Table, LinkFlagsAsRead,
    testing::Values(LinkCase { "RelativeWithDisplayName", 0x15, "../../zipple.dat" },
        LinkCase { "RelativeWithoutTheSiteFlag", 0x11, "zipple.dat" },
        LinkCase { "AbsoluteWithDisplayName", 0x17, "http://example.org/zipple.dat" },
        LinkCase { "AbsoluteWithoutTheSiteFlag", 0x13, "http://example.org/" },
        LinkCase { "RelativeWithoutScheme", 0x15, "docs/zipple.html" }),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.Name); });

struct MadeLinkCase {
    const char* Name;
    const char* Address;
    std::uint32_t Flags;
};

void PrintTo(const MadeLinkCase& c, std::ostream* out)
{
    *out << c.Name;
}

class LinkFlagsMadeHere : public testing::TestWithParam<MadeLinkCase> { };

// A URL link made here is absolute, with a scheme or without: the relative
// flag is kept only for links read so from a file.
TEST_P(LinkFlagsMadeHere, AreAbsolute)
{
    const MadeLinkCase& c = GetParam();
    TXLSFile file;
    TCell& cell = file.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0);
    cell.SetHyperlink(c.Address);
    cell.SetHyperlinkKind(HyperlinkUrl);
    const std::vector<BiffRecord> links = All(SavedRecords(file), 0x01B8);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(LinkFlags(links[0]), c.Flags);
}

INSTANTIATE_TEST_SUITE_P(Table, LinkFlagsMadeHere,
    testing::Values(MadeLinkCase { "Http", "http://example.org/", 0x03 },
        MadeLinkCase { "Mailto", "mailto:someone@example.org", 0x03 },
        MadeLinkCase { "WithoutScheme", "www.example.com", 0x03 },
        MadeLinkCase { "UpTwoFolders", "../../zipple.dat", 0x03 },
        MadeLinkCase { "SameFolder", "zipple.dat", 0x03 }),
    [](const testing::TestParamInfo<MadeLinkCase>& info) { return std::string(info.param.Name); });

// A link read from a file whose address the caller changes is the caller's:
// the flags read go with the old address.
TEST(LinkFlags, ChangingTheAddressDropsTheFlagsRead)
{
    TXLSFile file;
    file.OpenBytes(WorkbookFile(OneSheet({ UrlLink(0x15, "../../zipple.dat", "zipple") })));
    TCell& cell = *file.Workbook().Sheets().GetItem(0).Cells().Find(0, 0);
    EXPECT_EQ(cell.GetHyperlinkFlags(), std::optional<std::uint32_t>(0x15));
    cell.SetHyperlink("http://example.org/");
    EXPECT_EQ(cell.GetHyperlinkFlags(), std::nullopt);
    const std::vector<BiffRecord> links = All(SavedRecords(file), 0x01B8);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(LinkFlags(links[0]), 0x17u);
}

// ---------------------------------------------------------------------------
// Font colours

class BuiltInFontColour : public testing::TestWithParam<int> { };

// The fixed colours 0..7 are no palette entry: a PALETTE record changes
// entries 8..15, never them, so a copy writes them as read.
TEST_P(BuiltInFontColour, IsWrittenAsRead)
{
    const int index = GetParam();
    TXLSFile file;
    const std::vector<BiffRecord> copy = CopyRecords(BuiltInColourFonts(), file);
    EXPECT_EQ(
        file.Workbook().Sheets().GetItem(0).Cells().Find(index, 0)->FontColorIndex(), FixedColorIndex(index));
    bool found = false;
    for (const BiffRecord& font : All(copy, 0x0031)) {
        found = found || WordOf(font.Body, 4) == index;
        EXPECT_FALSE(WordOf(font.Body, 4) == index + 8) << "a font of the palette entry " << index + 8;
    }
    EXPECT_TRUE(found) << "no font of colour " << index;
}

std::string ColourName(const testing::TestParamInfo<int>& info)
{
    static const char* const names[]
        = { "Black", "White", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan" };
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltInFontColour, testing::Range(0, 8), ColourName);

// ---------------------------------------------------------------------------
// Number constants

bool HoldsConstant(const BiffRecord& record, double value)
{
    return record.Body.find(NumberToken(value)) != std::string::npos;
}

class NumberConstant : public testing::TestWithParam<double> { };

TEST_P(NumberConstant, KeepsItsEightBytes)
{
    const double value = GetParam();
    TXLSFile file;
    const std::vector<BiffRecord> copy
        = CopyRecords(OneSheet({ NumberFormula(value) }, { NumberName(value) }), file);
    const std::vector<BiffRecord> names = All(copy, 0x0018);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(HoldsConstant(names[0], value)) << file.Workbook().DefinedNames.at(0).Formula;
    const std::vector<BiffRecord> formulas = All(copy, 0x0006);
    ASSERT_EQ(formulas.size(), 1u);
    EXPECT_TRUE(HoldsConstant(formulas[0], value))
        << file.Workbook().Sheets().GetItem(0).Cells().Find(0, 0)->GetFormula();
}

INSTANTIATE_TEST_SUITE_P(Table, NumberConstant,
    testing::Values(36906.083333333336, 0.28400000000000003, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0 * 1e20,
        1.2345678901234567e-7, 5e-324, 1.5, 0.284, 1e15 + 0.5),
    [](const testing::TestParamInfo<double>& info) { return "Case" + std::to_string(info.index); });

// Constants the general format shows whole keep their short text.
TEST(NumberConstantText, IsTheShortestThatReadsBack)
{
    TXLSFile file;
    file.OpenBytes(WorkbookFile(OneSheet({ NumberFormula(0.284) }, { NumberName(36906.083333333336) })));
    EXPECT_EQ(file.Workbook().Sheets().GetItem(0).Cells().Find(0, 0)->GetFormula(), "0.284*1");
    EXPECT_EQ(file.Workbook().DefinedNames.at(0).Formula, "36906.083333333336");
}

// ---------------------------------------------------------------------------
// Protection records

struct ProtectionCase {
    const char* Name;
    // The records as the file has them (absent when empty).
    std::optional<std::uint16_t> Protect;
    std::optional<std::uint16_t> Scenarios;
    std::optional<std::uint16_t> Objects;
    std::optional<std::uint16_t> Windows;
    // What the copy writes (absent when empty).
    std::optional<std::uint16_t> ScenariosWritten;
    std::optional<std::uint16_t> ObjectsWritten;
    std::uint16_t WindowsWritten;
};

void PrintTo(const ProtectionCase& c, std::ostream* out)
{
    *out << c.Name;
}

std::optional<std::uint16_t> WordRecordOf(const std::vector<BiffRecord>& records, std::uint16_t number)
{
    const std::vector<BiffRecord> found = All(records, number);
    if (found.empty())
        return std::nullopt;
    return WordOf(found.front().Body, 0);
}

class ProtectionRecords : public testing::TestWithParam<ProtectionCase> { };

TEST_P(ProtectionRecords, AreWrittenAsRead)
{
    const ProtectionCase& c = GetParam();
    std::vector<BiffRecord> sheet, globals;
    if (c.Protect)
        sheet.push_back({ 0x0012, Body().W(*c.Protect) });
    if (c.Scenarios)
        sheet.push_back({ 0x00DD, Body().W(*c.Scenarios) });
    if (c.Objects)
        sheet.push_back({ 0x0063, Body().W(*c.Objects) });
    if (c.Windows)
        globals.push_back({ 0x0019, Body().W(*c.Windows) });
    TXLSFile file;
    const std::vector<BiffRecord> copy = CopyRecords(OneSheet(sheet, globals), file);
    EXPECT_EQ(WordRecordOf(copy, 0x00DD), c.ScenariosWritten);
    EXPECT_EQ(WordRecordOf(copy, 0x0063), c.ObjectsWritten);
    EXPECT_EQ(WordRecordOf(copy, 0x0019), std::optional<std::uint16_t>(c.WindowsWritten));
}

INSTANTIATE_TEST_SUITE_P(Table, ProtectionRecords,
    testing::Values(ProtectionCase { "ProtectedCoveringNeither", 1, 0, 0, 0, 0, 0, 0 },
        ProtectionCase { "ProtectedCoveringObjectsOnly", 1, 0, 1, {}, 0, 1, 0 },
        ProtectionCase { "ProtectedWithoutEitherRecord", 1, {}, {}, {}, {}, {}, 0 },
        ProtectionCase { "ProtectedWithScenariosOnly", 1, 1, {}, {}, 1, {}, 0 },
        ProtectionCase { "ProtectedWithObjectsOnly", 1, {}, 0, {}, {}, 0, 0 },
        ProtectionCase { "ProtectedCoveringBoth", 1, 1, 1, {}, 1, 1, 0 },
        ProtectionCase { "WindowsProtected", {}, {}, {}, 1, {}, {}, 1 },
        ProtectionCase { "WindowsNotProtected", {}, {}, {}, 0, {}, {}, 0 }),
    [](const testing::TestParamInfo<ProtectionCase>& info) { return std::string(info.param.Name); });

// A workbook made here protects scenarios and objects with its sheet, and
// never its windows.
TEST(ProtectionRecordsMadeHere, CoverScenariosAndObjects)
{
    TXLSFile file;
    file.Workbook().Sheets().GetItem(0).Protected = true;
    const std::vector<BiffRecord> records = SavedRecords(file);
    EXPECT_EQ(WordRecordOf(records, 0x00DD), std::optional<std::uint16_t>(1));
    EXPECT_EQ(WordRecordOf(records, 0x0063), std::optional<std::uint16_t>(1));
    EXPECT_EQ(WordRecordOf(records, 0x0019), std::optional<std::uint16_t>(0));
}

} // namespace
