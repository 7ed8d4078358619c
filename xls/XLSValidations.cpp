/*
 * Translates a validation rule into the body of a DV record and back. WriteBody packs the options
 * into one flags word, then appends four texts, two compiled formulas and the areas; ReadFields
 * takes them apart in the same order and hands the formulas' tokens to ReadBody, which decodes
 * them into text. Both directions anchor relative references at the first cell of the first area,
 * or at row 0, column 0 when there is none, so the areas have to be known before a formula is
 * compiled or decoded.
 */
#include "xls/XLSValidations.h"

#include "xls/XLSBodyBytes.h"
#include "xls/XLSContainers.h"
#include "xls/XLSError.h"
#include "xls/XLSFormulaParser.h"
#include "xls/XLSPtgParser.h"
#include "xls/XLSStrings.h"

#include <array>

namespace xls {

namespace {

constexpr int ShortBody = 1;

// Types 3 and 4 share BIFF type 3, so the table for the way back never yields 4; ReadFields
// restores it from flag 0x80.
constexpr std::array<std::uint8_t, 9> TypeToBiff = { 0, 1, 2, 3, 3, 4, 5, 6, 7 };
constexpr std::array<std::uint8_t, 8> BiffToType = { 0, 1, 2, 3, 5, 6, 7, 8 };

std::string_view Trim(std::string_view text)
{
    // The cast keeps bytes of 0x80 and up, which are parts of UTF-8 characters, from counting as
    // negative and being trimmed where char is signed.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

void PutString(std::string& out, std::string_view text)
{
    // An empty text goes out as a count of 1 and a single 8-bit NUL, which ReadString turns back
    // into an empty string.
    if (text.empty()) {
        out += std::string_view("\x01\x00\x00\x00", 4);
        return;
    }
    // Cut to 0xFFFF units so that the count fits its 16-bit field.
    const std::string raw = WideToRawBytes(Utf16Left(text, 0xFFFF));
    PutWord(out, static_cast<unsigned>(raw.size() / 2));
    PutByte(out, 1);
    out += raw;
}

// An empty string is a count of 0 alone, or (emptyHasFlags) a count of 0 and
// its flags byte, as gnumeric writes it; Excel writes a single NUL instead.
std::string ReadString(TBodyReader& reader, bool emptyHasFlags)
{
    const std::uint16_t count = reader.Word();
    if (count == 0) {
        if (emptyHasFlags)
            reader.Byte();
        return {};
    }
    const bool wide = (reader.Byte() & 1) != 0;
    const std::string_view chars = reader.Take(wide ? 2u * count : count);
    if (!wide && chars == std::string_view("\0", 1))
        return {};
    return DecodeBiffChars(chars, wide);
}

// The explicit values as the formula text of one string constant: items
// separated by NUL, quotes inside doubled.
std::string ListToFormula(std::string_view text, char separator)
{
    // Values typed between quotes are a string constant already, with any quote
    // inside doubled.
    const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (quoted)
        text = text.substr(1, text.size() - 2);
    std::string out = "\"";
    for (char c : text) {
        // Separators are replaced inside quoted text too: with a comma as separator, Yes,No
        // becomes Yes and No with a NUL between them.
        if (c == separator)
            out.push_back('\0');
        else if (c == '"' && !quoted)
            out += "\"\"";
        else
            out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// The reverse of ListToFormula: drops the outer quotes, turns each NUL into the separator and
// makes one quote of a doubled one. Text without outer quotes goes through the same loop.
std::string FormulaToList(std::string_view text, char separator)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0')
            out.push_back(separator);
        else {
            out.push_back(text[i]);
            if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"')
                ++i;
        }
    }
    return out;
}

} // namespace

std::string TCellValidation::WriteBody(TXLSFormulaParser& parser) const
{
    // A type outside the table is written as AnyValue instead of indexing past the table's end.
    const std::uint8_t type = ValidationType < TypeToBiff.size() ? ValidationType : 0;
    std::uint32_t flags = TypeToBiff[type];
    if (type == ExplicitList)
        flags |= 0x80;
    flags |= static_cast<std::uint32_t>(ErrorStyle & 7) << 4;
    if (AllowBlank)
        flags |= 0x100;
    // The bit stands for a hidden arrow, so it is the opposite of ShowDropDown here and in
    // ReadFields.
    if (!ShowDropDown)
        flags |= 0x200;
    if (ShowInputMessage)
        flags |= 0x40000;
    if (ShowErrorMessage)
        flags |= 0x80000;
    // The file counts operators from 0 and the rule from 1, so 8 is stored as 7. Both 0 and 1 are
    // stored as 0, and a rule with 0 reads back as 1.
    if (Operator >= 2)
        flags |= static_cast<std::uint32_t>((Operator - 1) & 0xF) << 20;

    std::string body;
    PutDWord(body, flags);
    PutString(body, PromptTitle);
    PutString(body, ErrorTitle);
    PutString(body, Prompt);
    PutString(body, ErrorText);

    const int baseRow = Areas.IsEmpty() ? 0 : Areas.Get(0).FirstRow;
    const int baseColumn = Areas.IsEmpty() ? 0 : Areas.Get(0).FirstColumn;
    for (const std::string* formula : { &Formula1, &Formula2 }) {
        std::string text(Trim(*formula));
        // The address tells the two formulas apart: only the first one of an explicit list is
        // turned into a string constant.
        if (type == ExplicitList && formula == &Formula1 && !text.empty())
            text = ListToFormula(text, parser.Separator());
        const std::string tokens
            = text.empty() ? std::string() : parser.CompileRelative(text, baseRow, baseColumn);
        PutWord(body, static_cast<unsigned>(tokens.size()));
        PutWord(body, 0);
        body += tokens;
    }

    PutWord(body, static_cast<unsigned>(Areas.Count()));
    for (int i = 0; i < Areas.Count(); ++i) {
        const TRangeRect& rect = Areas.Get(i);
        PutWord(body, rect.FirstRow);
        PutWord(body, rect.LastRow);
        PutWord(body, rect.FirstColumn);
        PutWord(body, rect.LastColumn);
    }
    return body;
}

void TCellValidation::ReadBody(
    std::string_view body, TPtgParser& parser, bool strict, std::uint16_t sheetIndex)
{
    // An empty string is read as a count alone, unless that does not fit the
    // body and a count with its flags byte fits it better.
    const auto fits = [&](bool emptyHasFlags) {
        TCellValidation probe;
        try {
            return probe.ReadFields(body, emptyHasFlags) ? 1 : 0; // 1: to the body's end
        } catch (const EXLSError&) {
            return -1;
        }
    };
    // 1 is an exact fit, 0 leaves bytes over and -1 ran out of body. The second layout needs a
    // better result to win, so a tie keeps the plain one; when both give -1, the real read below
    // raises the error.
    const int plain = fits(false);
    const bool emptyHasFlags = plain < 1 && fits(true) > plain;
    std::string tokens[2];
    ReadFields(body, emptyHasFlags, tokens);
    const int baseRow = Areas.IsEmpty() ? 0 : Areas.Get(0).FirstRow;
    const int baseColumn = Areas.IsEmpty() ? 0 : Areas.Get(0).FirstColumn;

    std::string* texts[2] = { &Formula1, &Formula2 };
    for (int i = 0; i < 2; ++i) {
        texts[i]->clear();
        if (tokens[i].empty())
            continue;
        if (parser.Decode(sheetIndex, baseRow, baseColumn, tokens[i], 0) != 0) {
            if (strict)
                throw EXLSError(13);
            continue;
        }
        // Only the first formula of an explicit list is the list; the second
        // is kept as it stands (a writer may store one there).
        *texts[i] = ValidationType == ExplicitList && i == 0
            ? FormulaToList(parser.Text(), parser.Separator())
            : parser.Text();
    }
}

bool TCellValidation::ReadFields(std::string_view body, bool emptyHasFlags, std::string* tokens)
{
    TBodyReader reader(body, ShortBody);
    const std::uint32_t flags = reader.DWord();
    ValidationType = BiffToType[flags & 7];
    if (ValidationType == ListFormula && (flags & 0x80))
        ValidationType = ExplicitList;
    ErrorStyle = static_cast<std::uint8_t>((flags >> 4) & 3);
    Operator = static_cast<std::uint8_t>(((flags >> 20) & 7) + 1);
    AllowBlank = (flags & 0x100) != 0;
    ShowDropDown = (flags & 0x200) == 0;
    ShowInputMessage = (flags & 0x40000) != 0;
    ShowErrorMessage = (flags & 0x80000) != 0;

    PromptTitle = ReadString(reader, emptyHasFlags);
    ErrorTitle = ReadString(reader, emptyHasFlags);
    Prompt = ReadString(reader, emptyHasFlags);
    ErrorText = ReadString(reader, emptyHasFlags);

    for (int i = 0; i < 2; ++i) {
        const std::uint16_t length = reader.Word();
        reader.Skip(2);
        const std::string_view formula = reader.Take(length);
        if (tokens)
            tokens[i] = formula;
    }

    Areas.Clear();
    const std::uint16_t count = reader.Word();
    // Asks for all the areas, 8 bytes each, before the first one is added.
    reader.Need(8u * count);
    for (int i = 0; i < count; ++i) {
        TRangeRect rect;
        rect.FirstRow = reader.Word();
        rect.LastRow = reader.Word();
        rect.FirstColumn = static_cast<std::uint8_t>(reader.Word());
        rect.LastColumn = static_cast<std::uint8_t>(reader.Word());
        Areas.AddRect(rect);
    }
    return reader.Remaining() == 0;
}

TCellValidation& TCellValidations::Items(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return *FItems[index];
}

TCellValidation& TCellValidations::Add(std::unique_ptr<TCellValidation> validation)
{
    FItems.push_back(std::move(validation));
    // The reference stays good while more rules are added, since a growing vector moves the
    // pointers and not the rules. Clear ends it.
    return *FItems.back();
}

} // namespace xls
