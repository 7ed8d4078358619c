/*
 * Turns one calculation mode, either a line alone or two lines joined by a link, into the texts of
 * the engine's three input files "ip", "lin" and "reg". The public Make... functions find the
 * lines by index or name and put them in a ModePlan. Make then runs ModeCheck over that plan and
 * throws the collected problems as one EEngineInputError, or else lets MakeIp, MakeLin and MakeReg
 * write the texts. The writers do not test values again, so they rely on the checks having run
 * first with the same field widths. Both sides share one node numbering, in which the second
 * line's nodes are shifted past those of the first.
 */
#include "EngineInput.h"

#include "model/StrUtils.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <system_error>

namespace model {

namespace {

// What the engine accepts.
constexpr std::size_t kFieldWidth = 10; // every numeric field
constexpr std::size_t kSourceNameWidth = 21; // columns 1-21 of a source row
constexpr int kMaxSourceNumber = 50;
constexpr int kMaxLinesPerSource = 16; // the two digits of a line code: 1..16
constexpr int kMaxSections = 300; // of a line, and of the two lines of a back-up mode together
constexpr int kMaxVdts = 5; // 20 VDT rows, four a VDT
constexpr int kMaxCategory = 32; // load graphs whose coefficient record carries a load
constexpr char kLineHeaderMark = '\xA8';

std::string Quoted(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

} // namespace

// A number with another field after it gets 9 characters, so that it and its comma together stay
// within the 10 columns; the last number of a record may use all 10.
std::size_t EngineFieldWidth(bool followed)
{
    return followed ? kFieldWidth - 1 : kFieldWidth;
}

// Gives the most precise text of the value that fits the width, or nothing when even its whole
// part is too long. The general form is tried first, then fixed notation with fewer and fewer
// decimals. With a width of 9, 123.456789012 is too long as it stands and ends up with five
// decimals: three digits, the point and five more make 9 characters.
std::optional<std::string> EngineNumberText(double value, std::size_t width)
{
    // Infinity and NaN have no field text, so the caller gets nothing, the same as for a number
    // that is too long.
    if (!std::isfinite(value))
        return std::nullopt;
    const std::string general = platform::FloatToStr(value);
    if (general.size() <= width)
        return general;
    // Counting down from the largest number of decimals makes the first text that fits also the
    // most precise one. A tiny value whose general text is too long can come out as "0" here,
    // which is why callers test the text's value and not the original double.
    for (int decimals = static_cast<int>(width); decimals >= 0; --decimals) {
        std::string text = platform::FormatFixed(value, decimals);
        // Zeros are trimmed only behind a decimal point; without this test 100 at zero decimals
        // would shrink to "1". Trimming comes before the width test, so zeros at the end never
        // cost a decimal place.
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
        }
        // A small negative value rounded to no significant digits leaves "-0" after trimming; it
        // is written as plain zero.
        if (text == "-0")
            text = "0";
        if (text.size() <= width)
            return text;
    }
    // Reached when the text with no decimals is still too wide, for example 12345678901 in 9
    // characters.
    return std::nullopt;
}

namespace {

// The number the engine reads from a field: single precision.
float EngineValue(const std::string& field)
{
    // Text that does not parse counts as 0. A positive double can also arrive here as 0 once its
    // text has been shortened, so the checks compare this result with zero.
    return static_cast<float>(platform::ParseFloat(field).value_or(0));
}

// Negative whole numbers pass, so callers set their own lower limit. The bound of 1e9 keeps the
// value well inside the range of the cast in WholeText.
bool IsWhole(double value)
{
    return std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e9;
}

// The cast drops a fraction, so the value must already be whole. ModeCheck sees to that for both
// uses: the voltage is one of a few whole values, and the load change has passed IsWhole.
std::string WholeText(double value)
{
    return std::to_string(static_cast<long long>(value));
}

// Source number 1 is 31 in every engine file.
int EngineSourceNumber(const TSource& source)
{
    return source.Number == 1 ? 31 : source.Number;
}

// The place texts start with a line break because Problem appends them straight to the message. A
// null source, which OwnerOf can return, simply leaves the source out.
std::string SourcePlace(const TSource* source)
{
    return source ? "\n источник: " + source->Name.str() : std::string();
}

std::string LinePlace(const TSource& source, const TLine& line)
{
    return SourcePlace(&source) + "\n линия: " + line.Name.str();
}

std::string SectionPlace(const TSource& source, const TLine& line, const TParcel& parcel)
{
    return LinePlace(source, line) + "\n участок: (" + parcel.StartName.str() + " - " + parcel.EndName.str()
        + ")";
}

std::string ModePlace(const TSource* source, const TModeWork& mode)
{
    return SourcePlace(source) + "\n режим работы: (" + mode.From.str() + " - " + mode.To.str() + ")";
}

// True when a field after the link length is written: the link's wire, the
// cut-off node or the load change.
bool LinkLengthFollowed(const TModeWork& mode)
{
    // CheckLink and MakeReg both ask this function, so the length is checked at the same width at
    // which it is later written.
    return !mode.JumperWire.empty() || !mode.CutNode.empty() || mode.LoadChange != 0;
}

// A line of the mode: the first (or only) one, or the second of a back-up mode
// with its nodes shifted.
struct PlannedLine {
    // Both pointers refer into the caller's source list, which must stay alive and unchanged while
    // the plan is in use.
    const TSource* Source = nullptr;
    const TLine* Line = nullptr;
    // Zero-based position in the source's list of lines; LineCode is called with it.
    int LineIndex = 0;
    // The node number of this line's head: 0 for the first line, the first line's section count
    // plus 1 for the second.
    int NodeOffset = 0;
};

// Holds one line when Backup is null and two when it is set. The code that follows a set Backup
// reads Lines[1] without testing the size.
struct ModePlan {
    std::vector<PlannedLine> Lines;
    const TModeWork* Backup = nullptr; // the back-up mode; none for a line alone
    const TSource* BackupOwner = nullptr; // the source that lists it, for messages
};

// Node numbers of one line's points.
int EndNode(const PlannedLine& line, int section)
{
    // The head of a line has the number NodeOffset and section j ends at NodeOffset + j + 1. If
    // the first line has 3 sections, its nodes are 0 to 3; the second line then has offset 4, so
    // its head is 4 and its first section ends at 5.
    return line.NodeOffset + section + 1;
}
int StartNode(const PlannedLine& line, const TParcel& parcel)
{
    // The start point's number is the end node of the section that ends there. MakeLin asks only
    // for sections after the first, and ModeCheck has already refused such a section when its
    // start is not an end point of the line.
    return line.Line->Parcels.IndexOfEnd(parcel.StartName) + line.NodeOffset + 1;
}

// Collects all the problems it finds instead of stopping at the first, so the user can correct
// them in one pass. It holds references to its arguments and is meant for a single Run, as the
// counter and the problem list are not reset.
class ModeCheck {
public:
    ModeCheck(
        const TSourceList& sources, const ModePlan& plan, bool withVdt, const TEngineCatalogues& catalogues)
        : sources_(sources)
        , plan_(plan)
        , withVdt_(withVdt)
        , catalogues_(catalogues)
    {
    }

    std::vector<std::string> Run()
    {
        // Looks at the whole source list, not just at the sources of this mode, since MakeIp
        // writes a row for each of them.
        CheckSources();
        int sections = 0;
        for (const PlannedLine& line : plan_.Lines) {
            CheckLine(line);
            sections += line.Line->Parcels.GetCount();
        }
        // Two lines can each be within the limit and still exceed it together, as 200 and 150
        // sections do with 350. A single line that is too long is reported by CheckLine.
        if (plan_.Lines.size() == 2 && sections > kMaxSections)
            Problem("В линиях режима вместе " + std::to_string(sections)
                    + " участков: расчётная программа принимает не более 300.",
                ModePlace(plan_.BackupOwner, *plan_.Backup));
        // Has to follow the loop over the lines: it reads consumers_, which CheckLoad counts up
        // there.
        CheckSupply();
        if (plan_.Backup)
            CheckLink();
        if (withVdt_)
            CheckVdts();
        // A member is not moved by a plain return, hence the explicit move; problems_ must not be
        // relied on afterwards.
        return std::move(problems_);
    }

private:
    void Problem(const std::string& what, const std::string& place) { problems_.push_back(what + place); }

    // A number for a field, or a problem when it does not fit one.
    // `followed`: another field comes after it in the record.
    std::optional<std::string> Field(
        double value, bool followed, const std::string& what, const std::string& place)
    {
        // The caller gets the text back so that it can test the number as the engine will read it.
        // When nothing is returned the problem is already recorded, and callers skip their range
        // test rather than report the same value twice.
        const std::size_t width = EngineFieldWidth(followed);
        auto text = EngineNumberText(value, width);
        if (!text)
            Problem(what + " " + platform::FloatToStr(value) + " не помещается в поле из "
                    + std::to_string(width) + " знаков.",
                place);
        return text;
    }

    // Every source has a row in "ip", so every one must pass the engine.
    void CheckSources()
    {
        // Keyed by the number as written to the file, not by the one the user typed. Sources 1 and
        // 31 therefore collide, since both are written as 31.
        std::map<int, const TSource*> numbers;
        for (int i = 0; i < sources_.GetCount(); ++i) {
            const TSource& s = sources_.Items(i);
            const std::string place = SourcePlace(&s);
            const int number = EngineSourceNumber(s);
            // The limits apply to the converted number. One outside them is not entered in the
            // map, so it takes no part in the search for duplicates.
            if (number < 1 || number > kMaxSourceNumber)
                Problem("Номер источника " + std::to_string(s.Number)
                        + " не подходит для расчёта: допустимы номера от 1 до 50.",
                    place);
            else if (const auto [it, added] = numbers.emplace(number, &s); !added)
                Problem("Номер источника " + std::to_string(s.Number) + " (в расчёте "
                        + std::to_string(number)
                        + ", номер 1 записывается как 31) совпадает с номером источника "
                        + Quoted(it->second->Name.str()) + ".",
                    place);
            // A line break would split the source row in two. Only the first 21 characters are
            // looked at because MakeIp cuts the name there, so a break further on does no harm.
            if (platform::Utf8Left(s.Name.str(), kSourceNameWidth).find_first_of("\r\n") != std::string::npos)
                Problem("Название источника содержит перевод строки.", place);
            const auto rMin = Field(s.RMin, true, "Сопротивление R источника", place);
            const auto xMin = Field(s.XMin, true, "Сопротивление X источника", place);
            const auto rMax = Field(s.RMax, true, "Сопротивление R источника", place);
            // The last of the four numbers is followed by a field only when the source has its own
            // voltage; MakeIp uses the same condition.
            const auto xMax = Field(s.XMax, s.U != 0, "Сопротивление X источника", place);
            if (rMax && xMax && !PairAccepted(EngineValue(*rMax), EngineValue(*xMax)))
                Problem(
                    "Сопротивления R и X источника в максимальном режиме должны быть оба больше нуля или оба "
                    "равны нулю.",
                    place);
            if (rMin && xMin && !PairAccepted(EngineValue(*rMin), EngineValue(*xMin)))
                Problem(
                    "Сопротивления R и X источника в минимальном режиме должны быть оба больше нуля или оба "
                    "равны нулю.",
                    place);
            // Zero is accepted and means that the source has no voltage of its own; EngineVoltage
            // shows which one then applies. Written as a negated list, the test also refuses NaN.
            if (!(s.U == 0 || s.U == 6 || s.U == 10 || s.U == 20 || s.U == 35))
                Problem("Напряжение источника " + platform::FloatToStr(s.U)
                        + " кВ не подходит для расчёта: допустимы 6, 10, 20 и 35 кВ.",
                    place);
        }
    }

    // A pair such as 0.5 and 0 is refused, as is a negative value. A pair of zeros passes here for
    // any source in the list, but CheckSupply refuses it for the sources that feed the mode.
    static bool PairAccepted(float r, float x) { return (r > 0 && x > 0) || (r == 0 && x == 0); }

    void CheckLine(const PlannedLine& planned)
    {
        const TSource& source = *planned.Source;
        const TLine& line = *planned.Line;
        const TParcelList& parcels = line.Parcels;
        const int count = parcels.GetCount();
        if (planned.LineIndex >= kMaxLinesPerSource)
            Problem("Линия стоит в списке линий источника под номером "
                    + std::to_string(planned.LineIndex + 1)
                    + ": расчётная программа принимает не более 16 линий источника.",
                LinePlace(source, line));
        if (count == 0) {
            Problem("В линии нет участков.", LinePlace(source, line));
            return;
        }
        if (count > kMaxSections)
            Problem(
                "В линии " + std::to_string(count) + " участков: расчётная программа принимает не более 300.",
                LinePlace(source, line));

        // Each section on a ring, or hanging from one, fails to reach the head. The flag limits
        // this to one message per line.
        bool ringReported = false;
        for (int j = 0; j < count; ++j) {
            const TParcel& p = parcels.Items(j);
            const std::string place = SectionPlace(source, line, p);
            // Points are identified by the end name alone, and IndexOfEnd returns a single section
            // for a name. With two equal names, start points, link ends and the cut-off node could
            // all resolve to the wrong section. The section that the lookup returns passes and the
            // others with that name are reported.
            const int same = parcels.IndexOfEnd(p.EndName);
            if (same != j)
                Problem("Конечная точка " + Quoted(p.EndName.str()) + " есть и у участка ("
                        + parcels.Items(same).StartName.str() + " - " + p.EndName.str()
                        + "): названия конечных точек линии должны быть разными.",
                    place);

            // A start point that is no section's end is the line head, node 0:
            // the first section's start, whatever its name (a project file
            // gives the line "101" and its first section the start "0101").
            const int parent = parcels.IndexOfEnd(p.StartName);
            // The first section must have no parent and all the others must have one. A later
            // section without a parent either leaves the head a second time or starts at an
            // unknown point, and IsHeadName chooses between the two messages. One with a parent
            // still has to lead back to the head.
            if (parent < 0 && j != 0) {
                if (IsHeadName(p.StartName.str(), line, parcels))
                    Problem(
                        "Участок отходит от головы линии, но стоит в линии не первым: от головы линии может "
                        "отходить только первый участок.",
                        place);
                else
                    Problem("Начальная точка " + Quoted(p.StartName.str())
                            + " участка не найдена среди конечных точек линии.",
                        place);
            } else if (parent >= 0 && j == 0)
                Problem("Первый участок линии должен отходить от её головы " + Quoted(line.Name.str()) + ".",
                    place);
            else if (parent >= 0 && !ringReported && !ReachesHead(parcels, j)) {
                Problem("Участок не связан с головой линии: участки образуют кольцо.", place);
                ringReported = true;
            }

            // The second argument matches the condition in MakeLin, where the length is followed
            // by a wire field only if a wire is given. A length that turns into 0 in its field is
            // refused along with zero and negative ones.
            if (const auto length = Field(p.Length, !p.Wire.empty(), "Длина участка", place);
                length && !(EngineValue(*length) > 0))
                Problem("Длина участка должна быть больше нуля.", place);
            // Later sections may leave the wire empty; their "lin" record then ends after the
            // length.
            if (j == 0 && p.Wire.empty())
                Problem("Не указана марка провода первого участка линии.", place);
            CheckWire(p.Wire, place);
            CheckLoad(p, place);
        }
    }

    // The name of the line head: the first section's start, or the line's name
    // with or without leading zeros.
    static bool IsHeadName(const std::string& name, const TLine& line, const TParcelList& parcels)
    {
        // Decides only which message a stray section gets, not whether it is accepted. Items(0)
        // exists because CheckLine has already returned for a line without sections.
        return name == parcels.Items(0).StartName.str() || line.StartsAtHead(name);
    }

    // Follows the start points towards the head; false when they go round.
    static bool ReachesHead(const TParcelList& parcels, int section)
    {
        // A path without a ring passes each section at most once, so one lookup more than there
        // are sections is enough. In a chain of 3 sections the third lookup from the far end finds
        // no parent and gives true. Two sections that start at each other's ends alternate until
        // the steps run out.
        for (int steps = 0; steps <= parcels.GetCount(); ++steps) {
            const int parent = parcels.IndexOfEnd(parcels.Items(section).StartName);
            if (parent < 0)
                return true;
            section = parent;
        }
        return false;
    }

    // A wire the catalogue lacks, or whose record holds a value no wire has:
    // a negative resistance gave negative voltage losses in the report.
    void CheckWire(const std::string& wire, const std::string& place)
    {
        // An empty name is not judged here, because whether a wire may be missing depends on the
        // place; CheckLine and CheckLink report that themselves.
        if (wire.empty())
            return;
        const int row = catalogues_.Wires.IndexOfName(wire);
        if (row < 0)
            Problem("Провод <" + wire + "> отсутствует в справочнике проводов.", place);
        else if (const auto values = WireValuesProblem(catalogues_.Wires.Items(row)))
            Problem("У провода <" + wire + "> в справочнике " + *values, place);
    }

    void CheckLoad(const TParcel& p, const std::string& place)
    {
        if (p.Category.empty()) {
            // No consumer row: the load would drop out of the calculation.
            if (p.Power > 0)
                Problem("У нагрузки мощностью " + platform::FloatToStr(p.Power)
                        + " кВА не задан шифр графика нагрузок: она не вошла бы в расчёт.",
                    place);
            // Leaves before the consumer is counted, in step with MakeIp, which writes no row for
            // a section without a category. A point without load is therefore valid.
            return;
        }
        // Counted even if the code turns out to be wrong, so that a mistyped code does not also
        // bring the message that the mode has no consumers at all.
        ++consumers_;
        // Trailing blanks are removed from a copy for parsing only. MakeIp writes the category as
        // it was entered, so the width test measures the original text, blanks included.
        std::string category = p.Category;
        while (!category.empty() && category.back() == ' ')
            category.pop_back();
        const auto code = platform::ParseInt32(category);
        if (!code || *code < -kMaxCategory || *code > kMaxCategory || *code == 0
            || platform::Utf8Length(p.Category) > EngineFieldWidth(true))
            Problem("Шифр графика нагрузок " + Quoted(p.Category)
                    + " не подходит для расчёта: допустимы целые числа от 1 до 32.",
                place);
        // The power is followed by a field only when a transformer is named, as in MakeIp.
        if (const auto power = Field(p.Power, !p.Trans.empty(), "Мощность нагрузки", place);
            power && !(EngineValue(*power) > 0))
            Problem("Мощность нагрузки должна быть больше нуля.", place);
        if (!p.Trans.empty()) {
            // The order of the tests matters: Items needs a valid row, and a missing rated power
            // gets its own message before the other values are examined.
            const int row = catalogues_.Trans.IndexOfName(p.Trans);
            if (row < 0)
                Problem("Трансформатор <" + p.Trans + "> отсутствует в справочнике трансформаторов.", place);
            else if (catalogues_.Trans.Items(row).RatedPower == 0)
                Problem("У трансформатора <" + p.Trans + "> в справочнике не указана номинальная мощность.",
                    place);
            // A U k of -5 % gave a negative current at the 0.4 kV busbars.
            else if (const auto values = TransValuesProblem(catalogues_.Trans.Items(row)))
                Problem("У трансформатора <" + p.Trans + "> в справочнике " + *values, place);
        }
    }

    // The source that feeds the mode; with two lines, both must share its voltage.
    void CheckSupply()
    {
        // Supply problems concern the mode as a whole, so they name the back-up mode, or the line
        // when it is calculated alone.
        const PlannedLine& first = plan_.Lines.front();
        const std::string place = plan_.Backup ? ModePlace(plan_.BackupOwner, *plan_.Backup)
                                               : LinePlace(*first.Source, *first.Line);
        // The count runs over both lines of a back-up mode, so one of them may have no consumers.
        if (consumers_ == 0)
            Problem("Ни у одной нагрузки режима не задан шифр графика нагрузок: рассчитывать нечего.", place);
        // A pair of zero impedance gives the engine infinite currents: it
        // prints asterisks at the source bus and computes every branch as if
        // the supply had no impedance. The engine itself tests only the X of
        // its first pair, of the first line's source.
        std::vector<const TSource*> supplies;
        // Two lines of one source would otherwise give the same message twice.
        for (const PlannedLine& line : plan_.Lines)
            if (std::find(supplies.begin(), supplies.end(), line.Source) == supplies.end())
                supplies.push_back(line.Source);
        for (const TSource* s : supplies) {
            const std::pair<const char*, std::array<double, 2>> pairs[]
                = { { "минимальном", { s->RMin, s->XMin } }, { "максимальном", { s->RMax, s->XMax } } };
            for (const auto& [regime, rx] : pairs) {
                // Zero is judged by the field text, so an impedance too small for its field counts
                // as zero as well. A value that has no text is passed over here.
                const auto r = EngineNumberText(rx[0], EngineFieldWidth(true));
                const auto x = EngineNumberText(rx[1], EngineFieldWidth(true));
                if (r && x && EngineValue(*r) == 0 && EngineValue(*x) == 0)
                    Problem("Сопротивления R и X источника " + Quoted(s->Name.str()) + " в " + regime
                            + " режиме равны нулю: токи короткого замыкания не рассчитать.",
                        place);
            }
        }
        if (plan_.Lines.size() == 2) {
            // Compares the voltages that take effect, so a source without its own voltage can
            // still match another one.
            const int u1 = EngineVoltage(first.Source);
            const int u2 = EngineVoltage(plan_.Lines[1].Source);
            if (u1 != u2)
                Problem("Линии " + Quoted(first.Line->Name.str()) + " (" + std::to_string(u1) + " кВ) и "
                        + Quoted(plan_.Lines[1].Line->Name.str()) + " (" + std::to_string(u2)
                        + " кВ) питаются от разных напряжений.",
                    place);
        }
    }

    // A source without a voltage gets the previous source's (10 kV for the first).
    int EngineVoltage(const TSource* wanted) const
    {
        // The walk has to begin at the top of the list, since a missing voltage depends on the
        // sources before it. Voltages 0, 6 and 0 take effect as 10, 6 and 6, so reordering the
        // sources can change a result.
        int previous = 10;
        for (int i = 0; i < sources_.GetCount(); ++i) {
            const TSource& s = sources_.Items(i);
            const int u = s.U == 0 ? previous : static_cast<int>(s.U);
            // Compares addresses, so the pointer must refer to an element of this very list and
            // not to a copy.
            if (&s == wanted)
                return u;
            previous = u;
        }
        return previous;
    }

    // Needs both lines in the plan. The link runs from a point of the first line to a point of the
    // second, so each end is looked up in its own line only.
    void CheckLink()
    {
        const TModeWork& mode = *plan_.Backup;
        const std::string place = ModePlace(plan_.BackupOwner, mode);
        const TLine& from = *plan_.Lines[0].Line;
        const TLine& to = *plan_.Lines[1].Line;
        if (mode.JumperStart.empty())
            Problem("Не указана точка начала перемычки.", place);
        else if (from.Parcels.IndexOfEnd(mode.JumperStart) < 0)
            Problem("Точка начала перемычки " + Quoted(mode.JumperStart)
                    + " не найдена среди конечных точек линии " + Quoted(from.Name.str()) + ".",
                place);
        if (mode.JumperEnd.empty())
            Problem("Не указана точка конца перемычки.", place);
        else if (to.Parcels.IndexOfEnd(mode.JumperEnd) < 0)
            Problem("Точка конца перемычки " + Quoted(mode.JumperEnd)
                    + " не найдена среди конечных точек линии " + Quoted(to.Name.str()) + ".",
                place);
        if (const auto length = Field(mode.JumperLength, LinkLengthFollowed(mode), "Длина перемычки", place);
            length && !(EngineValue(*length) > 0))
            Problem("Длина перемычки должна быть больше нуля.", place);
        if (mode.JumperWire.empty())
            Problem("Не указана марка провода перемычки.", place);
        else
            CheckWire(mode.JumperWire, place);
        // The cut-off node is optional and may lie on either line; it is a problem only when
        // neither of them has it.
        if (!mode.CutNode.empty() && from.Parcels.IndexOfEnd(mode.CutNode) < 0
            && to.Parcels.IndexOfEnd(mode.CutNode) < 0)
            Problem("Точка отключения " + Quoted(mode.CutNode) + " не найдена среди конечных точек линий "
                    + Quoted(from.Name.str()) + " и " + Quoted(to.Name.str()) + ".",
                place);
        // Must be whole because MakeReg writes it through WholeText, which would drop a fraction.
        // Zero means no change and leaves the field empty.
        if (!IsWhole(mode.LoadChange) || mode.LoadChange < 0 || mode.LoadChange > 100)
            Problem("Изменение нагрузки " + platform::FloatToStr(mode.LoadChange)
                    + " % не подходит для расчёта: допустимы целые числа от 0 до 100.",
                place);
    }

    void CheckVdts()
    {
        // The limit is for the mode, so the count continues over both lines.
        int count = 0;
        for (const PlannedLine& planned : plan_.Lines) {
            const TParcelList& parcels = planned.Line->Parcels;
            for (int j = 0; j < parcels.GetCount(); ++j) {
                const TParcel& p = parcels.Items(j);
                if (!p.HasVdt())
                    continue;
                ++count;
                const std::string place = SectionPlace(*planned.Source, *planned.Line, p);
                // Its start would be node 0 (K), where the engine's head section
                // starts at the source: the engine would not find the VDT.
                if (parcels.IndexOfEnd(p.StartName) < 0)
                    Problem(
                        "ВДТ стоит на головном участке линии, а расчётная программа учитывает ВДТ только на "
                        "участках за ним: перенесите ВДТ на другой участок.",
                        place);
                // Measured from the start of the section, with both ends allowed. The field test
                // takes the distances to both ends at two decimals: 0.4 km into a section of 1.5
                // km gives 0.40 and 1.10.
                const double position = p.Vdt->Position;
                if (!(position >= 0 && position <= p.Length))
                    Problem("Место ВДТ " + platform::FloatToStr(position) + " км лежит вне участка длиной "
                            + platform::FloatToStr(p.Length) + " км.",
                        place);
                else if (platform::FormatFixed(position, 2).size() > EngineFieldWidth(true)
                    || platform::FormatFixed(p.Length - position, 2).size() > EngineFieldWidth(true))
                    Problem("Место ВДТ " + platform::FloatToStr(position)
                            + " км не помещается в поле из 9 знаков.",
                        place);
                // The brand's row only: its R and X are not looked at, as the
                // engine does not read the VDT catalogue in these runs ("ip"
                // ends without the empty line after the VDT rows that would
                // make it) and takes them as 0.
                if (!p.Vdt->Brand.empty() && catalogues_.Vdts.IndexOfName(p.Vdt->Brand) < 0)
                    Problem("Трансформатор ВДТ <" + p.Vdt->Brand
                            + "> отсутствует в справочнике трансформаторов ВДТ.",
                        place);
                // Widening to long long first keeps std::abs defined for the most negative 32-bit
                // value too.
                if (std::abs(static_cast<long long>(p.Vdt->Setting)) > 100000000)
                    Problem(
                        "Ступень ВДТ " + std::to_string(p.Vdt->Setting) + " не подходит для расчёта.", place);
            }
        }
        if (count > kMaxVdts) {
            const PlannedLine& first = plan_.Lines.front();
            Problem("В режиме " + std::to_string(count) + " ВДТ: расчётная программа принимает не более 5.",
                plan_.Backup ? ModePlace(plan_.BackupOwner, *plan_.Backup)
                             : LinePlace(*first.Source, *first.Line));
        }
    }

    // These references are not owned; Make uses the checker as a temporary, so the arguments
    // outlive it.
    const TSourceList& sources_;
    const ModePlan& plan_;
    bool withVdt_;
    const TEngineCatalogues& catalogues_;
    // Sections with a category, counted by CheckLoad over all lines of the plan and read by
    // CheckSupply.
    int consumers_ = 0;
    std::vector<std::string> problems_;
};

// Only called once the mode passed its checks: every field fits.
std::string Number(double value, bool followed)
{
    // Throws std::bad_optional_access if the value does not fit. The flag must therefore be the
    // one the matching Field call in ModeCheck used; when a record gains a field, change both
    // places.
    return EngineNumberText(value, EngineFieldWidth(followed)).value();
}

// Catalogue entries are referred to by position, counted from 1, so the numbers hold only for a
// catalogue in this same order. An unknown name would silently become row 0, which is why
// ModeCheck looks up the names first.
template<class List> std::string Row(const List& list, const std::string& brand)
{
    return std::to_string(list.IndexOfName(brand) + 1);
}

// Writes the source rows, an empty line and the consumer rows of all planned lines; with VDTs,
// another empty line and their rows follow.
std::string MakeIp(
    const TSourceList& sources, const ModePlan& plan, bool withVdt, const TEngineCatalogues& catalogues)
{
    platform::TextWriter ip(platform::CodePage::Cp1251);
    // The engine takes its first pair for the minimum regime (in its currents
    // and in its messages) and the second for the maximum: the minimum-regime
    // group goes first. Written the other way round, every report showed the
    // maximum-regime currents under the minimum regime and the reverse.
    for (int i = 0; i < sources.GetCount(); ++i) {
        const TSource& s = sources.Items(i);
        // The name fills exactly 21 columns and has no comma after it, so the source number starts
        // in column 22. It is cut by characters and not bytes, which keeps a Cyrillic letter in
        // UTF-8 from being split.
        std::string row = PadRight21(platform::Utf8Left(s.Name.str(), kSourceNameWidth))
            + std::to_string(EngineSourceNumber(s)) + "," + Number(s.RMin, true) + "," + Number(s.XMin, true)
            + "," + Number(s.RMax, true) + "," + Number(s.XMax, s.U != 0);
        // A source without a voltage gets a shorter row and not a 0, and then takes the voltage of
        // the one before it.
        if (s.U != 0)
            row += "," + WholeText(s.U);
        ip.WriteLine(row);
    }
    ip.WriteLine("");
    for (const PlannedLine& line : plan.Lines) {
        const TParcelList& parcels = line.Line->Parcels;
        for (int j = 0; j < parcels.GetCount(); ++j) {
            const TParcel& p = parcels.Items(j);
            // Skipped sections still keep their node numbers, because EndNode works from the
            // section index. The numbers in the consumer rows may therefore have gaps.
            if (p.Category.empty())
                continue;
            std::string row = std::to_string(EndNode(line, j)) + "," + p.Category + ","
                + Number(p.Power, !p.Trans.empty());
            if (!p.Trans.empty())
                row += "," + Row(catalogues.Trans, p.Trans);
            ip.WriteLine(row);
        }
    }
    if (withVdt) {
        ip.WriteLine("");
        // Declared outside the loop so that the calls for both lines share one counter.
        int counter = 0;
        for (const PlannedLine& line : plan.Lines)
            line.Line->Parcels.SaveVdtRows(ip, line.NodeOffset, counter, catalogues.Vdts);
    }
    return ip.Bytes();
}

// Writes one record per section: start, end node, length and, if given, the row of the wire. The
// header mark is a single byte that is not valid UTF-8 by itself, so the rows go through
// WriteRawLine.
std::string MakeLin(const ModePlan& plan, const TEngineCatalogues& catalogues)
{
    platform::TextWriter lin(platform::CodePage::Cp1251);
    for (std::size_t b = 0; b < plan.Lines.size(); ++b) {
        const PlannedLine& line = plan.Lines[b];
        // The empty line stands only between the two lines of a back-up mode, not before the first
        // or after the last.
        if (b > 0)
            lin.WriteRawLine("");
        const TParcelList& parcels = line.Line->Parcels;
        for (int j = 0; j < parcels.GetCount(); ++j) {
            const TParcel& p = parcels.Items(j);
            // The first section carries the mark and the line code in place of a start node. For a
            // line with offset 4, the first record has end node 5, and a second section that
            // continues from there begins with "5,6,".
            std::string row = j == 0
                ? std::string(1, kLineHeaderMark) + line.Source->LineCode(line.LineIndex) + ","
                : std::to_string(StartNode(line, p)) + ",";
            row += std::to_string(EndNode(line, j)) + "," + Number(p.Length, !p.Wire.empty());
            if (!p.Wire.empty())
                row += "," + Row(catalogues.Wires, p.Wire);
            lin.WriteRawLine(row);
        }
    }
    return lin.Bytes();
}

// Builds a single record without a line end. A line alone is just its line code; a back-up mode
// adds the second line's code, the two link nodes, the link's length and wire, the cut-off node
// and the load change.
std::string MakeReg(const ModePlan& plan, const TEngineCatalogues& catalogues)
{
    const PlannedLine& from = plan.Lines.front();
    std::string reg = from.Source->LineCode(from.LineIndex);
    if (!plan.Backup)
        return reg;
    const PlannedLine& to = plan.Lines[1];
    const TModeWork& mode = *plan.Backup;
    // The first line always has offset 0, so only the node on the second line needs its offset
    // added. Both end points exist, as CheckLink has found them.
    std::vector<std::string> fields { to.Source->LineCode(to.LineIndex),
        std::to_string(from.Line->Parcels.IndexOfEnd(mode.JumperStart) + 1),
        std::to_string(to.Line->Parcels.IndexOfEnd(mode.JumperEnd) + 1 + to.NodeOffset) };
    fields.push_back(mode.JumperLength != 0 ? Number(mode.JumperLength, LinkLengthFollowed(mode)) : "");
    fields.push_back(mode.JumperWire.empty() ? "" : Row(catalogues.Wires, mode.JumperWire));
    std::string cut;
    if (!mode.CutNode.empty()) {
        // A name found on both lines means the point on the first one, because that line is
        // searched first.
        if (const int j = from.Line->Parcels.IndexOfEnd(mode.CutNode); j >= 0)
            cut = std::to_string(EndNode(from, j));
        else if (const int k = to.Line->Parcels.IndexOfEnd(mode.CutNode); k >= 0)
            cut = std::to_string(EndNode(to, k));
    }
    fields.push_back(cut);
    // With no cut-off node and a change of 20 the record ends in ",,20". With neither, the loop
    // below removes both fields and the record ends after the wire.
    fields.push_back(mode.LoadChange != 0 ? WholeText(mode.LoadChange) : "");
    // Fields keep their columns: an empty one is written while a later one has
    // a value; the record ends after the last value.
    while (fields.size() > 3 && fields.back().empty())
        fields.pop_back();
    for (const std::string& field : fields)
        reg += "," + field;
    return reg;
}

// The one way into the writers: no text is made unless the complete check found nothing.
TEngineInput Make(
    const TSourceList& sources, const ModePlan& plan, bool withVdt, const TEngineCatalogues& catalogues)
{
    std::vector<std::string> problems = ModeCheck(sources, plan, withVdt, catalogues).Run();
    if (!problems.empty())
        throw EEngineInputError(std::move(problems));
    return { MakeIp(sources, plan, withVdt, catalogues), MakeLin(plan, catalogues),
        MakeReg(plan, catalogues) };
}

// Finds the mode by address, since two sources may list modes with equal names. For a copy of a
// mode the result is null, and messages then leave the source out.
const TSource* OwnerOf(const TSourceList& sources, const TModeWork& mode)
{
    for (int i = 0; i < sources.GetCount(); ++i) {
        const TModeWorkList& modes = sources.Items(i).ModeWorks;
        for (int m = 0; m < modes.GetCount(); ++m)
            if (&modes.Items(m) == &mode)
                return &sources.Items(i);
    }
    return nullptr;
}

// Separates the problems with an empty line, as each one may itself cover several lines.
std::string JoinProblems(const std::vector<std::string>& problems)
{
    std::string text;
    for (const std::string& problem : problems)
        text += (text.empty() ? "" : "\n\n") + problem;
    return text;
}

} // namespace

// The base class is initialised before problems_, so the joined text is made while the argument
// still holds its strings; only then is it moved.
EEngineInputError::EEngineInputError(std::vector<std::string> problems)
    : EModelError(JoinProblems(problems))
    , problems_(std::move(problems))
{
}

// Returns a message when the name matches two lines or more, searching one source or, with a null
// Source, all of them. No match at all also gives nothing, so the caller still has to deal with a
// missing line.
std::optional<std::string> AmbiguousLineProblem(
    const TSourceList& Sources, const TSource* Source, const std::string& Name)
{
    std::vector<std::string> found;
    for (int s = 0; s < Sources.GetCount(); ++s) {
        const TSource& candidate = Sources.Items(s);
        if (Source && &candidate != Source)
            continue;
        for (const int l : candidate.Lines.IndexesAlike(Name))
            found.push_back(Quoted(candidate.Lines.Items(l).Name.str()) + " (источник "
                + Quoted(candidate.Name.str()) + ", линия " + std::to_string(l + 1) + " в списке)");
    }
    if (found.size() < 2)
        return std::nullopt;
    std::string lines;
    // Joins the matches as a sentence: commas between them and "и" before the last, so three read
    // "A, B и C".
    for (std::size_t i = 0; i < found.size(); ++i)
        lines += (i == 0 ? "" : i + 1 == found.size() ? " и " : ", ") + found[i];
    return "Номеру линии " + Quoted(Name) + " соответствуют несколько линий: " + lines
        + ". Дайте линиям разные номера (нули в начале номера и пробелы не учитываются).";
}

// Both indices must be valid, as they are used without a test. With no back-up mode set, the
// checks of the link and of a shared voltage are left out.
TEngineInput MakeLineModeInput(const TSourceList& Sources, int SourceIndex, int LineIndex, bool WithVdt,
    const TEngineCatalogues& Catalogues)
{
    const TSource& source = Sources.Items(SourceIndex);
    ModePlan plan;
    plan.Lines.push_back({ &source, &source.Lines.Items(LineIndex), LineIndex, 0 });
    return Make(Sources, plan, WithVdt, Catalogues);
}

// Looks for both lines in the whole source list, so the link may join lines of different sources.
// Lookup problems for both names are gathered and thrown before the full check, which needs both
// lines.
TEngineInput MakeBackupModeInput(
    const TSourceList& Sources, const TModeWork& Mode, bool WithVdt, const TEngineCatalogues& Catalogues)
{
    ModePlan plan;
    plan.Backup = &Mode;
    plan.BackupOwner = OwnerOf(Sources, Mode);
    const std::string place = ModePlace(plan.BackupOwner, Mode);
    std::vector<std::string> problems;
    for (const std::string& name : { Mode.From.str(), Mode.To.str() }) {
        if (const auto ambiguous = AmbiguousLineProblem(Sources, nullptr, name)) {
            // Said once when both names find the same lines.
            if (std::find(problems.begin(), problems.end(), *ambiguous + place) == problems.end())
                problems.push_back(*ambiguous + place);
            continue;
        }
        // Two steps: first the source that has such a line, then the line's position within that
        // source.
        const int s = Sources.IndexOfLine(name);
        if (s < 0) {
            problems.push_back("Линия " + name + " отсутствует." + place);
            continue;
        }
        const TSource& source = Sources.Items(s);
        const int l = source.Lines.IndexOfName(name);
        plan.Lines.push_back({ &source, &source.Lines.Items(l), l, 0 });
    }
    // Comparing pointers also catches one line given under two spellings. The test for no problems
    // must stay first: after a failed lookup the plan may hold fewer than two lines.
    if (problems.empty() && plan.Lines[0].Line == plan.Lines[1].Line)
        problems.push_back("Режим соединяет перемычкой линию " + Mode.From.str() + " саму с собой." + place);
    if (!problems.empty())
        throw EEngineInputError(std::move(problems));
    // The first line uses the nodes 0 to its section count, so the second line's head takes the
    // next free number. This can be set only once both lines are known.
    plan.Lines[1].NodeOffset = plan.Lines[0].Line->Parcels.GetCount() + 1;
    return Make(Sources, plan, WithVdt, Catalogues);
}

// The mode's To name decides the kind: filled in, it is a back-up mode; empty, the From line is
// calculated alone.
TEngineInput MakeModeInput(const TSourceList& Sources, int SourceIndex, int ModeIndex, bool WithVdt,
    const TEngineCatalogues& Catalogues)
{
    const TSource& source = Sources.Items(SourceIndex);
    const TModeWork& mode = source.ModeWorks.Items(ModeIndex);
    if (!mode.To.empty())
        return MakeBackupModeInput(Sources, mode, WithVdt, Catalogues);
    // A line alone is looked up only in the source that lists the mode, so an equal name in
    // another source does not make it ambiguous.
    if (const auto ambiguous = AmbiguousLineProblem(Sources, &source, mode.From.str()))
        throw EEngineInputError({ *ambiguous + ModePlace(&source, mode) });
    const int line = source.Lines.IndexOfName(mode.From.str());
    if (line < 0)
        throw EEngineInputError({ "Линия " + mode.From.str() + " отсутствует." + ModePlace(&source, mode) });
    return MakeLineModeInput(Sources, SourceIndex, line, WithVdt, Catalogues);
}

// The three texts belong together, sharing node numbers and line codes, so they are handed over in
// one call and not written one by one.
void SaveEngineInput(const TEngineInput& Input, const std::filesystem::path& Folder)
{
    const platform::TFileContents files[]
        = { { Folder / "ip", Input.Ip }, { Folder / "lin", Input.Lin }, { Folder / "reg", Input.Reg } };
    platform::WriteFilesAtomically(files);
}

} // namespace model
