#pragma once
// Byte strings written as hex for the record-body tests: "25 00 01" and back.

#include <cctype>
#include <string>
#include <string_view>

namespace xls_test {

inline std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Pairs of hex digits; blanks anywhere are ignored.
inline std::string FromHex(std::string_view text)
{
    std::string out;
    int high = -1;
    for (char c : text) {
        if (c == ' ')
            continue;
        const int value
            = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
        if (high < 0) {
            high = value;
        } else {
            out.push_back(static_cast<char>(high * 16 + value));
            high = -1;
        }
    }
    return out;
}

// UTF-16LE bytes of an ASCII text, as hex.
inline std::string HexUtf16(std::string_view ascii)
{
    std::string raw;
    for (char c : ascii) {
        raw.push_back(c);
        raw.push_back('\0');
    }
    return Hex(raw);
}

} // namespace xls_test
