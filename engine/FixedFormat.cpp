/*
 * Decoding runs in two phases: a format text is first expanded into a flat item list, then that
 * list is walked over a record with one moving position. ParseFormat does the first, so repeats
 * and groups are gone before DecodeRecord sees the items. For a numeric item DecodeRecord cuts the
 * field, which moves the position, and hands the blank-free text to ParseIntegerField or
 * ParseRealField. A bad format throws, while bad record data comes back as an empty optional.
 */
#include "engine/FixedFormat.h"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace ovt10 {

namespace {

// A recursive descent parser whose methods share the cursor pos_. Repeats are copied out, so
// "(A9,2(A,F8.5))" becomes five items: A9, A1, F8.5, A1, F8.5. The cursor is not rewound, so one
// object parses one text.
class FormatParser {
public:
    explicit FormatParser(std::string_view text)
        : text_(text)
    {
    }

    Format Parse()
    {
        SkipBlanks();
        Expect('(');
        Format items = Group();
        Expect(')');
        SkipBlanks();
        if (pos_ != text_.size())
            Fail();
        return items;
    }

private:
    // Items up to the closing parenthesis of the current group.
    Format Group()
    {
        // The closing parenthesis is left for the caller, so Parse and the nested case both check
        // it with Expect.
        Format items;
        for (;;) {
            SkipBlanks();
            int count = 1;
            // Tells "1X" from a bare "X", which count alone cannot do, since it is 1 for both.
            bool counted = false;
            if (IsDigit()) {
                count = Number();
                counted = true;
            }
            SkipBlanks();
            if (Peek() == '(') {
                ++pos_;
                const Format inner = Group();
                Expect(')');
                for (int k = 0; k < count; ++k)
                    items.insert(items.end(), inner.begin(), inner.end());
            } else {
                const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(Peek())));
                ++pos_;
                FormatItem item;
                if (c == 'I') {
                    item.kind = FormatItem::Integer;
                    item.width = Number();
                } else if (c == 'F') {
                    item.kind = FormatItem::Real;
                    item.width = Number();
                    Expect('.');
                    item.decimals = Number();
                } else if (c == 'A') {
                    item.kind = FormatItem::Characters;
                    item.width = IsDigit() ? Number() : 1;
                } else if (c == 'X') {
                    if (!counted)
                        Fail();
                    item.kind = FormatItem::Skip;
                    item.width = count;
                    // The count has become the width, so "3X" gives one Skip item of width 3, not
                    // three items.
                    count = 1;
                } else {
                    Fail();
                }
                if (item.width <= 0)
                    Fail();
                for (int k = 0; k < count; ++k)
                    items.push_back(item);
            }
            SkipBlanks();
            if (Peek() != ',')
                return items;
            ++pos_;
        }
    }

    // The zero character at the end matches no digit, separator or item letter, so callers need no
    // bounds check of their own.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool IsDigit() const { return Peek() >= '0' && Peek() <= '9'; }
    void SkipBlanks()
    {
        while (Peek() == ' ')
            ++pos_;
    }
    void Expect(char c)
    {
        if (Peek() != c)
            Fail();
        ++pos_;
    }
    int Number()
    {
        if (!IsDigit())
            Fail();
        int value = 0;
        while (IsDigit()) {
            value = value * 10 + (Peek() - '0');
            // The cap keeps the int from overflowing on a long run of digits; it holds for widths,
            // decimals and repeat counts alike.
            if (value > 10000)
                Fail();
            ++pos_;
        }
        return value;
    }
    [[noreturn]] void Fail() const { throw std::invalid_argument("bad format: " + std::string(text_)); }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Cuts the next numeric field of at most `width` characters at `pos`.
std::string CutNumericField(std::string_view text, std::size_t& pos, int width)
{
    // Blanks are dropped but still use up width. With width 10, "12,345" gives "12" and leaves pos
    // just after the comma, so the next field starts there and not at column 11.
    std::string field;
    for (int k = 0; k < width && pos < text.size(); ++k) {
        const char c = text[pos++];
        if (c == ',' || c == '\r' || c == '\n')
            break;
        if (!IsBlank(c))
            field.push_back(c);
    }
    return field;
}

} // namespace

Format ParseFormat(std::string_view text)
{
    return FormatParser(text).Parse();
}

std::optional<std::int32_t> ParseIntegerField(std::string_view field)
{
    std::size_t pos = 0;
    bool negative = false;
    std::string digits;
    for (char c : field) {
        if (IsBlank(c))
            continue;
        // A sign counts only before the first digit; pos is 1 after it, so a second sign falls
        // through to the digit check and fails.
        if ((c == '+' || c == '-') && pos == 0 && digits.empty()) {
            negative = c == '-';
            ++pos;
            continue;
        }
        if (!IsDigit(c))
            return std::nullopt;
        digits.push_back(c);
        ++pos;
    }
    if (digits.empty())
        return 0;
    std::int64_t value = 0;
    for (char d : digits) {
        value = value * 10 + (d - '0');
        // The bound is 2147483648, one above the int32 maximum, because the sign is not applied
        // yet: -2147483648 must pass here, while the positive value is refused by the range check
        // below. Testing inside the loop also keeps a long field from overflowing value.
        if (value > std::int64_t(1) << 31)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<float> ParseRealField(std::string_view field, int decimals)
{
    // The number is kept as a digit string and a power of ten. With decimals 3, "12345" becomes
    // 12345e-3, or 12.345, while "1.5" becomes 15e-1 and ignores decimals.
    std::string text;
    for (char c : field)
        if (!IsBlank(c))
            text.push_back(c);

    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string digits;
    int fraction = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            digits.push_back(c);
            if (point)
                ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Exponent: a letter E/D (with an optional sign) or a sign alone, then digits.
    std::int64_t exponent = 0;
    if (i < text.size()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        bool hasLetter = c == 'E' || c == 'D';
        if (!hasLetter && c != '+' && c != '-')
            return std::nullopt;
        if (hasLetter)
            ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        // An exponent needs digits on both sides: "E5" and "1E" are errors, not zeros.
        if (i >= text.size() || digits.empty())
            return std::nullopt;
        for (; i < text.size(); ++i) {
            if (!IsDigit(text[i]))
                return std::nullopt;
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (digits.empty())
        return 0.0f;

    // Without a point the field's d decimals are assumed.
    const std::int64_t scale = exponent - (point ? fraction : decimals);
    // Leading zeros carry no value and would only lengthen the text.
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return negative ? -0.0f : 0.0f;
    digits.erase(0, first);
    // The count of digits before the decimal point, negative when zeros follow the point; for
    // 12345e-3 it is 2. The largest float, about 3.4e38, has 39, so the two cut-offs below drop
    // only values far out of range and from_chars decides the near ones.
    const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + scale;
    if (magnitude > 40)
        return std::nullopt; // beyond single precision
    if (magnitude < -50)
        return negative ? -0.0f : 0.0f;
    const std::string normal = digits + "e" + std::to_string(scale);
    float value = 0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // Overflow and underflow share this error code, so magnitude tells them apart: too large is an
    // error, too small becomes zero.
    if (result.ec == std::errc::result_out_of_range) {
        if (magnitude > 0)
            return std::nullopt;
        value = 0;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<std::vector<FieldValue>> DecodeRecord(
    std::string_view text, const Format& format, std::size_t items)
{
    std::vector<FieldValue> values;
    values.reserve(items);
    std::size_t pos = 0;
    for (const FormatItem& item : format) {
        // Format items after the last one asked for are not decoded, so bad text in their columns
        // raises no error.
        if (values.size() == items)
            break;
        switch (item.kind) {
        case FormatItem::Skip:
            // A skip goes by columns alone and may pass the end of the text; later fields then
            // read as blanks or zeros.
            pos += static_cast<std::size_t>(item.width);
            break;
        case FormatItem::Characters: {
            FieldValue v;
            for (int k = 0; k < item.width; ++k, ++pos)
                v.text.push_back(pos < text.size() ? text[pos] : ' ');
            values.push_back(std::move(v));
            break;
        }
        case FormatItem::Integer: {
            const auto parsed = ParseIntegerField(CutNumericField(text, pos, item.width));
            if (!parsed)
                return std::nullopt;
            FieldValue v;
            v.integer = *parsed;
            values.push_back(std::move(v));
            break;
        }
        case FormatItem::Real: {
            const auto parsed = ParseRealField(CutNumericField(text, pos, item.width), item.decimals);
            if (!parsed)
                return std::nullopt;
            FieldValue v;
            v.real = *parsed;
            values.push_back(std::move(v));
            break;
        }
        }
    }
    // Fewer items in the format than asked for is a mistake in the caller.
    if (values.size() != items)
        throw std::logic_error("format holds fewer items than the read");
    return values;
}

} // namespace ovt10
