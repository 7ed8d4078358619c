/*
 * Checks how the program picks the folder it works in and fills it with the files it carries. The
 * choice is tested on plain values: the executable's folder if writable, else a per-user folder,
 * else the executable's folder after all. Other tests use real temporary folders to check the
 * probe for writability, the reason given in a refusal, lookup without regard to case, and
 * installing. Lookup and installing share one rule: a name that differs in case alone is the same
 * file.
 */
#include "platform/ProgramFolder.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ResourceFile.h"
#include "platform/TextFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// A null xdg or home stands for a variable that is not set.
struct FolderRuleCase {
    const char* name;
    friend void PrintTo(const FolderRuleCase& c, std::ostream* os) { *os << c.name; }
    bool executableWritable;
    const char* xdg;
    const char* home;
    const char* expected;
};

class ProgramFolderRule : public testing::TestWithParam<FolderRuleCase> { };

TEST_P(ProgramFolderRule, PrefersAWritableExecutableFolder)
{
    const auto& c = GetParam();
    const auto userData = platform::UserDataFolder(c.xdg, c.home);
    EXPECT_EQ(
        platform::ChooseProgramFolder("/opt/ortamir", c.executableWritable, userData), fs::path(c.expected));
}

// An empty or relative xdg counts as unset, so "rel" with home "/home/u" gives the folder below
// .local/share. With neither value, the executable's folder is chosen although it is not writable.
INSTANTIATE_TEST_SUITE_P(Table, ProgramFolderRule,
    testing::Values(FolderRuleCase { "portable", true, "/x", "/home/u", "/opt/ortamir" },
        FolderRuleCase { "xdg", false, "/data", "/home/u", "/data/Ortamir10" },
        FolderRuleCase { "home_when_xdg_unset", false, nullptr, "/home/u", "/home/u/.local/share/Ortamir10" },
        FolderRuleCase { "home_when_xdg_empty", false, "", "/home/u", "/home/u/.local/share/Ortamir10" },
        FolderRuleCase {
            "home_when_xdg_relative", false, "rel", "/home/u", "/home/u/.local/share/Ortamir10" },
        FolderRuleCase { "nothing_else", false, nullptr, nullptr, "/opt/ortamir" }),
    [](const auto& info) { return std::string(info.param.name); });

// Where a calculation falls back when the temporary folder cannot run the engine.
TEST(UserCacheFolder, FollowsXdgCacheHomeElseTheHomesCache)
{
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A relative home is refused just as a relative xdg is; with nothing usable the answer is an
    // empty path.
    const Case cases[] = { { "/cache", "/home/u", "/cache/Ortamir10" },
        { nullptr, "/home/u", "/home/u/.cache/Ortamir10" }, { "", "/home/u", "/home/u/.cache/Ortamir10" },
        { "rel", "/home/u", "/home/u/.cache/Ortamir10" }, { nullptr, "rel", "" }, { nullptr, nullptr, "" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(platform::UserCacheFolder(c.xdg, c.home), fs::path(c.expected));
    }
}

TEST(ProgramFolder, ExecutableFolderHoldsThisTest)
{
    const auto folder = platform::ExecutableFolder();
    // Holds as long as the test binary is called platform_tests; renaming it needs the same change
    // here.
    EXPECT_TRUE(fs::exists(folder / "platform_tests"));
}

TEST(ProgramFolder, WritableFolderIsProbedAndLeftClean)
{
    testing_support::TestFolder folder;
    EXPECT_TRUE(platform::IsWritableFolder(folder.path()));
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_FALSE(platform::IsWritableFolder(folder / "missing"));
}

// The per-user folder is there (a link to a folder of the kernel's, which
// takes no new file, from root neither) but a file cannot be made in it: the
// message gives the reason of that step, not of the folder's creation, which
// succeeded ("Success").
TEST(ProgramFolder, AFolderThatTakesNoFileIsRefusedWithTheReasonOfTheProbe)
{
    testing_support::TestFolder folder;
    const fs::path kernel = "/sys/kernel";
    // The kernel is asked first, since the reason for its refusal may differ between users and
    // machines. O_EXCL makes the call fail rather than open a file already there.
    const int probe = ::open((kernel / ".probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_LT(probe, 0) << "a file was made in " << kernel;
    // Read before another call can change errno.
    const int why = errno;
    fs::create_directories(folder / "data");
    fs::create_directory_symlink(kernel, folder / "data" / "Ortamir10");
    try {
        // The first folder does not exist and so is not writable, which sends the choice to the
        // second.
        platform::ProgramFolder(folder / "no-such-exe-folder", folder / "data" / "Ortamir10");
        ADD_FAILURE() << "a program folder";
    } catch (const platform::EInOutError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message,
            "Не удалось создать папку \"" + (folder / "data" / "Ortamir10").string()
                + "\": " + platform::SystemErrorText(why));
        EXPECT_EQ(message.find("Success"), std::string::npos) << message;
    }
    // Starts at 0, so a match with the errno of the probe shows that the call filled it in.
    int error = 0;
    EXPECT_FALSE(platform::IsWritableFolder(kernel, error));
    EXPECT_EQ(error, why);
}

TEST(ProgramFolder, FindsFilesWithoutRegardToCase)
{
    testing_support::TestFolder folder;
    platform::WriteFileAtomically(folder / "spravp.dat", "x");
    platform::WriteFileAtomically(folder / "PRINT", "y");
    EXPECT_EQ(platform::FindFileNoCase(folder.path(), "SPRAVP.DAT"), folder / "spravp.dat");
    EXPECT_EQ(platform::FindFileNoCase(folder.path(), "print"), folder / "PRINT");
    EXPECT_EQ(platform::FindFileNoCase(folder.path(), "spravt.dat"), std::nullopt);
    // FindFileNoCase answers nothing for a missing file; this one gives the path back unchanged.
    EXPECT_EQ(platform::ResolveFileNoCase(folder / "Print"), folder / "PRINT");
    EXPECT_EQ(platform::ResolveFileNoCase(folder / "none"), folder / "none");
}

TEST(ResourceFile, SavesCarriedBytesAsAFile)
{
    testing_support::TestFolder folder;
    // A byte that is not valid UTF-8, a CR LF pair and a NUL: a text conversion or a stop at the
    // NUL would change the file. The expected string is given its length, 4, because the literal
    // alone would end before the NUL.
    const std::array<unsigned char, 4> bytes { 0xC0, 0x0D, 0x0A, 0x00 };
    platform::SaveResourceToFile(bytes, folder.path(), "res.bin");
    EXPECT_EQ(platform::ReadFileBytes(folder / "res.bin"), std::string("\xC0\r\n\0", 4));
    EXPECT_THROW(platform::SaveResourceToFile(bytes, folder / "missing", "res.bin"), platform::EInOutError);
}

TEST(ProgramFolder, InstallsOnlyMissingFiles)
{
    testing_support::TestFolder folder;
    platform::WriteFileAtomically(folder / "SPRAVT.DAT", "user's own");
    const std::array<unsigned char, 1> a { 'a' };
    const std::array<unsigned char, 1> b { 'b' };
    const std::array<platform::CarriedFile, 2> files { platform::CarriedFile { "spravp.dat", a },
        platform::CarriedFile { "spravt.dat", b } };
    // The answer lists what was written. "spravt.dat" is not in it because SPRAVT.DAT already
    // stands for it, and that file keeps its bytes. The second call below finds both and writes
    // nothing.
    EXPECT_EQ(platform::InstallMissingFiles(folder.path(), files), std::vector<std::string> { "spravp.dat" });
    EXPECT_EQ(platform::ReadFileBytes(folder / "spravp.dat"), "a");
    EXPECT_EQ(platform::ReadFileBytes(folder / "SPRAVT.DAT"), "user's own");
    EXPECT_TRUE(platform::InstallMissingFiles(folder.path(), files).empty());
}

} // namespace
