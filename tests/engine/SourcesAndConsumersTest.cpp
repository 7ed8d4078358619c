// Stage 3: the source table, the consumers and the VDT rows of "ip".
#include "EngineTestSupport.h"

#include "engine/SourcesAndConsumers.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Feeds small "ip" texts to the engine and checks how the source, consumer and VDT tables are
// read. The IpErrors tests replace one file of a good set, run the whole engine and look at the
// exit code and the last trail line. The SourcesAndConsumers tests call the reader directly
// through Stage and inspect the tables it fills. A blank record parts one table from the next, so
// the "" entries in the row lists are input that matters. kSource, source 31 with voltage 10, is
// the valid first row that many cases share.
const std::string kSource = SourceRow("ПС Южная", "31,0.5,1.2,0.8,2.1,10");

struct IpCase {
    const char* what;
    std::vector<std::string> ip;
    std::string message;
};

void PrintTo(const IpCase& c, std::ostream* os)
{
    *os << c.what;
}

class IpErrors : public testing::TestWithParam<IpCase> { };

TEST_P(IpErrors, StopWithCode3)
{
    auto files = GoodFiles();
    // The other files stay as they are in the good set, so the stop comes from these rows.
    files["ip"] = CrLf(GetParam().ip);
    const RunResult r = RunEngine(files);
    EXPECT_EQ(r.code, 3) << r.trail;
    // The asterisks are a progress mark left on an open line; the stop message continues that line
    // after a blank.
    EXPECT_EQ(r.LastTrailLine(), "*** " + GetParam().message) << r.trail;
    EXPECT_FALSE(r.print.has_value());
}

std::vector<std::string> TwentyOneVdtRows()
{
    // Source table, blank, one consumer, blank: the shortest valid lead-in to the VDT part. The
    // loop then adds 21 rows, one more than the limit of 20.
    std::vector<std::string> ip = { kSource, "", "1,1,100", "" };
    for (int k = 1; k <= 21; ++k)
        ip.push_back("1,vdt" + std::to_string(k) + ",0.25,1,10");
    return ip;
}

// Some cases fix the order of the checks. With "31,0.5,0,0,2.1,10" both pairs are incomplete, yet
// the message is about the second one: its missing R is found before the missing X of the first
// pair. Tests are named by index, so a case inserted in the middle renumbers those after it; the
// text in `what` is what identifies a case in the output.
INSTANTIATE_TEST_SUITE_P(Cases, IpErrors,
    testing::Values(IpCase { "no source row", { "", "   " }, "ЗАДАЧА СНЯТА ПО НЕДОСТАТКУ ДАННЫХ" },
        IpCase { "source number above 50", { SourceRow("A", "51,0.5,1.2,0.8,2.1,10") },
            "ОШИБКА В НОМЕРЕ ИСТОЧНИКА ПОР. НОМЕР 1: N1= 51" },
        IpCase { "source number 0", { kSource, SourceRow("B", ",0.5,1.2,0.8,2.1") },
            "ОШИБКА В НОМЕРЕ ИСТОЧНИКА ПОР. НОМЕР 2: N1= 0" },
        IpCase { "the same number twice (sources 1 and 31)",
            { kSource, SourceRow("Другая", "31,0.5,1.2,0.8,2.1,10") },
            "ОШИБКА В ГРАФЕ 1 СТРОКИ 2 ТАБЛИЦЫ 1 ФАЙЛА ИСТОЧНИКОВ И ПОТРЕБИТЕЛЕЙ" },
        IpCase { "first pair with R but no X", { SourceRow("A", "31,0.5,0,0.8,2.1,10") },
            "ОШИБКА В ЗАДАНИИ R,X ИСТОЧНИКА В МИН. РЕЖИМЕ 31" },
        IpCase { "R tests of both pairs come before the X tests", { SourceRow("A", "31,0.5,0,0,2.1,10") },
            "ОШИБКА В ЗАДАНИИ R,X ИСТОЧНИКА В МАКС. РЕЖИМЕ 31" },
        IpCase { "first pair with X but no R", { SourceRow("A", "31,0,1.2,0.8,2.1,10") },
            "ОШИБКА В ЗАДАНИИ R,X ИСТОЧНИКА В МИН. РЕЖИМЕ 31" },
        IpCase { "negative resistance", { SourceRow("A", "31,0.5,1.2,-0.8,0,10") },
            "ОШИБКА В ЗАДАНИИ R,X ИСТОЧНИКА В МАКС. РЕЖИМЕ 31" },
        IpCase { "voltage not 6, 10, 20 or 35", { SourceRow("A", "31,0.5,1.2,0.8,2.1,15") },
            "НЕВЕРНО ЗАДАНО НАПРЯЖЕНИЕ ИСТОЧНИКА 31: UN= 15" },
        IpCase { "a name without numbers", { SourceRow("Только имя", "") },
            "ОШИБКА В СТРОКЕ 1 ТАБЛИЦЫ 1 ФАЙЛА ИСТ. И ПОТР." },
        IpCase { "a letter in a source field", { SourceRow("A", "31,0.5,1.2x,0.8,2.1,10") },
            "ОШИБКА В СТРОКЕ 1 ТАБЛИЦЫ 1 ФАЙЛА ИСТ. И ПОТР." },
        IpCase { "consumer node 0", { kSource, "", "0,1,100" },
            "ОШИБКА В НОМЕРЕ УЗЛА ПОТРЕБИТЕЛЯ ПОР. НОМЕР 1: NР= 0" },
        IpCase { "consumer node above 1500", { kSource, "", "1,1,100", "1501,1,100" },
            "ОШИБКА В НОМЕРЕ УЗЛА ПОТРЕБИТЕЛЯ ПОР. НОМЕР 2: NР= 1501" },
        IpCase { "two consumers at one node name the first", { kSource, "", "2,1,100", "1,1,50", "2,3,100" },
            "ОШИБКА :К УЗЛУ 2 УЖЕ ПОДКЛЮЧЕН ПОТРЕБИТЕЛЬ ПОР.N 1" },
        IpCase { "zero power", { kSource, "", "1,1,0" }, "ОШИБКА В МОЩНОСТИ ПОТРЕБИТЕЛЯ ПОР. НОМЕР 1: Р=0." },
        IpCase { "negative power", { kSource, "", "1,1,-5" },
            "ОШИБКА В МОЩНОСТИ ПОТРЕБИТЕЛЯ ПОР. НОМЕР 1: Р=-5." },
        IpCase { "a letter in a consumer row", { kSource, "", "1,x,100" },
            "ОШИБКА В СТРОКЕ 1 ТАБЛИЦЫ 2 ФАЙЛА ИСТ. И ПОТР." },
        // Rows of the transformer book that are not there, or have no rated power.
        IpCase { "transformer row past the book", { kSource, "", "1,1,100,2" },
            "ОШИБКА В МАРКЕ ТРАНСФОРМАТОРА ПОТРЕБИТЕЛЯ ПОР. НОМЕР 1: TR= 2" },
        IpCase { "negative transformer row", { kSource, "", "1,1,100,-1" },
            "ОШИБКА В МАРКЕ ТРАНСФОРМАТОРА ПОТРЕБИТЕЛЯ ПОР. НОМЕР 1: TR= -1" },
        IpCase { "more than 20 VDT rows", TwentyOneVdtRows(), "ОШИБКА: КОЛИЧЕСТВО СТРОК VDT БОЛЬШЕ 20" }),
    [](const testing::TestParamInfo<IpCase>& info) { return "case" + std::to_string(info.index); });

TEST(IpErrors, ATransformerWithoutRatedPowerIsRefusedWhenUsed)
{
    auto files = GoodFiles();
    // Row 2 exists in this book, so the consumer's reference is within range and it is the rated
    // power of 0 that stops the run. The message names the book row as well as the consumer's
    // ordinal.
    files["SPRAVT.DAT"] = TransformerBook(
        { TransformerLine("ТМ-100", "100", "4.5", "1970"), TransformerLine("", "0", "0", "0") });
    files["ip"] = CrLf({ kSource, "", "1,1,100,2" });
    const RunResult r = RunEngine(files);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.LastTrailLine(), "*** ОШИБКА: НЕ ЗАДАНА МОЩНОСТЬ ТРАНСФОРМАТОРА 2 ПОТРЕБИТЕЛЯ ПОР. НОМЕР 1");
}

// Runs the reader alone, inside the constructor, and keeps the workspace, trail and tables for the
// test to inspect. The trail has no stream, so its text is only available through Bytes(). A stop
// in the reader throws out of the constructor and fails the test.
struct Stage {
    ovt10::MemoryWorkspace workspace;
    ovt10::Trail trail { nullptr };
    ovt10::EngineTables tables;

    explicit Stage(const std::vector<std::string>& ip, bool finalLineEnd = true)
    {
        // The reader gets its "ip" text as an argument, but it looks for the VDT book in the
        // workspace.
        for (const auto& [name, bytes] : GoodFiles())
            workspace.Put(name, bytes);
        // This stage does not fill the transformer book itself. One row is enough to make
        // transformer number 1 in a consumer row valid.
        tables.TransformerBook.push_back({ "T", 0.45f, 0.197f, true });
        ovt10::ReadSourcesAndConsumers(CrLf(ip, finalLineEnd), workspace, trail, tables);
    }
};

TEST(SourcesAndConsumers, ReadsTheTablesAsWritten)
{
    // The leading blank record and the double blank after the sources are both passed over.
    // Sources 3 and 4 have R and X all zero, which is accepted; only a pair with one of the two
    // missing is an error.
    Stage s({ "", kSource, SourceRow("ПС-2", "2,0.3,0.9,0.4,1.1"), SourceRow("ПС-3", "3,0,0,0,0,20"),
        SourceRow("ПС-4", "4,0,0,0,0"), "", "", "1,5,100,1", "3,+7,63.5", "12,-2,40", "", "1,vdt1,0.25,1,10",
        "vdt1,2,0.75,1,10", "2,vdt1,0.75,1,10", "vdt1,1,0.25,1,10" });
    const auto& t = s.tables;
    EXPECT_FLOAT_EQ(t.SourceTable[31].X1, 1.2f);
    EXPECT_FLOAT_EQ(t.SourceTable[31].R2, 0.8f);
    EXPECT_EQ(t.SourceTable[31].UN, 10);
    EXPECT_EQ(t.SourceTable[2].UN, 10); // no voltage: the previous row's
    EXPECT_EQ(t.SourceTable[3].UN, 20);
    // Source 4 also leaves its voltage out and gets 20 from source 3, so the default follows the
    // latest row and not the first one's 10.
    EXPECT_EQ(t.SourceTable[4].UN, 20);
    // The table is indexed by the number written in the row, not by the row's position.
    EXPECT_FALSE(t.HasSource(1));

    ASSERT_EQ(t.Consumers.size(), 3u);
    EXPECT_EQ(t.NodeConsumer[1], 1);
    EXPECT_EQ(t.NodeTransformer[1], 1);
    // NodeConsumer holds ordinals counted from 1, while Consumers is indexed from 0: node 3 gives
    // 2, which is Consumers[1].
    EXPECT_EQ(t.NodeConsumer[3], 2);
    // 0 means that the row named no transformer.
    EXPECT_EQ(t.NodeTransformer[3], 0);
    EXPECT_EQ(t.Consumers[1].Category, -7); // "+" anywhere on the row
    EXPECT_FLOAT_EQ(t.Consumers[1].Power, 63.5f);
    // A category written with a minus is stored as it stands, so "+7" and "-2" both end up
    // negative.
    EXPECT_EQ(t.Consumers[2].Category, -2);
    EXPECT_EQ(t.Consumers[0].PowerUnit, 1);

    // Four rows of one VDT; "vdt1" reads as the pseudo-node -1. The file ends
    // after them, so the VDT book stays unread.
    ASSERT_EQ(t.VdtRowTable.size(), 4u);
    EXPECT_EQ(t.VdtRowTable[0].FirstNode, 1);
    EXPECT_EQ(t.VdtRowTable[0].SecondNode, -1);
    EXPECT_FLOAT_EQ(t.VdtRowTable[0].Length, 0.25f);
    EXPECT_EQ(t.VdtRowTable[0].BookRow, 1);
    EXPECT_EQ(t.VdtRowTable[0].Step, 10);
    // The VDT may stand at either end of a row, and the ends keep the order in which they were
    // written.
    EXPECT_EQ(t.VdtRowTable[1].FirstNode, -1);
    EXPECT_EQ(t.VdtRowTable[1].SecondNode, 2);
    EXPECT_TRUE(t.VdtBook.empty());
}

TEST(SourcesAndConsumers, AnEmptyLineAfterTheVdtRowsLoadsTheVdtBook)
{
    Stage s({ kSource, "", "1,1,100", "", "1,vdt1,0.25,1,10", "vdt1,2,0.75,1,10", "" });
    EXPECT_EQ(s.tables.VdtRowTable.size(), 2u);
    // The only difference from a file that stops at its last VDT row is the closing blank record,
    // and that is what makes the reader fetch the book.
    ASSERT_EQ(s.tables.VdtBook.size(), 1u);
    EXPECT_FLOAT_EQ(s.tables.VdtBook[0].Xv, 0.2f);
}

TEST(SourcesAndConsumers, VdtPartEndsQuietly)
{
    // "vdt" starting after column 20 is not replaced: the row does not decode
    // and the stage ends without a message; so does an empty line first.
    Stage late(
        { kSource, "", "1,1,100", "", "1,2,0.5,1,10", "1,                  vdt2,0.25,1,10", "3,4,0.5,1,10" });
    // The first row is kept, and the valid row after the undecodable one is not reached.
    EXPECT_EQ(late.tables.VdtRowTable.size(), 1u);
    EXPECT_TRUE(late.trail.Bytes().empty());

    // The first blank closes the consumer table; the second is taken as the first VDT record and
    // ends that part before any row is stored.
    Stage empty({ kSource, "", "1,1,100", "", "", "1,vdt1,0.25,1,10" });
    EXPECT_TRUE(empty.tables.VdtRowTable.empty());
}

TEST(SourcesAndConsumers, SourcesAloneGiveNoConsumers)
{
    // The text ends right after the source row, without even a line end, and the row must still be
    // stored.
    Stage s({ kSource }, false);
    EXPECT_TRUE(s.tables.Consumers.empty());
    EXPECT_EQ(s.tables.SourceTable[31].UN, 10);
}

} // namespace
