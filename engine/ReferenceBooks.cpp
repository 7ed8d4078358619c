/*
 * Reads the fixed-column catalogue files into EngineTables, where a row is known by its position,
 * so the numbering matters as much as the contents. The wire and VDT loaders share one row
 * decoder, while the transformer loader turns its figures into derived values at once. Errors are
 * handled in two ways: a fault in the wire or transformer book, or a missing auxiliary file, ends
 * the run, whereas a fault in the VDT book leaves a message and a table that may be short or
 * empty. Each table is cleared or replaced when its loader runs.
 */
#include "engine/ReferenceBooks.h"

#include "engine/ExitCodes.h"
#include "engine/FixedFormat.h"
#include "engine/TextRecords.h"

#include <string>

namespace ovt10 {

namespace {

bool IsComment(std::string_view record)
{
    // Only the first column counts, so a colon after a blank leaves the line an entry. The empty
    // test must come first, because record[0] on an empty view is undefined.
    return !record.empty() && record[0] == ':';
}

const Format& WireRowFormat()
{
    // Parsed once, on the first call. The layout yields seven values, the name and then three
    // pairs of separator and number, so the numbers sit at indexes 2, 4 and 6.
    static const Format format = ParseFormat("(A9,2(A,F8.5),A,F7.5)");
    return format;
}

// Wire and VDT rows share one layout: name, separator, three values between
// separators.
std::optional<WireBookRow> DecodeWireLikeRow(std::string_view record)
{
    const auto values = DecodeRecord(record, WireRowFormat(), 7);
    if (!values)
        return std::nullopt;
    WireBookRow row;
    row.Name = (*values)[0].text;
    row.R0 = (*values)[2].real;
    row.X0 = (*values)[4].real;
    row.Third = (*values)[6].real;
    return row;
}

// Does not return, which lets callers dereference the decoded values right after their check.
[[noreturn]] void BadBookRow(Trail& trail, int row, std::string_view book, std::string_view record)
{
    trail.Message("ОШИБКА В СТРОКЕ " + std::to_string(row) + " " + std::string(book));
    trail.Echo(record);
    throw EngineStop { kExitBookError };
}

void LoadWireBook(Workspace& workspace, Trail& trail, EngineTables& tables)
{
    const auto bytes = workspace.Read("SPRAVP.DAT");
    if (!bytes) {
        TellFault(workspace);
        Stop(trail, kExitBookError, "СТОП! НЕТ ФАЙЛА \"SPRAVP.DAT\"");
    }
    static const Format header = ParseFormat("(I2)");
    bool headerRead = false;
    int row = 0;
    RecordReader reader(*bytes);
    std::string_view record;
    while (reader.Next(record)) {
        if (IsComment(record))
            continue;
        if (!headerRead) {
            // The row counter is still 0 here, so a bad header is reported as row 0.
            if (!DecodeRecord(record, header, 1))
                BadBookRow(trail, row, "СПРАВОЧНИКА ПРОВОДОВ", record);
            headerRead = true;
            continue;
        }
        ++row;
        // The original's table holds 99 rows and wrote past it.
        if (row > kMaxBookRows)
            Stop(trail, kExitBookError, "ОШИБКА: В СПРАВОЧНИКЕ ПРОВОДОВ БОЛЕЕ 99 СТРОК");
        // Not const, so that the row can be moved into the book below.
        auto decoded = DecodeWireLikeRow(record);
        if (!decoded)
            BadBookRow(trail, row, "СПРАВОЧНИКА ПРОВОДОВ", record);
        tables.WireBook.push_back(std::move(*decoded));
    }
}

void LoadTransformerBook(Workspace& workspace, Trail& trail, EngineTables& tables)
{
    const auto bytes = workspace.Read("SPRAVT.DAT");
    if (!bytes) {
        TellFault(workspace);
        Stop(trail, kExitBookError, "СТОП! НЕТ ФАЙЛА \"SPRAVT.DAT\"");
    }
    static const Format format = ParseFormat("(A9,3(A,F5.0))");
    int row = 0;
    RecordReader reader(*bytes);
    std::string_view record;
    while (reader.Next(record)) {
        if (IsComment(record))
            continue;
        ++row;
        // Tested before decoding, so an entry beyond the limit ends the run even when it is
        // malformed.
        if (row > kMaxBookRows)
            Stop(trail, kExitBookError, "ОШИБКА: В СПРАВОЧНИКЕ ТРАНСФОРМАТОРОВ БОЛЕЕ 99 СТРОК");
        const auto values = DecodeRecord(record, format, 7);
        if (!values)
            BadBookRow(trail, row, "СПРАВОЧНИКА ТРАСФОРМАТОРОВ", record);
        const float a = (*values)[2].real;
        const float b = (*values)[4].real;
        const float c = (*values)[6].real;
        TransformerBookRow entry;
        entry.Name = (*values)[0].text;
        // A row without rated power (a blank line, a new catalogue record) would
        // divide by zero; it stays a row so the numbering holds, and a consumer
        // that names it is refused.
        entry.HasRatedPower = a != 0;
        if (entry.HasRatedPower) {
            // With a = 100, b = 2 and c = 5, T1 = 10 * 2 / 100 = 0.2 and T2 = 5 / 10000 = 0.0005.
            entry.T1 = 10.0f * b / a;
            entry.T2 = c / (a * a);
        }
        tables.TransformerBook.push_back(std::move(entry));
    }
}

// Cuts at each LF and drops one CR before it, so both line endings give the same lines. A final LF
// adds no empty line, empty lines in between are kept, and empty input gives no lines.
std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t lf = bytes.find('\n', pos);
        const std::size_t end = lf == std::string::npos ? bytes.size() : lf;
        std::string line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        pos = lf == std::string::npos ? bytes.size() : lf + 1;
    }
    return lines;
}

} // namespace

void LoadReferenceBooks(Workspace& workspace, Trail& trail, EngineTables& tables)
{
    // The loaders append, so without this a second call would leave the old rows under the low
    // numbers.
    tables.WireBook.clear();
    tables.TransformerBook.clear();
    LoadWireBook(workspace, trail, tables);
    LoadTransformerBook(workspace, trail, tables);
}

void CheckAuxFiles(Workspace& workspace, Trail& trail, EngineTables& tables)
{
    const auto hap = workspace.Read("HAP.DAT");
    if (!hap) {
        trail.Message("ОШИБКА: В КАТАЛОГЕ НЕТ ФАЙЛА HAP.DAT");
        trail.Mark(" < RS1002 >");
        TellFault(workspace);
        throw EngineStop { kExitAuxFile };
    }
    const auto sprav = workspace.Read("SPRAV.DAT");
    if (!sprav) {
        trail.Message("СТОП! ОШИБКА ЧТЕНИЯ ФАЙЛА SPAV.DAT");
        trail.Mark(" < RS1002 >");
        TellFault(workspace);
        throw EngineStop { kExitAuxFile };
    }
    // Stored only after both files were read, so a missing one leaves both entries as they were.
    // SPRAV.DAT stays raw because its records are binary and may contain the LF byte.
    tables.HapLines = SplitLines(*hap);
    tables.Sprav = *sprav;
}

void LoadVdtBook(Workspace& workspace, Trail& trail, EngineTables& tables)
{
    // Cleared before the file is read, so a missing file leaves an empty book and not the rows of
    // an earlier call.
    tables.VdtBook.clear();
    const auto bytes = workspace.Read("spravdt.dat");
    if (!bytes) {
        trail.Message("СТОП! НЕТ ФАЙЛА \"SPRAVDT.DAT\"");
        TellFault(workspace);
        return;
    }
    RecordReader reader(*bytes);
    std::string_view record;
    while (reader.Next(record)) {
        if (IsComment(record))
            continue;
        // The size serves as the row counter, since each accepted entry adds exactly one row. Rows
        // up to the limit are kept.
        if (static_cast<int>(tables.VdtBook.size()) == kMaxBookRows) {
            trail.Message("СПРАВОЧНИК VDT: БОЛЕЕ 99 СТРОК, ОСТАЛЬНЫЕ НЕ ЧИТАЮТСЯ");
            return;
        }
        const auto row = DecodeWireLikeRow(record);
        if (!row) {
            trail.Message("Неправильная строка справочника VDT");
            return;
        }
        tables.VdtBook.push_back({ row->Name, row->R0, row->X0, row->Third });
    }
}

} // namespace ovt10
