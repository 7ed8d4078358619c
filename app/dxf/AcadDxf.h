#pragma once
// TAcadDxf: a minimal DXF drawing written as text: a HEADER section naming the
// drawing's version and code page, then one ENTITIES section of LINE, CIRCLE
// and TEXT entities, and nothing else (no TABLES or BLOCKS). Every group is
// two lines, the code and the value, each ended by CR LF; texts are CP1251,
// numbers use "." whatever the locale.
//
// The drawing attributes (layer, colour, line type, text style and size) apply
// to each entity written after they are set. Entities are collected in memory
// and the file is written at Close through a temporary file beside it, so a
// failed export leaves an existing file as it was.

#include "model/ShortString.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dxf {

// Text justifications, the values of DXF group 72.
enum TDxfJustify : int {
    djLeft = 0,
    djCenter = 1,
    djRight = 2,
    djAligned = 3, // between two points, height and width scaled
    djMiddle = 4,
    djFit = 5, // between two points, width scaled
};

// The HEADER section every drawing begins with. It names code page 1251
// ($DWGCODEPAGE ANSI_1251, with $ACADVER AC1009): readers that do not assume
// that code page (ezdxf, LibreCAD) once showed the Cyrillic texts garbled.
inline constexpr std::string_view DxfHeader = "0\r\nSECTION\r\n2\r\nHEADER\r\n"
                                              "9\r\n$ACADVER\r\n1\r\nAC1009\r\n"
                                              "9\r\n$DWGCODEPAGE\r\n3\r\nANSI_1251\r\n"
                                              "0\r\nENDSEC\r\n";

// A number as the drawing writes it: four decimals, then trailing zeros
// dropped down to one decimal ("12.5", "3.0", "0.0", "-0.25").
std::string DxfNumber(float value);

class TAcadDxf {
public:
    TAcadDxf() = default;
    TAcadDxf(const TAcadDxf&) = delete;
    TAcadDxf& operator=(const TAcadDxf&) = delete;

    float OriginX = 0; // added to every X written
    float OriginY = 0; // added to every Y written
    model::ShortString<255> Layer { "0" };
    std::int8_t Color = -1; // no colour group while negative
    model::ShortString<255> LineType { "CONTINUOUS" }; // "0": no line type group
    model::ShortString<255> TextStyle { "STANDARD" };
    float TextAngle = 0; // degrees
    float TextOblique = 0;
    float TextHeight = 2.5f;
    float TextWidthFactor = 1.0f;

    // -1 (or any negative value) writes no colour group.
    void SetColor(int color) { Color = static_cast<std::int8_t>(color); }
    // The width of one character: TextHeight x TextWidthFactor.
    float TextWidth() const { return TextHeight * TextWidthFactor; }

    // Starts a new drawing for the file (an existing file is replaced at Close).
    void Open(const std::filesystem::path& FileName);
    void Line(float X1, float Y1, float X2, float Y2);
    void Circle(float X, float Y, float R);
    // A TEXT entity. Justification 0 uses (X1, Y1) alone; 1, 2 and 4 place the
    // text's estimated length about (X1, Y1); 3 and 5 fit it between (X1, Y1)
    // and (X2, Y2). Any other value is taken as 0.
    void Text(std::string_view text, int justification, float X1, float Y1, float X2 = 0, float Y2 = 0);
    // Ends the section and the file, and writes it. EInOutError ("Не удалось
    // записать файл …: " and the system's reason) when the file cannot be
    // written; the old file, if any, stays as it was.
    void Close();

    bool IsOpen() const { return open_; }
    // The file's bytes written so far (all of them after Close).
    const std::string& Bytes() const { return bytes_; }

private:
    void Group(int code, std::string_view value);
    void GroupText(int code, std::string_view utf8);
    void Number(int code, float value);
    void EntityStart(std::string_view name);
    void Point(int xCode, float x, float y);

    std::filesystem::path fileName_;
    std::string bytes_;
    bool open_ = false;
};

} // namespace dxf
