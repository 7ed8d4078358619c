#pragma once
// Numbers and texts written the way the engine's Fortran-style output formats
// lay them out: "Iw", "Fw.d", "nX", "A". A number is right-justified in its
// field; one that does not fit fills the field with asterisks, and so does a
// value that is not finite (a division by a zero impedance). "Fw.d" rounds the
// exact binary value half away from zero; the zero before the decimal point is
// dropped when only that makes the number fit; a minus sign is written for a
// negative value, also one that rounds to zero ("-0.00"), but not for a
// negative zero, which is zero.

#include <string>
#include <string_view>

namespace ovt10 {

// "Iw".
std::string FormatI(long long value, int width);

// "Fw.d".
std::string FormatF(double value, int width, int decimals);

// Builds one output record from edit descriptors, left to right.
class RecordWriter {
public:
    RecordWriter& I(long long value, int width);
    RecordWriter& F(double value, int width, int decimals);
    RecordWriter& X(int count);
    // "A": the text as it is.
    RecordWriter& A(std::string_view text);
    // "Aw": the leftmost w characters of a longer text, a shorter one
    // right-justified.
    RecordWriter& A(std::string_view text, int width);

    const std::string& Text() const { return text_; }
    std::size_t Size() const { return text_.size(); }

private:
    std::string text_;
};

} // namespace ovt10
