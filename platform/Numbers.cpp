/*
 * Reads integers and doubles from text and writes doubles back as decimal text. Parsing reports
 * bad input by an empty optional. Formatting runs in fixed steps: a finite double becomes 18
 * significant digits and an exponent, is rounded in decimal, loses its trailing zeros, and is then
 * laid out as text. The two formatters differ in how they choose the digits to keep and where they
 * put the point. No state is kept between calls.
 */
#include "Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The value's 18 significant digits, as the run-time's 80-bit conversion gives them.
DecimalDigits EighteenDigits(double value)
{
    DecimalDigits d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Zero has no digits; the sign of -0.0 may still be set here and is cleared by
    // DropTrailingZeros.
    if (magnitude == 0)
        return d;
    char buffer[64];
    // Precision 17 counts digits after the point, which makes 18 with the one before it. The value
    // must be finite, as the slicing below relies on an 'e'; both formatters deal with NAN and INF
    // earlier.
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // "d.ddddddddddddddddde[+-]xx"
    const std::size_t e = text.find('e');
    d.digits.push_back(text[0]);
    d.digits.append(text.substr(2, e - 2));
    int exponent = 0;
    // from_chars takes a minus but no plus, so a '+' is stepped over.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // One is added because DecimalDigits has no digit before its point: 1234.5 is 1.2345e+03 and
    // gets exponent 4.
    d.exponent = exponent + 1;
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero at the next one.
void RoundDigits(DecimalDigits& d, int keep)
{
    // The first digit lies beyond the place that decides the rounding, so even a 9 is under half:
    // 0.09 to no decimals is 0.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<std::size_t>(keep) >= d.digits.size())
        return;
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carries through nines: 9996 with 3 kept becomes 999, then 000, then 1000 with the
        // exponent one higher. With 0 kept the loop is skipped and only the '1' remains, so 0.6
        // becomes 1.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
}

void DropTrailingZeros(DecimalDigits& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        // A value rounded away becomes zero without a sign, so -0.004 to two decimals prints 0.00.
        d.exponent = 0;
        d.negative = false;
    }
}

} // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Checking at each digit keeps long input from overflowing 64 bits. 2147483648 passes here
        // because its negative is valid; the check after the sign refuses the positive one.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL || value < -2147483648LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<double> ParseFloat(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    std::string_view t = text.substr(begin, end - begin);
    // Check the whole shape first: from_chars alone would accept "inf", "nan"
    // and hexadecimal forms, and stop silently before trailing rubbish.
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    const std::size_t mantissa = i;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (IsDigit(t[i])) {
            ++digits;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < t.size()) {
        if (t[i] != 'e' && t[i] != 'E')
            return std::nullopt;
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;
        if (j >= t.size())
            return std::nullopt;
        for (; j < t.size(); ++j)
            if (!IsDigit(t[j]))
                return std::nullopt;
    }
    // The sign is left out because from_chars refuses a plus; it is put back on the result.
    std::string plain(t.substr(mantissa));
    if (!plain.empty() && plain[0] == '.')
        plain.insert(plain.begin(), '0');
    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small underflows to zero; too large is not a number we can hold.
        const auto e = plain.find_first_of("eE");
        if (e != std::string::npos && plain.find('-', e) != std::string::npos)
            return negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size())
        return std::nullopt;
    return negative ? -value : value;
}

DecimalDigits ToDecimalDigits(double value, int precision)
{
    DecimalDigits d = EighteenDigits(value);
    RoundDigits(d, precision);
    DropTrailingZeros(d);
    return d;
}

DecimalDigits ToDecimalPlaces(double value, int decimals)
{
    DecimalDigits d = EighteenDigits(value);
    // The exponent counts the digits before the point, so 1234.5 to one place keeps 4 + 1 = 5. For
    // 0.006 to two places it keeps -2 + 2 = 0, and the 6 rounds up to 0.01.
    if (!d.digits.empty())
        RoundDigits(d, d.exponent + decimals);
    DropTrailingZeros(d);
    return d;
}

std::string FloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    const DecimalDigits d = ToDecimalDigits(value, 15);
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    const int count = static_cast<int>(d.digits.size());
    // 1E15 has exponent 16 and takes the exponent form; 0.0001 has exponent -3 and stays plain.
    if (d.exponent > 15 || d.exponent < -3) {
        out.push_back(d.digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        out.push_back('E');
        out.append(std::to_string(d.exponent - 1));
    } else if (d.exponent <= 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-d.exponent), '0');
        out.append(d.digits);
    } else if (count <= d.exponent) {
        out.append(d.digits);
        // Restores dropped zeros: 1200 is held as 12 with exponent 4.
        out.append(static_cast<std::size_t>(d.exponent - count), '0');
    } else {
        out.append(d.digits, 0, static_cast<std::size_t>(d.exponent));
        out.push_back('.');
        out.append(d.digits, static_cast<std::size_t>(d.exponent));
    }
    return out;
}

std::string FormatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (decimals < 0)
        decimals = 0;
    const DecimalDigits d = ToDecimalPlaces(value, decimals);
    std::string out = d.negative ? "-" : "";
    // Integer part.
    if (d.exponent <= 0 || d.digits.empty()) {
        out.push_back('0');
    } else {
        for (int i = 0; i < d.exponent; ++i)
            out.push_back(
                i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0');
    }
    if (decimals > 0) {
        out.push_back('.');
        for (int k = 0; k < decimals; ++k) {
            const int i = d.exponent + k; // index into digits of the k-th decimal
            // Places outside the held digits are zeros: 0.05 to two decimals has exponent -1, so
            // index -1 gives '0' and index 0 gives the 5.
            out.push_back(i >= 0 && i < static_cast<int>(d.digits.size())
                    ? d.digits[static_cast<std::size_t>(i)]
                    : '0');
        }
    }
    return out;
}

} // namespace platform
