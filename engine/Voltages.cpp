#include "engine/Voltages.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovt10 {

namespace {

// Adds the loss of a stretch of length l with resistance r and reactance x per
// km to every point.
void AddLoss(std::array<float, 15>& du, const BranchRecord& rec, float r, float x, float l, float un2)
{
    for (int i = 0; i < 15; ++i)
        du[i] += (r * rec.P[i] + x * rec.Q[i]) * l * 0.1f / un2;
}

// The largest value, from -100, replaced only by a strictly larger one.
float Largest(const std::array<float, 15>& values)
{
    float largest = -100;
    for (float v : values)
        if (v > largest)
            largest = v;
    return largest;
}

} // namespace

void ComputeVoltagesForward(const EngineTables& tables, Regime& regime)
{
    const RegimeNetwork& n = regime.Network;
    const float un2 = static_cast<float>(regime.UN * regime.UN);
    for (int m = 2; m <= n.BranchCount(); ++m) {
        const int b = n.BranchOrder[m];
        const Branch& branch = n.Branches[b];
        if (branch.Off)
            continue;
        BranchRecord& rec = regime.Records[b];
        const int q = n.ParentBranch(m);
        std::array<float, 15> du = q != 0 ? regime.Records[q].DeltaU : std::array<float, 15> {};

        const float r0 = tables.WireOrBlank(rec.WireRow).R0;
        const float x0 = tables.WireOrBlank(rec.WireRow).X0;
        const int k = FindVdtPair(tables.VdtRowTable, branch.StartNode, branch.EndNode);
        if (k == 0) {
            AddLoss(du, rec, r0, x0, rec.Length, un2);
            rec.DeltaUMax = Largest(du);
        } else {
            const VdtRow& before = tables.VdtRowTable[k - 1];
            const VdtRow& after = tables.VdtRowTable[k];
            const VdtBookRow& vdt = tables.VdtOrBlank(before.BookRow);
            AddLoss(du, rec, r0, x0, before.Length, un2);
            regime.Vdt.DeltaUBefore[k] = Largest(du);
            AddLoss(du, rec, vdt.Rv + r0, vdt.Xv + x0, after.Length, un2);
            for (float& v : du)
                v -= static_cast<float>(after.Step);
            regime.Vdt.DeltaUAfter[k + 1] = Largest(du);
            rec.DeltaUMax = -100;
        }
        rec.DeltaU = du;

        rec.AllowedLoss04 = 0;
        if (const TransformerBookRow* t = tables.Transformer(rec.TransformerRow)) {
            const float rt = t->T2 * un2;
            // Losses above the impedance would make the reactance imaginary;
            // such a row has none.
            const float xt = std::sqrt(std::max(0.0f, t->T1 * t->T1 - t->T2 * t->T2)) * un2;
            // The transformer carries its own consumer's load only, not the
            // flow of the sections it feeds beyond the substation: charged
            // with that, a small transformer early on a line was given the
            // loss of everything downstream.
            float largest = 0;
            for (int i = 0; i < 15; ++i) {
                const float loss = du[i] + (rec.OwnP[i] * rt + rec.OwnQ[i] * xt) * 0.1f / un2;
                if (loss > largest)
                    largest = loss;
            }
            rec.AllowedLoss04 = 20 - largest;
        }
    }
}

} // namespace ovt10
