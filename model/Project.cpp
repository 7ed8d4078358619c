/*
 * Walks the tree of sources, lines, sections and modes for the scheme editor: finds what lies
 * under a point, moves and selects draw items, measures the scheme and deletes elements after a
 * confirmation. A hit test records its find in a TSchemeHit as a kind and indices, and the later
 * calls look the element up again from these. The indices therefore hold just as long as the lists
 * keep their order. Section draw items refer to their parents by raw pointers, which
 * LinkParcelDrawItems sets from the point names and which must be set anew after the sections
 * change.
 */
#include "Project.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace model {

namespace {

// One shared object stands in until SetUserInterface is called, so ui_ is not null from
// construction on.
TNoUserInterface& NoUserInterface()
{
    static TNoUserInterface none;
    return none;
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// lambda takes unsigned char, since tolower is undefined for a negative char.
bool SameNameNoCase(const std::string& a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

TProject::TProject()
    : ui_(&NoUserInterface())
{
}

TProject::~TProject() = default;

xls::TXLSFile& TProject::XLSFile()
{
    if (!xlsFile_)
        xlsFile_ = std::make_unique<xls::TXLSFile>();
    return *xlsFile_;
}

// The workbook, the run's indices and the user interface stay as they are. A TSchemeHit or a draw
// item pointer taken earlier must not be used afterwards.
void TProject::Clear()
{
    Sources.Clear();
}

void TProject::Assign(const TProject& other)
{
    Sources.Assign(other.Sources);
}

bool TProject::IsEqual(const TProject& other) const
{
    return Sources.IsEqual(other.Sources);
}

bool TProject::HitTest(TPixelPoint P, TSchemeHit& Hit)
{
    // The first match wins. Within a source the mode labels are tried before the lines, so a label
    // lying on a section's end point is the one picked up.
    for (int s = 0; s < Sources.GetCount(); ++s) {
        TSource& source = Sources.Items(s);
        for (int m = 0; m < source.ModeWorks.GetCount(); ++m) {
            // A mode without a back-up link on the scheme (a line alone, or
            // its start point since removed) is not drawn: nothing to find.
            const TModeWork& mode = source.ModeWorks.Items(m);
            if (ItemContainsPoint(*mode.DrawItem, P) && source.HasJumperNode(mode)) {
                // The kind and the indices must be set before BeginDragHitItem, which finds the
                // draw item through them. LineIndex and ParcelIndex keep their old values here, so
                // a caller has to look at Kind first.
                Hit.Kind = dkModeWork;
                Hit.SourceIndex = s;
                Hit.ModeIndex = m;
                BeginDragHitItem(P, Hit);
                return true;
            }
        }
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            TLine& line = source.Lines.Items(l);
            if (ItemContainsPoint(line.DrawItem, P)) {
                Hit.Kind = line.DrawItem.Kind;
                Hit.SourceIndex = s;
                Hit.LineIndex = l;
                BeginDragHitItem(P, Hit);
                return true;
            }
            for (int p = 0; p < line.Parcels.GetCount(); ++p) {
                const TDrawItem& item = line.Parcels.Items(p).DrawItem;
                if (ItemContainsPoint(item, P)) {
                    Hit.Kind = item.Kind;
                    Hit.SourceIndex = s;
                    Hit.LineIndex = l;
                    Hit.ParcelIndex = p;
                    BeginDragHitItem(P, Hit);
                    return true;
                }
            }
        }
    }
    return false;
}

bool TProject::HitTestParcels(TPixelPoint P, TSchemeHit& Hit)
{
    // Unlike HitTest, the walk goes on after a match: where connections overlap, Hit ends up
    // naming the last one, and OnBeginDragLink is called for each.
    bool found = false;
    for (int s = 0; s < Sources.GetCount(); ++s) {
        TSource& source = Sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            TLine& line = source.Lines.Items(l);
            for (int p = 0; p < line.Parcels.GetCount(); ++p) {
                // Only drawn connections: a section whose start is no point of
                // its line is drawn without one.
                const TDrawItem& item = line.Parcels.Items(p).DrawItem;
                if (item.Parent && LinkContainsPoint(item, P)) {
                    Hit.Kind = hkParcelLink;
                    Hit.SourceIndex = s;
                    Hit.LineIndex = l;
                    Hit.ParcelIndex = p;
                    found = true;
                    BeginDragHitLink(P, Hit);
                }
            }
        }
    }
    return found;
}

TDrawItem* TProject::DrawItemOfHit(const TSchemeHit& Hit)
{
    if (Sources.GetCount() == 0)
        return nullptr;
    TSource& source = Sources.Items(Hit.SourceIndex);
    if (Hit.Kind == dkModeWork) {
        if (source.ModeWorks.GetCount() == 0)
            return nullptr;
        return source.ModeWorks.Items(Hit.ModeIndex).DrawItem.get();
    }
    if (source.Lines.GetCount() == 0)
        return nullptr;
    TLine& line = source.Lines.Items(Hit.LineIndex);
    if (Hit.Kind == dkLineHead)
        return &line.DrawItem;
    if (line.Parcels.GetCount() == 0)
        return nullptr;
    // Whatever kind is neither a mode nor a line head ends here, so the section end kinds and
    // hkParcelLink all give the section's draw item.
    return &line.Parcels.Items(Hit.ParcelIndex).DrawItem;
}

void TProject::BeginDragHitItem(TPixelPoint, const TSchemeHit& Hit)
{
    // An unset handler is skipped, as calling an empty std::function throws.
    if (TDrawItem* item = DrawItemOfHit(Hit); item && OnBeginDragItem)
        OnBeginDragItem(*item);
}

void TProject::BeginDragHitLink(TPixelPoint, const TSchemeHit& Hit)
{
    if (TDrawItem* item = DrawItemOfHit(Hit); item && OnBeginDragLink)
        OnBeginDragLink(*item);
}

void TProject::MoveHitItemTo(TPixelPoint P, const TSchemeHit& Hit)
{
    if (Sources.GetCount() == 0)
        return;
    // Draw items are placed in grid cells, not pixels, so the point is converted once here. The
    // position is absolute: the item takes this cell wherever it was before, and nothing attached
    // to it moves along.
    const TPixelPoint cell = PixelToGrid(P);
    TSource& source = Sources.Items(Hit.SourceIndex);
    TDrawItem* item = nullptr;
    if (Hit.Kind == dkModeWork) {
        item = source.ModeWorks.Items(Hit.ModeIndex).DrawItem.get();
    } else if (source.Lines.GetCount() > 0) {
        TLine& line = source.Lines.Items(Hit.LineIndex);
        if (Hit.Kind == dkLineHead)
            item = &line.DrawItem;
        else if (line.Parcels.GetCount() > 0)
            item = &line.Parcels.Items(Hit.ParcelIndex).DrawItem;
    }
    if (item) {
        item->X = cell.X;
        item->Y = cell.Y;
    }
}

// Each line's head and section draw items, then the source's modes; sources
// without lines are skipped, their modes included.
template<class Visit> void TProject::ForEachSchemeItem(Visit visit)
{
    for (int s = 0; s < Sources.GetCount(); ++s) {
        TSource& source = Sources.Items(s);
        if (source.Lines.GetCount() == 0)
            continue;
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            TLine& line = source.Lines.Items(l);
            visit(line.DrawItem);
            for (int p = 0; p < line.Parcels.GetCount(); ++p)
                visit(line.Parcels.Items(p).DrawItem);
        }
        // Labels are visited whether or not their back-up link is drawn, unlike in HitTest and
        // GetDrawnBounds, so a hidden label keeps its place relative to the rest when everything
        // is shifted.
        for (int m = 0; m < source.ModeWorks.GetCount(); ++m)
            visit(*source.ModeWorks.Items(m).DrawItem);
    }
}

void TProject::ClearSelection()
{
    ForEachSchemeItem([](TDrawItem& item) { item.Selected = false; });
}

void TProject::ShiftAll(int DX, int DY)
{
    // The coordinates are changed directly, whatever the selection. MoveSelected goes through
    // MoveBy instead, which leaves unselected items alone.
    ForEachSchemeItem([DX, DY](TDrawItem& item) {
        item.X += DX;
        item.Y += DY;
    });
}

void TProject::MoveSelected(int DX, int DY)
{
    ForEachSchemeItem([DX, DY](TDrawItem& item) { item.MoveBy(DX, DY); });
}

void TProject::SelectLine(const TSchemeHit& Hit)
{
    if (Sources.GetCount() == 0)
        return;
    TSource& source = Sources.Items(Hit.SourceIndex);
    if (source.Lines.GetCount() == 0)
        return;
    TLine& line = source.Lines.Items(Hit.LineIndex);
    // This adds to the selection; a caller who wants this line alone calls ClearSelection first.
    // For a line without sections just the head is selected, and its modes are not touched.
    line.DrawItem.Selected = true;
    if (line.Parcels.GetCount() == 0)
        return;
    for (int p = 0; p < line.Parcels.GetCount(); ++p)
        line.Parcels.Items(p).DrawItem.Selected = true;
    source.ModeWorks.SelectForLine(line.Name.str());
}

void TProject::SelectAll()
{
    for (int s = 0; s < Sources.GetCount(); ++s) {
        TSource& source = Sources.Items(s);
        if (source.Lines.GetCount() == 0)
            return;
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            TLine& line = source.Lines.Items(l);
            line.DrawItem.Selected = true;
            // What was selected before the stop stays selected. With lines of 4, 0 and 6 sections,
            // the first line and the second one's head are selected, but not the second line's
            // jumpers nor the third line.
            if (line.Parcels.GetCount() == 0)
                return;
            for (int p = 0; p < line.Parcels.GetCount(); ++p)
                line.Parcels.Items(p).DrawItem.Selected = true;
            source.ModeWorks.SelectForLine(line.Name.str());
        }
    }
}

TGridPoint TProject::GetExtent() const
{
    TGridPoint extent;
    for (int s = 0; s < Sources.GetCount(); ++s) {
        const TSource& source = Sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            const TLine& line = source.Lines.Items(l);
            // Column and row are taken separately, so the result need not be the cell of an item:
            // (3, 7) and (5, 2) give (5, 7). Mode labels do not count here, as they do in
            // GetDrawnBounds.
            extent.X = std::max(extent.X, line.DrawItem.X);
            extent.Y = std::max(extent.Y, line.DrawItem.Y);
            for (int p = 0; p < line.Parcels.GetCount(); ++p) {
                const TDrawItem& item = line.Parcels.Items(p).DrawItem;
                extent.X = std::max(extent.X, item.X);
                extent.Y = std::max(extent.Y, item.Y);
            }
        }
    }
    return extent;
}

bool TProject::GetDrawnBounds(TGridPoint& Least, TGridPoint& Most) const
{
    bool any = false;
    const auto take = [&](const TDrawItem& item) {
        // The first item sets both corners, so the bounds do not have to include (0, 0): items at
        // (-4, -2) and (-1, -6) give (-4, -6) and (-1, -2). When there is no item, Least and Most
        // keep the caller's values.
        if (!any) {
            Least = Most = { item.X, item.Y };
            any = true;
            return;
        }
        Least = { std::min(Least.X, item.X), std::min(Least.Y, item.Y) };
        Most = { std::max(Most.X, item.X), std::max(Most.Y, item.Y) };
    };
    for (int s = 0; s < Sources.GetCount(); ++s) {
        const TSource& source = Sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            const TLine& line = source.Lines.Items(l);
            take(line.DrawItem);
            for (int p = 0; p < line.Parcels.GetCount(); ++p)
                take(line.Parcels.Items(p).DrawItem);
        }
        for (int m = 0; m < source.ModeWorks.GetCount(); ++m)
            if (source.HasJumperNode(source.ModeWorks.Items(m)))
                take(*source.ModeWorks.Items(m).DrawItem);
    }
    return any;
}

int TProject::MaxParcelCount() const
{
    int result = 0;
    for (int s = 0; s < Sources.GetCount(); ++s) {
        const TSource& source = Sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l)
            result = std::max(result, source.Lines.Items(l).Parcels.GetCount());
    }
    return result;
}

void TProject::LinkParcelDrawItems()
{
    for (int s = 0; s < Sources.GetCount(); ++s) {
        TSource& source = Sources.Items(s);
        for (int l = 0; l < source.Lines.GetCount(); ++l) {
            TLine& line = source.Lines.Items(l);
            // The first section of each end name, as DrawItemOfEnd finds it,
            // without a search of the list for every section.
            std::unordered_map<std::string_view, TDrawItem*> ends;
            // The table is filled before any parent is set, so a section finds its start even when
            // the section ending there comes later in the list.
            for (int p = 0; p < line.Parcels.GetCount(); ++p) {
                TParcel& parcel = line.Parcels.Items(p);
                // try_emplace leaves an existing key alone: with the end names A, B, A, a section
                // starting at A is tied to the first of them, not the third.
                ends.try_emplace(parcel.EndName.str(), &parcel.DrawItem);
            }
            for (int p = 0; p < line.Parcels.GetCount(); ++p) {
                TParcel& parcel = line.Parcels.Items(p);
                // The first section leaves the head whatever its start is
                // called, as the calculation feeds it (a line read back as
                // "101" keeps its first section from "0101"; after the head's
                // own section is deleted the next one starts at a point that
                // is gone). Drawn cut off, the scheme showed a broken line that
                // the report then calculated whole.
                if (p == 0) {
                    parcel.DrawItem.Parent = &line.DrawItem;
                    continue;
                }
                const auto found = ends.find(parcel.StartName.str());
                // The null is written rather than skipped, as it clears a parent left by an
                // earlier call. HitTestParcels then passes over the section.
                parcel.DrawItem.Parent = found == ends.end() ? nullptr : found->second;
            }
        }
    }
}

bool TProject::DeleteSource(const TSchemeHit& Hit)
{
    if (!ui_->AskYesNo(TMessageKind::Warning,
            "Вы уверены, что хотите удалить источник питания?\r\n"
            "Будут удалены все данные по подстанции и отходящим линиям."))
        return false;
    if (Sources.GetCount() == 0)
        return false;
    // The sources after this one move down by one, so Hit now names the next source or none at all
    // and must not be used again.
    Sources.Delete(Hit.SourceIndex);
    return true;
}

bool TProject::DeleteLine(const TSchemeHit& Hit)
{
    if (!ui_->AskYesNo(TMessageKind::Warning,
            "Вы уверены, что хотите удалить линию?\r\n"
            "Будут удалены все данные по этой линии."))
        return false;
    if (Sources.GetCount() == 0)
        return false;
    TSource& source = Sources.Items(Hit.SourceIndex);
    if (source.Lines.GetCount() == 0)
        return false;
    // Modes of the source that name this line in From or To stay in the list with that name.
    source.Lines.Delete(Hit.LineIndex);
    return true;
}

bool TProject::DeleteModeWork(const TSchemeHit& Hit)
{
    if (!ui_->AskYesNo(TMessageKind::Warning, "Вы уверены, что хотите удалить участок резервирования?"))
        return false;
    if (Sources.GetCount() == 0)
        return false;
    TSource& source = Sources.Items(Hit.SourceIndex);
    if (source.ModeWorks.GetCount() == 0)
        return false;
    source.ModeWorks.Delete(Hit.ModeIndex);
    return true;
}

bool TProject::DeleteParcel(const TSchemeHit& Hit, const std::string& Name)
{
    if (!ui_->AskYesNo(TMessageKind::Warning, "Вы уверены, что хотите удалить " + Name + " ?"))
        return false;
    if (Sources.GetCount() == 0)
        return false;
    TSource& source = Sources.Items(Hit.SourceIndex);
    if (source.Lines.GetCount() == 0)
        return false;
    TLine& line = source.Lines.Items(Hit.LineIndex);
    if (line.Parcels.GetCount() == 0)
        return false;
    // Sections that started at the removed one lose their Parent here but keep their StartName.
    // LinkParcelDrawItems has to run afterwards: if the first section was removed, the next one is
    // then tied to the line head.
    line.Parcels.Delete(Hit.ParcelIndex);
    return true;
}

void TProject::DeleteWorkFiles(const std::filesystem::path& Folder)
{
    // The engine may have written its files in capitals ("PRINT"); names in the
    // work folder match without regard to case.
    static constexpr std::array<std::string_view, 4> names { "ip", "reg", "print", "lin" };
    for (std::string_view name : names) {
        std::error_code error;
        std::filesystem::directory_iterator entries(Folder, error);
        // A folder that cannot be opened ends the whole job quietly; it would fail in the same way
        // for the remaining names.
        if (error)
            return;
        // The paths are collected first and removed later, because it is unspecified whether a
        // directory iterator still reports entries changed during the walk. There can be several
        // for one name, such as "print" and "PRINT" where case matters.
        std::vector<std::filesystem::path> found;
        // The increment with an error code does not throw: a failure ends the walk, and the files
        // found so far are still removed.
        for (auto it = entries; !error && it != std::filesystem::directory_iterator(); it.increment(error))
            if (SameNameNoCase(it->path().filename().string(), name))
                found.push_back(it->path());
        for (const auto& path : found) {
            // A folder that happens to be called "lin" is left alone. Both calls report failure
            // through the error code, so a file that cannot be removed does not stop the others.
            if (std::filesystem::is_regular_file(path, error))
                std::filesystem::remove(path, error);
        }
    }
}

} // namespace model
