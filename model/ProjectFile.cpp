// The project file ("o10"): the record writers and readers of the model
// classes and the whole file. One value a line, CP1251, CR LF; numbers in the
// run-time's general form with ".".
//
// Reading is strict where a value is needed and lenient where the original
// program is: texts are taken as they stand (some trimmed), a section's
// Length and Power may be empty lines. Besides, no record may begin after the
// end of the file: a count larger than what follows fails the load at once
// instead of reading empty records without end. After the sources comes a
// VDT block or nothing: once its count is read, a block cut short, damaged
// inside or naming sections that are not there loses those VDTs (the load
// says how many); text there that is no count fails the load. Text after the
// whole block is no part of the project: it is left unread, and the load
// says on which line it begins.
#include "model/Project.h"

#include "model/StrUtils.h"
#include "platform/CodePage.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace model {

namespace {

using platform::TextReader;
using platform::TextWriter;

void WriteInt(TextWriter& F, long long value)
{
    F.WriteLine(std::to_string(value));
}

void WriteFloat(TextWriter& F, double value)
{
    F.WriteLine(platform::FloatToStr(value));
}

// A record is about to be read: the file must still have lines.
void BeginRecord(const TextReader& F)
{
    if (F.Eof())
        throw EConvertError("неожиданный конец файла");
}

// A number written with "." only; an empty line is 0.
double ReadDotOnlyFloat(TextReader& F)
{
    const std::string line = ReadStrLine(F);
    return line.empty() ? 0.0 : StrToFloat(line);
}

int ReadCoordinate(TextReader& F)
{
    const int value = ReadIntLine(F);
    if (value > MaxGridCoordinate || value < -MaxGridCoordinate)
        throw EConvertError("положение элемента схемы " + std::to_string(value) + " вне пределов ±"
            + std::to_string(MaxGridCoordinate));
    return value;
}

bool PositionStorable(const TDrawItem& item)
{
    return item.X <= MaxGridCoordinate && item.X >= -MaxGridCoordinate && item.Y <= MaxGridCoordinate
        && item.Y >= -MaxGridCoordinate;
}

} // namespace

// --- Record writers and readers ---

void TDrawItem::SaveToText(TextWriter& F) const
{
    WriteInt(F, X);
    WriteInt(F, Y);
    WriteInt(F, Direction);
    WriteInt(F, Kind);
}

void TDrawItem::LoadFromText(TextReader& F)
{
    const int x = ReadCoordinate(F);
    const int y = ReadCoordinate(F);
    const int direction = ReadIntLine(F);
    const int kind = ReadIntLine(F);
    X = x;
    Y = y;
    Direction = static_cast<std::int8_t>(static_cast<std::uint8_t>(direction & 0xFF));
    Kind = kind;
}

void TVdt::SaveToText(TextWriter& F) const
{
    F.WriteLine(Caption.str());
    F.WriteLine(Brand);
    WriteFloat(F, Position);
    WriteInt(F, Setting);
}

void TModeWork::SaveToText(TextWriter& F) const
{
    // A From of blanks alone would be trimmed away on reading, leaving the
    // position in its place as the line's name: it is written as no From.
    F.WriteLine(Trim(From.str()).empty() ? std::string() : From.str() + ";" + DrawItem->ToText());
    F.WriteLine(To.str());
    F.WriteLine(JumperStart);
    F.WriteLine(JumperEnd);
    WriteFloat(F, JumperLength);
    F.WriteLine(JumperWire);
    F.WriteLine(CutNode);
    WriteFloat(F, LoadChange);
}

void TModeWork::LoadFromText(TextReader& F)
{
    const std::string head = Trim(ReadStrLine(F));
    if (!head.empty()) {
        const TStrArray pieces = SplitToStrArray(head, ';');
        From = pieces.empty() ? std::string() : NormalizeIntText(pieces[0]);
        if (pieces.size() > 1) {
            TDrawItem position(dkModeWork);
            position.FromText(pieces[1]);
            if (!PositionStorable(position))
                throw EConvertError("положение элемента схемы \"" + MessageExcerpt(pieces[1])
                    + "\" вне пределов ±" + std::to_string(MaxGridCoordinate));
            DrawItem->X = position.X;
            DrawItem->Y = position.Y;
            DrawItem->Direction = position.Direction;
            DrawItem->Kind = position.Kind;
        }
    }
    To = NormalizeIntText(ReadStrLine(F));
    JumperStart = Trim(ReadStrLine(F));
    JumperEnd = Trim(ReadStrLine(F));
    JumperLength = ReadFloatLine(F);
    JumperWire = Trim(ReadStrLine(F));
    CutNode = ReadStrLine(F);
    LoadChange = ReadFloatLine(F);
}

void TParcel::SaveToText(TextWriter& F) const
{
    F.WriteLine(StartName.str());
    F.WriteLine(LoadName.empty() ? EndName.str() : EndName.str() + ";" + LoadName);
    WriteFloat(F, Length);
    F.WriteLine(Wire);
    WriteFloat(F, Power);
    F.WriteLine(Category);
    F.WriteLine(Trans);
    DrawItem.SaveToText(F);
}

void TParcel::LoadFromText(TextReader& F, int Version)
{
    StartName = Trim(ReadStrLine(F));
    // "EndName;LoadName". The end name is trimmed: a blank before the ";"
    // was dropped one save later, once the load name was gone, and the file
    // drifted. Runs of ";" count as one, and ";" at either end of the line
    // separates nothing. Whatever stands after the first ";" was written as
    // the load name (its leading blanks too): a load name that holds ";" is
    // kept whole, and the save names it, instead of the text after its ";"
    // being lost.
    std::string ends = Trim(ReadStrLine(F));
    while (!ends.empty() && ends.back() == ';')
        ends = Trim(std::string_view(ends).substr(0, ends.size() - 1));
    const std::size_t first = ends.find_first_not_of(';');
    const std::size_t separator = first == std::string::npos ? first : ends.find(';', first);
    EndName = first == std::string::npos ? std::string() : Trim(ends.substr(first, separator - first));
    const std::size_t load
        = separator == std::string::npos ? separator : ends.find_first_not_of(';', separator);
    LoadName = load == std::string::npos ? std::string() : ends.substr(load);
    Length = ReadDotOnlyFloat(F);
    Wire = Trim(ReadStrLine(F));
    Power = ReadDotOnlyFloat(F);
    Category = ReadStrLine(F);
    Trans = Trim(ReadStrLine(F));
    if (Version > OldProjectFileVersion)
        DrawItem.LoadFromText(F);
    // The kind follows the load, as the scheme draws it (a stored kind that
    // disagrees, or none in the old form, once made a project "changed" by
    // merely looking at its scheme).
    DrawItem.Kind = ParcelKind(*this);
}

void TLine::SaveToText(TextWriter& F) const
{
    F.WriteLine(Name.str());
    DrawItem.SaveToText(F);
    WriteInt(F, Parcels.GetCount());
    for (int i = 0; i < Parcels.GetCount(); ++i)
        Parcels.Items(i).SaveToText(F);
}

void TLine::LoadFromText(TextReader& F, int Version, TGridPoint DefaultPosition)
{
    Name = NormalizeIntText(ReadStrLine(F));
    DrawItem.X = DefaultPosition.X;
    DrawItem.Y = DefaultPosition.Y;
    if (Version > OldProjectFileVersion)
        DrawItem.LoadFromText(F);
    const int count = ReadIntLine(F);
    for (int c = 0; c < count; ++c) {
        BeginRecord(F);
        auto parcel = std::make_unique<TParcel>();
        parcel->LoadFromText(F, Version);
        if (Version <= OldProjectFileVersion) {
            // The old form stores no positions: each section goes one column
            // further along the line head's row (a transformer takes a column
            // more), so the line reads left to right on the scheme.
            parcel->DrawItem.X = DefaultPosition.X + (parcel->Trans.empty() ? 1 : 2) + c;
            parcel->DrawItem.Y = DefaultPosition.Y;
        }
        Parcels.Add(std::move(parcel));
    }
}

void TSource::SaveToText(TextWriter& F) const
{
    F.WriteLine(Name.str());
    WriteInt(F, Number);
    WriteFloat(F, U);
    WriteFloat(F, RMax);
    WriteFloat(F, XMax);
    WriteFloat(F, RMin);
    WriteFloat(F, XMin);
    WriteInt(F, ModeWorks.GetCount());
    for (int i = 0; i < ModeWorks.GetCount(); ++i)
        ModeWorks.Items(i).SaveToText(F);
    WriteInt(F, Lines.GetCount());
    for (int i = 0; i < Lines.GetCount(); ++i)
        Lines.Items(i).SaveToText(F);
}

void TSource::LoadFromText(TextReader& F, int Version, int SourceIndex)
{
    Name = Trim(ReadStrLine(F));
    Number = ReadIntLine(F);
    U = ReadFloatLine(F);
    RMax = ReadFloatLine(F);
    XMax = ReadFloatLine(F);
    RMin = ReadFloatLine(F);
    XMin = ReadFloatLine(F);
    const int modes = ReadIntLine(F);
    for (int i = 0; i < modes; ++i) {
        BeginRecord(F);
        auto mode = std::make_unique<TModeWork>();
        mode->LoadFromText(F);
        ModeWorks.Add(std::move(mode));
    }
    const int lines = ReadIntLine(F);
    for (int j = 0; j < lines; ++j) {
        BeginRecord(F);
        // In 64 bits: a damaged count must not overflow before the file runs out.
        const long long row = (static_cast<long long>(lines) * SourceIndex + j) * 2 + 2;
        auto line = std::make_unique<TLine>();
        line->LoadFromText(F, Version, { 1, static_cast<int>(row) });
        Lines.Add(std::move(line));
    }
}

void TSourceList::SaveVdtsToText(TextWriter& F) const
{
    const int count = VdtCount();
    if (count == 0)
        return;
    WriteInt(F, count);
    for (int s = 0; s < GetCount(); ++s) {
        const TSource& source = Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            const TParcelList& parcels = source.Lines.Items(l).Parcels;
            for (int p = 0; p < parcels.GetCount(); ++p) {
                if (!parcels.Items(p).HasVdt())
                    continue;
                WriteInt(F, s);
                WriteInt(F, l);
                WriteInt(F, p);
                parcels.Items(p).Vdt->SaveToText(F);
            }
        }
    }
}

namespace {

// The next line that holds more than blanks; empty at the end of the file.
// The end of a file may carry empty lines (an editor's last line end).
std::optional<std::string> NextTextLine(TextReader& F)
{
    while (!F.Eof()) {
        std::string line = ReadStrLine(F);
        if (!Trim(line).empty())
            return line;
    }
    return std::nullopt;
}

// A number of a VDT entry on its line; none when it is no number of its kind.
template<class T> std::optional<T> VdtNumberOf(std::string_view line)
{
    // Trimmed: the last line of a file cut between CR and LF keeps its CR.
    std::string text = Trim(line);
    if constexpr (std::is_integral_v<T>) {
        return platform::ParseInt32(text);
    } else {
        std::replace(text.begin(), text.end(), ',', '.');
        return platform::ParseFloat(text);
    }
}

// The next number of a VDT entry, blank lines before it passed over (an
// editor's stray line end in the block). None when the file ends first or
// the line is no number of its kind.
template<class T> std::optional<T> ReadVdtNumber(TextReader& F)
{
    const std::optional<std::string> line = NextTextLine(F);
    return line ? VdtNumberOf<T>(*line) : std::nullopt;
}

struct TVdtEntry {
    int Source = 0;
    int Line = 0;
    int Section = 0;
    TVdt Vdt;
};

// How the fields of an entry read.
struct TVdtFieldsRead {
    bool Read = false; // all four
    bool BlankText = false; // a text taken was blank
    // Taken as they stand: a blank caption, a brand, and blank lines passed
    // over before the position. That is as well a stray blank line, the
    // brand's line as the caption and an empty brand: the same lines, ending
    // on the same line, read two ways.
    bool TwoWays = false;
};

// The caption, brand, position and setting of an entry. The texts are taken
// as they stand (an empty brand is a brand not chosen yet), or with blank
// lines passed over (`passBlanks`).
TVdtFieldsRead ReadVdtFields(TextReader& F, TVdt& vdt, bool passBlanks)
{
    TVdtFieldsRead read;
    std::optional<std::string> texts[2];
    bool blank[2] = {};
    for (int t = 0; t < 2; ++t) {
        texts[t] = passBlanks ? NextTextLine(F) : (F.Eof() ? std::nullopt : std::optional(ReadStrLine(F)));
        if (!texts[t])
            return read;
        blank[t] = Trim(*texts[t]).empty();
    }
    read.BlankText = blank[0] || blank[1];
    const int brandLine = F.LineNumber();
    const auto position = ReadVdtNumber<double>(F);
    read.TwoWays = !passBlanks && blank[0] && !blank[1] && F.LineNumber() > brandLine + 1;
    const auto setting = position ? ReadVdtNumber<int>(F) : std::nullopt;
    if (!setting)
        return read;
    vdt.Caption = *texts[0];
    vdt.Brand = *texts[1];
    vdt.Position = *position;
    vdt.Setting = *setting;
    read.Read = true;
    return read;
}

// Whether what follows an entry read with blank lines passed over bears that
// reading out: the block's end when it was the last entry, else the next
// entry's source, line and section as three numbers. (Asking the next entry
// to read whole lost a sound entry before a damaged one.)
bool ReadingLeadsOn(TextReader& F, int entriesAfter)
{
    const TextReader::TPlace after = F.Place();
    bool sound = true;
    if (entriesAfter == 0)
        sound = !NextTextLine(F);
    else
        for (int k = 0; k < 3 && sound; ++k)
            sound = ReadVdtNumber<int>(F).has_value();
    F.Seek(after);
    return sound;
}

// How an entry read.
enum class TVdtEntryRead {
    Read,
    Lost, // its lines are passed, its VDT is lost; the block goes on
    Damaged, // the block ends here
};

// The record of an entry. When reading it as written leaves no number where
// the position stands and one of its texts was blank, the blank may have been
// a stray line: it is read again without blank lines. That reading can also
// take an empty caption for the stray line and move every field up one (the
// brand for the caption, the position for the brand, ...), so it counts only
// when what follows bears it out (`entriesAfter`, the entries the block still
// announces) and its brand is no number (which may be the position itself).
// Otherwise the entry is damaged. An entry that reads two ways is read
// neither way: it is lost.
TVdtEntryRead ReadVdtRecord(TextReader& F, TVdt& vdt, int entriesAfter)
{
    const TextReader::TPlace start = F.Place();
    const TVdtFieldsRead asWritten = ReadVdtFields(F, vdt, false);
    if (asWritten.Read)
        return asWritten.TwoWays ? TVdtEntryRead::Lost : TVdtEntryRead::Read;
    if (!asWritten.BlankText)
        return TVdtEntryRead::Damaged;
    F.Seek(start);
    TVdt passed;
    if (!ReadVdtFields(F, passed, true).Read || VdtNumberOf<double>(passed.Brand)
        || !ReadingLeadsOn(F, entriesAfter))
        return TVdtEntryRead::Damaged;
    vdt.Assign(passed);
    return TVdtEntryRead::Read;
}

// The next entry.
TVdtEntryRead ReadVdtEntry(TextReader& F, TVdtEntry& entry, int entriesAfter)
{
    for (int* index : { &entry.Source, &entry.Line, &entry.Section }) {
        const auto value = ReadVdtNumber<int>(F);
        if (!value)
            return TVdtEntryRead::Damaged;
        *index = *value;
    }
    return ReadVdtRecord(F, entry.Vdt, entriesAfter);
}

} // namespace

TVdtBlockResult TSourceList::LoadVdtsFromText(TextReader& F)
{
    TVdtBlockResult result;
    // After the last source there is a VDT block or nothing. Anything else
    // (a source the count left out, most often) fails the load: taken for a
    // damaged block it was dropped, and the next save emptied the file.
    const std::optional<std::string> head = NextTextLine(F);
    if (!head)
        return result;
    const auto count = platform::ParseInt32(Trim(*head));
    if (!count || *count < 0)
        throw EConvertError("после источников (объявлено: " + std::to_string(GetCount())
            + ") может стоять только блок ВДТ, а стоит '" + MessageExcerpt(*head) + "'");
    for (int i = 0; i < *count; ++i) {
        TVdtEntry entry;
        const TVdtEntryRead read = ReadVdtEntry(F, entry, *count - i - 1);
        if (read == TVdtEntryRead::Damaged) {
            // The block ends here, cut short or damaged: the VDTs read so far
            // stay, the ones it announces after them are lost.
            result.Damaged = true;
            result.Lost += *count - i;
            return result;
        }
        // An entry that reads two ways, names no section, or names one that
        // has its VDT already, loses only its own VDT.
        TParcel* parcel = nullptr;
        if (read == TVdtEntryRead::Read && entry.Source >= 0 && entry.Source < GetCount() && entry.Line >= 0
            && entry.Line < Items(entry.Source).Lines.GetCount()) {
            TParcelList& parcels = Items(entry.Source).Lines.Items(entry.Line).Parcels;
            if (entry.Section >= 0 && entry.Section < parcels.GetCount() && !parcels.Items(entry.Section).Vdt)
                parcel = &parcels.Items(entry.Section);
        }
        if (!parcel) {
            result.Damaged = true;
            ++result.Lost;
            continue;
        }
        parcel->Vdt = std::make_unique<TVdt>();
        parcel->Vdt->Assign(entry.Vdt);
        ++result.Attached;
    }
    // The block is the file's last: text after it (a line an editor or a
    // script added) is left unread rather than refusing the whole network.
    if (NextTextLine(F))
        result.TextAfterLine = F.LineNumber();
    return result;
}

// --- The whole file ---

std::string TProject::StoredTextProblem() const
{
    std::string where;
    std::string problem;
    // A text of the element: no line break, every character in CP1251, none of
    // `forbidden`.
    const auto text = [&](std::string_view value, std::string_view forbidden = "") {
        if (!problem.empty())
            return;
        problem = model::StoredTextProblem(value, forbidden);
        if (problem.empty() && !platform::FitsCodePage(value, platform::CodePage::Cp1251))
            problem = "текст \"" + MessageExcerpt(value) + "\" содержит знаки вне кодовой страницы 1251";
    };
    const auto number = [&](double value) {
        if (problem.empty() && !std::isfinite(value))
            problem = "число не конечно";
        // The largest values round up to a text beyond the range of a number
        // (1.79769313486232E308): the file could not be read back.
        if (problem.empty() && !platform::ParseFloat(platform::FloatToStr(value)))
            problem = "число " + platform::FloatToStr(value) + " вне пределов";
    };
    const auto position = [&](const TDrawItem& item) {
        if (problem.empty() && !PositionStorable(item))
            problem = "положение на схеме (" + std::to_string(item.X) + ", " + std::to_string(item.Y)
                + ") вне пределов ±" + std::to_string(MaxGridCoordinate);
    };
    for (int s = 0; s < Sources.GetCount(); ++s) {
        const TSource& source = Sources.Items(s);
        where = "источник \"" + source.Name.str() + "\"";
        text(source.Name.str());
        for (double v : { source.U, source.RMax, source.XMax, source.RMin, source.XMin })
            number(v);
        if (!problem.empty())
            break;
        for (int m = 0; m < source.ModeWorks.GetCount() && problem.empty(); ++m) {
            const TModeWork& mode = source.ModeWorks.Items(m);
            where = "источник \"" + source.Name.str() + "\", режим \"" + mode.Caption() + "\"";
            // From shares its line with the label's position, after a ";".
            text(mode.From.str(), ";");
            text(mode.To.str());
            text(mode.JumperStart);
            text(mode.JumperEnd);
            text(mode.JumperWire);
            text(mode.CutNode);
            number(mode.JumperLength);
            number(mode.LoadChange);
            position(*mode.DrawItem);
        }
        if (!problem.empty())
            break;
        for (int l = 0; l < source.Lines.GetCount() && problem.empty(); ++l) {
            const TLine& line = source.Lines.Items(l);
            where = "источник \"" + source.Name.str() + "\", линия \"" + line.Name.str() + "\"";
            text(line.Name.str());
            position(line.DrawItem);
            for (int p = 0; p < line.Parcels.GetCount() && problem.empty(); ++p) {
                const TParcel& parcel = line.Parcels.Items(p);
                where = "источник \"" + source.Name.str() + "\", линия \"" + line.Name.str()
                    + "\", участок \"" + parcel.StartName.str() + " - " + parcel.EndName.str() + "\"";
                text(parcel.StartName.str());
                // EndName and LoadName share a line, separated by ";".
                text(parcel.EndName.str(), ";");
                text(parcel.LoadName, ";");
                text(parcel.Wire);
                text(parcel.Category);
                text(parcel.Trans);
                number(parcel.Length);
                number(parcel.Power);
                position(parcel.DrawItem);
                if (problem.empty() && Trim(parcel.EndName.str()).empty() && !parcel.LoadName.empty())
                    problem = "нагрузка \"" + MessageExcerpt(parcel.LoadName) + "\" без имени конечной точки";
                if (parcel.Vdt) {
                    text(parcel.Vdt->Caption.str());
                    text(parcel.Vdt->Brand);
                    number(parcel.Vdt->Position);
                }
            }
        }
        if (!problem.empty())
            break;
    }
    return problem.empty() ? std::string() : where + ": " + problem;
}

void TProject::SaveToText(TextWriter& F) const
{
    if (const std::string problem = StoredTextProblem(); !problem.empty())
        throw EProjectFileError(0, problem);
    F.WriteLine(ProjectFileMagic);
    WriteInt(F, ProjectFileVersion);
    WriteInt(F, Sources.GetCount());
    for (int i = 0; i < Sources.GetCount(); ++i)
        Sources.Items(i).SaveToText(F);
    Sources.SaveVdtsToText(F);
}

TProjectLoadResult TProject::LoadFromText(TextReader& F)
{
    TSourceList loaded;
    TProjectLoadResult result;
    try {
        const std::string first = ReadStrLine(F);
        int count = 0;
        if (first == ProjectFileMagic) {
            result.Version = ReadIntLine(F);
            count = ReadIntLine(F);
        } else {
            // The old form begins with its number of sources; anything else is
            // some other file.
            const auto sources = platform::ParseInt32(first);
            if (!sources)
                throw EConvertError("это не файл проекта Ortamir10 (первая строка '" + MessageExcerpt(first)
                    + "', а не '" + ProjectFileMagic + "')");
            result.Version = OldProjectFileVersion;
            count = *sources;
        }
        if (count < 0)
            throw EConvertError("число источников " + std::to_string(count) + " меньше нуля");
        for (int i = 0; i < count; ++i) {
            BeginRecord(F);
            auto source = std::make_unique<TSource>();
            source->LoadFromText(F, result.Version, i);
            loaded.Add(std::move(source));
        }
        result.Vdts = loaded.LoadVdtsFromText(F);
    } catch (const EModelError& e) {
        // The value that failed was read after the end: the empty text it
        // complains of is not in the file, the file is cut short.
        if (F.ReadPastEnd())
            throw EProjectFileError(F.LineNumber(),
                F.LineNumber() == 0 ? "файл пуст"
                                    : "файл обрывается после этой строки, в нём нет части данных проекта");
        throw EProjectFileError(F.LineNumber(), e.what());
    }
    Sources.Swap(loaded);
    return result;
}

TProjectLoadResult TProject::LoadFromFile(const std::filesystem::path& FileName)
{
    TextReader F(platform::ReadFileBytes(FileName, MaxProjectFileSize), platform::CodePage::Cp1251);
    return LoadFromText(F);
}

void TProject::SaveToFile(const std::filesystem::path& FileName, platform::TReadOnlyFile ReadOnly) const
{
    TextWriter F(platform::CodePage::Cp1251);
    SaveToText(F);
    F.SaveToFile(FileName, ReadOnly);
}

} // namespace model
