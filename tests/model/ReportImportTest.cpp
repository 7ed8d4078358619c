// The import of the engine's report into the report sheet. The fixtures are
// reports the real engine wrote for the networks built here
// (fixtures/report/make_fixtures.py); the expected cells are read off them.
#include "model/ReportImport.h"
#include "platform/TextFile.h"
#include "xls/XLSFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using model::TBackupReportRun;

std::string Fixture(const std::string& name)
{
    return platform::ReadFileBytes(std::string(ORTAMIR_TEST_DATA_DIR) + "/model/fixtures/report/" + name);
}

std::unique_ptr<model::TParcel> Section(const std::string& start, const std::string& end, double length,
    const std::string& wire, const std::string& trans = "")
{
    auto parcel = std::make_unique<model::TParcel>();
    parcel->StartName = start;
    parcel->EndName = end;
    parcel->Length = length;
    parcel->Wire = wire;
    parcel->Trans = trans;
    return parcel;
}

// Source 1 "ПС Южная" with line 0101 and source 2 "ПС Северная" with line
// 0201, as make_fixtures.py feeds them to the engine.
struct Networks {
    model::TSourceList Sources;
    model::TModeWork Mode;

    Networks()
    {
        auto south = std::make_unique<model::TSource>();
        south->Name = "ПС Южная";
        south->Number = 1;
        auto line1 = std::make_unique<model::TLine>();
        line1->Name = "0101";
        line1->Parcels.Add(Section("0101", "1", 2, "АС-16", "ТМ-250"));
        line1->Parcels.Add(Section("1", "2", 1.5, "АС-50", "ТМ-100"));
        auto& vdt1 = line1->Parcels.Items(1).AddVdt();
        vdt1.Caption = "";
        vdt1.Position = 0.5;
        vdt1.Brand = "ВДТ-630";
        line1->Parcels.Add(Section("1", "3", 0.8, "АС-35"));
        line1->Parcels.Add(Section("3", "4", 0.6, "АС-35", "ТМГ-250/1"));
        south->Lines.Add(std::move(line1));

        auto north = std::make_unique<model::TSource>();
        north->Name = "ПС Северная";
        north->Number = 2;
        auto line2 = std::make_unique<model::TLine>();
        line2->Name = "0201";
        line2->Parcels.Add(Section("0201", "21", 1.8, "АС-70", "ТМ-160"));
        line2->Parcels.Add(Section("21", "22", 1.1, "АС-50", "ТМ-100"));
        auto& vdt2 = line2->Parcels.Items(1).AddVdt();
        vdt2.Caption = "ВДТ-А";
        vdt2.Position = 0.4;
        vdt2.Brand = "ВДТ-630";
        north->Lines.Add(std::move(line2));

        Sources.Add(std::move(south));
        Sources.Add(std::move(north));
        Mode.From = "0101";
        Mode.To = "0201";
        Mode.JumperStart = "3";
        Mode.JumperEnd = "22";
        Mode.JumperLength = 1.2;
        Mode.JumperWire = "АС-50";
    }

    const model::TSource& South() const { return Sources.Items(0); }
    const model::TSource& North() const { return Sources.Items(1); }
    TBackupReportRun Run() const { return { Mode, South(), 0, North(), 0 }; }
};

// A cell's expected content: nothing, a text or a number.
using Expected = std::variant<std::monostate, std::string, double>;

class ReportSheet {
public:
    xls::TSheet& Sheet() { return file_.Workbook().Sheets().GetItem(0); }

    void ExpectRow(int row, const std::vector<Expected>& columns)
    {
        for (std::size_t i = 0; i < columns.size(); ++i)
            ExpectCell(row, static_cast<int>(i) + 1, columns[i]);
    }
    void ExpectCell(int row, int column, const Expected& expected)
    {
        SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
        const xls::TCell* cell = Sheet().Cells().Find(row - 1, column - 1);
        if (std::holds_alternative<std::monostate>(expected)) {
            EXPECT_TRUE(cell == nullptr || cell->GetValue().IsEmpty());
            return;
        }
        ASSERT_NE(cell, nullptr);
        if (const auto* text = std::get_if<std::string>(&expected)) {
            EXPECT_EQ(cell->GetValue().AsText(), *text);
        } else {
            ASSERT_TRUE(cell->GetValue().IsNumber());
            EXPECT_DOUBLE_EQ(cell->GetValue().AsDouble(), std::get<double>(expected));
        }
    }

private:
    xls::TXLSFile file_;
};

const Expected _ {};
Expected T(const char* text)
{
    return std::string(text);
}

TEST(LineReportImport, FillsTitleMaximaBusAndOneNamedRowPerBranchWithVdtHalves)
{
    Networks net;
    ReportSheet out;
    const auto result = model::ImportLineReport(
        Fixture("line_with_vdt.print"), net.South(), net.South().Lines.Items(0), out.Sheet());
    ASSERT_TRUE(result.Complete) << result.Error;
    EXPECT_EQ(result.BranchRows, 5);

    // Source 1, written 31 in the report, is named from the run's own source.
    out.ExpectCell(4, 1, T("Сеть 10 кВ ист.пит. ПС Южная линия 0101"));
    EXPECT_EQ(out.Sheet().Name(), "0101");
    const double maxima[15]
        = { 2556, 3211, 2723, 1042, 1590, 787, 2248, 787, 1574, 2248, 1285, 2087, 2890, 3211, 2087 };
    for (int j = 0; j < 15; ++j) {
        out.ExpectCell(10, 2 + j, maxima[j]);
        const auto* cell = out.Sheet().Cells().Find(9, 1 + j);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetValue().VarType(), xls::TVarType::Integer);
    }
    out.ExpectRow(14, { _, _, _, _, _, _, _, 4.038, 4.664, 2.336, 2.698, _ });
    // Names, lengths and transformer brands come from the model; the first half
    // of the VDT section ends at the VDT (no caption: "vdt" and its number).
    out.ExpectRow(15,
        { T("0101"), T("1"), 2.0, T("АС-16"), 3211.38, 185.30, 10.58, 1.157, 1.336, 1.000, 1.155, T("ТМ-250"),
            0.269, -26.704, T("*"), _ });
    out.ExpectRow(16,
        { T("1"), T("vdt1"), 0.5, T("АС-50"), 100.0, 5.77, 10.61, 1.074, 1.241, 0.937, 1.083, T("ВДТ-630"), _,
            _, _ });
    // Behind the VDT the voltage rises: a negative loss, shown with its sign.
    out.ExpectRow(17,
        { T("vdt1"), T("2"), 1.0, T("АС-50"), 100.0, 5.77, -9.32, 0.940, 1.085, 0.833, 0.962, T("ТМ-100"),
            0.120, 20.0, _ });
    out.ExpectRow(18,
        { T("1"), T("3"), 0.8, T("АС-35"), 3011.52, 173.76, 12.62, 1.004, 1.159, 0.884, 1.021, _, _, _, _ });
    // A nine-character transformer brand leaves the 0.4 kV current readable.
    out.ExpectRow(19,
        { T("3"), T("4"), 0.6, T("АС-35"), 3000.00, 173.10, 14.14, 0.913, 1.054, 0.813, 0.939, T("ТМГ-250/1"),
            0.255, -27.889, _ });
    out.ExpectRow(20, { _, _, _, _, _ });
}

TEST(BackupReportImport, NamesNodesOfBothLinesTheDeadEndAndTitlesTheCutAndReserve)
{
    Networks net;
    net.Mode.CutNode = "2";
    net.Mode.LoadChange = 70;
    ReportSheet out;
    const auto result
        = model::ImportBackupReport(Fixture("backup_cut_node_reserve.print"), net.Run(), out.Sheet());
    ASSERT_TRUE(result.Complete) << result.Error;
    EXPECT_EQ(result.BranchRows, 7);

    out.ExpectCell(4, 1,
        T("Сеть 10 кВ ист.пит. ПС Южная линия 0101 - ист. пит. ПС Северная линия 0201 (до узла 2) (нагрузка "
          "- 70  %)"));
    EXPECT_EQ(out.Sheet().Name(), "0101 - 0201");
    out.ExpectRow(14, { _, _, _, _, _, _, _, 4.038, 4.664, 2.336, 2.698, _ });
    // Lengths and brands come from the report, the wire's whole 9 characters.
    out.ExpectRow(15,
        { T("0101"), T("1"), 2.0, T("АС-16"), 2314.40, 133.54, 7.62, 1.157, 1.336, 1.000, 1.155, T("ТМ-250"),
            0.269, -13.659, T("*"), _ });
    out.ExpectRow(16, { T("1"), T("3"), 0.8, T("АС-35"), 2188.15, 126.26, 9.11 });
    // Across the link: the to-line's nodes follow the from-line's (K = 5).
    out.ExpectRow(17, { T("3"), T("22"), 1.2, T("АС-50"), 151.32, 8.73, 9.23 });
    out.ExpectRow(18, { T("22"), T("21"), 1.1, T("АС-50"), 112.00, 6.46, 9.32 });
    // The reversed head section of the to-line ends at its line code; without
    // load below it, power and current stay empty and later rows still come.
    out.ExpectRow(
        19, { T("21"), T("0201"), 1.8, T("АС-70"), _, _, 9.32, 0.671, 0.775, 0.614, 0.709, _, _, _, _ });
    out.ExpectRow(20, { T("3"), T("4"), 0.6, T("АС-35"), 2100.00, 121.17, 10.17 });
    out.ExpectCell(20, 12, T("ТМГ-250/1"));
    out.ExpectCell(20, 13, 0.255);
    out.ExpectRow(21, { T("1"), T("2"), 1.5, T("АС-50"), 70.00, 4.04, 7.70 });
    out.ExpectRow(22, { _, _, _ });
}

TEST(BackupReportImport, VdtHalvesAreFoundAcrossBothLinesInOrder)
{
    Networks net;
    ReportSheet out;
    const auto result
        = model::ImportBackupReport(Fixture("backup_vdt_on_to_line.print"), net.Run(), out.Sheet());
    ASSERT_TRUE(result.Complete) << result.Error;
    EXPECT_EQ(result.BranchRows, 9);

    out.ExpectCell(4, 1, T("Сеть 10 кВ ист.пит. ПС Южная линия 0101 - ист. пит. ПС Северная линия 0201 "));
    // vdt2 is the to-line's VDT (the from-line's is vdt1): its caption names it.
    out.ExpectRow(
        18, { T("22"), T("ВДТ-А"), 0.7, T("АС-50"), 160.00, 9.23, 13.40, 0.800, 0.924, 0.722, 0.834, _, _ });
    out.ExpectRow(19,
        { T("ВДТ-А"), T("21"), 0.4, T("АС-50"), 160.00, 9.23, -1.55, 0.767, 0.886, 0.695, 0.803, T("ТМ-160"),
            0.173, 18.740, _ });
    out.ExpectRow(22, { T("1"), T("vdt1"), 0.5 });
    out.ExpectRow(23, { T("vdt1"), T("2"), 1.0 });
}

TEST(BackupReportImport, LoadChangeWithoutCutNodeIsTitledFromTheMode)
{
    Networks net;
    net.Mode.LoadChange = 70;
    ReportSheet out;
    const auto result
        = model::ImportBackupReport(Fixture("backup_cut_node_reserve.print"), net.Run(), out.Sheet());
    ASSERT_TRUE(result.Complete) << result.Error;
    out.ExpectCell(4, 1,
        T("Сеть 10 кВ ист.пит. ПС Южная линия 0101 - ист. пит. ПС Северная линия 0201  (нагрузка 70%)"));
    EXPECT_EQ(result.BranchRows, 7);
}

struct NodeNameCase {
    const char* field;
    const char* name;
};

class NodeNameOfReport : public testing::TestWithParam<NodeNameCase> { };

TEST_P(NodeNameOfReport, NamesLineCodesAndNodesOfBothLines)
{
    Networks net;
    EXPECT_EQ(model::NodeNameOfReport(GetParam().field, net.Run()), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Fields, NodeNameOfReport,
    testing::Values(NodeNameCase { "    -3101", "0101" }, // the from-line's head
        NodeNameCase { "     -201", "0201" },
        // A positive code is a node number; the import names the dead end by its row.
        NodeNameCase { "      201", "201" }, NodeNameCase { "0", "0101" }, NodeNameCase { "1", "1" },
        NodeNameCase { "4", "4" }, NodeNameCase { "5", "0201" }, // K: the to-line's head
        NodeNameCase { "6", "21" }, NodeNameCase { "7", "22" },
        NodeNameCase { "8", "8" }, // no such node: kept
        NodeNameCase { "150", "150" }, // above 100 but no line code: a node number
        NodeNameCase { "-4100", "-4100" }, NodeNameCase { " x1 ", "x1" }),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(BackupReportImport, ThreeCharacterLineNamesMatchTheDeadEndWithoutChangingTheModel)
{
    Networks net;
    net.Sources.Items(1).Lines.Items(0).Name = "201";
    net.Mode.To = "201";
    model::TSourceList before;
    for (int i = 0; i < net.Sources.GetCount(); ++i) {
        auto copy = std::make_unique<model::TSource>();
        copy->Assign(net.Sources.Items(i));
        before.Add(std::move(copy));
    }
    model::TModeWork modeBefore;
    modeBefore.Assign(net.Mode);

    ReportSheet out;
    const auto result
        = model::ImportBackupReport(Fixture("backup_cut_node_reserve.print"), net.Run(), out.Sheet());
    ASSERT_TRUE(result.Complete) << result.Error;
    out.ExpectRow(19, { T("21"), T("201") });
    EXPECT_TRUE(net.Mode.IsEqual(modeBefore));
    for (int i = 0; i < net.Sources.GetCount(); ++i)
        EXPECT_TRUE(net.Sources.Items(i).IsEqual(before.Items(i)));
}

// Damaged reports: the error is reported, the rows read before it stay.
TEST(ReportImportErrors, NodeOutsideTheLineStopsWithTheRowsReadSoFar)
{
    Networks net;
    std::string print = Fixture("line_with_vdt.print");
    const auto at = print.find("         3        4");
    ASSERT_NE(at, std::string::npos);
    print.replace(at, 18, "         3        9");
    ReportSheet out;
    const auto result = model::ImportLineReport(print, net.South(), net.South().Lines.Items(0), out.Sheet());
    EXPECT_FALSE(result.Complete);
    EXPECT_NE(result.Error.find("нет узла 9"), std::string::npos) << result.Error;
    EXPECT_EQ(result.BranchRows, 4);
    out.ExpectRow(18, { T("1"), T("3") });
    out.ExpectRow(19, { _, _ });
}

TEST(ReportImportErrors, ReportsThatEndEarlyOrCarryNoTitleFail)
{
    Networks net;
    // Cut: after the title, inside the header, before the table's closing empty line.
    const auto cuts = [](const std::string& whole) {
        return std::vector<std::string> { "", "\r\n\r\n", "Сеть\r\n", whole.substr(0, whole.find("\r\n") + 2),
            whole.substr(0, 300), whole.substr(0, whole.size() - 4) };
    };
    for (const auto& print : cuts(Fixture("line_with_vdt.print"))) {
        ReportSheet out;
        const auto result
            = model::ImportLineReport(print, net.South(), net.South().Lines.Items(0), out.Sheet());
        EXPECT_FALSE(result.Complete);
        EXPECT_FALSE(result.Error.empty());
    }
    for (const auto& print : cuts(Fixture("backup_vdt_on_to_line.print"))) {
        ReportSheet out;
        const auto result = model::ImportBackupReport(print, net.Run(), out.Sheet());
        EXPECT_FALSE(result.Complete);
        EXPECT_FALSE(result.Error.empty());
    }
}

TEST(FreeSheetName, ANameTakenByAnotherSheetGetsTheFirstFreeNumber)
{
    const auto repeat = [](const std::string& text, int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += text;
        return out;
    };
    const std::string thirty(30, 'x');
    struct Case {
        const char* what;
        std::vector<std::string> others; // the names of the workbook's other sheets
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases {
        { "free", { "0201" }, "0101", "0101" },
        { "taken", { "0101" }, "0101", "0101 (2)" },
        { "taken with its next numbers", { "0101", "0101 (2)", "0101 (3)" }, "0101", "0101 (4)" },
        { "a free number between taken ones", { "0101", "0101 (3)" }, "0101", "0101 (2)" },
        { "letter case aside, as Excel compares", { "линия ё" }, "ЛИНИЯ Ё", "ЛИНИЯ Ё (2)" },
        { "Latin letter case aside", { "Line a" }, "LINE A", "LINE A (2)" },
        { "cut to keep 31 characters", { thirty }, thirty, std::string(27, 'x') + " (2)" },
        { "a long Cyrillic name cut by characters", { "Ж" + repeat("ж", 29) }, "ж" + repeat("Ж", 29),
            "ж" + repeat("Ж", 26) + " (2)" },
        // Characters Excel forbids in sheet names become "_".
        { "a slash", { "0101" }, "1/2", "1_2" },
        { "every forbidden character", { "0101" }, "Л:1 [7] a*b? c\\d", "Л_1 _7_ a_b_ c_d" },
        { "forbidden characters and a taken name", { "1_2" }, "1/2", "1_2 (2)" },
        { "a back-up mode of such lines", {}, "1/2 - Л:1", "1_2 - Л_1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xls::TXLSFile file;
        xls::TSheets& sheets = file.Workbook().Sheets();
        xls::TSheet& renamed = sheets.GetItem(0);
        for (const std::string& other : c.others)
            sheets.Add(other);
        EXPECT_EQ(model::FreeSheetName(sheets, c.name, &renamed), c.expected);
        // The sheet's own name never counts as taken.
        renamed.SetName(c.expected);
        EXPECT_EQ(model::FreeSheetName(sheets, c.expected, &renamed), c.expected);
        // Without a sheet renamed, every sheet counts.
        EXPECT_NE(model::FreeSheetName(sheets, c.expected), c.expected);
    }
}

TEST(LineReportImport, ALineNameExcelForbidsAsASheetNameGivesOneWithUnderscores)
{
    Networks net;
    net.Sources.Items(0).Lines.Items(0).Name = "[Л:1/2]";
    ReportSheet out;
    const auto result = model::ImportLineReport(
        Fixture("line_with_vdt.print"), net.South(), net.South().Lines.Items(0), out.Sheet());
    ASSERT_TRUE(result.Complete) << result.Error;
    EXPECT_EQ(out.Sheet().Name(), "_Л_1_2_");
    // The title keeps the line's own name.
    out.ExpectCell(4, 1, T("Сеть 10 кВ ист.пит. ПС Южная линия [Л:1/2]"));
}

TEST(LineReportImport, ASheetNameAnotherSheetHasIsMadeFree)
{
    Networks net;
    xls::TXLSFile file;
    xls::TSheets& sheets = file.Workbook().Sheets();
    sheets.GetItem(0).SetName("0101");
    xls::TSheet& second = sheets.Add("Отчёт");
    const auto result = model::ImportLineReport(
        Fixture("line_with_vdt.print"), net.South(), net.South().Lines.Items(0), second);
    ASSERT_TRUE(result.Complete) << result.Error;
    EXPECT_EQ(second.Name(), "0101 (2)");
    EXPECT_EQ(sheets.GetItem(0).Name(), "0101");
}

TEST(SetCellFloat, StoresNumbersWithAPointAsterisksAsTheyStandAndLeavesOtherTextsAlone)
{
    ReportSheet out;
    model::SetCellFloat(out.Sheet(), 1, 1, "  12.5 ");
    model::SetCellFloat(out.Sheet(), 1, 2, "       ");
    model::SetCellFloat(out.Sheet(), 1, 3, "12,5");
    model::SetCellFloat(out.Sheet(), 1, 4, "*");
    model::SetCellFloat(out.Sheet(), 1, 5, " ****** ");
    model::SetCellFloat(out.Sheet(), 1, 6, "**1.5");
    out.ExpectRow(1, { 12.5, _, _, T("*"), T("******"), _ });
}

// A value too wide for its field is printed by the engine as asterisks (a
// supply of zero impedance gives infinite currents at the source bus): the
// sheet shows the asterisks, never an empty cell that reads as no value.
TEST(LineReportImport, FieldsOfAsterisksAreImportedAsTheirText)
{
    Networks net;
    std::string print = Fixture("line_with_vdt.print");
    const auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = print.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        print.replace(at, from.size(), to);
    };
    replace("  4.038  4.664  2.336  2.698", "**************  2.336  2.698"); // source bus
    replace("   2556   3211", "*******   3211"); // first head maximum
    replace("  3211.38    185.30", "*********    185.30"); // power of the first branch
    replace("  12.62  1.004", "*******  1.004"); // voltage loss of the branch 1 - 3
    ReportSheet out;
    const auto result = model::ImportLineReport(print, net.South(), net.South().Lines.Items(0), out.Sheet());
    ASSERT_TRUE(result.Complete) << result.Error;
    out.ExpectCell(10, 2, T("******"));
    out.ExpectCell(10, 3, 3211.0);
    out.ExpectRow(14, { _, _, _, _, _, _, _, T("******"), T("******"), 2.336, 2.698, _ });
    out.ExpectRow(15,
        { T("0101"), T("1"), 2.0, T("АС-16"), T("*********"), 185.30, 10.58, 1.157, 1.336, 1.000, 1.155 });
    out.ExpectRow(18, { T("1"), T("3"), 0.8, T("АС-35"), 3011.52 });
    out.ExpectCell(18, 7, T("******"));
    out.ExpectCell(18, 8, 1.004);
}

// The engine's "-0.00" (a rise too small for two decimals) is a plain zero,
// which the report shows as "0.00"; other losses keep their sign.
TEST(LineReportImport, VoltageLossKeepsItsSignAndAZeroHasNone)
{
    struct Case {
        const char* printed;
        double shown;
    };
    const Case cases[] = { { "-14.65", -14.65 }, { "  -0.00", 0.0 }, { "  -0.01", -0.01 }, { "   0.00", 0.0 },
        { "  12.62", 12.62 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        Networks net;
        std::string print = Fixture("line_with_vdt.print");
        const std::string from = "  12.62  1.004"; // voltage loss of the branch 1 - 3
        const auto at = print.find(from);
        ASSERT_NE(at, std::string::npos);
        print.replace(at, 7, std::string(7 - std::strlen(c.printed), ' ') + c.printed);
        ReportSheet out;
        const auto result
            = model::ImportLineReport(print, net.South(), net.South().Lines.Items(0), out.Sheet());
        ASSERT_TRUE(result.Complete) << result.Error;
        out.ExpectCell(18, 7, c.shown);
        const xls::TCell* cell = out.Sheet().Cells().Find(17, 6);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(std::signbit(cell->GetValue().AsDouble()), c.shown < 0);
    }
}

} // namespace
