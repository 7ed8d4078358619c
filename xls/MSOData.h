#pragma once
// The office drawing (Escher) data of a workbook: the pictures (BLIPs) of the
// drawing group and the shapes of each sheet's drawing, of which pictures and
// comment boxes are kept. The reader feeds it record bodies (MSODRAWINGGROUP,
// MSODRAWING, OBJ, TXO and its CONTINUE records, NOTE); the writer asks it for
// the drawing group and for each sheet's drawing records.

#include "xls/EasyStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

// Picture types of the drawing layer.
enum TMSOBlipType : std::uint8_t {
    BlipUnknown = 0,
    BlipEMF = 2,
    BlipWMF = 3,
    BlipPICT = 4,
    BlipJPEG = 5,
    BlipPNG = 6,
    BlipDIB = 7,
    BlipTIFF = 0x11,
    BlipCMYKJPEG = 0x12,
};

struct TMSOBLIP {
    TEasyStream Data;
    // The file the picture was loaded from; empty when it came from a stream.
    std::string FileName;
    // Picture shapes using it.
    int RefCount = 0;
    // Pixels (1 x 1 for metafiles).
    int Width = 1;
    int Height = 1;
    std::uint8_t BlipType = BlipUnknown;
    // The BSE read had size 0.
    bool Empty = false;
};

// Where a shape lies: its two corner cells, with offsets in 1/1024 of the
// column's width and 1/256 of the row's height; and the anchor's flags
// (whether the shape moves and sizes with the cells: 2 moves it only).
struct TMSOAnchor {
    int Col1 = 0, Dx1 = 0, Row1 = 0, Dy1 = 0;
    int Col2 = 0, Dx2 = 0, Row2 = 0, Dy2 = 0;
    int Flags = 2;
    bool operator==(const TMSOAnchor&) const = default;
};

// Offsets and pixels, rounded to nearest; a zero width or height gives offset 0.
int DxToPixels(int dx, int columnWidthPixels);
int PixelsToDx(int pixels, int columnWidthPixels);
int DyToPixels(int dy, int rowHeightPixels);
int PixelsToDy(int pixels, int rowHeightPixels);

class TMSOShape {
public:
    enum TKind { Plain, Image, Comment };
    explicit TMSOShape(TKind kind = Plain)
        : FKind(kind)
    {
    }
    virtual ~TMSOShape() = default;
    TKind Kind() const { return FKind; }

    int SheetIndex = 0;
    TMSOAnchor Anchor;
    // Sheet-local object id; -1 while unknown.
    int ObjectId = -1;
    int ShapeId = 0;

private:
    TKind FKind;
};

class TMSOShapeImage : public TMSOShape {
public:
    TMSOShapeImage()
        : TMSOShape(Image)
    {
    }
    // After reading: the 1-based picture index of the file (0 none). Made by
    // AddImageShape: the 0-based position in the BLIP list.
    int BlipIndex = 0;
};

class TMSOShapeComment : public TMSOShape {
public:
    TMSOShapeComment()
        : TMSOShape(Comment)
    {
    }
    int Row = 0;
    int Column = 0;
    std::string Text;
    std::string Author;
    // The TXO formatting runs, 8 bytes a run.
    std::string Formatting;
    // The NOTE record's flag: the box is shown all the time.
    bool Shown = false;
};

// A BIFF record the sheet's drawing consists of.
struct TMSORecord {
    std::uint16_t Type = 0;
    std::string Body;
};

class TMSOData {
public:
    static constexpr std::uint16_t RecordMsoDrawing = 0x00EC;
    static constexpr std::uint16_t RecordObj = 0x005D;
    static constexpr std::uint16_t RecordTxo = 0x01B6;
    static constexpr std::uint16_t RecordContinue = 0x003C;
    static constexpr std::uint16_t RecordNote = 0x001C;
    // The NOTE flag of a box shown all the time.
    static constexpr std::uint16_t NoteShown = 0x0002;

    TMSOData() = default;
    TMSOData(const TMSOData&) = delete;
    TMSOData& operator=(const TMSOData&) = delete;

    int BlipCount() const { return static_cast<int>(FBlips.size()); }
    TMSOBLIP& Blip(int index) const;
    int ShapeCount() const { return static_cast<int>(FShapes.size()); }
    TMSOShape& Shape(int index) const;

    // Reading. Damaged drawing data raises EXLSError 15.
    // The MSODRAWINGGROUP content (its record and CONTINUE records joined).
    void ReadDrawingGroup(std::string_view content);
    // One MSODRAWING record of a sheet.
    void ReadDrawing(std::string_view body, int sheetIndex);
    void ReadObj(std::string_view body);
    // The TXO record (part 0) and its CONTINUE records: the text (part 1, which
    // may come in several records, each with its flag byte) and the formatting
    // runs (part 2). The text is read up to the length the TXO announces.
    void ReadTxoContinue(std::string_view body, int part);
    void ReadNote(std::string_view body, int sheetIndex);
    // After the whole file: drops shapes that have no object, are neither a
    // picture nor a comment, or show a picture that is not there.
    void DropUnusable();

    // Writing. Loads a picture from the file, or from the stream (from its
    // position 0) when the name is empty; an equal picture already loaded is
    // reused. Answers the 0-based BLIP index and the size in pixels. Raises
    // std::runtime_error "Unsupported image file format" or "Invalid JPEG file
    // format". A picture read from a file comes with the type it was stored
    // under: when its bytes are not of that type (or of none known), they go
    // back as they are under that type, 1 x 1 pixels.
    void AddBlip(const std::string& fileName, const TEasyStream* stream, int& index, int& width, int& height,
        std::uint8_t storedType = BlipUnknown);
    TMSOShapeImage& AddImageShape(int sheetIndex, int blipIndex, const TMSOAnchor& anchor);
    TMSOShapeComment& AddCommentShape(int sheetIndex, int row, int column, const TMSOAnchor& anchor,
        std::string_view text, std::string_view author, std::string_view formatting, bool shown = false);
    // Gives every shape its sheet-local object id and shape id.
    void BuildShapeMap();
    // The MSODRAWINGGROUP content; empty when there are no shapes.
    std::string WriteDrawingGroup() const;
    // The sheet's drawing records (MSODRAWING, OBJ, TXO, CONTINUE) and then its
    // NOTE records; none when the sheet has no picture or comment.
    std::vector<TMSORecord> WriteSheetDrawing(int sheetIndex) const;

    int MaxShapeId() const { return FMaxShapeId; }

    // The picture type of data from its first bytes.
    static std::uint8_t DetectBlipType(std::string_view head);

private:
    TMSOShape* LastShape() const { return FShapes.empty() ? nullptr : FShapes.back().get(); }
    const std::vector<TMSOShape*>& SheetShapes(int sheetIndex) const;

    std::vector<std::unique_ptr<TMSOBLIP>> FBlips;
    std::vector<std::unique_ptr<TMSOShape>> FShapes;
    std::vector<std::vector<TMSOShape*>> FShapeMap;
    int FMaxShapeId = 0;
    int FMaxSheet = -1;
    int FLastObjType = -1;
    bool FInShape = false;
    // The text the last TXO announced and what has come of it.
    std::size_t FTxoTextLength = 0;
    std::size_t FTxoTextRead = 0;
    // The text read so far as UTF-16 bytes: a character outside the 16-bit
    // plane that another writer parts between two records is joined again.
    std::string FTxoTextRaw;
};

} // namespace xls
