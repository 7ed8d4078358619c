#include "TransList.h"

namespace model {

// A rated power outside 0..65535 is refused rather than wrapped into 16 bits,
// which would turn 70000 kVA silently into 4464.
TTrans TransFileLayout::Parse(const CatalogueLineFields& fields)
{
    TTrans trans;
    trans.Name = fields.name;
    const std::string power = RemoveBlanks(fields.values[0]);
    const int value = StrToInt(power);
    if (value < 0 || value > 65535)
        throw EConvertError("номинальная мощность " + power + " вне пределов 0..65535");
    trans.RatedPower = static_cast<std::uint16_t>(value);
    trans.Uk = StrToFloat(fields.values[1]);
    trans.Pk = StrToFloat(fields.values[2]);
    return trans;
}

// The engine reads a row as (A9,3(A,F5.0)): three fields of 5 characters after
// the name; whole numbers are read as they are.
std::string TransFileLayout::Format(const TTrans& trans)
{
    return PadRight(trans.Name.str(), CatalogueNameLength)
        + CatalogueField(std::to_string(trans.RatedPower), 5)
        + CatalogueField(CatalogueValueText(trans.Uk, 5, false), 5)
        + CatalogueField(CatalogueValueText(trans.Pk, 5, false), 5) + ":";
}

int TTransList::GetPowerOfName(std::string_view name) const
{
    const int index = IndexOfName(name);
    return index < 0 ? 0 : Items(index).RatedPower;
}

} // namespace model
