/*
 * Converts catalogue rows to VDT records and back, and checks a value in the form its file would
 * hold, not as entered.
 */
#include "TransVdtList.h"

namespace model {

TTransVdt TransVdtFileLayout::Parse(const CatalogueLineFields& fields)
{
    TTransVdt vdt;
    vdt.Name = fields.name;
    // Blanks inside the R field are dropped before conversion; X and the current are passed on as
    // they stand.
    vdt.R = StrToFloat(RemoveBlanks(fields.values[0]));
    vdt.X = StrToFloat(fields.values[1]);
    vdt.CurrentLimit = StrToFloat(fields.values[2]);
    return vdt;
}

// The engine reads a row with the wire catalogue's format.
std::string TransVdtFileLayout::Format(const TTransVdt& vdt)
{
    return PadRight(vdt.Name.str(), CatalogueNameLength)
        + CatalogueField(CatalogueValueText(vdt.R, 8, true), 8)
        + CatalogueField(CatalogueValueText(vdt.X, 8, true), 8)
        + CatalogueField(CatalogueValueText(vdt.CurrentLimit, 7, true), 7) + ":";
}

std::optional<TValueProblem> TransVdtValueProblem(const TTransVdt& vdt, int value)
{
    // These widths must match those in Format; `value` indexes both arrays unchecked, so it must
    // be 0 to 2.
    constexpr int widths[] = { 8, 8, 7 };
    const double values[] = { vdt.R, vdt.X, vdt.CurrentLimit };
    return BelowZeroProblem(CatalogueWrittenValue(values[value], widths[value], true));
}

} // namespace model
