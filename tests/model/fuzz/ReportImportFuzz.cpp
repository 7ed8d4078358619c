// Fuzzes the report import: any bytes as the engine's report either import or
// end with a reported error; the model is never changed.
#include "model/ReportImport.h"
#include "xls/XLSFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// Builds a branched line of four sections: name "201" with prefix "2" gives 201-21, 21-22, 21-23
// and 23-24, so two branches leave node 21. The prefix keeps the node names of the two lines
// apart.
std::unique_ptr<model::TLine> Line(const char* name, const char* prefix, bool vdt)
{
    auto line = std::make_unique<model::TLine>();
    line->Name = name;
    const std::string p = prefix;
    const std::pair<std::string, std::string> sections[]
        = { { name, p + "1" }, { p + "1", p + "2" }, { p + "1", p + "3" }, { p + "3", p + "4" } };
    for (const auto& [start, end] : sections) {
        auto parcel = std::make_unique<model::TParcel>();
        parcel->StartName = start;
        parcel->EndName = end;
        parcel->Length = 1;
        line->Parcels.Add(std::move(parcel));
    }
    // Index 1 is the section from node 1 to node 2 (after the prefix), so the loop must have
    // filled Parcels first.
    if (vdt)
        line->Parcels.Items(1).AddVdt().Position = 0.5;
    return line;
}

struct Network {
    model::TSource South;
    model::TSource North;
    model::TModeWork Mode;

    Network()
    {
        South.Name = "ПС 1";
        South.Number = 1;
        South.Lines.Add(Line("0101", "", true));
        North.Name = "ПС 2";
        North.Number = 2;
        North.Lines.Add(Line("201", "2", true));
        // From and To repeat the names given to the two lines, and node 2 ends South's section
        // 1-2, so the mode refers to parts that exist.
        Mode.From = "0101";
        Mode.To = "201";
        Mode.CutNode = "2";
        Mode.LoadChange = 70;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built at the first input and shared by all later ones; a change made by one input would
    // carry over to the next.
    static const Network network;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    model::TModeWork mode;
    mode.Assign(network.Mode);
    {
        xls::TXLSFile file;
        const auto result = model::ImportLineReport(
            bytes, network.South, network.South.Lines.Items(0), file.Workbook().Sheets().GetItem(0));
        // An import may stop early, but then it has to give a reason.
        if (!result.Complete && result.Error.empty())
            std::abort();
    }
    {
        // A new workbook keeps the first import's output away from this one.
        xls::TXLSFile file;
        const model::TBackupReportRun run { mode, network.South, 0, network.North, 0 };
        const auto result = model::ImportBackupReport(bytes, run, file.Workbook().Sheets().GetItem(0));
        if (!result.Complete && result.Error.empty())
            std::abort();
    }
    if (!mode.IsEqual(network.Mode) || network.North.Lines.Items(0).Name.str() != "201")
        std::abort();
    return 0;
}
