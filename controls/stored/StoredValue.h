#pragma once
// The text form of the values the window layouts store for published
// properties and for the controls' own extra entries:
//
//   integers      12  -16777208  $FF (read only; printed in decimal)
//   floats        0.5  1.5e-08
//   strings       'MS Sans Serif'  'It''s'  'a'#13#10'b'  'ab' + 'cd'
//   identifiers   fsFlat  True  clBtnFace  Form1.Button1
//   sets          [sdLeft, sdTop]  []
//   lists         (0 1 'a' [sdLeft] (1 2))
//   binary data   {0A1BFF}
//
// Printing gives one canonical text per value, so a canonical text reads and
// prints back byte for byte, and every printed text reads back to the same
// value. Strings are UTF-8 inside; characters below a blank are printed as
// #n codes (as the layouts write them), everything else stays between quotes.
// Malformed text throws EStoredValueError with the offset of the fault.
//
// No Qt here: the parser is fuzzed in a build without the windows.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class TStoredKind { Integer, Float, String, Identifier, Set, List, Binary };

struct TStoredValue {
    TStoredKind Kind = TStoredKind::Integer;
    std::int64_t Integer = 0;
    double Float = 0;
    std::string Text; // a String (UTF-8) or an Identifier
    std::vector<std::string> Names; // the elements of a Set
    std::vector<TStoredValue> Items; // the items of a List
    std::vector<std::uint8_t> Bytes; // Binary data

    static TStoredValue MakeInteger(std::int64_t value);
    static TStoredValue MakeFloat(double value);
    static TStoredValue MakeString(std::string value);
    static TStoredValue MakeIdentifier(std::string name);
    static TStoredValue MakeSet(std::vector<std::string> names);
    static TStoredValue MakeList(std::vector<TStoredValue> items = {});
    static TStoredValue MakeBinary(std::vector<std::uint8_t> bytes);
    static TStoredValue MakeBoolean(bool value) { return MakeIdentifier(value ? "True" : "False"); }

    bool IsInteger() const { return Kind == TStoredKind::Integer; }
    bool IsString() const { return Kind == TStoredKind::String; }
    bool IsIdentifier() const { return Kind == TStoredKind::Identifier; }
    bool IsList() const { return Kind == TStoredKind::List; }

    bool operator==(const TStoredValue& other) const;
};

// "an integer", "a number" ...: how messages name what a value is.
const char* StoredKindName(TStoredKind kind);

class EStoredValueError : public std::runtime_error {
public:
    EStoredValueError(const std::string& message, std::size_t position);
    // Byte offset in the text where the fault was found (the item index for a list reader).
    std::size_t Position() const { return position_; }

private:
    std::size_t position_;
};

// One value; blanks and line breaks around it are allowed, anything else after it is an error.
TStoredValue ParseStoredValue(std::string_view text);
std::string PrintStoredValue(const TStoredValue& value);

// Identifiers (property, enumeration and colour names, True and False) compare
// without regard to ASCII case, as the layouts' reader does.
bool SameIdentifier(std::string_view a, std::string_view b);
// True or False in any case; false when the identifier is neither.
bool StoredBoolean(std::string_view identifier, bool& value);

// Walks the items of a stored list in order, as the controls read their extra
// entries: each Read... takes the next item and throws EStoredValueError when
// the list has ended or the item is of another kind.
class TStoredListReader {
public:
    explicit TStoredListReader(const TStoredValue& list);
    bool EndOfList() const { return next_ >= items_->size(); }
    const TStoredValue& ReadValue();
    std::int64_t ReadInteger();
    // An integer that must fit in [min, max].
    std::int64_t ReadInteger(std::int64_t min, std::int64_t max);
    std::string ReadString();
    std::string ReadIdentifier();
    bool ReadBoolean();

private:
    const TStoredValue& Take(TStoredKind kind, const char* what);
    const std::vector<TStoredValue>* items_;
    std::size_t next_ = 0;
};
