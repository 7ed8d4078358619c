#pragma once
// Small workbooks laid out record by record that hold what copies used to
// change (a sheet name a rename would refuse, a relative hyperlink, a
// built-in font colour, a number constant of more than 15 digits), for the
// tests of what a copy keeps as read and for the oracles that show it.

#include "WorkbookIOTestSupport.h"

#include "xls/XLSFile.h"
#include "xls/XLSStrings.h"
#include "xls/XLSWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace xlstest {

// LibreOffice drops the first cell of a sheet without a DIMENSIONS record.
inline BiffRecord Dimensions(std::uint32_t rows, std::uint16_t columns)
{
    return { 0x0200, Body().D(0).D(rows).W(0).W(columns).W(0) };
}

// The records with each BOUNDSHEET pointing at its sheet's BOF, as LibreOffice
// and xlrd find the sheets (the library reads them in order).
inline std::vector<BiffRecord> WithSheetOffsets(std::vector<BiffRecord> records)
{
    std::vector<std::uint32_t> bofs;
    std::uint32_t offset = 0;
    int depth = 0;
    for (const BiffRecord& record : records) {
        if (record.Number == 0x0809 && depth++ == 0 && offset != 0)
            bofs.push_back(offset);
        if (record.Number == 0x000A)
            --depth;
        offset += 4 + static_cast<std::uint32_t>(record.Body.size());
    }
    std::size_t sheet = 0;
    for (BiffRecord& record : records)
        if (record.Number == 0x0085 && sheet < bofs.size() && record.Body.size() >= 4)
            record.Body.replace(0, 4, Body().D(bofs[sheet++]));
    return records;
}

// Sheets of these names (16-bit characters), each holding its place among
// them in A1; with three, the first holds in B1 "=<third sheet>!A1" through
// the file's own link table.
inline std::vector<BiffRecord> NamedSheets(const std::vector<std::string>& names)
{
    const std::string bof = Body().W(0x0600).W(0x0005).W(0).W(0).D(0).D(0);
    const std::string sheetBof = Body().W(0x0600).W(0x0010).W(0).W(0).D(0).D(0);
    std::vector<BiffRecord> records { { 0x0809, bof } };
    for (const std::string& name : names) {
        const std::string raw = xls::WideToRawBytes(name);
        records.push_back(
            { 0x0085, Body().D(0).W(0).B(static_cast<std::uint8_t>(raw.size() / 2)).B(1).S(raw) });
    }
    const bool linked = names.size() == 3;
    if (linked) {
        records.push_back({ 0x01AE, Body().W(3).W(0x0401) });
        records.push_back({ 0x0017, Body().W(1).W(0).W(2).W(2) });
    }
    records.push_back({ 0x000A, {} });
    for (std::size_t i = 0; i < names.size(); ++i) {
        records.push_back({ 0x0809, sheetBof });
        records.push_back(Dimensions(1, 2));
        records.push_back({ 0x0203, Body().W(0).W(0).W(0).F(static_cast<double>(i)) });
        if (linked && i == 0) {
            const std::string tokens = Body().B(0x3A).W(0).W(0).W(0xC000);
            records.push_back({ 0x0006,
                Body().W(0).W(1).W(0).F(2).W(0).D(0).W(static_cast<std::uint16_t>(tokens.size())) + tokens });
        }
        records.push_back({ 0x000A, {} });
    }
    return WithSheetOffsets(records);
}

// An HLINK record of cell A1 with a URL moniker, as other programs write it.
inline BiffRecord UrlLink(std::uint32_t flags, const std::string& address, const std::string& display)
{
    constexpr std::string_view stdLink(
        "\xD0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 16);
    constexpr std::string_view urlMoniker(
        "\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 16);
    Body body;
    body.W(0).W(0).W(0).W(0).S(stdLink).D(2).D(flags);
    if (flags & 0x10)
        body.D(static_cast<std::uint32_t>(display.size() + 1)).S(xls::WideToRawBytes(display)).W(0);
    const std::string raw = xls::WideToRawBytes(address);
    body.S(urlMoniker).D(static_cast<std::uint32_t>(raw.size() + 2)).S(raw).W(0);
    return { 0x01B8, body };
}

// A sheet whose A1 shows "zipple" and links to the address.
inline std::vector<BiffRecord> LinkedCell(std::uint32_t flags, const std::string& address)
{
    return WithSheetOffsets(OneSheet({ Dimensions(1, 1),
        { 0x0204, Body().W(0).W(0).W(0).W(6).B(0).S("zipple") }, UrlLink(flags, address, "zipple") }));
}

// A workbook made here with a text in column A of rows 0..7 in the palette
// colours 1..8, its FONT records then given the built-in indexes 0..7 (black,
// white, red, green, blue, yellow, magenta, cyan) that other programs write
// in place of 8..15.
inline std::vector<BiffRecord> BuiltInColourFonts()
{
    xls::TXLSFile made;
    for (int index = 0; index < 8; ++index) {
        xls::TCell& cell = made.Workbook().Sheets().GetItem(0).Cells().GetItem(index, 0);
        cell.SetValue(xls::TVariant("colour " + std::to_string(index)));
        cell.SetFontColorIndex(index + 1);
    }
    xls::TXLSWriter writer(made);
    std::vector<BiffRecord> records = WalkStream(writer.BuildStream(false));
    for (BiffRecord& record : records) {
        if (record.Number != 0x0031)
            continue;
        const std::uint16_t colour = WordOf(record.Body, 4);
        if (colour >= 8 && colour <= 15)
            record.Body[4] = static_cast<char>(colour - 8);
    }
    return records;
}

inline std::string NumberToken(double value)
{
    return Body().B(0x1F).F(value);
}

// A NAME record "Start" whose formula is the number alone.
inline BiffRecord NumberName(double value)
{
    const std::string tokens = NumberToken(value);
    return { 0x0018,
        Body().W(0)
                .B(0)
                .B(5)
                .W(static_cast<std::uint16_t>(tokens.size()))
                .W(0)
                .W(0)
                .B(0)
                .B(0)
                .B(0)
                .B(0)
                .B(0)
                .S("Start")
            + tokens };
}

// A FORMULA record in A1: "=value*1".
inline BiffRecord NumberFormula(double value)
{
    const std::string tokens = NumberToken(value) + Body().B(0x1E).W(1).B(0x05);
    return { 0x0006,
        Body().W(0).W(0).W(0).F(value).W(0).D(0).W(static_cast<std::uint16_t>(tokens.size())) + tokens };
}

// A FORMULA record in A2: "=Start" (the first name).
inline BiffRecord NameFormula(double value)
{
    const std::string tokens = Body().B(0x23).W(1).W(0);
    return { 0x0006,
        Body().W(1).W(0).W(0).F(value).W(0).D(0).W(static_cast<std::uint16_t>(tokens.size())) + tokens };
}

} // namespace xlstest
