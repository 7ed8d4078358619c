#pragma once
// A regime's network: the regime record, its branches ordered as a tree from
// the supplying source, and the per-branch results the calculation steps fill.
// Branch numbers and positions are 1-based as the algorithms state them;
// element 0 of each vector is unused.

#include "engine/EngineTables.h"

#include <array>
#include <vector>

namespace ovt10 {

// One record of "reg".
struct RegimeRecord {
    int FirstLineCode = 0;
    int SecondLineCode = 0; // 0: the first line alone
    int FirstLinkNode = 0;
    int SecondLinkNode = 0;
    float LinkLength = 0;
    int LinkWire = 0;
    int CutNode = 0; // 0: nothing cut off
    int ReserveFactor = 100; // percent of each consumer's load
    int NoReport = 0;
};

struct Branch {
    int StartNode = 0; // -c: the head section of line c
    int EndNode = 0;
    // The reversed head section of a back-up regime's second line: its end is
    // where that line's source was, written as +(line code). It is no network
    // node: no consumer is looked up there and nothing hangs under it.
    bool DeadEnd = false;
    // Switched off beyond the cut-off node.
    bool Off = false;
};

// Results of one branch, stage by stage.
struct BranchRecord {
    float Length = 0; // km
    int WireRow = 0;
    int TransformerRow = 0; // of the consumer at the end node
    // Load array L(15, 2, 2): load point, mean / variance (maximum in the
    // coefficient file), active / reactive; the point index runs fastest.
    std::array<float, 60> Load {};
    std::array<float, 15> P {}; // design values
    std::array<float, 15> Q {};
    // Design values of the consumer at the end node alone: what its
    // substation's transformer carries.
    std::array<float, 15> OwnP {};
    std::array<float, 15> OwnQ {};
    float SMax = 0; // kVA
    float IMax = 0; // A
    std::array<float, 15> DeltaU {}; // % of UN, from the source to the end node
    float DeltaUMax = 0; // -100 marks a branch that carries a VDT
    float AllowedLoss04 = 0; // % left for the 0.4 kV network; 0 without a transformer
    float R1 = 0, X1 = 0, R2 = 0, X2 = 0; // accumulated from the source, both pairs
    float I2Min = 0, I3Min = 0, I2Max = 0, I3Max = 0; // kA
    float I04 = 0; // three-phase current at the 0.4 kV busbars, kA
};

inline constexpr int LoadIndex(int point, int kind, int power)
{
    return point + 15 * kind + 30 * power;
}

// Values of a VDT's pair of rows, stored at the pair's first row (the voltage
// after it at the second row).
struct VdtResults {
    std::vector<float> DeltaUBefore;
    std::vector<float> DeltaUAfter;
    std::vector<std::array<float, 4>> CurrentsBefore; // two-, three-phase, first then second pair
    std::vector<std::array<float, 4>> CurrentsAfter;
};

struct RegimeNetwork {
    std::vector<Branch> Branches; // the branch table, branch b at element b
    std::vector<int> BranchOrder; // position p -> branch; every branch after its feeder
    std::vector<int> ParentPosition; // position p -> the feeder's position; 0 for position 1
    int FirstLineBranches = 0; // the first line's branches are 2 .. 1 + this
    int SecondLineBranches = 0; // then the second line's, then the link

    int BranchCount() const { return static_cast<int>(Branches.size()) - 1; }
    // The branch that feeds the one at position p (0 for none).
    int ParentBranch(int position) const
    {
        const int parent = ParentPosition[position];
        return parent > 0 ? BranchOrder[parent] : 0;
    }
};

// One regime being calculated: its record, network and results.
struct Regime {
    RegimeRecord Record;
    int Source = 0; // the first line's source number, whose voltage and impedances apply
    int UN = 0; // kV
    RegimeNetwork Network;
    std::vector<BranchRecord> Records; // branch b at element b
    VdtResults Vdt; // by VDT row, 1-based
};

// Orders the branches as a tree from branch 1 (the source bus): for two lines
// the back-up chain from the first line's head to the link and on up the
// second line, reversed; then depth first. Switches off the cut-off node's
// subtree. False when the network is broken (a branch unreachable, a chain
// that does not reach its head or runs in a circle).
bool BuildRegimeNetwork(RegimeNetwork& network, const RegimeRecord& regime);

// VDT rows of "ip" describe a VDT in one direction by two consecutive rows.
// The first row k (1-based) whose first node is `start` and whose next row's
// second node is `end`; 0 when none. The last row has no next row.
int FindVdtPair(const std::vector<VdtRow>& rows, int start, int end);

} // namespace ovt10
