// "PRINT" by column position: the columns are a contract with the report
// import, which reads fixed windows of each line.
#include "EngineTestSupport.h"

#include "engine/Report.h"

#include <gtest/gtest.h>

using namespace ovt10;
using enginetest::Field;
using enginetest::ReportLines;
using enginetest::Window;

namespace {

// A one-section regime with every figure set, and 13 header lines whose
// first five end in blanks.
struct OneBranch {
    EngineTables t;
    Regime r;

    OneBranch()
    {
        t.WireBook.push_back({ "WIRE-NAME", 0.6f, 0.4f, 0.21f });
        t.TransformerBook.push_back({ "TRANSFORM", 0.45f, 0.197f, true });
        for (int i = 1; i <= 13; ++i)
            t.HapLines.push_back(i == 6 ? "" : "H" + std::to_string(i) + ":  ");
        r.Record.FirstLineCode = 3101;
        r.UN = 10;
        r.Network.Branches = { {}, { 0, -3101 }, { -3101, 1 } };
        r.Network.BranchOrder = { 0, 1, 2 };
        r.Network.ParentPosition = { 0, 0, 1 };
        r.Network.FirstLineBranches = 1;
        r.Records.resize(3);
        BranchRecord& b = r.Records[2];
        b.Length = 12.345f;
        b.WireRow = 1;
        b.TransformerRow = 1;
        b.SMax = 1234.56f;
        b.IMax = 98765.43f;
        b.DeltaUMax = 12.34f;
        b.I2Min = 1.111f;
        b.I3Min = 2.222f;
        b.I2Max = 3.333f;
        b.I3Max = 4.444f;
        b.I04 = 5.555f;
        b.AllowedLoss04 = 6.666f;
        BranchRecord& bus = r.Records[1];
        bus.I2Min = 9.5f;
        bus.I3Min = 10.25f;
        bus.I2Max = 7.125f;
        bus.I3Max = 8.0f;
        for (int i = 0; i < 15; ++i) {
            bus.P[i] = 300 + 10 * i;
            bus.Q[i] = 400;
        }
    }
    std::vector<std::string> Lines() const { return ReportLines(WriteReport(t, r)); }
};

TEST(Report, BranchLineColumns)
{
    const auto lines = OneBranch().Lines();
    ASSERT_EQ(lines.size(), 22u);
    const std::string& line = lines[19];
    ASSERT_EQ(line.size(), 121u); // one blank and 120 text columns
    // Text column c is file column c + 1.
    struct Column {
        std::size_t text;
        std::size_t width;
        const char* expected;
    };
    for (const Column& c : { Column { 1, 9, "    -3101" }, Column { 10, 9, "        1" },
             Column { 19, 8, "  12.345" }, Column { 27, 1, " " }, Column { 28, 9, "WIRE-NAME" },
             Column { 37, 9, "  1234.56" }, Column { 46, 10, "  98765.43" }, Column { 56, 7, "  12.34" },
             Column { 63, 7, "  1.111" }, Column { 70, 7, "  2.222" }, Column { 77, 7, "  3.333" },
             Column { 84, 7, "  4.444" }, Column { 91, 1, " " }, Column { 92, 9, "TRANSFORM" },
             Column { 101, 7, "  5.555" }, Column { 108, 7, "  6.666" }, Column { 115, 6, "   *  " } })
        EXPECT_EQ(Window(line, c.text + 1, c.width), c.expected) << "text column " << c.text;
    // The import's windows.
    EXPECT_EQ(Field(line, 38, 10), "1234.56");
    EXPECT_EQ(Field(line, 49, 9), "98765.43");
    EXPECT_EQ(Field(line, 102, 7), "5.555");
    EXPECT_EQ(Field(line, 117, 3), "*");
}

TEST(Report, FramingLines)
{
    const auto lines = OneBranch().Lines();
    EXPECT_EQ(lines[4], " H1:"); // header lines 1-5 without their trailing blanks
    EXPECT_EQ(lines[8], " H5:");
    EXPECT_EQ(lines[10], " "); // line 6, empty
    EXPECT_EQ(lines[11], " H7:  "); // lines 6-13 as they are
    EXPECT_EQ(lines[18], std::string(63, ' ') + "  9.500 10.250  7.125  8.000");
    // Maxima: sqrt(P² + Q²) = 500 at point 1 (300, 400), the points blanked.
    const std::string& maxima = lines[9];
    ASSERT_EQ(maxima.size(), 121u);
    EXPECT_EQ(Window(maxima, 1, 19), std::string(15, ' ') + "500 ");
    EXPECT_EQ(Field(maxima, 7 * 15 + 6, 6), "595"); // point 15: sqrt(440² + 400²) = 594.64
}

TEST(Report, ZeroFieldsAreBlank)
{
    OneBranch o;
    BranchRecord& b = o.r.Records[2];
    b.Length = 0;
    b.SMax = 0;
    b.IMax = 0;
    b.DeltaUMax = 0;
    b.I2Min = b.I3Min = b.I2Max = b.I3Max = 0;
    b.I04 = 0;
    b.AllowedLoss04 = 0;
    b.TransformerRow = 0;
    const std::string line = o.Lines()[19];
    EXPECT_EQ(Window(line, 20, 8), std::string(8, ' '));
    EXPECT_EQ(Window(line, 29, 9), "WIRE-NAME");
    EXPECT_EQ(Window(line, 38, 83), std::string(83, ' '));
}

TEST(Report, OverloadMarkOnlyAboveTheAllowedCurrent)
{
    // I max / 1000 against the wire's 0.21 kA: equal is not marked.
    struct Case {
        float iMax;
        const char* mark;
    };
    for (const Case c : { Case { 210.0f, "" }, Case { 210.1f, "*" }, Case { 200.0f, "" } }) {
        OneBranch o;
        o.r.Records[2].IMax = c.iMax;
        EXPECT_EQ(Field(o.Lines()[19], 117, 3), c.mark) << c.iMax;
    }
}

TEST(Report, TitleNamesLinesAndCutNode)
{
    OneBranch o;
    o.r.Record.SecondLineCode = 1216;
    o.r.Record.CutNode = 1500;
    o.r.Record.ReserveFactor = 70;
    const auto lines = o.Lines();
    EXPECT_EQ(
        enginetest::FromCp866(lines[0]), "  Сеть 10 кВ     ип 31 линия  1 - ип 12 линия 16  (до узла 1500)");
    EXPECT_EQ(enginetest::FromCp866(lines[1]), "   (нагрузка - 70  %)");
    EXPECT_EQ(lines[2], " "); // no head block: header line 6 follows
    EXPECT_EQ(lines.size(), 14u);
}

} // namespace
