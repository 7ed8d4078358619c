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

// A VDT's values by their place in the record (0 R, 1 X, 2 the permissible
// current), named as its record dialog names them. No VDT has one below 0.
inline constexpr std::array<std::string_view, 3> TransVdtValueCaptions { "R", "X", "Доп. ток" };
std::optional<TValueProblem> TransVdtValueProblem(const TTransVdt& vdt, int value);

inline constexpr std::string_view TransVdtFileName = "spravdt.dat";

} // namespace model
