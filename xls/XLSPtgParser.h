#pragma once
// The formula decoder: a BIFF8 token string back to formula text, the form the
// workbook model keeps formulas in, and the store of shared formulas (SHRFMLA)
// that cells marked shared are decoded from. Tokens outside the decoder's set
// make the formula not decodable; a short or malformed token string, or one that
// leaves the operand stack unbalanced, is not decodable either: the decoder never
// reads past the tokens it was given.

#include "xls/XLSLinkTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

class TXLSSharedFormulas {
public:
    struct TEntry {
        std::uint16_t SheetIndex = 0;
        std::uint16_t FirstRow = 0, LastRow = 0;
        std::uint8_t FirstCol = 0, LastCol = 0;
        std::string Tokens;
    };

    // A SHRFMLA record body: first and last row (16 bits), first and last column
    // (8 bits), a reserved byte, the use count, the 16-bit token length, then the
    // tokens. A body shorter than its header is ignored.
    void Add(std::uint16_t sheetIndex, std::string_view body);
    // The tokens of the entry that covers the cell: the one whose first cell is
    // the anchor, when one is (blocks may overlap, and a cell's FORMULA record
    // names the anchor of its own), else the first in the order added; empty
    // when none covers it.
    std::string Find(
        std::uint16_t sheetIndex, int row, int column, int anchorRow = -1, int anchorColumn = -1) const;
    int Count() const { return static_cast<int>(FEntries.size()); }
    void Clear() { FEntries.clear(); }

private:
    std::vector<TEntry> FEntries;
};

class TPtgParser {
public:
    // The shared-formula flag of a FORMULA record's options.
    static constexpr std::uint16_t SharedFlag = 8;

    // The link table is not owned; the separator joins function arguments.
    explicit TPtgParser(TXLSLinkTable& linkTable, char separator = ',');
    TPtgParser(const TPtgParser&) = delete;
    TPtgParser& operator=(const TPtgParser&) = delete;

    char Separator() const { return FSeparator; }
    void SetSeparator(char separator) { FSeparator = separator; }

    // 0 with the text (without "=") in Text(), or -1 when the tokens cannot be
    // decoded (Text() is then empty). With the shared flag in flags, the tokens
    // of the shared formula covering the cell are decoded instead, and the given
    // ones only when none covers it. Relative references are taken from the
    // cell's position. A reference outside the link table raises EXLSError 14.
    int Decode(
        std::uint16_t sheetIndex, int row, int column, std::string_view tokens, std::uint16_t flags = 0);

    const std::string& Text() const { return FText; }
    // The 1-based indexes of the defined names the last decode met.
    const std::vector<std::uint16_t>& NamesUsed() const { return FNamesUsed; }
    int Error() const { return FError; }
    // How many decodes so far failed because a reference of theirs has no text
    // that compiles back to it (a linked workbook's sheet whose text names a
    // sheet of this workbook), and the last such reference as the file names
    // it ("[Book.xls]Sheet1").
    int UnwrittenCount() const { return FUnwrittenCount; }
    const std::string& UnwrittenReference() const { return FUnwrittenReference; }
    TXLSSharedFormulas& SharedFormulas() { return FShared; }

private:
    bool DecodeTokens(std::string_view tokens);

    int FError = 0;
    int FUnwrittenCount = 0;
    std::string FUnwrittenReference;
    int FSheet = 0;
    std::uint16_t FBaseRow = 0;
    std::uint8_t FBaseCol = 0;
    std::string FText;
    std::vector<std::uint16_t> FNamesUsed;
    char FSeparator;
    TXLSSharedFormulas FShared;
    TXLSLinkTable* FLinkTable;
};

// "A1" style text of a cell: column letters and the 1-based row, each after "$"
// when absolute.
std::string CellText(int row, int column, bool rowAbs, bool colAbs);

// The indexes a BIFF8 token string holds that point into the link table.
enum class TTokenIndex : std::uint8_t {
    SheetLink, // an XTI entry (3-D references, #REF! 3-D references)
    Name, // a defined name of this workbook, 1-based
    ExternalName, // a name of the document of the XTI entry just before it, 1-based
};

// Walks every token of the string, knowing the size of each BIFF8 token the
// decoder cannot read as well, and tells each one's code and the offset of its
// data (the bytes after the code). False, having told what came before, when
// a token is not a BIFF8 token or does not fit.
bool ForEachToken(
    std::string_view tokens, const std::function<void(std::uint8_t code, std::size_t data)>& visit);

// Tells each 16-bit index into the link table that the tokens hold, with its
// offset in the string; false as ForEachToken.
bool WalkTokenIndexes(
    std::string_view tokens, const std::function<void(TTokenIndex kind, std::size_t offset)>& visit);

// The tokens refer to a cell or area relative to where they are used (in a
// name: R[1]C, an offset from each cell that uses it). False as well for
// tokens that are not well formed.
bool HasRelativeReference(std::string_view tokens);

} // namespace xls
