/*
 * Pins the exact results of the model's text helpers: splitting, wrapping, trimming, padding,
 * number conversion and the forms of line and category codes. Most checks are tables: a case
 * struct pairs an input with its expected result, a fixture class ties that struct to a TEST_P
 * body, and the instantiation supplies the rows, which run and fail one by one. Plain TESTs cover
 * inputs built in code and checks that need several steps. Cyrillic rows stand beside ASCII ones
 * because lengths must count characters, which differ from bytes in an encoding such as UTF-8.
 */
#include "model/StrUtils.h"
#include "model/ModelErrors.h"
#include "model/ShortString.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using model::TStrArray;

namespace {

struct SplitCase {
    const char* text;
    char sep;
    TStrArray pieces;
    // GoogleTest finds this friend by argument-dependent lookup and names the failing row with it;
    // without it the struct would be shown as raw bytes.
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }
};

class SplitToStrArrayTable : public testing::TestWithParam<SplitCase> { };

TEST_P(SplitToStrArrayTable, SkipsLeadingAndRepeatedSeparators)
{
    EXPECT_EQ(model::SplitToStrArray(GetParam().text, GetParam().sep), GetParam().pieces);
}

// Empty pieces are dropped at both ends and in the middle, so ";a;" gives just "a" and an empty
// text gives no pieces at all. Blanks beside another separator survive: "a; b" gives "a" and " b".
INSTANTIATE_TEST_SUITE_P(Table, SplitToStrArrayTable,
    testing::Values(SplitCase { "", ';', {} }, SplitCase { ";;;", ';', {} },
        SplitCase { "a;b", ';', { "a", "b" } }, SplitCase { "a;;b", ';', { "a", "b" } },
        SplitCase { ";a;", ';', { "a" } }, SplitCase { "a; b", ';', { "a", " b" } },
        SplitCase { "12 34 0 1", ' ', { "12", "34", "0", "1" } },
        SplitCase { "  12  34 ", ' ', { "12", "34" } },
        SplitCase { "ТП-1;Линия", ';', { "ТП-1", "Линия" } }));

struct WrapCase {
    const char* text;
    int width;
    TStrArray lines;
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.width << " [" << c.text << "]"; }
};

class WrapWordsTable : public testing::TestWithParam<WrapCase> { };

TEST_P(WrapWordsTable, FillsLinesAndNeverCutsAWord)
{
    EXPECT_EQ(model::WrapWords(GetParam().text, GetParam().width), GetParam().lines);
}

// The width is inclusive: "aa bb" fills 5 exactly, and "Жилые дома в" is 5 + 1 + 4 + 1 + 1 = 12
// characters. A word longer than the width gets a line to itself, uncut.
INSTANTIATE_TEST_SUITE_P(Table, WrapWordsTable,
    testing::Values(WrapCase { "aa bb cc", 5, { "aa bb", "cc" } },
        WrapCase { "abcdef gh", 5, { "abcdef", "gh" } }, WrapCase { "", 5, {} },
        WrapCase { "aa abcdef bb", 5, { "aa", "abcdef", "bb" } }, WrapCase { "aa bb", 5, { "aa bb" } },
        WrapCase { "Жилые дома в сельской", 12, { "Жилые дома в", "сельской" } }));

// Shared by several tables; each still needs a fixture class of its own, since rows are bound to a
// fixture by its name.
struct TextCase {
    const char* input;
    const char* output;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << "[" << c.input << "]"; }
};

class FileBaseNameTable : public testing::TestWithParam<TextCase> { };
TEST_P(FileBaseNameTable, DropsFolderAndEverythingFromTheFirstDot)
{
    EXPECT_EQ(model::FileBaseName(GetParam().input), GetParam().output);
}
// Both kinds of slash end a folder. The cut is at the first dot, so "net.old.o10" gives "net" and
// a name that begins with a dot gives an empty text.
INSTANTIATE_TEST_SUITE_P(Table, FileBaseNameTable,
    testing::Values(TextCase { "D:\\data\\net.old.o10", "net" }, TextCase { "/home/u/сеть.o10", "сеть" },
        TextCase { "", "" }, TextCase { "plain", "plain" }, TextCase { ".hidden", "" }));

class CollapseBlanksTable : public testing::TestWithParam<TextCase> { };
TEST_P(CollapseBlanksTable, ReducesRunsOfBlanks)
{
    EXPECT_EQ(model::CollapseBlanks(GetParam().input), GetParam().output);
}
// A run at either end shrinks to one blank and is not trimmed away; tabs are not blanks here.
INSTANTIATE_TEST_SUITE_P(Table, CollapseBlanksTable,
    testing::Values(TextCase { "  a   b  ", " a b " }, TextCase { "a\t\tb", "a\t\tb" }, TextCase { "", "" }));

class RemoveBlanksTable : public testing::TestWithParam<TextCase> { };
TEST_P(RemoveBlanksTable, RemovesOnlyCharacter32)
{
    EXPECT_EQ(model::RemoveBlanks(GetParam().input), GetParam().output);
}
INSTANTIATE_TEST_SUITE_P(Table, RemoveBlanksTable,
    testing::Values(TextCase { " А С - 35 ", "АС-35" }, TextCase { "a\tb c", "a\tbc" }));

class NormalizeIntTextTable : public testing::TestWithParam<TextCase> { };
TEST_P(NormalizeIntTextTable, WritesIntegersPlainAndLeavesOtherTextTrimmed)
{
    EXPECT_EQ(model::NormalizeIntText(GetParam().input), GetParam().output);
}
// Leading zeros go and the sign stays: "-05" gives "-5". Text that is no integer loses only its
// outer blanks.
INSTANTIATE_TEST_SUITE_P(Table, NormalizeIntTextTable,
    testing::Values(TextCase { " 0012 ", "12" }, TextCase { "007", "7" }, TextCase { "L-1", "L-1" },
        TextCase { " L-1 ", "L-1" }, TextCase { "", "" }, TextCase { "0101", "101" },
        TextCase { "-05", "-5" }));

// A null output is kept apart from "", which is a valid result for an empty input.
struct CodeCase {
    const char* input;
    const char* output; // null: a conversion error
    friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << "[" << c.input << "]"; }
};

class LineCodeTextTable : public testing::TestWithParam<CodeCase> { };
TEST_P(LineCodeTextTable, PadsBothHalvesToTwoDigits)
{
    // The null check must come first: comparing a std::string with a null pointer is undefined
    // behaviour.
    if (GetParam().output == nullptr)
        EXPECT_THROW(model::LineCodeText(GetParam().input), model::EConvertError);
    else
        EXPECT_EQ(model::LineCodeText(GetParam().input), GetParam().output);
}
// "101" becomes "01" and "01", "7" becomes "00" and "07"; five digits come back unchanged. An
// empty text passes through, but a single blank is a conversion error.
INSTANTIATE_TEST_SUITE_P(Table, LineCodeTextTable,
    testing::Values(CodeCase { "", "" }, CodeCase { "101", "0101" }, CodeCase { "3112", "3112" },
        CodeCase { "7", "0007" }, CodeCase { "12345", "12345" }, CodeCase { "1203", "1203" },
        CodeCase { "abc", nullptr }, CodeCase { " ", nullptr }));

class CategoryTextTable : public testing::TestWithParam<CodeCase> { };
TEST_P(CategoryTextTable, TakesTheAbsoluteCodeLess3000)
{
    if (GetParam().output == nullptr)
        EXPECT_THROW(model::CategoryText(GetParam().input), model::EConvertError);
    else
        EXPECT_EQ(model::CategoryText(GetParam().input), GetParam().output);
}
// The sign goes first, then 3000 is taken off codes that reach it: "-3005" gives 3005 - 3000 = 5,
// while "2999" stays whole.
INSTANTIATE_TEST_SUITE_P(Table, CategoryTextTable,
    testing::Values(CodeCase { "", "" }, CodeCase { "3000", "0" }, CodeCase { "-7", "7" },
        CodeCase { "-3005", "5" }, CodeCase { "42", "42" }, CodeCase { "2999", "2999" },
        CodeCase { "x", nullptr }));

TEST(StrUtils, PadRight21NeverCuts)
{
    // Five letters and 16 blanks make 21 characters.
    EXPECT_EQ(model::PadRight21("Линия"), "Линия" + std::string(16, ' '));
    const std::string name25(25, 'n');
    EXPECT_EQ(model::PadRight21(name25), name25);
}

struct SplitAtBlanksCase {
    const char* text;
    TStrArray pieces;
    int k;
    friend void PrintTo(const SplitAtBlanksCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }
};

class SplitAtBlanksTable : public testing::TestWithParam<SplitAtBlanksCase> { };
TEST_P(SplitAtBlanksTable, DropsTheFirstCharacterAndKeepsTrailingBlanks)
{
    // Stale values on purpose: both outputs must be overwritten, even when the text yields no
    // pieces.
    TStrArray pieces { "stale" };
    int k = -1;
    model::SplitAtBlanks(GetParam().text, pieces, k);
    EXPECT_EQ(pieces, GetParam().pieces);
    EXPECT_EQ(k, GetParam().k);
}
// The first character goes whatever it is, so "Ж1 Ж2" starts with "1 ". The count k covers only
// pieces closed by a blank: " 12 ab cd" gives three pieces but k = 2, because "cd" is still open.
INSTANTIATE_TEST_SUITE_P(Table, SplitAtBlanksTable,
    testing::Values(SplitAtBlanksCase { " 12 ab cd", { "12 ", "ab ", "cd" }, 2 },
        SplitAtBlanksCase { " 12 ab ", { "12 ", "ab " }, 2 }, SplitAtBlanksCase { "", {}, 0 },
        SplitAtBlanksCase { "x", {}, 0 }, SplitAtBlanksCase { "Ж1 Ж2", { "1 ", "Ж2" }, 1 }));

// Each "x " is closed by its blank, so here k equals the number of pieces.
TEST(StrUtils, SplitAtBlanksHasNoLimitOfAHundredPieces)
{
    std::string text = " ";
    for (int i = 0; i < 150; ++i)
        text += "x ";
    TStrArray pieces;
    int k = 0;
    model::SplitAtBlanks(text, pieces, k);
    EXPECT_EQ(k, 150);
    EXPECT_EQ(pieces.size(), 150u);
}

TEST(ShortString, KeepsTheFirstNCharacters)
{
    model::ShortString<10> name { "Линия-номер-1" };
    // Six characters of "Линия-" and four of "номе" make the ten that fit.
    EXPECT_EQ(name.str(), "Линия-номе");
    name = "0101";
    EXPECT_EQ(name, "0101");
    model::ShortString<8> caption { "ВДТ" };
    EXPECT_EQ(caption.str(), "ВДТ");
}

TEST(StrUtils, ConversionsFailWithTheirText)
{
    EXPECT_EQ(model::StrToInt("42"), 42);
    EXPECT_DOUBLE_EQ(model::StrToFloat("0.35"), 0.35);
    try {
        model::StrToInt("4x");
        // Reached only when nothing was thrown; a leading digit must not be enough for "4x" to
        // convert.
        FAIL();
    } catch (const model::EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("'4x'"), std::string::npos);
    }
    // The decimal sign is a point; a comma is refused, not read as the end of the number.
    EXPECT_THROW(model::StrToFloat("0,35"), model::EConvertError);
}

// An empty result means the text can be stored. Line breaks are reported without being asked for,
// a separator only when it is passed as the second argument.
TEST(StrUtils, StoredTextProblemNamesLineBreaksAndSeparators)
{
    EXPECT_EQ(model::StoredTextProblem("ТП-12"), "");
    EXPECT_EQ(model::StoredTextProblem("ТП;12"), "");
    EXPECT_NE(model::StoredTextProblem("ТП;12", ";"), "");
    EXPECT_NE(model::StoredTextProblem("ТП\r\n12"), "");
    EXPECT_NE(model::StoredTextProblem("ТП\n"), "");
}

TEST(StrUtils, AboutTextHasShortAndLongVariants)
{
    const std::string shortText = model::GetAboutContactText(true);
    const std::string longText = model::GetAboutContactText(false);
    EXPECT_FALSE(shortText.empty());
    EXPECT_NE(longText.find("\r\n"), std::string::npos);
    // The second flag must change the short variant too; the wording itself is not pinned.
    EXPECT_NE(model::GetAboutContactText(true, true), shortText);
}

} // namespace
