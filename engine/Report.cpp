/*
 * Builds the report as one string, top to bottom: the title, an optional block of head maxima, the
 * lines of the header template, the bus currents, then the branches in network order. Each line is
 * formatted at fixed widths, and a zero field is overwritten with blanks afterwards, so no column
 * moves. Branch rows pass through a single formatter that takes the values differing between a
 * plain section and the two halves of a VDT section. The regime must already hold its computed
 * loads, currents and voltage losses, because nothing but the head powers is calculated here.
 */
#include "engine/Report.h"

#include "engine/Cp866.h"
#include "engine/FortranWrite.h"
#include "engine/TextRecords.h"

#include <array>
#include <cmath>

namespace ovt10 {

namespace {

// Width of a line's text without the one blank put before it. The fields in Columns add up to it:
// 18 for the nodes and 102 for the rest.
constexpr std::size_t kLineText = 120;

struct Field {
    std::size_t column; // first text column, 1-based
    std::size_t width;
};
// These positions must agree with the widths and order of the writes in Columns. For example,
// length takes 19-26, a blank and the brand take 27-36, so S max starts at 37.
constexpr Field kLength { 19, 8 };
constexpr Field kSMax { 37, 9 };
constexpr Field kIMax { 46, 10 };
constexpr Field kDeltaU { 56, 7 };
constexpr std::array<Field, 4> kCurrents { { { 63, 7 }, { 70, 7 }, { 77, 7 }, { 84, 7 } } };
constexpr Field kI04 { 101, 7 };
constexpr Field kAllowed { 108, 7 };

// Overwrites a field with as many blanks as it is wide, so the text keeps its length. The text
// must already reach the field's first column, since replace throws when its start lies past the
// end.
void Blank(std::string& text, Field field)
{
    text.replace(field.column - 1, field.width, field.width, ' ');
}

// The 9 characters of a book name, or blanks without a row.
std::string Name9(const std::string* name)
{
    // A longer name is cut to 9 characters and a shorter one padded, which keeps the columns after
    // it in place.
    std::string text = name ? *name : std::string();
    text.resize(9, ' ');
    return text;
}

// Holds references to the tables and the regime, so both must outlive it. Write appends to out_
// without clearing it, so one object serves one report.
class ReportWriter {
public:
    ReportWriter(const EngineTables& tables, const Regime& regime)
        : tables_(tables)
        , regime_(regime)
    {
    }

    std::string Write()
    {
        const RegimeRecord& reg = regime_.Record;
        Title();
        if (reg.ReserveFactor != 100)
            Line(RecordWriter().A(Cp("   (нагрузка -")).I(reg.ReserveFactor, 3).A("  %)").Text());
        // The maxima at the head are printed just for a whole single line at its full load: no
        // second line, no cut node and a factor of 100.
        const bool headBlock = reg.SecondLineCode == 0 && reg.CutNode == 0 && reg.ReserveFactor == 100;
        if (headBlock) {
            Line("");
            Line(RecordWriter().X(38).A(Cp("нагрузочный максимум в голове линии,кВА")).Text());
            Line("");
            for (int i = 0; i < 5; ++i)
                Line(" " + std::string(TrimRight(Hap(i))));
            HeadMaxima();
        }
        for (int i = 5; i < 13; ++i)
            Line(" " + Hap(i));
        // Record 1 stands for the bus. Its currents get a line of their own at columns 63-90,
        // under the same headings as the branches, which is why the loop below skips branch 1.
        const BranchRecord& bus = regime_.Records[1];
        Line(RecordWriter()
                 .X(63)
                 .F(bus.I2Min, 7, 3)
                 .F(bus.I3Min, 7, 3)
                 .F(bus.I2Max, 7, 3)
                 .F(bus.I3Max, 7, 3)
                 .Text());

        const RegimeNetwork& n = regime_.Network;
        for (int p = 1; p <= n.BranchCount(); ++p) {
            const int b = n.BranchOrder[p];
            if (b == 1 || n.Branches[b].Off)
                continue;
            BranchLines(b);
        }
        Line("");
        Line("");
        return out_;
    }

private:
    static std::string Cp(const char* utf8) { return Utf8ToCp866(utf8); }

    void Line(const std::string& bytes) { out_ += bytes + "\r\n"; }

    std::string Hap(int i) const
    {
        // A template with too few lines gives empty ones, so the report keeps its number of lines,
        // which matters to a reader going by position.
        return i < static_cast<int>(tables_.HapLines.size()) ? tables_.HapLines[i] : std::string();
    }

    // "  Сеть" UN " кВ    " and a 48-column field naming the lines and the cut.
    void Title()
    {
        const RegimeRecord& reg = regime_.Record;
        std::string field(48, ' ');
        // Overwrites part of the 48-column field without changing its length, provided the bytes
        // end within it. This counts bytes, so the text must already be CP866, with one byte to a
        // character.
        auto put = [&field](std::size_t column, const std::string& bytes) {
            field.replace(column - 1, bytes.size(), bytes);
        };
        // A line code packs two numbers: 1203 gives 12 and 3, printed as "ип 12 линия  3". That is
        // 14 columns, so the first name fills 2-15, the second 19-32, and the cut note, also 14
        // wide, ends exactly at 48.
        auto lineName = [](int code) {
            return RecordWriter().A(Cp("ип")).I(code / 100, 3).A(Cp(" линия")).I(code % 100, 3).Text();
        };
        put(2, lineName(reg.FirstLineCode));
        if (reg.SecondLineCode != 0) {
            put(17, "-");
            put(19, lineName(reg.SecondLineCode));
        }
        if (reg.CutNode != 0)
            put(35, RecordWriter().A(Cp("(до узла")).I(reg.CutNode, 5).A(")").Text());
        Line(RecordWriter().A(Cp("  Сеть")).I(regime_.UN, 3).A(Cp(" кВ    ")).A(field).Text());
    }

    // Apparent power of the regime's totals at the 15 points, the decimal point
    // at the end of each field blanked.
    void HeadMaxima()
    {
        const BranchRecord& totals = regime_.Records[1];
        RecordWriter text;
        text.X(11);
        for (int i = 0; i < 15; ++i)
            text.F(std::sqrt(totals.P[i] * totals.P[i] + totals.Q[i] * totals.Q[i]), 7, 0);
        std::string bytes = text.Text();
        // With 11 blanks and fields of 7, the first field ends at column 18 and the fifteenth at
        // 18 + 14 × 7 = 116. F with no decimals still writes a point there.
        for (std::size_t column = 18; column <= 116; column += 7)
            bytes[column - 1] = ' ';
        bytes.resize(kLineText, ' ');
        Line(" " + bytes);
    }

    struct Values {
        float length = 0;
        float deltaU = 0;
        std::array<float, 4> currents {};
        std::string brand; // the transformer column
        float i04 = 0;
        float allowed = 0;
    };

    // Columns 19-120 and the blanking of zero fields.
    std::string Columns(std::string nodes, const BranchRecord& rec, const Values& v) const
    {
        // A missing wire row gives a blank brand and no overload mark.
        const WireBookRow* wire = tables_.Wire(rec.WireRow);
        // Only a current strictly above the wire's allowed one is marked.
        const bool overload = wire && rec.IMax / 1000 > wire->Third;
        RecordWriter w;
        w.F(v.length, 8, 3).X(1).A(Name9(wire ? &wire->Name : nullptr), 9);
        w.F(rec.SMax, 9, 2).F(rec.IMax, 10, 2).F(v.deltaU, 7, 2);
        for (float current : v.currents)
            w.F(current, 7, 3);
        w.X(1).A(v.brand, 9).F(v.i04, 7, 3).F(v.allowed, 7, 3).A(overload ? "   *  " : "      ", 6);
        // The VDT rows bring 17 characters of nodes and plain rows 18. Padding to 18 makes the
        // length field start at column 19 in both.
        nodes.resize(18, ' ');
        std::string text = nodes + w.Text();
        // The tests look at the value and not at its printed form, so 0.0004 stays as a printed
        // zero while an exact 0 disappears.
        if (v.length == 0)
            Blank(text, kLength);
        if (rec.SMax == 0)
            Blank(text, kSMax);
        if (rec.IMax == 0)
            Blank(text, kIMax);
        if (v.deltaU == 0)
            Blank(text, kDeltaU);
        for (std::size_t i = 0; i < 4; ++i)
            if (v.currents[i] == 0)
                Blank(text, kCurrents[i]);
        if (v.i04 == 0)
            Blank(text, kI04);
        if (v.allowed == 0)
            Blank(text, kAllowed);
        return " " + text;
    }

    void BranchLines(int b)
    {
        const Branch& branch = regime_.Network.Branches[b];
        const BranchRecord& rec = regime_.Records[b];
        const TransformerBookRow* transformer = tables_.Transformer(rec.TransformerRow);
        const std::string transformerName = Name9(transformer ? &transformer->Name : nullptr);
        const std::array<float, 4> currents { rec.I2Min, rec.I3Min, rec.I2Max, rec.I3Max };
        const auto& rows = tables_.VdtRowTable;
        // The result is the index of the second row of a pair, with the first at k - 1. Zero can
        // therefore mean that the section has no VDT.
        const int k = FindVdtPair(rows, branch.StartNode, branch.EndNode);
        if (k == 0) {
            const std::string nodes = RecordWriter().I(branch.StartNode, 9).I(branch.EndNode, 9).Text();
            Line(Columns(nodes, rec,
                { rec.Length, rec.DeltaUMax, currents, transformerName, rec.I04, rec.AllowedLoss04 }));
            return;
        }
        // A section with a VDT: up to the VDT, then from it to the end node.
        const VdtRow& before = rows[k - 1];
        const VdtRow& after = rows[k];
        const int number = -before.SecondNode; // the VDT's pseudo-node is -(its number)
        const std::string first = RecordWriter().I(branch.StartNode, 9).A("    vdt").I(number, 1).Text();
        // The transformer column shows the VDT's own brand here. The two zeros leave the 0.4 kV
        // columns blank, as the substation stands at the end node and is printed with the second
        // half.
        Line(Columns(first, rec,
            { before.Length, regime_.Vdt.DeltaUBefore[k], regime_.Vdt.CurrentsBefore[k],
                Name9(&tables_.VdtOrBlank(before.BookRow).Name), 0, 0 }));
        const std::string second = RecordWriter().A("    vdt").I(number, 1).I(branch.EndNode, 9).Text();
        // The index differs on purpose of storage: the loss after the VDT is kept at k + 1, as
        // ComputeVoltagesForward stores it, while the currents after it are kept at k.
        Line(Columns(second, rec,
            { after.Length, regime_.Vdt.DeltaUAfter[k + 1], regime_.Vdt.CurrentsAfter[k], transformerName,
                rec.I04, rec.AllowedLoss04 }));
    }

    const EngineTables& tables_;
    const Regime& regime_;
    std::string out_;
};

} // namespace

std::string WriteReport(const EngineTables& tables, const Regime& regime)
{
    return ReportWriter(tables, regime).Write();
}

} // namespace ovt10
