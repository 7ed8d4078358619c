// Small networks whose figures are worked out by hand from the formulas, run
// through the whole engine and read back from "PRINT" by column.
//
// Common data (NetworkBooks): source 1 (written 31) at 10 kV with the pairs
// R1 + jX1 = 0.5 + j1.2 and R2 + jX2 = 0.8 + j2.1 Ohm; wire 1 "АС-50" with
// r0 = 0.6, x0 = 0.4 Ohm/km, allowed 0.21 kA; transformer 1 "ТМ-100" with
// a = 100, b = 4.5, c = 1970: T1 = 10 × 4.5 / 100 = 0.45, T2 = 1970 / 100² =
// 0.197. E = 1.05 × 10 = 10.5 kV; I2 = E × 0.5 / |Z|, I3 = 1.155 × I2.
// Voltage loss of a stretch: (r P + x Q) × l × 0.1 / UN², UN² = 100.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

const std::string H = "\xA8";
const std::string kSource = SourceRow("ПС Южная", "31,0.5,1.2,0.8,2.1,10");

// The report, its lines as bytes, after a run that must succeed.
std::vector<std::string> Report(const std::map<std::string, std::string>& files)
{
    const RunResult r = RunEngine(files);
    EXPECT_EQ(r.code, 0) << r.trail;
    EXPECT_TRUE(r.printBytes.has_value()) << r.trail;
    return ReportLines(r.printBytes.value_or(""));
}

std::string Utf8(const std::string& bytes)
{
    return FromCp866(bytes);
}

// The figures of a branch line as the report import reads them.
struct Figures {
    std::string start, end, length, wire, sMax, iMax, deltaU, i2Min, i3Min, i2Max, i3Max, transformer, i04,
        allowed, mark;
};

Figures Read(const std::string& line)
{
    return { Field(line, 3, 8), Field(line, 12, 8), Field(line, 21, 7), Utf8(Field(line, 29, 8)),
        Field(line, 38, 10), Field(line, 49, 9), Field(line, 58, 6), Field(line, 65, 6), Field(line, 72, 6),
        Field(line, 79, 6), Field(line, 86, 6), Utf8(Field(line, 93, 7)), Field(line, 102, 7),
        Field(line, 109, 7), Field(line, 117, 3) };
}

void Expect(const std::string& line, const Figures& f)
{
    const Figures got = Read(line);
    EXPECT_EQ(got.start, f.start) << line;
    EXPECT_EQ(got.end, f.end);
    EXPECT_EQ(got.length, f.length);
    EXPECT_EQ(got.wire, f.wire);
    EXPECT_EQ(got.sMax, f.sMax);
    EXPECT_EQ(got.iMax, f.iMax);
    EXPECT_EQ(got.deltaU, f.deltaU);
    EXPECT_EQ(got.i2Min, f.i2Min);
    EXPECT_EQ(got.i3Min, f.i3Min);
    EXPECT_EQ(got.i2Max, f.i2Max);
    EXPECT_EQ(got.i3Max, f.i3Max);
    EXPECT_EQ(got.transformer, f.transformer);
    EXPECT_EQ(got.i04, f.i04);
    EXPECT_EQ(got.allowed, f.allowed);
    EXPECT_EQ(got.mark, f.mark);
}

// A load record: mean P 50, Q 40; maximum P 80, Q 60, and at
// point 2 P 100, Q 75; D(1) = 100.
std::string ReactiveSprav()
{
    SpravRecord record;
    for (int i = 0; i < 15; ++i) {
        record.meanP[i] = 50;
        record.maxP[i] = i == 1 ? 100 : 80;
        record.meanQ[i] = 40;
        record.maxQ[i] = i == 1 ? 75 : 60;
    }
    record.d1 = 100;
    record.d2 = 100;
    return SpravFile({ record });
}

TEST(HandChecked, OneSectionWithATransformer)
{
    // One section of 2 km from the head to node 1; a consumer of 100 kVA,
    // category 1, transformer 1. Record 1: mean P 50, maximum P 80 (100 at
    // point 2), mean Q 40, maximum Q 60 (75 at point 2), D(1) = 100, so F =
    // 100 × 100 × 0.01 / 100 = 1 and the design values are the maxima:
    //   x = 50, y = 80: s = -15 + sqrt(225 + 4000) = 50, M = 50, V = 30², P = 80;
    //   point 2: P = 100, Q = 75, S = 125 (elsewhere 80, 60, S = 100).
    // S max = 125; I max = 125 × 0.577 / 10 = 7.2125 -> 7.21.
    // Loss, point 2: (0.6 × 100 + 0.4 × 75) × 2 × 0.1 / 100 = 0.18 (others 0.144).
    // Transformer: RT = 0.197 × 100 = 19.7, XT = sqrt(0.45² - 0.197²) × 100 =
    // 40.4587; at the busbars, point 2: 0.18 + (100 × 19.7 + 75 × 40.4587) × 0.001
    // = 5.18440; allowed 20 - 5.18440 = 14.8156 -> 14.816.
    // Source bus: |Z1| = sqrt(0.25 + 1.44) = 1.3: I2 = 5.25 / 1.3 = 4.03846,
    // I3 = 4.66442; |Z2| = sqrt(0.64 + 4.41) = 2.24722: I2 = 2.33622, I3 = 2.69833.
    // Node 1: Z1 = 1.7 + j2.0, |Z1| = 2.62488: 2.00009, 2.31010;
    //         Z2 = 2.0 + j2.9, |Z2| = 3.52278: 1.49030, 1.72130.
    // 0.4 kV busbars: ZT = 100 × 0.45 = 45; 0.577 × 10.5 / (45 + 2.62488) =
    // 0.127213 and / (45 + 3.52278) = 0.124859: the larger, 0.127.
    const auto lines = Report(
        NetworkFiles({ kSource, "", "1,1,100,1" }, { H + "3101,1,2,1" }, "3101", ReactiveSprav()));

    // Title, empty, caption, empty, 5 header lines, maxima, 8 header lines,
    // source bus, one branch, two empty lines.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(Utf8(lines[0]), "  Сеть 10 кВ     ип 31 линия  1" + std::string(33, ' '));
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(Utf8(lines[2]), std::string(38, ' ') + "нагрузочный максимум в голове линии,кВА");
    EXPECT_EQ(lines[3], "");
    // Head maxima: S of the totals at the 15 points, windows (7j + 6)/6.
    EXPECT_EQ(lines[9].size(), 121u);
    EXPECT_EQ(Field(lines[9], 13, 6), "100");
    EXPECT_EQ(Field(lines[9], 20, 6), "125");
    for (int j = 3; j <= 15; ++j)
        EXPECT_EQ(Field(lines[9], 7 * j + 6, 6), "100") << j;
    EXPECT_EQ(lines[9].find('.'), std::string::npos); // the points are blanked
    EXPECT_EQ(lines[18], std::string(63, ' ') + "  4.038  4.664  2.336  2.698");
    EXPECT_EQ(Utf8(lines[19]),
        "     -3101        1   2.000 АС-50       125.00      7.21   0.18  2.000  2.310  1.490  1.721 ТМ-100  "
        "   0.127 "
        "14.816      ");
    Expect(lines[19],
        { "-3101", "1", "2.000", "АС-50", "125.00", "7.21", "0.18", "2.000", "2.310", "1.490", "1.721",
            "ТМ-100", "0.127", "14.816", "" });
    EXPECT_EQ(lines[20], "");
    EXPECT_EQ(lines[21], "");
}

TEST(HandChecked, ASubstationThatFeedsFurtherSectionsCarriesItsOwnLoadOnly)
{
    // The network of OneSectionWithATransformer with one more section: 1-2 of
    // 1 km beyond the substation at node 1, and the same consumer (100 kVA,
    // record 1, F = 1) at node 2 without a transformer.
    // Each consumer: point 2 P M 50, V 50², Q M 40, V 35²; elsewhere P M 50,
    // V 30², Q M 40, V 20². The head carries both (means and variances add):
    //   point 2: P = 100 + sqrt(5000) = 170.711, Q = 80 + sqrt(2450) = 129.497,
    //   S = 214.27 (elsewhere 142.426, 108.284, S = 178.92);
    //   I max = 214.27 × 0.577 / 10 = 12.36.
    // Losses: head, point 2: (0.6 × 170.711 + 0.4 × 129.497) × 2 × 0.001 =
    // 0.30845; 1-2 adds (0.6 × 100 + 0.4 × 75) × 1 × 0.001 = 0.09: 0.39845.
    // The transformer at node 1 carries its own consumer only, as at the end
    // of OneSectionWithATransformer: point 2 (100 × 19.7 + 75 × 40.4587) ×
    // 0.001 = 5.00440 (elsewhere 4.00352). At the busbars 0.30845 + 5.00440 =
    // 5.31285: allowed 20 - 5.31285 = 14.687. (Charged with the head's whole
    // flow it was 0.30845 + 8.60229: 11.089.)
    // Currents: node 1 as there; node 2 one more km: 1.579 1.824 1.250 1.443.
    const auto lines = Report(NetworkFiles(
        { kSource, "", "1,1,100,1", "2,1,100" }, { H + "3101,1,2,1", "1,2,1" }, "3101", ReactiveSprav()));
    ASSERT_EQ(lines.size(), 23u);
    Expect(lines[19],
        { "-3101", "1", "2.000", "АС-50", "214.27", "12.36", "0.31", "2.000", "2.310", "1.490", "1.721",
            "ТМ-100", "0.127", "14.687", "" });
    Expect(lines[20],
        { "1", "2", "1.000", "АС-50", "125.00", "7.21", "0.40", "1.579", "1.824", "1.250", "1.443", "", "",
            "", "" });
}

TEST(HandChecked, ABranchingLineInDepthFirstOrder)
{
    // Head 1 km to node 1; 1-2, 1-3 and 2-4, 1 km each, wire 1 inherited.
    // Consumers of 100 kVA at nodes 2 and 4 with the simple record (mean 50,
    // maximum 100, no Q): each M = 50, V = 2500.
    //   2-4: P = 50 + 50 = 100;  1-2: M = 100, V = 5000: 100 + 70.7107 = 170.71;
    //   head: the same 170.71;   1-3: no load, blank figures.
    // I max = S × 0.0577: 9.85, 5.77. Losses 0.06 × P / 100 a km:
    //   head 0.10243, 1-2 0.20485, 2-4 0.26485, 1-3 0.10243 (no load of its own).
    // Currents, every km adding 0.6 + j0.4 to both pairs:
    //   head (1.1 + j1.6, 1.4 + j2.5): 2.704 3.123 1.832 2.116;
    //   node 1 + 1 km (1.7 + j2.0, 2.0 + j2.9): 2.000 2.310 1.490 1.721;
    //   + 2 km (2.3 + j2.4, 2.6 + j3.3): 1.579 1.824 1.250 1.443.
    // Printed depth first: head, 1-2, 2-4, 1-3.
    const auto lines = Report(NetworkFiles(
        { kSource, "", "2,1,100", "4,1,100" }, { H + "3101,1,1,1", "1,2,1", "1,3,1", "2,4,1" }, "3101"));
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(Field(lines[9], 13, 6), "171");
    Expect(lines[19],
        { "-3101", "1", "1.000", "АС-50", "170.71", "9.85", "0.10", "2.704", "3.123", "1.832", "2.116", "",
            "", "", "" });
    Expect(lines[20],
        { "1", "2", "1.000", "АС-50", "170.71", "9.85", "0.20", "2.000", "2.310", "1.490", "1.721", "", "",
            "", "" });
    Expect(lines[21],
        { "2", "4", "1.000", "АС-50", "100.00", "5.77", "0.26", "1.579", "1.824", "1.250", "1.443", "", "",
            "", "" });
    Expect(lines[22],
        { "1", "3", "1.000", "АС-50", "", "", "0.10", "2.000", "2.310", "1.490", "1.721", "", "", "", "" });
    // A substation-less branch shows blanks in the 0.4 kV columns, not zeros.
    EXPECT_EQ(Window(lines[22], 93, 28), std::string(28, ' '));
}

TEST(HandChecked, ABackupModeWithACutOffNode)
{
    // First line 3101: head to 1, 1-2, 1-3; second line 3102 numbered from
    // K = 4: head to 5, 5-6, 6-7, 5-8; all 1 km, wire 1. Link 2-7 of 1 km,
    // wire 1; cut-off node 6. Consumers of 100 kVA at 2, 3, 6, 7 and 8.
    // The tree: head, 1-2, link 2-7, 7-6 (reversed), 1-3; 6-5, the dead end
    // and 5-8 lie beyond the cut and are off (node 8's consumer drops out).
    //   7-6: 100;  link: M 100, V 5000: 170.71;  1-2: M 150, V 7500: 236.60;
    //   1-3: 100;  head: M 200, V 10000: 300.00.
    // I max: 17.31, 13.65, 9.85, 5.77, 5.77. Losses (0.06 × P / 100 a km):
    //   head 0.18, 1-2 0.32196, link 0.42439, 7-6 0.48439, 1-3 0.24.
    // Currents: head and one km as before; the link 3 km down (2.3 + j2.4,
    // 2.6 + j3.3): 1.579 1.824 1.250 1.443; 7-6 4 km (2.9 + j2.8, 3.2 + j3.7):
    // 1.302 1.504 1.073 1.240.
    const auto lines
        = Report(NetworkFiles({ kSource, "", "2,1,100", "3,1,100", "6,1,100", "7,1,100", "8,1,100" },
            { H + "3101,1,1,1", "1,2,1", "1,3,1", "", H + "3102,5,1,1", "5,6,1", "6,7,1", "5,8,1" },
            "3101,3102,2,7,1,1,6"));
    // Title, 8 header lines, source bus, five branches, two empty lines: no head block.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(Utf8(lines[0]), "  Сеть 10 кВ     ип 31 линия  1 - ип 31 линия  2  (до узла    6)");
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[9], std::string(63, ' ') + "  4.038  4.664  2.336  2.698");
    Expect(lines[10],
        { "-3101", "1", "1.000", "АС-50", "300.00", "17.31", "0.18", "2.704", "3.123", "1.832", "2.116", "",
            "", "", "" });
    Expect(lines[11],
        { "1", "2", "1.000", "АС-50", "236.60", "13.65", "0.32", "2.000", "2.310", "1.490", "1.721", "", "",
            "", "" });
    Expect(lines[12],
        { "2", "7", "1.000", "АС-50", "170.71", "9.85", "0.42", "1.579", "1.824", "1.250", "1.443", "", "",
            "", "" });
    Expect(lines[13],
        { "7", "6", "1.000", "АС-50", "100.00", "5.77", "0.48", "1.302", "1.504", "1.073", "1.240", "", "",
            "", "" });
    Expect(lines[14],
        { "1", "3", "1.000", "АС-50", "100.00", "5.77", "0.24", "2.000", "2.310", "1.490", "1.721", "", "",
            "", "" });
}

TEST(HandChecked, TheDeadEndIsPrintedButCarriesNothing)
{
    // No cut: the reversed head section of the second line ends where its
    // source was and is printed with the line code as its end node; nothing
    // is looked up there. Second line 201 (source 2); the first line has a
    // node 201 with a consumer, which counts once (under 1-201, not the dead end).
    const auto lines
        = Report(NetworkFiles({ kSource, SourceRow("ПС-2", "2,0.5,1.2,0.8,2.1,10"), "", "201,1,100" },
            { H + "3101,1,1,1", "1,201,1", "", H + "201,10,1,1", "10,11,1" }, "3101,201,1,11,1,1"));
    ASSERT_EQ(lines.size(), 17u);
    // Printed: head, link 1-11, 11-10, 10-201 (the dead end), 1-201.
    EXPECT_EQ(Field(lines[10], 38, 10), "100.00"); // the consumer at 201 counts once
    EXPECT_EQ(Field(lines[11], 12, 8), "11");
    EXPECT_EQ(Field(lines[11], 38, 10), "");
    EXPECT_EQ(Field(lines[13], 3, 8), "10");
    EXPECT_EQ(Field(lines[13], 12, 8), "201");
    EXPECT_EQ(Field(lines[13], 38, 10), ""); // no load beyond it
    EXPECT_EQ(Field(lines[14], 3, 8), "1");
    EXPECT_EQ(Field(lines[14], 12, 8), "201");
    EXPECT_EQ(Field(lines[14], 38, 10), "100.00");
}

TEST(HandChecked, AVdtSectionPrintsTwoLines)
{
    // Head 1 km to node 1; 1-2 of 2 km with VDT 1 at 0.4 km from node 1 (book
    // row 1: rv 0.1, xv 0.2, loaded because an empty line ends the VDT rows),
    // setting 0: W = 10. Consumer of 100 kVA at node 2: P = 100 everywhere.
    // Losses: head 0.06; before the VDT 0.06 + 0.6 × 100 × 0.4 × 0.001 = 0.084;
    // after it 0.084 + (0.1 + 0.6) × 100 × 1.6 × 0.001 - 10 = -9.804.
    // Currents: head 2.704 3.123 1.832 2.116; at the VDT (+0.24 + j0.16):
    // 1.34 + j1.76 -> 2.373 2.741, 1.64 + j2.66 -> 1.680 1.940; after it
    // (+1.12 + j0.96): 2.46 + j2.72 -> 1.432 1.653, 2.76 + j3.62 -> 1.153 1.332.
    const auto lines
        = Report(NetworkFiles({ kSource, "", "2,1,100", "", "1,vdt1,0.40,1,10", "vdt1,2,1.60,1,10",
                                  "2,vdt1,1.60,1,10", "vdt1,1,0.40,1,10", "" },
            { H + "3101,1,1,1", "1,2,2" }, "3101"));
    ASSERT_EQ(lines.size(), 24u);
    Expect(lines[19],
        { "-3101", "1", "1.000", "АС-50", "100.00", "5.77", "0.06", "2.704", "3.123", "1.832", "2.116", "",
            "", "", "" });
    EXPECT_EQ(Window(lines[20], 1, 19), "         1    vdt1 ");
    Expect(lines[20],
        { "1", "vdt1", "0.400", "АС-50", "100.00", "5.77", "0.08", "2.373", "2.741", "1.680", "1.940",
            "ВДТ-1", "", "", "" });
    EXPECT_EQ(Window(lines[21], 1, 19), "     vdt1        2 ");
    Expect(lines[21],
        { "vdt1", "2", "1.600", "АС-50", "100.00", "5.77", "-9.80", "1.432", "1.653", "1.153", "1.332", "",
            "", "", "" });
    EXPECT_EQ(Window(lines[21], 57, 7), "  -9.80");
}

TEST(HandChecked, AReservationBelowFullLoadAndAConsumerMarkedPlus)
{
    // Head 1 km to node 1, 1-2 of 1 km; reservation 40 %. The consumer at node
    // 1 is marked "+" and counts at 100 %: F = 1, M = 50, V = 2500. The one at
    // node 2: F = 40 × 100 × 0.01 / 100 = 0.4;
    //   s = -25 + sqrt(625 + 50 × 100 × 0.4) = -25 + 51.23475 = 26.23475,
    //   M = s² / 50 = 13.76525, V = (100 × 0.4 - M)² = 688.2623;
    //   design 13.76525 + 26.23475 = 40.00 (the maximum at 40 %).
    // Head: M = 63.76525, V = 3188.2623: 63.76525 + 56.46470 = 120.23 (the
    // marked consumer at full load); I max 120.23 × 0.0577 = 6.94.
    const auto lines = Report(
        NetworkFiles({ kSource, "", "1,+1,100", "2,1,100" }, { H + "3101,1,1,1", "1,2,1" }, "3101,,,,,,,40"));
    // Title, reservation line, 8 header lines, source bus, two branches, two empty.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(Utf8(lines[1]), "   (нагрузка - 40  %)");
    EXPECT_EQ(Field(lines[11], 38, 10), "120.23");
    EXPECT_EQ(Field(lines[11], 49, 9), "6.94");
    EXPECT_EQ(Field(lines[12], 38, 10), "40.00");
}

TEST(HandChecked, TwentyKilovoltsWithAVdtBeforeASubstationAndALineBeyondIt)
{
    // Source 31 at 20 kV, pairs 0.4 + j1.6 and 0.3 + j1.2 (the second, the
    // maximum regime, is the smaller): E = 21 kV, UN² = 400.
    // Head 2 km of АС-50 (0.6 + j0.4) to node 1; 1-2 of 3 km АС-70 (0.429 +
    // j0.382) with VDT 1 at 1 km from node 1 (ВДТ-1: rv 0.1, xv 0.2, setting 1:
    // W = 15); 2-3 of 1 km, АС-70 inherited. Consumers with transformer ТМ-100
    // (T1 0.45, T2 0.197): 100 kVA at node 1 (F = 1), 200 at node 2 (F = 2),
    // 50 at node 3 (F = 0.5), the record with reactive power.
    // Means and variances: x = 50, y = 80, F = 2: s = -15 + sqrt(225 + 8000) =
    // 75.6918, M = 114.5849, V = (160 - M)²; F = 0.5: s = 32.1699, M = 20.6981.
    // Each consumer alone reproduces F times the maxima (point 2: 100 F, 75 F).
    //   2-3: P 50, Q 37.5 at point 2: S 62.50, I max 62.5 × 0.577 / 20 = 1.80;
    //   1-2 (nodes 2 and 3 summed): S max 281.92 at point 2, I max 8.13;
    //   head (all three): S max 362.74, I max 10.47; at the other points 305.62.
    // Losses (r P + x Q) × l × 0.1 / 400, the largest at point 2:
    //   head 0.13054; before the VDT + 1 km АС-70: 0.17089; after it
    //   + (0.529 P + 0.582 Q) × 2 km - 15 = -14.72017; node 3: -14.71122.
    // 0.4 kV: RT = 0.197 × 400 = 78.8, XT = 0.40459 × 400 = 161.83; node 1:
    // its transformer carries its own 100 kVA only, point 2 (100 × 78.8 + 75 ×
    // 161.83) × 0.1 / 400 = 5.00440: 0.13054 + 5.00440 = 5.13494, allowed
    // 14.865. At nodes 2 and 3 the losses stay below 0 (the largest starts
    // from 0): 20.
    // Currents, Z from the source (both pairs get the same line impedance):
    //   bus    0.4 + j1.6,   0.3 + j1.2:   6.367 7.353 8.489 9.805;
    //   node 1 1.6 + j2.4,   1.5 + j2.0:   3.640 4.204 4.200 4.851;
    //   VDT    2.029 + j2.782, 1.929 + j2.382: 3.049 3.522 3.426 3.957;
    //   node 2 + 2 × (0.529 + j0.582): 2.096 2.421 2.265 2.616;
    //   node 3 + 0.429 + j0.382:      1.883 2.175 2.017 2.330.
    // 0.4 kV busbars, ZT = 400 × 0.45 = 180, 0.577 × 21 / (180 + |Z|), the
    // larger pair: node 1 0.06625 / 0.06639 -> 0.066; node 2 0.06549 / 0.06563
    // -> 0.066 (the second pair's); node 3 0.06529 / 0.06542 -> 0.065.
    const auto lines = Report(NetworkFiles({ SourceRow("ПС Северная", "31,0.4,1.6,0.3,1.2,20"), "",
                                               "1,1,100,1", "2,1,200,1", "3,1,50,1", "", "1,vdt1,1.00,1,15",
                                               "vdt1,2,2.00,1,15", "2,vdt1,2.00,1,15", "vdt1,1,1.00,1,15", "" },
        { H + "3101,1,2,1", "1,2,3,2", "2,3,1" }, "3101", ReactiveSprav()));
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(Utf8(lines[0]), "  Сеть 20 кВ     ип 31 линия  1" + std::string(33, ' '));
    EXPECT_EQ(Field(lines[9], 13, 6), "306");
    EXPECT_EQ(Field(lines[9], 20, 6), "363");
    EXPECT_EQ(Field(lines[9], 111, 6), "306");
    EXPECT_EQ(lines[18], std::string(63, ' ') + "  6.367  7.353  8.489  9.805");
    Expect(lines[19],
        { "-3101", "1", "2.000", "АС-50", "362.74", "10.47", "0.13", "3.640", "4.204", "4.200", "4.851",
            "ТМ-100", "0.066", "14.865", "" });
    Expect(lines[20],
        { "1", "vdt1", "1.000", "АС-70", "281.92", "8.13", "0.17", "3.049", "3.522", "3.426", "3.957",
            "ВДТ-1", "", "", "" });
    Expect(lines[21],
        { "vdt1", "2", "2.000", "АС-70", "281.92", "8.13", "-14.72", "2.096", "2.421", "2.265", "2.616",
            "ТМ-100", "0.066", "20.000", "" });
    Expect(lines[22],
        { "2", "3", "1.000", "АС-70", "62.50", "1.80", "-14.71", "1.883", "2.175", "2.017", "2.330",
            "ТМ-100", "0.065", "20.000", "" });
}

TEST(HandChecked, AVdtOnTheReversedSectionOfABackupLine)
{
    // First line 3101: head 1 km to node 1, 1-2 of 1 km; second line 3102:
    // head 1 km to node 5, 5-6 of 2 km with VDT 1 at 0.5 km from node 5
    // (setting 0, W = 10; ВДТ-1 rv 0.1, xv 0.2). Link 2-6 of 1 km, all АС-50.
    // Consumers of 100 kVA at 2, 5 and 6, the simple record (M 50, V 2500).
    // The tree: head, 1-2, link 2-6, 6-5 (reversed: its VDT pair is the third
    // and fourth rows, 1.5 km up to the VDT, 0.5 km after it), 5-3102 (the
    // dead end where the second source was).
    //   6-5: 100;  link: M 100, V 5000: 170.71;  1-2 and head: M 150, V 7500: 236.60.
    // Losses 0.6 × P × l × 0.001: head 0.14196, 1-2 0.28392, link 0.38635;
    // up to the VDT + 0.6 × 100 × 1.5: 0.47635; after it + 0.7 × 100 × 0.5 -
    // 10: -9.48865; the dead end carries nothing and keeps -9.48865.
    // Currents: the link 3 km down (2.3 + j2.4, 2.6 + j3.3): 1.579 1.824 1.250
    // 1.443; the VDT + 1.5 km (3.2 + j3.0, 3.5 + j3.9): 1.197 1.382 1.002
    // 1.157; node 5 + 0.5 × (0.7 + j0.6) (3.55 + j3.3, 3.85 + j4.2): 1.083
    // 1.251 0.921 1.064; the dead end + 1 km: 0.944 1.091 0.820 0.947.
    const auto lines = Report(NetworkFiles({ kSource, "", "2,1,100", "5,1,100", "6,1,100", "",
                                               "5,vdt1,0.50,1,10", "vdt1,6,1.50,1,10", "6,vdt1,1.50,1,10",
                                               "vdt1,5,0.50,1,10", "" },
        { H + "3101,1,1,1", "1,2,1", "", H + "3102,5,1,1", "5,6,2" }, "3101,3102,2,6,1,1"));
    // Title, 8 header lines, source bus, six lines for five branches, two empty.
    ASSERT_EQ(lines.size(), 18u);
    Expect(lines[10],
        { "-3101", "1", "1.000", "АС-50", "236.60", "13.65", "0.14", "2.704", "3.123", "1.832", "2.116", "",
            "", "", "" });
    Expect(lines[11],
        { "1", "2", "1.000", "АС-50", "236.60", "13.65", "0.28", "2.000", "2.310", "1.490", "1.721", "", "",
            "", "" });
    Expect(lines[12],
        { "2", "6", "1.000", "АС-50", "170.71", "9.85", "0.39", "1.579", "1.824", "1.250", "1.443", "", "",
            "", "" });
    EXPECT_EQ(Window(lines[13], 1, 19), "         6    vdt1 ");
    Expect(lines[13],
        { "6", "vdt1", "1.500", "АС-50", "100.00", "5.77", "0.48", "1.197", "1.382", "1.002", "1.157",
            "ВДТ-1", "", "", "" });
    EXPECT_EQ(Window(lines[14], 1, 19), "     vdt1        5 ");
    Expect(lines[14],
        { "vdt1", "5", "0.500", "АС-50", "100.00", "5.77", "-9.49", "1.083", "1.251", "0.921", "1.064", "",
            "", "", "" });
    Expect(lines[15],
        { "5", "3102", "1.000", "АС-50", "", "", "-9.49", "0.944", "1.091", "0.820", "0.947", "", "", "",
            "" });
}

TEST(HandChecked, SixKilovoltsAnOverloadedWireAndAVdtWithoutItsBook)
{
    // Source 31 at 6 kV (0.5 + j1.2, 0.8 + j2.1): E = 6.3 kV, UN² = 36. Head
    // 1 km of АС-70 (0.429 + j0.382, allowed 0.265 kA) to node 1; 1-2 of 1 km
    // АС-50 (0.6 + j0.4, allowed 0.21 kA) with VDT 1 at 0.4 km, setting 0 (W =
    // 10). No empty line follows the VDT rows, as in the program's own runs: the
    // VDT book is not read, so the VDT has no name and rv = xv = 0.
    // One consumer of 2500 kVA at node 2 with the simple record: F = 25,
    // s = -25 + sqrt(625 + 125000) = 329.4362, M = 2170.5638, design P = 2500
    // at every point. I max = 2500 × 0.577 / 6 = 240.42 A: 0.24042 kA is above
    // АС-50's 0.21 (both lines of the VDT section are marked) and below АС-70's.
    // Losses 0.1 × r × P × l / 36: head 2.97917; up to the VDT + 1.66667 =
    // 4.64583; after it + 2.5 - 10 = -2.85417.
    // Currents, E × 0.5 = 3.15 kV over |Z|, three-phase × 1.155:
    //   bus    0.5 + j1.2,     0.8 + j2.1:     2.423 2.799 1.402 1.619;
    //   node 1 0.929 + j1.582, 1.229 + j2.482: 1.717 1.983 1.137 1.314;
    //   VDT    + 0.24 + j0.16:                 1.502 1.734 1.042 1.204;
    //   node 2 + 0.36 + j0.24:                 1.258 1.453 0.923 1.066.
    const auto lines = Report(NetworkFiles({ SourceRow("ПС Западная", "31,0.5,1.2,0.8,2.1,6"), "",
                                               "2,1,2500", "", "1,vdt1,0.40,1,10", "vdt1,2,0.60,1,10",
                                               "2,vdt1,0.60,1,10", "vdt1,1,0.40,1,10" },
        { H + "3101,1,1,2", "1,2,1,1" }, "3101"));
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(Utf8(lines[0]), "  Сеть  6 кВ     ип 31 линия  1" + std::string(33, ' '));
    EXPECT_EQ(Field(lines[9], 13, 6), "2500");
    EXPECT_EQ(lines[18], std::string(63, ' ') + "  2.423  2.799  1.402  1.619");
    Expect(lines[19],
        { "-3101", "1", "1.000", "АС-70", "2500.00", "240.42", "2.98", "1.717", "1.983", "1.137", "1.314",
            "", "", "", "" });
    Expect(lines[20],
        { "1", "vdt1", "0.400", "АС-50", "2500.00", "240.42", "4.65", "1.502", "1.734", "1.042", "1.204", "",
            "", "", "*" });
    Expect(lines[21],
        { "vdt1", "2", "0.600", "АС-50", "2500.00", "240.42", "-2.85", "1.258", "1.453", "0.923", "1.066",
            "", "", "", "*" });
    EXPECT_EQ(Window(lines[21], 116, 6), "   *  ");
}

} // namespace
