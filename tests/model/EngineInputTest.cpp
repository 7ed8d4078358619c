// The engine input files "ip", "lin" and "reg": byte-exact files of small
// networks, the fitting of numbers into 10-character fields, and the checks
// that refuse a mode the engine would misread or reject.
#include "model/EngineInput.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"

#include "EngineInputFixtures.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <locale>
#include <optional>
#include <string>
#include <vector>

using namespace enginefixtures;

namespace {

// Each entry gets its own line end, the last one too, so an empty string in the list stands for an
// empty line in the file and a file of two records ends with "\r\n". An empty list gives an empty
// text.
std::string CrLf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Expected "ip" texts are written in UTF-8 like the source code and turned into the engine's code
// page only for the comparison. In CP1251 a Cyrillic letter is one byte, so the 21-character name
// column is also 21 bytes wide there.
std::string Cp1251(const std::string& utf8)
{
    return platform::FromUtf8(utf8, platform::CodePage::Cp1251);
}

// The source rows every file starts with: names filled (or cut) to 21
// characters, source 1 as 31, the minimum-regime pair (R 0.8, X 2.1 of the
// first source) before the maximum-regime pair (0.5, 1.2), as the engine
// names them; a resistance of 14 characters rounded to the 9 that a field
// followed by another may take, no voltage field for a source without one.
const std::vector<std::string> kSourceRows {
    "ПС 110/10 Северная   31,0.8,2.1,0.5,1.2,10",
    "ПС Южная             2,0.6123457,1.9,0.35,1.1,10",
    "Подстанция районная н12,0,0,0,0",
};

// Puts the three source rows and the empty line that closes them before the given rows. kGolden
// calls this while it is being initialized, so kSourceRows has to stay defined above kGolden in
// this file; below it, the rows would still be empty when they are copied.
std::vector<std::string> Ip(std::vector<std::string> rows)
{
    std::vector<std::string> lines = kSourceRows;
    lines.push_back("");
    lines.insert(lines.end(), rows.begin(), rows.end());
    return lines;
}

// The byte that precedes the head name in the first record of a line in "lin". It is a string of
// its own because a hex escape takes in the digits after it: written as one literal with "3101",
// the escape would run on into the number. It is compared as it is, without the conversion that
// "ip" goes through.
const std::string kMark = "\xA8";

// One mode of Network() with the three files expected for it. `source` and `mode` are zero-based
// indexes into the source list and into that source's ModeWorks, not the numbers written to the
// files. `vdt` both adds the two VDTs to the network and turns on VDT mode.
struct GoldenCase {
    const char* name;
    bool vdt;
    int source;
    int mode;
    std::vector<std::string> ip; // UTF-8
    std::vector<std::string> lin; // bytes
    std::string reg;
};

// Shared by both back-up cases, since VDTs change "ip" alone. A record holds start, end, length
// and the catalogue row of the wire, counted from 1. "0101" has the points 1 and 2, so the head of
// "0201" takes 3 and its points "10", "11", "12" become 4, 5, 6: section (10 - 11) of 0.6 km АС-50
// is "4,5,0.6,2". Section (11 - 12) names no wire and has no last field.
const std::vector<std::string> kBackupLin { kMark + "3101,1,0.5,2", "1,2,0.75", "", kMark + "201,4,1.5,3",
    "4,5,0.6,2", "5,6,0.4" };

// Load rows hold node, graph, power and transformer row: "5,2,100,1" is point "11" with graph 2,
// 100 kVA and ТМ-100; without a transformer the row stops after the power. A VDT splits its
// section in two, and both parts are written in both directions. At 0.3 km of the 0.75 km section
// the parts are 0.30 and 0.45; at 0.1 km of 0.4 km they are 0.10 and 0.30. VDT lengths keep two
// decimals, unlike the other numbers.
const GoldenCase kGolden[] = {
    { "OneLine", false, 0, 0, Ip({ "2,1,160,2" }), { kMark + "3101,1,0.5,2", "1,2,0.75" }, "3101" },
    // A third of a km, the last field of its row, is "0.33333333"; a section
    // without a wire inherits the one before it in the engine; "+8" is written
    // as it stands.
    { "BranchingLine", false, 1, 0, Ip({ "2,5,250,2", "3,+8,40.5", "4,13,63,1" }),
        { kMark + "202,1,1.2,3", "1,2,0.8,2", "1,3,0.33333333", "3,4,2.5,1" }, "202" },
    // The second line's nodes follow K = 3: its head is 3, its points 4, 5, 6;
    // link 2 - 6, 0.9 km of wire row 1, cut at "11" (node 5), load 60 %.
    { "BackupWithCutAndLoadChange", false, 0, 1, Ip({ "2,1,160,2", "5,2,100,1", "6,3,63" }), kBackupLin,
        "3101,201,2,6,0.9,1,5,60" },
    // Four rows a VDT, numbered on across both lines; no empty line at the end.
    { "BackupWithVdts", true, 0, 1,
        Ip({ "2,1,160,2", "5,2,100,1", "6,3,63", "", "1,vdt1,0.30,2,20", "vdt1,2,0.45,2,20",
            "2,vdt1,0.45,2,20", "vdt1,1,0.30,2,20", "5,vdt2,0.10,1,10", "vdt2,6,0.30,1,10",
            "6,vdt2,0.30,1,10", "vdt2,5,0.10,1,10" }),
        kBackupLin, "3101,201,2,6,0.9,1,5,60" },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Network and catalogues are built anew for each call, so the VDTs added for one case cannot reach
// the next, and the locale test can go through the whole table again in one process.
model::TEngineInput MakeGolden(const GoldenCase& c)
{
    auto sources = Network();
    if (c.vdt)
        AddVdts(*sources);
    Catalogues catalogues;
    return model::MakeModeInput(*sources, c.source, c.mode, c.vdt, catalogues.View());
}

// Compares whole strings, so a stray space, a missing line end or an extra field fails as surely
// as a wrong number. "lin" is not converted, as its expected lines already hold raw bytes.
void ExpectGolden(const GoldenCase& c, const model::TEngineInput& input)
{
    EXPECT_EQ(input.Ip, Cp1251(CrLf(c.ip)));
    EXPECT_EQ(input.Lin, CrLf(c.lin));
    EXPECT_EQ(input.Reg, c.reg); // no line end
}

class Golden : public testing::TestWithParam<GoldenCase> { };

TEST_P(Golden, FilesAreByteExact)
{
    ExpectGolden(GetParam(), MakeGolden(GetParam()));
}

// The returned text becomes part of the test's name, so case names must be unique in the table and
// made of letters, digits and underscores. The same holds for the other tables here that name
// their cases.
INSTANTIATE_TEST_SUITE_P(Modes, Golden, testing::ValuesIn(kGolden),
    [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// A Russian locale, compiled into a private folder (nothing of the system is
// changed); its decimal separator is ",".
class RussianLocale {
public:
    // The locale has to be compiled and LOCPATH set before setlocale is asked for it. A
    // constructor cannot use the ASSERT macros, which return from the function, so failure is kept
    // in active_ and the test checks Active() before going on.
    RussianLocale()
    {
        const std::string command
            = "localedef -i ru_RU -f UTF-8 '" + (folder_ / "ru_RU.UTF-8").string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << "localedef (package locales) is needed";
        setenv("LOCPATH", folder_.path().c_str(), 1);
        // A call with a null name only asks for the current locale. The answer is copied into a
        // string at once, because the next setlocale call may overwrite the buffer it points to.
        const char* old = std::setlocale(LC_ALL, nullptr);
        saved_ = old ? old : "C";
        active_ = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
        // std::locale throws for a name the system cannot load, so it is built only after
        // setlocale has accepted the same name. Setting it as the global locale makes newly
        // created C++ streams use "," as well, not just the C functions.
        if (active_)
            std::locale::global(std::locale("ru_RU.UTF-8"));
    }
    // The order matters: making the classic locale global also sets the C locale to "C", so the
    // saved C locale is put back after it and not before. folder_, which holds the compiled
    // locale, is destroyed after this body, when the locale is no longer in use.
    ~RussianLocale()
    {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, saved_.c_str());
        unsetenv("LOCPATH");
    }
    bool Active() const { return active_; }

private:
    testing_support::TestFolder folder_;
    std::string saved_;
    bool active_ = false;
};

TEST(EngineInputLocale, VdtRowsKeepTheirPointUnderARussianLocale)
{
    RussianLocale russian;
    // Both asserts keep the test from passing for nothing: if the locale were not in force, the
    // files would be right whatever way the numbers are formatted.
    ASSERT_TRUE(russian.Active());
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // The VDT rows are the sensitive ones. A formatter that follows the locale would turn "0.30"
    // into "0,30", and as the comma separates fields, one number would become two and shift the
    // rest of the row.
    for (const GoldenCase& c : kGolden)
        ExpectGolden(c, MakeGolden(c));
}

TEST(EngineInput, LineNamesLoseTheirLeadingZerosInAProjectFile)
{
    // Read back from a project file the line "0101" is "101", while its first
    // section still starts at "0101": the same files.
    auto sources = Network();
    // The mode's From is changed together with the line's name, as a project file would give both.
    // The section keeps its start "0101", so the head must still be recognized although it differs
    // from the line's name by a leading zero, and "3101" is expected in "lin" and "reg" as before.
    sources->Items(0).Lines.Items(0).Name = "101";
    sources->Items(0).ModeWorks.Items(0).From = "101";
    Catalogues catalogues;
    ExpectGolden(kGolden[0], model::MakeModeInput(*sources, 0, 0, false, catalogues.View()));
}

TEST(EngineInput, VdtModeWithoutVdtsEndsWithTheEmptyLine)
{
    auto sources = Network();
    Catalogues catalogues;
    const auto input = model::MakeModeInput(*sources, 0, 0, true, catalogues.View());
    // The empty line that separates loads from VDT rows is written in VDT mode even when no rows
    // follow it. The "" at the end of the list becomes that line; outside VDT mode the file ends
    // with the load row, as in the "OneLine" case.
    EXPECT_EQ(input.Ip, Cp1251(CrLf(Ip({ "2,1,160,2", "" }))));
}

TEST(EngineInput, OptionalFieldsOfTheRegimeRecordKeepTheirColumns)
{
    // No cut-off point: field 7 stays empty before the load change.
    auto sources = Network();
    // The three expectations work on one network, and each change stays for the next. The fields
    // are from-line, to-line, link start, link end, length, wire row, cut node and load change.
    // The engine reads them by position, so an empty cut node still needs its comma when a load
    // change follows: "1,,60".
    sources->Items(0).ModeWorks.Items(1).CutNode = "";
    Catalogues catalogues;
    EXPECT_EQ(model::MakeModeInput(*sources, 0, 1, false, catalogues.View()).Reg, "3101,201,2,6,0.9,1,,60");
    // Nothing after the wire: the record ends there; a cut on the from-line.
    sources->Items(0).ModeWorks.Items(1).LoadChange = 0;
    EXPECT_EQ(model::MakeModeInput(*sources, 0, 1, false, catalogues.View()).Reg, "3101,201,2,6,0.9,1");
    // A cut point is looked up in both lines. "1" belongs to "0101" and keeps node 1, while "11"
    // in the golden case belongs to "0201" and becomes node 5.
    sources->Items(0).ModeWorks.Items(1).CutNode = "1";
    EXPECT_EQ(model::MakeModeInput(*sources, 0, 1, false, catalogues.View()).Reg, "3101,201,2,6,0.9,1,1");
}

// `width` is the largest number of characters the text may take. An empty `text` means that the
// value has no text that short, even with all its decimals rounded away.
struct NumberCase {
    double value;
    std::size_t width;
    std::optional<std::string> text;
};

class NumberText : public testing::TestWithParam<NumberCase> { };

TEST_P(NumberText, FitsItsField)
{
    EXPECT_EQ(model::EngineNumberText(GetParam().value, GetParam().width), GetParam().text)
        << GetParam().value;
}

// With width 10, 1/3 has "0." and room for 8 decimals, and with width 9 for 7. A minus sign costs
// one more: -0.1234567891 keeps 7 decimals in 10 characters. Small values leave the exponent form
// once rounded, as 0.00001235 shows. 999999999.5 has nine digits before the point, but rounding
// carries it to 1000000000, ten characters, so it does not fit in 9.
INSTANTIATE_TEST_SUITE_P(Table, NumberText,
    testing::Values(
        // The general text whenever it fits, exactly as it is.
        NumberCase { 0.35, 10, "0.35" }, NumberCase { 12, 10, "12" }, NumberCase { 1e-5, 10, "1E-5" },
        NumberCase { 0.12345678, 10, "0.12345678" }, NumberCase { -123456.25, 10, "-123456.25" },
        NumberCase { 1e15, 9, "1E15" },
        // Longer: rounded to the decimals that fit.
        NumberCase { 0.12345678, 9, "0.1234568" }, NumberCase { 1.0 / 3, 10, "0.33333333" },
        NumberCase { 1.0 / 3, 9, "0.3333333" }, NumberCase { 2.0 / 3, 10, "0.66666667" },
        NumberCase { 123456.789012, 10, "123456.789" }, NumberCase { -0.1234567891, 10, "-0.1234568" },
        NumberCase { 1.23456789012e-5, 10, "0.00001235" }, NumberCase { 999999999.5, 9, std::nullopt },
        NumberCase { 12345678901.5, 10, std::nullopt }, NumberCase { 99999999999.9, 10, std::nullopt }));

// Every field followed by another ends before column 10 of its own, so that
// its "," ends it; the last one may take all 10.
void ExpectFieldsInPlace(std::string_view record, const char* what)
{
    // `start` is the first character of the current field, so comma - start is the field's length
    // without its comma. In "2,0.6123457" the second field starts at 2 and takes 9 characters, the
    // most a field with a comma after it may have.
    std::size_t start = 0;
    for (std::size_t comma = record.find(','); comma != std::string_view::npos;
         comma = record.find(',', start)) {
        EXPECT_LE(comma - start, 9u) << what << ": " << record;
        start = comma + 1;
    }
    // What is left after the last comma is the last field, with no comma of its own to make room
    // for. A record without commas is checked here alone, and an empty record passes with length
    // 0.
    EXPECT_LE(record.size() - start, 10u) << what << ": " << record;
}

TEST(EngineInput, NoFieldShiftsTheOnesAfterIt)
{
    for (const GoldenCase& c : kGolden) {
        const auto input = MakeGolden(c);
        // Counts rows so that the first three, the source rows, can be told from the rest. Their
        // names are padded to a fixed width and end with no comma, so 21 bytes are dropped before
        // fields are measured. A source row shorter than that would make substr throw and fail the
        // test.
        std::size_t row = 0;
        std::size_t begin = 0;
        for (std::size_t end = input.Ip.find("\r\n"); end != std::string::npos;
             end = input.Ip.find("\r\n", begin)) {
            // Source rows are decoded from column 22.
            ExpectFieldsInPlace(
                std::string_view(input.Ip).substr(begin, end - begin).substr(row < 3 ? 21 : 0), c.name);
            begin = end + 2;
            ++row;
        }
        begin = 0;
        for (std::size_t end = input.Lin.find("\r\n"); end != std::string::npos;
             end = input.Lin.find("\r\n", begin)) {
            std::string_view record = std::string_view(input.Lin).substr(begin, end - begin);
            // The mark before a head name is not part of the number field and is taken off first;
            // counted in, it would make the field look one character longer. The test for an empty
            // record comes first because the separator between two lines has no first character to
            // look at.
            ExpectFieldsInPlace(record.empty() || record[0] != '\xA8' ? record : record.substr(1), c.name);
            begin = end + 2;
        }
        // "reg" is one record without a line end, so the loops that split at "\r\n" would not find
        // it and it is measured whole.
        ExpectFieldsInPlace(input.Reg, c.name);
    }
}

// ---- Checks made before anything is written ----

struct CheckCase {
    // A change that makes the valid Network() unfit, and the text it must lead to. `change` runs
    // on a network without VDTs, so the cases about existing VDTs call AddVdts themselves.
    // `message` is looked for anywhere in the error text, so a case may raise other problems too.
    const char* name;
    bool vdt;
    int source;
    int mode;
    std::function<void(model::TSourceList&)> change;
    const char* message; // a part of the expected message
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

// These three helpers take zero-based indexes and return references, so a change goes straight
// into the network. Section(s, 1, 1, 3) is section (3 - 4) of "0202", the second line of "ПС
// Южная".
model::TLine& Line(model::TSourceList& s, int source, int line)
{
    return s.Items(source).Lines.Items(line);
}
model::TParcel& Section(model::TSourceList& s, int source, int line, int section)
{
    return Line(s, source, line).Parcels.Items(section);
}
// The mode "0101" - "0201", the second one of source 0; cases that change it run with source 0 and
// mode 1.
model::TModeWork& Backup(model::TSourceList& s)
{
    return s.Items(0).ModeWorks.Items(1);
}

// Unless a case needs more, its lambda changes one thing, so the message can be traced to it. The
// expected texts often run on into the place lines (source, then line and section, or the mode),
// which checks that the problem is reported where the user can find it.
const CheckCase kChecks[] = {
    // Sources: every one has a row in "ip".
    { "SourceNumberAbove50", false, 0, 0, [](auto& s) { s.Items(2).Number = 51; },
        "Номер источника 51 не подходит для расчёта" },
    { "SourceOneAndThirtyOne", false, 0, 0, [](auto& s) { s.Items(2).Number = 31; },
        "(в расчёте 31, номер 1 записывается как 31) совпадает с номером источника «ПС 110/10 Северная»" },
    { "SourceResistanceWithoutReactance", false, 0, 0, [](auto& s) { s.Items(2).RMin = 0.5; },
        "в минимальном режиме должны быть оба больше нуля или оба равны нулю.\n источник: Подстанция" },
    { "SourceNameWithALineBreak", false, 0, 0, [](auto& s) { s.Items(2).Name = "Подстанция\r\nрайонная"; },
        "Название источника содержит перевод строки.\n источник: Подстанция" },
    { "SourceVoltageNotOfTheEngine", false, 0, 0, [](auto& s) { s.Items(2).U = 11; },
        "Напряжение источника 11 кВ не подходит" },
    { "SourceVoltageFractional", false, 0, 0, [](auto& s) { s.Items(1).U = 10.5; },
        "Напряжение источника 10.5 кВ не подходит" },
    { "SourceValueTooLong", false, 0, 0, [](auto& s) { s.Items(1).XMin = 123456789012.0; },
        "Сопротивление X источника 123456789012 не помещается в поле из 9 знаков.\n источник: ПС Южная" },
    // Both pairs of every source the mode uses; the third source, all zero,
    // is used by no mode here.
    { "SupplyOfZeroImpedanceInTheMaximumRegime", false, 0, 0,
        [](auto& s) {
            s.Items(0).RMax = 0;
            s.Items(0).XMax = 0;
        },
        "Сопротивления R и X источника «ПС 110/10 Северная» в максимальном режиме равны нулю: токи "
        "короткого замыкания не рассчитать.\n источник: ПС 110/10 Северная\n линия: 0101" },
    { "SupplyOfZeroImpedanceInTheMinimumRegime", false, 1, 0,
        [](auto& s) {
            s.Items(1).RMin = 0;
            s.Items(1).XMin = 0;
        },
        "Сопротивления R и X источника «ПС Южная» в минимальном режиме равны нулю" },
    { "ToLinesSupplyOfZeroImpedance", false, 0, 1,
        [](auto& s) {
            // The mode belongs to source 0, but its to-line "0201" is fed by source 1, so that
            // source's impedances count as well. The place then names the mode and not a line,
            // since the problem concerns the joined pair.
            s.Items(1).RMin = 0;
            s.Items(1).XMin = 0;
        },
        "Сопротивления R и X источника «ПС Южная» в минимальном режиме равны нулю: токи короткого "
        "замыкания не рассчитать.\n источник: ПС 110/10 Северная\n режим работы: (0101 - 0201)" },
    // Lines and sections.
    { "SeventeenthLine", false, 0, 0,
        [](auto& s) {
            // "0101" and the 15 lines added for i = 2 to 16 fill the 16 places, so "0117" is
            // number 17 in the list. The mode must be pointed at it, as it is the number of the
            // mode's own line that is refused. It gets a head section and a load to be a complete
            // line otherwise.
            auto& north = s.Items(0);
            for (int i = 2; i <= 16; ++i)
                north.Lines.Add(fixtures::Line("01" + std::to_string(i)));
            auto line = fixtures::Line("0117");
            AddSection(*line, "0117", "1", 0.5, "АС-50");
            SetLoad(AddSection(*line, "1", "2", 0.5), "1", 40);
            north.Lines.Add(std::move(line));
            north.ModeWorks.Items(0).From = "0117";
        },
        "под номером 17: расчётная программа принимает не более 16 линий" },
    { "LineWithoutSections", false, 0, 0, [](auto& s) { Line(s, 0, 0).Parcels.Clear(); },
        "В линии нет участков.\n источник: ПС 110/10 Северная\n линия: 0101" },
    { "LineOf301Sections", false, 0, 0,
        [](auto& s) {
            // The 2 sections there and the 299 added for i = 3 to 301 make 301, one above the
            // limit. Each starts at the end of the one before, so the line stays a proper chain
            // and its length is the one thing wrong.
            auto& line = Line(s, 0, 0);
            for (int i = 3; i <= 301; ++i)
                AddSection(line, std::to_string(i - 1), std::to_string(i), 0.1);
        },
        "В линии 301 участков" },
    { "BackupOver300Sections", false, 0, 1,
        [](auto& s) {
            // Neither line is too long alone: 2 + 148 = 150 sections in "0101" and 3 + 148 = 151
            // in "0201". Together they make 301, so the limit must be applied to the sum.
            for (int i = 3; i <= 150; ++i)
                AddSection(Line(s, 0, 0), std::to_string(i - 1), std::to_string(i), 0.1);
            for (int i = 13; i <= 160; ++i)
                AddSection(Line(s, 1, 0), std::to_string(i - 1), std::to_string(i), 0.1);
        },
        "В линиях режима вместе 301 участков" },
    { "EndNameTwice", false, 1, 0, [](auto& s) { Section(s, 1, 1, 3).EndName = "2"; },
        "Конечная точка «2» есть и у участка (1 - 2)" },
    { "StartNotFound", false, 1, 0, [](auto& s) { Section(s, 1, 1, 3).StartName = "9"; },
        "Начальная точка «9» участка не найдена среди конечных точек линии.\n источник: ПС Южная\n линия: "
        "0202\n "
        "участок: (9 - 4)" },
    { "SecondSectionFromTheHeadByTheLineName", false, 1, 0,
        [](auto& s) { Section(s, 1, 1, 3).StartName = "202"; },
        "от головы линии может отходить только первый участок." },
    { "SecondSectionFromTheHead", false, 1, 0, [](auto& s) { Section(s, 1, 1, 3).StartName = "0202"; },
        "от головы линии может отходить только первый участок.\n источник: ПС Южная\n линия: 0202\n участок: "
        "(0202 - 4)" },
    { "FirstSectionNotFromTheHead", false, 1, 0, [](auto& s) { Section(s, 1, 1, 0).StartName = "3"; },
        "Первый участок линии должен отходить от её головы «0202»." },
    { "SectionsInARing", false, 1, 0,
        [](auto& s) {
            // Each of the two sections starts at the other's end. Both end names are new and both
            // starts are found, so the checks by name pass; the fault shows only when the path
            // from a section back to the head is followed and never gets there.
            AddSection(Line(s, 1, 1), "6", "5", 0.1);
            AddSection(Line(s, 1, 1), "5", "6", 0.1);
        },
        "участки образуют кольцо.\n источник: ПС Южная\n линия: 0202\n участок: (6 - 5)" },
    { "ZeroLength", false, 1, 0, [](auto& s) { Section(s, 1, 1, 2).Length = 0; },
        "Длина участка должна быть больше нуля." },
    { "FirstSectionWithoutWire", false, 1, 0, [](auto& s) { Section(s, 1, 1, 0).Wire = ""; },
        "Не указана марка провода первого участка линии." },
    { "WireNotInCatalogue", false, 1, 0, [](auto& s) { Section(s, 1, 1, 3).Wire = "АС-95"; },
        "Провод <АС-95> отсутствует в справочнике проводов.\n источник: ПС Южная\n линия: 0202\n участок: (3 "
        "- 4)" },
    // Loads.
    { "GraphWithoutData", false, 1, 0, [](auto& s) { Section(s, 1, 1, 3).Category = "33"; },
        "Шифр графика нагрузок «33» не подходит для расчёта" },
    { "GraphZero", false, 1, 0, [](auto& s) { Section(s, 1, 1, 3).Category = "0"; },
        "Шифр графика нагрузок «0» не подходит" },
    { "GraphNotANumber", false, 1, 0, [](auto& s) { Section(s, 1, 1, 3).Category = "5а"; },
        "Шифр графика нагрузок «5а» не подходит" },
    { "LoadWithoutPower", false, 1, 0, [](auto& s) { Section(s, 1, 1, 3).Power = 0; },
        "Мощность нагрузки должна быть больше нуля." },
    { "PowerWithoutGraph", false, 1, 0, [](auto& s) { Section(s, 1, 1, 0).Power = 400; },
        "У нагрузки мощностью 400 кВА не задан шифр графика нагрузок: она не вошла бы в расчёт.\n источник: "
        "ПС "
        "Южная\n линия: 0202\n участок: (0202 - 1)" },
    { "TransformerNotInCatalogue", false, 1, 0, [](auto& s) { Section(s, 1, 1, 3).Trans = "ТМ-400"; },
        "Трансформатор <ТМ-400> отсутствует в справочнике трансформаторов." },
    { "NoLoadAtAll", false, 0, 0, [](auto& s) { SetLoad(Section(s, 0, 0, 1), "", 0); },
        "Ни у одной нагрузки режима не задан шифр графика нагрузок" },
    // A line name that finds two lines (an older project file holds two lines
    // that read back alike): the first was calculated, the user may have meant
    // the other.
    { "LineFoundTwice", false, 0, 0, [](auto& s) { s.Items(0).Lines.Add(fixtures::Line("101")); },
        "Номеру линии «0101» соответствуют несколько линий: «0101» (источник «ПС 110/10 Северная», линия 1 в "
        "списке) и «101» (источник «ПС 110/10 Северная», линия 2 в списке). Дайте линиям разные номера (нули "
        "в начале номера и пробелы не учитываются).\n источник: ПС 110/10 Северная\n режим работы: (0101 - "
        ")" },
    { "BackupFromFoundTwice", false, 0, 1, [](auto& s) { s.Items(0).Lines.Add(fixtures::Line("101")); },
        "Номеру линии «0101» соответствуют несколько линий: «0101» (источник «ПС 110/10 Северная», линия 1 в "
        "списке) и «101» (источник «ПС 110/10 Северная», линия 2 в списке)." },
    { "BackupToFoundTwice", false, 0, 1, [](auto& s) { s.Items(1).Lines.Add(fixtures::Line(" 201")); },
        "Номеру линии «0201» соответствуют несколько линий: «0201» (источник «ПС Южная», линия 1 в списке) и "
        "« 201» (источник «ПС Южная», линия 3 в списке). Дайте линиям разные номера (нули в начале номера и "
        "пробелы не учитываются).\n источник: ПС 110/10 Северная\n режим работы: (0101 - 0201)" },
    { "BackupToFoundInTwoSources", false, 0, 1, [](auto& s) { s.Items(2).Lines.Add(fixtures::Line("201")); },
        "Номеру линии «0201» соответствуют несколько линий: «0201» (источник «ПС Южная», линия 1 в списке) и "
        "«201» (источник «Подстанция районная номер три», линия 1 в списке)." },
    // The back-up mode.
    { "ToLineMissing", false, 0, 1, [](auto& s) { Backup(s).To = "0299"; },
        "Линия 0299 отсутствует.\n источник: ПС 110/10 Северная\n режим работы: (0101 - 0299)" },
    { "LinkToItself", false, 0, 1, [](auto& s) { Backup(s).To = " 0101"; }, "саму с собой" },
    { "LinkStartMissing", false, 0, 1, [](auto& s) { Backup(s).JumperStart = ""; },
        "Не указана точка начала перемычки.\n источник: ПС 110/10 Северная\n режим работы: (0101 - 0201)" },
    { "LinkStartNotFound", false, 0, 1, [](auto& s) { Backup(s).JumperStart = "12"; },
        "Точка начала перемычки «12» не найдена среди конечных точек линии «0101»." },
    { "LinkEndMissing", false, 0, 1, [](auto& s) { Backup(s).JumperEnd = ""; },
        "Не указана точка конца перемычки." },
    { "LinkEndNotFound", false, 0, 1, [](auto& s) { Backup(s).JumperEnd = "2"; },
        "Точка конца перемычки «2» не найдена среди конечных точек линии «0201».\n источник: ПС 110/10 "
        "Северная\n режим работы: (0101 - 0201)" },
    { "LinkWithoutLength", false, 0, 1, [](auto& s) { Backup(s).JumperLength = 0; },
        "Длина перемычки должна быть больше нуля." },
    { "LinkWithoutWire", false, 0, 1, [](auto& s) { Backup(s).JumperWire = ""; },
        "Не указана марка провода перемычки." },
    { "LinkWireNotInCatalogue", false, 0, 1, [](auto& s) { Backup(s).JumperWire = "АС-95"; },
        "Провод <АС-95> отсутствует в справочнике проводов.\n источник: ПС 110/10 Северная\n режим работы: "
        "(0101 - 0201)" },
    { "CutNodeNotFound", false, 0, 1, [](auto& s) { Backup(s).CutNode = "7"; },
        "Точка отключения «7» не найдена среди конечных точек линий «0101» и «0201»." },
    { "LoadChangeAbove100", false, 0, 1, [](auto& s) { Backup(s).LoadChange = 150; },
        "Изменение нагрузки 150 % не подходит" },
    { "LoadChangeFractional", false, 0, 1, [](auto& s) { Backup(s).LoadChange = 50.5; },
        "Изменение нагрузки 50.5 % не подходит" },
    { "LinesOfDifferentVoltages", false, 0, 1, [](auto& s) { s.Items(1).U = 6; },
        "Линии «0101» (10 кВ) и «0201» (6 кВ) питаются от разных напряжений." },
    // VDTs, in VDT mode only.
    { "VdtOnTheHeadSection", true, 0, 1,
        [](auto& s) {
            // Position 0.5 lies well within the 1.5 km head section, so it is the choice of
            // section that is refused and not the place on it.
            AddVdts(s);
            Section(s, 1, 0, 0).AddVdt().Position = 0.5;
        },
        "ВДТ стоит на головном участке линии, а расчётная программа учитывает ВДТ только на участках за ним: "
        "перенесите ВДТ на другой участок.\n источник: ПС Южная\n линия: 0201\n участок: (0201 - 10)" },
    { "VdtBeyondItsSection", true, 0, 1,
        [](auto& s) {
            AddVdts(s);
            Section(s, 0, 0, 1).Vdt->Position = 0.8;
        },
        "Место ВДТ 0.8 км лежит вне участка длиной 0.75 км." },
    { "VdtPositionTooLongForItsField", true, 0, 1,
        [](auto& s) {
            // The section is made longer than the position, or the VDT would lie outside it and
            // get the message of the case above. The value has 9 characters as it stands, but VDT
            // lengths are written with two decimals, and "1234567.50" takes 10.
            AddVdts(s);
            Section(s, 0, 0, 1).Length = 2000000;
            Section(s, 0, 0, 1).Vdt->Position = 1234567.5;
        },
        "Место ВДТ 1234567.5 км не помещается в поле из 9 знаков." },
    { "VdtSettingOutOfRange", true, 0, 1,
        [](auto& s) {
            AddVdts(s);
            Section(s, 0, 0, 1).Vdt->Setting = 200000000;
        },
        "Ступень ВДТ 200000000 не подходит для расчёта." },
    { "VdtNotInCatalogue", true, 0, 1,
        [](auto& s) {
            AddVdts(s);
            Section(s, 0, 0, 1).Vdt->Brand = "ВДТ-9";
        },
        "Трансформатор ВДТ <ВДТ-9> отсутствует в справочнике трансформаторов ВДТ." },
    { "SixVdts", true, 0, 1,
        [](auto& s) {
            // The limit counts the VDTs of both lines together: 2 from AddVdts, 3 on the new
            // sections (2 - 3), (3 - 4) and (4 - 5) of "0101", and 1 on (10 - 11) of "0201" make
            // 6.
            AddVdts(s);
            for (int j = 1; j <= 3; ++j)
                AddSection(Line(s, 0, 0), std::to_string(j + 1), std::to_string(j + 2), 0.5).AddVdt();
            Section(s, 1, 0, 1).AddVdt();
        },
        "В режиме 6 ВДТ: расчётная программа принимает не более 5.\n источник: ПС 110/10 Северная\n режим "
        "работы: (0101 - 0201)" },
};

class Checks : public testing::TestWithParam<CheckCase> { };

TEST_P(Checks, RefuseWithAMessageNamingThePlace)
{
    // The result of MakeModeInput is dropped, as only the refusal matters. Returning normally is
    // reported as a failure, and an exception of another type is not caught here and fails the
    // case too.
    const CheckCase& c = GetParam();
    auto sources = Network();
    c.change(*sources);
    Catalogues catalogues;
    try {
        model::MakeModeInput(*sources, c.source, c.mode, c.vdt, catalogues.View());
        ADD_FAILURE() << "no problem found";
    } catch (const model::EEngineInputError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Checks, testing::ValuesIn(kChecks),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(EngineInputChecks, EveryProblemIsListed)
{
    auto sources = Network();
    // The two faults lie in different parts of the mode, a load without power and a link wire
    // missing from the catalogue. Both must be found in one pass, so checking may not stop at the
    // first.
    Section(*sources, 0, 0, 1).Power = 0;
    Backup(*sources).JumperWire = "АС-1";
    Catalogues catalogues;
    try {
        model::MakeModeInput(*sources, 0, 1, false, catalogues.View());
        ADD_FAILURE() << "no problem found";
    } catch (const model::EEngineInputError& e) {
        // The count is asserted before the entries are used, since indexing a shorter list would
        // be undefined. what() is the problems in their order with an empty line between them.
        ASSERT_EQ(e.Problems().size(), 2u);
        EXPECT_EQ(std::string(e.what()), e.Problems()[0] + "\n\n" + e.Problems()[1]);
    }
}

TEST(EngineInputChecks, ATransformerWithoutRatedPowerIsRefused)
{
    // The engine would divide by the rated power of the catalogue row.
    auto sources = Network();
    Catalogues catalogues;
    // Item 1 is ТМ-250, the transformer of the only load of "0101". The upper limit for losses is
    // worked out from the rated power and would fall to 0 here, so expecting one problem also
    // shows that the missing power is not reported a second time as losses too large.
    catalogues.trans.Items(1).RatedPower = 0;
    try {
        model::MakeModeInput(*sources, 0, 0, false, catalogues.View());
        ADD_FAILURE() << "no problem found";
    } catch (const model::EEngineInputError& e) {
        ASSERT_EQ(e.Problems().size(), 1u);
        EXPECT_EQ(e.Problems()[0],
            "У трансформатора <ТМ-250> в справочнике не указана номинальная мощность.\n источник: ПС 110/10 "
            "Северная\n линия: 0101\n участок: (1 - 2)");
    }
}

// A catalogue record holding a value no such equipment has is refused with
// the mode that uses it, as a brand missing from the catalogue is: a U k of
// -5 % gave a current of -0.082 kA at the 0.4 kV busbars, in a report said
// to be saved. The values are asked as the catalogue file holds them, which
// is what the engine reads.
struct CatalogueValueCase {
    const char* name;
    int mode; // of source 0: 0 the line "0101" alone, 1 the back-up mode
    std::function<void(Catalogues&)> change;
    const char* message; // empty: the mode passes
};

void PrintTo(const CatalogueValueCase& c, std::ostream* os)
{
    *os << c.name;
}

// The place lines for a problem with the ТМ-250 load of "0101". They start with a line break
// because they are appended to the sentence that states the problem.
const std::string kLoadPlace = "\n источник: ПС 110/10 Северная\n линия: 0101\n участок: (1 - 2)";

// Items count from 0, so trans.Items(1) is ТМ-250 and wires.Items(1) is АС-50, both used by
// "0101", while wires.Items(0), АС-35, comes in only with the link of mode 1. The limit for losses
// is U k times rated power: 4.5 % of 250 kVA is 11.25 kW, or 11250 W, and the value must stay
// below it.
const CatalogueValueCase kCatalogueValues[] = {
    { "TransformerUkBelowZero", 0, [](auto& c) { c.trans.Items(1).Uk = -5; },
        "У трансформатора <ТМ-250> в справочнике «U k%» равно -5, а допустимы числа больше 0." },
    { "TransformerUkZero", 0, [](auto& c) { c.trans.Items(1).Uk = 0; },
        "У трансформатора <ТМ-250> в справочнике «U k%» равно 0, а допустимы числа больше 0." },
    // Its field of 5 characters holds 0.
    { "TransformerUkRoundedToZeroInItsField", 0, [](auto& c) { c.trans.Items(1).Uk = 0.0001; },
        "У трансформатора <ТМ-250> в справочнике «U k%» равно 0, а допустимы числа больше 0." },
    { "TransformerLossesBelowZero", 0, [](auto& c) { c.trans.Items(1).Pk = -3.7; },
        "У трансформатора <ТМ-250> в справочнике «dP k, Вт» равно -3.7, а допустимы числа не меньше 0." },
    // Its reactance would be the square root of a negative number.
    { "TransformerLossesAsLargeAsItsImpedance", 0, [](auto& c) { c.trans.Items(1).Pk = 11250; },
        "У трансформатора <ТМ-250> в справочнике «dP k, Вт» равно 11250, а при S ном 250 кВА и U k 4.5 % "
        "допустимы числа меньше 11250." },
    { "WireResistanceBelowZero", 0, [](auto& c) { c.wires.Items(1).R = -0.595; },
        "У провода <АС-50> в справочнике «R» равно -0.595, а допустимы числа не меньше 0.\n источник: ПС "
        "110/10 Северная\n линия: 0101\n участок: (0101 - 1)" },
    { "WireReactanceBelowZero", 0, [](auto& c) { c.wires.Items(1).X = -0.375; },
        "У провода <АС-50> в справочнике «X» равно -0.375, а допустимы числа не меньше 0." },
    { "WireCurrentBelowZero", 0, [](auto& c) { c.wires.Items(1).CurrentLimit = -0.21; },
        "У провода <АС-50> в справочнике «Доп. ток» равно -0.21, а допустимы числа не меньше 0." },
    { "LinkWireResistanceBelowZero", 1, [](auto& c) { c.wires.Items(0).R = -0.777; },
        "У провода <АС-35> в справочнике «R» равно -0.777, а допустимы числа не меньше 0.\n источник: ПС "
        "110/10 Северная\n режим работы: (0101 - 0201)" },
    // What equipment may have passes.
    { "ValuesAtTheirLimits", 1,
        [](auto& c) {
            // Zero is allowed for all three values of a wire and for the losses of a transformer,
            // but not for U k. 11249 is one below the limit for ТМ-250, so this case and the one
            // with 11250 pin the limit from both sides. Mode 1 is needed for the link's АС-35 and
            // for ТМ-100 to be used.
            c.wires.Items(0) = { "АС-35", 0, 0, 0 };
            c.trans.Items(1).Pk = 11249;
            c.trans.Items(0).Pk = 0;
        },
        "" },
    // The engine does not read the VDT catalogue in these runs: its values
    // count as 0 whatever the file holds.
    { "VdtValuesAreNotLookedAt", 1, [](auto& c) { c.vdts.Items(1).R = -1; }, "" },
};

class CatalogueValues : public testing::TestWithParam<CatalogueValueCase> { };

TEST_P(CatalogueValues, NoEquipmentHasAreRefusedNamingTheRecordAndThePlace)
{
    const CatalogueValueCase& c = GetParam();
    auto sources = Network();
    // All cases run in VDT mode with VDTs in place, though one is about them. Otherwise that case
    // would pass merely because no VDT record was in use: vdts.Items(1) is ВДТ-1000, which stands
    // on section (1 - 2) of "0101".
    AddVdts(*sources);
    Catalogues catalogues;
    c.change(catalogues);
    const std::string expected = c.message;
    try {
        model::MakeModeInput(*sources, 0, c.mode, true, catalogues.View());
        // Getting here is right only for the cases with an empty message. The catch block holds
        // the other half of the rule: an error in such a case fails at once, with the error's text
        // shown.
        EXPECT_EQ(expected, "") << "no problem found";
    } catch (const model::EEngineInputError& e) {
        ASSERT_FALSE(expected.empty()) << e.what();
        ASSERT_EQ(e.Problems().size(), 1u) << e.what();
        // Compares just the beginning, because many table entries leave out the place lines. The
        // single problem asserted before it shows that one bad record is not reported twice,
        // although section (1 - 2) takes over the АС-50 of the section before it.
        EXPECT_TRUE(e.Problems()[0].starts_with(expected)) << e.Problems()[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueValues, testing::ValuesIn(kCatalogueValues),
    [](const testing::TestParamInfo<CatalogueValueCase>& info) { return std::string(info.param.name); });

// A file holding such a record opens as it is; the mode that uses it is
// refused, with the record and the section named.
TEST(EngineInputChecks, ACatalogueFileHoldingAValueNoTransformerHasOpensAndItsModeIsRefused)
{
    Catalogues catalogues;
    // The fields are name, rated power, U k and losses. Apart from U k the record is a usable
    // ТМ-250, so the one problem expected below can only come from the -5.
    const std::string line = "ТМ-250   : 250 : -5  : 3700:";
    catalogues.trans.LoadFromBytes(
        platform::FromUtf8(":Справочник трансформаторов\r\n" + line + "\r\n", platform::CodePage::Cp866),
        "spravt.dat");
    // Loading has replaced the two transformers of the fixture, and the heading line that begins
    // with ":" has not become a record. ТМ-250 is now item 0, and the mode finds it there by its
    // name.
    ASSERT_EQ(catalogues.trans.Count(), 1);
    EXPECT_EQ(catalogues.trans.Items(0).Uk, -5);
    // Saving must give back the row with the same bytes, spaces included: a value that is refused
    // for calculation is neither corrected nor lost in the file.
    EXPECT_NE(catalogues.trans.SaveToBytes().find(platform::FromUtf8(line, platform::CodePage::Cp866)),
        std::string::npos);
    auto sources = Network();
    try {
        model::MakeModeInput(*sources, 0, 0, false, catalogues.View());
        ADD_FAILURE() << "no problem found";
    } catch (const model::EEngineInputError& e) {
        ASSERT_EQ(e.Problems().size(), 1u) << e.what();
        EXPECT_EQ(e.Problems()[0],
            "У трансформатора <ТМ-250> в справочнике «U k%» равно -5, а допустимы числа больше 0."
                + kLoadPlace);
    }
}

TEST(EngineInputChecks, VdtsOutsideVdtModeAreNotLookedAt)
{
    auto sources = Network();
    AddVdts(*sources);
    Section(*sources, 1, 0, 0).AddVdt(); // on a head section: only refused in VDT mode
    Catalogues catalogues;
    // One network is used for both calls, so the VDT flag is the only difference between passing
    // and being refused.
    EXPECT_NO_THROW(model::MakeModeInput(*sources, 0, 1, false, catalogues.View()));
    EXPECT_THROW(model::MakeModeInput(*sources, 0, 1, true, catalogues.View()), model::EEngineInputError);
}

TEST(EngineInputChecks, SingleLineModeWithAnUnknownLine)
{
    auto sources = Network();
    sources->Items(0).ModeWorks.Items(0).From = "0105";
    Catalogues catalogues;
    // The two errors differ in kind. A mode whose line does not exist is a problem of the user's
    // data and is reported as an input error; index 5 in a source with two modes is a caller's
    // mistake and comes out as the list's own range error.
    EXPECT_THROW(model::MakeModeInput(*sources, 0, 0, false, catalogues.View()), model::EEngineInputError);
    EXPECT_THROW(model::MakeModeInput(*sources, 0, 5, false, catalogues.View()), model::EListError);
}

// ---- Saving ----

TEST(EngineInputSave, WritesTheThreeFiles)
{
    testing_support::TestFolder folder;
    // The contents need not be valid engine input, since saving does not interpret them. The
    // "\r\n" and the missing line end of "reg" show that the bytes reach the files unchanged.
    const model::TEngineInput input { "ip bytes\r\n", "lin bytes\r\n", "3101" };
    model::SaveEngineInput(input, folder.path());
    EXPECT_EQ(platform::ReadFileBytes(folder / "ip"), input.Ip);
    EXPECT_EQ(platform::ReadFileBytes(folder / "lin"), input.Lin);
    EXPECT_EQ(platform::ReadFileBytes(folder / "reg"), input.Reg);
}

TEST(EngineInputSave, AFailedSetLeavesNoFileBehind)
{
    // "reg" cannot be written (a folder stands in its place): the new "ip" and
    // "lin" and the old ones must not be taken for a complete set.
    testing_support::TestFolder folder;
    // The folder is not empty, so a plain remove could not clear it out of the way. The test
    // folder holds no older "ip" or "lin", so after the failure neither name may exist; with older
    // files present they would have to be kept instead.
    std::filesystem::create_directories(folder / "reg" / "inside");
    EXPECT_THROW(model::SaveEngineInput({ "ip", "lin", "reg" }, folder.path()), platform::EInOutError);
    EXPECT_FALSE(std::filesystem::exists(folder / "ip"));
    EXPECT_FALSE(std::filesystem::exists(folder / "lin"));
}

} // namespace
