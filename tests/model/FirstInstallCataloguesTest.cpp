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

// The standard ratings of 10(6)/0.4 kV substations through 2500 kVA, with the
// short-circuit losses in W as the engine takes them (RT = Pk / S² × UN² in
// ohms): ТМ-100 1.97 kW is 1970, and no row gives a transformer practically
// without resistance.
TEST(FirstInstallCatalogues, TransformersThrough2500KvaWithTheirLossesInWatts)
{
    const auto files = catalogues::FirstInstallCatalogues();
    model::TTransList trans;
    trans.LoadFromBytes(Bytes(files[1]), files[1].name);
    struct Row {
        const char* name;
        int power;
        double uk, pk;
    };
    const Row rows[] = { { "ТМ-25", 25, 4.5, 600 }, { "ТМ-100", 100, 4.5, 1970 },
        { "ТМ-630", 630, 5.5, 7600 }, { "ТМ-1000", 1000, 5.5, 12200 }, { "ТМГ-1250", 1250, 6, 13500 },
        { "ТМ-1600", 1600, 5.5, 18000 }, { "ТМ-2500", 2500, 5.5, 25000 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int index = trans.IndexOfName(row.name);
        ASSERT_GE(index, 0);
        EXPECT_EQ(trans.Items(index).RatedPower, row.power);
        EXPECT_EQ(trans.Items(index).Uk, row.uk);
        EXPECT_EQ(trans.Items(index).Pk, row.pk);
    }
    for (int i = 0; i < trans.Count(); ++i) {
        const model::TTrans& t = trans.Items(i);
        SCOPED_TRACE(t.Name.str());
        // Pk / S of distribution transformers: 1 to 2.5 % of the rating, in W per kVA.
        EXPECT_GE(t.Pk / t.RatedPower, 9.0);
        EXPECT_LE(t.Pk / t.RatedPower, 25.0);
    }
    // The rows of the first install keep their places: projects name them by row.
    EXPECT_EQ(trans.IndexOfName("ТМ-25"), 0);
    EXPECT_EQ(trans.IndexOfName("ТМ-630"), 7);
    EXPECT_LE(trans.Count(), model::EngineCatalogueRows);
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
