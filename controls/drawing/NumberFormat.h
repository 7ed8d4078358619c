#pragma once
// Number texts as the edits show and read them: the process-wide separators
// and currency string, float formatting by format string ("0.00", ",0;(,0)")
// and by float format (general, exponent, fixed, number, currency), and the
// strict text-to-number conversions. Values are extended precision, as the
// edits' values are; rounding of shown digits is half away from zero.

#include "controls/drawing/VcTypes.h"

#include <QChar>
#include <QString>

#include <optional>

using Extended = long double;

struct TFormatSettings {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QString CurrencyString = QStringLiteral("$");
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 0;
    // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
    // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
    int NegCurrFormat = 0;
    int CurrencyDecimals = 2;
};

// The settings every edit uses, taken from the system locale at first use.
// The program sets its decimal separator to "." at start-up, as all of its
// files are written with a point.
TFormatSettings& FormatSettings();
TFormatSettings SystemFormatSettings();

// TFloatFormat (ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency) is in VcTypes.h.

QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
    const TFormatSettings& fs = FormatSettings());
// General format with 15 significant digits.
QString FloatToStr(Extended value, const TFormatSettings& fs = FormatSettings());

// Formats by a format string: up to three sections (positive;negative;zero),
// "0" and "#" digit places, "." the decimal separator, "," thousand
// separators, "E+", "E-", "e+", "e-" scientific notation, quoted literals.
QString FormatFloat(const QString& format, Extended value, const TFormatSettings& fs = FormatSettings());

// Optional blanks around an optional sign, digits with at most one decimal
// separator and an optional exponent; nothing else.
bool TryStrToFloat(const QString& text, Extended& value, const TFormatSettings& fs = FormatSettings());
// A number written plainly, as a person types it into a number field:
// optional blanks around it, a sign before it or brackets around it (a
// negative), digits (ungrouped, or grouped in threes by the thousand
// separator) and at most one decimal separator with digits after it. An
// exponent, a second decimal separator or a thousand separator out of place
// makes it no number: "1e9" is not 19 nor 10^9, "10,5" is not 105. With a
// thousand separator equal to the decimal one no grouping is read.
std::optional<Extended> ReadPlainNumber(const QString& text, const TFormatSettings& fs = FormatSettings());
// A 32-bit decimal integer (or hexadecimal after "$" or "0x") with optional
// leading blanks and sign.
bool TryStrToInt(const QString& text, int& value);
