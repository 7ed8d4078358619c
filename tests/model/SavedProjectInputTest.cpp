// A project read back from its file has lost the leading zeros of its line
// names ("0101" becomes "101") while the first section still starts at "0101":
// the engine input takes that start as the line head, so such a project can
// still be calculated.
#include "model/EngineInput.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"

#include <gtest/gtest.h>

namespace {

TEST(SavedProjectInput, AFirstSectionStartingAtTheZeroPaddedLineNameStartsAtTheHead)
{
    model::TWireList wires;
    model::TWire wire;
    wire.Name = "АС-50";
    wire.R = 0.6;
    wire.X = 0.4;
    wire.CurrentLimit = 0.21;
    wires.Add(wire);
    model::TTransList trans;
    model::TTransVdtList vdts;

    model::TSourceList sources;
    auto source = std::make_unique<model::TSource>();
    source->Name = "ПС";
    source->Number = 1;
    source->U = 10;
    source->RMax = 0.5;
    source->XMax = 1.2;
    source->RMin = 0.8;
    source->XMin = 2.1;
    auto line = std::make_unique<model::TLine>();
    line->Name = "101";
    for (const auto& [start, end] : { std::pair { "0101", "1" }, std::pair { "1", "2" } }) {
        auto parcel = std::make_unique<model::TParcel>();
        parcel->StartName = start;
        parcel->EndName = end;
        parcel->Length = 0.5;
        parcel->Wire = "АС-50";
        parcel->Power = 100;
        parcel->Category = "1";
        line->Parcels.Add(std::move(parcel));
    }
    source->Lines.Add(std::move(line));
    sources.Add(std::move(source));

    const auto input = model::MakeLineModeInput(sources, 0, 0, false, { wires, trans, vdts });
    EXPECT_EQ(input.Lin,
        "\xA8"
        "3101,1,0.5,1\r\n1,2,0.5,1\r\n");
    EXPECT_EQ(input.Reg, "3101");
}

} // namespace
