#pragma once
// Number texts as the edits show and read them: the process-wide separators
// and currency string, float formatting by format string ("0.00", ",0;(,0)")
// and by float format (general, exponent, fixed, number, currency), and the
// strict text-to-number conversions. Values are extended precision, as the
// edits' values are; rounding of shown digits is half away from zero.

#include "controls/drawing/VcTypes.h"

#include <QChar>
#include <QString>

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
// A 32-bit decimal integer (or hexadecimal after "$" or "0x") with optional
// leading blanks and sign.
bool TryStrToInt(const QString& text, int& value);
