#include "WireList.h"

namespace model {

// The engine reads a row as (A9,2(A,F8.5),A,F7.5): fields of 8, 8 and 7
// characters after the name, each needing a decimal point.
TWire WireFileLayout::Parse(const CatalogueLineFields& fields)
{
    TWire wire;
    wire.Name = fields.name;
    wire.R = StrToFloat(fields.values[0]);
    wire.X = StrToFloat(fields.values[1]);
    wire.CurrentLimit = StrToFloat(fields.values[2]);
    return wire;
}

std::string WireFileLayout::Format(const TWire& wire)
{
    return PadRight(wire.Name.str(), CatalogueNameLength)
        + CatalogueField(CatalogueValueText(wire.R, 8, true), 8)
        + CatalogueField(CatalogueValueText(wire.X, 8, true), 8)
        + CatalogueField(CatalogueValueText(wire.CurrentLimit, 7, true), 7) + ":";
}

} // namespace model
