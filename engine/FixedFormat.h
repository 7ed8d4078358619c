#pragma once
// Fixed-format decoding of the engine's text records, in the notation of its
// input formats: "(2I10,F10.0,I10)", "(A9,2(A,F8.5),A,F7.5)", ...
//
// The field rule: a numeric field takes at most w characters; blanks and tabs
// in it are skipped (they do not count as zeros); a "," ends the field early
// and is consumed, so does a CR or LF; a field with no digits is 0, and so is a
// field past the end of the text (the record stands for one padded with
// blanks). "Fw.d" applies d decimals when the text has no decimal point. A
// character item "Aw" (or "wA", w items of one character) takes w characters
// as they are, commas included; a bare "A" takes one character (each one in
// the engine's formats reads a one-character separator). "nX" skips n columns.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovt10 {

struct FormatItem {
    enum Kind { Integer, Real, Characters, Skip };
    Kind kind = Integer;
    int width = 0;
    int decimals = 0;
};

using Format = std::vector<FormatItem>;

// Parses a format text with repeat counts and parenthesised groups. A malformed
// format is a programming error: std::invalid_argument.
Format ParseFormat(std::string_view text);

// One decoded data item; which member holds it follows the item's kind.
struct FieldValue {
    std::int32_t integer = 0;
    float real = 0;
    std::string text;
};

// Decodes the first `items` data items of `text` (skips are not data items).
// Empty on a decode error: a character that does not belong in a numeric
// field, a malformed number, or a value the item's type cannot hold.
std::optional<std::vector<FieldValue>> DecodeRecord(
    std::string_view text, const Format& format, std::size_t items);

// One numeric field's text (as the field rule cut it) to a value.
std::optional<std::int32_t> ParseIntegerField(std::string_view field);
std::optional<float> ParseRealField(std::string_view field, int decimals);

} // namespace ovt10
