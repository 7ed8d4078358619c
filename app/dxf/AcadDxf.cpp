/*
 * Builds a DXF drawing as one string in memory and puts it on disk in a single step at the end.
 * Open starts the string with the header and the ENTITIES section, the entity methods append to
 * it, and Close ends the section and replaces the file. Each entity begins with EntityStart, which
 * writes the current layer, line type and colour, so attributes must be set before the call. All
 * output after the header passes through Group, which throws unless a drawing is open.
 */
#include "AcadDxf.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"

#include <cmath>
#include <numbers>

namespace dxf {

std::string DxfNumber(float value)
{
    if (!std::isfinite(value))
        throw std::range_error("DXF: a number that is not finite");
    std::string text = platform::FormatFixed(static_cast<double>(value), 4);
    // Stops while a digit still follows the point: "12.5000" becomes "12.5" and "3.0000" becomes
    // "3.0".
    while (text.size() >= 3 && text.back() == '0' && text[text.size() - 2] != '.')
        text.pop_back();
    return text;
}

void TAcadDxf::Open(const std::filesystem::path& FileName)
{
    fileName_ = FileName;
    // Drops the bytes of an earlier drawing, so one object can write several files in turn; layer,
    // colour and text settings carry over.
    bytes_.assign(DxfHeader);
    open_ = true;
    Group(0, "SECTION");
    Group(2, "ENTITIES");
}

void TAcadDxf::Close()
{
    if (!open_)
        throw std::logic_error("DXF: the drawing is not open");
    Group(0, "ENDSEC");
    Group(0, "EOF");
    // Cleared before the write: after a failed write the drawing is closed as well, and a second
    // Close throws logic_error.
    open_ = false;
    platform::TFileFault fault;
    if (!platform::ReplaceFileContents(fileName_, bytes_, fault))
        throw platform::EInOutError(fileName_,
            "Не удалось записать файл " + fileName_.string() + ": " + platform::FaultReason(fault, 0, true));
}

void TAcadDxf::Group(int code, std::string_view value)
{
    if (!open_)
        throw std::logic_error("DXF: the drawing is not open");
    bytes_ += std::to_string(code);
    bytes_ += "\r\n";
    bytes_ += value;
    bytes_ += "\r\n";
}

void TAcadDxf::GroupText(int code, std::string_view utf8)
{
    std::string bytes = platform::FromUtf8(utf8, platform::CodePage::Cp1251);
    // A line break inside a value would end the group early and shift every
    // group after it: the file could no longer be read.
    for (char& c : bytes)
        if (c == '\r' || c == '\n')
            c = ' ';
    Group(code, bytes);
}

void TAcadDxf::Number(int code, float value)
{
    Group(code, DxfNumber(value));
}

void TAcadDxf::EntityStart(std::string_view name)
{
    Group(0, name);
    GroupText(8, Layer);
    if (LineType.str() != "0")
        GroupText(6, LineType);
    if (Color >= 0) {
        std::string color = std::to_string(Color);
        // Pads to three places, 7 becoming "  7". Color is an 8-bit signed value and not negative
        // here, so it has at most three digits and the pad count cannot wrap round.
        color.insert(0, 3 - color.size(), ' ');
        Group(62, color);
    }
}

void TAcadDxf::Point(int xCode, float x, float y)
{
    // The Y code is the X code plus 10: 10 goes with 20, and 11 with 21.
    Number(xCode, x + OriginX);
    Number(xCode + 10, y + OriginY);
}

void TAcadDxf::Line(float X1, float Y1, float X2, float Y2)
{
    EntityStart("LINE");
    Point(10, X1, Y1);
    Point(11, X2, Y2);
}

void TAcadDxf::Circle(float X, float Y, float R)
{
    EntityStart("CIRCLE");
    Point(10, X, Y);
    Number(40, R);
}

void TAcadDxf::Text(std::string_view text, int justification, float X1, float Y1, float X2, float Y2)
{
    if (justification < djLeft || justification > djFit)
        justification = djLeft;
    const float h = TextHeight;
    const float w = TextWidthFactor;
    float height = h;
    float width = w;
    float angle = TextAngle;
    float firstX = X1;
    float firstY = Y1;
    float secondX = X2;
    float secondY = Y2;
    // The text's length estimated from its characters.
    const float length = (static_cast<float>(platform::Utf8Length(text)) - 0.3f) * h * w;
    // Works out the start of the text from the point given. "ABC" at height 2.5 and factor 1 is
    // taken as 2.7 x 2.5 = 6.75 long, so at angle 0 centring starts it 3.375 to the left and right
    // alignment the full 6.75.
    switch (justification) {
    case djCenter:
    case djRight:
    case djMiddle: {
        const double radians = std::numbers::pi * angle / 180.0;
        float dx = static_cast<float>(std::cos(radians) * length);
        float dy = static_cast<float>(std::sin(radians) * length);
        if (justification != djRight) {
            dx /= 2;
            dy /= 2;
        }
        secondX = X1;
        secondY = Y1;
        firstX = X1 - dx;
        firstY = Y1 - dy;
        // Also lowers the start by half the height at right angles to the text: at angle 0 that is
        // 1.25 straight down for height 2.5.
        if (justification == djMiddle) {
            firstX += static_cast<float>(std::sin(radians) * h / 2);
            firstY -= static_cast<float>(std::cos(radians) * h / 2);
        }
        break;
    }
    case djAligned:
    case djFit: {
        const double dx = static_cast<double>(X2) - X1;
        const double dy = static_cast<double>(Y2) - Y1;
        // A text without a length to scale (no height, or no character) keeps
        // its size instead of dividing by zero.
        const double r = length != 0 ? std::sqrt(dx * dx + dy * dy) / length : 1.0;
        // Straight down is 270 degrees: taken as -90 before the turn below
        // (90 there would write 450, a text pointing up).
        double degrees = dx != 0 ? std::atan(dy / dx) * 180.0 / std::numbers::pi : (dy < 0 ? -90.0 : 90.0);
        // atan covers only the right half-plane, so the quadrant is restored here. Towards (-1, 1)
        // it gives -45, turned to 135; towards (1, -1) also -45, turned to 315.
        if (dx < 0)
            degrees += 180;
        else if (dy < 0)
            degrees += 360;
        angle = static_cast<float>(degrees);
        width = static_cast<float>(w * r);
        if (justification == djAligned)
            height = static_cast<float>(h * r);
        break;
    }
    default:
        break;
    }
    EntityStart("TEXT");
    GroupText(1, text);
    GroupText(7, TextStyle);
    Point(10, firstX, firstY);
    if (justification != djLeft)
        Point(11, secondX, secondY);
    Number(40, height);
    Number(41, width);
    Number(50, angle);
    Number(51, TextOblique);
    Group(72, std::to_string(justification));
}

} // namespace dxf
