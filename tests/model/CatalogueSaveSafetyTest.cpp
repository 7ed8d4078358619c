// Loading and saving catalogue files: damaged files are not overwritten, saves
// go through a temporary file, names the file cannot hold are refused.
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

using platform::CodePage;

namespace {

// Three records with a word in place of a number in the second. The third is valid, but reading
// stops before it, so a save of the loaded rows would lose it.
const std::string kDamaged
    = platform::FromUtf8("А: 1: 2: 3:\r\nБ: 1: сломано: 3:\r\nВ: 1: 2: 3:\r\n", CodePage::Cp866);

TEST(CatalogueSaveSafety, PartlyLoadedFileIsNotOverwritten)
{
    testing_support::TestFolder folder;
    const auto path = folder / "spravp.dat";
    platform::WriteFileAtomically(path, kDamaged);
    model::TWireList wires;
    EXPECT_THROW(wires.LoadFromFile(path), model::ECatalogueError);
    EXPECT_EQ(wires.Count(), 1); // the rows read before the bad line stay
    EXPECT_EQ(wires.FileName, "");
    // The list remembers which file it could not read to the end; SaveToFile checks this before
    // writing.
    EXPECT_TRUE(wires.IsDamaged(path));

    // A save of the rows that were read is refused, also under another case.
    EXPECT_THROW(wires.SaveToFile(path), model::ECatalogueError);
    // The same file for the program, since names are matched without regard to case. Without this
    // match the refusal could be passed by spelling the name differently.
    EXPECT_THROW(wires.SaveToFile(folder / "SPRAVP.DAT"), model::ECatalogueError);
    EXPECT_EQ(platform::ReadFileBytes(path), kDamaged);

    // Elsewhere it may be saved; over the damaged file only when asked for.
    wires.SaveToFile(folder / "copy.dat");
    // The second argument permits the overwrite. The file then holds just the one row that was
    // read, the damaged mark is gone and FileName is set again.
    wires.SaveToFile(path, true);
    EXPECT_FALSE(wires.IsDamaged(path));
    EXPECT_EQ(wires.FileName, path.string());
    model::TWireList back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Count(), 1);
}

TEST(CatalogueSaveSafety, MissingFileIsReportedAndMaySaveLater)
{
    testing_support::TestFolder folder;
    model::TTransList trans;
    // This row must disappear when the load fails, so that old rows are not taken for the content
    // of the missing file.
    trans.Add({ "ТМ-25", 25, 4.5, 0.6 });
    try {
        trans.LoadFromFile(folder / "spravt.dat");
        FAIL();
    } catch (const model::ECatalogueError& e) {
        // The error carries the name without its folder.
        EXPECT_EQ(e.FileName(), "spravt.dat");
    }
    EXPECT_EQ(trans.Count(), 0);
    // A missing file has no rows to lose, so it is not marked as damaged and the save below needs
    // no permission.
    EXPECT_FALSE(trans.IsDamaged(folder / "spravt.dat"));
    trans.Add({ "ТМ-40", 40, 4.5, 0.88 });
    trans.SaveToFile(folder / "spravt.dat");
    EXPECT_TRUE(std::filesystem::exists(folder / "spravt.dat"));
}

TEST(CatalogueSaveSafety, FileNamesMatchWithoutRegardToCase)
{
    testing_support::TestFolder folder;
    model::TTransVdtList vdts;
    vdts.Add({ "ВДТ-630", 0.317, 0.64, 0.0364 });
    vdts.SaveToFile(folder / "SPRAVDT.DAT");
    model::TTransVdtList back;
    back.LoadFromFile(folder / "spravdt.dat");
    EXPECT_EQ(back.Count(), 1);
    // FileName takes the spelling found on disk, not the one passed to LoadFromFile.
    EXPECT_EQ(back.FileName, (folder / "SPRAVDT.DAT").string());
    back.SaveToFile(folder / "spravdt.dat"); // replaces the file it read, makes no second one
    // Counts everything in the folder, so a second spelling of the name or a temporary file left
    // behind would fail the test.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

struct BadNameCase {
    const char* name;
    const char* brand;
    friend void PrintTo(const BadNameCase& c, std::ostream* os) { *os << c.name; }
};

class CatalogueRefusesNames : public testing::TestWithParam<BadNameCase> { };

TEST_P(CatalogueRefusesNames, ThatWouldNotReadBack)
{
    testing_support::TestFolder folder;
    const auto path = folder / "spravp.dat";
    // Any content will do, because the file is only compared byte for byte after the refused save.
    platform::WriteFileAtomically(path, "old");
    model::TWireList wires;
    wires.Add({ GetParam().brand, 1, 1, 1 });
    // CatalogueNameProblem returns an empty string for a name that can be written, so a caller can
    // check a name before saving.
    EXPECT_FALSE(model::CatalogueNameProblem(GetParam().brand).empty());
    EXPECT_THROW(wires.SaveToFile(path), model::ECatalogueError);
    EXPECT_EQ(platform::ReadFileBytes(path), "old");
}

// A ":" would end the name early, a line break would split the record in two, and the euro sign
// has no code in CP866.
INSTANTIATE_TEST_SUITE_P(Table, CatalogueRefusesNames,
    testing::Values(BadNameCase { "colon", "АС:35" }, BadNameCase { "line_break", "АС\n35" },
        BadNameCase { "outside_cp866", "AC-€" }));

TEST(CatalogueSaveSafety, UnwritableValueLeavesTheFileAsItWas)
{
    testing_support::TestFolder folder;
    const auto path = folder / "spravp.dat";
    platform::WriteFileAtomically(path, "old");
    model::TWireList wires;
    // Written out, 1e12 has thirteen digits and cannot be rounded into the eight characters of R.
    wires.Add({ "АС-35", 1e12, 0, 0 });
    EXPECT_THROW(wires.SaveToFile(path), model::ECatalogueError);
    EXPECT_EQ(platform::ReadFileBytes(path), "old");
    EXPECT_TRUE(model::CatalogueNameProblem("АСБ-3х240").empty());
}

} // namespace
