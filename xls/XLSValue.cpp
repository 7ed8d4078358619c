#include "xls/XLSValue.h"

namespace xls {

namespace {

// Days from 1 January of year 1 (proleptic Gregorian) to the date.
long long DaysFromCivil(long long y, int m, int d)
{
    // The well-known era algorithm: March-based years so that the leap day ends
    // the year.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// TDateTime of 1 January 1900 and 1 March 1900.
constexpr double FirstOfJanuary1900 = 2;
constexpr double FirstOfMarch1900 = 61;

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    return { static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30)) };
}

// From 1 March 1900 on a serial and a TDateTime are the same number: it is
// taken as it is, for adding and taking away a day would round its last bits.
TDateTime SerialToDateTime(double serial)
{
    const double d = serial + FirstOfJanuary1900 - 1;
    return { d > FirstOfMarch1900 ? serial : d };
}

double DateTimeToSerial(TDateTime date)
{
    return date.Value >= FirstOfMarch1900 ? date.Value : date.Value - FirstOfJanuary1900 + 1;
}

TDateTime SerialToDateTime(double serial, bool date1904)
{
    return date1904 ? TDateTime { serial + EncodeDate(1904, 1, 1).Value } : SerialToDateTime(serial);
}

double DateTimeToSerial(TDateTime date, bool date1904)
{
    return date1904 ? date.Value - EncodeDate(1904, 1, 1).Value : DateTimeToSerial(date);
}

TVariant TVariant::Null()
{
    TVariant v;
    v.FType = TVarType::Null;
    return v;
}

TVariant TVariant::ErrorValue(std::int32_t code)
{
    TVariant v;
    v.FType = TVarType::Error;
    v.FValue = std::int64_t { code };
    return v;
}

bool TVariant::IsNumber() const
{
    switch (FType) {
    case TVarType::SmallInt:
    case TVarType::Integer:
    case TVarType::Single:
    case TVarType::Double:
    case TVarType::Currency:
    case TVarType::ShortInt:
    case TVarType::Byte:
    case TVarType::Word:
    case TVarType::LongWord:
    case TVarType::Int64:
        return true;
    default:
        return false;
    }
}

double TVariant::AsDouble() const
{
    if (FType == TVarType::Currency)
        return static_cast<double>(std::get<std::int64_t>(FValue)) / 10000;
    if (!IsNumber() && FType != TVarType::Date)
        return 0;
    if (const auto* i = std::get_if<std::int64_t>(&FValue))
        return static_cast<double>(*i);
    return std::get<double>(FValue);
}

const std::string& TVariant::AsText() const
{
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&FValue);
    return text ? *text : empty;
}

std::int32_t TVariant::AsErrorCode() const
{
    if (FType != TVarType::Error)
        return 0;
    return static_cast<std::int32_t>(std::get<std::int64_t>(FValue));
}

bool TVariant::AsBoolean() const
{
    const auto* b = std::get_if<bool>(&FValue);
    return b && *b;
}

} // namespace xls
