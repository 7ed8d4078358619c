#pragma once
// Projects and project files built in code for the project-file tests.

#include "model/Project.h"
#include "platform/CodePage.h"

#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fixtures {

// A path in the temporary folder that no other test process uses at the same
// time (tests of several checkouts may run at once).
inline std::filesystem::path TempPath(const std::string& name)
{
    return std::filesystem::path(testing::TempDir()) / (std::to_string(::getpid()) + "_" + name);
}

// The bytes of a project file of these lines: CP1251, each ended by CR LF.
inline std::string FileOf(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += platform::FromUtf8(line, platform::CodePage::Cp1251) + "\r\n";
    return bytes;
}

inline std::unique_ptr<model::TParcel> Load(const std::string& start, const std::string& end, int x, int y,
    double length, double power, const std::string& trans, const std::string& loadName)
{
    auto parcel = Parcel(start, end, x, y, length);
    parcel->Power = power;
    parcel->Trans = trans;
    parcel->LoadName = loadName;
    parcel->Category = "5";
    parcel->Wire = "АС-50";
    parcel->DrawItem.Kind = trans.empty() ? model::dkLoad : model::dkLoadTrans;
    return parcel;
}

// Two sources; line and back-up modes; branching lines; loads with and without
// transformers; VDTs on two lines of different sources. Every value survives a
// save and a load as it is (line names without leading zeros, texts without
// surrounding blanks).
inline void RoundTripProject(model::TProject& project)
{
    auto north = Source("ПС Северная", 1);
    north->U = 10;
    north->RMax = 0.35;
    north->XMax = 1.2;
    north->RMin = 0.41;
    north->XMin = 1.5e-8;
    auto line = Line("101");
    line->DrawItem.X = 1;
    line->DrawItem.Y = 2;
    line->Parcels.Add(Parcel("101", "1", 2, 2, 0.75));
    line->Parcels.Add(Load("1", "2", 3, 2, 1.25, 250, "ТМ-250", "ТП-12"));
    line->Parcels.Add(Parcel("1", "3", 2, 3, 0.4)); // a branch from node 1
    line->Parcels.Add(Load("3", "4", 3, 3, 2.5, 40.5, "", "Ферма"));
    line->Parcels.Items(2).DrawItem.Direction = 1;
    auto& vdt = line->Parcels.Items(3).AddVdt();
    vdt.Brand = "ВДТ-1000";
    vdt.Position = 1.1;
    vdt.Setting = -2;
    north->Lines.Add(std::move(line));
    auto second = Line("102");
    second->DrawItem.X = 1;
    second->DrawItem.Y = 5;
    second->Parcels.Add(Parcel("102", "1", 2, 5, 3));
    second->Parcels.Add(Load("1", "2", 3, 5, 0.001, 63, "ТМ-63", ""));
    north->Lines.Add(std::move(second));
    north->Lines.Add(Line("103")); // a line without sections
    auto alone = Mode("101");
    alone->DrawItem->X = 6;
    alone->DrawItem->Y = 2;
    alone->LoadChange = -10;
    north->ModeWorks.Add(std::move(alone));
    auto backup = Mode("101", "201", "4", "2");
    backup->JumperLength = 0.35;
    backup->JumperWire = "АС-35";
    backup->CutNode = " 3"; // stored as it stands
    backup->DrawItem->X = 4;
    backup->DrawItem->Y = 4;
    backup->DrawItem->Direction = 3;
    north->ModeWorks.Add(std::move(backup));
    project.Sources.Add(std::move(north));

    auto south = Source("ПС Южная", 2);
    south->U = 6;
    auto far = Line("201");
    far->DrawItem.X = 1;
    far->DrawItem.Y = 8;
    far->Parcels.Add(Parcel("201", "1", 2, 8, 1));
    far->Parcels.Add(Load("1", "2", 3, 8, 1, 100, "ТМ-100", "Школа №2"));
    auto& second_vdt = far->Parcels.Items(0).AddVdt();
    second_vdt.Caption = "ВДТ-2";
    second_vdt.Brand = "ВДТ-630";
    second_vdt.Position = 0.5;
    south->Lines.Add(std::move(far));
    project.Sources.Add(std::move(south));
}

} // namespace fixtures
