#pragma once
// The pictures of a sheet.

#include "xls/EasyStream.h"
#include "xls/MSOData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace xls {

struct TXLSImage {
    // The picture's type as the drawing layer names it; empty when unknown.
    std::string PictureType;
    // The drawing layer's type the file stored the picture under (a
    // TMSOBlipType); 0 for a picture whose bytes tell its type.
    std::uint8_t BlipType = 0;
    // The top-left anchor cell.
    int Column = 0;
    int Row = 0;
    // The bottom-right anchor cell, -1 when the size decides it.
    int LastColumn = -1;
    int LastRow = -1;
    // Pixels; at least 1.
    int Width = 1;
    int Height = 1;
    // The picture's corner inside the anchor column and row, in pixels.
    int OffsetX = 0;
    int OffsetY = 0;
    TEasyStream Data;

    // A picture read from a file keeps the anchor the file gave it, its
    // flags (whether it moves and sizes with the cells) and a width or height
    // of 0 included, as long as its place and size above are those read from
    // it; a picture made here, or placed anew, is anchored by them.
    struct TReadAnchor {
        TMSOAnchor Anchor;
        int Column, Row, LastColumn, LastRow, Width, Height, OffsetX, OffsetY;
    };
    std::optional<TReadAnchor> ReadAnchor;
    // The read anchor while the place and size are still those read.
    const TMSOAnchor* KeptAnchor() const;
};

class TXLSImages {
public:
    // Copies count bytes of the source, from its position 0, into a new picture.
    // A count beyond the source raises EXLSError 1; an anchor outside the sheet
    // EXLSError 5.
    TXLSImage& Add(const TEasyStream& source, std::size_t count, int column, int row, int offsetX,
        int offsetY, int width, int height);
    int Count() const { return static_cast<int>(FImages.size()); }
    TXLSImage& Get(int index) const;

private:
    std::vector<std::unique_ptr<TXLSImage>> FImages;
};

} // namespace xls
