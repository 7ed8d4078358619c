// The carried load-graph table and its reader.
#include "model/ElDemand.h"
#include "model/ModelErrors.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/ResourceFile.h"
#include "resources/eldemand/ElDemandResource.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

// The table as the program carries it: code, name, the twelve monthly
// coefficients as written in the file.
struct Graph {
    // Runs from 1 to 32 without gaps in kTable, so a graph's index is its code minus one.
    int code;
    const char* name;
    // January to December, separated by ";", kept as text so that the bytes of a record can be
    // built without formatting numbers.
    const char* months;
};

// A second copy of the carried table, in UTF-8. The tests compare both, so a change to a graph has
// to be made here and in the resource. The order matters too, since the list must keep it.
const std::array<Graph, 32> kTable { {
    { 1, "Производственные сельские потребители", "1;1;0.9;0.8;0.7;0.7;0.7;0.7;0.7;0.8;0.9;1" },
    { 2, "Коммунально-бытовые сельские потребители", "1;0.95;0.85;0.8;0.75;0.7;0.7;0.7;0.85;0.9;0.95;1" },
    { 3, "Жилые дома в сельской местности", "1;1;0.85;0.8;0.75;0.7;0.7;0.7;0.85;0.9;0.95;1" },
    { 4, "Коммунально-бытовые городские потребители", "1;1;0.85;0.8;0.75;0.75;0.75;0.75;0.85;0.9;0.95;1" },
    { 5, "Жилые дома, квартиры, коттеджи", "1;1;0.85;0.8;0.75;0.7;0.7;0.7;0.85;0.9;0.95;1" },
    { 6, "Жилые дома, квартиры с электроплитами", "1;1;0.95;0.9;0.85;0.8;0.8;0.8;0.85;0.9;0.95;1" },
    { 7, "ТП 10/0.4 кВ, где преобладают производственные потребители",
        "1;1;0.9;0.8;0.7;0.7;0.7;0.7;0.7;0.8;0.9;1" },
    { 8, "ТП 10/0.4 кВ, где преобладают коммунально-бытовые потребители",
        "1;1;0.9;0.8;0.7;0.7;0.7;0.7;0.8;0.85;0.9;1" },
    { 9, "Производство молочной продукции", "1;1;0.9;0.8;0.7;0.7;0.7;0.7;0.8;0.9;0.95;1" },
    { 10, "Производство свинины", "1;1;0.8;0.8;0.8;0.7;0.7;0.7;0.7;0.8;0.9;1" },
    { 11, "Производство говядины", "1;1;0.9;0.85;0.8;0.8;0.8;0.8;0.9;0.9;0.9;1" },
    { 12, "Птицефабрики", "1;1;0.9;0.9;0.9;0.8;0.8;0.8;0.9;0.9;0.9;1" },
    { 13, "Отопление и вентиляция животноводческих помещений", "1;1;0.6;0.2;0;0;0;0;0;0.2;0.5;1" },
    { 14, "Аккумуляционные электрокотельные для отопления", "1;0.9;0.5;0;0;0;0;0;0;0;0.5;1" },
    { 15, "Парники и теплицы с электрообогревом", "0.1;0.3;1;0.7;0.1;0;0;0;0;0;0;0" },
    { 16, "Тепличные комбинаты с обогревом от котельных", "1;1;0.8;0.8;0.7;0.3;0.3;0.3;0.3;0.6;0.6;0.7" },
    { 17, "Орошение земель юга европейской части СНГ", "0.1;0.1;0.2;0.4;0.7;1;1;1;0.6;0.4;0.2;0.1" },
    { 18, "Орошение земель средней Азии", "0.3;0.4;0.4;0.6;1;1;1;1;0.7;0.6;0.5;0.4" },
    { 19, "Сезонные летне-осенние потребители", "0;0;0;0;0;0.4;0.8;1;0.8;0.6;0.2;0" },
    { 20, "Зерноток", "0;0;0;0;0;0.5;1;0.8;0;0;0;0" },
    { 21, "Односменные промышленные предприятия", "1;1;1;0.9;0.8;0.8;0.8;0.8;0.9;0.9;0.9;1" },
    { 22, "Двухсменные промышленные предприятия", "1;1;1;0.9;0.8;0.8;0.8;0.8;0.9;0.9;0.9;1" },
    { 23, "Трёхсменные промышленные предприятия", "1;1;1;0.9;0.8;0.8;0.8;0.8;0.9;0.9;0.9;1" },
    { 24, "Односменные сезонные предприятия по переработке с/х продукции",
        "0.6;0.4;0.2;0.1;0.1;0.2;0.5;0.8;1;1;1;1" },
    { 25, "Двухсменные сезонные предприятия по переработке с/х продукции",
        "0.6;0.4;0.2;0.1;0.1;0.2;0.5;0.8;1;1;1;1" },
    { 26, "Трёхсменные сезонные предприятия по переработке с/х продукции",
        "0.6;0.4;0.2;0.1;0.1;0.2;0.5;0.8;1;1;1;1" },
    { 27, "Хлопкоприёмные пункты", "0.9;0.7;0.6;0.5;0.4;0.25;0.25;0.25;0.65;0.85;0.9;1" },
    { 28, "Пионерский лагерь", "0.1;0.1;0.1;0.1;0.15;1;1;1;0.15;0.1;0.1;0.1" },
    { 29, "Садовые участки без централизованного водоснабжения",
        "0.05;0.05;0.1;0.2;0.5;0.8;1;1;0.5;0.2;0.1;0.05" },
    { 30, "Аккумуляционные электрокотельные для животноводства с горячим водоснабжением",
        "1;0.9;0.5;0.2;0.2;0.15;0.15;0.15;0.2;0.2;0.5;1" },
    { 31, "Электрокотельные для животноводства с горячим водоснабжением", "1;0.9;0.5;0;0;0;0;0;0;0;0.5;1" },
    { 32, "Горячее водоснабжение жилых домов с электронагревателями аккумуляторного типа",
        "1;1;1;1;1;1;1;1;1;1;1;1" },
} };

// Copies the resource into a string by its size, without relying on a terminating zero. The bytes
// stay in CP1251, as LoadFromBytes expects them.
std::string CarriedBytes()
{
    const auto span = eldemand::ElDemandTable();
    return std::string(reinterpret_cast<const char*>(span.data()), span.size());
}

TEST(ElDemandTable, CarriedBytesAreTheTableExactly)
{
    // Each record: name;code;twelve values, CP1251, CR LF after every line.
    std::string expected;
    // The name comes before the code in the file, the reverse of their order in Graph. The first
    // record thus ends its name with ";1;" and goes on with "1;1;0.9".
    for (const Graph& g : kTable)
        expected += platform::FromUtf8(std::string(g.name) + ";" + std::to_string(g.code) + ";" + g.months,
                        platform::CodePage::Cp1251)
            + "\r\n";
    const std::string carried = CarriedBytes();
    // Both sizes are checked apart from the content, so a lost or added byte shows as a number
    // before the long texts are compared.
    EXPECT_EQ(carried.size(), 2747u);
    EXPECT_EQ(expected.size(), 2747u);
    EXPECT_EQ(carried, expected);
}

TEST(ElDemandTable, LoadsThirtyTwoGraphsInOrder)
{
    model::TElDemandList list;
    list.LoadFromBytes(CarriedBytes());
    // The loop below reads 32 items, so a shorter list must end the test here; Items throws for an
    // index out of range.
    ASSERT_EQ(list.GetCount(), 32);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(list.Items(i).Code, i + 1);
        // The names come back in UTF-8, converted from the CP1251 of the table.
        EXPECT_EQ(list.Items(i).Name, kTable[static_cast<std::size_t>(i)].name);
    }
    // The look-up returns an index, not a code: code 32 is at 31, and an unknown code gives -1.
    EXPECT_EQ(list.IndexOfCode(32), 31);
    EXPECT_EQ(list.IndexOfCode(33), -1);
    // Names with "," and "/" are read whole.
    EXPECT_EQ(list.Items(4).Name, "Жилые дома, квартиры, коттеджи");
    EXPECT_EQ(list.Items(6).Name, "ТП 10/0.4 кВ, где преобладают производственные потребители");
    // Index 26 is code 27. The months count from 0, so [5] is June with 0.25 and [11] is December
    // with 1.
    const auto& cotton = list.Items(26).Coefficients;
    EXPECT_EQ(cotton[0], 0.9);
    EXPECT_EQ(cotton[5], 0.25);
    EXPECT_EQ(cotton[11], 1.0);
}

TEST(ElDemandTable, WrittenAsAFileLoadsTheSame)
{
    testing_support::TestFolder folder;
    // Saved under the resource's own file name, which has to be "ElDemand.dat" for the load below
    // to find it.
    platform::SaveResourceToFile(eldemand::ElDemandTable(), folder.path(), eldemand::FileName);
    model::TElDemandList list;
    list.LoadFromFile(folder / "ElDemand.dat");
    EXPECT_EQ(list.GetCount(), 32);
    // A missing file is an input/output error here, whereas bad content is a conversion error.
    EXPECT_THROW(list.LoadFromFile(folder / "missing.dat"), platform::EInOutError);
}

// The code is passed as text, as NameOfCode takes it.
struct NameOfCodeCase {
    const char* code;
    const char* name; // null: a conversion error
    friend void PrintTo(const NameOfCodeCase& c, std::ostream* os) { *os << "[" << c.code << "]"; }
};

class ElDemandNameOfCode : public testing::TestWithParam<NameOfCodeCase> { };

TEST_P(ElDemandNameOfCode, NamesKnownCodes)
{
    model::TElDemandList list;
    list.LoadFromBytes(CarriedBytes());
    // Null has to be tested first: comparing a std::string with a null pointer is undefined.
    if (GetParam().name == nullptr)
        EXPECT_THROW(list.NameOfCode(GetParam().code), model::EConvertError);
    else
        EXPECT_EQ(list.NameOfCode(GetParam().code), GetParam().name);
}

// An empty code and an unknown number such as 40 both give an empty name. Only text that is not a
// number, such as "x7", is an error.
INSTANTIATE_TEST_SUITE_P(Table, ElDemandNameOfCode,
    testing::Values(NameOfCodeCase { "", "" },
        NameOfCodeCase { "7", "ТП 10/0.4 кВ, где преобладают производственные потребители" },
        NameOfCodeCase { "40", "" }, NameOfCodeCase { "x7", nullptr }));

struct RecordCase {
    const char* name;
    std::string bytes;
    // Graphs read before a failure stay in the list, so this can be above zero even when fails is
    // true.
    int graphs; // read before the end or the failure
    bool fails;
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class ElDemandRecords : public testing::TestWithParam<RecordCase> { };

// The same count check serves both outcomes: it shows what was skipped in a good load and what was
// kept in a failed one.
TEST_P(ElDemandRecords, SkipShortLinesAndFailOnBadRecords)
{
    model::TElDemandList list;
    if (GetParam().fails)
        EXPECT_THROW(list.LoadFromBytes(GetParam().bytes), model::EConvertError);
    else
        list.LoadFromBytes(GetParam().bytes);
    EXPECT_EQ(list.GetCount(), GetParam().graphs);
}

// One valid record: a name, a code and twelve coefficients. Placed before a bad line it must be
// kept; placed after one it must not be reached.
const std::string kGood = "G;1;1;1;1;1;1;1;1;1;1;1;1;1\r\n";

// A line of ten characters is skipped without being parsed, while "Short;2;1;1;1;1" is longer and
// fails for its missing values. The last line needs no line end, as "lf_only" shows. In "Gap" the
// empty field is passed over and not read as 0, so the eleven values after it are one short of
// twelve. A decimal comma is an error.
INSTANTIATE_TEST_SUITE_P(Table, ElDemandRecords,
    testing::Values(RecordCase { "line_of_ten_characters_skipped", kGood + "0123456789\r\n", 1, false },
        RecordCase { "blank_last_line_skipped", kGood + "\r\n", 1, false },
        RecordCase { "lf_only", "G;1;1;1;1;1;1;1;1;1;1;1;1;1\nH;2;1;1;1;1;1;1;1;1;1;1;1;1", 2, false },
        RecordCase { "too_few_fields", kGood + "Short;2;1;1;1;1\r\n", 1, true },
        RecordCase { "bad_code", kGood + "Bad;x;1;1;1;1;1;1;1;1;1;1;1;1\r\n", 1, true },
        RecordCase { "bad_coefficient", "Bad;3;1;1;1;1;1;1;1;1;1;1;1;0,5\r\n" + kGood, 0, true },
        RecordCase { "empty_field_shifts_and_fails", "Gap;4;;1;1;1;1;1;1;1;1;1;1;1\r\n", 0, true }));

TEST(ElDemandTable, ItemsOutOfRangeAreListErrors)
{
    model::TElDemandList list;
    // A new list is empty, so even index 0 is out of range.
    EXPECT_THROW(list.Items(0), model::EListError);
}

} // namespace
