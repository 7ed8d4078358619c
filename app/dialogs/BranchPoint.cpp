/*
 * Splits a section in two by editing a detached copy of it in the dialog, and changes the line's
 * own data only after acceptance, so cancelling needs no undo.
 */
#include "app/dialogs/BranchPoint.h"

#include "app/MessageService.h"
#include "app/dialogs/ElementDialogs.h"
#include "model/Line.h"
#include "platform/CodePage.h"

namespace app {

bool InsertBranchPoint(TElementDialogs& dialogs, model::TLine& line, int parcelIndex)
{
    model::TParcelList& parcels = line.Parcels;
    model::TParcel& old = parcels.Items(parcelIndex);
    const int previous = parcels.IndexOfEnd(old.StartName.str());
    // A section leaving the line head has no section before it: the point goes
    // between the head and the section's end.
    const model::TDrawItem& from = previous >= 0 ? parcels.Items(previous).DrawItem : line.DrawItem;

    auto knot = std::make_unique<model::TParcel>();
    knot->Assign(old);
    knot->RemoveVdt();
    knot->LoadName.clear();
    knot->EndName = platform::Utf8Left("(" + old.StartName.str() + "-" + old.EndName.str() + ")", 10);
    knot->Length = old.Length * 0.5;
    knot->DrawItem.X = (from.X + old.DrawItem.X) / 2;
    knot->DrawItem.Y = (from.Y + old.DrawItem.Y) / 2;

    auto& dialog = dialogs.Knot;
    dialog.ShowElement(*knot, parcels, true);
    if (ShowModal(dialog) != QDialog::Accepted)
        return false;
    dialog.StoreElement(*knot);

    if (old.Vdt) {
        // With a first half of 0.5, a VDT at 0.7 stays on the old section at 0.2; one exactly at
        // 0.5 stays there at 0.
        if (old.Vdt->Position < knot->Length) {
            knot->AddVdt().Assign(*old.Vdt);
            old.RemoveVdt();
        } else {
            old.Vdt->Position -= knot->Length;
        }
    }
    old.StartName = knot->EndName.str();
    // Subtracting rather than halving keeps the total length even if the dialog has changed the
    // new section's share.
    old.Length -= knot->Length;
    parcels.Insert(parcelIndex, std::move(knot));
    return true;
}

} // namespace app
