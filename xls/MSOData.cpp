/*
 * Reads the Escher drawing data of a workbook into pictures (blips) and shapes, and builds that
 * data again for writing. On reading, ReadDrawingGroup fills the blip list; then, sheet by sheet,
 * ReadDrawing appends shapes, and ReadObj and ReadTxoContinue complete the shape appended last, so
 * records must arrive in file order. ReadNote finds its comment by object id, and DropUnusable
 * removes what got no usable object or picture. On writing, AddBlip and the two Add...Shape
 * methods fill the same lists, and BuildShapeMap must number the shapes before WriteDrawingGroup
 * and WriteSheetDrawing run. Container lengths are written as 0 and patched once their contents
 * are known.
 */
#include "xls/MSOData.h"

#include "platform/Files.h"
#include "xls/CFile.h"
#include "xls/XLSBodyBytes.h"
#include "xls/XLSContainers.h"
#include "xls/XLSError.h"
#include "xls/XLSStrings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace xls {

namespace {

// Given to the body readers here and thrown directly where a drawing, object or note record
// contradicts what came before it.
constexpr int DrawingError = 15;

// The largest body of a BIFF8 record.
constexpr std::size_t MaxContinueBody = 8224;

// The explicit length fixes the head at eight bytes. With the type byte and a closing 0xFF the
// whole marker is ten bytes, the number AddBlip cuts off again.
constexpr std::string_view MetafileMarkerHead("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);

// Builds the tag that ReadBlipRecord puts before a metafile and DetectBlipType compares with, so
// both sides must use this one function.
std::string MetafileMarker(std::uint8_t type)
{
    std::string marker(MetafileMarkerHead);
    marker.push_back(static_cast<char>(type));
    marker.push_back('\xFF');
    return marker;
}

// The 8 bytes before every Escher record: a word shared by version (low 4 bits) and instance (high
// 12 bits), a type word and the length of the content without the header.
struct TEscherHeader {
    unsigned Version = 0;
    unsigned Instance = 0;
    unsigned Type = 0;
    std::uint32_t Length = 0;
};

// Splits the first word: 0x46A2, for example, gives version 2 and instance 0x46A. The reader is
// left at the first content byte.
TEscherHeader ReadHeader(TBodyReader& reader)
{
    TEscherHeader header;
    const std::uint16_t first = reader.Word();
    header.Version = first & 0xF;
    header.Instance = first >> 4;
    header.Type = reader.Word();
    header.Length = reader.DWord();
    return header;
}

// The instance has 12 bits of the first word, so it must stay below 0x1000. Containers pass length
// 0 and have it patched later, 4 bytes after the header's start.
void PutHeader(std::string& out, unsigned version, unsigned instance, unsigned type, std::uint32_t length)
{
    PutWord(out, (version & 0xF) | (instance << 4));
    PutWord(out, type);
    PutDWord(out, length);
}

// The reading loops take just the header of such a record and go on, which makes its children the
// next records they meet. Nesting is thereby flattened without recursion.
bool IsContainer(unsigned type)
{
    return type >= 0xF000 && type <= 0xF005;
}

// Skips the record's content, or what is left of it in this body.
void SkipContent(TBodyReader& reader, std::uint32_t length)
{
    reader.Skip(std::min<std::size_t>(length, reader.Remaining()));
}

// Rounds to the nearest integer, halves away from zero. A zero denominator gives 0, so that a
// column or row of no size does not divide by zero.
int RoundDiv(long long numerator, long long denominator)
{
    if (denominator == 0)
        return 0;
    return static_cast<int>(std::llround(static_cast<double>(numerator) / static_cast<double>(denominator)));
}

// The caller must make sure that four bytes exist from `at` on; AddBlip checks the size of the PNG
// first.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Takes the bytes from the last to the first, so the one at `at` ends up lowest. Here too the
// caller checks the size.
std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// The size of a JPEG from its frame header: the segments are walked from the
// start of the image, so that no other segment (a Huffman table, a thumbnail
// inside an application segment) is taken for the frame.
void JpegSize(std::string_view data, int& width, int& height)
{
    // Every format error leaves through this exception; AddBlip catches it and forgives it for a
    // picture that came with a stored type.
    auto fail = [] { throw std::runtime_error("Invalid JPEG file format"); };
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(data[at]); };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        fail();
    // Starts behind the two bytes of the start-of-image marker. From here on `pos` stands at the
    // 0xFF of a marker at the top of each round.
    std::size_t pos = 2;
    for (;;) {
        if (pos >= data.size() || byte(pos) != 0xFF)
            fail();
        // A marker may be preceded by any number of 0xFF fill bytes, so the first byte that
        // differs is the marker code.
        while (pos < data.size() && byte(pos) == 0xFF)
            ++pos;
        if (pos >= data.size())
            fail();
        const std::uint8_t marker = byte(pos++);
        // These markers stand alone. Reading a length after them would take the next marker for a
        // size and lose the chain of segments.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        if (marker == 0xD9 || marker == 0xDA)
            fail(); // end of image or scan data before any frame header
        if (pos + 2 > data.size())
            fail();
        // The length counts its own two bytes, so adding it to `pos` leads straight to the next
        // marker, and a value below 2 cannot be valid.
        const std::size_t length = static_cast<std::size_t>(byte(pos) << 8 | byte(pos + 1));
        if (length < 2)
            fail();
        // The range 0xC0 to 0xCF holds the frame headers, except for 0xC4 (Huffman tables), 0xC8
        // (reserved) and 0xCC (arithmetic coding conditions).
        const bool frame
            = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Seven bytes are needed: length (2), sample precision (1), height (2) and width (2).
            // For 00 11 08 01 E0 02 80 the height is 0x01E0 = 480 and the width 0x0280 = 640.
            if (length < 7 || pos + 7 > data.size())
                fail();
            height = byte(pos + 3) << 8 | byte(pos + 4);
            width = byte(pos + 5) << 8 | byte(pos + 6);
            return;
        }
        pos += length;
    }
}

// The BLIP record of a metafile holds an id, a metafile header and the
// (compressed) picture; the others an id, a tag byte and the picture.
bool IsMetafile(std::uint8_t type)
{
    return type == BlipEMF || type == BlipWMF || type == BlipPICT;
}

// The instance of a BLIP record with one id; 0 for a type of no known layout.
unsigned BlipInstance(std::uint8_t type)
{
    // The values are even, which marks a record with one id; ReadBlipRecord takes the odd
    // neighbour as two ids. The 0 of an unknown type also serves ReadBlipRecord and AddBlip as the
    // test for a known layout.
    switch (type) {
    case BlipEMF:
        return 0x3D4;
    case BlipWMF:
        return 0x216;
    case BlipPICT:
        return 0x542;
    case BlipJPEG:
        return 0x46A;
    case BlipPNG:
        return 0x6E0;
    case BlipDIB:
        return 0x7A8;
    case BlipTIFF:
        return 0x6E4;
    case BlipCMYKJPEG:
        return 0x6E2;
    default:
        return 0;
    }
}

// A BLIP record's type is this base plus the blip type. The range up to LastBlipRecord spans 256
// values, so the difference fits the one-byte BlipType.
constexpr unsigned FirstBlipRecord = 0xF018;
constexpr unsigned LastBlipRecord = 0xF117;

// The picture of a BSE's BLIP record. The record's type names the picture's
// type, and an odd instance says that a second id of 16 bytes follows the
// first (Excel writes one, other programs two). A metafile keeps its id and
// header, as the record is written again; the other pictures keep the
// picture alone. A record of no known layout keeps no picture.
void ReadBlipRecord(std::string_view record, TMSOBLIP& blip)
{
    TBodyReader in(record, DrawingError);
    const TEscherHeader header = ReadHeader(in);
    // The range is tested first, since the cast to a byte would otherwise turn a foreign record
    // type into a plausible blip type.
    if (header.Type < FirstBlipRecord || header.Type > LastBlipRecord
        || BlipInstance(static_cast<std::uint8_t>(header.Type - FirstBlipRecord)) == 0) {
        blip.Empty = true;
        return;
    }
    blip.BlipType = static_cast<std::uint8_t>(header.Type - FirstBlipRecord);
    // For a PNG, 0x6E0 means one id and 0x6E1 two.
    const bool secondId = header.Instance & 1;
    std::string_view id;
    // With two ids the first is kept and the second dropped, because the record is written again
    // under the one-id instance. With one id nothing is taken here: Rest() below already begins
    // with it.
    if (IsMetafile(blip.BlipType)) {
        if (secondId) {
            id = in.Take(16);
            in.Skip(16);
        }
    } else {
        // Passes over one or two 16-byte ids and the tag byte: 16 + 1 = 17, or 32 + 1 = 33.
        in.Skip(secondId ? 33 : 17);
    }
    // Prefixes that make the data self-describing for the picture objects.
    if (blip.BlipType == BlipDIB)
        blip.Data.WriteString(std::string_view("BMK\0\0\0\0\0\0\0\0\0\0\0", 14));
    else if (blip.BlipType == BlipEMF || blip.BlipType == BlipWMF)
        blip.Data.WriteString(MetafileMarker(blip.BlipType));
    // For a metafile the order is marker, id, header and picture. AddBlip removes just the marker,
    // and what remains is the content of the new BLIP record.
    blip.Data.WriteString(id);
    blip.Data.WriteString(in.Rest());
    // Rewinds the stream, so that whoever reads the blip starts at its first byte and not behind
    // the last one written.
    blip.Data.SetPosition(0);
}

} // namespace

// An anchor's dx is a fraction of the column width in 1/1024: dx 512 in a column of 64 pixels is
// 32 pixels. The product is formed in 64 bits so that it cannot overflow.
int DxToPixels(int dx, int columnWidthPixels)
{
    return RoundDiv(static_cast<long long>(dx) * columnWidthPixels, 1024);
}

// The inverse of DxToPixels, up to rounding: 10 pixels of 72 give 142, and 142 gives 10 pixels
// again. A column of zero width gives 0.
int PixelsToDx(int pixels, int columnWidthPixels)
{
    return RoundDiv(static_cast<long long>(pixels) * 1024, columnWidthPixels);
}

// Vertical offsets are in 1/256 of the row height: dy 128 in a row of 20 pixels is 10 pixels.
int DyToPixels(int dy, int rowHeightPixels)
{
    return RoundDiv(static_cast<long long>(dy) * rowHeightPixels, 256);
}

// The inverse of DyToPixels, with 0 for a row of zero height. For example, 5 pixels of 17 give 75,
// which converts back to 5.
int PixelsToDy(int pixels, int rowHeightPixels)
{
    return RoundDiv(static_cast<long long>(pixels) * 256, rowHeightPixels);
}

// The index is zero-based, unlike the BlipIndex of a shape that was read from a file. The blip
// lives on the heap, so the reference outlasts growth of the list.
TMSOBLIP& TMSOData::Blip(int index) const
{
    if (index < 0 || index >= BlipCount())
        ThrowListIndexError(index);
    return *FBlips[index];
}

// Takes a position in the list of shapes of all sheets, not an object id. DropUnusable shifts
// these positions.
TMSOShape& TMSOData::Shape(int index) const
{
    if (index < 0 || index >= ShapeCount())
        ThrowListIndexError(index);
    return *FShapes[index];
}

// ---------------------------------------------------------------------------
// Reading

void TMSOData::ReadDrawingGroup(std::string_view content)
{
    // Expects the joined content of the drawing group, as a picture may be larger than one record.
    // Fewer than 8 bytes left cannot hold a header and end the loop.
    TBodyReader reader(content, DrawingError);
    while (reader.Remaining() >= 8) {
        const TEscherHeader header = ReadHeader(reader);
        if (IsContainer(header.Type))
            continue;
        if (header.Type != 0xF007) {
            SkipContent(reader, header.Length);
            continue;
        }
        // A BSE: its fixed part, then the BLIP record it carries.
        const std::string_view bse = reader.Take(std::min<std::size_t>(header.Length, reader.Remaining()));
        // The fixed part has 36 bytes: 20 skipped, the BLIP size (4), 9 skipped, the name length
        // (1) and 2 skipped. Reading from a view of this BSE alone keeps a wrong inner size from
        // running into the next one.
        TBodyReader part(bse, DrawingError);
        auto blip = std::make_unique<TMSOBLIP>();
        // A first value from the BSE's own header; ReadBlipRecord replaces it with the type of the
        // BLIP record when it knows that record's layout.
        blip->BlipType = static_cast<std::uint8_t>(header.Instance & 0xF);
        part.Skip(20);
        const std::uint32_t size = part.DWord();
        part.Skip(9);
        const std::uint8_t nameLength = part.Byte();
        part.Skip(2);
        if (nameLength > 0)
            part.Skip(std::min<std::size_t>(2u * nameLength + 2, part.Remaining()));
        // A BSE of size 0 is an unused slot. It is still appended, because shapes refer to
        // pictures by position and a missing entry would shift the later ones.
        blip->Empty = size == 0;
        if (size > 0)
            ReadBlipRecord(part.Take(std::min<std::size_t>(size, part.Remaining())), *blip);
        FBlips.push_back(std::move(blip));
    }
}

void TMSOData::ReadDrawing(std::string_view body, int sheetIndex)
{
    // Called for each MSODRAWING body in turn. A shape's records may be spread over several
    // bodies, so properties and anchors go to the last shape in the list and not to a local one.
    TBodyReader reader(body, DrawingError);
    while (reader.Remaining() >= 8) {
        const TEscherHeader header = ReadHeader(reader);
        if (IsContainer(header.Type))
            continue;
        const std::string_view content
            = reader.Take(std::min<std::size_t>(header.Length, reader.Remaining()));
        TBodyReader part(content, DrawingError);
        switch (header.Type) {
        case 0xF00A: {
            // The instance is the shape type: 202 is the text box of a comment, 75 a picture
            // frame. Other shapes are kept as plain ones, so that the OBJ record following them
            // does not hit the shape before.
            std::unique_ptr<TMSOShape> shape;
            if (header.Instance == 202)
                shape = std::make_unique<TMSOShapeComment>();
            else if (header.Instance == 75)
                shape = std::make_unique<TMSOShapeImage>();
            else
                shape = std::make_unique<TMSOShape>();
            shape->SheetIndex = sheetIndex;
            // Marks a shape without an object. ReadObj replaces the value, and DropUnusable
            // removes shapes that still have it.
            shape->ObjectId = -1;
            if (part.Remaining() >= 4)
                shape->ShapeId = static_cast<int>(part.DWord());
            FShapes.push_back(std::move(shape));
            // Lets an anchor through once a shape has been met; before that there is nothing it
            // could belong to.
            FInShape = true;
            break;
        }
        case 0xF00B:
            // The instance is the number of properties, each a 16-bit id and a 32-bit value. The
            // test for 6 bytes stops at a cut table whatever count the header gives.
            for (unsigned i = 0; i < header.Instance && part.Remaining() >= 6; ++i) {
                // The low 14 bits are the property number and the top two are flags. The 0x4104
                // that WriteSheetDrawing writes gives 260 here; with 0x8000 set, the value would
                // be a data length and not an index.
                const std::uint16_t id = part.Word();
                const std::uint32_t value = part.DWord();
                // The picture index is a BLIP id, and says so by its id bit;
                // gnumeric leaves the bit out, which other readers take too.
                if ((id & 0x3FFF) == 260 && !(id & 0x8000) && LastShape()
                    && LastShape()->Kind() == TMSOShape::Image)
                    static_cast<TMSOShapeImage*>(LastShape())->BlipIndex = static_cast<int>(value);
            }
            break;
        case 0xF010: {
            // The flags word and eight position words take 18 bytes. The flags come first in the
            // record but last in TMSOAnchor.
            if (content.size() < 18)
                throw EXLSError(DrawingError);
            const int flags = part.Word();
            int values[8];
            for (int& value : values)
                value = part.Word();
            if (FInShape && LastShape())
                LastShape()->Anchor = { values[0], values[1], values[2], values[3], values[4], values[5],
                    values[6], values[7], flags };
            break;
        }
        default:
            break;
        }
    }
}

void TMSOData::ReadObj(std::string_view body)
{
    // An OBJ body is a chain of sub-records with a type and a length word. It describes the shape
    // of the MSODRAWING record before it, so it must be read before the next shape is appended.
    TBodyReader reader(body, DrawingError);
    while (reader.Remaining() >= 4) {
        const std::uint16_t type = reader.Word();
        const std::uint16_t length = reader.Word();
        if (type == 0)
            break;
        if (type == 0x15) {
            if (length < 4 || reader.Remaining() < 4)
                throw EXLSError(DrawingError);
            const std::uint16_t objectType = reader.Word();
            const std::uint16_t id = reader.Word();
            // Comments (25) and pictures (8) get their object id here. Other objects leave the
            // shape at -1, and DropUnusable then removes it.
            if ((objectType == 25 || objectType == 8) && LastShape())
                LastShape()->ObjectId = id;
            // Stored for every object type, because ReadTxoContinue uses it to pass over the text
            // of objects that are not comments.
            FLastObjType = objectType;
            // The rest of the object is of no use here.
            break;
        }
        SkipContent(reader, length);
    }
}

void TMSOData::ReadTxoContinue(std::string_view body, int part)
{
    // Other objects, such as text boxes, have TXO records too; without this test their text would
    // fail the check for a comment shape below.
    if (FLastObjType != 25)
        return;
    // Part 0 is the TXO record itself, part 2 a piece of the formatting runs, and any other value
    // a piece of the text. The text length stands after 10 bytes, and resetting the read count
    // makes the next piece start a new text.
    if (part == 0) {
        TBodyReader reader(body, DrawingError);
        reader.Skip(10);
        FTxoTextLength = reader.Word();
        FTxoTextRead = 0;
        return;
    }
    TMSOShape* shape = LastShape();
    if (!shape || shape->Kind() != TMSOShape::Comment)
        throw EXLSError(DrawingError);
    auto& comment = static_cast<TMSOShapeComment&>(*shape);
    // Runs may span several CONTINUE records, so they are appended.
    if (part == 2) {
        comment.Formatting += body;
        return;
    }
    if (FTxoTextRead == 0) {
        comment.Text.clear();
        FTxoTextRaw.clear();
    }
    if (body.empty())
        return;
    // Bit 0 of the flags byte tells 16-bit from 8-bit characters. Each piece has its own flags
    // byte, so the width may change within one text.
    const bool wide = (static_cast<std::uint8_t>(body[0]) & 1) != 0;
    std::string_view chars = body.substr(1);
    const std::size_t unit = wide ? 2 : 1;
    // Characters still missing, held at 0 so that the unsigned subtraction cannot wrap. For a text
    // of 5,000 characters whose first piece held 4,111, it is 889; anything beyond that is
    // ignored.
    const std::size_t wanted = FTxoTextLength > FTxoTextRead ? FTxoTextLength - FTxoTextRead : 0;
    std::size_t count = std::min(chars.size() / unit, wanted);
    if (FTxoTextLength == 0 && FTxoTextRead == 0)
        count = chars.size() / unit; // no TXO header given: the whole record
    const std::string_view piece = chars.substr(0, count * unit);
    // Narrow pieces are widened, so the collected bytes have one form. The conversion then runs
    // over the whole text so far, which keeps a surrogate pair cut between two pieces intact.
    FTxoTextRaw += wide ? std::string(piece) : WidenBytes(piece);
    comment.Text = RawBytesToWide(FTxoTextRaw);
    // Counts characters, not bytes, to match the unit of the TXO's length.
    FTxoTextRead += count;
}

void TMSOData::ReadNote(std::string_view body, int sheetIndex)
{
    // The NOTE record supplies the cell, the author and the visibility; the text has come through
    // ReadTxoContinue. The shape and its OBJ record must have been read before.
    TBodyReader reader(body, DrawingError);
    const std::uint16_t row = reader.Word();
    const std::uint16_t column = reader.Word();
    const std::uint16_t flags = reader.Word();
    const std::uint16_t objectId = reader.Word();
    const std::uint16_t authorLength = reader.Word();
    std::string author;
    // The flags byte is read just when there is an author, so a record that ends after a zero
    // length is accepted.
    if (authorLength > 0) {
        const bool wide = (reader.Byte() & 1) != 0;
        author = DecodeBiffChars(reader.Take(wide ? 2u * authorLength : authorLength), wide);
    }
    // Object ids start anew on each sheet, so the sheet must match as well. A note without its
    // comment shape is an error.
    for (const auto& shape : FShapes)
        if (shape->Kind() == TMSOShape::Comment && shape->ObjectId == objectId
            && shape->SheetIndex == sheetIndex) {
            auto& comment = static_cast<TMSOShapeComment&>(*shape);
            comment.Author = author;
            comment.Row = row;
            comment.Column = column;
            comment.Shown = (flags & NoteShown) != 0;
            return;
        }
    throw EXLSError(DrawingError);
}

void TMSOData::DropUnusable()
{
    // Runs from the end, so that erasing an element does not move those still to be visited. It
    // belongs after the reading of objects and notes, since a shape gets its object id late.
    for (std::size_t i = FShapes.size(); i-- > 0;) {
        const TMSOShape& shape = *FShapes[i];
        bool drop = shape.ObjectId == -1 || shape.Kind() == TMSOShape::Plain;
        if (!drop && shape.Kind() == TMSOShape::Image) {
            // Here BlipIndex counts from 1, as files store it, and 0 means no picture.
            // AddImageShape stores a zero-based index, so this method is meant for shapes that
            // were read.
            const int index = static_cast<const TMSOShapeImage&>(shape).BlipIndex;
            drop = index < 1 || index > BlipCount() || FBlips[index - 1]->Empty;
        }
        if (drop)
            FShapes.erase(FShapes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---------------------------------------------------------------------------
// Pictures

std::uint8_t TMSOData::DetectBlipType(std::string_view head)
{
    // Later matches replace earlier ones, and a test whose bytes are missing is skipped. Metafiles
    // are recognised by the marker from ReadBlipRecord alone, which is why the caller must pass at
    // least ten bytes when it has them.
    std::uint8_t type = BlipUnknown;
    if (head.size() >= 2 && head.substr(0, 2) == "BM")
        type = BlipDIB;
    if (head.size() >= 3 && head.substr(0, 3) == "\xFF\xD8\xFF")
        type = BlipJPEG; // also a JPEG without the JFIF segment (Exif)
    if (head.size() >= 10 && head.substr(6, 4) == "JFIF")
        type = BlipJPEG;
    if (head.size() >= 4 && head.substr(1, 3) == "PNG")
        type = BlipPNG;
    if (head.size() >= 10 && head.substr(0, 10) == MetafileMarker(BlipWMF))
        type = BlipWMF;
    if (head.size() >= 10 && head.substr(0, 10) == MetafileMarker(BlipEMF))
        type = BlipEMF;
    return type;
}

void TMSOData::AddBlip(const std::string& fileName, const TEasyStream* stream, int& index, int& width,
    int& height, std::uint8_t storedType)
{
    // A file name takes precedence over the stream. With neither, the bytes stay empty and no type
    // is detected, which is an error unless a stored type was given.
    std::string bytes;
    if (!fileName.empty()) {
        // A picture goes into the workbook: no larger than a workbook is.
        platform::TFileFault fault;
        if (!platform::ReadRegularFile(fileName, TCFile::MaxFileSize, bytes, fault))
            throw std::runtime_error("Cannot open file " + fileName + ": "
                + platform::FaultReason(fault, TCFile::MaxFileSize, false));
    } else if (stream) {
        bytes = stream->Bytes();
    }
    // A picture read from a file goes back as the file had it: under its
    // type, and with its bytes as they are when they are not of that type (a
    // GIF in a PNG record, a Mac PICT) or tell no size.
    const bool stored = storedType != BlipUnknown && BlipInstance(storedType) != 0;
    const std::uint8_t detected = DetectBlipType(std::string_view(bytes).substr(0, 10));
    // For a GIF from a PNG record nothing is detected, so the type stays PNG. The switch below
    // then gets BlipUnknown and takes its default branch, which copies the bytes whole with size 1
    // by 1.
    const bool asTheyAre = stored && detected != storedType;
    const std::uint8_t type = asTheyAre ? storedType : detected;
    if (type == BlipUnknown)
        throw std::runtime_error("Unsupported image file format");
    std::string data;
    int w = 1, h = 1;
    try {
        switch (asTheyAre ? std::uint8_t { BlipUnknown } : type) {
        case BlipEMF:
        case BlipWMF:
            // Cuts the ten-byte marker; the id and the metafile header behind it belong to the
            // record. The size stays 1 by 1, as it is not read from a metafile.
            data = bytes.substr(10);
            break;
        case BlipDIB:
            // The record holds a bitmap without its 14-byte file header. The data is set before
            // the size check can throw, so a stored picture too short for a size still keeps its
            // data.
            data = bytes.substr(std::min<std::size_t>(14, bytes.size()));
            if (bytes.size() < 26)
                throw std::runtime_error("Unsupported image file format");
            w = static_cast<int>(LittleEndian32(bytes, 18));
            h = std::abs(static_cast<int>(LittleEndian32(bytes, 22))); // negative: rows top-down
            break;
        case BlipPNG:
            data = bytes;
            if (bytes.size() < 24)
                throw std::runtime_error("Unsupported image file format");
            // A PNG's first chunk has the width at byte 16 and the height at byte 20, high byte
            // first. Clearing the top bit keeps both from becoming negative.
            w = static_cast<int>(BigEndian32(bytes, 16) & 0x7FFFFFFF);
            h = static_cast<int>(BigEndian32(bytes, 20) & 0x7FFFFFFF);
            break;
        case BlipJPEG:
            data = bytes;
            JpegSize(bytes, w, h);
            break;
        default:
            data = bytes;
            break;
        }
    } catch (const std::runtime_error&) {
        // A new picture without a readable size is refused, while one that came from a workbook is
        // kept with size 1 by 1.
        if (!stored)
            throw;
        w = h = 1;
    }

    for (std::size_t i = 0; i < FBlips.size(); ++i) {
        const TMSOBLIP& blip = *FBlips[i];
        // A named picture matches by name alone, without a comparison of contents. One from a
        // stream matches another nameless one of equal type and bytes, so a repeated picture is
        // stored once.
        const bool same = fileName.empty()
            ? blip.FileName.empty() && blip.BlipType == type && blip.Data.Bytes() == data
            : blip.FileName == fileName;
        if (same) {
            index = static_cast<int>(i);
            width = blip.Width;
            height = blip.Height;
            return;
        }
    }
    auto blip = std::make_unique<TMSOBLIP>();
    blip->BlipType = type;
    blip->FileName = fileName;
    blip->Width = w;
    blip->Height = h;
    blip->Data.WriteString(data);
    blip->Data.SetPosition(0);
    FBlips.push_back(std::move(blip));
    // Zero-based, as AddImageShape and Blip expect. The reference count is not raised here; that
    // happens for each shape that uses the picture.
    index = BlipCount() - 1;
    width = w;
    height = h;
}

TMSOShapeImage& TMSOData::AddImageShape(int sheetIndex, int blipIndex, const TMSOAnchor& anchor)
{
    // Comes first because Blip throws on a bad index, before a shape has been added. The count
    // goes into the picture's BSE.
    Blip(blipIndex).RefCount++;
    auto shape = std::make_unique<TMSOShapeImage>();
    shape->SheetIndex = sheetIndex;
    shape->BlipIndex = blipIndex;
    shape->Anchor = anchor;
    // A provisional id, taken before the shape joins the list; BuildShapeMap replaces it with one
    // that counts within the sheet.
    shape->ObjectId = ShapeCount();
    auto& result = *shape;
    FShapes.push_back(std::move(shape));
    return result;
}

TMSOShapeComment& TMSOData::AddCommentShape(int sheetIndex, int row, int column, const TMSOAnchor& anchor,
    std::string_view text, std::string_view author, std::string_view formatting, bool shown)
{
    auto shape = std::make_unique<TMSOShapeComment>();
    shape->SheetIndex = sheetIndex;
    shape->Row = row;
    shape->Column = column;
    shape->Anchor = anchor;
    // Provisional as for pictures. BuildShapeMap sets the id under which the OBJ and NOTE records
    // of this comment are written.
    shape->ObjectId = ShapeCount();
    shape->Text = text;
    shape->Author = author;
    shape->Formatting = formatting;
    shape->Shown = shown;
    auto& result = *shape;
    FShapes.push_back(std::move(shape));
    return result;
}

// ---------------------------------------------------------------------------
// Writing

void TMSOData::BuildShapeMap()
{
    // The map holds plain pointers into FShapes, so it must be rebuilt after shapes are added or
    // dropped and before anything is written.
    FShapeMap.clear();
    FMaxShapeId = 0;
    FMaxSheet = -1;
    for (const auto& shape : FShapes) {
        // A shape without a sheet (negative index) is counted to the first one.
        const int sheet = std::max(shape->SheetIndex, 0);
        if (static_cast<std::size_t>(sheet) >= FShapeMap.size())
            FShapeMap.resize(sheet + 1);
        FShapeMap[sheet].push_back(shape.get());
        // Taken after the shape was appended to its sheet's list, so the ids of a sheet run from
        // 1.
        shape->ObjectId = static_cast<int>(FShapeMap[sheet].size());
        // Each sheet starts at its own multiple of 1,024: the first shape of sheet 0 gets 1025,
        // the third of sheet 2 gets 3 + 3,072 = 3075. The multiple itself is the id of the sheet's
        // group shape.
        shape->ShapeId = shape->ObjectId + 1024 * (sheet + 1);
        FMaxShapeId = std::max(FMaxShapeId, shape->ShapeId);
        FMaxSheet = std::max(FMaxSheet, sheet);
    }
}

const std::vector<TMSOShape*>& TMSOData::SheetShapes(int sheetIndex) const
{
    // The method returns a reference, so an unknown sheet needs an empty list that outlives the
    // call.
    static const std::vector<TMSOShape*> none;
    if (sheetIndex < 0 || static_cast<std::size_t>(sheetIndex) >= FShapeMap.size())
        return none;
    return FShapeMap[sheetIndex];
}

std::string TMSOData::WriteDrawingGroup() const
{
    // Without shapes there is no drawing group, even if pictures were added.
    if (FShapes.empty())
        return {};
    std::vector<int> sheets;
    for (std::size_t i = 0; i < FShapeMap.size(); ++i)
        if (!FShapeMap[i].empty())
            sheets.push_back(static_cast<int>(i));

    std::string out;
    PutHeader(out, 15, 0, 0xF000, 0);
    PutHeader(out, 0, 0, 0xF006, static_cast<std::uint32_t>(16 + 8 * sheets.size()));
    PutDWord(out, static_cast<std::uint32_t>(FMaxShapeId));
    PutDWord(out, static_cast<std::uint32_t>(sheets.size() + 1));
    // One more shape for each sheet in use: the group shape that WriteSheetDrawing puts before the
    // others. The per-sheet counts below add it too, so 3 shapes are written as 4.
    PutDWord(out, static_cast<std::uint32_t>(FShapes.size() + sheets.size()));
    PutDWord(out, 1);
    for (int sheet : sheets) {
        PutDWord(out, static_cast<std::uint32_t>(sheet + 1));
        PutDWord(out, static_cast<std::uint32_t>(FShapeMap[sheet].size() + 1));
    }

    if (!FBlips.empty()) {
        const std::size_t storeAt = out.size();
        PutHeader(out, 15, static_cast<unsigned>(FBlips.size()), 0xF001, 0);
        for (const auto& blip : FBlips) {
            const bool metafile = IsMetafile(blip->BlipType);
            const auto data = blip->Data.Bytes();
            // The BLIP record with its header: 8 bytes, and for other pictures than metafiles a
            // 16-byte id and a tag byte as well. A PNG of 1,000 bytes gives 1,025, a BSE length of
            // 1,061 and a BLIP length of 1,017.
            const std::uint32_t size = static_cast<std::uint32_t>(data.size() + (metafile ? 8 : 25));
            PutHeader(out, 2, blip->BlipType, 0xF007, 36 + size);
            PutByte(out, blip->BlipType);
            PutByte(out, blip->BlipType);
            out.append(16, '\0');
            PutWord(out, 0x00FF);
            PutDWord(out, size);
            PutDWord(out, static_cast<std::uint32_t>(blip->RefCount));
            // These zeros include the name length that ReadDrawingGroup looks for, so no name
            // follows.
            out.append(8, '\0');
            PutHeader(out, 0, BlipInstance(blip->BlipType), FirstBlipRecord + blip->BlipType, size - 8);
            // A metafile's data already begins with its id, so just the other pictures need one
            // here, followed by their tag byte.
            if (!metafile) {
                out.append(16, '\0');
                PutByte(out, 0xFF);
            }
            out += data;
        }
        // The length field is 4 bytes into the container's header, and the 8 header bytes are not
        // counted.
        SetDWordAt(out, storeAt + 4, static_cast<std::uint32_t>(out.size() - storeAt - 8));
    }

    PutHeader(out, 3, 3, 0xF00B, 18);
    for (auto [id, value] : { std::pair { 0x00BFu, 0x00080008u }, std::pair { 0x0181u, 0x08000041u },
             std::pair { 0x01C0u, 0x08000040u } }) {
        PutWord(out, id);
        PutDWord(out, value);
    }
    PutHeader(out, 0, 4, 0xF11E, 16);
    for (std::uint32_t colour : { 0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u })
        PutDWord(out, colour);
    // The outer container starts at offset 0, so its length field is at 4. It can be set now that
    // everything inside is written.
    SetDWordAt(out, 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

std::vector<TMSORecord> TMSOData::WriteSheetDrawing(int sheetIndex) const
{
    // Plain shapes have no writer here; a sheet with nothing else gets no records.
    std::vector<TMSOShape*> shapes;
    for (TMSOShape* shape : SheetShapes(sheetIndex))
        if (shape->Kind() != TMSOShape::Plain)
            shapes.push_back(shape);
    std::vector<TMSORecord> records;
    if (shapes.empty())
        return records;

    // The drawing is one Escher stream cut into MSODRAWING records; each piece
    // is kept as (record index, start, end) until the container lengths are known.
    std::string stream;
    struct TPiece {
        std::size_t Record, Start, End;
    };
    std::vector<TPiece> pieces;
    // Opens a record with an empty body and notes where its piece of the stream starts. The body
    // is filled at the very end, after the lengths have been patched.
    auto beginDrawing = [&] {
        records.push_back({ RecordMsoDrawing, {} });
        pieces.push_back({ records.size() - 1, stream.size(), 0 });
    };
    auto endDrawing = [&] { pieces.back().End = stream.size(); };
    auto putAnchor = [&](const TMSOAnchor& a) {
        PutHeader(stream, 0, 0, 0xF010, 18);
        PutWord(stream, static_cast<unsigned>(a.Flags));
        for (int value : { a.Col1, a.Dx1, a.Row1, a.Dy1, a.Col2, a.Dx2, a.Row2, a.Dy2 })
            PutWord(stream, static_cast<unsigned>(value));
        // This empty client data record ends the piece, and the OBJ record follows it in the file.
        PutHeader(stream, 0, 0, 0xF011, 0);
    };
    auto putObj = [&](unsigned objectType, int objectId, unsigned options, const std::string& extra) {
        std::string body;
        PutWord(body, 0x15);
        // The 18 bytes are type, object id and options (6) and 12 zeros. The double word 0 after
        // `extra` is the closing sub-record at which ReadObj stops.
        PutWord(body, 18);
        PutWord(body, objectType);
        PutWord(body, static_cast<unsigned>(objectId));
        PutWord(body, options);
        body.append(12, '\0');
        body += extra;
        PutDWord(body, 0);
        records.push_back({ RecordObj, body });
    };

    beginDrawing();
    // This container and the group at groupAt enclose the shapes of the whole sheet, across many
    // records, so their lengths are patched after the loop.
    const std::size_t dgAt = stream.size();
    PutHeader(stream, 15, 0, 0xF002, 0);
    PutHeader(stream, 0, static_cast<unsigned>(sheetIndex + 1), 0xF008, 8);
    PutDWord(stream, static_cast<std::uint32_t>(SheetShapes(sheetIndex).size() + 1));
    PutDWord(stream, static_cast<std::uint32_t>(SheetShapes(sheetIndex).back()->ShapeId));
    const std::size_t groupAt = stream.size();
    PutHeader(stream, 15, 0, 0xF003, 0);
    PutHeader(stream, 15, 0, 0xF004, 40);
    PutHeader(stream, 1, 0, 0xF009, 16);
    stream.append(16, '\0');
    PutHeader(stream, 2, 0, 0xF00A, 8);
    // The group shape takes the sheet's base id, which BuildShapeMap leaves free by numbering from
    // 1.
    PutDWord(stream, static_cast<std::uint32_t>(1024 * (sheetIndex + 1)));
    PutDWord(stream, 5);

    std::vector<const TMSOShapeComment*> comments;
    bool first = true;
    for (const TMSOShape* shape : shapes) {
        // The first shape shares its record with the drawing's opening headers; a later one starts
        // a record of its own behind the previous object.
        if (!first)
            beginDrawing();
        first = false;
        const std::size_t containerAt = stream.size();
        PutHeader(stream, 15, 0, 0xF004, 0);
        if (shape->Kind() == TMSOShape::Image) {
            const auto& image = static_cast<const TMSOShapeImage&>(*shape);
            PutHeader(stream, 2, 75, 0xF00A, 8);
            PutDWord(stream, static_cast<std::uint32_t>(shape->ShapeId));
            PutDWord(stream, 0x0A00);
            const std::string& fileName = image.BlipIndex >= 0 && image.BlipIndex < BlipCount()
                ? FBlips[image.BlipIndex]->FileName
                : "";
            // The name is stored as UTF-16 with a two-byte terminator. An index outside the blip
            // list gives an empty name.
            const std::string name = WideToRawBytes(fileName) + std::string(2, '\0');
            // Two 6-byte entries make the 12, and the name follows the table: "a.png" has 10 + 2
            // bytes, so the length is 24.
            PutHeader(stream, 3, 2, 0xF00B, static_cast<std::uint32_t>(12 + name.size()));
            PutWord(stream, 0x4104);
            // Files count pictures from 1, hence the added one.
            PutDWord(stream, static_cast<std::uint32_t>(image.BlipIndex + 1));
            // The top bit of the id says that the value is a byte count and that this many bytes
            // follow the table.
            PutWord(stream, 0xC105);
            PutDWord(stream, static_cast<std::uint32_t>(name.size()));
            stream += name;
            putAnchor(shape->Anchor);
            SetDWordAt(stream, containerAt + 4, static_cast<std::uint32_t>(stream.size() - containerAt - 8));
            endDrawing();
            std::string extra;
            PutWord(extra, 7);
            PutWord(extra, 2);
            PutWord(extra, 0xFFFF);
            PutWord(extra, 8);
            PutWord(extra, 2);
            PutWord(extra, 1);
            putObj(8, shape->ObjectId, 0x6011, extra);
            continue;
        }
        const auto& comment = static_cast<const TMSOShapeComment&>(*shape);
        comments.push_back(&comment);
        PutHeader(stream, 2, 202, 0xF00A, 8);
        PutDWord(stream, static_cast<std::uint32_t>(shape->ShapeId));
        PutDWord(stream, 0x0A00);
        // Nine properties of 6 bytes. The last one carries the visibility: 0x000A0002 hides the
        // comment, 0x000A0000 shows it.
        PutHeader(stream, 3, 9, 0xF00B, 54);
        for (auto [id, value] : { std::pair { 0x0080u, 0x00ED1AE8u }, std::pair { 0x00BFu, 0x00080008u },
                 std::pair { 0x0158u, 0u }, std::pair { 0x0181u, 0x08000050u },
                 std::pair { 0x0183u, 0x08000050u }, std::pair { 0x01BFu, 0x00110010u },
                 std::pair { 0x0201u, 0u }, std::pair { 0x023Fu, 0x00030003u },
                 std::pair { 0x03BFu, comment.Shown ? 0x000A0000u : 0x000A0002u } }) {
            PutWord(stream, id);
            PutDWord(stream, value);
        }
        putAnchor(shape->Anchor);
        endDrawing();
        std::string note;
        PutWord(note, 0x0D);
        PutWord(note, 22);
        note += std::string_view("\x38\x98\xEB\x79\x19\x2D\x92\x42\xBE\x49\x77\x64\xE2\xC4\x18\xED", 16);
        // The explicit length is needed, since the literal starts with a zero byte and would
        // otherwise count as empty.
        note += std::string_view("\x00\x00\x10\x00\x00\x00", 6);
        putObj(25, shape->ObjectId, 0x4011, note);
        // The text box belongs to the shape's container though it stands in a
        // record of its own.
        beginDrawing();
        PutHeader(stream, 0, 0, 0xF00D, 0);
        // Patched after the text box header was added, so the container's length covers both
        // pieces although an OBJ record stands between them.
        SetDWordAt(stream, containerAt + 4, static_cast<std::uint32_t>(stream.size() - containerAt - 8));
        endDrawing();

        // The TXO holds the length in 16 bits, so the text is cut to 65,535 units first and the
        // count below cannot wrap.
        const std::string text = WideToRawBytes(Utf16Left(comment.Text, 0xFFFF));
        // An empty text has neither text nor runs: its TXO stands alone, for
        // readers take any CONTINUE after it for drawing data (LibreOffice
        // then loses every comment of the sheet).
        std::string runs = text.empty() ? std::string() : comment.Formatting;
        if (runs.empty() && !text.empty()) {
            // Readers expect a run table with any text: one run for the whole.
            runs.assign(8, '\0');
            // The table ends with an entry at the text's length. For a text of 5 characters the
            // runs start at 0 and 5 and take 16 bytes.
            PutWord(runs, static_cast<unsigned>(text.size() / 2));
            runs.append(6, '\0');
        }
        std::string txo;
        PutWord(txo, 0x0212);
        PutWord(txo, 0);
        txo.append(6, '\0');
        // The text length is in characters and the run length in bytes. Ten bytes stand before
        // them, the ones ReadTxoContinue skips.
        PutWord(txo, static_cast<unsigned>(text.size() / 2));
        PutWord(txo, static_cast<unsigned>(runs.size()));
        PutDWord(txo, 0);
        records.push_back({ RecordTxo, txo });
        if (text.empty())
            continue;
        // The text goes on in as many CONTINUE records as it needs, each
        // beginning with its flags byte (1: UTF-16) and cut only between
        // characters: never inside a code unit, nor between the two halves
        // of a surrogate pair, for readers decode each piece by itself.
        std::size_t at = 0;
        do {
            // One byte of the body is left for the flags. That leaves 8,223 bytes, so a piece
            // holds at most 4,111 whole code units.
            const std::size_t piece = Utf16PieceBytes(text, at, MaxContinueBody - 1);
            records.push_back({ RecordContinue, "\x01" + text.substr(at, piece) });
            at += piece;
        } while (at < text.size());
        // The formatting runs, 8 bytes each, are cut only between runs.
        at = 0;
        do {
            const std::size_t piece = std::min(runs.size() - at, MaxContinueBody & ~std::size_t { 7 });
            records.push_back({ RecordContinue, runs.substr(at, piece) });
            at += piece;
        } while (at < runs.size());
    }
    SetDWordAt(stream, dgAt + 4, static_cast<std::uint32_t>(stream.size() - dgAt - 8));
    SetDWordAt(stream, groupAt + 4, static_cast<std::uint32_t>(stream.size() - groupAt - 8));
    // Bodies are copied out last, since lengths in early pieces depend on shapes written much
    // later. A copy made sooner would keep the zeros.
    for (const TPiece& piece : pieces)
        records[piece.Record].Body = stream.substr(piece.Start, piece.End - piece.Start);

    // The notes follow all drawing records of the sheet, so a reader already knows the object ids
    // they name.
    for (const TMSOShapeComment* comment : comments) {
        std::string body;
        PutWord(body, static_cast<unsigned>(comment->Row));
        PutWord(body, static_cast<unsigned>(comment->Column));
        PutWord(body, comment->Shown ? NoteShown : 0);
        PutWord(body, static_cast<unsigned>(comment->ObjectId));
        const std::string author = WideToRawBytes(Utf16Left(comment->Author, 0xFFFF));
        PutWord(body, static_cast<unsigned>(author.size() / 2));
        // The flags byte for UTF-16, written for an empty author as well.
        PutByte(body, 1);
        body += author;
        // One unused byte ends the record; readers that check the record's
        // length (xlrd) refuse a second one.
        PutByte(body, 0);
        records.push_back({ RecordNote, body });
    }
    return records;
}

} // namespace xls
