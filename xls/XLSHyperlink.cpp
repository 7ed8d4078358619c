#include "xls/XLSHyperlink.h"

#include "xls/EasyStream.h"
#include "xls/XLSError.h"
#include "xls/XLSStrings.h"

namespace xls {

namespace {

// {79EAC9D0-BAF9-11CE-8C82-00AA004BA90B}, {79EAC9E0-...} and
// {00000303-0000-0000-C000-000000000046} as stored.
constexpr std::string_view StdLinkClassId(
    "\xD0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 16);
constexpr std::string_view UrlMonikerClassId(
    "\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 16);
constexpr std::string_view FileMonikerClassId(
    "\x03\x03\x00\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
// End server, version and reserved bytes of a file moniker.
constexpr std::string_view FileMonikerFiller("\xFF\xFF\xAD\xDE\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24);

constexpr std::uint32_t HasMoniker = 0x01;
constexpr std::uint32_t IsAbsolute = 0x02;
constexpr std::uint32_t SiteGaveDisplayName = 0x04;
constexpr std::uint32_t HasLocation = 0x08;
constexpr std::uint32_t HasDisplayName = 0x10;
constexpr std::uint32_t HasFrameName = 0x80;
constexpr std::uint32_t MonikerSavedAsString = 0x100;
constexpr std::uint32_t AbsoluteFromRelative = 0x200;
// The flags that tell no layout: a save writes them as a file gave them.
constexpr std::uint32_t KeptFlags = IsAbsolute | SiteGaveDisplayName | AbsoluteFromRelative;

[[noreturn]] void Fail()
{
    throw EXLSError(16);
}

// The text up to its first zero character.
std::string UpToZero(std::string text)
{
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

std::uint32_t ReadDWord(TEasyStream& in)
{
    std::uint32_t value = 0;
    if (!in.ReadDWord(value))
        Fail();
    return value;
}

std::string ReadBytes(TEasyStream& in, std::uint64_t count)
{
    std::string bytes;
    if (count > in.Remaining() || !in.ReadString(static_cast<std::size_t>(count), bytes))
        Fail();
    return bytes;
}

void SkipBytes(TEasyStream& in, std::size_t count)
{
    if (!in.Skip(count))
        Fail();
}

// A 32-bit character count and UTF-16 characters.
std::string ReadCountedString(TEasyStream& in)
{
    const std::uint32_t characters = ReadDWord(in);
    return UpToZero(RawBytesToWide(ReadBytes(in, 2ull * characters)));
}

void WriteCountedString(TEasyStream& out, std::string_view address)
{
    const std::string raw = WideToRawBytes(address);
    out.WriteDWord(static_cast<std::uint32_t>(raw.size() / 2 + 1));
    out.WriteString(raw);
    out.WriteWord(0);
}

} // namespace

int HyperlinkKindOf(std::string_view address)
{
    const std::string lower = LowerCaseWide(address);
    if (lower.find('!') != std::string::npos)
        return HyperlinkPlace;
    if (lower.starts_with("\\\\"))
        return HyperlinkNetworkPath;
    if (lower.starts_with("http") || lower.find('@') != std::string::npos)
        return HyperlinkUrl;
    if (lower.find(':') != std::string::npos || lower.find('\\') != std::string::npos)
        return HyperlinkFile;
    return HyperlinkUrl;
}

std::string BuildHyperlinkData(std::string_view address, int kind, std::string_view displayText,
    std::string_view location, std::string_view targetFrame, std::optional<std::uint32_t> flagsRead)
{
    if (address.empty())
        return {};
    if (kind < HyperlinkUrl || kind > HyperlinkPlace)
        kind = HyperlinkKindOf(address);
    TEasyStream out;
    out.WriteString(StdLinkClassId);
    out.WriteDWord(2);
    const std::string raw = WideToRawBytes(address);
    // The display name and the frame come right after the flags, before the
    // moniker; the location after the moniker.
    std::uint32_t extra = 0;
    TEasyStream names;
    if (!displayText.empty()) {
        extra |= HasDisplayName | SiteGaveDisplayName;
        WriteCountedString(names, displayText);
    }
    if (!targetFrame.empty()) {
        extra |= HasFrameName;
        WriteCountedString(names, targetFrame);
    }
    const bool withLocation = !location.empty() && kind != HyperlinkPlace;
    if (withLocation)
        extra |= HasLocation;
    const auto flags = [&](std::uint32_t value) {
        // A link read from a file is absolute or relative as it was: a
        // relative one resolved from elsewhere points elsewhere.
        if (flagsRead)
            value = (value & ~KeptFlags) | (*flagsRead & KeptFlags);
        if (flagsRead && !(*flagsRead & SiteGaveDisplayName))
            extra &= ~SiteGaveDisplayName;
        out.WriteDWord(value | extra);
        out.WriteString(names.Bytes());
    };
    switch (kind) {
    case HyperlinkUrl:
        // A URL made here is absolute, whatever it begins with: "www.example.com"
        // is a web address, not a file beside the workbook.
        flags(HasMoniker | IsAbsolute);
        out.WriteString(UrlMonikerClassId);
        out.WriteDWord(static_cast<std::uint32_t>(raw.size() + 2));
        out.WriteString(raw);
        out.WriteWord(0);
        break;
    case HyperlinkFile:
        flags(address.find(':') != std::string_view::npos ? HasMoniker | IsAbsolute : HasMoniker);
        out.WriteString(FileMonikerClassId);
        out.WriteWord(0); // up-level count
        out.WriteDWord(1); // an empty 8-bit path: just its zero byte
        out.WriteByte(0);
        out.WriteString(FileMonikerFiller);
        out.WriteDWord(static_cast<std::uint32_t>(raw.size() + 6));
        out.WriteDWord(static_cast<std::uint32_t>(raw.size()));
        out.WriteWord(3);
        out.WriteString(raw);
        break;
    case HyperlinkNetworkPath:
        flags(HasMoniker | IsAbsolute | MonikerSavedAsString);
        WriteCountedString(out, address);
        break;
    default:
        flags(HasLocation);
        WriteCountedString(out, address);
        break;
    }
    if (withLocation)
        WriteCountedString(out, location);
    return std::string(out.Bytes());
}

THyperlinkData ParseHyperlinkData(std::string_view body, platform::CodePage cp)
{
    if (body.size() < 32)
        Fail();
    TEasyStream in(body);
    THyperlinkData link;
    in.ReadWord(link.FirstRow);
    in.ReadWord(link.LastRow);
    in.ReadWord(link.FirstColumn);
    in.ReadWord(link.LastColumn);
    SkipBytes(in, 16 + 4); // class identifier, version
    const std::uint32_t flags = ReadDWord(in);
    link.Flags = flags;
    link.Kind = (flags & MonikerSavedAsString) ? HyperlinkNetworkPath
        : (flags & HasMoniker)                 ? HyperlinkUrl
                                               : HyperlinkPlace;
    // The display name is there whenever its flag is: writers set it alone too,
    // not only together with the site-gave-display-name flag.
    if (flags & HasDisplayName)
        link.DisplayText = ReadCountedString(in);
    if (flags & HasFrameName)
        link.TargetFrame = ReadCountedString(in);

    if (link.Kind == HyperlinkUrl) {
        const std::string classId = ReadBytes(in, 16);
        if (classId == FileMonikerClassId)
            link.Kind = HyperlinkFile;
        else if (classId != UrlMonikerClassId)
            Fail();
    }
    switch (link.Kind) {
    case HyperlinkUrl: {
        const std::uint32_t bytes = ReadDWord(in);
        link.Address = UpToZero(RawBytesToWide(ReadBytes(in, bytes)));
        break;
    }
    case HyperlinkFile: {
        std::uint16_t upLevels = 0;
        if (!in.ReadWord(upLevels))
            Fail();
        const std::uint32_t ansiLength = ReadDWord(in);
        const std::string ansiPath = UpToZero(AnsiToWide(ReadBytes(in, ansiLength), cp));
        SkipBytes(in, FileMonikerFiller.size());
        const std::uint32_t extended = ReadDWord(in);
        std::string path = ansiPath;
        if (extended != 0) {
            const std::uint32_t bytes = ReadDWord(in);
            SkipBytes(in, 2); // key value
            std::string widePath = UpToZero(RawBytesToWide(ReadBytes(in, bytes)));
            if (platform::Utf8Length(widePath) >= platform::Utf8Length(ansiPath))
                path = std::move(widePath);
        }
        // The up-level count stands for leading "..\" that the path itself leaves
        // out; without them a relative link would point elsewhere.
        std::string prefix;
        for (int i = 0; i < upLevels; ++i)
            prefix += "..\\";
        link.Address = prefix + path;
        break;
    }
    case HyperlinkNetworkPath:
        link.Address = ReadCountedString(in);
        break;
    default:
        if (flags & HasLocation)
            link.Address = ReadCountedString(in);
        return link;
    }
    // A location after a moniker: the place inside the target the link goes
    // to; without it a link to a cell of another workbook or to a mark on a
    // page points elsewhere.
    if (flags & HasLocation)
        link.Location = ReadCountedString(in);
    return link;
}

std::string BuildHyperlinkTooltip(int row, int column, std::string_view tooltip)
{
    TEasyStream out;
    out.WriteWord(0x0800); // the record type again, and no flags after it
    out.WriteWord(static_cast<std::uint16_t>(row));
    out.WriteWord(static_cast<std::uint16_t>(row));
    out.WriteWord(static_cast<std::uint16_t>(column));
    out.WriteWord(static_cast<std::uint16_t>(column));
    out.WriteString(WideToRawBytes(tooltip));
    out.WriteWord(0);
    return std::string(out.Bytes());
}

THyperlinkData ParseHyperlinkTooltip(std::string_view body, std::string& tooltip)
{
    if (body.size() < 10)
        Fail();
    TEasyStream in(body);
    THyperlinkData link;
    SkipBytes(in, 2); // the record type
    in.ReadWord(link.FirstRow);
    in.ReadWord(link.LastRow);
    in.ReadWord(link.FirstColumn);
    in.ReadWord(link.LastColumn);
    tooltip = UpToZero(RawBytesToWide(body.substr(10, (body.size() - 10) & ~std::size_t { 1 })));
    return link;
}

} // namespace xls
