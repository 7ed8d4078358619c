/*
 * Walks the network from the source outwards, giving each branch the impedance summed up to its
 * end node and the currents that follow from it. A branch starts from its parent's totals and adds
 * its own wire, so BranchOrder must list a parent before its children. A section with a VDT is
 * added in two steps, with the currents saved after each. A substation's transformer is then added
 * on top for the current at its low side, without changing the totals passed on to the children.
 */
#include "engine/ShortCircuit.h"

#include <cmath>

namespace ovt10 {

namespace {

// Two-phase current E × 0.5 / |Z| and three-phase 1.155 times it, for both
// pairs. A zero impedance gives an infinite current (printed as asterisks).
void Currents(BranchRecord& rec, float e)
{
    rec.I2Min = e * 0.5f / std::sqrt(rec.R1 * rec.R1 + rec.X1 * rec.X1);
    rec.I3Min = rec.I2Min * 1.155f;
    rec.I2Max = e * 0.5f / std::sqrt(rec.R2 * rec.R2 + rec.X2 * rec.X2);
    rec.I3Max = rec.I2Max * 1.155f;
}

// Adds one stretch to both pairs alike: the minimum and maximum regimes differ only in the source
// they start from.
void Add(BranchRecord& rec, float r, float x, float l)
{
    rec.R1 += r * l;
    rec.R2 += r * l;
    rec.X1 += x * l;
    rec.X2 += x * l;
}

} // namespace

void ComputeShortCircuit(const EngineTables& tables, Regime& regime)
{
    const RegimeNetwork& n = regime.Network;
    // The driving voltage is 5% above nominal: 10.5 for a 10 kV network.
    const float e = 1.05f * static_cast<float>(regime.UN);
    const float un2 = static_cast<float>(regime.UN * regime.UN);
    const Source& source = tables.SourceTable[regime.Source];

    // The first branch in order is the head. It has the source's impedance alone and no
    // transformer current, and the loop starts at the second.
    BranchRecord& head = regime.Records[n.BranchOrder[1]];
    head.R1 = source.R1;
    head.X1 = source.X1;
    head.R2 = source.R2;
    head.X2 = source.X2;
    Currents(head, e);
    head.I04 = 0;

    for (int m = 2; m <= n.BranchCount(); ++m) {
        const int b = n.BranchOrder[m];
        const Branch& branch = n.Branches[b];
        if (branch.Off)
            continue;
        BranchRecord& rec = regime.Records[b];
        const int q = n.ParentBranch(m);
        if (q != 0) {
            const BranchRecord& parent = regime.Records[q];
            rec.R1 = parent.R1;
            rec.X1 = parent.X1;
            rec.R2 = parent.R2;
            rec.X2 = parent.X2;
        }
        const float r0 = tables.WireOrBlank(rec.WireRow).R0;
        const float x0 = tables.WireOrBlank(rec.WireRow).X0;
        const int k = FindVdtPair(tables.VdtRowTable, branch.StartNode, branch.EndNode);
        if (k == 0) {
            Add(rec, r0, x0, rec.Length);
            Currents(rec, e);
        } else {
            const VdtRow& before = tables.VdtRowTable[k - 1];
            const VdtRow& after = tables.VdtRowTable[k];
            const VdtBookRow& vdt = tables.VdtOrBlank(before.BookRow);
            Add(rec, r0, x0, before.Length);
            Currents(rec, e);
            // Saved now, because the Currents call after the second stretch overwrites the same
            // four fields of the record.
            regime.Vdt.CurrentsBefore[k] = { rec.I2Min, rec.I3Min, rec.I2Max, rec.I3Max };
            Add(rec, vdt.Rv + r0, vdt.Xv + x0, after.Length);
            Currents(rec, e);
            regime.Vdt.CurrentsAfter[k] = { rec.I2Min, rec.I3Min, rec.I2Max, rec.I3Max };
        }

        rec.I04 = 0;
        if (const TransformerBookRow* t = tables.Transformer(rec.TransformerRow)) {
            // T1 is scaled by the square of the nominal voltage, then added to the network's
            // impedance as a plain number, magnitude to magnitude. The factor 0.577 is about 1/√3.
            const float zt = un2 * t->T1;
            const float first = 0.577f * e / (zt + std::sqrt(rec.R1 * rec.R1 + rec.X1 * rec.X1));
            const float second = 0.577f * e / (zt + std::sqrt(rec.R2 * rec.R2 + rec.X2 * rec.X2));
            // Of the two source pairs the larger current is kept, so the order of the pairs does
            // not matter.
            rec.I04 = second > first ? second : first;
        }
    }
}

} // namespace ovt10
