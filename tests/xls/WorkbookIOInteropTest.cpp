// Workbooks against independent programs: what we write, xlrd and LibreOffice
// read with the same values and formats; what xlwt and LibreOffice write, we
// read with the same values, and after "xlstool copy" they still do; password
// encryption both ways with msoffcrypto and LibreOffice.
#include "CompoundFileTestSupport.h"

#include "xls/XLSFile.h"

#include <set>

using namespace xls;
using namespace xlstest;

namespace {

// Every argument goes through Quote, so paths and passwords with spaces or Cyrillic letters reach
// the tool as one argument. "2>&1" joins error messages to the returned text, which lets a caller
// compare them too. A wrong exit status fails the test but does not stop it, and the output is
// still returned.
std::string XlsTool(const std::vector<std::string>& args, int expectedStatus = 0)
{
    std::string command = Quote((fs::path(ORTAMIR_BINARY_DIR) / "tools" / "xlstool" / "xlstool").string());
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    int status = 0;
    std::string output = RunCommand(command + " 2>&1", status);
    EXPECT_EQ(WEXITSTATUS(status), expectedStatus) << command << "\n" << output;
    return output;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// Cell lines only (a dump of LibreOffice's also has format lines), without the
// lines a filter drops.
std::vector<std::string> CellLines(const std::string& dump, const std::function<bool(const std::string&)>& drop = {})
{
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(dump)) {
        // rfind(prefix, 0) can match only at position 0, so this is a "starts with" test. SHEET
        // lines pass on purpose: WithoutFormulaCells and FormulaLines need them to tell which
        // sheet a cell belongs to.
        if (line.rfind("FMT", 0) == 0 || line.rfind("MERGE", 0) == 0 || line.rfind("COLW", 0) == 0
            || line.rfind("ROWH", 0) == 0 || line.rfind("NOTE", 0) == 0 || line.rfind("VALID", 0) == 0
            || line.rfind("SHAPES", 0) == 0 || line.rfind("NAME", 0) == 0)
            continue;
        if (drop && drop(line))
            continue;
        lines.push_back(line);
    }
    return lines;
}

// Filters lines that are already split, and takes out only what `drop` names: format lines are not
// removed here, so the input should come from the other overload. Unlike there, `drop` is called
// without a test and must not be empty.
std::vector<std::string> CellLines(
    const std::vector<std::string>& lines, const std::function<bool(const std::string&)>& drop)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (!drop(line))
            kept.push_back(line);
    return kept;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Formula cells: their text is read from the file once the formula decoder
// is there; the writer of the file may leave their value empty.
bool IsFormulaLine(const std::string& line)
{
    return Contains(line, "\tf\t");
}

// "row<TAB>column<TAB>" of a cell line.
std::string Position(const std::string& line)
{
    // For "9\t3\tf\t=SUM(Values)" the result is "9\t3\t". The last tab stays in, so the column is
    // closed off and column 1 cannot pass for column 12. A line with fewer than two tabs, such as
    // a heading, comes back whole.
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    return second == std::string::npos ? line : line.substr(0, second + 1);
}

// The lines of cells that are no formula in `ours` (sheet by sheet), so that
// a reader that sees formula cells only as values compares with ours.
std::vector<std::string> WithoutFormulaCells(const std::vector<std::string>& lines, const std::vector<std::string>& ours)
{
    // First pass: each formula cell of `ours` is remembered under its sheet line and position, for
    // example "SHEET\t0\tРасчёт|9\t3\t". The sheet is part of the key because the same row and
    // column occur on several sheets. Callers pass `ours` as both arguments to strip the formulas
    // from our own dump in the same way.
    std::set<std::string> formulas;
    std::string sheet;
    for (const std::string& line : ours) {
        if (line.rfind("SHEET", 0) == 0)
            sheet = line;
        else if (IsFormulaLine(line))
            formulas.insert(sheet + "|" + Position(line));
    }
    std::vector<std::string> kept;
    // The second pass tracks sheets anew; without the reset, lines ahead of its first SHEET line
    // would be looked up under the last sheet of `ours`.
    sheet.clear();
    for (const std::string& line : lines) {
        if (line.rfind("SHEET", 0) == 0)
            sheet = line;
        else if (formulas.count(sheet + "|" + Position(line)))
            continue;
        kept.push_back(line);
    }
    return kept;
}

// The SHEET lines are kept with the formulas, so a formula that moved to another sheet makes the
// lists differ, and a sheet without formulas still has to be there.
std::vector<std::string> FormulaLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (line.rfind("SHEET", 0) == 0 || IsFormulaLine(line))
            kept.push_back(line);
    return kept;
}

// Everything LibreOffice shows but the heights of rows it sizes itself.
std::vector<std::string> OfficeView(const std::string& dump)
{
    std::vector<std::string> kept;
    for (const std::string& line : SplitLines(dump))
        if (line.rfind("ROWH", 0) != 0)
            kept.push_back(line);
    return kept;
}

std::string Cyrillic(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Ё";
    return text;
}

// Several sheets, numbers, Cyrillic and Latin-1 texts, Booleans, dates,
// formats, merged cells, sizes, and shared strings of far more than 8,224 bytes.
void MakeWorkbook(TXLSFile& file)
{
    TWorkbook& book = file.Workbook();
    TSheet& first = book.Sheets().GetItem(0);
    first.SetName("Расчёт");
    TCells& cells = first.Cells();
    cells.GetItem(0, 0).SetValue(TVariant("Узел"));
    cells.GetItem(0, 0).SetFontBold(true);
    cells.GetItem(0, 1).SetValue(TVariant("Größe à la carte"));
    cells.GetItem(1, 0).SetValue(TVariant(12.5));
    // An integer variant next to the double above: both have to come out as plain numbers in the
    // other programs.
    cells.GetItem(1, 1).SetValue(TVariant(std::int32_t { -7 }));
    cells.GetItem(2, 0).SetValue(TVariant(true));
    cells.GetItem(2, 1).SetValue(TVariant(false));
    cells.GetItem(3, 0).SetValue(TVariant(EncodeDate(2024, 2, 29)));
    // The sum is 0.30000000000000004 as a double, not 0.3, so a writer that shortens numbers could
    // change it. The two values below add a very small number and one too large for a 32-bit
    // integer.
    cells.GetItem(3, 1).SetValue(TVariant(0.1 + 0.2));
    cells.GetItem(4, 0).SetValue(TVariant(1.5e-9));
    cells.GetItem(4, 1).SetValue(TVariant(123456789012345.0));
    // The arguments are first row, last row, first column, last column: rows 6 to 7 and columns 0
    // to 2, counted from 0, which is A7:C8. The text set below goes into the top left cell, the
    // one a merged area shows.
    TRange& merged = first.Ranges().Add();
    merged.Add(6, 7, 0, 2);
    merged.Merge();
    cells.GetItem(6, 0).SetValue(TVariant("Объединено"));
    // Formulas with their last results: a number, a text, a reference to
    // another sheet and a defined name.
    cells.GetItem(9, 0).SetValue(TVariant(25.0));
    // The value set before stays in the cell as the formula's stored result. xlrd does not
    // calculate, so what it reports for this cell is that stored number.
    cells.GetItem(9, 0).SetFormula("B2*2+A2*3-10.5+SUM(A2:B2)-SUM(A2:B2)");
    cells.GetItem(9, 1).SetValue(TVariant("abcd"));
    cells.GetItem(9, 1).SetFormula("\"ab\"&\"cd\"");
    cells.GetItem(9, 2).SetValue(TVariant(0.5));
    cells.GetItem(9, 2).SetFormula("Strings!B3*2");
    cells.GetItem(9, 3).SetValue(TVariant(5.5));
    // Values gets its name only a few lines below, so the formula text is accepted while the name
    // is still unknown; both must be there by the time of the save. The range is A2:B2, that is
    // 12.5 and -7, which gives the 5.5 stored here.
    cells.GetItem(9, 3).SetFormula("SUM(Values)");
    TRange& values = first.Ranges().Add();
    values.Add(1, 1, 0, 1);
    values.SetName("Values");
    TCellComment& comment = first.Comments().GetComment(1, 0);
    comment.SetAuthor("Ortamir");
    comment.SetText("Примечание к узлу");
    // The limits are given as formula texts, not as numbers. The rule covers rows 1 to 5 of column
    // 3 (D2:D6), and LibreOffice is expected to show it as a whole number between 1 and 10.
    TCellValidation& rule = first.Validations().Add();
    rule.ValidationType = TCellValidation::WholeNumber;
    rule.Operator = 1;
    rule.Formula1 = "1";
    rule.Formula2 = "10";
    rule.Areas.Add(1, 5, 3, 3);
    first.Columns().GetItem(0).SetWidth(25);
    first.Rows().GetItem(1).SetHeight(30);
    TSheet& second = book.Sheets().Add("Strings");
    // The row number makes every text different, so none can share an entry in the string table. A
    // text has about 50 characters, or 100 bytes in UTF-16, and 400 of them come to some 40,000
    // bytes. The numbers are multiples of 0.25, which a double holds exactly.
    for (int row = 0; row < 400; ++row) {
        second.Cells().GetItem(row, 0).SetValue(TVariant("строка " + std::to_string(row) + " " + Cyrillic(40)));
        second.Cells().GetItem(row, 1).SetValue(TVariant(row * 0.25));
    }
    // 9,000 letters take 18,000 bytes in UTF-16, more than two full records of 8,224 bytes, so
    // this single string has to be split across records.
    second.Cells().GetItem(400, 0).SetValue(TVariant(Cyrillic(9000)));
    // A sheet without cells still has to appear in each dump with its SHEET line.
    book.Sheets().Add("Empty");
}

} // namespace

TEST(WorkbookIOInterop, OursReadByXlrdAndLibreOffice)
{
    TempDir dir;
    TXLSFile file;
    MakeWorkbook(file);
    file.SaveAs(dir / "ours.xls");
    const std::string ours = XlsTool({ "dump", (dir / "ours.xls").string() });
    // Stops here if the dump lacks the first sheet, since the comparisons below would mean little
    // without it.
    ASSERT_TRUE(Contains(ours, "SHEET\t0\tРасчёт"));
    EXPECT_TRUE(Contains(ours, "9\t3\tf\t=SUM(Values)")) << ours;
    const auto ourLines = CellLines(ours);
    const auto xlrdLines = CellLines(XlsOracle({ "dump", (dir / "ours.xls").string() }));
    // xlrd reports a formula cell as its value while our dump shows the formula text. Both lists
    // therefore lose the cells that are formulas in our dump.
    EXPECT_EQ(WithoutFormulaCells(xlrdLines, ourLines), WithoutFormulaCells(ourLines, ourLines));
    // The formulas' results as xlrd reads them.
    for (const char* result : { "9\t0\tn\t25", "9\t1\ts\tabcd", "9\t2\tn\t0.5", "9\t3\tn\t5.5" })
        EXPECT_NE(std::find(xlrdLines.begin(), xlrdLines.end(), result), xlrdLines.end()) << result;

    const std::string formats = XlsOracle({ "formats", (dir / "ours.xls").string() });
    EXPECT_TRUE(Contains(formats, "CELL Расчёт 0 0 fmt=General font=Arial size=10 bold=1")) << formats;
    // MakeWorkbook sets no number format on this cell, so the date format comes from storing a
    // date value.
    EXPECT_TRUE(Contains(formats, "CELL Расчёт 3 0 fmt=m/d/yy")) << formats;
    EXPECT_TRUE(Contains(formats, "MERGE Расчёт 6 7 0 2")) << formats;
    // Heights are in twentieths of a point: 30 points give 600. The width below is in 1/256 of a
    // character: 25 characters of 7 pixels plus 5 pixels of padding are 180 pixels, and 180 / 7 *
    // 256 rounds to 6583.
    EXPECT_TRUE(Contains(formats, "ROWH Расчёт 1 600")) << formats;
    EXPECT_TRUE(Contains(formats, "COLW Расчёт 0 6583")) << formats;

    const std::string office = XlsOracle({ "lo-dump", (dir / "ours.xls").string() });
    EXPECT_EQ(CellLines(office, IsFormulaLine), CellLines(ours, IsFormulaLine));
    // LibreOffice writes a reference to another sheet in its own notation, so Strings!B3 is
    // expected as $Strings.B3. The two bare SHEET lines at the end state that those sheets have no
    // formulas.
    EXPECT_EQ(FormulaLines(CellLines(office)),
        (std::vector<std::string> { "SHEET\t0\tРасчёт", "9\t0\tf\t=B2*2+A2*3-10.5+SUM(A2:B2)-SUM(A2:B2)",
            "9\t1\tf\t=\"ab\"&\"cd\"", "9\t2\tf\t=$Strings.B3*2", "9\t3\tf\t=SUM(Values)",
            "SHEET\t1\tStrings", "SHEET\t2\tEmpty" }));
    EXPECT_TRUE(Contains(office, "NOTE\t1\t0\tПримечание к узлу")) << office;
    EXPECT_TRUE(Contains(office, "VALID\t1\t3\tWHOLE\tBETWEEN\t1\t10")) << office;
    EXPECT_TRUE(Contains(office, "NAME\tValues\t$Расчёт.$A$2:$B$2")) << office;
    EXPECT_TRUE(Contains(office, "FMT\t0\t0\tGeneral\tbold=1")) << office;
    EXPECT_TRUE(Contains(office, "FMT\t3\t0\tM/D/YYYY")) << office;
    EXPECT_TRUE(Contains(office, "MERGE\t6\t7\t0\t2")) << office;
    // LibreOffice measures in hundredths of a millimetre: 30 points are 10.58 mm, hence 1058.
    EXPECT_TRUE(Contains(office, "ROWH\t1\t1058")) << office;
}

TEST(WorkbookIOInterop, XlwtWorkbookReadAndCopied)
{
    TempDir dir;
    XlsOracle({ "xlwt", (dir / "xlwt.xls").string() });
    // xlwt leaves formula results empty; those cells are not compared here.
    const auto noEmptyText = [](const std::string& line) { return line.size() >= 3 && line.ends_with("\ts\t"); };
    const auto expected = CellLines(XlsOracle({ "dump", (dir / "xlwt.xls").string() }), noEmptyText);
    // Guards against a comparison of two nearly empty lists, which would pass without proving
    // anything.
    ASSERT_GT(expected.size(), 600u);
    const std::string ours = XlsTool({ "dump", (dir / "xlwt.xls").string() });
    // The two sides lose their formula cells by different filters: ours by the formula mark,
    // xlrd's by the empty text it reports for them.
    EXPECT_EQ(CellLines(ours, IsFormulaLine), expected);
    EXPECT_TRUE(Contains(ours, "4\t0\tf\t=A2*2\n4\t1\tf\t=SUM(A2:B2)\n")) << ours;

    XlsTool({ "copy", (dir / "xlwt.xls").string(), (dir / "copy.xls").string() });
    EXPECT_EQ(CellLines(XlsOracle({ "dump", (dir / "copy.xls").string() }), noEmptyText), expected);
    // Our own dump is compared whole, so the formulas and the lines that CellLines leaves out must
    // survive the copy too.
    EXPECT_EQ(XlsTool({ "dump", (dir / "copy.xls").string() }), ours);
    // Formats, merges, widths and custom heights as xlrd sees them.
    const auto formatLines = [](const std::string& text) {
        std::vector<std::string> lines;
        // Drops only row heights of 255, which are 12.75 points; other lines ending in 255 stay.
        for (const std::string& line : SplitLines(text))
            if (!line.ends_with(" 255") || line.rfind("ROWH", 0) != 0)
                lines.push_back(line);
        return lines;
    };
    const auto before = formatLines(XlsOracle({ "formats", (dir / "xlwt.xls").string() }));
    const auto after = formatLines(XlsOracle({ "formats", (dir / "copy.xls").string() }));
    // The check runs one way: each line of the original must be somewhere in the copy, in any
    // order, and the copy may have more. The space after the 4 in the filter below keeps rows such
    // as 40 in the comparison.
    for (const std::string& line : before) {
        if (Contains(line, "CELL Данные 4 "))
            continue; // formula cells
        EXPECT_NE(std::find(after.begin(), after.end(), line), after.end()) << line;
    }
}

// Formats, merges, formulas (shared ones too), a name, a comment, a
// validation and a picture, as LibreOffice writes them.
TEST(WorkbookIOInterop, LibreOfficeWorkbookReadAndCopied)
{
    TempDir dir;
    XlsOracle({ "lo-make", (dir / "office.xls").string() });
    const std::string ours = XlsTool({ "dump", (dir / "office.xls").string() });
    const auto ourLines = CellLines(ours);
    // Row 5 counts from 0, so this is B6, and its formula must point to A6 in the same row. A
    // shared formula is stored once for several cells, so its references have to be shifted for
    // each of them.
    EXPECT_TRUE(Contains(ours, "5\t1\tf\t=A6*2\n")) << ours;
    EXPECT_TRUE(Contains(ours, "1\t2\tf\t=SUM(A2:A6)\n")) << ours;
    const auto xlrdLines = CellLines(XlsOracle({ "dump", (dir / "office.xls").string() }));
    EXPECT_EQ(WithoutFormulaCells(ourLines, ourLines), WithoutFormulaCells(xlrdLines, ourLines));

    XlsTool({ "copy", (dir / "office.xls").string(), (dir / "copy.xls").string() });
    EXPECT_EQ(XlsTool({ "dump", (dir / "copy.xls").string() }), ours);
    // Formula cells are not filtered here: xlrd reads their stored results, so the copy must keep
    // those as well.
    EXPECT_EQ(CellLines(XlsOracle({ "dump", (dir / "copy.xls").string() })), xlrdLines);
    const std::string before = XlsOracle({ "lo-dump", (dir / "office.xls").string() });
    const std::string after = XlsOracle({ "lo-dump", (dir / "copy.xls").string() });
    EXPECT_EQ(OfficeView(after), OfficeView(before));
    // Comparing LibreOffice's formula texts with ours works because these formulas stay on their
    // own sheet; a reference to another sheet is spelled differently in the two notations.
    EXPECT_EQ(FormulaLines(CellLines(after)), FormulaLines(ourLines));
    // The comparison of before and after would also hold if both lacked a feature. This list makes
    // sure that each one is really there.
    for (const char* line : { "FMT\t2\t2\tDD.MM.YYYY", "FMT\t0\t0\tGeneral\tbold=1", "MERGE\t7\t8\t0\t2",
             "COLW\t0\t3999", "NOTE\t1\t0\tЗаметка: узел", "VALID\t1\t3\tWHOLE\tBETWEEN\t1\t10",
             "SHAPES\t1", "NAME\tValues\t$Расчёт.$A$2:$A$6" })
        EXPECT_TRUE(Contains(after, line)) << line << "\n" << after;
}

TEST(WorkbookIOInterop, PasswordsBothWays)
{
    TempDir dir;
    TXLSFile file;
    MakeWorkbook(file);
    file.SaveAs(dir / "plain.xls");
    file.SaveAs(dir / "locked.xls", "Пароль 2");
    // The unprotected save of the same workbook gives the expected lines, so a difference below
    // comes from the encryption and not from the contents.
    const auto expected = CellLines(XlsTool({ "dump", (dir / "plain.xls").string() }));
    EXPECT_EQ(WithoutFormulaCells(CellLines(XlsOracle({ "dump", (dir / "locked.xls").string(), "Пароль 2" })), expected),
        WithoutFormulaCells(expected, expected));
    EXPECT_EQ(CellLines(XlsOracle({ "lo-dump", (dir / "locked.xls").string(), "Пароль 2" }), IsFormulaLine),
        CellLines(expected, IsFormulaLine));

    XlsOracle({ "lo-make", (dir / "office.xls").string(), "Ortamir10" });
    const std::string opened = XlsTool({ "dump", (dir / "office.xls").string(), "--password", "Ortamir10" });
    EXPECT_TRUE(Contains(opened, "SHEET\t1\tSecond")) << opened;
    EXPECT_TRUE(Contains(opened, "3\t2\tn\t7")) << opened;
    // A wrong password must end with exit status 1 and exactly this message, with no part of the
    // workbook printed before it.
    EXPECT_EQ(XlsTool({ "dump", (dir / "office.xls").string(), "--password", "wrong" }, 1),
        "\"" + (dir / "office.xls").string() + "\": Error: file is protected, and password is invalid!\n");

    // Copied under a new password, LibreOffice opens it with that one.
    XlsTool({ "copy", (dir / "office.xls").string(), (dir / "again.xls").string(), "--password", "Ortamir10",
        "--save-password", "Новый" });
    const auto openedLines = CellLines(opened);
    EXPECT_EQ(WithoutFormulaCells(CellLines(XlsOracle({ "dump", (dir / "again.xls").string(), "Новый" })), openedLines),
        WithoutFormulaCells(openedLines, openedLines));
}

// gnumeric's copy of ours: we read the cells xlrd reads there, the validation
// (its empty texts have a flags byte) and the comment.
TEST(WorkbookIOInterop, GnumericCopyReadByUs)
{
    TempDir dir;
    TXLSFile file;
    MakeWorkbook(file);
    file.SaveAs(dir / "ours.xls");
    XlsOracle({ "gnumeric-copy", (dir / "ours.xls").string(), (dir / "gnumeric.xls").string() });
    const std::string copy = XlsTool({ "dump", (dir / "gnumeric.xls").string() });
    const auto copyLines = CellLines(copy);
    const auto xlrdLines = CellLines(XlsOracle({ "dump", (dir / "gnumeric.xls").string() }));
    // The formula positions come from our reading of gnumeric's copy, not from the workbook we
    // wrote, since that copy is the file both readers are given.
    EXPECT_EQ(WithoutFormulaCells(xlrdLines, copyLines), WithoutFormulaCells(copyLines, copyLines));
    // The values are ours.
    const auto ours = CellLines(XlsTool({ "dump", (dir / "ours.xls").string() }));
    // Formula lines are left out on both sides, so this compares values only and says nothing
    // about how the copy words its formulas.
    EXPECT_EQ(CellLines(copyLines, IsFormulaLine), CellLines(ours, IsFormulaLine));

    TXLSFile back;
    back.OpenFile(dir / "gnumeric.xls");
    TSheet& sheet = back.Workbook().Sheets().GetItem(0);
    // CellLines drops the VALID and NOTE lines, so validation and comment are checked through the
    // library itself. The count is asserted first because Items(0) needs an entry.
    ASSERT_EQ(sheet.Validations().Count(), 1);
    EXPECT_EQ(sheet.Validations().Items(0).ValidationType, TCellValidation::WholeNumber);
    EXPECT_EQ(sheet.Validations().Items(0).Formula1, "1");
    EXPECT_EQ(sheet.Validations().Items(0).Formula2, "10");
    ASSERT_NE(sheet.Comments().Find(1, 0), nullptr);
    EXPECT_EQ(sheet.Comments().Find(1, 0)->Text(), "Примечание к узлу");
}
