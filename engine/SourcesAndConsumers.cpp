#include "engine/SourcesAndConsumers.h"

#include "engine/ExitCodes.h"
#include "engine/FixedFormat.h"
#include "engine/FortranWrite.h"
#include "engine/ReferenceBooks.h"
#include "engine/TextRecords.h"

#include <string>

namespace ovt10 {

namespace {

// Columns 1-21 of a source row hold its name.
constexpr std::size_t kSourceNameWidth = 21;

std::string Num(long long value)
{
    return std::to_string(value);
}

[[noreturn]] void BadRow(Trail& trail, int row, int table)
{
    Stop(trail, kExitIpError,
        "ОШИБКА В СТРОКЕ " + Num(row) + " ТАБЛИЦЫ " + Num(table) + " ФАЙЛА ИСТ. И ПОТР.");
}

void ReadSourceRow(std::string_view record, int row, int& previousUN, Trail& trail, EngineTables& tables)
{
    static const Format format = ParseFormat("(I10,4F10.0,I10)");
    const std::size_t length = TrimmedLength(record);
    // A row that holds only a name has nothing to decode.
    if (length <= kSourceNameWidth)
        BadRow(trail, row, 1);
    const auto values = DecodeRecord(record.substr(kSourceNameWidth, length - kSourceNameWidth), format, 6);
    if (!values)
        BadRow(trail, row, 1);
    const int number = (*values)[0].integer;
    Source source;
    source.R1 = (*values)[1].real;
    source.X1 = (*values)[2].real;
    source.R2 = (*values)[3].real;
    source.X2 = (*values)[4].real;
    source.UN = (*values)[5].integer;

    if (number < 1 || number > kMaxSourceNumber)
        Stop(
            trail, kExitIpError, "ОШИБКА В НОМЕРЕ ИСТОЧНИКА ПОР. НОМЕР " + Num(row) + ": N1= " + Num(number));
    if (tables.HasSource(number))
        Stop(trail, kExitIpError,
            "ОШИБКА В ГРАФЕ 1 СТРОКИ " + Num(row) + " ТАБЛИЦЫ 1 ФАЙЛА ИСТОЧНИКОВ И ПОТРЕБИТЕЛЕЙ");
    // Each pair is both positive or both zero; the R tests of both pairs come
    // before their X tests.
    const bool r1 = source.R1 > 0 || source.X1 == 0;
    const bool r2 = source.R2 > 0 || source.X2 == 0;
    const bool x1 = source.X1 > 0 || source.R1 == 0;
    const bool x2 = source.X2 > 0 || source.R2 == 0;
    const std::string minimum = "ОШИБКА В ЗАДАНИИ R,X ИСТОЧНИКА В МИН. РЕЖИМЕ " + Num(number);
    const std::string maximum = "ОШИБКА В ЗАДАНИИ R,X ИСТОЧНИКА В МАКС. РЕЖИМЕ " + Num(number);
    if (!r1)
        Stop(trail, kExitIpError, minimum);
    if (!r2)
        Stop(trail, kExitIpError, maximum);
    if (!x1)
        Stop(trail, kExitIpError, minimum);
    if (!x2)
        Stop(trail, kExitIpError, maximum);
    if (source.UN == 0)
        source.UN = previousUN;
    if (source.UN != 6 && source.UN != 10 && source.UN != 20 && source.UN != 35)
        Stop(trail, kExitIpError,
            "НЕВЕРНО ЗАДАНО НАПРЯЖЕНИЕ ИСТОЧНИКА " + Num(number) + ": UN= " + Num(source.UN));
    tables.SourceTable[number] = source;
    previousUN = source.UN;
}

void ReadConsumerRow(std::string_view record, int row, Trail& trail, EngineTables& tables)
{
    static const Format format = ParseFormat("(2(I10),F10.0,I10)");
    const auto values = DecodeRecord(record, format, 4);
    if (!values)
        BadRow(trail, row, 2);
    const int node = (*values)[0].integer;
    int category = (*values)[1].integer;
    const float power = (*values)[2].real;
    const int transformer = (*values)[3].integer;

    if (node < 1 || node > kMaxConsumerNode)
        Stop(trail, kExitIpError,
            "ОШИБКА В НОМЕРЕ УЗЛА ПОТРЕБИТЕЛЯ ПОР. НОМЕР " + Num(row) + ": NР= " + Num(node));
    if (tables.NodeConsumer[node] != 0)
        Stop(trail, kExitIpError,
            "ОШИБКА :К УЗЛУ " + Num(node) + " УЖЕ ПОДКЛЮЧЕН ПОТРЕБИТЕЛЬ ПОР.N "
                + Num(tables.NodeConsumer[node]));
    if (!(power > 0)) {
        const std::string text = FormatF(power, 10, 0);
        Stop(trail, kExitIpError,
            "ОШИБКА В МОЩНОСТИ ПОТРЕБИТЕЛЯ ПОР. НОМЕР " + Num(row)
                + ": Р=" + text.substr(text.find_first_not_of(' ')));
    }
    // The original looked a row outside its transformer book up anyway.
    if (transformer < 0 || transformer > static_cast<int>(tables.TransformerBook.size()))
        Stop(trail, kExitIpError,
            "ОШИБКА В МАРКЕ ТРАНСФОРМАТОРА ПОТРЕБИТЕЛЯ ПОР. НОМЕР " + Num(row) + ": TR= " + Num(transformer));
    if (transformer != 0 && !tables.Transformer(transformer)->HasRatedPower)
        Stop(trail, kExitIpError,
            "ОШИБКА: НЕ ЗАДАНА МОЩНОСТЬ ТРАНСФОРМАТОРА " + Num(transformer) + " ПОТРЕБИТЕЛЯ ПОР. НОМЕР "
                + Num(row));

    tables.NodeConsumer[node] = row;
    if (transformer != 0)
        tables.NodeTransformer[node] = row;
    if (record.find('+') != std::string_view::npos)
        category = -category;
    tables.Consumers.push_back({ category, power, 1, transformer });
}

// A VDT row: its "vdt" (starting in columns 1-20) reads as "-00", so "vdtk"
// becomes the pseudo-node -k.
std::optional<VdtRow> DecodeVdtRow(std::string_view record)
{
    static const Format format = ParseFormat("(2I10,F10.0,2I10)");
    std::string text(record);
    const std::size_t at = text.find("vdt");
    if (at != std::string::npos && at < 20)
        text.replace(at, 3, "-00");
    const auto values = DecodeRecord(text, format, 5);
    if (!values)
        return std::nullopt;
    return VdtRow { (*values)[0].integer, (*values)[1].integer, (*values)[2].real, (*values)[3].integer,
        (*values)[4].integer };
}

} // namespace

void ReadSourcesAndConsumers(std::string_view ip, Workspace& workspace, Trail& trail, EngineTables& tables)
{
    RecordReader reader(ip);
    std::string_view record;

    // Sources, after any empty lines; the first empty line ends the table.
    bool more = reader.Next(record);
    while (more && IsBlankRecord(record))
        more = reader.Next(record);
    if (!more)
        Stop(trail, kExitIpError, "ЗАДАЧА СНЯТА ПО НЕДОСТАТКУ ДАННЫХ");
    int row = 0;
    int previousUN = 10; // the first source without a voltage gets 10 kV
    while (more && !IsBlankRecord(record)) {
        ReadSourceRow(record, ++row, previousUN, trail, tables);
        more = reader.Next(record);
    }

    // Consumers, after any empty lines; an empty line or the end ends them.
    while (more && IsBlankRecord(record))
        more = reader.Next(record);
    row = 0;
    while (more && !IsBlankRecord(record)) {
        ReadConsumerRow(record, ++row, trail, tables);
        more = reader.Next(record);
    }
    if (!more)
        return;

    // VDT rows right after the consumers' empty line. Only an empty line after
    // them loads the VDT book; the end of the file or a row that does not
    // decode ends the stage quietly.
    while (reader.Next(record)) {
        if (IsBlankRecord(record)) {
            if (!tables.VdtRowTable.empty())
                LoadVdtBook(workspace, trail, tables);
            return;
        }
        const auto vdt = DecodeVdtRow(record);
        if (!vdt)
            return;
        // The original's table holds 20 rows and wrote past it.
        if (static_cast<int>(tables.VdtRowTable.size()) == kMaxVdtRows)
            Stop(trail, kExitIpError, "ОШИБКА: КОЛИЧЕСТВО СТРОК VDT БОЛЬШЕ 20");
        tables.VdtRowTable.push_back(*vdt);
    }
}

} // namespace ovt10
