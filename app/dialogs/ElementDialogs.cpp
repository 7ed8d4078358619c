/*
 * Builds the seven element dialogs on one shared context, then links each one's caption labels.
 */
#include "app/dialogs/ElementDialogs.h"

#include "app/dialogs/DialogParts.h"

#include <initializer_list>

namespace app {

// ElDemand is declared, and so built, before Parcel and Load, which take a reference to it.
TElementDialogs::TElementDialogs(TDialogContext& context, QWidget* parent)
    : Context(context)
    , ElDemand(*context.LoadGraphs, parent)
    , ModeWork(context, parent)
    , Source(context, parent)
    , Line(context, parent)
    , Parcel(context, ElDemand, parent)
    , Knot(context, parent)
    , Load(context, ElDemand, parent)
{
    for (QDialog* dialog :
        std::initializer_list<QDialog*> { &ElDemand, &ModeWork, &Source, &Line, &Parcel, &Knot, &Load })
        LinkCaptionLabels(*dialog);
}

} // namespace app
