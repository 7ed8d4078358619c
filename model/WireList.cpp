#include "WireList.h"

#include "platform/Numbers.h"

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

namespace {

// Field widths of R, X and the permissible current.
constexpr int WireValueWidths[] = { 8, 8, 7 };

double WrittenValue(const TWire& wire, int value)
{
    const double values[] = { wire.R, wire.X, wire.CurrentLimit };
    return CatalogueWrittenValue(values[value], WireValueWidths[value], true);
}

} // namespace

std::optional<TValueProblem> WireValueProblem(const TWire& wire, int value)
{
    return BelowZeroProblem(WrittenValue(wire, value));
}

std::optional<std::string> WireValuesProblem(const TWire& wire)
{
    for (int value = 0; value < static_cast<int>(WireValueCaptions.size()); ++value)
        if (const auto problem = WireValueProblem(wire, value))
            return ValueProblemText(
                WireValueCaptions[value], platform::FloatToStr(WrittenValue(wire, value)), *problem);
    return std::nullopt;
}

} // namespace model
