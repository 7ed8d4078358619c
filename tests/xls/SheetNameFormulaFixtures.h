/*
 * Builds the record list of a small workbook in memory and reads such a list back into comparable
 * formula texts. FormulasOverSheets writes the globals, then the sheets, with link-table entry r
 * standing for target r. SpelledFormulas walks records in file order and replaces each link index
 * by what it points at, so two files that number their link tables differently still compare
 * equal. The linked-book and link-table records have to come before the names and formulas, since
 * those are spelled as they are met. Shared formulas wait until the walk is over. Both sides rely
 * on the same byte offsets, so a change to a record's layout has to be made in both.
 */
#pragma once
// Workbooks laid out record by record whose formulas refer to sheets of odd
// stored names (a "[", a ":", a blank, a quote: names a rename refuses but a
// file may hold), and the token strings of a file with their link-table
// indexes spelled out, for comparing a copy's formulas with the original's.

#include "AsReadFixtures.h"
#include "WorkbookIOTestSupport.h"

#include "xls/XLSPtgParser.h"
#include "xls/XLSStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace xlstest {

// Sheets first..last of the workbook (places among all its sheets), or the
// sheet "Sheet1" of the linked workbook "Book.xls".
struct SheetTarget {
    // Both places count from 0 and include the last sheet. With External set they are ignored, and
    // the link-table entry gets 0 for both.
    int First = 0;
    int Last = 0;
    bool External = false;
};

// Sheet 0 "Main" holds the formulas, each other sheet s the number 10^s in
// A1 (no sum of some is another's). On Main, row r of column A holds "=SUM(<target r>!A1)+(r+1)" (cached
// value 100 + r); the shared formula of B1:B2, the name "Twice" (C1 "=Twice")
// and a list validation of D1 refer to target 0:
// "SUM(<target 0>!$A$1)*2" and "<target 0>!$A$1:$A$3".
inline std::vector<BiffRecord> FormulasOverSheets(
    const std::vector<std::string>& sheets, const std::vector<SheetTarget>& targets)
{
    const std::string bof = Body().W(0x0600).W(0x0005).W(0).W(0).D(0).D(0);
    const std::string sheetBof = Body().W(0x0600).W(0x0010).W(0).W(0).D(0).D(0);
    std::vector<BiffRecord> records { { 0x0809, bof } };
    for (const std::string& name : sheets) {
        // The name is stored as 16-bit characters, so the count is half the bytes, and the flag
        // byte 1 says so. The count is a single byte. The leading D(0) holds the place of the
        // sheet's offset, which WithSheetOffsets fills in.
        const std::string raw = xls::WideToRawBytes(name);
        records.push_back(
            { 0x0085, Body().D(0).W(0).B(static_cast<std::uint8_t>(raw.size() / 2)).B(1).S(raw) });
    }
    bool external = false;
    for (const SheetTarget& target : targets)
        external = external || target.External;
    // This workbook's own record comes first and the linked book's second. The link table below
    // refers to them by that order, as 0 and 1.
    records.push_back({ 0x01AE, Body().W(static_cast<std::uint16_t>(sheets.size())).W(0x0401) });
    // The length 9 counts the leading \x01 and the eight characters of "Book.xls". The literal is
    // split because B is a hex digit and would otherwise be read as part of the escape.
    if (external)
        records.push_back({ 0x01AE,
            Body()
                .W(1)
                .W(9)
                .B(0)
                .S("\x01"
                   "Book.xls")
                .W(6)
                .B(0)
                .S("Sheet1") });
    // There is one entry per target, in order and with repeats kept, so a target's place in the
    // list is also its link-table index. sumOf depends on that.
    Body externSheet;
    externSheet.W(static_cast<std::uint16_t>(targets.size()));
    for (const SheetTarget& target : targets)
        externSheet.W(target.External ? 1 : 0)
            .W(static_cast<std::uint16_t>(target.External ? 0 : target.First))
            .W(static_cast<std::uint16_t>(target.External ? 0 : target.Last));
    records.push_back({ 0x0017, externSheet });
    // A 3-D cell in the class the compiler writes it (value class for one
    // sheet, reference class over several) and the call SUM of one argument.
    const auto sumOf = [&](std::size_t target, std::uint16_t columnField) {
        // A linked target counts as one sheet whatever its First and Last say.
        const bool range = !targets[target].External && targets[target].First != targets[target].Last;
        return Body()
                   .B(range ? 0x3A : 0x5A)
                   .W(static_cast<std::uint16_t>(target))
                   .W(0)
                   .W(columnField)
                   .B(0x42)
                   .B(1)
                   .W(4)
            + std::string();
    };
    // The column field 0 makes the reference absolute ($A$1), while the cell formulas below pass
    // 0xC000 for a relative A1. Being absolute, the same tokens mean the same in the name and in
    // both cells of the shared formula.
    const std::string twice = sumOf(0, 0x0000) + Body().B(0x1F).F(2.0).B(0x05);
    // The name's length stands at byte 3, the token length at 4, the flags at 14 and the name at
    // 15, with the tokens right behind it. SpelledFormulas reads them from there.
    records.push_back({ 0x0018,
        Body().W(0).B(0).B(5).W(static_cast<std::uint16_t>(twice.size())).W(0).W(0).D(0).B(0).S("Twice")
            + twice });
    records.push_back({ 0x000A, {} });

    for (std::size_t s = 0; s < sheets.size(); ++s) {
        records.push_back({ 0x0809, sheetBof });
        records.push_back(
            Dimensions(static_cast<std::uint32_t>(std::max<std::size_t>(targets.size(), 3)), 4));
        // A sum over sheets 1 to 2 gives 10 + 100 = 110, so a result tells which sheets went into
        // it.
        if (s != 0) {
            records.push_back({ 0x0203, Body().W(0).W(0).W(0).F(std::pow(10.0, static_cast<double>(s))) });
            records.push_back({ 0x000A, {} });
            continue;
        }
        const auto formula
            = [&](int row, int column, double value, std::uint16_t options, const std::string& tokens) {
                  // The row is at byte 0, the column at 2, the value at 6, the options at 14, the
                  // token length at 20 and the tokens at 22.
                  return BiffRecord { 0x0006,
                      Body().W(static_cast<std::uint16_t>(row))
                              .W(static_cast<std::uint16_t>(column))
                              .W(0)
                              .F(value)
                              .W(options)
                              .D(0)
                              .W(static_cast<std::uint16_t>(tokens.size()))
                          + tokens };
              };
        // The cached value is not the formula's result. If target 0 is sheet 1, row 0 works out to
        // 10 + 1 = 11 while the file says 100, which tells a recalculated value from a loaded one.
        for (std::size_t r = 0; r < targets.size(); ++r)
            records.push_back(formula(static_cast<int>(r), 0, 100.0 + static_cast<double>(r), 0,
                sumOf(r, 0xC000) + Body().B(0x1F).F(static_cast<double>(r + 1)).B(0x03)));
        // B1:B2 share one formula.
        const std::string anchor = Body().B(0x01).W(0).W(1);
        // Option 8 marks a shared formula. The cell's own tokens hold only the row and column of
        // the block's first cell, here (0, 1).
        records.push_back(formula(0, 1, 0, 8, anchor));
        // The block covers rows 0 to 1 of column 1 and stands directly after the formula of its
        // first cell, before that of B2.
        records.push_back({ 0x04BC,
            Body().W(0).W(1).B(1).B(1).B(0).B(2).W(static_cast<std::uint16_t>(twice.size())) + twice });
        records.push_back(formula(1, 1, 0, 8, anchor));
        // Name indexes count from 1, so this refers to the single name record, "Twice".
        records.push_back(formula(0, 2, 0, 0, Body().B(0x23).W(1).W(0)));
        // D1 takes a value of target 0's $A$1:$A$3.
        const std::string list = Body().B(0x3B).W(0).W(0).W(2).W(0).W(0);
        // The last field is the number of validation records that follow.
        records.push_back({ 0x01B2, Body().W(4).D(0).D(0).D(0xFFFFFFFF).D(1) });
        // Four strings of one character take 4 bytes each, from byte 4 to 19. The token length is
        // then at 20 and the tokens at 24. The closing words are one area: row 0, column 3, which
        // is D1.
        records.push_back({ 0x01BE,
            Body()
                .D(0x00000103)
                .W(1)
                .B(0)
                .B(0)
                .W(1)
                .B(0)
                .B(0)
                .W(1)
                .B(0)
                .B(0)
                .W(1)
                .B(0)
                .B(0)
                .W(static_cast<std::uint16_t>(list.size()))
                .W(0)
                .S(list)
                .W(0)
                .W(0)
                .W(1)
                .W(0)
                .W(0)
                .W(3)
                .W(3) });
        records.push_back({ 0x000A, {} });
    }
    // The offsets depend on the size of every record before a sheet, so they are set last. A
    // record added afterwards would shift the sheets away from them.
    return WithSheetOffsets(records);
}

// The formulas of a workbook file by where they stand, each a token string
// whose link-table indexes are spelled out as what they point at: "sheets
// 1:2" of this workbook (their places), "[Book.xls]Sheet1" of a linked one.
class SpelledFormulas {
public:
    explicit SpelledFormulas(const std::vector<BiffRecord>& records)
    {
        std::vector<std::string> sheets;
        int depth = 0;
        // The first outermost start record brings this to -1 for the globals and the next to 0 for
        // the first sheet. Streams nested inside a sheet only raise the depth and are not counted.
        int sheet = -2; // the globals are -1
        std::map<std::pair<int, int>, std::string> shared;
        std::vector<std::pair<std::pair<int, int>, std::string>> sharedCells;
        for (const BiffRecord& record : records) {
            const std::string& body = record.Body;
            if (record.Number == 0x0809) {
                if (depth++ == 0)
                    ++sheet;
                continue;
            }
            if (record.Number == 0x000A) {
                --depth;
                continue;
            }
            if (record.Number == 0x0085)
                sheets.push_back(Chars(body, 6, 7));
            else if (record.Number == 0x01AE)
                ReadSupBook(body);
            else if (record.Number == 0x0017)
                for (std::size_t i = 0; i < WordOf(body, 0); ++i)
                    FXti.push_back(
                        { WordOf(body, 2 + 6 * i), WordOf(body, 4 + 6 * i), WordOf(body, 6 + 6 * i) });
            else if (record.Number == 0x0018 && body.size() >= 15) {
                // For "Twice" in one-byte characters the tokens start at 15 + 5 = 20. Names are
                // keyed by their text alone, so a later record with the same name replaces the
                // earlier one.
                const std::size_t nameLength = static_cast<std::uint8_t>(body[3]);
                const bool wide = (body[14] & 1) != 0;
                const std::size_t at = 15 + nameLength * (wide ? 2 : 1);
                FNames[xls::DecodeBiffChars(body.substr(15, at - 15), wide)]
                    = Spell(body.substr(at, WordOf(body, 4)));
            } else if (record.Number == 0x0006) {
                // Sheet and row share one number, which works because a row fits in 16 bits: sheet
                // 2, row 5 gives 131072 + 5 = 131077.
                const std::pair<int, int> cell { sheet * 0x10000 + WordOf(body, 0), WordOf(body, 2) };
                const std::string tokens = body.substr(22, WordOf(body, 20));
                // A shared cell is set aside because its block comes only after the first cell
                // that uses it.
                if (WordOf(body, 14) & 8)
                    sharedCells.push_back({ cell, tokens });
                else
                    FCells[cell] = Spell(tokens);
            } else if (record.Number == 0x04BC) {
                // The key is the block's first row and first column, the pair a cell's anchor
                // names.
                shared[{ sheet * 0x10000 + WordOf(body, 0), static_cast<std::uint8_t>(body[4]) }]
                    = body.substr(10, WordOf(body, 8));
            } else if (record.Number == 0x01BE) {
                // Skips the four strings, whose sizes depend on their counts and flags, to reach
                // the token length. Two more bytes lie between the length and the tokens, hence at
                // + 4.
                std::size_t at = 4;
                for (int i = 0; i < 4; ++i) {
                    const std::size_t count = WordOf(body, at);
                    const bool wide = (body[at + 2] & 1) != 0;
                    at += 3 + count * (wide ? 2 : 1);
                }
                FValidations.push_back(Spell(body.substr(at + 4, WordOf(body, at))));
            }
        }
        // A shared cell's anchor names its block.
        for (const auto& [cell, tokens] : sharedCells) {
            const int row = WordOf(tokens, 1);
            const int column = WordOf(tokens, 3);
            // Clearing the low 16 bits keeps the sheet and drops the cell's row. B2 on sheet 0
            // thus looks up (0, 1), the same block as B1.
            const auto found = shared.find({ (cell.first & ~0xFFFF) + row, column });
            FCells[cell] = found == shared.end() ? "(shared formula missing)" : Spell(found->second);
        }
        FSheets = std::move(sheets);
    }

    // Sheet s, row, column (0-based); empty when the cell holds no formula.
    std::string Cell(int sheet, int row, int column) const
    {
        const auto found = FCells.find({ sheet * 0x10000 + row, column });
        return found == FCells.end() ? std::string() : found->second;
    }
    std::string Name(const std::string& name) const
    {
        // A name that is not in the file gives an empty text.
        const auto found = FNames.find(name);
        return found == FNames.end() ? std::string() : found->second;
    }
    const std::vector<std::string>& Validations() const { return FValidations; }
    const std::vector<std::string>& Sheets() const { return FSheets; }

private:
    struct Book {
        bool Self = false;
        std::string FileName;
        std::vector<std::string> Sheets;
    };
    struct Xti {
        // Book is a place in FBooks. First and Last are places among that book's sheets.
        std::uint16_t Book = 0, First = 0, Last = 0;
    };

    // Reads a one-byte character count and a flags byte whose lowest bit means 16-bit characters.
    // The characters start right after the flags.
    static std::string Chars(const std::string& body, std::size_t countAt, std::size_t flagsAt)
    {
        const std::size_t count = static_cast<std::uint8_t>(body[countAt]);
        const bool wide = (body[flagsAt] & 1) != 0;
        return xls::DecodeBiffChars(body.substr(flagsAt + 1, count * (wide ? 2 : 1)), wide);
    }

    void ReadSupBook(const std::string& body)
    {
        Book book;
        if (body.substr(2) == std::string("\x01\x04", 2)) {
            book.Self = true;
        } else if (body.substr(2) != std::string("\x01\x3A", 2)) {
            // The strings follow one another: the file name first, then the sheet names. Each
            // takes 3 bytes of count and flags plus its characters.
            std::size_t at = 2;
            bool first = true;
            while (at + 3 <= body.size()) {
                const std::size_t count = WordOf(body, at);
                const bool wide = (body[at + 2] & 1) != 0;
                std::string text = xls::DecodeBiffChars(body.substr(at + 3, count * (wide ? 2 : 1)), wide);
                at += 3 + count * (wide ? 2 : 1);
                // A leading \x01 is dropped, so the name reads "Book.xls".
                if (first)
                    book.FileName = text.substr(text.starts_with('\x01') ? 1 : 0);
                else
                    book.Sheets.push_back(text);
                first = false;
            }
        }
        // A book is added for each record, even one left without names, because link-table entries
        // refer to books by their place.
        FBooks.push_back(std::move(book));
    }

    // Takes the tokens by value, as it blanks the indexes in them. The sum over a target that is
    // sheet 1 alone starts with 5A000000000000 and the whole text ends in " sheets 1:1". Several
    // links are appended in the order the walk meets them.
    std::string Spell(std::string tokens) const
    {
        std::string spelled;
        xls::WalkTokenIndexes(tokens, [&](xls::TTokenIndex kind, std::size_t offset) {
            // Indexes of other kinds stay in the bytes and are compared as numbers.
            if (kind != xls::TTokenIndex::SheetLink)
                return;
            const std::uint16_t index = WordOf(tokens, offset);
            // The index is read first and then zeroed, so the hex no longer depends on how the
            // file numbers its link table.
            tokens[offset] = tokens[offset + 1] = '\0';
            if (index >= FXti.size() || FXti[index].Book >= FBooks.size()) {
                spelled += " (no entry)";
                return;
            }
            const Xti& entry = FXti[index];
            const Book& book = FBooks[entry.Book];
            if (book.Self) {
                // Places are printed, not names, so the same sheets in another order give a
                // different text. Sheets() has the names by place.
                spelled += " sheets " + std::to_string(entry.First) + ":" + std::to_string(entry.Last);
            } else {
                const auto sheet = [&](std::uint16_t i) {
                    // A place beyond the book's list shows as "#" and its number.
                    return i < book.Sheets.size() ? book.Sheets[i] : "#" + std::to_string(i);
                };
                spelled += " [" + book.FileName + "]" + sheet(entry.First) + ":" + sheet(entry.Last);
            }
        });
        std::string hex;
        // The bytes are taken as unsigned because a negative char from 0x80 up would index before
        // the digit table.
        for (unsigned char c : tokens) {
            static const char digits[] = "0123456789ABCDEF";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        return hex + spelled;
    }

    std::vector<Book> FBooks;
    std::vector<Xti> FXti;
    std::vector<std::string> FSheets;
    std::map<std::pair<int, int>, std::string> FCells;
    std::map<std::string, std::string> FNames;
    std::vector<std::string> FValidations;
};

} // namespace xlstest
