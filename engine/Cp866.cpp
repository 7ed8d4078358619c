/*
 * Converts text between UTF-8 and CP866 in both directions around one table, kHigh, where index i
 * stands for byte 0x80 + i. Characters below 0x80 are the same in both encodings and bypass the
 * table. On the way to CP866 each decoded character is searched for in the table; on the way back
 * the byte indexes it directly.
 */
#include "engine/Cp866.h"

#include <cstdint>

namespace ovt10 {

namespace {

// clang-format off
// Bytes 0x80..0xFF: Cyrillic letters, box drawing, a few signs.
const char16_t kHigh[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};
// clang-format on

// Decodes one UTF-8 sequence at pos; an invalid or truncated one yields
// U+FFFD and consumes one byte.
char32_t NextChar(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t ch = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        ch = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        ch = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        ch = lead & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // The last continuation byte sits at pos + extra and must lie inside the text before the loop
    // reads it. A text ending in E2 96 gives U+FFFD for E2, then another for 96, which cannot be a
    // lead byte.
    if (pos + extra >= text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        // Only the lead byte is consumed here, so the byte that broke the sequence is decoded
        // afresh: D0 41 gives U+FFFD, then 'A'.
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        // Each continuation byte adds six low bits: D0 90 starts as 0x10 and becomes (0x10 << 6) |
        // 0x10 = 0x410.
        ch = (ch << 6) | (byte(pos + i) & 0x3F);
    }
    pos += extra + 1;
    return ch;
}

// Three bytes are the longest form needed, since the values passed in come from kHigh, whose
// entries are 16-bit, or are below 0x80.
void AppendUtf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

} // namespace

std::string Utf8ToCp866(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t ch = NextChar(utf8, pos);
        if (ch < 0x80) {
            out.push_back(static_cast<char>(ch));
            continue;
        }
        // Stays '?' when the search finds nothing, which covers U+FFFD too, as it is not in kHigh.
        char byte = '?';
        for (int i = 0; i < 128; ++i) {
            if (kHigh[i] == ch) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(byte);
    }
    return out;
}

std::string Cp866ToUtf8(std::string_view bytes)
{
    std::string out;
    // A starting size, not a limit: Cyrillic letters take two bytes, but box-drawing characters
    // take three and may make the string grow.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b < 0x80 ? char32_t(b) : char32_t(kHigh[b - 0x80]));
    }
    return out;
}

} // namespace ovt10
