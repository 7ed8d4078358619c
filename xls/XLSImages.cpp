/*
 * Pictures are copied into the sheet's own list and read back by index; a picture also tells
 * whether the anchor read from its file still describes its place and size.
 */
#include "xls/XLSImages.h"

#include "xls/XLSContainers.h"
#include "xls/XLSError.h"

#include <algorithm>

namespace xls {

TXLSImage& TXLSImages::Add(const TEasyStream& source, std::size_t count, int column, int row, int offsetX,
    int offsetY, int width, int height)
{
    // Both checks come before the picture is made, so a refused call leaves the list as it was.
    if (count > source.Size())
        throw EXLSError(1);
    CheckCellAddress(row, column);
    auto image = std::make_unique<TXLSImage>();
    image->Column = column;
    image->Row = row;
    image->OffsetX = offsetX;
    image->OffsetY = offsetY;
    image->Width = std::max(width, 1);
    image->Height = std::max(height, 1);
    image->Data.WriteBuffer(source.Data().data(), count);
    // Rewound so that a reader of the new picture starts at its first byte.
    image->Data.SetPosition(0);
    FImages.push_back(std::move(image));
    return *FImages.back();
}

const TMSOAnchor* TXLSImage::KeptAnchor() const
{
    if (!ReadAnchor)
        return nullptr;
    const TReadAnchor& r = *ReadAnchor;
    // One changed field is enough to drop the file's anchor.
    const bool same = r.Column == Column && r.Row == Row && r.LastColumn == LastColumn && r.LastRow == LastRow
        && r.Width == Width && r.Height == Height && r.OffsetX == OffsetX && r.OffsetY == OffsetY;
    return same ? &r.Anchor : nullptr;
}

TXLSImage& TXLSImages::Get(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return *FImages[index];
}

} // namespace xls
