// Feeds untrusted bytes to the parsers of record bodies that a workbook file
// hands the model: FONT, XF, HLINK, tagged extras, rich-text run texts and cell
// references. The first byte picks the parser. A parser may refuse with
// EXLSError; anything else (a crash, a hang, another exception) is a fault.
#include "xls/XLSError.h"
#include "xls/XLSFormats.h"
#include "xls/XLSHyperlink.h"
#include "xls/XLSRanges.h"
#include "xls/XLSRichText.h"
#include "xls/XLSStrings.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 6) {
        case 0:
            xls::FontToBiff(xls::BiffToFont(body));
            break;
        case 1:
            xls::XFToBiff(xls::BiffToXF(body));
            break;
        case 2:
            xls::ParseHyperlinkData(body, platform::CodePage::Cp1251);
            break;
        case 3:
            xls::GetTag(body, "F");
            xls::SetTag(body, "H", "x");
            xls::DecodeBiffChars(body, true);
            xls::DecodeBiffChars(body, false);
            break;
        case 4: {
            xls::TVirtualFontTable fonts;
            const xls::TXLSPalette palette;
            xls::TextToFormattingRuns(body, 0, fonts, palette);
            xls::TextToTextObjectRuns(body, 0, fonts, palette);
            break;
        }
        default: {
            xls::TRangeRect rect;
            xls::ParseRangeRef(body, rect);
            break;
        }
        }
    } catch (const xls::EXLSError&) {
    }
    return 0;
}
