// Loads, voltage losses and short-circuit currents on plain tables, without
// files: the formulas' edge cases.
#include "EngineTestSupport.h"

#include "engine/Loads.h"
#include "engine/Regimes.h"
#include "engine/Report.h"
#include "engine/ShortCircuit.h"
#include "engine/Voltages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ovt10;

namespace {

// Tables for one source 31 at 10 kV (pairs 0.5 + j1.2 and 0.8 + j2.1), wire 1
// (0.6 + j0.4 Ohm/km), transformer 1 (T1 0.45, T2 0.197) and the simple
// coefficient record 1 (mean 50, maximum 100, D(1) 100).
struct Calc {
    EngineTables t;
    Regime regime;
    Trail trail { nullptr };

    Calc()
    {
        t.SourceTable[31] = { 0.5f, 1.2f, 0.8f, 2.1f, 10 };
        t.WireBook.push_back({ "W1", 0.6f, 0.4f, 0.21f });
        t.TransformerBook.push_back({ "T1", 0.45f, 0.197f, true });
        t.Sprav = enginetest::SimpleSprav();
    }
    void Line(int code, const std::vector<SectionRecord>& sections)
    {
        t.LineTable.push_back(
            { code, static_cast<int>(t.Sections.size()) + 1, static_cast<int>(sections.size()), false });
        t.Sections.insert(t.Sections.end(), sections.begin(), sections.end());
    }
    void Consumer(int node, int category, float power, int transformer = 0)
    {
        t.Consumers.push_back({ category, power, 1, transformer });
        t.NodeConsumer[node] = static_cast<int>(t.Consumers.size());
    }
    // Reads the record, builds the network and runs every step.
    void Run(const std::string& reg)
    {
        RecordReader reader(reg);
        int counter = 0;
        ASSERT_TRUE(ReadRegime(reader, counter, trail, t, regime)) << trail.Bytes();
        ASSERT_TRUE(BuildRegimeNetwork(regime.Network, regime.Record));
        ASSERT_TRUE(ApplyLoadCoefficients(t, regime));
        SumLoadsBackward(regime);
        ComputeVoltagesForward(t, regime);
        ComputeShortCircuit(t, regime);
    }
    const BranchRecord& Record(int branch) const { return regime.Records[branch]; }
};

TEST(Loads, TwoEqualConsumersAddMeansAndVariances)
{
    // Consumers of 100 kVA at nodes 1 and 2 (F = 1): each M = 50, V = 2500.
    // The head carries 2M + sqrt(2V) = 100 + 70.7107 = 170.7107, less than
    // twice one consumer's design value 100.
    Calc c;
    c.Line(3101, { { -3101, 1, 1, 1 }, { 1, 2, 1, 1 } });
    c.Consumer(1, 1, 100);
    c.Consumer(2, 1, 100);
    c.Run("3101");
    EXPECT_NEAR(c.Record(2).P[0], 170.7107f, 1e-3);
    EXPECT_NEAR(c.Record(3).P[0], 100.0f, 1e-4);
    EXPECT_NEAR(c.Record(1).P[0], 170.7107f, 1e-3); // branch 1 holds the totals
    EXPECT_NEAR(c.Record(2).SMax, 170.7107f, 1e-3);
    // I max = S max × 0.577 / UN = 170.7107 × 0.0577 = 9.8500.
    EXPECT_NEAR(c.Record(2).IMax, 9.8500f, 1e-3);
}

TEST(Loads, ARecordOfZerosCarriesNoLoadAndAMissingRecordFails)
{
    // Record 2 all zero (like records 33-46 of the carried file).
    Calc c;
    c.t.Sprav += std::string(kSpravRecordSize, '\0');
    c.Line(3101, { { -3101, 1, 1, 1 } });
    c.Consumer(1, 2, 100);
    c.Run("3101");
    EXPECT_EQ(c.Record(2).SMax, 0);
    EXPECT_EQ(c.Record(2).IMax, 0);

    Calc missing;
    missing.Line(3101, { { -3101, 1, 1, 1 } });
    missing.Consumer(1, 3, 100);
    RecordReader reader("3101");
    int counter = 0;
    ASSERT_TRUE(ReadRegime(reader, counter, missing.trail, missing.t, missing.regime));
    ASSERT_TRUE(BuildRegimeNetwork(missing.regime.Network, missing.regime.Record));
    EXPECT_FALSE(ApplyLoadCoefficients(missing.t, missing.regime));
}

TEST(Voltages, NoLoadNoLossAndNoTransformerNoAllowance)
{
    // A consumer of zero record load: P = Q = 0 everywhere, so the loss is 0 at
    // every point and its largest value 0 (the first point replaces -100). The
    // branch has no transformer: 0, not 20.
    Calc c;
    c.t.Sprav += std::string(kSpravRecordSize, '\0');
    c.Line(3101, { { -3101, 1, 1, 1 }, { 1, 2, 1, 1 } });
    c.Consumer(2, 2, 100);
    c.Run("3101");
    EXPECT_EQ(c.Record(3).DeltaUMax, 0);
    EXPECT_EQ(c.Record(3).AllowedLoss04, 0);
}

TEST(Voltages, AVdtAtTheHeadLowersEverythingDownstreamByItsStep)
{
    // Setting 0 (W = 10) at p = 0 on the head section, VDT book not loaded
    // (rv = xv = 0): every loss below is exactly 10 lower than without it.
    auto lossesWith = [](bool vdt) {
        Calc c;
        c.Line(3101, { { -3101, 1, 1, 1 }, { 1, 2, 1, 1 } });
        c.Consumer(2, 1, 100);
        if (vdt)
            c.t.VdtRowTable = { { -3101, -1, 0, 1, 10 }, { -1, 1, 1, 1, 10 } };
        c.Run("3101");
        return std::make_pair(c.Record(2).DeltaU[0], c.Record(3).DeltaU[0]);
    };
    const auto plain = lossesWith(false);
    const auto lifted = lossesWith(true);
    EXPECT_FLOAT_EQ(lifted.first, plain.first - 10);
    EXPECT_FLOAT_EQ(lifted.second, plain.second - 10);
}

TEST(Voltages, LossesAboveTheImpedanceGiveNoImaginaryReactance)
{
    // T2 > T1 would take the square root of a negative number.
    Calc c;
    c.t.TransformerBook[0] = { "T1", 0.1f, 0.2f, true };
    c.Line(3101, { { -3101, 1, 1, 1 } });
    c.Consumer(1, 1, 100, 1);
    c.Run("3101");
    EXPECT_TRUE(std::isfinite(c.Record(2).AllowedLoss04));
}

TEST(ShortCircuit, CurrentsAtTheSourceBus)
{
    // R = 0, X = 1 Ohm at 10 kV: I2 = 1.05 × 10 × 0.5 / 1 = 5.25 kA,
    // I3 = 5.25 × 1.155 = 6.06375 kA.
    Calc c;
    c.t.SourceTable[31] = { 0, 1, 0, 1, 10 };
    c.Line(3101, { { -3101, 1, 1, 1 } });
    c.Consumer(1, 1, 100, 1);
    c.Run("3101");
    EXPECT_FLOAT_EQ(c.Record(1).I2Min, 5.25f);
    EXPECT_FLOAT_EQ(c.Record(1).I3Min, 6.06375f);
    EXPECT_FLOAT_EQ(c.Record(1).I3Max, 6.06375f);
    EXPECT_EQ(c.Record(1).I04, 0);
    // Adding a section only lowers the currents.
    EXPECT_LT(c.Record(2).I2Min, c.Record(1).I2Min);
}

TEST(ShortCircuit, ASubstationWithoutLineImpedance)
{
    // Source and line impedance zero in the second pair: 0.577 × E / ZT with
    // ZT = UN² × T1 = 45 Ohm: 0.577 × 10.5 / 45 = 0.134633 kA, larger than the
    // first pair's, so it is the one kept. The currents of that pair are
    // infinite and the report shows asterisks, never NaN.
    Calc c;
    c.t.SourceTable[31] = { 0.5f, 1.2f, 0, 0, 10 };
    c.t.WireBook[0] = { "W1", 0, 0, 0.21f };
    c.Line(3101, { { -3101, 1, 1, 1 } });
    c.Consumer(1, 1, 100, 1);
    c.Run("3101");
    EXPECT_NEAR(c.Record(2).I04, 0.134633f, 1e-6);
    EXPECT_TRUE(std::isinf(c.Record(2).I2Max));
    c.t.HapLines.assign(13, "");
    const std::string report = WriteReport(c.t, c.regime);
    EXPECT_EQ(report.find("nan"), std::string::npos);
    EXPECT_NE(report.find("*******"), std::string::npos);
}

TEST(ShortCircuit, AVdtAtDistanceZeroStoresTheCurrentsOfItsSectionStart)
{
    Calc c;
    c.Line(3101, { { -3101, 1, 1, 1 }, { 1, 2, 1, 1 } });
    c.Consumer(2, 1, 100);
    c.t.VdtRowTable = { { 1, -1, 0, 1, 10 }, { -1, 2, 1, 1, 10 } };
    c.Run("3101");
    EXPECT_EQ(c.regime.Vdt.CurrentsBefore[1][0], c.Record(2).I2Min);
    EXPECT_EQ(c.regime.Vdt.CurrentsBefore[1][3], c.Record(2).I3Max);
    EXPECT_EQ(c.regime.Vdt.CurrentsAfter[1][0], c.Record(3).I2Min);
}

} // namespace
