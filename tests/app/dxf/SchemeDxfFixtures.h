#pragma once
// A small project for the scheme drawing: one source; a line that branches at
// point "1" into a load with a transformer and a load with a VDT, its first
// section a node with a transformer brand but no power; a second line; a mode
// without a back-up link and one with a link from point "3" to line 0102.

#include "model/Project.h"
#include "model/TransList.h"

#include "tests/model/NetworkFixtures.h"

namespace dxf_fixtures {

inline void SampleProject(model::TProject& project)
{
    auto source = fixtures::Source("ПС Южная", 1);
    auto line = fixtures::Line("0101");
    auto node = fixtures::Parcel("0101", "1", 2, 0, 1.5);
    node->Wire = "АС-70";
    node->Trans = "ТМ-250"; // no power: still a branch point
    line->Parcels.Add(std::move(node));
    auto load = fixtures::Parcel("1", "2", 4, 0, 0.8);
    load->Wire = "АС-50";
    load->Power = 250;
    load->Trans = "ТМ-250";
    load->LoadName = "ТП-1";
    line->Parcels.Add(std::move(load));
    auto vdtLoad = fixtures::Parcel("1", "3", 2, 2, 1.0);
    vdtLoad->Wire = "АС-35";
    vdtLoad->Power = 40;
    vdtLoad->DrawItem.Direction = 1;
    vdtLoad->AddVdt().Position = 0.3;
    line->Parcels.Add(std::move(vdtLoad));
    source->Lines.Add(std::move(line));

    auto second = fixtures::Line("0102");
    second->DrawItem.Y = 4;
    auto end = fixtures::Parcel("0102", "5", 3, 4, 2.0);
    end->Wire = "АС-70";
    second->Parcels.Add(std::move(end));
    source->Lines.Add(std::move(second));

    source->ModeWorks.Add(fixtures::Mode("0101"));
    auto backup = fixtures::Mode("0101", "0102", "3", "5");
    backup->JumperWire = "АС-35";
    backup->JumperLength = 0.5;
    backup->DrawItem->X = 3;
    backup->DrawItem->Y = 5;
    source->ModeWorks.Add(std::move(backup));
    project.Sources.Add(std::move(source));
}

inline void SampleTrans(model::TTransList& trans)
{
    trans.Add({ "ТМ-250", 250, 4.5, 3.7 });
}

} // namespace dxf_fixtures
