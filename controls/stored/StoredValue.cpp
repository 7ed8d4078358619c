/*
 * Turns the text of a stored value into a TStoredValue and back, and hands out the items of a
 * stored list one at a time. Parser makes a single pass with one shared position, pos_: ParseValue
 * picks a reader from the first character, and that reader leaves pos_ just past what it took.
 * Lists recurse through ParseValue with a depth count, and faults leave as exceptions carrying the
 * offset. Print walks the finished tree by Kind and mirrors Parser, so a change of syntax in one
 * needs its counterpart in the other. TStoredListReader points into a value that somebody else
 * owns.
 */
#include "controls/stored/StoredValue.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// Lists nest in the layouts one or two deep; the limit keeps hostile text
// from exhausting the stack.
constexpr int MaxNesting = 64;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

bool IsIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c)
{
    return IsIdentStart(c) || IsDigit(c);
}

// Encodes one code point in one to four bytes, with six bits in each continuation byte. 0xE9 takes
// the two-byte branch: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9. The
// range isn't checked here; ParseCharCode refuses surrogates and codes above 0x10FFFF before it
// calls.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Holds a view of the text, not a copy, so the characters have to outlive the parser. An object
// serves one ParseAll call, since pos_ isn't rewound.
class Parser {
public:
    explicit Parser(std::string_view text)
        : s_(text)
    {
    }

    TStoredValue ParseAll()
    {
        SkipBlanks();
        TStoredValue v = ParseValue(0);
        SkipBlanks();
        if (pos_ < s_.size())
            Fail("unexpected text after the value");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw EStoredValueError("stored value, offset " + std::to_string(pos_) + ": " + what, pos_);
    }

    [[noreturn]] void FailAt(std::size_t position, const std::string& what)
    {
        pos_ = position;
        Fail(what);
    }

    bool AtEnd() const { return pos_ >= s_.size(); }
    // The '\0' given at the end matches no character the readers look for, so they can test Peek
    // without a bounds check. A NUL byte in the text looks the same, so where the difference
    // matters the code asks AtEnd.
    char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }

    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(s_[pos_]))
            ++pos_;
    }

    // Expects blanks to be skipped already, and a depth equal to the number of lists open around
    // this value. No character begins two kinds, so the choice is final and nothing is read twice.
    TStoredValue ParseValue(int depth)
    {
        if (AtEnd())
            Fail("a value is missing");
        const char c = s_[pos_];
        if (c == '\'' || c == '#')
            return ParseString();
        if (c == '(')
            return ParseList(depth);
        if (c == '[')
            return ParseSet();
        if (c == '{')
            return ParseBinary();
        if (c == '-' || c == '$' || IsDigit(c))
            return ParseNumber();
        if (IsIdentStart(c))
            return TStoredValue::MakeIdentifier(ParseIdentifier());
        Fail(std::string("unexpected character '") + c + "'");
    }

    // Each part between dots needs its own leading letter or underscore: Form1.Button1 is one
    // name, while "Form1." and "Form1.2" fail.
    std::string ParseIdentifier()
    {
        const std::size_t start = pos_;
        for (;;) {
            if (!IsIdentStart(Peek()))
                Fail("an identifier is expected");
            while (IsIdentChar(Peek()))
                ++pos_;
            if (Peek() != '.')
                break;
            ++pos_; // a dotted name: a component of another form or a property path
        }
        return std::string(s_.substr(start, pos_ - start));
    }

    // Scans by hand to find where the number ends and whether it is a float, then gives that span,
    // sign included, to std::from_chars. A point or an exponent decides: 12 is an Integer, 12.0
    // and 12e0 are Floats. Hexadecimal digits are added up here, since from_chars takes no '$'.
    TStoredValue ParseNumber()
    {
        const std::size_t start = pos_;
        bool negative = false;
        if (Peek() == '-') {
            negative = true;
            ++pos_;
        }
        if (Peek() == '$') {
            ++pos_;
            const std::size_t digits = pos_;
            std::uint64_t value = 0;
            while (IsHexDigit(Peek())) {
                // Checked before the multiplication: fifteen F digits give exactly max >> 4 and
                // may take one more digit, while a larger value would lose its top bits. Leading
                // zeros don't count against the limit.
                if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
                    Fail("the number is too large");
                value = value * 16 + static_cast<unsigned>(HexValue(s_[pos_]));
                ++pos_;
            }
            if (pos_ == digits)
                Fail("hexadecimal digits are expected after '$'");
            CheckNumberEnd();
            // Hexadecimal integers are bit patterns: $FFFFFFFF is -1 in 32 bits,
            // but here a 64-bit value, so only the 64-bit range is checked.
            const std::int64_t v = std::bit_cast<std::int64_t>(value);
            if (negative) {
                // -$FF gives -255, but the smallest 64-bit value has no positive counterpart, and
                // negating it would be signed overflow.
                if (v == std::numeric_limits<std::int64_t>::min())
                    Fail("the number is too large");
                return TStoredValue::MakeInteger(-v);
            }
            return TStoredValue::MakeInteger(v);
        }
        if (!IsDigit(Peek()))
            Fail("digits are expected after '-'");
        while (IsDigit(Peek()))
            ++pos_;
        bool isFloat = false;
        if (Peek() == '.') {
            isFloat = true;
            ++pos_;
            if (!IsDigit(Peek()))
                Fail("digits are expected after the decimal point");
            while (IsDigit(Peek()))
                ++pos_;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            isFloat = true;
            ++pos_;
            if (Peek() == '+' || Peek() == '-')
                ++pos_;
            if (!IsDigit(Peek()))
                Fail("digits are expected in the exponent");
            while (IsDigit(Peek()))
                ++pos_;
        }
        const std::size_t end = pos_;
        CheckNumberEnd();
        const char* first = s_.data() + start;
        const char* last = s_.data() + end;
        if (isFloat) {
            double d = 0;
            const auto r = std::from_chars(first, last, d);
            if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d))
                FailAt(start, "the number is out of range");
            return TStoredValue::MakeFloat(d);
        }
        std::int64_t v = 0;
        const auto r = std::from_chars(first, last, v);
        if (r.ec != std::errc() || r.ptr != last)
            FailAt(start, "the number is out of range");
        return TStoredValue::MakeInteger(v);
    }

    // Without this check, 12abc in a list would pass as the integer 12 followed by the identifier
    // abc.
    void CheckNumberEnd()
    {
        if (IsIdentChar(Peek()) || Peek() == '.' || Peek() == '$')
            Fail("a number runs into other text");
    }

    // Joins quoted pieces, # codes and '+' continuations until something else follows. Each turn
    // of the outer loop takes one piece, so 'a'#13'b' needs three turns and gives three
    // characters. An empty pair of quotes adds nothing.
    TStoredValue ParseString()
    {
        std::string out;
        for (;;) {
            if (Peek() == '\'') {
                ++pos_;
                for (;;) {
                    if (AtEnd())
                        Fail("the string is not closed");
                    const char c = s_[pos_];
                    if (c == '\r' || c == '\n')
                        Fail("a line break inside a string");
                    ++pos_;
                    if (c == '\'') {
                        if (Peek() != '\'')
                            break;
                        ++pos_;
                    }
                    out += c;
                }
            } else if (Peek() == '#') {
                ++pos_;
                out += std::string_view(ParseCharCode());
            } else {
                // 'a' + 'b': a string continued, as long texts are written over several lines
                std::size_t save = pos_;
                SkipBlanks();
                if (Peek() == '+') {
                    ++pos_;
                    SkipBlanks();
                    if (Peek() != '\'' && Peek() != '#')
                        Fail("a string is expected after '+'");
                    continue;
                }
                // Without a '+' the skipped blanks are given back, so pos_ ends right after the
                // last piece. In a list, 'a' 'b' therefore stays two items.
                pos_ = save;
                break;
            }
        }
        return TStoredValue::MakeString(std::move(out));
    }

    std::string ParseCharCode()
    {
        std::uint32_t cp = 0;
        const std::size_t start = pos_;
        if (Peek() == '$') {
            ++pos_;
            while (IsHexDigit(Peek())) {
                cp = cp * 16 + static_cast<unsigned>(HexValue(s_[pos_]));
                ++pos_;
                // Tested after each digit so that cp can't wrap: the largest value allowed to go
                // on, 0x10FFFF, still fits in 32 bits after one more digit.
                if (cp > 0x10FFFF)
                    FailAt(start, "the character code is out of range");
            }
        } else {
            while (IsDigit(Peek())) {
                cp = cp * 10 + static_cast<unsigned>(s_[pos_] - '0');
                ++pos_;
                if (cp > 0x10FFFF)
                    FailAt(start, "the character code is out of range");
            }
        }
        // The first test also keeps s_[start] in bounds, since pos_ has moved past start by the
        // time the second is made. The second catches a '$' without digits.
        if (pos_ == start || (s_[start] == '$' && pos_ == start + 1))
            Fail("a character code is expected after '#'");
        if (cp >= 0xD800 && cp <= 0xDFFF)
            FailAt(start, "the character code is out of range");
        std::string out;
        AppendUtf8(out, cp);
        return out;
    }

    // Blanks between items are skipped but not required, as each reader stops at the end of its
    // own item. The outermost list has depth 0 and its items get depth 1, so 64 lists may be open
    // at once and the next one fails.
    TStoredValue ParseList(int depth)
    {
        if (depth >= MaxNesting)
            Fail("the lists are nested too deeply");
        ++pos_;
        std::vector<TStoredValue> items;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail("the list is not closed");
            if (Peek() == ')') {
                ++pos_;
                return TStoredValue::MakeList(std::move(items));
            }
            items.push_back(ParseValue(depth + 1));
        }
    }

    TStoredValue ParseSet()
    {
        ++pos_;
        std::vector<std::string> names;
        SkipBlanks();
        if (Peek() == ']') {
            ++pos_;
            return TStoredValue::MakeSet({});
        }
        // The empty set is settled before the loop, so a name has to follow here and after each
        // comma; [a,] fails in ParseIdentifier. Order and duplicates are kept as written.
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail("the set is not closed");
            names.push_back(ParseIdentifier());
            SkipBlanks();
            if (Peek() == ']') {
                ++pos_;
                return TStoredValue::MakeSet(std::move(names));
            }
            if (Peek() != ',')
                Fail(AtEnd() ? "the set is not closed" : "',' or ']' is expected in the set");
            ++pos_;
        }
    }

    TStoredValue ParseBinary()
    {
        ++pos_;
        std::vector<std::uint8_t> bytes;
        // The first digit of a byte, or -1 while none is waiting. In {0A1B} the 0 waits, A
        // completes 10, then 1 and B give 27. Blanks leave it alone, so they may even split a
        // byte.
        int high = -1;
        for (;;) {
            if (AtEnd())
                Fail("the binary data is not closed");
            const char c = s_[pos_];
            if (c == '}') {
                if (high >= 0)
                    Fail("the binary data has an odd number of digits");
                ++pos_;
                return TStoredValue::MakeBinary(std::move(bytes));
            }
            if (IsBlank(c)) {
                ++pos_;
                continue;
            }
            if (!IsHexDigit(c))
                Fail("a hexadecimal digit is expected in the binary data");
            if (high < 0) {
                high = HexValue(c);
            } else {
                bytes.push_back(static_cast<std::uint8_t>(high * 16 + HexValue(c)));
                high = -1;
            }
            ++pos_;
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// Keeps quoted in step with whether a quote is open, closing it before a # code and reopening it
// for the next plain character. The reopened quote also ends the code: character 1 followed by the
// digit 2 prints as #1'2', not #12. Line breaks have to go out as codes, because ParseString
// refuses them inside quotes.
void PrintString(std::string& out, const std::string& text)
{
    if (text.empty()) {
        out += "''";
        return;
    }
    bool quoted = false;
    for (const char ch : text) {
        // Goes through unsigned char because, where char is signed, UTF-8 bytes from 0x80 up would
        // be negative and count as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20) {
            if (quoted) {
                out += '\'';
                quoted = false;
            }
            out += '#';
            out += std::to_string(c);
            continue;
        }
        if (!quoted) {
            out += '\'';
            quoted = true;
        }
        out += ch;
        if (ch == '\'')
            out += '\'';
    }
    if (quoted)
        out += '\'';
}

void PrintFloat(std::string& out, double value)
{
    // The shortest digits that read back exactly; plain decimals for everyday magnitudes.
    char buf[400];
    const double magnitude = std::fabs(value);
    // Zero is tested apart because it lies below 1e-5 yet takes the plain form. 12 prints as 12.0,
    // and 1e15 is the first magnitude to switch, printing as 1e+15.
    const auto format = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15)
        ? std::chars_format::fixed
        : std::chars_format::scientific;
    const auto r = std::to_chars(buf, buf + sizeof buf, value, format);
    std::string text(buf, r.ptr);
    // Always a decimal point or an exponent, so that it reads back as a float.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    out += text;
}

void Print(std::string& out, const TStoredValue& v)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    switch (v.Kind) {
    case TStoredKind::Integer:
        out += std::to_string(v.Integer);
        return;
    case TStoredKind::Float:
        PrintFloat(out, v.Float);
        return;
    case TStoredKind::String:
        PrintString(out, v.Text);
        return;
    case TStoredKind::Identifier:
        out += v.Text;
        return;
    case TStoredKind::Set:
        out += '[';
        for (std::size_t i = 0; i < v.Names.size(); ++i) {
            if (i > 0)
                out += ", ";
            out += v.Names[i];
        }
        out += ']';
        return;
    case TStoredKind::List:
        out += '(';
        for (std::size_t i = 0; i < v.Items.size(); ++i) {
            if (i > 0)
                out += ' ';
            Print(out, v.Items[i]);
        }
        out += ')';
        return;
    case TStoredKind::Binary:
        out += '{';
        for (const std::uint8_t b : v.Bytes) {
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
        out += '}';
        return;
    }
}

} // namespace

const char* StoredKindName(TStoredKind kind)
{
    switch (kind) {
    case TStoredKind::Integer:
        return "an integer";
    case TStoredKind::Float:
        return "a number";
    case TStoredKind::String:
        return "a string";
    case TStoredKind::Identifier:
        return "an identifier";
    case TStoredKind::Set:
        return "a set";
    case TStoredKind::List:
        return "a list";
    case TStoredKind::Binary:
        return "binary data";
    }
    return "a value";
}

// The Make functions start from a default value and fill the one field their Kind uses, leaving
// the others empty or zero.
TStoredValue TStoredValue::MakeInteger(std::int64_t value)
{
    TStoredValue v;
    v.Kind = TStoredKind::Integer;
    v.Integer = value;
    return v;
}

TStoredValue TStoredValue::MakeFloat(double value)
{
    TStoredValue v;
    v.Kind = TStoredKind::Float;
    v.Float = value;
    return v;
}

TStoredValue TStoredValue::MakeString(std::string value)
{
    TStoredValue v;
    v.Kind = TStoredKind::String;
    v.Text = std::move(value);
    return v;
}

TStoredValue TStoredValue::MakeIdentifier(std::string name)
{
    TStoredValue v;
    v.Kind = TStoredKind::Identifier;
    v.Text = std::move(name);
    return v;
}

TStoredValue TStoredValue::MakeSet(std::vector<std::string> names)
{
    TStoredValue v;
    v.Kind = TStoredKind::Set;
    v.Names = std::move(names);
    return v;
}

TStoredValue TStoredValue::MakeList(std::vector<TStoredValue> items)
{
    TStoredValue v;
    v.Kind = TStoredKind::List;
    v.Items = std::move(items);
    return v;
}

TStoredValue TStoredValue::MakeBinary(std::vector<std::uint8_t> bytes)
{
    TStoredValue v;
    v.Kind = TStoredKind::Binary;
    v.Bytes = std::move(bytes);
    return v;
}

// Compares just the field that Kind selects. Names compare byte for byte, so True and true differ
// here though SameIdentifier matches them, and sets with the same names in another order differ
// too.
bool TStoredValue::operator==(const TStoredValue& other) const
{
    if (Kind != other.Kind)
        return false;
    switch (Kind) {
    case TStoredKind::Integer:
        return Integer == other.Integer;
    case TStoredKind::Float:
        // Comparing the bits tells 0.0 from -0.0, which print differently, and makes a NaN equal
        // to its own copy.
        return std::bit_cast<std::uint64_t>(Float) == std::bit_cast<std::uint64_t>(other.Float);
    case TStoredKind::String:
    case TStoredKind::Identifier:
        return Text == other.Text;
    case TStoredKind::Set:
        return Names == other.Names;
    case TStoredKind::List:
        return Items == other.Items;
    case TStoredKind::Binary:
        return Bytes == other.Bytes;
    }
    return false;
}

EStoredValueError::EStoredValueError(const std::string& message, std::size_t position)
    : std::runtime_error(message)
    , position_(position)
{
}

// Folds a to z by hand, so the result doesn't depend on the locale, and other bytes have to match
// exactly. The length test also keeps b[i] in range.
bool SameIdentifier(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// value is written only on success, so a default set by the caller survives an identifier that is
// neither.
bool StoredBoolean(std::string_view identifier, bool& value)
{
    if (SameIdentifier(identifier, "True"))
        value = true;
    else if (SameIdentifier(identifier, "False"))
        value = false;
    else
        return false;
    return true;
}

TStoredValue ParseStoredValue(std::string_view text)
{
    return Parser(text).ParseAll();
}

std::string PrintStoredValue(const TStoredValue& value)
{
    std::string out;
    Print(out, value);
    return out;
}

// Keeps a pointer to the items of the caller's value, so that value has to outlive the reader and
// its list must not change meanwhile.
TStoredListReader::TStoredListReader(const TStoredValue& list)
    : items_(&list.Items)
{
    if (!list.IsList())
        throw EStoredValueError(
            std::string("stored list: ") + StoredKindName(list.Kind) + " is not a list", 0);
}

// The reference points into the list itself. At the end it throws without moving next_. Messages
// count from 1 and Position from 0: reading past a list of two names item 3 and gives position 2.
const TStoredValue& TStoredListReader::ReadValue()
{
    if (EndOfList())
        throw EStoredValueError("stored list: the list ends before item " + std::to_string(next_ + 1), next_);
    return (*items_)[next_++];
}

// The index is saved first because ReadValue moves on. An item of the wrong kind is thus used up,
// and after a caught error the next read gets the one behind it.
const TStoredValue& TStoredListReader::Take(TStoredKind kind, const char* what)
{
    const std::size_t index = next_;
    const TStoredValue& v = ReadValue();
    if (v.Kind != kind)
        throw EStoredValueError(std::string("stored list: item ") + std::to_string(index + 1) + " is "
                + StoredKindName(v.Kind) + ", " + what + " is expected",
            index);
    return v;
}

std::int64_t TStoredListReader::ReadInteger()
{
    return Take(TStoredKind::Integer, "an integer").Integer;
}

// Both bounds are allowed values. A number outside them has been taken from the list already when
// this throws.
std::int64_t TStoredListReader::ReadInteger(std::int64_t min, std::int64_t max)
{
    const std::size_t index = next_;
    const std::int64_t v = ReadInteger();
    if (v < min || v > max)
        throw EStoredValueError("stored list: item " + std::to_string(index + 1) + " is out of range", index);
    return v;
}

std::string TStoredListReader::ReadString()
{
    return Take(TStoredKind::String, "a string").Text;
}

std::string TStoredListReader::ReadIdentifier()
{
    return Take(TStoredKind::Identifier, "an identifier").Text;
}

bool TStoredListReader::ReadBoolean()
{
    const std::size_t index = next_;
    bool value = false;
    if (!StoredBoolean(ReadIdentifier(), value))
        throw EStoredValueError(
            "stored list: item " + std::to_string(index + 1) + " is not True or False", index);
    return value;
}
