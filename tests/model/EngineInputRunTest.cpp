// The engine input files of the golden networks, run through the real engine
// program as the windowed program runs it: beside the catalogue files written
// from the same lists and the engine's carried data files. Every input stage
// must pass and each regime must reach its report.
#include "model/EngineInput.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"

#include "EngineInputFixtures.h"
#include "ortamir_res_engine_embedded.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

using namespace enginefixtures;

namespace {

struct RunCase {
    const char* name;
    bool vdt;
    int source;
    int mode;
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Bytes(std::span<const unsigned char> data)
{
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

// The engine's exit status, run in the folder without arguments.
int RunEngine(const std::filesystem::path& folder)
{
    const std::string command = "cd '" + folder.string() + "' && '" OVT10_PROGRAM "' > /dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
}

class EngineRun : public testing::TestWithParam<RunCase> { };

TEST_P(EngineRun, EveryInputStagePasses)
{
    const RunCase& c = GetParam();
    auto sources = Network();
    if (c.vdt)
        AddVdts(*sources);
    Catalogues catalogues;

    testing_support::TestFolder folder;
    catalogues.wires.SaveToFile(folder / std::string(model::WireFileName));
    catalogues.trans.SaveToFile(folder / std::string(model::TransFileName));
    catalogues.vdts.SaveToFile(folder / std::string(model::TransVdtFileName));
    platform::WriteFileAtomically(folder / "HAP.DAT", Bytes(res_engine::HapDat()));
    platform::WriteFileAtomically(folder / "SPRAV.DAT", Bytes(res_engine::SpravDat()));
    model::SaveEngineInput(
        model::MakeModeInput(*sources, c.source, c.mode, c.vdt, catalogues.View()), folder.path());

    EXPECT_EQ(RunEngine(folder.path()), 0);
    const std::string trail
        = platform::ToUtf8(platform::ReadFileBytes(folder / "err.txt"), platform::CodePage::Cp866);
    // Books, data files, "ip", "lin", then a regime that passed its checks, was
    // assembled and reported.
    for (const char* mark : { "rs1001", "rs1002", "rs1003", "rs1004", "rs1006", "rs1011", "rs1005" })
        EXPECT_NE(trail.find(mark), std::string::npos) << mark << " missing from the trail:\n" << trail;
    EXPECT_EQ(trail.find("ОШИБ"), std::string::npos) << trail;
    EXPECT_EQ(trail.find("СЕТЬ РАЗОРВАНА"), std::string::npos) << trail;
    ASSERT_TRUE(std::filesystem::exists(folder / "PRINT"));
    if (c.vdt) {
        // The engine found both VDTs on their sections, one of them on a
        // section of the second line that the back-up mode runs backwards.
        const std::string print = platform::ReadFileBytes(folder / "PRINT");
        EXPECT_NE(print.find("vdt1"), std::string::npos);
        EXPECT_NE(print.find("vdt2"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineRun,
    testing::Values(RunCase { "OneLine", false, 0, 0 }, RunCase { "BranchingLine", false, 1, 0 },
        RunCase { "BackupWithCutAndLoadChange", false, 0, 1 }, RunCase { "BackupWithVdts", true, 0, 1 }),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

} // namespace
