#include "xls/XLSReader.h"

#include "xls/CFile.h"
#include "xls/Encryption.h"
#include "xls/XLSComments.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSHyperlink.h"
#include "xls/XLSStrings.h"
#include "xls/XLSUnits.h"
#include "xls/XLSWriter.h"

#include "platform/Files.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace xls {

namespace {

// Excel's own limit is far below; this keeps a hostile file's sheet names
// (each checked against all others) from taking minutes.
constexpr int MaxSheets = 8192;
// A hyperlink over more cells than this is not a file any program wrote.
constexpr long long MaxHyperlinkCells = 65536;
// The error value #NUM!.
constexpr std::uint8_t ErrorNum = 0x24;

[[noreturn]] void ShortRecord(std::uint16_t number)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string name = "0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        name += digits[(number >> shift) & 15];
    throw EXLSError::CreateExtra(1, "Record " + name + " is shorter than its fields.");
}

// Little-endian fields of a record body; a read past the end raises EXLSError 1.
class TFields {
public:
    TFields(std::span<const std::uint8_t> body, std::uint16_t number, std::size_t at = 0)
        : FBody(body)
        , FNumber(number)
        , FAt(at)
    {
    }
    std::size_t Remaining() const { return FAt < FBody.size() ? FBody.size() - FAt : 0; }
    std::size_t Position() const { return FAt; }
    void Need(std::size_t count) const
    {
        if (Remaining() < count)
            ShortRecord(FNumber);
    }
    void Skip(std::size_t count)
    {
        Need(count);
        FAt += count;
    }
    std::uint8_t Byte()
    {
        Need(1);
        return FBody[FAt++];
    }
    std::uint16_t Word()
    {
        Need(2);
        const std::uint16_t value = static_cast<std::uint16_t>(FBody[FAt] | FBody[FAt + 1] << 8);
        FAt += 2;
        return value;
    }
    std::uint32_t DWord()
    {
        Need(4);
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | FBody[FAt + static_cast<std::size_t>(i)];
        FAt += 4;
        return value;
    }
    double Double()
    {
        Need(8);
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | FBody[FAt + static_cast<std::size_t>(i)];
        FAt += 8;
        return std::bit_cast<double>(bits);
    }
    std::string_view Bytes(std::size_t count)
    {
        Need(count);
        const std::string_view bytes(reinterpret_cast<const char*>(FBody.data()) + FAt, count);
        FAt += count;
        return bytes;
    }

private:
    std::span<const std::uint8_t> FBody;
    std::uint16_t FNumber;
    std::size_t FAt;
};

double DecodeRK(std::uint32_t rk)
{
    double value;
    if (rk & 2) {
        value = static_cast<double>(static_cast<std::int32_t>(rk & ~3u) >> 2);
    } else {
        value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & ~3u) << 32);
    }
    return (rk & 1) ? value / 100 : value;
}

// UTF-16 units (count of them, the i-th from unit(i)) as UTF-8, sized once;
// an unpaired surrogate becomes U+FFFD.
template<class TUnit> std::string UnitsToUtf8(std::size_t count, TUnit unit)
{
    const auto pairAt = [&](std::size_t i) {
        return unit(i) >= 0xD800 && unit(i) <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00
            && unit(i + 1) <= 0xDFFF;
    };
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t u = unit(i);
        if (pairAt(i)) {
            size += 4;
            ++i;
        } else {
            size += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
    }
    std::string out(size, '\0');
    char* at = out.data();
    const auto put = [&](char32_t bits) { *at++ = static_cast<char>(bits); };
    for (std::size_t i = 0; i < count; ++i) {
        char32_t ch = unit(i);
        if (pairAt(i)) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (ch >= 0xD800 && ch <= 0xDFFF) {
            ch = 0xFFFD;
        }
        if (ch < 0x80) {
            put(ch);
        } else if (ch < 0x800) {
            put(0xC0 | ch >> 6);
            put(0x80 | (ch & 0x3F));
        } else if (ch < 0x10000) {
            put(0xE0 | ch >> 12);
            put(0x80 | (ch >> 6 & 0x3F));
            put(0x80 | (ch & 0x3F));
        } else {
            put(0xF0 | ch >> 18);
            put(0x80 | (ch >> 12 & 0x3F));
            put(0x80 | (ch >> 6 & 0x3F));
            put(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

std::string U16ToUtf8(std::u16string_view text)
{
    return UnitsToUtf8(text.size(), [&](std::size_t i) { return text[i]; });
}

// The characters of a BIFF string as UTF-8: UTF-16LE, or compressed (the low
// bytes of UTF-16 units, Latin-1, whatever code page the workbook names).
std::string BiffCharsToUtf8(std::span<const std::uint8_t> bytes, bool wide)
{
    if (wide)
        return UnitsToUtf8(bytes.size() / 2,
            [&](std::size_t i) { return static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8); });
    return UnitsToUtf8(bytes.size(), [&](std::size_t i) { return static_cast<char16_t>(bytes[i]); });
}

void AppendChars(std::u16string& out, std::string_view bytes, bool wide)
{
    if (wide) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            out += static_cast<char16_t>(
                static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    } else {
        // Compressed characters are the low bytes of UTF-16 units (Latin-1),
        // whatever code page the workbook names.
        for (char c : bytes)
            out += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
}

// The characters of a string that lies wholly inside the fields.
std::string ReadChars(TFields& in, std::size_t count, bool wide)
{
    const std::size_t size = count * (wide ? 2 : 1);
    return DecodeBiffChars(in.Bytes(size), wide);
}

// Header and footer sections: each marker's text runs to the first of the
// other two markers after it.
void SplitSections(const std::string& text, std::string& left, std::string& centre, std::string& right)
{
    const auto section = [&](const char* marker, std::string& out) {
        const std::size_t at = text.find(marker);
        if (at == std::string::npos)
            return;
        const std::size_t from = at + 2;
        std::size_t to = text.size();
        for (const char* other : { "&L", "&C", "&R" }) {
            if (std::strcmp(other, marker) == 0)
                continue;
            const std::size_t next = text.find(other, from);
            if (next != std::string::npos)
                to = std::min(to, next);
        }
        out = text.substr(from, to - from);
    };
    section("&L", left);
    section("&C", centre);
    section("&R", right);
}

// The stream begins with the BOF record of a BIFF8 workbook's globals.
bool HoldsBiff8(TCFileStream& stream)
{
    std::uint8_t head[6] = {};
    const bool read = stream.Read(head, 6) == 6;
    stream.SetPosition(0);
    return read && head[0] == 0x09 && head[1] == 0x08 && (head[2] | head[3] << 8) >= 2 && head[4] == 0x00
        && head[5] == 0x06;
}

// What a file that is no compound file is, told by its first bytes: other
// programs' files named ".xls" and workbooks stored without a compound file.
enum class TNotCompound { Unknown, Zip, Gzip, BareBiff8, OlderBiff };

TNotCompound KindOfHead(std::span<const std::uint8_t> head)
{
    // Office Open XML and OpenDocument files are zip archives.
    if (head.size() >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 0x03 && head[3] == 0x04)
        return TNotCompound::Zip;
    // Gnumeric's own workbooks are gzip-compressed XML, and are met named
    // ".xls" as often as zip-based ones.
    if (head.size() >= 3 && head[0] == 0x1F && head[1] == 0x8B && head[2] == 0x08)
        return TNotCompound::Gzip;
    if (head.size() < 4 || head[0] != 0x09)
        return TNotCompound::Unknown;
    const unsigned size = head[2] | head[3] << 8;
    // The BOF of BIFF8 (version 0x0600): the records of a workbook stream.
    if (head[1] == 0x08 && size >= 4 && size <= 20 && head.size() >= 6 && head[4] == 0x00 && head[5] == 0x06)
        return TNotCompound::BareBiff8;
    // The BOF of Excel 2.x, 3.x or 4.x: those versions store their record
    // stream without a compound file.
    if ((head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04) && size >= 4 && size <= 16)
        return TNotCompound::OlderBiff;
    return TNotCompound::Unknown;
}

TNotCompound KindOfFile(const std::filesystem::path& fileName)
{
    // Only a regular file is read: a FIFO would wait for a writer.
    platform::TRegularFile file;
    platform::TFileFault fault;
    std::uint8_t head[6] = {};
    std::size_t done = 0;
    if (!file.Open(fileName, std::numeric_limits<std::uintmax_t>::max(), fault)
        || !file.ReadAt(0, head, sizeof head, done, fault))
        return TNotCompound::Unknown;
    return KindOfHead(std::span(head, done));
}

// A compound file's failure to open said anew for what the bytes are, when
// they tell it; otherwise the failure as it is.
[[noreturn]] void FailNotCompound(const ECFileError& error, TNotCompound kind)
{
    switch (kind) {
    case TNotCompound::Zip:
        throw ECFileError(error.ErrorCode(),
            "a zip-based file (Office Open XML or OpenDocument), not an Excel 97-2003 workbook",
            error.FileName());
    case TNotCompound::Gzip:
        throw ECFileError(error.ErrorCode(),
            "a gzip-compressed file (such as a Gnumeric workbook), not an Excel 97-2003 workbook",
            error.FileName());
    case TNotCompound::BareBiff8:
        throw ECFileError(error.ErrorCode(),
            "the records of an Excel 97-2003 workbook without the compound file that holds them "
            "(a bare BIFF8 stream)",
            error.FileName());
    case TNotCompound::OlderBiff:
        throw EXLSError::CreateText(2, "File format is not Excel 97 or higher: an Excel 2.x-4.x workbook.");
    case TNotCompound::Unknown:
        break;
    }
    throw error;
}

// Opens every stream below the storage, so that a damaged one is found now.
void OpenEveryStream(const TCFileStorage& storage)
{
    for (const auto& child : storage.Children()) {
        if (child->IsStorage())
            OpenEveryStream(static_cast<const TCFileStorage&>(*child));
        else
            static_cast<const TCFileStream&>(*child).Open();
    }
}

} // namespace

TXLSReader::TXLSReader(TXLSFile& file)
    : FFile(file)
    , FWorkbook(file.Workbook())
{
}

void TXLSReader::TakePassword(std::string_view password)
{
    FPasswordText = password;
    FPassword.clear();
    const std::string raw = WideToRawBytes(password);
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
        FPassword += static_cast<char16_t>(
            static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8);
}

void TXLSReader::Read(const std::filesystem::path& fileName, std::string_view password)
{
    TakePassword(password);
    FFile.Clear();
    std::unique_ptr<TCFile> file;
    try {
        file = std::make_unique<TCFile>(TCFile::cfOpenRead, fileName);
    } catch (const ECFileError& error) {
        FailNotCompound(error, KindOfFile(fileName));
    }
    ReadCompoundFile(*file);
}

void TXLSReader::ReadBytes(std::span<const std::uint8_t> bytes, std::string_view password)
{
    TakePassword(password);
    FFile.Clear();
    std::unique_ptr<TCFile> file;
    try {
        file = TCFile::CreateFromStream(bytes);
    } catch (const ECFileError& error) {
        FailNotCompound(error, KindOfHead(bytes));
    }
    ReadCompoundFile(*file);
}

void TXLSReader::ReadCompoundFile(TCFile& file)
{
    // A damaged stream the workbook does not use (a summary stream) is
    // passed over, as other programs do; strict reading takes none.
    if (FFile.ReadOptions.StrictFormulas)
        OpenEveryStream(file.Root());
    TCFileStream* stream = file.Root().FindStream("Workbook");
    // Some writers put BIFF8 records in the stream of older versions ("Book"):
    // its BOF tells which it holds (strict reading takes none of them).
    if (stream == nullptr && !FFile.ReadOptions.StrictFormulas) {
        stream = file.Root().FindStream("Book");
        if (stream != nullptr && !HoldsBiff8(*stream))
            stream = nullptr;
    }
    if (stream == nullptr)
        throw EXLSError::CreateFmt(2, "Workbook");
    FWorkbook.FromFile = true;
    FWorkbook.SetLoadState(1);
    FWorkbook.LinkTable().ResetOwnDocument();
    FPtgParser = std::make_unique<TPtgParser>(FWorkbook.LinkTable(), FWorkbook.ListSeparator());
    FStream = std::make_unique<TBIFFStream>(*stream);
    FStream->Reset();
    while (Next())
        Dispatch();
    // Records cut off before the first sheet leave nothing of the workbook:
    // that is a damaged file, not an empty workbook.
    if (const std::int64_t cut = FStream->RunPastEndAt(); cut >= 0 && !FGlobalsDone)
        throw EXLSError::CreateExtra(1,
            "The workbook stream is damaged: its record at offset " + std::to_string(cut)
                + " runs past the end of the stream.");
    NoteMissingStrings();
    NoteCutSheet();
    FStream.reset();
    // Post-processing.
    const TXLSLinkTable& links = FWorkbook.LinkTable();
    for (int d = 0; d < links.DocumentCount(); ++d)
        if (d != links.OwnDocumentIndex())
            FWorkbook.LinkedDocuments.push_back(links.Document(d));
    ApplyNames();
    DecodeFormulas();
    CheckValidationFormulas();
    // A style of an XF the file does not have names nothing; kept, it would
    // name a format added to the table later.
    DropStylesOfMissingXFs(FWorkbook.Styles, FXFsCleared ? FWorkbook.XFs().Count() : 0);
    FWorkbook.XFs().ResolveDefault();
    // A row without a format of its own has the default one, known only now.
    for (const auto& [row, xf] : FRowsWithoutFormat)
        row->SetFormatAsRead(false, xf);
    if (FFile.ReadOptions.ReadDrawings)
        PlaceDrawings();
    FWorkbook.SetLoadState(2);
}

void TXLSReader::NoteCutSheet()
{
    // A sheet whose substream never ended: the stream was cut inside it, or
    // before it began. What was read stays, as other programs keep it.
    const int sheets = FWorkbook.Sheets().Count();
    if (!FGlobalsDone)
        return;
    // The first sheet of the workbook's that is lost (a refused sheet loses
    // nothing of it).
    int fileSheet = FSheetIndex;
    while (fileSheet < static_cast<int>(FModelSheets.size()) && ModelSheet(fileSheet) < 0)
        ++fileSheet;
    const int lost = ModelSheet(fileSheet);
    if (lost < 0)
        return;
    const bool inside = FSubstreamDepth > 0 && fileSheet == FSheetIndex;
    // A chart sheet is read empty anyway: the last sheet being one loses
    // nothing (gnumeric ends a chart sheet with the EOF of its chart alone).
    if (inside && FSkipFromDepth == 1 && lost == sheets - 1)
        return;
    const std::int64_t runPast = FStream->RunPastEndAt();
    TXLSWarning warning;
    warning.Sheet = lost;
    warning.Offset = runPast >= 0 ? runPast : FRecordsEnd;
    const TSheet& sheet = FWorkbook.Sheets().GetItem(lost);
    warning.Text = "The workbook stream is cut short " + std::string(inside ? "inside" : "before")
        + " sheet \"" + sheet.Name() + "\" (" + std::to_string(lost + 1) + " of " + std::to_string(sheets)
        + "): "
        + (runPast >= 0 ? "its record at offset " + std::to_string(runPast) + " runs past its end"
                        : "it ends at offset " + std::to_string(warning.Offset))
        + "; the rest of the workbook is not read.";
    FFile.FWarnings.push_back(std::move(warning));
}

void TXLSReader::NoteMissingStrings()
{
    if (FMissingStrings == 0)
        return;
    TXLSWarning warning;
    warning.Sheet = FMissingStringsSheet;
    warning.Offset = FMissingStringsOffset;
    const std::string cells = FMissingStrings == 1
        ? "1 cell names a shared string"
        : std::to_string(FMissingStrings) + " cells name shared strings";
    warning.Text = cells + " the file does not have: its table holds " + std::to_string(FSST.size())
        + " strings"
        + (FSSTCounted > FSST.size() ? " of the " + std::to_string(FSSTCounted) + " it counts"
                                     : std::string())
        + "; they are read as empty texts.";
    FFile.FWarnings.push_back(std::move(warning));
}

bool TXLSReader::Next()
{
    if (FHeld) {
        FHeld = false;
        return true;
    }
    // The body where the stream holds it, not copied.
    if (!FStream->ReadRecord(FRec.Body))
        return false;
    FRec.Number = static_cast<std::uint16_t>(FStream->Rec().RecordNumber);
    FRecordsEnd = FStream->RecordStart() + 4 + static_cast<std::int64_t>(FRec.Body.size());
    if (FFile.OnProgress) {
        const auto size = FStream->GetSize();
        FFile.OnProgress(
            size > 0 ? static_cast<double>(FStream->GetPosition()) / static_cast<double>(size) : 1.0);
    }
    return true;
}

bool TXLSReader::FetchContinue()
{
    if (!Next())
        return false;
    if (FRec.Number == 0x003C)
        return true;
    // Not ours: it is dispatched next.
    FHeld = true;
    return false;
}

void TXLSReader::Dispatch()
{
    const TXLSReadOptions& options = FFile.ReadOptions;
    // A substream nested in a sheet (an embedded chart) and a chart sheet's
    // own substream hold the chart's records, among them its series cache as
    // cells and its own page setup: none of them belongs to a worksheet.
    if (FSkipFromDepth > 0 && FRec.Number != 0x0809 && FRec.Number != 0x000A)
        return;
    switch (FRec.Number) {
    case 0x0809: { // BOF
        ++FSubstreamDepth;
        FFrozen = false;
        std::uint16_t type = 0x0010;
        if (FRec.Body.size() >= 4)
            type = static_cast<std::uint16_t>(FRec.Body[2] | FRec.Body[3] << 8);
        if (FSkipFromDepth == 0 && (FSubstreamDepth > 1 || (FGlobalsDone && type == 0x0020)))
            FSkipFromDepth = FSubstreamDepth;
        break;
    }
    case 0x000A: // EOF
        if (FSubstreamDepth == FSkipFromDepth) {
            FSkipFromDepth = 0;
            // The end of a chart in a sheet: the sheet's next shape may follow
            // in a CONTINUE.
            if (FSubstreamDepth > 1 && options.ReadDrawings && CurrentSheet()) {
                --FSubstreamDepth;
                ReadDrawingInContinue();
                break;
            }
        }
        --FSubstreamDepth;
        if (FSubstreamDepth <= 0) {
            FSubstreamDepth = 0;
            if (!FGlobalsDone)
                FGlobalsDone = true;
            else
                ++FSheetIndex;
        }
        break;
    case 0x002F:
        ReadFilePass();
        break;
    case 0x0085:
        ReadBoundSheet();
        break;
    case 0x0022: { // DATEMODE
        TFields in(FRec.Body, FRec.Number);
        FWorkbook.Date1904 = (in.Word() & 1) != 0;
        break;
    }
    case 0x0031:
        ReadFont();
        break;
    case 0x041E:
        ReadFormat();
        break;
    case 0x00E0:
        ReadXF();
        break;
    case 0x0293:
        ReadStyle();
        break;
    case 0x0092:
        ReadPalette();
        break;
    case 0x00FC:
        ReadSST();
        break;
    case 0x00FD:
        ReadLabelSST();
        break;
    case 0x0204:
    case 0x00D6: // RSTRING (gnumeric writes it): a LABEL with formatting runs after its text
        ReadLabel();
        break;
    case 0x027E:
        ReadRK();
        break;
    case 0x00BD:
        ReadMulRK();
        break;
    case 0x0203:
        ReadNumber();
        break;
    case 0x0205:
        ReadBoolErr();
        break;
    case 0x0201:
        if (options.ReadBlanks)
            ReadBlank();
        break;
    case 0x00BE:
        if (options.ReadBlanks)
            ReadMulBlank();
        break;
    case 0x0006:
        ReadFormula();
        break;
    case 0x0206: // the FORMULA of older versions, which some writers still use
        if (FFile.ReadOptions.StrictFormulas)
            throw EXLSError::CreateExtra(13, "A formula record of an older version (0x0206).");
        ReadFormula();
        break;
    case 0x0406: // another writer's number for a FORMULA with a BIFF8 body
        // The body is 20 bytes of fields, the token count and the tokens; the
        // older layout, 4 bytes shorter before the count, is not read.
        if (FRec.Body.size() >= 22 && FRec.Body.size() == 22u + (FRec.Body[20] | FRec.Body[21] << 8)) {
            if (FFile.ReadOptions.StrictFormulas)
                throw EXLSError::CreateExtra(13, "A formula record of an older version (0x0406).");
            ReadFormula();
        }
        break;
    case 0x0207:
        ReadString();
        break;
    case 0x0208:
        if (options.ReadRows)
            ReadRow();
        break;
    case 0x007D:
        if (options.ReadColumns)
            ReadColInfo();
        break;
    case 0x00E5:
        ReadMergeCells();
        break;
    case 0x00A1:
        ReadSetup();
        break;
    case 0x0081: { // WSBOOL
        if (TSheet* sheet = CurrentSheet()) {
            TFields in(FRec.Body, FRec.Number);
            const std::uint16_t flags = in.Word();
            TPageSetup& setup = sheet->PageSetup();
            setup.SummaryRowsAbove = !(flags & 0x0040);
            setup.SummaryColumnsLeft = !(flags & 0x0080);
            setup.UseScale = !(flags & 0x0100);
        }
        break;
    }
    case 0x002A:
    case 0x002B:
    case 0x0083:
    case 0x0084:
        if (TSheet* sheet = CurrentSheet()) {
            TFields in(FRec.Body, FRec.Number);
            const bool on = in.Word() == 1;
            TPageSetup& setup = sheet->PageSetup();
            (FRec.Number == 0x002A          ? setup.PrintHeaders
                    : FRec.Number == 0x002B ? setup.PrintGrid
                    : FRec.Number == 0x0083 ? setup.CenterHorizontally
                                            : setup.CenterVertically)
                = on;
        }
        break;
    case 0x0028:
    case 0x0029:
    case 0x0026:
    case 0x0027:
        if (TSheet* sheet = CurrentSheet()) {
            TFields in(FRec.Body, FRec.Number);
            const double value = in.Double();
            TPageSetup& setup = sheet->PageSetup();
            (FRec.Number == 0x0028          ? setup.TopMargin
                    : FRec.Number == 0x0029 ? setup.BottomMargin
                    : FRec.Number == 0x0026 ? setup.LeftMargin
                                            : setup.RightMargin)
                = value;
        }
        break;
    case 0x0014:
    case 0x0015:
        ReadHeaderFooter(FRec.Number == 0x0014);
        break;
    case 0x023E:
        ReadWindow2();
        break;
    case 0x0041:
        ReadPane();
        break;
    case 0x00A0:
        ReadSCL();
        break;
    case 0x0012: { // PROTECT: a password may follow, or not
        TFields in(FRec.Body, FRec.Number);
        const bool on = in.Word() != 0;
        if (!FGlobalsDone)
            FWorkbook.Protected = on;
        else if (TSheet* sheet = CurrentSheet())
            sheet->Protected = on;
        break;
    }
    case 0x0019: // WINDOWPROTECT
        if (!FGlobalsDone)
            FWorkbook.WindowProtection = TFields(FRec.Body, FRec.Number).Word();
        break;
    case 0x00DD: // SCENPROTECT
        if (TSheet* sheet = CurrentSheet())
            sheet->ScenariosProtection = TFields(FRec.Body, FRec.Number).Word();
        break;
    case 0x0063: // OBJPROTECT
        if (TSheet* sheet = CurrentSheet())
            sheet->ObjectsProtection = TFields(FRec.Body, FRec.Number).Word();
        break;
    case 0x0013: { // PASSWORD
        TFields in(FRec.Body, FRec.Number);
        const std::uint16_t hash = in.Word();
        if (!FGlobalsDone)
            FWorkbook.ProtectionHash = hash;
        else if (TSheet* sheet = CurrentSheet())
            sheet->ProtectionHash = hash;
        break;
    }
    case 0x0867: // sheet protection
        if (FRec.Body.size() >= 21) {
            if (TSheet* sheet = CurrentSheet()) {
                TFields in(FRec.Body, FRec.Number, 19);
                sheet->ProtectionOptions = in.Word();
            }
        }
        break;
    case 0x01B8:
        ReadHLink();
        break;
    case 0x0800:
        ReadHLinkTooltip();
        break;
    case 0x0018:
        FWorkbook.LinkTable().ReadName(BodyText(), FFile.ReadOptions.StrictFormulas);
        break;
    case 0x0017:
        FWorkbook.LinkTable().ReadExternSheet(BodyText());
        break;
    case 0x0023:
        FWorkbook.LinkTable().ReadExternName(BodyText());
        break;
    case 0x01AE:
        FWorkbook.LinkTable().ReadSupBook(BodyText());
        break;
    case 0x0059: // XCT
    case 0x005A: // CRN
        if (!FGlobalsDone)
            FWorkbook.LinkTable().ReadCacheRecord(FRec.Number, BodyText());
        break;
    case 0x04BC: // SHRFMLA
        if (options.ReadFormulas && CurrentSheet())
            FPtgParser->SharedFormulas().Add(static_cast<std::uint16_t>(FSheetIndex), BodyText());
        break;
    case 0x01BE:
        ReadValidation();
        break;
    case 0x00EB:
        if (options.ReadDrawings)
            ReadDrawingGroup();
        break;
    case 0x00EC:
        if (options.ReadDrawings && CurrentSheet())
            ReadDrawingRecords();
        break;
    case 0x005D:
        if (options.ReadDrawings && CurrentSheet()) {
            FMsoData.ReadObj(BodyText());
            ReadDrawingInContinue();
        }
        break;
    case 0x01B6:
        if (options.ReadDrawings && CurrentSheet())
            ReadTextObject();
        break;
    case 0x001C:
        if (options.ReadDrawings && CurrentSheet())
            FMsoData.ReadNote(BodyText(), ModelSheet(FSheetIndex));
        break;
    case 0x0200: // DIMENSIONS: room for the cells to come
        if (TSheet* sheet = CurrentSheet(); sheet && FRec.Body.size() >= 12) {
            TFields in(FRec.Body, FRec.Number);
            const std::uint64_t firstRow = in.DWord();
            const std::uint64_t lastRow = in.DWord();
            const std::uint64_t firstColumn = in.Word();
            const std::uint64_t lastColumn = in.Word();
            if (lastRow > firstRow && lastColumn > firstColumn) {
                // No more than the stream can hold (6 bytes a cell at the
                // least), whatever a damaged record claims.
                const std::uint64_t limit = static_cast<std::uint64_t>(FStream->GetSize()) / 6;
                const std::uint64_t area = (lastRow - firstRow) * (lastColumn - firstColumn);
                sheet->Cells().Reserve(static_cast<std::size_t>(std::min(area, limit)));
                // The row tables too: grown by doubling they touch twice
                // the memory they end with.
                const std::uint64_t rows = std::min<std::uint64_t>({ lastRow - firstRow, 65536, limit });
                sheet->Cells().ReserveRows(static_cast<std::size_t>(rows));
                sheet->Rows().Reserve(static_cast<std::size_t>(rows));
            }
        }
        break;
    default:
        break;
    }
}

int TXLSReader::ModelSheet(int fileSheet) const
{
    if (fileSheet < 0 || fileSheet >= static_cast<int>(FModelSheets.size()))
        return -1;
    return FModelSheets[fileSheet];
}

TSheet* TXLSReader::CurrentSheet()
{
    const int sheet = FGlobalsDone ? ModelSheet(FSheetIndex) : -1;
    return sheet < 0 ? nullptr : &FWorkbook.Sheets().GetItem(sheet);
}

TCell* TXLSReader::CellAt(std::uint16_t row, std::uint16_t column)
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr)
        return nullptr;
    return &sheet->Cells().GetItem(row, column);
}

void TXLSReader::ApplyFormat(TCell& cell, int xf)
{
    TVirtualXFTable& xfs = FWorkbook.XFs();
    if (xf < 0 || xf >= xfs.Count())
        return;
    cell.SetXFIndex(xf);
    if (xf != FLastXF) {
        const TFormatStrings& formats = FWorkbook.FormatStrings();
        const int position = xfs.GetRecord(xf).FormatIndex;
        std::string kind;
        if (position >= 0 && position < formats.Count()) {
            const TFormatString& format = formats.Get(position);
            kind = FormatKindOfIndex(format.Index);
            if (kind.empty() && !format.Text.empty())
                kind = FormatKindOfText(format.Text);
        }
        FLastXF = xf;
        FLastIsDate = kind == "date";
    }
    if (FLastIsDate && cell.GetValue().IsNumber()) {
        // A save writes a date back as its serial: a number whose serial
        // would not come back exactly (a time of day, a date of the 1904
        // system whose fraction loses its last bits, the 1900 system's
        // 29 February and the hours after it) stays the number the file
        // holds; its format still shows it as a date.
        const double serial = cell.GetValue().AsDouble();
        const TDateTime date = SerialToDateTime(serial, FWorkbook.Date1904);
        if (DateTimeToSerial(date, FWorkbook.Date1904) == serial)
            cell.SetValue(TVariant(date));
    }
}

void TXLSReader::SetNumber(TCell& cell, double value, int xf)
{
    // A number that is none (a NaN, an infinity) is no cell value; other
    // programs show it as an error, and so it is read (strict reading
    // refuses it, as a save would).
    if (!std::isfinite(value) && !FFile.ReadOptions.StrictFormulas)
        cell.SetErrorValue(ErrorNum);
    else
        cell.SetValue(TVariant(value));
    ApplyFormat(cell, xf);
}

// ---------------------------------------------------------------------------
// Globals

void TXLSReader::ReadFilePass()
{
    const TFilePass filePass = xls::ReadFilePass(FRec.Body);
    TBytes16 keyHash;
    const bool callers = VerifyPassword(
        FPassword, filePass.Salt, filePass.EncryptedVerifier, keyHash, filePass.EncryptedVerifierHash);
    if (!callers
        && !VerifyPassword(DefaultPassword, filePass.Salt, filePass.EncryptedVerifier, keyHash,
            filePass.EncryptedVerifierHash))
        throw std::runtime_error("Error: file is protected, and password is invalid!");
    // A copy is enciphered as the file is: the password that opens it is kept
    // (for an empty one, which enciphers nothing on a save, the default one).
    FWorkbook.FilePassword = callers && !FPasswordText.empty()
        ? FPasswordText
        : std::string(DefaultPassword.begin(), DefaultPassword.end());
    FWorkbook.Enciphered = true;
    FStream->SetReadKey(keyHash);
}

void TXLSReader::ReadBoundSheet()
{
    if (FGlobalsDone)
        return;
    TFields in(FRec.Body, FRec.Number);
    in.Skip(4);
    const std::uint16_t options = in.Word();
    const std::size_t length = in.Byte();
    const bool wide = in.Byte() & 1;
    const std::string name = ReadChars(in, length, wide);
    if (FWorkbook.Sheets().Count() >= MaxSheets)
        throw EXLSError::CreateExtra(6, "The workbook has more sheets than a workbook holds.");
    const int fileSheet = static_cast<int>(FModelSheets.size());
    TSheet* added = nullptr;
    try {
        added = &FWorkbook.Sheets().AddAsRead(name);
    } catch (const EXLSError& error) {
        // A name no workbook can hold (empty, another sheet's) costs that
        // sheet alone; strict reading refuses the file.
        if (FFile.ReadOptions.StrictFormulas)
            throw;
        TXLSWarning warning;
        warning.Sheet = fileSheet;
        warning.Offset = FStream->RecordStart();
        warning.Text = "Sheet " + std::to_string(fileSheet + 1) + " of the file is not read: its name \""
            + name + "\" " + (error.ErrorCode() == 7 ? "is empty or too long" : "is another sheet's") + ".";
        FFile.FWarnings.push_back(std::move(warning));
    }
    FModelSheets.push_back(added ? added->Index() : -1);
    // The file's indexes of sheets (its link table, its names' scopes) count
    // a refused sheet too: it keeps its place under a name no sheet has (a
    // kept name is at most 255 characters long), which no formula compiles.
    FWorkbook.LinkTable().OwnDocument().AddSheetName(
        added ? name : std::string(256, '#') + std::to_string(fileSheet));
    if (added == nullptr)
        return;
    TSheet& sheet = *added;
    // A protection that leaves out SCENPROTECT or OBJPROTECT covers no
    // scenarios or objects; a copy leaves them out too.
    sheet.ProtectionRecordsAsRead = true;
    if (options & 3) {
        sheet.Visible = false;
        sheet.HiddenState = static_cast<std::uint8_t>(options & 3);
    }
    // The high byte is the sheet's type.
    sheet.MacroSheet = (options >> 8) == 1;
}

void TXLSReader::ReadFont()
{
    if (!FFontsCleared) {
        FWorkbook.Fonts().Clear();
        FFontsCleared = true;
    }
    FWorkbook.Fonts().Append(
        BiffToFont(std::string_view(reinterpret_cast<const char*>(FRec.Body.data()), FRec.Body.size())));
}

void TXLSReader::ReadFormat()
{
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t index = in.Word();
    std::size_t length = in.Word();
    const bool wide = in.Byte() & 1;
    // Some writers count a character more than they write: the characters
    // that are there are the format (strict reading refuses the record).
    if (!FFile.ReadOptions.StrictFormulas)
        length = std::min(length, in.Remaining() / (wide ? 2 : 1));
    const std::string text = ReadChars(in, length, wide);
    FWorkbook.FormatStrings().AddOrReplace(text, index);
    FLastXF = -1;
}

void TXLSReader::ReadXF()
{
    if (!FXFsCleared) {
        FWorkbook.XFs().Clear();
        FXFsCleared = true;
    }
    TXLSXF xf = BiffToXF(std::string_view(reinterpret_cast<const char*>(FRec.Body.data()), FRec.Body.size()));
    // BIFF8 has no font 4; and a font the file does not have is its first.
    if (xf.FontIndex >= 4)
        --xf.FontIndex;
    if (xf.FontIndex >= FWorkbook.Fonts().Count())
        xf.FontIndex = 0;
    // A format index without a FORMAT record is a built-in format of the
    // program that reads the file (an East Asian date format): kept by its index.
    xf.FormatIndex = static_cast<std::uint16_t>(FWorkbook.FormatStrings().FindOrAddIndexOnly(xf.FormatIndex));
    FWorkbook.XFs().Append(xf);
    FLastXF = -1;
}

void TXLSReader::ReadStyle()
{
    if (FGlobalsDone)
        return;
    // A record too short to tell its XF and its style names nothing a reader
    // could show, and is passed over as other programs pass it over (strict
    // reading refuses it).
    if (std::optional<TXLSStyle> style = BiffToStyle(BodyText(), FFile.ReadOptions.StrictFormulas))
        FWorkbook.Styles.push_back(std::move(*style));
}

void TXLSReader::ReadPalette()
{
    TFields in(FRec.Body, FRec.Number);
    const int count = in.Word();
    for (int i = 1; i <= count; ++i) {
        const std::uint32_t color = in.DWord();
        if (i <= TXLSPalette::Count)
            FWorkbook.Palette().SetPaletteColor(i, color & 0x00FFFFFF);
    }
}

// ---------------------------------------------------------------------------
// Strings

bool TXLSReader::ReadContinuedChars(std::size_t& at, std::size_t count, bool wide, std::u16string& out)
{
    std::size_t left = count;
    while (left > 0) {
        const std::size_t bytesLeft = at < FRec.Body.size() ? FRec.Body.size() - at : 0;
        const std::size_t take = std::min(left, wide ? bytesLeft / 2 : bytesLeft);
        if (take > 0) {
            const std::size_t size = take * (wide ? 2 : 1);
            AppendChars(
                out, std::string_view(reinterpret_cast<const char*>(FRec.Body.data()) + at, size), wide);
            at += size;
            left -= take;
            continue;
        }
        // The characters go on in a CONTINUE that starts with their flags; an
        // empty CONTINUE holds neither.
        do {
            if (!FetchContinue())
                return false;
        } while (FRec.Body.empty());
        wide = FRec.Body[0] & 1;
        at = 1;
    }
    return true;
}

void TXLSReader::ReadSST()
{
    FSST.clear();
    std::size_t at = 8;
    if (FRec.Body.size() < 8)
        ShortRecord(FRec.Number);
    // Room for the strings the record counts, but no more than the stream
    // holds (three bytes a string at the least), whatever a damaged count says.
    const std::uint32_t unique = static_cast<std::uint32_t>(FRec.Body[4] | FRec.Body[5] << 8
        | FRec.Body[6] << 16 | static_cast<std::uint32_t>(FRec.Body[7]) << 24);
    FSSTCounted = unique;
    FSST.reserve(std::min<std::uint64_t>(unique, static_cast<std::uint64_t>(FStream->GetSize()) / 3));
    std::u16string text;
    // A byte of the string header, read on in a CONTINUE when the record ends.
    const auto byte = [&](std::uint8_t& value) {
        while (at >= FRec.Body.size()) {
            if (!FetchContinue())
                return false;
            at = 0;
        }
        value = FRec.Body[at++];
        return true;
    };
    const auto word = [&](std::uint32_t& value, int bytes) {
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            std::uint8_t b;
            if (!byte(b))
                return false;
            value |= static_cast<std::uint32_t>(b) << (8 * i);
        }
        return true;
    };
    const auto skip = [&](std::size_t count) {
        while (count > 0) {
            if (at >= FRec.Body.size()) {
                if (!FetchContinue())
                    return false;
                at = 0;
                continue;
            }
            const std::size_t take = std::min(count, FRec.Body.size() - at);
            at += take;
            count -= take;
        }
        return true;
    };
    for (;;) {
        std::uint32_t count;
        std::uint8_t flags;
        if (!word(count, 2) || !byte(flags))
            break;
        std::uint32_t runs = 0;
        std::uint32_t extended = 0;
        if ((flags & 8) && !word(runs, 2))
            break;
        if ((flags & 4) && !word(extended, 4))
            break;
        // Most strings lie whole in one record: their characters are made
        // UTF-8 where they lie.
        const bool wide = flags & 1;
        const std::size_t size = static_cast<std::size_t>(count) * (wide ? 2 : 1);
        if (at < FRec.Body.size() && size <= FRec.Body.size() - at) {
            FSST.push_back(TVariant(BiffCharsToUtf8(FRec.Body.subspan(at, size), wide)));
            at += size;
        } else {
            text.clear();
            const bool complete = ReadContinuedChars(at, count, wide, text);
            FSST.push_back(TVariant(U16ToUtf8(text)));
            if (!complete)
                break;
        }
        if (!skip(static_cast<std::size_t>(runs) * 4 + extended))
            break;
    }
}

void TXLSReader::ReadLabelSST()
{
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t row = in.Word();
    const std::uint16_t column = in.Word();
    const std::uint16_t xf = in.Word();
    const std::uint32_t index = in.DWord();
    const bool missing = index >= FSST.size();
    // Some writers count more strings than their table holds; other programs
    // show the cells that name the missing ones empty.
    if (missing && FFile.ReadOptions.StrictFormulas)
        throw EXLSError::CreateExtra(3, "A cell names a shared string the file does not have.");
    TCell* cell = CellAt(row, column);
    if (cell == nullptr)
        return;
    if (missing) {
        if (FMissingStrings++ == 0) {
            FMissingStringsSheet = ModelSheet(FSheetIndex);
            FMissingStringsOffset = FStream->RecordStart();
        }
        cell->SetValue(TVariant(std::string()));
    } else {
        cell->SetValue(FSST[index]);
    }
    ApplyFormat(*cell, xf);
}

void TXLSReader::ReadLabel()
{
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t row = in.Word();
    const std::uint16_t column = in.Word();
    const std::uint16_t xf = in.Word();
    const std::size_t length = in.Word();
    std::string text;
    if (length > 0) {
        const bool wide = in.Byte() & 1;
        text = ReadChars(in, length, wide);
    }
    if (TCell* cell = CellAt(row, column)) {
        cell->SetValue(TVariant(text));
        ApplyFormat(*cell, xf);
    }
}

// ---------------------------------------------------------------------------
// Numbers, Booleans, errors, blanks

void TXLSReader::ReadRK()
{
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t row = in.Word();
    const std::uint16_t column = in.Word();
    const std::uint16_t xf = in.Word();
    const double value = DecodeRK(in.DWord());
    if (TCell* cell = CellAt(row, column))
        SetNumber(*cell, value, xf);
}

void TXLSReader::ReadMulRK()
{
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t row = in.Word();
    int column = in.Word();
    while (in.Remaining() >= 7) {
        const std::uint16_t xf = in.Word();
        const double value = DecodeRK(in.DWord());
        if (column > 255)
            throw EXLSError(5);
        if (TCell* cell = CellAt(row, static_cast<std::uint16_t>(column)))
            SetNumber(*cell, value, xf);
        ++column;
    }
}

void TXLSReader::ReadNumber()
{
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t row = in.Word();
    const std::uint16_t column = in.Word();
    const std::uint16_t xf = in.Word();
    const double value = in.Double();
    if (TCell* cell = CellAt(row, column))
        SetNumber(*cell, value, xf);
}

void TXLSReader::ReadBoolErr()
{
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t row = in.Word();
    const std::uint16_t column = in.Word();
    const std::uint16_t xf = in.Word();
    const std::uint8_t value = in.Byte();
    const std::uint8_t isError = in.Byte();
    TCell* cell = CellAt(row, column);
    if (cell == nullptr)
        return;
    if (isError)
        cell->SetErrorValue(value);
    else
        cell->SetValue(TVariant(value != 0));
    ApplyFormat(*cell, xf);
}

void TXLSReader::KeepBlank(std::uint16_t row, std::uint16_t column, std::uint16_t xf)
{
    if (xf >= FWorkbook.XFs().Count())
        return;
    TCell* cell = CellAt(row, column);
    if (cell == nullptr)
        return;
    // Every blank is kept, whatever its format: a blank shows its own font,
    // alignment and number format, not those of its row or column (the
    // default format too), and blanks beside a text centred across the
    // selection carry that centring.
    cell->SetXFIndex(xf);
    cell->Owner().ItemChanged(*cell);
}

void TXLSReader::ReadBlank()
{
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t row = in.Word();
    const std::uint16_t column = in.Word();
    const std::uint16_t xf = in.Word();
    KeepBlank(row, column, xf);
}

void TXLSReader::ReadMulBlank()
{
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t row = in.Word();
    int column = in.Word();
    while (in.Remaining() >= 3) {
        const std::uint16_t xf = in.Word();
        if (column > 255)
            throw EXLSError(5);
        KeepBlank(row, static_cast<std::uint16_t>(column), xf);
        ++column;
    }
}

// ---------------------------------------------------------------------------
// Formulas

void TXLSReader::ReadFormula()
{
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t row = in.Word();
    const std::uint16_t column = in.Word();
    const std::uint16_t xf = in.Word();
    const std::string_view result = in.Bytes(8);
    TCell* cell = CellAt(row, column);
    if (cell == nullptr)
        return;
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(result[static_cast<std::size_t>(i)]); };
    if (byte(6) != 0xFF || byte(7) != 0xFF) {
        double value;
        std::memcpy(&value, result.data(), 8);
        if (std::isfinite(value))
            cell->SetValue(TVariant(value));
    } else {
        switch (byte(0)) {
        case 0:
            // A text whose characters follow in a STRING record; a writer that
            // leaves that record out leaves the text empty.
            cell->SetValue(TVariant(std::string()));
            FPendingRow = row;
            FPendingColumn = column;
            FPendingXF = xf;
            break;
        case 3: // an empty text
            cell->SetValue(TVariant(std::string()));
            break;
        case 1:
            cell->SetValue(TVariant(byte(2) == 1));
            break;
        case 2:
            cell->SetErrorValue(byte(2));
            break;
        default:
            break;
        }
    }
    ApplyFormat(*cell, xf);
    if (FFile.ReadOptions.ReadFormulas) {
        const std::uint16_t options = in.Word();
        in.Skip(4);
        const std::size_t length = in.Word();
        FFormulas.push_back(
            { FSheetIndex, row, column, options, std::string(in.Bytes(length)), FStream->RecordStart() });
    }
}

void TXLSReader::ReadString()
{
    if (FPendingRow < 0)
        return;
    const int row = FPendingRow;
    const int column = FPendingColumn;
    const int xf = FPendingXF;
    FPendingRow = FPendingColumn = FPendingXF = -1;
    TFields in(FRec.Body, FRec.Number);
    const std::size_t count = in.Word();
    bool wide = false;
    std::u16string text;
    if (count > 0) {
        wide = in.Byte() & 1;
        std::size_t at = in.Position();
        ReadContinuedChars(at, count, wide, text);
    }
    if (TCell* cell = CellAt(static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column))) {
        cell->SetValue(TVariant(U16ToUtf8(text)));
        ApplyFormat(*cell, xf);
    }
}

// ---------------------------------------------------------------------------
// Rows, columns, merged cells

void TXLSReader::ReadRow()
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr)
        return;
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t number = in.Word();
    in.Skip(4);
    const std::uint16_t twips = in.Word();
    in.Skip(4);
    const std::uint16_t options = in.Word();
    const std::uint16_t xfField = in.Word();
    TRow& row = sheet->Rows().GetItem(number);
    row.SetHeight(std::min((twips & 0x7FFF) / 20.0, 409.5));
    if (options & 0x0020)
        row.SetHidden(true);
    for (int level = options & 7; level > 0; --level)
        sheet->GroupRows(number, number);
    if (!(options & 0x0040))
        row.ClearSizeSet();
    const int xf = xfField & 0x0FFF;
    if ((options & 0x0080) && xf < FWorkbook.XFs().Count())
        row.SetFormatAsRead(true, xf);
    else
        FRowsWithoutFormat.emplace_back(&row, static_cast<std::uint16_t>(xf));
}

void TXLSReader::ReadColInfo()
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr)
        return;
    TFields in(FRec.Body, FRec.Number);
    const int first = in.Word();
    const int last = std::min<int>(in.Word(), 255);
    const std::uint16_t width = in.Word();
    const std::uint16_t xf = in.Word();
    const std::uint16_t options = in.Word();
    if (first > last)
        return;
    const double characters = std::min(BiffToColumnWidth(width), 255.0);
    for (int number = first; number <= last; ++number) {
        TColumn& column = sheet->Columns().GetItem(number);
        column.SetWidth(characters);
        if (options & 1)
            column.SetHidden(true);
        if (xf < FWorkbook.XFs().Count())
            column.SetXFIndex(xf);
    }
    for (int level = (options >> 8) & 7; level > 0; --level)
        sheet->GroupColumns(first, last);
}

void TXLSReader::ReadMergeCells()
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr)
        return;
    TFields in(FRec.Body, FRec.Number);
    in.Skip(2);
    while (in.Remaining() >= 8) {
        const int firstRow = in.Word();
        const int lastRow = in.Word();
        const int firstColumn = in.Word();
        const int lastColumn = in.Word();
        if (firstRow > lastRow || firstColumn > lastColumn)
            continue;
        TRange& range = sheet->Ranges().Add();
        range.Add(firstRow, lastRow, firstColumn, lastColumn);
        range.MarkMerged();
    }
}

// ---------------------------------------------------------------------------
// Page setup and window

void TXLSReader::ReadSetup()
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr)
        return;
    TFields in(FRec.Body, FRec.Number);
    TPageSetup& setup = sheet->PageSetup();
    setup.PaperSize = static_cast<std::uint8_t>(in.Word());
    setup.Scale = in.Word();
    setup.FirstPageNumber = in.Word();
    setup.FitWidth = in.Word();
    setup.FitHeight = in.Word();
    const std::uint16_t options = in.Word();
    setup.PageOrder = options & 1;
    setup.Orientation = (options & 2) ? 1 : 0;
    setup.BlackAndWhite = (options & 8) != 0;
    setup.DraftQuality = (options & 16) != 0;
    if (!(options & 128))
        setup.FirstPageNumber = 65535;
    in.Skip(4);
    setup.HeaderMargin = in.Double();
    setup.FooterMargin = in.Double();
}

void TXLSReader::ReadHeaderFooter(bool header)
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr || FRec.Body.empty())
        return;
    TFields in(FRec.Body, FRec.Number);
    const std::size_t length = in.Word();
    std::string text;
    if (length > 0) {
        const bool wide = in.Byte() & 1;
        text = ReadChars(in, length, wide);
    }
    TPageSetup& setup = sheet->PageSetup();
    if (header)
        SplitSections(text, setup.HeaderLeft, setup.HeaderCenter, setup.HeaderRight);
    else
        SplitSections(text, setup.FooterLeft, setup.FooterCenter, setup.FooterRight);
}

void TXLSReader::ReadWindow2()
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr)
        return;
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t options = in.Word();
    sheet->ShowGrid = (options & 0x0002) != 0;
    sheet->ShowHeaders = (options & 0x0004) != 0;
    sheet->ShowZeros = (options & 0x0010) != 0;
    sheet->RightToLeft = (options & 0x0040) != 0;
    sheet->PageBreakPreview = (options & 0x0800) != 0;
    FFrozen = (options & 0x0008) != 0;
}

void TXLSReader::ReadPane()
{
    TSheet* sheet = CurrentSheet();
    // A split that is not frozen gives its positions in twips, not in rows and
    // columns: it is no frozen pane.
    if (sheet == nullptr || !FFrozen)
        return;
    TFields in(FRec.Body, FRec.Number);
    const std::uint16_t columns = in.Word();
    const std::uint16_t rows = in.Word();
    sheet->FrozenColumns = static_cast<std::uint8_t>(std::min<int>(columns, 255));
    sheet->FrozenRows = rows;
}

void TXLSReader::ReadSCL()
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr)
        return;
    TFields in(FRec.Body, FRec.Number);
    const std::uint32_t numerator = in.Word();
    const std::uint32_t denominator = in.Word();
    if (denominator == 0)
        return;
    const std::uint32_t zoom = numerator * 100 / denominator;
    if (zoom > 0 && zoom <= 0xFFFF)
        sheet->Zoom = static_cast<std::uint16_t>(zoom);
}

void TXLSReader::ReadHLink()
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr)
        return;
    const THyperlinkData link = ParseHyperlinkData(
        std::string_view(reinterpret_cast<const char*>(FRec.Body.data()), FRec.Body.size()),
        FWorkbook.TextCodePage());
    if (link.Address.empty())
        return;
    if (link.FirstRow > link.LastRow || link.FirstColumn > link.LastColumn)
        return;
    const long long cells = (static_cast<long long>(link.LastRow) - link.FirstRow + 1)
        * (static_cast<long long>(link.LastColumn) - link.FirstColumn + 1);
    if (cells > MaxHyperlinkCells || !IsValidColumn(link.LastColumn))
        throw EXLSError(16);
    for (int row = link.FirstRow; row <= link.LastRow; ++row)
        for (int column = link.FirstColumn; column <= link.LastColumn; ++column) {
            TCell& cell = sheet->Cells().GetItem(row, column);
            // The file gave the cell its format and its value (none in the
            // empty cells of a link over a range): the hyperlink keeps both.
            const int xf = cell.XFIndex();
            cell.SetHyperlink(link.Address, false);
            cell.SetHyperlinkKind(link.Kind);
            if (!link.DisplayText.empty())
                cell.SetHyperlinkText(link.DisplayText);
            if (!link.Location.empty())
                cell.SetHyperlinkLocation(link.Location);
            if (!link.TargetFrame.empty())
                cell.SetHyperlinkFrame(link.TargetFrame);
            cell.SetHyperlinkFlags(link.Flags);
            cell.SetXFIndex(xf);
        }
}

// The tooltip of the hyperlinks of its range (the HLINK record before it).
void TXLSReader::ReadHLinkTooltip()
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr)
        return;
    std::string tooltip;
    const THyperlinkData link = ParseHyperlinkTooltip(
        std::string_view(reinterpret_cast<const char*>(FRec.Body.data()), FRec.Body.size()), tooltip);
    if (tooltip.empty() || link.FirstRow > link.LastRow || link.FirstColumn > link.LastColumn)
        return;
    const long long cells = (static_cast<long long>(link.LastRow) - link.FirstRow + 1)
        * (static_cast<long long>(link.LastColumn) - link.FirstColumn + 1);
    if (cells > MaxHyperlinkCells || !IsValidColumn(link.LastColumn))
        throw EXLSError(16);
    for (int row = link.FirstRow; row <= link.LastRow; ++row)
        for (int column = link.FirstColumn; column <= link.LastColumn; ++column)
            if (TCell* cell = sheet->Cells().Find(row, column); cell && !cell->GetHyperlink().empty())
                cell->SetHyperlinkTooltip(tooltip);
}

// ---------------------------------------------------------------------------
// Validations, drawings, names and formulas

void TXLSReader::ReadValidation()
{
    TSheet* sheet = CurrentSheet();
    if (sheet == nullptr)
        return;
    auto validation = std::make_unique<TCellValidation>();
    const int unwritten = FPtgParser->UnwrittenCount();
    validation->ReadBody(
        BodyText(), *FPtgParser, FFile.ReadOptions.StrictFormulas, static_cast<std::uint16_t>(FSheetIndex));
    NoteUnwritten(FUnwrittenValidations, FPtgParser->UnwrittenCount() - unwritten, sheet->Index(), -1, -1,
        FStream->RecordStart());
    sheet->Validations().Add(std::move(validation));
}

void TXLSReader::ReadDrawingGroup()
{
    // The record and every CONTINUE or MSODRAWINGGROUP after it are one stream.
    std::string content(BodyText());
    for (;;) {
        if (!Next())
            break;
        if (FRec.Number != 0x003C && FRec.Number != 0x00EB) {
            FHeld = true;
            break;
        }
        content += BodyText();
    }
    FMsoData.ReadDrawingGroup(content);
}

void TXLSReader::ReadTextObject()
{
    // The text comes in the CONTINUE records that follow, each with its flags
    // byte, as long as the TXO announces; the formatting runs after it, as many
    // bytes as announced. A record that is not a CONTINUE ends both early.
    FMsoData.ReadTxoContinue(BodyText(), 0);
    std::size_t textLeft = 0;
    std::size_t runsLeft = 0;
    if (FRec.Body.size() >= 14) {
        TFields in(FRec.Body, FRec.Number, 10);
        textLeft = in.Word();
        runsLeft = in.Word();
    }
    while (textLeft > 0) {
        if (!FetchContinue())
            return;
        FMsoData.ReadTxoContinue(BodyText(), 1);
        if (FRec.Body.empty())
            continue;
        const std::size_t width = (FRec.Body[0] & 1) ? 2 : 1;
        textLeft -= std::min(textLeft, (FRec.Body.size() - 1) / width);
    }
    while (runsLeft > 0) {
        if (!FetchContinue())
            return;
        FMsoData.ReadTxoContinue(BodyText(), 2);
        runsLeft -= std::min(runsLeft, FRec.Body.size());
        if (FRec.Body.empty())
            break;
    }
    // Some writers go on with the next shape's drawing (the next comment's
    // shape container) in a CONTINUE after these: without it the next NOTE
    // finds no comment.
    ReadDrawingInContinue();
}

void TXLSReader::ReadDrawingRecords()
{
    // A shape container may be split anywhere: the pieces are one stream.
    FDrawing.assign(BodyText());
    while (FetchContinue())
        FDrawing += BodyText();
    FMsoData.ReadDrawing(FDrawing, ModelSheet(FSheetIndex));
}

void TXLSReader::ReadDrawingInContinue()
{
    // Drawing data begins with a drawing record's header; any other CONTINUE
    // here goes on with the record before it.
    if (!FetchContinue() || FRec.Body.size() < 8)
        return;
    const unsigned type = FRec.Body[2] | FRec.Body[3] << 8;
    if (type >= 0xF000 && type <= 0xF122)
        ReadDrawingRecords();
}

void TXLSReader::ApplyNames()
{
    const TXLSLinkDocument& own = FWorkbook.LinkTable().OwnDocument();
    for (int i = 0; i < own.NameCount(); ++i) {
        const TXLSLinkName& name = own.Name(i);
        const int sheetOfAreas = ModelSheet(name.SheetIndex);
        const bool onSheet = sheetOfAreas >= 0 && !name.Areas.IsEmpty();
        // A user name over areas of one sheet is a named range of that sheet
        // (global, or local to that very sheet); the print area and titles go
        // to the sheet's page setup. Every other name is kept as a formula.
        const bool range = onSheet && name.BuiltIn == 0 && !name.Name.empty()
            && name.Name.find(' ') == std::string::npos
            && (name.Scope == 0 || name.Scope == name.SheetIndex + 1);
        const bool pageSetup
            = onSheet && (name.BuiltIn == BuiltInPrintArea || name.BuiltIn == BuiltInPrintTitles);
        if (!range && !pageSetup) {
            if (!KeepName(name, i))
                FDroppedNames.push_back(static_cast<std::uint16_t>(i + 1));
            continue;
        }
        TSheet& sheet = FWorkbook.Sheets().GetItem(sheetOfAreas);
        switch (name.BuiltIn) {
        case BuiltInPrintArea:
            sheet.PageSetup().PrintArea().Clear();
            sheet.PageSetup().PrintArea().AddAll(name.Areas);
            break;
        case BuiltInPrintTitles:
            // Title rows span every column, title columns every row.
            for (int r = 0; r < name.Areas.Count(); ++r) {
                const TRangeRect& rect = name.Areas.Get(r);
                if (rect.FirstColumn == 0 && rect.LastColumn == 255) {
                    sheet.PageSetup().RepeatRowsFirst = rect.FirstRow;
                    sheet.PageSetup().RepeatRowsLast = rect.LastRow;
                } else {
                    sheet.PageSetup().RepeatColumnsFirst = rect.FirstColumn;
                    sheet.PageSetup().RepeatColumnsLast = rect.LastColumn;
                }
            }
            break;
        case 0: {
            TRange& named = sheet.Ranges().Add();
            named.AddAll(name.Areas);
            named.SetName(name.Name);
            named.SheetLocal = name.Scope != 0;
            break;
        }
        default:
            break;
        }
    }
}

bool TXLSReader::KeepName(const TXLSLinkName& name, int index)
{
    if (name.Name.empty())
        return false;
    // The scope as the file counts its sheets, and as the workbook does: a
    // name local to a refused sheet goes with it.
    const int fileSheet
        = name.Scope > 0 && name.Scope <= static_cast<int>(FModelSheets.size()) ? name.Scope - 1 : -1;
    const int sheet = ModelSheet(fileSheet);
    if (fileSheet >= 0 && sheet < 0)
        return false;
    TDefinedName kept;
    kept.Name = name.Name;
    kept.BuiltIn = name.BuiltIn;
    kept.Options = name.Options;
    kept.Scope = sheet;
    TKeptName uses { static_cast<std::uint16_t>(index + 1), {} };
    // A relative reference of a name is an offset from each cell that uses
    // it, which the text of a formula cannot tell: such a name keeps its tokens.
    bool decoded = false;
    try {
        decoded = !name.Tokens.empty() && !HasRelativeReference(name.Tokens)
            && FPtgParser->Decode(static_cast<std::uint16_t>(std::max(fileSheet, 0)), 0, 0, name.Tokens) == 0;
    } catch (const EXLSError&) {
        // A reference to what the file does not hold (a deleted sheet).
    }
    if (decoded) {
        kept.Formula = FPtgParser->Text();
        uses.Uses = FPtgParser->NamesUsed();
    } else if (!KeepTokens(name, kept, uses.Uses)) {
        return false;
    }
    FWorkbook.DefinedNames.push_back(std::move(kept));
    FKeptNames.push_back(std::move(uses));
    return true;
}

bool TXLSReader::KeepTokens(const TXLSLinkName& name, TDefinedName& kept, std::vector<std::uint16_t>& uses)
{
    // A NAME body: options, key, the name's length (8 bits), the formula's
    // length (16 bits), ..., at 14 the name's flags byte and characters, then
    // the formula; what follows it (an array's values, the texts of a macro
    // name) goes back with it.
    const std::string& body = name.RawBody;
    if (body.size() < 15)
        return false;
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(body[at]); };
    const std::size_t start = 15 + static_cast<std::size_t>(byte(3)) * ((byte(14) & 1) ? 2 : 1);
    const std::size_t length = byte(4) | byte(5) << 8;
    if (start + length > body.size())
        return false;
    const TXLSLinkTable& links = FWorkbook.LinkTable();
    const TXLSLinkDocument& own = links.OwnDocument();
    const int ownIndex = links.OwnDocumentIndex();
    std::vector<TXLSTokenLink> found;
    std::vector<std::uint16_t> names;
    bool valid = true;
    int lastDocument = -1;
    const bool walked = WalkTokenIndexes(
        std::string_view(body).substr(start, length), [&](TTokenIndex kind, std::size_t offset) {
            TXLSTokenLink link;
            link.Offset = start + offset;
            const std::uint16_t value
                = static_cast<std::uint16_t>(byte(link.Offset) | byte(link.Offset + 1) << 8);
            if (kind == TTokenIndex::SheetLink) {
                if (value >= links.XtiCount() || links.Xti(value).Document >= links.DocumentCount()) {
                    valid = false;
                    return;
                }
                const TXLSXti& xti = links.Xti(value);
                lastDocument = xti.Document;
                // The linked documents keep the file's order, without this workbook.
                link.Document
                    = xti.Document == ownIndex ? -1 : xti.Document - (xti.Document > ownIndex ? 1 : 0);
                link.FirstSheet = xti.FirstSheet;
                link.LastSheet = xti.LastSheet;
                // This workbook's sheets as the workbook counts them; a
                // refused sheet leaves the name nothing to point at.
                if (link.Document == -1) {
                    for (std::uint16_t* sheet : { &link.FirstSheet, &link.LastSheet }) {
                        if (*sheet == 0xFFFF || *sheet >= FModelSheets.size())
                            continue;
                        if (ModelSheet(*sheet) < 0) {
                            valid = false;
                            return;
                        }
                        *sheet = static_cast<std::uint16_t>(ModelSheet(*sheet));
                    }
                }
            } else {
                // A name of another document keeps its place among that
                // document's names; one of this workbook is named by its text.
                if (kind == TTokenIndex::ExternalName && lastDocument != ownIndex)
                    return;
                if (value < 1 || value > own.NameCount() || own.Name(value - 1).Name.empty()) {
                    valid = false;
                    return;
                }
                link.IsName = true;
                link.Name = own.Name(value - 1).Name;
                link.Scope = own.Name(value - 1).Scope;
                if (link.Scope != 0 && link.Scope <= FModelSheets.size()) {
                    if (ModelSheet(link.Scope - 1) < 0) {
                        valid = false;
                        return;
                    }
                    link.Scope = static_cast<std::uint16_t>(ModelSheet(link.Scope - 1) + 1);
                }
                names.push_back(value);
            }
            found.push_back(std::move(link));
        });
    if (!walked || !valid)
        return false;
    kept.Formula.clear();
    kept.RawBody = body;
    kept.RawLinks = std::move(found);
    uses = std::move(names);
    return true;
}

void TXLSReader::PrepareCheck()
{
    // The formulas are compiled as a save would compile them, against a link
    // table laid out as a save lays it out; the workbook's own is left alone.
    FCheckLinks = std::make_unique<TXLSLinkTable>();
    FCheckParser = std::make_unique<TXLSFormulaParser>(*FCheckLinks, FWorkbook.ListSeparator());
    // A name whose text would not compile again is kept as the file's tokens;
    // one that could not be saved either way is left out, and so is every
    // name and formula that uses one left out.
    const TXLSLinkDocument& own = FWorkbook.LinkTable().OwnDocument();
    for (;;) {
        LinkKeptNames();
        const std::vector<int> positions = PrepareLinkTable(FWorkbook, *FCheckLinks);
        std::vector<TDefinedName>& names = FWorkbook.DefinedNames;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            TDefinedName& name = names[i];
            bool saves = false;
            if (!name.Formula.empty()) {
                saves = Compiles(name.Scope, name.Formula) && !UsesDroppedName(FKeptNames[i].Uses);
                if (!saves && !KeepTokens(own.Name(FKeptNames[i].Index - 1), name, FKeptNames[i].Uses))
                    name.Formula.clear();
            }
            if (name.Formula.empty() && !name.RawBody.empty()) {
                try {
                    KeptNameBody(name, *FCheckLinks, positions);
                    saves = !UsesDroppedName(FKeptNames[i].Uses);
                } catch (const EXLSError&) {
                    saves = false;
                }
            }
            if (saves) {
                if (kept != i) {
                    names[kept] = std::move(names[i]);
                    FKeptNames[kept] = std::move(FKeptNames[i]);
                }
                ++kept;
            } else {
                FDroppedNames.push_back(FKeptNames[i].Index);
            }
        }
        if (kept == names.size())
            break;
        names.resize(kept);
        FKeptNames.resize(kept);
    }
    // Those that fell back to the file's tokens in the last round too.
    LinkKeptNames();
}

void TXLSReader::LinkKeptNames()
{
    // File index -> position among the defined names kept.
    std::unordered_map<std::uint16_t, int> positions;
    for (std::size_t i = 0; i < FKeptNames.size(); ++i)
        positions.emplace(FKeptNames[i].Index, static_cast<int>(i));
    for (std::size_t i = 0; i < FWorkbook.DefinedNames.size(); ++i) {
        // The names a name kept as tokens uses are listed in the order of its links.
        std::size_t used = 0;
        for (TXLSTokenLink& link : FWorkbook.DefinedNames[i].RawLinks) {
            if (!link.IsName || used >= FKeptNames[i].Uses.size())
                continue;
            const auto found = positions.find(FKeptNames[i].Uses[used++]);
            link.DefinedName = found == positions.end() ? -1 : found->second;
        }
    }
}

bool TXLSReader::UsesDroppedName(const std::vector<std::uint16_t>& uses) const
{
    for (std::uint16_t index : uses)
        if (std::find(FDroppedNames.begin(), FDroppedNames.end(), index) != FDroppedNames.end())
            return true;
    return false;
}

bool TXLSReader::Compiles(int sheet, std::string_view formula)
{
    FCheckParser->SetSheet(sheet);
    try {
        FCheckParser->Compile(formula);
        return true;
    } catch (const EXLSError&) {
        return false;
    }
}

void TXLSReader::CheckValidationFormulas()
{
    const bool strict = FFile.ReadOptions.StrictFormulas;
    for (int s = 0; s < FWorkbook.Sheets().Count(); ++s) {
        TCellValidations& validations = FWorkbook.Sheets().GetItem(s).Validations();
        for (int v = 0; v < validations.Count(); ++v) {
            TCellValidation& validation = validations.Items(v);
            // Each formula alone, as the writer compiles it; one that would
            // not compile again is taken as one that could not be decoded.
            for (std::string* formula : { &validation.Formula1, &validation.Formula2 }) {
                if (formula->empty())
                    continue;
                TCellValidation alone(validation);
                alone.Formula1 = formula == &validation.Formula1 ? *formula : std::string();
                alone.Formula2 = formula == &validation.Formula2 ? *formula : std::string();
                FCheckParser->SetSheet(s);
                try {
                    alone.WriteBody(*FCheckParser);
                } catch (const EXLSError&) {
                    if (strict)
                        throw EXLSError(13);
                    formula->clear();
                }
            }
        }
    }
}

void TXLSReader::DecodeFormulas()
{
    const bool strict = FFile.ReadOptions.StrictFormulas;
    PrepareCheck();
    for (const TStoredFormula& formula : FFormulas) {
        const int sheet = ModelSheet(formula.Sheet);
        if (sheet < 0)
            continue;
        TCell* cell = FWorkbook.Sheets().GetItem(sheet).Cells().Find(formula.Row, formula.Column);
        if (cell == nullptr)
            continue;
        bool decoded = false;
        const int unwritten = FPtgParser->UnwrittenCount();
        try {
            decoded = FPtgParser->Decode(static_cast<std::uint16_t>(formula.Sheet), formula.Row,
                          formula.Column, formula.Tokens, formula.Options)
                    == 0
                && !FPtgParser->Text().empty();
            NoteUnwritten(FUnwrittenCells, FPtgParser->UnwrittenCount() - unwritten, sheet, formula.Row,
                formula.Column, formula.Offset);
            // A text that decodes but would not compile again (a range between
            // two names, an add-in call named by an error constant) would make
            // every save fail: it counts as not decodable.
            decoded
                = decoded && !UsesDroppedName(FPtgParser->NamesUsed()) && Compiles(sheet, FPtgParser->Text());
        } catch (const EXLSError&) {
            if (strict)
                throw;
        }
        if (decoded)
            cell->SetFormula(FPtgParser->Text());
        else if (strict)
            throw EXLSError(13);
    }
    FFormulas.clear();
    WarnUnwritten();
}

void TXLSReader::NoteUnwritten(
    TUnwritten& lost, int count, int sheet, int row, int column, std::int64_t offset)
{
    if (count <= 0)
        return;
    if (lost.Count == 0) {
        lost.Sheet = sheet;
        lost.Row = row;
        lost.Column = column;
        lost.Offset = offset;
        lost.Reference = FPtgParser->UnwrittenReference();
    }
    lost.Count += count;
}

void TXLSReader::WarnUnwritten()
{
    // A formula that would be saved naming another sheet than it does is kept
    // as its value (a validation formula is left out), and the caller is told.
    for (const TUnwritten* lost : { &FUnwrittenCells, &FUnwrittenValidations }) {
        if (lost->Count == 0)
            continue;
        const bool one = lost->Count == 1;
        const std::string sheet = "sheet \"" + FWorkbook.Sheets().GetItem(lost->Sheet).Name() + "\"";
        TXLSWarning warning;
        warning.Sheet = lost->Sheet;
        warning.Offset = lost->Offset;
        if (lost == &FUnwrittenCells)
            warning.Text = std::to_string(lost->Count)
                + (one ? " formula is kept as its last value ("
                       : " formulas are kept as their last values (the first ")
                + "in cell " + CellText(lost->Row, lost->Column, false, false) + " of " + sheet + ")";
        else
            warning.Text = std::to_string(lost->Count)
                + (one ? " validation formula is left out ("
                       : " validation formulas are left out (the first ")
                + "on " + sheet + ")";
        warning.Text += ": no formula text names \"" + lost->Reference + "\" without naming another sheet.";
        FFile.FWarnings.push_back(std::move(warning));
    }
}

void TXLSReader::PlaceDrawings()
{
    FMsoData.DropUnusable();
    const auto columnPixels = [](TSheet& sheet, int column) {
        const TColumn* item = sheet.Columns().Peek(column);
        return item ? item->GetSizePixels() : DefaultColumnWidthPixels;
    };
    const auto rowPixels = [](TSheet& sheet, int row) {
        const TRow* item = sheet.Rows().Peek(row);
        return item ? item->GetSizePixels() : DefaultRowHeightPixels;
    };
    for (int i = 0; i < FMsoData.ShapeCount(); ++i) {
        const TMSOShape& shape = FMsoData.Shape(i);
        if (shape.SheetIndex < 0 || shape.SheetIndex >= FWorkbook.Sheets().Count()) {
            if (shape.Kind() == TMSOShape::Comment)
                throw EXLSError(15);
            continue;
        }
        TSheet& sheet = FWorkbook.Sheets().GetItem(shape.SheetIndex);
        const TMSOAnchor& a = shape.Anchor;
        // A box whose corners lie off the sheet or the wrong way round (some
        // writers anchor the box of a note in row 0 at row -1) has no size:
        // its comment keeps its text in a box of the default size, and its
        // picture is left out, for it has no place.
        if (!IsValidColumn(a.Col1) || !IsValidColumn(a.Col2) || !IsValidRow(a.Row1) || !IsValidRow(a.Row2)
            || a.Col2 < a.Col1 || a.Row2 < a.Row1) {
            if (shape.Kind() == TMSOShape::Comment)
                PlaceComment(sheet, static_cast<const TMSOShapeComment&>(shape), DefaultCommentWidth(),
                    DefaultCommentHeight());
            continue;
        }
        const int left = DxToPixels(a.Dx1, columnPixels(sheet, a.Col1));
        const int top = DyToPixels(a.Dy1, rowPixels(sheet, a.Row1));
        int width = DxToPixels(a.Dx2, columnPixels(sheet, a.Col2)) - left;
        for (int c = a.Col1; c < a.Col2; ++c)
            width += columnPixels(sheet, c);
        int height = DyToPixels(a.Dy2, rowPixels(sheet, a.Row2)) - top;
        for (int r = a.Row1; r < a.Row2; ++r)
            height += rowPixels(sheet, r);
        width = std::max(width, 1);
        height = std::max(height, 1);
        if (shape.Kind() == TMSOShape::Image) {
            const auto& image = static_cast<const TMSOShapeImage&>(shape);
            if (image.BlipIndex < 1 || image.BlipIndex > FMsoData.BlipCount())
                continue;
            const TMSOBLIP& blip = FMsoData.Blip(image.BlipIndex - 1);
            TXLSImage& added
                = sheet.Images().Add(blip.Data, blip.Data.Size(), a.Col1, a.Row1, left, top, width, height);
            added.BlipType = blip.BlipType;
            added.ReadAnchor = TXLSImage::TReadAnchor { a, added.Column, added.Row, added.LastColumn,
                added.LastRow, added.Width, added.Height, added.OffsetX, added.OffsetY };
        } else if (shape.Kind() == TMSOShape::Comment) {
            PlaceComment(sheet, static_cast<const TMSOShapeComment&>(shape), width, height);
        }
    }
}

void TXLSReader::PlaceComment(TSheet& sheet, const TMSOShapeComment& note, int width, int height)
{
    if (!IsValidRow(note.Row) || !IsValidColumn(note.Column))
        throw EXLSError(15);
    TCellComment& comment = sheet.Comments().GetComment(note.Row, note.Column);
    comment.SetAuthor(note.Author);
    comment.SetText(note.Text);
    comment.SetFormatting(note.Formatting);
    comment.SetAlwaysShown(note.Shown);
    comment.SetWidth(width);
    comment.SetHeight(height);
}

} // namespace xls
