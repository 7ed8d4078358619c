#include "xls/XLSValue.h"

#include <atomic>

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

// The characters of a text value and how many values share them.
struct TVariant::TText {
    std::atomic<std::uint32_t> Refs { 1 };
    std::string Value;
};

TVariant::TVariant(std::string&& v)
    : FType(TVarType::String)
    , FValue { .Text = new TText { .Value = std::move(v) } }
{
}

void TVariant::Share(TText* text) noexcept
{
    text->Refs.fetch_add(1, std::memory_order_relaxed);
}

void TVariant::Release(TText* text) noexcept
{
    if (text->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete text;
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
    v.FValue.Int = code;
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

namespace {

// The types whose value is a double; the other numbers, currency and error
// codes are integers.
bool HoldsDouble(TVarType type)
{
    return type == TVarType::Single || type == TVarType::Double || type == TVarType::Date;
}

} // namespace

double TVariant::AsDouble() const
{
    if (FType == TVarType::Currency)
        return static_cast<double>(FValue.Int) / 10000;
    if (!IsNumber() && FType != TVarType::Date)
        return 0;
    return HoldsDouble(FType) ? FValue.Double : static_cast<double>(FValue.Int);
}

const std::string& TVariant::AsText() const
{
    static const std::string empty;
    return FType == TVarType::String ? FValue.Text->Value : empty;
}

std::int32_t TVariant::AsErrorCode() const
{
    if (FType != TVarType::Error)
        return 0;
    return static_cast<std::int32_t>(FValue.Int);
}

bool TVariant::AsBoolean() const
{
    return FType == TVarType::Boolean && FValue.Bool;
}

bool TVariant::operator==(const TVariant& other) const
{
    if (FType != other.FType)
        return false;
    switch (FType) {
    case TVarType::Empty:
    case TVarType::Null:
        return true;
    case TVarType::Boolean:
        return FValue.Bool == other.FValue.Bool;
    case TVarType::String:
        return FValue.Text == other.FValue.Text || FValue.Text->Value == other.FValue.Text->Value;
    default:
        return HoldsDouble(FType) ? FValue.Double == other.FValue.Double : FValue.Int == other.FValue.Int;
    }
}

} // namespace xls
