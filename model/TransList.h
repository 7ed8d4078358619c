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

// A transformer's values by their place in the record (0 the rated power,
// 1 U k, 2 the losses), named as its record dialog names them. The
// calculation divides by the rated power and by its square, takes U k and
// the losses as the transformer's impedance and its resistance, and its
// reactance as the square root of their squares' difference: a rated power
// of at least 1 kVA, a U k above 0 and losses of 0 or more, below
// 10 × S ном × U k% (its resistance below its impedance).
inline constexpr std::array<std::string_view, 3> TransValueCaptions { "S ном, кВА", "U k%", "dP k, Вт" };
// The value by itself; then, with the others, the bound they set it (the
// record dialog names the bound at the value the user changed).
std::optional<TValueProblem> TransOwnValueProblem(const TTrans& trans, int value);
std::optional<TValueProblem> TransValueProblem(const TTrans& trans, int value);
// The first value of the transformer that no transformer has, said with its
// caption (the losses first, which the relation of the three names); none
// when every value is one a transformer can have.
std::optional<std::string> TransValuesProblem(const TTrans& trans);

inline constexpr std::string_view TransFileName = "spravt.dat";

} // namespace model
