/*
 * Draws the whole scheme of a project into a DXF file. Grid positions become drawing points
 * through ToDxfPoint, symbols are laid out forward and across the element's direction, and
 * everything ends as lines, circles and centred texts sent to the writer. DrawScheme makes three
 * passes: line heads and sections, then the names of branch points, then back-up links. The first
 * pass also stores each section's kind, which the second relies on. Text placement rests on the
 * writer's text height and width, so these must stay the same throughout a drawing.
 */
#include "SchemeDxf.h"

#include "model/Project.h"
#include "model/StrUtils.h"
#include "model/TransList.h"
#include "platform/CodePage.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace dxf {

using model::TDrawItem;
using model::TParcel;

namespace {

// Forward (along the element's direction) and across it, in drawing units.
struct Frame {
    TDrawingPoint u;
    TDrawingPoint v;
};

// Directions are 0 right, 1 down, 2 left and 3 up, with Y growing upwards; any other value counts
// as right. The across vector points right or up whatever the forward one is, so it is not a fixed
// turn of it. The symbols here are symmetric across, which makes the side irrelevant; a lopsided
// one would need care.
Frame FrameOf(const TDrawItem& item)
{
    switch (item.Direction) {
    case 1: // down
        return { { 0, -1 }, { 1, 0 } };
    case 2:
        return { { -1, 0 }, { 0, 1 } };
    case 3:
        return { { 0, 1 }, { 1, 0 } };
    default:
        return { { 1, 0 }, { 0, 1 } };
    }
}

TDrawingPoint At(TDrawingPoint p, const Frame& f, double forward, double across)
{
    // For p = (10, 20), direction 1, forward 4 and across -3 this gives (7, 16): 3 to the left and
    // 4 down.
    return { p.X + forward * f.u.X + across * f.v.X, p.Y + forward * f.u.Y + across * f.v.Y };
}

TDrawingPoint Moved(TDrawingPoint p, double dx, double dy)
{
    return { p.X + dx, p.Y + dy };
}

TDrawingPoint Midpoint(TDrawingPoint a, TDrawingPoint b)
{
    return { (a.X + b.X) / 2, (a.Y + b.Y) / 2 };
}

bool IsLoad(const TDrawItem& item)
{
    return item.Kind == model::dkLoadTrans || item.Kind == model::dkLoad;
}

// A length as the scheme shows it: two decimals.
std::string LengthText(double km)
{
    return platform::FormatFixed(km, 2);
}

double CharCount(std::string_view text)
{
    // Counts characters, not bytes: a Cyrillic letter takes two bytes in UTF-8, and a byte count
    // would make such a text seem twice as wide.
    return static_cast<double>(platform::Utf8Length(text));
}

} // namespace

void ExportSchemeDxf(
    model::TProject& project, const model::TTransList& trans, const std::filesystem::path& FileName)
{
    // Nothing reaches the disk before Close, so an exception while drawing leaves an existing file
    // untouched. A project without sources still gives a file, with an empty ENTITIES section.
    TAcadDxf writer;
    writer.Open(FileName);
    TSchemeDxf scheme(writer, project.GetExtent().Y);
    scheme.DrawScheme(project, trans);
    writer.Close();
}

TSchemeDxf::TSchemeDxf(TAcadDxf& writer, int extentRow)
    : writer_(writer)
    , extentRow_(extentRow)
{
}

TDrawingPoint TSchemeDxf::ToDxfPoint(int X, int Y) const
{
    // Turns the rows over, since they count downwards and DXF's Y grows upwards: row extentRow_
    // lands on Y = 0 and row 0 at the top.
    return { X * DxfScale, (static_cast<double>(extentRow_) - Y) * DxfScale };
}

void TSchemeDxf::DxfLine(int color, TDrawingPoint a, TDrawingPoint b)
{
    // The writer keeps its colour from one entity to the next, so each drawing helper sets it
    // anew.
    writer_.SetColor(color);
    writer_.Line(
        static_cast<float>(a.X), static_cast<float>(a.Y), static_cast<float>(b.X), static_cast<float>(b.Y));
}

void TSchemeDxf::DxfCircle(int color, double radius, TDrawingPoint centre)
{
    writer_.SetColor(color);
    writer_.Circle(static_cast<float>(centre.X), static_cast<float>(centre.Y), static_cast<float>(radius));
}

void TSchemeDxf::DxfRect(int color, TDrawingPoint a, TDrawingPoint b)
{
    // The corners may come in any order: for directions down and left the forward corner lies
    // below or to the left of the other.
    const double left = std::min(a.X, b.X);
    const double right = std::max(a.X, b.X);
    const double bottom = std::min(a.Y, b.Y);
    const double top = std::max(a.Y, b.Y);
    DxfLine(color, { left, top }, { right, top });
    DxfLine(color, { right, top }, { right, bottom });
    DxfLine(color, { right, bottom }, { left, bottom });
    DxfLine(color, { left, bottom }, { left, top });
}

void TSchemeDxf::Text(std::string_view text, TDrawingPoint at)
{
    writer_.SetColor(dcText);
    // `at` is the middle of the text's baseline. The block and pair layouts below count on that
    // when they shift by half a width.
    writer_.Text(text, djCenter, static_cast<float>(at.X), static_cast<float>(at.Y));
}

model::TStrArray TSchemeDxf::WrapToWidth(std::string_view text, double width) const
{
    // Characters a line may hold, rounded to the nearest; without a character
    // width, no limit.
    const double cw = writer_.TextWidth();
    const double fit = cw > 0 ? std::nearbyint(width / cw) : INT_MAX;
    // With characters 2.5 wide, a width of 30 allows 12 of them and 20 allows 8. The clamp comes
    // before the cast because converting a double outside int's range is undefined.
    return model::WrapWords(
        text, static_cast<int>(std::clamp(fit, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX))));
}

// Stacks the wrapped lines downwards, all centred on one X. Codes 3, 6 and 9 put the block's right
// edge on `at`, code 4 its left edge; 2 lowers it by half its height, 8 raises it by half and 9 by
// all of it. Other codes leave the first baseline on `at`. At text height 2.5 a line takes 2.9, so
// two lines under code 2 have baselines 2.9 and 5.8 below `at`, under code 8 2.9 above and level
// with it.
void TSchemeDxf::DxfTextBlock(TDrawingPoint at, std::string_view text, int position, double width)
{
    const double h = writer_.TextHeight;
    const double cw = writer_.TextWidth();
    const model::TStrArray lines = WrapToWidth(text, width);
    const double lineHeight = h + 0.4;
    const double H = static_cast<double>(lines.size()) * lineHeight;
    double longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, CharCount(line));
    const double W = longest * cw;
    TDrawingPoint p = at;
    switch (position) {
    case 2:
        p = Moved(at, 0, -H / 2);
        break;
    case 3:
    case 6:
        p = Moved(at, -W / 2, 0);
        break;
    case 4:
        p = Moved(at, W / 2, 0);
        break;
    case 8:
        p = Moved(at, 0, H / 2);
        break;
    case 9:
        p = Moved(at, -W / 2, H);
        break;
    default:
        break;
    }
    for (const std::string& line : lines) {
        Text(line, p);
        p.Y -= lineHeight;
    }
}

// Writes one text over another with a separator between them. The codes are not those of
// DxfTextBlock: 4 moves the pair left here, but a block right. Code 5 has no case and leaves the
// upper baseline on `at`.
void TSchemeDxf::DxfTextPair(TDrawingPoint at, std::string_view upper, std::string_view lower, int position)
{
    const double h = writer_.TextHeight;
    const double cw = writer_.TextWidth();
    const double lineHeight = h + 0.4;
    const double H = 2 * lineHeight + 0.4;
    // Half the separator's length, from the longer text less half a character: 8 characters of 2.5
    // give (20 - 1.25) / 2 = 9.375.
    const double B = (std::max(CharCount(upper), CharCount(lower)) * cw - cw / 2) / 2;
    TDrawingPoint p = at;
    switch (position) {
    case 2:
        p = Moved(at, 0, -H / 2);
        break;
    case 4:
    case 6:
        p = Moved(at, -B, 0);
        break;
    case 7:
        p = Moved(at, B, H / 2);
        break;
    case 9:
        p = Moved(at, -B, H / 2);
        break;
    default:
        break;
    }
    Text(upper, p);
    // The lower text hangs from the separator: with a line height of 2.9 its baseline is 3.3 under
    // the upper one. DrawLoadTexts repeats these distances and must change with them.
    const double separator = p.Y - 0.4;
    DxfLine(dcText, { p.X - B, separator }, { p.X + B, separator });
    Text(lower, { p.X, separator - lineHeight });
}

void TSchemeDxf::DxfLinkTexts(
    TDrawingPoint a, TDrawingPoint b, std::string_view wire, std::string_view length)
{
    // Keeps the pair off the line it describes. On a horizontal one the upper baseline is 4 above,
    // the separator 3.6 and the lower baseline 0.7, so both texts stay above it; on a vertical one
    // the separator ends 1 unit to the left.
    const TDrawingPoint m = Midpoint(a, b);
    if (a.Y == b.Y)
        DxfTextPair(Moved(m, 0, 4), wire, length, 5);
    else if (a.X == b.X)
        DxfTextPair(Moved(m, -1, 0), wire, length, 4);
    else if ((b.X - a.X) * (b.Y - a.Y) > 0) // rising to the right: texts above on the left
        DxfTextPair(Moved(m, -1, 0), wire, length, 9);
    else
        DxfTextPair(Moved(m, 1, 0), wire, length, 7);
}

void TSchemeDxf::DrawLineHead(const TDrawItem& item, std::string_view label)
{
    // The parts join end to end along the direction: a bar from -1 to 1, a stub to 4, a box to 14
    // and a stub to 17.
    const TDrawingPoint p = ToDxfPoint(item.X, item.Y);
    const Frame f = FrameOf(item);
    DxfCircle(dcLine, 1, p);
    DxfRect(dcLine, At(p, f, -1, -10), At(p, f, 1, 10));
    DxfLine(dcLine, At(p, f, 1, 0), At(p, f, 4, 0));
    DxfRect(dcText, At(p, f, 4, -3), At(p, f, 14, 3));
    DxfLine(dcLine, At(p, f, 14, 0), At(p, f, 17, 0));
    const model::TDrawingBox box = model::ItemDrawingBox(item, p);
    const double centre = (box.Left + box.Right) / 2;
    // An element pointing up has its outgoing end at the top, so its label goes underneath; for
    // the others it goes above.
    if (item.Direction == 3)
        DxfTextBlock({ centre, box.Bottom - 1.5 }, label, 2, 30);
    else
        DxfTextBlock({ centre, box.Top + 2 }, label, 8, 30);
}

void TSchemeDxf::DrawLoadSymbol(const TDrawItem& item, TDrawingPoint p)
{
    const Frame f = FrameOf(item);
    DxfLine(dcLine, At(p, f, 0, -5), At(p, f, 0, 5));
    DxfCircle(dcText, 0.5, p);
    // Both kinds of load get the bar and the dot; only dkLoadTrans goes on to the windings. Their
    // circles of radius 5 are centred 5 apart and so overlap, and the first begins at 3, where the
    // stub ends.
    if (item.Kind != model::dkLoadTrans)
        return;
    DxfLine(dcLine, p, At(p, f, 3, 0));
    DxfCircle(dcLine, 5, At(p, f, 8, 0));
    DxfCircle(dcLine, 5, At(p, f, 13, 0));
    // The second stub runs from the second winding's centre to the second bar,
    // 16 units out (the element's box reaches on to 21).
    DxfLine(dcLine, At(p, f, 13, 0), At(p, f, 16, 0));
    DxfLine(dcLine, At(p, f, 16, -5), At(p, f, 16, 5));
}

void TSchemeDxf::DrawLoadTexts(const TParcel& parcel, TDrawingPoint p, std::string_view loadLabel)
{
    const TDrawItem& item = parcel.DrawItem;
    const model::TDrawingBox box = model::ItemDrawingBox(item, p);
    const double h = writer_.TextHeight;
    const double lineHeight = h + 0.4;
    constexpr double loadNameWidth = 25;
    if (item.Direction == 1 || item.Direction == 3) {
        // Beside the symbol, right-aligned to the box's left side less 1: the
        // separator of the pair on the box's middle, the load's name under it.
        const double middle = (box.Top + box.Bottom) / 2;
        // The extra 0.4 cancels the drop to the separator in DxfTextPair. The lower text then sits
        // one line below the middle, and the load's name starts two lines below it.
        DxfTextPair({ box.Left - 1, middle + 0.4 }, parcel.EndName.str(), loadLabel, 6);
        if (!parcel.LoadName.empty())
            DxfTextBlock({ box.Left - 1, middle - 2 * lineHeight }, parcel.LoadName, 3, loadNameWidth);
        return;
    }
    // Below the symbol, centred on its box: the pair 1 unit under the box, the
    // load's name one line under the pair's lower text.
    const double centre = (box.Left + box.Right) / 2;
    const double pairHeight = 2 * lineHeight + 0.4;
    const double pairTop = box.Bottom - 1;
    DxfTextPair({ centre, pairTop }, parcel.EndName.str(), loadLabel, 2);
    if (parcel.LoadName.empty())
        return;
    // Follows code 2 of DxfTextPair: at text height 2.5 the lower baseline is 3.1 + 0.4 + 2.9 =
    // 6.4 under pairTop, so the load's name starts 9.3 under it. Adding half the block's height
    // undoes the shift of DxfTextBlock, which keeps that start the same for one line or several;
    // both must wrap to the same width.
    const double lowerBaseline = pairTop - pairHeight / 2 - 0.4 - lineHeight;
    const double blockHeight
        = static_cast<double>(WrapToWidth(parcel.LoadName, loadNameWidth).size()) * lineHeight;
    // Code 2 lowers the first line by half the block's height.
    DxfTextBlock({ centre, lowerBaseline - lineHeight + blockHeight / 2 }, parcel.LoadName, 2, loadNameWidth);
}

void TSchemeDxf::DrawParcel(const TParcel& parcel, std::string_view loadLabel)
{
    const TDrawItem& item = parcel.DrawItem;
    const TDrawingPoint p = ToDxfPoint(item.X, item.Y);
    DxfCircle(dcText, 0.5, p);
    // Without a parent there is no connection to draw, nor its wire and length; the point and a
    // load's symbol and texts still appear.
    if (item.Parent != nullptr) {
        const TDrawItem& parent = *item.Parent;
        const TDrawingPoint a = model::LabelOffset(parent, ToDxfPoint(parent.X, parent.Y));
        const TDrawingPoint b = model::LabelOffset(item, p);
        DxfLine(dcLine, a, b);
        DxfLinkTexts(a, b, parcel.Wire, LengthText(parcel.Length));
    }
    if (IsLoad(item)) {
        DrawLoadSymbol(item, p);
        DrawLoadTexts(parcel, p, loadLabel);
    }
}

void TSchemeDxf::DrawParcelVdt(const TParcel& parcel, std::string_view loadLabel)
{
    const TDrawItem& item = parcel.DrawItem;
    const TDrawingPoint p = ToDxfPoint(item.X, item.Y);
    // DrawLoadSymbol draws the same dot itself, so only other kinds need it here.
    if (IsLoad(item))
        DrawLoadSymbol(item, p);
    else
        DxfCircle(dcText, 0.5, p);
    if (item.Parent != nullptr) {
        const TDrawItem& parent = *item.Parent;
        DrawVdt(
            parcel, model::LabelOffset(parent, ToDxfPoint(parent.X, parent.Y)), model::LabelOffset(item, p));
    }
    // A load keeps its texts even when nothing connects it yet.
    if (IsLoad(item))
        DrawLoadTexts(parcel, p, loadLabel);
}

void TSchemeDxf::DrawVdt(const TParcel& parcel, TDrawingPoint a, TDrawingPoint b)
{
    const TDrawingPoint m = Midpoint(a, b);
    DxfCircle(dcLine, 5, m);
    // The arrow slants against the connection, so that it crosses it rather than lying along it.
    // From (0, 0) to (20, 20) the line rises to the right, so the second branch runs the arrow
    // from (17, 3) up to (3, 17) through the middle (10, 10).
    if ((b.X < a.X && b.Y >= a.Y) || (b.X >= a.X && b.Y <= a.Y)) {
        const TDrawingPoint head = Moved(m, 7, 7);
        DxfLine(dcText, Moved(m, -7, -7), head);
        DxfLine(dcText, head, Moved(m, 4, 5.5));
        DxfLine(dcText, head, Moved(m, 5.5, 4));
    } else {
        const TDrawingPoint head = Moved(m, -7, 7);
        DxfLine(dcText, Moved(m, 7, -7), head);
        DxfLine(dcText, head, Moved(m, -4, 5.5));
        DxfLine(dcText, head, Moved(m, -5.5, 4));
    }
    // The connection stops at the circle, 5 units either side of M. The piece
    // from the start point carries the VDT's distance from it, the other the
    // rest of the length, whichever way the connection runs.
    TDrawingPoint towardB;
    // Coinciding points take the first branch, so the division below never meets a zero length.
    // The exact 0 keeps both pieces of a straight connection level or upright, as DxfLinkTexts
    // compares coordinates for equality.
    if (a.Y == b.Y)
        towardB = { b.X < a.X ? -1.0 : 1.0, 0 };
    else if (a.X == b.X)
        towardB = { 0, b.Y < a.Y ? -1.0 : 1.0 };
    else {
        const double length = std::hypot(b.X - a.X, b.Y - a.Y);
        towardB = { (b.X - a.X) / length, (b.Y - a.Y) / length };
    }
    const TDrawingPoint nearA = Moved(m, -5 * towardB.X, -5 * towardB.Y);
    const TDrawingPoint nearB = Moved(m, 5 * towardB.X, 5 * towardB.Y);
    // With a length of 1.5 and a position of 0.4 the pieces read "0.40" and "1.10".
    const double position = parcel.Vdt ? parcel.Vdt->Position : 0;
    DxfLine(dcLine, a, nearA);
    DxfLinkTexts(a, nearA, parcel.Wire, LengthText(position));
    DxfLine(dcLine, nearB, b);
    DxfLinkTexts(nearB, b, parcel.Wire, LengthText(parcel.Length - position));
    const std::string caption = parcel.Vdt ? parcel.Vdt->Caption.str() : std::string();
    // The caption goes beside the connection: below the circle when it runs more sideways,
    // otherwise to the left, ending 1 unit outside the circle's radius of 5.
    if (std::abs(b.X - a.X) > std::abs(b.Y - a.Y))
        DxfTextBlock(Moved(m, 0, -7), caption, 2, 20);
    else
        DxfTextBlock(Moved(m, -6, 0), caption, 6, 20);
}

void TSchemeDxf::DrawPointLabel(const TDrawItem& item, std::string_view name)
{
    const TDrawingPoint p = ToDxfPoint(item.X, item.Y);
    constexpr double width = 20;
    if (!item.LinkUp)
        DxfTextBlock(p, name, 8, width);
    else if (!item.LinkDown)
        DxfTextBlock(Moved(p, 0, -4), name, 2, width);
    else if (!item.LinkLeft)
        DxfTextBlock(Moved(p, -1, -1), name, 6, width);
    else if (!item.LinkRight)
        DxfTextBlock(Moved(p, 1, -1), name, 4, width);
    else
        DxfTextBlock(Moved(p, -1, -1), name, 9, width);
}

void TSchemeDxf::DrawModeWork(TDrawingPoint start, const TDrawItem& item, std::string_view wire,
    double length, std::string_view endLabel)
{
    const TDrawingPoint s = start;
    const TDrawingPoint e = ToDxfPoint(item.X, item.Y);
    DxfLine(dcBackup, s, e);
    DxfLinkTexts(s, e, wire, LengthText(length));
    constexpr double width = 30;
    // The end label goes past the end point, on the side away from the start. Equal distances
    // count as vertical, and so does a link of no length, which puts the label above.
    if (std::abs(e.X - s.X) <= std::abs(e.Y - s.Y)) {
        if (s.Y <= e.Y)
            DxfTextBlock(Moved(e, 0, 1), endLabel, 8, width);
        else
            DxfTextBlock(Moved(e, 0, -1), endLabel, 2, width);
    } else {
        if (s.X < e.X)
            DxfTextBlock(Moved(e, 1, 0), endLabel, 4, width);
        else
            DxfTextBlock(Moved(e, -1, 0), endLabel, 6, width);
    }
}

void TSchemeDxf::DrawScheme(model::TProject& project, const model::TTransList& trans)
{
    model::TSourceList& sources = project.Sources;
    if (sources.GetCount() == 0)
        return;
    // Parents as a redraw of the scheme sets them: the drawing never follows
    // links left over from before the last edit.
    project.LinkParcelDrawItems();

    for (int s = 0; s < sources.GetCount(); ++s) {
        const model::TSource& source = sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            model::TLine& line = sources.Items(s).Lines.Items(l);
            DrawLineHead(line.DrawItem, source.Name + " л." + line.Name);
            for (int p = 0; p < line.Parcels.GetCount(); ++p) {
                TParcel& parcel = line.Parcels.Items(p);
                // Must come before the calls below: IsLoad and the symbol drawing read the kind
                // from the draw item, and so does the next pass when it picks the branch points.
                parcel.DrawItem.Kind = model::ParcelKind(parcel);
                const std::string loadLabel
                    = IsLoad(parcel.DrawItem) ? parcel.LoadLabel(trans) : std::string();
                if (parcel.HasVdt())
                    DrawParcelVdt(parcel, loadLabel);
                else
                    DrawParcel(parcel, loadLabel);
            }
        }
    }

    for (int s = 0; s < sources.GetCount(); ++s) {
        model::TSource& source = sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            source.LinkDrawItems(l);
            const model::TParcelList& parcels = source.Lines.Items(l).Parcels;
            for (int p = 0; p < parcels.GetCount(); ++p) {
                const TParcel& parcel = parcels.Items(p);
                // Loads already have their end name from DrawLoadTexts; naming them here would
                // write it twice.
                if (parcel.DrawItem.Kind == model::dkNode)
                    DrawPointLabel(parcel.DrawItem, parcel.EndName);
            }
        }
    }

    for (int s = 0; s < sources.GetCount(); ++s) {
        const model::TSource& source = sources.Items(s);
        for (int m = 0; m < source.ModeWorks.GetCount(); ++m) {
            const model::TModeWork& mode = source.ModeWorks.Items(m);
            // A link whose start is gone (its line or point removed or renamed
            // since) has nothing to start from: it is left out rather than
            // failing the whole drawing.
            if (!source.HasJumperNode(mode))
                continue;
            const model::TGridPoint start = source.JumperNodePos(mode);
            DrawModeWork(ToDxfPoint(start.X, start.Y), *mode.DrawItem, mode.JumperWire, mode.JumperLength,
                sources.JumperEndLabel(mode));
        }
    }
}

} // namespace dxf
