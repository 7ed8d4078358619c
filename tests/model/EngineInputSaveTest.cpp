// The engine's three input files written into a folder that holds an older
// set: a failure (a read-only "ip", a link to one, a disk that fills up)
// once removed all three names, the older files it never replaced too, and
// a link with them. Now every file is checked and written before any older
// one is replaced, and the older set stays whole. A folder, a FIFO or a
// socket of one of the names was found only as the file was renamed over it
// (a folder: the older "ip" was gone already) or not at all (the others gave
// way to a file): each is refused before anything is written.
#include "model/EngineInput.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::BytesOf;
using testing_support::MakeFifo;
using testing_support::MakeSocketNode;
using testing_support::TestFolder;

// Writes the input with the size of the files this process may write
// limited, as a disk that fills up limits it.
void SaveWithinSize(const model::TEngineInput& input, const fs::path& folder, rlim_t size)
{
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = size;
    ::setrlimit(RLIMIT_FSIZE, &small);
    try {
        model::SaveEngineInput(input, folder);
    } catch (...) {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        throw;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
}

struct FailedSave {
    const char* Name;
    // Spoils the folder that holds the older set; `input` is what is saved.
    std::function<void(const fs::path& folder, model::TEngineInput& input)> Spoil;
    const char* Says;
};

void PrintTo(const FailedSave& c, std::ostream* out)
{
    *out << c.Name;
}

const FailedSave FailedSaves[] = {
    { "read_only_ip",
        [](const fs::path& f, model::TEngineInput&) { fs::permissions(f / "ip", fs::perms(0444)); },
        "/ip\": нет доступа" },
    { "read_only_reg",
        [](const fs::path& f, model::TEngineInput&) { fs::permissions(f / "reg", fs::perms(0444)); },
        "/reg\": нет доступа" },
    { "ip_a_link_to_a_read_only_file",
        [](const fs::path& f, model::TEngineInput&) {
            fs::create_directories(f / "shared");
            fs::rename(f / "ip", f / "shared" / "ip");
            fs::permissions(f / "shared" / "ip", fs::perms(0444));
            fs::create_symlink("shared/ip", f / "ip");
        },
        "(ссылка на" },
    { "disk_full_in_lin",
        [](const fs::path&, model::TEngineInput& input) { input.Lin = std::string(10000, '1'); },
        "/lin\": File too large" },
    { "lin_a_folder",
        [](const fs::path& f, model::TEngineInput&) {
            fs::remove(f / "lin");
            fs::create_directory(f / "lin");
        },
        "/lin\": это папка" },
    { "reg_a_folder",
        [](const fs::path& f, model::TEngineInput&) {
            fs::remove(f / "reg");
            fs::create_directory(f / "reg");
        },
        "/reg\": это папка" },
    { "lin_a_fifo",
        [](const fs::path& f, model::TEngineInput&) {
            fs::remove(f / "lin");
            MakeFifo(f / "lin");
        },
        "/lin\": это канал (FIFO), а не файл" },
    { "reg_a_socket",
        [](const fs::path& f, model::TEngineInput&) {
            fs::remove(f / "reg");
            MakeSocketNode(f / "reg");
        },
        "/reg\": это сокет, а не файл" },
    { "ip_a_link_to_a_fifo",
        [](const fs::path& f, model::TEngineInput&) {
            fs::create_directories(f / "shared");
            fs::remove(f / "ip");
            MakeFifo(f / "shared" / "ip");
            fs::create_symlink("shared/ip", f / "ip");
        },
        "(ссылка на" },
};

class EngineInputSave : public testing::TestWithParam<FailedSave> { };

TEST_P(EngineInputSave, AFailureLeavesTheOlderSetWhole)
{
    TestFolder folder;
    const fs::path dir = folder.path();
    for (const char* name : { "ip", "lin", "reg" })
        std::ofstream(dir / name, std::ios::binary) << "older " << name;
    model::TEngineInput input { "new ip", "new lin", "new reg" };
    GetParam().Spoil(dir, input);
    // What each name holds: an older file, or what else it is.
    std::vector<fs::file_type> kinds;
    for (const char* name : { "ip", "lin", "reg" })
        kinds.push_back(fs::status(dir / name).type());
    try {
        SaveWithinSize(input, dir, 4096);
        ADD_FAILURE() << "saved";
    } catch (const platform::EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Says), std::string::npos) << e.what();
    }
    int i = 0;
    for (const char* name : { "ip", "lin", "reg" }) {
        const fs::file_type kind = kinds[i++];
        EXPECT_EQ(fs::status(dir / name).type(), kind) << name;
        // A FIFO is never opened: it would wait for a writer.
        if (kind == fs::file_type::regular) {
            EXPECT_EQ(BytesOf(dir / name), std::string("older ") + name) << name;
        }
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected { "ip", "lin", "reg" };
    if (fs::is_symlink(dir / "ip"))
        expected.push_back("shared");
    EXPECT_EQ(names, expected);
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), fs::perms(0755));
}

INSTANTIATE_TEST_SUITE_P(Table, EngineInputSave, testing::ValuesIn(FailedSaves),
    [](const auto& info) { return std::string(info.param.Name); });

// Another program turning a name of the set into a folder or a FIFO while
// the set is written, after the files before it are in place (the save's
// test hook acts for it there). A folder in the place of "lin" made the save
// delete the "ip" it had put in place: neither the older nor the new "ip"
// was left. A FIFO gave way to the new file. Now the name is checked again
// right before its rename, and the files put in place give way to the older
// ones again.
struct RacedSave {
    const char* Name;
    const char* Member;
    bool Folder;
    const char* Says;
};

void PrintTo(const RacedSave& c, std::ostream* out)
{
    *out << c.Name;
}

const RacedSave RacedSaves[] = {
    { "lin_turns_into_a_folder", "lin", true, "/lin\": это папка" },
    { "reg_turns_into_a_folder", "reg", true, "/reg\": это папка" },
    { "lin_turns_into_a_fifo", "lin", false, "/lin\": это канал (FIFO), а не файл" },
    { "reg_turns_into_a_fifo", "reg", false, "/reg\": это канал (FIFO), а не файл" },
};

class RacedEngineInputSave : public testing::TestWithParam<RacedSave> { };

TEST_P(RacedEngineInputSave, LeavesTheOlderSetWhole)
{
    const RacedSave& c = GetParam();
    TestFolder folder;
    const fs::path dir = folder.path();
    for (const char* name : { "ip", "lin", "reg" })
        std::ofstream(dir / name, std::ios::binary) << "older " << name;
    platform::SetBeforeReplaceHook([&c, dir](const fs::path& file) {
        if (file != dir / c.Member)
            return;
        fs::remove(file);
        if (c.Folder)
            fs::create_directory(file);
        else
            MakeFifo(file);
    });
    try {
        model::SaveEngineInput({ "new ip", "new lin", "new reg" }, dir);
        ADD_FAILURE() << "saved";
    } catch (const platform::EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
    platform::SetBeforeReplaceHook({});
    for (const char* name : { "ip", "lin", "reg" }) {
        if (name == std::string(c.Member)) {
            EXPECT_EQ(
                fs::status(dir / name).type(), c.Folder ? fs::file_type::directory : fs::file_type::fifo);
        } else {
            EXPECT_EQ(BytesOf(dir / name), std::string("older ") + name) << name;
        }
    }
    EXPECT_EQ(testing_support::NamesIn(dir), (std::vector<std::string> { "ip", "lin", "reg" }));
}

INSTANTIATE_TEST_SUITE_P(Table, RacedEngineInputSave, testing::ValuesIn(RacedSaves),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(EngineInputSave, ASetThatCanBeWrittenReplacesTheOlderOne)
{
    TestFolder folder;
    for (const char* name : { "ip", "lin", "reg" })
        std::ofstream(folder / name, std::ios::binary) << "older " << name;
    model::SaveEngineInput({ "new ip", "new lin", "new reg" }, folder.path());
    for (const char* name : { "ip", "lin", "reg" })
        EXPECT_EQ(BytesOf(folder / name), std::string("new ") + name) << name;
}

} // namespace
