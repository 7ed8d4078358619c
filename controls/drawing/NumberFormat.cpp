/*
 * Turns floating-point numbers into text and text back into numbers, with separators and currency
 * layout taken from a TFormatSettings. For output, a value becomes a string of decimal digits with
 * an exponent, is rounded there by decimal rules, and is then laid out either in a fixed style
 * (FloatToStrF) or by a format string (FormatFloat). Format strings are split into sections,
 * parsed into tokens and filled with digits. For input, the floating-point readers check the text
 * themselves and rebuild it with a plain point, so that std::from_chars can convert it whatever
 * the locale.
 */
#include "controls/drawing/NumberFormat.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A decimal value 0.d1d2d3... x 10^Exponent; no trailing zeros in Digits, and
// empty Digits for zero.
struct TDecimal {
    // The sign and Exponent stay as they were when rounding empties Digits, so callers test IsZero
    // before they show a minus.
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
    bool IsZero() const { return Digits.empty(); }
};

TDecimal ToDecimal(Extended value)
{
    TDecimal d;
    d.Negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0)
        return d;
    // 40 significant digits hold every value the edits meet exactly enough
    // for rounding half away from zero at 18 digits.
    char buf[80];
    // Scientific form puts one digit before the point: 1250 comes out as 1.25 followed by zeros
    // and e+03, which is stored as Digits 125 and Exponent 4.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 40);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.Digits += text[i];
    int exp10 = 0;
    // std::from_chars accepts a minus but not a plus, so a plus is stepped over.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    // The stored form has its point before the first digit, one place further left than scientific
    // notation, hence one more.
    d.Exponent = exp10 + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    return d;
}

// Keeps at most `count` digits, rounding half away from zero.
void RoundToDigits(TDecimal& d, int count)
{
    if (count < 0 || static_cast<int>(d.Digits.size()) <= count)
        return;
    const bool up = d.Digits[count] >= '5';
    d.Digits.resize(count);
    if (up) {
        int i = count - 1;
        // The carry runs left through nines. 9996 kept to three digits becomes 000, gets a 1 in
        // front and a higher Exponent, and ends as the single digit 1 once the zeros are stripped.
        while (i >= 0 && d.Digits[i] == '9') {
            d.Digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.Digits.insert(d.Digits.begin(), '1');
            d.Exponent += 1;
        } else {
            d.Digits[i] += 1;
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
}

// Rounds to `precision` significant digits and then to `decimals` places
// after the decimal point.
TDecimal RoundDecimal(Extended value, int precision, int decimals)
{
    TDecimal d = ToDecimal(value);
    if (d.IsZero())
        return d;
    RoundToDigits(d, precision);
    if (d.IsZero())
        return d;
    // Number of digits from the first one to the last decimal place wanted. For 1234.567 and two
    // decimals it is 4 + 2 = 6, giving 1234.57.
    const int keep = d.Exponent + decimals;
    // The first digit lies at least two places beyond the last one shown, so the value cannot
    // round up: 0.004 at one decimal is zero.
    if (keep < 0) {
        d.Digits.clear();
    } else if (keep == 0) {
        // The first digit is the one just past the last place shown and alone decides. 0.05 at one
        // decimal has Exponent -1, so keep is 0 and the 5 becomes a 1 one place higher, 0.1.
        if (d.Digits[0] >= '5') {
            d.Digits = "1";
            d.Exponent += 1;
        } else {
            d.Digits.clear();
        }
    } else {
        RoundToDigits(d, keep);
    }
    return d;
}

char DigitAt(const TDecimal& d, int index)
{
    // Places outside the stored digits read as zero on both sides. This supplies the trailing
    // zeros of 1200, stored as 12 with Exponent 4, and the zero after the point in 0.05.
    return index >= 0 && index < static_cast<int>(d.Digits.size()) ? d.Digits[index] : '0';
}

QString IntegerPart(const TDecimal& d)
{
    if (d.Exponent <= 0)
        return QStringLiteral("0");
    QString s;
    for (int i = 0; i < d.Exponent; ++i)
        s += QChar(DigitAt(d, i));
    return s;
}

QString FractionDigits(const TDecimal& d, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(DigitAt(d, d.Exponent + i));
    return s;
}

QString GroupThousands(const QString& digits, QChar separator)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        const int left = n - 1 - i;
        // Counting from the right end, 1234567 gets a separator with six and with three digits
        // left: 1,234,567.
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out;
}

QString ExponentText(int exponent, int minDigits, bool alwaysSign)
{
    QString s;
    if (exponent < 0)
        s += u'-';
    else if (alwaysSign)
        s += u'+';
    QString digits = QString::number(std::abs(exponent));
    // Exponent 5 with three digits becomes 005, and +005 when the sign is always wanted.
    while (digits.size() < minDigits)
        digits.prepend(u'0');
    return s + digits;
}

QString GeneralText(Extended value, int precision, int expDigits, const TFormatSettings& fs)
{
    // So many decimals that the second rounding changes nothing; precision alone decides.
    TDecimal d = RoundDecimal(value, precision, 9999);
    if (d.IsZero())
        return QStringLiteral("0");
    QString s = d.Negative ? QStringLiteral("-") : QString();
    // Scientific form starts when the integer part needs more digits than precision, or below
    // 0.0001. 0.0001 has Exponent -3 and is written out, while 0.00001 has -4 and becomes 1E-5.
    if (d.Exponent > precision || d.Exponent < -3) {
        s += QChar(d.Digits[0]);
        if (d.Digits.size() > 1) {
            s += fs.DecimalSeparator;
            s += QString::fromLatin1(d.Digits.substr(1));
        }
        return s + u'E' + ExponentText(d.Exponent - 1, std::clamp(expDigits, 0, 4), false);
    }
    s += IntegerPart(d);
    // Digits left over behind the point. It exceeds the stored digits for small values: 0.05 has
    // one digit and Exponent -1, so two places, 05.
    const int frac = static_cast<int>(d.Digits.size()) - d.Exponent;
    if (frac > 0)
        s += fs.DecimalSeparator + FractionDigits(d, frac);
    return s;
}

// The number arrives without a sign, already rounded and grouped; the layout codes just place
// symbol, blank and minus or parentheses. A code not listed falls to the default, the layout of
// code 0.
QString CurrencyText(bool negative, const QString& number, const TFormatSettings& fs)
{
    const QString& c = fs.CurrencyString;
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 1:
            return number + c;
        case 2:
            return c + u' ' + number;
        case 3:
            return number + u' ' + c;
        default:
            return c + number;
        }
    }
    switch (fs.NegCurrFormat) {
    case 1:
        return u'-' + c + number;
    case 2:
        return c + u'-' + number;
    case 3:
        return c + number + u'-';
    case 4:
        return u'(' + number + c + u')';
    case 5:
        return u'-' + number + c;
    case 6:
        return number + u'-' + c;
    case 7:
        return number + c + u'-';
    case 8:
        return u'-' + number + u' ' + c;
    case 9:
        return u'-' + c + u' ' + number;
    case 10:
        return number + u' ' + c + u'-';
    case 11:
        return c + u' ' + number + u'-';
    case 12:
        return c + u' ' + u'-' + number;
    case 13:
        return number + u'-' + u' ' + c;
    case 14:
        return u'(' + c + u' ' + number + u')';
    case 15:
        return u'(' + number + u' ' + c + u')';
    default:
        return u'(' + c + number + u')';
    }
}

// ---- Format strings -------------------------------------------------------

std::vector<QString> SplitSections(const QString& format)
{
    // Starting with one section means that callers can use sections[0] even for an empty format.
    std::vector<QString> sections(1);
    QChar quote;
    for (QChar ch : format) {
        // Inside quotes a semicolon does not split, and the other kind of quote is ordinary text.
        // The quotes stay in the section because ParseSection needs them to recognise literals.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'"' || ch == u'\'') {
            quote = ch;
        } else if (ch == u';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += ch;
    }
    return sections;
}

struct TToken {
    enum Kind { Digit, Point, Literal, Exponent } kind;
    QChar ch; // '0' or '#' for a digit place, 'E'/'e' for an exponent
    QString text; // literal text, or the exponent's sign character
    int expZeros = 0;
};

// What the token list cannot tell at once: the number of places on each side of the point and how
// many of them must show a digit. For #,##0.0# that is four integer places with a minimum of 1,
// and two decimals with a minimum of 1.
struct TSection {
    std::vector<TToken> tokens;
    bool thousands = false;
    int intPlaces = 0;
    int intMin = 0;
    int fracPlaces = 0;
    int fracMin = 0;
    bool scientific = false;
};

TSection ParseSection(const QString& text)
{
    TSection s;
    bool afterPoint = false;
    int firstIntZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = text.indexOf(ch, i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            const qsizetype stop = end < 0 ? text.size() : end;
            s.tokens.push_back({ TToken::Literal, QChar(), text.mid(i + 1, stop - i - 1) });
            i = stop;
        } else if (ch == u'0' || ch == u'#') {
            s.tokens.push_back({ TToken::Digit, ch, QString() });
            if (afterPoint) {
                ++s.fracPlaces;
                // The last 0 sets the minimum, so a # before it is forced to show a digit as well.
                if (ch == u'0')
                    s.fracMin = s.fracPlaces;
            } else {
                if (ch == u'0' && firstIntZero < 0)
                    firstIntZero = s.intPlaces;
                ++s.intPlaces;
            }
        } else if (ch == u'.' && !afterPoint) {
            afterPoint = true;
            s.tokens.push_back({ TToken::Point, ch, QString() });
        } else if (ch == u',') {
            // A comma anywhere in the section switches grouping on and leaves no token, so it does
            // not appear at its own position.
            s.thousands = true;
        } else if ((ch == u'E' || ch == u'e') && i + 1 < text.size()
            && (text[i + 1] == u'+' || text[i + 1] == u'-') && !s.scientific) {
            TToken t { TToken::Exponent, ch, QString(text[i + 1]) };
            i += 2;
            while (i < text.size() && text[i] == u'0') {
                ++t.expZeros;
                ++i;
            }
            // The loop's own increment steps past the last zero, so the index goes back by one.
            --i;
            s.tokens.push_back(t);
            s.scientific = true;
            afterPoint = true;
        } else {
            s.tokens.push_back({ TToken::Literal, QChar(), QString(ch) });
        }
    }
    // From the first 0 on, every integer place must show a digit: 0## needs three, ##0 just one.
    s.intMin = firstIntZero < 0 ? 0 : s.intPlaces - firstIntZero;
    return s;
}

QString ApplySection(const TSection& s, const TDecimal& d, int exponent, const TFormatSettings& fs)
{
    // A value below 1 has no integer digits of its own, so #.## shows 0.5 as .5 while 0.## pads it
    // to 0.5.
    QString intDigits = d.Exponent > 0 ? IntegerPart(d) : QString();
    while (intDigits.size() < s.intMin)
        intDigits.prepend(u'0');
    QString frac = FractionDigits(d, s.fracPlaces);
    // Zeros at the end go until the required places are reached: 2.50 under 0.0# becomes 2.5.
    while (frac.size() > s.fracMin && frac.endsWith(u'0'))
        frac.chop(1);

    QString out;
    const int intCount = static_cast<int>(intDigits.size());
    // position counts digits from the decimal point leftwards, 0 = units.
    auto emitDigits = [&](int from, int to) {
        for (int pos = from; pos >= to; --pos) {
            out += intDigits[intCount - 1 - pos];
            if (s.thousands && pos > 0 && pos % 3 == 0)
                out += fs.ThousandSeparator;
        }
    };
    bool inInteger = true;
    bool integerShown = false;
    int intIndex = 0;
    int fracIndex = 0;
    for (const TToken& t : s.tokens) {
        switch (t.kind) {
        case TToken::Digit:
            if (inInteger) {
                // Digits beyond the places go before the first place.
                if (intIndex == 0)
                    emitDigits(intCount - 1, s.intPlaces);
                const int pos = s.intPlaces - 1 - intIndex;
                // A # place further left than the number reaches shows nothing.
                if (pos < intCount)
                    emitDigits(pos, pos);
                ++intIndex;
                integerShown = true;
            } else {
                if (fracIndex < frac.size())
                    out += frac[fracIndex];
                ++fracIndex;
            }
            break;
        case TToken::Point:
            // With no integer place before the point the whole integer part goes here: .00 shows
            // 12.5 as 12.50.
            if (!integerShown)
                emitDigits(intCount - 1, 0);
            integerShown = true;
            inInteger = false;
            // The separator disappears together with the decimals, so 0.## shows 3 without a
            // trailing point.
            if (!frac.isEmpty())
                out += fs.DecimalSeparator;
            break;
        case TToken::Literal:
            out += t.text;
            break;
        case TToken::Exponent:
            if (!integerShown)
                emitDigits(intCount - 1, 0);
            integerShown = true;
            inInteger = false;
            out += t.ch;
            out += ExponentText(exponent, t.expZeros, t.text == u"+");
            break;
        }
    }
    // A section without places or point still shows the integer digits, after its text. Zero has
    // none, so a zero section may consist of words alone.
    if (!integerShown)
        emitDigits(intCount - 1, 0);
    return out;
}

// Formats the magnitude of value with a section; sets isZero when the shown
// value rounds to zero.
QString FormatWithSection(const QString& text, Extended value, const TFormatSettings& fs, bool& isZero)
{
    const TSection s = ParseSection(text);
    TDecimal d;
    int exponent = 0;
    if (s.scientific) {
        // As many significant digits as the section has places, and at least one.
        d = RoundDecimal(std::fabs(value), std::max(1, s.intPlaces + s.fracPlaces), 9999);
        if (!d.IsZero()) {
            // Shifts the point behind the section's integer places. Under 0.00E+00, 1234 is
            // rounded to 123 with Exponent 4; the shown exponent becomes 4 - 1 = 3 and the text
            // 1.23E+03.
            exponent = d.Exponent - s.intPlaces;
            d.Exponent = s.intPlaces;
        }
    } else {
        d = RoundDecimal(std::fabs(value), 18, s.fracPlaces);
    }
    isZero = d.IsZero();
    return ApplySection(s, d, exponent, fs);
}

} // namespace

TFormatSettings SystemFormatSettings()
{
    const QLocale locale = QLocale::system();
    TFormatSettings fs;
    fs.DecimalSeparator = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint()[0];
    fs.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar(u',') : locale.groupSeparator()[0];
    fs.CurrencyString = locale.currencySymbol();
    // Position and spacing of the currency symbol are read off a formatted sample; the blank may
    // be an ordinary or a no-break space.
    const QString sample = locale.toCurrencyString(1.0);
    const qsizetype symbol = sample.indexOf(fs.CurrencyString);
    const qsizetype digit = sample.indexOf(u'1');
    const bool before = symbol >= 0 && symbol < digit;
    const bool space = sample.contains(u' ') || sample.contains(QChar(0x00A0));
    fs.CurrencyFormat = before ? (space ? 2 : 0) : (space ? 3 : 1);
    // Indexed by the CurrencyFormat just found, each entry is the same layout with a minus in
    // front.
    static const int negative[] = { 1, 5, 9, 8 };
    fs.NegCurrFormat = negative[fs.CurrencyFormat];
    return fs;
}

TFormatSettings& FormatSettings()
{
    // Read from the system once, at the first call. Callers share this one object, so a change
    // made through the reference holds for later formatting that uses it.
    static TFormatSettings settings = SystemFormatSettings();
    return settings;
}

QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs)
{
    // NaN and infinity have no digits to split up, so they leave before any rounding.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = std::clamp(precision, 1, 18);
    switch (format) {
    case TFloatFormat::ffGeneral:
        return GeneralText(value, precision, digits, fs);
    case TFloatFormat::ffExponent: {
        const TDecimal d = RoundDecimal(value, precision, 9999);
        // A value that rounds to zero loses its minus.
        QString s = d.Negative && !d.IsZero() ? QStringLiteral("-") : QString();
        s += QChar(DigitAt(d, 0));
        if (precision > 1)
            s += fs.DecimalSeparator;
        // All places that precision asks for are written, zeros included: 1.5 at precision 4 has
        // the mantissa 1.500.
        for (int i = 1; i < precision; ++i)
            s += QChar(DigitAt(d, i));
        return s + u'E' + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, std::clamp(digits, 0, 4), true);
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
        digits = std::clamp(digits, 0, 18);
        const TDecimal d = RoundDecimal(value, precision, digits);
        // More integer digits than precision can vouch for would have to be filled with zeros, so
        // the general style takes over: 12345 at precision 3 becomes 1.23E4.
        if (d.Exponent > precision)
            return GeneralText(value, precision, 0, fs);
        QString integer = IntegerPart(d);
        if (format != TFloatFormat::ffFixed)
            integer = GroupThousands(integer, fs.ThousandSeparator);
        QString number = integer;
        if (digits > 0)
            number += fs.DecimalSeparator + FractionDigits(d, digits);
        // Tested after rounding, so -0.001 with two decimals gives 0.00 without a minus.
        const bool negative = d.Negative && !d.IsZero();
        if (format == TFloatFormat::ffCurrency)
            return CurrencyText(negative, number, fs);
        return negative ? u'-' + number : number;
    }
    }
    return QString();
}

QString FloatToStr(Extended value, const TFormatSettings& fs)
{
    // Fifteen digits hide binary noise: the sum of 0.1 and 0.2 reads 0.3.
    return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

QString FormatFloat(const QString& format, Extended value, const TFormatSettings& fs)
{
    // FormatWithSection rounds to 18 significant digits, enough for the whole integer part below
    // 1e18; larger values use the general style.
    if (std::isnan(value) || std::isinf(value) || std::fabs(value) >= 1e18L || format.isEmpty())
        return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
    const std::vector<QString> sections = SplitSections(format);
    // Null for a section that is absent or empty, which makes the caller fall back to the first
    // one.
    auto section = [&](std::size_t i) -> const QString* {
        return i < sections.size() && !sections[i].isEmpty() ? &sections[i] : nullptr;
    };
    const bool negative = value < 0;
    bool isZero = false;
    QString out;
    // The negative section gets the magnitude and must spell its own sign: -5 under 0;(0) gives
    // (5). Without such a section the first one is used and a minus put in front.
    if (negative && section(1)) {
        out = FormatWithSection(*section(1), value, fs, isZero);
    } else {
        out = FormatWithSection(sections[0], value, fs, isZero);
        if (negative && !isZero)
            out.prepend(u'-');
    }
    // A value shown as zero takes the zero section, or the first one.
    if (isZero && (value != 0 || section(2)))
        out = FormatWithSection(section(2) ? *section(2) : sections[0], 0, fs, isZero);
    return out;
}

// Accepts blanks around the number, a sign, the decimal separator of fs and an exponent, but no
// thousands separators. value is written only on success.
bool TryStrToFloat(const QString& text, Extended& value, const TFormatSettings& fs)
{
    std::string ascii;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ascii += static_cast<char>(text[i++].unicode());
    int digits = 0;
    while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
        ascii += static_cast<char>(text[i++].unicode());
        ++digits;
    }
    if (i < n && text[i] == fs.DecimalSeparator) {
        ascii += '.';
        ++i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            ascii += static_cast<char>(text[i++].unicode());
            ++digits;
        }
    }
    // One digit on either side of the separator is enough; a lone sign or separator is not a
    // number.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ascii += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ascii += static_cast<char>(text[i++].unicode());
        int expDigits = 0;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            ascii += static_cast<char>(text[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    while (i < n && text[i] == u' ')
        ++i;
    // Anything left over, such as a unit or a second separator, rejects the whole text.
    if (i != n)
        return false;
    const char* first = ascii.data();
    // std::from_chars does not take a leading plus.
    if (*first == '+')
        ++first;
    Extended v = 0;
    const auto res = std::from_chars(first, ascii.data() + ascii.size(), v);
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size() || std::isinf(v))
        return false;
    value = v;
    return true;
}

namespace {

// The characters that group thousands: the separator itself and, where it is
// a space of some kind, the other spaces a keyboard or a locale types.
bool GroupsThousands(QChar c, const TFormatSettings& fs)
{
    // When both separators are the same character it is read as the decimal one.
    if (fs.ThousandSeparator == fs.DecimalSeparator)
        return false;
    if (c == fs.ThousandSeparator)
        return true;
    return fs.ThousandSeparator.isSpace() && c.isSpace();
}

} // namespace

// Stricter about grouping than a plain removal of separators would be, and without exponents.
// Parentheses mean a negative amount, so (1,234.50) gives -1234.5 where the comma groups and the
// point is decimal. Empty or malformed text gives no value.
std::optional<Extended> ReadPlainNumber(const QString& text, const TFormatSettings& fs)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.size() >= 2 && t.front() == u'(' && t.back() == u')') {
        t = t.mid(1, t.size() - 2);
        negative = true;
    } else if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(fs.DecimalSeparator);
    const QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    std::string ascii = negative ? "-" : "";
    // The whole part: digits, or groups of three after a first of one to three.
    int group = 0;
    bool grouped = false;
    for (QChar c : whole) {
        if (isDigit(c)) {
            ascii += static_cast<char>(c.unicode());
            ++group;
        } else if (GroupsThousands(c, fs)) {
            // The first group may have one to three digits, later ones exactly three: 1,234,567
            // passes, while 1234,567 fails here with a first group of four.
            if (group == 0 || (grouped ? group != 3 : group > 3))
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            return std::nullopt;
        }
    }
    // The last group has no separator behind it and is checked here; 12,34 fails with two digits.
    if (grouped && group != 3)
        return std::nullopt;
    if (point >= 0)
        ascii += '.';
    for (QChar c : fraction) {
        if (!isDigit(c))
            return std::nullopt;
        ascii += static_cast<char>(c.unicode());
    }
    // Catches empty text, a lone sign and a lone separator, which pass the loops above.
    if (std::none_of(ascii.begin(), ascii.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    Extended value = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reads a decimal number, or a hexadecimal one after $ or 0x, with leading blanks and a sign.
// Blanks at the end are refused, and value stays untouched on failure.
bool TryStrToInt(const QString& text, int& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix without digits is no number.
    if (i >= n)
        return false;
    long long v = 0;
    for (; i < n; ++i) {
        const int c = text[i].unicode();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * base + d;
        // Stopping just above 32 bits keeps the next multiplication within long long, however long
        // the text is.
        if (v > 0x100000000LL)
            return false;
    }
    if (base == 16 && v <= 0xFFFFFFFFLL) {
        // A hexadecimal text gives the 32-bit pattern it spells.
        const auto bits = static_cast<std::uint32_t>(v);
        value = negative ? -static_cast<int>(bits) : static_cast<int>(bits);
        return true;
    }
    // The sign is applied in 64 bits before the range test, so -2147483648 is accepted although
    // its magnitude does not fit an int.
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}
