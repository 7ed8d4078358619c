#pragma once
// The transformer catalogue "spravt.dat": brand, rated power (kVA),
// short-circuit voltage (%) and short-circuit losses. Loads name a brand; the
// engine gets its 1-based row number in this list.

#include "model/CatalogueList.h"
#include "model/ShortString.h"

#include <cstdint>

namespace model {

struct TTrans {
    ShortString<9> Name;
    std::uint16_t RatedPower = 0; // kVA
    double Uk = 0; // %
    double Pk = 0;
};

struct TransFileLayout {
    static constexpr std::array<std::string_view, 5> Header { ":Справочник трансформаторов", ":",
        ":----------------------------------:", ": Марка  :Sном  :Uk%  :dPk:",
        ":----------------------------------:" };
    static TTrans Parse(const CatalogueLineFields& fields);
    static std::string Format(const TTrans& trans);
};

class TTransList : public TCatalogueList<TTrans, TransFileLayout> {
public:
    // The rated power of the brand IndexOfName finds; 0 when there is none.
    int GetPowerOfName(std::string_view name) const;
};

inline constexpr std::string_view TransFileName = "spravt.dat";

} // namespace model
