#pragma once
// The VDT (voltage-boosting transformer) catalogue "spravdt.dat": brand, R, X,
// permissible current. Laid out as the wire catalogue, without its "1000" line.

#include "model/CatalogueList.h"
#include "model/ShortString.h"

namespace model {

struct TTransVdt {
    ShortString<9> Name;
    double R = 0; // ohm
    double X = 0; // ohm
    double CurrentLimit = 0; // kA
};

struct TransVdtFileLayout {
    static constexpr std::array<std::string_view, 6> Header { ": Справочник вольтодобавочных",
        ": трансформаторов", ":----------------------------------:", ": Марка  :R(Ом)  :X(Ом)  :Доп. ток.:",
        ":        :       :       :     (kA):", ":----------------------------------:" };
    static TTransVdt Parse(const CatalogueLineFields& fields);
    static std::string Format(const TTransVdt& vdt);
};

class TTransVdtList : public TCatalogueList<TTransVdt, TransVdtFileLayout> { };

inline constexpr std::string_view TransVdtFileName = "spravdt.dat";

} // namespace model
