// Hostile and damaged project files: a clear error naming the line, and the
// project that was open stays as it was.
#include "model/Project.h"

#include "ProjectFixtures.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using fixtures::FileOf;
using model::EProjectFileError;
using model::TProject;

namespace {

std::string Saved(const TProject& project)
{
    platform::TextWriter writer;
    project.SaveToText(writer);
    return writer.Bytes();
}

void RemoveVdts(TProject& project)
{
    for (int s = 0; s < project.Sources.GetCount(); ++s)
        for (int l = 0; l < project.Sources.Items(s).Lines.GetCount(); ++l) {
            auto& parcels = project.Sources.Items(s).Lines.Items(l).Parcels;
            for (int p = 0; p < parcels.GetCount(); ++p)
                parcels.Items(p).RemoveVdt();
        }
}

// The project a failed load must leave alone.
void OpenProject(TProject& project)
{
    project.Sources.Add(fixtures::SampleSource());
}

TEST(ProjectFileHostile, TruncatedAnywhere)
{
    TProject full;
    fixtures::RoundTripProject(full);
    const std::string bytes = Saved(full);
    TProject withoutVdts;
    withoutVdts.Assign(full);
    RemoveVdts(withoutVdts);
    const std::string records = Saved(withoutVdts);
    ASSERT_EQ(bytes.compare(0, records.size(), records), 0);

    TProject before;
    OpenProject(before);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        TProject project;
        OpenProject(project);
        platform::TextReader reader(bytes.substr(0, length));
        try {
            const auto result = project.LoadFromText(reader);
            // Only a file holding every source record whole can load.
            ASSERT_GE(length + 2, records.size()) << length;
            if (length < records.size())
                continue; // the last line without its line end
            TProject stripped;
            stripped.Assign(project);
            RemoveVdts(stripped);
            EXPECT_TRUE(stripped.IsEqual(withoutVdts)) << length;
            // Inside the block the VDTs read stay and the rest count as lost
            // (nothing is counted when even the count line is cut).
            EXPECT_LE(result.Vdts.Attached + result.Vdts.Lost, 2) << length;
            EXPECT_TRUE(result.Vdts.Damaged || result.Vdts.Lost == 0) << length;
            EXPECT_TRUE(length > records.size() || !result.Vdts.Damaged);
        } catch (const EProjectFileError& e) {
            ASSERT_LT(length, records.size()) << length;
            EXPECT_GE(e.LineNumber(), length > 0 ? 1 : 0) << length;
            EXPECT_TRUE(project.IsEqual(before)) << length;
        }
    }
}

struct HostileCase {
    const char* name;
    std::vector<std::string> lines;
    int line; // the line named by the error
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

// The header and one source whose mode and line records follow.
std::vector<std::string> With(std::vector<std::string> head, std::vector<std::string> rest)
{
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

const std::vector<std::string> header { "Ortamir10Cad", "460", "1", "S", "1", "10", "0", "0", "0", "0" };

class ProjectFileHostileTable : public testing::TestWithParam<HostileCase> { };

TEST_P(ProjectFileHostileTable, FailsClearlyAndKeepsTheOpenProject)
{
    TProject project;
    OpenProject(project);
    TProject before;
    OpenProject(before);
    platform::TextReader reader(FileOf(GetParam().lines));
    try {
        project.LoadFromText(reader);
        ADD_FAILURE() << "loaded";
    } catch (const EProjectFileError& e) {
        EXPECT_EQ(e.LineNumber(), GetParam().line) << e.what();
        EXPECT_FALSE(e.Reason().empty());
        const std::string where = "строка " + std::to_string(GetParam().line);
        EXPECT_EQ(std::string(e.what()).find(where) != std::string::npos, GetParam().line > 0);
    }
    EXPECT_TRUE(project.IsEqual(before));
}

INSTANTIATE_TEST_SUITE_P(Table, ProjectFileHostileTable,
    testing::Values(HostileCase { "empty_file", {}, 0 },
        HostileCase { "junk_first_line", { "PK\x03\x04" }, 1 },
        HostileCase { "junk_version", { "Ortamir10Cad", "4.6", "0" }, 2 },
        HostileCase { "source_count_beyond_32_bits", { "Ortamir10Cad", "460", "99999999999" }, 3 },
        HostileCase { "huge_source_count",
            { "Ortamir10Cad", "460", "2147483647", "S", "1", "10", "0", "0", "0", "0", "0", "0" }, 12 },
        HostileCase { "junk_source_number", { "Ortamir10Cad", "460", "1", "S", "один" }, 5 },
        HostileCase { "float_too_large", { "Ortamir10Cad", "460", "1", "S", "1", "1e999" }, 6 },
        HostileCase { "not_a_number", { "Ortamir10Cad", "460", "1", "S", "1", "nan" }, 6 },
        HostileCase { "huge_mode_count",
            With(header, { "2147483647", "101;1 1 0 5", "", "", "", "0", "", "", "0" }), 19 },
        HostileCase {
            "huge_line_count", With(header, { "0", "2147483647", "101", "1", "2", "0", "1", "0" }), 18 },
        HostileCase { "huge_section_count_old_form",
            { "1", "S", "1", "10", "0", "0", "0", "0", "0", "1", "101", "2147483647", "101", "1", "1", "А",
                "0", "", "" },
            19 },
        HostileCase {
            "huge_coordinate", With(header, { "0", "1", "101", "2000000", "2", "0", "1", "0" }), 14 },
        HostileCase {
            "coordinate_beyond_32_bits", With(header, { "0", "1", "101", "1", "-9999999999" }), 15 },
        HostileCase { "huge_mode_coordinate",
            With(header, { "1", "101;1 -2000000000 0 5", "", "", "", "0", "", "", "0", "0" }), 12 },
        HostileCase {
            "short_mode_position", With(header, { "1", "101;1 2", "", "", "", "0", "", "", "0", "0" }), 12 },
        HostileCase { "length_with_comma",
            With(header,
                { "0", "1", "101", "1", "2", "0", "1", "1", "101", "1", "0,5", "", "0", "", "", "2", "2", "0",
                    "2" }),
            21 }),
    [](const auto& info) { return info.param.name; });

TEST(ProjectFileHostile, LongLinesAndOddBytesLoad)
{
    // A name of a megabyte keeps its first 50 characters; every byte of the
    // code page reads as some character.
    std::string odd;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            odd += static_cast<char>(b);
    std::string bytes = "Ortamir10Cad\r\n460\r\n2\r\n" + std::string(1 << 20, 'A')
        + "\r\n1\r\n10\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n" + odd
        + "\r\n2\r\n10\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    TProject project;
    platform::TextReader reader(bytes);
    project.LoadFromText(reader);
    ASSERT_EQ(project.Sources.GetCount(), 2);
    EXPECT_EQ(project.Sources.Items(0).Name, std::string(50, 'A'));
    // What was read can be written and read back.
    TProject again;
    platform::TextReader back(Saved(project));
    again.LoadFromText(back);
    EXPECT_TRUE(again.IsEqual(project));
}

// A bad value is quoted by its first 80 characters: a whole line of 100 KB
// made a message box taller than any screen.
TEST(ProjectFileHostile, ABadLongLineIsQuotedByItsBeginning)
{
    const std::string junk = "Ж" + std::string(100'000, '7') + "x";
    const std::string message = [&] {
        TProject project;
        platform::TextReader reader(FileOf({ "Ortamir10Cad", "460", "1", "S", junk }));
        try {
            project.LoadFromText(reader);
        } catch (const EProjectFileError& e) {
            return std::string(e.what());
        }
        return std::string();
    }();
    EXPECT_EQ(message,
        "Ошибка в файле проекта, строка 5: 'Ж" + std::string(79, '7') + "…' не является целым числом");
    EXPECT_EQ(model::MessageExcerpt(std::string(80, 'a')), std::string(80, 'a'));
}

// A file that ends inside a record says so, instead of complaining of the
// empty value read after its end.
TEST(ProjectFileHostile, AFileCutShortSaysSo)
{
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    const Case cases[] = {
        { {}, "Ошибка в файле проекта: файл пуст" },
        { { "Ortamir10Cad", "460", "1", "S", "1" },
            "Ошибка в файле проекта, строка 5: файл обрывается после этой строки, в нём нет части данных "
            "проекта" },
        { With(header, { "0", "1", "101", "1", "2", "0" }),
            "Ошибка в файле проекта, строка 16: файл обрывается после этой строки, в нём нет части данных "
            "проекта" },
    };
    for (const Case& c : cases) {
        TProject project;
        platform::TextReader reader(FileOf(c.lines));
        try {
            project.LoadFromText(reader);
            ADD_FAILURE() << "loaded";
        } catch (const EProjectFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ProjectFileHostile, NegativeCountsMeanNone)
{
    TProject project;
    platform::TextReader reader(FileOf(With(header, { "-3", "-1" })));
    project.LoadFromText(reader);
    EXPECT_EQ(project.Sources.Items(0).ModeWorks.GetCount(), 0);
    EXPECT_EQ(project.Sources.Items(0).Lines.GetCount(), 0);
}

TEST(ProjectFileHostile, DirectionKeepsItsLowEightBitsSigned)
{
    TProject project;
    platform::TextReader reader(FileOf(With(header, { "0", "1", "101", "1", "2", "255", "1", "0" })));
    project.LoadFromText(reader);
    EXPECT_EQ(project.Sources.Items(0).Lines.Items(0).DrawItem.Direction, -1);
}

// The sample project's lines, as the file holds them (CP1251).
std::vector<std::string> SampleLines()
{
    const std::string bytes
        = platform::ReadFileBytes(std::filesystem::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
    std::vector<std::string> lines;
    platform::TextReader reader(bytes);
    while (!reader.Eof())
        lines.push_back(reader.ReadRawLine());
    return lines;
}

std::string RawFileOf(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Where the sample's second source and its VDT block begin (lines from 1).
struct SampleLayout {
    int secondSource = 0;
    int vdtBlock = 0;
};

SampleLayout LayoutOf(const std::vector<std::string>& lines)
{
    TProject sample;
    platform::TextReader reader(RawFileOf(lines));
    sample.LoadFromText(reader);
    TProject first;
    first.Sources.Add(std::make_unique<model::TSource>());
    first.Sources.Items(0).Assign(sample.Sources.Items(0));
    RemoveVdts(first);
    TProject whole;
    whole.Assign(sample);
    RemoveVdts(whole);
    const auto lineCount = [](const std::string& bytes) {
        return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    };
    return { lineCount(Saved(first)) + 1, lineCount(Saved(whole)) + 1 };
}

// A damaged count of sources, or what is left after the sources that is no
// VDT block, once opened as a project missing sources ("потеряно: 0"), and
// the next save emptied the file. Now the file is refused, naming the line.
TEST(ProjectFileHostile, ASourceCountThatDisagreesWithTheFileIsRefused)
{
    const std::vector<std::string> sample = SampleLines();
    const SampleLayout at = LayoutOf(sample);
    ASSERT_GT(at.secondSource, 4);
    ASSERT_GT(at.vdtBlock, at.secondSource);
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        int line; // negative: any line from -line on
        std::string says;
    };
    const auto withCount = [&](const char* count) {
        std::vector<std::string> lines = sample;
        lines[2] = count;
        return lines;
    };
    const auto cutAfter
        = [&](int kept) { return std::vector<std::string>(sample.begin(), sample.begin() + kept); };
    std::vector<std::string> negativeBlockCount = sample;
    negativeBlockCount[at.vdtBlock - 1] = "-2";
    std::vector<std::string> lettersForTheBlockCount = sample;
    lettersForTheBlockCount[at.vdtBlock - 1] = "two";
    std::vector<std::string> fractionForTheBlockCount = sample;
    fractionForTheBlockCount[at.vdtBlock - 1] = "2.5";
    const Case cases[] = {
        { "count_minus_one", withCount("-1"), 3, "число источников -1 меньше нуля" },
        { "count_zero", withCount("0"), 4, "после источников (объявлено: 0) может стоять только блок ВДТ" },
        { "count_fewer", withCount("1"), at.secondSource, "после источников (объявлено: 1)" },
        // The third source would begin in the VDT block, wherever that fails.
        { "count_more", withCount("3"), -at.vdtBlock, "" },
        { "cut_inside_the_second_source", cutAfter(at.secondSource + 3), at.secondSource + 3,
            "файл обрывается после этой строки" },
        { "negative_vdt_count", negativeBlockCount, at.vdtBlock,
            "может стоять только блок ВДТ, а стоит '-2'" },
        { "letters_for_the_vdt_count", lettersForTheBlockCount, at.vdtBlock,
            "может стоять только блок ВДТ, а стоит 'two'" },
        { "fraction_for_the_vdt_count", fractionForTheBlockCount, at.vdtBlock,
            "может стоять только блок ВДТ, а стоит '2.5'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProject project;
        OpenProject(project);
        TProject before;
        OpenProject(before);
        platform::TextReader reader(RawFileOf(c.lines));
        try {
            project.LoadFromText(reader);
            ADD_FAILURE() << "loaded";
        } catch (const EProjectFileError& e) {
            if (c.line > 0) {
                EXPECT_EQ(e.LineNumber(), c.line) << e.what();
            } else {
                EXPECT_GE(e.LineNumber(), -c.line) << e.what();
            }
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_TRUE(project.IsEqual(before));
    }
}

// Text after the VDT block, the file's last (a line an editor or a script
// added), refused the whole network: "после блока ВДТ (2 шт.) стоит лишний
// текст '3'". It is left unread; the load tells the line it begins on, and
// the network and its VDTs are read as without it. Empty lines at the end
// are no text (the writer ends its last line with CR LF too). Without a VDT
// block, what follows the sources is where the block begins: text there
// that is no count is still refused (ASourceCountThatDisagreesWithTheFile...).
TEST(ProjectFileHostile, TextAfterTheLastBlockIsLeftUnreadAndItsLineTold)
{
    const std::vector<std::string> sample = SampleLines();
    const SampleLayout at = LayoutOf(sample);
    const int end = static_cast<int>(sample.size());
    const auto withBlockCount = [&](const char* count) {
        std::vector<std::string> lines = sample;
        lines[static_cast<std::size_t>(at.vdtBlock - 1)] = count;
        return lines;
    };
    std::vector<std::string> noBlock(sample.begin(), sample.begin() + at.vdtBlock - 1);
    noBlock.push_back("0"); // a block of no VDTs
    const std::string oldForm = platform::ReadFileBytes(
        std::filesystem::path(ORTAMIR_TEST_DATA_DIR) / "model/data/old_form_two_sources.o10");
    const int oldFormEnd = static_cast<int>(std::count(oldForm.begin(), oldForm.end(), '\n'));
    std::vector<std::string> secondEntryNamesNoSection = sample;
    secondEntryNamesNoSection[static_cast<std::size_t>(at.vdtBlock + 9)] = "99";
    struct Case {
        std::string name;
        std::string bytes;
        int attached;
        int lost;
        int textAfterLine;
    };
    const Case cases[] = {
        { "one_more_line",
            platform::ReadFileBytes(
                std::filesystem::path(ORTAMIR_TEST_DATA_DIR) / "model/data/text_after_vdt_block.o10"),
            2, 0, 150 },
        { "after_empty_lines", RawFileOf(sample) + "\r\n  \r\none more line\r\n\r\n", 2, 0, end + 3 },
        { "without_its_line_end", RawFileOf(sample) + "x", 2, 0, end + 1 },
        { "empty_lines_only", RawFileOf(sample) + "\r\n \r\n\t\r\n", 2, 0, 0 },
        // The count says one: the second entry is text after the block.
        { "a_block_count_too_small", RawFileOf(withBlockCount("1")), 1, 0, at.vdtBlock + 8 },
        { "a_block_of_no_vdts", RawFileOf(withBlockCount("0")), 0, 0, at.vdtBlock + 1 },
        { "after_a_block_of_no_vdts", RawFileOf(noBlock) + "one more line\r\n", 0, 0, at.vdtBlock + 1 },
        { "old_form", oldForm + "3\r\n", 1, 0, oldFormEnd + 1 },
        // The block read to its end: both are said.
        { "after_a_block_that_lost_a_vdt", RawFileOf(secondEntryNamesNoSection) + "3\r\n", 1, 1, end + 1 },
        // A block cut short ends where it is damaged: what follows is no
        // text after it, and the VDTs it announces are lost.
        { "after_a_block_cut_short", RawFileOf(withBlockCount("3")) + "3\r\n", 2, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProject project;
        platform::TextReader reader(c.bytes);
        const auto result = project.LoadFromText(reader);
        EXPECT_EQ(project.Sources.GetCount(), 2);
        EXPECT_EQ(result.Vdts.Attached, c.attached);
        EXPECT_EQ(result.Vdts.Lost, c.lost);
        EXPECT_EQ(result.Vdts.Damaged, c.lost > 0);
        EXPECT_EQ(result.Vdts.TextAfterLine, c.textAfterLine);
        // A save keeps the network and not the text.
        TProject back;
        platform::TextReader again(Saved(project));
        EXPECT_EQ(back.LoadFromText(again).Vdts.TextAfterLine, 0);
        EXPECT_TRUE(back.IsEqual(project));
    }
}

// What still opens: the sample itself, a file without a VDT block (also with
// empty lines at its end), the old form; and a VDT block that is there but
// damaged, which keeps the VDTs it can place and counts exactly those lost.
// One damaged value inside the block, or one blank line, once refused the
// whole project ("блок ВДТ: '' не является целым числом"); now the damage
// ends the block there and blank lines are passed over.
TEST(ProjectFileHostile, FilesWithoutOrWithADamagedVdtBlockOpen)
{
    const std::vector<std::string> sample = SampleLines();
    const SampleLayout at = LayoutOf(sample);
    // The block: its count on line at.vdtBlock, then two entries of seven
    // lines (source, line and section index, caption, brand, position,
    // setting); sample[at.vdtBlock] is the first entry's source index.
    const auto changed = [&](int index, const char* text) {
        std::vector<std::string> lines = sample;
        lines[static_cast<std::size_t>(at.vdtBlock + index)] = text;
        return lines;
    };
    const auto inserted = [&](std::vector<int> indices, const char* text = "") {
        std::vector<std::string> lines = sample;
        std::sort(indices.rbegin(), indices.rend());
        for (const int index : indices)
            lines.insert(lines.begin() + at.vdtBlock + index, text);
        return lines;
    };
    const std::vector<std::string> noBlock(sample.begin(), sample.begin() + at.vdtBlock - 1);
    std::vector<std::string> noBlockEmptyLines = noBlock;
    noBlockEmptyLines.insert(noBlockEmptyLines.end(), { "", "  " });
    std::vector<std::string> firstEntryNamesNoSection = sample;
    firstEntryNamesNoSection[at.vdtBlock + 2] = "99"; // the first entry's section index
    std::vector<std::string> cutInTheSecondEntry(sample.begin(), sample.begin() + at.vdtBlock + 9);
    std::vector<std::string> cutInsideTheLastLine = sample;
    cutInsideTheLastLine.back() = "-"; // of the setting "-2" say, the rest cut off
    std::string oldForm = platform::ReadFileBytes(
        std::filesystem::path(ORTAMIR_TEST_DATA_DIR) / "model/data/old_form_two_sources.o10");
    struct Case {
        std::string name;
        std::string bytes;
        int attached;
        int lost;
    };
    const Case cases[] = {
        { "sample", RawFileOf(sample), 2, 0 },
        { "no_vdt_block", RawFileOf(noBlock), 0, 0 },
        { "no_vdt_block_empty_lines_after", RawFileOf(noBlockEmptyLines), 0, 0 },
        { "no_vdt_block_no_last_line_end", RawFileOf(noBlock).substr(0, RawFileOf(noBlock).size() - 2), 0,
            0 },
        { "old_form", oldForm, -1, 0 },
        { "an_entry_names_no_section", RawFileOf(firstEntryNamesNoSection), 1, 1 },
        { "cut_in_the_second_entry", RawFileOf(cutInTheSecondEntry), 1, 1 },
        { "cut_inside_the_last_line", RawFileOf(cutInsideTheLastLine), 1, 1 },
        { "letters_for_the_first_source_index", RawFileOf(changed(0, "a")), 0, 2 },
        { "letters_for_the_first_section_index", RawFileOf(changed(2, "second")), 0, 2 },
        { "letters_for_the_first_setting", RawFileOf(changed(6, "x")), 0, 2 },
        { "letters_for_the_second_position", RawFileOf(changed(12, "a,b")), 1, 1 },
        { "blank_for_the_second_setting", RawFileOf(changed(13, "")), 1, 1 },
        { "a_fraction_for_the_second_line_index", RawFileOf(changed(8, "0.5")), 1, 1 },
        { "blank_line_after_the_count", RawFileOf(inserted({ 0 })), 2, 0 },
        { "blanks_line_between_the_entries", RawFileOf(inserted({ 7 }, "   ")), 2, 0 },
        { "blank_lines_between_indices_and_before_the_setting", RawFileOf(inserted({ 1, 2, 6, 13 })), 2, 0 },
        { "blank_line_before_the_caption", RawFileOf(inserted({ 3 })), 2, 0 },
        { "blank_line_before_the_brand", RawFileOf(inserted({ 11 })), 2, 0 },
        { "three_blank_lines_at_the_blocks_end", RawFileOf(inserted({ 14, 14, 14 })), 2, 0 },
        { "too_few_entries_for_the_count", RawFileOf(changed(-1, "3")), 2, 1 },
        { "too_few_entries_and_blank_lines_at_the_end", RawFileOf(changed(-1, "3")) + "\r\n  \r\n", 2, 1 },
    };
    TProject whole;
    platform::TextReader wholeReader(RawFileOf(sample));
    whole.LoadFromText(wholeReader);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProject project;
        platform::TextReader reader(c.bytes);
        const auto result = project.LoadFromText(reader);
        EXPECT_EQ(project.Sources.GetCount(), 2);
        if (c.attached >= 0) {
            EXPECT_EQ(result.Vdts.Attached, c.attached);
        }
        EXPECT_EQ(result.Vdts.Lost, c.lost);
        EXPECT_EQ(result.Vdts.Damaged, c.lost > 0);
        // Blank lines passed over change nothing read: every VDT as saved.
        if (c.attached == 2) {
            EXPECT_TRUE(project.IsEqual(whole));
        }
    }
}

// A stray blank line before an empty caption (the writer writes one) was read
// by passing over every blank line: the brand became the caption, the
// position the brand, the next entry's first index the setting, and that
// entry was lost while the warning counted the shifted one as read. Blank
// lines are passed over only where what follows bears the reading out.
TEST(ProjectFileHostile, AStrayBlankLineNeverShiftsTheFieldsOfAVdt)
{
    const std::vector<std::string> sample = SampleLines();
    const SampleLayout at = LayoutOf(sample);
    // Lines of the block from its first entry's source index: the first
    // entry's caption is 3, the second entry's 10.
    struct Edit {
        int index;
        const char* text;
        bool insert; // else the line is replaced
    };
    struct Seen {
        int source, line, section;
        std::string caption, brand;
        double position;
        int setting;
    };
    struct Case {
        std::string name;
        std::vector<Edit> edits; // applied in order
        int attached;
        int lost;
        std::vector<Seen> vdts;
    };
    const Seen first { 0, 0, 1, "ВДТ-1", "ВДТ-630", 0.5, 2 };
    const Seen second { 1, 0, 1, "ВДТ-2", "ВДТ-630", 0.4, 1 };
    const Case cases[] = {
        { "empty_caption_after_a_stray_blank_line", { { 3, "", false }, { 3, "", true } }, 0, 2, {} },
        { "empty_caption_after_a_stray_blank_line_in_the_last_entry", { { 10, "", false }, { 10, "", true } },
            1, 1, { first } },
        { "empty_caption_after_two_stray_blank_lines",
            { { 3, "", false }, { 3, "", true }, { 3, "  ", true } }, 0, 2, {} },
        { "stray_blank_line_before_a_caption_then_an_empty_caption", { { 10, "", false }, { 3, "", true } },
            2, 0, { first, { 1, 0, 1, "", "ВДТ-630", 0.4, 1 } } },
        { "stray_blank_line_before_the_caption", { { 3, "", true } }, 2, 0, { first, second } },
        { "empty_caption_and_brand", { { 10, "", false }, { 11, "", false } }, 2, 0,
            { first, { 1, 0, 1, "", "", 0.4, 1 } } },
        // The next entry was asked to read whole, and its damage lost this
        // one too ("0 read, 2 lost"); its source, line and section as three
        // numbers bear the reading out.
        { "stray_blank_line_before_a_caption_then_an_empty_caption_after_one",
            { { 10, "", false }, { 10, "", true }, { 3, "", true } }, 1, 1, { first } },
        // A stray blank line, the caption, an empty brand: or an empty
        // caption, the brand, a stray blank line. Once read the second way
        // without a word; now read neither way, and the block goes on.
        { "stray_blank_line_before_a_caption_and_an_empty_brand", { { 11, "", false }, { 10, "", true } }, 1,
            1, { first } },
        { "stray_blank_line_before_a_caption_and_an_empty_brand_in_the_first_entry",
            { { 4, "", false }, { 3, "", true } }, 1, 1, { second } },
        { "empty_caption_and_a_stray_blank_line_before_the_position", { { 10, "", false }, { 12, "", true } },
            1, 1, { first } },
        // Read with blank lines passed over, the last entry took the line
        // after the block for its setting and the position for its brand.
        { "empty_caption_after_a_stray_blank_line_then_text_after_the_block",
            { { 14, "3", true }, { 10, "", false }, { 10, "", true } }, 1, 1, { first } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = sample;
        for (const Edit& edit : c.edits) {
            const auto place = lines.begin() + at.vdtBlock + edit.index;
            if (edit.insert)
                lines.insert(place, edit.text);
            else
                *place = edit.text;
        }
        TProject project;
        platform::TextReader reader(RawFileOf(lines));
        const auto result = project.LoadFromText(reader);
        EXPECT_EQ(result.Vdts.Attached, c.attached);
        EXPECT_EQ(result.Vdts.Lost, c.lost);
        EXPECT_EQ(result.Vdts.Damaged, c.lost > 0);
        std::vector<Seen> seen;
        for (int s = 0; s < project.Sources.GetCount(); ++s)
            for (int l = 0; l < project.Sources.Items(s).Lines.GetCount(); ++l) {
                const auto& parcels = project.Sources.Items(s).Lines.Items(l).Parcels;
                for (int p = 0; p < parcels.GetCount(); ++p)
                    if (const auto* vdt = parcels.Items(p).Vdt.get())
                        seen.push_back(
                            { s, l, p, vdt->Caption.str(), vdt->Brand, vdt->Position, vdt->Setting });
            }
        EXPECT_EQ(seen.size(), c.vdts.size());
        if (seen.size() != c.vdts.size())
            continue;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const Seen& want = c.vdts[i];
            EXPECT_EQ(seen[i].source, want.source);
            EXPECT_EQ(seen[i].line, want.line);
            EXPECT_EQ(seen[i].section, want.section);
            EXPECT_EQ(seen[i].caption, want.caption);
            EXPECT_EQ(seen[i].brand, want.brand);
            EXPECT_EQ(seen[i].position, want.position);
            EXPECT_EQ(seen[i].setting, want.setting);
        }
    }
}

// Every block of the sample's two entries, each with its caption or brand
// or both emptied or not, and one or two stray blank lines anywhere in it:
// a VDT read is on its section with the fields it was written with, the
// others are counted lost, and an entry whose caption and brand are there is
// read whenever the entries before it were, whatever the strays and the next
// entry.
TEST(ProjectFileHostile, NoStrayBlankLineShiftsOrLosesWhatReadsOneWay)
{
    const std::vector<std::string> sample = SampleLines();
    const SampleLayout at = LayoutOf(sample);
    const auto first = static_cast<std::size_t>(at.vdtBlock); // the first entry's source index
    constexpr std::size_t entryLines = 7;
    constexpr int places = 2 * entryLines + 1; // where a stray line may go, the block's end too
    struct Written {
        int source, line, section;
        std::string caption, brand;
        double position;
        int setting;
    };
    int tried = 0;
    for (int emptied = 0; emptied < 16; ++emptied) {
        // Bits 0-1: the first entry's caption, brand; bits 2-3: the second's.
        std::vector<std::string> lines = sample;
        std::vector<Written> written;
        for (std::size_t e = 0; e < 2; ++e) {
            const std::size_t entry = first + e * entryLines;
            for (std::size_t t = 0; t < 2; ++t)
                if (emptied & (1 << (2 * e + t)))
                    lines[entry + 3 + t].clear();
            const auto number = [&](std::size_t at) { return *platform::ParseInt32(lines[entry + at]); };
            written.push_back({ number(0), number(1), number(2),
                platform::ToUtf8(lines[entry + 3], platform::CodePage::Cp1251),
                platform::ToUtf8(lines[entry + 4], platform::CodePage::Cp1251),
                *platform::ParseFloat(lines[entry + 5]), number(6) });
        }
        for (int a = -1; a < places; ++a)
            for (int b = a; b < places; ++b) {
                // Stray lines before the block's lines a and b (from its first
                // entry's source index); -1: none.
                std::vector<std::string> damaged = lines;
                for (const int place : { b, a })
                    if (place >= 0)
                        damaged.insert(damaged.begin() + static_cast<std::ptrdiff_t>(first) + place, "");
                const std::string name = "emptied " + std::to_string(emptied) + ", strays before "
                    + std::to_string(a) + " and " + std::to_string(b);
                SCOPED_TRACE(name);
                ++tried;
                TProject project;
                platform::TextReader reader(RawFileOf(damaged));
                const auto result = project.LoadFromText(reader);
                EXPECT_EQ(result.Vdts.Attached + result.Vdts.Lost, 2);
                EXPECT_EQ(result.Vdts.TextAfterLine, 0);
                if (b < 0) {
                    EXPECT_EQ(result.Vdts.Attached, 2);
                }
                bool reached = true; // the entries before were read
                for (std::size_t e = 0; e < 2; ++e) {
                    const Written& w = written[e];
                    const model::TVdt* vdt = project.Sources.Items(w.source)
                                                 .Lines.Items(w.line)
                                                 .Parcels.Items(w.section)
                                                 .Vdt.get();
                    if (reached && (emptied >> (2 * e) & 3) == 0) {
                        EXPECT_NE(vdt, nullptr) << "entry " << e + 1;
                    }
                    reached = vdt != nullptr;
                    if (!vdt)
                        continue;
                    EXPECT_EQ(vdt->Caption.str(), w.caption) << "entry " << e + 1;
                    EXPECT_EQ(vdt->Brand, w.brand) << "entry " << e + 1;
                    EXPECT_EQ(vdt->Position, w.position) << "entry " << e + 1;
                    EXPECT_EQ(vdt->Setting, w.setting) << "entry " << e + 1;
                }
                if (HasFailure())
                    return;
            }
    }
    EXPECT_EQ(tried, 16 * (1 + places + places * (places + 1) / 2));
}

// A VDT whose caption or brand is empty is read back with it empty: an empty
// text line of an entry is its value, not a blank line to pass over.
TEST(ProjectFileHostile, AnEmptyCaptionOrBrandOfAVdtIsReadAsSaved)
{
    for (const auto& [caption, brand] :
        { std::pair { "", "ВДТ-630" }, std::pair { "ВДТ", "" }, std::pair { "", "" } }) {
        SCOPED_TRACE(std::string(caption) + "|" + brand);
        TProject saved;
        fixtures::RoundTripProject(saved);
        TProject emptied;
        emptied.Assign(saved);
        for (int s = 0; s < emptied.Sources.GetCount(); ++s)
            for (int l = 0; l < emptied.Sources.Items(s).Lines.GetCount(); ++l) {
                auto& parcels = emptied.Sources.Items(s).Lines.Items(l).Parcels;
                for (int p = 0; p < parcels.GetCount(); ++p)
                    if (parcels.Items(p).Vdt) {
                        parcels.Items(p).Vdt->Caption = caption;
                        parcels.Items(p).Vdt->Brand = brand;
                    }
            }
        TProject back;
        platform::TextReader reader(Saved(emptied));
        const auto result = back.LoadFromText(reader);
        EXPECT_GT(result.Vdts.Attached, 0);
        EXPECT_FALSE(result.Vdts.Damaged);
        EXPECT_TRUE(back.IsEqual(emptied));
    }
}

// A file that is no project says so; the bytes of a binary one are shown by
// their codes, so that its zero bytes no longer cut the message short.
TEST(ProjectFileHostile, AFileThatIsNoProjectSaysSo)
{
    struct Case {
        std::string name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        { "other_text", "NotOrtamir\r\n460\r\n",
            "Ошибка в файле проекта, строка 1: это не файл проекта Ortamir10 (первая строка 'NotOrtamir', а "
            "не "
            "'Ortamir10Cad')" },
        { "binary", std::string("\177ELF\x02\x01\x01\0\0\0\0\n\x02\0", 14),
            "Ошибка в файле проекта, строка 1: это не файл проекта Ortamir10 (первая строка "
            "'\\x7FELF\\x02\\x01\\x01\\x00\\x00\\x00\\x00', а не 'Ortamir10Cad')" },
        { "zero_bytes_in_a_number",
            "Ortamir10Cad\r\n460\r\n1\r\nS\r\n" + std::string("7\0\0\x01z", 5) + "\r\n",
            "Ошибка в файле проекта, строка 5: '7\\x00\\x00\\x01z' не является целым числом" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProject project;
        platform::TextReader reader(c.bytes);
        try {
            project.LoadFromText(reader);
            ADD_FAILURE() << "loaded";
        } catch (const EProjectFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ProjectFileHostile, QuotedControlCharactersCountFourTowardsTheLimit)
{
    const std::string zeros(30, '\0');
    const std::string excerpt = model::MessageExcerpt(zeros);
    std::string expected;
    for (int i = 0; i < 20; ++i)
        expected += "\\x00";
    EXPECT_EQ(excerpt, expected + "…");
    EXPECT_EQ(model::MessageExcerpt("a\tb"), "a\\x09b");
}

} // namespace
