// The catalogue files a new program folder gets.
#include "resources/catalogues/FirstInstallCatalogues.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(const platform::CarriedFile& file)
{
    return std::string(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
}

TEST(FirstInstallCatalogues, LoadAndReadBackTheSame)
{
    const auto files = catalogues::FirstInstallCatalogues();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, model::WireFileName);
    EXPECT_EQ(files[1].name, model::TransFileName);
    EXPECT_EQ(files[2].name, model::TransVdtFileName);

    model::TWireList wires;
    wires.LoadFromBytes(Bytes(files[0]), files[0].name);
    EXPECT_EQ(wires.SaveToBytes(), Bytes(files[0]));
    ASSERT_GE(wires.IndexOfName("АС-35"), 0);
    ASSERT_GE(wires.IndexOfName("АС-240"), 0);
    EXPECT_EQ(wires.Items(wires.IndexOfName("АС-70")).CurrentLimit, 0.265);

    model::TTransList trans;
    trans.LoadFromBytes(Bytes(files[1]), files[1].name);
    EXPECT_EQ(trans.SaveToBytes(), Bytes(files[1]));
    EXPECT_EQ(trans.GetPowerOfName("ТМ-25"), 25);
    EXPECT_EQ(trans.GetPowerOfName("ТМ-630"), 630);

    model::TTransVdtList vdts;
    vdts.LoadFromBytes(Bytes(files[2]), files[2].name);
    EXPECT_EQ(vdts.SaveToBytes(), Bytes(files[2]));
    EXPECT_GE(vdts.Count(), 1);
}

TEST(FirstInstallCatalogues, FillAnEmptyProgramFolderOnly)
{
    testing_support::TestFolder folder;
    const auto files = catalogues::FirstInstallCatalogues();
    EXPECT_EQ(platform::InstallMissingFiles(folder.path(), files).size(), 3u);
    model::TWireList wires;
    wires.LoadFromFile(folder / "spravp.dat");
    EXPECT_GT(wires.Count(), 0);
    wires.Clear();
    wires.SaveToFile(folder / "spravp.dat"); // the user's own (empty) catalogue
    EXPECT_TRUE(platform::InstallMissingFiles(folder.path(), files).empty());
    wires.LoadFromFile(folder / "spravp.dat");
    EXPECT_EQ(wires.Count(), 0);
}

} // namespace
