#pragma once
// A small BIFF8 workbook made of raw records, for tests that hand record bodies
// the library builds to an independent reader before the workbook writer is
// at hand: globals (BOF, code page, sheets, the link table, extra records, EOF)
// and each sheet (BOF, dimensions, its records, EOF).

#include "CompoundFileTestSupport.h"

#include "xls/CFile.h"
#include "xls/XLSBodyBytes.h"
#include "xls/XLSLinkTable.h"
#include "xls/XLSStrings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xls_test {

struct TRawRecord {
    unsigned Type;
    std::string Body;
};

inline void PutRecord(std::string& out, unsigned type, const std::string& body)
{
    xls::PutWord(out, type);
    xls::PutWord(out, static_cast<unsigned>(body.size()));
    out += body;
}

inline std::string BofBody(unsigned kind)
{
    std::string body;
    xls::PutWord(body, 0x0600);
    xls::PutWord(body, kind);
    xls::PutWord(body, 0x0DBB);
    xls::PutWord(body, 0x07CC);
    xls::PutDWord(body, 0);
    xls::PutDWord(body, 6);
    return body;
}

// The "Workbook" stream. LibreOffice drops a sheet's first cell when the sheet
// has no DIMENSIONS record, so each sheet gets one.
inline std::string RawWorkbookStream(const std::vector<std::string>& sheetNames, xls::TXLSLinkTable& links,
    const std::vector<TRawRecord>& globalRecords, const std::vector<std::vector<TRawRecord>>& sheetRecords)
{
    std::string stream;
    PutRecord(stream, 0x0809, BofBody(0x0005));
    std::string codePage;
    xls::PutWord(codePage, 1200);
    PutRecord(stream, 0x0042, codePage);
    std::vector<std::size_t> offsets;
    for (const std::string& name : sheetNames) {
        std::string body(4, '\0');
        offsets.push_back(stream.size() + 4);
        xls::PutWord(body, 0);
        const std::string raw = xls::WideToRawBytes(name);
        body += static_cast<char>(raw.size() / 2);
        body += '\x01';
        body += raw;
        PutRecord(stream, 0x0085, body);
    }
    for (int i = 0; i < links.DocumentCount(); ++i) {
        PutRecord(stream, 0x01AE, links.WriteSupBook(i));
        for (int n = 0; !links.Document(i).IsSelf && n < links.Document(i).NameCount(); ++n)
            PutRecord(stream, 0x0023, links.WriteExternName(i, n));
    }
    PutRecord(stream, 0x0017, links.WriteExternSheet());
    for (int i = 0; i < links.OwnDocument().NameCount(); ++i)
        PutRecord(stream, 0x0018, links.WriteName(i));
    for (const TRawRecord& record : globalRecords)
        PutRecord(stream, record.Type, record.Body);
    PutRecord(stream, 0x000A, "");

    for (std::size_t sheet = 0; sheet < sheetNames.size(); ++sheet) {
        xls::SetDWordAt(stream, offsets[sheet], static_cast<std::uint32_t>(stream.size()));
        PutRecord(stream, 0x0809, BofBody(0x0010));
        std::string dimensions;
        xls::PutDWord(dimensions, 0);
        xls::PutDWord(dimensions, 100);
        xls::PutWord(dimensions, 0);
        xls::PutWord(dimensions, 10);
        xls::PutWord(dimensions, 0);
        PutRecord(stream, 0x0200, dimensions);
        if (sheet < sheetRecords.size())
            for (const TRawRecord& record : sheetRecords[sheet])
                PutRecord(stream, record.Type, record.Body);
        PutRecord(stream, 0x000A, "");
    }
    return stream;
}

inline void WriteRawWorkbook(const std::filesystem::path& path, const std::string& stream)
{
    xls::TCFile file(xls::TCFile::cfCreate, path);
    file.Root().CreateStream("Workbook").Write(stream.data(), static_cast<std::int32_t>(stream.size()));
    file.Commit();
}

// Runs an oracle script of tests/xls/oracles with its arguments; its output.
inline std::string RunOracleScript(
    const std::string& script, const std::vector<std::string>& args, int& status)
{
    std::string command = xlstest::Quote(ORTAMIR_PYTHON) + " "
        + xlstest::Quote(
            (std::filesystem::path(ORTAMIR_TEST_DATA_DIR) / "xls" / "oracles" / script).string());
    for (const std::string& arg : args)
        command += " " + xlstest::Quote(arg);
    return xlstest::RunCommand(command + " 2>&1", status);
}

} // namespace xls_test
