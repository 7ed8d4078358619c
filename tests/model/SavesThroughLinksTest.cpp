// Saves through symbolic links: the project file, a catalogue, a workbook,
// the report and the DXF drawing are written into the file the link finally names, and the
// link stays a link. Each once turned the link into a file of its own and
// left the file it named unchanged, so the work never reached a shared file.
//
// And saves onto what is no regular file, named or through a link: a FIFO, a
// socket, a device node. Each was replaced by a regular file and the save
// said it had succeeded; now it is refused with what it is, and stays.
#include "app/dxf/AcadDxf.h"
#include "model/Project.h"
#include "model/WireList.h"
#include "xls/XLSFile.h"

#include "ProjectFixtures.h"
#include "ScriptedUserInterface.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::BytesOf;
using testing_support::MakeFifo;
using testing_support::MakeNullDevice;
using testing_support::MakeSocketNode;
using testing_support::NamesIn;
using testing_support::RunAsSuperuser;
using testing_support::TestFolder;

// What is saved, under its own kind of name.
struct Saver {
    // Becomes part of the test's name, where gtest takes only letters, digits and underscores.
    const char* Name;
    // Used twice: for the link or node in the test folder, and for the file in "shared" that a
    // link leads to.
    const char* FileName;
    // Must throw when the save is refused; the test takes a return without an exception as
    // success.
    std::function<void(const fs::path& target)> Save;
    // True when the file holds what the save wrote.
    std::function<bool(const fs::path& file)> Holds;
};

// Each saver writes something small and recognisable and checks it by reading the file back, so a
// file that still holds "old" does not pass for a saved one.
const Saver Savers[] = {
    { "project", "net.o10",
        [](const fs::path& target) {
            model::TProject project;
            fixtures::RoundTripProject(project);
            project.SaveToFile(target);
        },
        [](const fs::path& file) {
            model::TProject saved;
            fixtures::RoundTripProject(saved);
            model::TProject read;
            read.LoadFromFile(file);
            // The same fixture builds the project again to compare with. The count must also be
            // above zero, or two empty projects would agree.
            return read.Sources.GetCount() == saved.Sources.GetCount() && read.Sources.GetCount() > 0;
        } },
    { "catalogue", "spravp.dat",
        [](const fs::path& target) {
            model::TWireList wires;
            wires.Add({ "АС-70", 0.42, 0.39, 265 });
            wires.SaveToFile(target);
        },
        [](const fs::path& file) {
            model::TWireList wires;
            wires.LoadFromFile(file);
            return wires.Count() == 1;
        } },
    { "workbook", "book.xls",
        [](const fs::path& target) {
            xls::TXLSFile book;
            // A new workbook already has its first sheet, so the cell can be written without
            // adding one.
            book.Workbook().Sheets().GetItem(0).Cells().GetItem(0, 0).SetValue(xls::TVariant(42.0));
            book.SaveAs(target);
        },
        [](const fs::path& file) {
            xls::TXLSFile book;
            book.OpenFile(file);
            const xls::TCell* cell = book.Workbook().Sheets().GetItem(0).Cells().Find(0, 0);
            // Find may answer null for a cell that is not there, hence the test before the value
            // is read.
            return cell != nullptr && cell->GetValue() == xls::TVariant(42.0);
        } },
    { "report", "report.xls",
        [](const fs::path& target) {
            // Declared before the project that is given it, and so destroyed after it.
            fixtures::ScriptedUserInterface ui;
            model::TProject project;
            project.SetUserInterface(ui);
            project.SaveReport(target);
        },
        [](const fs::path& file) {
            xls::TXLSFile book;
            book.OpenFile(file);
            return book.Workbook().Sheets().Count() > 0;
        } },
    { "dxf", "scheme.dxf",
        [](const fs::path& target) {
            dxf::TAcadDxf dxf;
            dxf.Open(target);
            dxf.Line(0, 0, 10, 10);
            dxf.Close();
        },
        [](const fs::path& file) {
            const std::string bytes = BytesOf(file);
            // The ending is checked along with the entity, so a drawing cut off before its EOF
            // line does not count as written.
            return bytes.find("LINE") != std::string::npos && bytes.ends_with("EOF\r\n");
        } },
};

struct LinkCase {
    const char* Name;
    // Makes the link `name` in the folder; answers the file it names.
    std::function<fs::path(const TestFolder& f, const std::string& name)> Make;
    // Chooses the half of the test that applies: true expects the new contents in the named file,
    // false expects an exception that contains one of the reasons below.
    bool Saved;
    // The reason of a refusal, in the model's words or the workbook library's.
    std::vector<std::string> Reason;
    // What the name finally leads to, when it is no regular file: it stays.
    fs::file_type Kind = fs::file_type::regular;
    // Device nodes can be made only by the superuser; for anyone else these cases are skipped.
    bool SuperuserOnly = false;
};

// Makes the file a link will lead to, with "old" in it, so that a refused save can be shown to
// have left it alone.
fs::path Old(const TestFolder& f, const std::string& name, fs::perms mode = fs::perms(0644))
{
    fs::create_directories(f / "shared");
    // The stream is a temporary and is closed at the end of this statement. The mode is set only
    // afterwards, since a file that is already read-only could not be opened for writing by an
    // ordinary user.
    std::ofstream(f / "shared" / name, std::ios::binary) << "old";
    fs::permissions(f / "shared" / name, mode);
    return f / "shared" / name;
}

// Each Make gets an empty folder and the saver's file name. It must put something called `name`
// straight into the folder, because that is the path the test saves to, and answer the path where
// the save should finally arrive.
const LinkCase LinkCases[] = {
    { "absolute",
        [](const TestFolder& f, const std::string& name) {
            const fs::path file = Old(f, name);
            fs::create_symlink(file, f / name);
            return file;
        },
        true, {} },
    { "relative",
        [](const TestFolder& f, const std::string& name) {
            const fs::path file = Old(f, name);
            // A relative link is resolved from the folder that holds it, here the test folder, and
            // not from the program's working folder.
            fs::create_symlink("shared/" + name, f / name);
            return file;
        },
        true, {} },
    { "chained",
        [](const TestFolder& f, const std::string& name) {
            const fs::path file = Old(f, name);
            fs::create_directories(f / "links");
            // The inner link lies in "links", so its text must first climb out of there. For
            // net.o10 the path goes from net.o10 to links/net.o10 and on to shared/net.o10.
            fs::create_symlink("../shared/" + name, f / "links" / name);
            fs::create_symlink("links/" + name, f / name);
            return file;
        },
        true, {} },
    { "dangling",
        [](const TestFolder& f, const std::string& name) {
            // The folder exists and the file does not: the save must create the file there and
            // leave the link dangling no longer.
            fs::create_directories(f / "shared");
            fs::create_symlink("shared/" + name, f / name);
            return f / "shared" / name;
        },
        true, {} },
    { "dangling_into_a_missing_folder",
        [](const TestFolder& f, const std::string& name) {
            // Here the folder is missing too. The save is refused and must not make "gone" on its
            // way, which the comparison of the folder's names would show.
            fs::create_symlink("gone/" + name, f / name);
            return f / "gone" / name;
        },
        false, { "нет такого файла или папки", "No such file or directory" } },
    { "to_a_read_only_file",
        [](const TestFolder& f, const std::string& name) {
            const fs::path file = Old(f, name, fs::perms(0444));
            fs::create_symlink("shared/" + name, f / name);
            return file;
        },
        false, { "нет доступа", "Permission denied" } },
    { "fifo",
        [](const TestFolder& f, const std::string& name) {
            // No link at all: the name itself is the FIFO, so the path answered is the one saved
            // to.
            MakeFifo(f / name);
            return f / name;
        },
        false, { "это канал (FIFO), а не файл", "not a regular file but a FIFO" }, fs::file_type::fifo },
    { "socket",
        [](const TestFolder& f, const std::string& name) {
            MakeSocketNode(f / name);
            return f / name;
        },
        false, { "это сокет, а не файл", "not a regular file but a socket" }, fs::file_type::socket },
    { "device",
        [](const TestFolder& f, const std::string& name) {
            MakeNullDevice(f / name);
            return f / name;
        },
        false, { "это устройство, а не файл", "not a regular file but a device" }, fs::file_type::character,
        true },
    { "link_to_a_fifo",
        [](const TestFolder& f, const std::string& name) {
            fs::create_directories(f / "shared");
            MakeFifo(f / "shared" / name);
            fs::create_symlink("shared/" + name, f / name);
            return f / "shared" / name;
        },
        false, { "это канал (FIFO), а не файл", "not a regular file but a FIFO" }, fs::file_type::fifo },
    { "link_to_a_socket",
        [](const TestFolder& f, const std::string& name) {
            fs::create_directories(f / "shared");
            MakeSocketNode(f / "shared" / name);
            fs::create_symlink(f / "shared" / name, f / name);
            return f / "shared" / name;
        },
        false, { "это сокет, а не файл", "not a regular file but a socket" }, fs::file_type::socket },
    { "link_to_a_device",
        [](const TestFolder& f, const std::string& name) {
            fs::create_directories(f / "shared");
            MakeNullDevice(f / "shared" / name);
            fs::create_symlink("shared/" + name, f / name);
            return f / "shared" / name;
        },
        false, { "это устройство, а не файл", "not a regular file but a device" }, fs::file_type::character,
        true },
};

struct SaveCase {
    Saver What;
    LinkCase Link;
};

// gtest finds this by the argument's type and shows a case by its two names; otherwise it would
// print the raw bytes of the structure.
void PrintTo(const SaveCase& c, std::ostream* out)
{
    *out << c.What.Name << " " << c.Link.Name;
}

// Pairs each saver with each kind of link: 5 savers and 12 links give 60 cases, so a row added to
// either table is tested against the whole of the other.
std::vector<SaveCase> SaveCases()
{
    std::vector<SaveCase> cases;
    for (const Saver& what : Savers)
        for (const LinkCase& link : LinkCases)
            cases.push_back({ what, link });
    return cases;
}

class SaveThroughALink : public testing::TestWithParam<SaveCase> { };

TEST_P(SaveThroughALink, WritesTheFileItNamesAndLeavesTheLink)
{
    const SaveCase& c = GetParam();
    if (c.Link.SuperuserOnly && !RunAsSuperuser())
        GTEST_SKIP() << "only the superuser makes device nodes";
    TestFolder folder;
    const std::string name = c.What.FileName;
    const fs::path named = c.Link.Make(folder, name);
    const fs::path link = folder / name;
    // False for the nodes made under the name itself. read_symlink throws on anything but a link,
    // so it is asked only when this is true.
    const bool isLink = fs::is_symlink(link);
    const fs::path linkText = isLink ? fs::read_symlink(link) : fs::path();
    // Taken after Make and before the save, so that a file left over or a name lost shows in the
    // comparison below.
    const std::vector<std::string> before = NamesIn(folder.path());
    const bool existed = fs::exists(named);
    // Checks the setup before the save: the file has the expected kind, or is absent in the two
    // dangling cases.
    ASSERT_EQ(fs::status(named).type(), existed ? c.Link.Kind : fs::file_type::not_found);
    // Stays empty when the save returns normally, which tells a success from an exception with an
    // empty message.
    std::optional<std::string> refusal;
    try {
        c.What.Save(link);
    } catch (const std::exception& e) {
        refusal = e.what();
    }
    EXPECT_EQ(fs::is_symlink(link), isLink);
    if (isLink) {
        // Compares the link's own text and not just where it leads, so a relative link rewritten
        // as an absolute one would fail.
        EXPECT_EQ(fs::read_symlink(link), linkText);
    }
    EXPECT_EQ(NamesIn(folder.path()), before);
    if (c.Link.Saved) {
        // The message after << is evaluated only when the check fails, and then `refusal` holds a
        // text, so reading it is valid.
        EXPECT_FALSE(refusal) << *refusal;
        // Reads the file by its own path instead of through the link, so a link turned into a file
        // cannot satisfy it.
        EXPECT_TRUE(c.What.Holds(named));
        // Nothing but the file beside it: no temporary file is left.
        std::vector<std::string> beside = NamesIn(named.parent_path());
        EXPECT_EQ(std::count(beside.begin(), beside.end(), name), 1);
        EXPECT_EQ(std::count_if(
                      beside.begin(), beside.end(), [](const std::string& n) { return n.ends_with(".tmp"); }),
            0);
    } else {
        // Must be an ASSERT: the lines below read the text, which is there only after an
        // exception.
        ASSERT_TRUE(refusal);
        // One of the reasons is enough, as the savers word the same refusal differently: some in
        // Russian, some in English.
        EXPECT_TRUE(std::any_of(c.Link.Reason.begin(), c.Link.Reason.end(), [&](const std::string& word) {
            return refusal->find(word) != std::string::npos;
        })) << *refusal;
        if (c.Link.Kind != fs::file_type::regular) {
            // Never opened: a FIFO would wait for a reader.
            EXPECT_EQ(fs::symlink_status(named).type(), c.Link.Kind);
            EXPECT_EQ(NamesIn(named.parent_path()), std::vector<std::string> { name });
        } else if (existed) {
            // Among the refused cases only the read-only file gets here. The dangling one has no
            // file to look at, and the other refused cases took the branch above.
            fs::permissions(named, fs::perms(0644));
            EXPECT_EQ(BytesOf(named), "old");
            EXPECT_EQ(NamesIn(named.parent_path()), std::vector<std::string> { name });
        }
    }
}

// Joins both names, giving for example project_absolute or dxf_link_to_a_fifo, so a single pair
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Table, SaveThroughALink, testing::ValuesIn(SaveCases()),
    [](const auto& info) { return std::string(info.param.What.Name) + "_" + info.param.Link.Name; });

// Once the user said yes to replacing a read-only project file, a save
// through a link to it replaces the file, keeps its bits and the link.
TEST(SaveThroughALink, AReadOnlyProjectIsReplacedWhenTheUserSaidYes)
{
    TestFolder folder;
    const fs::path named = Old(folder, "net.o10", fs::perms(0444));
    fs::create_symlink("shared/net.o10", folder / "net.o10");
    model::TProject project;
    fixtures::RoundTripProject(project);
    // Without the user's answer the save must fail; otherwise the success of the next line would
    // prove nothing about Replace.
    EXPECT_THROW(project.SaveToFile(folder / "net.o10"), platform::EInOutError);
    project.SaveToFile(folder / "net.o10", platform::TReadOnlyFile::Replace);
    EXPECT_TRUE(fs::is_symlink(folder / "net.o10"));
    // status follows links but the path is the file's own. The bits are still 0444 although the
    // contents are new.
    EXPECT_EQ(fs::status(named).permissions(), fs::perms(0444));
    fs::permissions(named, fs::perms(0644));
    model::TProject read;
    read.LoadFromFile(named);
    EXPECT_TRUE(read.IsEqual(project));
}

} // namespace
