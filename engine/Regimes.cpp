/*
 * Runs the regimes one after another: a record is decoded and checked against the loaded tables,
 * its network is assembled as a numbered branch table, and the calculation steps then fill the
 * results in the same Regime object. RunRegimes drives the loop and calls ReadRegime, which hands
 * the checks and the assembly to RegimeReader. Order matters: Check finds the line indexes that
 * Assemble uses, and the network must be ordered before the loads are summed. Only the record
 * counter and the reader's place in the text carry over from one regime to the next.
 */
#include "engine/Regimes.h"

#include "engine/Cp866.h"
#include "engine/ExitCodes.h"
#include "engine/FixedFormat.h"
#include "engine/FortranWrite.h"
#include "engine/Loads.h"
#include "engine/Report.h"
#include "engine/ShortCircuit.h"
#include "engine/Voltages.h"

#include <string>

namespace ovt10 {

namespace {

// The calculation set: loads (1), voltage losses (2), short-circuit currents
// (4). The record carries no such field; every regime gets all three.
constexpr int kCalculationSet = 7;

// Numbers in the regime messages: "(i4)" or "(i10)" with the leading blanks
// dropped (a number too wide is asterisks, as the format gives).
std::string I4(long long n)
{
    const std::string text = FormatI(n, 4);
    // FormatI pads on the left, so 7 arrives as three blanks and the digit and leaves as "7". The
    // text holds at least a digit or an asterisk; an all-blank one would make substr throw.
    return text.substr(text.find_first_not_of(' '));
}
std::string I10(long long n)
{
    const std::string text = FormatI(n, 10);
    return text.substr(text.find_first_not_of(' '));
}

// Works in two steps on one regime: Check, then Assemble only if Check returned true. It holds
// references to the caller's objects, so it must not outlive them, and the regime's record must be
// filled before Check runs.
class RegimeReader {
public:
    RegimeReader(Trail& trail, const EngineTables& tables, Regime& regime)
        : trail_(trail)
        , tables_(tables)
        , regime_(regime)
        , r_(regime.Record)
    {
    }

    // Stops at the first failed test, so a bad record gives one message. Later tests rely on
    // earlier ones, for example on a line index known to be nonzero. Source and UN may already be
    // set when a later test fails.
    bool Check(int counter)
    {
        const std::string set = I4(kCalculationSet);
        const std::string codes = " " + I4(r_.FirstLineCode) + ", " + I4(r_.SecondLineCode);
        const bool second = r_.SecondLineCode != 0;

        // Loads need consumers.
        if (tables_.Consumers.empty())
            return Fail("ОШИБОЧНЫЙ РЕЖИМ " + set + " :НЕТ ПОТРЕБИТЕЛЕЙ");
        // The first line and its source.
        if (r_.FirstLineCode < 1)
            return Fail("ОШИБКА:ОТРИЦАТЕЛЬНЫЙ НОМЕР ИСТОЧНИКА ПЕРВОЙ ЛИНИИ");
        first_ = LineIndex(r_.FirstLineCode);
        if (first_ == 0)
            return Fail("ОШИБКА: НЕТ ЛИНИИ С НОМЕРОМ " + I4(r_.FirstLineCode));
        if (Line(first_).ZeroLength)
            return Fail("ОШИБ. РЕЖИМ " + set + " ДЛЯ ЛИНИИ " + I4(first_) + " : ЕСТЬ УЧАСТОК НУЛЕВОЙ ДЛИНЫ");
        regime_.Source = r_.FirstLineCode / 100;
        const Source& source = tables_.SourceTable[regime_.Source];
        if (source.X1 == 0)
            return Fail(
                "ОШИБ. РЕЖИМ " + set + ": РЕАКТИВНОЕ СОПРОТИВЛЕНИЕ ИСТ. " + I4(regime_.Source) + " =0");
        regime_.UN = source.UN;
        // The second line.
        if (r_.SecondLineCode < 0)
            return Fail("ОШИБКА:ОТРИЦАТЕЛЬНЫЙ НОМЕР ИСТОЧНИКА ВТОРОЙ ЛИНИИ");
        // Assemble would otherwise add the same sections twice. Two different lines are needed for
        // a link.
        if (r_.SecondLineCode == r_.FirstLineCode)
            return Fail("ОШИБКА: ЛИНИЯ СОЕДИНЯЕТСЯ ПЕРЕМЫЧКОЙ САМА С СОБОЙ");
        if (second) {
            second_ = LineIndex(r_.SecondLineCode);
            if (second_ == 0)
                return Fail("ОШИБКА: НЕТ ЛИНИИ С НОМЕРОМ " + I4(r_.SecondLineCode));
            if (Line(second_).ZeroLength)
                return Fail(
                    "ОШИБ. РЕЖИМ " + set + " ДЛЯ ЛИНИИ " + I4(second_) + " : ЕСТЬ УЧАСТОК НУЛЕВОЙ ДЛИНЫ");
            // The regime keeps a single UN for the whole network, so both lines must share it.
            if (tables_.SourceTable[r_.SecondLineCode / 100].UN != regime_.UN)
                return Fail("ОШИБКА: ПЕРЕМЫЧКА МЕЖДУ ЛИНИЯМИ РАЗНОГО НАПРЯЖЕНИЯ");
            // The limit for one line also holds for the two joined: with the 300 named in the
            // message, 180 and 121 sections are refused.
            if (Line(first_).SectionCount + Line(second_).SectionCount > kMaxSectionsPerLine)
                return Fail("ОШИБКА: СУММ. КОЛИЧЕСТВО УЧАСТКОВ ПОСЛЕАВАР. ЛИНИИ >300");
        }
        // The link's nodes.
        if (!CheckLinkNode(r_.FirstLinkNode, first_, r_.FirstLineCode, codes))
            return false;
        // Both nodes are 0 in a regime of one line, hence the test of second. With two lines,
        // equal nodes would make the link a branch from a node to itself.
        if (second && r_.FirstLinkNode == r_.SecondLinkNode)
            return Fail("ОШИБКА: УЗЕЛ СОЕДИНЯЕСЯ ПЕРЕМЫЧКОЙ САМ С СОБОЙ");
        // Without a second line second_ is still 0, which is harmless because CheckLinkNode then
        // accepts only node 0 and does not look the line up.
        if (!CheckLinkNode(r_.SecondLinkNode, second_, r_.SecondLineCode, codes))
            return false;
        // The link's length and wire.
        if (r_.LinkLength < 0)
            return Fail("ОШИБКА: ОТРИЦАТЕЛЬНАЯ ДЛИНА ПЕРЕМЫЧКИ ЛИНИЙ" + codes);
        if (second && r_.LinkLength == 0)
            return Fail("ОШИБ. РЕЖИМ " + set + ": НУЛЕВАЯ ДЛИНА ПЕРЕМЫЧКИ ЛИНИЙ" + codes);
        if (!second && r_.LinkLength != 0)
            return Fail("ОШИБКА: ЗАДАНА ДЛИНА ПЕРЕМЫЧКИ ЛИНИИ " + I4(r_.FirstLineCode) + " С ПУСТОЙ ЛИНИЕЙ");
        // Wire and length must be both zero or both nonzero: wire 5 with length 0 fails. As a
        // regime of one line has length 0 by now, this also forces its wire to 0.
        if ((r_.LinkWire == 0) != (r_.LinkLength == 0))
            return Fail("НЕВОЗМ. СОЧЕТАНИЕ МАРКИ ПРОВОДА И ДЛИНЫ ПЕРЕМЫЧКИ ЛИНИЙ" + codes);
        // The original looked a link wire outside its book up anyway.
        if (r_.LinkWire < 0 || r_.LinkWire > static_cast<int>(tables_.WireBook.size()))
            return Fail("ОШИБКА: МАРКА ПРОВОДА ПЕРЕМЫЧКИ ЛИНИЙ" + codes);
        // The cut-off node.
        if (r_.CutNode < 0 || r_.CutNode > kMaxConsumerNode)
            return Fail("ОШИБОЧНЫЙ НОМЕР ОТСЕКАЕМОГО УЗЛА: " + I4(r_.CutNode));
        if (r_.CutNode != 0 && !second)
            return Fail("ОШИБКА: НЕ УКАЗАН НОМЕР ЛИНИИ АВАРИЙНОГО РЕЖИМА N " + I10(counter));
        // The node may lie in either line, but it must be the end of a section, because
        // BuildRegimeNetwork finds the cut by a branch's end node.
        if (r_.CutNode != 0 && !EndsAt(first_, r_.CutNode) && !EndsAt(second_, r_.CutNode))
            return Fail("ОШИБКА РЕЖИМА N " + I10(counter) + ":В ЛИНИЯХ " + I10(r_.FirstLineCode) + ", "
                + I10(r_.SecondLineCode) + " НЕТ КОН. УЗЛА " + I10(r_.CutNode));
        // The reservation.
        if (r_.ReserveFactor < 0 || r_.ReserveFactor > 100)
            return Fail("ОШИБОЧНЫЙ КОЭФФИЦИЕНТ РЕЗЕРВИРОВАНИЯ: " + I4(r_.ReserveFactor));
        return true;
    }

    // The branch table: branch 1 the source bus, the first line's sections,
    // the second line's, the link.
    void Assemble()
    {
        // Numbers the branches as BuildRegimeNetwork expects. With 3 and 2 sections the first line
        // takes branches 2 to 4, the second 5 and 6, and the link 7. Branches and Records grow
        // together, so that element b of both describes the same branch.
        RegimeNetwork& n = regime_.Network;
        n.Branches.assign(2, Branch {});
        // The bus ends at minus the line code, the same value a head section has as its start
        // node. That match hangs the first line under branch 1.
        n.Branches[1] = { 0, -r_.FirstLineCode };
        regime_.Records.assign(2, BranchRecord {});
        auto addLine = [&](int index) {
            const LineEntry& line = Line(index);
            for (int s = 0; s < line.SectionCount; ++s) {
                // FirstRecord is 1-based and the line's sections follow one another from there.
                const SectionRecord& section = tables_.Sections[line.FirstRecord - 1 + s];
                n.Branches.push_back({ section.StartNode, section.EndNode });
                BranchRecord record;
                record.Length = section.Length;
                record.WireRow = section.WireRow;
                regime_.Records.push_back(record);
            }
            return line.SectionCount;
        };
        n.FirstLineBranches = addLine(first_);
        n.SecondLineBranches = 0;
        if (r_.SecondLineCode != 0) {
            n.SecondLineBranches = addLine(second_);
            // The link runs from the first line to the second, the direction of supply in the
            // back-up chain. It must be added last, since its number is taken as one past the
            // second line's sections.
            n.Branches.push_back({ r_.FirstLinkNode, r_.SecondLinkNode });
            BranchRecord link;
            link.Length = r_.LinkLength;
            link.WireRow = r_.LinkWire;
            regime_.Records.push_back(link);
        }
        // VDT rows are 1-based, so one extra element covers the unused 0 and the other lies past
        // the last row: 4 rows give elements 0 to 5.
        const std::size_t rows = tables_.VdtRowTable.size() + 2;
        regime_.Vdt.DeltaUBefore.assign(rows, 0);
        regime_.Vdt.DeltaUAfter.assign(rows, 0);
        regime_.Vdt.CurrentsBefore.assign(rows, {});
        regime_.Vdt.CurrentsAfter.assign(rows, {});
    }

private:
    bool Fail(const std::string& message)
    {
        trail_.Message(message);
        return false;
    }

    // Returns a 1-based index so that 0 can mean no such line. If a code occurs twice, the first
    // entry is taken.
    int LineIndex(int code) const
    {
        for (std::size_t i = 0; i < tables_.LineTable.size(); ++i)
            if (tables_.LineTable[i].Code == code)
                return static_cast<int>(i) + 1;
        return 0;
    }
    // The index must be at least 1; callers rule out 0 before they come here.
    const LineEntry& Line(int index) const { return tables_.LineTable[index - 1]; }

    // True when a section of the line (1-based index; 0 none) ends at the node.
    bool EndsAt(int index, int node) const
    {
        if (index == 0)
            return false;
        const LineEntry& line = Line(index);
        for (int s = 0; s < line.SectionCount; ++s)
            if (tables_.Sections[line.FirstRecord - 1 + s].EndNode == node)
                return true;
        return false;
    }

    // With two lines the node must be nonzero and end a section of the given line. With one line
    // only 0 passes. The codes text is used just to complete the messages.
    bool CheckLinkNode(int node, int line, int code, const std::string& codes)
    {
        const bool second = r_.SecondLineCode != 0;
        if (node < 0 || node > kMaxConsumerNode)
            return Fail("ОШИБОЧНЫЙ НОМЕР УЗЛА ПЕРЕМЫЧКИ ЛИНИЙ" + codes);
        if (node == 0 && second)
            return Fail("ОШИБКА: НЕ УКАЗАН НОМЕР УЗЛА ПЕРЕМЫЧКИ ЛИНИЙ" + codes);
        if (node != 0 && !second)
            return Fail(
                "ОШИБКА: ЗАДАН НОМЕР УЗЛА ПЕРЕМЫЧКИ ЛИНИИ " + I4(r_.FirstLineCode) + " С ПУСТОЙ ЛИНИЕЙ");
        if (second && !EndsAt(line, node))
            return Fail("ОШИБКА: В ЛИНИИ " + I10(code) + " НЕТ УЧАСТКА С КОНЕЧНЫМ УЗЛОМ " + I10(node));
        return true;
    }

    Trail& trail_;
    const EngineTables& tables_;
    Regime& regime_;
    RegimeRecord& r_;
    // Both are 1-based indexes into LineTable, set by Check and read by Assemble; second_ stays 0
    // for a regime of one line.
    int first_ = 0;
    int second_ = 0;
};

// "ИП" source " ЛИНИЯ" line for the first line from column 2, the second's
// from column 19 after a "-" in column 17 (columns of CP866 text).
std::string BrokenNetworkMessage(const RegimeRecord& r)
{
    // Gives 14 columns, 2 + 3 + 6 + 3; code 1203 puts 12 and 3 right-aligned in their three
    // columns.
    auto name = [](int code) {
        return RecordWriter()
            .A(Utf8ToCp866("ИП"))
            .I(code / 100, 3)
            .A(Utf8ToCp866(" ЛИНИЯ"))
            .I(code % 100, 3)
            .Text();
    };
    std::string text = " " + name(r.FirstLineCode);
    if (r.SecondLineCode != 0) {
        // The text is 1 + 14 = 15 bytes long here and is padded to 16. Counting bytes as columns
        // works only in CP866, with one byte a letter, so the conversion to UTF-8 waits until the
        // end.
        text.resize(16, ' ');
        text += "-";
        text.resize(18, ' ');
        text += name(r.SecondLineCode);
    }
    return Cp866ToUtf8(text) + ": СЕТЬ РАЗОРВАНА";
}

} // namespace

bool ReadRegime(RecordReader& reg, int& counter, Trail& trail, const EngineTables& tables, Regime& regime)
{
    // The layout describes ten fields of ten columns, of which the decoding below asks for the
    // first nine.
    static const Format format = ParseFormat("(4I10,F10.0,5I10)");
    std::string_view record;
    do {
        if (!reg.Next(record))
            return false;
    } while (IsBlankRecord(record));
    // Raised before decoding, so that a message about a bad record carries that record's own
    // number. Blank records skipped above are not counted.
    ++counter;
    const auto values = DecodeRecord(record, format, 9);
    if (!values) {
        trail.Message("ОШИБКА В ДАННЫХ СТРОКИ " + I10(counter) + " ФАЙЛА РЕЖИМОВ");
        return false;
    }
    RegimeRecord& r = regime.Record;
    r.FirstLineCode = (*values)[0].integer;
    r.SecondLineCode = (*values)[1].integer;
    r.FirstLinkNode = (*values)[2].integer;
    r.SecondLinkNode = (*values)[3].integer;
    r.LinkLength = (*values)[4].real;
    r.LinkWire = (*values)[5].integer;
    r.CutNode = (*values)[6].integer;
    r.ReserveFactor = (*values)[7].integer;
    r.NoReport = (*values)[8].integer;
    // A factor of 0 means the full load, so it does not reduce the consumers to nothing.
    if (r.ReserveFactor == 0)
        r.ReserveFactor = 100;
    RegimeReader reader(trail, tables, regime);
    if (!reader.Check(counter))
        return false;
    reader.Assemble();
    return true;
}

void RunRegimes(std::string_view reg, Workspace& workspace, Trail& trail, EngineTables& tables)
{
    RecordReader reader(reg);
    int counter = 0;
    trail.Mark("***");
    for (;;) {
        // A new object for each pass keeps branches, switched-off marks and results of one regime
        // out of the next.
        Regime regime;
        // The end of the file and a failed check look alike here and both end the loop; for a
        // failed check the message is already written.
        if (!ReadRegime(reader, counter, trail, tables, regime))
            break;
        // A mark goes out before each step, so the last one in the trail tells which step was
        // reached.
        trail.Mark("***rs1006");
        // Must come before the load steps, as it sets the order of branches from feeder to
        // consumer and the Off flags. On failure only this regime is dropped.
        if (!BuildRegimeNetwork(regime.Network, regime.Record)) {
            trail.Message(BrokenNetworkMessage(regime.Record));
            continue;
        }
        trail.Mark("***rs1007");
        // Fills the loads of the single consumers, which SumLoadsBackward then adds up towards the
        // head, so the two cannot change places.
        if (!ApplyLoadCoefficients(tables, regime))
            Stop(trail, kExitSpravRecord, "Stop: ошибка чтения sprav.dat");
        trail.Mark("***rs1008");
        SumLoadsBackward(regime);
        trail.Mark("**rs1009*");
        ComputeVoltagesForward(tables, regime);
        trail.Mark("***rs1010");
        ComputeShortCircuit(tables, regime);
        trail.Mark("***rs1011");
        // NoReport is tested first, so a nonzero value skips building the report as well as
        // writing it. A failed write ends the run, not just this regime.
        if (regime.Record.NoReport == 0 && !workspace.Replace("PRINT", WriteReport(tables, regime))) {
            TellFault(workspace);
            Stop(trail, kExitRunFailure, "ОШИБКА: НЕ ЗАПИСАН ФАЙЛ PRINT");
        }
    }
}

} // namespace ovt10
