#include "xls/XLSImages.h"

#include "xls/XLSContainers.h"
#include "xls/XLSError.h"

#include <algorithm>

namespace xls {

TXLSImage& TXLSImages::Add(const TEasyStream& source, std::size_t count, int column, int row, int offsetX,
    int offsetY, int width, int height)
{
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
    image->Data.SetPosition(0);
    FImages.push_back(std::move(image));
    return *FImages.back();
}

TXLSImage& TXLSImages::Get(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return *FImages[index];
}

} // namespace xls
