#pragma once
// The element dialogs, created once and kept for the program's run; the data
// page and the scheme editor show them.

#include "app/dialogs/DialogServices.h"
#include "app/dialogs/FormElDemand.h"
#include "app/dialogs/FormLine.h"
#include "app/dialogs/FormModeWork.h"
#include "app/dialogs/FormSource.h"
#include "app/dialogs/SectionDialogs.h"

namespace app {

class TElementDialogs {
public:
    // `context` must outlive the dialogs; its load-graph table is required.
    TElementDialogs(TDialogContext& context, QWidget* parent);

    TDialogContext& Context;
    TFormElDemand ElDemand;
    TFormModeWork ModeWork;
    TFormSource Source;
    TFormLine Line;
    TFormParcel Parcel;
    TFormKnot Knot;
    TFormLoad Load;
};

} // namespace app
