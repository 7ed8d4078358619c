#include "TransList.h"

#include "platform/Numbers.h"

#include <cmath>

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

namespace {

// The record as its file holds it, and so as the engine reads it.
TTrans Written(const TTrans& trans)
{
    TTrans written = trans;
    written.Uk = CatalogueWrittenValue(trans.Uk, 5, false);
    written.Pk = CatalogueWrittenValue(trans.Pk, 5, false);
    return written;
}

std::string Text(double value)
{
    return platform::FloatToStr(value);
}

// The reactance is real and above 0 (T1 > T2 in the engine's terms).
bool LossesBelowImpedance(double power, double uk, double pk)
{
    return pk < 10 * uk * power;
}

} // namespace

std::optional<TValueProblem> TransOwnValueProblem(const TTrans& trans, int value)
{
    const TTrans t = Written(trans);
    if (value == 0 && t.RatedPower < 1)
        return TValueProblem { {}, "от 1 до 65535" };
    if (value == 1 && t.Uk <= 0)
        return TValueProblem { {}, "больше 0" };
    if (value == 2 && t.Pk < 0)
        return TValueProblem { {}, "не меньше 0" };
    return std::nullopt;
}

std::optional<TValueProblem> TransValueProblem(const TTrans& trans, int value)
{
    if (auto own = TransOwnValueProblem(trans, value))
        return own;
    const TTrans t = Written(trans);
    const double power = t.RatedPower;
    for (int other = 0; other < static_cast<int>(TransValueCaptions.size()); ++other)
        if (TransOwnValueProblem(trans, other))
            return std::nullopt;
    if (LossesBelowImpedance(power, t.Uk, t.Pk))
        return std::nullopt;
    switch (value) {
    case 0: {
        // The largest power still too small, as the check itself finds it.
        double most = std::floor(t.Pk / (10 * t.Uk));
        while (!LossesBelowImpedance(most + 1, t.Uk, t.Pk))
            ++most;
        while (most > 0 && LossesBelowImpedance(most, t.Uk, t.Pk))
            --most;
        return TValueProblem { "при U k " + Text(t.Uk) + " % и dP k " + Text(t.Pk) + " Вт",
            "больше " + Text(most) };
    }
    case 1: {
        // Cut to three decimals (a U k holds no more): the bound said is
        // itself refused, and every value above it taken.
        double thousandths = std::floor(t.Pk / (10 * power) * 1000);
        while (thousandths > 0 && LossesBelowImpedance(power, thousandths / 1000, t.Pk))
            --thousandths;
        while (!LossesBelowImpedance(power, (thousandths + 1) / 1000, t.Pk))
            ++thousandths;
        return TValueProblem { "при S ном " + Text(power) + " кВА и dP k " + Text(t.Pk) + " Вт",
            "больше " + Text(thousandths / 1000) };
    }
    default:
        return TValueProblem { "при S ном " + Text(power) + " кВА и U k " + Text(t.Uk) + " %",
            "меньше " + Text(10 * t.Uk * power) };
    }
}

std::optional<std::string> TransValuesProblem(const TTrans& trans)
{
    const TTrans t = Written(trans);
    const double values[] = { static_cast<double>(t.RatedPower), t.Uk, t.Pk };
    for (const int value : { 2, 1, 0 })
        if (const auto problem = TransValueProblem(trans, value))
            return ValueProblemText(TransValueCaptions[value], Text(values[value]), *problem);
    return std::nullopt;
}

} // namespace model
