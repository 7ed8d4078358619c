/*
 * Converts text between UTF-8, raw UTF-16 bytes, 8-bit code page text and BIFF8 string bodies,
 * maps letter case, and reads and edits tagged extras. The conversions decode one character or
 * unit at a time and build a new string, except AppendBiffString, which writes onto the caller's.
 * Surrogate pairs are split when UTF-16 is written and joined again in RawBytesToWide. SetTag and
 * GetTag both rely on ParseTags, whose byte ranges let an edit splice the extras around one entry.
 * No state is kept between calls.
 */
#include "xls/XLSStrings.h"

#include "xls/XLSError.h"

#include <iterator>
#include <stdexcept>
#include <vector>

namespace xls {

namespace {

// The length is given because the literal holds a zero byte, where a length counted as for a C
// string would stop.
constexpr std::string_view TagDelimiter("\xFF\x00\xFF\x63", 4);

void AppendUnit(std::string& raw, char32_t unit)
{
    raw.push_back(static_cast<char>(unit & 0xFF));
    raw.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

void AppendUtf16(std::string& raw, char32_t ch)
{
    // A surrogate code point on its own is no character, and written as it is it could pair up
    // with a neighbouring unit.
    if (ch >= 0xD800 && ch <= 0xDFFF)
        ch = 0xFFFD;
    if (ch < 0x10000) {
        AppendUnit(raw, ch);
        return;
    }
    // What is left has 20 bits: the upper ten go into the high surrogate, the lower ten into the
    // low one. U+1F600 leaves 0xF600 and gives D83D DE00.
    ch -= 0x10000;
    AppendUnit(raw, 0xD800 + (ch >> 10));
    AppendUnit(raw, 0xDC00 + (ch & 0x3FF));
}

char32_t UpperOf(char32_t c)
{
    // In these ranges a small letter lies 0x20 above its capital. 0xF7 is the division sign, which
    // has no case, and 0xDF (sharp s) lies outside the range and stays as it is.
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    // The capital of this letter lies outside Latin-1, so no fixed distance fits it.
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c == 0x491)
        return 0x490;
    return c;
}

char32_t LowerOf(char32_t c)
{
    // The mirror of UpperOf; 0xD7 is the multiplication sign and is left alone.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c == 0x490)
        return 0x491;
    return c;
}

template<class F> std::string MapCharacters(std::string_view utf8, F map)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    // DecodeUtf8 moves pos past the character it reads, which is what brings the loop to its end.
    while (pos < utf8.size())
        platform::AppendUtf8(out, map(platform::DecodeUtf8(utf8, pos)));
    return out;
}

// Key and Value are views into the extras and live only as long as those do. Begin and End span
// the entry with all three of its delimiters, so cutting that range out leaves well-formed extras.
struct TTagEntry {
    std::string_view Key;
    std::string_view Value;
    std::size_t Begin;
    std::size_t End;
};

// The entries of well-formed extras; false when the extras are malformed.
bool ParseTags(std::string_view extras, std::vector<TTagEntry>& entries)
{
    std::size_t pos = 0;
    while (pos < extras.size()) {
        // Each entry brings its own opening delimiter, so between two entries the delimiter stands
        // twice. On a failure the entries found so far stay in the vector, and the callers
        // disregard them.
        if (extras.substr(pos, TagDelimiter.size()) != TagDelimiter)
            return false;
        const std::size_t keyAt = pos + TagDelimiter.size();
        const std::size_t keyEnd = extras.find(TagDelimiter, keyAt);
        if (keyEnd == std::string_view::npos)
            return false;
        const std::size_t valueAt = keyEnd + TagDelimiter.size();
        const std::size_t valueEnd = extras.find(TagDelimiter, valueAt);
        if (valueEnd == std::string_view::npos)
            return false;
        entries.push_back({ extras.substr(keyAt, keyEnd - keyAt), extras.substr(valueAt, valueEnd - valueAt),
            pos, valueEnd + TagDelimiter.size() });
        pos = valueEnd + TagDelimiter.size();
    }
    return true;
}

std::string TagEntry(std::string_view key, std::string_view value)
{
    std::string entry;
    entry.append(TagDelimiter).append(key).append(TagDelimiter).append(value).append(TagDelimiter);
    return entry;
}

} // namespace

platform::CodePage CodePageOf(std::uint32_t windowsCodePage)
{
    switch (windowsCodePage) {
    case 0:
    case 1251:
        return platform::CodePage::Cp1251;
    case 866:
        return platform::CodePage::Cp866;
    case 1252:
        return platform::CodePage::Cp1252;
    default:
        throw std::invalid_argument("Code page " + std::to_string(windowsCodePage) + " is not supported.");
    }
}

std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size())
        units += platform::DecodeUtf8(utf8, pos) >= 0x10000 ? 2 : 1;
    return units;
}

std::string Utf16Left(std::string_view utf8, std::size_t n)
{
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Decodes on a copy of the position, so that pos still marks the end of the head when this
        // character does not fit.
        std::size_t next = pos;
        const std::size_t width = platform::DecodeUtf8(utf8, next) >= 0x10000 ? 2 : 1;
        if (units + width > n)
            break;
        units += width;
        pos = next;
    }
    return std::string(utf8.substr(0, pos));
}

std::size_t Utf16PieceBytes(std::string_view raw, std::size_t at, std::size_t room)
{
    if (at >= raw.size())
        return 0;
    // Clearing the lowest bit rounds down to whole units of two bytes.
    std::size_t piece = std::min(raw.size() - at, room) & ~std::size_t { 1 };
    // A piece that reaches the end of the text parts nothing, so only an earlier end is looked at.
    // For 41 00 3D D8 00 DE and a room of 5 the piece is first 4 bytes; its last unit D83D is a
    // high surrogate, so 2 remain.
    if (piece >= 2 && at + piece < raw.size()) {
        const unsigned last = static_cast<std::uint8_t>(raw[at + piece - 2])
            | static_cast<unsigned>(static_cast<std::uint8_t>(raw[at + piece - 1])) << 8;
        if (last >= 0xD800 && last <= 0xDBFF)
            piece -= 2;
    }
    return piece;
}

std::string AnsiToWide(std::string_view bytes, platform::CodePage cp)
{
    return platform::ToUtf8(bytes.substr(0, bytes.find('\0')), cp);
}

std::string AnsiToUtf16Bytes(std::string_view bytes, platform::CodePage cp)
{
    std::string raw;
    raw.reserve(bytes.size() * 2);
    // Goes over the whole text, where AnsiToWide stops at the first zero byte.
    for (unsigned char b : bytes)
        AppendUtf16(raw, platform::ByteToUnicode(b, cp));
    return raw;
}

std::string Utf16BytesToAnsi(std::string_view raw, platform::CodePage cp)
{
    return platform::FromUtf8(RawBytesToWide(raw), cp);
}

std::string WideToRawBytes(std::string_view utf8)
{
    std::string raw;
    raw.reserve(utf8.size() * 2);
    std::size_t pos = 0;
    while (pos < utf8.size())
        AppendUtf16(raw, platform::DecodeUtf8(utf8, pos));
    return raw;
}

std::string RawBytesToWide(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    const std::size_t units = raw.size() / 2;
    const auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(
            static_cast<unsigned char>(raw[2 * i]) | static_cast<unsigned char>(raw[2 * i + 1]) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        char32_t ch = unit(i);
        // The check against units comes first and keeps the look ahead inside the text. D83D DE00
        // joins to U+1F600, and the extra step of i passes over the low half.
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (ch >= 0xD800 && ch <= 0xDFFF) {
            // Only this unit is replaced; the one after it is read on its own.
            ch = 0xFFFD;
        }
        platform::AppendUtf8(out, ch);
    }
    return out;
}

bool FlaggedBytesToWide(std::string_view bytes, std::string& out)
{
    if (bytes.empty() || bytes[0] != 1)
        return false;
    out = RawBytesToWide(bytes.substr(1));
    return true;
}

std::string WidenBytes(std::string_view bytes)
{
    std::string raw;
    raw.reserve(bytes.size() * 2);
    for (char b : bytes) {
        raw.push_back(b);
        raw.push_back('\0');
    }
    return raw;
}

bool IsCompressible(std::string_view raw)
{
    // Every unit counts, the first included: a one-character Cyrillic text is
    // not compressible either.
    for (std::size_t i = 1; i < raw.size(); i += 2)
        if (raw[i] != 0)
            return false;
    return true;
}

std::string ToBiffString(std::string_view utf8)
{
    std::string body;
    AppendBiffString(body, utf8);
    return body;
}

std::size_t AppendBiffString(std::string& out, std::string_view utf8)
{
    // Decoded once into UTF-16 units (no more than the bytes), short texts on
    // the stack, then laid down in one piece: a save does this for every text.
    char16_t shortUnits[256];
    std::u16string longUnits;
    char16_t* units = shortUnits;
    // The buffer is sized by bytes because a character of one unit takes at least one byte of
    // UTF-8 and a surrogate pair comes from four.
    if (utf8.size() > std::size(shortUnits)) {
        longUnits.resize(utf8.size());
        units = longUnits.data();
    }
    std::size_t count = 0;
    bool compressible = true;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        char32_t ch = byte;
        // ASCII is taken straight from the byte, without the call to the decoder.
        if (byte < 0x80)
            ++pos;
        else
            ch = platform::DecodeUtf8(utf8, pos);
        // As WideToRawBytes gives them: a surrogate code point stands for U+FFFD.
        if (ch >= 0xD800 && ch <= 0xDFFF)
            ch = 0xFFFD;
        if (ch >= 0x10000) {
            ch -= 0x10000;
            units[count++] = static_cast<char16_t>(0xD800 + (ch >> 10));
            units[count++] = static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
            compressible = false;
            continue;
        }
        units[count++] = static_cast<char16_t>(ch);
        // One unit of 0x100 or more makes the whole string wide, as the flag byte holds for all
        // its characters.
        compressible = compressible && ch < 0x100;
    }
    const std::size_t start = out.size();
    // The flag byte and then one or two bytes a unit: U+00E9 gives 00 E9, U+042F gives 01 2F 04.
    // The pointer is taken after the resize, which may move the buffer.
    out.resize(start + 1 + count * (compressible ? 1 : 2));
    char* at = out.data() + start;
    *at++ = compressible ? '\0' : '\x01';
    for (std::size_t i = 0; i < count; ++i) {
        *at++ = static_cast<char>(units[i] & 0xFF);
        if (!compressible)
            *at++ = static_cast<char>(units[i] >> 8);
    }
    return count;
}

std::string DecodeBiffChars(std::string_view chars, bool wide)
{
    // Narrow characters get a zero high byte first, so both forms go through the same decoder.
    return wide ? RawBytesToWide(chars) : RawBytesToWide(WidenBytes(chars));
}

std::string ReplaceAllWide(std::string_view text, std::string_view oldText, std::string_view newText)
{
    // An empty text would be found at every position without moving pos on, and the loop would not
    // end.
    if (oldText.empty())
        return std::string(text);
    std::string out;
    std::size_t pos = 0;
    // The search goes on behind the match in the old text, so what was put in is not searched
    // again: "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t at; (at = text.find(oldText, pos)) != std::string_view::npos; pos = at + oldText.size())
        out.append(text.substr(pos, at - pos)).append(newText);
    out.append(text.substr(pos));
    return out;
}

std::string UpperCase8(std::string_view utf8)
{
    return MapCharacters(utf8, UpperOf);
}

std::string LowerCaseWide(std::string_view utf8)
{
    return MapCharacters(utf8, LowerOf);
}

std::string SetTag(std::string_view extras, std::string_view key, std::string_view value)
{
    if (key.find(TagDelimiter) != std::string_view::npos
        || value.find(TagDelimiter) != std::string_view::npos)
        throw EXLSError(4);
    std::vector<TTagEntry> entries;
    if (!ParseTags(extras, entries)) // malformed extras start afresh
        return value.empty() ? std::string() : TagEntry(key, value);
    // The first entry of the key is replaced where it stands, or cut out when the value is empty;
    // the bytes before and after it are kept, later entries of the same key among them.
    for (const TTagEntry& entry : entries)
        if (entry.Key == key) {
            std::string out(extras.substr(0, entry.Begin));
            if (!value.empty())
                out += TagEntry(key, value);
            out.append(extras.substr(entry.End));
            return out;
        }
    // The key is new: its entry goes to the end, and an empty value leaves the extras as they
    // were. Since empty values are not stored here, GetTag's empty answer can stand for a missing
    // entry.
    std::string out(extras);
    if (!value.empty())
        out += TagEntry(key, value);
    return out;
}

std::string GetTag(std::string_view extras, std::string_view key)
{
    std::vector<TTagEntry> entries;
    if (!ParseTags(extras, entries))
        return {};
    // The first match wins, the same entry SetTag replaces, and the answer is a copy that does not
    // depend on the extras.
    for (const TTagEntry& entry : entries)
        if (entry.Key == key)
            return std::string(entry.Value);
    return {};
}

} // namespace xls
