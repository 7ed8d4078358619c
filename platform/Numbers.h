#pragma once
// Numbers in files: always "." as the decimal separator, whatever the locale.
//
// FloatToStr is the run-time's general format that the project file, the
// catalogues and the scheme labels use: 15 significant digits, trailing zeros
// dropped, a decimal point only when needed, and the exponent form ("1.5E-8",
// "1E15") when the value has more than 15 integer digits or is below 0.0001.
// FormatFixed is the run-time's "%f" with a number of decimals. Both round the
// way the original run-time does: to 18 significant digits first, then half
// away from zero at the last digit kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A decimal integer: leading blanks, an optional sign, digits, nothing after.
// Empty on anything else, including values outside 32 bits.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// A number: blanks around it, an optional sign, digits with at most one ".",
// at least one digit, and an optional exponent ("E" or "e", a sign, digits).
// Empty on anything else (no "," and no INF or NAN).
std::optional<double> ParseFloat(std::string_view text);

std::string FloatToStr(double value);
std::string FormatFixed(double value, int decimals);

// Decimal digits of a value rounded as the run-time rounds: `digits` holds the
// significant digits without trailing zeros (empty for zero) and the value is
// 0.d1d2d3... x 10^exponent.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Rounded to at most `precision` significant digits (1..18).
DecimalDigits ToDecimalDigits(double value, int precision);

// Rounded to `decimals` places after the point (and at most 18 significant digits).
DecimalDigits ToDecimalPlaces(double value, int decimals);

} // namespace platform
