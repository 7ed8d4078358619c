// Stages 1 and 2: the wire and transformer books, the carried data files, and
// the VDT book.
#include "EngineTestSupport.h"

#include "engine/ReferenceBooks.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Checks how the engine reads its reference files, through whole runs and by calling the loaders
// directly. The BookErrors tests start from GoodFiles(), spoil or remove one file at a time, run
// the engine and judge it by stop code and trail. The tests of table contents put files into a
// Books value, hand its three members to a loader, then look at the filled tables or the trail. A
// missing file, a bad row or a hundredth row stops the run for the wire and transformer books,
// whereas the VDT loader writes a message and returns with the rows it has.
struct BookCase {
    const char* what;
    const char* file; // the file replaced ("" removes nothing)
    std::string bytes; // its new content; empty with `remove` set removes it
    bool remove;
    int code;
    std::string lastLine; // the trail's last line
};

// googletest finds this by its name and signature and shows the description when a case fails,
// instead of a dump of the struct's bytes.
void PrintTo(const BookCase& c, std::ostream* os)
{
    *os << c.what;
}

class BookErrors : public testing::TestWithParam<BookCase> { };

TEST_P(BookErrors, StopWithMessageAndCode)
{
    const BookCase& c = GetParam();
    auto files = GoodFiles();
    // A removed file and an empty one are different inputs: bytes = "" without the flag would
    // leave a file of no length in the folder.
    if (c.remove)
        files.erase(c.file);
    else
        files[c.file] = c.bytes;
    const RunResult r = RunEngine(files);
    EXPECT_EQ(r.code, c.code) << r.trail;
    // Only the end of the trail is compared here. For a bad row that is the echoed row, and for
    // both auxiliary files it is the same " < RS1002 >", so the messages before it have tests of
    // their own below.
    EXPECT_EQ(r.LastTrailLine(), c.lastLine) << r.trail;
    EXPECT_FALSE(r.print.has_value());
}

// Cases are named by index because googletest allows no blanks or colons in a test name, and the
// descriptions hold both.
INSTANTIATE_TEST_SUITE_P(Cases, BookErrors,
    testing::Values(
        BookCase { "wire book missing", "SPRAVP.DAT", "", true, 1, "  *** СТОП! НЕТ ФАЙЛА \"SPRAVP.DAT\"" },
        BookCase { "wire book header not a number", "SPRAVP.DAT",
            CrLf({ ":", "x1", WireLine("АС-50", "0.6", "0.4", "0.2") }), false, 1, " x1" },
        BookCase { "bad wire row: the row number, then the row echoed", "SPRAVP.DAT",
            CrLf({ "1000", WireLine("АС-50", "0.6", "0.4", "0.2"),
                Cp866("АС-70    : 0,4x   : 0.3    : 0.2   :") }),
            false, 1, " АС-70    : 0,4x   : 0.3    : 0.2   :" },
        BookCase { "more than 99 wire rows", "SPRAVP.DAT",
            [] {
                // One row past the limit: the "1000" put in front is the header entry and does not
                // count, which leaves 100 wire rows against the 99 allowed.
                std::vector<std::string> rows(100, WireLine("A", "0.1", "0.1", "0.1"));
                rows.insert(rows.begin(), "1000");
                return CrLf(rows);
            }(),
            false, 1, "  *** ОШИБКА: В СПРАВОЧНИКЕ ПРОВОДОВ БОЛЕЕ 99 СТРОК" },
        BookCase {
            "transformer book missing", "SPRAVT.DAT", "", true, 1, "  *** СТОП! НЕТ ФАЙЛА \"SPRAVT.DAT\"" },
        BookCase { "bad transformer row", "SPRAVT.DAT", CrLf({ TransformerLine("ТМ-25", "25", "4.5", "x") }),
            false, 1, " ТМ-25    : 25  : 4.5 : x   :" },
        BookCase { "more than 99 transformer rows", "SPRAVT.DAT",
            CrLf(std::vector<std::string>(100, TransformerLine("ТМ-25", "25", "4.5", "600"))), false, 1,
            "  *** ОШИБКА: В СПРАВОЧНИКЕ ТРАНСФОРМАТОРОВ БОЛЕЕ 99 СТРОК" },
        BookCase { "report header template missing", "HAP.DAT", "", true, 1002, " < RS1002 >" },
        BookCase { "load coefficient file missing", "SPRAV.DAT", "", true, 1002, " < RS1002 >" }),
    [](const testing::TestParamInfo<BookCase>& info) { return "case" + std::to_string(info.index); });

TEST(BookErrors, BadRowMessageNamesTheRowBeforeTheEcho)
{
    auto files = GoodFiles();
    // Rows are counted after the header entry: "1000" is none, АС-50 is row 1 and the bad row is
    // row 2. The echo follows on its own line, one blank in.
    files["SPRAVP.DAT"] = CrLf({ "1000", WireLine("АС-50", "0.6", "0.4", "0.2"), "x        : 1x" });
    const RunResult r = RunEngine(files);
    EXPECT_NE(
        r.trail.find("  *** ОШИБКА В СТРОКЕ 2 СПРАВОЧНИКА ПРОВОДОВ\r\n x        : 1x\r\n"), std::string::npos)
        << r.trail;

    files = GoodFiles();
    // The ":" line is not counted either, so the bad transformer row is again row 2.
    files["SPRAVT.DAT"] = CrLf({ ":", TransformerLine("ТМ-25", "25", "4.5", "600"), Cp866("ТМ       : 1x") });
    EXPECT_NE(RunEngine(files).trail.find("ОШИБКА В СТРОКЕ 2 СПРАВОЧНИКА ТРАСФОРМАТОРОВ"), std::string::npos);
}

TEST(BookErrors, AuxFileStopEndsWithTheStageCode)
{
    auto files = GoodFiles();
    // Both files stop with code 1002 and the same last line; only the message before it tells
    // which of them was at fault.
    files.erase("HAP.DAT");
    RunResult r = RunEngine(files);
    EXPECT_NE(r.trail.find("*** ОШИБКА: В КАТАЛОГЕ НЕТ ФАЙЛА HAP.DAT\r\n < RS1002 >\r\n"), std::string::npos)
        << r.trail;

    files = GoodFiles();
    files.erase("SPRAV.DAT");
    r = RunEngine(files);
    EXPECT_NE(r.trail.find("*** СТОП! ОШИБКА ЧТЕНИЯ ФАЙЛА SPAV.DAT\r\n < RS1002 >\r\n"), std::string::npos)
        << r.trail;
}

// What a loader needs, without the rest of the engine. The trail's text is read back with Bytes()
// and is still in code page 866, so tests convert it before comparing.
struct Books {
    ovt10::MemoryWorkspace workspace;
    ovt10::Trail trail { nullptr };
    ovt10::EngineTables tables;

    explicit Books(const std::map<std::string, std::string>& files)
    {
        for (const auto& [name, bytes] : files)
            workspace.Put(name, bytes);
    }
};

TEST(ReferenceBooks, ReadsRowsByTheirColumns)
{
    Books b(GoodFiles());
    ovt10::LoadReferenceBooks(b.workspace, b.trail, b.tables);
    ASSERT_EQ(b.tables.WireBook.size(), 2u);
    // Index 1 is the file's second row. The name keeps its whole field of 9 bytes, trailing blanks
    // included: five characters and four blanks.
    EXPECT_EQ(b.tables.WireBook[1].Name, Cp866("АС-70    "));
    EXPECT_FLOAT_EQ(b.tables.WireBook[1].R0, 0.429f);
    EXPECT_FLOAT_EQ(b.tables.WireBook[1].X0, 0.382f);
    EXPECT_FLOAT_EQ(b.tables.WireBook[1].Third, 0.265f);
    ASSERT_EQ(b.tables.TransformerBook.size(), 1u);
    // T1 = 10 b / a = 10 * 4.5 / 100 = 0.45; T2 = c / a² = 1970 / 10000 = 0.197.
    EXPECT_FLOAT_EQ(b.tables.TransformerBook[0].T1, 0.45f);
    EXPECT_FLOAT_EQ(b.tables.TransformerBook[0].T2, 0.197f);
    EXPECT_TRUE(b.tables.TransformerBook[0].HasRatedPower);
}

TEST(ReferenceBooks, EdgeCasesOfTheRowRule)
{
    // Only the header entry: an empty book, no error. A blank line between two
    // rows is a row of its own. A whole number without a point reads with five
    // assumed decimals.
    Books onlyHeader({ { "SPRAVP.DAT", WireBook({}) }, { "SPRAVT.DAT", "" } });
    // SPRAVT.DAT is present here with no bytes at all. That gives an empty book, while a file that
    // is absent stops the run with code 1.
    ovt10::LoadReferenceBooks(onlyHeader.workspace, onlyHeader.trail, onlyHeader.tables);
    EXPECT_TRUE(onlyHeader.tables.WireBook.empty());
    EXPECT_TRUE(onlyHeader.tables.TransformerBook.empty());

    Books blank(
        { { "SPRAVP.DAT",
              WireBook({ WireLine("A", "0.1", "0.1", "0.1"), "", WireLine("B", "1", "0.2", "0.3") }) },
            { "SPRAVT.DAT", TransformerBook({ "", TransformerLine("ТМ-25", "25", "4.5", "600") }) } });
    ovt10::LoadReferenceBooks(blank.workspace, blank.trail, blank.tables);
    ASSERT_EQ(blank.tables.WireBook.size(), 3u);
    EXPECT_EQ(blank.tables.WireBook[1].Name, "         ");
    // Blank number fields read as 0 and are no error, so the blank line takes index 1 and B moves
    // to index 2.
    EXPECT_EQ(blank.tables.WireBook[1].R0, 0);
    // "1" has no point, so its last five digits count as decimals: 1 / 100000 = 0.00001. "0.1" in
    // the first row has its own point and reads as written.
    EXPECT_FLOAT_EQ(blank.tables.WireBook[2].R0, 0.00001f);
    // A blank transformer row has no rated power: kept, flagged, never divided by.
    ASSERT_EQ(blank.tables.TransformerBook.size(), 2u);
    // T1 and T2 have the rated power in their divisor, so a row without one keeps T1 at 0 and is
    // told apart by the flag.
    EXPECT_FALSE(blank.tables.TransformerBook[0].HasRatedPower);
    EXPECT_EQ(blank.tables.TransformerBook[0].T1, 0);
    EXPECT_TRUE(blank.tables.TransformerBook[1].HasRatedPower);
}

TEST(ReferenceBooks, FileNamesIgnoreCase)
{
    auto files = GoodFiles();
    // Copy first, then erase: the map's keys are case-sensitive, and indexing the old name after
    // the erase would create an empty file under it.
    files["spravp.dat"] = files["SPRAVP.DAT"];
    files.erase("SPRAVP.DAT");
    files["Hap.Dat"] = files["HAP.DAT"];
    files.erase("HAP.DAT");
    files["sprav.dat"] = files["SPRAV.DAT"];
    files.erase("SPRAV.DAT");
    // Code 0 is enough to show that the three renamed files were found, since the lack of any one
    // of them stops the run.
    EXPECT_EQ(RunEngine(files).code, 0);
}

TEST(VdtBook, MissingOrBadRowsEndTheReadingWithoutStopping)
{
    Books good(GoodFiles());
    ovt10::LoadVdtBook(good.workspace, good.trail, good.tables);
    ASSERT_EQ(good.tables.VdtBook.size(), 1u);
    EXPECT_FLOAT_EQ(good.tables.VdtBook[0].Rv, 0.1f);
    EXPECT_FLOAT_EQ(good.tables.VdtBook[0].Xv, 0.2f);

    Books missing({});
    ovt10::LoadVdtBook(missing.workspace, missing.trail, missing.tables);
    EXPECT_TRUE(missing.tables.VdtBook.empty());
    // The loader returns normally although its message begins with "СТОП!"; the whole trail is
    // compared, so nothing else was written.
    EXPECT_EQ(FromCp866(missing.trail.Bytes()), " СТОП! НЕТ ФАЙЛА \"SPRAVDT.DAT\"\r\n");

    Books bad({ { "spravdt.dat", VdtBook({ WireLine("V1", "0.1", "0.2", "0.1"), "V2       : x" }) } });
    ovt10::LoadVdtBook(bad.workspace, bad.trail, bad.tables);
    EXPECT_EQ(bad.tables.VdtBook.size(), 1u); // rows before the bad one stay
    EXPECT_EQ(FromCp866(bad.trail.Bytes()), " Неправильная строка справочника VDT\r\n");

    // The table holds 99 rows: a longer book keeps them and says so.
    std::vector<std::string> rows;
    // 101 rows are two more than the table holds: V1 to V99 stay, V100 and V101 are dropped.
    for (int i = 1; i <= 101; ++i)
        rows.push_back(WireLine("V" + std::to_string(i), "0.1", "0.2", "0.1"));
    Books longBook({ { "spravdt.dat", VdtBook(rows) } });
    ovt10::LoadVdtBook(longBook.workspace, longBook.trail, longBook.tables);
    ASSERT_EQ(longBook.tables.VdtBook.size(), 99u);
    EXPECT_EQ(longBook.tables.VdtBook.back().Name, "V99      "); // names keep their field of 9
    // One message for the whole surplus, not one for each dropped row.
    EXPECT_EQ(FromCp866(longBook.trail.Bytes()), " СПРАВОЧНИК VDT: БОЛЕЕ 99 СТРОК, ОСТАЛЬНЫЕ НЕ ЧИТАЮТСЯ\r\n");
}

} // namespace
