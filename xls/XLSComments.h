#pragma once
// The comments (notes) attached to the cells of a sheet. Asking for the comment
// of a cell that has none gives a new, empty comment that joins the collection
// only when it is given content, so reading an absent comment leaves no trace in
// the saved file.

#include "xls/XLSContainers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace xls {

class TCellComments;

class TCellComment {
public:
    TCellComment(TCellComments& owner, int row, int column);
    TCellComment(const TCellComment&) = delete;
    TCellComment& operator=(const TCellComment&) = delete;

    TCellComments& Owner() const { return *FOwner; }
    int Row() const { return FRow; }
    int Column() const { return FColumn; }
    bool Stored() const { return FStored; }

    const std::string& Text() const { return FText; }
    const std::string& Author() const { return FAuthor; }
    // The text's formatting runs as the reader delivers and the writer writes them.
    const std::string& Formatting() const { return FFormatting; }
    // A non-empty value stores the comment.
    void SetText(std::string_view text);
    void SetAuthor(std::string_view author);
    void SetFormatting(std::string_view formatting);

    // The box in pixels; setting either stores the comment.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int width);
    void SetHeight(int height);
    // The box is shown all the time, not only while the cell is pointed at;
    // setting it stores the comment.
    bool AlwaysShown() const { return FAlwaysShown; }
    void SetAlwaysShown(bool shown);

private:
    friend class TCellComments;
    void Store();

    TCellComments* FOwner;
    std::uint16_t FRow;
    std::uint16_t FColumn;
    bool FStored = false;
    bool FAlwaysShown = false;
    std::string FText;
    std::string FAuthor;
    std::string FFormatting;
    std::uint16_t FWidth;
    std::uint16_t FHeight;
};

// The default box: two default columns wide, five default rows (less their
// borders) high.
int DefaultCommentWidth();
int DefaultCommentHeight();

class TCellComments {
public:
    TCellComments();
    TCellComments(const TCellComments&) = delete;
    TCellComments& operator=(const TCellComments&) = delete;
    ~TCellComments();

    // The stored comment of the cell; otherwise a new pending comment (the
    // previous pending one is freed). A row outside 0..65535 or a column outside
    // 0..255 raises EXLSError 5.
    TCellComment& GetComment(int row, int column);
    // The stored comment of the cell, or nullptr.
    TCellComment* Find(int row, int column);
    // The stored comments in the order they were stored.
    int Count() const { return FStored.Count(); }
    TCellComment& Items(int index) const { return *FStored.Get(index); }

private:
    friend class TCellComment;
    void Store(TCellComment& comment);

    std::unique_ptr<TCellComment> FPending;
    THashedList<std::unique_ptr<TCellComment>> FStored;
};

} // namespace xls
