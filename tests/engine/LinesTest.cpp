// Stage 4: the lines of "lin", their sections and the topology checks.
#include "EngineTestSupport.h"

#include "engine/Lines.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Two routes exercise the line reader. The error cases run the whole engine on a good set of files
// with "ip" and "lin" replaced, and compare the stop code and the last trail line. The other tests
// call ReadLines directly on prepared tables and look at what it stored. The helpers build inputs
// that sit on or just past a limit. The mark is kept as its own string because a hex escape takes
// in the hex digits that follow, so it can't be written directly before a code such as 3101.
const std::string H = "\xA8"; // the header mark

// Codes and end nodes are all distinct, so the count is the one rule that 100 lines break.
std::vector<std::string> ManyLines(int count)
{
    // Sources 1..7 (the first written 31), 16 lines each, one section a line.
    std::vector<std::string> lin;
    for (int i = 0; i < count; ++i) {
        // For example, i = 15 gives 3116, i = 16 gives source 2 and code 201, and i = 99 gives
        // source 7 and code 704. Staying at 16 lines a source keeps the last two digits within
        // 1..16.
        const int source = i / 16 == 0 ? 31 : i / 16 + 1;
        lin.push_back(H + std::to_string(source * 100 + i % 16 + 1) + "," + std::to_string(i + 1) + ",0.5,1");
        // The empty line closes the block; without it the next header would be reported as a
        // second header in the same block.
        lin.push_back("");
    }
    return lin;
}

// Builds one unbranched chain where section j runs from node j-1 to node j. With 301 sections the
// nodes end at 301, far below the rejected 1000, so the section count is what stops the run. Later
// rows name no wire and inherit row 1 from the head.
std::vector<std::string> LongLine(int sections)
{
    std::vector<std::string> lin = { H + "3101,1,0.1,1" };
    for (int j = 2; j <= sections; ++j)
        lin.push_back(std::to_string(j - 1) + "," + std::to_string(j) + ",0.1");
    return lin;
}

// Declares exactly the sources ManyLines refers to, 31 and 2..7. The absent-source cases depend on
// 8 and 70 staying out of this list.
std::string SevenSources()
{
    std::vector<std::string> ip = { SourceRow("S1", "31,0.5,1.2,0.8,2.1,10") };
    for (int s = 2; s <= 7; ++s)
        ip.push_back(SourceRow("S", std::to_string(s) + ",0.5,1.2,0.8,2.1,10"));
    ip.push_back("");
    ip.push_back("1,1,100");
    return CrLf(ip);
}

// Rows are held without line ends, which CrLf adds, and the message is held without the "*** "
// prefix, which the test adds.
struct LinCase {
    const char* what;
    std::vector<std::string> lin;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of LinCase.
// It makes a failure show the description, since the test names carry just an index.
void PrintTo(const LinCase& c, std::ostream* os)
{
    *os << c.what;
}

class LinErrors : public testing::TestWithParam<LinCase> { };

TEST_P(LinErrors, StopWithCode4)
{
    auto files = GoodFiles();
    // Replaced for every case, since the good "ip" need not contain sources 2..7.
    files["ip"] = SevenSources();
    files["lin"] = CrLf(GetParam().lin);
    const RunResult r = RunEngine(files);
    EXPECT_EQ(r.code, 4) << r.trail;
    // Compares the whole line, so the section, line and node numbers inside the message are
    // checked too.
    EXPECT_EQ(r.LastTrailLine(), "*** " + GetParam().message) << r.trail;
}

INSTANTIATE_TEST_SUITE_P(Cases, LinErrors,
    testing::Values(LinCase { "more than 99 lines", ManyLines(100), "STOP! Количество линий > 99" },
        LinCase { "a 301st section", LongLine(301), "STOP! КОЛИЧЕСТВО УЧАСТКОВ В ЛИНИИ 3101" },
        LinCase { "a second header in one block", { H + "3101,1,0.5,1", H + "3102,2,0.5,1" },
            "ОШИБКА В ГРАФЕ 1 УЧАСТКА 2 ЛИНИИ 3101 ФАЙЛА ЛИНИЙ" },
        LinCase {
            "code below 100", { H + "99,1,0.5,1" }, "ОШИБКА В НОМЕРЕ ИСТОЧНИКА ЛИНИИ 1 ФАЙЛА ЛИНИЙ: 99" },
        LinCase { "source number above 99", { H + "10001,1,0.5,1" },
            "ОШИБКА В НОМЕРЕ ПОДСТАНЦИИ ЛИНИИ 1 ФАЙЛА ЛИНИЙ: 100" },
        LinCase { "line number 17", { H + "3117,1,0.5,1" },
            "ОШИБКА В НОМЕРЕ ПЕРВОГО УЗЛА ЛИНИИ 1 ФАЙЛА ЛИНИЙ: 17" },
        LinCase {
            "line number 0", { H + "3100,1,0.5,1" }, "ОШИБКА В НОМЕРЕ ПЕРВОГО УЗЛА ЛИНИИ 1 ФАЙЛА ЛИНИЙ: 0" },
        LinCase { "a source absent from ip", { H + "801,1,0.5,1" },
            "ОШИБКА: К УЗЛУ 1 ЛИНИИ 1 ФАЙЛА ЛИНИЙ ПОДКЛ-СЯ НЕСУЩЕСТВ. ИСТОЧНИК 8" },
        LinCase { "a source past the source table", { H + "7001,1,0.5,1" },
            "ОШИБКА: К УЗЛУ 1 ЛИНИИ 1 ФАЙЛА ЛИНИЙ ПОДКЛ-СЯ НЕСУЩЕСТВ. ИСТОЧНИК 70" },
        LinCase { "a line code used twice", { H + "3101,1,0.5,1", "", H + "3101,2,0.5,1" },
            "ОШИБКА ЛИНИИ 2: ИСТОЧНИК 3101 УЖЕ ИСПОЛЬЗОВАН В ЛИНИИ 1" },
        LinCase { "a section from the line head (start node 0)", { H + "3101,1,0.5,1", "0,2,0.5" },
            "ОШИБКА В НОМЕРЕ ПЕРВОГО УЗЛА УЧАСТКА 2 ЛИНИИ 3101: 0" },
        LinCase { "start node 1000", { H + "3101,1,0.5,1", "1000,2,0.5" },
            "ОШИБКА В НОМЕРЕ ПЕРВОГО УЗЛА УЧАСТКА 2 ЛИНИИ 3101: 1000" },
        LinCase { "start node of an earlier line", { H + "3101,1,0.5,1", "", H + "3102,2,0.5,1", "1,3,0.5" },
            "ОШИБКА УЧАСТКА 2 ЛИНИИ 3102: УЗEЛ 1 ЗАНЯТ" },
        LinCase { "end node 1000", { H + "3101,1,0.5,1", "1,1000,0.5" },
            "ОШИБКА В НОМЕРЕ ВТОРОГО УЗЛА УЧАСТКА 2 ЛИНИИ 3101: 1000" },
        LinCase { "negative end node", { H + "3101,-1,0.5,1" },
            "ОШИБКА В НОМЕРЕ ВТОРОГО УЗЛА УЧАСТКА 1 ЛИНИИ 3101: -1" },
        LinCase { "a node joined to itself", { H + "3101,1,0.5,1", "1,1,0.5" },
            "ОШИБКА УЧАСТКА 2 ЛИНИИ 3101: УЗEЛ 1 СОЕДИНЯЕТСЯ САМ С СОБОЙ" },
        LinCase { "end node of an earlier line", { H + "3101,1,0.5,1", "", H + "3102,1,0.5,1" },
            "ОШИБКА УЧАСТКА 1 ЛИНИИ 3102: УЗEЛ 1 ЗАНЯТ" },
        LinCase { "an end node twice in a line", { H + "3101,1,0.5,1", "1,2,0.5", "1,2,0.5" },
            "ОШ. ЛИНИИ 3101(УЧ. 3 ): КОН. УЗЕЛ 2 УЖЕ ИСПОЛЬЗОВАН НА УЧ. 2" },
        LinCase { "negative length", { H + "3101,1,0.5,1", "1,2,-0.5" },
            "ОШИБКА: ОТРИЦАТЕЛЬНАЯ ДЛИНА УЧАСТКА 2 ЛИНИИ 3101" },
        LinCase { "first section without a wire", { H + "3101,1,0.5" },
            "ОШИБКА: НЕ УКАЗАНА МАРКА ПРОВОДА УЧАСТКА 1 ЛИНИИ 3101" },
        LinCase { "negative wire row", { H + "3101,1,0.5,1", "1,2,0.5,-1" },
            "ОШИБКА: МАРКА ПРОВОДА УЧАСТКА 2 ЛИНИИ 3101" },
        LinCase { "wire row past the book", { H + "3101,1,0.5,1", "1,2,0.5,3" },
            "ОШИБКА: МАРКА ПРОВОДА УЧАСТКА 2 ЛИНИИ 3101" },
        LinCase { "a wire on a zero-length section", { H + "3101,1,0.5,1", "1,2,0,2" },
            "ОШИБКА: УКАЗАНА МАРКА ПРОВОДА УЧАСТКА 2 НУЛЕВОЙ ДЛИНЫ В ЛИНИИ 3101" },
        LinCase { "an inherited wire on a zero-length section", { H + "3101,1,0.5,1", "1,2,0" },
            "ОШИБКА: УКАЗАНА МАРКА ПРОВОДА УЧАСТКА 2 НУЛЕВОЙ ДЛИНЫ В ЛИНИИ 3101" },
        LinCase { "a section row that does not decode", { H + "3101,1,0.5,1", "1,2x,0.5" },
            "ОШИБКА В ДАННЫХ УЧАСТКА 2 ЛИНИИ 3101" },
        LinCase { "a header that does not decode names the line count", { H + "3101,1,0.5,1", "", H + "x" },
            "ОШИБКА В ДАННЫХ УЧАСТКА 1 ЛИНИИ 2" },
        LinCase {
            "a block without a header at the end", { "1,2,0.5,1" }, "Задача снята по недостатку данных" },
        LinCase { "a block without a header before an empty line",
            { H + "3101,1,0.5,1", "", "5,6,0.5,1", "" }, "Задача снята по недостатку данных" },
        LinCase { "no line at all", { "", "" }, "Задача снята по недостатку данных" }),
    [](const testing::TestParamInfo<LinCase>& info) { return "case" + std::to_string(info.index); });

// Each object holds its own tables, filled once in the constructor, so no state passes between
// tests.
struct Stage {
    ovt10::Trail trail { nullptr };
    ovt10::EngineTables tables;

    explicit Stage(const std::string& lin)
    {
        // The sources must be in place before ReadLines runs. Codes passed to Stage therefore have
        // to belong to source 31 or 2, as 3101 and 201 do.
        tables.SourceTable[31].UN = 10;
        tables.SourceTable[2].UN = 10;
        // Three default rows are enough, because the tests here name wire rows 1 to 3 and check
        // row numbers, not wire data.
        tables.WireBook.resize(3);
        ovt10::ReadLines(lin, trail, tables);
    }
};

TEST(Lines, ReadsABackupPairOfBlocks)
{
    // The windowed program's back-up mode: two blocks, one empty line between,
    // no line end after the last row; the second line numbered from K = 3.
    Stage s(CrLf({ H + "3101,1,0.5,3", "1,2,0.75", "1,3,1.2,2", "", H + "201,5,0.4,1", "5,6,0.3" }, false));
    const auto& t = s.tables;
    // ASSERT rather than EXPECT, so the test ends here instead of indexing entries that don't
    // exist.
    ASSERT_EQ(t.LineTable.size(), 2u);
    EXPECT_EQ(t.LineTable[0].Code, 3101);
    EXPECT_EQ(t.LineTable[0].FirstRecord, 1);
    EXPECT_EQ(t.LineTable[0].SectionCount, 3);
    EXPECT_EQ(t.LineTable[1].Code, 201);
    // Records count from 1 across all lines: the first line takes 1..3, so the second starts at 4,
    // which is Sections[3].
    EXPECT_EQ(t.LineTable[1].FirstRecord, 4);
    EXPECT_EQ(t.LineTable[1].SectionCount, 2);
    ASSERT_EQ(t.Sections.size(), 5u);
    // A head section starts at the negated line code, which keeps it apart from the positive node
    // numbers.
    EXPECT_EQ(t.Sections[0].StartNode, -3101);
    EXPECT_EQ(t.Sections[0].EndNode, 1);
    EXPECT_EQ(t.Sections[1].WireRow, 3); // inherited from the section before
    EXPECT_EQ(t.Sections[2].WireRow, 2);
    EXPECT_FLOAT_EQ(t.Sections[2].Length, 1.2f);
    EXPECT_EQ(t.Sections[3].StartNode, -201);
    // Inherited from its own head 201, not from row 2, the last wire of the previous line.
    EXPECT_EQ(t.Sections[4].WireRow, 1);
    EXPECT_FALSE(t.LineTable[0].ZeroLength);
}

// Contrast with the error case "1,2,0": there a later section inherits a wire and is refused at
// zero length, while a head has no earlier section to inherit from.
TEST(Lines, EmptyLinesBetweenBlocksAndAZeroLengthHead)
{
    // A head section without wire and length is valid and marks the line.
    Stage s(CrLf({ "", H + "3101,1,0", "", "", H + "3102,2,0.5,1", "" }));
    ASSERT_EQ(s.tables.LineTable.size(), 2u);
    EXPECT_TRUE(s.tables.LineTable[0].ZeroLength);
    EXPECT_FALSE(s.tables.LineTable[1].ZeroLength);
}

// The accepted side of the limit; the 301-section error case is the other side.
TEST(Lines, ThreeHundredSectionsAreAccepted)
{
    Stage s(CrLf(LongLine(300)));
    EXPECT_EQ(s.tables.LineTable[0].SectionCount, 300);
}

} // namespace
