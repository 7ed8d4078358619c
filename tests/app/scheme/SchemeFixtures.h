#pragma once
// A small scheme: one source with a branching line (a node, a load with a
// transformer on a section with a VDT, a load without one going down), a
// second line, and a back-up link from the second load to the second line.

#include "model/Project.h"
#include "model/TransList.h"

#include <memory>
#include <string>

namespace fixtures {

inline std::unique_ptr<model::TParcel> SchemeParcel(const std::string& start, const std::string& end, int x,
    int y, int direction = 0, double power = 0, const std::string& trans = "")
{
    auto parcel = std::make_unique<model::TParcel>();
    parcel->StartName = start;
    parcel->EndName = end;
    parcel->Length = 1.5;
    parcel->Wire = "АС-50";
    parcel->Power = power;
    parcel->Trans = trans;
    parcel->DrawItem.X = x;
    parcel->DrawItem.Y = y;
    parcel->DrawItem.Direction = static_cast<std::int8_t>(direction);
    return parcel;
}

// Cells: line head 0101 at (1, 2); node 1 at (3, 2); load 2 (ТМ-250, VDT on
// its section) at (5, 2); load 3 (no transformer) at (3, 4) pointing down;
// line head 0102 at (1, 6) with node 1 at (3, 6); the back-up link's label
// at (6, 4).
inline void FillSmallScheme(model::TProject& project)
{
    auto source = std::make_unique<model::TSource>();
    source->Name = "ПС-1";
    auto line = std::make_unique<model::TLine>();
    line->Name = "0101";
    line->DrawItem.X = 1;
    line->DrawItem.Y = 2;
    line->Parcels.Add(SchemeParcel("0101", "1", 3, 2));
    auto load = SchemeParcel("1", "2", 5, 2, 0, 250, "ТМ-250");
    load->LoadName = "ТП-12";
    load->AddVdt().Position = 0.5;
    line->Parcels.Add(std::move(load));
    line->Parcels.Add(SchemeParcel("1", "3", 3, 4, 1, 40));
    source->Lines.Add(std::move(line));

    auto second = std::make_unique<model::TLine>();
    second->Name = "0102";
    second->DrawItem.X = 1;
    second->DrawItem.Y = 6;
    second->Parcels.Add(SchemeParcel("0102", "1", 3, 6));
    source->Lines.Add(std::move(second));

    auto mode = std::make_unique<model::TModeWork>();
    mode->From = "0101";
    mode->To = "0102";
    mode->JumperStart = "3";
    mode->JumperEnd = "1";
    mode->JumperLength = 0.8;
    mode->JumperWire = "АС-35";
    mode->DrawItem->X = 6;
    mode->DrawItem->Y = 4;
    source->ModeWorks.Add(std::move(mode));
    project.Sources.Add(std::move(source));
}

inline model::TTransList SmallTransList()
{
    model::TTransList list;
    model::TTrans trans;
    trans.Name = "ТМ-250";
    trans.RatedPower = 250;
    list.Add(trans);
    return list;
}

} // namespace fixtures
