#pragma once
// The hyperlink object of a BIFF8 HLINK record (the published hyperlink object
// layout): a URL, a file path, a network path or a place inside the workbook.

#include "platform/CodePage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xls {

enum THyperlinkKind {
    HyperlinkAutomatic = 0,
    HyperlinkUrl = 1,
    HyperlinkFile = 2,
    HyperlinkNetworkPath = 3,
    HyperlinkPlace = 4,
};

// The kind of an address, tested on its lower-case form in this order: "!" a place
// in the workbook; two leading backslashes a network path; "http" at the start, or
// "@", a URL; ":" or a backslash a file; anything else a URL.
int HyperlinkKindOf(std::string_view address);

// The hyperlink object that follows the cell range in an HLINK record body; kind 0
// (or one not known) takes HyperlinkKindOf. A display text, when given, is the
// text other programs show for the link; a location is the place inside the
// target a URL, file or network link goes to (a text mark, "Sheet2!B5" in
// another workbook); a target frame names the window it opens in. Empty for an
// empty address. The flags a file gave the link (THyperlinkData::Flags) are
// written back where they tell no layout: whether the link is absolute and
// who gave its display name. Without them a URL is absolute, a file link
// when it names a drive.
std::string BuildHyperlinkData(std::string_view address, int kind, std::string_view displayText = {},
    std::string_view location = {}, std::string_view targetFrame = {},
    std::optional<std::uint32_t> flagsRead = std::nullopt);

struct THyperlinkData {
    std::uint16_t FirstRow = 0;
    std::uint16_t LastRow = 0;
    std::uint16_t FirstColumn = 0;
    std::uint16_t LastColumn = 0;
    int Kind = HyperlinkUrl;
    std::string Address;
    // The link's display name, when it has one.
    std::string DisplayText;
    // The place inside the target that a URL, file or network link goes to
    // (a place inside this workbook is the address itself).
    std::string Location;
    // The window (frame) the link opens in, when it names one.
    std::string TargetFrame;
    // The hyperlink object's flags as stored (0 for a tooltip record).
    std::uint32_t Flags = 0;
};

// The whole HLINK record body: cell range, kind, address, display text,
// location and target frame. The 8-bit path of a
// file link is read in the given code page. Data that ends early raises
// EXLSError 16.
THyperlinkData ParseHyperlinkData(std::string_view body, platform::CodePage cp);

// The body of the tooltip record (HLINKTOOLTIP, 0x0800) that follows an HLINK
// record, and its parse: the cell range and the tip's text. A parse of data
// that ends early raises EXLSError 16.
std::string BuildHyperlinkTooltip(int row, int column, std::string_view tooltip);
THyperlinkData ParseHyperlinkTooltip(std::string_view body, std::string& tooltip);

} // namespace xls
