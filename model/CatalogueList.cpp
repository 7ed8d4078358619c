/*
 * Turns catalogue numbers and names into the text of fixed-width record lines and splits such
 * lines back into fields. For writing, CatalogueValueText picks the digits and CatalogueField sets
 * them in their columns; CatalogueWrittenValue runs the first of these and parses its result, so a
 * caller can see the rounding without a file. For reading, SplitCatalogueLine cuts at ":" and
 * leaves the numbers as text. The functions share no state, and text that cannot be converted is
 * reported with EConvertError.
 */
#include "CatalogueList.h"

#include "platform/Numbers.h"

#include <cmath>

namespace model {

namespace {

// Drops trailing zeros of the decimals; a point left alone keeps one "0" when
// a point is needed and it fits, or goes when no point is needed.
std::string TrimDecimals(std::string text, int width, bool needsPoint)
{
    // Without this exit the loop below would eat the zeros of a whole number, turning "100" into
    // "1".
    if (text.find('.') == std::string::npos)
        return needsPoint ? text + "." : text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') {
        if (!needsPoint)
            text.pop_back();
        else if (static_cast<int>(text.size()) < width)
            text.push_back('0');
    }
    return text;
}

} // namespace

std::string CatalogueValueText(double value, int width, bool needsPoint)
{
    if (!std::isfinite(value))
        throw EConvertError("значение " + platform::FloatToStr(value) + " нельзя записать в справочник");
    std::string text = platform::FloatToStr(value);
    // A text with an exponent is passed over even when it would fit, and the fixed form is tried
    // instead.
    if (text.find('E') == std::string::npos) {
        if (needsPoint && text.find('.') == std::string::npos)
            text += static_cast<int>(text.size()) + 2 <= width ? ".0" : ".";
        if (static_cast<int>(text.size()) <= width)
            return text;
    }
    // Counting down makes the first text that fits the most precise one: 0.123456 in width 5 fails
    // with 5 and 4 decimals and gives "0.123" with 3.
    for (int decimals = width; decimals >= 0; --decimals) {
        text = TrimDecimals(platform::FormatFixed(value, decimals), width, needsPoint);
        if (static_cast<int>(text.size()) <= width)
            return text;
    }
    throw EConvertError("значение " + platform::FloatToStr(value) + " не помещается в поле справочника из "
        + std::to_string(width) + " знаков");
}

std::string CatalogueField(std::string_view valueText, int width)
{
    // Both branches fill `width` + 1 characters when the text fits: for width 5, "1.25" gives ":
    // 1.25" and "12.25" gives ":12.25". A longer text is not cut and would shift the columns after
    // it.
    if (static_cast<int>(platform::Utf8Length(valueText)) >= width)
        return ":" + std::string(valueText);
    return ": " + PadRight(valueText, static_cast<std::size_t>(width - 1));
}

double CatalogueWrittenValue(double value, int width, bool needsPoint)
{
    try {
        return StrToFloat(CatalogueValueText(value, width, needsPoint));
    } catch (const EConvertError&) {
        return value;
    }
}

std::optional<TValueProblem> BelowZeroProblem(double value)
{
    if (value < 0)
        return TValueProblem { {}, "не меньше 0" };
    return std::nullopt;
}

std::string ValueProblemText(std::string_view caption, std::string_view value, const TValueProblem& problem)
{
    return "«" + std::string(caption) + "» равно " + std::string(value) + ", а "
        + (problem.Given.empty() ? std::string() : problem.Given + " ") + "допустимы числа " + problem.Wanted
        + ".";
}

std::string CatalogueNameProblem(std::string_view name)
{
    if (name.find(':') != std::string_view::npos)
        return "название \"" + std::string(name) + "\" содержит знак \":\"";
    // The name is left out of this message, since its line break would split the text.
    if (name.find_first_of("\r\n") != std::string_view::npos)
        return "название содержит перевод строки";
    if (!platform::FitsCodePage(name, platform::CodePage::Cp866))
        return "название \"" + std::string(name) + "\" содержит знаки, которых нет в кодировке 866";
    return {};
}

std::optional<CatalogueLineFields> SplitCatalogueLine(std::string_view line)
{
    const std::size_t first = line.find(':');
    if (first == std::string_view::npos || first == 0)
        return std::nullopt;
    CatalogueLineFields fields;
    fields.name = platform::Utf8Left(line.substr(0, first), CatalogueNameLength);
    std::string_view rest = line.substr(first + 1);
    for (auto& value : fields.values) {
        // The third value needs its closing ":" as well: "A:1:2:3" fails at "3", while "A:1:2:3:"
        // loads. Anything after that last ":" is ignored.
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos)
            throw EConvertError("после значения '" + std::string(rest) + "' нет знака \":\"");
        value = std::string(rest.substr(0, colon));
        rest = rest.substr(colon + 1);
    }
    return fields;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec1;
    std::error_code ec2;
    // The weakly canonical form also works for a path whose last parts do not exist yet, such as a
    // catalogue about to be saved for the first time.
    const auto ca = std::filesystem::weakly_canonical(a, ec1);
    const auto cb = std::filesystem::weakly_canonical(b, ec2);
    if (ec1 || ec2)
        return a.lexically_normal() == b.lexically_normal();
    return ca == cb;
}

} // namespace model
