// A formula keeps referring to the sheet it refers to whatever that sheet's
// stored name holds ("[", "]", ":", a blank, a quote): the decoder writes the
// name in quotes, the compiler reads a quoted name of a sheet of this workbook
// as that sheet before any reading as a book or a range of sheets, and a
// copy, a copied sheet and a renamed sheet keep every reference. A reference
// no text can name again keeps its formula's value, with a warning.
#include "CompoundFileTestSupport.h"
#include "SheetNameFormulaFixtures.h"
#include "WorkbookRecordsTestSupport.h"

#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSFormulaParser.h"
#include "xls/XLSLinkTable.h"
#include "xls/XLSPtgParser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace xls;
using namespace xlstest;

namespace {

struct OddNameCase {
    const char* Name;
    // The sheets after "Main".
    std::vector<std::string> Sheets;
    std::vector<SheetTarget> Targets;
    // Main's column A as read, one formula a target.
    std::vector<std::string> Texts;
};

void PrintTo(const OddNameCase& c, std::ostream* out)
{
    *out << c.Name;
}

std::vector<std::string> WithMain(const std::vector<std::string>& sheets)
{
    std::vector<std::string> all { "Main" };
    all.insert(all.end(), sheets.begin(), sheets.end());
    return all;
}

// The sheet part of "SUM(<part>!A1)+1".
std::string PartOf(const std::string& text)
{
    return text.substr(4, text.find("!A1)") - 4);
}

std::string FormulaAt(const TSheet& sheet, int row, int column)
{
    const TCell* cell = const_cast<TSheet&>(sheet).Cells().Find(row, column);
    return cell ? cell->GetFormula() : std::string();
}

const TDefinedName* DefinedName(const TXLSFile& file, const std::string& name)
{
    for (const TDefinedName& defined : file.Workbook().DefinedNames)
        if (defined.Name == name)
            return &defined;
    return nullptr;
}

// Main's formulas, its shared formula, the name and the validation as read.
void ExpectTexts(TXLSFile& file, const OddNameCase& c, int sheet = 0)
{
    const TSheet& main = file.Workbook().Sheets().GetItem(sheet);
    for (std::size_t r = 0; r < c.Texts.size(); ++r)
        EXPECT_EQ(FormulaAt(main, static_cast<int>(r), 0), c.Texts[r]) << "row " << r;
    const std::string part = PartOf(c.Texts[0]);
    EXPECT_EQ(FormulaAt(main, 0, 1), "SUM(" + part + "!$A$1)*2");
    EXPECT_EQ(FormulaAt(main, 1, 1), "SUM(" + part + "!$A$1)*2");
    EXPECT_EQ(FormulaAt(main, 0, 2), "Twice");
    const TDefinedName* twice = DefinedName(file, "Twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->Formula, "SUM(" + part + "!$A$1)*2");
    auto& validations = const_cast<TSheet&>(main).Validations();
    ASSERT_EQ(validations.Count(), 1);
    EXPECT_EQ(validations.Items(0).Formula1, part + "!$A$1:$A$3");
}

// Main's formulas in the copy point at the very sheets of the original, in
// the same tokens; so do those of the copied sheet.
void ExpectSameReferences(
    const SpelledFormulas& original, const SpelledFormulas& copy, int copiedSheet, std::size_t rows)
{
    for (int row = 0; row < static_cast<int>(rows); ++row)
        ASSERT_NE(original.Cell(0, row, 0).find(" sheets "), std::string::npos) << original.Cell(0, row, 0);
    for (int sheet : { 0, copiedSheet }) {
        for (int row = 0; row < static_cast<int>(rows); ++row)
            EXPECT_EQ(copy.Cell(sheet, row, 0), original.Cell(0, row, 0))
                << "sheet " << sheet << " row " << row;
        EXPECT_EQ(copy.Cell(sheet, 0, 1), original.Cell(0, 0, 1)) << "sheet " << sheet;
        EXPECT_EQ(copy.Cell(sheet, 1, 1), original.Cell(0, 1, 1)) << "sheet " << sheet;
        EXPECT_EQ(copy.Cell(sheet, 0, 2), original.Cell(0, 0, 2)) << "sheet " << sheet;
    }
    EXPECT_EQ(copy.Name("Twice"), original.Name("Twice"));
    ASSERT_EQ(original.Validations().size(), 1u);
    EXPECT_EQ(copy.Validations(), std::vector<std::string>(2, original.Validations()[0]));
}

class SheetNamesInFormulas : public testing::TestWithParam<OddNameCase> { };

TEST_P(SheetNamesInFormulas, ReferToTheSameSheetsInACopy)
{
    const OddNameCase& c = GetParam();
    const std::vector<std::string> sheets = WithMain(c.Sheets);
    TempDir dir;
    WriteFileBytes(dir / "original.xls", WorkbookFile(FormulasOverSheets(sheets, c.Targets)));
    TXLSFile file;
    file.OpenFile(dir / "original.xls");
    EXPECT_TRUE(file.Warnings().empty());
    ExpectTexts(file, c);

    // A copy of Main, made in the workbook, refers to the same sheets.
    TSheets& books = file.Workbook().Sheets();
    books.AddCopy(books.GetItem(0), "Copy");
    file.SaveAs(dir / "copy.xls");
    const SpelledFormulas original(FileRecords(dir / "original.xls"));
    const SpelledFormulas copy(FileRecords(dir / "copy.xls"));
    ASSERT_EQ(copy.Sheets().size(), sheets.size() + 1);
    for (std::size_t i = 0; i < sheets.size(); ++i)
        EXPECT_EQ(copy.Sheets()[i], sheets[i]);
    ExpectSameReferences(original, copy, static_cast<int>(sheets.size()), c.Targets.size());

    TXLSFile again;
    again.OpenFile(dir / "copy.xls");
    EXPECT_TRUE(again.Warnings().empty());
    ExpectTexts(again, c);
    ExpectTexts(again, c, static_cast<int>(sheets.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, SheetNamesInFormulas,
    testing::Values(OddNameCase { "Brackets", { "Data[1]" }, { { 1, 1 } }, { "SUM('Data[1]'!A1)+1" } },
        OddNameCase { "BracketsAround", { "[Data]" }, { { 1, 1 } }, { "SUM('[Data]'!A1)+1" } },
        OddNameCase { "BracketsInside", { "Da[1]x" }, { { 1, 1 } }, { "SUM('Da[1]x'!A1)+1" } },
        // The sheet "A:B" and the range of sheets A to B.
        OddNameCase { "ColonBesideItsParts", { "A", "B", "A:B" }, { { 3, 3 }, { 1, 2 } },
            { "SUM('A:B'!A1)+1", "SUM('A':'B'!A1)+2" } },
        OddNameCase { "OneBlank", { " " }, { { 1, 1 } }, { "SUM(' '!A1)+1" } },
        OddNameCase { "Quote", { "It's" }, { { 1, 1 } }, { "SUM('It''s'!A1)+1" } },
        OddNameCase { "RangeOfOddNames", { "Da[1]x", "It's" }, { { 1, 2 }, { 2, 2 } },
            { "SUM('Da[1]x':'It''s'!A1)+1", "SUM('It''s'!A1)+2" } }),
    [](const testing::TestParamInfo<OddNameCase>& info) { return std::string(info.param.Name); });

// Renaming a sheet changes the references to it alone, read as the compiler
// reads them: "A:B" is not the range from A when A is renamed.
TEST(SheetNamesInFormulas, RenamingASheetKeepsEveryReference)
{
    const std::vector<std::string> sheets = WithMain({ "A", "B", "A:B", "Data[1]" });
    const std::vector<SheetTarget> targets = { { 3, 3 }, { 1, 2 }, { 4, 4 } };
    TempDir dir;
    WriteFileBytes(dir / "original.xls", WorkbookFile(FormulasOverSheets(sheets, targets)));
    TXLSFile file;
    file.OpenFile(dir / "original.xls");
    TSheets& book = file.Workbook().Sheets();
    book.GetItem(1).SetName("Alpha");
    book.GetItem(4).SetName("Data 1");
    OddNameCase renamed { "", {}, targets,
        { "SUM('A:B'!A1)+1", "SUM('Alpha:B'!A1)+2", "SUM('Data 1'!A1)+3" } };
    ExpectTexts(file, renamed);
    book.GetItem(3).SetName("AB");
    renamed.Texts[0] = "SUM('AB'!A1)+1";
    ExpectTexts(file, renamed);

    file.SaveAs(dir / "renamed.xls");
    const SpelledFormulas original(FileRecords(dir / "original.xls"));
    const SpelledFormulas copy(FileRecords(dir / "renamed.xls"));
    EXPECT_EQ(copy.Sheets(), WithMain({ "Alpha", "B", "AB", "Data 1" }));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(copy.Cell(0, row, 0), original.Cell(0, row, 0)) << "row " << row;
    EXPECT_EQ(copy.Cell(0, 1, 1), original.Cell(0, 1, 1));
    EXPECT_EQ(copy.Name("Twice"), original.Name("Twice"));
    EXPECT_EQ(copy.Validations(), original.Validations());
}

TEST(SheetNamesInFormulas, RenameTextsReadAsTheCompilerReadsThem)
{
    struct Case {
        const char* Text;
        const char* Old;
        const char* New;
        std::vector<std::string> Sheets;
        const char* Renamed;
    };
    for (const Case& c : std::vector<Case> {
             { "'A:B'!A1+'A':'B'!A1", "A", "X", { "A", "B", "A:B" }, "'A:B'!A1+'X:B'!A1" },
             { "A:B!A1", "A", "X", { "A", "B", "A:B" }, "'X:B'!A1" },
             { "'A:B'!A1", "A:B", "AB", { "A", "B", "A:B" }, "'AB'!A1" },
             // The range would read as the sheet "X:B".
             { "'A:B'!A1", "A", "X", { "A", "B", "X:B" }, "'X':'B'!A1" },
             { "'Data[1]'!A1*2", "Data[1]", "Data 1", { "Data[1]" }, "'Data 1'!A1*2" },
             { "'[Data]'!A1", "[Data]", "Data", { "[Data]" }, "'Data'!A1" },
             { "'Da[1]x':'It''s'!A1", "It's", "Its", { "Da[1]x", "It's" }, "'Da[1]x':'Its'!A1" },
             { "'It''s'!A1&\"'It''s'!A1\"", "It's", "Its", { "It's" }, "'Its'!A1&\"'It''s'!A1\"" },
             // Another workbook's sheet of the same name is left alone.
             { "'[Book.xls]A'!A1+[Book.xls]A!A1", "A", "X", { "A" }, "'[Book.xls]A'!A1+[Book.xls]A!A1" },
             { "'Da[1]x'!A1", "x", "y", { "Da[1]x", "x" }, "'Da[1]x'!A1" },
         })
        EXPECT_EQ(RenameSheetInFormula(c.Text, c.Old, c.New, c.Sheets), c.Renamed) << c.Text;
}

// What each reference text compiles to: a quoted name of a sheet of this
// workbook is that sheet; 3-D ranges and references to other workbooks
// compile as they always did. Each decodes to a text that compiles to the
// same tokens.
TEST(SheetNamesInFormulas, ReferenceTextsCompileToTheirSheets)
{
    TXLSLinkTable links;
    for (const char* name :
        { "Sheet1", "Sheet 2", "Sheet3", "A", "B", "A:B", "Data[1]", "[Data]", "Da[1]x", "It's" })
        links.OwnDocument().AddSheetName(name);
    TXLSLinkDocument book;
    book.FileName = "Book.xls";
    for (const char* name : { "S1", "S2", "X:Y" })
        book.AddSheetName(name);
    links.AddDocument(book);
    links.EnsureSheetXtis();
    TXLSFormulaParser compiler(links);
    TPtgParser decoder(links);
    const auto describe = [&](const std::string& tokens) {
        const TXLSXti& entry = links.Xti(WordOf(tokens, 1));
        const TXLSLinkDocument& doc = links.Document(entry.Document);
        const std::string sheets = doc.SheetName(entry.FirstSheet) + " .. " + doc.SheetName(entry.LastSheet);
        return doc.IsSelf ? sheets : "[" + doc.FileName + "]" + sheets;
    };
    struct Case {
        const char* Text;
        const char* Sheets;
    };
    for (const Case& c : std::vector<Case> {
             { "Sheet1!A1", "Sheet1 .. Sheet1" },
             { "'Sheet 2'!A1:B2", "Sheet 2 .. Sheet 2" },
             { "Sheet1:Sheet3!A1", "Sheet1 .. Sheet3" },
             { "'Sheet1:Sheet3'!A1", "Sheet1 .. Sheet3" },
             { "[Book.xls]S1!A1", "[Book.xls]S1 .. S1" },
             { "'C:\\data\\[Other.xls]Sheet 1'!A1", "[C:\\data\\Other.xls]Sheet 1 .. Sheet 1" },
             { "[Book.xls]S1:S2!A1", "[Book.xls]S1 .. S2" },
             { "'[Book.xls]S1:S2'!$A$1:B2", "[Book.xls]S1 .. S2" },
             { "'[Book.xls]X:Y'!A1", "[Book.xls]X:Y .. X:Y" },
             { "'[Book.xls]S1':'X:Y'!A1", "[Book.xls]S1 .. X:Y" },
             { "'Data[1]'!A1", "Data[1] .. Data[1]" },
             { "'[Data]'!A1", "[Data] .. [Data]" },
             { "'Da[1]x'!A1", "Da[1]x .. Da[1]x" },
             { "'A:B'!A1", "A:B .. A:B" },
             { "A:B!A1", "A .. B" },
             { "'A':'B'!A1", "A .. B" },
             { "'It''s'!A1:C3", "It's .. It's" },
             { "'Da[1]x':'It''s'!A1", "Da[1]x .. It's" },
         }) {
        SCOPED_TRACE(c.Text);
        const std::string tokens = compiler.Compile(c.Text);
        ASSERT_GE(tokens.size(), 3u);
        EXPECT_EQ(describe(tokens), c.Sheets);
        ASSERT_EQ(decoder.Decode(0, 0, 0, tokens), 0);
        EXPECT_EQ(compiler.Compile(decoder.Text()), tokens) << decoder.Text();
    }
    // A name of no sheet after a sheet of this workbook makes no link to a
    // workbook "Da1".
    const int documents = links.DocumentCount();
    EXPECT_THROW(compiler.Compile("'Da[1]x'!Foo"), EXLSError);
    EXPECT_EQ(links.DocumentCount(), documents);
}

// Another workbook's sheet whose text would name a sheet of this workbook:
// its formulas keep their values, its validation formula is left out, a name
// keeps the file's tokens, and the load says so; strict reading refuses.
TEST(SheetNamesInFormulas, AReferenceNoTextNamesIsToldOf)
{
    const std::vector<std::string> sheets = WithMain({ "[Book.xls]Sheet1" });
    const std::vector<SheetTarget> targets = { { 0, 0, true }, { 1, 1 } };
    TempDir dir;
    WriteFileBytes(dir / "original.xls", WorkbookFile(FormulasOverSheets(sheets, targets)));
    TXLSFile file;
    file.OpenFile(dir / "original.xls");
    ASSERT_EQ(file.Warnings().size(), 2u);
    EXPECT_EQ(file.Warnings()[0].Text,
        "3 formulas are kept as their last values (the first in cell A1 of sheet \"Main\"): no formula text "
        "names \"[Book.xls]Sheet1\" without naming another sheet.");
    EXPECT_EQ(file.Warnings()[0].Sheet, 0);
    EXPECT_EQ(file.Warnings()[1].Text,
        "1 validation formula is left out (on sheet \"Main\"): no formula text names \"[Book.xls]Sheet1\" "
        "without naming another sheet.");
    const TSheet& main = file.Workbook().Sheets().GetItem(0);
    EXPECT_EQ(FormulaAt(main, 0, 0), "");
    EXPECT_EQ(const_cast<TSheet&>(main).Cells().Find(0, 0)->GetValue(), TVariant(100.0));
    EXPECT_EQ(FormulaAt(main, 1, 0), "SUM('[Book.xls]Sheet1'!A1)+2");
    EXPECT_EQ(FormulaAt(main, 0, 2), "Twice");

    file.SaveAs(dir / "copy.xls");
    const SpelledFormulas original(FileRecords(dir / "original.xls"));
    const SpelledFormulas copy(FileRecords(dir / "copy.xls"));
    EXPECT_EQ(copy.Cell(0, 1, 0), original.Cell(0, 1, 0));
    EXPECT_EQ(copy.Name("Twice"), original.Name("Twice"));

    TXLSFile strict;
    strict.ReadOptions.StrictFormulas = true;
    EXPECT_THROW(strict.OpenFile(dir / "original.xls"), EXLSError);
}

} // namespace
