#pragma once
// The networks of the engine input tests, built in code: three sources, a
// short line, a branching line and a back-up mode joining lines of two
// sources, with their catalogues.

#include "model/EngineInput.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"

#include "NetworkFixtures.h"

#include <memory>
#include <string>

namespace enginefixtures {

struct Catalogues {
    model::TWireList wires;
    model::TTransList trans;
    model::TTransVdtList vdts;

    Catalogues()
    {
        wires.Add({ "АС-35", 0.777, 0.384, 0.175 }); // row 1
        wires.Add({ "АС-50", 0.595, 0.375, 0.21 }); // row 2
        wires.Add({ "АС-70", 0.422, 0.365, 0.265 }); // row 3
        trans.Add({ "ТМ-100", 100, 4.5, 1.97 }); // row 1
        trans.Add({ "ТМ-250", 250, 4.5, 3.7 }); // row 2
        vdts.Add({ "ВДТ-630", 0.317, 0.64, 0.0364 }); // row 1
        vdts.Add({ "ВДТ-1000", 0.2, 0.403, 0.0577 }); // row 2
    }
    model::TEngineCatalogues View() const { return { wires, trans, vdts }; }
};

inline model::TParcel& AddSection(model::TLine& line, const std::string& start, const std::string& end,
    double length, const std::string& wire = "")
{
    auto parcel = fixtures::Parcel(start, end, 0, 0, length);
    parcel->Wire = wire;
    model::TParcel& added = *parcel;
    line.Parcels.Add(std::move(parcel));
    return added;
}

inline void SetLoad(
    model::TParcel& parcel, const std::string& category, double power, const std::string& trans = "")
{
    parcel.Category = category;
    parcel.Power = power;
    parcel.Trans = trans;
}

// Source 0 "ПС 110/10 Северная", number 1 (31 in the files): line "0101" of
//   (0101 - 1) 0.5 km АС-50, (1 - 2) 0.75 km with a load of 160 kVA, graph 1, ТМ-250;
//   modes: "0101" alone, and "0101" - "0201" (link 2 - 12, 0.9 km АС-35, cut at 11, load 60 %).
// Source 1 "ПС Южная", number 2: line "0201" of
//   (0201 - 10) 1.5 km АС-70, (10 - 11) 0.6 km АС-50 with 100 kVA, graph 2, ТМ-100,
//   (11 - 12) 0.4 km with 63 kVA, graph 3, no transformer;
//   line "0202", branching: (0202 - 1) 1.2 km АС-70, (1 - 2) 0.8 km АС-50 with 250 kVA,
//   graph 5, ТМ-250, (1 - 3) a third of a km with 40.5 kVA, graph "+8", (3 - 4) 2.5 km АС-35
//   with 63 kVA, graph 13, ТМ-100.
// Source 2 "Подстанция районная номер три" (29 characters), number 12, no voltage, R and X 0.
inline std::unique_ptr<model::TSourceList> Network()
{
    auto sources = std::make_unique<model::TSourceList>();

    auto north = fixtures::Source("ПС 110/10 Северная", 1);
    north->U = 10;
    north->RMax = 0.5;
    north->XMax = 1.2;
    north->RMin = 0.8;
    north->XMin = 2.1;
    auto line = fixtures::Line("0101");
    AddSection(*line, "0101", "1", 0.5, "АС-50");
    SetLoad(AddSection(*line, "1", "2", 0.75), "1", 160, "ТМ-250");
    north->Lines.Add(std::move(line));
    north->ModeWorks.Add(fixtures::Mode("0101"));
    auto backup = fixtures::Mode("0101", "0201", "2", "12");
    backup->JumperLength = 0.9;
    backup->JumperWire = "АС-35";
    backup->CutNode = "11";
    backup->LoadChange = 60;
    north->ModeWorks.Add(std::move(backup));
    sources->Add(std::move(north));

    auto south = fixtures::Source("ПС Южная", 2);
    south->U = 10;
    south->RMax = 0.35;
    south->XMax = 1.1;
    south->RMin = 0.612345678901; // 14 characters: rounded to fit
    south->XMin = 1.9;
    line = fixtures::Line("0201");
    AddSection(*line, "0201", "10", 1.5, "АС-70");
    SetLoad(AddSection(*line, "10", "11", 0.6, "АС-50"), "2", 100, "ТМ-100");
    SetLoad(AddSection(*line, "11", "12", 0.4), "3", 63);
    south->Lines.Add(std::move(line));
    line = fixtures::Line("0202");
    AddSection(*line, "0202", "1", 1.2, "АС-70");
    SetLoad(AddSection(*line, "1", "2", 0.8, "АС-50"), "5", 250, "ТМ-250");
    SetLoad(AddSection(*line, "1", "3", 1.0 / 3), "+8", 40.5);
    SetLoad(AddSection(*line, "3", "4", 2.5, "АС-35"), "13", 63, "ТМ-100");
    south->Lines.Add(std::move(line));
    south->ModeWorks.Add(fixtures::Mode("0202"));
    sources->Add(std::move(south));

    sources->Add(fixtures::Source("Подстанция районная номер три", 12));
    return sources;
}

// VDTs on (1 - 2) of "0101" (0.3 km, ВДТ-1000, setting 2) and on (11 - 12) of
// "0201" (0.1 km, ВДТ-630, setting 0).
inline void AddVdts(model::TSourceList& sources)
{
    auto& first = sources.Items(0).Lines.Items(0).Parcels.Items(1).AddVdt();
    first.Position = 0.3;
    first.Brand = "ВДТ-1000";
    first.Setting = 2;
    auto& second = sources.Items(1).Lines.Items(0).Parcels.Items(2).AddVdt();
    second.Position = 0.1;
    second.Brand = "ВДТ-630";
    second.Setting = 0;
}

} // namespace enginefixtures
