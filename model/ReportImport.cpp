#include "ReportImport.h"

#include "model/StrUtils.h"
#include "platform/CodePage.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"
#include "xls/XLSFile.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace model {

namespace {

// The report's fixed columns: position (from 1) and length in a line as read.
struct Window {
    int Position;
    int Length;
};
constexpr Window StartNode { 3, 8 };
constexpr Window EndNode { 12, 8 };
constexpr Window BackupLength { 21, 7 };
// The wire brand is 9 characters wide; the whole of it is taken.
constexpr Window WireBrand { 29, 9 };
constexpr Window MaxPower { 38, 10 };
constexpr Window MaxCurrent { 49, 9 };
constexpr Window VoltageLoss { 58, 6 };
constexpr Window Currents[4] { { 65, 6 }, { 72, 6 }, { 79, 6 }, { 86, 6 } };
// The transformer brand, 9 characters wide like the wire's.
constexpr Window BackupTransBrand { 93, 9 };
constexpr Window BusbarCurrent { 102, 7 };
constexpr Window AllowedLoss { 109, 7 };
constexpr Window OverloadMarker { 117, 3 };

// A fault of the report itself: the import stops and says where.
class EReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Field(std::string_view line, Window w)
{
    return platform::Utf8Mid(
        line, static_cast<std::size_t>(w.Position - 1), static_cast<std::size_t>(w.Length));
}

// The report's lines (CP866) as UTF-8, with the position for messages.
class ReportReader {
public:
    explicit ReportReader(std::string_view bytes)
        : reader_(std::string(bytes), platform::CodePage::Cp866)
    {
    }
    bool Eof() const { return reader_.Eof(); }
    std::string Next()
    {
        if (reader_.Eof())
            throw EReportError(
                "отчёт программы расчёта обрывается после строки " + std::to_string(reader_.LineNumber()));
        return reader_.ReadLine();
    }
    void Skip(int count)
    {
        for (int i = 0; i < count; ++i)
            Next();
    }
    // The next line of the table, or false at the empty line that ends it. A
    // report without that line was cut short.
    bool NextTableLine(std::string& line)
    {
        line = Next();
        return !Trim(line).empty();
    }
    int LineNumber() const { return reader_.LineNumber(); }

private:
    platform::TextReader reader_;
};

void SetText(xls::TSheet& sheet, int row, int column, const std::string& text)
{
    if (!text.empty())
        ReportCell(sheet, row, column).SetValue(xls::TVariant(text));
}

void SetNumber(xls::TSheet& sheet, int row, int column, double value)
{
    ReportCell(sheet, row, column).SetValue(xls::TVariant(value));
}

std::vector<std::string> TitleWords(const std::string& title)
{
    auto words = SplitToStrArray(title, ' ');
    if (words.size() < 3)
        throw EReportError("нет заголовка отчёта");
    return words;
}

std::string TitleHead(const std::vector<std::string>& words)
{
    return words[0] + " " + words[1] + " " + words[2];
}

// The 15 head maxima as whole numbers.
void ImportMaxima(xls::TSheet& sheet, const std::string& line)
{
    using namespace report_layout;
    for (int j = 1; j <= 15; ++j) {
        const std::string text = Trim(Field(line, { 7 * j + 6, 6 }));
        if (text.empty())
            continue;
        if (IsOverflowField(text)) {
            SetText(sheet, MaximaRow, MaximaFirstColumn + j - 1, text);
            continue;
        }
        const auto value = platform::ParseFloat(text);
        if (!value || std::abs(*value) > 2e9)
            throw EReportError("нагрузочный максимум \"" + text + "\" не является числом");
        ReportCell(sheet, MaximaRow, MaximaFirstColumn + j - 1)
            .SetValue(xls::TVariant(static_cast<std::int32_t>(std::lround(*value))));
    }
}

void ImportBus(xls::TSheet& sheet, const std::string& line)
{
    using namespace report_layout;
    for (int i = 0; i < 4; ++i)
        SetCellFloat(sheet, BusRow, BusFirstColumn + i, Field(line, Currents[i]));
}

// Columns 4 to 11 and 13 to 15 of a branch row: the figures of the report.
void ImportFigures(xls::TSheet& sheet, int row, const std::string& line)
{
    SetText(sheet, row, 4, Trim(Field(line, WireBrand)));
    SetCellFloat(sheet, row, 5, Field(line, MaxPower));
    SetCellFloat(sheet, row, 6, Field(line, MaxCurrent));
    // A rise of the voltage (behind a VDT) is a negative loss and keeps its
    // sign: shown as a loss it read as a voltage far below the limits. The
    // engine prints two decimals; what rounds to zero is a plain 0, never -0.
    const std::string loss = Trim(Field(line, VoltageLoss));
    if (const auto value = platform::ParseFloat(loss))
        SetNumber(sheet, row, 7, std::abs(*value) < 0.005 ? 0.0 : *value);
    else
        SetCellFloat(sheet, row, 7, loss);
    for (int i = 0; i < 4; ++i)
        SetCellFloat(sheet, row, 8 + i, Field(line, Currents[i]));
    SetCellFloat(sheet, row, 13, Field(line, BusbarCurrent));
    SetCellFloat(sheet, row, 14, Field(line, AllowedLoss));
    if (Field(line, OverloadMarker).find('*') != std::string::npos)
        SetText(sheet, row, 15, "*");
}

bool IsVdtField(const std::string& field)
{
    return field.rfind("vdt", 0) == 0;
}

// The VDT number of a "vdt<k>" field.
int VdtNumber(const std::string& field)
{
    if (field.size() < 4 || field[3] < '1' || field[3] > '9')
        throw EReportError("неверная метка ВДТ \"" + field + "\"");
    return field[3] - '0';
}

std::string VdtName(const TVdt& vdt, int k)
{
    return vdt.Caption.empty() ? "vdt" + std::to_string(k) : vdt.Caption.str();
}

struct FoundVdt {
    const TParcel* Parcel = nullptr;
    int Number = 0;
};

// The k-th VDT over the lines in order (the engine numbers them so).
FoundVdt FindVdt(const std::string& field, std::initializer_list<const TLine*> lines)
{
    const int k = VdtNumber(field);
    int counter = 0;
    for (const TLine* line : lines) {
        const int index = line->Parcels.IndexOfNthVdt(k, counter);
        if (index >= 0)
            return { &line->Parcels.Items(index), k };
    }
    throw EReportError("в расчёте нет ВДТ номер " + std::to_string(k));
}

int NodeNumber(const std::string& field)
{
    const auto n = platform::ParseInt32(field);
    if (!n)
        throw EReportError("номер узла \"" + field + "\" не является целым числом");
    return *n;
}

template<class Body> TReportImportResult Guarded(ReportReader& reader, Body body)
{
    TReportImportResult result;
    try {
        body(result);
        result.Complete = true;
    } catch (const std::exception& e) {
        result.Error = "Ошибка в отчёте программы расчёта (строка " + std::to_string(reader.LineNumber())
            + "): " + e.what();
    }
    return result;
}

// Letters of the Latin and Cyrillic alphabets in lower case, for comparing
// sheet names as Excel does.
std::u32string FoldedName(std::string_view name)
{
    std::u32string text = platform::Utf8ToU32(name);
    for (char32_t& c : text) {
        if ((c >= U'A' && c <= U'Z') || (c >= U'\u0410' && c <= U'\u042F'))
            c += 0x20;
        else if (c == U'\u0401')
            c = U'\u0451';
    }
    return text;
}

// Excel's limit for the length of a sheet name.
constexpr std::size_t SheetNameLimit = 31;

} // namespace

std::string FreeSheetName(const xls::TSheets& sheets, const std::string& wanted, const xls::TSheet* renamed)
{
    std::string name = wanted;
    for (char& c : name)
        if (xls::ForbiddenSheetNameChars.find(c) != std::string_view::npos)
            c = '_';
    const auto taken = [&](const std::string& candidate) {
        const std::u32string folded = FoldedName(candidate);
        for (int i = 0; i < sheets.Count(); ++i) {
            const xls::TSheet& sheet = sheets.GetItem(i);
            if (&sheet != renamed && FoldedName(sheet.Name()) == folded)
                return true;
        }
        return false;
    };
    if (!taken(name))
        return name;
    // One of the first Count + 1 suffixes is free.
    for (int k = 2;; ++k) {
        const std::string suffix = " (" + std::to_string(k) + ")";
        const std::size_t room = SheetNameLimit - platform::Utf8Length(suffix);
        const std::string candidate
            = (platform::Utf8Length(name) > room ? platform::Utf8Left(name, room) : name) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

xls::TCell& ReportCell(xls::TSheet& sheet, int row, int column)
{
    return sheet.Cells().GetItem(row - 1, column - 1);
}

void SetCellFloat(xls::TSheet& sheet, int row, int column, std::string_view text)
{
    const std::string trimmed = Trim(text);
    if (const auto value = platform::ParseFloat(trimmed))
        SetNumber(sheet, row, column, *value);
    else if (IsOverflowField(trimmed))
        SetText(sheet, row, column, trimmed);
}

bool IsOverflowField(std::string_view text)
{
    return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

TReportImportResult ImportLineReport(
    std::string_view printBytes, const TSource& source, const TLine& line, xls::TSheet& sheet)
{
    using namespace report_layout;
    ReportReader reader(printBytes);
    return Guarded(reader, [&](TReportImportResult& result) {
        const auto words = TitleWords(reader.Next());
        SetText(sheet, TitleRow, TitleColumn,
            TitleHead(words) + " ист.пит. " + source.Name.str() + " " + "линия " + line.Name.str());
        sheet.SetName(FreeSheetName(sheet.Workbook().Sheets(), line.Name.str(), &sheet));

        reader.Skip(8);
        ImportMaxima(sheet, reader.Next());
        reader.Skip(8);

        std::string text;
        for (int n = 1; reader.NextTableLine(text); ++n) {
            if (n == 1) {
                ImportBus(sheet, text);
                continue;
            }
            const int row = n + 13;
            const std::string start = NormalizeIntText(Field(text, StartNode));
            const std::string end = NormalizeIntText(Field(text, EndNode));
            if (IsVdtField(end)) {
                // The first half of a VDT section: from its start to the VDT.
                const FoundVdt vdt = FindVdt(end, { &line });
                SetText(sheet, row, 1, vdt.Parcel->StartName.str());
                SetText(sheet, row, 2, VdtName(*vdt.Parcel->Vdt, vdt.Number));
                SetNumber(sheet, row, 3, vdt.Parcel->Vdt->Position);
                SetText(sheet, row, 12, vdt.Parcel->Vdt->Brand);
            } else if (IsVdtField(start)) {
                // The second half: from the VDT to the section's end.
                const FoundVdt vdt = FindVdt(start, { &line });
                SetText(sheet, row, 1, VdtName(*vdt.Parcel->Vdt, vdt.Number));
                SetText(sheet, row, 2, vdt.Parcel->EndName.str());
                // Rounded to what a length holds, so that 1.1 - 0.4 reads 0.7.
                SetNumber(
                    sheet, row, 3, std::round((vdt.Parcel->Length - vdt.Parcel->Vdt->Position) * 1e6) / 1e6);
                SetText(sheet, row, 12, vdt.Parcel->Trans);
            } else {
                const int e = NodeNumber(end);
                if (e < 1 || e > line.Parcels.GetCount())
                    throw EReportError("в линии " + line.Name.str() + " нет узла " + end);
                const TParcel& parcel = line.Parcels.Items(e - 1);
                SetText(sheet, row, 1, parcel.StartName.str());
                SetText(sheet, row, 2, parcel.EndName.str());
                SetNumber(sheet, row, 3, parcel.Length);
                SetText(sheet, row, 12, parcel.Trans);
            }
            ImportFigures(sheet, row, text);
            ++result.BranchRows;
        }
    });
}

std::string NodeNameOfReport(std::string_view field, const TBackupReportRun& run)
{
    const std::string text = NormalizeIntText(field);
    const auto value = platform::ParseInt32(text);
    if (!value)
        return text;
    const long long n = *value;
    // A negative field is the code the engine gives a line's head.
    if (n < 0) {
        const std::string code = std::to_string(-n);
        if (code == run.FromSource.LineCode(run.FromLine))
            return run.From().Name.str();
        if (code == run.ToSource.LineCode(run.ToLine))
            return run.To().Name.str();
        return text;
    }
    // Any other number is a node, even where it equals a line code: for
    // sources 2 to 9 the codes (201 ... 916) lie among the node numbers.
    const long long fromCount = run.From().Parcels.GetCount();
    const long long toCount = run.To().Parcels.GetCount();
    const long long k = fromCount + 1;
    if (n == 0)
        return run.From().Name.str();
    if (n <= fromCount)
        return run.From().Parcels.Items(static_cast<int>(n - 1)).EndName.str();
    if (n == k)
        return run.To().Name.str();
    if (n <= k + toCount)
        return run.To().Parcels.Items(static_cast<int>(n - k - 1)).EndName.str();
    return text;
}

TReportImportResult ImportBackupReport(
    std::string_view printBytes, const TBackupReportRun& run, xls::TSheet& sheet)
{
    using namespace report_layout;
    ReportReader reader(printBytes);
    return Guarded(reader, [&](TReportImportResult& result) {
        const TModeWork& mode = run.Mode;
        const auto words = TitleWords(reader.Next());
        // The header: the reservation line (written only when the load differs
        // from 100 %), an empty line and the table header, whose lines hold ":".
        // The first line that is none of these is the source bus.
        std::string reservation;
        std::string text;
        for (;;) {
            text = reader.Next();
            const std::string trimmed = Trim(text);
            if (trimmed.rfind("(нагрузка", 0) == 0 && reservation.empty())
                reservation = trimmed;
            else if (!trimmed.empty() && text.find(':') == std::string::npos)
                break;
        }
        std::string title = TitleHead(words) + " ист.пит. " + run.FromSource.Name.str() + " " + "линия "
            + run.From().Name.str() + " - ист. пит. " + run.ToSource.Name.str() + " " + "линия "
            + run.To().Name.str() + " ";
        if (!mode.CutNode.empty()) {
            title += "(до узла " + mode.CutNode + ")";
            if (mode.LoadChange > 0 && !reservation.empty())
                title += " " + reservation;
        } else if (mode.LoadChange > 0) {
            title += " (нагрузка " + FloatToStr(mode.LoadChange) + "%)";
        }
        SetText(sheet, TitleRow, TitleColumn, title);
        sheet.SetName(FreeSheetName(sheet.Workbook().Sheets(), mode.Caption(), &sheet));
        ImportBus(sheet, text);

        // The reversed head section of the to-line runs from the end of the
        // to-line's first section (node K + 1) to a dead end that the engine
        // numbers with the to-line's code. That code may be a real node's
        // number too, so only the first row of that shape, which the engine
        // places with the back-up chain before any branch off it, is the dead
        // end. Every other field is a node.
        const auto toCode = platform::ParseInt32(run.ToSource.LineCode(run.ToLine));
        const int toHeadEnd = run.From().Parcels.GetCount() + 2;
        bool deadEndSeen = false;
        const auto isDeadEnd = [&](const std::string& start, const std::string& end) {
            if (deadEndSeen || !toCode || platform::ParseInt32(start) != toHeadEnd
                || platform::ParseInt32(end) != toCode)
                return false;
            deadEndSeen = true;
            return true;
        };

        int n = 1;
        while (reader.NextTableLine(text)) {
            if (text.find(':') != std::string::npos)
                continue;
            ++n;
            const int row = n + 13;
            const std::string start = NormalizeIntText(Field(text, StartNode));
            const std::string end = NormalizeIntText(Field(text, EndNode));
            const auto name = [&](const std::string& field) {
                if (IsVdtField(field)) {
                    const FoundVdt vdt = FindVdt(field, { &run.From(), &run.To() });
                    return VdtName(*vdt.Parcel->Vdt, vdt.Number);
                }
                return NodeNameOfReport(field, run);
            };
            SetText(sheet, row, 1, n == 2 ? mode.From.str() : name(start));
            SetText(sheet, row, 2, isDeadEnd(start, end) ? mode.To.str() : name(end));
            SetCellFloat(sheet, row, 3, Field(text, BackupLength));
            SetText(sheet, row, 12, Trim(Field(text, BackupTransBrand)));
            ImportFigures(sheet, row, text);
            ++result.BranchRows;
        }
    });
}

} // namespace model
