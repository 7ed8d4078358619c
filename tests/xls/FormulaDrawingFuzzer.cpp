// Feeds untrusted bytes to the readers of formula tokens, link-table records,
// validation bodies and drawing records, and to the formula compiler. The first
// byte picks the reader. A reader may refuse with EXLSError (the picture loader
// with std::runtime_error); anything else (a crash, a hang, a read past the end,
// another exception) is a fault.
#include "xls/MSOData.h"
#include "xls/XLSError.h"
#include "xls/XLSFormulaParser.h"
#include "xls/XLSLinkTable.h"
#include "xls/XLSPtgParser.h"
#include "xls/XLSValidations.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace {

// A table with two sheets, an external book, an add-in name and a defined name,
// so that tokens can reach every kind of reference.
void FillLinks(xls::TXLSLinkTable& links)
{
    links.OwnDocument().AddSheetName("Sheet1");
    links.OwnDocument().AddSheetName("Sheet2");
    links.EnsureSheetXtis();
    xls::TRangeRects areas;
    areas.Add(0, 1, 0, 1);
    links.OwnDocument().AddName("Name", areas, 0, 0);
    xls::TXLSFormulaParser compiler(links);
    compiler.Compile("[Book.xls]Data!A1+AddIn(1)");
}

// The body cut into records: a length byte, then that many bytes.
template<class F> void ForEachRecord(std::string_view body, F&& handle)
{
    while (!body.empty()) {
        const std::size_t length = static_cast<std::uint8_t>(body[0]);
        body.remove_prefix(1);
        const std::string_view record = body.substr(0, length);
        body.remove_prefix(record.size());
        handle(record);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        xls::TXLSLinkTable links;
        switch (data[0] % 6) {
        case 0: {
            int kind = 0;
            ForEachRecord(body, [&](std::string_view record) {
                switch (kind++ % 4) {
                case 0:
                    links.ReadSupBook(record);
                    break;
                case 1:
                    links.ReadExternSheet(record);
                    break;
                case 2:
                    links.ReadExternName(record);
                    break;
                default:
                    links.ReadName(record);
                    break;
                }
            });
            for (int i = 0; i < links.OwnDocument().NameCount(); ++i)
                links.WriteName(i);
            break;
        }
        case 1: {
            FillLinks(links);
            xls::TPtgParser decoder(links);
            if (decoder.Decode(0, 3, 2, body) == 0) {
                xls::TXLSFormulaParser compiler(links);
                compiler.Compile(decoder.Text());
            }
            decoder.SharedFormulas().Add(0, body);
            decoder.Decode(0, 0, 0, body, xls::TPtgParser::SharedFlag);
            break;
        }
        case 2: {
            FillLinks(links);
            xls::TPtgParser decoder(links);
            xls::TCellValidation rule;
            rule.ReadBody(body, decoder, false, 0);
            xls::TXLSFormulaParser compiler(links);
            rule.WriteBody(compiler);
            break;
        }
        case 3: {
            xls::TMSOData drawing;
            int kind = 0;
            ForEachRecord(body, [&](std::string_view record) {
                switch (kind++ % 6) {
                case 0:
                    drawing.ReadDrawingGroup(record);
                    break;
                case 1:
                    drawing.ReadDrawing(record, 0);
                    break;
                case 2:
                    drawing.ReadObj(record);
                    break;
                case 3:
                    drawing.ReadTxoContinue(record, 0);
                    break;
                case 4:
                    drawing.ReadTxoContinue(record, 1);
                    break;
                default:
                    drawing.ReadNote(record, 0);
                    break;
                }
            });
            drawing.DropUnusable();
            break;
        }
        case 4: {
            xls::TMSOData drawing;
            xls::TEasyStream stream(body);
            int index = 0, width = 0, height = 0;
            try {
                drawing.AddBlip("", &stream, index, width, height);
            } catch (const std::runtime_error&) {
            }
            break;
        }
        default: {
            FillLinks(links);
            xls::TXLSFormulaParser compiler(links);
            const std::string tokens = compiler.Compile(body);
            xls::TPtgParser decoder(links);
            decoder.Decode(0, 0, 0, tokens);
            break;
        }
        }
    } catch (const xls::EXLSError&) {
    }
    return 0;
}
