// o10tool and xlstool given, in place of their input file, what no file of
// theirs is: a FIFO that nobody writes, a character device, a folder, a file
// of gigabytes. Each is refused at once, in one line that names the file and
// says what it is, without waiting on it or reading it.
//
// And where they write: an output that is a symbolic link (the file it names
// is written, the link stays; a link into a missing folder or to a read-only
// file is refused with the reason), engine files beside an older set whose
// "ip" may not be written (the older set stays whole), and a FIFO named as
// the lock of a work folder in the temporary folder (the calculation goes on
// without waiting on it). An output that is a FIFO, a socket or a device
// node, named or through a link, was replaced by a regular file and the tool
// said it had succeeded (run as root, "o10tool roundtrip x.o10 /dev/null"
// replaced the system's /dev/null); engine files beside an older set with a
// folder of one of their names left the older "ip" gone. Each is refused
// with what it is, before anything is written, and stays. So is a pipe or a
// socket named "/dev/stdout".
#include "tests/ShellCommand.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using testing_support::BytesOf;
using testing_support::NamesIn;
using testing_support::Put;

namespace {

using Folder = testing_support::TestFolder;

struct Input {
    const char* Name;
    std::function<fs::path(const Folder&)> Make;
    // Words of the reason, in the model's Russian and the workbook library's English.
    std::vector<std::string> Reason;
};

struct Command {
    const char* Name;
    const char* Program;
    // The arguments, "IN" standing for the input and "OUT/" for a path in the folder.
    std::vector<std::string> Args;
};

struct HostileCase {
    Command Run;
    Input In;
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.Run.Name << " on " << c.In.Name;
}

const Input Fifo { "fifo",
    [](const Folder& f) {
        ::mkfifo((f / "pipe").c_str(), 0600);
        return f / "pipe";
    },
    { "FIFO" } };
const Input Device { "device", [](const Folder&) { return fs::path("/dev/zero"); },
    { "устройство", "device" } };
const Input Directory { "folder",
    [](const Folder& f) {
        fs::create_directory(f / "dir");
        return f / "dir";
    },
    { "папка", "folder" } };
const Input Huge { "sparse_2gb",
    [](const Folder& f) {
        std::ofstream(f / "huge").put('x');
        fs::resize_file(f / "huge", std::uintmax_t(2) << 30);
        return f / "huge";
    },
    { "больше 16 МБ", "larger than 256 MB" } };

const Command Roundtrip { "o10tool_roundtrip", O10TOOL_PROGRAM, { "roundtrip", "IN", "OUT/out.o10" } };
const Command EngineInput { "o10tool_engine_input", O10TOOL_PROGRAM,
    { "engine-input", "IN", "0", "0", "OUT/" } };
const Command Calc { "o10tool_calc", O10TOOL_PROGRAM, { "calc", "IN", "0", "0", "OUT/report.xls" } };
const Command Dump { "xlstool_dump", XLSTOOL_PROGRAM, { "dump", "IN" } };
const Command Copy { "xlstool_copy", XLSTOOL_PROGRAM, { "copy", "IN", "OUT/copy.xls" } };

std::vector<HostileCase> Cases()
{
    std::vector<HostileCase> cases;
    for (const Command& command : { Roundtrip, EngineInput, Calc, Dump, Copy })
        for (const Input& input : { Fifo, Device, Directory, Huge })
            cases.push_back({ command, input });
    return cases;
}

class HostileInput : public testing::TestWithParam<HostileCase> { };

TEST_P(HostileInput, IsRefusedAtOnceNamingTheFileAndWhatItIs)
{
    Folder folder;
    const fs::path in = GetParam().In.Make(folder);
    std::string command = testshell::Quote(GetParam().Run.Program);
    for (const std::string& arg : GetParam().Run.Args) {
        std::string value = arg;
        if (arg == "IN")
            value = in.string();
        else if (arg.starts_with("OUT/"))
            value = (folder.path() / arg.substr(4)).string();
        command += " " + testshell::Quote(value);
    }
    // A tool that waited or read without end would be stopped here, and its
    // memory is bounded: the test fails instead of the machine.
    const fs::path err = folder / "stderr.txt";
    command = "ulimit -v 3000000; timeout 20 " + command + " 2>" + testshell::Quote(err.string());
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    testshell::RunCommand(command, status);
    const auto took = std::chrono::steady_clock::now() - start;

    std::ifstream errFile(err);
    const std::string message((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(testshell::ExitCode(status), 1) << message;
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find("\"" + in.string() + "\""), std::string::npos) << message;
    bool reasonSaid = false;
    for (const std::string& word : GetParam().In.Reason)
        reasonSaid = reasonSaid || message.find(word) != std::string::npos;
    EXPECT_TRUE(reasonSaid) << message;
    // Nothing was written in its place.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_TRUE(entry.path() == in || entry.path() == err || entry.path() == folder / "dir")
            << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, testing::ValuesIn(Cases()),
    [](const auto& info) { return std::string(info.param.Run.Name) + "_" + info.param.In.Name; });

const fs::path SampleProject = fs::path(ORTAMIR_SOURCE_DIR) / "examples" / "two_sources.o10";
// A project that a roundtrip writes again byte for byte.
const fs::path SameAfterRoundtrip
    = fs::path(ORTAMIR_TEST_DATA_DIR) / "model" / "data" / "two_sources_backup_vdts.o10";
const fs::path SampleWorkbook
    = fs::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "fixtures" / "libreoffice_two_sheets.xls";

struct TargetCase {
    std::string Name;
    // Prepares the folder; answers the command's arguments after the program.
    std::function<std::vector<std::string>(const Folder& f)> Prepare;
    const char* Program;
    int ExitCode;
    // Words of the one-line message of a refusal.
    std::vector<std::string> Reason;
    // What must hold in the folder afterwards.
    std::function<void(const Folder& f)> Check;
    bool SuperuserOnly = false;
};

void PrintTo(const TargetCase& c, std::ostream* out)
{
    *out << c.Name;
}

// "out" -> "shared/out.<ext>" (or further), and what it names.
void OldSharedFile(const Folder& f, const std::string& name, fs::perms mode = fs::perms(0644))
{
    fs::create_directories(f / "shared");
    Put(f / "shared" / name, "old");
    fs::permissions(f / "shared" / name, mode);
}

void ExpectLink(const Folder& f, const std::string& name, const fs::path& text)
{
    EXPECT_TRUE(fs::is_symlink(f / name)) << name;
    EXPECT_EQ(fs::read_symlink(f / name), text);
}

// Engine files of an earlier mode in "work".
void OlderSet(const Folder& f)
{
    fs::create_directories(f / "work");
    for (const char* name : { "ip", "lin", "reg" })
        Put(f / "work" / name, std::string("older ") + name);
}

void ExpectOlderSet(const Folder& f)
{
    for (const char* name : { "ip", "lin", "reg" })
        EXPECT_EQ(BytesOf(f / "work" / name), std::string("older ") + name) << name;
}

const TargetCase TargetCases[] = {
    { "o10tool_roundtrip_through_a_relative_link",
        [](const Folder& f) {
            OldSharedFile(f, "out.o10");
            fs::create_symlink("shared/out.o10", f / "out.o10");
            return std::vector<std::string> { "roundtrip", SameAfterRoundtrip.string(),
                (f / "out.o10").string() };
        },
        O10TOOL_PROGRAM, 0, {},
        [](const Folder& f) {
            ExpectLink(f, "out.o10", "shared/out.o10");
            EXPECT_EQ(BytesOf(f / "shared" / "out.o10"), BytesOf(SameAfterRoundtrip));
        } },
    { "o10tool_roundtrip_through_a_chain_of_links_to_no_file_yet",
        [](const Folder& f) {
            fs::create_directories(f / "shared");
            fs::create_symlink(f / "shared" / "new.o10", f / "shared" / "link.o10");
            fs::create_symlink("shared/link.o10", f / "out.o10");
            return std::vector<std::string> { "roundtrip", SameAfterRoundtrip.string(),
                (f / "out.o10").string() };
        },
        O10TOOL_PROGRAM, 0, {},
        [](const Folder& f) {
            ExpectLink(f, "out.o10", "shared/link.o10");
            EXPECT_TRUE(fs::is_symlink(f / "shared" / "link.o10"));
            EXPECT_EQ(BytesOf(f / "shared" / "new.o10"), BytesOf(SameAfterRoundtrip));
        } },
    { "o10tool_roundtrip_link_into_a_missing_folder",
        [](const Folder& f) {
            fs::create_symlink("gone/out.o10", f / "out.o10");
            return std::vector<std::string> { "roundtrip", SameAfterRoundtrip.string(),
                (f / "out.o10").string() };
        },
        O10TOOL_PROGRAM, 1, { "нет такого файла или папки" },
        [](const Folder& f) {
            ExpectLink(f, "out.o10", "gone/out.o10");
            EXPECT_FALSE(fs::exists(f / "gone"));
        } },
    { "o10tool_roundtrip_link_to_a_read_only_file",
        [](const Folder& f) {
            OldSharedFile(f, "out.o10", fs::perms(0444));
            fs::create_symlink("shared/out.o10", f / "out.o10");
            return std::vector<std::string> { "roundtrip", SameAfterRoundtrip.string(),
                (f / "out.o10").string() };
        },
        O10TOOL_PROGRAM, 1, { "нет доступа" },
        [](const Folder& f) {
            ExpectLink(f, "out.o10", "shared/out.o10");
            EXPECT_EQ(BytesOf(f / "shared" / "out.o10"), "old");
        } },
    { "xlstool_copy_through_an_absolute_link",
        [](const Folder& f) {
            OldSharedFile(f, "copy.xls");
            fs::create_symlink(f / "shared" / "copy.xls", f / "copy.xls");
            return std::vector<std::string> { "copy", SampleWorkbook.string(), (f / "copy.xls").string() };
        },
        XLSTOOL_PROGRAM, 0, {},
        [](const Folder& f) {
            ExpectLink(f, "copy.xls", f / "shared" / "copy.xls");
            EXPECT_EQ(BytesOf(f / "shared" / "copy.xls").substr(0, 4), "\xD0\xCF\x11\xE0");
        } },
    { "xlstool_copy_link_to_a_read_only_file",
        [](const Folder& f) {
            OldSharedFile(f, "copy.xls", fs::perms(0444));
            fs::create_symlink("shared/copy.xls", f / "copy.xls");
            return std::vector<std::string> { "copy", SampleWorkbook.string(), (f / "copy.xls").string() };
        },
        XLSTOOL_PROGRAM, 1, { "Permission denied", "нет доступа" },
        [](const Folder& f) {
            ExpectLink(f, "copy.xls", "shared/copy.xls");
            EXPECT_EQ(BytesOf(f / "shared" / "copy.xls"), "old");
        } },
    { "o10tool_engine_input_read_only_ip_beside_an_older_set",
        [](const Folder& f) {
            OlderSet(f);
            fs::permissions(f / "work" / "ip", fs::perms(0444));
            return std::vector<std::string> { "engine-input", SampleProject.string(), "0", "0",
                (f / "work").string() };
        },
        O10TOOL_PROGRAM, 1, { "ip\": нет доступа" },
        [](const Folder& f) {
            ExpectOlderSet(f);
            fs::permissions(f / "work" / "ip", fs::perms(0644));
        } },
    { "o10tool_engine_input_ip_a_link_to_a_read_only_file",
        [](const Folder& f) {
            OlderSet(f);
            fs::rename(f / "work" / "ip", f / "ip");
            fs::permissions(f / "ip", fs::perms(0444));
            fs::create_symlink("../ip", f / "work" / "ip");
            return std::vector<std::string> { "engine-input", SampleProject.string(), "0", "0",
                (f / "work").string() };
        },
        O10TOOL_PROGRAM, 1, { "нет доступа" },
        [](const Folder& f) {
            ExpectLink(f, "work/ip", "../ip");
            ExpectOlderSet(f);
            fs::permissions(f / "ip", fs::perms(0644));
        } },
    { "o10tool_calc_beside_a_fifo_for_a_work_folders_lock",
        [](const Folder& f) {
            fs::create_directories(f / "tmp" / "ortamir10-fifo01");
            ::mkfifo((f / "tmp" / "ortamir10-fifo01" / "ortamir10.lock").c_str(), 0600);
            fs::last_write_time(
                f / "tmp" / "ortamir10-fifo01", fs::file_time_type::clock::now() - std::chrono::hours(1));
            return std::vector<std::string> { "calc", SampleProject.string(), "0", "0",
                (f / "report.xls").string() };
        },
        O10TOOL_PROGRAM, 0, {},
        [](const Folder& f) {
            EXPECT_TRUE(fs::is_regular_file(f / "report.xls"));
            // Left alone, and only it: the run's own folder went.
            std::vector<fs::path> left;
            for (const auto& entry : fs::directory_iterator(f / "tmp"))
                left.push_back(entry.path());
            EXPECT_EQ(left, std::vector<fs::path> { f / "tmp" / "ortamir10-fifo01" });
            EXPECT_TRUE(fs::is_fifo(f / "tmp" / "ortamir10-fifo01" / "ortamir10.lock"));
        } },
};

// What no save may replace, as the tools' outputs.
struct Node {
    const char* Name;
    bool (*Make)(const fs::path& path);
    fs::file_type Type;
    // The reason, in the model's Russian and the workbook library's English.
    std::vector<std::string> Reason;
    bool SuperuserOnly;
};

const Node Nodes[] = {
    { "fifo", testing_support::MakeFifo, fs::file_type::fifo,
        { "это канал (FIFO), а не файл", "not a regular file but a FIFO" }, false },
    { "socket", testing_support::MakeSocketNode, fs::file_type::socket,
        { "это сокет, а не файл", "not a regular file but a socket" }, false },
    // With /dev/null's numbers, made in the test's folder: the real one is
    // never named.
    { "device", testing_support::MakeNullDevice, fs::file_type::character,
        { "это устройство, а не файл", "not a regular file but a device" }, true },
};

// A command that saves one file, given its output's path.
struct Saving {
    const char* Name;
    const char* Program;
    const char* FileName;
    std::function<std::vector<std::string>(const fs::path& out)> Args;
};

const Saving Savings[] = {
    { "o10tool_roundtrip", O10TOOL_PROGRAM, "out.o10",
        [](const fs::path& out) {
            return std::vector<std::string> { "roundtrip", SameAfterRoundtrip.string(), out.string() };
        } },
    { "o10tool_calc", O10TOOL_PROGRAM, "report.xls",
        [](const fs::path& out) {
            return std::vector<std::string> { "calc", SampleProject.string(), "0", "0", out.string() };
        } },
    { "xlstool_copy", XLSTOOL_PROGRAM, "copy.xls",
        [](const fs::path& out) {
            return std::vector<std::string> { "copy", SampleWorkbook.string(), out.string() };
        } },
};

// Each saving onto each node, named and through a link into "shared".
std::vector<TargetCase> NodeTargetCases()
{
    std::vector<TargetCase> cases;
    for (const Saving& saving : Savings)
        for (const Node& node : Nodes)
            for (const bool linked : { false, true }) {
                const std::string name
                    = std::string(saving.Name) + (linked ? "_link_to_a_" : "_onto_a_") + node.Name;
                const fs::path file = saving.FileName;
                const fs::path at = linked ? fs::path("shared") / file : file;
                cases.push_back({ name,
                    [=](const Folder& f) {
                        if (linked)
                            fs::create_directories(f / "shared");
                        node.Make(f.path() / at);
                        if (linked)
                            fs::create_symlink(at, f.path() / file);
                        EXPECT_EQ(fs::status(f.path() / file).type(), node.Type);
                        return saving.Args(f.path() / file);
                    },
                    saving.Program, 1, node.Reason,
                    [=](const Folder& f) {
                        EXPECT_EQ(fs::symlink_status(f.path() / at).type(), node.Type);
                        if (linked) {
                            ExpectLink(f, file.string(), at);
                            EXPECT_EQ(NamesIn(f / "shared"), std::vector<std::string> { file.string() });
                        }
                        std::vector<std::string> names { file.string(), "tmp" };
                        if (linked)
                            names.push_back("shared");
                        std::sort(names.begin(), names.end());
                        EXPECT_EQ(NamesIn(f.path()), names);
                        EXPECT_EQ(NamesIn(f / "tmp"), std::vector<std::string> {});
                    },
                    node.SuperuserOnly });
            }
    return cases;
}

// Engine files beside an older set, one of whose names is no file.
const TargetCase EngineSetCases[] = {
    { "o10tool_engine_input_lin_a_folder_beside_an_older_ip_and_reg",
        [](const Folder& f) {
            OlderSet(f);
            fs::remove(f / "work" / "lin");
            fs::create_directory(f / "work" / "lin");
            return std::vector<std::string> { "engine-input", SampleProject.string(), "0", "0",
                (f / "work").string() };
        },
        O10TOOL_PROGRAM, 1, { "lin\": это папка" },
        [](const Folder& f) {
            EXPECT_EQ(BytesOf(f / "work" / "ip"), "older ip");
            EXPECT_EQ(BytesOf(f / "work" / "reg"), "older reg");
            EXPECT_TRUE(fs::is_directory(f / "work" / "lin"));
            EXPECT_EQ(NamesIn(f / "work"), (std::vector<std::string> { "ip", "lin", "reg" }));
        } },
    { "o10tool_engine_input_reg_a_fifo_beside_an_older_ip_and_lin",
        [](const Folder& f) {
            OlderSet(f);
            fs::remove(f / "work" / "reg");
            testing_support::MakeFifo(f / "work" / "reg");
            return std::vector<std::string> { "engine-input", SampleProject.string(), "0", "0",
                (f / "work").string() };
        },
        O10TOOL_PROGRAM, 1, { "reg\": это канал (FIFO), а не файл" },
        [](const Folder& f) {
            EXPECT_EQ(BytesOf(f / "work" / "ip"), "older ip");
            EXPECT_EQ(BytesOf(f / "work" / "lin"), "older lin");
            EXPECT_TRUE(fs::is_fifo(f / "work" / "reg"));
            EXPECT_EQ(NamesIn(f / "work"), (std::vector<std::string> { "ip", "lin", "reg" }));
        } },
};

std::vector<TargetCase> AllTargetCases()
{
    std::vector<TargetCase> cases(std::begin(TargetCases), std::end(TargetCases));
    cases.insert(cases.end(), std::begin(EngineSetCases), std::end(EngineSetCases));
    for (TargetCase& c : NodeTargetCases())
        cases.push_back(std::move(c));
    return cases;
}

class HostileTarget : public testing::TestWithParam<TargetCase> { };

TEST_P(HostileTarget, IsWrittenThroughOrRefusedAtOnceWithTheReason)
{
    if (GetParam().SuperuserOnly && !testing_support::RunAsSuperuser())
        GTEST_SKIP() << "only the superuser makes device nodes";
    Folder folder;
    const TargetCase& c = GetParam();
    const std::vector<std::string> args = c.Prepare(folder);
    fs::create_directories(folder / "tmp");
    std::string command = testshell::Quote(c.Program);
    for (const std::string& arg : args)
        command += " " + testshell::Quote(arg);
    // A tool that waited for ever would be stopped here: the test fails
    // instead of hanging.
    const fs::path err = folder / "stderr.txt";
    command = "TMPDIR=" + testshell::Quote((folder / "tmp").string()) + " timeout 60 " + command
        + " >/dev/null 2>" + testshell::Quote(err.string());
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    testshell::RunCommand(command, status);
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string message = BytesOf(err);
    fs::remove(err);
    EXPECT_EQ(testshell::ExitCode(status), c.ExitCode) << message;
    EXPECT_LT(took, std::chrono::seconds(30));
    if (c.ExitCode == 0) {
        EXPECT_EQ(message, "");
    } else {
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_TRUE(std::any_of(c.Reason.begin(), c.Reason.end(), [&](const std::string& word) {
            return message.find(word) != std::string::npos;
        })) << message;
    }
    c.Check(folder);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileTarget, testing::ValuesIn(AllTargetCases()),
    [](const auto& info) { return info.param.Name; });

// An output named "/dev/stdout" while the standard output is a pipe or a
// socket. Its link of /proc/self/fd names the pipe as "pipe:[N]", no path:
// the save was refused as "ссылка на /proc/self/fd/pipe:[…]: нет такого файла
// или папки". It is refused as what it is, and nothing reaches the reader.
struct StdoutCase {
    const char* Name;
    Saving Save;
    bool Socket;
    // The whole message, or (xlstool) the words of its reason.
    std::string Says;
};

void PrintTo(const StdoutCase& c, std::ostream* out)
{
    *out << c.Name;
}

const StdoutCase StdoutCases[] = {
    { "o10tool_roundtrip_into_a_pipe", Savings[0], false,
        "o10tool: Не удалось записать файл \"/dev/stdout\" (ссылка на \"/proc/self/fd/1\"): это канал "
        "(FIFO), а "
        "не файл\n" },
    { "o10tool_roundtrip_into_a_socket", Savings[0], true,
        "o10tool: Не удалось записать файл \"/dev/stdout\" (ссылка на \"/proc/self/fd/1\"): это сокет, а не "
        "файл\n" },
    { "xlstool_copy_into_a_pipe", Savings[2], false, "not a regular file but a FIFO" },
    { "xlstool_copy_into_a_socket", Savings[2], true, "not a regular file but a socket" },
};

class StandardOutputTarget : public testing::TestWithParam<StdoutCase> { };

TEST_P(StandardOutputTarget, IsRefusedAsWhatItIs)
{
    const StdoutCase& c = GetParam();
    Folder folder;
    int fds[2];
    if (c.Socket)
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    else
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const fs::path err = folder / "stderr.txt";
    // A tool that waited for ever would be stopped here.
    std::vector<std::string> args { "timeout", "60", c.Save.Program };
    for (const std::string& arg : c.Save.Args("/dev/stdout"))
        args.push_back(arg);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string read;
    char buffer[4096];
    ssize_t n;
    while (started == 0 && (n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        read.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ASSERT_EQ(started, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string message = BytesOf(err);
    EXPECT_EQ(testshell::ExitCode(status), 1) << message;
    EXPECT_EQ(read, "");
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    if (c.Says.ends_with("\n")) {
        EXPECT_EQ(message, c.Says);
    } else {
        EXPECT_NE(message.find(c.Says), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StandardOutputTarget, testing::ValuesIn(StdoutCases),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
