// Workbooks that hold what a copy used to lose (tests/xls/fixtures/lost_on_save,
// made by make_lost_on_save.py) or change (fixtures/changed_on_save, made by
// make_changed_on_save.py and make_sheet_names_in_formulas.py): "xlstool copy"
// writes each again, and the independent programs read the copy as they read
// the original: xlrd the same cells, the same format text for every cell, the
// same names with the same scope and areas, the same sheet states, hyperlinks
// (with their locations and target frames) and comments; LibreOffice computes
// the same values, shows the same formulas (the same external names and DDE
// items among them, the same sheets of odd names), sends each link to the
// same target and protects the same workbook and sheets.
//
// xlrd cannot read a shared string that goes on after an empty CONTINUE
// record: of that file only the copy is read by xlrd (and LibreOffice compares
// both).
#include "CompoundFileTestSupport.h"

#include <algorithm>

using namespace xlstest;

namespace {

const fs::path FixtureDir = fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures" / "lost_on_save";

const std::vector<std::string> Fixtures = {
    "shared_formulas_overlapping.xls",
    "macro_sheet.xls",
    "format_texts_of_builtin_indexes.xls",
    "external_link_cache.xls",
    "dde_link.xls",
    "names_that_do_not_decode.xls",
    "names_with_relative_references.xls",
    "empty_records_in_sheet.xls",
    "picture_drawing_in_continue.xls",
    "picture_drawing_split.xls",
    "shared_string_after_empty_continue.xls",
    "formula_record_0406.xls",
    "external_name_of_book_and_sheet.xls",
    "dde_item_with_commas.xls",
};

const std::vector<std::string> XlrdCannotReadTheOriginal = {
    "shared_string_after_empty_continue.xls",
};

const fs::path ChangedDir = fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures" / "changed_on_save";

const std::vector<std::string> ChangedFixtures = {
    "numbers_around_serial_60.xls",
    "currency_format_without_record.xls",
    "very_hidden_sheet.xls",
    "hyperlink_display_and_tooltip.xls",
    "comment_always_shown.xls",
    "hyperlink_locations_and_frame.xls",
    "protection_hash_without_protect.xls",
    "protection_with_hash_not_enciphered.xls",
    "font_heights_in_half_points.xls",
    "xf_shrink_hidden_and_diagonal.xls",
    "picture_anchor_flags.xls",
    "formulas_over_odd_sheet_names.xls",
};

} // namespace

TEST(KeptOnSaveInterop, CopiesReadAndComputeAsTheOriginals)
{
    TempDir dir;
    const std::string tool = Quote((fs::path(ORTAMIR_BINARY_DIR) / "tools" / "xlstool" / "xlstool").string());
    std::vector<fs::path> files;
    std::vector<std::string> names;
    for (const auto& [folder, list] :
        { std::pair { FixtureDir, Fixtures }, std::pair { ChangedDir, ChangedFixtures } })
        for (const std::string& name : list) {
            const fs::path copy = dir / ("copy_" + name);
            int status = 0;
            const std::string output = RunCommand(
                tool + " copy " + Quote((folder / name).string()) + " " + Quote(copy.string()) + " 2>&1",
                status);
            ASSERT_EQ(status, 0) << name << ": " << output;
            files.push_back(folder / name);
            files.push_back(copy);
            names.push_back(name);
        }
    RunCorpusOracle("xlrd-dump", dir.Path, files);
    RunCorpusOracle("xlrd-details", dir.Path, files);
    RunCorpusOracle("xlrd-kept", dir.Path, files);
    RunCorpusOracle("lo-values", dir.Path, files);
    RunCorpusOracle("lo-formulas", dir.Path, files);
    RunCorpusOracle("lo-kept", dir.Path, files);
    for (const std::string& name : names)
        for (const std::string kind : { ".xlrd", ".details", ".kept", ".lo", ".lof", ".lok" }) {
            const fs::path original = dir / (name + kind);
            const fs::path copied = dir / ("copy_" + name + kind);
            ASSERT_TRUE(fs::exists(copied)) << name << kind;
            if (kind != ".lo" && kind != ".lof" && kind != ".lok"
                && std::ranges::count(XlrdCannotReadTheOriginal, name) > 0)
                continue;
            ASSERT_TRUE(fs::exists(original)) << name << kind;
            EXPECT_EQ(ReadText(copied), ReadText(original)) << name << kind;
        }
}

// The links and the protection LibreOffice sees, written out for the two
// fixtures whose copies changed them: a link keeps its place in its target,
// and a password hash alone protects nothing.
TEST(KeptOnSaveInterop, LibreOfficeSeesTheLinkTargetsAndTheProtectionOfTheOriginals)
{
    TempDir dir;
    const std::vector<fs::path> files = { ChangedDir / "hyperlink_locations_and_frame.xls",
        ChangedDir / "protection_hash_without_protect.xls",
        ChangedDir / "protection_with_hash_not_enciphered.xls" };
    RunCorpusOracle("lo-kept", dir.Path, files);
    EXPECT_EQ(ReadText(dir / "hyperlink_locations_and_frame.xls.lok"),
        "BOOK\t0\nSHEET\tLinks\t0\nLINK\t0\t0\t0\thttp://example.com/#part2\n"
        "LINK\t0\t1\t0\tother.xls#Sheet2!B5\nLINK\t0\t2\t0\t#Links!C3\n"
        "LINK\t0\t3\t0\thttp://example.com/new\n");
    EXPECT_EQ(ReadText(dir / "protection_hash_without_protect.xls.lok"),
        "BOOK\t0\nSHEET\tData\t0\nSHEET\tOther\t0\n");
    EXPECT_EQ(ReadText(dir / "protection_with_hash_not_enciphered.xls.lok"),
        "BOOK\t1\nSHEET\tData\t1\nSHEET\tOther\t0\n");
}
