/*
 * Turns consumers' reference curves into branch loads and sums them up the network.
 * ApplyLoadCoefficients has to run before SumLoadsBackward, which adds up the Load arrays it
 * fills. Load holds a mean and a squared spread for 15 points of two powers; adding records adds
 * both, and the root is taken only when a peak value, mean plus root of spread, is needed.
 */
#include "engine/Loads.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ovt10 {

namespace {

float LittleEndianFloat(const char* bytes)
{
    // Built from the highest byte down, so the host's byte order does not matter: 00 00 80 3F
    // gives 1.0.
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

bool ReadSpravRecord(std::string_view file, long long r, SpravRecord& record)
{
    // Records count from 1, and the division counts whole records only, so a cut-off last one is
    // refused.
    if (r < 1 || static_cast<unsigned long long>(r) > file.size() / kSpravRecordSize)
        return false;
    const char* bytes = file.data() + (r - 1) * kSpravRecordSize;
    for (int i = 0; i < 60; ++i)
        record.T[i] = LittleEndianFloat(bytes + 4 * i);
    record.D[0] = LittleEndianFloat(bytes + 240);
    record.D[1] = LittleEndianFloat(bytes + 244);
    return true;
}

bool ApplyLoadCoefficients(const EngineTables& tables, Regime& regime)
{
    const RegimeNetwork& n = regime.Network;
    for (int b = 2; b <= n.BranchCount(); ++b) {
        const Branch& branch = n.Branches[b];
        if (branch.Off || branch.DeadEnd)
            continue;
        const int c = tables.ConsumerAt(branch.EndNode);
        if (c == 0)
            continue;
        const ConsumerRecord& consumer = tables.Consumers[c - 1];
        SpravRecord sprav;
        // Only the size of the category picks the record; its sign is the flag tested below.
        // Category 0 finds no record and ends the call with false, leaving earlier branches
        // already filled.
        if (!ReadSpravRecord(tables.Sprav, std::llabs(static_cast<long long>(consumer.Category)), sprav))
            return false;
        // A consumer marked "+" carries its whole load whatever the regime says.
        const float percent
            = consumer.Category < 0 ? 100.0f : static_cast<float>(regime.Record.ReserveFactor);
        const float reference = sprav.D[consumer.PowerUnit == 2 ? 1 : 0];
        // A record without a reference maximum carries no load (all its values
        // are zero in the carried file); never divide by it.
        const float f = reference != 0 ? percent * consumer.Power * 0.01f / reference : 0.0f;
        for (int power = 0; power < 2; ++power) {
            for (int i = 0; i < 15; ++i) {
                float& mean = sprav.T[LoadIndex(i, 0, power)];
                float& spread = sprav.T[LoadIndex(i, 1, power)];
                const float x = mean;
                const float y = spread;
                // The mean is the divisor below.
                if (x == 0)
                    continue;
                // On entry the spread slot holds a plain value y, on exit a square. With x = 4, y
                // = 9 and f = 1, s is -2.5 + 6.5 = 4, m is 4 and the spread is 25, so mean plus
                // root gives back 9, which is y * f.
                const float s = (x - y) / 2 + std::sqrt((x - y) * (x - y) / 4 + x * y * f);
                const float m = s * s / x;
                mean = m;
                spread = (y * f - m) * (y * f - m);
            }
        }
        BranchRecord& record = regime.Records[b];
        record.TransformerRow = consumer.TransformerRow;
        record.Load = sprav.T;
        // Kept apart because SumLoadsBackward later adds other branches' loads into Load.
        for (int i = 0; i < 15; ++i) {
            record.OwnP[i] = sprav.T[LoadIndex(i, 0, 0)] + std::sqrt(sprav.T[LoadIndex(i, 1, 0)]);
            record.OwnQ[i] = sprav.T[LoadIndex(i, 0, 1)] + std::sqrt(sprav.T[LoadIndex(i, 1, 1)]);
        }
    }
    return true;
}

void SumLoadsBackward(Regime& regime)
{
    const RegimeNetwork& n = regime.Network;
    const int count = n.BranchCount();
    // Going backwards, a branch must have received all its own additions before it is passed on,
    // so BranchOrder has to list parents before children. Load grows in place, so a second call
    // would count loads twice.
    for (int m = count; m >= 2; --m) {
        const int b = n.BranchOrder[m];
        if (n.Branches[b].Off)
            continue;
        const int q = n.ParentBranch(m);
        if (q == 0)
            continue;
        // Two loads of mean 4 and spread 25 give 8 + sqrt(50), about 15.07, less than the 18 of
        // their separate peaks.
        for (int i = 0; i < 60; ++i)
            regime.Records[q].Load[i] += regime.Records[b].Load[i];
    }
    for (int b = 1; b <= count; ++b) {
        // Branch 1 gets its totals even when it is marked off.
        if (b != 1 && n.Branches[b].Off)
            continue;
        BranchRecord& r = regime.Records[b];
        r.SMax = 0;
        for (int i = 0; i < 15; ++i) {
            r.P[i] = r.Load[LoadIndex(i, 0, 0)] + std::sqrt(r.Load[LoadIndex(i, 1, 0)]);
            r.Q[i] = r.Load[LoadIndex(i, 0, 1)] + std::sqrt(r.Load[LoadIndex(i, 1, 1)]);
            const float s = std::sqrt(r.P[i] * r.P[i] + r.Q[i] * r.Q[i]);
            if (s > r.SMax)
                r.SMax = s;
        }
        r.IMax = r.SMax * 0.577f / static_cast<float>(regime.UN);
    }
}

} // namespace ovt10
