#include "BytesTestSupport.h"
#include "CompoundFileTestSupport.h"

#include "xls/MSOData.h"
#include "xls/XLSBodyBytes.h"
#include "xls/XLSError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace xls;
using xls_test::FromHex;
using xls_test::Hex;

namespace {

// The head of a PNG: signature and the header chunk with the size.
std::string Png(int width, int height, char fill = 'p')
{
    std::string png = FromHex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52");
    for (int value : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<char>((value >> shift) & 0xFF));
    png += FromHex("08 06 00 00 00 00 00 00 00");
    png += std::string(20, fill);
    return png;
}

// A JPEG whose application segment and Huffman table come before the frame
// header; both hold bytes that look like a frame marker.
std::string Jpeg()
{
    return FromHex("FF D8 FF E0 00 10 4A 46 49 46 00 01 FF C0 00 11 22 33 44 55"
                   "FF C4 00 07 00 09 09 09 09"
                   "FF C0 00 0B 08 01 02 03 04 01 01 11 00"
                   "FF DA 00 02 FF D9");
}

TEST(DrawingPictures, ThePictureTypeComesFromTheFirstBytes)
{
    EXPECT_EQ(TMSOData::DetectBlipType("BM123"), BlipDIB);
    EXPECT_EQ(TMSOData::DetectBlipType(Png(1, 1).substr(0, 10)), BlipPNG);
    EXPECT_EQ(TMSOData::DetectBlipType(Jpeg().substr(0, 10)), BlipJPEG);
    EXPECT_EQ(TMSOData::DetectBlipType(FromHex("FF D8 FF E1 00 10 45 78 69 66")), BlipJPEG);
    EXPECT_EQ(TMSOData::DetectBlipType(FromHex("FFFFFFFFFFFFFFFF 03 FF")), BlipWMF);
    EXPECT_EQ(TMSOData::DetectBlipType(FromHex("FFFFFFFFFFFFFFFF 02 FF")), BlipEMF);
    EXPECT_EQ(TMSOData::DetectBlipType("GIF89a...."), BlipUnknown);
}

TEST(DrawingPictures, PngAndJpegReportTheirTruePixelSizes)
{
    const xlstest::TempDir folder;
    const auto path = folder / "picture_300x200.png";
    {
        std::ofstream out(path, std::ios::binary);
        out << Png(300, 200);
    }
    TMSOData data;
    int index = -1, width = 0, height = 0;
    data.AddBlip(path.string(), nullptr, index, width, height);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    // The same file again is the same picture.
    data.AddBlip(path.string(), nullptr, index, width, height);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(data.BlipCount(), 1);
    EXPECT_EQ(data.Blip(0).Data.Bytes(), Png(300, 200));
    EXPECT_EQ(data.Blip(0).BlipType, BlipPNG);

    TEasyStream jpeg(Jpeg());
    data.AddBlip("", &jpeg, index, width, height);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(width, 0x0304);
    EXPECT_EQ(height, 0x0102);
    // Equal bytes from another stream: one picture.
    TEasyStream again(Jpeg());
    data.AddBlip("", &again, index, width, height);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(data.BlipCount(), 2);
}

TEST(DrawingPictures, DibsAndMetafilesDropTheirHeaders)
{
    TMSOData data;
    int index = 0, width = 0, height = 0;
    const std::string dib
        = "BM" + std::string(12, '\0') + FromHex("28000000 40000000 E0FFFFFF 0100 2000") + "pixels";
    TEasyStream dibStream(dib);
    data.AddBlip("", &dibStream, index, width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(data.Blip(0).Data.Bytes(), dib.substr(14));
    TEasyStream emf(FromHex("FFFFFFFFFFFFFFFF 02 FF 01 00 00 00"));
    data.AddBlip("", &emf, index, width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(Hex(data.Blip(1).Data.Bytes()), "01 00 00 00");
}

TEST(DrawingPictures, BadPicturesAreRefused)
{
    TMSOData data;
    int index = 0, width = 0, height = 0;
    for (const std::string& bytes :
        { std::string("GIF89a...."), FromHex("FF D8 FF E0 00 10 4A 46 49 46 00 01"),
            FromHex("FF D8 FF C4 00 07 00 09 09 09 09 FF DA 00 02"), FromHex("FF D8 FF C0 00 0B 08 01") }) {
        TEasyStream stream(bytes);
        EXPECT_THROW(data.AddBlip("", &stream, index, width, height), std::runtime_error) << Hex(bytes);
    }
    TEasyStream gif(std::string("GIF89a...."));
    try {
        data.AddBlip("", &gif, index, width, height);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported image file format");
    }
    TEasyStream noFrame(FromHex("FF D8 FF DA 00 02"));
    try {
        data.AddBlip("", &noFrame, index, width, height);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid JPEG file format");
    }
    EXPECT_EQ(data.BlipCount(), 0);
}

TEST(DrawingShapes, OnePictureOnASheetTakesShapeId1025)
{
    TMSOData data;
    int index = 0, width = 0, height = 0;
    TEasyStream png(Png(2, 2));
    data.AddBlip("", &png, index, width, height);
    data.AddImageShape(0, index, { 1, 0, 2, 0, 3, 512, 4, 128 });
    data.BuildShapeMap();
    EXPECT_EQ(data.Shape(0).ShapeId, 1025);
    EXPECT_EQ(data.Shape(0).ObjectId, 1);
    EXPECT_EQ(data.Blip(0).RefCount, 1);
    const auto records = data.WriteSheetDrawing(0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Type, TMSOData::RecordMsoDrawing);
    // DgContainer, then Dg: shape count 2, last shape id 1025.
    EXPECT_EQ(Hex(records[0].Body.substr(8, 16)), "10 00 08 F0 08 00 00 00 02 00 00 00 01 04 00 00");
    EXPECT_EQ(records[1].Type, TMSOData::RecordObj);
    EXPECT_EQ(records[1].Body.size(), 38u);
    EXPECT_TRUE(data.WriteSheetDrawing(1).empty());
    const std::string group = data.WriteDrawingGroup();
    // Dgg: largest shape id 1025, two clusters, two shapes saved, one drawing.
    EXPECT_EQ(
        Hex(group.substr(8, 24)), "00 00 06 F0 18 00 00 00 01 04 00 00 02 00 00 00 02 00 00 00 01 00 00 00");
}

// Feeds the records of a written drawing to a reader as the workbook reader does.
void ReadBack(TMSOData& read, const TMSOData& written, int sheets)
{
    read.ReadDrawingGroup(written.WriteDrawingGroup());
    for (int sheet = 0; sheet < sheets; ++sheet) {
        // After a TXO, CONTINUE records carry text until the characters it
        // announces have come, then formatting runs.
        std::size_t textLeft = 0;
        for (const TMSORecord& record : written.WriteSheetDrawing(sheet)) {
            switch (record.Type) {
            case TMSOData::RecordMsoDrawing:
                read.ReadDrawing(record.Body, sheet);
                break;
            case TMSOData::RecordObj:
                read.ReadObj(record.Body);
                break;
            case TMSOData::RecordTxo:
                read.ReadTxoContinue(record.Body, 0);
                textLeft = static_cast<std::uint8_t>(record.Body[10])
                    | static_cast<std::uint8_t>(record.Body[11]) << 8;
                break;
            case TMSOData::RecordContinue:
                if (textLeft > 0) {
                    read.ReadTxoContinue(record.Body, 1);
                    textLeft -= std::min(textLeft, (record.Body.size() - 1) / ((record.Body[0] & 1) ? 2 : 1));
                } else {
                    read.ReadTxoContinue(record.Body, 2);
                }
                break;
            case TMSOData::RecordNote:
                read.ReadNote(record.Body, sheet);
                break;
            }
        }
    }
    read.DropUnusable();
}

TEST(DrawingShapes, PicturesAndCommentsRoundTrip)
{
    TMSOData data;
    int png = 0, dib = 0, emf = 0, width = 0, height = 0;
    TEasyStream pngStream(Png(30, 20));
    data.AddBlip("", &pngStream, png, width, height);
    const std::string dibFile = "BM" + std::string(12, '\0') + FromHex("28000000 02000000 03000000") + "xyz";
    TEasyStream dibStream(dibFile);
    data.AddBlip("", &dibStream, dib, width, height);
    TEasyStream emfStream(FromHex("FFFFFFFFFFFFFFFF 02 FF 20 45 4D 46"));
    data.AddBlip("", &emfStream, emf, width, height);
    data.AddImageShape(1, png, { 1, 10, 2, 20, 3, 30, 4, 40 });
    const std::string runs = FromHex("0000 0000 00000000 0500 0100 00000000");
    data.AddCommentShape(1, 6, 7, { 8, 0, 5, 0, 10, 0, 12, 0 }, "Текст", "Автор", runs);
    data.AddImageShape(0, dib, { 0, 0, 0, 0, 1, 0, 1, 0 });
    data.AddImageShape(1, emf, { 2, 0, 2, 0, 3, 0, 3, 0 });
    data.AddCommentShape(1, 0, 255, { 0, 0, 0, 0, 1, 0, 1, 0 }, "Note", "", "");
    data.BuildShapeMap();

    TMSOData read;
    ReadBack(read, data, 2);
    ASSERT_EQ(read.BlipCount(), 3);
    EXPECT_EQ(read.Blip(0).BlipType, BlipPNG);
    EXPECT_EQ(read.Blip(0).Data.Bytes(), Png(30, 20));
    EXPECT_EQ(read.Blip(1).Data.Bytes(), std::string("BMK") + std::string(11, '\0') + dibFile.substr(14));
    EXPECT_EQ(Hex(read.Blip(2).Data.Bytes()), "FF FF FF FF FF FF FF FF 02 FF 20 45 4D 46");
    ASSERT_EQ(read.ShapeCount(), 5);
    // Sheet 0 comes first in the file.
    ASSERT_EQ(read.Shape(0).Kind(), TMSOShape::Image);
    EXPECT_EQ(static_cast<TMSOShapeImage&>(read.Shape(0)).BlipIndex, 2);
    EXPECT_EQ(read.Shape(0).SheetIndex, 0);
    ASSERT_EQ(read.Shape(1).Kind(), TMSOShape::Image);
    EXPECT_EQ(static_cast<TMSOShapeImage&>(read.Shape(1)).BlipIndex, 1);
    EXPECT_EQ(read.Shape(1).Anchor, (TMSOAnchor { 1, 10, 2, 20, 3, 30, 4, 40 }));
    EXPECT_EQ(read.Shape(1).ObjectId, 1);
    ASSERT_EQ(read.Shape(2).Kind(), TMSOShape::Comment);
    const auto& comment = static_cast<TMSOShapeComment&>(read.Shape(2));
    EXPECT_EQ(comment.Text, "Текст");
    EXPECT_EQ(comment.Author, "Автор");
    EXPECT_EQ(comment.Row, 6);
    EXPECT_EQ(comment.Column, 7);
    EXPECT_EQ(comment.Formatting, runs);
    EXPECT_EQ(comment.Anchor, (TMSOAnchor { 8, 0, 5, 0, 10, 0, 12, 0 }));
    const auto& note = static_cast<TMSOShapeComment&>(read.Shape(4));
    EXPECT_EQ(note.Text, "Note");
    EXPECT_EQ(note.Column, 255);
    EXPECT_EQ(note.Formatting.size(), 16u); // a run table is always written
}

// A comment text longer than one record holds: the TXO's CONTINUE records
// each begin with the flags byte, hold whole characters (a surrogate pair is
// never parted) and together give the whole text; so do the runs.
TEST(DrawingShapes, LongCommentTextContinuesInWholeCharacters)
{
    // ASCII up to code unit 4110, then a character outside the 16-bit plane
    // whose two halves would straddle the first cut (units 4111 and 4112 of
    // the piece after the flags byte), then Cyrillic and Latin words.
    std::string text;
    while (text.size() < 4110)
        text += "abc ";
    text.resize(4110);
    text += "\U0001F600";
    for (int i = 0; i < 2000; ++i)
        text += (i % 3 == 0) ? "Узел " : "node ";
    for (int i = 0; i < 10; ++i)
        text += "\U0001D11E";
    std::string runs;
    for (unsigned i = 0; i < 1500; ++i) { // 12,000 bytes of runs: two records
        PutWord(runs, i);
        PutWord(runs, i % 2);
        PutDWord(runs, 0);
    }
    TMSOData data;
    data.AddCommentShape(0, 3, 1, { 2, 0, 2, 0, 4, 0, 7, 0 }, text, "Автор", runs);
    data.BuildShapeMap();
    const auto records = data.WriteSheetDrawing(0);
    std::size_t txo = records.size();
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_LE(records[i].Body.size(), 8224u) << i;
        if (records[i].Type == TMSOData::RecordTxo)
            txo = i;
    }
    ASSERT_LT(txo, records.size());
    std::size_t textPieces = 0;
    std::size_t i = txo + 1;
    std::size_t units = 0;
    const std::size_t announced = static_cast<std::uint8_t>(records[txo].Body[10])
        | static_cast<std::uint8_t>(records[txo].Body[11]) << 8;
    for (; i < records.size() && units < announced; ++i, ++textPieces) {
        const std::string& body = records[i].Body;
        ASSERT_EQ(records[i].Type, TMSOData::RecordContinue);
        ASSERT_EQ(body[0], '\x01');
        ASSERT_EQ(body.size() % 2, 1u);
        const unsigned last = static_cast<std::uint8_t>(body[body.size() - 2])
            | static_cast<std::uint8_t>(body[body.size() - 1]) << 8;
        EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "piece " << textPieces;
        units += (body.size() - 1) / 2;
    }
    EXPECT_EQ(units, announced);
    EXPECT_GE(textPieces, 4u);
    // The runs: two pieces of whole runs.
    ASSERT_EQ(records[i].Type, TMSOData::RecordContinue);
    EXPECT_EQ(records[i].Body.size(), 8224u);
    EXPECT_EQ(records[i + 1].Body.size(), runs.size() - 8224u);

    TMSOData read;
    ReadBack(read, data, 1);
    ASSERT_EQ(read.ShapeCount(), 1);
    const auto& comment = static_cast<TMSOShapeComment&>(read.Shape(0));
    EXPECT_EQ(comment.Text, text);
    EXPECT_EQ(comment.Formatting, runs);
    EXPECT_EQ(comment.Author, "Автор");
}

// A comment without text has a TXO of its own and no CONTINUE after it (nor
// formatting runs, whatever it carries).
TEST(DrawingShapes, CommentWithoutTextHasNoContinueRecords)
{
    TMSOData data;
    data.AddCommentShape(0, 1, 1, { 2, 0, 0, 0, 4, 0, 5, 0 }, "", "Автор", FromHex("0000 0000 00000000"));
    data.AddCommentShape(0, 2, 2, { 3, 0, 1, 0, 5, 0, 6, 0 }, "x", "", "");
    data.BuildShapeMap();
    const auto records = data.WriteSheetDrawing(0);
    std::vector<std::uint16_t> types;
    for (const TMSORecord& record : records)
        types.push_back(record.Type);
    const std::vector<std::uint16_t> expected = { TMSOData::RecordMsoDrawing, TMSOData::RecordObj,
        TMSOData::RecordMsoDrawing, TMSOData::RecordTxo, TMSOData::RecordMsoDrawing, TMSOData::RecordObj,
        TMSOData::RecordMsoDrawing, TMSOData::RecordTxo, TMSOData::RecordContinue, TMSOData::RecordContinue,
        TMSOData::RecordNote, TMSOData::RecordNote };
    EXPECT_EQ(types, expected);
    EXPECT_EQ(Hex(records[3].Body), "12 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

    TMSOData read;
    ReadBack(read, data, 1);
    ASSERT_EQ(read.ShapeCount(), 2);
    const auto& empty = static_cast<TMSOShapeComment&>(read.Shape(0));
    EXPECT_EQ(empty.Text, "");
    EXPECT_EQ(empty.Author, "Автор");
    EXPECT_EQ(static_cast<TMSOShapeComment&>(read.Shape(1)).Text, "x");
}

// Text pieces of another writer: 8-bit and 16-bit pieces join, and a
// character outside the 16-bit plane parted between two pieces is whole again.
TEST(DrawingShapes, CommentTextPiecesJoinWhateverTheirWidthAndCut)
{
    TMSOData data;
    data.ReadDrawing(FromHex("0F00 04F0 0800 0000 A20C 0AF0 0000 0000"), 0); // a text box shape
    data.ReadObj(FromHex("1500 1200 1900 0100 1140"));
    data.ReadTxoContinue(FromHex("1202 0000 000000000000 0600 1000 00000000"), 0);
    data.ReadTxoContinue(FromHex("01 4100 3DD8"), 1); // A and the first half of U+1F600
    data.ReadTxoContinue(FromHex("01 00DE 4200"), 1); // its second half and B
    data.ReadTxoContinue(FromHex("00 E9 43"), 1); // é C, 8-bit
    ASSERT_EQ(data.ShapeCount(), 1);
    EXPECT_EQ(static_cast<TMSOShapeComment&>(data.Shape(0)).Text, "A😀BéC");
}

TEST(DrawingShapes, ShapesWithoutObjectOrPictureAreDropped)
{
    TMSOData data;
    int index = 0, width = 0, height = 0;
    TEasyStream png(Png(2, 2));
    data.AddBlip("", &png, index, width, height);
    data.AddImageShape(0, index, {});
    data.BuildShapeMap();
    const auto records = data.WriteSheetDrawing(0);
    TMSOData read;
    read.ReadDrawingGroup(data.WriteDrawingGroup());
    read.ReadDrawing(records[0].Body, 0); // its OBJ never comes
    read.ReadDrawing(records[0].Body, 0);
    read.ReadObj(records[1].Body);
    EXPECT_EQ(read.ShapeCount(), 4); // the group shapes are plain shapes

    read.DropUnusable();
    EXPECT_EQ(read.ShapeCount(), 1);

    // A picture index past the pictures, a plain shape.
    TMSOData other;
    other.ReadDrawing(FromHex("2204 0BF0 0600 0000 0441 0500 0000"), 0);
    other.ReadDrawing(FromHex("B204 0AF0 0800 0000 0104 0000 000A 0000"), 0);
    other.ReadObj(FromHex("1500 1200 0800 0100 1160"));
    EXPECT_EQ(other.ShapeCount(), 1);
    other.DropUnusable();
    EXPECT_EQ(other.ShapeCount(), 0);
}

TEST(DrawingShapes, DamagedDrawingRecordsRaise15)
{
    int line = 0;
    auto expect15 = [&](const std::function<void()>& action) {
        ++line;
        try {
            action();
            ADD_FAILURE() << "case " << line;
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), 15);
            EXPECT_STREQ(e.what(), "Invalid data. Error in drawing stream.");
        }
    };
    TMSOData data;
    data.ReadDrawing(FromHex("B204 0AF0 0800 0000 0104 0000 000A 0000"), 0); // a picture frame
    expect15([&] { data.ReadDrawing(FromHex("0000 10F0 0400 0000 0200 0100"), 0); });
    expect15([&] { data.ReadObj(FromHex("1500 0200 0800")); });
    data.ReadObj(FromHex("1500 1200 1900 0700"));
    expect15([&] { data.ReadTxoContinue(FromHex("01 4100"), 1); });
    expect15([&] { data.ReadNote(FromHex("0000 0000 0000 0700"), 0); });
    expect15([&] { data.ReadNote(FromHex("0000 0000 0000 0900 0000"), 0); });
    // A PNG whose BLIP is shorter than its own header.
    expect15([&] {
        data.ReadDrawingGroup(FromHex("6200 07F0 29000000") + std::string(20, '\0') + FromHex("05000000")
            + std::string(12, '\0') + "12345");
    });
    // Lengths past the end are cut to the body, never read beyond it.
    data.ReadDrawing(FromHex("0000 0BF0 FFFF0000 01"), 0);
    data.ReadDrawingGroup(FromHex("0000 22F0 FFFFFFFF 01 02"));
}

namespace {

// A BSE holding its BLIP record.
std::string Bse(std::uint8_t type, const std::string& blip)
{
    std::string bse;
    PutWord(bse, 2 | type << 4);
    PutWord(bse, 0xF007);
    PutDWord(bse, static_cast<std::uint32_t>(36 + blip.size()));
    PutByte(bse, type);
    PutByte(bse, type);
    bse.append(16, '\x5A');
    PutWord(bse, 0x00FF);
    PutDWord(bse, static_cast<std::uint32_t>(blip.size()));
    PutDWord(bse, 1);
    bse.append(8, '\0');
    return bse + blip;
}

struct TBlipCase {
    const char* Name;
    std::uint8_t Type;
    unsigned Instance;
    // What the picture's data holds after the record's ids, and what is read.
    std::string Body;
    std::string Read;
};

} // namespace

// A BLIP record whose instance is odd carries a second id of 16 bytes after
// the first; a metafile keeps its first id and its header, a bitmap its
// picture alone. Each is written back with one id and read as it was read.
TEST(DrawingPictures, BlipRecordsWithOneOrTwoIds)
{
    const std::string id1(16, '\x11');
    const std::string id2(16, '\x22');
    const std::string header(34, '\x33');
    const std::string emf = "FFFFFFFFFFFFFFFF 02 FF";
    const std::vector<TBlipCase> cases = {
        { "PNG", BlipPNG, 0x6E0, "\xFFPNGDATA", "PNGDATA" },
        { "PNG with two ids", BlipPNG, 0x6E1, "\xFFPNGDATA", "PNGDATA" },
        { "JPEG with two ids", BlipJPEG, 0x46B, "\xFFJPEGDATA", "JPEGDATA" },
        { "DIB with two ids", BlipDIB, 0x7A9,
            "\xFF"
            "DIBDATA",
            std::string("BMK") + std::string(11, '\0') + "DIBDATA" },
        { "EMF with two ids", BlipEMF, 0x3D5, header + "EMF", FromHex(emf) + id1 + header + "EMF" },
        { "WMF with two ids", BlipWMF, 0x217, header + "WMF",
            FromHex("FFFFFFFFFFFFFFFF 03 FF") + id1 + header + "WMF" },
        { "PICT", BlipPICT, 0x542, header + "PICT", id1 + header + "PICT" },
        { "PICT with two ids", BlipPICT, 0x543, header + "PICT", id1 + header + "PICT" },
        { "TIFF with two ids", BlipTIFF, 0x6E5, "\xFFII*\0", "II*\0" },
    };
    for (const TBlipCase& c : cases) {
        const std::string ids = c.Instance & 1 ? id1 + id2 : id1;
        std::string blip;
        PutWord(blip, c.Instance << 4);
        PutWord(blip, 0xF018 + c.Type);
        PutDWord(blip, static_cast<std::uint32_t>(ids.size() + c.Body.size()));
        blip += ids + c.Body;
        TMSOData read;
        read.ReadDrawingGroup(FromHex("0F00 01F0") + std::string(4, '\0') + Bse(c.Type, blip));
        ASSERT_EQ(read.BlipCount(), 1) << c.Name;
        EXPECT_EQ(read.Blip(0).BlipType, c.Type) << c.Name;
        EXPECT_EQ(Hex(read.Blip(0).Data.Bytes()), Hex(c.Read)) << c.Name;

        TMSOData written;
        int index = 0, width = 0, height = 0;
        written.AddBlip("", &read.Blip(0).Data, index, width, height, c.Type);
        written.AddImageShape(0, index, { 0, 0, 0, 0, 1, 0, 1, 0 });
        written.BuildShapeMap();
        const std::string group = written.WriteDrawingGroup();
        std::string oneId = blip;
        SetWordAt(oneId, 0, (c.Instance & ~1u) << 4);
        if (c.Instance & 1)
            oneId.erase(8 + 16, 16);
        SetDWordAt(oneId, 4, static_cast<std::uint32_t>(oneId.size() - 8));
        if (c.Type != BlipPICT && c.Type != BlipEMF && c.Type != BlipWMF)
            oneId.replace(8, 16, std::string(16, '\0')); // a bitmap's id is written anew
        EXPECT_NE(group.find(oneId), std::string::npos) << c.Name;
        TMSOData again;
        again.ReadDrawingGroup(group);
        ASSERT_EQ(again.BlipCount(), 1) << c.Name;
        EXPECT_EQ(again.Blip(0).BlipType, c.Type) << c.Name;
        EXPECT_EQ(Hex(again.Blip(0).Data.Bytes()), Hex(c.Read)) << c.Name;
    }
}

TEST(DrawingUnits, OffsetsAndPixels)
{
    EXPECT_EQ(DxToPixels(512, 64), 32);
    EXPECT_EQ(PixelsToDx(32, 64), 512);
    EXPECT_EQ(PixelsToDx(5, 0), 0);
    EXPECT_EQ(DyToPixels(128, 17), 9); // 8.5 rounds up
    EXPECT_EQ(PixelsToDy(10, 20), 128);
    EXPECT_EQ(PixelsToDy(10, 0), 0);
}

} // namespace
