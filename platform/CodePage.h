#pragma once
// Conversions between the UTF-8 text the program holds and the 8-bit code pages
// its files use. The tables are our own; bytes below 0x80 are ASCII in all of them.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class CodePage { Cp1251, Cp866, Cp1252 };

// The Unicode character of one byte of the code page.
char32_t ByteToUnicode(unsigned char byte, CodePage cp);

// The byte of a Unicode character in the code page, or -1 when it has none.
int UnicodeToByte(char32_t ch, CodePage cp);

// Whole texts. Bytes always convert; a character the code page cannot hold
// (and an invalid UTF-8 sequence) becomes the replacement byte.
std::string ToUtf8(std::string_view bytes, CodePage cp);
std::string FromUtf8(std::string_view utf8, CodePage cp, char replacement = '?');

// True when every character of the UTF-8 text has a byte in the code page.
bool FitsCodePage(std::string_view utf8, CodePage cp);

// UTF-8 helpers. Decoding never reads past the text: an invalid or truncated
// sequence yields U+FFFD and consumes one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t ch);
std::u32string Utf8ToU32(std::string_view text);
std::string U32ToUtf8(std::u32string_view text);

// Length in characters (code points). The original counts bytes of CP1251,
// one byte a character, so lengths and column positions use this count.
std::size_t Utf8Length(std::string_view text);

// The first n characters, and the characters from index `from` (both clamped).
std::string Utf8Left(std::string_view text, std::size_t n);
std::string Utf8Mid(std::string_view text, std::size_t from, std::size_t n = std::string::npos);

} // namespace platform
