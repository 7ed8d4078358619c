#pragma once
// The tables the input stages fill and the regimes read: the reference books,
// sources, consumers, VDT rows, lines and their sections. Plain data; rows and
// numbers are 1-based as in the input files (row r of a book is element r - 1).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ovt10 {

// Limits the input files must respect; each is checked with its message.
inline constexpr int kMaxBookRows = 99;
inline constexpr int kMaxSourceNumber = 50;
inline constexpr int kMaxConsumerNode = 1500;
inline constexpr int kMaxLineNode = 999;
inline constexpr int kMaxLines = 99;
inline constexpr int kMaxLineNumber = 16;
inline constexpr int kMaxSectionsPerLine = 300;
inline constexpr int kMaxVdtRows = 20;

// Wire book row: name, per-km resistance and reactance, allowed current (kA).
struct WireBookRow {
    std::string Name;
    float R0 = 0;
    float X0 = 0;
    float Third = 0;
};

// Transformer book row: T1 = 10 b / a and T2 = c / a², from the row's three
// numbers a (rated power), b, c. A row with a = 0 has no rated power: it is
// kept (it may never be used) but a consumer that refers to it is refused.
struct TransformerBookRow {
    std::string Name;
    float T1 = 0;
    float T2 = 0;
    bool HasRatedPower = false;
};

// VDT book row: the VDT's own resistance and reactance values.
struct VdtBookRow {
    std::string Name;
    float Rv = 0;
    float Xv = 0;
    float Third = 0;
};

struct Source {
    // The first pair (the engine's messages call it the minimum regime) and the
    // second (maximum regime), Ohm.
    float R1 = 0;
    float X1 = 0;
    float R2 = 0;
    float X2 = 0;
    int UN = 0; // kV; 0 = no such source
};

struct ConsumerRecord {
    int Category = 0; // negative when the row carried a "+"
    float Power = 0;
    int PowerUnit = 1; // 1 = apparent power, 2 = active
    int TransformerRow = 0;
};

struct VdtRow {
    int FirstNode = 0;
    int SecondNode = 0; // a VDT's own pseudo-node is -k
    float Length = 0;
    int BookRow = 0;
    int Step = 0; // W, percent
};

struct SectionRecord {
    int StartNode = 0; // -(line code) for a line's head section
    int EndNode = 0;
    float Length = 0;
    int WireRow = 0;
};

struct LineEntry {
    int Code = 0;
    int FirstRecord = 0; // 1-based record number of its first section
    int SectionCount = 0;
    bool ZeroLength = false;
};

struct EngineTables {
    std::vector<WireBookRow> WireBook;
    std::vector<TransformerBookRow> TransformerBook;
    std::vector<VdtBookRow> VdtBook;

    // The report header template, line by line (bytes as in the file), and the
    // load-graph coefficient file.
    std::vector<std::string> HapLines;
    std::string Sprav;

    std::array<Source, kMaxSourceNumber + 1> SourceTable {}; // by source number

    std::vector<ConsumerRecord> Consumers; // consumer c is element c - 1
    std::array<int, kMaxConsumerNode + 1> NodeConsumer {};
    std::array<int, kMaxConsumerNode + 1> NodeTransformer {};

    std::vector<VdtRow> VdtRowTable; // row k is element k - 1

    std::vector<SectionRecord> Sections; // record r is element r - 1
    std::vector<LineEntry> LineTable; // line i is element i - 1

    bool HasSource(int number) const
    {
        return number >= 1 && number <= kMaxSourceNumber && SourceTable[number].UN != 0;
    }
    // A book row, or null when the row is not in the book.
    const WireBookRow* Wire(int row) const
    {
        return row >= 1 && row <= static_cast<int>(WireBook.size()) ? &WireBook[row - 1] : nullptr;
    }
    const TransformerBookRow* Transformer(int row) const
    {
        return row >= 1 && row <= static_cast<int>(TransformerBook.size()) ? &TransformerBook[row - 1]
                                                                           : nullptr;
    }
    const VdtBookRow* Vdt(int row) const
    {
        return row >= 1 && row <= static_cast<int>(VdtBook.size()) ? &VdtBook[row - 1] : nullptr;
    }
    // Rows outside a book as blank rows (blank name, zero values), like the rows
    // the book never filled: the VDT book, for one, is mostly not read at all.
    const WireBookRow& WireOrBlank(int row) const
    {
        static const WireBookRow blank;
        const WireBookRow* found = Wire(row);
        return found ? *found : blank;
    }
    const VdtBookRow& VdtOrBlank(int row) const
    {
        static const VdtBookRow blank;
        const VdtBookRow* found = Vdt(row);
        return found ? *found : blank;
    }
    // The consumer at a node, 0 when none (nodes outside 1..1500 have none).
    int ConsumerAt(int node) const { return node >= 1 && node <= kMaxConsumerNode ? NodeConsumer[node] : 0; }
};

} // namespace ovt10
