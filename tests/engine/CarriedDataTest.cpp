// The data files the windowed program carries for the engine: the report
// header template and the generated load-graph coefficient file.
#include "EngineTestSupport.h"

#include "engine/Loads.h"

#include "ortamir_res_engine_embedded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

using namespace enginetest;

namespace {

std::string Bytes(std::span<const unsigned char> data)
{
    return { reinterpret_cast<const char*>(data.data()), data.size() };
}

TEST(CarriedHap, LayoutOfTheTemplate)
{
    const std::string hap = Bytes(res_engine::HapDat());
    ASSERT_EQ(hap.size(), 1439u);
    const auto lines = ReportLines(hap);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(hap.substr(hap.size() - 2), "\r\n");
    for (int i = 0; i < 13; ++i) {
        const std::size_t width = i < 5 ? 116 : i == 5 ? 0 : 119;
        EXPECT_EQ(lines[i].size(), width) << "line " << i + 1;
        if (i > 5) {
            EXPECT_NE(lines[i].find(':'), std::string::npos) << "line " << i + 1;
        }
    }
    // Month names and hours of the 15 load points, each hour ending in the
    // column before a point of the maxima line (columns 17, 24, ... 115).
    const std::string months = FromCp866(lines[1]);
    for (const char* month : { "МЕСЯЦ", "ЯНВАРЬ", "МАРТ", "МАЙ", "ИЮЛЬ", "АВГУСТ", "ДЕКАБРЬ" })
        EXPECT_NE(months.find(month), std::string::npos) << month;
    const int hours[15] = { 8, 11, 18, 3, 21, 1, 11, 3, 8, 11, 3, 8, 10, 11, 19 };
    for (int j = 0; j < 15; ++j) {
        const std::size_t last = 17 + 7 * j; // 1-based
        const std::string text = std::to_string(hours[j]);
        EXPECT_EQ(lines[3].substr(last - text.size(), text.size()), text) << "point " << j + 1;
    }
    const std::string header = FromCp866(hap);
    for (const char* word : { "УЧАСТОК", "НАЧАЛО", "КОНЕЦ", "ДЛИНА", "ПРОВОД", "(КАБЕЛЬ)", "МОЩНОСТЬ", "кВ.А",
             "ПОТЕРИ", "ДВУХ-", "ТРЕХ-", "ФАЗНЫЙ", "МИН. РЕЖ. кА", "МАКС. РЕЖ. кА", "МАРКА", "ТР-РА",
             "0.4 кВ", "ТП кА", "В СЕТИ", "РАБ.", "*" })
        EXPECT_NE(header.find(word), std::string::npos) << word;
}

TEST(CarriedSprav, KeepsEveryGivenValue)
{
    const std::string sprav = Bytes(res_engine::SpravDat());
    ASSERT_EQ(sprav.size(), 46u * 248u);
    ovt10::SpravRecord r1;
    ASSERT_TRUE(ovt10::ReadSpravRecord(sprav, 1, r1));
    const float meanP[15] = { 65, 100, 65, 31.5f, 49.5f, 24.5f, 70, 24.5f, 49, 70, 40, 65, 90, 100, 65 };
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(r1.T[i], meanP[i]) << i;
    EXPECT_EQ(r1.T[15], 145);
    EXPECT_EQ(r1.T[16], 180);
    EXPECT_EQ(r1.T[17], 155);
    EXPECT_EQ(r1.T[18], 58.5f);
    EXPECT_EQ(r1.T[45 + 1], 144); // maximum Q at the peak, 0.8 × 180
    EXPECT_NEAR(r1.D[0], 230.512f, 5e-4);
    EXPECT_EQ(r1.D[1], 180);

    for (int r = 1; r <= 46; ++r) {
        ovt10::SpravRecord rec;
        ASSERT_TRUE(ovt10::ReadSpravRecord(sprav, r, rec));
        const bool zeroAtPoint1 = r == 14 || r == 19 || r == 20 || r == 30 || r == 32 || r > 32;
        EXPECT_EQ(rec.T[0] == 0, zeroAtPoint1) << "record " << r;
        float largestP = 0;
        for (int i = 0; i < 15; ++i) {
            // A zero mean has a zero maximum; a maximum is never below its mean.
            if (rec.T[i] == 0) {
                EXPECT_EQ(rec.T[15 + i], 0) << r << " " << i;
            }
            EXPECT_GE(rec.T[15 + i], rec.T[i]);
            EXPECT_FLOAT_EQ(rec.T[30 + i], 0.8f * rec.T[i]);
            largestP = std::max(largestP, rec.T[15 + i]);
        }
        EXPECT_EQ(rec.D[1], largestP) << r;
        if (r > 32) {
            for (float v : rec.T)
                EXPECT_EQ(v, 0);
            EXPECT_EQ(rec.D[0], 0);
        }
    }
    // With record 1 and F = 1 the design values reproduce the maximum row.
}

TEST(CarriedData, AFullRunWithTheCarriedFiles)
{
    // Category 1 at 230.512 kVA (its D(1)) and 100 %: F = 1, the design values
    // are record 1's maxima; S max = sqrt(180² + 144²) = 230.51.
    auto files = NetworkBooks();
    files["SPRAV.DAT"] = Bytes(res_engine::SpravDat());
    files["ip"] = CrLf({ SourceRow("ПС", "31,0.5,1.2,0.8,2.1,10"), "", "1,1,230.51247" });
    files["lin"] = CrLf({ "\xA8"
                          "3101,1,1,1" },
        false);
    files["reg"] = "3101";
    const RunResult r = RunEngine(files);
    ASSERT_TRUE(r.printBytes.has_value()) << r.trail;
    const auto lines = ReportLines(*r.printBytes);
    EXPECT_EQ(Field(lines[19], 38, 10), "230.51");
    EXPECT_EQ(Field(lines[9], 20, 6), "231"); // point 2, January 11 h
    EXPECT_EQ(Field(lines[9], 13, 6), "186"); // point 1: sqrt(145² + 116²) = 185.69
}

} // namespace
