/*
 * Turns a workbook model into a BIFF8 stream and stores it in a compound file. Prepare compiles
 * the formulas, gathers the shared strings and builds the drawings, so that Emit can then lay down
 * the globals and the sheets in file order. Records are built between Begin and End in one buffer,
 * FOut, which a plain save hands to a sink piece by piece. The globals name the sheets before
 * these are written, so their offsets are filled in later. An enciphered save builds the whole
 * stream in memory first and then rewrites it record by record.
 */
#include "xls/XLSWriter.h"

#include "xls/BIFFStream.h"
#include "xls/CFile.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"
#include "xls/XLSHyperlink.h"
#include "xls/XLSPtgParser.h"
#include "xls/XLSRichText.h"
#include "xls/XLSStrings.h"
#include "xls/XLSUnits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace xls {

namespace {

// Numbers of the BIFF8 records written here. RecFeatHdr and RecRecalcId also appear as the first
// word inside their own records.
enum : std::uint16_t {
    RecBOF = 0x0809,
    RecEOF = 0x000A,
    RecFilePass = 0x002F,
    RecInterfaceHdr = 0x00E1,
    RecMMS = 0x00C1,
    RecInterfaceEnd = 0x00E2,
    RecExcel9File = 0x01C0,
    RecDSF = 0x0161,
    RecTabId = 0x013D,
    RecProtect = 0x0012,
    RecWindowProtect = 0x0019,
    RecPassword = 0x0013,
    RecWindow1 = 0x003D,
    RecHideObj = 0x008D,
    RecDateMode = 0x0022,
    RecFont = 0x0031,
    RecFormat = 0x041E,
    RecXF = 0x00E0,
    RecStyle = 0x0293,
    RecPalette = 0x0092,
    RecBoundSheet = 0x0085,
    RecCountry = 0x008C,
    RecRecalcId = 0x01C1,
    RecSST = 0x00FC,
    RecExtSST = 0x00FF,
    RecContinue = 0x003C,
    RecIndex = 0x020B,
    RecHPageBreaks = 0x001B,
    RecVPageBreaks = 0x001A,
    RecSetup = 0x00A1,
    RecWsBool = 0x0081,
    RecPrintHeaders = 0x002A,
    RecPrintGridlines = 0x002B,
    RecGuts = 0x0080,
    RecTopMargin = 0x0028,
    RecBottomMargin = 0x0029,
    RecLeftMargin = 0x0026,
    RecRightMargin = 0x0027,
    RecHCenter = 0x0083,
    RecVCenter = 0x0084,
    RecHeader = 0x0014,
    RecFooter = 0x0015,
    RecScenProtect = 0x00DD,
    RecObjProtect = 0x0063,
    RecFeatHdr = 0x0867,
    RecColInfo = 0x007D,
    RecDimensions = 0x0200,
    RecDefaultRowHeight = 0x0225,
    RecRow = 0x0208,
    RecBlank = 0x0201,
    RecMulBlank = 0x00BE,
    RecNumber = 0x0203,
    RecBoolErr = 0x0205,
    RecLabelSST = 0x00FD,
    RecString = 0x0207,
    RecWindow2 = 0x023E,
    RecSCL = 0x00A0,
    RecPane = 0x0041,
    RecMergeCells = 0x00E5,
    RecHLink = 0x01B8,
    RecHLinkTooltip = 0x0800,
    RecFormula = 0x0006,
    RecSupBook = 0x01AE,
    RecExternName = 0x0023,
    RecExternSheet = 0x0017,
    RecName = 0x0018,
    RecMsoDrawingGroup = 0x00EB,
    RecDVal = 0x01B2,
    RecDV = 0x01BE,
};

// The XFs that WriteXFs puts before the table of a workbook not loaded from a file: 15, then 1,
// then 5. CellXF shifts each index by this count, so the two have to change together.
constexpr int FixedXFCount = 21;
// Excel reads at least four fonts; a new workbook's table may hold one.
constexpr int MinFontCount = 4;
// Past this, the shared strings' buffer grows as it is filled.
constexpr std::size_t MaxSSTReserve = 64u << 20;
// A save hands the stream to the file in pieces of about this size.
constexpr std::size_t StreamFlushSize = 256u << 10;

// Builds the four hexadecimal digits from the highest down, so RecSST gives "record 0x00FC". End
// uses it in its error text.
std::string RecordName(std::uint16_t number)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string name = "record 0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        name += digits[(number >> shift) & 15];
    return name;
}

// Overwrites two bytes that are already in the buffer, low byte first; it does not make the buffer
// longer.
void PutWordAt(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value)
{
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The four-byte form, low byte first. Here `at` counts from the start of the buffer, while the
// writer's own PutDWordAt takes a position in the whole stream.
void PutDWordAt(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::u16string ToUtf16(std::string_view utf8)
{
    // The raw text has two bytes for each UTF-16 unit, low byte first, so the bytes 41 00 become
    // the unit 0x0041. A character outside the basic plane stays two units.
    const std::string raw = WideToRawBytes(utf8);
    std::u16string out(raw.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(
            static_cast<unsigned char>(raw[2 * i]) | static_cast<unsigned char>(raw[2 * i + 1]) << 8);
    return out;
}

// A text as a BIFF8 string with a 16-bit count and 16-bit characters.
std::string WideString16(std::string_view utf8)
{
    const std::string raw = WideToRawBytes(utf8);
    std::string out;
    // Counts UTF-16 units, not characters or bytes. The count has 16 bits; the callers cut their
    // texts to 255 units first.
    const std::size_t count = raw.size() / 2;
    out += static_cast<char>(count & 0xFF);
    out += static_cast<char>(count >> 8);
    out += '\x01';
    out += raw;
    return out;
}

bool HasTag(const std::string& extras, std::string_view key)
{
    // Spares cells without extras, usually the bulk of a sheet, the search for a tag.
    return !extras.empty() && !GetTag(extras, key).empty();
}

} // namespace

// ---------------------------------------------------------------------------
// Record primitives

std::size_t TXLSWriter::Begin(std::uint16_t number)
{
    // The result is an index into FOut, not a position in the stream. MaybeFlush empties FOut, so
    // it may run only between records: a flush between Begin and End would leave this index
    // pointing at other bytes.
    const std::size_t header = FOut.size();
    Word(number);
    // Holds the place of the body's size, which End fills in once the body is complete.
    Word(0);
    return header;
}

void TXLSWriter::End(std::size_t header)
{
    // The four header bytes do not count: with the header at 100 and the buffer 114 bytes long,
    // the body has 10 bytes.
    const std::size_t size = FOut.size() - header - 4;
    if (size > MaxRecordBody) {
        // The number is read back from the header, so that callers need not pass it again for the
        // error text.
        const std::uint16_t number = static_cast<std::uint16_t>(FOut[header] | FOut[header + 1] << 8);
        throw EXLSError::CreateExtra(1,
            "The " + RecordName(number) + " of " + std::to_string(size)
                + " bytes does not fit a BIFF8 record.");
    }
    PutWordAt(FOut, header + 2, static_cast<std::uint16_t>(size));
}

void TXLSWriter::DWord(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        FOut.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void TXLSWriter::Double(double value)
{
    // The bits of the IEEE 754 value, written low byte first whatever the byte order of the
    // machine.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        FOut.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void TXLSWriter::Record(std::uint16_t number, std::string_view body)
{
    const std::size_t header = Begin(number);
    Bytes(body);
    End(header);
}

void TXLSWriter::WordRecord(std::uint16_t number, std::uint16_t value)
{
    const std::size_t header = Begin(number);
    Word(value);
    End(header);
}

void TXLSWriter::MaybeFlush()
{
    // Without a sink, as when BuildStream collects the whole stream, nothing is handed over and
    // FOut keeps growing. With one, small buffers wait until they are worth a write.
    if (FSink == nullptr || FOut.size() < StreamFlushSize)
        return;
    FSink->Put(FOut);
    // Keeps the count of bytes already gone, from which PutDWordAt tells where a stream position
    // now lies.
    FFlushed += FOut.size();
    // The same memory again: fresh pages cost more than the bytes.
    FOut.clear();
}

void TXLSWriter::PutDWordAt(std::size_t position, std::uint32_t value)
{
    // A position at or after FFlushed is still in memory. The four bytes cannot lie on both sides
    // of that border, because flushes happen between records and the value lies inside one.
    if (position >= FFlushed) {
        ::xls::PutDWordAt(FOut, position - FFlushed, value);
        return;
    }
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    // These bytes have left the buffer already, so the sink is asked to overwrite them in place.
    FSink->PutAt(position, bytes);
}

// ---------------------------------------------------------------------------

TXLSWriter::TXLSWriter(TXLSFile& file)
    : FFile(file)
    , FWorkbook(file.Workbook())
    , FXFOffset(file.Loaded() ? 0 : FixedXFCount)
{
}

void TXLSWriter::Progress(double value)
{
    if (!FFile.OnProgress)
        return;
    // WriteSheet adds up one small step for each cell, and rounding may carry the sum a little
    // off; the clamp keeps the caller's value within 0 to 1.
    FFile.OnProgress(std::clamp(value, 0.0, 1.0));
}

void TXLSWriter::Save(const std::filesystem::path& fileName)
{
    // A copy is enciphered exactly when its file was: a password hash alone
    // (a protection the file did not even switch on) enciphers nothing.
    if (FWorkbook.FromFile)
        SaveWithPassword(fileName, FWorkbook.Enciphered ? FWorkbook.FilePassword : std::string());
    else if (FWorkbook.ProtectionHash != 0)
        SaveWithPassword(fileName, std::string(DefaultPassword.begin(), DefaultPassword.end()));
    else
        SaveWithPassword(fileName, {});
}

void TXLSWriter::SaveWithPassword(const std::filesystem::path& fileName, std::string_view password)
{
    // An empty password means a plain file, whatever the reason it is empty; that decides between
    // the two ways of saving below.
    FPassword = ToUtf16(password);
    const bool encrypt = !FPassword.empty();
    // Fills FFilePass and the key. It has to run before BuildStream, since WriteGlobals copies
    // FFilePass into the stream.
    if (encrypt)
        MakeFilePass(FPassword, FFilePass.Salt, FFilePass.EncryptedVerifier, FKeyHash,
            FFilePass.EncryptedVerifierHash);
    if (!encrypt) {
        // Runs before the target is created, so that a workbook without sheets or a formula that
        // does not compile throws without touching it.
        Prepare();
        // The extra 64 KB take the records that carry the buffer past the flush size before the
        // next MaybeFlush looks at it.
        FOut.reserve(StreamFlushSize + (1 << 16));
        TCFile file(TCFile::cfCreate, fileName);
        TCFileStream& out = file.Root().CreateStream("Workbook");
        file.CommitStreamed(out, [&](const TCFile::TStreamSink& sink) {
            // The sink is good only during this callback. The guard drops the pointer even when
            // Emit throws, so that no later call writes through it.
            struct TSinkScope {
                TXLSWriter& Writer;
                ~TSinkScope() { Writer.FSink = nullptr; }
            } scope { *this };
            FSink = &sink;
            Emit(false);
            // Zero filling to a multiple of 512 bytes.
            FOut.resize(FOut.size() + (512 - Position() % 512) % 512, 0);
            // After the flushes FOut holds just the padded tail, and TakeData gets that. The limit
            // is therefore tested on the position in the whole stream, and before FOut is moved
            // away.
            if (Position() > static_cast<std::size_t>(TCFileStream::MaxSize)
                || !out.TakeData(std::move(FOut)))
                throw ECFileError(ECFileError::CannotCommit, "the workbook stream is too long", fileName);
        });
        return;
    }
    std::vector<std::uint8_t> stream = BuildStream(encrypt);
    // Zero filling to a multiple of 512 bytes.
    stream.resize((stream.size() + 511) / 512 * 512, 0);

    TCFile file(TCFile::cfCreate, fileName);
    TCFileStream& out = file.Root().CreateStream("Workbook");
    if (!out.TakeData(std::move(stream)))
        throw ECFileError(ECFileError::CannotCommit, "the workbook stream is too long", fileName);
    if (encrypt) {
        // In place: each record is read back and rewritten enciphered; the
        // write position never passes the read position.
        TBIFFStream biff(out);
        biff.Reset();
        std::uint32_t previous = 0;
        std::size_t written = 0;
        while (biff.ReadRecord()) {
            biff.WriteRecord();
            // Header and body together; what is left of this sum after division by four decides
            // about the closing record below.
            written += 4 + biff.Rec().Size;
            if (previous == RecFilePass)
                biff.SetWriteKey(FKeyHash);
            previous = biff.Rec().RecordNumber;
        }
        // The zero filling up to the block's end reads as empty records of
        // number 0. Readers that walk it four bytes at a time (msoffcrypto)
        // fail on a tail of one to three bytes, so a record of number 0
        // takes up the odd bytes.
        if (const std::size_t odd = written % 4) {
            // The header of this record takes 4 bytes and its body 4 - odd, which brings the total
            // back to a multiple of four: 1021 bytes written leave 1, and 4 + 3 more make 1028.
            biff.Rec().RecordNumber = 0;
            biff.Rec().Data.Clear();
            biff.Rec().Data.SetSize(4 - odd);
            biff.WriteRecord();
        }
        biff.Flush();
    }
    file.Commit();
}

std::vector<std::uint8_t> TXLSWriter::BuildStream(bool withFilePass)
{
    // No sink is set on this path, so the calls of MaybeFlush do nothing and the complete stream
    // stays in FOut until it is moved out.
    Prepare();
    std::size_t estimate = 1 << 16;
    // A NUMBER record takes 18 bytes: 4 of header, 6 of address and XF, 8 of value. The sum is an
    // estimate that saves regrowing the buffer; a wrong one costs time or memory, not correctness.
    for (int i = 0; i < FWorkbook.Sheets().Count(); ++i)
        estimate += static_cast<std::size_t>(FWorkbook.Sheets().GetItem(i).Cells().Count()) * 18;
    // Each CONTINUE of the shared strings may add 5 bytes, its header and a flags byte.
    estimate += FSSTBytes.size() + FSSTBytes.size() / MaxRecordBody * 5;
    FOut.reserve(estimate);
    Emit(withFilePass);
    return std::move(FOut);
}

void TXLSWriter::Prepare()
{
    // Clears what an earlier save may have left, since offsets and flushed bytes are counted from
    // the start of a new stream.
    FOut.clear();
    FOut.reserve(1 << 16);
    FFlushed = 0;
    FSheetOffsets.clear();
    FProgress = 0;
    Progress(0);
    if (FWorkbook.Sheets().Count() == 0)
        throw EXLSError(12);
    // Has to come before BuildSharedStrings: it fills FFormulaTokens, by which IsSharedText tells
    // a formula's text result from a text that belongs in the shared table.
    PrepareNames();
    BuildSharedStrings();
    Progress(0.05);
    BuildDrawings();
    Progress(0.06);
}

void TXLSWriter::Emit(bool withFilePass)
{
    WriteGlobals(withFilePass);
    Progress(0.1);
    std::size_t cellCount = 0;
    for (int i = 0; i < FWorkbook.Sheets().Count(); ++i)
        cellCount += static_cast<std::size_t>(FWorkbook.Sheets().GetItem(i).Cells().Count());
    FProgress = 0.1;
    // The cells share the part of the bar from 0.1 to 0.9 evenly: with 4000 cells, each one adds
    // 0.0002. A workbook without cells gets a step of 0 instead of a division by zero.
    FProgressStep = cellCount > 0 ? (0.9 - 0.1) / static_cast<double>(cellCount) : 0;
    for (int i = 0; i < FWorkbook.Sheets().Count(); ++i)
        WriteSheet(i);
    // Assigning new objects gives the memory back, which clear() need not do for a string or a
    // vector. What Prepare made is used up here, so another Emit needs another Prepare.
    FSSTBytes = std::string();
    FSSTStarts = std::vector<std::uint32_t>();
    FCellStrings.clear();
    FSheetCells.clear();
    FFormulaTokens.clear();
    FValidationBodies.clear();
    FMsoData.reset();
    Progress(1.0);
}

// ---------------------------------------------------------------------------
// Shared strings

bool TXLSWriter::IsSharedText(const TCell& cell) const
{
    // A formula's text result goes into a STRING record behind the formula, not into the shared
    // table. PrepareNames skips cells without extras, so for them the lookup can be spared.
    // BuildSharedStrings and WriteSheet both rely on this test; if they used different ones, the
    // string numbers would shift from cell to cell. The tokens are found by the cell's address, so
    // the cells must stay where they are from Prepare to the end of Emit.
    return cell.GetValue().IsText() && (cell.Extras().empty() || !FFormulaTokens.contains(&cell));
}

template<class F> void TXLSWriter::ForEachCellInOrder(int sheet, F visit) const
{
    // An empty list means that the sheet's own order is right already, or that it has no cells.
    // The lists come from BuildSharedStrings and are dropped at the end of Emit, so this walk is
    // meant for the time between.
    const std::vector<const TCell*>& sorted = FSheetCells[static_cast<std::size_t>(sheet)];
    if (!sorted.empty()) {
        for (const TCell* cell : sorted)
            visit(*cell);
        return;
    }
    const TCells& cells = FWorkbook.Sheets().GetItem(sheet).Cells();
    for (int i = 0; i < cells.Count(); ++i)
        visit(cells.ItemAt(i));
}

void TXLSWriter::BuildSharedStrings()
{
    // Leaves three results: FSSTBytes with the distinct strings in BIFF8 form one after another,
    // FSSTStarts with where they begin, and FCellStrings with a list of string numbers for each
    // sheet, in the order in which its shared texts are visited. A first pass over the cells
    // counts and sorts, a second one looks the strings up.
    FSSTBytes.clear();
    // One entry more than there are strings: string n runs from entry n to entry n + 1, so that
    // the last one needs no special case.
    FSSTStarts.assign(1, 0);
    FCellStrings.clear();
    FSheetCells.clear();
    const auto before = [](const TCell& a, const TCell& b) {
        return a.Row() != b.Row() ? a.Row() < b.Row() : a.Column() < b.Column();
    };
    std::size_t texts = 0;
    // At most what all the texts take in BIFF8 form (a count, a flag byte and
    // two bytes for each byte of UTF-8), reserved at once: a growing buffer
    // touches twice the memory it ends with, and the pages reserved beyond
    // the distinct strings are never touched.
    std::size_t bytes = 0;
    // The texts of each sheet, for the room of its list of string numbers.
    std::vector<std::size_t> sheetTexts;
    for (int s = 0; s < FWorkbook.Sheets().Count(); ++s) {
        const TCells& cells = FWorkbook.Sheets().GetItem(s).Cells();
        const std::size_t textsBefore = texts;
        // Cells go out in row, then column order, as BIFF8 readers expect: a
        // sheet whose cells joined in another order is sorted.
        bool sorted = true;
        for (int i = 0; i < cells.Count(); ++i) {
            if (IsSharedText(cells.ItemAt(i))) {
                ++texts;
                bytes += 3 + 2 * cells.ItemAt(i).GetValue().AsText().size();
            }
            // Comparing neighbours is enough to know whether the whole sheet is in order. Two
            // cells of the same address would count as out of order.
            sorted = sorted && (i == 0 || before(cells.ItemAt(i - 1), cells.ItemAt(i)));
        }
        std::vector<const TCell*> order;
        // The sheet itself is not reordered; pointers to its cells are sorted instead. An empty
        // list is stored for a sheet that is in order.
        if (!sorted) {
            order.reserve(static_cast<std::size_t>(cells.Count()));
            for (int i = 0; i < cells.Count(); ++i)
                order.push_back(&cells.ItemAt(i));
            std::sort(
                order.begin(), order.end(), [&](const TCell* a, const TCell* b) { return before(*a, *b); });
        }
        FSheetCells.push_back(std::move(order));
        sheetTexts.push_back(texts - textsBefore);
    }
    FSSTBytes.reserve(std::min<std::size_t>(bytes, MaxSSTReserve));
    FSSTStarts.reserve(texts + 1);
    // An open-addressed table of string numbers (1 and up; 0 free), at most
    // three quarters full, keyed by the strings' bytes where they lie. A
    // number takes the low bits of its slot and the spare high bits keep a
    // piece of its string's hash, so that a probe past another string seldom
    // reaches that string's bytes, which lie far apart in a large table.
    std::size_t slots = 16;
    int numberBits = 4;
    // With 100 texts the bound is 133, so the table gets 256 slots and 8 number bits. The count of
    // slots stays a power of two, which lets a mask replace the remainder, and it is above the
    // count of texts, so each string number fits the low bits.
    while (slots < texts + texts / 3) {
        slots *= 2;
        ++numberBits;
    }
    // Shifting a 32-bit value by 32 is undefined, hence the case of its own. With 8 number bits
    // the mask is 0xFF and 24 bits are left for the piece of the hash.
    const std::uint32_t numberMask
        = numberBits >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << numberBits) - 1;
    std::vector<std::uint32_t> table(slots, 0);
    // Takes a number counted from 0, while the table holds numbers from 1. The view points into
    // FSSTBytes and is good only until the next string is appended.
    const auto stringAt = [&](std::size_t n) {
        return std::string_view(FSSTBytes).substr(FSSTStarts[n], FSSTStarts[n + 1] - FSSTStarts[n]);
    };
    const std::hash<std::string_view> hash;
    // A string is looked up a few strings after its hash is known: its slot,
    // most often far from the last one, is fetched from memory meanwhile.
    constexpr std::size_t Ahead = 8;
    std::array<std::string, Ahead> pending;
    std::array<std::uint64_t, Ahead> pendingHash {};
    std::size_t pendingFirst = 0;
    std::size_t pendingCount = 0;
    std::vector<std::uint32_t> strings;
    const auto lookUpFirst = [&] {
        // Settles the oldest waiting string: finds it in the table or adds it, then notes its
        // number. The queue is first in, first out, so the numbers come out in the order of the
        // cells.
        const std::string_view added = pending[pendingFirst];
        const std::uint64_t h = pendingHash[pendingFirst];
        // The slot from the hash's low bits, the kept piece from its high half.
        const std::uint32_t tag = static_cast<std::uint32_t>(h >> 32) & ~numberMask;
        std::size_t slot = static_cast<std::size_t>(h) & (slots - 1);
        // Steps to the next slot, around the end of the table, until the string or a free slot
        // turns up. A free one is certain to exist, as the table is never full. The pieces of the
        // hashes are compared first and the bytes only when those agree.
        while (table[slot] != 0
            && ((table[slot] & ~numberMask) != tag || stringAt((table[slot] & numberMask) - 1) != added))
            slot = (slot + 1) & (slots - 1);
        // A string not met before: its bytes are appended and its end noted first, so that
        // SharedStringCount already includes it and gives its number from 1.
        if (table[slot] == 0) {
            FSSTBytes += added;
            FSSTStarts.push_back(static_cast<std::uint32_t>(FSSTBytes.size()));
            table[slot] = tag | SharedStringCount();
        }
        // Stored counting from 0, as LABELSST wants it.
        strings.push_back((table[slot] & numberMask) - 1);
        pendingFirst = (pendingFirst + 1) % Ahead;
        --pendingCount;
    };
    TVirtualFontTable& fonts = FWorkbook.Fonts();
    for (int s = 0; s < FWorkbook.Sheets().Count(); ++s) {
        strings.clear();
        strings.reserve(sheetTexts[static_cast<std::size_t>(s)]);
        ForEachCellInOrder(s, [&](const TCell& cell) {
            if (!IsSharedText(cell))
                return;
            // Makes room before the new string is put in, since the ring has no more than Ahead
            // places.
            if (pendingCount == Ahead)
                lookUpFirst();
            // The first free place of the ring. Its string is reused, so that its memory serves
            // again and again.
            std::string& bytes = pending[(pendingFirst + pendingCount) % Ahead];
            // Two bytes kept for the count, which is known only after the text has been converted.
            // AppendBiffString then adds the flags byte, at index 2, and the characters.
            bytes.assign(2, '\0');
            const std::size_t count = AppendBiffString(bytes, cell.GetValue().AsText());
            bytes[0] = static_cast<char>(count & 0xFF);
            bytes[1] = static_cast<char>(count >> 8);
            if (!cell.Extras().empty()) {
                const std::string rich = cell.GetRichText();
                // The font table is passed in open to change and is written later by WriteFonts,
                // so a font that the runs might add here still gets its record.
                const std::string runs = rich.empty()
                    ? std::string()
                    : TextToFormattingRuns(rich, cell.XF().FontIndex, fonts, FWorkbook.Palette());
                if (!runs.empty()) {
                    const std::size_t runCount = runs.size() / 4;
                    // A rich string has bit 0x08 in its flags, a count of runs between the flags
                    // and the characters, and the runs at its end, four bytes each. WriteSST reads
                    // this layout back.
                    bytes[2] = static_cast<char>(bytes[2] | 0x08);
                    const char runHeader[2]
                        = { static_cast<char>(runCount & 0xFF), static_cast<char>(runCount >> 8) };
                    bytes.insert(3, runHeader, 2);
                    bytes += runs;
                }
            }
            // The hash and the comparison cover the runs as well, so the same text with other
            // formatting becomes a string of its own.
            const std::uint64_t h = hash(bytes);
            pendingHash[(pendingFirst + pendingCount) % Ahead] = h;
            // Only a hint to the processor; the result is the same without it.
            __builtin_prefetch(&table[static_cast<std::size_t>(h) & (slots - 1)]);
            ++pendingCount;
        });
        // The queue is emptied before the next sheet, because `strings` belongs to one sheet. The
        // table goes on through all the sheets, so a text used on two of them is stored once.
        while (pendingCount > 0)
            lookUpFirst();
        FCellStrings.push_back(std::move(strings));
    }
}

void TXLSWriter::WriteSST()
{
    std::size_t header = Begin(RecSST);
    DWord(SharedStringCount());
    DWord(SharedStringCount());
    // The bytes still free in the record that is open now. It follows `header`, so it is right
    // after startContinue too.
    const auto room = [&] { return MaxRecordBody - (FOut.size() - header - 4); };
    // The flush comes after End and before Begin, the one moment when no record is open. The index
    // in `header` would not outlive it otherwise.
    const auto startContinue = [&] {
        End(header);
        MaybeFlush();
        header = Begin(RecContinue);
    };
    for (std::uint32_t n = 0; n < SharedStringCount(); ++n) {
        const std::string_view s
            = std::string_view(FSSTBytes).substr(FSSTStarts[n], FSSTStarts[n + 1] - FSSTStarts[n]);
        // A stored string begins with a two-byte count and the flags; rich ones have a two-byte
        // run count next. What remains after the characters is the runs.
        const std::uint8_t flags = static_cast<std::uint8_t>(s[2]);
        const bool wide = flags & 1;
        const bool rich = flags & 8;
        const std::size_t headerSize = rich ? 5 : 3;
        const std::size_t count = static_cast<std::uint8_t>(s[0]) | static_cast<std::uint8_t>(s[1]) << 8;
        const std::size_t charBytes = count * (wide ? 2 : 1);
        const std::size_t runBytes = s.size() - headerSize - charBytes;
        // The header of a string (count, flags, run count) is never split, and
        // comes with its first character (both halves of a surrogate pair).
        std::size_t firstChar = count > 0 ? 1 : 0;
        // Asks how much of the text fits into 2 bytes. Nothing fits when the first character is a
        // surrogate pair, and then 4 bytes must be free.
        if (wide && count > 0)
            firstChar
                = Utf16PieceBytes(std::string_view(s).substr(0, headerSize + charBytes), headerSize, 2) == 0
                ? 4
                : 2;
        if (room() < headerSize + firstChar)
            startContinue();
        Bytes(std::string_view(s).substr(0, headerSize));
        std::size_t at = headerSize;
        const std::size_t charsEnd = headerSize + charBytes;
        // Writes as much as the record has room for, then goes on in a CONTINUE. A piece of 0
        // means that not even one character fits: no room, a single byte for a 16-bit one, or less
        // than a pair takes. The new record has room, so the loop gets on.
        while (at < charsEnd) {
            // A 16-bit piece ends between characters, never inside a pair.
            const std::size_t piece = wide
                ? Utf16PieceBytes(std::string_view(s).substr(0, charsEnd), at, room())
                : std::min(charsEnd - at, room());
            if (piece == 0) {
                // Characters continue in a CONTINUE that starts with their flags.
                startContinue();
                Byte(wide ? 1 : 0);
                continue;
            }
            Bytes(std::string_view(s).substr(at, piece));
            at += piece;
        }
        // Formatting runs, four bytes each, split only between runs and with no
        // flags byte before them.
        for (std::size_t run = 0; run < runBytes; run += 4) {
            // Unlike characters, runs go on in a CONTINUE directly, with no flags byte in front.
            if (room() < 4)
                startContinue();
            Bytes(std::string_view(s).substr(charsEnd + run, 4));
        }
    }
    End(header);
    // EXTSST is written with a single zero word and no positions of strings.
    WordRecord(RecExtSST, 0);
}

// ---------------------------------------------------------------------------
// Globals

void TXLSWriter::WriteGlobals(bool withFilePass)
{
    const int sheetCount = FWorkbook.Sheets().Count();
    // WriteSheet writes the same body for its BOF apart from the second word: 0x0005 here, 0x0010
    // for a sheet and 0x0040 for a macro sheet.
    const auto bof = [&](std::uint16_t type) {
        const std::size_t h = Begin(RecBOF);
        Word(0x0600);
        Word(type);
        Word(0x1846);
        Word(0x07CD);
        DWord(0x000040C1);
        DWord(0x00000106);
        End(h);
    };
    bof(0x0005);
    // Comes directly after the BOF. SaveWithPassword watches for this record when it rewrites the
    // stream and sets the key there.
    if (withFilePass) {
        const auto body = FilePassBody(FFilePass);
        Record(RecFilePass, std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    }
    WordRecord(RecInterfaceHdr, 0x04B0);
    Record(RecMMS, {});
    Record(RecInterfaceEnd, {});
    Record(RecExcel9File, {});
    WordRecord(RecDSF, 0);
    // TABID takes two bytes for each sheet. Tested here so that the error speaks of too many
    // sheets; End would name only a record that is too long.
    if (sheetCount * 2 > static_cast<int>(MaxRecordBody))
        throw EXLSError::CreateExtra(
            1, "A workbook of " + std::to_string(sheetCount) + " sheets has too many sheets.");
    std::size_t h = Begin(RecTabId);
    for (int i = 0; i < sheetCount; ++i)
        Word(static_cast<std::uint16_t>(i));
    End(h);
    // Protection is written as read: a password hash is kept whether or not
    // the workbook is protected.
    if (FWorkbook.IsProtected() && FWorkbook.ProtectionHash != 0) {
        WordRecord(RecProtect, 1);
        WordRecord(RecWindowProtect, FWorkbook.WindowProtection);
        WordRecord(RecPassword, FWorkbook.ProtectionHash);
    } else {
        WordRecord(RecWindowProtect, FWorkbook.WindowProtection);
        WordRecord(RecProtect, FWorkbook.IsProtected() ? 1 : 0);
        if (FWorkbook.ProtectionHash != 0)
            WordRecord(RecPassword, FWorkbook.ProtectionHash);
    }
    h = Begin(RecWindow1);
    Word(360);
    Word(15);
    Word(11340);
    Word(6795);
    Word(0x0038);
    Word(0);
    Word(0);
    Word(1);
    Word(600);
    End(h);
    WordRecord(RecHideObj, 0);
    WordRecord(RecDateMode, FWorkbook.Date1904 ? 1 : 0);
    WriteFonts();
    WriteFormats();
    WriteXFs();
    WriteStyles();
    h = Begin(RecPalette);
    Word(56);
    // The palette counts its colors from 1, and the record holds all 56.
    for (int i = 1; i <= 56; ++i)
        DWord(FWorkbook.Palette().PaletteColor(i));
    End(h);
    for (int i = 0; i < sheetCount; ++i) {
        const TSheet& sheet = FWorkbook.Sheets().GetItem(i);
        h = Begin(RecBoundSheet);
        // Remembers where the offset field lies. WriteSheet fills it in with the position of the
        // sheet's BOF; the entries are in sheet order and are found by the sheet's index.
        FSheetOffsets.push_back(Position());
        DWord(0);
        // A sheet that is not visible gets at least 1, even if its HiddenState is 0, as 0 would
        // show it. A state of 2 stays 2.
        const int hidden = sheet.Visible ? 0 : std::max(sheet.HiddenState & 3, 1);
        Word(static_cast<std::uint16_t>((sheet.MacroSheet ? 0x0100 : 0) | hidden));
        const std::string raw = WideToRawBytes(sheet.Name());
        // The length of a sheet name is a single byte and counts UTF-16 units.
        Byte(static_cast<std::uint8_t>(raw.size() / 2));
        Byte(1);
        Bytes(raw);
        End(h);
    }
    h = Begin(RecCountry);
    Word(1);
    Word(1);
    End(h);
    // Comes after PrepareNames has compiled the formulas and names, when the link table has the
    // entries that those refer to.
    WriteLinkTable();
    WriteDrawingGroup();
    h = Begin(RecRecalcId);
    Word(RecRecalcId);
    Word(0);
    DWord(92512);
    End(h);
    WriteSST();
    Record(RecEOF, {});
}

void TXLSWriter::WriteFonts()
{
    TVirtualFontTable& fonts = FWorkbook.Fonts();
    const int count = fonts.Count();
    // A table with one font gives four records, all of that font. WriteXFs takes the same larger
    // count as its limit for font numbers.
    for (int i = 0; i < std::max(count, MinFontCount); ++i)
        Record(RecFont, FontToBiff(fonts.GetRecord(i < count ? i : 0)));
}

void TXLSWriter::WriteFormats()
{
    const TFormatStrings& formats = FWorkbook.FormatStrings();
    for (int i = 0; i < formats.Count(); ++i) {
        const TFormatString& format = formats.Get(i);
        // A built-in format goes out only with the text a file or a caller
        // gave it: readers show a built-in index without a record in their
        // own way (the user's currency), which no text of ours would match.
        if (format.IndexOnly || (i < TFormatStrings::BuiltInCount && !format.Given))
            continue;
        const std::size_t h = Begin(RecFormat);
        // The number of the format itself, not its place in the table. WriteXFs translates places
        // into these numbers, so the two agree even when formats are left out here.
        Word(format.Index);
        Bytes(WideString16(Utf16Left(format.Text, 255)));
        End(h);
    }
}

void TXLSWriter::WriteXFs()
{
    // A workbook not loaded from a file gets the fixed XFs first, and its own follow from 21 on.
    // For a loaded one FXFOffset is 0 and its table starts at once.
    if (FXFOffset == FixedXFCount) {
        const auto fixed
            = [&](std::uint16_t font, std::uint16_t format, std::uint16_t options, std::uint8_t attributes) {
                  const std::size_t h = Begin(RecXF);
                  Word(font);
                  Word(format);
                  Word(options);
                  Word(0x20);
                  Byte(0);
                  Byte(attributes);
                  DWord(0);
                  DWord(0);
                  Word(0x20C0);
                  End(h);
              };
        for (int i = 0; i < 15; ++i)
            fixed(0, 0, 0xFFF5, 0);
        fixed(0, 0, 0x0001, 0);
        // These five land at XF 16 to 20, where the fixed styles of WriteStyles name them in the
        // same order; changing the order here changes what those styles look like.
        for (std::uint16_t format : { 44, 42, 9, 43, 41 })
            fixed(1, format, 0xFFF5, 0xF8);
    }
    const TVirtualXFTable& xfs = FWorkbook.XFs();
    const TFormatStrings& formats = FWorkbook.FormatStrings();
    const int fontCount = std::max(FWorkbook.Fonts().Count(), MinFontCount);
    // A file's table written after the fixed style XFs (a load that failed
    // part way): its cell XFs name their parent styles by the file's
    // numbering, which moves with the table.
    const bool moveParents = FWorkbook.FromFile && FXFOffset != 0;
    for (int i = 0; i < xfs.Count(); ++i) {
        // A copy, so that the numbers changed below do not get into the workbook's own table.
        TXLSXF xf = xfs.GetRecord(i);
        // A font number without a FONT record falls back to font 0. The test uses places in the
        // table, so it comes before the shift below.
        if (xf.FontIndex >= fontCount)
            xf.FontIndex = 0;
        // BIFF has no font number 4: the fifth font of the table, at place 4, is number 5 in the
        // file.
        if (xf.FontIndex >= 4)
            ++xf.FontIndex;
        // Turns a place in the format table into the format's own number; a place outside the
        // table becomes 0.
        xf.FormatIndex = xf.FormatIndex < formats.Count() ? formats.Get(xf.FormatIndex).Index : 0;
        // The parent field has 12 bits, so a number that would pass 0x0FFF is left as it is. Style
        // XFs are not touched, as they have no parent to move.
        if (moveParents && !xf.IsStyle && ParentStyleIndex(xf) + FXFOffset <= 0x0FFF)
            SetParentStyleIndex(xf, ParentStyleIndex(xf) + FXFOffset);
        Record(RecXF, XFToBiff(xf));
    }
}

void TXLSWriter::WriteStyles()
{
    // The fixed XFs and the workbook's own together; a style beyond this count would name an XF
    // that does not exist in the file.
    const int xfCount = FXFOffset + FWorkbook.XFs().Count();
    if (!FWorkbook.FromFile) {
        static constexpr std::uint8_t Fixed[6][2]
            = { { 16, 4 }, { 17, 7 }, { 0, 0 }, { 18, 5 }, { 19, 3 }, { 20, 6 } };
        // A workbook whose table stands in for the fixed XFs (marked loaded
        // by its caller) may hold fewer XFs than the built-in styles name: a
        // style of an XF that is not written would name nothing.
        for (const auto& [xf, id] : Fixed)
            if (xf < xfCount)
                Record(RecStyle, StyleToBiff({ xf, true, id, 0xFF, {}, false }, xf));
        return;
    }
    // A file's styles as read, each at its XF where this save puts it (a
    // STYLE record holds 12 bits of the index).
    for (const TXLSStyle& style : FWorkbook.Styles) {
        const int xf = FXFOffset + style.XFIndex;
        // Negative, missing or too large indexes drop the style without an error. With the fixed
        // XFs in front, a style of XF 0 is written for XF 21.
        if (style.XFIndex < 0 || xf >= xfCount || xf > 0x0FFF)
            continue;
        Record(RecStyle, StyleToBiff(style, xf));
    }
}

std::uint16_t TXLSWriter::CellXF(int xfIndex) const
{
    // Cells, columns and rows all take their XF number through here, which keeps them in step with
    // the place where WriteXFs puts the table.
    return static_cast<std::uint16_t>(FXFOffset + xfIndex);
}

// ---------------------------------------------------------------------------
// Sheets

void TXLSWriter::WriteSheet(int index)
{
    TSheet& sheet = FWorkbook.Sheets().GetItem(index);
    // Done before the BOF is begun, since the globals must point at its first byte. The field may
    // have gone to the sink by now; PutDWordAt handles both cases.
    PutDWordAt(FSheetOffsets[static_cast<std::size_t>(index)], static_cast<std::uint32_t>(Position()));
    std::size_t h = Begin(RecBOF);
    Word(0x0600);
    Word(sheet.MacroSheet ? 0x0040 : 0x0010);
    Word(0x1846);
    Word(0x07CD);
    DWord(0x000040C1);
    DWord(0x00000106);
    End(h);
    h = Begin(RecIndex);
    DWord(0);
    DWord(0);
    DWord(0xFFFF);
    DWord(0);
    End(h);

    // Page breaks: a coordinate holds the row in its high word and the column
    // in its low word; a zero part is no break.
    const TCellCoords& breaks = sheet.CellCoords();
    std::vector<std::uint16_t> rows;
    std::vector<std::uint16_t> columns;
    for (int i = 0; i < breaks.Count(); ++i) {
        const std::uint32_t value = breaks.Get(i);
        // One value can give two breaks: 0x000A0003 is a break at row 10 and another at column 3.
        if (value >> 16)
            rows.push_back(static_cast<std::uint16_t>(value >> 16));
        if (value & 0xFFFF)
            columns.push_back(static_cast<std::uint16_t>(value & 0xFFFF));
    }
    h = Begin(RecHPageBreaks);
    Word(static_cast<std::uint16_t>(rows.size()));
    // Each row break reaches over columns 0 to 255; the column breaks below reach over rows 0 to
    // 65535.
    for (std::uint16_t row : rows) {
        Word(row);
        Word(0);
        Word(255);
    }
    End(h);
    h = Begin(RecVPageBreaks);
    Word(static_cast<std::uint16_t>(columns.size()));
    for (std::uint16_t column : columns) {
        Word(column);
        Word(0);
        Word(65535);
    }
    End(h);

    WritePageSetup(sheet);

    // As for the workbook: a sheet read from a file is protected as its
    // PROTECT record says, one made here by a password hash too; the hash is
    // kept either way. What the protection covers (scenarios, objects) is
    // written as read; a sheet made here protects both.
    const auto coveredAsRead = [&] {
        if (sheet.ScenariosProtection)
            WordRecord(RecScenProtect, *sheet.ScenariosProtection);
        if (sheet.ObjectsProtection)
            WordRecord(RecObjProtect, *sheet.ObjectsProtection);
    };
    // Three cases: a file's sheet with a hash but no protection keeps the hash under a PROTECT of
    // 0, a protected one gets the full set of records, and any other gets just the scenario and
    // object records it was read with.
    if (!sheet.Protected && sheet.ProtectionHash != 0 && FWorkbook.FromFile) {
        WordRecord(RecProtect, 0);
        coveredAsRead();
        WordRecord(RecPassword, sheet.ProtectionHash);
    } else if (sheet.ProtectionHash != 0 || sheet.Protected) {
        WordRecord(RecProtect, 1);
        // With records as read, one that the file did not have stays away. Otherwise a missing
        // value counts as 1, protected.
        if (sheet.ProtectionRecordsAsRead) {
            coveredAsRead();
        } else {
            WordRecord(RecScenProtect, sheet.ScenariosProtection.value_or(1));
            WordRecord(RecObjProtect, sheet.ObjectsProtection.value_or(1));
        }
        if (sheet.ProtectionHash != 0)
            WordRecord(RecPassword, sheet.ProtectionHash);
        // Written only for a protected sheet; it carries the sheet's ProtectionOptions.
        h = Begin(RecFeatHdr);
        Word(RecFeatHdr);
        Word(0);
        DWord(0);
        DWord(0);
        Word(2);
        Byte(1);
        DWord(0xFFFFFFFF);
        Word(sheet.ProtectionOptions);
        Word(0);
        End(h);
    } else {
        coveredAsRead();
    }

    // Columns and rows go out in number order.
    std::vector<const TColumn*> columnItems;
    for (int i = 0; i < sheet.Columns().Count(); ++i)
        columnItems.push_back(&sheet.Columns().ItemAt(i));
    // Sorts pointers, so the sheet's own collection keeps its order.
    std::sort(columnItems.begin(), columnItems.end(),
        [](const TColumn* a, const TColumn* b) { return a->Number() < b->Number(); });
    for (const TColumn* column : columnItems) {
        h = Begin(RecColInfo);
        // First and last column are the same: each column has a record of its own, even beside one
        // with equal settings.
        Word(static_cast<std::uint16_t>(column->Number()));
        Word(static_cast<std::uint16_t>(column->Number()));
        // The limit keeps a very wide column at the largest value that 16 bits hold; the cast
        // alone would wrap it around to a small one.
        Word(static_cast<std::uint16_t>(std::min(ColumnWidthToBiff(column->Size()), 0xFFFF)));
        Word(CellXF(column->XFIndex()));
        // The outline level sits in the high byte and the hidden mark in bit 0, so a hidden column
        // of level 2 gives 0x0201.
        Word(static_cast<std::uint16_t>(column->OutlineLevel() * 256 + (column->Hidden() ? 1 : 0)));
        Byte(0);
        End(h);
    }

    int firstRow, lastRow, firstColumn, lastColumn;
    // The last row and column are written one higher than used: rows 0 to 9 go out as 0 and 10. A
    // sheet with nothing in use gets no DIMENSIONS, and the four variables are not read.
    if (sheet.GetUsedRange(firstRow, lastRow, firstColumn, lastColumn)) {
        h = Begin(RecDimensions);
        DWord(static_cast<std::uint32_t>(firstRow));
        DWord(static_cast<std::uint32_t>(lastRow + 1));
        Word(static_cast<std::uint16_t>(firstColumn));
        Word(static_cast<std::uint16_t>(lastColumn + 1));
        Word(0);
        End(h);
    }
    h = Begin(RecDefaultRowHeight);
    Word(0);
    // In twentieths of a point: 255 is 12.75 points, which is the default row of 17 pixels at 0.75
    // points each.
    Word(255);
    End(h);

    std::vector<const TRow*> rowItems;
    for (int i = 0; i < sheet.Rows().Count(); ++i)
        rowItems.push_back(&sheet.Rows().ItemAt(i));
    std::sort(rowItems.begin(), rowItems.end(),
        [](const TRow* a, const TRow* b) { return a->Number() < b->Number(); });
    for (const TRow* row : rowItems) {
        h = Begin(RecRow);
        Word(static_cast<std::uint16_t>(row->Number()));
        Word(0);
        Word(0);
        // Points to twentieths of a point, rounded: 12.75 becomes 255.
        Word(static_cast<std::uint16_t>(std::lround(row->Size() * 20)));
        Word(0);
        Word(0);
        // Only a row with a format of its own is flagged: the cells of a
        // flagged row that have no record show the row's format, not their
        // column's. A row read without one keeps the XF field the file had.
        const bool formatted = row->HasOwnFormat();
        Word(static_cast<std::uint16_t>(row->OutlineLevel() | 0x0100 | (formatted ? 0x0080 : 0)
            | (row->SizeSet() ? 0x0040 : 0) | (row->Hidden() ? 0x0020 : 0)));
        const std::optional<std::uint16_t> asRead = row->XFFieldAsRead();
        // CellXF moves the number along with the table, but the field kept from a file goes out
        // exactly as it was.
        Word(formatted || !asRead ? CellXF(row->XFIndex()) : *asRead);
        End(h);
    }

    const std::vector<std::uint32_t>& strings = FCellStrings[static_cast<std::size_t>(index)];
    // Steps through the sheet's string numbers, one for each shared text. It fits the cells
    // because BuildSharedStrings walked them in the same order with the same test.
    std::size_t text = 0;
    // Blanks side by side in a row go out as one MULBLANK, as other writers
    // lay them out: a sheet of many formatted blanks stays small.
    int blankRow = -1;
    int blankColumn = 0;
    std::vector<std::uint16_t> blankXFs;
    ForEachCellInOrder(index, [&](const TCell& cell) {
        if (cell.GetValue().IsEmpty() && (cell.Extras().empty() || !FFormulaTokens.contains(&cell))) {
            // A run goes on only in the same row and the very next column: after blanks in columns
            // 3 and 4 that is column 5. Anything else writes the run out and starts a new one.
            if (!blankXFs.empty()
                && (cell.Row() != blankRow
                    || cell.Column() != blankColumn + static_cast<int>(blankXFs.size()))) {
                WriteBlanks(blankRow, blankColumn, blankXFs);
                blankXFs.clear();
            }
            if (blankXFs.empty()) {
                blankRow = cell.Row();
                blankColumn = cell.Column();
            }
            blankXFs.push_back(CellXF(cell.XFIndex()));
        } else {
            // The waiting blanks lie before this cell, so they are written first to keep the
            // records in column order.
            if (!blankXFs.empty()) {
                WriteBlanks(blankRow, blankColumn, blankXFs);
                blankXFs.clear();
            }
            WriteCell(cell, IsSharedText(cell) ? strings[text++] : 0);
        }
        // No record is open here, which makes it a place where the buffer may be emptied. Blanks
        // that still wait are in blankXFs and not in the buffer.
        MaybeFlush();
        FProgress += FProgressStep;
        if (FFile.OnProgress)
            Progress(FProgress);
    });
    // The last run has no cell after it to push it out.
    if (!blankXFs.empty())
        WriteBlanks(blankRow, blankColumn, blankXFs);

    if (FMsoData)
        for (const TMSORecord& record : FMsoData->WriteSheetDrawing(index))
            Record(record.Type, record.Body);
    WriteWindow(sheet);
    WriteMergedCells(sheet);
    WriteHyperlinks(sheet);
    WriteValidations(index);
    Record(RecEOF, {});
}

void TXLSWriter::WritePageSetup(TSheet& sheet)
{
    const TPageSetup& setup = sheet.PageSetup();
    std::size_t h = Begin(RecSetup);
    Word(setup.PaperSize);
    Word(setup.Scale);
    Word(setup.FirstPageNumber);
    // With UseScale the fit fields are not in use and get 1; the bit that turns fitting on is in
    // WSBOOL below.
    Word(setup.UseScale ? 1 : setup.FitWidth);
    Word(setup.UseScale ? 1 : setup.FitHeight);
    // A first page number of 65535 stands for none, so the bit that makes the number count stays
    // clear for it.
    Word(static_cast<std::uint16_t>((setup.PageOrder ? 1 : 0) | (setup.Orientation ? 2 : 0)
        | (setup.BlackAndWhite ? 8 : 0) | (setup.DraftQuality ? 16 : 0)
        | (setup.FirstPageNumber < 65535 ? 128 : 0)));
    Word(0);
    Word(0);
    Double(setup.HeaderMargin);
    Double(setup.FooterMargin);
    Word(0);
    End(h);
    // The bits for summaries are the opposite of the properties: set means rows below and columns
    // to the right. 0x0100 turns on fitting to pages when no scale is used.
    WordRecord(RecWsBool,
        static_cast<std::uint16_t>(0x0400 | (setup.SummaryRowsAbove ? 0 : 0x0040)
            | (setup.SummaryColumnsLeft ? 0 : 0x0080) | (setup.UseScale ? 0 : 0x0100)));
    WordRecord(RecPrintHeaders, setup.PrintHeaders ? 1 : 0);
    WordRecord(RecPrintGridlines, setup.PrintGrid ? 1 : 0);
    int rowLevel = 0;
    int columnLevel = 0;
    for (int i = 0; i < sheet.Rows().Count(); ++i)
        rowLevel = std::max(rowLevel, sheet.Rows().ItemAt(i).OutlineLevel());
    for (int i = 0; i < sheet.Columns().Count(); ++i)
        columnLevel = std::max(columnLevel, sheet.Columns().ItemAt(i).OutlineLevel());
    h = Begin(RecGuts);
    // The room for the outline buttons grows with the deepest level: level 2 gives 58 here and 3
    // in the level field, while a sheet without an outline gives 0 in both.
    Word(static_cast<std::uint16_t>(29 * rowLevel));
    Word(static_cast<std::uint16_t>(29 * columnLevel));
    Word(static_cast<std::uint16_t>(rowLevel ? rowLevel + 1 : 0));
    Word(static_cast<std::uint16_t>(columnLevel ? columnLevel + 1 : 0));
    End(h);
    const auto margin = [&](std::uint16_t number, double value) {
        const std::size_t m = Begin(number);
        Double(value);
        End(m);
    };
    margin(RecTopMargin, setup.TopMargin);
    margin(RecBottomMargin, setup.BottomMargin);
    margin(RecLeftMargin, setup.LeftMargin);
    margin(RecRightMargin, setup.RightMargin);
    WordRecord(RecHCenter, setup.CenterHorizontally ? 1 : 0);
    WordRecord(RecVCenter, setup.CenterVertically ? 1 : 0);
    for (const auto& [number, text] :
        { std::pair { RecHeader, setup.HeaderText() }, std::pair { RecFooter, setup.FooterText() } }) {
        // No record at all means no header or footer.
        if (text.empty())
            continue;
        // Excel takes at most 255 characters here.
        Record(number, WideString16(Utf16Left(text, 255)));
    }
}

void TXLSWriter::WriteCell(const TCell& cell, std::uint32_t stringIndex)
{
    const TVariant& value = cell.GetValue();
    const std::uint16_t xf = CellXF(cell.XFIndex());
    // Opens a record and writes the cell's address and XF; whoever calls it adds the rest and has
    // to call End with the result.
    const auto address = [&](std::uint16_t number) {
        const std::size_t h = Begin(number);
        Word(static_cast<std::uint16_t>(cell.Row()));
        Word(static_cast<std::uint16_t>(cell.Column()));
        Word(xf);
        return h;
    };
    std::size_t h;
    if (!cell.Extras().empty()) {
        const auto formula = FFormulaTokens.find(&cell);
        if (formula != FFormulaTokens.end()) {
            const std::string& tokens = formula->second;
            h = address(RecFormula);
            bool stringResult = false;
            // The result takes eight bytes: a double, or a kind in the first byte with FF FF in
            // the last two. The kinds used are 0 for text, 1 for Boolean, 2 for error and 3 for an
            // empty result.
            switch (value.VarType()) {
            case TVarType::Date:
                Double(DateTimeToSerial(value.AsDateTime(), FWorkbook.Date1904));
                break;
            case TVarType::Boolean:
                Bytes(std::string_view("\x01\x00", 2));
                Byte(value.AsBoolean() ? 1 : 0);
                Bytes(std::string_view("\x00\x00\x00\xFF\xFF", 5));
                break;
            case TVarType::Error:
                Bytes(std::string_view("\x02\x00", 2));
                Byte(static_cast<std::uint8_t>(value.AsErrorCode()));
                Bytes(std::string_view("\x00\x00\x00\xFF\xFF", 5));
                break;
            case TVarType::String:
                // An empty text falls through to the empty kind. Kind 0 promises a STRING record
                // after the formula, and none is written then.
                if (!value.AsText().empty()) {
                    stringResult = true;
                    Bytes(std::string_view("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8));
                    break;
                }
                [[fallthrough]];
            case TVarType::Empty:
            case TVarType::Null:
                Bytes(std::string_view("\x03\x00\x00\x00\x00\x00\xFF\xFF", 8));
                break;
            default:
                if (value.IsNumber())
                    Double(value.AsDouble());
                else
                    Bytes(std::string_view("\x00\x00\x00\x00\x00\x00\x00\x00", 8));
                break;
            }
            Word(2); // recalculated on load
            DWord(0);
            Word(static_cast<std::uint16_t>(tokens.size()));
            Bytes(tokens);
            End(h);
            // Must follow the FORMULA directly, as readers look there for the text; End has closed
            // that record already.
            if (stringResult)
                WriteStringRecord(value.AsText());
            return;
        }
    }
    // The records of most cells, NUMBER and LABELSST, laid down in one piece.
    const auto fixed = [&](std::uint16_t number, std::uint64_t tail, std::size_t tailSize) {
        // Sized for the largest case: a header of 4 bytes, 6 of address and XF and a tail of 8. A
        // tail of more than 8 bytes would run over it.
        std::uint8_t record[4 + 6 + 8];
        const std::size_t size = 6 + tailSize;
        const std::uint16_t head[5] = { number, static_cast<std::uint16_t>(size),
            static_cast<std::uint16_t>(cell.Row()), static_cast<std::uint16_t>(cell.Column()), xf };
        for (std::size_t i = 0; i < 5; ++i) {
            record[2 * i] = static_cast<std::uint8_t>(head[i]);
            record[2 * i + 1] = static_cast<std::uint8_t>(head[i] >> 8);
        }
        // The tail goes out low byte first, which suits both the bits of a double and a 4-byte
        // string number.
        for (std::size_t i = 0; i < tailSize; ++i)
            record[10 + i] = static_cast<std::uint8_t>(tail >> (8 * i));
        FOut.insert(FOut.end(), record, record + 4 + size);
    };
    switch (value.VarType()) {
    case TVarType::Empty:
        WriteBlanks(cell.Row(), cell.Column(), { xf });
        return;
    case TVarType::Date:
        // A date is stored as a plain number in the workbook's date system; that it shows as a
        // date comes from the format of its XF.
        fixed(RecNumber,
            std::bit_cast<std::uint64_t>(DateTimeToSerial(value.AsDateTime(), FWorkbook.Date1904)), 8);
        return;
    case TVarType::Boolean:
        h = address(RecBoolErr);
        Byte(value.AsBoolean() ? 1 : 0);
        Byte(0);
        End(h);
        return;
    case TVarType::Error:
        h = address(RecBoolErr);
        // The same record carries Booleans and errors. The second byte tells them apart: 0 for a
        // Boolean, 1 for an error.
        Byte(static_cast<std::uint8_t>(value.AsErrorCode()));
        Byte(1);
        End(h);
        return;
    case TVarType::String:
        fixed(RecLabelSST, stringIndex, 4);
        return;
    default:
        // A value that is no number here, such as Null, gets no record.
        if (value.IsNumber())
            fixed(RecNumber, std::bit_cast<std::uint64_t>(value.AsDouble()), 8);
        return;
    }
}

void TXLSWriter::WriteBlanks(int row, int firstColumn, const std::vector<std::uint16_t>& xfs)
{
    // A single blank takes a BLANK. Several take a MULBLANK, which ends with its last column:
    // three XFs from column 3 on end with 5. The list must hold at least one XF.
    const std::size_t h = Begin(xfs.size() == 1 ? RecBlank : RecMulBlank);
    Word(static_cast<std::uint16_t>(row));
    Word(static_cast<std::uint16_t>(firstColumn));
    for (const std::uint16_t xf : xfs)
        Word(xf);
    if (xfs.size() > 1)
        Word(static_cast<std::uint16_t>(firstColumn + static_cast<int>(xfs.size()) - 1));
    End(h);
}

void TXLSWriter::WriteStringRecord(std::string_view text)
{
    // A formula's text result: 16-bit characters, continued (each CONTINUE
    // beginning with the flags byte) when longer than one record holds.
    const std::string raw = WideToRawBytes(text);
    // The count covers the whole text and stands only in the first record, however many CONTINUE
    // records follow.
    const std::size_t count = raw.size() / 2;
    std::size_t h = Begin(RecString);
    Word(static_cast<std::uint16_t>(count));
    Byte(1);
    std::size_t at = 0;
    for (;;) {
        // The room shrinks by what the open record holds already, 3 bytes in the STRING and 1 in a
        // CONTINUE. A piece ends between characters, so a surrogate pair is not torn apart.
        const std::size_t piece = Utf16PieceBytes(raw, at, MaxRecordBody - (FOut.size() - h - 4));
        Bytes(std::string_view(raw).substr(at, piece));
        at += piece;
        if (at >= raw.size())
            break;
        End(h);
        h = Begin(RecContinue);
        Byte(1);
    }
    End(h);
}

void TXLSWriter::WriteWindow(TSheet& sheet)
{
    const bool frozen = sheet.FrozenRows > 0 || sheet.FrozenColumns > 0;
    std::uint16_t options = 0x04A0;
    if (frozen)
        options |= 0x0108;
    if (sheet.ShowGrid)
        options |= 0x0002;
    if (sheet.ShowHeaders)
        options |= 0x0004;
    if (sheet.ShowZeros)
        options |= 0x0010;
    if (sheet.RightToLeft)
        options |= 0x0040;
    if (sheet.PageBreakPreview)
        options |= 0x0800;
    // Only the first sheet is marked as selected; with the mark on several, a reader would treat
    // them as a group.
    if (sheet.Index() == 0)
        options |= 0x0200;
    std::size_t h = Begin(RecWindow2);
    Word(options);
    Word(0);
    Word(0);
    DWord(0);
    Word(0);
    Word(0);
    DWord(0);
    End(h);
    // The zoom is a fraction, 150 going out as 150 / 100. Without the record it is 100 percent.
    if (sheet.Zoom != 100) {
        h = Begin(RecSCL);
        Word(sheet.Zoom);
        Word(100);
        End(h);
    }
    if (frozen) {
        h = Begin(RecPane);
        // The frozen counts serve twice: as the place of the split and as the first row and column
        // of the part that scrolls. One frozen row and no column give a split after 1 row,
        // scrolling from row 1, with pane 2 active.
        Word(sheet.FrozenColumns);
        Word(sheet.FrozenRows);
        Word(sheet.FrozenRows);
        Word(sheet.FrozenColumns);
        Word(sheet.FrozenColumns == 0 ? 2 : sheet.FrozenRows == 0 ? 1 : 0);
        End(h);
    }
}

void TXLSWriter::WriteMergedCells(TSheet& sheet)
{
    std::vector<TRangeRect> rects;
    for (int i = 0; i < sheet.Ranges().Count(); ++i) {
        const TRange& range = sheet.Ranges().Get(i);
        if (!range.Merged())
            continue;
        for (int r = 0; r < range.Count(); ++r)
            rects.push_back(range.Get(r));
    }
    // In pieces of 1024 areas at 8 bytes each, so that a record stays within its size: 2500 areas
    // make records of 1024, 1024 and 452. Without merged areas no record is written.
    for (std::size_t first = 0; first < rects.size(); first += 1024) {
        const std::size_t count = std::min<std::size_t>(1024, rects.size() - first);
        const std::size_t h = Begin(RecMergeCells);
        Word(static_cast<std::uint16_t>(count));
        for (std::size_t i = first; i < first + count; ++i) {
            Word(rects[i].FirstRow);
            Word(rects[i].LastRow);
            Word(rects[i].FirstColumn);
            Word(rects[i].LastColumn);
        }
        End(h);
    }
}

void TXLSWriter::WriteHyperlinks(TSheet& sheet)
{
    ForEachCellInOrder(sheet.Index(), [&](const TCell& item) {
        const TCell* cell = &item;
        // Passes by the cells without a link before the costlier work of putting its data
        // together.
        if (!HasTag(cell->Extras(), "H"))
            return;
        const std::string data
            = BuildHyperlinkData(cell->GetHyperlink(), cell->GetHyperlinkKind(), cell->GetHyperlinkText(),
                cell->GetHyperlinkLocation(), cell->GetHyperlinkFrame(), cell->GetHyperlinkFlags());
        if (data.empty())
            return;
        // The 8 bytes are the area in front of the data. Testing here gives an error that speaks
        // of the hyperlink instead of End's general one.
        if (data.size() + 8 > MaxRecordBody)
            throw EXLSError::CreateExtra(16, "The hyperlink of a cell is longer than a BIFF8 record holds.");
        const std::size_t h = Begin(RecHLink);
        // The link covers an area, so a single cell gives its row twice and its column twice.
        Word(static_cast<std::uint16_t>(cell->Row()));
        Word(static_cast<std::uint16_t>(cell->Row()));
        Word(static_cast<std::uint16_t>(cell->Column()));
        Word(static_cast<std::uint16_t>(cell->Column()));
        Bytes(data);
        End(h);
        if (const std::string tooltip = cell->GetHyperlinkTooltip(); !tooltip.empty()) {
            // The tooltip is a record of its own right after its link. Its text is cut so that 10
            // bytes and one more 16-bit unit still fit the record.
            const std::size_t tip = Begin(RecHLinkTooltip);
            Bytes(BuildHyperlinkTooltip(
                cell->Row(), cell->Column(), Utf16Left(tooltip, (MaxRecordBody - 10) / 2 - 1)));
            End(tip);
        }
    });
}

// ---------------------------------------------------------------------------
// Names, formulas, validations and drawings

namespace {

// A name that stands for one cell or area (of this sheet, another sheet or
// another workbook) goes out in reference class, as Excel writes it: readers
// take a value-class one for the cell's value.
void MakeReferenceClass(std::string& tokens)
{
    // Counts the tokens and keeps the last code; with a count of 1 that is the only one. Longer
    // formulas are left alone.
    int count = 0;
    std::uint8_t code = 0;
    ForEachToken(tokens, [&](std::uint8_t each, std::size_t) {
        code = each;
        ++count;
    });
    // Replaces the class bits by those of the reference class: 0x44 becomes 0x24 and 0x5A becomes
    // 0x3A. Codes below 0x40 are not changed.
    const std::uint8_t base = (code & 0x1F) | 0x20;
    // tRef, tArea, tRef3d, tArea3d
    if (count == 1 && code >= 0x40 && (base == 0x24 || base == 0x25 || base == 0x3A || base == 0x3B))
        tokens[0] = static_cast<char>(base);
}

} // namespace

std::vector<int> PrepareLinkTable(TWorkbook& workbook, TXLSLinkTable& links)
{
    // Fills the table anew: linked documents, own sheets, then names. Formulas are not compiled
    // yet, so that they can later refer to any name, whatever its place. The result gives, for
    // each entry of DefinedNames, its position among the own document's names.
    links.Clear();
    for (const TXLSLinkDocument& document : workbook.LinkedDocuments)
        links.AddDocument(document);
    const int sheetCount = workbook.Sheets().Count();
    for (int i = 0; i < sheetCount; ++i)
        links.OwnDocument().AddSheetName(workbook.Sheets().GetItem(i).Name());
    links.EnsureSheetXtis();
    // Defined names, sheet by sheet in the order of the sheets' names.
    std::vector<int> order(static_cast<std::size_t>(sheetCount));
    for (int i = 0; i < sheetCount; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // Sorts sheet indexes, not sheets, by the bytes of the names. `index` below is therefore still
    // the sheet's real number.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return workbook.Sheets().GetItem(a).Name() < workbook.Sheets().GetItem(b).Name();
    });
    for (int index : order) {
        TSheet& sheet = workbook.Sheets().GetItem(index);
        const auto sheetIndex = static_cast<std::uint16_t>(index);
        for (int r = 0; r < sheet.Ranges().Count(); ++r) {
            const TRange& range = sheet.Ranges().Get(r);
            // Ranges without a name or without cells make no defined name. A scope of 0 is the
            // whole workbook; a sheet's scope is its index plus 1.
            if (!range.Name().empty() && !range.IsEmpty())
                links.OwnDocument().AddName(range.Name(), range, sheetIndex, 0).Scope
                    = range.SheetLocal ? static_cast<std::uint16_t>(index + 1) : 0;
        }
        const TPageSetup& setup = sheet.PageSetup();
        const auto scope = static_cast<std::uint16_t>(index + 1);
        if (!setup.PrintArea().IsEmpty())
            links.OwnDocument().AddName({}, setup.PrintArea(), sheetIndex, BuiltInPrintArea).Scope = scope;
        TRangeRects titles;
        // Repeated rows become an area over all 256 columns and repeated columns one over all
        // 65536 rows. A negative bound means that none are set; with both kinds set, the name
        // holds two areas.
        if (setup.RepeatRowsFirst >= 0 && setup.RepeatRowsLast >= 0)
            titles.Add(setup.RepeatRowsFirst, setup.RepeatRowsLast, 0, 255);
        if (setup.RepeatColumnsFirst >= 0 && setup.RepeatColumnsLast >= 0)
            titles.Add(0, 65535, setup.RepeatColumnsFirst, setup.RepeatColumnsLast);
        if (!titles.IsEmpty())
            links.OwnDocument().AddName({}, titles, sheetIndex, BuiltInPrintTitles).Scope = scope;
    }
    std::vector<int> positions;
    for (const TDefinedName& name : workbook.DefinedNames) {
        positions.push_back(links.OwnDocument().NameCount());
        TXLSLinkName& item = links.OwnDocument().AddName(name.Name, {}, 0xFFFF, name.BuiltIn);
        item.Options = name.Options;
        // A scope that is no sheet of this workbook makes the name a global one.
        item.Scope
            = name.Scope >= 0 && name.Scope < sheetCount ? static_cast<std::uint16_t>(name.Scope + 1) : 0;
        item.HasTokens = true;
    }
    return positions;
}

void CompileDefinedNames(
    TWorkbook& workbook, TXLSLinkTable& links, TXLSFormulaParser& parser, const std::vector<int>& positions)
{
    for (std::size_t i = 0; i < positions.size() && i < workbook.DefinedNames.size(); ++i) {
        const TDefinedName& name = workbook.DefinedNames[i];
        TXLSLinkName& item = links.OwnDocument().Name(positions[i]);
        // A name with no formula text but with the body it was read with is kept as that body,
        // with its links adjusted, and not compiled.
        if (name.Formula.empty() && !name.RawBody.empty()) {
            item.RawBody = KeptNameBody(name, links, positions);
            item.HasTokens = false;
            continue;
        }
        // The formula is compiled as seen from the name's own sheet; the parser is set back to -1
        // after the loop so that the last one does not linger.
        parser.SetSheet(name.Scope);
        item.Tokens = parser.Compile(name.Formula);
        MakeReferenceClass(item.Tokens);
    }
    parser.SetSheet(-1);
}

std::string KeptNameBody(const TDefinedName& name, TXLSLinkTable& links, const std::vector<int>& positions)
{
    // Works on a copy: the offsets in RawLinks count in the body as read, and a later save has to
    // start from that again.
    std::string body = name.RawBody;
    const TXLSLinkDocument& own = links.OwnDocument();
    for (const TXLSTokenLink& link : name.RawLinks) {
        std::uint16_t index = 0;
        if (link.IsName) {
            index = 0xFFFF;
            // The defined name it was read with, while that is still the name
            // of that text and scope.
            if (link.DefinedName >= 0 && static_cast<std::size_t>(link.DefinedName) < positions.size()) {
                // Positions move when names are added or removed, so the stored text and scope are
                // checked before the position is taken. If they differ, the name is searched for
                // by text and scope.
                const int position = positions[static_cast<std::size_t>(link.DefinedName)];
                if (position < own.NameCount() && own.Name(position).Name == link.Name
                    && own.Name(position).Scope == link.Scope)
                    index = static_cast<std::uint16_t>(position);
            }
            if (index == 0xFFFF)
                index = own.FindScopedName(link.Name, link.Scope);
            if (index == 0xFFFF)
                throw EXLSError::CreateExtra(
                    8, name.Name + " uses the name " + link.Name + ", which is gone.");
            // Name tokens count from 1, so position 0 is written as 1. The marker 0xFFFF has been
            // ruled out before this.
            ++index;
        } else {
            // This workbook comes first, the linked documents after it.
            const int document = link.Document < 0 ? links.OwnDocumentIndex() : link.Document + 1;
            if (document >= links.DocumentCount())
                throw EXLSError::CreateExtra(8, name.Name + " uses a link to a workbook that is gone.");
            index = links.FindOrAddXti(document, link.FirstSheet, link.LastSheet, true);
        }
        // Covers a sheet reference that could not be made and an offset whose two bytes would lie
        // outside the body.
        if (index == 0xFFFF || link.Offset + 2 > body.size())
            throw EXLSError::CreateExtra(8, name.Name);
        body[link.Offset] = static_cast<char>(index & 0xFF);
        body[link.Offset + 1] = static_cast<char>(index >> 8);
    }
    return body;
}

void TXLSWriter::PrepareNames()
{
    TXLSLinkTable& links = FWorkbook.LinkTable();
    // The names come first, since the parser looks them up in the link table when it compiles.
    const std::vector<int> positions = PrepareLinkTable(FWorkbook, links);
    const int sheetCount = FWorkbook.Sheets().Count();
    // Every formula once, before anything is written.
    FFormulaParser = std::make_unique<TXLSFormulaParser>(links, FWorkbook.ListSeparator());
    CompileDefinedNames(FWorkbook, links, *FFormulaParser, positions);
    FFormulaTokens.clear();
    FValidationBodies.assign(static_cast<std::size_t>(sheetCount), {});
    for (int s = 0; s < sheetCount; ++s) {
        TSheet& sheet = FWorkbook.Sheets().GetItem(s);
        const TCells& cells = sheet.Cells();
        // Sets the sheet from which the formulas of this round, cells and validations alike, are
        // seen.
        FFormulaParser->SetSheet(s);
        for (int i = 0; i < cells.Count(); ++i) {
            const TCell& cell = cells.ItemAt(i);
            // WriteCell and IsSharedText skip the same cells, so a formula is never looked for
            // where none was compiled.
            if (cell.Extras().empty())
                continue;
            const std::string formula = cell.GetFormula();
            if (!formula.empty())
                FFormulaTokens.emplace(&cell, FFormulaParser->Compile(formula));
        }
        // The rules are turned into bodies here too, so that a bad condition stops the save as
        // early as a bad cell formula.
        for (int v = 0; v < sheet.Validations().Count(); ++v)
            FValidationBodies[static_cast<std::size_t>(s)].push_back(
                sheet.Validations().Items(v).WriteBody(*FFormulaParser));
    }
}

void TXLSWriter::WriteLinkTable()
{
    TXLSLinkTable& links = FWorkbook.LinkTable();
    for (int d = 0; d < links.DocumentCount(); ++d) {
        Record(RecSupBook, links.WriteSupBook(d));
        const TXLSLinkDocument& document = links.Document(d);
        // External names and cached values belong directly behind the SUPBOOK of their document.
        // The own document has none of these; its names follow as NAME records after EXTERNSHEET.
        if (d != links.OwnDocumentIndex()) {
            for (int n = 0; n < document.NameCount(); ++n)
                Record(RecExternName, links.WriteExternName(d, n));
            for (const TXLSCacheRecord& cache : document.Cache)
                Record(cache.Number, cache.Body);
        }
    }
    Record(RecExternSheet, links.WriteExternSheet());
    // The order counts: name tokens hold the position plus 1, so the records have to go out as the
    // names lie in the table.
    for (int n = 0; n < links.OwnDocument().NameCount(); ++n)
        Record(RecName, links.WriteName(n));
}

void TXLSWriter::WriteValidations(int sheetIndex)
{
    const auto& bodies = FValidationBodies[static_cast<std::size_t>(sheetIndex)];
    if (bodies.empty())
        return;
    const std::size_t h = Begin(RecDVal);
    Word(4);
    DWord(0);
    DWord(0);
    DWord(0xFFFFFFFF);
    // Tells how many DV records follow, so it has to agree with the loop below. A sheet without
    // rules gets neither kind of record.
    DWord(static_cast<std::uint32_t>(bodies.size()));
    End(h);
    for (const std::string& body : bodies)
        Record(RecDV, body);
}

namespace {

int ColumnPixels(TSheet& sheet, int column)
{
    // A column with no settings of its own has no entry; the default width then stands in.
    // RowPixels does the same for rows.
    const TColumn* item = sheet.Columns().Peek(column);
    return item ? item->GetSizePixels() : DefaultColumnWidthPixels;
}

int RowPixels(TSheet& sheet, int row)
{
    const TRow* item = sheet.Rows().Peek(row);
    return item ? item->GetSizePixels() : DefaultRowHeightPixels;
}

// From a column (row), over `pixels`: the column (row) the walk ends in and the
// offset there in 1/1024 of its width (1/256 of its height). A walk past the
// sheet's last column (row) stops there, at its far edge.
void Walk(TSheet& sheet, bool columns, int start, int pixels, int& cell, int& offset)
{
    const int last = columns ? 255 : 65535;
    const int unit = columns ? 1024 : 256;
    cell = std::clamp(start, 0, last);
    int left = std::max(pixels, 0);
    for (;;) {
        const int size = columns ? ColumnPixels(sheet, cell) : RowPixels(sheet, cell);
        // With columns of 64 pixels, 100 pixels from column 2 end in column 3 with 36 left, an
        // offset of 36 * 1024 / 64 = 576. A column of no width is stepped over while pixels
        // remain, but the walk may end on one when none do.
        if (left < size || (size == 0 && left == 0)) {
            offset = size > 0 ? std::min(left * unit / size, unit - 1) : 0;
            return;
        }
        if (cell == last) {
            offset = unit - 1;
            return;
        }
        left -= size;
        ++cell;
    }
}

} // namespace

void TXLSWriter::BuildDrawings()
{
    FMsoData.reset();
    bool any = false;
    for (int s = 0; s < FWorkbook.Sheets().Count(); ++s) {
        TSheet& sheet = FWorkbook.Sheets().GetItem(s);
        any = any || sheet.Images().Count() > 0 || sheet.Comments().Count() > 0;
    }
    // FMsoData stays empty then, and both WriteDrawingGroup and WriteSheet take that as having no
    // drawing to write.
    if (!any)
        return;
    FMsoData = std::make_unique<TMSOData>();
    for (int s = 0; s < FWorkbook.Sheets().Count(); ++s) {
        TSheet& sheet = FWorkbook.Sheets().GetItem(s);
        for (int i = 0; i < sheet.Images().Count(); ++i) {
            TXLSImage& image = sheet.Images().Get(i);
            int blip = 0;
            int width = 0;
            int height = 0;
            // Gives back the picture's number in the shared store and its own width and height,
            // which serve below when the image names no size.
            FMsoData->AddBlip({}, &image.Data, blip, width, height, image.BlipType);
            // An anchor kept from the file is used as it is, without a round trip through pixels
            // that could shift the image a little.
            if (const TMSOAnchor* kept = image.KeptAnchor()) {
                FMsoData->AddImageShape(s, blip, *kept);
                continue;
            }
            TMSOAnchor anchor;
            Walk(sheet, true, image.Column, image.OffsetX, anchor.Col1, anchor.Dx1);
            Walk(sheet, false, image.Row, image.OffsetY, anchor.Row1, anchor.Dy1);
            // Without a last cell the far corner is found by walking the width and height from the
            // same start. Otherwise the image ends where the cell after its last one begins, held
            // within the sheet.
            if (image.LastColumn == -1 && image.LastRow == -1) {
                Walk(sheet, true, image.Column, image.OffsetX + (image.Width > 0 ? image.Width : width),
                    anchor.Col2, anchor.Dx2);
                Walk(sheet, false, image.Row, image.OffsetY + (image.Height > 0 ? image.Height : height),
                    anchor.Row2, anchor.Dy2);
            } else {
                anchor.Col2 = std::min(image.LastColumn + 1, 255);
                anchor.Row2 = std::min(image.LastRow + 1, 65535);
            }
            FMsoData->AddImageShape(s, blip, anchor);
        }
        for (int i = 0; i < sheet.Comments().Count(); ++i) {
            const TCellComment& comment = sheet.Comments().Items(i);
            const int r = comment.Row();
            const int c = comment.Column();
            // The box sits one row above its cell and one column to the right. Near the far edges
            // it moves back so as to fit: a comment at row 65530 starts at row 65520, one at
            // column 252 at column 246. In row 0 it starts at row 0.
            const int row = r + 10 > 65536 ? r - 10 : std::max(r - 1, 0);
            const int column = c + 6 > 256 ? c - 6 : c + 1;
            TMSOAnchor anchor;
            Walk(sheet, true, column, 15, anchor.Col1, anchor.Dx1);
            Walk(sheet, false, row, 10, anchor.Row1, anchor.Dy1);
            // Starts from the same column as the near corner and adds the same 15 pixels, so the
            // difference between the corners is the comment's width; the height works alike with
            // 10.
            Walk(sheet, true, column, comment.Width() + 15, anchor.Col2, anchor.Dx2);
            Walk(sheet, false, row, comment.Height() + 10, anchor.Row2, anchor.Dy2);
            std::string runs = comment.Formatting();
            if (!runs.empty()) {
                // The runs end with one at the text's end: font 0.
                const std::size_t length = Utf16Length(comment.Text());
                std::string closing(8, '\0');
                closing[0] = static_cast<char>(length & 0xFF);
                closing[1] = static_cast<char>(length >> 8);
                // Added only if the runs do not end with it already, so that a comment read from a
                // file and saved again does not gain a second one. The length counts UTF-16 units.
                if (runs.size() < 8 || runs.compare(runs.size() - 8, 8, closing) != 0)
                    runs += closing;
            }
            FMsoData->AddCommentShape(
                s, r, c, anchor, comment.Text(), comment.Author(), runs, comment.AlwaysShown());
        }
    }
    // Comes last, when the shapes of all sheets are known.
    FMsoData->BuildShapeMap();
}

void TXLSWriter::WriteDrawingGroup()
{
    if (!FMsoData)
        return;
    const std::string group = FMsoData->WriteDrawingGroup();
    // The group is cut at the largest body size wherever that falls: the first piece goes under
    // its own record number, the others as CONTINUE records.
    for (std::size_t at = 0; at < group.size(); at += MaxRecordBody)
        Record(at == 0 ? RecMsoDrawingGroup : RecContinue, std::string_view(group).substr(at, MaxRecordBody));
}

} // namespace xls
