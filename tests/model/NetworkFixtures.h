/*
 * Builds sections, lines, modes and sources and hands them to the caller as unique_ptr, ready to
 * be moved into a model list. The larger builders use the smaller ones, up to a sample source with
 * lines and modes filled in. Names tie the pieces together: a section starts at its line's name or
 * at the end of an earlier section, and a mode refers to lines and nodes by name. Tests expect the
 * sample's exact values and order, so a change to it reaches them all.
 */
#pragma once
// Small networks built in code for the model tests.

#include "model/Source.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

inline std::unique_ptr<model::TParcel> Parcel(
    const std::string& start, const std::string& end, int x = 0, int y = 0, double length = 1.0)
{
    auto parcel = std::make_unique<model::TParcel>();
    parcel->StartName = start;
    parcel->EndName = end;
    parcel->Length = length;
    parcel->DrawItem.X = x;
    parcel->DrawItem.Y = y;
    return parcel;
}

// A line whose sections are given as (start, end) pairs.
inline std::unique_ptr<model::TLine> Line(
    const std::string& name, const std::vector<std::pair<std::string, std::string>>& sections = {})
{
    auto line = std::make_unique<model::TLine>();
    line->Name = name;
    for (const auto& [start, end] : sections)
        line->Parcels.Add(Parcel(start, end));
    return line;
}

inline std::unique_ptr<model::TModeWork> Mode(const std::string& from, const std::string& to = "",
    const std::string& jumperStart = "", const std::string& jumperEnd = "")
{
    auto mode = std::make_unique<model::TModeWork>();
    mode->From = from;
    mode->To = to;
    mode->JumperStart = jumperStart;
    mode->JumperEnd = jumperEnd;
    return mode;
}

inline std::unique_ptr<model::TSource> Source(const std::string& name, int number)
{
    auto source = std::make_unique<model::TSource>();
    source->Name = name;
    source->Number = number;
    return source;
}

// A source with two lines, a mode with a jumper and a VDT on one section.
inline std::unique_ptr<model::TSource> SampleSource()
{
    auto source = Source("ПС Северная", 2);
    source->U = 10;
    source->RMax = 0.5;
    source->XMax = 1.5;
    source->RMin = 0.7;
    source->XMin = 2.1;
    // Node "1" branches to "2" and "3". The order counts, since tests reach the loaded section as
    // item 1.
    source->Lines.Add(Line("0201", { { "0201", "1" }, { "1", "2" }, { "1", "3" } }));
    source->Lines.Add(Line("0202", { { "0202", "1" } }));
    auto& parcel = source->Lines.Items(0).Parcels.Items(1);
    parcel.Power = 250;
    parcel.Trans = "ТМ-250";
    parcel.Category = "5";
    parcel.LoadName = "ТП-12";
    parcel.Wire = "АС-50";
    auto& vdt = parcel.AddVdt();
    vdt.Brand = "ВДТ-1000";
    vdt.Position = 0.3;
    vdt.Setting = 2;
    source->ModeWorks.Add(Mode("0201"));
    // The jumper runs from node "2" of line "0201" to node "1" of line "0202"; the mode before it
    // has neither a second line nor a jumper.
    source->ModeWorks.Add(Mode("0201", "0202", "2", "1"));
    return source;
}

} // namespace fixtures
