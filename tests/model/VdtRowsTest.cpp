// The VDT rows of the engine input "ip".
#include "model/Parcel.h"
#include "model/TransVdtList.h"

#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

model::TTransVdtList TwoVdtTypes()
{
    model::TTransVdtList vdts;
    vdts.Add({ "ВДТ-630", 0.317, 0.64, 0.0364 });
    vdts.Add({ "ВДТ-1000", 0.2, 0.403, 0.0577 });
    return vdts;
}

TEST(VdtRows, FirstSectionFromTheLineHead)
{
    auto line = fixtures::Line("0101", { { "0101", "1" } });
    auto& vdt = line->Parcels.Items(0).AddVdt();
    vdt.Position = 0.3;
    vdt.Setting = 2;
    vdt.Brand = "ВДТ-1000"; // catalogue index 1: R = 2, W = 2 * 5 + 10 = 20
    platform::TextWriter ip;
    int counter = 0;
    line->Parcels.SaveVdtRows(ip, 0, counter, TwoVdtTypes());
    EXPECT_EQ(ip.Bytes(), "0,vdt1,0.30,2,20\r\nvdt1,1,0.70,2,20\r\n1,vdt1,0.70,2,20\r\nvdt1,0,0.30,2,20\r\n");
    EXPECT_EQ(counter, 1);
}

TEST(VdtRows, NodeOffsetCounterAndUnknownBrand)
{
    // Second line of a back-up mode: its nodes are shifted by the offset; the
    // VDT on section 2 ("1" -> "2") starts at node offset + 0 + 1 and ends at
    // offset + 2 + 1; its brand is not in the catalogue (R = 0).
    auto line = fixtures::Line("0102", { { "0102", "1" }, { "1", "3" }, { "1", "2" } });
    line->Parcels.Items(2).Length = 2.5;
    auto& vdt = line->Parcels.Items(2).AddVdt();
    vdt.Position = 1.25;
    vdt.Setting = -1;
    vdt.Brand = "ВДТ-9";
    platform::TextWriter ip;
    int counter = 3;
    line->Parcels.SaveVdtRows(ip, 4, counter, TwoVdtTypes());
    EXPECT_EQ(ip.Bytes(), "5,vdt4,1.25,0,5\r\nvdt4,7,1.25,0,5\r\n7,vdt4,1.25,0,5\r\nvdt4,5,1.25,0,5\r\n");
    EXPECT_EQ(counter, 4);
}

TEST(VdtRows, BrandLookUpIgnoresBlanksAndSectionsWithoutVdtWriteNothing)
{
    auto line = fixtures::Line("0101", { { "0101", "1" }, { "1", "2" } });
    auto& vdt = line->Parcels.Items(1).AddVdt();
    vdt.Brand = "ВДТ- 630   ";
    platform::TextWriter ip;
    int counter = 0;
    line->Parcels.SaveVdtRows(ip, 0, counter, TwoVdtTypes());
    EXPECT_EQ(ip.Bytes().substr(0, 18), "1,vdt1,0.00,1,10\r\n");
    EXPECT_EQ(counter, 1);
}

} // namespace
