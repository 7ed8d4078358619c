// o10tool run as a program: exit codes, its one-line messages and the files it
// leaves.
#include "platform/TextFile.h"

#include "tests/ShellCommand.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path data = fs::path(ORTAMIR_TEST_DATA_DIR) / "model" / "data";

struct ToolRun {
    int exitCode;
    std::string err;
};

ToolRun O10Tool(const std::vector<std::string>& args)
{
    // Each case runs as a process of its own, in parallel with the others.
    const fs::path err = fs::path(testing::TempDir())
        / (std::to_string(::getpid()) + "_o10tool_"
            + testing::UnitTest::GetInstance()->current_test_info()->name() + ".err");
    std::string command = testshell::Quote(O10TOOL_PROGRAM);
    for (const std::string& a : args)
        command += " " + testshell::Quote(a);
    command += " 2>" + testshell::Quote(err.string());
    const int status = std::system(command.c_str());
    ToolRun run { WIFEXITED(status) ? WEXITSTATUS(status) : -1, platform::ReadFileBytes(err) };
    fs::remove(err);
    return run;
}

int LineCount(const std::string& text)
{
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

class O10ToolTest : public testing::Test {
protected:
    void SetUp() override
    {
        out_ = fs::path(testing::TempDir())
            / (std::to_string(::getpid()) + "_o10tool_"
                + testing::UnitTest::GetInstance()->current_test_info()->name() + ".o10");
        fs::remove(out_);
    }
    void TearDown() override
    {
        fs::remove(out_);
        fs::remove(In());
    }
    // An input a case writes, removed with the output also when a check failed.
    fs::path In() const { return out_.string() + ".in.o10"; }
    fs::path out_;
};

TEST_F(O10ToolTest, RoundtripWritesTheSameBytes)
{
    const fs::path in = data / "two_sources_backup_vdts.o10";
    const ToolRun run = O10Tool({ "roundtrip", in.string(), out_.string() });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(platform::ReadFileBytes(out_), platform::ReadFileBytes(in));
}

TEST_F(O10ToolTest, RoundtripWritesTheOldFormAsTheCurrentOne)
{
    const ToolRun run = O10Tool({ "roundtrip", (data / "old_form_two_sources.o10").string(), out_.string() });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(platform::ReadFileBytes(out_).rfind("Ortamir10Cad\r\n460\r\n2\r\n", 0), 0u);
}

TEST_F(O10ToolTest, ADamagedVdtBlockIsSavedAndSaid)
{
    const ToolRun run = O10Tool({ "roundtrip", (data / "vdt_block_ends_early.o10").string(), out_.string() });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(LineCount(run.err), 1);
    EXPECT_NE(run.err.find("1 VDT(s) read, 1 lost"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(out_));
}

// One damaged value inside the VDT block, or one blank line there, once
// refused the whole project ("блок ВДТ: '' не является целым числом"). A
// blank line is passed over; damage ends the block, said on stderr.
TEST_F(O10ToolTest, ABlankLineOrADamagedValueInTheVdtBlockStillOpens)
{
    const fs::path in = data / "two_sources_backup_vdts.o10";
    const std::string sample = platform::ReadFileBytes(in);
    // The block's count is the line after the last source: the two VDT
    // entries (seven lines each) end the file.
    std::vector<std::size_t> lineStarts { 0 };
    for (std::size_t at = sample.find('\n'); at != std::string::npos; at = sample.find('\n', at + 1))
        lineStarts.push_back(at + 1);
    ASSERT_EQ(lineStarts.back(), sample.size());
    const std::size_t lines = lineStarts.size() - 1;
    const std::size_t countLine = lines - 15;
    ASSERT_EQ(sample.substr(lineStarts[countLine], 3), "2\r\n");
    const auto lineAt = [&](std::size_t line) { return lineStarts[line]; };
    const fs::path damaged = In();
    const struct {
        const char* name;
        std::string bytes;
        const char* warning; // empty: none, and the file comes back as it was
    } cases[] = {
        { "blank_line_after_the_count",
            sample.substr(0, lineAt(countLine + 1)) + "\r\n" + sample.substr(lineAt(countLine + 1)), "" },
        { "letters_for_the_second_position",
            sample.substr(0, lineAt(countLine + 13)) + "abc\r\n" + sample.substr(lineAt(countLine + 14)),
            "1 VDT(s) read, 1 lost" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::WriteFileAtomically(damaged, c.bytes);
        const ToolRun run = O10Tool({ "roundtrip", damaged.string(), out_.string() });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (*c.warning == '\0') {
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(platform::ReadFileBytes(out_), sample);
        } else {
            EXPECT_EQ(LineCount(run.err), 1);
            EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        }
    }
}

// Text after the VDT block, the file's last, refused the project ("после
// блока ВДТ (2 шт.) стоит лишний текст '3'"). Each command that reads a
// project reads it without that text and says so in one line; a roundtrip
// writes the network without it.
TEST_F(O10ToolTest, TextAfterTheLastBlockIsSaidByEveryCommandThatReadsAProject)
{
    const fs::path in = data / "text_after_vdt_block.o10";
    const std::string sample
        = platform::ReadFileBytes(fs::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10");
    ASSERT_EQ(platform::ReadFileBytes(in), sample + "3\r\n");
    testing_support::TestFolder folder;
    fs::create_directories(folder / "work");
    const std::vector<std::vector<std::string>> commands {
        { "roundtrip", in.string(), out_.string() },
        { "engine-input", in.string(), "0", "0", (folder / "work").string() },
        { "calc", in.string(), "0", "0", (folder / "report.xls").string() },
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const ToolRun run = O10Tool(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err,
            "o10tool: warning: " + in.string()
                + " has text after its VDT block from line 150 on; it is not read, and a save does not keep "
                  "it\n");
    }
    // The same as the sample without the text.
    const fs::path plain = folder / "plain.o10";
    ASSERT_EQ(O10Tool({ "roundtrip", (fs::path(ORTAMIR_SOURCE_DIR) / "examples/two_sources.o10").string(),
                          plain.string() })
                  .exitCode,
        0);
    EXPECT_EQ(platform::ReadFileBytes(out_), platform::ReadFileBytes(plain));
    EXPECT_TRUE(fs::is_regular_file(folder / "work" / "ip"));
    EXPECT_TRUE(fs::is_regular_file(folder / "report.xls"));
}

TEST_F(O10ToolTest, AFailedLoadExitsNonZeroWithOneLineAndWritesNothing)
{
    for (const std::string& in :
        { (data / "truncated_in_section.o10").string(), (data / "missing.o10").string() }) {
        const ToolRun run = O10Tool({ "roundtrip", in, out_.string() });
        EXPECT_EQ(run.exitCode, 1) << in;
        EXPECT_EQ(LineCount(run.err), 1) << in;
        EXPECT_EQ(run.err.rfind("o10tool: ", 0), 0u) << run.err;
        EXPECT_FALSE(fs::exists(out_)) << in;
    }
}

TEST_F(O10ToolTest, WrongArgumentsExitTwo)
{
    for (const auto& args : std::vector<std::vector<std::string>> {
             {}, { "roundtrip" }, { "roundtrip", "a", "b", "c" }, { "no-such-command" } }) {
        const ToolRun run = O10Tool(args);
        EXPECT_EQ(run.exitCode, 2) << args.size();
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_EQ(O10Tool({ "--help" }).exitCode, 0);
}

// The sample with a damaged count of sources once went through with exit 0
// and a file of 22 or 351 bytes.
TEST_F(O10ToolTest, ASourceCountThatDisagreesWithTheFileFailsAndWritesNothing)
{
    const std::string sample
        = platform::ReadFileBytes(fs::path(ORTAMIR_SOURCE_DIR) / "examples" / "two_sources.o10");
    const std::string head = "Ortamir10Cad\r\n460\r\n2\r\n";
    ASSERT_EQ(sample.rfind(head, 0), 0u);
    const fs::path in = In();
    for (const char* count : { "-1", "0", "1" }) {
        SCOPED_TRACE(count);
        platform::WriteFileAtomically(
            in, "Ortamir10Cad\r\n460\r\n" + std::string(count) + "\r\n" + sample.substr(head.size()));
        const ToolRun run = O10Tool({ "roundtrip", in.string(), out_.string() });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(LineCount(run.err), 1);
        EXPECT_NE(run.err.find("строка "), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out_));
    }
}

} // namespace
