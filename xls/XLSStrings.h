#pragma once
// Text at the edges of the workbook library. Inside, every text is UTF-8; a BIFF8
// file holds UTF-16 code units (two bytes each, low byte first, "raw bytes"), or
// compressed 8-bit units, and a few places hold 8-bit text in the workbook's code
// page. Also the case conversions and the tagged extras that cells keep.

#include "platform/CodePage.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xls {

// The code page of a Windows code-page number: 1251, 866 and 1252; 0 is the
// system ANSI code page, which for this program is 1251. Others raise
// std::invalid_argument.
platform::CodePage CodePageOf(std::uint32_t windowsCodePage);

// Length in UTF-16 code units: the unit of every BIFF8 character count.
std::size_t Utf16Length(std::string_view utf8);
// The longest head of the text of at most n UTF-16 code units (a surrogate pair
// is never cut).
std::string Utf16Left(std::string_view utf8, std::size_t n);
// How many bytes of raw UTF-16 text, from byte `at` on, go into `room` bytes
// when a piece may end only between characters: an even count that does not
// part the two halves of a surrogate pair (0 when not even one character fits).
std::size_t Utf16PieceBytes(std::string_view raw, std::size_t at, std::size_t room);

// 8-bit text in a code page, up to its first zero byte, as UTF-8.
std::string AnsiToWide(std::string_view bytes, platform::CodePage cp);
// 8-bit text in a code page as raw UTF-16 bytes, and back (a character the code
// page has no byte for becomes "?").
std::string AnsiToUtf16Bytes(std::string_view bytes, platform::CodePage cp);
std::string Utf16BytesToAnsi(std::string_view raw, platform::CodePage cp);

// UTF-8 text as raw UTF-16 bytes and back, no code page involved. An odd last
// byte is dropped; an unpaired surrogate becomes U+FFFD.
std::string WideToRawBytes(std::string_view utf8);
std::string RawBytesToWide(std::string_view raw);

// When the first byte is 1, the rest as raw UTF-16 bytes into out (true);
// otherwise out is left unchanged (false).
bool FlaggedBytesToWide(std::string_view bytes, std::string& out);

// Each byte followed by a zero byte.
std::string WidenBytes(std::string_view bytes);

// True when every code unit of the raw UTF-16 bytes has a zero high byte, that
// is, the text can be stored compressed.
bool IsCompressible(std::string_view raw);

// The BIFF8 string body of a text: the flag byte 0 and one byte a character when
// every character is below U+0100, else the flag 1 and the UTF-16 units.
std::string ToBiffString(std::string_view utf8);
// The same onto the end of out, without a string in between; answers the
// count of UTF-16 units.
std::size_t AppendBiffString(std::string& out, std::string_view utf8);
// The characters of a BIFF8 string as UTF-8: two bytes a character when wide,
// else one byte a character, which is a Latin-1 code unit (U+0000..U+00FF),
// whatever the workbook's code page.
std::string DecodeBiffChars(std::string_view chars, bool wide);

// Every occurrence of old, left to right, case-sensitive, non-overlapping. An
// empty old leaves the text unchanged.
std::string ReplaceAllWide(std::string_view text, std::string_view oldText, std::string_view newText);

// Case conversions of the letters of the code pages the library writes (Latin,
// Latin-1 and Cyrillic); other characters stay as they are.
std::string UpperCase8(std::string_view utf8);
std::string LowerCaseWide(std::string_view utf8);

// Tagged extras: entries of delimiter, key, delimiter, value, delimiter, one after
// the other, the delimiter being the four bytes FF 00 FF 63. Keys and values are
// UTF-8 text, which never holds the byte FF, so a value cannot break the form.
// A key or value that holds the delimiter raises EXLSError 4.
std::string SetTag(std::string_view extras, std::string_view key, std::string_view value);
// The value of the first entry of the key; empty when there is none or the
// extras are malformed.
std::string GetTag(std::string_view extras, std::string_view key);

} // namespace xls
