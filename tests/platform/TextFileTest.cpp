/*
 * Checks how text passes between program strings and files in old code pages, and how files are
 * replaced whole. TextWriter gathers encoded lines in memory, and SaveToFile puts them on disk;
 * TextReader takes bytes from a string or a file and hands out lines until Eof. The raw calls pass
 * bytes through as they are, the others convert by the code page given at construction. The tests
 * that touch the disk work in a fresh folder each, so they can count what a write leaves behind.
 */
#include "platform/TextFile.h"
#include "platform/Errors.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using platform::CodePage;
using platform::TextReader;
using platform::TextWriter;

namespace {

struct LineCase {
    const char* name;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
    std::string bytes;
    std::vector<std::string> lines;
};

class TextReaderLines : public testing::TestWithParam<LineCase> { };

TEST_P(TextReaderLines, SplitsAtCrLfOrLf)
{
    const auto& c = GetParam();
    TextReader reader(c.bytes);
    std::vector<std::string> lines;
    // Eof must turn true right after the last line end, or "a\r\nb\r\n" would give a third, empty
    // line instead of two.
    while (!reader.Eof())
        lines.push_back(reader.ReadRawLine());
    EXPECT_EQ(lines, c.lines);
    // The number counts the lines read so far: 2 after "a\r\nb", 0 for an empty input, where the
    // loop never runs.
    EXPECT_EQ(reader.LineNumber(), static_cast<int>(c.lines.size()));
    // Past the end a read yields an empty line, as the original run-time does.
    EXPECT_EQ(reader.ReadRawLine(), "");
}

// In "a\rb\r\n" the first CR has no LF after it, so it stays in the text and the result is one
// line, "a\rb". The names become parts of test names, so they hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, TextReaderLines,
    testing::Values(LineCase { "empty", "", {} }, LineCase { "crlf", "a\r\nb\r\n", { "a", "b" } },
        LineCase { "lf", "a\nb\n", { "a", "b" } }, LineCase { "no_end", "a\r\nb", { "a", "b" } },
        LineCase { "blank_lines", "\r\n\r\nx\r\n", { "", "", "x" } },
        LineCase { "lone_cr_stays", "a\rb\r\n", { "a\rb" } },
        LineCase { "cr_at_end_without_lf_stays", "a\r", { "a\r" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextReader, ConvertsFromItsCodePage)
{
    // One word in two different byte strings: a reader that ignored its code page would fail at
    // least one of the two checks.
    TextReader cp1251(std::string("\xCB\xE8\xED\xE8\xFF\r\n"), CodePage::Cp1251);
    EXPECT_EQ(cp1251.ReadLine(), "Линия");
    TextReader cp866(std::string("\x8B\xA8\xAD\xA8\xEF\n"), CodePage::Cp866);
    EXPECT_EQ(cp866.ReadLine(), "Линия");
}

TEST(TextWriter, WritesCrLfInItsCodePage)
{
    TextWriter writer(CodePage::Cp1251);
    writer.WriteLine("Линия 1");
    writer.WriteLine("");
    // A lone 0x80 is not valid UTF-8, so a conversion could not carry it; the raw call adds only
    // the line end.
    writer.WriteRawLine("\x80");
    EXPECT_EQ(writer.Bytes(), std::string("\xCB\xE8\xED\xE8\xFF 1\r\n\r\n\x80\r\n"));
}

TEST(TextFile, WritesAndReadsBackThroughAFile)
{
    testing_support::TestFolder folder;
    TextWriter writer(CodePage::Cp866);
    writer.WriteLine("АС-35");
    writer.SaveToFile(folder / "out.txt");
    auto reader = TextReader::FromFile(folder / "out.txt", CodePage::Cp866);
    EXPECT_EQ(reader.ReadLine(), "АС-35");
    EXPECT_TRUE(reader.Eof());
}

TEST(TextFile, MissingFileIsAnInOutError)
{
    testing_support::TestFolder folder;
    EXPECT_THROW(platform::ReadFileBytes(folder / "missing.txt"), platform::EInOutError);
    EXPECT_THROW(platform::ReadFileBytes(folder.path()), platform::EInOutError); // a folder
}

TEST(TextFile, AtomicWriteReplacesAndLeavesNoTemporaryFile)
{
    testing_support::TestFolder folder;
    platform::WriteFileAtomically(folder / "a.dat", "old");
    platform::WriteFileAtomically(folder / "a.dat", "new");
    EXPECT_EQ(platform::ReadFileBytes(folder / "a.dat"), "new");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    // A temporary file left by either write would make this 2 or more.
    EXPECT_EQ(entries, 1);
}

TEST(TextFile, FailedWriteKeepsTheOldFile)
{
    testing_support::TestFolder folder;
    platform::WriteFileAtomically(folder / "a.dat", "old");
    // A folder in the way of the rename: the write fails and the old file stays.
    std::filesystem::create_directories(folder / "sub" / "a.dat" / "x");
    // The folder "a.dat" holds "x", so it cannot give way as an empty folder might. The next write
    // fails for another reason: its parent folder does not exist.
    EXPECT_THROW(platform::WriteFileAtomically(folder / "sub" / "a.dat", "new"), platform::EInOutError);
    EXPECT_THROW(platform::WriteFileAtomically(folder / "nofolder" / "a.dat", "new"), platform::EInOutError);
    EXPECT_EQ(platform::ReadFileBytes(folder / "a.dat"), "old");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "sub" / "a.dat"));
}

} // namespace
