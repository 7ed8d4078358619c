// The engine run: the carried engine in a private work folder, its exit code,
// its trail, the timeout, and the folder gone afterwards.
#include "model/EngineRun.h"
#include "FirstInstallBooks.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Catalogues = fixtures::FirstInstallBooks;

// One line of two sections: АС-70 (row 5), АС-50 (row 4); ТМ-100 (row 4).
void WriteGoodInput(model::TEngineWorkFolder& folder)
{
    // The text is turned from UTF-8 into the single-byte CP1251, so the padding after the name
    // counts one byte per letter in the file. The blank record splits the header from the two node
    // records, and the last record has no line end.
    folder.WriteFile("ip",
        platform::FromUtf8("ПС Южная             31,0.5,1.2,0.8,2.1,10\r\n\r\n1,1,100,4\r\n2,1,50",
            platform::CodePage::Cp1251));
    // The lead byte is a literal of its own because a hex escape takes in every hex digit that
    // follows: joined, "\xA83101" would be read as one escape far beyond a byte.
    folder.WriteFile("lin",
        "\xA8"
        "3101,1,0.5,5\r\n1,2,0.75,4");
    // The same number stands in the header of lin, so the two must be changed together.
    folder.WriteFile("reg", "3101");
}

TEST(EngineRun, CarriedEngineCalculatesInAPrivateFolderThatGoesAway)
{
    Catalogues books;
    // Declared outside the block so that the path can still be checked once the folder object is
    // destroyed.
    fs::path where;
    {
        model::TEngineWorkFolder folder;
        where = folder.Path();
        EXPECT_TRUE(fs::is_directory(where));
        folder.WriteCatalogues(books.Wires, books.Trans, books.Vdts);
        WriteGoodInput(folder);
        const auto result = folder.Run(10s);
        EXPECT_TRUE(result.Succeeded()) << result.FailureText();
        EXPECT_EQ(result.FailureText(), "");
        const auto report = folder.ReadReport();
        // An assert rather than an expect, since the next line dereferences the optional. Leaving
        // the test here still destroys the folder object.
        ASSERT_TRUE(report.has_value());
        EXPECT_NE(platform::ToUtf8(*report, platform::CodePage::Cp866).find("Сеть 10 кВ"), std::string::npos);

        // Before the next mode the report and the trail go, in any case.
        folder.WriteFile("Err.TXT", "x");
        // Names in a mixed case, beside the engine's own err.txt: on a case-sensitive file system
        // Err.TXT is a second file, and the removal has to catch both spellings.
        folder.WriteFile("print.TMP", "x");
        folder.RemoveOutputs();
        EXPECT_FALSE(folder.ReadReport().has_value());
        // The listing is walked to see the names as they really stand on the disk.
        for (const auto& entry : fs::directory_iterator(where)) {
            EXPECT_NE(entry.path().filename(), "err.txt");
            EXPECT_NE(entry.path().filename(), "Err.TXT");
            EXPECT_NE(entry.path().filename(), "print.TMP");
        }
    }
    EXPECT_FALSE(fs::exists(where));
}

// One way to make the engine stop: a file is taken away, then the exit code and a piece of the
// message are compared.
struct StopCase {
    const char* name;
    const char* missing; // file removed before the run
    int exitCode;
    const char* text; // part of the failure text
};

class EngineStops : public testing::TestWithParam<StopCase> { };

TEST_P(EngineStops, ExitCodeAndTheTrailsLastLineMakeTheMessage)
{
    Catalogues books;
    model::TEngineWorkFolder folder;
    folder.WriteCatalogues(books.Wires, books.Trans, books.Vdts);
    WriteGoodInput(folder);
    // This must come after the input is written, because WriteGoodInput creates reg and would put
    // it back.
    fs::remove(folder.Path() / GetParam().missing);
    const auto result = folder.Run(10s);
    EXPECT_FALSE(result.TimedOut);
    EXPECT_EQ(result.ExitCode, GetParam().exitCode);
    EXPECT_FALSE(result.Succeeded());
    // The text comes from two sources: for reg it is the line the engine left in its trail, for
    // HAP.DAT the code, which FailureText has to turn from 234 back into 1002 (1002 - 3 * 256 =
    // 234).
    EXPECT_NE(result.FailureText().find(GetParam().text), std::string::npos) << result.FailureText();
    EXPECT_FALSE(folder.ReadReport().has_value());
}

INSTANTIATE_TEST_SUITE_P(Stops, EngineStops,
    testing::Values(StopCase { "missing_input", "reg", 2, "СТОП! В КАТАЛОГЕ НЕТ ФАЙЛА reg" },
        // 1002 arrives as 234 through the 8-bit process status.
        StopCase { "missing_header_template", "HAP.DAT", 234, "код 1002" }),
    [](const auto& info) { return std::string(info.param.name); });

// Gives the carried file set with the engine alone replaced by the script, so a folder built from
// it is otherwise complete. The span does not own its bytes, so the script is kept in a static
// list that outlives the call.
model::TEngineFiles Stub(const std::string& script)
{
    static std::vector<std::string> keep;
    keep.push_back(script);
    const auto& text = keep.back();
    const auto bytes = std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    auto files = model::TEngineFiles::Carried();
    files.Engine = bytes;
    return files;
}

TEST(EngineRun, AnEngineThatHangsIsKilledAtTheTimeout)
{
    // The stub starts a child as well: the whole process group goes.
    model::TEngineWorkFolder folder(Stub("#!/bin/sh\nsleep 30 &\nexec sleep 30\n"));
    // Counts the calls of the callback given to Run. At least two within 300 ms show that it is
    // called repeatedly during the wait, not once.
    int waits = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto result = folder.Run(300ms, [&] { ++waits; });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.TimedOut);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_NE(result.FailureText().find("отведённое время"), std::string::npos);
    // The lower bound shows that the engine got its full time, the upper one that Run did not wait
    // for the 30 second sleeps to end.
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
    EXPECT_GE(waits, 2);
}

// An engine that leaves the trail (UTF-8 here, CP866 in the file) and exits.
model::TEngineFiles TrailStub(const std::string& trailText, int exitCode)
{
    const std::string trail = platform::FromUtf8(trailText, platform::CodePage::Cp866);
    std::string script = "#!/bin/sh\nprintf '";
    // Each byte becomes a backslash and three octal digits, so quotes, percent signs and line ends
    // pass through the shell and printf unchanged. "С" is 0x91 in CP866 and gives \221. The fixed
    // width keeps a following digit out of the escape, and the unsigned type keeps bytes above 127
    // from turning negative.
    for (unsigned char c : trail) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        script += octal;
    }
    // The trail is written to a relative path, so this works because Run starts the engine with
    // the work folder as its current directory.
    script += "' > err.txt\nexit " + std::to_string(exitCode) + "\n";
    return Stub(script);
}

TEST(EngineRun, TheTrailIsReadInTheEnginesCodePage)
{
    model::TEngineWorkFolder folder(
        TrailStub(" Выполняется расчет сети\r\n  *** СТОП! ОШИБКА В ЗАПИСИ ip\r\n  \r\n", 3));
    const auto result = folder.Run(10s);
    EXPECT_EQ(result.ExitCode, 3);
    // The last line of the trail holds blanks only and is passed over; the line before it loses
    // its indent but keeps its stars.
    EXPECT_EQ(result.LastTrailLine, "*** СТОП! ОШИБКА В ЗАПИСИ ip");
    EXPECT_EQ(result.FailureText(), "Программа расчёта остановилась (код 3).\n*** СТОП! ОШИБКА В ЗАПИСИ ip");
}

// The engine ends its trail with progress marks even after a regime that
// failed its checks; the reason is the last line that is no mark.
TEST(EngineRun, TheTrailsLastLineIsTheLastThatIsNoProgressMark)
{
    const std::string stages
        = " Выполняется расчет сети\r\n  *** rs1001\r\n*** rs1002\r\n*** rs1003\r\n*** rs1004\r\n";
    struct Case {
        const char* what;
        std::string trail;
        std::string last;
    };
    // A line counts as marks when nothing but stars, blanks and "rs" with digits is left in it.
    // "******rs1006***rs1007" is skipped, while "******rs1006 ИП  2 ..." has other words and is
    // kept whole, mark included. With marks alone the result is empty.
    const std::vector<Case> cases {
        { "a regime refused", stages + "****** ОШИБКА: НЕТ ЛИНИИ С НОМЕРОМ 3199\r\n rs1005\r\n",
            "****** ОШИБКА: НЕТ ЛИНИИ С НОМЕРОМ 3199" },
        { "a broken network", stages + "******rs1006 ИП  2 ЛИНИЯ  1: СЕТЬ РАЗОРВАНА\r\n rs1005\r\n",
            "******rs1006 ИП  2 ЛИНИЯ  1: СЕТЬ РАЗОРВАНА" },
        { "marks after the reason on its own line",
            stages
                + " ОШИБКА В ДАННЫХ СТРОКИ 1 ФАЙЛА РЕЖИМОВ\r\n******rs1006***rs1007\r\n**rs1009*\r\n "
                  "rs1005\r\n",
            "ОШИБКА В ДАННЫХ СТРОКИ 1 ФАЙЛА РЕЖИМОВ" },
        { "nothing but marks", "  *** rs1001\r\n*** rs1002\r\n", "" },
        { "a mark-like word is a reason", stages + " rs1005 rsx\r\n", "rs1005 rsx" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stub exits with 0: the last line is picked from the trail whatever the exit code.
        model::TEngineWorkFolder folder(TrailStub(c.trail, 0));
        const auto result = folder.Run(10s);
        EXPECT_EQ(result.LastTrailLine, c.last);
    }
}

// A temporary folder mounted "noexec" refuses to start any program there (the
// system says "Permission denied"). Here the engine of the first folder loses
// its execute permission, which gives the same refusal.
void RefuseToStart(const model::TEngineWorkFolder& folder)
{
    // The default option replaces the whole permission set, so group and others lose execute too.
    // With no execute bit left, even root is refused.
    fs::permissions(folder.Path() / "ovt10", fs::perms::owner_read | fs::perms::owner_write);
}

TEST(EngineRun, WhereTheEngineCannotStartTheRunMovesBelowTheFallbackFolderAndStaysThere)
{
    Catalogues books;
    testing_support::TestFolder root;
    const fs::path temp = root / "tmp";
    const fs::path cache = root / "cache";
    fs::create_directories(temp);
    fs::path moved;
    {
        model::TEngineWorkFolder folder(model::TEngineFiles::Carried(), temp, cache);
        folder.WriteCatalogues(books.Wires, books.Trans, books.Vdts);
        WriteGoodInput(folder);
        // A copy taken before the run, because Path() gives another folder after the move.
        const fs::path first = folder.Path();
        RefuseToStart(folder);
        const auto result = folder.Run(10s);
        EXPECT_TRUE(result.Succeeded()) << result.FailureText();
        moved = folder.Path();
        // The test never creates the cache folder, so the run has to make it.
        EXPECT_EQ(moved.parent_path(), cache);
        EXPECT_EQ(moved.filename().string().rfind("ortamir10-", 0), 0u);
        // The move leaves nothing at the old place, and the report is then read from the new one.
        EXPECT_FALSE(fs::exists(first));
        EXPECT_TRUE(folder.ReadReport().has_value());
        // The next mode starts there at once.
        folder.RemoveOutputs();
        // Neither catalogues nor input are written again, so this run succeeds only if they came
        // along. The outputs were removed just before, so the report found below is from this run.
        EXPECT_TRUE(folder.Run(10s).Succeeded());
        EXPECT_EQ(folder.Path(), moved);
        EXPECT_TRUE(folder.ReadReport().has_value());
    }
    EXPECT_FALSE(fs::exists(moved));
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST(EngineRun, TheFallbackFolderIsBelowTheUsersCacheFolder)
{
    Catalogues books;
    testing_support::TestFolder root;
    fs::create_directories(root / "tmp");
    ::setenv("XDG_CACHE_HOME", root.path().c_str(), 1);
    // No fallback folder is passed, so the default one is used. The variable is set before the
    // constructor and stays until Run has returned, which covers both moments at which it could be
    // read.
    model::TEngineWorkFolder folder(model::TEngineFiles::Carried(), root / "tmp");
    folder.WriteCatalogues(books.Wires, books.Trans, books.Vdts);
    WriteGoodInput(folder);
    RefuseToStart(folder);
    const auto result = folder.Run(10s);
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_TRUE(result.Succeeded()) << result.FailureText();
    EXPECT_EQ(folder.Path().parent_path(), root / "Ortamir10");
}

TEST(EngineRun, AnEngineThatStartsNowhereNamesBothFoldersTried)
{
    testing_support::TestFolder root;
    const fs::path temp = root / "tmp";
    fs::create_directories(temp);
    struct Case {
        const char* what;
        model::TEngineFiles files;
        fs::path fallback;
    };
    // Bytes that are no program: refused in either folder. A fallback folder
    // that cannot be made, below a file.
    std::ofstream(root / "file") << "x";
    // In the first case the second folder can be made, but the bytes have neither a "#!" line nor
    // a program header, so the system will not execute them. In the second the engine is good, but
    // its folder would lie below a regular file.
    const std::vector<Case> cases { { "no program anywhere", Stub("no program\n"), root / "cache" },
        { "no fallback folder", model::TEngineFiles::Carried(), root / "file" / "cache" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model::TEngineWorkFolder folder(c.files, temp, c.fallback);
        const fs::path first = folder.Path();
        RefuseToStart(folder);
        // Caught by hand because the message itself is examined; a run that returns normally is
        // reported as a failure.
        try {
            folder.Run(10s);
            ADD_FAILURE() << "started";
        } catch (const model::EEngineError& e) {
            const std::string text = e.what();
            EXPECT_EQ(
                text.rfind(
                    "Не удалось запустить программу расчёта ни в папке \"" + first.string() + "\" (", 0),
                0u)
                << text;
            // The message names the fallback folder as it was passed in, not a work folder below
            // it.
            EXPECT_NE(text.find("ни в папке \"" + c.fallback.string() + "\" ("), std::string::npos) << text;
        }
    }
    // Nothing is left behind below either folder.
    EXPECT_TRUE(fs::is_empty(temp));
    // Both outcomes are accepted: the cache folder may have been created for the first case and
    // left empty, or be absent.
    EXPECT_TRUE(!fs::exists(root / "cache") || fs::is_empty(root / "cache"));
}

TEST(EngineRun, AFolderThatCannotBeMadeIsAnError)
{
    // The constructor itself throws, so there is no half-made object on which Run could be called.
    EXPECT_THROW(model::TEngineWorkFolder(model::TEngineFiles::Carried(), "/nonexistent/ortamir"),
        model::EEngineError);
}

TEST(EngineRun, CataloguesAreWrittenAsTheListsSaveThem)
{
    Catalogues books;
    model::TEngineWorkFolder folder;
    folder.WriteCatalogues(books.Wires, books.Trans, books.Vdts);
    // Compared byte for byte with the lists' own output, so a change of encoding or line ends on
    // the way to the disk would show. No run is needed for this.
    EXPECT_EQ(platform::ReadFileBytes(folder.Path() / "spravp.dat"), books.Wires.SaveToBytes());
    EXPECT_EQ(platform::ReadFileBytes(folder.Path() / "spravt.dat"), books.Trans.SaveToBytes());
    EXPECT_EQ(platform::ReadFileBytes(folder.Path() / "spravdt.dat"), books.Vdts.SaveToBytes());
    const auto engine = fs::status(folder.Path() / "ovt10").permissions();
    // Permissions are a bit mask: the result differs from none exactly when the owner may execute
    // the file.
    EXPECT_NE(engine & fs::perms::owner_exec, fs::perms::none);
}

} // namespace
