#pragma once
// The wire and cable catalogue "spravp.dat": brand, R and X per km, permissible
// current. Sections and back-up links name a brand; the engine gets its 1-based
// row number in this list.

#include "model/CatalogueList.h"
#include "model/ShortString.h"

namespace model {

struct TWire {
    ShortString<9> Name;
    double R = 0; // ohm
    double X = 0; // ohm
    double CurrentLimit = 0; // kA
};

struct WireFileLayout {
    // The "1000" line is read by the engine as a header number it does not use;
    // it must stay in place.
    static constexpr std::array<std::string_view, 9> Header { ":", "1000", ":", ": Справочник проводов", ":",
        ":----------------------------------:", ": Марка  :R(Ом)  :X(Ом)  :Доп. ток.:",
        ":        :       :       :     (kA):", ":----------------------------------:" };
    static TWire Parse(const CatalogueLineFields& fields);
    static std::string Format(const TWire& wire);
};

class TWireList : public TCatalogueList<TWire, WireFileLayout> { };

// A wire's values by their place in the record (0 R, 1 X, 2 the permissible
// current), named as its record dialog names them. No wire has one below 0.
// The calculation takes R and X per km as the file holds them.
inline constexpr std::array<std::string_view, 3> WireValueCaptions { "R", "X", "Доп. ток" };
std::optional<TValueProblem> WireValueProblem(const TWire& wire, int value);
// The first value of the wire that no wire has, said with its caption; none
// when every value is one a wire can have.
std::optional<std::string> WireValuesProblem(const TWire& wire);

inline constexpr std::string_view WireFileName = "spravp.dat";

} // namespace model
