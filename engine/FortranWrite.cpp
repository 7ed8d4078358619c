/*
 * Lays out numbers and texts as fixed-width columns and joins them into one record. FormatI and
 * FormatF make the text of a number and finish in RightJustify, which pads it or replaces it with
 * asterisks. RecordWriter only appends their results, so a number takes exactly its width even
 * when it does not fit and the columns after it stay in place.
 */
#include "engine/FortranWrite.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace ovt10 {

namespace {

std::string Asterisks(int width)
{
    return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
}

std::string RightJustify(const std::string& text, int width)
{
    // This test must come first: it also catches a negative width, and it keeps the unsigned
    // subtraction below from wrapping.
    if (static_cast<int>(text.size()) > width)
        return Asterisks(width);
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// Fixed decimal text of |value| with `precision` decimals, correctly rounded.
std::string FixedDigits(double magnitude, int precision)
{
    // A double has at most 309 integer digits; with the point and 160 decimals that makes 470
    // characters.
    char buffer[512];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

// |value| rounded half away from zero to `decimals` places: the integer digits
// and the decimal digits.
void RoundHalfAway(double magnitude, int decimals, std::string& integerPart, std::string& fractionPart)
{
    // Enough spare digits decide the rounding unless the value sits on a tie or
    // within their reach of one; the exact expansion (a float's fraction has at
    // most 149 decimals) settles those.
    constexpr int kSpare = 20;
    std::string text = FixedDigits(magnitude, decimals + kSpare);
    std::size_t point = text.find('.');
    std::string tail = text.substr(point + 1 + decimals);
    // The spare digits are themselves rounded, so a value a hair below a tie can show as 5000...0.
    // Only a tail of that shape, or 4999...9, needs the longer expansion.
    const bool nearTie = tail.find_first_not_of('0', 1) == std::string::npos
        || tail.find_first_not_of('9', 1) == std::string::npos;
    if ((tail[0] == '4' || tail[0] == '5') && nearTie) {
        text = FixedDigits(magnitude, 160);
        point = text.find('.');
        tail = text.substr(point + 1 + decimals);
    }
    std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(decimals));
    // Only the first dropped digit matters now: 0.125 to 2 decimals leaves "012" and the tail
    // "5000...", giving 0.13. A carry runs left through nines, so 9.996 turns "999" into "1000",
    // which is split from the right as 10 and 00.
    if (tail[0] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
            digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<std::size_t>(i)];
    }
    integerPart = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    fractionPart = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    const std::size_t nonZero = integerPart.find_first_not_of('0');
    integerPart = nonZero == std::string::npos ? "0" : integerPart.substr(nonZero);
}

} // namespace

std::string FormatI(long long value, int width)
{
    return RightJustify(std::to_string(value), width);
}

std::string FormatF(double value, int width, int decimals)
{
    // The decimal point needs a column of its own, so decimals must stay below width.
    if (!std::isfinite(value) || width <= 0 || decimals < 0 || decimals >= width)
        return Asterisks(width);
    const double magnitude = std::fabs(value);
    // Far too wide for the field: no need to spell it out.
    if (magnitude >= std::pow(10.0, width))
        return Asterisks(width);
    std::string integerPart;
    std::string fractionPart;
    RoundHalfAway(magnitude, decimals, integerPart, fractionPart);
    const std::string sign = value < 0 ? "-" : "";
    std::string text = sign + integerPart + "." + fractionPart;
    // For -0.125 as F4.2, "-0.13" is one character too long and "-.13" fits. Without decimals the
    // zero must stay, or only the point would be left.
    if (static_cast<int>(text.size()) > width && integerPart == "0" && decimals > 0)
        text = sign + "." + fractionPart;
    return RightJustify(text, width);
}

// Returning the writer allows chaining: I(7, 3).X(2).F(1.5, 5, 1) gives a record of 10 characters.
RecordWriter& RecordWriter::I(long long value, int width)
{
    text_ += FormatI(value, width);
    return *this;
}

RecordWriter& RecordWriter::F(double value, int width, int decimals)
{
    text_ += FormatF(value, width, decimals);
    return *this;
}

RecordWriter& RecordWriter::X(int count)
{
    text_.append(static_cast<std::size_t>(count > 0 ? count : 0), ' ');
    return *this;
}

RecordWriter& RecordWriter::A(std::string_view text)
{
    text_ += text;
    return *this;
}

RecordWriter& RecordWriter::A(std::string_view text, int width)
{
    const auto w = static_cast<std::size_t>(width > 0 ? width : 0);
    if (text.size() >= w) {
        text_ += text.substr(0, w);
    } else {
        text_.append(w - text.size(), ' ');
        text_ += text;
    }
    return *this;
}

} // namespace ovt10
