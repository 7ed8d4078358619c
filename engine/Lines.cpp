/*
 * Reads the line file row by row into one table entry per block and one section record per row.
 * Blank records close a block; each other row is decoded, checked against its own line and the
 * earlier ones, and stored only when the checks pass. Two node lists carry the state: endNodes_
 * covers the current line, taken_ all closed lines. The checks rely on Stop not returning, as they
 * go on to use the tested values as indexes.
 */
#include "engine/Lines.h"

#include "engine/ExitCodes.h"
#include "engine/FixedFormat.h"
#include "engine/TextRecords.h"

#include <string>
#include <vector>

namespace ovt10 {

namespace {

// A char compared with a char from the record, so the match does not depend on whether char is
// signed.
constexpr char kHeaderMark = '\xA8';

std::string Num(long long value)
{
    return std::to_string(value);
}

class LineReader {
public:
    LineReader(Trail& trail, EngineTables& tables)
        : trail_(trail)
        , tables_(tables)
    {
    }

    void Read(std::string_view lin)
    {
        RecordReader reader(lin);
        std::string_view record;
        while (reader.Next(record)) {
            if (IsBlankRecord(record))
                EndBlock();
            else
                Row(record);
        }
        // Tested before the last EndBlock, which would return quietly for a file without rows.
        // That last call closes a block that runs up to the end of the file.
        if (tables_.LineTable.empty())
            Stop(trail_, kExitLinError, "Задача снята по недостатку данных");
        EndBlock();
    }

private:
    // The line's code in messages: the header's once it is read, else the
    // line count.
    int MessageCode() const { return header_ ? code_ : static_cast<int>(tables_.LineTable.size()); }
    std::string LineSuffix() const { return " ЛИНИИ " + Num(MessageCode()); }

    void Fail(const std::string& message) { Stop(trail_, kExitLinError, message); }

    void Row(std::string_view record)
    {
        // Counts non-blank rows over the whole file. Each accepted row adds one section, so the
        // value put in a new table entry is the 1-based position of its first section: after a
        // line of 3 rows the next starts at 4.
        ++row_;
        if (sections_ == 0) {
            if (static_cast<int>(tables_.LineTable.size()) == kMaxLines)
                Fail("STOP! Количество линий > 99");
            tables_.LineTable.push_back({ 0, row_, 0, false });
            header_ = false;
            code_ = 0;
            previousWire_ = 0;
            // The previous line's end nodes are already in taken_, so this list can start afresh.
            endNodes_.assign(kMaxLineNode + 1, 0);
        }
        ++sections_;
        if (sections_ > kMaxSectionsPerLine)
            Fail("STOP! КОЛИЧЕСТВО УЧАСТКОВ В ЛИНИИ " + Num(MessageCode()));

        // Parsed once for the whole run. Only four of the five items are requested below, so the
        // last column is not decoded.
        static const Format format = ParseFormat("(2I10,F10.0,2I10)");
        const bool isHeader = record[0] == kHeaderMark;
        SectionRecord section;
        const int lineCount = static_cast<int>(tables_.LineTable.size());
        // The header may stand on any row of its block, but only once. Its mark is cut off before
        // decoding, and its first field is the line's code in place of a start node.
        if (isHeader) {
            if (header_)
                Fail("ОШИБКА В ГРАФЕ 1 УЧАСТКА " + Num(sections_) + LineSuffix() + " ФАЙЛА ЛИНИЙ");
            const std::string_view text = TrimRight(record).substr(1);
            // A mark with nothing after it must be refused here, because decoding empty text would
            // give four zeros, not an error.
            const auto values = text.empty() ? std::nullopt : DecodeRecord(text, format, 4);
            if (!values)
                BadData();
            const int code = (*values)[0].integer;
            section = { 0, (*values)[1].integer, (*values)[2].real, (*values)[3].integer };
            if (code < 100)
                Fail("ОШИБКА В НОМЕРЕ ИСТОЧНИКА ЛИНИИ " + Num(lineCount) + " ФАЙЛА ЛИНИЙ: " + Num(code));
            // Code 1203 means source 12 and number 3.
            const int source = code / 100;
            const int number = code % 100;
            if (source > 99)
                Fail("ОШИБКА В НОМЕРЕ ПОДСТАНЦИИ ЛИНИИ " + Num(lineCount) + " ФАЙЛА ЛИНИЙ: " + Num(source));
            if (number < 1 || number > kMaxLineNumber)
                Fail("ОШИБКА В НОМЕРЕ ПЕРВОГО УЗЛА ЛИНИИ " + Num(lineCount) + " ФАЙЛА ЛИНИЙ: " + Num(number));
            // Source numbers 51..99 pass the range test but are no source: the
            // original read its table past the end for them.
            if (!tables_.HasSource(source))
                Fail("ОШИБКА: К УЗЛУ " + Num(number) + " ЛИНИИ " + Num(lineCount)
                    + " ФАЙЛА ЛИНИЙ ПОДКЛ-СЯ НЕСУЩЕСТВ. ИСТОЧНИК " + Num(source));
            // The loop stops before the current line's own entry, the last in the table.
            for (int i = 0; i + 1 < lineCount; ++i)
                if (tables_.LineTable[i].Code == code)
                    Fail("ОШИБКА ЛИНИИ " + Num(lineCount) + ": ИСТОЧНИК " + Num(code)
                        + " УЖЕ ИСПОЛЬЗОВАН В ЛИНИИ " + Num(i + 1));
            header_ = true;
            code_ = code;
            // Negative, so it cannot be mistaken for a node number, and the self-connection test
            // cannot match it.
            section.StartNode = -code;
        } else {
            const auto values = DecodeRecord(record, format, 4);
            if (!values)
                BadData();
            section = { (*values)[0].integer, (*values)[1].integer, (*values)[2].real, (*values)[3].integer };
            if (section.StartNode < 1 || section.StartNode > kMaxLineNode)
                Fail("ОШИБКА В НОМЕРЕ ПЕРВОГО УЗЛА УЧАСТКА " + Num(sections_) + LineSuffix() + ": "
                    + Num(section.StartNode));
            if (taken_[section.StartNode])
                Fail("ОШИБКА УЧАСТКА " + Num(sections_) + LineSuffix() + ": УЗEЛ " + Num(section.StartNode)
                    + " ЗАНЯТ");
        }
        CheckEndNode(section);
        CheckLengthAndWire(section);
        Store(section);
    }

    void CheckEndNode(const SectionRecord& section)
    {
        // Node 0 is accepted as an end, though not as a start, and follows the same single-use
        // rule as the others. The range test must come first, since node then indexes both lists.
        const int node = section.EndNode;
        if (node < 0 || node > kMaxLineNode)
            Fail("ОШИБКА В НОМЕРЕ ВТОРОГО УЗЛА УЧАСТКА " + Num(sections_) + LineSuffix() + ": " + Num(node));
        if (node == section.StartNode)
            Fail("ОШИБКА УЧАСТКА " + Num(sections_) + LineSuffix() + ": УЗEЛ " + Num(node)
                + " СОЕДИНЯЕТСЯ САМ С СОБОЙ");
        if (taken_[node])
            Fail("ОШИБКА УЧАСТКА " + Num(sections_) + LineSuffix() + ": УЗEЛ " + Num(node) + " ЗАНЯТ");
        if (endNodes_[node] != 0)
            Fail("ОШ. ЛИНИИ " + Num(MessageCode()) + "(УЧ. " + Num(sections_) + " ): КОН. УЗЕЛ " + Num(node)
                + " УЖЕ ИСПОЛЬЗОВАН НА УЧ. " + Num(endNodes_[node]));
        // Holds the section number, which starts at 1, so 0 means unused and a later clash can
        // name the earlier section.
        endNodes_[node] = sections_;
    }

    void CheckLengthAndWire(SectionRecord& section)
    {
        if (section.Length < 0)
            Fail("ОШИБКА: ОТРИЦАТЕЛЬНАЯ ДЛИНА УЧАСТКА " + Num(sections_) + LineSuffix());
        // A wire row of 0 repeats the one before it: 7, 0, 0 is stored as 7, 7, 7. This has to
        // precede the checks, which judge the wire in effect. A zero length therefore passes only
        // while no earlier section of the line has named a wire.
        if (sections_ > 1 && section.WireRow == 0)
            section.WireRow = previousWire_;
        if (section.WireRow == 0 && section.Length != 0)
            Fail("ОШИБКА: НЕ УКАЗАНА МАРКА ПРОВОДА УЧАСТКА " + Num(sections_) + LineSuffix());
        // A row past the end of the wire book is as wrong as a negative one (the
        // original read its book past the end).
        if (section.WireRow < 0 || section.WireRow > static_cast<int>(tables_.WireBook.size()))
            Fail("ОШИБКА: МАРКА ПРОВОДА УЧАСТКА " + Num(sections_) + LineSuffix());
        if (section.WireRow != 0 && section.Length == 0)
            Fail("ОШИБКА: УКАЗАНА МАРКА ПРОВОДА УЧАСТКА " + Num(sections_) + " НУЛЕВОЙ ДЛИНЫ В"
                + LineSuffix());
    }

    void Store(const SectionRecord& section)
    {
        tables_.Sections.push_back(section);
        LineEntry& line = tables_.LineTable.back();
        // Rows before the header leave the code at 0; the header row fills it in.
        if (header_)
            line.Code = code_;
        if (section.Length == 0)
            line.ZeroLength = true;
        previousWire_ = section.WireRow;
    }

    [[noreturn]] void BadData()
    {
        Stop(trail_, kExitLinError, "ОШИБКА В ДАННЫХ УЧАСТКА " + Num(sections_) + LineSuffix());
    }

    // An empty line or the end of the file ends the block: its end nodes become
    // taken for the lines after it.
    void EndBlock()
    {
        if (sections_ == 0)
            return;
        // The header can come on any row, so its absence is certain only when the block ends.
        if (!header_)
            Stop(trail_, kExitLinError, "Задача снята по недостатку данных");
        tables_.LineTable.back().SectionCount = sections_;
        // Done at the end of the block and not in CheckEndNode, because sections of the same line
        // start at each other's end nodes: if section 1 ends at 5, section 2 must still be able to
        // start there.
        for (int node = 0; node <= kMaxLineNode; ++node)
            if (endNodes_[node] != 0)
                taken_[node] = true;
        sections_ = 0;
    }

    Trail& trail_;
    EngineTables& tables_;
    int row_ = 0;
    int sections_ = 0;
    bool header_ = false;
    int code_ = 0;
    int previousWire_ = 0;
    std::vector<int> endNodes_ = std::vector<int>(kMaxLineNode + 1, 0); // section that ends at a node
    std::vector<bool> taken_ = std::vector<bool>(kMaxLineNode + 1, false);
};

} // namespace

void ReadLines(std::string_view lin, Trail& trail, EngineTables& tables)
{
    tables.LineTable.clear();
    tables.Sections.clear();
    LineReader(trail, tables).Read(lin);
}

} // namespace ovt10
