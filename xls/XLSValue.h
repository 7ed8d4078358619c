#pragma once
// TVariant: the value of a cell, with the type codes of the variants the workbook
// model was built around (a date, for one, is a type of its own). Text is UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace xls {

enum class TVarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Error = 10,
    Boolean = 11,
    ShortInt = 16,
    Byte = 17,
    Word = 18,
    LongWord = 19,
    Int64 = 20,
};

// Days since 30 December 1899, the fraction the time of day.
struct TDateTime {
    double Value = 0;
    bool operator==(const TDateTime&) const = default;
};

// A date of the proleptic Gregorian calendar.
TDateTime EncodeDate(int year, int month, int day);

// The serial numbers of the 1900 date system, which counts a 29 February 1900 that
// never was: serial 1 is 1 January 1900, serials 60 and 61 both read as
// 1 March 1900, and 1 March 1900 is written as 61.
TDateTime SerialToDateTime(double serial);
double DateTimeToSerial(TDateTime date);
// The same in the date system a workbook names: the 1900 system above, or the
// 1904 system, which counts days from 1 January 1904 (serial 0) and has no
// 29 February 1900 to skip.
TDateTime SerialToDateTime(double serial, bool date1904);
double DateTimeToSerial(TDateTime date, bool date1904);

// Currency: a fixed-point number of 1/10000 units.
struct TCurrency {
    std::int64_t Scaled = 0;
    bool operator==(const TCurrency&) const = default;
};

// A value is 16 bytes: its type and a number, or a pointer to a shared text.
// Copies of a text value share its characters (a sheet read from a file has
// as many cells as texts, many of them the same shared string), and a text
// is never changed once made, so sharing is never seen.
class TVariant {
public:
    TVariant() = default;
    TVariant(std::int16_t v)
        : FType(TVarType::SmallInt)
        , FValue { .Int = v }
    {
    }
    TVariant(std::int32_t v)
        : FType(TVarType::Integer)
        , FValue { .Int = v }
    {
    }
    TVariant(float v)
        : FType(TVarType::Single)
        , FValue { .Double = v }
    {
    }
    TVariant(double v)
        : FType(TVarType::Double)
        , FValue { .Double = v }
    {
    }
    TVariant(TCurrency v)
        : FType(TVarType::Currency)
        , FValue { .Int = v.Scaled }
    {
    }
    TVariant(TDateTime v)
        : FType(TVarType::Date)
        , FValue { .Double = v.Value }
    {
    }
    TVariant(const std::string& v)
        : TVariant(std::string(v))
    {
    }
    TVariant(std::string&& v);
    TVariant(std::string_view v)
        : TVariant(std::string(v))
    {
    }
    TVariant(const char* v)
        : TVariant(std::string(v))
    {
    }
    TVariant(bool v)
        : FType(TVarType::Boolean)
        , FValue { .Bool = v }
    {
    }
    TVariant(std::int8_t v)
        : FType(TVarType::ShortInt)
        , FValue { .Int = v }
    {
    }
    TVariant(std::uint8_t v)
        : FType(TVarType::Byte)
        , FValue { .Int = v }
    {
    }
    TVariant(std::uint16_t v)
        : FType(TVarType::Word)
        , FValue { .Int = v }
    {
    }
    TVariant(std::uint32_t v)
        : FType(TVarType::LongWord)
        , FValue { .Int = v }
    {
    }
    TVariant(std::int64_t v)
        : FType(TVarType::Int64)
        , FValue { .Int = v }
    {
    }
    TVariant(long long v)
        : TVariant(static_cast<std::int64_t>(v))
    {
    }

    TVariant(const TVariant& other) noexcept
        : FType(other.FType)
        , FValue(other.FValue)
    {
        if (FType == TVarType::String)
            Share(FValue.Text);
    }
    TVariant(TVariant&& other) noexcept
        : FType(other.FType)
        , FValue(other.FValue)
    {
        other.FType = TVarType::Empty;
    }
    TVariant& operator=(const TVariant& other) noexcept
    {
        TVariant copy(other);
        Swap(copy);
        return *this;
    }
    TVariant& operator=(TVariant&& other) noexcept
    {
        TVariant taken(std::move(other));
        Swap(taken);
        return *this;
    }
    ~TVariant()
    {
        if (FType == TVarType::String)
            Release(FValue.Text);
    }

    static TVariant Null();
    // An error value (the variant kind of a #N/A and the like): not a cell value.
    static TVariant ErrorValue(std::int32_t code);

    TVarType VarType() const { return FType; }
    bool IsEmpty() const { return FType == TVarType::Empty; }
    bool IsText() const { return FType == TVarType::String; }
    bool IsDate() const { return FType == TVarType::Date; }
    // Integers, floating-point numbers and currency (not dates, not Booleans).
    bool IsNumber() const;

    // The number of a numeric value or a date (in days), 0 for other types.
    double AsDouble() const;
    // The text of a string value, empty for other types.
    const std::string& AsText() const;
    bool AsBoolean() const;
    // The code of an error value, 0 for other types.
    std::int32_t AsErrorCode() const;
    TDateTime AsDateTime() const { return { AsDouble() }; }

    // Equal when of the same type and value.
    bool operator==(const TVariant& other) const;

private:
    struct TText;
    static void Share(TText* text) noexcept;
    static void Release(TText* text) noexcept;
    void Swap(TVariant& other) noexcept
    {
        std::swap(FType, other.FType);
        std::swap(FValue, other.FValue);
    }
    union TPayload {
        std::int64_t Int;
        double Double;
        bool Bool;
        TText* Text;
    };
    TVarType FType = TVarType::Empty;
    TPayload FValue { .Int = 0 };
};

} // namespace xls
