// The driver: input-file checks, progress marks, stops and their codes.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace enginetest;

namespace {

// Text after the last CR LF becomes a line of its own, while a trail that ends in CR LF gets no
// empty line at its end. An empty trail gives no lines at all.
std::vector<std::string> TrailLines(const std::string& trail)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < trail.size()) {
        const std::size_t end = trail.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(trail.substr(pos));
            break;
        }
        lines.push_back(trail.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

struct MissingCase {
    std::vector<const char*> missing;
    const char* named;
};

void PrintTo(const MissingCase& c, std::ostream* os)
{
    *os << c.named;
}

class MissingInput : public testing::TestWithParam<MissingCase> { };

TEST_P(MissingInput, StopsWithANonZeroCodeNamingTheFirst)
{
    auto files = GoodFiles();
    for (const char* name : GetParam().missing)
        files.erase(name);
    const RunResult r = RunEngine(files);
    // The original ended here with 0, a failure reported as success.
    EXPECT_EQ(r.code, ovt10::kExitMissingInput);
    // The whole trail is compared, so a stage mark written before the stop would fail the test
    // too.
    EXPECT_EQ(r.trail, std::string(" СТОП! В КАТАЛОГЕ НЕТ ФАЙЛА ") + GetParam().named + "\r\n");
}

// With both "lin" and "reg" gone the trail must name "lin", which pins the order in which the
// files are looked for.
INSTANTIATE_TEST_SUITE_P(Cases, MissingInput,
    testing::Values(MissingCase { { "ip" }, "ip" }, MissingCase { { "lin" }, "lin" },
        MissingCase { { "lin", "reg" }, "lin" }, MissingCase { { "reg" }, "reg" }));

TEST(Driver, GoodInputPassesEveryStageWithItsMark)
{
    const RunResult r = RunEngine(GoodFiles());
    EXPECT_EQ(r.code, 0) << r.trail;
    const auto lines = TrailLines(r.trail);
    // ASSERT ends the test here, because the indexing below would run past the end of a shorter
    // trail.
    ASSERT_GE(lines.size(), 6u) << r.trail;
    EXPECT_EQ(lines[0], " Выполняется расчет сети");
    EXPECT_EQ(lines[1], "  *** rs1001");
    EXPECT_EQ(lines[2], "*** rs1002");
    EXPECT_EQ(lines[3], "*** rs1003");
    EXPECT_EQ(lines[4], "*** rs1004");
    EXPECT_EQ(lines.back().substr(0, 6), "******");
    EXPECT_EQ(lines.back().substr(lines.back().size() - 7), " rs1005");
}

TEST(Driver, AnOldTrailIsOverwrittenFromItsStart)
{
    auto files = GoodFiles();
    // The old trail is far longer than the new message, so old bytes left behind it would break
    // the comparison.
    files["err.txt"] = std::string(5000, 'x');
    files.erase("ip");
    EXPECT_EQ(RunEngine(files).trail, " СТОП! В КАТАЛОГЕ НЕТ ФАЙЛА ip\r\n");

    files["ERR.TXT"] = std::string(5000, 'x'); // found whatever its case
    files.erase("err.txt");
    // RunEngine reads the trail as "err.txt" only, so this run is set up by hand to read "ERR.TXT"
    // and to see that no second trail appears beside it.
    TempFolder folder;
    for (const auto& [name, bytes] : files)
        folder.Write(name, bytes);
    ovt10::EngineMain(folder.Path());
    EXPECT_EQ(folder.Read("ERR.TXT").value_or(""), Cp866(" СТОП! В КАТАЛОГЕ НЕТ ФАЙЛА ip\r\n"));
    EXPECT_FALSE(folder.Read("err.txt").has_value());
}

TEST(Driver, InputNamesIgnoreCase)
{
    auto files = GoodFiles();
    // The map's keys do respect case, so "IP" is a new entry and must take its content before "ip"
    // is erased.
    files["IP"] = files["ip"];
    files.erase("ip");
    files["Lin"] = files["lin"];
    files.erase("lin");
    EXPECT_EQ(RunEngine(files).code, 0);
}

TEST(Driver, AnOldReportIsRemovedBeforeAnythingElse)
{
    // The folder holds no input files, so the run stops at the input check; the report being gone
    // all the same shows that it is removed earlier.
    for (const char* name : { "PRINT", "print" }) {
        TempFolder folder;
        folder.Write(name, "old report");
        EXPECT_EQ(ovt10::EngineMain(folder.Path()), ovt10::kExitMissingInput);
        EXPECT_FALSE(folder.Read(name).has_value()) << name;
    }
}

TEST(Driver, TheReportIsRenamedIntoPlaceWhenComplete)
{
    TempFolder folder;
    for (const auto& [name, bytes] : GoodFiles())
        folder.Write(name, bytes);
    folder.Write("print", "an old report in another case");
    EXPECT_EQ(ovt10::EngineMain(folder.Path()), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order. Sorting by bytes puts the names in capitals
    // first, as in the list below.
    std::sort(names.begin(), names.end());
    // The list is exact: an old "print" or a leftover work file would show up as an extra name.
    EXPECT_EQ(names,
        (std::vector<std::string> { "HAP.DAT", "PRINT", "SPRAV.DAT", "SPRAVP.DAT", "SPRAVT.DAT", "err.txt",
            "ip", "lin", "reg", "spravdt.dat" }));
    EXPECT_NE(folder.Read("PRINT").value_or("").find(Cp866("Сеть")), std::string::npos);
}

TEST(Driver, AStageThatStopsLeavesItsMarkWithoutItsCode)
{
    auto files = GoodFiles();
    files["lin"] = CrLf({ "1,2,0.5,1" });
    const RunResult r = RunEngine(files);
    const auto lines = TrailLines(r.trail);
    ASSERT_EQ(lines.size(), 5u) << r.trail;
    EXPECT_EQ(lines[3], "*** rs1003");
    EXPECT_EQ(lines[4], "*** Задача снята по недостатку данных");
}

TEST(Driver, AnUnwritableFolderFailsWithoutCrashing)
{
    EXPECT_EQ(ovt10::EngineMain("/nonexistent/ovt10-work"), ovt10::kExitRunFailure);
}

} // namespace
