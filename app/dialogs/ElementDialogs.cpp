#include "app/dialogs/ElementDialogs.h"

namespace app {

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
}

} // namespace app
