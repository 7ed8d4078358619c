/*
 * Turns the binary token strings of BIFF8 formulas back into formula text, and walks such strings
 * without decoding them. Decode sets up the cell of use, replaces a shared formula's placeholder
 * by the tokens stored through TXLSSharedFormulas, and hands them to DecodeTokens, which builds
 * the text on a stack of strings. Names and sheet references get their text from the link table.
 * ForEachToken is a separate walker that knows only token sizes; WalkTokenIndexes and
 * HasRelativeReference are built on it. Shared formulas must be added before the cells that use
 * them are decoded.
 */
#include "xls/XLSPtgParser.h"

#include "xls/XLSError.h"
#include "xls/XLSFunctions.h"
#include "xls/XLSRanges.h"
#include "xls/XLSStrings.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace xls {

namespace {

// What the link table raises for a reference no text compiles back to.
constexpr int UnwrittenError = 13;

// Reads the token bytes; every read is checked against what is left.
class TTokenReader {
public:
    explicit TTokenReader(std::string_view tokens)
        : FTokens(tokens)
    {
    }
    bool AtEnd() const { return FPos >= FTokens.size(); }
    // Byte, Word and Take do no check of their own, so a caller asks Has for the whole token data
    // first. The subtraction cannot wrap as long as that is done, because FPos then stays within
    // the size.
    bool Has(std::size_t count) const { return count <= FTokens.size() - FPos; }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(FTokens[FPos++]); }
    std::uint16_t Word()
    {
        // The low byte is read in its own statement because the operands of | have no fixed order
        // of evaluation. The bytes 34 12 give 0x1234.
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }
    std::string_view Take(std::size_t count)
    {
        const auto part = FTokens.substr(FPos, count);
        FPos += count;
        return part;
    }

private:
    std::string_view FTokens;
    std::size_t FPos = 0;
};

// Doubles each quote inside the text, so a"b becomes "a""b".
std::string QuoteString(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        out.push_back(c);
        if (c == '"')
            out.push_back('"');
    }
    out.push_back('"');
    return out;
}

// A number constant's text: the general format's 15 digits where they read
// back to the same double (the text other programs show), else the fewest
// digits that do, laid out alike. A copy must keep the constant's eight
// bytes: 36906.083333333336 is no 36906.0833333333.
std::string NumberText(double value)
{
    std::string text = platform::FloatToStr(value);
    if (platform::ParseFloat(text) == value)
        return text;
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back to the same double.
    // 36906.083333333336 comes out as 3.6906083333333336e+04.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view shortest(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = shortest.find('e');
    std::string digits;
    // Only the digits before the e are kept; the sign is put back later from the value itself.
    for (char c : shortest.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over while a minus is
    // left for it to read.
    int exponent = 0;
    std::from_chars(
        shortest.data() + e + (shortest[e + 1] == '+' ? 2 : 1), shortest.data() + shortest.size(), exponent);
    // The value is 0.d1d2d3... x 10^point.
    const int point = exponent + 1;
    const int count = static_cast<int>(digits.size());
    text = value < 0 ? "-" : "";
    // The layout depends on where the point falls. With point 5, the digits 36906083333333336 are
    // split into 36906.083333333336; with point -2, two zeros go between "0." and the digits; with
    // point 21, the exponent form ends in E20, without a plus sign.
    if (point > 15 || point < -3) {
        text += digits[0];
        if (count > 1)
            text += "." + digits.substr(1);
        text += "E" + std::to_string(point - 1);
    } else if (point <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (count <= point) {
        text += digits + std::string(static_cast<std::size_t>(point - count), '0');
    } else {
        text += digits.substr(0, static_cast<std::size_t>(point)) + "."
            + digits.substr(static_cast<std::size_t>(point));
    }
    return text;
}

} // namespace

// Rows count from 0 here and from 1 in the text, so row 4 is written as 5. The dollar sign stands
// before the part it makes absolute.
std::string CellText(int row, int column, bool rowAbs, bool colAbs)
{
    std::string text;
    if (colAbs)
        text += '$';
    text += ColumnIndexToLetters(column);
    if (rowAbs)
        text += '$';
    text += std::to_string(row + 1);
    return text;
}

// Calls visit for each token with its code and the offset of its data, and returns false at the
// first unknown or truncated token. Tokens before that point have already been visited by then, so
// a caller that collects results must also look at the return value.
bool ForEachToken(
    std::string_view tokens, const std::function<void(std::uint8_t code, std::size_t data)>& visit)
{
    std::size_t at = 0;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(tokens[i]); };
    while (at < tokens.size()) {
        const std::uint8_t code = byte(at);
        const std::size_t data = at + 1;
        std::size_t size = 0;
        if (code >= 0x20) {
            if (code >= 0x80)
                return false;
            // Codes from 0x20 to 0x7F come in three operand classes that share one layout. Folding
            // them onto 0x20..0x3F lets one case serve all three: 0x44 and 0x64 both become 0x24.
            switch ((code & 0x1F) | 0x20) {
            case 0x21: // tFunc
            case 0x29: // tMemFunc
            case 0x2E: // tMemAreaN
            case 0x2F: // tMemNoMemN
                size = 2;
                break;
            case 0x22: // tFuncVar
                size = 3;
                break;
            case 0x23: // tName
            case 0x24: // tRef
            case 0x2A: // tRefErr
            case 0x2C: // tRefN
                size = 4;
                break;
            case 0x26: // tMemArea, tMemErr, tMemNoMem: the subexpression follows
            case 0x27:
            case 0x28:
            case 0x39: // tNameX
            case 0x3A: // tRef3d
            case 0x3C: // tRefErr3d
                size = 6;
                break;
            case 0x20: // tArray: its values follow the whole token string
                size = 7;
                break;
            case 0x25: // tArea
            case 0x2B: // tAreaErr
            case 0x2D: // tAreaN
                size = 8;
                break;
            case 0x3B: // tArea3d
            case 0x3D: // tAreaErr3d
                size = 10;
                break;
            default:
                return false;
            }
        } else {
            switch (code) {
            case 0x01: // tExp, tTbl
            case 0x02:
                size = 4;
                break;
            case 0x17: // tStr: a count, a flags byte and the characters
                if (data + 2 > tokens.size())
                    return false;
                // The count is in characters, and flag bit 0 means two bytes each: three wide
                // characters take 2 + 3 * 2 = 8 bytes.
                size = 2 + static_cast<std::size_t>(byte(data)) * ((byte(data + 1) & 1) ? 2 : 1);
                break;
            case 0x19: // tAttr; CHOOSE's has a jump table of its count + 1 offsets
                // The three fixed bytes must be present before the jump table's length can be read
                // from them. A CHOOSE with two choices has 3 + 2 * 3 = 9 bytes of data.
                if (data + 3 > tokens.size())
                    return false;
                size = 3;
                if (byte(data) & 0x04)
                    size += 2 * (static_cast<std::size_t>(byte(data + 1) | byte(data + 2) << 8) + 1);
                break;
            case 0x1C: // tErr, tBool
            case 0x1D:
                size = 1;
                break;
            case 0x1E: // tInt
                size = 2;
                break;
            case 0x1F: // tNum
                size = 8;
                break;
            default:
                // The operators, parentheses and the missing argument have no
                // data; 0x00, 0x18, 0x1A and 0x1B are no BIFF8 tokens.
                if (code == 0x00 || code == 0x18 || code == 0x1A || code == 0x1B)
                    return false;
                break;
            }
        }
        // Checked before the visit, so a visitor may read all the data of its token without a
        // check of its own.
        if (data + size > tokens.size())
            return false;
        visit(code, data);
        at = data + size;
    }
    return true;
}

// Reports where each index stands in the token string, not its value. The offsets count from the
// start of tokens. An external name token yields two visits, first its sheet link and then the
// name two bytes further on.
bool WalkTokenIndexes(
    std::string_view tokens, const std::function<void(TTokenIndex kind, std::size_t offset)>& visit)
{
    return ForEachToken(tokens, [&](std::uint8_t code, std::size_t data) {
        // Codes below 0x20 hold no index; they become 0 and fall to the default case.
        switch (code >= 0x20 ? (code & 0x1F) | 0x20 : 0) {
        case 0x23:
            visit(TTokenIndex::Name, data);
            break;
        case 0x39:
            visit(TTokenIndex::SheetLink, data);
            visit(TTokenIndex::ExternalName, data + 2);
            break;
        case 0x3A:
        case 0x3B:
        case 0x3C:
        case 0x3D:
            visit(TTokenIndex::SheetLink, data);
            break;
        default:
            break;
        }
    });
}

// Tells whether the meaning of the tokens depends on the cell that uses them. A token string that
// cannot be walked to its end gives false, even when a relative reference was met before the
// break.
bool HasRelativeReference(std::string_view tokens)
{
    bool relative = false;
    const auto columnField = [&](std::size_t at) {
        // The high byte of a column field holds the relative flags of both row and column, 0x80
        // and 0x40, so one test covers the two.
        if ((static_cast<std::uint8_t>(tokens[at + 1]) & 0xC0) != 0)
            relative = true;
    };
    const bool walked = ForEachToken(tokens, [&](std::uint8_t code, std::size_t data) {
        switch (code >= 0x20 ? (code & 0x1F) | 0x20 : 0) {
        case 0x24: // row, column
            columnField(data + 2);
            break;
        case 0x25: // two rows, two columns
            columnField(data + 4);
            columnField(data + 6);
            break;
        case 0x2C: // offsets from the cell of use
        case 0x2D:
            relative = true;
            break;
        case 0x3A: // XTI, row, column
            columnField(data + 4);
            break;
        case 0x3B: // XTI, two rows, two columns
            columnField(data + 6);
            columnField(data + 8);
            break;
        default:
            break;
        }
    });
    return walked && relative;
}

// ---------------------------------------------------------------------------
// TXLSSharedFormulas

void TXLSSharedFormulas::Add(std::uint16_t sheetIndex, std::string_view body)
{
    if (body.size() < 10)
        return;
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(body[at]); };
    TEntry entry;
    entry.SheetIndex = sheetIndex;
    entry.FirstRow = static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
    entry.LastRow = static_cast<std::uint16_t>(byte(2) | byte(3) << 8);
    entry.FirstCol = byte(4);
    entry.LastCol = byte(5);
    entry.Tokens = body.substr(10);
    FEntries.push_back(std::move(entry));
}

// Returns the tokens of the block that covers the cell, or an empty string when none does. Blocks
// may overlap, so the one whose first cell equals the anchor is preferred, wherever it stands in
// the list; otherwise the earliest added block that covers the cell is used.
std::string TXLSSharedFormulas::Find(
    std::uint16_t sheetIndex, int row, int column, int anchorRow, int anchorColumn) const
{
    const TEntry* first = nullptr;
    for (const auto& entry : FEntries) {
        if (entry.SheetIndex != sheetIndex || row < entry.FirstRow || row > entry.LastRow
            || column < entry.FirstCol || column > entry.LastCol)
            continue;
        if (entry.FirstRow == anchorRow && entry.FirstCol == anchorColumn)
            return entry.Tokens;
        if (first == nullptr)
            first = &entry;
    }
    return first ? first->Tokens : std::string();
}

// ---------------------------------------------------------------------------
// TPtgParser

TPtgParser::TPtgParser(TXLSLinkTable& linkTable, char separator)
    : FSeparator(separator)
    , FLinkTable(&linkTable)
{
}

// Decodes the formula of one cell and returns 0, or -1 with an empty FText when the tokens cannot
// be turned into text. The per-formula results are cleared first, while FUnwrittenCount keeps
// adding up over the calls. Row and column count from 0.
int TPtgParser::Decode(
    std::uint16_t sheetIndex, int row, int column, std::string_view tokens, std::uint16_t flags)
{
    FError = 0;
    FText.clear();
    FNamesUsed.clear();
    FSheet = sheetIndex;
    FBaseRow = static_cast<std::uint16_t>(row);
    FBaseCol = static_cast<std::uint8_t>(column);
    // Declared outside the block because tokens becomes a view of this string and is read until
    // DecodeTokens returns.
    std::string shared;
    if (flags & SharedFlag) {
        // The record's own tokens are tExp and the first cell of its block.
        int anchorRow = -1;
        // An anchor of -1 matches no block, so without a readable tExp token Find falls back to
        // the first block that covers the cell.
        int anchorColumn = -1;
        if (tokens.size() >= 5 && tokens[0] == 0x01) {
            const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(tokens[at]); };
            anchorRow = byte(1) | byte(2) << 8;
            anchorColumn = byte(3) | byte(4) << 8;
        }
        shared = FShared.Find(sheetIndex, row, column, anchorRow, anchorColumn);
        // When no block is found, the record's own tokens are decoded instead.
        if (!shared.empty())
            tokens = shared;
    }
    bool decoded = false;
    try {
        decoded = DecodeTokens(tokens);
    } catch (const EXLSError& error) {
        // Only the link table's error for a reference without a text counts as a failed decode of
        // this one formula; other errors go on to the caller.
        if (error.ErrorCode() != UnwrittenError)
            throw;
        ++FUnwrittenCount;
        const std::string_view message = error.what();
        const std::string_view entry = EXLSError::MessageOf(UnwrittenError);
        // The message is taken as the standard text, one separator character and then the
        // reference, of which only the last is kept. The min keeps substr from throwing when the
        // message holds nothing more than the standard text.
        FUnwrittenReference = message.substr(std::min(message.size(), entry.size() + 1));
    }
    if (!decoded) {
        FError = -1;
        FText.clear();
    }
    return FError;
}

// Runs the tokens, which are in postfix order, as a stack machine: operands push their text,
// operators and functions pop theirs and push the combined text. For A1, B1 and plus, the stack
// goes from "A1", "B1" to "A1+B1". No operator precedence is worked out, since parentheses have a
// token of their own. Returns false on malformed or unsupported tokens and sets FText only on
// success.
bool TPtgParser::DecodeTokens(std::string_view tokens)
{
    std::vector<std::string> stack;
    TTokenReader reader(tokens);
    auto pop = [&](std::string& out) {
        if (stack.empty())
            return false;
        out = std::move(stack.back());
        stack.pop_back();
        return true;
    };
    // Replaces the top argCount entries by one call text. They already lie in argument order, so
    // with a comma as separator SUM over "A1", "B2" gives SUM(A1,B2). For an external function the
    // lowest of these entries is the function's name, so the count includes it and must be at
    // least 1.
    auto call = [&](std::string_view name, int argCount, bool external) {
        if (argCount < (external ? 1 : 0) || static_cast<std::size_t>(argCount) > stack.size())
            return false;
        const std::size_t first = stack.size() - argCount;
        std::string text;
        std::size_t from = first;
        if (external)
            text = stack[from++];
        else
            text = name;
        text += '(';
        for (std::size_t i = from; i < stack.size(); ++i) {
            if (i > from)
                text += FSeparator;
            text += stack[i];
        }
        text += ')';
        stack.resize(first);
        stack.push_back(std::move(text));
        return true;
    };
    // The field holds the column in its low byte and the relative flags in 0x8000 (row) and 0x4000
    // (column). With offsets set, a relative part is a distance from the cell of use; an absolute
    // part is taken as it stands.
    auto cellFrom = [&](std::uint16_t row, std::uint16_t field, bool offsets) {
        const bool rowRel = (field & 0x8000) != 0;
        const bool colRel = (field & 0x4000) != 0;
        int r = row;
        int c = field & 0xFF;
        if (offsets && rowRel)
            r = static_cast<std::uint16_t>(FBaseRow + row);
        if (offsets && colRel)
            c = static_cast<std::uint8_t>(FBaseCol + c);
        return CellText(r, c, !rowRel, !colRel);
    };
    // ReferenceText may raise the error that Decode turns into a failed formula.
    auto sheetPart = [&](std::uint16_t xti) {
        TXLSReference ref;
        ref.Kind = TXLSReference::Xti;
        ref.XtiIndex = xti;
        return FLinkTable->ReferenceText(ref);
    };

    while (!reader.AtEnd()) {
        const std::uint8_t code = reader.Byte();
        // 123 is 0x7B, the last class variant of 0x3B, which is the highest base code handled
        // below.
        if (code > 123)
            return false;
        const std::uint8_t base = code >= 0x20 ? static_cast<std::uint8_t>((code & 0x1F) | 0x20) : code;
        std::string left, right;
        if (const std::string_view op = OperatorText(code); !op.empty()) {
            // The right operand was pushed last and so comes off first; swapping the two would
            // turn A1-B1 into B1-A1.
            if (!pop(right) || !pop(left))
                return false;
            stack.push_back(left + std::string(op) + right);
            continue;
        }
        switch (base) {
        case 0x12:
        case 0x13:
            if (!pop(right))
                return false;
            stack.push_back((code == 0x12 ? "+" : "-") + right);
            break;
        case 0x15:
            if (!pop(right))
                return false;
            stack.push_back("(" + right + ")");
            break;
        case 0x16:
            // A missing argument is pushed as empty text so that the call still finds its full
            // count, as in IF(A1,,2).
            stack.emplace_back();
            break;
        case 0x17: {
            if (!reader.Has(2))
                return false;
            const std::uint8_t count = reader.Byte();
            const bool wide = (reader.Byte() & 1) != 0;
            const std::size_t size = wide ? 2u * count : count;
            if (!reader.Has(size))
                return false;
            stack.push_back(QuoteString(DecodeBiffChars(reader.Take(size), wide)));
            break;
        }
        case 0x19: {
            if (!reader.Has(3))
                return false;
            const std::uint8_t attribute = reader.Byte();
            reader.Take(2);
            // These attributes (volatile, IF, GOTO, spacing) only steer calculation or layout and
            // add no text. Of the rest, just 0x10 is accepted: the short form of SUM with one
            // argument.
            if (attribute & (0x40 | 0x02 | 0x08 | 0x01))
                break;
            if (attribute != 0x10 || !call("SUM", 1, false))
                return false;
            break;
        }
        case 0x1C: {
            if (!reader.Has(1))
                return false;
            const std::string_view text = ErrorConstantText(reader.Byte());
            // An error code without a known text fails the whole formula.
            if (text.empty())
                return false;
            stack.emplace_back(text);
            break;
        }
        case 0x1D:
            if (!reader.Has(1))
                return false;
            stack.emplace_back(reader.Byte() == 1 ? "TRUE" : "FALSE");
            break;
        case 0x1E:
            if (!reader.Has(2))
                return false;
            stack.push_back(std::to_string(reader.Word()));
            break;
        case 0x1F: {
            if (!reader.Has(8))
                return false;
            // The double is put together from its low byte up, so the result does not depend on
            // the byte order of the machine.
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= static_cast<std::uint64_t>(reader.Byte()) << (8 * i);
            const double value = std::bit_cast<double>(bits);
            // Infinity and NaN have no number text that a formula could hold.
            if (!std::isfinite(value))
                return false;
            stack.push_back(NumberText(value));
            break;
        }
        case 0x21: {
            if (!reader.Has(2))
                return false;
            // This token carries no argument count, so the count comes from the function table; a
            // negative entry there gives none and fails the decode.
            const int row = FindFunctionByIndex(reader.Word());
            if (row < 0 || XLSFunctions[row].ArgCount < 0
                || !call(XLSFunctions[row].Name, XLSFunctions[row].ArgCount, false))
                return false;
            break;
        }
        case 0x22: {
            if (!reader.Has(3))
                return false;
            // The top bits of the count and of the index are flags and are masked off. A
            // user-defined function takes its name from the stack instead of the table.
            const int count = reader.Byte() & 0x7F;
            const std::uint16_t index = reader.Word() & 0x7FFF;
            const int row = FindFunctionByIndex(index);
            if (row < 0 || !call(XLSFunctions[row].Name, count, index == UdfFunctionIndex))
                return false;
            break;
        }
        case 0x23: {
            if (!reader.Has(4))
                return false;
            TXLSReference ref;
            ref.Kind = TXLSReference::DefinedName;
            ref.NameIndex = reader.Word();
            reader.Take(2);
            std::string text = FLinkTable->ReferenceText(ref);
            // A name local to another sheet is named with that sheet.
            const TXLSLinkDocument& own = FLinkTable->OwnDocument();
            // Name indices count from 1, hence the - 1. Scope is 0 for the whole workbook, else
            // the sheet number from 1, while FSheet counts from 0: a name of scope 3 used on sheet
            // 0 (3 is not 0 + 1) gets the name of sheet 2 in front. A scope beyond the last sheet
            // gets no prefix.
            const int scope = own.Name(ref.NameIndex - 1).Scope;
            if (scope != 0 && scope != FSheet + 1 && scope <= own.SheetCount())
                text = QuoteSheetPart(own.SheetName(scope - 1)) + "!" + text;
            stack.push_back(std::move(text));
            FNamesUsed.push_back(ref.NameIndex);
            break;
        }
        case 0x24:
        case 0x2C: {
            if (!reader.Has(4))
                return false;
            // The row is read in its own statement, before the column field, because the order in
            // which call arguments are evaluated is not fixed.
            const std::uint16_t row = reader.Word();
            stack.push_back(cellFrom(row, reader.Word(), base == 0x2C));
            break;
        }
        case 0x25:
        case 0x2D: {
            if (!reader.Has(8))
                return false;
            // Both rows come before both columns in the token, so all four are read before the two
            // corners can be paired.
            const std::uint16_t row1 = reader.Word();
            const std::uint16_t row2 = reader.Word();
            const std::uint16_t col1 = reader.Word();
            const std::uint16_t col2 = reader.Word();
            stack.push_back(cellFrom(row1, col1, base == 0x2D) + ":" + cellFrom(row2, col2, base == 0x2D));
            break;
        }
        case 0x29:
            if (!reader.Has(2))
                return false;
            // Only the size of the subexpression is skipped. Its tokens follow in the same string
            // and are decoded by the next rounds of the loop, so this token pushes nothing itself.
            reader.Take(2);
            break;
        case 0x39: {
            if (!reader.Has(6))
                return false;
            TXLSReference ref;
            ref.Kind = TXLSReference::ExternalName;
            ref.XtiIndex = reader.Word();
            ref.NameIndex = reader.Word();
            // The last two bytes are not used but must be consumed, or the next round would take
            // them for a token code.
            reader.Take(2);
            stack.push_back(FLinkTable->ReferenceText(ref));
            break;
        }
        case 0x3A: {
            if (!reader.Has(6))
                return false;
            const std::uint16_t xti = reader.Word();
            const std::uint16_t row = reader.Word();
            const std::uint16_t field = reader.Word();
            // References to another sheet hold real positions, not offsets, so the relative flags
            // decide only about the dollar signs.
            stack.push_back(sheetPart(xti) + "!" + cellFrom(row, field, false));
            break;
        }
        case 0x3B: {
            if (!reader.Has(10))
                return false;
            const std::uint16_t xti = reader.Word();
            const std::uint16_t row1 = reader.Word();
            const std::uint16_t row2 = reader.Word();
            const std::uint16_t col1 = reader.Word();
            const std::uint16_t col2 = reader.Word();
            // The sheet part is written once, before the first corner, and holds for the whole
            // area.
            stack.push_back(
                sheetPart(xti) + "!" + cellFrom(row1, col1, false) + ":" + cellFrom(row2, col2, false));
            break;
        }
        default:
            return false;
        }
    }
    // A complete formula leaves exactly one text. An empty token string leaves none and operands
    // without an operator leave several; both fail.
    if (stack.size() != 1)
        return false;
    FText = std::move(stack.front());
    return true;
}

} // namespace xls
