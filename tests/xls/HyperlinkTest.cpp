/*
 * Checks how a hyperlink address is classified, packed into the bytes of a link record and parsed
 * back. What BuildHyperlinkData returns starts with a 16-byte class id, a 4-byte version and 4
 * bytes of flags, so the tests index it at 16, 20 and 24. ParseHyperlinkData also expects the
 * 8-byte cell range in front, which moves those offsets to 24, 28 and 32. Tables of cases drive
 * the round trips, and bodies put together by hand cover layouts that come from other programs or
 * from damaged data.
 */
#include "xls/XLSError.h"
#include "xls/XLSHyperlink.h"
#include "xls/XLSStrings.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace xls;
using platform::CodePage;

namespace {

using namespace std::string_literals;

struct KindCase {
    const char* Address;
    int Kind;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.Address;
}

class HyperlinkKinds : public testing::TestWithParam<KindCase> { };

TEST_P(HyperlinkKinds, DecidedOnTheAddress)
{
    EXPECT_EQ(HyperlinkKindOf(GetParam().Address), GetParam().Kind) << GetParam().Address;
}

// The letter case of a scheme does not matter, and a drive letter's colon does not make a scheme.
// A bare name such as report.xls counts as a URL; one backslash in it, as in data\report.xls,
// makes it a file.
INSTANTIATE_TEST_SUITE_P(Table, HyperlinkKinds,
    testing::Values(KindCase { "Sheet2!A1", HyperlinkPlace },
        KindCase { "\\\\server\\share\\f.xls", HyperlinkNetworkPath },
        KindCase { "HTTP://example.com", HyperlinkUrl }, KindCase { "mailto:a@b.ru", HyperlinkUrl },
        KindCase { "C:\\data\\report.xls", HyperlinkFile }, KindCase { "report.xls", HyperlinkUrl },
        KindCase { "data\\report.xls", HyperlinkFile }, KindCase { "www.example.com", HyperlinkUrl }));

// The record body as the reader sees it: the cell range, then the object.
std::string Body(const std::string& address, int kind)
{
    // Four little-endian words: rows 2 to 3, columns 1 to 4. The s suffix keeps the zero bytes, at
    // which a plain C string would end.
    return "\x02\0\x03\0\x01\0\x04\0"s + BuildHyperlinkData(address, kind);
}

struct RoundTripCase {
    const char* Address;
    int Kind;
    // Kept apart from Kind because the kind passed to the builder may be 0 or 9, while the parser
    // reports a definite one.
    int ReadKind;
};

void PrintTo(const RoundTripCase& c, std::ostream* out)
{
    *out << c.Address;
}

class HyperlinkRoundTrip : public testing::TestWithParam<RoundTripCase> { };

TEST_P(HyperlinkRoundTrip, ReadsBackWhatWasBuilt)
{
    const THyperlinkData link
        = ParseHyperlinkData(Body(GetParam().Address, GetParam().Kind), CodePage::Cp1251);
    EXPECT_EQ(link.Address, GetParam().Address);
    EXPECT_EQ(link.Kind, GetParam().ReadKind);
    EXPECT_EQ(link.FirstRow, 2);
    EXPECT_EQ(link.LastRow, 3);
    EXPECT_EQ(link.FirstColumn, 1);
    EXPECT_EQ(link.LastColumn, 4);
}

INSTANTIATE_TEST_SUITE_P(Table, HyperlinkRoundTrip,
    testing::Values(RoundTripCase { "http://example.com/отчёт", 0, HyperlinkUrl },
        RoundTripCase { "C:\\Отчёты\\print.xls", 0, HyperlinkFile },
        RoundTripCase { "data\\print.xls", HyperlinkFile, HyperlinkFile },
        RoundTripCase { "\\\\server\\share", 0, HyperlinkNetworkPath },
        RoundTripCase { "'Линия 1'!B2", 0, HyperlinkPlace },
        RoundTripCase { "report.xls", 9, HyperlinkUrl }));

TEST(HyperlinkData, UrlLayout)
{
    const std::string data = BuildHyperlinkData("ab", HyperlinkUrl);
    EXPECT_EQ(data.substr(0, 16), "\xD0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B"s);
    // A URL made here is absolute, with a scheme or without.
    EXPECT_EQ(data.substr(16, 8), "\x02\0\0\0\x03\0\0\0"s);
    EXPECT_EQ(data.substr(24, 16), "\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B"s);
    // The count is in bytes and includes the terminator: 2 * (2 + 1) = 6 for "ab".
    EXPECT_EQ(data.substr(40), "\x06\0\0\0a\0b\0\0\0"s);
    EXPECT_EQ(BuildHyperlinkData("", 0), "");
}

TEST(HyperlinkData, FlagsOfEachKind)
{
    auto flags = [](const std::string& address, int kind) {
        const std::string data = BuildHyperlinkData(address, kind);
        // Only the low two of the four flag bytes are joined, which is enough for the highest flag
        // tested, 0x100.
        return static_cast<unsigned char>(data[20]) | static_cast<unsigned char>(data[21]) << 8;
    };
    // Bit 1 says a moniker follows, 2 that the path is absolute, 8 that a location string follows
    // and 0x100 that the moniker is a plain string. So C:\a.xls gives 1 + 2 = 3, and the relative
    // a\b.xls gives 1.
    EXPECT_EQ(flags("C:\\a.xls", HyperlinkFile), 3);
    EXPECT_EQ(flags("a\\b.xls", HyperlinkFile), 1);
    EXPECT_EQ(flags("\\\\s\\x", 0), 0x103);
    EXPECT_EQ(flags("S!A1", 0), 8);
}

// A file moniker as office programs write it: a relative 8-bit path with an
// up-level count, no UTF-16 part.
std::string RelativeFileLink(std::uint16_t upLevels, const std::string& ansiPath)
{
    std::string body = "\0\0\0\0\0\0\0\0"s;
    body += "\xD0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B"s;
    body += "\x02\0\0\0\x01\0\0\0"s;
    body += "\x03\x03\x00\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46"s;
    body += std::string(1, static_cast<char>(upLevels)) + '\0';
    // The count includes the closing zero. It is written as one byte plus three zeros, so the path
    // must stay under 255 bytes.
    const std::uint32_t length = static_cast<std::uint32_t>(ansiPath.size() + 1);
    body += std::string(1, static_cast<char>(length)) + "\0\0\0"s + ansiPath + '\0';
    body += "\xFF\xFF\xAD\xDE"s + std::string(20, '\0');
    body += "\0\0\0\0"s;
    return body;
}

TEST(HyperlinkData, RelativeFileLinksKeepTheirUpLevels)
{
    const THyperlinkData link
        = ParseHyperlinkData(RelativeFileLink(2, "\xCE\xF2\xF7\xB8\xF2.xls"), CodePage::Cp1251);
    EXPECT_EQ(link.Kind, HyperlinkFile);
    EXPECT_EQ(link.Address, "..\\..\\Отчёт.xls");
}

TEST(HyperlinkData, DisplayNameAndFrameAreReadBeforeTheMoniker)
{
    // Flags: moniker, absolute, display name (without the site flag), frame.
    std::string body = "\0\0\0\0\0\0\0\0"s + std::string(16, '\x11') + "\x02\0\0\0"s + "\x93\0\0\0"s;
    // Display name and frame are counted in UTF-16 characters with the terminator, so 2 means four
    // bytes here. The URL further down is counted in bytes, so its 4 also means one letter and a
    // terminator.
    body += "\x02\0\0\0"
            "D\0\0\0"s; // display name "D"
    body += "\x02\0\0\0"
            "F\0\0\0"s; // frame "F"
    body += "\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B"s;
    body += "\x04\0\0\0"
            "u\0\0\0"s;
    const THyperlinkData link = ParseHyperlinkData(body, CodePage::Cp1251);
    EXPECT_EQ(link.Kind, HyperlinkUrl);
    EXPECT_EQ(link.Address, "u");
    EXPECT_EQ(link.DisplayText, "D");
    EXPECT_EQ(link.TargetFrame, "F");
    EXPECT_EQ(link.Location, "");
}

TEST(HyperlinkData, DataThatEndsEarlyRaisesCode16)
{
    const std::string good = Body("http://example.com", 0);
    // Each proper prefix is tried, from no data up to one byte short, so no field may be treated
    // as optional when its bytes are absent.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        try {
            ParseHyperlinkData(good.substr(0, cut), CodePage::Cp1251);
            ADD_FAILURE() << "cut at " << cut;
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), 16);
        }
    }
    // An unknown moniker.
    std::string unknown = good;
    // Skips the 8-byte range and the 24-byte header to hit the first byte of the moniker's id.
    unknown[8 + 24] = 'X';
    EXPECT_THROW(ParseHyperlinkData(unknown, CodePage::Cp1251), EXLSError);
    // A count that runs past the data.
    std::string huge = Body("S!A1", 0);
    // A place has no moniker, so its character count sits at 32 to 35. Setting the low and high
    // bytes makes it 0x7F0000FF, which doubled no longer fits a signed 32-bit size.
    huge[32] = '\xFF';
    huge[35] = '\x7F';
    EXPECT_THROW(ParseHyperlinkData(huge, CodePage::Cp1251), EXLSError);
}

// The link of the recipe as bytes: flags 0x0B, the URL moniker, the
// URL, then the location.
TEST(HyperlinkData, TheLocationAfterAUrlMonikerIsRead)
{
    std::string body = "\0\0\0\0\0\0\0\0"s;
    body += "\xD0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B"s + "\x02\0\0\0\x0B\0\0\0"s;
    body += "\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B"s;
    const std::string url = "http://example.com/";
    // 2 * (19 + 1) = 40 bytes. The count has to fit in one byte, which limits the URL to 126
    // characters.
    body += std::string(1, static_cast<char>(2 * (url.size() + 1))) + "\0\0\0"s;
    for (char c : url)
        body += std::string(1, c) + '\0';
    body += "\0\0"s;
    // The digit 2 is spelled \x32 because a 2 right after \0 would be taken into the octal escape.
    // The count is 6 characters: "part2" and its terminator.
    body += "\x06\0\0\0p\0a\0r\0t\0\x32\0\0\0"s;
    const THyperlinkData link = ParseHyperlinkData(body, CodePage::Cp1251);
    EXPECT_EQ(link.Kind, HyperlinkUrl);
    EXPECT_EQ(link.Address, url);
    EXPECT_EQ(link.Location, "part2");
}

// Each kind of link with a location or a target frame: built, read back, and
// the flags say what follows.
struct LocationCase {
    const char* Name;
    const char* Address;
    int Kind;
    const char* Location;
    const char* Frame;
    unsigned Flags;
};

void PrintTo(const LocationCase& c, std::ostream* out)
{
    *out << c.Name;
}

class HyperlinkLocations : public testing::TestWithParam<LocationCase> { };

TEST_P(HyperlinkLocations, AreBuiltAndReadBack)
{
    const LocationCase& c = GetParam();
    const std::string data = BuildHyperlinkData(c.Address, c.Kind, {}, c.Location, c.Frame);
    EXPECT_EQ(static_cast<unsigned char>(data[20]) | static_cast<unsigned char>(data[21]) << 8, c.Flags);
    // The range is all zeros since this test does not look at it.
    const THyperlinkData link = ParseHyperlinkData("\0\0\0\0\0\0\0\0"s + data, CodePage::Cp1251);
    EXPECT_EQ(link.Kind, c.Kind);
    EXPECT_EQ(link.Address, c.Address);
    EXPECT_EQ(link.Location, c.Location);
    EXPECT_EQ(link.TargetFrame, c.Frame);
}

// The flags add up from what is present: 0x10B is 0x100 + 8 + 2 + 1, and a frame adds 0x80. A
// place stores its address as the location string, so it sets 8 while Location reads back empty.
// The names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, HyperlinkLocations,
    testing::Values(LocationCase { "UrlAndLocation", "http://example.com/", HyperlinkUrl, "part2", "", 0x0B },
        LocationCase { "FileAndLocation", "other.xls", HyperlinkFile, "Sheet2!B5", "", 0x09 },
        LocationCase { "NetworkPathAndLocation", "\\\\server\\share\\b.xls", HyperlinkNetworkPath, "Лист!A1",
            "", 0x10B },
        LocationCase { "LocationOnly", "Links!C3", HyperlinkPlace, "", "", 0x08 },
        LocationCase { "FrameName", "http://example.com/new", HyperlinkUrl, "", "_blank", 0x83 },
        LocationCase { "PlaceInAFrame", "Links!C3", HyperlinkPlace, "", "_top", 0x88 }),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.Name); });

TEST(HyperlinkData, APlaceWithoutItsLocationHasNoAddress)
{
    // Keeps the range and the header, 8 + 24 bytes, and drops the location string. Clearing the
    // flags matters: with 8 still set, the parser would look for the string that was cut off.
    std::string body = Body("S!A1", 0).substr(0, 32);
    body[28] = 0; // no flag at all
    const THyperlinkData link = ParseHyperlinkData(body, CodePage::Cp1251);
    EXPECT_EQ(link.Kind, HyperlinkPlace);
    EXPECT_EQ(link.Address, "");
}

} // namespace
