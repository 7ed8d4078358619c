// Reading and checking "reg": every check's message; a failed check ends the
// loop of regimes and writes no report; a broken network skips its regime.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Runs the whole engine on small made-up networks and judges it by exit code, trail and report.
// CheckFiles gives the common network, in which a test varies the regime records, the consumers or
// "lin"; TwoLongLines builds one to the size of the section limit. A failed check ends the loop of
// regimes but the run still returns 0, and reports of earlier regimes stay. A broken network costs
// only its own regime, while a consumer category without a coefficient record ends the run with
// code 8.
const std::string H = "\xA8";

// Sources 1 (written 31), 2 and 4 at 10 kV, 3 at 20 kV; source 4 has no
// reactance in its first pair. Lines, in this order: 3101 (nodes 1-3), 3102
// (5-7, numbered from K = 4), 201, 301, 3103 (a zero-length head), 401.
std::map<std::string, std::string> CheckFiles(
    const std::string& reg, const std::vector<std::string>& consumers = { "2,1,100", "6,1,100" })
{
    // The last number is the voltage, which the test of linked lines compares. The empty row at
    // the end parts the sources from the consumers.
    std::vector<std::string> ip
        = { SourceRow("ПС-1", "31,0.5,1.2,0.8,2.1,10"), SourceRow("ПС-2", "2,0.5,1.2,0.8,2.1,10"),
              SourceRow("ПС-3", "3,0.5,1.2,0.8,2.1,20"), SourceRow("ПС-4", "4,0,0,0.8,2.1,10"), "" };
    ip.insert(ip.end(), consumers.begin(), consumers.end());
    const std::vector<std::string> lin
        = { H + "3101,1,1,1", "1,2,1", "1,3,1", "", H + "3102,5,1,1", "5,6,1", "6,7,1", "", H + "201,10,1,1",
              "10,11,1", "", H + "301,20,1,1", "", H + "3103,30,0", "", H + "401,40,1,1" };
    return NetworkFiles(ip, lin, reg);
}

// A record's fields are, in order: first line, second line, link node in the first, link node in
// the second, link length, link wire, cut-off node, reservation in percent, and a mark for no
// report. Fields left out at the end count as blank.
struct RegCase {
    const char* what;
    std::string reg;
    std::string message;
};

void PrintTo(const RegCase& c, std::ostream* os)
{
    *os << c.what;
}

class RegimeChecks : public testing::TestWithParam<RegCase> { };

TEST_P(RegimeChecks, EndTheLoopWithTheirMessage)
{
    const RunResult r = RunEngine(CheckFiles(GetParam().reg));
    EXPECT_EQ(r.code, 0) << r.trail;
    // The message must stand right after the six asterisks and right before rs1005, so no stage of
    // the calculation ran and no second message followed.
    EXPECT_NE(r.trail.find("****** " + GetParam().message + "\r\n rs1005\r\n"), std::string::npos) << r.trail;
    EXPECT_FALSE(r.print.has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, RegimeChecks,
    testing::Values(
        RegCase { "first line code below 1", "0", "ОШИБКА:ОТРИЦАТЕЛЬНЫЙ НОМЕР ИСТОЧНИКА ПЕРВОЙ ЛИНИИ" },
        RegCase { "first line not in lin", "3105", "ОШИБКА: НЕТ ЛИНИИ С НОМЕРОМ 3105" },
        RegCase { "a zero-length section", "3103", "ОШИБ. РЕЖИМ 7 ДЛЯ ЛИНИИ 5 : ЕСТЬ УЧАСТОК НУЛЕВОЙ ДЛИНЫ" },
        RegCase { "no reactance at the source", "401", "ОШИБ. РЕЖИМ 7: РЕАКТИВНОЕ СОПРОТИВЛЕНИЕ ИСТ. 4 =0" },
        RegCase {
            "negative second line code", "3101,-3102", "ОШИБКА:ОТРИЦАТЕЛЬНЫЙ НОМЕР ИСТОЧНИКА ВТОРОЙ ЛИНИИ" },
        RegCase {
            "a line linked to itself", "3101,3101", "ОШИБКА: ЛИНИЯ СОЕДИНЯЕТСЯ ПЕРЕМЫЧКОЙ САМА С СОБОЙ" },
        RegCase { "second line not in lin", "3101,3109,2,6,1,1", "ОШИБКА: НЕТ ЛИНИИ С НОМЕРОМ 3109" },
        RegCase { "second line with a zero-length section", "3101,3103,2,30,1,1",
            "ОШИБ. РЕЖИМ 7 ДЛЯ ЛИНИИ 5 : ЕСТЬ УЧАСТОК НУЛЕВОЙ ДЛИНЫ" },
        RegCase { "lines of different voltage", "3101,301,2,20,1,1",
            "ОШИБКА: ПЕРЕМЫЧКА МЕЖДУ ЛИНИЯМИ РАЗНОГО НАПРЯЖЕНИЯ" },
        RegCase { "link node above 1500", "3101,3102,1501,6,1,1",
            "ОШИБОЧНЫЙ НОМЕР УЗЛА ПЕРЕМЫЧКИ ЛИНИЙ 3101, 3102" },
        RegCase { "negative second link node", "3101,3102,2,-6,1,1",
            "ОШИБОЧНЫЙ НОМЕР УЗЛА ПЕРЕМЫЧКИ ЛИНИЙ 3101, 3102" },
        RegCase {
            "no link node", "3101,3102,,6,1,1", "ОШИБКА: НЕ УКАЗАН НОМЕР УЗЛА ПЕРЕМЫЧКИ ЛИНИЙ 3101, 3102" },
        RegCase { "a link node without a second line", "3101,,2",
            "ОШИБКА: ЗАДАН НОМЕР УЗЛА ПЕРЕМЫЧКИ ЛИНИИ 3101 С ПУСТОЙ ЛИНИЕЙ" },
        RegCase { "link nodes equal", "3101,3102,2,2,1,1", "ОШИБКА: УЗЕЛ СОЕДИНЯЕСЯ ПЕРЕМЫЧКОЙ САМ С СОБОЙ" },
        RegCase { "first link node not an end node of the first line", "3101,3102,5,6,1,1",
            "ОШИБКА: В ЛИНИИ 3101 НЕТ УЧАСТКА С КОНЕЧНЫМ УЗЛОМ 5" },
        RegCase { "second link node not an end node of the second line", "3101,3102,2,3,1,1",
            "ОШИБКА: В ЛИНИИ 3102 НЕТ УЧАСТКА С КОНЕЧНЫМ УЗЛОМ 3" },
        RegCase { "negative link length", "3101,3102,2,6,-1,1",
            "ОШИБКА: ОТРИЦАТЕЛЬНАЯ ДЛИНА ПЕРЕМЫЧКИ ЛИНИЙ 3101, 3102" },
        RegCase { "zero link length", "3101,3102,2,6,,1",
            "ОШИБ. РЕЖИМ 7: НУЛЕВАЯ ДЛИНА ПЕРЕМЫЧКИ ЛИНИЙ 3101, 3102" },
        RegCase { "a link length without a second line", "3101,,,,1",
            "ОШИБКА: ЗАДАНА ДЛИНА ПЕРЕМЫЧКИ ЛИНИИ 3101 С ПУСТОЙ ЛИНИЕЙ" },
        RegCase { "a link length without a wire", "3101,3102,2,6,1",
            "НЕВОЗМ. СОЧЕТАНИЕ МАРКИ ПРОВОДА И ДЛИНЫ ПЕРЕМЫЧКИ ЛИНИЙ 3101, 3102" },
        RegCase { "a link wire without a length", "3101,,,,,1",
            "НЕВОЗМ. СОЧЕТАНИЕ МАРКИ ПРОВОДА И ДЛИНЫ ПЕРЕМЫЧКИ ЛИНИЙ 3101, 0" },
        RegCase { "a link wire past the wire book", "3101,3102,2,6,1,3",
            "ОШИБКА: МАРКА ПРОВОДА ПЕРЕМЫЧКИ ЛИНИЙ 3101, 3102" },
        RegCase {
            "cut-off node above 1500", "3101,3102,2,6,1,1,1501", "ОШИБОЧНЫЙ НОМЕР ОТСЕКАЕМОГО УЗЛА: 1501" },
        RegCase { "a cut-off node without a second line", "3101,,,,,,3",
            "ОШИБКА: НЕ УКАЗАН НОМЕР ЛИНИИ АВАРИЙНОГО РЕЖИМА N 1" },
        RegCase { "a cut-off node in neither line", "3101,3102,2,6,1,1,11",
            "ОШИБКА РЕЖИМА N 1:В ЛИНИЯХ 3101, 3102 НЕТ КОН. УЗЛА 11" },
        RegCase { "reservation above 100 %", "3101,,,,,,,101", "ОШИБОЧНЫЙ КОЭФФИЦИЕНТ РЕЗЕРВИРОВАНИЯ: 101" },
        RegCase { "negative reservation", "3101,,,,,,,-5", "ОШИБОЧНЫЙ КОЭФФИЦИЕНТ РЕЗЕРВИРОВАНИЯ: -5" },
        RegCase { "a record that does not decode", "3101,x", "ОШИБКА В ДАННЫХ СТРОКИ 1 ФАЙЛА РЕЖИМОВ" },
        RegCase { "the counter counts non-blank records", "\r\n   \r\n3101,,,,,,9",
            "ОШИБКА: НЕ УКАЗАН НОМЕР ЛИНИИ АВАРИЙНОГО РЕЖИМА N 1" }),
    [](const testing::TestParamInfo<RegCase>& info) { return "case" + std::to_string(info.index); });

TEST(RegimeChecks, NoConsumers)
{
    // The empty list replaces the two default consumers; leaving the argument out would bring them
    // back.
    const RunResult r = RunEngine(CheckFiles("3101", {}));
    EXPECT_NE(r.trail.find("****** ОШИБОЧНЫЙ РЕЖИМ 7 :НЕТ ПОТРЕБИТЕЛЕЙ\r\n"), std::string::npos) << r.trail;
    EXPECT_FALSE(r.print.has_value());
}

TEST(RegimeChecks, ALineCodeAloneIsACompleteRegime)
{
    // The windowed program's one-line record, without a line end.
    const RunResult r = RunEngine(CheckFiles("3101"));
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.print.has_value());
    // One unbroken string, so the stages ran in this order with nothing written between them.
    EXPECT_NE(r.trail.find("*********rs1006***rs1007***rs1008**rs1009****rs1010***rs1011 rs1005\r\n"),
        std::string::npos)
        << r.trail;
}

TEST(RegimeChecks, AFailedCheckStopsTheRegimesAfterIt)
{
    // The first regime is reported (the back-up one, the last written); the
    // second fails; the third is never read.
    const RunResult r = RunEngine(CheckFiles("3101,3102,2,6,1,1\r\n3105\r\n3101\r\n"));
    EXPECT_EQ(r.code, 0);
    // The report of the first regime outlives the failure of the second.
    ASSERT_TRUE(r.print.has_value());
    EXPECT_NE(r.print->find("ип 31 линия  1 - ип 31 линия  2"), std::string::npos);
    // The message follows the first regime's last stage, rs1011, and rs1005 comes straight after
    // it, which shows that the valid third record was not started.
    EXPECT_NE(r.trail.find("***rs1011 ОШИБКА: НЕТ ЛИНИИ С НОМЕРОМ 3105\r\n rs1005\r\n"), std::string::npos)
        << r.trail;
}

TEST(RegimeChecks, BlankRegimeFileGivesNoRegime)
{
    const RunResult r = RunEngine(CheckFiles("\r\n  \r\n"));
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(r.print.has_value());
    // The asterisks with no stage after them: the loop ended without finding a record.
    EXPECT_EQ(r.LastTrailLine(), "****** rs1005");
}

TEST(RegimeChecks, ABrokenNetworkSkipsOnlyItsRegime)
{
    auto files = CheckFiles("3101\r\n3101,3102,2,6,1,1\r\n201\r\n");
    // Line 3101 gets a section that starts at a node nothing ends at.
    files["lin"] = CrLf({ H + "3101,1,1,1", "1,2,1", "50,51,1", "", H + "3102,5,1,1", "5,6,1", "6,7,1", "",
                            H + "201,10,1,1" },
        false);
    const RunResult r = RunEngine(files);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.trail.find("*********rs1006  ИП 31 ЛИНИЯ  1: СЕТЬ РАЗОРВАНА\r\n"), std::string::npos)
        << r.trail;
    EXPECT_NE(
        r.trail.find("***rs1006  ИП 31 ЛИНИЯ  1 - ИП 31 ЛИНИЯ  2: СЕТЬ РАЗОРВАНА\r\n"), std::string::npos)
        << r.trail;
    ASSERT_TRUE(r.print.has_value()); // the third regime
    EXPECT_NE(r.print->find("ип  2 линия  1"), std::string::npos);
}

TEST(RegimeChecks, NoReportCalculatesWithoutAReport)
{
    const RunResult r = RunEngine(CheckFiles("3101,,,,,,,,1"));
    EXPECT_EQ(r.code, 0);
    // The stages run to rs1011 as in a reported regime, so only the absence of the report shows
    // the effect of the ninth field.
    EXPECT_NE(r.trail.find("***rs1011 rs1005"), std::string::npos) << r.trail;
    EXPECT_FALSE(r.print.has_value());
}

std::map<std::string, std::string> TwoLongLines(int first, int second, const std::string& reg)
{
    // The head row is itself the first section, ending at node 1, so the loop starts at 2 and the
    // line has exactly `first` sections.
    std::vector<std::string> lin = { H + "3101,1,0.1,1" };
    for (int j = 2; j <= first; ++j)
        lin.push_back(std::to_string(j - 1) + "," + std::to_string(j) + ",0.1");
    lin.push_back("");
    // Numbering skips one node between the lines, as in CheckFiles. With first = 150, k is 151 and
    // the second line has nodes 152 to 301.
    const int k = first + 1;
    lin.push_back(H + "3102," + std::to_string(k + 1) + ",0.1,1");
    for (int j = 2; j <= second; ++j)
        lin.push_back(std::to_string(k + j - 1) + "," + std::to_string(k + j) + ",0.1");
    // The consumer at node 1 is needed: without any, the regime would fail for that reason before
    // its size mattered.
    return NetworkFiles({ SourceRow("ПС-1", "31,0.5,1.2,0.8,2.1,10"), "", "1,1,100" }, lin, reg);
}

TEST(RegimeChecks, TwoLinesHoldThreeHundredSectionsTogether)
{
    // 150 + 150 = 300 sections still fit, and the link between the end nodes 150 and 301 is not
    // counted among them. One section more in the first line makes 301 and moves the second line's
    // end node to 302.
    const RunResult fits = RunEngine(TwoLongLines(150, 150, "3101,3102,150,301,1,1"));
    EXPECT_TRUE(fits.print.has_value()) << fits.trail;
    const RunResult over = RunEngine(TwoLongLines(151, 150, "3101,3102,151,302,1,1"));
    EXPECT_NE(over.trail.find("ОШИБКА: СУММ. КОЛИЧЕСТВО УЧАСТКОВ ПОСЛЕАВАР. ЛИНИИ >300"), std::string::npos)
        << over.trail;
    EXPECT_FALSE(over.print.has_value());
}

TEST(RegimeChecks, ACategoryWithoutARecordStopsWithCode8)
{
    for (const char* consumer : { "2,2,100", "2,0,100", "2,+47,100" }) {
        // The coefficient file holds record 1 only.
        const RunResult r = RunEngine(CheckFiles("3101", { consumer }));
        EXPECT_EQ(r.code, 8) << consumer;
        // The trail breaks off in stage rs1007 without the closing rs1005: this is a stop of the
        // whole run, not a failed check.
        EXPECT_EQ(r.LastTrailLine(), "*********rs1006***rs1007 Stop: ошибка чтения sprav.dat") << r.trail;
        EXPECT_FALSE(r.print.has_value());
    }
}

} // namespace
