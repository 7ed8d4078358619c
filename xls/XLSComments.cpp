/*
 * Keeps cell comments and decides when one becomes part of the sheet. GetComment answers the
 * stored comment or parks a fresh one in FPending. The first setter that counts as content calls
 * back through the owner, which moves the pending comment into the hashed list. One comment can be
 * pending at a time, so content must be set before asking for another absent cell.
 */
#include "xls/XLSComments.h"

#include "xls/XLSError.h"
#include "xls/XLSUnits.h"

namespace xls {

namespace {

// Packs both numbers low byte first: row 258, column 3 gives the bytes 2, 1, 3, 0. Zero bytes are
// part of the key, so it must be compared by length.
std::string CellKey(int row, int column)
{
    return { static_cast<char>(row & 0xFF), static_cast<char>((row >> 8) & 0xFF),
        static_cast<char>(column & 0xFF), static_cast<char>((column >> 8) & 0xFF) };
}

} // namespace

int DefaultCommentWidth()
{
    return 2 * DefaultColumnWidthPixels;
}

int DefaultCommentHeight()
{
    return 5 * (DefaultRowHeightPixels - 2);
}

TCellComment::TCellComment(TCellComments& owner, int row, int column)
    : FOwner(&owner)
    , FRow(static_cast<std::uint16_t>(row))
    , FColumn(static_cast<std::uint16_t>(column))
    , FWidth(static_cast<std::uint16_t>(DefaultCommentWidth()))
    , FHeight(static_cast<std::uint16_t>(DefaultCommentHeight()))
{
}

void TCellComment::Store()
{
    if (!FStored)
        FOwner->Store(*this);
}

void TCellComment::SetText(std::string_view text)
{
    if (text != FText)
        FText = text;
    // Emptying the text never stores a pending comment, nor does it remove a stored one.
    if (!text.empty())
        Store();
}

void TCellComment::SetAuthor(std::string_view author)
{
    if (author != FAuthor)
        FAuthor = author;
    if (!author.empty())
        Store();
}

void TCellComment::SetFormatting(std::string_view formatting)
{
    if (formatting != FFormatting)
        FFormatting = formatting;
    if (!formatting.empty())
        Store();
}

void TCellComment::SetWidth(int width)
{
    FWidth = static_cast<std::uint16_t>(width);
    Store();
}

void TCellComment::SetHeight(int height)
{
    FHeight = static_cast<std::uint16_t>(height);
    Store();
}

void TCellComment::SetAlwaysShown(bool shown)
{
    FAlwaysShown = shown;
    Store();
}

TCellComments::TCellComments()
    : FStored(16383, [](const std::unique_ptr<TCellComment>& c) { return CellKey(c->Row(), c->Column()); })
{
}

TCellComments::~TCellComments() = default;

TCellComment* TCellComments::Find(int row, int column)
{
    const auto* found = FStored.Find(CellKey(row, column));
    return found ? found->get() : nullptr;
}

TCellComment& TCellComments::GetComment(int row, int column)
{
    CheckCellAddress(row, column);
    if (TCellComment* stored = Find(row, column))
        return *stored;
    FPending = std::make_unique<TCellComment>(*this, row, column);
    return *FPending;
}

void TCellComments::Store(TCellComment& comment)
{
    comment.FStored = true;
    // Only the pointer moves into the list, so references from GetComment stay valid.
    if (FPending.get() == &comment)
        FStored.Add(std::move(FPending));
}

} // namespace xls
